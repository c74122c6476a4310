// Settings files: the private-profile rules the settings code relies on.
#include "platform/win/profile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test_profile {

namespace {

class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvik_profile_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        file_ = dir_ + "/OrvikPaint.ini";
    }
    void TearDown() override {
        std::remove(file_.c_str());
        rmdir(dir_.c_str());
    }
    void Put(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
    static std::string ContentsOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string Contents() const { return ContentsOf(file_); }
    // The settings file and another one both holding start; nullptr: neither is there.
    void StartBoth(const char* start, const std::string& other) {
        std::remove(file_.c_str());
        std::remove(other.c_str());
        if (!start) return;
        Put(start);
        std::ofstream(other, std::ios::binary) << start;
    }
    std::string Read(const std::string& s, const std::string& k, const std::string& def = "DEF") const {
        std::string out;
        win::GetPrivateProfileString(s, k, def, out, file_);
        return out;
    }
    std::string dir_, file_;
};

}  // namespace

TEST_F(Profile, ReadRules) {
    Put("; a comment\r\n"
        "[Options]\r\n"
        "SDIOnly=-1\r\n"
        "  Spaced Key  =   some value   \r\n"
        "Empty=\r\n"
        "Quoted=\"  in quotes  \"\r\n"
        "Single='x'\r\n"
        "Lopsided=\"x'\r\n"
        "NoEquals\r\n"
        "SDIOnly=second\r\n"
        "[ Other ]\n"  // LF alone is read too
        "k=v\n");
    struct Case { const char* section; const char* key; const char* want; } cases[] = {
        {"Options", "SDIOnly", "-1"},
        {"OPTIONS", "sdionly", "-1"},       // both names compare case-insensitively, first key wins
        {"Options", "Spaced Key", "some value"},
        {"Options", "Empty", ""},           // empty is not missing
        {"Options", "Missing", "DEF"},
        {"Missing", "SDIOnly", "DEF"},
        {"Options", "Quoted", "  in quotes  "},
        {"Options", "Single", "x"},
        {"Options", "Lopsided", "\"x'"},
        {"Options", "NoEquals", "DEF"},     // a line without "=" is no key
        {"other", "K", "v"},
        {" Options ", " SDIOnly ", "-1"},  // blanks around the asked names do not count either
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.section, c.key), c.want) << c.section << "/" << c.key;
}

TEST_F(Profile, ResultCountsAndDefaults) {
    Put("[S]\r\nk=abc\r\n");
    std::string out;
    EXPECT_EQ(win::GetPrivateProfileString("S", "k", "", out, file_), 3);
    EXPECT_EQ(win::GetPrivateProfileString("S", "none", "dflt  ", out, file_), 4);  // trailing blanks go
    EXPECT_EQ(out, "dflt");
    EXPECT_EQ(win::GetPrivateProfileString("S", "none", nullptr, out, file_), 0);
    EXPECT_EQ(win::GetPrivateProfileString("S", "k", "", out, 3, file_), 2);
    EXPECT_EQ(out, "ab");
    EXPECT_EQ(win::GetPrivateProfileString("S", "k", "", out, 0, file_), 0);
    EXPECT_EQ(win::GetPrivateProfileString("S", "k", "gone", out, dir_ + "/no.ini"), 4);
}

TEST_F(Profile, LongValueIsCutToTheBuffer) {
    const std::string big(3000, 'x');
    ASSERT_TRUE(win::WritePrivateProfileString("S", "k", big, file_));
    std::string out;
    EXPECT_EQ(win::GetPrivateProfileString("S", "k", "", out, file_), 2047);
    EXPECT_EQ(out, std::string(2047, 'x'));
}

TEST_F(Profile, WritesKeepUnknownLinesAndUseCrLf) {
    Put("; keep me\n[Options]\nold=1\ngarbage line\n\n[Other]\nx=2\n");
    ASSERT_TRUE(win::WritePrivateProfileString("options", "OLD", "5", file_));    // stored spelling kept
    ASSERT_TRUE(win::WritePrivateProfileString("Options", "New", "6", file_));    // after the last key line
    ASSERT_TRUE(win::WritePrivateProfileString("Third", "a", "", file_));         // new section at the end
    EXPECT_EQ(Contents(),
              "; keep me\r\n[Options]\r\nold=5\r\ngarbage line\r\nNew=6\r\n\r\n[Other]\r\nx=2\r\n"
              "\r\n[Third]\r\na=\r\n");
    EXPECT_EQ(Read("Third", "a"), "");
}

// A rewrite goes through a new file renamed over the old one: a new inode tells it happened.
TEST_F(Profile, AValueWrittenAgainLeavesTheFileAlone) {
    auto inode = [this] {
        struct stat st {};
        return ::stat(file_.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    struct Case {
        const char* start;
        const char* key;
        const char* value;
        bool rewritten;
        const char* after;
    } cases[] = {
        {"[Options]\r\nk=1\r\n", "k", "1", false, "[Options]\r\nk=1\r\n"},
        {"[Options]\r\nk=1\r\n", "K", "1", false, "[Options]\r\nk=1\r\n"},  // stored spelling kept anyway
        {"[Options]\r\nk=1\r\n", "k", "2", true, "[Options]\r\nk=2\r\n"},
        {"[Options]\nk=1\n", "k", "1", true, "[Options]\r\nk=1\r\n"},            // line ends change
        {"[Options]\r\nk = 1\r\n", "k", "1", true, "[Options]\r\nk=1\r\n"},     // the line is written anew
        {"[Options]\r\nk=1", "k", "1", true, "[Options]\r\nk=1\r\n"},             // the last line end added
    };
    for (const Case& c : cases) {
        std::remove(file_.c_str());
        Put(c.start);
        const ino_t before = inode();
        ASSERT_TRUE(win::WritePrivateProfileString("Options", c.key, c.value, file_)) << c.start;
        EXPECT_EQ(inode() != before, c.rewritten) << c.start << " " << c.key << "=" << c.value;
        EXPECT_EQ(Contents(), c.after) << c.start;
    }
}

TEST_F(Profile, NullValueDeletesKeyNullKeyDeletesSection) {
    Put("[A]\r\nk=1\r\nj=2\r\n; note\r\n[B]\r\nk=3\r\n");
    ASSERT_TRUE(win::WritePrivateProfileString("a", "K", nullptr, file_));
    EXPECT_EQ(Read("A", "k"), "DEF");
    EXPECT_EQ(Read("A", "j"), "2");
    ASSERT_TRUE(win::WritePrivateProfileString("A", nullptr, nullptr, file_));
    EXPECT_EQ(Contents(), "[B]\r\nk=3\r\n");
    EXPECT_TRUE(win::WritePrivateProfileString("A", "k", std::optional<std::string>(), file_));  // nothing to delete
    EXPECT_FALSE(win::WritePrivateProfileString(nullptr, "k", "v", file_));
}

TEST_F(Profile, ListsSectionsAndKeysNulSeparated) {
    Put("[One]\r\na=1\r\nB=2\r\n[Two]\r\n");
    std::string out;
    EXPECT_EQ(win::GetPrivateProfileString(nullptr, nullptr, "", out, file_), 8);
    EXPECT_EQ(out, std::string("One\0Two\0", 8));
    EXPECT_EQ(win::GetPrivateProfileString("one", nullptr, "", out, file_), 4);
    EXPECT_EQ(out, std::string("a\0B\0", 4));
    EXPECT_EQ(win::GetPrivateProfileString(nullptr, nullptr, "", out, 6, file_), 4);  // cut: size - 2
    EXPECT_EQ(out, std::string("One\0", 4));
}

TEST_F(Profile, IntegersAndBadInput) {
    Put("[S]\r\nn=42\r\nneg=-7\r\nmixed=12abc\r\ntext=abc\r\nempty=\r\nhuge=99999999999\r\n");
    struct Case { const char* key; int32_t want; } cases[] = {
        {"n", 42}, {"neg", -7}, {"mixed", 12}, {"text", 0}, {"empty", 9}, {"none", 9}, {"huge", INT32_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(win::GetPrivateProfileInt("S", c.key, 9, file_), c.want) << c.key;
    EXPECT_FALSE(win::WritePrivateProfileString("S", "k", "line\r\nbreak", file_));
    EXPECT_FALSE(win::WritePrivateProfileString("S", "a=b", "v", file_));
}

TEST_F(Profile, FolderThatDoesNotExistFailsCleanly) {
    const std::string f = dir_ + "/no/such/folder/x.ini";
    EXPECT_FALSE(win::WritePrivateProfileString("S", "k", "v", f));
    std::string out;
    EXPECT_EQ(win::GetPrivateProfileString("S", "k", "d", out, f), 1);
    EXPECT_EQ(out, "d");
}

// The same edits made one by one and as one rewrite leave the same bytes.
TEST_F(Profile, EditsInOneRewriteMatchThemOneByOne) {
    using Edit = win::ProfileEdit;
    const std::optional<std::string> none;
    struct Case {
        const char* start;  // nullptr: no file
        std::vector<Edit> edits;
    } cases[] = {
        {nullptr, {{"1.", "/a"}}},
        {nullptr, {{"1.", none}, {"2.", none}}},  // only deletes of what is not there: no file made
        {"[File History]\r\n1.=/b\r\n2.=/c\r\n\r\n[Other]\r\nx=1\r\n",
         {{"1.", none}, {"2.", none}, {"3.", none}, {"1.", "/a"}, {"2.", "/b"}, {"3.", "/c"}, {"4.", ""}}},
        {"; note\r\n[file history]\r\nkeep me\r\n2.=/z\r\n", {{"2.", none}, {"1.", "/y"}, {"2.", "/z"}}},
        {"[File History]\r\n1.=/a\r\n", {{"1.", "/a"}}},  // no change
        {"[Options]\r\nk=1\r\n", {{"1.", "/n"}, {"1.", "/m"}}},  // new section, then a key rewritten
    };
    const std::string single = dir_ + "/single.ini";
    for (const Case& c : cases) {
        StartBoth(c.start, single);
        for (const Edit& e : c.edits) ASSERT_TRUE(win::WritePrivateProfileString("File History", e.key, e.value, single));
        ASSERT_TRUE(win::WritePrivateProfileStrings("File History", c.edits, file_));
        EXPECT_EQ(Contents(), ContentsOf(single)) << (c.start ? c.start : "(no file)");
        EXPECT_EQ(access(file_.c_str(), F_OK) == 0, access(single.c_str(), F_OK) == 0);
    }
    std::remove(single.c_str());
}

TEST_F(Profile, OneRefusedEditWritesNone) {
    Put("[File History]\r\n1.=/a\r\n");
    const std::string before = Contents();
    const std::optional<std::string> none;
    EXPECT_FALSE(win::WritePrivateProfileStrings("File History", {{"1.", none}, {"2.", "bad\nvalue"}}, file_));
    EXPECT_FALSE(win::WritePrivateProfileStrings("File History", {{"1.", none}, {nullptr, "v"}}, file_));
    EXPECT_FALSE(win::WritePrivateProfileStrings("File History", {{"1.", none}, {"k=", "v"}}, file_));
    EXPECT_FALSE(win::WritePrivateProfileStrings("Bad]", {{"1.", "v"}}, file_));
    EXPECT_FALSE(win::WritePrivateProfileStrings("File History", {{"1.", "v"}}, dir_ + "/missing/x.ini"));
    EXPECT_EQ(Contents(), before);
}

// A file made read-only stays byte for byte and keeps its mode, for root too (the write would
// otherwise replace it through the rename); reads go on, and a writable file is written again.
TEST_F(Profile, ReadOnlyFileIsLeftAsItIs) {
    Put("[Options]\r\nk=1\r\n");
    ASSERT_EQ(chmod(file_.c_str(), 0444), 0);
    const std::string before = Contents();
    EXPECT_FALSE(win::WritePrivateProfileString("Options", "k", "2", file_));
    EXPECT_FALSE(win::WritePrivateProfileString("Options", "k", nullptr, file_));
    EXPECT_FALSE(win::WritePrivateProfileStrings("Options", {{"k", "3"}}, file_));
    EXPECT_TRUE(win::WritePrivateProfileString("Options", "k", "1", file_));  // as it stands: nothing to write
    EXPECT_EQ(Contents(), before);
    struct stat st {};
    ASSERT_EQ(stat(file_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(Read("Options", "k"), "1");
    ASSERT_EQ(chmod(file_.c_str(), 0644), 0);
    EXPECT_TRUE(win::WritePrivateProfileString("Options", "k", "2", file_));
    EXPECT_EQ(Read("Options", "k"), "2");
}

// One step of a run of writes: a single write (a null key deletes the section, a null value the
// key) or, with edits, one rewrite of several.
struct WriteStep {
    const char* section;
    win::ProfileText key = nullptr;
    win::ProfileText value = nullptr;
    std::vector<win::ProfileEdit> edits = {};
};

bool Apply(const WriteStep& w, const std::string& file) {
    if (!w.edits.empty()) return win::WritePrivateProfileStrings(w.section, w.edits, file);
    return win::WritePrivateProfileString(w.section, w.key, w.value, file);
}

ino_t Inode(const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
}

// Writes in a batch leave the bytes the same writes leave one by one, and whether a file is made;
// the file stays as it was until the batch ends, while reads see the writes.
TEST_F(Profile, ABatchLeavesWhatTheWritesOneByOneLeave) {
    const std::optional<std::string> none;
    struct Case {
        const char* start;  // nullptr: no file
        std::vector<WriteStep> steps;
        const char* sectionRead;  // read inside the batch: the value the writes left
        const char* keyRead;
    } cases[] = {
        {nullptr, {{"Options", "SDIOnly", "-1"}, {"Settings", "FirstColor", "255"}, {"Options", "WatchRAM", "0"}},
         "options", "SDIONLY"},
        {nullptr, {{"Options", "k", nullptr}, {"Gone", nullptr, nullptr}}, "Options", "k"},  // no file made
        {"; keep\n[Options]\nk=1\nodd line\n\n[B]\nx=2\n",
         {{"options", "K", "1"}, {"B", "x", nullptr}, {"Third", "a", ""}}, "Third", "a"},  // line ends made CR LF
        {"[Options]\r\nk=1\r\n", {{"Options", "k", "2"}, {"Options", "k", "1"}}, "Options", "k"},  // back as it was
        {"[A]\r\nk=1\r\n[B]\r\nj=2\r\n", {{"A", nullptr, nullptr}, {"B", "j", "3"}}, "B", "j"},
        {"[File History]\r\n1.=/b\r\n", {{"File History", nullptr, nullptr, {{"1.", none}, {"1.", "/a"}, {"2.", "/b"}}},
                                          {"Options", "k", "v"}}, "File History", "2."},
    };
    const std::string single = dir_ + "/single.ini";
    for (const Case& c : cases) {
        StartBoth(c.start, single);
        const std::string label = c.start ? c.start : "(no file)";
        for (const WriteStep& w : c.steps) ASSERT_TRUE(Apply(w, single)) << label;
        const std::string before = Contents();
        const ino_t inode = Inode(file_);
        {
            win::ProfileBatch batch(file_);
            for (const WriteStep& w : c.steps) ASSERT_TRUE(Apply(w, file_)) << label;
            EXPECT_EQ(Contents(), before) << label;
            EXPECT_EQ(Inode(file_), inode) << label;
            std::string want, got;
            win::GetPrivateProfileString(c.sectionRead, c.keyRead, "DEF", want, single);
            win::GetPrivateProfileString(c.sectionRead, c.keyRead, "DEF", got, file_);
            EXPECT_EQ(got, want) << label;
            win::GetPrivateProfileString(nullptr, nullptr, "", want, single);
            win::GetPrivateProfileString(nullptr, nullptr, "", got, file_);
            EXPECT_EQ(got, want) << label << ": the sections";
        }
        EXPECT_EQ(Contents(), ContentsOf(single)) << label;
        EXPECT_EQ(access(file_.c_str(), F_OK) == 0, access(single.c_str(), F_OK) == 0) << label;
    }
    std::remove(single.c_str());
}

// The outermost batch stores; one whose writes change nothing, or change it back, leaves the file
// alone; Commit ends a batch early, and a write after it goes to the file at once.
TEST_F(Profile, ABatchStoresOnceAtTheEndOfTheOutermost) {
    Put("[Options]\r\nk=1\r\n");
    {
        win::ProfileBatch outer(file_);
        {
            win::ProfileBatch inner(file_);
            ASSERT_TRUE(win::WritePrivateProfileString("Options", "k", "2", file_));
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_EQ(Contents(), "[Options]\r\nk=1\r\n");
        ASSERT_TRUE(win::WritePrivateProfileString("Options", "j", "3", file_));
        EXPECT_TRUE(outer.Commit());
        EXPECT_EQ(Contents(), "[Options]\r\nk=2\r\nj=3\r\n");
        ASSERT_TRUE(win::WritePrivateProfileString("Options", "j", "4", file_));
        EXPECT_EQ(Contents(), "[Options]\r\nk=2\r\nj=4\r\n");
    }
    const ino_t second = Inode(file_);
    {
        win::ProfileBatch batch(file_);
        ASSERT_TRUE(win::WritePrivateProfileString("Options", "k", "9", file_));
        ASSERT_TRUE(win::WritePrivateProfileString("Options", "k", "2", file_));
        ASSERT_TRUE(win::WritePrivateProfileString("Options", "none", nullptr, file_));
    }
    EXPECT_EQ(Inode(file_), second) << "not rewritten";
    // Another file is no part of the batch.
    const std::string other = dir_ + "/other.ini";
    {
        win::ProfileBatch batch(file_);
        ASSERT_TRUE(win::WritePrivateProfileString("S", "k", "v", other));
        EXPECT_EQ(access(other.c_str(), F_OK), 0);
    }
    std::remove(other.c_str());
}

// In a batch a read-only file refuses what it refuses outside, and is left as it is; a file that
// cannot be written shows at the end.
TEST_F(Profile, ABatchRefusesAsSingleWritesDo) {
    Put("[Options]\r\nk=1\r\n");
    ASSERT_EQ(chmod(file_.c_str(), 0444), 0);
    {
        win::ProfileBatch batch(file_);
        EXPECT_FALSE(win::WritePrivateProfileString("Options", "k", "2", file_));
        EXPECT_FALSE(win::WritePrivateProfileStrings("Options", {{"k", "3"}}, file_));
        EXPECT_TRUE(win::WritePrivateProfileString("Options", "k", "1", file_));
        EXPECT_TRUE(win::WritePrivateProfileString("Options", "none", nullptr, file_));
        EXPECT_FALSE(win::WritePrivateProfileString("Options", "k", "a\nb", file_));
        EXPECT_EQ(Read("Options", "k"), "1");
        EXPECT_TRUE(batch.Commit());
    }
    EXPECT_EQ(Contents(), "[Options]\r\nk=1\r\n");
    ASSERT_EQ(chmod(file_.c_str(), 0644), 0);
    const std::string lost = dir_ + "/no/such/folder/x.ini";
    win::ProfileBatch batch(lost);
    EXPECT_TRUE(win::WritePrivateProfileString("S", "k", "v", lost));
    EXPECT_EQ(Read("S", "k"), "DEF");
    std::string out;
    win::GetPrivateProfileString("S", "k", "DEF", out, lost);
    EXPECT_EQ(out, "v");
    EXPECT_FALSE(batch.Commit());
    win::GetPrivateProfileString("S", "k", "DEF", out, lost);
    EXPECT_EQ(out, "DEF");
}

// Writes of every kind, one by one and in a batch, leave the same bytes: a key replaced keeps its
// stored spelling, a new key goes after the section's last non-blank line, a new section at the
// end after one blank line; of two equal sections or keys the first is written, and once it is
// deleted the second counts. Sections longer than a few lines are looked up through an index.
TEST_F(Profile, WritesOfEveryKindLeaveTheExpectedBytes) {
    const std::optional<std::string> none;
    std::string longStart = "[Long]\r\n", longWant = "[Long]\r\n";
    for (int k = 0; k < 40; ++k) {
        longStart += "K" + std::to_string(k) + "=" + std::to_string(k) + "\r\n";
        if (k == 10 || k == 5) continue;  // deleted
        longWant += (k == 35 ? "K35=x" : "K" + std::to_string(k) + "=" + std::to_string(k)) + "\r\n";
    }
    longStart += "k5=second\r\n\r\n[Next]\r\na=1\r\n";
    longWant += "k5=second\r\nnew=n\r\n\r\n[Next]\r\na=1\r\n";
    struct Case {
        const char* label;
        std::string start;
        std::vector<WriteStep> steps;
        std::string want;
        std::vector<std::array<const char*, 3>> reads;  // section, key, value read afterwards
    } cases[] = {
        {"duplicates: the first is written, then the second counts",
         "[A]\r\nk=1\r\nk=2\r\n[a]\r\nk=3\r\nj=4\r\n",
         {{"a", "K", "9"}, {"A", "k", nullptr}, {"A", "new", "n"}},
         "[A]\r\nk=2\r\nnew=n\r\n[a]\r\nk=3\r\nj=4\r\n",
         {{{"A", "k", "2"}}, {{"A", "j", "DEF"}}}},
        {"the first of two equal sections deleted",
         "[A]\r\nk=1\r\n[B]\r\nx=1\r\n[a]\r\nk=3\r\n",
         {{"A", nullptr, nullptr}, {"a", "k", "4"}, {"B", "y", "2"}},
         "[B]\r\nx=1\r\ny=2\r\n[a]\r\nk=4\r\n",
         {{{"A", "k", "4"}}, {{"b", "Y", "2"}}}},
        {"a new key before the blank lines that end its section",
         "; top\r\nloose=1\r\n[A]\r\nk=1\r\n\r\n  \r\n[B]\r\nx=1\r\n",
         {{"A", "j", "2"}, {"B", "x", nullptr}, {"B", "z", "3"}},
         "; top\r\nloose=1\r\n[A]\r\nk=1\r\nj=2\r\n\r\n  \r\n[B]\r\nz=3\r\n",
         {{{"A", "loose", "DEF"}}, {{"A", "j", "2"}}}},
        {"a new section after a last line that is blank: no second blank line",
         "[A]\r\nk=1\r\n\r\n",
         {{"C", "c", "1"}, {"D", "d", "2"}},
         "[A]\r\nk=1\r\n\r\n[C]\r\nc=1\r\n\r\n[D]\r\nd=2\r\n",
         {{{"D", "d", "2"}}}},
        {"keys before any section belong to none; a section deleted comes back at the end",
         "k=0\r\n[A]\r\nk=1\r\n[B]\r\nx=1\r\n",
         {{"A", nullptr, nullptr}, {"A", "k", "5"}, {"B", "x", "2"}},
         "k=0\r\n[B]\r\nx=2\r\n\r\n[A]\r\nk=5\r\n",
         {{{"A", "k", "5"}}}},
        {"a long section: replaced, deleted and added keys",
         longStart,
         {{"long", "k35", "x"}, {"Long", "K10", nullptr}, {"Long", "new", "n"}, {"LONG", "k5", nullptr}},
         longWant,
         {{{"Long", "K5", "second"}}, {{"Long", "k39", "39"}}, {{"Long", "K10", "DEF"}}, {{"Next", "a", "1"}}}},
        {"several writes in one rewrite, then one by one",
         "[File History]\r\n1.=/a\r\n2.=/b\r\n\r\n[Options]\r\nk=1\r\n",
         {{"File History", nullptr, nullptr, {{"1.", none}, {"2.", none}, {"1.", "/c"}, {"2.", "/a"}, {"3.", "/b"}}},
          {"Options", "k", "2"}, {"New", nullptr, nullptr, {{"x", none}, {"y", "1"}, {"y", none}}}},
         "[File History]\r\n1.=/c\r\n2.=/a\r\n3.=/b\r\n\r\n[Options]\r\nk=2\r\n\r\n[New]\r\n",
         {{{"File History", "3.", "/b"}}, {{"New", "y", "DEF"}}}},
    };
    for (const Case& c : cases) {
        for (const bool batched : {false, true}) {
            const std::string label = std::string(c.label) + (batched ? " (batch)" : "");
            std::remove(file_.c_str());
            Put(c.start);
            {
                std::optional<win::ProfileBatch> batch;
                if (batched) batch.emplace(file_);
                for (const WriteStep& w : c.steps) ASSERT_TRUE(Apply(w, file_)) << label;
                for (const auto& r : c.reads) EXPECT_EQ(Read(r[0], r[1]), r[2]) << label << ": " << r[0] << "/" << r[1];
            }
            EXPECT_EQ(Contents(), c.want) << label;
            for (const auto& r : c.reads) EXPECT_EQ(Read(r[0], r[1]), r[2]) << label << ", read back: " << r[0] << "/" << r[1];
        }
    }
}

// The writes of a batch to a large file walk it once, when it is stored; a write outside a batch
// walks it to store it. Nothing else walks the whole file per write.
TEST_F(Profile, WritesToALargeFileWalkItOnce) {
    std::string big;
    for (int s = 0; s < 2000; ++s) {
        big += "[Padding" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < 10; ++k) big += "Key" + std::to_string(k) + "=value " + std::to_string(k) + "\r\n";
    }
    big += "\r\n[Options]\r\nk=1\r\n";
    Put(big);
    ASSERT_EQ(Read("Options", "k"), "1");  // parsed
    const std::optional<std::string> none;
    int64_t before = 0;
    {
        win::ProfileBatch batch(file_);
        before = win::detail::ProfilePasses();
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(win::WritePrivateProfileString("Options", "k", std::to_string(i), file_));
            ASSERT_TRUE(win::WritePrivateProfileString("Options", "n" + std::to_string(i), "v", file_));
            ASSERT_TRUE(win::WritePrivateProfileString("Added" + std::to_string(i), "a", "1", file_));
            ASSERT_TRUE(win::WritePrivateProfileStrings("History", {{"1.", none}, {"1.", std::to_string(i)}}, file_));
            ASSERT_TRUE(win::WritePrivateProfileString("Padding" + std::to_string(i), "Key3", nullptr, file_));
            ASSERT_EQ(Read("Options", "k"), std::to_string(i));
        }
        ASSERT_TRUE(win::WritePrivateProfileString("Padding1500", nullptr, nullptr, file_));
        ASSERT_TRUE(win::WritePrivateProfileString("Options", "n3", nullptr, file_));
        EXPECT_EQ(win::detail::ProfilePasses() - before, 0) << "the file walked by the writes of a batch";
    }
    EXPECT_EQ(win::detail::ProfilePasses() - before, 1) << "the file walked more than once to store it";
    // Its store, and a look at the bytes on disk while they are too new for their time stamps to
    // tell a change.
    before = win::detail::ProfilePasses();
    ASSERT_TRUE(win::WritePrivateProfileString("Options", "k", "last", file_));
    EXPECT_LE(win::detail::ProfilePasses() - before, 2) << "the file walked more than twice by a write";
    const std::string text = Contents();
    EXPECT_NE(text.find("[Options]\r\nk=last\r\nn0=v\r\nn1=v\r\nn2=v\r\nn4=v\r\n"), std::string::npos);
    EXPECT_EQ(text.find("[Padding1500]"), std::string::npos);
    EXPECT_NE(text.find("[Padding9]\r\nKey0=value 0\r\nKey1=value 1\r\nKey2=value 2\r\nKey4=value 4\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("[History]\r\n1.=9\r\n"), std::string::npos);
    EXPECT_EQ(Read("Padding1501", "Key9"), "value 9");
    EXPECT_EQ(Read("Added9", "a"), "1");
}

// A large file is parsed once for many reads and writes; every change on disk is seen at once:
// one written in place within the same clock tick and size, one renamed over it, one removed.
TEST_F(Profile, AFileIsParsedOnceAndReadAgainWhenItChanges) {
    std::string big;
    for (int s = 0; s < 200; ++s) {
        big += "[Section" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < 50; ++k) big += "Key" + std::to_string(k) + "=" + std::to_string(s * k) + "\r\n";
    }
    Put(big);
    const int64_t before = win::detail::ProfileParses();
    for (int s = 0; s < 200; s += 7)
        for (int k = 0; k < 50; k += 3)
            ASSERT_EQ(Read("section" + std::to_string(s), "KEY" + std::to_string(k)), std::to_string(s * k));
    ASSERT_TRUE(win::WritePrivateProfileString("Section3", "Key4", "new", file_));
    EXPECT_EQ(Read("Section3", "Key4"), "new");
    EXPECT_EQ(Read("Section199", "Key49"), std::to_string(199 * 49));
    EXPECT_EQ(win::detail::ProfileParses() - before, 1) << "parsed again while unchanged";

    struct Change {
        const char* label;
        std::function<void(const std::string&)> apply;
    };
    const std::string other = dir_ + "/other.ini";
    const Change changes[] = {
        {"in place, same size", [&](const std::string& text) { Put(text); }},
        {"renamed over", [&](const std::string& text) {
             std::ofstream(other, std::ios::binary) << text;
             ASSERT_EQ(std::rename(other.c_str(), file_.c_str()), 0);
         }},
    };
    for (const Change& c : changes) {
        Put("[A]\r\nk=1\r\n");
        EXPECT_EQ(Read("A", "k"), "1") << c.label;
        c.apply("[A]\r\nk=2\r\n");
        EXPECT_EQ(Read("A", "k"), "2") << c.label;
        ASSERT_TRUE(win::WritePrivateProfileString("A", "k", "3", file_)) << c.label;
        c.apply("[A]\r\nk=4\r\n");
        EXPECT_EQ(Read("A", "k"), "4") << c.label << ": after a write of ours";
        ASSERT_TRUE(win::WritePrivateProfileString("A", "j", "5", file_)) << c.label;
        EXPECT_EQ(Contents(), "[A]\r\nk=4\r\nj=5\r\n") << c.label << ": a write edits what is on disk";
    }
    // An old file changed in place keeps no old stamp: its change time moves.
    Put("[A]\r\nk=1\r\n");
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file_.c_str(), old, 0), 0);
    EXPECT_EQ(Read("A", "k"), "1");
    Put("[A]\r\nk=7\r\n");
    ASSERT_EQ(utimensat(AT_FDCWD, file_.c_str(), old, 0), 0);
    EXPECT_EQ(Read("A", "k"), "7");
    std::remove(file_.c_str());
    EXPECT_EQ(Read("A", "k"), "DEF");
}

}  // namespace test_profile

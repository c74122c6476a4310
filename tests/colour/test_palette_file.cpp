// JASC-PAL palette files: a table of hand-made files read (header, count, line ends, fields,
// numbers and their rounding, faults that leave the caller's table alone), and files written
// by us, byte for byte and read back.
#include "colour/palette_file.h"
#include "platform/imaging/safe_write.h"

#include <gtest/gtest.h>

#include "tests/test_util/files.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace test_palette_file {

namespace {

using palette_file::Error;
using palette_file::Rgb;
using palette_file::Table;

const std::string kHead = "JASC-PAL\r\n0100\r\n";

std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

// n entry lines "i i i" for i = 0..n-1 (as many digits as they need).
std::string Entries(int n) {
    std::string s;
    // The numbers are not padded, unlike those the writer puts out, so reading is also tried with
    // one and two digits. n may be at most 256 if the values are to stay within a byte.
    for (int i = 0; i < n; ++i) s += std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(i) + "\r\n";
    return s;
}

// The text goes out as bytes, so that the line ends arrive in the file just as the case spells
// them.
void Put(const std::string& path, const std::string& text) { testutil::WriteFile(path, testutil::Bytes(text.begin(), text.end())); }

std::string Get(const std::string& path) {
    const testutil::Bytes b = testutil::ReadFile(path);
    return std::string(b.begin(), b.end());
}

// What a failed read must leave: the caller's table as it was.
Table Marked() {
    // The three channels differ, so the marker can be mistaken neither for black nor for one of
    // the greys made by Entries.
    Table t;
    t.fill(Rgb{7, 8, 9});
    return t;
}

struct ReadCase {
    const char* name;
    std::string text;
    Error error;
    // Counted from 1 over the whole file, header included; it stays 0 for every other outcome.
    int line = 0;                  // of an entry fault
    std::map<int, Rgb> entries{};  // on success; every other entry black
    int count = 0;                 // the count line, on success
    int greys = 0;                 // entries 0..greys-1 are the grey of their number (Entries)
};

// Fields are parted by single blanks, and a line without exactly three is skipped but still uses
// up its number. So "7  8 9" has four fields and is skipped, while "1 2 " has an empty third field
// and is a fault. A tab parts nothing: "1\t2 3 4" has three fields, the first of which is no
// number.
std::vector<ReadCase> ReadCases() {
    const Rgb red{255, 0, 0};
    // The count has to lie within 1 to 256 before its fraction is dropped: 1.5 is taken as 1,
    // 256.5 is refused. It does not bound the entries; the limit is 259 lines, 3 of header and 256
    // of entries. Entry values are rounded with halves to even and then held within 0 to 255: 2.5
    // gives 2, 3.5 gives 4, and 255.5 gives 256 and so 255.
    return {
        {"good", kHead + Lines({"3", "255 000 000", "0 128 255", "1 2 3"}), Error::None, 0,
         {{0, red}, {1, {0, 128, 255}}, {2, {1, 2, 3}}}, 3},
        {"last line without CR LF is lost", kHead + Lines({"3", "255 0 0"}) + "1 2 3", Error::None, 0, {{0, red}}, 3},
        {"LF-only ends", "JASC-PAL\n0100\n1\n255 0 0\n", Error::NotRecognised},
        {"CR-only ends", "JASC-PAL\r0100\r1\r255 0 0\r", Error::NotRecognised},
        {"empty file", "", Error::NotRecognised},
        {"header in lower case", "jasc-pal\r\n0100\r\n" + Lines({"1", "1 1 1"}), Error::NotRecognised},
        {"header with a blank", " JASC-PAL\r\n0100\r\n" + Lines({"1", "1 1 1"}), Error::NotRecognised},
        {"version 100", "JASC-PAL\r\n100\r\n" + Lines({"1", "1 1 1"}), Error::NotRecognised},
        {"count 0", kHead + Lines({"0", "1 1 1"}), Error::NotRecognised},
        {"count 257", kHead + Lines({"257", "1 1 1"}), Error::NotRecognised},
        {"count 256.5", kHead + Lines({"256.5", "1 1 1"}), Error::NotRecognised},
        {"count empty", kHead + Lines({"", "1 1 1"}), Error::NotRecognised},
        {"count line missing", kHead, Error::NotRecognised},
        {"count with blanks and words", kHead + Lines({" 1 6 colours", "1 1 1"}), Error::None, 0, {{0, {1, 1, 1}}}, 16},
        {"count 1.5 is taken", kHead + Lines({"1.5", "1 1 1"}), Error::None, 0, {{0, {1, 1, 1}}}, 1},
        {"count 16, 16 entries", kHead + "16\r\n" + Entries(16), Error::None, 0, {}, 16, 16},
        {"the count does not limit the entries", kHead + "1\r\n" + Entries(3), Error::None, 0, {}, 1, 3},
        {"skipped lines keep the numbers of the next",
         kHead + Lines({"6", "1 2 3 4", "5 6", "7  8 9", "", "10 11 12", "13 14 15"}), Error::None, 0,
         {{4, {10, 11, 12}}, {5, {13, 14, 15}}}, 6},
        {"halves to even", kHead + Lines({"2", "2.5 3.5 254.5", "0.5 1.5 .5"}), Error::None, 0,
         {{0, {2, 4, 254}}, {1, {0, 2, 0}}}, 2},
        {"signs", kHead + Lines({"1", "+255 -0.4 -0"}), Error::None, 0, {{0, {255, 0, 0}}}, 1},
        {"negative is taken as 0", kHead + Lines({"2", "1 1 1", "0 -1 -300.7"}), Error::None, 0,
         {{0, {1, 1, 1}}, {1, {0, 0, 0}}}, 2},
        {"above 255 is taken as 255", kHead + Lines({"1", "256 0 99999999999999999999"}), Error::None, 0,
         {{0, {255, 0, 255}}}, 1},
        {"255.5 rounds to 256, taken as 255", kHead + Lines({"1", "0 0 255.5"}), Error::None, 0, {{0, {0, 0, 255}}}, 1},
        {"a letter", kHead + Lines({"3", "1 1 1", "2 2 2", "3 3 x"}), Error::NotANumber, 6},
        {"an empty third field", kHead + Lines({"1", "1 2 "}), Error::NotANumber, 4},
        {"an exponent", kHead + Lines({"1", "1e2 0 0"}), Error::NotANumber, 4},
        {"a hex number", kHead + Lines({"1", "&HFF 0 0"}), Error::NotANumber, 4},
        {"a tab", kHead + Lines({"1", "1\t2 3 4"}), Error::NotANumber, 4},
        {"256 entries", kHead + "256\r\n" + Entries(256), Error::None, 0, {}, 256, 256},
        {"lines after the 259th are not read", kHead + "256\r\n" + Entries(256) + Lines({"x y z", "-1 -1 -1"}),
         Error::None, 0, {}, 256, 256},
    };
}

class PaletteFile : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends a test early, so a failure set for one test cannot spoil the
    // writes of the next.
    void TearDown() override { imaging::SetWriteFailureForTests(nullptr); }
    testutil::WorkFolder work{"orvik_pal_"};
};

TEST_F(PaletteFile, HandMadeFiles) {
    for (const ReadCase& c : ReadCases()) {
        const std::string path = work.dir + "case.pal";
        Put(path, c.text);
        // Table and count both start from markers, so a failed read that changed either is
        // noticed.
        Table table = Marked();
        int count = -1;
        const palette_file::Result r = palette_file::Read(path, table, &count);
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(r.line, c.line) << c.name;
        if (c.error != Error::None) {
            EXPECT_EQ(table, Marked()) << c.name;
            EXPECT_EQ(count, -1) << c.name;
            continue;
        }
        EXPECT_EQ(count, c.count) << c.name;
        // All 256 entries are compared, not just those the file names: a successful read has to
        // leave the rest black, and a marker still standing would fail.
        for (int i = 0; i < palette_file::kMaxEntries; ++i) {
            const auto it = c.entries.find(i);
            const uint8_t grey = uint8_t(i);
            // An entry listed in the case comes first, then the grey of its number below greys,
            // then black. With greys at 3, entry 2 is {2, 2, 2} and entry 3 is black.
            const Rgb want = it != c.entries.end() ? it->second : i < c.greys ? Rgb{grey, grey, grey} : Rgb{};
            ASSERT_EQ(table[size_t(i)], want) << c.name << " entry " << i;
        }
    }
}

TEST_F(PaletteFile, ReadFaultsOfTheFileItself) {
    Table table = Marked();
    EXPECT_EQ(palette_file::Read(work.dir + "missing.pal", table).error, Error::CannotRead);
    // The name exists but is a folder, so a check for existence alone would not be enough.
    std::filesystem::create_directory(work.dir + "folder.pal");
    EXPECT_EQ(palette_file::Read(work.dir + "folder.pal", table).error, Error::CannotRead);
    // Only the first megabyte of a file is read, as if the file ended there (a full palette is
    // under 3.5 KB): a palette followed by more is read by its lines, a line that runs past the
    // megabyte is not read.
    const std::string beyond(size_t(palette_file::kMaxFileBytes), ' ');
    // Used inside a number that runs past the limit. The line is then cut before its CR LF and is
    // dropped like any unfinished last line, so entry 1 stays black; read whole, it would be {2,
    // 2, 2}.
    const std::string zeros(size_t(palette_file::kMaxFileBytes), '0');
    struct Big {
        const char* name;
        std::string text;
        Error error;
        std::map<int, Rgb> entries{};
    } big[] = {
        {"a palette, then blanks", kHead + "2\r\n1 1 1\r\n2 2 2\r\n" + beyond, Error::None, {{0, {1, 1, 1}}, {1, {2, 2, 2}}}},
        {"a palette, then more lines than are read", kHead + "256\r\n" + Entries(256) + beyond + "\r\n" + Entries(9),
         Error::None, {{3, {3, 3, 3}}, {255, {255, 255, 255}}}},
        {"an entry line past the megabyte", kHead + "2\r\n1 1 1\r\n2 2 " + zeros + "2\r\n", Error::None,
         {{0, {1, 1, 1}}, {1, {0, 0, 0}}}},
        {"a first line past the megabyte", "JASC-PAL" + beyond + "\r\n0100\r\n1\r\n1 1 1\r\n", Error::NotRecognised},
    };
    for (const Big& b : big) {
        Put(work.dir + "big.pal", b.text);
        table = Marked();
        EXPECT_EQ(palette_file::Read(work.dir + "big.pal", table).error, b.error) << b.name;
        if (b.error != Error::None) {
            EXPECT_EQ(table, Marked()) << b.name;
            continue;
        }
        // Only the listed entries are compared here.
        for (const auto& [i, want] : b.entries) EXPECT_EQ(table[size_t(i)], want) << b.name << " entry " << i;
    }
}

TEST_F(PaletteFile, WrittenFilesHaveTheFormatAndReadBack) {
    // The smallest and the largest count a file can hold, and two between them.
    for (int n : {1, 16, 216, 256}) {
        std::vector<Rgb> entries;
        // The second channel wraps at 256, for example 37 * 7 = 259 gives 3, so the values have
        // one, two and three digits and the padding is put to use.
        for (int i = 0; i < n; ++i) entries.push_back({uint8_t(255 - i), uint8_t(i * 7), uint8_t(i % 3 == 0 ? 5 : 250)});
        const std::string path = work.dir + "out" + std::to_string(n) + ".pal";
        ASSERT_TRUE(palette_file::Write(path, entries)) << n;
        std::string expected = kHead + std::to_string(n) + "\r\n";
        for (const Rgb& e : entries) expected += palette_file::EntryLine(e) + "\r\n";
        const std::string text = Get(path);
        EXPECT_EQ(text, expected) << n;
        // 10 bytes for the first line, 6 for the version, the digits of n with 2 for their line
        // end, and 13 for each entry: three times three digits, two blanks, CR LF. For n = 16 this
        // is 10 + 6 + 2 + 2 + 208 = 228.
        EXPECT_EQ(text.size(), 10 + 6 + std::to_string(n).size() + 2 + 13 * size_t(n)) << n;
        // The marker shows that reading a short palette blackens the entries from n on.
        Table table = Marked();
        int count = 0;
        ASSERT_TRUE(palette_file::Read(path, table, &count)) << n;
        EXPECT_EQ(count, n);
        for (int i = 0; i < palette_file::kMaxEntries; ++i)
            ASSERT_EQ(table[size_t(i)], i < n ? entries[size_t(i)] : Rgb{}) << n << " entry " << i;
    }
    // The text expected above is built with EntryLine itself, so its layout has to be pinned down
    // here by literal strings.
    EXPECT_EQ(palette_file::EntryLine({0, 128, 5}), "000 128 005");
    EXPECT_EQ(palette_file::EntryLine({255, 255, 255}), "255 255 255");
}

TEST_F(PaletteFile, AWriteThatFailsLeavesNoPartFileAndTheOldOneWhole) {
    const std::string path = work.dir + "kept.pal";
    const std::vector<Rgb> one{{1, 2, 3}};
    ASSERT_TRUE(palette_file::Write(path, one));
    const std::string before = Get(path);
    // Makes the write fail for whatever path it is asked about.
    imaging::SetWriteFailureForTests([](const std::string&) { return true; });
    // Far longer than the one entry in the file and with other values, so even a partly replaced
    // file would differ from before.
    const std::vector<Rgb> other(256, Rgb{9, 9, 9});
    const palette_file::Result r = palette_file::Write(path, other);
    EXPECT_EQ(r.error, Error::CannotWrite);
    EXPECT_EQ(palette_file::Message(r, path), "Cannot write the palette file\r\n" + path);
    EXPECT_EQ(Get(path), before);
    EXPECT_EQ(palette_file::Write(work.dir + "new.pal", other).error, Error::CannotWrite);
    // Taken away before the calls below, so that their errors come from the path and the counts
    // and not from the hook.
    imaging::SetWriteFailureForTests(nullptr);
    // Only the old file is in the folder: no temporary, no new file.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(work.dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"kept.pal"});
    // A folder that is not there, and counts a file cannot hold.
    EXPECT_EQ(palette_file::Write(work.dir + "no/such.pal", one).error, Error::CannotWrite);
    // The count is checked before a file is made: 0 and 257 lie just outside the range, and
    // neither name may turn up in the folder.
    EXPECT_EQ(palette_file::Write(work.dir + "none.pal", {}).error, Error::BadCount);
    EXPECT_EQ(palette_file::Write(work.dir + "many.pal", std::vector<Rgb>(257)).error, Error::BadCount);
    EXPECT_FALSE(std::filesystem::exists(work.dir + "none.pal"));
    EXPECT_FALSE(std::filesystem::exists(work.dir + "many.pal"));
}

TEST_F(PaletteFile, MessagesForEachFault) {
    // Message only builds a text, so the path need not exist.
    const std::string p = "/x/y.pal";
    EXPECT_EQ(palette_file::Message({Error::None}, p), "");
    EXPECT_EQ(palette_file::Message({Error::NotRecognised}, p), "File format not recognized.");
    EXPECT_EQ(palette_file::Message({Error::CannotRead}, p), "Cannot read the palette file\r\n/x/y.pal");
    // Only this fault uses the line number; for the others it stays at 0 and is not shown.
    EXPECT_EQ(palette_file::Message({Error::NotANumber, 6}, p), "Line 6 of the palette file holds no number:\r\n/x/y.pal");
    EXPECT_EQ(palette_file::Message({Error::BadCount}, p), "A palette file holds 1 to 256 colors.");
}

}  // namespace

}  // namespace test_palette_file

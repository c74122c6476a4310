// File services: patterns, safe copy, attributes and times.
#include "platform/win/files.h"
#include "platform/win/folders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace test_files {

namespace {

// Gives a test a fresh directory under /tmp and removes it afterwards, so the file services are
// tried on real files without touching anything else. Tests create their input with Make, call the
// win functions on paths under dir_, and read copied or moved bytes back through Contents,
// independently of the code under test. The pattern and name tests need no files and so do without
// the fixture. The failure cases check what is left behind as well as the returned value.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvik_files_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        // The trailing slash lets tests append a bare name to dir_.
        dir_ = std::string(tmpl) + "/";
    }
    // Runs even when SetUp failed; dir_ is then empty and rm -rf '' removes nothing.
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    // The temporary stream is closed at the end of its statement, so the bytes are on file before
    // the path is returned. An existing file of that name is overwritten.
    std::string Make(const std::string& name, const std::string& text) {
        std::ofstream(dir_ + name, std::ios::binary) << text;
        return dir_ + name;
    }
    // A file that cannot be opened also reads as "", so an empty result does not prove that the
    // file exists.
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string dir_;
};

}  // namespace

TEST(FilePatterns, Table) {
    // Matching ignores case and blanks around a pattern, and an empty list matches nothing.
    // "abcbd" against "a*bd" needs a retry: the star first stops at the earlier b, finds c instead
    // of d, and must grow to "bc".
    struct Case { const char* name; const char* patterns; bool want; } cases[] = {
        {"photo.BMP", "*.bmp;*.gif", true},
        {"anim.gif", "*.bmp;*.gif", true},
        {"anim.gif", "*.bmp; *.GIF ", true},
        {"a.png", "*.bmp;*.gif", false},
        {"a.bmpx", "*.bmp", false},
        {"a.b.bmp", "*.bmp", true},
        {"x1.jpg", "x?.jpg", true},
        {"x12.jpg", "x?.jpg", false},
        {"noext", "*.*", true},
        {"", "*", true},
        {"abc", "", false},
        {"abc", ";;", false},
        {"aXbXc", "a*b*c", true},
        {"abcbd", "a*bd", true},
        {"abcbe", "a*bd", false},
    };
    for (const Case& c : cases) EXPECT_EQ(win::MatchesPattern(c.name, c.patterns), c.want) << c.name << " ~ " << c.patterns;
}

TEST(FileNames, ExtensionsIgnoreCaseNamesDoNot) {
    EXPECT_TRUE(win::HasExtension("/a/b/Pic.JPG", "jpg"));
    EXPECT_TRUE(win::HasExtension("/a/b/Pic.jpg", ".JPG"));
    EXPECT_FALSE(win::HasExtension("/a.jpg/pic", "jpg"));
    // A leading dot marks a hidden name, not the start of an extension.
    EXPECT_EQ(win::FileExtension("/x/.hidden"), "");
    EXPECT_EQ(win::FileExtension("/x/a.tar.gz"), "gz");
    EXPECT_FALSE(win::SameFileName("Pic.jpg", "pic.jpg"));
}

TEST_F(Files, ExistenceLengthAndListing) {
    Make("b.BMP", "12345");
    Make("a.gif", "");
    Make("c.png", "x");
    Make(".h.bmp", "x");
    mkdir((dir_ + "sub.bmp").c_str(), 0700);
    EXPECT_TRUE(win::FileExists(dir_ + "b.BMP"));
    EXPECT_FALSE(win::FileExists(dir_ + "sub.bmp"));
    EXPECT_TRUE(win::FolderExists(dir_ + "sub.bmp/"));
    EXPECT_FALSE(win::FolderExists(dir_ + "b.BMP"));
    EXPECT_EQ(win::FileLength(dir_ + "b.BMP"), 5);
    EXPECT_EQ(win::FileLength(dir_ + "none"), -1);
    // The folder sub.bmp fits the pattern but is no file, and the dot file stays out unless the
    // third argument asks for it. Names come back sorted, not in order of creation.
    EXPECT_EQ(win::ListFiles(dir_, "*.bmp;*.gif"), (std::vector<std::string>{"a.gif", "b.BMP"}));
    EXPECT_EQ(win::ListFiles(dir_, "*.bmp", true), (std::vector<std::string>{".h.bmp", "b.BMP"}));
    EXPECT_EQ(win::ListFolders(dir_), (std::vector<std::string>{"sub.bmp"}));
    EXPECT_TRUE(win::ListFiles(dir_ + "none/", "*").empty());
}

TEST_F(Files, CopyKeepsTheTargetWhenItFails) {
    const std::string target = Make("target.bin", "old contents");
    EXPECT_FALSE(win::CopyFile(dir_ + "missing.bin", target));
    EXPECT_EQ(Contents(target), "old contents");
    // The explicit length 5 keeps the bytes after the embedded NUL; a plain literal would end at
    // "a".
    const std::string src = Make("src.bin", std::string("a\0b\r\n", 5));
    EXPECT_FALSE(win::CopyFile(src, target, true));  // fail if it exists
    EXPECT_EQ(Contents(target), "old contents");
    // Opening the target for writing first would empty the source, hence the check of its contents
    // afterwards.
    EXPECT_FALSE(win::CopyFile(src, src));           // onto itself
    EXPECT_EQ(Contents(src), std::string("a\0b\r\n", 5));
    ASSERT_TRUE(win::CopyFile(src, target));
    EXPECT_EQ(Contents(target), std::string("a\0b\r\n", 5));
    EXPECT_FALSE(win::CopyFile(src, dir_ + "no/such/folder/x"));
}

TEST_F(Files, MoveAndDelete) {
    const std::string a = Make("a.txt", "A");
    const std::string b = Make("b.txt", "B");
    EXPECT_FALSE(win::MoveFile(a, b));  // never over an existing file
    EXPECT_EQ(Contents(b), "B");
    ASSERT_TRUE(win::MoveFile(a, dir_ + "c.txt"));
    EXPECT_FALSE(win::FileExists(a));
    EXPECT_EQ(Contents(dir_ + "c.txt"), "A");
    EXPECT_TRUE(win::DeleteFile(b));
    EXPECT_FALSE(win::DeleteFile(b));
    mkdir((dir_ + "d").c_str(), 0700);
    // Even an empty folder is refused: only files are deleted.
    EXPECT_FALSE(win::DeleteFile(dir_ + "d"));
}

TEST_F(Files, Attributes) {
    const std::string dot = Make(".dotfile", "x");
    // The leading dot alone makes a file hidden, so toggling read-only below must leave that bit
    // standing.
    EXPECT_EQ(win::GetAttr(dot), win::vbHidden | win::vbArchive);
    EXPECT_EQ(win::GetAttr(Make("plain", "x")), win::vbArchive);
    EXPECT_EQ(win::GetAttr(dir_), win::vbDirectory);
    EXPECT_EQ(win::GetAttr(dir_ + "none"), -1);
    ASSERT_TRUE(win::SetReadOnly(dot, true));
    EXPECT_EQ(win::GetAttr(dot), win::vbReadOnly | win::vbHidden | win::vbArchive);
    ASSERT_TRUE(win::SetReadOnly(dot, false));
    EXPECT_EQ(win::GetAttr(dot), win::vbHidden | win::vbArchive);
}

TEST_F(Files, TimesRoundTrip) {
    const std::string f = Make("t", "x");
    const win::FileTime write{2021, 3, 14, 15, 9, 26};
    const win::FileTime access{1999, 12, 31, 23, 59, 58};
    ASSERT_TRUE(win::SetFileLastWriteTime(f, write));
    // Set second on purpose: a setter that wrote both times would spoil the write time checked
    // below.
    ASSERT_TRUE(win::SetFileLastAccessTime(f, access));
    win::FileTime got;
    ASSERT_TRUE(win::GetFileLastWriteTime(f, got));
    EXPECT_EQ(got, write);  // setting the access time left the write time alone
    // Checked before the copy further down, because reading a file's contents can advance its
    // access time.
    ASSERT_TRUE(win::GetFileLastAccessTime(f, got));
    EXPECT_EQ(got, access);
    EXPECT_TRUE(win::GetFileCreationTime(f, got));
    // The test cannot set a creation time, so only a plausible year is asked for.
    EXPECT_GE(got.year, 2000);
    EXPECT_FALSE(win::SetFileLastWriteTime(f, win::FileTime{2021, 13, 1, 0, 0, 0}));
    EXPECT_FALSE(win::GetFileLastWriteTime(dir_ + "none", got));
    const std::string copy = dir_ + "copy";
    ASSERT_TRUE(win::CopyFile(f, copy));
    ASSERT_TRUE(win::GetFileLastWriteTime(copy, got));
    EXPECT_EQ(got, write);  // a copy keeps the last-write time
}

TEST_F(Files, Folders) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer from getenv; afterwards old only tells
    // whether the variable was set, so an unset one is not restored as empty.
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", (dir_ + "cfg").c_str(), 1);
    // Neither cfg nor the folder inside it exists yet, so the call itself has to create both.
    EXPECT_EQ(win::ProgramFolder(), dir_ + "cfg/orvikpaint/");
    EXPECT_TRUE(win::FolderExists(dir_ + "cfg/orvikpaint"));
    if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    const std::string temp = win::TempFolder();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '/');
    struct stat st;
    ASSERT_EQ(stat(temp.c_str(), &st), 0);
    // The mask drops the file type bits; what remains must give access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(win::SystemFolder().back(), '/');
    EXPECT_EQ(win::WindowsFolder().back(), '/');
}

}  // namespace test_files

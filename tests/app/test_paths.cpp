// The path helpers on good and bad paths, shortened paths, and the file helpers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/basOrvikMain_paths.h"
#include "platform/win/files.h"
#include "tests/test_util/as_nobody.h"

namespace test_paths {

using namespace basOrvikMain;

namespace {

struct PathCase {
    const char* path;
    const char* parts[7];  // parts 1 to 7
};

const PathCase kPathCases[] = {
    {"/Pictures/photo.jpg", {"/Pictures/photo", "/", "/Pictures/", "photo.jpg", "photo", ".jpg", "jpg"}},
    // A dot in a folder name is not the extension.
    {"/home/my.pics/readme", {"/home/my.pics/readme", "/", "/home/my.pics/", "readme", "readme", "", ""}},
    // A trailing slash: the last folder is the name, slash and all.
    {"/home/Pictures/", {"/home/Pictures/", "/", "/home/", "Pictures/", "Pictures/", "", ""}},
    // One-character names have no parts 4 and 5.
    {"/home/a", {"/home/a", "/", "/home/", "", "", "", ""}},
    {"/photo.jpg", {"/photo", "/", "/", "photo.jpg", "photo", ".jpg", "jpg"}},
    {"/ab", {"/ab", "/", "/", "ab", "ab", "", ""}},
    {"  /home/photo.JPEG  ", {"/home/photo", "/", "/home/", "photo.JPEG", "photo", ".JPEG", "JPEG"}},
    {"/home/archive.tar.gz", {"/home/archive.tar", "/", "/home/", "archive.tar.gz", "archive.tar", ".gz", "gz"}},
    // A dot at the very end is not taken; the one before it is.
    {"/home/file.", {"/home/file.", "/", "/home/", "file.", "file.", "", ""}},
    // Only the text after the last dot is the extension: nothing follows it here.
    {"/home/a.b.", {"/home/a.b.", "/", "/home/", "a.b.", "a.b.", "", ""}},
    {"/home/.bashrc", {"/home/", "/", "/home/", ".bashrc", "", ".bashrc", "bashrc"}},
    {"/home/x.a", {"/home/x", "/", "/home/", "x.a", "x", ".a", "a"}},
    {"/home/Bilder/Übersicht.png", {"/home/Bilder/Übersicht", "/", "/home/Bilder/", "Übersicht.png", "Übersicht", ".png", "png"}},
    // A name may hold any byte but NUL and "/".
    {"/home/ph:oto.jpg", {"/home/ph:oto", "/", "/home/", "ph:oto.jpg", "ph:oto", ".jpg", "jpg"}},
    {"/home/a?b.jpg", {"/home/a?b", "/", "/home/", "a?b.jpg", "a?b", ".jpg", "jpg"}},
    {"/home/a\\b.jpg", {"/home/a\\b", "/", "/home/", "a\\b.jpg", "a\\b", ".jpg", "jpg"}},
    {"/home/a*b.jpg", {"/home/a*b", "/", "/home/", "a*b.jpg", "a*b", ".jpg", "jpg"}},
    {"/home/a|b.jpg", {"/home/a|b", "/", "/home/", "a|b.jpg", "a|b", ".jpg", "jpg"}},
    {"/home/a<b>.jpg", {"/home/a<b>", "/", "/home/", "a<b>.jpg", "a<b>", ".jpg", "jpg"}},
    {"/home/a\"b.jpg", {"/home/a\"b", "/", "/home/", "a\"b.jpg", "a\"b", ".jpg", "jpg"}},
    {"/home/a\tb.jpg", {"/home/a\tb", "/", "/home/", "a\tb.jpg", "a\tb", ".jpg", "jpg"}},
    {"/home/c:/x.png", {"/home/c:/x", "/", "/home/c:/", "x.png", "x", ".png", "png"}},
    // Not valid: relative, too short.
    {"Pictures/photo.jpg", {"", "", "", "", "", "", ""}},
    {"~/photo.jpg", {"", "", "", "", "", "", ""}},
    {"/", {"", "", "", "", "", "", ""}},
    {"", {"", "", "", "", "", "", ""}},
};

TEST(GetPathPart, EveryPartOfGoodAndBadPaths) {
    for (const PathCase& c : kPathCases) {
        for (int part = 1; part <= 7; ++part)
            EXPECT_EQ(GetPathPart(c.path, part), c.parts[part - 1]) << "path \"" << c.path << "\" part " << part;
    }
}

TEST(GetPathPart, NamesKeepTheirBytes) {
    // A name in another code page is not valid UTF-8; its bytes come back as they were.
    const std::string latin1 = "/home/caf\xE9/cr\xE8me.jpg";
    EXPECT_EQ(GetPathPart(latin1, 3), "/home/caf\xE9/");
    EXPECT_EQ(GetPathPart(latin1, 5), "cr\xE8me");
    EXPECT_EQ(GetPathPart(latin1, 1), "/home/caf\xE9/cr\xE8me");
    // A two-byte letter is one character: this name is too short for parts 4 and 5.
    EXPECT_EQ(GetPathPart("/home/\xC3\xA9", 4), "");
    EXPECT_EQ(GetPathPart("/home/\xC3\xA9", 3), "/home/");
}

TEST(GetPathPart, PartOutOfRangeIsEmpty) {
    for (int part : {-1, 0, 8, 100}) EXPECT_EQ(GetPathPart("/Pictures/photo.jpg", part), "") << part;
}

TEST(GetPathPart, LengthLimitIsPathMax) {
    // Far past the old 255 characters, a path is as good as a short one.
    const std::string deep = "/" + std::string(300, 'a') + "/" + std::string(200, 'b') + ".jpg";
    EXPECT_EQ(GetPathPart(deep, 6), ".jpg");
    EXPECT_EQ(GetPathPart(deep, 5), std::string(200, 'b'));
    // PATH_MAX bytes with the terminating NUL: one byte fewer is the longest path.
    std::string longest = "/" + std::string(PATH_MAX - 6, 'a') + ".jpg";
    ASSERT_EQ(longest.size(), size_t(PATH_MAX - 1));
    EXPECT_EQ(GetPathPart(longest, 6), ".jpg");
    const std::string tooLong = longest + "x";
    EXPECT_EQ(GetPathPart(tooLong, 6), "");
    EXPECT_EQ(GetPathPart(tooLong, 4), "");
    // Bytes, not characters: two-byte letters count twice.
    std::string wide = "/";
    while (wide.size() + 2 + 4 < size_t(PATH_MAX)) wide += "é";
    EXPECT_EQ(GetPathPart(wide + ".jpg", 6), ".jpg");
    EXPECT_EQ(GetPathPart(wide + "é.jpg", 6), "");
}

TEST(GetPathPart, ANulEndsNothingAndMakesThePathInvalid) {
    const std::string withNul("/home/a\0b.jpg", 13);
    for (int part = 1; part <= 7; ++part) EXPECT_EQ(GetPathPart(withNul, part), "") << part;
}

struct ShortenCase {
    std::string path;
    std::string expected;
};

TEST(ShortenPath, Table) {
    const std::string name85 = std::string(85 - 11, 'n');  // "/aaaa/bbbb/" is 11 characters
    const std::string three = "/aaaa/bbbb/" + name85;
    ASSERT_EQ(three.size(), 85u);
    const std::string longName(90, 'x');
    const std::string four = "/home/Pictures/2009/Summer/" + longName + ".png";
    const std::string fourShort = "/home/...../" + longName + ".png";
    const ShortenCase cases[] = {
        {"/home/Pictures/2009/Summer/beach.png", "/home/...../beach.png"},
        {"/a/b/c/d.png", "/a/...../d.png"},
        {"/a/b/c.png", "/a/b/c.png"},
        {"/photo.png", "/photo.png"},
        // Three slashes and 85 characters: the first 3, six full stops, the last 71.
        {three, three.substr(0, 3) + "......" + three.substr(85 - 71)},
        // Still too long after the folders went.
        {four, fourShort.substr(0, 3) + "......" + fourShort.substr(fourShort.size() - 71)},
        {"", ""},
    };
    for (const ShortenCase& c : cases) {
        std::string got = ShortenPath(c.path, 80);
        EXPECT_EQ(got, c.expected) << c.path;
        EXPECT_LE(got.size(), 80u);
    }
    EXPECT_EQ(ShortenPath(three, 80).size(), 80u);
}

TEST(ShortenPath, CutsCharactersNotBytes) {
    std::string path = "/a/b/";
    for (int i = 0; i < 90; ++i) path += "ü";
    std::string got = ShortenPath(path, 80);
    // 3 + 6 + 71 characters, each "ü" two bytes.
    EXPECT_EQ(got, "/a/......" + [] {
        std::string s;
        for (int i = 0; i < 71; ++i) s += "ü";
        return s;
    }());
}

class FileHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvik_paths_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = std::string(tmpl) + "/";
    }
    void TearDown() override {
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(dir_, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    std::string Make(const std::string& name, const std::string& content) {
        std::string p = dir_ + name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    static std::string Read(const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    static std::string Bytes(size_t n) {
        std::string s(n, '\0');
        for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
        return s;
    }
    std::string dir_;
};

TEST_F(FileHelpers, FileExists) {
    std::string f = Make("a.bmp", "x");
    std::string empty = Make("empty.bmp", "");
    EXPECT_TRUE(FileExists(f));
    EXPECT_TRUE(FileExists(empty));
    EXPECT_FALSE(FileExists(dir_));
    EXPECT_FALSE(FileExists(dir_ + "missing.bmp"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(f + "/"));
    ASSERT_EQ(mkfifo((dir_ + "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(FileExists(dir_ + "pipe"));  // and does not hang
}

TEST_F(FileHelpers, FileExistsNeedsReadAccess) {
    std::string readable = Make("open.bmp", "x");
    std::string locked = Make("locked.bmp", "x");
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(chmod(readable.c_str(), 0644), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    // Bit 0: the readable file is seen; bit 1: the locked one is.
    auto seen = [&] { return int(FileExists(readable)) | int(FileExists(locked)) << 1; };
    const int got = testutil::AsNobody(seen);  // as root, a child that has become nobody asks
    EXPECT_EQ(got, 1);
}

TEST_F(FileHelpers, DirExistsAndShortPath) {
    std::string f = Make("a.bmp", "x");
    EXPECT_TRUE(DirExists(dir_));
    EXPECT_TRUE(DirExists(dir_.substr(0, dir_.size() - 1)));
    EXPECT_TRUE(DirExists(f));  // a file counts too
    EXPECT_FALSE(DirExists(dir_ + "missing"));
    EXPECT_FALSE(DirExists(""));
    EXPECT_EQ(GetShortPath(f), f);
    EXPECT_EQ(GetShortPath(dir_ + "missing.mp3"), "");
}

TEST_F(FileHelpers, IsFileProtectedAndClearFileAttributes) {
    std::string plain = Make("plain.bmp", "x");
    std::string hidden = Make(".hidden.bmp", "x");
    std::string ro = Make("ro.bmp", "x");
    ASSERT_TRUE(win::SetReadOnly(ro, true));
    EXPECT_FALSE(IsFileProtected(plain));
    EXPECT_TRUE(IsFileProtected(hidden));
    EXPECT_TRUE(IsFileProtected(ro));
    EXPECT_TRUE(IsFileProtected(dir_));
    EXPECT_TRUE(IsFileProtected(dir_ + "missing.bmp"));
    EXPECT_TRUE(ClearFileAttributes(ro));
    EXPECT_FALSE(IsFileProtected(ro));
    EXPECT_FALSE(ClearFileAttributes(dir_ + "missing.bmp"));
}

TEST_F(FileHelpers, DeleteFileIfFree) {
    std::string plain = Make("plain.bmp", "x");
    std::string ro = Make("ro.bmp", "x");
    std::string hidden = Make(".tmp.bmp", "x");
    ASSERT_TRUE(win::SetReadOnly(ro, true));
    EXPECT_TRUE(DeleteFileIfFree(dir_ + "missing.bmp"));
    EXPECT_TRUE(DeleteFileIfFree(plain));
    EXPECT_FALSE(std::filesystem::exists(plain));
    EXPECT_FALSE(DeleteFileIfFree(ro));
    EXPECT_TRUE(std::filesystem::exists(ro));
    EXPECT_FALSE(DeleteFileIfFree(hidden));
    EXPECT_TRUE(std::filesystem::exists(hidden));
    // A folder is not a file: nothing to delete.
    EXPECT_TRUE(DeleteFileIfFree(dir_));
    EXPECT_TRUE(std::filesystem::exists(dir_));
}

TEST_F(FileHelpers, CopyFileBinaryCopiesEveryByte) {
    // Around the chunk size: empty, one byte, a chunk, a chunk and one, several chunks.
    for (size_t n : {size_t(0), size_t(1), size_t(4047), size_t(4048), size_t(4049), size_t(8096), size_t(100000)}) {
        std::string data = Bytes(n);
        std::string src = Make("src.jpg", data);
        std::string dst = dir_ + "dst.jpg";
        std::filesystem::remove(dst);
        EXPECT_TRUE(CopyFileBinary(src, dst)) << n;
        EXPECT_EQ(Read(dst), data) << n;
    }
}

TEST_F(FileHelpers, CopyFileBinaryLeavesNoOldTail) {
    std::string src = Make("src.jpg", "short");
    std::string dst = Make("dst.jpg", Bytes(10000));
    EXPECT_TRUE(CopyFileBinary(src, dst));
    EXPECT_EQ(Read(dst), "short");
}

TEST_F(FileHelpers, CopyFileBinaryRefusals) {
    std::string src = Make("src.jpg", "content");
    // Onto itself, also by another spelling of the path.
    EXPECT_FALSE(CopyFileBinary(src, src));
    EXPECT_FALSE(CopyFileBinary(src, dir_ + "./src.jpg"));
    EXPECT_EQ(Read(src), "content");
    std::string ro = Make("ro.jpg", "old");
    ASSERT_TRUE(win::SetReadOnly(ro, true));
    EXPECT_FALSE(CopyFileBinary(src, ro));
    EXPECT_EQ(Read(ro), "old");
    EXPECT_FALSE(CopyFileBinary(dir_ + "missing.jpg", dir_ + "out.jpg"));
    EXPECT_FALSE(std::filesystem::exists(dir_ + "out.jpg"));
    EXPECT_FALSE(CopyFileBinary(src, dir_ + "nofolder/out.jpg"));
    std::filesystem::create_directory(dir_ + "sub");
    EXPECT_FALSE(CopyFileBinary(src, dir_ + "sub"));
    EXPECT_TRUE(std::filesystem::is_directory(dir_ + "sub"));
    EXPECT_FALSE(CopyFileBinary(dir_, dir_ + "out.jpg"));
    EXPECT_FALSE(CopyFileBinary("", dir_ + "out.jpg"));
    EXPECT_FALSE(CopyFileBinary(src, ""));
    // No work file is left behind by the refusals.
    int count = 0;
    for (auto& e : std::filesystem::directory_iterator(dir_)) {
        (void)e;
        ++count;
    }
    EXPECT_EQ(count, 3);  // src.jpg, ro.jpg and sub
}

}  // namespace

}  // namespace test_paths

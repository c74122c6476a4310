// The session's private work folder and the regular-file reads.
#include "platform/basic/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <vector>

namespace test_files {

TEST(SessionTempFolder, PrivateAndStable) {
    const std::string& f = basic::SessionTempFolder();
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f.back(), '/');
    struct stat st {};
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(&basic::SessionTempFolder(), &f);
}

// Both readers take regular files only; a pipe is refused at once (no writer ever comes).
TEST(RegularFiles, ReadAndOpenRefuseWhatIsNoFile) {
    const std::string dir = basic::SessionTempFolder();
    const std::string file = dir + "plain.bin", pipe = dir + "pipe.bin", missing = dir + "missing.bin";
    {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("abc", f);
        std::fclose(f);
    }
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    std::vector<uint8_t> bytes;
    EXPECT_TRUE(basic::ReadRegularFile(file, bytes, 3));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_FALSE(basic::ReadRegularFile(file, bytes, 2));  // larger than allowed
    EXPECT_TRUE(bytes.empty());

    std::FILE* f = basic::OpenRegularFile(file);
    ASSERT_NE(f, nullptr);
    char buf[4] = {};
    EXPECT_EQ(std::fread(buf, 1, 4, f), 3u);  // reads block normally again
    EXPECT_STREQ(buf, "abc");
    std::fclose(f);

    for (const std::string& p : {pipe, missing, dir, std::string()}) {
        EXPECT_FALSE(basic::ReadRegularFile(p, bytes, 100)) << p;
        EXPECT_EQ(basic::OpenRegularFile(p), nullptr) << p;
    }
    std::remove(pipe.c_str());
    std::remove(file.c_str());
}

}  // namespace test_files

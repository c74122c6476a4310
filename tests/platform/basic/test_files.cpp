#include "platform/basic/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

// The compiled-in resources: every file unchanged, no other name found.
#include "platform/basic/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "tests/test_util/files.h"

namespace test_resources {

namespace {

std::set<std::string> FilesOnDisk() {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(ORVIK_RESOURCE_DIR))
        if (e.path().extension() == ".png") names.insert(e.path().filename().string());
    return names;
}

}  // namespace

// Every picture of the folder is compiled in byte for byte, under its file name, and nothing else.
TEST(Resources, EveryFileCompiledInUnchanged) {
    const std::set<std::string> disk = FilesOnDisk();
    ASSERT_FALSE(disk.empty());
    const std::vector<std::string_view> names = basic::ResourceNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), disk);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    for (const std::string& name : disk) {
        const testutil::Bytes file = testutil::ReadFile(std::string(ORVIK_RESOURCE_DIR) + "/" + name);
        const std::span<const uint8_t> got = basic::ResourceBytes(name);
        ASSERT_EQ(got.size(), file.size()) << name;
        EXPECT_TRUE(std::equal(got.begin(), got.end(), file.begin())) << name;
    }
}

// Only the exact file name finds a picture: no case folding, no prefixes, no missing extension.
TEST(Resources, OtherNamesFindNothing) {
    ASSERT_FALSE(basic::ResourceBytes("tool_paint.png").empty());
    for (const char* name : {"", "tool_paint", "TOOL_PAINT.png", "tool_paint.pn", "tool_paint.png ", "tool_",
                             "resources/tool_paint.png", "zzz.png"})
        EXPECT_TRUE(basic::ResourceBytes(name).empty()) << '"' << name << '"';
    EXPECT_TRUE(basic::ResourceBytes(std::string_view("tool_paint.png\0", 15)).empty());
}

}  // namespace test_resources

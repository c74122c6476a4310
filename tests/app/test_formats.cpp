// The supported patterns, the Open dialog's filter and the extension test.
#include <gtest/gtest.h>

#include <string>

#include "app/basOrvikMain_formats.h"
#include "app/basOrvikMain.h"
#include "platform/basic/text.h"

namespace test_formats {

using namespace basOrvikMain;

namespace {

// The pattern lists and the filter are global strings filled by BuildFileFilters, so they are
// built before each test and none depends on what another left behind.
class Formats : public ::testing::Test {
protected:
    void SetUp() override { BuildFileFilters(0); }
};

// All three lists keep the same order. The full one has 16 patterns, the second leaves out the two
// TIFF ones for 14, and the basic one also leaves out png and apng for 12.
TEST_F(Formats, PatternLists) {
    EXPECT_EQ(basOrvikMDIPublic::SupportedPatterns,
              "*.bmp;*.gif;*.jpg;*.jpeg;*.jpe;*.wmf;*.emf;*.png;*.apng;*.tif;*.tiff;*.tga;*.pcx;*.ico;*.cur;*.ani");
    EXPECT_EQ(basOrvikMDIPublic::SupportedPatternsNoTIFF,
              "*.bmp;*.gif;*.jpg;*.jpeg;*.jpe;*.wmf;*.emf;*.png;*.apng;*.tga;*.pcx;*.ico;*.cur;*.ani");
    EXPECT_EQ(basOrvikMDIPublic::SupportedPatternsBasic,
              "*.bmp;*.gif;*.jpg;*.jpeg;*.jpe;*.wmf;*.emf;*.tga;*.pcx;*.ico;*.cur;*.ani");
}

TEST_F(Formats, OpenDialogFilter) {
    EXPECT_EQ(basOrvikMDIPublic::OpenDialogFilter,
              "(All supported formats)|*.bmp;*.gif;*.jpg;*.jpeg;*.jpe;*.wmf;*.emf;*.png;*.apng;*.tif;*.tiff;*.tga;"
              "*.pcx;*.ico;*.cur;*.ani|"
              "(bmp/gif/jpg/jpeg/jpe)|*.bmp;*.gif;*.jpg;*.jpeg;*.jpe|(bmp)|*.bmp|(gif)|*.gif|"
              "(jpg/jpeg/jpe)|*.jpg;*.jpeg;*.jpe|(wmf/emf)|*.wmf;*.emf|(png/apng)|*.png;*.apng|"
              "(tif/tiff)|*.tif;*.tiff|(tga)|*.tga|(pcx)|*.pcx|(ico/cur)|*.ico;*.cur|(ani)|*.ani|");
    // Twelve labels, each with its patterns.
    auto parts = basic::Split(basOrvikMDIPublic::OpenDialogFilter, "|");
    // Twelve labels and twelve pattern groups make 24 parts. The bar at the end adds an empty one,
    // the 25th.
    ASSERT_EQ(parts.size(), 25u);
    EXPECT_EQ(parts.back(), "");
}

TEST_F(Formats, TheFlagChangesNothing) {
    // Copies, because the next build writes to the same global strings.
    const std::string filter = basOrvikMDIPublic::OpenDialogFilter, all = basOrvikMDIPublic::SupportedPatterns;
    BuildFileFilters(-1);
    EXPECT_EQ(basOrvikMDIPublic::OpenDialogFilter, filter);
    EXPECT_EQ(basOrvikMDIPublic::SupportedPatterns, all);
    // Built twice: the same texts, nothing appended.
    BuildFileFilters(0);
    EXPECT_EQ(basOrvikMDIPublic::OpenDialogFilter, filter);
}

TEST_F(Formats, SubstringSearchFindsFirstMiddleAndLastPatterns) {
    // The search texts are in upper case, so the list is too. The semicolon keeps "*.TIF;" from
    // matching inside "*.TIFF;", and "*.ANI" goes without one as the last entry. InStr counts from
    // 1, so the first pattern also gives more than 0.
    const std::string all = basic::UCase(basOrvikMDIPublic::SupportedPatterns);
    for (const char* p : {"*.BMP;", "*.TIF;", "*.TIFF;", "*.ANI"}) EXPECT_GT(basic::InStr(all, p), 0) << p;
}

// One extension with the expected answer for each of the three lists.
struct ExtCase {
    const char* ext;
    bool all, noTiff, basic;
};

// Case is ignored, but the whole extension has to match, with its dot. ".ti" and ".pn" are only
// the beginnings of patterns, ".tiffx" is longer than one, and "bmp" lacks the dot, so all are
// refused, as are "." and the empty text.
TEST_F(Formats, ExtensionInPatternsByList) {
    const ExtCase cases[] = {
        {".bmp", true, true, true},    {".BMP", true, true, true},    {".Jpeg", true, true, true},
        {".png", true, true, false},   {".apng", true, true, false},  {".tif", true, false, false},
        {".tiff", true, false, false}, {".TIF", true, false, false},  {".ani", true, true, true},
        {".cur", true, true, true},    {".ti", false, false, false},  {".tiffx", false, false, false},
        {".pn", false, false, false},  {".xyz", false, false, false}, {"", false, false, false},
        {".", false, false, false},    {"bmp", false, false, false},  {".mp", false, false, false},
    };
    for (const ExtCase& c : cases) {
        EXPECT_EQ(ExtensionInPatterns(c.ext, basOrvikMDIPublic::SupportedPatterns), c.all) << c.ext;
        EXPECT_EQ(ExtensionInPatterns(c.ext, basOrvikMDIPublic::SupportedPatternsNoTIFF), c.noTiff) << c.ext;
        EXPECT_EQ(ExtensionInPatterns(c.ext, basOrvikMDIPublic::SupportedPatternsBasic), c.basic) << c.ext;
    }
}

TEST_F(Formats, OpenFilterAlwaysOffersPngAndTiff) {
    // Even where a canvas refuses them (no imaging library, no zlib), the dialog lists them.
    EXPECT_FALSE(ExtensionInPatterns(".png", basOrvikMDIPublic::SupportedPatternsBasic));
    EXPECT_GT(basic::InStr(basOrvikMDIPublic::OpenDialogFilter, "(png/apng)|*.png;*.apng|"), 0);
    EXPECT_GT(basic::InStr(basOrvikMDIPublic::OpenDialogFilter, "(tif/tiff)|*.tif;*.tiff|"), 0);
}

}  // namespace

}  // namespace test_formats

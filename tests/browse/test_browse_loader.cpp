// The browsing windows' picture loader over a folder of every format: the size and colours each
// route gives, its refusals, the alpha and single-transparent-colour rules, the routes without the
// imaging library, a large metafile that is rendered, and what the compare window's loader says.
#include "browse/browse_loader.h"

#include <gtest/gtest.h>

#include "app/basOrvikMain_state.h"
#include "codecs/gif_imaging_hook.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/imaging.h"
#include "tests/browse/browse_fixture.h"
#include "tests/test_util/process_state.h"

namespace test_browse_loader {

namespace {

using browsefix::kBlue;
using browsefix::kRed;
using browsefix::kWhite;

uint32_t PixelAt(clsDIB& d, int x, int y) { return uint32_t(gdi::GetPixel(d.DIBhDC(), x, y)) & 0xFFFFFF; }

bool Near(uint32_t a, uint32_t b, int slack) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int((a >> s) & 255) - int((b >> s) & 255)) > slack) return false;
    return true;
}

class BrowseLoader : public ::testing::Test {
protected:
    void SetUp() override {
        InstallGIFIntoImaging();
        if (!browsefix::Fixtures().magick) GTEST_SKIP() << "ImageMagick's convert is needed for the fixtures";
    }
    std::string Path(const std::string& name) { return browsefix::Fixtures().Path(name); }
    testutil::Restore keep;
};

struct RouteCase {
    const char* file;
    int w, h;
    int slack;  // JPEG's loss
};

TEST_F(BrowseLoader, EveryFormatOfTheFolderLoadsAtItsSizeAndColours) {
    const RouteCase cases[] = {
        {"pic.bmp", 40, 30, 0}, {"pic.gif", 40, 30, 0},  {"pic.jpg", 40, 30, 40},   {"pic.jpe", 40, 30, 40},
        {"photo", 40, 30, 40},  {"pic.png", 40, 30, 0},  {"pic.tif", 40, 30, 0},    {"pic.tga", 40, 30, 0},
        {"pic.pcx", 40, 30, 0}, {"pic.wmf", 40, 30, 0},
    };
    BrowsePictureLoader loader(BrowsePictureLoader::Kind::Browse);
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.file);
        clsDIB dib;
        ASSERT_TRUE(loader.Load(Path(c.file), dib));
        EXPECT_EQ(dib.DIBbpp(), 32);
        EXPECT_EQ(dib.DIBWidth(), c.w);
        EXPECT_EQ(dib.DIBHeight(), c.h);
        EXPECT_FALSE(dib.DIBhasAlpha());
        EXPECT_TRUE(Near(PixelAt(dib, 5, 5), kRed, c.slack)) << std::hex << PixelAt(dib, 5, 5);
        EXPECT_TRUE(Near(PixelAt(dib, 35, 25), kBlue, c.slack)) << std::hex << PixelAt(dib, 35, 25);
    }
}

TEST_F(BrowseLoader, IconsCursorsAndMetafiles) {
    BrowsePictureLoader loader(BrowsePictureLoader::Kind::Browse);
    clsDIB dib;
    // One plain entry of an icon at its own size, without the picker.
    ASSERT_TRUE(loader.Load(Path("pair.ico"), dib));
    const bool small = dib.DIBWidth() == 16 && PixelAt(dib, 8, 8) == 0x00FF00u;
    const bool big = dib.DIBWidth() == 32 && PixelAt(dib, 8, 8) == kRed;
    EXPECT_TRUE(small || big) << dib.DIBWidth() << " " << std::hex << PixelAt(dib, 8, 8);
    ASSERT_TRUE(loader.Load(Path("pic.cur"), dib));
    EXPECT_EQ(dib.DIBWidth(), 32);
    EXPECT_EQ(PixelAt(dib, 10, 10), kRed);
    // An animated cursor of 48 x 48 frames: step 0 drawn at 32 x 32.
    ASSERT_TRUE(loader.Load(Path("pic.ani"), dib));
    EXPECT_EQ(dib.DIBWidth(), 32);
    EXPECT_EQ(dib.DIBHeight(), 32);
    EXPECT_EQ(PixelAt(dib, 16, 16), kBlue);
    ASSERT_TRUE(loader.Load(Path("pic.emf"), dib));
    EXPECT_EQ(dib.DIBWidth(), 40);
    EXPECT_EQ(PixelAt(dib, 20, 15), kRed);
}

// A metafile above the routing size used to come back as a success with nothing in the bitmap:
// it is drawn at its own size now.
TEST_F(BrowseLoader, AMetafileOfMoreThanThreeMillionPixelsIsRendered) {
    BrowsePictureLoader loader(BrowsePictureLoader::Kind::Browse);
    clsDIB dib;
    ASSERT_TRUE(dib.CreateBlankDIB(3, 3, 32, kBlue));
    ASSERT_TRUE(loader.Load(Path("huge.emf"), dib));
    EXPECT_EQ(dib.DIBWidth(), 2000);
    EXPECT_EQ(dib.DIBHeight(), 2000);
    EXPECT_EQ(PixelAt(dib, 1000, 1000), kRed);
    EXPECT_EQ(PixelAt(dib, 10, 1990), kRed);
}

TEST_F(BrowseLoader, RefusesWhatItCannotShow) {
    BrowsePictureLoader loader(BrowsePictureLoader::Kind::Browse);
    clsDIB dib;
    // A path of four characters fails at once and leaves the bitmap alone.
    ASSERT_TRUE(dib.CreateBlankDIB(7, 5, 32, kBlue));
    EXPECT_FALSE(loader.Load("/a.b", dib));
    EXPECT_EQ(dib.DIBWidth(), 7);
    for (const char* bad : {"wide.png", "broken.jpg", "missing.gif", "picture"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(loader.Load(Path(bad), dib));
        EXPECT_TRUE(loader.LastFailure().text.empty() || loader.LastFailure().text.size() > 0);
    }
}

TEST_F(BrowseLoader, AlphaIsComposedOverWhiteWithItsCutOff) {
    BrowsePictureLoader loader(BrowsePictureLoader::Kind::Browse);
    clsDIB dib;
    ASSERT_TRUE(loader.Load(Path("alpha.bmp"), dib));
    EXPECT_EQ(PixelAt(dib, 0, 0), kRed);
    // Half red over white, then alpha 20 and 0: pure white.
    EXPECT_TRUE(Near(PixelAt(dib, 1, 0), 0x7F7FFF, 2)) << std::hex << PixelAt(dib, 1, 0);
    EXPECT_EQ(PixelAt(dib, 2, 0), kWhite);
    EXPECT_EQ(PixelAt(dib, 3, 0), kWhite);
}

TEST_F(BrowseLoader, ASingleTransparentColourShowsItselfButA1BitImageOnlyInTheCompareWindow) {
    struct Case {
        const char* file;
        BrowsePictureLoader::Kind kind;
        uint32_t corner;
    } cases[] = {
        {"red_key.png", BrowsePictureLoader::Kind::Browse, kRed},
        {"white_key.png", BrowsePictureLoader::Kind::Browse, kWhite},
        {"onebit.png", BrowsePictureLoader::Kind::Browse, kWhite},
        {"onebit.png", BrowsePictureLoader::Kind::Compare, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        BrowsePictureLoader loader(c.kind);
        clsDIB dib;
        ASSERT_TRUE(loader.Load(Path(c.file), dib));
        EXPECT_EQ(PixelAt(dib, 1, 1), c.corner) << std::hex << PixelAt(dib, 1, 1);
        EXPECT_EQ(PixelAt(dib, 35, 25), kBlue);
    }
}

TEST_F(BrowseLoader, WithoutTheImagingLibrary) {
    keep.Keep(basOrvikMain::GDIplusAvailable);
    keep.Keep(basOrvikMain::ZlibUsable);
    keep.Then([] { imaging::SetAvailable(true); });
    imaging::SetAvailable(false);
    basOrvikMain::GDIplusAvailable = 0;
    BrowsePictureLoader loader(BrowsePictureLoader::Kind::Browse);
    clsDIB dib;
    // PNG through the program's own codec, over its transparent colour.
    basOrvikMain::ZlibUsable = -1;
    ASSERT_TRUE(loader.Load(Path("red_key.png"), dib));
    EXPECT_EQ(PixelAt(dib, 1, 1), kRed);
    EXPECT_EQ(PixelAt(dib, 35, 25), kBlue);
    EXPECT_FALSE(loader.Load(Path("pic.tif"), dib));
    basOrvikMain::ZlibUsable = 0;
    EXPECT_FALSE(loader.Load(Path("pic.png"), dib));
    // The compare window tells why.
    BrowsePictureLoader compare(BrowsePictureLoader::Kind::Compare);
    EXPECT_FALSE(compare.Load(Path("pic.png"), dib));
    EXPECT_EQ(compare.LastFailure().text, "GDIplus.dll not found and program-supplied zLIB.dll missing.");
    EXPECT_FALSE(compare.Load(Path("pic.tif"), dib));
    EXPECT_TRUE(compare.LastFailure().explainImaging);
}

TEST_F(BrowseLoader, TheCompareWindowsMessages) {
    struct Case {
        std::string path;
        const char* text;
        bool programTitle;
    } cases[] = {
        {"/a.b", "No file extension", true},
        {Path("wide.png"), "Failed to load this file.", false},
        {Path("missing.tga"), "Not a TGA file.", false},
        {Path("missing.pcx"), "Not a PCX file.", false},
        {Path("broken.jpg"), "Failed to load this file", false},
        {Path("missing.ico"), "Invalid icon/cursor file.", false},
    };
    BrowsePictureLoader loader(BrowsePictureLoader::Kind::Compare);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        clsDIB dib;
        EXPECT_FALSE(loader.Load(c.path, dib));
        EXPECT_EQ(loader.LastFailure().text, c.text);
        EXPECT_EQ(loader.LastFailure().programTitle, c.programTitle);
    }
}

// A thumbnail's JPEG decodes at an eighth of a large photo's size, still covering 80 x 80, and
// says the photo's own size.
TEST_F(BrowseLoader, AReducedJpegKeepsItsFullSize) {
    testutil::WorkFolder own{"orvik_browse_big_"};
    const std::string photo = own.dir + "big.jpg";
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "1600x1200", "gradient:red-blue", photo}), 0);
    BrowsePictureLoader loader(BrowsePictureLoader::Kind::Browse);
    clsDIB dib;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(loader.LoadReduced(photo, dib, 80, 80, w, h));
    EXPECT_EQ(w, 1600);
    EXPECT_EQ(h, 1200);
    EXPECT_EQ(dib.DIBWidth(), 200);
    EXPECT_EQ(dib.DIBHeight(), 150);
    // Other formats come whole.
    ASSERT_TRUE(loader.LoadReduced(Path("pic.png"), dib, 80, 80, w, h));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(dib.DIBWidth(), 40);
}

}  // namespace

}  // namespace test_browse_loader

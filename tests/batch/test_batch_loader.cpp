// The batch tools' loader on files made by ImageMagick (and icons built byte by byte): the alpha
// plane of every reader with its own row order arrives top row first in basICOaaa::AlphaValues with
// the uncomposited colours in the raw image; the PNG transparency facts; the depths; the refusals.
#include <gtest/gtest.h>

#include "batch/batch_loader.h"
#include "codecs/clsPNG.h"
#include "tests/batch/batch_fixture.h"
#include "tests/test_util/icon_files.h"

namespace test_batch_loader {

namespace {

using namespace batch_test;

struct Loaded {
    clsDIB disp, raw, work;
    BatchImageLoader loader;
    explicit Loaded(BatchLoaderKind kind = BatchLoaderKind::BatchConvert) : loader(kind, disp, raw, work) {}
};

// The shown image's pixel as 0x00RRGGBB at (x, y) from the top.
uint32_t Shown(clsDIB& d, int x, int y) {
    const uint32_t v = uint32_t(gdi::GetPixel(d.DIBhDC(), x, y));
    return (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
}

struct LoaderTest : BatchTest {};

// One picture with an alpha that differs in every row, through each reader that takes a plane.
TEST_F(LoaderTest, EveryReaderGivesThePlaneTopRowFirstWithTheRawColours) {
    const Pixels px = AsymPixels();
    const struct {
        const char* name;
        std::vector<std::string> magick;
        bool imaging;
    } cases[] = {
        {"a.png", {"-define", "png:color-type=6"}, true},
        {"b.png", {"-define", "png:color-type=6"}, false},  // the PNG codec of zlib
        {"c.tif", {}, true},
        {"d.tga", {"-orient", "TopLeft"}, true},  // a file that says where its top is
        {"e.bmp", {"-define", "bmp:format=bmp4"}, true},
    };
    for (const auto& c : cases) {
        const std::string path = Path(c.name);
        ASSERT_TRUE(WriteWithMagick(path, kAsymW, kAsymH, px, c.magick)) << c.name;
        basOrvikMain::GDIplusAvailable = c.imaging ? -1 : 0;
        Loaded l;
        ASSERT_TRUE(l.loader.Load(path, true)) << c.name << " refused: " << int(l.loader.Refusal);
        EXPECT_EQ(l.loader.SourceBPP, 32) << c.name;
        const ByteArray2D& plane = basICOaaa::AlphaValues;
        ASSERT_EQ(plane.width, kAsymW) << c.name;
        ASSERT_EQ(plane.height, kAsymH) << c.name;
        for (int y = 0; y < kAsymH; ++y)
            for (int x = 0; x < kAsymW; ++x) {
                EXPECT_EQ(plane(x, y), AsymAlpha(x, y)) << c.name << " at " << x << "," << y;
                if (AsymAlpha(x, y) > 0) {
                    EXPECT_EQ(Shown(l.raw, x, y), px[size_t(y * kAsymW + x)] & 0xFFFFFF) << c.name << " raw " << x << "," << y;
                }
            }
        // Shown on white: a transparent pixel is white, an opaque one its own colour.
        EXPECT_EQ(Shown(l.disp, 5, 3), 0xFFFFFFu) << c.name;
        EXPECT_EQ(Shown(l.disp, 0, 0), 0xFF0000u) << c.name;
    }
}

// Without the plane asked for, a PNG with alpha still counts 32 bits, its raw image the shown one.
TEST_F(LoaderTest, APlaneNotAskedForIsNotDecoded) {
    const std::string path = Path("a.png");
    ASSERT_TRUE(WriteWithMagick(path, kAsymW, kAsymH, AsymPixels(), {"-define", "png:color-type=6"}));
    Loaded l;
    ASSERT_TRUE(l.loader.Load(path, false));
    EXPECT_EQ(l.loader.SourceBPP, 32);
    EXPECT_EQ(basICOaaa::AlphaValues.width, 1);
    EXPECT_EQ(Shown(l.raw, 5, 3), Shown(l.disp, 5, 3));
}

// A 32-bit icon: its alpha bytes from the top, a pixel its AND mask marks transparent at 0.
TEST_F(LoaderTest, AnIconsPlaneHonoursItsMask) {
    testutil::BitmapSpec s;
    s.w = 16, s.h = 8, s.bpp = 32;
    s.value = [](int x, int y) { return uint32_t(y * 30 + x) << 24 | 0x0000FF; };
    s.mask = [](int x, int y) { return x == 15 && y == 7; };
    const std::string path = Path("i.ico");
    testutil::WriteFile(path, testutil::IconFile({testutil::BitmapEntry(s)}));
    Loaded l;
    ASSERT_TRUE(l.loader.Load(path, true)) << int(l.loader.Refusal);
    EXPECT_EQ(l.loader.SourceBPP, 32);
    const ByteArray2D& plane = basICOaaa::AlphaValues;
    ASSERT_EQ(plane.width, 16);
    ASSERT_EQ(plane.height, 8);
    EXPECT_EQ(plane(3, 0), 3);
    EXPECT_EQ(plane(3, 6), 183);
    EXPECT_EQ(plane(14, 7), 224);
    EXPECT_EQ(plane(15, 7), 0);  // alpha 225, but the mask says transparent
    // The batch resizer reads no icons; they go to the picture loader there.
    Loaded r(BatchLoaderKind::BatchResize);
    EXPECT_FALSE(r.loader.Load(path, true));
}

// A PNG without an alpha channel naming one transparent colour: the flags, and the colour the
// shown image was decoded on, for truecolour (red, and black) and for a palette entry.
TEST_F(LoaderTest, APNGsTransparentColourIsRecorded) {
    const struct {
        const char* name;
        bool paletted;
        uint32_t key;  // 0x00BBGGRR
    } cases[] = {{"red.png", false, 0x0000FF}, {"black.png", false, 0x000000}, {"pal.png", true, 0x00FF00}};
    for (const auto& c : cases) {
        clsDIB src;
        ASSERT_TRUE(src.CreateBlankDIB(4, 4, 32, 0xFFFFFF));
        gdi::SetPixel(src.DIBhDC(), 1, 1, c.key);
        gdi::SetPixel(src.DIBhDC(), 2, 2, 0x800000);
        clsPNG png;
        png.HasTranspColor(true);
        png.TranspColor(c.key);
        const std::string path = Path(c.name);
        const int32_t r = c.paletted ? png.SavePNG_Paletted(path, src, 4, 4, 8) : png.SavePNG(path, src.DIBhDC(), 4, 4, 24);
        ASSERT_EQ(r, 0) << c.name;
        for (BatchLoaderKind kind : {BatchLoaderKind::BatchConvert, BatchLoaderKind::BatchResize}) {
            Loaded l(kind);
            ASSERT_TRUE(l.loader.Load(path, true)) << c.name;
            EXPECT_EQ(l.loader.PNGWithoutAlphaChannel, -1) << c.name;
            EXPECT_EQ(l.loader.PNGHasTranspColor, -1) << c.name;
            const uint32_t rgb = (c.key & 0xFF) << 16 | (c.key & 0xFF00) | (c.key >> 16);
            EXPECT_EQ(uint32_t(l.loader.PNGTranspColor), c.key) << c.name;
            EXPECT_EQ(Shown(l.disp, 1, 1), rgb) << c.name << ": the transparent pixel keeps its colour";
            EXPECT_EQ(Shown(l.disp, 0, 0), 0xFFFFFFu) << c.name;
        }
    }
}

TEST_F(LoaderTest, DepthsOfThePictureLoaderAndTheColourCount) {
    const std::string gif = Path("anim.gif"), jpg = Path("p.jpg"), bw = Path("bw.bmp"), pal = Path("s.bmp");
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "8x6", "xc:#00FF00", "xc:#0000FF", "-loop", "0", gif}), 0);
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "8x6", "gradient:red-blue", jpg}), 0);
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "8x6", "pattern:checkerboard", "-type", "bilevel", "BMP3:" + bw}), 0);
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "8x6", "xc:#FF0000", "-fill", "#0000FF", "-draw", "point 1,1",
                                 "-type", "truecolor", "BMP3:" + pal}),
              0);
    const struct {
        std::string path;
        int depth;
        uint32_t first;
    } cases[] = {{gif, 8, 0x00FF00}, {jpg, 24, 0}, {bw, 1, 0}, {pal, 4, 0xFF0000}};
    for (const auto& c : cases) {
        Loaded l;
        ASSERT_TRUE(l.loader.Load(c.path, true)) << c.path;
        EXPECT_EQ(l.loader.SourceBPP, c.depth) << c.path;
        if (c.first) {
            EXPECT_EQ(Shown(l.disp, 0, 0), c.first) << c.path;
        }
        EXPECT_EQ(basICOaaa::AlphaValues.width, 1) << c.path;
    }
}

TEST_F(LoaderTest, RefusalsOfTheNameTheFormatAndTheSize) {
    // A 24-bit bitmap one pixel wider than the program's limit (too wide for ImageMagick's policy).
    const std::string big = Path("wide.bmp");
    {
        const int w = 32761, row = (w * 3 + 3) / 4 * 4;
        testutil::Bytes b = {'B', 'M'};
        testutil::Put32(b, uint32_t(54 + row));
        testutil::Put32(b, 0);
        testutil::Put32(b, 54);
        testutil::Put32(b, 40);
        testutil::Put32(b, uint32_t(w));
        testutil::Put32(b, 1);
        testutil::Put16(b, 1);
        testutil::Put16(b, 24);
        for (int i = 0; i < 6; ++i) testutil::Put32(b, 0);
        b.resize(b.size() + size_t(row), 0xFF);
        testutil::WriteFile(big, b);
    }
    const std::string apng = Path("a.apng");
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "4x4", "xc:red", "png:" + apng}), 0);
    const struct {
        std::string path;
        BatchLoaderKind kind;
        bool loads;
        BatchLoadRefusal why;
    } cases[] = {
        {Path("x.pn"), BatchLoaderKind::BatchConvert, false, BatchLoadRefusal::NoExtension},
        {Path("noext"), BatchLoaderKind::FileConvert, false, BatchLoadRefusal::NoExtension},
        {Path("x.iff"), BatchLoaderKind::FileConvert, false, BatchLoadRefusal::FormatNotAllowed},
        {apng, BatchLoaderKind::FileConvert, false, BatchLoadRefusal::FormatNotAllowed},
        {apng, BatchLoaderKind::BatchConvert, true, BatchLoadRefusal::None},
        {big, BatchLoaderKind::BatchResize, false, BatchLoadRefusal::TooLarge},
        {Path("missing.png"), BatchLoaderKind::BatchConvert, false, BatchLoadRefusal::FailedToLoad},
    };
    for (const auto& c : cases) {
        Loaded l(c.kind);
        EXPECT_EQ(l.loader.Load(c.path, true), c.loads) << c.path;
        EXPECT_EQ(l.loader.Refusal, c.why) << c.path;
    }
}

}  // namespace

}  // namespace test_batch_loader

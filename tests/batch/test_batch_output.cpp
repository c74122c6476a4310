// The batch tools' headless rules: the numbered and suffixed output names, the fitted size and
// place of a resized image, the placement with alpha and its cut-off, and the two row orders of
// alpha planes (the shared plane from the top, the readers' and the TGA writer's from the bottom),
// and the 8-bit hand-over through a work file that does not stay.
#include <gtest/gtest.h>

#include <filesystem>

#include "batch/batch_output.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "batch/batch_resize.h"
#include "platform/win/files.h"
#include "tests/batch/batch_fixture.h"

namespace test_batch_output {

namespace {

TEST(BatchNames, TheConvertersCounterAndNames) {
    const struct {
        int position;
        const char* counter;
    } counters[] = {{0, "000"}, {9, "009"}, {10, "010"}, {99, "099"}, {100, "100"}, {123, "123"}};
    for (const auto& c : counters) EXPECT_EQ(batch_output::Counter(c.position), c.counter) << c.position;
    // The extension keeps its letters as written; the target's is the converter's own.
    EXPECT_EQ(batch_output::ConvertedName("/out/", "/photos/Beach.JPG", 5, ".png"), "/out/Beach_JPG_005.png");
    EXPECT_EQ(batch_output::ConvertedName("/out/", "/p/a.b.tiff", 100, ".gif"), "/out/a.b_tiff_100.gif");
    EXPECT_EQ(batch_output::ResizedName("/out/", "/p/photo.JPG", "_0640x480"), "/out/photo_0640x480.JPG");
    // A path that gives no name writes nothing.
    EXPECT_EQ(batch_output::ConvertedName("/out/", "relative.png", 0, ".bmp"), "");
}

TEST(BatchResizeGeometry, FitsTheSourceIntoTheBox) {
    const struct {
        int sw, sh, W, H;
        batch_resize::Fit fit;
    } cases[] = {
        {300, 200, 640, 480, {640, 427, 0, 26}},   // enlarged; (480 - 427) / 2 = 26.5 goes to 26
        {1000, 500, 640, 480, {640, 320, 0, 80}},
        {800, 600, 640, 480, {640, 480, 0, 0}},
        {200, 400, 640, 480, {240, 480, 200, 0}},
        {645, 480, 640, 480, {640, 476, 0, 2}},
        {10000, 10, 16, 16, {16, 0, 0, 8}},        // too thin to show: a blank canvas
    };
    for (const auto& c : cases) {
        const batch_resize::Fit f = batch_resize::FitIntoBox(c.sw, c.sh, c.W, c.H);
        EXPECT_EQ(f.w, c.fit.w) << c.sw << "x" << c.sh;
        EXPECT_EQ(f.h, c.fit.h) << c.sw << "x" << c.sh;
        EXPECT_EQ(f.left, c.fit.left) << c.sw << "x" << c.sh;
        EXPECT_EQ(f.top, c.fit.top) << c.sw << "x" << c.sh;
    }
}

// A fitted 32-bit image goes to the canvas by storage rows, which run from the bottom: the margin
// of `top` rows lies below it, one row more above it when the difference is odd. The cut-off keeps
// alpha above it only; the plane reads from the top.
TEST(BatchResizeGeometry, PlacesWithAlphaByStorageRowsAndCutsOff) {
    clsDIB fitted, canvas;
    ASSERT_TRUE(fitted.CreateBlankDIB(2, 3, 32, 0x000000));
    PixelView v;
    MapDIBPixels(v, fitted);
    const uint8_t alpha[3] = {24, 25, 255};  // storage rows 0 (the bottom), 1, 2
    for (int r = 0; r < 3; ++r)
        for (int x = 0; x < 2; ++x) v(x, r) = uint32_t(alpha[r]) << 24 | 0x112233;
    v.Detach();
    ASSERT_TRUE(canvas.CreateBlankDIB(4, 6, 32, 0xFFFFFF));
    ByteArray2D plane;
    batch_resize::PlaceWithAlpha(fitted, canvas, 1, 1, 24, plane);
    ASSERT_EQ(plane.width, 4);
    ASSERT_EQ(plane.height, 6);
    // Canvas rows from the top: 0 and 1 the margin above, 2..4 the image (top row alpha 255), 5 below.
    const uint8_t expected[6] = {0, 0, 255, 25, 0, 0};
    for (int y = 0; y < 6; ++y) {
        EXPECT_EQ(plane(1, y), expected[y]) << "row " << y;
        EXPECT_EQ(plane(0, y), 0) << "left margin, row " << y;
    }
    MapDIBPixels(v, canvas);
    EXPECT_EQ(v(1, 1) & 0xFFFFFF, 0x112233u);  // storage row 1 holds the image's bottom row
    EXPECT_EQ(v(1, 0) & 0xFFFFFF, 0xFFFFFFu);  // the margin stays white
    v.Detach();
}

// The asymmetric fixture through both row orders: into a bottom-up bitmap's fourth bytes from the
// shared plane, and turned over for the bottom-first writers and readers.
TEST(BatchAlphaRows, TheSharedPlaneReadsFromTheTop) {
    ByteArray2D plane;
    plane.Resize(batch_test::kAsymW, batch_test::kAsymH);
    for (int y = 0; y < batch_test::kAsymH; ++y)
        for (int x = 0; x < batch_test::kAsymW; ++x) plane(x, y) = batch_test::AsymAlpha(x, y);
    clsDIB dib;
    ASSERT_TRUE(dib.CreateBlankDIB(batch_test::kAsymW, batch_test::kAsymH, 32, 0xFFFFFF));
    batch_output::AlphaIntoWorkCopy(dib, plane);
    PixelView v;
    MapDIBPixels(v, dib);
    for (int y = 0; y < batch_test::kAsymH; ++y)
        for (int x = 0; x < batch_test::kAsymW; ++x)
            EXPECT_EQ(v(x, batch_test::kAsymH - 1 - y) >> 24, batch_test::AsymAlpha(x, y)) << x << "," << y;
    v.Detach();
    const ByteArray2D flipped = batch_output::FlippedRows(plane);
    for (int y = 0; y < batch_test::kAsymH; ++y)
        for (int x = 0; x < batch_test::kAsymW; ++x)
            EXPECT_EQ(flipped(x, y), batch_test::AsymAlpha(x, batch_test::kAsymH - 1 - y));
    EXPECT_EQ(batch_output::FlippedRows(flipped).data, plane.data);
    // A plane smaller than the bitmap sets what it covers and leaves the rest.
    ByteArray2D small;
    small.Resize(2, 1);
    small(0, 0) = 7;
    small(1, 0) = 9;
    batch_output::AlphaIntoWorkCopy(dib, small);
    MapDIBPixels(v, dib);
    EXPECT_EQ(v(0, batch_test::kAsymH - 1) >> 24, 7u);
    EXPECT_EQ(v(1, batch_test::kAsymH - 1) >> 24, 9u);
    EXPECT_EQ(v(2, batch_test::kAsymH - 1) >> 24, batch_test::AsymAlpha(2, 0));
    v.Detach();
}

TEST(BatchTargets, AProtectedFileIsNoTarget) {
    testutil::WorkFolder w("orvik_batch_target_");
    const std::string free = w.dir + "free.png", locked = w.dir + "locked.png";
    testutil::WriteFile(free, {1, 2, 3});
    testutil::WriteFile(locked, {1, 2, 3});
    ASSERT_TRUE(win::SetReadOnly(locked, true));
    EXPECT_TRUE(batch_output::TargetFree(w.dir + "new.png"));
    EXPECT_TRUE(batch_output::TargetFree(free));
    EXPECT_FALSE(batch_output::TargetFree(locked));
    EXPECT_FALSE(batch_output::TargetFree(w.dir));  // a folder
    EXPECT_FALSE(batch_output::TargetFree(""));
    win::SetReadOnly(locked, false);
}

TEST(BatchEightBits, TheWorkFileIsOnlyAHandOver) {
    testutil::WorkFolder w("orvik_batch_eight_");
    const std::string workFile = w.dir + "xxConv256.bmp";
    clsDIB src, work, back;
    ASSERT_TRUE(src.CreateBlankDIB(6, 4, 32, 0x3060C0));
    clsPal pal;
    clsPalDither dither;
    EXPECT_TRUE(batch_output::EightBitThroughWorkFile(src, work, back, pal, dither, workFile));
    EXPECT_EQ(back.DIBbpp(), 8);
    EXPECT_EQ(back.DIBWidth(), 6);
    EXPECT_FALSE(std::filesystem::exists(workFile));
    // A folder that cannot take it: false, and nothing left either.
    EXPECT_FALSE(batch_output::EightBitThroughWorkFile(src, work, back, pal, dither, w.dir + "gone/xxConv256.bmp"));
    EXPECT_FALSE(std::filesystem::exists(w.dir + "gone"));
}

}  // namespace

}  // namespace test_batch_output

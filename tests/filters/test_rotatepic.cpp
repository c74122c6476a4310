// Rotating a picture into a picture or a bitmap: trimming, sizes and transparency.
#include <gtest/gtest.h>

#include <vector>

#include "tests/filters/filter_test_util.h"

namespace test_rotatepic {

using namespace filter_test;

namespace {

// A surface of w x h pixels drawn from colours 0x00BBGGRR given row by row from the top, with
// that image as its picture.
void MakeSource(forms::Surface& s, int w, int h, const std::vector<uint32_t>& rgb) {
    ASSERT_TRUE(s.SetInnerSize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) gdi::SetPixelV(s.hDC(), x, y, rgb[size_t(y) * w + x]);
    s.SetPicture(s.Image());
}

std::vector<uint32_t> SurfacePixels(forms::Surface& s) {
    std::vector<uint32_t> out;
    for (int y = 0; y < s.InnerHeightPixels(); ++y)
        for (int x = 0; x < s.InnerWidthPixels(); ++x) out.push_back(gdi::GetPixel(s.hDC(), x, y) & 0xFFFFFF);
    return out;
}

// A stored pixel (blue low) as 0x00BBGGRR.
uint32_t AsColor(uint32_t px) { return ((px & 0xFF) << 16) | (px & 0xFF00) | ((px >> 16) & 0xFF); }

const std::vector<uint32_t> k3x3 = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0,
                                    0x0A1B2C, 0x3D4E5F, 0x607182, 0x93A4B5};

}  // namespace

TEST(RotatePic, NoPictureChangesNothing) {
    clsDIBFilter f;
    Recorder rec(f);
    forms::Surface src, dst, work;
    ASSERT_TRUE(src.SetInnerSize(3, 3));
    ASSERT_TRUE(dst.SetInnerSize(2, 2));
    clsDIB d;
    ASSERT_TRUE(MakeUniform(d, 2, 2, 0x123456));
    f.RotatePic_To_Pic(src, dst, work, 30, true);
    f.RotatePic_To_DIB(src, d, 30);
    EXPECT_TRUE(rec.percents.empty());
    EXPECT_EQ(rec.ends, 0);
    EXPECT_EQ(dst.InnerWidthPixels(), 2);
    EXPECT_EQ(d.DIBWidth(), 2);
    EXPECT_EQ(At(d, 0, 0) & 0xFFFFFF, 0x123456u);
}

// 0 degrees with trimming: the source comes back unchanged; no event; the work surface is left
// Z x Z with a scale of Z x Z.
TEST(RotatePic, ToPicZeroDegreesTrimmedIsTheSource) {
    for (bool smooth : {false, true}) {
        clsDIBFilter f;
        Recorder rec(f);
        forms::Surface src, dst, work;
        MakeSource(src, 3, 3, k3x3);
        f.RotatePic_To_Pic(src, dst, work, 0, true, smooth);
        ASSERT_EQ(dst.InnerWidthPixels(), 3);
        ASSERT_EQ(dst.InnerHeightPixels(), 3);
        EXPECT_EQ(SurfacePixels(dst), k3x3);
        EXPECT_TRUE(rec.percents.empty());
        EXPECT_EQ(rec.ends, 0);
        EXPECT_EQ(work.InnerWidthPixels(), 6);
        EXPECT_EQ(work.ScaleWidth(), 6);
        EXPECT_EQ(work.ScaleHeight(), 6);
        EXPECT_TRUE(work.Picture().IsEmpty());
    }
}

// Without trimming the destination takes the source's size from where the source lies at 0 degrees.
TEST(RotatePic, ToPicUntrimmedTakesTheCentredBlock) {
    clsDIBFilter f;
    forms::Surface src, dst, work;
    MakeSource(src, 3, 3, k3x3);
    f.RotatePic_To_Pic(src, dst, work, 0, false);
    EXPECT_EQ(SurfacePixels(dst), k3x3);
}

// Rows counted from the top: a positive angle turns counter-clockwise as displayed (the top of a
// one-column source goes left); the residue of 90 degrees drops the bottom pixel.
TEST(RotatePic, ToPicTurnsCounterClockwise) {
    const uint32_t A = 0x0000AA, B = 0x0000BB, C = 0x0000CC;
    for (bool smooth : {false, true}) {
        clsDIBFilter f;
        forms::Surface src, dst, work;
        MakeSource(src, 1, 3, {A, B, C});
        f.RotatePic_To_Pic(src, dst, work, 90, true, smooth);
        ASSERT_EQ(dst.InnerWidthPixels(), 2);
        ASSERT_EQ(dst.InnerHeightPixels(), 1);
        EXPECT_EQ(SurfacePixels(dst), (std::vector<uint32_t>{A, B})) << smooth;
    }
}

// Nothing but the screen colour after turning: the destination is the source's size in that colour.
TEST(RotatePic, ToPicAllBlankGivesTheSourceSizeInTheScreenColour) {
    clsDIBFilter f;
    forms::Surface src, dst, work;
    MakeSource(src, 2, 3, std::vector<uint32_t>(6, 0x00FF00));
    f.RotatePic_To_Pic(src, dst, work, 17, true, true, false, 0x00FF00);
    ASSERT_EQ(dst.InnerWidthPixels(), 2);
    ASSERT_EQ(dst.InnerHeightPixels(), 3);
    for (uint32_t p : SurfacePixels(dst)) EXPECT_EQ(p, 0x00FF00u);
}

// The minimum size centres a smaller trimmed picture with ties to even: a 1-pixel box in 4
// columns starts at round(1.5) = 2.
TEST(RotatePic, ToPicOriginalSizeAsMinimum) {
    const uint32_t W = 0xFFFFFF, P = 0x123456;
    clsDIBFilter f;
    forms::Surface src, dst, work;
    MakeSource(src, 4, 1, {W, P, W, W});
    f.RotatePic_To_Pic(src, dst, work, 0, true, false, false, 0xFFFFFF, true);
    ASSERT_EQ(dst.InnerWidthPixels(), 4);
    ASSERT_EQ(dst.InnerHeightPixels(), 1);
    EXPECT_EQ(gdi::GetPixel(dst.hDC(), 2, 0) & 0xFFFFFF, P);
    EXPECT_EQ(gdi::GetPixel(dst.hDC(), 1, 0) & 0xFFFFFF, W);
}

// A screen-coloured pixel inside the source stays exactly the screen colour with isTransparent,
// while its neighbours are still smoothed with it.
TEST(RotatePic, TransparentPixelsStayTheScreenColour) {
    const uint32_t S = 0x00FF00;
    std::vector<uint32_t> px = k3x3;
    px[4] = S;
    clsDIBFilter f;
    forms::Surface src, dst, work;
    MakeSource(src, 3, 3, px);
    f.RotatePic_To_Pic(src, dst, work, 30, true, true, true, S);
    bool sawScreen = false;
    for (uint32_t p : SurfacePixels(dst)) sawScreen = sawScreen || p == S;
    EXPECT_TRUE(sawScreen);
    clsDIB d;
    f.RotatePic_To_DIB(src, d, 0, false, true, true, S);
    // 0 degrees: the centre of a 3 x 3 source lands on the square's centre (3, 3).
    EXPECT_EQ(AsColor(At(d, 3, 3) & 0xFFFFFF), S);
}

// To a bitmap: memory rows take picture rows from the top, so the displayed result is mirrored
// top to bottom. Z = 6 rows of progress, stored in LastPercent.
TEST(RotatePic, ToDIBZeroDegreesMirrorsTopToBottom) {
    for (bool smooth : {false, true}) {
        clsDIBFilter f;
        Recorder rec(f);
        forms::Surface src;
        MakeSource(src, 3, 3, k3x3);
        clsDIB d;
        f.RotatePic_To_DIB(src, d, 0, false, smooth, false, 0x0000FF);
        ASSERT_EQ(d.DIBWidth(), 6);
        ASSERT_EQ(d.DIBHeight(), 6);
        for (int py = 0; py < 3; ++py)
            for (int px = 0; px < 3; ++px)
                EXPECT_EQ(AsColor(At(d, 2 + px, 2 + py) & 0xFFFFFF), k3x3[size_t(py) * 3 + px]) << smooth;
        EXPECT_EQ(AsColor(At(d, 0, 0) & 0xFFFFFF), 0x0000FFu);
        EXPECT_EQ(rec.percents, (std::vector<int32_t>{0, 20, 40, 60, 80, 100}));
        EXPECT_EQ(rec.ends, 1);
        EXPECT_EQ(FilterAccess::LastPercent(f), 100);
    }
}

// Trimmed on white: the source's size, memory row y holding picture row y from the top; the
// bottom-up flag gives the same box either way.
TEST(RotatePic, ToDIBTrimmed) {
    for (bool bottomUp : {true, false}) {
        clsDIBFilter f;
        Recorder rec(f);
        forms::Surface src;
        MakeSource(src, 3, 3, k3x3);
        clsDIB d;
        f.RotatePic_To_DIB(src, d, 0, true, true, false, 0xFFFFFF, false, bottomUp);
        ASSERT_EQ(d.DIBWidth(), 3) << bottomUp;
        ASSERT_EQ(d.DIBHeight(), 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(AsColor(At(d, x, y) & 0xFFFFFF), k3x3[size_t(y) * 3 + x]);
        EXPECT_EQ(rec.ends, 1);
    }
}

// A screen colour other than white counts as painted: trimming keeps the whole square; with the
// minimum size the result is always Z x Z.
TEST(RotatePic, ToDIBTrimSizes) {
    clsDIBFilter f;
    forms::Surface src;
    MakeSource(src, 3, 3, k3x3);
    clsDIB d;
    f.RotatePic_To_DIB(src, d, 25, true, true, false, 0x0000FF);
    EXPECT_EQ(d.DIBWidth(), 6);
    EXPECT_EQ(d.DIBHeight(), 6);
    f.RotatePic_To_DIB(src, d, 0, true, true, false, 0xFFFFFF, true);
    ASSERT_EQ(d.DIBWidth(), 6);
    ASSERT_EQ(d.DIBHeight(), 6);
    // The 3 x 3 box placed round(1.5) = 2 from the top left corner: display rows 2..4 are memory
    // rows 3..1, and memory row 1 + y still holds picture row y.
    EXPECT_EQ(AsColor(At(d, 2, 1) & 0xFFFFFF), k3x3[0]);
    EXPECT_EQ(AsColor(At(d, 4, 3) & 0xFFFFFF), k3x3[8]);
    EXPECT_EQ(AsColor(At(d, 2, 0) & 0xFFFFFF), 0xFFFFFFu);
}

TEST(RotatePic, ToDIBFourthBytesAreLeftAsCreated) {
    clsDIB fresh;
    ASSERT_TRUE(fresh.CreateBlankDIB(1, 1, 32, 0xFFFFFF));
    const uint32_t created = At(fresh, 0, 0) >> 24;
    clsDIBFilter f;
    forms::Surface src;
    MakeSource(src, 3, 3, k3x3);
    clsDIB d;
    ASSERT_TRUE(MakeUniform(d, 2, 2, 0, uint8_t(created ^ 0x5A)));
    f.RotatePic_To_DIB(src, d, 40);
    for (int y = 0; y < d.DIBHeight(); ++y)
        for (int x = 0; x < d.DIBWidth(); ++x) EXPECT_EQ(At(d, x, y) >> 24, created);
}

}  // namespace test_rotatepic

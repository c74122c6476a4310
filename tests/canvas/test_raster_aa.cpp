// Antialiased lines: the sampled thinnest line, the strand and its pixel blend, thick smooth
// lines, dots and round caps.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/canvas/raster_test_util.h"

namespace test_raster_aa {

using namespace raster_test;

namespace {
// the grey a black line of coverage alpha leaves on white
uint32_t Over(int alpha) { return Grey(255 - alpha); }
}  // namespace

TEST(RasterAAThinnest, ShallowLineAlphas) {
    Canvas c;
    c.Viewport.BitsLineAAThinnest(0, 0, 4, 1, kBlack, 1, 1);
    EXPECT_EQ(c.At(0, 0), Over(231));
    EXPECT_EQ(c.At(0, 1), Over(24));
    EXPECT_EQ(c.At(4, 1), Over(231));
    EXPECT_EQ(c.At(4, 2), Over(24));
    // Three pixels a column are written, at rows R + 1, R and R - 1, R the row the column's
    // samples lie in (0, and 1 in column 4). No column's samples cross a row, so R - 1 has no
    // coverage: outside the image in columns 0 to 3, left white at (4, 0). Two change a column.
    for (int x = 0; x <= 4; ++x) {
        int n = 0;
        for (auto p : c.Painted()) n += p.first == x;
        EXPECT_EQ(n, 2) << x;
    }
    for (auto p : c.Painted()) EXPECT_LE(p.first, 4);
    EXPECT_EQ(c.Painted(),
              (PixelSet{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 1}, {4, 2}}));
    // the columns between: with s the sum of the four samples' depths below row 0 (1.375, 2.375,
    // 3.375), row 1 takes s x 255 / 4 and row 0 (4 - s) x 255 / 4
    EXPECT_EQ(c.At(1, 0), Over(167));
    EXPECT_EQ(c.At(1, 1), Over(88));
    EXPECT_EQ(c.At(2, 0), Over(104));
    EXPECT_EQ(c.At(2, 1), Over(151));
    EXPECT_EQ(c.At(3, 0), Over(40));
    EXPECT_EQ(c.At(3, 1), Over(215));
    EXPECT_EQ(c.At(4, 0), kWhite);
    EXPECT_FALSE(Inner(c.Viewport).LineSnapDIB().DIBhDIB());
}

TEST(RasterAAThinnest, SteeperLineAlphas) {
    Canvas c;
    c.Viewport.BitsLineAAThinnest(0, 0, 3, 2, kBlack, 1, 1);
    EXPECT_EQ(c.At(1, 2), Over(11));
    EXPECT_EQ(c.At(1, 1), Over(244));
    EXPECT_EQ(c.At(1, 0), Over(32));
}

TEST(RasterAAThinnest, RisingLineAndYMajorLineAreSymmetric) {
    // (0, 1) to (1, 0): the samples run upwards
    Canvas up;
    up.Viewport.BitsLineAAThinnest(10, 11, 11, 10, kBlack, 1, 1);
    EXPECT_FALSE(up.Painted().empty());
    for (auto p : up.Painted()) {
        EXPECT_GE(p.first, 10);
        EXPECT_LE(p.first, 11);
    }
    // a y-major line is the x-major line mirrored about the diagonal
    Canvas a, b;
    a.Viewport.BitsLineAAThinnest(2, 3, 12, 7, kBlack, 1, 1);
    b.Viewport.BitsLineAAThinnest(3, 2, 7, 12, kBlack, 1, 1);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) EXPECT_EQ(a.At(x, y), b.At(y, x)) << x << "," << y;
    // drawing from either end gives the same line
    Canvas r;
    r.Viewport.BitsLineAAThinnest(12, 7, 2, 3, kBlack, 1, 1);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) EXPECT_EQ(a.At(x, y), r.At(x, y));
}

TEST(RasterAAThinnest, UsesTheColourItIsGiven) {
    Canvas c;
    c.Viewport.SetColorToUse(0x00FF00);
    c.Viewport.BitsLineAAThinnest(0, 0, 4, 1, 0x0000FF, 1, 1);
    // red full, green and blue 255 - 231 = 24
    EXPECT_EQ(c.At(0, 0), 0x1818FFu);
    EXPECT_EQ(c.At(0, 1), 0xE7E7FFu);
}

TEST(RasterAAThinnest, StraightLinesAndPointsAreSolid) {
    Canvas c;
    c.Viewport.SetColorToUse(0x00FF00);
    c.Viewport.BitsLineAAThinnest(2, 5, 8, 5, kBlack, 1, 1);
    c.Viewport.BitsLineAAThinnest(20, 2, 20, 9, kBlack, 1, 1);
    c.Viewport.BitsLineAAThinnest(30, 30, 30, 30, kBlack, 1, 1);
    PixelSet want = Block(2, 5, 8, 5);
    PixelSet v = Block(20, 2, 20, 9);
    want.insert(v.begin(), v.end());
    want.insert({30, 30});  // the point too in the line's colour, whatever ColorToUse is
    EXPECT_EQ(c.PaintedExactly(kBlack), want);
    EXPECT_EQ(c.Painted(), want);
    c.Viewport.BitsLineAAThinnest(32, 30, 32, 30, 0x0000FF, 1, 1);
    EXPECT_EQ(c.At(32, 30), 0x0000FFu);
    EXPECT_FALSE(Inner(c.Viewport).StrokeOpen());
}

TEST(RasterAAThinnest, PixelsAlreadyInTheLineColourStay) {
    Canvas c;
    c.Set(0, 1, kBlack);
    c.Set(1, 0, 0x123456);
    c.Viewport.BitsLineAAThinnest(0, 0, 4, 1, kBlack, 1, 1);
    EXPECT_EQ(c.At(0, 1), kBlack);
    // other pixels blend over their value before the line
    Canvas ref;
    ref.Viewport.BitsLineAAThinnest(0, 0, 4, 1, kBlack, 1, 1);
    EXPECT_NE(c.At(1, 0), ref.At(1, 0));
}

TEST(RasterBlendStrokePixel, AlphaZeroKeepsAndFullAlphaColours) {
    Canvas c;
    auto& v = c.Viewport;
    c.Set(1, 1, 0x102030);
    c.Set(2, 2, 0x102030);
    c.Set(3, 3, 0x102030);
    c.Set(4, 4, 0x102030);
    Inner(v).BeginStroke(0x0000FF);
    Inner(v).BlendStrokePixel(1, 1, 0);
    Inner(v).BlendStrokePixel(2, 2, 255);
    Inner(v).BlendStrokePixel(3, 3, 241);
    Inner(v).BlendStrokePixel(4, 4, 128);
    Inner(v).BlendStrokePixel(-1, 0, 255);
    Inner(v).BlendStrokePixel(40, 0, 255);
    Inner(v).EndStroke();
    EXPECT_EQ(c.At(1, 1), 0x102030u);
    EXPECT_EQ(c.At(2, 2), 0x0000FFu);
    EXPECT_EQ(c.At(3, 3), 0x0000FFu);
    // (c x 127 + 128 x s) / 255, rounded: red 0x30 -> 152, green 0x20 -> 16, blue 0x10 -> 8
    EXPECT_EQ(c.At(4, 4), uint32_t(152 | (16 << 8) | (8 << 16)));
    EXPECT_EQ(int(c.Painted().size()), 4);
}

TEST(RasterBlendStrokePixel, StrokeColouredPixelIsLeft) {
    Canvas c;
    c.Set(5, 5, kBlack);
    Inner(c.Viewport).BeginStroke(kBlack);
    Inner(c.Viewport).BlendStrokePixel(5, 5, 100);
    Inner(c.Viewport).EndStroke();
    EXPECT_EQ(c.At(5, 5), kBlack);
}

TEST(RasterStrand, HorizontalStrandWeights) {
    Canvas c;
    auto& v = c.Viewport;
    Inner(v).BeginStroke(kBlack);
    Inner(v).DrawSmoothStrand(10, 10, 20, 10, 0x00FF00);  // the colour argument is not used
    Inner(v).EndStroke();
    for (int x = 10; x <= 20; ++x) {
        EXPECT_EQ(c.At(x, 10), kBlack) << x;
        EXPECT_EQ(c.At(x, 11), Over(128)) << x;
        EXPECT_EQ(c.At(x, 9), Over(127)) << x;
    }
    EXPECT_EQ(c.At(9, 10), Over(127));
    EXPECT_EQ(c.At(21, 10), Over(127));
    EXPECT_EQ(c.At(9, 9), kWhite);  // end weight 0 leaves the pixel
    EXPECT_EQ(c.At(21, 9), kWhite);
    EXPECT_EQ(int(c.Painted().size()), 11 * 3 + 2);
}

TEST(RasterStrand, VerticalAndDiagonalStrands) {
    Canvas c;
    auto& v = c.Viewport;
    Inner(v).BeginStroke(kBlack);
    Inner(v).DrawSmoothStrand(10, 5, 10, 15, kBlack);
    Inner(v).EndStroke();
    for (int y = 5; y <= 15; ++y) EXPECT_EQ(c.At(10, y), kBlack);
    EXPECT_EQ(c.At(10, 4), Over(127));
    EXPECT_EQ(c.At(10, 16), Over(127));
    Canvas d;
    Inner(d.Viewport).BeginStroke(kBlack);
    Inner(d.Viewport).DrawSmoothStrand(5, 5, 15, 15, kBlack);
    Inner(d.Viewport).EndStroke();
    for (int i = 5; i <= 15; ++i) EXPECT_EQ(d.At(i, i), kBlack);
    // the corner beyond each end gets 85 of 255
    EXPECT_EQ(d.At(4, 4), Over(85));
    EXPECT_EQ(d.At(16, 16), Over(85));
    Canvas none;
    Inner(none.Viewport).BeginStroke(kBlack);
    Inner(none.Viewport).DrawSmoothStrand(5, 5, 5, 5, kBlack);
    Inner(none.Viewport).EndStroke();
    EXPECT_TRUE(none.Painted().empty());
}

TEST(RasterSmoothThickLine, ShortLinesBecomeDots) {
    Canvas dot(80, 60), line(80, 60);
    Inner(dot.Viewport).DrawSmoothThickLine(20, 30, 30, 30, kBlack, 10, false, false);
    Inner(line.Viewport).DrawSmoothThickLine(20, 30, 31, 30, kBlack, 10, false, false);
    EXPECT_FALSE(Inner(dot.Viewport).StrokeOpen());
    EXPECT_FALSE(Inner(line.Viewport).StrokeOpen());
    for (auto [x, y] : dot.Painted()) EXPECT_LE(x, 27) << "a dot round (20, 30)";
    EXPECT_EQ(line.At(29, 30), kBlack);
    EXPECT_EQ(line.At(31, 30), kBlack);
    EXPECT_NE(dot.At(29, 30), kBlack);
}

TEST(RasterSmoothThickLine, DabbedDots) {
    struct Case {
        int width;
        PixelSet want;
    };
    Canvas one;
    Inner(one.Viewport).DrawSmoothThickLine(10, 10, 10, 10, kBlack, 1, true, false);
    EXPECT_EQ(one.Painted(), (PixelSet{{10, 10}}));
    Canvas two;  // k = 3, h = 1: a diameter-2 dab at (9, 9)
    Inner(two.Viewport).DrawSmoothThickLine(10, 10, 11, 10, kBlack, 2, true, false);
    EXPECT_EQ(two.Painted(), (PixelSet{{8, 9}, {9, 9}, {8, 10}, {9, 10}}));
    Canvas four;  // k = 6, h = 3: a diameter-4 dab at (7, 7)
    Inner(four.Viewport).DrawSmoothThickLine(10, 10, 10, 10, kBlack, 4, true, false);
    EXPECT_EQ(four.Painted(), Block(7, 7, 10, 10));
    Canvas six;  // k = 8, h = 4: a smooth square dab of 6 at (6, 6)
    Inner(six.Viewport).DrawSmoothThickLine(10, 10, 10, 10, kBlack, 6, true, false);
    EXPECT_EQ(six.Painted(), Block(6, 6, 12, 12));
    EXPECT_EQ(six.PaintedExactly(kBlack), Block(7, 7, 11, 11));
}

TEST(RasterSmoothThickLine, WidthsFromOneToTwelve) {
    for (int w = 1; w <= 12; ++w) {
        Canvas c(80, 60);
        Inner(c.Viewport).DrawSmoothThickLine(10, 30, 70, 30, kBlack, w, false, false);
        EXPECT_FALSE(Inner(c.Viewport).StrokeOpen());
        // across the middle of the line: a dark band about w wide
        int dark = 0, top = 99, bottom = -1;
        for (int y = 0; y < 60; ++y)
            if (c.At(40, y) != kWhite) {
                ++dark;
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        EXPECT_GE(dark, w) << w;
        EXPECT_LE(dark, w + 3) << w;
        EXPECT_EQ(bottom - top + 1, dark) << w;
        EXPECT_EQ(c.At(40, (top + bottom) / 2), kBlack) << w;
    }
}

TEST(RasterSmoothThickLine, RoundCapsFromWidthSeven) {
    for (int w : {6, 7, 9}) {
        Canvas plain(80, 60), capped(80, 60);
        plain.Viewport.SetColorToUse(kBlack);
        capped.Viewport.SetColorToUse(kBlack);
        Inner(plain.Viewport).DrawSmoothThickLine(15, 20, 60, 40, kBlack, w, false, false);
        Inner(capped.Viewport).DrawSmoothThickLine(15, 20, 60, 40, kBlack, w, false, true);
        if (w == 6)
            EXPECT_EQ(plain.Painted(), capped.Painted());
        else
            EXPECT_GT(capped.Painted().size(), plain.Painted().size()) << w;
    }
}

TEST(RasterSmoothThickLine, NoImageDrawsNothing) {
    Canvas c;
    c.Viewport.DIB.ClearUp();
    Inner(c.Viewport).DrawSmoothThickLine(1, 1, 20, 20, kBlack, 5, true, true);
    c.Viewport.BitsLineAAThinnest(1, 1, 20, 7, kBlack, 1, 1);
    EXPECT_FALSE(Inner(c.Viewport).StrokeOpen());
}

TEST(RasterSmoothRoundCaps, PlainCapsAreRoundDabs) {
    Canvas c(60, 60);
    auto& v = c.Viewport;
    Inner(v).BeginStroke(kBlack);
    Inner(v).DrawSmoothRoundCaps(20, 30, 40, 30, kBlack, 4, false);  // below 5: nothing
    EXPECT_TRUE(c.Painted().empty());
    Inner(v).DrawSmoothRoundCaps(20, 30, 40, 30, kBlack, 8, false);
    Inner(v).EndStroke();
    EXPECT_FALSE(c.Painted().empty());
    for (auto [x, y] : c.Painted()) {
        const bool nearStart = std::hypot(x - 20.0, y - 30.0) <= 6.0, nearEnd = std::hypot(x - 40.0, y - 30.0) <= 6.0;
        EXPECT_TRUE(nearStart || nearEnd) << x << "," << y;
    }
}

// A picture of the routines for a person to look at: run with --gtest_also_run_disabled_tests.
TEST(RasterAALook, DISABLED_Picture) {
    Canvas c(240, 120);
    auto& v = c.Viewport;
    v.SetColorToUse(kBlack);
    v.BitsLineAAThinnest(5, 5, 100, 40, kBlack, 1, 1);
    for (int w = 2; w <= 9; ++w)
        Inner(v).DrawSmoothThickLine(10 + w * 12, 50, 30 + w * 12, 110, 0x0000C0, w, false, w > 6);
    Inner(v).BeginStroke(0x008000);
    for (int s = 0; s <= 7; ++s) Inner(v).StampBrushDab(130 + (s % 4) * 28, 20 + (s / 4) * 30, 12, s, s == 2 ? 60 : 100);
    Inner(v).StampRoundDab(140, 90, 6, true, false);
    Inner(v).StampRoundDab(170, 90, 15, true, false);
    Inner(v).StampRoundDab(205, 90, 15, true, true);
    Inner(v).EndStroke();
    Inner(v).PlotEllipseRing(v.DIB, 190, 60, 40, 12, 0xC00000, true, 20, false);
    clsDIB big;
    big.CreateBlankDIB(960, 480);
    big.StretchPaintFromDIBtoDIB(v.DIB, big, false);
    big.Save_DIB_To_File("/tmp/raster_look.bmp", big);
}

}  // namespace test_raster_aa

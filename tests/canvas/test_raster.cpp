// Stroke buffers, the brush engine, round dabs, rings and primitive lines on small white images.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/canvas/raster_test_util.h"

namespace test_raster {

using namespace raster_test;

namespace {

// Draws single shapes on a small image through the viewport's raster routines and compares the
// painted pixels, and often their exact greys, with values worked out by hand or by a formula in
// the test. Most cases share one path: BeginStroke fixes the colour, takes the snapshot DIBsnap
// and opens pixel views over the image; the stamps blend the colour over the snapshot; EndStroke
// releases snapshot and views. Stamps therefore belong between those two calls, while the plain
// ring and the line routines take their colour as an argument and are called without an open
// stroke. Colours are laid out 0xBBGGRR, so 0x0000FF is red.
struct Footprint {
    int size, style;
    // Both corners are inclusive: 17 to 22 is six columns.
    int x0, y0, x1, y1;  // bounding box of the dab at (20, 20)
    int count;           // painted pixels
};

}  // namespace

// Red is the low byte of the colour, so 0x336699 splits into red 0x99, green 0x66 and blue 0x33.
// The snapshot has the image's width, and it exists only while the stroke is open: after EndStroke
// the bitmap handle and both pixel views must be gone, or later code would hold views over
// released memory.
TEST(RasterStroke, BeginAndEndStrokeSplitTheColourAndReleaseTheViews) {
    Canvas c;
    auto& v = c.Viewport;
    Inner(v).BeginStroke(0x336699);
    EXPECT_EQ(Inner(v).StrokeRed(), 0x99);
    EXPECT_EQ(Inner(v).StrokeGreen(), 0x66);
    EXPECT_EQ(Inner(v).StrokeBlue(), 0x33);
    EXPECT_TRUE(v.DIBsnap.DIBhDIB());
    EXPECT_EQ(v.DIBsnap.DIBWidth(), 40);
    EXPECT_FALSE(Inner(v).DIBPixels().Empty());
    EXPECT_FALSE(Inner(v).SnapPixels().Empty());
    Inner(v).EndStroke();
    EXPECT_FALSE(v.DIBsnap.DIBhDIB());
    EXPECT_TRUE(Inner(v).DIBPixels().Empty());
    EXPECT_TRUE(Inner(v).SnapPixels().Empty());
    EXPECT_FALSE(Inner(v).StrokeOpen());
}

// With the image cleared, BeginStroke must refuse to open, and the dabs and the EndStroke that
// follow must cope with having no stroke. A caller thus need not check for an image before
// starting.
TEST(RasterStroke, NoImageMeansNoStrokeAndNoPixels) {
    Canvas c;
    auto& v = c.Viewport;
    v.DIB.ClearUp();
    Inner(v).BeginStroke(0);
    EXPECT_FALSE(Inner(v).StrokeOpen());
    Inner(v).StampBrushDab(5, 5, 3, 0, 100);
    Inner(v).StampSquareDab(5, 5, 3, true);
    Inner(v).EndStroke();
    EXPECT_FALSE(v.DIBsnap.DIBhDIB());
}

// Strokes nest: the inner EndStroke gives back the outer colour and leaves the snapshot alone, and
// only the outermost one releases it. Were the snapshot freed or the colour kept at the inner end,
// the dab at (15, 15) would fail or come out red.
TEST(RasterStroke, NestedStrokesKeepTheOuterSnapshotAndColour) {
    Canvas c;
    auto& v = c.Viewport;
    Inner(v).BeginStroke(kBlack);
    Inner(v).StampBrushDab(5, 5, 1, 1, 100);
    Inner(v).BeginStroke(0x0000FF);  // an inner single-point case
    Inner(v).StampBrushDab(10, 10, 1, 1, 100);
    Inner(v).EndStroke();
    EXPECT_TRUE(Inner(v).StrokeOpen());
    EXPECT_TRUE(v.DIBsnap.DIBhDIB());
    // The inner stroke was pure red, so a red part of 0 shows that the outer black is back.
    EXPECT_EQ(Inner(v).StrokeRed(), 0);
    Inner(v).StampBrushDab(15, 15, 1, 1, 100);  // the outer views are still good
    // the inner stroke's blending base is still the outer snapshot: white under (5, 5)
    EXPECT_EQ(c.At(5, 5), kBlack);
    EXPECT_EQ(c.At(10, 10), 0x0000FFu);
    EXPECT_EQ(c.At(15, 15), kBlack);
    Inner(v).EndStroke();
    EXPECT_FALSE(Inner(v).StrokeOpen());
    EXPECT_FALSE(v.DIBsnap.DIBhDIB());
}

// A line whose two ends coincide is drawn as a dab or a point even when the caller already has a
// stroke open. These routines must not close that stroke, or the later dab at (30, 30) would be
// lost.
TEST(RasterStroke, SinglePointRoutinesInsideAStrokeLeaveItOpen) {
    Canvas c;
    auto& v = c.Viewport;
    v.SetColorToUse(0x00FF00);
    Inner(v).BeginStroke(kBlack);
    bool lower = false;
    EXPECT_FALSE(Inner(v).DrawPenLine(8, 8, 8, 8, kBlack, 3, 1, lower));
    v.BitsLineAAThinnest(20, 20, 20, 20, kBlack, 1, 1);
    EXPECT_TRUE(Inner(v).StrokeOpen());
    EXPECT_FALSE(Inner(v).DIBPixels().Empty());
    Inner(v).StampBrushDab(30, 30, 1, 1, 100);
    EXPECT_EQ(c.At(30, 30), kBlack);
    EXPECT_EQ(c.At(20, 20), kBlack);  // the single point takes the line's colour, not ColorToUse
    EXPECT_EQ(c.Painted(), [] {
        // Pen width 3 with style 1 gives the 3 x 3 block round (8, 8); the other two points are
        // one pixel each.
        PixelSet s = Block(7, 7, 9, 9);
        s.insert({20, 20});
        s.insert({30, 30});
        return s;
    }());
    Inner(v).EndStroke();
    EXPECT_FALSE(Inner(v).StrokeOpen());
}

// The new image has the same 40 x 40 size as the old one, so comparing dimensions is not enough to
// notice the change. Each stamping routine called here has to find the views invalid and write
// nothing, and EndStroke must still close the stroke normally.
TEST(RasterStroke, ReplacedImageUnderAStrokeIsNotWritten) {
    Canvas c;
    auto& v = c.Viewport;
    Inner(v).BeginStroke(kBlack);
    v.DIB.CreateBlankDIB(40, 40);  // new memory: the stroke's views no longer lie over it
    EXPECT_FALSE(Inner(v).StrokeViewsValid());
    Inner(v).StampBrushDab(10, 10, 5, 0, 100);
    Inner(v).StampSquareDab(10, 10, 4, true);
    Inner(v).StampRoundDab(20, 20, 6, true, false);
    Inner(v).BlendStrokePixel(3, 3, 255);
    Inner(v).DrawSmoothStrand(1, 1, 30, 9, kBlack);
    Inner(v).PlotEllipseRingStroke(20, 20, 8, 8, true, false);
    Inner(v).EndStroke();
    EXPECT_TRUE(c.Painted().empty());
    EXPECT_FALSE(Inner(v).StrokeOpen());
}

TEST(RasterStroke, EightBitImageGetsNoViews) {
    Canvas c;
    auto& v = c.Viewport;
    ASSERT_TRUE(v.DIB.CreateBlankDIB(10, 10, 8));
    // Whole scanlines are compared, padding included, so a stray write past the tenth pixel of a
    // row shows up too.
    const size_t bytes = size_t(v.DIB.BytesPerScanline()) * 10;
    const std::vector<uint8_t> before(v.DIB.DIBBitsPtr(), v.DIB.DIBBitsPtr() + bytes);
    Inner(v).BeginStroke(kBlack);
    EXPECT_TRUE(Inner(v).DIBPixels().Empty());
    Inner(v).StampBrushDab(5, 5, 3, 1, 100);
    Inner(v).EndStroke();
    EXPECT_FALSE(Inner(v).StrokeOpen());
    Inner(v).DrawThickLineBits(0, 0, 9, 9, kBlack, 3, false);
    Inner(v).PlotEllipseRing(v.DIB, 5, 5, 3, 3, kBlack, false, -1, false);
    v.BitsLineAAThinnest(0, 0, 9, 4, kBlack, 1, 1);
    // Nothing is drawn into an image the pixel views cannot cover, and nothing is left behind.
    EXPECT_EQ(std::vector<uint8_t>(v.DIB.DIBBitsPtr(), v.DIB.DIBBitsPtr() + bytes), before);
    EXPECT_EQ(v.DIB.DIBbpp(), 8);
    EXPECT_FALSE(Inner(v).StrokeOpen());
    EXPECT_FALSE(Inner(v).LineSnapDIB().DIBhDIB());
}

// The arguments are coverage 0 to 255, the colour to lay on, and the value underneath. The result
// is (colour x a + under x (255 - a)) / 255, unrounded: coverage 150 of black over white gives 255
// x 105 / 255 = 105. The same 105 and 135 come back as the rim greys of the opaque soft round dab.
TEST(RasterBrush, MixChannel) {
    EXPECT_DOUBLE_EQ(ucViewportTestAccess::MixChannel(0, 10, 200), 200.0);
    EXPECT_DOUBLE_EQ(ucViewportTestAccess::MixChannel(255, 10, 200), 10.0);
    EXPECT_NEAR(ucViewportTestAccess::MixChannel(150, 0, 255), 105.0, 1e-9);
    EXPECT_NEAR(ucViewportTestAccess::MixChannel(120, 0, 255), 135.0, 1e-9);
}

// An even size has no middle pixel. Here the extra column falls to the left of x and the extra row
// below y, which gives columns 9 to 10 and rows 10 to 11.
TEST(RasterBrush, SizeTwoRoundDabSetsExactlyFourPixels) {
    Canvas c;
    auto& v = c.Viewport;
    Inner(v).BeginStroke(kBlack);
    Inner(v).StampBrushDab(10, 10, 2, 0, 100);
    Inner(v).EndStroke();
    EXPECT_EQ(c.Painted(), (PixelSet{{9, 10}, {10, 10}, {9, 11}, {10, 11}}));
}

// At sizes 1 and 3 the styles 0, 1 and 2 give the same solid square. Softened corners first appear
// at size 4.
TEST(RasterBrush, SmallSquareTips) {
    for (int style = 0; style <= 2; ++style) {
        Canvas c;
        auto& v = c.Viewport;
        Inner(v).BeginStroke(kBlack);
        Inner(v).StampBrushDab(10, 10, 1, style, 100);
        Inner(v).StampBrushDab(20, 20, 3, style, 100);
        Inner(v).EndStroke();
        PixelSet want = Block(19, 19, 21, 21);
        want.insert({10, 10});
        EXPECT_EQ(c.Painted(), want) << "style " << style;
    }
}

// Opacity takes effect only while antialiasing is allowed. With it switched off, a 50 percent dab
// is written in the full stroke colour. The two dabs lie apart, so neither affects the other's
// reading.
TEST(RasterBrush, SmallSquareTipsTranslucentOnlyWithAntialiasing) {
    Canvas c;
    auto& v = c.Viewport;
    Inner(v).BeginStroke(kBlack);
    Inner(v).StampBrushDab(10, 10, 3, 0, 50);
    v.SetAllowAntialiasing(false);
    Inner(v).StampBrushDab(20, 20, 3, 0, 50);
    Inner(v).EndStroke();
    EXPECT_EQ(c.At(10, 10), Grey(128));  // 0.5 x 255 = 127.5, halves to even
    EXPECT_EQ(c.At(20, 20), kBlack);
}

TEST(RasterBrush, SoftCornersOfSizesFourAndFive) {
    for (int size : {4, 5}) {
        Canvas c;
        auto& v = c.Viewport;
        Inner(v).BeginStroke(kBlack);
        Inner(v).StampBrushDab(20, 20, size, 0, 100);
        Inner(v).EndStroke();
        // The box starts size / 2 left of and above the centre. Size 4 covers 18 to 21 and size 5
        // covers 18 to 22, so only the odd size is centred on 20.
        const int J = size / 2, x0 = 20 - J, y0 = 20 - J, x1 = x0 + size - 1, y1 = y0 + size - 1;
        EXPECT_EQ(c.Painted(), Block(x0, y0, x1, y1)) << size;
        // A corner has 40 percent coverage: 255 x 0.6 = 153.
        for (auto [x, y] : PixelSet{{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) EXPECT_EQ(c.At(x, y), Grey(153));
        EXPECT_EQ(c.At(20, 20), kBlack);
        EXPECT_EQ(c.At(x0 + 1, y0), kBlack);
    }
    Canvas c;
    auto& v = c.Viewport;
    v.SetAllowAntialiasing(false);
    Inner(v).BeginStroke(kBlack);
    Inner(v).StampBrushDab(20, 20, 5, 0, 100);
    Inner(v).EndStroke();
    // Without antialiasing a corner cannot be softened, so it is left out: 25 - 4 = 21 pixels.
    PixelSet want = Block(18, 18, 22, 22);
    for (auto p : PixelSet{{18, 18}, {22, 18}, {18, 22}, {22, 22}}) want.erase(p);
    EXPECT_EQ(c.Painted(), want);
    EXPECT_EQ(c.PaintedExactly(kBlack), want);
    // translucent with antialiasing: every pixel blended, corners included
    Canvas t;
    Inner(t.Viewport).BeginStroke(kBlack);
    Inner(t.Viewport).StampBrushDab(20, 20, 4, 2, 40);
    Inner(t.Viewport).EndStroke();
    // At 40 percent a single blend gives 255 x 0.6 = 153. The corners must have this grey too;
    // fading them a second time by 0.4 would leave about 214.
    EXPECT_EQ(t.PaintedExactly(Grey(153)), Block(18, 18, 21, 21));
}

// The box fixes where a dab lies and the count how much of the box it fills. Styles 4 and 5 are
// the same bar lying and standing: size 5 gives 14 x 3 and 3 x 14, both 42 pixels. The odd pixel
// of the length goes left in the lying bar (13 to 26) and down in the standing one (14 to 27).
TEST(RasterBrush, LatticeAndBarFootprints) {
    // bounding boxes and pixel counts of dabs at (20, 20)
    const Footprint table[] = {
        {6, 0, 17, 17, 22, 22, 32},   // offsets u*u + v*v <= 5, centre lines doubled
        {9, 0, 15, 16, 23, 24, 69},   // even tip: columns x - 5 .. x + 3, rows y - 4 .. y + 4
        {4, 1, 18, 19, 21, 22, 16},   // square 4 x 4
        {5, 1, 18, 18, 22, 22, 25},   // odd square, doubled centre
        {6, 1, 17, 18, 22, 23, 36},
        {2, 4, 17, 20, 22, 20, 6},    // t = 1, o = 3, L = 1: columns x - 3 .. x + 2
        {5, 4, 13, 19, 26, 21, 42},   // t = 2, o = 7, L = 3: 14 columns, 3 rows
        {2, 5, 20, 18, 20, 23, 6},    // rows above y move one up
        {5, 5, 19, 14, 21, 27, 42},
    };
    for (const Footprint& f : table) {
        Canvas c;
        auto& v = c.Viewport;
        Inner(v).BeginStroke(kBlack);
        Inner(v).StampBrushDab(20, 20, f.size, f.style, 100);
        Inner(v).EndStroke();
        const PixelSet s = c.Painted();
        ASSERT_FALSE(s.empty()) << f.size << "/" << f.style;
        // The starting values lie outside the 40 x 40 image, so the first pixel replaces them all.
        int x0 = 99, y0 = 99, x1 = -1, y1 = -1;
        for (auto [x, y] : s) {
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        EXPECT_EQ(x0, f.x0) << f.size << "/" << f.style;
        EXPECT_EQ(y0, f.y0) << f.size << "/" << f.style;
        EXPECT_EQ(x1, f.x1) << f.size << "/" << f.style;
        EXPECT_EQ(y1, f.y1) << f.size << "/" << f.style;
        EXPECT_EQ(int(s.size()), f.count) << f.size << "/" << f.style;
        // At full opacity these shapes have no blended pixels: whatever is painted is pure black.
        EXPECT_EQ(c.PaintedExactly(kBlack), s);
    }
}

// The table above gives 32 pixels in a 6 x 6 box for this dab, which does not say which four are
// missing. This pins them to the corners.
TEST(RasterBrush, RoundTipSizeSixIsASixBySixBlockWithoutCorners) {
    Canvas c;
    Inner(c.Viewport).BeginStroke(kBlack);
    Inner(c.Viewport).StampBrushDab(20, 20, 6, 0, 100);
    Inner(c.Viewport).EndStroke();
    PixelSet want = Block(17, 17, 22, 22);
    for (auto p : PixelSet{{17, 17}, {22, 17}, {17, 22}, {22, 22}}) want.erase(p);
    EXPECT_EQ(c.Painted(), want);
}

// Ten rows of three pixels make each bar. From the bottom row up, style 6 steps left, from columns
// 23 to 25 at row 25 to columns 14 to 16 at row 16. Style 7 steps right, from 15 to 17 up to 24 to
// 26.
TEST(RasterBrush, SlantedBarsMoveOneColumnPerRow) {
    // size 2: t = 1, o = 5, L = 2, odd; rows y + 5 .. y - 4 from the bottom, band 3 wide
    for (int style : {6, 7}) {
        Canvas c;
        Inner(c.Viewport).BeginStroke(kBlack);
        Inner(c.Viewport).StampBrushDab(20, 20, 2, style, 100);
        Inner(c.Viewport).EndStroke();
        PixelSet want;
        int k = 0;
        for (int row = 25; row >= 16; --row, ++k) {
            const int first = style == 6 ? 23 - k : 15 + k;
            for (int col = first; col <= first + 2; ++col) want.insert({col, row});
        }
        EXPECT_EQ(c.Painted(), want) << style;
    }
}

// Styles 0 to 7 have a shape. Numbers above that, here 8 and 12, must fall through without
// painting.
TEST(RasterBrush, OtherStylesDrawNothing) {
    Canvas c;
    Inner(c.Viewport).BeginStroke(kBlack);
    Inner(c.Viewport).StampBrushDab(20, 20, 9, 8, 100);
    Inner(c.Viewport).StampBrushDab(20, 20, 9, 12, 100);
    Inner(c.Viewport).EndStroke();
    EXPECT_TRUE(c.Painted().empty());
}

// Dabs of one stroke blend over the snapshot taken at BeginStroke, not over what the stroke has
// already drawn. The two discs overlap, and at 50 percent the shared pixels stay at 128; blending
// over the current image would darken them to about 64.
TEST(RasterBrush, TranslucentSoftRoundDabsDoNotAccumulate) {
    Canvas c(60, 60);
    auto& v = c.Viewport;
    Inner(v).BeginStroke(kBlack);
    Inner(v).StampBrushDab(28, 30, 20, 2, 50);
    const PixelSet one = c.Painted();
    Inner(v).StampBrushDab(32, 30, 20, 2, 50);
    Inner(v).EndStroke();
    const PixelSet both = c.Painted();
    EXPECT_GT(both.size(), one.size());
    EXPECT_EQ(c.PaintedExactly(Grey(128)), both);  // the overlap as one dab
}

// The second dab, four pixels to the right, lays its soft rim across pixels the first made solid
// black. Since a rim pixel is worked out from the white snapshot, writing it there would lighten
// black to 105 or 135. Pixels that already have the full stroke colour must therefore be kept.
TEST(RasterBrush, OpaqueSoftRoundRimKeepsFullColour) {
    Canvas c(60, 60);
    auto& v = c.Viewport;
    Inner(v).BeginStroke(kBlack);
    Inner(v).StampBrushDab(30, 30, 20, 2, 100);
    const PixelSet full = c.PaintedExactly(kBlack);
    // rim pixels get 150 or 120 of 255 over white
    const PixelSet all = c.Painted();
    for (auto p : all)
        if (!full.count(p)) {
            const uint32_t g = c.At(p.first, p.second);
            EXPECT_TRUE(g == Grey(105) || g == Grey(135)) << std::hex << g;
        }
    Inner(v).StampBrushDab(34, 30, 20, 2, 100);
    Inner(v).EndStroke();
    for (auto p : full) EXPECT_EQ(c.At(p.first, p.second), kBlack);
}

// The tip paints a random share of its disc, about 1 in 11 or 0.091. The disc is counted with the
// same offsets and limit as the dab, so hits / (disc x dabs) is the true rate. With some 1,500
// pixels and 30 dabs the sample is large enough for a tolerance of 0.01.
TEST(RasterBrush, ScatterTipHitsOnePixelInElevenWithASeededGenerator) {
    // size 40: even tip, L3 = 22, offsets -22 .. 21 inside u*u + v*v <= 483
    int disc = 0;
    for (int v = -22; v <= 21; ++v)
        for (int u = -22; u <= 21; ++u)
            if (u * u + v * v <= 22 * 22 - 1) ++disc;
    Canvas c(80, 80);
    auto& vp = c.Viewport;
    Inner(vp).SeedStrokeRandom(12345);
    long hits = 0;
    const int dabs = 30;
    for (int i = 0; i < dabs; ++i) {
        // Clearing between dabs lets a pixel hit by several dabs count once for each; otherwise
        // repeated hits would merge and the rate would come out too low.
        c.Clear();
        Inner(vp).BeginStroke(kBlack);
        Inner(vp).StampBrushDab(40, 40, 40, 3, 100);
        Inner(vp).EndStroke();
        const PixelSet s = c.Painted();
        for (auto [x, y] : s) {
            // Columns run x - 22 to x + 21, but rows run y - 21 to y + 22, because the vertical
            // offset is subtracted from y.
            EXPECT_GE(x, 18);
            EXPECT_LE(x, 61);
            EXPECT_GE(y, 19);
            EXPECT_LE(y, 62);
        }
        hits += long(s.size());
    }
    const double rate = double(hits) / (double(disc) * dabs);
    EXPECT_NEAR(rate, 0.09, 0.01);
    // the same seed gives the same pixels
    Canvas a(80, 80), b(80, 80);
    // Both viewports are seeded before either draws. The two pictures can only match if drawing on
    // the first does not use up numbers meant for the second.
    Inner(a.Viewport).SeedStrokeRandom(7);
    Inner(b.Viewport).SeedStrokeRandom(7);
    for (Canvas* k : {&a, &b}) {
        Inner(k->Viewport).BeginStroke(kBlack);
        Inner(k->Viewport).StampBrushDab(40, 40, 15, 3, 100);
        Inner(k->Viewport).EndStroke();
    }
    EXPECT_EQ(a.Painted(), b.Painted());
    EXPECT_FALSE(a.Painted().empty());
}

// On a 10 x 10 image a size 12 dab at (0, 0) or (9, 9) hangs over the edge, and the one at (-40,
// -40) is centred far outside. The styles that have a shape go through all three positions, so
// each one's own clipping is exercised.
TEST(RasterBrush, DabsClipToTheImage) {
    Canvas c(10, 10);
    auto& v = c.Viewport;
    Inner(v).BeginStroke(kBlack);
    for (int style = 0; style <= 7; ++style) {
        Inner(v).StampBrushDab(0, 0, 12, style, 100);
        Inner(v).StampBrushDab(9, 9, 12, style, 60);
        Inner(v).StampBrushDab(-40, -40, 12, style, 100);
    }
    Inner(v).EndStroke();
    EXPECT_FALSE(c.Painted().empty());
}

// Unlike the brush dab, this square is placed by its top left corner: size 3 at (5, 5) covers 5 to
// 7. The smooth form covers one pixel more than its size: size 4 at (20, 20) is a solid 3 x 3 core
// at 21 to 23 inside a soft rim, 5 x 5 in all.
TEST(RasterSquareDab, PlainAndSmooth) {
    Canvas c;
    auto& v = c.Viewport;
    Inner(v).BeginStroke(kBlack);
    Inner(v).StampSquareDab(2, 2, 1, false);
    Inner(v).StampSquareDab(5, 5, 3, false);
    Inner(v).StampSquareDab(20, 20, 4, true);
    Inner(v).EndStroke();
    EXPECT_EQ(c.PaintedExactly(kBlack), [] {
        PixelSet s = Block(5, 5, 7, 7);
        PixelSet in = Block(21, 21, 23, 23);
        s.insert(in.begin(), in.end());
        s.insert({2, 2});
        return s;
    }());
    // A rim corner has 30 percent coverage, 255 x 0.7 = 178.5, rounded to the even 178. The sides
    // between the corners have 40 percent, which gives 153.
    for (auto p : PixelSet{{20, 20}, {24, 20}, {20, 24}, {24, 24}}) EXPECT_EQ(c.At(p.first, p.second), Grey(178));
    EXPECT_EQ(c.At(22, 20), Grey(153));
    EXPECT_EQ(c.At(24, 22), Grey(153));
    EXPECT_EQ(c.Painted(), [&] {
        PixelSet s = Block(5, 5, 7, 7);
        PixelSet in = Block(20, 20, 24, 24);
        s.insert(in.begin(), in.end());
        s.insert({2, 2});
        return s;
    }());
}

TEST(RasterRoundDab, SmallDiameterPatterns) {
    struct Case {
        int d;
        int x0, y0, x1, y1;
    };
    // The position depends on the diameter: 3 is centred on (10, 10), 4 starts at the point and
    // grows right and down, and 5 is centred in x but sits one row lower. Other drawing code that
    // lines up with these dabs relies on such offsets.
    const Case table[] = {{3, 9, 9, 11, 11}, {4, 10, 10, 13, 13}, {5, 8, 9, 12, 13}};
    for (const Case& k : table) {
        Canvas c;
        Inner(c.Viewport).BeginStroke(kBlack);
        Inner(c.Viewport).StampRoundDab(10, 10, k.d, true, false);
        Inner(c.Viewport).EndStroke();
        EXPECT_EQ(c.Painted(), Block(k.x0, k.y0, k.x1, k.y1)) << k.d;
        for (auto p : PixelSet{{k.x0, k.y0}, {k.x1, k.y0}, {k.x0, k.y1}, {k.x1, k.y1}})
            EXPECT_EQ(c.At(p.first, p.second), Grey(153)) << k.d;
        // Only the four corners are soft, which leaves 5, 12 and 21 solid pixels for diameters 3,
        // 4 and 5.
        EXPECT_EQ(int(c.PaintedExactly(kBlack).size()), k.d * k.d - 4);
    }
    Canvas c;
    Inner(c.Viewport).BeginStroke(kBlack);
    Inner(c.Viewport).StampRoundDab(5, 5, 1, true, false);
    Inner(c.Viewport).StampRoundDab(20, 20, 2, true, false);
    Inner(c.Viewport).EndStroke();
    EXPECT_EQ(c.Painted(), (PixelSet{{5, 5}, {19, 20}, {20, 20}, {19, 21}, {20, 21}}));
}

// The dab is stamped twice on purpose. The rim is blended over the snapshot, so the second stamp
// gives 178 again; blending over the first result would give about 125.
TEST(RasterRoundDab, DiameterSixRimStaysAtThirtyPercent) {
    Canvas c;
    auto& v = c.Viewport;
    Inner(v).BeginStroke(kBlack);
    Inner(v).StampRoundDab(20, 20, 6, true, false);
    Inner(v).StampRoundDab(20, 20, 6, true, false);
    Inner(v).EndStroke();
    int core = 0, rim = 0;
    for (int m = -4; m <= 3; ++m)
        for (int o = -4; o <= 3; ++o) {
            // The squared distance sorts the pixels. Below 3.2 squared, 10.24, is the core, 37
            // pixels. Of the values from 11 to 15 only 13 is a sum of two squares, from offsets
            // such as (3, 2), so the rim has 8 pixels. Above 15 the image stays white.
            const int q = o * o + m * m;
            if (q > 15) {
                EXPECT_EQ(c.At(20 + o, 20 - m), kWhite);
            } else if (std::sqrt(double(q)) < 3.2) {
                EXPECT_EQ(c.At(20 + o, 20 - m), kBlack);
                ++core;
            } else {
                EXPECT_EQ(c.At(20 + o, 20 - m), Grey(178));  // 0.7 x 255, halves to even
                ++rim;
            }
        }
    EXPECT_EQ(int(c.Painted().size()), core + rim);
    EXPECT_GT(rim, 0);
    // without smoothing the rim is left out
    Canvas p;
    Inner(p.Viewport).BeginStroke(kBlack);
    Inner(p.Viewport).StampRoundDab(20, 20, 6, false, false);
    Inner(p.Viewport).EndStroke();
    EXPECT_EQ(int(p.Painted().size()), core);
}

// The dab lies wholly off the image; its rim has to be clipped as well as its core.
TEST(RasterRoundDab, DiameterSixOutsideChangesNothing) {
    Canvas c;
    Inner(c.Viewport).BeginStroke(kBlack);
    Inner(c.Viewport).StampRoundDab(-10, -10, 6, true, false);
    Inner(c.Viewport).EndStroke();
    EXPECT_TRUE(c.Painted().empty());
}

TEST(RasterRoundDab, LargeDabsAreRoundAndFilled) {
    for (bool filled : {false, true}) {
        for (int d : {9, 12}) {
            Canvas c(60, 60);
            // Set to the same black as the stroke, so the checks for black hold whichever of the
            // two colours a routine draws with.
            c.Viewport.SetColorToUse(kBlack);
            Inner(c.Viewport).BeginStroke(kBlack);
            Inner(c.Viewport).StampRoundDab(30, 30, d, true, filled);
            Inner(c.Viewport).EndStroke();
            const PixelSet s = c.Painted();
            ASSERT_FALSE(s.empty());
            // nothing far from the centre, the centre solid
            for (auto [x, y] : s) EXPECT_LE(std::hypot(x + 0.5 - 30.5, y + 0.5 - 31.0), d / 2.0 + 3.0) << d;
            EXPECT_EQ(c.At(30, 30), kBlack) << d << filled;
            // A full disc has about 0.785 x d x d pixels. Asking for more than a quarter of d x d
            // leaves room for the soft rim but rules out a hollow ring.
            EXPECT_GT(int(c.PaintedExactly(kBlack).size()), d * d / 4) << d << filled;
        }
    }
}

// The bitmap variant places its dabs differently from StampRoundDab: diameter 4 at (10, 10) covers
// rows 9 to 12 here, not 10 to 13.
TEST(RasterRoundDab, OnBitmapSmallSizes) {
    Canvas c;
    auto& v = c.Viewport;
    Inner(v).BeginStroke(kBlack);
    Inner(v).StampRoundDabOnBitmap(v.DIB, 10, 10, 4, kBlack, true);
    Inner(v).EndStroke();
    EXPECT_EQ(c.Painted(), Block(10, 9, 13, 12));
    EXPECT_EQ(c.At(10, 9), Grey(153));
    EXPECT_EQ(c.At(13, 12), Grey(153));

    Canvas f;
    Inner(f.Viewport).BeginStroke(kBlack);
    Inner(f.Viewport).StampRoundDabOnBitmap(f.Viewport.DIB, 10, 10, 5, kBlack, true);
    Inner(f.Viewport).EndStroke();
    PixelSet want = Block(10, 9, 14, 13);
    // Diameter 5 is a solid 5 x 5 block with a soft strip of three pixels centred along each side,
    // 25 + 12 = 37 pixels. The strips have 30 percent coverage, and the outermost corners such as
    // (9, 8) stay white.
    for (int i = 1; i <= 3; ++i) {
        for (auto p : PixelSet{{10 + i, 8}, {10 + i, 14}, {9, 9 + i}, {15, 9 + i}}) {
            want.insert(p);
            EXPECT_EQ(f.At(p.first, p.second), Grey(178));
        }
    }
    EXPECT_EQ(f.Painted(), want);
}

// The disc must go into the bitmap passed in, in the red passed in, although the open stroke is
// black and belongs to the viewport's image. Here (30, 30) is the one pixel that reaches the
// viewport's image.
TEST(RasterRoundDab, OnBitmapLargeUsesTheGivenBitmapAndColour) {
    Canvas c(60, 60);
    auto& v = c.Viewport;
    clsDIB other;
    other.CreateBlankDIB(60, 60);
    Inner(v).BeginStroke(kBlack);
    Inner(v).StampRoundDabOnBitmap(other, 30, 30, 10, 0x0000FF, false);
    Inner(v).EndStroke();
    EXPECT_EQ(c.Painted(), (PixelSet{{30, 30}}));  // the single square pixel goes into the image
    int red = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if ((gdi::GetPixel(other.DIBhDC(), x, y) & 0xFFFFFF) == 0x0000FF) ++red;
    EXPECT_GT(red, 40);
}

TEST(RasterRing, PlainRingFollowsTheEllipse) {
    const int cx = 30, cy = 25, rx = 14, ry = 8;
    Canvas c(60, 50);
    Inner(c.Viewport).PlotEllipseRing(c.Viewport.DIB, cx, cy, rx, ry, kBlack, false, -1, false);
    const PixelSet s = c.Painted();
    ASSERT_GT(s.size(), 60u);
    EXPECT_EQ(c.PaintedExactly(kBlack), s);
    std::vector<std::pair<double, double>> curve;
    // 2,880 samples round the ellipse lie at most about 0.03 pixel apart, close enough to stand in
    // for the curve itself.
    for (int i = 0; i < 2880; ++i) {
        const double t = i * 3.14159265358979 / 1440.0;
        curve.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    // each sample splats the 2 x 2 pixels from (round(x - 0.5), round(y - 0.5)), so every painted
    // pixel lies within one pixel of the curve on each axis
    for (auto [x, y] : s) {
        bool near = false;
        for (auto [qx, qy] : curve) near = near || (std::fabs(qx - x) <= 1.01 && std::fabs(qy - y) <= 1.01);
        EXPECT_TRUE(near) << x << "," << y;
    }
    // and the curve runs through painted pixels or touches them
    for (auto [qx, qy] : curve) {
        const int fx = int(std::floor(qx)), fy = int(std::floor(qy));
        bool hit = s.count({fx, fy}) > 0;
        // A sample counts as covered if its own pixel or one of the four side neighbours is
        // painted. Diagonal neighbours are not accepted, so a gap in the ring cannot hide behind a
        // corner contact.
        for (int dy = -1; dy <= 1 && !hit; ++dy)
            for (int dx = -1; dx <= 1 && !hit; ++dx) hit = (dx == 0 || dy == 0) && s.count({fx + dx, fy + dy});
        EXPECT_TRUE(hit) << qx << "," << qy;
    }
    // the ring is closed at the ends of both axes
    EXPECT_TRUE(s.count({cx + rx, cy}) || s.count({cx + rx - 1, cy}));
    EXPECT_TRUE(s.count({cx - rx, cy}) || s.count({cx - rx - 1, cy}));
    EXPECT_TRUE(s.count({cx, cy + ry}) || s.count({cx, cy + ry - 1}));
    EXPECT_TRUE(s.count({cx, cy - ry}) || s.count({cx, cy - ry - 1}));
}

// Red over white keeps the red channel at 255 and lowers green and blue by the same amount,
// whatever the coverage. The blend can thus be checked for each pixel without knowing its alpha.
TEST(RasterRing, SmoothRingBlendsTowardsTheColour) {
    Canvas c(60, 50);
    Inner(c.Viewport).PlotEllipseRing(c.Viewport.DIB, 30, 25, 14, 8, 0x0000FF, true, -1, false);
    const PixelSet s = c.Painted();
    ASSERT_GT(s.size(), 60u);
    for (auto [x, y] : s) {
        const uint32_t p = c.At(x, y);
        EXPECT_EQ(p & 0xFF, 0xFFu);                  // red stays full
        EXPECT_EQ((p >> 8) & 0xFF, (p >> 16) & 0xFF);  // green and blue fall together
    }
}

// The angle is in degrees, and -1 in the other ring tests leaves the axes upright. Radii 15 and 5
// turned by 90 must give a shape about 10 wide and 30 high. The stroke variant takes its colour
// from the open stroke, so without one it has nothing to draw.
TEST(RasterRing, RotatedRingAndStrokeRing) {
    Canvas c(60, 60);
    auto& v = c.Viewport;
    Inner(v).PlotEllipseRing(v.DIB, 30, 30, 15, 5, kBlack, false, 90, false);
    // turned a quarter: tall, not wide
    int x0 = 99, x1 = -1, y0 = 99, y1 = -1;
    for (auto [x, y] : c.Painted()) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    EXPECT_LT(x1 - x0, 14);
    EXPECT_GT(y1 - y0, 26);
    Canvas s(60, 60);
    Inner(s.Viewport).PlotEllipseRingStroke(30, 30, 10, 10, false, false);  // no stroke: nothing
    EXPECT_TRUE(s.Painted().empty());
    Inner(s.Viewport).BeginStroke(0x00FF00);
    Inner(s.Viewport).PlotEllipseRingStroke(30, 30, 10, 10, false, true);
    Inner(s.Viewport).EndStroke();
    EXPECT_GT(s.PaintedExactly(0x00FF00).size(), 60u);
}

TEST(RasterThickLineBits, SquareAndRoundStamps) {
    {
        Canvas c;
        Inner(c.Viewport).DrawThickLineBits(5, 5, 15, 5, kBlack, 3, false);
        // A 3 x 3 stamp runs along the line and reaches one pixel past both ends: 5 to 15 becomes
        // 4 to 16.
        EXPECT_EQ(c.Painted(), Block(4, 4, 16, 6));
    }
    {
        Canvas c;
        Inner(c.Viewport).DrawThickLineBits(10, 10, 10, 20, kBlack, 4, false);  // even: offsets -2 .. 1
        EXPECT_EQ(c.Painted(), Block(8, 8, 11, 21));
    }
    {
        Canvas c;
        // A line of no length still gets one stamp. The round stamp of width 5 keeps offsets
        // within radius 2, 13 pixels out of 25.
        Inner(c.Viewport).DrawThickLineBits(10, 10, 10, 10, kBlack, 5, true);
        PixelSet want;
        for (int j = -2; j <= 2; ++j)
            for (int i = -2; i <= 2; ++i)
                if (i * i + j * j <= 4) want.insert({10 + i, 10 + j});
        EXPECT_EQ(c.Painted(), want);
        EXPECT_EQ(want.size(), 13u);
    }
    {
        Canvas c;
        Inner(c.Viewport).DrawThickLineBits(2, 5, 8, 5, 0x0000FF, 1, false);
        EXPECT_EQ(c.PaintedExactly(0x0000FF), Block(2, 5, 8, 5));
        EXPECT_EQ(c.Painted(), Block(2, 5, 8, 5));
    }
    {
        Canvas c;
        Inner(c.Viewport).DrawThickLineBits(0, 0, 30, 10, kBlack, 1, false);  // diagonal, one pixel wide
        const PixelSet s = c.Painted();
        // With one step per column, each column from 0 to 30 must hold a pixel; two are allowed
        // where the line changes row. The end point is included.
        for (int x = 0; x <= 30; ++x) {
            int n = 0;
            for (auto p : s) n += p.first == x;
            EXPECT_GE(n, 1) << x;
            EXPECT_LE(n, 2) << x;
        }
        for (auto [x, y] : s) EXPECT_LE(std::fabs(y - x / 3.0), 1.0);
        EXPECT_TRUE(s.count({30, 10}));
    }
}

// The return value tells the two paths apart: false when coinciding ends were drawn as a dab, true
// when the line path was taken. Style 0 does not use the pen width as the dab size directly, since
// width 3 gives a dab of size 2, while style 1 gives the full 3 x 3.
TEST(RasterPenLine, DotsSegmentsAndCosmeticLines) {
    {
        Canvas c;
        bool lower = false;
        EXPECT_FALSE(Inner(c.Viewport).DrawPenLine(10, 10, 10, 10, kBlack, 3, 0, lower));  // dab of size 2
        EXPECT_EQ(c.Painted(), (PixelSet{{9, 10}, {10, 10}, {9, 11}, {10, 11}}));
        EXPECT_FALSE(Inner(c.Viewport).StrokeOpen());
    }
    {
        Canvas c;
        EXPECT_FALSE(Inner(c.Viewport).DrawPenLine(10, 10, 10, 10, kBlack, 3, 1, false));
        EXPECT_EQ(c.Painted(), Block(9, 9, 11, 11));
        Canvas d;
        EXPECT_FALSE(Inner(d.Viewport).DrawPenLine(10, 10, 10, 10, kBlack, 4, 0, false));
        EXPECT_EQ(d.Painted(), Block(9, 9, 12, 12));  // f = Fix(1.5) = 1
    }
    {
        Canvas c;
        // Styles -1 and 5 are drawn as cosmetic lines: the width of 9 is ignored and the line is
        // one pixel thick. Since the end point is left out, equal ends leave no pixel, yet the
        // call still returns true.
        EXPECT_TRUE(Inner(c.Viewport).DrawPenLine(2, 2, 6, 2, kBlack, 9, -1, false));
        EXPECT_EQ(c.Painted(), Block(2, 2, 5, 2));  // the end point is left out
        Canvas d;
        EXPECT_TRUE(Inner(d.Viewport).DrawPenLine(2, 2, 2, 2, kBlack, 9, 5, false));  // cosmetic: nothing
        EXPECT_TRUE(d.Painted().empty());
    }
    {
        Canvas c;
        // Width 5 reaches two rows to either side of row 20, so 18 and 22 are painted while 16 and
        // 24 must stay clear.
        EXPECT_TRUE(Inner(c.Viewport).DrawPenLine(10, 20, 30, 20, kBlack, 5, 1, true));
        const PixelSet s = c.Painted();
        EXPECT_TRUE(s.count({20, 18}));
        EXPECT_TRUE(s.count({20, 22}));
        EXPECT_FALSE(s.count({20, 24}));
        EXPECT_FALSE(s.count({20, 16}));
    }
}

}  // namespace test_raster

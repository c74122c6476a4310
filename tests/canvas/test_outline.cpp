// Outlines of selections and the marquee on Timer1, read from picDisp's own pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "tests/canvas/viewport_test_util.h"

namespace test_outline {

using viewport_test::FakeHost;

namespace {

// Test host that owns the viewport under test and logs what it reports. Tests load a ramp, choose
// a tool, set drag corners, draw or fire Timer1, then compare snapshots of the display surface.
// The lambdas connected in the constructor capture this, so an instance has to stay where it was
// built; copying or moving it would leave them pointing at the old object.
struct OutlineHost : FakeHost {
    // One text line per measure event, in order of arrival, so a test can check both the number of
    // reports and their exact values.
    std::vector<std::string> Measures;
    OutlineHost() : FakeHost(400, 300) {
        Viewport.DispMeasureRectangle.Connect([this](int32_t a, int32_t b, int32_t c, int32_t d) {
            Measures.push_back("Rect " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
                               std::to_string(d));
        });
        // The radius arrives as a float and the cast drops its fraction, so 14.5 and 14.75 are
        // both logged as 14.
        Viewport.DispMeasureOval.Connect([this](int32_t xc, int32_t yc, float r, int32_t w, int32_t hh) {
            Measures.push_back("Oval " + std::to_string(xc) + " " + std::to_string(yc) + " " +
                               std::to_string(static_cast<int>(r)) + " " + std::to_string(w) + " " +
                               std::to_string(hh));
        });
    }
    // A grey-scale ramp over the whole image, so that inversions always change a pixel.
    void LoadRamp(int w, int h, int magnify = 1) {
        // The image and the zoom are in place before ViewportResize runs, and the tests take their
        // first snapshot only after that.
        Viewport.DIB.CreateBlankDIB(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) gdi::SetPixelV(Viewport.DIB.DIBhDC(), x, y, Color(x, y));
        Viewport.SetMagnify(static_cast<int16_t>(magnify));
        Viewport.ViewportResize();
    }
    // Writes the drag corners straight into the viewport's state, without mouse events. They are
    // display pixels, not image pixels: at zoom 2 a corner at 10 is reported as image column 5. No
    // ordering is applied, so a reversed drag can be set up as it stands.
    void SetDrag(float x1, float y1, float x2, float y2) {
        Inner(Viewport).DragX1() = x1;
        Inner(Viewport).DragY1() = y1;
        Inner(Viewport).DragX2() = x2;
        Inner(Viewport).DragY2() = y2;
    }
    // Returns a copy, so a snapshot keeps its pixels while later drawing changes the surface. Rows
    // follow each other without padding, which is why tests reach pixel (x, y) at index y * w + x.
    std::vector<uint32_t> Shown() {
        const int w = Viewport.picDisp.InnerWidthPixels(), h = Viewport.picDisp.InnerHeightPixels();
        const uint32_t* b = Viewport.picDisp.Bits();
        return std::vector<uint32_t>(b, b + static_cast<size_t>(w) * h);
    }
    uint32_t At(int x, int y) { return static_cast<uint32_t>(Viewport.picDisp.Point(x, y)); }
};

// Counts pixels whose low 24 bits differ; the top byte is masked off because it carries no colour.
// Only the common length is compared, so a change in size alone adds nothing to the count.
int CountDiff(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
    return n;
}

}  // namespace

// The box is drawn by inverting pixels, so a second identical call must cancel the first exactly.
// That holds only while drag corners, zoom and picture stay the same between the two calls.
TEST(Outline, InvertedBoxDrawnTwiceRestoresThePicture) {
    OutlineHost h;
    h.LoadRamp(120, 90);
    h.Viewport.SetCanvasOp(CanvasOpRectangleRegion);
    h.SetDrag(10, 5, 19, 30);
    const auto before = h.Shown();
    Inner(h.Viewport).DrawRegionRubberBand(false);
    const auto once = h.Shown();
    EXPECT_GT(CountDiff(before, once), 0);
    // columns 10 to 19 selected at zoom 1: the outline runs from x = 10 to x = 20
    const int w = h.Viewport.picDisp.InnerWidthPixels();
    // The flags collect changes over rows 0 to 39, which cover the box from y = 5 down to its
    // lower edge. Looking at whole columns avoids depending on which pixels of the dotted line are
    // set.
    bool col20 = false, col21 = false, col9 = false;
    for (int y = 0; y < 40; ++y) {
        col20 |= before[y * w + 20] != once[y * w + 20];
        col21 |= before[y * w + 21] != once[y * w + 21];
        col9 |= before[y * w + 9] != once[y * w + 9];
    }
    EXPECT_TRUE(col20);
    EXPECT_FALSE(col21);
    EXPECT_FALSE(col9);
    Inner(h.Viewport).DrawRegionRubberBand(false);
    EXPECT_EQ(CountDiff(before, h.Shown()), 0);
    // Both calls report, the erasing one included. The values are the selected pixels 10 to 19,
    // not the outline's outer edge at 20.
    ASSERT_EQ(h.Measures.size(), 2u);
    EXPECT_EQ(h.Measures[0], "Rect 10 5 19 30");
}

// The drag starts at the bottom right and ends at the top left. The report must still give the
// smaller coordinates first, so (40, 50)-(10, 20) becomes 10 20 40 50.
TEST(Outline, ReversedDragRectangleIsOrdered) {
    OutlineHost h;
    h.LoadRamp(120, 90);
    h.Viewport.SetCanvasOp(CanvasOpRectangleRegion);
    h.SetDrag(40, 50, 10, 20);
    Inner(h.Viewport).DrawRegionRubberBand(false);
    ASSERT_EQ(h.Measures.size(), 1u);
    EXPECT_EQ(h.Measures[0], "Rect 10 20 40 50");
}

// The report holds the top left corner, the radius, the width and the height in image pixels.
// Sizes count both end pixels before dividing by the zoom: at zoom 2, 10 to 69 is 60 display
// pixels, so 30. At zoom 3, 0 to 30 is 31 pixels, and 31 / 3 is cut to 10. The radius is half the
// longer side without that extra pixel: 90 / 2 / 3 = 15. The third case is the first one dragged
// backwards.
TEST(Outline, OvalMeasuresReportCornerRadiusAndSize) {
    struct Case {
        int magnify;
        float x1, y1, x2, y2;
        const char* expected;
    };
    const Case cases[] = {
        {1, 5, 7, 34, 26, "Oval 5 7 14 30 20"},
        {2, 10, 14, 69, 53, "Oval 5 7 14 30 20"},
        {1, 34, 26, 5, 7, "Oval 5 7 14 30 20"},
        {3, 0, 0, 30, 90, "Oval 0 0 15 10 30"},
    };
    for (const auto& c : cases) {
        OutlineHost h;
        h.LoadRamp(100, 100, c.magnify);
        h.Viewport.SetCanvasOp(CanvasOpOvalRegion);
        h.SetDrag(c.x1, c.y1, c.x2, c.y2);
        Inner(h.Viewport).DrawRegionRubberBand(true);
        ASSERT_EQ(h.Measures.size(), 1u);
        EXPECT_EQ(h.Measures[0], c.expected) << c.magnify << " " << c.x1;
    }
}

// Unlike the inverted rectangle, the standard oval is painted in a fixed grey, so drawing it twice
// does not erase it. The surface has to be cleared before each draw, or outlines from earlier drag
// positions would pile up.
TEST(Outline, StandardOvalIsGreyDotsOnAClearedSurface) {
    OutlineHost h;
    h.LoadRamp(120, 90);
    h.Viewport.SetCanvasOp(CanvasOpOvalRegion);
    h.SetDrag(10, 10, 70, 50);
    const auto before = h.Shown();
    Inner(h.Viewport).DrawRegionRubberBand(false);
    const auto after = h.Shown();
    int grey = 0;
    for (size_t i = 0; i < after.size(); ++i)
        if (before[i] != after[i]) {
            EXPECT_EQ(after[i] & 0xFFFFFF, 0x808080u);
            ++grey;
        }
    EXPECT_GT(grey, 20);
    // drawing it again clears first: the same picture
    Inner(h.Viewport).DrawRegionRubberBand(false);
    EXPECT_EQ(CountDiff(after, h.Shown()), 0);
    // The drawing changes the pen colour and style on the shared picture box, so both must be back
    // at 0 for whatever draws there next.
    EXPECT_EQ(h.Viewport.picDisp.ForeColor, 0u);
    EXPECT_EQ(h.Viewport.picDisp.DrawStyle, 0);
}

// Only the standard rectangle and oval tick at 300 ms; the alternative look and the lasso use 600
// ms, and the alternative setting makes no difference to the lasso.
TEST(Outline, MarqueeIntervalByToolAndLook) {
    const std::tuple<int32_t, bool, int> cases[] = {
        {CanvasOpRectangleRegion, false, 300}, {CanvasOpOvalRegion, false, 300},
        {CanvasOpRectangleRegion, true, 600},  {CanvasOpOvalRegion, true, 600},
        {CanvasOpLasso, false, 600},           {CanvasOpLasso, true, 600},
    };
    for (const auto& [op, alt, ms] : cases) {
        OutlineHost h;
        h.LoadRamp(50, 50);
        h.Viewport.SetCanvasOp(op);
        h.Viewport.SetUseAlternativeRegionMarquee(alt);
        // Leftover values are planted in the phase, the colour and the draw mode, so the checks
        // below show that StartMarquee resets them and does not merely find them at their
        // defaults.
        Inner(h.Viewport).MarqueePhase() = 3;
        h.Viewport.picDisp.ForeColor = 0x123456;
        h.Viewport.picDisp.DrawMode = 6;
        Inner(h.Viewport).StartMarquee();
        EXPECT_EQ(Inner(h.Viewport).Timer1().Interval(), ms) << op << alt;
        EXPECT_TRUE(Inner(h.Viewport).Timer1().Enabled());
        EXPECT_TRUE(Inner(h.Viewport).Timer1().Running());
        EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), 0);
        EXPECT_EQ(h.Viewport.picDisp.ForeColor, 0u);
        EXPECT_EQ(h.Viewport.picDisp.DrawMode, 13);
        Inner(h.Viewport).StopMarquee();
        EXPECT_FALSE(Inner(h.Viewport).Timer1().Enabled());
        EXPECT_FALSE(Inner(h.Viewport).Timer1().Running());
    }
}

// Inverting the whole box line turns dots into gaps and gaps into dots, which looks like movement.
// The phase alternates between 0 and 1 and only a tick that starts at 0 inverts: the first tick
// swaps, the second leaves the pixels alone, the third swaps back.
TEST(Outline, RectangleMarqueeSwapsDotsEveryTwoTicks) {
    OutlineHost h;
    h.LoadRamp(120, 90);
    h.Viewport.SetCanvasOp(CanvasOpRectangleRegion);
    h.SetDrag(10, 10, 40, 40);
    Inner(h.Viewport).m_RegionMoveReady() = true;
    // The marquee only inverts what is already on the surface, so the dotted box has to be drawn
    // before the timer starts.
    Inner(h.Viewport).DrawRegionRubberBand(false);
    const auto dotted = h.Shown();
    Inner(h.Viewport).StartMarquee();
    Inner(h.Viewport).Timer1().Fire();
    EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), 1);
    const auto swapped = h.Shown();
    const int w = h.Viewport.picDisp.InnerWidthPixels();
    // every pixel of the box line (10..41) is inverted, nothing else
    for (int x = 10; x <= 41; ++x) {
        EXPECT_EQ(swapped[10 * w + x] & 0xFFFFFF, ~dotted[10 * w + x] & 0xFFFFFF) << x;
        EXPECT_EQ(swapped[41 * w + x] & 0xFFFFFF, ~dotted[41 * w + x] & 0xFFFFFF) << x;
    }
    // The line runs from 10 to 41, 32 pixels a side. With each corner counted once that is 4 * 31
    // = 124 pixels, so an equal count proves that nothing off the line changed.
    EXPECT_EQ(CountDiff(dotted, swapped), 4 * 31);
    Inner(h.Viewport).Timer1().Fire();
    EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), 0);
    EXPECT_EQ(CountDiff(swapped, h.Shown()), 0);
    Inner(h.Viewport).Timer1().Fire();
    EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), 1);
    EXPECT_EQ(CountDiff(dotted, h.Shown()), 0);
}

// The limit is strict: a span of 10 draws nothing and 11 draws. A tick that draws nothing must
// also leave the phase at 0, so the cycle starts from its beginning once the box is large enough.
TEST(Outline, MarqueeNeedsMoreThanTenDisplayPixels) {
    // (x2 - x1, drawn?)
    const std::pair<int, bool> cases[] = {{10, false}, {11, true}, {5, false}, {30, true}};
    for (const auto& [span, drawn] : cases) {
        OutlineHost h;
        h.LoadRamp(120, 90);
        h.Viewport.SetCanvasOp(CanvasOpRectangleRegion);
        h.SetDrag(10, 10, static_cast<float>(10 + span), static_cast<float>(10 + span));
        Inner(h.Viewport).m_RegionMoveReady() = true;
        Inner(h.Viewport).StartMarquee();
        const auto before = h.Shown();
        Inner(h.Viewport).Timer1().Fire();
        EXPECT_EQ(CountDiff(before, h.Shown()) > 0, drawn) << span;
        EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), drawn ? 1 : 0);
    }
}

// Two separate conditions hold the marquee back: m_RegionMoveReady not being set, and
// RegionDragging being set. The first tick meets the former, the second the latter, and neither
// may touch the pixels or the phase.
TEST(Outline, NoMarqueeWhileDraggingOrWithoutRegion) {
    OutlineHost h;
    h.LoadRamp(120, 90);
    h.Viewport.SetCanvasOp(CanvasOpRectangleRegion);
    h.SetDrag(10, 10, 60, 60);
    Inner(h.Viewport).StartMarquee();
    const auto before = h.Shown();
    Inner(h.Viewport).Timer1().Fire();  // nothing floats
    Inner(h.Viewport).m_RegionMoveReady() = true;
    Inner(h.Viewport).RegionDragging() = true;
    Inner(h.Viewport).Timer1().Fire();
    EXPECT_EQ(CountDiff(before, h.Shown()), 0);
    EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), 0);
}

// The oval has three looks, so the phase runs 1, 2, 0 and then 1 again. The size limit applies to
// the radius, taken from the longer side: 20 / 2 = 10 is too small, while 21 / 2 = 10.5 passes
// although the height is only 10.
TEST(Outline, OvalMarqueeCyclesDashStylesAndNeedsRadiusAboveTen) {
    OutlineHost h;
    h.LoadRamp(120, 90);
    h.Viewport.SetCanvasOp(CanvasOpOvalRegion);
    Inner(h.Viewport).m_RegionMoveReady() = true;
    h.SetDrag(10, 10, 30, 30);  // radius 10: no marquee
    Inner(h.Viewport).StartMarquee();
    Inner(h.Viewport).Timer1().Fire();
    EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), 0);
    h.SetDrag(10, 10, 31, 20);  // radius 10.5
    std::vector<std::vector<uint32_t>> looks;
    const int16_t phases[] = {1, 2, 0, 1};
    for (int16_t p : phases) {
        Inner(h.Viewport).Timer1().Fire();
        EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), p);
        looks.push_back(h.Shown());
    }
    // each tick repaints first, so the same phase gives the same picture
    EXPECT_EQ(CountDiff(looks[0], looks[3]), 0);
    EXPECT_GT(CountDiff(looks[0], looks[1]), 0);
    EXPECT_GT(CountDiff(looks[1], looks[2]), 0);
}

// This look paints two fixed greys and does not invert, so exact colours can be checked at chosen
// points. Successive ticks exchange the two greys.
TEST(Outline, AlternativeRectangleMarqueeSwapsTwoGreys) {
    OutlineHost h;
    h.LoadRamp(120, 90);
    h.Viewport.SetCanvasOp(CanvasOpRectangleRegion);
    h.Viewport.SetUseAlternativeRegionMarquee(true);
    Inner(h.Viewport).m_RegionMoveReady() = true;
    h.SetDrag(10, 10, 50, 50);
    Inner(h.Viewport).StartMarquee();
    Inner(h.Viewport).Timer1().Fire();
    EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), 1);
    // phase 0 drew: dark from i to i + 4, light from i + 5 to i + 8, on rows 10 and 50
    EXPECT_EQ(h.At(10, 10) & 0xFFFFFF, 0x606060u);
    EXPECT_EQ(h.At(13, 50) & 0xFFFFFF, 0x606060u);
    EXPECT_EQ(h.At(15, 10) & 0xFFFFFF, 0xC0C0C0u);
    EXPECT_EQ(h.At(50, 12) & 0xFFFFFF, 0x606060u);
    EXPECT_EQ(h.At(10, 16) & 0xFFFFFF, 0xC0C0C0u);
    // The end of a dash is not painted: the dark one starting at 10 covers 10 to 13 and the light
    // one starts at 15, so pixel 14 still shows the image.
    EXPECT_EQ(h.At(14, 10) & 0xFFFFFF, OutlineHost::Color(14, 10));
    Inner(h.Viewport).Timer1().Fire();
    EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), 2);
    EXPECT_EQ(h.At(10, 10) & 0xFFFFFF, 0xC0C0C0u);
    EXPECT_EQ(h.At(15, 10) & 0xFFFFFF, 0x606060u);
    // The phase is 2 here. It is set back to 0 before drawing, so the dark dash is at 10 again, as
    // on the first tick.
    Inner(h.Viewport).Timer1().Fire();  // phase above 1 goes back to 0 first
    EXPECT_EQ(h.At(10, 10) & 0xFFFFFF, 0x606060u);
}

// The alternative oval takes its stripes from a brush, so a changed pixel can only be black or
// white. Drawing the rubber band already moves the phase on to 1, without a timer tick.
TEST(Outline, AlternativeOvalIsFramedWithBlackAndWhiteStripes) {
    OutlineHost h;
    h.LoadRamp(120, 90);
    h.Viewport.SetCanvasOp(CanvasOpOvalRegion);
    h.Viewport.SetUseAlternativeRegionMarquee(true);
    h.SetDrag(10, 10, 70, 60);
    const auto before = h.Shown();
    Inner(h.Viewport).DrawRegionRubberBand(false);
    const auto after = h.Shown();
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i)
        if (before[i] != after[i]) {
            const uint32_t c = after[i] & 0xFFFFFF;
            EXPECT_TRUE(c == 0 || c == 0xFFFFFF) << std::hex << c;
            ++changed;
        }
    EXPECT_GT(changed, 20);
    EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), 1);
}

// Checks each brush bit by bit by filling an 8 by 8 image, exactly one tile of the pattern, and
// reading it back.
TEST(Outline, RegionBrushesHoldTheStripeTable) {
    const uint8_t rows[4][8] = {
        {0x70, 0xE1, 0xC3, 0x87, 0x0E, 0x1C, 0x38, 0x70},
        {0x87, 0x0E, 0x1C, 0x38, 0x70, 0xE1, 0xC3, 0x87},
        {0xC3, 0x87, 0x0E, 0x1C, 0x38, 0x70, 0xE1, 0xC3},
        {0x3C, 0x78, 0xF1, 0xE3, 0xC7, 0x8F, 0x1E, 0x3C},
    };
    OutlineHost h;
    for (int16_t i = 0; i < 4; ++i) {
        gdi::HBRUSH brush = Inner(h.Viewport).CreateRegionBrush(i);
        ASSERT_NE(brush, nullptr);
        clsDIB d;
        d.CreateBlankDIB(8, 8);
        // A two-colour pattern brush takes its colours from the device context when it is used:
        // clear bits get the text colour, set bits the background colour. Both are set before the
        // fill so that black and white map to known bits.
        gdi::SetTextColor(d.DIBhDC(), 0);
        gdi::SetBkColor(d.DIBhDC(), 0xFFFFFF);
        gdi::RECT rc{0, 0, 8, 8};
        gdi::FillRect(d.DIBhDC(), &rc, brush);
        // The caller owns the brush that CreateRegionBrush returns and has to delete it. By now
        // the fill is done and the pixels no longer depend on it.
        gdi::DeleteObject(brush);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The highest bit of a row byte is the leftmost pixel: x = 0 reads bit 7 and x = 7
                // reads bit 0.
                const bool white = (rows[i][y] >> (7 - x)) & 1;
                EXPECT_EQ(gdi::GetPixel(d.DIBhDC(), x, y), white ? 0xFFFFFFu : 0u) << i << " " << x << " " << y;
            }
    }
}

namespace {
// A five-pointed star drawn in one stroke round (cx, cy), closed by repeating the first point.
std::vector<gdi::POINT> Star(int cx, int cy, double r) {
    std::vector<gdi::POINT> pts;
    for (int k = 0; k <= 5; ++k) {
        const double a = (-90.0 + 144.0 * (k % 5)) * M_PI / 180.0;
        pts.push_back({static_cast<int32_t>(std::lround(cx + r * std::cos(a))),
                       static_cast<int32_t>(std::lround(cy + r * std::sin(a)))});
    }
    return pts;
}
}  // namespace

// The stroke winds twice round the inner pentagon. The alternate rule counts that as outside, so
// the pentagon becomes a hole with a frame of its own; the winding rule counts it as inside, and
// only the outer contour is framed.
TEST(Outline, LassoMarqueeFramesTheStarCentreOnlyWithTheAlternateRule) {
    for (bool alternate : {false, true}) {
        OutlineHost h;
        h.LoadRamp(200, 200);
        h.Viewport.SetCanvasOp(CanvasOpLasso);
        h.Viewport.SetLassoIsAlternate(alternate);
        Inner(h.Viewport).LassoPoints() = Star(100, 100, 60);
        // The count is kept apart from the vector and must be set with it; here it is 6, the
        // repeated closing point included.
        Inner(h.Viewport).LassoPointCount() = static_cast<int32_t>(Inner(h.Viewport).LassoPoints().size());
        Inner(h.Viewport).LassoMade() = true;
        Inner(h.Viewport).StartMarquee();
        const auto before = h.Shown();
        Inner(h.Viewport).Timer1().Fire();
        const auto after = h.Shown();
        const int w = h.Viewport.picDisp.InnerWidthPixels();
        int centre = 0, all = 0;
        for (int y = 0; y < h.Viewport.picDisp.InnerHeightPixels(); ++y)
            for (int x = 0; x < w; ++x) {
                if (before[y * w + x] == after[y * w + x]) continue;
                ++all;
                // the inner pentagon's edges lie about 18.5 pixels from the centre, the star's
                // inner corners about 23
                if (std::hypot(x + 0.5 - 100, y + 0.5 - 100) < 20.5) ++centre;
            }
        EXPECT_GT(all, 100);
        if (alternate) EXPECT_GT(centre, 10);
        else EXPECT_EQ(centre, 0);
        EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), 1);
    }
}

// Four brushes give the phases 1 to 4. A tick that finds 4 starts over with the first brush and
// leaves 1, so 0 is seen only before the first tick.
TEST(Outline, LassoMarqueeCyclesFourBrushesAndStopsWithoutALasso) {
    OutlineHost h;
    h.LoadRamp(200, 200);
    h.Viewport.SetCanvasOp(CanvasOpLasso);
    Inner(h.Viewport).LassoPoints() = Star(100, 100, 60);
    Inner(h.Viewport).LassoPointCount() = static_cast<int32_t>(Inner(h.Viewport).LassoPoints().size());
    Inner(h.Viewport).LassoMade() = true;
    Inner(h.Viewport).StartMarquee();
    const int16_t phases[] = {1, 2, 3, 4, 1, 2};
    for (int16_t p : phases) {
        Inner(h.Viewport).Timer1().Fire();
        EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), p);
    }
    EXPECT_TRUE(Inner(h.Viewport).Timer1().Enabled());
    // Once no lasso is made, the next tick switches the timer off itself; StopMarquee is not
    // called here.
    Inner(h.Viewport).LassoMade() = false;
    Inner(h.Viewport).Timer1().Fire();
    EXPECT_FALSE(Inner(h.Viewport).Timer1().Enabled());
}

TEST(Outline, RubberBandHidesTheGripsDragFrame) {
    OutlineHost h;
    h.LoadRamp(100, 80);
    h.Viewport.SetCanvasOp(CanvasOpHandScroll);
    h.Viewport.ViewportPicPaint();
    // the whole image at 100 % with the hand tool and no bars: the grips show
    ASSERT_TRUE(Inner(h.Viewport).picGrip()[0].Visible());
    Inner(h.Viewport).ShowDragFrame(true);
    // Written to the field directly, not through SetCanvasOp, so nothing that setter does can
    // account for the hidden frame checked below.
    Inner(h.Viewport).m_CanvasOp() = CanvasOpRectangleRegion;
    h.SetDrag(10, 10, 40, 40);
    Inner(h.Viewport).DrawRegionRubberBand(false);
    EXPECT_FALSE(Inner(h.Viewport).shpDrag().Visible());
}

// Drag corners are relative to the visible part of the image, so reports must add its start. At
// zoom 2 the scroll values 101 and 51 give a start of 50 and 25, fractions dropped.
TEST(Outline, MeasuresAddTheVisibleStartOfAScrolledView) {
    OutlineHost h;
    h.LoadRamp(1000, 800, 2);
    h.Viewport.SetScrollValues(101, 51, true, true);
    int32_t vx = 0, vy = 0;
    h.Viewport.GetVisibleStartInfo(vx, vy);
    ASSERT_EQ(vx, 50);
    ASSERT_EQ(vy, 25);
    h.Viewport.SetCanvasOp(CanvasOpRectangleRegion);
    h.SetDrag(10, 6, 39, 61);
    Inner(h.Viewport).DrawRegionRubberBand(false);
    h.Viewport.SetCanvasOp(CanvasOpOvalRegion);
    h.SetDrag(10, 6, 39, 61);
    Inner(h.Viewport).DrawRegionRubberBand(true);
    ASSERT_EQ(h.Measures.size(), 2u);
    // Worked through for the rectangle: 10 / 2 + 50 = 55, 6 / 2 + 25 = 28, 39 / 2 cut to 19 + 50 =
    // 69, and 61 / 2 cut to 30 + 25 = 55.
    EXPECT_EQ(h.Measures[0], "Rect 55 28 69 55");
    // The start shifts only the corner. The size stays (39 - 10 + 1) / 2 = 15 by (61 - 6 + 1) / 2
    // = 28, and the radius 55 / 2 / 2 = 13.75 is logged as 13.
    EXPECT_EQ(h.Measures[1], "Oval 55 28 13 15 28");
}

}  // namespace test_outline

// Oval and lasso regions: masks against independent inside tests, the cut, redraw, Cut and Copy.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ArrayView2D.h"
#include "tests/canvas/viewport_test_util.h"

namespace test_lasso {

using viewport_test::FakeHost;

namespace {

struct LassoHost : FakeHost {
    LassoHost() : FakeHost(400, 300) {}
    // The operation is chosen last, when the image, its magnification and the layout are settled,
    // so the lasso starts on a finished view.
    void LoadFull(int w, int h, int magnify = 1) {
        Viewport.DIB.CreateBlankDIB(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) gdi::SetPixelV(Viewport.DIB.DIBhDC(), x, y, Color(x, y));
        Viewport.SetMagnify(static_cast<int16_t>(magnify));
        Viewport.ViewportResize();
        Viewport.SetCanvasOp(CanvasOpLasso);
    }
    // The points of a released lasso: the first repeated at the end.
    void SetLasso(std::vector<gdi::POINT> pts) {
        // Writes the outline straight into the control without mouse events. Points are in display
        // pixels, which at magnification 1 without scrolling are also image pixels.
        pts.push_back(pts.front());
        Inner(Viewport).LassoPoints() = pts;
        Inner(Viewport).LassoPointCount() = static_cast<int32_t>(pts.size());
    }
    bool Cut() {
        // CutLassoRegion does not mark the lasso as closed, and the hit test, Cut and Copy depend
        // on that mark. It is set here only after a successful cut.
        const bool ok = Inner(Viewport).CutLassoRegion();
        if (ok) Inner(Viewport).LassoMade() = true;
        return ok;
    }
};

// Gives the three colour bytes; the fourth one is not part of any comparison made with this.
uint32_t Px(clsDIB& d, int x, int y) { return gdi::GetPixel(d.DIBhDC(), x, y); }

// Is the centre of pixel (x, y) inside the polygon? Exact in integers: crossings of the row of
// centres y + 0.5 with each non-horizontal edge, counted when at or left of x + 0.5.
bool Inside(const std::vector<gdi::POINT>& p, int x, int y, bool alternate) {
    int crossings = 0, winding = 0;
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        gdi::POINT a = p[i], b = p[(i + 1) % n];
        // A horizontal edge never crosses a row of pixel centres.
        if (a.y == b.y) continue;
        int dir = 1;
        // Turns every edge to run downwards, so the test below needs one form only. The original
        // direction is kept for the winding sum.
        if (a.y > b.y) {
            std::swap(a, b);
            dir = -1;
        }
        // The upper end counts and the lower one does not, so a corner shared by two edges is met
        // once. With edges from 10 to 50 and from 50 to 90, row 50 belongs only to the second.
        if (!(a.y <= y && y < b.y)) continue;
        // 64-bit factors keep the products below from overflowing. dy is positive after the swap,
        // so multiplying by it does not turn the comparison round.
        const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
        // crossing x <= x + 0.5  <=>  (2y + 1 - 2ay) dx <= (2x + 1 - 2ax) dy
        if ((2 * int64_t(y) + 1 - 2 * a.y) * dx <= (2 * int64_t(x) + 1 - 2 * a.x) * dy) {
            ++crossings;
            winding += dir;
        }
    }
    // The middle of a star shows the difference: two crossings in the same direction are even, so
    // outside by the alternate rule, but their winding is 2, so inside by the other.
    return alternate ? (crossings % 2) != 0 : winding != 0;
}

// The ellipse inscribed in a w x h box: pixel centres within it.
bool InEllipse(int w, int h, int x, int y) {
    // Maps pixel centres to -1..1. In a 10 x 10 box, x = 0 gives -0.9 and x = 4 gives -0.1, so (0,
    // 0) is outside with 1.62 and (4, 0) inside with 0.82.
    const double u = (2.0 * x + 1 - w) / w, v = (2.0 * y + 1 - h) / h;
    return u * u + v * v <= 1.0;
}

std::vector<gdi::POINT> Star(int cx, int cy, double r) {
    std::vector<gdi::POINT> pts;
    for (int k = 0; k < 5; ++k) {
        // Starts at the top, as y grows downwards, and steps by 144 degrees to every second tip.
        // The outline therefore crosses itself and winds twice round the middle, where the two
        // fill rules part.
        const double a = (-90.0 + 144.0 * k) * M_PI / 180.0;
        pts.push_back({static_cast<int32_t>(std::lround(cx + r * std::cos(a))),
                       static_cast<int32_t>(std::lround(cy + r * std::sin(a)))});
    }
    return pts;
}

// The name goes into the failure messages.
struct PolygonCase {
    const char* name;
    std::vector<gdi::POINT> pts;
};

// Mixes convex, concave and self-crossing outlines. The spiral is one of the latter: its closing
// edge from (80, 50) to (10, 10) meets its own arm at (45, 30).
std::vector<PolygonCase> Polygons() {
    return {
        {"triangle", {{20, 10}, {90, 40}, {30, 80}}},
        {"diagonal square", {{50, 10}, {90, 50}, {50, 90}, {10, 50}}},
        {"concave", {{10, 10}, {100, 10}, {100, 70}, {60, 30}, {10, 70}}},
        {"star", Star(80, 70, 55)},
        {"figure eight", {{10, 10}, {70, 70}, {70, 10}, {10, 70}}},
        {"spiral", {{10, 10}, {120, 10}, {120, 100}, {30, 100}, {30, 30}, {100, 30}, {100, 80}, {50, 80}, {50, 50}, {80, 50}}},
    };
}

}  // namespace

TEST(Lasso, MaskRegionAndSnapshotFollowThePolygonAndItsFillRule) {
    for (const auto& pc : Polygons()) {
        for (bool alternate : {false, true}) {
            // A new host for each outline and rule, so no region from an earlier round can colour
            // the result.
            LassoHost h;
            h.LoadFull(200, 150);
            h.Viewport.SetLassoIsAlternate(alternate);
            h.SetLasso(pc.pts);
            ASSERT_TRUE(h.Cut()) << pc.name;
            auto& v = h.Viewport;
            int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
            for (auto p : pc.pts) {
                minX = std::min(minX, p.x);
                minY = std::min(minY, p.y);
                maxX = std::max(maxX, p.x);
                maxY = std::max(maxY, p.y);
            }
            // The box includes both ends and gets a margin of 2 pixels on each side: 20 to 90 is
            // 71 wide, with the margins 75.
            const int rw = maxX - minX + 1 + 4, rh = maxY - minY + 1 + 4;
            ASSERT_EQ(v.DIBmask.DIBWidth(), rw) << pc.name;
            ASSERT_EQ(v.DIBmask.DIBHeight(), rh);
            ASSERT_EQ(v.DIBregion.DIBWidth(), rw);
            ASSERT_EQ(v.DIBregion.DIBHeight(), rh);
            int mismatches = 0;
            for (int y = 0; y < rh; ++y)
                for (int x = 0; x < rw; ++x) {
                    // Takes off the margin and adds the corner of the box to get from bitmap to
                    // image coordinates.
                    const int ix = x - 2 + minX, iy = y - 2 + minY;
                    const bool in = Inside(pc.pts, ix, iy, alternate);
                    const uint32_t m = Px(v.DIBmask, x, y), r = Px(v.DIBregion, x, y);
                    // In the mask black is inside and white outside; the region bitmap holds image
                    // pixels inside and black outside.
                    if (m != (in ? 0u : 0xFFFFFFu)) ++mismatches;
                    if (r != (in ? LassoHost::Color(ix, iy) : 0u)) ++mismatches;
                }
            EXPECT_EQ(mismatches, 0) << pc.name << " alternate " << alternate;
            // the lifted area is white in the snapshot; DIB itself unchanged
            int snapBad = 0, dibBad = 0;
            // The snapshot is what lies under the floating region, so it already has the hole,
            // while the image itself changes only when the region is redrawn.
            for (int y = 0; y < 150; ++y)
                for (int x = 0; x < 200; ++x) {
                    const bool in = Inside(pc.pts, x, y, alternate);
                    snapBad += Px(v.DIBsnap, x, y) != (in ? 0xFFFFFFu : LassoHost::Color(x, y));
                    dibBad += Px(v.DIB, x, y) != LassoHost::Color(x, y);
                }
            EXPECT_EQ(snapBad, 0) << pc.name;
            EXPECT_EQ(dibBad, 0);
            EXPECT_EQ(Inner(v).DragX1(), static_cast<float>(minX - 2));
            EXPECT_EQ(Inner(v).DragY1(), static_cast<float>(minY - 2));
            // The far edge is one past the last column, left plus width: for the triangle 18 + 75
            // = 93.
            EXPECT_EQ(Inner(v).DragX2(), static_cast<float>(minX - 2 + rw));
            EXPECT_EQ(Inner(v).DragY2(), static_cast<float>(minY - 2 + rh));
            EXPECT_EQ(Inner(v).RegionImageX(), minX - 2);
            // The state a good cut leaves: a region ready to move and transparent, not yet counted
            // as moved, with the busy flag off and the working bitmap freed.
            EXPECT_TRUE(v.RegionMoveReady());
            EXPECT_TRUE(v.RegionTransparent());
            EXPECT_FALSE(v.RegionPastedOrMoved());
            EXPECT_FALSE(Inner(v).ScrollSyncBusy());
            EXPECT_FALSE(Inner(v).DIBwork().DIBhDIB());
        }
    }
}

// The two triangles of the eight are wound once each, in opposite directions. One crossing is odd
// and a winding of 1 or -1 is not zero, so the rules agree everywhere.
TEST(Lasso, FigureEightGivesTheSameRegionWithEitherRule) {
    std::vector<uint32_t> masks[2];
    for (int alt = 0; alt < 2; ++alt) {
        LassoHost h;
        h.LoadFull(120, 100);
        h.Viewport.SetLassoIsAlternate(alt != 0);
        h.SetLasso({{10, 10}, {70, 70}, {70, 10}, {10, 70}});
        ASSERT_TRUE(h.Cut());
        for (int y = 0; y < h.Viewport.DIBmask.DIBHeight(); ++y)
            for (int x = 0; x < h.Viewport.DIBmask.DIBWidth(); ++x) masks[alt].push_back(Px(h.Viewport.DIBmask, x, y));
    }
    EXPECT_EQ(masks[0], masks[1]);
}

TEST(Lasso, AtZoomTwoPointsAreHalvedIntoImagePixels) {
    LassoHost h;
    h.LoadFull(150, 120, 2);
    const std::vector<gdi::POINT> display = {{20, 20}, {180, 30}, {100, 170}};
    h.SetLasso(display);
    ASSERT_TRUE(h.Cut());
    std::vector<gdi::POINT> image;
    // The display points are all even, so halving them is exact and the expected polygon needs no
    // rounding rule.
    for (auto p : display) image.push_back({p.x / 2, p.y / 2});
    // box 10..90 x 10..85
    EXPECT_EQ(h.Viewport.DIBmask.DIBWidth(), 81 + 4);
    EXPECT_EQ(h.Viewport.DIBmask.DIBHeight(), 76 + 4);
    int bad = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 85; ++x)
            bad += (Px(h.Viewport.DIBmask, x, y) == 0) != Inside(image, x - 2 + 10, y - 2 + 10, false);
    EXPECT_EQ(bad, 0);
    // The drag rectangle stays in display pixels: the image box starts at 10 - 2 = 8, which is 16
    // on the display, and ends at 2 * (8 + 85) = 186.
    EXPECT_EQ(Inner(h.Viewport).DragX1(), 2.0f * 8);
    EXPECT_EQ(Inner(h.Viewport).DragX2(), 2.0f * (8 + 85));
}

// A refused cut must also clean up: no region, the busy flag off and the mouse pointer back to its
// default.
TEST(Lasso, TooSmallOrFlatOutlinesMakeNoRegion) {
    const std::vector<std::vector<gdi::POINT>> cases = {
        {{10, 10}, {18, 10}, {18, 40}},            // 9 wide
        {{10, 10}, {60, 12}, {20, 18}},            // 9 high
        {{10, 10}, {60, 60}, {30, 30}},            // on one straight line
        {{10, 10}, {60, 10}, {60, 14}, {10, 14}},  // wide but 4 rows inside
    };
    for (const auto& pts : cases) {
        // Calls CutLassoRegion directly below, so the flag that the Cut helper sets plays no part.
        LassoHost h;
        h.LoadFull(120, 100);
        h.SetLasso(pts);
        EXPECT_FALSE(Inner(h.Viewport).CutLassoRegion());
        EXPECT_FALSE(h.Viewport.RegionMoveReady());
        EXPECT_FALSE(Inner(h.Viewport).ScrollSyncBusy());
        EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
    }
    LassoHost h;
    h.LoadFull(120, 100);
    // Two equal points are what a click without movement would give: a closed outline with no
    // area.
    Inner(h.Viewport).LassoPoints() = {{10, 10}, {10, 10}};
    Inner(h.Viewport).LassoPointCount() = 2;
    EXPECT_FALSE(Inner(h.Viewport).CutLassoRegion());
    // This outline is large enough, so only the busy flag can be the reason for the refusal. The
    // flag must stay set, because the refused call was not the one that raised it.
    h.SetLasso({{10, 10}, {60, 10}, {60, 60}});
    Inner(h.Viewport).ScrollSyncBusy() = true;
    EXPECT_FALSE(Inner(h.Viewport).CutLassoRegion());
    EXPECT_TRUE(Inner(h.Viewport).ScrollSyncBusy());
}

TEST(Lasso, WiderThanTheViewLeavesNoMargin) {
    LassoHost h;
    h.LoadFull(200, 150);
    const int cw = h.Viewport.picDispScaleWidth(), ch = h.Viewport.picDispScaleHeight();
    // The numbers below hold only if the whole 200 x 150 image is in view, so that is settled
    // first.
    ASSERT_EQ(cw, 200);
    ASSERT_EQ(ch, 150);
    h.SetLasso({{0, 20}, {197, 20}, {100, 100}});
    ASSERT_TRUE(h.Cut());
    // 0 to 197 is 198 wide, and with both margins 202, more than the 200 of the view. The box then
    // takes the full width from 0, while the height keeps its margins and starts at 20 - 2 = 18.
    EXPECT_EQ(h.Viewport.DIBmask.DIBWidth(), 200);
    EXPECT_EQ(h.Viewport.DIBmask.DIBHeight(), 81 + 4);
    EXPECT_EQ(Inner(h.Viewport).DragX1(), 0.0f);
    EXPECT_EQ(Inner(h.Viewport).DragY1(), 18.0f);
}

// With the alternate rule the middle of the star is a hole in the mask, yet a pointer there still
// counts as on the lasso.
TEST(Lasso, HitTestAlwaysUsesTheWindingRule) {
    LassoHost h;
    h.LoadFull(200, 150);
    h.Viewport.SetLassoIsAlternate(true);
    h.SetLasso(Star(80, 70, 55));
    ASSERT_TRUE(h.Cut());
    // Subtracting the region's place in the image turns image coordinates into mask coordinates.
    EXPECT_EQ(Px(h.Viewport.DIBmask, 80 - Inner(h.Viewport).RegionImageX(), 70 - Inner(h.Viewport).RegionImageY()),
              0xFFFFFFu);
    EXPECT_TRUE(Inner(h.Viewport).PointInLasso(80, 70));
    EXPECT_TRUE(Inner(h.Viewport).PointInLasso(80.4f, 69.6f));
    EXPECT_FALSE(Inner(h.Viewport).PointInLasso(5, 5));
    // Without the closed mark the same point is no longer a hit, whatever the outline says.
    Inner(h.Viewport).LassoMade() = false;
    EXPECT_FALSE(Inner(h.Viewport).PointInLasso(80, 70));
}

TEST(Lasso, CopyGivesTheLassoedPixelsOnWhiteAndCutPaintsTheShapeWhite) {
    LassoHost h;
    h.LoadFull(200, 150);
    const std::vector<gdi::POINT> pts = {{20, 10}, {90, 40}, {30, 80}};
    h.SetLasso(pts);
    ASSERT_TRUE(h.Cut());
    auto& v = h.Viewport;
    clsDIB copy;
    // The caller provides the target, in the size of the region bitmap; it starts out white, which
    // is what must remain outside the shape.
    copy.CreateBlankDIB(v.DIBregion.DIBWidth(), v.DIBregion.DIBHeight());
    v.doLassoCopy(copy);
    int bad = 0;
    for (int y = 0; y < copy.DIBHeight(); ++y)
        for (int x = 0; x < copy.DIBWidth(); ++x) {
            const int ix = x - 2 + 20, iy = y - 2 + 10;
            const bool in = Inside(pts, ix, iy, false);
            bad += Px(copy, x, y) != (in ? LassoHost::Color(ix, iy) : 0xFFFFFFu);
            // The margin can never belong to the shape, so it is checked for white without relying
            // on the inside test.
            if (x < 2 || y < 2) bad += Px(copy, x, y) != 0xFFFFFFu;
        }
    EXPECT_EQ(bad, 0);
    // Works on the image itself: the shape turns white there and everything else keeps its colour.
    v.doLassoCut();
    bad = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            bad += Px(v.DIB, x, y) != (Inside(pts, x, y, false) ? 0xFFFFFFu : LassoHost::Color(x, y));
    EXPECT_EQ(bad, 0);
    EXPECT_FALSE(Inner(v).DIBwork().DIBhDIB());
}

TEST(Lasso, CutAndCopyNeedAClosedLassoAndItsBitmaps) {
    LassoHost h;
    h.LoadFull(100, 80);
    h.SetLasso({{10, 10}, {60, 10}, {60, 60}});
    // Uses the control's own method and not the helper, so the bitmaps exist but LassoMade stays
    // off.
    ASSERT_TRUE(Inner(h.Viewport).CutLassoRegion());  // not marked closed
    clsDIB copy;
    copy.CreateBlankDIB(h.Viewport.DIBregion.DIBWidth(), h.Viewport.DIBregion.DIBHeight());
    h.Viewport.doLassoCopy(copy);
    h.Viewport.doLassoCut();
    // (40, 20) in the copy stands for image pixel (48, 28), inside the triangle, as is (50, 20) in
    // the image. Had either call acted, its pixel would differ.
    EXPECT_EQ(Px(copy, 40, 20), 0xFFFFFFu);
    EXPECT_EQ(Px(h.Viewport.DIB, 50, 20), LassoHost::Color(50, 20));
}

TEST(Lasso, MovingTheRegionShowsAWhiteHoleOfItsShape) {
    LassoHost h;
    h.LoadFull(200, 150);
    const std::vector<gdi::POINT> pts = {{20, 10}, {70, 20}, {30, 60}};
    h.SetLasso(pts);
    ASSERT_TRUE(h.Cut());
    auto& v = h.Viewport;
    const float dx = 100, dy = 50;
    // The region's corner and the drag rectangle describe the same place and must move by the same
    // amount before the redraw.
    Inner(v).RegionLeft() += dx;
    Inner(v).RegionTop() += dy;
    Inner(v).DragX1() += dx;
    Inner(v).DragX2() += dx;
    Inner(v).DragY1() += dy;
    Inner(v).DragY2() += dy;
    Inner(v).ShowFloatingRegion();
    int bad = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            uint32_t want = LassoHost::Color(x, y);
            // The hole is drawn first and the region over it, so where both fall on one pixel the
            // region wins. The expected colour is built in that order.
            if (Inside(pts, x, y, false)) want = 0xFFFFFFu;
            if (Inside(pts, x - 100, y - 50, false)) want = LassoHost::Color(x - 100, y - 50);
            bad += Px(v.DIB, x, y) != want;
        }
    EXPECT_EQ(bad, 0);
    // The box began at 20 - 2 = 18 and 10 - 2 = 8, and has moved by 100 and 50.
    EXPECT_EQ(Inner(v).RegionImageX(), 118);
    EXPECT_EQ(Inner(v).RegionImageY(), 58);
    // the picture shows it
    EXPECT_EQ(static_cast<uint32_t>(v.picDisp.Point(30, 20)) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(static_cast<uint32_t>(v.picDisp.Point(130, 70)) & 0xFFFFFF, LassoHost::Color(30, 20));
    // moving back restores the image
    Inner(v).RegionLeft() -= dx;
    Inner(v).RegionTop() -= dy;
    Inner(v).DragX1() -= dx;
    Inner(v).DragX2() -= dx;
    Inner(v).DragY1() -= dy;
    Inner(v).DragY2() -= dy;
    // The region now covers exactly its own hole, so the image must match the original in every
    // pixel. This works only if each redraw starts from the snapshot.
    Inner(v).ShowFloatingRegion();
    bad = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) bad += Px(v.DIB, x, y) != LassoHost::Color(x, y);
    EXPECT_EQ(bad, 0);
}

TEST(Lasso, ReleaseEndsTheRegionAndEmptiesTheLasso) {
    LassoHost h;
    h.LoadFull(120, 100);
    h.SetLasso({{10, 10}, {60, 10}, {60, 60}});
    ASSERT_TRUE(h.Cut());
    // These lines put the timer, the flags and the drawing mode into states that the release has
    // to undo, so that the checks below cannot pass by default.
    Inner(h.Viewport).StartMarquee();
    Inner(h.Viewport).m_RegionPastedOrMoved() = true;
    h.Viewport.SetRegionTranslucent(true);
    h.Viewport.picDisp.DrawMode = 6;
    Inner(h.Viewport).ReleaseRegion();
    auto& v = h.Viewport;
    EXPECT_FALSE(Inner(v).Timer1().Enabled());
    EXPECT_FALSE(Inner(v).LassoMade());
    EXPECT_EQ(Inner(v).LassoPointCount(), 0);
    EXPECT_TRUE(Inner(v).LassoPoints().empty());
    EXPECT_FALSE(v.RegionMoveReady());
    EXPECT_FALSE(v.RegionTransparent());
    EXPECT_FALSE(v.RegionPastedOrMoved());
    // Translucency is kept through the release, unlike the transparent flag, which goes with the
    // region.
    EXPECT_TRUE(v.RegionTranslucent());
    EXPECT_EQ(Inner(v).DragX2(), 0.0f);
    // 13 is the ordinary copy pen; the 6 set above inverts what is on the screen.
    EXPECT_EQ(v.picDisp.DrawMode, 13);
    EXPECT_FALSE(v.DIBsnap.DIBhDIB());
    EXPECT_FALSE(v.DIBregion.DIBhDIB());
    EXPECT_FALSE(v.DIBmask.DIBhDIB());
}

TEST(Lasso, FinePathDrawnTwiceRestoresThePicture) {
    LassoHost h;
    h.LoadFull(120, 100);
    Inner(h.Viewport).LassoPoints() = {{10, 10}, {60, 15}, {40, 70}, {12, 50}};
    Inner(h.Viewport).LassoPointCount() = 4;
    const int w = h.Viewport.picDisp.InnerWidthPixels(), hh = h.Viewport.picDisp.InnerHeightPixels();
    // Copies the pixels, because Bits() points at the live picture and would change with the
    // drawing.
    const std::vector<uint32_t> before(h.Viewport.picDisp.Bits(), h.Viewport.picDisp.Bits() + w * hh);
    Inner(h.Viewport).DrawLassoPath();
    const std::vector<uint32_t> once(h.Viewport.picDisp.Bits(), h.Viewport.picDisp.Bits() + w * hh);
    EXPECT_NE(before, once);
    // The path is drawn by inversion, so a second pass over the same points takes the first one
    // away. That lets the control erase an outline without redrawing the image.
    Inner(h.Viewport).DrawLassoPath();
    const std::vector<uint32_t> twice(h.Viewport.picDisp.Bits(), h.Viewport.picDisp.Bits() + w * hh);
    EXPECT_EQ(before, twice);
    // The path sets its own pen, so the normal drawing mode and line style must be back
    // afterwards.
    EXPECT_EQ(h.Viewport.picDisp.DrawMode, 13);
    EXPECT_EQ(h.Viewport.picDisp.DrawStyle, 0);
}

TEST(Lasso, EmphasisedPathAlternatesWithThePhase) {
    LassoHost h;
    h.LoadFull(120, 100);
    // Chooses the emphasised path, whose look depends on the phase. Each drawing flips the phase
    // between 0 and 1.
    h.Viewport.SetLassoMarkPen(1);
    Inner(h.Viewport).LassoPoints() = {{10, 10}, {60, 10}};
    Inner(h.Viewport).LassoPointCount() = 2;
    Inner(h.Viewport).MarqueePhase() = 0;
    Inner(h.Viewport).DrawLassoPath();  // dotted inversion only
    EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), 1);
    // Wipes the first drawing, so the pixels counted below come from the second alone.
    h.Viewport.picDisp.Cls();
    Inner(h.Viewport).DrawLassoPath();  // white first, then the dotted inversion turns every other dot black
    EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), 0);
    int white = 0, black = 0;
    // Stops before x = 60, since a line leaves out its end point: 50 pixels remain.
    for (int x = 10; x < 60; ++x) {
        const uint32_t c = static_cast<uint32_t>(h.Viewport.picDisp.Point(x, 10)) & 0xFFFFFF;
        white += c == 0xFFFFFF;
        black += c == 0;
    }
    // Every pixel must be white or black, but how the dots divide them is left open, hence the
    // loose lower bounds below.
    EXPECT_EQ(white + black, 50);
    EXPECT_GT(white, 10);
    EXPECT_GT(black, 10);
}

TEST(Lasso, TurningMovesThePointsWithTheRectangle) {
    LassoHost h;
    h.LoadFull(120, 100);
    auto& v = h.Viewport;
    Inner(v).LassoMade() = true;
    Inner(v).LassoPoints() = {{12, 14}, {30, 14}, {30, 40}, {12, 14}};
    Inner(v).LassoPointCount() = 4;
    Inner(v).DragX1() = 10;
    Inner(v).DragY1() = 10;
    Inner(v).DragX2() = 39;
    // Here both ends count: 39 - 10 + 1 = 30 and 49 - 10 + 1 = 40.
    Inner(v).DragY2() = 49;  // a = 30, b = 40
    Inner(v).TurnLassoPoints(0);
    // Mode 0 mirrors left to right within the rectangle: 12 is 2 from the left edge and becomes 10
    // + 28 = 38, while y stays.
    EXPECT_EQ(Inner(v).LassoPoints()[0].x, 10 + (30 - 2));
    EXPECT_EQ(Inner(v).LassoPoints()[0].y, 14);
    // Mirroring twice gives the starting points back, so the next mode begins from the same
    // outline.
    Inner(v).TurnLassoPoints(0);
    EXPECT_EQ(Inner(v).LassoPoints()[0].x, 12);
    Inner(v).TurnLassoPoints(1);
    // Mode 1 mirrors top to bottom: 40 is 30 below the top edge and becomes 10 + 10 = 20.
    EXPECT_EQ(Inner(v).LassoPoints()[2].y, 10 + (40 - 30));
    Inner(v).TurnLassoPoints(1);
    Inner(v).TurnLassoPoints(3);  // turn right: x <- X1 + a - (y - Y1), y <- Y1 + (x - X1)
    // The point was (30, 14): its height of 4 is taken from the right, 10 + 30 - 4 = 36, and its
    // distance of 20 from the left becomes the new depth, 30.
    EXPECT_EQ(Inner(v).LassoPoints()[1].x, 10 + 30 - 4);
    EXPECT_EQ(Inner(v).LassoPoints()[1].y, 10 + 20);
}

TEST(Oval, CutRegionOvalClampsTheBoxToTheBitmap) {
    LassoHost h;
    clsDIB d;
    d.CreateBlankDIB(10, 10);
    // The box is cut down to 0..10 before the oval is fitted. The result is a whole ellipse inside
    // the bitmap, not the visible part of a larger one.
    h.Viewport.CutRegionOval(d, -5, -5, 20, 20, 0x0000FF);
    int bad = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) bad += Px(d, x, y) != (InEllipse(10, 10, x, y) ? 0x0000FFu : 0xFFFFFFu);
    EXPECT_EQ(bad, 0);
    clsDIB empty;
    // With no bitmap behind it the call does nothing and does not create one.
    h.Viewport.CutRegionOval(empty, 0, 0, 5, 5, 0);
    EXPECT_FALSE(empty.DIBhDIB());
}

TEST(Oval, CutRegionOvalMatchesTheEllipseFormula) {
    struct Box {
        int x1, y1, x2, y2;
    };
    // The right and bottom sides are exclusive, so the third box is one pixel wide and the fourth
    // one pixel high; the others mix even and odd sizes.
    const Box boxes[] = {{0, 0, 40, 20}, {5, 3, 36, 30}, {10, 10, 11, 50}, {2, 7, 58, 8}, {0, 0, 60, 60}, {3, 4, 24, 25}};
    for (const auto& b : boxes) {
        LassoHost h;
        clsDIB d;
        d.CreateBlankDIB(60, 60);
        h.Viewport.CutRegionOval(d, b.x1, b.y1, b.x2, b.y2, 0);
        int bad = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                // Outside the box the formula is not asked at all; those pixels must keep their
                // white.
                const bool in = x >= b.x1 && x < b.x2 && y >= b.y1 && y < b.y2 &&
                                InEllipse(b.x2 - b.x1, b.y2 - b.y1, x - b.x1, y - b.y1);
                bad += Px(d, x, y) != (in ? 0u : 0xFFFFFFu);
            }
        EXPECT_EQ(bad, 0) << b.x1 << " " << b.y1 << " " << b.x2 << " " << b.y2;
    }
}

TEST(Oval, PointInOvalRegionFollowsTheEllipseOfTheDragRectangle) {
    LassoHost h;
    auto& v = h.Viewport;
    Inner(v).DragX1() = 10;
    Inner(v).DragY1() = 20;
    Inner(v).DragX2() = 50;
    Inner(v).DragY2() = 40;
    // Steps of 0.75 are exact in binary, so the loop really meets halves: x = 12.5 is 2.5 from the
    // left and counts as pixel 2.
    for (float y = 15; y <= 45; y += 0.75f)
        for (float x = 5; x <= 55; x += 0.75f) {
            bool want = false;
            if (x >= 10 && x <= 50 && y >= 20 && y <= 40) {
                const int px = static_cast<int>(std::nearbyint(x - 10)), py = static_cast<int>(std::nearbyint(y - 20));  // halves to even
                // A point on the far edge, such as x = 50, passes the range check but gives pixel
                // 40 of 40 and so is outside.
                want = px >= 0 && px < 40 && py >= 0 && py < 20 && InEllipse(40, 20, px, py);
            }
            EXPECT_EQ(Inner(v).PointInOvalRegion(x, y), want) << x << " " << y;
        }
    // The rectangle is now 1 wide; a point within it is still no hit.
    Inner(v).DragX2() = 11;  // too narrow
    EXPECT_FALSE(Inner(v).PointInOvalRegion(10.5f, 30));
}

TEST(Oval, ClearAreasOutsideImageShapeUsesTheMask) {
    LassoHost h;
    clsDIB img, mask, other;
    img.CreateBlankDIB(20, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) gdi::SetPixelV(img.DIBhDC(), x, y, LassoHost::Color(x, y));
    // a fourth byte to keep
    PixelView view;
    // The view stays mapped to the end of the test, so later changes to the bitmap can be read
    // through it, including the fourth byte.
    MapDIBPixels(view, img);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) view(x, y) |= 0x7F000000u;
    mask.CreateBlankDIB(20, 10, 32, 0);
    other.CreateBlankDIB(10, 10, 32, 0xFFFFFF);
    // This mask is all white and would clear every pixel it covers, so an unchanged image shows
    // that the size was compared first.
    h.Viewport.ClearAreasOutsideImageShape(img, other, 0);  // other size: nothing
    h.Viewport.ClearAreasOutsideImageShape(img, mask, 0);   // all black: nothing
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(Px(img, x, y), LassoHost::Color(x, y));
    // outside where any channel is above 0
    gdi::SetPixelV(mask.DIBhDC(), 0, 0, 0x010000);
    // One step in a single channel is enough to count as outside; only pure black is inside.
    gdi::SetPixelV(mask.DIBhDC(), 5, 5, 0x000001);
    gdi::SetPixelV(mask.DIBhDC(), 6, 5, 0xFFFFFF);
    h.Viewport.ClearAreasOutsideImageShape(img, mask, 0x123456);
    EXPECT_EQ(Px(img, 0, 0), 0x123456u);
    EXPECT_EQ(Px(img, 5, 5), 0x123456u);
    EXPECT_EQ(Px(img, 6, 5), 0x123456u);
    EXPECT_EQ(Px(img, 7, 5), LassoHost::Color(7, 5));
    // red is the low byte of the number: in memory blue 0x12, green 0x34, red 0x56, the fourth byte kept
    int written = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            EXPECT_EQ(view(x, y) >> 24, 0x7Fu);
            // Counts the full four-byte value, so exactly the three marked pixels may have been
            // written.
            written += view(x, y) == 0x7F563412u;
        }
    EXPECT_EQ(written, 3);
    clsDIB none;
    // A mask without a bitmap is accepted; the call only has to return.
    h.Viewport.ClearAreasOutsideImageShape(img, none, 0);
}

TEST(Lasso, ScrolledViewCutsFromTheVisiblePartOfTheImage) {
    LassoHost h;
    h.LoadFull(900, 700);
    h.Viewport.SetScrollValues(300, 200, true, true);
    int32_t vx = 0, vy = 0;
    h.Viewport.GetVisibleStartInfo(vx, vy);
    // Confirms that the view accepted the scroll position, as all the offsets below rest on it.
    ASSERT_EQ(vx, 300);
    ASSERT_EQ(vy, 200);
    const std::vector<gdi::POINT> pts = {{20, 10}, {90, 40}, {30, 80}};
    h.SetLasso(pts);
    ASSERT_TRUE(h.Cut());
    auto& v = h.Viewport;
    // The points stay in display pixels and the scroll position is added: 300 + 20 - 2 = 318 and
    // 200 + 10 - 2 = 208.
    EXPECT_EQ(Inner(v).RegionImageX(), 318);
    EXPECT_EQ(Inner(v).RegionImageY(), 208);
    int bad = 0;
    for (int y = 0; y < v.DIBregion.DIBHeight(); ++y)
        for (int x = 0; x < v.DIBregion.DIBWidth(); ++x) {
            const int dx = x - 2 + 20, dy = y - 2 + 10;
            const bool in = Inside(pts, dx, dy, false);
            bad += Px(v.DIBregion, x, y) != (in ? LassoHost::Color(dx + 300, dy + 200) : 0u);
        }
    EXPECT_EQ(bad, 0);
    std::vector<gdi::POINT> image;
    for (auto p : pts) image.push_back({p.x + 300, p.y + 200});
    bad = 0;
    // Checks a window round the shape, which spans 320 to 390 and 210 to 280 in the image, instead
    // of all 900 x 700 pixels.
    for (int y = 190; y < 300; ++y)
        for (int x = 290; x < 420; ++x)
            bad += Px(v.DIBsnap, x, y) != (Inside(image, x, y, false) ? 0xFFFFFFu : LassoHost::Color(x, y));
    EXPECT_EQ(bad, 0);
    v.doLassoCut();
    // Both pixels are checked because (40, 30) is the same point without the scroll position; it
    // would turn white if the offset were left out.
    EXPECT_EQ(Px(v.DIB, 340, 230), 0xFFFFFFu);
    EXPECT_EQ(Px(v.DIB, 40, 30), LassoHost::Color(40, 30));
}

TEST(Lasso, AtZoomTwoTheRedrawRestoresTheWholeSnapshot) {
    LassoHost h;
    h.LoadFull(150, 120, 2);
    const std::vector<gdi::POINT> display = {{20, 20}, {100, 30}, {50, 90}};
    h.SetLasso(display);
    ASSERT_TRUE(h.Cut());
    auto& v = h.Viewport;
    std::vector<gdi::POINT> image;
    for (auto p : display) image.push_back({p.x / 2, p.y / 2});
    // two moves: the second must leave no trace of the first
    for (float d : {40.0f, 80.0f}) {
        const float target = 16 + d;
        // The targets are absolute, so the step is taken from where the rectangle stands: 16 to
        // 56, then 56 to 96, which is 20 and then 40 image pixels from the start.
        const float step = target - Inner(v).DragX1();
        Inner(v).DragX1() += step;
        Inner(v).DragX2() += step;
        Inner(v).RegionLeft() += step;
        Inner(v).ShowFloatingRegion();
    }
    int bad = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 150; ++x) {
            uint32_t want = LassoHost::Color(x, y);
            if (Inside(image, x, y, false)) want = 0xFFFFFFu;
            // Only the final shift of 80 / 2 = 40 is expected. A trace of the first position, 20
            // pixels to the right of the hole, would be counted as wrong.
            if (Inside(image, x - 40, y, false)) want = LassoHost::Color(x - 40, y);
            bad += Px(v.DIB, x, y) != want;
        }
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(Inner(v).RegionImageX(), 8 + 40);
    // the picture shows the zoomed image: display (2 * 60, 2 * 25) is image (60, 25)
    EXPECT_EQ(static_cast<uint32_t>(v.picDisp.Point(121, 51)) & 0xFFFFFF, Px(v.DIB, 60, 25));
}

}  // namespace test_lasso

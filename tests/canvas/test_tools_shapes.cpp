// The rectangle and oval tools driven as the user does: press, drags and release on picDisp, the
// events the host sees, and the pixels of small white images against formulas of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "tests/canvas/tools_test_host.h"

namespace test_tools_shapes {

namespace {

// Short names for the button arguments, because the drags and tables below pass them many times.
constexpr int L = forms::vbLeftButton, R = forms::vbRightButton, Mid = forms::vbMiddleButton;
// Colours hold red in the lowest byte, as GDI colour values do, so 0x0000FF is pure red. kWhite is
// also what Painted treats as untouched, so a shape drawn in white cannot be found that way.
constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0x0000FF, kGrey = 0x808080;
using PixelSet = std::set<std::pair<int, int>>;

// A tool host on a white image that also records the band measurements.
struct ShapeHost : tools_test::ToolHost {
    // Connects recorders to the four measuring events, then builds a w x h image and sets a red
    // one-pixel brush without antialiasing, so that the tests can compare exact pixels. Tests that
    // need another brush or smooth edges override these values afterwards.
    explicit ShapeHost(int w = 60, int h = 40, int magnify = 1) {
        ucViewport& v = Viewport;
        // Puts the bare name in Log, for checks of the order of events, and the name with its
        // values in Args, for LastArgs. It holds a pointer to this host and is copied into the
        // handlers, so the host must stay at its address while events can be raised.
        auto rec = [this](const std::string& n, const std::string& a) {
            Log.push_back(n);
            Args.push_back(n + " " + a);
        };
        // Joins the values with single spaces, working from left to right, so 10, 5, 30, 15
        // becomes "10 5 30 15". Floating values go through std::to_string and therefore carry six
        // decimals, which matters to anyone comparing the oval or rotated measurements as text.
        auto s = [](auto... x) {
            std::string out;
            ((out += (out.empty() ? "" : " ") + std::to_string(x)), ...);
            return out;
        };
        v.DispMeasureRectangle.Connect(
            [=](int32_t a, int32_t b, int32_t c, int32_t d) { rec("DispMeasureRectangle", s(a, b, c, d)); });
        v.DispMeasureRectangleRotated.Connect([=](int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, double f) {
            rec("DispMeasureRectangleRotated", s(a, b, c, d, e, f));
        });
        v.DispMeasureOval.Connect([=](int32_t a, int32_t b, float r, int32_t c, int32_t d) {
            rec("DispMeasureOval", s(a, b, r, c, d));
        });
        v.DispMeasureOvalRotated.Connect(
            [=](int32_t a, int32_t b, int32_t c, double d) { rec("DispMeasureOvalRotated", s(a, b, c, d)); });
        v.DIB.CreateBlankDIB(w, h);
        v.SetMagnify(int16_t(magnify));
        v.ViewportResize();
        v.SetColorToUse(kRed);
        v.SetBrushSize(1);
        v.SetAllowAntialiasing(false);
        // Comes last so that events raised while the image, zoom and brush were being set up do
        // not count as part of a test's drag.
        Clear();
    }
    // Reads a pixel of the image itself, not of the display. The mask keeps the three colour
    // bytes, so the result compares directly with the constants above.
    uint32_t At(int x, int y) { return gdi::GetPixel(Viewport.DIB.DIBhDC(), x, y) & 0xFFFFFF; }
    // Collects the pixels that are not pure white, so the faintest blend counts as painted.
    // Comparing both this set and PaintedExactly with the same expected set proves the shape right
    // and also shows that no blended pixel lies around it.
    PixelSet Painted() {
        PixelSet p;
        for (int y = 0; y < Viewport.DIB.DIBHeight(); ++y)
            for (int x = 0; x < Viewport.DIB.DIBWidth(); ++x)
                if (At(x, y) != kWhite) p.insert({x, y});
        return p;
    }
    PixelSet PaintedExactly(uint32_t c) {
        PixelSet p;
        for (int y = 0; y < Viewport.DIB.DIBHeight(); ++y)
            for (int x = 0; x < Viewport.DIB.DIBWidth(); ++x)
                if (At(x, y) == c) p.insert({x, y});
        return p;
    }
    // A drag with the left button through one middle point.
    void Drag(float x1, float y1, float x2, float y2, int shift = 0) {
        // A drag sends two moves, one at the midpoint and one at the end, so the expected event
        // lists hold the band's measurements twice. The midpoint may be fractional: from (10, 10)
        // to (20, 15) it is (15, 12.5).
        Press(L, x1, y1, shift);
        Move(L, (x1 + x2) / 2, (y1 + y2) / 2, shift);
        Move(L, x2, y2, shift);
        Release(L, x2, y2, shift);
    }
    // Searches from the newest entry backwards and returns the values without the name. The space
    // added to the name matters: without it "DispMeasureRectangle" would also match entries of
    // "DispMeasureRectangleRotated". The result is empty when no entry matches.
    std::string LastArgs(const std::string& name) const {
        for (auto it = Args.rbegin(); it != Args.rend(); ++it)
            if (it->rfind(name + " ", 0) == 0) return it->substr(name.size() + 1);
        return {};
    }
};

// Differs from the background by more than the faintest blend of a ring's edge sample.
bool Noticeably(uint32_t c, uint32_t bg) {
    // Compares the three colour bytes one by one, and a single byte over the limit is enough.
    // Against 0xFF a byte of 0xFB differs by 4 and passes as background, while 0xFA differs by 5
    // and is noticeable.
    for (int shift : {0, 8, 16})
        if (std::abs(int((c >> shift) & 0xFF) - int((bg >> shift) & 0xFF)) > 4) return true;
    return false;
}

// Both corners are included, so Box(8, 8, 22, 22) holds 15 x 15 pixels. If an end lies before its
// start the set is empty, which lets PlainFrame handle a rectangle too small to have a hole.
PixelSet Box(int x0, int y0, int x1, int y1) {
    PixelSet s;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}

// The first set is taken by value and trimmed as a copy, so the caller's set is unchanged. Pixels
// of b that are not in a are ignored.
PixelSet Minus(PixelSet a, const PixelSet& b) {
    for (const auto& p : b) a.erase(p);
    return a;
}

// A square stamp of width w covers w pixels: w \ 2 before the centre and the rest after it.
int Before(int w) { return w / 2; }
// The centre pixel belongs to neither side, so Before + 1 + After gives w again: width 3 is 1 + 1
// + 1 and width 4 is 2 + 1 + 1. Even widths therefore lean one pixel to the left and up.
int After(int w) { return w % 2 != 0 ? w / 2 : w / 2 - 1; }

// The frame of a plain outline rectangle with corners (x1, y1), (x2, y2) and width w.
PixelSet PlainFrame(int x1, int y1, int x2, int y2, int w) {
    // Takes the hole out of the outer box; the corners must already be ordered. For (10, 10) to
    // (30, 25) with width 4 the outer box is 8..31 by 8..26 and the hole 12..27 by 12..22, which
    // leaves four pixels on each side.
    return Minus(Box(x1 - Before(w), y1 - Before(w), x2 + After(w), y2 + After(w)),
                 Box(x1 + After(w) + 1, y1 + After(w) + 1, x2 - Before(w) - 1, y2 - Before(w) - 1));
}

// Signed distance of the pixel centre (x + 0.5, y + 0.5) from the edge of the rounded rectangle
// left..right x top..bottom (continuous edges) with corner radius r; negative inside.
double RoundRectDistance(double x, double y, double left, double top, double right, double bottom, double r) {
    const double px = x + 0.5, py = y + 0.5;
    // Clamping finds the nearest point of the inner rectangle on which the corner circles are
    // centred. std::clamp needs its limits in order, so r may not exceed half of either side.
    const double cx = std::clamp(px, left + r, right - r), cy = std::clamp(py, top + r, bottom - r);
    const double dx = px - cx, dy = py - cy;
    // Between the corner centres just the top and bottom edges are looked at. Deep inside, the
    // size can therefore exceed the true distance to the nearest side, but the sign is right, and
    // that is what the one-pixel thresholds of the callers rely on.
    if (px >= left + r && px <= right - r) return std::max(top - py, py - bottom);
    if (py >= top + r && py <= bottom - r) return std::max(left - px, px - right);
    // Reached just in the four corner squares. With left and top at 0 and r = 6, pixel (0, 0) has
    // its centre 5.5 from the circle's centre both ways, so the result is about 7.78 - 6 = 1.78,
    // clearly outside.
    return std::sqrt(dx * dx + dy * dy) - r;
}

// The same for the ellipse inscribed in left..right x top..bottom, in pixels along the normal
// (approximately).
double EllipseDistance(double x, double y, double left, double top, double right, double bottom) {
    const double a = (right - left) / 2, b = (bottom - top) / 2, cx = left + a, cy = top + b;
    const double u = (x + 0.5 - cx) / a, v = (y + 0.5 - cy) / b;
    // f is the radius after scaling the ellipse to a unit circle, so it is 1 on the edge, and
    // neither half axis may be zero.
    const double f = std::sqrt(u * u + v * v);
    // Scaling by the shorter half axis understates the distance at the ends of the long one. In
    // the box 10..50 by 8..32, pixel (10, 20) gives about -0.29 although its centre lies half a
    // pixel inside, so the tolerances of the callers must allow for this.
    return (f - 1) * std::min(a, b);
}

}  // namespace

// ---- events ----

struct EventCase {
    int32_t Op;
    int16_t Type;
    int PressButton, ReleaseButton;
    // The event names in order, joined by commas. An empty string means that the button starts no
    // shape, and the test then also requires an untouched image.
    const char* Expected;
};

TEST(ShapeTools, EventsOfADragPerToolTypeAndButton) {
    // The lists follow the gesture: the press gives the click point, each of the two moves gives
    // one measurement, or two for a plain oval, and the release gives the undo notice.
    const char* rect = "DispPointOfClick,DispMeasureRectangle,DispMeasureRectangle,NotifyToPrepareUndo";
    const char* rot = "DispPointOfClick,DispMeasureRectangleRotated,DispMeasureRectangleRotated,NotifyToPrepareUndo";
    const char* oval =
        "DispPointOfClick,DispMeasureRectangle,DispMeasureOval,DispMeasureRectangle,DispMeasureOval,"
        "NotifyToPrepareUndo";
    const char* roval = "DispPointOfClick,DispMeasureOvalRotated,DispMeasureOvalRotated,NotifyToPrepareUndo";
    const EventCase cases[] = {
        {CanvasOpRectangle, 0, L, L, rect},
        {CanvasOpRectangle, 2, L, L, rect},
        {CanvasOpRectangle, 4, L, L, rot},
        {CanvasOpFilledRectangle, 0, L, L, rect},
        {CanvasOpFilledRectangle, 4, Mid, Mid, rot},
        {CanvasOpRectangle, 0, Mid, Mid, rect},
        {CanvasOpRectangle, 0, L, R, rect},  // the release of a left drag commits whatever its button
        {CanvasOpRectangle, 0, R, R, ""},
        {CanvasOpFilledRectangle, 4, R, R, ""},
        {CanvasOpOval, 0, L, L, oval},
        {CanvasOpFilledOval, 0, L, L, oval},
        {CanvasOpOval, 1, L, L, roval},
        {CanvasOpFilledOval, 1, Mid, Mid, roval},
        {CanvasOpOval, 2, L, L, "DispPointOfClick,NotifyToPrepareUndo"},  // no band, committed as rotated
        {CanvasOpOval, 0, R, R, ""},
        {CanvasOpFilledOval, 1, R, R, ""},
    };
    for (const auto& c : cases) {
        ShapeHost h;
        h.Viewport.SetCanvasOp(c.Op);
        // The table has a single Type column, so the value goes to both the rectangle and the oval
        // setting, and the tool chosen by Op picks its own.
        h.Viewport.SetRectangleType(c.Type);
        h.Viewport.SetOvalType(c.Type);
        // A length of 8 lies within the range that the first move enforces, so the rotated cases
        // run with the value given here.
        h.Viewport.SetRectangleRotatedBaseLineLength(8);
        h.Viewport.SetOvalRotatedBaseSpan(8);
        // Drops whatever the setters above may have logged, so that the names compared below come
        // from the gesture alone.
        h.Clear();
        h.Press(c.PressButton, 10, 10);
        h.Move(c.PressButton, 20, 16);
        h.Move(c.PressButton, 30, 22);
        h.Release(c.ReleaseButton, 30, 22);
        EXPECT_EQ(h.Names(), c.Expected) << "op " << c.Op << " type " << c.Type << " button " << c.PressButton;
        // The release must end the shape in each case, including those where the press was made
        // with the right button and the release with a different one from the press.
        EXPECT_FALSE(Inner(h.Viewport).ShapeInProgress());
        if (std::string(c.Expected).empty()) {
            EXPECT_TRUE(h.Painted().empty());
        }
    }
}

TEST(ShapeTools, AReleaseWithoutAPressDrawsNothing) {
    for (int32_t op : {CanvasOpRectangle, CanvasOpFilledRectangle, CanvasOpOval, CanvasOpFilledOval}) {
        ShapeHost h;
        h.Viewport.SetCanvasOp(op);
        // The left button is reported as held but no press came first, as when a drag starts
        // outside the control. Neither the move nor the releases with either button may start,
        // measure or commit a shape.
        h.Move(L, 30, 20);
        h.Release(L, 30, 20);
        h.Release(R, 30, 20);
        EXPECT_EQ(h.Names(), "") << op;
        EXPECT_TRUE(h.Painted().empty()) << op;
    }
}

TEST(ShapeTools, AClickWithoutAMoveDrawsNothing) {
    for (int32_t op : {CanvasOpRectangle, CanvasOpFilledRectangle, CanvasOpOval, CanvasOpFilledOval}) {
        ShapeHost h;
        h.Viewport.SetCanvasOp(op);
        h.Press(L, 30, 20);
        h.Release(L, 30, 20);
        // The press is reported, but the undo notice must be missing: a host that saves a step on
        // that notice would otherwise keep one for an unchanged image.
        EXPECT_EQ(h.Names(), "DispPointOfClick") << op;
        EXPECT_TRUE(h.Painted().empty()) << op;
    }
}

TEST(ShapeTools, TheBandReportsTheDragInImagePixels) {
    // At zoom 2 the display coordinates are halved and rounded down: the press at (21, 11) falls
    // on image pixel (10, 5) and the move to (61, 31) on (30, 15).
    ShapeHost h(200, 100, 2);
    h.Viewport.SetCanvasOp(CanvasOpRectangle);
    h.Press(L, 21, 11);
    h.Move(L, 61, 31);
    EXPECT_EQ(h.LastArgs("DispMeasureRectangle"), "10 5 30 15");
    h.Release(L, 61, 31);
    // at zoom 2 the corners are the magnified pixels under the press and the release
    EXPECT_EQ(h.At(10, 5), kRed);
    EXPECT_EQ(h.At(30, 15), kRed);
    EXPECT_EQ(h.At(31, 15), kWhite);
}

// ---- rectangles ----

struct MinimumCase {
    float X2, Y2;
    // The expectation for a rectangle dragged from (10, 10). Two pixels along either axis are
    // enough, in either direction, while one pixel along both is not.
    bool Draws;
};

TEST(ShapeTools, ARectangleNeedsADragOfTwoPixelsAtZoomOne) {
    const MinimumCase cases[] = {{11, 11, false}, {10, 11, false}, {12, 10, true}, {10, 12, true}, {8, 10, true}};
    for (int32_t op : {CanvasOpRectangle, CanvasOpFilledRectangle, CanvasOpOval, CanvasOpFilledOval})
        for (const auto& c : cases) {
            ShapeHost h;
            h.Viewport.SetCanvasOp(op);
            h.Drag(10, 10, c.X2, c.Y2);
            // The undo notice must be the last event, not merely present. The empty check has to
            // come first because back() may not be called on an empty log.
            const bool undo = !h.Log.empty() && h.Log.back() == "NotifyToPrepareUndo";
            // an oval of no width draws nothing however tall, and a plain one of no height neither
            const bool oval = op == CanvasOpOval || op == CanvasOpFilledOval;
            // Each drawing case in the table moves along one axis alone, so one side is zero and
            // the ovals are expected to draw in none of them. The rectangles still draw there, as
            // lines.
            const bool draws = c.Draws && !(oval && (c.X2 == 10 || c.Y2 == 10));
            EXPECT_EQ(!h.Painted().empty(), draws) << op << " " << c.X2 << "," << c.Y2;
            EXPECT_EQ(undo, draws) << op << " " << c.X2 << "," << c.Y2;
        }
}

struct PlainCase {
    // The corners are given in the order of the drag, so X1 may be greater than X2; the tests sort
    // them before they compute the expected pixels.
    int X1, Y1, X2, Y2, Width;
};

TEST(ShapeTools, PlainOutlineIsCentredOnTheCorners) {
    const PlainCase cases[] = {
        {10, 10, 20, 15, 1}, {10, 10, 20, 15, 2}, {10, 10, 20, 15, 3}, {10, 10, 30, 25, 4},
        {10, 10, 30, 25, 5}, {30, 25, 10, 10, 3},  // dragged up and left
        {2, 3, 50, 30, 6},  {0, 0, 59, 39, 4},     // partly outside the image
    };
    for (const auto& c : cases) {
        ShapeHost h;
        h.Viewport.SetCanvasOp(CanvasOpRectangle);
        h.Viewport.SetBrushSize(c.Width);
        h.Drag(float(c.X1), float(c.Y1), float(c.X2), float(c.Y2));
        PixelSet want;
        // PlainFrame knows nothing of the image, so its pixels are clipped here to 60 x 40.
        // Corners (2, 3) and (50, 30) with width 6 start at column 2 - 3 = -1, for instance, and
        // that column must simply be missing.
        for (const auto& p : PlainFrame(std::min(c.X1, c.X2), std::min(c.Y1, c.Y2), std::max(c.X1, c.X2),
                                        std::max(c.Y1, c.Y2), c.Width))
            if (p.first >= 0 && p.second >= 0 && p.first < 60 && p.second < 40) want.insert(p);
        EXPECT_EQ(h.PaintedExactly(kRed), want) << c.X1 << "," << c.Y1 << " w " << c.Width;
        EXPECT_EQ(h.Painted(), want) << c.Width;
        EXPECT_EQ(h.Log.back(), "NotifyToPrepareUndo");
    }
}

TEST(ShapeTools, PlainOutlineOfWidthOneFromTheExample) {
    ShapeHost h;
    h.Viewport.SetCanvasOp(CanvasOpRectangle);
    h.Drag(10, 10, 20, 15);
    PixelSet want;
    // The expected pixels are listed side by side instead of through PlainFrame, which checks that
    // helper's formula as well. The corners are inserted twice, which a set absorbs: 2 x 11 + 2 x
    // 6 - 4 = 30 pixels.
    for (int x = 10; x <= 20; ++x) want.insert({x, 10}), want.insert({x, 15});
    for (int y = 10; y <= 15; ++y) want.insert({10, y}), want.insert({20, y});
    EXPECT_EQ(h.Painted(), want);
}

TEST(ShapeTools, FilledPlainRectangleGrowsByHalfTheBrush) {
    const PlainCase cases[] = {
        {10, 10, 20, 20, 4}, {10, 10, 20, 20, 1}, {10, 10, 20, 20, 2}, {10, 10, 20, 20, 5},
        {20, 30, 12, 14, 3}, {50, 30, 58, 38, 9},
    };
    for (const auto& c : cases) {
        ShapeHost h;
        h.Viewport.SetCanvasOp(CanvasOpFilledRectangle);
        h.Viewport.SetBrushSize(c.Width);
        h.Drag(float(c.X1), float(c.Y1), float(c.X2), float(c.Y2));
        // The fill grows by the same amount on both ends, unlike the outline, whose even widths
        // reach one pixel less to the right and down. Widths 4 and 5 both give g = 2 and so the
        // same box, 8..22.
        const int g = c.Width / 2;
        PixelSet want;
        // Just the right and bottom limits of the image are checked because no case grows beyond
        // the others. The last one, with g = 4, reaches 46..62 by 26..42 and is cut at column 59
        // and row 39.
        for (const auto& p : Box(std::min(c.X1, c.X2) - g, std::min(c.Y1, c.Y2) - g, std::max(c.X1, c.X2) + g,
                                 std::max(c.Y1, c.Y2) + g))
            if (p.first < 60 && p.second < 40) want.insert(p);
        EXPECT_EQ(h.PaintedExactly(kRed), want) << c.Width;
        EXPECT_EQ(h.Painted(), want) << c.Width;
    }
    // the example: brush 4 from (10, 10) to (20, 20) fills 8..22 both ways
    ShapeHost h;
    h.Viewport.SetCanvasOp(CanvasOpFilledRectangle);
    h.Viewport.SetBrushSize(4);
    h.Drag(10, 10, 20, 20);
    EXPECT_EQ(h.Painted(), Box(8, 8, 22, 22));
}

TEST(ShapeTools, FillRectBitsIncludesBothCornersAndKeepsInsideTheImage) {
    ShapeHost h(20, 10);
    // The rows are passed in reverse order and column 25 lies beyond the image 20 wide, so one
    // call covers both the ordering of the corners and the clipping: 3..8 by 15..19 remains.
    EXPECT_TRUE(Inner(h.Viewport).FillRectBits(15, 8, 25, 3, kRed));
    EXPECT_EQ(h.Painted(), Box(15, 3, 19, 8));
    // With nothing left after clipping the routine must return false and leave the earlier pixels
    // as they were.
    EXPECT_FALSE(Inner(h.Viewport).FillRectBits(30, 0, 40, 5, kRed));  // wholly outside
    EXPECT_EQ(h.Painted(), Box(15, 3, 19, 8));
}

TEST(ShapeTools, ShiftMakesTheDragRectangleSquare) {
    ShapeHost h;
    h.Viewport.SetCanvasOp(CanvasOpFilledRectangle);
    // The drag is 30 wide and 12 high and the smaller side wins, so the band ends at (12, 12). The
    // release is still at (30, 12), which shows that the committed shape is squared as well as the
    // band.
    h.Press(L, 0, 0, forms::vbShiftMask);
    h.Move(L, 30, 12, forms::vbShiftMask);
    EXPECT_EQ(h.LastArgs("DispMeasureRectangle"), "0 0 12 12");
    h.Release(L, 30, 12, forms::vbShiftMask);
    EXPECT_EQ(h.Painted(), Box(0, 0, 12, 12));
}

struct RoundCase {
    int32_t Op;
    int16_t Type;
    int Width;
};

// Rounded styles: the region spans x1 .. x2 - 1 and y1 .. y2 - 1 of the grown box, its corners
// quarter circles of the style's corner size; pixels more than a pixel from the edge must be on
// their side of it.
TEST(ShapeTools, RoundedRectanglesLeaveOutTheRightAndBottomEdges) {
    const RoundCase cases[] = {
        {CanvasOpFilledRectangle, 1, 1}, {CanvasOpFilledRectangle, 2, 3}, {CanvasOpFilledRectangle, 3, 2},
        {CanvasOpRectangle, 1, 1},       {CanvasOpRectangle, 2, 4},       {CanvasOpRectangle, 3, 5},
    };
    // Corner sizes indexed by the rectangle type. They are full widths of the corner ellipse, as
    // GDI's rounded regions take them, hence the halving wherever a radius is needed. Entry 0 is a
    // filler, since the cases use types 1 to 3.
    const int corner[4] = {0, 12, 20, 30};
    for (const auto& c : cases) {
        ShapeHost h(80, 60);
        h.Viewport.SetCanvasOp(c.Op);
        h.Viewport.SetRectangleType(c.Type);
        h.Viewport.SetBrushSize(c.Width);
        h.Drag(15, 10, 60, 50);
        const int g = c.Width / 2;
        // The continuous edges of the grown box. Because the region stops before its right and
        // bottom edges, r and b are the first column and row left unpainted: brush 3 gives r = 61,
        // so column 60 is red and column 61 white.
        const double l = 15 - g, t = 10 - g, r = 60 + g, b = 50 + g, rad = corner[c.Type] / 2.0;
        const int B = c.Width;
        // The corner size of the hole shrinks with the brush, and from half the outer size on it
        // stays at that half. Type 2 with brush 4 gives 20 - 4 = 16 and type 3 with brush 5 gives
        // 30 - 5 = 25.
        const int wi = B < corner[c.Type] / 2 ? corner[c.Type] - B : corner[c.Type] / 2;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) {
                const double d = RoundRectDistance(x, y, l, t, r, b, rad);
                // Pixels within one pixel of the edge are in neither group and go unchecked,
                // because the stepping of a curved region need not match the continuous formula
                // there.
                bool in = d < -1.0, out = d > 1.0;
                if (c.Op == CanvasOpRectangle) {
                    // An outline also has the edge of its hole, inset by the whole brush width. A
                    // pixel must be red when it is well inside the outer shape and well outside
                    // the hole, and white when it is deep in the hole.
                    const double di = RoundRectDistance(x, y, l + B, t + B, r - B, b - B, wi / 2.0);
                    in = in && di > 1.0;
                    out = out || di < -1.0;
                }
                if (in) {
                    EXPECT_EQ(h.At(x, y), kRed) << x << "," << y << " type " << c.Type;
                }
                if (out) {
                    EXPECT_EQ(h.At(x, y), kWhite) << x << "," << y << " type " << c.Type;
                }
            }
        // A row and a column that cross the straight parts of the sides, where the exact first and
        // last painted pixels can be checked without the tolerance used above.
        const int my = 30, mx = 37;
        EXPECT_EQ(h.At(int(r) - 1, my), kRed);
        EXPECT_EQ(h.At(int(r), my), kWhite);
        EXPECT_EQ(h.At(mx, int(b) - 1), kRed);
        EXPECT_EQ(h.At(mx, int(b)), kWhite);
        EXPECT_EQ(h.At(int(l), my), kRed);
        EXPECT_EQ(h.At(mx, int(t)), kRed);
        EXPECT_EQ(h.At(int(l), int(t)), kWhite);  // the corner is cut off
        EXPECT_EQ(h.Log.back(), "NotifyToPrepareUndo");
    }
}

struct InnerCase {
    int Width;
    bool Sharp;
    bool InnerCornerPainted;  // the pixel just inside the inner corner
    // The region comparison at the end of the test takes this as the full corner size of the hole,
    // so it must be given by hand for each width and option.
    int InnerSize;            // the corner size of the rounded hole (0: square hole)
};

TEST(ShapeTools, RoundedOutlineInnerCorners) {
    const InnerCase cases[] = {
        {12, true, false, 0},   // square inner edge
        {12, false, true, 10},  // w \ 2
        {9, true, true, 11},    // under 10 the option does not apply: 20 - 9
        {10, false, true, 10},
        {10, true, false, 0},
    };
    for (const auto& c : cases) {
        ShapeHost h(100, 80);
        h.Viewport.SetCanvasOp(CanvasOpRectangle);
        h.Viewport.SetRectangleType(2);
        h.Viewport.SetBrushSize(c.Width);
        h.Viewport.SetSharpCornersInsideUnfilledRectangle(c.Sharp);
        h.Drag(20, 20, 80, 60);
        const int g = c.Width / 2, B = c.Width;
        // The box grown by half the brush, from which both regions are built. For width 12 it is
        // 14..86 by 14..66, so the hole begins at 14 + 12 = 26.
        const int x1 = 20 - g, y1 = 20 - g, x2 = 80 + g, y2 = 60 + g;
        // This pixel is the corner of the hole's bounding box. It is white when the hole is square
        // and stays red when the hole's corner is rounded.
        EXPECT_EQ(h.At(x1 + B, y1 + B) == kRed, c.InnerCornerPainted) << c.Width << " " << c.Sharp;
        // Fifteen rows below the inner corner lie well past its rounding, which is at most 11 / 2
        // high, so the width of the frame can be read off exactly here.
        EXPECT_EQ(h.At(x1 + B - 1, y1 + B + 15), kRed) << c.Width;  // the frame's inner column
        EXPECT_EQ(h.At(x1 + B, y1 + B + 15), kWhite) << c.Width;    // the hole's first column
        // the whole frame against the region difference with the expected inner corner size
        gdi::HRGN outer = gdi::CreateRoundRectRgn(x1, y1, x2, y2, 20, 20);
        gdi::HRGN inner = c.InnerSize == 0 ? gdi::CreateRectRgn(x1 + B, y1 + B, x2 - B, y2 - B)
                                           : gdi::CreateRoundRectRgn(x1 + B, y1 + B, x2 - B, y2 - B, c.InnerSize,
                                                                     c.InnerSize);
        // The outer region is source and result at once; afterwards it holds just the frame. Both
        // handles still belong to the test and are deleted after the comparison.
        gdi::CombineRgn(outer, outer, inner, gdi::RGN_DIFF);
        // Here the comparison is exact, without a tolerance, because both sides come from regions.
        // The assertion stops at the first difference instead of reporting up to 8000 pixels.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(h.At(x, y) == kRed, gdi::PtInRegion(outer, x, y) != 0) << x << "," << y << " w " << B;
        gdi::DeleteObject(outer);
        gdi::DeleteObject(inner);
    }
}

// ---- rotated rectangles ----

TEST(ShapeTools, RotatedBaseLengthIsForcedIntoRangeAtTheFirstMove) {
    // Each pair is the value set and the value in force after the first move. The range is 2 to
    // 500, and its two ends must pass unchanged.
    const std::pair<int16_t, int16_t> cases[] = {{700, 500}, {1, 2}, {0, 2}, {-5, 2}, {2, 2}, {500, 500}, {40, 40}};
    for (const auto& [given, used] : cases) {
        ShapeHost h;
        h.Viewport.SetCanvasOp(CanvasOpRectangle);
        h.Viewport.SetRectangleType(4);
        h.Viewport.SetRectangleRotatedBaseLineLength(given);
        h.Press(L, 10, 10);
        // The press alone must not touch the property, so a caller can still read back what it
        // set. After the move the property itself holds the corrected value.
        EXPECT_EQ(h.Viewport.RectangleRotatedBaseLineLength(), given);
        h.Move(L, 30, 10);
        EXPECT_EQ(h.Viewport.RectangleRotatedBaseLineLength(), used) << given;
        h.Release(L, 30, 10);
    }
}

TEST(ShapeTools, RotatedRectangleAlongAHorizontalDrag) {
    // drag (10, 20)-(40, 20), across 10: corners at x 10 and 40, y 20 -+ 5
    ShapeHost h;
    h.Viewport.SetCanvasOp(CanvasOpRectangle);
    h.Viewport.SetRectangleType(4);
    h.Viewport.SetRectangleRotatedBaseLineLength(10);
    h.Drag(10, 20, 40, 20);
    // The drag line is the middle axis, and half of the length 10 lies on each side of it. Both
    // ends are painted here, 10 and 40 as well as 15 and 25, whereas the rounded styles leave out
    // the right and bottom edges.
    const PixelSet frame = Minus(Box(10, 15, 40, 25), Box(11, 16, 39, 24));
    EXPECT_EQ(h.Painted(), frame);
    EXPECT_EQ(h.Log.back(), "NotifyToPrepareUndo");
    // After the commit the working state must be gone: no polygon points left, the busy flag down
    // and the normal mouse pointer back. A flag left up would make the next rotated shape refuse
    // to draw, as BusyCanvasCommitsNoRotatedShape shows.
    EXPECT_EQ(Inner(h.Viewport).PolygonPointCount(), 0);
    EXPECT_FALSE(Inner(h.Viewport).ScrollSyncBusy());
    EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
}

TEST(ShapeTools, RotatedRectangleAlongAVerticalDrag) {
    ShapeHost h;
    h.Viewport.SetCanvasOp(CanvasOpRectangle);
    h.Viewport.SetRectangleType(4);
    h.Viewport.SetRectangleRotatedBaseLineLength(8);
    h.Drag(30, 5, 30, 35);
    // Half of the length 8 lies on each side of column 30, giving 26..34, while the rows run over
    // the whole drag from 5 to 35.
    EXPECT_EQ(h.Painted(), Minus(Box(26, 5, 34, 35), Box(27, 6, 33, 34)));
}

TEST(ShapeTools, RotatedRectangleOfBrushOneIsDrawn) {
    ShapeHost h;
    h.Viewport.SetCanvasOp(CanvasOpRectangle);
    h.Viewport.SetRectangleType(4);
    h.Viewport.SetRectangleRotatedBaseLineLength(10);
    h.Drag(10, 10, 40, 30);  // a slanted one, turned by whole degrees
    EXPECT_FALSE(h.Painted().empty());
    EXPECT_EQ(h.At(25, 20), kWhite);  // an outline only
    // the long sides run 5 pixels either side of the drag line, the short ones through its ends
    const double len = std::sqrt(30.0 * 30.0 + 20.0 * 20.0), ux = 30 / len, uy = 20 / len;
    // Accepts a red pixel anywhere in the 3 x 3 block around the point, since turning by whole
    // degrees and rounding to pixels can shift a side slightly.
    auto near = [&](double x, double y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (h.At(int(std::lround(x)) + dx, int(std::lround(y)) + dy) == kRed) return true;
        return false;
    };
    // The drag is about 36 long, so steps up to 12 from the middle stay clear of the corners at
    // 18. For t = 0 the first point is about (22.2, 24.2), so the search is centred on pixel (22,
    // 24).
    for (double t : {-12.0, -6.0, 0.0, 6.0, 12.0}) {
        EXPECT_TRUE(near(25 + t * ux - 5 * uy, 20 + t * uy + 5 * ux)) << t;
        EXPECT_TRUE(near(25 + t * ux + 5 * uy, 20 + t * uy - 5 * ux)) << t;
        EXPECT_EQ(h.At(int(std::lround(25 + t * ux)), int(std::lround(20 + t * uy))), kWhite) << t;
    }
    // The short sides lie 18 from the middle, half the length of the drag. Steps of up to 3 across
    // stay within the half width of 5.
    for (double s : {-3.0, 0.0, 3.0}) {
        EXPECT_TRUE(near(25 - 18 * ux - s * uy, 20 - 18 * uy + s * ux)) << s;
        EXPECT_TRUE(near(25 + 18 * ux - s * uy, 20 + 18 * uy + s * ux)) << s;
    }
}

TEST(ShapeTools, FilledRotatedRectangleCoversItsGrownBox) {
    ShapeHost h;
    h.Viewport.SetCanvasOp(CanvasOpFilledRectangle);
    h.Viewport.SetRectangleType(4);
    h.Viewport.SetRectangleRotatedBaseLineLength(10);
    h.Viewport.SetBrushSize(2);
    h.Drag(10, 20, 40, 20);
    // the fill: half sizes 5 + 1 - 2 and 15 + 1 - 2 around (25, 20); the frame of width 6 over it
    for (const auto& p : Box(12, 16, 38, 24)) EXPECT_EQ(h.At(p.first, p.second), kRed) << p.first << "," << p.second;
    // The frame of width 6 reaches at most 3 pixels beyond the box 10..40 by 15..25. These limits
    // hold the outside, while the loop above checks that fill and frame leave no gap between them.
    for (const auto& p : h.Painted()) {
        EXPECT_GE(p.first, 10 - 3);
        EXPECT_LE(p.first, 40 + 3);
        EXPECT_GE(p.second, 15 - 3);
        EXPECT_LE(p.second, 25 + 3);
    }
    EXPECT_EQ(h.At(25, 20 - 9), kWhite);
    EXPECT_EQ(h.Log.back(), "NotifyToPrepareUndo");
}

TEST(ShapeTools, RotatedRectangleOverTwoPixelsIsNotDrawn) {
    for (int32_t op : {CanvasOpRectangle, CanvasOpFilledRectangle}) {
        ShapeHost h;
        h.Viewport.SetCanvasOp(op);
        h.Viewport.SetRectangleType(4);
        h.Viewport.SetRectangleRotatedBaseLineLength(10);
        // A drag of two pixels is enough for a plain rectangle but not for a rotated one. The band
        // still measures both moves, and the undo notice must be missing because nothing is
        // committed.
        h.Drag(10, 10, 12, 10);
        EXPECT_TRUE(h.Painted().empty()) << op;
        EXPECT_EQ(h.Names(), "DispPointOfClick,DispMeasureRectangleRotated,DispMeasureRectangleRotated") << op;
    }
}

TEST(ShapeTools, BusyCanvasCommitsNoRotatedShape) {
    ShapeHost h;
    // Raises the flag by hand, as if another operation held it. Both routines must then return
    // false before they paint anything.
    Inner(h.Viewport).ScrollSyncBusy() = true;
    EXPECT_FALSE(Inner(h.Viewport).DrawRotatedRectangle(10, 10, 40, 30, kRed, 10, false));
    EXPECT_FALSE(Inner(h.Viewport).DrawRotatedOval(10, 10, 40, 30, 10, 1, kRed, false));
    EXPECT_TRUE(h.Painted().empty());
    Inner(h.Viewport).ScrollSyncBusy() = false;
}

// ---- normal ovals ----

TEST(ShapeTools, PlainOvalOfBrushOneIsTheFrameOfTheEllipticRegion) {
    ShapeHost h;
    h.Viewport.SetCanvasOp(CanvasOpOval);
    h.Drag(10, 8, 50, 32);
    const PixelSet p = h.Painted();
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(h.PaintedExactly(kRed), p);
    // Allows 1.5 pixels around the ideal ellipse, but no pixel may lie on column 50 or row 32,
    // because the elliptic region excludes its right and bottom edges.
    for (const auto& q : p) {
        EXPECT_LT(std::fabs(EllipseDistance(q.first, q.second, 10, 8, 50, 32)), 1.5) << q.first << "," << q.second;
        EXPECT_LT(q.first, 50);
        EXPECT_LT(q.second, 32);
    }
    for (const auto& q : std::set<std::pair<int, int>>{{10, 20}, {49, 20}, {30, 8}, {30, 31}})
        EXPECT_EQ(h.At(q.first, q.second), kRed) << q.first << "," << q.second;
    EXPECT_EQ(h.At(50, 20), kWhite);
    EXPECT_EQ(h.At(30, 32), kWhite);
    EXPECT_EQ(h.At(30, 20), kWhite);
    EXPECT_EQ(h.At(10, 8), kWhite);
    // one pixel wide: along the centre row only the two ends
    int row = 0;
    // Counts the painted pixels of the centre row; just the two ends, columns 10 and 49, may be
    // there. A ring thicker than one pixel or anything left inside it would raise the count.
    for (int x = 0; x < 60; ++x) row += h.At(x, 20) != kWhite;
    EXPECT_EQ(row, 2);
}

TEST(ShapeTools, FilledOvalIsTheEllipticRegion) {
    for (int brush : {1, 3, 4}) {
        ShapeHost h;
        h.Viewport.SetCanvasOp(CanvasOpFilledOval);
        h.Viewport.SetBrushSize(brush);
        h.Drag(12, 9, 48, 31);
        const int g = brush / 2;
        const double l = 12 - g, t = 9 - g, r = 48 + g, b = 31 + g;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const double d = EllipseDistance(x, y, l, t, r, b);
                if (d < -1.0) {
                    EXPECT_EQ(h.At(x, y), kRed) << x << "," << y;
                }
                if (d > 1.0) {
                    EXPECT_EQ(h.At(x, y), kWhite) << x << "," << y;
                }
                // An exact check that also covers the band skipped by the two tolerances above:
                // nothing may fall outside the half-open box. Brush 4 gives r = 50, so column 49
                // is the last that may be painted.
                if (x >= r || y >= b || x < l || y < t) {
                    EXPECT_EQ(h.At(x, y), kWhite) << x << "," << y;
                }
            }
        EXPECT_EQ(h.At(int(r) - 1, 20), kRed);
        EXPECT_EQ(h.At(30, int(b) - 1), kRed);
        EXPECT_EQ(h.Log.back(), "NotifyToPrepareUndo");
    }
}

TEST(ShapeTools, SmoothFilledOvalHasAFringeOnePixelBeyondTheRegion) {
    ShapeHost h;
    h.Viewport.SetCanvasOp(CanvasOpFilledOval);
    // The host switched general antialiasing off, so the blended pixels counted below must come
    // from this option of the oval alone.
    h.Viewport.SetOvalEnhancement(true);
    h.Drag(10, 10, 50, 30);
    // the region spans columns 10..49; the fringe reaches column 50 (and the blend of 51 at most)
    EXPECT_EQ(h.At(30, 20), kRed);
    EXPECT_NE(h.At(50, 20), kWhite);
    EXPECT_EQ(h.At(52, 20), kWhite);
    EXPECT_NE(h.At(30, 30), kWhite);
    EXPECT_EQ(h.At(30, 32), kWhite);
    // antialiased: some fringe pixels are blends, neither white nor the colour
    int blends = 0;
    for (const auto& p : h.Painted()) blends += h.At(p.first, p.second) != kRed;
    EXPECT_GT(blends, 0);
}

TEST(ShapeTools, SmoothOutlineOvalOfBrushOneIsOneSmoothRing) {
    ShapeHost h;
    h.Viewport.SetCanvasOp(CanvasOpOval);
    h.Viewport.SetOvalEnhancement(true);
    h.Drag(10, 8, 50, 32);
    const PixelSet p = h.Painted();
    ASSERT_FALSE(p.empty());
    int blends = 0;
    for (const auto& q : p) {
        // The tolerance is 2 pixels rather than the 1.5 of the plain outline, because a smooth
        // ring also leaves faint blends on the pixels beside it.
        EXPECT_LT(std::fabs(EllipseDistance(q.first, q.second, 10, 8, 50, 32)), 2.0) << q.first << "," << q.second;
        blends += h.At(q.first, q.second) != kRed;
    }
    EXPECT_GT(blends, 0);
    EXPECT_EQ(h.At(30, 20), kWhite);
}

struct RingCase {
    bool Smooth;
    int Brush;
};

TEST(ShapeTools, WideOvalOutlinesAreBandsOfRings) {
    const RingCase cases[] = {{false, 2}, {false, 5}, {true, 3}, {true, 8}};
    for (const auto& c : cases) {
        ShapeHost h(80, 60);
        h.Viewport.SetCanvasOp(CanvasOpOval);
        h.Viewport.SetOvalEnhancement(c.Smooth);
        h.Viewport.SetBrushSize(c.Brush);
        h.Drag(15, 10, 65, 50);
        const int g = c.Brush / 2;
        // A plain outline draws one ring fewer than the brush is wide, a smooth one as many as the
        // width. Brush 5 gives g = 2, so the outer edge is 67, and with n = 4 the first ring has
        // radius 67 - 1 - 40 + 1 = 27.
        const int n = c.Smooth ? c.Brush : c.Brush - 1;  // rings k = 1..n inside the grown box
        // the centre row: solid colour from the outer ring k = 1 inwards, about n pixels deep
        const int outer = 65 + g;  // x2 of the grown box; ring k has radius x2 - k - cx + 1
        EXPECT_EQ(h.At(40, 30), kWhite) << c.Brush;
        int painted = 0;
        // Starts at the centre column 40, so just the right-hand crossing of the band is counted.
        // The two extra pixels allowed below leave room for the edges of the outermost and
        // innermost rings.
        for (int x = 40; x < 80; ++x) painted += h.At(x, 30) != kWhite;
        EXPECT_GE(painted, n) << c.Smooth << " " << c.Brush;
        EXPECT_LE(painted, n + 2) << c.Smooth << " " << c.Brush;
        for (int x = outer + 2; x < 80; ++x) EXPECT_EQ(h.At(x, 30), kWhite) << x;
        // the middle rings are plain: solid colour
        if ((!c.Smooth && n >= 3) || c.Brush >= 5) {
            // The middle of the band: column 67 - 2 = 65 for the plain brush 5 and 69 - 4 = 65 for
            // the smooth brush 8. The narrower cases are left out since they may have no solid
            // ring between the two edges.
            EXPECT_EQ(h.At(outer - n / 2, 30), kRed) << c.Brush;
        }
    }
}

TEST(ShapeTools, AVerticalOvalDragDrawsNothing) {
    for (int32_t op : {CanvasOpOval, CanvasOpFilledOval}) {
        ShapeHost h;
        h.Viewport.SetCanvasOp(op);
        h.Drag(20, 5, 20, 35);
        EXPECT_TRUE(h.Painted().empty());
        // With a width of zero the band still reports its rectangle for both moves, but the oval's
        // own measurement and the undo notice must be missing.
        EXPECT_EQ(h.Names(), "DispPointOfClick,DispMeasureRectangle,DispMeasureRectangle") << op;
    }
}

TEST(ShapeTools, OvalOverTheEdgeFollowsThePointerOnlyWhenAllowed) {
    for (bool allowed : {false, true}) {
        ShapeHost h;
        h.Viewport.SetCanvasOp(CanvasOpFilledOval);
        h.Viewport.SetOvalOverEdgeAllowed(allowed);
        h.Press(L, 40, 20);
        h.Move(L, 50, 30);
        // Drops the events of the press and the first move, so the names below belong to the move
        // outside the surface alone.
        h.Clear();
        h.Move(L, 80, 50);  // beyond the 60 x 40 surface
        if (allowed) {
            EXPECT_EQ(h.Names(), "DispMeasureRectangle,DispMeasureOval");
            EXPECT_EQ(Inner(h.Viewport).BandX2(), 80.0f);
        } else {
            EXPECT_EQ(h.Names(), "");
            EXPECT_EQ(Inner(h.Viewport).BandX2(), 50.0f);
        }
        h.Release(L, 80, 50);
        // the oval is clipped to the image
        EXPECT_EQ(h.At(59, 39) != kWhite, allowed);
        // Holds in both cases. With the move refused this pixel is the centre of the oval from
        // (40, 20) to (50, 30); with it accepted the pixel lies just inside the larger oval from
        // (40, 20) to (80, 50).
        EXPECT_EQ(h.At(45, 25), kRed);
    }
}

TEST(ShapeTools, ShiftMakesTheOvalBandSquare) {
    for (bool overEdge : {false, true}) {
        ShapeHost h;
        h.Viewport.SetCanvasOp(CanvasOpOval);
        h.Viewport.SetOvalOverEdgeAllowed(overEdge);
        // The modifier held here is Ctrl. The drag is 30 wide and 10 high, so the squared band
        // ends at (20, 15) with the smaller side and at (40, 35) with the larger.
        h.Press(L, 10, 5, forms::vbCtrlMask);
        h.Move(L, 40, 15, forms::vbCtrlMask);
        // the smaller side, or the larger one over the edge
        EXPECT_EQ(h.LastArgs("DispMeasureRectangle"), overEdge ? "10 5 40 35" : "10 5 20 15") << overEdge;
    }
}

// ---- rotated ovals ----

TEST(ShapeTools, RotatedSpanIsForcedIntoRangeAtTheFirstMove) {
    // The same range of 2 to 500 as for the rotated rectangle, again applied to the property at
    // the first move and not at the press.
    const std::pair<int16_t, int16_t> cases[] = {{0, 2}, {1, 2}, {900, 500}, {12, 12}};
    for (const auto& [given, used] : cases) {
        ShapeHost h;
        h.Viewport.SetCanvasOp(CanvasOpOval);
        h.Viewport.SetOvalType(1);
        h.Viewport.SetOvalRotatedBaseSpan(given);
        h.Press(L, 10, 10);
        EXPECT_EQ(h.Viewport.OvalRotatedBaseSpan(), given);
        h.Move(L, 30, 20);
        EXPECT_EQ(h.Viewport.OvalRotatedBaseSpan(), used) << given;
        h.Release(L, 30, 20);
    }
}

struct RotatedOvalCase {
    int32_t Op;
    bool Smooth;
    int Brush;
};

// Along a horizontal drag (10, 20)-(50, 20) with span 12 the oval lies 40 long and 12 across.
TEST(ShapeTools, RotatedOvalAlongAHorizontalDrag) {
    const RotatedOvalCase cases[] = {
        {CanvasOpFilledOval, false, 1}, {CanvasOpFilledOval, true, 1}, {CanvasOpFilledOval, true, 3},
        {CanvasOpOval, false, 1},       {CanvasOpOval, false, 3},      {CanvasOpOval, true, 1},
        {CanvasOpOval, true, 2},
    };
    for (const auto& c : cases) {
        ShapeHost h;
        h.Viewport.SetCanvasOp(c.Op);
        h.Viewport.SetOvalType(1);
        h.Viewport.SetOvalRotatedBaseSpan(12);
        h.Viewport.SetOvalRotatedEnhancement(c.Smooth);
        h.Viewport.SetBrushSize(c.Brush);
        h.Drag(10, 20, 50, 20);
        const std::string what = std::to_string(c.Op) + (c.Smooth ? " smooth " : " plain ") + std::to_string(c.Brush);
        ASSERT_FALSE(h.Painted().empty()) << what;
        EXPECT_EQ(h.Log.back(), "NotifyToPrepareUndo") << what;
        // smooth rings reach a pixel beyond the box and blend into the next one; the turned fill
        // of the smooth filled oval may lean a pixel more to the right and down
        const double pad = c.Brush / 2 + (c.Smooth ? (c.Op == CanvasOpFilledOval ? 4.0 : 3.0) : 2.0);
        for (const auto& p : h.Painted()) {
            // Very faint blends at the rim are skipped; otherwise they would decide how large the
            // allowed ellipse has to be.
            if (!Noticeably(h.At(p.first, p.second), kWhite)) continue;
            const double u = (p.first + 0.5 - 30) / (20 + pad), v = (p.second + 0.5 - 20) / (6 + pad);
            EXPECT_LE(u * u + v * v, 1.0) << what << " " << p.first << "," << p.second;
        }
        const bool filled = c.Op == CanvasOpFilledOval;
        // One check serves both tools: the middle must be painted for a filled oval and must still
        // be white for an outline.
        EXPECT_EQ(h.At(30, 20) != kWhite, filled) << what;
        EXPECT_EQ(h.At(20, 20) != kWhite, filled) << what;
        // the ends of the long axis and of the short one are drawn
        EXPECT_NE(h.At(11, 20) == kWhite && h.At(10, 20) == kWhite && h.At(12, 20) == kWhite, true) << what;
        // At least one of three neighbouring pixels must be painted. The exact row at the tip
        // depends on the brush, the smoothing and the turning, so the test does not fix it.
        EXPECT_NE(h.At(30, 14) == kWhite && h.At(30, 15) == kWhite && h.At(30, 13) == kWhite, true) << what;
        EXPECT_NE(h.At(30, 26) == kWhite && h.At(30, 25) == kWhite && h.At(30, 27) == kWhite, true) << what;
        // The commit must leave nothing behind: no lasso points, no snapshot bitmap, the busy flag
        // down and the normal pointer back. These are checked after each combination, as the plain
        // and smooth variants go through different routines.
        EXPECT_EQ(Inner(h.Viewport).LassoPointCount(), 0);
        EXPECT_TRUE(Inner(h.Viewport).LassoPoints().empty());
        EXPECT_FALSE(h.Viewport.DIBsnap.DIBhDIB());
        EXPECT_FALSE(Inner(h.Viewport).ScrollSyncBusy());
        EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
    }
}

TEST(ShapeTools, RotatedOvalFollowsASlantedDrag) {
    for (bool smooth : {false, true}) {
        ShapeHost h(80, 80);
        h.Viewport.SetCanvasOp(CanvasOpFilledOval);
        h.Viewport.SetOvalType(1);
        h.Viewport.SetOvalRotatedBaseSpan(10);
        h.Viewport.SetOvalRotatedEnhancement(smooth);
        h.Drag(10, 10, 60, 60);  // 70.7 long at 45 degrees
        // along the drag line well inside the oval; across it beyond half the span
        for (int k : {-25, -15, 0, 15, 25})
            EXPECT_NE(h.At(35 + k * 7 / 10, 35 + k * 7 / 10), kWhite) << smooth << " " << k;
        // (42, 28) lies about 9.9 pixels from the drag line, beyond half of the span 10. The point
        // (64, 64) below is about 41 from the centre, beyond the half length of about 35.4.
        EXPECT_EQ(h.At(35 + 7, 35 - 7), kWhite) << smooth;
        EXPECT_EQ(h.At(35 - 7, 35 + 7), kWhite) << smooth;
        EXPECT_EQ(h.At(60 + 4, 60 + 4), kWhite) << smooth;
    }
}

TEST(ShapeTools, PlainRotatedOutlineOfBrushOneIsDrawn) {
    ShapeHost h;
    h.Viewport.SetCanvasOp(CanvasOpOval);
    h.Viewport.SetOvalType(1);
    h.Viewport.SetOvalRotatedBaseSpan(16);
    h.Viewport.SetOvalRotatedEnhancement(false);
    h.Viewport.SetBrushSize(1);
    h.Drag(10, 20, 50, 20);
    const PixelSet p = h.Painted();
    ASSERT_GT(p.size(), 40u);
    for (const auto& q : p) {
        // Pixel coordinates are used without the half-pixel shift of EllipseDistance, as this
        // outline is centred on the pixels of the drag. The tolerance of 0.2 is relative to the
        // radius: 1.6 pixels across and 4 along.
        const double u = (q.first - 30.0) / 20.0, v = (q.second - 20.0) / 8.0;
        EXPECT_NEAR(std::sqrt(u * u + v * v), 1.0, 0.2) << q.first << "," << q.second;
    }
    EXPECT_EQ(h.At(30, 20), kWhite);
    EXPECT_EQ(h.Log.back(), "NotifyToPrepareUndo");
}

TEST(ShapeTools, WhiteSmoothFilledRotatedOvalIsStillDrawn) {
    ShapeHost h;
    // The image is made grey because a white oval could not be seen on the usual white one. The
    // test reads single pixels, as Painted would count the grey background too.
    h.FillImage(kGrey);
    h.Viewport.SetCanvasOp(CanvasOpFilledOval);
    h.Viewport.SetOvalType(1);
    h.Viewport.SetOvalRotatedBaseSpan(12);
    h.Viewport.SetOvalRotatedEnhancement(true);
    h.Viewport.SetColorToUse(kWhite);
    h.Drag(10, 20, 50, 20);
    EXPECT_EQ(h.At(30, 20), kWhite);
    EXPECT_EQ(h.At(20, 21), kWhite);
    EXPECT_EQ(h.At(30, 35), kGrey);  // outside stays
    EXPECT_EQ(h.At(5, 5), kGrey);
}

TEST(ShapeTools, SmoothFilledRotatedOvalKeepsTheImageAroundIt) {
    ShapeHost h;
    h.FillImage(kGrey);
    h.Viewport.SetCanvasOp(CanvasOpFilledOval);
    h.Viewport.SetOvalType(1);
    h.Viewport.SetOvalRotatedBaseSpan(12);
    h.Viewport.SetOvalRotatedEnhancement(true);
    // The drawing colour is the host's red on a grey image, so a white pixel found below can come
    // from neither and must have been copied over with the turned oval.
    h.Drag(10, 20, 50, 20);
    EXPECT_EQ(h.At(30, 20), kRed);
    EXPECT_EQ(h.At(14, 20), kRed);
    // the square work bitmap's background never reaches the image
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            EXPECT_NE(h.At(x, y), kWhite) << x << "," << y;
            // The half axes 20 and 6 with 4 pixels added, the same allowance as for a smooth
            // filled oval of brush 1 above. Beyond it the grey must be kept up to the faintest
            // blends.
            const double u = (x + 0.5 - 30) / 24.0, v = (y + 0.5 - 20) / 10.0;
            if (u * u + v * v > 1.0) {
                EXPECT_FALSE(Noticeably(h.At(x, y), kGrey)) << x << "," << y;
            }
        }
}

TEST(ShapeTools, RotatedOvalOverTwoPixelsIsNotDrawn) {
    ShapeHost h;
    h.Viewport.SetCanvasOp(CanvasOpFilledOval);
    h.Viewport.SetOvalType(1);
    h.Viewport.SetOvalRotatedBaseSpan(12);
    h.Drag(10, 10, 12, 10);
    EXPECT_TRUE(h.Painted().empty());
    // Both moves are measured but nothing is committed, the same lower limit as for the rotated
    // rectangle.
    EXPECT_EQ(h.Names(), "DispPointOfClick,DispMeasureOvalRotated,DispMeasureOvalRotated");
}

TEST(ShapeTools, RotatedOvalsIgnoreMovesOutsideTheSurface) {
    ShapeHost h;
    h.Viewport.SetCanvasOp(CanvasOpOval);
    h.Viewport.SetOvalType(1);
    // Allows going over the edge on purpose: for the rotated type the permission must make no
    // difference, and the move to column 70 on a surface 60 wide leaves the band at 30.
    h.Viewport.SetOvalOverEdgeAllowed(true);
    h.Viewport.SetOvalRotatedBaseSpan(8);
    h.Press(L, 10, 10);
    h.Move(L, 30, 20);
    h.Clear();
    h.Move(L, 70, 20);
    EXPECT_EQ(h.Names(), "");
    EXPECT_EQ(Inner(h.Viewport).BandX2(), 30.0f);
    h.Release(L, 70, 20);
}

TEST(ShapeTools, ZoomedOvalSnapsToTheMagnifiedPixels) {
    ShapeHost h(40, 30, 3);
    h.Viewport.SetCanvasOp(CanvasOpFilledOval);
    h.Press(L, 10, 10);
    // At zoom 3 a display position is rounded down to a multiple of 3: 10 becomes 9 and 31 becomes
    // 30. In image pixels the band runs from (3, 3) to (13, 10).
    h.Move(L, 40, 31);
    // the band runs from the top-left corners of the magnified pixels under the pointer
    EXPECT_EQ(Inner(h.Viewport).BandX1(), 9.0f);
    EXPECT_EQ(Inner(h.Viewport).BandY2(), 30.0f);
    EXPECT_EQ(h.LastArgs("DispMeasureRectangle"), "3 3 13 10");
    h.Release(L, 40, 31);
    // The oval region covers columns 3..12 and rows 3..9, so column 13 and row 10, the end of the
    // band itself, must stay white.
    EXPECT_EQ(h.At(8, 6), kRed);
    EXPECT_EQ(h.At(3, 6), kRed);
    EXPECT_EQ(h.At(13, 6), kWhite);
    EXPECT_EQ(h.At(8, 10), kWhite);
    EXPECT_EQ(h.Log.back(), "NotifyToPrepareUndo");
}

TEST(ShapeTools, DrawingRoutinesDoNothingWithoutAnImage) {
    ShapeHost h;
    // Takes the image away after the host has set it up. Each routine must then report failure
    // instead of drawing.
    h.Viewport.DIB.ClearUp();
    ucViewport& v = h.Viewport;
    EXPECT_FALSE(Inner(v).DrawRectOutlineBits(1, 1, 20, 20, kRed, 3));
    EXPECT_FALSE(Inner(v).FillRectBits(1, 1, 20, 20, kRed));
    EXPECT_FALSE(Inner(v).DrawRoundedRectangle(1, 1, 20, 20, kRed, 12, true));
    EXPECT_FALSE(Inner(v).DrawRotatedRectangle(1, 1, 20, 20, kRed, 10, true));
    EXPECT_FALSE(Inner(v).DrawNormalOval(1, 1, 20, 20, 10, 10, kRed, true));
    EXPECT_FALSE(Inner(v).DrawRotatedOval(1, 1, 20, 20, 10, 1, kRed, true));
    EXPECT_FALSE(Inner(v).DrawRotatedOvalPlain(10, 10, 10, 20, 45.0, kRed, 1, false));
    EXPECT_FALSE(Inner(v).DrawRotatedOvalSmooth(10, 10, 5, 0, 15, 20, 10, 20, 45.0, kRed, 1, true));
    // Giving up early must not leave the busy flag raised, or later rotated shapes would be
    // refused even with an image present.
    EXPECT_FALSE(Inner(v).ScrollSyncBusy());
}

TEST(ShapeTools, AlternativeBandLookRaisesTheSameEvents) {
    for (int32_t op : {CanvasOpRectangle, CanvasOpOval}) {
        ShapeHost h;
        // Changes the look of the band; the order and number of events that a host sees must stay
        // the same as with the standard one.
        h.Viewport.SetUseAlternativeRegionMarquee(true);
        h.Viewport.SetCanvasOp(op);
        h.Drag(10, 10, 30, 22);
        const std::string want = op == CanvasOpRectangle
                                     ? "DispPointOfClick,DispMeasureRectangle,DispMeasureRectangle,NotifyToPrepareUndo"
                                     : "DispPointOfClick,DispMeasureRectangle,DispMeasureOval,DispMeasureRectangle,"
                                       "DispMeasureOval,NotifyToPrepareUndo";
        EXPECT_EQ(h.Names(), want) << op;
    }
}

TEST(ShapeTools, RotatedRectangleFrameFollowsTheAntialiasingChoice) {
    for (int brush : {1, 3, 8}) {
        ShapeHost h;
        // Overrides the host's setting. The rotated frame follows this general option, while the
        // ovals have smoothing options of their own.
        h.Viewport.SetAllowAntialiasing(true);
        h.Viewport.SetCanvasOp(CanvasOpRectangle);
        h.Viewport.SetRectangleType(4);
        h.Viewport.SetRectangleRotatedBaseLineLength(16);
        h.Viewport.SetBrushSize(brush);
        h.Drag(10, 10, 45, 28);
        int blends = 0;
        for (const auto& p : h.Painted()) blends += h.At(p.first, p.second) != kRed;
        EXPECT_GT(blends, 0) << brush;  // smooth edges
        // The middle of the drag must stay white even for brush 8: half the base length is 8 and
        // the frame reaches about 4 inwards, which leaves about 4 pixels free on each side.
        EXPECT_EQ(h.At(27, 19), kWhite) << brush;
        EXPECT_EQ(h.Log.back(), "NotifyToPrepareUndo");
    }
}

}  // namespace test_tools_shapes

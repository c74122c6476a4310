// The line tool (all line types) and the Bezier tool, driven through the canvas's mouse handlers.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/basic/numeric.h"
#include "tests/canvas/tools_test_host.h"

namespace test_tools_line {

namespace {

constexpr int L = forms::vbLeftButton, R = forms::vbRightButton, M = forms::vbMiddleButton;
// Colour values hold red in the lowest byte, so 0x0000FF is red here. Pixels read back are masked
// to the same 24 bits before they are compared.
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0x0000FF;
using PixelSet = std::set<std::pair<int, int>>;

// The tool host plus the two events of these tools.
struct LineHost : tools_test::ToolHost {
    // The handlers are connected first and the log is cleared last, so a test starts with an empty
    // log whatever loading the image and setting the colour raised. The white fill matters because
    // Painted() counts everything that isn't white as painted.
    explicit LineHost(int w = 64, int h = 64, int zoom = 1) {
        Viewport.DispMeasureLine.Connect([this](int32_t, int32_t, int32_t, int32_t, double) {
            Log.push_back("DispMeasureLine");
        });
        Viewport.NotifyBezierStatus.Connect([this] { Log.push_back("NotifyBezierStatus"); });
        LoadImage(w, h, zoom);
        FillImage(kWhite);
        Viewport.SetColorToUse(kBlack);
        Clear();
    }
    uint32_t At(int x, int y) { return gdi::GetPixel(Viewport.DIB.DIBhDC(), x, y) & 0xFFFFFF; }
    // The set holds places, not shades, so two equal sets can still differ in colour. It is
    // ordered by x and then by y, which the run helpers below rely on.
    PixelSet Painted() {
        PixelSet s;
        for (int y = 0; y < Viewport.DIB.DIBHeight(); ++y)
            for (int x = 0; x < Viewport.DIB.DIBWidth(); ++x)
                if (At(x, y) != kWhite) s.insert({x, y});
        return s;
    }
    // A press, one move and a release, all with one button.
    void Drag(float x1, float y1, float x2, float y2, int button = L, int shift = 0) {
        Press(button, x1, y1, shift);
        Move(button, x2, y2, shift);
        Release(button, x2, y2, shift);
    }
    // Tool, type and size are set before Clear(), so the log afterwards holds just the events of
    // the drag. Clear() leaves the image alone: a second call on the same host adds its pixels to
    // those of the first.
    void Line(int16_t type, int32_t size, float x1, float y1, float x2, float y2) {
        Viewport.SetCanvasOp(CanvasOpLine);
        Viewport.SetLineType(type);
        Viewport.SetBrushSize(size);
        Clear();
        Drag(x1, y1, x2, y2);
    }
};

// Pixels of a set on row y, as runs [from, to] of x.
std::vector<std::pair<int, int>> RunsOnRow(const PixelSet& s, int y) {
    // The set is ordered by x first, so the pixels of one row arrive with rising x and a run can
    // grow at its end. For example x = 2, 3, 4, 8 gives [2, 4] and [8, 8].
    std::vector<std::pair<int, int>> runs;
    for (const auto& [x, py] : s) {
        if (py != y) continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.push_back({x, x});
    }
    return runs;
}

// Pixels on the diagonal x == y, as runs of k.
std::vector<std::pair<int, int>> RunsOnDiagonal(const PixelSet& s) {
    // Pixels off the diagonal are skipped silently, so a caller that wants none there must check
    // that separately, by the set's size or by testing each pixel.
    std::vector<std::pair<int, int>> runs;
    for (const auto& [x, y] : s) {
        if (x != y) continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.push_back({x, x});
    }
    return runs;
}

using Runs = std::vector<std::pair<int, int>>;

// One row of pixels from x1 to x2; the thin pen's own end pixel may or may not be painted.
void ExpectRow(const PixelSet& s, int y, int x1, int x2) {
    // With x1 = 3 and x2 = 40 this pass demands 3 to 39. The next pass bounds the set from
    // outside: a pixel on another row, before 3 or after 40 fails.
    for (int x = x1; x < x2; ++x) EXPECT_TRUE(s.count({x, y})) << x;
    for (const auto& [x, py] : s) {
        EXPECT_EQ(py, y) << x;
        EXPECT_TRUE(x >= x1 && x <= x2) << x;
    }
}

// The three channels are equal, so the byte order of the colour doesn't matter: Grey(24) is
// 0x181818.
uint32_t Grey(int v) { return uint32_t(v) | (uint32_t(v) << 8) | (uint32_t(v) << 16); }

}  // namespace

// ---- events per button ----

namespace {
// One press, one move and one release. Expected is the comma-joined list that Names() returns, so
// both the set of events and their order are checked.
struct EventCase {
    const char* Name;
    int32_t Op;
    int16_t Type;
    int PressButton, ReleaseButton;
    float X2, Y2;  // the release point (the press is at 10, 10)
    const char* Expected;
};

// NotifyToPrepareUndo goes with pixels having been painted: a click with the round pen leaves a
// dot and raises it, a click with a dash leaves nothing and doesn't. DispMeasureLine is absent
// where the pointer stays on the press point. A Bezier drag raises no undo event, since that comes
// when the curve is accepted.
const EventCase kEventCases[] = {
    {"line left", CanvasOpLine, 0, L, L, 30, 20, "DispPointOfClick,DispMeasureLine,NotifyToPrepareUndo"},
    {"line middle", CanvasOpLine, 0, M, M, 30, 20, "DispPointOfClick,DispMeasureLine,NotifyToPrepareUndo"},
    {"line right press", CanvasOpLine, 0, R, R, 30, 20, ""},
    {"line left press, right release", CanvasOpLine, 0, L, R, 30, 20, "DispPointOfClick,DispMeasureLine"},
    {"line click, round pen", CanvasOpLine, 0, L, L, 10, 10, "DispPointOfClick,NotifyToPrepareUndo"},
    {"line click, dash", CanvasOpLine, 2, L, L, 10, 10, "DispPointOfClick"},
    {"line click, wavy", CanvasOpLine, 10, L, L, 10, 10, "DispPointOfClick"},
    {"line click, arrow", CanvasOpLine, 6, L, L, 10, 10, "DispPointOfClick,NotifyToPrepareUndo"},
    {"short wavy line", CanvasOpLine, 10, L, L, 20, 10, "DispPointOfClick,DispMeasureLine"},
    {"unknown line type", CanvasOpLine, 11, L, L, 30, 20, "DispPointOfClick,DispMeasureLine"},
    {"Bezier left", CanvasOpBezier, 0, L, L, 40, 20, "DispMeasureClear"},
    {"Bezier middle", CanvasOpBezier, 0, M, M, 40, 20, "DispMeasureClear"},
    {"Bezier right", CanvasOpBezier, 0, R, R, 40, 20, "DispMeasureClear"},
    {"Bezier short", CanvasOpBezier, 0, L, L, 25, 20, "DispMeasureClear"},
};
}  // namespace

// Each case gets its own host, so no line type, half-finished curve or painted pixel carries over
// to the next one.
TEST(LineTool, EventsInOrderPerButton) {
    for (const auto& c : kEventCases) {
        LineHost h;
        h.Viewport.SetCanvasOp(c.Op);
        h.Viewport.SetLineType(c.Type);
        h.Clear();
        h.Press(c.PressButton, 10, 10);
        h.Move(c.PressButton, c.X2, c.Y2);
        h.Release(c.ReleaseButton, c.X2, c.Y2);
        EXPECT_EQ(h.Names(), c.Expected) << c.Name;
    }
}

// The patterned types and the wavy line have no dot for a click, even with a brush of 3. An undo
// event here would stand for a change that isn't in the image.
TEST(LineTool, NothingPaintedRaisesNoUndo) {
    for (int16_t type : {2, 3, 4, 5, 10}) {
        LineHost h;
        h.Line(type, 3, 10, 10, 10, 10);
        EXPECT_TRUE(h.Painted().empty()) << type;
        EXPECT_EQ(h.Names(), "DispPointOfClick") << type;
    }
}

// While a curve is in progress a right press accepts it, wherever the pointer is: (5, 50) is far
// from the curve on row 10. The status event must come before the undo event.
TEST(BezierTool, EventsOfAcceptingWithTheRightButton) {
    LineHost h;
    h.Viewport.SetCanvasOp(CanvasOpBezier);
    h.Drag(10, 10, 40, 10);
    ASSERT_TRUE(h.Viewport.BezierInProgress());
    h.Clear();
    h.Press(R, 5, 50);
    h.Release(R, 5, 50);
    EXPECT_EQ(h.Names(), "DispMeasureClear,NotifyBezierStatus,NotifyToPrepareUndo");
    EXPECT_FALSE(h.Viewport.BezierInProgress());
    // the next left press starts a new line and raises nothing of the tool's own
    h.Clear();
    // Press and release share one point, which is too short for a start line, so no curve begins
    // and just the clearing of the measure is seen.
    h.Press(L, 5, 50);
    h.Release(L, 5, 50);
    EXPECT_EQ(h.Names(), "DispMeasureClear");
}

// ---- dots ----

namespace {
// What a click paints, drawn on a second canvas by the primitive the dot rule names.
PixelSet DotReference(int16_t type, int32_t size, int x, int y) {
    // Types 0 and 1 are compared with a brush dab, stamped while the stroke scope is alive, and
    // the others with a smooth line of zero length. The last two flags of that line are (true,
    // false) for type 9 and (false, true) for type 8. The second canvas keeps the reference apart
    // from the pixels under test.
    LineHost r;
    ucViewport& v = r.Viewport;
    v.SetBrushSize(size);
    if (type == 0 || type == 1) {
        ucViewportTestAccess::StrokeScope s(v, kBlack);
        Inner(v).StampBrushDab(x, y, size, type == 0 ? 0 : 1, 100);
    } else {
        Inner(v).DrawSmoothThickLine(x, y, x, y, kBlack, size, type == 9, type == 8);
    }
    return r.Painted();
}
}  // namespace

TEST(LineTool, AClickPaintsTheDotOfItsType) {
    for (int16_t type : {0, 1, 8, 9})
        for (int32_t size : {1, 3, 6, 9}) {
            LineHost h;
            h.Line(type, size, 20, 20, 20, 20);
            const PixelSet got = h.Painted();
            // Without this check two empty sets would compare equal and a click that paints
            // nothing would pass.
            EXPECT_FALSE(got.empty()) << type << " " << size;
            EXPECT_EQ(got, DotReference(type, size, 20, 20)) << type << " " << size;
        }
}

TEST(LineTool, ALineNoLongerThanTheBrushIsADot) {
    for (int16_t type : {0, 1, 8, 9}) {
        LineHost h;
        h.Line(type, 5, 20, 20, 25, 20);  // 5 pixels: a dot at the press
        EXPECT_EQ(h.Painted(), DotReference(type, 5, 20, 20)) << type;
        LineHost g;
        g.Line(type, 5, 20, 20, 26, 20);  // 6 pixels: a line
        // A pen may leave out its own end pixel, so 25 is accepted in place of 26. Either one
        // shows that the stroke went on to the release point.
        EXPECT_TRUE(g.Painted().count({26, 20}) || g.Painted().count({25, 20})) << type;
        EXPECT_NE(g.Painted(), DotReference(type, 5, 20, 20)) << type;
    }
}

// The reference is a zero-length shaft with the same flags as type 9. Equal sets mean that no barb
// was added at either end.
TEST(LineTool, ArrowTypesPaintTheDabDotAndNoHeadOnAClick) {
    for (int16_t type : {6, 7}) {
        LineHost h;
        h.Line(type, 4, 20, 20, 20, 20);
        LineHost r;
        Inner(r.Viewport).DrawSmoothThickLine(20, 20, 20, 20, kBlack, 4, true, false);
        EXPECT_EQ(h.Painted(), r.Painted()) << type;
    }
}

// ---- solid pen lines ----

TEST(LineTool, ThinRoundPenReachesTheLastPixelOfTheRow) {
    LineHost h;
    // The release is on the last column of the 64-pixel image. The whole set is compared, so x =
    // 63 must be painted, while ExpectRow would leave that pixel open.
    h.Line(0, 1, 0, 5, 63, 5);
    PixelSet row;
    for (int x = 0; x < 64; ++x) row.insert({x, 5});
    EXPECT_EQ(h.Painted(), row);
}

TEST(LineTool, ThinPenPaintsOneRowFromPressToRelease) {
    LineHost h;
    h.Line(0, 1, 3, 9, 40, 9);
    ExpectRow(h.Painted(), 9, 3, 40);
}

TEST(LineTool, WidePenLinesAreAsWideAsTheBrush) {
    for (int16_t type : {0, 1}) {
        LineHost h;
        h.Line(type, 5, 10, 30, 50, 30);
        int count = 0;
        // Column 30 lies halfway along the line, clear of both ends. A count of 5 gives the width,
        // and black at rows 28 and 32 shows that the five pixels are centred on row 30.
        for (int y = 0; y < 64; ++y) count += h.At(30, y) == kBlack;
        EXPECT_EQ(count, 5) << type;
        EXPECT_EQ(h.At(30, 28), kBlack);
        EXPECT_EQ(h.At(30, 32), kBlack);
    }
}

// ---- direction snap and the start cell ----

TEST(LineTool, ModifierKeysSnapNearlyHorizontalAndVerticalLines) {
    // X and Y are where the pointer goes after a press at (10, 40). EndX and EndY are the end
    // point that the tool then holds.
    struct Case {
        float X, Y;
        int Shift;
        int32_t EndX, EndY;
    };
    // A snapped line takes one coordinate from the press and keeps the other from the pointer.
    // From (10, 40) to (29, 33) is 19 across and 7 up, about 20 degrees, so y returns to 40 and x
    // stays 29. With 17 across and 10 up the angle is about 30 degrees and the point is left as it
    // is.
    const Case cases[] = {
        {27, 30, forms::vbShiftMask, 27, 30},  // about 30 degrees: kept
        {29, 33, forms::vbShiftMask, 29, 40},  // about 20 degrees: horizontal
        {7, 20, forms::vbCtrlMask, 10, 20},    // about 100 degrees: vertical
        {29, 33, 0, 29, 33},                   // no key: kept
        {29, 33, forms::vbAltMask, 29, 40},
    };
    for (const auto& c : cases) {
        LineHost h;
        h.Viewport.SetCanvasOp(CanvasOpLine);
        h.Press(L, 10, 40);
        h.Move(L, c.X, c.Y, c.Shift);
        // The end point is read between the move and the release, so the snap is already in force
        // while the line is being dragged.
        EXPECT_EQ(Inner(h.Viewport).EndX(), c.EndX) << c.X << "," << c.Y;
        EXPECT_EQ(Inner(h.Viewport).EndY(), c.EndY) << c.X << "," << c.Y;
        h.Release(L, c.X, c.Y, c.Shift);
    }
}

TEST(LineTool, ReturningToTheStartCellKeepsThePreviousEnd) {
    LineHost h;
    h.Viewport.SetCanvasOp(CanvasOpLine);
    h.Viewport.SetBrushSize(1);
    h.Clear();
    h.Press(L, 10, 10);
    h.Move(L, 20, 10);
    // A move back into the cell of the press is not taken as a new end, so the end stays at 20 and
    // the release paints the row from 10 to 20. It raises no second DispMeasureLine either, which
    // the list of names below confirms.
    h.Move(L, 10, 10);
    EXPECT_EQ(Inner(h.Viewport).EndX(), 20);
    h.Release(L, 10, 10);
    EXPECT_EQ(h.Names(), "DispPointOfClick,DispMeasureLine,NotifyToPrepareUndo");
    ExpectRow(h.Painted(), 10, 10, 20);
}

TEST(LineTool, PointsAtZoomAreThePixelsUnderThePointer) {
    LineHost h(64, 64, 4);
    h.Viewport.SetCanvasOp(CanvasOpLine);
    h.Viewport.SetBrushSize(1);
    h.Drag(9, 13, 83, 13);  // image (2, 3) to (20, 3)
    // The press at (9, 13) falls in image pixel (2, 3) at zoom 4. The stored stroke point is the
    // canvas corner of that pixel, 2 x 4 = 8 and 3 x 4 = 12, not the raw pointer position.
    EXPECT_EQ(Inner(h.Viewport).StrokeX(), 8);
    EXPECT_EQ(Inner(h.Viewport).StrokeY(), 12);
    ExpectRow(h.Painted(), 3, 2, 20);
}

// ---- dashes and dots ----

namespace {
// Expected lists the painted runs along the row, with both ends of a run included.
struct PatternCase {
    int16_t Type;
    Runs Expected;
};
// Brush 1, from (2, 10) to (61, 10): the length with its +2 is 61, the ends come from the
// distance 59 along the line.
const PatternCase kHorizontal[] = {
    {2, {{2, 11}, {17, 27}, {33, 43}, {48, 59}}},
    {4, {{2, 11}, {20, 20}, {25, 35}, {44, 44}, {48, 59}}},
    {5, {{2, 11}, {20, 20}, {28, 28}, {33, 43}, {52, 52}, {60, 60}}},
};
}  // namespace

TEST(LineTypes, DashesAndDotsAlongAHorizontalLine) {
    for (const auto& c : kHorizontal) {
        LineHost h;
        h.Line(c.Type, 1, 2, 10, 61, 10);
        const PixelSet got = h.Painted();
        // For type 2 the first dash covers 2 to 11 and the next starts at 17. Type 4 widens that
        // gap to 12 to 24 and puts a dot at 20; type 5 widens it to 12 to 32 with dots at 20 and
        // 28. Later runs may be a pixel longer, as positions along the line are rounded.
        EXPECT_EQ(RunsOnRow(got, 10), c.Expected) << "type " << c.Type;
        // With a brush of 1 the neighbouring rows must stay empty, so a pattern drawn too wide
        // fails here although its runs on row 10 are right.
        EXPECT_EQ(RunsOnRow(got, 9).size() + RunsOnRow(got, 11).size(), 0u) << "type " << c.Type;
        EXPECT_EQ(h.Names(), "DispPointOfClick,DispMeasureLine,NotifyToPrepareUndo");
    }
}

TEST(LineTypes, RoundDotsAlongAHorizontalLine) {
    LineHost h;
    h.Line(3, 1, 2, 10, 51, 10);  // length 51: ten dots every 5 pixels and the last piece
    Runs expected;
    // This gives eleven single pixels, at 3, 8 and so on up to 53. The last lies two pixels beyond
    // the release at 51, so the final piece of the pattern is not cut off at the end point.
    for (int x = 3; x <= 53; x += 5) expected.push_back({x, x});
    const PixelSet got = h.Painted();
    EXPECT_EQ(RunsOnRow(got, 10), expected);
    EXPECT_EQ(got.size(), expected.size());
}

TEST(LineTypes, DashesAndDotsAlongADiagonal) {
    {
        LineHost h;
        // The pattern is measured along the line, not along an axis. A dash of 10 covers 10 /
        // 1.414, about 7 steps on the diagonal, which is the run from 2 to 8.
        h.Line(2, 1, 2, 2, 42, 42);
        const PixelSet got = h.Painted();
        EXPECT_EQ(RunsOnDiagonal(got), (Runs{{2, 8}, {13, 19}, {24, 30}, {35, 42}}));
        for (const auto& [x, y] : got) EXPECT_EQ(x, y);
    }
    {
        LineHost h;
        h.Line(3, 1, 2, 2, 42, 42);
        Runs expected;
        // Five pixels along the line are about 3.5 steps on the diagonal, so the distance between
        // dots alternates between 3 and 4.
        for (int k : {3, 6, 10, 13, 17, 20, 24, 27, 31, 34, 38, 41}) expected.push_back({k, k});
        const PixelSet got = h.Painted();
        EXPECT_EQ(RunsOnDiagonal(got), expected);
        EXPECT_EQ(got.size(), expected.size());
    }
}

TEST(LineTypes, DashGapsGrowWithTheWidth) {
    // width 3: dashes 10 and gaps 6 (less than 3 wide), at 5 gaps become 12 + 0.4 x 5 = 14
    LineHost a(128, 64);
    a.Line(2, 2, 5, 30, 100, 30);
    const Runs thin = RunsOnRow(a.Painted(), 30);
    // The comparison below reads the second run, so the test must stop here if there are too few.
    ASSERT_GE(thin.size(), 3u);
    LineHost b(128, 64);
    b.Line(2, 5, 5, 30, 100, 30);
    const Runs wide = RunsOnRow(b.Painted(), 30);
    ASSERT_GE(wide.size(), 2u);
    // A gap is taken from the end of one run to the start of the next. Just the order of the two
    // gaps is checked, so the rounding of dash ends doesn't matter.
    EXPECT_GT(wide[1].first - wide[0].second, thin[1].first - thin[0].second);
}

TEST(LineTypes, ADashedLineIsAtMost21PixelsWide) {
    LineHost h(128, 80);
    h.Line(2, 30, 5, 40, 120, 40);
    int count = 0;
    // Column 12 lies inside the first dash, which starts at 5. Blended pixels count too, and the
    // image is tall enough for the full brush of 30, so the 21 comes from the width limit and not
    // from clipping.
    for (int y = 0; y < 80; ++y) count += h.At(12, y) != kWhite;
    EXPECT_EQ(count, 21);
}

TEST(LineTypes, ShortPatternedLinesMayPaintNothing) {
    // a dash needs more than 0.7 of its length: 3 pixels of a 10-pixel dash do not make one
    LineHost h;
    // The distance is 1, and with the 2 that the routine adds the length is 3. That is 0.3 of a
    // dash, below the 0.7 needed, so nothing is painted. The line is still measured, but no undo
    // event follows.
    h.Line(2, 1, 10, 10, 11, 10);
    EXPECT_TRUE(h.Painted().empty());
    EXPECT_EQ(h.Names(), "DispPointOfClick,DispMeasureLine");
}

TEST(LineTypes, LongDashedLinesKeepTheirPatternPast2000Pixels) {
    LineHost h(2600, 8);
    h.Viewport.SetCanvasOp(CanvasOpLine);
    h.Viewport.SetLineType(2);
    h.Viewport.SetBrushSize(1);
    // the image is wider than the canvas: draw through the routine itself
    EXPECT_TRUE(Inner(h.Viewport).DrawPatternedLine(0, 4, 2590, 4, kBlack, 1, 2));
    const Runs runs = RunsOnRow(h.Painted(), 4);
    ASSERT_FALSE(runs.empty());
    EXPECT_GT(runs.back().second, 2500);
    int past = 0;
    // Dashes start about 15 pixels apart, so the 490 pixels after 2100 hold around thirty of them.
    // The limit of 20 leaves room for rounding but fails if the pattern ends early or turns into
    // one solid run.
    for (const auto& r : runs) past += r.first > 2100;
    EXPECT_GT(past, 20);
}

// ---- arrows and antialiased types ----

TEST(LineTypes, OneArrowHeadAtTheReleasePoint) {
    LineHost h;
    h.Line(6, 1, 10, 30, 40, 30);
    // barbs from (40, 30) towards (36, 26) and (36, 34)
    EXPECT_EQ(h.At(38, 28), kBlack);
    // The barbs run at 45 degrees, so (38, 28) and (38, 32) lie halfway along them. The points at
    // x = 12 mirror these at the press end, where type 6 must have no head.
    EXPECT_EQ(h.At(38, 32), kBlack);
    EXPECT_EQ(h.At(12, 28), kWhite);
    EXPECT_EQ(h.At(12, 32), kWhite);
    for (int x = 10; x <= 40; ++x) EXPECT_EQ(h.At(x, 30), kBlack) << x;
}

// The release is above the press here. Swapping the ends to draw from top to bottom would move the
// single head to (40, 40), and the two checks for white would catch that.
TEST(LineTypes, TheArrowHeadStaysAtTheReleasePointOfAnUpwardLine) {
    LineHost h;
    h.Line(6, 1, 40, 40, 40, 10);
    EXPECT_EQ(h.At(38, 12), kBlack);
    EXPECT_EQ(h.At(42, 12), kBlack);
    EXPECT_EQ(h.At(38, 38), kWhite);
    EXPECT_EQ(h.At(42, 38), kWhite);
}

TEST(LineTypes, ArrowHeadsAtBothEnds) {
    LineHost h;
    h.Line(7, 1, 10, 30, 40, 30);
    // These are the four barb points of the one-headed test, now all black: two at the release and
    // two mirrored at the press.
    for (auto [x, y] : {std::pair{38, 28}, {38, 32}, {12, 28}, {12, 32}}) EXPECT_EQ(h.At(x, y), kBlack) << x << "," << y;
}

TEST(LineTypes, ShortArrowsHaveNoHeads) {
    struct Case {
        int16_t Type;
        float X2, Y2;
        bool Heads;
    };
    // The rows sit close to the limits: a single head is missing at 5 across and present at 7, and
    // two heads are missing at 14 and present at 15, where they need room at both ends.
    const Case cases[] = {
        {6, 15, 23, false},  // 5 across, 3 down
        {6, 17, 20, true},   // 7 across
        {7, 24, 20, false},  // 14 across
        {7, 25, 20, true},   // 15 across
    };
    for (const auto& c : cases) {
        LineHost h;
        h.Line(c.Type, 1, 10, 20, c.X2, c.Y2);
        LineHost r;
        int32_t x1 = 10, y1 = 20, x2 = int32_t(c.X2), y2 = int32_t(c.Y2);
        if (c.Type == 7 && y2 < y1) std::swap(y1, y2), std::swap(x1, x2);
        Inner(r.Viewport).DrawSmoothThickLine(x1, y1, x2, y2, kBlack, 1, true, false);
        // The reference is the bare shaft with the same flags and brush, so the sets can differ
        // just by the pixels of the heads.
        EXPECT_EQ(h.Painted() != r.Painted(), c.Heads) << c.Type << " " << c.X2;
    }
}

TEST(LineTypes, ThinAntialiasedLinesBlendTheirNeighbours) {
    for (int16_t type : {8, 9}) {
        LineHost h;
        h.Line(type, 1, 0, 0, 4, 1);
        // The colour is shared between the line's own pixel and the one below it: 24 and 231 add
        // up to 255, so what one gains in darkness the other loses. The last column repeats the
        // pair one row lower, at the end point (4, 1).
        EXPECT_EQ(h.At(0, 0), Grey(24)) << type;
        EXPECT_EQ(h.At(0, 1), Grey(231)) << type;
        EXPECT_EQ(h.At(4, 1), Grey(24)) << type;
        EXPECT_EQ(h.At(4, 2), Grey(231)) << type;
    }
}

TEST(LineTypes, ThickAntialiasedLinesWithAndWithoutRoundCaps) {
    for (int16_t type : {8, 9}) {
        LineHost h;
        h.Line(type, 8, 10, 12, 50, 40);
        LineHost r;
        // The two types differ just in these last flags, true and false for type 9, false and true
        // for type 8. The comparison covers places; the loop that follows looks at shades.
        Inner(r.Viewport).DrawSmoothThickLine(10, 12, 50, 40, kBlack, 8, type == 9, type == 8);
        EXPECT_EQ(h.Painted(), r.Painted()) << type;
        // smooth: some pixels are neither the colour nor white
        bool blended = false;
        for (const auto& [x, y] : h.Painted()) blended |= h.At(x, y) != kBlack;
        EXPECT_TRUE(blended) << type;
    }
    LineHost a, b;
    a.Line(8, 8, 10, 12, 50, 40);
    b.Line(9, 8, 10, 12, 50, 40);
    // Places alone must differ here, so the two kinds of line end really cover different pixels
    // and not just different shades.
    EXPECT_NE(a.Painted(), b.Painted());
}

TEST(LineTypes, ArrowShaftsAreSmooth) {
    LineHost h;
    h.Line(6, 3, 10, 12, 50, 40);
    bool blended = false;
    for (const auto& [x, y] : h.Painted()) blended |= h.At(x, y) != kBlack;
    EXPECT_TRUE(blended);
}

// ---- the wavy line ----

namespace {
// Offset from the axis at distance t along a line of length Lg with C full cycles. With A = 5, C =
// 2 and Lg = 100 the first crest is at t = 12.5, where the sine is 1 and the offset 5.
double Wave(double A, double C, double Lg, double t) { return A * std::sin(2 * 3.14159265358979 * C / Lg * t); }
}  // namespace

TEST(WavyLine, AmplitudeAndCyclesAlongAHorizontalLine) {
    LineHost h(128, 64);
    h.Viewport.SetWavyLineAmplitude(5);
    h.Viewport.SetWavyLineNumOfCycle(2);
    h.Line(10, 1, 10, 30, 110, 30);
    EXPECT_EQ(h.Names(), "DispPointOfClick,DispMeasureLine,NotifyToPrepareUndo");
    const PixelSet got = h.Painted();
    ASSERT_FALSE(got.empty());
    int minY = 99, maxY = -1, minX = 999, maxX = -1;
    for (const auto& [x, y] : got) {
        minY = std::min(minY, y), maxY = std::max(maxY, y);
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        // near the wave: the first half wave lies below the line (a clockwise quarter turn)
        double best = 9;
        // The curve is sampled one pixel to either side of the column, since a painted point may
        // be rounded in x as well as in y. The nearest sample must be within one row of the pixel.
        for (double t = x - 10 - 1.0; t <= x - 10 + 1.0; t += 0.05)
            best = std::min(best, std::fabs(30 + Wave(5, 2, 100, t) - y));
        EXPECT_LE(best, 1.0) << x << "," << y;
    }
    EXPECT_EQ(minY, 25);
    EXPECT_EQ(maxY, 35);
    EXPECT_EQ(minX, 10);
    EXPECT_EQ(maxX, 110);
    // the crests: two below, two above
    for (const auto& [x, y] : got) {
        // The lower crests are at distances 12.5 and 62.5, so at x = 22.5 and 72.5, and the ranges
        // reach about five pixels to either side. The upper ones follow a quarter of the line
        // later, at 47.5 and 97.5.
        if (y == 35) {
            EXPECT_TRUE((x >= 18 && x <= 27) || (x >= 68 && x <= 77)) << x;
        }
        if (y == 25) {
            EXPECT_TRUE((x >= 43 && x <= 52) || (x >= 93 && x <= 102)) << x;
        }
    }
    EXPECT_TRUE(got.count({22, 35}));
    // every column of the line has its pixel
    for (int x = 10; x <= 110; ++x) {
        bool any = false;
        // Rows 24 to 36 reach one pixel beyond the amplitude on both sides. Each column needs a
        // pixel there, so the steps along the wave must leave no holes.
        for (int y = 24; y <= 36; ++y) any |= got.count({x, y}) > 0;
        EXPECT_TRUE(any) << x;
    }
    // The flag must be down again after the line, because a press is ignored while it is set.
    EXPECT_FALSE(Inner(h.Viewport).ScrollSyncBusy());
}

TEST(WavyLine, TooShortDrawsNothingAndAmplitudeIsAtLeastTwo) {
    {
        LineHost h;
        h.Line(10, 1, 10, 30, 20, 30);  // length 10
        EXPECT_TRUE(h.Painted().empty());
        EXPECT_EQ(h.Names(), "DispPointOfClick,DispMeasureLine");
        // The early exit for a short line must leave the flag down as well, or the next press
        // would be ignored.
        EXPECT_FALSE(Inner(h.Viewport).ScrollSyncBusy());
    }
    {
        LineHost h;
        h.Viewport.SetWavyLineAmplitude(1);
        h.Viewport.SetWavyLineNumOfCycle(0);  // taken as one cycle
        h.Line(10, 1, 10, 30, 21, 30);  // length 11
        int minY = 99, maxY = -1;
        for (const auto& [x, y] : h.Painted()) minY = std::min(minY, y), maxY = std::max(maxY, y);
        // An amplitude of 1 is raised to 2, so the wave runs from 28 to 32 around row 30. Reaching
        // both rows also needs a full cycle, which the setting of 0 still gives.
        EXPECT_EQ(maxY, 32);
        EXPECT_EQ(minY, 28);
    }
}

TEST(WavyLine, StampShapesOfEvenAndOddWidths) {
    // a vertical line down the middle: one stamp shape per sample, as wide as the width allows
    struct Case {
        int32_t Width;
        int Across;  // pixels across a row on the line's axis where the wave crosses it
    };
    // Width 1 gives one pixel across, and the wider stamps tested come out one pixel narrower than
    // the brush, for example 5 gives 4.
    for (const Case& c : {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{4, 3}, Case{5, 4}}) {
        LineHost h(64, 64);
        h.Viewport.SetWavyLineAmplitude(2);
        h.Viewport.SetWavyLineNumOfCycle(1);
        h.Line(10, c.Width, 10, 30, 50, 30);
        // at the start the wave crosses the axis: the row width there is the stamp's width
        int across = 0;
        // The line runs along row 30, so the stamp is measured down column 10, where the line
        // starts and the wave's offset is zero.
        for (int y = 20; y <= 40; ++y) across += h.At(10, y) != kWhite;
        EXPECT_EQ(across, c.Across) << c.Width;
    }
}

TEST(WavyLine, APressWhileBusyIsIgnoredAndTheRoutineDoesNothing) {
    LineHost h;
    h.Viewport.SetCanvasOp(CanvasOpLine);
    // The flag is raised by hand to stand for a wavy line still being drawn. A press then raises
    // nothing at all, not even DispPointOfClick, and the routine itself returns false and paints
    // nothing.
    Inner(h.Viewport).ScrollSyncBusy() = true;
    h.Clear();
    h.Press(L, 10, 10);
    EXPECT_EQ(h.Names(), "");
    EXPECT_FALSE(Inner(h.Viewport).DrawWavyLine(10, 10, 50, 10, kBlack, 1));
    EXPECT_TRUE(h.Painted().empty());
    Inner(h.Viewport).ScrollSyncBusy() = false;
}

// ---- the Bezier tool ----

namespace {
// A brush of 1 without antialiasing gives plain black pixels that can be compared exactly. A test
// that needs another brush or curve type must set it before dragging, because both setters abort a
// curve in progress.
struct BezierHost : LineHost {
    explicit BezierHost(int w = 64, int h = 64, int zoom = 1) : LineHost(w, h, zoom) {
        Viewport.SetCanvasOp(CanvasOpBezier);
        Viewport.SetBrushSize(1);
        Viewport.SetAllowAntialiasing(false);
        Clear();
    }
    // Drags node i onto canvas point (x, y) the way the platform reports it.
    void DragNode(int i, float x, float y) {
        ucViewport& v = Viewport;
        // A move with the left button down starts the drag and makes the node the drag source.
        // DragOver and DragDrop are then raised by hand on the canvas, in the order a real drag
        // gives.
        Inner(v).imgNode()[i].MouseMove.Raise(L, 0, 0.0f, 0.0f);
        EXPECT_EQ(forms::Control::DragSource(), &Inner(v).imgNode()[i]);
        v.picDisp.DragOver.Raise(Inner(v).imgNode()[i], x, y, forms::vbOver);
        v.picDisp.DragDrop.Raise(Inner(v).imgNode()[i], x, y);
        // No real release ends this drag, so it is cancelled here and the node doesn't stay the
        // drag source for the next call.
        Inner(v).imgNode()[i].Drag(forms::vbCancelDrag);
    }
    // Counts everything that isn't white over the full height, so a start line left behind would
    // add to a curve's width.
    int PaintedInColumn(int x) {
        int n = 0;
        for (int y = 0; y < Viewport.DIB.DIBHeight(); ++y) n += At(x, y) != kWhite;
        return n;
    }
};
}  // namespace

TEST(BezierTool, AStartLineShorterThan20PixelsMakesNoCurve) {
    BezierHost h;
    // The distance is the root of 15² + 10², about 18, just under the limit of 20. The drag must
    // leave no line, no nodes and no curve in progress.
    h.Drag(10, 10, 25, 20);  // 18 pixels
    EXPECT_FALSE(h.Viewport.BezierInProgress());
    EXPECT_TRUE(h.Painted().empty());
    EXPECT_EQ(h.Names(), "DispMeasureClear");
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Inner(h.Viewport).imgNode()[i].Visible());
}

TEST(BezierTool, TheStartLineGetsControlPointsAtThirds) {
    BezierHost h;
    h.Drag(10, 10, 30, 20);  // 22 pixels
    ASSERT_TRUE(h.Viewport.BezierInProgress());
    // The third is cut to a whole number and then taken from both ends: 20 / 3 gives 6 and 10 / 3
    // gives 3. The second point is (10 + 6, 10 + 3) and the third (30 - 6, 20 - 3).
    const GeoPoint expected[4] = {{10, 10}, {16, 13}, {24, 17}, {30, 20}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Inner(h.Viewport).BezierPoints()[i].x, expected[i].x) << i;
        EXPECT_EQ(Inner(h.Viewport).BezierPoints()[i].y, expected[i].y) << i;
        EXPECT_TRUE(Inner(h.Viewport).imgNode()[i].Visible()) << i;
    }
    EXPECT_EQ(h.Names(), "DispMeasureClear");
    EXPECT_EQ(h.At(10, 10), kBlack);
    EXPECT_EQ(h.At(20, 15), kBlack);
}

TEST(BezierTool, NodesSitOnTheMiddleOfTheirMagnifiedPixels) {
    BezierHost h(64, 64, 4);
    h.Drag(21, 21, 121, 21);  // image (5, 5) to (30, 5)
    ASSERT_TRUE(h.Viewport.BezierInProgress());
    // Image pixel 5 starts at canvas 20 and its middle is 22. The node is 7 wide, so its left edge
    // is 3 less, at 19. Control positions are in twips, hence the factor.
    EXPECT_EQ(Inner(h.Viewport).imgNode()[0].Left(), 19 * forms::TwipsPerPixel);
    EXPECT_EQ(Inner(h.Viewport).imgNode()[0].Top(), 19 * forms::TwipsPerPixel);
    EXPECT_EQ(Inner(h.Viewport).imgNode()[0].Width(), 7 * forms::TwipsPerPixel);
    EXPECT_EQ(Inner(h.Viewport).imgNode()[3].Left(), (2 + 30 * 4 - 3) * forms::TwipsPerPixel);
}

TEST(BezierTool, TheNodePictureIsARedSquareWithAWhiteDiamond) {
    BezierHost h;
    const imaging::Picture& pic = Inner(h.Viewport).imgNode()[0].Picture();
    ASSERT_FALSE(pic.IsEmpty());
    EXPECT_EQ(pic.Width(), 7);
    EXPECT_EQ(pic.Height(), 7);
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    gdi::HGDIOBJ old = gdi::SelectObject(dc, pic.Handle());
    EXPECT_EQ(gdi::GetPixel(dc, 3, 3) & 0xFFFFFF, kWhite);
    EXPECT_EQ(gdi::GetPixel(dc, 3, 1) & 0xFFFFFF, kWhite);
    EXPECT_EQ(gdi::GetPixel(dc, 0, 0) & 0xFFFFFF, kRed);
    EXPECT_EQ(gdi::GetPixel(dc, 6, 3) & 0xFFFFFF, kRed);
    // The bitmap belongs to the node's picture, so it is deselected but not deleted. The old
    // object goes back in before the context is deleted.
    gdi::SelectObject(dc, old);
    gdi::DeleteDC(dc);
}

TEST(BezierTool, TheCurveFollowsTheCubicThroughItsControlPoints) {
    BezierHost h;
    h.Drag(10, 10, 50, 10);
    ASSERT_TRUE(h.Viewport.BezierInProgress());
    h.DragNode(1, 10, 40);
    h.DragNode(2, 50, 40);
    const GeoPoint* p = Inner(h.Viewport).BezierPoints();
    EXPECT_EQ(p[1].x, 10);
    EXPECT_EQ(p[1].y, 40);
    EXPECT_EQ(p[2].x, 50);
    // The cubic is worked out here from the stored points, independently of the drawing routine.
    // It serves two checks: no painted pixel may be far from the curve, and no stretch of the
    // curve may be without a pixel.
    std::vector<std::pair<double, double>> curve;
    for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0, u = 1 - t;
        curve.push_back({u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x,
                         u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y});
    }
    const PixelSet got = h.Painted();
    for (const auto& [x, y] : got) {
        double best = 99;
        for (const auto& [cx, cy] : curve) best = std::min(best, std::hypot(cx - x, cy - y));
        EXPECT_LE(best, 1.5) << x << "," << y;
    }
    // Every tenth sample must have a painted pixel in the 3 by 3 block around it, which finds gaps
    // that the distance check can't see.
    for (int i = 0; i < 400; i += 10) {
        const int cx = int(std::lround(curve[i].first)), cy = int(std::lround(curve[i].second));
        bool near = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) near |= got.count({cx + dx, cy + dy}) > 0;
        EXPECT_TRUE(near) << cx << "," << cy;
    }
    // The curve passes x = 30 at y = 32.5, so black at (30, 10) could come just from the start
    // line. Moving a node must therefore restore the image before it draws the curve.
    EXPECT_EQ(h.At(30, 10), kWhite);  // the start line is gone
    EXPECT_EQ(h.Names(), "DispMeasureClear");  // node moves raise nothing
}

TEST(BezierTool, AcceptingKeepsTheCurveAndEndsTheTool) {
    BezierHost h;
    h.Drag(10, 10, 50, 10);
    h.DragNode(1, 10, 40);
    const PixelSet curve = h.Painted();
    h.Clear();
    h.Press(R, 60, 60);
    h.Release(R, 60, 60);
    EXPECT_EQ(h.Names(), "DispMeasureClear,NotifyBezierStatus,NotifyToPrepareUndo");
    // Accepting must not draw again or restore: the pixels seen before the right press are the
    // ones that stay.
    EXPECT_EQ(h.Painted(), curve);
    EXPECT_FALSE(h.Viewport.BezierInProgress());
    // The working copy is released on acceptance, so it has no bitmap left from which an old image
    // could be restored.
    EXPECT_EQ(Inner(h.Viewport).DIBwork2().DIBhDIB(), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Inner(h.Viewport).imgNode()[i].Visible());
}

TEST(BezierTool, AcceptedStraightLineIsThinUntilANodeMoves) {
    {
        BezierHost h;
        h.Viewport.SetBrushSize(5);
        h.Drag(10, 10, 50, 10);
        h.Press(R, 60, 60);
        // The start line is drawn one pixel wide whatever the brush, and accepting it unchanged
        // keeps it so.
        EXPECT_EQ(h.PaintedInColumn(30), 1);
    }
    {
        BezierHost h;
        h.Viewport.SetBrushSize(5);
        h.Drag(10, 10, 50, 10);
        // The node is dropped on the place it already had. The points don't change, but the drop
        // redraws the curve, now at the full brush width of 5.
        h.DragNode(3, 50, 10);
        EXPECT_EQ(h.PaintedInColumn(30), 5);
    }
}

TEST(BezierTool, TheAntialiasedStartLine) {
    BezierHost h;
    h.Viewport.SetAllowAntialiasing(true);
    // The slope is 1 in 4, as in the test of the thin antialiased types, so the first column shows
    // the same pair of shades.
    h.Drag(0, 0, 40, 10);
    EXPECT_EQ(h.At(0, 0), Grey(24));  // the thinnest smooth line's first column
    EXPECT_EQ(h.At(0, 1), Grey(231));
}

TEST(BezierTool, ALeftPressWhileActiveChangesNothing) {
    BezierHost h;
    h.Drag(10, 10, 50, 10);
    const PixelSet before = h.Painted();
    // This drag is long enough to be a start line of its own, so an unchanged image and unchanged
    // end points show that it was ignored and not just too short.
    h.Drag(20, 40, 40, 50);
    EXPECT_TRUE(h.Viewport.BezierInProgress());
    EXPECT_EQ(h.Painted(), before);
    EXPECT_EQ(Inner(h.Viewport).BezierPoints()[0].x, 10);
    EXPECT_EQ(Inner(h.Viewport).BezierPoints()[3].x, 50);
}

// The right button accepts just when a curve is in progress. Without one it starts a line as the
// left button does, and no status or undo event is raised.
TEST(BezierTool, ARightDragStartsALineToo) {
    BezierHost h;
    h.Drag(10, 10, 50, 10, R);
    EXPECT_TRUE(h.Viewport.BezierInProgress());
    EXPECT_EQ(h.At(30, 10), kBlack);
    EXPECT_EQ(h.Names(), "DispMeasureClear");
}

TEST(BezierTool, AbortRestoresTheImage) {
    using Setter = void (*)(ucViewport&);
    // Besides the direct call, changing the brush size, the curve type or the tool ends an
    // unfinished curve. Each way must bring back the white image.
    const std::pair<const char*, Setter> ways[] = {
        {"abort", [](ucViewport& v) { v.BezierAbort(); }},
        {"brush size", [](ucViewport& v) { v.SetBrushSize(4); }},
        {"Bezier type", [](ucViewport& v) { v.SetBezierType(1); }},
        {"tool", [](ucViewport& v) { v.SetCanvasOp(CanvasOpLine); }},
    };
    for (const auto& [name, way] : ways) {
        BezierHost h;
        h.Drag(10, 10, 50, 10);
        h.DragNode(1, 10, 40);
        ASSERT_FALSE(h.Painted().empty()) << name;
        way(h.Viewport);
        EXPECT_TRUE(h.Painted().empty()) << name;
        EXPECT_FALSE(h.Viewport.BezierInProgress()) << name;
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(Inner(h.Viewport).imgNode()[i].Visible()) << name;
        // The one event is from the first drag. Aborting adds neither a status nor an undo event,
        // as the image is back to what it was.
        EXPECT_EQ(h.Names(), "DispMeasureClear") << name;
    }
}

// Unlike the brush size, a new colour doesn't abort the curve. What is already drawn stays black
// until a node drop, here on the node's own place, draws the curve again.
TEST(BezierTool, ColourChangesRedrawAtTheNextNodeMove) {
    BezierHost h;
    h.Drag(10, 10, 50, 10);
    h.Viewport.SetColorToUse(kRed);
    EXPECT_TRUE(h.Viewport.BezierInProgress());
    EXPECT_EQ(h.At(30, 10), kBlack);
    h.DragNode(3, 50, 10);
    EXPECT_EQ(h.At(30, 10), kRed);
}

TEST(BezierTool, StrayNodeDropsWithoutACurveDoNothing) {
    BezierHost h;
    // The drop is raised although no start line was drawn, so the handler must check for a curve
    // in progress before it uses the points.
    h.Viewport.picDisp.DragDrop.Raise(Inner(h.Viewport).imgNode()[1], 20.0f, 20.0f);
    EXPECT_TRUE(h.Painted().empty());
}

TEST(BezierTool, FilledCurveWithThePlatformPen) {
    BezierHost h;
    // The type is set before the drag because setting it later would abort the curve.
    h.Viewport.SetBezierType(1);
    h.Viewport.SetSecondColor(kRed);
    h.Drag(10, 10, 50, 10);
    h.DragNode(1, 10, 50);
    h.DragNode(2, 50, 50);
    EXPECT_EQ(h.At(30, 25), kRed);    // inside
    EXPECT_EQ(h.At(30, 10), kBlack);  // the chord is stroked
    EXPECT_EQ(h.At(30, 55), kWhite);  // outside
    int black = 0;
    // With both control points at y = 50 the middle of the curve is at (2 x 10 + 6 x 50) / 8 = 40.
    // The scan starts at row 30, well below the chord on row 10, so black found here belongs to
    // the curve.
    for (int y = 30; y < 50; ++y) black += h.At(30, y) == kBlack;
    EXPECT_GE(black, 1);  // the curve's bottom near y = 40
    EXPECT_EQ(h.At(30, 46), kWhite);
}

TEST(BezierTool, FilledCurveWithSmoothChord) {
    BezierHost h;
    h.Viewport.SetAllowAntialiasing(true);
    h.Viewport.SetBezierType(1);
    h.Viewport.SetSecondColor(kRed);
    h.Viewport.SetBrushSize(3);
    h.Drag(10, 10, 50, 10);
    h.DragNode(1, 10, 50);
    h.DragNode(2, 50, 50);
    EXPECT_EQ(h.At(30, 25), kRed);
    EXPECT_EQ(h.At(30, 10), kBlack);
    // the smooth chord blends at its edge
    bool blended = false;
    // Rows 6 to 14 enclose the chord and both its edges. A blended pixel is one that is neither
    // the pen colour, the fill nor the background.
    for (int y = 6; y <= 14; ++y) {
        const uint32_t c = h.At(30, y);
        blended |= c != kBlack && c != kWhite && c != kRed;
    }
    EXPECT_TRUE(blended);
    int black = 0;
    for (int y = 30; y < 50; ++y) black += h.At(30, y) == kBlack;
    // Three black rows match the brush of 3, so the fill must not cover part of the curve.
    EXPECT_GE(black, 3);  // the curve at full width over the fill
}

TEST(WavyLine, TheFirstHalfWaveLiesClockwiseOfTheDirection) {
    LineHost h;
    h.Viewport.SetWavyLineAmplitude(5);
    h.Line(10, 1, 30, 5, 30, 55);  // downwards: a clockwise quarter turn points left
    bool left = false, right = false;
    for (const auto& [x, y] : h.Painted()) {
        // The line runs from y = 5 to 55, so rows above 30 are its first half. Columns 25 and 35
        // are the axis minus and plus the amplitude of 5, and just the left one may be reached
        // there.
        if (y < 30) left |= x == 25, right |= x == 35;
    }
    EXPECT_TRUE(left);
    EXPECT_FALSE(right);
}

TEST(BezierTool, AUserDragsANodeWithTheMouse) {
    BezierHost h;
    h.Show();
    h.Drag(10, 10, 50, 10);
    ASSERT_TRUE(h.Viewport.BezierInProgress());
    forms::Image& node = Inner(h.Viewport).imgNode()[1];
    // points are given in the node's own pixels, and the node follows the drag
    auto nx = [&] { return node.Left() / forms::TwipsPerPixel; };
    // The node moves with the point during the drag, so its position must be read again for each
    // call. To reach canvas x = 10 with the node's left edge at 7, the node's own x is 3.
    auto ny = [&] { return node.Top() / forms::TwipsPerPixel; };
    // the platform passes each press and move through the control, then to the image's own events
    node.UserMouseDown(L, 0, 3, 3);
    // The same point goes to the image's own event in twips: 45 for pixel 3, and 60 for pixel 4 in
    // the move below.
    node.MouseDown.Raise(L, 0, 45.0f, 45.0f);
    node.UserMouseMove(L, 0, 4, 4);
    node.MouseMove.Raise(L, 0, 60.0f, 60.0f);
    EXPECT_EQ(forms::Control::DragSource(), &node);
    // over picDisp at canvas (10, 40) and (12, 44), then the release drops it there
    node.UserMouseMove(L, 0, 10 - nx(), 40 - ny());
    EXPECT_EQ(Inner(h.Viewport).BezierPoints()[1].x, 10);
    EXPECT_EQ(Inner(h.Viewport).BezierPoints()[1].y, 40);
    // At zoom 1 the 7-pixel node is centred on its point, so a point at 10 puts the left edge at
    // 7.
    EXPECT_EQ(node.Left(), 7 * forms::TwipsPerPixel);
    node.UserMouseMove(L, 0, 12 - nx(), 44 - ny());
    EXPECT_EQ(Inner(h.Viewport).BezierPoints()[1].y, 44);
    // the node is now under the pointer: moves over it still move the point
    node.UserMouseMove(L, 0, 14 - nx(), 45 - ny());
    EXPECT_EQ(Inner(h.Viewport).BezierPoints()[1].x, 14);
    // The release is at (12, 44), not at the last move's (14, 45), so the point must follow the
    // drop position. The drag source is cleared by the release itself, without the cancelling that
    // DragNode needs.
    node.UserMouseUp(L, 0, 12 - nx(), 44 - ny());
    EXPECT_EQ(forms::Control::DragSource(), nullptr);
    EXPECT_EQ(Inner(h.Viewport).BezierPoints()[1].x, 12);
    EXPECT_EQ(Inner(h.Viewport).BezierPoints()[1].y, 44);
    EXPECT_EQ(h.At(30, 10), kWhite);  // the curve was redrawn away from the start line
    EXPECT_TRUE(h.Viewport.BezierInProgress());
    h.Unload();
}

TEST(WavyLine, TheScreenPointerIsRestored) {
    // The value is taken before the host exists, so a change made by setting it up would be caught
    // too.
    const int before = forms::Screen::MousePointer();
    LineHost h;
    h.Line(10, 1, 10, 30, 50, 30);
    // The line must really have been drawn, or an unchanged pointer would prove nothing.
    EXPECT_FALSE(h.Painted().empty());
    EXPECT_EQ(forms::Screen::MousePointer(), before);
}

// A picture of every line type and two curves for a person to look at: run with
// --gtest_also_run_disabled_tests.
TEST(LineToolLook, DISABLED_Picture) {
    LineHost h(240, 200);
    ucViewport& v = h.Viewport;
    v.SetWavyLineAmplitude(4);
    v.SetWavyLineNumOfCycle(3);
    for (int16_t type = 0; type <= 10; ++type) {
        // The types are spaced 14 rows apart, so type 10 starts at row 148 and the curves fit
        // below. The left column is slanted with a brush of 3, the right one level with a brush of
        // 1.
        const float y = 8.0f + type * 14.0f;
        h.Line(type, 3, 8, y, 110, y + 6);
        h.Line(type, 1, 125, y, 230, y);
    }
    v.SetCanvasOp(CanvasOpBezier);
    v.SetBrushSize(2);
    v.SetColorToUse(0xC00000);
    h.Drag(10, 165, 110, 165);
    v.picDisp.DragDrop.Raise(Inner(v).imgNode()[1], 30.0f, 195.0f);
    v.picDisp.DragDrop.Raise(Inner(v).imgNode()[2], 90.0f, 160.0f);
    // The curve must be accepted before the next line, because setting the curve type would abort
    // it and remove it from the picture.
    h.Press(R, 5, 5);
    v.SetBezierType(1);
    v.SetSecondColor(0x00C0FF);
    h.Drag(130, 160, 230, 160);
    v.picDisp.DragDrop.Raise(Inner(v).imgNode()[1], 140.0f, 198.0f);
    v.picDisp.DragDrop.Raise(Inner(v).imgNode()[2], 220.0f, 198.0f);
    h.Press(R, 5, 5);
    clsDIB big;
    // Four times the canvas size of 240 by 200, so each canvas pixel becomes a block of 4 by 4.
    big.CreateBlankDIB(960, 800);
    big.StretchPaintFromDIBtoDIB(v.DIB, big, false);
    big.Save_DIB_To_File("/tmp/linetools_look.bmp", big);
}

}  // namespace test_tools_line

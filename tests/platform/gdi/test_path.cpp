// Paths: recording, stroking, filling, regions and clipping.
#include "draw_canvas.h"

#include "platform/gdi/path_internal.h"

#include <vector>

namespace test_path {

using namespace gdi;
using namespace drawtest;

namespace {
using DrawPath = LeakCheck;

// The two vectors run in parallel: types[i] says how pts[i] is reached.
struct PathDump {
    std::vector<POINT> pts;
    std::vector<uint8_t> types;
};
// Asks GetPath for the count with a size of 0, then fetches into buffers of exactly that size.
// Returns an empty dump for an empty path and also when there is no finished path, where GetPath
// gives -1, so call it after EndPath.
PathDump Dump(HDC dc) {
    PathDump d;
    int n = GetPath(dc, nullptr, nullptr, 0);
    if (n <= 0) return d;
    d.pts.resize(size_t(n));
    d.types.resize(size_t(n));
    EXPECT_EQ(GetPath(dc, d.pts.data(), d.types.data(), n), n);
    return d;
}
}  // namespace

TEST_F(DrawPath, RectangleFigureAndCounts) {
    Canvas c(10, 10);
    EXPECT_EQ(GetPath(c.dc(), nullptr, nullptr, 0), -1);  // no path yet
    EXPECT_TRUE(BeginPath(c.dc()));
    EXPECT_TRUE(Rectangle(c.dc(), 2, 3, 8, 7));
    EXPECT_EQ(GetPath(c.dc(), nullptr, nullptr, 0), -1);  // still open
    EXPECT_TRUE(EndPath(c.dc()));
    EXPECT_EQ(c.Count(0), 0);  // nothing drawn while recording
    PathDump d = Dump(c.dc());
    ASSERT_EQ(d.pts.size(), 4u);
    // The recorded corners are those of the one-pixel outline, not of the box: right 8 becomes 7
    // and bottom 7 becomes 6. The figure has no fifth point; the close flag on the last one leads
    // back to the start.
    const POINT want[4] = {{2, 3}, {7, 3}, {7, 6}, {2, 6}};
    const uint8_t types[4] = {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.pts[size_t(i)].x, want[i].x);
        EXPECT_EQ(d.pts[size_t(i)].y, want[i].y);
        EXPECT_EQ(d.types[size_t(i)], types[i]);
    }
    // Room for two points where four are needed: the call fails instead of returning part of the
    // path.
    POINT small[2];
    uint8_t st[2];
    EXPECT_EQ(GetPath(c.dc(), small, st, 2), -1);
    EXPECT_TRUE(AbortPath(c.dc()));
    EXPECT_EQ(GetPath(c.dc(), nullptr, nullptr, 0), -1);
}

TEST_F(DrawPath, LinesEllipsesAndBeziersRecord) {
    Canvas c(20, 20);
    // Shifts device x by 5, so a point recorded at logical 1 would read back as 6 if GetPath
    // returned device coordinates.
    SetViewportOrgEx(c.dc(), 5, 0, nullptr);
    BeginPath(c.dc());
    MoveToEx(c.dc(), 1, 1, nullptr);
    LineTo(c.dc(), 5, 1);
    LineTo(c.dc(), 5, 5);
    EXPECT_TRUE(CloseFigure(c.dc()));
    EXPECT_FALSE(CloseFigure(c.dc()));  // no open figure left
    Ellipse(c.dc(), 0, 0, 9, 9);
    POINT bz[3] = {{2, 2}, {3, 3}, {4, 2}};
    PolyBezierTo(c.dc(), bz, 3);
    EndPath(c.dc());
    PathDump d = Dump(c.dc());
    // The closed triangle gives 3 points. The ellipse gives 13, one move and four curves of three
    // points each. The Bezier gives 4, the extra one being the move that opens its new figure.
    // They occupy indices 0 to 2, 3 to 15 and 16 to 19.
    ASSERT_EQ(d.pts.size(), 3u + 13u + 4u);
    EXPECT_EQ(d.types[0], PT_MOVETO);
    EXPECT_EQ(d.pts[0].x, 1);  // logical coordinates come back
    EXPECT_EQ(d.types[2], PT_LINETO | PT_CLOSEFIGURE);
    EXPECT_EQ(d.types[3], PT_MOVETO);
    for (size_t i = 4; i < 16; ++i) EXPECT_EQ(d.types[i] & ~PT_CLOSEFIGURE, PT_BEZIERTO);
    EXPECT_EQ(d.types[15], PT_BEZIERTO | PT_CLOSEFIGURE);
    // The curve goes on from the current position (5, 5) as a new figure.
    EXPECT_EQ(d.types[16], PT_MOVETO);
    EXPECT_EQ(d.pts[16].x, 5);
    EXPECT_EQ(d.pts[16].y, 5);
    // Replaces the path in place with straight segments. Each curve becomes several lines, so the
    // count goes up and no Bezier points remain.
    EXPECT_TRUE(FlattenPath(c.dc()));
    PathDump f = Dump(c.dc());
    EXPECT_GT(f.pts.size(), d.pts.size());
    for (uint8_t t : f.types) EXPECT_NE(t & ~PT_CLOSEFIGURE, PT_BEZIERTO);
    AbortPath(c.dc());
}

TEST_F(DrawPath, StateRules) {
    Canvas c(5, 5);
    // A path is absent, open or finished. The calls up to BeginPath run with none, the next two
    // with an open one. Functions that use a path need it finished.
    EXPECT_FALSE(EndPath(c.dc()));
    EXPECT_FALSE(StrokePath(c.dc()));
    EXPECT_FALSE(FillPath(c.dc()));
    EXPECT_FALSE(StrokeAndFillPath(c.dc()));
    EXPECT_FALSE(FlattenPath(c.dc()));
    EXPECT_FALSE(WidenPath(c.dc()));
    EXPECT_EQ(PathToRegion(c.dc()), nullptr);
    EXPECT_FALSE(SelectClipPath(c.dc(), RGN_COPY));
    EXPECT_FALSE(CloseFigure(c.dc()));
    BeginPath(c.dc());
    EXPECT_FALSE(CloseFigure(c.dc()));  // empty path
    EXPECT_FALSE(FillPath(c.dc()));  // open, not finished
    EndPath(c.dc());
    EXPECT_FALSE(EndPath(c.dc()));
    EXPECT_TRUE(FillPath(c.dc()));  // an empty path fills nothing
    EXPECT_FALSE(FillPath(c.dc()));  // and is gone
    EXPECT_FALSE(BeginPath(nullptr));
}

TEST_F(DrawPath, FilledRectangleEqualsPenlessRectangle) {
    Canvas a(12, 10), b(12, 10);
    for (Canvas* c : {&a, &b}) SelectObject(c->dc(), GetStockObject(BLACK_BRUSH));
    BeginPath(a.dc());
    Rectangle(a.dc(), 2, 1, 9, 8);
    EndPath(a.dc());
    // The recorded corners are (2, 1) and (8, 7), and the fill leaves out the right and bottom
    // edges. That gives 6 by 6 pixels, the same as Rectangle with the null pen.
    EXPECT_TRUE(FillPath(a.dc()));
    SelectObject(b.dc(), GetStockObject(NULL_PEN));
    Rectangle(b.dc(), 2, 1, 9, 8);
    EXPECT_EQ(a.Pic(), b.Pic());
    EXPECT_EQ(a.Count(0), 6 * 6);
    for (Canvas* c : {&a, &b}) {
        SelectObject(c->dc(), GetStockObject(WHITE_BRUSH));
        SelectObject(c->dc(), GetStockObject(BLACK_PEN));
    }
}

TEST_F(DrawPath, StrokeEqualsDrawingDirectly) {
    POINT pl[5] = {{1, 1}, {14, 3}, {9, 12}, {3, 9}, {6, 4}};
    // Thin and wide pens are both tried, and both must leave the same pixels as Polyline:
    // recording may not lose or round anything.
    for (int width : {1, 4}) {
        Canvas a(16, 14), b(16, 14);
        Use ua(a.dc(), CreatePen(PS_SOLID, width, 0));
        Use ub(b.dc(), CreatePen(PS_SOLID, width, 0));
        BeginPath(a.dc());
        Polyline(a.dc(), pl, 5);
        EndPath(a.dc());
        EXPECT_TRUE(StrokePath(a.dc()));
        Polyline(b.dc(), pl, 5);
        EXPECT_EQ(a.Pic(), b.Pic()) << width;
    }
    // A rectangle figure strokes like Rectangle's one-pixel outline.
    Canvas a(8, 8), b(8, 8);
    SelectObject(b.dc(), GetStockObject(NULL_BRUSH));
    BeginPath(a.dc());
    Rectangle(a.dc(), 1, 2, 7, 6);
    EndPath(a.dc());
    StrokePath(a.dc());
    Rectangle(b.dc(), 1, 2, 7, 6);
    EXPECT_EQ(a.Pic(), b.Pic());
    SelectObject(b.dc(), GetStockObject(WHITE_BRUSH));
}

TEST_F(DrawPath, StrokeAndFillDrawsBoth) {
    Canvas c(10, 10);
    Use ub(c.dc(), CreateSolidBrush(kRed));
    BeginPath(c.dc());
    POINT tri[3] = {{1, 1}, {8, 1}, {1, 8}};
    Polyline(c.dc(), tri, 3);  // left open: the stroke closes it
    EndPath(c.dc());
    EXPECT_TRUE(StrokeAndFillPath(c.dc()));
    EXPECT_EQ(c.At(2, 2), 0xFF0000u);
    // The side that was never drawn is the left one, from (1, 8) back to (1, 1), so black here
    // shows that the figure was closed before stroking.
    EXPECT_EQ(c.At(1, 5), 0u);
    EXPECT_EQ(c.At(4, 5), 0u);  // on the closing diagonal
}

TEST_F(DrawPath, PathToRegionBox) {
    Canvas c(10, 10);
    BeginPath(c.dc());
    Rectangle(c.dc(), 1, 2, 7, 9);
    EndPath(c.dc());
    HRGN rgn = PathToRegion(c.dc());
    ASSERT_NE(rgn, nullptr);
    // The region covers the pixels that FillPath would paint, so its right and bottom edges are
    // one less than those passed to Rectangle, 6 and 8. Region edges are exclusive.
    EXPECT_EQ(rgn->box.left, 1);
    EXPECT_EQ(rgn->box.top, 2);
    EXPECT_EQ(rgn->box.right, 6);
    EXPECT_EQ(rgn->box.bottom, 8);
    EXPECT_EQ(rgn->rects.size(), 1u);
    EXPECT_EQ(GetPath(c.dc(), nullptr, nullptr, 0), -1);  // the path is used up
    // The region belongs to the caller, independent of the path it came from.
    DeleteObject(rgn);
    // A ring: two bands above and below, and the sides between.
    BeginPath(c.dc());
    POINT outer[4] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}}, inner[4] = {{3, 3}, {6, 3}, {6, 6}, {3, 6}};
    Polygon(c.dc(), outer, 4);
    Polygon(c.dc(), inner, 4);
    EndPath(c.dc());
    rgn = PathToRegion(c.dc());
    ASSERT_NE(rgn, nullptr);
    // Rectangles are ordered from top to bottom and left to right within a band: 0 is the
    // full-width top, 1 the left side, 2 the right side and 3 the bottom.
    ASSERT_EQ(rgn->rects.size(), 4u);
    EXPECT_EQ(rgn->rects[1].left, 0);
    EXPECT_EQ(rgn->rects[1].right, 3);
    EXPECT_EQ(rgn->rects[2].left, 6);
    EXPECT_EQ(rgn->rects[2].top, 3);
    EXPECT_EQ(rgn->rects[2].bottom, 6);
    DeleteObject(rgn);
}

TEST_F(DrawPath, SelectClipPathLimitsDrawing) {
    Canvas c(10, 10);
    BeginPath(c.dc());
    Rectangle(c.dc(), 2, 2, 6, 6);
    EndPath(c.dc());
    EXPECT_TRUE(SelectClipPath(c.dc(), RGN_COPY));
    RECT all{0, 0, 10, 10};
    FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The clip follows the fill rule of paths: corners at 2 and 5 give columns and rows 2 to 4,
    // nine pixels, and (5, 5) is outside.
    EXPECT_EQ(c.Count(0), 9);
    EXPECT_EQ(c.At(2, 2), 0u);
    EXPECT_EQ(c.At(5, 5), 0xFFFFFFu);
}

TEST_F(DrawPath, WidenedPathFillsLikeTheWideStroke) {
    Canvas a(20, 16), b(20, 16);
    Use ua(a.dc(), CreatePen(PS_SOLID, 5, 0));
    Use ub(b.dc(), CreatePen(PS_SOLID, 5, 0));
    // FillPath paints with the brush and not the pen, so the brush must be black to match the pen
    // of the direct stroke.
    SelectObject(a.dc(), GetStockObject(BLACK_BRUSH));
    POINT pl[3] = {{3, 3}, {16, 5}, {6, 12}};
    BeginPath(a.dc());
    Polyline(a.dc(), pl, 3);
    EndPath(a.dc());
    // Turns the line into the outline of its wide stroke, using the pen selected now. The result
    // has more points than the three recorded.
    EXPECT_TRUE(WidenPath(a.dc()));
    EXPECT_GT(GetPath(a.dc(), nullptr, nullptr, 0), 4);
    EXPECT_TRUE(FillPath(a.dc()));
    Polyline(b.dc(), pl, 3);
    EXPECT_EQ(a.Pic(), b.Pic());
    SelectObject(a.dc(), GetStockObject(WHITE_BRUSH));
}

TEST_F(DrawPath, TextOutlinesGoIntoTheOpenPath) {
    Canvas c(10, 10);
    POINT pts[4] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}};
    uint8_t types[4] = {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE};
    // If these points were kept, the count below would be 8 rather than 4.
    PathAddPoints(*c.dc(), pts, types, 4);  // no path open: ignored
    BeginPath(c.dc());
    PathAddPoints(*c.dc(), pts, types, 4);
    EndPath(c.dc());
    EXPECT_EQ(GetPath(c.dc(), nullptr, nullptr, 0), 4);
    SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
    FillPath(c.dc());
    // The square from 1 to 6 fills columns and rows 1 to 5, hence 5 * 5.
    EXPECT_EQ(c.Count(0), 25);
    SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
}

}  // namespace test_path

// The shape, line and image controls: exact pixels, hatches, dashes and their widgets.
#include <gtest/gtest.h>

#include "tests/test_util/pictures.h"

#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/forms/shapes.h"

namespace test_shapes {

using namespace forms;

namespace {

// Draws shape, line and image controls through RenderTo onto a small in-memory canvas and compares
// the result pixel by pixel with rows of letters written out in each test. A case gives its
// geometry in pixels, the test converts it to twips for the control's setters, renders to the
// canvas's device context, and Art() turns the pixels back into text. The three colours are
// distinct pure channels, so each part of a drawing gets its own letter. The last test goes
// through the controls' Qt widgets instead, rendering them into transparent images to check
// geometry, colours and see-through areas.
constexpr uint32_t kBorder = 0x0000FF, kFill = 0x00FF00, kBack = 0xFF0000;  // colours as gdi writes them

// A white canvas of w x h pixels; Art() reads it back as one string per row: '.' untouched,
// 'B' border colour, 'F' fill colour, 'K' back colour, '#' black, '?' anything else.
class Canvas {
public:
    Canvas(int w, int h) { surf.SetInnerSize(w, h); }
    gdi::HDC dc() const { return surf.hDC(); }
    uint32_t At(int x, int y) const { return gdi::GetPixel(surf.hDC(), x, y); }
    // Colours are compared exactly, so a blended or slightly wrong pixel turns up as '?' and fails
    // the comparison instead of passing as a near match. Rows run from top to bottom, and the
    // result has as many strings as the canvas has pixel rows, so expected art must match the
    // canvas in both directions.
    std::vector<std::string> Art() const {
        std::vector<std::string> rows;
        for (int y = 0; y < surf.InnerHeightPixels(); ++y) {
            std::string r;
            for (int x = 0; x < surf.InnerWidthPixels(); ++x) {
                uint32_t c = At(x, y);
                r += c == 0xFFFFFF ? '.' : c == kBorder ? 'B' : c == kFill ? 'F' : c == kBack ? 'K' : c == 0 ? '#' : '?';
            }
            rows.push_back(r);
        }
        return rows;
    }
    // The handle dc() returns comes from this picture box, so a Canvas has to stay in scope while
    // a control renders to it and its pixels are read.
    PictureBox surf;
};

// googletest builds a new fixture for each test, so no controls carry over from one test to the
// next. The controls are locals of the test body and are destroyed before the form they were
// constructed with.
class ShapesTest : public ::testing::Test {
protected:
    Form form;
};

// One drawing on the 8 x 6 canvas: art needs six strings of eight characters. The box is left,
// top, width and height, not two corners; left 1 with width 6 covers columns 1 to 6.
struct ShapeCase {
    const char* name;
    int shape, left, top, width, height;  // pixels
    int borderStyle, borderWidth, fillStyle, backStyle;
    std::vector<std::string> art;
};

// The cases fix the order of layers and how the box is used. The back lies under the fill, so a
// solid fill hides it, and without a border the fill reaches the edge of the box. A border of
// width 2 grows inwards and leaves the box size alone. A square takes the shorter side and is
// centred: in a box 8 wide and 4 high the side is 4, and (8 - 4) / 2 = 2 puts it in columns 2 to
// 5.
TEST_F(ShapesTest, ShapesDrawAtExactPixels) {
    const ShapeCase cases[] = {
        {"rectangle", vbShapeRectangle, 1, 1, 6, 4, vbBSSolid, 1, vbFSTransparent, vbBackTransparent,
         {"........", ".BBBBBB.", ".B....B.", ".B....B.", ".BBBBBB.", "........"}},
        {"opaque back", vbShapeRectangle, 1, 1, 6, 4, vbBSSolid, 1, vbFSTransparent, vbBackOpaque,
         {"........", ".BBBBBB.", ".BKKKKB.", ".BKKKKB.", ".BBBBBB.", "........"}},
        {"solid fill over the back", vbShapeRectangle, 1, 1, 6, 4, vbBSSolid, 1, vbFSSolid, vbBackOpaque,
         {"........", ".BBBBBB.", ".BFFFFB.", ".BFFFFB.", ".BBBBBB.", "........"}},
        {"fill without border covers the box", vbShapeRectangle, 1, 1, 6, 4, vbTransparent, 1, vbFSSolid,
         vbBackTransparent, {"........", ".FFFFFF.", ".FFFFFF.", ".FFFFFF.", ".FFFFFF.", "........"}},
        {"nothing at all", vbShapeRectangle, 1, 1, 6, 4, vbTransparent, 1, vbFSTransparent, vbBackTransparent,
         {"........", "........", "........", "........", "........", "........"}},
        {"wide border stays inside", vbShapeRectangle, 0, 0, 8, 6, vbBSSolid, 2, vbFSTransparent, vbBackTransparent,
         {"BBBBBBBB", "BBBBBBBB", "BB....BB", "BB....BB", "BBBBBBBB", "BBBBBBBB"}},
        {"inside solid", vbShapeRectangle, 1, 1, 6, 4, vbBSInsideSolid, 1, vbFSTransparent, vbBackTransparent,
         {"........", ".BBBBBB.", ".B....B.", ".B....B.", ".BBBBBB.", "........"}},
        {"square in the middle of a wide box", vbShapeSquare, 0, 1, 8, 4, vbBSSolid, 1, vbFSTransparent,
         vbBackOpaque, {"........", "..BBBB..", "..BKKB..", "..BKKB..", "..BBBB..", "........"}},
        {"square in the middle of a tall box", vbShapeSquare, 2, 0, 4, 6, vbBSSolid, 1, vbFSTransparent,
         vbBackTransparent, {"........", "..BBBB..", "..B..B..", "..B..B..", "..BBBB..", "........"}},
        {"oval", vbShapeOval, 0, 0, 8, 6, vbBSSolid, 1, vbFSSolid, vbBackTransparent,
         {"..BBBB..", ".BFFFFB.", "BFFFFFFB", "BFFFFFFB", ".BFFFFB.", "..BBBB.."}},
        {"rounding too small to show", vbShapeRoundedRectangle, 0, 0, 8, 6, vbBSSolid, 1, vbFSTransparent,
         vbBackOpaque, {"BBBBBBBB", "BKKKKKKB", "BKKKKKKB", "BKKKKKKB", "BKKKKKKB", "BBBBBBBB"}},
    };
    for (auto& c : cases) {
        Canvas cv(8, 6);
        // A new control for each case keeps the properties of one case from leaking into the next.
        ShapeControl shp(form);
        shp.SetShape(c.shape);
        // Positions are set in twips, 15 to a pixel here, while the art is read in pixels; left 1
        // becomes 15 twips.
        shp.Move(PixelsToTwips(c.left), PixelsToTwips(c.top), PixelsToTwips(c.width), PixelsToTwips(c.height));
        shp.SetBorderColor(kBorder);
        shp.SetFillColor(kFill);
        shp.SetBackColor(kBack);
        shp.SetBorderStyle(c.borderStyle);
        shp.SetBorderWidth(c.borderWidth);
        shp.SetFillStyle(c.fillStyle);
        shp.SetBackStyle(c.backStyle);
        shp.RenderTo(cv.dc());
        EXPECT_EQ(cv.Art(), c.art) << c.name;
    }
}

// Samples single points where full art would be unwieldy. A circle in an 11 x 7 box has diameter 7
// and starts at (11 - 7) / 2 = 2, so it touches columns 2 and 8 while 1 and 9 stay white. The
// rounded square in 16 x 12 has side 12 and spans columns 2 to 13, so (2, 0) is its own cut corner
// and (1, 6) lies outside it. Centre points stay white because the default fill and back are
// transparent.
TEST_F(ShapesTest, OvalsCirclesAndRoundedCornersLeaveTheCornersOut) {
    struct Case {
        int shape, width, height;
        std::vector<std::pair<int, int>> drawn, untouched;
    } cases[] = {
        {vbShapeOval, 11, 7, {{5, 0}, {5, 6}, {0, 3}, {10, 3}}, {{0, 0}, {10, 0}, {0, 6}, {10, 6}, {5, 3}}},
        {vbShapeCircle, 11, 7, {{5, 0}, {5, 6}, {2, 3}, {8, 3}}, {{1, 3}, {9, 3}, {2, 0}, {5, 3}}},
        {vbShapeRoundedRectangle, 16, 12, {{8, 0}, {0, 6}, {15, 6}, {8, 11}}, {{0, 0}, {15, 0}, {0, 11}, {15, 11}}},
        {vbShapeRoundedSquare, 16, 12, {{8, 0}, {2, 6}, {13, 6}}, {{2, 0}, {13, 11}, {1, 6}, {14, 6}}},
        {vbShapeRectangle, 16, 12, {{0, 0}, {15, 0}, {0, 11}, {15, 11}}, {{8, 6}}},
    };
    for (auto& c : cases) {
        Canvas cv(c.width, c.height);
        ShapeControl shp(form);
        shp.SetShape(c.shape);
        shp.Move(0, 0, PixelsToTwips(c.width), PixelsToTwips(c.height));
        shp.SetBorderColor(kBorder);
        shp.RenderTo(cv.dc());
        for (auto [x, y] : c.drawn) EXPECT_EQ(cv.At(x, y), kBorder) << c.shape << " at " << x << "," << y;
        for (auto [x, y] : c.untouched) EXPECT_EQ(cv.At(x, y), 0xFFFFFFu) << c.shape << " at " << x << "," << y;
    }
}

TEST_F(ShapesTest, HatchesLetTheBackShowThrough) {
    struct Case {
        int fillStyle;
        // rowsUniform means that each row holds a single letter throughout, as with horizontal
        // lines; columnsUniform is the same for columns. Crossed and diagonal hatches have
        // neither.
        bool rowsUniform, columnsUniform;
    } cases[] = {{vbHorizontalLine, true, false}, {vbVerticalLine, false, true}, {vbCross, false, false},
                 {vbUpwardDiagonal, false, false}, {vbDiagonalCross, false, false}};
    for (auto& c : cases) {
        Canvas cv(18, 18);
        ShapeControl shp(form);
        shp.Move(0, 0, PixelsToTwips(18), PixelsToTwips(18));
        // Without a border each pixel of the box belongs to the hatch or to a gap, so the two
        // counts below cover the whole canvas.
        shp.SetBorderStyle(vbTransparent);
        shp.SetFillStyle(c.fillStyle);
        shp.SetFillColor(kFill);
        shp.RenderTo(cv.dc());
        auto art = cv.Art();
        int fill = 0, clear = 0;
        bool rows = true, cols = true;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x) {
                char ch = art[y][x];
                EXPECT_TRUE(ch == 'F' || ch == '.') << c.fillStyle;
                (ch == 'F' ? fill : clear)++;
                rows = rows && ch == art[y][0];
                cols = cols && ch == art[0][x];
            }
        // A blank or fully filled canvas would count as uniform both ways, so both letters must
        // occur before the pattern checks mean anything.
        EXPECT_GT(fill, 0) << c.fillStyle;
        EXPECT_GT(clear, 0) << c.fillStyle;
        EXPECT_EQ(rows, c.rowsUniform) << c.fillStyle;
        EXPECT_EQ(cols, c.columnsUniform) << c.fillStyle;
        // Opaque: the gaps take the back colour.
        Canvas op(18, 18);
        shp.SetBackStyle(vbBackOpaque);
        shp.SetBackColor(kBack);
        shp.RenderTo(op.dc());
        int back = 0;
        for (auto& r : op.Art()) back += int(std::count(r.begin(), r.end(), 'K'));
        // The opaque drawing goes to a fresh canvas, and its back pixels must equal the gaps
        // counted in the transparent one: the back fills the gaps and takes nothing from the hatch
        // lines.
        EXPECT_EQ(back, clear) << c.fillStyle;
    }
}

// A dash style shows gaps at border width 1 only; at width 2 the same style draws an unbroken
// edge. The top row is enough to tell, as the border runs along it at both widths.
TEST_F(ShapesTest, DashesOnlyWithThinBorders) {
    ShapeControl shp(form);
    shp.Move(0, 0, PixelsToTwips(30), PixelsToTwips(4));
    shp.SetBorderColor(kBorder);
    for (int style : {vbBSDash, vbBSDot, vbBSDashDot, vbBSDashDotDot}) {
        for (int width : {1, 2}) {
            Canvas cv(30, 4);
            shp.SetBorderStyle(style);
            shp.SetBorderWidth(width);
            shp.RenderTo(cv.dc());
            std::string top = cv.Art()[0];
            bool gaps = top.find('.') != std::string::npos;
            EXPECT_EQ(gaps, width == 1) << style << " " << top;
            // Gaps must leave the canvas untouched, so any letter other than border or white is an
            // error.
            EXPECT_EQ(top.find_first_not_of(".B"), std::string::npos) << top;
        }
    }
}

// The setters get values just outside their ranges, and since nothing valid was set before, each
// property must still hold its default. A rejected value is dropped, not clamped to the nearest
// valid one: shape 6 leaves a rectangle.
TEST_F(ShapesTest, OutOfRangeValuesAreIgnoredAndTheOriginShifts) {
    ShapeControl shp(form);
    shp.SetShape(6);
    shp.SetShape(-1);
    shp.SetBorderStyle(7);
    shp.SetBorderWidth(0);
    shp.SetFillStyle(8);
    shp.SetBackStyle(2);
    EXPECT_EQ(shp.Shape(), vbShapeRectangle);
    EXPECT_EQ(shp.BorderStyle(), vbBSSolid);
    EXPECT_EQ(shp.BorderWidth(), 1);
    EXPECT_EQ(shp.FillStyle(), vbFSTransparent);
    EXPECT_EQ(shp.BackStyle(), vbBackTransparent);
    // A null device context must be tolerated; the check is that the call returns.
    shp.RenderTo(nullptr);
    // Drawn where it stands, moved by the origin.
    Canvas cv(6, 4);
    shp.Move(PixelsToTwips(10), PixelsToTwips(20), PixelsToTwips(3), PixelsToTwips(2));
    shp.SetBorderColor(kBorder);
    // The origin is added to the control's position: 10 - 9 = 1 and 20 - 19 = 1, so the box starts
    // at pixel (1, 1). At 3 x 2 pixels the border leaves no interior, hence two full rows.
    shp.RenderTo(cv.dc(), -9, -19);
    EXPECT_EQ(cv.Art(), (std::vector<std::string>{"......", ".BBB..", ".BBB..", "......"}));
    shp.Move(0, 0, 0, 0);
    shp.RenderTo(cv.dc());  // nothing to draw
}

struct LineCase {
    const char* name;
    int x1, y1, x2, y2;  // pixels
    int style, width;
    std::vector<std::string> art;
};

// Both end points belong to the line, unlike a plain GDI LineTo, which leaves out the last pixel.
// From 1 to 6 is therefore six pixels in either direction, and equal ends still give one. With
// width 3 the round ends reach one pixel further, so 2 to 5 covers columns 1 to 6.
TEST_F(ShapesTest, LinesDrawBothEnds) {
    const LineCase cases[] = {
        {"horizontal", 1, 2, 6, 2, vbBSSolid, 1, {"........", "........", ".BBBBBB.", "........", "........"}},
        {"backwards", 6, 2, 1, 2, vbBSSolid, 1, {"........", "........", ".BBBBBB.", "........", "........"}},
        {"vertical", 3, 0, 3, 4, vbBSSolid, 1, {"...B....", "...B....", "...B....", "...B....", "...B...."}},
        {"diagonal", 0, 0, 4, 4, vbBSInsideSolid, 1, {"B.......", ".B......", "..B.....", "...B....", "....B..."}},
        {"one point", 2, 2, 2, 2, vbBSSolid, 1, {"........", "........", "..B.....", "........", "........"}},
        {"wide, round ends", 2, 2, 5, 2, vbBSSolid, 3, {"........", ".BBBBBB.", ".BBBBBB.", ".BBBBBB.", "........"}},
        {"transparent", 1, 2, 6, 2, vbTransparent, 1, {"........", "........", "........", "........", "........"}},
    };
    for (auto& c : cases) {
        Canvas cv(8, 5);
        LineControl lin(form);
        lin.SetEnds(PixelsToTwips(c.x1), PixelsToTwips(c.y1), PixelsToTwips(c.x2), PixelsToTwips(c.y2));
        lin.SetBorderColor(kBorder);
        lin.SetBorderStyle(c.style);
        lin.SetBorderWidth(c.width);
        lin.RenderTo(cv.dc());
        EXPECT_EQ(cv.Art(), c.art) << c.name;
    }
}

TEST_F(ShapesTest, DashedLineHasGaps) {
    Canvas cv(30, 1);
    LineControl lin(form);
    // The ends are inclusive, so pixels 0 to 29 fill the 30-pixel canvas.
    lin.SetEnds(0, 0, PixelsToTwips(29), 0);
    lin.SetBorderColor(kBorder);
    lin.SetBorderStyle(vbBSDot);
    lin.RenderTo(cv.dc());
    std::string row = cv.Art()[0];
    // The dot pattern is three pixels on and three off, and it starts with a dot at the first end.
    EXPECT_EQ(row.substr(0, 12), "BBB...BBB...");
}

// The box is derived from the ends plus a margin on every side that grows with the border width.
// With ends at x = 2 and 10 and a margin of 1, it covers pixels 1 to 11: left 15 twips, width 11 *
// 15 = 165. At width 4 the margin is 3, so it covers -1 to 13: left -15, width 225.
TEST_F(ShapesTest, LineBoxFollowsTheEndsAndMovingMovesTheLine) {
    LineControl lin(form);
    lin.SetEnds(30, 45, 150, 15);  // pixels (2, 3) - (10, 1)
    EXPECT_EQ(lin.Left(), 15);
    EXPECT_EQ(lin.Top(), 0);
    EXPECT_EQ(lin.Width(), 165);
    EXPECT_EQ(lin.Height(), 75);
    lin.SetBorderWidth(4);  // reach 3 pixels
    EXPECT_EQ(lin.Left(), -15);
    EXPECT_EQ(lin.Width(), 225);
    // Move() places the box, not the first end, so the margin has to be back at 1 for the sums
    // below. Left goes from 15 to 45 and top from 0 to 30, so both ends shift by 30 twips each
    // way, and the line keeps its slope.
    lin.SetBorderWidth(1);
    lin.Move(45, 30);
    EXPECT_EQ(lin.X1(), 60);
    EXPECT_EQ(lin.Y1(), 75);
    EXPECT_EQ(lin.X2(), 180);
    EXPECT_EQ(lin.Y2(), 45);
    lin.SetX1(0);
    lin.SetY2(0);
    EXPECT_EQ(lin.X1(), 0);
    EXPECT_EQ(lin.Y2(), 0);
    lin.SetBorderStyle(-1);
    lin.SetBorderWidth(0);
    EXPECT_EQ(lin.BorderStyle(), vbBSSolid);
    EXPECT_EQ(lin.BorderWidth(), 1);
    lin.RenderTo(nullptr);
}


// With stretch off, setting a picture replaces the control's size: 3000 twips become 2 pixels * 15
// = 30. With stretch on the control keeps its size and the picture is scaled, each pixel doubled
// across at 4 x 2. Turning stretch off again returns to the picture's size.
TEST_F(ShapesTest, ImageTakesThePictureSizeUnlessStretched) {
    // Memory order 0x00RRGGBB: red, green / blue, black.
    imaging::Picture pic = test_pictures::PictureFromPixels(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x000000});
    Image img(form);
    img.Move(PixelsToTwips(1), 0, 3000, 3000);
    img.SetPicture(pic);
    EXPECT_EQ(img.Width(), 30);
    EXPECT_EQ(img.Height(), 30);
    {
        Canvas cv(4, 2);
        img.RenderTo(cv.dc());
        // The picture holds red first and GDI holds it last, so the red pixel 0xFF0000 reads back
        // as 0x0000FF, the border letter 'B', and the blue one as 'K'.
        EXPECT_EQ(cv.Art(), (std::vector<std::string>{".BF.", ".K#."}));
    }
    img.SetStretch(true);
    img.Move(0, 0, PixelsToTwips(4), PixelsToTwips(2));
    {
        Canvas cv(4, 2);
        img.RenderTo(cv.dc());
        EXPECT_EQ(cv.Art(), (std::vector<std::string>{"BBFF", "KK##"}));
    }
    img.SetStretch(false);
    EXPECT_EQ(img.Width(), 30);
    {
        img.SetWidth(15);  // smaller than the picture: its left column only
        Canvas cv(4, 2);
        img.RenderTo(cv.dc());
        EXPECT_EQ(cv.Art(), (std::vector<std::string>{"B...", "K..."}));
    }
    // An empty picture has no size to give, so the width stays at the 15 set before, and rendering
    // leaves the canvas white.
    img.SetPicture(imaging::Picture());
    EXPECT_EQ(img.Width(), 15);
    Canvas cv(4, 2);
    img.RenderTo(cv.dc());
    EXPECT_EQ(cv.Art(), (std::vector<std::string>{"....", "...."}));
}

TEST_F(ShapesTest, WidgetsPaintWhatTheyRenderAndAreSeeThroughElsewhere) {
    ShapeControl shp(form);
    shp.Move(PixelsToTwips(5), PixelsToTwips(5), PixelsToTwips(6), PixelsToTwips(4));
    shp.SetBorderColor(kBorder);
    QWidget* w = shp.Widget();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), QRect(5, 5, 6, 4));
    // The widget lets mouse events through, so a shape lying over other widgets does not take
    // their clicks.
    EXPECT_TRUE(w->testAttribute(Qt::WA_TransparentForMouseEvents));
    QImage out(6, 4, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    // Only DrawChildren is passed, without the window background flag, so pixels the control does
    // not paint keep the image's transparent fill.
    w->render(&out, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(out.pixel(0, 0), 0xFFFF0000u);  // gdi 0x0000FF is red
    EXPECT_EQ(out.pixel(5, 3), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(out.pixel(2, 2)), 0);

    LineControl lin(form);
    lin.SetEnds(0, PixelsToTwips(2), PixelsToTwips(4), PixelsToTwips(2));
    QWidget* lw = lin.Widget();
    // The widget covers the line's box with its margin: ends at x = 0 and 4 give -1 to 5, seven
    // pixels wide, and y = 2 gives rows 1 to 3. Inside the widget the line therefore runs from (1,
    // 1) to (5, 1).
    EXPECT_EQ(lw->geometry(), QRect(-1, 1, 7, 3));
    QImage lo(7, 3, QImage::Format_ARGB32);
    lo.fill(Qt::transparent);
    lw->render(&lo, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(lo.pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(lo.pixel(5, 1), 0xFF000000u);
    EXPECT_EQ(qAlpha(lo.pixel(0, 1)), 0);
    EXPECT_EQ(qAlpha(lo.pixel(1, 0)), 0);

    Image img(form);
    int clicks = 0;
    img.Click.Connect([&] { ++clicks; });
    img.SetPicture(test_pictures::PictureFromPixels(1, 1, {0x123456}));
    QWidget* iw = img.Widget();
    EXPECT_EQ(iw->geometry(), QRect(0, 0, 1, 1));
    QImage io(1, 1, QImage::Format_ARGB32);
    io.fill(Qt::transparent);
    iw->render(&io, QPoint(), QRegion(), QWidget::DrawChildren);
    // Picture pixels and Qt's ARGB share the same channel order, so the value comes back unswapped
    // with full alpha added.
    EXPECT_EQ(io.pixel(0, 0), 0xFF123456u);
}

}  // namespace

}  // namespace test_shapes

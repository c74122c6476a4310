// Lines, pens and shapes: the pixel rules the editor relies on.
#include "draw_canvas.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

namespace test_draw {

using namespace gdi;
using namespace drawtest;

namespace {
using DrawLines = LeakCheck;
using DrawPens = LeakCheck;
using DrawShapes = LeakCheck;

// Gathers the coordinates of pixels whose whole 32-bit value is 0, so a pixel with only its fourth
// byte set does not count as black. The set lets a test check both how many pixels were inked and
// whether a given point is among them.
std::set<std::pair<int, int>> Black(Canvas& c) {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < c.h(); ++y)
        for (int x = 0; x < c.w(); ++x)
            if (c.At(x, y) == 0) s.insert({x, y});
    return s;
}

// Passes no dash list, so PS_USERSTYLE must not be among the flags: ExtCreatePen returns null for
// a geometric user-style pen without a list, as CreatePenChecks shows. The default colour 0 is
// black.
HPEN Geometric(int width, int flags, COLORREF color = 0) {
    LOGBRUSH lb{BS_SOLID, color, 0};
    return ExtCreatePen(unsigned(PS_GEOMETRIC | flags), unsigned(width), &lb, 0, nullptr);
}
}  // namespace

// ---- lines --------------------------------------------------------------------------------

TEST_F(DrawLines, LeavesOutEndPoint) {
    // Each picture starts with a newline and has one text row per canvas row, '#' for black and
    // '.' for white. The vertical case ends at y 4, one row below the canvas, so rows 0 to 3 hold
    // the whole line. In the steep case (1, 0) to (3, 4) the ideal x is 1 + y / 2: row 1 gives
    // 1.5, drawn at 2, and row 3 gives 2.5, drawn at 3.
    struct Case {
        int x0, y0, x1, y1;
        const char* pic;
    } cases[] = {
        {1, 1, 6, 1, "\n.......\n.#####.\n.......\n.......\n"},
        {6, 2, 1, 2, "\n.......\n.......\n..#####\n.......\n"},
        {3, 0, 3, 4, "\n...#...\n...#...\n...#...\n...#...\n"},
        {0, 0, 3, 3, "\n#......\n.#.....\n..#....\n.......\n"},
        // Shallow and steep: halves round away from the start point.
        {0, 0, 6, 2, "\n##.....\n..###..\n.....#.\n.......\n"},
        {6, 2, 0, 0, "\n.#.....\n..###..\n.....##\n.......\n"},
        {1, 0, 3, 4, "\n.#.....\n..#....\n..#....\n...#...\n"},
    };
    for (const Case& k : cases) {
        Canvas c(7, 4);
        MoveToEx(c.dc(), k.x0, k.y0, nullptr);
        EXPECT_TRUE(LineTo(c.dc(), k.x1, k.y1));
        EXPECT_EQ(c.Pic(), k.pic) << k.x0 << "," << k.y0 << " -> " << k.x1 << "," << k.y1;
    }
}

TEST_F(DrawLines, AllOctantsFollowTheIdealLine) {
    // From the centre to points all around: one pixel per step of the major axis, the start
    // drawn, the end left out, each pixel within half a pixel of the ideal line.
    for (int k = 0; k < 48; ++k) {
        // The 48 directions lie 7.5 degrees apart, so both shallow and steep slopes occur in each
        // quadrant.
        double a = 2 * 3.14159265358979 * k / 48;
        // The radii 17 and 13 keep the end points between x 3 and 37 and y 7 and 33, inside the 41
        // by 41 canvas. They also keep them away from the centre, so no line has zero length.
        int ex = 20 + int(std::lround(17 * std::cos(a))), ey = 20 + int(std::lround(13 * std::sin(a)));
        Canvas c(41, 41);
        MoveToEx(c.dc(), 20, 20, nullptr);
        LineTo(c.dc(), ex, ey);
        auto px = Black(c);
        int dx = ex - 20, dy = ey - 20;
        // The longer axis sets the pixel count. For k = 0 the end is (37, 20), dx is 17 and dy is
        // 0, so 17 pixels are expected, x 20 to 36.
        int n = std::max(std::abs(dx), std::abs(dy));
        EXPECT_EQ(int(px.size()), n) << ex << "," << ey;
        EXPECT_TRUE(px.count({20, 20})) << ex << "," << ey;
        EXPECT_FALSE(px.count({ex, ey})) << ex << "," << ey;
        for (auto [x, y] : px) {
            // Position along the line, taken from the longer axis so that the divisor cannot be 0.
            // It is 0 at the start and 1 at the end, which is why the check below wants t strictly
            // less than 1.
            double t = std::abs(dx) >= std::abs(dy) ? double(x - 20) / dx : double(y - 20) / dy;
            EXPECT_GE(t, 0);
            EXPECT_LT(t, 1);
            double ix = 20 + t * dx, iy = 20 + t * dy;
            // On the longer axis the ideal and the drawn coordinate agree, so the sum is just the
            // error on the shorter axis. The extra 1e-9 absorbs floating-point error where the
            // ideal line falls exactly between two pixels.
            EXPECT_LE(std::abs(ix - x) + std::abs(iy - y), 0.5 + 1e-9) << x << "," << y;
        }
    }
}

TEST_F(DrawLines, ZeroLengthDrawsNothingAndPositionMoves) {
    Canvas c(5, 5);
    MoveToEx(c.dc(), 2, 2, nullptr);
    EXPECT_TRUE(LineTo(c.dc(), 2, 2));
    EXPECT_EQ(c.Count(0), 0);
    // The empty line above must leave the position at (2, 2), since this one inks (2, 2) and (3,
    // 2) and then moves to (4, 2).
    LineTo(c.dc(), 4, 2);
    POINT p;
    EXPECT_TRUE(GetCurrentPositionEx(c.dc(), &p));
    EXPECT_EQ(p.x, 4);
    EXPECT_EQ(p.y, 2);
    POINT old;
    // The last argument receives the position from before the move, here the end of the preceding
    // LineTo.
    MoveToEx(c.dc(), 1, 3, &old);
    EXPECT_EQ(old.x, 4);
    // Starts at the current position (1, 3). The first segment inks x 1 and 2 of row 3. The second
    // starts at the corner (3, 3) and goes up to row 1, leaving out the final point (3, 0), so the
    // corner is inked once and no gap appears.
    POINT to[2] = {{3, 3}, {3, 0}};
    EXPECT_TRUE(PolylineTo(c.dc(), to, 2));
    GetCurrentPositionEx(c.dc(), &p);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(c.Pic(), "\n.....\n...#.\n..##.\n.###.\n.....\n");
}

TEST_F(DrawLines, BadInputFails) {
    Canvas c(4, 4);
    POINT p[2] = {{0, 0}, {3, 3}};
    EXPECT_FALSE(LineTo(nullptr, 1, 1));
    // A polyline needs two points, whereas PolylineTo below can do with one because the current
    // position supplies the start; it fails at zero.
    EXPECT_FALSE(Polyline(c.dc(), p, 1));
    EXPECT_FALSE(Polyline(c.dc(), nullptr, 2));
    EXPECT_FALSE(PolylineTo(c.dc(), p, 0));
    // One bad entry fails the whole call: the first count is valid, but the second describes a
    // line of a single point.
    uint32_t counts[2] = {2, 1};
    EXPECT_FALSE(PolyPolyline(c.dc(), p, counts, 2));
    EXPECT_FALSE(Polygon(c.dc(), p, 1));
    // Far outside coordinates are clipped, not walked.
    MoveToEx(c.dc(), -2000000000, 1, nullptr);
    // The x distance is 4,000,000,000, more than a signed 32-bit integer can hold, so the setup
    // needs wider arithmetic as well as clipping.
    EXPECT_TRUE(LineTo(c.dc(), 2000000000, 2));
    EXPECT_GT(c.Count(0), 0);
    // A shallow line has one pixel per column, so the four visible columns hold exactly four,
    // whichever of rows 1 and 2 each one falls in.
    EXPECT_EQ(c.Count(0), 4);
}

TEST_F(DrawLines, SixteenDrawModesOnAllBits) {
    // The background has its fourth byte set and the pen does not, so the table also checks that
    // the mode reaches the top eight bits. R2_XORPEN, for example, gives 0x12345678 ^ 0x000FF055 =
    // 0x123BA62D, and R2_BLACK clears the 0x12 as well.
    const uint32_t dst = 0x12345678, pen = 0x000FF055;
    struct Case {
        int mode;
        uint32_t want;
    } cases[] = {
        {R2_BLACK, 0},
        {R2_NOTMERGEPEN, ~(dst | pen)},
        {R2_MASKNOTPEN, dst & ~pen},
        {R2_NOTCOPYPEN, ~pen},
        {R2_MASKPENNOT, pen & ~dst},
        {R2_NOT, ~dst},
        {R2_XORPEN, dst ^ pen},
        {R2_NOTMASKPEN, ~(dst & pen)},
        {R2_MASKPEN, dst & pen},
        {R2_NOTXORPEN, ~(dst ^ pen)},
        {R2_NOP, dst},
        {R2_MERGENOTPEN, dst | ~pen},
        {R2_COPYPEN, pen},
        {R2_MERGEPENNOT, pen | ~dst},
        {R2_MERGEPEN, dst | pen},
        {R2_WHITE, 0xFFFFFFFFu},
    };
    for (const Case& k : cases) {
        Canvas c(4, 3, dst);
        // This is the value 0x000FF055 in pixel layout. RGB() keeps red in the lowest byte while
        // the pixel has it in bits 16 to 23, and the three bytes differ, so a missed swap would
        // show.
        Use up(c.dc(), CreatePen(PS_SOLID, 1, RGB(0x0F, 0xF0, 0x55)));
        SetROP2(c.dc(), k.mode);
        MoveToEx(c.dc(), 0, 1, nullptr);
        LineTo(c.dc(), 3, 1);
        EXPECT_EQ(c.At(0, 1), k.want) << "mode " << k.mode;
        EXPECT_EQ(c.At(2, 1), k.want) << "mode " << k.mode;
        EXPECT_EQ(c.At(3, 1), dst) << "mode " << k.mode;  // the end point
        EXPECT_EQ(c.At(1, 0), dst);
        // A steep line goes pixel by pixel: same rule.
        c.Fill(dst);
        // Runs from (1, 0) to (1, 3) after the refill. Without that refill the pixel at (1, 1)
        // would have the mode applied twice. The last one inked is (1, 2), which is checked.
        MoveToEx(c.dc(), 1, 0, nullptr);
        LineTo(c.dc(), 1, 3);
        EXPECT_EQ(c.At(1, 2), k.want) << "mode " << k.mode;
    }
}

// ---- cosmetic styles ----------------------------------------------------------------------

TEST_F(DrawPens, DashPatterns) {
    // Draws one 40-pixel line with the given pen on a green row. In the picture '#' is the pen,
    // 'o' a gap painted with the red background colour, and 'g' a gap left alone, so OPAQUE and
    // TRANSPARENT can be told apart.
    auto run = [](HPEN pen, int bkMode) {
        Canvas c(40, 1, 0x00FF00);
        Use up(c.dc(), pen);
        SetBkColor(c.dc(), kRed);
        SetBkMode(c.dc(), bkMode);
        MoveToEx(c.dc(), 0, 0, nullptr);
        LineTo(c.dc(), 40, 0);
        return c.Pic();
    };
    // The dash runs 18 pixels on and 6 off, so 40 pixels hold 18 + 6 + 16. The dot below runs 3
    // and 3, dash-dot 9, 6, 3, 6, and dash-dot-dot 9, 3, 3, 3, 3, 3.
    EXPECT_EQ(run(CreatePen(PS_DASH, 1, 0), OPAQUE), "\n##################oooooo################\n");
    EXPECT_EQ(run(CreatePen(PS_DASH, 1, 0), TRANSPARENT), "\n##################gggggg################\n");
    EXPECT_EQ(run(CreatePen(PS_DOT, 0, 0), OPAQUE), "\n###ooo###ooo###ooo###ooo###ooo###ooo###o\n");
    EXPECT_EQ(run(CreatePen(PS_DASHDOT, 1, 0), TRANSPARENT), "\n#########gggggg###gggggg#########gggggg#\n");
    EXPECT_EQ(run(CreatePen(PS_DASHDOTDOT, 1, 0), TRANSPARENT), "\n#########ggg###ggg###ggg#########ggg###g\n");
    LOGBRUSH lb{BS_SOLID, 0, 0};
    EXPECT_EQ(run(ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr), TRANSPARENT),
              "\n#g#g#g#g#g#g#g#g#g#g#g#g#g#g#g#g#g#g#g#g\n");
    // Two rounds of the list make one period of 14 pixels: on 2, off 1, on 4, then off 2, on 1,
    // off 4.
    uint32_t user[3] = {2, 1, 4};  // odd lists repeat with on and off swapped
    EXPECT_EQ(run(ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 3, user), TRANSPARENT),
              "\n##g####gg#gggg##g####gg#gggg##g####gg#gg\n");
    // A null pen has no gaps to paint either, so the row stays green even in OPAQUE mode.
    EXPECT_EQ(run(CreatePen(PS_NULL, 1, 0), OPAQUE), "\ngggggggggggggggggggggggggggggggggggggggg\n");
}

TEST_F(DrawPens, StyleRunsOnAcrossPolylineSegments) {
    Canvas c(12, 6, 0x00FF00);
    Use up(c.dc(), CreatePen(PS_DOT, 1, 0));
    SetBkMode(c.dc(), TRANSPARENT);
    // The first segment covers pixels 0 to 9 and leaves its end to the second, so the corner
    // counts once in the dot pattern. Counting it twice would shift the dots on the vertical part
    // by one row.
    POINT p[3] = {{0, 0}, {10, 0}, {10, 6}};
    Polyline(c.dc(), p, 3);
    // Pixel 10 of the figure is the corner (off); 12 to 14 are on again.
    EXPECT_EQ(c.Pic(), "\n###ggg###ggg\ngggggggggggg\ngggggggggg#g\ngggggggggg#g\ngggggggggg#g\ngggggggggggg\n");
}

TEST_F(DrawPens, StyledRectangleRunsAroundTheFrame) {
    Canvas c(8, 5, 0x00FF00);
    Use up(c.dc(), CreatePen(PS_DOT, 1, 0));
    Use ub(c.dc(), GetStockObject(NULL_BRUSH));
    SetBkMode(c.dc(), TRANSPARENT);
    // The frame has 22 pixels, and the pattern runs clockwise from the top left without starting
    // again at corners. Pixels 6 to 8 are (6, 0), (7, 0) and (7, 1); 12 to 14 are (6, 4) back to
    // (4, 4); 18 to 20 climb the left side from (0, 4) to (0, 2). Pixel 21 at (0, 1) is off.
    Rectangle(c.dc(), 0, 0, 8, 5);
    EXPECT_EQ(c.Pic(), "\n###ggg##\nggggggg#\n#ggggggg\n#ggggggg\n#ggg###g\n");
}

TEST_F(DrawPens, CreatePenChecks) {
    // A dashed style with a width above 1 is still accepted and yields an ordinary pen.
    HPEN wide = CreatePen(PS_DASH, 4, kRed);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(GetObjectType(wide), OBJ_PEN);
    DeleteObject(wide);
    // CreatePen has no parameter for a dash list, so it refuses the user style; an unknown style
    // number fails the same way.
    EXPECT_EQ(CreatePen(PS_USERSTYLE, 1, 0), nullptr);
    EXPECT_EQ(CreatePen(42, 1, 0), nullptr);
    // LOGPEN stores its width as a POINT, with the pen width in x.
    LOGPEN lp{PS_SOLID, POINT{3, 0}, kBlue};
    HPEN p = CreatePenIndirect(&lp);
    ASSERT_NE(p, nullptr);
    DeleteObject(p);
    EXPECT_EQ(CreatePenIndirect(nullptr), nullptr);
    LOGBRUSH lb{BS_SOLID, 0, 0};
    // Cosmetic pens must be one unit wide, a user style needs its list, and a geometric pen needs
    // a brush description. Each of these three calls breaks just one of the rules.
    EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 3, &lb, 0, nullptr), nullptr);
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 3, &lb, 0, nullptr), nullptr);
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 3, nullptr, 0, nullptr), nullptr);
    HPEN e = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, 6, &lb, 0, nullptr);
    ASSERT_NE(e, nullptr);
    // Pens from ExtCreatePen report their own object type, unlike the CreatePen one above.
    EXPECT_EQ(GetObjectType(e), OBJ_EXTPEN);
    DeleteObject(e);
}

// ---- wide pens ----------------------------------------------------------------------------

TEST_F(DrawPens, WideCaps) {
    // With width 5 the stroke reaches 2.5 to either side of row 3, which gives rows 1 to 5. A flat
    // cap stops at the end points and fills columns 4 to 11. A square cap adds 2.5 at both ends,
    // from 1.5 to 14.5, hence columns 2 to 14. The round cap has the same reach but loses the
    // corner pixels of the outermost rows.
    struct Case {
        int cap;
        const char* pic;
    } cases[] = {
        {PS_ENDCAP_FLAT, "\n...............\n....########...\n....########...\n....########...\n"
                         "....########...\n....########...\n...............\n"},
        {PS_ENDCAP_SQUARE, "\n...............\n..#############\n..#############\n..#############\n"
                           "..#############\n..#############\n...............\n"},
        {PS_ENDCAP_ROUND, "\n...............\n...###########.\n..#############\n..#############\n"
                          "..#############\n...###########.\n...............\n"},
    };
    for (const Case& k : cases) {
        Canvas c(15, 7);
        Use up(c.dc(), Geometric(5, k.cap));
        MoveToEx(c.dc(), 4, 3, nullptr);
        LineTo(c.dc(), 12, 3);
        EXPECT_EQ(c.Pic(), k.pic) << "cap " << k.cap;
    }
}

TEST_F(DrawPens, WideJoinsAtARightAngle) {
    // Right, then down: the outer corner is the top right of the bend at (10, 4).
    struct Case {
        // The joins differ in the square between the bend (10, 4) and the outer corner (12.5,
        // 1.5). The bevel cuts it along x - y = 8.5, so (11, 3) is in and (11, 2) is out. The
        // round join takes points within 2.5 of the bend: (11, 2) is 2.24 away and in, (12, 2) is
        // 2.83 away and out. The mitre fills the whole square.
        int join;
        bool p11_2, p12_2, p11_3, p12_3;
    } cases[] = {
        {PS_JOIN_BEVEL, false, false, true, false},
        {PS_JOIN_MITER, true, true, true, true},
        {PS_JOIN_ROUND, true, false, true, true},
    };
    for (const Case& k : cases) {
        Canvas c(17, 13);
        Use up(c.dc(), Geometric(5, PS_ENDCAP_FLAT | k.join));
        POINT p[3] = {{2, 4}, {10, 4}, {10, 12}};
        Polyline(c.dc(), p, 3);
        auto on = [&](int x, int y) { return c.At(x, y) == 0; };
        EXPECT_EQ(on(11, 2), k.p11_2) << k.join << c.Pic();
        EXPECT_EQ(on(12, 2), k.p12_2) << k.join << c.Pic();
        EXPECT_EQ(on(11, 3), k.p11_3) << k.join << c.Pic();
        EXPECT_EQ(on(12, 3), k.p12_3) << k.join << c.Pic();
        EXPECT_TRUE(on(10, 2));
        // The right edge of the vertical stroke is at 12.5, so column 13 stays white even with a
        // mitre.
        EXPECT_FALSE(on(13, 2));
        // Flat ends: first column 2, last row 11.
        EXPECT_TRUE(on(2, 4));
        EXPECT_FALSE(on(1, 4));
        EXPECT_TRUE(on(10, 11));
        EXPECT_FALSE(on(10, 12));
    }
}

TEST_F(DrawPens, MiterLimitFallsBackToBevel) {
    // A very sharp turn: the mitre would be far longer than ten widths.
    Canvas c(60, 12);
    Use up(c.dc(), Geometric(4, PS_ENDCAP_FLAT | PS_JOIN_MITER));
    // Each side rises only 1 in 38, so the mitre would be about 38 times the pen width and its tip
    // some 76 pixels to the right of x 40. Any ink from column 45 on means that the limit was not
    // applied.
    POINT p[3] = {{2, 5}, {40, 6}, {2, 7}};
    Polyline(c.dc(), p, 3);
    for (int x = 45; x < 60; ++x)
        for (int y = 0; y < 12; ++y) EXPECT_NE(c.At(x, y), 0u) << x << "," << y;
}

TEST_F(DrawPens, WideXorTouchesEachPixelOnce) {
    Canvas c(20, 14, 0);
    Use up(c.dc(), CreatePen(PS_SOLID, 5, RGB(255, 255, 255)));
    SetROP2(c.dc(), R2_XORPEN);
    // The segments overlap, and the first two both pass over (9, 6). Painting them one after the
    // other would XOR that pixel twice and turn it back to 0, so the stroke has to be merged into
    // one area before it is painted.
    POINT p[4] = {{2, 6}, {16, 6}, {3, 8}, {10, 1}};
    Polyline(c.dc(), p, 4);
    int white = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 20; ++x) {
            EXPECT_TRUE(c.At(x, y) == 0 || c.At(x, y) == 0xFFFFFF) << x << "," << y;
            white += c.At(x, y) == 0xFFFFFF;
        }
    EXPECT_EQ(c.At(9, 6), 0xFFFFFFu);  // under three pieces
    EXPECT_GT(white, 60);
    // Drawing it again restores everything.
    Polyline(c.dc(), p, 4);
    // XOR with the same colour undoes itself, provided that both passes touch the same pixels
    // exactly once.
    EXPECT_EQ(c.Count(0), 20 * 14);
}

TEST_F(DrawPens, GeometricDashes) {
    Canvas c(30, 3);
    // Geometric dashes grow with the width: 6 pixels on and 2 off here, against 18 and 6 for the
    // cosmetic dash. The pen of width 2 centred on y 1 covers rows 0 and 1.
    Use up(c.dc(), Geometric(2, PS_DASH | PS_ENDCAP_FLAT));
    MoveToEx(c.dc(), 0, 1, nullptr);
    LineTo(c.dc(), 30, 1);
    // Dash 3 widths on, 1 off.
    EXPECT_EQ(c.Pic(), "\n######..######..######..######\n######..######..######..######\n..............................\n");
}

// ---- shapes -------------------------------------------------------------------------------

TEST_F(DrawShapes, RectangleLeavesOutRightAndBottom) {
    // A brush of -1 stands for the red brush made in the loop; other values are stock object
    // numbers. With a pen, the box (1, 1, 6, 5) has its outline on columns 1 to 5 and rows 1 to 4.
    // With the null pen, the fill stops one earlier on both axes, at column 4 and row 3.
    struct Case {
        int pen, brush;
        const char* pic;
    } cases[] = {
        {BLACK_PEN, -1, "\n........\n.#####..\n.#ooo#..\n.#ooo#..\n.#####..\n........\n"},
        {NULL_PEN, -1, "\n........\n.oooo...\n.oooo...\n.oooo...\n........\n........\n"},
        {BLACK_PEN, NULL_BRUSH, "\n........\n.#####..\n.#...#..\n.#...#..\n.#####..\n........\n"},
    };
    for (const Case& k : cases) {
        Canvas c(8, 6);
        HGDIOBJ oldPen = SelectObject(c.dc(), GetStockObject(k.pen));
        HBRUSH red = CreateSolidBrush(kRed);
        HGDIOBJ oldBrush = SelectObject(c.dc(), k.brush < 0 ? HGDIOBJ(red) : GetStockObject(k.brush));
        EXPECT_TRUE(Rectangle(c.dc(), 1, 1, 6, 5));
        EXPECT_EQ(c.Pic(), k.pic);
        // The old objects go back in first, because a brush should not be deleted while it is
        // still selected into a DC.
        SelectObject(c.dc(), oldPen);
        SelectObject(c.dc(), oldBrush);
        DeleteObject(red);
    }
}

TEST_F(DrawShapes, RectangleCornersSwapAndThinBoxes) {
    Canvas c(6, 4);
    // Given right to left and bottom to top, this is the same box as (1, 0, 5, 3), with its
    // outline on columns 1 to 4 and rows 0 to 2.
    Rectangle(c.dc(), 5, 3, 1, 0);
    EXPECT_EQ(c.Pic(), "\n.####.\n.#..#.\n.####.\n......\n");
    c.Fill(0);
    Use up(c.dc(), CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
    SetROP2(c.dc(), R2_XORPEN);  // each pixel of a one-pixel-thin box once
    // This box is a single row, so its top and bottom edges coincide, as do the left and right
    // edges of the next one. White XORed once onto black gives '.', while drawing both edges would
    // put '#' back.
    Rectangle(c.dc(), 1, 1, 5, 2);
    Rectangle(c.dc(), 0, 0, 1, 4);
    EXPECT_EQ(c.Pic(), "\n.#####\n.....#\n.#####\n.#####\n");
}

TEST_F(DrawShapes, InsideFrameKeepsThePenInTheBox) {
    Canvas c(12, 10);
    Use up(c.dc(), CreatePen(PS_INSIDEFRAME, 3, 0));
    Use ub(c.dc(), CreateSolidBrush(kRed));
    // The outer edge stays on columns 1 to 10 and rows 1 to 8, and the three pixels of pen grow
    // inwards, leaving columns 4 to 7 of rows 4 and 5 for the brush. A centred pen would spill one
    // pixel over each side.
    Rectangle(c.dc(), 1, 1, 11, 9);
    EXPECT_EQ(c.Pic(), "\n............\n.##########.\n.##########.\n.##########.\n.###oooo###.\n"
                       ".###oooo###.\n.##########.\n.##########.\n.##########.\n............\n");
    c.Fill(0xFFFFFF);
    Ellipse(c.dc(), 1, 1, 11, 9);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            if (x < 1 || x >= 11 || y < 1 || y >= 9) {
                EXPECT_EQ(c.At(x, y), 0xFFFFFFu) << x << "," << y;
            }
    // The four probes sit on the left, right, top and bottom edges of the box: the ellipse must
    // touch each side as well as stay inside.
    EXPECT_EQ(c.At(1, 4), 0u);
    EXPECT_EQ(c.At(10, 4), 0u);
    EXPECT_EQ(c.At(5, 1), 0u);
    EXPECT_EQ(c.At(5, 8), 0u);
}

TEST_F(DrawShapes, WideRectangleFromCreatePenHasSquareCorners) {
    Canvas c(12, 10);
    Use up(c.dc(), CreatePen(PS_SOLID, 3, 0));
    Use ub(c.dc(), GetStockObject(NULL_BRUSH));
    Rectangle(c.dc(), 2, 2, 10, 8);
    // Centred on the one-pixel outline (x 2..9, y 2..7), corners filled.
    EXPECT_EQ(c.Pic(), "\n............\n.##########.\n.##########.\n.##########.\n.###....###.\n"
                       ".###....###.\n.##########.\n.##########.\n.##########.\n............\n");
}

TEST_F(DrawShapes, EllipseStaysInsideTheBox) {
    Canvas c(16, 12);
    Use ub(c.dc(), CreateSolidBrush(kRed));
    EXPECT_TRUE(Ellipse(c.dc(), 1, 1, 15, 11));
    EXPECT_EQ(c.Pic(), "\n................\n.....######.....\n...##oooooo##...\n..#oooooooooo#..\n"
                       ".#oooooooooooo#.\n.#oooooooooooo#.\n.#oooooooooooo#.\n.#oooooooooooo#.\n"
                       "..#oooooooooo#..\n...##oooooo##...\n.....######.....\n................\n");
    // Without a pen the filled ellipse is one pixel smaller to the right and bottom.
    c.Fill(0xFFFFFF);
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    Ellipse(c.dc(), 1, 1, 15, 11);
    // The extremes start out of range, so an ellipse that drew nothing would fail the minimum
    // checks with 99.
    int maxX = 0, maxY = 0, minX = 99, minY = 99;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            if (c.At(x, y) == 0xFF0000) {
                maxX = std::max(maxX, x); maxY = std::max(maxY, y);
                minX = std::min(minX, x); minY = std::min(minY, y);
            }
    EXPECT_EQ(minX, 1);
    EXPECT_EQ(minY, 1);
    EXPECT_EQ(maxX, 13);
    EXPECT_EQ(maxY, 9);
    // With the null pen no black outline may remain, only the red fill.
    EXPECT_EQ(c.Count(0), 0);
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
}

TEST_F(DrawShapes, RoundRectCorners) {
    Canvas c(14, 10);
    Use ub(c.dc(), GetStockObject(NULL_BRUSH));
    // The last two arguments are the full size of the corner ellipse, so each corner takes up 4
    // columns and 3 rows. The top row therefore runs from column 3 to 10, and the sides are
    // straight from row 3 to row 6.
    EXPECT_TRUE(RoundRect(c.dc(), 1, 1, 13, 9, 8, 6));
    EXPECT_EQ(c.Pic(), "\n..............\n...########...\n..#........#..\n.#..........#.\n"
                       ".#..........#.\n.#..........#.\n.#..........#.\n..#........#..\n"
                       "...########...\n..............\n");
}

TEST_F(DrawShapes, DottedEllipseDrawsEveryOtherRun) {
    Canvas c(30, 20, 0x00FF00);
    Use up(c.dc(), CreatePen(PS_DOT, 1, 0));
    Use ub(c.dc(), GetStockObject(NULL_BRUSH));
    SetBkMode(c.dc(), TRANSPARENT);
    Ellipse(c.dc(), 0, 0, 30, 20);
    int black = c.Count(0);
    // The same ellipse with the default solid pen serves as the reference outline.
    Canvas s(30, 20, 0x00FF00);
    Use ub2(s.dc(), GetStockObject(NULL_BRUSH));
    Ellipse(s.dc(), 0, 0, 30, 20);
    int all = s.Count(0);
    // Dots are 3 on and 3 off, so about half of the outline is inked. The margin allows for an
    // outline whose length is not a multiple of 6.
    EXPECT_GT(black, all / 2 - 3);
    EXPECT_LT(black, all / 2 + 3);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            if (c.At(x, y) == 0) {
                EXPECT_EQ(s.At(x, y), 0u);
            }
}

TEST_F(DrawShapes, PieAndChordDirection) {
    Canvas c(16, 16);
    Use ub(c.dc(), CreateSolidBrush(kRed));
    // From the 3 o'clock radial counter-clockwise to the 12 o'clock one: the top-right quadrant.
    EXPECT_TRUE(Pie(c.dc(), 0, 0, 16, 16, 16, 8, 8, 0));
    EXPECT_EQ(c.Pic(), "\n........###.....\n........#oo##...\n........#oooo#..\n........#ooooo#.\n"
                       "........#ooooo#.\n........#oooooo#\n........#oooooo#\n........########\n"
                       "................\n................\n................\n................\n"
                       "................\n................\n................\n................\n");
    // The other way round: the three other quadrants.
    c.Fill(0xFFFFFF);
    Pie(c.dc(), 0, 0, 16, 16, 8, 0, 16, 8);
    EXPECT_EQ(c.At(12, 4), 0xFFFFFFu);
    EXPECT_EQ(c.At(4, 4), 0xFF0000u);
    EXPECT_EQ(c.At(4, 12), 0xFF0000u);
    EXPECT_EQ(c.At(12, 12), 0xFF0000u);
    // A chord keeps the side of the arc.
    c.Fill(0xFFFFFF);
    Chord(c.dc(), 0, 0, 16, 16, 16, 8, 8, 0);
    // The chord runs from (16, 8) to (8, 0), along x - y = 8. The point (12, 2) gives 10 and lies
    // on the arc's side, while (10, 6) gives 4 and stays white, though the pie would have filled
    // it.
    EXPECT_EQ(c.At(12, 2), 0xFF0000u);
    EXPECT_EQ(c.At(10, 6), 0xFFFFFFu);
    EXPECT_EQ(c.At(4, 12), 0xFFFFFFu);
}

TEST_F(DrawShapes, ArcDirectionAndFullEllipse) {
    Canvas c(16, 16);
    Arc(c.dc(), 0, 0, 16, 16, 16, 8, 8, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (c.At(x, y) == 0) {
                EXPECT_TRUE(x >= 8 && y < 8) << x << "," << y;
            }
    // The first and last pixels of the quarter arc are both inked, so neither end stops short.
    EXPECT_EQ(c.At(15, 7), 0u);
    EXPECT_EQ(c.At(8, 0), 0u);
    c.Fill(0xFFFFFF);
    // The same start and end point: the whole ellipse.
    Arc(c.dc(), 0, 0, 16, 16, 3, 3, 3, 3);
    Canvas e(16, 16);
    Use ub(e.dc(), GetStockObject(NULL_BRUSH));
    // The null brush keeps the reference to an outline, since Arc has no interior to fill.
    Ellipse(e.dc(), 0, 0, 16, 16);
    EXPECT_EQ(c.Pic(), e.Pic());
}

TEST_F(DrawShapes, ArcToAndAngleArcMoveThePosition) {
    Canvas c(20, 20);
    MoveToEx(c.dc(), 0, 0, nullptr);
    // Unlike Arc, ArcTo first draws a line from the current position to the start of the arc and
    // then leaves the position at the arc's end, (10, 2).
    EXPECT_TRUE(ArcTo(c.dc(), 2, 2, 18, 18, 18, 10, 10, 2));
    POINT p;
    GetCurrentPositionEx(c.dc(), &p);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 2);
    EXPECT_EQ(c.At(9, 5), 0u);  // the line from (0, 0) to the arc's start (18, 10)
    MoveToEx(c.dc(), 10, 10, nullptr);
    // Angles run counter-clockwise from 3 o'clock with y pointing down, so 90 degrees at radius 5
    // ends at (10, 10 - 5) = (10, 5).
    EXPECT_TRUE(AngleArc(c.dc(), 10, 10, 5, 0.0f, 90.0f));
    GetCurrentPositionEx(c.dc(), &p);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 5);
}

TEST_F(DrawShapes, PolygonFillRule) {
    Canvas c(6, 5);
    Use up(c.dc(), GetStockObject(NULL_PEN));
    Use ub(c.dc(), CreateSolidBrush(kRed));
    // Without a pen the fill leaves out its right and bottom edges: corners at 0, 4 and 3 fill
    // columns 0 to 3 and rows 0 to 2.
    POINT box[4] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    EXPECT_TRUE(Polygon(c.dc(), box, 4));
    EXPECT_EQ(c.Pic(), "\noooo..\noooo..\noooo..\n......\n......\n");
    // With the pen the outline takes in the right and bottom vertices.
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    c.Fill(0xFFFFFF);
    Polygon(c.dc(), box, 4);
    EXPECT_EQ(c.Pic(), "\n#####.\n#ooo#.\n#ooo#.\n#####.\n......\n");
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
}

TEST_F(DrawShapes, PentagramAlternateAndWinding) {
    POINT star[5] = {{10, 0}, {16, 19}, {1, 7}, {19, 7}, {4, 19}};
    for (int mode : {ALTERNATE, WINDING}) {
        Canvas c(21, 21);
        Use up(c.dc(), GetStockObject(NULL_PEN));
        Use ub(c.dc(), CreateSolidBrush(kRed));
        SetPolyFillMode(c.dc(), mode);
        Polygon(c.dc(), star, 5);
        // The star's edges go round its centre twice. That is an even number of crossings, so
        // ALTERNATE leaves the centre empty, but a non-zero winding, so WINDING fills it. The tips
        // are surrounded only once and fill in both modes.
        EXPECT_EQ(c.At(10, 11) == 0xFF0000u, mode == WINDING) << c.Pic();
        EXPECT_EQ(c.At(10, 3), 0xFF0000u);  // a tip is inside either way
        EXPECT_EQ(c.At(3, 8), 0xFF0000u);
        EXPECT_EQ(c.At(10, 18), 0xFFFFFFu);  // between two lower tips
    }
}

TEST_F(DrawShapes, PolyPolygonHoles) {
    Canvas c(8, 8);
    Use up(c.dc(), GetStockObject(NULL_PEN));
    Use ub(c.dc(), CreateSolidBrush(kRed));
    // Both squares run in the same direction, so the hole depends on the default ALTERNATE mode;
    // WINDING would fill it. The outer square has 7 * 7 pixels and the hole 3 * 3, columns and
    // rows 2 to 4.
    POINT p[8] = {{0, 0}, {7, 0}, {7, 7}, {0, 7}, {2, 2}, {5, 2}, {5, 5}, {2, 5}};
    int counts[2] = {4, 4};
    EXPECT_TRUE(PolyPolygon(c.dc(), p, counts, 2));
    EXPECT_EQ(c.At(1, 1), 0xFF0000u);
    EXPECT_EQ(c.At(3, 3), 0xFFFFFFu);
    EXPECT_EQ(c.Count(0xFF0000), 49 - 9);
}

TEST_F(DrawShapes, BrushesAndModesApplyToInteriors) {
    Canvas c(8, 8, 0x00FFFFFF);
    Use up(c.dc(), GetStockObject(NULL_PEN));
    SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
    // R2_NOT ignores the brush colour and inverts what is there. With the null pen the box covers
    // only columns and rows 0 to 3, so (4, 4) keeps its value.
    SetROP2(c.dc(), R2_NOT);
    Rectangle(c.dc(), 0, 0, 5, 5);
    EXPECT_EQ(c.At(0, 0), 0xFF000000u);  // all 32 bits inverted
    EXPECT_EQ(c.At(4, 4), 0x00FFFFFFu);
    SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
}

// ---- Beziers ------------------------------------------------------------------------------

TEST_F(DrawLines, BezierCounts) {
    Canvas c(10, 10);
    POINT p[7] = {{0, 0}, {3, 0}, {6, 3}, {6, 6}, {6, 9}, {3, 9}, {0, 9}};
    // PolyBezier takes one start point plus three per curve, so 4 and 7 are valid. PolyBezierTo
    // below starts from the current position and wants a multiple of three, which is why 4 fails
    // there.
    for (unsigned n : {0u, 1u, 2u, 3u, 5u, 6u}) EXPECT_FALSE(PolyBezier(c.dc(), p, n)) << n;
    EXPECT_TRUE(PolyBezier(c.dc(), p, 4));
    EXPECT_TRUE(PolyBezier(c.dc(), p, 7));
    for (unsigned n : {0u, 1u, 2u, 4u, 5u}) EXPECT_FALSE(PolyBezierTo(c.dc(), p, n)) << n;
    // The position moves to the last point used, p[2] = (6, 3).
    EXPECT_TRUE(PolyBezierTo(c.dc(), p, 3));
    POINT pos;
    GetCurrentPositionEx(c.dc(), &pos);
    EXPECT_EQ(pos.x, 6);
    EXPECT_EQ(pos.y, 3);
    EXPECT_FALSE(PolyBezier(nullptr, p, 4));
}

TEST_F(DrawLines, StraightBezierEqualsLine) {
    struct Case {
        POINT p[4];
    } cases[] = {
        {{{1, 1}, {4, 1}, {8, 1}, {12, 1}}},
        {{{0, 0}, {3, 3}, {6, 6}, {9, 9}}},
        {{{12, 2}, {12, 5}, {12, 8}, {12, 11}}},
    };
    for (const Case& k : cases) {
        Canvas a(14, 14), b(14, 14);
        PolyBezier(a.dc(), k.p, 4);
        MoveToEx(b.dc(), k.p[0].x, k.p[0].y, nullptr);
        LineTo(b.dc(), k.p[3].x, k.p[3].y);
        EXPECT_EQ(a.Pic(), b.Pic());
    }
}

TEST_F(DrawLines, CurvedBezierStaysNearTheCurve) {
    Canvas c(40, 40);
    POINT p[4] = {{2, 30}, {10, 0}, {30, 0}, {38, 30}};
    PolyBezier(c.dc(), p, 4);
    auto px = Black(c);
    EXPECT_GT(px.size(), 40u);
    for (auto [x, y] : px) {
        double best = 1e9;
        // Finds the distance to the nearest of 2001 samples of the exact curve. Both middle
        // control points have y 0, so their terms drop out of by. At t = 0.5 the curve passes
        // through (20, 7.5).
        for (int i = 0; i <= 2000; ++i) {
            double t = i / 2000.0, u = 1 - t;
            double bx = u * u * u * 2 + 3 * u * u * t * 10 + 3 * u * t * t * 30 + t * t * t * 38;
            double by = u * u * u * 30 + t * t * t * 30;
            best = std::min(best, std::hypot(bx - x, by - y));
        }
        EXPECT_LT(best, 1.3) << x << "," << y;
    }
    // The curve follows the rule for lines: start drawn, end left out.
    EXPECT_TRUE(px.count({2, 30}));
    EXPECT_FALSE(px.count({38, 30}));
}

TEST_F(DrawLines, ClipAndOriginApply) {
    Canvas c(8, 4);
    HRGN clip = RectRgn(2, 0, 5, 4);
    ASSERT_NE(clip, nullptr);
    SelectClipRgn(c.dc(), clip);
    // The DC keeps its own copy of the clip region, so the handle can be deleted at once.
    DeleteObject(clip);
    // The clip is in device pixels and does not move with the origin. The line maps to device row
    // 1, x 0 to 7, and the clip leaves columns 2 to 4.
    SetViewportOrgEx(c.dc(), 1, 1, nullptr);
    MoveToEx(c.dc(), -1, 0, nullptr);
    LineTo(c.dc(), 7, 0);
    EXPECT_EQ(c.Pic(), "\n........\n..###...\n........\n........\n");
}

TEST_F(DrawShapes, HugeAndDegenerateInputDoesNotStall) {
    Canvas c(32, 32);
    // A box from -M to M is 4,000,000,000 wide, beyond a signed 32-bit integer. The calls must
    // return TRUE and also finish, so the work may not grow with the unclipped length, not even
    // for dash patterns.
    const int M = 2000000000;
    LOGBRUSH lb{BS_SOLID, 0, 0};
    HPEN pens[] = {CreatePen(PS_SOLID, 1, 0), CreatePen(PS_DOT, 1, 0), CreatePen(PS_SOLID, 7, 0),
                   CreatePen(PS_INSIDEFRAME, 100000, 0),
                   ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 2, &lb, 0, nullptr)};
    Use ub(c.dc(), CreateHatchBrush(HS_DIAGCROSS, kRed));
    for (HPEN pen : pens) {
        ASSERT_NE(pen, nullptr);
        HGDIOBJ old = SelectObject(c.dc(), pen);
        EXPECT_TRUE(Rectangle(c.dc(), -M, -M, M, M));
        EXPECT_TRUE(Ellipse(c.dc(), -M, -M, M, M));
        EXPECT_TRUE(RoundRect(c.dc(), -M, -M, M, M, M, M));
        EXPECT_TRUE(Pie(c.dc(), -M, -M, M, M, M, 0, 0, -M));
        EXPECT_TRUE(Chord(c.dc(), -M, -M, M, M, 5, 5, 5, 5));
        EXPECT_TRUE(Arc(c.dc(), -M, -M, M, M, M, 0, 0, -M));
        POINT p[4] = {{-M, -M}, {M, 3}, {5, M}, {-M, M}};
        EXPECT_TRUE(Polygon(c.dc(), p, 4));
        EXPECT_TRUE(Polyline(c.dc(), p, 4));
        EXPECT_TRUE(PolyBezier(c.dc(), p, 4));
        // Degenerate input still succeeds: an ellipse of zero width, a one-pixel pie with equal
        // radials, a negative corner size, and further down a sweep of 1000 degrees.
        EXPECT_TRUE(Ellipse(c.dc(), 5, 5, 5, 9));
        EXPECT_TRUE(Pie(c.dc(), 5, 5, 6, 6, 5, 5, 5, 5));
        EXPECT_TRUE(RoundRect(c.dc(), 3, 3, 9, 9, -4, 100));
        MoveToEx(c.dc(), 4, 4, nullptr);
        EXPECT_TRUE(AngleArc(c.dc(), 16, 16, 0xFFFFFFFu, 10.0f, 1000.0f));
        SelectObject(c.dc(), old);
        DeleteObject(pen);
    }
    // An angle that is not a number is refused, whereas the merely huge values above are accepted.
    EXPECT_FALSE(AngleArc(c.dc(), 0, 0, 5, NAN, 1.0f));
}

}  // namespace test_draw

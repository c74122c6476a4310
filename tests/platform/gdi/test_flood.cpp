// Flood fill: border and surface modes, termination, clipping, size.
#include "draw_canvas.h"

#include <string>

namespace test_flood {

using namespace gdi;
using namespace drawtest;

namespace {
using DrawFlood = LeakCheck;

// '#' black walls, '.' white floor, 'g' green.
void Paint(Canvas& c, const char* pic) {
    // The picture must fit the canvas. Rows advance only after a line with at least one pixel, so
    // the leading newline of a picture does not shift it down. In "\n.#" the first newline comes
    // at x 0 and leaves y at 0.
    int x = 0, y = 0;
    for (const char* p = pic; *p; ++p) {
        if (*p == '\n') {
            if (x) ++y;
            x = 0;
            continue;
        }
        c.At(x++, y) = *p == '#' ? 0u : *p == 'g' ? 0x00FF00u : 0xFFFFFFu;
    }
}

// One connected corridor: from the left side through (3, 3) to (5, 3), then up and round the right
// side down to (6, 5). The green pixel at (5, 5) ends it, and tells surface fills from border
// fills.
const char* kMaze =
    "\n#########"
    "\n#...#...#"
    "\n#.#.#.#.#"
    "\n#.#...#.#"
    "\n#.#####.#"
    "\n#...#g..#"
    "\n#########\n";
}  // namespace

TEST_F(DrawFlood, SurfaceFillFollowsTheMaze) {
    Canvas c(9, 7);
    Paint(c, kMaze);
    Use ub(c.dc(), CreateSolidBrush(kRed));
    EXPECT_TRUE(ExtFloodFill(c.dc(), 1, 1, RGB(255, 255, 255), FLOODFILLSURFACE));
    EXPECT_EQ(c.Pic(), "\n#########\n#ooo#ooo#\n#o#o#o#o#\n#o#ooo#o#\n#o#####o#\n#ooo#goo#\n#########\n");
}

TEST_F(DrawFlood, BorderFillStopsAtTheBorderColourOnly) {
    Canvas c(9, 7);
    Paint(c, kMaze);
    Use ub(c.dc(), CreateSolidBrush(kRed));
    EXPECT_TRUE(FloodFill(c.dc(), 3, 3, RGB(0, 0, 0)));
    // The green pixel is not the border: it is filled too.
    EXPECT_EQ(c.Pic(), "\n#########\n#ooo#ooo#\n#o#o#o#o#\n#o#ooo#o#\n#o#####o#\n#ooo#ooo#\n#########\n");
}

TEST_F(DrawFlood, FourConnectedOnly) {
    Canvas c(5, 5);
    // The start pixel has walls on its four sides but white at all four diagonals, so a fill that
    // also went diagonally would leak out.
    Paint(c, "\n.#...\n#.#..\n.#...\n.....\n.....\n");
    Use ub(c.dc(), CreateSolidBrush(kRed));
    EXPECT_TRUE(ExtFloodFill(c.dc(), 1, 1, RGB(255, 255, 255), FLOODFILLSURFACE));
    EXPECT_EQ(c.Pic(), "\n.#...\n#o#..\n.#...\n.....\n.....\n");
}

TEST_F(DrawFlood, StartRules) {
    Canvas c(9, 7);
    Paint(c, kMaze);
    Use ub(c.dc(), CreateSolidBrush(kRed));
    // The canvas is 9 wide, so x -1 and x 9 are the first columns outside it on either side.
    EXPECT_FALSE(ExtFloodFill(c.dc(), -1, 2, 0, FLOODFILLBORDER));
    EXPECT_FALSE(ExtFloodFill(c.dc(), 9, 2, 0, FLOODFILLBORDER));
    EXPECT_FALSE(ExtFloodFill(c.dc(), 0, 0, 0, FLOODFILLBORDER));  // on the border colour
    EXPECT_FALSE(ExtFloodFill(c.dc(), 0, 0, RGB(255, 255, 255), FLOODFILLSURFACE));  // not the surface
    // An unknown fill type is refused rather than treated as one of the two modes.
    EXPECT_FALSE(ExtFloodFill(c.dc(), 1, 1, 0, 7));
    EXPECT_FALSE(ExtFloodFill(nullptr, 1, 1, 0, FLOODFILLBORDER));
    EXPECT_EQ(c.Count(0xFF0000), 0);
}

TEST_F(DrawFlood, BrushOfTheSurfaceColourTerminates) {
    Canvas c(9, 7);
    Paint(c, kMaze);
    // White on white: every pixel stays the same, the fill still ends.
    EXPECT_TRUE(ExtFloodFill(c.dc(), 1, 1, RGB(255, 255, 255), FLOODFILLSURFACE));
    Canvas ref(9, 7);
    Paint(ref, kMaze);
    EXPECT_EQ(c.Pic(), ref.Pic());
    // The border colour as brush: the region becomes border, the fill still ends.
    SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(FloodFill(c.dc(), 1, 1, RGB(0, 0, 0)));
    EXPECT_EQ(c.Count(0xFFFFFF), 0);
    SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
}

TEST_F(DrawFlood, FourthByteIsIgnoredAndTheFillWritesZero) {
    // The three white pixels differ only in their fourth byte. Pixels 0 and 1 count as one surface
    // and come out as 0x00FF0000; the black pixel 2 cuts off pixel 3, which keeps its 0x33.
    Canvas c(4, 1);
    c.At(0, 0) = 0x11FFFFFF;
    c.At(1, 0) = 0x22FFFFFF;
    c.At(2, 0) = 0x00000000;
    c.At(3, 0) = 0x33FFFFFF;
    Use ub(c.dc(), CreateSolidBrush(kRed));
    EXPECT_TRUE(ExtFloodFill(c.dc(), 0, 0, RGB(255, 255, 255), FLOODFILLSURFACE));
    EXPECT_EQ(c.At(0, 0), 0x00FF0000u);
    EXPECT_EQ(c.At(1, 0), 0x00FF0000u);
    EXPECT_EQ(c.At(3, 0), 0x33FFFFFFu);
}

TEST_F(DrawFlood, ClipRegionIsRespected) {
    Canvas c(9, 7);
    Paint(c, kMaze);
    HRGN clip = RectRgn(0, 0, 4, 7);
    SelectClipRgn(c.dc(), clip);
    DeleteObject(clip);
    Use ub(c.dc(), CreateSolidBrush(kRed));
    EXPECT_TRUE(ExtFloodFill(c.dc(), 1, 1, RGB(255, 255, 255), FLOODFILLSURFACE));
    // The fill cannot leave through the clipped-off passage at (4..5, 3).
    EXPECT_EQ(c.Pic(), "\n#########\n#ooo#...#\n#o#o#.#.#\n#o#o..#.#\n#o#####.#\n#ooo#g..#\n#########\n");
    // This pixel is white but lies outside the clip, and such a start makes the call fail.
    EXPECT_FALSE(ExtFloodFill(c.dc(), 5, 1, RGB(255, 255, 255), FLOODFILLSURFACE));
}

TEST_F(DrawFlood, PatternBrushAndLowDepths) {
    // An 8-bit section: colours compare as palette indices.
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = 6;
    bi.bmiHeader.biHeight = 3;
    bi.bmiHeader.biBitCount = 8;
    // RGBQUAD lists blue first, so entry 1 is white and entry 2 is pure red. Entry 0 stays black
    // from the zeroed structure and acts as the border.
    bi.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
    bi.bmiColors[2] = RGBQUAD{0, 0, 255, 0};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits);
    ASSERT_NE(bmp, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) SetPixel(dc, x, y, x == 3 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    // The palette has no (250, 0, 0), so the brush takes the closest entry, and GetPixel reads
    // back (255, 0, 0). Column 3 is the wall that keeps column 4 white.
    HBRUSH br = CreateSolidBrush(RGB(250, 0, 0));
    HGDIOBJ oldBr = SelectObject(dc, br);
    EXPECT_TRUE(FloodFill(dc, 0, 0, RGB(0, 0, 0)));
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 4, 2), RGB(255, 255, 255));
    SelectObject(dc, oldBr);
    DeleteObject(br);
    // The bitmap is taken out of the DC before either is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
}

TEST_F(DrawFlood, LargeOpenAreaAndSerpentine) {
    {
        Canvas c(2000, 2000);
        Use ub(c.dc(), CreateSolidBrush(kRed));
        // Four million connected pixels: a fill that recursed once per pixel could run out of
        // stack here.
        EXPECT_TRUE(ExtFloodFill(c.dc(), 1000, 1000, RGB(255, 255, 255), FLOODFILLSURFACE));
        EXPECT_EQ(c.Count(0xFF0000), 2000 * 2000);
    }
    {
        // A serpentine maze: one long corridor through the whole bitmap.
        const int n = 1000;
        Canvas c(n, n);
        for (int y = 1; y < n; y += 2)
            for (int x = 0; x < n; ++x)
                if ((y / 2) % 2 == 0 ? x < n - 1 : x > 0) c.At(x, y) = 0;
        Use ub(c.dc(), CreateSolidBrush(kRed));
        EXPECT_TRUE(FloodFill(c.dc(), 0, 0, RGB(0, 0, 0)));
        EXPECT_EQ(c.Count(0xFFFFFF), 0);
        // Row n - 2 is the last open row, so red here shows that the fill got to the far end of
        // the corridor.
        EXPECT_EQ(c.At(5, n - 2), 0xFF0000u);
    }
}

}  // namespace test_flood

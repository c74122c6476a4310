// The palette grids' texts and hit test, and the table size of a colour count.
#include <gtest/gtest.h>

#include "animation/tools/basGIFaniPaletteGrid.h"
#include "codecs/clsGIF.h"

namespace test_tools_grid {

namespace grid = basGIFaniPaletteGrid;

// Red sits in the low byte and blue in the high one, so {1, 2, 3} is 0x030201 and prints as
// "30201". Pure red therefore shrinks to "FF", while black still keeps one digit.
TEST(PaletteGrid, HexColourIsUpperCaseWithoutLeadingZeros) {
    struct Case {
        int r, g, b;
        const char* hex;
    } cases[] = {{255, 0, 0, "FF"}, {0, 0, 255, "FF0000"}, {0, 0, 0, "0"}, {255, 255, 255, "FFFFFF"}, {1, 2, 3, "30201"}};
    for (const Case& c : cases) EXPECT_EQ(grid::HexColour(c.r, c.g, c.b), c.hex);
}

// With 16 entries the valid indices are 0 to 15, so 16 is the first one outside and 255 is the
// last cell of a full grid. Entry 0 is never set here and must read as black.
TEST(PaletteGrid, HoverTextInsideAndOutsideTheEntries) {
    GIFaniPaletteTable t;
    t.Entries = 16;
    t.RGB[3] = {255, 0, 0};
    EXPECT_EQ(grid::HoverText(t, 3), "Index  3    hFF     RGB(255, 0, 0)");
    EXPECT_EQ(grid::HoverText(t, 0), "Index  0    h0     RGB(0, 0, 0)");
    EXPECT_EQ(grid::HoverText(t, 16), "Index  16     (Outside applicable palette entries) ");
    EXPECT_EQ(grid::HoverText(t, 255), "Index  255     (Outside applicable palette entries) ");
}

// The size is the smallest power of two that holds the count, but at least 2: 17 gives 32, or 5
// bits. The depth never drops below 2-BPP, even for 2 entries.
TEST(PaletteGrid, DepthTextAndTableSizeFollowTheCount) {
    struct Case {
        int count, size;
        const char* text;
    } cases[] = {{-3, 2, "(As 2-BPP  2 entries)"},   {0, 2, "(As 2-BPP  2 entries)"},
                 {2, 2, "(As 2-BPP  2 entries)"},    {3, 4, "(As 2-BPP  4 entries)"},
                 {4, 4, "(As 2-BPP  4 entries)"},    {5, 8, "(As 3-BPP  8 entries)"},
                 {9, 16, "(As 4-BPP  16 entries)"},  {17, 32, "(As 5-BPP  32 entries)"},
                 {64, 64, "(As 6-BPP  64 entries)"}, {128, 128, "(As 7-BPP  128 entries)"},
                 {129, 256, "(As 8-BPP  256 entries)"}, {256, 256, "(As 8-BPP  256 entries)"}};
    for (const Case& c : cases) {
        EXPECT_EQ(clsGIF::PaletteSizeForCount(c.count), c.size) << c.count;
        EXPECT_EQ(grid::DepthText(c.count), c.text) << c.count;
    }
}

TEST(PaletteGrid, HitTestCountsOnlyTheCells) {
    // 8 x 32 cells of 18 x 14.
    EXPECT_EQ(grid::HitTest(0, 0, 8, 32, 18, 14), 0);
    EXPECT_EQ(grid::HitTest(17.4f, 13.4f, 8, 32, 18, 14), 0);
    EXPECT_EQ(grid::HitTest(18, 0, 8, 32, 18, 14), 1);
    EXPECT_EQ(grid::HitTest(0, 14, 8, 32, 18, 14), 8);
    // Column 143 / 18 = 7 and row 447 / 14 = 31 give 31 * 8 + 7 = 255. One pixel further either
    // way is outside.
    EXPECT_EQ(grid::HitTest(143, 447, 8, 32, 18, 14), 255);
    // Left of, above, right of and below the grid: no entry.
    for (auto [x, y] : {std::pair{-3.0f, 5.0f}, {5.0f, -3.0f}, {144.0f, 5.0f}, {5.0f, 448.0f}})
        EXPECT_EQ(grid::HitTest(x, y, 8, 32, 18, 14), -1) << x << "," << y;
    int x = 0, y = 0;
    // The inverse of the hit test: entry 17 is column 1, row 2.
    grid::CellCorner(17, 8, 18, 14, x, y);
    EXPECT_EQ(x, 18);
    EXPECT_EQ(y, 28);
}

}  // namespace test_tools_grid

// The colour chart's grids without a window: the entry under a position at every edge of each
// grid, the cells drawn on a surface, and the grey and web-safe tables with their texts.
#include "colour/colour_grid.h"
#include "colour/colour_palettes.h"
#include "platform/forms/forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace test_colour_grid {

namespace {

using colour_grid::EntryAt;

// The two charts number their cells in different directions, which the expected entries pin.
// Chart48 counts down its columns of 3, so (1.5, 0.5) is 1 x 3 + 0 = 3; Chart16 counts along its
// rows of 8, so (0.1, 1.1) is 1 x 8 + 0 = 8. The two Grid panels also count along rows of 8.
TEST(ColourGridEntryAt, EveryGridAtItsEdgesAndCorners) {
    // Both stay below 16 and 3 when widened to the table's double, so they probe the last column
    // and row without touching the far edge.
    constexpr float kJustBelow16 = 15.999f, kJustBelow3 = 2.999f;
    // Comparisons with NaN are false, so a check that only rejects x <= 0 or x >= 16 would let it
    // through; the expected -1 demands that a position be proved inside.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Position and entry are in cell units, with -1 for no entry. The rows right of a grid matter
    // most: (9.5, 2.5) on Grid256 would work out as 2 x 8 + 9 = 25, a valid number, so the column
    // needs its own bound and a range check on the result is not enough.
    struct Case {
        const char* what;
        colour_grid::Grid grid;
        double x, y;
        int entry;
    } cases[] = {
        // 48-colour chart: down the columns, the first column and row of pixels count as outside.
        {"48 inside top left", colour_grid::Chart48, 0.01, 0.01, 0},
        {"48 x = 0", colour_grid::Chart48, 0, 1.5, -1},
        {"48 y = 0", colour_grid::Chart48, 1.5, 0, -1},
        {"48 second row", colour_grid::Chart48, 0.5, 1.5, 1},
        {"48 second column", colour_grid::Chart48, 1.5, 0.5, 3},
        {"48 bottom right", colour_grid::Chart48, kJustBelow16, kJustBelow3, 47},
        {"48 x = 16", colour_grid::Chart48, 16, 1, -1},
        {"48 y = 3", colour_grid::Chart48, 1, 3, -1},
        {"48 left of it", colour_grid::Chart48, -0.5, 1, -1},
        {"48 above it", colour_grid::Chart48, 1, -0.5, -1},
        {"48 far right", colour_grid::Chart48, 40, 1, -1},
        {"48 NaN", colour_grid::Chart48, nan, 1, -1},
        // 16-colour chart: along the rows.
        {"16 first", colour_grid::Chart16, 0.5, 0.5, 0},
        {"16 end of row 0", colour_grid::Chart16, 7.9, 0.9, 7},
        {"16 start of row 1", colour_grid::Chart16, 0.1, 1.1, 8},
        {"16 last", colour_grid::Chart16, 7.99, 1.99, 15},
        {"16 x = 0", colour_grid::Chart16, 0, 1, -1},
        {"16 x = 8", colour_grid::Chart16, 8, 1, -1},
        {"16 y = 2", colour_grid::Chart16, 1, 2, -1},
        // The grid panels: 0 is inside, the far edges and anything beyond are not.
        {"256 origin", colour_grid::Grid256, 0, 0, 0},
        {"256 row 1 column 3", colour_grid::Grid256, 3.5, 1.5, 11},
        {"256 last", colour_grid::Grid256, 7.99, 31.99, 255},
        {"256 x = 8", colour_grid::Grid256, 8, 0.5, -1},
        {"256 right of it, still a number in range", colour_grid::Grid256, 9.5, 2.5, -1},
        {"256 y = 32", colour_grid::Grid256, 0.5, 32, -1},
        {"256 below", colour_grid::Grid256, 0.5, 40, -1},
        {"256 left", colour_grid::Grid256, -0.01, 3, -1},
        {"256 above", colour_grid::Grid256, 3, -0.01, -1},
        {"web-safe last", colour_grid::GridWebSafe, 7.5, 26.5, 215},
        {"web-safe y = 27", colour_grid::GridWebSafe, 0.5, 27, -1},
        {"web-safe right of row 0", colour_grid::GridWebSafe, 8.5, 0.5, -1},
    };
    // EXPECT lets the loop run on after a mismatch, so the streamed text is what identifies the
    // failing row.
    for (const Case& c : cases) EXPECT_EQ(EntryAt(c.grid, c.x, c.y), c.entry) << c.what;
}

// Walks every cell of all four grids, so it holds for numbering down columns as well as along
// rows. A change of order in CellOf or EntryAt alone breaks it.
TEST(ColourGridEntryAt, CellOfIsItsInverse) {
    for (const colour_grid::Grid& g :
         {colour_grid::Chart48, colour_grid::Chart16, colour_grid::Grid256, colour_grid::GridWebSafe})
        for (int n = 0; n < g.columns * g.rows; ++n) {
            // Starting at -1 makes an output that CellOf leaves unwritten fail: the probe would
            // then lie at -0.5, outside the grid.
            int column = -1, row = -1;
            colour_grid::CellOf(g, n, column, row);
            // The added half aims at the middle of the cell. The bare corner would not do, because
            // the charts count x = 0 and y = 0 as outside and entry 0 would come back as -1.
            EXPECT_EQ(EntryAt(g, column + 0.5, row + 0.5), n) << g.columns << "x" << g.rows;
        }
}

// The colour of a surface pixel as 0x00BBGGRR.
uint32_t Shown(const forms::Surface& s, int x, int y) {
    // Pixels lie row after row, one 32-bit value each, with the inner width as stride. Nothing
    // checks the bounds, so x and y must lie within the inner size.
    const uint32_t v = s.Bits()[size_t(y) * s.InnerWidthPixels() + x];
    // Swaps the lowest and third bytes, keeps green where it is and drops the top byte: 0x00112233
    // becomes 0x00332211. Without the swap, surface pixels could not be compared with the colours
    // handed to Draw.
    return (v >> 16 & 255) | (v & 0xFF00) | (v & 255) << 16;
}

// Samples cell centres for the fill, cell boundaries for the lines, and the last pixel for
// coverage up to the far corner.
TEST(ColourGridDraw, CellsLinesAndKeptPicture) {
    // 16 x 3 cells of 10 x 20 pixels, down the columns; only horizontal lines.
    forms::PictureBox box;
    // Both sides divide evenly by the grid, 160 / 16 and 60 / 3, so the pixel positions below need
    // no rounding.
    box.SetInnerSize(160, 60);
    std::vector<uint32_t> colours(48);
    // Gives each cell its own colour with unequal channels, so a wrong cell or swapped red and
    // blue shows up. The largest factor is 48, and 48 x 3 = 144 still fits a byte, so no channel
    // carries into the next.
    for (int n = 0; n < 48; ++n) colours[n] = 0x010203u * uint32_t(n + 1);
    colour_grid::Draw(box, colour_grid::Chart48, colours, {true, false, false, 0xE0E0E0});
    // Draw leaves the box's scale in cells, the same units that EntryAt takes.
    EXPECT_EQ(box.ScaleWidth(), 16);
    EXPECT_EQ(box.ScaleHeight(), 3);
    EXPECT_TRUE(box.HasPicture());
    // Pixel (5, 10) is the middle of the first cell. One cell down is entry 1 and one cell right
    // is entry 3, which confirms that drawing follows the same column order as EntryAt.
    EXPECT_EQ(Shown(box, 5, 10), colours[0]);
    EXPECT_EQ(Shown(box, 5, 30), colours[1]);
    EXPECT_EQ(Shown(box, 15, 10), colours[3]);
    EXPECT_EQ(Shown(box, 159, 59), colours[47]);
    // Row 0 covers y = 0 to 19, so the line takes the first pixel row of the cell below it, at y =
    // 20 and again at y = 40.
    EXPECT_EQ(Shown(box, 5, 20), 0xE0E0E0u);
    EXPECT_EQ(Shown(box, 5, 40), 0xE0E0E0u);
    EXPECT_EQ(Shown(box, 10, 10), colours[3]);  // no line between the columns

    // 8 x 2 with lines both ways: row 0 holds entries 0 to 7.
    forms::PictureBox small;
    small.SetInnerSize(80, 20);
    std::vector<uint32_t> sixteen(16);
    // Only the top four bits of blue vary, from 0x000005 to 0xF00005, so all 16 colours differ and
    // none equals the line colour.
    for (int n = 0; n < 16; ++n) sixteen[n] = 0x100000u * uint32_t(n) + 5;
    colour_grid::Draw(small, colour_grid::Chart16, sixteen, {true, true, false, 0xC0C0C0});
    EXPECT_EQ(Shown(small, 75, 5), sixteen[7]);
    EXPECT_EQ(Shown(small, 5, 15), sixteen[8]);
    // This pixel lies on the line between columns 0 and 1 and the next one on the line between the
    // rows. Compared with the first drawing, the second flag is the one that adds the vertical
    // lines.
    EXPECT_EQ(Shown(small, 10, 5), 0xC0C0C0u);
    EXPECT_EQ(Shown(small, 5, 10), 0xC0C0C0u);
    EXPECT_EQ(Shown(small, 0, 0), sixteen[0]);  // no line on the outer edges
}

TEST(ColourPalettes, GreyRampWhiteToBlack) {
    const std::vector<colour_palettes::Entry> g = colour_palettes::GreyRamp();
    // ASSERT stops the test here, since the loop would read past the end of a shorter table.
    ASSERT_EQ(g.size(), 256u);
    for (int j = 0; j < 256; ++j) EXPECT_EQ(g[j], (colour_palettes::Entry{255 - j, 255 - j, 255 - j})) << j;
    EXPECT_EQ(colour_palettes::ColourOf(g[11]), 0xF4F4F4u);  // column 3 of row 1: grey 244
    EXPECT_EQ(colour_palettes::GreyRamp(), g);               // built twice, the same
}

TEST(ColourPalettes, WebSafeInDescendingOrder) {
    const std::vector<colour_palettes::Entry> w = colour_palettes::WebSafe();
    ASSERT_EQ(w.size(), 216u);
    // The entry number is read as three base-6 digits, red first and blue fastest, each digit
    // taking 51 off 255. For n = 214 the digits are 5, 5 and 4, which gives (0, 0, 51).
    for (int n = 0; n < 216; ++n)
        EXPECT_EQ(w[n], (colour_palettes::Entry{255 - 51 * (n / 36), 255 - 51 * ((n / 6) % 6), 255 - 51 * (n % 6)}))
            << n;
    // Written out by hand so that the formula above is not its own only witness. The entries sit
    // where a digit rolls over: 5 to 6 moves green, 35 to 36 moves red.
    struct Case {
        int n;
        colour_palettes::Entry e;
    } cases[] = {{0, {255, 255, 255}},  {5, {255, 255, 0}}, {6, {255, 204, 255}}, {35, {255, 0, 0}},
                 {36, {204, 255, 255}}, {214, {0, 0, 51}},  {215, {0, 0, 0}}};
    for (const Case& c : cases) EXPECT_EQ(w[c.n], c.e) << c.n;
}

TEST(ColourPalettes, SortColourAndTexts) {
    // Red decides first, then green, then blue: (10, 200, 3) ends up behind (255, 0, 0) despite
    // its larger green. The repeated (255, 0, 1) must survive, as sorting removes no duplicates.
    std::vector<colour_palettes::Entry> t = {{0, 0, 0}, {255, 0, 1}, {255, 0, 0}, {10, 200, 3}, {255, 0, 1}};
    colour_palettes::SortDescending(t);
    EXPECT_EQ(t, (std::vector<colour_palettes::Entry>{{255, 0, 1}, {255, 0, 1}, {255, 0, 0}, {10, 200, 3}, {0, 0, 0}}));

    EXPECT_EQ(colour_palettes::ColourOf({255, 128, 0}), 0x0080FFu);
    // Each channel is limited before packing. Unlimited, 300 is 0x12C and its upper bit would run
    // into green.
    EXPECT_EQ(colour_palettes::ColourOf({300, -4, 7}), 0x0700FFu);  // held to 0..255

    // The hex number is the packed colour without leading zeros, so black is h0 and 0x0080FF is
    // h80FF, while the RGB part starts from the low byte. The trailing space belongs to the text.
    EXPECT_EQ(colour_palettes::CellHint(0, 0xFFFFFF), "Pos: 0    hFFFFFF    RGB(255, 255, 255) ");
    EXPECT_EQ(colour_palettes::CellHint(255, 0), "Pos: 255    h0    RGB(0, 0, 0) ");
    EXPECT_EQ(colour_palettes::CellHint(9, 0x0080FF), "Pos: 9    h80FF    RGB(255, 128, 0) ");
    EXPECT_EQ(colour_palettes::CellHint(35, 0x0000FF), "Pos: 35    hFF    RGB(255, 0, 0) ");

    // Two hex forms stand side by side: h204080 is the packed value with blue on top, #804020 has
    // red first. The decimal is 32 x 65536 + 64 x 256 + 128 = 2113664.
    EXPECT_EQ(colour_palettes::ValuesText(0x204080),
              "Currently selected color:      \r\n\r\n2113664 / h204080\r\n\r\nRGB(128, 64, 32) \r\n\r\nHTML #804020");
    // Pure red shows the padding: the packed value shrinks to hFF, but the HTML form keeps all six
    // digits.
    EXPECT_EQ(colour_palettes::ValuesText(0x0000FF),
              "Currently selected color:      \r\n\r\n255 / hFF\r\n\r\nRGB(255, 0, 0) \r\n\r\nHTML #FF0000");
}

}  // namespace

}  // namespace test_colour_grid

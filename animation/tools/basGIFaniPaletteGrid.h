// The palette grids of the animation's palette tools and information windows: the palette a frame
// uses read into a table of 256 entries, painted as a grid of cells, hit-tested and described by
// the texts every grid shows (the hover readout, the depth class of an entry count).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class clsGIF;

namespace forms {
class PictureBox;
}

// Red, green and blue of the 256 slots of a palette (also those beyond its entry count), with
// the entry count.
struct GIFaniPaletteTable {
    std::array<std::array<int16_t, 3>, 256> RGB{};
    int Entries = 0;
    // From a 1,024-byte table of blue, green, red and a reserved byte per entry; a shorter table
    // leaves the missing slots black.
    void FromSlot(const std::vector<uint8_t>& bytes);
    // 0x00BBGGRR of slot i (0 outside 0..255).
    uint32_t Colour(int i) const;
    void Clear();
};

namespace basGIFaniPaletteGrid {

// A frame is on the global palette when it has none of its own and the animation has one.
bool UsesGlobalPalette(clsGIF& gif, int frame);
// The palette frame uses (see UsesGlobalPalette), with its entry count. False for a frame that
// does not exist (the table is then cleared).
bool ReadFramePalette(clsGIF& gif, int frame, GIFaniPaletteTable& table);

// Paints the 256 cells (entry i in column i mod columns, row i div columns) on the box's image:
// each cell inside a one-pixel margin, in the entry's colour below the entry count and black
// from there on; the drawing becomes the box's picture.
void Draw(forms::PictureBox& box, const GIFaniPaletteTable& table, int columns, int cellWidth, int cellHeight);
// The top-left corner of entry i's cell.
void CellCorner(int entry, int columns, int cellWidth, int cellHeight, int& x, int& y);
// The entry under a point (rounded to whole pixels); -1 off the cells.
int HitTest(float x, float y, int columns, int rows, int cellWidth, int cellHeight);

// red + 256 green + 65536 blue in upper-case hexadecimal without leading zeros ("FF", "0").
std::string HexColour(int red, int green, int blue);
// The hover readout of entry i: "Index  i    hFF     RGB(255, 0, 0)", or for an entry at or
// beyond the count "Index  i     (Outside applicable palette entries) ".
std::string HoverText(const GIFaniPaletteTable& table, int entry);
// The depth class of an entry count: "(As 8-BPP  256 entries)" ... "(As 2-BPP  2 entries)".
std::string DepthText(int count);

}  // namespace basGIFaniPaletteGrid

// The palette grids: reading the palette a frame uses, painting and hit-testing the cells, and
// the readout texts.
#include "animation/tools/basGIFaniPaletteGrid.h"

#include <cmath>

#include "app/basOrvikMain_windows.h"
#include "codecs/clsGIF.h"
#include "platform/basic/numeric.h"
#include "platform/forms/forms.h"

// Decodes a frame's palette into a table of red, green, blue entries and presents it as a grid of
// cells with readout texts. FromSlot reads four bytes per entry, blue first, and makes entries the
// bytes do not fully cover black. Entries, set apart from the colours, tells Draw and HoverText
// how many of them apply. HitTest turns a mouse position into the entry number that HoverText
// describes, using the same cell layout as CellCorner.
void GIFaniPaletteTable::FromSlot(const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < RGB.size(); ++i) {
        const size_t at = i * 4;
        const bool have = at + 2 < bytes.size();
        RGB[i] = {int16_t(have ? bytes[at + 2] : 0), int16_t(have ? bytes[at + 1] : 0), int16_t(have ? bytes[at] : 0)};
    }
}

// Packs red into the low byte: (1, 2, 3) gives 0x030201. The masks keep a component outside 0 to
// 255 from spilling into its neighbours.
uint32_t GIFaniPaletteTable::Colour(int i) const {
    if (i < 0 || i > 255) return 0;
    const auto& c = RGB[size_t(i)];
    return uint32_t(c[0] & 0xFF) | uint32_t(c[1] & 0xFF) << 8 | uint32_t(c[2] & 0xFF) << 16;
}

void GIFaniPaletteTable::Clear() {
    RGB = {};
    Entries = 0;
}

namespace basGIFaniPaletteGrid {

// A frame with neither palette gives false, so ReadFramePalette then takes the local branch.
bool UsesGlobalPalette(clsGIF& gif, int frame) { return !gif.LocalPaletteUsed(frame) && gif.GlobalPaletteExists(); }

// The table is cleared before the frame number is checked, so a failed read leaves it with no
// entries rather than the previous frame's. The buffer's 1024 bytes are 256 slots of four.
bool ReadFramePalette(clsGIF& gif, int frame, GIFaniPaletteTable& table) {
    table.Clear();
    if (frame < 1 || frame > gif.FramesCount()) return false;
    std::vector<uint8_t> bytes(1024, 0);
    if (UsesGlobalPalette(gif, frame)) {
        table.Entries = gif.GlobalPaletteEntries();
        gif.getGlobalPalette(bytes);
    } else {
        table.Entries = gif.LocalPaletteEntries(frame);
        gif.getLocalPalette(frame, bytes);
    }
    table.FromSlot(bytes);
    return true;
}

// With 16 columns of 10 x 12 cells, entry 18 lands at (20, 12). columns must not be 0, which Draw
// checks before calling.
void CellCorner(int entry, int columns, int cellWidth, int cellHeight, int& x, int& y) {
    x = (entry % columns) * cellWidth;
    y = (entry / columns) * cellHeight;
}

void Draw(forms::PictureBox& box, const GIFaniPaletteTable& table, int columns, int cellWidth, int cellHeight) {
    if (columns < 1 || cellWidth < 1 || cellHeight < 1) return;
    gdi::HDC dc = box.hDC();
    if (!dc) return;
    for (int i = 0; i < 256; ++i) {
        int x = 0, y = 0;
        CellCorner(i, columns, cellWidth, cellHeight, x, y);
        // Cells past the last entry are still painted, in black, so colours from a longer palette
        // drawn earlier do not remain.
        const int32_t colour = i < table.Entries ? int32_t(table.Colour(i)) : 0;
        basOrvikMain::FillRectRGB(dc, x + 1, y + 1, x + cellWidth - 1, y + cellHeight - 1, colour);
    }
    box.SetPictureFromImage();
    box.Refresh();
}

int HitTest(float x, float y, int columns, int rows, int cellWidth, int cellHeight) {
    if (cellWidth < 1 || cellHeight < 1) return -1;
    const int px = basic::CLng(x), py = basic::CLng(y);
    // Tested before dividing, because integer division rounds towards zero: -3 / 10 is 0 and would
    // hit the first column.
    if (px < 0 || py < 0) return -1;
    const int col = px / cellWidth, row = py / cellHeight;
    if (col >= columns || row >= rows) return -1;
    // May be an entry beyond the palette's count; HoverText reports that case, and -1 too, as
    // outside.
    return row * columns + col;
}

// Red is the lowest byte, so pure blue gives FF0000 and pure red FF.
std::string HexColour(int red, int green, int blue) {
    return basic::Hex(int32_t(red) + 256 * int32_t(green) + 65536 * int32_t(blue));
}

std::string HoverText(const GIFaniPaletteTable& table, int entry) {
    const std::string index = "Index  " + std::to_string(entry);
    if (entry < 0 || entry >= table.Entries || entry > 255) return index + "     (Outside applicable palette entries) ";
    const auto& c = table.RGB[size_t(entry)];
    return index + "    h" + HexColour(c[0], c[1], c[2]) + "     RGB(" + std::to_string(c[0]) + ", " +
           std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

// Finds the smallest bit count whose power of two covers size: 16 entries give 4. A size of 2
// would give 1 and is shown as 2, with the entry count left at 2.
std::string DepthText(int count) {
    const int size = clsGIF::PaletteSizeForCount(count);
    int bits = 1;
    while ((1 << bits) < size) ++bits;
    if (bits < 2) bits = 2;
    return "(As " + std::to_string(bits) + "-BPP  " + std::to_string(size) + " entries)";
}

}  // namespace basGIFaniPaletteGrid

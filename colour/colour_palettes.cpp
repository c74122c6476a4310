/*
 * Builds the entry tables of the grey and web-safe panels and the texts shown for their colours.
 * Each table is filled by a temporary clsPal, copied out entry by entry before ClearUp, and
 * returned by value, so no state is shared between calls.
 */
#include "colour/colour_palettes.h"

#include <algorithm>
#include <functional>

#include "app/basOrvikMain_windows.h"
#include "codecs/clsPal.h"
#include "platform/basic/numeric.h"

namespace colour_palettes {

namespace {

std::vector<Entry> FromPal(const clsPal& pal, int count) {
    std::vector<Entry> table(count);
    // The index is narrowed to a byte, so count may be at most 256; beyond that the entries would
    // repeat from 0.
    for (int i = 0; i < count; ++i) table[i] = {pal.rgbR(uint8_t(i)), pal.rgbG(uint8_t(i)), pal.rgbB(uint8_t(i))};
    return table;
}

std::string Channels(uint32_t c) {
    return std::to_string(c & 255) + ", " + std::to_string((c >> 8) & 255) + ", " + std::to_string((c >> 16) & 255);
}

}  // namespace

std::vector<Entry> GreyRamp() {
    clsPal pal;
    pal.CreateGrays(256);
    // The ramp runs black to white; the panel shows white first.
    std::vector<Entry> ramp = FromPal(pal, 256), table(256);
    for (int i = 0; i < 256; ++i) table[255 - i] = ramp[i];
    pal.ClearUp();
    return table;
}

std::vector<Entry> WebSafe() {
    clsPal pal;
    pal.CreateWebsafe();
    std::vector<Entry> table = FromPal(pal, 216);
    pal.ClearUp();
    // Sorting fixes the panel's order whatever order the palette was created in.
    SortDescending(table);
    return table;
}

// Arrays compare element by element, so red decides first: (255, 0, 0) comes before (0, 255, 255).
void SortDescending(std::vector<Entry>& table) { std::sort(table.begin(), table.end(), std::greater<Entry>()); }

uint32_t ColourOf(const Entry& e) {
    // Clamping before the shifts keeps a channel out of its neighbour's bits: 300 becomes 255 and
    // -1 becomes 0.
    auto channel = [](int32_t v) { return uint32_t(std::clamp(v, 0, 255)); };
    return channel(e[0]) | channel(e[1]) << 8 | channel(e[2]) << 16;
}

std::string CellHint(int n, uint32_t colour) {
    return "Pos: " + std::to_string(n) + "    h" + basic::Hex(colour & 0xFFFFFF) + "    RGB(" + Channels(colour) + ") ";
}

std::string ValuesText(uint32_t c) {
    c &= 0xFFFFFF;
    const int r = c & 255, g = (c >> 8) & 255, b = (c >> 16) & 255;
    return "Currently selected color:      \r\n\r\n" + std::to_string(c) + " / h" + basic::Hex(c) + "\r\n\r\nRGB(" +
           Channels(c) + ") \r\n\r\nHTML #" + basOrvikMain::RGBToHex(r, g, b);
}

}  // namespace colour_palettes

// The tables of the colour chart's grid panels and their texts, without a window: the grey ramp
// (white to black), the web-safe colours (descending red, then green, then blue), the sort of a
// table, an entry's colour and the hint of a cell.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace colour_palettes {

// Red, green, blue of one entry.
using Entry = std::array<int32_t, 3>;

// 256 greys: entry j is 255 - j in every channel.
std::vector<Entry> GreyRamp();
// The 216 web-safe colours: entry n is (255 - 51 (n div 36), 255 - 51 ((n div 6) mod 6), 255 - 51 (n mod 6)).
std::vector<Entry> WebSafe();
// Descending order of red, then green, then blue (the order of the "RRR GGG BBB" keys read back
// from the greatest): white first, black last; equal entries stay together.
void SortDescending(std::vector<Entry>& table);
// The colour 0x00BBGGRR of an entry, each channel held to 0..255.
uint32_t ColourOf(const Entry& e);
// "Pos: n    hC    RGB(r, g, b) ": the hint of a cell of the grey, custom and web-safe grids,
// C the colour in upper-case hexadecimal without leading zeros.
std::string CellHint(int n, uint32_t colour);
// The short values box of the custom and web-safe swatches.
std::string ValuesText(uint32_t colour);

}  // namespace colour_palettes

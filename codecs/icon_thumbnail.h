// The thumbnail of an icon or cursor file: the entry it shows, that entry's pixels at a size with
// its see-through parts, and their drawing on surfaces. A file that is short or damaged shows
// nothing rather than failing. Colours are 0x00BBGGRR; line 0 is the top line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ArrayView2D.h"
#include "platform/surface/surface.h"

namespace icon_thumbnail {

// The whole file (icons are small; a larger one than 64 MB is refused). False when unreadable or empty.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out);

// The entry shown and what its bitmap header says.
struct Choice {
    bool several = false;  // the directory lists more than one entry
    int index = 0;
    int width = 0, height = 0;
    int bitCount = 0;
};

// With one entry, that entry when it is 8 to 256 pixels a side. With several, by class: 32 x 32
// before 48, 24 and 16 (in that order), else the last entry of 8 to 256 a side; within a class a
// later entry of 8 bits or more replaces the first, and with stopAtDeep32 the first such at
// 32 x 32 ends the search. PNG entries are passed over. False when the directory or an entry's
// header is damaged or nothing fits.
bool ChooseEntry(const std::vector<uint8_t>& file, bool stopAtDeep32, Choice& out);

// One entry's pixels: at 1, 4 and 8 bits through its colour table, at 24 and 32 bits as stored.
struct Pixels {
    int width = 0, height = 0, bitCount = 0;
    std::vector<uint32_t> colours;  // width x height, line by line
    ByteArray2D mask;               // 1 where the AND mask lets the background through
    ByteArray2D alpha;              // 24 and 32 bits only (0 throughout at 24)
    bool TrueColour() const { return bitCount > 8; }
};

// Entry `index` read as width x height (1 to 256 a side), whatever its header says; false for
// other depths and for rows past the end of the file. In a true-colour entry the see-through
// pixels are black; at 32 bits a black pixel of alpha 0 is see-through too, and every see-through
// pixel of alpha 0 has alpha 255 (the mask, not the alpha, hides it).
bool DecodeEntry(const std::vector<uint8_t>& file, int index, int width, int height, Pixels& out);

// The colours, and the mask as white (see-through) and black, into the top-left of a surface.
void DrawColours(forms::Surface& box, const Pixels& px);
void DrawMask(forms::Surface& box, const Pixels& px);

// The alpha plane the alpha display takes: bottom line first, 0 where see-through.
ByteArray2D AlphaPlaneBottomUp(const Pixels& px);

// Every pixel that shows, its colour blended by its alpha over the back colour (in percent, as
// the preview has always rounded), onto the target; see-through pixels are left as they are.
void BlendOverBackColour(forms::Surface& target, const Pixels& px, uint32_t backColour);

}  // namespace icon_thumbnail

// Shared helpers of the icon and cursor code: the one-line summary of a cursor file, the colour
// count of a depth, and the alpha plane that the image converters hand to the savers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ArrayView2D.h"

namespace basICOaaa {

// ---- shared alpha plane ----
// The alpha plane (one byte per pixel, x fastest, row 0 the top row) of the image the converters
// loaded last; a single element (0, 0) when no alpha plane is held.
inline ByteArray2D AlphaValues = [] {
    ByteArray2D a;
    a.Resize(1, 1);
    return a;
}();
// (end of shared alpha plane)

// ---- cursor summaries and colour counts ----
// The 6-byte header of an icon or cursor file and one 16-byte directory entry, as read.
struct CursorFileHeader {
    int16_t Reserved = 0;
    int16_t Type = 0;
    int16_t Count = 0;
};
struct CursorDirEntry {
    uint8_t Width = 0, Height = 0, ColorCount = 0, Reserved = 0;
    int16_t HotSpotX = 0, HotSpotY = 0;
    int32_t BytesInRes = 0, ImageOffset = 0;
};
// The 40-byte bitmap header of the first image of the cursor file summarised last.
struct CursorBitmapHeader {
    int32_t Size = 0, Width = 0, Height = 0;
    int16_t Planes = 0, BitCount = 0;
    int32_t Compression = 0, SizeImage = 0, XPelsPerMeter = 0, YPelsPerMeter = 0, ClrUsed = 0, ClrImportant = 0;
};
inline CursorBitmapHeader SummaryBitmapHeader;

// "count/colours/bits/width/height/hotx/hoty" of a one-image 32 x 32 or 48 x 48 cursor file whose
// hotspot lies inside the image; "0/0/0/0/0/0/0" for anything else.
std::string CursorFileSummary(const std::string& path, CursorFileHeader& header, std::vector<CursorDirEntry>& entries);
// 2, 16, 256 for 1, 4, 8 bits; -1 otherwise.
int32_t ColorCountOfBPP(int16_t bits);
// (end of cursor summaries and colour counts)

}  // namespace basICOaaa

// The picture the designate-colour dialog previews: the image fitted into a small box, with the
// designated colour see-through over a chessboard, plain, or as the two-colour mask that colour
// makes. Headless: bitmaps in, a bitmap out.
#pragma once

#include <cstdint>

#include "core/clsDIB.h"

namespace designate_preview {

enum class Kind {
    SeeThrough,  // the designated colour shows the chessboard, every other pixel the image
    Plain,       // the image alone
    Mask,        // white where the designated colour lies, black elsewhere
};

// The chessboard behind the see-through colour: 8-pixel cells, the top-left one grey.
constexpr int32_t kCell = 8;
constexpr uint32_t kCellColour = 0xC0C0C0, kBackColour = 0xFFFFFF;

// Where the preview of image goes in a box of boxW x boxH: an image that fits keeps its size,
// a larger one is shrunk keeping its aspect; centred. False for an empty image or box.
bool Fit(clsDIB& image, int32_t boxW, int32_t boxH, int32_t& x, int32_t& y, int32_t& w, int32_t& h);

// Makes out a w x h 32-bit bitmap of image stretched without blending (colours stay exact) and
// treated as kind with colour (0x00BBGGRR). False, and out empty, when image or the size is empty.
bool Render(clsDIB& image, uint32_t colour, Kind kind, int32_t w, int32_t h, clsDIB& out);

}  // namespace designate_preview

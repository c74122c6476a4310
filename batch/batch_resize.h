// The batch resizer's geometry and its placement of a fitted image with alpha: headless, so that
// the margins, the cut-off and the row order can be checked without a window.
#pragma once

#include <cstdint>

#include "core/ArrayView2D.h"
#include "core/clsDIB.h"

namespace batch_resize {

// Where a source of sw x sh lands in a box of W x H: scaled with its aspect kept to the largest size
// that fits (small sources are enlarged too), at (left, top) from the box's top-left corner.
struct Fit {
    int32_t w = 0, h = 0, left = 0, top = 0;
};
Fit FitIntoBox(int32_t sw, int32_t sh, int32_t W, int32_t H);

// Copies the fitted 32-bit image fitted (w x h, colours with their alpha in the fourth bytes) into
// canvas (32 bits, W x H, alpha 0 everywhere) at column left and storage row top, keeping an alpha
// only when it is above cutOff (0 otherwise), and gives plane the canvas's alpha, row 0 the top row.
// Storage rows run from the bottom, so the margin of `top` rows lies below the image.
void PlaceWithAlpha(clsDIB& fitted, clsDIB& canvas, int32_t left, int32_t top, int32_t cutOff, ByteArray2D& plane);

}  // namespace batch_resize

// Shared helpers of the icon and cursor code: the one-line summary of a cursor file, the colour
// count of a depth, and the alpha plane that the image converters hand to the savers.
#pragma once

#include <cstdint>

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
// (end of cursor summaries and colour counts)

}  // namespace basICOaaa

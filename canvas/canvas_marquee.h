// The dashed rectangle that marks a box being dragged out, shared by the canvas and the desktop
// capture.
#pragma once

#include <cstdint>

namespace forms {
class Surface;
}

namespace canvas_marquee {

// The rectangle between the corners (inclusive) in dashes of five pixels and gaps of three in dark
// and light grey, which change places from one phase to the next (0 and 1; a phase above 1 counts
// as 0). The phase to draw with next.
int DrawDashedRect(forms::Surface& box, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int phase);

}  // namespace canvas_marquee

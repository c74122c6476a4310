// The dashed rectangle of a box being dragged out.
#include "canvas/canvas_marquee.h"

#include "platform/gdi/gdi.h"
#include "platform/surface/surface.h"

namespace canvas_marquee {

int DrawDashedRect(forms::Surface& box, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int phase) {
    // Folds the 2 that a call with phase 1 returns back to 0, so a caller can pass each result on
    // unchanged.
    if (phase > 1) phase = 0;
    const uint32_t first = phase == 1 ? gdi::colour::kLightGrey : 0x606060;
    const uint32_t second = phase == 1 ? 0x606060 : gdi::colour::kLightGrey;
    for (int32_t i = x1; i <= x2; i += 8) {
        // A tail too short for a whole dash stays blank: from 0 to 18, dashes start at 0 and 8,
        // and 16 is skipped because 20 lies past the end. An axis spanning less than 4, or given
        // in reverse order, draws nothing.
        if (i + 4 > x2) continue;
        box.Line(i, y1, i + 4, y1, first);
        box.Line(i, y2, i + 4, y2, first);
        if (i + 8 <= x2) {
            box.Line(i + 5, y1, i + 8, y1, second);
            box.Line(i + 5, y2, i + 8, y2, second);
        }
    }
    for (int32_t j = y1; j <= y2; j += 8) {
        if (j + 4 > y2) continue;
        box.Line(x2, j, x2, j + 4, first);
        box.Line(x1, j, x1, j + 4, first);
        if (j + 8 <= y2) {
            box.Line(x2, j + 5, x2, j + 8, second);
            box.Line(x1, j + 5, x1, j + 8, second);
        }
    }
    return phase + 1;
}

}  // namespace canvas_marquee

// The end of a box shape's rubber band, shared by the rectangle and oval tools.
#pragma once

#include <cmath>
#include <cstdint>

#include "canvas/ToolCanvas.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

namespace tool_band {

struct ImageBox {
    int32_t x1, y1, x2, y2;  // the corners in image pixels
    int32_t magnify;         // the view's pixels per image pixel
};

// Ends the drag and repaints the view over the band. False when the band spans no more than a
// pixel either way; else `box` holds the view points (ax, ay) and (bx, by) as image pixels.
inline bool EndBand(ToolCanvas& v, bool& drawing, float ax, float ay, float bx, float by, ImageBox& box) {
    if (!drawing) return false;
    drawing = false;
    v.PaintVisibleArea();
    if (!(std::fabs(v.BandX2 - v.BandX1) > 1) && !(std::fabs(v.BandY2 - v.BandY1) > 1)) return false;
    const int32_t M = canvas_util::MagOf(v.Magnify());
    v.GetVisibleStartInfo(v.VisibleStartX, v.VisibleStartY);
    box = {basic::IDiv(basic::CLng(ax), M) + v.VisibleStartX, basic::IDiv(basic::CLng(ay), M) + v.VisibleStartY,
           basic::IDiv(basic::CLng(bx), M) + v.VisibleStartX, basic::IDiv(basic::CLng(by), M) + v.VisibleStartY, M};
    return true;
}

}  // namespace tool_band

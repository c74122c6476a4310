// The rectangle tool's press, band and release.
#include "canvas/tool_rectangle.h"

#include <algorithm>
#include <cmath>

#include "canvas/tool_band.h"
#include "canvas/ToolCanvas.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

using basic::CLng;
using basic::IDiv;

namespace {

using canvas_util::kShiftCtrlAlt;
using canvas_util::MagOf;
constexpr int16_t kRotatedRectangle = 4;  // RectangleType

}  // namespace

// ---- tool steps ----

void RectangleTool::Press(int Button, int, float X, float Y) {
    ToolCanvas& v = canvas;
    if (Button == forms::vbRightButton) return;
    const int32_t M = MagOf(v.Magnify());
    const int32_t x = CLng(X), y = CLng(Y);
    Drawing = true;
    // The Drag corners are kept on whole magnified pixels: at M = 4, x = 37 becomes 4 * 9 = 36.
    // The Band corners below are a second pair, taken from the grid snap.
    v.DragX1 = v.DragX2 = float(M * IDiv(x, M));
    v.DragY1 = v.DragY2 = float(M * IDiv(y, M));
    // The snapped point is read back from SnapX and SnapY, so this call must come before the band
    // is set.
    v.SnapPointToGrid(X, Y, 1);
    v.BandX1 = v.BandX2 = v.SnapX;
    v.BandY1 = v.BandY2 = v.SnapY;
}

void RectangleTool::Move(int, int Shift, float X, float Y) {
    ToolCanvas& v = canvas;
    // Presses with the right button never set Drawing, so moving with it draws no band.
    if (!Drawing) return;
    const int32_t M = MagOf(v.Magnify());
    if (!v.UseAlternativeRegionMarquee()) v.picDisp.Cls();
    const int32_t x = CLng(X), y = CLng(Y);
    v.DragX2 = float(M * IDiv(x, M));
    v.DragY2 = float(M * IDiv(y, M));
    v.SnapPointToGrid(X, Y, 1);
    v.BandX2 = v.SnapX;
    v.BandY2 = v.SnapY;
    if (v.BandX2 == v.BandX1 && v.BandY2 == v.BandY1) return;
    if (v.RectangleType() == kRotatedRectangle) {
        // This writes the limited length back to the canvas, so Release draws with the same value
        // the band showed.
        v.RectangleRotatedBaseLineLength = std::clamp<int16_t>(v.RectangleRotatedBaseLineLength, 2, 500);
        // The length is in image pixels and the band in view pixels: 50 at a magnification of 4
        // gives 200.
        const int32_t L = M * v.RectangleRotatedBaseLineLength;
        // When no band can be drawn, the view is cleared and the band's end falls back to its
        // start.
        if (!v.DrawRotatedRectRubberBand(CLng(v.BandX1), CLng(v.BandY1), CLng(v.BandX2), CLng(v.BandY2), L)) {
            v.picDisp.Cls();
            v.BandX2 = v.BandX1;
            v.BandY2 = v.BandY1;
        }
        return;
    }
    // Any one of the three keys is enough. The clamp runs before drawing and works on the Drag
    // corners, which Release also uses.
    if (Shift & kShiftCtrlAlt) v.ClampDragRect();
    v.DrawRectRubberBand(CLng(v.DragX1), CLng(v.DragY1), CLng(v.DragX2), CLng(v.DragY2));
}

void RectangleTool::Release(int, int, float, float) {
    ToolCanvas& v = canvas;
    tool_band::ImageBox box;
    // A false result means there is no rectangle to draw, and the image is left alone.
    if (!tool_band::EndBand(v, Drawing, v.DragX1, v.DragY1, v.DragX2, v.DragY2, box)) return;
    auto [x1, y1, x2, y2, M] = box;
    const int16_t type = v.RectangleType();
    const bool filled = v.CanvasOp() == CanvasOpFilledRectangle;
    // The rotated style gets its corners in the order they were dragged. The others are sorted
    // first, because the widening below moves x1 and y1 down and x2 and y2 up.
    if (type != kRotatedRectangle) {
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
    }
    // Widens the box by half the brush: with a brush of 5, g is 2 and 10 to 20 becomes 8 to 22.
    // The plain outline is left out because it is given the brush size itself.
    if ((type == 0 && filled) || (type >= 1 && type <= 3)) {
        const int32_t g = v.BrushSize() / 2;
        x1 -= g;
        y1 -= g;
        x2 += g;
        y2 += g;
    }
    // Stays false for an unknown style or a failed drawing, and then no undo step is raised; the
    // repaint happens in either case.
    bool drew = false;
    switch (type) {
        case 0:
            drew = filled ? v.FillRectBits(x1, y1, x2, y2, v.ColorToUse())
                          : v.DrawRectOutlineBits(x1, y1, x2, y2, v.ColorToUse(), v.BrushSize());
            break;
        case 1: drew = v.DrawRoundedRectangle(x1, y1, x2, y2, v.ColorToUse(), 12, filled); break;
        case 2: drew = v.DrawRoundedRectangle(x1, y1, x2, y2, v.ColorToUse(), 20, filled); break;
        case 3: drew = v.DrawRoundedRectangle(x1, y1, x2, y2, v.ColorToUse(), 30, filled); break;
        case kRotatedRectangle:
            drew = v.DrawRotatedRectangle(x1, y1, x2, y2, v.ColorToUse(), v.RectangleRotatedBaseLineLength, filled);
            break;
        default: break;  // no style of that number
    }
    v.PaintVisibleArea();
    if (drew) v.NotifyToPrepareUndo.Raise();
}


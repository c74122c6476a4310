// The oval tool's press, band and release.
#include "canvas/tool_oval.h"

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

}  // namespace

// ---- tool steps ----

void OvalTool::Press(int Button, int, float X, float Y) {
    ToolCanvas& v = canvas;
    // A right press leaves Drawing false, and Move then ignores the drag.
    if (Button == forms::vbRightButton) return;
    const int32_t M = MagOf(v.Magnify());
    Drawing = true;
    // The snapped point comes back in SnapX and SnapY, which are then cut to the corner of an
    // image pixel: at M 4, 30 becomes 28.
    v.SnapPointToGrid(X, Y, 1);
    v.SnapX = float(M * IDiv(CLng(v.SnapX), M));
    v.SnapY = float(M * IDiv(CLng(v.SnapY), M));
    v.BandX1 = v.BandX2 = v.SnapX;
    v.BandY1 = v.BandY2 = v.SnapY;
}

void OvalTool::Move(int, int Shift, float X, float Y) {
    ToolCanvas& v = canvas;
    if (!Drawing) return;
    const int32_t M = MagOf(v.Magnify());
    if (!v.UseAlternativeRegionMarquee()) v.picDisp.Cls();
    v.SnapPointToGrid(X, Y, 1);
    v.BandX2 = float(M * IDiv(CLng(v.SnapX), M));
    v.BandY2 = float(M * IDiv(CLng(v.SnapY), M));
    if (v.BandX2 == v.BandX1 && v.BandY2 == v.BandY1) return;
    if (v.OvalType() == 0) {
        // The corners are read only after this call, so both bands below show the adjusted box.
        if (Shift & kShiftCtrlAlt) v.ClampDragRect();
        const int32_t x1 = CLng(v.BandX1), y1 = CLng(v.BandY1), x2 = CLng(v.BandX2), y2 = CLng(v.BandY2);
        v.DrawRectRubberBand(x1, y1, x2, y2);
        v.DrawOvalRubberBand(x1, y1, x2, y2);
    } else if (v.OvalType() == 1) {
        // The limited span is stored back, so Release draws with the same value. The band needs it
        // in display pixels: a span of 50 at M 4 is passed as 200.
        v.OvalRotatedBaseSpan = std::clamp<int16_t>(v.OvalRotatedBaseSpan, 2, 500);
        if (!v.DrawRotatedOvalRubberBand(CLng(v.BandX1), CLng(v.BandY1), CLng(v.BandX2), CLng(v.BandY2),
                                       M * v.OvalRotatedBaseSpan)) {
            v.picDisp.Cls();
            // With no oval to show, the box collapses onto its first corner, and the release sees
            // no drag.
            v.BandX2 = v.BandX1;
            v.BandY2 = v.BandY1;
        }
    }
}

void OvalTool::Release(int, int, float, float) {
    ToolCanvas& v = canvas;
    tool_band::ImageBox box;
    if (!tool_band::EndBand(v, Drawing, v.BandX1, v.BandY1, v.BandX2, v.BandY2, box)) return;
    auto [x1, y1, x2, y2, M] = box;
    const bool filled = v.CanvasOp() == CanvasOpFilledOval;
    if (v.OvalType() != 0) {
        // Without the enhancement the width is one less than the brush: 5 gives 4, and 1 gives 0.
        const int32_t W = v.OvalRotatedEnhancement() ? v.BrushSize() : v.BrushSize() - 1;
        const bool drew = v.DrawRotatedOval(x1, y1, x2, y2, v.OvalRotatedBaseSpan, W, v.ColorToUse(), filled);
        v.PaintVisibleArea();
        if (drew) v.NotifyToPrepareUndo.Raise();
        return;
    }
    // Must run before the centre is read, since it works on the display box and EllipseCenterX and
    // EllipseCenterY are converted to image pixels just below.
    if (v.EllipseFromBox(v.BandX1, v.BandY1, v.BandX2, v.BandY2) == 0.0) return;
    const int32_t cx = IDiv(CLng(v.EllipseCenterX), M) + v.VisibleStartX;
    const int32_t cy = IDiv(CLng(v.EllipseCenterY), M) + v.VisibleStartY;
    // The corners must be in order, or the growth by g would shrink the box. With a brush of 5, g
    // is 2 and 10 to 30 becomes 8 to 32.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int32_t g = v.BrushSize() / 2;
    x1 -= g;
    y1 -= g;
    x2 += g;
    y2 += g;
    bool drew = false;
    {
        // The busy pointer lasts only for this block and is gone before the repaint.
        forms::BusyPointer hourglass;
        drew = v.DrawNormalOval(x1, y1, x2, y2, cx, cy, v.ColorToUse(), filled);
    }
    v.PaintVisibleArea();
    if (drew) v.NotifyToPrepareUndo.Raise();
}

CanvasTool::Outside OvalTool::MoveOutside() {
    // A rotated oval stops at the edge whether or not a drag is on; a normal one stops only during
    // a drag the host does not allow past it.
    if (canvas.OvalType() != 0) return Outside::Stop;
    if (!canvas.OvalOverEdgeAllowed() && Drawing) return Outside::Stop;
    return Outside::GoOn;
}

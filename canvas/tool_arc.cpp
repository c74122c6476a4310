// The arc tool's clicks: the ends, the dragged through-point and the release that draws the arc.
#include "canvas/tool_arc.h"

#include "canvas/ToolCanvas.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

using basic::CLng;
using basic::IDiv;

namespace {

using canvas_util::MagOf;

// Marker and circle points are whole canvas pixels here; the conversion to image pixels waits
// until the release.
GeoPoint RoundedPoint(float x, float y) { return GeoPoint{CLng(x), CLng(y)}; }

}  // namespace

// ---- mouse steps ----

void ArcTool::Press(int Button, int, float X, float Y) {
    ToolCanvas& v = canvas;
    // A right press only wipes the display box. The points stay until the right button's release,
    // which calls Abort.
    if (Button == forms::vbRightButton) {
        v.picDisp.Cls();
        return;
    }
    // Cleared first, so that a third press whose circle is invalid leaves no drag running. Its
    // release then returns early, PointCount stays 2 and the next press can try another
    // through-point.
    Dragging = false;
    const GeoPoint p = RoundedPoint(X, Y);
    v.DrawArcMarker(p);
    if (PointCount <= 0) {
        v.ArcPoints[0] = p;
        PointCount = 1;
    } else if (PointCount == 1) {
        // The second click fills slot 2, not 1. Slot 1 is kept for the through-point, so the
        // circle is computed from start, through-point and end in that order.
        v.ArcPoints[2] = p;
        v.BandX1 = float(v.ArcPoints[0].x);
        v.BandY1 = float(v.ArcPoints[0].y);
        v.BandX2 = float(v.ArcPoints[2].x);
        v.BandY2 = float(v.ArcPoints[2].y);
        v.DrawLineRubberBand(false);
        PointCount = 2;
    } else {
        v.ArcPoints[1] = p;
        v.ArcCircle = CircleFromThreePoints(v.ArcPoints[0], v.ArcPoints[1], v.ArcPoints[2]);
        if (v.ArcCircle.Valid) {
            Dragging = true;
            v.DrawArcRubberBand(v.ArcCircle);
        }
    }
}

void ArcTool::Move(int, int, float X, float Y) {
    ToolCanvas& v = canvas;
    if (!Dragging) return;
    // The through-point is stored even where no valid circle results. The last band then stays
    // undrawn over, and the drag goes on until a later position gives a valid one.
    v.ArcPoints[1] = RoundedPoint(X, Y);
    v.ArcCircle = CircleFromThreePoints(v.ArcPoints[0], v.ArcPoints[1], v.ArcPoints[2]);
    if (v.ArcCircle.Valid) v.DrawArcRubberBand(v.ArcCircle);
}

void ArcTool::Release(int Button, int Shift, float X, float Y) {
    ToolCanvas& v = canvas;
    if (Button == forms::vbRightButton) {
        if (PointCount >= 1) Abort();
        return;
    }
    if (!Dragging) return;
    // The state is reset before the circle is checked, so a release on an invalid circle gives up
    // both ends and the next press starts a new arc.
    Dragging = false;
    PointCount = 0;
    v.ArcPoints[1] = RoundedPoint(X, Y);
    v.ArcCircle = CircleFromThreePoints(v.ArcPoints[0], v.ArcPoints[1], v.ArcPoints[2]);
    if (!v.ArcCircle.Valid) return;
    bool drew;
    if (v.AllowAntialiasing() && v.ArcAntialiasing())
        drew = v.DrawArcAntialiased();
    else
        drew = v.DrawArcPlain(v.ColorToUse(), v.BrushSize());
    if (Shift & forms::vbShiftMask) {
        const int32_t M = MagOf(v.Magnify());
        v.GetVisibleStartInfo(v.VisibleStartX, v.VisibleStartY);
        // Canvas pixels become image pixels by whole division plus the first visible pixel. With M
        // = 4, StartX = 42 and VisibleStartX = 10, x1 is 10 + 10 = 20.
        const int32_t x1 = IDiv(v.ArcCircle.StartX, M) + v.VisibleStartX, y1 = IDiv(v.ArcCircle.StartY, M) + v.VisibleStartY;
        const int32_t x2 = IDiv(v.ArcCircle.EndX, M) + v.VisibleStartX + 1, y2 = IDiv(v.ArcCircle.EndY, M) + v.VisibleStartY + 1;
        if (!v.AllowAntialiasing())
            v.DrawPenLine(x1, y1, x2, y2, v.ColorToUse(), v.BrushSize(), 0, false);
        else if (v.BrushSize() <= 1)
            v.BitsLineAAThinnest(x1, y1, x2, y2, v.ColorToUse());
        else
            v.DrawSmoothThickLine(x1, y1, x2, y2, v.ColorToUse(), v.BrushSize(), true, false);
        // The chord counts as a change by itself, so an undo step is asked for even if the arc
        // drew nothing.
        drew = true;
    }
    v.PaintVisibleArea();
    if (drew) v.NotifyToPrepareUndo.Raise();
}

void ArcTool::Abort() {
    if (PointCount == 1 || PointCount == 2) {
        PointCount = 0;
        Dragging = false;
    }
}

bool ArcTool::AbortShape() {
    // True tells the caller that placed points were dropped, false that there was nothing to give
    // up.
    if (PointCount != 1 && PointCount != 2) return false;
    Abort();
    return true;
}

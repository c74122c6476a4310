// The lasso tool: the path while the button is held, its cut on the release, and the floating
// region it made dragged, moved by a right click or put down.
#include "canvas/tool_lasso.h"

#include "canvas/ToolCanvas.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

namespace {

using canvas_util::MagOf;

}  // namespace

void LassoTool::ShiftPoints(int32_t dx, int32_t dy) {
    ToolCanvas& v = canvas;
    for (int32_t i = 0; i < v.LassoPointCount && i < static_cast<int32_t>(v.LassoPoints.size()); ++i) {
        v.LassoPoints[i].x += dx;
        v.LassoPoints[i].y += dy;
    }
}

void LassoTool::Press(int Button, int Shift, float X, float Y) {
    ToolCanvas& v = canvas;
    const int32_t m = MagOf(v.Magnify());
    v.RegionPressed = false;
    // With a floating lasso region: a press inside grabs it, a right click outside moves it there, a
    // left click outside puts it down.
    if (v.RegionMoveReady) {
        const bool inside = v.DragX1 <= X && X <= v.DragX2 && v.DragY1 <= Y && Y <= v.DragY2 && v.PointInLasso(X, Y);
        if (inside) {
            v.EdgeStartX = v.DragX1;
            v.EdgeStartY = v.DragY1;
            v.GrabOffsetX = v.RegionLeft - static_cast<float>(m * basic::IDiv(basic::CLng(X), m));
            v.GrabOffsetY = v.RegionTop - static_cast<float>(m * basic::IDiv(basic::CLng(Y), m));
            v.RegionPressed = true;
            v.RegionDragging = true;
        } else if (Button == forms::vbRightButton) {
            const float oldX = v.DragX1, oldY = v.DragY1;
            v.MoveRegionForRightClick(Shift, X, Y);
            v.ShowFloatingRegion();
            ShiftPoints(basic::CLng(v.DragX1 - oldX), basic::CLng(v.DragY1 - oldY));
            v.RegionPastedOrMoved = true;
            v.StopMarquee();
            v.StartMarquee();
        } else {
            if (v.RegionPastedOrMoved) v.NotifyToPrepareUndo.Raise();
            v.PaintVisibleArea();
            v.ReleaseRegion();
            v.NotifyRegionStatus.Raise();
        }
        return;
    }
    // Otherwise a new lasso starts at the pointer.
    if (v.LassoMade) v.PaintVisibleArea();
    v.ReleaseRegion();
    const gdi::POINT p{v.SnapToGrid(X), v.SnapToGrid(Y)};
    v.LassoPoints.assign(1, p);
    v.LassoPointCount = 1;
    v.BandX1 = static_cast<float>(p.x);
    v.BandY1 = static_cast<float>(p.y);
    Drawing = true;
}

void LassoTool::Move(int, int Shift, float X, float Y) {
    ToolCanvas& v = canvas;
    const int32_t m = MagOf(v.Magnify());
    // A grabbed region follows the pointer in whole image pixels.
    if (v.RegionMoveReady) {
        if (!v.RegionPressed) return;
        v.StopMarquee();
        float left = v.GrabOffsetX + static_cast<float>(m * basic::IDiv(basic::CLng(X), m));
        float top = v.GrabOffsetY + static_cast<float>(m * basic::IDiv(basic::CLng(Y), m));
        v.GetVisibleStartInfo(v.VisibleStartX, v.VisibleStartY);
        v.LimitRegionDispPos(left, top);
        v.RegionLeft = left;
        v.RegionTop = top;
        v.DragX1 = v.RegionLeft;
        v.DragY1 = v.RegionTop;
        v.DragX2 = v.DragX1 + static_cast<float>(m) * (v.DIBregion.DIBWidth() - 1);
        v.DragY2 = v.DragY1 + static_cast<float>(m) * (v.DIBregion.DIBHeight() - 1);
        v.ShowFloatingRegion();
        v.RegionPastedOrMoved = true;
        v.NotifyRegionMoved.Raise();
        return;
    }
    // The lasso grows by a point; with Shift held a straight band runs from its last point.
    if (!Drawing || v.LassoPointCount < 1 || v.LassoPointCount >= v.kMaxLassoPoints) return;
    v.BandX2 = static_cast<float>(v.SnapToGrid(X));
    v.BandY2 = static_cast<float>(v.SnapToGrid(Y));
    const gdi::POINT last = v.LassoPoints[v.LassoPointCount - 1];
    if (v.BandX2 == last.x && v.BandY2 == last.y) return;
    const bool shift = (Shift & forms::vbShiftMask) != 0;
    if (v.LassoMarkPen() == 0 || shift) v.picDisp.Cls();
    if (shift) {
        v.BandX1 = static_cast<float>(last.x);
        v.BandY1 = static_cast<float>(last.y);
        v.DrawLineRubberBand(false);
        StraightPending = true;
    } else {
        v.LassoPoints.resize(v.LassoPointCount);
        v.LassoPoints.push_back({basic::CLng(v.BandX2), basic::CLng(v.BandY2)});
        ++v.LassoPointCount;
        StraightPending = false;
    }
    v.DrawLassoPath();
}

void LassoTool::Release(int, int, float, float) {
    ToolCanvas& v = canvas;
    v.FirstMovePending = false;
    StraightPending = false;
    // A lasso of two points or more closes on its first point and cuts its region.
    if (!v.RegionMoveReady && Drawing) {
        Drawing = false;
        if (v.LassoMarkPen() == 0) v.picDisp.Cls();
        if (v.LassoPointCount >= 2) {
            v.LassoPoints.resize(v.LassoPointCount);
            v.LassoPoints.push_back(v.LassoPoints[0]);
            ++v.LassoPointCount;
            v.DrawLassoPath();
            v.RegionPressed = false;
            if (v.CutLassoRegion()) {
                v.LassoMade = true;
                v.NotifyRegionStatus.Raise();
                v.StartMarquee();
            } else {
                v.ReleaseRegion();
            }
        } else {
            v.ReleaseRegion();
        }
        return;
    }
    // A dragged region's lasso points move with it.
    v.RegionDragging = false;
    if (v.RegionMoveReady && v.RegionPressed) {
        v.RegionPressed = false;
        if (v.RegionPastedOrMoved) ShiftPoints(basic::CLng(v.DragX1 - v.EdgeStartX), basic::CLng(v.DragY1 - v.EdgeStartY));
        v.StopMarquee();
        v.StartMarquee();
    }
}

// The release of Shift draws the straight piece the lasso waits for.
void LassoTool::KeyUp(int&, int Shift) {
    ToolCanvas& v = canvas;
    if (!v.RegionMoveReady && !(Shift & forms::vbShiftMask) && StraightPending) {
        StraightPending = false;
        v.picDisp_MouseMove(forms::vbLeftButton, 0, v.BandX2, v.BandY2);
    }
}

// The lasso's own cursor while none is cut; over its region the drag cursor.
void LassoTool::ShowCursor(float x, float y) {
    ToolCanvas& v = canvas;
    v.picDisp.SetMousePointer(forms::vbCustom);
    if (!v.RegionMoveReady) v.ApplyCursor("LASSO");
    else if (v.RegionDragging || v.PointInLasso(x, y)) v.ApplyCursor("REGIONDRAG");
    else v.ClearPointerIcon();
}

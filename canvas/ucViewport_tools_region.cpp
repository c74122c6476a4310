// The rectangle, oval and lasso region tools: make a selection, lift it, drag it, resize it by
// its edges and drop it. The region services themselves (lifting, drawing, outlines) are in
// ucViewport_regions*.cpp, ucViewport_outline.cpp and ucViewport_lasso.cpp; these handlers
// decide when they run.
#include <cmath>

#include "canvas/canvas_tools.h"
#include "canvas/ucViewport.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

namespace {

using canvas_util::MagOf;

}  // namespace

void ucViewport::ShiftLassoPoints(int32_t dx, int32_t dy) {
    for (int32_t i = 0; i < LassoPointCount && i < static_cast<int32_t>(LassoPoints.size()); ++i) {
        LassoPoints[i].x += dx;
        LassoPoints[i].y += dy;
    }
}

// ---- rectangle and oval ----
// The steps themselves are in ucViewport_regions*.cpp; the tool decides which one a press, move
// or release runs.

void ucViewport::RegionToolDown(int Button, int Shift, float X, float Y) {
    EdgeKind = 0;
    // A press on a sizing pointer starts an edge drag.
    if (BeginEdgeResize(X, Y)) {
        EdgeKind = RegionResizeEdge;
        return;
    }
    RegionPressed = true;
    if (m_RegionMoveReady) {
        if (PointInFloatingRegion(X, Y)) {
            BeginRegionDrag(Button, X, Y);
            if (!RegionDragging) RegionPressed = false;  // right press on pasted text
        } else if (Button == forms::vbRightButton) {
            PlaceRegionByRightClick(Shift, X, Y);
            m_RegionPastedOrMoved = true;
        } else {
            DropRegion();
        }
        return;
    }
    BeginSelection(X, Y);
}

void ucViewport::RegionToolMove(int, int Shift, float X, float Y) {
    if (EdgeResizing) {
        EdgeResizeMove(X, Y);
        return;
    }
    if (!RegionPressed) return;
    if (m_RegionMoveReady) DragRegionTo(X, Y);
    else ExtendSelection(Shift, X, Y);
}

void ucViewport::RegionToolUp(int, int, float, float) {
    RegionPressed = false;
    if (EdgeResizing) {
        EndEdgeResize();
        EdgeKind = 0;
        return;
    }
    FinishSelection();
}

// ---- lasso ----

void ucViewport::LassoToolDown(int Button, int Shift, float X, float Y) {
    const int32_t m = MagOf(m_Magnify);
    RegionPressed = false;
    // With a floating lasso region: a press inside grabs it, a right click outside moves it there, a
    // left click outside puts it down.
    if (m_RegionMoveReady) {
        const bool inside = DragX1 <= X && X <= DragX2 && DragY1 <= Y && Y <= DragY2 && PointInLasso(X, Y);
        if (inside) {
            EdgeStartX = DragX1;
            EdgeStartY = DragY1;
            GrabOffsetX = RegionLeft - static_cast<float>(m * basic::IDiv(basic::CLng(X), m));
            GrabOffsetY = RegionTop - static_cast<float>(m * basic::IDiv(basic::CLng(Y), m));
            RegionPressed = true;
            RegionDragging = true;
        } else if (Button == forms::vbRightButton) {
            const float oldX = DragX1, oldY = DragY1;
            MoveRegionForRightClick(Shift, X, Y);
            ShowFloatingRegion();
            ShiftLassoPoints(basic::CLng(DragX1 - oldX), basic::CLng(DragY1 - oldY));
            m_RegionPastedOrMoved = true;
            StopMarquee();
            StartMarquee();
        } else {
            if (m_RegionPastedOrMoved) NotifyToPrepareUndo.Raise();
            PaintVisibleArea();
            ReleaseRegion();
            NotifyRegionStatus.Raise();
        }
        return;
    }
    // Otherwise a new lasso starts at the pointer.
    if (LassoMade) PaintVisibleArea();
    ReleaseRegion();
    const gdi::POINT p{SnapToGrid(X), SnapToGrid(Y)};
    LassoPoints.assign(1, p);
    LassoPointCount = 1;
    BandX1 = static_cast<float>(p.x);
    BandY1 = static_cast<float>(p.y);
    LassoDrawing = true;
}

void ucViewport::LassoToolMove(int, int Shift, float X, float Y) {
    const int32_t m = MagOf(m_Magnify);
    // A grabbed region follows the pointer in whole image pixels.
    if (m_RegionMoveReady) {
        if (!RegionPressed) return;
        StopMarquee();
        float left = GrabOffsetX + static_cast<float>(m * basic::IDiv(basic::CLng(X), m));
        float top = GrabOffsetY + static_cast<float>(m * basic::IDiv(basic::CLng(Y), m));
        GetVisibleStartInfo(VisibleStartX, VisibleStartY);
        LimitRegionDispPos(left, top);
        RegionLeft = left;
        RegionTop = top;
        DragX1 = RegionLeft;
        DragY1 = RegionTop;
        DragX2 = DragX1 + static_cast<float>(m) * (DIBregion.DIBWidth() - 1);
        DragY2 = DragY1 + static_cast<float>(m) * (DIBregion.DIBHeight() - 1);
        ShowFloatingRegion();
        m_RegionPastedOrMoved = true;
        NotifyRegionMoved.Raise();
        return;
    }
    // The lasso grows by a point; with Shift held a straight band runs from its last point.
    if (!LassoDrawing || LassoPointCount < 1 || LassoPointCount >= kMaxLassoPoints) return;
    BandX2 = static_cast<float>(SnapToGrid(X));
    BandY2 = static_cast<float>(SnapToGrid(Y));
    const gdi::POINT last = LassoPoints[LassoPointCount - 1];
    if (BandX2 == last.x && BandY2 == last.y) return;
    const bool shift = (Shift & forms::vbShiftMask) != 0;
    if (m_LassoMarkPen == 0 || shift) picDisp.Cls();
    if (shift) {
        BandX1 = static_cast<float>(last.x);
        BandY1 = static_cast<float>(last.y);
        DrawLineRubberBand(false);
        LassoStraightPending = true;
    } else {
        LassoPoints.resize(LassoPointCount);
        LassoPoints.push_back({basic::CLng(BandX2), basic::CLng(BandY2)});
        ++LassoPointCount;
        LassoStraightPending = false;
    }
    DrawLassoPath();
}

void ucViewport::LassoToolUp(int, int, float, float) {
    FirstMovePending = false;
    LassoStraightPending = false;
    // A lasso of two points or more closes on its first point and cuts its region.
    if (!m_RegionMoveReady && LassoDrawing) {
        LassoDrawing = false;
        if (m_LassoMarkPen == 0) picDisp.Cls();
        if (LassoPointCount >= 2) {
            LassoPoints.resize(LassoPointCount);
            LassoPoints.push_back(LassoPoints[0]);
            ++LassoPointCount;
            DrawLassoPath();
            RegionPressed = false;
            if (CutLassoRegion()) {
                LassoMade = true;
                NotifyRegionStatus.Raise();
                StartMarquee();
            } else {
                ReleaseRegion();
            }
        } else {
            ReleaseRegion();
        }
        return;
    }
    // A dragged region's lasso points move with it.
    RegionDragging = false;
    if (m_RegionMoveReady && RegionPressed) {
        RegionPressed = false;
        if (m_RegionPastedOrMoved) ShiftLassoPoints(basic::CLng(DragX1 - EdgeStartX), basic::CLng(DragY1 - EdgeStartY));
        StopMarquee();
        StartMarquee();
    }
}

void LassoTool::Press(int Button, int Shift, float X, float Y) { canvas.LassoToolDown(Button, Shift, X, Y); }

void LassoTool::Move(int Button, int Shift, float X, float Y) { canvas.LassoToolMove(Button, Shift, X, Y); }

void LassoTool::Release(int Button, int Shift, float X, float Y) { canvas.LassoToolUp(Button, Shift, X, Y); }

// The release of Shift draws the straight piece the lasso waits for.
void LassoTool::KeyUp(int&, int Shift) {
    ucViewport& v = canvas;
    if (!v.m_RegionMoveReady && !(Shift & forms::vbShiftMask) && v.LassoStraightPending) {
        v.LassoStraightPending = false;
        v.picDisp_MouseMove(forms::vbLeftButton, 0, v.BandX2, v.BandY2);
    }
}

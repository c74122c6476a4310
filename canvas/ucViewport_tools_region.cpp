// The rectangle, oval and lasso region tools: make a selection, lift it, drag it, resize it by
// its edges and drop it. The region services themselves (lifting, drawing, outlines) are the
// display side's; these handlers decide when they run.
#include <cmath>

#include "canvas/ucViewport.h"
#include "platform/basic/numeric.h"

namespace {

int32_t MagOf(int16_t m) { return m < 1 ? 1 : m; }

bool AnyModifier(int Shift) { return (Shift & (forms::vbShiftMask | forms::vbCtrlMask | forms::vbAltMask)) != 0; }

}  // namespace

// Keeps the region's top-left within its allowed image range, in canvas terms.
void ucViewport::ClampRegionLeftTop(float& left, float& top) {
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    const float m = static_cast<float>(MagOf(m_Magnify));
    const float minL = (RegionMinX - VisibleStartX) * m, maxL = (RegionMaxX - VisibleStartX) * m;
    const float minT = (RegionMinY - VisibleStartY) * m, maxT = (RegionMaxY - VisibleStartY) * m;
    if (left < minL) left = minL;
    else if (left > maxL) left = maxL;
    if (top < minT) top = minT;
    else if (top > maxT) top = maxT;
}

void ucViewport::ShiftLassoPoints(int32_t dx, int32_t dy) {
    for (int32_t i = 0; i < LassoPointCount && i < static_cast<int32_t>(LassoPoints.size()); ++i) {
        LassoPoints[i].x += dx;
        LassoPoints[i].y += dy;
    }
}

// A right press outside the floating region: centre it (with a modifier) or move it to the
// pointer. The rectangle, oval and lasso share it; the caller redraws and reports.
void ucViewport::RegionRightPressOutside(int Shift, float X, float Y) {
    const int32_t m = MagOf(m_Magnify);
    float nx, ny;
    if (AnyModifier(Shift)) {
        if ((Shift & forms::vbCtrlMask) && (HsbDisp.Visible() || VsbDisp.Visible())) {
            const int32_t sx = HsbDisp.Visible() ? basic::CLng(HsbDisp.Max() / 2.0) : 0;
            const int32_t sy = VsbDisp.Visible() ? basic::CLng(VsbDisp.Max() / 2.0) : 0;
            SetScrollValues(sx, sy, true, true);
        }
        // picDisp's width in pixels.
        const double w = picDisp.ScaleWidth(), h = picDisp.ScaleHeight();
        nx = static_cast<float>(m * basic::IDiv(basic::CLng((w - (DragX2 - DragX1)) / 2.0), m));
        ny = static_cast<float>(m * basic::IDiv(basic::CLng((h - (DragY2 - DragY1)) / 2.0), m));
        const float dx = nx - DragX1, dy = ny - DragY1;
        DragX1 += dx; DragX2 += dx; RegionLeft += dx;
        DragY1 += dy; DragY2 += dy; RegionTop += dy;
    } else {
        nx = static_cast<float>(SnapToGrid(X));
        ny = static_cast<float>(SnapToGrid(Y));
        ClampRegionLeftTop(nx, ny);
        const float w = DragX2 - DragX1, h = DragY2 - DragY1;
        DragX1 = nx; DragY1 = ny;
        DragX2 = nx + w; DragY2 = ny + h;
        ToolSetRegionPosition(DragX1, DragY1);
    }
}

// ---- rectangle and oval ----

void ucViewport::RegionToolDown(int Button, int Shift, float X, float Y) {
    const int32_t m = MagOf(m_Magnify);
    // 1.
    EdgeKind = 0;
    // 2. A press on a sizing pointer starts an edge drag.
    const std::string& shown = ToolCursorShown();
    if (m_RegionMoveReady && (shown == "NS" || shown == "WE")) {
        EdgeStartX = X;
        EdgeStartY = Y;
        if (DragY1 - 4 <= Y && Y <= DragY1 + 7) EdgeKind = 1;
        else if (DragX2 - 4 <= X && X <= DragX2 + 7) EdgeKind = 2;
        else if (DragY2 - 4 <= Y && Y <= DragY2 + 7) EdgeKind = 3;
        else if (DragX1 - 4 <= X && X <= DragX1 + 7) EdgeKind = 4;
        EdgeResizing = true;
        RegionResizeEdge = EdgeKind;  // the cursor then offers only the dragged edge
        forms::DoEvents();
        return;
    }
    // 3.
    RegionPressed = true;
    if (m_RegionMoveReady) {
        bool inside = DragX1 <= X && X <= DragX2 && DragY1 <= Y && Y <= DragY2;
        if (inside && m_CanvasOp == CanvasOpOvalRegion) inside = PointInOvalRegion(X, Y);
        if (Button == forms::vbRightButton && inside && m_PasteOnText) {
            RegionPressed = false;
            NotifyRightClickOnPastedText.Raise();
            return;
        }
        if (inside) {
            GrabOffsetX = RegionLeft - static_cast<float>(m * basic::IDiv(basic::CLng(X), m));
            GrabOffsetY = RegionTop - static_cast<float>(m * basic::IDiv(basic::CLng(Y), m));
            RegionDragging = true;
        } else if (Button == forms::vbRightButton) {
            RegionRightPressOutside(Shift, X, Y);
            ToolUpdateRegionDragging();
            m_RegionPastedOrMoved = true;
            NotifyRegionMoved.Raise();
        } else {
            // Drop: the region stays drawn into DIB where it is.
            PaintVisibleArea();
            DragX1 = DragY1 = DragX2 = DragY2 = 0;
            if (m_PasteOn || m_PasteOnText || m_RegionPastedOrMoved) NotifyToPrepareUndo.Raise();
            NotifyRegionStatus.Raise();
            DispMeasureClear.Raise();
            RegionPressed = m_RegionMoveReady = m_TranslucentTransparent = false;
            m_PasteOn = m_PasteOnText = m_RegionTransparent = m_RegionTranslucent = m_RegionPastedOrMoved = false;
            StopMarquee();
        }
        return;
    }
    // 4.
    m_PasteOn = m_PasteOnText = m_RegionPastedOrMoved = false;
    DragX1 = DragX2 = static_cast<float>(SnapToGrid(X));
    DragY1 = DragY2 = static_cast<float>(SnapToGrid(Y));
    DrawRegionRubberBand(false);
}

void ucViewport::RegionToolMove(int, int Shift, float X, float Y) {
    const int32_t m = MagOf(m_Magnify);
    // 1.
    if (EdgeResizing) {
        StopMarquee();
        const std::string& shown = ToolCursorShown();
        const bool sizing = shown == "NS" || shown == "WE";
        if (!sizing || (X == EdgeStartX && Y == EdgeStartY)) return;
        const float maxX = static_cast<float>(picDisp.ScaleWidth() - 1), maxY = static_cast<float>(picDisp.ScaleHeight() - 1);
        bool accepted = false;
        switch (EdgeKind) {
            case 1: {
                float v = Y - EdgeStartY + DragY1;
                if (v < 0) v = 0;
                if (DragY2 - v > 14) { DragY1 = v; EdgeStartY = Y; accepted = true; }
                break;
            }
            case 2: {
                float v = X - EdgeStartX + DragX2;
                if (v > maxX) v = maxX;
                if (v - DragX1 > 14) { DragX2 = v; EdgeStartX = X; accepted = true; }
                break;
            }
            case 3: {
                float v = Y - EdgeStartY + DragY2;
                if (v > maxY) v = maxY;
                if (v - DragY1 > 14) { DragY2 = v; EdgeStartY = Y; accepted = true; }
                break;
            }
            case 4: {
                float v = X - EdgeStartX + DragX1;
                if (v < 0) v = 0;
                if (DragX2 - v > 14) { DragX1 = v; EdgeStartX = X; accepted = true; }
                break;
            }
            default: break;
        }
        if (accepted) {
            if (!m_UseAlternativeRegionMarquee) picDisp.Cls();
            DrawRegionRubberBand(true);
            forms::DoEvents();
        }
        return;
    }
    if (!RegionPressed) return;
    if (m_RegionMoveReady) {
        // 2. Drag.
        float left = GrabOffsetX + static_cast<float>(m * basic::IDiv(basic::CLng(X), m));
        float top = GrabOffsetY + static_cast<float>(m * basic::IDiv(basic::CLng(Y), m));
        ClampRegionLeftTop(left, top);
        RegionLeft = left;
        RegionTop = top;
        DragX1 = RegionLeft;
        DragY1 = RegionTop;
        DragX2 = DragX1 + static_cast<float>(m) * (DIBregion.DIBWidth() - 1);
        DragY2 = DragY1 + static_cast<float>(m) * (DIBregion.DIBHeight() - 1);
        ToolNormalizeDragRect();
        ToolUpdateRegionDragging();
        NotifyRegionMoved.Raise();
        m_RegionPastedOrMoved = true;
        return;
    }
    // 3. A new selection.
    if (!m_UseAlternativeRegionMarquee) picDisp.Cls();
    DragX2 = static_cast<float>(SnapToGrid(X));
    DragY2 = static_cast<float>(SnapToGrid(Y));
    if (AnyModifier(Shift)) ToolClampDragRect();
    DrawRegionRubberBand(m_CanvasOp == CanvasOpOvalRegion);
}

void ucViewport::RegionToolUp(int, int, float, float) {
    const int32_t m = MagOf(m_Magnify);
    // 1.
    RegionPressed = false;
    RegionDragging = false;
    // 2.
    if (EdgeResizing) {
        if (!m_UseAlternativeRegionMarquee) picDisp.Cls();
        switch (EdgeKind) {
            case 1: DragY1 = static_cast<float>(m * basic::IDiv(basic::CLng(DragY1), m)); break;
            case 2: DragX2 = static_cast<float>(m * basic::IDiv(basic::CLng(DragX2), m)); break;
            case 3: DragY2 = static_cast<float>(m * basic::IDiv(basic::CLng(DragY2), m)); break;
            case 4: DragX1 = static_cast<float>(m * basic::IDiv(basic::CLng(DragX1), m)); break;
            default: break;
        }
        EdgeResizing = false;
        DrawRegionRubberBand(false);
        ToolPrepareRegionDragging();
        EdgeKind = 0;
        RegionResizeEdge = 0;
    }
    // 3.
    if (std::fabs(DragX2 - DragX1) <= 1 || std::fabs(DragY2 - DragY1) <= 1) {
        picDisp.DrawMode = 13;
        picDisp.DrawStyle = 0;
        return;
    }
    // 4.
    if (!m_RegionMoveReady) {
        m_RegionMoveReady = true;
        m_RegionTransparent = m_RegionTranslucent = m_TranslucentTransparent = false;
        m_PasteOn = m_PasteOnText = m_RegionPastedOrMoved = false;
        ToolNormalizeDragRect();
        ToolPrepareRegionDragging();
        NotifyRegionStatus.Raise();
        return;
    }
    // 5.
    if (m_RegionTranslucent) UpdateRegionDragging_Process_Translucent();
}

// ---- lasso ----

void ucViewport::LassoToolDown(int Button, int Shift, float X, float Y) {
    const int32_t m = MagOf(m_Magnify);
    // 1.
    RegionPressed = false;
    // 2.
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
            RegionRightPressOutside(Shift, X, Y);
            ToolShowFloatingRegion();
            ShiftLassoPoints(basic::CLng(DragX1 - oldX), basic::CLng(DragY1 - oldY));
            m_RegionPastedOrMoved = true;
            StopMarquee();
            StartMarquee();
        } else {
            if (m_RegionPastedOrMoved) NotifyToPrepareUndo.Raise();
            PaintVisibleArea();
            ToolReleaseRegion();
            NotifyRegionStatus.Raise();
        }
        return;
    }
    // 3.
    if (LassoMade) PaintVisibleArea();
    ToolReleaseRegion();
    const gdi::POINT p{SnapToGrid(X), SnapToGrid(Y)};
    LassoPoints.assign(1, p);
    LassoPointCount = 1;
    BandX1 = static_cast<float>(p.x);
    BandY1 = static_cast<float>(p.y);
    LassoDrawing = true;
}

void ucViewport::LassoToolMove(int, int Shift, float X, float Y) {
    const int32_t m = MagOf(m_Magnify);
    // 1.
    if (m_RegionMoveReady) {
        if (!RegionPressed) return;
        StopMarquee();
        float left = GrabOffsetX + static_cast<float>(m * basic::IDiv(basic::CLng(X), m));
        float top = GrabOffsetY + static_cast<float>(m * basic::IDiv(basic::CLng(Y), m));
        ClampRegionLeftTop(left, top);
        RegionLeft = left;
        RegionTop = top;
        DragX1 = RegionLeft;
        DragY1 = RegionTop;
        DragX2 = DragX1 + static_cast<float>(m) * (DIBregion.DIBWidth() - 1);
        DragY2 = DragY1 + static_cast<float>(m) * (DIBregion.DIBHeight() - 1);
        ToolShowFloatingRegion();
        m_RegionPastedOrMoved = true;
        NotifyRegionMoved.Raise();
        return;
    }
    // 2.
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
        ToolDrawLineRubberBand();
        LassoStraightPending = true;
    } else {
        LassoPoints.resize(LassoPointCount);
        LassoPoints.push_back({basic::CLng(BandX2), basic::CLng(BandY2)});
        ++LassoPointCount;
        LassoStraightPending = false;
    }
    ToolDrawLassoPath();
}

void ucViewport::LassoToolUp(int, int, float, float) {
    // 1.
    FirstMovePending = false;
    LassoStraightPending = false;
    // 2.
    if (!m_RegionMoveReady && LassoDrawing) {
        LassoDrawing = false;
        if (m_LassoMarkPen == 0) picDisp.Cls();
        if (LassoPointCount >= 2) {
            LassoPoints.resize(LassoPointCount);
            LassoPoints.push_back(LassoPoints[0]);
            ++LassoPointCount;
            ToolDrawLassoPath();
            RegionPressed = false;
            if (ToolCutLassoRegion()) {
                LassoMade = true;
                NotifyRegionStatus.Raise();
                StartMarquee();
            } else {
                ToolReleaseRegion();
            }
        } else {
            ToolReleaseRegion();
        }
        return;
    }
    // 3.
    RegionDragging = false;
    if (m_RegionMoveReady && RegionPressed) {
        RegionPressed = false;
        if (m_RegionPastedOrMoved) ShiftLassoPoints(basic::CLng(DragX1 - EdgeStartX), basic::CLng(DragY1 - EdgeStartY));
        StopMarquee();
        StartMarquee();
    }
}

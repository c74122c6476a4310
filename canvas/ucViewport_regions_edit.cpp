// Changing a floating region other than moving it: resizing a selection at an edge, mirroring
// and turning, keeping it on its image pixels when the view scrolls or is laid out again, and
// squaring the drag rectangle while Shift, Ctrl or Alt is held.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "canvas/ucViewport.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

namespace {

using canvas_util::MagOf;

float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

bool SameSizeBitmaps(const clsDIB& a, const clsDIB& b) {
    return a.DIBhDIB() && b.DIBhDIB() && a.DIBWidth() == b.DIBWidth() && a.DIBHeight() == b.DIBHeight();
}

bool SizingPointer(const std::string& shown) { return shown == "NS" || shown == "WE"; }

}  // namespace

// ---- edge resize ----

bool ucViewport::BeginEdgeResize(float x, float y) {
    if (!m_RegionMoveReady || !SizingPointer(ToolCursorShown())) return false;
    // The first edge whose band holds the pointer.
    EdgeStartX = x;
    EdgeStartY = y;
    RegionResizeEdge = 0;
    if (DragY1 - 4 <= y && y <= DragY1 + 7) RegionResizeEdge = 1;
    else if (DragX2 - 4 <= x && x <= DragX2 + 7) RegionResizeEdge = 2;
    else if (DragY2 - 4 <= y && y <= DragY2 + 7) RegionResizeEdge = 3;
    else if (DragX1 - 4 <= x && x <= DragX1 + 7) RegionResizeEdge = 4;
    EdgeResizing = true;
    forms::DoEvents();
    return true;
}

void ucViewport::EdgeResizeMove(float x, float y) {
    if (!EdgeResizing) return;
    StopMarquee();
    if (!SizingPointer(ToolCursorShown())) return;
    if (x == EdgeStartX && y == EdgeStartY) return;
    const float W = static_cast<float>(picDispScaleWidth() - 1), H = static_cast<float>(picDispScaleHeight() - 1);
    auto within = [](float v, float hi) { return v < 0 ? 0.0f : (v > hi ? hi : v); };
    bool taken = false;
    switch (RegionResizeEdge) {
        case 1: {
            const float v = within(DragY1 + (y - EdgeStartY), H);
            if (DragY2 - v > 14) { DragY1 = v; EdgeStartY = y; taken = true; }
            break;
        }
        case 2: {
            const float v = within(DragX2 + (x - EdgeStartX), W);
            if (v - DragX1 > 14) { DragX2 = v; EdgeStartX = x; taken = true; }
            break;
        }
        case 3: {
            const float v = within(DragY2 + (y - EdgeStartY), H);
            if (v - DragY1 > 14) { DragY2 = v; EdgeStartY = y; taken = true; }
            break;
        }
        case 4: {
            const float v = within(DragX1 + (x - EdgeStartX), W);
            if (DragX2 - v > 14) { DragX1 = v; EdgeStartX = x; taken = true; }
            break;
        }
        default: break;
    }
    if (!taken) return;
    if (!m_UseAlternativeRegionMarquee) picDisp.Cls();
    DrawRegionRubberBand(true);
    forms::DoEvents();
}

void ucViewport::EndEdgeResize() {
    if (!EdgeResizing) return;
    RegionDragging = false;
    if (!m_UseAlternativeRegionMarquee) picDisp.Cls();
    switch (RegionResizeEdge) {
        case 1: DragY1 = SnapDisp(DragY1); break;
        case 2: DragX2 = SnapDisp(DragX2); break;
        case 3: DragY2 = SnapDisp(DragY2); break;
        case 4: DragX1 = SnapDisp(DragX1); break;
        default: break;
    }
    EdgeResizing = false;
    DrawRegionRubberBand(true);
    // lifts the new rectangle from DIB as it is shown now
    PrepareRegionDragging(0, 0, -1, -1);
    RegionResizeEdge = 0;
    if (m_RegionTranslucent) UpdateRegionDragging_Process_Translucent();
}

// ---- keeping the region on its image pixels ----

void ucViewport::ShiftRegionDisplay(float dx, float dy) {
    DragX1 -= dx;
    DragX2 -= dx;
    RegionLeft -= dx;
    RegionPrevDispX -= dx;
    GrabOffsetX -= dx;
    DragY1 -= dy;
    DragY2 -= dy;
    RegionTop -= dy;
    RegionPrevDispY -= dy;
    GrabOffsetY -= dy;
}

void ucViewport::RedrawRegionAfterShift(float dx, float dy) {
    if (m_CanvasOp == CanvasOpRectangleRegion || m_CanvasOp == CanvasOpOvalRegion) {
        UpdateRegionDragging();
    } else if (m_CanvasOp == CanvasOpLasso && LassoPointCount > 3) {
        const int32_t ix = basic::CLng(dx), iy = basic::CLng(dy);
        for (auto& p : LassoPoints) {
            p.x -= ix;
            p.y -= iy;
        }
        // the region stays on its image pixels, so DIB is unchanged: only the view is shown again
        ViewportPicPaint();
    }
}

void ucViewport::ShiftRegionOnScroll(int32_t oldX, int32_t oldY) {
    if (!DIB.DIBhDIB() || !RegionMoveReady()) return;
    const bool ran = Timer1.Enabled();
    StopMarquee();
    const int32_t M = MagOf(m_Magnify);
    const int32_t ox = basic::IDiv(oldX, M), oy = basic::IDiv(oldY, M);
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    const float dx = static_cast<float>((VisibleStartX - ox) * M);
    const float dy = static_cast<float>((VisibleStartY - oy) * M);
    ShiftRegionDisplay(dx, dy);
    RedrawRegionAfterShift(dx, dy);
    if (ran) StartMarquee();
}

// dx, dy: display pixels the region moves by (the old visible start minus the new, zoomed).
void ucViewport::AdjustRegionForNewOrigin(int32_t dx, int32_t dy) {
    if (!DIB.DIBhDIB() || !RegionMoveReady() || (dx == 0 && dy == 0)) return;
    ShiftRegionDisplay(static_cast<float>(-dx), static_cast<float>(-dy));
    RedrawRegionAfterShift(static_cast<float>(-dx), static_cast<float>(-dy));
}

void ucViewport::AdjRegionDispPos_After_FormMax() {
    if (!DIB.DIBhDIB() || !RegionMoveReady()) return;
    const bool ran = Timer1.Enabled();
    StopMarquee();
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    const float M = static_cast<float>(MagOf(m_Magnify));
    const float oldX1 = DragX1, oldY1 = DragY1;
    const float w = static_cast<float>(basic::CLng(DragX2 - DragX1));
    const float h = static_cast<float>(basic::CLng(DragY2 - DragY1));
    DragX1 = M * static_cast<float>(RegionImageX - VisibleStartX);
    DragY1 = M * static_cast<float>(RegionImageY - VisibleStartY);
    DragX2 = DragX1 + w;
    DragY2 = DragY1 + h;
    SetRegionDisplayPos(DragX1, DragY1);
    ViewportResize();
    if (m_CanvasOp == CanvasOpRectangleRegion || m_CanvasOp == CanvasOpOvalRegion) {
        UpdateRegionDragging();
        if (m_RegionTranslucent) UpdateRegionDragging_Process_Translucent();
    } else if (m_CanvasOp == CanvasOpLasso) {
        RedrawRegionAfterShift(oldX1 - DragX1, oldY1 - DragY1);
    }
    if (ran) StartMarquee();
}

// ---- mirroring and turning ----

void ucViewport::doRotateOperation(int16_t inIndex) {
    if (inIndex < 0 || inIndex > 3 || !DIB.DIBhDIB()) return;
    if (!RegionMoveReady()) {
        DIB.RotateDIB(DIB, inIndex);
        ViewportResize();
        return;
    }
    ViewportResize();
    DIB.RotateDIB(DIBregion, inIndex);
    // a lasso region is always drawn through its mask, so its mask turns too
    if (m_RegionTransparent || m_TranslucentTransparent || m_CanvasOp == CanvasOpOvalRegion ||
        m_CanvasOp == CanvasOpLasso)
        DIB.RotateDIB(DIBmask, inIndex);
    // A quarter turn swaps the sides and keeps the top-left corner.
    if (inIndex >= 2) {
        const int32_t a = basic::CLng(DragX2 - DragX1 + 1), b = basic::CLng(DragY2 - DragY1 + 1);
        DragX2 = DragX1 + static_cast<float>(b - 1);
        DragY2 = DragY1 + static_cast<float>(a - 1);
        SetRegionDragLimits(DIBregion, DIB);
        if (SameSizeBitmaps(DIB, DIBsnap))
            gdi::BitBlt(DIB.DIBhDC(), 0, 0, DIB.DIBWidth(), DIB.DIBHeight(), DIBsnap.DIBhDC(), 0, 0, gdi::SRCCOPY);
    }
    // The turned region is drawn again where it floats.
    if (m_CanvasOp != CanvasOpLasso) {
        UpdateRegionDragging();
        if (m_RegionTranslucent) UpdateRegionDragging_Process_Translucent();
    } else {
        TurnLassoPoints(inIndex);
        ShowFloatingRegion();
    }
}

// ---- squaring the drag rectangle ----

namespace {

// The far corner (x2, y2) moved so that both sides take the smaller or larger of the two spans.
void Square(float x1, float y1, float& x2, float& y2, bool smaller) {
    const int32_t s = std::abs(basic::CLng(x2 - x1)), t = std::abs(basic::CLng(y2 - y1));
    const float d = static_cast<float>(smaller ? std::min(s, t) : std::max(s, t));
    x2 = x1 + d * Sign(x2 - x1);
    y2 = y1 + d * Sign(y2 - y1);
}

// The far corner brought back onto a W x H surface, the other coordinate giving up as much.
void KeepCornerOnSurface(float& x2, float& y2, float W, float H) {
    if (x2 > W - 1) {
        y2 -= static_cast<float>(basic::CLng(x2 - (W - 1)));
        x2 = W - 1;
    } else if (y2 > H - 1) {
        x2 -= static_cast<float>(basic::CLng(y2 - (H - 1)));
        y2 = H - 1;
    }
    if (x2 < 0) {
        y2 += static_cast<float>(basic::CLng(-x2));
        x2 = 0;
    } else if (y2 < 0) {
        x2 += static_cast<float>(basic::CLng(-y2));
        y2 = 0;
    }
}

}  // namespace

void ucViewport::SquareDragRect() {
    Square(DragX1, DragY1, DragX2, DragY2, false);
    KeepCornerOnSurface(DragX2, DragY2, static_cast<float>(picDispScaleWidth()),
                        static_cast<float>(picDispScaleHeight()));
    DragX2 = SnapDisp(DragX2);
    DragY2 = SnapDisp(DragY2);
    Square(BandX1, BandY1, BandX2, BandY2, false);
}

void ucViewport::ClampDragRect() {
    const int32_t op = m_CanvasOp;
    const bool smaller = op == CanvasOpRectangleRegion || op == CanvasOpOvalRegion ||
                         ((op == CanvasOpRectangle || op == CanvasOpFilledRectangle) && m_RectangleType != 4) ||
                         ((op == CanvasOpOval || op == CanvasOpFilledOval) && m_OvalType == 0 && !m_OvalOverEdgeAllowed);
    Square(DragX1, DragY1, DragX2, DragY2, smaller);
    KeepCornerOnSurface(DragX2, DragY2, static_cast<float>(picDispScaleWidth()),
                        static_cast<float>(picDispScaleHeight()));
    DragX2 = SnapDisp(DragX2);
    DragY2 = SnapDisp(DragY2);
    Square(BandX1, BandY1, BandX2, BandY2, smaller);
}

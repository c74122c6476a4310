// Floating regions: lifting a part of DIB (or a host's picture) into DIBregion / DIBmask over the
// snapshot DIBsnap, redrawing it opaque, see-through or blended, dragging, placing and dropping it.
// Nothing is final while the region floats: DIB is always DIBsnap with the region drawn on it.
#include <cmath>
#include <cstdlib>
#include <utility>

#include "canvas/ucViewport.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

namespace {

using namespace gdi::colour;
constexpr int kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;

using canvas_util::MagOf;

bool SameSize(const clsDIB& a, const clsDIB& b) {
    return a.DIBhDIB() && b.DIBhDIB() && a.DIBWidth() == b.DIBWidth() && a.DIBHeight() == b.DIBHeight();
}

// A new white 32-bit bitmap unless it already has that size (its pixels are then overwritten).
bool EnsureSize(clsDIB& d, int32_t w, int32_t h) {
    if (d.DIBhDIB() && d.DIBWidth() == w && d.DIBHeight() == h) return true;
    return d.CreateBlankDIB(w, h, 32, kWhite);
}

void Blt(clsDIB& dst, int32_t x, int32_t y, int32_t w, int32_t h, const clsDIB& src, int32_t sx, int32_t sy,
         uint32_t rop = gdi::SRCCOPY) {
    if (!dst.DIBhDIB() || !src.DIBhDIB() || w <= 0 || h <= 0) return;
    gdi::BitBlt(dst.DIBhDC(), x, y, w, h, src.DIBhDC(), sx, sy, rop);
}

void CopyWhole(const clsDIB& src, clsDIB& dst) {
    if (SameSize(src, dst)) Blt(dst, 0, 0, dst.DIBWidth(), dst.DIBHeight(), src, 0, 0);
}

}  // namespace

// ---- properties ----

bool ucViewport::RegionMoveReady() const {
    if (m_CanvasOp != CanvasOpRectangleRegion && m_CanvasOp != CanvasOpOvalRegion && m_CanvasOp != CanvasOpLasso)
        return false;
    if (!DIBregion.DIBhDIB()) return false;
    if (!(DragX2 - DragX1 > 1 && DragY2 - DragY1 > 1)) return false;
    return m_RegionMoveReady;
}

void ucViewport::SetRegionMoveReady(bool v) {
    if ((m_CanvasOp != CanvasOpRectangleRegion && m_CanvasOp != CanvasOpOvalRegion) || !DIBregion.DIBhDIB()) return;
    m_RegionMoveReady = v;
    if (v) return;
    RegionDragging = RegionPressed = false;
    m_PasteOn = m_PasteOnText = m_RegionPastedOrMoved = false;
    // no region floats any more: the marquee would only tick idly
    StopMarquee();
    PaintVisibleArea();
    DragX1 = DragY1 = DragX2 = DragY2 = 0;
}

bool ucViewport::RegionPastedOrMoved() const {
    if (!RegionMoveReady()) return false;
    return m_PasteOnText || m_PasteOn || m_RegionPastedOrMoved;
}

void ucViewport::SetRegionPastedOrMoved(bool v) {
    if (RegionMoveReady()) m_RegionPastedOrMoved = v;
}

void ucViewport::CancelPaste() {
    CopyWhole(DIBsnap, DIB);
    m_RegionMoveReady = false;
    SetCanvasOp(CanvasOpHandScroll);
    DIBsnap.ClearUp();
    DIBregion.ClearUp();
    DIBmask.ClearUp();
    DragX1 = DragY1 = DragX2 = DragY2 = 0;
    ViewportPicPaint();
}

void ucViewport::SetPasteOn(bool v) {
    if (!v && m_PasteOn && RegionMoveReady() && DIB.DIBhDIB() && DIBsnap.DIBhDIB()) CancelPaste();
    m_PasteOn = v;
}

void ucViewport::SetPasteOnText(bool v) {
    if (!v && m_PasteOnText && RegionMoveReady() && DIB.DIBhDIB() && DIBsnap.DIBhDIB()) CancelPaste();
    m_PasteOnText = v;
}

// ---- small helpers ----

float ucViewport::SnapDisp(float v) const { return static_cast<float>(SnapToGrid(v)); }

void ucViewport::NormalizeDragRect() {
    if (DragX1 > DragX2) std::swap(DragX1, DragX2);
    if (DragY1 > DragY2) std::swap(DragY1, DragY2);
}

void ucViewport::SetRegionDisplayPos(float inX, float inY) {
    RegionLeft = RegionPrevDispX = inX;
    RegionTop = RegionPrevDispY = inY;
    GrabOffsetX = GrabOffsetY = 0;
}

void ucViewport::SetRegionDragLimits(clsDIB& inRegion, clsDIB& inImage) {
    auto low = [](int32_t n) -> int32_t { return n >= 9 ? 8 - n : (n >= 5 ? 4 - n : 0); };
    const int32_t w = inRegion.DIBWidth(), h = inRegion.DIBHeight();
    const int32_t W = inImage.DIBWidth(), H = inImage.DIBHeight();
    RegionMinX = static_cast<float>(low(w));
    RegionMinY = static_cast<float>(low(h));
    RegionMaxX = static_cast<float>(std::abs(low(w)) + (W - w));
    RegionMaxY = static_cast<float>(std::abs(low(h)) + (H - h));
}

void ucViewport::LimitRegionDispPos(float& x, float& y) const {
    const float M = static_cast<float>(MagOf(m_Magnify));
    // the low limit counts from the visible area's edge, the high one on the image
    if (x < M * RegionMinX) x = M * RegionMinX;
    if (x / M + VisibleStartX > RegionMaxX) x = (RegionMaxX - VisibleStartX) * M;
    if (y < M * RegionMinY) y = M * RegionMinY;
    if (y / M + VisibleStartY > RegionMaxY) y = (RegionMaxY - VisibleStartY) * M;
}

void ucViewport::DrawRegionByMode(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (m_RegionTranslucent && !m_RegionTransparent) EnsureSize(DIBwork, DIBregion.DIBWidth(), DIBregion.DIBHeight());
    const bool masked = m_RegionTransparent || (m_RegionTranslucent && m_TranslucentTransparent) ||
                        (!m_RegionTranslucent && m_CanvasOp == CanvasOpOvalRegion);
    if (masked) {
        Blt(DIB, x, y, w, h, DIBmask, 0, 0, gdi::SRCAND);
        Blt(DIB, x, y, w, h, DIBregion, 0, 0, gdi::SRCINVERT);
    } else {
        Blt(DIB, x, y, w, h, DIBregion, 0, 0);
    }
}

// ---- lifting ----

void ucViewport::PrepareRegionDragging(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2) {
    if (!DIB.DIBhDIB()) return;
    const bool host = inX2 != -1 && inY2 != -1;
    // A host hands the rectangle in display pixels; without one the drag rectangle stands.
    if (host) {
        DragX1 = static_cast<float>(inX1);
        DragY1 = static_cast<float>(inY1);
        DragX2 = static_cast<float>(inX2);
        DragY2 = static_cast<float>(inY2);
    }
    // The rectangle in image pixels, no larger than the image.
    int32_t x1, y1, x2, y2;
    DragRectInImage(x1, y1, x2, y2);
    int32_t w = x2 - x1 + 1, h = y2 - y1 + 1;
    if (w > DIB.DIBWidth()) w = DIB.DIBWidth();
    if (h > DIB.DIBHeight()) h = DIB.DIBHeight();
    // A rectangle picked on the canvas lifts that part of the image (an oval one through its mask).
    if (!host && w > 0 && h > 0) {
        if (DIBregion.CreateBlankDIB(w, h, 32, kWhite)) Blt(DIBregion, 0, 0, w, h, DIB, x1, y1);
        if (m_CanvasOp == CanvasOpOvalRegion && DIBmask.CreateBlankDIB(w, h, 32, kWhite)) {
            CutRegionOval(DIBmask, 0, 0, w - 1, h - 1, 0);
            ClearAreasOutsideImageShape(DIBregion, DIBmask, 0);
        }
    }
    // An opaque region handed in by the host needs a work bitmap of its size for the redraws.
    if (host && !m_RegionTransparent && DIBregion.DIBhDIB())
        DIBwork.CreateBlankDIB(DIBregion.DIBWidth(), DIBregion.DIBHeight(), 32, kWhite);
    // The image as it stands becomes the snapshot the redraws start from.
    if (DIBsnap.CreateBlankDIB(DIB.DIBWidth(), DIB.DIBHeight(), 32, kWhite)) CopyWhole(DIB, DIBsnap);
    // A selection leaves DIB alone: its hole shows only once the region moves away.
    if (host) {
        Blt(DIB, RegionImageX, RegionImageY, w, h, DIBregion, 0, 0);
        m_RegionMoveReady = true;
    } else if (m_CanvasOp == CanvasOpOvalRegion) {
        CutRegionOval(DIBsnap, x1, y1, x2, y2, kWhite);
    } else if (w > 0 && h > 0 && DIBwork2.CreateBlankDIB(w, h, 32, kWhite)) {
        Blt(DIBsnap, x1, y1, w, h, DIBwork2, 0, 0);
    }
    if (DIBregion.DIBhDIB()) SetRegionDragLimits(DIBregion, DIB);
    SetRegionDisplayPos(DragX1, DragY1);
    // The state is whole here, so a tick or paint in between sees a consistent region.
    if (m_RegionTransparent || m_RegionTranslucent) {
        forms::DoEvents();
        UpdateRegionDragging();
        forms::DoEvents();
    }
    StartMarquee();
}

// ---- redraws ----

// The drag rectangle in image pixels (the visible start refreshed first); its top-left becomes
// the region's image position.
void ucViewport::DragRectInImage(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    const int32_t M = MagOf(m_Magnify);
    x1 = basic::IDiv(basic::CLng(DragX1), M) + VisibleStartX;
    y1 = basic::IDiv(basic::CLng(DragY1), M) + VisibleStartY;
    x2 = basic::IDiv(basic::CLng(DragX2), M) + VisibleStartX;
    y2 = basic::IDiv(basic::CLng(DragY2), M) + VisibleStartY;
    RegionImageX = x1;
    RegionImageY = y1;
}

void ucViewport::UpdateRegionDragging() {
    if (!DIB.DIBhDIB() || !DIBregion.DIBhDIB() || !SameSize(DIB, DIBsnap)) return;
    const int32_t M = MagOf(m_Magnify);
    int32_t x1, y1, x2, y2;
    DragRectInImage(x1, y1, x2, y2);
    const int32_t w = x2 - x1 + 1, h = y2 - y1 + 1;
    CopyWhole(DIBsnap, DIB);
    DrawRegionByMode(basic::IDiv(basic::CLng(RegionLeft), M) + VisibleStartX,
                     basic::IDiv(basic::CLng(RegionTop), M) + VisibleStartY, w, h);
    ViewportPicPaint();
    RegionPrevDispX = RegionLeft;
    RegionPrevDispY = RegionTop;
}

void ucViewport::UpdateRegionDragging_Process_Translucent() {
    m_TranslucencyPending = false;
    if (!m_RegionTranslucent) return;
    if (!DIB.DIBhDIB() || !DIBregion.DIBhDIB() || !SameSize(DIB, DIBsnap)) return;
    if (m_TranslucentTransparent && !SameSize(DIBregion, DIBmask)) return;
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    const int32_t M = MagOf(m_Magnify);
    const int32_t w = basic::IDiv(basic::CLng(DragX2), M) - basic::IDiv(basic::CLng(DragX1), M) + 1;
    const int32_t h = basic::IDiv(basic::CLng(DragY2), M) - basic::IDiv(basic::CLng(DragY1), M) + 1;
    const double dM = M;
    const int32_t px = basic::CLng(RegionPrevDispX / dM + VisibleStartX);
    const int32_t py = basic::CLng(RegionPrevDispY / dM + VisibleStartY);
    const int32_t cx = basic::CLng(RegionLeft / dM + VisibleStartX);
    const int32_t cy = basic::CLng(RegionTop / dM + VisibleStartY);
    // The opaque copy of the last redraw goes.
    Blt(DIB, px, py, w, h, DIBsnap, px, py);
    // What lies under the region's new place.
    if (!EnsureSize(DIBwork, DIBregion.DIBWidth(), DIBregion.DIBHeight())) return;
    Blt(DIBwork, 0, 0, DIBwork.DIBWidth(), DIBwork.DIBHeight(), DIB, cx, cy);
    // The region blended over it (through its mask when it is transparent too).
    if (m_TranslucentTransparent) cDIBFilter.BlendIn_Masked(DIBwork, DIBregion, DIBmask, m_TranslucentPercent);
    else cDIBFilter.BlendIn(DIBwork, DIBregion, m_TranslucentPercent, -1);
    Blt(DIB, cx, cy, w, h, DIBwork, 0, 0);
    ViewportPicPaint();
}

void ucViewport::GetTranslucentRegion(clsDIB& inDest) {
    if (!m_RegionTranslucent || !SameSize(DIB, DIBsnap) || !DIBregion.DIBhDIB()) return;
    if (m_TranslucentTransparent && !SameSize(DIBregion, DIBmask)) return;
    const int32_t w = DIBregion.DIBWidth(), h = DIBregion.DIBHeight();
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    const int32_t M = MagOf(m_Magnify);
    const int32_t x = basic::IDiv(basic::CLng(RegionLeft), M) + VisibleStartX;
    const int32_t y = basic::IDiv(basic::CLng(RegionTop), M) + VisibleStartY;
    if (!DIBwork.CreateBlankDIB(w, h, 32, kWhite)) return;
    Blt(DIBwork, 0, 0, w, h, DIBsnap, x, y);
    if (m_TranslucentTransparent) cDIBFilter.BlendIn_Masked(DIBwork, DIBregion, DIBmask, m_TranslucentPercent);
    else cDIBFilter.BlendIn(DIBwork, DIBregion, m_TranslucentPercent, -1);
    // built aside first: inDest may be one of the control's own bitmaps read above
    clsDIB out;
    if (!out.CreateBlankDIB(w, h, 32, kWhite)) return;
    if (m_TranslucentTransparent) {
        Blt(out, 0, 0, w, h, DIBmask, 0, 0, gdi::SRCAND);
        Blt(out, 0, 0, w, h, DIBwork, 0, 0, gdi::SRCPAINT);
    } else {
        Blt(out, 0, 0, w, h, DIBwork, 0, 0);
    }
    if (inDest.CreateBlankDIB(w, h, 32, kWhite)) Blt(inDest, 0, 0, w, h, out, 0, 0);
}

// ---- the region tools' steps (CanvasOp 11 and 12) ----

bool ucViewport::PointInFloatingRegion(float x, float y) {
    if (!(DragX1 <= x && x <= DragX2 && DragY1 <= y && y <= DragY2)) return false;
    return m_CanvasOp != CanvasOpOvalRegion || PointInOvalRegion(x, y);
}

void ucViewport::BeginSelection(float x, float y) {
    m_PasteOn = m_PasteOnText = m_RegionPastedOrMoved = false;
    RegionDragging = true;
    DragX1 = DragX2 = SnapDisp(x);
    DragY1 = DragY2 = SnapDisp(y);
    DrawRegionRubberBand(false);
}

void ucViewport::ExtendSelection(int Shift, float x, float y) {
    if (!RegionDragging) return;
    if (!m_UseAlternativeRegionMarquee) picDisp.Cls();
    DragX2 = SnapDisp(x);
    DragY2 = SnapDisp(y);
    if (Shift & (kShiftMask | kCtrlMask | kAltMask)) ClampDragRect();
    DrawRegionRubberBand(true);
}

void ucViewport::FinishSelection() {
    RegionDragging = false;
    if (std::fabs(DragX2 - DragX1) <= 1 || std::fabs(DragY2 - DragY1) <= 1) {
        picDisp.DrawMode = 13;
        picDisp.DrawStyle = 0;
        return;
    }
    if (!m_RegionMoveReady) {
        m_RegionMoveReady = true;
        m_RegionTransparent = m_RegionTranslucent = m_TranslucentTransparent = false;
        m_PasteOn = m_PasteOnText = m_RegionPastedOrMoved = false;
        NormalizeDragRect();
        PrepareRegionDragging(0, 0, -1, -1);
        NotifyRegionStatus.Raise();
    } else if (m_RegionTranslucent) {
        UpdateRegionDragging_Process_Translucent();
    }
}

void ucViewport::BeginRegionDrag(int Button, float x, float y) {
    if (Button == forms::vbRightButton && m_PasteOnText) {
        RegionDragging = false;
        NotifyRightClickOnPastedText.Raise();
        return;
    }
    RegionDragging = true;
    GrabOffsetX = RegionLeft - SnapDisp(x);
    GrabOffsetY = RegionTop - SnapDisp(y);
}

void ucViewport::DragRegionTo(float x, float y) {
    if (!RegionDragging || !m_RegionMoveReady || !DIBregion.DIBhDIB()) return;
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    const float M = static_cast<float>(MagOf(m_Magnify));
    // The region keeps the offset at which it was grabbed, in whole image pixels, inside its limits.
    RegionLeft = GrabOffsetX + SnapDisp(x);
    RegionTop = GrabOffsetY + SnapDisp(y);
    LimitRegionDispPos(RegionLeft, RegionTop);
    DragX1 = RegionLeft;
    DragY1 = RegionTop;
    DragX2 = DragX1 + M * (DIBregion.DIBWidth() - 1);
    DragY2 = DragY1 + M * (DIBregion.DIBHeight() - 1);
    NormalizeDragRect();
    UpdateRegionDragging();
    NotifyRegionMoved.Raise();
    m_RegionPastedOrMoved = true;
}

void ucViewport::EndRegionDrag() {
    RegionDragging = false;
    if (m_RegionTranslucent) UpdateRegionDragging_Process_Translucent();
}

// Moves the drag rectangle (and the region's display position) for a right press outside the
// region: centred with a modifier (Ctrl scrolls to the middle first), else to the pointer.
void ucViewport::MoveRegionForRightClick(int Shift, float x, float y) {
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    const int32_t M = MagOf(m_Magnify);
    if (Shift & (kShiftMask | kCtrlMask | kAltMask)) {
        const bool hv = HsbDisp.Visible(), vv = VsbDisp.Visible();
        if ((Shift & kCtrlMask) && (hv || vv)) {
            SetScrollValues(hv ? basic::CLng(HsbDisp.Max() / 2.0) : 0, vv ? basic::CLng(VsbDisp.Max() / 2.0) : 0, true,
                            true);
            GetVisibleStartInfo(VisibleStartX, VisibleStartY);
        }
        const int32_t cx = basic::CLng((picDispScaleWidth() - (DragX2 - DragX1)) / 2.0);
        const int32_t cy = basic::IDiv(basic::CLng((picDispScaleHeight() - (DragY2 - DragY1)) / 2.0), M);
        const float nx = static_cast<float>(M * basic::IDiv(cx, M));
        const float ny = static_cast<float>(M * cy);
        const float ddx = static_cast<float>(basic::CLng(nx - DragX1));
        const float ddy = static_cast<float>(basic::CLng(ny - DragY1));
        DragX1 += ddx;
        DragX2 += ddx;
        RegionLeft += ddx;
        DragY1 += ddy;
        DragY2 += ddy;
        RegionTop += ddy;
    } else {
        float nx = SnapDisp(x), ny = SnapDisp(y);
        LimitRegionDispPos(nx, ny);
        const float w = DragX2 - DragX1, h = DragY2 - DragY1;
        DragX1 = nx;
        DragY1 = ny;
        DragX2 = nx + w;
        DragY2 = ny + h;
        SetRegionDisplayPos(DragX1, DragY1);
    }
}

void ucViewport::PlaceRegionByRightClick(int Shift, float x, float y) {
    if (!m_RegionMoveReady || !DIB.DIBhDIB()) return;
    MoveRegionForRightClick(Shift, x, y);
    if (!(Shift & (kShiftMask | kCtrlMask | kAltMask))) CopyWhole(DIBsnap, DIB);
    UpdateRegionDragging();
    NotifyRegionMoved.Raise();
}

void ucViewport::DropRegion() {
    PaintVisibleArea();
    DragX1 = DragY1 = DragX2 = DragY2 = 0;
    if (m_PasteOn || m_PasteOnText || m_RegionPastedOrMoved) NotifyToPrepareUndo.Raise();
    NotifyRegionStatus.Raise();
    DispMeasureClear.Raise();
    RegionDragging = RegionPressed = false;
    m_RegionMoveReady = m_TranslucentTransparent = m_PasteOn = m_PasteOnText = false;
    m_RegionTransparent = m_RegionTranslucent = m_RegionPastedOrMoved = false;
    // nothing floats: the marquee would only tick idly
    StopMarquee();
}

// Scrolling and the mapping between the drawing surface and the image.
#include "canvas/ucViewport.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

namespace {
using canvas_util::MagOf;
}  // namespace

// Both offsets are display pixels at the current zoom; GetVisibleStartInfo divides them by the
// zoom to get image pixels.
void ucViewport::GetScrollValues(int32_t& inXpos, int32_t& inYpos) const {
    inXpos = ScrollX;
    inYpos = ScrollY;
}

// Out-of-range offsets are clamped, not refused, so callers may pass any position. The bar
// handlers, which have already placed the thumb, pass inMoveBarButton as false.
void ucViewport::SetScrollValues(int32_t inXpos, int32_t inYpos, bool inMoveBarButton, bool inToRepaint) {
    if (inXpos < 0) inXpos = 0;
    if (inXpos > ScrollMaxX) inXpos = ScrollMaxX;
    if (inYpos < 0) inYpos = 0;
    if (inYpos > ScrollMaxY) inYpos = ScrollMaxY;
    // A shape being drawn is given up.
    bool aborted = false;
    // This comes before the offsets change because points such as ArcPoints are display pixels:
    // after a scroll they would stand for other image pixels. The answer in aborted is not used
    // here.
    AbortShapesInProgress(aborted);
    // Kept for ShiftRegionOnScroll, which needs the offsets from before the move.
    const int32_t oldX = ScrollX, oldY = ScrollY;
    ScrollY = LastScrollY = inYpos;
    ScrollX = LastScrollX = inXpos;
    if (inToRepaint) PaintVisibleArea();
    // A floating region (or a Bezier curve's nodes) moves with the view.
    if (m_RegionMoveReady) ShiftRegionOnScroll(oldX, oldY);
    else if (m_CanvasOp == CanvasOpBezier) updateBezierNodePositions();
    // The bars follow and redraw the rulers; without them the rulers alone are redrawn.
    if (inMoveBarButton) SyncScrollBars();
    else if (m_ShowRulers) DrawRulers();
    // Raised on every call, even when clamping leaves the offsets as they were.
    NotifyScroll.Raise();
}

void ucViewport::GetScrollBarVisibilityInfo(bool& inV, bool& inH) const {
    inV = VsbDisp.Visible();
    inH = HsbDisp.Visible();
}

bool ucViewport::HasScrollBarVisible() const { return VsbDisp.Visible() || HsbDisp.Visible(); }

void ucViewport::GetScrollMaxInfo(int32_t& inW, int32_t& inH) const {
    inW = ScrollMaxX;
    inH = ScrollMaxY;
}

// With fit-in-view on, the size is that of the display surface, otherwise that of the image
// itself.
void ucViewport::GetCurrentSaveDIBSize(int32_t& inW, int32_t& inH) const {
    if (m_FitInView != 0) {
        inW = picDispScaleWidth();
        inH = picDispScaleHeight();
    } else {
        inW = DIB.DIBWidth();
        inH = DIB.DIBHeight();
    }
}

void ucViewport::GetPicdispStartPos(int32_t& inLeft, int32_t& inTop) const {
    inLeft = forms::TwipsToPixels(picDisp.Left());
    inTop = forms::TwipsToPixels(picDisp.Top());
}

void ucViewport::GetVisibleStartInfo(int32_t& x1, int32_t& y1) const {
    const int32_t M = MagOf(m_Magnify);
    x1 = basic::IDiv(ScrollX, M);
    y1 = basic::IDiv(ScrollY, M);
}

// The corners are inclusive image pixels. At zoom 4 with ScrollX 40 and a surface 200 wide, x1 is
// 10 and x2 is 50 + 10 - 1 = 59. A partly shown pixel at the right or bottom edge is not counted,
// and the result is not limited to the image's size.
void ucViewport::GetVisibleInfo(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const {
    const int32_t M = MagOf(m_Magnify);
    x1 = basic::IDiv(ScrollX, M);
    y1 = basic::IDiv(ScrollY, M);
    x2 = basic::IDiv(picDispScaleWidth(), M) + x1 - 1;
    y2 = basic::IDiv(picDispScaleHeight(), M) + y1 - 1;
}

void ucViewport::GetLineInfo(int32_t& inX1, int32_t& inY1, int32_t& inX2, int32_t& inY2) const {
    inX1 = basic::CLng(DragX1);
    inY1 = basic::CLng(DragY1);
    inX2 = basic::CLng(DragX2);
    inY2 = basic::CLng(DragY2);
}

void ucViewport::GetDIBRegionData(int32_t& inX1, int32_t& inY1, int32_t& inX2, int32_t& inY2) const {
    const int32_t M = MagOf(m_Magnify);
    inX1 = basic::IDiv(basic::CLng(DragX1), M);
    inY1 = basic::IDiv(basic::CLng(DragY1), M);
    inX2 = basic::IDiv(basic::CLng(DragX2), M);
    inY2 = basic::IDiv(basic::CLng(DragY2), M);
    // a rectangle one pixel off the region's size either way is brought to its size
    const int32_t w = DIBregion.DIBWidth(), h = DIBregion.DIBHeight();
    // The far edge is inclusive, so it belongs at inX1 + w - 1. With w 10 and inX1 5 that is 14: a
    // 13 is raised and a 15 lowered, while anything further off stays as it is.
    if (w + inX1 == inX2 + 2) ++inX2;
    else if (w + inX1 == inX2) --inX2;
    if (h + inY1 == inY2 + 2) ++inY2;
    else if (h + inY1 == inY2) --inY2;
}

// Also refreshes VisibleStartX and VisibleStartY. At zoom 4 with ScrollX 40, display x 7 gives 1 +
// 10 = 11.
void ucViewport::DisplayToImagePoint(int32_t x, int32_t y, int32_t& px, int32_t& py) {
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    const int32_t M = MagOf(m_Magnify);
    px = basic::IDiv(x, M) + VisibleStartX;
    py = basic::IDiv(y, M) + VisibleStartY;
}

// Gives the top-left corner of the zoomed pixel, so a round trip through DisplayToImagePoint loses
// the position inside it: at zoom 4 and ScrollX 40, 7 becomes 11 and comes back as 4.
void ucViewport::ImageToDisplayPoint(int32_t x, int32_t y, int32_t& dx, int32_t& dy) {
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    const int32_t M = MagOf(m_Magnify);
    dx = (x - VisibleStartX) * M;
    dy = (y - VisibleStartY) * M;
}

void ucViewport::SyncScrollBars() {
    // While this flag is set ScrollBarMoved returns at once, so setting the bars does not start
    // another scroll.
    ScrollSyncBusy = true;
    HsbDisp.SetValue(ScrollX < HsbDisp.Max() ? ScrollX : HsbDisp.Max());
    VsbDisp.SetValue(ScrollY < VsbDisp.Max() ? ScrollY : VsbDisp.Max());
    ScrollSyncBusy = false;
    if (m_ShowRulers) DrawRulers();
}

void ucViewport::SetScrollSteps() {
    const int32_t M = MagOf(m_Magnify);
    // A page is the whole surface up to 100 pixels, and beyond that the largest multiple of the
    // zoom within 100: 99 at zoom 3, 96 at zoom 8. Steps thus stay on whole image pixels.
    auto large = [M](int32_t size) { return size <= 100 ? static_cast<int>(basic::CInt(size)) : basic::IDiv(100, M) * M; };
    if (HsbDisp.Visible()) {
        HsbDisp.SetSmallChange(M);
        HsbDisp.SetLargeChange(large(picDispScaleWidth()));
    }
    if (VsbDisp.Visible()) {
        VsbDisp.SetSmallChange(M);
        VsbDisp.SetLargeChange(large(picDispScaleHeight()));
    }
}

void ucViewport::HsbDisp_Change() { ScrollBarMoved(HsbDisp); }
void ucViewport::HsbDisp_Scroll() { ScrollBarMoved(HsbDisp); }
void ucViewport::VsbDisp_Change() { ScrollBarMoved(VsbDisp); }
void ucViewport::VsbDisp_Scroll() { ScrollBarMoved(VsbDisp); }

// Shared by both bars, for dragging and for the final change. It snaps the thumb, scrolls through
// SetScrollValues, then blends a waiting translucent region if the mouse is free.
void ucViewport::ScrollBarMoved(forms::ScrollBar& bar) {
    if (ScrollSyncBusy) return;
    // A translucent region is blended at its new place once the thumb is let go.
    if (RegionMoveReady() && m_RegionTranslucent) m_TranslucencyPending = true;
    // Snap to whole image pixels; an exact half of an even zoom rounds down.
    const int32_t M = MagOf(m_Magnify);
    // At zoom 4 a value of 10 leaves 2, which is not above half, and goes to 8; 11 leaves 3 and
    // goes to 12.
    if (M > 1) {
        const int32_t v = bar.Value();
        int32_t a = M * basic::IDiv(v, M);
        const int32_t r = basic::Mod(v, M);
        if (r != 0 && r > basic::IDiv(M, 2)) a += M;
        // The maximum need not be a multiple of the zoom, so rounding up could pass it.
        if (a > bar.Max()) a = bar.Max();
        ScrollSyncBusy = true;
        bar.SetValue(a);
        ScrollSyncBusy = false;
    }
    // Both bars are read, so the one that did not move keeps its offset.
    SetScrollValues(HsbDisp.Value(), VsbDisp.Value(), false, true);
    // While a control still holds the mouse the flag stays set, and picDisp_MouseMove does the
    // blending later.
    if (forms::Control::MouseCapture() == nullptr && RegionMoveReady() && m_RegionTranslucent &&
        m_TranslucencyPending)
        UpdateRegionDragging_Process_Translucent();
}

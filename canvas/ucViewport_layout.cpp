// Layout of the canvas and the repaint of its visible part.
#include <algorithm>
#include <memory>

#include "canvas/ucViewport.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

namespace {
using forms::PixelsToTwips;
using forms::TwipsToPixels;
constexpr int kLoadingW = 150, kLoadingH = 50;


using canvas_util::RegionPtr;

// Cls of a surface without a picture whose rectangle cover is drawn over next: the back colour
// goes only round it.
void ClsAround(forms::PictureBox& pic, int64_t l, int64_t t, int64_t r, int64_t b) {
    // The cover is clipped to the surface, and the right and bottom ends cannot fall below the
    // left and top: l = -3 and r = 40 on a width of 100 give 0 to 40. The bounds arrive in 64 bits
    // because a position plus a zoomed width may not fit in 32.
    const int32_t W = pic.InnerWidthPixels(), H = pic.InnerHeightPixels();
    const int32_t cl = int32_t(std::clamp<int64_t>(l, 0, W)), cr = int32_t(std::clamp<int64_t>(r, cl, W));
    const int32_t ct = int32_t(std::clamp<int64_t>(t, 0, H)), cb = int32_t(std::clamp<int64_t>(b, ct, H));
    // No part of the cover lies on the surface, so all of it needs clearing.
    if (cl >= cr || ct >= cb) {
        pic.Cls();
        return;
    }
    // Four strips that do not overlap: top and bottom at full width, left and right only between
    // them. A cover of 10 to 60 by 20 to 50 on 100 x 80 leaves rows 0 to 20 and 50 to 80, then
    // columns 0 to 10 and 60 to 100. Strips without area are skipped.
    const gdi::RECT parts[] = {{0, 0, W, ct}, {0, cb, W, H}, {0, ct, cl, cb}, {cr, ct, W, cb}};
    if (gdi::HBRUSH brush = gdi::CreateSolidBrush(pic.BackColor)) {
        for (const gdi::RECT& rc : parts)
            if (rc.right > rc.left && rc.bottom > rc.top) gdi::FillRect(pic.hDC(), &rc, brush);
        gdi::DeleteObject(brush);
    }
    // Cls also puts the print position back to the origin, so this path does the same.
    pic.CurrentX = pic.ScaleLeft();
    pic.CurrentY = pic.ScaleTop();
}
}  // namespace

void ucViewport::DrawLoadingMsg() {
    // Set before anything is measured, because the text widths and print positions below are in
    // pixels; only Move takes twips.
    picLoadingMsg.SetScaleMode(forms::vbPixels);
    picLoadingMsg.AutoRedraw = true;
    picLoadingMsg.Move(picLoadingMsg.Left(), picLoadingMsg.Top(), PixelsToTwips(kLoadingW), PixelsToTwips(kLoadingH));
    picLoadingMsg.BackColor = m_ViewportBackColor;
    picLoadingMsg.ForeColor = 0xFFFF00;
    picLoadingMsg.SetPicture({});
    picLoadingMsg.Cls();
    const double w = picLoadingMsg.ScaleWidth();
    // Centres the line: a text 40 wide in a box 150 wide starts at 55.
    picLoadingMsg.CurrentX = (w - picLoadingMsg.TextWidth("Loading")) / 2;
    picLoadingMsg.CurrentY = 1;
    picLoadingMsg.Print("Loading");
    picLoadingMsg.CurrentX = (w - picLoadingMsg.TextWidth("Please wait ....")) / 2 + 4;
    picLoadingMsg.CurrentY = 30;
    picLoadingMsg.Print("Please wait ....");
    // Keeps the printed text as the box's picture, so ShowLoadingMsg only has to place the box and
    // show it.
    picLoadingMsg.SetPictureFromImage();
}

// Shows the message centred, but only while there is no image and the canvas can hold the whole
// box; in any other case it is hidden. A box 150 wide on a canvas of 800 starts at 325.
void ucViewport::ShowLoadingMsg() {
    const double pw = picLoadingMsg.ScaleWidth(), ph = picLoadingMsg.ScaleHeight();
    if (!DIB.DIBhDIB() && ScaleWidth() >= pw && ScaleHeight() >= ph) {
        const int left = basic::CLng((ScaleWidth() - pw) / 2), top = basic::CLng((ScaleHeight() - ph) / 2);
        picLoadingMsg.Move(PixelsToTwips(left), PixelsToTwips(top));
        picLoadingMsg.SetVisible(true);
    } else {
        picLoadingMsg.SetVisible(false);
    }
}

void ucViewport::RemoveLoadingMsg() { picLoadingMsg.SetVisible(false); }

// PaintVisibleArea offers resize grips at zoom 1 in the hand scroll operation, which is the state
// chosen here, so edge dragging is suspended as well.
void ucViewport::SetUpForColourPick() {
    SetTransparentColor(0xFFFFFF);
    SetMagnify(1);
    SetCanvasOp(CanvasOpHandScroll);
    SetViewportScreenMode(ViewportScreenModeEdit);
    SetUseAlternativeRegionMarquee(false);
    SetSuspendCanvasResizeByEdgeDragging(true);
    SetMagnifyGlassFactor(1);
    SetHandScrollEnabled(false);
    SetToReportRightClickDataInScrollMode(true);
}

// Lays out the canvas in a fixed order: cap the size, set the bars, place picDisp, bring the
// scroll position into range, paint, then move a floating region along. Each step uses results of
// the one before. A maximum of 0 or less means no cap.
void ucViewport::ViewportResize() {
    // A resize caused by setting the scroll bars is already being laid out.
    if (ScrollSyncBusy) return;
    // Never larger than 2000 x 1500 screen pixels.
    if (m_CanvasMaxWidth > 0 && Width() > m_CanvasMaxWidth) SetWidth(m_CanvasMaxWidth);
    if (m_CanvasMaxHeight > 0 && Height() > m_CanvasMaxHeight) SetHeight(m_CanvasMaxHeight);
    // A floating region keeps its place in the image; a shape being drawn is given up.
    int32_t oldStartX = 0, oldStartY = 0;
    const bool hasImage = DIB.DIBhDIB() != nullptr;
    if (hasImage) {
        if (RegionMoveReady()) {
            // The old start must be read before the bars get new ranges; the difference to the new
            // start moves the region further down.
            GetVisibleStartInfo(oldStartX, oldStartY);
        } else {
            bool aborted = false;
            AbortShapesInProgress(aborted);
        }
    }
    // Without an image the call has already hidden the bars and the display, so nothing is left to
    // place.
    if (!LayoutScrollBars()) return;
    // The room beside the scroll bars, in pixels.
    const int32_t m = m_ViewportMargin, M = m_Magnify, R = m_ShowRulers ? kRulerWH : 0;
    const int32_t Vw = TwipsToPixels(VsbDisp.Width()), Hh = TwipsToPixels(HsbDisp.Height());
    // The bars' visibility was only just decided by LayoutScrollBars, so the room cannot be worked
    // out any earlier.
    const int32_t W0 = basic::CLng(VsbDisp.Visible() ? ScaleWidth() - Vw : ScaleWidth());
    const int32_t H0 = basic::CLng(HsbDisp.Visible() ? ScaleHeight() - Hh : ScaleHeight());
    // The display box: fitted into the view, or the zoomed image centred where it is smaller than the
    // room and cut to the room where it is larger.
    int32_t L = 0, T = 0, W = 0, H = 0;
    if (m_FitInView != 0) {
        const int32_t Bw = basic::CLng(ScaleWidth() - 2 * m - R), Bh = basic::CLng(ScaleHeight() - 2 * m - R);
        int32_t x = 0, y = 0;
        // Fills in the position and size for an image fitted into the room between the margins;
        // the position is then kept from falling inside the margin.
        DIB.GetBestFitPointAndSize(Bw, Bh, x, y, W, H, m_FitInEvenIfSmaller);
        L = x < m ? m : x;
        T = y < m ? m : y;
    } else {
        const int64_t wd = static_cast<int64_t>(DIB.DIBWidth()) * M, hd = static_cast<int64_t>(DIB.DIBHeight()) * M;
        // With ScaleWidth 800, margin 10, no rulers and no bar, the room is 780. An image 600 wide
        // after zoom is centred at L = 100; one of 1000 starts at L = 10 and is cut to W = 780,
        // with the rest reached by scrolling.
        if (W0 - 2 * m - R < wd) {
            L = m;
            W = W0 - 2 * m - R;
        } else {
            // The narrowing loses nothing, as wd is at most the room here and that is a 32-bit
            // value.
            W = static_cast<int32_t>(wd);
            L = basic::IDiv(W0 - W - R, 2);
        }
        if (H0 - 2 * m - R < hd) {
            T = m;
            H = H0 - 2 * m - R;
        } else {
            H = static_cast<int32_t>(hd);
            T = basic::IDiv(H0 - H - R, 2);
        }
    }
    if (m_ShowRulers) {
        // The sizes above already left out the rulers' strip, so only the origin moves past it.
        L += kRulerWH;
        T += kRulerWH;
    }
    // A canvas smaller than its margins and rulers gives a negative room, which must not reach
    // Move.
    if (W < 0) W = 0;
    if (H < 0) H = 0;
    picDisp.Move(PixelsToTwips(L), PixelsToTwips(T), PixelsToTwips(W), PixelsToTwips(H));
    // The scroll position stays inside the new range.
    if (HsbDisp.Visible() && HsbDisp.Value() != 0) {
        if (HsbDisp.Value() > HsbDisp.Max()) {
            // Setting the value can set off another resize; the flag makes that one return at once
            // instead of laying out again inside this one.
            ScrollSyncBusy = true;
            HsbDisp.SetValue(HsbDisp.Max());
            ScrollSyncBusy = false;
        }
        ScrollX = HsbDisp.Value();
    } else {
        // A hidden bar or one at 0 means the view starts at the image's first column, so an old
        // offset must not survive.
        ScrollX = 0;
    }
    if (VsbDisp.Visible() && VsbDisp.Value() != 0) {
        if (VsbDisp.Value() > VsbDisp.Max()) {
            ScrollSyncBusy = true;
            VsbDisp.SetValue(VsbDisp.Max());
            ScrollSyncBusy = false;
        }
        ScrollY = VsbDisp.Value();
    } else {
        ScrollY = 0;
    }
    LastScrollX = ScrollX;
    LastScrollY = ScrollY;
    ViewportPicPaint();
    // A floating region follows the view.
    if (DIB.DIBhDIB() && RegionMoveReady()) {
        int32_t nx = 0, ny = 0;
        GetVisibleStartInfo(nx, ny);
        // The shift is in display pixels and runs against the view: a start that goes from 40 to
        // 30 at M = 2 moves the region 20 to the right, over the same image pixels.
        if (nx != oldStartX || ny != oldStartY) AdjustRegionForNewOrigin((oldStartX - nx) * M, (oldStartY - ny) * M);
    }
    // Queued events run here, so their handlers may change the canvas before the lines below; W
    // and H still hold the size of this pass.
    forms::DoEvents();
    SetScrollSteps();
    if (m_ShowRulers) LayoutRulers();
    if (m_FitInView != 0) NotifyFitInDisplaySize.Raise(W, H);
}

// Decides which bars are needed, places them and sets their ranges in display pixels, not image
// pixels. Returns false when there is no image, after clearing the ranges and hiding the bars and
// rulers.
bool ucViewport::LayoutScrollBars() {
    if (!DIB.DIBhDIB()) {
        HsbDisp.SetMax(0);
        VsbDisp.SetMax(0);
        ScrollMaxX = ScrollMaxY = 0;
        ViewportCleanse();
        for (forms::Control* c : std::initializer_list<forms::Control*>{
                 &HsbDisp, &VsbDisp, &picJunctionScrollBars, &picRulerHor, &picRulerVer, &picJunctionRulers})
            c->SetVisible(false);
        // In twips: the box ends at -15 in both directions, so the display lies wholly outside the
        // canvas while staying a visible control.
        picDisp.Move(-90, -90, 75, 75);
        PaintMarginArea();
        return false;
    }
    // Held while the bars are moved and shown, so that a resize this causes does not start a
    // second layout.
    ScrollSyncBusy = true;
    const int32_t m = m_ViewportMargin, M = m_Magnify, R = m_ShowRulers ? kRulerWH : 0;
    const int32_t Vw = TwipsToPixels(VsbDisp.Width()), Hh = TwipsToPixels(HsbDisp.Height());
    const int32_t A = basic::CLng(ScaleWidth() - R), B = basic::CLng(ScaleHeight() - R);
    // 64-bit: a large image at a high zoom exceeds 32 bits of display pixels
    const int64_t Wd = static_cast<int64_t>(DIB.DIBWidth()) * M, Hd = static_cast<int64_t>(DIB.DIBHeight()) * M;
    const int64_t Wa = A - 2 * m, Ha = B - 2 * m;
    bool needH = false, needV = false;
    if (m_FitInView != 1) {
        needH = Wd > Wa;
        needV = Hd > Ha;
        // each bar takes room from the other direction
        if (!needH && needV && Wd > Wa - Vw) needH = true;
        // With a room of 500 each way, no margin and bars 17 thick, an image of 600 x 490 needs
        // the horizontal bar; that leaves 483 rows, so the vertical one is needed too.
        if (!needV && needH && Hd > Ha - Hh) needV = true;
        if (!needH && needV && Wd > Wa - Vw) needH = true;
    }
    // The bars take 32-bit ranges, so a larger one stops at INT32_MAX and a negative one becomes
    // 0.
    auto clampMax = [](int64_t v) { return static_cast<int32_t>(v < 0 ? 0 : (v > INT32_MAX ? INT32_MAX : v)); };
    int32_t maxV = 0, maxH = 0;
    if (needV) {
        int32_t left = A - Vw, height = needH ? B - Hh : B;
        // A and B leave out the rulers' strip, but the bar is placed in canvas coordinates from
        // the top edge, so the strip is added back.
        if (m_ShowRulers) {
            left += kRulerWH;
            height += kRulerWH;
        }
        VsbDisp.Move(PixelsToTwips(left), 0, VsbDisp.Width(), PixelsToTwips(height < 0 ? 0 : height));
        // The range ends where the last row is just in view: Hd = 1000, B = 500, Hh = 17 and a
        // margin of 10 give 537, and the display is then 463 high, which adds up to 1000.
        maxV = clampMax(needH ? Hd - (B - Hh) + 2 * m : Hd - B + 2 * m);
        VsbDisp.SetMax(maxV);
        VsbDisp.SetVisible(true);
    } else {
        VsbDisp.SetVisible(false);
        VsbDisp.SetMax(0);
    }
    if (needH) {
        int32_t top = B - Hh, width = needV ? A - Vw : A;
        if (m_ShowRulers) {
            top += kRulerWH;
            width += kRulerWH;
        }
        HsbDisp.Move(0, PixelsToTwips(top), PixelsToTwips(width < 0 ? 0 : width), HsbDisp.Height());
        maxH = clampMax(needV ? Wd - (A - Vw) + 2 * m : Wd - A + 2 * m);
        HsbDisp.SetMax(maxH);
        HsbDisp.SetVisible(true);
    } else {
        HsbDisp.SetVisible(false);
        HsbDisp.SetMax(0);
    }
    // PaintVisibleArea reads these to choose, for each direction, between the whole image and a
    // scrolled part.
    ScrollMaxY = maxV;
    ScrollMaxX = maxH;
    ScrollSyncBusy = false;
    return true;
}

// Works out which image pixels (PaintSrc) go to which display pixels (PaintDst), paints margin and
// image from that, then updates the corner box and the grips.
void ucViewport::PaintVisibleArea() {
    if (!DIB.DIBhDIB()) return;
    const int32_t M = m_Magnify < 1 ? 1 : m_Magnify;
    const int32_t pw = picDispScaleWidth(), ph = picDispScaleHeight();
    if (m_FitInView != 0) {
        PaintSrcLeft = 0;
        PaintSrcTop = 0;
        PaintSrcWidth = DIB.DIBWidth();
        PaintSrcHeight = DIB.DIBHeight();
        PaintDstLeft = 0;
        PaintDstTop = 0;
        PaintDstWidth = pw;
        PaintDstHeight = ph;
    } else {
        if (ScrollMaxX <= 0) {
            PaintSrcLeft = 0;
            PaintSrcWidth = DIB.DIBWidth();
            PaintDstLeft = 0;
            PaintDstWidth = pw;
        } else {
            // A scroll position inside a zoomed pixel starts the target left of the surface:
            // ScrollX = 10 at M = 4 gives source column 2 and target -2, so only the right half of
            // that column shows.
            PaintSrcLeft = basic::IDiv(ScrollX, M);
            // Rounded up so that a partly visible last pixel is included: a width of 50 at M = 4
            // needs 13 columns, drawn 52 wide.
            PaintSrcWidth = basic::IDiv(pw, M) + (basic::Mod(pw, M) != 0 ? 1 : 0);
            PaintDstLeft = -basic::Mod(ScrollX, M);
            PaintDstWidth = M * PaintSrcWidth;
        }
        if (ScrollMaxY <= 0) {
            PaintSrcTop = 0;
            PaintSrcHeight = DIB.DIBHeight();
            PaintDstTop = 0;
            PaintDstHeight = ph;
        } else {
            PaintSrcTop = basic::IDiv(ScrollY, M);
            PaintSrcHeight = basic::IDiv(ph, M) + (basic::Mod(ph, M) != 0 ? 1 : 0);
            PaintDstTop = -basic::Mod(ScrollY, M);
            PaintDstHeight = M * PaintSrcHeight;
        }
    }
    PaintMarginArea();
    PaintStrokeArea();
    // the corner box between the bars
    if (HsbDisp.Visible() && VsbDisp.Visible()) {
        picJunctionScrollBars.Move(HsbDisp.Left() + HsbDisp.Width(), VsbDisp.Top() + VsbDisp.Height());
        picJunctionScrollBars.SetVisible(true);
    } else {
        picJunctionScrollBars.SetVisible(false);
    }
    ShowGrips(false);
    // Grips appear only when dragging an edge has a clear meaning: zoom 1, no fitting, no bars, an
    // image of at least 16 pixels each way and more than 4 free pixels in at least one direction.
    if (!m_SuspendCanvasResizeByEdgeDragging && m_GripsForViewportResizeByDragging != 2 && !HsbDisp.Visible() &&
        !VsbDisp.Visible() && m_CanvasOp == CanvasOpHandScroll && m_FitInView == 0 && M == 1 &&
        DIB.DIBWidth() >= 16 && DIB.DIBHeight() >= 16 &&
        (DIB.DIBHeight() < ViewportScaleHeight() - 4 || DIB.DIBWidth() < ViewportScaleWidth() - 4)) {
        // The frame is fitted to the grips, so they are placed first, and they are shown only once
        // both are in position.
        PlaceGrips();
        FitDragFrameToGrips();
        ShowGrips(true);
    }
}

// Repaints the image alone from the PaintSrc and PaintDst values that the last PaintVisibleArea
// left, so those must still match the zoom, scroll position and display size.
void ucViewport::PaintStrokeArea() {
    if (!DIB.DIBhDIB()) return;
    // only the visible rectangle is stretched: pixel blocks at the zoom, no smoothing
    picDisp.SetPicture({});
    // The stretch writes every pixel of its destination when its source lies inside DIB, so
    // Cls clears only round it; the result is kept as the picture without a copy.
    const bool inside = PaintSrcLeft >= 0 && PaintSrcTop >= 0 && PaintSrcWidth > 0 && PaintSrcHeight > 0 &&
                        int64_t(PaintSrcLeft) + PaintSrcWidth <= DIB.DIBWidth() &&
                        int64_t(PaintSrcTop) + PaintSrcHeight <= DIB.DIBHeight() && PaintDstWidth > 0 &&
                        PaintDstHeight > 0;
    if (inside)
        ClsAround(picDisp, PaintDstLeft, PaintDstTop, int64_t(PaintDstLeft) + PaintDstWidth,
                  int64_t(PaintDstTop) + PaintDstHeight);
    else
        picDisp.Cls();
    DIB.StretchPaintFromDIBToPic(DIB, picDisp, false, PaintDstLeft, PaintDstTop, PaintDstWidth, PaintDstHeight,
                                 PaintSrcLeft, PaintSrcTop, PaintSrcWidth, PaintSrcHeight);
    picDisp.SetPictureFromImage();
}

// Fills the canvas round picDisp with the system's workspace colour. The inputs and the surface's
// change count are remembered, so repeated paints with an unchanged layout cost almost nothing.
void ucViewport::PaintMarginArea() {
    const int32_t sw = ViewportScaleWidth(), sh = ViewportScaleHeight();
    const int32_t l = TwipsToPixels(picDisp.Left()), t = TwipsToPixels(picDisp.Top());
    const int32_t w = TwipsToPixels(picDisp.Width()), h = TwipsToPixels(picDisp.Height());
    const uint32_t margin = gdi::GetSysColor(gdi::COLOR_APPWORKSPACE);
    // The surface keeps its margin: nothing to do while the layout and colours are the same
    // and nothing else drew on the surface (a picture of its own is drawn again each time).
    const std::array<int64_t, 10> paintedFor{sw, sh, l, t, w, h, Surface::BackColor, margin, InnerWidthPixels(),
                                             InnerHeightPixels()};
    if (!HasPicture() && paintedFor == MarginPaintedFor && ChangeCount() == MarginPaintedAt) return;
    Cls();
    RegionPtr whole(gdi::CreateRectRgn(0, 0, sw, sh));
    // Regions leave out their right and bottom edges, and 1 more is taken off here, so the margin
    // colour also runs under picDisp's last column and row and no gap opens at the border.
    RegionPtr inner(gdi::CreateRectRgn(l, t, l + w - 1, t + h - 1));
    if (!whole || !inner) return;
    gdi::CombineRgn(whole.get(), whole.get(), inner.get(), gdi::RGN_DIFF);
    gdi::HBRUSH brush = gdi::CreateSolidBrush(margin);
    if (brush) {
        gdi::FillRgn(hDC(), whole.get(), brush);
        gdi::DeleteObject(brush);
    }
    Refresh();
    // The count is taken after this method's own drawing; taken earlier, that drawing would look
    // like a foreign change. Without a brush nothing is remembered, so the next call tries again.
    if (brush) {
        MarginPaintedFor = paintedFor;
        MarginPaintedAt = ChangeCount();
    }
}

void ucViewport::ViewportPicPaint() {
    PaintVisibleArea();
    // The rubber band goes on after the paint, which replaces the display's content and would wipe
    // it. In the lasso operation no rectangle is drawn; the lasso's outline comes from
    // DrawLassoPath.
    if (m_RegionMoveReady && m_CanvasOp != CanvasOpLasso) DrawRegionRubberBand();
}

// The document window's layout: the canvas on resize, and the window fitted to the image.
#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "document/frmOrvikPaint.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/forms/formkit.h"

namespace {

// Each step of a window event on its own: one that fails does not stop the next.
using forms::Step;

}  // namespace

void frmOrvikPaint::Form_Resize() {
    if (CommandBusy != 0) return;
    IMainFrame* f = IMainFrame::Current();
    if (WindowState() == forms::vbMinimized) {
        Step([&] { Do_imgToolsClick(19); });  // the toolbox's clear command
        return;
    }
    // Smaller than the least size springs back to it; an equal size needs no second move.
    Step([&] {
        if (Width() < MinWindowWidth) SetWidth(MinWindowWidth);
        if (Height() < MinWindowHeight) SetHeight(MinWindowHeight);
    });
    // The canvas 2 pixels inside the client area on every side, within its own limits.
    Step([&] {
        int32_t w = forms::PixelsToTwips(InnerWidthPixels() - 4), h = forms::PixelsToTwips(InnerHeightPixels() - 4);
        if (MaxCanvasWidth > 0 && w > MaxCanvasWidth) w = MaxCanvasWidth;
        if (MaxCanvasHeight > 0 && h > MaxCanvasHeight) h = MaxCanvasHeight;
        if (w > 0 && h > 0) Viewport.Move(forms::PixelsToTwips(2), forms::PixelsToTwips(2), w, h);
    });
    Step([&] { AllowOrDisallowQuickScroll(); });
    Step([&] {
        for (forms::Form* p : forms::LoadedForms())
            if (basic::LCase(p->Name) == "frmorvikpanoramic") p->Refresh();
    });
    const bool image = Viewport.DIB.DIBhDIB() != nullptr;
    Step([&] {
        if (!image || !f) return;
        int32_t w = 0, h = 0;
        if (Viewport.ViewportScreenMode() == ViewportScreenModeView && Viewport.FitInView() == 1) {
            Viewport.GetCurrentSaveDIBSize(w, h);
        } else {
            w = Viewport.DIB.DIBWidth() * Viewport.Magnify();
            h = Viewport.DIB.DIBHeight() * Viewport.Magnify();
        }
        f->SetStatusText(4, std::to_string(w) + " x " + std::to_string(h));
    });
    Step([&] {
        if (WindowState() != forms::vbMaximized || !image) return;
        if (Viewport.RegionMoveReady() || Viewport.CanvasOp() == CanvasOpGlass)
            Viewport.AdjRegionDispPos_After_FormMax();
        else if (Viewport.CanvasOp() == CanvasOpBezier)
            Viewport.updateBezierNodePositions();
    });
}

void frmOrvikPaint::WindowSizeForImage(const WindowSizeTerms& t, int32_t& W, int32_t& H) {
    using basic::CLng;
    // Each term rounded on its own, then added.
    W = CLng(t.tx * t.imageWidth) + CLng(t.tx * 2 * t.margin) + (t.canvasWidth - CLng(t.tx * t.canvasScaleWidth)) +
        CLng(t.tx * 4) + CLng(t.tx * 2 * t.frameX);
    H = CLng(t.ty * t.imageHeight) + CLng(t.ty * 2 * t.margin) +
        (t.canvasHeight - CLng(t.ty * t.canvasScaleHeight)) + CLng(t.ty * 2 * t.frameY) + CLng(t.ty * 4) +
        CLng(t.ty * t.caption);
    if (t.rulers) {
        W = CLng(W + t.tx * t.rulerWH);
        H = CLng(H + t.ty * t.rulerWH);
    }
}

void frmOrvikPaint::ImageWindowSize(int32_t& W, int32_t& H) {
    WindowSizeTerms t;
    t.tx = t.ty = forms::TwipsPerPixel;
    t.imageWidth = Viewport.DIB.DIBWidth();
    t.imageHeight = Viewport.DIB.DIBHeight();
    t.margin = Viewport.ViewportMargin();
    t.canvasWidth = Viewport.ViewportWidth();
    t.canvasHeight = Viewport.ViewportHeight();
    t.canvasScaleWidth = Viewport.ViewportScaleWidth();
    t.canvasScaleHeight = Viewport.ViewportScaleHeight();
    t.rulers = Viewport.ShowRulers();
    t.rulerWH = Viewport.RulerWH();
    // The toolkit's classic sizable frame stands for the system's metrics.
    t.frameX = t.frameY = forms::FormBorderPixels(BorderStyle);
    t.caption = forms::FormCaptionPixels;
    WindowSizeForImage(t, W, H);
}

void frmOrvikPaint::ZoomBackToOne() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    if (f->PaintZoomShown()) {
        f->SetMagnifyIndex(0);  // its Click passes factor 1 on to the document
    } else if (!f->FitInChecked() && basic::Val(f->ZoomScaleText()) > 1) {
        Do_cmdZoomClick(5);
    }
}

void frmOrvikPaint::FitWindowToImage() {
    int32_t W = 0, H = 0;
    ImageWindowSize(W, H);
    if (W < MinWindowWidth || H < MinWindowHeight || W > basOrvikMain::MaxDocWidth || H > basOrvikMain::MaxDocHeight)
        return;
    IMainFrame* f = IMainFrame::Current();
    FinishRegionOperation();
    basOrvikMain::CloseFloatingForms();
    if (f) f->FlatAllToolsImages();
    ZoomBackToOne();
    if (f && f->WindowState() != forms::vbMaximized) f->SetWindowState(forms::vbMaximized);
    if (WindowState() != forms::vbNormal) SetWindowState(forms::vbNormal);
    Move(0, 0, W, H);
}

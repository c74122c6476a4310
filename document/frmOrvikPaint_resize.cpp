// The Resize menu: reset size, adjust edges and shift image on the canvas image, and the
// streamline windows that work on files.
#include <cstdint>
#include <string>

#include "app/IMainFrame.h"
#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain.h"
#include "app/menu_items.h"
#include "core/basGDIProc.h"
#include "document/frmOrvikPaint.h"
#include "document/frmOrvikPanoramic.h"
#include "effects/effect_request.h"
#include "effects/geometry_ops.h"
#include "effects/resize_request.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"

namespace {

using gdi::colour::kWhite;

// A size the image may take: at least one pixel a side, no side over 32,760, at most 25,000,000
// pixels.
bool SizeAllowed(int64_t w, int64_t h) { return w >= 1 && h >= 1 && w <= 32760 && h <= 32760 && w * h <= 25000000; }

// Half a size difference, halves to the even neighbour.
int32_t Centre(int32_t d) { return basic::CLng(d / 2.0); }

}  // namespace

// The common entry to the three image commands. It ends unfinished drawing, refuses while Fit In
// is on, returns the zoom to one and then runs the chosen command.
void frmOrvikPaint::mnuResizeSub_Click(int Index) {
    using namespace basOrvikMain;
    // Three items show a dialog; Streamline only opens its submenu: nothing is committed or reset
    // for that.
    using namespace resize_menu;
    if ((Index != ResetSize && Index != AdjustEdges && Index != ShiftImage) || !Viewport.DIB.DIBhDIB()) return;
    try {
        AbortUnfinishedShape();
        FinishRegionOperation();
        // Asked again because ending the shape and the region works on the canvas, and the
        // commands below rely on an image being there.
        if (!Viewport.DIB.DIBhDIB()) return;
        if (Viewport.FitInView() == 1) {
            forms::MsgBox("Cannot carry out resize or shift when Fit In box is checked.",
                          forms::vbOKOnly | forms::vbInformation, basic::MessageTitle);
            return;
        }
        ZoomBackToOne();
        frmOrvikPanoramic::CloseIfOpen();
        if (Index == ResetSize) ResetImageSize();
        else if (Index == AdjustEdges) AdjustImageEdges();
        else RunShiftImage();
    } catch (...) {
        // DIBtemp is a scratch bitmap shared by these commands. A command that fails halfway may
        // leave a full-size copy in it and a busy pointer on screen, so both are put back.
        DIBtemp.ClearUp();
        forms::Screen::SetMousePointer(forms::vbDefault);
    }
}

// Mode decides what the new size means. Modes 0 and 1 scale the image to it, 2 and 3 scale the
// picture but keep the canvas at W by H, and 4 to 6 change the canvas without scaling.
void frmOrvikPaint::ResetImageSize() {
    using namespace basOrvikMain;
    clsDIB& dib = Viewport.DIB;
    const int32_t W = dib.DIBWidth(), H = dib.DIBHeight();
    // Opened before the dialog. A return before cmd.Changed() ends the command without reporting a
    // change.
    EditingCommand cmd(*this, EditingCommand::ImageReplaced());
    CloseFloatingForms();
    // A dialog that never answers has not resized.
    ResizeRequest request{.width = W, .height = H};
    ShowNamedDialog<ICanvasHost>("frmOrvikResize", *this, request);
    if (!request.applied || !dib.DIBhDIB()) return;
    forms::DoEvents();
    const int32_t w = request.width, h = request.height;
    const int16_t mode = ResizeMode;
    // The size is tested again here whatever the dialog allowed, since bitmaps of that size are
    // created next.
    if (!SizeAllowed(w, h) || mode < 0 || mode > 6) return;
    // The image may have gone or changed size while the dialog was up.
    if (!dib.DIBhDIB() || dib.DIBWidth() != W || dib.DIBHeight() != H) return;

    forms::BusyPointer busy;
    bool done = false;
    // Mode 4 keeps the old image at the top left, 5 works from the differences W - w and H - h,
    // and 6 centres it. In mode 6 a width going from 100 to 160 puts the image at 30; going to 60
    // puts it at -20, so 20 pixels are lost on each side.
    if (mode >= 4) {
        if (!DIBtemp.CreateBlankDIB(w, h, 32, kWhite, false)) return;
        if (mode == 4) DIBtemp.PaintFromDIBtoDIB(dib, DIBtemp);
        else if (mode == 5) DIBtemp.PaintFromDIBtoDIB(dib, DIBtemp, 0, 0, w, h, W - w, H - h);
        else DIBtemp.PaintFromDIBtoDIB(dib, DIBtemp, Centre(w - W), Centre(h - H));
        done = ReplaceImageWith(DIBtemp);
    } else if (GDIplusAvailable == -1 && request.useGdiplus) {
        uint32_t key = kWhite;
        bool restore = true;
        // Even modes are smoothed and odd ones are not. The branch without GDI+ makes the same
        // split between bilinear and plain stretching.
        const bool smooth = mode == 0 || mode == 2;
        if (mode <= 1) {
            done = basGDIProc::ResizeDIBWithGDIplus(dib, w, h, smooth, key, restore);
        } else if (DIBtemp.CreateBlankDIB(W, H, 32, kWhite, false)) {
            // Modes 2 and 3 scale a copy, because the canvas bitmap itself has to keep its size.
            // If the scaling fails, the image has not been touched.
            DIBtemp.PaintFromDIBtoDIB(dib, DIBtemp);
            if (basGDIProc::ResizeDIBWithGDIplus(DIBtemp, w, h, smooth, key, restore)) {
                uint32_t white = kWhite;
                dib.ColorBackGroundDIB(dib, white);
                // Centres the scaled picture on the whitened canvas. With W at 100, a width of 50
                // lands at 25, and one of 200 at -50, which shows its middle part.
                dib.PaintFromDIBtoDIB(DIBtemp, dib, Centre(W - w), Centre(H - h));
                done = true;
            }
            DIBtemp.ClearUp();
        }
    } else {
        if (!DIBtemp.CreateBlankDIB(w, h, 32, kWhite, false)) return;
        if (mode == 0 || mode == 2) dib.BiLinearResizeDIB32(dib, DIBtemp);
        else dib.StretchPaintFromDIBtoDIB(dib, DIBtemp, false);
        // The scaled picture is in DIBtemp by now, so the canvas bitmap can be whitened and
        // painted over.
        if (mode >= 2) {
            Viewport.ViewportCleanse();
            uint32_t white = kWhite;
            dib.ColorBackGroundDIB(dib, white);
            dib.PaintFromDIBtoDIB(DIBtemp, dib, Centre(W - w), Centre(H - h));
            DIBtemp.ClearUp();
            done = true;
        } else {
            done = ReplaceImageWith(DIBtemp);
        }
    }
    DIBtemp.ClearUp();
    busy.Restore();
    // Nothing is reported as changed on this path; the viewport is just laid out again.
    if (!done || !dib.DIBhDIB()) {
        Viewport.ViewportResize();
        return;
    }
    Viewport.ViewportResize();
    cmd.Changed();
    Viewport.SetScrollValues(0, 0, true, true);
    RefreshViewButtons();
    ShowImageSizeStatus();
}

// Adds to or takes from the image along the chosen edges. The kEdgeChanges row for the direction
// gives, per pixel, the change in size and how far the old image moves.
void frmOrvikPaint::AdjustImageEdges() {
    using namespace basOrvikMain;
    EditingCommand cmd(*this, EditingCommand::ImageReplaced());
    clsDIB& dib = Viewport.DIB;
    AdjustEdgeRequest request{.width = dib.DIBWidth(), .height = dib.DIBHeight()};
    CloseFloatingForms();
    ShowNamedDialog<ICanvasHost>("frmOrvikAdjustEdge", *this, request);
    if (!request.applied) return;
    const int direction = request.direction;
    const int32_t n = request.pixels;
    // The direction indexes the table below, so the range test must come first.
    if (n == 0 || direction < 0 || direction > 8) return;
    if (!dib.DIBhDIB()) return;
    const int32_t W = dib.DIBWidth(), H = dib.DIBHeight();
    // New size and the old image's place, per direction.
    const geometry_ops::EdgeChange& e = geometry_ops::kEdgeChanges[direction];
    // Worked out in 64 bits so that a large pixel count cannot wrap round before SizeAllowed sees
    // it. With dw at 1, a width of 200 and n = 50 give 250.
    const int64_t nw = int64_t(W) + int64_t(e.dw) * n, nh = int64_t(H) + int64_t(e.dh) * n;
    if (!SizeAllowed(nw, nh)) return;
    Viewport.SetCanvasOp(CanvasOpHandScroll);

    // The canvas bitmap is created anew in place, which loses its pixels, so the copy has to exist
    // before that.
    if (!DIBtemp.CreateBlankDIB(W, H, 32, kWhite, false)) return;
    DIBtemp.PaintFromDIBtoDIB(dib, DIBtemp);
    if (!dib.CreateBlankDIB(int32_t(nw), int32_t(nh), 32, kWhite, false)) {
        // The old image stays.
        if (dib.CreateBlankDIB(W, H, 32, kWhite, false)) dib.PaintFromDIBtoDIB(DIBtemp, dib);
        DIBtemp.ClearUp();
        Viewport.ViewportResize();
        return;
    }
    dib.PaintFromDIBtoDIB(DIBtemp, dib, e.px * n, e.py * n);
    DIBtemp.ClearUp();
    Viewport.ViewportResize();
    cmd.Changed();

    bool vBar = false, hBar = false;
    Viewport.GetScrollBarVisibilityInfo(vBar, hBar);
    if (vBar || hBar) {
        int32_t X = 0, Y = 0;
        // Starts from the far end of both scroll ranges. When both bars show, directions 0 and 2
        // go back to the start on both axes, 1 and 3 on one axis, and 4 to 8 stay at the far end.
        Viewport.GetScrollMaxInfo(X, Y);
        if (vBar) {
            if (direction == 0) X = Y = 0;
            else if (direction == 1) Y = 0;
        } else {
            X = 0;
        }
        if (hBar) {
            if (direction == 2) X = Y = 0;
            else if (direction == 3) X = 0;
        } else {
            Y = 0;
        }
        Viewport.SetScrollValues(X, Y, true, true);
    }
    RefreshViewButtons();
    ShowImageSizeStatus();
}

void frmOrvikPaint::RunShiftImage() {
    using namespace basOrvikMain;
    const int32_t W = Viewport.DIB.DIBWidth(), H = Viewport.DIB.DIBHeight();
    // Tested before the command is opened, so a refusal leaves nothing to end.
    if (W == 1 && H == 1) {
        forms::MsgBox("Image at " + std::to_string(W) + "x" + std::to_string(H) + " is too small to run Shift Image.",
                      forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    EditingCommand cmd(*this, EditingCommand::ImageReplaced());
    CloseFloatingForms();
    EffectRequest request;
    ShowNamedDialog<ICanvasHost>("frmOrvikShiftImage", *this, request);
    forms::DoEvents();
    // No pixels are moved here: once the request is marked applied, what remains is to lay out the
    // viewport and report the change.
    if (!request.applied || !Viewport.DIB.DIBhDIB()) return;
    Viewport.ViewportResize();
    cmd.Changed();
}

// Opens the window for work on files, so it neither asks for an image nor opens an editing
// command.
void frmOrvikPaint::mnuResizeSubStreamlineSub_Click(int Index) {
    using namespace basOrvikMain;
    if (Index < 0 || Index > 1) return;
    CloseFloatingForms();
    CheckLowRAM();
    FinishRegionOperation();
    // Set before the window opens, so that the chosen entry, 0 or 1, is already in place when it
    // starts.
    DialogMode = static_cast<int16_t>(Index);
    ShowNamedWindow("frmOrvikBatchResize");
}

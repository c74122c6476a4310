// Zoom steps, the zoom list, fit-in and the magnifying glass: the main window relays its zoom
// controls here, the document changes its canvas and writes the controls and panels back.
#include "document/frmOrvikPaint.h"

#include <string>

#include "app/IMainFrame.h"
#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain.h"
#include "document/frmOrvikPanoramic.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"

namespace {

// A zoom request, from a button or from the list, takes the same path: the old factor and scroll
// position are read, the enlarged size is checked, a region operation is ended, and only then does
// the canvas get its new factor, layout and scroll position. The old values have to be read before
// SetMagnify because the new position is scaled from them. Button states are worked out afterwards
// from the canvas and the main frame instead of being remembered here. CommandBusy keeps the
// handlers from answering control changes that the code makes itself.
constexpr int32_t kMaxDisplaySide = 32760;
// Factor g sits at list index g - 1, so 1 to 8 are the entries 0 to 7.
constexpr int16_t kMaxZoom = 8;

std::string SizeText(int64_t w, int64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

void ShowSizeRefusal() {
    forms::MsgBox("Will result in width or height exceeding the max " + std::to_string(kMaxDisplaySide) +
                      " pixels.",
                  forms::vbOKOnly, basic::MessageTitle);
}

}  // namespace

bool frmOrvikPaint::ViewHasImage() const { return Viewport.DIB.DIBhDIB() != nullptr; }

void frmOrvikPaint::WriteDisplaySize(int64_t w, int64_t h) {
    if (IMainFrame* f = IMainFrame::Current()) f->SetStatusText(4, SizeText(w, h));
}

// CommandBusy is cleared because the exception may have come while Do_cmdZoomClick had it raised;
// left at -1, it would make the list, fit-in and glass handlers return at once from then on.
void frmOrvikPaint::ShowZoomStepFailure() {
    CommandBusy = 0;
    forms::Screen::SetMousePointer(forms::vbDefault);
    forms::MsgBox("Failed to zoom in, probably due to size/memory limit of enlarged image.", forms::vbOKOnly);
}

// Buttons 0 to 2 form the paint group and 3 to 5 the view group. Without an image all six go off;
// with fit-in checked in view mode only 3 to 5 do; otherwise the factor decides.
void frmOrvikPaint::testSetZoomButtons() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    if (!ViewHasImage()) {
        for (int i = 0; i < 6; ++i) f->SetZoomButtonEnabled(i, false);
        return;
    }
    const int16_t g = Viewport.Magnify();
    if (f->ViewZoomShown()) {
        if (f->FitInChecked()) {
            for (int i = 3; i < 6; ++i) f->SetZoomButtonEnabled(i, false);
            return;
        }
    }
    SetZoomButtonsFor(g);
}

// Each group is ordered in, out, back to 1, as inIndex % 3 in Do_cmdZoomClick expects. At factor 1
// only the first is enabled, at 8 only the other two, at 4 all three.
void frmOrvikPaint::SetZoomButtonsFor(int16_t g) {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    // Only the visible group; the hidden one is set when its mode comes back.
    int first = -1;
    if (f->ViewZoomShown()) first = 3;
    else if (f->PaintZoomShown()) first = 0;
    if (first < 0) return;
    f->SetZoomButtonEnabled(first, g < kMaxZoom);
    f->SetZoomButtonEnabled(first + 1, g > 1);
    f->SetZoomButtonEnabled(first + 2, g > 1);
}

void frmOrvikPaint::RefreshViewButtons() {
    IMainFrame* f = IMainFrame::Current();
    if (!ViewHasImage() || (f && f->FitInChecked())) OnOffQuickScroll(false);
    testSetZoomButtons();
    SetGlassButtonEnabled();
    AllowOrDisallowQuickScroll();
}

void frmOrvikPaint::ResetZoomAndView() {
    frmOrvikPanoramic::CloseIfOpen();
    Viewport.SetCanvasOp(CanvasOpHandScroll);
    Viewport.SetMagnify(1);
    if (IMainFrame* f = IMainFrame::Current()) {
        // The flag is raised just for these two writes, which come from code and not from the
        // user. Index 0 is the entry for factor 1.
        basOrvikMain::SuppressControlEvents = -1;
        f->SetZoomScaleText("1");
        f->SetMagnifyIndex(0);
        basOrvikMain::SuppressControlEvents = 0;
    }
    // The bars follow and the view is painted, or the next layout would read the old position back.
    Viewport.SetScrollValues(0, 0, true, true);
    RefreshViewButtons();
    if (!ViewHasImage()) return;
    // In a fitted view the panel takes the size that would be saved, not the size of the bitmap
    // held.
    if (Viewport.FitInView() == 1 && Viewport.ViewportScreenMode() == ViewportScreenModeView) {
        int32_t w = 0, h = 0;
        Viewport.GetCurrentSaveDIBSize(w, h);
        WriteDisplaySize(w, h);
    } else {
        WriteDisplaySize(Viewport.DIB.DIBWidth(), Viewport.DIB.DIBHeight());
    }
}

void frmOrvikPaint::Do_ckbFitInClick() {
    if (CommandBusy) return;
    IMainFrame* f = IMainFrame::Current();
    // The reset runs while the canvas still has its old fit-in state, so the buttons and the size
    // it writes are worked out again after the resize below.
    ResetZoomAndView();
    Viewport.SetFitInView(f && f->FitInChecked() ? 1 : 0);
    Viewport.ViewportResize();
    RefreshViewButtons();
    if (ViewHasImage()) {
        int32_t w = 0, h = 0;
        Viewport.GetCurrentSaveDIBSize(w, h);
        WriteDisplaySize(w, h);
        if (f) f->SetStatusText(2, "");
        if (basOrvikMain::IsFormLoaded("frmOrvikFileBrowser")) basOrvikMain::ShowNamedWindow("frmOrvikFileBrowser.doAlign");
    } else {
        ClearStatusPanels();
    }
}

// Indexes 0 to 2 and 3 to 5 carry the same three commands. Index 3 at factor 2 gives kind 0 and
// factor 3, so a 3000 x 2000 image is shown at 9000 x 6000.
void frmOrvikPaint::Do_cmdZoomClick(int16_t inIndex) {
    if (!ViewHasImage()) return;
    if (inIndex < 0 || inIndex > 5) return;
    try {
        IMainFrame* f = IMainFrame::Current();
        const int64_t W = Viewport.DIB.DIBWidth(), H = Viewport.DIB.DIBHeight();
        const int16_t f0 = Viewport.Magnify();
        int32_t x = 0, y = 0;
        Viewport.GetScrollValues(x, y);
        const int kind = inIndex % 3;  // 0 in, 1 out, 2 back to 1
        const int64_t g0 = kind == 0 ? f0 + 1 : kind == 1 ? f0 - 1 : 1;
        // The main window relays only from enabled buttons; a stray call outside 1..8 would
        // leave a factor no list entry shows, or 0, which the zoom arithmetic divides by.
        if (g0 < 1 || g0 > kMaxZoom || f0 < 1) return;
        // A side exactly at the limit passes: 4095 * 8 = 32760 goes ahead, 4096 * 8 = 32768 is
        // refused.
        const int64_t pw = W * g0, ph = H * g0;
        if (pw > kMaxDisplaySide || ph > kMaxDisplaySide) {
            ShowSizeRefusal();
            return;
        }
        // Placed after the checks, so a refused step leaves a region operation as it was.
        FinishRegionOperation();
        Viewport.SetMagnify(static_cast<int16_t>(g0));
        const int16_t g = Viewport.Magnify();
        if (f) {
            f->SetZoomScaleText(std::to_string(g));
            // Choosing the entry may relay a list click; with the flag raised Do_cboMagnifyClick
            // returns instead of zooming a second time.
            CommandBusy = -1;
            f->SetMagnifyIndex(g - 1);
            CommandBusy = 0;
        }
        SetZoomButtonsFor(g);
        Viewport.SetCanvasOp(CanvasOpHandScroll);
        Viewport.ViewportResize();
        // The same image point stays in the top-left corner.
        Viewport.SetScrollValues(static_cast<int32_t>(int64_t(g) * x / f0), static_cast<int32_t>(int64_t(g) * y / f0),
                                 true, true);
        if (f) f->FlatAllToolsImages();
        // SetZoomButtonsFor went by the factor alone; this pass also takes fit-in into account.
        testSetZoomButtons();
        SetGlassButtonEnabled();
        AllowOrDisallowQuickScroll();
        WriteDisplaySize(pw, ph);
        if (f) f->SetStatusText(2, "");
        frmOrvikPanoramic::RepaintIfOpen();
    } catch (...) {
        ShowZoomStepFailure();
    }
}

// The list names the factor itself, so one choice can go from 1 straight to 8, where a button
// moves by one step or back to 1.
void frmOrvikPaint::Do_cboMagnifyClick() {
    if (CommandBusy || !ViewHasImage()) return;
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    try {
        const int16_t f0 = Viewport.Magnify();
        int32_t x = 0, y = 0;
        Viewport.GetScrollValues(x, y);
        const double v = basic::Val(f->MagnifyText());
        // An empty or foreign entry is no factor: 0 would be divided by later, 9 has no entry.
        if (!(v >= 1 && v <= kMaxZoom) || f0 < 1) return;
        const int64_t pw = basic::CLng(Viewport.DIB.DIBWidth() * v), ph = basic::CLng(Viewport.DIB.DIBHeight() * v);
        if (pw > kMaxDisplaySide || ph > kMaxDisplaySide) {
            ShowSizeRefusal();
            // Setting the list relays the choice again, which applies the factor shown.
            if (f->MagnifyIndex() > f0 - 1) f->SetMagnifyIndex(f0 - 1);
            else f->SetMagnifyIndex(0);
            return;
        }
        forms::BusyPointer busy;
        FinishRegionOperation();
        const int16_t g = static_cast<int16_t>(basic::CLng(v));
        Viewport.SetMagnify(g);
        Viewport.ViewportResize();
        Viewport.SetScrollValues(static_cast<int32_t>(int64_t(g) * x / f0), static_cast<int32_t>(int64_t(g) * y / f0),
                                 true, true);
        testSetZoomButtons();
        SetGlassButtonEnabled();
        AllowOrDisallowQuickScroll();
        WriteDisplaySize(pw, ph);
        f->SetStatusText(2, "");
        frmOrvikPanoramic::RepaintIfOpen();
    } catch (...) {
        ShowZoomStepFailure();
    }
}

// A click while the glass is out puts it away before the other conditions are looked at. Taking it
// out needs a factor below 2 and an image at least as large as the glass in both directions.
void frmOrvikPaint::Do_cmdGlassClick() {
    if (CommandBusy || !ViewHasImage()) return;
    if (Viewport.CanvasOp() == CanvasOpGlass) {
        Viewport.SetCanvasOp(CanvasOpHandScroll);
        return;
    }
    if (Viewport.Magnify() >= 2) {
        forms::MsgBox("Magnifying glass is available only when image is not magnified/magnifiable.", forms::vbOKOnly,
                      basic::MessageTitle);
        return;
    }
    int32_t gw = 0, gh = 0;
    Viewport.GetMagnifyGlassSizeInfo(gw, gh);
    if (Viewport.DIB.DIBWidth() < gw || Viewport.DIB.DIBHeight() < gh) {
        forms::MsgBox(std::string("Width and/or height of current image is smaller than magnifying glass,") +
                          std::string(basic::vbCrLf) + "please use Zoom In to enlarge image instead.",
                      forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    IMainFrame* f = IMainFrame::Current();
    if (f) f->FlatAllToolsImages();
    ToggleGlass();
    testSetZoomButtons();
    if (f) f->SetStatusText(2, "");
}

// Putting the glass away repaints the canvas; taking it out closes the overview window first.
// Do_cmdGlassClick gets here only with the glass not yet out, so it uses the second branch.
void frmOrvikPaint::ToggleGlass() {
    if (!ViewHasImage() || CommandBusy != 0) return;
    if (Viewport.CanvasOp() == CanvasOpGlass) {
        Viewport.SetCanvasOp(CanvasOpHandScroll);
        Viewport.ViewportPicPaint();
    } else {
        frmOrvikPanoramic::CloseIfOpen();
        Viewport.SetCanvasOp(CanvasOpGlass);
    }
}

// List index 0 to 6 stands for factor 2 to 8, so index 3 gives 5. The factor goes into the shared
// variable and to this document's canvas.
void frmOrvikPaint::Do_cboGlassClick() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    const int i = f->GlassIndex();
    // No entry chosen is no factor; the glass keeps the one it has.
    if (i < 0 || i > 6) return;
    basOrvikMDIPublic::MagnifyGlassFactor = static_cast<int16_t>(i + 2);
    Viewport.SetMagnifyGlassFactor(basOrvikMDIPublic::MagnifyGlassFactor);
}

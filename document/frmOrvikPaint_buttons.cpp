// The main window's buttons whose state follows the active document: edit and rotate buttons,
// the glass button, the quick-scroll image pairs, and the menus only paint screen mode offers.
#include "document/frmOrvikPaint.h"

#include "app/IMainFrame.h"
#include "app/basOrvikMDIPublic.h"
#include "document/frmOrvikPanoramic.h"
#include "platform/imaging/clipboard.h"

bool frmOrvikPaint::EditImagePresent() const {
    return basOrvikMDIPublic::AnyDocumentOpen() && Viewport.DIB.DIBhDIB() != nullptr;
}

void frmOrvikPaint::updateEditButtons() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    const bool I = EditImagePresent();
    f->cmdEditTB[1].SetEnabled(I && UndoIndex > 1);
    f->cmdEditTB[2].SetEnabled(I && UndoIndex < UndoTop && UndoTop > 1);
    f->cmdEditTB[0].SetEnabled(I && (f->cmdEditTB[1].Enabled() || f->cmdEditTB[2].Enabled()));
    f->cmdEditTB[3].SetEnabled(I && Viewport.RegionMoveReady());
    f->cmdEditTB[4].SetEnabled(I);
    // The clipboard is asked only in paint screen mode.
    bool paste = false;
    if (f->picContainerLeft.Visible()) {
        imaging::ClipboardService* cb = imaging::Clipboard();
        try {
            paste = cb && cb->HasImage();
        } catch (...) {
            paste = false;
        }
    }
    f->cmdEditTB[5].SetEnabled(paste);
    f->cmdEditTB[6].SetEnabled(paste);
    for (int i = 7; i <= 10; ++i) f->cmdEditTB[i].SetEnabled(I);
    for (int i = 0; i < 4; ++i) f->cmdRotate[i].SetEnabled(I);
}

void frmOrvikPaint::UpdateAllowableMenusForScreenMode() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    const bool paintMode = f->picContainerLeft.Visible();
    for (forms::Menu* m : {&mnuText, &mnuLayer, &mnuBPP}) m->SetEnabled(paintMode);
    RefreshMenuBar();
}

void frmOrvikPaint::OnOffQuickScroll(bool OnOff) {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    for (auto* pair : {&f->imgUpperLeft, &f->imgLowerRight, &f->imgPanoramic}) {
        (*pair)[0].SetVisible(OnOff);
        (*pair)[1].SetVisible(!OnOff);
    }
    if (!f->imgPanoramic[0].Visible()) frmOrvikPanoramic::CloseIfOpen();
}

void frmOrvikPaint::AllowOrDisallowQuickScroll() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    const bool image = Viewport.DIB.DIBhDIB() != nullptr;
    f->imgFullScreenView[0].SetVisible(image);
    f->imgFullScreenView[1].SetVisible(!image);
    OnOffQuickScroll(image && f->ckbFitIn.Value() != forms::vbChecked && Viewport.HasScrollBarVisible());
}

void frmOrvikPaint::SetGlassButtonEnabled() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    bool enabled = false;
    if (!Viewport.DIB.DIBhDIB()) {
        enabled = false;
    } else if (f->fraViewMagnify.Visible() && f->ckbFitIn.Value() == forms::vbChecked) {
        enabled = false;
    } else {
        enabled = true;
        for (int i = 0; i <= 18; ++i)
            if (f->imgTools[i].Appearance() == 1) enabled = false;
    }
    if (enabled && Viewport.Magnify() > 1) enabled = false;
    f->cmdGlass.SetEnabled(enabled);
}

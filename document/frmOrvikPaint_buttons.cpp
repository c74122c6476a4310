// The main window's buttons whose state follows the active document: edit and rotate buttons,
// the glass button, the quick-scroll image pairs, and the menus only paint screen mode offers.
#include "document/frmOrvikPaint.h"

#include "app/IMainFrame.h"
#include "app/basOrvikMDIPublic.h"
#include "document/frmOrvikPanoramic.h"
#include "platform/imaging/clipboard.h"

// Asks for both an open document and a loaded bitmap in this window; either alone is not enough
// for the edit buttons.
bool frmOrvikPaint::EditImagePresent() const {
    return basOrvikMDIPublic::AnyDocumentOpen() && Viewport.DIB.DIBhDIB() != nullptr;
}

void frmOrvikPaint::updateEditButtons() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    const bool I = EditImagePresent();
    // UndoIndex is the current step and UndoTop the newest, counted from one. With UndoTop 3, step
    // 2 allows both directions, step 3 only undo and step 1 only redo.
    const bool undo = I && UndoIndex > 1, redo = I && UndoIndex < UndoTop && UndoTop > 1;
    f->SetEditButtonEnabled(IMainFrame::EditUndo, undo);
    f->SetEditButtonEnabled(IMainFrame::EditRedo, redo);
    f->SetEditButtonEnabled(IMainFrame::EditUndoAll, I && (undo || redo));
    f->SetEditButtonEnabled(IMainFrame::EditCut, I && Viewport.RegionMoveReady());
    f->SetEditButtonEnabled(IMainFrame::EditCopy, I);
    // The clipboard is asked only in paint screen mode.
    bool paste = false;
    if (f->PaintModeShown()) {
        imaging::ClipboardService* cb = imaging::Clipboard();
        try {
            // A clipboard that is missing or throws counts as holding no image, so the remaining
            // buttons are still updated.
            paste = cb && cb->HasImage();
        } catch (...) {
            paste = false;
        }
    }
    f->SetEditButtonEnabled(IMainFrame::EditPaste, paste);
    f->SetEditButtonEnabled(IMainFrame::EditPasteTransparent, paste);
    // Relies on the button numbers between these two constants being consecutive.
    for (int i = IMainFrame::EditBrighten; i <= IMainFrame::EditDarkenExcludeTopPixel; ++i)
        f->SetEditButtonEnabled(i, I);
    f->SetRotateButtonsEnabled(I);
}

void frmOrvikPaint::UpdateAllowableMenusForScreenMode() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    const bool paintMode = f->PaintModeShown();
    for (forms::Menu* m : {&mnuText, &mnuLayer, &mnuBPP}) m->SetEnabled(paintMode);
    RefreshMenuBar();
}

void frmOrvikPaint::OnOffQuickScroll(bool OnOff) {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    f->ShowQuickScrollButtons(OnOff);
    // The panoramic window goes together with the scroll buttons, so every caller that switches
    // them off closes it too.
    if (!OnOff) frmOrvikPanoramic::CloseIfOpen();
}

void frmOrvikPaint::AllowOrDisallowQuickScroll() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    const bool image = Viewport.DIB.DIBhDIB() != nullptr;
    f->ShowFullScreenViewButton(image);
    // Quick scroll is offered only when there is something to scroll: an image, not fitted into
    // the view, with a scroll bar showing.
    OnOffQuickScroll(image && !f->FitInChecked() && Viewport.HasScrollBarVisible());
}

void frmOrvikPaint::SetGlassButtonEnabled() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    bool enabled = false;
    if (!Viewport.DIB.DIBhDIB()) {
        enabled = false;
    } else if (f->ViewZoomShown() && f->FitInChecked()) {
        enabled = false;
    } else {
        enabled = true;
        // One chosen tool among 0 to 18 is enough to disable the glass. A handler that releases a
        // tool must therefore do so before calling this method.
        for (int i = 0; i <= 18; ++i)
            if (f->ToolChosen(i)) enabled = false;
    }
    // An image already enlarged takes no glass: magnification 1 passes, 2 does not.
    if (enabled && Viewport.Magnify() > 1) enabled = false;
    f->SetGlassButtonEnabled(enabled);
}

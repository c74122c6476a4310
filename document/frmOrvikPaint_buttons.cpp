// The main window's buttons whose state follows the active document: edit and rotate buttons,
// the glass button, the quick-scroll image pairs, and the menus only paint screen mode offers.
#include "document/frmOrvikPaint.h"

#include "app/IMainFrame.h"
#include "app/frame_view.h"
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
    const bool undo = I && UndoIndex > 1, redo = I && UndoIndex < UndoTop && UndoTop > 1;
    frame_view::SetEditButtonEnabled(*f, 1, undo);
    frame_view::SetEditButtonEnabled(*f, 2, redo);
    frame_view::SetEditButtonEnabled(*f, 0, I && (undo || redo));
    frame_view::SetEditButtonEnabled(*f, 3, I && Viewport.RegionMoveReady());
    frame_view::SetEditButtonEnabled(*f, 4, I);
    // The clipboard is asked only in paint screen mode.
    bool paste = false;
    if (frame_view::PaintModeShown(*f)) {
        imaging::ClipboardService* cb = imaging::Clipboard();
        try {
            paste = cb && cb->HasImage();
        } catch (...) {
            paste = false;
        }
    }
    frame_view::SetEditButtonEnabled(*f, 5, paste);
    frame_view::SetEditButtonEnabled(*f, 6, paste);
    for (int i = 7; i <= 10; ++i) frame_view::SetEditButtonEnabled(*f, i, I);
    frame_view::SetRotateButtonsEnabled(*f, I);
}

void frmOrvikPaint::UpdateAllowableMenusForScreenMode() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    const bool paintMode = frame_view::PaintModeShown(*f);
    for (forms::Menu* m : {&mnuText, &mnuLayer, &mnuBPP}) m->SetEnabled(paintMode);
    RefreshMenuBar();
}

void frmOrvikPaint::OnOffQuickScroll(bool OnOff) {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    frame_view::ShowQuickScrollButtons(*f, OnOff);
    if (!OnOff) frmOrvikPanoramic::CloseIfOpen();
}

void frmOrvikPaint::AllowOrDisallowQuickScroll() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    const bool image = Viewport.DIB.DIBhDIB() != nullptr;
    frame_view::ShowFullScreenViewButton(*f, image);
    OnOffQuickScroll(image && !frame_view::FitInChecked(*f) && Viewport.HasScrollBarVisible());
}

void frmOrvikPaint::SetGlassButtonEnabled() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    bool enabled = false;
    if (!Viewport.DIB.DIBhDIB()) {
        enabled = false;
    } else if (frame_view::ViewZoomShown(*f) && frame_view::FitInChecked(*f)) {
        enabled = false;
    } else {
        enabled = true;
        for (int i = 0; i <= 18; ++i)
            if (frame_view::ToolChosen(*f, i)) enabled = false;
    }
    if (enabled && Viewport.Magnify() > 1) enabled = false;
    frame_view::SetGlassButtonEnabled(*f, enabled);
}

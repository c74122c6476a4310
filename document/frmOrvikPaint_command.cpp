// The document's steps of the frame around every command that changes the canvas image.
#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "document/frmOrvikPaint.h"
#include "platform/win/event_runs.h"

bool frmOrvikPaint::CommandRefused() const {
    // While an undo step yields to the window, the image it took is still going into the ring.
    return CommandBusy || UndoRing.Saving();
}

bool frmOrvikPaint::ImageInUse() const {
    return LoaderRunning_ || CommandRefused() || (Viewport.DIB.DIBhDIB() && win::ModalLoopOpen());
}

bool frmOrvikPaint::BeginGuardedCommand() {
    if (CommandRefused()) return false;
    CommandBusy = -1;
    return true;
}

void frmOrvikPaint::EndGuardedCommand() { CommandBusy = 0; }

void frmOrvikPaint::PrepareForCommand(const EditingCommandOptions& options) {
    if (options.keepBrowser) basOrvikMain::CloseFloatingFormsKeepBrowser();
    else basOrvikMain::CloseFloatingForms();
    AbortUnfinishedShape();
    if (!options.keepRegion) FinishRegionOperation();
    if (IMainFrame* f = IMainFrame::Current()) f->SetStatusText(2, "");
}

void frmOrvikPaint::AfterImageChanged(bool repaint) {
    if (repaint) {
        RepaintCanvas();
        if (Viewport.RegionMoveReady() && Viewport.RegionTranslucent())
            Viewport.UpdateRegionDragging_Process_Translucent();
    }
    RepaintPanoramic();
    prepareRedo();
    MarkDirty(-1);
}

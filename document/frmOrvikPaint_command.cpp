// The frame of steps around every command that changes the canvas image.
#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "document/frmOrvikPaint.h"

frmOrvikPaint::EditingCommand::EditingCommand(frmOrvikPaint& doc, const EditingCommandOptions& options) : doc_(doc) {
    if (!doc_.Viewport.DIB.DIBhDIB()) return;
    repaint_ = options.repaint;
    if (options.guardBusy) {
        if (doc_.CommandBusy) return;
        doc_.CommandBusy = -1;
        busySet_ = true;
    }
    if (!options.prepare) {
        if (options.hourglass) busy_ = std::make_unique<forms::BusyPointer>();
        ok_ = true;
        return;
    }
    if (options.keepBrowser) basOrvikMain::CloseFloatingFormsKeepBrowser();
    else basOrvikMain::CloseFloatingForms();
    doc_.AbortUnfinishedShape();
    if (!options.keepRegion) doc_.FinishRegionOperation();
    if (IMainFrame* f = IMainFrame::Current()) f->SetStatusText(2, "");
    if (options.hourglass) busy_ = std::make_unique<forms::BusyPointer>();
    // The floating windows and the region commit may have taken the image away.
    ok_ = doc_.Viewport.DIB.DIBhDIB() != nullptr;
}

frmOrvikPaint::EditingCommand::~EditingCommand() {
    RestorePointer();
    if (busySet_) doc_.CommandBusy = 0;
}

void frmOrvikPaint::EditingCommand::RestorePointer() { busy_.reset(); }

void frmOrvikPaint::EditingCommand::Changed() {
    if (changed_ || !ok_) return;
    changed_ = true;
    doc_.AfterImageChanged(repaint_);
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

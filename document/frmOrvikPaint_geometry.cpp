// Crop, canvas clean-up, clipboard, desktop capture, rotate and resize commands.
#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "document/frmOrvikPaint.h"

namespace {

void ClearPanel2() {
    if (IMainFrame* f = IMainFrame::Current()) f->lblStatusPanel[2].SetCaption("");
}

}  // namespace

void frmOrvikPaint::mnuRotateSub_Click(int Index) {
    if (Index < 0 || Index > 3 || !Viewport.DIB.DIBhDIB()) return;
    // Turning a floating region comes with the edit commands.
    if (Viewport.RegionMoveReady()) {
        NotAvailableYet("Rotate region");
        return;
    }
    try {
        basOrvikMain::CloseFloatingForms();
        AbortUnfinishedShape();
        ClearPanel2();
        Viewport.doRotateOperation(static_cast<int16_t>(Index));
        RepaintCanvas();
        prepareRedo();
        MarkDirty(-1);
        ShowImageSizeStatus();
    } catch (...) {
    }
}

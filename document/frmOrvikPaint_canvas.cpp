#include "document/frmOrvikPaint.h"

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"

void frmOrvikPaint::Viewport_DIBProgress(int32_t) {}
void frmOrvikPaint::Viewport_DIBProgressEnd() {}
void frmOrvikPaint::Viewport_FlagStatusMsg(const std::string&) {}
void frmOrvikPaint::NotifyMDIFormMove() {}
void frmOrvikPaint::MakePicSize(forms::PictureBox&, int32_t, int32_t) {}
bool frmOrvikPaint::HasUnsavedImage() {
    if (!Viewport.DIB.DIBhDIB()) return false;
    const int n = basOrvikMDIPublic::SlotFromTag(Tag);
    return n >= 0 && basOrvikMDIPublic::DocumentStates[n].Dirty == -1;
}
void frmOrvikPaint::WireCanvasEvents() {}
void frmOrvikPaint::RepaintCanvas() {}
void frmOrvikPaint::ShowImageSizeStatus() {
    IMainFrame* f = IMainFrame::Current();
    if (!f || !Viewport.DIB.DIBhDIB()) return;
    f->lblStatusPanel[3].SetCaption(std::to_string(Viewport.DIB.DIBWidth()) + " x " +
                                    std::to_string(Viewport.DIB.DIBHeight()));
}

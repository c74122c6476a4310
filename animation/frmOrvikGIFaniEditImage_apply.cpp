#include "animation/frmOrvikGIFaniEditImage.h"

// ---- stubs ----
void frmOrvikGIFaniEditImage::WireApply() {}
void frmOrvikGIFaniEditImage::mnuFileApplyToCurrentFrame_Click() {}
void frmOrvikGIFaniEditImage::mnuFileApplyToMultiFrames_Click() {}
void frmOrvikGIFaniEditImage::cmdApplyToMultiFrames_Click(int) {}
void frmOrvikGIFaniEditImage::ckbTickAll_Click() {}
void frmOrvikGIFaniEditImage::lisSelection_Click() {}
void frmOrvikGIFaniEditImage::EnableCommands(bool) {}
bool frmOrvikGIFaniEditImage::ApplyToFrame(clsDIB&, int) { return false; }
bool frmOrvikGIFaniEditImage::ImagesDiffer(clsDIB&, clsDIB&) { return false; }

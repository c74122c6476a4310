#include "animation/frmOrvikGIFaniEditImage.h"

// ---- stubs ----
void frmOrvikGIFaniEditImage::WireFileCommands() {}
void frmOrvikGIFaniEditImage::mnuFileSaveFrame_Click() {}
void frmOrvikGIFaniEditImage::mnuFileReload_Click() {}
void frmOrvikGIFaniEditImage::mnuFileClose_Click() {}
void frmOrvikGIFaniEditImage::mnuTextSub_Click(int) {}
void frmOrvikGIFaniEditImage::Viewport_NotifyRightClickOnPastedText() {}
void frmOrvikGIFaniEditImage::mnuInquiryColorCount_Click() {}
void frmOrvikGIFaniEditImage::mnuHelpSub_Click(int) {}

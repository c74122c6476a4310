#include "animation/frmOrvikGIFaniEditImage.h"

// ---- stubs ----
void frmOrvikGIFaniEditImage::WireEdit() {}
void frmOrvikGIFaniEditImage::mnuEdit_Click() {}
void frmOrvikGIFaniEditImage::mnuEditCut_Click() {}
void frmOrvikGIFaniEditImage::mnuEditCutAndCopy_Click() {}
void frmOrvikGIFaniEditImage::mnuEditCopy_Click() {}
void frmOrvikGIFaniEditImage::PasteImage(int) {}
void frmOrvikGIFaniEditImage::mnuEditCleanseAreasOutsideRegion_Click() {}
void frmOrvikGIFaniEditImage::mnuRotate_Click() {}
void frmOrvikGIFaniEditImage::mnuRotateSub_Click(int) {}

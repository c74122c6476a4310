#include "animation/frmOrvikGIFaniSupImpOrAddBkgd.h"

// ---- stubs ----
void frmOrvikGIFaniSupImpOrAddBkgd::WireIncoming() {}
void frmOrvikGIFaniSupImpOrAddBkgd::cmdSuperImpose_Click(int) {}
int16_t frmOrvikGIFaniSupImpOrAddBkgd::PasteIncomingImage() { return 0; }
int16_t frmOrvikGIFaniSupImpOrAddBkgd::LoadIncomingImage(const std::string&) { return 0; }
int16_t frmOrvikGIFaniSupImpOrAddBkgd::LoadBackgroundImage(const std::string&) { return 0; }
void frmOrvikGIFaniSupImpOrAddBkgd::ckbTickAll_Click() {}
void frmOrvikGIFaniSupImpOrAddBkgd::lisSelection_Click() {}
int frmOrvikGIFaniSupImpOrAddBkgd::TickCount() const {
    int n = 0;
    for (int i = 0; i < lisSelection.ListCount(); ++i)
        if (lisSelection.Selected(i)) ++n;
    return n;
}

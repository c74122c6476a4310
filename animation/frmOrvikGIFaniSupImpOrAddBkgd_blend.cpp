#include "animation/frmOrvikGIFaniSupImpOrAddBkgd.h"

// ---- stubs ----
void frmOrvikGIFaniSupImpOrAddBkgd::WireBlend() {}
void frmOrvikGIFaniSupImpOrAddBkgd::cmdFixRegion_Click() {}
void frmOrvikGIFaniSupImpOrAddBkgd::SuperimposeOnFrames() {}
void frmOrvikGIFaniSupImpOrAddBkgd::AddBackgroundToFrames() {}
void frmOrvikGIFaniSupImpOrAddBkgd::cmdOperation_Click(int) {}

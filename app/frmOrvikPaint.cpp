#include "app/frmOrvikPaint.h"

#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain_state.h"

frmOrvikPaint::frmOrvikPaint() { Name = "frmOrvikPaint"; }

void frmOrvikPaint::Form_Load() {
    // A reused slot shows the same object again: it starts as a new document.
    activated_ = false;
    dirty_ = 0;
}

void frmOrvikPaint::Form_Activate() {
    if (activated_) return;
    activated_ = true;
    basOrvikMain::OpenMode = 0;
}

void frmOrvikPaint::Form_Unload(int& Cancel) {
    (void)Cancel;
    basOrvikMDIPublic::FreeSlot(Tag);
    basOrvikMDIPublic::DocumentCount();
}

void frmOrvikPaint::MarkDirty(int16_t inVal) {
    dirty_ = inVal;
    basOrvikMDIPublic::SetSlotDirty(Tag, inVal);
}

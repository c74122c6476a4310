#include "document/frmOrvikPaint.h"

#include "app/basOrvikMain.h"

void frmOrvikPaint::MarkDirty(int16_t inVal) {
    DocRecord.Dirty = inVal != 0 ? -1 : 0;
    basOrvikMDIPublic::SetSlotDirty(Tag, DocRecord.Dirty);
}
void frmOrvikPaint::ShowSavingStatus() {}
void frmOrvikPaint::ClearSavingStatus() {}
void frmOrvikPaint::FileDateText(const std::string&, std::string&, std::string&) {}

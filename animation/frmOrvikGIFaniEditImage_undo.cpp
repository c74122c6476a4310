#include "animation/frmOrvikGIFaniEditImage.h"

#include <cstdio>

// ---- stubs ----
void frmOrvikGIFaniEditImage::WireUndo() {}
void frmOrvikGIFaniEditImage::SaveUndoSnapshot() {}
void frmOrvikGIFaniEditImage::RestoreSnapshot(const std::string&) {}
void frmOrvikGIFaniEditImage::DeleteUndoSnapshots() {}
void frmOrvikGIFaniEditImage::ResetUndo() { UndoIndex = UndoTop = 0; }
bool frmOrvikGIFaniEditImage::AbortUnfinishedShape() { return false; }
void frmOrvikGIFaniEditImage::mnuEditUndoAll_Click() {}
void frmOrvikGIFaniEditImage::mnuEditUndo_Click() {}
void frmOrvikGIFaniEditImage::mnuEditRedo_Click() {}
std::string frmOrvikGIFaniEditImage::UndoSnapshotPath(int n) const {
    char num[8];
    std::snprintf(num, sizeof num, "%03d", n);
    return UndoPathPrefix + num + ".tmp";
}

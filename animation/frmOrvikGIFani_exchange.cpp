#include "animation/frmOrvikGIFani.h"

void frmOrvikGIFani::RunBlendDialog() {}
void frmOrvikGIFani::RunEditPaletteDialog() {}
void frmOrvikGIFani::RunChangeBPPDialog() {}
bool frmOrvikGIFani::ReloadAnimation(const std::string& inPath, bool inRebuild) { return false; }
bool frmOrvikGIFani::WriteRestoreBackup() { return false; }

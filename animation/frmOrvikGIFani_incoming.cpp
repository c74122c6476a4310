#include "animation/frmOrvikGIFani.h"

void frmOrvikGIFani::ReplaceFrame() {}
void frmOrvikGIFani::LoadFrameBefore() {}
void frmOrvikGIFani::LoadFrameAfter() {}
bool frmOrvikGIFani::LoadIncomingImage(const std::string& inPath) { return false; }
void frmOrvikGIFani::RunEditSettingDialog() {}
void frmOrvikGIFani::RunEditImageDialog() {}

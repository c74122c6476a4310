#include "animation/frmOrvikGIFani.h"

void frmOrvikGIFani::OpenResizePanel() {}
void frmOrvikGIFani::cmdResize_Click(int Index) {}
void frmOrvikGIFani::ResetResizeControls(bool inEnabled) {}
void frmOrvikGIFani::EnableResizeOffsets() {}
void frmOrvikGIFani::PreviewResize() {}
void frmOrvikGIFani::ListFramesForResize() {}
bool frmOrvikGIFani::ResizeAnimation() { return false; }
bool frmOrvikGIFani::RequantizeIntoPalette(int inFrame) { return false; }
void frmOrvikGIFani::DesignResizePanel() {}

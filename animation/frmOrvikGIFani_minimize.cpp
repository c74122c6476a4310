#include "animation/frmOrvikGIFani.h"

void frmOrvikGIFani::OpenMinimizePanel() {}
void frmOrvikGIFani::ResetMinimizeOptions() {}
void frmOrvikGIFani::cmdMinimize_Click(int Index) {}
bool frmOrvikGIFani::MinimizeAnimation() { return false; }
void frmOrvikGIFani::DesignMinimizePanel() {}

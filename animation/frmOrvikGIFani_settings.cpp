#include "animation/frmOrvikGIFani.h"

void frmOrvikGIFani::OpenSettingsPanel() {}
void frmOrvikGIFani::ShowFrameSettings() {}
void frmOrvikGIFani::FillPositionLists() {}
void frmOrvikGIFani::cmdModifySettings_Click(int Index) {}
void frmOrvikGIFani::DesignSettingsPanel() {}

#include "animation/frmOrvikGIFani.h"

int16_t frmOrvikGIFani::LoadAnimationFile(const std::string& inFileSpec, int16_t inShowMessages) { return 0; }
void frmOrvikGIFani::cboFrame_Click() {}
void frmOrvikGIFani::ShowFileInfo() {}
void frmOrvikGIFani::ShowCurrentInfo() {}
void frmOrvikGIFani::SaveFramePosition() {}
void frmOrvikGIFani::RestoreFramePosition() {}
void frmOrvikGIFani::FillFrameDataList() {}
void frmOrvikGIFani::SnapshotPalettes() {}
void frmOrvikGIFani::cboFrameData_Click() {}
void frmOrvikGIFani::cmdListDataSummary_Click() {}
void frmOrvikGIFani::WireLoading() {}

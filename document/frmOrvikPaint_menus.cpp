#include "document/frmOrvikPaint.h"

#include "app/basOrvikMain.h"

void frmOrvikPaint::AddToFileHistory(const std::string& path) {
    basINI::AddToFileHistory(basINI::SectionFileHistory, path, basINI::SettingsFileSpec());
}
void frmOrvikPaint::BuildMenus() {}
void frmOrvikPaint::ListFileHistory() {}
void frmOrvikPaint::ListFileHistoryGIFani() {}
void frmOrvikPaint::mnuOptionsSub_Click(int) {}
void frmOrvikPaint::mnuSubMonitorRAM_Click(int) {}
void frmOrvikPaint::mnuSubThumbnailsInPanel_Click(int) {}
void frmOrvikPaint::mnuOptionsGripsForCanvasResizeSub_Click(int) {}
void frmOrvikPaint::mnuOptionsRulersSub_Click(int) {}
void frmOrvikPaint::mnuOptionsSessionOnlySub_Click(int) {}
void frmOrvikPaint::mnuHelpTop_Click() {}
void frmOrvikPaint::mnuHelpSub_Click(int) {}
void frmOrvikPaint::mnuWindows_Click() {}
void frmOrvikPaint::mnuWindowsSub_Click(int) {}

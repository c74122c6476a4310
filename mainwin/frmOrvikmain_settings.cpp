#include "mainwin/frmOrvikmain.h"

void frmOrvikmain::ReadSettingsAtLoad() {}
void frmOrvikmain::WriteSettingsAtUnload() {}
void frmOrvikmain::ReadOptionsFromINI() {}
void frmOrvikmain::WriteOptionsToINI() {}
void frmOrvikmain::ReadOptionMenus() {}
void frmOrvikmain::ReadColorChartPos(int32_t& left, int32_t& top) {}
void frmOrvikmain::WriteColorChartPos(int32_t left, int32_t top) {}
void frmOrvikmain::ReadShowPreviewSettings(int16_t& preview, int16_t& transparency) {}
void frmOrvikmain::WriteShowPreviewSettings(int16_t preview, int16_t transparency) {}
void frmOrvikmain::ReadHalfToneSetting(int16_t& flag) {}
void frmOrvikmain::WriteHalfToneSetting(int16_t flag) {}
void frmOrvikmain::ReadSlideShowSettings(int16_t& size, int16_t& style, int16_t& pace) {}
void frmOrvikmain::WriteSlideShowSettings(int16_t size, int16_t style, int16_t pace) {}
std::string frmOrvikmain::ReadLastPaletteFolder() { return std::string(); }
void frmOrvikmain::WriteLastPaletteFolder(const std::string& folder) {}
std::string frmOrvikmain::ReadFileBrowseFolder() { return std::string(); }
void frmOrvikmain::WriteFileBrowseFolder(const std::string& folder) {}
void frmOrvikmain::ClampColorChartPos() {}
void frmOrvikmain::MDI_UpdateOptionMenus() {}
void frmOrvikmain::MDI_ResetPaintOptions() {}
void frmOrvikmain::MDI_List_File_History() {}
void frmOrvikmain::MDI_List_File_History_GIFani() {}

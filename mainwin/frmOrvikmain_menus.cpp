#include "mainwin/frmOrvikmain.h"

void frmOrvikmain::BuildMenus() {}
void frmOrvikmain::mnuFile_Click() {}
void frmOrvikmain::mnuFileSub_Click(int Index) {}
void frmOrvikmain::mnuFileBrowseSub_Click(int Index) {}
void frmOrvikmain::mnuFileSubFileConvertSub_Click(int Index) {}
void frmOrvikmain::mnuFileBatchConvertSub_Click(int Index) {}
void frmOrvikmain::mnuFileMultiPageTIFFSub_Click(int Index) {}
void frmOrvikmain::mnuFileHistory_Click(int Index) {}
void frmOrvikmain::mnuDigitalPhoto_Click() {}
void frmOrvikmain::mnuDigitalPhotoSub_Click(int Index) {}
void frmOrvikmain::mnuDigiPhotoBrowseSub_Click(int Index) {}
void frmOrvikmain::mnuEdit_Click() {}
void frmOrvikmain::mnuEditPasteNewWindow_Click() {}
void frmOrvikmain::mnuEditClearClipboard_Click() {}
void frmOrvikmain::mnuEditCaptureRegionFromDesktop_Click() {}
void frmOrvikmain::mnuResizeSubStreamlineSub_Click(int Index) {}
void frmOrvikmain::mnuOptionsSub_Click(int Index) {}
void frmOrvikmain::mnuSubMonitorRAM_Click(int Index) {}
void frmOrvikmain::mnuSubThumbnailsInPanel_Click(int Index) {}
void frmOrvikmain::mnuOptionsGripsForCanvasResizeSub_Click(int Index) {}
void frmOrvikmain::mnuOptionsRulersSub_Click(int Index) {}
void frmOrvikmain::mnuOptionsSessionOnlySub_Click(int Index) {}
void frmOrvikmain::mnuWindowsSub_Click(int Index) {}
void frmOrvikmain::mnuFileHistoryGIFani_Click(int Index) {}
void frmOrvikmain::FileNewImage() {}
void frmOrvikmain::FileOpenImage() {}
void frmOrvikmain::FindImageDifferences() {}
void frmOrvikmain::ShowFileBrowser() {}
void frmOrvikmain::CaptureDesktopRegion() {}
void frmOrvikmain::DigiPhotoReadEXIF() {}
void frmOrvikmain::DigiPhotoBulkEraseEXIF() {}
void frmOrvikmain::DigiPhotoStampDates() {}
void frmOrvikmain::DigiPhotoSynchronizeFileTime() {}
std::string frmOrvikmain::ShowOpenDialog() { return std::string(); }
std::string frmOrvikmain::ShowOpenGIFDialog() { return std::string(); }
void frmOrvikmain::ToggleSDIOnly() {}
void frmOrvikmain::ToggleRemindColorSetting() {}
void frmOrvikmain::ToggleFitInEvenIfSmaller() {}
void frmOrvikmain::ToggleJPGAddBackEXIF() {}
void frmOrvikmain::ToggleShowPixelRGB() {}
void frmOrvikmain::ReadTurnOnXYlines() {}
void frmOrvikmain::ToggleNoMusicDuringSlideShow() {}
void frmOrvikmain::OpenDocumentInSlotZero(int32_t inOpenMode, const std::string& inFileSpec, const std::string& inCaption) {}
void frmOrvikmain::UnloadAllButMain() {}
void frmOrvikmain::ShowSDIStatus() {}
void frmOrvikmain::mnuFileExit_Click() {}

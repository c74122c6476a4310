#include "document/frmOrvikPaint.h"

void frmOrvikPaint::Do_cmdRegionOperation(int) {}
void frmOrvikPaint::Do_cmdColorPickDesktop() {}
void frmOrvikPaint::Do_imgUpperLeftClick(int) {}
void frmOrvikPaint::Do_imgLowerRightClick(int) {}
void frmOrvikPaint::Do_imgPanoramicClick(int) {}
void frmOrvikPaint::Do_cmdFileNewClick() {}
void frmOrvikPaint::Do_cmdFileOpenClick() {}
void frmOrvikPaint::Do_mnuRotateSubClick(int) {}
void frmOrvikPaint::Do_UpdateZoomButtons() {}
void frmOrvikPaint::Do_UpdateGlassButton() {}
void frmOrvikPaint::Do_UpdateModeChange() {}
void frmOrvikPaint::do_cmdPalette256Click() {}
bool frmOrvikPaint::WriteImagePaletteFile(const std::string&) { return false; }

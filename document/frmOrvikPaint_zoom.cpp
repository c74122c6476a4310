#include "document/frmOrvikPaint.h"

void frmOrvikPaint::Do_cmdZoomClick(int16_t) {}
void frmOrvikPaint::Do_cboMagnifyClick() {}
void frmOrvikPaint::Do_ckbFitInClick() {}
void frmOrvikPaint::Do_cmdGlassClick() {}
void frmOrvikPaint::Do_cboGlassClick() {}
void frmOrvikPaint::testSetZoomButtons() {}
void frmOrvikPaint::ResetZoomAndView() {}
void frmOrvikPaint::RefreshViewButtons() {}
void frmOrvikPaint::ToggleGlass() {}

#include "document/frmOrvikPaint.h"

void frmOrvikPaint::ShowOptionChecks() {}
void frmOrvikPaint::PushViewOptionsToCanvas() {}
void frmOrvikPaint::PushToolSettingsToCanvas() {}
void frmOrvikPaint::BuildCustomBrush(int16_t, int16_t, int16_t, int16_t) {}
void frmOrvikPaint::BuildCustomPattern(int16_t, int16_t, int16_t, int16_t) {}
void frmOrvikPaint::BuildStamp(int16_t, int16_t, int16_t, int16_t) {}

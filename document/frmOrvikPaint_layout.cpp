#include "document/frmOrvikPaint.h"

void frmOrvikPaint::ImageWindowSize(int32_t&, int32_t&) {}
void frmOrvikPaint::FitWindowToImage() {}

#include "document/frmOrvikPaint.h"

bool frmOrvikPaint::AbortUnfinishedShape() { return false; }
void frmOrvikPaint::ApplySelectedToolToCanvas() {}
void frmOrvikPaint::ShowToolOptionFrame(int16_t) {}

#include "document/frmOrvikPaint.h"

void frmOrvikPaint::updateEditButtons() {}
void frmOrvikPaint::UpdateAllowableMenusForScreenMode() {}
void frmOrvikPaint::AllowOrDisallowQuickScroll() {}
void frmOrvikPaint::OnOffQuickScroll(bool) {}
void frmOrvikPaint::SetGlassButtonEnabled() {}

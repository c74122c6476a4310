#include "document/frmOrvikPaint.h"

void frmOrvikPaint::prepareRedo() {}
void frmOrvikPaint::mnuEditUndoAll_Click() {}
void frmOrvikPaint::mnuEditUndo_Click() {}
void frmOrvikPaint::mnuEditRedo_Click() {}
void frmOrvikPaint::mnuEditCut_Click() {}
void frmOrvikPaint::mnuEditCopy_Click() {}
void frmOrvikPaint::mnuEditPaste_Click() {}
void frmOrvikPaint::mnuEditPasteTransparentSub_Click(int) {}
void frmOrvikPaint::mnuEffectsBrightenSub_Click(int) {}
void frmOrvikPaint::mnuEffectsDarkenSub_Click(int) {}
bool frmOrvikPaint::PasteFromClipboard(int) { return false; }
void frmOrvikPaint::mnuRotateSub_Click(int) {}

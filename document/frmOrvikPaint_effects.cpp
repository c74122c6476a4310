// The Effects menu and the colour-depth commands.
#include "document/frmOrvikPaint.h"

void frmOrvikPaint::mnuEffectsBrightenSub_Click(int) { NotAvailableYet("Brighten"); }
void frmOrvikPaint::mnuEffectsDarkenSub_Click(int) { NotAvailableYet("Darken"); }

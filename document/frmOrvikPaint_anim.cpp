// The commands that hand over to the animation editor, the converters and the comparison.
#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "document/frmOrvikPaint.h"
#include "platform/basic/image_limits.h"

void frmOrvikPaint::mnuAnimatedGIFNewSub_Click(int) { NotAvailableYet("Animation editor"); }
void frmOrvikPaint::mnuAnimatedGIFOpen_Click() { NotAvailableYet("Animation editor"); }

void frmOrvikPaint::RunAnimationEditor(const std::string&, bool) { NotAvailableYet("Voruzeve GIF editor"); }
void frmOrvikPaint::FindImageDifferences() { NotAvailableYet("Find Differences Between Two Images"); }
void frmOrvikPaint::WireAnimationMenus() {}

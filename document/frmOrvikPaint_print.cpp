// Printing the canvas image.
#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "document/frmOrvikPaint.h"
#include "platform/basic/image_limits.h"

void frmOrvikPaint::PrintImage() { NotAvailableYet("Print"); }

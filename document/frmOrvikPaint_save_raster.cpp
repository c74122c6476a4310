// Save As BMP, TGA, PCX and TIFF.
#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "document/frmOrvikPaint.h"
#include "platform/basic/image_limits.h"

void frmOrvikPaint::SaveAsTGA() { NotAvailableYet("Save As TGA"); }
void frmOrvikPaint::SaveAsPCX() { NotAvailableYet("Save As PCX"); }
void frmOrvikPaint::WireRasterSaveMenus() {}

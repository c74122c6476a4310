// The Layer menu: the layer dialog composes a second image into the canvas image.
#include "app/basOrvikMain.h"
#include "core/clsDIB.h"
#include "document/frmOrvikLayerOp.h"
#include "document/frmOrvikPaint.h"

void frmOrvikPaint::mnuLayerSub_Click(int Index) {
    basOrvikMain::CloseFloatingForms();
    FinishRegionOperation();
    // The menu is enabled only with an image; a shortcut may still come without one.
    if (!Viewport.DIB.DIBhDIB()) return;
    // The canvas is readied above; the dialog shows without the hourglass.
    EditingCommand cmd(*this, {.hourglass = false, .prepare = false});
    LayerOpRequest request{.operation = Index == 0 ? LayerOperation::BlendIn : LayerOperation::Texturize};
    frmOrvikLayerOp& dlg = forms::Default<frmOrvikLayerOp>();
    dlg.Host = this;
    if (!dlg.DIBorig.CreateBlankDIB(Viewport.DIB.DIBWidth(), Viewport.DIB.DIBHeight(), 32, 0xFFFFFF)) return;
    dlg.DIBorig.PaintFromDIBtoDIB(Viewport.DIB, dlg.DIBorig, 0, 0);
    dlg.Request = &request;
    dlg.Show(forms::Modal);
    dlg.Request = nullptr;
    if (!request.applied) return;
    cmd.Changed();
}

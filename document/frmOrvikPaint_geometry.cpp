// The Rotate menu: mirror or turn the floating region or the whole image, and the dialog that
// rotates the whole image by any angle.
#include "app/IMainFrame.h"
#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain.h"
#include "app/menu_items.h"
#include "document/frmOrvikPaint.h"
#include "effects/rotate_request.h"

void frmOrvikPaint::mnuRotateSub_Click(int Index) {
    using namespace basOrvikMain;
    if (!rotate_menu::IsItem(Index) || !Viewport.DIB.DIBhDIB()) return;
    // Each way readies and repaints the canvas itself.
    EditingCommand cmd(*this, {.hourglass = false, .prepare = false, .repaint = false});
    try {
        AbortUnfinishedShape();
        IMainFrame* f = IMainFrame::Current();
        if (Index == rotate_menu::AnyAngle) {
            // The dialog turns the whole image: a floating region goes into it first.
            FinishRegionOperation();
            if (!Viewport.DIB.DIBhDIB()) return;
            RotateRequest request;
            request.width = Viewport.DIB.DIBWidth();
            request.height = Viewport.DIB.DIBHeight();
            if (f) f->FlatAllToolsImages();
            CloseFloatingForms();
            ShowNamedDialog<ICanvasHost>("frmOrvikRotate", *this, request);
            if (!request.applied || !Viewport.DIB.DIBhDIB()) return;
            Viewport.ViewportResize();
            RefreshViewButtons();
            if (Viewport.HasScrollBarVisible()) Viewport.SetScrollValues(0, 0, true, true);
        } else if (Viewport.RegionMoveReady()) {
            // The region keeps floating, its tool stays chosen.
            Viewport.doRotateOperation(static_cast<int16_t>(Index));
        } else {
            if (f) f->FlatAllToolsImages();
            Viewport.ViewportPicPaint();
            Viewport.doRotateOperation(static_cast<int16_t>(Index));
            RepaintCanvas();
            Viewport.SetScrollValues(0, 0, true, true);
        }
        cmd.Changed();
        ShowImageSizeStatus();
    } catch (...) {
        // A failing step ends the turn where it stands; the window stays usable.
    }
}

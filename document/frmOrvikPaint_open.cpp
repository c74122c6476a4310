// New, open and browse.
#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "document/frmOrvikPaint.h"
#include "platform/basic/image_limits.h"

namespace {

int16_t FitInBox() {
    IMainFrame* f = IMainFrame::Current();
    return f && f->ckbFitIn.Value() != forms::vbUnchecked ? 1 : 0;
}

}  // namespace

void frmOrvikPaint::CreateNewBlankImage() {
    const int32_t w = basOrvikMain::DialogWidth, h = basOrvikMain::DialogHeight;
    if (!basic::ImageSizeAllowed(w, h)) return;
    try {
        forms::BusyPointer busy;
        ClearCanvasForNewImage();
        ResetZoomAndView();
        if (!Viewport.DIB.CreateBlankDIB(w, h, 32, 0xFFFFFF, false)) return;
        DocRecord.CurWidth = DocRecord.OrigWidth = static_cast<int16_t>(w);
        DocRecord.CurHeight = DocRecord.OrigHeight = static_cast<int16_t>(h);
        DocRecord.FilePath = "Untitled_" + Tag;
        DocRecord.FileExt = "bmp";
        DocRecord.OrigBPP = DocRecord.CurBPP = 0;
        DocRecord.OrigColorCount = DocRecord.CurColorCount = 0;
        DocRecord.FromMultiIcon = 0;
        MarkDirty(-1);
        IMainFrame* f = IMainFrame::Current();
        if (f) f->lblStatusPanel[0].SetCaption(Caption());
        ShowImageSizeStatus();
        PurgeUndo();
        prepareRedo();
        if (f) f->txbZoomScale.SetText("1");
        Viewport.SetFitInView(FitInBox());
        Viewport.ViewportResize();
        if (Viewport.HasScrollBarVisible()) Viewport.SetScrollValues(0, 0, true, false);
        SetGlassButtonEnabled();
        testSetZoomButtons();
        AllowOrDisallowQuickScroll();
    } catch (...) {
    }
}

void frmOrvikPaint::doFileNew() {
    using namespace basOrvikMain;
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    CloseFloatingForms();
    CheckLowRAM();
    const bool image = Viewport.DIB.DIBhDIB() != nullptr;
    DialogWidth = image ? Viewport.DIB.DIBWidth() : 640;
    DialogHeight = image ? Viewport.DIB.DIBHeight() : 480;
    DialogMode = 0;
    f->ShowSizeOfNewDialog();
    if (DialogCancelled == -1) return;
    OpenMode = OpenModeNewBlank;
    FileSpec.clear();
    const int16_t slot = NewPaintWindow();
    if (IPaintDocument* w = basOrvikMDIPublic::PaintWindows.Window(slot); w && w->Loaded())
        w->SetCaption("Untitled_" + std::to_string(slot + 1));
}

void frmOrvikPaint::doFileOpen() {
    using namespace basOrvikMain;
    CloseFloatingForms();
    CheckLowRAM();
    std::string name;
    const std::string path =
        CommonDialog.ShowOpenEx(this, name, basOrvikMDIPublic::OpenDialogFilter, 0, -1, 0, -1, 1);
    if (path.empty()) return;
    OpenMode = OpenModeOpenDialog;
    FileSpec = path;
    NewPaintWindow([&](int16_t) { return ShortenPath(path, 80); });
}

void frmOrvikPaint::doFileImport() { NotAvailableYet("Import from animated cursor or video"); }
void frmOrvikPaint::mnuFileBrowseSub_Click(int) { NotAvailableYet("File browser"); }

void frmOrvikPaint::WireOpenMenus() {}

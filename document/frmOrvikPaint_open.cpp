// New, open and browse, and the File menu's dispatcher.
#include "app/IMainFrame.h"
#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "app/menu_items.h"
#include "browse/file_browser_request.h"
#include "document/frmOrvikPaint.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/titles.h"

namespace {

// The shared Open dialog with its preview: single selection, the file must exist, no read-only
// box; "" when cancelled.
std::string AskOpenPath(forms::Form* owner, const std::string& filter) {
    std::string name;
    return basOrvikMain::CommonDialog.ShowOpenEx(owner, name, filter, 0, -1, 0, -1, 1, "", "", "", "");
}

}  // namespace

bool frmOrvikPaint::MayReplaceImage() {
    if (ImageInUse()) return false;
    if (ReplaceAsked || !HasUnsavedImage()) return true;
    return AskSaveCurr();
}

// ---- The File menu ----

void frmOrvikPaint::mnuFileSub_Click(int Index) {
    try {
        AbortUnfinishedShape();
    } catch (...) {
        // A shape that cannot be ended stays; the File command goes on.
    }
    ReplaceAsked = false;
    if (Index != file_menu::SaveAsOthers && Viewport.RegionMoveReady() && Viewport.RegionPastedOrMoved()) {
        const bool sdi = basOrvikMDIPublic::SDIOnly != 0;
        // The commands that replace this window's image ask here, before the region is kept.
        if ((sdi && (Index == file_menu::New || Index == file_menu::Open)) ||
            Index == file_menu::OpenInExistingWindow) {
            if (HasUnsavedImage()) {
                if (!AskSaveCurr()) return;
                ReplaceAsked = true;
            }
        }
        if (IMainFrame* f = IMainFrame::Current()) f->FlatAllToolsImages();
        Viewport.SetCanvasOp(CanvasOpHandScroll);
        prepareRedo();  // the region's commit before the File command, as FinishRegionOperation's
    }
    switch (Index) {
        case file_menu::New: doFileNew(); break;
        case file_menu::Open: doFileOpen(); break;
        case file_menu::OpenInExistingWindow: OpenInExistingWindow(); break;
        case file_menu::SaveAsTGA: SaveAsTGA(); break;
        case file_menu::SaveAsPCX: SaveAsPCX(); break;
        case file_menu::SaveAsOthers: mnuFileSaveAsOthersSub[file_menu::SaveAsJP2].SetEnabled(false); break;
        case file_menu::FindDifferences: FindImageDifferences(); break;
        case file_menu::Print: PrintImage(); break;
        default: break;
    }
    ReplaceAsked = false;
}

// ---- New ----

void frmOrvikPaint::CreateNewBlankImage(int32_t w, int32_t h) {
    // The size dialog and the current image bound the size; an absurd one is still refused.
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
        if (f) f->SetStatusText(0, Caption());
        ShowImageSizeStatus();
        PurgeUndo();
        prepareRedo();  // the new blank image is the base snapshot: no change
        if (f) f->SetZoomScaleText("1");
        Viewport.SetFitInView(FitInBoxValue());
        Viewport.ViewportResize();
        if (Viewport.HasScrollBarVisible()) Viewport.SetScrollValues(0, 0, true, false);
        SetGlassButtonEnabled();
        testSetZoomButtons();
        AllowOrDisallowQuickScroll();
    } catch (...) {
        // A layout step that fails leaves the view as it is; the picture is open.
    }
}

void frmOrvikPaint::doFileNew() {
    using namespace basOrvikMain;
    CloseFloatingForms();
    CheckLowRAM();
    if (basOrvikMDIPublic::SDIOnly != 0) {
        const int answer = forms::MsgBox(
            "You have set SDI in Options menu.  Switch back to MDI?\r\n"
            "(Othersie size of new Viewport will be per existing Viewport,\r\n"
            "unless you close the existing Viewport first.)\r\n",
            forms::vbYesNoCancel | forms::vbQuestion, basic::MessageTitle);
        if (answer == forms::vbCancel) return;
        if (answer == forms::vbYes) {
            // As the Options item does it: the item is the SDI mark.
            mnuOptionsSub[options_menu::SDIOnly].Checked = true;
            mnuOptionsSub_Click(options_menu::SDIOnly);
        }
    }
    if (basOrvikMDIPublic::SDIOnly != 0) {
        // The blank image replaces this one: unsaved changes are not dropped unasked.
        if (!MayReplaceImage()) return;
        const int32_t w = Viewport.DIB.DIBWidth(), h = Viewport.DIB.DIBHeight();
        MarkDirty(0);
        SetCaption("Untitled_" + Tag);
        if (IMainFrame* f = IMainFrame::Current()) f->SetStatusText(0, Caption());
        CreateNewBlankImage(w, h);
        return;
    }
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    const bool image = Viewport.DIB.DIBhDIB() != nullptr;
    SizeOfNewRequest request{.mode = SizeOfNewImage,
                             .width = image ? Viewport.DIB.DIBWidth() : 640,
                             .height = image ? Viewport.DIB.DIBHeight() : 480};
    f->ShowSizeOfNewDialog(request);
    if (!request.applied) return;
    const int16_t slot = NewPaintWindow({OpenModeNewBlank, {}, request.width, request.height});
    if (IPaintDocument* w = basOrvikMDIPublic::PaintWindows.Window(slot); w && w->Loaded())
        w->SetCaption("Untitled_" + std::to_string(slot + 1));
}

// ---- Open ----

void frmOrvikPaint::doFileOpen() {
    using namespace basOrvikMain;
    CloseFloatingForms();
    CheckLowRAM();
    const std::string path = AskOpenPath(this, basOrvikMDIPublic::OpenDialogFilter);
    if (path.empty()) return;
    if (basOrvikMDIPublic::SDIOnly != 0) {
        if (!MayReplaceImage()) return;
        LoadOpenFile(path, 1, true);
        return;
    }
    NewPaintWindow({OpenModeOpenDialog, path}, [&](int16_t) { return ShortenPath(path, 80); });
}

void frmOrvikPaint::OpenInExistingWindow() {
    using namespace basOrvikMain;
    CloseFloatingForms();
    CheckLowRAM();
    const std::string path = AskOpenPath(this, basOrvikMDIPublic::OpenDialogFilter);
    if (path.empty()) return;
    if (!MayReplaceImage()) return;
    if (IMainFrame* f = IMainFrame::Current()) f->FlatAllToolsImages();
    LoadOpenFile(path, 1, true);
}

void frmOrvikPaint::doFileImport() {
    using namespace basOrvikMain;
    CloseFloatingForms();
    CheckLowRAM();
    const std::string path = AskOpenPath(this, "(ani/avi)|*.ani;*.avi|");
    if (path.empty()) return;
    if (basOrvikMDIPublic::SDIOnly != 0) {
        if (!MayReplaceImage()) return;
        LoadOpenFile(path, 1, true);
        return;
    }
    NewPaintWindow({OpenModeOpenDialog, path}, [&](int16_t) { return ShortenPath(path, 80); });
}

// ---- Browse ----

void frmOrvikPaint::mnuFileBrowseSub_Click(int Index) { BrowseInMode(Index, false, false); }

// Already in view mode the photo browse leaves the Fit-In box as the user set it.
void frmOrvikPaint::mnuDigiPhotoBrowseSub_Click(int Index) { BrowseInMode(Index, true, true); }

// View mode with Fit-In, paint mode, or the mode as it is; then the browser, for photos or not.
void frmOrvikPaint::BrowseInMode(int Index, bool fitOnlyAfterSwitch, bool photos) {
    if (IMainFrame* f = IMainFrame::Current()) {
        if (Index == browse_menu::AtFitInView) {
            const bool switched = f->ModeButtonShown(0);
            if (switched) f->cmdMode_Click(0);
            if ((switched || !fitOnlyAfterSwitch) && f->ViewZoomShown() &&
                !f->FitInChecked()) {
                basOrvikMain::SuppressControlEvents = -1;
                f->SetFitInChecked(true);
                basOrvikMain::SuppressControlEvents = 0;
                Do_ckbFitInClick();
            }
        } else if (Index == browse_menu::AtPaintMode && f->ModeButtonShown(1)) {
            f->cmdMode_Click(1);
        }
    }
    ShowFileBrowser(photos);
    forms::DoEvents();
}

void frmOrvikPaint::ShowFileBrowser(bool photos) {
    basOrvikMain::CloseFloatingFormsKeepBrowser();
    basOrvikMain::CheckLowRAM();
    if (basOrvikMain::IsFormLoaded("frmOrvikFileBrowser")) {
        // The loaded browser registers its re-docking under this name.
        basOrvikMain::ShowNamedWindow("frmOrvikFileBrowser.doAlign");
        return;
    }
    FileBrowserRequest request{.photos = photos};
    basOrvikMain::ShowNamedWindow<FileBrowserRequest>("frmOrvikFileBrowser", request);
}

// ---- Wiring ----

void frmOrvikPaint::WireOpenMenus() {
    mnuFileSub.ForEach([this](forms::Menu& m, int i) { m.Click.Connect([this, i] { mnuFileSub_Click(i); }); });
    mnuDigiPhotoBrowseSub.ForEach(
        [this](forms::Menu& m, int i) { m.Click.Connect([this, i] { mnuDigiPhotoBrowseSub_Click(i); }); });
    mnuInquiry.Click.Connect([this] { mnuInquiry_Click(); });
    mnuInquiryOriginal.Click.Connect([this] { mnuInquiryOriginal_Click(); });
    mnuInquiryColorCount.Click.Connect([this] { mnuInquiryColorCount_Click(); });
    mnuInquiryPalette.Click.Connect([this] { mnuInquiryPalette_Click(); });
    mnuInquiryEXIF.Click.Connect([this] { mnuInquiryEXIF_Click(); });
    mnuInquiryStartPosCurrentScreen.Click.Connect([this] { mnuInquiryStartPosCurrentScreen_Click(); });
    mnuInquiryFullFileSpec.Click.Connect([this] { mnuInquiryFullFileSpec_Click(); });
}

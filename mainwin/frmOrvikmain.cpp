// The frame window's life cycle: loading, the first activation, the hand-over of a second start's
// path, closing, resizing and the size limits.
#include "mainwin/frmOrvikmain.h"

#include <cstdio>

#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "core/basGDIProc.h"
#include "document/frmOrvikPaint.h"
#include "document/picture_decode.h"
#include "mainwin/basOrvikMain_start.h"
#include "mainwin/frmOrvikAbout.h"
#include "mainwin/frmOrvikSizeOfNew.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"

frmOrvikmain::frmOrvikmain() {
    Name = "frmOrvikmain";
    SetCaption("Orvik Vevud & Ivedazir AVU Zodere");
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    BuildLeftPanel();
    BuildToolbox();
    MapToolOptions();
    BuildColourPanel();
    BuildZoomControls();
    BuildHover();
    // Opens over the work area, so that every group of the tool bar shows.
    int32_t w = 0, h = 0;
    basOrvikMain::GetWorkAreaSize(w, h);
    if (w > 0 && h > 0) Move(0, 0, w * forms::TwipsPerPixel, h * forms::TwipsPerPixel);
}

frmOrvikmain::~frmOrvikmain() = default;

frmOrvikPaint* frmOrvikmain::ActiveDocument() const {
    return dynamic_cast<frmOrvikPaint*>(basOrvikMDIPublic::ActiveDocument());
}

void frmOrvikmain::NoOperation() {}

// ---- Loading ----

void frmOrvikmain::Form_Load() {
    using namespace basOrvikMain;
    SuppressControlEvents = -1;
    FirstActivation = true;
    if (GDIplusAvailable == -1) {
        int32_t token = 0;
        if (basGDIProc::StartGDIplus(token)) {
            GDIplusStarted = true;
            GDIplusToken = token;
        } else {
            GDIplusStartFailed = -1;
            GDIplusAvailable = 0;
        }
    }
    shpTool[0].SetVisible(false);
    shpTool[0].Move(shpTool[0].Left(), shpTool[0].Top(), imgTools[0].Width() + 25, imgTools[0].Height() + 25);
    shpTool[1].SetVisible(false);
    shpTool[1].Move(shpTool[1].Left(), shpTool[1].Top(), imgTools[0].Width() + 60, imgTools[0].Height() + 60);
    shpFirstColor.Move(picColorToUse[0].Left() - 25, picColorToUse[0].Top() - 25, picColorToUse[0].Width() + 55,
                       picColorToUse[0].Height() + 55);
    FlatAllToolsImages();
    FillZoomAndBrushLists();
    FillToolOptionLists();
    ViewScreenMode = 0;
    cmdMode[0].SetVisible(true);
    cmdMode[1].SetVisible(false);
    fraPaintMagnify.SetVisible(true);
    fraViewMagnify.SetVisible(false);
    FixedStatusWidth = 0;
    for (int i = 1; i <= 4; ++i) FixedStatusWidth += picStatusPanel[i].Width();
    imgUpperLeft[0].SetLeft(imgLowerRight[0].Left() - 20);
    for (auto* pair : {&imgUpperLeft, &imgLowerRight, &imgPanoramic, &imgFullScreenView})
        (*pair)[1].Move((*pair)[0].Left(), (*pair)[0].Top(), (*pair)[0].Width(), (*pair)[0].Height());
    PlaceRGBGrid();
    MDI_disableAllButtonsOnToolBar();
    for (int i = 0; i < 5; ++i) {
        PlaceStatusLabel(i);
        lblStatusPanel[i].SetCaption("");
    }
    picStatusPanel[4].Move(picStatusBar.Width() - picStatusPanel[4].Width(),
                           picStatusBar.Height() - picStatusPanel[4].Height());
    picStatusBar_Resize();
    ReadSettingsAtLoad();
    for (forms::Menu* m : {&mnuRotate, &mnuText, &mnuEffects, &mnuLayer, &mnuBPP}) m->SetEnabled(false);
    RefreshMenuBar();
    SuppressControlEvents = 0;
}

void frmOrvikmain::PlaceRGBGrid() {
    try {
        const int tw = 15;  // twips a pixel
        // The container and the grid have flat one-pixel borders: the container's 130 x 174
        // scale is its client area, which the 130-pixel grid fills across.
        picGridContainer.SetAppearance(0);
        PicGrid.SetAppearance(0);
        picGridContainer.SetContainer(&picContainerLeft);
        picGridContainer.Move(4 * tw, fraBrushAndColors[0].Top() + fraBrushAndColors[0].Height() + 15, 132 * tw,
                              176 * tw);
        picGridContainer.Scale(0, 0, 130, 174);
        picGridContainer.SetVisible(false);
        PicGrid.SetContainer(&picGridContainer);
        PicGrid.Move(0, 0, 130 * tw, 130 * tw);
        PicGrid.Scale(0, 0, 128, 128);
        lblRGB.SetContainer(&picGridContainer);
        lblRGB.Move(PicGrid.Left() + tw, PicGrid.Top() + PicGrid.Height() + 4 * tw, PicGrid.Width() - tw, 13 * tw);
        const int rgbTop = lblRGB.Top() + lblRGB.Height() + 4 * tw;
        picGridColor.SetContainer(&picGridContainer);
        picGridColor.Move(PicGrid.Width() / 6, lblRGB.Top() + lblRGB.Height() + 3 * tw, 14 * tw, 14 * tw);
        for (int i = 0; i < 3; ++i) {
            PicRGB[i].SetContainer(&picGridContainer);
            PicRGB[i].Move(0, 0, 12 * tw, 12 * tw);
        }
        PicRGB[0].Move(picGridColor.Left() + picGridColor.Width() + (PicGrid.Width() * 4 / 5 - 3 * PicRGB[0].Width()) / 2,
                       rgbTop);
        PicRGB[1].Move(PicRGB[0].Left() + PicRGB[0].Width() + 2 * tw, rgbTop);
        PicRGB[2].Move(PicRGB[1].Left() + PicRGB[1].Width() + 2 * tw, rgbTop);
    } catch (...) {
        // A layout that fails leaves the colour panel where it was; the window still opens.
    }
}

// ---- First activation ----

void frmOrvikmain::Form_Activate() {
    if (!FirstActivation) return;
    FirstActivation = false;
    const std::string cmd = CommandLine;
    if (!cmd.empty()) {
        if (forms::IsFormLoaded<frmOrvikAbout>()) forms::Unload(forms::Default<frmOrvikAbout>());
        OpenByPath(cmd);
        // What start-up decoded ahead for it and the loader did not take is freed.
        DropDecodedAhead();
    }
    ColourDepthReminder();
    Progress.SetToNotifyProgressMouseMove(true);
    ComputeFrameMetrics();
}

void frmOrvikmain::ColourDepthReminder() {
    if (basOrvikMain::GetScreenBitsPerPixel() < 32 && basOrvikMDIPublic::RemindColorSetting != 0)
        forms::MsgBox("Your current display setting in Windows is below 32-bit True Color.\r\n"
                      "(To stop this reminder, uncheck Options submenu)",
                      forms::vbInformation | forms::vbOKOnly, basic::MessageTitle);
}

void frmOrvikmain::ComputeFrameMetrics() {
    // The toolkit's frame: its sizing edge on each side, and the caption; the menu bar as tall.
    const int tw = 15;
    const int borderX = forms::Form::FrameXPixels / 2 > 0 ? forms::Form::FrameXPixels / 2 : 4;
    const int borderY = 4;
    const int caption = forms::Form::FrameYPixels - 2 * borderY > 0 ? forms::Form::FrameYPixels - 2 * borderY : 19;
    const int menu = 19;
    basOrvikMain::FrameBorderX = borderX * tw;
    basOrvikMain::FrameBorderY = borderY * tw;
    int32_t w = 0, h = 0;
    basOrvikMain::GetWorkAreaSize(w, h);
    basOrvikMain::MaxDocWidth = (w - 2) * tw - 2 * basOrvikMain::FrameBorderX;
    basOrvikMain::MaxDocHeight = (h - 2) * tw - picToolBar.Height() - Progress.Height() - picStatusBar.Height() -
                                 2 * basOrvikMain::FrameBorderY - caption * tw - menu * tw;
}

// ---- Hand-over ----

void frmOrvikmain::txbCommandHidden_Change() {
    const std::string text = txbCommandHidden.Text();
    if (text.empty()) return;
    basOrvikMain::CloseFloatingForms();
    OpenByPath(text);
}

namespace {
// The extension with its dot equals one of the supported patterns' ("*.png;*.gif;...").
bool SupportedExtension(const std::string& extUpper) {
    if (extUpper.size() < 2) return false;
    const std::string list = basic::UCase(basOrvikMDIPublic::SupportedPatterns);
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string pat = basic::Trim(list.substr(start, end - start));
        if (!pat.empty() && pat[0] == '*') pat.erase(0, 1);
        if (pat == extUpper) return true;
        start = end + 1;
    }
    return false;
}
}  // namespace

void frmOrvikmain::OpenByPath(std::string Path) {
    Path = basOrvikMain::CommandLinePath(Path);
    // A path that comes from outside opens quietly: a refusal is told in the status bar only,
    // in the loader's words.
    if (!basOrvikMain::FileExists(Path)) {
        frmOrvikPaint::ShowLoadRefusal(Path, Path + "\r\nFile not found");
        return;
    }
    const std::string ext = basOrvikMain::GetPathPart(Path, 6);
    if (Path.size() <= 4 || ext.size() < 2) {
        frmOrvikPaint::ShowLoadRefusal(Path, Path + "\r\nFile does not have file extension/file format unknown.");
        return;
    }
    // The whole extension must be one we read: no extension, or its first letters, is not enough.
    if (!SupportedExtension(basic::UCase(ext))) {
        frmOrvikPaint::ShowLoadRefusal(Path, Path + "\r\nFile format not allowed for");
        return;
    }
    // An animation goes to the animation editor; a one-image GIF is a picture like any other.
    if (basic::UCase(ext) == ".GIF") {
        clsGIF probe;
        // One with more frames than the editor takes goes there too: the editor says the limit.
        const int32_t probed = probe.LoadFromGIFFile2(Path);
        const bool animated = (probed == 0 && probe.FramesCount() > 1) || probed == GIF_TooManyFrames;
        probe.ClearUp();
        if (animated) {
            RunAnimationEditor(Path, false);
            return;
        }
    }
    if (basOrvikMDIPublic::AnyDocumentOpen() && basOrvikMDIPublic::SDIOnly != 0) {
        frmOrvikPaint* d = ActiveDocument();
        if (!d) return;
        // The image it replaces may hold unsaved changes, or a command may work on it.
        if (!d->MayReplaceImage()) return;
        if (!d->LoadOpenFile(Path, 2))
            forms::MsgBox(Path + "\r\n\r\nFailed to load this file.", forms::vbOKOnly | forms::vbExclamation,
                          basic::MessageTitle);
        return;
    }
    basOrvikMain::NewPaintWindow({basOrvikMain::OpenModeCommandLine, Path},
                                 [&](int16_t) { return basOrvikMain::ShortenPath(Path, 80); });
}

// ---- Closing ----

void frmOrvikmain::Form_QueryUnload(int& Cancel, int) {
    using namespace basOrvikMDIPublic;
    if (ClosingAll != 0) return;
    bool unsaved = false;
    for (size_t i = 0; i < DocumentStates.size() && i < static_cast<size_t>(PaintWindows.Count()); ++i)
        if (DocumentStates[i].Deleted == 0 && DocumentStates[i].Dirty == -1) unsaved = true;
    if (!unsaved) {
        ClosingAll = -1;
        return;
    }
    if (forms::MsgBox("Changes to one or more files have not been saved yet.\r\nProceed to close all windows?",
                      forms::vbQuestion | forms::vbYesNo) == forms::vbNo) {
        Cancel = 1;
        return;
    }
    ClosingAll = -1;
}

void frmOrvikmain::Form_Unload(int&) {
    forms::Step([] { basOrvikMain::CloseFloatingForms(); });
    forms::Step([] { basOrvikMain::UnloadAllDocuments(); });
    forms::Step([this] {
        if (GDIplusStarted) basGDIProc::StopGDIplus(GDIplusToken);
        GDIplusStarted = false;
    });
    forms::Step([this] { cGIF.reset(); });
    forms::Step([this] { WriteSettingsAtUnload(); });
    forms::Step([] {
        if (!basOrvikMain::NewGIFTempFile.empty() && basOrvikMain::FileExists(basOrvikMain::NewGIFTempFile))
            std::remove(basOrvikMain::NewGIFTempFile.c_str());
    });
    // Every other window goes, last to first; the program ends with the last one.
    forms::Step([this] { UnloadAllButMain(); });
}

// ---- Size limits and the hover relay ----

void frmOrvikmain::Form_Resize() {
    try {
        if (WindowState() == forms::vbMinimized) {
            basOrvikMain::CloseFloatingForms();
            if (frmOrvikPaint* d = ActiveDocument(); d && basOrvikMDIPublic::AnyDocumentOpen())
                d->Do_imgToolsClick(19);
            return;
        }
        if (WindowState() == forms::vbNormal) {
            if (Width() < 12000) SetWidth(12000);
            if (Height() < 8805) SetHeight(8805);
        }
        picContainer[8].SetLeft(10600);
        picContainer[8].SetVisible(Width() > 13600);
        picStatusBar_Resize();
    } catch (...) {
        // A resize that fails keeps the last layout; the next resize lays it out again.
    }
}

void frmOrvikmain::Progress_NotifyProgressMouseMove() {
    if (frmOrvikPaint* d = ActiveDocument(); d && basOrvikMDIPublic::AnyDocumentOpen()) d->NotifyMDIFormMove();
}

void frmOrvikmain::picContainerLeft_MouseMove(int, int, float, float) {
    if (frmOrvikPaint* d = ActiveDocument(); d && basOrvikMDIPublic::AnyDocumentOpen()) d->NotifyMDIFormMove();
}

// ---- The windows of the start-up topic ----


void frmOrvikmain::ShowSizeOfNewDialog(SizeOfNewRequest& request) {
    request.applied = false;
    frmOrvikSizeOfNew& dlg = forms::Default<frmOrvikSizeOfNew>();
    dlg.Request = &request;
    dlg.Show(forms::Modal);
    dlg.Request = nullptr;
}

void frmOrvikmain::ShowAboutBox() {
    forms::Default<frmOrvikAbout>().Show(forms::Modal);
}

namespace basOrvikMain {

forms::Form* ShowMainFrame() {
    frmOrvikmain::CommandLine = Command();
    frmOrvikmain& f = forms::Default<frmOrvikmain>();
    f.Show(forms::Modeless);
    return f.Loaded() ? &f : nullptr;
}

forms::TextBox* MainFrameCommandBox() {
    if (!forms::IsFormLoaded<frmOrvikmain>()) return nullptr;
    return &forms::Default<frmOrvikmain>().txbCommandHidden;
}

}  // namespace basOrvikMain

// The paint document's life cycle: construction, the open modes of the first activation, every
// activation, and closing.
#include "document/frmOrvikPaint.h"

#include <algorithm>
#include <utility>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "codecs/clsCurANI.h"
#include "codecs/clsEMF.h"
#include "codecs/clsEXIF.h"
#include "codecs/clsGIF.h"
#include "codecs/clsICO.h"
#include "codecs/clsJPG.h"
#include "codecs/clsPCX.h"
#include "codecs/clsPNG.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "codecs/clsTGA.h"
#include "codecs/clsTIFFsupp.h"
#include "filters/clsDIBFilter.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/surface/surface.h"

namespace {

// Window events run each step on its own: a failing step never stops the next.
using forms::Step;

// The main window's control handlers ignore changes made while this lives.
struct SuppressedControlEvents {
    // The flag is set and cleared, not counted, so two of these must not be nested: the inner
    // one's end would let the handlers react again while the outer one still lives.
    SuppressedControlEvents() { basOrvikMain::SuppressControlEvents = -1; }
    ~SuppressedControlEvents() { basOrvikMain::SuppressControlEvents = 0; }
};

}  // namespace

frmOrvikPaint::frmOrvikPaint() : ICanvasHost(this) {
    Name = "frmOrvikPaint";
    MDIChild = true;
    Move(0, 0, 9600, 7200);
    for (forms::PictureBox* p : {&picTemp, &picTempMask, &picMask, &picImage, &picIcon, &picNoAutoRedraw, &picAuto}) {
        p->SetVisible(false);
        p->SetScaleMode(forms::vbPixels);
        p->SetBorderStyle(0);
        p->AutoRedraw = true;
    }
    picMask.BackColor = 0x000000;
    // Takes back for this one box what the loop has just set, so it has to follow the loop.
    picNoAutoRedraw.AutoRedraw = false;
    // The loaders and the clipboard paste read a picture's size from these two.
    picNoAutoRedraw.AutoSize = true;
    picAuto.AutoSize = true;
    Viewport.Move(0, 0, 9000, 6600);
    BuildMenus();
    WireCanvasEvents();
    WireUndoRing();
    MouseMove.Connect([this](int Button, int Shift, float X, float Y) { Form_MouseMove(Button, Shift, X, Y); });
}

// Defaulted here and not in the header because the header only forward-declares the codec and
// filter classes, and unique_ptr needs their full definitions to delete them.
frmOrvikPaint::~frmOrvikPaint() = default;

// Any answer but No counts as consent. Form_QueryUnload turns a refusal into Cancel.
bool frmOrvikPaint::AskSaveCurr() {
    return forms::MsgBox("Current picture not saved yet.  Proceed still?", forms::vbYesNo | forms::vbQuestion) !=
           forms::vbNo;
}

// ---- Progress of the palette, dither and filter objects ----

namespace {
// Without a main frame the progress is dropped, so the objects can report at any time. The
// ProgressEnd handlers below pass 0, which sets the bar back.
void SetFrameProgress(int32_t p) {
    if (IMainFrame* f = IMainFrame::Current()) f->SetProgress(p);
}
}  // namespace

void frmOrvikPaint::cPAL_Progress(int32_t p) { SetFrameProgress(p); }
void frmOrvikPaint::cPAL_ProgressEnd() { SetFrameProgress(0); }
void frmOrvikPaint::cPalDither_Progress(int32_t p) { SetFrameProgress(p); }
void frmOrvikPaint::cPalDither_ProgressEnd() { SetFrameProgress(0); }
void frmOrvikPaint::cFilter_Progress(int32_t p) { SetFrameProgress(p); }
void frmOrvikPaint::cFilter_ProgressEnd() { SetFrameProgress(0); }

// ---- Loading ----

void frmOrvikPaint::Form_Load() {
    // Marks the window busy for the length of the load, and the last line takes the mark away.
    // Menu commands and a second load must not start on a half-built document.
    CommandBusy = -1;
    // Each slot opens a step lower and further right, so that a new window does not hide the last.
    const int step = forms::PixelsToTwips(22) * (std::max(0, basOrvikMDIPublic::SlotFromTag(Tag)) % 10);
    // Slot 3 opens 3 * 22 = 66 pixels in from the left and the top. Slot 13 lands on the same
    // place, because the remainder by ten starts the staircase over, and a negative slot number
    // counts as 0.
    Move(step, step, Width(), Height());
    // A reused slot shows the same object again: it starts as a new document.
    DocRecord = DocumentRecord{};
    // These names are references into UndoRing, so the assignments empty the ring itself. The path
    // prefix stays empty until the first activation builds it from Tag.
    UndoIndex = UndoTop = 0;
    UndoPathPrefix.clear();
    Viewport.DIB.ClearUp();

    // Form_Unload releases all these objects, so a window that is loaded again needs new ones,
    // with their progress events connected again. The handlers capture this, which holds because
    // the objects are members and end no later than the window.
    cPAL = std::make_unique<clsPal>();
    cPAL->Progress.Connect([this](int32_t p) { cPAL_Progress(p); });
    cPAL->ProgressEnd.Connect([this] { cPAL_ProgressEnd(); });
    cPalDither = std::make_unique<clsPalDither>();
    cPalDither->Progress.Connect([this](int32_t p) { cPalDither_Progress(p); });
    cPalDither->ProgressEnd.Connect([this] { cPalDither_ProgressEnd(); });
    cFilter = std::make_unique<clsDIBFilter>();
    cFilter->Progress.Connect([this](int32_t p) { cFilter_Progress(p); });
    cFilter->ProgressEnd.Connect([this] { cFilter_ProgressEnd(); });
    DIBtemp.ClearUp();
    DIBtempMask.ClearUp();
    cDIB = std::make_unique<clsDIB>();
    cGIF = std::make_unique<clsGIF>();
    cPNG = std::make_unique<clsPNG>();
    cJPG = std::make_unique<clsJPG>();
    cTGA = std::make_unique<clsTGA>();
    cPCX = std::make_unique<clsPCX>();
    cEMF = std::make_unique<clsEMF>();
    cICO = std::make_unique<clsICO>();
    cTIFF = std::make_unique<clsTIFFsupp>();
    cCurANI = std::make_unique<clsCurANI>();
    cEXIF = std::make_unique<clsEXIF>();

    ClearStatusPanels();

    // Takes the widest pattern list that the program can serve, tested from most to least: GDI+ or
    // the extra formats give the full list, zlib alone the list without TIFF, and neither the
    // basic one.
    if (basOrvikMain::GDIplusAvailable != 0 || basOrvikMain::ExtraFormatsEnabled != 0)
        Viewport.SetFileExtAllowed(basOrvikMDIPublic::SupportedPatterns);
    else if (basOrvikMain::ZlibUsable != 0)
        Viewport.SetFileExtAllowed(basOrvikMDIPublic::SupportedPatternsNoTIFF);
    else
        Viewport.SetFileExtAllowed(basOrvikMDIPublic::SupportedPatternsBasic);

    Viewport.SetMagnify(1);
    Viewport.SetCanvasOp(CanvasOpHandScroll);
    Viewport.SetHandScrollEnabled(true);
    IMainFrame* f = IMainFrame::Current();
    // A missing frame counts as an unticked Fit-In box.
    Viewport.SetFitInView(f && f->FitInChecked() ? 1 : 0);

    MaxCanvasWidth = Viewport.CanvasMaxWidth();
    MaxCanvasHeight = Viewport.CanvasMaxHeight();
    ShortDateOrder = basOrvikMain::GetShortDateOrder();
    // The minimum is kept in twips: at 15 twips per pixel, 280 pixels are 4200 twips and the 210
    // of the height are 3150.
    MinWindowWidth = 280 * forms::TwipsPerPixel;
    MinWindowHeight = 210 * forms::TwipsPerPixel;

    // Arms the opening: the next Form_Activate goes on past its refresh steps and carries out the
    // open mode. Setting it at load, and not just in the header, makes a reused window open its
    // new document too.
    FirstActivation = -1;
    CommandBusy = 0;
}

// ---- Activation ----

void frmOrvikPaint::Form_Activate() {
    // May be null. The steps that use it test it themselves, so the rest of the activation works
    // without a main frame.
    IMainFrame* f = IMainFrame::Current();
    Step([] { forms::DoEvents(); });
    Step([] { basOrvikMain::CloseFloatingFormsKeepBrowser(); });
    Step([this] {
        ListFileHistory();
        ListFileHistoryGIFani();
    });
    Step([f] {
        if (f) f->FlatAllToolsImages();
    });
    Step([this] {
        testSetZoomButtons();
        SetGlassButtonEnabled();
    });
    // Read before the steps below resize the canvas and may change its fit. The refresh further
    // down gives the same values back, so the user returns to the part of the image that was in
    // view.
    Step([this] { Viewport.GetScrollValues(SavedScrollX, SavedScrollY); });
    Step([this] {
        using namespace basOrvikMDIPublic;
        // The windows and their states are two lists read with one index, so the shorter one sets
        // the limit.
        const int last = std::min(PaintWindows.Count(), static_cast<int>(DocumentStates.size()));
        for (int i = 0; i < last; ++i) {
            if (DocumentStates[i].Deleted != 0 || !PaintWindows.Holds(i)) continue;
            auto* host = ICanvasHost::Of(PaintWindows.Window(i));
            if (!host) continue;
            // A step of its own for each window: a canvas that fails does not keep the later ones
            // from being refreshed. The return inside leaves just this window's turn.
            Step([&] {
                host->Viewport.SetCanvasOp(CanvasOpHandScroll);
                if (!host->Viewport.DIB.DIBhDIB()) return;
                host->Viewport.ViewportResize();
                // Tag tells the windows apart: the canvas whose window carries this window's Tag
                // becomes active, and the others that hold an image become inactive.
                host->Viewport.SetFormIsActive(PaintWindows(i).Tag == Tag);
            });
        }
    });
    Step([this] { ShowOptionChecks(); });
    Step([this, f] {
        if (!f) return;
        // Writing the zoom text and index below would otherwise run the frame's own handlers, as
        // if the user had chosen a new zoom.
        SuppressedControlEvents quiet;
        f->SetZoomScaleText(std::to_string(Viewport.Magnify()));
        // The list starts at zoom 1, so its index is one less: zoom 1 is index 0, zoom 4 is index
        // 3.
        f->SetMagnifyIndex(Viewport.Magnify() - 1);
        const int16_t fit = f->FitInChecked() ? 1 : 0;
        if (Viewport.FitInView() != fit) Viewport.SetFitInView(fit);
    });
    Step([this] {
        PushViewOptionsToCanvas();
        PushToolSettingsToCanvas();
    });
    Step([this] {
        UpdateAllowableMenusForScreenMode();
        updateEditButtons();
        AllowOrDisallowQuickScroll();
    });
    Step([this, f] {
        // Leaves this step, not the activation. A new window has no image yet and must still reach
        // its open mode below.
        if (!Viewport.DIB.DIBhDIB()) return;
        Step([this] { Viewport.SetScrollValues(SavedScrollX, SavedScrollY); });
        Step([this, f] {
            if (f) f->SetStatusText(0, Caption());
        });
        Step([this] { ShowImageSizeStatus(); });
        // The loaded file browser docks again beside this window.
        if (WindowState() != forms::vbMinimized && basOrvikMain::IsFormLoaded("frmOrvikFileBrowser"))
            basOrvikMain::ShowNamedWindow("frmOrvikFileBrowser.doAlign");
    });
    if (FirstActivation == 0) return;

    // Cleared before the opening starts, because a load pumps messages: an activation that arrives
    // meanwhile stops at the test above and does not enter the opening a second time.
    FirstActivation = 0;
    // Has to be set before the opening, since loading and pasting write snapshots under this
    // prefix. The Tag keeps the snapshots of different windows apart.
    UndoPathPrefix = basOrvikMain::TempFolder + Tag;
    UndoFileExt = ".m_Temp";
    // False means that the window has already unloaded itself, so nothing more may be done with
    // its canvas.
    if (!PerformOpenMode()) return;
    Step([this, f] {
        if (!Viewport.DIB.DIBhDIB()) return;
        Viewport.SetAllowDragDropFile(true);
        // Panel 4 shows the image's own size, except in view mode with fit-in on, where the call
        // below replaces both numbers by the size as displayed.
        int32_t w = Viewport.DIB.DIBWidth(), h = Viewport.DIB.DIBHeight();
        if (Viewport.ViewportScreenMode() == ViewportScreenModeView && Viewport.FitInView() == 1)
            Viewport.GetCurrentSaveDIBSize(w, h);
        if (f) f->SetStatusText(4, std::to_string(w) + " x " + std::to_string(h));
    });
    Step([this] {
        // The loop over the windows passed this canvas by while it was still empty, so its active
        // mark is set here, after the opening.
        Viewport.SetFormIsActive(true);
        forms::Screen::SetMousePointer(forms::vbDefault);
    });
}

// The result starts as success; a refused load clears it, and so can an exception. A mode without
// a case opens an empty window and counts as success.
bool frmOrvikPaint::PerformOpenMode() {
    using namespace basOrvikMain;
    // Taken once: a later activation opens nothing.
    const DocumentOpening opening = std::exchange(Opening, DocumentOpening{});
    const int32_t mode = opening.mode;
    const std::string& spec = opening.file;
    // Caption, record and panel 0 take the name instead of the work file's path.
    auto name = [this](const char* text) {
        SetCaption(text);
        DocRecord.FilePath = Caption();
        if (IMainFrame* f = IMainFrame::Current()) f->SetStatusText(0, Caption());
    };
    auto remove = [this, mode, spec] {
        basOrvikMDIPublic::FreeSlot(Tag);
        // These modes hand over a work file of the program, while the other modes name the user's
        // own file, which stays. The comparison relies on the order of the constants: a mode added
        // above OpenModeFromANI has its file deleted too. A load that threw never reached its own
        // delete, so this one covers it.
        if (mode == OpenModeDesktopCapture || mode == OpenModeGIFFrame || mode >= OpenModeFromANI)
            basOrvikMain::DeleteWorkFile(spec);
        forms::Screen::SetMousePointer(forms::vbDefault);
        forms::Unload(*this);
    };
    bool ok = true;
    try {
        switch (mode) {
            case OpenModePasteClipboard:
                if (PasteClipboardToPicture(picAuto)) {
                    PasteFromClipboard(1);
                } else {
                    // A clipboard without a usable picture is no failure: the window opens with a
                    // blank image of 320 x 200.
                    CreateNewBlankImage(320, 200);
                }
                break;
            case OpenModeCommandLine:
                // Type 2 shows no box, so the reason for a refusal is told at the end of this
                // method. Type 1, used below, lets the loader show its own box.
                ok = LoadOpenFile(spec, 2, true);
                break;
            case OpenModeOpenDialog:
            case OpenModeFileBrowser:
            case OpenModeDigiPhoto:
                ok = LoadOpenFile(spec, 1, true);
                break;
            case OpenModeNewBlank:
                CreateNewBlankImage(opening.width, opening.height);
                break;
            case OpenModeDesktopCapture:
            case OpenModeGIFFrame:
            case OpenModeFromANI:
            case OpenModeFromAVI:
            case OpenModeImageDiff: {
                ok = LoadOpenFile(spec, mode == OpenModeDesktopCapture ? 2 : 1, false);
                // Deleted whether or not the load succeeded, and before the dirty mark and the new
                // name: from here on the canvas holds the only copy.
                basOrvikMain::DeleteWorkFile(spec);
                if (!ok) break;
                // No file holds this image any more, so it counts as unsaved and closing the
                // window asks first.
                MarkDirty(-1);
                switch (mode) {
                    case OpenModeDesktopCapture: name("Untitled_DesktopRegion"); break;
                    case OpenModeGIFFrame: name("Untitled_GIFFrame"); break;
                    case OpenModeFromANI: name("Untitled_FromANI"); break;
                    case OpenModeFromAVI: name("Untitled_FromAVI"); break;
                    default: name("Untitled_ImageDiff"); break;
                }
                break;
            }
            default:
                break;
        }
    } catch (...) {
        // An exception after the image has reached the canvas keeps the window. A paste or a new
        // blank image keeps it even when empty, while a file mode without an image removes it.
        ok = Viewport.DIB.DIBhDIB() != nullptr || mode == OpenModePasteClipboard || mode == OpenModeNewBlank;
    }
    if (ok) return true;
    Step(remove);
    // The last window's end empties the status bar: a quiet load's refusal is told after it.
    if (mode == OpenModeCommandLine || mode == OpenModeDesktopCapture) ShowLoadRefusal(spec, LoadRefusal);
    return false;
}

// ---- Closing ----

void frmOrvikPaint::Form_QueryUnload(int& Cancel, int UnloadMode) {
    // Noted here because Form_Unload is not told why the window closes.
    ClosingWithFrame_ = UnloadMode == forms::vbFormMDIForm;
    // The tests run from left to right, so the question appears only for an unsaved image and not
    // while all documents are being closed. Cancel = 1 keeps the window open.
    if (basOrvikMDIPublic::ClosingAll == 0 && HasUnsavedImage() && !AskSaveCurr()) Cancel = 1;
}

void frmOrvikPaint::Form_Unload(int&) {
    IMainFrame* f = IMainFrame::Current();
    Step([] { basOrvikMain::CloseFloatingFormsKeepBrowser(); });
    Step([this] {
        Viewport.DIB.ClearUp();
        DIBtemp.ClearUp();
        DIBtempMask.ClearUp();
    });
    Step([this] {
        cPAL.reset();
        cPalDither.reset();
        cFilter.reset();
        cDIB.reset();
        cPNG.reset();
        cJPG.reset();
        cTGA.reset();
        cPCX.reset();
        cICO.reset();
        cGIF.reset();
        cEMF.reset();
        cTIFF.reset();
        cCurANI.reset();
        cEXIF.reset();
    });
    Step([] { forms::DoEvents(); });
    Step([this] { DeleteUndoFiles(); });
    Step([f] {
        if (f) f->FlatAllToolsImages();
    });
    Step([this] { SetGlassButtonEnabled(); });
    // Must come before the count below: with this slot freed, a count of 0 means that this was the
    // last document.
    Step([this] { basOrvikMDIPublic::FreeSlot(Tag); });
    if (basOrvikMDIPublic::DocumentCount() > 0 || !f) return;
    // The last document: the main window goes back to its no-document state. When the frame
    // closes with it, only what the frame's settings keep is reset; the rest would not be seen.
    const bool seen = !ClosingWithFrame_;
    if (seen) Step([this] { ClearStatusPanels(); });
    if (seen) Step([f] { f->MDI_disableAllButtonsOnToolBar(); });
    if (seen) Step([f] { f->MDI_UpdateOptionMenus(); });
    // Runs even when the frame closes as well, unlike the steps around it, because it concerns
    // settings that the frame keeps.
    Step([f] { f->MDI_ResetPaintOptions(); });
    if (!seen) return;
    Step([f] { f->MDI_List_File_History(); });
    Step([f] { f->MDI_List_File_History_GIFani(); });
    Step([f] { f->MDI_DivertFocus(); });
}

void frmOrvikPaint::Form_MouseMove(int, int, float, float) {
    try {
        if (!Viewport.DIB.DIBhDIB()) return;
        // With the hand tool, no canvas should go on showing pointer lines, a pixel grid or a
        // position once the mouse is over the window itself, so every open document is cleared,
        // not just this one.
        if (Viewport.CanvasOp() == CanvasOpHandScroll) {
            using namespace basOrvikMDIPublic;
            const int last = std::min(PaintWindows.Count(), static_cast<int>(DocumentStates.size()));
            for (int i = 0; i < last; ++i) {
                if (DocumentStates[i].Deleted != 0 || !PaintWindows.Holds(i)) continue;
                if (auto* host = ICanvasHost::Of(PaintWindows.Window(i))) host->Viewport.ClearXYlines();
            }
            if (IMainFrame* f = IMainFrame::Current()) {
                if (f->PixelGridShown()) f->HidePixelGrid();
                f->SetStatusText(2, "");
            }
        }
        if (Viewport.TranslucencyPending()) Viewport.UpdateRegionDragging_Process_Translucent();
    } catch (...) {
        // A status that cannot be updated keeps its last text until the next move.
    }
}

void frmOrvikPaint::ClearStatusPanels() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    // Panel 1 is passed over and keeps its text.
    for (int i = 0; i < IMainFrame::kStatusPanels; ++i)
        if (i != 1) f->SetStatusText(i, "");
    f->SetStatusBold(2, false);
}

void frmOrvikPaint::DeleteUndoFiles() { UndoRing.DeleteAll(); }

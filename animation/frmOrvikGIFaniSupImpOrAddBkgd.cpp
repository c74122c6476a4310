// The superimpose and background dialog's window: its design, the preview and film strip,
// the player and the layout.
#include "animation/frmOrvikGIFaniSupImpOrAddBkgd.h"
#include "platform/basic/text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/basOrvikMain.h"
#include "app/basOrvikMain_windows.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"

// Title of this window's message boxes. The window's own caption depends on the mode and is set in
// Form_Load.
const char* const frmOrvikGIFaniSupImpOrAddBkgd::BoxTitle = "Orvik Vevud & Ivedazir AVU Zodere";

namespace {

using gdi::colour::kLightGrey;
using gdi::colour::kWhite;
using gdi::colour::kBlack;
using basic::kCrLf;

using forms::PixelsToTwips;
using forms::Step;

// Whole pixels of a length in twips, the remainder dropped (TwipsToPixels rounds).
int ToPx(int twips) { return twips / forms::TwipsPerPixel; }

// Design places are twips inside the container.
void PlaceIn(forms::Control& c, forms::Control* container, int left, int top, int width, int height) {
    // The container comes first, because the place that follows is measured inside it. A null
    // container means the form itself.
    c.SetContainer(container);
    c.Move(left, top, width, height);
}

// The picture buttons' faces: an arrow (0 previous, pointing up; 1 next, pointing down) and
// the fixing pin (a cross in a ring).
imaging::Picture ButtonFace(int inKind) {
    // Drawn in a temporary picture box of 13 x 13 pixels, so the buttons need no image files; the
    // finished picture is returned.
    forms::PictureBox box;
    box.SetInnerSize(13, 13);
    box.BackColor = forms::vbButtonFace;
    box.Cls();
    if (inKind == 2) {
        box.Circle(6, 6, 5, kBlack);
        box.Line(6, 1, 6, 12, kBlack);
        box.Line(1, 6, 12, 6, kBlack);
    } else {
        for (int r = 0; r < 5; ++r) {
            // Row r runs from x = 6 - r to 7 + r, so the rows widen from the tip. For kind 0 the
            // tip is at y 4 and the base at y 8; for kind 1 the tip is at y 8 and the base at y 4.
            const int y = inKind == 0 ? 4 + r : 8 - r;
            box.Line(6 - r, y, 7 + r, y, kBlack);
        }
    }
    return box.Image();
}

}  // namespace

// Only designs the window and connects its events. The GIF and palette objects are made in
// Form_Load, so cGIF is null until then.
frmOrvikGIFaniSupImpOrAddBkgd::frmOrvikGIFaniSupImpOrAddBkgd() {
    Name = "frmOrvikGIFaniSupImpOrAddBkgd";
    // Its QueryUnload answers the close box during its runs: the frame loop stops for it.
    AnswersCloseDuringRuns = true;
    DesignWindow();
    WireIncoming();
    WireBlend();
}

// std::unique_ptr needs the complete type to delete what it owns; the codec headers included above
// supply it here.
frmOrvikGIFaniSupImpOrAddBkgd::~frmOrvikGIFaniSupImpOrAddBkgd() = default;

// Runs the dialog modally on the shared default instance. Request points at the caller's object
// and is set only while Show runs: it must be in place before Show, since Form_Load reads it, and
// must not outlive the call. Results go back through the same object.
void frmOrvikGIFaniSupImpOrAddBkgd::Open(frmOrvikGIFani&, BlendRequest& request) {
    frmOrvikGIFaniSupImpOrAddBkgd& dlg = forms::Default<frmOrvikGIFaniSupImpOrAddBkgd>();
    dlg.Request = &request;
    dlg.Show(forms::Modal);
    dlg.Request = nullptr;
}

// OrigFrameCount is set once at load, after the frames are counted; FrameCount is the working
// number, which the preview also reaches through its host.
void frmOrvikGIFaniSupImpOrAddBkgd::ShowFrameCounts() {
    lblCurrentFrameCount.SetCaption("Orig Total:  " + std::to_string(OrigFrameCount) +
                                    "    Current:  " + std::to_string(FrameCount));
}

// ---- Design ----

void frmOrvikGIFaniSupImpOrAddBkgd::DesignWindow() {
    BorderStyle = 2;
    MinButton = false;
    StartUpPosition = 2;
    ShowInTaskbar = false;
    BackColor = kLightGrey;
    FontName = "Tahoma";
    FontSize = 8.25;
    SetScaleMode(forms::vbPixels);
    // Places are given in twips and the client size in pixels. At 15 twips to the pixel this is
    // 786 x 563, and the progress strip at 8175 with its height of 270 ends exactly at the lower
    // edge of 8445.
    SetClientSizePixels(ToPx(11790), ToPx(8445));
    Cls();

    // Film strip.
    PlaceIn(picFilmBase, nullptr, 120, 120, 3360, 7500);
    picFilmBase.BackColor = kLightGrey;
    // A provisional size: Form_Load fits the film to the inside of its frame beside the scroll
    // bar, and Form_Resize adjusts its height.
    PlaceIn(picFilm, &picFilmBase, 0, 0, 3000, 7400);
    picFilm.SetBorderStyle(0);
    picFilm.BackColor = kLightGrey;
    picFilm.FontName = "Tahoma";
    picFilm.FontSize = 8.25;
    picFilm.ForeColor = kBlack;
    PlaceIn(vsbFilm, &picFilmBase, 3090, 30, 225, 7400);

    // Tick panel (mode 1).
    PlaceIn(picTickContainer, nullptr, 3690, 120, 915, 7515);
    picTickContainer.SetBorderStyle(0);
    picTickContainer.BackColor = kLightGrey;
    picTickContainer.SetScaleMode(forms::vbPixels);
    picTickContainer.Cls();
    PlaceIn(lblRemarks[1], &picTickContainer, 30, 180, 795, 255);
    lblRemarks[1].SetCaption("Tick Count");
    PlaceIn(ckbTickAll, &picTickContainer, 60, 450, 255, 255);
    ckbTickAll.SetValue(forms::vbChecked);
    ckbTickAll.SetToolTipText("Toggle tick or untick all");
    PlaceIn(lblRemarks[2], &picTickContainer, 300, 480, 525, 225);
    lblRemarks[2].SetCaption("?");
    PlaceIn(lisSelection, &picTickContainer, 30, 810, 810, 6555);
    // Style 1 gives each entry a tick box; SetUpDisplay ticks them through SetSelected.
    lisSelection.Style = 1;

    // Top row.
    PlaceIn(cboBgdPattern, nullptr, 4710, 90, 2835, 315);
    cboBgdPattern.Style = 2;
    PlaceIn(lblCurrentFrameCount, nullptr, 7650, 180, 2325, 225);
    lblCurrentFrameCount.SetCaption("lblFrameCount");
    lblCurrentFrameCount.Alignment = 1;
    PlaceIn(cboFrame, nullptr, 10020, 90, 855, 360);
    cboFrame.Style = 2;
    PlaceIn(cmdUpDown[0], nullptr, 10890, 120, 345, 330);
    PlaceIn(cmdUpDown[1], nullptr, 11250, 120, 345, 330);
    for (int i = 0; i < 2; ++i) {
        // Style 1 makes the button graphical, which it has to be to show a picture.
        cmdUpDown[i].Style = 1;
        cmdUpDown[i].SetPicture(ButtonFace(i));
    }
    cmdUpDown[0].SetToolTipText("Previous frame");
    cmdUpDown[1].SetToolTipText("Next frame");

    // The canvas and the operation panel under it.
    PlaceIn(ucViewport1, nullptr, 4680, 510, 7005, 4515);
    PlaceIn(fraOperation, nullptr, 4680, 5100, 6975, 2535);
    fraOperation.BackColor = kLightGrey;
    PlaceIn(picMain, &fraOperation, 90, 150, 6825, 2325);
    picMain.SetBorderStyle(0);
    picMain.BackColor = kLightGrey;
    picMain.Cls();
    PlaceIn(lblRemarks[0], &picMain, 210, 45, 4485, 615);
    lblRemarks[0].WordWrap = true;
    lblRemarks[0].SetCaption(
        "Remarks:  Drag the pasted or the opened image to a desired position, click outside region or click the "
        "small button next to Open button to fix the position.");
    PlaceIn(Shape1[1], &picMain, 180, 690, 4365, 1485);
    PlaceIn(Shape1[0], &picMain, 210, 720, 4365, 1485);
    // The grey and the white frame lie 30 twips apart, which makes them look like one etched line.
    Shape1[1].SetBorderColor(0x808080);
    Shape1[0].SetBorderColor(kWhite);
    PlaceIn(ckbTopPixelAsTransparent, &picMain, 900, 990, 3225, 255);
    ckbTopPixelAsTransparent.SetCaption("Treat color at top pixel as transparent");
    ckbTopPixelAsTransparent.SetValue(forms::vbChecked);
    PlaceIn(cmdSuperImpose[0], &picMain, 750, 1410, 1455, 465);
    PlaceIn(cmdSuperImpose[1], &picMain, 2220, 1410, 1455, 465);
    cmdSuperImpose[0].SetCaption("Paste");
    cmdSuperImpose[1].SetCaption("Open");
    PlaceIn(cmdFixRegion, &picMain, 3690, 1410, 315, 465);
    cmdFixRegion.Style = 1;
    cmdFixRegion.SetPicture(ButtonFace(2));
    cmdFixRegion.SetToolTipText("Fix position of region");
    const char* ops[] = {"Animate", "Stop", "Restore", "Close"};
    // Animate and Stop share one place, so only one of them may be visible at a time. StopPlayback
    // takes a visible Stop button as the sign that the player runs.
    const int opTops[] = {90, 90, 960, 1740};
    for (int i = 0; i < 4; ++i) {
        PlaceIn(cmdOperation[i], &picMain, 5190, opTops[i], 1575, 465);
        cmdOperation[i].SetCaption(ops[i]);
    }
    cmdOperation[1].SetVisible(false);

    // Sizes and progress.
    PlaceIn(lblOrigGIFaniSize, nullptr, 150, 7800, 3045, 225);
    lblOrigGIFaniSize.SetCaption("Size of orig animated GIF");
    PlaceIn(lblIncomingSize, nullptr, 6240, 7800, 5385, 225);
    lblIncomingSize.SetCaption("Size of incoming image");
    lblIncomingSize.Alignment = 1;
    for (forms::Label* l : {&lblRemarks[0], &lblRemarks[1], &lblRemarks[2], &lblCurrentFrameCount,
                            &lblOrigGIFaniSize, &lblIncomingSize}) {
        l->BackStyle = 0;
        l->FontName = "Tahoma";
    }
    for (forms::CheckBox* c : {&ckbTickAll, &ckbTopPixelAsTransparent}) {
        c->BackColor = kLightGrey;
        c->FontName = "Tahoma";
    }
    PlaceIn(picProgressContainer, nullptr, 0, 8175, 11790, 270);
    picProgressContainer.SetBorderStyle(0);
    picProgressContainer.BackColor = kLightGrey;
    PlaceIn(picProgress, &picProgressContainer, 0, 0, 75, 270);
    picProgress.SetBorderStyle(0);
    picProgress.BackColor = 0x0000C0;
    picProgress.SetVisible(false);

    // Hidden work pictures.
    for (forms::PictureBox* p : {&picFilmEdge, &picPattern, &picTemp, &picAuto}) {
        // These pictures are never shown. AutoRedraw gives them a lasting bitmap, without which
        // drawing on a hidden box would be lost.
        p->SetVisible(false);
        p->SetBorderStyle(0);
        p->AutoRedraw = true;
    }
    basGIFaniPreview::DrawFilmEdgePicture(picFilmEdge);
    basGIFaniPreview::DrawPatternTile(picPattern);
    picTemp.SetScaleMode(forms::vbPixels);
    picAuto.SetScaleMode(forms::vbPixels);
    picAuto.BackColor = kWhite;
    // The box takes the size of the picture put into it, so its dimensions can be read from the
    // box.
    picAuto.AutoSize = true;

    Timer1.SetInterval(50);
    // The timer stays off until playback starts; a tick before the GIF is loaded would have
    // nothing to play.
    Timer1.SetEnabled(false);

    // The window's own events.
    cboFrame.Click.Connect([this] { cboFrame_Click(); });
    cmdUpDown.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdUpDown_Click(i); }); });
    cboBgdPattern.Click.Connect([this] { cboBgdPattern_Click(); });
    // Change comes when the bar has settled and Scroll while its thumb is dragged; with both on
    // one handler the film follows the drag.
    vsbFilm.Change.Connect([this] { vsbFilm_Change(); });
    vsbFilm.Scroll.Connect([this] { vsbFilm_Change(); });
    picFilm.MouseUp.Connect([this](int b, int s, float x, float y) { picFilm_MouseUp(b, s, x, y); });
    Timer1.TimerEvent.Connect([this] { Timer1_Timer(); });
    ucViewport1.NotifyRegionStatus.Connect([this] { ucViewport1_NotifyRegionStatus(); });
    ucViewport1.DispMeasureRectangle.Connect(
        [this](int32_t x1, int32_t y1, int32_t x2, int32_t y2) { ucViewport1_DispMeasureRectangle(x1, y1, x2, y2); });
}

GIFaniPreviewHost frmOrvikGIFaniSupImpOrAddBkgd::PreviewHost() {
    GIFaniPreviewHost h;
    h.gif = cGIF.get();
    h.picFilm = &picFilm;
    h.picFilmEdge = &picFilmEdge;
    h.vsbFilm = &vsbFilm;
    h.picTemp = &picTemp;
    h.picPattern = &picPattern;
    h.cboFrame = &cboFrame;
    h.cboBgdPattern = &cboBgdPattern;
    h.Timer1 = &Timer1;
    // The canvas is the display: an empty canvas stops the player's ticks.
    h.DisplayDIB = &ucViewport1.DIB;
    h.BackgroundDIB = &DIBbgd;
    h.ComposeDIB = &DIBcompose;
    h.FrameCountCache = &FrameCount;
    h.WindowBusy = &Busy;
    h.FilmBackColor = &FilmBackColor;
    // A redraw asked for by the preview takes the same way as a choice in the frame list, with its
    // Busy and floating region tests.
    h.RedrawCurrentFrame = [this] { cboFrame_Click(); };
    h.VisiblePlayerButtons = [this]() -> GIFaniPlayerButtons { return {&cmdOperation[0], &cmdOperation[1]}; };
    h.ActualSizePattern = false;
    h.CurrentFrame = &CurrentFrame;
    // Makes the canvas bitmap anew at the GIF's background size, 32 bits and white, paints the
    // composed frame on it and lays the view out again. If the bitmap cannot be made, nothing is
    // painted.
    h.ShowComposition = [this](clsDIB& compose) {
        clsDIB& canvas = ucViewport1.DIB;
        if (!canvas.CreateBlankDIB(BgdWidth, BgdHeight, 32, kWhite, false, true)) return;
        canvas.PaintFromDIBtoDIB(compose, canvas, 0, 0);
        ucViewport1.ViewportResize();
    };
    return h;
}

// The handlers use this as their test that there is something to show, step through or play.
bool frmOrvikGIFaniSupImpOrAddBkgd::CanvasHasImage() const { return ucViewport1.DIB.DIBhDIB() != nullptr; }

// ---- Life cycle ----

void frmOrvikGIFaniSupImpOrAddBkgd::Form_Load() {
    using namespace basOrvikMain;
    // Busy stays set through the whole load, so events let in on the way find the window closed to
    // them. Only a successful load sets it back to 0. A failed one leaves it set together with
    // LoadFailed, which is why the unload handlers look at both.
    Busy = -1;
    // Works on a copy; without a request the defaults of BlendRequest apply, and their work file
    // goes through the same checks as any other.
    const BlendRequest asked = Request ? *Request : BlendRequest{};
    // Starts from "nothing changed", so a dialog that fails to load reports no change.
    if (Request) Request->changed = false;
    Mode = asked.mode;
    Timer1.SetEnabled(false);
    lblOrigGIFaniSize.SetCaption("");
    lblIncomingSize.SetCaption("");

    const bool superimpose = SuperimposeMode();
    // The tick panel, the transparent colour and Paste belong to superimposing alone. Adding a
    // background goes without a choice of frames.
    picTickContainer.SetVisible(superimpose);
    ckbTopPixelAsTransparent.SetEnabled(superimpose);
    cmdSuperImpose[0].SetEnabled(superimpose);
    SetCaption(superimpose ? "Superimpose image on frames" : "Add background to frames");

    // The film fills its frame beside the scroll bar.
    Step([this] {
        picFilmBase.SetScaleMode(forms::vbPixels);
        picFilm.SetScaleMode(forms::vbPixels);
        const int baseW = int(picFilmBase.ScaleWidth()), baseH = int(picFilmBase.ScaleHeight());
        const int barW = ToPx(vsbFilm.Width());
        picFilm.Move(0, 0);
        // Two pixels are left for the frame's edge, and the bar's width plus two for the bar. With
        // an inner width of 220 and a bar of 15 the film becomes 220 - 2 - 17 = 201 pixels wide.
        // The lower bound of 1 keeps the size valid.
        picFilm.ResizeInnerPixels(std::max(1, baseW - 2 - (barW + 2)), std::max(1, baseH - 2));
        vsbFilm.Move(vsbFilm.Left(), 0, vsbFilm.Width(), PixelsToTwips(std::max(1, ToPx(picFilmBase.Height()) - 2)));
    });

    cGIF = std::make_unique<clsGIF>();
    cGIFframe = std::make_unique<clsGIF>();
    cPAL = std::make_unique<clsPal>();
    cPalDither = std::make_unique<clsPalDither>();
    // Binding has to follow the creation of cGIF, or the preview would be given a null pointer.
    Preview.Bind(PreviewHost());

    basGIFaniPreview::FillPatternList(cboBgdPattern, GIFaniBgdTransparent);
    cboBgdPattern.SetEnabled(false);

    BackgroundColor = kWhite;
    // Must come before the file is loaded, because it clears cGIF.
    ResetForm();
    // The film shows four cells; the limits 5 and v + 3 in cboFrame_Click depend on this number.
    Preview.FilmCellCount = 4;
    FilmBackColor = picFilm.BackColor;
    picFilmBase.SetVisible(true);

    WorkFile = asked.workFile;
    if (!FileExists(WorkFile)) {
        forms::MsgBox(std::string("File not found") + kCrLf + WorkFile, forms::vbOKOnly, BoxTitle);
        // The window is not unloaded from inside its own load. The flag is left for Form_Activate,
        // which closes it.
        LoadFailed = -1;
        return;
    }
    // Starts as a failure, so a load that never gets as far as assigning a result counts as
    // failed.
    int32_t rc = -1;
    Step([&] { rc = cGIF->LoadFromGIFFile(WorkFile); });
    if (rc != 0) {
        LoadFailed = -1;
        return;
    }
    FrameCount = int16_t(cGIF->FramesCount());
    // A file that was read but holds no frames is treated as a failed load too; the code below can
    // count on at least one frame.
    if (FrameCount <= 0) {
        LoadFailed = -1;
        return;
    }
    OrigFrameCount = FrameCount;
    ShowFrameCounts();
    ucViewport1.SetFormIsActive(true);
    FirstActivation = -1;
    Busy = 0;
}

void frmOrvikGIFaniSupImpOrAddBkgd::Form_Activate() {
    // Carries out the close that Form_Load could only ask for, before any of the display is set
    // up.
    if (LoadFailed != 0) {
        forms::Unload(*this);
        return;
    }
    // The rest belongs to the first activation only. Later ones, after a message box for example,
    // must not measure the sizes again or rebuild the display.
    if (FirstActivation == 0) return;
    FirstActivation = 0;
    Step([this] { basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, false, true); });
    // Takes the design's sizes in pixels. Form_Resize works out each layout from these and the
    // window's growth, not from the layout before, so rounding does not add up. Until
    // BaseViewportWidth is set here, Form_Resize does nothing.
    BaseFilmHeight = int16_t(ToPx(picFilmBase.Height()));
    BaseTickHeight = int16_t(ToPx(picTickContainer.Height()));
    BaseViewportLeft = ToPx(ucViewport1.Left());
    BaseViewportTop = ToPx(ucViewport1.Top());
    BaseViewportWidth = int16_t(ToPx(ucViewport1.Width()));
    BaseViewportHeight = int16_t(ToPx(ucViewport1.Height()));
    LayoutViewportWidth = BaseViewportWidth;
    LayoutViewportHeight = BaseViewportHeight;

    ucViewport1.SetTransparentColor(kWhite);
    ucViewport1.SetMagnify(1);
    ucViewport1.SetCanvasOp(CanvasOpHandScroll);
    ucViewport1.SetHandScrollEnabled(true);
    ucViewport1.SetViewportScreenMode(ViewportScreenModeEdit);
    ucViewport1.SetUseAlternativeRegionMarquee(false);
    ucViewport1.SetSuspendCanvasResizeByEdgeDragging(true);
    ucViewport1.SetMagnifyGlassFactor(1);

    SetUpDisplay();
    // Read after SetUpDisplay, whose last step draws the first frame on the canvas.
    lblOrigGIFaniSize.SetCaption("Orig bkgd size:  " + std::to_string(ucViewport1.DIB.DIBWidth()) + " x " +
                                 std::to_string(ucViewport1.DIB.DIBHeight()));
    forms::Screen::SetMousePointer(forms::vbDefault);
}

void frmOrvikGIFaniSupImpOrAddBkgd::Form_QueryUnload(int& Cancel, int UnloadMode) {
    using namespace basOrvikMain;
    if (Busy != 0 && LoadFailed == 0 && UnloadMode != forms::vbFormCode) {
        // The close box while the dialog's code lets events run over cGIF and the bitmaps: the
        // window stays. During an operation's frame loop it is Close: the run stops at its next
        // frame and the dialog closes after it, answering nothing.
        Cancel = 1;
        if (OperationRunning != 0) {
            if (Request) Request->changed = false;
            CloseRequested = -1;
        }
        return;
    }
    // From here on the window may close. A question is asked only when the close box would throw
    // away finished work; closing by code, as well as a close with WorkDone at 0, goes straight
    // through.
    if (UnloadMode != forms::vbFormControlMenu || WorkDone == 0) return;
    if (forms::MsgBox("Abort the work done?  (If no, click Close button to exit instead)",
                      forms::vbYesNo, BoxTitle) == forms::vbNo) {
        Cancel = 1;
        return;
    }
    Step([this] {
        std::error_code ec;
        // The error code overload keeps a file that cannot be removed from raising an exception;
        // the window closes all the same.
        if (!WorkFile.empty() && FileExists(WorkFile)) std::filesystem::remove(WorkFile, ec);
    });
    // The work file is given up, so the caller must not take it as a result.
    if (Request) Request->changed = false;
}

void frmOrvikGIFaniSupImpOrAddBkgd::Form_Unload(int&) {
    // The timer goes first, so that no tick reaches the player while the GIF and the bitmaps are
    // being released.
    Step([this] { Timer1.SetEnabled(false); });
    // An operation that lets messages run may be under way (Close during a run): it keeps its
    // objects; the form's end releases them.
    if (Busy != 0 && !LoadFailed) return;
    // After a failed load Busy is still set, but LoadFailed lets the release go ahead, since no
    // operation is under way then.
    Step([this] {
        if (cGIF) cGIF->ClearUp();
    });
    for (clsDIB* d : {&DIBbgd, &DIBcompose, &DIBincoming, &DIBincomingMask, &DIBcomposite, &DIBframe, &DIBpaletted})
        Step([d] { d->ClearUp(); });
    Step([this] {
        if (cGIFframe) cGIFframe->ClearUp();
        if (cPAL) cPAL->ClearUp();
    });
}

// ---- Display ----

void frmOrvikGIFaniSupImpOrAddBkgd::ResetForm() {
    WorkDone = 0;
    // Playback ends before the list and cGIF are cleared, because the player draws from both.
    StopPlayback();
    cboFrame.Clear();
    if (cGIF) cGIF->ClearUp();
    lblCurrentFrameCount.SetCaption("");
    lblOrigGIFaniSize.SetCaption("");
    lblIncomingSize.SetCaption("");
    if (SuperimposeMode()) {
        ckbTopPixelAsTransparent.SetEnabled(true);
        cmdSuperImpose[0].SetEnabled(true);
    }
    cmdOperation[0].SetVisible(true);
    cmdOperation[0].SetEnabled(true);
    cmdOperation[1].SetVisible(false);
    // There is nothing to restore until an operation has changed the frames.
    cmdOperation[2].SetEnabled(false);
    cmdSuperImpose[1].SetEnabled(true);
    Step([this] { Preview.DrawFilmEdges(); });
    forms::DoEvents();
}

// Builds the whole display from the loaded GIF: frame list, ticks, work bitmaps, film and finally
// the first frame. Form_Activate calls it once the design's sizes are taken.
void frmOrvikGIFaniSupImpOrAddBkgd::SetUpDisplay() {
    if (!cGIF) return;
    Preview.Bind(PreviewHost());
    Preview.FillFrameList();
    if (SuperimposeMode()) {
        ckbTickAll.SetValue(forms::vbChecked);
        lisSelection.Clear();
        for (int i = 0; i < cboFrame.ListCount(); ++i) {
            // The entries are numbered from 1 and follow the frame list one for one, so entry i
            // stands for frame i + 1. All start ticked.
            lisSelection.AddItem(std::to_string(i + 1));
            lisSelection.SetSelected(i, true);
        }
        lisSelection.SetTopIndex(0);
        if (lisSelection.ListCount() > 0) lisSelection.SetListIndex(0);
        lblRemarks[2].SetCaption(std::to_string(TickCount()));
    }
    BgdWidth = cGIF->BgdWidth();
    BgdHeight = cGIF->BgdHeight();
    // Work bitmaps are made only for a real size; a GIF with a width or height of 0 leaves them as
    // they were.
    if (BgdWidth > 0 && BgdHeight > 0) {
        DIBbgd.CreateBlankDIB(BgdWidth, BgdHeight, 24, 0, true, true);
        DIBcompose.CreateBlankDIB(BgdWidth, BgdHeight, 24, 0, true, true);
        basOrvikMain::FillRectOleColor(DIBbgd.DIBhDC(), BackgroundColor, 0, 0, BgdWidth, BgdHeight);
    }
    Preview.DrawFilmEdges();
    Preview.FitThumbnailSize();
    Preview.SetFilmScrollRange();
    Preview.DrawFilmThumbnails(1);
    if (cboFrame.ListCount() > 0) {
        // Choosing the entry may raise Click, which Busy turns into a no-op. The frame is then
        // drawn once, by the direct call below.
        Busy = -1;
        cboFrame.SetListIndex(0);
        Busy = 0;
    }
    cboFrame_Click();
}

void frmOrvikGIFaniSupImpOrAddBkgd::cboFrame_Click() {
    // Waiting events run before Busy is tested, so the test sees the state they leave behind.
    forms::DoEvents();
    StopPlayback();
    if (Busy != 0 || cboFrame.ListCount() == 0) return;
    if (!SuperimposeMode()) {
        if (cboFrame.ListIndex() != 0) {
            // Adding a background always shows the first frame, so any other choice is put back to
            // entry 0. Busy keeps that correction from entering this handler again.
            Busy = -1;
            cboFrame.SetListIndex(0);
            Busy = 0;
        }
        if (ucViewport1.RegionMoveReady()) return;
    } else if (ucViewport1.RegionMoveReady()) {
        // While a region is still floating the frame must not change under it: the list goes back
        // to the first entry and nothing is drawn.
        Busy = -1;
        cboFrame.SetListIndex(0);
        Busy = 0;
        return;
    }
    Busy = -1;
    // List entries count from 0 and frames from 1; the preview reads CurrentFrame through its
    // host.
    CurrentFrame = int16_t(cboFrame.ListIndex() + 1);
    Step([this] { DrawCurrentFrame(); });
    Busy = 0;
    Preview.MarkFilmSelection(Preview.FilmFirstFrame);
    // With up to four frames all cells are in view. Otherwise the film scrolls only if the chosen
    // frame is outside it: at scroll value 2 entries 2 to 5 are visible, so entry 6 moves the bar
    // to 6 or to its maximum, if that is less. Busy is 0 again here, which lets vsbFilm_Change
    // redraw the cells.
    if (FrameCount >= 5) {
        const int i = cboFrame.ListIndex(), v = vsbFilm.Value();
        if (i < v || i > v + 3) vsbFilm.SetValue(std::min(i, vsbFilm.Max()));
    }
}

void frmOrvikGIFaniSupImpOrAddBkgd::DrawCurrentFrame() {
    // Without frames the timer is stopped as well, or it would go on ticking with nothing to draw.
    if (FrameCount <= 0) {
        Timer1.SetEnabled(false);
        return;
    }
    Preview.DrawCurrentFrame();
}

void frmOrvikGIFaniSupImpOrAddBkgd::cmdUpDown_Click(int Index) {
    // Stepping needs a second frame and a fixed region; a step under a floating image would change
    // the frame it is being placed on.
    if (Busy != 0 || cboFrame.ListCount() == 0 || !CanvasHasImage() || ucViewport1.RegionMoveReady() ||
        FrameCount == 1)
        return;
    Preview.StepFrame(Index);
}

void frmOrvikGIFaniSupImpOrAddBkgd::cboBgdPattern_Click() { Preview.cboBgdPattern_Click(); }

void frmOrvikGIFaniSupImpOrAddBkgd::vsbFilm_Change() {
    if (Busy != 0 || cboFrame.ListCount() == 0 || !CanvasHasImage()) return;
    // The film is held at its start while a region floats. Busy makes the Change raised by this
    // correction return at once.
    if (ucViewport1.RegionMoveReady()) {
        Busy = -1;
        vsbFilm.SetValue(0);
        Busy = 0;
        return;
    }
    // The bar counts from 0 and the cells from 1: a value of 3 starts the film at frame 4.
    Preview.DrawFilmThumbnails(vsbFilm.Value() + 1);
    forms::DoEvents();
}

void frmOrvikGIFaniSupImpOrAddBkgd::picFilm_MouseUp(int, int, float, float Y) {
    // Only superimposing lets a frame be chosen by a click on the film; with a background the
    // display stays on the first frame.
    if (!SuperimposeMode() || Busy != 0 || cboFrame.ListCount() == 0 || !CanvasHasImage() ||
        ucViewport1.RegionMoveReady())
        return;
    Preview.FilmClickToFrame(Y);
}

// ---- Player ----

void frmOrvikGIFaniSupImpOrAddBkgd::Timer1_Timer() {
    // A tick without a canvas bitmap is passed over, so the player does not advance.
    if (!CanvasHasImage()) return;
    Preview.PlayNextFrame();
}

void frmOrvikGIFaniSupImpOrAddBkgd::StartPlayer() {
    if (FrameCount > 1) forms::DoEvents();
    Preview.StartPlayback(cmdOperation[0], cmdOperation[1]);
}

void frmOrvikGIFaniSupImpOrAddBkgd::StopPlayer() { Preview.StopButton_Click(cmdOperation[0], cmdOperation[1]); }

void frmOrvikGIFaniSupImpOrAddBkgd::StopPlayback() {
    // Stop is visible only during playback. Without this test each frame choice would run the
    // preview's stop code for nothing.
    if (cmdOperation[1].Visible()) Preview.StopPlayback();
}

// ---- Canvas events ----

void frmOrvikGIFaniSupImpOrAddBkgd::ucViewport1_NotifyRegionStatus() {
    if (!CanvasHasImage()) return;
    RunFixedRegion();
    if (!Loaded()) return;  // Close came in during the run
    // The region is fixed by now, so the canvas goes back to scrolling by hand.
    ucViewport1.SetCanvasOp(CanvasOpHandScroll);
}

void frmOrvikGIFaniSupImpOrAddBkgd::ucViewport1_DispMeasureRectangle(int32_t inX1, int32_t inY1, int32_t, int32_t) {
    // Keeps the upper left corner from the latest rectangle reported by the canvas; the opposite
    // corner is not stored.
    RegionLeft = inX1;
    RegionTop = inY1;
}

// ---- Layout ----

void frmOrvikGIFaniSupImpOrAddBkgd::Form_Resize() {
    // Nothing to lay out before the first activation took the design's sizes.
    if (Busy != 0 || WindowState() == forms::vbMinimized || BaseViewportWidth <= 0) return;
    Step([this] { StopPlayback(); });
    Step([this] {
        // A window dragged below the minimum is set back to it before the growth is measured, so
        // the layout does not shrink below the design.
        if (Width() < MinWidthTwips) SetWidth(MinWidthTwips);
        if (Height() < MinHeightTwips) SetHeight(MinHeightTwips);
        forms::DoEvents();
    });
    // Growth over the minimum size in whole pixels; at the minimum both are 0 and the design's
    // layout results. At 15 twips to the pixel, 760 twips more give floor(50.67) = 50 pixels.
    const int dx = int(std::floor((Width() - MinWidthTwips) / double(forms::TwipsPerPixel)));
    const int dy = int(std::floor((Height() - MinHeightTwips) / double(forms::TwipsPerPixel)));

    Step([&] {
        LayoutViewportWidth = std::max(1, BaseViewportWidth + dx);
        LayoutViewportHeight = std::max(1, BaseViewportHeight + dy);
        ucViewport1.Move(PixelsToTwips(BaseViewportLeft), PixelsToTwips(BaseViewportTop),
                         PixelsToTwips(LayoutViewportWidth), PixelsToTwips(LayoutViewportHeight));
    });
    Step([&] {
        // The film fills its frame as at load, so that the minimum size gives the design's film.
        picFilmBase.SetHeight(PixelsToTwips(std::max(8, BaseFilmHeight + dy)));
        const int inner = std::max(1, int(picFilmBase.ScaleHeight()) - 2);
        // Only the height follows the window; the film keeps its width from Form_Load.
        picFilm.ResizeInnerPixels(picFilm.InnerWidthPixels(), inner);
        vsbFilm.SetHeight(PixelsToTwips(std::max(1, ToPx(picFilmBase.Height()) - 2)));
        Preview.DrawFilmEdges();
        Preview.SetFilmScrollRange();
        Preview.FitThumbnailSize();
        // Redrawn from the cell that was first before, so resizing does not scroll the film.
        if (cboFrame.ListCount() > 0) Preview.DrawFilmThumbnails(Preview.FilmFirstFrame);
    });
    auto placeTopRow = [&] {
        // The row is laid from the canvas's right edge leftwards, each control against the one
        // placed before it. The order matters: moving the list before the buttons would align it
        // to their old places.
        const int right = BaseViewportLeft + LayoutViewportWidth;
        cmdUpDown[1].SetLeft(PixelsToTwips(right) - cmdUpDown[1].Width());
        cmdUpDown[0].SetLeft(cmdUpDown[1].Left() - PixelsToTwips(1) - cmdUpDown[0].Width());
        cboFrame.SetLeft(cmdUpDown[0].Left() - PixelsToTwips(1) - cboFrame.Width());
        lblCurrentFrameCount.SetLeft(cboFrame.Left() - PixelsToTwips(15) - lblCurrentFrameCount.Width());
    };
    Step(placeTopRow);
    Step([] { forms::DoEvents(); });
    // The list is placed a second time once the waiting messages have been handled, against the
    // button's final place.
    Step([&] { cboFrame.SetLeft(cmdUpDown[0].Left() - PixelsToTwips(1) - cboFrame.Width()); });
    Step([&] {
        // The panel starts one pixel under the canvas and keeps its height.
        fraOperation.Move(fraOperation.Left(), PixelsToTwips(BaseViewportTop + LayoutViewportHeight + 1),
                          PixelsToTwips(LayoutViewportWidth + 1), fraOperation.Height());
        // The inner panel has a fixed width and is centred: in a frame of 7025 twips its 6825
        // leave 100 on the left.
        picMain.SetLeft((fraOperation.Width() - picMain.Width()) / 2);
    });
    Step([&] {
        picTickContainer.SetHeight(PixelsToTwips(std::max(8, BaseTickHeight + dy)));
        const int h = ToPx(picTickContainer.Height());
        // Centres the column of label, tick box and list; the list keeps its height. With a panel
        // of 501 pixels, a tick box of 17 and a list of 437, top is 47 / 2 - 10 = 13, which puts
        // the label at 13, the tick box at 33 and the list at 53.
        const int top = (h - ToPx(ckbTickAll.Height()) - ToPx(lisSelection.Height())) / 2 - 10;
        lblRemarks[1].SetTop(PixelsToTwips(top));
        ckbTickAll.SetTop(PixelsToTwips(top + 20));
        lblRemarks[2].SetTop(ckbTickAll.Top());
        lisSelection.SetTop(PixelsToTwips(top + 20 + 20));
    });
    Step([&] {
        // The size lines and the progress bar stay under the operation panel.
        lblOrigGIFaniSize.SetTop(PixelsToTwips(ToPx(7800) + dy));
        // This line also moves right by dx, so its right-aligned text stays near the window's
        // edge; the original size stays at the left.
        lblIncomingSize.Move(PixelsToTwips(ToPx(6240) + dx), PixelsToTwips(ToPx(7800) + dy), lblIncomingSize.Width(),
                             lblIncomingSize.Height());
        // The strip widens with the window, while the bar inside it is left alone here.
        picProgressContainer.Move(0, PixelsToTwips(ToPx(8175) + dy), PixelsToTwips(ToPx(11790) + dx),
                                  picProgressContainer.Height());
    });
}

// The auto-generate window: its design, life cycle, layout, film strip, frame commands (test
// player and saving), Undo and closing.
#include "animation/auto/frmOrvikGIFaniAuto.h"

#include <algorithm>
#include <cmath>

#include "animation/auto/frmOrvikGIFaniTestAuto.h"
#include "app/basOrvikMain.h"
#include "app/basOrvikMain_windows.h"
#include "app/clsOrvikDialog.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"
#include "platform/forms/respicture.h"
#include "platform/imaging/safe_write.h"

// Places the controls and connects their events when the window is constructed, then keeps the
// film strip, the canvases and the command buttons in step with the animation held in cGIF.
// Form_Load creates the GIF and palette objects and binds Preview to this window's own members,
// and the first Form_Activate records the design sizes that LayOut later grows from. Choosing an
// effect and resizing both end in ArrangeBases, which splits the base area between one or two
// canvases. Busy is the shared lock: click, resize and close handlers test it, since DoEvents can
// let them in during an operation. FramesUnsaved decides whether closing asks first.
const char* const frmOrvikGIFaniAuto::BoxTitle = "Orvik Vevud & Ivedazir AVU Zodere";

namespace {

constexpr int kAutoTw = forms::TwipsPerPixel;
constexpr uint32_t kAutoSilver = 0xC0C0C0, kAutoWhite = 0xFFFFFF, kAutoBlack = 0x000000, kAutoGrey = 0x808080;
const char* const kAutoCrLf = "\r\n";

using forms::PixelsToTwips;
using forms::PlaceIn;
using forms::PlacePixels;
using forms::Step;

// The design in pixels of the client area (792 x 554).
constexpr int kAutoClientW = 792, kAutoClientH = 554;
constexpr int kAutoToolBarH = 36, kAutoStatusH = 18;
constexpr int kAutoFilmLeft = 8, kAutoFilmTop = 40, kAutoFilmW = 193, kAutoFilmH = 483, kAutoScrollLeft = 202, kAutoScrollW = 15;
constexpr int kAutoDispLeft = 226, kAutoDispTop = 42, kAutoDispW = 558, kAutoDispH = 303;
constexpr int kAutoOperationW = 556, kAutoOperationH = 143;
constexpr int kAutoPanelW = 548, kAutoPanelH = 128;
constexpr int kAutoLoadW = 100, kAutoLoadH = 23, kAutoSwapW = 26;

// Integer division drops a part pixel, so a control placed through PixelsToTwips reads back as the
// same pixel count.
int AutoPx(int twips) { return twips / kAutoTw; }

// The picture of a frame-command button (110 x 32): a small picture at the left and two lines
// of text beside it; greyed for the disabled button.
imaging::Picture FrameCommandFace(bool inTest, bool inDisabled) {
    forms::PictureBox box;
    box.SetInnerSize(110, 32);
    box.BackColor = forms::vbButtonFace;
    box.Cls();
    const uint32_t ink = inDisabled ? kAutoGrey : kAutoBlack;
    if (inTest) {
        // A film strip with a play mark.
        box.Line(4, 4, 29, 28, ink, true, true);
        // Four pairs of white perforations run down both edges of the strip, 6 pixels apart, with
        // their tops at y = 6, 12, 18 and 24.
        for (int k = 0; k < 4; ++k) {
            box.Line(6, 6 + 6 * k, 8, 8 + 6 * k, kAutoWhite, true, true);
            box.Line(25, 6 + 6 * k, 27, 8 + 6 * k, kAutoWhite, true, true);
        }
        // Each column is one pixel further right and loses a pixel at both ends, from y 9 to 24 at
        // x = 13 down to y 15 to 18 at x = 19, which makes a triangle pointing right.
        for (int r = 0; r < 7; ++r) box.Line(13 + r, 9 + r, 13 + r, 24 - r, inDisabled ? kAutoSilver : 0x00C000);
    } else if (!inDisabled) {
        box.PaintPicture(forms::LoadResPicture("desk_save", forms::vbButtonFace), 5, 4);
    } else {
        // The diskette's outline only.
        box.Line(5, 4, 28, 27, ink, true);
        box.Line(10, 4, 23, 12, ink, true);
        box.Line(9, 17, 24, 27, ink, true);
    }
    box.FontName = "Tahoma";
    box.FontSize = 8.25;
    box.ForeColor = ink;
    box.CurrentX = 36;
    box.CurrentY = 3;
    box.Print(inTest ? "Test animation," : "Save frames");
    box.CurrentX = 36;
    box.CurrentY = 17;
    box.Print(inTest ? "adjust delay" : "to a GIF file");
    return box.Image();
}

// The colour goes in before Cls, because Cls fills the box with the BackColor in force at that
// moment.
void ShowSwatch(forms::PictureBox& swatch, uint32_t color) {
    swatch.BackColor = color;
    swatch.Cls();
    swatch.Refresh();
}

}  // namespace

// Only the design is made here. cGIF and the other owned objects stay null until Form_Load,
// although the events are already connected, so a handler that can run early has to test cGIF
// first.
frmOrvikGIFaniAuto::frmOrvikGIFaniAuto() {
    Name = "frmOrvikGIFaniAuto";
    DesignWindow();
}

// Defined here and not in the header, because the unique_ptr members need the full clsGIF, clsPal
// and clsPalDither types to delete them, and the header only declares those names.
frmOrvikGIFaniAuto::~frmOrvikGIFaniAuto() = default;

// ---- Design ----

void frmOrvikGIFaniAuto::DesignWindow() {
    SetCaption("Voruzeve GIF - Auto Generate Frame Series");
    BorderStyle = 2;
    ShowInTaskbar = false;
    StartUpPosition = 2;
    BackColor = kAutoSilver;
    FontName = "Tahoma";
    FontSize = 8.25;
    SetScaleMode(forms::vbPixels);
    SetClientSizePixels(kAutoClientW, kAutoClientH);
    Cls();

    // The tool bar with the two paths, right-aligned 8 pixels from its right edge.
    picToolBar.SetAlign(forms::vbAlignTop);
    picToolBar.SetBorderStyle(0);
    picToolBar.SetHeight(PixelsToTwips(kAutoToolBarH));
    picToolBar.BackColor = kAutoSilver;
    picToolBar.SetScaleMode(forms::vbPixels);
    picToolBar.Cls();
    for (int i = 0; i < 2; ++i) {
        PlaceIn(lblFileName[i], picToolBar, kAutoClientW - 8 - 700, i == 0 ? 4 : 20, 700, 15);
        lblFileName[i].Alignment = 1;
        lblFileName[i].BackStyle = 0;
        lblFileName[i].FontName = "Tahoma";
        lblFileName[i].SetCaption("");
    }

    // The film strip and its scroll bar.
    PlacePixels(picFilm, kAutoFilmLeft, kAutoFilmTop, kAutoFilmW, kAutoFilmH);
    picFilm.SetBorderStyle(0);
    picFilm.BackColor = kAutoSilver;
    picFilm.FontName = "Tahoma";
    picFilm.FontSize = 8.25;
    picFilm.ForeColor = kAutoBlack;
    picFilm.SetScaleMode(forms::vbPixels);
    picFilm.Cls();
    PlacePixels(vsbFilm, kAutoScrollLeft, kAutoFilmTop, kAutoScrollW, kAutoFilmH);
    picFilmEdge.SetVisible(false);
    picFilmEdge.AutoRedraw = true;
    basGIFaniPreview::DrawFilmEdgePicture(picFilmEdge);

    // The base area with the two canvases; the load buttons under it.
    PlacePixels(picDispBase, kAutoDispLeft, kAutoDispTop, kAutoDispW, kAutoDispH);
    picDispBase.SetBorderStyle(0);
    picDispBase.BackColor = kAutoGrey;
    picDispBase.SetScaleMode(forms::vbPixels);
    picDispBase.Cls();
    PlaceIn(ucViewport1, picDispBase, 0, 0, kAutoDispW, kAutoDispH);
    PlaceIn(ucViewport2, picDispBase, kAutoDispW / 2 + 4, 0, kAutoDispW / 2 - 2, kAutoDispH);
    ucViewport2.SetVisible(false);
    cmdLoadFile[0].SetCaption("Load Base ");
    cmdLoadFile[1].SetCaption("Load Base 2");
    // Both load buttons start on the same spot. ArrangeBases gives them their real places and
    // hides the second one for an effect with a single base.
    for (int i = 0; i < 2; ++i) PlacePixels(cmdLoadFile[i], kAutoDispLeft, kAutoDispTop + kAutoDispH + 8, kAutoLoadW, kAutoLoadH);
    PlacePixels(cmdLoadFile[2], kAutoDispLeft + kAutoDispW - 1 - kAutoSwapW, kAutoDispTop + kAutoDispH + 8, kAutoSwapW, kAutoLoadH);
    cmdLoadFile[2].Style = 1;
    cmdLoadFile[2].SetPicture(forms::LoadResPicture("swap_colors", forms::vbButtonFace));
    cmdLoadFile[2].SetToolTipText("Swap");

    DesignOperationPanel();
    DesignStatusBar();

    // Hidden work pictures and the film's frame list and backdrop.
    picTemp.SetVisible(false);
    picTemp.SetBorderStyle(0);
    picTemp.AutoRedraw = true;
    picTemp.SetScaleMode(forms::vbPixels);
    for (forms::ComboBox* c : {&cboFilmFrame, &cboFilmBackdrop}) {
        c->SetVisible(false);
        c->Style = 2;
    }
    for (const char* s : {"Orignal Setting", "Show Transparent Color"}) cboFilmBackdrop.AddItem(s);
    // The entries must be in the list before one can be selected, and their order has to agree
    // with the GIFaniBgd constant used as the index.
    cboFilmBackdrop.SetListIndex(GIFaniBgdTransparent);

    // Events.
    cboOperation.Click.Connect([this] { cboOperation_Click(); });
    // The handlers capture this, which holds because the controls are members and end with the
    // window. The array index is captured by value, since the loop variable is gone when the click
    // arrives.
    cmdLoadFile.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdLoadFile_Click(i); }); });
    ucViewport1.NotifyClickData.Connect(
        [this](int32_t b, int32_t x, int32_t y, int32_t c) { ucViewport1_NotifyClickData(b, x, y, c); });
    cmdFramesCommand.ForEach(
        [this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdFramesCommand_Click(i); }); });
    cmdUndo.Click.Connect([this] { cmdUndo_Click(); });
    cmdExit.Click.Connect([this] { cmdExit_Click(); });
    cmdCreate.Click.Connect([this] { cmdCreate_Click(); });
    cmdInfo.Click.Connect([this] { cmdInfo_Click(); });
    vsbFilm.Change.Connect([this] { vsbFilm_Change(); });
    // Scroll is raised while the thumb is dragged and Change once it settles, so sharing one
    // handler makes the film follow the drag.
    vsbFilm.Scroll.Connect([this] { vsbFilm_Change(); });
    picFilm.MouseUp.Connect([this](int b, int s, float x, float y) { picFilm_MouseUp(b, s, x, y); });
    picToolBar.Resize.Connect([this] { picToolBar_Resize(); });
    picStatusBar.Resize.Connect([this] { picStatusBar_Resize(); });
    // Turns the 0-based list entry into the 1-based frame number. A cleared list has index -1 and
    // leaves FilmSelectedFrame as it was.
    cboFilmFrame.Click.Connect([this] {
        if (cboFilmFrame.ListIndex() >= 0) FilmSelectedFrame = int16_t(cboFilmFrame.ListIndex() + 1);
    });
}

// Positions in here are relative to picMain, not to the window, so LayOut can recentre the whole
// panel by moving picMain alone.
void frmOrvikGIFaniAuto::DesignOperationPanel() {
    PlacePixels(fraOperation, kAutoDispLeft, kAutoDispTop + kAutoDispH + 35, kAutoOperationW, kAutoOperationH);
    fraOperation.BackColor = kAutoSilver;
    PlaceIn(picMain, fraOperation, (kAutoOperationW - kAutoPanelW) / 2, 10, kAutoPanelW, kAutoPanelH);
    picMain.SetBorderStyle(0);
    picMain.BackColor = kAutoSilver;
    picMain.SetScaleMode(forms::vbPixels);
    picMain.Cls();

    PlaceIn(cboOperation, picMain, 8, 8, 298, 21);
    cboOperation.Style = 2;
    PlaceIn(lblHowMany, picMain, 8, 42, 140, 16);
    lblHowMany.SetCaption("How many frames to make");
    PlaceIn(cboHowMany, picMain, 150, 38, 52, 21);
    cboHowMany.Style = 2;
    PlaceIn(lblDelay, picMain, 214, 42, 34, 16);
    lblDelay.SetCaption("Delay");
    PlaceIn(cboDelay, picMain, 248, 38, 58, 21);
    cboDelay.Style = 2;

    // The transparency group in an etched box.
    PlaceIn(Shape1[1], picMain, 6, 68, 300, 52);
    PlaceIn(Shape1[0], picMain, 7, 69, 300, 52);
    // The grey outline lies one pixel up and left of the white one, and the pair reads as a
    // groove. Both must keep the same size and that offset.
    Shape1[1].SetBorderColor(kAutoGrey);
    Shape1[0].SetBorderColor(kAutoWhite);
    PlaceIn(ckbUseTransparentColor, picMain, 14, 74, 150, 18);
    ckbUseTransparentColor.SetCaption("Use transparent color");
    ckbUseTransparentColor.SetValue(forms::vbChecked);
    ckbUseTransparentColor.BackColor = kAutoSilver;
    PlaceIn(picTransparentColor, picMain, 170, 74, 34, 18);
    picTransparentColor.SetScaleMode(forms::vbPixels);
    ShowSwatch(picTransparentColor, forms::vbWindowBackground);
    PlaceIn(lblChangeTransparentColor, picMain, 14, 98, 286, 16);
    lblChangeTransparentColor.SetCaption("(Right click base image to change)");

    PlaceIn(cmdCreate, picMain, 314, 6, 114, 26);
    cmdCreate.SetCaption("Create ");
    PlaceIn(cmdUndo, picMain, 432, 6, 114, 26);
    cmdUndo.SetCaption("Undo");
    for (int i = 0; i < 2; ++i) {
        PlaceIn(cmdFramesCommand[i], picMain, i == 0 ? 314 : 432, 38, 114, 40);
        // Style 1 makes the button graphical. Without it neither the normal nor the disabled
        // picture would show.
        cmdFramesCommand[i].Style = 1;
        cmdFramesCommand[i].SetPicture(FrameCommandFace(i == 0, false));
        cmdFramesCommand[i].SetDisabledPicture(FrameCommandFace(i == 0, true));
    }
    cmdFramesCommand[0].SetToolTipText("Test animation, adjust delay and/or view frame at actual size");
    cmdFramesCommand[1].SetToolTipText("Save frames to files");
    PlaceIn(cmdInfo, picMain, 314, 90, 114, 26);
    cmdInfo.SetCaption("* Info");
    PlaceIn(cmdExit, picMain, 432, 90, 114, 26);
    cmdExit.SetCaption("Exit");
    cmdExit.SetToolTipText("Exit");
    for (forms::Label* l : {&lblHowMany, &lblDelay, &lblChangeTransparentColor}) {
        l->BackStyle = 0;
        l->FontName = "Tahoma";
    }
}

// The horizontal places given here suit the design width only; picStatusBar_Resize works them out
// again from the bar's actual width.
void frmOrvikGIFaniAuto::DesignStatusBar() {
    picStatusBar.SetAlign(forms::vbAlignBottom);
    picStatusBar.SetBorderStyle(0);
    picStatusBar.SetHeight(PixelsToTwips(kAutoStatusH));
    picStatusBar.BackColor = forms::vbButtonFace;
    picStatusBar.SetScaleMode(forms::vbPixels);
    // The bar and the size label fill their panels' client areas, inside the sunken edge.
    PlaceIn(picProgressContainer, picStatusBar, 2, 1, 600, 16);
    picProgressContainer.SetScaleMode(forms::vbPixels);
    PlaceIn(picProgress, picProgressContainer, 0, 0, 5, 12);
    picProgress.SetBorderStyle(0);
    picProgress.BackColor = 0x0000C0;
    picProgress.ForeColor = kAutoWhite;
    picProgress.SetVisible(false);
    PlaceIn(piclblPicSize, picStatusBar, 608, 1, 160, 16);
    PlaceIn(lblPicSize, piclblPicSize, 0, 0, 156, 12);
    lblPicSize.Alignment = 2;
    lblPicSize.BackStyle = 0;
    lblPicSize.FontName = "Tahoma";
    PlaceIn(picCorner, picStatusBar, kAutoClientW - 15, kAutoStatusH - 15, 14, 14);
    picCorner.SetBorderStyle(0);
    picCorner.SetPicture(forms::LoadResPicture("status_grip", forms::vbButtonFace));
}

// ---- Life cycle ----

void frmOrvikGIFaniAuto::Form_Load() {
    // Held through the whole load, so that filling the lists and selecting entries, which can
    // raise Click, does not reach ArrangeBases, and a resize or close arriving through DoEvents is
    // turned away.
    Busy = -1;
    FirstActivation = -1;
    forms::DoEvents();
    cGIF = std::make_unique<clsGIF>();
    GIFbase1 = std::make_unique<clsGIF>();
    GIFbase2 = std::make_unique<clsGIF>();
    cPal = std::make_unique<clsPal>();
    cPalDither = std::make_unique<clsPalDither>();
    // Has to follow the creation of cGIF, whose raw pointer the host carries, and precede
    // ClearAll, which already draws the film edges through Preview.
    Preview.Bind(PreviewHost());
    Preview.FilmCellCount = 4;
    ClearAll();
    FilmBackColor = picFilm.BackColor;

    cboOperation.Clear();
    for (const char* s : basGIFaniAuto::EffectTexts) cboOperation.AddItem(s);
    cboOperation.SetListIndex(0);
    cboHowMany.Clear();
    for (int i = 4; i <= 41; ++i) cboHowMany.AddItem(std::to_string(i));
    // The list starts at 4, so index 10 preselects 14 frames.
    cboHowMany.SetListIndex(10);
    cboDelay.Clear();
    for (int i = 1; i <= 180; ++i) cboDelay.AddItem(std::to_string(i));
    // The list starts at 1, so index 14 preselects a delay of 15, the same as the initial
    // DelayToUse.
    cboDelay.SetListIndex(14);
    EffectIndex = 0;
    SetUpCanvases();
    Busy = 0;
}

// Does its work once per load: Form_Load sets FirstActivation to -1, and later activations, for
// instance after a message box or the test player closes, return at once.
void frmOrvikGIFaniAuto::Form_Activate() {
    if (FirstActivation == 0) return;
    FirstActivation = 0;
    Step([this] { basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, false, true); });
    FramesUnsaved = 0;
    ucViewport1.SetToReportRightClickDataInScrollMode(true);
    // These three sizes are the fixed starting point for LayOut. Until BaseDispWidth is above zero
    // Form_Resize does nothing, so they must be read before any layout has changed the controls.
    BaseFilmHeight = AutoPx(picFilm.Height());
    BaseDispWidth = AutoPx(picDispBase.Width());
    BaseDispHeight = AutoPx(picDispBase.Height());
    DrawFilmEdges();
    FitThumbnailSize();
    SetFilmScrollRange();
    Step([this] { picStatusBar_Resize(); });
    Step([this] { LayOut(); });
    EnableFrameCommands(false);
    // Comes after EnableFrameCommands(false), which is what enables Create; a disabled button
    // cannot take the focus.
    Step([this] { cmdCreate.SetFocus(); });
}

// A nonzero Cancel keeps the window open. The Exit button unloads the form and so passes through
// here too, which is why it asks nothing itself.
void frmOrvikGIFaniAuto::Form_QueryUnload(int& Cancel, int) {
    // Nothing closes the window while an operation lets the message loop run.
    if (Busy != 0) {
        Cancel = 1;
        return;
    }
    if (!ProceedDespiteUnsaved()) Cancel = 1;
}

void frmOrvikGIFaniAuto::Form_Unload(int&) {
    for (clsDIB* d : {&DIBbase1, &DIBbase2, &DIBbgd, &DIBwork}) Step([d] { d->ClearUp(); });
    Step([this] {
        cGIF.reset();
        GIFbase1.reset();
        GIFbase2.reset();
        cPal.reset();
        cPalDither.reset();
    });
    // Preview still holds the pointer to the clsGIF deleted above, so a default host takes the
    // place of the old one.
    Preview.Bind(GIFaniPreviewHost());
}

// Any answer but No counts as consent. The flag tested here is cleared by the first activation, a
// successful save and Undo.
bool frmOrvikGIFaniAuto::ProceedDespiteUnsaved() {
    if (FramesUnsaved == 0) return true;
    return forms::MsgBox(std::string("You have not saved frames yet.  Proceed still?") + kAutoCrLf,
                         forms::vbYesNo | forms::vbQuestion, BoxTitle) != forms::vbNo;
}

// Tests each GIF object for null, but needs Preview bound because it ends by redrawing the film
// edges. FilmFrameCount is zeroed before that, since Preview reaches it through the
// FrameCountCache pointer. The stored file paths are left alone.
void frmOrvikGIFaniAuto::ClearAll() {
    lblFileName[0].SetCaption("");
    lblFileName[1].SetCaption("");
    lblPicSize.SetCaption("");
    if (cGIF) cGIF->ClearUp();
    if (GIFbase1) GIFbase1->ClearUp();
    if (GIFbase2) GIFbase2->ClearUp();
    DIBbase1.ClearUp();
    DIBbase2.ClearUp();
    ucViewport1.DIB.ClearUp();
    ucViewport2.DIB.ClearUp();
    FilmFrameCount = 0;
    cboFilmFrame.Clear();
    DrawFilmEdges();
}

// ---- Canvases and the effect ----

void frmOrvikGIFaniAuto::SetUpCanvases() {
    // Both canvases get the same view settings, so two bases appear at the same scale and scroll
    // the same way. Right-click reporting is where they differ: Form_Activate turns it on for
    // canvas 1.
    for (ucViewport* v : {&ucViewport1, &ucViewport2}) {
        v->SetTransparentColor(kAutoWhite);
        v->SetMagnify(1);
        v->SetCanvasOp(CanvasOpHandScroll);
        v->SetHandScrollEnabled(true);
        v->SetViewportScreenMode(ViewportScreenModeEdit);
        v->SetUseAlternativeRegionMarquee(false);
        v->SetSuspendCanvasResizeByEdgeDragging(true);
        v->SetMagnifyGlassFactor(1);
    }
    // Only canvas 1 reports clicks (the transparent colour is picked on base 1).
    ucViewport2.SetToReportRightClickDataInScrollMode(false);
}

void frmOrvikGIFaniAuto::EmptyCanvas(ucViewport& v) {
    v.DIB.ClearUp();
    Step([&v] { v.ViewportResize(); });
}

// A choice made while Busy is put back to EffectIndex. If that raises Click again, the nested call
// finds the two equal and stops. An accepted choice is stored before ArrangeBases, which reads
// EffectIndex and not the list.
void frmOrvikGIFaniAuto::cboOperation_Click() {
    if (Busy != 0) {
        // The effect in use stays on the list while an operation runs.
        if (cboOperation.ListIndex() != EffectIndex && EffectIndex >= 0 && EffectIndex < cboOperation.ListCount())
            cboOperation.SetListIndex(EffectIndex);
        return;
    }
    if (cboOperation.ListIndex() < 0) return;
    EffectIndex = int16_t(cboOperation.ListIndex());
    ArrangeBases();
}

// Works from EffectIndex and the present size of picDispBase alone, so it can be repeated at will;
// LayOut calls it after each change of size.
void frmOrvikGIFaniAuto::ArrangeBases() {
    const bool transparency = basGIFaniAuto::EffectMayBeTransparent(EffectIndex);
    ckbUseTransparentColor.SetEnabled(transparency);
    picTransparentColor.SetEnabled(transparency);
    lblChangeTransparentColor.SetEnabled(transparency);
    // The box is cleared as well as disabled, so its value cannot ask for transparency under such
    // an effect. Returning to an effect that allows it enables the box but does not tick it again.
    if (!transparency) {
        ckbUseTransparentColor.SetValue(forms::vbUnchecked);
        ShowSwatch(picTransparentColor, kAutoWhite);
    }
    const int W = int(picDispBase.ScaleWidth()), H = int(picDispBase.ScaleHeight());
    // The canvases are children of picDispBase and start at 0, while the load buttons sit on the
    // form and need the area's own offset. At design size buttonTop is 42 + 303 + 8 = 353.
    const int areaLeft = AutoPx(picDispBase.Left()), areaTop = AutoPx(picDispBase.Top());
    const int buttonTop = areaTop + H + 8;
    if (!basGIFaniAuto::EffectNeedsTwoBases(EffectIndex)) {
        // Base 2 stays loaded (Create and Swap still know it); only its canvas goes.
        lblFileName[1].SetCaption("");
        // Emptying the canvas also prepares its return: the other branch repaints from DIBbase2
        // only when ucViewport2 holds no picture.
        EmptyCanvas(ucViewport2);
        ucViewport2.SetVisible(false);
        PlaceIn(ucViewport1, picDispBase, 0, 0, std::max(1, W), std::max(1, H));
        cmdLoadFile[1].SetVisible(false);
        cmdLoadFile[2].SetVisible(false);
        PlacePixels(cmdLoadFile[0], areaLeft + (W - kAutoLoadW) / 2, buttonTop);
    } else {
        // For W = 558 each canvas is 277 wide and the second starts at 283, which leaves a gap of
        // 6 pixels. The lower limit of 1 keeps a very narrow area from giving a zero or negative
        // size.
        const int half = std::max(1, basic::CLng(W / 2.0 - 2));
        ucViewport2.SetVisible(true);
        PlaceIn(ucViewport1, picDispBase, 0, 0, half, std::max(1, H));
        PlaceIn(ucViewport2, picDispBase, basic::CLng(W / 2.0 + 4), 0, half, std::max(1, H));
        // A base 2 kept from before shows again with its path.
        if (DIBbase2.DIBhDIB() && !ucViewport2.DIB.DIBhDIB()) {
            // The canvas gets its own 32-bit copy of the base, so clearing the canvas later leaves
            // DIBbase2 intact.
            if (ucViewport2.DIB.CreateBlankDIB(DIBbase2.DIBWidth(), DIBbase2.DIBHeight(), 32, kAutoWhite, true))
                ucViewport2.DIB.PaintFromDIBtoDIB(DIBbase2, ucViewport2.DIB);
            lblFileName[1].SetCaption(Base2FileSpec);
        }
        Step([this] { ucViewport2.ViewportResize(); });
        cmdLoadFile[1].SetVisible(true);
        cmdLoadFile[2].SetVisible(true);
        const int halfW = W / 2;
        // Each load button is centred under its half. With the area at 226 and W = 558, halfW is
        // 279 and the buttons land at 226 + 89 = 315 and 505 + 89 = 594, with the swap button at
        // 757.
        PlacePixels(cmdLoadFile[0], areaLeft + (halfW - kAutoLoadW) / 2, buttonTop);
        PlacePixels(cmdLoadFile[1], areaLeft + halfW + (W - halfW - kAutoLoadW) / 2, buttonTop);
        PlacePixels(cmdLoadFile[2], areaLeft + W - 1 - kAutoSwapW, buttonTop);
    }
    Step([this] { ucViewport1.ViewportResize(); });
    picDispBase.Refresh();
    forms::DoEvents();
}

// ---- Layout ----

void frmOrvikGIFaniAuto::Form_Resize() {
    // A minimized window has no useful size to lay out, and before the first activation there are
    // no recorded sizes to start from.
    if (Busy != 0 || WindowState() == forms::vbMinimized || BaseDispWidth <= 0) return;
    LayOut();
}

// Sizes are computed from the recorded design sizes plus the window's growth, never from the
// current ones, so repeated resizing builds up no rounding drift. The base area comes first
// because the canvases, the buttons and the operation panel are placed from it.
void frmOrvikGIFaniAuto::LayOut() {
    Step([this] {
        if (Width() < MinWidthTwips) SetWidth(MinWidthTwips);
        if (Height() < MinHeightTwips) SetHeight(MinHeightTwips);
    });
    // At the minimum width dx is -6, so a recorded base width of 558 gives 552; a window ten
    // pixels wider has dx = 4 and gives 562. The height has no such deduction.
    const int dx = int(std::floor((Width() - MinWidthTwips) / double(kAutoTw))) - 6;
    const int dy = int(std::floor((Height() - MinHeightTwips) / double(kAutoTw)));
    Step([&] {
        picDispBase.Move(picDispBase.Left(), picDispBase.Top(), PixelsToTwips(std::max(8, BaseDispWidth + dx)),
                         PixelsToTwips(std::max(8, BaseDispHeight + dy)));
    });
    // Must follow the move of picDispBase, whose new inner size it reads.
    Step([this] { ArrangeBases(); });
    Step([&] {
        picFilm.SetHeight(PixelsToTwips(std::max(8, BaseFilmHeight + dy)));
        vsbFilm.SetHeight(picFilm.Height());
        DrawFilmEdges();
        SetFilmScrollRange();
        FitThumbnailSize();
        // Redraws from the frame now at the top, so a resize does not scroll the film back to the
        // start.
        if (cGIF && cGIF->FramesCount() > 0) DrawFilmThumbnails(Preview.FilmFirstFrame);
    });
    Step([this] {
        const int areaBottom = AutoPx(picDispBase.Top()) + AutoPx(picDispBase.Height());
        fraOperation.Move(fraOperation.Left(), PixelsToTwips(areaBottom + 35), picDispBase.Width() + PixelsToTwips(1),
                          fraOperation.Height());
        // Centred after the frame has taken its new width; done earlier it would use the old one.
        picMain.SetLeft((fraOperation.Width() - picMain.Width()) / 2);
    });
}

// Keeps the labels' right edges 8 pixels from the end of the bar: a bar of 792 puts a label of 700
// at 792 - 700 - 8 = 84.
void frmOrvikGIFaniAuto::picToolBar_Resize() {
    const int barW = AutoPx(picToolBar.Width());
    for (int i = 0; i < 2; ++i)
        Step([&, i] { lblFileName[i].SetLeft(PixelsToTwips(barW - AutoPx(lblFileName[i].Width()) - 8)); });
}

// Works from the right end inwards: grip, size panel, then the progress container takes the rest.
// For a bar of 792, a panel of 160 and a grip of 14, the grip goes to 777, the panel to 615, and
// the container, which starts at 2, becomes 612 wide. Maximized, the grip is hidden and its room
// goes to the container.
void frmOrvikGIFaniAuto::picStatusBar_Resize() {
    const int barW = AutoPx(picStatusBar.Width());
    const int panelW = AutoPx(piclblPicSize.Width()), gripW = AutoPx(picCorner.Width());
    if (WindowState() == forms::vbMaximized) {
        picCorner.SetVisible(false);
        piclblPicSize.SetLeft(PixelsToTwips(barW - panelW - 2));
        picProgressContainer.SetWidth(PixelsToTwips(std::max(8, barW - panelW - 6)));
    } else {
        picCorner.SetVisible(true);
        picCorner.SetLeft(PixelsToTwips(barW - gripW - 1));
        piclblPicSize.SetLeft(picCorner.Left() - PixelsToTwips(2) - piclblPicSize.Width());
        picProgressContainer.SetWidth(PixelsToTwips(std::max(8, barW - panelW - gripW - 6)));
    }
    picStatusBar.Refresh();
}

// ---- The film strip ----

GIFaniPreviewHost frmOrvikGIFaniAuto::PreviewHost() {
    // The host carries addresses of this window's members, so Preview sees later changes without a
    // new Bind. The gif pointer is the exception to watch: ClearUp on cGIF keeps it valid, but
    // replacing the object calls for binding again.
    GIFaniPreviewHost h;
    h.gif = cGIF.get();
    h.picFilm = &picFilm;
    h.picFilmEdge = &picFilmEdge;
    h.vsbFilm = &vsbFilm;
    h.picTemp = &picTemp;
    h.cboFrame = &cboFilmFrame;
    h.cboBgdPattern = &cboFilmBackdrop;
    h.BackgroundDIB = &DIBbgd;
    h.ComposeDIB = &DIBwork;
    h.FrameCountCache = &FilmFrameCount;
    h.WindowBusy = &Busy;
    h.FilmBackColor = &FilmBackColor;
    h.ActualSizePattern = false;
    return h;
}

void frmOrvikGIFaniAuto::FillFilmFrames() {
    cboFilmFrame.Clear();
    const int n = cGIF ? cGIF->FramesCount() : 0;
    for (int i = 1; i <= n; ++i) cboFilmFrame.AddItem(std::to_string(i));
    // The remembered frame is held within the new list: frame 9 of a former series becomes frame 4
    // when n is 4, at index 3. The test for n > 0 also keeps clamp from getting an upper bound
    // below its lower one.
    if (n > 0) cboFilmFrame.SetListIndex(std::clamp<int>(FilmSelectedFrame, 1, n) - 1);
}

void frmOrvikGIFaniAuto::DrawFilmEdges() { Preview.DrawFilmEdges(); }

void frmOrvikGIFaniAuto::FitThumbnailSize() {
    if (!cGIF || cGIF->FramesCount() < 1) return;
    Preview.FitThumbnailSize();
}

// The DoEvents lets waiting messages run, so other handlers may be entered before this returns.
void frmOrvikGIFaniAuto::SetFilmScrollRange() {
    Preview.SetFilmScrollRange();
    forms::DoEvents();
}

// Draws nothing while Busy is set, so an operation that wants its frames shown has to clear Busy
// first.
void frmOrvikGIFaniAuto::DrawFilmThumbnails(int inFirst) {
    if (Busy != 0 || !cGIF || cGIF->FramesCount() < 1) return;
    // The thumbnails compose on a work picture of the logical screen, made afresh each time.
    if (!DIBwork.CreateBlankDIB(cGIF->BgdWidth(), cGIF->BgdHeight(), 32, kAutoWhite)) return;
    Preview.DrawFilmThumbnails(inFirst);
}

// The cached count is refreshed before the Busy test, so it is right even when no mark is drawn.
void frmOrvikGIFaniAuto::MarkFilmSelection(int inFirst) {
    FilmFrameCount = cGIF ? cGIF->FramesCount() : 0;
    if (Busy != 0 || FilmFrameCount < 1) return;
    Preview.MarkFilmSelection(inFirst);
}

// The bar counts from 0 and frames from 1: a value of 3 puts frame 4 in the top cell.
void frmOrvikGIFaniAuto::vsbFilm_Change() {
    if (cGIF && cGIF->FramesCount() > 0) DrawFilmThumbnails(vsbFilm.Value() + 1);
}

// The film is a single column, so the height of the click alone decides the frame.
void frmOrvikGIFaniAuto::picFilm_MouseUp(int, int, float, float Y) {
    if (Busy != 0 || !cGIF || cGIF->FramesCount() < 1) return;
    Preview.FilmClickToFrame(Y);
}

// ---- Frame commands, Undo, Exit ----

void frmOrvikGIFaniAuto::EnableFrameCommands(bool on) {
    // Create and Undo are never enabled together: once a series exists, it has to be undone before
    // these buttons allow another.
    cmdFramesCommand[0].SetEnabled(on);
    cmdFramesCommand[1].SetEnabled(on);
    cmdUndo.SetEnabled(on);
    cmdCreate.SetEnabled(!on);
}

void frmOrvikGIFaniAuto::cmdFramesCommand_Click(int Index) {
    if (Busy != 0) return;
    if (!cGIF || cGIF->FramesCount() < 1) {
        forms::MsgBox("No frames created yet.", forms::vbOKOnly, BoxTitle);
        return;
    }
    if (Index == 0) {
        frmOrvikGIFaniTestAuto& player = forms::Default<frmOrvikGIFaniTestAuto>();
        // Set before Show, because a modal Show returns only when the player has closed.
        player.AutoWindow = this;
        player.Show(forms::Modal);
    } else {
        SaveFrames();
    }
}

void frmOrvikGIFaniAuto::SaveFrames() {
    if (Busy != 0) return;
    if (!cGIF || cGIF->FramesCount() < 1) {
        forms::MsgBox("No frames generated yet.", forms::vbOKOnly, BoxTitle);
        return;
    }
    std::string name = "Untitle1";
    const std::string path = basOrvikMain::CommonDialog.ShowSave(this, name, "(*.gif)|*.gif", "gif", -1, "", 1, "", "");
    // An empty path means no file was chosen; the command ends without a message and FramesUnsaved
    // stays as it was.
    if (path.empty()) return;
    imaging::WriteFailure failure;
    bool saved = false;
    {
        // The inner block ends before either message box opens, so by then the busy pointer is
        // gone and Busy is 0 again.
        Busy = -1;
        forms::BusyPointer hourglass;
        // saved starts as false, so a Save that never gets as far as returning a result is
        // reported as a failure.
        Step([&] { saved = cGIF->Save(path, 0, ""); });
        Busy = 0;
    }
    if (saved) {
        // Cleared on success alone; after a failed save, closing still asks about the frames.
        FramesUnsaved = 0;
        forms::MsgBox("Saved to " + path, forms::vbOKOnly | forms::vbInformation, BoxTitle);
    } else {
        forms::MsgBox(basOrvikMain::WithWriteFailure("Failed to save to " + path, failure.Take()), forms::vbOKOnly, BoxTitle);
    }
}

// Drops the frames without a question and leaves the loaded bases in place, so Create can run
// again at once. cGIF is emptied before the film is redrawn, since the scroll range and edges
// should reflect a series without frames.
void frmOrvikGIFaniAuto::cmdUndo_Click() {
    if (Busy != 0) return;
    if (cGIF) cGIF->ClearUp();
    FilmFrameCount = 0;
    cboFilmFrame.Clear();
    DrawFilmEdges();
    SetFilmScrollRange();
    FramesUnsaved = 0;
    EnableFrameCommands(false);
    forms::DoEvents();
}

// Unloads through the normal path, so Form_QueryUnload can still refuse when the user wants to
// keep unsaved frames.
void frmOrvikGIFaniAuto::cmdExit_Click() {
    if (Busy != 0) return;
    forms::Unload(*this);
}

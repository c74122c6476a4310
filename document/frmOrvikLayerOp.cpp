// The layer dialog's window: its controls, opening and closing, and the previews' state.
#include "document/frmOrvikLayerOp.h"

#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain.h"
#include "canvas/ICanvasHost.h"
#include "codecs/clsEMF.h"
#include "codecs/clsICO.h"
#include "codecs/clsPCX.h"
#include "codecs/clsPNG.h"
#include "codecs/clsTGA.h"
#include "filters/clsDIBFilter.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/gdi/gdi.h"

namespace {

using gdi::colour::kLightGrey;
using gdi::colour::kWhite;

// Runs the dialog that blends a source image into a document or texturizes it, working on a
// preview until the user accepts. Form_Load sets up the lists and codecs for the requested
// operation, and the first activation paints DIBorig into ucViewport1. Picking a file loads the
// source into the right-hand viewport; once a region in the preview is fixed,
// UpdateButtonsForResult turns on Undo and Proceed. Undo repaints from DIBorig, Proceed paints the
// preview into the host's document, and Request->applied tells the opener whether that happened.
// The buttons' enabled state serves as the shared record of whether a result is waiting.
constexpr const char* kNoteNextLoad = "Note:  Any change to setting will take effect on next Load Source (or Paste)  only";
constexpr const char* kNoteDrag =
    "Drag region to position after loading source  (if necessary, use scroll bar, then continue to drag).  Click "
    "anywhere outside region to fix it.      Note: you may also just right click at position point to move to.";

// Positions are given in pixels of the layout and kept in twips.
using forms::PlaceIn;
using forms::PlacePixels;

// For the long notes: the text wraps inside the label's fixed size, and the transparent back lets
// the frame's grey show through.
void NoteLabel(forms::Label& l, const char* text) {
    l.SetCaption(text);
    l.WordWrap = true;
    l.BackStyle = 0;
}

}  // namespace

frmOrvikLayerOp::frmOrvikLayerOp() {
    Name = "frmOrvikLayerOp";
    forms::DialogFrame(*this, 4, forms::TitleBar::NoControlBox);
    StartUpPosition = 2;
    BackColor = kLightGrey;
    SetScaleMode(forms::vbPixels);
    // The frames end at 388 + 200 = 588 and the right-hand column at 876, which leaves a margin of
    // 8 pixels on both sides.
    SetClientSizePixels(884, 596);
    Cls();

    // The document preview on the left, the source and its lists on the right.
    PlacePixels(lblPreview, 8, 6, 200, 16);
    lblPreview.SetCaption("(Preview)");
    PlacePixels(ucViewport1, 8, 24, 452, 356);
    PlacePixels(lblRemarks[8], 216, 6, 244, 16);
    lblRemarks[8].SetCaption("(Size)");
    lblRemarks[8].Alignment = 1;

    PlacePixels(lblSource, 472, 6, 160, 16);
    lblSource.SetCaption("(Source Image)");
    PlacePixels(ucViewportA1, 472, 24, 300, 226);
    PlacePixels(lblRemarks[0], 632, 6, 140, 16);
    lblRemarks[0].SetCaption("(Size)");
    lblRemarks[0].Alignment = 1;
    PlacePixels(cmdPaste, 780, 24, 96, 28);
    cmdPaste.SetCaption("Paste");
    cmdPaste.SetToolTipText("Paste from Clipboard");

    PlacePixels(DrvList, 472, 258, 190, 22);
    PlacePixels(FolList, 472, 284, 190, 160);
    PlacePixels(FilList, 670, 258, 206, 160);
    PlacePixels(cboPattern, 670, 422, 206, 22);
    cboPattern.Style = 2;

    // Settings of the two modes share one place; only the mode's frame is shown.
    for (forms::Frame* f : {&fraBlendIn, &fraTexturize}) {
        PlacePixels(*f, 8, 388, 452, 200);
        f->SetCaption("Settings for next Load Source operation");
        f->BackColor = kLightGrey;
    }
    // Positions given to PlaceIn count from the frame's corner, not the window's.
    PlaceIn(ckbTile, fraBlendIn, 12, 22, 240, 20);
    ckbTile.SetCaption(" Blend in at a selected location");
    PlaceIn(lblTranslucency, fraBlendIn, 264, 24, 70, 16);
    lblTranslucency.SetCaption("Blend in %");
    lblTranslucency.BackStyle = 0;
    PlaceIn(cboTranslucency, fraBlendIn, 336, 20, 100, 22);
    cboTranslucency.Style = 2;
    PlaceIn(ckbUseTranspColor, fraBlendIn, 12, 48, 240, 20);
    ckbUseTranspColor.SetCaption("  Set transparency in source image");
    PlaceIn(picTranspColor, fraBlendIn, 264, 48, 40, 20);
    picTranspColor.SetBorderStyle(1);
    PlaceIn(lblRemarks[1], fraBlendIn, 312, 44, 132, 46);
    NoteLabel(lblRemarks[1], "(Right click on source image to select transparent color");
    PlaceIn(lblRemarks[2], fraBlendIn, 12, 94, 428, 30);
    NoteLabel(lblRemarks[2], kNoteNextLoad);
    PlaceIn(lblRemarks[3], fraBlendIn, 12, 126, 428, 66);
    NoteLabel(lblRemarks[3], kNoteDrag);

    PlaceIn(lblStyle, fraTexturize, 12, 24, 80, 16);
    lblStyle.SetCaption("Texture style");
    lblStyle.BackStyle = 0;
    PlaceIn(cboStyle, fraTexturize, 96, 20, 100, 22);
    cboStyle.Style = 2;
    PlaceIn(lblWeight, fraTexturize, 220, 24, 50, 16);
    lblWeight.SetCaption("Weight");
    lblWeight.BackStyle = 0;
    PlaceIn(cboWeight, fraTexturize, 274, 20, 80, 22);
    cboWeight.Style = 2;
    PlaceIn(ckbTextureAtLocaitionOnly, fraTexturize, 12, 50, 300, 20);
    ckbTextureAtLocaitionOnly.SetCaption("Texturize in a selected location");
    PlaceIn(lblRemarks[4], fraTexturize, 12, 84, 428, 30);
    NoteLabel(lblRemarks[4], kNoteNextLoad);
    PlaceIn(lblRemarks[5], fraTexturize, 12, 120, 428, 72);
    NoteLabel(lblRemarks[5], kNoteDrag);
    // The remaining remarks do not go through NoteLabel, so their backs are made transparent here.
    for (int i : {0, 6, 7, 8}) lblRemarks[i].BackStyle = 0;
    lblPreview.BackStyle = 0;
    lblSource.BackStyle = 0;
    for (forms::CheckBox* c : {&ckbTile, &ckbUseTranspColor, &ckbTextureAtLocaitionOnly}) c->BackColor = kLightGrey;

    PlacePixels(cmdLoadSource, 472, 458, 100, 30);
    cmdLoadSource.SetCaption("Load Source");
    cmdLoadSource.SetToolTipText("Load currently selected source image to canvas");
    PlacePixels(cmdUndo, 574, 458, 100, 30);
    cmdUndo.SetCaption("Undo");
    cmdUndo.SetToolTipText("Undo all ");
    PlacePixels(cmdProceed, 676, 458, 100, 30);
    cmdProceed.SetCaption("Proceed");
    cmdProceed.SetToolTipText("Proceed and exit");
    PlacePixels(cmdCancel, 778, 458, 98, 30);
    cmdCancel.SetCaption("Cancel");
    cmdCancel.SetToolTipText("Abort and exit");
    PlacePixels(ucProgress1, 472, 500, 404, 14);

    picNoAutoRedraw.SetVisible(false);
    picAuto.SetVisible(false);
    // The holders take the size of the picture put into them.
    picNoAutoRedraw.AutoSize = true;
    picAuto.AutoSize = true;
    picAuto.AutoRedraw = true;

    // The handlers capture this and are connected once, in the constructor; they stay valid
    // through repeated loads of the same window object.
    cmdLoadSource.Click.Connect([this] { cmdLoadSource_Click(); });
    cmdPaste.Click.Connect([this] { cmdPaste_Click(); });
    cmdUndo.Click.Connect([this] { cmdUndo_Click(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
    cmdCancel.Click.Connect([this] { cmdCancel_Click(); });
    FilList.Click.Connect([this] { FilList_Click(); });
    FilList.PathChange.Connect([this] { FilList_PathOrPatternChange(); });
    FilList.PatternChange.Connect([this] { FilList_PathOrPatternChange(); });
    DrvList.Change.Connect([this] { DrvList_Change(); });
    FolList.Change.Connect([this] { FolList_Change(); });
    cboPattern.Click.Connect([this] { cboPattern_Click(); });
    ucViewport1.NotifyRegionMoved.Connect([this] { ucViewport1_NotifyRegionMoved(); });
    ucViewport1.NotifyRegionStatus.Connect([this] { ucViewport1_NotifyRegionStatus(); });
    ucViewportA1.NotifyClickData.Connect(
        [this](int32_t b, int32_t x, int32_t y, int32_t c) { ucViewportA1_NotifyClickData(b, x, y, c); });
    // A release of any button over the window's own surface counts as a click outside the region.
    MouseUp.Connect([this](int, int, float, float) { Form_Click(); });
    MouseMove.Connect([this](int, int, float, float) { Form_MouseMove(); });
}

frmOrvikLayerOp::~frmOrvikLayerOp() = default;

// Turns a list entry into the pattern for the file list. An entry such as "*.tga" is already a
// pattern and comes back unchanged; "(All supported)" becomes the widest set the available
// decoders allow, tested from the fullest to the basic one.
std::string frmOrvikLayerOp::PatternFor(const std::string& entry) const {
    using namespace basOrvikMain;
    if (entry != "(All supported)") return entry;
    if (GDIplusAvailable || ExtraFormatsEnabled) return PatternsAll;
    if (ZlibUsable) return PatternsNoTIFF;
    return PatternsBasic;
}

void frmOrvikLayerOp::Form_Load() {
    using namespace basOrvikMain;
    // Filling the lists below can raise their Click events; while Busy is set, cboPattern_Click
    // ignores them.
    Busy = true;
    FirstActivation = true;
    // A window that goes by any way but Proceed leaves the document as it was.
    if (Request) Request->applied = false;
    // Without a request the dialog opens as Blend In.
    Operation = Request ? Request->operation : LayerOperation::BlendIn;
    PatternsAll = basOrvikMDIPublic::SupportedPatterns;
    PatternsNoTIFF = basOrvikMDIPublic::SupportedPatternsNoTIFF;
    PatternsBasic = basOrvikMDIPublic::SupportedPatternsBasic;

    const bool blend = Operation == LayerOperation::BlendIn;
    SetCaption(blend ? "Layer operation - Blend In" : "Layer operation - Texturize");
    // DIBorig must already hold the document's picture when the window loads: its size is shown
    // here and its pixels fill the preview at the first activation.
    lblRemarks[8].SetCaption(std::to_string(DIBorig.DIBWidth()) + " x " + std::to_string(DIBorig.DIBHeight()));
    lblRemarks[0].SetCaption("");
    fraBlendIn.SetVisible(blend);
    fraTexturize.SetVisible(!blend);

    cboPattern.Clear();
    for (const char* p : {"(All supported)", "*.bmp", "*.gif", "*.jpg;*.jpeg;*.jpe", "*.wmf;*.emf", "*.tga", "*.pcx"})
        cboPattern.AddItem(p);
    // PNG is offered when either GDI+ or zlib can be used, TIFF only with GDI+.
    if (GDIplusAvailable || ZlibUsable) cboPattern.AddItem("*.png;*.apng");
    if (GDIplusAvailable) cboPattern.AddItem("*.tif;*.tiff");
    cboPattern.AddItem("*.ico;*.cur");
    cboPattern.AddItem("*.ani");
    if (ExtraFormatsEnabled)
        for (const char* p : {"*.jp2;*.j2k", "*.psd", "*.pict;*.pct"}) cboPattern.AddItem(p);
    cboPattern.SetListIndex(0);
    if (!GDIplusAvailable)
        cboPattern.SetToolTipText(ZlibUsable ? "As GDIplus.dll is missing, TIFF not in list"
                                             : std::string("As both GDIplus.dll & program-supplied zLIB.dll ") +
                                                   "missing or incorrect version, PNG not in list");

    cboTranslucency.Clear();
    for (int p = 5; p <= 100; p += 5) cboTranslucency.AddItem(std::to_string(p));
    // Entry i stands for (i + 1) * 5 percent, so index 5 selects 30.
    cboTranslucency.SetListIndex(5);
    cboStyle.Clear();
    cboStyle.AddItem("Style 1");
    cboStyle.AddItem("Style 2");
    cboStyle.SetListIndex(0);
    cboWeight.Clear();
    for (int i = 1; i <= 9; ++i) cboWeight.AddItem("0." + std::to_string(i));
    cboWeight.AddItem("1");
    // Index 6 selects 0.7, as the entries start at 0.1.
    cboWeight.SetListIndex(6);

    picTranspColor.BackColor = kWhite;
    picTranspColor.Cls();
    // Must come after the frames' visibility is set, because it changes only the controls of the
    // visible one.
    UpdateButtonsForResult(false);

    cICO = std::make_unique<clsICO>();
    cPCX = std::make_unique<clsPCX>();
    cTGA = std::make_unique<clsTGA>();
    cEMF = std::make_unique<clsEMF>();
    cPNG = std::make_unique<clsPNG>();
    Filtertemp = std::make_unique<clsDIBFilter>();
    Filtertemp->Progress.Connect([this](int32_t p) {
        // MuteProgress holds the bar still while a filter runs; the reset at the end of a run is
        // not muted.
        if (!MuteProgress) ucProgress1.SetValue(p);
    });
    Filtertemp->ProgressEnd.Connect([this] { ucProgress1.SetValue(0); });
    Busy = false;
}

// Does its work once per load. Later activations, such as the return from a message box, must not
// repaint the preview, or a waiting result would be lost.
void frmOrvikLayerOp::Form_Activate() {
    if (!FirstActivation) return;
    FirstActivation = false;
    // The pattern change also reaches FilList_PathOrPatternChange, which finds no result to undo,
    // since Form_Load left Undo disabled.
    FilList.SetPattern(PatternFor(cboPattern.Text()));
    ucViewport1.SetCanvasOp(CanvasOpHandScroll);
    RestorePreview();
    ucViewport1.SetToNotifyViewportMouseClick(true);
    // Without this the source viewport would not report the right clicks that choose the
    // transparent colour.
    ucViewportA1.SetToReportRightClickDataInScrollMode(true);
    ucViewport1.SetFormIsActive(true);
}

// Empties the viewports, the working pictures and the codecs, however the window closes. Whatever
// has to outlive the window must be copied out before this runs, as cmdProceed_Click does.
void frmOrvikLayerOp::Form_Unload(int&) {
    ucViewport1.ViewportCleanse();
    ucViewport1.DIB.ClearUp();
    ucViewportA1.CanvasEmpty();
    for (clsDIB* d : {&DIBorig, &DIBbase, &DIBwork, &DIBsource}) d->ClearUp();
    cICO.reset();
    cPCX.reset();
    cTGA.reset();
    cEMF.reset();
    cPNG.reset();
    Filtertemp.reset();
}

// Makes a new white 32-bit picture of DIBorig's size and paints the original over it. DIBorig is
// only read, so this can be repeated. Returns false if DIBorig is empty or the picture cannot be
// made; the viewport is laid out and scrolled to the top left either way.
bool frmOrvikLayerOp::RestorePreview() {
    ucViewport1.SetCanvasOp(CanvasOpHandScroll);
    bool made = DIBorig.DIBhDIB() && ucViewport1.DIB.CreateBlankDIB(DIBorig.DIBWidth(), DIBorig.DIBHeight(), 32, kWhite);
    if (made) ucViewport1.DIB.PaintFromDIBtoDIB(DIBorig, ucViewport1.DIB, 0, 0);
    ucViewport1.ViewportResize();
    ucViewport1.SetScrollValues(0, 0);
    return made;
}

// With inResult true the preview holds a result: it can be accepted or undone, while loading and
// the settings are locked. Other handlers rely on these states: the file list and Cancel ask
// whether Undo or Proceed is enabled, and the colour pick asks for ckbUseTranspColor.
void frmOrvikLayerOp::UpdateButtonsForResult(bool inResult) {
    cmdProceed.SetEnabled(inResult);
    cmdUndo.SetEnabled(inResult);
    cmdLoadSource.SetEnabled(!inResult);
    if (fraBlendIn.Visible()) {
        cboTranslucency.SetEnabled(!inResult);
        ckbUseTranspColor.SetEnabled(!inResult);
        ckbTile.SetEnabled(!inResult);
    } else {
        ckbTextureAtLocaitionOnly.SetEnabled(!inResult);
        cboStyle.SetEnabled(!inResult);
        cboWeight.SetEnabled(!inResult);
    }
}

void frmOrvikLayerOp::ClearSourcePreview() {
    ucViewportA1.CanvasEmpty();
    lblRemarks[0].SetCaption("");
}

void frmOrvikLayerOp::ShowSourceSize() {
    lblRemarks[0].SetCaption(std::to_string(ucViewportA1.DIB.DIBWidth()) + " x " +
                             std::to_string(ucViewportA1.DIB.DIBHeight()));
}

// Goes back to the original picture, not one step, and drops the working base. Also called by the
// file list's handlers, so the buttons must end up in the state without a result.
void frmOrvikLayerOp::cmdUndo_Click() {
    RestorePreview();
    DIBbase.ClearUp();
    forms::DoEvents();
    UpdateButtonsForResult(false);
}

void frmOrvikLayerOp::cmdProceed_Click() {
    // Tests for a loaded source before anything is disabled, so the dialog stays usable after the
    // message.
    if (!ucViewportA1.DIB.DIBhDIB()) {
        forms::MsgBox("No image yet", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    // The event handling below could otherwise start another command, or this one again, in the
    // middle of the hand-over.
    for (forms::CommandButton* b : {&cmdProceed, &cmdUndo, &cmdCancel, &cmdLoadSource}) b->SetEnabled(false);
    ICanvasHost* doc = Host;
    // Without a document to take it, nothing was applied.
    const bool written = doc && doc->Viewport.DIB.DIBhDIB() && ucViewport1.DIB.DIBhDIB();
    // Writes into the document's own picture from its top left corner. It has to happen before
    // Unload, which clears the preview.
    if (written) doc->Viewport.DIB.PaintFromDIBtoDIB(ucViewport1.DIB, doc->Viewport.DIB, 0, 0);
    forms::DoEvents();
    // Set only now, so it is true just when the document really was painted.
    if (Request) Request->applied = written;
    Unload();
}

void frmOrvikLayerOp::cmdCancel_Click() {
    // Asks only when a result would be lost; with Proceed disabled the window closes without a
    // question, and the answer No keeps it open.
    if (cmdProceed.Enabled() &&
        forms::MsgBox("Sure to abort loaded source images?", forms::vbQuestion | forms::vbYesNo,
                      basic::MessageTitle) == forms::vbNo)
        return;
    if (Request) Request->applied = false;
    Unload();
}

void frmOrvikLayerOp::DrvList_Change() {
    // If the drive cannot be opened, the drive box goes back to the drive the folder list still
    // shows, so the two never disagree.
    if (!FolList.SetPath(DrvList.Drive())) {
        DrvList.ShowDriveOf(FolList.Path());
        forms::MsgBox("Failed to change.", forms::vbCritical, "Error");
    }
}

void frmOrvikLayerOp::FolList_Change() {
    // Wherever the folder list has gone, the drive box names its drive (browsing nothing).
    DrvList.ShowDriveOf(FolList.Path());
    // A new path raises the file list's PathChange, and FilList_PathOrPatternChange then drops the
    // source preview and any result.
    FilList.SetPath(FolList.Path());
    FilList.Refresh();
}

void frmOrvikLayerOp::cboPattern_Click() {
    if (Busy) return;
    FilList.SetPattern(PatternFor(cboPattern.Text()));
    FilList.SetPath(FolList.Path());
}

// The source shown comes from the old list, so it is removed along with any result made from it.
void frmOrvikLayerOp::FilList_PathOrPatternChange() {
    ClearSourcePreview();
    if (cmdUndo.Enabled()) cmdUndo_Click();
    // A region can still be movable while Undo is disabled, so this case is tested separately;
    // switching to hand scroll ends the positioning.
    if (ucViewport1.RegionMoveReady()) ucViewport1.SetCanvasOp(CanvasOpHandScroll);
}

void frmOrvikLayerOp::FilList_Click() {
    // The earlier result and a floating region are cleared before the new source is loaded, so the
    // new file starts from the original picture.
    if (cmdUndo.Enabled()) cmdUndo_Click();
    if (ucViewport1.RegionMoveReady()) ucViewport1.SetCanvasOp(CanvasOpHandScroll);
    LoadSourceImage();
}

// Acts only when the preview has a picture and no region is movable any more, that is, once the
// region has been fixed. The viewport then goes back to scrolling and the picture counts as a
// result that can be accepted.
void frmOrvikLayerOp::ucViewport1_NotifyRegionStatus() {
    if (ucViewport1.DIB.DIBhDIB() && !ucViewport1.RegionMoveReady()) {
        ucViewport1.SetCanvasOp(CanvasOpHandScroll);
        UpdateButtonsForResult(true);
    }
}

void frmOrvikLayerOp::ucViewportA1_NotifyClickData(int32_t inButton, int32_t, int32_t, int32_t inColor) {
    // Negative values are refused before the cast, and picks are ignored while the settings are
    // locked by a result.
    if (inButton != forms::vbRightButton || !ckbUseTranspColor.Enabled() || inColor < 0) return;
    // The swatch's BackColor itself holds the chosen colour, white until the first pick. The mask
    // drops the top byte: 0x01123456 becomes 0x123456.
    picTranspColor.BackColor = static_cast<uint32_t>(inColor) & 0xFFFFFF;
    picTranspColor.Cls();
}

// Carries out what kNoteDrag tells the user: a click outside the region, here on the bare window,
// ends its positioning.
void frmOrvikLayerOp::Form_Click() {
    if (ucViewport1.RegionMoveReady()) ucViewport1.SetCanvasOp(CanvasOpHandScroll);
}

// Runs the translucent region work the viewport still has pending as soon as the pointer moves
// over the window itself.
void frmOrvikLayerOp::Form_MouseMove() {
    if (ucViewport1.TranslucencyPending()) ucViewport1.UpdateRegionDragging_Process_Translucent();
}

// The colour-depth dialog's window: its design, the frame views (preview, film strip, player and
// the two palette grids), the frame-data lists, Restore and Close.
#include "animation/tools/frmOrvikGIFaniChangeBPP.h"

#include "animation/tools/basGIFaniToolDialog.h"

#include <algorithm>

#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "platform/basic/numeric.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/win/files.h"

// Shows an animation frame by frame, with its palettes before and after a change of colour depth,
// and lets the user restore or keep the result. Form_Load opens the work file into WorkGIF, and
// the first activation fills the lists and shows the frame handed over. From then on cboFrame is
// the hub: the frame-data lists only move its index, and cboFrame_Click redraws the views. Busy
// keeps the handlers from setting each other off, and ChangeRunning holds off the buttons and the
// closing while a change is at work. CloseWindow hands the result back before the window unloads.
const char* const frmOrvikGIFaniChangeBPP::BoxTitle = "Orvik Vevud & Ivedazir AVU Zodere";

namespace {

constexpr uint32_t kBppSilver = 0xC0C0C0, kBppWhite = 0xFFFFFF;
// 16 x 16 cells make room for 256 entries, the most a GIF palette can have. Fitting, drawing and
// hit testing all use these two numbers or the columns alone, so they have to agree.
constexpr int kBppColumns = 16, kBppRows = 16;

}  // namespace

using forms::PlaceIn;
using forms::PlacePixels;
using forms::Step;

frmOrvikGIFaniChangeBPP::frmOrvikGIFaniChangeBPP() {
    Name = "frmOrvikGIFaniChangeBPP";
    DesignWindow();
}

frmOrvikGIFaniChangeBPP::~frmOrvikGIFaniChangeBPP() = default;

// ---- Design ----

void frmOrvikGIFaniChangeBPP::DesignWindow() {
    SetCaption("Optimize, change BPP or set max  No. of colors");
    forms::DialogFrame(*this, 1);
    StartUpPosition = 2;
    BackColor = kBppSilver;
    FontName = "Tahoma";
    SetScaleMode(forms::vbPixels);
    SetClientSizePixels(790, 556);
    Cls();

    // Top row: the pattern list, the frame count, the frame list and its step buttons.
    cboBgdPattern.Style = 2;
    PlacePixels(cboBgdPattern, 8, 6, 200, 21);
    PlacePixels(lblCurrentFrameCount, 214, 10, 120, 14);
    lblCurrentFrameCount.Alignment = 1;
    cboFrame.Style = 2;
    PlacePixels(cboFrame, 340, 6, 60, 21);
    PlacePixels(picContainer, 404, 6, 44, 22);
    picContainer.SetBorderStyle(0);
    picContainer.BackColor = kBppSilver;
    picContainer.Cls();
    PlaceIn(cmdUpDown[0], picContainer, 0, 0, 22, 22);
    PlaceIn(cmdUpDown[1], picContainer, 22, 0, 22, 22);
    basGIFaniToolDialog::DesignStepButtons(cmdUpDown);

    // The preview with the hidden full-size frame behind it.
    basGIFaniToolDialog::DesignPreview(picDispBase, picFrame, picDisp, 8, 34, 440, 310);

    // The frame-data lines, now and before the last change.
    for (int i = 0; i < 2; ++i) cboFrameData[i].Style = 2;
    PlacePixels(cboFrameData[0], 8, 350, 440, 21);
    PlacePixels(lblRemarks, 8, 379, 30, 14);
    lblRemarks.SetCaption("Old");
    PlacePixels(cboFrameData[1], 40, 375, 408, 21);

    // The choices of the change.
    PlacePixels(fraContainer, 8, 402, 440, 130);
    fraContainer.BackColor = kBppSilver;
    PlaceIn(optChangeNoOfColors[0], fraContainer, 10, 16, 180, 18);
    optChangeNoOfColors[0].SetCaption("Set BPP to 8,7,6,5 or 4");
    cboBPP.Style = 2;
    PlaceIn(cboBPP, fraContainer, 195, 14, 235, 21);
    PlaceIn(optChangeNoOfColors[1], fraContainer, 10, 42, 180, 18);
    optChangeNoOfColors[1].SetCaption("Set max No. of colors used");
    cboNoOfColors.Style = 2;
    PlaceIn(cboNoOfColors, fraContainer, 195, 40, 70, 21);
    PlaceIn(lblNote, fraContainer, 272, 44, 150, 14);
    lblNote.SetCaption("Adjust No. of colors");
    PlaceIn(ckbOptimize, fraContainer, 10, 68, 120, 18);
    ckbOptimize.SetCaption("Optimize");
    ckbOptimize.SetToolTipText("Whether to carry out color optimization proccess");
    PlaceIn(ckbGlobalize, fraContainer, 140, 68, 260, 18);
    ckbGlobalize.SetCaption("Globalize local palettes if possible");
    ckbGlobalize.SetToolTipText("Whether to use global palette");
    PlaceIn(cmdChangeBPP, fraContainer, 10, 94, 100, 26);
    cmdChangeBPP.SetCaption("Proceed");
    PlaceIn(lblNewFileSize, fraContainer, 118, 100, 315, 14);
    for (forms::OptionButton* o : {&optChangeNoOfColors[0], &optChangeNoOfColors[1]}) o->BackColor = kBppSilver;
    for (forms::CheckBox* c : {&ckbOptimize, &ckbGlobalize}) c->BackColor = kBppSilver;

    // The film strip and, in the same place, the palettes.
    basGIFaniToolDialog::DesignFilm(picFilmBase, picFilm, vsbFilm, picPaletteBase, 460, 6, 322, 480);
    PlaceIn(picPalette[0], picPaletteBase, 10, 4, 242, 194);
    PlaceIn(lblTranspColorIndex, picPaletteBase, 10, 204, 300, 14);
    PlaceIn(lblPalette[1], picPaletteBase, 10, 220, 300, 14);
    lblPalette[1].SetCaption("(Click a point on  image to see index)");
    PlaceIn(lblPalette[0], picPaletteBase, 10, 238, 60, 14);
    lblPalette[0].SetCaption("Old");
    PlaceIn(picPalette[1], picPaletteBase, 10, 256, 242, 194);
    for (int k = 0; k < 2; ++k) {
        picPalette[k].BackColor = kBppSilver;
        picPalette[k].SetScaleMode(forms::vbPixels);
        picPalette[k].Cls();
    }
    // The mark lives inside the first grid, so its coordinates are relative to picPalette[0] and
    // it cannot show an entry of the old palette.
    shpSelect.SetContainer(&picPalette[0]);
    shpSelect.SetBorderColor(kBppWhite);
    shpSelect.SetVisible(false);
    for (forms::Label* l : {&lblTranspColorIndex, &lblPalette[0], &lblPalette[1], &lblRemarks, &lblCurrentFrameCount,
                            &lblNote, &lblNewFileSize}) {
        l->BackStyle = 0;
        l->FontName = "Tahoma";
    }

    // The operation buttons: two pairs that take turns, Restore and Close.
    const char* ops[] = {"Show Palette(s)", "Show Frames", "Animate", "Stop", "Restore", "Close"};
    const int lefts[] = {460, 460, 550, 550, 628, 706}, widths[] = {88, 88, 76, 76, 76, 76};
    for (int i = 0; i < 6; ++i) {
        PlacePixels(cmdOperation[i], lefts[i], 494, widths[i], 26);
        cmdOperation[i].SetCaption(ops[i]);
    }

    PlacePixels(picProgressContainer, 0, 542, 790, 14);
    picProgressContainer.SetBorderStyle(0);
    picProgressContainer.BackColor = kBppSilver;
    PlaceIn(picProgress, picProgressContainer, 0, 0, 5, 14);
    picProgress.SetBorderStyle(0);
    picProgress.BackColor = 0x800000;
    picProgress.SetVisible(false);

    basGIFaniToolDialog::DesignWorkPictures(picFilmEdge, picPattern, picTemp);
    picTempMask.SetVisible(false);

    // Events.
    cboFrame.Click.Connect([this] { cboFrame_Click(); });
    cboFrameData.ForEach([this](forms::ComboBox& c, int i) { c.Click.Connect([this, i] { cboFrameData_Click(i); }); });
    basGIFaniToolDialog::ConnectPlayer(*this);
    // Preview is bound to WorkGIF, so a new pattern is drawn only when that object exists and no
    // change is at work on it.
    cboBgdPattern.Click.Connect([this] {
        if (ChangeRunning == 0 && WorkGIF) Preview.cboBgdPattern_Click();
    });
    picPalette.ForEach([this](forms::PictureBox& p, int k) {
        p.MouseMove.Connect([this, k](int b, int s, float x, float y) { picPalette_MouseMove(k, b, s, x, y); });
        p.MouseUp.Connect([this, k](int b, int s, float x, float y) { picPalette_MouseUp(k, b, s, x, y); });
    });
    picDisp.MouseUp.Connect([this](int b, int s, float x, float y) { picDisp_MouseUp(b, s, x, y); });
    // Choosing a depth does not change the animation yet; it only stops the player. The Busy test
    // ignores the selection that Form_Load makes itself.
    cboBPP.Click.Connect([this] {
        if (Busy == 0) StopPlayback();
    });
    cmdOperation.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdOperation_Click(i); }); });
    cmdChangeBPP.Click.Connect([this] { cmdChangeBPP_Click(); });
    // Timer1 drives the player and Timer2 the blinking selection mark. Form_Load leaves both
    // disabled.
    Timer1.TimerEvent.Connect([this] { Preview.PlayNextFrame(); });
    Timer2.TimerEvent.Connect([this] { Timer2_Timer(); });
}

// The host gets a raw pointer to WorkGIF. The object therefore has to exist before Form_Load binds
// the preview, and replacing it later would call for a new Bind; Restore keeps the same object and
// reads into it again.
GIFaniPreviewHost frmOrvikGIFaniChangeBPP::PreviewHost() { return basGIFaniToolDialog::PreviewHostOf(*this, WorkGIF.get()); }

// ---- Life cycle ----

void frmOrvikGIFaniChangeBPP::Form_Load() {
    using namespace basOrvikMain;
    // Busy stays -1 for the whole load, and also after the early return below, so that clicks
    // raised by half-filled lists do nothing.
    Busy = -1;
    basGIFaniToolDialog::ReadHandOver(Request, StartFrame, StartFilmPosition);
    WorkFilePath = Request ? Request->workFile : std::string();
    // Cleared at the start, so that a window closed without a change reports none.
    if (Request) Request->changed = false;
    lblNewFileSize.SetCaption("");

    WorkGIF = std::make_unique<clsGIF>();
    Preview.Bind(PreviewHost());
    basGIFaniPreview::FillPatternList(cboBgdPattern, GIFaniBgdTransparent);
    cboBPP.Clear();
    cboBPP.AddItem("Upto 256 entries   (8 BPP)");
    // Together with the first entry, index i stands for 8 - i bits: index 3 is n = 5 and reads
    // "Upto 32 entries only   (5 BPP)".
    for (int n = 7; n >= 4; --n)
        cboBPP.AddItem("Upto " + std::to_string(1 << n) + " entries only   (" + std::to_string(n) + " BPP)");
    cboBPP.SetListIndex(0);
    optChangeNoOfColors[0].SetValue(true);
    ckbOptimize.SetValue(forms::vbChecked);
    ckbGlobalize.SetValue(forms::vbChecked);
    picPaletteBase.SetVisible(false);
    picFilmBase.SetVisible(true);
    Timer1.SetEnabled(false);
    Timer1.SetInterval(500);
    Timer2.SetInterval(500);
    Timer2.SetEnabled(false);
    DisplayBackColor = picDisp.BackColor;
    FilmBackColor = picFilm.BackColor;
    ResetWindow();

    // If the file cannot be opened, FirstActivation is not set here and Busy stays -1.
    // CloseOnActivate carries the outcome on to Form_Activate.
    if (!basGIFaniToolDialog::OpenWorkFile(*WorkGIF, WorkFilePath, CloseOnActivate, BoxTitle)) return;
    cboNoOfColors.Clear();
    // Index i stands for 256 - i colours: index 0 is 256, index 128 is 128 and the last, 240, is
    // 16.
    for (int n = 256; n >= 16; --n) cboNoOfColors.AddItem(std::to_string(n));
    cboNoOfColors.SetListIndex(0);
    FirstActivation = -1;
    Busy = 0;
}

// Brings the window to its starting state: nothing changed, the film strip in view, "Show
// Palette(s)" and "Animate" as the visible partners of their pairs, and Restore locked because
// there is nothing to undo yet.
void frmOrvikGIFaniChangeBPP::ResetWindow() {
    Changed = 0;
    basGIFaniToolDialog::EmptyViews(*this);
    cmdOperation[0].SetVisible(true);
    cmdOperation[2].SetVisible(true);
    cmdOperation[1].SetVisible(false);
    cmdOperation[3].SetVisible(false);
    cmdOperation[4].SetEnabled(false);
    cmdChangeBPP.SetEnabled(true);
    picPaletteBase.SetVisible(false);
    picFilmBase.SetVisible(true);
    Step([this] { Preview.DrawFilmEdges(); });
    forms::DoEvents();
}

void frmOrvikGIFaniChangeBPP::Form_Activate() {
    // A window can be activated many times, but the set-up may run only once, so both flags go to
    // FirstActivationDue, which decides.
    if (basGIFaniToolDialog::FirstActivationDue(*this, CloseOnActivate, FirstActivation)) FirstActivationSetUp();
}

// The second half of the start-up. The frame list has to be filled before the data list, because
// FillFrameDataList compares its length with that of cboFrame, and the frame handed over is shown
// after both, when there are lines to select.
void frmOrvikGIFaniChangeBPP::FirstActivationSetUp() {
    using namespace basOrvikMain;
    Step([this] { ResetProgressBar(picProgressContainer, picProgress, false, true); });
    // The grids: whole cells of the boxes' inner size, the boxes fitted to 16 of them.
    Step([this] {
        // The integer division drops the remainder, and the boxes are then fitted to the cells: an
        // inner width of 245 gives cells of 15 and a box of 240. Without the fitting a strip
        // beside the last column would belong to no cell.
        GridCellWidth = int16_t(picPalette[0].InnerWidthPixels() / kBppColumns);
        GridCellHeight = int16_t(picPalette[0].InnerHeightPixels() / kBppRows);
        for (int k = 0; k < 2; ++k) picPalette[k].ResizeInnerPixels(kBppColumns * GridCellWidth, kBppRows * GridCellHeight);
        shpSelect.Move(0, 0, forms::PixelsToTwips(GridCellWidth), forms::PixelsToTwips(GridCellHeight));
        shpSelect.SetVisible(true);
    });
    FrameCount = WorkGIF->FramesCount();
    // A negative length is raised to 0, so that it cannot get into the text.
    OldFileSize = std::to_string(std::max<int64_t>(0, win::FileLength(WorkFilePath)));
    lblCurrentFrameCount.SetCaption("Current Total:  " + std::to_string(FrameCount));

    Preview.FillFrameList();
    // The return after Unload is needed, because the steps below would otherwise work on a window
    // that is being closed.
    if (!FillFrameDataList()) {
        forms::MsgBox("An error has occurred obtaining color entries, cannot proceed", forms::vbOKOnly,
                      basic::AppTitle);
        forms::Unload(*this);
        return;
    }
    basGIFaniToolDialog::ShowHandedOverFrame(*this);
    // Setting the focus can fail, for instance on a control that cannot take it at that moment; in
    // a Step this does not end the set-up.
    Step([this] { picDisp.SetFocus(); });
    forms::Screen::SetMousePointer(forms::vbDefault);
}

void frmOrvikGIFaniChangeBPP::Form_QueryUnload(int& Cancel, int) {
    // The change lets messages run: the window stays until it has ended.
    if (ChangeRunning != 0) Cancel = 1;
}

void frmOrvikGIFaniChangeBPP::Form_Unload(int&) {
    // ReleaseWork is shared with other tool windows. The two palettes are this window's own and
    // are cleared here.
    basGIFaniToolDialog::ReleaseWork(*this);
    NewPalette.Clear();
    OldPalette.Clear();
}

// ---- Frame selection and the lists ----

void frmOrvikGIFaniChangeBPP::StopPlayback() { Preview.StopPlayback(); }

// Redraws all that depends on the selected frame. It also serves as a plain refresh:
// ShowPaletteView and Restore call it directly with the index unchanged.
void frmOrvikGIFaniChangeBPP::cboFrame_Click() {
    if (Busy != 0) return;
    // Busy is not set yet, so a click handled in here runs to its end first. The index is read
    // only afterwards and so is the latest one.
    forms::DoEvents();
    StopPlayback();
    if (cboFrame.ListCount() == 0) return;
    // Selecting the lines in the data lists would otherwise come back here through
    // cboFrameData_Click.
    Busy = -1;
    const int index = cboFrame.ListIndex();
    // The second list can be empty, as it is after a Restore, so each list is tested for having
    // that line.
    for (int i = 0; i < 2; ++i)
        if (cboFrameData[i].ListCount() > index) cboFrameData[i].SetListIndex(index);
    Step([this] { picDisp.SetFocus(); });
    Step([this] { Preview.DrawCurrentFrame(); });
    if (PaletteViewShown()) {
        Step([this] { DrawPaletteViews(); });
        // The mark needs to blink only while the grids are in view.
        Timer2.SetEnabled(true);
    } else {
        Timer2.SetEnabled(false);
    }
    Busy = 0;
    Step([this] { Preview.MarkFilmSelection(Preview.FilmFirstFrame); });
    basGIFaniToolDialog::KeepFrameInFilm(vsbFilm, index, FrameCount);
    // The list counts from 0 and the frames from 1: index 4 is frame 5.
    CurrentFrame = int16_t(index + 1);
}

// Moves only cboFrame; its click handler then does the drawing and brings the other data list to
// the same line. An index is carried over only between lists of equal length, since otherwise it
// could name a different frame.
void frmOrvikGIFaniChangeBPP::cboFrameData_Click(int Index) {
    if (Busy != 0 || cboFrameData[0].ListCount() == 0) return;
    forms::DoEvents();
    if (cboFrameData[Index].ListCount() == cboFrame.ListCount()) cboFrame.SetListIndex(cboFrameData[Index].ListIndex());
    Step([this] { picDisp.SetFocus(); });
}

// Builds one line for each frame, such as "3    Local - 64" followed by the depth text. If a codec
// call throws, the answer is false and the list may be filled only in part.
bool frmOrvikGIFaniChangeBPP::FillFrameDataList() {
    try {
        FrameCount = WorkGIF->FramesCount();
        forms::ComboBox& list = cboFrameData[0];
        list.Clear();
        for (int n = 1; n <= FrameCount; ++n) {
            const bool own = WorkGIF->LocalPaletteUsed(n);
            const int count = basGIFaniPaletteGrid::UsesGlobalPalette(*WorkGIF, n) ? WorkGIF->GlobalPaletteEntries()
                                                                                   : WorkGIF->LocalPaletteEntries(n);
            list.AddItem(std::to_string(n) + "    " + (own ? "Local" : "Global") + " - " + std::to_string(count) +
                         "    " + basGIFaniPaletteGrid::DepthText(count));
        }
        // With equal lengths the same index means the same frame in both lists.
        if (list.ListCount() == cboFrame.ListCount()) list.SetListIndex(cboFrame.ListIndex());
        Step([this] { picDisp.SetFocus(); });
        return true;
    } catch (...) {
        return false;
    }
}

// ---- The views ----

void frmOrvikGIFaniChangeBPP::ShowPaletteView(bool inShow) {
    // Nothing is switched while Busy is set or when there are no frames, so callers have to reset
    // Busy first.
    if (Busy != 0 || cboFrame.ListCount() == 0) return;
    forms::DoEvents();
    if (inShow) {
        if (!PaletteViewShown()) {
            picFilmBase.SetVisible(false);
            picPaletteBase.SetVisible(true);
            // Has to follow the change of visibility: cboFrame_Click asks PaletteViewShown whether
            // to draw the grids and run Timer2.
            cboFrame_Click();
            cmdOperation[0].SetVisible(false);
            cmdOperation[1].SetVisible(true);
        }
    } else {
        // The grids are emptied even if they are already hidden. Without a picture
        // picPalette_MouseMove gives no hover text, so entries of an earlier state cannot appear.
        for (int k = 0; k < 2; ++k) {
            picPalette[k].SetPicture(imaging::Picture());
            picPalette[k].Cls();
        }
        if (PaletteViewShown()) {
            picFilmBase.SetVisible(true);
            picPaletteBase.SetVisible(false);
            // With the palettes hidden this call redraws the frame and stops Timer2.
            cboFrame_Click();
            cmdOperation[0].SetVisible(true);
            cmdOperation[1].SetVisible(false);
        }
    }
    forms::DoEvents();
}

void frmOrvikGIFaniChangeBPP::DrawPaletteViews() {
    StopPlayback();
    if (!PaletteViewShown()) return;
    DrawNewPalette();
    // The old grid is drawn only when the second list has a line for each frame, that is, when
    // there is an earlier state to compare with.
    if (cboFrameData[1].ListCount() == cboFrame.ListCount()) DrawOldPalette();
    // The palette may belong to another frame now, so the mark goes back to entry 0 and does not
    // stay on an old choice.
    MoveSelection(0);
}

void frmOrvikGIFaniChangeBPP::MoveSelection(int inEntry) {
    int x = 0, y = 0;
    basGIFaniPaletteGrid::CellCorner(inEntry, kBppColumns, GridCellWidth, GridCellHeight, x, y);
    // CellCorner answers in pixels, while the shape is moved in twips.
    shpSelect.Move(forms::PixelsToTwips(x), forms::PixelsToTwips(y));
}

void frmOrvikGIFaniChangeBPP::DrawNewPalette() {
    const int n = cboFrame.ListIndex() + 1;
    clsGIF& g = *WorkGIF;
    // t stays -1 for a frame that has its own palette and no transparent colour. The caption reads
    // any negative value as "No", whichever branch it came from.
    int t = -1;
    if (basGIFaniPaletteGrid::UsesGlobalPalette(g, n))
        t = g.GlobalTransparentColorIndex();
    else if (g.FrameUseTransparentColor(n))
        t = g.FrameTransparentColorIndex(n);
    lblTranspColorIndex.SetCaption(t < 0 ? std::string("Transparent color used:  No")
                                         : "Transparent color index:  " + std::to_string(t));
    basGIFaniPaletteGrid::ReadFramePalette(g, n, NewPalette);
    basGIFaniPaletteGrid::Draw(picPalette[0], NewPalette, kBppColumns, GridCellWidth, GridCellHeight);
}

// Reads the same frame number from EditorGIF, which still has the colours from before the change,
// while WorkGIF has the new ones. The palette is cleared first, so that without EditorGIF or after
// a failed read the grid does not show the previous frame's entries.
void frmOrvikGIFaniChangeBPP::DrawOldPalette() {
    // Reading the window's animation may fail; the grid then shows what could be read.
    Step([this] {
        OldPalette.Clear();
        if (EditorGIF) basGIFaniPaletteGrid::ReadFramePalette(*EditorGIF, cboFrame.ListIndex() + 1, OldPalette);
    });
    basGIFaniPaletteGrid::Draw(picPalette[1], OldPalette, kBppColumns, GridCellWidth, GridCellHeight);
}

void frmOrvikGIFaniChangeBPP::picPalette_MouseMove(int Index, int, int, float X, float Y) {
    // A grid without a picture has nothing to describe, which is the case for the old palette
    // before a change.
    if (Busy != 0 || !picPalette[Index].HasPicture()) return;
    const int i = basGIFaniPaletteGrid::HitTest(X, Y, kBppColumns, kBppRows, GridCellWidth, GridCellHeight);
    // A negative index means that the point lies outside the cells.
    if (i < 0) return;
    picPalette[Index].SetToolTipText(basGIFaniPaletteGrid::HoverText(Index == 0 ? NewPalette : OldPalette, i));
}

void frmOrvikGIFaniChangeBPP::picPalette_MouseUp(int Index, int, int, float X, float Y) {
    // Only the first grid takes a click, because the selection mark sits in it.
    if (Busy != 0 || Index != 0) return;
    const int i = basGIFaniPaletteGrid::HitTest(X, Y, kBppColumns, kBppRows, GridCellWidth, GridCellHeight);
    if (i >= 0) MoveSelection(i);
}

// Finds the palette entry of the clicked image point and marks it in the grid. The player is
// stopped before the tests, so that the picture clicked on no longer moves on while its entry is
// looked up.
void frmOrvikGIFaniChangeBPP::picDisp_MouseUp(int Button, int, float X, float Y) {
    StopPlayback();
    if (Busy != 0 || !PaletteViewShown()) return;
    if (Button != forms::vbLeftButton && Button != forms::vbRightButton) return;
    const int entry = basGIFaniToolDialog::EntryUnderPoint(*WorkGIF, cboFrame.ListIndex() + 1, X, Y);
    if (entry >= 0) MoveSelection(entry);
}

void frmOrvikGIFaniChangeBPP::Timer2_Timer() { basGIFaniToolDialog::Blink(shpSelect, BlinkState, PaletteViewShown(), Timer2); }

// ---- The buttons ----

void frmOrvikGIFaniChangeBPP::cmdOperation_Click(int Index) {
    // A running change lets messages through and is using WorkGIF, so clicks are dropped until it
    // ends. The null test is made here because Restore and CloseWindow use WorkGIF without one.
    if (ChangeRunning != 0 || !WorkGIF) return;
    basGIFaniToolDialog::OperationRow_Click(*this, Index, CurrentFrame);
}

// Reads the work file into WorkGIF again. If it is missing the window stays as it is, if the read
// fails the window is emptied, and otherwise the lists and views are rebuilt from what was read.
void frmOrvikGIFaniChangeBPP::Restore() {
    lblNewFileSize.SetCaption("");
    const basGIFaniToolDialog::RestoreRead read =
        basGIFaniToolDialog::ReadForRestore(*WorkGIF, WorkFilePath, "Backup file missing; cannot Restore.",
                                            "Failed to restore. Please Close to exit", cmdOperation[4], BoxTitle);
    if (read == basGIFaniToolDialog::RestoreRead::Missing) return;
    if (read == basGIFaniToolDialog::RestoreRead::Failed) {
        // The copy is gone: nothing is left to change or to hand back, and the views are emptied.
        WorkGIF->ClearUp();
        Changed = 0;
        cmdChangeBPP.SetEnabled(false);
        // Clearing the lists must not set off handlers that would draw from the emptied WorkGIF.
        Busy = -1;
        basGIFaniToolDialog::EmptyViews(*this);
        FrameCount = 0;
        for (int i = 0; i < 2; ++i) cboFrameData[i].Clear();
        Busy = 0;
        Step([this] { Preview.DrawFilmEdges(); });
        lblCurrentFrameCount.SetCaption("Current Total:  0");
        return;
    }
    Busy = -1;
    // Without these lines DrawPaletteViews leaves out the old grid: after a restore there is no
    // earlier state to compare with.
    cboFrameData[1].Clear();
    FillFrameDataList();
    // Reset before the calls below, because cboFrame_Click and ShowPaletteView return at once
    // while Busy is set.
    Busy = 0;
    Step([this] { Preview.cboBgdPattern_Click(); });
    cboFrame_Click();
    ShowPaletteView(false);
    // The animation is back in the state of the file, so there is nothing to hand back or to
    // restore until the next change.
    Changed = 0;
    cmdOperation[4].SetEnabled(false);
    cmdChangeBPP.SetEnabled(true);
}

// The order matters: the player stops before the work is handed over, and HandBack comes before
// Unload because Form_Unload releases the work objects.
void frmOrvikGIFaniChangeBPP::CloseWindow() {
    StopPlayback();
    ShowPaletteView(false);
    basGIFaniToolDialog::HandBack(Changed != 0, *WorkGIF, WorkFilePath, Request, BoxTitle);
    forms::DoEvents();
    forms::Unload(*this);
}

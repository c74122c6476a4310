// The palette editor's window: its design, the hand-over with the animation window, the frame
// selection, the two views and panels, the preview, film strip and player, the inquiries, the
// palette file and the remembered palette folder.
#include "animation/tools/frmOrvikGIFaniEditPalette.h"

#include "animation/tools/basGIFaniToolDialog.h"

#include <algorithm>
#include <span>

#include "animation/frmOrvikGIFaniEditImage.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "codecs/clsGIF.h"
#include "colour/palette_file.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"
#include "platform/imaging/safe_write.h"

// Builds and runs the palette editor window over WorkGIF, a private copy of the animation read
// from the handed-over work file. Form_Load creates and reads that copy, the first activation
// fills the views, and from then on cboFrame_Click is the hub: the other frame list, the view
// switch, the panel switch and Restore all pass through it to redraw the preview, the palette grid
// and the selection. Busy is the shared guard; while it is not zero the selection handlers return
// at once, so code can set a list without starting a second round. CloseWindow hands the result
// back before the unload releases the copy.
const char* const frmOrvikGIFaniEditPalette::BoxTitle = "Orvik Vevud & Ivedazir AVU Zodere";

namespace {

constexpr uint32_t kPalSilver = 0xC0C0C0, kPalWhite = 0xFFFFFF, kPalBlack = 0;
const char* const kPalCrLf = "\r\n";

// Gives the inquiry answers one look: the window's title, an information icon and a single OK
// button.
void PalInform(const std::string& text) {
    forms::MsgBox(text, forms::vbOKOnly | forms::vbInformation, frmOrvikGIFaniEditPalette::BoxTitle);
}

// The save button's face: a small disk.
imaging::Picture PalDiskFace() {
    // The face is drawn off screen at 20 by 20, the size of imgSavePalette, so it fits without
    // scaling. The disk's body has to be drawn first, because the three smaller boxes are painted
    // over it.
    forms::PictureBox box;
    box.SetInnerSize(20, 20);
    box.BackColor = kPalSilver;
    box.Cls();
    box.Line(2, 2, 17, 17, 0x800000, true, true);
    box.Line(5, 2, 14, 8, kPalWhite, true, true);
    box.Line(11, 3, 13, 7, kPalBlack, true, true);
    box.Line(5, 11, 14, 17, kPalSilver, true, true);
    return box.Image();
}

}  // namespace

using forms::PlaceIn;
using forms::PlacePixels;
using forms::Step;

frmOrvikGIFaniEditPalette::frmOrvikGIFaniEditPalette() {
    Name = "frmOrvikGIFaniEditPalette";
    DesignWindow();
    DesignPanels();
}

// Defaulted here and not in the header because destroying the owned animation needs the complete
// clsGIF type, which this file includes.
frmOrvikGIFaniEditPalette::~frmOrvikGIFaniEditPalette() = default;

// ---- Design ----

void frmOrvikGIFaniEditPalette::DesignWindow() {
    SetCaption("View / Edit Palette");
    forms::DialogFrame(*this, 1);
    StartUpPosition = 2;
    BackColor = kPalSilver;
    FontName = "Tahoma";
    // The window is sized in twips before the scale mode is set to pixels. At 15 twips to the
    // pixel this is 793 by 565, just wide enough for the 790 pixel progress strip placed below.
    Move(0, 0, 11895, 8475);
    SetScaleMode(forms::vbPixels);
    Cls();

    // Top row: the pattern list, the frame count, the frame list and its step buttons.
    cboBgdPattern.Style = 2;
    PlacePixels(cboBgdPattern, 8, 6, 160, 21);
    PlacePixels(lblCurrentFrameCount, 170, 10, 82, 14);
    lblCurrentFrameCount.Alignment = 1;
    cboFrame.Style = 2;
    PlacePixels(cboFrame, 254, 6, 50, 21);
    PlacePixels(cmdUpDown[0], 306, 6, 18, 21);
    PlacePixels(cmdUpDown[1], 324, 6, 18, 21);
    basGIFaniToolDialog::DesignStepButtons(cmdUpDown);

    basGIFaniToolDialog::DesignPreview(picDispBase, picFrame, picDisp, 8, 34, 340, 380);

    // The frame data, the inquiries and the operation buttons under the preview.
    cboFrameData.Style = 2;
    PlacePixels(cboFrameData, 8, 420, 242, 21);
    PlacePixels(cmdInquiry[0], 254, 420, 28, 22);
    PlacePixels(cmdInquiry[1], 284, 420, 28, 22);
    PlacePixels(cmdColorCount, 314, 420, 28, 22);
    cmdInquiry[0].SetCaption("T");
    cmdInquiry[0].SetToolTipText("Find transparent color");
    cmdInquiry[1].SetCaption("D");
    cmdInquiry[1].SetToolTipText("Check if any duplicate entry exists");
    cmdColorCount.SetCaption("~");
    cmdColorCount.SetToolTipText("Actual color count of frame");
    const char* ops[] = {"Show Palette", "Frames", "Animate", "Stop", "Restore", "Close"};
    const int lefts[] = {8, 8, 93, 93, 178, 263};
    // The first two buttons share left edge 8 and the next two share 93, so only one of each pair
    // may be visible at a time: Show Palette or Frames, Animate or Stop. The array order also
    // fixes the Index that cmdOperation_Click passes on, with Restore at 4.
    for (int i = 0; i < 6; ++i) {
        PlacePixels(cmdOperation[i], lefts[i], 452, 83, 28);
        cmdOperation[i].SetCaption(ops[i]);
    }

    // The film strip and, in the same place, the palette view.
    basGIFaniToolDialog::DesignFilm(picFilmBase, picFilm, vsbFilm, picPaletteBase, 356, 6, 426, 520);
    PlaceIn(lblPaletteType, picPaletteBase, 6, 4, 134, 15);
    PlaceIn(imgSavePalette, picPaletteBase, 398, 480, 20, 20);
    imgSavePalette.SetPicture(PalDiskFace());
    imgSavePalette.SetToolTipText("Save palette to PAL file");
    // Eight cells of 16 x 14 inside the two-pixel border.
    PlaceIn(picPalette, picPaletteBase, 6, 22, 8 * 16 + 4, 32 * 14 + 4);
    picPalette.BackColor = kPalSilver;
    picPalette.SetScaleMode(forms::vbPixels);
    picPalette.Cls();
    // The selection rectangle is a child of the grid's picture, so its position counts from the
    // grid's own corner. It starts hidden, as no entry is selected yet.
    shpSelect.SetContainer(&picPalette);
    shpSelect.SetBorderColor(kPalWhite);
    shpSelect.SetVisible(false);
    PlaceIn(lblEntries, picPaletteBase, 6, 478, 380, 15);
    PlaceIn(lblPalette, picPaletteBase, 6, 496, 380, 15);

    PlacePixels(picProgressContainer, 0, 531, 790, 12);
    picProgressContainer.SetBorderStyle(0);
    picProgressContainer.BackColor = kPalSilver;
    PlaceIn(picProgress, picProgressContainer, 0, 0, 5, 12);
    picProgress.SetBorderStyle(0);
    picProgress.BackColor = 0x800000;
    picProgress.SetVisible(false);

    basGIFaniToolDialog::DesignWorkPictures(picFilmEdge, picPattern, picTemp);

    // Events of the window's own region.
    cboFrame.Click.Connect([this] { cboFrame_Click(); });
    cboFrameData.Click.Connect([this] { cboFrameData_Click(); });
    basGIFaniToolDialog::ConnectPlayer(*this);
    // Playback stops on any pattern choice, but the preview is redrawn only when an animation with
    // frames is loaded.
    cboBgdPattern.Click.Connect([this] {
        StopPlayback();
        if (WorkGIF && FrameCount > 0) Preview.cboBgdPattern_Click();
    });
    picDisp.MouseUp.Connect([this](int b, int s, float x, float y) { picDisp_MouseUp(b, s, x, y); });
    // The player advances its own frame number. It is copied back after each tick because the
    // operation buttons are given PlayFrame, not the player's number.
    Timer1.TimerEvent.Connect([this] {
        Preview.PlayNextFrame();
        PlayFrame = Preview.PlayerFrame;
    });
    Timer2.TimerEvent.Connect([this] { Timer2_Timer(); });
    // The index is captured by value, so each button of the array calls the shared handler with
    // its own number. The two arrays that follow work the same way.
    cmdOperation.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdOperation_Click(i); }); });
    cmdSwitch.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdSwitch_Click(i); }); });
    cmdInquiry.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdInquiry_Click(i); }); });
    cmdColorCount.Click.Connect([this] { cmdColorCount_Click(); });
    imgSavePalette.Click.Connect([this] { imgSavePalette_Click(); });
}

// Lays out the edit panel and the delete panel in the same rectangle of the palette view; which
// one the user works with depends only on visibility. The controls are placed inside their frame,
// so they appear and vanish with it, and their positions count from its corner.
void frmOrvikGIFaniEditPalette::DesignPanels() {
    const char* captions[] = {"Edit palette", "Delete an entry in table (by replacing it with another color in table)"};
    for (int i = 0; i < 2; ++i) {
        PlaceIn(fraOperationType[i], picPaletteBase, 142, 22, 278, 450);
        fraOperationType[i].BackColor = kPalSilver;
    }
    // The delete panel's title is longer than a frame's title line: it goes on two lines inside.
    fraOperationType[0].SetCaption(captions[0]);
    PlaceIn(lblDeletePanelTitle, fraOperationType[1], 8, 14, 262, 30);
    lblDeletePanelTitle.WordWrap = true;
    lblDeletePanelTitle.SetCaption(captions[1]);
    forms::Frame& edit = fraOperationType[0];
    PlaceIn(lblChangeColor, edit, 8, 18, 230, 56);
    lblChangeColor.WordWrap = true;
    lblChangeColor.SetCaption(
        "To select an index, click on palette or click on image.   To change color of an inex on palette, right "
        "click on the index  (or click button -->).");
    PlaceIn(cmdChangeColor, edit, 242, 34, 28, 24);
    cmdChangeColor.SetCaption("->");
    cmdChangeColor.SetToolTipText("Change color of current index");
    PlaceIn(cmdTranspColor, edit, 8, 84, 28, 24);
    cmdTranspColor.Style = 1;
    cmdTranspColor.SetToolTipText("(Click to show transparent color index pos, if any)");
    PlaceIn(lblTranspColor, edit, 42, 82, 228, 30);
    lblTranspColor.WordWrap = true;
    PlaceIn(cmdChangeTranspColor[0], edit, 42, 116, 130, 24);
    cmdChangeTranspColor[0].SetCaption("Change transp color");
    cmdChangeTranspColor[0].SetToolTipText("Change transparent color (through Color Dialog)");
    PlaceIn(cmdChangeTranspColor[1], edit, 176, 116, 36, 24);
    cmdChangeTranspColor[1].SetCaption("#");
    cmdChangeTranspColor[1].SetToolTipText("Change transparent color to current color on palette");
    PlaceIn(cmdAddEntry, edit, 8, 154, 120, 26);
    cmdAddEntry.SetCaption("Add entry");
    // These two lists belong together: the upper one says whether transparency is to be used, the
    // lower one for which frames. Execute then acts on the pair.
    PlaceIn(cboOnOffTransparentColor[0], edit, 8, 198, 262, 21);
    PlaceIn(cboOnOffTransparentColor[1], edit, 8, 224, 180, 21);
    PlaceIn(cmdSetUnsetTransparentColor, edit, 192, 223, 78, 24);
    cmdSetUnsetTransparentColor.SetCaption("Execute");
    cmdSetUnsetTransparentColor.SetToolTipText("Execute selection");
    for (int i = 0; i < 2; ++i) cboOnOffTransparentColor[i].Style = 2;
    PlaceIn(cmdClearUnusedDuplicate, edit, 8, 264, 262, 26);
    // The doubled ampersand shows as a single one; a lone ampersand in a caption would mark an
    // access key instead.
    cmdClearUnusedDuplicate.SetCaption("Clear redundant entries if any && remap");
    PlaceIn(cmdSwitch[0], edit, 8, 412, 262, 26);
    cmdSwitch[0].SetCaption("Delete an entry  >>");

    forms::Frame& del = fraOperationType[1];
    const char* choice[] = {"Index to delete:", "Replace with index:"};
    for (int i = 0; i < 2; ++i) {
        // Row 0 is the entry to delete and row 1 its replacement, 34 pixels apart: the labels
        // stand at 60 and 94. The swatches start 5 higher, at 55 and 89, because they are 24 tall
        // against 15 and so stay centred on the text.
        PlaceIn(lblDeleteChoice[i], del, 8, 60 + 34 * i, 120, 15);
        lblDeleteChoice[i].SetCaption(choice[i]);
        PlaceIn(lblIndexToDelete[i], del, 130, 60 + 34 * i, 40, 15);
        PlaceIn(picColorToDelete[i], del, 176, 55 + 34 * i, 34, 24);
        picColorToDelete[i].BackColor = kPalSilver;
        picColorToDelete[i].Cls();
    }
    cboScope.Style = 2;
    PlaceIn(cboScope, del, 8, 130, 262, 21);
    PlaceIn(cmdDeleteColor, del, 8, 162, 120, 26);
    cmdDeleteColor.SetCaption("Proceed");
    PlaceIn(cmdSwitch[1], del, 8, 412, 262, 26);
    cmdSwitch[1].SetCaption("<<  Edit palette");
    // Back style 0 makes the labels transparent, so the silver of whatever holds them shows
    // through.
    for (forms::Label* l : {&lblChangeColor, &lblTranspColor, &lblDeletePanelTitle, &lblDeleteChoice[0], &lblDeleteChoice[1],
                            &lblIndexToDelete[0], &lblIndexToDelete[1], &lblEntries, &lblPaletteType, &lblPalette,
                            &lblCurrentFrameCount}) {
        l->BackStyle = 0;
        l->FontName = "Tahoma";
    }

    picPalette.MouseMove.Connect([this](int b, int s, float x, float y) { picPalette_MouseMove(b, s, x, y); });
    picPalette.MouseUp.Connect([this](int b, int s, float x, float y) { picPalette_MouseUp(b, s, x, y); });
    cmdTranspColor.Click.Connect([this] { cmdTranspColor_Click(); });
    cmdChangeTranspColor.ForEach(
        [this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdChangeTranspColor_Click(i); }); });
    cmdChangeColor.Click.Connect([this] { cmdChangeColor_Click(); });
    cmdAddEntry.Click.Connect([this] { cmdAddEntry_Click(); });
    cmdSetUnsetTransparentColor.Click.Connect([this] { cmdSetUnsetTransparentColor_Click(); });
    cmdDeleteColor.Click.Connect([this] { cmdDeleteColor_Click(); });
    cmdClearUnusedDuplicate.Click.Connect([this] { cmdClearUnusedDuplicate_Click(); });
}

// The preview is given the raw pointer to the work animation. Form_Load therefore has to create
// WorkGIF before it binds, and later code must keep the same object alive and change only its
// contents, as Restore does.
GIFaniPreviewHost frmOrvikGIFaniEditPalette::PreviewHost() { return basGIFaniToolDialog::PreviewHostOf(*this, WorkGIF.get()); }

// ---- Life cycle ----

void frmOrvikGIFaniEditPalette::Form_Load() {
    using namespace basOrvikMain;
    // Busy stays at -1 for the whole load. Filling the lists and setting their first selections
    // raises clicks, and the handlers must ignore these while the animation and the grid are not
    // ready.
    Busy = -1;
    basGIFaniToolDialog::ReadHandOver(Request, StartFrame, StartFilmPosition);
    WorkFilePath = Request ? Request->workFile : std::string();
    ClearAnswer();
    Timer1.SetEnabled(false);

    WorkGIF = std::make_unique<clsGIF>();
    Preview.Bind(PreviewHost());
    basGIFaniPreview::FillPatternList(cboBgdPattern, GIFaniBgdTransparent);
    DisplayBackColor = picDisp.BackColor;
    ResetWindow();
    Preview.FilmCellCount = 4;
    FilmBackColor = picFilm.BackColor;
    cboOnOffTransparentColor[0].Clear();
    for (const char* s : {"Not to Use Transparent color", "Set to Use Transparency (per selected color)"})
        cboOnOffTransparentColor[0].AddItem(s);
    cboOnOffTransparentColor[0].SetListIndex(0);
    cboOnOffTransparentColor[1].Clear();
    for (const char* s : {"All frames", "Global only", "All local", "Current local only"})
        cboOnOffTransparentColor[1].AddItem(s);
    cboOnOffTransparentColor[1].SetListIndex(0);

    // On failure the load ends here with Busy still at -1, so the handlers stay idle on the empty
    // window. Form_QueryUnload lets a close made by code through in spite of Busy, which is what
    // allows the dialog to end itself.
    if (!basGIFaniToolDialog::OpenWorkFile(*WorkGIF, WorkFilePath, CloseOnActivate, BoxTitle)) return;
    FrameCount = WorkGIF->FramesCount();
    // The list shows frame numbers from 1 while list indexes start at 0, so frame 5 is list index
    // 4. Every handler that reads the list converts between the two by one.
    for (int i = 1; i <= FrameCount; ++i) cboFrame.AddItem(std::to_string(i));
    Timer1.SetInterval(500);

    LastPALFolder = ReadPaletteFolder();
    // A folder that is unknown or no longer exists falls back to the program's folder. One
    // trailing slash is cut, so "/a/b/" becomes "/a/b", but a lone "/" is kept because cutting it
    // would leave an empty path.
    if (LastPALFolder.empty() || !DirExists(LastPALFolder)) {
        LastPALFolder = ProgramFolder;
        if (LastPALFolder.size() > 1 && LastPALFolder.back() == '/') LastPALFolder.pop_back();
    }

    AnimationChanged = 0;
    // Restore stays off while the copy still equals the work file; there is nothing to take back.
    cmdOperation[4].SetEnabled(false);
    // The palette view is set up by hand here because ShowPaletteView returns without doing
    // anything while Busy is set.
    picFilmBase.SetVisible(false);
    picPaletteBase.SetVisible(true);
    fraOperationType[0].SetVisible(true);
    fraOperationType[1].SetVisible(false);
    forms::DoEvents();
    // The order of the two entries matters: cmdSwitch_Click selects 0 for a frame on the global
    // palette and 1 for a frame with a local one.
    cboScope.Clear();
    for (const char* s : {"Apply to all frames using global palette only",
                          "Apply to current frame (if using local palette) only"})
        cboScope.AddItem(s);
    cboScope.SetListIndex(0);
    ClearDeleteChoices();
    // Timer2 makes the selected entry blink, twice a second at 500 milliseconds a tick. It stays
    // off until cboFrame_Click finds the palette view shown.
    Timer2.SetInterval(500);
    Timer2.SetEnabled(false);
    FirstActivation = -1;
    Busy = 0;
}

void frmOrvikGIFaniEditPalette::ResetWindow() {
    AnimationChanged = 0;
    // List indexes start at 0, so -1 matches no frame.
    EditPanelFrameIndex = -1;
    basGIFaniToolDialog::EmptyViews(*this);
    cmdOperation[0].SetVisible(false);
    cmdOperation[3].SetVisible(false);
    cmdOperation[1].SetVisible(true);
    cmdOperation[2].SetVisible(true);
    ShowPaletteView(false);
    Step([this] { Preview.DrawFilmEdges(); });
    forms::DoEvents();
}

void frmOrvikGIFaniEditPalette::Form_Activate() {
    // A window is activated each time it regains the focus, but the set-up must run only once and
    // not at all when the load asked for a close.
    if (basGIFaniToolDialog::FirstActivationDue(*this, CloseOnActivate, FirstActivation)) FirstActivationSetUp();
}

// Finishes what needs a visible window. The order counts: the grid is set up and the frame list
// filled before the handed-over frame is shown, and the frame data list comes after it because it
// copies the selection cboFrame has by then.
void frmOrvikGIFaniEditPalette::FirstActivationSetUp() {
    using namespace basOrvikMain;
    Step([this] { ResetProgressBar(picProgressContainer, picProgress, false, true); });
    ClearAnswer();
    SetUpGrid();
    Preview.FillFrameList();
    CurrentFrame = StartFrame;
    basGIFaniToolDialog::ShowHandedOverFrame(*this);
    FillFrameDataList();
    lblCurrentFrameCount.SetCaption("Current Total:  " + std::to_string(FrameCount));
    forms::Screen::SetMousePointer(forms::vbDefault);
}

void frmOrvikGIFaniEditPalette::Form_QueryUnload(int& Cancel, int UnloadMode) {
    // A deletion lets events run over the work copy that the unload empties: a close from the
    // title bar waits until it has ended. The dialog's own closing (a work file that could not be
    // read) goes ahead.
    if (Busy != 0 && UnloadMode != forms::vbFormCode) Cancel = 1;
}

void frmOrvikGIFaniEditPalette::Form_Unload(int&) {
    basGIFaniToolDialog::ReleaseWork(*this);
    Step([this] { ColorDialog.reset(); });
    // The folder goes out at the unload, so whichever one the last palette save chose is offered
    // the next time the window loads.
    Step([this] { WritePaletteFolder(); });
}

// ---- Frame selection ----

void frmOrvikGIFaniEditPalette::StopPlayback() { Preview.StopPlayback(); }

// Makes the frame selected in cboFrame the current one everywhere: the other list, the preview,
// the grid and the film strip. It is also called directly when the views need a redraw with the
// selection unchanged, so it must work for a frame that is already current.
void frmOrvikGIFaniEditPalette::cboFrame_Click() {
    if (Busy != 0) return;
    forms::DoEvents();
    StopPlayback();
    if (cboFrame.ListCount() == 0 || !WorkGIF) return;
    // Setting cboFrameData below raises its click, which would set cboFrame again and come back
    // here. Busy breaks that circle, and it is cleared only after the preview and the grid are
    // drawn.
    Busy = -1;
    const int index = cboFrame.ListIndex();
    // The data list may still be empty while the window is being set up; the count check then
    // leaves it alone.
    if (cboFrameData.ListCount() > index) cboFrameData.SetListIndex(index);
    Step([this] { picDisp.SetFocus(); });
    CurrentFrame = int16_t(index + 1);
    Step([this] { Preview.DrawCurrentFrame(); });
    PlayFrame = CurrentFrame;
    // The grid is drawn and the blink started only when the palette view is up; with the film
    // strip in front the timer is stopped.
    if (PaletteViewShown()) {
        Step([this] { DrawPaletteGrid(); });
        Timer2.SetEnabled(true);
    } else {
        Timer2.SetEnabled(false);
    }
    Busy = 0;
    Step([this] { Preview.MarkFilmSelection(Preview.FilmFirstFrame); });
    if (DeletePanelShown()) {
        // The choices belong to the frame they were made on; another frame starts afresh.
        if (index != DeleteChoicesFrameIndex) {
            ClearDeleteChoices();
            DeleteChoicesFrameIndex = index;
        }
        // With the delete panel open the work ends here, so the grid selection is not moved back
        // to entry 0 and the caption is not overwritten.
        return;
    }
    PlayFrame = int16_t(index + 1);
    EditPanelFrameIndex = int16_t(index);
    DeleteChoicesFrameIndex = index;
    // In the edit panel each frame choice starts again at entry 0, since an index picked in the
    // previous frame's palette may mean another colour here. The rectangle, SelectedEntry and the
    // caption are changed together so that they agree.
    MoveSelection(0);
    SelectedEntry = 0;
    const auto& c = Palette.RGB[0];
    lblPalette.SetCaption("Index 0   h" + basGIFaniPaletteGrid::HexColour(c[0], c[1], c[2]) + "  RGB(" +
                          std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")");
    basGIFaniToolDialog::KeepFrameInFilm(vsbFilm, index, FrameCount);
}

// Only passes the choice on: setting cboFrame raises its click, and that handler does the work.
// Equal counts are required because only then does the same index mean the same frame in both
// lists.
void frmOrvikGIFaniEditPalette::cboFrameData_Click() {
    if (Busy != 0 || cboFrameData.ListCount() == 0) return;
    if (cboFrameData.ListCount() == cboFrame.ListCount()) cboFrame.SetListIndex(cboFrameData.ListIndex());
    Step([this] { picDisp.SetFocus(); });
}

void frmOrvikGIFaniEditPalette::FillFrameDataList() {
    FrameCount = WorkGIF->FramesCount();
    cboFrameData.Clear();
    for (int n = 1; n <= FrameCount; ++n)
        cboFrameData.AddItem(std::to_string(n) + "      " + (WorkGIF->LocalPaletteUsed(n) ? "Local" : "Global"));
    if (cboFrameData.ListCount() == cboFrame.ListCount()) {
        // Raised from 0 to 1 for this one call, so the click it causes stops at the guard in
        // cboFrameData_Click and does not select the frame a second time.
        ++Busy;
        cboFrameData.SetListIndex(cboFrame.ListIndex());
        --Busy;
    }
    Step([this] { picDisp.SetFocus(); });
}

// ---- Views and panels ----

void frmOrvikGIFaniEditPalette::ShowPaletteView(bool inShow) {
    // Does nothing while another operation runs or before the frame list is filled, since both
    // directions end in a redraw of the selected frame.
    if (Busy != 0 || cboFrame.ListCount() == 0) return;
    forms::DoEvents();
    if (inShow) {
        if (PaletteViewShown()) {
            forms::DoEvents();
            return;
        }
        picFilmBase.SetVisible(false);
        picPaletteBase.SetVisible(true);
        fraOperationType[0].SetVisible(true);
        fraOperationType[1].SetVisible(false);
        // Must follow the visibility changes: cboFrame_Click asks which view is shown, and only
        // with the palette view up does it draw the grid and start the blink.
        cboFrame_Click();
        cmdOperation[0].SetVisible(false);
        cmdOperation[1].SetVisible(true);
    } else {
        // The old grid is wiped on the way to the film strip, even when the strip is already in
        // front. Coming back draws it anew through cboFrame_Click.
        picPalette.SetPicture(imaging::Picture());
        picPalette.Cls();
        forms::DoEvents();
        if (!PaletteViewShown()) {
            forms::DoEvents();
            return;
        }
        picFilmBase.SetVisible(true);
        picPaletteBase.SetVisible(false);
        // Called after the palette view is hidden, so it takes the other branch and turns the
        // blink timer off.
        cboFrame_Click();
        cmdOperation[0].SetVisible(true);
        cmdOperation[1].SetVisible(false);
        fraOperationType[0].SetVisible(false);
        fraOperationType[1].SetVisible(false);
    }
    forms::DoEvents();
}

// Index is the button pressed, not the panel wanted: button 0 sits on the edit panel and opens the
// delete panel, button 1 leads back. Choices for a deletion are dropped both ways.
void frmOrvikGIFaniEditPalette::cmdSwitch_Click(int Index) {
    fraOperationType[0].SetVisible(Index == 1);
    fraOperationType[1].SetVisible(Index == 0);
    ClearDeleteChoices();
    if (Index == 0) {
        lblPalette.SetCaption("");
        // Remembering the frame lets cboFrame_Click tell a redraw of the same frame, which keeps
        // the choices, from a change to another one, which clears them.
        DeleteChoicesFrameIndex = cboFrame.ListIndex();
        const int n = cboFrame.ListIndex() + 1;
        // Preselects the scope that fits the frame: one with a local palette gets entry 1, the
        // current frame only; one on the global palette gets entry 0, all frames using it.
        if (WorkGIF && n >= 1 && n <= WorkGIF->FramesCount()) cboScope.SetListIndex(WorkGIF->LocalPaletteUsed(n) ? 1 : 0);
    } else {
        // Going back redraws the grid and selects entry 0, which also refills the caption emptied
        // on the way out.
        cboFrame_Click();
    }
}

// ---- The operation buttons ----

void frmOrvikGIFaniEditPalette::cmdOperation_Click(int Index) {
    if (!WorkGIF) return;
    basGIFaniToolDialog::OperationRow_Click(*this, Index, PlayFrame);
}

void frmOrvikGIFaniEditPalette::Restore() {
    using namespace basOrvikMain;
    // The file is read into a separate animation: a failed reload keeps the edits there are.
    auto fresh = std::make_unique<clsGIF>();
    if (basGIFaniToolDialog::ReadForRestore(*fresh, WorkFilePath, "Backup file missing; cannot restore.",
                                            "Failed to restore.", cmdOperation[4], BoxTitle) !=
        basGIFaniToolDialog::RestoreRead::Read)
        return;
    // Exchanging the contents leaves the WorkGIF object where it is, so the pointer given to the
    // preview stays valid. The edited animation ends up in the local object and goes away with it.
    WorkGIF->SwapAnimation(*fresh);
    FrameCount = WorkGIF->FramesCount();
    AnimationChanged = 0;
    ClearAnswer();
    cmdOperation[4].SetEnabled(false);
    // The frame count and the local or global marks may differ from the edited state, so the list
    // is rebuilt before anything is drawn from it.
    FillFrameDataList();
    Step([this] { Preview.DrawFilmThumbnails(1); });
    Step([this] { Preview.cboBgdPattern_Click(); });
    // Needed as well as the next call: ShowPaletteView returns early when the palette view is
    // already up and would leave the old colours in the grid.
    cboFrame_Click();
    ShowPaletteView(true);
}

// The hand-back must come before the unload, because Form_Unload releases the work animation it
// writes from. Whether there were changes is passed along with it.
void frmOrvikGIFaniEditPalette::CloseWindow() {
    StopPlayback();
    ShowPaletteView(false);
    basGIFaniToolDialog::HandBack(AnimationChanged != 0, *WorkGIF, WorkFilePath, Request, BoxTitle);
    forms::DoEvents();
    forms::Unload(*this);
}

// ---- The image click and the blink ----

void frmOrvikGIFaniEditPalette::picDisp_MouseUp(int Button, int, float X, float Y) {
    StopPlayback();
    if (Busy != 0 || !PaletteViewShown() || !WorkGIF) return;
    const int index = basGIFaniToolDialog::EntryUnderPoint(*WorkGIF, cboFrame.ListIndex() + 1, X, Y);
    if (index < 0 || Button != forms::vbLeftButton) return;
    int cx = 0, cy = 0;
    basGIFaniPaletteGrid::CellCorner(index, GridColumns, CellWidth, CellHeight, cx, cy);
    // A click on the image is turned into a left click on the matching grid cell, using the cell's
    // corner as the point. Both ways of picking an entry thus share one handler and behave alike
    // in either panel.
    picPalette_MouseUp(forms::vbLeftButton, 0, float(cx), float(cy));
}

void frmOrvikGIFaniEditPalette::Timer2_Timer() { basGIFaniToolDialog::Blink(shpSelect, BlinkState, PaletteViewShown(), Timer2); }

// ---- Inquiries ----

void frmOrvikGIFaniEditPalette::cmdInquiry_Click(int Index) {
    if (Busy != 0 || cboFrame.ListCount() == 0) return;
    StopPlayback();
    if (Index == 0) {
        if (WorkGIF->FrameUseTransparentColor(CurrentFrame)) {
            const int i = WorkGIF->FrameTransparentColorIndex(CurrentFrame);
            const auto& c = Palette.RGB[size_t(i)];
            PalInform("Transparent color at Index  " + std::to_string(i) + "    RGB(" + std::to_string(c[0]) + ", " +
                   std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")  ");
        } else {
            PalInform("Current frame does not have a transparent color.");
        }
    } else {
        int first = -1, second = -1;
        {
            // The inner block ends the busy pointer before the answer is shown; otherwise the
            // hourglass would stay over the message box.
            forms::BusyPointer hourglass;
            // With 16 entries the search ends at index 15, and it never passes 255. With no
            // entries the limit is -1, the loop does not run and the answer is that there are no
            // duplicates.
            const int last = std::min(PaletteEntries() - 1, 255);
            // Compares each entry with the later ones and stops at the first match, so one pair is
            // reported even if there are more. If entries 3, 7 and 9 are equal, the answer names 3
            // and 7. The break leaves only the inner loop; the test on first ends the outer one.
            for (int j = 0; j <= last && first < 0; ++j)
                for (int i = j + 1; i <= last; ++i)
                    if (Palette.RGB[size_t(j)] == Palette.RGB[size_t(i)]) {
                        first = j;
                        second = i;
                        break;
                    }
        }
        if (first < 0) {
            PalInform("No duplicate color entry found.");
        } else {
            const auto& c = Palette.RGB[size_t(first)];
            PalInform(std::string("Duplicate color entries found in current palette:  ") + kPalCrLf + kPalCrLf + "Color RGB(" +
                   std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")" + kPalCrLf +
                   "At indexes " + std::to_string(first) + " and " + std::to_string(second) + kPalCrLf + kPalCrLf +
                   "(There wouldn't be a problem, if (i) neither is a designated transparent color "
                   "or (ii) one of them is not actually being used)" +
                   kPalCrLf);
        }
    }
    Step([this] { picDisp.SetFocus(); });
}

void frmOrvikGIFaniEditPalette::cmdColorCount_Click() {
    if (Busy != 0 || cboFrame.ListCount() == 0) return;
    StopPlayback();
    PalInform("Color count of current frame:  " + std::to_string(WorkGIF->FrameColorCount(cboFrame.ListIndex() + 1)) +
           "   ");
    Step([this] { picDisp.SetFocus(); });
}

// ---- The palette file and its folder ----

void frmOrvikGIFaniEditPalette::imgSavePalette_Click() {
    if (!GridShown()) return;
    std::string name;
    const std::string path = basOrvikMain::CommonDialog.ShowSave(this, name, "Palette file (*.pal)|*.pal|", "pal", -1,
                                                                 "", 1, LastPALFolder, "");
    // An empty path means no file was chosen; the remembered folder then stays as it was.
    if (path.empty()) return;
    // Declared ahead of the write so that the cause of a failure can be taken from it for the
    // message below.
    imaging::WriteFailure failure;
    std::string folder = basOrvikMain::GetPathPart(path, 3);
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Set before the write, so the chosen folder is remembered even when saving fails.
    LastPALFolder = folder;
    // Always 256 colour lines, the slots beyond the entry count as they are held.
    std::array<palette_file::Rgb, 256> entries{};
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = {uint8_t(Palette.RGB[i][0]), uint8_t(Palette.RGB[i][1]), uint8_t(Palette.RGB[i][2])};
    const palette_file::Result r = palette_file::Write(path, std::span<const palette_file::Rgb>(entries));
    if (!r)
        forms::MsgBox(basOrvikMain::WithWriteFailure("Failed to save palette file." + std::string(kPalCrLf) + path, failure.Take()),
                      forms::vbOKOnly | forms::vbExclamation, BoxTitle);
}

// Reading and writing go through the image editor window's functions, so both windows share one
// remembered palette folder.
std::string frmOrvikGIFaniEditPalette::ReadPaletteFolder() { return frmOrvikGIFaniEditImage::ReadPaletteFolder(); }

void frmOrvikGIFaniEditPalette::WritePaletteFolder() { frmOrvikGIFaniEditImage::WritePaletteFolder(LastPALFolder); }

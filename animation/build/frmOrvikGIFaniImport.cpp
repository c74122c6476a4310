// The import window itself: its design, load and unload, the five buttons, the frame lists,
// the preview of a video frame, the player, the palette grids and the pick of a transparent
// colour.
#include "animation/build/frmOrvikGIFaniImport.h"
#include "platform/basic/text.h"

#include <algorithm>
#include <cmath>

#include "animation/build/basGIFaniImport.h"
#include "animation/basGIFaniWindows.h"
#include "app/basOrvikMain.h"
#include "app/basOrvikMain_windows.h"
#include "app/clsOrvikDialog.h"
#include "codecs/clsCurANI.h"
#include "codecs/clsGIF.h"
#include "codecs/clsICO.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "platform/basic/numeric.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/imaging/cursor.h"

// Imports an animated cursor or a video into one clsGIF object, previews and plays its frames, and
// then saves them as a GIF or hands one frame back as a bitmap. OpenSource fills cGIF and the
// frame count; the lists, the player, the palette grid and the save and select commands read from
// them afterwards. A nonzero Busy makes the input handlers return at once, which also silences the
// lists while they are refilled. Closing() is tested after steps that let events run, such as
// dialogs and DoEvents, because the user may have closed the window meanwhile. Form_Load creates
// the codec objects and Form_Unload releases them.
const char* const frmOrvikGIFaniImport::BoxTitle = basic::MessageTitle;

namespace {

constexpr uint32_t kGreyFilm = 0x404040;
using gdi::colour::kLightGrey;
using gdi::colour::kWhite;
using gdi::colour::kBlack;
using basic::kCrLf;
const char* const kNothingImported = "No animated gif imported yet.";

using forms::PixelsToTwips;
using forms::PlaceIn;
using forms::PlacePixels;

// The window's design in pixels.
constexpr int kImportClientW = 704, kImportClientH = 512;
// The vertical figures depend on one another: the panels end at 44 + 396 = 440, the buttons run
// from 448 to 478, and the progress bar takes the last 16 pixels, from 496 to 512.
constexpr int kImportPanelTop = 44, kImportPanelW = 704, kImportPanelH = 396;
constexpr int kButtonsTop = 448, kButtonW = 128, kButtonH = 30;
constexpr int kImportFilmLeft = 10, kImportFilmTop = 10;
constexpr int kSummaryLeft = 350;

// The face of an up or down button: a black arrow (0 up, 1 down).
imaging::Picture ImportArrowFace(int inKind) {
    // Five rows grow by one pixel at either side, from x 6 to 7 at r = 0 up to x 2 to 11 at r = 4.
    // The up arrow has its tip at y = 4 and widens downwards to 8; the down arrow has its tip at y
    // = 8 and widens upwards to 4.
    forms::PictureBox box;
    box.SetInnerSize(13, 13);
    box.BackColor = forms::vbButtonFace;
    box.Cls();
    for (int r = 0; r < 5; ++r) {
        const int y = inKind == 0 ? 4 + r : 8 - r;
        box.Line(6 - r, y, 7 + r, y, kBlack);
    }
    return box.Image();
}

// The film's cell: a dark strip with sprocket holes down both edges and a white window.
void DrawFilmCellPicture(forms::PictureBox& box) {
    box.AutoRedraw = true;
    box.SetBorderStyle(0);
    box.SetScaleMode(forms::vbPixels);
    box.SetInnerSize(frmOrvikGIFaniImport::CellWidth, frmOrvikGIFaniImport::CellHeight);
    box.BackColor = kGreyFilm;
    box.Cls();
    // The holes repeat every 12 pixels and are 6 high, starting at y = 3, so cells stacked in the
    // strip show an even row of them down each edge.
    for (int y = 3; y < frmOrvikGIFaniImport::CellHeight; y += 12) {
        box.Line(3, y, 8, y + 6, kLightGrey, true, true);
        box.Line(52, y, 57, y + 6, kLightGrey, true, true);
    }
    // The white window starts one pixel outside the image position on the left and top, leaving a
    // thin rim around a 32 by 32 frame.
    box.Line(frmOrvikGIFaniImport::CellImageLeft - 1, frmOrvikGIFaniImport::CellImageTop - 1,
             frmOrvikGIFaniImport::CellImageLeft + 33, frmOrvikGIFaniImport::CellImageTop + 33, kWhite, true, true);
    box.SetPictureFromImage();
}

}  // namespace

frmOrvikGIFaniImport::frmOrvikGIFaniImport() {
    Name = "frmOrvikGIFaniImport";
    // The controls are laid out before any handler is connected, so values set during design
    // cannot set off a handler of this window.
    DesignWindow();
    WireEvents();
}

frmOrvikGIFaniImport::~frmOrvikGIFaniImport() = default;

// ---- Design ----

void frmOrvikGIFaniImport::DesignWindow() {
    forms::DialogFrame(*this, 3);
    StartUpPosition = 2;
    BackColor = kLightGrey;
    SetScaleMode(forms::vbPixels);
    SetClientSizePixels(kImportClientW, kImportClientH);
    SetCaption("Import Windows AVI");

    PlacePixels(lblFileSpec, 10, 6, kImportClientW - 20, 16);
    PlacePixels(lblANIData, 10, 24, kImportClientW - 20, 16);
    // Both panels occupy the same rectangle; SetImportKind decides which of the two is visible,
    // and AVIPanelShown reads that visibility back as the current kind.
    for (int i = 0; i < 2; ++i) {
        PlacePixels(picImportBase[i], 0, kImportPanelTop, kImportPanelW, kImportPanelH);
        picImportBase[i].SetBorderStyle(0);
        picImportBase[i].BackColor = kLightGrey;
        picImportBase[i].SetScaleMode(forms::vbPixels);
    }
    // The position in this array is the Index that cmdImport_Click switches on. The caption of
    // button 1 also serves as the player's state, "Stop" while it runs, so it is not free text.
    const char* captions[] = {"Open", "Animate", "Save Voruzeve GIF", "Select", "Exit"};
    for (int i = 0; i < 5; ++i) {
        PlacePixels(cmdImport[i], 16 + i * (kButtonW + 10), kButtonsTop, kButtonW, kButtonH);
        cmdImport[i].SetCaption(captions[i]);
    }
    cmdImport[2].SetToolTipText("Save frame series to GIF file");
    cmdImport[3].SetToolTipText("Load selected frame to editing screen");
    basGIFaniWindows::DesignProgressBar(picProgressContainer, picProgress, 0, kImportClientH - 16, kImportClientW, 16);
    Timer1.SetEnabled(false);
    Timer1.SetInterval(50);
    // These hidden boxes are drawing surfaces. picTemp holds a frame at its full size before it is
    // scaled down or written to a file.
    for (forms::PictureBox* p : {&picTemp, &picImageTemp}) {
        p->SetVisible(false);
        p->SetBorderStyle(0);
        p->AutoRedraw = true;
        p->BackColor = kWhite;
        p->SetScaleMode(forms::vbPixels);
    }
    for (int i = 0; i < 4; ++i) {
        picOuterFrame[i].SetVisible(false);
        DrawFilmCellPicture(picOuterFrame[i]);
    }

    // The animated-cursor panel.
    forms::PictureBox& ani = picImportBase[0];
    // This box is a viewport: picFilm lies inside it, may be taller than it, and is moved upwards
    // by the scroll bar.
    PlaceIn(picANISeriesBase, ani, kImportFilmLeft, kImportFilmTop, CellWidth, 350);
    picANISeriesBase.SetBorderStyle(0);
    picANISeriesBase.BackColor = kGreyFilm;
    picANISeriesBase.SetScaleMode(forms::vbPixels);
    PlaceIn(picFilm, picANISeriesBase, 0, 0, CellWidth, CellHeight);
    picFilm.SetBorderStyle(0);
    picFilm.AutoRedraw = true;
    picFilm.BackColor = kGreyFilm;
    picFilm.SetScaleMode(forms::vbPixels);
    PlaceIn(VsbANISeries, ani, kImportFilmLeft + CellWidth, kImportFilmTop, 17, 350);
    PlaceIn(lblFrameANI[0], ani, 100, 14, 40, 16);
    lblFrameANI[0].SetCaption("Frame");
    PlaceIn(cboFrameANI, ani, 140, 10, 64, 22);
    cboFrameANI.Style = 2;
    PlaceIn(cmdUpDownANI[0], ani, 208, 10, 22, 22);
    PlaceIn(cmdUpDownANI[1], ani, 232, 10, 22, 22);
    PlaceIn(lblFrameANI[3], ani, 100, 38, 240, 32);
    lblFrameANI[3].WordWrap = true;
    lblFrameANI[3].SetCaption("(Choose from frame listing  or click a frame in film strip)");
    PlaceIn(picFrame, ani, 100, 76, 36, 36);
    PlaceIn(lblFrameANI[1], ani, 146, 78, 190, 16);
    PlaceIn(lblFrameANI[2], ani, 146, 96, 190, 16);
    PlaceIn(picAniTestContainer, ani, 100, 126, 96, 72);
    picAniTestContainer.BackColor = kLightGrey;
    picAniTestContainer.SetScaleMode(forms::vbPixels);
    PlaceIn(picANITest, picAniTestContainer, 28, 16, 36, 36);
    for (forms::PictureBox* p : {&picFrame, &picANITest}) {
        p->AutoRedraw = true;
        p->BackColor = kWhite;
        p->SetScaleMode(forms::vbPixels);
    }

    // The video panel.
    forms::PictureBox& avi = picImportBase[1];
    // The same viewport arrangement serves the video: picAVIDisp is enlarged by SizeAVIView and
    // moved behind this frame by the two scroll bars.
    PlaceIn(picAVIDispbase, avi, 10, 10, 316, 300);
    picAVIDispbase.BackColor = 0x808080;
    picAVIDispbase.SetScaleMode(forms::vbPixels);
    PlaceIn(picAVIDisp, picAVIDispbase, 0, 0, 312, 296);
    picAVIDisp.SetBorderStyle(0);
    picAVIDisp.AutoRedraw = true;
    picAVIDisp.BackColor = forms::vbWindowBackground;
    picAVIDisp.SetScaleMode(forms::vbPixels);
    PlaceIn(hsbAVI, avi, 10, 312, 316, 17);
    PlaceIn(vsbAVI, avi, 328, 10, 17, 300);
    PlaceIn(lblFrameAVI, avi, 10, 342, 40, 16);
    lblFrameAVI.SetCaption("Frame");
    PlaceIn(cboFrameAVI, avi, 50, 338, 64, 22);
    cboFrameAVI.Style = 2;
    PlaceIn(cmdUpDownAVI[0], avi, 118, 338, 22, 22);
    PlaceIn(cmdUpDownAVI[1], avi, 142, 338, 22, 22);
    PlaceIn(cboBgdPattern, avi, 172, 338, 172, 22);
    cboBgdPattern.Style = 2;
    for (int i = 0; i < 2; ++i) {
        cmdUpDownANI[i].Style = 1;
        cmdUpDownANI[i].SetPicture(ImportArrowFace(i));
        cmdUpDownAVI[i].Style = 1;
        cmdUpDownAVI[i].SetPicture(ImportArrowFace(i));
    }

    // The summary column of both panels.
    for (int p = 0; p < 2; ++p) {
        forms::PictureBox& base = picImportBase[p];
        const int x = kSummaryLeft + 6;
        forms::ControlArray<forms::Label>& lines = p == 0 ? lblANI : lblAVI;
        PlaceIn(lblNote[p], base, x, 10, 330, 16);
        lblNote[p].SetCaption("Settings if save to animated GIF file");
        lblNote[p].FontBold = true;
        // The four lines start at y = 30, 48, 66 and 84, so the last ends at 100 and clears the
        // note at 106.
        for (int i = 0; i < 4; ++i) PlaceIn(lines[i], base, x + 8, 30 + 18 * i, 320, 16);
        PlaceIn(lblNote[p + 2], base, x, 106, 330, 16);
        lblNote[p + 2].SetCaption("(You may run Modify Settings afterwards)");
        PlaceIn(lines[4], base, x, 134, 196, 16);
        PlaceIn(picPalette[p], base, x, 152, PaletteSide + 4, PaletteSide + 4);
        picPalette[p].AutoRedraw = true;
        picPalette[p].BackColor = kBlack;
        picPalette[p].SetScaleMode(forms::vbPixels);
        PlaceIn(lines[5], base, x + 206, 152, 130, 32);
        lines[5].WordWrap = true;
        forms::PictureBox& swatch = p == 0 ? picANItranspColor : picAVITranspColor;
        PlaceIn(swatch, base, x + 206, 188, 44, 24);
        swatch.SetToolTipText("Right click image to change transparent color");
        PlaceIn(lines[6], base, x + 206, 218, 130, 48);
        lines[6].WordWrap = true;
    }
    // Boxes show their back colour once cleared.
    for (forms::PictureBox* p : {&picImportBase[0], &picImportBase[1], &picProgressContainer, &picANISeriesBase,
                                 &picAniTestContainer, &picAVIDispbase, &picAVIDisp, &picPalette[0], &picPalette[1]})
        p->Cls();
    for (forms::Label* l : {&lblFileSpec, &lblANIData, &lblFrameANI[0], &lblFrameANI[1], &lblFrameANI[2],
                            &lblFrameANI[3], &lblFrameAVI})
        l->BackStyle = 0;
    for (int i = 0; i < 7; ++i) {
        lblANI[i].BackStyle = 0;
        lblAVI[i].BackStyle = 0;
    }
    for (int i = 0; i < 4; ++i) lblNote[i].BackStyle = 0;
}

void frmOrvikGIFaniImport::WireEvents() {
    // The index is captured by value, so the handler keeps its own button number after ForEach has
    // moved on.
    cmdImport.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdImport_Click(i); }); });
    cmdUpDownANI.ForEach(
        [this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdUpDownANI_Click(i); }); });
    cmdUpDownAVI.ForEach(
        [this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdUpDownAVI_Click(i); }); });
    cboFrameANI.Click.Connect([this] { cboFrameANI_Click(); });
    cboFrameAVI.Click.Connect([this] { cboFrameAVI_Click(); });
    cboBgdPattern.Click.Connect([this] { cboBgdPattern_Click(); });
    // The scroll values are pixels while the control's position is in twips, hence the conversion.
    // The sign is turned because scrolling down moves the strip up: a value of 60 puts its top 60
    // pixels above the viewport. Change and Scroll share the handler, so the strip also follows
    // while the thumb is dragged.
    auto film = [this] { picFilm.SetTop(-PixelsToTwips(VsbANISeries.Value())); };
    VsbANISeries.Change.Connect(film);
    VsbANISeries.Scroll.Connect(film);
    auto panX = [this] { picAVIDisp.SetLeft(-PixelsToTwips(hsbAVI.Value())); };
    auto panY = [this] { picAVIDisp.SetTop(-PixelsToTwips(vsbAVI.Value())); };
    hsbAVI.Change.Connect(panX);
    hsbAVI.Scroll.Connect(panX);
    vsbAVI.Change.Connect(panY);
    vsbAVI.Scroll.Connect(panY);
    picFilm.MouseUp.Connect([this](int b, int s, float x, float y) { picFilm_MouseUp(b, s, x, y); });
    picAVIDisp.MouseUp.Connect([this](int b, int s, float x, float y) { picAVIDisp_MouseUp(b, s, x, y); });
    picPalette.ForEach([this](forms::PictureBox& p, int i) {
        p.MouseUp.Connect([this, i](int b, int s, float x, float y) { picPalette_MouseUp(i, b, s, x, y); });
    });
    Timer1.TimerEvent.Connect([this] { Timer1_Timer(); });
}

// ---- Life ----

void frmOrvikGIFaniImport::Form_Load() {
    // Busy stays nonzero until the last line of the load, so the list and mouse handlers ignore
    // whatever the set-up below triggers.
    Busy = -1;
    // Without a request the window opens as a cursor import; the other uses of Request test it for
    // null too.
    OpenedKind = Request ? Request->source : ImportSource::AnimatedCursor;
    cGIF = std::make_unique<clsGIF>();
    cPal = std::make_unique<clsPal>();
    cPalDither = std::make_unique<clsPalDither>();
    cCurANI = std::make_unique<clsCurANI>();
    cICO = std::make_unique<clsICO>();
    SetImportKind(OpenedKind == ImportSource::Video);
    SetPictureInnerSize(picANITest, 32, 32);
    SetPictureInnerSize(picFrame, 32, 32);
    // The test box is centred after it has been sized, since the sum uses its final width and
    // height.
    picANITest.Move((picAniTestContainer.Width() - picANITest.Width()) / 2,
                    (picAniTestContainer.Height() - picANITest.Height()) / 2);
    picFilm.Move(0, 0);
    Timer1.SetEnabled(false);
    ResetANIView();
    ResetAVIView();
    SetResultButtonsEnabled(false);
    // The work file gets its name here and is deleted in Form_Unload.
    WorkFile = basOrvikMain::TempFolder + "ImpAVItmp.gif";
    ClearAnswer();
    Closes.Clear();
    Busy = 0;
}

// The answer starts as "nothing selected" and returns to that on Exit. SelectFrame alone in this
// code turns it to true, so a window closed in another way hands on no frame.
void frmOrvikGIFaniImport::ClearAnswer() {
    if (!Request) return;
    Request->selected = false;
    Request->bitmap.clear();
}

void frmOrvikGIFaniImport::Form_Activate() {
    basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, false, true);
    // The film's viewport holds whole cells down to the panel's bottom.
    const int room = picImportBase[0].InnerHeightPixels() - forms::TwipsToPixels(picANISeriesBase.Top());
    // Integer division drops a part cell at the bottom: with 386 pixels of room, a cell 50 high
    // would give 7 cells and a viewport of 350. The maximum keeps one cell even where the room is
    // smaller than that.
    const int viewport = std::max(CellHeight, room / CellHeight * CellHeight);
    picANISeriesBase.SetHeight(PixelsToTwips(viewport));
    // The scroll bar takes the viewport's top and height, and its range is computed afterwards
    // because it depends on how much of the strip shows.
    VsbANISeries.Move(VsbANISeries.Left(), picANISeriesBase.Top(), VsbANISeries.Width(), PixelsToTwips(viewport));
    SetFilmScrollRange();
    for (int i = 0; i < 2; ++i) forms::ResizeSurfaceControl(picPalette[i], picPalette[i], PaletteSide, PaletteSide);
    // The background choice is filled once: a return from a message box must not reset it.
    if (!FirstActivation) return;
    FirstActivation = false;
    cboBgdPattern.Clear();
    cboBgdPattern.AddItem("Include Transparent Color");
    cboBgdPattern.AddItem("Show As Transparent");
    // A Click raised by this selection draws nothing as long as the video's frame list is empty.
    cboBgdPattern.SetListIndex(0);
}

void frmOrvikGIFaniImport::Form_QueryUnload(int& Cancel, int UnloadMode) {
    Closes.QueryUnload(Cancel, UnloadMode);
}

void frmOrvikGIFaniImport::Form_Unload(int&) {
    // The timer stops before cGIF is released, because its tick draws from that object.
    Timer1.SetEnabled(false);
    forms::Step([&] { cGIF.reset(); });
    forms::Step([&] { DIB32.ClearUp(); });
    forms::Step([&] { DIB8.ClearUp(); });
    cPal.reset();
    cPalDither.reset();
    cCurANI.reset();
    cICO.reset();
    forms::Step([&] { basOrvikMain::DeleteWorkFile(WorkFile); });
    Jiffies.clear();
    StepPictures.clear();
}

// ---- Panels ----

bool frmOrvikGIFaniImport::AVIPanelShown() const { return picImportBase[1].Visible(); }

// The panel that becomes visible is also reset, and the reset blanks both header labels. A caller
// that wants text in them must write it after this call.
void frmOrvikGIFaniImport::SetImportKind(bool isAVI) {
    picImportBase[0].SetVisible(!isAVI);
    picImportBase[1].SetVisible(isAVI);
    if (isAVI) {
        SetCaption("Import Windows AVI");
        ResetAVIView();
    } else {
        SetCaption("Import animated cursor (ANI)");
        ResetANIView();
    }
}

void frmOrvikGIFaniImport::ResetANIView() {
    StepPictures.clear();
    lblFileSpec.SetCaption("");
    lblANIData.SetCaption("");
    // Busy is raised so that a Click from clearing the list is ignored. The former value is put
    // back rather than zero, because this reset also runs inside an import or the load, where Busy
    // must stay set.
    const int16_t busy = Busy;
    Busy = -1;
    cboFrameANI.Clear();
    Busy = busy;
    SetPictureInnerSize(picFilm, CellWidth, CellHeight);
    picFilm.Cls();
    // With the strip cut back to one empty cell, the cells and the scroll range are worked out
    // again, so no range is left over from a longer animation.
    DrawFilmCells();
    SetFilmScrollRange();
    picPalette[0].SetPicture(imaging::Picture());
    picPalette[0].Cls();
    picANITest.Cls();
    picFrame.SetPicture(imaging::Picture());
    picFrame.Cls();
    for (int i = 0; i < 7; ++i) lblANI[i].SetCaption("");
    lblFrameANI[1].SetCaption("");
    lblFrameANI[2].SetCaption("");
    picANItranspColor.BackColor = kLightGrey;
    picANItranspColor.Cls();
}

void frmOrvikGIFaniImport::ResetAVIView() {
    lblFileSpec.SetCaption("");
    lblANIData.SetCaption("");
    picAVIDisp.SetPicture(imaging::Picture());
    picAVIDisp.Cls();
    const int16_t busy = Busy;
    Busy = -1;
    cboFrameAVI.Clear();
    Busy = busy;
    picPalette[1].SetPicture(imaging::Picture());
    picPalette[1].Cls();
    for (int i = 0; i < 7; ++i) lblAVI[i].SetCaption("");
    for (forms::ScrollBar* s : {static_cast<forms::ScrollBar*>(&hsbAVI), static_cast<forms::ScrollBar*>(&vsbAVI)}) {
        // The position goes to 0 before the range shrinks, so the bar does not stand beyond its
        // own maximum.
        s->SetValue(0);
        s->SetMax(0);
    }
    picAVITranspColor.BackColor = kLightGrey;
    picAVITranspColor.Cls();
}

void frmOrvikGIFaniImport::SetPictureInnerSize(forms::PictureBox& box, int32_t w, int32_t h) {
    // A width or height of zero or less becomes 1, so the box keeps a surface that can be drawn
    // on.
    basOrvikMain::ClearPicBoxAndSize(box, std::max<int32_t>(w, 1), std::max<int32_t>(h, 1));
}

// ---- Buttons ----

void frmOrvikGIFaniImport::StopPlayer() {
    // Stops the ticks first, then sets back the caption that marks the player as running and
    // returns the visible panel's list to its first frame. The DoEvents at the end can let a close
    // through, which is why cmdImport_Click tests Closing() right after this call.
    Timer1.SetEnabled(false);
    cmdImport[1].SetCaption("Animate");
    const int16_t busy = Busy;
    if (!AVIPanelShown()) {
        picANITest.Cls();
        if (cboFrameANI.ListCount() > 0) cboFrameANI.SetListIndex(0);
    } else if (cboFrameAVI.ListCount() > 0) {
        cboFrameAVI.SetListIndex(0);
    }
    Busy = busy;
    forms::DoEvents();
}

void frmOrvikGIFaniImport::cmdImport_Click(int Index) {
    // Exit during a command (an import) is the user's close, as the title bar's is.
    if (Index == 4 && Closes.Note()) return;
    if (Busy != 0) return;
    // This object lasts until the click has been fully handled, message boxes and imports
    // included. An Exit pressed in that time goes to Closes.Note() above instead of starting a
    // second command.
    forms::CommandCloses::Command command(Closes);
    // Another button pressed during play stops the player and then carries out its own command;
    // the play button itself just stops.
    if (cmdImport[1].Caption() == "Stop") {
        StopPlayer();
        // Closed while the player stopped: nothing more.
        if (Index == 1 || Closing()) return;
    }
    switch (Index) {
        case 0: OpenSource(); break;
        case 1: StartPlayer(); break;
        case 2: SaveAnimation(); break;
        case 3: SelectFrame(); break;
        case 4: ExitWindow(); break;
        default: break;
    }
}

void frmOrvikGIFaniImport::ExitWindow() {
    // A frame chosen earlier must not survive an Exit, so the answer is emptied before the window
    // goes.
    ClearAnswer();
    forms::Unload(*this);
}

void frmOrvikGIFaniImport::OpenSource() {
    const bool aviPanel = AVIPanelShown();
    std::string name;
    // The visible panel decides the file type offered, but the extension of the file chosen
    // decides how it is imported.
    const std::string filter = aviPanel ? "(Windows AVI files - AVI)|*.avi|*.avi" : "(Voruzeve cursor files - ANI)|*.ani";
    const std::string path = basOrvikMain::CommonDialog.ShowOpen(this, name, filter, 0, -1, 0, 0, 1);
    if (path.empty()) return;
    std::string ext = basOrvikMain::GetPathPart(path, 6);
    // The extension is compared in capitals, so "x.ani" and "X.Ani" both count as cursors. The
    // cast through unsigned char matters because toupper is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    const bool isCursor = ext == ".ANI";
    bool is32Bit = false;
    if (isCursor && !CheckCursorFile(path, is32Bit)) return;
    // The resets further down blank this label, so its text is held here and written back once the
    // panel is ready.
    const std::string aniData = lblANIData.Caption();
    lblFileSpec.SetCaption(path);
    const std::string question =
        isCursor && is32Bit ? std::string("Incoming ANI is of 32-BPP with alpha channel and this might affect the quality of ") +
                                  "the resultant animated GIF.   Proceed to import still? "
                            : std::string("Proceed to import? ");
    // Up to this point the former import is untouched. Answering no blanks the two header labels
    // but keeps the frames already in cGIF.
    if (forms::MsgBox(question, forms::vbYesNo | forms::vbQuestion, BoxTitle) != forms::vbYes) {
        lblFileSpec.SetCaption("");
        lblANIData.SetCaption("");
        return;
    }
    // Busy stays set from here through the whole import, so clicks let in by DoEvents find their
    // handlers closed. The ways out below must set it to 0 again.
    Busy = -1;
    cGIF->ClearUp();
    FrameCount = 0;
    // Nothing is imported while this import runs: the result buttons wait for it.
    SetResultButtonsEnabled(false);
    ResetANIView();
    ResetAVIView();
    forms::DoEvents();
    if (Closing()) {
        Busy = 0;
        return;
    }
    // The path is needed after the import too: cboFrameANI_Click reads the cursor's steps from
    // this file, and SaveAnimation builds its suggested name from it.
    ImportedFile = path;
    bool ok = false;
    if (isCursor) {
        // The switch comes before the two captions are written, since SetImportKind blanks them.
        if (AVIPanelShown()) SetImportKind(false);
        lblANIData.SetCaption(aniData);
        lblFileSpec.SetCaption(path);
        ok = ImportCursor(path);
    } else {
        if (!AVIPanelShown()) SetImportKind(true);
        cboBgdPattern.SetListIndex(0);
        ok = ImportVideoFile(path);
    }
    // Closed during the import: nothing more is shown.
    if (Closing()) {
        Busy = 0;
        return;
    }
    if (ok) {
        if (GlobalPaletteFlag) DrawGlobalPalette();
        forms::ComboBox& list = isCursor ? cboFrameANI : cboFrameAVI;
        FillFrameList(list);
        // The up and down buttons need at least two frames, unlike the three result buttons, which
        // one frame is enough to enable.
        for (int i = 0; i < 2; ++i) (isCursor ? cmdUpDownANI : cmdUpDownAVI)[i].SetEnabled(FrameCount > 1);
        WriteSummary();
        if (isCursor) {
            picANItranspColor.BackColor = kWhite;
            picANItranspColor.Cls();
        } else {
            lblFileSpec.SetCaption(path);
            // The display is sized before the first frame is selected, because DrawAVIFrame
            // centres the frame by the display's current size.
            SizeAVIView();
            // Opaque frames have no transparent colour to show: the swatch stays grey.
            if (cGIF->FrameUseTransparentColor(1)) {
                picAVITranspColor.BackColor = cGIF->FrameTransparentColor(1);
                picAVITranspColor.Cls();
            }
        }
        // Busy is released before the selection so that cboFrameANI_Click or cboFrameAVI_Click
        // does its work and shows the first frame. With Busy still set the preview would stay
        // empty.
        Busy = 0;
        list.SetListIndex(0);
        for (int i = 1; i <= 3; ++i) cmdImport[i].SetEnabled(true);
    } else {
        // A failed import leaves an empty view and no frames. The result buttons stay disabled, as
        // they were switched off before the import began.
        if (isCursor) ResetANIView();
        else ResetAVIView();
        FrameCount = 0;
    }
    Busy = 0;
}

void frmOrvikGIFaniImport::SetResultButtonsEnabled(bool on) {
    for (int i = 1; i <= 3; ++i) cmdImport[i].SetEnabled(on);
    for (int i = 0; i < 2; ++i) {
        cmdUpDownANI[i].SetEnabled(on);
        cmdUpDownAVI[i].SetEnabled(on);
    }
}

// Entries are numbered from 1 as the frames in cGIF are, while list positions start at 0, so
// position 0 is frame 1. Filling runs under Busy so that it sets off no preview.
void frmOrvikGIFaniImport::FillFrameList(forms::ComboBox& list) {
    const int16_t busy = Busy;
    Busy = -1;
    list.Clear();
    for (int i = 1; i <= FrameCount; ++i) list.AddItem(std::to_string(i));
    Busy = busy;
}

void frmOrvikGIFaniImport::WriteSummary() {
    const bool avi = AVIPanelShown();
    forms::ControlArray<forms::Label>& l = avi ? lblAVI : lblANI;
    l[0].SetCaption("Total frames:  " + std::to_string(FrameCount));
    l[1].SetCaption(std::string("Global palette:  ") + (GlobalPaletteFlag ? "Yes" : "No"));
    l[2].SetCaption(std::string("Transparent color used:  ") +
                    (basGIFaniImport::AnyFrameTransparent(*cGIF) ? "Yes" : "No"));
    // A video has one delay shared by its frames, which can be shown as a number; a cursor has its
    // own delays, so a fixed text stands here.
    l[3].SetCaption(avi ? "Delay intervals:  " + std::to_string(CommonDelay)
                        : std::string("Delay intervals:  Per original jiffies"));
    l[4].SetCaption(avi ? "Palette" : "Global palette if any");
    l[5].SetCaption("Transparent color, if any");
    l[6].SetCaption("(Right click a paletted color if to change)");
}

void frmOrvikGIFaniImport::StartPlayer() {
    if (!cGIF || cGIF->FramesCount() == 0) {
        forms::MsgBox(kNothingImported, forms::vbOKOnly, BoxTitle);
        return;
    }
    // A single frame gives nothing to play, so the caption stays "Animate" and the timer stays
    // off.
    if (FrameCount <= 1) {
        Timer1.SetEnabled(false);
        return;
    }
    cmdImport[1].SetCaption("Stop");
    // The tick adds one before it draws, so starting at 0 makes frame 1 the first one shown.
    PlayerFrame = 0;
    Timer1.SetEnabled(true);
}

void frmOrvikGIFaniImport::SaveAnimation() {
    if (!cGIF || cGIF->FramesCount() == 0) {
        forms::MsgBox(kNothingImported, forms::vbOKOnly, BoxTitle);
        return;
    }
    std::string name = basOrvikMain::GetPathPart(ImportedFile, 5) + ".gif";
    const std::string path = basOrvikMain::CommonDialog.ShowSave(this, name, "(gif)|*.gif", "gif", -1, "", 1);
    // Closed meanwhile (also while the dialog asked to replace a file): nothing is written.
    if (path.empty() || Closing()) return;
    // The delays are written into cGIF just before saving: for a cursor through ApplyCursorDelays,
    // whose failure ends the save, and for a video as the common delay on frames 1 to FramesCount.
    if (!AVIPanelShown()) {
        if (!ApplyCursorDelays()) {
            forms::MsgBox("Frame counts discrepant", forms::vbOKOnly, BoxTitle);
            return;
        }
    } else {
        for (int k = 1; k <= cGIF->FramesCount(); ++k) cGIF->FrameDelay(k, CommonDelay);
    }
    bool saved = false;
    {
        // The inner block ends the hourglass before a message box opens.
        forms::BusyPointer hourglass;
        saved = cGIF->Save(path, 0, "");
    }
    if (saved) forms::MsgBox("File saved to " + path, forms::vbOKOnly, basic::AppTitle);
    else forms::MsgBox("Failed to convert " + path + " to animated GIF.", forms::vbOKOnly, basic::AppTitle);
}

void frmOrvikGIFaniImport::SelectFrame() {
    if (!cGIF || cGIF->FramesCount() == 0) {
        forms::MsgBox(kNothingImported, forms::vbOKOnly, BoxTitle);
        return;
    }
    const int answer =
        forms::MsgBox("Load selected frame to the editing screen?", forms::vbYesNo | forms::vbQuestion, BoxTitle);
    // Closed while it asked: nothing is handed on.
    if (answer != forms::vbYes || Closing()) return;
    // A frame that could not be written is told and the window stays, so nothing stale is handed on.
    if (!SelectFrameForPaint()) return;
    if (Request) Request->selected = true;
    // The answer is complete before the window unloads, and Form_Unload leaves it alone, so the
    // caller can read it afterwards.
    forms::Unload(*this);
}

// Writes the frame now chosen in the visible list to a bitmap in the temporary folder and puts its
// path in the request. A false result means the write failed, and SelectFrame then keeps the
// window open.
bool frmOrvikGIFaniImport::SelectFrameForPaint() {
    if (FrameCount < 2) return true;
    const bool cursor = OpenedKind == ImportSource::AnimatedCursor;
    if (cursor ? !picFrame.HasPicture() : !picAVIDisp.HasPicture()) return true;
    const std::string target = basOrvikMain::TempFolder + (cursor ? "tmpFromANI.bmp" : "tmpFromAVI.bmp");
    bool ok = false;
    forms::Step([&] {
        // An older work bitmap must never pass for this frame.
        basOrvikMain::DeleteWorkFile(target);
        imaging::Picture picture;
        // At 32 by 32 the preview box already holds the frame in its own size, so its image is
        // used as it is.
        if (cursor && FrameWidth == 32 && FrameHeight == 32) {
            picture = picFrame.Image();
        } else if (cursor) {
            // For other sizes the preview is a version scaled to 32 by 32, so the frame is drawn
            // again at full size from cGIF. The list position counts from 0 and the frames from 1,
            // hence the + 1.
            SetPictureInnerSize(picTemp, FrameWidth, FrameHeight);
            picTemp.Cls();
            cGIF->FrameDraw(picTemp.hDC(), cboFrameANI.ListIndex() + 1, 0, 0, false, true);
            picTemp.SetPictureFromImage();
            picture = picTemp.Image();
        } else {
            SetPictureInnerSize(picTemp, cGIF->BgdWidth(), cGIF->BgdHeight());
            picTemp.Cls();
            // The frame number comes from the entry's text, which already counts from 1, so
            // nothing is added here.
            const int frame = basic::CLng(basic::Val(cboFrameAVI.Text()));
            // The file follows the background choice of the preview. The two flags passed to
            // FrameDraw are opposites of each other, as they are in DrawAVIFrame.
            const bool opaque = cboBgdPattern.ListIndex() == 0;
            cGIF->FrameDraw(picTemp.hDC(), frame, 0, 0, opaque, !opaque);
            picTemp.SetPictureFromImage();
            picture = picTemp.Image();
        }
        clsDIB bmp;
        // The three steps run in order and stop at the first failure, so ok becomes true only when
        // the file is found on disk after the save.
        ok = bmp.CreateDIBFromPic(picture) && bmp.Save_DIB_To_File(target, bmp) && basOrvikMain::FileExists(target);
    });
    if (!ok) {
        // Whatever a failed write left behind is deleted, so it cannot be taken for the frame.
        basOrvikMain::DeleteWorkFile(target);
        forms::MsgBox("Failed to write the selected frame for the editing screen.", forms::vbOKOnly | forms::vbExclamation,
                      BoxTitle);
        return false;
    }
    if (Request) Request->bitmap = target;
    return true;
}

// ---- Preview, player and lists ----

void frmOrvikGIFaniImport::DrawGlobalPalette() {
    forms::PictureBox& grid = picPalette[AVIPanelShown() ? 1 : 0];
    grid.SetPicture(imaging::Picture());
    grid.Cls();
    gdi::HDC dc = grid.hDC();
    const int entries = cGIF->GlobalPaletteEntries();
    // Entries run left to right, 16 to a row: entry 35 lies in column 3 of row 2. Cells past the
    // end of the palette are painted black. picPalette_MouseUp works the same layout backwards, so
    // the two must change together.
    for (int i = 0; i < 256; ++i) {
        const int x = (i % 16) * PaletteCell, y = (i / 16) * PaletteCell;
        int32_t colour = 0;
        if (i < entries) {
            int16_t r = 0, g = 0, b = 0;
            cGIF->GlobalPaletteR_G_B_Get(i, r, g, b);
            colour = int32_t(gdi::RGB(r, g, b));
        }
        // Each fill starts one pixel in from its cell's corner, so the box's black background
        // shows as a line between the colours.
        basOrvikMain::FillRectRGB(dc, x + 1, y + 1, x + 11, y + 11, colour);
    }
    grid.SetPictureFromImage();
}

void frmOrvikGIFaniImport::DrawAVIFrame(int inFrame) {
    const int vw = picAVIDisp.InnerWidthPixels(), vh = picAVIDisp.InnerHeightPixels();
    const int sw = cGIF->BgdWidth(), sh = cGIF->BgdHeight();
    // A frame smaller than the display is centred: 200 pixels in a width of 312 start at x = 56. A
    // larger one starts at 0, so the scroll bars can reach its left and top edges.
    const int x = sw >= vw ? 0 : basic::CLng((vw - sw) / 2.0);
    const int y = sh >= vh ? 0 : basic::CLng((vh - sh) / 2.0);
    picAVIDisp.SetPicture(imaging::Picture());
    picAVIDisp.Cls();
    const bool opaque = cboBgdPattern.ListIndex() == 0;
    cGIF->FrameDraw(picAVIDisp.hDC(), inFrame, x, y, opaque, !opaque);
    picAVIDisp.SetPictureFromImage();
}

void frmOrvikGIFaniImport::SizeAVIView() {
    const int areaW = picAVIDispbase.InnerWidthPixels(), areaH = picAVIDispbase.InnerHeightPixels();
    // The display is never smaller than the area it lies in, so a small video still fills the area
    // with background around it.
    const int w = std::max<int>(cGIF->BgdWidth(), areaW), h = std::max<int>(cGIF->BgdHeight(), areaH);
    picAVIDisp.Move(0, 0);
    SetPictureInnerSize(picAVIDisp, w, h);
    auto range = [](forms::ScrollBar& bar, int view, int area) {
        // The range is the part of the view that does not fit, plus 2 pixels: a view of 400 in an
        // area of 312 gives 90.
        const int max = view - area + 2;
        bar.SetValue(0);
        if (max > 0) {
            bar.SetMax(max);
            bar.SetSmallChange(1);
            bar.SetLargeChange(15);
        } else {
            bar.SetMax(0);
        }
    };
    range(hsbAVI, w, areaW);
    range(vsbAVI, h, areaH);
}

void frmOrvikGIFaniImport::Timer1_Timer() {
    forms::Step([&] {
        if (FrameCount == 0 || !cGIF) return;
        // With nothing to show for the visible panel the timer switches itself off instead of
        // ticking on.
        if (AVIPanelShown() ? cboFrameAVI.ListCount() == 0 : StepPictures.empty()) {
            Timer1.SetEnabled(false);
            return;
        }
        ++PlayerFrame;
        // After the last frame play starts again: with 5 frames, 5 is followed by 6, which becomes
        // 1.
        if (PlayerFrame < 1 || PlayerFrame > FrameCount) PlayerFrame = 1;
        const int k = PlayerFrame;
        const int delay = cGIF->FrameDelay(k);
        // GIF delays count hundredths of a second and the timer milliseconds, so a delay of 7
        // gives 70. A delay of 0 gives 10, the shortest interval used. It is set on each tick
        // because frames may differ.
        Timer1.SetInterval(std::max(10, delay * 10));
        if (AVIPanelShown()) {
            DrawAVIFrame(k);
            return;
        }
        picANITest.SetPicture(imaging::Picture());
        picANITest.Cls();
        if (FrameWidth == 32 && FrameHeight == 32) {
            cGIF->FrameDraw(picANITest.hDC(), k, 0, 0, false, true);
        } else {
            // A frame of another size is first drawn whole on the hidden box and then scaled into
            // the 32 by 32 test box.
            SetPictureInnerSize(picTemp, FrameWidth, FrameHeight);
            picTemp.Cls();
            cGIF->FrameDraw(picTemp.hDC(), k, 0, 0, false, true);
            gdi::StretchBlt(picANITest.hDC(), 0, 0, 32, 32, picTemp.hDC(), 0, 0, FrameWidth, FrameHeight, 0xCC0020);
        }
        picANITest.SetPictureFromImage();
    });
}

// Shows one step of the cursor, read afresh from the imported file and not from cGIF, so that file
// must still be there. If it cannot be loaded the preview stays as it was. Choosing a frame during
// play ends the play.
void frmOrvikGIFaniImport::cboFrameANI_Click() {
    if (Busy != 0 || cboFrameANI.ListCount() == 0) return;
    if (Timer1.Enabled()) {
        Timer1.SetEnabled(false);
        cmdImport[1].SetCaption("Animate");
        picANITest.Cls();
    }
    const int i = cboFrameANI.ListIndex();
    if (i < 0 || i >= FrameCount) return;
    imaging::HCURSOR cursor = imaging::LoadCursorFromFile(ImportedFile);
    if (!cursor) return;
    picFrame.SetPicture(imaging::Picture());
    picFrame.Cls();
    // The step number passed here counts from 0, as the list position does, so unlike the calls to
    // FrameDraw it gets no + 1.
    const bool drawn = imaging::DrawIconEx(picFrame.hDC(), 0, 0, cursor, 32, 32, unsigned(i), nullptr, imaging::DI_NORMAL);
    // The cursor is released before the result is tested, so a failed drawing does not leave the
    // handle behind.
    imaging::DestroyCursor(cursor);
    if (!drawn) return;
    picFrame.SetPictureFromImage();
    // The label is written only if the file supplied a jiffy count for this step, which keeps the
    // index within the vector.
    if (size_t(i) < Jiffies.size()) lblFrameANI[1].SetCaption("Jiffies:  " + std::to_string(Jiffies[size_t(i)]));
    lblFrameANI[2].SetCaption("BPP per file:  " + std::to_string(cCurANI->getFrameBPP(ImportedFile, i)));
}

void frmOrvikGIFaniImport::cboFrameAVI_Click() {
    if (Busy != 0 || cboFrameAVI.ListCount() == 0) return;
    if (Timer1.Enabled()) {
        Timer1.SetEnabled(false);
        cmdImport[1].SetCaption("Animate");
    }
    const int frame = cboFrameAVI.ListIndex() + 1;
    // The range test also covers a list with no selection: position -1 gives frame 0, and nothing
    // is drawn.
    if (frame >= 1 && frame <= FrameCount) DrawAVIFrame(frame);
}

void frmOrvikGIFaniImport::cboBgdPattern_Click() {
    if (Busy != 0 || cboFrameAVI.ListCount() == 0) return;
    if (Timer1.Enabled()) {
        Timer1.SetEnabled(false);
        cmdImport[1].SetCaption("Animate");
        cboFrameAVI.SetListIndex(0);
    }
    // The background can change while the frame stays the same, so the redraw is called directly
    // instead of waiting for the list to report a new choice.
    cboFrameAVI_Click();
}

namespace {
// The previous entry (from the first to the last) or the next one (from the last to the first).
void StepList(forms::ComboBox& list, int inIndex) {
    const int n = list.ListCount(), i = list.ListIndex();
    if (n < 1) return;
    // With 5 entries, going back from position 0 leads to 4, and going on from 4 leads to 0. With
    // nothing selected, position -1, back gives the last entry and on gives the first.
    list.SetListIndex(inIndex == 0 ? (i <= 0 ? n - 1 : i - 1) : (i >= n - 1 ? 0 : i + 1));
}
}  // namespace

void frmOrvikGIFaniImport::cmdUpDownANI_Click(int Index) {
    if (Busy != 0 || FrameCount < 2) return;
    if (Timer1.Enabled()) {
        Timer1.SetEnabled(false);
        cmdImport[1].SetCaption("Animate");
        picANITest.Cls();
    }
    // This moves the selection and draws nothing itself; the picture comes from the list's Click
    // handler, cboFrameANI_Click.
    StepList(cboFrameANI, Index);
}

void frmOrvikGIFaniImport::cmdUpDownAVI_Click(int Index) {
    if (Busy != 0 || FrameCount < 2) return;
    if (Timer1.Enabled()) {
        Timer1.SetEnabled(false);
        cmdImport[1].SetCaption("Animate");
    }
    StepList(cboFrameAVI, Index);
}

void frmOrvikGIFaniImport::picFilm_MouseUp(int, int, float, float Y) {
    if (Busy != 0 || cboFrameANI.ListCount() == 0 || FrameCount < 1) return;
    // The cell height is worked out from the strip's full height: 300 with 6 frames gives 50, so a
    // click at Y = 120 picks position 2. Y is measured on the strip itself, which moves as a
    // whole, so the scroll position needs no adding. A result below 1 is turned away because the
    // next step divides by it.
    const int cell = basic::CLng(picFilm.ScaleHeight()) / FrameCount;
    if (cell < 1) return;
    const int i = basic::CLng(Y) / cell;
    if (i >= 0 && i < FrameCount) cboFrameANI.SetListIndex(i);
}

// Gives every frame the same transparent index in two passes: first the flag and the index, then
// the masks built from that index. Events run in between, and if the window was closed there the
// masks and the label are left alone. The index is stored in 8 bits, so it must lie between 0 and
// 255; both callers take it from the global palette's range.
void frmOrvikGIFaniImport::SetTransparentIndexForAll(int inIndex) {
    for (int k = 1; k <= cGIF->FramesCount(); ++k) {
        cGIF->FrameUseTransparentColor(k, true);
        cGIF->FrameTransparentColorIndex(k, uint8_t(inIndex));
    }
    forms::DoEvents();
    if (Closing()) return;
    for (int k = 1; k <= cGIF->FramesCount(); ++k) cGIF->FrameMask(k, cGIF->FrameTransparentColorIndex(k));
    (AVIPanelShown() ? lblAVI : lblANI)[2].SetCaption("Transparent color used:  Yes");
}

void frmOrvikGIFaniImport::picPalette_MouseUp(int, int Button, int, float X, float Y) {
    if (Busy != 0) return;
    forms::CommandCloses::Command command(Closes);
    if (FrameCount < 2) {
        Timer1.SetEnabled(false);
        return;
    }
    if (!GlobalPaletteFlag) return;
    // A click with another button than the right one also stops the player; the button is tested
    // after this.
    if (Timer1.Enabled()) StopPlayer();
    if (Button != forms::vbRightButton || !cGIF) return;
    // Dividing by the cell size gives row and column: were a cell 12 pixels wide, X = 40 and Y =
    // 30 would give column 3 and row 2, so entry 2 * 16 + 3 = 35.
    const int i = (basic::CLng(Y) / PaletteCell) * 16 + basic::CLng(X) / PaletteCell;
    // The grid has 256 cells even for a shorter palette, so a click on one of the black cells at
    // its end is refused here.
    if (i < 0 || i >= cGIF->GlobalPaletteEntries()) {
        forms::MsgBox("Outside bound of global palette entries.", forms::vbOKOnly, BoxTitle);
        return;
    }
    // The preview returns to the background that includes the transparent colour, the same setting
    // picAVIDisp_MouseUp asks for.
    if (AVIPanelShown()) cboBgdPattern.SetListIndex(0);
    SetTransparentIndexForAll(i);
    if (Closing()) return;
    int16_t r = 0, g = 0, b = 0;
    cGIF->GlobalPaletteR_G_B_Get(i, r, g, b);
    forms::PictureBox& swatch = AVIPanelShown() ? picAVITranspColor : picANItranspColor;
    swatch.BackColor = gdi::RGB(r, g, b);
    swatch.Cls();
}

void frmOrvikGIFaniImport::picAVIDisp_MouseUp(int Button, int, float X, float Y) {
    if (Busy != 0 || !picAVIDisp.HasPicture() || cboFrameAVI.ListCount() == 0 || Button == forms::vbLeftButton)
        return;
    forms::CommandCloses::Command command(Closes);
    // The colour is read from the displayed pixels, so the transparent colour must be drawn too.
    // In the other setting the pixel might show the background behind the frame.
    if (cboBgdPattern.ListIndex() != 0) {
        forms::MsgBox(std::string("To change transparent color, you must set background to ") + kCrLf +
                          "\"Include Transparent Color\" first.",
                      forms::vbOKOnly, BoxTitle);
        return;
    }
    const int n = cGIF->FramesCount();
    const std::string question =
        n >= 1 && cGIF->LocalPaletteUsed(n)
            ? std::string("One or more frames do not use global palette, chaninging ") + kCrLf +
                  "global transparent color index may affect those frames.  Proceed still?" + kCrLf
            : std::string("Proceed to change transparent color index?");
    if (forms::MsgBox(question, forms::vbYesNo | forms::vbQuestion, BoxTitle) != forms::vbYes) return;
    const int64_t shown = picAVIDisp.Point(basic::CLng(X), basic::CLng(Y));
    // Point gives a negative value where there is no pixel to read; the search is then skipped and
    // the frame is just drawn again.
    if (shown >= 0) {
        for (int i = 0; i < cGIF->GlobalPaletteEntries(); ++i) {
            // The first entry with this colour wins when the palette holds it more than once. If
            // no entry matches, the transparent index stays as it was.
            if (cGIF->GlobalPaletteColor(i) != uint32_t(shown)) continue;
            SetTransparentIndexForAll(i);
            if (Closing()) return;
            picAVITranspColor.BackColor = uint32_t(shown);
            picAVITranspColor.Cls();
            break;
        }
    }
    // The current frame is drawn again with the new masks, whether or not a colour was found.
    cboFrameAVI_Click();
}

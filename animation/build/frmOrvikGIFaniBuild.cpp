// The assembly window itself: its design, load, first activation and unload, the command
// buttons, the summary, the test run in the preview, the transparent colour picked on the
// preview, and help.
#include "animation/build/frmOrvikGIFaniBuild.h"
#include "animation/basGIFaniSettingLists.h"
#include "platform/basic/text.h"
#include "animation/tools/frmOrvikGIFaniDataSummary.h"

#include <algorithm>
#include <cmath>

#include "animation/basGIFaniWindows.h"
#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain.h"
#include "app/basOrvikMain_windows.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPNG.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "platform/basic/format.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/forms/respicture.h"

// Runs the window in which picture files are listed, given settings and assembled into one
// animated GIF. The constructor lays out and wires the controls, Form_Load fills the choices and
// creates the codec objects, and the first activation empties the entry list and opens the last
// folder. Row i of lisEntries goes with Entries[i]; the summary and the test run build cGIFBuild
// from the list before they show it. BuildBusy turns away button and preview clicks while the list
// changes or a build runs, and commands stop a running test before they touch the list.
const char* const frmOrvikGIFaniBuild::BoxTitle = basic::MessageTitle;

namespace {

using gdi::colour::kLightGrey;
using gdi::colour::kWhite;
using gdi::colour::kBlack;
using basic::kCrLf;

using forms::PlaceIn;
using forms::PlacePixels;

// The faces of the graphical buttons, drawn on a 24 x 24 button face: 0 a summary sheet, 1 play,
// 2 stop, 3 the exit door, 4 an arrow up (previous), 5 an arrow down (next), 6 a separator.
imaging::Picture BuildButtonFace(int inKind) {
    forms::PictureBox box;
    box.SetInnerSize(24, 24);
    box.BackColor = forms::vbButtonFace;
    box.Cls();
    switch (inKind) {
        case 0:
            box.Line(5, 3, 18, 20, kWhite, true, true);
            box.Line(5, 3, 18, 20, kBlack, true);
            for (int y = 6; y <= 16; y += 3) box.Line(8, y, 16, y, 0x800000);
            break;
        case 1:
            // Nine upright lines, each two pixels shorter than the last, make a triangle pointing
            // right: the first runs from y 4 to 20 at x 7, the last shrinks to y 12 at x 15.
            for (int r = 0; r <= 8; ++r) box.Line(7 + r, 4 + r, 7 + r, 20 - r, 0x008000);
            break;
        case 2:
            box.Line(6, 6, 17, 17, 0x0000C0, true, true);
            break;
        case 3:
            box.Line(6, 3, 17, 20, 0x004080, true, true);
            box.Line(9, 5, 15, 18, 0x80C0E0, true, true);
            box.Line(13, 11, 14, 12, kBlack, true, true);
            break;
        case 4:
        case 5:
            // Each row is two pixels wider than the one before, starting at the tip. For the up
            // arrow the rows go down from y 8 to 13; for the down arrow they go up from 15 to 10,
            // which puts the tip at the bottom.
            for (int r = 0; r < 6; ++r) {
                const int y = inKind == 4 ? 8 + r : 15 - r;
                box.Line(11 - r, y, 13 + r, y, kBlack);
            }
            break;
        default:
            box.Line(11, 2, 11, 22, 0x808080);
            box.Line(12, 2, 12, 22, kWhite);
            break;
    }
    return box.Image();
}

}  // namespace

frmOrvikGIFaniBuild::frmOrvikGIFaniBuild() {
    Name = "frmOrvikGIFaniBuild";
    DesignWindow();
    WireEvents();
    WireEntries();
    WireSources();
}

// Defined here because unique_ptr can delete only complete types, and the codec headers are
// included in this place.
frmOrvikGIFaniBuild::~frmOrvikGIFaniBuild() = default;

// The row's text without the blanks at either end; blanks inside a path stay. A row of nothing but
// blanks gives an empty path.
std::string frmOrvikGIFaniBuild::EntryPath(int i) const {
    std::string s = lisEntries.List(i);
    const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Red is the low byte of the colour and blue the high one: 0x0000C0 reads "RGB(192, 0, 0)".
std::string frmOrvikGIFaniBuild::RGBText(int32_t colour) {
    return "RGB(" + std::to_string(colour & 255) + ", " + std::to_string((colour >> 8) & 255) + ", " +
           std::to_string((colour >> 16) & 255) + ")";
}

// ---- Design ----

void frmOrvikGIFaniBuild::DesignWindow() {
    forms::DialogFrame(*this, 3);
    StartUpPosition = 2;
    BackColor = kLightGrey;
    SetScaleMode(forms::vbPixels);
    SetClientSizePixels(904, 600);
    SetCaption("Assemble Frames From Files Into Voruzeve GIF File");

    // The command buttons.
    PlacePixels(picContainer, 262, 6, 634, 40);
    picContainer.SetBorderStyle(0);
    picContainer.BackColor = kLightGrey;
    PlaceIn(cmdButton[0], picContainer, 4, 4, 72, 32);
    cmdButton[0].SetCaption("Add");
    cmdButton[0].SetToolTipText("Add highlighted items in Source File box to Selected File box.");
    PlaceIn(cmdButton[1], picContainer, 80, 4, 72, 32);
    cmdButton[1].SetCaption("Remove");
    cmdButton[1].SetToolTipText("Remove highlighted items in Selected File box");
    PlaceIn(cmdSep[0], picContainer, 158, 4, 12, 32);
    PlaceIn(cmdButton[2], picContainer, 176, 4, 36, 32);
    cmdButton[2].SetToolTipText("Display summary of current settings");
    PlaceIn(cmdButton[3], picContainer, 216, 4, 36, 32);
    cmdButton[3].SetToolTipText("Test run basing on selected files");
    // The stop button lies exactly over the play button. StartTestRun and StopTestRun swap their
    // visibility together, so that one of the two shows at a time.
    PlaceIn(cmdButton[4], picContainer, 216, 4, 36, 32);
    cmdButton[4].SetToolTipText("Stop test run");
    cmdButton[4].SetVisible(false);
    PlaceIn(cmdButton[5], picContainer, 256, 4, 36, 32);
    cmdButton[5].SetToolTipText("Create animated GIF file");
    PlaceIn(cmdSep[1], picContainer, 298, 4, 12, 32);
    PlaceIn(cmdButton[6], picContainer, 316, 4, 36, 32);
    PlaceIn(cmdHelp, picContainer, 356, 4, 36, 32);
    cmdHelp.SetToolTipText("Help");
    const struct {
        forms::CommandButton* button;
        imaging::Picture face;
    } faces[] = {{&cmdButton[2], BuildButtonFace(0)},
                 {&cmdButton[3], BuildButtonFace(1)},
                 {&cmdButton[4], BuildButtonFace(2)},
                 {&cmdButton[5], forms::LoadResPicture("desk_save", forms::vbButtonFace)},
                 {&cmdButton[6], BuildButtonFace(3)},
                 {&cmdHelp, forms::LoadResPicture("desk_help", forms::vbButtonFace)},
                 {&cmdSep[0], BuildButtonFace(6)},
                 {&cmdSep[1], BuildButtonFace(6)}};
    for (const auto& f : faces) {
        f.button->Style = 1;
        f.button->SetPicture(f.face);
    }
    // The separators are buttons as well; disabled, they cannot be clicked.
    for (int i = 0; i < 2; ++i) cmdSep[i].SetEnabled(false);

    // The entry list, its move buttons and the preview.
    PlacePixels(lisEntries, 262, 52, 330, 226);
    lisEntries.MultiSelect = forms::vbMultiSelectExtended;
    lisEntries.SetOLEDropMode(forms::vbOLEDropManual);
    PlacePixels(lblFileCount, 262, 280, 200, 16);
    lblFileCount.SetCaption("Frame count:");
    const char* shiftTips[] = {"Shift position up", "Shift position down"};
    const char* navTips[] = {"Previous", "Next"};
    for (int i = 0; i < 2; ++i) {
        PlacePixels(cmdShift[i], 598, 52 + 32 * i, 30, 30);
        cmdShift[i].Style = 1;
        cmdShift[i].SetPicture(forms::LoadResPicture(i == 0 ? "desk_shift_up" : "desk_shift_down", forms::vbButtonFace));
        cmdShift[i].SetToolTipText(shiftTips[i]);
        PlacePixels(cmdNavigate[i], 598, 130 + 32 * i, 30, 30);
        cmdNavigate[i].Style = 1;
        // Faces 4 and 5 are the up and down arrows, so i = 0 gives "Previous" the arrow up.
        cmdNavigate[i].SetPicture(BuildButtonFace(4 + i));
        cmdNavigate[i].SetToolTipText(navTips[i]);
    }
    PlacePixels(ucViewportA1, 634, 52, 262, 244);
    PlacePixels(lblBgdSize, 262, 300, 634, 16);
    PlacePixels(txbSetting, 262, 318, 634, 22);
    txbSetting.Locked = true;
    // The colour swatch lies over the right end of the text box: it starts at 876 and ends at 894,
    // two pixels inside the box's edge at 896. Form_Activate places it again from the box's actual
    // size.
    PlacePixels(picSetting, 262 + 634 - 20, 320, 18, 18);
    picSetting.SetBorderStyle(0);
    picSetting.SetToolTipText("Frame transparent color (if transparency set)");
    PlacePixels(lblFrameRef, 262, 344, 120, 16);
    PlacePixels(lblDataPerOrigFile, 390, 344, 400, 16);

    DesignSettings();
    DesignSources();

    basGIFaniWindows::DesignProgressBar(picProgressContainer, picProgress, 0, 584, 904, 16);
    picNoAutoRedraw.SetVisible(false);
    picNoAutoRedraw.SetBorderStyle(0);
    picNoAutoRedraw.SetScaleMode(forms::vbPixels);
    Timer1.SetEnabled(false);
    // This is the wait before the first tick after loading; from then on Timer1_Timer sets the
    // interval from the delay of the frame it shows.
    Timer1.SetInterval(10);
    for (forms::Label* l : {&lblFileCount, &lblBgdSize, &lblFrameRef, &lblDataPerOrigFile}) l->BackStyle = 0;
    // Boxes show their back colour once cleared.
    for (forms::PictureBox* p : {&picContainer, &picProgressContainer, &picTranspColor, &picThumbnail}) p->Cls();
}

void frmOrvikGIFaniBuild::DesignSettings() {
    forms::Frame& f = fraSet[0];
    PlacePixels(f, 262, 364, 452, 212);
    f.SetCaption("Frame settings");
    f.BackColor = kLightGrey;
    const struct {
        int x, y, w;
        const char* text;
    } labels[] = {{10, 24, 60, "Delay: "},
                  {10, 54, 60, "Disposal:"},
                  {10, 84, 90, "[Left, Top] : "},
                  {234, 84, 140, "(Frame 1 always 0, 0)"},
                  {10, 114, 80, "Transparent"},
                  {206, 114, 240, "Color  (Right click image)"},
                  {10, 144, 90, "Palette scope"}};
    // Labels 0 to 6 sit inside the frame; 7 and 8 are placed further down, outside it. The order
    // of the table matters, since label 5 is rewritten with the colour picked on the preview.
    for (int i = 0; i < 7; ++i) {
        PlaceIn(lblSetting[i], f, labels[i].x, labels[i].y, labels[i].w, 16);
        lblSetting[i].SetCaption(labels[i].text);
        lblSetting[i].BackStyle = 0;
    }
    PlaceIn(cboDelay, f, 100, 20, 70, 22);
    PlaceIn(cboDisposal, f, 100, 50, 130, 22);
    PlaceIn(cboPosLeft, f, 100, 80, 62, 22);
    PlaceIn(cboPosTop, f, 166, 80, 62, 22);
    PlaceIn(cboTransparent, f, 100, 110, 62, 22);
    PlaceIn(picTranspColor, f, 172, 110, 28, 22);
    picTranspColor.BackColor = kWhite;
    picTranspColor.SetToolTipText("Transparent color (applicable only if transparency set)");
    PlaceIn(cboPaletteScope, f, 100, 140, 90, 22);
    for (forms::ComboBox* c : {&cboDelay, &cboDisposal, &cboPosLeft, &cboPosTop, &cboTransparent, &cboPaletteScope})
        c->Style = 2;
    PlaceIn(ckbSetSingly, f, 10, 178, 200, 20);
    ckbSetSingly.SetCaption("Set current frame only");
    ckbSetSingly.BackColor = kLightGrey;
    PlaceIn(cmdSet, f, 340, 170, 100, 30);
    cmdSet.SetCaption("Set");
    cmdSet.SetToolTipText("Proceed to set settings");

    PlacePixels(ckbInterlaced, 726, 370, 160, 20);
    ckbInterlaced.SetCaption("Interlaced");
    ckbInterlaced.BackColor = kLightGrey;
    PlacePixels(lblSetting[8], 726, 398, 100, 16);
    lblSetting[8].SetCaption("Loop");
    PlacePixels(txbLoop[0], 830, 394, 60, 22);
    txbLoop[0].SetText("0");
    PlacePixels(lblSetting[7], 726, 426, 100, 16);
    lblSetting[7].SetCaption("Palette sorted");
    PlacePixels(txbLoop[1], 830, 422, 60, 22);
    txbLoop[1].SetText("No");
    // These two boxes show values and take no input.
    for (int i = 0; i < 2; ++i) {
        txbLoop[i].Locked = true;
        txbLoop[i].SetEnabled(false);
    }
    for (int i = 7; i <= 8; ++i) lblSetting[i].BackStyle = 0;
    PlacePixels(imgComment, 726, 454, 160, 16);
    imgComment.SetCaption("Comment");
    imgComment.BackStyle = 0;
    PlacePixels(txbComment, 726, 472, 170, 104);
    txbComment.MultiLine = true;
    txbComment.ScrollBars = 2;
}

void frmOrvikGIFaniBuild::WireEvents() {
    // Each handler keeps its button's index, so cmdButton_Click can serve the whole array.
    cmdButton.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdButton_Click(i); }); });
    cmdHelp.Click.Connect([this] { cmdHelp_Click(); });
    Timer1.TimerEvent.Connect([this] { Timer1_Timer(); });
    ucViewportA1.NotifyClickData.Connect(
        [this](int32_t b, int32_t x, int32_t y, int32_t c) { ucViewportA1_NotifyClickData(b, x, y, c); });
}

// ---- Life ----

void frmOrvikGIFaniBuild::Form_Load() {
    // Set until the codec objects exist, so that a click event raised while the lists are being
    // filled starts no command.
    BuildBusy = true;
    // A result exists only once a creation succeeded; a window closed any other way made nothing.
    if (Request) *Request = NewAnimationRequest{};
    Closes.Clear();
    // Armed at each load, so the one-time part of Form_Activate runs again when the window is
    // opened anew.
    FirstActivation = true;
    StopTestRun();
    cboPattern.Clear();
    cboPattern.AddItem("*.gif");
    cboPattern.AddItem("(All supported formats)");
    cboPattern.AddItem("*.bmp");
    cboPattern.AddItem("*.jpg;*.jpeg;*.jpe");
    // These two patterns come last, so the four before them keep their positions whether or not
    // GDI+ is available.
    if (basOrvikMain::GDIplusAvailable != 0) {
        cboPattern.AddItem("*.png;*.apng");
        cboPattern.AddItem("*.tif;*.tiff");
    }
    cboPattern.SetListIndex(0);
    AppliedPattern = cboPattern.List(0);
    // The number passed is a list index: 10 is a delay of 10 hundredths, 1 in the palette scopes
    // is "Local", and 2 in the disposals is "To background".
    basGIFaniSettingLists::FillDelays(cboDelay, 10);
    basGIFaniSettingLists::FillPaletteScopes(cboPaletteScope, 1);
    basGIFaniSettingLists::FillDisposals(cboDisposal, 2);
    cboTransparent.Clear();
    cboTransparent.AddItem("Yes");
    cboTransparent.AddItem("No");
    cboTransparent.SetListIndex(1);
    for (forms::ComboBox* c : {&cboPosLeft, &cboPosTop}) {
        c->Clear();
        c->AddItem("0");
        c->SetListIndex(0);
    }
    Entries.fill(BuildEntry{});
    lblFrameRef.SetCaption("");
    lblDataPerOrigFile.SetCaption("");
    // Created at every load because Form_Unload releases them.
    cGIFBuild = std::make_unique<clsGIF>();
    ConvertPal = std::make_unique<clsPal>();
    ConvertDither = std::make_unique<clsPalDither>();
    ConvertGIF = std::make_unique<clsGIF>();
    PNGReader = std::make_unique<clsPNG>();
    BuildBusy = false;
}

void frmOrvikGIFaniBuild::Form_Activate() {
    // Activation comes back whenever the window regains the focus, for instance after a dialog.
    // Without this test the entries collected so far would be cleared each time.
    if (!FirstActivation) return;
    FirstActivation = false;
    basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, false, true);
    ResetEntrySettings();
    lisEntries.Clear();
    lblFileCount.SetCaption("Frame Count:  0");
    lblBgdSize.SetCaption("");
    txbSetting.SetText("");
    picSetting.SetVisible(false);
    // Move works in twips here, so the margins of 2 and 4 pixels are converted first.
    picSetting.Move(txbSetting.Left() + txbSetting.Width() - picSetting.Width() - forms::PixelsToTwips(2),
                    txbSetting.Top() + forms::PixelsToTwips(2), picSetting.Width(),
                    txbSetting.Height() - forms::PixelsToTwips(4));
    // Remove, summary and test run need entries, and the list is empty now. RemoveSelectedEntries
    // sets the same three buttons from what is left in the list.
    for (int i = 1; i <= 3; ++i) cmdButton[i].SetEnabled(false);
    CurrentFolder = ReadLastFolder();
    // Without a remembered folder, or when that folder is gone, the window opens on the program's
    // own.
    if (CurrentFolder.empty() || !basOrvikMain::DirExists(CurrentFolder)) {
        CurrentFolder = basOrvikMain::ProgramFolder;
        // "/app/" becomes "/app", while a lone "/" is kept, since cutting it would leave an empty
        // path.
        if (CurrentFolder.size() > 1 && CurrentFolder.back() == '/') CurrentFolder.pop_back();
    }
    // The same folder is read again quietly: the refill below runs either way, and it shows the
    // folder's drive.
    FolList.SetPath(CurrentFolder);
    FolList_Change();
    UpdateMoveButtons();
    ucViewportA1.SetToReportRightClickDataInScrollMode(true);
}

void frmOrvikGIFaniBuild::Form_QueryUnload(int& Cancel, int UnloadMode) {
    Closes.QueryUnload(Cancel, UnloadMode);
}

void frmOrvikGIFaniBuild::Form_Unload(int&) {
    // Comes first because it still selects a row and clears cGIFBuild, which is released below.
    forms::Step([&] { StopTestRun(); });
    // StopTestRun leaves early when no test runs; this line turns the timer off in either case,
    // before the bitmaps it draws into are cleared.
    Timer1.SetEnabled(false);
    // Null from here until the next load, which is why the timer and StopTestRun test the pointer
    // before using it.
    forms::Step([&] { cGIFBuild.reset(); });
    forms::Step([&] { SourceDIB.ClearUp(); });
    forms::Step([&] { ConvertedDIB.ClearUp(); });
    forms::Step([&] { TestRunDIB.ClearUp(); });
    forms::Step([&] { TestRunBgdDIB.ClearUp(); });
    ConvertPal.reset();
    ConvertDither.reset();
    forms::Step([&] { ConvertGIF.reset(); });
    PNGReader.reset();
    forms::Step([&] { WriteLastFolder(CurrentFolder); });
}

// ---- Commands ----

void frmOrvikGIFaniBuild::cmdButton_Click(int Index) {
    // Exit during a command (a build) is the user's close, as the title bar's is.
    if (Index == 6 && Closes.Note()) return;
    // DoEvents during a removal or a build lets further clicks through; dropping them here keeps
    // one command from starting inside another.
    if (BuildBusy) return;
    forms::CommandCloses::Command command(Closes);
    switch (Index) {
        case 0:
            StopTestRun();
            if (!picThumbnail.HasPicture()) {
                forms::MsgBox("No file yet or unable to load the file (size too big or unsuitable)", forms::vbOKOnly,
                              basic::AppTitle);
                return;
            }
            AddHighlightedFiles();
            ResetEntrySettings();
            if (EntryCount() > 0) lisEntries_Click();
            RefreshAfterListChange();
            break;
        case 1: RemoveSelectedEntries(); break;
        case 2: ShowSummary(); break;
        case 3: StartTestRun(); break;
        case 4: StopTestRun(); break;
        case 5: CreateAnimation(); break;
        case 6: ExitWindow(); break;
        default: break;
    }
}

void frmOrvikGIFaniBuild::ExitWindow() {
    StopTestRun();
    // The caller reads the request after the window closes, and an empty one tells it that no
    // animation was made.
    if (Request) *Request = NewAnimationRequest{};
    forms::Unload(*this);
}

void frmOrvikGIFaniBuild::RemoveSelectedEntries() {
    StopTestRun();
    const int n = EntryCount();
    if (n == 0) return;
    if (lisEntries.SelCount() == 0) {
        forms::MsgBox("No item selected yet.", forms::vbOKOnly, BoxTitle);
        return;
    }
    // With one row in the list and at least one selected, the selected row is the whole list.
    if (n == 1) {
        lisEntries.Clear();
    } else {
        // c finds the first selected row, and d, the row before it, is selected once the removal
        // is done. With rows 2 and 3 of five selected, c is 2 and row 1 is chosen; when row 0
        // goes, d is 0 and the new first row is chosen.
        int c = 0;
        while (c < n && !lisEntries.Selected(c)) ++c;
        const int d = c > 0 ? c - 1 : 0;
        BuildBusy = true;
        // The index moves on only past a row that stays, because removing a row pulls the next one
        // into its place. ListCount is asked again each time for the same reason.
        for (int i = 0; i < lisEntries.ListCount();) {
            if (lisEntries.Selected(i)) lisEntries.RemoveItem(i);
            else ++i;
            forms::DoEvents();
        }
        if (EntryCount() > 0) {
            for (int i = 0; i < EntryCount(); ++i) lisEntries.SetSelected(i, false);
            lisEntries.SetListIndex(std::min(d, EntryCount() - 1));
            lisEntries.SetSelected(std::min(d, EntryCount() - 1), true);
        }
        BuildBusy = false;
    }
    ResetEntrySettings();
    if (EntryCount() > 0) {
        lisEntries_Click();
        SetFrameCountCaption();
    }
    const bool any = EntryCount() > 0;
    for (int i = 1; i <= 3; ++i) cmdButton[i].SetEnabled(any);
    RefreshAfterListChange();
}

void frmOrvikGIFaniBuild::SetFrameCountCaption() {
    lblFileCount.SetCaption("Frame Count:  " + std::to_string(EntryCount()));
}

// Called before a build, so that an unsuitable size costs no work. The first test that fails tells
// the user and ends the checks; a merely large size is left to the user's answer.
bool frmOrvikGIFaniBuild::BackgroundChecks() {
    const int32_t w = BuildBgdWidth, h = BuildBgdHeight;
    if (w < 1 || h < 1) {
        forms::MsgBox(std::string("Invalid background size at 0 x 0.") + kCrLf, forms::vbOKOnly, BoxTitle);
        return false;
    }
    if (w > MaxSide || h > MaxSide) {
        forms::MsgBox("Background width or height cannot exceed " + basic::Format(double(MaxSide), "##,000") +
                          " pixels.",
                      forms::vbOKOnly, BoxTitle);
        return false;
    }
    // Multiplied in 64 bits, as the product of two 32-bit sides could overflow before it is
    // compared.
    if (int64_t(w) * h > MaxPixels) {
        forms::MsgBox("Background size cannot exceed " + basic::Format(double(MaxPixels), "##,000,000") + " pixels.",
                      forms::vbOKOnly, BoxTitle);
        return false;
    }
    // One long side is enough to ask: 801 x 10 brings up the question, 800 x 600 does not.
    if (w > 800 || h > 600) {
        const std::string q = "Background size at " + std::to_string(w) + " x " + std::to_string(h) + kCrLf +
                              "appears to be too large.  Proceed still?" + kCrLf;
        if (forms::MsgBox(q, forms::vbYesNo | forms::vbQuestion, BoxTitle) != forms::vbYes) return false;
    }
    return true;
}

// A "No" and a failed build both give false, so callers need only stop. BuildBusy is set after the
// answer and covers just the build; on true, cGIFBuild holds the frames for the caller to use.
bool frmOrvikGIFaniBuild::AskAndBuild(const std::string& question) {
    if (forms::MsgBox(question + kCrLf, forms::vbYesNo | forms::vbQuestion, BoxTitle) != forms::vbYes) return false;
    BuildBusy = true;
    const bool built = BuildFromList();
    BuildBusy = false;
    return built;
}

void frmOrvikGIFaniBuild::ShowSummary() {
    StopTestRun();
    // The count is tested first, so an empty list ends the command without a message about the
    // background size.
    if (EntryCount() == 0 || !BackgroundChecks()) return;
    if (!AskAndBuild("Proceed to build and display summary of frame settings?")) return;
    if (!Closing())
        frmOrvikGIFaniDataSummary::ShowFor(
            *cGIFBuild, "", lblBgdSize.Caption(),
            SummaryRequest{.source = GIFaniSummaryFromBuild, .startFrame = 1, .printTitle = "Untitled"});
    forms::DoEvents();
    // Events handled just before may have unloaded the window and released the animation, hence
    // the test. The build served the summary alone and is emptied again.
    if (cGIFBuild) cGIFBuild->ClearUp();
}

void frmOrvikGIFaniBuild::StartTestRun() {
    // A second start while the timer runs acts as a stop.
    if (Timer1.Enabled()) {
        StopTestRun();
        return;
    }
    if (EntryCount() < 2) {
        forms::MsgBox("You have only a single frame currently.", forms::vbOKOnly, BoxTitle);
        return;
    }
    if (!BackgroundChecks() || !AskAndBuild("Proceed to build and test run all frames?")) return;
    cmdButton[3].SetVisible(false);
    cmdButton[4].SetVisible(true);
    // The timer counts up before it draws, so starting from 0 makes frame 1 the first one shown.
    TestRunFrame = 0;
    // TestRunDIB is the canvas on which the frames are drawn one over another. TestRunBgdDIB holds
    // the plain colour of the viewport, from which the canvas can be repainted.
    TestRunDIB.CreateBlankDIB(BuildBgdWidth, BuildBgdHeight, 24, 0, true);
    TestRunBgdDIB.CreateBlankDIB(BuildBgdWidth, BuildBgdHeight, 24, 0, true);
    basOrvikMain::FillRectOleColor(TestRunBgdDIB.DIBhDC(), ucViewportA1.ViewportBackColor(), 0, 0, BuildBgdWidth,
                                   BuildBgdHeight);
    ucViewportA1.DIB.CreateBlankDIB(BuildBgdWidth, BuildBgdHeight, 32, kWhite);
    ucViewportA1.ViewportResize();
    // Started last, because a tick draws into the bitmaps created above.
    Timer1.SetEnabled(true);
}

void frmOrvikGIFaniBuild::Timer1_Timer() {
    if (EntryCount() < 2 || !cGIFBuild || cGIFBuild->FramesCount() < 1) return;
    forms::DoEvents();
    // The events just handled may include a click on stop or the closing of the window, so the
    // timer and the animation are looked at again before a frame is drawn.
    if (!Timer1.Enabled() || !cGIFBuild) return;
    ++TestRunFrame;
    // Returns to frame 1 past the end of the list or of the built animation, whichever is shorter.
    if (TestRunFrame > EntryCount() || TestRunFrame > cGIFBuild->FramesCount()) TestRunFrame = 1;
    // Frames count from 1 and entries from 0, so frame k takes the delay of Entries[k - 1].
    // Hundredths become milliseconds: a delay of 7 gives an interval of 70.
    const int k = TestRunFrame;
    // A delay of 0 plays at the timer's shortest step instead of stopping the test run.
    Timer1.SetInterval(std::max(10, Entries[size_t(k - 1)].Delay * 10));
    const uint8_t disposal = cGIFBuild->FrameDisposalMethod(k);
    // With disposal 0 or 1, frame k is drawn over what earlier frames left on the canvas. With 2
    // or 3 the canvas is repainted first, in the frame's transparent colour if it uses one,
    // otherwise from the background bitmap.
    if (disposal == 2 || disposal == 3) {
        if (cGIFBuild->FrameUseTransparentColor(k)) {
            uint32_t c = cGIFBuild->FrameTransparentColor(k);
            TestRunDIB.ColorBackGroundDIB(TestRunDIB, c);
        } else {
            TestRunDIB.PaintFromDIBtoDIB(TestRunBgdDIB, TestRunDIB);
        }
    }
    cGIFBuild->FrameDraw(TestRunDIB.DIBhDC(), k, 0, 0, false, true);
    ucViewportA1.DIB.PaintFromDIBtoDIB(TestRunDIB, ucViewportA1.DIB);
    ucViewportA1.ViewportResize();
}

// Does nothing unless a test is running, so commands can call it without asking. After a run it
// leaves the list on the frame last shown.
void frmOrvikGIFaniBuild::StopTestRun() {
    if (!Timer1.Enabled()) return;
    Timer1.SetEnabled(false);
    cmdButton[3].SetVisible(true);
    cmdButton[4].SetVisible(false);
    const int n = EntryCount();
    if (n < 2) return;
    // A stop before the first tick finds 0 here. The number is held to 1 .. n because it becomes a
    // list row just below.
    if (TestRunFrame < 1) TestRunFrame = 1;
    if (TestRunFrame > n) TestRunFrame = int16_t(n);
    // Covers the change of selection row by row; it is lifted before lisEntries_Click is called
    // for the row finally chosen.
    BuildBusy = true;
    for (int i = 0; i < n; ++i) lisEntries.SetSelected(i, false);
    lisEntries.SetListIndex(TestRunFrame - 1);
    lisEntries.SetSelected(TestRunFrame - 1, true);
    BuildBusy = false;
    forms::DoEvents();
    // The frames built for the run are dropped, and the next run or summary builds them again from
    // the list.
    if (cGIFBuild) cGIFBuild->ClearUp();
    lisEntries_Click();
}

// A right click on the preview picks the transparent colour; the position is not used, only the
// colour reported with it. The swatch and its label show the choice. The entries' TransparentColor
// is all that changes in them, so this does not by itself make a frame transparent.
void frmOrvikGIFaniBuild::ucViewportA1_NotifyClickData(int32_t inButton, int32_t, int32_t, int32_t inColor) {
    if (BuildBusy || !ucViewportA1.DIB.DIBhDIB()) return;
    if (EntryCount() == 0 || inButton != forms::vbRightButton) return;
    forms::Step([&] {
        picTranspColor.BackColor = uint32_t(inColor);
        picTranspColor.Cls();
    });
    forms::Step([&] { lblSetting[5].SetCaption(RGBText(inColor) + "  (Right click image)"); });
    forms::Step([&] {
        // Unless "Set current frame only" is checked, every slot of Entries takes the colour,
        // including those beyond the rows in use. Otherwise it goes to the current row, and with
        // no current row nothing is stored.
        if (ckbSetSingly.Value() != forms::vbChecked) {
            for (BuildEntry& e : Entries) e.TransparentColor = inColor;
        } else if (const int k = lisEntries.ListIndex(); k >= 0 && k < MaxEntries) {
            Entries[size_t(k)].TransparentColor = inColor;
        }
    });
}

void frmOrvikGIFaniBuild::cmdHelp_Click() {
    StopTestRun();
    basOrvikMain::ShowHelpFile(1002, BoxTitle);
}

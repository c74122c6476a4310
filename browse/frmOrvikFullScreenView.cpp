// The full-screen viewer: its set-up, the fitted and actual-size drawing, half-tone, rotation,
// stepping through the browser's files and the keys.
#include "browse/frmOrvikFullScreenView.h"

#include <algorithm>

#include "app/basOrvikMain_paths.h"
#include "app/basOrvikMain_state.h"
#include "browse/browse_art.h"
#include "browse/frmOrvikFileBrowser.h"
#include "core/basGDIProc.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/forms/respicture.h"

namespace {

using forms::PixelsToTwips;

constexpr uint32_t kViewGrey = 0x808080, kButtonGrey = 0xC0C0C0, kInfoCyan = 0xFFFFC0;
// The strip of the buttons above the picture and the one below it.
constexpr int kButtonStrip = 28, kStrips = 50;

const std::string kQuotedBrowse = "\"Browse To Load\"";

}  // namespace

// Sets up what stays the same for each showing: looks, tips, glyphs and click handlers. Places
// that depend on the screen, and the picture itself, wait for Setup.
frmOrvikFullScreenView::frmOrvikFullScreenView() {
    Name = "frmOrvikFullScreenView";
    forms::DialogFrame(*this, 0, forms::TitleBar::NoControlBox);
    // Lets the window see the keys whichever control has the focus; Esc, N and P depend on it.
    KeyPreview = true;
    BackColor = kViewGrey;
    SetScaleMode(forms::vbPixels);
    AutoRedraw = true;
    Cls();

    // Position and width are in twips. The left of 0 is provisional: Setup lines the buttons up by
    // their widths.
    auto button = [](forms::CommandButton& b, int widthTwips, const std::string& tip) {
        b.Move(0, 15, widthTwips, 345);
        b.Style = 1;
        b.BackColor = kButtonGrey;
        b.FontName = "Times New Roman";
        b.FontSize = 9;
        b.FontBold = true;
        b.SetToolTipText(tip);
    };
    button(cmdHalfTone, 375, "Toggle half tone");
    button(cmdPrev, 420, "Previous (P)   (Available if screen invoked from " + kQuotedBrowse + " panel)  ");
    button(cmdNext, 420, "Next (N)    (Available if screen invoked from " + kQuotedBrowse + " panel)  ");
    button(cmdRotateLeft, 420, "Rotate left");
    button(cmdRotateRight, 420, "Rotate right");
    button(cmdSize[0], 420, "View at original size (if actual is smaller in width/height)");
    button(cmdSize[1], 420, "View at full screen size");
    button(cmdExit, 420, "Exit (Esc)");
    cmdExit.SetCaption("X");
    using browse_art::Glyph;
    cmdPrev.SetPicture(browse_art::Draw(Glyph::Previous, 20, 17, kButtonGrey));
    cmdNext.SetPicture(browse_art::Draw(Glyph::Next, 20, 17, kButtonGrey));
    cmdPrev.SetDisabledPicture(browse_art::Draw(Glyph::Previous, 20, 17, kButtonGrey, kViewGrey));
    cmdNext.SetDisabledPicture(browse_art::Draw(Glyph::Next, 20, 17, kButtonGrey, kViewGrey));
    cmdRotateLeft.SetPicture(forms::LoadResPicture("tb_turn_left", kButtonGrey));
    cmdRotateRight.SetPicture(forms::LoadResPicture("tb_turn_right", kButtonGrey));
    cmdSize[0].SetPicture(browse_art::Draw(Glyph::ActualSize, 22, 17, kButtonGrey));
    cmdSize[1].SetPicture(browse_art::Draw(Glyph::FullSize, 20, 17, kButtonGrey));
    cmdSize[0].SetDisabledPicture(browse_art::Draw(Glyph::ActualSize, 22, 17, kButtonGrey, kViewGrey));
    cmdSize[1].SetDisabledPicture(browse_art::Draw(Glyph::FullSize, 20, 17, kButtonGrey, kViewGrey));

    picFullSize.SetBorderStyle(0);
    picFullSize.BackColor = kViewGrey;
    picFullSize.Cls();
    picFullSize.SetScaleMode(forms::vbPixels);
    picFullSize.AutoRedraw = true;
    picFullSize.SetMousePointer(forms::vbArrow);
    for (forms::Label* l : {&lblInfo, &lblRemarks}) {
        l->AutoSize = true;
        l->BackColor = kViewGrey;
        l->ForeColor = kInfoCyan;
    }
    lblRemarks.SetCaption("Remarks:  Image of file on list in File Browser.");
    // This hidden list is the viewer's own copy of the file names, and its selected index is the
    // current position in browse mode.
    cboFile.Style = 2;
    cboFile.SetVisible(false);

    cmdHalfTone.Click.Connect([this] { cmdHalfTone_Click(); });
    cmdExit.Click.Connect([this] { cmdExit_Click(); });
    // Each handler captures its button's index, which cmdSize_Click uses to tell actual size from
    // fitted.
    cmdSize.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdSize_Click(i); }); });
    cmdRotateLeft.Click.Connect([this] { cmdRotateLeft_Click(); });
    cmdRotateRight.Click.Connect([this] { cmdRotateRight_Click(); });
    cmdNext.Click.Connect([this] { cmdNext_Click(); });
    cmdPrev.Click.Connect([this] { cmdPrev_Click(); });
}

void frmOrvikFullScreenView::ShowHalfTonePicture() {
    cmdHalfTone.SetPicture(browse_art::Draw(HalfTone ? browse_art::Glyph::HalfToneOn : browse_art::Glyph::HalfToneOff,
                                            19, 17, kButtonGrey));
}

// Browser must be set before Show, because Setup decides on browse mode by it. The modal Show
// returns once the window is closed, and LeftAt is read then.
int frmOrvikFullScreenView::ShowFor(frmOrvikFileBrowser& browser) {
    frmOrvikFullScreenView& view = forms::Default<frmOrvikFullScreenView>();
    view.Browser = &browser;
    // Reset for each showing, so that a window closed other than by its exit, or after a failed
    // load, answers -1.
    view.LeftAt = -1;
    view.Show(forms::Modal);
    // Without this a later opening by another caller would still count as browse mode.
    view.Browser = nullptr;
    return view.LeftAt;
}

// An exception in Setup doesn't leave this method; it only marks the window to be closed.
void frmOrvikFullScreenView::Form_Load() {
    exitAfterBusy_ = false;
    try {
        Setup();
    } catch (...) {
        // The window is still loading, so closing it is left to Form_Activate.
        CloseOnActivate = -1;
    }
    // Setup returns early on an empty list or a failed load with Busy still raised, so it is
    // lowered here for those paths too.
    Busy = 0;
}

void frmOrvikFullScreenView::Setup() {
    // Holds off steps, turns and exits while Setup lets events run.
    Busy = -1;
    Move(0, 0, forms::Screen::Width(), forms::Screen::Height());
    SetFullScreen(true);
    forms::DoEvents();
    ActualSizeMode = 0;
    BrowseMode = Browser ? -1 : 0;
    AreaWidth = InnerWidthPixels();
    // The 50 pixels are 28 for the buttons above and 22 for the remarks below: an inner height of
    // 1080 leaves 1030 for the picture.
    AreaHeight = InnerHeightPixels() - kStrips;
    forms::PlacePixels(cmdHalfTone, 2, 1);
    // Any nonzero setting becomes -1, the value that cmdHalfTone_Click toggles with 0.
    HalfTone = basOrvikMain::HalfToneInFullViewScreen != 0 ? -1 : 0;
    ShowHalfTonePicture();

    int32_t w = 0, h = 0;
    if (BrowseMode) {
        frmOrvikFileBrowser& browser = *Browser;
        BrowseFileCount = browser.filList.ListCount();
        if (BrowseFileCount == 0) {
            CloseOnActivate = -1;
            return;
        }
        lblRemarks.SetVisible(true);
        forms::PlacePixels(lblRemarks, 6, InnerHeightPixels() - forms::TwipsToPixels(lblRemarks.Height()) - 2);
        cboFile.Clear();
        // Copied in the browser's order, so that a position here, and so LeftAt, means the same
        // file there.
        for (int i = 0; i < BrowseFileCount; ++i) cboFile.AddItem(browser.filList.List(i));
        // With nothing selected in the browser the first file is shown.
        cboFile.SetListIndex(std::max(0, browser.filList.ListIndex()));
        FolderPath = browser.ListFolder();
        ShownFilePath = FolderPath + basic::Trim(cboFile.Text());
        if (!browser.LoadPicFileToDIBbrowse(ShownFilePath, cDIB)) {
            forms::MsgBox(ShownFilePath + "\r\nFailed to load the current image file.",
                          forms::vbExclamation | forms::vbOKOnly, basic::MessageTitle);
            CloseOnActivate = -1;
            return;
        }
        FittedSize(w, h);
        ShowInfoLine();
    } else {
        lblRemarks.SetVisible(false);
        lblInfo.SetCaption("( Reminder:  If to browse images in folder, invoke from " + kQuotedBrowse + " panel )");
        // Outside browse mode nothing is loaded: cDIB already holds the picture its opener put
        // there.
        FittedSize(w, h);
    }
    // The box takes exactly the fitted size, which is why the picture is then painted at 0, 0.
    PlacePictureBox(w, h);
    {
        forms::BusyPointer hourglass;
        FitAndPaint(0, 0, w, h);
        WorkDIB.ClearUp();
        forms::DoEvents();
    }
    // The buttons from the right edge leftwards.
    int left = InnerWidthPixels() - forms::TwipsToPixels(cmdExit.Width()) - 2;
    forms::PlacePixels(cmdExit, left, 1);
    // Each button is set against the one before it. At 15 twips to a pixel the 420 twips are 28
    // pixels, so in a width of 1920 the exit stands at 1890 and the next button at 1862.
    for (forms::CommandButton* b : {&cmdSize[1], &cmdSize[0], &cmdRotateRight, &cmdRotateLeft, &cmdNext, &cmdPrev}) {
        left -= forms::TwipsToPixels(b->Width());
        forms::PlacePixels(*b, left, 1);
    }
    // In browse mode the info line starts right after the half-tone button; the reminder is placed
    // to end 8 pixels before cmdPrev, so the buttons must have been placed already.
    if (BrowseMode) {
        forms::PlacePixels(lblInfo, forms::TwipsToPixels(cmdHalfTone.Left() + cmdHalfTone.Width()) + 5, 3);
    } else {
        lblInfo.Alignment = 1;
        forms::PlacePixels(lblInfo, forms::TwipsToPixels(cmdPrev.Left() - lblInfo.Width()) - 8, 3);
    }
    // A single file has no neighbour to step to.
    const bool walk = BrowseMode && BrowseFileCount > 1;
    cmdNext.SetEnabled(walk);
    cmdPrev.SetEnabled(walk);
    SetTopMost(true);
    Busy = 0;
    forms::DoEvents();
}

void frmOrvikFullScreenView::Form_Activate() {
    // Carries out the close that Form_Load or Setup asked for.
    if (CloseOnActivate) forms::Unload(*this);
}

// Frees the picture and both bitmaps, so the instance holds no image data between showings.
void frmOrvikFullScreenView::Form_Unload(int&) {
    picFullSize.SetPicture(imaging::Picture());
    cDIB.ClearUp();
    WorkDIB.ClearUp();
}

// The last argument allows enlarging: a 400 x 300 picture in an area of 1600 x 900 becomes 1200 x
// 900. The point is dropped, since PlacePictureBox works out the place itself.
void frmOrvikFullScreenView::FittedSize(int32_t& w, int32_t& h) {
    int32_t x = 0, y = 0;
    w = h = 0;
    cDIB.GetBestFitPointAndSize(AreaWidth, AreaHeight, x, y, w, h, true);
}

void frmOrvikFullScreenView::PlacePictureBox(int32_t w, int32_t h) {
    const int sw = forms::TwipsToPixels(forms::Screen::Width()), sh = forms::TwipsToPixels(forms::Screen::Height());
    // The box of the fitted picture: its place to the nearest pixel.
    const int left = basic::CLng((sw - w) / 2.0), top = basic::CLng((sh - h - kStrips) / 2.0) + kButtonStrip;
    // On a screen 1080 high a picture 900 high gets its top at (1080 - 900 - 50) / 2 + 28 = 93. An
    // empty size still gives a box of one pixel.
    forms::PlacePixels(picFullSize, left, top, std::max(1, w), std::max(1, h));
}

// Scales from cDIB at its own size each time, so repeated changes of view don't add up losses. It
// also sets both size buttons for a fitted drawing.
void frmOrvikFullScreenView::FitAndPaint(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!cDIB.DIBhDIB() || w <= 0 || h <= 0) return;
    const int32_t W = cDIB.DIBWidth(), H = cDIB.DIBHeight();
    if (basOrvikMain::GDIplusAvailable != 0) {
        // The GDI+ resize changes the bitmap it is given, so it works on a copy in WorkDIB and
        // cDIB keeps the full picture.
        if (WorkDIB.CreateBlankDIB(W, H, 32, 0xFFFFFF)) {
            WorkDIB.PaintFromDIBtoDIB(cDIB, WorkDIB);
            uint32_t key = 0xFFFFFF;
            bool restore = true;
            if (basGDIProc::ResizeDIBWithGDIplus(WorkDIB, w, h, HalfTone != 0, key, restore))
                gdi::BitBlt(picFullSize.hDC(), x, y, w, h, WorkDIB.DIBhDC(), 0, 0, gdi::SRCCOPY);
        }
    } else {
        cDIB.StretchPaintFromDIBToPic(cDIB, picFullSize, HalfTone != 0, x, y, w, h, 0, 0, W, H);
    }
    picFullSize.SetPictureFromImage();
    // Size buttons: the actual size only for a picture smaller than its fitted size both ways.
    cmdSize[0].SetEnabled(W < w && H < h);
    cmdSize[1].SetEnabled(false);
}

void frmOrvikFullScreenView::ShowInfoLine() {
    // The list index is zero-based, so index 0 of 12 files reads "1 / 12".
    lblInfo.SetCaption(basOrvikMain::ShortenPath(ShownFilePath, 80) + "    " + std::to_string(cDIB.DIBWidth()) + " x " +
                       std::to_string(cDIB.DIBHeight()) + "      [ " + std::to_string(cboFile.ListIndex() + 1) +
                       " / " + std::to_string(cboFile.ListCount()) + " ]");
}

// Redraws within the box as it stands: the box keeps its fitted size and the smaller picture is
// centred in it. It doesn't test Busy, which lets LayOutAgain call it during a step or turn.
void frmOrvikFullScreenView::cmdSize_Click(int Index) {
    if (!picFullSize.HasPicture()) return;
    forms::Step([this] { picFullSize.SetFocus(); });
    const int iw = picFullSize.InnerWidthPixels(), ih = picFullSize.InnerHeightPixels();
    int32_t x = 0, y = 0, w = 0, h = 0;
    forms::Step([&] {
        if (Index == 1) {
            ActualSizeMode = 0;
            FittedSize(w, h);
            x = basic::CLng((iw - w) / 2.0);
            y = basic::CLng((ih - h) / 2.0);
        } else {
            ActualSizeMode = -1;
            int32_t ox = 0, oy = 0;
            // Here enlarging is off, so a picture smaller than the box keeps its own size and a
            // larger one is still reduced.
            cDIB.GetBestFitPointAndSize(iw, ih, ox, oy, w, h, false);
            // Fix cuts the fraction off, where the fitted branch rounds: 803 spare pixels give 401
            // here and 402 there.
            x = int32_t(basic::Fix((iw - w) / 2.0));
            y = int32_t(basic::Fix((ih - h) / 2.0));
        }
    });
    forms::BusyPointer hourglass;
    forms::Step([this] {
        // Removes the former drawing, which would otherwise stay visible around a smaller picture.
        picFullSize.SetPicture(imaging::Picture());
        picFullSize.Cls();
    });
    // This sets both size buttons from w and h, and at actual size it would leave both disabled;
    // hence their states are set again below.
    forms::Step([&] { FitAndPaint(x, y, w, h); });
    // The pressed button stays greyed, the other offers the way back.
    cmdSize[Index].SetEnabled(false);
    cmdSize[1 - Index].SetEnabled(true);
    WorkDIB.ClearUp();
    forms::DoEvents();
}

void frmOrvikFullScreenView::cmdHalfTone_Click() {
    HalfTone = HalfTone ? 0 : -1;
    // Stored at once, so the next showing starts with the same choice.
    basOrvikMain::HalfToneInFullViewScreen = HalfTone;
    ShowHalfTonePicture();
    // An enabled actual-size button means that the fitted view is up, so size 1 is drawn again,
    // otherwise size 0.
    cmdSize_Click(cmdSize[0].Enabled() ? 1 : 0);
}

void frmOrvikFullScreenView::cmdRotateLeft_Click() { RotateImage(2); }
void frmOrvikFullScreenView::cmdRotateRight_Click() { RotateImage(3); }

// A quarter turn of the viewer's copy: code 2 to the left, 3 to the right.
void frmOrvikFullScreenView::RotateImage(int code) {
    if (Busy) return;
    // Keeps a second turn or a step from starting on cDIB while this one runs.
    Busy = -1;
    forms::Step([&] { TurnAndShow(code); });
    EndBusy();
}

// RotateImage and Step both end here. Busy goes down first, because cmdExit_Click would otherwise
// only put the exit off again.
void frmOrvikFullScreenView::EndBusy() {
    Busy = 0;
    if (!exitAfterBusy_) return;
    exitAfterBusy_ = false;
    // The window may already have been unloaded during the work, and then there is nothing left to
    // close.
    if (Loaded()) cmdExit_Click();
}

void frmOrvikFullScreenView::TurnAndShow(int code) {
    forms::BusyPointer hourglass;
    // Source and target are the same bitmap, so turns add up. A quarter turn makes 400 x 300 into
    // 300 x 400, which is why the layout has to follow.
    cDIB.RotateDIB(cDIB, code);
    LayOutAgain();
}

// The picture in cDIB shown afresh: fitted, and at its actual size again when that was on.
void frmOrvikFullScreenView::LayOutAgain() {
    int32_t w = 0, h = 0;
    FittedSize(w, h);
    picFullSize.SetPicture(imaging::Picture());
    PlacePictureBox(w, h);
    picFullSize.Cls();
    FitAndPaint(0, 0, w, h);
    if (BrowseMode) ShowInfoLine();
    // FitAndPaint has just decided whether the picture is small enough for this. If not,
    // ActualSizeMode stays set and takes effect again at the next small picture.
    if (ActualSizeMode && cmdSize[0].Enabled()) cmdSize_Click(0);
}

// Loads the file at index and shows it. On failure it reports the file and answers false, with
// cDIB and the picture on screen as they were.
bool frmOrvikFullScreenView::ShowNeighbourFile(int index) {
    ShownFilePath = FolderPath + basic::Trim(cboFile.List(index));
    // Loaded into WorkDIB first, so that a failed load can't spoil the picture in cDIB.
    if (!Browser || !Browser->LoadPicFileToDIBbrowse(ShownFilePath, WorkDIB)) {
        forms::MsgBox(ShownFilePath + "\r\nFailed to load the image file.", forms::vbExclamation | forms::vbOKOnly,
                      basic::MessageTitle);
        return false;
    }
    forms::BusyPointer hourglass;
    // The copy must be made before LayOutAgain, whose painting may use WorkDIB as scratch space.
    if (cDIB.CreateBlankDIB(WorkDIB.DIBWidth(), WorkDIB.DIBHeight(), 32, 0xFFFFFF)) cDIB.PaintFromDIBtoDIB(WorkDIB, cDIB);
    LayOutAgain();
    return true;
}

// One step through the list, +1 next or -1 previous, past unreadable files while the user agrees.
void frmOrvikFullScreenView::Step(int direction) {
    // A step asked for during another step or a turn is dropped, not queued.
    if (Busy) return;
    Busy = -1;
    const int n = cboFile.ListCount();
    int i = cboFile.ListIndex();
    // Loading lets events run, so the window is checked again before each further try.
    while (n > 0 && Loaded()) {
        // Wraps at both ends: in a list of 5, next from 4 goes to 0 and previous from 0 goes to 4.
        i = direction > 0 ? (i + 1 >= n ? 0 : i + 1) : (i - 1 < 0 ? n - 1 : i - 1);
        // Moved before the load, so the position handed back at exit is that of the last file
        // tried, even if it failed.
        cboFile.SetListIndex(i);
        if (ShowNeighbourFile(i)) break;
        // With two files and one unreadable, only the picture already on show remains, so stepping
        // is switched off instead of offering another try.
        if (BrowseFileCount < 3) {
            cmdNext.SetEnabled(false);
            cmdPrev.SetEnabled(false);
            break;
        }
        if (forms::MsgBox("Continue to try next file, if any?", forms::vbQuestion | forms::vbYesNo,
                          basic::MessageTitle) != forms::vbYes)
            break;
    }
    EndBusy();
}

void frmOrvikFullScreenView::cmdNext_Click() { Step(1); }
void frmOrvikFullScreenView::cmdPrev_Click() { Step(-1); }

// The one place that sets LeftAt; a window closed in another way leaves it at -1.
void frmOrvikFullScreenView::cmdExit_Click() {
    // The step's picture and list stay until it has ended.
    if (Busy) {
        exitAfterBusy_ = true;
        return;
    }
    if (BrowseMode) LeftAt = cboFile.ListIndex();
    forms::Unload(*this);
}

void frmOrvikFullScreenView::Form_KeyUp(int& KeyCode, int) { KeyReleased(KeyCode); }

void frmOrvikFullScreenView::KeyReleased(int KeyCode) {
    // Esc comes before the Busy test because cmdExit_Click remembers an exit asked for during a
    // step or turn, whereas N and P are dropped then.
    if (KeyCode == forms::vbKeyEscape) {
        cmdExit_Click();
        return;
    }
    if (!BrowseMode || Busy) return;
    // Key codes of letters are those of the capitals, so N works with or without Shift. The test
    // of Enabled gives the keys the same limits as the buttons.
    if (KeyCode == 'N' && cmdNext.Enabled()) cmdNext_Click();
    else if (KeyCode == 'P' && cmdPrev.Enabled()) cmdPrev_Click();
}

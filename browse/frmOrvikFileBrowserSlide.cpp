// The slide show window: its set-up, the start, the timer's slide changes with their transitions,
// the buttons, keys and pop-up menus, the flip and rotate choices and the background music.
#include "browse/frmOrvikFileBrowserSlide.h"

#include <algorithm>

#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain_paths.h"
#include "app/basOrvikMain_state.h"
#include "app/basOrvikMain_system.h"
#include "browse/browse_art.h"
#include "browse/frmOrvikFileBrowser.h"
#include "browse/slide_transitions.h"
#include "platform/basic/basic.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/win/sound.h"

namespace {

// Plays the browser's listed files as a modal full-screen show and hands the last position back to
// the browser. ShowFor opens the window, Form_Load copies the list and settings, and the first
// activation measures the screen and calls StartSlideShow; after that each timer tick moves
// CurrentIndex on and calls ShowSlide. Slides run events while they change, so handlers can nest:
// RunningStep postpones a close to the end of the outermost step, and WaitForChange queues
// commands until the change is over. The hidden cboFile holds the play list, its ListIndex names
// the entry being loaded, and SlideEntries runs parallel to it.
constexpr uint32_t kBlack = 0x000000, kBarGrey = 0xC0C0C0, kSlideCyan = 0xFFFF00;

// The position in kSlideButtons is the Index that cmdSlideControl_Click switches on, so reordering
// the table changes what the buttons do.
struct SlideButton {
    const char* tip;
    int left, width;
    browse_art::Glyph glyph;
};
constexpr SlideButton kSlideButtons[7] = {
    {"Previous", 0, 34, browse_art::Glyph::Previous},  {"Toggle pause/play", 34, 34, browse_art::Glyph::Pause},
    {"Slower", 64, 17, browse_art::Glyph::Slower},     {"Faster", 81, 17, browse_art::Glyph::Faster},
    {"Change slide style", 98, 34, browse_art::Glyph::Style}, {"Flip/flap or rotate", 132, 34, browse_art::Glyph::Flip},
    {"Exit", 164, 34, browse_art::Glyph::Exit},
};

// The positions are read as numbers by mnuPopupSub_Click and Form_Load: 0 and 2 set sizes 0 and 1,
// 4 to 12 are size 2 with style Index - 4, 14 to 22 are size 3 with style Index - 14, and 24
// leaves the menu. An item added or moved here needs the same change there.
const char* const kPopupItems[25] = {
    "Original Size   (No Transition)",
    "-",
    "Original Size Projected Full Screen Size  (No Transition)",
    "-",
    "Per Start Frame Size  -  Ordinary  (No Transition)",
    "Per Start Frame Size  -  Slide",
    "Per Start Frame Size  -  Page",
    "Per Start Frame Size  -  Wipe",
    "Per Start Frame Size  -  Curtain",
    "Per Start Frame Size  -  Radial",
    "Per Start Frame Size  -  Fan",
    "Per Start Frame Size  -  Diagonal",
    "Per Start Frame Size  -  Porthole",
    "-",
    "(^^)   Projected Full Screen  Size  -  Ordinary  (No Transition)",
    "(^^)   Projected Full Screen  Size  -  Slide",
    "(^^)   Projected Full Screen  Size  -  Page",
    "(^^)   Projected Full Screen  Size -  Wipe",
    "(^^)   Projected Full Screen  Size  -  Curtain",
    "(^^)   Projected Full Screen  Size  -  Radial",
    "(^^)   Projected Full Screen  Size  -  Fan",
    "(^^)   Projected Full Screen  Size  -  Diagonal",
    "(^^)   Projected Full Screen  Size  -  Porthole",
    "-",
    "Exit menu",
};

// Items 0 to 3 are stored as choices 1 to 4, item 5 clears the stored choices, and the rest only
// resume the show.
const char* const kPopup2Items[8] = {"Flip Horizontal", "Flip Vertical", "Rotate Left 90 Degree", "Rotate Right 90 Degree",
                                     "-", "Per Original File", "-", "Exit menu"};

}  // namespace

// Counts the steps of the show that run at once (one inside the events another lets run); a close
// or a command asked for meanwhile happens when the outermost has ended.
class frmOrvikFileBrowserSlide::RunningStep {
public:
    explicit RunningStep(frmOrvikFileBrowserSlide& f) : f_(f) { ++f_.running_; }
    // Only the outermost step acts here. A requested close wins over waiting commands, which are
    // dropped because the lists they work on are cleared by the unload.
    ~RunningStep() {
        if (--f_.running_ != 0) return;
        if (f_.closeRequested_) {
            f_.waiting_.clear();
            if (f_.Loaded()) forms::Unload(f_);
            return;
        }
        f_.RunWaitingCommands();
    }
    // A copy would decrement running_ a second time without having incremented it, and the window
    // could then unload inside a running step.
    RunningStep(const RunningStep&) = delete;
    RunningStep& operator=(const RunningStep&) = delete;

private:
    frmOrvikFileBrowserSlide& f_;
};

// Builds only what stays the same from show to show; everything that depends on the browser's list
// or settings is set in Form_Load.
frmOrvikFileBrowserSlide::frmOrvikFileBrowserSlide() {
    Name = "frmOrvikFileBrowserSlide";
    forms::DialogFrame(*this, 0, forms::TitleBar::NoControlBox);
    // The form sees keys before the focused control does, so the show's keys work even when a
    // button has the focus.
    KeyPreview = true;
    BackColor = kBlack;
    SetScaleMode(forms::vbPixels);
    AutoRedraw = true;
    Cls();
    Move(0, 0, forms::Screen::Width(), forms::Screen::Height());

    forms::PlacePixels(picSlideShowButtons, 0, 0, 201, 29);
    picSlideShowButtons.BackColor = kBarGrey;
    picSlideShowButtons.Cls();
    picSlideShowButtons.SetBorderStyle(0);
    picSlideShowButtons.SetScaleMode(forms::vbPixels);
    for (int i = 0; i < 7; ++i) {
        forms::CommandButton& b = cmdSlideControl[i];
        forms::PlaceIn(b, picSlideShowButtons, kSlideButtons[i].left + 1, 1, kSlideButtons[i].width, 26);
        b.Style = 1;
        b.BackColor = kBlack;
        b.SetToolTipText(kSlideButtons[i].tip);
        b.SetPicture(browse_art::Draw(kSlideButtons[i].glyph, kSlideButtons[i].width - 6, 20, kBlack, 0xFFFFFF));
        b.Click.Connect([this, i] { cmdSlideControl_Click(i); });
    }
    // Drawn at 28 x 20 to match the glyph the loop above puts on button 1, which is 34 - 6 = 28
    // wide.
    imgPause[0] = browse_art::Draw(browse_art::Glyph::Pause, 28, 20, kBlack, 0xFFFFFF);
    imgPause[1] = browse_art::Draw(browse_art::Glyph::Play, 28, 20, kBlack, 0xFFFFFF);

    picDisp.BackColor = kBlack;
    picDisp.Cls();
    picDisp.SetBorderStyle(0);
    picDisp.SetScaleMode(forms::vbPixels);
    picDisp.AutoRedraw = true;
    // Never shown: this list is the show's play list, and its ListIndex is the selected entry that
    // the loading methods read.
    cboFile.Style = 2;
    cboFile.SetVisible(false);
    Timer1.SetEnabled(false);
    for (forms::Label* l : {&lblDispSizeInfo, &lblInfo}) {
        l->BackColor = kBlack;
        l->ForeColor = kSlideCyan;
    }
    lblInfo.Alignment = 1;

    forms::PlaceItem(mnuPopup, nullptr, "mnuPopup", "", true, false);
    for (int i = 0; i < 25; ++i) forms::PlaceItem(mnuPopupSub[i], &mnuPopup, kPopupItems[i]);
    forms::PlaceItem(mnuPopup2, nullptr, "mnuPopup2", "", true, false);
    for (int i = 0; i < 8; ++i) forms::PlaceItem(mnuPopup2Sub[i], &mnuPopup2, kPopup2Items[i]);
    mnuPopupSub.ForEach([this](forms::Menu& m, int i) { m.Click.Connect([this, i] { mnuPopupSub_Click(i); }); });
    mnuPopup2Sub.ForEach([this](forms::Menu& m, int i) { m.Click.Connect([this, i] { mnuPopup2Sub_Click(i); }); });

    Timer1.TimerEvent.Connect([this] { Timer1_Timer(); });
    // The picture covers only part of the window, so the form and picDisp both pass clicks to the
    // same handler.
    MouseUp.Connect([this](int b, int, float, float) { HandleSlideClick(b); });
    picDisp.MouseUp.Connect([this](int b, int, float, float) { HandleSlideClick(b); });
    // The info line reacts only while a menu is pending, when a click resumes the show; at other
    // times a right click on it opens no menu.
    lblInfo.MouseUp.Connect([this](int b, int, float, float) {
        if (PopupPending) HandleSlideClick(b);
    });
}

// ---- Load, activation and unload ----

int frmOrvikFileBrowserSlide::ShowFor(frmOrvikFileBrowser& browser, int start) {
    // Browser and StartAt must be set before Show, since Form_Load reads them. Show is modal, so
    // the line after it runs when the show has ended and Form_Unload has stored LeftAt.
    frmOrvikFileBrowserSlide& show = forms::Default<frmOrvikFileBrowserSlide>();
    show.Browser = &browser;
    show.StartAt = start;
    show.LeftAt = -1;
    show.Show(forms::Modal);
    // The default instance keeps no pointer to the browser between shows.
    show.Browser = nullptr;
    return show.LeftAt;
}

void frmOrvikFileBrowserSlide::Form_Load() {
    // Arms Form_Activate to start the show once; an EmptyList set below makes that activation
    // unload the window instead.
    FirstActivation = -1;
    Timer1.SetEnabled(false);
    lblDispSizeInfo.SetCaption("");
    lblInfo.SetCaption("");
    cmdSlideControl[1].SetPicture(imgPause[0]);
    closeRequested_ = false;
    if (!Browser) {
        EmptyList = -1;
        return;
    }
    frmOrvikFileBrowser& browser = *Browser;
    FolderPath = browser.ListFolder();
    // A list with nothing selected gives -1, which becomes the first choice, 0.
    SizeMode = static_cast<int16_t>(std::max(0, browser.cboSlideSize.ListIndex()));
    TransitionStyle = static_cast<int16_t>(std::max(0, browser.cboSlideStyle.ListIndex()));
    PaceIndex = std::max(0, browser.cboSlidePace.ListIndex());
    for (clsDIB* d : {&DIBslide, &DIBprevious, &DIBnext, &DIBwork}) d->ClearUp();
    const int count = browser.filList.ListCount();
    if (count == 0) {
        EmptyList = -1;
        return;
    }
    EmptyList = 0;
    StartIndex = static_cast<int16_t>(StartAt);
    cboFile.Clear();
    for (int i = 0; i < count; ++i) cboFile.AddItem(browser.filList.List(i));
    cboFile.SetListIndex(StartIndex);
    // One fresh entry for each file, at the same index as in cboFile. Flip choices and unloadable
    // marks therefore last for one show only.
    SlideEntries.assign(size_t(count), SlideEntry{});
    MaxPaceIndex = browser.cboSlidePace.ListCount() - 1;
    // The reverse of the mapping in mnuPopupSub_Click. Size 3 with style 2, for example, checks
    // item 16, the full-screen \"Page\" entry.
    CheckPopupItem(SizeMode == 0 ? 0 : SizeMode == 1 ? 2 : SizeMode == 2 ? TransitionStyle + 4 : TransitionStyle + 14);
    picDisp.BackColor = kBlack;
    // Must come before the first activation, which takes the picture area from the window's inner
    // size.
    SetFullScreen(true);
    SetTopMost(true);
}

void frmOrvikFileBrowserSlide::CheckPopupItem(int inItem) {
    // All checks go first, so at most one item is checked; a separator or an index outside the
    // menu leaves none.
    mnuPopupSub.ForEach([](forms::Menu& m, int) { m.Checked = false; });
    if (mnuPopupSub.Exists(inItem) && !mnuPopupSub[inItem].IsSeparator()) mnuPopupSub[inItem].Checked = true;
}

void frmOrvikFileBrowserSlide::Form_Activate() {
    if (FirstActivation == 0) return;
    if (EmptyList) {
        forms::Unload(*this);
        return;
    }
    // Cleared before events run, so that another activation during DoEvents or a later message box
    // cannot start the show again.
    FirstActivation = 0;
    RunningStep step(*this);
    forms::DoEvents();
    if (Closing()) return;
    try {
        if (WindowState() != forms::vbMinimized) {
            const int w = InnerWidthPixels();
            forms::PlacePixels(picSlideShowButtons, w - 201 - 4, 0);
            forms::PlacePixels(lblDispSizeInfo, 2, 4, 100, 17);
            // With w = 1920 and a bar 201 wide inside, the label starts at 102 and is 1920 - 100 -
            // 201 - 30 = 1589 wide, so it ends left of the bar at 1715.
            forms::PlacePixels(lblInfo, 102, 4, std::max(10, w - 100 - picSlideShowButtons.InnerWidthPixels() - 30), 17);
        }
        const int32_t bar = picSlideShowButtons.InnerHeightPixels();
        const int32_t taskbar = basic::CLng(basOrvikMain::GetTaskbarHeight() / double(forms::TwipsPerPixel));
        const int32_t larger = std::max(bar, taskbar);
        MarginX = 4;
        // PlaceDisplay centres the picture, so the margin is taken twice to leave room for the bar
        // above and the taskbar below. A bar of 29 and a taskbar of 40 pixels give 80, and an
        // inner height of 1080 leaves an AreaHeight of 1000.
        MarginY = 2 * larger;
        AreaWidth = InnerWidthPixels() - MarginX;
        AreaHeight = InnerHeightPixels() - MarginY;
        StartSlideShow(true);
    } catch (...) {
        FailAndClose();
    }
}

void frmOrvikFileBrowserSlide::Form_Unload(int&) {
    forms::Step([this] {
        // Stops the player only if this show started it; StartMusic sets MusicOpen to -1.
        if (MusicOpen == -1) win::Music().Stop();
        MusicOpen = 0;
    });
    Timer1.SetEnabled(false);
    waiting_.clear();
    // ShowFor returns this to the browser, so it must be stored here, before the modal Show
    // returns.
    LeftAt = CurrentIndex;
    cboFile.Clear();
    SlideEntries.clear();
    for (clsDIB* d : {&DIBslide, &DIBprevious, &DIBnext, &DIBwork}) d->ClearUp();
}

// A step that failed: the show stops and closes as its exit button closes it.
void frmOrvikFileBrowserSlide::FailAndClose() {
    // The pointer is reset by hand because the failure may come from a step that had set the
    // hourglass.
    Timer1.SetEnabled(false);
    forms::Screen::SetMousePointer(forms::vbDefault);
    RequestClose();
}

void frmOrvikFileBrowserSlide::RequestClose() {
    // Inside a running step this only records the wish, and the outermost RunningStep unloads
    // later. Callers must therefore return at once, and code that has let events run must check
    // Closing() before it goes on.
    closeRequested_ = true;
    Timer1.SetEnabled(false);
    if (running_ == 0 && Loaded()) forms::Unload(*this);
}

bool frmOrvikFileBrowserSlide::WaitForChange(std::function<void()> command) {
    // True means the command was queued and the caller must return without doing it. The queued
    // command calls the same method again after the change, when changing_ is 0 and it passes this
    // test.
    if (changing_ == 0) return false;
    waiting_.push_back(std::move(command));
    return true;
}

void frmOrvikFileBrowserSlide::RunWaitingCommands() {
    if (runningWaiting_) return;  // a command's own step ended: the loop below goes on
    runningWaiting_ = true;
    while (!waiting_.empty() && !closeRequested_ && Loaded()) {
        // Taken out of the queue before it runs, because the command may queue another one and so
        // alter the container. Commands run in the order they were asked for.
        std::function<void()> command = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        forms::Step(command);
    }
    runningWaiting_ = false;
    if (closeRequested_) waiting_.clear();
}

// ---- Loading a slide ----

void frmOrvikFileBrowserSlide::SelectEntry(int32_t inIndex) { cboFile.SetListIndex(inIndex); }

bool frmOrvikFileBrowserSlide::LoadSlideImage(const std::string& inFileSpec, clsDIB& inDIB) {
    // The flip choices come from the selected entry of cboFile, not from inFileSpec, so the caller
    // must have selected the entry that belongs to the file.
    const int at = cboFile.ListIndex();
    if (at < 0 || at >= int(SlideEntries.size())) return false;
    const SlideEntry& e = SlideEntries[size_t(at)];
    if (!Browser || !Browser->LoadPicFileToDIBbrowse(inFileSpec, inDIB)) return false;
    ApplyFlipRotate(inDIB, e.EarlierFlipRotate, e.LatestFlipRotate);
    return true;
}

// The choices in the order they were made: the earlier one, then the latest.
void frmOrvikFileBrowserSlide::ApplyFlipRotate(clsDIB& inDIB, int32_t inEarlier, int32_t inLatest) {
    // Choices 1 to 4 become RotateDIB modes 0 to 3, and 0 means no choice. \"Flip Vertical\"
    // followed by \"Rotate Right\" is stored as 2 and 4 and runs modes 1 and 3. The order matters,
    // as a flip and a quarter turn do not commute.
    for (int32_t choice : {inEarlier, inLatest})
        if (choice >= 1 && choice <= 4) inDIB.RotateDIB(inDIB, choice - 1);
}

bool frmOrvikFileBrowserSlide::LoadSelectedEntry() {
    // Starts at the selected entry and moves on past files that do not load, wrapping at the end.
    // On true, DIBslide holds the picture and cboFile may have another entry selected than before,
    // so callers must read ListIndex again. On false, the show is closing.
    const int count = cboFile.ListCount();
    int failures = 0;
    for (;;) {
        const int at = std::max(0, cboFile.ListIndex());
        SlideFileName = basic::Trim(cboFile.List(at));
        SlideFilePath = FolderPath + SlideFileName;
        // A name of 30 characters stays whole; one of 31 is cut to 30 plus three dots. Only the
        // info line uses the short form.
        SlideDisplayName = basic::Len(SlideFileName) <= 30 ? SlideFileName : basic::Left(SlideFileName, 30) + "...";
        // A missing file ends the whole show, while a file that exists but does not load is
        // skipped below.
        if (!basOrvikMain::FileExists(SlideFilePath)) {
            forms::MsgBox(SlideFilePath + "\r\nFile missing.", forms::vbExclamation | forms::vbOKOnly,
                          basic::MessageTitle);
            RequestClose();
            return false;
        }
        const SlideEntry& e = SlideEntries[size_t(at)];
        const bool loaded = e.EarlierFlipRotate != 0 || e.LatestFlipRotate != 0
                                ? LoadSlideImage(SlideFilePath, DIBslide)
                                : Browser && Browser->LoadPicFileToDIBbrowse(SlideFilePath, DIBslide);
        if (Closing()) return false;
        if (loaded) return true;
        if (count == 1) {
            forms::MsgBox("Invalid picture file.", forms::vbOKOnly);
            RequestClose();
            return false;
        }
        // Bounds the loop to one pass over the list: with three files, the third failure in this
        // call ends the show.
        if (++failures >= count) {
            forms::MsgBox("No valid picture file found.", forms::vbOKOnly);
            RequestClose();
            return false;
        }
        // ShowSlide steps over marked entries, so a bad file is not tried again on the next round.
        SlideEntries[size_t(at)].Unloadable = 1;
        SelectEntry(at + 1 >= count ? 0 : at + 1);
    }
}

// ---- Start ----

void frmOrvikFileBrowserSlide::StartSlideShow(bool inFirstStart) {
    // While this span lives, WaitForChange queues commands rather than letting them change the
    // size or the entry halfway through.
    basic::CountedSpan change(changing_);
    PopupPending = 0;
    picDisp.SetVisible(false);
    if (cboFile.ListIndex() < 0) SelectEntry(0);
    if (!LoadSelectedEntry()) return;
    forms::DoEvents();
    if (Closing()) return;
    const int32_t W = DIBslide.DIBWidth(), H = DIBslide.DIBHeight();
    int32_t x = 0, y = 0, fw = 0, fh = 0, pw = 0, ph = 0;
    DIBslide.GetBestFitPointAndSize(AreaWidth, AreaHeight, x, y, fw, fh, true);
    pw = fw, ph = fh;
    // A picture that fits the area keeps its own size in size 0; a larger one takes the best-fit
    // size.
    const bool fits = W <= AreaWidth && H <= AreaHeight;
    // The frames for sizes 2 and 3 come from the first picture and stay for the whole show; a
    // later menu choice calls this with false and reuses them. In an area of 1916 x 1000, a first
    // picture of 800 x 600 sets the fixed frame to 800 x 600, while the projected frame takes the
    // best-fit result.
    if (inFirstStart) {
        FixedWidth = fits ? W : fw;
        FixedHeight = fits ? H : fh;
        ProjectedWidth = pw;
        ProjectedHeight = ph;
    }
    switch (SizeMode) {
        case 0: DispWidth = fits ? W : fw, DispHeight = fits ? H : fh; break;
        case 1: DispWidth = pw, DispHeight = ph; break;
        case 2: DispWidth = FixedWidth, DispHeight = FixedHeight; break;
        default: DispWidth = ProjectedWidth, DispHeight = ProjectedHeight; break;
    }
    // The transition buffers must have the size of the display, so they are made anew whenever
    // that size is set.
    for (clsDIB* d : {&DIBprevious, &DIBnext, &DIBwork}) d->CreateBlankDIB(DispWidth, DispHeight, 32, 0xFFFFFF);
    PlaceDisplay();
    PaintSlide();
    picDisp.SetVisible(true);
    forms::DoEvents();
    if (Closing()) return;
    // Only at the first start, so that choosing another size from the menu does not restart the
    // music.
    if (inFirstStart) forms::Step([this] { StartMusic(); });
    DIBslide.ClearUp();
    // DIBprevious is still blank, so the next ShowSlide paints without a transition and fills it
    // for the one after.
    FirstSlide = -1;
    // One before the entry on display, because the timer adds 1 first. Starting at entry 4 leaves
    // 3 here, and the first tick shows entry 4 again, now with its info line.
    CurrentIndex = cboFile.ListIndex() - 1;
    // Milliseconds: pace index 0 is one second, index 3 is four.
    Timer1.SetInterval((PaceIndex + 1) * 1000);
    Timer1.SetEnabled(true);
}

void frmOrvikFileBrowserSlide::PlaceDisplay() {
    // Centred, then moved 5 pixels down. An 800 x 600 picture in a 1920 x 1080 window goes to 560,
    // 245.
    DispLeft = basic::CLng((InnerWidthPixels() - DispWidth) / 2.0);
    DispTop = basic::CLng((InnerHeightPixels() - DispHeight) / 2.0 + 5);
    forms::PlacePixels(picDisp, DispLeft, DispTop, std::max(1, DispWidth), std::max(1, DispHeight));
}

void frmOrvikFileBrowserSlide::PaintSlide() {
    // The whole slide is stretched over the whole frame. In sizes 2 and 3 the frame has the first
    // picture's proportions, and later slides take them on.
    DIBslide.StretchPaintFromDIBToPic(DIBslide, picDisp, true, 0, 0, DispWidth, DispHeight, 0, 0, DIBslide.DIBWidth(),
                                      DIBslide.DIBHeight());
    picDisp.SetPictureFromImage();
}

void frmOrvikFileBrowserSlide::StartMusic() {
    if (basOrvikMDIPublic::NoMusicDuringSlideShow != 0) return;
    const std::string path = basOrvikMain::ProgramFolder + kMusicFileName;
    if (!basOrvikMain::FileExists(path)) return;
    // Set before playing starts, so that Form_Unload stops the player whatever comes of the call.
    MusicOpen = -1;
    // A file the back end cannot play, or no audio device: the show runs silent.
    win::Music().Stop();
    win::Music().PlayLooped(path);
}

// ---- The timer and the slide change ----

void frmOrvikFileBrowserSlide::Timer1_Timer() {
    RunningStep step(*this);
    if (Closing()) return;
    // A tick that arrives in the events of a running slide change starts no second one; switching
    // the timer off and on begins the interval afresh.
    if (SlideBusy) {
        Timer1.SetEnabled(false);
        Timer1.SetEnabled(true);
        return;
    }
    try {
        const int count = cboFile.ListCount();
        if (count == 0) {
            Timer1.SetEnabled(false);
            RequestClose();
            return;
        }
        forms::BusyPointer hourglass;
        ++CurrentIndex;
        // Wraps past the last entry to the first, so the show runs round until it is closed.
        if (CurrentIndex >= count || CurrentIndex < 0) CurrentIndex = 0;
        SelectEntry(CurrentIndex);
        ShowSlide(CurrentIndex);
        if (Closing()) return;
        forms::DoEvents();
    } catch (...) {
        FailAndClose();
    }
}

void frmOrvikFileBrowserSlide::ShowSlide(int32_t inIndex) {
    basic::CountedSpan change(changing_);
    const int count = cboFile.ListCount();
    // Makes ticks and the two menu buttons hold off during the change. Each early return below
    // must clear it, or later ticks would only restart the timer and no slide would follow.
    SlideBusy = -1;
    if (inIndex < 0 || inIndex >= count) inIndex = 0;
    SelectEntry(inIndex);
    int skipped = 0;
    while (SlideEntries[size_t(cboFile.ListIndex())].Unloadable == 1) {
        if (count == 1) {
            forms::MsgBox("Invalid picture file.", forms::vbOKOnly);
            SlideBusy = 0;
            RequestClose();
            return;
        }
        // Stops after a full round of marked entries, which would otherwise loop for ever.
        if (++skipped >= count) {
            forms::MsgBox("No valid picture file found.", forms::vbOKOnly);
            SlideBusy = 0;
            RequestClose();
            return;
        }
        const int at = cboFile.ListIndex();
        SelectEntry(at + 1 >= count ? 0 : at + 1);
    }
    if (!LoadSelectedEntry()) {
        SlideBusy = 0;
        return;
    }
    const int32_t W = DIBslide.DIBWidth(), H = DIBslide.DIBHeight();
    // Sizes 2 and 3 keep the frame and buffers made in StartSlideShow, which lets one slide blend
    // into the next; sizes 0 and 1 work out a new frame for each picture.
    const bool fixed = SizeMode >= 2;
    if (!fixed) {
        picDisp.SetPicture(imaging::Picture());
        int32_t x = 0, y = 0, fw = 0, fh = 0;
        if (SizeMode == 0) {
            const int sw = forms::TwipsToPixels(forms::Screen::Width()), sh = forms::TwipsToPixels(forms::Screen::Height());
            // On a 1920 x 1080 screen with margins 4 and 80, a picture of 1900 x 1000 keeps its
            // own size and one of 1900 x 1001 is fitted.
            if (W <= sw - MarginX && H <= sh - MarginY) {
                fw = W, fh = H;
            } else {
                DIBslide.GetBestFitPointAndSize(AreaWidth, AreaHeight, x, y, fw, fh, true);
            }
        } else {
            DIBslide.GetBestFitPointAndSize(AreaWidth, AreaHeight, x, y, fw, fh, true);
        }
        DispWidth = fw, DispHeight = fh;
        for (clsDIB* d : {&DIBprevious, &DIBnext, &DIBwork}) d->CreateBlankDIB(DispWidth, DispHeight, 32, 0xFFFFFF);
        PlaceDisplay();
    }
    // Needs the last slide in DIBprevious, so the first slide after a start or a menu choice, and
    // style 0, are painted directly.
    if (fixed && TransitionStyle >= 1 && TransitionStyle <= 8 && !FirstSlide) {
        DIBslide.StretchPaintFromDIBtoDIB(DIBslide, DIBnext, true);
        slide_transitions::RunTransition(TransitionStyle, DIBprevious, DIBnext, DIBwork, [this](clsDIB& work) {
            work.StretchPaintFromDIBToPic(work, picDisp, true, 0, 0, DispWidth, DispHeight, 0, 0, work.DIBWidth(),
                                          work.DIBHeight());
            picDisp.SetPictureFromImage();
            // Shows the intermediate picture and lets keys and clicks in; the return value ends
            // the transition early when one of them asked for a close.
            forms::DoEvents();
            return !Closing();
        });
        if (Closing()) {
            SlideBusy = 0;
            return;
        }
    }
    if (!fixed) Cls();
    PaintSlide();
    if (fixed) {
        // Keeps this slide, scaled to the frame, as the starting picture of the next transition.
        if (TransitionStyle > 0) DIBslide.StretchPaintFromDIBtoDIB(DIBslide, DIBprevious, true);
        FirstSlide = 0;
    }
    ShowInfo();
    // Loading may have skipped entries, so the index is taken from the list; the next tick then
    // goes on from the slide really shown.
    CurrentIndex = cboFile.ListIndex();
    SlideBusy = 0;
}

void frmOrvikFileBrowserSlide::ShowInfo() {
    lblDispSizeInfo.SetCaption(std::to_string(DispWidth) + " x " + std::to_string(DispHeight));
    lblInfo.SetCaption(SlideDisplayName + "     Size: " + std::to_string(DIBslide.DIBWidth()) + " x " +
                       std::to_string(DIBslide.DIBHeight()) + "      [ " + std::to_string(cboFile.ListIndex() + 1) +
                       " / " + std::to_string(cboFile.ListCount()) + " ]");
}

// ---- Pause, pace and previous ----

void frmOrvikFileBrowserSlide::SuspendShow(bool inBlank) {
    // Used before a menu opens and before an exit. The button returns to its pause picture because
    // the timer runs again once the menu is done with; only inBlank also takes the slide off the
    // display.
    Timer1.SetEnabled(false);
    lblDispSizeInfo.SetCaption("");
    lblInfo.SetCaption("");
    cmdSlideControl[1].SetPicture(imgPause[0]);
    if (inBlank) {
        picDisp.SetPicture(imaging::Picture());
        picDisp.Cls();
    }
    Cls();
}

void frmOrvikFileBrowserSlide::TogglePause() {
    // The timer's enabled state is itself the play or pause state; there is no separate flag to
    // keep in step.
    if (Timer1.Enabled()) {
        Timer1.SetEnabled(false);
        cmdSlideControl[1].SetPicture(imgPause[1]);
        ShowInfo();
    } else {
        cmdSlideControl[1].SetPicture(imgPause[0]);
        ShowInfo();
        Timer1.SetEnabled(true);
    }
}

void frmOrvikFileBrowserSlide::ChangePace(int32_t inIndex) {
    PaceIndex = inIndex;
    Timer1.SetInterval((PaceIndex + 1) * 1000);
    // The browser's own list follows, so it shows the pace chosen during the show.
    if (Browser) Browser->cboSlidePace.SetListIndex(PaceIndex);
}

void frmOrvikFileBrowserSlide::Previous() {
    const int count = cboFile.ListCount();
    // While paused there is no tick to wait for, so the slide before is shown at once, wrapping
    // from the first entry to the last.
    if (!Timer1.Enabled()) {
        if (WaitForChange([this] { Previous(); })) return;
        --CurrentIndex;
        if (CurrentIndex < 0) CurrentIndex = count - 1;
        ShowSlide(CurrentIndex);
        return;
    }
    if (count < 3) return;
    Timer1.SetEnabled(false);
    forms::DoEvents();
    if (Closing()) return;
    // The next tick adds 1, so going back one slide means subtracting 2: from entry 5 to 3, then
    // shown as 4. In a list of 10, entry 0 gives -2, which becomes 8, and the tick shows 9. Entry
    // 1 gives -1, which is left alone and leads to 0.
    CurrentIndex -= 2;
    if (CurrentIndex < -1) CurrentIndex = count - 2;
    Timer1.SetEnabled(true);
    forms::DoEvents();
}

// ---- Keys, mouse and buttons ----

void frmOrvikFileBrowserSlide::Form_KeyUp(int& KeyCode, int) { KeyReleased(KeyCode); }

void frmOrvikFileBrowserSlide::KeyReleased(int KeyCode) {
    RunningStep step(*this);
    // With a menu pending, a key only cancels that state; Escape goes on to close the show.
    if (PopupPending) {
        PopupPending = 0;
        if (KeyCode != forms::vbKeyEscape) return;
    }
    forms::Step([&] {
        switch (KeyCode) {
            case forms::vbKeyEscape: RequestClose(); break;
            case forms::vbKeyAdd:
                // A lower index is a shorter interval, so plus means faster; the tests keep the
                // index between 0 and MaxPaceIndex.
                if (PaceIndex >= 1) ChangePace(PaceIndex - 1);
                break;
            case forms::vbKeySubtract:
                if (PaceIndex < MaxPaceIndex) ChangePace(PaceIndex + 1);
                break;
            case forms::vbKeySpace: TogglePause(); break;
            case 'P': Previous(); break;
            default: break;
        }
    });
}

void frmOrvikFileBrowserSlide::HandleSlideClick(int inButton) {
    RunningStep step(*this);
    if (Closing()) return;
    try {
        if (inButton == forms::vbRightButton) {
            SuspendShow(false);
            forms::DoEvents();
            if (Closing()) return;
            // Stays set if the menu is dismissed without a choice; the next click then takes the
            // branch below and resumes the show.
            PopupPending = -1;
            // The flip button sets PopupKind to 2; with other values the size and style menu
            // opens.
            forms::PopupMenu(PopupKind == 2 ? mnuPopup2 : mnuPopup);
        } else if (PopupPending) {
            if (WaitForChange([this, inButton] { HandleSlideClick(inButton); })) return;
            PopupPending = 0;
            Timer1.SetEnabled(true);
            ShowSlide(CurrentIndex);
        }
    } catch (...) {
        FailAndClose();
    }
}

void frmOrvikFileBrowserSlide::cmdSlideControl_Click(int Index) {
    RunningStep step(*this);
    forms::DoEvents();
    if (Closing()) return;
    // No menu opens in the middle of a slide change.
    if ((Index == 4 || Index == 5) && SlideBusy) return;
    forms::Step([&] {
        // While a menu is pending, a button other than Exit acts as a left click: it resumes the
        // show and does not run its own command.
        if (PopupPending) {
            if (Index == 6) {
                PopupPending = 0;
                Timer1.SetEnabled(false);
                SuspendShow(true);
                forms::DoEvents();
                RequestClose();
            } else {
                HandleSlideClick(forms::vbLeftButton);
            }
            PopupKind = 0;
            return;
        }
        // Takes the focus off the button, since a focused button would answer to the space bar,
        // which is the pause key here.
        forms::Step([this] { picDisp.SetFocus(); });
        PopupKind = 0;
        switch (Index) {
            // The buttons go through the key handler, so key and button share one set of limits
            // and effects.
            case 0: KeyReleased('P'); break;
            case 1: KeyReleased(forms::vbKeySpace); break;
            case 2:
                // The key handler ignores a step past the slowest pace without a sign, so the
                // button beeps instead.
                if (PaceIndex == MaxPaceIndex) win::Beep();
                else KeyReleased(forms::vbKeySubtract);
                break;
            case 3:
                if (PaceIndex == 0) win::Beep();
                else KeyReleased(forms::vbKeyAdd);
                break;
            case 4:
                PopupKind = 1;
                HandleSlideClick(forms::vbRightButton);
                break;
            case 5:
                PopupKind = 2;
                HandleSlideClick(forms::vbRightButton);
                break;
            case 6:
                PopupPending = 0;
                SuspendShow(true);
                forms::DoEvents();
                RequestClose();
                break;
            default: break;
        }
    });
}

// ---- The pop-up menus ----

void frmOrvikFileBrowserSlide::mnuPopupSub_Click(int Index) {
    RunningStep step(*this);
    if (WaitForChange([this, Index] { mnuPopupSub_Click(Index); })) return;
    try {
        if (Index == 24) {
            PopupPending = 0;
            Timer1.SetEnabled(true);
            ShowSlide(CurrentIndex);
            return;
        }
        if (Index == 0 || Index == 2) {
            SizeMode = Index == 0 ? 0 : 1;
            TransitionStyle = 0;
        } else if (Index >= 4 && Index <= 12) {
            SizeMode = 2;
            TransitionStyle = static_cast<int16_t>(Index - 4);
        } else if (Index >= 14 && Index <= 22) {
            SizeMode = 3;
            TransitionStyle = static_cast<int16_t>(Index - 14);
        } else {
            // Reached for the separators, which change nothing.
            return;
        }
        CheckPopupItem(Index);
        // The entry on display again, at the new size.
        if (CurrentIndex >= 0 && CurrentIndex < cboFile.ListCount()) SelectEntry(CurrentIndex);
        // False keeps the frames measured at the first start, and StartSlideShow also clears
        // PopupPending and restarts the timer.
        StartSlideShow(false);
    } catch (...) {
        FailAndClose();
    }
}

void frmOrvikFileBrowserSlide::mnuPopup2Sub_Click(int Index) {
    RunningStep step(*this);
    if (WaitForChange([this, Index] { mnuPopup2Sub_Click(Index); })) return;
    try {
        const int at = CurrentIndex;
        if (at >= 0 && at < int(SlideEntries.size())) {
            SlideEntry& e = SlideEntries[size_t(at)];
            if (Index >= 0 && Index <= 3) {
                // Only the last two choices are kept. Flip Horizontal, Rotate Left, then Rotate
                // Right leaves 3 and 4, and the flip is dropped.
                e.EarlierFlipRotate = e.LatestFlipRotate;
                e.LatestFlipRotate = Index + 1;
            } else if (Index == 5) {
                e.EarlierFlipRotate = e.LatestFlipRotate = 0;
            }
        }
        PopupPending = 0;
        Timer1.SetEnabled(true);
        // Loads the file again and applies the stored choices to it, so they act on the original
        // picture and not on the one already turned.
        ShowSlide(CurrentIndex);
    } catch (...) {
        FailAndClose();
    }
}

// The slide show: the file browser's listed pictures one after another on a black full-screen
// window, each fitted by one of four size modes, changed by one of eight transitions in the two
// fixed-size modes, advanced by a timer every 1 to 8 seconds in an endless loop, with background
// music, a bar of seven buttons, keys and two pop-up menus.
//
// Takes from ShowFor: Browser, the file browser that shows it, and the list position to start at;
// reads the browser's file list, folder and its three slide lists. Answers the position of the
// slide shown last; the browser's pace list follows every change of pace.
// A close asked for while a slide change, a transition or a start is running (Esc, the exit
// button, a failure) waits until that step has ended, so that nothing in use goes first; so does
// a command that changes the slide or starts the show again (a pop-up menu's choice, a click that
// resumes, a previous while paused), since a change holds the pictures such a command makes anew.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/clsDIB.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/menu.h"

class frmOrvikFileBrowser;

class frmOrvikFileBrowserSlide : public forms::Form {
public:
    frmOrvikFileBrowserSlide();

    // Shows the default instance modally on browser's list from position start; the position of
    // the slide shown last.
    static int ShowFor(frmOrvikFileBrowser& browser, int start);
    // The browser it shows the files of, while it is shown; without one there is nothing to show.
    frmOrvikFileBrowser* Browser = nullptr;

    // The music file in the program folder: any sound file the media back end plays.
    static constexpr const char* kMusicFileName = "OrvikSlide.hcl";

    forms::PictureBox picSlideShowButtons{*this};
    // 0 previous, 1 pause/play, 2 slower, 3 faster, 4 style, 5 flip or rotate, 6 exit.
    forms::ControlArray<forms::CommandButton> cmdSlideControl{*this, 7};
    forms::PictureBox picDisp{*this};
    forms::ComboBox cboFile{*this};
    forms::Timer Timer1{*this};
    forms::Label lblDispSizeInfo{*this}, lblInfo{*this};
    // The pictures of button 1 while running (0) and while paused (1).
    imaging::Picture imgPause[2];
    forms::Menu mnuPopup{*this}, mnuPopup2{*this};
    forms::ControlArray<forms::Menu> mnuPopupSub{*this, 25}, mnuPopup2Sub{*this, 8};

    // One listed file: failed once (skipped from then on), and the two last flip/rotate choices
    // (0 as in the file, 1 flip horizontal, 2 flip vertical, 3 rotate left, 4 rotate right).
    struct SlideEntry {
        int32_t Unloadable = 0, EarlierFlipRotate = 0, LatestFlipRotate = 0;
    };

    clsDIB DIBslide, DIBprevious, DIBnext, DIBwork;
    std::vector<SlideEntry> SlideEntries;
    std::string FolderPath, SlideFileName, SlideFilePath, SlideDisplayName;
    int16_t SizeMode = 0, TransitionStyle = 0;
    int32_t PaceIndex = 0, MaxPaceIndex = 7;
    int16_t StartIndex = 0;
    int32_t CurrentIndex = 0;
    // The position ShowFor starts at, and the one the last unload left (-1 before one).
    int StartAt = 0, LeftAt = -1;
    int32_t AreaWidth = 0, AreaHeight = 0, MarginX = 4, MarginY = 0;
    int32_t FixedWidth = 0, FixedHeight = 0, ProjectedWidth = 0, ProjectedHeight = 0;
    int32_t DispWidth = 0, DispHeight = 0, DispLeft = 0, DispTop = 0;
    int16_t FirstSlide = 0, MusicOpen = 0, PopupPending = 0, PopupKind = 0, SlideBusy = 0;
    int16_t EmptyList = 0, FirstActivation = 0;

    // The handlers, public so that tests drive them as the user does.
    void Timer1_Timer();
    void cmdSlideControl_Click(int Index);
    void mnuPopupSub_Click(int Index);
    void mnuPopup2Sub_Click(int Index);
    void HandleSlideClick(int inButton);
    void KeyReleased(int KeyCode);

    // The picture of a file with the entry's flip and rotate choices applied, the earlier one
    // first and then the latest.
    bool LoadSlideImage(const std::string& inFileSpec, clsDIB& inDIB);
    static void ApplyFlipRotate(clsDIB& inDIB, int32_t inEarlier, int32_t inLatest);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& Cancel) override;
    void Form_KeyUp(int& KeyCode, int Shift) override;

private:
    class RunningStep;
    friend class RunningStep;
    void StartSlideShow(bool inFirstStart);
    void ShowSlide(int32_t inIndex);
    // Loads the selected entry, passing over those that fail; false when the show is closing.
    bool LoadSelectedEntry();
    void SuspendShow(bool inBlank);
    void TogglePause();
    void Previous();
    void ChangePace(int32_t inIndex);
    void ShowInfo();
    void PlaceDisplay();
    void PaintSlide();
    void StartMusic();
    void SelectEntry(int32_t inIndex);
    void CheckPopupItem(int inItem);
    // Closes now, or when the running step ends.
    void RequestClose();
    // While a slide change or a start runs, keeps command for when the running step has ended
    // (true); false when it may run now.
    bool WaitForChange(std::function<void()> command);
    // The running step has ended: the commands kept meanwhile run, in order, unless the show closes.
    void RunWaitingCommands();
    void FailAndClose();
    bool Closing() const { return closeRequested_; }

    // Slide changes and starts running: they hold the pictures across the events they let run.
    int running_ = 0, changing_ = 0;
    bool closeRequested_ = false, runningWaiting_ = false;
    std::vector<std::function<void()>> waiting_;
};

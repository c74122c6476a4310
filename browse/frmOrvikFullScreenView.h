// The full-screen viewer: one picture alone on a borderless, topmost window over grey, fitted to
// the screen (small pictures enlarged too) or at its actual size, turned by quarter turns, scaled
// with or without half-toning, and in browse mode stepped through the file browser's list.
//
// Takes: the caller's picture (its opener copies the host's bitmap into cDIB), or in browse mode
// the file selected in Browser, the file browser that shows it (ShowFor); HalfToneInFullViewScreen.
// Leaves: in browse mode, when closed by its exit button or Esc, ShowFor answers the list position
// of the last file tried; HalfToneInFullViewScreen as the user toggled it. An exit asked for while
// a step or a turn runs (a file's loader lets events run) closes the window once it has ended.
#pragma once

#include <cstdint>
#include <string>

#include "core/clsDIB.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

class frmOrvikFileBrowser;

class frmOrvikFullScreenView : public forms::Form {
public:
    frmOrvikFullScreenView();

    // Shows the default instance modally in browse mode on browser's list; the list position of
    // the last file tried when closed by its exit button or Esc, else -1.
    static int ShowFor(frmOrvikFileBrowser& browser);
    // The browser whose files it steps through, while it is shown.
    frmOrvikFileBrowser* Browser = nullptr;

    // The picture on show, the viewer's own copy.
    clsDIB cDIB;

    forms::CommandButton cmdHalfTone{*this}, cmdPrev{*this}, cmdNext{*this}, cmdRotateLeft{*this},
        cmdRotateRight{*this}, cmdExit{*this};
    // 0 actual size (when smaller than the screen), 1 fitted to the screen.
    forms::ControlArray<forms::CommandButton> cmdSize{*this, 2};
    forms::PictureBox picFullSize{*this};
    forms::Label lblInfo{*this}, lblRemarks{*this};
    forms::ComboBox cboFile{*this};

    int16_t BrowseMode = 0;
    // The position the exit left in browse mode; -1 before one.
    int LeftAt = -1;
    int16_t HalfTone = 0;
    int16_t ActualSizeMode = 0;
    int16_t Busy = 0;
    int16_t CloseOnActivate = 0;
    std::string FolderPath, ShownFilePath;
    int32_t BrowseFileCount = 0;
    clsDIB WorkDIB;
    // The picture area: the window's inner size less a strip of 50 pixels for the buttons.
    int32_t AreaWidth = 0, AreaHeight = 0;

    void cmdHalfTone_Click();
    void cmdExit_Click();
    void cmdSize_Click(int Index);
    void cmdRotateLeft_Click();
    void cmdRotateRight_Click();
    void cmdNext_Click();
    void cmdPrev_Click();
    // The window's key-up, as the keys reach it before its controls.
    void KeyReleased(int KeyCode);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& Cancel) override;
    void Form_KeyUp(int& KeyCode, int Shift) override;

private:
    void Setup();
    void RotateImage(int code);
    // The step or turn has ended: an exit asked for meanwhile closes the window now.
    void EndBusy();
    bool exitAfterBusy_ = false;
    void TurnAndShow(int code);
    void LayOutAgain();
    bool ShowNeighbourFile(int index);
    void Step(int direction);
    // The fitted size of cDIB in the area, enlarging as well as reducing.
    void FittedSize(int32_t& w, int32_t& h);
    // picFullSize sized w x h and centred in the screen's strip for pictures.
    void PlacePictureBox(int32_t w, int32_t h);
    // Draws cDIB at (x, y), w x h, into picFullSize and keeps it as its picture.
    void FitAndPaint(int32_t x, int32_t y, int32_t w, int32_t h);
    void ShowInfoLine();
    void ShowHalfTonePicture();
};

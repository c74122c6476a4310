// The import window: an animated cursor (ANI) or an AVI video turned into an animation of its
// own, previewed and played, then written as an animated GIF or one frame of it handed to a new
// paint document.
//
// Shown with an ImportRequest as what it works on: the kind of source it opens on (an animated
// cursor or an AVI video). Answers there: after Select, selected and the work bitmap
// TempFolder + "tmpFromANI.bmp" or "tmpFromAVI.bmp" (once written), which the caller opens in a
// new document; otherwise nothing selected and no bitmap (set at load and by Exit).
//
// The bodies are split by topic: the window, its buttons, preview, player and palette grids
// (frmOrvikGIFaniImport.cpp), reading an animated cursor (_ani), reading a video (_avi).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/animation_requests.h"
#include "core/clsDIB.h"
#include "platform/forms/command_closes.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/imaging/picture.h"

class clsGIF;
class clsPal;
class clsPalDither;
class clsCurANI;
class clsICO;

class frmOrvikGIFaniImport : public forms::Form {
public:
    frmOrvikGIFaniImport();
    ~frmOrvikGIFaniImport() override;

    static const char* const BoxTitle;  // "Orvik Vevud & Ivedazir AVU Zodere"
    // The film's cell: 60 x 50 pixels, the step's picture at 32 x 32 at (13, 8) in it.
    static constexpr int CellWidth = 60, CellHeight = 50, CellImageLeft = 13, CellImageTop = 8;
    // The palette grids: 16 x 16 cells of 12 pixels.
    static constexpr int PaletteCell = 12, PaletteSide = 192;

    // ---- Shared controls ----
    // 0 "Open", 1 "Animate" / "Stop", 2 "Save Voruzeve GIF", 3 "Select", 4 "Exit"
    forms::ControlArray<forms::CommandButton> cmdImport{*this, 5};
    forms::Label lblFileSpec{*this}, lblANIData{*this};
    // 0 the animated-cursor panel, 1 the video panel; one visible at a time.
    forms::ControlArray<forms::PictureBox> picImportBase{*this, 2};
    forms::PictureBox picProgressContainer{*this}, picProgress{*this};
    forms::Timer Timer1{*this};
    // Hidden white work pictures.
    forms::PictureBox picTemp{*this}, picImageTemp{*this};

    // ---- Animated-cursor panel ----
    forms::PictureBox picANISeriesBase{*this}, picFilm{*this};
    forms::VScrollBar VsbANISeries{*this};
    // Hidden 60 x 50 film-cell pictures; 0 is tiled down the film.
    forms::ControlArray<forms::PictureBox> picOuterFrame{*this, 4};
    forms::ComboBox cboFrameANI{*this};
    forms::ControlArray<forms::CommandButton> cmdUpDownANI{*this, 2};
    forms::PictureBox picFrame{*this};
    // 0 "Frame", 1 the step's jiffies, 2 its bits per pixel, 3 the hint
    forms::ControlArray<forms::Label> lblFrameANI{*this, 4};
    forms::PictureBox picAniTestContainer{*this}, picANITest{*this};
    forms::PictureBox picANItranspColor{*this};
    forms::ControlArray<forms::Label> lblANI{*this, 7};

    // ---- Video panel ----
    forms::PictureBox picAVIDispbase{*this}, picAVIDisp{*this};
    forms::HScrollBar hsbAVI{*this};
    forms::VScrollBar vsbAVI{*this};
    forms::ComboBox cboFrameAVI{*this};
    forms::ControlArray<forms::CommandButton> cmdUpDownAVI{*this, 2};
    // 0 "Include Transparent Color", 1 "Show As Transparent"
    forms::ComboBox cboBgdPattern{*this};
    forms::PictureBox picAVITranspColor{*this};
    forms::ControlArray<forms::Label> lblAVI{*this, 7};
    forms::Label lblFrameAVI{*this};

    // ---- Both panels ----
    // The global palette grids, 0 of the cursor panel, 1 of the video panel.
    forms::ControlArray<forms::PictureBox> picPalette{*this, 2};
    // 0, 1 "Settings if save to animated GIF file"; 2, 3 "(You may run Modify Settings afterwards)"
    forms::ControlArray<forms::Label> lblNote{*this, 4};

    // ---- State ----
    std::unique_ptr<clsGIF> cGIF;
    std::unique_ptr<clsPal> cPal;
    std::unique_ptr<clsPalDither> cPalDither;
    std::unique_ptr<clsCurANI> cCurANI;
    std::unique_ptr<clsICO> cICO;
    clsDIB DIB32, DIB8;
    // The frames of the import (0 when nothing is imported).
    int16_t FrameCount = 0;
    // The size of a cursor's first frame.
    int32_t FrameWidth = 0, FrameHeight = 0;
    std::string ImportedFile;
    // A video's common delay in hundredths of a second.
    int16_t CommonDelay = 0;
    int16_t PlayerFrame = 0;
    // Every frame ended on one global palette.
    bool GlobalPaletteFlag = false;
    // A cursor's display time of each step, in jiffies (1/60 s), and each step as drawn.
    std::vector<int16_t> Jiffies;
    std::vector<imaging::Picture> StepPictures;
    // What the opener asked, answered there (null: an animated cursor, nothing answered).
    ImportRequest* Request = nullptr;
    // The kind the window was opened with (the request's at load).
    ImportSource OpenedKind = ImportSource::AnimatedCursor;
    int16_t Busy = 0;
    // TempFolder + "ImpAVItmp.gif".
    std::string WorkFile;
    // The closes the user asks during a command (the buttons, a transparent colour's pick):
    // noted, and the window closes once the command has returned.
    forms::CommandCloses Closes{*this, [this] { ExitWindow(); }};
    // Closed, or to close once the command has returned: the command goes no further.
    bool Closing() const { return Closes.Asked() || !cGIF; }

    // ==== The window (frmOrvikGIFaniImport.cpp) ====
    void SetImportKind(bool isAVI);
    // No frame selected, no bitmap handed on.
    void ClearAnswer();
    bool AVIPanelShown() const;
    void ResetANIView();
    void ResetAVIView();
    void cmdImport_Click(int Index);
    void OpenSource();
    void StartPlayer();
    void SaveAnimation();
    void SelectFrame();
    // Writes the selected frame as the paint document's work bitmap; false (after its message)
    // when it could not be written. Nothing with fewer than 2 frames.
    bool SelectFrameForPaint();
    void DrawGlobalPalette();
    void DrawAVIFrame(int inFrame);
    void SizeAVIView();
    void Timer1_Timer();
    void cboFrameANI_Click();
    void cboFrameAVI_Click();
    void cboBgdPattern_Click();
    void cmdUpDownANI_Click(int Index);
    void cmdUpDownAVI_Click(int Index);
    void picFilm_MouseUp(int Button, int Shift, float X, float Y);
    void picPalette_MouseUp(int Index, int Button, int Shift, float X, float Y);
    void picAVIDisp_MouseUp(int Button, int Shift, float X, float Y);
    // Every frame shows inIndex as its transparent colour (the user's pick).
    void SetTransparentIndexForAll(int inIndex);
    // Gives a picture box the inner size w x h in pixels, its picture removed.
    static void SetPictureInnerSize(forms::PictureBox& box, int32_t w, int32_t h);
    // ==== end window ====

    // ==== Animated cursors (frmOrvikGIFaniImport_ani.cpp) ====
    // The checks before the confirmation: false (after their message) ends the Open click;
    // lblANIData is filled and is32Bit tells the cursor's depth.
    bool CheckCursorFile(const std::string& path, bool& is32Bit);
    bool ImportCursor(const std::string& path);
    int16_t CountCursorSteps(const std::string& path);
    bool ExtractANIFrames(const std::string& path, int16_t n);
    bool ReadANIJiffies(const std::string& path);
    bool ConvertANIToGIF();
    void DrawFilmCells();
    void SetFilmScrollRange();
    // The frames' delays from the jiffy table; false when the counts differ.
    bool ApplyCursorDelays();
    // ==== end animated cursors ====

    // ==== Videos (frmOrvikGIFaniImport_avi.cpp) ====
    // The video read into the animation; false with the reason for the user (empty when the
    // window was closed meanwhile, or when its own message said it).
    bool ImportAVI(const std::string& path, std::string& reason);
    // ImportAVI, then the animation through the work file and back, with the messages.
    bool ImportVideoFile(const std::string& path);
    // ==== end videos ====

private:
    void DesignWindow();
    void WireEvents();
    // Exit: nothing selected, the window unloaded.
    void ExitWindow();
    // Animate, Save, Select and the four step buttons.
    void SetResultButtonsEnabled(bool on);
    // Stops a running player (what any button does first).
    void StopPlayer();
    // The summary lines of the visible panel after an import.
    void WriteSummary();
    // A frame list refilled with "1" to n, the busy flag set meanwhile.
    void FillFrameList(forms::ComboBox& list);
    bool FirstActivation = true;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Unload(int& Cancel) override;
};

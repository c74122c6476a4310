// The assembly window: a new animated GIF built from a list of image files, one frame a file with
// the frame settings of its list position, summarised, test run in the preview and created; an
// empty list makes a one-frame animation of a blank white frame instead.
//
// Shown with a NewAnimationRequest as what it works on, it answers there: no file when nothing
// was made (Exit, the title bar, any failure), TempFolder + "BlankNewAnimatedGIF.gif" (also in
// NewGIFTempFile) as a work file for a blank first frame, or the file the user chose.
//
// The bodies are split by topic: the window, its commands, test run and help
// (frmOrvikGIFaniBuild.cpp), loading files and building and creating the animation (_build), the
// entry list and its settings (_entries), the source-file browser (_sources).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/animation_requests.h"
#include "canvas/ucViewportA.h"
#include "core/clsDIB.h"
#include "platform/forms/command_closes.h"
#include "platform/forms/controls.h"
#include "platform/forms/filelists.h"
#include "platform/forms/forms.h"
#include "platform/forms/shapes.h"

class clsGIF;
class clsPal;
class clsPalDither;
class clsPNG;

class frmOrvikGIFaniBuild : public forms::Form {
public:
    frmOrvikGIFaniBuild();
    ~frmOrvikGIFaniBuild() override;

    static const char* const BoxTitle;  // "Orvik Vevud & Ivedazir AVU Zodere"
    // What the opener asked, answered there (null: nothing answered).
    NewAnimationRequest* Request = nullptr;
    static constexpr int MaxEntries = 120;
    // Images taken frame by frame: at most 2000 a side and 3,000,000 pixels.
    static constexpr int32_t MaxSide = 2000, MaxPixels = 3000000;

    // The frame settings of one list position (the entry's file is the item's text).
    struct BuildEntry {
        int16_t Delay = 0;        // hundredths of a second
        int16_t Disposal = 0;     // DisposalMethod 0 .. 3
        bool UseTransparency = false;
        int32_t TransparentColor = 0;  // 0x00BBGGRR
        int16_t PaletteScope = 0;      // 0 global, 1 local
        int16_t Left = 0, Top = 0;
    };
    std::array<BuildEntry, MaxEntries> Entries{};

    // ---- Controls (names as in the design) ----
    forms::PictureBox picContainer{*this};
    // 0 Add, 1 Remove, 2 Summary, 3 Test, 4 Stop (in Test's place), 5 Create, 6 Exit
    forms::ControlArray<forms::CommandButton> cmdButton{*this, 7};
    forms::CommandButton cmdHelp{*this};
    forms::ControlArray<forms::CommandButton> cmdSep{*this, 2};
    ucViewportA ucViewportA1{*this};
    forms::ControlArray<forms::Frame> fraSet{*this, 1};
    forms::ComboBox cboDelay{*this}, cboDisposal{*this}, cboPosLeft{*this}, cboPosTop{*this}, cboTransparent{*this},
        cboPaletteScope{*this};
    forms::PictureBox picTranspColor{*this};
    forms::CheckBox ckbSetSingly{*this};
    forms::CommandButton cmdSet{*this};
    forms::ControlArray<forms::Label> lblSetting{*this, 9};
    forms::CheckBox ckbInterlaced{*this};
    forms::TextBox txbComment{*this};
    forms::Label imgComment{*this};
    forms::ControlArray<forms::TextBox> txbLoop{*this, 2};
    forms::ListBox lisEntries{*this};
    forms::Label lblFileCount{*this}, lblBgdSize{*this}, lblFrameRef{*this}, lblDataPerOrigFile{*this};
    forms::TextBox txbSetting{*this};
    forms::PictureBox picSetting{*this};
    forms::ControlArray<forms::CommandButton> cmdShift{*this, 2}, cmdNavigate{*this, 2};
    forms::DriveListBox DrvList{*this};
    forms::DirListBox FolList{*this};
    forms::FileListBox FilList{*this};
    forms::ListBox lisFiles{*this};
    forms::ComboBox cboPattern{*this};
    forms::CheckBox ckbDisallowDuplicateFiles{*this};
    forms::PictureBox picThumbnail{*this};
    forms::Label lblThumbnailSize{*this};
    forms::PictureBox picProgressContainer{*this}, picProgress{*this};
    forms::PictureBox picNoAutoRedraw{*this};
    forms::Timer Timer1{*this};

    // ---- State ----
    int32_t BuildBgdWidth = 0, BuildBgdHeight = 0;
    int16_t TestRunFrame = 0;
    bool BuildBusy = false;
    std::string CurrentFolder;
    std::string AppliedPattern;
    // The animation built from the list; holds frames only from a build to the end of the
    // command that asked for it.
    std::unique_ptr<clsGIF> cGIFBuild;
    clsDIB SourceDIB, ConvertedDIB, TestRunDIB, TestRunBgdDIB;
    std::unique_ptr<clsPal> ConvertPal;
    std::unique_ptr<clsPalDither> ConvertDither;
    std::unique_ptr<clsGIF> ConvertGIF;
    std::unique_ptr<clsPNG> PNGReader;
    // The closes the user asks during a command (Create, Summary, Test and the list's buttons):
    // noted, and the window closes once the command has returned.
    forms::CommandCloses Closes{*this, [this] { ExitWindow(); }};
    // Closed, or to close once the command has returned: the command goes no further.
    bool Closing() const { return Closes.Asked() || !cGIFBuild; }

    // ==== The window (frmOrvikGIFaniBuild.cpp) ====
    void cmdButton_Click(int Index);
    void cmdHelp_Click();
    void Timer1_Timer();
    void ucViewportA1_NotifyClickData(int32_t inButton, int32_t inX, int32_t inY, int32_t inColor);
    void StopTestRun();
    // The number of entries; the text of entry i without surrounding blanks.
    int EntryCount() const { return lisEntries.ListCount(); }
    std::string EntryPath(int i) const;
    // "RGB(r, g, b)" of a colour 0x00BBGGRR.
    static std::string RGBText(int32_t colour);
    // ==== end window ====

    // ==== Loading and building (frmOrvikGIFaniBuild_build.cpp) ====
    bool LoadImageFile(const std::string& path);
    bool BuildFromList();
    // Create (cmdButton 5).
    void CreateAnimation();
    // ==== end building ====

    // ==== The entry list (frmOrvikGIFaniBuild_entries.cpp) ====
    void lisEntries_Click();
    void AddHighlightedFiles();
    void ResetEntrySettings();
    void RefreshAfterListChange();
    void RebuildPositionLists();
    void UpdateMoveButtons();
    void ShowEntrySettings();
    void RemoveEntryAt(int16_t index);
    // Whether an item of list is the text exactly (file names differ by letter case).
    static bool ListHasEntry(const forms::ListBox& list, const std::string& text);
    void cmdSet_Click();
    void cmdShift_Click(int Index);
    void cmdNavigate_Click(int Index);
    void lisEntries_MouseMove(int Button, int Shift, float X, float Y);
    void lisEntries_DragDrop(forms::Control& Source, float X, float Y);
    void lisEntries_OLEDragOver(forms::DataObject& Data, int& Effect, int Button, int Shift, float X, float Y,
                                int State);
    void lisEntries_OLEDragDrop(forms::DataObject& Data, int& Effect, int Button, int Shift, float X, float Y);
    void picTranspColor_MouseMove(int Button, int Shift, float X, float Y);
    void SetFrameCountCaption();
    void SelectLastAdded();
    // The last entry added to the list, by any way of adding (-1 before any).
    int LastAdded = -1;
    // ==== end entry list ====

    // ==== The source files (frmOrvikGIFaniBuild_sources.cpp) ====
    std::string ReadLastFolder();
    void WriteLastFolder(const std::string& folder);
    void DrvList_Change();
    void FolList_Change();
    void cboPattern_Click();
    void lisFiles_MouseDown(int Button, int Shift, float X, float Y);
    // The file list's pattern for the chosen type.
    std::string PatternForChoice() const;
    // The extensions a drop from the desktop takes ("*.GIF/*.BMP/...").
    static std::string AcceptedDropExtensions();
    void RefillSourceList();
    // ==== end source files ====

private:
    void DesignWindow();
    // Exit: nothing answered, the window unloaded.
    void ExitWindow();
    void DesignSettings();
    void DesignSources();
    void WireEvents();
    void WireEntries();
    void WireSources();
    // The background checks of Summary and Test; false ends the command.
    bool BackgroundChecks();
    // The question (Yes/No), then the build with the busy flag set; true when both went through.
    bool AskAndBuild(const std::string& question);
    void ShowSummary();
    void StartTestRun();
    void RemoveSelectedEntries();
    bool FirstActivation = true;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Unload(int& Cancel) override;
};

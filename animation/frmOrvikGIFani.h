// The animation window "Voruzeve GIF Main Screen": a modal editor of one animated GIF. It holds
// the animation in cGIF, shows the current frame in the preview with the frame selector, a
// frame-data list, one of five operation panels and a status bar, with a vertical film strip of
// four thumbnails beside them. The animation dialogs it opens read and change cGIF
// directly while the window waits for them.
//
// The bodies are split by topic, one file per region below: the window's life cycle, layout,
// settings and recent lists (frmOrvikGIFani.cpp), file commands, Inquiry and Help (_files), loading,
// frame selection and file information (_load), the preview's binding and relays (_preview; the
// preview itself is basGIFaniPreview), the main buttons and extraction (_main), the work-file
// exchange and whole-animation undo (_exchange), the minimise, modify-settings, resize and
// frame-series panels (_minimize, _settings, _resize, _series), palette brighten and darken
// (_palette) and incoming frame images (_incoming).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animation/basGIFaniPreview.h"
#include "animation/tool_requests.h"
#include "app/animation_requests.h"
#include "app/basOrvikNamedWindows.h"
#include "platform/basic/basic.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/menu.h"

class clsDIB;
class clsGIF;
class clsPal;
class clsPalDither;

// The operation panels (fraOperation's index).
enum GIFaniOperationPanel : int16_t {
    GIFaniPanelMain = 0,
    GIFaniPanelMinimize = 1,
    GIFaniPanelModifySettings = 2,
    GIFaniPanelFrameSeries = 3,
    GIFaniPanelResize = 4,
};

class frmOrvikGIFani : public forms::Form {
public:
    frmOrvikGIFani();
    ~frmOrvikGIFani() override;

    // Shows the window modally on the file opening names; a frame the user selects on leaving
    // is answered there. The window is a fresh one each time: its unload drops the instance.
    static void Open(AnimationOpening& opening);
    // What the window was opened with; the answer is written there. Null: a window opened on
    // nothing, whose answer goes nowhere.
    AnimationOpening* Opening = nullptr;

    // The window's minimum outer size in twips.
    static constexpr int MinWidthTwips = 12015, MinHeightTwips = 9000;
    // The inner size, in pixels, of the pictures that hold each panel's controls (picMain,
    // picBuildMinimize, picModifySettings, picEditSeries, picResize); the window centres them.
    static constexpr int PanelPictureWidth = 560, PanelPictureHeight = 150;

    // ---- Controls shared by the regions (names as in the design) ----
    // Tool bar
    forms::PictureBox picToolBar{*this};
    forms::ControlArray<forms::PictureBox> picToolButtonsContainer{*this, 2};
    forms::CommandButton cmdGIFaniOpen{*this}, cmdGIFaniSave{*this};
    forms::ControlArray<forms::CommandButton> cmdPaletteBrightenDarken{*this, 3};
    forms::Label lblInfoOrigFile{*this};
    // Preview and frame selector
    forms::PictureBox picDispBase{*this}, picFrame{*this}, picDisp{*this};
    forms::ComboBox cboFrame{*this};
    forms::ControlArray<forms::CommandButton> cmdUpDown{*this, 2};
    forms::Label lblCurrentFrameCount{*this}, lblBgdInfo{*this};
    forms::ComboBox cboBgdPattern{*this};
    // Frame data
    forms::ComboBox cboFrameData{*this};
    forms::CommandButton cmdListDataSummary{*this};
    // Film strip
    forms::PictureBox picFilm{*this}, picFilmEdge{*this};
    forms::VScrollBar vsbFilm{*this};
    // Operation panels and the pictures inside them
    forms::ControlArray<forms::Frame> fraOperation{*this, 5};
    forms::PictureBox picMain{*this}, picBuildMinimize{*this}, picModifySettings{*this}, picEditSeries{*this},
        picResize{*this};
    // Panel 0: the main buttons, by name
    enum MainButton : int {
        MainSelect = 0,
        MainExtract = 1,
        MainExtractAll = 2,
        MainSuperimpose = 3,
        MainBackground = 4,
        MainEditImage = 5,
        MainResize = 6,
        MainMinimize = 7,
        MainColors = 8,
        MainSettings = 9,
        MainPalette = 10,
        MainFrames = 11,
        MainCopyFrame = 12,
        MainFrameDiffs = 13,
        MainInBrowser = 14,
        MainLargeScreen = 15,
        MainAnimate = 16,  // Animate and Stop share one place
        MainStop = 17,
        MainSave = 18,
        MainExit = 19,
    };
    forms::ControlArray<forms::CommandButton> cmdGIFaniMain{*this, 20};
    forms::CheckBox ckbSaveAsTransparent{*this}, ckbAtFullFrameSize{*this};
    // Panel 1 (Animate / Stop 1 / 2), panel 2 (3 / 4), panel 3 (11 / 12), panel 4 (1 / 2)
    forms::ControlArray<forms::CommandButton> cmdMinimize{*this, 5};
    forms::ControlArray<forms::CommandButton> cmdModifySettings{*this, 6};
    // Panel 3's frame-series buttons, by name
    enum SeriesButton : int {
        SeriesBlankBefore = 0,
        SeriesBlankAfter = 1,
        SeriesDuplicateBefore = 2,
        SeriesDuplicateAfter = 3,
        SeriesEditSetting = 4,
        SeriesEditImage = 5,
        SeriesLoadBefore = 6,
        SeriesLoadAfter = 7,
        SeriesDelete = 8,
        SeriesReplace = 9,
        SeriesUndo = 10,
        SeriesAnimate = 11,  // Animate and Stop share one place
        SeriesStop = 12,
        SeriesClose = 13,
    };
    forms::ControlArray<forms::CommandButton> cmdEditImageSeries{*this, 14};
    forms::ControlArray<forms::CommandButton> cmdResize{*this, 5};
    // Lists filled at load
    forms::ComboBox cboScopeModifySettings{*this}, cboScopeModifySettingsSpecificItem{*this};
    forms::ControlArray<forms::ComboBox> cboResizePercent{*this, 2};
    forms::ComboBox cboRightBottom{*this};
    forms::ComboBox cboDelay{*this}, cboDisposal{*this}, cboPaletteScope{*this}, cboPosLeft{*this}, cboPosTop{*this},
        cboPaletteSorted{*this};
    // Status bar
    forms::PictureBox picStatusBar{*this}, picProgressContainer{*this}, picProgress{*this}, picCorner{*this},
        piclblFileSize{*this};
    forms::Label lblFileSpec{*this}, lblFileSize{*this};
    // Player
    forms::Timer Timer1{*this};
    // Hidden work pictures
    forms::PictureBox picTemp{*this}, picTemp2{*this}, picTempMask{*this}, picNoAutoRedraw{*this}, picPattern{*this};

    // ---- State shared by the regions (flags: -1 true, 0 false) ----
    std::unique_ptr<clsGIF> cGIF;  // made at load; read and written in place by the animation dialogs
    std::unique_ptr<clsDIB> DisplayDIB, BackgroundDIB, PatternDIB, ComposeDIB, ScratchDIB;
    std::unique_ptr<clsPal> cPAL;
    std::unique_ptr<clsPalDither> cPalDither;
    std::string CurrentFilePath;
    std::string DisplayTitle;
    std::string FileSizeText;
    int16_t FrameCountCache = 0;
    int16_t AnimationChanged = 0;
    int16_t PanelChangesPending = 0;
    int16_t PaletteChangesPending = 0;
    int16_t WindowBusy = 0;
    // Above zero while the window's own code lets events run (LetEventsRun, the status bar's
    // progress, the preview's yields).
    int16_t YieldDepth = 0;
    int16_t FirstActivationPending = 0;
    int16_t FileMissingOnOpen = 0;
    // Opened on a work file under a title of its own: it shows "Untitled" and joins no recent list.
    bool OpenedUntitled = false;
    std::string ExtractFolder;
    int32_t FilmBaseHeight = 0, DisplayBaseWidth = 0, DisplayBaseHeight = 0;  // pixels
    int16_t RememberedMaximised = 0;
    std::string RestoreFilePath;  // TempFolder + "tmpRestore.tmp"
    std::string BrowserPagePath;  // TempFolder + "tmpAnimateInBrs.htm"
    std::string BrowserGIFPath;   // TempFolder + "tmpIEBrsShow.gif"
    uint32_t DisplayBackColor = 0xC0C0C0, FilmBackColor = 0xC0C0C0;
    int16_t FilmCellCount = 4;

    // The preview, film strip and player, bound to the controls above.
    basGIFaniPreview Preview;

    // A change is committed: the file size line and the palette snapshot are taken anew, the
    // animation counts as changed, nothing is pending and the palette undo goes.
    void CommitAnimationChange();
    // The status bar shows the progress bar in place of the title (true), or the title again.
    void ShowStatusProgress(bool inProgress);
    // A run of the window's own code is going (WindowBusy) or lets events run: the window's
    // commands do nothing and the window does not close, so that nothing changes or frees cGIF,
    // the bitmaps or the palette under the code that yielded. Display events (the player's tick,
    // a frame chosen in the list) still run.
    bool CommandsHeld() const { return WindowBusy != 0 || YieldDepth > 0; }
    // DoEvents with the window's commands and closes held.
    void LetEventsRun();
    // Runs code that lets events run (a shared routine's DoEvents) with them held.
    template <class F>
    void HoldingCommands(F&& yielding) {
        basic::CountedSpan depth(YieldDepth);
        yielding();
    }
    // The status bar's progress bar at a percentage (it repaints by letting events run).
    void ShowProgressPercent(int32_t inPercent, bool inShowText);
    // Any of the three change flags is set.
    bool HasUnsavedChanges() const { return AnimationChanged != 0 || PanelChangesPending != 0 || PaletteChangesPending != 0; }
    // Shows a window registered by name with this window as its host (see
    // app/basOrvikNamedWindows.h); false when nothing was shown.
    bool ShowAnimationDialog(const std::string& name);
    // The same for a dialog that takes a request of its own and answers in it.
    template <class Request>
    bool ShowAnimationDialog(const std::string& name, Request& request) {
        return basOrvikMain::ShowNamedDialog<frmOrvikGIFani>(name, *this, request);
    }
    // The message-box title of the window's messages.
    static const char* const BoxTitle;  // "Orvik Vevud & Ivedazir AVU Zodere"

    // ==== Window life cycle, layout, settings and recent lists (frmOrvikGIFani.cpp) ====
public:
    // Menus, in bar order.
    forms::Menu mnuFile{*this};
    forms::Menu mnuAnimatedGIF{*this};
    forms::Menu mnuAnimatedGIFNew{*this}, mnuAnimatedGIFsep1{*this}, mnuAnimatedGIFOpen{*this},
        mnuAnimatedGIFSave{*this}, mnuAnimatedGIFsep2{*this}, mnuAnimatedGIFImport{*this};
    forms::ControlArray<forms::Menu> mnuFileHistoryGIFani{*this, 9};
    forms::Menu mnuAnimatedGIFsep3{*this}, mnuAnimatedGIFExit{*this};
    forms::Menu mnuInquiry{*this};
    forms::ControlArray<forms::Menu> mnuInquirySub{*this, 6};
    forms::Menu mnuHelp{*this};
    forms::ControlArray<forms::Menu> mnuHelpSub{*this, 2};

    // The placement read from the settings file: Left, Top, Width, Height in twips and
    // WinState, each "" when absent. A number that does not fit 16 bits counts as absent.
    struct ScreenPos {
        std::string Left, Top, Width, Height, WinState;
    };
    // Where the window opens (twips) for a remembered placement on a screen of the given size
    // in pixels; sets outMaximised from WinState.
    static void PlaceForSettings(const ScreenPos& inPos, int inScreenWidthPx, int inScreenHeightPx, int& outLeft,
                                 int& outTop, int16_t& outMaximised);
    // The window's own work files in the temporary folder (and the caller's NewGIFTempFile):
    // they never enter a recent list or the title.
    static bool IsWorkFile(const std::string& inPath);
    // The insertion rule of both recent lists on one section of the settings file.
    static void InsertIntoHistory(const char* inSection, const std::string& inPath);

    void ShowOperationPanel(int inIndex);
    void ResetSession();
    void FillSettingsLists();
    void ReadScreenPos(std::string& outLeft, std::string& outTop, std::string& outWidth, std::string& outHeight,
                       std::string& outWinState);
    void WriteScreenPos(int inLeft, int inTop, int inWidth, int inHeight);
    void ListGIFFileHistory();
    void AddToGIFFileHistory(const std::string& inPath);
    void AddToMainFileHistory(const std::string& inPath);
    std::string ReadExtractFolder();
    void WriteExtractFolder(const std::string& inFolder);
    // Stops playback, empties the frame lists and cGIF, blanks the labels and the preview and draws
    // the empty film strip.
    void ResetAnimationView();
    void picStatusBar_Resize();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Resize() override;
    void Form_Unload(int& Cancel) override;

private:
    // Places and sizes the controls at the minimum size (the design) and builds the menus.
    void DesignWindow();
    void FirstActivation();
    // The growth over the minimum size, in pixels, applied to the base sizes.
    void LayoutForGrowth(int dx, int dy);
    // ==== end window ====

    // ==== File commands, Inquiry and Help (frmOrvikGIFani_files.cpp) ====
public:
    void ShowFileSize();
    // The size in bytes the animation takes as a file with that comment (written to a scratch
    // file and measured); -1 when it could not be written.
    int64_t MeasureSavedSize(const std::string& inComment);
    void mnuAnimatedGIFOpen_Click();
    void mnuAnimatedGIFSave_Click();
    void mnuFileHistoryGIFani_Click(int Index);
    void mnuAnimatedGIFExit_Click();
    void mnuInquiry_Click();
    void mnuInquirySub_Click(int Index);
    void mnuHelpSub_Click(int Index);
    void picToolBar_MouseMove();
    void cmdGIFaniOpen_MouseMove();
    void cmdGIFaniSave_MouseMove();
    void cmdPaletteBrightenDarken_MouseMove(int Index);
    // The name the Save dialog proposes.
    std::string ProposedSaveName() const;

    // Normal (0) and hover (1) pictures of the tool-bar buttons.
    std::array<imaging::Picture, 2> ImgGIFaniOpen, ImgGIFaniSave;
    std::array<imaging::Picture, 3> ImgPaletteBrightenDarken, ImgPaletteBrightenDarkenX;

private:
    // Connects the region's menu items and tool-bar buttons.
    void WireFileCommands();
    // ==== end file commands ====

    // ==== Loading, frame selection and file information (frmOrvikGIFani_load.cpp) ====
public:
    // -1 when the file was loaded, 0 otherwise.
    int16_t LoadAnimationFile(const std::string& inFileSpec, int16_t inShowMessages);
    void cboFrame_Click();
    void ShowFileInfo();
    void ShowCurrentInfo();
    void SaveFramePosition();
    void RestoreFramePosition();
    void FillFrameDataList();
    void SnapshotPalettes();
    void cboFrameData_Click();
    void cmdListDataSummary_Click();

    std::string GlobalExistsText;
    int16_t SavedFrameNumber = 0, SavedFilmPosition = 0;
    int16_t HoldFilmScroll = 0;
    int16_t AnyLocalPalette = 0, AnyTransparency = 0, AnyInterlaced = 0;
    std::vector<int16_t> GlobalPaletteSnapshot;                // 1024 elements, or 1 without a global palette
    std::vector<std::array<int16_t, 1024>> LocalPaletteSnapshots;  // [frame - 1]

private:
    void WireLoading();
    // ==== end loading ====

    // ==== The preview's binding and relays (frmOrvikGIFani_preview.cpp) ====
private:
    GIFaniPreviewHost PreviewHost();
    void WirePreview();
    // ==== end preview ====

    // ==== Main operation buttons and frame extraction (frmOrvikGIFani_main.cpp) ====
public:
    void cmdGIFaniMain_Click(int Index);
    bool ExtractFrameToGIF(const std::string& inPath, int inFrame, bool inUniformSize, bool inTransparent);
    void MakeFrameDiff(int inFrame);
    void CopyFrameToClipboard();
    void ExtractCurrentFrame();
    void ExtractAllFrames();
    void ExtractFrameDiffs();
    void AnimateInBrowser();
    void SelectFrameAndExit();

private:
    // Places the twenty buttons and two check boxes in picMain and connects them.
    void DesignMainPanel();
    // ==== end main buttons ====

    // ==== Work-file exchange and whole-animation undo (frmOrvikGIFani_exchange.cpp) ====
public:
    void RunBlendDialog(BlendMode inMode);
    void RunEditPaletteDialog();
    void RunChangeBPPDialog();
    // True when the file gave at least one frame. The file is read into a separate animation
    // that takes cGIF's place only then; otherwise cGIF, the view and the flags stay as they were
    // and a message says so.
    bool ReloadAnimation(const std::string& inPath, bool inRebuild);
    // The undo backup a panel writes when it opens: stops the preview and writes the whole
    // animation, with its comment when it has one, to RestoreFilePath under the hourglass. True
    // on success; a failure says "Failed to save backup for undo; operation cancelled." itself.
    bool WriteRestoreBackup();

private:
    enum class WorkFileDialog { Blend, EditPalette, ChangeBPP };
    // The window's side of the exchange with one of the three dialogs (the blend dialog in
    // inBlendMode).
    void RunWorkFileExchange(WorkFileDialog inDialog, BlendMode inBlendMode = BlendMode::Superimpose);
    // ==== end exchange ====

    // ==== Minimize-file-size panel (frmOrvikGIFani_minimize.cpp) ====
public:
    void OpenMinimizePanel();
    void ResetMinimizeOptions();
    void cmdMinimize_Click(int Index);
    bool MinimizeAnimation();

    forms::CheckBox ckbRemoveUnusedPalette{*this}, ckbRemoveDuplicateEntries{*this}, ckbRemoveInterlace{*this},
        ckbRemoveSlackTransparentAreas{*this}, ckbRemoveComments{*this}, ckbLocalToGlobalPalette{*this};
    forms::Label lblMinimizedFileSize{*this};

private:
    void DesignMinimizePanel();
    void MinimizeOption_Click();
    void ProceedMinimize();
    void UndoMinimize();
    void CloseMinimizePanel();
    // ==== end minimize ====

    // ==== Modify-settings panel (frmOrvikGIFani_settings.cpp) ====
public:
    void OpenSettingsPanel();
    void ShowFrameSettings();
    void FillPositionLists();
    void cmdModifySettings_Click(int Index);
    void txbLoops_Change();
    void txbLoops_KeyPress(int& KeyAscii);
    void picFrameTransparentColor_Click();

    forms::TextBox txbLoops{*this}, txbModifyComment{*this};
    forms::CheckBox ckbInterlaced{*this};
    forms::PictureBox picFrameTransparentColor{*this};
    // 0 "Delay", 1 "Disposal", 2 "[Left,Top] ", 3 "Palette scope", 4 the transparency line,
    // 5 "(Run Edit Palette)", 6 "Palette sorted", 7 "Loops".
    forms::ControlArray<forms::Label> lblSettings{*this, 8};

private:
    void DesignSettingsPanel();
    // The lists hold what the frame really has: a value outside a list's range is shown as an
    // extra entry (removed at the next showing), so that "All items" writes back what it read.
    bool delayExtraShown_ = false, disposalExtraShown_ = false;
    std::string shownLoopsText_;
    // True when the change (or the undo) was made; false when it ended early.
    bool ProceedSettings();
    bool UndoSettings();
    void CloseSettingsPanel();
    // ==== end settings ====

    // ==== Palette brighten and darken (frmOrvikGIFani_palette.cpp) ====
public:
    void cmdPaletteBrightenDarken_Click(int Index);
    void RestorePalettesFromSnapshot();

private:
    void WirePaletteButtons();
    // ==== end palette ====

    // ==== Resize panel and animation resizing (frmOrvikGIFani_resize.cpp) ====
public:
    void OpenResizePanel();
    void cmdResize_Click(int Index);
    void ResetResizeControls(bool inEnabled);
    void EnableResizeOffsets();
    void PreviewResize();
    void ListFramesForResize();
    bool ResizeAnimation();
    bool RequantizeIntoPalette(int inFrame);
    void ckbResizeBgdOnly_Click();
    void cboResizePercent_Click(int Index);
    void cboResizeOffset_Click(int Index);
    void cboRightBottom_Click();
    void cboResizeData_Click();

    forms::CheckBox ckbResizeBgdOnly{*this};
    forms::ControlArray<forms::ComboBox> cboResizeOffset{*this, 2};
    forms::ComboBox cboResizeData{*this};
    forms::Label lblNewSize{*this};
    forms::ControlArray<forms::Label> lblResize{*this, 3};
    // Runs after the resized animation was written to its work file, before it is read back (a
    // test damages the file here).
    std::function<void(const std::string&)> ResizeWorkFileWritten;

private:
    void DesignResizePanel();
    // ==== end resize ====

    // ==== Frame-series panel and frame operations (frmOrvikGIFani_series.cpp) ====
public:
    void OpenFrameSeriesPanel();
    void cmdEditImageSeries_Click(int Index);
    void AfterSeriesOperation();
    void RefreshFrameSeries();
    void RebuildBackgrounds();
    void cmdShift_Click(int Index);
    void cmdEditImageSeriesCopy_Click(int Index);
    void InsertBlankFrame();
    void InsertBlankFrameAfter();
    void DuplicateFrame();
    void DuplicateFrameAfter();
    void DeleteFrame();

    forms::ControlArray<forms::CommandButton> cmdShift{*this, 2};
    forms::ControlArray<forms::ComboBox> cboEditSeries{*this, 4};
    forms::ControlArray<forms::CommandButton> cmdEditImageSeriesCopy{*this, 4};
    forms::ControlArray<forms::Label> lblEditSeries{*this, 4};

private:
    void DesignSeriesPanel();
    // The limit message when the animation already holds the most frames; true when refused.
    bool SeriesAtFrameLimit();
    void SetShiftButtons();
    void FillSeriesTargets();
    // The pattern choice kept while the panel is open.
    int SeriesKeptPattern = 0;
    // ==== end series ====

    // ==== Incoming frame images and the frame dialogs (frmOrvikGIFani_incoming.cpp) ====
public:
    void ReplaceFrame();
    void LoadFrameBefore();
    void LoadFrameAfter();
    bool LoadIncomingImage(const std::string& inPath);
    void RunEditSettingDialog();
    void RunEditImageDialog();

private:
    // The Open dialog and the checks shared by the three file buttons; the path of a one-frame GIF
    // to take in (the file itself, or a work file made from another format), or "".
    std::string ChooseIncomingFrame();
    // ==== end incoming ====
};

// The file browser: a modeless tool window docked topmost at the left edge of the screen beside
// the maximised main window, with drive, folder and file lists filtered by a pattern, paged
// thumbnail panels, the slide-show settings and the slide-show and full-screen commands. A file
// chosen in it opens in the active paint document or a new one (through app/IPaintDocument.h).
//
// Takes: a FileBrowserRequest from its opener, read at its first activation (for photos the pattern
// list starts at the JPEG pattern, else at "(All supported)"); FileBrowseFolder, SlideSize, SlideStyle,
// SlidePace and basOrvikMDIPublic::ThumbnailsInPanel. Leaves: FileBrowseFolder on every folder
// change and the three slide settings on every choice (the main window saves them at exit).
// Members split by topic: the window, folders, view switch and docking here; opening files
// _open.cpp; slide show and full-screen view _slide.cpp; thumbnail panels _thumbs.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "browse/browse_loader.h"
#include "browse/file_browser_request.h"
#include "core/clsDIB.h"
#include "platform/forms/controls.h"
#include "platform/forms/filelists.h"
#include "platform/forms/forms.h"
#include "platform/forms/menu.h"

class frmOrvikFileBrowser : public forms::Form {
public:
    frmOrvikFileBrowser();
    ~frmOrvikFileBrowser() override;

    // What its opener asked, copied before the show.
    FileBrowserRequest Asked;

    // ---- Lists ----
    forms::PictureBox picContainerLeft{*this};
    forms::DriveListBox DrvList{*this};
    forms::DirListBox folList{*this};
    forms::ComboBox cboPattern{*this};
    forms::FileListBox filList{*this};
    // 0 previous/next file, 1 the screen-mode buttons, 2 re-dock, 3 refresh.
    forms::ControlArray<forms::PictureBox> picContainer{*this, 4};
    forms::ControlArray<forms::CommandButton> cmdUpDown{*this, 2};
    forms::ControlArray<forms::CommandButton> cmdMode{*this, 2};
    forms::CommandButton cmdAlign{*this}, cmdRefresh{*this};
    forms::ComboBox cboSlideSize{*this}, cboSlideStyle{*this}, cboSlidePace{*this};

    // ---- Thumbnail area ----
    forms::PictureBox picContainerRight{*this};
    forms::PictureBox picThumbDisp{*this};
    forms::VScrollBar vsbThumbnail{*this};
    forms::ControlArray<forms::OptionButton> optThumbnail{*this, 1};

    // ---- Bottom strip, progress and cover ----
    forms::PictureBox picBottom{*this};
    forms::CommandButton cmdViewStyle{*this}, cmdSlideShow{*this}, cmdFullScreenView{*this}, cmdClose{*this};
    forms::CommandButton cmdCloseThumbnail{*this}, cmdPrev{*this}, cmdUp{*this}, cmdDown{*this}, cmdGo{*this},
        cmdNext{*this};
    forms::TextBox txbPanelNum{*this};
    forms::Label lblPanelCount{*this};
    forms::PictureBox picProgressContainer{*this}, picProgress{*this};
    forms::Frame fraCover{*this};
    forms::Label lblCover{*this};
    // Work surfaces: the 80 x 80 thumbnail and the loader's scratch holders.
    forms::PictureBox picTemp{*this}, picNoAutoRedraw{*this}, picAuto{*this};

    // ---- The thumbnail pop-up menu ----
    forms::Menu mnuPopup{*this};
    forms::ControlArray<forms::Menu> mnuPopupSub{*this, 12};

    // ---- Called by other windows ----
    // Docks again beside the main window (the main window after a screen-mode change, every
    // paint window on its activation).
    void doAlign();
    // The quiet loader: the file into inDIB, true when it holds the picture; no message.
    bool LoadPicFileToDIBbrowse(const std::string& inFileSpec, clsDIB& inDIB);
    // The loader of the thumbnails: the picture as small as still covers inMinWidth x
    // inMinHeight, the file's own size in fullWidth x fullHeight.
    bool LoadThumbnailPicture(const std::string& inFileSpec, clsDIB& inDIB, int inMinWidth, int inMinHeight,
                              int32_t& fullWidth, int32_t& fullHeight);
    // The folder of the listed files, ending with "/".
    std::string ListFolder() const;
    // Selects list entry inIndex without opening its file (the viewers hand a position back).
    void SelectWithoutLoading(int inIndex);
    // The screen-mode buttons as the main window's show them.
    void SyncModeButtons();

    // ---- The window's flags and figures ----
    int16_t Busy = 0;
    int16_t ThumbsDrawing = 0;
    int16_t ThumbsAbort = 0;
    int16_t FirstActivation = 0;
    int16_t KeepThumbnailView = 0;
    std::string LastPattern;
    std::array<std::string, 3> AllPatterns;
    int32_t DockedHeight = 7845;
    struct Rect {
        int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    } DockedRect;
    int32_t DesignListHeight = 0, DesignButtonsTop = 0, DesignSlideListsTop = 0;
    int32_t ThumbsPerPanel = 32;
    int32_t ThumbsOnPanel = 0, ThumbColumns = 1, ThumbRows = 0, ListCountSeen = 0;
    int32_t HighlightedThumb = -1;
    int32_t PanelCount = 0, CurrentPanel = 0;
    std::string SelFolder, SelFileName, SelFilePath;

    // In thumbnail view (the window wide, "List Only" on the switch).
    bool InThumbnailView() const { return cmdViewStyle.Caption() == "List Only"; }

    // The widths of the two views and the least height, twips.
    static constexpr int32_t kListWidth = 3230, kThumbWidth = 10095, kDesignHeight = 7845;
    // Thumbnails: 80 x 80 pictures in 108-pixel cells; the highlight colour.
    static constexpr int kThumbSide = 80, kThumbCell = 108;
    static constexpr uint32_t kHighlight = 0xC0C000;

    // ---- Handlers (public so that tests drive them as the user does) ----
    void cmdRefresh_Click();
    void cmdViewStyle_Click();
    void cmdMode_Click(int Index);
    void cmdAlign_Click();
    void cmdUpDown_Click(int Index);
    void cmdClose_Click();
    void DrvList_Change();
    void folList_Change();
    void filList_Click();
    void filList_MouseUp(int Button, int Shift, float X, float Y);
    void filList_MouseMove(int Button, int Shift, float X, float Y);
    void filList_Scroll();
    void cboPattern_Click();
    void cboSlideSize_Click();
    void cboSlideStyle_Click();
    void cboSlidePace_Click();
    void cmdSlideShow_Click();
    void cmdFullScreenView_Click();
    void cmdCloseThumbnail_Click();
    void mnuPopupSub_Click(int Index);
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdGo_Click();
    void cmdPrev_Click();
    void cmdNext_Click();
    void optThumbnail_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void optThumbnail_MouseUp(int Index, int Button, int Shift, float X, float Y);
    void vsbThumbnail_Change();
    void picContainerRight_Resize();

    // ---- Panels and the thumbnails ----
    void SetUpPanels();
    void DrawThumbnailPanel();
    void ClearThumbnails();
    void ClearThumbnailHighlight();
    void PreparePopupMenu();
    void LoadSelectedFile(int16_t inNewWindow);
    void SetSlideSizeToolTip();
    // Composes the thumbnail of one file in picTemp (false: the "Invalid" cell).
    bool ComposeThumbnail(const std::string& inPath);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Unload(int& Cancel) override;
    void Form_Resize() override;

private:
    void Build();
    void BuildBottomStrip();
    void BuildPopupMenu();
    void Wire();
    void AlignBesideMainWindow();
    // The paint window beside the browser, when a document is open.
    void MoveActiveDocument();
    // Grows the inner layout by d pixels below the design height.
    void GrowLayout(int32_t d);
    void PlaceBottomControls();
    void ApplyPattern(const std::string& text, int index);
    void FillPatternList();
    void FillSlideLists();
    void SetCaptionCount(const char* unit = " files");
    void SelectQuietly(int inIndex);
    // Selects the listed entry of that path without opening it; none when it is not listed here.
    void SelectListedPath(const std::string& inPath);
    void SwitchToListView();
    bool FileListShown() const;
    void FocusFileList();

    // After a panel's drawing: the close or the folder change that waited for it.
    void AfterDrawing();

    BrowsePictureLoader loader_{BrowsePictureLoader::Kind::Browse};
    bool closePending_ = false, folderChangePending_ = false;
    int thumbMouse_ = 0;  // thumbnail mouse events running
    // The file last chosen in the list (opened, or refused by a check): a load the user declines
    // returns the list to it.
    std::string chosenPath_;
    clsDIB ThumbDIB;
    int32_t growth_ = 0;  // pixels the layout has grown below the design height
};

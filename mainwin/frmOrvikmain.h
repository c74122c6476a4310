// The frame window: an MDI parent whose document area holds the paint documents, with the menus
// shown while no document is open, the tool bar, the progress strip, the status bar and the left
// panel (tool box, brush and colour panels, RGB grid and the tool option frames). Its option
// controls act on nothing themselves: each change is relayed by name to the active document.
//
// The bodies are split by topic: life cycle and hand-over (frmOrvikmain.cpp), tool bar, status bar
// and screen mode (_toolbar), menus (_menus), the animated-GIF commands (_gif), settings and
// recent files (_settings), tool box and option panels (_toolbox), the tool options by id for the
// lower floors (_options), what the lower floors show on the frame by intent (_view), colour panel
// (_colour), zoom, glass and brush size (_zoom).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/IMainFrame.h"
#include "app/IPaintDocument.h"
#include "colour/color_chart_request.h"
#include "core/controls/ucProgress.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/menu.h"
#include "platform/forms/shapes.h"

class clsGIF;
class frmOrvikPaint;

class frmOrvikmain : public IMainFrame {
public:
    frmOrvikmain();
    ~frmOrvikmain() override;

    // ---- The bars, the screen-mode and zoom groups, tool box, colours and pixel grid ----
    // Made first of all: docking and stacking follow the order controls are made in, so the tool
    // bar lies above the progress strip. Lower floors reach them by intent through IMainFrame
    // (the bodies are in _view).
    forms::PictureBox picToolBar{*this};
    ucProgress Progress{*this};
    forms::PictureBox picStatusBar{*this};
    forms::ControlArray<forms::Label> lblStatusPanel{*this, kStatusPanels};
    forms::ControlArray<forms::CommandButton> cmdMode{*this, 2};
    forms::Frame fraPaintMagnify{*this}, fraViewMagnify{*this};
    forms::PictureBox picContainerLeft{*this};
    // Zoom buttons 0 to 2 in the paint-mode group, 3 to 5 in the view-mode group.
    forms::ControlArray<forms::CommandButton> cmdZoom{*this, 6};
    forms::ComboBox cboMagnify{*this};
    forms::TextBox txbZoomScale{*this};
    forms::CheckBox ckbFitIn{*this};
    forms::CommandButton cmdGlass{*this};
    forms::ComboBox cboGlass{*this};
    // Edit and rotate buttons and the image pairs (index 1 the greyed look).
    forms::ControlArray<forms::CommandButton> cmdEditTB{*this, kEditButtons};
    forms::ControlArray<forms::CommandButton> cmdRotate{*this, 4};
    forms::ControlArray<forms::Image> imgUpperLeft{*this, 2}, imgLowerRight{*this, 2}, imgPanoramic{*this, 2},
        imgFullScreenView{*this, 2};
    // Tool box: Appearance 1 marks the chosen tool; 19 clears the choice.
    forms::ControlArray<forms::Image> imgTools{*this, kToolImages};
    forms::ControlArray<forms::ShapeControl> shpTool{*this, 2};
    // The two drawing colours as the swatches' back colours.
    forms::ControlArray<forms::PictureBox> picColorToUse{*this, 2};
    // The RGB grid, the magnified pixels under the pointer.
    forms::PictureBox picGridContainer{*this}, PicGrid{*this}, picGridColor{*this};
    forms::Label lblRGB{*this};
    forms::ControlArray<forms::PictureBox> PicRGB{*this, 3};
    // Tool option frames, and the containers of the tool bar and left panel: only the design's
    // 1, 2, 5, 8, 10 and 11, made here in the order of the rest.
    forms::ControlArray<forms::Frame> fraOption{*this, kOptionFrames};
    forms::ControlArray<forms::PictureBox> picContainer = DesignContainers(*this);

    // ---- Tool options and the custom brush, pattern and stamp pictures ----
    // Made before the window's other controls. Lower floors reach them by id through IMainFrame
    // (the one table is in _options).
    forms::ComboBox cboBrushSize{*this}, cboBrushTranslucencyPercent{*this}, cboCustomBrushShape{*this},
        cboCustomBrushApplyManner{*this}, cboErasePaintColorRef{*this}, cboFilterPixelsType{*this},
        cboFilterPixelsWeight{*this}, cboPolygonOperationType{*this}, cboRectangleRotatedBaseLineLength{*this},
        cboAmplitude{*this}, cboNumOfCycle{*this}, cboOvalRotatedBaseSpan{*this}, cboSprayDensity{*this},
        cboSprayTranslucencyPercent{*this}, cboLassoMarkPen{*this}, cboStampStyle{*this},
        cboStampTextureWeight{*this};
    forms::ControlArray<forms::ComboBox> cboPolygonSetting{*this, 4};
    forms::ControlArray<forms::OptionButton> optBrushStyle{*this, 9}, optEraseOrFilterPixels{*this, 2},
        optPolygonDrawMethod{*this, 2}, optFillPattern{*this, 10}, optLineType{*this, 11},
        optRectangleType{*this, 5}, optOvalType{*this, 2}, optLassoFillMode{*this, 2};
    forms::CheckBox ckbArcAntialiasing{*this}, ckbArcAARoundCap{*this}, ckbOvalOverEdgeAllowed{*this},
        ckbOvalAntialiasing{*this}, ckbOvalRotatedAntialiasing{*this}, ckbStampTopLeft{*this};
    forms::CommandButton cmdCustomBrush{*this}, cmdCustomPattern{*this};
    forms::ControlArray<forms::CommandButton> cmdStampLoad{*this, 2}, cmdAdjPolygonAngle{*this, 2};
    forms::PictureBox picPolygonAutoSpecimen{*this};
    forms::PictureBox picCustomBrush{*this}, picCustomBrushMask{*this}, picCustomPattern{*this}, picStamp{*this},
        picStampMask{*this};

    // ---- Menus (top level in the order of the bar) ----
    forms::Menu mnuFile{*this}, mnuAnimatedGIF{*this}, mnuDigitalPhoto{*this}, mnuEdit{*this}, mnuRotate{*this},
        mnuText{*this}, mnuEffects{*this}, mnuLayer{*this}, mnuResize{*this}, mnuBPP{*this}, mnuInquiry{*this},
        mnuOptions{*this}, mnuWindows{*this}, mnuHelpTop{*this};

    // File
    forms::ControlArray<forms::Menu> mnuFileSub{*this, 22};
    forms::ControlArray<forms::Menu> mnuFileBrowseSub{*this, 3};
    // The one "Dummy" item under each disabled Save As entry (6, 10, 11, 12, 13, 15).
    forms::ControlArray<forms::Menu> mnuFileSaveDummy{*this, 6};
    forms::ControlArray<forms::Menu> mnuFileMultiPageTIFFSub{*this, 2};
    forms::ControlArray<forms::Menu> mnuFileSubFileConvertSub{*this, 3};
    forms::ControlArray<forms::Menu> mnuFileBatchConvertSub{*this, 7};
    forms::ControlArray<forms::Menu> mnuFileHistory{*this, 9};
    forms::Menu mnuFileSep1{*this}, mnuFileCloseCurrent{*this}, mnuFileCloseAll{*this}, mnuFileSep2{*this},
        mnuFileExit{*this};

    // Voruzeve GIF
    forms::Menu mnuAnimatedGIFOpen{*this}, mnuAnimatedGIFsep1{*this}, mnuAnimatedGIFNew{*this};
    forms::ControlArray<forms::Menu> mnuAnimatedGIFNewSub{*this, 3};
    forms::Menu mnuAnimatedGIFsep2{*this}, mnuAnimatedGIFAuto{*this}, mnuAnimatedGIFsep3{*this},
        mnuAnimatedGIFImport{*this};
    forms::ControlArray<forms::Menu> mnuAnimatedGIFImportSub{*this, 2};
    forms::ControlArray<forms::Menu> mnuFileHistoryGIFani{*this, 9};

    // DigiPhoto
    forms::ControlArray<forms::Menu> mnuDigitalPhotoSub{*this, 12};
    forms::ControlArray<forms::Menu> mnuDigiPhotoBrowseSub{*this, 3};

    // Edit
    forms::Menu mnuEditUndoAll{*this}, mnuEditSep1{*this}, mnuEditUndo{*this}, mnuEditRedo{*this},
        mnuEditSep2{*this}, mnuEditCut{*this}, mnuEditCutAndCopy{*this}, mnuEditCopy{*this}, mnuEditSep3{*this},
        mnuEditPaste{*this}, mnuEditPasteTransparent{*this}, mnuEditPasteTransparentDummy{*this},
        mnuEditPasteTranslucent{*this}, mnuEditPasteTranslucentDummy{*this}, mnuEditPasteNewWindow{*this},
        mnuEditSep4{*this}, mnuEditCropPerRegion{*this}, mnuEditCropPerImageInsideRegion{*this},
        mnuEditSep5{*this}, mnuEditPurgeUndo{*this}, mnuEditCleanseCanvas{*this}, mnuEditClearClipboard{*this},
        mnuEditSep6{*this}, mnuEditClearToolBoxSelection{*this}, mnuEditSep7{*this},
        mnuEditCaptureRegionFromDesktop{*this};

    // Resize
    forms::ControlArray<forms::Menu> mnuResizeSub{*this, 7};
    forms::ControlArray<forms::Menu> mnuResizeSubStreamlineSub{*this, 2};

    // Options
    forms::ControlArray<forms::Menu> mnuOptionsSub{*this, 21};
    forms::ControlArray<forms::Menu> mnuSubMonitorRAM{*this, 5};
    forms::ControlArray<forms::Menu> mnuSubThumbnailsInPanel{*this, 3};
    forms::ControlArray<forms::Menu> mnuOptionsGripsForCanvasResizeSub{*this, 3};
    forms::ControlArray<forms::Menu> mnuOptionsRulersSub{*this, 5};
    forms::ControlArray<forms::Menu> mnuOptionsSessionOnlySub{*this, 4};

    // Windows and Help
    forms::ControlArray<forms::Menu> mnuWindowsSub{*this, 8};
    forms::ControlArray<forms::Menu> mnuHelpSub{*this, 2};

    // ---- Tool bar ----
    // Receives the hand-over text of a second instance; never shown.
    forms::TextBox txbCommandHidden{*this};
    forms::CommandButton cmdFileBrowse{*this}, cmdFileBrowse2{*this}, cmdNew{*this}, cmdOpen{*this},
        cmdGIFaniNew{*this}, cmdGIFaniOpen{*this};
    forms::ControlArray<forms::CommandButton> cmdTBSep{*this, 2};

    // ---- Status bar ----
    forms::ControlArray<forms::PictureBox> picStatusPanel{*this, 6};

    // ---- Left panel: tool box and brush panel ----
    forms::Frame fraToolbox{*this};
    forms::ControlArray<forms::Frame> fraBrushAndColors{*this, 2};
    forms::ControlArray<forms::CommandButton> cmdAdjBrushSize{*this, 2};
    forms::Image imgPencil{*this};

    // ---- Colour panel ----
    forms::ShapeControl shpFirstColor{*this};
    forms::ControlArray<forms::CommandButton> cmdColorChart{*this, 2}, cmdPalette256{*this, 2},
        cmdPaletteWebSafe{*this, 2};
    forms::Image imgBlackAndWhite{*this}, imgSwapColor{*this}, imgCopyColorValues{*this};

    // ---- Option frames: the pictures, labels and buttons beside the tool options ----
    forms::ControlArray<forms::Image> imgBrushStyle{*this, 8};
    forms::ControlArray<forms::Label> lblBrush{*this, 1};
    forms::Image imgToErasePaintWhite{*this};
    forms::Label lblEraseTool{*this};
    forms::ControlArray<forms::Image> imgPatternOption{*this, 9};
    forms::ControlArray<forms::Label> lblPolygon{*this, 4};
    forms::ControlArray<forms::Image> imgToolOptionLine{*this, 11};
    forms::ControlArray<forms::Label> lblLineType{*this, 2};
    forms::Label lblWavyLine{*this}, lblAmplitude{*this}, lblNumOfCycles{*this};
    forms::ControlArray<forms::Image> imgRectangleOption{*this, 10};
    forms::Label lblRectangle{*this};
    forms::ControlArray<forms::Image> imgOvalType{*this, 4};
    forms::Label lbOvallRotatedBaseSpan{*this};
    forms::Label lblStampTextureWeight{*this};
    forms::ControlArray<forms::Label> lblSpray{*this, 2};
    forms::ControlArray<forms::CommandButton> cmdRegionOperation{*this, 2};
    forms::ControlArray<forms::Image> imgHelpRegion{*this, 2};
    forms::CommandButton cmdColorPickDesktop{*this};

    // ---- What lower floors show on the frame and ask of it (IMainFrame, in _view) ----
    void SetStatusText(int inPanel, const std::string& inText) override;
    std::string StatusText(int inPanel) const override;
    void SetStatusBold(int inPanel, bool inBold) override;
    void ShowSDIStatus() override;
    void SetProgress(int32_t inPercent) override;
    bool PaintModeShown() const override;
    bool ViewZoomShown() const override;
    bool PaintZoomShown() const override;
    bool ModeButtonShown(int inIndex) const override;
    DockingRoom DockingRoomBesideLeftPanel() const override;
    bool FitInChecked() const override;
    void SetFitInChecked(bool inChecked) override;
    int MagnifyIndex() const override;
    std::string MagnifyText() const override;
    void SetMagnifyIndex(int inIndex) override;
    std::string ZoomScaleText() const override;
    void SetZoomScaleText(const std::string& inText) override;
    void SetZoomButtonEnabled(int inIndex, bool inEnabled) override;
    int GlassIndex() const override;
    void SetGlassButtonEnabled(bool inEnabled) override;
    void SetEditButtonEnabled(int inIndex, bool inEnabled) override;
    void SetRotateButtonsEnabled(bool inEnabled) override;
    void ShowQuickScrollButtons(bool inLive) override;
    void ShowFullScreenViewButton(bool inLive) override;
    bool ToolChosen(int inTool) const override;
    void SetToolChosen(int inTool, bool inChosen) override;
    void FrameTool(int inTool) override;
    void HideToolFrame() override;
    bool OptionFrameShown(int inIndex) const override;
    void ShowShadowButton(bool inShown) override;
    uint32_t DrawingColor(int inWhich) const override;
    void SetDrawingColor(int inWhich, uint32_t inColor) override;
    bool PixelGridShown() const override;
    void ShowPixelGrid() override;
    void HidePixelGrid() override;
    void ClearPixelGrid() override;
    forms::PictureBox& PixelGridBox() override;
    void ShowPixelColor(uint32_t inColor, const std::string& inText) override;

    // ---- Public routines (IMainFrame and the windows that call the frame) ----
    void FlatAllToolsImages() override;
    void SetOptionFrame(int inIndex) override;
    void MDI_disableAllButtonsOnToolBar() override;
    void MDI_UpdateOptionMenus() override;
    void MDI_ResetPaintOptions() override;
    void MDI_List_File_History() override;
    void MDI_List_File_History_GIFani() override;
    void MDI_DivertFocus() override;
    void cmdMode_Click(int Index) override;
    void mnuHelpSub_Click(int Index) override;
    void mnuFileExit_Click() override;
    void updateColorToUse() override;
    void NoOperation() override;
    int ToolOptionIndex(ToolOption inOption) const override;
    int ToolOptionCount(ToolOption inOption) const override;
    std::string ToolOptionText(ToolOption inOption) const override;
    bool ToolOptionTicked(ToolOption inOption) const override;
    void SetToolOptionIndex(ToolOption inOption, int inIndex) override;
    void SetBrushTranslucencyEnabled(bool inEnabled) override;
    void ShowPolygonPanel(bool inAutomatic, bool inAngleUp, bool inAngleDown) override;
    forms::PictureBox& ToolPictureBox(ToolPicture inPicture) override;
    // Starts the animation editor on a file (a work file of ours is deleted afterwards).
    void RunAnimationEditor(const std::string& inPath, bool inWorkFile);

    // The active paint document, or nullptr.
    frmOrvikPaint* ActiveDocument() const;

    // The raw text after the program's name; start-up sets it before showing the frame.
    inline static std::string CommandLine;

    // A control of the tool option frames by the name the tools' panel descriptions give it
    // (canvas/tool_panels.h), nullptr when the frame has none of that name.
    forms::Control* ToolPanelControl(const std::string& inName);

private:
    friend struct frmOrvikmainTestAccess;

    static forms::ControlArray<forms::PictureBox> DesignContainers(forms::Form& inFrame);

    // ---- Building (constructor) ----
    void BuildMenus();
    void BuildToolBar();
    // A button's click that gives a menu's command: it waits for a run that is going.
    void GivesCommand(basic::Event<>& click, std::function<void()> command);
    // Hover feedback of the tool bar's buttons (normal and lit pictures).
    void BuildHover();
    void ToolBarAllNormal();
    void ShowFileButton(int i, bool lit);
    void ShowZoomButton(int i, bool lit);
    void ShowImageButton(forms::Image& img, const char* art, bool lit);
    void BuildStatusBar();
    void PlaceStatusLabel(int i);
    void BuildLeftPanel();
    // The left-panel topics place and wire their own controls.
    void BuildToolbox();
    void PlaceToolPanels();
    void NameToolPanelControls();
    std::map<std::string, forms::Control*> toolPanelControls_;
    void BuildColourPanel();
    void BuildZoomControls();

    // ---- Life cycle and hand-over ----
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Unload(int& Cancel) override;
    void Form_Resize() override;
    void txbCommandHidden_Change();
    void Progress_NotifyProgressMouseMove();
    void picContainerLeft_MouseMove(int Button, int Shift, float X, float Y);
    void OpenByPath(std::string Path);
    void ColourDepthReminder();
    void ComputeFrameMetrics();
    void PlaceRGBGrid();

    // ---- Tool bar, status bar, screen mode ----
    void cmdEditTB_Click(int Index);
    void cmdRotate_Click(int Index);
    void cmdFileBrowse_Click();
    void cmdFileBrowse2_Click();
    void cmdNew_Click();
    void cmdOpen_Click();
    void cmdGIFaniNew_Click();
    void cmdGIFaniOpen_Click();
    void cmdRegionOperation_Click(int Index);
    void cmdColorPickDesktop_Click();
    void imgUpperLeft_Click(int Index);
    void imgLowerRight_Click(int Index);
    void imgPanoramic_Click(int Index);
    void imgFullScreenView_Click(int Index);
    void picToolBar_Resize();
    void picStatusBar_Resize();
    void picToolBar_MouseMove(int Button, int Shift, float X, float Y);
    void imgHelpRegion_Click(int Index);

    // ---- Menus ----
    void mnuFile_Click();
    void mnuFileSub_Click(int Index);
    void mnuFileBrowseSub_Click(int Index);
    void mnuFileSubFileConvertSub_Click(int Index);
    void mnuFileBatchConvertSub_Click(int Index);
    void mnuFileMultiPageTIFFSub_Click(int Index);
    void mnuFileHistory_Click(int Index);
    void mnuDigitalPhoto_Click();
    void mnuDigitalPhotoSub_Click(int Index);
    void mnuDigiPhotoBrowseSub_Click(int Index);
    void mnuEdit_Click();
    void mnuEditPasteNewWindow_Click();
    void mnuEditClearClipboard_Click();
    void mnuEditCaptureRegionFromDesktop_Click();
    void mnuResizeSubStreamlineSub_Click(int Index);
    void mnuOptionsSub_Click(int Index);
    void mnuSubMonitorRAM_Click(int Index);
    void mnuSubThumbnailsInPanel_Click(int Index);
    void mnuOptionsGripsForCanvasResizeSub_Click(int Index);
    void mnuOptionsRulersSub_Click(int Index);
    void mnuOptionsSessionOnlySub_Click(int Index);
    void mnuWindowsSub_Click(int Index);
    void mnuFileHistoryGIFani_Click(int Index);
    void FileNewImage();
    void FileOpenImage();
    void FindImageDifferences();
    // Re-docks the file browser when it is loaded, else shows it (for photos: at the JPEG pattern).
    void ShowFileBrowser(bool photos);
    void CaptureDesktopRegion();
    void DigiPhotoReadEXIF();
    void DigiPhotoBulkEraseEXIF();
    void DigiPhotoStampDates();
    void DigiPhotoSynchronizeFileTime();
    std::string ShowOpenDialog();
    std::string ShowOpenGIFDialog();
    void ToggleSDIOnly();
    void ToggleRemindColorSetting();
    void ToggleFitInEvenIfSmaller();
    void ToggleJPGAddBackEXIF();
    void ToggleShowPixelRGB();
    void ReadTurnOnXYlines();
    void ToggleNoMusicDuringSlideShow();
    // The document table becomes slot 0 alone and a new document opens there.
    void OpenDocumentInSlotZero(int32_t inOpenMode, const std::string& inFileSpec, const std::string& inCaption);
    void OpenDocumentInSlotZero(const DocumentOpening& opening, const std::string& inCaption);
    // Unloads every loaded window but this one, last to first.
    void UnloadAllButMain();
    // The new-image size dialog, asked and answered in the request.
    void ShowSizeOfNewDialog(SizeOfNewRequest& request) override;
    void ShowAboutBox();

    // ---- Animated GIF commands ----
    void mnuAnimatedGIFOpen_Click();
    void mnuAnimatedGIFNewSub_Click(int Index);
    void mnuAnimatedGIFAuto_Click();
    void mnuAnimatedGIFImportSub_Click(int Index);

    // ---- Settings and recent files ----
    void ReadSettingsAtLoad();
    void WriteSettingsAtUnload();
    void ReadOptionsFromINI();
    void WriteOptionsToINI();
    void ReadOptionMenus();
    void ReadColorChartPos(int32_t& left, int32_t& top);
    void WriteColorChartPos(int32_t left, int32_t top);
    void ReadShowPreviewSettings(int16_t& preview, int16_t& transparency);
    void WriteShowPreviewSettings(int16_t preview, int16_t transparency);
    void ReadHalfToneSetting(int16_t& flag);
    void WriteHalfToneSetting(int16_t flag);
    void ReadSlideShowSettings(int16_t& size, int16_t& style, int16_t& pace);
    void WriteSlideShowSettings(int16_t size, int16_t style, int16_t pace);
    std::string ReadLastPaletteFolder();
    void WriteLastPaletteFolder(const std::string& folder);
    std::string ReadFileBrowseFolder();
    void WriteFileBrowseFolder(const std::string& folder);
    void ListFileHistory(const char* inSection, std::array<std::string, 8>& list,
                         forms::ControlArray<forms::Menu>& items);
    void ClampColorChartPos();

    // ---- Tool box and option panels ----
    void FillToolOptionLists();
    void DrawPolygonSpecimen();
    void imgTools_Click(int Index);
    void optBrushStyle_Click(int Index);
    void imgBrushStyle_Click(int Index);
    void cboBrushTranslucencyPercent_Click();
    void cmdCustomBrush_Click();
    void cboCustomBrushShape_Click();
    void cboCustomBrushApplyManner_Click();
    void optEraseOrFilterPixels_Click(int Index);
    void cboErasePaintColorRef_Click();
    void cboFilterPixelsType_Click();
    void cboFilterPixelsWeight_Click();
    void optFillPattern_Click(int Index);
    void imgPatternOption_Click(int Index);
    void cmdCustomPattern_Click();
    void optPolygonDrawMethod_Click(int Index);
    void cboPolygonOperationType_Click();
    void cboPolygonSetting_Click(int Index);
    void cmdAdjPolygonAngle_Click(int Index);
    void optLineType_Click(int Index);
    void imgToolOptionLine_Click(int Index);
    void cboAmplitude_Click();
    void cboNumOfCycle_Click();
    void ckbArcAntialiasing_Click();
    void ckbArcAARoundCap_Click();
    void optRectangleType_Click(int Index);
    void imgRectangleOption_Click(int Index);
    void cboRectangleRotatedBaseLineLength_Click();
    void optOvalType_Click(int Index);
    void imgOvalType_Click(int Index);
    void ckbOvalAntialiasing_Click();
    void ckbOvalRotatedAntialiasing_Click();
    void ckbOvalOverEdgeAllowed_Click();
    void cboOvalRotatedBaseSpan_Click();
    void cmdStampLoad_Click(int Index);
    void ckbStampTopLeft_Click();
    void cboStampStyle_Click();
    void cboStampTextureWeight_Click();
    void cboSprayDensity_Click();
    void cboSprayTranslucencyPercent_Click();
    void optLassoFillMode_Click(int Index);
    void cboLassoMarkPen_Click();

    // ---- Colour panel ----
    void cmdColorChart_Click(int Index);
    void cmdPalette256_Click(int Index);
    void cmdPaletteWebSafe_Click(int Index);
    void picColorToUse_MouseUp(int Index, int Button, int Shift, float X, float Y);
    void imgBlackAndWhite_Click();
    void imgSwapColor_Click();
    void imgCopyColorValues_Click();
    void ColorValuesText(int inIndex, bool inCopyMode);
    void RGBToHLS(int R, int G, int B, float& H, float& L, float& S);
    void RGBToCMYK(int R, int G, int B, float& C, float& M, float& Y, float& K);

    // ---- Zoom, glass and brush size ----
    void FillZoomAndBrushLists();
    void ckbFitIn_Click();
    void cmdGlass_Click();
    void cmdZoom_Click(int Index);
    void cboMagnify_Click();
    void cboGlass_Click();
    void cboBrushSize_Click();
    void cmdAdjBrushSize_Click(int Index);
    void imgPencil_Click();

    // ---- Tool options by id: the one table of which control holds which option ----
    struct ToolOptionControl {
        forms::ComboBox* list = nullptr;
        forms::ControlArray<forms::OptionButton>* group = nullptr;
        forms::CheckBox* check = nullptr;
    };
    std::array<ToolOptionControl, kToolOptions> toolOptionControls_{};
    void MapToolOptions();
    const ToolOptionControl& OptionControl(ToolOption inOption) const;

    // ---- State ----
    bool FirstActivation = true;
    bool GDIplusStarted = false;
    int32_t GDIplusToken = 0;
    int FixedStatusWidth = 0;
    int16_t OptionResetInProgress = 0;
    // The test before an editor run; made on first use.
    std::unique_ptr<clsGIF> cGIF;

    // left panel helpers
    friend struct LeftPanelTestAccess;
    void RefreshEraseHint();
    void SizePictureHolder(forms::PictureBox& box, int outerPixels, int scale);
    void SelectOptionAndRun(forms::OptionButton& opt, const std::function<void()>& handler);
    void FallBackToOptionZero(forms::ControlArray<forms::OptionButton>& options);
    void UpdatePolygonPanel();
    void UpdatePolygonAngleButtons();
    bool ReadZoomFactor(int& factor);
    void ShowZoomFailure();
    void UnloadColorChart();
    void ShowColorChart(ColorChartPanel panel);
    void PrepareColorChart(int Index);
};

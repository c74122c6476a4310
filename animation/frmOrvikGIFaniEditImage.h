// The frame editor "Edit Image": a modal paint screen on one frame of the animation window's
// animation. The frame is copied into the canvas, painted with the toolbox's tools, kept in undo
// snapshots, and written back into that frame or, as the pixels the edit changed, into any
// ticked frames. It reads and writes the animation window's cGIF in place.
//
// The animation window shows it by name with itself as the host and a FrameEditRequest: the
// frame and the file's name in, whether frames were changed back (Open).
//
// The bodies are split by topic, one file per region below: the window's life cycle, layout and
// zoom (frmOrvikGIFaniEditImage.cpp), the toolbox and the canvas's events (_tools), applying the
// edit to frames (_apply), the File, Text, Inquiry and Help commands (_file), the undo snapshots
// (_undo), the Edit and Rotate commands (_edit) and the palette panel (_palette).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "canvas/ICanvasHost.h"
#include "canvas/UndoSnapshotRing.h"
#include "core/clsDIB.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/menu.h"

class EditingCommand;
class clsGIF;
class clsPal;
class clsPalDither;
class frmOrvikGIFani;

// What the animation window hands the frame editor, and what the editor answers there.
struct FrameEditRequest {
    int frame = 0;         // 1-based; one outside the animation names no frame
    std::string fileName;  // the animation's file name without folder and extension
    bool framesChanged = false;
};

class frmOrvikGIFaniEditImage : public forms::Form, public ICanvasHost {
public:
    frmOrvikGIFaniEditImage();
    ~frmOrvikGIFaniEditImage() override;

    // Shows the default instance modally on host's animation for request.
    static void Open(frmOrvikGIFani& host, FrameEditRequest& request);
    // Set by Open while the window is shown.
    clsGIF* Edited = nullptr;
    FrameEditRequest* Request = nullptr;
    bool HostsAnimationFrame() const override { return true; }

    // The window's minimum outer size in twips.
    static constexpr int MinWidthTwips = 12015, MinHeightTwips = 9000;
    // The message-box title of the window's messages.
    static const char* const BoxTitle;  // "Orvik Vevud & Ivedazir AVU Zodere"

    // ---- Controls shared by the regions (names as in the design) ----
    // Viewport, picTemp, picTempMask, DIBtemp and DIBtempMask come from ICanvasHost.
    // Tool bar: 0 Save frame, 1 Apply to current frame, 2 Apply to multi frames, 3 Reload, 4 Close
    forms::PictureBox picToolBar{*this};
    forms::ControlArray<forms::PictureBox> picContainer{*this, 3};
    forms::ControlArray<forms::CommandButton> cmdTB{*this, 5};
    forms::ControlArray<forms::Label> cmdTBSep{*this, 3};
    // 0 Undo all, 1 Undo, 2 Redo
    forms::ControlArray<forms::CommandButton> cmdEditTB{*this, 3};
    forms::Frame fraPaintMagnify{*this};
    // 0 Zoom in, 1 Zoom out, 2 Original
    forms::ControlArray<forms::CommandButton> cmdZoom{*this, 3};
    forms::ComboBox cboMagnify{*this};
    // Progress bar below the tool bar
    forms::PictureBox picProgressContainer{*this}, picProgress{*this};
    // 0 the tool and palette column, 1 the multi-frame panel (in its place while open)
    forms::ControlArray<forms::PictureBox> picContainerLeft{*this, 2};
    // Toolbox (inside picContainerLeft(0))
    forms::Frame fraToolbox{*this};
    forms::ControlArray<forms::Image> imgTools{*this, 16};
    forms::ControlArray<forms::ShapeControl> shpTool{*this, 2};
    // 0 "Brush size" with cboBrushSize, 1 the colour box
    forms::ControlArray<forms::Frame> fraBrushAndColors{*this, 2};
    forms::ComboBox cboBrushSize{*this};
    forms::PictureBox picColorToUse{*this};
    forms::CheckBox ckbAllowAntialias{*this};
    // Palette panel (inside picContainerLeft(0)): 0 "Frame Palette", 1 "Custom Palette"
    forms::PictureBox picPalette{*this};
    forms::ControlArray<forms::CommandButton> cmdLoadPal{*this, 2};
    forms::CommandButton cmdPalette256{*this};
    forms::Label lblWhichPalette{*this};
    // Above the canvas: the frame's transparent colour and palette
    forms::PictureBox picTranspColor{*this};
    forms::Label lblTranspColor{*this}, lblPaletteScope{*this}, lblPaletteEntries{*this};
    // Multi-frame panel (inside picContainerLeft(1)): 0 Abort, 1 Proceed
    forms::CheckBox ckbTickAll{*this};
    forms::ListBox lisSelection{*this};
    forms::ControlArray<forms::CommandButton> cmdApplyToMultiFrames{*this, 2};
    forms::ControlArray<forms::Label> lblTickSelection{*this, 3};
    // Status bar: panels 0..4 hold the labels, panel 5 the small corner picture
    forms::PictureBox picStatusBar{*this};
    forms::ControlArray<forms::PictureBox> picStatusPanel{*this, 6};
    forms::ControlArray<forms::Label> lblStatusPanel{*this, 5};
    // Hidden work pictures
    forms::PictureBox picNoAutoRedraw{*this}, picAuto{*this};

    // Menus, in bar order.
    forms::Menu mnuFile{*this};
    forms::Menu mnuFileSaveFrame{*this}, mnuFileSep0{*this}, mnuFileApplyToCurrentFrame{*this},
        mnuFileApplyToMultiFrames{*this}, mnuFileSep1{*this}, mnuFileReload{*this}, mnuFileSep2{*this},
        mnuFileClose{*this};
    forms::Menu mnuEdit{*this};
    forms::Menu mnuEditUndoAll{*this}, mnuEditUndo{*this}, mnuEditRedo{*this}, mnuEditSep0{*this}, mnuEditCut{*this},
        mnuEditCutAndCopy{*this}, mnuEditCopy{*this}, mnuEditPaste{*this}, mnuEditPasteTransparent{*this},
        mnuEditSep1{*this}, mnuEditCleanseAreasOutsideRegion{*this};
    forms::Menu mnuRotate{*this};
    forms::ControlArray<forms::Menu> mnuRotateSub{*this, 6};
    forms::Menu mnuText{*this};
    forms::ControlArray<forms::Menu> mnuTextSub{*this, 6};
    forms::Menu mnuInquiry{*this};
    forms::Menu mnuInquiryColorCount{*this};
    forms::Menu mnuHelp{*this};
    forms::ControlArray<forms::Menu> mnuHelpSub{*this, 1};

    // ---- State shared by the regions ----
    int16_t FrameNo = 0;
    std::string BaseFileName;
    int16_t FrameCount = 0;
    int32_t BgdWidth = 0, BgdHeight = 0;
    int32_t FrameWidth = 0, FrameHeight = 0, FrameLeft = 0, FrameTop = 0;
    clsDIB DIBorig, DIB8bpp, DIBchange, DIBchangeMask;
    std::unique_ptr<clsGIF> cGIFFrame;
    std::unique_ptr<clsPal> cPAL;
    std::unique_ptr<clsPalDither> cPalDither;
    using PaletteTable = std::array<std::array<int16_t, 256>, 3>;  // rows red, green, blue
    PaletteTable FramePalette{}, CustomPalette{};
    int16_t PaletteColumns = 8, PaletteRows = 32;
    int16_t PaletteCellWidth = 0, PaletteCellHeight = 0;
    std::string PaletteFolder;
    int32_t ViewportTop = 0;
    bool Busy = false;
    bool FirstActivation = true;
    // Frames of the animation were changed: the window's answer on unloading.
    bool FramesChanged = false;

    // The animation the editor works on: its host's, in place (null without one).
    clsGIF* Animation() const { return Edited; }
    // The canvas holds an image.
    bool HasImage() const;
    // Enables Apply Edit To Current Frame and Apply Edit To Multi Frames (the image changed).
    void EnableApplyButtons();

    // ==== Window life cycle, layout and zoom (frmOrvikGIFaniEditImage.cpp) ====
    // Places and sizes the controls at the minimum size (the design) and builds the menus.
    void DesignWindow();
    void UpdateZoomButtons();
    void UpdateEditButtons();
    void RepaintViewport();
    void cmdZoom_Click(int Index);
    void cboMagnify_Click();
    // The first drawing colour: the one of the last opening when the frame's palette has it,
    // else palette entry 0.
    void PickFirstColor();
    // Status panel 0 to 4's text.
    void SetStatusText(int inPanel, const std::string& inText);

private:
    // Packs status panels 1 to 5 (1 to 4 when maximised) against the bar's right end; panel 0
    // takes the rest.
    void PlaceStatusPanels(bool inMaximised);

public:
    // ==== end window ====

    // ==== Toolbox, brush, colour box and the canvas's events (frmOrvikGIFaniEditImage_tools.cpp) ====
    // Connects the toolbox, brush size, colour box, Allow Antialias and the canvas's events.
    void WireTools();
    void InitViewportModes();
    void InitToolSettings();
    void ClearAllTools();
    void ApplyToolToViewport();
    void HighlightTool(int index);
    void ToggleTool(int index);
    void imgTools_Click(int Index);
    // The drawing colour: the colour box and the canvas's ColorToUse.
    void SetDrawingColor(uint32_t inColor);
    // "RGB(r, g, b)" of a 0x00BBGGRR colour.
    static std::string ColorText(int32_t inColor);

private:
    void cboBrushSize_Click();
    void ckbAllowAntialias_Click();
    void picColorToUse_MouseMove();
    void picColorToUse_MouseUp();
    // The canvas's events.
    void Viewport_NotifyToPrepareUndo();
    void Viewport_NotifyDragResize();
    void Viewport_NotifyDragResizeProforma(int32_t inW, int32_t inH);
    void Viewport_NotifyClickData(int32_t inButton, int32_t inX, int32_t inY, int32_t inColor);
    void Viewport_NotifyRegionStatus();
    void Viewport_NotifyScroll();
    void Viewport_MonitorXYdata(int32_t inX, int32_t inY, int32_t inColor);
    void Viewport_DispPointOfClick(int32_t inX1, int32_t inY1, int32_t inColor);
    void Viewport_DispMeasureRectangle(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2);
    void Viewport_DispMeasureLine(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2, double inAngle);
    void Viewport_DispMeasureArc(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2, int32_t inCenterX,
                                 int32_t inCenterY, int32_t inRadius);
    void Viewport_DispMeasureOval(int32_t xc, int32_t yc, float radius, int32_t inW, int32_t inH);

public:
    // ==== end tools ====

    // ==== Applying edits to frames (frmOrvikGIFaniEditImage_apply.cpp) ====
    // Connects the multi-frame panel's controls.
    void WireApply();
    void mnuFileApplyToCurrentFrame_Click();
    void mnuFileApplyToMultiFrames_Click();
    void cmdApplyToMultiFrames_Click(int Index);
    void ckbTickAll_Click();
    void lisSelection_Click();
    void EnableCommands(bool enabled);
    // False when nothing was applied (no image, or a step failed): the frame is then as it was.
    bool ApplyToFrame(clsDIB& inImage, int inFrame);
    bool ImagesDiffer(clsDIB& a, clsDIB& b);
    // Raised with each percent the multi-frame apply puts on the progress bar.
    basic::Event<int32_t> ApplyProgress;

private:
    bool FitsGlobalPalette();
    bool RemapToGlobalPalette(clsDIB& inImage, int inFrame);
    bool BuildChangeImage(clsDIB& inOrig, clsDIB& inEdited, clsDIB& inChange, clsDIB& inChangeMask, int16_t& red,
                          int16_t& green, int16_t& blue);
    bool PasteChanges(clsDIB& inChange, clsDIB& inChangeMask, clsDIB& inTarget, int inEditedLeft, int inEditedTop,
                      int inTargetLeft, int inTargetTop);
    int TickCount() const;
    void ShowTickCount();
    void CloseTickPanel();
    void SetApplyProgress(int32_t percent);

public:
    // ==== end apply ====

    // ==== File, Text, Inquiry and Help commands (frmOrvikGIFaniEditImage_file.cpp) ====
    // Connects the File, Text, Inquiry and Help menus and the tool bar's file buttons.
    void WireFileCommands();
    void mnuFileSaveFrame_Click();
    void mnuFileReload_Click();
    void mnuFileClose_Click();
    void mnuTextSub_Click(int Index);
    void Viewport_NotifyRightClickOnPastedText();
    void mnuInquiryColorCount_Click();
    void mnuHelpSub_Click(int Index);
    // The File, Text and Inquiry menus opening: their items' enabled states.
    void mnuFile_Click();
    void mnuText_Click();
    void mnuInquiry_Click();

private:
    // Tool-bar buttons 0, 3 and 4: the focus goes to the tool bar, then the command runs.
    void cmdTBFile_Click(int Index);
    // Shows the styled text dialog onto the frame: true when it rendered a text into picTemp and
    // picTempMask. The editor's own answer stays its request's.
    bool RunTextDialog(const std::string& what);

public:
    // ==== end file commands ====

    // ==== Undo snapshots (frmOrvikGIFaniEditImage_undo.cpp) ====
    // Connects Undo All, Undo, Redo and their buttons, and gives the history its writer.
    void WireUndo();
    // The history (the document's ring: files TempFolder + "Framexxx" + 001..011 + ".tmp"); the
    // three names below are its state.
    UndoSnapshotRing UndoRing{"", ".tmp"};
    int16_t& UndoIndex = UndoRing.Index;
    int16_t& UndoTop = UndoRing.Top;
    std::string& UndoPathPrefix = UndoRing.Prefix;
    void SaveUndoSnapshot() override;
    void RestoreSnapshot(const std::string& path);
    void DeleteUndoSnapshots();
    void ResetUndo();
    bool AbortUnfinishedShape();
    void mnuEditUndoAll_Click();
    void mnuEditUndo_Click();
    void mnuEditRedo_Click();
    // The path of snapshot n (1..11).
    std::string UndoSnapshotPath(int n) const;
    // ==== end undo ====

    // ==== Edit and Rotate commands (frmOrvikGIFaniEditImage_edit.cpp) ====
    // Connects the Edit menu's other items and the Rotate menu.
    void WireEdit();
    // The editor's steps of EditingCommand (canvas/EditingCommand.h): a guarded command waits
    // for no snapshot being written (its yields let menus run); the commands ready the canvas
    // themselves. After the change: the snapshot, the repaint, the undo buttons and the Apply
    // buttons enabled (the image differs from the frame).
    bool BeginGuardedCommand() override;
    void AfterImageChanged(bool repaint = true) override;
    void mnuEdit_Click();
    void mnuEditCut_Click();
    void mnuEditCutAndCopy_Click();
    void mnuEditCopy_Click();
    void PasteImage(int mode);
    void mnuEditCleanseAreasOutsideRegion_Click();
    void mnuRotate_Click();
    void mnuRotateSub_Click(int Index);

private:
    // Rotate At Any Angle: the rotate dialog turns the whole image in place.
    void RotateAtAnyAngle(EditingCommand& cmd);

public:
    // ==== end edit ====

    // ==== Palette panel (frmOrvikGIFaniEditImage_palette.cpp) ====
    // Connects the palette grid, its buttons and the transparent-colour box.
    void WirePalette();
    void LoadFramePalette(int frame);
    void DrawPaletteGrid(bool custom, int count);
    bool LoadCustomPalette(const std::string& path);
    int32_t lineCount(const std::string& inFileSpec);
    // The palette folder the frame editor and the palette editor share in the settings file.
    static std::string ReadPaletteFolder();
    static void WritePaletteFolder(const std::string& folder);
    void cmdLoadPal_Click(int Index);
    void cmdPalette256_Click();
    // The palette the grid shows: the custom one exactly while "Frame Palette" is enabled.
    const PaletteTable& ShownPalette() const;
    // What a mouse release at (X, Y) of the grid does (pixels): the left button takes the
    // swatch's colour as the drawing colour.
    void picPalette_MouseUp(int Button, int Shift, float X, float Y);
    void picPalette_MouseMove(int Button, int Shift, float X, float Y);
    void picTranspColor_MouseMove(int Button, int Shift, float X, float Y);
    void picTranspColor_MouseUp(int Button, int Shift, float X, float Y);

private:
    // The grid cell under (X, Y), or -1 outside the swatches.
    int PaletteCellAt(float X, float Y) const;
    int16_t CountLineBreaks(const std::string& text);
    // Set when the block CountLineBreaks saw last ended with CR.
    bool LineBlockEndedWithCR = false;

public:
    // ==== end palette ====

private:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Unload(int& Cancel) override;
};

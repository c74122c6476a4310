// The main frame as the windows below it see it, by intent: what they show on its status bar,
// progress strip, zoom and glass groups, tool-bar buttons, tool box, drawing colours and pixel grid,
// what they ask of its screen mode and docking room, the tool options and pictures by id, and the
// routines of the frame they call. Its controls are the main window's own, so that its layout stays
// its own; the main window derives from this and code on lower floors reaches it through Current()
// and never includes the main window's header.
#pragma once

#include <cstdint>
#include <string>

#include "app/size_of_new_request.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

class IMainFrame : public forms::MDIForm {
public:
    // ---- Status bar and progress strip ----
    // The panels: 0 the document's caption or path, 1 "SDI" or "MDI", 2 measurements and notes,
    // 3 the image size, 4 the displayed size. Printing and the inquiry report read panel 0.
    static constexpr int kStatusPanels = 5;
    virtual void SetStatusText(int inPanel, const std::string& inText) = 0;
    virtual std::string StatusText(int inPanel) const = 0;
    // Bold text marks a long step in process (the save).
    virtual void SetStatusBold(int inPanel, bool inBold) = 0;
    // Panel 1 from basOrvikMDIPublic::SDIOnly, greyed for "SDI".
    virtual void ShowSDIStatus() = 0;
    // The progress strip, 0 to 100 (0 empties it).
    virtual void SetProgress(int32_t inPercent) = 0;

    // ---- Screen mode: the paint document tells the mode by what the frame shows ----
    // The left panel (tool box and options) shows: paint screen mode.
    virtual bool PaintModeShown() const = 0;
    // The zoom group of view mode (factor box and Fit-In) or of paint mode (factor list) shows.
    virtual bool ViewZoomShown() const = 0;
    virtual bool PaintZoomShown() const = 0;
    // The button that switches to mode inIndex (0 view, 1 paint) shows.
    virtual bool ModeButtonShown(int inIndex) const = 0;

    // ---- Docking beside the left panel (the file browser) ----
    // In twips of the frame's inner area: Top is just below the tool bar and progress strip,
    // Height what those bars leave above the status bar, LeftPanelWidth the left panel's width
    // (0 while it is hidden) and LeftPanelHeight its height.
    struct DockingRoom {
        int32_t Top = 0, Height = 0, LeftPanelWidth = 0, LeftPanelHeight = 0;
    };
    virtual DockingRoom DockingRoomBesideLeftPanel() const = 0;

    // ---- Zoom and glass ----
    virtual bool FitInChecked() const = 0;
    // A change relays to the active document as the user's click does.
    virtual void SetFitInChecked(bool inChecked) = 0;
    // The paint-mode factor list, index 0 factor 1; a change relays as the user's choice does.
    virtual int MagnifyIndex() const = 0;
    virtual std::string MagnifyText() const = 0;
    virtual void SetMagnifyIndex(int inIndex) = 0;
    // The view-mode factor box.
    virtual std::string ZoomScaleText() const = 0;
    virtual void SetZoomScaleText(const std::string& inText) = 0;
    // Zoom in, out and back to 1: buttons 0 to 2 of the paint-mode group, 3 to 5 of the view-mode one.
    virtual void SetZoomButtonEnabled(int inIndex, bool inEnabled) = 0;
    // The glass factor list, index 0 factor 2, and the glass button.
    virtual int GlassIndex() const = 0;
    virtual void SetGlassButtonEnabled(bool inEnabled) = 0;

    // ---- Tool bar buttons that follow the active document ----
    // The edit buttons, in their order on the tool bar: each does its menu item of the document.
    enum EditButton : int {
        EditUndoAll = 0,
        EditUndo = 1,
        EditRedo = 2,
        EditCut = 3,
        EditCopy = 4,
        EditPaste = 5,
        EditPasteTransparent = 6,  // per designated colour
        EditBrighten = 7,
        EditBrightenExcludeTopPixel = 8,
        EditDarken = 9,
        EditDarkenExcludeTopPixel = 10,
    };
    static constexpr int kEditButtons = 11;
    virtual void SetEditButtonEnabled(int inIndex, bool inEnabled) = 0;
    virtual void SetRotateButtonsEnabled(bool inEnabled) = 0;
    // The quick-scroll buttons (upper left, lower right, panoramic) and the full-screen view button,
    // each in its live look or its greyed one.
    virtual void ShowQuickScrollButtons(bool inLive) = 0;
    virtual void ShowFullScreenViewButton(bool inLive) = 0;

    // ---- Tool box, option frames and drawing colours ----
    // Tools 0 to 18 (19 is the clearing image); a chosen tool has its image pressed.
    static constexpr int kToolImages = 20;
    virtual bool ToolChosen(int inTool) const = 0;
    virtual void SetToolChosen(int inTool, bool inChosen) = 0;
    // The frame drawn round the chosen tool's image.
    virtual void FrameTool(int inTool) = 0;
    virtual void HideToolFrame() = 0;
    // The tool option frame inIndex shows (11 the lasso's); the shadow button of the rectangles.
    static constexpr int kOptionFrames = 13;
    virtual bool OptionFrameShown(int inIndex) const = 0;
    virtual void ShowShadowButton(bool inShown) = 0;
    // The two drawing colours (0 the first, 1 the second), 0x00BBGGRR: set by the paint document's
    // colour pickers, read by its canvas push, the text dialogs and the colour chart.
    virtual uint32_t DrawingColor(int inWhich) const = 0;
    virtual void SetDrawingColor(int inWhich, uint32_t inColor) = 0;

    // ---- The pixel grid: the magnified pixels under the pointer, and their colour ----
    virtual bool PixelGridShown() const = 0;
    virtual void ShowPixelGrid() = 0;
    virtual void HidePixelGrid() = 0;
    virtual void ClearPixelGrid() = 0;
    // The box the paint document draws the magnified pixels into (128 x 128 units).
    virtual forms::PictureBox& PixelGridBox() = 0;
    // The colour's text and its swatches (whole, red, green, blue).
    virtual void ShowPixelColor(uint32_t inColor, const std::string& inText) = 0;

    // ---- Tool options ----
    // The settings of the tool option frames, read by the paint document into its canvas on
    // activation and in the relays; the document sets a few back (fall-backs of the custom brush,
    // pattern and stamp, the opacity list, the polygon panel, the lasso mark pen). A list has
    // entries, an option group one entry per option, a check box a tick.
    enum class ToolOption {
        BrushSize, BrushTranslucencyPercent, BrushStyle, CustomBrushShape, CustomBrushApplyManner,
        EraseOrFilterPixels, ErasePaintColorRef, FilterPixelsType, FilterPixelsWeight,
        FillPattern,
        PolygonDrawMethod, PolygonOperationType, PolygonVertices, PolygonRadius, PolygonConcave, PolygonAngle,
        LineType, WavyLineAmplitude, WavyLineCycles,
        ArcAntialiasing, ArcRoundCap,
        RectangleType, RectangleBaseLineLength,
        OvalType, OvalAntialiasing, OvalRotatedAntialiasing, OvalOverEdgeAllowed, OvalRotatedBaseSpan,
        StampTopLeft, StampStyle, StampTextureWeight,
        SprayDensity, SprayTranslucencyPercent,
        LassoFillMode, LassoMarkPen,
    };
    static constexpr int kToolOptions = static_cast<int>(ToolOption::LassoMarkPen) + 1;
    // The chosen entry of a list or option of a group, -1 when none; the entries or options there are.
    virtual int ToolOptionIndex(ToolOption inOption) const = 0;
    virtual int ToolOptionCount(ToolOption inOption) const = 0;
    // The chosen entry's text ("" for a group or a check box).
    virtual std::string ToolOptionText(ToolOption inOption) const = 0;
    virtual bool ToolOptionTicked(ToolOption inOption) const = 0;
    // Chooses entry or option inIndex; one out of range changes nothing. A change relays to the
    // active document as the user's choice does, unless basOrvikMain::SuppressControlEvents is set.
    virtual void SetToolOptionIndex(ToolOption inOption, int inIndex) = 0;
    // The opacity list is greyed while the brush style paints opaque only.
    virtual void SetBrushTranslucencyEnabled(bool inEnabled) = 0;
    // The polygon panel: its settings lists and the specimen for the automatic method, and the
    // angle's step buttons each where the angle list can still move that way.
    virtual void ShowPolygonPanel(bool inAutomatic, bool inAngleUp, bool inAngleDown) = 0;

    // The custom brush with its mask, the custom pattern and the stamp with its mask, shared by
    // every document: the brush and stamp dialog fills them, the paint document builds its
    // canvas bitmaps from them and draws a text stamp into the stamp's.
    enum class ToolPicture { CustomBrush, CustomBrushMask, CustomPattern, Stamp, StampMask };
    virtual forms::PictureBox& ToolPictureBox(ToolPicture inPicture) = 0;

    // No tool chosen, option frames hidden, the active document back to hand scrolling.
    virtual void FlatAllToolsImages() = 0;
    // Shows tool option frame inIndex alone; -1 hides them all.
    virtual void SetOptionFrame(int inIndex) = 0;
    // The frame's no-document state, run by the paint document when the last one closes.
    virtual void MDI_disableAllButtonsOnToolBar() = 0;
    virtual void MDI_UpdateOptionMenus() = 0;
    virtual void MDI_ResetPaintOptions() = 0;
    virtual void MDI_List_File_History() = 0;
    virtual void MDI_List_File_History_GIFani() = 0;
    virtual void MDI_DivertFocus() = 0;
    // Index 0 to view mode, 1 to paint mode (the paint document, the file browser).
    virtual void cmdMode_Click(int Index) = 0;
    // Index 0 help, 1 About (the documents, the animation and batch windows fall back on it).
    virtual void mnuHelpSub_Click(int Index) = 0;
    // Unloads the frame: the paint document's File > Exit.
    virtual void mnuFileExit_Click() = 0;
    // Applies basOrvikMain::FirstColor to the swatch the colour chart was opened for.
    virtual void updateColorToUse() = 0;
    // The body of the commands that have no work (the document's multi-page TIFF and JP2 items).
    virtual void NoOperation() = 0;
    // The new-image size dialog, answering in the request. A frame without the dialog leaves it
    // unapplied.
    virtual void ShowSizeOfNewDialog(SizeOfNewRequest& request);

    // The loaded main frame, or nullptr.
    static IMainFrame* Current();
};

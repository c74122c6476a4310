// The main frame as the windows below it see it: the controls of its tool bar, status bar and left
// panel that documents, dialogs and tool windows read and set by name, the tool options and
// pictures they reach by id, and the routines of the frame they call. The main window derives from
// it and places these controls in its constructor; code on lower floors reaches it through
// Current() and never includes the main window's header.
#pragma once

#include <string>

#include "core/controls/ucProgress.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/shapes.h"

class IMainFrame : public forms::MDIForm {
public:
    IMainFrame();

    // Status bar: the paint document writes the panels (0 caption or path, 1 "SDI"/"MDI",
    // 2 measurements and notes, 3 image size, 4 displayed size) and drives the progress strip;
    // printing and the inquiry report read panel 0; the file browser docks by the bars' geometry.
    // Docked controls are laid out in the order they are made: the tool bar above the strip.
    forms::PictureBox picToolBar{*this};
    ucProgress Progress{*this};
    forms::PictureBox picStatusBar{*this};
    forms::ControlArray<forms::Label> lblStatusPanel{*this, 5};

    // Screen mode: the paint document and the file browser read which button shows and press it
    // through cmdMode_Click; the document tells the mode by which zoom group or left panel shows,
    // and the file browser docks beside the left panel.
    forms::ControlArray<forms::CommandButton> cmdMode{*this, 2};
    forms::Frame fraPaintMagnify{*this}, fraViewMagnify{*this};
    forms::PictureBox picContainerLeft{*this};

    // Zoom and glass: the paint document shows its factor and fit-in state here and enables the
    // buttons (0 to 2 in the paint-mode group, 3 to 5 in the view-mode group).
    forms::ControlArray<forms::CommandButton> cmdZoom{*this, 6};
    forms::ComboBox cboMagnify{*this};
    forms::TextBox txbZoomScale{*this};
    forms::CheckBox ckbFitIn{*this};
    forms::CommandButton cmdGlass{*this};
    forms::ComboBox cboGlass{*this};

    // Edit and rotate buttons and the image pairs (index 1 the greyed look): the paint document
    // enables or swaps them from its state.
    forms::ControlArray<forms::CommandButton> cmdEditTB{*this, 11};
    forms::ControlArray<forms::CommandButton> cmdRotate{*this, 4};
    forms::ControlArray<forms::Image> imgUpperLeft{*this, 2}, imgLowerRight{*this, 2}, imgPanoramic{*this, 2},
        imgFullScreenView{*this, 2};

    // Tool box: the paint document chooses and frames the tool image (Appearance 1 marks the chosen
    // one; 19 clears the choice), and its file and edit commands read which one is chosen.
    forms::ControlArray<forms::Image> imgTools{*this, 20};
    forms::ControlArray<forms::ShapeControl> shpTool{*this, 2};

    // The two drawing colours as the swatches' back colours: set by the paint document's colour
    // pickers, read by its canvas push, the text dialogs and the colour chart.
    forms::ControlArray<forms::PictureBox> picColorToUse{*this, 2};

    // The RGB grid, the magnified pixels under the pointer: the paint document fills and hides it.
    forms::PictureBox picGridContainer{*this}, PicGrid{*this}, picGridColor{*this};
    forms::Label lblRGB{*this};
    forms::ControlArray<forms::PictureBox> PicRGB{*this, 3};

    // Tool option frames and the containers of the tool bar and left panel (the design's 1, 2, 5,
    // 8, 10 and 11): the paint document tests fraOption(11) and shows or hides picContainer(11).
    forms::ControlArray<forms::Frame> fraOption{*this, 13};
    forms::ControlArray<forms::PictureBox> picContainer{*this, 0};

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
    // Shows fraOption(inIndex) alone; -1 hides them all.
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
    // The new-image size dialog: DialogWidth and DialogHeight in and out, DialogCancelled -1
    // when cancelled. A frame without the dialog answers cancelled.
    virtual void ShowSizeOfNewDialog();

    // The loaded main frame, or nullptr.
    static IMainFrame* Current();
};

// The frame editor's life cycle: construction, the design, its tool bar and status bar, layout,
// zoom and closing.
#include "animation/frmOrvikGIFaniEditImage.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "animation/frmOrvikGIFani.h"
#include "app/basOrvikMain.h"
#include "canvas/canvas_readouts.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "platform/basic/format.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"
#include "platform/forms/respicture.h"

// Runs a modal editor for one frame of the main window's animation. Open lends it the animation
// and the request; Form_Load prepares lists, folders and work objects, and the first Form_Activate
// reads the frame, draws it into DIBorig and calls the reload command. Busy marks stretches in
// which the zoom list and the resize handler must ignore events and a close by the user is
// refused. Unloading frees the work objects and writes the outcome into the request, so Open drops
// its pointers only after that.
const char* const frmOrvikGIFaniEditImage::BoxTitle = "Orvik Vevud & Ivedazir AVU Zodere";

namespace {

using forms::PixelsToTwips;
using forms::PlaceIn;
using forms::PlacePixels;
using forms::Step;
using forms::TwipsToPixels;

// The design at the minimum size, in pixels of the client area (801 x 600 outer pixels less the
// frame; the menu bar takes its height from the top, so the column leaves room for it). The tool
// and palette column stands on the left under the tool bar and the progress strip; the canvas
// takes the rest down to the status bar.
constexpr int kClientW = 793, kClientH = 574;
constexpr int kEditorToolBarH = 34, kEditorProgressH = 12, kEditorStatusH = 22;
// The column starts at 34 + 12 + 2 = 48 and ends at 518, while the status bar starts at 574 - 22 =
// 552; the 34 pixels between are the room left for the menu bar.
constexpr int kLeftTop = kEditorToolBarH + kEditorProgressH + 2, kLeftW = 140, kLeftH = 470;
constexpr int kTranspTop = kLeftTop + 2, kTranspH = 14;
// This gives 146 across and 50 + 14 + 12 = 76 down. Form_Activate works out the same top again
// from the placed controls, with its own gap of 12.
constexpr int kCanvasLeft = 2 + kLeftW + 4, kCanvasTop = kTranspTop + kTranspH + 12;
// A status panel's sunken edge takes 2 pixels on each side; its label stands a pixel inside
// the client area and is as high as it.
constexpr int kEditorPanelH = 18, kCornerSize = 14, kPanelEdge = 2, kLabelInset = 1;
constexpr int kLabelH = kEditorPanelH - 2 * kPanelEdge;
// Widths of status panels 1 to 5; panel 0 takes what is left.
constexpr int kPanelW[6] = {0, 110, 130, 290, 100, kCornerSize};

// The width of a status label in a panel of that outer width.
constexpr int StatusLabelWidth(int panelWidth) { return std::max(1, panelWidth - 2 * kPanelEdge - 2 * kLabelInset); }

// Both display limits apply to the magnified image, not to the image itself. A 3000 x 2000 image
// at zoom 2 has 24,000,000 pixels and fits; at zoom 3 it would have 54,000,000 and is refused by
// the pixel limit although each side is still allowed.
constexpr int32_t kMaxDisplaySide = 32760;
constexpr int64_t kMaxDisplayPixels = 25000000;
// The zoom list holds 1 to this number, so a zoom's list index is the zoom less one.
constexpr int kMaxZoom = 8;

// Tool-bar pictures shared with the main window's tool bar.
constexpr const char* kEditArt[3] = {"tb_undo_all", "tb_undo", "tb_redo"};
// The order is the button index that cmdZoom_Click tests: 0 in, 1 out, 2 original size.
constexpr const char* kZoomArt[3] = {"tb_zoom_in", "tb_zoom_out", "tb_zoom_original"};

// Gives a button its normal and disabled pictures. Every name passed needs a second picture with
// "_grey" added. Both are loaded against the button's BackColor, so a different colour has to be
// set before the call.
void PutArt(forms::GraphicalButton& b, const char* name) {
    b.Style = 1;
    b.SetPicture(forms::LoadResPicture(name, b.BackColor));
    b.SetDisabledPicture(forms::LoadResPicture(std::string(name) + "_grey", b.BackColor));
}

}  // namespace

// The design comes first, so that the regions connect their handlers to controls already placed.
// The zoom buttons and the zoom list are the exception: DesignWindow connects them itself.
frmOrvikGIFaniEditImage::frmOrvikGIFaniEditImage() : ICanvasHost(this) {
    Name = "frmOrvikGIFaniEditImage";
    SetCaption("Edit Image");
    DesignWindow();
    WireTools();
    WireApply();
    WireFileCommands();
    WireUndo();
    WireEdit();
    WirePalette();
}

// Defined here, where clsGIF, clsPal and clsPalDither are complete types, as the owning pointers
// need for deleting them.
frmOrvikGIFaniEditImage::~frmOrvikGIFaniEditImage() = default;

// Works on the form's default instance and lends it the host's animation without passing
// ownership, so cGIF must stay in place until Show returns.
void frmOrvikGIFaniEditImage::Open(frmOrvikGIFani& host, FrameEditRequest& request) {
    frmOrvikGIFaniEditImage& e = forms::Default<frmOrvikGIFaniEditImage>();
    e.Edited = host.cGIF.get();
    e.Request = &request;
    e.Show(forms::Modal);
    // The window may come back from Show still loaded. Unloading it here makes Form_Unload write
    // into the request while the pointer is still set; clearing Request first would lose the
    // answer.
    if (e.Loaded()) forms::Unload(e);
    e.Request = nullptr;
    e.Edited = nullptr;
}

// The canvas bitmap's handle decides whether there is an image; the zoom and undo code asks this
// before it reads sizes or enables anything.
bool frmOrvikGIFaniEditImage::HasImage() const { return Viewport.DIB.DIBhDIB() != nullptr; }

// Buttons 1 and 2 are Apply and Multi, which Form_Load switches off.
void frmOrvikGIFaniEditImage::EnableApplyButtons() {
    cmdTB[1].SetEnabled(true);
    cmdTB[2].SetEnabled(true);
}

// ---- Design ----

void frmOrvikGIFaniEditImage::DesignWindow() {
    // Takes the minimum outer size as the design size; Form_Load centres the window with the width
    // and height set here.
    Move(0, 0, MinWidthTwips, MinHeightTwips);
    BorderStyle = 2;

    // Menus, in bar order.
    forms::PlaceItem(mnuFile, nullptr, "&File");
    forms::PlaceItem(mnuFileSaveFrame, &mnuFile, "&Save Frame  (As Separate Single Frame File) ....");
    forms::PlaceItem(mnuFileSep0, &mnuFile, "-");
    forms::PlaceItem(mnuFileApplyToCurrentFrame, &mnuFile, "&Apply Edit To Current Frame (To Replace Original Frame)");
    forms::PlaceItem(mnuFileApplyToMultiFrames, &mnuFile, "Apply &Edit To Multi Frames ....");
    forms::PlaceItem(mnuFileSep1, &mnuFile, "-");
    forms::PlaceItem(mnuFileReload, &mnuFile, "&Reload");
    forms::PlaceItem(mnuFileSep2, &mnuFile, "-");
    forms::PlaceItem(mnuFileClose, &mnuFile, "&Close");
    forms::PlaceItem(mnuEdit, nullptr, "&Edit");
    forms::PlaceItem(mnuEditUndoAll, &mnuEdit, "Undo &All", "Ctrl+A");
    forms::PlaceItem(mnuEditUndo, &mnuEdit, "U&ndo", "Ctrl+U");
    forms::PlaceItem(mnuEditRedo, &mnuEdit, "&Redo", "Ctrl+R");
    forms::PlaceItem(mnuEditSep0, &mnuEdit, "-");
    forms::PlaceItem(mnuEditCut, &mnuEdit, "C&ut / Erase Region", "Ctrl+X");
    // The doubled ampersand shows as one character; the single one marks the access key.
    forms::PlaceItem(mnuEditCutAndCopy, &mnuEdit, "Cut && Cop&y", "Ctrl+Y");
    forms::PlaceItem(mnuEditCopy, &mnuEdit, "&Copy", "Ctrl+C");
    forms::PlaceItem(mnuEditPaste, &mnuEdit, "&Paste", "Ctrl+V");
    forms::PlaceItem(mnuEditPasteTransparent, &mnuEdit, "Paste &Transparent Per Designated Color ....");
    forms::PlaceItem(mnuEditSep1, &mnuEdit, "-");
    forms::PlaceItem(mnuEditCleanseAreasOutsideRegion, &mnuEdit, "Cleanse Areas &Outside Region");
    forms::PlaceItem(mnuRotate, nullptr, "&Rotate");
    const char* rotate[6] = {"Flip &Horizontal   (Region Or Whole)",  "Flip &Vertical   (Region Or Whole)",
                             "Turn &Left 90 Degree   (Region Or Whole)", "Turn &Right 90 Degree   (Region Or Whole)",
                             "-",                                      "Rotate At Any &Angle  (Whole)  ...."};
    // The separator takes index 4, so the rotation by any angle is index 5. The click handler's
    // numbers depend on this order.
    for (int i = 0; i < 6; ++i) forms::PlaceItem(mnuRotateSub[i], &mnuRotate, rotate[i]);
    forms::PlaceItem(mnuText, nullptr, "Te&xt");
    const char* text[6] = {"&Ordinary ....", "&Hollow ....", "E&mbossed  (On Non-White) ....",
                           "E&ngraved  (On Non-White) ....", "&Shadowed ....", "&Bordered ...."};
    for (int i = 0; i < 6; ++i) forms::PlaceItem(mnuTextSub[i], &mnuText, text[i]);
    forms::PlaceItem(mnuInquiry, nullptr, "I&nquiry");
    forms::PlaceItem(mnuInquiryColorCount, &mnuInquiry, "&Colors Count");
    forms::PlaceItem(mnuHelp, nullptr, "&Help");
    forms::PlaceItem(mnuHelpSub[0], &mnuHelp, "&Help");

    // Tool bar and the progress strip below it, both along the top.
    picToolBar.SetAlign(forms::vbAlignTop);
    picToolBar.SetBorderStyle(0);
    picToolBar.SetHeight(PixelsToTwips(kEditorToolBarH));
    picToolBar.BackColor = forms::vbButtonFace;
    picToolBar.Cls();
    picProgressContainer.SetAlign(forms::vbAlignTop);
    picProgressContainer.SetBorderStyle(0);
    picProgressContainer.SetHeight(PixelsToTwips(kEditorProgressH));
    picProgressContainer.BackColor = forms::vbButtonFace;
    picProgressContainer.Cls();
    // The bar is 10 pixels high in a strip of 12, which leaves one pixel above and below.
    PlaceIn(picProgress, picProgressContainer, 0, 1, 5, kEditorProgressH - 2);
    picProgress.SetBorderStyle(0);
    picProgress.BackColor = 0x800000;
    picProgress.ForeColor = 0xFFFFFF;
    picProgress.SetVisible(false);

    // The file buttons with their separators, the undo buttons, the zoom frame.
    for (int i = 0; i < 3; ++i) {
        picContainer[i].SetBorderStyle(0);
        picContainer[i].BackColor = forms::vbButtonFace;
        picContainer[i].Cls();
    }
    // The file group is as wide as its last button reaches, 224 + 50 = 274; the undo group holds
    // three buttons of 28, which makes 84.
    PlaceIn(picContainer[0], picToolBar, 2, 3, 274, 28);
    PlaceIn(picContainer[2], picToolBar, 284, 3, 84, 28);
    PlaceIn(picContainer[1], picToolBar, 0, 0, 1, 1);
    picContainer[1].SetVisible(false);
    const char* captions[5] = {"Save", "Apply", "Multi", "Reload", "Close"};
    const char* tips[5] = {"Save frame (as single frame file)", "Apply edit to current frame",
                           "Apply edit to multi frames", "Reload", "Close"};
    const int buttonLeft[5] = {0, 58, 108, 166, 224};
    for (int i = 0; i < 5; ++i) {
        PlaceIn(cmdTB[i], picContainer[0], buttonLeft[i], 0, 50, 28);
        cmdTB[i].SetCaption(captions[i]);
        cmdTB[i].SetToolTipText(tips[i]);
    }
    // Each separator is 2 pixels wide in a gap of 8: Save ends at 50, the line covers 53 and 54,
    // and Apply starts at 58, so 3 pixels stay free on either side.
    const int sepLeft[3] = {53, 161, 219};
    for (int i = 0; i < 3; ++i) {
        PlaceIn(cmdTBSep[i], picContainer[0], sepLeft[i], 2, 2, 24);
        cmdTBSep[i].BackColor = 0x808080;
        cmdTBSep[i].SetCaption("");
    }
    const char* editTips[3] = {"Undo all", "Undo", "Redo"};
    for (int i = 0; i < 3; ++i) {
        PlaceIn(cmdEditTB[i], picContainer[2], 28 * i, 0, 28, 28);
        cmdEditTB[i].SetToolTipText(editTips[i]);
        PutArt(cmdEditTB[i], kEditArt[i]);
        // Nothing can be undone before an image is there; UpdateEditButtons sets the real state.
        cmdEditTB[i].SetEnabled(false);
    }
    PlaceIn(fraPaintMagnify, picToolBar, 376, 0, 142, kEditorToolBarH);
    fraPaintMagnify.SetCaption("");
    const char* zoomTips[3] = {"Zoom in", "Zoom out", "Original"};
    for (int i = 0; i < 3; ++i) {
        PlaceIn(cmdZoom[i], fraPaintMagnify, 4 + 26 * i, 5, 26, 26);
        cmdZoom[i].SetToolTipText(zoomTips[i]);
        PutArt(cmdZoom[i], kZoomArt[i]);
        cmdZoom[i].SetEnabled(false);
        // The index is captured by value, so each button keeps its own number after the loop has
        // ended.
        cmdZoom[i].Click.Connect([this, i] { cmdZoom_Click(i); });
    }
    // Style 2 is a list without free typing, so the text that cboMagnify_Click turns into a number
    // is one of the entries.
    cboMagnify.Style = 2;
    PlaceIn(cboMagnify, fraPaintMagnify, 86, 7, 50, 21);
    cboMagnify.SetToolTipText("x 100 percent");
    cboMagnify.Click.Connect([this] { cboMagnify_Click(); });

    // The left column: toolbox, brush size, colour box, Allow Antialias and the palette panel.
    for (int i = 0; i < 2; ++i) {
        // Both columns get the same rectangle: the second one replaces the first while several
        // frames are being ticked, so only one should be visible at a time.
        PlacePixels(picContainerLeft[i], 2, kLeftTop, kLeftW, kLeftH);
        picContainerLeft[i].SetBorderStyle(0);
        picContainerLeft[i].BackColor = forms::vbButtonFace;
        picContainerLeft[i].Cls();
    }
    picContainerLeft[1].SetVisible(false);
    forms::PictureBox& left = picContainerLeft[0];
    PlaceIn(fraToolbox, left, 2, 0, 136, 140);
    fraToolbox.SetCaption("Toolbox");
    static const char* const toolTips[16] = {
        "Paint (If for straight alignment of brush, +Shift or +Ctrl)",
        "Erase",
        "Fill ",
        "Polygon ( ...... right click last point to close up polygon)",
        "Line (+Shift key if for a straight vertical, horizontal or diagonal line)",
        ("Arc (Click 3 points to form an arc.   You may drag to change size before releasing mouse for last point.   "
         "+Shift if chord wanted.)"),
        "Rectangle   (+Shift key if for perfect square)",
        "Filled Rectangle   (+Shift key if for perfect square)",
        "Oval (+Shift key if for perfect circle)",
        "Filled Oval (+Shift key if for perfect circle)",
        "Select region (+Shift if for perfect square)",
        "Select oval region (+Shift if for perfect circle)",
        "Spray",
        "Replace painted color",
        "Color picker (left click on image)",
        "Clear all tools",
    };
    // The main window's toolbox pictures of the same tools.
    static const char* const toolArt[16] = {
        "tool_paint",         "tool_erase",           "tool_fill",       "tool_polygon",
        "tool_line",          "tool_arc",             "tool_rectangle",  "tool_rectangle_filled",
        "tool_oval",          "tool_oval_filled",     "tool_select_rectangle", "tool_select_oval",
        "tool_spray",         "tool_replace_color",   "tool_color_picker", "tool_clear",
    };
    for (int i = 0; i < 16; ++i) {
        forms::Image& img = imgTools[i];
        img.SetContainer(&fraToolbox);
        img.SetPicture(forms::LoadResPicture(toolArt[i], fraToolbox.BackColor));
        // Sixteen pictures in four rows of four: tool 5 is in column 1, row 1, at 8 + 31 = 39 and
        // 16 + 30 = 46. The container is set beforehand, so the position counts from the toolbox.
        PlacePixels(img, 8 + 31 * (i % 4), 16 + 30 * (i / 4), 24, 24);
        img.SetToolTipText(toolTips[i]);
        img.SetAppearance(0);
    }
    for (int i = 0; i < 2; ++i) {
        // Two outlines, black and grey, wait hidden inside the toolbox; Form_Load gives them their
        // sizes.
        shpTool[i].SetContainer(&fraToolbox);
        shpTool[i].SetBorderColor(i == 0 ? 0x000000 : 0x808080);
        shpTool[i].SetVisible(false);
    }
    PlaceIn(fraBrushAndColors[0], left, 2, 142, 67, 44);
    fraBrushAndColors[0].SetCaption("Brush size");
    cboBrushSize.Style = 2;
    PlaceIn(cboBrushSize, fraBrushAndColors[0], 6, 16, 55, 21);
    cboBrushSize.SetToolTipText("Brush size (applicable to Paint, Line and Spray, etc)");
    PlaceIn(fraBrushAndColors[1], left, 71, 142, 67, 44);
    fraBrushAndColors[1].SetCaption("Color");
    PlaceIn(picColorToUse, fraBrushAndColors[1], 8, 17, 51, 20);
    picColorToUse.SetBorderStyle(1);
    picColorToUse.SetToolTipText("Selected color (click to see color value)");
    PlaceIn(ckbAllowAntialias, left, 4, 188, 132, 18);
    ckbAllowAntialias.SetCaption("Allow Antialias");
    ckbAllowAntialias.SetToolTipText("Whether to apply antialiasing in Line, Polygon, Arc and Oval.");
    PlaceIn(lblWhichPalette, left, 4, 208, 132, 14);
    lblWhichPalette.SetCaption("Frame Palette");
    // Room for 8 columns of 14 and 32 rows of 6 pixels plus 2, so 114 x 194. Form_Load derives the
    // cell size back from this, so a change here changes the cells.
    PlaceIn(picPalette, left, 2, 224, 8 * 14 + 2, 32 * 6 + 2);
    picPalette.SetBorderStyle(0);
    picPalette.BackColor = 0x808080;
    // With AutoRedraw on, the drawn grid is kept and comes back after the control has been
    // covered.
    picPalette.AutoRedraw = true;
    picPalette.Cls();
    PlaceIn(cmdPalette256, left, 118, 224, 20, 20);
    PutArt(cmdPalette256, "palette_256");
    cmdPalette256.SetToolTipText("Palette 256");
    PlaceIn(cmdLoadPal[0], left, 2, 422, 136, 22);
    cmdLoadPal[0].SetCaption("Frame Palette");
    PlaceIn(cmdLoadPal[1], left, 2, 446, 136, 22);
    cmdLoadPal[1].SetCaption("Custom Palette");

    // The multi-frame panel, in the column's place while it is open.
    forms::PictureBox& multi = picContainerLeft[1];
    PlaceIn(lblTickSelection[0], multi, 4, 4, 132, 28);
    lblTickSelection[0].WordWrap = true;
    lblTickSelection[0].SetCaption("Apply Edit To Frames Ticked Below");
    PlaceIn(ckbTickAll, multi, 4, 36, 16, 16);
    ckbTickAll.SetCaption("");
    PlaceIn(lblTickSelection[1], multi, 22, 37, 114, 14);
    lblTickSelection[1].SetCaption("(Toggle tick / untick all)");
    // Style 1 puts a check box beside every entry, which is how the frames are ticked.
    lisSelection.Style = 1;
    PlaceIn(lisSelection, multi, 4, 56, 132, 338);
    PlaceIn(lblTickSelection[2], multi, 4, 398, 132, 14);
    lblTickSelection[2].SetCaption("?");
    // The index tells the two buttons apart: 1 proceeds and 0 aborts, although 1 is placed above
    // 0.
    PlaceIn(cmdApplyToMultiFrames[1], multi, 4, 416, 132, 24);
    cmdApplyToMultiFrames[1].SetCaption("Proceed");
    PlaceIn(cmdApplyToMultiFrames[0], multi, 4, 444, 132, 24);
    cmdApplyToMultiFrames[0].SetCaption("Abort");

    // Above the canvas: the transparent colour and where the frame's palette came from.
    PlacePixels(picTranspColor, kCanvasLeft, kTranspTop, 20, kTranspH);
    picTranspColor.SetBorderStyle(1);
    picTranspColor.SetToolTipText("Click as selected color for Paint/Fill ....");
    PlacePixels(lblTranspColor, kCanvasLeft + 24, kTranspTop + 1, 220, 14);
    PlacePixels(lblPaletteScope, kCanvasLeft + 254, kTranspTop + 1, 170, 14);
    PlacePixels(lblPaletteEntries, kCanvasLeft + 434, kTranspTop + 1, 200, 14);

    // The canvas.
    PlacePixels(Viewport, kCanvasLeft, kCanvasTop, kClientW - kCanvasLeft, kClientH - kCanvasTop - kEditorStatusH - 4);

    // Status bar: panels 0 to 4 with their labels, panel 5 with the corner picture.
    PlacePixels(picStatusBar, 1, kClientH - kEditorStatusH, kClientW - 1, kEditorStatusH);
    picStatusBar.SetBorderStyle(0);
    picStatusBar.BackColor = forms::vbButtonFace;
    picStatusBar.Cls();
    const char* panelCaptions[5] = {"Frame No.", "Orig WxH", "Start [left, top]", "RegionInfo", "WxH"};
    for (int i = 0; i < 6; ++i) {
        forms::PictureBox& p = picStatusPanel[i];
        p.SetContainer(&picStatusBar);
        p.BackColor = forms::vbButtonFace;
        if (i < 5) {
            p.SetBorderStyle(1);
            // Panel 0 has width 0 in the table, so it gets 20 for now and its real width from
            // PlaceStatusPanels. Height and top are final here.
            PlacePixels(p, 0, 2, std::max(kPanelW[i], 20), kEditorPanelH);
            p.Cls();
            PlaceIn(lblStatusPanel[i], p, kLabelInset, 0, StatusLabelWidth(std::max(kPanelW[i], 20)), kLabelH);
            lblStatusPanel[i].SetCaption(panelCaptions[i]);
        } else {
            p.SetBorderStyle(0);
            // The corner picture stands at 22 - 14 = 8 from the top, so that it touches the bar's
            // lower edge.
            PlacePixels(p, 0, kEditorStatusH - kCornerSize, kCornerSize, kCornerSize);
            p.SetPicture(forms::LoadResPicture("status_grip", forms::vbButtonFace));
        }
    }
    // Must follow the loop, because it reads the widths the panels were given there.
    PlaceStatusPanels(false);

    // Hidden work pictures.
    for (forms::PictureBox* p : {&picTemp, &picTempMask, &picNoAutoRedraw, &picAuto}) {
        p->SetVisible(false);
        p->SetBorderStyle(0);
        p->SetScaleMode(forms::vbPixels);
        p->AutoRedraw = true;
    }
    // Has to come after the loop, which has just turned AutoRedraw on for all four pictures; this
    // one must draw straight to the screen.
    picNoAutoRedraw.AutoRedraw = false;
    picNoAutoRedraw.AutoSize = true;
    picAuto.AutoSize = true;
}

// Packs the panels from the right edge leftwards and gives panel 0 the rest. In a bar of 792 the
// widths 14, 100, 290, 130 and 110 make 644, and panel 1 ends up at 138. Panel 0 then gets 792 -
// 644 - 12 = 136, which leaves the usual gap of 2 before panel 1.
void frmOrvikGIFaniEditImage::PlaceStatusPanels(bool inMaximised) {
    const int barW = TwipsToPixels(picStatusBar.Width());
    int right = barW - 2;
    int packed = 0;
    // A maximised window has no corner to drag, so panel 5 is left out of the packing and hidden
    // below.
    for (int i = inMaximised ? 4 : 5; i >= 1; --i) {
        forms::PictureBox& p = picStatusPanel[i];
        const int w = TwipsToPixels(p.Width());
        right -= w;
        Step([&] { p.SetLeft(PixelsToTwips(right)); });
        right -= 2;
        packed += w;
    }
    Step([&] { picStatusPanel[5].SetVisible(!inMaximised); });
    // The 12 is the margin of 2 at the right plus five gaps of 2; with the corner panel left out
    // there is one gap less, hence 10.
    const int w0 = std::max(1, barW - packed - (inMaximised ? 10 : 12));
    Step([&] { picStatusPanel[0].SetWidth(PixelsToTwips(w0)); });
    Step([&] { lblStatusPanel[0].SetWidth(PixelsToTwips(StatusLabelWidth(w0))); });
}

// ---- Shared routines ----

void frmOrvikGIFaniEditImage::UpdateZoomButtons() {
    // Without an image there are no sizes to test, so all three buttons go off.
    if (!HasImage()) {
        for (int i = 0; i < 3; ++i) cmdZoom[i].SetEnabled(false);
        return;
    }
    // The products are formed in 64 bits, since two sides near the limit multiplied together would
    // come close to the end of 32 bits and larger ones would pass it.
    const int64_t W = Viewport.DIB.DIBWidth(), H = Viewport.DIB.DIBHeight();
    const int64_t M = Viewport.Magnify();
    const int64_t n = M + 1;
    // Tests the next zoom, not the present one. A 2500 x 2500 image at zoom 1 would become 5000 x
    // 5000, exactly the pixel limit, and may still grow; at 2501 x 2500 the button goes off.
    const bool in = !(M >= kMaxZoom || n * W > kMaxDisplaySide || n * H > kMaxDisplaySide ||
                      n * W * n * H > kMaxDisplayPixels);
    cmdZoom[0].SetEnabled(in);
    cmdZoom[1].SetEnabled(M > 1);
    // Going back to the original size makes sense just when zooming out does, that is above zoom
    // 1.
    cmdZoom[2].SetEnabled(cmdZoom[1].Enabled());
}

void frmOrvikGIFaniEditImage::UpdateEditButtons() {
    const bool image = HasImage();
    // Positions count from 1, and position 1 has nothing before it. With three snapshots and
    // UndoIndex 1 only Redo is on; with UndoIndex 3 only the two undo buttons are.
    const bool back = image && UndoIndex > 1;
    cmdEditTB[0].SetEnabled(back);
    cmdEditTB[1].SetEnabled(back);
    cmdEditTB[2].SetEnabled(image && UndoIndex < UndoTop && UndoTop > 1);
}

void frmOrvikGIFaniEditImage::RepaintViewport() { Viewport.ViewportPicPaint(); }

void frmOrvikGIFaniEditImage::SetStatusText(int inPanel, const std::string& inText) {
    // Panel 5 holds the corner picture and has no label, so it is ignored like any other number
    // outside 0 to 4.
    if (inPanel >= 0 && inPanel <= 4) lblStatusPanel[inPanel].SetCaption(inText);
}

// ---- Zoom ----

void frmOrvikGIFaniEditImage::cmdZoom_Click(int Index) {
    Step([this] { picToolBar.SetFocus(); });
    if (!HasImage() || Index < 0 || Index > 2) return;
    const int64_t W = Viewport.DIB.DIBWidth(), H = Viewport.DIB.DIBHeight();
    const int64_t M = Viewport.Magnify();
    int32_t sx = 0, sy = 0;
    Viewport.GetScrollValues(sx, sy);
    if (Index == 0 && M > 7) return;
    if (Index == 1 && M < 2) return;
    // The scroll values are divided by the old zoom further down, so a zoom of 0 must not get past
    // here.
    if (M < 1) return;
    int64_t N = Index == 0 ? M + 1 : Index == 1 ? M - 1 : 1;
    // The button is disabled beyond these; a call from code refuses the same way.
    if (N * W > kMaxDisplaySide || N * H > kMaxDisplaySide || N * W < 1 || N * H < 1) return;
    // Only zooming in raises the pixel count, so the other two buttons are not held to this limit.
    if (Index == 0 && N * W * N * H > kMaxDisplayPixels) return;
    Viewport.SetMagnify(static_cast<int16_t>(N));
    // The zoom is read back, so that the list, the scroll values and the size text follow what the
    // canvas really took.
    N = Viewport.Magnify();
    // Selecting the list entry would otherwise make cboMagnify_Click apply the zoom a second time.
    Busy = true;
    cboMagnify.SetListIndex(static_cast<int>(N) - 1);
    Busy = false;
    // A region that floats ends with the switch to hand scroll: keep that state as an undo step.
    if (Viewport.RegionMoveReady()) SaveUndoSnapshot();
    Viewport.SetCanvasOp(CanvasOpHandScroll);
    Viewport.ViewportResize();
    // Keeps the same part of the image in view by scaling the scroll position: from zoom 2 to 3, a
    // position of 100 becomes 3 * 100 / 2 = 150.
    Viewport.SetScrollValues(static_cast<int32_t>(N * sx / M), static_cast<int32_t>(N * sy / M));
    ClearAllTools();
    UpdateZoomButtons();
    SetStatusText(4, canvas_readouts::SizeText(N * W, N * H));
    // The canvas has been switched to hand scroll, so the region text no longer applies.
    SetStatusText(3, "");
}

void frmOrvikGIFaniEditImage::cboMagnify_Click() {
    // Busy is set while code fills or selects the list, so that only a choice by the user gets
    // further.
    if (Busy || !HasImage()) return;
    const int64_t W = Viewport.DIB.DIBWidth(), H = Viewport.DIB.DIBHeight();
    const int64_t M = std::max<int64_t>(1, Viewport.Magnify());
    int32_t sx = 0, sy = 0;
    Viewport.GetScrollValues(sx, sy);
    const int64_t N = basic::CLng(basic::Val(cboMagnify.Text()));
    if (N < 1 || N > kMaxZoom) return;
    const int64_t w = W * N, h = H * N;
    const int chosen = cboMagnify.ListIndex();
    // Puts the list back after a refused choice. With zoom 2 in force and 6 chosen, index 1 is
    // less than 5 and the list returns to 2; when the present zoom is not below the refused one,
    // it falls to the first entry.
    auto goBack = [&] { cboMagnify.SetListIndex(M - 1 < chosen ? static_cast<int>(M) - 1 : 0); };
    if (w > kMaxDisplaySide || h > kMaxDisplaySide) {
        forms::MsgBox("Will result in W or H exceeding the max " + std::to_string(kMaxDisplaySide), forms::vbOKOnly,
                      BoxTitle);
        goBack();
        return;
    }
    // Only a choice within all limits reaches the canvas. Unlike the zoom buttons, this path does
    // not itself switch the canvas to hand scroll or clear the tools.
    if (w * h <= kMaxDisplayPixels) {
        forms::BusyPointer busy;
        Viewport.SetMagnify(static_cast<int16_t>(N));
        Viewport.ViewportResize();
        Viewport.SetScrollValues(static_cast<int32_t>(N * sx / M), static_cast<int32_t>(N * sy / M));
        UpdateZoomButtons();
        return;
    }
    goBack();
    forms::MsgBox("Will result in W x H exceeding the max set (" + basic::Format(kMaxDisplayPixels, "##,000,000") +
                      " pixels).",
                  forms::vbOKOnly, BoxTitle);
}

// ---- Life cycle ----

void frmOrvikGIFaniEditImage::Form_Load() {
    // Holds off the zoom list and the resize handler while the lists are filled and DoEvents runs
    // below; it is released as the last step.
    Busy = true;
    Step([this] {
        Move((forms::Screen::Width() - Width()) / 2, (forms::Screen::Height() - Height()) / 2, Width(), Height());
    });
    Step([this] {
        // The palette's cell size is worked out below from ScaleWidth and ScaleHeight, which have
        // to be in pixels by then.
        SetScaleMode(forms::vbPixels);
        for (forms::PictureBox* p : {&picPalette, &picContainerLeft[0], &picContainerLeft[1]})
            p->SetScaleMode(forms::vbPixels);
        forms::PictureBox& l = picContainerLeft[0];
        picContainerLeft[1].Move(l.Left(), l.Top(), l.Width(), l.Height());
        picContainerLeft[1].SetVisible(false);
    });
    Step([this] {
        UndoPathPrefix = basOrvikMain::TempFolder + "Framexxx";
        ResetUndo();
    });
    Step([this] {
        picStatusBar.SetLeft(PixelsToTwips(1));
        // The bars' real heights replace the design constants here. In pixels this is again 34 +
        // 12, and with the 2 added below the column stands at 48.
        const int top = picToolBar.Top() + picToolBar.Height() + picProgressContainer.Height();
        picContainerLeft[0].Move(PixelsToTwips(2), top + PixelsToTwips(2));
        forms::DoEvents();
    });
    Step([this] {
        cboMagnify.Clear();
        for (int i = 1; i <= kMaxZoom; ++i) cboMagnify.AddItem(std::to_string(i));
        cboMagnify.SetListIndex(0);
        cboBrushSize.Clear();
        for (int i = 1; i <= 20; ++i) cboBrushSize.AddItem(std::to_string(i));
        // The remembered value is a list index, not a size: index 4 is brush size 5. A value
        // outside the list falls back to index 0, and the index really chosen is stored again at
        // once.
        const int last = basOrvikMain::EditFrameLastBrushSize;
        cboBrushSize.SetListIndex(last >= 0 && last < cboBrushSize.ListCount() ? last : 0);
        basOrvikMain::EditFrameLastBrushSize = static_cast<int16_t>(cboBrushSize.ListIndex());
    });
    Step([this] {
        // New helper objects for each load; Form_Unload releases them, so code that runs after the
        // unload must not use them.
        cGIFFrame = std::make_unique<clsGIF>();
        cPAL = std::make_unique<clsPal>();
        cPalDither = std::make_unique<clsPalDither>();
        DIBorig.ClearUp();
        DIB8bpp.ClearUp();
        DIBtemp.ClearUp();
        DIBchange.ClearUp();
        DIBchangeMask.ClearUp();
    });
    Step([this] {
        PaletteFolder = ReadPaletteFolder();
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a non-ASCII first letter can give.
        const char first =
            PaletteFolder.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(PaletteFolder[0])));
        // A and B are by tradition the floppy drives. The letter is tested before DirExists, so a
        // folder remembered there is replaced without the drive being touched.
        if (PaletteFolder.empty() || first == 'A' || first == 'B' || !basOrvikMain::DirExists(PaletteFolder)) {
            PaletteFolder = basOrvikMain::ProgramFolder;
            // Drops the closing slash but leaves a bare "/" alone, since an empty string would no
            // longer name a folder.
            if (PaletteFolder.size() > 1 && PaletteFolder.back() == '/') PaletteFolder.pop_back();
        }
    });
    Step([this] {
        PaletteColumns = 8;
        PaletteRows = 32;
        // Whole-number division: 114 / 8 gives 14 and 194 / 32 gives 6. The control is then cut to
        // the exact cells plus 2 pixels, so no partial cell is left at the edge.
        PaletteCellWidth = static_cast<int16_t>(static_cast<int>(picPalette.ScaleWidth()) / PaletteColumns);
        PaletteCellHeight = static_cast<int16_t>(static_cast<int>(picPalette.ScaleHeight()) / PaletteRows);
        picPalette.SetWidth(PixelsToTwips(PaletteColumns * PaletteCellWidth + 2));
        picPalette.SetHeight(PixelsToTwips(PaletteRows * PaletteCellHeight + 2));
    });
    Step([this] {
        for (int i = 0; i < 2; ++i) shpTool[i].SetVisible(false);
        // The additions are in twips, as the widths are. The second outline gets more than the
        // first and so reaches further out around the tool.
        const int extra[2] = {25, 60};
        for (int i = 0; i < 2; ++i)
            shpTool[i].Move(shpTool[i].Left(), shpTool[i].Top(), imgTools[0].Width() + extra[i],
                            imgTools[0].Height() + extra[i]);
    });
    Step([] { forms::DoEvents(); });
    // Apply and Multi stay off until EnableApplyButtons is called.
    cmdTB[1].SetEnabled(false);
    cmdTB[2].SetEnabled(false);
    forms::Screen::SetMousePointer(forms::vbDefault);
    // Leaves the loading of the frame to the first Form_Activate, when the window is being shown.
    FirstActivation = true;
    Busy = false;
}

void frmOrvikGIFaniEditImage::Form_Activate() {
    // A window is activated each time it comes to the front; without this test, returning to it
    // would load the frame again over the user's edits.
    if (!FirstActivation) return;
    // Cleared before the work begins, so that an activation arriving in the middle does not start
    // it twice.
    FirstActivation = false;
    Step([this] {
        // By the design's numbers 50 + 14 + 12 = 76. The value is kept in pixels, and Form_Resize
        // uses it as the canvas's fixed top.
        ViewportTop = TwipsToPixels(picTranspColor.Top()) + TwipsToPixels(picTranspColor.Height()) + 12;
        Viewport.SetTop(PixelsToTwips(ViewportTop));
    });
    Step([this] { basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, false, true); });
    Step([this] {
        ucViewport& v = Viewport;
        v.SetTransparentColor(0xFFFFFF);
        v.SetMagnify(1);
        v.SetCanvasOp(CanvasOpHandScroll);
        v.SetHandScrollEnabled(true);
        v.SetViewportScreenMode(ViewportScreenModeEdit);
        v.SetTurnOnXYlines(true);
        v.SetToNotifyViewportMouseMove(true);
        v.SetSuspendRegionResizeByEdgeDragging(true);
        v.SetSuspendCanvasResizeByEdgeDragging(true);
        v.SetFormIsActive(true);
    });
    Step([this] {
        InitToolSettings();
        InitViewportModes();
    });
    Step([this] {
        forms::PictureBox& p = picStatusPanel[5];
        // Moves the grip from its design place right into the lower corner of the bar.
        p.Move(picStatusBar.Width() - p.Width(), picStatusBar.Height() - p.Height());
    });
    clsGIF* g = Animation();
    Step([&] {
        // A number beyond 16 bits names no frame (it must not wrap onto one).
        const int v = Request ? Request->frame : 0;
        // The number 65537, for instance, would become 1 when cut to 16 bits and open the wrong
        // frame; as 0 it fails the range test below.
        FrameNo = v >= -32768 && v <= 32767 ? static_cast<int16_t>(v) : 0;
        BaseFileName = Request ? Request->fileName : std::string();
        if (!g) return;
        FrameCount = g->FramesCount();
        BgdWidth = g->BgdWidth();
        BgdHeight = g->BgdHeight();
        // Frame numbers start at 1. For any other number the sizes and position are not read, and
        // frameOK keeps the later steps off the animation.
        if (FrameNo < 1 || FrameNo > FrameCount) return;
        FrameWidth = g->FrameWidth(FrameNo);
        FrameHeight = g->FrameHeight(FrameNo);
        FrameLeft = g->FrameLeft(FrameNo);
        FrameTop = g->FrameTop(FrameNo);
    });
    // Worked out after the step above has set FrameNo and FrameCount; it also covers a missing
    // animation, so the steps that test it may use g freely.
    const bool frameOK = g && FrameNo >= 1 && FrameNo <= FrameCount;
    Step([&] {
        if (frameOK && g->FrameUseTransparentColor(FrameNo)) {
            lblTranspColor.SetCaption("Transparent color (at index " +
                                      std::to_string(g->FrameTransparentColorIndex(FrameNo)) + ")");
            // The mask keeps the three colour bytes and drops anything above them.
            picTranspColor.BackColor = g->FrameTransparentColor(FrameNo) & 0xFFFFFF;
            picTranspColor.Cls();
        } else {
            lblTranspColor.SetCaption("(No transparent color)");
            picTranspColor.SetVisible(false);
        }
    });
    Step([this] {
        for (int i = 0; i < 5; ++i) SetStatusText(i, "");
        SetStatusText(0, "Frame  " + std::to_string(FrameNo));
        SetStatusText(1, "Size:  " + canvas_readouts::SizeText(FrameWidth, FrameHeight));
        SetStatusText(2, "Start:  [" + std::to_string(FrameLeft) + ", " + std::to_string(FrameTop) + "]");
    });
    Step([&] {
        if (!frameOK) return;
        // Without a global palette the frame's own entry count is shown, even when the frame is
        // not marked as using a local palette.
        if (!g->GlobalPaletteExists() || g->LocalPaletteUsed(FrameNo)) {
            lblPaletteEntries.SetCaption("Palette entries:  " + std::to_string(g->LocalPaletteEntries(FrameNo)));
            lblPaletteScope.SetCaption("Orig:  Local palette");
        } else {
            lblPaletteEntries.SetCaption("Palette entries:  " + std::to_string(g->GlobalPaletteEntries()));
            lblPaletteScope.SetCaption("Orig:  Global palette");
        }
    });
    Step([&] {
        if (!frameOK) return;
        // The picture starts white and has the size of the frame, not of the animation's screen;
        // if it cannot be made, nothing is drawn.
        if (!DIBorig.CreateBlankDIB(FrameWidth, FrameHeight, 32, 0xFFFFFF)) return;
        // The position is passed negated to bring the frame to the bitmap's corner: a frame
        // starting at [30, 20] is drawn with the offsets -30 and -20.
        g->FrameDraw(DIBorig.DIBhDC(), FrameNo, -FrameLeft, -FrameTop, true, true);
    });
    // Comes after DIBorig and the frame's fields have been set, so that the reload finds the
    // original picture ready.
    Step([this] { mnuFileReload_Click(); });
    Step([this] {
        DrawPaletteGrid(false, 256);
        lblWhichPalette.SetCaption("Frame Palette");
        // The frame's palette is already the one on show, so the button that switches to it is
        // off.
        cmdLoadPal[0].SetEnabled(false);
    });
    // Reads FramePalette, so it belongs at the end, after the palette has been prepared.
    Step([this] { PickFirstColor(); });
}

// Starts with the colour used last if this frame's palette contains it, otherwise with entry 0.
// The choice is stored as the new last colour and becomes the drawing colour.
void frmOrvikGIFaniEditImage::PickFirstColor() {
    clsGIF* g = Animation();
    int n = 0;
    if (g && FrameNo >= 1 && FrameNo <= g->FramesCount())
        n = g->GlobalPaletteExists() && !g->LocalPaletteUsed(FrameNo) ? g->GlobalPaletteEntries()
                                                                        : g->LocalPaletteEntries(FrameNo);
    // Keeps the search inside a table of 256 entries, whatever count the animation reports; 0
    // means nothing is searched.
    n = std::clamp(n, 0, 256);
    auto entry = [this](int k) {
        // The first row goes into the lowest byte, as in a Windows colour value: 255, 128 and 0
        // give 0x0080FF.
        return uint32_t(FramePalette[0][k] & 255) | uint32_t(FramePalette[1][k] & 255) << 8 |
               uint32_t(FramePalette[2][k] & 255) << 16;
    };
    uint32_t colour = entry(0);
    const int32_t last = basOrvikMain::EditFrameLastColor;
    // A negative value or one above three bytes cannot be a colour, so entry 0 is kept.
    if (last >= 0 && last <= 0xFFFFFF) {
        for (int k = 0; k < n; ++k) {
            if (entry(k) == uint32_t(last)) {
                colour = uint32_t(last);
                break;
            }
        }
    }
    basOrvikMain::EditFrameLastColor = static_cast<int32_t>(colour);
    SetDrawingColor(colour);
}

void frmOrvikGIFaniEditImage::Form_Resize() {
    // A minimised window has no useful inner size, and during loading the layout is not ready to
    // be moved.
    if (Busy || WindowState() == forms::vbMinimized) return;
    Step([] { forms::DoEvents(); });
    Step([this] {
        // Only a window in its normal state can be given a size, so the minimum is not enforced on
        // a maximised one.
        if (WindowState() != forms::vbNormal) return;
        if (Width() < MinWidthTwips) SetWidth(MinWidthTwips);
        if (Height() < MinHeightTwips) SetHeight(MinHeightTwips);
    });
    // Read after the minimum size has been enforced, so that the layout follows the corrected
    // window.
    const int innerW = InnerWidthPixels(), innerH = InnerHeightPixels();
    const bool maximised = WindowState() == forms::vbMaximized;
    const int barH = TwipsToPixels(picStatusBar.Height());
    Step([&] {
        picStatusBar.Move(picStatusBar.Left(), PixelsToTwips(innerH - barH), PixelsToTwips(std::max(1, innerW - 1)),
                          PixelsToTwips(barH));
    });
    // The packing reads the bar's width, so the bar has to be moved first.
    Step([&] { PlaceStatusPanels(maximised); });
    Step([this] { picStatusBar.Refresh(); });
    Step([&] {
        const int left = TwipsToPixels(picContainerLeft[0].Left()) + TwipsToPixels(picContainerLeft[0].Width()) + 4;
        // ViewportTop is set at the first activation; until then the canvas keeps the top it has.
        const int top = ViewportTop > 0 ? ViewportTop : TwipsToPixels(Viewport.Top());
        // At least one pixel remains each way, so a very small window never produces a negative
        // size.
        Viewport.Move(PixelsToTwips(left), PixelsToTwips(top), PixelsToTwips(std::max(1, innerW - left)),
                      PixelsToTwips(std::max(1, innerH - top - barH - 4)));
    });
    Step([&] {
        if (maximised && HasImage() && Viewport.RegionMoveReady()) Viewport.AdjRegionDispPos_After_FormMax();
    });
}

void frmOrvikGIFaniEditImage::Form_QueryUnload(int& Cancel, int UnloadMode) {
    // The apply to several frames lets events run over the animation and the palette objects
    // that the unload frees: a close from the title bar waits until it has ended.
    if (Busy && UnloadMode != forms::vbFormCode) {
        Cancel = 1;
        return;
    }
    // The question is put only for a close from the title bar while the multi-frame panel is open;
    // any other close goes ahead without it.
    if (UnloadMode != forms::vbFormControlMenu || !picContainerLeft[1].Visible()) return;
    if (forms::MsgBox("Abort selection and close Image Edit screen?\r\n", forms::vbYesNo | forms::vbQuestion,
                      BoxTitle) == forms::vbNo)
        Cancel = 1;
}

void frmOrvikGIFaniEditImage::Form_Unload(int& Cancel) {
    (void)Cancel;
    // The canvas bitmap goes first, ahead of the helper objects and the work bitmaps.
    Step([this] { Viewport.DIB.ClearUp(); });
    Step([this] {
        // The pointers are tested because they are empty if loading did not get as far as making
        // the objects.
        if (cGIFFrame) cGIFFrame->ClearUp();
        if (cPAL) cPAL->ClearUp();
        cGIFFrame.reset();
        cPAL.reset();
        cPalDither.reset();
        for (clsDIB* d : {&DIBorig, &DIB8bpp, &DIBtemp, &DIBchange, &DIBchangeMask}) d->ClearUp();
    });
    Step([this] { DeleteUndoSnapshots(); });
    Step([this] {
        // Empties both colour tables, so that no colours are carried over from this frame.
        FramePalette = {};
        CustomPalette = {};
    });
    Step([this] { WritePaletteFolder(PaletteFolder); });
    Step([this] {
        // Stored as the list index, which is the form Form_Load expects when it restores the brush
        // size.
        basOrvikMain::EditFrameLastBrushSize = static_cast<int16_t>(cboBrushSize.ListIndex());
        // PickFirstColor looks for this colour in the palette of the next frame to be edited.
        basOrvikMain::EditFrameLastColor = static_cast<int32_t>(picColorToUse.BackColor & 0xFFFFFF);
    });
    // The caller's answer, given while Request is still set; without a request the result goes
    // nowhere.
    if (Request) Request->framesChanged = FramesChanged;
}

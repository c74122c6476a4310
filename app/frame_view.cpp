/*
 * Turns requests about the main frame into reads and writes of the controls on the IMainFrame
 * passed in. Nothing is stored here: what a setter writes lives in the control, and the matching
 * query reads it back, so a control's visibility, check mark or pressed look serves as program
 * state. Only the SDI or MDI panel draws on a value from outside the frame. Indexes go straight to
 * the control arrays, so callers must keep them in range; only the tool query and the shadow
 * button test for existence first.
 */
#include "app/frame_view.h"

#include "app/basOrvikMDIPublic.h"

namespace frame_view {

void SetStatusText(IMainFrame& f, int inPanel, const std::string& inText) {
    f.lblStatusPanel[inPanel].SetCaption(inText);
}

std::string StatusText(const IMainFrame& f, int inPanel) { return f.lblStatusPanel[inPanel].Caption(); }

void SetStatusBold(IMainFrame& f, int inPanel, bool inBold) { f.lblStatusPanel[inPanel].FontBold = inBold; }

void ShowSDIStatus(IMainFrame& f) {
    // Any non-zero SDIOnly counts as SDI, which is written in grey; MDI is written in black.
    const bool sdi = basOrvikMDIPublic::SDIOnly != 0;
    f.lblStatusPanel[1].SetCaption(sdi ? "SDI" : "MDI");
    f.lblStatusPanel[1].ForeColor = sdi ? 0x808080u : 0x000000u;
}

void SetProgress(IMainFrame& f, int32_t inPercent) { f.Progress.SetValue(inPercent); }

bool PaintModeShown(const IMainFrame& f) { return f.picContainerLeft.Visible(); }

bool ModeButtonShown(const IMainFrame& f, int inIndex) { return f.cmdMode[inIndex].Visible(); }

void SetEditButtonEnabled(IMainFrame& f, int inIndex, bool inEnabled) { f.cmdEditTB[inIndex].SetEnabled(inEnabled); }

void SetRotateButtonsEnabled(IMainFrame& f, bool inEnabled) {
    for (int i = 0; i < 4; ++i) f.cmdRotate[i].SetEnabled(inEnabled);
}

void ShowQuickScrollButtons(IMainFrame& f, bool inLive) {
    // Element 0 of each array is the live image and element 1 the greyed one, and exactly one of
    // the two is left visible. The loop goes over pointers so that it changes the frame's own
    // arrays.
    for (auto* pair : {&f.imgUpperLeft, &f.imgLowerRight, &f.imgPanoramic}) {
        (*pair)[0].SetVisible(inLive);
        (*pair)[1].SetVisible(!inLive);
    }
}

void ShowFullScreenViewButton(IMainFrame& f, bool inLive) {
    f.imgFullScreenView[0].SetVisible(inLive);
    f.imgFullScreenView[1].SetVisible(!inLive);
}

bool ViewZoomShown(const IMainFrame& f) { return f.fraViewMagnify.Visible(); }

bool PaintZoomShown(const IMainFrame& f) { return f.fraPaintMagnify.Visible(); }

// Any state other than unchecked counts, so a greyed box would read as checked too.
bool FitInChecked(const IMainFrame& f) { return f.ckbFitIn.Value() != forms::vbUnchecked; }

void SetFitInChecked(IMainFrame& f, bool inChecked) {
    f.ckbFitIn.SetValue(inChecked ? forms::vbChecked : forms::vbUnchecked);
}

int MagnifyIndex(const IMainFrame& f) { return f.cboMagnify.ListIndex(); }

std::string MagnifyText(const IMainFrame& f) { return f.cboMagnify.Text(); }

void SetMagnifyIndex(IMainFrame& f, int inIndex) { f.cboMagnify.SetListIndex(inIndex); }

std::string ZoomScaleText(const IMainFrame& f) { return f.txbZoomScale.Text(); }

void SetZoomScaleText(IMainFrame& f, const std::string& inText) { f.txbZoomScale.SetText(inText); }

void SetZoomButtonEnabled(IMainFrame& f, int inIndex, bool inEnabled) { f.cmdZoom[inIndex].SetEnabled(inEnabled); }

int GlassIndex(const IMainFrame& f) { return f.cboGlass.ListIndex(); }

void SetGlassButtonEnabled(IMainFrame& f, bool inEnabled) { f.cmdGlass.SetEnabled(inEnabled); }

bool ToolChosen(const IMainFrame& f, int inTool) {
    // Exists is tested first, so a tool number without an image gives false instead of reaching a
    // missing element.
    return f.imgTools.Exists(inTool) && f.imgTools[inTool].Appearance() == 1;
}

void SetToolChosen(IMainFrame& f, int inTool, bool inChosen) { f.imgTools[inTool].SetAppearance(inChosen ? 1 : 0); }

void FrameTool(IMainFrame& f, int inTool) {
    const forms::Image& img = f.imgTools[inTool];
    // The two shapes sit 10 and 25 units up and left of the image: for an image at 100, 100 they
    // go to 90, 90 and 75, 75. They are moved before being shown so that they do not appear at the
    // previous tool's place. Only the position is set here.
    f.shpTool[0].Move(img.Left() - 10, img.Top() - 10);
    f.shpTool[1].Move(img.Left() - 25, img.Top() - 25);
    f.shpTool[0].SetVisible(true);
    f.shpTool[1].SetVisible(true);
}

void HideToolFrame(IMainFrame& f) {
    f.shpTool[0].SetVisible(false);
    f.shpTool[1].SetVisible(false);
}

bool OptionFrameShown(const IMainFrame& f, int inIndex) { return f.fraOption[inIndex].Visible(); }

void ShowShadowButton(IMainFrame& f, bool inShown) {
    // Without an element 11 the request is quietly ignored.
    if (f.picContainer.Exists(11)) f.picContainer[11].SetVisible(inShown);
}

uint32_t DrawingColor(const IMainFrame& f, int inWhich) { return f.picColorToUse[inWhich].BackColor; }

void SetDrawingColor(IMainFrame& f, int inWhich, uint32_t inColor) {
    f.picColorToUse[inWhich].BackColor = inColor;
    // Clearing after the colour change leaves the whole box in the new back colour, without
    // earlier drawing.
    f.picColorToUse[inWhich].Cls();
}

bool PixelGridShown(const IMainFrame& f) { return f.picGridContainer.Visible(); }

void ShowPixelGrid(IMainFrame& f) { f.picGridContainer.SetVisible(true); }

void HidePixelGrid(IMainFrame& f) { f.picGridContainer.SetVisible(false); }

void ClearPixelGrid(IMainFrame& f) { f.picGridContainer.Cls(); }

// Hands out the frame's own control by reference, so it must not be used after the frame is gone.
// Visibility belongs to the container around it.
forms::PictureBox& PixelGridBox(IMainFrame& f) { return f.PicGrid; }

void ShowPixelColor(IMainFrame& f, uint32_t inColor, const std::string& inText) {
    f.lblRGB.SetCaption(inText);
    auto swatch = [](forms::PictureBox& p, uint32_t c) {
        p.BackColor = c;
        p.Cls();
    };
    swatch(f.picGridColor, inColor);
    // Red is the low byte. Each part keeps its place in the word, so it shows in its own hue:
    // 0x336699 gives 0x99 for red, 0x6600 for green and 0x330000 for blue.
    swatch(f.PicRGB[0], inColor & 0xFF);
    swatch(f.PicRGB[1], inColor & 0xFF00);
    swatch(f.PicRGB[2], inColor & 0xFF0000);
}

}  // namespace frame_view

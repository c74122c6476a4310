// What the lower floors show on the frame and ask of it, by intent, on the frame's own controls.
#include "mainwin/frmOrvikmain.h"

#include <utility>

#include "app/basOrvikMDIPublic.h"

// Gives callers a way to read and change the main frame by meaning, without handling its controls
// themselves. The controls hold the state: a getter reports what the control shows at that moment,
// whoever set it last. Buttons with a live and a dead picture are pairs at 0 and 1, and the show
// methods swap which one is visible. The container array is loaded with gaps in its numbering,
// which is why optional elements are tested with Exists before they are used.
forms::ControlArray<forms::PictureBox> frmOrvikmain::DesignContainers(forms::Form& inFrame) {
    forms::ControlArray<forms::PictureBox> containers{inFrame, 0};
    for (int i : {1, 2, 5, 8, 10, 11}) containers.Load(i);
    return containers;
}

// ---- Status bar and progress strip ----

void frmOrvikmain::SetStatusText(int inPanel, const std::string& inText) { lblStatusPanel[inPanel].SetCaption(inText); }

std::string frmOrvikmain::StatusText(int inPanel) const { return lblStatusPanel[inPanel].Caption(); }

void frmOrvikmain::SetStatusBold(int inPanel, bool inBold) { lblStatusPanel[inPanel].FontBold = inBold; }

void frmOrvikmain::ShowSDIStatus() {
    // Any non-zero value counts as set, so a truth value of -1 reads as SDI just as 1 does.
    const bool sdi = basOrvikMDIPublic::SDIOnly != 0;
    lblStatusPanel[1].SetCaption(sdi ? "SDI" : "MDI");
    lblStatusPanel[1].ForeColor = sdi ? 0x808080u : 0x000000u;
}

void frmOrvikmain::SetProgress(int32_t inPercent) { Progress.SetValue(inPercent); }

// ---- Screen mode and docking ----

bool frmOrvikmain::PaintModeShown() const { return picContainerLeft.Visible(); }

bool frmOrvikmain::ViewZoomShown() const { return fraViewMagnify.Visible(); }

bool frmOrvikmain::PaintZoomShown() const { return fraPaintMagnify.Visible(); }

bool frmOrvikmain::ModeButtonShown(int inIndex) const { return cmdMode[inIndex].Visible(); }

IMainFrame::DockingRoom frmOrvikmain::DockingRoomBesideLeftPanel() const {
    DockingRoom room;
    room.Top = Progress.Top() + Progress.Height();
    // The room ends at the status bar as long as the progress strip lies directly under the tool
    // bar. With a tool bar 540 high, a strip 60 high at 540 and the status bar at 9000, Top is 600
    // and Height 8400, which add up to 9000.
    room.Height = picStatusBar.Top() - picToolBar.Height() - Progress.Height();
    // A hidden panel takes no width, so its place is free for docking; its height is reported
    // either way.
    room.LeftPanelWidth = picContainerLeft.Visible() ? picContainerLeft.Width() : 0;
    room.LeftPanelHeight = picContainerLeft.Height();
    return room;
}

// ---- Zoom and glass ----

bool frmOrvikmain::FitInChecked() const { return ckbFitIn.Value() != forms::vbUnchecked; }

void frmOrvikmain::SetFitInChecked(bool inChecked) {
    ckbFitIn.SetValue(inChecked ? forms::vbChecked : forms::vbUnchecked);
}

int frmOrvikmain::MagnifyIndex() const { return cboMagnify.ListIndex(); }

std::string frmOrvikmain::MagnifyText() const { return cboMagnify.Text(); }

void frmOrvikmain::SetMagnifyIndex(int inIndex) { cboMagnify.SetListIndex(inIndex); }

std::string frmOrvikmain::ZoomScaleText() const { return txbZoomScale.Text(); }

void frmOrvikmain::SetZoomScaleText(const std::string& inText) { txbZoomScale.SetText(inText); }

void frmOrvikmain::SetZoomButtonEnabled(int inIndex, bool inEnabled) { cmdZoom[inIndex].SetEnabled(inEnabled); }

int frmOrvikmain::GlassIndex() const { return cboGlass.ListIndex(); }

void frmOrvikmain::SetGlassButtonEnabled(bool inEnabled) { cmdGlass.SetEnabled(inEnabled); }

// ---- Tool bar buttons that follow the active document ----

void frmOrvikmain::SetEditButtonEnabled(int inIndex, bool inEnabled) { cmdEditTB[inIndex].SetEnabled(inEnabled); }

void frmOrvikmain::SetRotateButtonsEnabled(bool inEnabled) {
    for (int i = 0; i < 4; ++i) cmdRotate[i].SetEnabled(inEnabled);
}

void frmOrvikmain::ShowQuickScrollButtons(bool inLive) {
    // After each pass exactly one picture of the pair is visible. The loop runs over pointers so
    // that the frame's own arrays change and not copies of them.
    for (auto* pair : {&imgUpperLeft, &imgLowerRight, &imgPanoramic}) {
        (*pair)[0].SetVisible(inLive);
        (*pair)[1].SetVisible(!inLive);
    }
}

void frmOrvikmain::ShowFullScreenViewButton(bool inLive) {
    imgFullScreenView[0].SetVisible(inLive);
    imgFullScreenView[1].SetVisible(!inLive);
}

// ---- Tool box, option frames and drawing colours ----

bool frmOrvikmain::ToolChosen(int inTool) const {
    // Exists must come first: the tool numbers may have gaps, and a number without a tool answers
    // false here.
    return imgTools.Exists(inTool) && imgTools[inTool].Appearance() == 1;
}

// Appearance doubles as the record of the choice, 1 for chosen and 0 for not, and ToolChosen reads
// it back. The tool must exist, as nothing checks it here.
void frmOrvikmain::SetToolChosen(int inTool, bool inChosen) { imgTools[inTool].SetAppearance(inChosen ? 1 : 0); }

// The two shapes start 10 and 25 units up and left of the image, one outside the other: for an
// image at 300, 200 they go to 290, 190 and 275, 175. Their sizes are left alone.
void frmOrvikmain::FrameTool(int inTool) {
    const forms::Image& img = imgTools[inTool];
    shpTool[0].Move(img.Left() - 10, img.Top() - 10);
    shpTool[1].Move(img.Left() - 25, img.Top() - 25);
    shpTool[0].SetVisible(true);
    shpTool[1].SetVisible(true);
}

void frmOrvikmain::HideToolFrame() {
    shpTool[0].SetVisible(false);
    shpTool[1].SetVisible(false);
}

bool frmOrvikmain::OptionFrameShown(int inIndex) const { return fraOption[inIndex].Visible(); }

void frmOrvikmain::ShowShadowButton(bool inShown) {
    // Does nothing while the container is not loaded.
    if (picContainer.Exists(11)) picContainer[11].SetVisible(inShown);
}

uint32_t frmOrvikmain::DrawingColor(int inWhich) const { return picColorToUse[inWhich].BackColor; }

void frmOrvikmain::SetDrawingColor(int inWhich, uint32_t inColor) {
    picColorToUse[inWhich].BackColor = inColor;
    // Cls wipes whatever was drawn on the box, leaving the plain new colour.
    picColorToUse[inWhich].Cls();
}

// ---- The pixel grid ----

bool frmOrvikmain::PixelGridShown() const { return picGridContainer.Visible(); }

void frmOrvikmain::ShowPixelGrid() { picGridContainer.SetVisible(true); }

void frmOrvikmain::HidePixelGrid() { picGridContainer.SetVisible(false); }

void frmOrvikmain::ClearPixelGrid() { picGridContainer.Cls(); }

// The frame keeps ownership; the caller draws on the box through this reference.
forms::PictureBox& frmOrvikmain::PixelGridBox() { return PicGrid; }

void frmOrvikmain::ShowPixelColor(uint32_t inColor, const std::string& inText) {
    lblRGB.SetCaption(inText);
    // Each mask leaves one channel in its own position, with red in the low byte: 0x336699 gives
    // 0x99, 0x6600 and 0x330000, so the three boxes show pure shades. Only the first element names
    // std::pair, and the type of the whole list is deduced from it.
    for (auto [box, colour] : {std::pair{&picGridColor, inColor}, {&PicRGB[0], inColor & 0xFF},
                               {&PicRGB[1], inColor & 0xFF00}, {&PicRGB[2], inColor & 0xFF0000}}) {
        box->BackColor = colour;
        box->Cls();
    }
}

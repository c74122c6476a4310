// The editor's side of painting: the toolbox picks the canvas's tool, the brush size list, the
// colour box and Allow Antialias push their settings, and the canvas's events turn into undo
// snapshots, the Apply buttons, picked colours and the readouts of status panel 3.
#include "animation/frmOrvikGIFaniEditImage.h"

#include "canvas/canvas_readouts.h"

namespace {

// The last toolbox image has no entry in kToolOp, so searches for a chosen tool stop at image 14,
// while wiring and clearing run over all sixteen.
constexpr int kClearAllTools = 15;
// Both are places in kToolOp as well as in imgTools: moving a region tool in the table means
// changing these too, or a finished paste releases the wrong images.
constexpr int kRegionTool = 10, kOvalRegionTool = 11;
// Distances in twips by which the two frames of shpTool start above and to the left of the chosen
// image.
constexpr int kTwipsAroundInner = 10, kTwipsAroundOuter = 25;

// The canvas tool of each toolbox image 0 to 14.
constexpr int32_t kToolOp[15] = {
    CanvasOpPaint,          CanvasOpErase,     CanvasOpFill,           CanvasOpPolygon,        CanvasOpLine,
    CanvasOpArc,            CanvasOpRectangle, CanvasOpFilledRectangle, CanvasOpOval,          CanvasOpFilledOval,
    CanvasOpRectangleRegion, CanvasOpOvalRegion, CanvasOpSpray,         CanvasOpReplaceColor,  CanvasOpColorPicker,
};

// Panel 3 is shared by the pointer, click, region and measure readouts, and the last writer wins.
// Panel 4 holds the size of the image.
constexpr int kRegionInfoPanel = 3, kSizePanel = 4;

}  // namespace

// Each toolbox lambda captures its i by value, so that image passes its own number to
// imgTools_Click. Event arguments a handler has no use for are dropped here.
void frmOrvikGIFaniEditImage::WireTools() {
    for (int i = 0; i < 16; ++i) imgTools[i].Click.Connect([this, i] { imgTools_Click(i); });
    cboBrushSize.Click.Connect([this] { cboBrushSize_Click(); });
    ckbAllowAntialias.Click.Connect([this] { ckbAllowAntialias_Click(); });
    picColorToUse.MouseMove.Connect([this](int, int, float, float) { picColorToUse_MouseMove(); });
    picColorToUse.MouseUp.Connect([this](int, int, float, float) { picColorToUse_MouseUp(); });

    ucViewport& v = Viewport;
    v.NotifyToPrepareUndo.Connect([this] { Viewport_NotifyToPrepareUndo(); });
    v.NotifyDragResize.Connect([this] { Viewport_NotifyDragResize(); });
    v.NotifyDragResizeProforma.Connect([this](int32_t w, int32_t h) { Viewport_NotifyDragResizeProforma(w, h); });
    v.NotifyClickData.Connect(
        [this](int32_t b, int32_t x, int32_t y, int32_t c) { Viewport_NotifyClickData(b, x, y, c); });
    v.NotifyRegionStatus.Connect([this] { Viewport_NotifyRegionStatus(); });
    v.NotifyScroll.Connect([this] { Viewport_NotifyScroll(); });
    v.MonitorXYdata.Connect([this](int32_t x, int32_t y, int32_t c) { Viewport_MonitorXYdata(x, y, c); });
    // A plain mouse move empties panel 3, as DispMeasureClear does, so an old measurement does not
    // linger there.
    v.NotifyViewportMouseMove.Connect([this] { SetStatusText(kRegionInfoPanel, ""); });
    v.DispPointOfClick.Connect([this](int32_t x, int32_t y, int32_t c) { Viewport_DispPointOfClick(x, y, c); });
    v.DispMeasureRectangle.Connect(
        [this](int32_t x1, int32_t y1, int32_t x2, int32_t y2) { Viewport_DispMeasureRectangle(x1, y1, x2, y2); });
    v.DispMeasureLine.Connect([this](int32_t x1, int32_t y1, int32_t x2, int32_t y2, double a) {
        Viewport_DispMeasureLine(x1, y1, x2, y2, a);
    });
    v.DispMeasureArc.Connect([this](int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cx, int32_t cy,
                                    int32_t r) { Viewport_DispMeasureArc(x1, y1, x2, y2, cx, cy, r); });
    v.DispMeasureOval.Connect(
        [this](int32_t xc, int32_t yc, float r, int32_t w, int32_t h) { Viewport_DispMeasureOval(xc, yc, r, w, h); });
    v.DispMeasureClear.Connect([this] { SetStatusText(kRegionInfoPanel, ""); });
}

// ---- Settings pushed to the canvas ----

void frmOrvikGIFaniEditImage::InitViewportModes() {
    Viewport.SetViewportScreenMode(ViewportScreenModeEdit);
    Viewport.SetUseAlternativeRegionMarquee(false);
    Viewport.SetMagnifyGlassFactor(1);
}

// Pushes the present state of the controls to the canvas in one go. It has no Busy test, unlike
// cboBrushSize_Click, so it also works while Busy is set.
void frmOrvikGIFaniEditImage::InitToolSettings() {
    ucViewport& v = Viewport;
    const bool aa = ckbAllowAntialias.Value() == forms::vbChecked;
    // The mask keeps the three colour bytes and drops the top one: 0xFF123456 is passed on as
    // 0x123456.
    v.SetColorToUse(picColorToUse.BackColor & 0xFFFFFF);
    // The list counts from 0 and brush sizes from 1, so the first entry gives size 1.
    // cboBrushSize_Click must use the same rule.
    v.SetBrushSize(cboBrushSize.ListIndex() + 1);
    v.SetBrushStyle(0);
    v.SetRectangleType(0);
    v.SetLineType(aa ? 8 : 0);
    v.SetOvalType(0);
    v.SetAllowAntialiasing(aa);
    v.SetArcAntialiasing(aa);
    v.SetOvalEnhancement(aa);
    v.SetOvalOverEdgeAllowed(true);
    v.SetFillPattern(0);
}

void frmOrvikGIFaniEditImage::cboBrushSize_Click() {
    if (Busy) return;
    Viewport.SetBrushSize(cboBrushSize.ListIndex() + 1);
}

// One tick box moves several canvas settings together; a change to the line type here has to match
// the one in InitToolSettings.
void frmOrvikGIFaniEditImage::ckbAllowAntialias_Click() {
    const bool t = ckbAllowAntialias.Value() == forms::vbChecked;
    Viewport.SetAllowAntialiasing(t);
    Viewport.SetArcAntialiasing(t);
    Viewport.SetOvalEnhancement(t);
    Viewport.SetArcAARoundCap(t);
    Viewport.SetLineType(t ? 8 : 0);
}

// ---- Toolbox ----

void frmOrvikGIFaniEditImage::ClearAllTools() {
    // Leaves the state that stands for "no tool": no image pressed, both frames hidden and the
    // canvas on hand scroll.
    for (int i = 0; i < 16; ++i) imgTools[i].SetAppearance(0);
    shpTool[0].SetVisible(false);
    shpTool[1].SetVisible(false);
    Viewport.SetCanvasOp(CanvasOpHandScroll);
}

// The pressed image is the record of the chosen tool, and the canvas's tool is derived from it.
// With image 4 pressed the canvas gets CanvasOpLine; with none pressed it gets hand scroll.
// RestoreSnapshot relies on this to give the tool back after it has put the canvas on hand scroll.
void frmOrvikGIFaniEditImage::ApplyToolToViewport() {
    int32_t op = CanvasOpHandScroll;
    for (int i = 0; i < 15; ++i) {
        if (imgTools[i].Appearance() == 1) {
            op = kToolOp[i];
            break;
        }
    }
    Viewport.SetCanvasOp(op);
}

void frmOrvikGIFaniEditImage::HighlightTool(int index) {
    if (index < 0 || index > 14) return;
    const forms::Image& img = imgTools[index];
    // An image at left 600 gets its frames at 590 and 575. They are moved before they are shown,
    // so they do not appear at the former tool's place.
    shpTool[0].Move(img.Left() - kTwipsAroundInner, img.Top() - kTwipsAroundInner);
    shpTool[1].Move(img.Left() - kTwipsAroundOuter, img.Top() - kTwipsAroundOuter);
    shpTool[0].SetVisible(true);
    shpTool[1].SetVisible(true);
}

// A click on the pressed tool releases it; a click on another one clears the whole toolbox first,
// so at most one image stays pressed. Without an image in the editor no tool can be chosen.
void frmOrvikGIFaniEditImage::ToggleTool(int index) {
    if (index < 0 || index > kClearAllTools) return;
    if (!HasImage()) {
        ClearAllTools();
        return;
    }
    forms::Image& img = imgTools[index];
    if (img.Appearance() == 1) {
        img.SetAppearance(0);
    } else {
        ClearAllTools();
        // "Clear all tools" is never the chosen tool.
        if (index != kClearAllTools) img.SetAppearance(1);
    }
    UpdateEditButtons();
    // ClearAllTools has put the canvas on hand scroll, so the new choice must be read back from
    // the images. After a release none is pressed and hand scroll stays.
    ApplyToolToViewport();
    // The frames follow the image's resulting state and not the click, since the same click may
    // have chosen the tool or released it.
    if (img.Appearance() == 1 && index != kClearAllTools) {
        HighlightTool(index);
    } else {
        shpTool[0].SetVisible(false);
        shpTool[1].SetVisible(false);
    }
}

// Only the canvas is put on hand scroll at the start. The images keep their state until
// ToggleTool, which has to see whether the clicked one was already pressed; clearing them here
// would make a second click choose the tool again.
void frmOrvikGIFaniEditImage::imgTools_Click(int Index) {
    if (Index < 0 || Index > kClearAllTools) return;
    // A shape or region in progress is given up first.
    Viewport.SetCanvasOp(CanvasOpHandScroll);
    Viewport.ViewportPicPaint();
    if (Index == kClearAllTools) {
        ClearAllTools();
        RepaintViewport();
    } else {
        ToggleTool(Index);
    }
    SetStatusText(kRegionInfoPanel, "");
    UpdateZoomButtons();
}

// ---- Colour box ----

void frmOrvikGIFaniEditImage::SetDrawingColor(uint32_t inColor) {
    // The box's BackColor is the record of the drawing colour: InitToolSettings, the tooltip and
    // the message box read it. It is set before Cls so that the cleared box shows the new colour.
    picColorToUse.BackColor = inColor & 0xFFFFFF;
    picColorToUse.Cls();
    Viewport.SetColorToUse(inColor & 0xFFFFFF);
}

std::string frmOrvikGIFaniEditImage::ColorText(int32_t inColor) { return canvas_readouts::ColorText(inColor); }

void frmOrvikGIFaniEditImage::picColorToUse_MouseMove() {
    // The text is built anew on each move, so SetDrawingColor need not keep the tooltip up to
    // date.
    picColorToUse.SetToolTipText(ColorText(static_cast<int32_t>(picColorToUse.BackColor & 0xFFFFFF)));
}

void frmOrvikGIFaniEditImage::picColorToUse_MouseUp() {
    forms::MsgBox(ColorText(static_cast<int32_t>(picColorToUse.BackColor & 0xFFFFFF)),
                  forms::vbOKOnly | forms::vbInformation, BoxTitle);
}

// ---- The canvas's events ----

void frmOrvikGIFaniEditImage::Viewport_NotifyToPrepareUndo() {
    // The second Apply button's state serves as the sign that the image was already changed, so
    // the buttons are enabled once. SaveUndoSnapshot keeps a failed save to itself, and painting
    // goes on.
    if (!HasImage()) return;
    if (!cmdTB[1].Enabled()) EnableApplyButtons();
    SaveUndoSnapshot();
}

// Ends an edge drag: the image is saved as an undo step, its real size goes to panel 4 and the
// trial size leaves panel 3.
void frmOrvikGIFaniEditImage::Viewport_NotifyDragResize() {
    if (Busy || !HasImage()) return;
    SaveUndoSnapshot();
    if (!cmdTB[1].Enabled()) EnableApplyButtons();
    SetStatusText(kSizePanel, canvas_readouts::SizeText(Viewport.DIB.DIBWidth(), Viewport.DIB.DIBHeight()));
    SetStatusText(kRegionInfoPanel, "");
    RepaintViewport();
}

// While the edge is still being dragged the trial size is shown in panel 3 only; panel 4 keeps the
// real size until Viewport_NotifyDragResize.
void frmOrvikGIFaniEditImage::Viewport_NotifyDragResizeProforma(int32_t inW, int32_t inH) {
    if (!HasImage()) return;
    SetStatusText(kRegionInfoPanel, canvas_readouts::SizeText(inW, inH));
}

// Only button 1, the left one, picks a colour. The position is not needed, because the event
// brings the pixel's colour with it.
void frmOrvikGIFaniEditImage::Viewport_NotifyClickData(int32_t inButton, int32_t, int32_t, int32_t inColor) {
    if (Busy || inButton != 1) return;
    SetDrawingColor(static_cast<uint32_t>(inColor) & 0xFFFFFF);
}

void frmOrvikGIFaniEditImage::Viewport_NotifyRegionStatus() {
    if (!HasImage()) return;
    // A paste or a pasted text has been put down: the region tools are released.
    if (!Viewport.RegionMoveReady() && (Viewport.PasteOn() || Viewport.PasteOnText())) {
        // Without a paste this branch is skipped: the region tool stays chosen and only the edit
        // buttons are refreshed.
        imgTools[kRegionTool].SetAppearance(0);
        imgTools[kOvalRegionTool].SetAppearance(0);
        shpTool[0].SetVisible(false);
        shpTool[1].SetVisible(false);
        Viewport.SetCanvasOp(CanvasOpHandScroll);
    }
    UpdateEditButtons();
}

void frmOrvikGIFaniEditImage::Viewport_NotifyScroll() {
    // The chosen tool stays chosen through a scroll, in the toolbox as on the canvas.
    if (Viewport.RegionMoveReady()) return;
    // Reached only when no region is waiting to be moved; otherwise the scroll leaves the buttons
    // as they are.
    UpdateZoomButtons();
}

void frmOrvikGIFaniEditImage::Viewport_MonitorXYdata(int32_t inX, int32_t inY, int32_t inColor) {
    SetStatusText(kRegionInfoPanel, canvas_readouts::XYText(inX, inY, inColor));
}

void frmOrvikGIFaniEditImage::Viewport_DispPointOfClick(int32_t inX1, int32_t inY1, int32_t inColor) {
    if (Busy) return;
    SetStatusText(kRegionInfoPanel, "Click:  " + canvas_readouts::PointText(inX1, inY1, inColor));
}

void frmOrvikGIFaniEditImage::Viewport_DispMeasureRectangle(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2) {
    SetStatusText(kRegionInfoPanel, canvas_readouts::RectangleText(inX1, inY1, inX2, inY2));
}

void frmOrvikGIFaniEditImage::Viewport_DispMeasureLine(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2,
                                                       double inAngle) {
    // The editor shows the distance between the ends; nothing for a line of no length.
    const int64_t len = canvas_readouts::LineLength(inX1, inY1, inX2, inY2);
    // Two equal ends, as before the pointer has moved, give length 0, and the panel is emptied.
    SetStatusText(kRegionInfoPanel, len > 0 ? canvas_readouts::LineText(inX1, inY1, inX2, inY2, len, inAngle) : "");
}

void frmOrvikGIFaniEditImage::Viewport_DispMeasureArc(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2,
                                                      int32_t inCenterX, int32_t inCenterY, int32_t inRadius) {
    SetStatusText(kRegionInfoPanel, canvas_readouts::ArcText(inX1, inY1, inX2, inY2, inCenterX, inCenterY, inRadius));
}

void frmOrvikGIFaniEditImage::Viewport_DispMeasureOval(int32_t xc, int32_t yc, float radius, int32_t inW,
                                                       int32_t inH) {
    SetStatusText(kRegionInfoPanel, canvas_readouts::OvalText(xc, yc, radius, inW, inH));
}

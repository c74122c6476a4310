// The canvas control: composition, start and end, properties with side effects,
// the control-level mouse handling.
#include "canvas/ucViewport.h"

#include "canvas/CanvasTool.h"
#include "canvas/ToolCanvas.h"
#include "canvas/tool_bezier.h"

#include "platform/basic/numeric.h"

namespace {
// Thickness of both scroll bars in pixels. Build sizes the bars from it and the net view size
// subtracts it, so the two stay in step.
constexpr int kScrollBarPixels = 17;
}  // namespace

ucViewport::ucViewport(forms::Form& host) : forms::UserControl(host) { Build(); }
ucViewport::ucViewport() { Build(); }

// Terminate has to be called here: the bitmaps and child controls are destroyed after this body,
// and a virtual call from the base destructor would no longer reach this class's overrides.
ucViewport::~ucViewport() { Terminate(); }

// Sets up what stays fixed for the control's life: who contains whom, borders, event connections
// and the tool objects. Default values and the state at the start belong to
// UserControl_Initialize.
void ucViewport::Build() {
    // Every child sits inside the control.
    forms::Control* children[] = {&picDisp, &HsbDisp, &VsbDisp, &picJunctionScrollBars, &picRulerHor, &picRulerVer,
                                  &picJunctionRulers, &shpDrag, &picVisualVertical, &picVisualHorizontal, &picGlass,
                                  &picLoadingMsg, &picTemp, &picTemp2, &Timer1};
    for (auto* c : children) c->SetContainer(this);
    // The Bezier nodes sit in picDisp, not in the control, so they are placed relative to the
    // drawing surface; the ruler markers below sit in their rulers for the same reason.
    for (int i = 0; i < 4; ++i) imgNode[i].SetContainer(&picDisp);
    for (int i = 0; i < 8; ++i) picGrip[i].SetContainer(this);
    for (int i = 0; i < 4; ++i) imgRgnBrush[i].SetContainer(this);
    for (int i = 0; i < 2; ++i) imgPattern[i].SetContainer(this);
    shpMarkerW.SetContainer(&picRulerHor);
    shpMarkerH.SetContainer(&picRulerVer);

    picDisp.SetBorderStyle(0);
    for (auto* p : {&picJunctionScrollBars, &picRulerHor, &picRulerVer, &picJunctionRulers, &picGlass,
                    &picLoadingMsg, &picTemp, &picTemp2, &picVisualVertical, &picVisualHorizontal})
        p->SetBorderStyle(0);
    for (int i = 0; i < 8; ++i) picGrip[i].SetBorderStyle(0);
    picTemp.SetVisible(false);
    picTemp2.SetVisible(false);
    // Move counts in twips, hence the conversion. The bar's thickness set here is later copied
    // into the corner box between the bars.
    HsbDisp.Move(0, 0, 3000, forms::PixelsToTwips(kScrollBarPixels));
    VsbDisp.Move(0, 0, forms::PixelsToTwips(kScrollBarPixels), 3000);
    picLoadingMsg.Move(0, 0, 2250, 750);

    // The handlers capture this, which is sound because the child controls are members and do not
    // outlive the canvas.
    HsbDisp.Change.Connect([this] { HsbDisp_Change(); });
    HsbDisp.Scroll.Connect([this] { HsbDisp_Scroll(); });
    VsbDisp.Change.Connect([this] { VsbDisp_Change(); });
    VsbDisp.Scroll.Connect([this] { VsbDisp_Scroll(); });
    picDisp.MouseDown.Connect([this](int b, int s, float x, float y) { picDisp_MouseDown(b, s, x, y); });
    picDisp.MouseMove.Connect([this](int b, int s, float x, float y) { picDisp_MouseMove(b, s, x, y); });
    picDisp.MouseUp.Connect([this](int b, int s, float x, float y) { picDisp_MouseUp(b, s, x, y); });
    picDisp.KeyUp.Connect([this](int& k, int s) { picDisp_KeyUp(k, s); });
    Timer1.TimerEvent.Connect([this] { Timer1_Timer(); });
    WireRulers();
    WireGrips();
    BuildGlassPicture();
    ConnectFileDrop();
    WireToolFrame();
    MakeTools();
}

// Writes the fields directly instead of calling the setters, since several of those reset tools,
// lay out again or repaint, which has no place before the defaults are complete.
void ucViewport::UserControl_Initialize() {
    // The largest outer size: 2000 x 1500 screen pixels, in twips.
    m_CanvasMaxWidth = basic::CLng(static_cast<double>(forms::TwipsPerPixel) * 2000);
    // At 15 twips per pixel this makes 22500.
    m_CanvasMaxHeight = basic::CLng(static_cast<double>(forms::TwipsPerPixel) * 1500);
    m_ViewportMargin = 1;
    // The marquee stands still until a region starts it; it steps every 600 ms.
    StopMarquee();
    Timer1.SetInterval(600);
    // Bezier nodes, grips and the drag frame show only while a tool or a resize needs them.
    ShowBezierNodes(false);
    ShowGrips(false);
    ShowDragFrame(false);
    // The region brush and pattern images are sources only, never shown.
    for (int i = 0; i < 4; ++i) imgRgnBrush[i].SetVisible(false);
    for (int i = 0; i < 2; ++i) imgPattern[i].SetVisible(false);
    // The helper boxes count in pixels and start hidden; the two scratch boxes keep their drawing.
    for (auto* p : {&picGlass, &picRulerVer, &picRulerHor, &picJunctionScrollBars, &picJunctionRulers}) {
        // Must come before the glass size is read below, as ScaleWidth and ScaleHeight answer in
        // the current scale mode.
        p->SetScaleMode(forms::vbPixels);
        p->SetVisible(false);
    }
    picVisualVertical.SetVisible(false);
    picVisualHorizontal.SetVisible(false);
    picLoadingMsg.SetVisible(false);
    for (auto* p : {&picTemp, &picTemp2}) {
        p->SetScaleMode(forms::vbPixels);
        p->AutoRedraw = true;
    }
    // The corner between the scroll bars takes their thickness; the bars show only when needed.
    picJunctionScrollBars.Move(picJunctionScrollBars.Left(), picJunctionScrollBars.Top(), VsbDisp.Width(),
                               HsbDisp.Height());
    HsbDisp.SetVisible(false);
    VsbDisp.SetVisible(false);
    picJunctionScrollBars.BackColor = gdi::GetSysColor(gdi::COLOR_BTNFACE);  // the bars' own colour
    picJunctionScrollBars.Cls();
    // The margin round the image is the application workspace grey.
    m_ViewportBackColor = gdi::GetSysColor(gdi::COLOR_APPWORKSPACE);
    BackColor = m_ViewportBackColor;
    // The display box and the eight 3 x 3 black grips count in pixels.
    picDisp.SetScaleMode(forms::vbPixels);
    picDisp.AutoRedraw = true;
    for (int i = 0; i < 8; ++i) {
        picGrip[i].SetScaleMode(forms::vbPixels);
        picGrip[i].Move(picGrip[i].Left(), picGrip[i].Top(), 45, 45);
        picGrip[i].BackColor = 0;
        picGrip[i].Cls();
    }
    // The bitmaps are members, empty from their construction.
    // The magnifying glass: its size, its see-through key colour (the pixel at 1, 1), its picture.
    GlassWidth = basic::CLng(picGlass.ScaleWidth());
    GlassHeight = basic::CLng(picGlass.ScaleHeight());
    {
        const int64_t c = picGlass.Point(1, 1);
        // A negative answer means no colour was read. The 64-bit variable keeps it apart from real
        // colours; cast straight to 32 bits, -1 would become the key 0xFFFFFFFF.
        GlassKeyColor = c < 0 ? 0 : static_cast<uint32_t>(c);
    }
    m_MagnifyGlassFactor = 2;
    if (!picGlass.Picture().IsEmpty()) DIBglass.CreateDIBFromPic(picGlass.Picture());
    // The remaining defaults.
    m_TransparentColor = 0xFFFFFF;
    m_ColorToUse = 0xFFFFFF;
    m_SecondColor = 0;
    m_BrushTranslucencyPercent = 100;
    m_SprayTranslucencyPercent = 100;
    m_BrushSize = 3;
    m_PolygonNumPoints = 3;
    m_PolygonConcaveFactor = 1.0f;
    m_StampTextureWeight = 1.0f;
    m_Magnify = 1;
    m_CanvasOp = CanvasOpHandScroll;
    m_HandScrollEnabled = true;
    m_SprayDensity = 2;
    m_PolygonOperationType = 0;
    m_PolygonDrawMethod = 0;
    m_PolygonAngle = 0;
    m_PolygonRadius = 50;
    m_WavyLineAmplitude = 2;
    m_WavyLineNumOfCycle = 1;
    m_FitInView = 0;
    m_ViewportScreenMode = 0;
    m_ShowRulers = false;
    m_GripsForViewportResizeByDragging = 0;
    LassoPoints.clear();
    LassoPointCount = 0;
    // The "Loading" notice is drawn once, ready for the next file.
    DrawLoadingMsg();
    m_AllowAntialiasing = true;
    m_Started = true;
}

// The marquee stops first so that no tick draws while the bitmaps go, and the boxes give up their
// pictures before the bitmaps are cleared.
void ucViewport::UserControl_Terminate() {
    StopMarquee();
    picDisp.SetPicture({});
    picLoadingMsg.SetPicture({});
    for (clsDIB* d : {&DIBwork, &DIB, &DIBsnap, &DIBregion, &DIBmask, &DIBwork2, &DIBglass, &DIBCustomBrush,
                      &DIBCustomBrushMask, &DIBCustomPattern, &DIBStamp, &DIBStampMask})
        d->ClearUp();
    // Queued events run here while the control still exists, so a handler reached now finds the
    // bitmaps already cleared; hence the DIBhDIB checks matter.
    forms::DoEvents();
}

void ucViewport::UserControl_Resize() { ViewportResize(); }

// ---- properties ----

int32_t ucViewport::ViewportScaleWidth() const { return basic::CLng(ScaleWidth()); }
int32_t ucViewport::ViewportScaleHeight() const { return basic::CLng(ScaleHeight()); }

// Room left for the image in pixels. With a width of 500, the vertical bar and the rulers shown,
// it is 500 - 2 - 17 - 17 = 464. It follows the bar's present visibility, so it changes when the
// layout shows or hides the bar, and it has no lower bound: a very narrow control gives a negative
// number.
int32_t ucViewport::ViewportNetScaleWidth() const {
    int32_t w = ViewportScaleWidth() - 2;
    if (VsbDisp.Visible()) w -= kScrollBarPixels;
    if (m_ShowRulers) w -= kRulerWH;
    return w;
}

int32_t ucViewport::ViewportNetScaleHeight() const {
    int32_t h = ViewportScaleHeight() - 2;
    // The horizontal bar is the one that costs height, as the vertical one costs width.
    if (HsbDisp.Visible()) h -= kScrollBarPixels;
    if (m_ShowRulers) h -= kRulerWH;
    return h;
}

int32_t ucViewport::picDispScaleWidth() const { return basic::CLng(picDisp.ScaleWidth()); }
int32_t ucViewport::picDispScaleHeight() const { return basic::CLng(picDisp.ScaleHeight()); }

void ucViewport::SetViewportMargin(int32_t v) {
    // Held to 1..3: 0 becomes 1 and 7 becomes 3.
    m_ViewportMargin = v < 1 ? 1 : (v > 3 ? 3 : v);
    if (DIB.DIBhDIB()) ViewportResize();
}

// With an image loaded the grips are hidden first and come back only if every condition below
// holds, so the call also serves to refresh them.
void ucViewport::SetSuspendCanvasResizeByEdgeDragging(bool v) {
    m_SuspendCanvasResizeByEdgeDragging = v;
    if (!DIB.DIBhDIB()) return;
    ShowGrips(false);
    // Grips need the whole image in view at zoom 1, the hand scroll tool, a screen mode other than
    // view and no floating region. One side of 6 pixels is enough: 4 x 200 qualifies, 5 x 5 does
    // not.
    if (!VsbDisp.Visible() && !HsbDisp.Visible() && m_CanvasOp == CanvasOpHandScroll && m_ViewportScreenMode != 0 &&
        m_Magnify == 1 && !m_RegionMoveReady && (DIB.DIBWidth() >= 6 || DIB.DIBHeight() >= 6) && !v) {
        // The order counts: the drag frame is fitted to the grips, so they must be placed before
        // it, and they are shown last.
        PlaceGrips();
        FitDragFrameToGrips();
        ShowGrips(true);
    }
}

void ucViewport::SetMagnifyGlassFactor(int16_t v) {
    m_MagnifyGlassFactor = v;
    // An open glass is redrawn at once, or it would keep the old enlargement until its next
    // redraw.
    if (m_CanvasOp == CanvasOpGlass && DIB.DIBhDIB()) RenderGlass();
}

void ucViewport::SetFitInView(int16_t v) {
    // The reset runs while the old fit value still holds. This setter does not call ViewportResize
    // itself.
    ResetToolState();
    m_FitInView = v;
}

void ucViewport::SetFitInEvenIfSmaller(bool v) {
    ResetToolState();
    m_FitInEvenIfSmaller = v;
}

void ucViewport::SetToShowPixelRGB(bool v) {
    m_ToShowPixelRGB = v;
    // Otherwise the last colour shown would stay as the tip after the feature is turned off.
    if (!v) picDisp.SetToolTipText("");
}

void ucViewport::SetViewportScreenMode(int32_t v) {
    m_ViewportScreenMode = v;
    if (DIB.DIBhDIB()) ViewportResize();
}

void ucViewport::SetCanvasOp(int32_t v) {
    // Choosing the current tool again does nothing, except for hand scroll, which always runs the
    // full reset below.
    if (v != CanvasOpHandScroll && v == m_CanvasOp) return;
    Timer1.SetEnabled(false);
    // Glass mode and unfinished shapes are ended while m_CanvasOp still names the old tool; only
    // then is the new code stored.
    if (m_CanvasOp == CanvasOpGlass) SetGlassMode(false);
    bool aborted = false;
    // The answer goes unused here because the end of the method repaints anyway; SetBrushSize
    // repaints only when something was aborted.
    AbortShapesInProgress(aborted);
    ResetToolState();
    m_CanvasOp = v;
    // SetToolCursor takes its arguments by reference, so it needs variables rather than literals.
    float x = -1, y = -1;
    SetToolCursor(x, y);
    if (v == CanvasOpGlass && DIB.DIBhDIB()) {
        // The glass opens only over an image at least a fifth of its size both ways: a glass 100
        // pixels wide needs an image 20 wide. On a smaller image the tool is selected but the
        // glass stays off.
        if (GlassWidth * 0.2 <= DIB.DIBWidth() && GlassHeight * 0.2 <= DIB.DIBHeight()) SetGlassMode(true);
    }
    PaintVisibleArea();
}

void ucViewport::SetBezierType(int16_t v) {
    const BezierTool* tool = Tool<BezierTool>(CanvasOpBezier);
    // Tool gives nullptr when another class serves the code, so the pointer is tested before
    // Active. A curve in progress is dropped, since it was begun under the old type.
    if (tool && tool->Active) {
        BezierAbort();
        PaintVisibleArea();
    }
    m_BezierType = v;
}

void ucViewport::SetBrushSize(int32_t v) {
    // A shape begun with the old size is abandoned before the new size is stored. The value is not
    // limited here.
    bool aborted = false;
    AbortShapesInProgress(aborted);
    if (aborted) PaintVisibleArea();
    m_BrushSize = v;
}

void ucViewport::ClearXYlines() {
    // The crosshair is a passing drawing on picDisp, so Cls removes it without touching the image.
    if (DIB.DIBhDIB()) picDisp.Cls();
    XYlinesDrawn = false;
}

void ucViewport::GetMagnifyGlassSizeInfo(int32_t& inW, int32_t& inH) const {
    inW = GlassWidth;
    inH = GlassHeight;
}

// ---- control-level mouse events (the surface around picDisp) ----

void ucViewport::UserControl_Click() {
    if (m_ToNotifyViewportMouseClick) NotifyViewportMouseClick.Raise();
}

// A move reported by the control itself means the pointer is beside picDisp, so mode 1 clears what
// belongs to a pointer over the image.
void ucViewport::UserControl_MouseMove(int, int, float, float) { ViewportMouseMoveProcess(1); }

void ucViewport::ViewportMouseMoveProcess(int inMode) {
    if (inMode == 0) {
        // Mode 0 only catches up on a translucent region redraw that is still owed.
        if (m_TranslucencyPending) UpdateRegionDragging_Process_Translucent();
        return;
    }
    if (inMode != 1) return;
    // XYlinesDrawn is cleared with the lines, so further moves over the margin neither clear nor
    // notify again on their account.
    if (XYlinesDrawn) {
        if (DIB.DIBhDIB()) picDisp.Cls();
        XYlinesDrawn = false;
        NotifyViewportMouseMove.Raise();
    }
    if (m_CanvasOp == CanvasOpHandScroll) {
        // PointerOverCanvas makes this a notice of leaving: it is raised once, then not again
        // until the flag has been set anew.
        if (m_ToNotifyViewportMouseMove && PointerOverCanvas) {
            PointerOverCanvas = false;
            NotifyViewportMouseMove.Raise();
        }
    } else if (m_TranslucencyPending) {
        UpdateRegionDragging_Process_Translucent();
    }
    if (m_ShowRulers) HideRulerMarkers();
}

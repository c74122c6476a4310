// Shared by the canvas tests: the door into the controls' inner state, and the fake host, a
// form with one canvas that records its events in order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "canvas/canvas_tools.h"
#include "canvas/ucViewport.h"
#include "canvas/ucViewportA.h"

// The tests' door into a canvas's inner state, by the members' own names: Inner(v).DragX1() is the
// field, Inner(v).BeginStroke(c) the call. Only what the tests reach is listed.
struct ucViewportTestAccess {
    // The door holds only a reference, so the canvas must outlive it. Whatever is changed through
    // it changes the canvas itself.
    ucViewport& v;

// The parentheses around v.n matter: with decltype(auto) they make the result a reference, so a
// test can both read and assign the field. Without them the accessor would return a copy and an
// assignment through it would be lost or refused.
#define VP_FIELD(n) \
    decltype(auto) n() { return (v.n); }
// Arguments are passed on unchanged, so output parameters still reach the caller's variables, and
// default arguments of the real method still work when they are left out. As a template, its body
// is only compiled for the calls a test makes. A braced list cannot be passed, since its type
// cannot be deduced.
#define VP_CALL(n)                         \
    template <class... A>                  \
    decltype(auto) n(A&&... a) {           \
        return v.n(std::forward<A>(a)...); \
    }
// For static members, so a test can also call them on the type without having a canvas.
#define VP_STATIC(n)                                 \
    template <class... A>                            \
    static decltype(auto) n(A&&... a) {              \
        return ucViewport::n(std::forward<A>(a)...); \
    }

    // child controls
    VP_FIELD(imgNode) VP_FIELD(HsbDisp) VP_FIELD(VsbDisp) VP_FIELD(picJunctionScrollBars) VP_FIELD(picRulerHor)
    VP_FIELD(picRulerVer) VP_FIELD(picJunctionRulers) VP_FIELD(shpMarkerW) VP_FIELD(shpMarkerH)
    VP_FIELD(picGrip) VP_FIELD(shpDrag) VP_FIELD(picVisualVertical) VP_FIELD(picVisualHorizontal)
    VP_FIELD(picLoadingMsg) VP_FIELD(picTemp) VP_FIELD(Timer1)
    // rulers and grips
    VP_FIELD(ScreenPixelsPerInchX) VP_FIELD(ScreenPixelsPerInchY) VP_FIELD(RulerUnitSizeX)
    VP_FIELD(RulerUnitSizeY) VP_FIELD(RulerMinorStepX) VP_FIELD(RulerLongStepX) VP_FIELD(RulerLabelStepX)
    VP_FIELD(GripDragKind) VP_FIELD(GripLeft) VP_FIELD(GripTop) VP_FIELD(GripDragging)
    // scrolling and repaint
    VP_FIELD(ScrollX) VP_FIELD(ScrollY) VP_FIELD(ScrollMaxX) VP_FIELD(LastScrollX) VP_FIELD(LastScrollY)
    VP_FIELD(PaintSrcLeft) VP_FIELD(PaintSrcTop) VP_FIELD(PaintSrcWidth) VP_FIELD(PaintSrcHeight)
    VP_FIELD(PaintDstLeft) VP_FIELD(PaintDstTop) VP_FIELD(PaintDstWidth) VP_FIELD(PaintDstHeight)
    VP_FIELD(ScrollSyncBusy)
    // strokes and scratch bitmaps
    VP_FIELD(DIBPixels) VP_FIELD(SnapPixels) VP_FIELD(StrokeRed) VP_FIELD(StrokeGreen) VP_FIELD(StrokeBlue)
    VP_FIELD(StrokeDepth) VP_FIELD(LineSnapDIB) VP_FIELD(DIBwork) VP_FIELD(DIBwork2) VP_FIELD(DIBglass)
    // the tools' state
    VP_FIELD(m_CanvasOp) VP_FIELD(DragX1) VP_FIELD(DragY1) VP_FIELD(DragX2) VP_FIELD(DragY2) VP_FIELD(PointX)
    VP_FIELD(PointY) VP_FIELD(StrokeX) VP_FIELD(StrokeY) VP_FIELD(EndX) VP_FIELD(EndY) VP_FIELD(PrevX)
    VP_FIELD(PrevY) VP_FIELD(BandX1) VP_FIELD(BandY1) VP_FIELD(BandX2) VP_FIELD(BandY2) VP_FIELD(SnapX)
    VP_FIELD(SnapY)
    VP_FIELD(FirstMovePending) VP_FIELD(XYlinesDrawn)
    VP_FIELD(PointerOverCanvas) VP_FIELD(PolygonPoints)
    VP_FIELD(PolygonPointCount) VP_FIELD(BezierPoints)
    VP_FIELD(ArcCircle) VP_FIELD(EllipseCenterX) VP_FIELD(EllipseCenterY)
    VP_FIELD(EllipseAspect) VP_FIELD(EllipseRadius)
    // regions, lasso and glass
    VP_FIELD(m_RegionMoveReady) VP_FIELD(m_RegionPastedOrMoved) VP_FIELD(RegionResizeEdge)
    VP_FIELD(RegionDragging) VP_FIELD(RegionPressed) VP_FIELD(RegionLeft) VP_FIELD(RegionTop)
    VP_FIELD(RegionMinX) VP_FIELD(RegionMinY) VP_FIELD(RegionMaxX) VP_FIELD(RegionMaxY) VP_FIELD(RegionImageX)
    VP_FIELD(RegionImageY) VP_FIELD(EdgeResizing) VP_FIELD(MarqueePhase)
    VP_FIELD(LassoPoints) VP_FIELD(LassoPointCount) VP_FIELD(LassoMade)
    VP_FIELD(GlassKeyColor)
    // calls
    VP_CALL(ToolFor) VP_CALL(ToolCursorShown) VP_CALL(DisplayToImagePoint) VP_CALL(ImageToDisplayPoint) VP_CALL(SetToolCursor)
    VP_CALL(AbortShapesInProgress) VP_CALL(ResetToolState) VP_CALL(StopMarquee) VP_CALL(StartMarquee)
    VP_CALL(DrawRegionRubberBand) VP_CALL(PointInOvalRegion) VP_CALL(PointInLasso)
    VP_CALL(picDisp_OLEDragOver) VP_CALL(picDisp_OLEDragDrop) VP_CALL(ShowDragFrame) VP_CALL(HideRulerMarkers)
    VP_CALL(SetRegionDisplayPos) VP_CALL(SetRegionDragLimits) VP_CALL(PointInFloatingRegion)
    VP_CALL(BeginSelection) VP_CALL(ExtendSelection) VP_CALL(FinishSelection) VP_CALL(BeginRegionDrag)
    VP_CALL(DragRegionTo) VP_CALL(EndRegionDrag) VP_CALL(PlaceRegionByRightClick) VP_CALL(DropRegion)
    VP_CALL(BeginEdgeResize) VP_CALL(EdgeResizeMove) VP_CALL(EndEdgeResize) VP_CALL(SquareDragRect)
    VP_CALL(CreateRegionBrush) VP_CALL(DrawLassoPath) VP_CALL(CutLassoRegion) VP_CALL(ShowFloatingRegion)
    VP_CALL(ReleaseRegion) VP_CALL(TurnLassoPoints) VP_CALL(ShownColor) VP_CALL(SnapToGrid)
    VP_CALL(BeginStroke) VP_CALL(EndStroke) VP_CALL(StrokeOpen) VP_CALL(StrokeViewsValid)
    VP_CALL(StampBrushDab) VP_CALL(DrawThickLineBits) VP_CALL(PaintVisibleArea) VP_CALL(PaintStrokeArea) VP_CALL(picDisp_MouseUp)
    using StrokeScope = ucViewport::StrokeScope;
    // Gives tests the nested type under the door's name, so they can create a scope object
    // themselves.
    VP_CALL(StampSquareDab) VP_CALL(StampRoundDab) VP_CALL(StampRoundDabOnBitmap) VP_CALL(PlotEllipseRing)
    VP_CALL(PlotEllipseRingStroke) VP_CALL(DrawPenLine) VP_CALL(DrawSmoothThickLine)
    VP_CALL(DrawSmoothRoundCaps) VP_CALL(DrawSmoothStrand) VP_CALL(BlendStrokePixel) VP_CALL(SeedStrokeRandom)
    VP_CALL(SnapPointToGrid) VP_CALL(DrawLineRubberBand) VP_CALL(DrawRectRubberBand)
    VP_CALL(DrawRotatedRectRubberBand) VP_CALL(DrawOvalRubberBand) VP_CALL(DrawRotatedOvalRubberBand)
    VP_CALL(DrawRotatedEllipseOutline) VP_CALL(EllipseFromBox) VP_CALL(StraightBezierControls)
    VP_CALL(DrawXYLines) VP_CALL(DrawPatternedLine) VP_CALL(DrawWavyLine)
    VP_CALL(DrawRectOutlineBits) VP_CALL(FillRectBits) VP_CALL(DrawRoundedRectangle)
    VP_CALL(DrawRotatedRectangle) VP_CALL(DrawNormalOval) VP_CALL(DrawRotatedOval)
    VP_CALL(DrawRotatedOvalPlain) VP_CALL(DrawRotatedOvalSmooth) VP_CALL(AutoPolygonVertices)
    VP_STATIC(ToolCursors) VP_STATIC(ToolCursorPicture) VP_STATIC(MixChannel)
#undef VP_FIELD
#undef VP_CALL
#undef VP_STATIC

    // What the tools keep in themselves.
    template <class T>
    T& Tool(int32_t code) {
        // The cast to a reference throws std::bad_cast when the code belongs to a tool of another
        // type, so a wrong pairing fails the test at once. The code must have a tool, because the
        // pointer from ToolFor is dereferenced.
        return dynamic_cast<T&>(*v.ToolFor(code));
    }
    // Returns a reference into the tool object, so a test can put the tool into a state without
    // playing the mouse events that lead there. The reference is good for as long as the canvas
    // keeps that tool. The accessors below that return references work the same way.
    bool& FilterInProgress() { return Tool<FilterPixelsTool>(CanvasOpFilterPixels).InProgress; }
    bool& HandReleased() { return Tool<HandTool>(CanvasOpHandScroll).Released; }
    bool& HandScrollDragging() { return Tool<HandTool>(CanvasOpHandScroll).Dragging; }
    // Runs the tool's replacement directly, without selecting the tool or clicking, and hands its
    // result back.
    bool ReplaceColorAll(uint32_t oldColor, uint32_t newColor) {
        return Tool<ReplaceColorTool>(CanvasOpReplaceColor).ReplaceAll(oldColor, newColor);
    }
    int16_t& EdgeKind() { return Tool<RegionTool>(CanvasOpRectangleRegion).EdgeKind; }
    bool& LassoDrawing() { return Tool<LassoTool>(CanvasOpLasso).Drawing; }
    bool& LassoStraightPending() { return Tool<LassoTool>(CanvasOpLasso).StraightPending; }
    bool& BezierActive() { return Tool<BezierTool>(CanvasOpBezier).Active; }
    bool& PolygonActive() { return Tool<PolygonTool>(CanvasOpPolygon).Active; }
    bool& PolygonFirstClick() { return Tool<PolygonTool>(CanvasOpPolygon).FirstClick; }
    int16_t& ArcPointCount() { return Tool<ArcTool>(CanvasOpArc).PointCount; }
    bool& ArcDragging() { return Tool<ArcTool>(CanvasOpArc).Dragging; }
    bool& EraseInProgress() { return Tool<EraseTool>(CanvasOpErase).Erasing; }
    bool& GlassDragging() { return Tool<GlassTool>(CanvasOpGlass).Dragging; }
    // A drag or stroke of the chosen tool runs.
    bool ShapeInProgress() {
        // Asks the tool that belongs to the current m_CanvasOp. A mode without a tool gives a null
        // pointer and counts as not busy, so this can be called in any mode.
        const CanvasTool* t = v.ToolFor(v.m_CanvasOp);
        return t && t->Busy();
    }
};

// Returned by value and mostly used as a temporary. That works because the references it hands out
// point into the canvas and not into the door. The overload for ucViewportA gives both canvases
// the same spelling in tests.
inline ucViewportTestAccess Inner(ucViewport& v) { return {v}; }

// The same door into a preview canvas.
struct ucViewportATestAccess {
    // Written out by hand instead of with the macros above, because several names here differ from
    // the members they read.
    ucViewportA& v;

    forms::PictureBox& picDisp() { return v.picDisp; }
    forms::PictureBox& picJunction() { return v.picJunction; }
    forms::HScrollBar& HsbDisp() { return v.HsbDisp; }
    forms::VScrollBar& VsbDisp() { return v.VsbDisp; }
    // The rectangles of the last repaint (DIB pixels and display pixels).
    struct PaintRects {
        // The order has to match the list in LastPaint, which fills the struct by position. All
        // eight fields have the same type, so the compiler would not notice two that were swapped.
        int32_t SrcLeft, SrcTop, SrcWidth, SrcHeight, DstLeft, DstTop, DstWidth, DstHeight;
    };
    // Gives a copy, so a test can keep the values from before an action and compare them with
    // those after it.
    PaintRects LastPaint() const {
        return {v.m_PaintSrcLeft, v.m_PaintSrcTop, v.m_PaintSrcWidth, v.m_PaintSrcHeight,
                v.m_PaintDstLeft, v.m_PaintDstTop, v.m_PaintDstWidth, v.m_PaintDstHeight};
    }
    // This and the three below return values and not references: tests can check the limits but
    // cannot change them.
    int32_t ScrollMaxX() const { return v.m_ScrollMaxX; }
    int32_t ScrollMaxY() const { return v.m_ScrollMaxY; }
    int32_t CanvasMaxWidth() const { return v.m_CanvasMaxWidth; }
    int32_t CanvasMaxHeight() const { return v.m_CanvasMaxHeight; }
};

inline ucViewportATestAccess Inner(ucViewportA& v) { return {v}; }

namespace viewport_test {

constexpr int kTw = forms::TwipsPerPixel;

// A host form with one canvas that records the canvas's events in order.
struct FakeHost : forms::Form {
    // Built with the form as its host, so it belongs to this object. The handlers below capture
    // this, so the host must stay where it was created.
    ucViewport Viewport{*this};
    std::vector<std::string> Log;
    // -1 means that no fit size has been reported yet, so a test can tell this from a reported
    // size of 0.
    int32_t FitW = -1, FitH = -1;

    FakeHost(int w = 400, int h = 300) {
        // All handlers are connected before Load and Move, so events raised by the start or the
        // first sizing are in Log too. A test that compares the whole log has to clear it first. A
        // derived host that connects in its own constructor does not see those early events.
        Viewport.NotifyScroll.Connect([this] { Log.push_back("NotifyScroll"); });
        Viewport.DispMeasureClear.Connect([this] { Log.push_back("DispMeasureClear"); });
        Viewport.NotifyViewportMouseMove.Connect([this] { Log.push_back("NotifyViewportMouseMove"); });
        Viewport.NotifyViewportMouseClick.Connect([this] { Log.push_back("NotifyViewportMouseClick"); });
        Viewport.NotifyJunctionRulersDblClicked.Connect([this] { Log.push_back("NotifyJunctionRulersDblClicked"); });
        Viewport.NotifyDragResize.Connect([this] { Log.push_back("NotifyDragResize"); });
        Viewport.NotifyDragResizeProforma.Connect([this](int32_t pw, int32_t ph) {
            // The proposed size is part of the entry: 120 by 90 is logged as
            // "NotifyDragResizeProforma 120 90".
            Log.push_back("NotifyDragResizeProforma " + std::to_string(pw) + " " + std::to_string(ph));
        });
        Viewport.NotifyFitInDisplaySize.Connect([this](int32_t fw, int32_t fh) {
            // Here the size goes into the two fields and the log gets the name alone. Both fields
            // keep the values of the latest event.
            FitW = fw;
            FitH = fh;
            Log.push_back("NotifyFitInDisplaySize");
        });
        Load();
        // Sized after Load, so the canvas is already running when it gets its width and height in
        // pixels times twips.
        Viewport.Move(0, 0, w * kTw, h * kTw);
    }
    // An image whose pixel (x, y) has a colour made of its coordinates.
    void LoadImage(int w, int h, int magnify = 1) {
        Viewport.DIB.CreateBlankDIB(w, h);
        // Only the top left 64 by 64 pixels get their own colour, so even a large image costs at
        // most 4096 calls. Beyond that the bitmap keeps its blank colour, and a test that reads
        // pixels there must not expect Color(x, y).
        for (int y = 0; y < h && y < 64; ++y)
            for (int x = 0; x < w && x < 64; ++x) gdi::SetPixelV(Viewport.DIB.DIBhDC(), x, y, Color(x, y));
        Viewport.SetMagnify(static_cast<int16_t>(magnify));
        // Has to come last: the layout works from the new image and the new zoom.
        Viewport.ViewportResize();
    }
    // Column in the low byte, row in the next and a fixed blue of 0x80, so a pixel's colour tells
    // where it came from: Color(3, 4) is 0x800403. Within the painted 64 by 64 area no two pixels
    // share a colour.
    static uint32_t Color(int x, int y) { return static_cast<uint32_t>((x & 0xFF) | ((y & 0xFF) << 8) | 0x800000); }
    // Gives the top left corner of the picture inside the canvas, which tests need to turn canvas
    // points into picture points.
    void PicDispPos(int32_t& l, int32_t& t) { Viewport.GetPicdispStartPos(l, t); }
};

}  // namespace viewport_test

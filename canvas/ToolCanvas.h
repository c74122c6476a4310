// What a canvas tool may read and change of its canvas, and nothing else: the image and the
// bitmaps it draws from, the settings the host chose, the view, the pointer, the stroke and shape
// routines, the floating-region steps and the events a tool raises. The rest of ucViewport is
// private to the control's own files. Each canvas makes one ToolCanvas and hands it to every
// tool it makes (ucViewport::MakeTools).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas/ucViewport.h"

// Passes a tool's reads, writes and calls on to one ucViewport and keeps no picture or setting
// itself. Methods forward to the canvas at each call, while the reference members are the canvas's
// own fields under the same names: a write lands in the canvas at once, and every tool of that
// canvas sees it. A const reference still follows the canvas's changes; it only refuses the tool's
// writes. Strokes, region drags and edge resizes come as begin, move and end calls that a tool
// makes in that order from its press, move and release. The object must not outlive its canvas.
class ToolCanvas {
    ucViewport& vp;

public:
    // Each reference member has to be bound in this constructor's initialiser list; one added
    // below without its entry there does not compile. Members are bound in the order they are
    // declared, so vp comes first.
    explicit ToolCanvas(ucViewport& v);
    // A copy would be a second handle on the same canvas, not a second canvas; tools hold theirs
    // by reference.
    ToolCanvas(const ToolCanvas&) = delete;
    ToolCanvas& operator=(const ToolCanvas&) = delete;

    // ---- The image, the bitmaps the tools draw from and the drawing surface ----
    // What a tool only reads is const; the rest it changes as the canvas's own parts do.
    clsDIB& DIB;
    clsDIB& DIBsnap;
    clsDIB& DIBregion;
    clsDIB& DIBwork;
    clsDIB& DIBwork2;
    clsDIB& DIBCustomBrush;
    clsDIB& DIBCustomPattern;
    clsDIB& DIBStamp;
    clsDIB& DIBStampMask;
    // This and the next two ask the canvas at each call, so a tool should ask again rather than
    // remember an answer from an earlier press.
    bool CustomBrushPresent() const { return vp.CustomBrushPresent(); }
    bool CustomPatternPresent() const { return vp.CustomPatternPresent(); }
    bool StampPresent() const { return vp.StampPresent(); }
    clsDIBFilter& cDIBFilter;
    forms::PictureBox& picDisp;
    forms::PictureBox& picTemp;                                             // scratch surface
    // The index goes into the array as it comes, so keeping to 0 and 1 is the caller's part.
    forms::Image& PatternImage(int index) { return vp.imgPattern[index]; }  // the fill's dot tiles, 0 and 1
    int32_t ScaleWidth() const { return vp.ScaleWidth(); }                  // the control's inner size
    int32_t ScaleHeight() const { return vp.ScaleHeight(); }

    // ---- The tool settings the host chose (read only, but for the spans a tool keeps in range) ----
    uint32_t ColorToUse() const { return vp.ColorToUse(); }
    uint32_t SecondColor() const { return vp.SecondColor(); }
    int32_t CanvasOp() const { return vp.CanvasOp(); }
    int16_t Magnify() const { return vp.Magnify(); }
    int16_t FitInView() const { return vp.FitInView(); }
    bool AllowAntialiasing() const { return vp.AllowAntialiasing(); }
    int32_t BrushSize() const { return vp.BrushSize(); }
    int16_t BrushStyle() const { return vp.BrushStyle(); }
    int16_t BrushTranslucencyPercent() const { return vp.BrushTranslucencyPercent(); }
    int16_t CustomBrushShape() const { return vp.CustomBrushShape(); }
    int16_t CustomBrushApplyManner() const { return vp.CustomBrushApplyManner(); }
    int32_t ErasePaintColorRef() const { return vp.ErasePaintColorRef(); }
    int16_t SprayDensity() const { return vp.SprayDensity(); }
    int16_t SprayTranslucencyPercent() const { return vp.SprayTranslucencyPercent(); }
    int16_t FillPattern() const { return vp.FillPattern(); }
    int32_t FilterPixelsType() const { return vp.FilterPixelsType(); }
    int32_t FilterPixelsWeight() const { return vp.FilterPixelsWeight(); }
    int16_t LineType() const { return vp.LineType(); }
    int16_t BezierType() const { return vp.BezierType(); }
    bool ArcAntialiasing() const { return vp.ArcAntialiasing(); }
    int16_t RectangleType() const { return vp.RectangleType(); }
    // Writable among read-only settings: a length the tool brings into range stays changed in the
    // canvas after the drag. The rotated rectangle routines below take the length as an argument,
    // so the corrected value has to be passed to them too.
    int16_t& RectangleRotatedBaseLineLength;
    int16_t OvalType() const { return vp.OvalType(); }
    bool OvalRotatedEnhancement() const { return vp.OvalRotatedEnhancement(); }
    bool OvalOverEdgeAllowed() const { return vp.OvalOverEdgeAllowed(); }
    int16_t& OvalRotatedBaseSpan;
    int16_t PolygonOperationType() const { return vp.PolygonOperationType(); }
    const int16_t& PolygonDrawMethod;  // as set: the control's getter also abandons a manual polygon
    int16_t StampStyle() const { return vp.StampStyle(); }
    float StampTextureWeight() const { return vp.StampTextureWeight(); }
    bool StampTopleft() const { return vp.StampTopleft(); }
    int16_t LassoMarkPen() const { return vp.LassoMarkPen(); }
    bool HandScrollEnabled() const { return vp.HandScrollEnabled(); }
    bool UseAlternativeRegionMarquee() const { return vp.UseAlternativeRegionMarquee(); }
    bool SuspendRegionResizeByEdgeDragging() const { return vp.SuspendRegionResizeByEdgeDragging(); }
    const bool& ToReportLeftClickDataInScrollMode;
    const bool& ToReportRightClickDataInScrollMode;
    // A change of tool makes the canvas drop drags and strokes in progress (CanvasTool::Reset), so
    // a tool that calls this in the middle of one cannot count on its own state afterwards.
    void SetCanvasOp(int32_t v) { vp.SetCanvasOp(v); }

    // ---- The view: zoom, scroll position, repaint and the pixel under a canvas point ----
    int32_t& VisibleStartX;
    int32_t& VisibleStartY;
    void GetVisibleStartInfo(int32_t& x1, int32_t& y1) const { vp.GetVisibleStartInfo(x1, y1); }
    // A write here is a plain assignment: it clamps nothing, moves no scroll bar and repaints
    // nothing. The tool keeps to ScrollMaxX and ScrollMaxY itself, then calls SyncScrollBars and a
    // repaint.
    int32_t& ScrollX;
    int32_t& ScrollY;
    const int32_t& ScrollMaxX;
    const int32_t& ScrollMaxY;
    int32_t& LastScrollX;
    int32_t& LastScrollY;
    bool HasScrollBarVisible() const { return vp.HasScrollBarVisible(); }
    void SyncScrollBars() { vp.SyncScrollBars(); }
    void ViewportPicPaint() { vp.ViewportPicPaint(); }
    // A plain copy of the visible part of DIB onto the surface (the repaint's last geometry).
    void CopyVisiblePart() {
        // The rectangles are the stored ones, not worked out here. After a change of zoom or
        // scroll position a real repaint has to come first, or the old part of the image is copied
        // to its old place.
        vp.DIB.StretchPaintFromDIBToPic(vp.DIB, vp.picDisp, false, vp.PaintDstLeft, vp.PaintDstTop, vp.PaintDstWidth,
                                        vp.PaintDstHeight, vp.PaintSrcLeft, vp.PaintSrcTop, vp.PaintSrcWidth,
                                        vp.PaintSrcHeight);
    }
    void PaintVisibleArea() { vp.PaintVisibleArea(); }
    void PaintStrokeArea() { vp.PaintStrokeArea(); }
    // One flag, not a count: whoever sets it has to clear it on every way out, and with nested use
    // the first clear ends it for both.
    bool& ScrollSyncBusy;
    uint32_t ShownColor(float X, float Y) const { return vp.ShownColor(X, Y); }
    int32_t ClickedImageX(float X) const { return vp.ClickedImageX(X); }
    int32_t ClickedImageY(float Y) const { return vp.ClickedImageY(Y); }
    int32_t SnapToGrid(float v) const { return vp.SnapToGrid(v); }
    void ShowColourTip(float X, float Y) { vp.ShowColourTip(X, Y); }

    // ---- The pointer: cursors, crosshair and the point-of-click readout ----
    void ApplyCursor(const std::string& name) { vp.ApplyCursor(name); }
    void ClearPointerIcon() { vp.ClearPointerIcon(); }
    void SetSizingPointer(int pointer, const char* shown) { vp.SetSizingPointer(pointer, shown); }
    // x and y go by reference, so the call can change them; a tool that still needs the mouse's
    // own point copies it beforehand.
    void SetToolCursor(float& x, float& y) { vp.SetToolCursor(x, y); }
    void CrosshairMove(int Button, int Shift, float X, float Y) { vp.CrosshairMove(Button, Shift, X, Y); }
    // This enters the canvas's own move handler, which can lead back to the tool's Move. A call
    // made from Move needs a condition that ends the round.
    void picDisp_MouseMove(int Button, int Shift, float X, float Y) { vp.picDisp_MouseMove(Button, Shift, X, Y); }
    const bool& XYlinesDrawn;
    bool& PointOfClickShown;
    bool& FirstMovePending;

    // ---- Strokes: the snapshot, the pixel views, the brush engine and the pen surface ----
    void BeginStroke(uint32_t colour) { vp.BeginStroke(colour); }
    // Must follow every BeginStroke, on early returns too; StrokeScope does this by itself.
    void EndStroke() { vp.EndStroke(); }
    // Opens a stroke for its lifetime, so that views never outlive the bitmaps they point into.
    struct StrokeScope : ucViewport::StrokeScope {
        // The base class does the opening and closing; this only lets a tool hand over its
        // ToolCanvas, as vp is out of its reach. Give the scope a variable name: an unnamed
        // temporary would end the stroke at its own semicolon.
        StrokeScope(ToolCanvas& c, uint32_t colour) : ucViewport::StrokeScope(c.vp, colour) {}
    };
    // The two views below can be named at any time, whether or not they point at pixels just then,
    // so ask this before reading or writing through them.
    bool StrokeViewsValid() const { return vp.StrokeViewsValid(); }
    // A view points into the bitmap's memory and holds no copy. Whatever replaces the bitmap has
    // to wait until the stroke is closed.
    PixelView& DIBPixels;
    PixelView& SnapPixels;
    const int32_t& StrokeRed;
    const int32_t& StrokeGreen;
    const int32_t& StrokeBlue;
    float StrokeRandom() { return vp.StrokeRandom(); }
    // Size, style and opacity come from the arguments, not from the settings, so a tool can lay a
    // dab that differs from what the host chose.
    void StampBrushDab(int32_t x, int32_t y, int32_t size, int32_t style, int16_t opacityPercent) {
        vp.StampBrushDab(x, y, size, style, opacityPercent);
    }
    void StampRoundDab(int32_t x, int32_t y, int32_t d, bool smooth, bool filledCore) {
        vp.StampRoundDab(x, y, d, smooth, filledCore);
    }
    void MarkDabArea(int32_t x, int32_t y, int32_t size) { vp.MarkDabArea(x, y, size); }
    void MarkStrokeArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { vp.MarkStrokeArea(x1, y1, x2, y2); }
    bool StrokeAreaChanged() const { return vp.StrokeAreaChanged(); }
    bool& StrokeAreaMarked;
    void CloseStaleStroke() { vp.CloseStaleStroke(); }
    using enum ucViewport::PaintGroupCode;
    // A plain number, to be compared with the enumerators taken in just above.
    int16_t PaintGroupOf() const { return vp.PaintGroupOf(); }
    // Down, Move and Up belong together in this order. The colour is given at Down alone, and the
    // cells are whole numbers, so the tool converts the mouse position before each call.
    void PenStrokeDown(uint32_t colour, int32_t cellX, int32_t cellY) { vp.PenStrokeDown(colour, cellX, cellY); }
    void PenStrokeMove(int Shift, int32_t cellX, int32_t cellY) { vp.PenStrokeMove(Shift, cellX, cellY); }
    bool PenStrokeUp(int Button) { return vp.PenStrokeUp(Button); }
    // Takes no point or size: it works from what the canvas holds, which must be up to date before
    // the call.
    void LayCustomDab() { vp.LayCustomDab(); }
    bool& CustomDabChanged;
    bool& CustomScratchUsed;
    bool& StrokeMoved;

    // ---- The points a drag moves through (the canvas resets them with every tool) ----
    int32_t& PointX;
    int32_t& PointY;
    // Storing a float mouse position in these whole-number fields cuts it towards zero: 12.7
    // becomes 12, but -0.4 becomes 0, so a point just off the left or top edge looks like one on
    // it. The float pairs PrevX, PrevY and SnapX, SnapY keep the fraction.
    int32_t& StrokeX;
    int32_t& StrokeY;
    int32_t& EndX;
    int32_t& EndY;
    float& PrevX;
    float& PrevY;
    int32_t& AnchorX;
    int32_t& AnchorY;
    float& SnapX;
    float& SnapY;

    // ---- Shapes: rubber bands on the surface and the routines that draw into the image ----
    float& BandX1;
    float& BandY1;
    float& BandX2;
    float& BandY2;
    // The point goes in by value and nothing is returned, so the caller's own x and y stay
    // unsnapped; the result has to be taken from the canvas's fields.
    void SnapPointToGrid(float x, float y, int16_t mode) { vp.SnapPointToGrid(x, y, mode); }
    // Unlike the rectangle and oval bands it is given no end points, so the line's ends must
    // already stand in the canvas's fields.
    void DrawLineRubberBand(bool raise) { vp.DrawLineRubberBand(raise); }
    void DrawRectRubberBand(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { vp.DrawRectRubberBand(x1, y1, x2, y2); }
    bool DrawRotatedRectRubberBand(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t baseLength) {
        return vp.DrawRotatedRectRubberBand(x1, y1, x2, y2, baseLength);
    }
    void DrawOvalRubberBand(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { vp.DrawOvalRubberBand(x1, y1, x2, y2); }
    bool DrawRotatedOvalRubberBand(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t span) {
        return vp.DrawRotatedOvalRubberBand(x1, y1, x2, y2, span);
    }
    double EllipseFromBox(double x1, double y1, double x2, double y2) { return vp.EllipseFromBox(x1, y1, x2, y2); }
    // Read the centre straight after the ellipse it belongs to is worked out, since the next one
    // can overwrite it. Being const, it cannot be placed by a tool.
    const float& EllipseCenterX;
    const float& EllipseCenterY;
    // These defaults are the ones that count for tools: the call passes all seven arguments on, so
    // defaults on the canvas's own routine never come into play here.
    void BitsLineAAThinnest(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2, uint32_t inColor,
                            int32_t inThickness = 1, int32_t inAlphaFactor = 1) {
        vp.BitsLineAAThinnest(inX1, inY1, inX2, inY2, inColor, inThickness, inAlphaFactor);
    }
    bool DrawPenLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width, int32_t capMode,
                     bool lowerFirst) {
        return vp.DrawPenLine(x1, y1, x2, y2, colour, width, capMode, lowerFirst);
    }
    void DrawThickLineBits(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width, bool round) {
        vp.DrawThickLineBits(x1, y1, x2, y2, colour, width, round);
    }
    void DrawSmoothThickLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width,
                             bool dabDots, bool roundCaps) {
        vp.DrawSmoothThickLine(x1, y1, x2, y2, colour, width, dabDots, roundCaps);
    }
    // The width has 16 bits here and 32 in the other line routines. A BrushSize above 32767 would
    // not survive the call: 40000 arrives as -25536.
    bool DrawPatternedLine(float x1, float y1, float x2, float y2, uint32_t colour, int16_t width, int16_t lineType) {
        return vp.DrawPatternedLine(x1, y1, x2, y2, colour, width, lineType);
    }
    void DrawArrowHeads(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width,
                        int32_t bothEnds = 0) {
        vp.DrawArrowHeads(x1, y1, x2, y2, colour, width, bothEnds);
    }
    bool DrawWavyLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width) {
        return vp.DrawWavyLine(x1, y1, x2, y2, colour, width);
    }
    bool FillRectBits(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
        return vp.FillRectBits(x1, y1, x2, y2, colour);
    }
    bool DrawRectOutlineBits(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width) {
        return vp.DrawRectOutlineBits(x1, y1, x2, y2, colour, width);
    }
    bool DrawRoundedRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t corner,
                              bool filled) {
        return vp.DrawRoundedRectangle(x1, y1, x2, y2, colour, corner, filled);
    }
    bool DrawRotatedRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t baseLength,
                              bool filled) {
        return vp.DrawRotatedRectangle(x1, y1, x2, y2, colour, baseLength, filled);
    }
    // The centre is given beside the box, in whole numbers. An EllipseCenterX of 10.5 arrives as
    // 10 unless the caller rounds it first.
    bool DrawNormalOval(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cx, int32_t cy, uint32_t colour,
                        bool filled) {
        return vp.DrawNormalOval(x1, y1, x2, y2, cx, cy, colour, filled);
    }
    // The width stands before the colour here, the other way round from the line routines. Both
    // are integers that convert silently, so a swapped pair still compiles.
    bool DrawRotatedOval(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t span, int32_t width, uint32_t colour,
                         bool filled) {
        return vp.DrawRotatedOval(x1, y1, x2, y2, span, width, colour, filled);
    }
    // A reference to the array itself, so its length of four stays part of the type; indexes run
    // from 0 to 3.
    GeoPoint (&BezierPoints)[4];
    void StraightBezierControls() { vp.StraightBezierControls(); }
    void ShowBezierNodes(bool show) { vp.ShowBezierNodes(show); }
    // Writing to BezierPoints runs no code, so nodes on show need this call to follow a moved
    // point.
    void updateBezierNodePositions() { vp.updateBezierNodePositions(); }
    static constexpr int kMaxPolygonPoints = ucViewport::kMaxPolygonPoints;
    std::vector<gdi::POINT>& PolygonPoints;
    // The count is kept apart from the vector, so size() need not tell how many points are placed.
    // Change the two together and keep the count within kMaxPolygonPoints.
    int32_t& PolygonPointCount;
    bool DrawAutoPolygon(int32_t cx, int32_t cy) { return vp.DrawAutoPolygon(cx, cy); }
    // The points are not passed: the polygon comes from the shared list and its count, which must
    // be complete before the call.
    bool DrawPolygonFromPoints(int16_t operationType, int32_t penWidth) {
        return vp.DrawPolygonFromPoints(operationType, penWidth);
    }
    basic::Event<int32_t, double>& DispMeasurePolygonLine;
    // Three points fix one circle unless two coincide or all lie on a line, as (0,0), (1,1) and
    // (2,2) do.
    GeoPoint (&ArcPoints)[3];
    CircleThroughPoints& ArcCircle;
    void DrawArcMarker(GeoPoint p) { vp.DrawArcMarker(p); }
    void DrawArcRubberBand(const CircleThroughPoints& circle) { vp.DrawArcRubberBand(circle); }
    // The rubber band is handed its circle, but this and the antialiased version are not. They
    // work from what the canvas holds, so the final arc has to be in the shared fields first.
    bool DrawArcPlain(uint32_t colour, int32_t penWidth) { return vp.DrawArcPlain(colour, penWidth); }
    bool DrawArcAntialiased() { return vp.DrawArcAntialiased(); }

    // ---- Floating regions, the lasso and the glass ----
    // DragX1..DragY2 the region's box on the surface, RegionLeft/RegionTop its display position,
    // RegionMinX..RegionMaxY its drag limits in image pixels.
    float& DragX1;
    float& DragY1;
    float& DragX2;
    float& DragY2;
    float& RegionLeft;
    float& RegionTop;
    // The limits and the region's position are in different units and cannot be compared directly:
    // where an image pixel is shown 4 wide, a limit of 10 lies at 40 on the surface, before any
    // scrolling.
    const float& RegionMinX;
    const float& RegionMinY;
    const float& RegionMaxX;
    const float& RegionMaxY;
    float& GrabOffsetX;
    float& GrabOffsetY;
    float& EdgeStartX;
    float& EdgeStartY;
    // The flags themselves; the control's getters of the same names also weigh the tool and the box.
    const bool& RegionMoveReady;
    bool& RegionPastedOrMoved;
    bool PasteOn() const { return vp.PasteOn(); }
    bool PasteOnText() const { return vp.PasteOnText(); }
    bool& RegionPressed;
    bool& RegionDragging;
    const int16_t& RegionResizeEdge;
    // Read only, unlike the pressed and dragging flags above: a resize is started and ended
    // through BeginEdgeResize and EndEdgeResize, not by setting a flag.
    const bool& EdgeResizing;
    bool PointInFloatingRegion(float x, float y) { return vp.PointInFloatingRegion(x, y); }
    bool PointInOvalRegion(float x, float y) { return vp.PointInOvalRegion(x, y); }
    // Brings the caller's variables within the limits in place, so pass the wanted position in
    // variables of your own and go on with their new values.
    void LimitRegionDispPos(float& x, float& y) const { vp.LimitRegionDispPos(x, y); }
    // A selection runs from Begin through any number of Extend calls to Finish.
    void BeginSelection(float x, float y) { vp.BeginSelection(x, y); }
    void ExtendSelection(int Shift, float x, float y) { vp.ExtendSelection(Shift, x, y); }
    void FinishSelection() { vp.FinishSelection(); }
    void ClampDragRect() { vp.ClampDragRect(); }
    void BeginRegionDrag(int Button, float x, float y) { vp.BeginRegionDrag(Button, x, y); }
    void DragRegionTo(float x, float y) { vp.DragRegionTo(x, y); }
    void MoveRegionForRightClick(int Shift, float x, float y) { vp.MoveRegionForRightClick(Shift, x, y); }
    void PlaceRegionByRightClick(int Shift, float x, float y) { vp.PlaceRegionByRightClick(Shift, x, y); }
    void DropRegion() { vp.DropRegion(); }
    void ReleaseRegion() { vp.ReleaseRegion(); }
    void ShowFloatingRegion() { vp.ShowFloatingRegion(); }
    // The result tells whether a resize began; EdgeResizeMove and EndEdgeResize belong only to one
    // that did, and on false the press is free for something else.
    bool BeginEdgeResize(float x, float y) { return vp.BeginEdgeResize(x, y); }
    void EdgeResizeMove(float x, float y) { vp.EdgeResizeMove(x, y); }
    void EndEdgeResize() { vp.EndEdgeResize(); }
    void StartMarquee() { vp.StartMarquee(); }
    void StopMarquee() { vp.StopMarquee(); }
    static constexpr int32_t kMaxLassoPoints = ucViewport::kMaxLassoPoints;
    std::vector<gdi::POINT>& LassoPoints;
    // Kept apart from the vector as with the polygon: entries past the count are no part of the
    // path, and the count stays within kMaxLassoPoints.
    int32_t& LassoPointCount;
    bool& LassoMade;
    bool PointInLasso(float x, float y) { return vp.PointInLasso(x, y); }
    void DrawLassoPath() { vp.DrawLassoPath(); }
    bool CutLassoRegion() { return vp.CutLassoRegion(); }
    const int32_t& GlassWidth;
    const int32_t& GlassHeight;
    void RenderGlass() { vp.RenderGlass(); }
    void SetGlassMode(bool on) { vp.SetGlassMode(on); }

    // ---- What a tool tells the host ----
    basic::Event<>& NotifyToPrepareUndo;
    // The events are the canvas's own, not copies, so one raised here reaches the handlers the
    // host attached to the control.
    basic::Event<int32_t, int32_t, int32_t, int32_t>& NotifyClickData;
    basic::Event<>& NotifyScroll;
    basic::Event<>& NotifyRegionMoved;
    basic::Event<>& NotifyRegionStatus;
    basic::Event<>& NotifyPolygonCrop;
    basic::Event<>& NotifyBezierStatus;
    basic::Event<>& NotifyCancelGlassOp;
    basic::Event<>& NoStamp;
    // Carries no values, unlike DispMeasurePolygonLine, which brings the host the figures to show.
    basic::Event<>& DispMeasureClear;
};

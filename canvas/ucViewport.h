// The editing canvas: shows the image `DIB` at a whole-number zoom or fitted to the control,
// scrolls it, floats selections over it and runs the painting tools chosen by `CanvasOp`.
// The implementation is split by topic: ucViewport.cpp (start, end, properties),
// _layout (layout and repaint), _scroll (scrolling and view geometry), _cursors (tool cursors
// and resets); regions, marquee, lasso, glass, grips, rulers and the tools have files of their own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "canvas/ucViewport_geometry.h"
#include "core/clsDIB.h"
#include "filters/clsDIBFilter.h"
#include "platform/basic/event.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/shapes.h"
#include "platform/forms/usercontrol.h"
#include "platform/gdi/gdi.h"

// Tool codes of `CanvasOp`.
enum CanvasOpCode : int32_t {
    CanvasOpPaint = 0,
    CanvasOpErase = 1,
    CanvasOpFill = 2,
    CanvasOpPolygon = 3,
    CanvasOpLine = 4,
    CanvasOpArc = 5,
    CanvasOpBezier = 6,
    CanvasOpRectangle = 7,
    CanvasOpFilledRectangle = 8,
    CanvasOpOval = 9,
    CanvasOpFilledOval = 10,
    CanvasOpRectangleRegion = 11,
    CanvasOpOvalRegion = 12,
    CanvasOpStamp = 13,
    CanvasOpSpray = 14,
    CanvasOpLasso = 15,
    CanvasOpReplaceColor = 16,
    CanvasOpColorPicker = 17,
    CanvasOpGlass = 18,
    CanvasOpFilterPixels = 19,
    CanvasOpHandScroll = 20,
};

// `ViewportScreenMode` values.
enum ViewportScreenModeCode : int32_t {
    ViewportScreenModeView = 0,
    ViewportScreenModeEdit = 1,
};

// One tool cursor: a 32 x 32 picture drawn by the program and its hot spot.
struct ToolCursorInfo {
    const char* Name;
    int HotX, HotY;
    int Colors;  // 2, 16 or 256: the look it is drawn in
};

class CanvasTool;
class ToolCanvas;

class ucViewport : public forms::UserControl, private CanvasGeometry {
public:
    explicit ucViewport(forms::Form& host);
    ucViewport();
    ~ucViewport() override;

    // The drawing surface, the one child control open to hosts: their tests hand it the user's
    // mouse, the repaint benchmark reads what it shows.
    forms::PictureBox picDisp{Host()};

private:
    // The other child controls; they are made in this order.
    forms::ControlArray<forms::Image> imgNode{Host(), 4};
    forms::HScrollBar HsbDisp{Host()};
    forms::VScrollBar VsbDisp{Host()};
    forms::PictureBox picJunctionScrollBars{Host()};
    forms::PictureBox picRulerHor{Host()};
    forms::PictureBox picRulerVer{Host()};
    forms::PictureBox picJunctionRulers{Host()};
    forms::ShapeControl shpMarkerW{Host()};
    forms::ShapeControl shpMarkerH{Host()};
    forms::ControlArray<forms::PictureBox> picGrip{Host(), 8};
    forms::ShapeControl shpDrag{Host()};
    forms::PictureBox picVisualVertical{Host()};
    forms::PictureBox picVisualHorizontal{Host()};
    forms::PictureBox picGlass{Host()};
    forms::PictureBox picLoadingMsg{Host()};
    forms::PictureBox picTemp{Host()};
    forms::PictureBox picTemp2{Host()};
    forms::Timer Timer1{Host()};
    forms::ControlArray<forms::Image> imgRgnBrush{Host(), 4};
    forms::ControlArray<forms::Image> imgPattern{Host(), 2};

public:
    // ---- public bitmaps (made empty at the start, kept for the control's life) ----
    clsDIB DIB;
    clsDIB DIBregion;
    clsDIB DIBmask;
    clsDIB DIBsnap;
    clsDIB DIBCustomBrush, DIBCustomBrushMask;
    clsDIB DIBCustomPattern;
    clsDIB DIBStamp, DIBStampMask;

    // ---- methods, in the order of the control's interface ----
    void ShowLoadingMsg();
    void RemoveLoadingMsg();
    void ViewportResize();
    void ViewportPicPaint();
    void GetScrollValues(int32_t& inXpos, int32_t& inYpos) const;
    void SetScrollValues(int32_t inXpos, int32_t inYpos, bool inMoveBarButton = false, bool inToRepaint = false);
    void GetScrollBarVisibilityInfo(bool& inV, bool& inH) const;
    bool HasScrollBarVisible() const;
    void CanvasEmpty();
    void ViewportCleanse();
    void PrepareRegionDragging(int32_t inX1 = -1, int32_t inY1 = -1, int32_t inX2 = -1, int32_t inY2 = -1);
    void UpdateRegionDragging();
    void UpdateRegionDragging_Process_Translucent();
    void GetTranslucentRegion(clsDIB& inDest);
    void AdjRegionDispPos_After_FormMax();
    void GetCurrentSaveDIBSize(int32_t& inW, int32_t& inH) const;
    void GetPicdispStartPos(int32_t& inLeft, int32_t& inTop) const;
    void GetVisibleStartInfo(int32_t& x1, int32_t& y1) const;
    void GetVisibleInfo(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const;
    void GetScrollMaxInfo(int32_t& inW, int32_t& inH) const;
    void GetLineInfo(int32_t& inX1, int32_t& inY1, int32_t& inX2, int32_t& inY2) const;
    void GetDIBRegionData(int32_t& inX1, int32_t& inY1, int32_t& inX2, int32_t& inY2) const;
    void ClearXYlines();
    void PolygonAbort();
    void GetMagnifyGlassSizeInfo(int32_t& inW, int32_t& inH) const;
    void BezierAbort();
    void doRotateOperation(int16_t inIndex);
    void updateBezierNodePositions();
    // The thinnest antialiased line, drawn into DIB without a repaint.
    void BitsLineAAThinnest(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2, uint32_t inColor,
                            int32_t inThickness = 1, int32_t inAlphaFactor = 1);
    void ClearAreasOutsideImageShape(clsDIB& inDIB, clsDIB& inDIBmask, int64_t inColor = -1);
    void CutRegionOval(clsDIB& inDIB, int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2, int64_t inColor = -1);
    void ArcAbort();
    void doLassoCut();
    void doLassoCopy(clsDIB& inDIB);
    void doBrushListingPaintTool() {}
    void doBrushListingPaintTool2() {}
    void doBrushListingLineTool() {}

    // ---- properties ----
    uint32_t ViewportBackColor() const { return m_ViewportBackColor; }
    bool FormIsActive() const { return m_FormIsActive; }
    void SetFormIsActive(bool v) { m_FormIsActive = v; }
    // Enabled() and SetEnabled() are the control's own.
    bool HandScrollEnabled() const { return m_HandScrollEnabled; }
    void SetHandScrollEnabled(bool v) { m_HandScrollEnabled = v; }
    int32_t ViewportWidth() const { return Width(); }
    int32_t ViewportHeight() const { return Height(); }
    int32_t ViewportScaleWidth() const;
    int32_t ViewportScaleHeight() const;
    int32_t ViewportNetScaleWidth() const;
    int32_t ViewportNetScaleHeight() const;
    int32_t picDispScaleWidth() const;
    int32_t picDispScaleHeight() const;
    int32_t ViewportMargin() const { return m_ViewportMargin; }
    void SetViewportMargin(int32_t v);
    int32_t RulerWH() const { return kRulerWH; }
    bool UseAlternativeRegionMarquee() const { return m_UseAlternativeRegionMarquee; }
    void SetUseAlternativeRegionMarquee(bool v) { m_UseAlternativeRegionMarquee = v; }
    bool SuspendCanvasResizeByEdgeDragging() const { return m_SuspendCanvasResizeByEdgeDragging; }
    void SetSuspendCanvasResizeByEdgeDragging(bool v);
    bool SuspendRegionResizeByEdgeDragging() const { return m_SuspendRegionResizeByEdgeDragging; }
    void SetSuspendRegionResizeByEdgeDragging(bool v) { m_SuspendRegionResizeByEdgeDragging = v; }
    bool SharpCornersInsideUnfilledRectangle() const { return m_SharpCornersInsideUnfilledRectangle; }
    void SetSharpCornersInsideUnfilledRectangle(bool v) { m_SharpCornersInsideUnfilledRectangle = v; }
    bool LassoIsAlternate() const { return m_LassoIsAlternate; }
    void SetLassoIsAlternate(bool v) { m_LassoIsAlternate = v; }
    int16_t LassoMarkPen() const { return m_LassoMarkPen; }
    void SetLassoMarkPen(int16_t v) { m_LassoMarkPen = v; }
    bool TurnOnXYlines() const { return m_TurnOnXYlines; }
    void SetTurnOnXYlines(bool v) { m_TurnOnXYlines = v; }
    bool XYlinesExist() const { return XYlinesDrawn; }
    bool AllowAntialiasing() const { return m_AllowAntialiasing; }
    void SetAllowAntialiasing(bool v) { m_AllowAntialiasing = v; }
    uint32_t TransparentColor() const { return m_TransparentColor; }
    void SetTransparentColor(uint32_t v) { m_TransparentColor = v; }
    // Stored only; the host calls ViewportResize after setting it.
    int16_t Magnify() const { return m_Magnify; }
    void SetMagnify(int16_t v) { m_Magnify = v; }
    int16_t BrushStyle() const { return m_BrushStyle; }
    void SetBrushStyle(int16_t v) { m_BrushStyle = v; }
    int16_t CustomBrushShape() const { return m_CustomBrushShape; }
    void SetCustomBrushShape(int16_t v) { m_CustomBrushShape = v; }
    int16_t CustomBrushApplyManner() const { return m_CustomBrushApplyManner; }
    void SetCustomBrushApplyManner(int16_t v) { m_CustomBrushApplyManner = v; }
    int16_t BrushTranslucencyPercent() const { return m_BrushTranslucencyPercent; }
    void SetBrushTranslucencyPercent(int16_t v) { m_BrushTranslucencyPercent = v; }
    bool CustomBrushPresent() const { return DIBCustomBrush.DIBhDIB() && DIBCustomBrushMask.DIBhDIB(); }
    int16_t SprayDensity() const { return m_SprayDensity; }
    void SetSprayDensity(int16_t v) { m_SprayDensity = v; }
    int16_t SprayTranslucencyPercent() const { return m_SprayTranslucencyPercent; }
    void SetSprayTranslucencyPercent(int16_t v) { m_SprayTranslucencyPercent = v; }
    bool PolygonInProgress() const;
    int16_t PolygonOperationType() const { return m_PolygonOperationType; }
    void SetPolygonOperationType(int16_t v) { m_PolygonOperationType = v; }
    // Reading abandons a manual polygon past its first click.
    int16_t PolygonDrawMethod();
    void SetPolygonDrawMethod(int16_t v);
    int16_t PolygonNumPoints() const { return m_PolygonNumPoints; }
    void SetPolygonNumPoints(int16_t v) { m_PolygonNumPoints = v; }
    int16_t PolygonRadius() const { return m_PolygonRadius; }
    void SetPolygonRadius(int16_t v) { m_PolygonRadius = v; }
    float PolygonConcaveFactor() const { return m_PolygonConcaveFactor; }
    void SetPolygonConcaveFactor(float v) { m_PolygonConcaveFactor = v; }
    int16_t PolygonAngle() const { return m_PolygonAngle; }
    void SetPolygonAngle(int16_t v) { m_PolygonAngle = v; }
    int16_t FillPattern() const { return m_FillPattern; }
    void SetFillPattern(int16_t v) { m_FillPattern = v; }
    bool CustomPatternPresent() const { return DIBCustomPattern.DIBhDIB() != nullptr; }
    int16_t LineType() const { return m_LineType; }
    void SetLineType(int16_t v) { m_LineType = v; }
    // `LineType` values.
    enum LineTypeCode : int16_t {
        LineTypeRoundPen = 0,
        LineTypeSquarePen = 1,
        LineTypeDash = 2,
        LineTypeDot = 3,
        LineTypeDashDot = 4,
        LineTypeDashDotDot = 5,
        LineTypeArrowOneEnd = 6,
        LineTypeArrowBothEnds = 7,
        LineTypeAntialiased = 8,
        LineTypeAntialiasedSquare = 9,
        LineTypeWavy = 10,
    };
    int16_t WavyLineAmplitude() const { return m_WavyLineAmplitude; }
    void SetWavyLineAmplitude(int16_t v) { m_WavyLineAmplitude = v; }
    int16_t WavyLineNumOfCycle() const { return m_WavyLineNumOfCycle; }
    void SetWavyLineNumOfCycle(int16_t v) { m_WavyLineNumOfCycle = v; }
    int16_t RectangleType() const { return m_RectangleType; }
    void SetRectangleType(int16_t v) { m_RectangleType = v; }
    int16_t RectangleRotatedBaseLineLength() const { return m_RectangleRotatedBaseLineLength; }
    void SetRectangleRotatedBaseLineLength(int16_t v) { m_RectangleRotatedBaseLineLength = v; }
    int16_t MagnifyGlassFactor() const { return m_MagnifyGlassFactor; }
    void SetMagnifyGlassFactor(int16_t v);
    int16_t FitInView() const { return m_FitInView; }
    void SetFitInView(int16_t v);
    bool FitInEvenIfSmaller() const { return m_FitInEvenIfSmaller; }
    void SetFitInEvenIfSmaller(bool v);
    void SetToNotifyViewportMouseClick(bool v) { m_ToNotifyViewportMouseClick = v; }
    void SetToNotifyViewportMouseMove(bool v) { m_ToNotifyViewportMouseMove = v; }
    void SetToReportRightClickDataInScrollMode(bool v) { m_ToReportRightClickDataInScrollMode = v; }
    void SetToReportLeftClickDataInScrollMode(bool v) { m_ToReportLeftClickDataInScrollMode = v; }
    // A still picture a dialog picks colours from: shown at full size on white, no grips, glass or
    // drag scrolling, and a right click reports the pixel under it.
    void SetUpForColourPick();
    void SetToMonitorXYdata(bool v) { m_ToMonitorXYdata = v; }
    void SetToShowPixelRGB(bool v);
    void SetToShowXYlines(bool v) { m_ToShowXYlines = v; }
    int32_t ViewportScreenMode() const { return m_ViewportScreenMode; }
    void SetViewportScreenMode(int32_t v);
    int32_t CanvasMaxWidth() const { return m_CanvasMaxWidth; }
    int32_t CanvasMaxHeight() const { return m_CanvasMaxHeight; }
    int32_t CanvasOp() const { return m_CanvasOp; }
    void SetCanvasOp(int32_t v);
    bool RegionMoveReady() const;
    void SetRegionMoveReady(bool v);
    bool RegionPastedOrMoved() const;
    void SetRegionPastedOrMoved(bool v);
    bool BezierInProgress() const;
    bool RegionTransparent() const { return m_RegionTransparent; }
    void SetRegionTransparent(bool v) { m_RegionTransparent = v; }
    bool RegionTranslucent() const { return m_RegionTranslucent; }
    void SetRegionTranslucent(bool v) { m_RegionTranslucent = v; }
    bool TranslucentTransparent() const { return m_TranslucentTransparent; }
    void SetTranslucentTransparent(bool v) { m_TranslucentTransparent = v; }
    int16_t TranslucentPercent() const { return m_TranslucentPercent; }
    void SetTranslucentPercent(int16_t v) { m_TranslucentPercent = v; }
    bool TranslucencyPending() const { return m_TranslucencyPending; }
    void SetTranslucencyPending(bool v) { m_TranslucencyPending = v; }
    bool PasteOn() const { return m_PasteOn; }
    void SetPasteOn(bool v);
    bool PasteOnText() const { return m_PasteOnText; }
    void SetPasteOnText(bool v);
    void SetAllowDragDropFile(bool v);
    const std::string& FileExtAllowed() const { return m_FileExtAllowed; }
    void SetFileExtAllowed(const std::string& v) { m_FileExtAllowed = v; }
    uint32_t ColorToUse() const { return m_ColorToUse; }
    void SetColorToUse(uint32_t v) { m_ColorToUse = v; }
    uint32_t SecondColor() const { return m_SecondColor; }
    void SetSecondColor(uint32_t v) { m_SecondColor = v; }
    int16_t BezierType() const { return m_BezierType; }
    void SetBezierType(int16_t v);
    int32_t BrushSize() const { return m_BrushSize; }
    void SetBrushSize(int32_t v);
    int32_t ErasePaintColorRef() const { return m_ErasePaintColorRef; }
    void SetErasePaintColorRef(int32_t v) { m_ErasePaintColorRef = v; }
    int32_t FilterPixelsType() const { return m_FilterPixelsType; }
    void SetFilterPixelsType(int32_t v) { m_FilterPixelsType = v; }
    int32_t FilterPixelsWeight() const { return m_FilterPixelsWeight; }
    void SetFilterPixelsWeight(int32_t v) { m_FilterPixelsWeight = v; }
    bool ArcAARoundCap() const { return m_ArcAARoundCap; }
    void SetArcAARoundCap(bool v) { m_ArcAARoundCap = v; }
    int16_t OvalType() const { return m_OvalType; }
    void SetOvalType(int16_t v) { m_OvalType = v; }
    bool OvalEnhancement() const { return m_OvalEnhancement; }
    void SetOvalEnhancement(bool v) { m_OvalEnhancement = v; }
    bool OvalRotatedEnhancement() const { return m_OvalRotatedEnhancement; }
    void SetOvalRotatedEnhancement(bool v) { m_OvalRotatedEnhancement = v; }
    bool OvalOverEdgeAllowed() const { return m_OvalOverEdgeAllowed; }
    void SetOvalOverEdgeAllowed(bool v) { m_OvalOverEdgeAllowed = v; }
    int16_t OvalRotatedBaseSpan() const { return m_OvalRotatedBaseSpan; }
    void SetOvalRotatedBaseSpan(int16_t v) { m_OvalRotatedBaseSpan = v; }
    bool StampTopleft() const { return m_StampTopleft; }
    void SetStampTopleft(bool v) { m_StampTopleft = v; }
    int16_t StampStyle() const { return m_StampStyle; }
    void SetStampStyle(int16_t v) { m_StampStyle = v; }
    float StampTextureWeight() const { return m_StampTextureWeight; }
    void SetStampTextureWeight(float v) { m_StampTextureWeight = v; }
    bool StampPresent() const { return DIBStamp.DIBhDIB() && DIBStampMask.DIBhDIB(); }
    bool ArcAntialiasing() const { return m_ArcAntialiasing; }
    void SetArcAntialiasing(bool v) { m_ArcAntialiasing = v; }
    bool ArcInProgress() const;
    int32_t GripsForViewportResizeByDragging() const { return m_GripsForViewportResizeByDragging; }
    void SetGripsForViewportResizeByDragging(int32_t v);
    bool ShowRulers() const { return m_ShowRulers; }
    void SetShowRulers(bool v);
    int32_t RulerUnit() const { return m_RulerUnit; }
    void SetRulerUnit(int32_t v);

    // ---- events, in the order of their declaration ----
    basic::Event<std::string&> doLoadFileByDragDrop;                                  // 1
    basic::Event<> NotifyScroll;                                                      // 2
    basic::Event<int32_t, int32_t, int32_t, int32_t> NotifyClickData;                 // 3
    basic::Event<> NotifyRightClickOnPastedText;                                      // 4
    basic::Event<> NotifyRegionMoved;                                                 // 5
    basic::Event<> NotifyRegionMouseUp;                                               // 6 (never raised)
    basic::Event<> NotifyToPrepareUndo;                                               // 7
    basic::Event<> NotifyDragResize;                                                  // 8
    basic::Event<> NotifyCancelGlassOp;                                               // 9
    basic::Event<> NotifyRegionStatus;                                                // 10
    basic::Event<> NotifyPolygonCrop;                                                 // 11
    basic::Event<> NotifyBezierStatus;                                                // 12
    basic::Event<int32_t, int32_t> NotifyDragResizeProforma;                          // 13
    basic::Event<int32_t, int32_t> NotifyFitInDisplaySize;                            // 14
    basic::Event<> NotifyViewportMouseClick;                                          // 15
    basic::Event<> NotifyViewportMouseMove;                                           // 16
    basic::Event<int32_t, int32_t, int32_t> MonitorXYdata;                            // 17
    basic::Event<> MonitorXYdataCtrlOff;                                              // 18
    basic::Event<> NotifyJunctionRulersDblClicked;                                    // 19
    basic::Event<> NoStamp;                                                           // 20
    basic::Event<int32_t, int32_t, int32_t> DispPointOfClick;                         // 21
    basic::Event<int32_t, int32_t, int32_t, int32_t> DispMeasureRectangle;            // 22
    basic::Event<int32_t, int32_t, int32_t, int32_t, int32_t, double> DispMeasureRectangleRotated;  // 23
    basic::Event<int32_t, int32_t, int32_t, int32_t, double> DispMeasureLine;         // 24
    basic::Event<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t> DispMeasureArc;  // 25
    basic::Event<int32_t, int32_t, float, int32_t, int32_t> DispMeasureOval;          // 26
    basic::Event<int32_t, int32_t, int32_t, double> DispMeasureOvalRotated;           // 27
    basic::Event<int32_t, double> DispMeasurePolygonLine;                             // 28
    basic::Event<std::string&> FlagStatusMsg;                                         // 29 (never raised)
    basic::Event<> DispMeasureClear;                                                  // 30
    basic::Event<int32_t> DIBProgress;                                                // 31 (never raised)
    basic::Event<> DIBProgressEnd;                                                    // 32 (never raised)

    // The picture of a tool cursor by name (empty when unknown); the desktop window points
    // with the same ones.
    static imaging::Picture ToolCursorPicture(const std::string& name);

protected:
    void UserControl_Initialize() override;
    void UserControl_Resize() override;
    void UserControl_Terminate() override;
    void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;
    void UserControl_Click() override;

private:
    // ---- The control's own parts. Its tools reach what they may through ToolCanvas (ToolCanvas.h);
    // the canvas tests reach the state below through ucViewportTestAccess
    // (tests/canvas/viewport_test_util.h). ----
    friend class ToolCanvas;
    friend struct ucViewportTestAccess;

    // The object of the tool that serves a tool code in this canvas, nullptr when none does.
    CanvasTool* ToolFor(int32_t code) const;

    // The tool cursors and their hot spots; the picture of one by name (empty when unknown).
    static const std::vector<ToolCursorInfo>& ToolCursors();
    // What SetToolCursor last showed: a cursor name, "" for the standard arrow, "NS" / "WE"
    // for the sizing arrows (read by the region press).
    const std::string& ToolCursorShown() const { return m_ToolCursorShown; }
    // The pointer shows the named cursor (a missing one leaves it as it was), the standard arrow,
    // or a sizing arrow shown as `shown`.
    void ApplyCursor(const std::string& name);
    void ClearPointerIcon();
    void SetSizingPointer(int pointer, const char* shown);
    // The object of the tool serving a code as the class T, nullptr when another serves it.
    template <class T>
    T* Tool(int32_t code) const {
        return dynamic_cast<T*>(ToolFor(code));
    }

    static constexpr int32_t kRulerWH = 17;

    // layout and repaint
    void PaintVisibleArea();
    void PaintStrokeArea();
    bool LayoutScrollBars();
    void PaintMarginArea();
    void DrawLoadingMsg();
    // scrolling and geometry
    void DisplayToImagePoint(int32_t x, int32_t y, int32_t& px, int32_t& py);
    void ImageToDisplayPoint(int32_t x, int32_t y, int32_t& dx, int32_t& dy);
    void SyncScrollBars();
    void SetScrollSteps();
    void HsbDisp_Change();
    void HsbDisp_Scroll();
    void VsbDisp_Change();
    void VsbDisp_Scroll();
    void ScrollBarMoved(forms::ScrollBar& bar);
    // cursors and resets
    void SetToolCursor(float& x, float& y);
    void AbortShapesInProgress(bool& inAborted);
    void ResetToolState();
    // control-level moves: 0 a pending translucent redraw, 1 the move handling
    void ViewportMouseMoveProcess(int inMode);

    // floating regions and their outlines, lasso, glass, grips, rulers, tools
    void StopMarquee();
    void StartMarquee();
    void DrawRegionRubberBand(bool inner = false);
    void AdjustRegionForNewOrigin(int32_t dx, int32_t dy);
    void ShiftRegionOnScroll(int32_t oldX, int32_t oldY);
    bool PointInOvalRegion(float x, float y);
    bool PointInLasso(float x, float y);
    void SetGlassMode(bool on);
    void RenderGlass();
    void MagnifyIntoGlass(clsDIB& inBuffer);
    void BuildGlassPicture();
    // file drop on picDisp and on the control's margin
    void ConnectFileDrop();
    void picDisp_OLEDragOver(forms::DataObject& Data, int& Effect, int Button, int Shift, float X, float Y, int State);
    void picDisp_OLEDragDrop(forms::DataObject& Data, int& Effect, int Button, int Shift, float X, float Y);
    void ShowGrips(bool show);
    void PlaceGrips();
    void FitDragFrameToGrips();
    void ShowDragFrame(bool show);
    void LayoutRulers();
    void DrawRulers();
    void HideRulerMarkers();
    void ShowBezierNodes(bool show);
    // rulers (ucViewport_rulers.cpp)
    void PrintVerticalRulerLabels(forms::PictureBox& buffer, int32_t first, int32_t y0, int32_t y1);
    static void GetScreenPixelsPerInch(int32_t& x, int32_t& y);
    void MoveRulerMarkers(float X, float Y);  // the move over picDisp calls it
    void WireRulers();
    int32_t ScreenPixelsPerInchX = 0, ScreenPixelsPerInchY = 0;
    int32_t RulerUnitSizeX = 0, RulerUnitSizeY = 0, RulerMinorStepX = 0, RulerMinorStepY = 0;
    int32_t RulerLongStepX = 0, RulerLongStepY = 0, RulerLabelStepX = 0, RulerLabelStepY = 0;
    // canvas resize grips (ucViewport_grips.cpp)
    void picGrip_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void picGrip_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void picGrip_MouseUp(int Index, int Button, int Shift, float X, float Y);
    void WireGrips();
    int16_t GripDragKind = 0;
    float GripDragStartX = 0, GripDragStartY = 0;
    int32_t DragResizeWidth = 0, DragResizeHeight = 0;
    float GripLeft[8] = {}, GripTop[8] = {};  // pixels; a grip may stand at a half pixel
    // the drawing surface's handlers (ucViewport_tools.cpp) and the marquee's tick (ucViewport_outline.cpp)
    void picDisp_MouseDown(int Button, int Shift, float X, float Y);
    void picDisp_MouseMove(int Button, int Shift, float X, float Y);
    void picDisp_MouseUp(int Button, int Shift, float X, float Y);
    void picDisp_KeyUp(int& KeyCode, int Shift);
    void Timer1_Timer();

    // ---- floating regions, resizing, turning and re-placement (ucViewport_regions*.cpp) ----
    // Field names: RegionLeft/RegionTop are the region's display position, RegionMinX..RegionMaxY
    // its drag limits (image pixels), EdgeResizing the edge drag in progress.
    float RegionPrevDispX = 0, RegionPrevDispY = 0;  // display position at the last redraw
    void NormalizeDragRect();
    void SetRegionDisplayPos(float inX, float inY);
    void SetRegionDragLimits(clsDIB& inRegion, clsDIB& inImage);
    void LimitRegionDispPos(float& x, float& y) const;  // the drag limits on a display position
    void DrawRegionByMode(int32_t x, int32_t y, int32_t w, int32_t h);
    void ShiftRegionDisplay(float dx, float dy);  // moves the region dx, dy display pixels
    void RedrawRegionAfterShift(float dx, float dy);
    void CancelPaste();
    // the steps the region tools run for CanvasOp 11 and 12 (the mouse handlers call them)
    float SnapDisp(float v) const;
    bool PointInFloatingRegion(float x, float y);
    void BeginSelection(float x, float y);
    void ExtendSelection(int Shift, float x, float y);
    void FinishSelection();
    void BeginRegionDrag(int Button, float x, float y);
    void DragRegionTo(float x, float y);
    void EndRegionDrag();
    void MoveRegionForRightClick(int Shift, float x, float y);
    void DragRectInImage(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
    void PlaceRegionByRightClick(int Shift, float x, float y);
    void DropRegion();
    bool BeginEdgeResize(float x, float y);
    void EdgeResizeMove(float x, float y);
    void EndEdgeResize();
    void SquareDragRect();
    void ClampDragRect();

    // ---- region outlines, marquee, oval and lasso regions (ucViewport_outline.cpp, ucViewport_lasso.cpp) ----
    // One tick of the marquee and the two looks of the outline (display pixels).
    void DrawDottedOval(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void DrawMarqueeStep(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void DrawAltMarqueeStep(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void DrawDashedRectMarquee(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void DrawOvalMarquee(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // A pattern brush of the striped 8 x 8 bitmap imgRgnBrush(inIndex); the caller deletes it.
    gdi::HBRUSH CreateRegionBrush(int16_t inIndex);
    // The lasso: its path, the cut into a floating region, its redraw, its end.
    void DrawLassoPath();
    bool CutLassoRegion();
    void ShowFloatingRegion();
    void ReleaseRegion();
    // Mirrors (0, 1) or turns (2 left, 3 right) the lasso points with the floating region;
    // the drag rectangle must already hold its new (turned) size.
    void TurnLassoPoints(int16_t inIndex);
    static constexpr int32_t kMaxLassoPoints = 16000;

    // ---- tool frame, region tools, hand scroll, picker and glass tools (ucViewport_tools*.cpp) ----
    // The frame's connections to picDisp (drag-over and drop of the Bezier nodes).
    void WireToolFrame();
    void picDisp_DragOver(forms::Control& Source, float X, float Y, int State);
    void picDisp_DragDrop(forms::Control& Source, float X, float Y);
    void PlaceBezierNode(int Index, float X, float Y);
    void CrosshairMove(int Button, int Shift, float X, float Y);
    // The colour of the picDisp pixel under a canvas point (the colour as shown).
    uint32_t ShownColor(float X, float Y) const;
    // The image pixel under a canvas point, column and row (the visible start is read first).
    int32_t ClickedImageX(float X) const;
    int32_t ClickedImageY(float Y) const;
    int32_t SnapToGrid(float v) const;  // Magnify * (CLng(v) \ Magnify)
    // A press got past the image and busy guards / past the right-button gate too; a release
    // of a tool that needs its press runs only after one.
    bool ToolPressSeen = false, ToolPressAccepted = false;
    int32_t ToolPressOp = -1;  // the tool of that press: a release after a change of tool needs a new press
    // The tools, one object each, made from the tool table when the canvas is built; they reach
    // the canvas through its one ToolCanvas (made first, gone last).
    std::unique_ptr<ToolCanvas> m_ToolCanvas;
    struct ToolSlot {
        std::vector<int32_t> codes;
        std::unique_ptr<CanvasTool> tool;
    };
    std::vector<ToolSlot> m_Tools;
    void MakeTools();
    // The colour under the pointer as the canvas's tip, when the host asks for it (fill, replace colour).
    void ShowColourTip(float X, float Y);

    // ---- stroke buffers, brush engine, round dabs, rings, primitive and antialiased lines (ucViewport_raster*.cpp) ----
    // A stroke: DIBsnap is the image at the outermost BeginStroke, DIBPixels / SnapPixels view DIB and
    // DIBsnap. Strokes nest: an inner BeginStroke keeps the outer snapshot and views and only sets the
    // colour, its EndStroke gives the outer colour back; the outermost EndStroke releases and repaints.
    void BeginStroke(uint32_t colour);
    void EndStroke();
    bool StrokeOpen() const { return StrokeDepth > 0; }
    // The views still lie over the memory of DIB and DIBsnap (false when either was replaced).
    bool StrokeViewsValid() const;
    // Opens a stroke for its lifetime, so that views never outlive the bitmaps they point into.
    struct StrokeScope {
        StrokeScope(ucViewport& v, uint32_t colour) : vp(v) { vp.BeginStroke(colour); }
        ~StrokeScope() { vp.EndStroke(); }
        StrokeScope(const StrokeScope&) = delete;
        StrokeScope& operator=(const StrokeScope&) = delete;
        ucViewport& vp;
    };
    void StampBrushDab(int32_t x, int32_t y, int32_t size, int32_t style, int16_t opacityPercent);
    // The pixel writers of the brush engine and of the round dabs, in their files.
    struct StrokePen;
    struct DabPen;
    void StampSquareDab(int32_t x, int32_t y, int32_t size, bool smooth);
    static double MixChannel(uint8_t alpha, int32_t colour, int32_t base);
    // round dabs, rings and primitive lines (ucViewport_raster_dabs.cpp)
    void StampRoundDab(int32_t x, int32_t y, int32_t d, bool smooth, bool filledCore);
    void StampRoundDabOnBitmap(clsDIB& bitmap, int32_t x, int32_t y, int32_t d, uint32_t colour, bool smooth);
    void PlotEllipseRing(clsDIB& bitmap, int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour,
                         bool smooth, int32_t angle, bool shiftHalf);
    void PlotEllipseRingStroke(int32_t cx, int32_t cy, int32_t rx, int32_t ry, bool smooth, bool shiftHalf);
    void DrawThickLineBits(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width,
                           bool round);
    bool DrawPenLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width,
                     int32_t capMode, bool lowerFirst);
    // antialiased lines (ucViewport_raster_aa.cpp)
    void DrawSmoothThickLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width,
                             bool dabDots, bool roundCaps);
    void DrawSmoothRoundCaps(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t capWidth,
                             bool smooth);
    void DrawSmoothStrand(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
    void BlendStrokePixel(int32_t x, int32_t y, int32_t alpha);
    // The one generator of the scatter tip (and of the spray), in ucViewport_raster.cpp: values in
    // [0, 1); tests seed it.
    float StrokeRandom();
    void SeedStrokeRandom(uint32_t seed);
    PixelView DIBPixels, SnapPixels;
    int32_t StrokeRed = 0, StrokeGreen = 0, StrokeBlue = 0;
    int32_t StrokeDepth = 0;
    std::vector<uint32_t> StrokeColorStack;  // outer strokes' colours while inner ones run
    uint64_t StrokeRandomState = 0;
    bool StrokeRandomSeeded = false;
    clsDIB LineSnapDIB;  // the image before a thinnest antialiased line; empty between calls

    // ---- shape rubber bands and measurement events (ucViewport_bands.cpp) ----
    // Bands are transient drawings on picDisp (Cls removes them); they never touch DIB.
    void SnapPointToGrid(float x, float y, int16_t mode);
    void DrawLineRubberBand(bool raise);
    void DrawRectRubberBand(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    bool DrawRotatedRectRubberBand(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t baseLength);
    void DrawOvalRubberBand(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    bool DrawRotatedOvalRubberBand(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t span);
    void DrawRotatedEllipseOutline(int32_t cx, int32_t cy, int32_t width, int32_t height, double angle);
    double EllipseFromBox(double x1, double y1, double x2, double y2);
    void StraightBezierControls();
    void DrawXYLines(float x, float y);
    // The direction of (x1, y1)->(x2, y2) in degrees folded to 0..180 at one decimal.
    static double MeasureAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // The frame of a rotated band: invert-dotted lines, or the pattern frame of the alternative look.
    bool DrawRotatedBandFrame(const GeoCorners& c);
    float EllipseCenterX = 0, EllipseCenterY = 0, EllipseAspect = 0;
    GeoPoint BezierPoints[4] = {};  // image pixels: start, control 1, control 2, end

    // ---- the pen surface and the stroke's area of the paint, erase and filter-pixels tools ----
    // Paint and erase (ucViewport_tools_paint.cpp). The pen styles draw round dots on a pen surface
    // (picDisp at zoom 1, else picTemp holding the visible rectangle one to one) that the release
    // copies into DIB; the dab styles stamp StampBrushDab at every pixel step; style 8 lays the
    // custom brush. Only a stroke that changed DIB raises NotifyToPrepareUndo.
    enum PaintGroupCode : int16_t { PaintGroupPen = 0, PaintGroupDab = 1, PaintGroupCustom = 2 };
    int16_t PaintGroupOf() const;
    void PenStrokeDown(uint32_t colour, int32_t cellX, int32_t cellY);
    void PenStrokeMove(int Shift, int32_t cellX, int32_t cellY);
    bool PenStrokeUp(int Button);  // true when DIB changed
    void PenStrokeFirstMove();
    int32_t PenDotReach() const;  // how far a pen dot reaches from its point
    // The part (x1, y1)-(x2, y2) of the image that the pen surface shows, back into DIB.
    void CopyPenSurfaceToDIB(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void LayCustomDab();
    // The image area a stroke may have written, compared with the snapshot at the release.
    void MarkStrokeArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void MarkDabArea(int32_t x, int32_t y, int32_t size);
    bool StrokeAreaChanged() const;
    // A stroke left open by a press that never got its release would keep an old snapshot.
    void CloseStaleStroke();
    bool PenOnTemp = false, CustomDabChanged = false, CustomScratchUsed = false;
    uint32_t PenColor = 0;
    bool StrokeAreaMarked = false;
    int32_t StrokeAreaX1 = 0, StrokeAreaY1 = 0, StrokeAreaX2 = -1, StrokeAreaY2 = -1;

    // ---- line and Bezier tools ----
    // Dashes and dots of types 2 to 5; true when anything was drawn.
    bool DrawPatternedLine(float x1, float y1, float x2, float y2, uint32_t colour, int16_t width, int16_t lineType);
    // Two barbs at (x2, y2), and two at (x1, y1) when bothEnds is 1.
    void DrawArrowHeads(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width,
                        int32_t bothEnds = 0);
    // A sine wave along the line written into the pixels; false when too short or busy.
    bool DrawWavyLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width);

    // The Bezier node pictures and their mouse handling, made once.
    void PrepareBezierNodes();
    void imgNode_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void imgNode_MouseUp(int Index, int Button, int Shift, float X, float Y);
    // A point of a node's drag events (twips from its corner) as a point of picDisp.
    void NodePointOnCanvas(int Index, float X, float Y, float& cx, float& cy) const;
    bool BezierNodesReady = false;
    static constexpr int32_t kBezierNodeSize = 7;

    // ---- rectangle and oval tools ----
    // Each drawing routine tells whether it drew into the image, so that the release asks the
    // host for an undo step only when DIB changed.
    bool ShapeBoxTouchesImage(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;  // inclusive box
    bool DrawRectOutlineBits(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width);
    bool FillRectBits(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
    // Rounded styles: corner ellipse `corner` wide and high; right and bottom edges excluded.
    bool DrawRoundedRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t corner,
                              bool filled);
    bool DrawRotatedRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t baseLength,
                              bool filled);
    // The normal oval in the grown box (x1, y1)-(x2, y2) with centre (cx, cy), image pixels.
    bool DrawNormalOval(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cx, int32_t cy, uint32_t colour,
                        bool filled);
    bool DrawRotatedOval(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t span, int32_t width,
                         uint32_t colour, bool filled);
    bool DrawRotatedOvalPlain(int32_t cx, int32_t cy, int32_t w, int32_t h, double angle, uint32_t colour,
                              int32_t penWidth, bool filled);
    bool DrawRotatedOvalSmooth(int32_t cx, int32_t cy, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w,
                               int32_t h, double angle, uint32_t colour, int32_t penWidth, bool filled);

    // ---- polygon and arc tools ----
    // Polygon (ucViewport_tools_polygon.cpp): DIBwork2 holds the image from the start of a manual
    // polygon, vertices are image pixels.
    bool DrawAutoPolygon(int32_t cx, int32_t cy);
    // The vertices of the automatic polygon or star round (cx, cy), every radius less `inset`.
    std::vector<GeoPoint> AutoPolygonVertices(int32_t cx, int32_t cy, int32_t inset) const;
    bool DrawPolygonFromPoints(int16_t operationType, int32_t penWidth);
    void DrawPolygonEdgeStrands(int32_t penWidth);
    // Arc (ucViewport_tools_arc.cpp): ArcPoints are canvas pixels (0 and 2 the ends, 1 the
    // through-point).
    void DrawArcMarker(GeoPoint p);
    void DrawArcRubberBand(const CircleThroughPoints& circle);
    bool DrawArcPlain(uint32_t colour, int32_t penWidth);
    bool DrawArcAntialiased();
    bool PlotArcRing(float startAngle, float endAngle, int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                     uint32_t colour, bool blend);
    GeoPoint ArcPoints[3] = {};
    CircleThroughPoints ArcCircle;

    // ---- private objects ----
    clsDIB DIBwork, DIBwork2;  // scratch; DIBwork2 holds the polygon and Bezier snapshot
    clsDIB DIBglass;
    clsDIBFilter cDIBFilter;

    // ---- view state ----
    int16_t m_Magnify = 1;
    int16_t m_FitInView = 0;
    bool m_FitInEvenIfSmaller = false;
    int32_t m_ViewportMargin = 1;
    int32_t m_ViewportScreenMode = 0;
    uint32_t m_ViewportBackColor = 0;
    int32_t m_CanvasMaxWidth = 0, m_CanvasMaxHeight = 0;
    bool m_ShowRulers = false;
    int32_t m_GripsForViewportResizeByDragging = 0;
    int32_t m_RulerUnit = 0;

    // scrolling and repaint geometry
    int32_t ScrollX = 0, ScrollY = 0, ScrollMaxX = 0, ScrollMaxY = 0;
    int32_t LastScrollX = 0, LastScrollY = 0;
    mutable int32_t VisibleStartX = 0, VisibleStartY = 0;
    int32_t PaintSrcLeft = 0, PaintSrcTop = 0, PaintSrcWidth = 0, PaintSrcHeight = 0;
    int32_t PaintDstLeft = 0, PaintDstTop = 0, PaintDstWidth = 0, PaintDstHeight = 0;
    bool ScrollSyncBusy = false;
    // What the margin was last painted for and the surface's change count after it: it is
    // painted again only when either moves.
    std::array<int64_t, 10> MarginPaintedFor{};
    uint64_t MarginPaintedAt = UINT64_MAX;

    // tool
    int32_t m_CanvasOp = CanvasOpHandScroll;
    float DragX1 = 0, DragY1 = 0, DragX2 = 0, DragY2 = 0;
    int16_t RegionResizeEdge = 0;  // 0 none, 1 top, 2 right, 3 bottom, 4 left
    bool RegionDragging = false;
    static constexpr int kMaxPolygonPoints = 1000;
    std::vector<gdi::POINT> PolygonPoints;
    int32_t PolygonPointCount = 0;
    std::vector<gdi::POINT> LassoPoints;
    int32_t LassoPointCount = 0;
    bool XYlinesDrawn = false;
    bool PointerOverCanvas = false;
    bool m_TranslucencyPending = false;

    // the tools' transient state
    int32_t PointX = 0, PointY = 0, StrokeX = 0, StrokeY = 0, EndX = 0, EndY = 0;
    float PrevX = 0, PrevY = 0;
    float BandX1 = 0, BandY1 = 0, BandX2 = 0, BandY2 = 0, SnapX = 0, SnapY = 0;
    float RegionLeft = 0, RegionTop = 0, GrabOffsetX = 0, GrabOffsetY = 0;
    float RegionMinX = 0, RegionMinY = 0, RegionMaxX = 0, RegionMaxY = 0;
    int32_t RegionImageX = 0, RegionImageY = 0;
    int32_t AnchorX = 0, AnchorY = 0;
    bool RegionPressed = false, FirstMovePending = false;
    bool StrokeMoved = false, EdgeResizing = false, LassoMade = false;
    bool PointOfClickShown = false, GripDragging = false;
    float EdgeStartX = 0, EdgeStartY = 0;
    float EllipseRadius = 0;
    int16_t MarqueePhase = 0;

    // regions
    bool m_RegionMoveReady = false, m_RegionPastedOrMoved = false, m_PasteOn = false, m_PasteOnText = false;
    bool m_RegionTransparent = false, m_RegionTranslucent = false, m_TranslucentTransparent = false;
    int16_t m_TranslucentPercent = 0;

    // glass
    int32_t GlassWidth = 0, GlassHeight = 0;
    uint32_t GlassKeyColor = 0;
    int16_t m_MagnifyGlassFactor = 2;

    // host notification switches
    bool m_ToNotifyViewportMouseClick = false, m_ToNotifyViewportMouseMove = false;
    bool m_ToReportRightClickDataInScrollMode = false, m_ToReportLeftClickDataInScrollMode = false;
    bool m_ToMonitorXYdata = false, m_ToShowPixelRGB = false, m_ToShowXYlines = false, m_TurnOnXYlines = false;
    bool m_FormIsActive = false;

    // tool settings
    bool m_HandScrollEnabled = true;
    bool m_UseAlternativeRegionMarquee = false, m_SuspendCanvasResizeByEdgeDragging = false;
    bool m_SuspendRegionResizeByEdgeDragging = false, m_SharpCornersInsideUnfilledRectangle = false;
    bool m_LassoIsAlternate = false;
    int16_t m_LassoMarkPen = 0;
    bool m_AllowAntialiasing = true;
    uint32_t m_TransparentColor = 0xFFFFFF, m_ColorToUse = 0xFFFFFF, m_SecondColor = 0;
    int16_t m_BrushStyle = 0, m_CustomBrushShape = 0, m_CustomBrushApplyManner = 0;
    int16_t m_BrushTranslucencyPercent = 100, m_SprayDensity = 2, m_SprayTranslucencyPercent = 100;
    int16_t m_PolygonOperationType = 0, m_PolygonDrawMethod = 0, m_PolygonNumPoints = 3, m_PolygonRadius = 50;
    float m_PolygonConcaveFactor = 1.0f;
    int16_t m_PolygonAngle = 0, m_FillPattern = 0, m_LineType = 0, m_WavyLineAmplitude = 2, m_WavyLineNumOfCycle = 1;
    int16_t m_RectangleType = 0, m_RectangleRotatedBaseLineLength = 0;
    bool m_AllowDragDropFile = false;
    std::string m_FileExtAllowed;
    int16_t m_BezierType = 0;
    int32_t m_BrushSize = 3, m_ErasePaintColorRef = 0, m_FilterPixelsType = 0, m_FilterPixelsWeight = 0;
    bool m_ArcAARoundCap = false;
    int16_t m_OvalType = 0;
    bool m_OvalEnhancement = false, m_OvalRotatedEnhancement = false, m_OvalOverEdgeAllowed = false;
    int16_t m_OvalRotatedBaseSpan = 0;
    bool m_StampTopleft = false;
    int16_t m_StampStyle = 0;
    float m_StampTextureWeight = 1.0f;
    bool m_ArcAntialiasing = false;

    void Build();
    std::string m_ToolCursorShown;
    bool m_Started = false;
};

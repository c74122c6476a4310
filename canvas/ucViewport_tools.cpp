// The mouse frame of picDisp: guards, point of click, button gate, cursor and crosshair steps that
// every tool shares, then the dispatch on CanvasOp to the tool's own press, move and release.
#include <string>

#include "canvas/ucViewport.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

namespace {

using canvas_util::MagOf;

// Tools whose press reports the clicked image pixel; the others clear the host's measurement.
bool ReportsPointOfClick(int32_t op) {
    switch (op) {
        case CanvasOpLine: case CanvasOpArc: case CanvasOpRectangle: case CanvasOpFilledRectangle:
        case CanvasOpOval: case CanvasOpFilledOval: case CanvasOpRectangleRegion: case CanvasOpOvalRegion:
        case CanvasOpHandScroll:
            return true;
        default:
            return false;
    }
}

// Tools that act on the release alone, so their release needs no accepted press.
bool ActsOnReleaseAlone(int32_t op) {
    return op == CanvasOpFill || op == CanvasOpStamp || op == CanvasOpReplaceColor || op == CanvasOpColorPicker;
}

}  // namespace

void ucViewport::WireToolFrame() {
    picDisp.DragOver.Connect([this](forms::Control& s, float x, float y, int st) { picDisp_DragOver(s, x, y, st); });
    picDisp.DragDrop.Connect([this](forms::Control& s, float x, float y) { picDisp_DragDrop(s, x, y); });
}

int32_t ucViewport::SnapToGrid(float v) const {
    const int32_t m = MagOf(m_Magnify);
    return m * basic::IDiv(basic::CLng(v), m);
}

uint32_t ucViewport::ShownColor(float X, float Y) const {
    const int64_t c = picDisp.Point(basic::CLng(X), basic::CLng(Y));
    return c < 0 ? 0u : static_cast<uint32_t>(c & 0xFFFFFF);
}

// ---- press ----

void ucViewport::picDisp_MouseDown(int Button, int Shift, float X, float Y) {
    ToolPressSeen = ToolPressAccepted = false;
    if (ScrollSyncBusy) return;
    if (!DIB.DIBhDIB()) return;
    ToolPressSeen = true;
    ToolPressOp = m_CanvasOp;
    // The crosshair goes.
    if (XYlinesDrawn) {
        picDisp.Cls();
        XYlinesDrawn = false;
        MonitorXYdataCtrlOff.Raise();
    }
    const int32_t op = m_CanvasOp;
    // The right button works only for these tools and for a floating region; the middle one acts as
    // the left.
    if (Button == forms::vbRightButton &&
        !(op == CanvasOpGlass || op == CanvasOpPolygon || op == CanvasOpBezier || m_RegionMoveReady)) {
        picDisp.Cls();
        return;
    }
    if (Button == forms::vbMiddleButton) Button = forms::vbLeftButton;
    ToolPressAccepted = true;
    // The tools that report the point of click report it; the others clear the readout.
    if (ReportsPointOfClick(op)) {
        DisplayToImagePoint(basic::CLng(X), basic::CLng(Y), PointX, PointY);
        DispPointOfClick.Raise(PointX, PointY, static_cast<int32_t>(ShownColor(X, Y)));
        PointOfClickShown = true;
    } else {
        DispMeasureClear.Raise();
        PointOfClickShown = false;
    }
    picDisp.DrawWidth = 1;
    EllipseRadius = 0;
    switch (op) {
        case CanvasOpPaint: PaintToolDown(Button, Shift, X, Y); break;
        case CanvasOpErase: EraseToolDown(Button, Shift, X, Y); break;
        case CanvasOpPolygon: PolygonToolDown(Button, Shift, X, Y); break;
        case CanvasOpLine: LineToolDown(Button, Shift, X, Y); break;
        case CanvasOpArc: ArcToolDown(Button, Shift, X, Y); break;
        case CanvasOpBezier: BezierToolDown(Button, Shift, X, Y); break;
        case CanvasOpRectangle: case CanvasOpFilledRectangle: RectangleToolDown(Button, Shift, X, Y); break;
        case CanvasOpOval: case CanvasOpFilledOval: OvalToolDown(Button, Shift, X, Y); break;
        case CanvasOpRectangleRegion: case CanvasOpOvalRegion: RegionToolDown(Button, Shift, X, Y); break;
        case CanvasOpSpray: SprayToolDown(Button, Shift, X, Y); break;
        case CanvasOpLasso: LassoToolDown(Button, Shift, X, Y); break;
        case CanvasOpGlass: GlassMouseDown(Button, Shift, X, Y); break;
        case CanvasOpFilterPixels: FilterPixelsToolDown(Button, Shift, X, Y); break;
        case CanvasOpHandScroll: HandToolDown(Button, Shift, X, Y); break;
        default: break;  // fill, stamp, replace colour and the picker act on the release
    }
}

// ---- move ----

void ucViewport::CrosshairMove(int Button, int Shift, float X, float Y) {
    if (!m_TurnOnXYlines || Button == forms::vbRightButton || FirstMovePending) return;
    if (Shift & forms::vbCtrlMask) {
        XYlinesDrawn = true;
        DisplayToImagePoint(basic::CLng(X), basic::CLng(Y), PointX, PointY);
        picDisp.Cls();
        MonitorXYdata.Raise(PointX, PointY, static_cast<int32_t>(ShownColor(X, Y)));
        DrawXYLines(X, Y);
    } else {
        MonitorXYdataCtrlOff.Raise();
    }
}

void ucViewport::picDisp_MouseMove(int Button, int Shift, float X, float Y) {
    // The ruler markers follow the pointer even over an empty canvas.
    MoveRulerMarkers(X, Y);
    if (!DIB.DIBhDIB()) return;
    if (Button == forms::vbMiddleButton) Button = forms::vbLeftButton;
    const int32_t op = m_CanvasOp;
    // Outside the display box only the hand tool and an oval that may cross the edge go on.
    const bool outside = X < 0 || X > picDisp.ScaleWidth() - 1 || Y < 0 || Y > picDisp.ScaleHeight() - 1;
    if (outside) {
        if (op == CanvasOpHandScroll) {
            ClearPointerIcon();
        } else if ((op == CanvasOpOval || op == CanvasOpFilledOval) && m_OvalType == 0) {
            if (!m_OvalOverEdgeAllowed && ShapeInProgress) return;
        } else {
            return;
        }
    }
    // A translucent region left waiting by a scroll is blended now.
    if (m_TranslucencyPending) UpdateRegionDragging_Process_Translucent();
    if (XYlinesDrawn) {
        picDisp.Cls();
        XYlinesDrawn = false;
    }
    if (!(outside && op == CanvasOpHandScroll)) SetToolCursor(X, Y);
    PointerOverCanvas = true;
    // The hand tool shows the crosshair; fill and replace-colour show the colour under the pointer.
    if (op == CanvasOpHandScroll && m_FitInView == 0 && !HandScrollDragging) {
        CrosshairMove(Button, Shift, X, Y);
    } else if ((op == CanvasOpFill || op == CanvasOpReplaceColor) && m_ToShowPixelRGB) {
        const uint32_t c = ShownColor(X, Y);
        picDisp.SetToolTipText("RGB(" + std::to_string(c & 0xFF) + ", " + std::to_string((c >> 8) & 0xFF) + ", " +
                               std::to_string((c >> 16) & 0xFF) + ")");
    }
    switch (op) {
        case CanvasOpPaint: PaintToolMove(Button, Shift, X, Y); break;
        case CanvasOpErase: EraseToolMove(Button, Shift, X, Y); break;
        case CanvasOpPolygon: PolygonToolMove(Button, Shift, X, Y); break;
        case CanvasOpLine: LineToolMove(Button, Shift, X, Y); break;
        case CanvasOpArc: ArcToolMove(Button, Shift, X, Y); break;
        case CanvasOpBezier: BezierToolMove(Button, Shift, X, Y); break;
        case CanvasOpRectangle: case CanvasOpFilledRectangle: RectangleToolMove(Button, Shift, X, Y); break;
        case CanvasOpOval: case CanvasOpFilledOval: OvalToolMove(Button, Shift, X, Y); break;
        case CanvasOpRectangleRegion: case CanvasOpOvalRegion: RegionToolMove(Button, Shift, X, Y); break;
        case CanvasOpSpray: SprayToolMove(Button, Shift, X, Y); break;
        case CanvasOpLasso: LassoToolMove(Button, Shift, X, Y); break;
        case CanvasOpGlass: GlassMouseMove(Button, Shift, X, Y); break;
        case CanvasOpFilterPixels: FilterPixelsToolMove(Button, Shift, X, Y); break;
        case CanvasOpHandScroll: HandToolMove(Button, Shift, X, Y); break;
        default: break;
    }
    if (op == CanvasOpPaint || op == CanvasOpErase || op == CanvasOpFilterPixels) {
        PrevX = static_cast<float>(StrokeX);
        PrevY = static_cast<float>(StrokeY);
    }
}

// ---- release ----

void ucViewport::picDisp_MouseUp(int Button, int Shift, float X, float Y) {
    const int32_t op = m_CanvasOp;
    if (op < 0 || op > CanvasOpHandScroll) return;
    const bool samePress = ToolPressOp == op;
    const bool seen = ToolPressSeen && samePress, accepted = ToolPressAccepted && samePress;
    ToolPressSeen = ToolPressAccepted = false;
    ToolPressOp = -1;
    if (!DIB.DIBhDIB()) return;
    // A release needs its press, except where the tool acts on the release alone; the hand
    // tool's click report needs only a press that reached the control.
    if (!ActsOnReleaseAlone(op) && !accepted && !(op == CanvasOpHandScroll && seen)) return;
    if (Button == forms::vbMiddleButton && op != CanvasOpHandScroll) Button = forms::vbLeftButton;
    switch (op) {
        case CanvasOpPaint: PaintToolUp(Button, Shift, X, Y); break;
        case CanvasOpErase: EraseToolUp(Button, Shift, X, Y); break;
        case CanvasOpFill: FillToolUp(Button, Shift, X, Y); break;
        case CanvasOpPolygon: PolygonToolUp(Button, Shift, X, Y); break;
        case CanvasOpLine: LineToolUp(Button, Shift, X, Y); break;
        case CanvasOpArc: ArcToolUp(Button, Shift, X, Y); break;
        case CanvasOpBezier: BezierToolUp(Button, Shift, X, Y); break;
        case CanvasOpRectangle: case CanvasOpFilledRectangle: RectangleToolUp(Button, Shift, X, Y); break;
        case CanvasOpOval: case CanvasOpFilledOval: OvalToolUp(Button, Shift, X, Y); break;
        case CanvasOpRectangleRegion: case CanvasOpOvalRegion: RegionToolUp(Button, Shift, X, Y); break;
        case CanvasOpStamp: StampToolUp(Button, Shift, X, Y); break;
        case CanvasOpSpray: SprayToolUp(Button, Shift, X, Y); break;
        case CanvasOpLasso: LassoToolUp(Button, Shift, X, Y); break;
        case CanvasOpReplaceColor: ReplaceColorToolUp(Button, Shift, X, Y); break;
        case CanvasOpColorPicker: PickerToolUp(Button, Shift, X, Y); break;
        case CanvasOpGlass: GlassMouseUp(Button, Shift, X, Y); break;
        case CanvasOpFilterPixels: FilterPixelsToolUp(Button, Shift, X, Y); break;
        case CanvasOpHandScroll: HandToolUp(Button, Shift, X, Y); break;
        default: break;
    }
}

// ---- keys, drag-over and drop ----

void ucViewport::picDisp_KeyUp(int& KeyCode, int Shift) {
    if (m_CanvasOp == CanvasOpLasso) {
        if (!m_RegionMoveReady && !(Shift & forms::vbShiftMask) && LassoStraightPending) {
            LassoStraightPending = false;
            picDisp_MouseMove(forms::vbLeftButton, 0, BandX2, BandY2);
        }
        return;
    }
    if (m_CanvasOp == CanvasOpHandScroll && m_FitInView == 0 && !HandScrollDragging && (Shift & forms::vbCtrlMask) &&
        XYlinesDrawn && KeyCode >= forms::vbKeyLeft && KeyCode <= forms::vbKeyDown)
        NudgePointer(KeyCode);
}

void ucViewport::picDisp_DragOver(forms::Control& Source, float X, float Y, int) {
    PlaceBezierNode(Source.Index(), X, Y);
}

void ucViewport::picDisp_DragDrop(forms::Control& Source, float X, float Y) { PlaceBezierNode(Source.Index(), X, Y); }

void ucViewport::PlaceBezierNode(int Index, float X, float Y) {
    if (Index < 0 || Index > 3 || !DIB.DIBhDIB()) return;
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    const int32_t m = MagOf(m_Magnify);
    const int32_t px = static_cast<int32_t>(X / m) + VisibleStartX;
    const int32_t py = static_cast<int32_t>(Y / m) + VisibleStartY;
    BezierToolPlaceNode(Index, px, py);
    PaintVisibleArea();
    updateBezierNodePositions();
}

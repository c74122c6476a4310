// The mouse frame of picDisp: guards, point of click, button gate, cursor and crosshair steps that
// every tool shares around the chosen tool's own press, move and release (CanvasTool.h).
#include <string>

#include "canvas/CanvasTool.h"
#include "canvas/ToolCanvas.h"
#include "canvas/tool_bezier.h"
#include "canvas/ucViewport.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

namespace {

using canvas_util::MagOf;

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

int32_t ucViewport::ClickedImageX(float X) const {
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    return basic::IDiv(basic::CLng(X), MagOf(m_Magnify)) + VisibleStartX;
}

int32_t ucViewport::ClickedImageY(float Y) const {
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    return basic::IDiv(basic::CLng(Y), MagOf(m_Magnify)) + VisibleStartY;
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
    CanvasTool* tool = ToolFor(m_CanvasOp);
    // The right button works only for the tools that take it and for a floating region; the middle
    // one acts as the left.
    if (Button == forms::vbRightButton && !((tool && tool->Frame().takesRightPress) || m_RegionMoveReady)) {
        picDisp.Cls();
        return;
    }
    if (Button == forms::vbMiddleButton) Button = forms::vbLeftButton;
    ToolPressAccepted = true;
    // The tools that report the point of click report it; the others clear the readout.
    if (tool && tool->Frame().reportsPointOfClick) {
        DisplayToImagePoint(basic::CLng(X), basic::CLng(Y), PointX, PointY);
        DispPointOfClick.Raise(PointX, PointY, static_cast<int32_t>(ShownColor(X, Y)));
        PointOfClickShown = true;
    } else {
        DispMeasureClear.Raise();
        PointOfClickShown = false;
    }
    picDisp.DrawWidth = 1;
    EllipseRadius = 0;
    if (tool) tool->Press(Button, Shift, X, Y);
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
    CanvasTool* tool = ToolFor(m_CanvasOp);
    if (!tool) return;
    // Outside the display box only a tool that asks for it goes on.
    const bool outside = X < 0 || X > picDisp.ScaleWidth() - 1 || Y < 0 || Y > picDisp.ScaleHeight() - 1;
    const CanvasTool::Outside beyond = outside ? tool->MoveOutside() : CanvasTool::Outside::GoOn;
    if (beyond == CanvasTool::Outside::Stop) return;
    // A translucent region left waiting by a scroll is blended now.
    if (m_TranslucencyPending) UpdateRegionDragging_Process_Translucent();
    if (XYlinesDrawn) {
        picDisp.Cls();
        XYlinesDrawn = false;
    }
    if (beyond != CanvasTool::Outside::GoOnWithoutCursor) SetToolCursor(X, Y);
    PointerOverCanvas = true;
    tool->Hover(Button, Shift, X, Y);
    tool->Move(Button, Shift, X, Y);
}

void ucViewport::ShowColourTip(float X, float Y) {
    if (!m_ToShowPixelRGB) return;
    const uint32_t c = ShownColor(X, Y);
    picDisp.SetToolTipText("RGB(" + std::to_string(c & 0xFF) + ", " + std::to_string((c >> 8) & 0xFF) + ", " +
                           std::to_string((c >> 16) & 0xFF) + ")");
}

// ---- release ----

void ucViewport::picDisp_MouseUp(int Button, int Shift, float X, float Y) {
    const int32_t op = m_CanvasOp;
    CanvasTool* tool = ToolFor(op);
    if (!tool) return;
    const bool samePress = ToolPressOp == op;
    const bool seen = ToolPressSeen && samePress, accepted = ToolPressAccepted && samePress;
    ToolPressSeen = ToolPressAccepted = false;
    ToolPressOp = -1;
    if (!DIB.DIBhDIB()) return;
    // A release needs its press, except where the tool acts on the release alone or takes any
    // press that reached the control (the hand tool's click report).
    const CanvasTool::Traits& t = tool->Frame();
    if (!t.actsOnReleaseAlone && !accepted && !(t.releaseAfterAnyPress && seen)) return;
    if (Button == forms::vbMiddleButton && !t.middleStaysMiddle) Button = forms::vbLeftButton;
    tool->Release(Button, Shift, X, Y);
}

// ---- keys, drag-over and drop ----

void ucViewport::picDisp_KeyUp(int& KeyCode, int Shift) {
    if (CanvasTool* tool = ToolFor(m_CanvasOp)) tool->KeyUp(KeyCode, Shift);
}

CanvasTool* ucViewport::ToolFor(int32_t code) const {
    for (const ToolSlot& slot : m_Tools)
        for (int32_t c : slot.codes)
            if (c == code) return slot.tool.get();
    return nullptr;
}

void ucViewport::MakeTools() {
    m_Tools.clear();
    if (!m_ToolCanvas) m_ToolCanvas = std::make_unique<ToolCanvas>(*this);
    for (const CanvasToolEntry& e : CanvasTools()) m_Tools.push_back({e.codes, e.make(*m_ToolCanvas)});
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
    if (BezierTool* tool = Tool<BezierTool>(CanvasOpBezier)) tool->PlaceNode(Index, px, py);
    PaintVisibleArea();
    updateBezierNodePositions();
}

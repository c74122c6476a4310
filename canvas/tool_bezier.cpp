// The Bezier tool: the start line, the curve with its nodes, its acceptance and its abort.
#include "canvas/tool_bezier.h"

#include <cmath>
#include <memory>

#include "canvas/ToolCanvas.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

using basic::CLng;

namespace {

using canvas_util::MagOf;

// Image pixel of a canvas value: the whole part of value / Magnify plus the visible start.
int32_t CurveImageOf(int32_t v, int32_t M, int32_t start) {
    return int32_t(std::trunc(double(float(v) / float(M)))) + start;
}

// A GDI object selected for a scope, deleted after it is deselected.
template <class T>
struct CurveSelected {
    gdi::HDC dc;
    T obj;
    gdi::HGDIOBJ old = nullptr;
    CurveSelected(gdi::HDC d, T o) : dc(d), obj(o) {
        if (obj) old = gdi::SelectObject(dc, obj);
    }
    ~CurveSelected() {
        if (old) gdi::SelectObject(dc, old);
        if (obj) gdi::DeleteObject(obj);
    }
    CurveSelected(const CurveSelected&) = delete;
    CurveSelected& operator=(const CurveSelected&) = delete;
};

}  // namespace

void BezierTool::Press(int Button, int, float X, float Y) {
    ToolCanvas& v = canvas;
    if (Active) {
        if (Button != forms::vbRightButton) return;  // a press on a node goes to the node
        v.ShowBezierNodes(false);
        v.DIBwork2.ClearUp();
        Active = Dragging = false;
        v.NotifyBezierStatus.Raise();
        v.NotifyToPrepareUndo.Raise();
        return;
    }
    Dragging = true;
    v.StrokeX = v.EndX = CLng(X);
    v.StrokeY = v.EndY = CLng(Y);
    v.SnapPointToGrid(X, Y, 1);
    v.BandX1 = v.BandX2 = v.SnapX;
    v.BandY1 = v.BandY2 = v.SnapY;
    v.GetVisibleStartInfo(v.VisibleStartX, v.VisibleStartY);
    const int32_t M = MagOf(v.Magnify());
    v.BezierPoints[0] = GeoPoint{CurveImageOf(v.StrokeX, M, v.VisibleStartX), CurveImageOf(v.StrokeY, M, v.VisibleStartY)};
}

void BezierTool::Move(int, int, float X, float Y) {
    ToolCanvas& v = canvas;
    if (!Dragging) return;
    v.picDisp.Cls();
    v.EndX = CLng(X);
    v.EndY = CLng(Y);
    v.BandX2 = X;
    v.BandY2 = Y;
    v.DrawLineRubberBand(false);
}

void BezierTool::Release(int, int, float X, float Y) {
    ToolCanvas& v = canvas;
    if (!Dragging) return;
    Dragging = false;
    v.PaintVisibleArea();
    v.GetVisibleStartInfo(v.VisibleStartX, v.VisibleStartY);
    const int32_t M = MagOf(v.Magnify());
    v.BezierPoints[3] = GeoPoint{CurveImageOf(v.EndX, M, v.VisibleStartX), CurveImageOf(v.EndY, M, v.VisibleStartY)};
    if (PointDistance(v.BezierPoints[0], v.BezierPoints[3]) < 20) return;
    v.StraightBezierControls();
    if (!v.DIB.DIBhDIB()) return;
    if (!v.DIBwork2.CreateBlankDIB(v.DIB.DIBWidth(), v.DIB.DIBHeight(), 32, 0xFFFFFF)) return;
    v.DIB.PaintFromDIBtoDIB(v.DIB, v.DIBwork2, 0, 0);
    const GeoPoint p0 = v.BezierPoints[0], p3 = v.BezierPoints[3];
    if (v.AllowAntialiasing()) {
        if (v.BrushSize() == 1)
            v.BitsLineAAThinnest(p0.x, p0.y, p3.x, p3.y, v.ColorToUse(), 1, 1);
        else
            v.DrawSmoothThickLine(p0.x, p0.y, p3.x, p3.y, v.ColorToUse(), v.BrushSize(), true, false);
    } else {
        v.DrawThickLineBits(int16_t(p0.x), int16_t(p0.y), int16_t(p3.x), int16_t(p3.y), v.ColorToUse(), 1, true);
    }
    v.ShowBezierNodes(true);
    v.updateBezierNodePositions();
    v.PaintVisibleArea();
    Active = true;
    float cx = X, cy = Y;
    v.SetToolCursor(cx, cy);
}

void BezierTool::PlaceNode(int Index, int32_t ImageX, int32_t ImageY) {
    ToolCanvas& v = canvas;
    // Nodes exist only while a curve is active; a stray drop has nothing to move.
    if (!Active || Index < 0 || Index > 3) return;
    v.BezierPoints[Index] = GeoPoint{ImageX, ImageY};
    DrawCurve();
}

void BezierTool::DrawCurve() {
    ToolCanvas& v = canvas;
    if (!v.DIB.DIBhDIB()) return;
    // Without its snapshot the redraw would wipe the image.
    if (!v.DIBwork2.DIBhDIB() || v.DIBwork2.DIBWidth() != v.DIB.DIBWidth() || v.DIBwork2.DIBHeight() != v.DIB.DIBHeight())
        return;
    clsDIB temp;
    if (!temp.CreateBlankDIB(v.DIB.DIBWidth(), v.DIB.DIBHeight(), 32, 0xFFFFFF)) return;
    v.DIBwork2.PaintFromDIBtoDIB(v.DIBwork2, temp, 0, 0);
    const bool filled = v.BezierType() == 1;
    const bool aa = v.AllowAntialiasing();
    const gdi::HDC dc = temp.DIBhDC();
    {
        const int32_t penWidth = filled && aa ? 1 : v.BrushSize();
        if (filled) gdi::BeginPath(dc);
        auto pen = std::make_unique<CurveSelected<gdi::HPEN>>(dc, gdi::CreatePen(gdi::PS_SOLID, penWidth, v.ColorToUse()));
        gdi::PolyBezier(dc, v.BezierPoints, 4);
        if (filled) {
            gdi::EndPath(dc);
            {
                CurveSelected<gdi::HBRUSH> brush(dc, gdi::CreateSolidBrush(v.SecondColor()));
                gdi::StrokeAndFillPath(dc);
            }
            if (aa) {
                // the curve again at full width over the fill; the chord follows smooth below
                pen.reset();
                pen = std::make_unique<CurveSelected<gdi::HPEN>>(dc, gdi::CreatePen(gdi::PS_SOLID, v.BrushSize(), v.ColorToUse()));
                gdi::PolyBezier(dc, v.BezierPoints, 4);
            }
        }
    }
    temp.PaintFromDIBtoDIB(temp, v.DIB, 0, 0);
    temp.ClearUp();
    if (filled && aa) {
        const GeoPoint p0 = v.BezierPoints[0], p3 = v.BezierPoints[3];
        if (v.BrushSize() == 1)
            v.BitsLineAAThinnest(p0.x, p0.y, p3.x, p3.y, v.ColorToUse(), 1, 1);
        else
            v.DrawSmoothThickLine(p0.x, p0.y, p3.x, p3.y, v.ColorToUse(), v.BrushSize(), true, false);
    }
}

void BezierTool::Abort() {
    ToolCanvas& v = canvas;
    if (Active) {
        if (v.DIB.DIBhDIB() && v.DIBwork2.DIBhDIB() && v.DIB.DIBWidth() == v.DIBwork2.DIBWidth() &&
            v.DIB.DIBHeight() == v.DIBwork2.DIBHeight()) {
            v.DIB.PaintFromDIBtoDIB(v.DIBwork2, v.DIB, 0, 0);
            v.DIBwork2.ClearUp();
        }
    }
    Active = Dragging = false;
    v.ShowBezierNodes(false);
}

// A change of tool gives up the curve, drawn or not.
bool BezierTool::AbortShape() {
    Abort();
    return true;
}

// The start cursor until a curve is drawn; over a curve's nodes the arrow.
void BezierTool::ShowCursor(float, float) {
    canvas.picDisp.SetMousePointer(forms::vbCustom);
    if (Active) canvas.ClearPointerIcon();
    else canvas.ApplyCursor("BEZIERSTART");
}

// The polygon tool's clicks: the vertices of a manual polygon, its close and its abort, or an
// automatic polygon at a click.
#include "canvas/tool_polygon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "canvas/ToolCanvas.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

using basic::CLng;
using basic::IDiv;

namespace {

using namespace gdi::colour;
using canvas_util::MagOf;

// (x, y) lies within `reach` of the vertex on both axes.
bool NearVertex(GeoPoint a, int32_t x, int32_t y, int32_t reach) {
    // The comparison is strict and the area is a square: with a reach of 6, offsets of -5 to 5 on
    // both axes are near and 6 is not.
    return std::abs(x - a.x) < reach && std::abs(y - a.y) < reach;
}

}  // namespace

// ---- mouse steps ----

void PolygonTool::Press(int Button, int, float X, float Y) {
    ToolCanvas& v = canvas;
    // The right button does its work in Release, where it closes a manual polygon, so its press
    // must not add a vertex.
    if (Button == forms::vbRightButton) return;
    if (v.PolygonDrawMethod != 1) {
        ManualPress(Button, X, Y);
        return;
    }
    const int32_t M = MagOf(v.Magnify());
    v.GetVisibleStartInfo(v.VisibleStartX, v.VisibleStartY);
    // Turns a place in the view into an image pixel: divide by the magnification, cut the
    // fraction, add the first visible pixel. With X = 37, M = 4 and a visible start of 10 this is
    // 9 + 10 = 19.
    const int32_t x = int32_t(std::trunc(double(X) / M)) + v.VisibleStartX;
    const int32_t y = int32_t(std::trunc(double(Y) / M)) + v.VisibleStartY;
    v.picDisp.Cls();
    // The automatic polygon is no crop shape: every style that drew is an undo step.
    if (v.DrawAutoPolygon(x, y)) v.NotifyToPrepareUndo.Raise();
}

// The first press takes the snapshot and starts the vertex list; each later one draws a side from
// the last vertex, held in StrokeX and StrokeY, and appends the new one.
void PolygonTool::ManualPress(int, float X, float Y) {
    ToolCanvas& v = canvas;
    const int32_t M = MagOf(v.Magnify());
    v.GetVisibleStartInfo(v.VisibleStartX, v.VisibleStartY);
    const int32_t x = int32_t(std::trunc(double(X) / M)) + v.VisibleStartX;
    const int32_t y = int32_t(std::trunc(double(Y) / M)) + v.VisibleStartY;
    v.picDisp.Cls();
    if (!Active) {
        Active = true;
        // Lets Release tell the end of this first press from the later ones.
        FirstClick = true;
        // DIBwork2 gets the image as it is before any side is drawn, for Abort to put back. If it
        // can't be created the polygon still starts, and Abort checks for the snapshot before
        // using it.
        if (v.DIBwork2.CreateBlankDIB(v.DIB.DIBWidth(), v.DIB.DIBHeight(), 32, kWhite))
            v.DIB.PaintFromDIBtoDIB(v.DIB, v.DIBwork2, 0, 0);
        v.StrokeX = x;
        v.StrokeY = y;
        v.PolygonPoints.assign(1, GeoPoint{x, y});
        v.PolygonPointCount = 1;
    } else {
        // The count and the list are separate members of the canvas; the smaller of the two keeps
        // the index below within the list.
        const int32_t count = std::min<int32_t>(v.PolygonPointCount, int32_t(v.PolygonPoints.size()));
        // A press close to the last vertex is ignored, so a double click adds no tiny side.
        if (count >= 1 && NearVertex(v.PolygonPoints[size_t(count - 1)], x, y, v.BrushSize() + 2)) return;
        // A full vertex list takes no more sides: they would not belong to the final polygon.
        if (count >= ToolCanvas::kMaxPolygonPoints) return;
        v.EndX = x;
        v.EndY = y;
        if (v.AllowAntialiasing()) {
            ToolCanvas::StrokeScope stroke(v, v.ColorToUse());
            v.BitsLineAAThinnest(v.StrokeX, v.StrokeY, x, y, v.ColorToUse());
        } else {
            v.DrawPenLine(v.StrokeX, v.StrokeY, x, y, v.ColorToUse(), 1, 0, false);
        }
        // Moved only after the side is drawn, since the line above starts from the old values.
        v.StrokeX = x;
        v.StrokeY = y;
        // Drops entries beyond the count before appending, so the list and PolygonPointCount agree
        // again.
        v.PolygonPoints.resize(size_t(count));
        v.PolygonPoints.push_back(GeoPoint{x, y});
        v.PolygonPointCount = count + 1;
        v.PaintVisibleArea();
    }
    // The rubber band is kept in view coordinates, while the vertices are image pixels.
    v.BandX1 = v.BandX2 = X;
    v.BandY1 = v.BandY2 = Y;
}

void PolygonTool::Move(int, int, float X, float Y) {
    ToolCanvas& v = canvas;
    if (!Active) return;
    const bool inside = X > 1 && X < v.picDisp.ScaleWidth() - 2 && Y > 1 && Y < v.picDisp.ScaleHeight() - 2;
    // At the border of the view the area is repainted without a band and nothing is measured.
    if (!inside) {
        v.PaintVisibleArea();
        return;
    }
    v.picDisp.Cls();
    v.BandX2 = X;
    v.BandY2 = Y;
    const int32_t count = std::min<int32_t>(v.PolygonPointCount, int32_t(v.PolygonPoints.size()));
    v.DrawLineRubberBand(count == 1);
    // A turn angle needs two vertices and the pointer, so with one vertex only the band is shown.
    if (count < 2) return;
    const int32_t M = MagOf(v.Magnify());
    v.GetVisibleStartInfo(v.VisibleStartX, v.VisibleStartY);
    const GeoPoint p{IDiv(CLng(X), M) + v.VisibleStartX, IDiv(CLng(Y), M) + v.VisibleStartY};
    const GeoPoint last = v.PolygonPoints[size_t(count - 1)], prev = v.PolygonPoints[size_t(count - 2)];
    v.DispMeasurePolygonLine.Raise(PointDistance(last, p),
                                 double(TurnAngleDegrees(prev.x, prev.y, last.x, last.y, p.x, p.y)));
}

void PolygonTool::Release(int Button, int, float X, float Y) {
    ToolCanvas& v = canvas;
    // The automatic polygon was finished by its press and has nothing to do here.
    if (v.PolygonDrawMethod == 1 || !Active) return;
    const int32_t M = MagOf(v.Magnify());
    v.GetVisibleStartInfo(v.VisibleStartX, v.VisibleStartY);
    const int32_t x = IDiv(CLng(X), M) + v.VisibleStartX;
    const int32_t y = IDiv(CLng(Y), M) + v.VisibleStartY;
    if (FirstClick) {
        FirstClick = false;
        return;
    }
    // Left presses have already added their vertex, so only a right release goes on to close the
    // polygon.
    if (Button != forms::vbRightButton) return;
    const int32_t count = std::min<int32_t>(v.PolygonPointCount, int32_t(v.PolygonPoints.size()));
    const int32_t reach = v.BrushSize() + 2;
    const bool onLast = count >= 1 && NearVertex(v.PolygonPoints[size_t(count - 1)], x, y, reach);
    // Two vertices and a closing click on their line or on the second one make no polygon:
    // abandon it and take back its side.
    if (count < 2 ||
        (count == 2 && (onLast || PointsCollinear(v.PolygonPoints[0], v.PolygonPoints[1], GeoPoint{x, y})))) {
        // Abort restores the image but does not repaint, so the repaint has to follow it.
        Abort();
        v.PaintVisibleArea();
        return;
    }
    Active = false;
    // A closing click away from the last vertex becomes a vertex itself: three vertices and a
    // right click elsewhere make four, while a right click on the third leaves three.
    if (!onLast) {
        v.EndX = x;
        v.EndY = y;
        v.DrawPenLine(v.StrokeX, v.StrokeY, x, y, v.ColorToUse(), 1, 0, false);
        v.StrokeX = x;
        v.StrokeY = y;
        v.PolygonPoints.resize(size_t(count));
        v.PolygonPoints.push_back(GeoPoint{x, y});
        v.PolygonPointCount = count + 1;
    }
    if (v.DrawPolygonFromPoints(v.PolygonOperationType(), v.BrushSize())) {
        // Operation types above 5 raise the crop event in place of the undo step.
        if (v.PolygonOperationType() > 5)
            v.NotifyPolygonCrop.Raise();
        else
            v.NotifyToPrepareUndo.Raise();
    }
    v.DIBwork2.ClearUp();
}

void PolygonTool::Abort() {
    ToolCanvas& v = canvas;
    if (!Active) return;
    // Before the first release no side has been drawn, so there is nothing to take back. The
    // snapshot is used only when both images exist and have the same size.
    if (!FirstClick && v.DIB.DIBhDIB() && v.DIBwork2.DIBhDIB() && v.DIB.DIBWidth() == v.DIBwork2.DIBWidth() &&
        v.DIB.DIBHeight() == v.DIBwork2.DIBHeight()) {
        v.DIB.PaintFromDIBtoDIB(v.DIBwork2, v.DIB, 0, 0);
    }
    v.DIBwork2.ClearUp();
    Active = false;
    v.PolygonPointCount = 0;
}

// Tells the caller whether there was a polygon to give up.
bool PolygonTool::AbortShape() {
    if (!Active) return false;
    Abort();
    return true;
}


// Shared between the line, shape, path and flood-fill files of the drawing layer.
#pragma once

#include "platform/gdi/gdi_internal.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

namespace gdi {

struct PtF { double x = 0, y = 0; };
struct Pt64 { int64_t x = 0, y = 0; };

// Receives one run of pixels x0 <= x < x1 on row y.
using SpanFn = std::function<void(int y, int x0, int x1)>;

// Scan conversion with pixel centres: pixel (x, y) is inside when (x + 0.5, y + 0.5) is, edges
// on the top and left count as inside, those on the right and bottom not. So the polygon
// (0,0) (4,0) (4,3) (0,3) covers x 0..3, y 0..2. Only rows yLo <= y < yHi are produced; each
// row's runs come left to right, disjoint and not touching.
void FillPolygonSpans(const POINT* pts, const int* counts, int polys, int mode, const SpanFn& fn,
                      int yLo = INT_MIN, int yHi = INT_MAX);
void FillPolygonsF(const std::vector<std::vector<PtF>>& polys, int mode, int yLo, int yHi,
                   const SpanFn& fn);

// Logical to device coordinates without overflow.
inline Pt64 Dev64(const DeviceContext& dc, int x, int y) {
    return Pt64{int64_t(x) - dc.s.windowOrg.x + dc.s.viewportOrg.x,
                int64_t(y) - dc.s.windowOrg.y + dc.s.viewportOrg.y};
}

// A figure: device points (pixel indices for strokes), open or closed.
struct Figure {
    std::vector<PtF> pts;
    bool closed = false;
};

// Draws figures with the selected pen and draw mode: cosmetic pens pixel by pixel (the style
// running on through all the segments of one figure), wide pens as the union of the segment,
// join and cap shapes so that no pixel is touched twice. `rectJoins` asks for mitred corners
// from a pen made by CreatePen (Rectangle draws square corners).
void StrokeFigures(DeviceContext& dc, const std::vector<Figure>& figs, bool rectJoins = false);
// The shapes a wide pen covers along the figures, as polygons to fill together with WINDING.
// Coordinates continuous: pixel (x, y) has its centre at (x + 0.5, y + 0.5).
void WidePenPieces(const Pen& pen, const std::vector<Figure>& figs, bool rectJoins,
                   std::vector<std::vector<PtF>>& out);
// Fills the figures (all taken as closed) with the brush, the fill mode and the draw mode.
void FillFigures(DeviceContext& dc, const std::vector<Figure>& figs, int mode);
// Cubic Bezier from p0 to p3 as a polyline within half a pixel; appends the points after p0.
void FlattenBezier(PtF p0, PtF p1, PtF p2, PtF p3, std::vector<PtF>& out);

// Whether the pen draws anything, and whether it is drawn as polygons.
bool PenVisible(const Pen* pen);
bool PenIsWide(const Pen* pen);
int PenWidth(const Pen* pen);

// Path recording (path.cpp); device coordinates. True when the path is open and took the call.
bool PathOpen(const DeviceContext& dc);
void PathMoveTo(DeviceContext& dc, Pt64 p);
void PathLinesTo(DeviceContext& dc, Pt64 from, const Pt64* pts, size_t n);
void PathBeziersTo(DeviceContext& dc, Pt64 from, const Pt64* pts, size_t n);
void PathPolygon(DeviceContext& dc, const Pt64* pts, size_t n);
void PathRectangle(DeviceContext& dc, int64_t l, int64_t t, int64_t r, int64_t b);
void PathRoundRect(DeviceContext& dc, int64_t l, int64_t t, int64_t r, int64_t b, int64_t w,
                   int64_t h);
// kind: 0 arc, 1 arc continuing from `from` (ArcTo, AngleArc), 2 chord, 3 pie. The arc is on
// the ellipse of the box, from angle a0 sweeping `sweep` radians (positive counter-clockwise on
// screen).
void PathArc(DeviceContext& dc, int kind, double l, double t, double r, double b, double a0,
             double sweep, Pt64 from);

}  // namespace gdi

// The polygon tool's drawing (tool_polygon.cpp): a polygon from its vertices in the chosen style,
// and automatic regular polygons and stars of preset size.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "canvas/tool_polygon.h"
#include "canvas/ucViewport.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

using basic::CLng;

namespace {

using namespace gdi::colour;

// Styles 1, 4 and 7 are filled whole and 0, 3 and 6 are border only. DrawAutoPolygon gives any
// other value a coloured border around a white inside.
bool IsFilledType(int16_t t) { return t == 1 || t == 4 || t == 7; }
bool IsOutlineType(int16_t t) { return t == 0 || t == 3 || t == 6; }

using canvas_util::BrushPtr;
using canvas_util::RegionPtr;

bool FillRegionOnDC(gdi::HDC dc, gdi::HRGN rgn, uint32_t colour) {
    BrushPtr brush(gdi::CreateSolidBrush(colour & 0xFFFFFF));
    if (!brush) return false;
    return gdi::FillRgn(dc, rgn, brush.get()) != 0;
}

}  // namespace

// ---- automatic polygons and stars ----

std::vector<GeoPoint> ucViewport::AutoPolygonVertices(int32_t cx, int32_t cy, int32_t inset) const {
    // The corners are set at equal angles around (cx, cy). A count below 1 gives an empty list.
    // The inset shortens the radii but leaves the number of corners alone, so two calls with
    // different insets give lists that match corner for corner.
    const int32_t n = m_PolygonNumPoints;
    if (n < 1) return {};
    const int32_t R = m_PolygonRadius;
    float f = m_PolygonConcaveFactor;
    // Stars with few points are drawn in deeper: with n = 5, a factor of 0.5 becomes 0.25, and a
    // radius of 100 gives an inner radius of 25.
    if (f < 1.0f && n < 9) f = f * float(n) / 10.0f;
    const bool regular = f == 1.0f;
    // Only a factor of exactly 1 gives a plain polygon. Any other value doubles the corners, so
    // that 5 points take 10 vertices, inner at even k and outer at odd k.
    const int32_t m = regular ? n : 2 * n;
    const int32_t inner = CLng(double(f * float(R)));
    const double s = 6.28318530718 / m;
    const float rho = float(m_PolygonAngle) * 0.017453292f;
    std::vector<GeoPoint> v(static_cast<size_t>(m));
    // The first corner starts a quarter turn from the x axis, so at angle setting 0 it has the
    // same x as the centre and the larger y.
    float theta = 1.5707964f;
    for (int32_t k = 0; k < m; ++k) {
        const int32_t rk = (regular ? R : (k % 2 == 0 ? inner : R)) - inset;
        const double t = double(theta + rho);
        v[size_t(k)] = GeoPoint{CLng(rk * std::cos(t) + cx), CLng(rk * std::sin(t) + cy)};
        theta = float(double(theta) + s);
    }
    return v;
}

// Builds the shape as regions and fills them, without the smoothing that DrawPolygonFromPoints
// offers. The result is false on a failure, but also when the shape lies wholly off the image.
bool ucViewport::DrawAutoPolygon(int32_t cx, int32_t cy) {
    if (m_PolygonNumPoints < 1 || !DIB.DIBhDIB()) return false;
    try {
        // The border depth is measured along the radius: a brush of 5 gives 7, and a brush of 0 or
        // 1 gives 2. Across the side of a regular polygon it is thinner, about half of that for a
        // triangle.
        const int32_t d = m_BrushSize >= 2 ? m_BrushSize + 2 : 2;
        const std::vector<GeoPoint> outer = AutoPolygonVertices(cx, cy, 0), inside = AutoPolygonVertices(cx, cy, d);
        const int32_t m = int32_t(outer.size());
        const gdi::HDC dc = DIB.DIBhDC();
        const int16_t type = m_PolygonOperationType;
        RegionPtr out(gdi::CreatePolygonRgn(outer.data(), m, gdi::WINDING));
        if (!out) return false;
        // Whether any of the shape lies over the image (the platform clips the rest).
        const gdi::RECT image{0, 0, DIB.DIBWidth(), DIB.DIBHeight()};
        const bool overImage = gdi::RectInRegion(out.get(), &image) != 0;
        if (IsFilledType(type)) {
            if (!FillRegionOnDC(dc, out.get(), m_ColorToUse)) return false;
        } else {
            RegionPtr in(gdi::CreatePolygonRgn(inside.data(), m, gdi::WINDING));
            RegionPtr ring(gdi::CreateRectRgn(0, 0, 0, 0));
            if (!in || !ring) return false;
            // The border is the outer shape minus the inset one, so an outline style leaves the
            // pixels inside untouched.
            if (gdi::CombineRgn(ring.get(), out.get(), in.get(), gdi::RGN_DIFF) == 0) return false;
            if (!FillRegionOnDC(dc, ring.get(), m_ColorToUse)) return false;
            if (!IsOutlineType(type) && !FillRegionOnDC(dc, in.get(), kWhite)) return false;
        }
        PaintVisibleArea();
        // Every style that drew tells the host, so that it can keep the change for undo.
        return overImage;
    } catch (...) {
        return false;
    }
}

// ---- the closed polygon through the vertex list ----

bool ucViewport::DrawPolygonFromPoints(int16_t operationType, int32_t penWidth) {
    // The count is held to the real length of the list, because the two are separate members. A
    // closed shape needs at least three vertices.
    const int32_t count = std::min<int32_t>(PolygonPointCount, int32_t(PolygonPoints.size()));
    if (count <= 2 || !DIB.DIBhDIB()) return false;
    forms::BusyPointer hourglass;
    try {
        int32_t w = penWidth;
        if (IsFilledType(operationType)) {
            RegionPtr rgn(gdi::CreatePolygonRgn(PolygonPoints.data(), count, gdi::WINDING));
            if (!rgn || !FillRegionOnDC(DIB.DIBhDC(), rgn.get(), m_ColorToUse)) return false;
            // The region fill has hard, stepped edges, so the sides are drawn over them at least 6
            // wide.
            w = std::max(w, 6);
        }
        const uint32_t c = m_ColorToUse;
        for (int32_t i = 0; i < count; ++i) {
            // The remainder brings the last side back to vertex 0, so the list must not repeat its
            // first point at the end.
            const GeoPoint p = PolygonPoints[size_t(i)], q = PolygonPoints[size_t((i + 1) % count)];
            if (!m_AllowAntialiasing)
                DrawPenLine(p.x, p.y, q.x, q.y, c, std::max(w, 1), 0, false);
            else if (w <= 1)
                BitsLineAAThinnest(p.x, p.y, q.x, q.y, c);
            else if (w <= 4)
                DrawSmoothThickLine(p.x, p.y, q.x, q.y, c, w, true, false);
            else
                DrawSmoothThickLine(p.x, p.y, q.x, q.y, c, w - 2, true, false);
        }
        // Smooth sides wider than 4 were drawn 2 narrower in the loop. The strands now bring them
        // to the full width, and they go on last so that they cover the joins.
        if (m_AllowAntialiasing && w > 4) DrawPolygonEdgeStrands(w);
        PaintVisibleArea();
        return true;
    } catch (...) {
        return false;
    }
}

// The outer strands of each wide side, cut where they meet the neighbouring sides' strands, so
// that the corners are mitred and smooth.
void ucViewport::DrawPolygonEdgeStrands(int32_t w) {
    const int32_t count = std::min<int32_t>(PolygonPointCount, int32_t(PolygonPoints.size()));
    if (count <= 2) return;
    // Strands per edge: 3 for a width up to 6, 4 up to 12, then 5. A width of 10 draws strands 1
    // to 4 and 7 to 10, and leaves the middle to the thick lines already drawn.
    const int32_t s = w <= 6 ? 3 : (w <= 12 ? 4 : 5);
    StrokeScope stroke(*this, m_ColorToUse);
    // Wraps at both ends: index -1 is the last vertex and index count is the first.
    auto vertex = [&](int32_t i) { return PolygonPoints[size_t(((i % count) + count) % count)]; };
    auto strand = [](const GeoCorners& b, int32_t k) {
        return GeoSegment{PointAlongLine(b.A, b.B, k), PointAlongLine(b.C, b.D, k)};
    };
    auto band = [w](GeoPoint p, GeoPoint q) { return RotatedRectCorners(p.x, p.y, q.x, q.y, w); };
    std::vector<int32_t> ks;
    for (int32_t k = 1; k <= s; ++k) ks.push_back(k);
    for (int32_t k = w - s + 1; k <= w; ++k) ks.push_back(k);
    for (int32_t i = 0; i < count; ++i) {
        const GeoPoint before = vertex(i - 1), here = vertex(i), next = vertex(i + 1), after = vertex(i + 2);
        const GeoCorners bPrev = band(before, here), bSide = band(here, next), bNext = band(next, after);
        for (const int32_t k : ks) {
            const GeoSegment side = strand(bSide, k);
            GeoPoint atNext{}, atHere{};
            // Strand k is cut by strand k of both neighbours, so each k forms its own closed
            // outline. If either crossing comes back as -1, the strand keeps its full uncut
            // length.
            const int32_t k1 = IntersectLines(side, strand(bNext, k), atNext);
            const int32_t k2 = IntersectLines(strand(bPrev, k), side, atHere);
            if (k1 == -1 || k2 == -1)
                DrawSmoothStrand(side.p1.x, side.p1.y, side.p2.x, side.p2.y, m_ColorToUse);
            else
                DrawSmoothStrand(atHere.x, atHere.y, atNext.x, atNext.y, m_ColorToUse);
        }
    }
    // Wide corners also get a round dab, 6 narrower than the side: a width of 12 stamps 6.
    if (w > 8)
        for (int32_t i = 0; i < count; ++i) StampRoundDab(vertex(i).x, vertex(i).y, w - 6, true, false);
}

// A polygon counts as under way only while its tool is the chosen one, is active and is past its
// first click.
bool ucViewport::PolygonInProgress() const {
    const PolygonTool* tool = Tool<PolygonTool>(CanvasOpPolygon);
    return m_CanvasOp == CanvasOpPolygon && tool && tool->Active && !tool->FirstClick;
}

void ucViewport::PolygonAbort() {
    if (PolygonTool* tool = Tool<PolygonTool>(CanvasOpPolygon)) tool->Abort();
}

// Reading this value has a side effect: a polygon under way is aborted and the view repainted
// before the method is returned. Code that only wants to ask should use PolygonInProgress.
int16_t ucViewport::PolygonDrawMethod() {
    PolygonTool* tool = Tool<PolygonTool>(CanvasOpPolygon);
    if (tool && tool->Active && !tool->FirstClick) {
        tool->Abort();
        PaintVisibleArea();
    }
    return m_PolygonDrawMethod;
}

// Method 1 resets the tool's two flags directly, without the Abort and repaint that the getter
// does. Other values leave the tool as it is.
void ucViewport::SetPolygonDrawMethod(int16_t v) {
    m_PolygonDrawMethod = v;
    if (v != 1) return;
    if (PolygonTool* tool = Tool<PolygonTool>(CanvasOpPolygon)) tool->Active = tool->FirstClick = false;
}

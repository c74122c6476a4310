// Paths: recording figures while a path is open, then stroking, filling, flattening,
// widening, turning into regions and clip regions.
#include "platform/gdi/draw_internal.h"
#include "platform/gdi/path_internal.h"

#include <algorithm>
#include <cmath>

namespace gdi {

namespace {
// Rows a path may cover when it becomes spans; beyond that the call fails.
constexpr double kMaxRows = double(1 << 24);

POINT ClampPt(Pt64 p) { return POINT{ClampInt(p.x), ClampInt(p.y)}; }
// Rounds to the nearest whole coordinate with halves going up: 2.5 gives 3 and -2.5 gives -2.
Pt64 RoundF(double x, double y) {
    auto r = [](double v) -> int64_t {
        // The test is negated so that NaN, which fails every comparison, also lands here.
        // Converting NaN or an out-of-range double to int64_t is undefined.
        if (!(v > -4.0e18)) return int64_t(-4e18);
        if (v > 4.0e18) return int64_t(4e18);
        return int64_t(std::floor(v + 0.5));
    };
    return Pt64{r(x), r(y)};
}

// The two arrays must grow together: types[i] describes pts[i] throughout the path code.
void Add(DeviceContext& dc, Pt64 p, uint8_t type) {
    dc.path.pts.push_back(ClampPt(p));
    dc.path.types.push_back(type);
}

// True when the last point is a move that nothing was drawn from yet. Callers overwrite such a
// point instead of appending, so repeated moves leave one entry.
bool LoneMove(const Path& p) { return !p.types.empty() && p.types.back() == PT_MOVETO; }

// Lines and curves go on from `from`: a new figure starts there unless the last figure is
// still open and ends at that point.
void EnsureFigure(DeviceContext& dc, Pt64 from) {
    Path& p = dc.path;
    POINT f = ClampPt(from);
    // Compared after clamping, because stored points are clamped; a raw far-off `from` would never
    // match and would split the figure.
    if (!p.pts.empty() && !(p.types.back() & PT_CLOSEFIGURE) && p.pts.back().x == f.x &&
        p.pts.back().y == f.y)
        return;
    if (LoneMove(p)) p.pts.back() = f;
    else Add(dc, from, PT_MOVETO);
}

// The closing edge is only a flag on the last point; the start point is not repeated.
void CloseLast(DeviceContext& dc) {
    if (!dc.path.types.empty()) dc.path.types.back() |= PT_CLOSEFIGURE;
}

// Device y grows downwards, so subtracting the sine makes angles run counter-clockwise: a = pi/2
// gives the top point (cx, cy - ry).
PtF EllipsePoint(double cx, double cy, double rx, double ry, double a) {
    return PtF{cx + rx * std::cos(a), cy - ry * std::sin(a)};
}

// Appends the Bezier points of an elliptic arc (its start point is already in the path).
void ArcBeziers(DeviceContext& dc, double cx, double cy, double rx, double ry, double a0,
                double sweep) {
    // One curve per quarter turn at most. The 1e-9 keeps rounding noise from adding a curve, so a
    // sweep of pi gives 2, not 3; a zero sweep still gives 1.
    int k = std::max(1, int(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
    double phi = sweep / k;
    // Handle length relative to the tangent, about 0.5523 for a quarter turn. A negative sweep
    // makes it negative, which turns the handles the right way round.
    double h = 4.0 / 3.0 * std::tan(phi / 4);
    for (int i = 0; i < k; ++i) {
        double t0 = a0 + phi * i, t1 = t0 + phi;
        PtF p0 = EllipsePoint(cx, cy, rx, ry, t0), p3 = EllipsePoint(cx, cy, rx, ry, t1);
        // Derivatives of EllipsePoint by angle, at the start and at the end of this piece.
        PtF d0{-rx * std::sin(t0), -ry * std::cos(t0)}, d1{-rx * std::sin(t1), -ry * std::cos(t1)};
        Add(dc, RoundF(p0.x + h * d0.x, p0.y + h * d0.y), PT_BEZIERTO);
        Add(dc, RoundF(p3.x - h * d1.x, p3.y - h * d1.y), PT_BEZIERTO);
        Add(dc, RoundF(p3.x, p3.y), PT_BEZIERTO);
    }
}

// The path's figures in device coordinates, Beziers flattened.
std::vector<Figure> PathFigures(const Path& p) {
    std::vector<Figure> out;
    Figure cur;
    const size_t n = p.pts.size();
    auto flush = [&]() {
        // Figures under two points are dropped: a lone move, or the start point left over after a
        // close.
        if (cur.pts.size() >= 2) out.push_back(cur);
        cur = Figure{};
    };
    for (size_t i = 0; i < n; ++i) {
        uint8_t type = uint8_t(p.types[i] & ~PT_CLOSEFIGURE);
        PtF q{double(p.pts[i].x), double(p.pts[i].y)};
        size_t last = i;
        if (type == PT_MOVETO) {
            flush();
            cur.pts.push_back(q);
        } else if (type == PT_BEZIERTO && i + 2 < n) {
            // A curve with no current point starts at its own first control point.
            if (cur.pts.empty()) cur.pts.push_back(q);
            PtF q1{double(p.pts[i + 1].x), double(p.pts[i + 1].y)};
            PtF q2{double(p.pts[i + 2].x), double(p.pts[i + 2].y)};
            FlattenBezier(cur.pts.back(), q, q1, q2, cur.pts);
            // A curve uses three entries, and its close flag is read from the third. With the
            // loop's own ++i, the next entry is i + 3.
            last = i + 2;
            i += 2;
        } else {
            // Takes line points, and also Bezier points with fewer than three entries left, as
            // straight lines.
            cur.pts.push_back(q);
        }
        if (p.types[last] & PT_CLOSEFIGURE) {
            cur.closed = true;
            // Copied before flush(), which resets the figure.
            PtF start = cur.pts.front();
            flush();
            cur.pts.push_back(start);  // what follows goes on from the figure's start
        }
    }
    flush();
    return out;
}

bool PathSpans(const std::vector<std::vector<PtF>>& polys, int mode, std::vector<Span>& spans) {
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const auto& poly : polys)
        for (const PtF& q : poly) { lo = std::min(lo, q.y); hi = std::max(hi, q.y); }
    // Without any points the limits keep their starting values; that is a success with no spans.
    if (lo > hi) return true;
    if (hi - lo > kMaxRows) return false;
    // Leaves a spare row on either side: y from 2.5 to 7.2 gives rows 1 to 9. The limits keep the
    // conversion to int and the extra row within range.
    int yLo = int(std::floor(std::max(lo, -2147483000.0))) - 1;
    int yHi = int(std::ceil(std::min(hi, 2147483000.0))) + 1;
    FillPolygonsF(polys, mode, yLo, yHi,
                  [&](int y, int x0, int x1) { spans.push_back(Span{y, x0, x1}); });
    return true;
}

bool FigureSpans(const std::vector<Figure>& figs, int mode, std::vector<Span>& spans) {
    std::vector<std::vector<PtF>> polys;
    for (const Figure& f : figs) polys.push_back(f.pts);
    return PathSpans(polys, mode, spans);
}

bool Closed(HDC hdc) { return hdc && hdc->path.state == Path::Closed; }
}  // namespace


bool PathOpen(const DeviceContext& dc) { return dc.path.state == Path::Open; }

// Unlike PathAddPoints, this and the figure builders below do not check that the path is open; the
// caller has to.
void PathMoveTo(DeviceContext& dc, Pt64 p) {
    if (LoneMove(dc.path)) dc.path.pts.back() = ClampPt(p);
    else Add(dc, p, PT_MOVETO);
}

void PathLinesTo(DeviceContext& dc, Pt64 from, const Pt64* pts, size_t n) {
    EnsureFigure(dc, from);
    for (size_t i = 0; i < n; ++i) Add(dc, pts[i], PT_LINETO);
}

void PathBeziersTo(DeviceContext& dc, Pt64 from, const Pt64* pts, size_t n) {
    EnsureFigure(dc, from);
    // Only whole triples are taken: with n = 7 the last point is ignored.
    for (size_t i = 0; i + 2 < n; i += 3) {
        Add(dc, pts[i], PT_BEZIERTO);
        Add(dc, pts[i + 1], PT_BEZIERTO);
        Add(dc, pts[i + 2], PT_BEZIERTO);
    }
}

void PathPolygon(DeviceContext& dc, const Pt64* pts, size_t n) {
    if (n == 0) return;
    PathMoveTo(dc, pts[0]);
    for (size_t i = 1; i < n; ++i) Add(dc, pts[i], PT_LINETO);
    CloseLast(dc);
}

void PathRectangle(DeviceContext& dc, int64_t l, int64_t t, int64_t r, int64_t b) {
    if (r == l || b == t) return;
    // Right and bottom pulled in, so that filling the figure gives Rectangle's pen-less area.
    Pt64 p[4] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}};
    PathPolygon(dc, p, 4);
}

void PathRoundRect(DeviceContext& dc, int64_t l, int64_t t, int64_t r, int64_t b, int64_t w,
                   int64_t h) {
    if (r == l || b == t) return;
    double L = double(l), T = double(t), R = double(r - 1), B = double(b - 1);
    // w and h are full corner diameters, limited to the box and then halved. With R - L = 40 and w
    // = 100, rx is 20 and the top and bottom edges shrink to nothing.
    double rx = std::min(double(w), R - L) / 2, ry = std::min(double(h), B - T) / 2;
    if (rx <= 0 || ry <= 0) {
        PathRectangle(dc, l, t, r, b);
        return;
    }
    auto lineTo = [&](double x, double y) {
        Pt64 q = RoundF(x, y);
        POINT c = ClampPt(q);
        // Avoids a zero-length line where the previous arc already ended on this point.
        if (dc.path.pts.back().x != c.x || dc.path.pts.back().y != c.y) Add(dc, q, PT_LINETO);
    };
    // Runs counter-clockwise from the right edge: top right, top left, bottom left, bottom right.
    // Each lineTo puts the next arc's start in the path, as ArcBeziers needs, and closing the
    // figure draws the right edge.
    PathMoveTo(dc, RoundF(R, T + ry));
    ArcBeziers(dc, R - rx, T + ry, rx, ry, 0, kPi / 2);
    lineTo(L + rx, T);
    ArcBeziers(dc, L + rx, T + ry, rx, ry, kPi / 2, kPi / 2);
    lineTo(L, B - ry);
    ArcBeziers(dc, L + rx, B - ry, rx, ry, kPi, kPi / 2);
    lineTo(R - rx, B);
    ArcBeziers(dc, R - rx, B - ry, rx, ry, 3 * kPi / 2, kPi / 2);
    CloseLast(dc);
}

void PathArc(DeviceContext& dc, int kind, double l, double t, double r, double b, double a0,
             double sweep, Pt64 from) {
    double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    PtF s = EllipsePoint(cx, cy, rx, ry, a0);
    Pt64 sp = RoundF(s.x, s.y);
    // Kind 1 joins the arc to the current position by a line, kind 3 starts at the centre, and the
    // others start at the arc itself.
    switch (kind) {
    case 1:
        EnsureFigure(dc, from);
        if (dc.path.pts.back().x != ClampPt(sp).x || dc.path.pts.back().y != ClampPt(sp).y)
            Add(dc, sp, PT_LINETO);
        break;
    case 3:
        PathMoveTo(dc, RoundF(cx, cy));
        Add(dc, sp, PT_LINETO);
        break;
    default: PathMoveTo(dc, sp); break;
    }
    ArcBeziers(dc, cx, cy, rx, ry, a0, sweep);
    // For kind 2 the closing edge is the chord, for kind 3 the radius back to the centre. Kinds 0
    // and 1 stay open.
    if (kind >= 2) CloseLast(dc);
}

void PathAddPoints(DeviceContext& dc, const POINT* pts, const uint8_t* types, int n) {
    if (!PathOpen(dc) || !pts || !types || n <= 0) return;
    for (int i = 0; i < n; ++i) {
        dc.path.pts.push_back(pts[i]);
        dc.path.types.push_back(types[i]);
    }
}

// ---- calls --------------------------------------------------------------------------------

BOOL BeginPath(HDC hdc) {
    if (!hdc) return 0;
    hdc->path.Clear();
    hdc->path.state = Path::Open;
    return 1;
}

BOOL EndPath(HDC hdc) {
    if (!hdc || hdc->path.state != Path::Open) return 0;
    hdc->path.state = Path::Closed;
    return 1;
}

BOOL AbortPath(HDC hdc) {
    if (!hdc) return 0;
    hdc->path.Clear();
    return 1;
}

BOOL CloseFigure(HDC hdc) {
    if (!hdc || hdc->path.state != Path::Open || hdc->path.pts.empty()) return 0;
    if (hdc->path.types.back() & PT_CLOSEFIGURE) return 0;  // no figure open
    CloseLast(*hdc);
    return 1;
}

BOOL StrokePath(HDC hdc) {
    if (!Closed(hdc)) return 0;
    std::vector<Figure> figs = PathFigures(hdc->path);
    // The path is used up by the call; the figures are separate copies, so they outlive it.
    hdc->path.Clear();
    StrokeFigures(*hdc, figs);
    return 1;
}

BOOL FillPath(HDC hdc) {
    if (!Closed(hdc)) return 0;
    std::vector<Figure> figs = PathFigures(hdc->path);
    hdc->path.Clear();
    FillFigures(*hdc, figs, hdc->s.polyFillMode);
    return 1;
}

BOOL StrokeAndFillPath(HDC hdc) {
    if (!Closed(hdc)) return 0;
    std::vector<Figure> figs = PathFigures(hdc->path);
    hdc->path.Clear();
    // Filled first, so that the outline lies on top of the interior.
    FillFigures(*hdc, figs, hdc->s.polyFillMode);
    for (Figure& f : figs) f.closed = true;  // filled figures are outlined whole
    StrokeFigures(*hdc, figs);
    return 1;
}

BOOL FlattenPath(HDC hdc) {
    if (!Closed(hdc)) return 0;
    Path& p = hdc->path;
    std::vector<POINT> pts;
    std::vector<uint8_t> types;
    for (size_t i = 0; i < p.pts.size(); ++i) {
        uint8_t type = uint8_t(p.types[i] & ~PT_CLOSEFIGURE);
        // A curve needs a point before it to start from; without one its points become lines
        // below.
        if (type == PT_BEZIERTO && i + 2 < p.pts.size() && !pts.empty()) {
            std::vector<PtF> flat;
            PtF a{double(pts.back().x), double(pts.back().y)};
            FlattenBezier(a, {double(p.pts[i].x), double(p.pts[i].y)},
                          {double(p.pts[i + 1].x), double(p.pts[i + 1].y)},
                          {double(p.pts[i + 2].x), double(p.pts[i + 2].y)}, flat);
            // Puts the exact stored end point last, so the next segment starts where the curve
            // ended.
            flat.back() = PtF{double(p.pts[i + 2].x), double(p.pts[i + 2].y)};
            for (size_t k = 0; k < flat.size(); ++k) {
                POINT q = ClampPt(RoundF(flat[k].x, flat[k].y));
                bool lastOne = k + 1 == flat.size();
                // Points that round onto the previous one are skipped, but the last is kept even
                // then, because it has to carry the curve's close flag.
                if (!lastOne && q.x == pts.back().x && q.y == pts.back().y) continue;
                pts.push_back(q);
                types.push_back(PT_LINETO);
            }
            types.back() |= uint8_t(p.types[i + 2] & PT_CLOSEFIGURE);
            i += 2;
        } else {
            pts.push_back(p.pts[i]);
            // `type` has lost its close flag, so a leftover Bezier point gets it back on the next
            // line.
            types.push_back(type == PT_BEZIERTO ? PT_LINETO : p.types[i]);
            if (type == PT_BEZIERTO) types.back() |= uint8_t(p.types[i] & PT_CLOSEFIGURE);
        }
    }
    p.pts = std::move(pts);
    p.types = std::move(types);
    return 1;
}

BOOL WidenPath(HDC hdc) {
    if (!Closed(hdc) || !PenVisible(hdc->s.pen)) return 0;
    std::vector<Figure> figs = PathFigures(hdc->path);
    std::vector<std::vector<PtF>> pieces;
    WidePenPieces(*hdc->s.pen, figs, false, pieces);
    std::vector<Span> spans;
    // Winding mode joins overlapping pieces; alternate filling would leave holes where they
    // overlap. On failure the path is still untouched.
    if (!PathSpans(pieces, WINDING, spans)) return 0;
    Region rgn;
    RegionFromSpans(rgn, std::move(spans));
    // The outline as the region's rectangles: exact, and the same under either fill mode.
    Path& p = hdc->path;
    p.pts.clear();
    p.types.clear();
    for (const RECT& r : rgn.rects) {
        p.pts.insert(p.pts.end(), {POINT{r.left, r.top}, POINT{r.right, r.top}, POINT{r.right, r.bottom},
                                   POINT{r.left, r.bottom}});
        p.types.insert(p.types.end(), {PT_MOVETO, PT_LINETO, PT_LINETO, uint8_t(PT_LINETO | PT_CLOSEFIGURE)});
    }
    return 1;
}

HRGN PathToRegion(HDC hdc) {
    if (!Closed(hdc)) return nullptr;
    std::vector<Figure> figs = PathFigures(hdc->path);
    std::vector<Span> spans;
    bool ok = FigureSpans(figs, hdc->s.polyFillMode, spans);
    // Cleared whether or not the spans succeeded, so a failed call uses up the path too. The
    // caller owns the returned region.
    hdc->path.Clear();
    if (!ok) return nullptr;
    auto* rgn = new Region();
    RegionFromSpans(*rgn, std::move(spans));
    return rgn;
}

BOOL SelectClipPath(HDC hdc, int mode) {
    // A bad mode is refused before PathToRegion uses up the path.
    if (!Closed(hdc) || mode < RGN_AND || mode > RGN_COPY) return 0;
    HRGN rgn = PathToRegion(hdc);
    if (!rgn) return 0;
    int k = ExtSelectClipRgn(hdc, rgn, mode);
    DeleteObject(rgn);
    return k != ERROR;
}

int GetPath(HDC hdc, POINT* pts, uint8_t* types, int count) {
    if (!Closed(hdc)) return -1;
    const Path& p = hdc->path;
    int n = int(std::min<size_t>(p.pts.size(), 0x7FFFFFFF));
    // Without buffers, or with a zero count, the caller just learns how many points there are.
    if (!pts || !types || count == 0) return n;
    if (count < n) return -1;
    for (int i = 0; i < n; ++i) {
        // Back from device to logical coordinates: x = 110 with viewport origin 100 and window
        // origin 5 gives 15. The sum is 64-bit, so it cannot overflow before clamping.
        pts[i] = POINT{ClampInt(int64_t(p.pts[size_t(i)].x) - hdc->s.viewportOrg.x + hdc->s.windowOrg.x),
                       ClampInt(int64_t(p.pts[size_t(i)].y) - hdc->s.viewportOrg.y + hdc->s.windowOrg.y)};
        types[i] = p.types[size_t(i)];
    }
    return n;
}

}  // namespace gdi

// Lines and shapes: scan conversion, cosmetic and wide pens, rectangles, ellipses, arcs,
// polygons and Beziers.
#include "platform/gdi/draw_internal.h"

#include <algorithm>
#include <cmath>

namespace gdi {

namespace {
// Turns GDI drawing calls into horizontal spans and single pixels. A call maps its logical points
// to device space and then either records them into an open path or draws them, brush interior
// before outline. Wide pens are broken into overlapping pieces that one nonzero-winding scan
// conversion merges, while one-pixel pens step along pixels with a running dash position. Round
// shapes are reduced to per-row extents from which interior and one-pixel outline are both
// derived. The current position is kept in the device context in logical coordinates, so calls
// that move it convert back from device space when they computed the end point there.
__extension__ typedef __int128 i128;

// Pixel whose centre is the first at or right of v.
int PixCeil(double v) {
    // Pixel p has its centre at p + 0.5, so 2.5 gives 2 and 2.6 gives 3. Using the same rounding
    // for both ends of a span makes it half-open, and shapes that share an edge do not share
    // pixels.
    double c = std::ceil(v - 0.5);
    // Clamping to 2^30 either way keeps the conversion to int defined for huge coordinates.
    if (!(c > -1073741824.0)) return -1073741824;  // also catches NaN
    if (c > 1073741824.0) return 1073741824;
    return int(c);
}

// A non-horizontal polygon side stored top to bottom, so y0 < y1 holds. The original direction
// survives in dir: 1 if it ran down the screen, -1 if it ran up.
struct Edge {
    double x0, y0, x1, y1;
    int dir;
};
// Where one edge meets the centre line of the current row, with the edge's direction for the
// winding count.
struct Crossing {
    double x;
    int dir;
};
}  // namespace

// Scan conversion with an active edge list. Rows are visited top to bottom within [yLo, yHi), and
// fn receives disjoint runs from left to right with an exclusive right end. Polygons close
// themselves from last point to first, and all of them take part in one winding count, so overlaps
// and holes between them follow the mode.
void FillPolygonsF(const std::vector<std::vector<PtF>>& polys, int mode, int yLo, int yHi,
                   const SpanFn& fn) {
    std::vector<Edge> edges;
    double minY = HUGE_VAL, maxY = -HUGE_VAL;
    for (const auto& poly : polys) {
        size_t n = poly.size();
        if (n < 2) continue;
        for (size_t i = 0; i < n; ++i) {
            PtF a = poly[i], b = poly[(i + 1) % n];
            // A non-finite point drops just the edges that touch it; the rest of the polygon still
            // takes part.
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
                continue;
            // A horizontal side cannot cross a row centre in a useful way, and it would make the
            // slope below divide by zero.
            if (a.y == b.y) continue;
            if (a.y < b.y) edges.push_back(Edge{a.x, a.y, b.x, b.y, 1});
            else edges.push_back(Edge{b.x, b.y, a.x, a.y, -1});
            minY = std::min(minY, std::min(a.y, b.y));
            maxY = std::max(maxY, std::max(a.y, b.y));
        }
    }
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    // Both limits use the pixel-centre rule: a shape from y = 0 to y = 3 covers rows 0, 1 and 2.
    int y0 = std::max(yLo, PixCeil(minY)), y1 = std::min(yHi, PixCeil(maxY));
    std::vector<size_t> active;
    std::vector<Crossing> xs;
    size_t next = 0;
    for (int y = y0; y < y1; ++y) {
        const double yc = y + 0.5;
        // An edge counts for y0 <= yc < y1. Being half-open, a vertex lying exactly on a row
        // centre is counted once for the two edges that meet there. Edges that end above this row,
        // for example above yLo, are passed over without becoming active.
        while (next < edges.size() && edges[next].y0 <= yc) {
            if (edges[next].y1 > yc) active.push_back(next);
            ++next;
        }
        // Finished edges must go before crossings are computed, or the interpolation would run
        // past their lower end.
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [&](size_t i) { return edges[i].y1 <= yc; }),
                     active.end());
        // An empty list is either a vertical gap between polygons, where scanning goes on, or the
        // end of the last edge.
        if (active.empty()) {
            if (next >= edges.size()) break;
            continue;
        }
        xs.clear();
        for (size_t i : active) {
            const Edge& e = edges[i];
            // Linear interpolation at the row centre: the edge from (0,0) to (10,10) crosses row 3
            // at x = 3.5.
            xs.push_back(Crossing{e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
        }
        std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int wind = 0;
        bool haveRun = false;
        int runA = 0, runB = 0;
        double enter = 0;
        for (const Crossing& c : xs) {
            // With a mode other than WINDING the low bit of the count decides. Each crossing adds
            // 1 or -1, so that bit flips every time, which is the even-odd rule.
            bool was = mode == WINDING ? wind != 0 : (wind & 1) != 0;
            wind += c.dir;
            bool now = mode == WINDING ? wind != 0 : (wind & 1) != 0;
            if (!was && now) enter = c.x;
            if (was && !now) {
                int a = PixCeil(enter), b = PixCeil(c.x);
                // A run that contains no pixel centre vanishes, as do the two cancelling sides of
                // a two-point polygon.
                if (a >= b) continue;
                // Runs that touch after rounding are joined. [2.0, 3.6) and [3.6, 5.0) become
                // pixels 2..4 and 4..5, sent as one span from 2 to 5, so fn gets as few calls as
                // possible and no pixel twice.
                if (haveRun && a <= runB) {
                    runB = std::max(runB, b);
                } else {
                    if (haveRun) fn(y, runA, runB);
                    haveRun = true;
                    runA = a;
                    runB = b;
                }
            }
        }
        if (haveRun) fn(y, runA, runB);
    }
}

// Integer front end to FillPolygonsF. The points of the polygons follow one another in pts, and
// counts gives the length of each. Coordinates are passed on unshifted, so they mean pixel
// corners: a square from 0 to 3 covers pixels 0 to 2.
void FillPolygonSpans(const POINT* pts, const int* counts, int polys, int mode, const SpanFn& fn,
                      int yLo, int yHi) {
    if (!pts || !counts || polys <= 0) return;
    std::vector<std::vector<PtF>> p(static_cast<size_t>(polys));
    size_t k = 0;
    for (int i = 0; i < polys; ++i) {
        // A negative count gives up before fn has been called at all.
        if (counts[i] < 0) return;
        for (int j = 0; j < counts[i]; ++j, ++k) p[size_t(i)].push_back(PtF{double(pts[k].x), double(pts[k].y)});
    }
    FillPolygonsF(p, mode, yLo, yHi, fn);
}

// ---- cosmetic pens ------------------------------------------------------------------------

namespace {
// Dash patterns in pixels, on first.
constexpr uint32_t kDash[] = {18, 6};
constexpr uint32_t kDot[] = {3, 3};
constexpr uint32_t kDashDot[] = {9, 6, 3, 6};
constexpr uint32_t kDashDotDot[] = {9, 3, 3, 3, 3, 3};
constexpr uint32_t kAlternate[] = {1, 1};

// Draws one-pixel lines with the pen's style; `pos` counts the pixels of the figure so far.
class CosmeticDraw {
public:
    // Colours, raster operation and bounds are read once here, so a later change to the device
    // context does not reach this object. The selected pen is dereferenced directly.
    explicit CosmeticDraw(DeviceContext& dc) : dc_(dc) {
        const Pen& pen = *dc.s.pen;
        raw_ = PenRaw(dc, pen);
        bk_ = ColorToRaw(*dc.s.bitmap, dc.s.bkColor);
        rop2_ = dc.s.rop2;
        // With an opaque background the gaps of a styled pen are painted in the background colour;
        // otherwise they are left untouched.
        gaps_ = dc.s.bkMode == OPAQUE;
        solidSrc_ = FillSource::Solid(raw_);
        bounds_ = dc.Bounds();
        switch (pen.style) {
        case PS_DASH: Use(kDash, 2); break;
        case PS_DOT: Use(kDot, 2); break;
        case PS_DASHDOT: Use(kDashDot, 4); break;
        case PS_DASHDOTDOT: Use(kDashDotDot, 6); break;
        case PS_ALTERNATE: Use(kAlternate, 2); break;
        case PS_USERSTYLE:
            // An empty user style leaves the pattern empty, which means a solid line.
            if (!pen.userStyle.empty()) Use(pen.userStyle.data(), pen.userStyle.size());
            break;
        default: break;
        }
    }
    // Line and Pixels advance this by their full length even when nothing is visible, so dashes do
    // not shift when part of a figure is clipped.
    int64_t pos = 0;

    bool Empty() const { return bounds_.right <= bounds_.left || bounds_.bottom <= bounds_.top; }

    // Pixel i of the figure's pixel sequence, at pos + i.
    void Dot(int64_t x, int64_t y, int64_t i) {
        // The test runs on 64-bit values, because far-off coordinates would wrap into view if they
        // were cast to int first.
        if (x < bounds_.left || x >= bounds_.right || y < bounds_.top || y >= bounds_.bottom) return;
        if (pat_.empty() || On(pos + i)) PlotPixel(dc_, int(x), int(y), raw_, rop2_);
        else if (gaps_) PlotPixel(dc_, int(x), int(y), bk_, rop2_);
    }

    // The line from a to b, leaving out b.
    void Line(Pt64 a, Pt64 b) {
        const int64_t dx = b.x - a.x, dy = b.y - a.y;
        const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        // One pixel is drawn per step along the longer axis. As b is left out, consecutive
        // segments of a polyline do not paint their shared vertex twice, which would show with an
        // inverting raster operation.
        const int64_t n = std::max(adx, ady);
        if (n == 0) return;
        if (Empty()) { pos += n; return; }
        const bool xMajor = adx >= ady;
        const int64_t maj0 = xMajor ? a.x : a.y, min0 = xMajor ? a.y : a.x;
        const int64_t sMaj = (xMajor ? dx : dy) < 0 ? -1 : 1;
        const int64_t sMin = (xMajor ? dy : dx) < 0 ? -1 : 1;
        // D is the length along the major axis and d the length along the minor one, with d <= D.
        // From (0,0) to (5,2), D = 5 and d = 2, and m runs 0, 0, 1, 1, 2 for i = 0 to 4.
        const int64_t D = n, d = xMajor ? ady : adx;
        const int64_t lMaj = xMajor ? bounds_.left : bounds_.top, hMaj = xMajor ? bounds_.right : bounds_.bottom;
        const int64_t lMin = xMajor ? bounds_.top : bounds_.left, hMin = xMajor ? bounds_.bottom : bounds_.right;
        // Pixel i: major = maj0 + sMaj * i, minor = min0 + sMin * m(i),
        // m(i) = floor((2 d i + D) / 2D), halves rounding away from the start.
        i128 ia = 0, ib = n - 1;
        // Limits i to the steps whose major coordinate is inside the bounds. For a line running
        // backwards the two bounds swap roles. This makes the cost depend on the visible part and
        // not on the length of the line.
        if (sMaj > 0) { ia = std::max<i128>(ia, lMaj - maj0); ib = std::min<i128>(ib, hMaj - 1 - maj0); }
        else { ia = std::max<i128>(ia, maj0 - (hMaj - 1)); ib = std::min<i128>(ib, maj0 - lMaj); }
        // The range of m that stays inside the bounds on the minor axis. Since m starts at 0 and
        // does not decrease, mhi < 0 means the line starts beyond the far side and moves away.
        i128 mlo = sMin > 0 ? lMin - min0 : min0 - (hMin - 1);
        i128 mhi = sMin > 0 ? hMin - 1 - min0 : min0 - lMin;
        // With d == 0 the minor coordinate is constant, so the line is wholly in or wholly out,
        // and the divisions by 2d below must be avoided.
        if (d == 0) {
            if (mlo > 0 || mhi < 0) { pos += n; return; }
        } else {
            if (mhi < 0) { pos += n; return; }
            if (mlo > 0) {
                // The first step with m(i) >= mlo, rounded up. With D = 5, d = 2 and mlo = 1 this
                // is (5 + 3) / 4 = 2, matching the sequence 0, 0, 1. The products can exceed 64
                // bits, hence i128.
                i128 num = 2 * i128(D) * mlo - D, den = 2 * i128(d);
                ia = std::max(ia, (num + den - 1) / den);
            }
            // The last visible step is the one before m reaches mhi + 1. For the same line with
            // mhi = 0 that is 2 - 1 = 1.
            i128 num = 2 * i128(D) * (mhi + 1) - D, den = 2 * i128(d);
            ib = std::min(ib, (num + den - 1) / den - 1);
        }
        if (ia > ib) { pos += n; return; }
        // Sets up the stepping state as if the loop had run from step 0 to ia, so a clipped line
        // hits exactly the pixels of the unclipped one.
        i128 num = 2 * i128(d) * ia + D;
        int64_t m = int64_t(num / (2 * i128(D)));
        int64_t r = int64_t(num % (2 * i128(D)));
        const int64_t twoD = 2 * D, twod = 2 * d;
        // Steep lines have one pixel per row and patterned lines need a test per pixel, so neither
        // gains from spans.
        const bool runs = pat_.empty() && xMajor;
        int64_t runY = 0, runX0 = 0, runX1 = 0;
        bool haveRun = false;
        for (int64_t i = int64_t(ia); i <= int64_t(ib); ++i) {
            int64_t mj = maj0 + sMaj * i, mn = min0 + sMin * m;
            if (runs) {
                // Horizontal runs go out as spans.
                if (haveRun && mn == runY && (mj == runX0 - 1 || mj == runX1 + 1)) {
                    runX0 = std::min(runX0, mj);
                    runX1 = std::max(runX1, mj);
                } else {
                    if (haveRun) Span(runY, runX0, runX1);
                    haveRun = true;
                    runY = mn;
                    runX0 = runX1 = mj;
                }
            } else if (xMajor) {
                Dot(mj, mn, i);
            } else {
                Dot(mn, mj, i);
            }
            // Invariant: 0 <= r < 2D. As d <= D, a single subtraction restores it, so m grows by
            // at most 1 per step.
            r += twod;
            if (r >= twoD) { r -= twoD; ++m; }
        }
        if (haveRun) Span(runY, runX0, runX1);
        // Counts the whole segment and not just the visible steps, so the next segment takes up
        // the pattern at the right place.
        pos += n;
    }

    // Pixels in order (a shape's outline): each pixel once, style running along the list.
    void Pixels(const std::vector<Pt64>& px) {
        // Dot adds pos itself, so pos must stay unchanged until the whole list is done.
        for (size_t i = 0; i < px.size(); ++i) Dot(px[i].x, px[i].y, int64_t(i));
        pos += int64_t(px.size());
    }
    // Leaves pos alone, which does not matter for a solid pen because its pattern is not
    // consulted.
    void Run(int64_t y, int64_t x0, int64_t x1) {  // solid pens only, x1 exclusive
        if (x0 < x1) Span(y, x0, x1 - 1);
    }
    bool Solid() const { return pat_.empty(); }

private:
    void Use(const uint32_t* p, size_t n) {
        pat_.assign(p, p + n);
        // After doubling, an even index means on and an odd one off. {5, 2, 1} becomes 5 on, 2
        // off, 1 on, 5 off, 2 on, 1 off.
        if (pat_.size() & 1) {  // an odd list repeats with the roles swapped
            std::vector<uint32_t> twice = pat_;
            twice.insert(twice.end(), pat_.begin(), pat_.end());
            pat_ = twice;
        }
        total_ = 0;
        for (uint32_t v : pat_) total_ += v;
        // A pattern made up of zeros is treated as solid; otherwise On would take a remainder by
        // zero.
        if (total_ == 0) pat_.clear();
    }
    // Needs a non-empty pattern, so callers test for that first. For kDashDot and i = 16, taking
    // off 9 and then 6 leaves 1, which is inside the third entry, so the pixel is on.
    bool On(int64_t i) const {
        int64_t ph = i % total_;
        if (ph < 0) ph += total_;
        for (size_t k = 0; k < pat_.size(); ++k) {
            if (ph < int64_t(pat_[k])) return (k & 1) == 0;
            ph -= pat_[k];
        }
        return true;
    }
    void Span(int64_t y, int64_t x0, int64_t x1) {  // inclusive
        if (y < bounds_.top || y >= bounds_.bottom) return;
        x0 = std::max<int64_t>(x0, bounds_.left);
        x1 = std::min<int64_t>(x1, bounds_.right - 1);
        // Clips to the bounds before narrowing to int, and turns the inclusive right end into the
        // exclusive one FillSpan is given here.
        if (x0 <= x1) FillSpan(dc_, int(y), int(x0), int(x1) + 1, solidSrc_, rop2_);
    }

    DeviceContext& dc_;
    uint32_t raw_ = 0, bk_ = 0;
    int rop2_ = R2_COPYPEN;
    bool gaps_ = false;
    FillSource solidSrc_;
    RECT bounds_{};
    // Either empty, meaning solid, or of even length with a positive sum held in total_.
    std::vector<uint32_t> pat_;
    int64_t total_ = 0;
};

// Halves round towards positive infinity: 2.5 gives 3 and -2.5 gives -2. The limits keep the
// conversion to int64_t defined, and the negated comparison sends NaN to the lower one.
Pt64 RoundPt(PtF p) {
    auto r = [](double v) -> int64_t {
        if (!(v > -4.0e18)) return int64_t(-4e18);
        if (v > 4.0e18) return int64_t(4e18);
        return int64_t(std::floor(v + 0.5));
    };
    return Pt64{r(p.x), r(p.y)};
}

// ---- wide pens ----------------------------------------------------------------------------

double Cross(PtF a, PtF b) { return a.x * b.y - a.y * b.x; }

// Gives the pieces a common orientation. They are filled together by winding number, and two
// overlapping pieces of opposite direction would cancel to 0 and leave a hole.
void AddPiece(std::vector<std::vector<PtF>>& out, std::vector<PtF> poly) {
    double area = 0;
    for (size_t i = 0, n = poly.size(); i < n; ++i) area += Cross(poly[i], poly[(i + 1) % n]);
    // Drops degenerate pieces; written as a negation so that a NaN area is dropped too.
    if (!(std::fabs(area) > 1e-12)) return;
    if (area < 0) std::reverse(poly.begin(), poly.end());
    out.push_back(std::move(poly));
}

// Chooses enough sides that a chord strays at most about 0.1 pixel from the circle, within the
// limits of 8 and 1024. For r = 10, pi / acos(0.99) is about 22.2, so 23, rounded up to 24. A
// multiple of 4 puts vertices on the four axis extremes.
int CircleSteps(double r) {
    int n = 8;
    if (r > 0.1) n = int(std::ceil(kPi / std::acos(1.0 - 0.1 / r)));
    n = std::clamp(n, 8, 1024);
    return (n + 3) & ~3;
}

void AddCircle(std::vector<std::vector<PtF>>& out, PtF c, double r) {
    int n = CircleSteps(r);
    std::vector<PtF> p(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        double a = 2 * kPi * k / n;
        p[size_t(k)] = PtF{c.x + r * std::cos(a), c.y + r * std::sin(a)};
    }
    AddPiece(out, std::move(p));
}

// Settings of a wide stroke; hw is half the pen width, the distance from the centre line to either
// side.
struct WideStyle {
    double hw;
    int cap, join;
};

// Builds a stroke from simple pieces: a rectangle per segment, plus caps and joins. The pieces may
// overlap freely because FillPieces merges them by winding number. Results are appended to out, so
// several strokes can share one list.
void StrokeWide(const std::vector<PtF>& in, bool closed, const WideStyle& st,
                std::vector<std::vector<PtF>>& out) {
    std::vector<PtF> p;
    // Repeated points must go, because a segment of length 0 would divide by zero when its
    // direction is computed.
    for (const PtF& q : in)
        if (p.empty() || q.x != p.back().x || q.y != p.back().y) p.push_back(q);
    // The closing segment is implied, so a repeated first point at the end would create a segment
    // of length 0.
    if (closed && p.size() > 1 && p.front().x == p.back().x && p.front().y == p.back().y) p.pop_back();
    const double hw = st.hw;
    if (p.empty()) return;
    // A stroke that shrinks to a point shows its cap alone: a disc or an axis-aligned square, and
    // nothing for a flat cap.
    if (p.size() == 1) {
        if (st.cap == PS_ENDCAP_ROUND) AddCircle(out, p[0], hw);
        else if (st.cap == PS_ENDCAP_SQUARE)
            AddPiece(out, {{p[0].x - hw, p[0].y - hw}, {p[0].x + hw, p[0].y - hw},
                           {p[0].x + hw, p[0].y + hw}, {p[0].x - hw, p[0].y + hw}});
        return;
    }
    // Two points closed would run forth and back over one segment, so they are drawn as an open
    // line with caps.
    if (p.size() == 2) closed = false;
    const size_t n = p.size();
    const size_t segs = closed ? n : n - 1;
    std::vector<PtF> dir(segs);
    for (size_t i = 0; i < segs; ++i) {
        PtF a = p[i], b = p[(i + 1) % n];
        double len = std::hypot(b.x - a.x, b.y - a.y);
        dir[i] = PtF{(b.x - a.x) / len, (b.y - a.y) / len};
    }
    for (size_t i = 0; i < segs; ++i) {
        PtF a = p[i], b = p[(i + 1) % n], d = dir[i];
        // A square cap lengthens the first segment backwards and the last one forwards by half the
        // width. A single segment gets both.
        if (!closed && st.cap == PS_ENDCAP_SQUARE) {
            if (i == 0) a = PtF{a.x - d.x * hw, a.y - d.y * hw};
            if (i == segs - 1) b = PtF{b.x + d.x * hw, b.y + d.y * hw};
        }
        // The unit direction turned by 90 degrees and scaled to half the width.
        PtF nv{-d.y * hw, d.x * hw};
        AddPiece(out, {{a.x + nv.x, a.y + nv.y}, {b.x + nv.x, b.y + nv.y}, {b.x - nv.x, b.y - nv.y},
                       {a.x - nv.x, a.y - nv.y}});
    }
    // Full discs are enough, since the inner half disappears in the merged fill.
    if (!closed && st.cap == PS_ENDCAP_ROUND) {
        AddCircle(out, p.front(), hw);
        AddCircle(out, p.back(), hw);
    }
    // An open line has joins at its inner vertices, while a closed one also has one at point 0,
    // between the last segment and the first.
    for (size_t j = closed ? 0 : 1; j < (closed ? n : n - 1); ++j) {
        PtF v = p[j];
        PtF d1 = dir[(j + segs - 1) % segs], d2 = dir[j % segs];
        double cr = Cross(d1, d2), dt = d1.x * d2.x + d1.y * d2.y;
        // Straight on: the two rectangles already meet without a gap.
        if (std::fabs(cr) < 1e-12 && dt > 0) continue;
        if (std::fabs(cr) < 1e-12) {  // a reversal: the segment ends meet flat
            if (st.join == PS_JOIN_ROUND) AddCircle(out, v, hw);
            continue;
        }
        // Picks the outer side of the bend, where the rectangles leave a gap. Going right and then
        // down the screen, cr = 1 and sg = -1, so the offsets are (0, -hw) and (hw, 0), at the
        // upper right.
        double sg = cr > 0 ? -1.0 : 1.0;
        PtF n1{-d1.y * hw * sg, d1.x * hw * sg}, n2{-d2.y * hw * sg, d2.x * hw * sg};
        PtF a{v.x + n1.x, v.y + n1.y}, b{v.x + n2.x, v.y + n2.y};
        if (st.join == PS_JOIN_ROUND) {
            // Only the outer wedge is not already covered by the two segments (or, for short
            // segments, by the neighbouring joins).
            double from = std::atan2(n1.y, n1.x), delta = std::atan2(n2.y, n2.x) - from;
            // Brings the difference into the half turn either way, so the wedge takes the short
            // way round the vertex.
            if (delta > kPi) delta -= 2 * kPi;
            if (delta < -kPi) delta += 2 * kPi;
            // Uses the same density as a full circle: with 24 steps to the circle, a quarter turn
            // takes about 6.
            int steps = std::max(1, int(std::ceil(CircleSteps(hw) * std::fabs(delta) / (2 * kPi))));
            std::vector<PtF> w{v};
            for (int k = 0; k <= steps; ++k) {
                double t = from + delta * k / steps;
                w.push_back(PtF{v.x + hw * std::cos(t), v.y + hw * std::sin(t)});
            }
            AddPiece(out, std::move(w));
            continue;
        }
        // Cosine of half the turning angle. The miter tip lies hw / cosHalf from the vertex, so
        // 0.1 caps it at ten half-widths. Rounding can push 1 + dt slightly below 0, hence the
        // max.
        double cosHalf = std::sqrt(std::max(0.0, (1 + dt) / 2));
        if (st.join == PS_JOIN_MITER && cosHalf > 0.1) {  // miter limit 10
            PtF m{n1.x + n2.x, n1.y + n2.y};
            double ml = std::hypot(m.x, m.y);
            // Scales the bisector n1 + n2 to the tip distance. For a right angle with hw = 5, the
            // vector is (5, -5) and k is 1, so the tip is 5 right of and 5 above the vertex.
            double k = hw / cosHalf / ml;
            AddPiece(out, {v, a, {v.x + m.x * k, v.y + m.y * k}, b});
        } else {
            // Bevel join, also used where a miter would pass the limit.
            AddPiece(out, {v, a, b});
        }
    }
}

// Splits a polyline into the dashes of a geometric pen.
void SplitDashes(const std::vector<PtF>& p, bool closed, const std::vector<double>& pat,
                 std::vector<std::vector<PtF>>& dashes) {
    if (p.empty()) return;
    std::vector<PtF> seq = p;
    // The closing side is added as a real segment. The dashes themselves come out as open lines,
    // and the last one is not merged with the first.
    if (closed) seq.push_back(p.front());
    size_t idx = 0;
    // pat must be non-empty with a positive sum, or the loop below would not advance.
    // WidePenPieces checks this before calling.
    double left = pat[0];
    bool on = true;
    std::vector<PtF> cur{seq[0]};
    for (size_t i = 0; i + 1 < seq.size(); ++i) {
        PtF a = seq[i], b = seq[i + 1];
        double len = std::hypot(b.x - a.x, b.y - a.y);
        double t = 0;
        // Cuts the segment wherever the current entry runs out. With {6, 2} and a segment of
        // length 10 the dashes are 0..6 and 8..10, and 4 units of the second dash are carried into
        // the next segment. A segment of length 0 does not enter the loop, so t / len is defined.
        while (len - t > left) {
            t += left;
            PtF q{a.x + (b.x - a.x) * (t / len), a.y + (b.y - a.y) * (t / len)};
            if (on) {
                cur.push_back(q);
                dashes.push_back(cur);
                cur.clear();
            } else {
                cur.assign(1, q);
            }
            on = !on;
            idx = (idx + 1) % pat.size();
            left = pat[idx];
        }
        left -= len - t;
        // Keeps the corner inside the dash, so StrokeWide gives the bend a proper join.
        if (on) cur.push_back(b);
    }
    // The figure may end in the middle of a dash, which still has to be drawn.
    if (on && !cur.empty()) dashes.push_back(cur);
}
}  // namespace

// Turns figures in pixel coordinates into pieces for a wide pen, and splits them into dashes first
// if the pen is both extended and geometric. Predefined dash styles scale with the width: at width
// 4 a dash is 12 on and 4 off. User styles are taken as they are.
void WidePenPieces(const Pen& pen, const std::vector<Figure>& figs, bool rectJoins,
                   std::vector<std::vector<PtF>>& out) {
    const double w = PenWidth(&pen);
    WideStyle st{w / 2, pen.endCap, pen.join};
    // Pens that are not extended get square corners on rectangles, while an extended pen keeps its
    // own join.
    if (rectJoins && !pen.extended) st.join = PS_JOIN_MITER;
    std::vector<double> pat;
    if (pen.extended && pen.geometric) {
        switch (pen.style) {
        case PS_DASH: pat = {3 * w, w}; break;
        case PS_DOT: pat = {w, w}; break;
        case PS_DASHDOT: pat = {3 * w, w, w, w}; break;
        case PS_DASHDOTDOT: pat = {3 * w, w, w, w, w, w}; break;
        case PS_USERSTYLE:
            for (uint32_t v : pen.userStyle) pat.push_back(double(v));
            // Doubled for the same reason as in CosmeticDraw: on and off must alternate across the
            // wrap.
            if (pat.size() & 1) {
                std::vector<double> twice = pat;
                twice.insert(twice.end(), pat.begin(), pat.end());
                pat = twice;
            }
            break;
        default: break;
        }
    }
    for (const Figure& f : figs) {
        std::vector<PtF> c;
        c.reserve(f.pts.size());
        // Figure points name pixels, and the stroke has to run through the centres of those
        // pixels.
        for (const PtF& q : f.pts) c.push_back(PtF{q.x + 0.5, q.y + 0.5});
        bool dashed = !pat.empty();
        if (dashed) {
            // Far too many dashes (a huge figure): draw it solid rather than stall.
            double len = 0, unit = 0;
            for (size_t i = 0; i + 1 < c.size(); ++i) len += std::hypot(c[i + 1].x - c[i].x, c[i + 1].y - c[i].y);
            for (double v : pat) unit += v;
            // unit > 0 also keeps a user style made up of zeros away from SplitDashes.
            dashed = unit > 0 && len / unit < 1e6;
        }
        if (!dashed) {
            StrokeWide(c, f.closed, st, out);
        } else {
            std::vector<std::vector<PtF>> dashes;
            SplitDashes(c, f.closed, pat, dashes);
            // A dash is an open line even if its figure is closed, so it gets the pen's caps at
            // both ends.
            for (const auto& d : dashes) StrokeWide(d, false, st, out);
        }
    }
}

namespace {
// One fill for all the pieces means a pixel covered by several of them is painted once. Separate
// fills would show the overlaps under an inverting raster operation.
void FillPieces(DeviceContext& dc, const std::vector<std::vector<PtF>>& pieces, uint32_t raw) {
    RECT b = dc.Bounds();
    if (b.right <= b.left || b.bottom <= b.top) return;
    FillSource src = FillSource::Solid(raw);
    int rop2 = dc.s.rop2;
    FillPolygonsF(pieces, WINDING, b.top, b.bottom,
                  [&](int y, int x0, int x1) { FillSpan(dc, y, x0, x1, src, rop2); });
}

// Wide strokes given in continuous coordinates (shapes build their own centre lines).
void StrokeWideF(DeviceContext& dc, const std::vector<std::vector<PtF>>& lines, bool closed,
                 int join) {
    const Pen& pen = *dc.s.pen;
    // The join comes from the caller, not the pen, so that Rectangle can ask for square corners.
    // The input is already continuous and gets no half-pixel shift.
    WideStyle st{PenWidth(&pen) / 2.0, pen.endCap, join};
    std::vector<std::vector<PtF>> pieces;
    for (const auto& l : lines) StrokeWide(l, closed, st, pieces);
    FillPieces(dc, pieces, PenRaw(dc, pen));
}
}  // namespace

// Strokes device-space figures with the selected pen, and does nothing if the pen is invisible or
// the target not drawable. Wide pens take the figures as one merged fill; one-pixel pens draw them
// one after the other.
void StrokeFigures(DeviceContext& dc, const std::vector<Figure>& figs, bool rectJoins) {
    Pen* pen = dc.s.pen;
    if (!PenVisible(pen) || !Drawable(&dc)) return;
    if (PenIsWide(pen)) {
        std::vector<std::vector<PtF>> pieces;
        WidePenPieces(*pen, figs, rectJoins, pieces);
        FillPieces(dc, pieces, PenRaw(dc, *pen));
        return;
    }
    CosmeticDraw cd(dc);
    for (const Figure& f : figs) {
        // Each figure starts its dash pattern afresh, while the segments within a figure continue
        // it.
        cd.pos = 0;
        std::vector<Pt64> p;
        for (const PtF& q : f.pts) {
            Pt64 r = RoundPt(q);
            if (p.empty() || r.x != p.back().x || r.y != p.back().y) p.push_back(r);
        }
        // The final point of an open figure is left out: a line from (0,0) to (3,0) paints x = 0,
        // 1 and 2.
        for (size_t i = 0; i + 1 < p.size(); ++i) cd.Line(p[i], p[i + 1]);
        // Closing a figure of two points would retrace the same line, so that needs at least
        // three.
        if (f.closed && p.size() > 2) cd.Line(p.back(), p.front());
    }
}

// Fills the figures together, so that mode governs their overlaps. Points go in without a
// half-pixel shift, unlike in WidePenPieces: a fill from 0 to 3 covers 0 to 2, and the pen's
// outline supplies pixel 3.
void FillFigures(DeviceContext& dc, const std::vector<Figure>& figs, int mode) {
    if (!Drawable(&dc)) return;
    FillSource src = FillSource::FromBrush(dc, dc.s.brush);
    if (src.Empty()) return;
    RECT b = dc.Bounds();
    if (b.right <= b.left || b.bottom <= b.top) return;
    std::vector<std::vector<PtF>> polys;
    for (const Figure& f : figs) polys.push_back(f.pts);
    int rop2 = dc.s.rop2;
    FillPolygonsF(polys, mode, b.top, b.bottom,
                  [&](int y, int x0, int x1) { FillSpan(dc, y, x0, x1, src, rop2); });
}

namespace {
// Halves the curve until both control points are within a quarter pixel of the chord. The end
// point alone is appended, so the caller has to supply the first one.
void Flatten(PtF p0, PtF p1, PtF p2, PtF p3, int depth, std::vector<PtF>& out) {
    double dx = p3.x - p0.x, dy = p3.y - p0.y;
    double len = std::hypot(dx, dy);
    double d1, d2;
    if (len > 1e-9) {
        d1 = std::fabs((p1.x - p0.x) * dy - (p1.y - p0.y) * dx) / len;
        d2 = std::fabs((p2.x - p0.x) * dy - (p2.y - p0.y) * dx) / len;
    } else {
        // If the ends coincide there is no chord to measure from, so the distance to p0 decides
        // and a loop is still subdivided.
        d1 = std::hypot(p1.x - p0.x, p1.y - p0.y);
        d2 = std::hypot(p2.x - p0.x, p2.y - p0.y);
    }
    // The depth limit caps one curve at 4096 segments.
    if (depth >= 12 || std::max(d1, d2) <= 0.25) {
        out.push_back(p3);
        return;
    }
    PtF a{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2}, b{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2},
        c{(p2.x + p3.x) / 2, (p2.y + p3.y) / 2};
    PtF ab{(a.x + b.x) / 2, (a.y + b.y) / 2}, bc{(b.x + c.x) / 2, (b.y + c.y) / 2};
    // The point on the curve at its middle parameter, where the two halves meet. The left half is
    // emitted first to keep the points in order.
    PtF m{(ab.x + bc.x) / 2, (ab.y + bc.y) / 2};
    Flatten(p0, a, ab, m, depth + 1, out);
    Flatten(m, bc, c, p3, depth + 1, out);
}
}  // namespace

// p0 is not appended, so a chain of curves can share one list without repeated points.
void FlattenBezier(PtF p0, PtF p1, PtF p2, PtF p3, std::vector<PtF>& out) {
    Flatten(p0, p1, p2, p3, 0, out);
}

// ---- shapes -------------------------------------------------------------------------------

namespace {
PtF ToF(Pt64 p) { return PtF{double(p.x), double(p.y)}; }

// Rows of a round rectangle in the box [l, r) x [t, b) whose corners are quarters of a cw x ch
// ellipse (the whole ellipse when they are the box's size): x0 <= x < x1 on each row, by pixel
// centres, mirror-symmetric both ways.
struct Rows {
    int64_t y0 = 0;
    std::vector<std::pair<int64_t, int64_t>> r;
    // Rows outside the stored range read as empty, so SplitRow sees the shape's first and last row
    // as border.
    std::pair<int64_t, int64_t> At(int64_t y) const {
        if (y < y0 || y >= y0 + int64_t(r.size())) return {0, 0};
        return r[size_t(y - y0)];
    }
};

Rows ShapeRows(int64_t l, int64_t t, int64_t r, int64_t b, double cw, double ch, int64_t yLo,
               int64_t yHi) {
    Rows out;
    // Stores just the rows between yLo and yHi, so memory follows the visible part and not the
    // size of the shape.
    out.y0 = std::max(t, yLo);
    int64_t y1 = std::min(b, yHi);
    if (y1 <= out.y0) return out;
    out.r.resize(size_t(y1 - out.y0));
    const double rx = cw / 2, ry = ch / 2;
    for (int64_t y = out.y0; y < y1; ++y) {
        // A lower row copies the result of its mirror row. In a box of height 10, row 9 uses row
        // 0, which makes top and bottom match exactly.
        int64_t yy = (y - t) <= (b - 1 - y) ? y : t + b - 1 - y;  // the top half decides
        double yc = double(yy) + 0.5;
        double inset = 0;
        if (rx > 0 && ry > 0 && yc < double(t) + ry) {
            // Height above the centre of the corner ellipse as a fraction of its radius. In a 10 x
            // 10 circle row 0 has e = 0.9 and an inset of about 2.82, which gives x0 = 3 and x1 =
            // 7.
            double e = (double(t) + ry - yc) / ry;
            if (e >= 1) { out.r[size_t(y - out.y0)] = {0, 0}; continue; }
            inset = rx * (1 - std::sqrt(1 - e * e));
        }
        double v = std::ceil(double(l) + inset - 0.5);
        int64_t x0 = int64_t(v);
        // The right end is mirrored from the left instead of being rounded on its own, which would
        // break the symmetry.
        int64_t x1 = l + r - x0;
        out.r[size_t(y - out.y0)] = x0 < x1 ? std::make_pair(x0, x1) : std::make_pair(int64_t(0), int64_t(0));
    }
    return out;
}

// Splits row y into its outline runs and interior run.
struct RowParts {
    int64_t a0 = 0, a1 = 0, b0 = 0, b1 = 0;  // outline runs [a0,a1) and [b0,b1)
    int64_t i0 = 0, i1 = 0;  // interior
};
RowParts SplitRow(const Rows& rows, int64_t y) {
    RowParts p;
    auto [a, b] = rows.At(y);
    if (a >= b) return p;
    auto [au, bu] = rows.At(y - 1);
    auto [ad, bd] = rows.At(y + 1);
    // A pixel is interior if its four direct neighbours belong to the shape. In the 10 x 10
    // circle, row 1 is [1, 9) between [3, 7) above and [1, 9) below, so the interior is [3, 7) and
    // the outline [1, 3) and [7, 9).
    int64_t i0 = std::max({a + 1, au, ad}), i1 = std::min({b - 1, bu, bd});
    if (au >= bu || ad >= bd || i0 >= i1) {
        p.a0 = a;
        p.a1 = b;
        return p;
    }
    p.a0 = a; p.a1 = i0; p.b0 = i1; p.b1 = b; p.i0 = i0; p.i1 = i1;
    return p;
}

// Clips in 64 bits before narrowing to int; an empty brush or run draws nothing.
void BrushRun(DeviceContext& dc, const FillSource& src, int64_t y, int64_t x0, int64_t x1) {
    if (x0 >= x1 || src.Empty()) return;
    const RECT b = dc.Bounds();
    if (y < b.top || y >= b.bottom) return;
    x0 = std::max<int64_t>(x0, b.left);
    x1 = std::min<int64_t>(x1, b.right);
    if (x0 < x1) FillSpan(dc, int(y), int(x0), int(x1), src, dc.s.rop2);
}

// Angle of direction (dx, dy) counter-clockwise on screen from 3 o'clock, in [0, 2pi).
double ScreenAngle(double dx, double dy) {
    // dy is negated because y grows downwards: a point straight above, with dy = -1, gives pi / 2.
    double a = std::atan2(-dy, dx);
    return a < 0 ? a + 2 * kPi : a;
}
// Counter-clockwise turn from `from` to a, in [0, 2pi). From 6.0 to 0.5 it is -5.5 + 2pi, about
// 0.78.
double Offset(double a, double from) {
    double o = std::fmod(a - from, 2 * kPi);
    return o < 0 ? o + 2 * kPi : o;
}

// Outline pixels sorted counter-clockwise from angle `from` around (cx, cy).
void SortByAngle(std::vector<Pt64>& px, double cx, double cy, double from) {
    std::vector<std::pair<double, size_t>> k(px.size());
    for (size_t i = 0; i < px.size(); ++i)
        k[i] = {Offset(ScreenAngle(double(px[i].x) + 0.5 - cx, double(px[i].y) + 0.5 - cy), from), i};
    std::stable_sort(k.begin(), k.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Pt64> o(px.size());
    for (size_t i = 0; i < k.size(); ++i) o[i] = px[k[i].second];
    px.swap(o);
}

// Device rectangle with exclusive right and bottom; DevBox orders the corners, so l <= r and t <=
// b hold there.
struct Box {
    int64_t l, t, r, b;
};
Box DevBox(const DeviceContext& dc, int l, int t, int r, int b) {
    Pt64 a = Dev64(dc, l, t), c = Dev64(dc, r, b);
    return Box{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

// How far a wide pen's centre line sits inside the box edge (PS_INSIDEFRAME keeps the pen
// within the box).
double FrameInset(const Pen& pen, const Box& bx) {
    if (pen.style != PS_INSIDEFRAME) return 0;
    // The callers' centre line already lies half a pixel inside the box, hence the -0.5. A pen of
    // width 5 gets k = 2, so its centre line is 2.5 from the edge and its outer side meets the
    // box.
    double k = PenWidth(&pen) / 2.0 - 0.5;
    // Stops the inset at the middle of the box, so that the sides cannot pass each other.
    double lim = std::min(double(bx.r - bx.l), double(bx.b - bx.t)) / 2 - 0.5;
    return std::max(0.0, std::min(k, lim));
}

// Points of an elliptic arc, both ends included.
void ArcPoints(double cx, double cy, double rx, double ry, double a0, double sweep,
               std::vector<PtF>& out) {
    // Takes a share of the full circle's steps in proportion to the sweep, using the larger
    // radius. A negative sweep runs clockwise.
    int full = CircleSteps(std::max(rx, ry));
    int n = std::max(2, int(std::ceil(full * std::fabs(sweep) / (2 * kPi))));
    for (int k = 0; k <= n; ++k) {
        double a = a0 + sweep * k / n;
        out.push_back(PtF{cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
}

// The centre line of a round rectangle (continuous coordinates), counter-clockwise.
std::vector<PtF> RoundRectLine(double l, double t, double r, double b, double cw, double ch) {
    std::vector<PtF> p;
    double rx = std::min(cw, r - l) / 2, ry = std::min(ch, b - t) / 2;
    // Without corner radii the line is a plain rectangle.
    if (rx <= 0 || ry <= 0) return {{r, t}, {l, t}, {l, b}, {r, b}};
    // Just the corners are generated. The straight sides arise because the end of one arc is
    // connected to the start of the next.
    ArcPoints(r - rx, t + ry, rx, ry, 0, kPi / 2, p);
    ArcPoints(l + rx, t + ry, rx, ry, kPi / 2, kPi / 2, p);
    ArcPoints(l + rx, b - ry, rx, ry, kPi, kPi / 2, p);
    ArcPoints(r - rx, b - ry, rx, ry, 3 * kPi / 2, kPi / 2, p);
    return p;
}

// Shared by RoundRect and Ellipse; an ellipse is the case where the corners take up the whole box,
// so its cw and ch arguments are ignored.
bool DrawRowShape(HDC hdc, int l, int t, int r, int b, double cw, double ch, bool ellipse) {
    DeviceContext& dc = *hdc;
    Box bx = DevBox(dc, l, t, r, b);
    if (ellipse) { cw = double(bx.r - bx.l); ch = double(bx.b - bx.t); }
    cw = std::min(std::fabs(cw), double(bx.r - bx.l));
    ch = std::min(std::fabs(ch), double(bx.b - bx.t));
    // Checked before Drawable, so an open path records the shape and nothing is painted.
    if (PathOpen(dc)) {
        if (ellipse) PathArc(dc, 2, double(bx.l), double(bx.t), double(bx.r - 1), double(bx.b - 1), 0, 2 * kPi, {});
        else PathRoundRect(dc, bx.l, bx.t, bx.r, bx.b, int64_t(cw), int64_t(ch));
        return true;
    }
    if (!Drawable(hdc) || bx.r == bx.l || bx.b == bx.t) return true;
    const RECT B = dc.Bounds();
    if (B.right <= B.left || B.bottom <= B.top) return true;
    FillSource brush = FillSource::FromBrush(dc, dc.s.brush);
    Pen* pen = dc.s.pen;
    if (!PenVisible(pen)) {
        // Without a pen the shape loses its right and bottom edge.
        double w = std::min(cw, double(bx.r - 1 - bx.l)), h = std::min(ch, double(bx.b - 1 - bx.t));
        if (ellipse) { w = double(bx.r - 1 - bx.l); h = double(bx.b - 1 - bx.t); }
        Rows rows = ShapeRows(bx.l, bx.t, bx.r - 1, bx.b - 1, w, h, B.top, B.bottom);
        for (size_t i = 0; i < rows.r.size(); ++i)
            BrushRun(dc, brush, rows.y0 + int64_t(i), rows.r[i].first, rows.r[i].second);
        return true;
    }
    // One row more than visible at top and bottom. Without it the row at the clip edge would seem
    // to have no neighbour, and SplitRow would turn its interior into outline.
    Rows rows = ShapeRows(bx.l, bx.t, bx.r, bx.b, cw, ch, int64_t(B.top) - 1, int64_t(B.bottom) + 1);
    const bool wide = PenIsWide(pen);
    std::vector<Pt64> outline;
    CosmeticDraw cd(dc);
    for (int64_t y = std::max<int64_t>(B.top, bx.t); y < std::min<int64_t>(B.bottom, bx.b); ++y) {
        RowParts p = SplitRow(rows, y);
        BrushRun(dc, brush, y, p.i0, p.i1);
        if (wide) continue;
        // A solid outline can go out row by row. A patterned one has to be collected and sorted
        // first, since rows do not follow the pen's path.
        if (cd.Solid()) {
            cd.Run(y, p.a0, p.a1);
            cd.Run(y, p.b0, p.b1);
        } else {
            for (auto [x0, x1] : {std::make_pair(p.a0, p.a1), std::make_pair(p.b0, p.b1)})
                for (int64_t x = std::max<int64_t>(x0, B.left); x < std::min<int64_t>(x1, B.right); ++x)
                    outline.push_back(Pt64{x, y});
        }
    }
    if (wide) {
        double k = FrameInset(*pen, bx);
        std::vector<PtF> line;
        // The centre line runs through the middle of the box's edge pixels, moved inwards by k for
        // PS_INSIDEFRAME.
        double L = double(bx.l) + 0.5 + k, T = double(bx.t) + 0.5 + k, R = double(bx.r) - 0.5 - k,
               Bt = double(bx.b) - 0.5 - k;
        if (ellipse) ArcPoints((L + R) / 2, (T + Bt) / 2, (R - L) / 2, (Bt - T) / 2, 0, 2 * kPi, line);
        else line = RoundRectLine(L, T, R, Bt, std::max(0.0, cw - 2 * k - 1), std::max(0.0, ch - 2 * k - 1));
        StrokeWideF(dc, {line}, true, pen->join);
    } else if (!outline.empty()) {
        SortByAngle(outline, double(bx.l + bx.r) / 2, double(bx.t + bx.b) / 2, 0);
        cd.Pixels(outline);
    }
    return true;
}

// Arc, chord and pie. kind: 0 arc, 1 arc going on from the current position, 2 chord, 3 pie.
// Angles: a0 and sweep > 0 counter-clockwise on screen.
void DrawArcShape(DeviceContext& dc, int kind, Box bx, double a0, double sweep, Pt64 from) {
    const double cx = double(bx.l + bx.r) / 2, cy = double(bx.t + bx.b) / 2;
    const double rx = double(bx.r - bx.l) / 2, ry = double(bx.b - bx.t) / 2;
    if (PathOpen(dc)) {
        PathArc(dc, kind, double(bx.l), double(bx.t), double(bx.r - 1), double(bx.b - 1), a0, sweep, from);
        return;
    }
    // The point where a ray from the centre at angle a meets the ellipse. With rx = 10, ry = 5 and
    // 45 degrees, q is 0.025 and d about 6.32, so the point is 4.47 right and 4.47 up. If a zero
    // radius makes q infinite, the centre is returned.
    auto onEllipse = [&](double a) {
        double c = std::cos(a), s = std::sin(a);
        double q = (rx > 0 ? c * c / (rx * rx) : (c != 0 ? HUGE_VAL : 0)) +
                   (ry > 0 ? s * s / (ry * ry) : (s != 0 ? HUGE_VAL : 0));
        double d = q > 0 && std::isfinite(q) ? 1 / std::sqrt(q) : 0;
        return PtF{cx + d * c, cy - d * s};
    };
    PtF S = onEllipse(a0), E = onEllipse(a0 + sweep);
    Pen* pen = dc.s.pen;
    // The connecting line is a stroke of its own and comes before the empty-box test, so it
    // appears even if the arc has no extent.
    if (kind == 1) {
        Figure f;
        f.pts = {ToF(from), PtF{std::floor(S.x + 0.5), std::floor(S.y + 0.5)}};
        StrokeFigures(dc, {f});
    }
    if (bx.r == bx.l || bx.b == bx.t) return;
    const RECT B = dc.Bounds();
    if (B.right <= B.left || B.bottom <= B.top) return;
    const bool penOn = PenVisible(pen), wide = PenIsWide(pen);
    const bool fill = kind >= 2;
    // a0 as a start in [0, 2pi) for the pixel tests, over `span` radians.
    double start = sweep >= 0 ? a0 : a0 + sweep;
    start = std::fmod(start, 2 * kPi);
    if (start < 0) start += 2 * kPi;
    const double span = std::fabs(sweep);
    // The small tolerance lets a full turn that suffered from rounding still count as full, so no
    // pixel falls into a tiny gap.
    const bool full = span >= 2 * kPi - 1e-12;
    Box sb = bx;
    if (!penOn) { sb.r -= 1; sb.b -= 1; }  // no pen: right and bottom edges left out
    if (sb.r <= sb.l || sb.b <= sb.t) return;
    const double scx = double(sb.l + sb.r) / 2, scy = double(sb.t + sb.b) / 2;
    auto inRange = [&](double px, double py) {
        if (full) return true;
        // The centre has no direction, so it counts as inside.
        if (px == scx && py == scy) return true;
        return Offset(ScreenAngle(px - scx, py - scy), start) <= span;
    };
    // Chord side: right of S->E in math orientation = cross <= 0 there; on screen y is flipped.
    PtF sS = S, sE = E;
    // For the upper half of a circle around 0 with radius 10, S is (10, 0) and E is (-10, 0). The
    // point (0, -5) gives c = -20 * 5 = -100 and is inside. This relies on sweep > 0, which
    // ArcCall ensures for chords and pies.
    auto inChord = [&](double px, double py) {
        if (full) return true;
        double c = (sE.x - sS.x) * (-(py - sS.y)) - (-(sE.y - sS.y)) * (px - sS.x);
        return c <= 0;
    };
    Rows rows = ShapeRows(sb.l, sb.t, sb.r, sb.b, double(sb.r - sb.l), double(sb.b - sb.t),
                          int64_t(B.top) - 1, int64_t(B.bottom) + 1);
    CosmeticDraw cd(dc);
    std::vector<Pt64> outline;
    if (!fill) {
        if (!penOn) return;
        if (wide) {
            std::vector<PtF> line;
            ArcPoints(cx, cy, rx - 0.5, ry - 0.5, a0, sweep, line);
            StrokeWideF(dc, {line}, false, pen->join);
            return;
        }
        for (int64_t y = std::max<int64_t>(B.top, sb.t); y < std::min<int64_t>(B.bottom, sb.b); ++y) {
            RowParts p = SplitRow(rows, y);
            for (auto [x0, x1] : {std::make_pair(p.a0, p.a1), std::make_pair(p.b0, p.b1)})
                for (int64_t x = std::max<int64_t>(x0, B.left); x < std::min<int64_t>(x1, B.right); ++x)
                    if (inRange(double(x) + 0.5, double(y) + 0.5)) outline.push_back(Pt64{x, y});
        }
        // Dashes have to begin where the arc begins, so a clockwise arc is reversed after the
        // sort.
        SortByAngle(outline, cx, cy, start);
        if (sweep < 0) std::reverse(outline.begin(), outline.end());
        cd.Pixels(outline);
        return;
    }
    // Chord and pie: the pixel set, its outline and interior, over the visible window.
    const int64_t wx0 = std::max<int64_t>(sb.l, int64_t(B.left) - 1), wx1 = std::min<int64_t>(sb.r, int64_t(B.right) + 1);
    const int64_t wy0 = std::max<int64_t>(sb.t, int64_t(B.top) - 1), wy1 = std::min<int64_t>(sb.b, int64_t(B.bottom) + 1);
    if (wx0 >= wx1 || wy0 >= wy1) return;
    const int64_t W = wx1 - wx0, H = wy1 - wy0;
    // One byte per window pixel: is it in the shape? Storing it saves repeating the angle or chord
    // test for the neighbours of each pixel.
    std::vector<uint8_t> in(size_t(W * H), 0);
    for (int64_t y = wy0; y < wy1; ++y) {
        auto [a, b] = rows.At(y);
        for (int64_t x = std::max(a, wx0); x < std::min(b, wx1); ++x) {
            double px = double(x) + 0.5, py = double(y) + 0.5;
            bool ok = kind == 3 ? inRange(px, py) : inChord(px, py);
            in[size_t((y - wy0) * W + (x - wx0))] = ok;
        }
    }
    auto at = [&](int64_t x, int64_t y) -> bool {
        if (x < wx0 || x >= wx1 || y < wy0 || y >= wy1) {
            // Outside the window: decide from the shape itself.
            if (x < sb.l || x >= sb.r || y < sb.t || y >= sb.b) return false;
            auto [a, b] = rows.At(y);
            if (x < a || x >= b) return false;
            return kind == 3 ? inRange(double(x) + 0.5, double(y) + 0.5) : inChord(double(x) + 0.5, double(y) + 0.5);
        }
        return in[size_t((y - wy0) * W + (x - wx0))];
    };
    FillSource brush = FillSource::FromBrush(dc, dc.s.brush);
    double sx = 0, sy = 0;
    for (int64_t y = std::max<int64_t>(wy0, B.top); y < std::min<int64_t>(wy1, B.bottom); ++y) {
        int64_t runStart = 0;
        bool inRun = false;
        // Goes one step past the last column, where interior is false, so a run that reaches the
        // edge is still flushed.
        for (int64_t x = std::max<int64_t>(wx0, B.left); x <= std::min<int64_t>(wx1, B.right); ++x) {
            bool interior = false, edge = false;
            if (x < std::min<int64_t>(wx1, B.right) && at(x, y)) {
                // Without a pen there is no border to keep free, and the brush covers the whole
                // pixel set.
                if (!penOn) interior = true;
                else if (at(x - 1, y) && at(x + 1, y) && at(x, y - 1) && at(x, y + 1)) interior = true;
                else edge = true;
            }
            if (interior && !inRun) { inRun = true; runStart = x; }
            if (!interior && inRun) { inRun = false; BrushRun(dc, brush, y, runStart, x); }
            if (edge && !wide) {
                outline.push_back(Pt64{x, y});
                sx += double(x);
                sy += double(y);
            }
        }
    }
    if (!penOn) return;
    if (wide) {
        std::vector<PtF> line;
        double k = FrameInset(*pen, bx);
        // The closed stroke then yields both radii of the pie. Without the centre point it yields
        // the straight side of the chord.
        if (kind == 3) line.push_back(PtF{cx, cy});
        ArcPoints(cx, cy, rx - 0.5 - k, ry - 0.5 - k, a0, sweep, line);
        StrokeWideF(dc, {line}, true, pen->join);
        return;
    }
    if (outline.empty()) return;
    double n = double(outline.size());
    // Sorts around the mean of the outline pixels. The pie's centre lies on its own outline, and
    // the pixels of a radius would all have nearly the same angle from there.
    SortByAngle(outline, sx / n + 0.5, sy / n + 0.5, start);
    cd.Pixels(outline);
}

// Only the direction of p from the box centre counts, so the point need not lie on the ellipse.
double RadialAngle(const Box& bx, Pt64 p) {
    return ScreenAngle(double(p.x) - double(bx.l + bx.r) / 2, double(p.y) - double(bx.t + bx.b) / 2);
}

bool ArcCall(HDC hdc, int kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    if (!hdc) return false;
    DeviceContext& dc = *hdc;
    Box bx = DevBox(dc, l, t, r, b);
    double a0 = RadialAngle(bx, Dev64(dc, xs, ys)), a1 = RadialAngle(bx, Dev64(dc, xe, ye));
    double sweep = Offset(a1, a0);
    // Equal directions mean the full ellipse and not an empty arc.
    if (sweep <= 0) sweep = 2 * kPi;
    Pt64 from = Dev64(dc, dc.s.pos.x, dc.s.pos.y);
    DrawArcShape(dc, kind, bx, a0, sweep, from);
    if (kind == 1) {
        // The current position moves to the end of the arc.
        double cx = double(bx.l + bx.r) / 2, cy = double(bx.t + bx.b) / 2;
        double rx = double(bx.r - bx.l) / 2, ry = double(bx.b - bx.t) / 2;
        double a = a0 + sweep, c = std::cos(a), s = std::sin(a);
        // The same ray and ellipse intersection as in DrawArcShape, taken at the end angle.
        double q = (rx > 0 ? c * c / (rx * rx) : 0) + (ry > 0 ? s * s / (ry * ry) : 0);
        double d = q > 0 ? 1 / std::sqrt(q) : 0;
        Pt64 e = RoundPt(PtF{cx + d * c, cy - d * s});
        // Undoes the device mapping by origin, as the current position is kept in logical units,
        // and limits the result to int. This also happens while a path is open.
        dc.s.pos = POINT{ClampInt(e.x - dc.s.viewportOrg.x + dc.s.windowOrg.x),
                         ClampInt(e.y - dc.s.viewportOrg.y + dc.s.windowOrg.y)};
    }
    return true;
}

Figure DevFigure(const DeviceContext& dc, const POINT* pts, size_t n, bool closed) {
    Figure f;
    f.closed = closed;
    f.pts.reserve(n);
    for (size_t i = 0; i < n; ++i) f.pts.push_back(ToF(Dev64(dc, pts[i].x, pts[i].y)));
    return f;
}

std::vector<Pt64> DevPts(const DeviceContext& dc, const POINT* pts, size_t n) {
    std::vector<Pt64> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = Dev64(dc, pts[i].x, pts[i].y);
    return v;
}

void SetPos(DeviceContext& dc, POINT p) { dc.s.pos = p; }
}  // namespace

// ---- calls --------------------------------------------------------------------------------

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
    if (!hdc) return 0;
    // Has to be read before SetPos overwrites it.
    if (old) *old = hdc->s.pos;
    SetPos(*hdc, POINT{x, y});
    if (PathOpen(*hdc)) PathMoveTo(*hdc, Dev64(*hdc, x, y));
    return 1;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* pt) {
    if (!hdc || !pt) return 0;
    *pt = hdc->s.pos;
    return 1;
}

BOOL LineTo(HDC hdc, int x, int y) {
    if (!hdc) return 0;
    // Saves the start point; the position is moved at the end, whether or not anything was
    // visible.
    POINT pts[2] = {hdc->s.pos, POINT{x, y}};
    if (PathOpen(*hdc)) {
        Pt64 p = Dev64(*hdc, x, y);
        PathLinesTo(*hdc, Dev64(*hdc, pts[0].x, pts[0].y), &p, 1);
    } else {
        StrokeFigures(*hdc, {DevFigure(*hdc, pts, 2, false)});
    }
    SetPos(*hdc, pts[1]);
    return 1;
}

// Takes its start from the first point and neither reads nor moves the current position.
BOOL Polyline(HDC hdc, const POINT* pts, int count) {
    if (!hdc || !pts || count < 2) return 0;
    if (PathOpen(*hdc)) {
        auto v = DevPts(*hdc, pts, size_t(count));
        PathMoveTo(*hdc, v[0]);
        PathLinesTo(*hdc, v[0], v.data() + 1, v.size() - 1);
        return 1;
    }
    StrokeFigures(*hdc, {DevFigure(*hdc, pts, size_t(count), false)});
    return 1;
}

BOOL PolylineTo(HDC hdc, const POINT* pts, unsigned count) {
    if (!hdc || !pts || count == 0 || count > 0x7FFFFFFFu) return 0;
    if (PathOpen(*hdc)) {
        auto v = DevPts(*hdc, pts, count);
        PathLinesTo(*hdc, Dev64(*hdc, hdc->s.pos.x, hdc->s.pos.y), v.data(), v.size());
    } else {
        // The current position becomes the first vertex, so the line starts there, and the last
        // given point becomes the new position.
        std::vector<POINT> all(size_t(count) + 1);
        all[0] = hdc->s.pos;
        std::copy(pts, pts + count, all.begin() + 1);
        StrokeFigures(*hdc, {DevFigure(*hdc, all.data(), all.size(), false)});
    }
    SetPos(*hdc, pts[count - 1]);
    return 1;
}

BOOL PolyPolyline(HDC hdc, const POINT* pts, const uint32_t* counts, unsigned polys) {
    if (!hdc || !pts || !counts || polys == 0 || polys > 0x7FFFFFFFu) return 0;
    // Validates the whole list first, so a bad count leaves nothing half drawn or half recorded.
    for (unsigned i = 0; i < polys; ++i)
        if (counts[i] < 2 || counts[i] > 0x7FFFFFFFu) return 0;
    std::vector<Figure> figs;
    size_t k = 0;
    for (unsigned i = 0; i < polys; ++i) {
        if (PathOpen(*hdc)) {
            auto v = DevPts(*hdc, pts + k, counts[i]);
            PathMoveTo(*hdc, v[0]);
            PathLinesTo(*hdc, v[0], v.data() + 1, v.size() - 1);
        } else {
            figs.push_back(DevFigure(*hdc, pts + k, counts[i], false));
        }
        k += counts[i];
    }
    // The list is empty when the figures went into the path instead.
    if (!figs.empty()) StrokeFigures(*hdc, figs);
    return 1;
}

namespace {
BOOL PolygonsCall(HDC hdc, const POINT* pts, const int* counts, int polys) {
    if (!hdc || !pts || !counts || polys <= 0) return 0;
    for (int i = 0; i < polys; ++i)
        if (counts[i] < 2) return 0;
    std::vector<Figure> figs;
    size_t k = 0;
    for (int i = 0; i < polys; ++i) {
        if (PathOpen(*hdc)) {
            auto v = DevPts(*hdc, pts + k, size_t(counts[i]));
            PathPolygon(*hdc, v.data(), v.size());
        } else {
            figs.push_back(DevFigure(*hdc, pts + k, size_t(counts[i]), true));
        }
        k += size_t(counts[i]);
    }
    // No figures here means that an open path has taken the polygons.
    if (figs.empty() || !Drawable(hdc)) return 1;
    // Fill first, so the outline lies on top of it.
    FillFigures(*hdc, figs, hdc->s.polyFillMode);
    StrokeFigures(*hdc, figs);
    return 1;
}
}  // namespace

BOOL Polygon(HDC hdc, const POINT* pts, int count) { return PolygonsCall(hdc, pts, &count, 1); }

BOOL PolyPolygon(HDC hdc, const POINT* pts, const int* counts, int polys) {
    return PolygonsCall(hdc, pts, counts, polys);
}

namespace {
BOOL BezierCall(HDC hdc, const POINT* pts, unsigned count, bool fromPos) {
    if (!hdc || !pts || count > 0x7FFFFFFEu) return 0;
    // Each curve takes three points beyond its start. From the current position the count is 3k,
    // otherwise 3k + 1: 7 points make two curves, on points 0 to 3 and 3 to 6.
    if (fromPos ? (count < 3 || count % 3 != 0) : (count < 4 || (count - 1) % 3 != 0)) return 0;
    std::vector<Pt64> v;
    if (fromPos) v.push_back(Dev64(*hdc, hdc->s.pos.x, hdc->s.pos.y));
    for (unsigned i = 0; i < count; ++i) v.push_back(Dev64(*hdc, pts[i].x, pts[i].y));
    if (PathOpen(*hdc)) {
        if (!fromPos) PathMoveTo(*hdc, v[0]);
        // The path receives the control points themselves, not the flattened line.
        PathBeziersTo(*hdc, v[0], v.data() + 1, v.size() - 1);
    } else {
        Figure f;
        f.pts.push_back(ToF(v[0]));
        for (size_t i = 0; i + 3 < v.size(); i += 3)
            FlattenBezier(ToF(v[i]), ToF(v[i + 1]), ToF(v[i + 2]), ToF(v[i + 3]), f.pts);
        if (!PenIsWide(hdc->s.pen)) {
            // Vertices go through integer pixels for one-pixel pens.
            for (PtF& q : f.pts) { Pt64 r = RoundPt(q); q = ToF(r); }
        }
        StrokeFigures(*hdc, {f});
    }
    if (fromPos) SetPos(*hdc, pts[count - 1]);
    return 1;
}
}  // namespace

BOOL PolyBezier(HDC hdc, const POINT* pts, unsigned count) { return BezierCall(hdc, pts, count, false); }
BOOL PolyBezierTo(HDC hdc, const POINT* pts, unsigned count) { return BezierCall(hdc, pts, count, true); }

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    if (!hdc) return 0;
    DeviceContext& dc = *hdc;
    Box bx = DevBox(dc, left, top, right, bottom);
    if (PathOpen(dc)) {
        PathRectangle(dc, bx.l, bx.t, bx.r, bx.b);
        return 1;
    }
    // An empty box or an undrawable target counts as success.
    if (!Drawable(hdc) || bx.r == bx.l || bx.b == bx.t) return 1;
    FillSource brush = FillSource::FromBrush(dc, dc.s.brush);
    Pen* pen = dc.s.pen;
    if (!PenVisible(pen)) {
        const RECT B = dc.Bounds();
        // Without a pen the last row and column are left out: a box from 0 to 10 fills 0 to 8.
        for (int64_t y = std::max<int64_t>(bx.t, B.top); y < std::min<int64_t>(bx.b - 1, B.bottom); ++y)
            BrushRun(dc, brush, y, bx.l, bx.r - 1);
        return 1;
    }
    {
        const RECT B = dc.Bounds();
        // The brush stays inside a one-pixel frame; a wide pen then paints over part of this fill.
        for (int64_t y = std::max<int64_t>(bx.t + 1, B.top); y < std::min<int64_t>(bx.b - 1, B.bottom); ++y)
            BrushRun(dc, brush, y, bx.l + 1, bx.r - 1);
    }
    if (PenIsWide(pen)) {
        double k = FrameInset(*pen, bx);
        double L = double(bx.l) + 0.5 + k, T = double(bx.t) + 0.5 + k, R = double(bx.r) - 0.5 - k,
               Bt = double(bx.b) - 0.5 - k;
        int join = pen->extended ? pen->join : PS_JOIN_MITER;  // square corners from CreatePen
        StrokeWideF(dc, {{{L, T}, {R, T}, {R, Bt}, {L, Bt}}}, true, join);
        return 1;
    }
    Figure f;
    double L = double(bx.l), T = double(bx.t), R = double(bx.r - 1), Bt = double(bx.b - 1);
    // The end is put one pixel beyond the box because Line leaves out its last point: a box 1 wide
    // and 4 high runs from row 0 to row 4 and paints rows 0 to 3.
    if (bx.r - bx.l == 1 || bx.b - bx.t == 1) {
        // One pixel thin: a single line over the whole box.
        f.pts = {{L, T}, {bx.r - bx.l == 1 ? L : R + 1, bx.r - bx.l == 1 ? Bt + 1 : T}};
    } else {
        // The four sides each omit their end point, so every corner is painted once and the
        // pattern runs on round the frame.
        f.pts = {{L, T}, {R, T}, {R, Bt}, {L, Bt}};
        f.closed = true;
    }
    StrokeFigures(dc, {f});
    return 1;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    if (!hdc) return 0;
    return DrawRowShape(hdc, left, top, right, bottom, double(width), double(height), false);
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    if (!hdc) return 0;
    return DrawRowShape(hdc, left, top, right, bottom, 0, 0, true);
}

BOOL Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return ArcCall(hdc, 0, l, t, r, b, xs, ys, xe, ye);
}
BOOL ArcTo(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return ArcCall(hdc, 1, l, t, r, b, xs, ys, xe, ye);
}
BOOL Chord(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return ArcCall(hdc, 2, l, t, r, b, xs, ys, xe, ye);
}
BOOL Pie(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return ArcCall(hdc, 3, l, t, r, b, xs, ys, xe, ye);
}

BOOL AngleArc(HDC hdc, int x, int y, unsigned radius, float startAngle, float sweepAngle) {
    if (!hdc || radius > 0x7FFFFFFFu || !std::isfinite(startAngle) || !std::isfinite(sweepAngle)) return 0;
    DeviceContext& dc = *hdc;
    Pt64 c = Dev64(dc, x, y);
    int64_t rr = int64_t(radius);
    // Built around the mapped centre, so DrawArcShape gets back exactly this centre and radius.
    Box bx{c.x - rr, c.y - rr, c.x + rr, c.y + rr};
    double a0 = double(startAngle) * kPi / 180, sweep = double(sweepAngle) * kPi / 180;
    // Limits the arc to one full turn in either direction; a positive sweep is counter-clockwise.
    sweep = std::clamp(sweep, -2 * kPi, 2 * kPi);
    Pt64 from = Dev64(dc, dc.s.pos.x, dc.s.pos.y);
    double a1 = a0 + sweep;
    PtF e{double(c.x) + double(rr) * std::cos(a1), double(c.y) - double(rr) * std::sin(a1)};
    // Without a sweep there is no arc, just the line from the current position to its start point.
    if (sweep == 0) {
        PtF s{double(c.x) + double(rr) * std::cos(a0), double(c.y) - double(rr) * std::sin(a0)};
        Pt64 sp = RoundPt(s);
        if (PathOpen(dc)) PathLinesTo(dc, from, &sp, 1);
        else StrokeFigures(dc, {Figure{{ToF(from), ToF(sp)}, false}});
    } else {
        DrawArcShape(dc, 1, bx, a0, sweep, from);
    }
    Pt64 ep = RoundPt(e);
    // Converted back to logical units as in ArcCall, also when the arc went into a path.
    dc.s.pos = POINT{ClampInt(ep.x - dc.s.viewportOrg.x + dc.s.windowOrg.x),
                     ClampInt(ep.y - dc.s.viewportOrg.y + dc.s.windowOrg.y)};
    return 1;
}

}  // namespace gdi

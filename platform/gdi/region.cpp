// Regions: construction from shapes, set operations, filling and testing.
//
// A region is a list of bands (see Region in gdi_internal.h). Every constructor and operation
// writes its result through BandBuilder, which keeps the canonical form, so two equal pixel
// sets always have equal rectangle lists.
#include "platform/gdi/gdi_internal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gdi {

namespace {

__extension__ using i128 = __int128;

// Scan conversion only visits rows in [-kRowLimit, kRowLimit) and clamps crossings to
// +-kColLimit: pictures are far smaller, and a shape with absurd coordinates must not make
// us loop over hundreds of millions of rows.
constexpr int64_t kRowLimit = int64_t(1) << 20;
constexpr int64_t kColLimit = int64_t(1) << 27;

constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();


// Appends bands in increasing y, merging a band into the one above when it touches it and
// has the same spans.
class BandBuilder {
public:
    explicit BandBuilder(std::vector<RECT>& out) : out_(out) {}

    // xs: flat pairs x0, x1 of sorted, non-touching, non-empty spans.
    void Add(int top, int bottom, const std::vector<int>& xs) {
        if (xs.empty() || top >= bottom) return;
        size_t n = xs.size() / 2;
        if (have_ && lastBottom_ == top && out_.size() - lastStart_ == n) {
            bool same = true;
            for (size_t i = 0; i < n && same; ++i) {
                const RECT& r = out_[lastStart_ + i];
                same = r.left == xs[2 * i] && r.right == xs[2 * i + 1];
            }
            if (same) {
                for (size_t i = lastStart_; i < out_.size(); ++i) out_[i].bottom = bottom;
                lastBottom_ = bottom;
                return;
            }
        }
        lastStart_ = out_.size();
        for (size_t i = 0; i < n; ++i) out_.push_back(RECT{xs[2 * i], top, xs[2 * i + 1], bottom});
        have_ = true;
        lastBottom_ = bottom;
    }

private:
    std::vector<RECT>& out_;
    size_t lastStart_ = 0;
    int lastBottom_ = 0;
    bool have_ = false;
};

// Sorts spans (flat pairs) and merges overlapping and touching ones; drops empty ones.
void NormalizeSpans(std::vector<int>& xs) {
    size_t n = xs.size() / 2;
    bool sorted = true;
    for (size_t i = 1; i < n && sorted; ++i) sorted = xs[2 * i - 2] <= xs[2 * i];
    if (!sorted) {
        std::vector<std::pair<int, int>> v(n);
        for (size_t i = 0; i < n; ++i) v[i] = {xs[2 * i], xs[2 * i + 1]};
        std::sort(v.begin(), v.end());
        for (size_t i = 0; i < n; ++i) { xs[2 * i] = v[i].first; xs[2 * i + 1] = v[i].second; }
    }
    size_t w = 0;
    for (size_t i = 0; i < n; ++i) {
        int a = xs[2 * i], b = xs[2 * i + 1];
        if (a >= b) continue;
        if (w > 0 && a <= xs[w - 1]) {
            xs[w - 1] = std::max(xs[w - 1], b);
        } else {
            xs[w++] = a;
            xs[w++] = b;
        }
    }
    xs.resize(w);
}

size_t BandEnd(const std::vector<RECT>& r, size_t i) {
    size_t j = i;
    while (j < r.size() && r[j].top == r[i].top) ++j;
    return j;
}

bool Apply(int mode, bool a, bool b) {
    switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
    }
}

// One band's spans of a and b combined: a merge of the two boundary lists.
void CombineSpans(const RECT* a, size_t na, const RECT* b, size_t nb, int mode, std::vector<int>& out) {
    out.clear();
    const size_t ea = 2 * na, eb = 2 * nb;
    size_t ia = 0, ib = 0;
    bool in = false;
    auto edge = [](const RECT* r, size_t k) { return int64_t((k & 1) ? r[k / 2].right : r[k / 2].left); };
    constexpr int64_t kEnd = std::numeric_limits<int64_t>::max();
    while (ia < ea || ib < eb) {
        int64_t xa = ia < ea ? edge(a, ia) : kEnd, xb = ib < eb ? edge(b, ib) : kEnd;
        int64_t x = std::min(xa, xb);
        if (xa == x) ++ia;
        if (xb == x) ++ib;
        bool now = Apply(mode, ia & 1, ib & 1);
        if (now != in) {
            out.push_back(int(x));
            in = now;
        }
    }
}

// Union of arbitrary rectangles (used when clamping breaks the band form).
void RegionFromRects(Region& out, const std::vector<RECT>& rects) {
    std::vector<int> ys;
    for (const RECT& r : rects)
        if (r.left < r.right && r.top < r.bottom) { ys.push_back(r.top); ys.push_back(r.bottom); }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<RECT> res;
    BandBuilder bb(res);
    std::vector<int> xs;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        xs.clear();
        for (const RECT& r : rects)
            if (r.left < r.right && r.top <= ys[k] && r.bottom >= ys[k + 1]) {
                xs.push_back(r.left);
                xs.push_back(r.right);
            }
        NormalizeSpans(xs);
        bb.Add(ys[k], ys[k + 1], xs);
    }
    out.rects = std::move(res);
    out.UpdateBox();
}

int64_t FloorDiv128(i128 a, int64_t b) {  // b > 0
    i128 q = a / b;
    if (a % b != 0 && a < 0) --q;
    return int64_t(std::clamp<i128>(q, -(i128(1) << 62), i128(1) << 62));
}

// A polygon edge walked row by row. A row y is crossed where the pixel centres y + 0.5 meet
// the edge; a pixel x is inside a span when its centre x + 0.5 lies in [left, right). With
// integer vertices this is exact: the first pixel right of the crossing is
// x0 + ceil(((2(y - y0) + 1) dx - dy) / (2 dy)).
struct RowEdge {
    int64_t first, last;  // rows first..last-1 (clamped)
    int64_t x0;
    int64_t q, r;  // floor and remainder of the fraction above for the current row
    int64_t den, stepQ, stepR;
    int dir;  // +1 going down, -1 going up (winding)
    int64_t X() const { return std::clamp(x0 + q + (r > 0 ? 1 : 0), -kColLimit, kColLimit); }
    void Step() {
        q += stepQ;
        r += stepR;
        if (r >= den) { r -= den; ++q; }
    }
};

bool MakeEdge(POINT p, POINT s, RowEdge& e) {
    if (p.y == s.y) return false;
    e.dir = 1;
    if (p.y > s.y) { std::swap(p, s); e.dir = -1; }
    int64_t y0 = p.y, y1 = s.y;
    e.first = std::max(y0, -kRowLimit);
    e.last = std::min(y1, kRowLimit);
    if (e.first >= e.last) return false;
    int64_t dx = int64_t(s.x) - p.x, dy = y1 - y0;
    e.x0 = p.x;
    e.den = 2 * dy;
    i128 num = (i128(2) * (e.first - y0) + 1) * dx - dy;
    e.q = FloorDiv128(num, e.den);
    e.r = int64_t(num - i128(e.q) * e.den);
    e.stepQ = FloorDiv128(i128(2) * dx, e.den);
    e.stepR = 2 * dx - e.stepQ * e.den;
    return true;
}

// The spans of the ellipse inscribed in a box of w x h at one row, relative to the box:
// pixel centres (x + 0.5, y + 0.5) with ((2x + 1 - w) / w)^2 + ((2y + 1 - h) / h)^2 <= 1.
// Returns false when the row holds no pixel; otherwise x0..x1-1 are inside.
bool EllipseRow(int64_t w, int64_t h, int64_t row, int64_t& x0, int64_t& x1) {
    int64_t v = 2 * row + 1 - h;  // |v| < h
    // u = 2x + 1 - w runs in steps of 2 with the parity of w + 1; inside when
    // u^2 h^2 <= w^2 (h^2 - v^2).
    long double rr = (long double)(w) * (long double)(w) * ((long double)(h) * h - (long double)(v) * v);
    int64_t u = int64_t(std::floor(std::sqrt(rr) / (long double)(h)));
    if (u > w) u = w;
    if (((u ^ (w + 1)) & 1) != 0) --u;
    const bool exact = w <= (int64_t(1) << 30) && h <= (int64_t(1) << 30);
    auto inside = [&](int64_t uu) {
        if (exact) {
            i128 lhs = i128(uu) * uu * h * h;
            i128 rhs = i128(w) * w * (i128(h) * h - i128(v) * v);
            return lhs <= rhs;
        }
        return (long double)(uu) * uu * h * h <= rr;
    };
    while (u + 2 <= w && inside(u + 2)) u += 2;
    while (u >= 0 && !inside(u)) u -= 2;
    if (u < 0) return false;
    x0 = (w - 1 - u) / 2;
    x1 = (w - 1 + u) / 2 + 1;
    return true;
}

bool Normalize(int64_t& l, int64_t& t, int64_t& r, int64_t& b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return l < r && t < b;
}

}  // namespace

// ---- internal construction and algebra ----------------------------------------------------

void RegionFromSpans(Region& out, std::vector<Span> spans) {
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
    });
    std::vector<RECT> res;
    BandBuilder bb(res);
    std::vector<int> xs;
    for (size_t i = 0; i < spans.size();) {
        int y = spans[i].y;
        xs.clear();
        for (; i < spans.size() && spans[i].y == y; ++i) {
            xs.push_back(spans[i].x0);
            xs.push_back(spans[i].x1);
        }
        NormalizeSpans(xs);
        if (y < kIntMax) bb.Add(y, y + 1, xs);
    }
    out.rects = std::move(res);
    out.UpdateBox();
}

void RegionFromPolygons(Region& out, const POINT* pts, const int* counts, int polys, int mode) {
    std::vector<RowEdge> edges;
    if (pts && counts) {
        size_t base = 0;
        for (int p = 0; p < polys; ++p) {
            int n = counts[p];
            if (n <= 0) continue;
            for (int i = 0; i < n; ++i) {
                RowEdge e;
                if (MakeEdge(pts[base + size_t(i)], pts[base + size_t((i + 1) % n)], e)) edges.push_back(e);
            }
            base += size_t(n);
        }
    }
    std::sort(edges.begin(), edges.end(), [](const RowEdge& a, const RowEdge& b) { return a.first < b.first; });

    std::vector<RECT> res;
    BandBuilder bb(res);
    std::vector<size_t> active;
    std::vector<std::pair<int64_t, int>> cross;
    std::vector<int> xs;
    size_t next = 0;
    int64_t y = edges.empty() ? 0 : edges.front().first;
    while (next < edges.size() || !active.empty()) {
        if (active.empty()) y = std::max(y, edges[next].first);
        while (next < edges.size() && edges[next].first <= y) active.push_back(next++);

        cross.clear();
        bool vertical = true;
        int64_t until = next < edges.size() ? edges[next].first : kRowLimit;
        for (size_t k : active) {
            cross.emplace_back(edges[k].X(), edges[k].dir);
            vertical = vertical && edges[k].stepQ == 0 && edges[k].stepR == 0;
            until = std::min(until, edges[k].last);
        }
        std::sort(cross.begin(), cross.end());
        xs.clear();
        if (mode == WINDING) {
            int wind = 0;
            int64_t start = 0;
            for (auto& c : cross) {
                int before = wind;
                wind += c.second;
                if (before == 0 && wind != 0) start = c.first;
                else if (before != 0 && wind == 0) { xs.push_back(int(start)); xs.push_back(int(c.first)); }
            }
        } else {
            for (size_t i = 0; i + 1 < cross.size(); i += 2) {
                xs.push_back(int(cross[i].first));
                xs.push_back(int(cross[i + 1].first));
            }
        }
        NormalizeSpans(xs);
        // Straight vertical edges give the same spans until the next edge starts or ends.
        int64_t rows = vertical ? std::max<int64_t>(1, until - y) : 1;
        bb.Add(int(y), int(y + rows), xs);
        y += rows;

        size_t w = 0;
        for (size_t k : active) {
            if (edges[k].last <= y) continue;
            if (!vertical) edges[k].Step();
            active[w++] = k;
        }
        active.resize(w);
    }
    out.rects = std::move(res);
    out.UpdateBox();
}

void RegionFromEllipse(Region& out, int left, int top, int right, int bottom) {
    int64_t l = left, t = top, r = right, b = bottom;
    std::vector<RECT> res;
    if (Normalize(l, t, r, b)) {
        BandBuilder bb(res);
        std::vector<int> xs(2);
        int64_t w = r - l, h = b - t;
        int64_t y0 = std::max(t, -kRowLimit), y1 = std::min(b, kRowLimit);
        for (int64_t y = y0; y < y1; ++y) {
            int64_t a, z;
            if (!EllipseRow(w, h, y - t, a, z)) continue;
            xs[0] = int(l + a);
            xs[1] = int(l + z);
            bb.Add(int(y), int(y + 1), xs);
        }
    }
    out.rects = std::move(res);
    out.UpdateBox();
}

void RegionFromRoundRect(Region& out, int left, int top, int right, int bottom, int cw, int ch) {
    int64_t l = left, t = top, r = right, b = bottom;
    std::vector<RECT> res;
    if (Normalize(l, t, r, b)) {
        int64_t w = std::min<int64_t>(std::abs(int64_t(cw)), r - l);
        int64_t h = std::min<int64_t>(std::abs(int64_t(ch)), b - t);
        if (w == 0 || h == 0) {
            out.SetRect(int(l), int(t), int(r), int(b));
            return;
        }
        BandBuilder bb(res);
        std::vector<int> xs(2);
        // A corner row cuts the same width off both sides (the ellipse is symmetric); an
        // empty ellipse row cuts half the corner width.
        auto corner = [&](int64_t y, int64_t row) {
            int64_t a, z;
            int64_t cut = EllipseRow(w, h, row, a, z) ? a : w / 2;
            xs[0] = int(l + cut);
            xs[1] = int(r - cut);
            if (xs[0] < xs[1]) bb.Add(int(y), int(y + 1), xs);
        };
        int64_t half = h / 2;
        for (int64_t y = std::max(t, -kRowLimit); y < std::min(t + half, kRowLimit); ++y) corner(y, y - t);
        xs[0] = int(l);
        xs[1] = int(r);
        bb.Add(int(t + half), int(b - half), xs);
        for (int64_t y = std::max(b - half, -kRowLimit); y < std::min(b, kRowLimit); ++y) corner(y, y - (b - h));
    }
    out.rects = std::move(res);
    out.UpdateBox();
}

void RegionCombine(Region& out, const Region& a, const Region& b, int mode) {
    if (mode == RGN_COPY) {
        if (&out != &a) out.rects = a.rects;
        out.UpdateBox();
        return;
    }
    if (mode < RGN_AND || mode > RGN_DIFF) return;  // unknown: left alone
    const std::vector<RECT>& ra = a.rects;
    const std::vector<RECT>& rb = b.rects;
    std::vector<RECT> res;
    res.reserve(ra.size() + rb.size());
    BandBuilder bb(res);
    std::vector<int> xs;
    constexpr int64_t kEnd = std::numeric_limits<int64_t>::max();
    size_t ia = 0, ib = 0;
    int64_t y = std::numeric_limits<int64_t>::min();
    while (ia < ra.size() || ib < rb.size()) {
        if (mode == RGN_AND && (ia >= ra.size() || ib >= rb.size())) break;
        if (mode == RGN_DIFF && ia >= ra.size()) break;
        int64_t aTop = ia < ra.size() ? ra[ia].top : kEnd, aBot = ia < ra.size() ? ra[ia].bottom : kEnd;
        int64_t bTop = ib < rb.size() ? rb[ib].top : kEnd, bBot = ib < rb.size() ? rb[ib].bottom : kEnd;
        y = std::max(y, std::min(aTop, bTop));
        bool inA = aTop <= y, inB = bTop <= y;
        int64_t yEnd = std::min(inA ? aBot : aTop, inB ? bBot : bTop);
        size_t ea = inA ? BandEnd(ra, ia) : ia, eb = inB ? BandEnd(rb, ib) : ib;
        CombineSpans(ra.data() + ia, ea - ia, rb.data() + ib, eb - ib, mode, xs);
        bb.Add(int(y), int(yEnd), xs);
        y = yEnd;
        if (inA && aBot <= y) ia = ea;
        if (inB && bBot <= y) ib = eb;
    }
    out.rects = std::move(res);
    out.UpdateBox();
}

void RegionOffset(Region& rgn, int dx, int dy) {
    if (rgn.rects.empty() || (dx == 0 && dy == 0)) return;
    const RECT& bx = rgn.box;
    bool fits = int64_t(bx.left) + dx >= kIntMin && int64_t(bx.right) + dx <= kIntMax &&
                int64_t(bx.top) + dy >= kIntMin && int64_t(bx.bottom) + dy <= kIntMax;
    if (fits) {
        for (RECT& r : rgn.rects) {
            r.left += dx; r.right += dx; r.top += dy; r.bottom += dy;
        }
        rgn.box.left += dx; rgn.box.right += dx; rgn.box.top += dy; rgn.box.bottom += dy;
        return;
    }
    // Saturate at the coordinate range; squashed parts vanish.
    std::vector<RECT> moved = rgn.rects;
    for (RECT& r : moved)
        r = RECT{ClampInt(int64_t(r.left) + dx), ClampInt(int64_t(r.top) + dy),
                 ClampInt(int64_t(r.right) + dx), ClampInt(int64_t(r.bottom) + dy)};
    RegionFromRects(rgn, moved);
}

bool RegionContains(const Region& r, int x, int y) {
    const RECT& b = r.box;
    if (r.rects.empty() || x < b.left || x >= b.right || y < b.top || y >= b.bottom) return false;
    auto it = std::lower_bound(r.rects.begin(), r.rects.end(), y,
                               [](const RECT& rc, int yy) { return rc.bottom <= yy; });
    for (; it != r.rects.end() && it->top <= y; ++it)
        if (x >= it->left && x < it->right) return true;
    return false;
}

// ---- public interface ---------------------------------------------------------------------

namespace {
bool IsRgn(HRGN r) { return r && r->type == OBJ_REGION && !r->deleted; }

HRGN NewRegion() {
    try {
        return new Region();
    } catch (...) {
        return nullptr;
    }
}

template <class F>
HRGN Build(F&& build) {
    HRGN r = NewRegion();
    if (!r) return nullptr;
    try {
        build(*r);
    } catch (...) {
        delete r;
        return nullptr;
    }
    return r;
}

// The region moved from logical to device coordinates of the context.
const Region& ToDevice(const DeviceContext& dc, const Region& rgn, Region& tmp) {
    int dx = dc.DevX(0), dy = dc.DevY(0);
    if (dx == 0 && dy == 0) return rgn;
    tmp.rects = rgn.rects;
    tmp.box = rgn.box;
    RegionOffset(tmp, dx, dy);
    return tmp;
}

BOOL FillWith(HDC hdc, const Region& rgn, const FillSource& src, int rop2) {
    Region tmp;
    FillRegionWith(*hdc, ToDevice(*hdc, rgn, tmp), src, rop2);
    return 1;
}
}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return Build([&](Region& r) { r.SetRect(left, top, right, bottom); });
}

HRGN CreateRectRgnIndirect(const RECT* rc) {
    if (!rc) return nullptr;
    return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
    return Build([&](Region& r) { RegionFromRoundRect(r, left, top, right, bottom, width, height); });
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return Build([&](Region& r) { RegionFromEllipse(r, left, top, right, bottom); });
}

HRGN CreateEllipticRgnIndirect(const RECT* rc) {
    if (!rc) return nullptr;
    return CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom);
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int mode) {
    if (!pts || count < 2) return nullptr;
    return CreatePolyPolygonRgn(pts, &count, 1, mode);
}

HRGN CreatePolyPolygonRgn(const POINT* pts, const int* counts, int polys, int mode) {
    if (!pts || !counts || polys <= 0 || (mode != ALTERNATE && mode != WINDING)) return nullptr;
    for (int i = 0; i < polys; ++i)
        if (counts[i] < 2) return nullptr;
    return Build([&](Region& r) { RegionFromPolygons(r, pts, counts, polys, mode); });
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    if (!IsRgn(dst) || !IsRgn(a) || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    if (mode != RGN_COPY && !IsRgn(b)) return ERROR;
    try {
        RegionCombine(*dst, *a, mode == RGN_COPY ? *a : *b, mode);
    } catch (...) {
        return ERROR;
    }
    return dst->Kind();
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    if (!IsRgn(rgn)) return 0;
    rgn->SetRect(left, top, right, bottom);
    return 1;
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    if (!IsRgn(rgn)) return ERROR;
    RegionOffset(*rgn, dx, dy);
    return rgn->Kind();
}

int GetRgnBox(HRGN rgn, RECT* rc) {
    if (!IsRgn(rgn) || !rc) return ERROR;
    *rc = rgn->box;
    return rgn->Kind();
}

BOOL PtInRegion(HRGN rgn, int x, int y) { return IsRgn(rgn) && RegionContains(*rgn, x, y); }

BOOL RectInRegion(HRGN rgn, const RECT* rc) {
    if (!IsRgn(rgn) || !rc) return 0;
    int64_t l = rc->left, t = rc->top, r = rc->right, b = rc->bottom;
    if (!Normalize(l, t, r, b)) return 0;
    const RECT& bx = rgn->box;
    if (rgn->rects.empty() || r <= bx.left || l >= bx.right || b <= bx.top || t >= bx.bottom) return 0;
    for (const RECT& x : rgn->rects) {
        if (x.top >= b) break;
        if (x.bottom > t && x.left < r && x.right > l) return 1;
    }
    return 0;
}

BOOL EqualRgn(HRGN a, HRGN b) {
    if (!IsRgn(a) || !IsRgn(b)) return 0;
    if (a->rects.size() != b->rects.size()) return 0;
    for (size_t i = 0; i < a->rects.size(); ++i)
        if (!EqualRect(&a->rects[i], &b->rects[i])) return 0;
    return 1;
}

// FillRgn and FrameRgn copy the brush (the draw mode does not apply), as FillRect does.
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
    if (!Drawable(hdc) || !IsRgn(rgn) || !brush || brush->deleted) return 0;
    try {
        return FillWith(hdc, *rgn, FillSource::FromBrush(*hdc, brush), R2_COPYPEN);
    } catch (...) {
        return 0;
    }
}

BOOL PaintRgn(HDC hdc, HRGN rgn) {
    if (!Drawable(hdc) || !IsRgn(rgn)) return 0;
    try {
        return FillWith(hdc, *rgn, FillSource::FromBrush(*hdc, hdc->s.brush), hdc->s.rop2);
    } catch (...) {
        return 0;
    }
}

// The frame lies inside the region: the pixels that are less than w columns or h rows away
// from its outside, i.e. the region minus its copies shifted by +-w and +-h intersected.
BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h) {
    if (!Drawable(hdc) || !IsRgn(rgn) || !brush || brush->deleted || w <= 0 || h <= 0) return 0;
    try {
        Region inner, moved, frame;
        inner.rects = rgn->rects;
        inner.box = rgn->box;
        const int shifts[4][2] = {{w, 0}, {-w, 0}, {0, h}, {0, -h}};
        for (const auto& s : shifts) {
            moved.rects = rgn->rects;
            moved.box = rgn->box;
            RegionOffset(moved, s[0], s[1]);
            RegionCombine(inner, inner, moved, RGN_AND);
        }
        RegionCombine(frame, *rgn, inner, RGN_DIFF);
        return FillWith(hdc, frame, FillSource::FromBrush(*hdc, brush), R2_COPYPEN);
    } catch (...) {
        return 0;
    }
}

BOOL InvertRgn(HDC hdc, HRGN rgn) {
    if (!Drawable(hdc) || !IsRgn(rgn)) return 0;
    try {
        return FillWith(hdc, *rgn, FillSource::Solid(0), R2_NOT);
    } catch (...) {
        return 0;
    }
}

int GetRegionRectCount(HRGN rgn) { return IsRgn(rgn) ? int(rgn->rects.size()) : 0; }

int GetRegionRects(HRGN rgn, RECT* out, int max) {
    if (!IsRgn(rgn)) return 0;
    int n = int(rgn->rects.size());
    if (out)
        for (int i = 0; i < std::min(n, max); ++i) out[i] = rgn->rects[size_t(i)];
    return n;
}

}  // namespace gdi

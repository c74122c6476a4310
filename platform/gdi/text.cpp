// Text output: glyph runs with alignment, rotation, back cells, underlines, clipping, text
// outlines into paths, and the DrawText layout.
#include "platform/gdi/path_internal.h"
#include "platform/gdi/text_internal.h"

#include <algorithm>
#include <cmath>

namespace gdi {

// Decodes UTF-8 into code points, lays them out as runs of placed glyphs, and either paints a run
// into the context's bitmap or adds its outlines to the open path. ExtTextOut and DrawText share
// that route: Prepare, MakeRun, then PutRun, which picks the path or a Painter that does the
// clipping. Prepare returns a Ready that carries the text lock, so it has to stay alive for as
// long as the FontImpl or a FreeType glyph slot is in use. Offsets are kept in unrotated text
// space and turned by Rotation only when a device position is needed.
Font::~Font() {
    // The font is released inside the body because members are destroyed after it, when this lock
    // would already be gone.
    std::lock_guard<std::recursive_mutex> lock(TextMutex());
    impl.reset();
}

namespace {

// A bad byte gives one U+FFFD and the scan moves on by that byte only, so decoding picks up again
// at the next valid lead byte. A text cut off after E2 82 therefore gives two U+FFFD.
std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0, n = s.size();
    while (i < n) {
        uint8_t b = uint8_t(s[i]);
        uint32_t cp = 0;
        // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >> 4 is
        // 14, so 3. Continuation bytes and 0xF8 upwards give 0, which is rejected.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        bool ok = len > 0 && i + size_t(len) <= n;
        if (ok) {
            cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
            for (int k = 1; k < len && ok; ++k) {
                uint8_t c = uint8_t(s[i + size_t(k)]);
                if ((c & 0xC0) != 0x80) ok = false;
                cp = (cp << 6) | (c & 0x3F);
            }
            // The smallest code point that needs each length, indexed by the length. C0 AF decodes
            // to 0x2F, which is below 0x80, so this overlong form is refused, as are surrogates
            // and values above 0x10FFFF.
            static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
            if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

int RoundToInt(double v) {
    // Halves go up for negative values too: -2.5 becomes -2. The clamp comes before the cast
    // because converting an out-of-range double to int is undefined.
    return int(std::clamp(std::floor(v + 0.5), -2147483648.0, 2147483647.0));
}

// Clipped pixel writes for text: bitmap, clip region and an optional rectangle (ETO_CLIPPED,
// DrawText); text ignores the draw mode.
class Painter {
public:
    // The limit is the intersection of the bitmap, the optional rectangle and the bounding box of
    // the clip region. It may come out empty, and then Visible draws nothing. The painter keeps a
    // reference to the bitmap and a plain pointer to the region, so it must not outlive either.
    Painter(DeviceContext& dc, const RECT* limit) : b_(*dc.s.bitmap), clip_(dc.s.clip.get()) {
        lim_ = RECT{0, 0, b_.width, b_.height};
        if (limit) {
            lim_.left = std::max(lim_.left, limit->left);
            lim_.top = std::max(lim_.top, limit->top);
            lim_.right = std::min(lim_.right, limit->right);
            lim_.bottom = std::min(lim_.bottom, limit->bottom);
        }
        if (clip_) {
            lim_.left = std::max(lim_.left, clip_->box.left);
            lim_.top = std::max(lim_.top, clip_->box.top);
            lim_.right = std::min(lim_.right, clip_->box.right);
            lim_.bottom = std::min(lim_.bottom, clip_->box.bottom);
        }
    }
    const RECT& Limit() const { return lim_; }

    // Fills the half-open span from x0 up to but not including x1; `raw` must already be in the
    // pixel format of the bitmap.
    void Solid(int y, int x0, int x1, uint32_t raw) {
        Visible(y, x0, x1, [&](int a, int z) {
            if (b_.bpp == 32) {
                auto* p = reinterpret_cast<uint32_t*>(b_.Row(y));
                std::fill(p + a, p + z, raw);
            } else {
                for (int x = a; x < z; ++x) WriteRaw(b_, x, y, raw);
            }
        });
    }

    // Coverage cov[x - x0] (stride 0: one value for the whole span) of `color` over the pixels.
    void Cover(int y, int x0, int x1, const uint8_t* cov, int stride, COLORREF color, uint32_t raw) {
        Visible(y, x0, x1, [&](int a, int z) {
            const int tr = GetRValue(color), tg = GetGValue(color), tb = GetBValue(color);
            // These layouts hold blue, green and red in successive bytes, so they can be blended
            // in place. Other formats take the slower way through RawToColor and ColorToRaw.
            bool direct = b_.bpp == 24 || (b_.bpp == 32 && b_.masks[0] == 0xFF0000 &&
                                           b_.masks[1] == 0xFF00 && b_.masks[2] == 0xFF);
            uint8_t* row = b_.Row(y);
            for (int x = a; x < z; ++x) {
                // The index counts from the unclipped x0, not from `a`, so a span cut at its left
                // edge still reads the coverage that belongs to each pixel.
                int c = cov[size_t(x - x0) * size_t(stride)];
                if (c == 0) continue;
                // Up to 8 bits per pixel nothing is blended: a pixel covered by 128 or more takes
                // the text colour, others stay as they are.
                if (b_.bpp <= 8) {
                    if (c >= 128) WriteRaw(b_, x, y, raw);
                    continue;
                }
                if (c == 255) { WriteRaw(b_, x, y, raw); continue; }
                if (direct) {
                    uint8_t* p = row + size_t(x) * size_t(b_.bpp / 8);
                    p[0] = Mix(p[0], tb, c);
                    p[1] = Mix(p[1], tg, c);
                    p[2] = Mix(p[2], tr, c);
                    if (b_.bpp == 32) p[3] = 0;
                } else {
                    COLORREF d = RawToColor(b_, ReadRaw(b_, x, y));
                    COLORREF m = RGB(Mix(uint8_t(GetRValue(d)), tr, c), Mix(uint8_t(GetGValue(d)), tg, c),
                                     Mix(uint8_t(GetBValue(d)), tb, c));
                    WriteRaw(b_, x, y, ColorToRaw(b_, m));
                }
            }
        });
    }

    // Pixels whose centres lie inside the convex polygon (device coordinates).
    void Polygon(const double (*pts)[2], int n, uint32_t raw) {
        // A row belongs to the polygon when its centre y + 0.5 lies in [ymin, ymax). From 2.0 to
        // 3.0 the bounds are ceil(1.5) = 2 and ceil(2.5) = 3, so just row 2 is filled, and
        // polygons that share an edge do not both paint a row.
        double ymin = pts[0][1], ymax = pts[0][1];
        for (int i = 1; i < n; ++i) {
            ymin = std::min(ymin, pts[i][1]);
            ymax = std::max(ymax, pts[i][1]);
        }
        int y0 = std::max<int>(lim_.top, int(std::clamp(std::ceil(ymin - 0.5), -1e9, 1e9)));
        int y1 = std::min<int>(lim_.bottom, int(std::clamp(std::ceil(ymax - 0.5), -1e9, 1e9)));
        for (int y = y0; y < y1; ++y) {
            double yc = y + 0.5, lo = 1e300, hi = -1e300;
            for (int i = 0; i < n; ++i) {
                const double* p = pts[i];
                const double* q = pts[(i + 1) % n];
                // One end of each edge is included and the other is not, so a vertex between two
                // edges on the same side counts once. Horizontal edges match neither test, which
                // also keeps the division below from having a zero divisor.
                if ((p[1] <= yc && yc < q[1]) || (q[1] <= yc && yc < p[1])) {
                    double x = p[0] + (yc - p[1]) * (q[0] - p[0]) / (q[1] - p[1]);
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
            }
            // No edge crosses this centre line. Otherwise the lowest and highest crossing are
            // enough to describe the row, which holds only because the polygon is convex.
            if (lo > hi) continue;
            double a = std::clamp(std::ceil(lo - 0.5), -1e9, 1e9), z = std::clamp(std::ceil(hi - 0.5), -1e9, 1e9);
            Solid(y, int(a), int(z), raw);
        }
    }

private:
    // Moves d towards t by a/255, truncating towards zero: d = 200, t = 100, a = 128 gives 200 -
    // 50 = 150.
    static uint8_t Mix(uint8_t d, int t, int a) { return uint8_t(d + (t - d) * a / 255); }

    // Calls f with each visible piece of the span, in bitmap coordinates and never empty. With a
    // clip region one span may be split into several calls.
    template <class F>
    void Visible(int y, int x0, int x1, F&& f) {
        if (y < lim_.top || y >= lim_.bottom) return;
        x0 = std::max(x0, int(lim_.left));
        x1 = std::min(x1, int(lim_.right));
        if (x0 >= x1) return;
        if (!clip_) { f(x0, x1); return; }
        const auto& rects = clip_->rects;
        // The search needs the region's rectangles ordered so that their bottoms do not decrease,
        // and the loop stops at the first one that starts below y, so it relies on ordered tops as
        // well.
        auto it = std::lower_bound(rects.begin(), rects.end(), y,
                                   [](const RECT& r, int yy) { return r.bottom <= yy; });
        for (; it != rects.end() && it->top <= y; ++it) {
            if (it->bottom <= y) continue;
            int a = std::max(x0, int(it->left)), z = std::min(x1, int(it->right));
            if (a < z) f(a, z);
        }
    }

    Bitmap& b_;
    const Region* clip_;
    RECT lim_;
};

// The state that FreeType hands back to DirectSpans through its user pointer. It lives on
// DrawGlyph's stack for the length of one render call.
struct DirectCtx {
    Painter* painter;
    int penX, penY;
    bool mono;
    COLORREF color;
    uint32_t raw;
};

void DirectSpans(int y, int count, const FT_Span* spans, void* user) {
    auto* d = static_cast<DirectCtx*>(user);
    // FreeType counts rows upwards, and row 0 is the one just above the baseline. With penY = 100,
    // row 0 lands on device row 99 and row -1 on 100, matching where cached bitmaps are placed.
    int dy = d->penY - 1 - y;
    for (int i = 0; i < count; ++i) {
        int x0 = d->penX + spans[i].x, x1 = x0 + spans[i].len;
        uint8_t cov = spans[i].coverage;
        if (d->mono) {
            if (cov >= 128) d->painter->Solid(dy, x0, x1, d->raw);
        } else {
            d->painter->Cover(dy, x0, x1, &cov, 0, d->color, d->raw);
        }
    }
}

// Tries the cached bitmap first and falls back to rasterizing the outline only when Rendered
// reports the glyph as too large. An empty or unloadable glyph draws nothing.
void DrawGlyph(Painter& p, FontImpl& f, const FontImpl::CharFace& cf, int esc, int penX, int penY,
               COLORREF color, uint32_t raw) {
    bool tooLarge = false;
    const Glyph* g = f.Rendered(cf, esc, tooLarge);
    if (g) {
        const RECT& lim = p.Limit();
        int top = penY - g->top;
        for (int r = 0; r < g->rows; ++r) {
            int y = top + r;
            if (y < lim.top) continue;
            if (y >= lim.bottom) break;
            const uint8_t* row = g->bits.data() + size_t(r) * size_t(g->pitch);
            int x0 = penX + g->left;
            if (f.mono) {
                for (int x = 0; x < g->width;) {
                    // Bit 7 is the leftmost pixel: x = 10 is bit 5 of byte 1. Neighbouring set
                    // bits are gathered into one Solid call.
                    if (!((row[x >> 3] >> (7 - (x & 7))) & 1)) { ++x; continue; }
                    int s = x;
                    while (x < g->width && ((row[x >> 3] >> (7 - (x & 7))) & 1)) ++x;
                    p.Solid(y, x0 + s, x0 + x, raw);
                }
            } else {
                p.Cover(y, x0, x0 + g->width, row, 1, color, raw);
            }
        }
        return;
    }
    if (!tooLarge) return;
    // Very large glyphs: rasterize the outline straight into the visible area.
    FT_GlyphSlot slot = f.Load(cf, esc);
    if (!slot || slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
    const RECT& lim = p.Limit();
    if (lim.left >= lim.right || lim.top >= lim.bottom) return;
    DirectCtx ctx{&p, penX, penY, f.mono, color, raw};
    FT_Raster_Params params{};
    params.source = &slot->outline;
    // In direct mode FreeType allocates no bitmap and passes spans to the callback; the clip flag
    // confines them to clip_box, so the work follows the visible area rather than the glyph size.
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = DirectSpans;
    params.user = &ctx;
    // The box is relative to the pen with y upwards, so the bottom limit supplies yMin. With penY
    // = 100 and a limit from 0 to 80, yMin is 20 and yMax is 100, which DirectSpans maps back to
    // rows 79 to 0.
    params.clip_box.xMin = std::clamp<FT_Pos>(FT_Pos(lim.left) - penX, -32000, 32000);
    params.clip_box.xMax = std::clamp<FT_Pos>(FT_Pos(lim.right) - penX, -32000, 32000);
    params.clip_box.yMin = std::clamp<FT_Pos>(FT_Pos(penY) - lim.bottom, -32000, 32000);
    params.clip_box.yMax = std::clamp<FT_Pos>(FT_Pos(penY) - lim.top, -32000, 32000);
    FT_Outline_Render(FreeTypeLibrary(), &slot->outline, &params);
}

// ---- outlines into the path ---------------------------------------------------------------

struct OutlineSink {
    // Parallel arrays: each point has its type at the same index, so both must be pushed and
    // popped together.
    std::vector<POINT> pts;
    std::vector<uint8_t> types;
    double penX = 0, penY = 0;
    // Outline units are 1/64 pixel with y upwards. With the pen at (10, 20), the vector (96, 64)
    // becomes (11.5, 19), rounded to (12, 19).
    POINT Dev(const FT_Vector* v) const {
        return POINT{RoundToInt(penX + v->x / 64.0), RoundToInt(penY - v->y / 64.0)};
    }
    // Marks the last point as closing its figure. It does nothing for a figure that is already
    // closed or is only a move, so calling it twice does no harm.
    void Close() {
        if (!types.empty() && !(types.back() & PT_CLOSEFIGURE) && types.back() != PT_MOVETO)
            types.back() |= PT_CLOSEFIGURE;
    }
    // The current point in unrounded outline units; OutConic needs it as the start of its curve,
    // and taking it from pts would bring in pixel rounding.
    FT_Vector last{};
};

// FreeType does not report the end of a contour, so the next move closes the previous one.
// Returning 0 from these callbacks lets the decomposition go on.
int OutMove(const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    if (!s->types.empty() && s->types.back() == PT_MOVETO) {  // an empty figure
        s->pts.pop_back();
        s->types.pop_back();
    }
    s->Close();
    s->pts.push_back(s->Dev(to));
    s->types.push_back(PT_MOVETO);
    s->last = *to;
    return 0;
}

int OutLine(const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    s->pts.push_back(s->Dev(to));
    s->types.push_back(PT_LINETO);
    s->last = *to;
    return 0;
}

int OutCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    for (const FT_Vector* v : {c1, c2, to}) {
        s->pts.push_back(s->Dev(v));
        s->types.push_back(PT_BEZIERTO);
    }
    s->last = *to;
    return 0;
}

int OutConic(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    // A quadratic segment is the cubic with controls two thirds of the way to its control.
    FT_Vector p0 = s->last;
    // For one coordinate with start 0, control 30 and end 60, the cubic controls become 20 and 40.
    FT_Vector c1{p0.x + (c->x - p0.x) * 2 / 3, p0.y + (c->y - p0.y) * 2 / 3};
    FT_Vector c2{to->x + (c->x - to->x) * 2 / 3, to->y + (c->y - to->y) * 2 / 3};
    return OutCubic(&c1, &c2, to, user);
}

// Adds three sides as points and leaves the fourth to the close flag. Corners must come in order
// around the rectangle, as TextQuad writes them.
void AddRectFigure(OutlineSink& sink, const double (*q)[2]) {
    sink.Close();
    for (int i = 0; i < 4; ++i) {
        sink.pts.push_back(POINT{RoundToInt(q[i][0]), RoundToInt(q[i][1])});
        sink.types.push_back(i == 0 ? PT_MOVETO : PT_LINETO);
    }
    sink.types.back() |= PT_CLOSEFIGURE;
}

// ---- runs ---------------------------------------------------------------------------------

struct Run {
    std::vector<PlacedGlyph> glyphs;  // left to right
    int64_t width = 0;  // device pixels, the sum of the advances
};

// A text-space rectangle (x along the baseline from the origin, y downwards from it) as a
// device polygon.
void TextQuad(const Rotation& r, double ox, double oy, double x0, double y0, double x1, double y1,
              double (*q)[2]) {
    const double xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
        q[i][0] = ox + r.X(xs[i], ys[i]);
        q[i][1] = oy + r.Y(xs[i], ys[i]);
    }
}

struct RunStyle {
    bool opaqueCell = false;
    bool underline = false, strikeOut = false;
    int prefixIndex = -1;  // DrawText: the character underlined by '&'
};

// Draws (or adds to the open path) a run whose baseline starts at device (ox, oy).
void PutRun(DeviceContext& dc, FontImpl& f, int esc, double ox, double oy, const Run& run,
            const RunStyle& st, const RECT* limit) {
    Rotation rot(esc);
    const double w = double(run.width);
    const size_t n = run.glyphs.size();
    // Pens stay unrounded along the baseline, and only the final device origin is rounded.
    // Rounding each step instead would let the error grow along a rotated line.
    std::vector<double> pen(n);
    double sPos = 0;
    for (size_t i = 0; i < n; ++i) {
        pen[i] = sPos;
        sPos += run.glyphs[i].adv;
    }
    // Where glyph i's origin lies on the device: its pen moved by its offset.
    auto originX = [&](size_t i) { return RoundToInt(ox + rot.X(pen[i] + run.glyphs[i].dx, run.glyphs[i].dy)); };
    auto originY = [&](size_t i) { return RoundToInt(oy + rot.Y(pen[i] + run.glyphs[i].dx, run.glyphs[i].dy)); };
    // Hands each line as a quad to the caller's function, so the path and the bitmap branches use
    // the same geometry for underline, strike-out and prefix mark.
    auto lineQuads = [&](auto&& emit) {
        double q[4][2];
        if (st.underline) {
            TextQuad(rot, ox, oy, 0, f.underlineTop, w, f.underlineTop + f.underlineThick, q);
            emit(q);
        }
        if (st.strikeOut) {
            TextQuad(rot, ox, oy, 0, f.strikeTop, w, f.strikeTop + f.strikeThick, q);
            emit(q);
        }
        for (size_t i = 0; st.prefixIndex >= 0 && i < n; ++i) {
            // Glyphs are in visual order, so the marked character is found by its source index and
            // not by its position in the run.
            if (run.glyphs[i].source != st.prefixIndex) continue;
            double a = pen[i], z = a + run.glyphs[i].adv;
            TextQuad(rot, ox, oy, a, f.underlineTop, z, f.underlineTop + f.underlineThick, q);
            emit(q);
            break;
        }
    };

    // While a path is open nothing is painted: outlines and lines are collected and added in one
    // call, and the back cell and `limit` are not used.
    if (dc.path.state == Path::Open) {
        OutlineSink sink;
        FT_Outline_Funcs funcs{};
        funcs.move_to = OutMove;
        funcs.line_to = OutLine;
        funcs.conic_to = OutConic;
        funcs.cubic_to = OutCubic;
        for (size_t i = 0; i < n; ++i) {
            FT_GlyphSlot slot = f.Load(run.glyphs[i].cf, esc);
            if (!slot || slot->format != FT_GLYPH_FORMAT_OUTLINE) continue;
            sink.penX = originX(i);
            sink.penY = originY(i);
            FT_Outline_Decompose(&slot->outline, &funcs, &sink);
            // A contour left as a lone move has no points to draw, so it is removed before the
            // last real contour is closed.
            if (!sink.types.empty() && sink.types.back() == PT_MOVETO) {
                sink.pts.pop_back();
                sink.types.pop_back();
            }
            sink.Close();
        }
        lineQuads([&](const double (*q)[2]) { AddRectFigure(sink, q); });
        if (!sink.pts.empty()) PathAddPoints(dc, sink.pts.data(), sink.types.data(), int(sink.pts.size()));
        return;
    }

    Bitmap& b = *dc.s.bitmap;
    Painter painter(dc, limit);
    // The cell goes down first, since it would cover the glyphs otherwise. Text-space y runs
    // downwards, so its top is -ascent.
    if (st.opaqueCell && run.width > 0) {
        double q[4][2];
        TextQuad(rot, ox, oy, 0, -f.ascent, w, f.descent, q);
        painter.Polygon(q, 4, ColorToRaw(b, dc.s.bkColor));
    }
    COLORREF color = dc.s.textColor & 0xFFFFFF;
    uint32_t raw = ColorToRaw(b, color);
    for (size_t i = 0; i < n; ++i) DrawGlyph(painter, f, run.glyphs[i].cf, esc, originX(i), originY(i), color, raw);
    lineQuads([&](const double (*q)[2]) { painter.Polygon(q, 4, raw); });
}

struct Ready {
    // Ready carries the lock out of Prepare, which keeps it held until the caller's Ready is
    // destroyed, including when f stays null.
    std::unique_lock<std::recursive_mutex> lock;
    FontImpl* f = nullptr;
    int esc = 0;
    bool inPath = false;
};

// Checks the context and resolves its font; f is nullptr when text cannot be output.
Ready Prepare(HDC hdc, bool needBitmap) {
    Ready r{std::unique_lock<std::recursive_mutex>(TextMutex())};
    if (!hdc || !hdc->s.font) return r;
    r.inPath = hdc->path.state == Path::Open;
    // Text that goes into an open path needs no drawable bitmap, and neither does measuring.
    if (needBitmap && !r.inPath && !Drawable(hdc)) return r;
    r.f = ImplOf(hdc->s.font);
    r.esc = NormalizeEscapement(hdc->s.font->lf.lfEscapement);
    return r;
}

Run MakeRun(FontImpl& f, const std::u32string& cps, int extra, const int* dx,
            LineDirection dir = LineDirection::Auto) {
    Run run;
    run.glyphs = LayOutLine(f, cps, extra, dx, dir);
    for (const PlacedGlyph& g : run.glyphs) run.width += g.adv;
    // Bounded to 2^30 either way so that callers can turn the width, or its negative, into an int
    // without overflow.
    run.width = std::clamp<int64_t>(run.width, -(int64_t(1) << 30), int64_t(1) << 30);
    return run;
}


}  // namespace

BOOL ExtTextOut(HDC hdc, int x, int y, unsigned options, const RECT* rc, const std::string& text,
                const int* dx) {
    Ready ready = Prepare(hdc, true);
    if (!ready.f) return 0;
    try {
        FontImpl& f = *ready.f;
        DeviceContext& dc = *hdc;
        Run run = MakeRun(f, DecodeUtf8(text), dc.s.textCharExtra, dx);
        unsigned align = dc.s.textAlign;
        // With TA_UPDATECP the current position replaces x and y, which are then ignored.
        POINT ref = (align & TA_UPDATECP) ? dc.s.pos : POINT{x, y};
        double dx0 = 0, dy0 = 0;
        int move = int(run.width);
        // TA_CENTER includes the TA_RIGHT bit, so the whole mask is compared and centring is
        // tested first. The same holds for TA_BASELINE and TA_BOTTOM below.
        if ((align & TA_CENTER) == TA_CENTER) { dx0 = -double(run.width / 2); move = 0; }
        else if (align & TA_RIGHT) { dx0 = -double(run.width); move = -int(run.width); }
        // Finds the baseline from the reference point. With ascent 12, descent 3 and an unrotated
        // reference at device y 100, top alignment puts it at 112, baseline at 100 and bottom at
        // 97.
        if ((align & TA_BASELINE) == TA_BASELINE) dy0 = 0;
        else if (align & TA_BOTTOM) dy0 = -f.descent;
        else dy0 = f.ascent;
        Rotation rot(ready.esc);
        double ox = dc.DevX(ref.x) + rot.X(dx0, dy0), oy = dc.DevY(ref.y) + rot.Y(dx0, dy0);

        RECT limit{};
        bool limited = false;
        if (rc && !ready.inPath) {
            RECT d = DevRect(dc, *rc);
            // This fill covers the upright rectangle whatever the background mode or rotation; the
            // cell behind the glyphs is separate and follows bkMode.
            if (options & ETO_OPAQUE) {
                Painter p(dc, &d);
                uint32_t bk = ColorToRaw(*dc.s.bitmap, dc.s.bkColor);
                for (int yy = p.Limit().top; yy < p.Limit().bottom; ++yy) p.Solid(yy, d.left, d.right, bk);
            }
            if (options & ETO_CLIPPED) { limit = d; limited = true; }
        }
        RunStyle st;
        st.opaqueCell = dc.s.bkMode == OPAQUE;
        st.underline = dc.s.font->lf.lfUnderline != 0;
        st.strikeOut = dc.s.font->lf.lfStrikeOut != 0;
        PutRun(dc, f, ready.esc, ox, oy, run, st, limited ? &limit : nullptr);
        // Left-aligned text advances the position by the run width, right-aligned text moves it
        // back by the same amount, and centred text leaves it in place. The step is turned by the
        // escapement.
        if (align & TA_UPDATECP) {
            dc.s.pos.x = RoundToInt(dc.s.pos.x + rot.X(move, 0));
            dc.s.pos.y = RoundToInt(dc.s.pos.y + rot.Y(move, 0));
        }
        return 1;
    } catch (...) {
        return 0;
    }
}

BOOL TextOut(HDC hdc, int x, int y, const std::string& text) {
    return ExtTextOut(hdc, x, y, 0, nullptr, text, nullptr);
}

BOOL GetTextExtentPoint32(HDC hdc, const std::string& text, SIZE* size) {
    if (!size) return 0;
    Ready ready = Prepare(hdc, false);
    if (!ready.f) return 0;
    try {
        Run run = MakeRun(*ready.f, DecodeUtf8(text), hdc->s.textCharExtra, nullptr);
        size->cx = int32_t(run.width);
        // The height is that of the font's cell, whatever the text holds; the escapement affects
        // neither extent.
        size->cy = ready.f->ascent + ready.f->descent;
        return 1;
    } catch (...) {
        return 0;
    }
}

BOOL GetCharWidth32(HDC hdc, unsigned first, unsigned last, int* widths) {
    // `widths` must have room for last - first + 1 entries. The upper bound on `last` also keeps
    // the loop counter from wrapping past it.
    if (!widths || first > last || last > 0x10FFFF) return 0;
    Ready ready = Prepare(hdc, false);
    if (!ready.f) return 0;
    for (unsigned c = first; c <= last; ++c) widths[c - first] = ready.f->Advance(c);
    return 1;
}

namespace {

// A line as the layout breaks it: its characters in logical order with their advances, and
// the glyphs it is drawn with.
struct Line {
    // cps, adv and tab run in parallel, one entry per character. `width` is the sum used while
    // breaking; alignment later uses run.width.
    std::u32string cps;
    std::vector<int> adv;
    std::vector<bool> tab;
    int64_t width = 0;
    int prefix = -1;
    Run run;
};

struct Item {
    uint32_t cp;
    int adv;  // -1: a tab, measured where it lands
    bool prefixed;
};

// Breaks one paragraph (no line breaks inside) into lines.
void LayoutParagraph(const std::vector<Item>& items, bool wrap, int64_t maxW, int tabStop,
                     std::vector<Line>& out) {
    Line cur;
    auto push = [&](const Item& it) {
        int a = it.adv;
        if (a < 0) {
            // A tab reaches the next multiple of tabStop from the line start: with stops of 56 and
            // a width of 70, 14 is into the stop, so it advances 42 to reach 112. It is stored as
            // a space with that advance.
            int64_t into = tabStop > 0 ? cur.width % tabStop : 0;
            a = int(tabStop - into);
        }
        if (it.prefixed) cur.prefix = int(cur.cps.size());
        cur.cps.push_back(it.adv < 0 ? U' ' : it.cp);
        cur.adv.push_back(a);
        cur.tab.push_back(it.adv < 0);
        cur.width += a;
    };
    auto isSpace = [](const Item& it) { return it.cp == ' ' || it.adv < 0; };
    size_t i = 0, n = items.size();
    while (i < n) {
        // Spaces, then a word.
        size_t s = i;
        while (i < n && isSpace(items[i])) ++i;
        size_t wStart = i;
        while (i < n && !isSpace(items[i])) ++i;
        // An empty line takes its first word even when that is wider than maxW, so the loop always
        // makes progress.
        if (wrap && !cur.cps.empty()) {
            // The word is pushed on trial because tab widths depend on where they land. If it does
            // not fit, the copy restores the line as it was.
            Line saved = cur;
            for (size_t k = s; k < i; ++k) push(items[k]);
            if (cur.width <= maxW) continue;
            // The word goes to a new line; the spaces before it are dropped.
            out.push_back(std::move(saved));
            cur = Line{};
            s = wStart;
        }
        for (size_t k = s; k < i; ++k) push(items[k]);
    }
    // The last line is added even when empty, so a blank paragraph still takes up one line's
    // height.
    out.push_back(std::move(cur));
}

}  // namespace

int DrawText(HDC hdc, const std::string& text, RECT* rc, unsigned format) {
    if (!rc) return 0;
    bool calc = (format & DT_CALCRECT) != 0;
    Ready ready = Prepare(hdc, !calc);
    if (!ready.f) return 0;
    try {
        FontImpl& f = *ready.f;
        DeviceContext& dc = *hdc;
        std::u32string cps = DecodeUtf8(text);
        const int lineH = f.ascent + f.descent;
        const int extra = dc.s.textCharExtra;
        const bool single = format & DT_SINGLELINE;
        // A stop every eight average characters, and at least 1 pixel so that the tab step stays
        // positive.
        const int tabStop = std::max(1, 8 * f.aveCharWidth);

        std::vector<Line> lines;
        std::vector<Item> para;
        bool prefixNext = false;
        // Turns the collected paragraph into lines with their runs and empties it for the next
        // one. The direction is taken from the whole paragraph, so a wrapped line does not choose
        // its own.
        auto flush = [&] {
            std::u32string text;
            for (const Item& it : para) text.push_back(it.cp);
            const bool shaped = NeedsShaping(text);
            const LineDirection dir = shaped ? ParagraphDirection(text) : LineDirection::Auto;
            if (shaped) {
                // Shaped text is broken by the advances of its shaped clusters, in logical order.
                std::vector<int> logical(text.size(), 0);
                // Several glyphs may name the same first character, so their advances are summed
                // there; the other characters of a cluster keep 0. Tabs stay at -1 and are
                // measured during layout.
                for (const PlacedGlyph& g : LayOutLine(f, text, extra, nullptr, dir)) logical[size_t(g.source)] += g.adv;
                for (size_t k = 0; k < para.size(); ++k)
                    if (para[k].adv >= 0) para[k].adv = logical[k];
            }
            const size_t from = lines.size();
            LayoutParagraph(para, (format & DT_WORDBREAK) && !single, int64_t(rc->right) - rc->left,
                            tabStop, lines);
            for (size_t k = from; k < lines.size(); ++k) {
                Line& l = lines[k];
                if (!shaped) {
                    // The advances already include the extra spacing, so 0 is passed here; passing
                    // `extra` would count it twice. The shaped branch fixes only its tabs and does
                    // need it.
                    l.run = MakeRun(f, l.cps, 0, l.adv.data());
                    continue;
                }
                std::vector<int> fixed(l.cps.size(), kOwnAdvance);
                for (size_t j = 0; j < fixed.size(); ++j)
                    if (l.tab[j]) fixed[j] = l.adv[j];
                l.run = MakeRun(f, l.cps, extra, fixed.data(), dir);
            }
            para.clear();
        };
        for (size_t i = 0; i < cps.size(); ++i) {
            uint32_t cp = cps[i];
            if (cp == '\r' || cp == '\n') {
                if (single) continue;
                // A CR LF pair counts as one break.
                if (cp == '\r' && i + 1 < cps.size() && cps[i + 1] == '\n') ++i;
                flush();
                continue;
            }
            // "&File" drops the '&' and marks the F, while "A&&B" yields A&B with no mark.
            if (cp == '&' && !(format & DT_NOPREFIX)) {
                if (i + 1 < cps.size() && cps[i + 1] == '&') {
                    ++i;  // "&&" is one '&'
                } else {
                    prefixNext = true;
                    continue;
                }
            }
            Item it{cp, 0, prefixNext};
            prefixNext = false;
            if (cp == '\t' && (format & DT_EXPANDTABS)) it.adv = -1;
            else it.adv = f.Advance(cp) + extra;  // shaped paragraphs measure again in flush
            para.push_back(it);
        }
        // The last paragraph has no line break after it to trigger its flush.
        flush();
        if (cps.empty()) lines.clear();  // no text, no line

        int64_t total = int64_t(lines.size()) * lineH;
        int64_t maxW = 0;
        for (const Line& l : lines) maxW = std::max(maxW, l.run.width);
        // Measuring changes only right and bottom, and does so after the layout, which took its
        // wrap width from the incoming rectangle.
        if (calc) {
            rc->right = int32_t(std::clamp<int64_t>(rc->left + maxW, INT32_MIN, INT32_MAX));
            rc->bottom = int32_t(std::clamp<int64_t>(rc->top + total, INT32_MIN, INT32_MAX));
            return int(std::min<int64_t>(total, INT32_MAX));
        }
        int64_t top = rc->top;
        bool fromTop = true;
        // Vertical placement applies to single-line text only. A rectangle from 10 to 40 with a
        // line height of 16 gives top = 10 + 14 / 2 = 17.
        if (single && (format & DT_VCENTER)) { top = rc->top + (int64_t(rc->bottom) - rc->top - lineH) / 2; fromTop = false; }
        else if (single && (format & DT_BOTTOM)) { top = int64_t(rc->bottom) - lineH; fromTop = false; }

        RECT limit = DevRect(dc, *rc);
        RunStyle st;
        st.opaqueCell = dc.s.bkMode == OPAQUE;
        st.underline = dc.s.font->lf.lfUnderline != 0;
        st.strikeOut = dc.s.font->lf.lfStrikeOut != 0;
        Rotation rot(ready.esc);
        int64_t y = top;
        for (const Line& l : lines) {
            int64_t x = rc->left;
            if (format & DT_CENTER) x = rc->left + (int64_t(rc->right) - rc->left - l.run.width) / 2;
            else if (format & DT_RIGHT) x = rc->right - l.run.width;
            st.prefixIndex = l.prefix;
            // The top-left of the cell is mapped to the device first; the ascent is then added in
            // device pixels along the rotated downward direction to reach the baseline.
            double ox = dc.DevX(int(x)) + rot.X(0, f.ascent), oy = dc.DevY(int(y)) + rot.Y(0, f.ascent);
            PutRun(dc, f, ready.esc, ox, oy, l.run, st, (format & DT_NOCLIP) ? nullptr : &limit);
            y += lineH;
        }
        // For top-placed text this is the total height; otherwise it is the distance from rc->top
        // to the bottom of the text. In the example from 10 to 40 that is 7 + 16 = 23.
        int64_t result = fromTop ? total : (top - rc->top) + total;
        return int(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
    } catch (...) {
        return 0;
    }
}

}  // namespace gdi

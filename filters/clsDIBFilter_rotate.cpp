// Bitmap rotation by any whole number of degrees through a square work area, turned only where
// the result shows it.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define ORVIK_TURN_WIDE 1  // a four-pixel path for processors with AVX2, chosen at run time
#include <immintrin.h>
#else
#define ORVIK_TURN_WIDE 0
#endif

#include "filters/clsDIBFilter.h"
#include "platform/basic/basic.h"
#include "platform/basic/numeric.h"

using filter_detail::Clamp255;
using filter_detail::WithBGR;

namespace {

inline void LetMessagesRun() { basic::DoEvents(); }

// The rounding constant of filter_detail::RoundEvenFast, for the vector paths.
constexpr double kRoundEven = 6755399441055744.0;

// One channel of the bilinear mean, rows first and then across, each stage rounded.
inline uint8_t Bilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, int shift, double fx, double fy) {
    double a = double((p00 >> shift) & 0xFF), b = double((p10 >> shift) & 0xFF);
    double c = double((p01 >> shift) & 0xFF), d = double((p11 >> shift) & 0xFF);
    int32_t L = filter_detail::RoundEvenFast((1.0 - fy) * a + fy * c);
    int32_t R = filter_detail::RoundEvenFast((1.0 - fy) * b + fy * d);
    return Clamp255(filter_detail::RoundEvenFast((1.0 - fx) * L + fx * R));
}

// Where square pixel (x, y) looks in the source: single(c x dx - s x dy + cx1) and
// single(s x dx + c x dy + cy1), formed in double. c x dx and s x dy are exact (a float times an
// integer below 2^15) and every step after them rounds monotonically, so along a row each
// coordinate moves one way only.
struct Mapping {
    double c, s, cx1, cy1;
    int cx2, cy2;
    float SX(int x, int y) const { return float(c * double(x - cx2) - s * double(y - cy2) + cx1); }
    float SY(int x, int y) const { return float(s * double(x - cx2) + c * double(y - cy2) + cy1); }
};

// The first x in [lo, hi) for which `pred` holds, or hi; `pred` false then true along x.
template <class Pred>
int FirstTrue(int lo, int hi, Pred pred) {
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (pred(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

struct Span {
    int from = 0, to = 0;  // columns [from, to)
};

// The columns of row y whose floor(sx), floor(sy) lie in the source: 0 <= sx < w and
// 0 <= sy < h, each an interval since the coordinate is monotonic along the row.
Span InsideSpan(const Mapping& m, int y, int Z, int w, int h) {
    auto range = [&](bool rising, auto coord, double limit, Span& r) {
        if (rising) {
            r.from = FirstTrue(0, Z, [&](int x) { return double(coord(x)) >= 0.0; });
            r.to = FirstTrue(0, Z, [&](int x) { return double(coord(x)) >= limit; });
        } else {
            r.from = FirstTrue(0, Z, [&](int x) { return double(coord(x)) < limit; });
            r.to = FirstTrue(0, Z, [&](int x) { return double(coord(x)) < 0.0; });
        }
    };
    Span a, b;
    range(m.c >= 0, [&](int x) { return m.SX(x, y); }, double(w), a);
    range(m.s >= 0, [&](int x) { return m.SY(x, y); }, double(h), b);
    Span r{std::max(a.from, b.from), std::min(a.to, b.to)};
    if (r.to < r.from) r.to = r.from;
    return r;
}

// The source pixels around (x0, y0); the missing ones beyond the last column or row repeat p00.
struct Corners {
    uint32_t p00, p10, p01, p11;
};
inline Corners CornersAt(const PixelView& src, int x0, int y0, int w, int h) {
    const uint32_t* r0 = src.Row(y0);
    Corners k;
    k.p00 = r0[x0];
    const bool hasX = x0 + 1 <= w - 1, hasY = y0 + 1 <= h - 1;
    const uint32_t* r1 = hasY ? src.Row(y0 + 1) : r0;
    k.p10 = hasX ? r0[x0 + 1] : k.p00;
    k.p01 = hasY ? r1[x0] : k.p00;
    k.p11 = (hasX && hasY) ? r1[x0 + 1] : k.p00;
    return k;
}

// The turning of one square pixel: its blue, green and red from the source.
struct Turner {
    Mapping m;
    PixelView src;
    int w = 0, h = 0;
    bool smooth = true;
    bool wide = false;  // four pixels at a time (the processor has AVX2)

    // Columns [a, b) of square row y, all inside the source, into out[0 ..] with `fourth` as
    // their fourth byte.
    void Run(int y, int a, int b, uint32_t fourth, uint32_t* out) const;
};

#if ORVIK_TURN_WIDE
bool HasWideVectors() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// One channel (the byte at bit `cnt`) of four pixels, as doubles.
__attribute__((target("avx2"))) inline __m256d ChannelOfFour(__m128i p, __m128i cnt) {
    return _mm256_cvtepi32_pd(_mm_and_si128(_mm_srl_epi32(p, cnt), _mm_set1_epi32(0xFF)));
}

// Turner::Run four pixels at a time: the same operations in the same order as the two-pixel
// path, on four lanes (no fused multiply-add: the target adds none). The positions of up to 64
// pixels are formed first and their samples taken after, so that the loads of many pixels are
// under way at once. Returns the first column left to do.
__attribute__((target("avx2"))) int TurnFour(const Turner& t, int y, int a, int b, uint32_t fourth, uint32_t* out) {
    const Mapping& m = t.m;
    const __m256d c = _mm256_set1_pd(m.c), s = _mm256_set1_pd(m.s), four = _mm256_set1_pd(4.0);
    const __m256d one = _mm256_set1_pd(1.0), M = _mm256_set1_pd(kRoundEven);
    const double dy = double(y - m.cy2);
    const __m256d sdy = _mm256_set1_pd(m.s * dy), cdy = _mm256_set1_pd(m.c * dy);
    const __m256d cx1 = _mm256_set1_pd(m.cx1), cy1 = _mm256_set1_pd(m.cy1);
    // Pixel (x0, y0) is element y0 x w + x0 from row 0 (below 2^29: a bitmap is below 2^31 bytes).
    const int* base = reinterpret_cast<const int*>(t.src.Row(0));
    const __m128i rowLen = _mm_set1_epi32(t.w), lastX = _mm_set1_epi32(t.w - 1), lastY = _mm_set1_epi32(t.h - 1);
    const __m128i ff = _mm_set1_epi32(0xFF), bgr = _mm_set1_epi32(0xFFFFFF), zero = _mm_setzero_si128();
    const __m128i oneStep = _mm_set1_epi32(1), diagonal = _mm_set1_epi32(t.w + 1);
    const __m128i top = _mm_set1_epi32(int32_t(fourth));
    const __m256i low = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);  // the low halves of four 64-bit lanes
    constexpr int kGroups = 16;
    __m256d FX[kGroups], FY[kGroups];
    // The element numbers of the four corners; read one by one, since gathers run slowly on
    // some processors.
    alignas(16) int32_t I00[kGroups * 4], I10[kGroups * 4], I01[kGroups * 4], I11[kGroups * 4];
    int x = a;
    while (x + 4 <= b) {
        const int groups = std::min(kGroups, (b - x) / 4);
        __m256d dx = _mm256_setr_pd(double(x - m.cx2), double(x + 1 - m.cx2), double(x + 2 - m.cx2),
                                    double(x + 3 - m.cx2));
        for (int g = 0; g < groups; ++g, dx = _mm256_add_pd(dx, four)) {
            const __m256d sx =
                _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(c, dx), sdy), cx1)));
            const __m256d sy =
                _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(s, dx), cdy), cy1)));
            const __m128i ix = _mm256_cvttpd_epi32(sx), iy = _mm256_cvttpd_epi32(sy);  // floor: both >= 0
            const __m128i i00 = _mm_add_epi32(_mm_mullo_epi32(iy, rowLen), ix);
            _mm_store_si128(reinterpret_cast<__m128i*>(I00 + 4 * g), i00);
            // The corners beyond the last column or row repeat p00, as CornersAt takes them.
            const __m128i hasX = _mm_cmpgt_epi32(lastX, ix), hasY = _mm_cmpgt_epi32(lastY, iy);
            _mm_store_si128(reinterpret_cast<__m128i*>(I10 + 4 * g), _mm_add_epi32(i00, _mm_and_si128(hasX, oneStep)));
            _mm_store_si128(reinterpret_cast<__m128i*>(I01 + 4 * g), _mm_add_epi32(i00, _mm_and_si128(hasY, rowLen)));
            _mm_store_si128(reinterpret_cast<__m128i*>(I11 + 4 * g),
                            _mm_add_epi32(i00, _mm_and_si128(_mm_and_si128(hasX, hasY), diagonal)));
            FX[g] = _mm256_sub_pd(sx, _mm256_cvtepi32_pd(ix));
            FY[g] = _mm256_sub_pd(sy, _mm256_cvtepi32_pd(iy));
        }
        for (int g = 0; g < groups; ++g, x += 4) {
            auto corner = [base](const int32_t* i) { return _mm_setr_epi32(base[i[0]], base[i[1]], base[i[2]], base[i[3]]); };
            const __m128i p00 = corner(I00 + 4 * g);
            if (!t.smooth) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (x - a)), _mm_or_si128(top, _mm_and_si128(p00, bgr)));
                continue;
            }
            const __m128i p10 = corner(I10 + 4 * g), p01 = corner(I01 + 4 * g), p11 = corner(I11 + 4 * g);
            const __m256d fx = FX[g], fy = FY[g];
            const __m256d gx = _mm256_sub_pd(one, fx), gy = _mm256_sub_pd(one, fy);
            __m128i res = top;
            for (int sh = 0; sh <= 16; sh += 8) {
                const __m128i cnt = _mm_cvtsi32_si128(sh);
                const __m256d A = ChannelOfFour(p00, cnt), B = ChannelOfFour(p10, cnt);
                const __m256d C = ChannelOfFour(p01, cnt), D = ChannelOfFour(p11, cnt);
                const __m256d L =
                    _mm256_sub_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(gy, A), _mm256_mul_pd(fy, C)), M), M);
                const __m256d R =
                    _mm256_sub_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(gy, B), _mm256_mul_pd(fy, D)), M), M);
                const __m256d v = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(gx, L), _mm256_mul_pd(fx, R)), M);
                __m128i q = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(v), low));
                q = _mm_min_epi32(_mm_max_epi32(q, zero), ff);
                res = _mm_or_si128(res, _mm_sll_epi32(q, cnt));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (x - a)), res);
        }
    }
    return x;
}
#endif

void Turner::Run(int y, int a, int b, uint32_t fourth, uint32_t* out) const {
    int x = a;
#if ORVIK_TURN_WIDE
    if (wide) x = TurnFour(*this, y, a, b, fourth, out);
#endif
#if defined(__SSE2__)
    const __m128d c = _mm_set1_pd(m.c), s = _mm_set1_pd(m.s), two = _mm_set1_pd(2.0), one = _mm_set1_pd(1.0);
    const __m128d M = _mm_set1_pd(kRoundEven);
    const double dy = double(y - m.cy2);
    const __m128d sdy = _mm_set1_pd(m.s * dy), cdy = _mm_set1_pd(m.c * dy);
    const __m128d cx1 = _mm_set1_pd(m.cx1), cy1 = _mm_set1_pd(m.cy1);
    __m128d dx = _mm_set_pd(double(x + 1 - m.cx2), double(x - m.cx2));
    const __m128i ff = _mm_set1_epi32(0xFF), zero = _mm_setzero_si128();
    const __m128i top = _mm_set1_epi32(int32_t(fourth));
    for (; x + 2 <= b; x += 2, dx = _mm_add_pd(dx, two)) {
        // The same steps as Mapping: the sums in double, each stored as single, then widened.
        const __m128d sx = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_add_pd(_mm_sub_pd(_mm_mul_pd(c, dx), sdy), cx1)));
        const __m128d sy = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_add_pd(_mm_add_pd(_mm_mul_pd(s, dx), cdy), cy1)));
        const __m128i ix = _mm_cvttpd_epi32(sx), iy = _mm_cvttpd_epi32(sy);  // floor: both >= 0
        const int x0a = _mm_cvtsi128_si32(ix), x0b = _mm_cvtsi128_si32(_mm_srli_si128(ix, 4));
        const int y0a = _mm_cvtsi128_si32(iy), y0b = _mm_cvtsi128_si32(_mm_srli_si128(iy, 4));
        if (!smooth) {
            out[x - a] = fourth | (src.Row(y0a)[x0a] & 0xFFFFFF);
            out[x + 1 - a] = fourth | (src.Row(y0b)[x0b] & 0xFFFFFF);
            continue;
        }
        const __m128d fx = _mm_sub_pd(sx, _mm_cvtepi32_pd(ix)), fy = _mm_sub_pd(sy, _mm_cvtepi32_pd(iy));
        const __m128d gx = _mm_sub_pd(one, fx), gy = _mm_sub_pd(one, fy);
        const Corners ka = CornersAt(src, x0a, y0a, w, h), kb = CornersAt(src, x0b, y0b, w, h);
        const __m128i p00 = _mm_set_epi32(0, 0, int(kb.p00), int(ka.p00));
        const __m128i p10 = _mm_set_epi32(0, 0, int(kb.p10), int(ka.p10));
        const __m128i p01 = _mm_set_epi32(0, 0, int(kb.p01), int(ka.p01));
        const __m128i p11 = _mm_set_epi32(0, 0, int(kb.p11), int(ka.p11));
        __m128i res = top;
        for (int sh = 0; sh <= 16; sh += 8) {
            const __m128i cnt = _mm_cvtsi32_si128(sh);
            auto chan = [&](__m128i p) { return _mm_cvtepi32_pd(_mm_and_si128(_mm_srl_epi32(p, cnt), ff)); };
            const __m128d A = chan(p00), B = chan(p10), C = chan(p01), D = chan(p11);
            const __m128d L = _mm_sub_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(gy, A), _mm_mul_pd(fy, C)), M), M);
            const __m128d R = _mm_sub_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(gy, B), _mm_mul_pd(fy, D)), M), M);
            // The rounded value sits in the low 32 bits of each sum with 1.5 x 2^52.
            const __m128i v = _mm_castpd_si128(_mm_add_pd(_mm_add_pd(_mm_mul_pd(gx, L), _mm_mul_pd(fx, R)), M));
            const __m128i v2 = _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 2, 0));  // both values in lanes 0, 1
            // Limited to 0..255 as the scalar path's clamp does.
            const __m128i lim = _mm_packus_epi16(_mm_packs_epi32(v2, zero), zero);
            res = _mm_or_si128(res, _mm_sll_epi32(_mm_unpacklo_epi16(_mm_unpacklo_epi8(lim, zero), zero), cnt));
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (x - a)), res);
    }
#endif
    for (; x < b; ++x) {
        const float sx = m.SX(x, y), sy = m.SY(x, y);
        const int x0 = int(sx), y0 = int(sy);  // floor: both >= 0
        if (!smooth) {
            out[x - a] = fourth | (src.Row(y0)[x0] & 0xFFFFFF);
            continue;
        }
        const double fx = double(sx) - x0, fy = double(sy) - y0;  // exact, and single already
        const Corners k = CornersAt(src, x0, y0, w, h);
        out[x - a] = WithBGR(fourth, Bilinear(k.p00, k.p10, k.p01, k.p11, 0, fx, fy),
                             Bilinear(k.p00, k.p10, k.p01, k.p11, 8, fx, fy),
                             Bilinear(k.p00, k.p10, k.p01, k.p11, 16, fx, fy));
    }
}

// The square's first (or, `fromRight`, last) pixel in columns [a, b) of row y whose colour is not
// the screen colour; -1 when there is none. Turned a few pixels at a time from that end.
int PaintedEnd(const Turner& t, int y, int a, int b, uint32_t scnPx, bool fromRight) {
    constexpr int kStep = 16;
    uint32_t buf[kStep];
    for (int done = 0; done < b - a; done += kStep) {
        const int n = std::min(kStep, b - a - done);
        const int from = fromRight ? b - done - n : a + done;
        t.Run(y, from, from + n, 0, buf);
        for (int i = 0; i < n; ++i) {
            const int k = fromRight ? n - 1 - i : i;
            if (buf[k] != scnPx) return from + k;
        }
    }
    return -1;
}

// Rows are turned in bands and each band in strips of columns, so that the source rows a strip
// crosses stay in the cache.
constexpr int kBandRows = 16, kStripColumns = 64;

}  // namespace

// The square of the turning pass is never stored: its runs of pixels that map inside the source
// are found first, then the painted box from the runs' ends, and then only the pixels the result
// shows are turned, straight into the result (or into T for the fitted sizing).
void clsDIBFilter::RotateDIB24_To_DIB24(clsDIB& inDIB1, clsDIB& inDIB2, int32_t inDegree, int inViewportType,
                                        bool inAntialias, uint32_t inScnColor, bool inBottomUp, bool inCenterImage) {
    // inBottomUp does not change where the painted box is taken: always in memory rows.
    (void)inBottomUp;
    if (!inDIB1.DIBhDIB()) return;
    // The same object as source and result, or a source without 4-byte pixels: nothing to do.
    if (&inDIB1 == &inDIB2 || !filter_detail::HasPixels(inDIB1)) return;

    const int w = inDIB1.DIBWidth(), h = inDIB1.DIBHeight();
    const uint32_t scn = inScnColor & 0xFFFFFF;
    // The screen colour as a stored pixel: blue low, then green, then red.
    const uint32_t scnPx = ((scn & 0xFF) << 16) | (scn & 0xFF00) | ((scn >> 16) & 0xFF);

    // A square too large for a bitmap is refused, leaving the result without one.
    const int Z = basic::CLng(std::sqrt(double(w) * w + double(h) * h) + 2.0);
    if (int64_t(Z) * Z * 4 > INT32_MAX) {
        inDIB2.CreateBlankDIB(Z, Z, 32, 0xFFFFFF, false, true);
        ProgressEnd.Raise();
        return;
    }
    inDIB2.ClearUp();
    const int cx1 = w / 2, cy1 = h / 2, cx2 = Z / 2, cy2 = Z / 2;
    const double a = double(inDegree) * double(0.017453292f);
    const float c = float(std::cos(a)), s = float(std::sin(a));

    Turner turner;
    turner.m = Mapping{double(c), double(s), double(cx1), double(cy1), cx2, cy2};
    turner.w = w, turner.h = h, turner.smooth = inAntialias;
#if ORVIK_TURN_WIDE
    turner.wide = WideVectors && HasWideVectors();
#endif
    MapDIBPixels(turner.src, inDIB1);

    // The runs, and the painted box: the pixels whose colour is not the screen colour all lie in
    // the runs, so each row's first and last are found from its run's ends.
    std::vector<Span> spans(static_cast<size_t>(Z));
    int minX = Z, maxX = -1, minY = Z, maxY = -1;
    for (int y = 0; y < Z; ++y) {
        const Span sp = InsideSpan(turner.m, y, Z, w, h);
        spans[size_t(y)] = sp;
        if (sp.from >= sp.to) continue;
        const int i = PaintedEnd(turner, y, sp.from, sp.to, scnPx, false);
        if (i < 0) continue;
        const int j = PaintedEnd(turner, y, i, sp.to, scnPx, true);
        minX = std::min(minX, i), maxX = std::max(maxX, j);
        minY = std::min(minY, y), maxY = y;
    }
    // When every pixel has the screen colour the box is the whole square.
    int32_t x1 = 0, y1 = 0, x2 = Z - 1, y2 = Z - 1;
    if (maxX >= 0) x1 = minX, y1 = minY, x2 = maxX, y2 = maxY;
    const int bw0 = x2 - x1 + 1, bh0 = y2 - y1 + 1;

    // Progress counts the square's rows, raised as the rows a result shows are done.
    int reported = 0;
    auto reportUpTo = [&](int row) {
        for (; reported < std::min(row, Z); ++reported)
            if (Z - 1 > 0) RaiseRowProgress(reported, Z - 1, false);
    };

    // The picture a sizing shows, in a new bitmap `dst`: its pixel (x, y) is square pixel
    // (x + sx0, y + sy0) inside [rx0, rx1) x [ry0, ry1) (within the box), with the fourth byte of
    // `fresh`; elsewhere it is `fresh` when `fill` is set, or stays as created (and then `fresh`
    // is dst's own first pixel). Square pixels outside the runs have the screen colour.
    auto turnInto = [&](clsDIB& dst, int sx0, int sy0, int rx0, int ry0, int rx1, int ry1, bool fill, uint32_t fresh) {
        PixelView v;
        MapDIBPixels(v, dst);
        const int W = dst.DIBWidth(), H = dst.DIBHeight();
        if (!fill) fresh = v(0, 0);
        rx0 = std::max(rx0, 0), ry0 = std::max(ry0, 0), rx1 = std::min(rx1, W), ry1 = std::min(ry1, H);
        const uint32_t fourth = fresh & 0xFF000000u, blank = fourth | scnPx;
        for (int band = 0; band < H; band += kBandRows) {
            const int bandEnd = std::min(H, band + kBandRows);
            int from = INT_MAX, to = INT_MIN;  // the band's turned columns, in dst
            for (int y = band; y < bandEnd; ++y) {
                uint32_t* row = v.Row(y);
                if (y < ry0 || y >= ry1 || rx0 >= rx1) {
                    if (fill) std::fill(row, row + W, fresh);
                    continue;
                }
                if (fill) std::fill(row, row + rx0, fresh), std::fill(row + rx1, row + W, fresh);
                const Span& sp = spans[size_t(y + sy0)];
                const int a = std::clamp(sp.from - sx0, rx0, rx1), b = std::clamp(sp.to - sx0, a, rx1);
                std::fill(row + rx0, row + a, blank);
                std::fill(row + b, row + rx1, blank);
                if (a < b) from = std::min(from, a), to = std::max(to, b);
            }
            for (int strip = from; strip < to; strip += kStripColumns) {
                const int stripEnd = std::min(to, strip + kStripColumns);
                for (int y = std::max(band, ry0); y < std::min(bandEnd, ry1); ++y) {
                    const Span& sp = spans[size_t(y + sy0)];
                    const int a = std::max({strip, sp.from - sx0, rx0}), b = std::min({stripEnd, sp.to - sx0, rx1});
                    if (a < b) turner.Run(y + sy0, a + sx0, b + sx0, fourth, v.Row(y) + a);
                }
            }
            if (std::min(bandEnd, ry1) > ry0) reportUpTo(std::min(bandEnd, ry1) - 1 + sy0 + 1);
        }
    };

    // The pixel of a new bitmap filled with the screen colour, as T and D are made.
    auto freshPixel = [&] {
        clsDIB probe;
        if (!probe.CreateBlankDIB(1, 1, 32, scn, false, true)) return scnPx;
        PixelView v;
        MapDIBPixels(v, probe);
        return v(0, 0);
    };

    const bool centred = inCenterImage;
    if (inViewportType != 1 && inViewportType != 2 && !centred) {
        // D, w x h on the screen colour, gets the box with the square's centre on the source's;
        // the result is its copy on a white bitmap.
        const uint32_t fresh = freshPixel();
        const int ox = cx1 - cx2, oy = cy1 - cy2;
        if (inDIB2.CreateBlankDIB(w, h, 32, 0xFFFFFF, false, false))
            turnInto(inDIB2, -ox, -oy, x1 + ox, y1 + oy, x2 + ox + 1, y2 + oy + 1, true, fresh);
        reportUpTo(Z);
        turner.src.Detach();
        LetMessagesRun();
        ProgressEnd.Raise();
        return;
    }

    // T, bw x bh on the screen colour, holds the box, centred where it is smaller than the source.
    int offX = 0, offY = 0, bw = bw0, bh = bh0;
    if (bw < w) offX = (w - bw) / 2, bw = w;
    if (bh < h) offY = (h - bh) / 2, bh = h;
    const int tx0 = x1 - offX, ty0 = y1 - offY;  // T's (x, y) is square (x + tx0, y + ty0)
    if (inViewportType == 1) {
        // The result is T's copy on a white bitmap.
        const uint32_t fresh = freshPixel();
        if (inDIB2.CreateBlankDIB(bw, bh, 32, 0xFFFFFF, false, false))
            turnInto(inDIB2, tx0, ty0, offX, offY, offX + bw0, offY + bh0, true, fresh);
    } else if (inViewportType == 2) {
        clsDIB T;
        if (T.CreateBlankDIB(bw, bh, 32, scn, false, true)) {
            turnInto(T, tx0, ty0, offX, offY, offX + bw0, offY + bh0, false, 0);
            reportUpTo(Z);
            turner.src.Detach();
            LetMessagesRun();
            int32_t X = 0, Y = 0, W2 = 0, H2 = 0;
            T.GetBestFitPointAndSize(w, h, X, Y, W2, H2, true);
            if (inDIB2.CreateBlankDIB(w, h, 32, scn, false, true) && W2 > 0 && H2 > 0)
                inDIB2.StretchPaintFromDIBtoDIB(T, inDIB2, inAntialias, X, Y, W2, H2);
            LetMessagesRun();
            ProgressEnd.Raise();
            return;
        }
    } else {
        // The middle w x h of T, made on the screen colour as T is.
        const int ox = (bw - w) / 2, oy = (bh - h) / 2;
        if (inDIB2.CreateBlankDIB(w, h, 32, scn, false, true))
            turnInto(inDIB2, tx0 + ox, ty0 + oy, offX - ox, offY - oy, offX - ox + bw0, offY - oy + bh0, false, 0);
    }
    reportUpTo(Z);
    turner.src.Detach();
    LetMessagesRun();
    ProgressEnd.Raise();
}

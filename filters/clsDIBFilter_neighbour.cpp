// Neighbourhood filters: every sample is read from the work copy, every result written into the
// target. Channel sums are formed three at a time in 16-bit lanes of one 64-bit word (blue,
// green, red; no lane can carry into the next), then mapped through exact tables or divisions.
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "filters/clsDIBFilter.h"
#include "platform/basic/numeric.h"

using filter_detail::ExcludeColor;
using filter_detail::HasPixels;
using filter_detail::MakeWorkCopy;
using filter_detail::WithBGR;

namespace {

// Blue, green and red of a pixel in lanes 0, 1 and 2.
inline uint64_t Spread(uint32_t px) {
    return (px & 0xFFu) | ((px & 0xFF00u) << 8) | (uint64_t(px & 0xFF0000u) << 16);
}
constexpr uint64_t kOutside = 0x000000FF00FF00FFull;  // Blur's sample beyond the image: 255
inline uint32_t Lane(uint64_t s, int i) { return uint32_t(s >> (16 * i)) & 0xFFFFu; }

// Exact n / d for 0 <= n < 2^21 and 1 <= d <= 2^21 by one multiplication: with
// m = floor(2^42 / d) + 1 the error of n x m / 2^42 stays below 2^-21 <= 1 / d, too small to
// reach the next integer.
struct Divider {
    explicit Divider(uint32_t d) : m((uint64_t(1) << 42) / d + 1) {}
    uint32_t operator()(uint32_t n) const { return uint32_t((uint64_t(n) * m) >> 42); }
    uint64_t m;
};

#if defined(__SSE2__)
// The centre and its four neighbours of pixels x .. x + 3, widened to 16-bit lanes and passed to
// the quotient in two halves (low and high pixels).
template <class Q>
inline void CrossQuotients(const uint32_t* prev, const uint32_t* mid, const uint32_t* next, int32_t x, __m128i c,
                           __m128i& lo, __m128i& hi, Q quotient) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mid + x - 1));
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mid + x + 1));
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + x));
    const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next + x));
    lo = quotient(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(l, zero), _mm_unpacklo_epi8(r, zero),
                  _mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(n, zero));
    hi = quotient(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(l, zero), _mm_unpackhi_epi8(r, zero),
                  _mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(n, zero));
}

// Soften on four pixels at a time, in 16-bit lanes: floor(S / factor) for 0 <= S <= 1275 as
// (S x m) >> (16 + shift) with m = floor(2^(16 + shift) / factor) + 1 and 2^(shift + 1) <= factor:
// then S x factor < 2^(16 + shift), so the excess of m stays too small to reach the next integer.
struct SoftenBlocks {
    explicit SoftenBlocks(int32_t factor, const ExcludeColor& ex) {
        if (factor == 1) {
            mode = Identity;
        } else if (factor >= 2 && factor <= 5 * 255) {
            mode = Multiply;
            int top = 0;
            while ((2 << top) <= factor) ++top;  // 2^top <= factor < 2^(top + 1)
            shift = top - 1;
            mul = _mm_set1_epi16(int16_t(uint16_t(((1u << (16 + shift)) / uint32_t(factor)) + 1)));
        }
        excluding = ex.active;
        exclude = _mm_set1_epi32(int32_t((uint32_t(ex.r) << 16) | (uint32_t(ex.g) << 8) | ex.b));
    }
    // Pixels x .. x + 3 of the row; needs x >= 1 and x + 4 < W.
    void Run(const uint32_t* prev, const uint32_t* mid, const uint32_t* next, uint32_t* out, int32_t x) const {
        const __m128i bgr = _mm_set1_epi32(0x00FFFFFF);
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mid + x));
        __m128i lo, hi;
        CrossQuotients(prev, mid, next, x, c, lo, hi, [this](__m128i a, __m128i b, __m128i cc, __m128i d, __m128i e) {
            return Quotient(a, b, cc, d, e);
        });
        const __m128i q = _mm_packus_epi16(lo, hi);  // limits to 255
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
        __m128i keepOld = _mm_andnot_si128(bgr, _mm_set1_epi32(-1));  // the fourth byte
        if (excluding) keepOld = _mm_or_si128(keepOld, _mm_cmpeq_epi32(_mm_and_si128(c, bgr), exclude));
        const __m128i res = _mm_or_si128(_mm_and_si128(old, keepOld), _mm_andnot_si128(keepOld, q));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), res);
    }
    __m128i Quotient(__m128i a, __m128i b, __m128i c, __m128i d, __m128i e) const {
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, d)), e);
        if (mode == Identity) return sum;
        if (mode == Zero) return _mm_setzero_si128();
        return _mm_srl_epi16(_mm_mulhi_epu16(sum, mul), _mm_cvtsi32_si128(shift));
    }
    enum { Zero, Identity, Multiply } mode = Zero;
    int shift = 0;
    __m128i mul = _mm_setzero_si128();
    bool excluding = false;
    __m128i exclude;
};

// SoftenMilder on four pixels at a time, in 16-bit lanes, for own weights u up to 252 (so that
// u x 255 + 1020 fits): (u x pixel + four neighbours) \ (u + 4) as a high multiplication and a
// shift, used only when it has been checked against the division for every numerator.
struct MilderBlocks {
    explicit MilderBlocks(int64_t u) {
        if (u > 252) return;
        const uint32_t d = uint32_t(u) + 4, top = uint32_t(std::ilogb(double(d)));
        shift = int(top) - 1;  // 2^(shift + 1) <= d, so m fits 16 bits
        const uint32_t m = (1u << (16 + shift)) / d + 1;
        for (uint32_t n = 0; n <= uint32_t(u) * 255 + 1020; ++n)
            if (((n * m) >> (16 + shift)) != n / d) return;
        usable = true;
        weight = _mm_set1_epi16(int16_t(u));
        mul = _mm_set1_epi16(int16_t(uint16_t(m)));
    }
    void Run(const uint32_t* prev, const uint32_t* mid, const uint32_t* next, uint32_t* out, int32_t x) const {
        const __m128i fourth = _mm_set1_epi32(int32_t(0xFF000000u));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mid + x));
        __m128i lo, hi;
        CrossQuotients(prev, mid, next, x, c, lo, hi, [this](__m128i a, __m128i b, __m128i cc, __m128i d, __m128i e) {
            return Quotient(a, b, cc, d, e);
        });
        const __m128i q = _mm_packus_epi16(lo, hi);
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
        const __m128i res = _mm_or_si128(_mm_and_si128(old, fourth), _mm_andnot_si128(fourth, q));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), res);
    }
    __m128i Quotient(__m128i own, __m128i a, __m128i b, __m128i c, __m128i d) const {
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(own, weight),
                                          _mm_add_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, d)));
        return _mm_srl_epi16(_mm_mulhi_epu16(sum, mul), _mm_cvtsi32_si128(shift));
    }
    bool usable = false;
    int shift = 0;
    __m128i weight = _mm_setzero_si128(), mul = _mm_setzero_si128();
};

// Sharpen on four pixels at a time: round(step / 2 x k) is odd in the step, so it is taken as
// the sign of the step (and of k) times (|step| x m + bias) >> 16, with m and bias searched near
// |k| / 2 x 2^16 and used only when they give the table's value for every step.
struct SharpenBlocks {
    SharpenBlocks(float k, const int16_t (&push)[511], const ExcludeColor& ex) {
        const double half = std::fabs(double(k)) / 2.0;
        if (!(half < 0.999)) return;  // also refuses NaN
        const int32_t m0 = int32_t(half * 65536.0);
        const int32_t flip = k < 0 ? -1 : 1;
        for (int32_t m = m0 - 1; m <= m0 + 2 && !usable; ++m)
            for (int32_t bias = 32766; bias <= 32769 && !usable; ++bias) {
                if (m < 0 || m > 65535) continue;
                bool all = true;
                for (int step = -255; step <= 255 && all; ++step) {
                    const int32_t a = step < 0 ? -step : step;
                    const int32_t v = ((a * m + bias) >> 16) * (step < 0 ? -1 : 1) * flip;
                    all = v == push[step + 255];
                }
                if (all) {
                    usable = true;
                    mul = _mm_set1_epi16(int16_t(uint16_t(m)));
                    carryAbove = _mm_set1_epi16(int16_t(uint16_t((65535 - bias) ^ 0x8000)));
                    negate = _mm_set1_epi16(int16_t(k < 0 ? -1 : 0));
                }
            }
        excluding = ex.active;
        exclude = _mm_set1_epi32(int32_t((uint32_t(ex.r) << 16) | (uint32_t(ex.g) << 8) | ex.b));
    }
    // Pixels x .. x + 3 of the row; needs x >= 1 and x + 4 < W.
    void Run(const uint32_t* mid, uint32_t* out, int32_t x) const {
        const __m128i zero = _mm_setzero_si128(), bgr = _mm_set1_epi32(0x00FFFFFF);
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mid + x));
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mid + x - 1));
        const __m128i lo = Lanes(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(l, zero));
        const __m128i hi = Lanes(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(l, zero));
        const __m128i q = _mm_packus_epi16(lo, hi);  // limits to 0..255
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
        __m128i keepOld = _mm_andnot_si128(bgr, _mm_set1_epi32(-1));
        if (excluding) keepOld = _mm_or_si128(keepOld, _mm_cmpeq_epi32(_mm_and_si128(c, bgr), exclude));
        const __m128i res = _mm_or_si128(_mm_and_si128(old, keepOld), _mm_andnot_si128(keepOld, q));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), res);
    }
    __m128i Lanes(__m128i c, __m128i l) const {
        const __m128i step = _mm_sub_epi16(c, l);
        const __m128i sign = _mm_srai_epi16(step, 15);
        const __m128i a = _mm_sub_epi16(_mm_xor_si128(step, sign), sign);
        const __m128i low = _mm_mullo_epi16(a, mul);
        const __m128i carry = _mm_cmpgt_epi16(_mm_xor_si128(low, _mm_set1_epi16(int16_t(0x8000))), carryAbove);
        const __m128i t = _mm_sub_epi16(_mm_mulhi_epu16(a, mul), carry);
        const __m128i s = _mm_xor_si128(sign, negate);
        return _mm_add_epi16(c, _mm_sub_epi16(_mm_xor_si128(t, s), s));
    }
    bool usable = false;
    __m128i mul = _mm_setzero_si128(), carryAbove = _mm_setzero_si128(), negate = _mm_setzero_si128();
    bool excluding = false;
    __m128i exclude;
};
#endif

}  // namespace

// inBgdColor is accepted for the interface only: samples beyond the image count 255 whatever it is.
void clsDIBFilter::Blur(clsDIB& inDIB, int32_t inPercent, int32_t inBgdColor) {
    if (!HasPixels(inDIB)) return;
    const int32_t D = basic::CLng(double(basic::CSng(double(inPercent) / 100.0)) * 8.0);
    // Below 7 percent the divisor is 0 or negative: refused, the image stays as it is.
    if (D < 1) return;
    const int32_t W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    clsDIB copy;
    if (!MakeWorkCopy(inDIB, copy)) return;
    // S \ D limited to 255, for every sum of seven samples.
    uint8_t table[7 * 255 + 1];
    for (int s = 0; s <= 7 * 255; ++s) table[s] = uint8_t(s / D > 255 ? 255 : s / D);
    PixelView src, dst;
    MapDIBPixels(src, copy);
    MapDIBPixels(dst, inDIB);
    for (int32_t y = 0; y < H; ++y) {
        const uint32_t* mid = src.Row(y);
        const uint32_t* prev = y > 0 ? src.Row(y - 1) : nullptr;
        const uint32_t* next = y + 1 < H ? src.Row(y + 1) : nullptr;
        uint32_t* out = dst.Row(y);
        for (int32_t x = 0; x < W; ++x) {
            const bool hasLeft = x > 0, hasRight = x + 1 < W;
            uint64_t s = Spread(mid[x]);
            s += hasLeft ? Spread(mid[x - 1]) : kOutside;
            s += hasRight ? Spread(mid[x + 1]) : kOutside;
            s += prev ? Spread(prev[x]) : kOutside;
            s += next ? Spread(next[x]) : kOutside;
            s += prev && hasLeft ? Spread(prev[x - 1]) : kOutside;   // lower diagonal
            s += next && hasRight ? Spread(next[x + 1]) : kOutside;  // upper diagonal
            out[x] = WithBGR(out[x], table[Lane(s, 0)], table[Lane(s, 1)], table[Lane(s, 2)]);
        }
    }
    src.Detach();
    dst.Detach();
    copy.ClearUp();
}

void clsDIBFilter::Soften(clsDIB& inDIB, int32_t inFactor, int32_t inExcludeColor) {
    if (!HasPixels(inDIB)) return;
    // A factor of 0 has no quotient: refused, the image stays as it is and no event is raised.
    if (inFactor == 0) return;
    const int32_t W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    clsDIB copy;
    if (!MakeWorkCopy(inDIB, copy)) return;
    // clamp(floor(S / factor)) for every sum of five samples, the quotient taken in double.
    uint8_t table[5 * 255 + 1];
    for (int s = 0; s <= 5 * 255; ++s)
        table[s] = filter_detail::Clamp255(int(std::floor(double(s) / double(inFactor))));
    const ExcludeColor ex(inExcludeColor);
    PixelView src, dst;
    MapDIBPixels(src, copy);
    MapDIBPixels(dst, inDIB);
#if defined(__SSE2__)
    const SoftenBlocks blocks(inFactor, ex);
#endif
    for (int32_t y = 1; y <= H - 2; ++y) {
        const uint32_t* prev = src.Row(y - 1);
        const uint32_t* mid = src.Row(y);
        const uint32_t* next = src.Row(y + 1);
        uint32_t* out = dst.Row(y);
        int32_t x = 1;
#if defined(__SSE2__)
        for (; x + 4 < W; x += 4) blocks.Run(prev, mid, next, out, x);
#endif
        if (x <= W - 2) {
            uint64_t left = Spread(mid[x - 1]), here = Spread(mid[x]);
            for (; x <= W - 2; ++x) {
                const uint64_t right = Spread(mid[x + 1]);
                if (!ex.Matches(mid[x])) {
                    const uint64_t s = left + here + right + Spread(prev[x]) + Spread(next[x]);
                    out[x] = WithBGR(out[x], table[Lane(s, 0)], table[Lane(s, 1)], table[Lane(s, 2)]);
                }
                left = here;
                here = right;
            }
        }
        RaiseRowProgress(y, H - 2);
    }
    src.Detach();
    dst.Detach();
    copy.ClearUp();
    ProgressEnd.Raise();
}

void clsDIBFilter::SoftenMilder(clsDIB& inDIB, int32_t inLevel) {
    if (!HasPixels(inDIB)) return;
    const int64_t u = int64_t(101) - inLevel;
    // Above 101 the pixel's own weight turns negative (and the divisor can reach 0): refused,
    // the image stays as it is and no event is raised.
    if (u < 0) return;
    const int32_t W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    clsDIB copy;
    if (!MakeWorkCopy(inDIB, copy)) return;
    // (u x pixel + four neighbours) \ (u + 4); the one-multiplication quotient while the
    // numerator stays below 2^21, plain division for the (huge) weights beyond.
    const bool fast = u <= 8000;
    const uint32_t weight = fast ? uint32_t(u) : 0;
    const Divider div(fast ? uint32_t(u + 4) : 1);
    const int64_t divisor = u + 4;
    PixelView src, dst;
    MapDIBPixels(src, copy);
    MapDIBPixels(dst, inDIB);
#if defined(__SSE2__)
    const MilderBlocks blocks(u);
#endif
    for (int32_t y = 1; y <= H - 2; ++y) {
        const uint32_t* prev = src.Row(y - 1);
        const uint32_t* mid = src.Row(y);
        const uint32_t* next = src.Row(y + 1);
        uint32_t* out = dst.Row(y);
        int32_t x = 1;
#if defined(__SSE2__)
        if (blocks.usable)
            for (; x + 4 < W; x += 4) blocks.Run(prev, mid, next, out, x);
#endif
        for (; x <= W - 2; ++x) {
            const uint64_t four = Spread(mid[x - 1]) + Spread(mid[x + 1]) + Spread(prev[x]) + Spread(next[x]);
            const uint32_t c = mid[x];
            uint8_t ch[3];
            for (int i = 0; i < 3; ++i) {
                const uint32_t own = (c >> (8 * i)) & 0xFF;
                if (fast)
                    ch[i] = uint8_t(div(weight * own + Lane(four, i)));
                else
                    ch[i] = uint8_t((u * own + Lane(four, i)) / divisor);
            }
            out[x] = WithBGR(out[x], ch[0], ch[1], ch[2]);
        }
        RaiseRowProgress(y, H - 2);
    }
    src.Detach();
    dst.Detach();
    copy.ClearUp();
    ProgressEnd.Raise();
}

void clsDIBFilter::Sharpen(clsDIB& inDIB, float inWeight, int32_t inExcludeColor) {
    if (!HasPixels(inDIB)) return;
    const int32_t W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    clsDIB copy;
    if (!MakeWorkCopy(inDIB, copy)) return;
    const float k = basic::CSng(double(inWeight) + 1.0);
    // clamp(c + round((c - l) / 2 x k)) for every pair of channel values, at (c << 8) | l.
    std::vector<uint8_t> table;
    try {
        table.resize(256 * 256);
    } catch (const std::bad_alloc&) {
        return;
    }
    int16_t push[511];  // round(step / 2 x k), limited to +-510 where every result clamps alike
    for (int step = -255; step <= 255; ++step) {
        const int32_t d = basic::CLng(double(step) / 2.0 * double(k));
        push[step + 255] = int16_t(d < -510 ? -510 : d > 510 ? 510 : d);
    }
    for (int step = -255; step <= 255; ++step) {
        const int64_t d = push[step + 255];
        for (int c = step < 0 ? 0 : step, l = c - step; c <= 255 && l <= 255; ++c, ++l) {
            const int64_t v = c + d;
            table[size_t(c) << 8 | size_t(l)] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
    const uint8_t* t = table.data();
    const ExcludeColor ex(inExcludeColor);
    PixelView src, dst;
    MapDIBPixels(src, copy);
    MapDIBPixels(dst, inDIB);
#if defined(__SSE2__)
    const SharpenBlocks blocks(k, push, ex);
#endif
    for (int32_t y = 1; y <= H - 2; ++y) {
        const uint32_t* mid = src.Row(y);
        uint32_t* out = dst.Row(y);
        int32_t x = 1;
#if defined(__SSE2__)
        if (blocks.usable)
            for (; x + 4 < W; x += 4) blocks.Run(mid, out, x);
#endif
        for (; x <= W - 2; ++x) {
            const uint32_t c = mid[x], l = mid[x - 1];
            if (ex.Matches(c)) continue;
            const uint8_t b = t[(c & 0xFF) << 8 | (l & 0xFF)];
            const uint8_t g = t[(c & 0xFF00) | ((l >> 8) & 0xFF)];
            const uint8_t r = t[((c >> 8) & 0xFF00) | ((l >> 16) & 0xFF)];
            out[x] = WithBGR(out[x], b, g, r);
        }
        RaiseRowProgress(y, H - 2);
    }
    src.Detach();
    dst.Detach();
    copy.ClearUp();
    ProgressEnd.Raise();
}

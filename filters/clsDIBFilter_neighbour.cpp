// Neighbourhood filters: every sample is read from the work copy, every result written into the
// target. Channel sums are formed three at a time in 16-bit lanes of one 64-bit word (blue,
// green, red; no lane can carry into the next), then mapped through exact tables or divisions.
#include <cmath>
#include <cstdint>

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

}  // namespace

// inBgdColor is part of the interface only: samples beyond the image count 255 whatever it is.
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
    // clamp(floor(S / factor)) for every sum of five samples, in the Part's double arithmetic.
    uint8_t table[5 * 255 + 1];
    for (int s = 0; s <= 5 * 255; ++s)
        table[s] = filter_detail::Clamp255(int(std::floor(double(s) / double(inFactor))));
    const ExcludeColor ex(inExcludeColor);
    PixelView src, dst;
    MapDIBPixels(src, copy);
    MapDIBPixels(dst, inDIB);
    for (int32_t y = 1; y <= H - 2; ++y) {
        const uint32_t* prev = src.Row(y - 1);
        const uint32_t* mid = src.Row(y);
        const uint32_t* next = src.Row(y + 1);
        uint32_t* out = dst.Row(y);
        if (W >= 3) {
            uint64_t left = Spread(mid[0]), here = Spread(mid[1]);
            for (int32_t x = 1; x <= W - 2; ++x) {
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
    for (int32_t y = 1; y <= H - 2; ++y) {
        const uint32_t* prev = src.Row(y - 1);
        const uint32_t* mid = src.Row(y);
        const uint32_t* next = src.Row(y + 1);
        uint32_t* out = dst.Row(y);
        for (int32_t x = 1; x <= W - 2; ++x) {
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
    // round((c - l) / 2 x k) for every step c - l; beyond +-510 every result clamps alike.
    int16_t push[511];
    for (int step = -255; step <= 255; ++step) {
        const int32_t d = basic::CLng(double(step) / 2.0 * double(k));
        push[step + 255] = int16_t(d < -510 ? -510 : d > 510 ? 510 : d);
    }
    const ExcludeColor ex(inExcludeColor);
    PixelView src, dst;
    MapDIBPixels(src, copy);
    MapDIBPixels(dst, inDIB);
    for (int32_t y = 1; y <= H - 2; ++y) {
        const uint32_t* mid = src.Row(y);
        uint32_t* out = dst.Row(y);
        for (int32_t x = 1; x <= W - 2; ++x) {
            const uint32_t c = mid[x], l = mid[x - 1];
            if (ex.Matches(c)) continue;
            uint8_t ch[3];
            for (int i = 0; i < 3; ++i) {
                const int cv = int((c >> (8 * i)) & 0xFF), lv = int((l >> (8 * i)) & 0xFF);
                ch[i] = filter_detail::Clamp255(cv + push[cv - lv + 255]);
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

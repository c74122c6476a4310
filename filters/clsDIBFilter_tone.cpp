// Tone filters: each pixel changes from its own value alone, so every member runs through a
// 256-entry table per channel value, built from the same arithmetic as the per-pixel formula.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "filters/clsDIBFilter.h"
#include "platform/basic/numeric.h"

using filter_detail::ExcludeColor;
using filter_detail::HasPixels;
using filter_detail::WithBGR;

namespace {

using Table = uint8_t[256];

// The target pixel (its fourth byte kept) with the mapped channels of a source pixel.
inline uint32_t MapBGR(uint32_t dst, uint32_t src, const uint8_t* t) {
    return WithBGR(dst, t[src & 0xFF], t[(src >> 8) & 0xFF], t[(src >> 16) & 0xFF]);
}

inline bool IsWhite(uint32_t px) { return (px & 0xFFFFFFu) == 0xFFFFFFu; }

// Fade's exclude test compares the whole Long with red + 256 x green + 65536 x blue, so a
// value above &HFFFFFF never matches.
inline bool FadeExcluded(int32_t exclude, uint32_t px) {
    if (exclude < 0) return false;
    const uint32_t colour = ((px >> 16) & 0xFF) | (px & 0xFF00) | ((px & 0xFF) << 16);
    return colour == uint32_t(exclude);
}

// Channel c -> clamp(round(keep x c + add)), as Fade and Fade2 store it.
void KeepAddTable(uint8_t* t, float keep, int32_t add) {
    for (int c = 0; c < 256; ++c)
        t[c] = filter_detail::Clamp255(basic::CLng(double(keep) * double(c) + double(add)));
}

// The ramp numerator and divisor of a gradient direction at (x, y); d = 0 when there is none
// (uniform) or when the ramp would divide by zero.
struct Ramp {
    int32_t n = 0, d = 0;
};
inline Ramp RampAt(int32_t dir, int32_t x, int32_t y, int32_t W, int32_t H) {
    switch (dir) {
        case 1: return {y, H - 1};
        case 2: return {H - 1 - y, H - 1};
        case 3: return {W - 1 - x, W - 1};
        case 4: return {x, W - 1};
        default: return {};
    }
}
inline bool RampByColumn(int32_t dir) { return dir == 3 || dir == 4; }
inline bool RampByRow(int32_t dir) { return dir == 1 || dir == 2; }

// The step of BrightenDarken: round(inFactor x 255). A step beyond one channel's range acts as
// that range, so it is limited to +-255 (a factor too large for a 16-bit step saturates).
int32_t BrightenStep(float inFactor) {
    double s = double(inFactor) * 255.0;
    if (s > 255.0) s = 255.0;
    if (s < -255.0) s = -255.0;
    return basic::CLng(s);
}

void StepTable(Table& t, int32_t step) {
    for (int c = 0; c < 256; ++c) t[c] = filter_detail::Clamp255(c + step);
}

// The in-place pixel loop of Fade and Fade2: `tableFor` fills the channel table of a ramp
// position, `rowDone` reports a row. False (nothing changed) when the column tables cannot be
// allocated.
template <class TableFor, class RowDone>
bool FadeRun(clsDIB& dib, int32_t exclude, int32_t dir, TableFor tableFor, RowDone rowDone) {
    const int32_t W = dib.DIBWidth(), H = dib.DIBHeight();
    std::vector<uint8_t> columns;  // one table per column for the horizontal ramps
    if (RampByColumn(dir)) {
        try {
            columns.resize(size_t(W) * 256);
        } catch (const std::bad_alloc&) {
            return false;
        }
        for (int32_t x = 0; x < W; ++x) tableFor(&columns[size_t(x) * 256], RampAt(dir, x, 0, W, H));
    }
    Table rowTable;
    if (!RampByRow(dir) && !RampByColumn(dir)) tableFor(rowTable, Ramp{});

    PixelView v;
    MapDIBPixels(v, dib);
    for (int32_t y = 0; y < H; ++y) {
        uint32_t* row = v.Row(y);
        if (RampByRow(dir)) tableFor(rowTable, RampAt(dir, 0, y, W, H));
        if (RampByColumn(dir)) {
            for (int32_t x = 0; x < W; ++x)
                if (!FadeExcluded(exclude, row[x])) row[x] = MapBGR(row[x], row[x], &columns[size_t(x) * 256]);
        } else {
            for (int32_t x = 0; x < W; ++x)
                if (!FadeExcluded(exclude, row[x])) row[x] = MapBGR(row[x], row[x], rowTable);
        }
        rowDone(y);
    }
    v.Detach();
    return true;
}

// clamp(c + step) on blue, green and red, the fourth byte kept, for a row of pixels; a pixel of
// the exclude colour is left, and with a mask only where the mask pixel is white as well.
class StepRun {
public:
    StepRun(int32_t step, const ExcludeColor& ex) : ex_(ex) {
        StepTable(t_, step);
#if defined(__SSE2__)
        const uint32_t mag = uint32_t(step < 0 ? -step : step) * 0x010101u;  // |step| <= 255
        up_ = step >= 0;
        step_ = _mm_set1_epi32(int32_t(mag));
        exclude_ = _mm_set1_epi32(int32_t((uint32_t(ex.r) << 16) | (uint32_t(ex.g) << 8) | ex.b));
#endif
    }
    void operator()(uint32_t* d, const uint32_t* mask, int32_t W) const {
        int32_t x = 0;
#if defined(__SSE2__)
        // Saturating byte sums are exactly the clamp; the fourth byte gets a step of 0.
        const __m128i bgr = _mm_set1_epi32(0x00FFFFFF), white = bgr;
        for (; x + 4 <= W; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
            __m128i q = up_ ? _mm_adds_epu8(p, step_) : _mm_subs_epu8(p, step_);
            if (ex_.active) {
                __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(p, bgr), exclude_);
                if (mask) {
                    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + x));
                    keep = _mm_and_si128(keep, _mm_cmpeq_epi32(_mm_and_si128(m, bgr), white));
                }
                q = _mm_or_si128(_mm_and_si128(keep, p), _mm_andnot_si128(keep, q));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), q);
        }
#endif
        for (; x < W; ++x) {
            if (ex_.Matches(d[x]) && (!mask || IsWhite(mask[x]))) continue;
            d[x] = MapBGR(d[x], d[x], t_);
        }
    }

private:
    ExcludeColor ex_;
    Table t_;
#if defined(__SSE2__)
    bool up_ = true;
    __m128i step_, exclude_;
#endif
};

}  // namespace

// BrightenDarken and BrightenDarken2 work in place: each pixel is read (and tested against the
// exclude colour) before it is written, and nothing else reads it.
void clsDIBFilter::BrightenDarken(clsDIB& inDIB, float inFactor, int32_t inExcludeColor, bool inNoProgress) {
    if (!HasPixels(inDIB)) return;
    if (inFactor == 0.0f) return;
    const int32_t W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    PixelView dst;
    MapDIBPixels(dst, inDIB);
    const StepRun run(BrightenStep(inFactor), ExcludeColor(inExcludeColor));
    const bool report = !inNoProgress || W - 1 > 1000 || H - 1 > 1000;
    for (int32_t y = 0; y < H; ++y) {
        run(dst.Row(y), nullptr, W);
        if (report) RaiseRowProgress(y, H - 1);
    }
    dst.Detach();
    ProgressEnd.Raise();
}

void clsDIBFilter::BrightenDarken2(clsDIB& inDIB, clsDIB& inMask, float inFactor, int32_t inExcludeColor,
                                   bool inNoProgress) {
    if (!HasPixels(inDIB)) return;
    const int32_t W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    if (!HasPixels(inMask) || inMask.DIBWidth() != W || inMask.DIBHeight() != H) return;
    if (inFactor == 0.0f) return;
    PixelView dst, mask;
    MapDIBPixels(dst, inDIB);
    MapDIBPixels(mask, inMask);
    const StepRun run(BrightenStep(inFactor), ExcludeColor(inExcludeColor));
    const bool report = !inNoProgress || W - 1 > 1000 || H - 1 > 1000;
    for (int32_t y = 0; y < H; ++y) {
        // The mask may be the target itself: its pixel is read before the target's is written.
        run(dst.Row(y), mask.Row(y), W);
        if (report) RaiseRowProgress(y, H - 1);
    }
    dst.Detach();
    mask.Detach();
    ProgressEnd.Raise();
}

void clsDIBFilter::Fade(clsDIB& inDIB, int inFadePercent, int32_t inExcludeColor, int32_t inGradientDir) {
    if (!HasPixels(inDIB)) return;
    const int32_t H = inDIB.DIBHeight();
    int32_t percent = std::abs(int32_t(inFadePercent));
    if (percent > 100) percent = 100;
    const float p = basic::CSng(double(percent) / 100.0);

    // The strength at a ramp position; a ramp over a single row or column (0 / 0) takes the
    // full strength.
    auto tableFor = [&](uint8_t* t, Ramp r) {
        const float f = r.d == 0 ? p : basic::CSng(double(p) * double(r.n) / double(r.d));
        const int32_t add = basic::CLng(double(f) * 255.0);
        const float keep = basic::CSng(1.0 - double(f));
        KeepAddTable(t, keep, add);
    };

    if (!FadeRun(inDIB, inExcludeColor, inGradientDir, tableFor, [this, H](int32_t y) { RaiseRowProgress(y, H - 1); }))
        return;
    ProgressEnd.Raise();
}

void clsDIBFilter::Fade2(clsDIB& inDIB, int inFadePercent, int32_t inExcludeColor, int32_t inGradientDir) {
    if (!HasPixels(inDIB)) return;
    const int32_t H = inDIB.DIBHeight();
    int32_t percent = std::abs(int32_t(inFadePercent));
    if (percent > 100) percent = 100;
    const float p = basic::CSng(double(percent) / 100.0);
    const int32_t A = basic::CLng(double(p) * 255.0);
    const float keep = basic::CSng(1.0 - double(p));

    // The white share at a ramp position; a ramp over a single row or column (0 / 0) takes
    // the full share.
    auto tableFor = [&](uint8_t* t, Ramp r) {
        const int32_t a = r.d == 0 ? A : basic::CLng(double(int64_t(A) * r.n) / double(r.d));
        KeepAddTable(t, keep, a);
    };

    if (!FadeRun(inDIB, inExcludeColor, inGradientDir, tableFor, [this, H](int32_t y) { RaiseRowProgress(y, H - 1); }))
        return;
    ProgressEnd.Raise();
}

// In place, as the fades: each pixel changes from its own value alone. Each row is mapped from
// a copy of itself: table look-ups of pixels just written run slowly.
void clsDIBFilter::Contrast(clsDIB& inDIB, float inContrast, int inBrightness) {
    if (!HasPixels(inDIB)) return;
    const int32_t W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    Table t;
    for (int c = 0; c < 256; ++c) {
        const int64_t v = inContrast == 1.0f ? c : basic::CLng(double(inContrast) * double(c - 128) + 128.0);
        const int64_t b = v + inBrightness;
        t[c] = uint8_t(b < 0 ? 0 : b > 255 ? 255 : b);
    }
    std::vector<uint16_t> blueGreen;  // both low bytes of a pixel at once
    std::vector<uint32_t> row;
    try {
        blueGreen.resize(65536);
        row.resize(size_t(W));
    } catch (const std::bad_alloc&) {
        return;
    }
    for (int g = 0; g < 256; ++g)
        for (int b = 0; b < 256; ++b) blueGreen[size_t(g) << 8 | size_t(b)] = uint16_t(t[g] << 8 | t[b]);
    uint32_t red[256];
    for (int c = 0; c < 256; ++c) red[c] = uint32_t(t[c]) << 16;
    const uint16_t* bg = blueGreen.data();
    PixelView dst;
    MapDIBPixels(dst, inDIB);
    for (int32_t y = 0; y < H; ++y) {
        uint32_t* d = dst.Row(y);
        std::memcpy(row.data(), d, size_t(W) * 4);
        const uint32_t* s = row.data();
        for (int32_t x = 0; x < W; ++x) {
            const uint32_t p = s[x];
            d[x] = (p & 0xFF000000u) | red[(p >> 16) & 0xFF] | bg[p & 0xFFFF];
        }
        RaiseRowProgress(y, H - 1);
    }
    dst.Detach();
    ProgressEnd.Raise();
}

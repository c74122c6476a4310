// Sketch, contour and cutoff tracing over 32-bit pixel views.
#include "effects/trace_ops.h"

#include "core/ArrayView2D.h"
#include "platform/basic/numeric.h"

namespace trace_ops {

namespace {

// Pixels are read as 32-bit words, so another depth, missing memory or an empty area makes the
// tracers return with the target unchanged.
bool Usable(clsDIB& dib) {
    return dib.DIBhDIB() && dib.DIBBitsPtr() && dib.DIBbpp() == 32 && dib.DIBWidth() > 0 && dib.DIBHeight() > 0;
}

bool SameSize(clsDIB& a, clsDIB& b) { return a.DIBWidth() == b.DIBWidth() && a.DIBHeight() == b.DIBHeight(); }

// Image row y of a bitmap, whatever its memory order (source and target may differ).
inline uint32_t* ImageRow(const PixelView& v, clsDIB& d, int32_t y) {
    // A negative biHeight marks rows stored top down; otherwise the bottom row comes first, so at
    // height 10 image row 0 is memory row 9.
    return v.Row(d.DIBHeader().biHeight < 0 ? y : d.DIBHeight() - 1 - y);
}

inline uint32_t WithBGR(uint32_t px, uint32_t b, uint32_t g, uint32_t r) {
    return (px & 0xFF000000u) | r << 16 | g << 8 | b;
}

// The edge measure of the three channels at (x, y): 8 x the channel - its eight neighbours + 255.
struct Measure {
    int b, g, r;
};
// A flat area measures 255 whatever its colour, since 9 x c - 9 x c cancels; a pixel darker than
// its neighbours falls below that. The range is -1785 to 2295.
inline Measure MeasureAt(const uint32_t* up, const uint32_t* mid, const uint32_t* down, int32_t x) {
    int sum[3] = {0, 0, 0};
    for (const uint32_t* row : {up, mid, down})
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const uint32_t p = row[x + dx];
            sum[0] += int(p & 0xFF);
            sum[1] += int((p >> 8) & 0xFF);
            sum[2] += int((p >> 16) & 0xFF);
        }
    const uint32_t c = mid[x];
    // The sum above holds the pixel itself once: 8 x c - (sum - c) = 9 x c - sum.
    return {9 * int(c & 0xFF) - sum[0] + 255, 9 * int((c >> 8) & 0xFF) - sum[1] + 255,
            9 * int((c >> 16) & 0xFF) - sum[2] + 255};
}

// Hands f the measure and the target pixel wherever all eight neighbours exist, so an image under
// 3 pixels either way stays unchanged. Source and target need separate memory: writing row y in
// place would spoil the upper neighbours of row y + 1.
template <class F>
void Inside(clsDIB& source, clsDIB& target, const effect_common::RowProgress& progress, F&& f) {
    if (!Usable(source) || !Usable(target) || !SameSize(source, target)) return;
    const int32_t w = source.DIBWidth(), h = source.DIBHeight();
    PixelView src, dst;
    MapDIBPixels(src, source);
    MapDIBPixels(dst, target);
    for (int32_t y = 1; y <= h - 2; ++y) {
        const uint32_t* up = ImageRow(src, source, y - 1);
        const uint32_t* mid = ImageRow(src, source, y);
        const uint32_t* down = ImageRow(src, source, y + 1);
        uint32_t* out = ImageRow(dst, target, y);
        for (int32_t x = 1; x <= w - 2; ++x) f(MeasureAt(up, mid, down, x), out[x]);
        if (progress) progress(y, h);
    }
    src.Detach();
    dst.Detach();
}

}  // namespace

// Factor 30 gives 76.5 and so 76; factor 10 gives 25.5 and so 26.
int32_t Threshold(int factor) { return basic::CLng(factor * 255.0 / 100.0); }

int32_t FactorLabel(int factor) { return int32_t(basic::Int((100.0 * factor - 500.0) / 90.0)); }

void TraceSketch(clsDIB& source, clsDIB& target, int factor, bool blackAndWhite, uint32_t colour,
                 const effect_common::RowProgress& progress) {
    const int32_t t = Threshold(factor);
    // The colour has red in its low byte while pixels have blue there, so the channels are split
    // here and repacked by WithBGR.
    const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    Inside(source, target, progress, [&](const Measure& m, uint32_t& out) {
        // Flat areas average 255, above even factor 95's threshold of 242, so they are painted. At
        // factor 50 (threshold 128) a grey 100 among 120s gives 800 - 960 + 255 = 95 and is not.
        const int a = (m.b + m.g + m.r) / 3;
        if (blackAndWhite) {
            const uint32_t v = a > t ? 255 : 0;
            out = WithBGR(out, v, v, v);
        } else if (a > t) {
            out = WithBGR(out, b, g, r);
        }
    });
}

void TraceContour(clsDIB& source, clsDIB& target, int factor, uint32_t colour,
                  const effect_common::RowProgress& progress) {
    const int32_t t = Threshold(factor);
    const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    auto clamp = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    Inside(source, target, progress, [&](const Measure& m, uint32_t& out) {
        const uint32_t cb = clamp(m.b), cg = clamp(m.g), cr = clamp(m.r);
        // Clamping comes before the mean, so measures of 600, 0 and 0 give 85 here but 200 in
        // TraceSketch.
        const int a = int(cb + cg + cr) / 3;
        out = a < t ? WithBGR(out, cb, cg, cr) : WithBGR(out, b, g, r);
    });
}

void TraceCutoff(clsDIB& source, clsDIB& target, int factor, const effect_common::RowProgress& progress) {
    if (!Usable(source) || !Usable(target) || !SameSize(source, target)) return;
    const int32_t t = Threshold(factor);
    const int32_t w = source.DIBWidth(), h = source.DIBHeight();
    PixelView src, dst;
    MapDIBPixels(src, source);
    MapDIBPixels(dst, target);
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* s = ImageRow(src, source, y);
        uint32_t* d = ImageRow(dst, target, y);
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = s[x];
            // Bytes 200, 100 and 50 give 350 / 3 = 116, black at factor 50. No neighbours are
            // read, so the border is covered too.
            const int a = int((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3;
            const uint32_t v = a > t ? 255 : 0;
            d[x] = WithBGR(d[x], v, v, v);
        }
        if (progress) progress(y, h);
    }
    src.Detach();
    dst.Detach();
}

}  // namespace trace_ops

// Pixelate, grain and noise.
#include <cmath>
#include <vector>

#include "filters/clsDIBFilter.h"
#include "platform/basic/basic.h"
#include "platform/basic/numeric.h"

using filter_detail::HasPixels;
using filter_detail::MakeWorkCopy;
using filter_detail::WithBGR;

namespace {


}  // namespace

// Blocks of inStep + 1 pixels a side, each coloured by the copy's pixel one in from its
// origin; later blocks overwrite the shared column and row.
void clsDIBFilter::Pixelate(clsDIB& inDIB, int inStep) {
    if (!HasPixels(inDIB)) return;
    if (inStep < 1) return;  // a step below 1 would never advance: refused, nothing raised
    const int W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    clsDIB copy;
    if (!MakeWorkCopy(inDIB, copy) || !HasPixels(copy)) return;
    PixelView src, dst;
    MapDIBPixels(src, copy);
    MapDIBPixels(dst, inDIB);
    for (int by = 0; by <= H - 1; by += inStep) {
        const int yEnd = by + inStep < H - 1 ? by + inStep : H - 1;
        for (int bx = 0; bx <= W - 1; bx += inStep) {
            if (bx + 1 > W - 1 || by + 1 > H - 1) continue;
            const uint32_t sample = src.Row(by + 1)[bx + 1];
            const uint8_t b = uint8_t(sample), g = uint8_t(sample >> 8), r = uint8_t(sample >> 16);
            const int xEnd = bx + inStep < W - 1 ? bx + inStep : W - 1;
            for (int y = by; y <= yEnd; ++y) {
                uint32_t* d = dst.Row(y);
                for (int x = bx; x <= xEnd; ++x) d[x] = WithBGR(d[x], b, g, r);
            }
        }
        RaiseRowProgress(by, H - 1);
    }
    src.Detach();
    dst.Detach();
    copy.ClearUp();
    ProgressEnd.Raise();
}

// Divides the packed colour value of random pixels. Each pixel's result depends only on that
// pixel, so it is read from the target itself (the value a work copy would hold).
void clsDIBFilter::Grainize(clsDIB& inDIB, float inWeight) {
    if (!HasPixels(inDIB)) return;
    // A negative (or not finite) weight could divide by zero: refused, no draws, nothing raised.
    if (!(inWeight >= 0.0f) || std::isinf(inWeight)) return;
    const int W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    const double weight = inWeight;
    PixelView v;
    MapDIBPixels(v, inDIB);
    for (int y = 0; y < H; ++y) {
        uint32_t* row = v.Row(y);
        for (int x = 0; x < W; ++x) {
            const uint32_t px = row[x];
            const int32_t c = int32_t(((px >> 16) & 0xFF) | (px & 0xFF00) | ((px & 0xFF) << 16));  // 0x00BBGGRR
            const double r = basic::Rnd();
            const float d = float(std::floor(r * weight) + 1.0);
            if (d == 1.0f) continue;  // c / 1 is c
            const int32_t nv = basic::CLng(double(c) / double(d));
            row[x] = WithBGR(px, uint8_t((nv & 0xFF0000) >> 16), uint8_t((nv & 0xFF00) >> 8), uint8_t(nv & 0xFF));
        }
        RaiseRowProgress(y, H - 1);
    }
    v.Detach();
    ProgressEnd.Raise();
}

// Rows inside columns, in place, no events; the order of the draws is part of the result.
void clsDIBFilter::AddNoise(clsDIB& inDIB, int32_t inPercent, bool inRandom) {
    if (!HasPixels(inDIB)) return;
    const int W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    const int64_t amp = basic::IDiv(int64_t(inPercent) * 128, 100);
    const int64_t half = basic::IDiv(amp, 2);
    const double ampD = double(amp), percent = double(inPercent);
    PixelView v;
    MapDIBPixels(v, inDIB);
    std::vector<uint32_t*> rows(static_cast<size_t>(H));
    for (int y = 0; y < H; ++y) rows[size_t(y)] = v.Row(y);
    auto shifted = [&](uint8_t old) {
        const double rk = basic::Rnd();
        return filter_detail::Clamp255(basic::CLng(rk * ampD + double(int64_t(old) - half)));
    };
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            if (inRandom && !(double(basic::Rnd()) * 100.0 > percent)) continue;
            uint32_t& px = rows[size_t(y)][x];
            const uint8_t b = shifted(uint8_t(px));
            const uint8_t g = shifted(uint8_t(px >> 8));
            const uint8_t r = shifted(uint8_t(px >> 16));
            px = WithBGR(px, b, g, r);
        }
    }
    v.Detach();
}

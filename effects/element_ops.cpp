// Adjusting and swapping the colour elements of every pixel.
#include "effects/element_ops.h"

#include "core/ArrayView2D.h"
#include "platform/basic/numeric.h"

namespace element_ops {

namespace {

bool ElementPixels32(clsDIB& dib) {
    return dib.DIBhDIB() && dib.DIBBitsPtr() && dib.DIBbpp() == 32 && dib.DIBWidth() > 0 && dib.DIBHeight() > 0;
}

// A white 32-bit copy of the bitmap in its own row order.
bool CopyOf(clsDIB& dib, clsDIB& copy) {
    if (!copy.CreateBlankDIB(dib.DIBWidth(), dib.DIBHeight(), 32, 0xFFFFFF, dib.BottomUp())) return false;
    copy.PaintFromDIBtoDIB(dib, copy);
    return true;
}

uint8_t Clamp255(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// Runs f(source pixel, destination pixel) over every pixel, reading from a copy.
template <class F>
bool FromCopy(clsDIB& dib, const effect_common::RowProgress& progress, F&& f) {
    if (!ElementPixels32(dib)) return false;
    clsDIB copy;
    if (!CopyOf(dib, copy)) return false;
    PixelView src, dst;
    MapDIBPixels(src, copy);
    MapDIBPixels(dst, dib);
    const int32_t w = dib.DIBWidth(), h = dib.DIBHeight();
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* s = src.Row(y);
        uint32_t* d = dst.Row(y);
        for (int32_t x = 0; x < w; ++x) f(s[x], d[x]);
        if (progress) progress(y, h);
    }
    src.Detach();
    dst.Detach();
    return true;
}

}  // namespace

int32_t ElementOffset(float fraction) { return basic::CLng(double(fraction) * 255.0); }

bool AdjustElements(clsDIB& dib, float fractionRed, float fractionGreen, float fractionBlue, bool exclude,
                    uint32_t excludeColor, const effect_common::RowProgress& progress) {
    const int dR = ElementOffset(fractionRed), dG = ElementOffset(fractionGreen), dB = ElementOffset(fractionBlue);
    const uint32_t excluded = (excludeColor & 0xFF) << 16 | (excludeColor & 0xFF00) | ((excludeColor >> 16) & 0xFF);
    return FromCopy(dib, progress, [&](uint32_t s, uint32_t& d) {
        if (exclude && (s & 0xFFFFFF) == excluded) return;
        const uint8_t b = Clamp255(int(s & 0xFF) + dB), g = Clamp255(int((s >> 8) & 0xFF) + dG),
                      r = Clamp255(int((s >> 16) & 0xFF) + dR);
        d = (d & 0xFF000000u) | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    });
}

bool SwapElements(clsDIB& dib, int32_t order, const effect_common::RowProgress& progress) {
    if (order < 1 || order > 5) {
        if (!ElementPixels32(dib)) return false;
        // Nothing to write, but the rows are still gone through.
        for (int32_t y = 0; y < dib.DIBHeight(); ++y)
            if (progress) progress(y, dib.DIBHeight());
        return true;
    }
    // Which old channel (0 blue, 1 green, 2 red) each new red, green and blue takes.
    static constexpr int kFrom[6][3] = {{2, 1, 0}, {0, 1, 2}, {1, 2, 0}, {0, 2, 1}, {1, 0, 2}, {2, 0, 1}};
    const int* from = kFrom[order];
    return FromCopy(dib, progress, [from](uint32_t s, uint32_t& d) {
        const uint32_t ch[3] = {s & 0xFF, (s >> 8) & 0xFF, (s >> 16) & 0xFF};
        d = (d & 0xFF000000u) | ch[from[0]] << 16 | ch[from[1]] << 8 | ch[from[2]];
    });
}

}  // namespace element_ops

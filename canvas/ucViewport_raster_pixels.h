// Pixel helpers of the canvas's raster routines: image rows counted from the top, colours split
// into bytes, blended bytes rounded halves to even. Shared by the ucViewport_raster*.cpp files and the tools.
#pragma once

#include <cstdint>

#include "core/ArrayView2D.h"
#include "core/clsDIB.h"
#include "platform/basic/numeric.h"

namespace raster_px {

// Memory row of image row y (y counted downwards from the top row).
inline int32_t MemRow(const clsDIB& d, int32_t y) { return d.BottomUp() ? y : d.DIBHeight() - 1 - y; }

// Pixel views lie only over bitmaps whose rows are 4-byte pixels without padding.
inline bool Has32BitPixels(const clsDIB& d) {
    return d.DIBhDIB() && d.DIBBitsPtr() && d.DIBWidth() > 0 && d.BytesPerScanline() == 4 * d.DIBWidth();
}

inline bool Inside(const clsDIB& d, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < d.DIBWidth() && y < d.DIBHeight();
}

inline int32_t Blue(uint32_t px) { return int32_t(px & 0xFF); }
inline int32_t Green(uint32_t px) { return int32_t((px >> 8) & 0xFF); }
inline int32_t Red(uint32_t px) { return int32_t((px >> 16) & 0xFF); }

// A stored pixel with new blue, green, red and its own fourth byte.
inline uint32_t WithRGB(uint32_t px, int32_t r, int32_t g, int32_t b) {
    return (px & 0xFF000000u) | (uint32_t(r & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) | uint32_t(b & 0xFF);
}

inline bool SameRGB(uint32_t px, int32_t r, int32_t g, int32_t b) {
    return Red(px) == r && Green(px) == g && Blue(px) == b;
}

// RGB of a colour value 0x00BBGGRR.
inline int32_t RedOf(uint32_t c) { return int32_t(c % 256); }
inline int32_t GreenOf(uint32_t c) { return int32_t((c / 256) % 256); }
inline int32_t BlueOf(uint32_t c) { return int32_t((c / 65536) % 256); }

// The RGB of every pixel of two bitmaps of one size agree.
inline bool SameRGBPixels(clsDIB& a, clsDIB& b) {
    PixelView pa, pb;
    MapDIBPixels(pa, a);
    MapDIBPixels(pb, b);
    if (pa.Empty() || pb.Empty() || pa.Count1() != pb.Count1() || pa.Count2() != pb.Count2()) return false;
    for (int y = 0; y < pa.Count2(); ++y) {
        const uint32_t* ra = pa.Row(y);
        const uint32_t* rb = pb.Row(MemRow(b, MemRow(a, y)));
        for (int x = 0; x < pa.Count1(); ++x)
            if ((ra[x] ^ rb[x]) & 0xFFFFFFu) return false;
    }
    return true;
}

// A real channel value to a byte: nearest, halves to even, clamped.
inline int32_t ToByte(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return basic::CLng(v);
}

}  // namespace raster_px

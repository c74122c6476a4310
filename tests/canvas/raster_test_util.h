// Small white fixtures for the raster routine tests: a host form with one canvas, pixel reads
// through the bitmap's device context (independent of the routines' own row mapping).
#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "platform/gdi/gdi.h"
#include "tests/canvas/viewport_test_util.h"

namespace raster_test {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
using PixelSet = std::set<std::pair<int, int>>;

struct Canvas : forms::Form {
    ucViewport Viewport{*this};
    explicit Canvas(int w = 40, int h = 40) {
        Load();
        Viewport.Move(0, 0, 300 * forms::TwipsPerPixel, 300 * forms::TwipsPerPixel);
        Viewport.DIB.CreateBlankDIB(w, h);
        Viewport.SetMagnify(1);
        Viewport.ViewportResize();
    }
    // 0x00BBGGRR of image pixel (x, y), y counted from the top
    uint32_t At(int x, int y) { return gdi::GetPixel(Viewport.DIB.DIBhDC(), x, y) & 0xFFFFFF; }
    void Set(int x, int y, uint32_t c) { gdi::SetPixelV(Viewport.DIB.DIBhDC(), x, y, c); }
    void Clear() {
        for (int y = 0; y < Viewport.DIB.DIBHeight(); ++y)
            for (int x = 0; x < Viewport.DIB.DIBWidth(); ++x) Set(x, y, kWhite);
    }
    // pixels that are no longer white
    PixelSet Painted() {
        PixelSet s;
        for (int y = 0; y < Viewport.DIB.DIBHeight(); ++y)
            for (int x = 0; x < Viewport.DIB.DIBWidth(); ++x)
                if (At(x, y) != kWhite) s.insert({x, y});
        return s;
    }
    PixelSet PaintedExactly(uint32_t c) {
        PixelSet s;
        for (int y = 0; y < Viewport.DIB.DIBHeight(); ++y)
            for (int x = 0; x < Viewport.DIB.DIBWidth(); ++x)
                if (At(x, y) == c) s.insert({x, y});
        return s;
    }
};

inline PixelSet Block(int x0, int y0, int x1, int y1) {
    PixelSet s;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}

inline uint32_t Grey(int v) { return uint32_t(v) | (uint32_t(v) << 8) | (uint32_t(v) << 16); }

}  // namespace raster_test

// Pictures for the preview tests, pixel by pixel.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/imaging/imaging.h"

namespace previewtest {

struct Px { uint8_t b, g, r, a; };

// Without alpha every pixel is opaque whatever fn gives.
inline imaging::Image MakeImage(int w, int h, const std::function<Px(int, int)>& fn, bool alpha) {
    imaging::Image img;
    img.width = w;
    img.height = h;
    img.hasAlpha = alpha;
    img.bgra.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Px p = fn(x, y);
            uint8_t* d = &img.bgra[(size_t(y) * w + x) * 4];
            d[0] = p.b, d[1] = p.g, d[2] = p.r, d[3] = alpha ? p.a : 255;
        }
    return img;
}

}  // namespace previewtest

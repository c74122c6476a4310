// The batch resizer's fitted size and position, and the placement of a fitted image with alpha.
#include "batch/batch_resize.h"

#include <algorithm>

#include "platform/basic/numeric.h"

namespace batch_resize {

// The smaller ratio decides, so the other side cannot outgrow the box: 400 x 200 in 100 x 100
// gives ratios 0.25 and 0.5, hence 100 x 50 at left 0, top 25. A size of zero or less gives a Fit
// of zeros.
Fit FitIntoBox(int32_t sw, int32_t sh, int32_t W, int32_t H) {
    Fit f;
    if (sw <= 0 || sh <= 0 || W <= 0 || H <= 0) return f;
    // Single-precision ratios, the product to the nearest whole number (halves to even).
    const float rx = float(W) / float(sw), ry = float(H) / float(sh);
    if (rx < ry) {
        f.w = W;
        f.h = basic::CLng(double(rx) * sh);
    } else {
        f.h = H;
        f.w = basic::CLng(double(ry) * sw);
    }
    // Halves go to the even number: a spare width of 5 gives 2, one of 7 gives 4.
    f.left = basic::CLng((W - f.w) / 2.0);
    f.top = basic::CLng((H - f.h) / 2.0);
    return f;
}

void PlaceWithAlpha(clsDIB& fitted, clsDIB& canvas, int32_t left, int32_t top, int32_t cutOff, ByteArray2D& plane) {
    const int32_t W = canvas.DIBWidth(), H = canvas.DIBHeight();
    if (canvas.DIBhDIB() && canvas.DIBbpp() == 32 && fitted.DIBhDIB() && fitted.DIBbpp() == 32) {
        PixelView src, dst;
        MapDIBPixels(src, fitted);
        MapDIBPixels(dst, canvas);
        const int32_t w = fitted.DIBWidth(), h = fitted.DIBHeight();
        for (int32_t j = 0; j < h; ++j) {
            const int32_t row = top + j;
            // Rows and columns outside the canvas are skipped, so a negative left or top crops the
            // image.
            if (row < 0 || row >= H) continue;
            const uint32_t* s = src.Row(j);
            uint32_t* d = dst.Row(row);
            for (int32_t l = 0; l < w; ++l) {
                const int32_t x = left + l;
                if (x < 0 || x >= W) continue;
                const uint32_t a = s[l] >> 24;
                // The colour stays even where the alpha is dropped. With cutOff 10, alpha 10
                // becomes 0 and 11 is kept; the signed comparison lets a cutOff of -1 keep every
                // alpha.
                d[x] = (s[l] & 0xFFFFFFu) | (int32_t(a) > cutOff ? a << 24 : 0u);
            }
        }
        src.Detach();
        dst.Detach();
    }
    // Sized before the canvas is checked, so the plane has the canvas's measures even when no
    // alpha can be read.
    plane.Resize(W, H);
    if (!canvas.DIBhDIB() || canvas.DIBbpp() != 32) return;
    PixelView v;
    MapDIBPixels(v, canvas);
    for (int32_t y = 0; y < H; ++y) {
        const uint32_t* row = v.Row(H - 1 - y);
        for (int32_t x = 0; x < W; ++x) plane(x, y) = uint8_t(row[x] >> 24);
    }
    v.Detach();
}

}  // namespace batch_resize

// The designate-colour preview's pixels.
#include "colour/designate_preview.h"

namespace designate_preview {

bool Fit(clsDIB& image, int32_t boxW, int32_t boxH, int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
    if (!image.DIBhDIB() || boxW < 1 || boxH < 1) return false;
    x = y = 0;
    w = image.DIBWidth();
    h = image.DIBHeight();
    image.GetBestFitPointAndSize(boxW, boxH, x, y, w, h, false);
    // A very flat image still shows one row.
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    // Centred from the final size, after the clamp to 1 may have changed it, so the position
    // GetBestFitPointAndSize gave is dropped. A 100 x 1 picture in a 120 x 120 box lands at x 10,
    // y 59.
    x = (boxW - w) / 2;
    y = (boxH - h) / 2;
    return true;
}

bool Render(clsDIB& image, uint32_t colour, Kind kind, int32_t w, int32_t h, clsDIB& out) {
    // Emptied before the checks, so a refused call leaves no old preview behind. For the same
    // reason out must not be the same object as image.
    out.ClearUp();
    if (!image.DIBhDIB() || w < 1 || h < 1) return false;
    // Top-down rows: memory row y is picture row y.
    if (!out.CreateBlankDIB(w, h, 32, kBackColour, true)) return false;
    out.StretchPaintFromDIBtoDIB(image, out, false, 0, 0, w, h, 0, 0, image.DIBWidth(), image.DIBHeight());
    if (kind == Kind::Plain) return true;

    const uint8_t r = uint8_t(colour), g = uint8_t(colour >> 8), b = uint8_t(colour >> 16);
    const int32_t stride = out.BytesPerScanline();
    for (int32_t row = 0; row < h; ++row) {
        uint8_t* p = out.DIBBitsPtr() + size_t(row) * size_t(stride);
        for (int32_t col = 0; col < w; ++col, p += 4) {
            // Bytes lie blue, green, red in memory. The test is exact, so the stretch above must
            // not blend.
            const bool designated = p[0] == b && p[1] == g && p[2] == r;
            uint32_t v;
            if (kind == Kind::Mask) {
                v = designated ? 0xFFFFFF : 0;
            } else {
                if (!designated) continue;
                // Integer division numbers the cells: pixel (9, 3) gives 1 + 0, odd, white; pixel
                // (9, 9) gives 1 + 1, even, grey.
                v = ((col / kCell + row / kCell) % 2 == 0) ? kCellColour : kBackColour;
            }
            p[0] = uint8_t(v >> 16);
            p[1] = uint8_t(v >> 8);
            p[2] = uint8_t(v);
        }
    }
    return true;
}

}  // namespace designate_preview

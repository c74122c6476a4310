// The shape mask and the see-through colour of a custom brush or stamp.
#include "document/stamp_masks.h"

namespace stamp_masks {

namespace {

// The colour at (x, y) of a surface's own image, red in the low byte.
uint32_t ColourAt(const forms::Surface& s, int x, int y) {
    const uint32_t v = s.Bits()[size_t(y) * size_t(s.InnerWidthPixels()) + size_t(x)];
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

}  // namespace

void MarkShape(const forms::Surface& image, forms::Surface& mask, int w, int h, int left, int top, int right,
               int bottom, uint32_t transparent) {
    gdi::HDC dc = mask.hDC();
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (x >= left && x <= right && y >= top && y <= bottom && ColourAt(image, x, y) != transparent)
                gdi::SetPixelV(dc, x, y, 0);
}

void PaintSeeThrough(const forms::Surface& image, forms::Surface& toUse, int w, int h, uint32_t transparent,
                     uint32_t back) {
    gdi::HDC dc = toUse.hDC();
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (ColourAt(image, x, y) == transparent) gdi::SetPixelV(dc, x, y, back);
}

}  // namespace stamp_masks

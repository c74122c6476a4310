// The see-through parts of an icon on the save dialog's surfaces.
#include "codecs/windows/icon_masks.h"

namespace icon_masks {

namespace {

uint32_t ColourOf(forms::Surface& s, int x, int y) {
    const gdi::COLORREF c = gdi::GetPixel(s.hDC(), x, y);
    // CLR_INVALID is 0xFFFFFFFF, so masking alone would make a failed read look white.
    return c == gdi::CLR_INVALID ? 0 : (c & 0xFFFFFF);
}

// Black under a white mask leaves the background unchanged when an icon is drawn: AND keeps it,
// XOR with 0 alters nothing.
void SeeThrough(forms::Surface& image, forms::Surface& mask, int x, int y) {
    gdi::SetPixelV(image.hDC(), x, y, 0x000000);
    gdi::SetPixelV(mask.hDC(), x, y, 0xFFFFFF);
}

}  // namespace

// Matching is exact, and non-matching pixels keep their old mask value, so earlier see-through
// marks survive.
void MaskColour(forms::Surface& image, forms::Surface& mask, uint32_t colour) {
    const int w = image.InnerWidthPixels(), h = image.InnerHeightPixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (ColourOf(image, x, y) == colour) SeeThrough(image, mask, x, y);
}

// Right and bottom edges are exclusive: in a 32 x 32 icon, top 8 and height 16 keep rows 8 to 23.
void MaskOutside(forms::Surface& image, forms::Surface& mask, int w, int h, int left, int top, int width, int height) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < left || x >= left + width || y < top || y >= top + height) SeeThrough(image, mask, x, y);
}

void FillSeeThrough(forms::Surface& view, forms::Surface& mask, int w, int h, uint32_t colour) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (ColourOf(mask, x, y) != 0) gdi::SetPixelV(view.hDC(), x, y, colour);
}

}  // namespace icon_masks

// The sphere's light and shade, masks and ink boxes on the shape dialogs' drawing surfaces.
#include "effects/shape_ops.h"

#include <algorithm>
#include <cmath>

namespace shape_ops {

namespace {

// A surface's pixels are 0x00RRGGBB words, top row first; white and black read the same either way.
constexpr uint32_t kRgb = 0xFFFFFF;

uint32_t* WritableBits(forms::Surface& s) {
    s.hDC();  // counts as a change, and takes a kept picture out of the image first
    return const_cast<uint32_t*>(s.Bits());
}

// The pixel count both surfaces have, when both have pixels and one width.
size_t Shared(const forms::Surface& a, const forms::Surface& b) {
    if (!a.Bits() || !b.Bits() || a.InnerWidthPixels() != b.InnerWidthPixels()) return 0;
    return size_t(a.InnerWidthPixels()) * size_t(std::min(a.InnerHeightPixels(), b.InnerHeightPixels()));
}

}  // namespace

void LightOverShape(forms::Surface& pic, const forms::Surface& mask, const forms::Surface& light) {
    const size_t n = std::min(Shared(pic, mask), Shared(pic, light));
    if (!n) return;
    uint32_t* p = WritableBits(pic);
    const uint32_t *m = mask.Bits(), *l = light.Bits();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t g = l[i] & kRgb;
        if (g != kWhite && (m[i] & kRgb) == 0) p[i] = g;
    }
}

void DarkenInto(const forms::Surface& pic, forms::Surface& dark) {
    const size_t n = Shared(pic, dark);
    if (!n) return;
    uint32_t* d = WritableBits(dark);
    const uint32_t* p = pic.Bits();
    const double k = double(0.95f);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = p[i] & kRgb;
        if (c == kWhite) continue;
        uint32_t out = 0;
        for (int shift : {0, 8, 16})
            out |= uint32_t(std::clamp(int(std::floor(k * double((c >> shift) & 0xFF))), 0, 255)) << shift;
        d[i] = out;
    }
}

void MaskOfWhite(const forms::Surface& pic, forms::Surface& mask) {
    const size_t n = Shared(pic, mask);
    if (!n) return;
    uint32_t* m = WritableBits(mask);
    const uint32_t* p = pic.Bits();
    for (size_t i = 0; i < n; ++i) m[i] = (p[i] & kRgb) == kWhite ? kWhite : 0;
}

void BlackenOutsideMask(forms::Surface& pic, const forms::Surface& mask) {
    const size_t n = Shared(pic, mask);
    if (!n) return;
    uint32_t* p = WritableBits(pic);
    const uint32_t* m = mask.Bits();
    for (size_t i = 0; i < n; ++i)
        if ((m[i] & kRgb) == kWhite) p[i] = 0;
}

InkBounds BoundsOfInk(const forms::Surface& s) {
    InkBounds box;
    if (!s.Bits()) return box;
    const int w = s.InnerWidthPixels(), h = s.InnerHeightPixels();
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = s.Bits() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            if ((row[x] & kRgb) == kWhite) continue;
            if (!box.found) box = {true, x, y, x, y};
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.bottom = y;
        }
    }
    return box;
}

}  // namespace shape_ops

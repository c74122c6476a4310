// Drop shadow: two translucent grey layers offset from the mask's shape, then the shape restored.
#include <algorithm>
#include <cstdint>

#include "filters/clsDIBFilter.h"
#include "platform/basic/numeric.h"

using filter_detail::HasPixels;
using filter_detail::WithBGR;

namespace {

struct Layer {
    uint8_t lutB[256], lutG[256], lutR[256];  // new channel value by current value
};

// round(colour's channel x share + current x (1 - share)) for every current value.
void MakeLayer(Layer& l, uint32_t colour, double share, double keep) {
    const int r = int(colour & 0xFF), g = int((colour & 0xFF00) / 256), b = int((colour & 0xFF0000) / 65536);
    for (int c = 0; c < 256; ++c) {
        l.lutB[c] = uint8_t(basic::CLng(double(b) * share + double(c) * keep));
        l.lutG[c] = uint8_t(basic::CLng(double(g) * share + double(c) * keep));
        l.lutR[c] = uint8_t(basic::CLng(double(r) * share + double(c) * keep));
    }
}

// Mask pixels the mask does not have (another size, no 4-byte pixels) count as background.
struct Mask {
    PixelView view;
    int w = 0, h = 0;
    // Memory row y and the number of its columns that exist (0 when the row does not).
    const uint32_t* Row(int y, int* cols) const {
        *cols = y < h ? w : 0;
        return y < h ? view.Row(y) : nullptr;
    }
};

inline bool IsShape(const uint32_t* row, int cols, int x) { return x < cols && (row[x] & 0xFFFFFFu) == 0; }

// Columns x whose shadow column x + dx lies in 0..W-1: [*lo, *hi).
void ShadowSpan(int W, int64_t dx, int* lo, int* hi) {
    const int64_t a = std::max<int64_t>(0, -dx), b = std::min<int64_t>(W, int64_t(W) - dx);
    *lo = int(a);
    *hi = int(b < a ? a : b);
}

}  // namespace

void clsDIBFilter::AddShadow(clsDIB& inDIB, clsDIB& DIBmask, int inLocation, int inWeight, int inDepth,
                             int inDistance) {
    if (!HasPixels(inDIB)) return;
    // A location the dialog never passes: no direction, so no shadow and no events.
    if (inLocation < 0 || inLocation > 3) return;
    const int W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    clsDIB copy;
    if (!filter_detail::MakeWorkCopy(inDIB, copy)) return;

    uint32_t first, second;
    switch (inWeight) {
        case 0: first = 0xE0E0E0; second = 0xCFCFCF; break;
        case 1: first = 0xE0E0E0; second = 0xAAAAAA; break;
        case 2: first = 0xA0A0A0; second = 0x8F8F8F; break;
        default: first = 0x808080; second = 0x000000; break;
    }
    // Columns right for locations 0 and 2, memory rows up for 2 and 3.
    const int xSign = (inLocation == 0 || inLocation == 2) ? 1 : -1;
    const int ySign = (inLocation >= 2) ? 1 : -1;

    PixelView img, orig;
    Mask mask;
    auto lay = [&] {
        MapDIBPixels(img, inDIB);
        MapDIBPixels(orig, copy);
        mask.view.Detach();
        mask.w = mask.h = 0;
        if (HasPixels(DIBmask)) {
            MapDIBPixels(mask.view, DIBmask);
            mask.w = DIBmask.DIBWidth();
            mask.h = DIBmask.DIBHeight();
        }
    };
    auto detach = [&] {
        img.Detach();
        orig.Detach();
        mask.view.Detach();
    };
    lay();

    auto shadowPass = [&](const Layer& layer, int64_t dX, int64_t dY) {
        const int64_t dx = xSign * dX, dy = ySign * dY;
        int lo, hi;
        ShadowSpan(W, dx, &lo, &hi);
        for (int y = 0; y < H; ++y) {
            const int64_t sy = int64_t(y) + dy;
            // The image rectangle test, (0, 0) to (W, H), done as bounds.
            if (sy >= 0 && sy < H) {
                uint32_t* out = img.Row(int(sy));
                int cols;
                const uint32_t* m = mask.Row(y, &cols);
                for (int x = lo; x < hi; ++x) {
                    if (!IsShape(m, cols, x)) continue;
                    uint32_t& p = out[x + dx];
                    p = WithBGR(p, layer.lutB[uint8_t(p)], layer.lutG[uint8_t(p >> 8)], layer.lutR[uint8_t(p >> 16)]);
                }
            }
            RaiseRowProgress(y, H - 1);
        }
        ProgressEnd.Raise();
    };

    Layer outer, inner;
    MakeLayer(outer, first, 0.5, 0.5);
    MakeLayer(inner, second, 0.7, 0.3);
    shadowPass(outer, inDistance, inDepth);
    shadowPass(inner, inDistance > 1 ? inDistance - 1 : inDistance, inDepth > 1 ? inDepth - 1 : inDepth);

    detach();
    lay();
    // The shape gets back the colour it had before the call.
    for (int y = 0; y < H; ++y) {
        uint32_t* out = img.Row(y);
        const uint32_t* was = orig.Row(y);
        int cols;
        const uint32_t* m = mask.Row(y, &cols);
        for (int x = 0; x < W; ++x)
            if (IsShape(m, cols, x)) out[x] = WithBGR(out[x], uint8_t(was[x]), uint8_t(was[x] >> 8), uint8_t(was[x] >> 16));
        RaiseRowProgress(y, H - 1);
    }
    detach();
    copy.ClearUp();
    ProgressEnd.Raise();
}

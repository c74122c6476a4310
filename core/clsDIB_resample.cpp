// Bilinear resamplers of our own, with the single-precision positions the results depend on.
#include "core/clsDIB.h"

#include <algorithm>
#include <cmath>

namespace {
// Nearest integer, halves to even (the default rounding mode).
inline int RoundEven(double v) { return int(std::nearbyint(v)); }
inline uint8_t ClampByte(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// i0 is the source index at or before the position; f, at least 0 and below 1, is the weight of
// the next one.
struct Sample { int i0; float f; };

// Source position of destination index i: (Ws - 1) / Wd * i, stored in single precision.
inline Sample SampleAt(float ratio, int i) {
    // With 4 source and 8 destination pixels the ratio is 0.375, so index 5 lies at 1.875: i0 = 1
    // and f = 0.875.
    float s = ratio * float(i);
    float base = std::floor(s);
    return Sample{int(base), s - base};
}
}  // namespace

void clsDIB::BiLinearResizeDIB32(clsDIB& inSrc, clsDIB& inDest) {
    int ws = inSrc.DIBWidth(), hs = inSrc.DIBHeight(), wd = inDest.DIBWidth(), hd = inDest.DIBHeight();
    if (!inSrc.DIBhDIB() || !inDest.DIBhDIB() || wd <= 0 || hd <= 0) return;
    if (inSrc.BytesPerScanline() != ws * 4 || inDest.BytesPerScanline() != wd * 4) return;
    ByteView src, dst;
    MapDIBBytes(src, inSrc);
    MapDIBBytes(dst, inDest);
    float rx = float(ws - 1) / float(wd);
    float ry = float(hs - 1) / float(hd);
    for (int Y = 0; Y < hd; ++Y) {
        Sample sy = SampleAt(ry, Y);
        const uint8_t* r0 = src.Row(sy.i0);
        const uint8_t* r1 = sy.i0 + 1 < hs ? src.Row(sy.i0 + 1) : r0;  // weight 0 when missing
        uint8_t* out = dst.Row(Y);
        double fy = sy.f;
        for (int X = 0; X < wd; ++X) {
            Sample sx = SampleAt(rx, X);
            // At the last column the neighbour falls back to the pixel itself, which keeps the
            // read inside the row.
            int x1 = sx.i0 + 1 < ws ? sx.i0 + 1 : sx.i0;
            double fx = sx.f;
            for (int k = 0; k < 4; ++k) {
                // Blends vertically and rounds, then does the same horizontally. The intermediate
                // rounding is part of the result: halfway between 10 and 11 gives 10, between 10
                // and 13 gives 12. All four bytes are resampled, alpha included.
                int a = RoundEven((1.0 - fy) * r0[sx.i0 * 4 + k] + fy * r1[sx.i0 * 4 + k]);
                int b = RoundEven((1.0 - fy) * r0[x1 * 4 + k] + fy * r1[x1 * 4 + k]);
                out[X * 4 + k] = ClampByte(RoundEven((1.0 - fx) * a + fx * b));
            }
        }
    }
}

void clsDIB::StretchPaintFromDIBtoDIB_Antialias_NativeVB(clsDIB& inSrc, clsDIB& inDest) {
    int ws = inSrc.DIBWidth(), hs = inSrc.DIBHeight(), wd = inDest.DIBWidth(), hd = inDest.DIBHeight();
    if (!inSrc.DIBhDIB() || !inDest.DIBhDIB() || wd <= 0 || hd <= 0) return;
    if (inSrc.BytesPerScanline() != ws * 4 || inDest.BytesPerScanline() != wd * 4) return;
    PixelView src, dst;
    MapDIBPixels(src, inSrc);
    MapDIBPixels(dst, inDest);
    float rx = float(ws - 1) / float(wd);
    float ry = float(hs - 1) / float(hd);
    for (int Y = 0; Y < hd; ++Y) {
        Sample sy = SampleAt(ry, Y);
        int dy = sy.i0 + 1 <= hs - 1 ? 1 : 0;
        double fy = sy.f;
        for (int X = 0; X < wd; ++X) {
            Sample sx = SampleAt(rx, X);
            // dx and dy become 0 where no neighbour exists. In a source one pixel wide or high the
            // ratio is 0, so the matching fraction is 0 and the substituted pixels carry no
            // weight.
            int dx = sx.i0 + 1 <= ws - 1 ? 1 : 0;
            int dd = (dx && dy) ? 1 : 0;
            uint32_t p00 = src(sx.i0, sy.i0), p01 = src(sx.i0, sy.i0 + dy);
            uint32_t p10 = src(sx.i0 + dx, sy.i0), p11 = src(sx.i0 + dd, sy.i0 + dd);
            double fx = sx.f;
            // Unlike BiLinearResizeDIB32, this keeps the destination's top byte and resamples just
            // the three colour channels at shifts 0, 8 and 16.
            uint32_t out = dst(X, Y) & 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                auto ch = [shift](uint32_t p) { return float((p >> shift) & 0xFF); };
                int left = RoundEven((1.0 - fy) * ch(p00) + fy * ch(p01));
                int right = RoundEven((1.0 - fy) * ch(p10) + fy * ch(p11));
                out |= uint32_t(ClampByte(RoundEven((1.0 - fx) * left + fx * right))) << shift;
            }
            dst(X, Y) = out;
        }
    }
}

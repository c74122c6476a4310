// Bitmap rotation by any whole number of degrees through a square work area.
#include <algorithm>
#include <cmath>

#include "filters/clsDIBFilter.h"
#include "platform/basic/basic.h"
#include "platform/basic/numeric.h"

using filter_detail::Clamp255;
using filter_detail::WithBGR;

namespace {

inline void LetMessagesRun() { basic::DoEvents(); }

// basic::CLng for the byte means here (|x| far below 2^51): adding and removing 1.5 x 2^52
// rounds to the nearest integer with ties to even, without a call per channel.
inline int32_t RoundEven(double x) {
    const double t = x + 6755399441055744.0;
    return int32_t(t - 6755399441055744.0);
}

// One channel of the bilinear mean, rows first and then across, each stage rounded.
inline uint8_t Bilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, int shift, double fx, double fy) {
    double a = double((p00 >> shift) & 0xFF), b = double((p10 >> shift) & 0xFF);
    double c = double((p01 >> shift) & 0xFF), d = double((p11 >> shift) & 0xFF);
    int32_t L = RoundEven((1.0 - fy) * a + fy * c);
    int32_t R = RoundEven((1.0 - fy) * b + fy * d);
    return Clamp255(RoundEven((1.0 - fx) * L + fx * R));
}

}  // namespace

void clsDIBFilter::RotateDIB24_To_DIB24(clsDIB& inDIB1, clsDIB& inDIB2, int32_t inDegree, int inViewportType,
                                        bool inAntialias, uint32_t inScnColor, bool inBottomUp, bool inCenterImage) {
    // inBottomUp does not change where the painted box is taken: always in memory rows.
    (void)inBottomUp;
    if (!inDIB1.DIBhDIB()) return;
    // The same object as source and result, or a source without 4-byte pixels: nothing to do.
    if (&inDIB1 == &inDIB2 || !filter_detail::HasPixels(inDIB1)) return;

    const int w = inDIB1.DIBWidth(), h = inDIB1.DIBHeight();
    const uint32_t scn = inScnColor & 0xFFFFFF;
    // The screen colour as a stored pixel: blue low, then green, then red.
    const uint32_t scnPx = ((scn & 0xFF) << 16) | (scn & 0xFF00) | ((scn >> 16) & 0xFF);

    const int Z = basic::CLng(std::sqrt(double(w) * w + double(h) * h) + 2.0);
    if (!inDIB2.CreateBlankDIB(Z, Z, 32, 0xFFFFFF, false, true)) {
        ProgressEnd.Raise();
        return;
    }
    const int cx1 = w / 2, cy1 = h / 2, cx2 = Z / 2, cy2 = Z / 2;
    const double a = double(inDegree) * double(0.017453292f);
    const float c = float(std::cos(a)), s = float(std::sin(a));

    {
        PixelView src, sq;
        MapDIBPixels(src, inDIB1);
        MapDIBPixels(sq, inDIB2);
        for (int y = 0; y < Z; ++y) {
            uint32_t* out = sq.Row(y);
            const double dy = double(y - cy2);
            for (int x = 0; x < Z; ++x) {
                const double dx = double(x - cx2);
                const float sx = float(double(c) * dx - double(s) * dy + cx1);
                const float sy = float(double(s) * dx + double(c) * dy + cy1);
                const double fsx = std::floor(double(sx)), fsy = std::floor(double(sy));
                if (fsx < 0 || fsx > w - 1 || fsy < 0 || fsy > h - 1) {
                    out[x] = (out[x] & 0xFF000000u) | scnPx;
                    continue;
                }
                const int x0 = int(fsx), y0 = int(fsy);
                const uint32_t* r0 = src.Row(y0);
                const uint32_t p00 = r0[x0];
                if (!inAntialias) {
                    out[x] = (out[x] & 0xFF000000u) | (p00 & 0xFFFFFF);
                    continue;
                }
                const double fx = double(float(double(sx) - x0)), fy = double(float(double(sy) - y0));
                const bool hasX = x0 + 1 <= w - 1, hasY = y0 + 1 <= h - 1;
                const uint32_t* r1 = hasY ? src.Row(y0 + 1) : r0;
                const uint32_t p10 = hasX ? r0[x0 + 1] : p00;
                const uint32_t p01 = hasY ? r1[x0] : p00;
                const uint32_t p11 = (hasX && hasY) ? r1[x0 + 1] : p00;
                out[x] = WithBGR(out[x], Bilinear(p00, p10, p01, p11, 0, fx, fy), Bilinear(p00, p10, p01, p11, 8, fx, fy),
                                 Bilinear(p00, p10, p01, p11, 16, fx, fy));
            }
            if (Z - 1 > 0) RaiseRowProgress(y, Z - 1, false);
        }
    }
    LetMessagesRun();

    int32_t x1 = 0, y1 = 0, x2 = Z - 1, y2 = Z - 1;
    inDIB2.DIBNetPaintedArea(inDIB2, x1, y1, x2, y2, int64_t(scn), false);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0), y1 = std::max(y1, 0), x2 = std::min(x2, Z - 1), y2 = std::min(y2, Z - 1);
    const int bw0 = x2 - x1 + 1, bh0 = y2 - y1 + 1;

    const bool centred = inCenterImage;
    if (inViewportType != 1 && inViewportType != 2 && !centred) {
        clsDIB D;
        if (D.CreateBlankDIB(w, h, 32, scn, false, true)) {
            PixelView sq, dv;
            MapDIBPixels(sq, inDIB2);
            MapDIBPixels(dv, D);
            const int ox = cx1 - cx2, oy = cy1 - cy2;
            const int yFrom = std::max(y1, -oy), yTo = std::min(y2, h - 1 - oy);
            const int xFrom = std::max(x1, -ox), xTo = std::min(x2, w - 1 - ox);
            for (int y = yFrom; y <= yTo; ++y) {
                const uint32_t* in = sq.Row(y);
                uint32_t* out = dv.Row(y + oy);
                for (int x = xFrom; x <= xTo; ++x) out[x + ox] = (out[x + ox] & 0xFF000000u) | (in[x] & 0xFFFFFF);
            }
            sq.Detach();
            dv.Detach();
            inDIB2.CloneDIB(D, inDIB2, 0xFFFFFF);
        }
        ProgressEnd.Raise();
        return;
    }

    int offX = 0, offY = 0, bw = bw0, bh = bh0;
    if (bw < w) offX = (w - bw) / 2, bw = w;
    if (bh < h) offY = (h - bh) / 2, bh = h;
    clsDIB T;
    if (T.CreateBlankDIB(bw, bh, 32, scn, false, true)) {
        PixelView sq, tv;
        MapDIBPixels(sq, inDIB2);
        MapDIBPixels(tv, T);
        for (int y = y1; y <= y2; ++y) {
            const uint32_t* in = sq.Row(y);
            uint32_t* out = tv.Row(y - y1 + offY);
            for (int x = x1; x <= x2; ++x) {
                uint32_t& t = out[x - x1 + offX];
                t = (t & 0xFF000000u) | (in[x] & 0xFFFFFF);
            }
        }
        sq.Detach();
        tv.Detach();

        if (inViewportType == 1) {
            inDIB2.CloneDIB(T, inDIB2, 0xFFFFFF);
        } else if (inViewportType == 2) {
            int32_t X = 0, Y = 0, W2 = 0, H2 = 0;
            T.GetBestFitPointAndSize(w, h, X, Y, W2, H2, true);
            if (inDIB2.CreateBlankDIB(w, h, 32, scn, false, true) && W2 > 0 && H2 > 0)
                inDIB2.StretchPaintFromDIBtoDIB(T, inDIB2, inAntialias, X, Y, W2, H2);
            LetMessagesRun();
        } else {
            const int ox = (bw - w) / 2, oy = (bh - h) / 2;
            if (inDIB2.CreateBlankDIB(w, h, 32, scn, false, true)) {
                PixelView tv2, rv;
                MapDIBPixels(tv2, T);
                MapDIBPixels(rv, inDIB2);
                for (int y = 0; y < h; ++y) {
                    const uint32_t* in = tv2.Row(y + oy) + ox;
                    uint32_t* out = rv.Row(y);
                    for (int x = 0; x < w; ++x) out[x] = in[x];
                }
            }
        }
    }
    ProgressEnd.Raise();
}

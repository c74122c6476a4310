// The filters' earlier, plain implementations, kept as they were so that the faster ones can be
// checked against them bit for bit (tests) and timed beside them (bench). Each records its
// Progress values instead of raising them; ProgressEnd is counted.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/clsDIB.h"
#include "filters/clsDIBFilter.h"
#include "platform/basic/numeric.h"

namespace filter_reference {

using filter_detail::Clamp255;
using filter_detail::WithBGR;

struct Events {
    std::vector<int32_t> percents;
    int ends = 0;
    // The percent is row / denominator x 100 through CLng, where a half goes to the even number:
    // row 1 of 200 is 0.5 and records 0, row 3 is 1.5 and records 2. A one-row image passes a
    // denominator of 0 and records nothing.
    void Row(int32_t row, int32_t denominator) {
        if (denominator > 0) percents.push_back(basic::CLng(double(row) / double(denominator) * 100.0));
    }
};

// ---------------------------------------------------------------- Emboss and Engrave

inline void ReliefTable(int base, float Level, int* table) {
    // Two bytes differ by -255 to 255, hence 511 entries, with the entry for no difference at
    // index 255. The absolute value folds negative results back, so just the upper end needs
    // clamping. With base 128 and Level 1, step -255 gives 127 and step 255 gives 383, stored as
    // 255.
    for (int step = -255; step <= 255; ++step) {
        const int32_t v = basic::CLng(std::fabs(double(base) + double(Level) * double(step)));
        table[step + 255] = v > 255 ? 255 : v;
    }
}

inline void Relief(clsDIB& inDIB, float Level, int inR, int inG, int inB, bool engrave, Events& ev) {
    if (!filter_detail::HasPixels(inDIB)) return;
    clsDIB copy;
    // The neighbours must be read from an untouched copy: the last row compares with row 0, which
    // has been overwritten by then.
    if (!filter_detail::MakeWorkCopy(inDIB, copy)) return;
    int tb[511], tg[511], tr[511];
    ReliefTable(inB, Level, tb);
    ReliefTable(inG, Level, tg);
    ReliefTable(inR, Level, tr);
    const int W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    PixelView src, dst;
    MapDIBPixels(src, copy);
    MapDIBPixels(dst, inDIB);
    // Engrave looks up the negated difference, so the same tables serve both filters.
    const int sign = engrave ? -1 : 1;
    auto B = [](uint32_t px) { return int(uint8_t(px)); };
    auto G = [](uint32_t px) { return int(uint8_t(px >> 8)); };
    auto R = [](uint32_t px) { return int(uint8_t(px >> 16)); };
    for (int y = 0; y < H; ++y) {
        const uint32_t* cur = src.Row(y);
        // The last row wraps to row 0. In a one-row image that is the row itself, so its pixels
        // compare with their left neighbour.
        const uint32_t* nb = src.Row(y == H - 1 ? 0 : y + 1);
        uint32_t* out = dst.Row(y);
        for (int x = 0; x < W; ++x) {
            // Column 0 has nothing to its left and takes column 0 of the next row instead.
            const uint32_t p = cur[x], n = nb[x == 0 ? 0 : x - 1];
            const int vB = tb[sign * (B(p) - B(n)) + 255];
            const int vG = tg[sign * (G(p) - G(n)) + 255];
            const int vR = tr[sign * (R(p) - R(n)) + 255];
            // The three table values are mixed before rounding, so a half is settled once, on the
            // weighted sum.
            const uint8_t grey = Clamp255(basic::CLng(0.2 * vR + 0.1 * vB + 0.7 * vG));
            out[x] = WithBGR(out[x], grey, grey, grey);
        }
        ev.Row(y, H - 1);
    }
    // Both views let go of their bitmaps before the copy is cleared.
    src.Detach();
    dst.Detach();
    copy.ClearUp();
    ++ev.ends;
}

// ---------------------------------------------------------------- tone filters

inline uint32_t MapBGR(uint32_t dst, uint32_t src, const uint8_t* t) {
    // One table serves all three colour bytes; the fourth byte stays that of dst.
    return WithBGR(dst, t[src & 0xFF], t[(src >> 8) & 0xFF], t[(src >> 16) & 0xFF]);
}

inline int32_t BrightenStep(float inFactor) {
    // The product is limited to one byte's range before CLng, so a huge factor cannot overflow the
    // conversion: -200 ends as -255. A factor of 0.1 as a single gives 25.5000004 and so 26.
    double s = double(inFactor) * 255.0;
    if (s > 255.0) s = 255.0;
    if (s < -255.0) s = -255.0;
    return basic::CLng(s);
}

// BrightenDarken, or BrightenDarken2 when `mask` is given.
inline void BrightenDarken(clsDIB& inDIB, clsDIB* inMask, float inFactor, int32_t inExcludeColor, bool inNoProgress,
                           Events& ev) {
    if (!filter_detail::HasPixels(inDIB)) return;
    const int32_t W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    // A mask without pixels or of another size ends the call before an end is counted, as does a
    // factor of 0 just below.
    if (inMask && (!filter_detail::HasPixels(*inMask) || inMask->DIBWidth() != W || inMask->DIBHeight() != H)) return;
    if (inFactor == 0.0f) return;
    clsDIB copy;
    if (!filter_detail::MakeWorkCopy(inDIB, copy)) return;
    PixelView src, dst, mask;
    MapDIBPixels(src, copy);
    MapDIBPixels(dst, inDIB);
    if (inMask) MapDIBPixels(mask, *inMask);
    const filter_detail::ExcludeColor ex(inExcludeColor);
    uint8_t t[256];
    const int32_t step = BrightenStep(inFactor);
    for (int c = 0; c < 256; ++c) t[c] = Clamp255(c + step);
    // inNoProgress is overruled for large images: from 1002 pixels in either direction the rows
    // are reported anyway.
    const bool report = !inNoProgress || W - 1 > 1000 || H - 1 > 1000;
    for (int32_t y = 0; y < H; ++y) {
        const uint32_t* s = src.Row(y);
        const uint32_t* m = inMask ? mask.Row(y) : nullptr;
        uint32_t* d = dst.Row(y);
        for (int32_t x = 0; x < W; ++x) {
            // A pixel is spared when it has the excluded colour and, if there is a mask, the mask
            // is pure white there. An excluded pixel under another mask colour still changes. When
            // the target is its own mask, m[x] is tested before d[x] is written, so the test sees
            // the old value.
            if (ex.Matches(s[x]) && (!m || (m[x] & 0xFFFFFFu) == 0xFFFFFFu)) continue;
            d[x] = MapBGR(d[x], s[x], t);
        }
        if (report) ev.Row(y, H - 1);
    }
    src.Detach();
    dst.Detach();
    mask.Detach();
    copy.ClearUp();
    ++ev.ends;
}

inline void Contrast(clsDIB& inDIB, float inContrast, int inBrightness, Events& ev) {
    if (!filter_detail::HasPixels(inDIB)) return;
    const int32_t W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    clsDIB copy;
    if (!filter_detail::MakeWorkCopy(inDIB, copy)) return;
    uint8_t t[256];
    for (int c = 0; c < 256; ++c) {
        // Contrast pivots on 128, and exactly 1 skips the arithmetic. The value stays unclamped
        // until the brightness is added: contrast 3.1 takes 200 to 351, and brightness -300 then
        // gives 51, where clamping first would give 0. The 64-bit sum cannot overflow.
        const int64_t v = inContrast == 1.0f ? c : basic::CLng(double(inContrast) * double(c - 128) + 128.0);
        const int64_t b = v + inBrightness;
        t[c] = uint8_t(b < 0 ? 0 : b > 255 ? 255 : b);
    }
    PixelView src, dst;
    MapDIBPixels(src, copy);
    MapDIBPixels(dst, inDIB);
    for (int32_t y = 0; y < H; ++y) {
        const uint32_t* s = src.Row(y);
        uint32_t* d = dst.Row(y);
        for (int32_t x = 0; x < W; ++x) d[x] = MapBGR(d[x], s[x], t);
        ev.Row(y, H - 1);
    }
    src.Detach();
    dst.Detach();
    copy.ClearUp();
    ++ev.ends;
}

// ---------------------------------------------------------------- bitmap rotation

inline int32_t RoundEven(double x) {
    // The constant is 1.5 x 2^52, where neighbouring doubles are 1 apart, so the addition itself
    // rounds x to a whole number with ties to even: 2.5 gives 2, 3.5 gives 4. Compiler options
    // that let floating-point sums be rearranged would turn this into plain truncation.
    const double t = x + 6755399441055744.0;
    return int32_t(t - 6755399441055744.0);
}

inline uint8_t Bilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, int shift, double fx, double fy) {
    double a = double((p00 >> shift) & 0xFF), b = double((p10 >> shift) & 0xFF);
    double c = double((p01 >> shift) & 0xFF), d = double((p11 >> shift) & 0xFF);
    // Each column is mixed vertically and rounded before the horizontal mix, and that order shows
    // in the result. With a = 0, c = 1, b = 2, d = 3 and both fractions 0.5, L is 0 and R is 2,
    // giving 1; a single rounding of 1.5 would give 2.
    int32_t L = RoundEven((1.0 - fy) * a + fy * c);
    int32_t R = RoundEven((1.0 - fy) * b + fy * d);
    return Clamp255(RoundEven((1.0 - fx) * L + fx * R));
}

// The whole Z x Z square turned in double precision, then searched for its painted box.
inline void RotateDIB24_To_DIB24(clsDIB& inDIB1, clsDIB& inDIB2, int32_t inDegree, int inViewportType,
                                 bool inAntialias, uint32_t inScnColor, bool inCenterImage, Events& ev) {
    if (!inDIB1.DIBhDIB()) return;
    // Source and target must differ, because the target is recreated before the source is read.
    if (&inDIB1 == &inDIB2 || !filter_detail::HasPixels(inDIB1)) return;

    const int w = inDIB1.DIBWidth(), h = inDIB1.DIBHeight();
    const uint32_t scn = inScnColor & 0xFFFFFF;
    // The screen colour has red in its low byte while stored pixels have blue there, so the outer
    // bytes swap: 0x0000FF becomes 0xFF0000.
    const uint32_t scnPx = ((scn & 0xFF) << 16) | (scn & 0xFF00) | ((scn >> 16) & 0xFF);

    // The side is the source's diagonal plus 2, so the picture fits at any angle; 3 x 4 gives 7.
    const int Z = basic::CLng(std::sqrt(double(w) * w + double(h) * h) + 2.0);
    // Failing here still counts an end, unlike the returns above.
    if (!inDIB2.CreateBlankDIB(Z, Z, 32, 0xFFFFFF, false, true)) {
        ++ev.ends;
        return;
    }
    const int cx1 = w / 2, cy1 = h / 2, cx2 = Z / 2, cy2 = Z / 2;
    // The mix of single and double precision decides which pixel is hit. At 90 degrees the cosine
    // comes out near 1.2e-8 instead of 0, and that residue is part of the expected result.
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
                // Each square pixel is turned back into the source, so the result has no holes.
                // The sum is formed in double and then narrowed to single.
                const float sx = float(double(c) * dx - double(s) * dy + cx1);
                const float sy = float(double(s) * dx + double(c) * dy + cy1);
                // Floor, not a cast: -0.3 must become -1 and count as outside, where a cast would
                // give column 0.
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
                // Past the last column or row the missing neighbours are replaced by p00. In the
                // last column p10 and p11 become p00, while p01 is still read from the next row.
                const bool hasX = x0 + 1 <= w - 1, hasY = y0 + 1 <= h - 1;
                const uint32_t* r1 = hasY ? src.Row(y0 + 1) : r0;
                const uint32_t p10 = hasX ? r0[x0 + 1] : p00;
                const uint32_t p01 = hasY ? r1[x0] : p00;
                const uint32_t p11 = (hasX && hasY) ? r1[x0 + 1] : p00;
                out[x] = WithBGR(out[x], Bilinear(p00, p10, p01, p11, 0, fx, fy),
                                 Bilinear(p00, p10, p01, p11, 8, fx, fy), Bilinear(p00, p10, p01, p11, 16, fx, fy));
            }
            // Progress counts the rows of the square, not those of the source.
            if (Z - 1 > 0) ev.Row(y, Z - 1);
        }
    }

    int32_t x1 = 0, y1 = 0, x2 = Z - 1, y2 = Z - 1;
    // The search takes the colour in its unswapped form, scn, not scnPx.
    inDIB2.DIBNetPaintedArea(inDIB2, x1, y1, x2, y2, int64_t(scn), false);
    // Corners are put in order and clipped, because the loops below index rows and columns with
    // them directly.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0), y1 = std::max(y1, 0), x2 = std::min(x2, Z - 1), y2 = std::min(y2, Z - 1);
    const int bw0 = x2 - x1 + 1, bh0 = y2 - y1 + 1;

    if (inViewportType != 1 && inViewportType != 2 && !inCenterImage) {
        clsDIB D;
        if (D.CreateBlankDIB(w, h, 32, scn, false, true)) {
            PixelView sq, dv;
            MapDIBPixels(sq, inDIB2);
            MapDIBPixels(dv, D);
            // The offset puts the square's centre on the source's centre. For 5 x 3, Z is 8 and ox
            // is 2 - 4 = -2, so square column 4 lands in column 2. The limits below keep x + ox
            // and y + oy inside the canvas.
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
            // If D could not be made, the untrimmed square stays in inDIB2 and the end is counted
            // all the same.
            inDIB2.CloneDIB(D, inDIB2, 0xFFFFFF);
        }
        ++ev.ends;
        return;
    }

    int offX = 0, offY = 0, bw = bw0, bh = bh0;
    // A box smaller than the source is centred on a canvas of the source's size: 3 columns in 8
    // start at column 2. T is therefore never smaller than w x h.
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
            // The target can be recreated here because T already holds the trimmed picture. A
            // fitted size of 0 leaves it blank.
            if (inDIB2.CreateBlankDIB(w, h, 32, scn, false, true) && W2 > 0 && H2 > 0)
                inDIB2.StretchPaintFromDIBtoDIB(T, inDIB2, inAntialias, X, Y, W2, H2);
        } else {
            // Takes the middle w x h of T; the offsets cannot be negative because T was widened to
            // at least that size.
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
    ++ev.ends;
}

}  // namespace filter_reference

// Colour mapping filters and the HLS conversions they share.
#include <cstdlib>

#include "filters/clsDIBFilter.h"
#include "platform/basic/numeric.h"

using basic::MaxOfThree;
using basic::MinOfThree;
using filter_detail::HasPixels;
using filter_detail::MakeWorkCopy;
using filter_detail::WithBGR;

namespace {


inline float Sng(double v) { return static_cast<float>(v); }

inline uint8_t Blue(uint32_t px) { return uint8_t(px); }
inline uint8_t Green(uint32_t px) { return uint8_t(px >> 8); }
inline uint8_t Red(uint32_t px) { return uint8_t(px >> 16); }

// round(v x weight) for every byte value: the products are rounded one by one, so a table
// gives the same sums as the per-pixel arithmetic.
struct ByteTable {
    int32_t v[256];
    explicit ByteTable(double weight) {
        for (int i = 0; i < 256; ++i) v[i] = basic::CLng(double(i) * weight);
    }
};

}  // namespace

// Grey is a per-pixel map of the pixel's own bytes, so reading the target itself gives what a
// work copy would hold; no copy is made (large images are converted in place, fast).
void clsDIBFilter::Grayscale(clsDIB& inDIB, int inType) {
    if (!HasPixels(inDIB)) return;
    const int W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    const double wr = inType == 0 ? 0.299 : 0.213;
    const double wg = inType == 0 ? 0.587 : 0.715;
    const double wb = 1.0 - wr - wg;  // 0.1140000000000001 / 0.07200000000000006
    const ByteTable tr(wr), tg(wg), tb(wb);
    PixelView v;
    MapDIBPixels(v, inDIB);
    for (int y = 0; y < H; ++y) {
        uint32_t* row = v.Row(y);
        for (int x = 0; x < W; ++x) {
            const uint32_t px = row[x];
            int grey = tr.v[Red(px)] + tg.v[Green(px)] + tb.v[Blue(px)];
            if (grey > 255) grey = 255;
            row[x] = (px & 0xFF000000u) | uint32_t(grey) * 0x010101u;
        }
        RaiseRowProgress(y, H - 1);
    }
    v.Detach();
    ProgressEnd.Raise();
}

// Per-pixel map, read from the pixel itself (the same values a work copy would give).
void clsDIBFilter::NightVision(clsDIB& inDIB, int32_t inPercent) {
    if (!HasPixels(inDIB)) return;
    const int W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    const float xf = Sng(double(inPercent) / 100.0);
    const ByteTable tx(xf), tRest(Sng(1.0 - double(xf)));
    PixelView v;
    MapDIBPixels(v, inDIB);
    for (int y = 0; y < H; ++y) {
        uint32_t* row = v.Row(y);
        for (int x = 0; x < W; ++x) {
            const uint32_t px = row[x];
            const uint8_t R = Red(px), G = Green(px), B = Blue(px);
            // Negative percents would give values below 0; the clamp keeps them in 0..255.
            row[x] = WithBGR(px, filter_detail::Clamp255(tx.v[B]), filter_detail::Clamp255(int64_t(tx.v[G]) + tRest.v[G]), filter_detail::Clamp255(tx.v[R]));
        }
        RaiseRowProgress(y, H - 1);
    }
    v.Detach();
    ProgressEnd.Raise();
}

void clsDIBFilter::Negative(clsDIB& inDIB) {
    if (!HasPixels(inDIB)) return;
    const int W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    PixelView v;
    MapDIBPixels(v, inDIB);
    for (int y = 0; y < H; ++y) {
        uint32_t* row = v.Row(y);
        for (int x = 0; x < W; ++x) row[x] ^= 0x00FFFFFFu;  // 255 - each byte
        RaiseRowProgress(y, H - 1);
    }
    v.Detach();
    ProgressEnd.Raise();
}

// Per-pixel map, read from the pixel itself; raises no event.
void clsDIBFilter::ColorTheme_RGB(clsDIB& inDIB, int inR, int inG, int inB) {
    if (!HasPixels(inDIB)) return;
    const int W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    // Huge bases must not overflow: sums in 64 bits, then limited.
    const int64_t r = inR, g = inG, b = inB;
    int32_t mean[766];
    for (int s = 0; s <= 765; ++s) mean[s] = basic::CLng(double(s) / 3.0);
    PixelView v;
    MapDIBPixels(v, inDIB);
    for (int y = 0; y < H; ++y) {
        uint32_t* row = v.Row(y);
        for (int x = 0; x < W; ++x) {
            const uint32_t px = row[x];
            const int m = mean[Green(px) + Red(px) + Blue(px)];
            row[x] = WithBGR(px, filter_detail::Clamp255(m + b), filter_detail::Clamp255(m + g), filter_detail::Clamp255(m + r));
        }
    }
    v.Detach();
}

// Each pixel takes the new hue with its own luminance and saturation scaled. The result is
// written back into the pixel itself (with its fourth byte), which is what a destination copy
// painted back over the target would leave.
void clsDIBFilter::ColorTheme_HLS(clsDIB& inDIB, float inHue, float inLum, float inSat) {
    if (!HasPixels(inDIB)) return;
    const int W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    const double lumFactor = double(inLum) / 100.0, satFactor = double(inSat) / 100.0;
    // Runs of one colour are common: the last conversion is reused for an equal colour.
    uint32_t lastIn = 0, lastOut = 0;
    bool haveLast = false;
    PixelView v;
    MapDIBPixels(v, inDIB);
    for (int y = 0; y < H; ++y) {
        uint32_t* row = v.Row(y);
        for (int x = 0; x < W; ++x) {
            const uint32_t px = row[x], rgb = px & 0xFFFFFFu;
            if (!haveLast || rgb != lastIn) {
                float h, l, s;
                RGBToHLS(Red(px), Green(px), Blue(px), h, l, s);
                const float l2 = Sng(lumFactor * double(l));
                const float s2 = Sng(satFactor * double(s));
                int32_t R, G, B;
                HLSToRGB(inHue, l2, s2, R, G, B);
                lastIn = rgb;
                lastOut = (uint32_t(R) << 16) | (uint32_t(G) << 8) | uint32_t(B);
                haveLast = true;
            }
            row[x] = (px & 0xFF000000u) | lastOut;
        }
        RaiseRowProgress(y, H - 1);
    }
    v.Detach();
    ProgressEnd.Raise();
}

void clsDIBFilter::HLSToRGB(float h, float l, float s, int32_t& R, int32_t& G, int32_t& B) {
    float r, g, b;
    if (s == 0.0f) {
        r = g = b = l;
    } else {
        const double L = l, S = s, Hd = h;
        const float mn = L <= 0.5 ? Sng(L * (1.0 - S)) : Sng(L - S * (1.0 - L));
        const float mx = Sng(2.0 * L - double(mn));
        const double lo = mn, hi = mx, span = hi - lo;
        if (h < 0.0f) {
            r = mx; g = mn; b = Sng(lo - span * Hd);
        } else if (h < 1.0f) {
            r = mx; g = Sng(span * Hd + lo); b = mn;
        } else if (h < 2.0f) {
            r = Sng(lo - span * (Hd - 2.0)); g = mx; b = mn;
        } else if (h < 3.0f) {
            r = mn; g = mx; b = Sng(span * (Hd - 2.0) + lo);
        } else if (h < 4.0f) {
            r = mn; g = Sng(lo - span * (Hd - 4.0)); b = mx;
        } else {
            r = Sng(span * (Hd - 4.0) + lo); g = mn; b = mx;
        }
    }
    auto channel = [](float f) {
        const int32_t c = basic::CLng(double(Sng(double(f) * 255.0)));
        return c < 0 ? 0 : c > 255 ? 255 : c;
    };
    R = channel(r);
    G = channel(g);
    B = channel(b);
}

void clsDIBFilter::RGBToHLS(int32_t R, int32_t G, int32_t B, float& h, float& l, float& s) {
    const float r = Sng(double(R) / 255.0), g = Sng(double(G) / 255.0), b = Sng(double(B) / 255.0);
    const float mx = MaxOfThree(r, g, b), mn = MinOfThree(r, g, b);
    const double hi = mx, lo = mn;
    l = Sng((hi + lo) / 2.0);
    if (mx == mn) {
        s = 0.0f;
        h = 0.0f;
        return;
    }
    s = l <= 0.5f ? Sng((hi - lo) / (hi + lo)) : Sng((hi - lo) / (2.0 - hi - lo));
    const double d = Sng(hi - lo);
    if (r == mx)
        h = Sng((double(g) - double(b)) / d);
    else if (g == mx)
        h = Sng((double(b) - double(r)) / d + 2.0);
    else
        h = Sng((double(r) - double(g)) / d + 4.0);
}

// In place. The luminance depends only on R + G + B, so each of the 766 sums is converted once;
// the argument l is always replaced by that luminance.
void clsDIBFilter::Colorize(clsDIB& inDIB, float h, float l, float s) {
    if (!HasPixels(inDIB)) return;
    const int W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    uint32_t bgr[766];
    for (int sum = 0; sum <= 765; ++sum) {
        int32_t R, G, B;
        HLSToRGB(h, Sng(double(sum) / 765.0), s, R, G, B);
        bgr[sum] = (uint32_t(R) << 16) | (uint32_t(G) << 8) | uint32_t(B);
    }
    PixelView v;
    MapDIBPixels(v, inDIB);
    for (int y = 0; y < H; ++y) {
        uint32_t* row = v.Row(y);
        for (int x = 0; x < W; ++x) {
            const uint32_t px = row[x];
            row[x] = (px & 0xFF000000u) | bgr[Red(px) + Green(px) + Blue(px)];
        }
        RaiseRowProgress(y, H - 1);
    }
    v.Detach();
    ProgressEnd.Raise();
}

// Colour relief. Channel values above 255 (a step plus a large base) are limited to 255.
void clsDIBFilter::Cast(clsDIB& inDIB, int inR, int inG, int inB) {
    try {
        if (!HasPixels(inDIB)) return;
        const int W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
        clsDIB copy;
        // Without a work copy there is nothing to compare with: leave the target as it is.
        if (!MakeWorkCopy(inDIB, copy) || !HasPixels(copy)) return;
        const int64_t bB = inB, bG = inG, bR = inR;
        const uint8_t edgeB = filter_detail::Clamp255(std::llabs(bB)), edgeG = filter_detail::Clamp255(std::llabs(bG)), edgeR = filter_detail::Clamp255(std::llabs(bR));
        PixelView src, dst;
        MapDIBPixels(src, copy);
        MapDIBPixels(dst, inDIB);
        for (int y = 0; y < H; ++y) {
            const uint32_t* s0 = src.Row(y);
            const uint32_t* s1 = y + 1 < H ? src.Row(y + 1) : nullptr;
            uint32_t* d = dst.Row(y);
            for (int x = 0; x < W; ++x) {
                if (x == W - 1 || y == H - 1) {
                    d[x] = WithBGR(d[x], edgeB, edgeG, edgeR);
                    continue;
                }
                const uint32_t c = s0[x], right = s0[x + 1], diag = s1[x + 1];
                const int64_t b = std::llabs(Blue(c) + bB - Blue(right));
                const int64_t g = std::llabs(Green(c) + bG - Green(diag));
                const int64_t r = std::llabs(Red(c) + bR - Red(diag));
                d[x] = WithBGR(d[x], filter_detail::Clamp255(b), filter_detail::Clamp255(g), filter_detail::Clamp255(r));
            }
            if (H - 1 > 0) {
                // Stored first, then raised from the stored value.
                LastPercent = int16_t(basic::CLng(double(y) / double(H - 1) * 100.0));
                Progress.Raise(LastPercent);
            }
        }
        src.Detach();
        dst.Detach();
        copy.ClearUp();
        ProgressEnd.Raise();
    } catch (...) {
        // Cast lets no failure reach its caller.
    }
}

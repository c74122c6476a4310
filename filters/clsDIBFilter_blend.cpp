// Blending and texture: Tile, BlendIn, BlendIn_Masked, Texturize, Emboss, Engrave.
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "filters/clsDIBFilter.h"
#include "platform/basic/numeric.h"

using filter_detail::Clamp255;
using filter_detail::HasPixels;
using filter_detail::WithBGR;

namespace {

inline uint8_t B(uint32_t px) { return uint8_t(px); }
inline uint8_t G(uint32_t px) { return uint8_t(px >> 8); }
inline uint8_t R(uint32_t px) { return uint8_t(px >> 16); }

// clamp(round(k x d + t x s)) for every pair of bytes: the same doubles as the per-pixel
// formula, so the table gives exactly its results.
std::vector<uint8_t> MixTable(int translucency) {
    const float t = basic::CSng(double(translucency) / 100.0);
    const float k = basic::CSng(1.0 - double(t));
    double kd[256], ts[256];
    for (int i = 0; i < 256; ++i) {
        kd[i] = double(k) * double(i);
        ts[i] = double(t) * double(i);
    }
    std::vector<uint8_t> mix(256 * 256);
    for (int d = 0; d < 256; ++d)
        for (int s = 0; s < 256; ++s) mix[size_t(d) * 256 + s] = Clamp255(basic::CLng(kd[d] + ts[s]));
    return mix;
}

inline uint32_t Mix(const uint8_t* mix, uint32_t d, uint32_t s) {
    return WithBGR(d, mix[size_t(B(d)) * 256 + B(s)], mix[size_t(G(d)) * 256 + G(s)],
                   mix[size_t(R(d)) * 256 + R(s)]);
}

}  // namespace

void clsDIBFilter::Tile(clsDIB& DIBtile, clsDIB& DIBdest) {
    if (!DIBtile.DIBhDIB()) return;
    const int tw = DIBtile.DIBWidth(), th = DIBtile.DIBHeight();
    const int dw = DIBdest.DIBhDIB() ? DIBdest.DIBWidth() : 0;
    const int dh = DIBdest.DIBhDIB() ? DIBdest.DIBHeight() : 0;
    if (tw <= 0 || th <= 0) return;
    for (int x = 0; x <= dw - 1; x += tw)
        for (int y = 0; y <= dh - 1; y += th)
            gdi::BitBlt(DIBdest.DIBhDC(), x, y, tw, th, DIBtile.DIBhDC(), 0, 0, gdi::SRCCOPY);
}

void clsDIBFilter::BlendIn(clsDIB& inDestDIB, clsDIB& inDIB2, int inTranslucency, int32_t inTranspColor) {
    if (!HasPixels(inDestDIB) || !HasPixels(inDIB2)) return;
    const std::vector<uint8_t> mix = MixTable(inTranslucency);
    const filter_detail::ExcludeColor transp(inTranspColor);
    const int dw = inDestDIB.DIBWidth(), dh = inDestDIB.DIBHeight();
    const int sw = inDIB2.DIBWidth(), sh = inDIB2.DIBHeight();
    const int cols = sw < dw ? sw : dw;
    PixelView dest, src;
    MapDIBPixels(dest, inDestDIB);
    MapDIBPixels(src, inDIB2);
    for (int y = 0; y <= sh - 1; ++y) {
        if (y <= dh - 1) {
            uint32_t* d = dest.Row(y);
            const uint32_t* s = src.Row(y);
            for (int x = 0; x < cols; ++x) {
                if (transp.Matches(s[x])) continue;
                d[x] = Mix(mix.data(), d[x], s[x]);
            }
        }
        RaiseRowProgress(y, dh - 1, false);
    }
    dest.Detach();
    src.Detach();
    ProgressEnd.Raise();
}

void clsDIBFilter::BlendIn_Masked(clsDIB& inDestDIB, clsDIB& inDIB2, clsDIB& inDIBmask, int inTranslucency) {
    if (!HasPixels(inDestDIB) || !HasPixels(inDIB2) || !HasPixels(inDIBmask)) return;
    const int W = inDestDIB.DIBWidth(), H = inDestDIB.DIBHeight();
    if (inDIB2.DIBWidth() != W || inDIB2.DIBHeight() != H || inDIBmask.DIBWidth() != W ||
        inDIBmask.DIBHeight() != H)
        return;
    const std::vector<uint8_t> mix = MixTable(inTranslucency);
    PixelView dest, src, mask;
    MapDIBPixels(dest, inDestDIB);
    MapDIBPixels(src, inDIB2);
    MapDIBPixels(mask, inDIBmask);
    for (int y = 0; y < H; ++y) {
        uint32_t* d = dest.Row(y);
        const uint32_t* s = src.Row(y);
        const uint32_t* m = mask.Row(y);
        for (int x = 0; x < W; ++x) {
            // Outside the shape only when both the image (black) and the mask (white) say so.
            if ((s[x] & 0xFFFFFFu) == 0 && (m[x] & 0xFFFFFFu) == 0xFFFFFFu) continue;
            d[x] = Mix(mix.data(), d[x], s[x]);
        }
        RaiseRowProgress(y, H - 1, false);
    }
    dest.Detach();
    src.Detach();
    mask.Detach();
    ProgressEnd.Raise();
}

void clsDIBFilter::Texturize(clsDIB& TextureDIB, clsDIB& inDIB) {
    if (!HasPixels(inDIB)) return;
    const int W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    clsDIB tiled;
    if (!tiled.CreateBlankDIB(W, H, 32, 0xFFFFFF, false, true)) return;
    Tile(TextureDIB, tiled);
    // f = round(t / 128) with ties to even: 0 up to 64, 1 up to 191, 2 from 192.
    int factor[256];
    for (int t = 0; t < 256; ++t) factor[t] = basic::CLng(double(t) / 128.0);
    PixelView tex, img;
    MapDIBPixels(tex, tiled);
    MapDIBPixels(img, inDIB);
    for (int y = 0; y < H; ++y) {
        const uint32_t* tr = tex.Row(y);
        uint32_t* p = img.Row(y);
        for (int x = 0; x < W; ++x) {
            const int t = B(tr[x]), f = factor[t], off = t - 128;
            const uint32_t c = p[x];
            p[x] = WithBGR(c, Clamp255(B(c) * f + off), Clamp255(G(c) * f + off), Clamp255(R(c) * f + off));
        }
        RaiseRowProgress(y, H - 1);
    }
    tex.Detach();
    img.Detach();
    tiled.ClearUp();
    ProgressEnd.Raise();
}

namespace {

// v = min(round(|base + Level x step|), 255) for every step -255..255, formed as the
// per-pixel formula forms it, and then weight x v, the pixel's share of the grey. The table is
// indexed by pixel minus neighbour + 255: Engrave's step is the other way round.
void ReliefShares(int base, float Level, double weight, bool engrave, double* share) {
    for (int step = -255; step <= 255; ++step) {
        const int32_t v = basic::CLng(std::fabs(double(base) + double(Level) * double(step)));
        share[(engrave ? -step : step) + 255] = weight * double(v > 255 ? 255 : v);
    }
}

// The grey relief of inDIB, in place: each pixel compares with the pixel one column left in the
// next memory row, which is still unchanged when the pixel's turn comes, except for the last
// row, which compares with row 0 as it was, kept aside. `afterRow(y)` runs after each row.
template <class AfterRow>
bool Relief(clsDIB& inDIB, float Level, int inR, int inG, int inB, bool engrave, AfterRow afterRow) {
    if (!HasPixels(inDIB)) return false;
    const int W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    PixelView dst;
    MapDIBPixels(dst, inDIB);
    std::vector<uint32_t> first, cur;
    try {
        first.assign(dst.Row(0), dst.Row(0) + W);
        cur.resize(size_t(W));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // 0.2 x vR + 0.1 x vB + 0.7 x vG, summed in that order, from three tables of products.
    double sb[511], sg[511], sr[511];
    ReliefShares(inB, Level, 0.1, engrave, sb);
    ReliefShares(inG, Level, 0.7, engrave, sg);
    ReliefShares(inR, Level, 0.2, engrave, sr);
    for (int y = 0; y < H; ++y) {
        uint32_t* row = dst.Row(y);
        const uint32_t* nb = y == H - 1 ? first.data() : dst.Row(y + 1);
        // Read from a copy of the row: look-ups of pixels just written run slowly.
        std::memcpy(cur.data(), row, size_t(W) * 4);
        const uint32_t* in = cur.data();
        for (int x = 0; x < W; ++x) {
            const uint32_t p = in[x], n = nb[x == 0 ? 0 : x - 1];
            const double sum = sr[int(R(p)) - int(R(n)) + 255] + sb[int(B(p)) - int(B(n)) + 255] +
                               sg[int(G(p)) - int(G(n)) + 255];
            const uint32_t grey = Clamp255(filter_detail::RoundEvenFast(sum));
            row[x] = (p & 0xFF000000u) | grey * 0x010101u;
        }
        afterRow(y);
    }
    dst.Detach();
    return true;
}

}  // namespace

void clsDIBFilter::Emboss(clsDIB& inDIB, float Level, int inR, int inG, int inB) {
    const int H = inDIB.DIBHeight();
    if (Relief(inDIB, Level, inR, inG, inB, false, [&](int y) { RaiseRowProgress(y, H - 1); }))
        ProgressEnd.Raise();
}

void clsDIBFilter::Engrave(clsDIB& inDIB, float Level, int inR, int inG, int inB) {
    const int H = inDIB.DIBHeight();
    if (Relief(inDIB, Level, inR, inG, inB, true, [&](int y) { RaiseRowProgress(y, H - 1); }))
        ProgressEnd.Raise();
}

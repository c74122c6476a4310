// Independent computations of the decorative dialogs' results, from their rules, for the tests
// to hold the code against: the grid's covered pixels and the region shadow's blended image.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/clsDIB.h"
#include "platform/basic/numeric.h"
#include "tests/effects/effect_dialog_fixture.h"

namespace decor_oracle {

// Whether position p of a side lies under a line: lines at k x step (k from first) while the
// place is inside the side, each n pixels on from its place.
inline bool UnderLine(int p, int side, int count, int n, bool startLine) {
    if (count < 1) return false;
    const int step = int(basic::RoundHalfEven(double(side + count) / double(count)));
    for (int k = startLine ? 0 : 1; k * step <= side - 1; ++k)
        if (p >= k * step && p < k * step + n) return true;
    return false;
}

// The image (0x00RRGGBB, row by row from the top) with the grid drawn on it.
inline std::vector<uint32_t> Gridded(clsDIB& img, int h, int v, int n, int type, uint32_t colourRef) {
    const int W = img.DIBWidth(), H = img.DIBHeight();
    const uint32_t ink = fxdlg::RGB(int(colourRef & 0xFF), int(colourRef >> 8 & 0xFF), int(colourRef >> 16 & 0xFF));
    const uint32_t reference = fxdlg::Px(img, 0, 0);
    std::vector<uint32_t> out;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint32_t px = fxdlg::Px(img, x, y);
            const bool covered = UnderLine(y, H, v, n, type == 1) || UnderLine(x, W, h, n, type == 1);
            out.push_back(covered && !(type == 2 && px == reference) ? ink : px);
        }
    return out;
}

// The grey of the shadow's shade picture at ring r of n rings, by darkness (the brightened greys).
inline int ShadeLevel(int darkness, int n, int r) {
    static const int kLevels[4][4] = {{202, 194, 185, 176}, {147, 141, 134, 128}, {110, 106, 101, 96}, {55, 53, 50, 48}};
    return kLevels[darkness][std::min(r + 4 - std::min(n, 4), 3)];
}
// The image's share at ring r of n rings.
inline float ImageShare(int n, int r) {
    static const float kShares[4] = {0.8f, 0.7f, 0.5f, 0.3f};
    return kShares[std::min(r + 4 - std::min(n, 4), 3)];
}

// The image with the soft shadow of the W x H region at (L, T): the shadow rectangle moved by
// distance S across and depth D down or up, blended where it lies in the image off the region.
inline std::vector<uint32_t> Shadowed(clsDIB& img, int L, int T, int W, int H, int location, int D, int S,
                                      int darkness) {
    const int IW = img.DIBWidth(), IH = img.DIBHeight();
    std::vector<uint32_t> out = fxdlg::Pixels(img);
    const int n = std::min(std::max(D, S), std::min(W, H) / 2 - 1);
    if (n <= 0) return out;
    const int X = location == 1 || location == 3 ? L - S : L + S;
    const int Y = location >= 2 ? T - D : T + D;
    for (int y = std::max(0, Y); y < std::min(IH, Y + H); ++y)
        for (int x = std::max(0, X); x < std::min(IW, X + W); ++x) {
            if (x >= L && x < L + W && y >= T && y < T + H) continue;
            const int i = x - X, j = y - Y;
            const int r = std::min({i, W - 1 - i, j, H - 1 - j});
            const float w = ImageShare(n, r);
            const int shade = ShadeLevel(darkness, n, r);
            const uint32_t px = fxdlg::Px(img, x, y);
            uint32_t blended = 0;
            for (int shift : {0, 8, 16}) {
                const double v = double(px >> shift & 0xFF) * double(w) + double(shade) * double(1.0f - w);
                blended |= uint32_t(std::clamp(basic::CLng(v), 0, 255)) << shift;
            }
            out[size_t(y) * size_t(IW) + size_t(x)] = blended;
        }
    return out;
}

}  // namespace decor_oracle

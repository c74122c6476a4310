// Flood fill: a scanline fill with an explicit stack and a visited map, so that no input can
// recurse deeply or loop (the brush may have the surface's own colour).
#include "platform/gdi/draw_internal.h"

#include <algorithm>

namespace gdi {

BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, unsigned type) {
    if (!Drawable(hdc) || (type != FLOODFILLBORDER && type != FLOODFILLSURFACE)) return 0;
    DeviceContext& dc = *hdc;
    Bitmap& bmp = *dc.s.bitmap;
    Pt64 d = Dev64(dc, x, y);
    const RECT B = dc.Bounds();
    if (d.x < B.left || d.x >= B.right || d.y < B.top || d.y >= B.bottom) return 0;
    const int sx = int(d.x), sy = int(d.y);
    if (!dc.Visible(sx, sy)) return 0;
    // 24 and 32 bits compare colours only: the fourth byte does not count.
    const uint32_t mask = bmp.bpp >= 24 ? 0xFFFFFFu : bmp.PixelMask();
    const uint32_t target = ColorToRaw(bmp, color) & mask;
    const bool surface = type == FLOODFILLSURFACE;
    auto raw = [&](int px, int py) -> uint32_t {
        if (bmp.bpp == 32) return reinterpret_cast<const uint32_t*>(bmp.Row(py))[px] & mask;
        return ReadRaw(bmp, px, py) & mask;
    };
    auto match = [&](int px, int py) { return (raw(px, py) == target) == surface; };
    if (!match(sx, sy)) return 0;

    // 1 = not to be filled again (visited, or outside the clip region).
    const int W = B.right - B.left, H = B.bottom - B.top;
    std::vector<uint8_t> done(size_t(W) * size_t(H), 0);
    if (dc.s.clip) {
        std::fill(done.begin(), done.end(), 1);
        for (const RECT& r : dc.s.clip->rects) {
            int x0 = std::max<int>(r.left, B.left), x1 = std::min<int>(r.right, B.right);
            int y0 = std::max<int>(r.top, B.top), y1 = std::min<int>(r.bottom, B.bottom);
            for (int yy = y0; yy < y1; ++yy)
                std::fill(done.begin() + (size_t(yy - B.top) * size_t(W) + size_t(x0 - B.left)),
                          done.begin() + (size_t(yy - B.top) * size_t(W) + size_t(x1 - B.left)), 0);
        }
    }
    auto seen = [&](int px, int py) -> uint8_t& {
        return done[size_t(py - B.top) * size_t(W) + size_t(px - B.left)];
    };
    auto open = [&](int px, int py) { return !seen(px, py) && match(px, py); };

    FillSource src = FillSource::FromBrush(dc, dc.s.brush);
    struct Seed { int x, y; };
    std::vector<Seed> stack{{sx, sy}};
    while (!stack.empty()) {
        Seed s = stack.back();
        stack.pop_back();
        if (!open(s.x, s.y)) continue;
        int x0 = s.x, x1 = s.x;
        while (x0 - 1 >= B.left && open(x0 - 1, s.y)) --x0;
        while (x1 + 1 < B.right && open(x1 + 1, s.y)) ++x1;
        std::fill(&seen(x0, s.y), &seen(x0, s.y) + (x1 - x0 + 1), 1);
        // The flood always paints with the brush as it is (PATCOPY), whatever the draw mode.
        FillSpan(dc, s.y, x0, x1 + 1, src, R2_COPYPEN);
        for (int ny : {s.y - 1, s.y + 1}) {
            if (ny < B.top || ny >= B.bottom) continue;
            bool inRun = false;
            for (int px = x0; px <= x1; ++px) {
                bool o = open(px, ny);
                if (o && !inRun) stack.push_back(Seed{px, ny});
                inRun = o;
            }
        }
    }
    return 1;
}

BOOL FloodFill(HDC hdc, int x, int y, COLORREF border) {
    return ExtFloodFill(hdc, x, y, border, FLOODFILLBORDER);
}

}  // namespace gdi

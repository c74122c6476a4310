// Grid lines, the region's soft drop shadow and its border rings.
#include "effects/decor_draw.h"

#include <algorithm>

#include "app/basOrvikMain_windows.h"
#include "core/ArrayView2D.h"
#include "platform/basic/numeric.h"
#include "platform/gdi/gdi.h"

namespace decor_draw {

namespace {

// A pixel view that is reached by image row, whatever the bitmap's row order.
class ImageRows {
public:
    // The view stays empty for a bitmap without a handle or not of 32 bits, so users test Empty()
    // before asking for a row.
    explicit ImageRows(clsDIB& dib) : topDown_(dib.DIBHeader().biHeight < 0), h_(dib.DIBHeight()) {
        if (dib.DIBhDIB() && dib.DIBbpp() == 32) MapDIBPixels(view_, dib);
    }
    // The mapping ends with the scope, so early returns in the drawing functions need no clean-up
    // of their own.
    ~ImageRows() { view_.Detach(); }
    ImageRows(const ImageRows&) = delete;
    ImageRows& operator=(const ImageRows&) = delete;
    bool Empty() const { return view_.Empty(); }
    // A bottom-up bitmap stores its last image row first: at height 100, image row 0 is memory row
    // 99.
    uint32_t* Row(int y) const { return view_.Row(topDown_ ? y : h_ - 1 - y); }

private:
    PixelView view_;
    bool topDown_;
    int h_;
};

// The colour part of a pixel; its complement is used throughout to carry the fourth byte over
// unchanged.
constexpr uint32_t kRgbBits = 0xFFFFFF;

// 0x00BBGGRR as the 0x00RRGGBB of a pixel in memory, and the other way.
constexpr uint32_t PixelOf(uint32_t c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

// The ring k of a w x h rectangle (or of its inscribed ellipse), filled with a solid brush.
gdi::HRGN RingShape(int32_t w, int32_t h, int outerInset, int innerInset, bool oval) {
    // The ring is the outer shape minus the inner one: for rectangles, insets 0 and 1 leave a
    // frame one pixel wide. The caller owns the returned region and must delete it.
    gdi::HRGN outer = nullptr, inner = nullptr;
    if (oval) {
        outer = gdi::CreateEllipticRgn(outerInset, outerInset, w - 1 - outerInset, h - 1 - outerInset);
        inner = gdi::CreateEllipticRgn(innerInset, innerInset, w - 1 - innerInset, h - 1 - innerInset);
    } else {
        outer = gdi::CreateRectRgn(outerInset, outerInset, w - outerInset, h - outerInset);
        inner = gdi::CreateRectRgn(innerInset, innerInset, w - innerInset, h - innerInset);
    }
    // CombineRgn needs an existing region to write into, so an empty one is made first; it stays
    // empty if either shape could not be created.
    gdi::HRGN ring = gdi::CreateRectRgn(0, 0, 0, 0);
    if (ring && outer && inner) gdi::CombineRgn(ring, outer, inner, gdi::RGN_DIFF);
    if (outer) gdi::DeleteObject(outer);
    if (inner) gdi::DeleteObject(inner);
    return ring;
}

void FillRing(gdi::HDC dc, int32_t w, int32_t h, int outerInset, int innerInset, bool oval, uint32_t colour) {
    if (!dc) return;
    gdi::HRGN ring = RingShape(w, h, outerInset, innerInset, oval);
    // The high byte of a GDI colour selects palette meanings, so it is cleared to leave a plain
    // RGB value.
    gdi::HBRUSH brush = gdi::CreateSolidBrush(colour & kRgbBits);
    if (ring && brush) gdi::FillRgn(dc, ring, brush);
    if (brush) gdi::DeleteObject(brush);
    if (ring) gdi::DeleteObject(ring);
}

// The bands of a border type: outer and inner inset of each and whether it takes colour 2.
struct Band {
    // Each band's inner inset is the next one's outer inset, so neighbouring rings touch without
    // overlapping.
    int outer, inner;
    bool second;
};
// The caller provides room for three bands and uses only the returned count. A type other than
// single or double is drawn as the alternating border.
int BandsOf(int type, Band out[3]) {
    switch (type) {
        case BorderSingle:
            out[0] = {0, 1, false};
            return 1;
        case BorderDouble:
            // The two outer rings filled as one band.
            out[0] = {0, 2, false};
            return 1;
        default:
            out[0] = {0, 1, false};
            out[1] = {1, 2, true};
            out[2] = {2, 3, false};
            return 3;
    }
}

}  // namespace

// ---- Grid lines ----

int32_t GridSectionMax(int32_t side) { return side < 200 ? (side - 2) / 2 : 99; }

// Equals side / count + 1 before rounding, so the result is at least 1 for a real side and the
// line loops always advance. A side of 100 in 4 sections gives 104 / 4 = 26.
int32_t GridStep(int32_t side, int32_t count) {
    if (count < 1) return side;
    return basic::CLng((double(side) + double(count)) / double(count));
}

void DrawGridLines(clsDIB& target, int32_t h, int32_t v, int lineSize, int gridType, uint32_t colour) {
    if (!target.DIBhDIB() || (v < 1 && h < 1)) return;
    const int32_t W = target.DIBWidth(), H = target.DIBHeight();
    ImageRows rows(target);
    if (rows.Empty()) return;
    const int n = std::max(1, lineSize);
    const uint32_t ink = PixelOf(colour);
    // Taken by value before anything is painted, so every pixel is compared with the original
    // corner colour.
    const uint32_t reference = rows.Row(0)[0] & kRgbBits;
    const bool paintedOnly = gridType == GridPaintedOnly;
    const int32_t first = gridType == GridWithStartLine ? 0 : 1;
    auto paint = [&](uint32_t& px) {
        if (paintedOnly && (px & kRgbBits) == reference) return;
        px = (px & ~kRgbBits) | ink;
    };
    if (v > 0) {
        const int32_t step = GridStep(H, v);
        // With height 100 and v = 4 the lines start at 26, 52 and 78, since 104 is past the last
        // row. The 64-bit counter keeps the product from overflowing near the end of a large side.
        for (int64_t k = first; int64_t(k) * step <= H - 1; ++k) {
            const int32_t y0 = int32_t(k * step);
            for (int32_t y = y0; y < y0 + n && y < H; ++y) {
                uint32_t* row = rows.Row(y);
                for (int32_t x = 0; x < W; ++x) paint(row[x]);
            }
        }
    }
    if (h > 0) {
        const int32_t step = GridStep(W, h);
        // The vertical lines are painted row by row, so each row is looked up once. Where they
        // cross horizontal lines the same ink is written again, which changes nothing.
        for (int32_t y = 0; y < H; ++y) {
            uint32_t* row = rows.Row(y);
            for (int64_t k = first; int64_t(k) * step <= W - 1; ++k) {
                const int32_t x0 = int32_t(k * step);
                for (int32_t x = x0; x < x0 + n && x < W; ++x) paint(row[x]);
            }
        }
    }
}

// ---- Colour texts ----

std::string ColourHint(uint32_t c) {
    // Red is the lowest byte of the value, so the remainders come out in red, green, blue order:
    // 16711680 reads RGB(0, 0, 255).
    return std::to_string(c) + " / h" + basic::Hex(c) + "   RGB(" + std::to_string(c % 256) + ", " +
           std::to_string(c / 256 % 256) + ", " + std::to_string(c / 65536 % 256) + ")";
}

// ---- The drop shadow of a region ----

uint32_t ShadowShade(int darkness) {
    switch (darkness) {
        case 0: return 0xB0B0B0;
        case 2: return 0x606060;
        case 3: return 0x303030;
        default: return 0x808080;
    }
}

// The limit keeps the nested rings from meeting in the middle: a 10 x 10 region has at most 4. The
// result is zero or negative for zero offsets or a tiny region, which BuildRegionShadow takes as
// no shadow.
int32_t ShadowRingCount(int32_t w, int32_t h, int32_t depth, int32_t distance) {
    const int32_t n = std::max(depth, distance);
    const int32_t limit = int32_t(basic::Fix(double(std::min(w, h)) / 2.0)) - 1;
    return std::min(n, limit);
}

// The row follows the ring count and the column the distance from the edge, both clamped. For
// three rings, ring 1 keeps 0.5 of the image, and everything from ring 2 inward keeps 0.3, so the
// shadow fades towards its edge.
float ShadowRingWeight(int32_t n, int32_t ring) {
    static constexpr float kWeights[4][4] = {
        {0.3f, 0.3f, 0.3f, 0.3f},  // one ring
        {0.5f, 0.3f, 0.3f, 0.3f},  // two
        {0.7f, 0.5f, 0.3f, 0.3f},  // three
        {0.8f, 0.7f, 0.5f, 0.3f},  // four and more
    };
    const int row = std::clamp(n, 1, 4) - 1;
    return kWeights[row][std::clamp(ring, 0, 3)];
}

// Each byte is handled alike, so the channel order does not matter. 0x80 x 1.15 = 147.2 gives
// 0x93.
uint32_t Brighten(uint32_t colour, double factor) {
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const int32_t c = std::min<int32_t>(255, basic::CLng(double(colour >> shift & 0xFF) * factor));
        out |= uint32_t(std::max(0, c)) << shift;
    }
    return out;
}

// The largest rectangle goes first and each following one, a pixel further in, covers all but its
// rim. The last factor is 1.0, so the inside ends up plain. Counts above 4 draw the same as 4.
void DrawNestedRectangles(clsDIB& target, int32_t width, int32_t height, uint32_t shade, int32_t count) {
    if (count <= 0) return;
    static constexpr double kFactors[4][4] = {
        {1.0, 0, 0, 0}, {1.05, 1.0, 0, 0}, {1.1, 1.05, 1.0, 0}, {1.15, 1.1, 1.05, 1.0}};
    const int row = std::min(count, 4) - 1;
    for (int k = 0; k <= row; ++k)
        basOrvikMain::FillRectRGB(target.DIBhDC(), k, k, width - k, height - k,
                                  int32_t(Brighten(shade & kRgbBits, kFactors[row][k])));
}

// Copies the image under the shadow, blends it with the shade picture, then assembles background,
// shadow and region in a composite that goes back into work. On success piece is left holding that
// composite, (W + S) x (H + D) in size, not the region's picture.
bool BuildRegionShadow(clsDIB& work, clsDIB& piece, int32_t L, int32_t T, int32_t W, int32_t H,
                       const RegionShadow& s) {
    if (!work.DIBhDIB() || W < 1 || H < 1) return false;
    // The composite is the box around region and shadow together. For lower left with L = 50 and S
    // = 5, shadow and composite both start at 45, so the shadow sits at 0 in the composite and the
    // region at 5.
    const int32_t D = s.depth, S = s.distance;
    // The shadow's place, the composite's origin, and where shadow and region lie in it.
    int32_t X = L + S, Y = T + D, OX = L, OY = T, sx = S, sy = D, rx = 0, ry = 0;
    switch (s.location) {
        case 1: X = L - S; OX = L - S; sx = 0; rx = S; break;
        case 2: Y = T - D; OY = T - D; sy = 0; ry = D; break;
        case 3: X = L - S; Y = T - D; OX = L - S; OY = T - D; sx = sy = 0; rx = S; ry = D; break;
        default: break;
    }
    const int32_t n = ShadowRingCount(W, H, D, S);
    // Without a ring there is no shadow to blend.
    if (n <= 0) return false;
    if (!piece.CreateBlankDIB(W, H, 32, 0xFFFFFF)) return false;
    piece.PaintFromDIBtoDIB(work, piece, 0, 0, W, H, X, Y);

    clsDIB shadePicture, result, composite;
    if (!shadePicture.CreateBlankDIB(W, H, 32, 0xFFFFFF) || !result.CreateBlankDIB(W, H, 32, 0xFFFFFF)) return false;
    DrawNestedRectangles(shadePicture, W, H, ShadowShade(s.darkness), n);
    {
        // The inner scope releases the three pixel views before result is painted and piece is
        // created anew.
        ImageRows image(piece), shade(shadePicture), out(result);
        if (image.Empty() || shade.Empty() || out.Empty()) return false;
        for (int32_t j = 0; j < H; ++j) {
            const uint32_t* a = image.Row(j);
            const uint32_t* b = shade.Row(j);
            uint32_t* o = out.Row(j);
            for (int32_t i = 0; i < W; ++i) {
                // The ring number is the distance to the nearest edge: in a 20 x 20 shadow, pixel
                // (18, 5) is 1 from the right and so in ring 1.
                const int32_t r = std::min({i, W - 1 - i, j, H - 1 - j});
                const float w = ShadowRingWeight(n, r);
                const float rest = 1.0f - w;
                uint32_t px = o[i] & ~kRgbBits;
                for (int shift : {0, 8, 16}) {
                    // On the outermost of four rings the image weighs 0.8: a white channel over
                    // the medium shade's 147 gives 204 + 29.4, rounded to 233.
                    const double v = double(a[i] >> shift & 0xFF) * double(w) + double(b[i] >> shift & 0xFF) * double(rest);
                    px |= uint32_t(std::clamp<int32_t>(basic::CLng(v), 0, 255)) << shift;
                }
                o[i] = px;
            }
        }
    }
    if (!composite.CreateBlankDIB(W + S, H + D, 32, 0xFFFFFF)) return false;
    // The order makes the result: background first, then the blended shadow, then the region's own
    // pixels on top, so the shadow shows only outside the region's rectangle.
    composite.PaintFromDIBtoDIB(work, composite, 0, 0, W + S, H + D, OX, OY);
    composite.PaintFromDIBtoDIB(result, composite, sx, sy, W, H);
    composite.PaintFromDIBtoDIB(work, composite, rx, ry, W, H, L, T);
    if (!piece.CreateBlankDIB(W + S, H + D, 32, 0xFFFFFF)) return false;
    piece.PaintFromDIBtoDIB(composite, piece);
    // The only write to work; every earlier return of false therefore leaves it as it was.
    work.PaintFromDIBtoDIB(piece, work, OX, OY, W + S, H + D);
    return true;
}

// ---- The border of a region ----

void DrawRegionBorder(clsDIB& piece, clsDIB& borderMask, int type, uint32_t colour1, uint32_t colour2, bool oval,
                      bool maskFrame) {
    // The size comes from piece, so it must already have the region's dimensions. The colours go
    // to GDI as 0x00BBGGRR and need no swap by PixelOf, unlike those written straight into pixels.
    const int32_t W = piece.DIBWidth(), H = piece.DIBHeight();
    if (!piece.DIBhDIB() || W < 8 || H < 8) return;
    Band bands[3];
    const int count = BandsOf(type, bands);
    for (int i = 0; i < count; ++i)
        FillRing(piece.DIBhDC(), W, H, bands[i].outer, bands[i].inner, oval, bands[i].second ? colour2 : colour1);
    // An oval's own mask already holds its shape.
    if (!maskFrame || oval || !borderMask.DIBhDIB()) return;
    // The same bands and insets are used as on the picture, so the black rings in the mask lie
    // exactly over the coloured ones.
    for (int i = 0; i < count; ++i) FillRing(borderMask.DIBhDC(), W, H, bands[i].outer, bands[i].inner, false, 0);
}

// Only the area common to both bitmaps is treated, so differing sizes cannot run past a row. Any
// mask value other than black counts, even a grey one.
void ColourOutsideMask(clsDIB& picture, clsDIB& mask, uint32_t colour) {
    ImageRows pic(picture), msk(mask);
    if (pic.Empty() || msk.Empty()) return;
    const int32_t w = std::min(picture.DIBWidth(), mask.DIBWidth()), h = std::min(picture.DIBHeight(), mask.DIBHeight());
    const uint32_t ink = PixelOf(colour);
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* p = pic.Row(y);
        const uint32_t* m = msk.Row(y);
        for (int32_t x = 0; x < w; ++x)
            if ((m[x] & kRgbBits) != 0) p[x] = (p[x] & ~kRgbBits) | ink;
    }
}

// The test is stricter than in ColourOutsideMask: a grey mask pixel such as 0x808080 leaves the
// picture alone here but would take the colour there.
void BlackenTransparent(clsDIB& picture, clsDIB& mask) {
    ImageRows pic(picture), msk(mask);
    if (pic.Empty() || msk.Empty()) return;
    const int32_t w = std::min(picture.DIBWidth(), mask.DIBWidth()), h = std::min(picture.DIBHeight(), mask.DIBHeight());
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* p = pic.Row(y);
        const uint32_t* m = msk.Row(y);
        for (int32_t x = 0; x < w; ++x)
            if ((m[x] & kRgbBits) == kRgbBits) p[x] &= ~kRgbBits;
    }
}

}  // namespace decor_draw

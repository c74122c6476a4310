// Stroke buffers and the brush engine: the snapshot a stroke blends against, the pixel views over
// the image and the snapshot, the dab tips of the brush styles and the square dab.
#include <chrono>
#include <cmath>

#include "canvas/ucViewport.h"
#include "canvas/ucViewport_raster_pixels.h"
#include "platform/basic/numeric.h"

using namespace raster_px;

// Starts a stroke in the given colour, red in the lowest byte: 0x0000FF gives red 255. Calls may
// nest, and each needs its own EndStroke. If the image lacks 32-bit pixels or the snapshot cannot
// be created, StrokeDepth stays 0.
void ucViewport::BeginStroke(uint32_t colour) {
    const int32_t r = int32_t(colour % 256), g = int32_t((colour / 256) % 256), b = int32_t((colour / 65536) % 256);
    if (StrokeDepth > 0) {
        // an inner stroke (a single-point case) keeps the outer snapshot and views
        StrokeColorStack.push_back(uint32_t(StrokeRed) | (uint32_t(StrokeGreen) << 8) | (uint32_t(StrokeBlue) << 16));
        ++StrokeDepth;
        StrokeRed = r;
        StrokeGreen = g;
        StrokeBlue = b;
        return;
    }
    if (!Has32BitPixels(DIB)) return;
    // The views point straight into the bitmaps' memory, so they are released before DIBsnap is
    // created anew.
    DIBPixels.Detach();
    SnapPixels.Detach();
    if (!DIBsnap.CreateBlankDIB(DIB.DIBWidth(), DIB.DIBHeight(), 32, 0xFFFFFF, false)) return;
    // The copy has to be made before the first dab, because blending reads the untouched colours
    // from it.
    DIB.PaintFromDIBtoDIB(DIB, DIBsnap, 0, 0);
    MapDIBPixels(DIBPixels, DIB);
    MapDIBPixels(SnapPixels, DIBsnap);
    StrokeRed = r;
    StrokeGreen = g;
    StrokeBlue = b;
    StrokeDepth = 1;
}

// Ending an inner stroke only brings back the outer colour. The outermost one drops the views and
// the snapshot and then has the stroke area painted.
void ucViewport::EndStroke() {
    if (StrokeDepth > 1) {
        --StrokeDepth;
        // Unpacks in the order BeginStroke packed: red in the low byte, then green, then blue.
        const uint32_t c = StrokeColorStack.empty() ? 0 : StrokeColorStack.back();
        if (!StrokeColorStack.empty()) StrokeColorStack.pop_back();
        StrokeRed = int32_t(c & 0xFF);
        StrokeGreen = int32_t((c >> 8) & 0xFF);
        StrokeBlue = int32_t((c >> 16) & 0xFF);
        return;
    }
    StrokeDepth = 0;
    StrokeColorStack.clear();
    // Both views go before ClearUp, so that SnapPixels does not outlive the memory it refers to.
    DIBPixels.Detach();
    SnapPixels.Detach();
    DIBsnap.ClearUp();
    PaintStrokeArea();
}

// Compares addresses and sizes as well as testing for emptiness, so a bitmap whose buffer moved or
// changed size during a stroke is noticed. The dab methods then draw nothing instead of writing
// through an old pointer.
bool ucViewport::StrokeViewsValid() const {
    return !DIBPixels.Empty() && !SnapPixels.Empty() && DIB.DIBhDIB() && DIBsnap.DIBhDIB() &&
           DIBPixels.Data() == reinterpret_cast<const uint32_t*>(DIB.DIBBitsPtr()) &&
           SnapPixels.Data() == reinterpret_cast<const uint32_t*>(DIBsnap.DIBBitsPtr()) &&
           DIBPixels.Count1() == DIB.DIBWidth() && DIBPixels.Count2() == DIB.DIBHeight() &&
           SnapPixels.Count1() == DIB.DIBWidth() && SnapPixels.Count2() == DIB.DIBHeight();
}

double ucViewport::MixChannel(uint8_t alpha, int32_t colour, int32_t base) {
    const double a = alpha;
    // Alpha 0 gives base and 255 gives colour. With alpha 150, colour 200 and base 100 the result
    // is 117.65 - 58.82 + 100, about 158.8.
    return a * colour / 255.0 - a * base / 255.0 + base;
}

// Returns a number from 0 up to but not including 1. The clock supplies the seed on first use
// unless SeedStrokeRandom was called earlier.
float ucViewport::StrokeRandom() {
    if (!StrokeRandomSeeded)
        SeedStrokeRandom(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    // splitmix64: cheap, and the same sequence for the same seed
    uint64_t z = (StrokeRandomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits are divided by 2^24; a float holds 24 bits exactly, so rounding cannot push
    // the result up to 1.
    return float(z >> 40) * (1.0f / 16777216.0f);
}

// Setting the flag keeps StrokeRandom from replacing this seed with the clock.
void ucViewport::SeedStrokeRandom(uint32_t seed) {
    StrokeRandomState = seed;
    StrokeRandomSeeded = true;
}

// The pixels a stroke writes: image coordinates in, the views and the snapshot behind.
struct ucViewport::StrokePen {
    ucViewport& v;
    int32_t W, H;
    StrokePen(ucViewport& vp) : v(vp), W(vp.DIB.DIBWidth()), H(vp.DIB.DIBHeight()) {}
    bool Ready() const { return v.StrokeViewsValid(); }
    bool In(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < W && y < H; }
    // Px, Snap and HasColour do not check bounds, so In must be tested first. Image rows are
    // converted with MemRow, separately for each bitmap.
    uint32_t& Px(int32_t x, int32_t y) { return v.DIBPixels(x, MemRow(v.DIB, y)); }
    uint32_t Snap(int32_t x, int32_t y) { return v.SnapPixels(x, MemRow(v.DIBsnap, y)); }
    bool HasColour(int32_t x, int32_t y) { return SameRGB(Px(x, y), v.StrokeRed, v.StrokeGreen, v.StrokeBlue); }
    void Colour(int32_t x, int32_t y) {
        if (!In(x, y)) return;
        uint32_t& p = Px(x, y);
        p = WithRGB(p, v.StrokeRed, v.StrokeGreen, v.StrokeBlue);
    }
    // a x colour + (1 - a) x snapshot, a and 1 - a held as Single
    void BlendShare(int32_t x, int32_t y, float a) {
        if (!In(x, y)) return;
        // The background comes from the snapshot, not from the current pixel, so overlapping dabs
        // with the same share do not build up. With a = 0.4, colour 200 and snapshot 100 the
        // result is 140, however often it is repeated.
        const float b = 1.0f - a;
        const uint32_t s = Snap(x, y);
        uint32_t& p = Px(x, y);
        p = WithRGB(p, ToByte(double(a) * v.StrokeRed + double(b) * Red(s)),
                    ToByte(double(a) * v.StrokeGreen + double(b) * Green(s)),
                    ToByte(double(a) * v.StrokeBlue + double(b) * Blue(s)));
    }
    void BlendPercent(int32_t x, int32_t y, int32_t p) { BlendShare(x, y, float(p) / 100.0f); }
    // Like BlendShare, but the weight is a byte out of 255: 150 means about 59 percent.
    void Mix(int32_t x, int32_t y, uint8_t alpha) {
        if (!In(x, y)) return;
        const uint32_t s = Snap(x, y);
        uint32_t& p = Px(x, y);
        p = WithRGB(p, ToByte(ucViewport::MixChannel(alpha, v.StrokeRed, Red(s))),
                    ToByte(ucViewport::MixChannel(alpha, v.StrokeGreen, Green(s))),
                    ToByte(ucViewport::MixChannel(alpha, v.StrokeBlue, Blue(s))));
    }
};

namespace {

// The positions of lattice offset u: one, or two on the doubled centre line of an odd tip.
int OffsetPositions(int32_t base, int32_t u, bool odd, int32_t dir, int32_t out[2]) {
    // Returns how many entries of out are filled. For an odd tip with base 10 and dir 1, offsets
    // -1, 0 and 1 give 9, then 10 and 11, then 12, so the doubled centre leaves no gap.
    if (!odd) {
        out[0] = base + dir * u;
        return 1;
    }
    if (u == 0) {
        out[0] = base;
        out[1] = base + dir;
        return 2;
    }
    out[0] = u > 0 ? base + dir * (u + 1) : base + dir * u;
    return 1;
}

}  // namespace

// Draws one dab of the brush centred near (x, y). Small square tips are handled first and return
// early; the rest are built from a lattice (styles 0 to 3) or as bars (4 to 7). Without valid
// stroke views nothing is drawn.
void ucViewport::StampBrushDab(int32_t x, int32_t y, int32_t size, int32_t style, int16_t opacityPercent) {
    StrokePen pen(*this);
    if (!pen.Ready()) return;
    const int32_t c = size;
    int32_t p = opacityPercent;
    if (p < 0) p = 0;
    if (p > 100) p = 100;
    const bool aa = m_AllowAntialiasing;
    auto paint = [&](int32_t px, int32_t py) {
        if (p == 100)
            pen.Colour(px, py);
        else
            pen.BlendPercent(px, py, p);
    };

    // small square tips
    if (c <= 3 && (style == 0 || style == 1 || style == 2)) {
        // For x = 10, size 3 covers columns 9 to 11 and size 2 covers 9 and 10. Size 0 leaves both
        // loops empty.
        const int32_t J = c / 2;
        for (int32_t row = y + J - c + 1; row <= y + J; ++row)
            for (int32_t col = x - J; col <= x - J + c - 1; ++col) {
                if (p != 100 && aa)
                    pen.BlendPercent(col, row, p);
                else
                    pen.Colour(col, row);
            }
        return;
    }
    // square with soft corners
    if ((c == 4 || c == 5) && (style == 0 || style == 2)) {
        const int32_t J = c / 2;
        for (int32_t j = 0; j < c; ++j)
            for (int32_t i = 0; i < c; ++i) {
                const int32_t col = x - J + i, row = y - J + j;
                const bool corner = (i == 0 || i == c - 1) && (j == 0 || j == c - 1);
                // Without antialiasing the corners are left out and the rest is solid. With it, a
                // full-strength dab gets corners at 40 percent, and a weaker one uses its own
                // percentage throughout.
                if (!aa) {
                    if (!corner) pen.Colour(col, row);
                } else if (p == 100) {
                    if (corner)
                        pen.BlendPercent(col, row, 40);
                    else
                        pen.Colour(col, row);
                } else {
                    pen.BlendPercent(col, row, p);
                }
            }
        return;
    }

    // Bars are 2t - 1 pixels thick, so size 12 gives t = 4 and 7 pixels.
    const int32_t t = c <= 3 ? 1 : c <= 6 ? 2 : c <= 10 ? 3 : c <= 16 ? 4 : 5;
    int32_t o;
    switch (style) {
    case 0: case 2: o = c + 1; break;
    case 1: o = c; break;
    case 3: o = c + 2; break;
    case 4: case 5: o = c + t; break;
    case 6: case 7: o = c <= 3 ? c + 3 : c <= 6 ? c + 2 : c + 1; break;
    default: return;  // nothing is drawn for other tips
    }
    int32_t L = o / 2;
    if (L < 1) L = 1;
    // Offsets run from -L to L - 1, an even count, so an odd extent needs its centre line doubled.
    // Style 0 at size 10 has o = 11 and L = 5: ten offsets plus the doubled one make 11 columns.
    const bool odd = (o % 2) != 0;
    const int32_t W = pen.W, H = pen.H;

    if (style <= 3) {
        const int32_t d = odd ? 1 : 0;
        const int32_t xr = (style == 0 || style == 2 || (style == 1 && odd)) ? x - 1 : x;
        // Skips a tip lying wholly outside the image; one that is partly inside still needs the
        // test per pixel below.
        if (xr + L + d < 0 || xr - L >= W || y + L + d < 0 || y - L >= H) return;
        const int32_t xc = (style == 0 || style == 2) ? x - 1 : x;
        int32_t Lt = L;
        if (style == 3) Lt = basic::CLng((c + 4) / 2.0);
        const float fL = float(L);
        for (int32_t v = -Lt; v <= Lt - 1; ++v) {
            for (int32_t u = -Lt; u <= Lt - 1; ++u) {
                const int32_t q = u * u + v * v;
                bool on = false;
                bool full = true;
                uint8_t rimAlpha = 0;
                const double r = std::sqrt(double(q));
                if (style == 1) {
                    on = true;
                } else if (style == 3) {
                    on = q <= Lt * Lt - 1;
                    // Random numbers are drawn only for offsets inside the disc, so changing the
                    // disc test shifts the sequence for a fixed seed. One pair decides for both
                    // pixels of a doubled line.
                    if (on) {
                        // both draws are always taken, so each pixel is hit with probability 0.09
                        const float r1 = StrokeRandom(), r2 = StrokeRandom();
                        on = r1 > 0.7f && r2 > 0.7f;
                    }
                } else {
                    on = q <= L * L - 1;
                    // Trims small discs that would look square: at size 6, L is 3 and the limit
                    // 2.4, which drops the offsets at (±2, ±2) with r = 2.83.
                    if (on && c == 6) on = r < 0.8 * fL;
                    if (on && (c == 7 || c == 8)) on = r < 0.85 * fL;
                    // The soft rim at full opacity: with L = 10, distances below 8 are solid, 8 up
                    // to 9 get alpha 150 and the rest 120.
                    if (on && style == 2 && p == 100 && !(r < 0.8 * fL)) {
                        full = false;
                        rimAlpha = r < 0.9 * fL ? 150 : 120;
                    }
                }
                if (!on) continue;
                int32_t cols[2], rows[2];
                const int nc = OffsetPositions(xc, u, odd, 1, cols);
                // Direction -1 places the doubled row above y, as positive offsets go up the
                // image.
                const int nr = OffsetPositions(y, v, odd, -1, rows);
                for (int a = 0; a < nr; ++a)
                    for (int b = 0; b < nc; ++b) {
                        const int32_t px = cols[b], py = rows[a];
                        if (!pen.In(px, py)) continue;
                        if (style == 2 && p == 100 && !full) {
                            // The rim is mixed from the snapshot, so without this test it would
                            // lighten pixels an earlier dab had already made solid.
                            if (!pen.HasColour(px, py)) pen.Mix(px, py, rimAlpha);
                        } else {
                            paint(px, py);
                        }
                    }
            }
        }
        return;
    }

    if (style == 4) {
        // At size 10, t = 3 and L = 6 with an odd extent: 5 rows, and columns x - 13 to x + 12
        // once column x is doubled and the right part moved over.
        for (int32_t row = y - t + 1; row <= y + t - 1; ++row) {
            for (int32_t col = x - 2 * L - 1; col <= x + 2 * L - 1; ++col) {
                if (!odd || col < x) {
                    paint(col, row);
                } else if (col == x) {
                    paint(x, row);
                    paint(x + 1, row);
                } else {
                    paint(col + 1, row);
                }
            }
        }
        return;
    }

    // rows of the vertical and slanted bars, from the bottom row upwards; an odd tip doubles row y
    // and moves the rows above it one up
    int32_t A = 0, B = 0;
    // A and B are the first and last columns of the bottom row. Style 6 at size 11 with x = 100
    // has L = 6 and t = 4, giving 109 to 117. The bar then leans left going upwards, while style 7
    // leans right.
    if (style == 6) {
        A = basic::CLng(x + L / 2.0) + L;
        B = basic::CLng(x + L / 2.0 + 2 * t) + L;
    } else if (style == 7) {
        A = basic::CLng(x - L / 2.0 - 2 * t) - L;
        B = basic::CLng(x - L / 2.0) - L;
    }
    const int32_t step = style == 6 ? -1 : 1;
    int32_t k = 0;
    for (int32_t r = y + 2 * L + 1; r >= y - 2 * L + 1; --r) {
        int32_t rows[2];
        int n = 1;
        rows[0] = (!odd || r >= y) ? r : r - 1;
        if (odd && r == y) rows[n++] = y - 1;
        // k counts drawn rows, the doubled one included, so the slant moves by one column there as
        // well.
        for (int q = 0; q < n; ++q, ++k) {
            if (style == 5) {
                for (int32_t col = x - t + 1; col <= x + t - 1; ++col) paint(col, rows[q]);
            } else {
                for (int32_t col = A + step * k; col <= B + step * k; ++col) paint(col, rows[q]);
            }
        }
    }
}

// Here (x, y) is the top left corner, not the centre. Plain size 4 fills 4 by 4 pixels; smooth
// fills a solid 3 by 3 starting one pixel in and puts a blended ring around it, 5 by 5 in all.
void ucViewport::StampSquareDab(int32_t x, int32_t y, int32_t size, bool smooth) {
    if (size == 1) {
        StampBrushDab(x, y, 1, 0, 100);
        return;
    }
    StrokePen pen(*this);
    if (!pen.Ready()) return;
    const int32_t s = smooth ? 1 : 0;
    for (int32_t row = y + s; row <= y + size - 1; ++row)
        for (int32_t col = x + s; col <= x + size - 1; ++col) pen.Colour(col, row);
    if (!smooth) return;
    for (int32_t row = y; row <= y + size; ++row)
        for (int32_t col = x; col <= x + size; ++col) {
            const bool edgeX = col == x || col == x + size, edgeY = row == y || row == y + size;
            if (!edgeX && !edgeY) continue;
            // In comes first because HasColour does not check bounds. Pixels already in the stroke
            // colour are kept, so the ring of this dab does not weaken earlier solid ones.
            if (!pen.In(col, row) || pen.HasColour(col, row)) continue;
            pen.BlendShare(col, row, edgeX && edgeY ? 0.3f : 0.4f);
        }
}

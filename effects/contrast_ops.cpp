// Contrast with brightness, and gamma with channel adjustments, through per-channel tables.
#include "effects/contrast_ops.h"

#include <cmath>

#include "core/ArrayView2D.h"
#include "platform/basic/numeric.h"

namespace contrast_ops {

namespace {

// MapChannels walks rows as whole uint32_t pixels without checking the bitmap, so both Apply
// functions ask this first and return with nothing changed when it fails.
bool ContrastPixels32(clsDIB& dib) {
    return dib.DIBhDIB() && dib.DIBBitsPtr() && dib.DIBbpp() == 32 && dib.DIBWidth() > 0 && dib.DIBHeight() > 0;
}

// The pixels of a colour (0x00BBGGRR) as the memory holds them: blue, green, red.
struct Excluded {
    bool active;
    uint32_t bgr;
    // The fourth byte is masked off before comparing, so a pixel matches on colour alone.
    bool Matches(uint32_t px) const { return active && (px & 0xFFFFFF) == bgr; }
};
// Swaps the outer bytes to get from 0x00BBGGRR to memory order: pure red 0x0000FF becomes
// 0xFF0000, while green stays in the middle.
Excluded ExcludedOf(int32_t colour, bool active) {
    const uint32_t c = uint32_t(colour);
    return {active, (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF)};
}

// Each pixel's channels through the tables, rows outer.
void MapChannels(clsDIB& dib, const std::array<uint8_t, 256>& red, const std::array<uint8_t, 256>& green,
                 const std::array<uint8_t, 256>& blue, const Excluded& excluded,
                 const effect_common::RowProgress& progress) {
    PixelView view;
    MapDIBPixels(view, dib);
    const int32_t w = dib.DIBWidth(), h = dib.DIBHeight();
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* row = view.Row(y);
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            if (excluded.Matches(p)) continue;
            row[x] = (p & 0xFF000000u) | uint32_t(red[(p >> 16) & 0xFF]) << 16 | uint32_t(green[(p >> 8) & 0xFF]) << 8 |
                     blue[p & 0xFF];
        }
        // Called after each row, even when its pixels were all excluded; y counts from 0, so the
        // last call is (h - 1, h). An empty callback is skipped.
        if (progress) progress(y, h);
    }
    view.Detach();
}

}  // namespace

// One table serves all three channels. With k = 1.5 and offset 10, level 100 becomes 1.5 x -28 +
// 128 = 86, then 96. Here only -1 switches the exclusion off, while ApplyGamma does so for any
// negative colour.
void ApplyContrastBrightness(clsDIB& dib, float k, int16_t offset, int32_t excludeColor,
                             const effect_common::RowProgress& progress) {
    if (!ContrastPixels32(dib)) return;
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        int32_t v = k != 1.0f ? basic::CLng(double(k) * double(c - 128) + 128.0) : c;
        // The clamp comes after the offset, so an overshoot can still be pulled back: k = 2 takes
        // 200 to 272, and an offset of -30 gives 242 rather than 225.
        v += offset;
        table[size_t(c)] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    MapChannels(dib, table, table, table, ExcludedOf(excludeColor, excludeColor != -1), progress);
}

// The exponent is 1 / gamma, so a gamma above 1 lifts the middle tones: with gamma 2 and no
// adjustment, level 64 gives v = 128.25 and is stored as 128. An adjustment of 10 percent scales
// that channel by 1.1 before the clamp.
GammaTables BuildGammaTables(float gamma, int adjustRed, int adjustGreen, int adjustBlue) {
    GammaTables t;
    const double power = 1.0 / double(gamma);
    const float scale[3] = {float(adjustRed / 100.0 + 1.0), float(adjustGreen / 100.0 + 1.0), float(adjustBlue / 100.0 + 1.0)};
    std::array<uint8_t, 256>* tables[3] = {&t.red, &t.green, &t.blue};
    for (int i = 0; i < 256; ++i) {
        const double v = 255.0 * std::pow(i / 255.0, power) + 0.5;
        const bool top = v > 255.0;
        for (int c = 0; c < 3; ++c) {
            // At the top the value is the whole number 255 and the product single precision.
            const int32_t e = top ? basic::CLng(double(scale[c] * 255.0f)) : basic::CLng(double(scale[c]) * v);
            (*tables[c])[size_t(i)] = uint8_t(e > 255 ? 255 : e < 0 ? 0 : e);
        }
    }
    return t;
}

void ApplyGamma(clsDIB& dib, float gamma, int adjustRed, int adjustGreen, int adjustBlue, int32_t excludeColor,
                const effect_common::RowProgress& progress) {
    if (!ContrastPixels32(dib)) return;
    const GammaTables t = BuildGammaTables(gamma, adjustRed, adjustGreen, adjustBlue);
    MapChannels(dib, t.red, t.green, t.blue, ExcludedOf(excludeColor, excludeColor >= 0), progress);
}

}  // namespace contrast_ops

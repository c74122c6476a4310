// The contrast dialog's two pixel operations, without windows: contrast with a brightness
// offset, and gamma with an adjustment per channel. Both change a 32-bit bitmap in place, leave
// the pixels of an excluded colour and every fourth byte as they are, and tell each row done.
#pragma once

#include <array>
#include <cstdint>

#include "core/clsDIB.h"
#include "effects/effect_common.h"

namespace contrast_ops {

// Each channel c: round(k x (c - 128) + 128) when k is not exactly 1 (k single, the arithmetic in
// double, halves to even), plus offset, then clamped to 0..255. excludeColor 0x00BBGGRR; exactly
// -1 excludes nothing.
void ApplyContrastBrightness(clsDIB& dib, float k, int16_t offset, int32_t excludeColor,
                             const effect_common::RowProgress& progress = {});

// The look-up tables of a gamma factor and three channel adjustments (percent, -30..30).
struct GammaTables {
    std::array<uint8_t, 256> red{}, green{}, blue{};
};
GammaTables BuildGammaTables(float gamma, int adjustRed, int adjustGreen, int adjustBlue);

// Every channel through its table; a negative excludeColor excludes nothing.
void ApplyGamma(clsDIB& dib, float gamma, int adjustRed, int adjustGreen, int adjustBlue, int32_t excludeColor,
                const effect_common::RowProgress& progress = {});

}  // namespace contrast_ops

// The element dialogs' pixel loops, without windows: shifting the red, green and blue of every
// pixel by a share of 255, and putting the three channels in another order. Both change a 32-bit
// bitmap in place, read from a copy of it, leave every fourth byte and tell each row done.
#pragma once

#include <cstdint>

#include "core/clsDIB.h"
#include "effects/effect_common.h"

namespace element_ops {

// The offset of a share (percent / 100 in single precision): the share times 255 in double,
// halves to even (0.3 gives 77, 0.9 gives 229).
int32_t ElementOffset(float fraction);

// Each channel plus its offset, clamped to 0..255. With exclude, pixels of excludeColor
// (0x00BBGGRR) stay as they are. False when the bitmap holds no image or no copy can be made.
bool AdjustElements(clsDIB& dib, float fractionRed, float fractionGreen, float fractionBlue, bool exclude,
                    uint32_t excludeColor, const effect_common::RowProgress& progress = {});

// The orders of cboSwap: 0 "Original", 1 "B.G.R.", 2 "G.R.B.", 3 "B.R.G.", 4 "G.B.R.", 5 "R.B.G."
// (the old channels that become the new red, green and blue). 0 or any other order writes nothing.
bool SwapElements(clsDIB& dib, int32_t order, const effect_common::RowProgress& progress = {});

}  // namespace element_ops

// The pixel comparison of two pictures into a difference picture.
#include "browse/image_diff.h"

namespace image_diff {

namespace {

// Image row y of a 32-bit bitmap: row 0 is the top whatever the order in memory.
const uint32_t* DiffRow(const clsDIB& d, int32_t y) {
    const int32_t memoryRow = d.BottomUp() ? y : d.DIBHeight() - 1 - y;
    return reinterpret_cast<const uint32_t*>(d.DIBBitsPtr() + size_t(memoryRow) * size_t(d.BytesPerScanline()));
}

}  // namespace

int32_t FindDifferences(const clsDIB& base, const clsDIB& other, clsDIB& diff) {
    diff.ClearUp();
    const int32_t w = base.DIBWidth(), h = base.DIBHeight();
    if (!base.DIBBitsPtr() || !other.DIBBitsPtr() || base.DIBbpp() != 32 || other.DIBbpp() != 32 ||
        other.DIBWidth() != w || other.DIBHeight() != h)
        return -1;
    if (!diff.CreateBlankDIB(w, h, 32, 0xFFFFFF, false, true)) return -1;
    int32_t count = 0;
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* b = DiffRow(base, y);
        const uint32_t* o = DiffRow(other, y);
        auto* d = const_cast<uint32_t*>(DiffRow(diff, y));
        for (int32_t x = 0; x < w; ++x) {
            if (((b[x] ^ o[x]) & 0xFFFFFFu) == 0) continue;
            // The other picture's colour; the fourth byte stays as the blank bitmap has it.
            d[x] = (d[x] & 0xFF000000u) | (o[x] & 0xFFFFFFu);
            ++count;
        }
    }
    return count;
}

}  // namespace image_diff

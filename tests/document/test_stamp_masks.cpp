// The custom brush and stamp dialog's pixel work on bare drawing surfaces, no window: the mask of
// the part that shows and the see-through colour painted over, against the rule worked out here.
#include "document/stamp_masks.h"

#include <gtest/gtest.h>

#include <functional>

namespace test_stamp_masks {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kSeeThrough = 0x00FF00, kBack = 0x804020;

void Paint(forms::Surface& s, int w, int h, const std::function<uint32_t(int, int)>& f) {
    ASSERT_TRUE(s.SetInnerSize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.PSet(x, y, f(x, y));
}
uint32_t At(const forms::Surface& s, int x, int y) { return uint32_t(s.Point(x, y)); }
uint32_t Picture(int x, int y) { return (x + y) % 3 == 0 ? kSeeThrough : (x * y) % 4 == 1 ? kWhite : uint32_t(0x10 * x + 0x1000 * y); }

TEST(StampMasks, TheShapeInsideItsBoxAndTheSeeThroughColour) {
    const int w = 10, h = 8;
    // Only the top-left 7 x 6 is walked, the box from (1, 2) to (5, 4) with its edges.
    forms::Surface image, mask, toUse;
    Paint(image, w, h, Picture);
    Paint(mask, w, h, [](int, int) { return kWhite; });
    Paint(toUse, w, h, Picture);
    stamp_masks::MarkShape(image, mask, 7, 6, 1, 2, 5, 4, kSeeThrough);
    stamp_masks::PaintSeeThrough(image, toUse, 7, 6, kSeeThrough, kBack);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool walked = x < 7 && y < 6;
            const bool inBox = x >= 1 && x <= 5 && y >= 2 && y <= 4;
            const bool seeThrough = Picture(x, y) == kSeeThrough;
            ASSERT_EQ(At(mask, x, y), walked && inBox && !seeThrough ? kBlack : kWhite) << x << "," << y;
            ASSERT_EQ(At(toUse, x, y), walked && seeThrough ? kBack : Picture(x, y)) << x << "," << y;
            ASSERT_EQ(At(image, x, y), Picture(x, y)) << "the image is only read";
        }
}

}  // namespace test_stamp_masks

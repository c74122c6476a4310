// The icon save dialog's pixel work on bare drawing surfaces, no window: the see-through colour,
// the margin around a fitted picture and the magnified view's white, each against the rule worked
// out here pixel by pixel.
#include "codecs/windows/icon_masks.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace test_icon_masks {

// Runs three mask operations through five cases and compares each pixel of both surfaces with an
// expected pair. A case gets two freshly painted 9 x 7 surfaces and runs one operation on them.
// Its own rule is then fed the painting formulas again, not the surfaces' contents. So no case can
// pick up what an earlier one changed, and a pixel that should stay as it was is checked as
// strictly as one that should change.
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0;

void Paint(forms::Surface& s, int w, int h, const std::function<uint32_t(int, int)>& f) {
    ASSERT_TRUE(s.SetInnerSize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.PSet(x, y, f(x, y));
}
uint32_t At(const forms::Surface& s, int x, int y) { return uint32_t(s.Point(x, y)); }
// The branches give the see-through green, black, or a colour whose low byte is 7. That last kind
// can never equal green, black or the 0x123456 that one case looks for. For example (1, 0) gives
// 0x100007.
uint32_t Picture(int x, int y) { return (x + 2 * y) % 4 == 0 ? 0x00FF00u : (x * y) % 5 == 1 ? kBlack : uint32_t(0x100000 * x + 0x100 * y + 7); }
// The near-black 0x010101 separates "not black" from "white": (0, 0) holds it and must still be
// filled, while (6, 0) holds it too but lies outside the 6 x 5 area.
uint32_t Mask(int x, int y) { return (x * 3 + y) % 4 == 1 ? kWhite : (x + y) % 6 == 0 ? 0x010101u : kBlack; }

TEST(IconMasks, EachPixelFollowsItsRule) {
    const int w = 9, h = 7;
    struct Case {
        const char* name;
        std::function<void(forms::Surface& image, forms::Surface& mask)> run;
        // what (image, mask) at (x, y) become, from what they were
        std::function<std::pair<uint32_t, uint32_t>(int x, int y, uint32_t image, uint32_t mask)> want;
    };
    const std::vector<Case> cases = {
        {"the see-through colour", [](auto& i, auto& m) { icon_masks::MaskColour(i, m, 0x00FF00); },
         [](int, int, uint32_t i, uint32_t m) { return i == 0x00FF00u ? std::pair{kBlack, kWhite} : std::pair{i, m}; }},
        {"a colour no pixel has", [](auto& i, auto& m) { icon_masks::MaskColour(i, m, 0x123456); },
         [](int, int, uint32_t i, uint32_t m) { return std::pair{i, m}; }},
        {"the margin around a 4 x 3 picture at (2, 1)",
         [&](auto& i, auto& m) { icon_masks::MaskOutside(i, m, w, h, 2, 1, 4, 3); },
         [](int x, int y, uint32_t i, uint32_t m) {
             // Both ranges are half-open: columns 2 to 5 and rows 1 to 3 stay, 12 of the 63
             // pixels.
             const bool inside = x >= 2 && x < 6 && y >= 1 && y < 4;
             return inside ? std::pair{i, m} : std::pair{kBlack, kWhite};
         }},
        {"white where the mask is not black, over the top-left 6 x 5",
         [](auto& i, auto& m) { icon_masks::FillSeeThrough(i, m, 6, 5, kWhite); },
         [](int x, int y, uint32_t i, uint32_t m) { return std::pair{x < 6 && y < 5 && m != kBlack ? kWhite : i, m}; }},
        {"black there, over all of it",
         [&](auto& i, auto& m) { icon_masks::FillSeeThrough(i, m, w, h, kBlack); },
         [](int, int, uint32_t i, uint32_t m) { return std::pair{m != kBlack ? kBlack : i, m}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms::Surface image, mask;
        Paint(image, w, h, Picture);
        Paint(mask, w, h, Mask);
        c.run(image, mask);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto [wi, wm] = c.want(x, y, Picture(x, y), Mask(x, y));
                ASSERT_EQ(At(image, x, y), wi) << x << "," << y;
                ASSERT_EQ(At(mask, x, y), wm) << x << "," << y;
            }
    }
}

}  // namespace test_icon_masks

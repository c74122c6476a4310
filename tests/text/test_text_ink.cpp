// The text renderers' shared pixel work on bare drawing surfaces, no window.
#include "text/text_ink.h"

#include <gtest/gtest.h>

namespace test_text_ink {

// One colour swapped for another and nothing else: the fourth byte of the memory plays no part.
TEST(TextInk, ReplaceColourTakesOnlyThatColour) {
    struct Case {
        uint32_t from, to;
    } cases[] = {{0xFFFFFF, 0x00FF80}, {0x102030, 0xFFFFFF}, {0x000000, 0x000000}};
    const uint32_t pixels[] = {0xFFFFFF, 0x102030, 0x000000, 0xFFFFFE, 0x302010};
    for (const Case& c : cases) {
        forms::Surface s;
        ASSERT_TRUE(s.SetInnerSize(5, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 5; ++x) s.PSet(x, y, pixels[x]);
        text_ink::ReplaceColour(s, c.from, c.to);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(text_ink::PixelAt(s, x, y), pixels[x] == c.from ? c.to : pixels[x]) << std::hex << c.from << " " << x;
    }
    forms::Surface empty;
    text_ink::ReplaceColour(empty, 0, 0xFFFFFF);
    EXPECT_EQ(empty.Bits(), nullptr);
}

}  // namespace test_text_ink

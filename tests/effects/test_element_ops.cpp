// The element loops without windows: the offsets of the percentages in single precision, the
// shift with and without the excluded colour, the five channel orders, the fourth byte and rows.
#include "effects/element_ops.h"

#include <gtest/gtest.h>

#include "tests/effects/effect_dialog_fixture.h"

namespace test_element_ops {

using namespace fxdlg;

// The expected offsets are 255 times the fraction, rounded to the nearest whole number, and the
// halves show the effect of single precision. 0.3f lies just above 0.3, so 76.5 goes up to 77;
// 0.7f and 0.9f lie just below their decimals, so 178.5 and 229.5 go down to 178 and 229. A
// fraction in double precision could round these differently.
TEST(ElementOps, OffsetsOfThePercentagesFollowTheSingleFraction) {
    struct Case {
        int percent, offset;
    } cases[] = {{0, 0},     {1, 3},     {2, 5},     {10, 26},   {30, 77},    {50, 128}, {70, 178},
                 {90, 229},  {100, 255}, {-30, -77}, {-50, -128}, {-90, -229}, {-100, -255}};
    for (const Case& c : cases) EXPECT_EQ(element_ops::ElementOffset(float(c.percent) / 100.0f), c.offset) << c.percent;
}

TEST(ElementOps, AdjustShiftsEachChannelClampsAndLeavesTheExcludedColourAndTheFourthByte) {
    // Column 0 white, column 1 almost white, column 2 a mid colour, column 3 dark.
    auto at = [](int x, int) {
        const uint32_t c[] = {RGB(255, 255, 255), RGB(255, 255, 254), RGB(100, 150, 200), RGB(10, 20, 30)};
        return c[x];
    };
    // Fourth bytes from 1 to 122, different for all eight pixels, so a byte that is cleared or
    // taken from another pixel shows up.
    auto alpha = [](int x, int y) { return uint32_t(x * 40 + y + 1); };
    struct Case {
        const char* name;
        int r, g, b;
        bool exclude;
        // One wanted colour per column, valid for both rows. With +30 -50 +90 the offsets are 77,
        // -128 and 229, so RGB(100, 150, 200) gives 177, 22 and 429, the last held at 255.
        uint32_t want[4];
    } cases[] = {
        {"nothing", 0, 0, 0, true, {RGB(255, 255, 255), RGB(255, 255, 254), RGB(100, 150, 200), RGB(10, 20, 30)}},
        {"+30 -50 +90", 30, -50, 90, false,
         {RGB(255, 127, 255), RGB(255, 127, 255), RGB(177, 22, 255), RGB(87, 0, 255)}},
        {"+100 everywhere but white", 100, 100, 100, true,
         {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)}},
        {"-100 everywhere but white", -100, -100, -100, true,
         {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)}},
        {"-100 everywhere", -100, -100, -100, false, {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsDIB dib;
        ASSERT_TRUE(dib.CreateBlankDIB(4, 2, 32, 0xFFFFFF));
        Fill(dib, at, alpha);
        int rows = 0;
        ASSERT_TRUE(element_ops::AdjustElements(dib, float(c.r) / 100.0f, float(c.g) / 100.0f, float(c.b) / 100.0f,
                                                c.exclude, 0xFFFFFF, [&](int32_t row, int32_t n) {
                                                    // The callback must come once per row, counting from
                                                    // 0, with the height as its second argument. The
                                                    // check of rows after the call catches callbacks
                                                    // that are missing altogether.
                                                    EXPECT_EQ(row, rows++);
                                                    EXPECT_EQ(n, 2);
                                                }));
        EXPECT_EQ(rows, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(Px(dib, x, y), c.want[x]) << x << "," << y;
                EXPECT_EQ(*PixelAt(dib, x, y) >> 24, alpha(x, y));
            }
    }
    // Another excluded colour, given as 0x00BBGGRR.
    clsDIB dib;
    ASSERT_TRUE(dib.CreateBlankDIB(4, 1, 32, 0xFFFFFF));
    Fill(dib, at);
    // A fraction of 0.5 moves red by 128, so 10 becomes 138 in column 3, while column 2 equals the
    // excluded colour and stays.
    ASSERT_TRUE(element_ops::AdjustElements(dib, 0.5f, 0, 0, true, Ref(RGB(100, 150, 200))));
    EXPECT_EQ(Px(dib, 2, 0), RGB(100, 150, 200));
    EXPECT_EQ(Px(dib, 3, 0), RGB(138, 20, 30));
    clsDIB empty;
    EXPECT_FALSE(element_ops::AdjustElements(empty, 0.1f, 0, 0, false, 0));
}

TEST(ElementOps, SwapPutsTheChannelsInEachOrder) {
    struct Case {
        int order;
        // 10, 20 and 30 differ, so the result identifies the permutation: order 3 gives red the
        // old blue, green the old red and blue the old green. Orders 0 and 6 leave the colours
        // alone, yet the callback still runs for both rows.
        uint32_t want;
    } cases[] = {{0, RGB(10, 20, 30)}, {1, RGB(30, 20, 10)}, {2, RGB(20, 10, 30)}, {3, RGB(30, 10, 20)},
                 {4, RGB(20, 30, 10)}, {5, RGB(10, 30, 20)}, {6, RGB(10, 20, 30)}};
    for (const Case& c : cases) {
        clsDIB dib;
        ASSERT_TRUE(dib.CreateBlankDIB(3, 2, 32, 0xFFFFFF));
        Fill(dib, [](int x, int) { return x == 1 ? RGB(77, 77, 77) : RGB(10, 20, 30); }, [](int x, int) { return uint32_t(x + 9); });
        int rows = 0;
        ASSERT_TRUE(element_ops::SwapElements(dib, c.order, [&](int32_t, int32_t) { ++rows; }));
        EXPECT_EQ(rows, 2);
        EXPECT_EQ(Px(dib, 0, 1), c.want) << c.order;
        EXPECT_EQ(Px(dib, 1, 0), RGB(77, 77, 77)) << "grey stays";
        EXPECT_EQ(*PixelAt(dib, 2, 1) >> 24, 11u);
    }
    // Orders that undo each other give the image back.
    struct Pair {
        // Orders 1, 2 and 5 exchange two channels and undo themselves; 3 and 4 rotate all three in
        // opposite directions, so one undoes the other.
        int first, second;
    } pairs[] = {{2, 2}, {3, 4}, {1, 1}, {5, 5}};
    for (const Pair& p : pairs) {
        clsDIB dib;
        ASSERT_TRUE(dib.CreateBlankDIB(16, 9, 32, 0xFFFFFF, true));
        Fill(dib, Photo);
        const std::vector<uint32_t> before = Pixels(dib);
        element_ops::SwapElements(dib, p.first);
        // Without this check a swap that did nothing would pass the round trip.
        EXPECT_NE(Pixels(dib), before);
        element_ops::SwapElements(dib, p.second);
        EXPECT_EQ(Pixels(dib), before) << p.first << " then " << p.second;
    }
}

}  // namespace test_element_ops

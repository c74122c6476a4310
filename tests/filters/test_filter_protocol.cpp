// What every filter relies on: the excluded colour's bytes and the work copy.
#include <gtest/gtest.h>

#include "tests/filters/filter_test_util.h"

namespace test_filter_protocol {

using namespace filter_test;

// The shared run: a target without a bitmap changes nothing and raises nothing; the exclude
// colour helper splits 0x00BBGGRR and matches stored pixels.
TEST(FilterProtocol, ExcludeColourSplitsBytes) {
    filter_detail::ExcludeColor none(-1), some(0x00332211);
    EXPECT_FALSE(none.active);
    EXPECT_FALSE(none.Matches(0));
    EXPECT_TRUE(some.active);
    EXPECT_EQ(some.r, 0x11);
    EXPECT_EQ(some.g, 0x22);
    EXPECT_EQ(some.b, 0x33);
    EXPECT_TRUE(some.Matches(0xFF112233u));  // memory: blue 0x33, green 0x22, red 0x11
    EXPECT_FALSE(some.Matches(0x00332211u));
}

TEST(FilterProtocol, WorkCopyHoldsTheSamePicturePixels) {
    clsDIB d, copy;
    ASSERT_TRUE(MakeRows(d, 2, 2, {0x010203, 0x040506, 0x070809, 0x0A0B0C}, 0x7F));
    ASSERT_TRUE(filter_detail::MakeWorkCopy(d, copy));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(At(copy, x, y) & 0xFFFFFF, At(d, x, y) & 0xFFFFFF);
    clsDIB empty;
    EXPECT_FALSE(filter_detail::HasPixels(empty));
    EXPECT_TRUE(filter_detail::HasPixels(d));
}

// A target with rows from the top gets a copy in the same order: no member turns it over.
TEST(FilterProtocol, WorkCopyKeepsTheTargetsRowOrder) {
    clsDIB d, copy;
    ASSERT_TRUE(d.CreateBlankDIB(2, 3, 32, 0xFFFFFF, true));
    PixelView v;
    MapDIBPixels(v, d);
    v(0, 0) = 0x000000;  // memory row 0: the top row here
    v.Detach();
    ASSERT_TRUE(filter_detail::MakeWorkCopy(d, copy));
    EXPECT_EQ(copy.BottomUp(), d.BottomUp());
    EXPECT_EQ(At(copy, 0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(At(copy, 0, 2) & 0xFFFFFF, 0xFFFFFFu);
    clsDIBFilter f;
    f.Soften(d);  // a uniform neighbourhood apart from the corner: the corner stays where it was
    EXPECT_EQ(At(d, 0, 0) & 0xFFFFFF, 0u);
}

}  // namespace test_filter_protocol

// AddShadow: two translucent layers beside a mask's shape, the shape restored, three passes.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "tests/filters/filter_test_util.h"

namespace test_shadow {

using namespace filter_test;

namespace {

constexpr uint32_t Grey(int v) { return uint32_t(v) * 0x010101u; }
constexpr uint32_t kShapeColour = 0x123456;

using Pixels = std::map<std::pair<int, int>, uint32_t>;  // (x, memory row) -> stored BGR

// A W x H white picture (fourth byte 0x7F) with the shape pixels in kShapeColour, and its mask.
void MakePair(clsDIB& pic, clsDIB& mask, int w, int h, const std::vector<std::pair<int, int>>& shape,
              uint32_t bg = 0xFFFFFF) {
    std::vector<uint32_t> p(size_t(w) * h, bg), m(size_t(w) * h, 0xFFFFFF);
    for (auto [x, y] : shape) {
        p[size_t(y) * w + x] = kShapeColour;
        m[size_t(y) * w + x] = 0;
    }
    ASSERT_TRUE(MakeRows(pic, w, h, p, 0x7F));
    ASSERT_TRUE(MakeRows(mask, w, h, m));
}

// Every pixel is the background unless listed; the fourth byte stays 0x7F.
void Expect(clsDIB& pic, const Pixels& changed, uint32_t bg = 0xFFFFFF) {
    for (int y = 0; y < pic.DIBHeight(); ++y)
        for (int x = 0; x < pic.DIBWidth(); ++x) {
            auto it = changed.find({x, y});
            const uint32_t want = it == changed.end() ? bg : it->second;
            EXPECT_EQ(At(pic, x, y), 0x7F000000u | want) << "pixel " << x << "," << y;
        }
}

std::vector<int32_t> Thrice(std::initializer_list<int32_t> v) {
    std::vector<int32_t> r;
    for (int i = 0; i < 3; ++i) r.insert(r.end(), v);
    return r;
}

}  // namespace

TEST(AddShadow, OnePixelShapeLowerRight) {
    clsDIB pic, mask;
    MakePair(pic, mask, 8, 8, {{2, 5}});
    clsDIBFilter f;
    Recorder rec(f);
    f.AddShadow(pic, mask, 0, 0, 3, 3);
    // Outer layer at (x + 3, y - 3): round(224 x 0.5 + 255 x 0.5) = 240; inner at (x + 2, y - 2):
    // round(207 x 0.7 + 255 x 0.3) = 221.
    Expect(pic, {{{2, 5}, kShapeColour}, {{5, 2}, Grey(240)}, {{4, 3}, Grey(221)}});
    EXPECT_EQ(rec.percents.size(), 24u);
    EXPECT_EQ(rec.ends, 3);
    EXPECT_EQ(FilterAccess::LastPercent(f), 100);
}

TEST(AddShadow, FourDirections) {
    struct Case { int location; int ox, oy, ix, iy; };
    // Shape at (4, 4); depth 2 (memory rows), distance 3 (columns).
    const Case cases[] = {
        {0, 7, 2, 6, 3},  // lower right: memory row 0 is the bottom
        {1, 1, 2, 2, 3},  // lower left
        {2, 7, 6, 6, 5},  // upper right
        {3, 1, 6, 2, 5},  // upper left
    };
    for (const Case& c : cases) {
        clsDIB pic, mask;
        MakePair(pic, mask, 9, 9, {{4, 4}});
        clsDIBFilter f;
        f.AddShadow(pic, mask, c.location, 0, 2, 3);
        SCOPED_TRACE(c.location);
        Expect(pic, {{{4, 4}, kShapeColour}, {{c.ox, c.oy}, Grey(240)}, {{c.ix, c.iy}, Grey(221)}});
    }
}

TEST(AddShadow, Weights) {
    // Depth and distance 1: both layers on one pixel, round(second x 0.7 + 0.3 x pass-1 result).
    struct Case { int weight; int both; int outerOnly; int innerOnly; };
    const Case cases[] = {
        {0, 217, 240, 221},
        {1, 191, 240, 196},
        {2, 162, 208, 177},
        {3, 58, 192, 76},   // &H808080 at half (191.5 to even), black at 70 %
        {7, 58, 192, 76},   // any other value is very dark
        {-1, 58, 192, 76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        clsDIB pic, mask;
        MakePair(pic, mask, 4, 4, {{1, 2}});
        clsDIBFilter f;
        f.AddShadow(pic, mask, 0, c.weight, 1, 1);
        Expect(pic, {{{1, 2}, kShapeColour}, {{2, 1}, Grey(c.both)}});
        // Depth and distance 2: the layers fall apart.
        clsDIB pic2, mask2;
        MakePair(pic2, mask2, 6, 6, {{1, 4}});
        f.AddShadow(pic2, mask2, 0, c.weight, 2, 2);
        Expect(pic2, {{{1, 4}, kShapeColour}, {{3, 2}, Grey(c.outerOnly)}, {{2, 3}, Grey(c.innerOnly)}});
    }
}

TEST(AddShadow, BackgroundShowsThroughAndChannelsMixSeparately) {
    clsDIB pic, mask;
    // Background blue 0, green 100, red 200 (stored 0x00C86400).
    MakePair(pic, mask, 5, 5, {{1, 3}}, 0xC86400);
    clsDIBFilter f;
    f.AddShadow(pic, mask, 0, 0, 2, 2);
    // Outer: round(224 x 0.5 + c x 0.5) = 112, 162, 212; inner: round(207 x 0.7 + c x 0.3) =
    // 145, 175, 205 (144.9, 174.9, 204.9).
    Expect(pic, {{{1, 3}, kShapeColour}, {{3, 1}, 0xD4A270}, {{2, 2}, 0xCDAF91}}, 0xC86400);
}

TEST(AddShadow, ShapeIsRestoredWhereItsOwnShadowFalls) {
    clsDIB pic, mask;
    // (1, 4)'s shadow at offset 1 falls on the shape pixel (2, 3).
    MakePair(pic, mask, 5, 5, {{1, 4}, {2, 3}});
    clsDIBFilter f;
    f.AddShadow(pic, mask, 0, 0, 1, 1);
    Expect(pic, {{{1, 4}, kShapeColour}, {{2, 3}, kShapeColour}, {{3, 2}, Grey(217)}});
}

TEST(AddShadow, ShadowOutsideThePictureIsDropped) {
    clsDIB pic, mask;
    // (0, 0) casts nothing inside; (4, 2) only its inner layer at (5, 1); the outer one at
    // (6, 0) is beyond the right edge.
    MakePair(pic, mask, 6, 4, {{0, 0}, {4, 2}});
    clsDIBFilter f;
    f.AddShadow(pic, mask, 0, 0, 2, 2);
    Expect(pic, {{{0, 0}, kShapeColour}, {{4, 2}, kShapeColour}, {{5, 1}, Grey(221)}});
    // Upper left from the top-left corner: nothing inside.
    clsDIB pic2, mask2;
    MakePair(pic2, mask2, 3, 3, {{0, 2}});
    f.AddShadow(pic2, mask2, 3, 3, 1, 1);
    Expect(pic2, {{{0, 2}, kShapeColour}});
}

TEST(AddShadow, MaskWithoutShapeChangesNothingButRunsAllPasses) {
    clsDIB pic, mask;
    MakePair(pic, mask, 4, 3, {});
    clsDIBFilter f;
    Recorder rec(f);
    f.AddShadow(pic, mask, 0, 2, 1, 1);
    Expect(pic, {});
    EXPECT_EQ(rec.percents, Thrice({0, 50, 100}));
    EXPECT_EQ(rec.ends, 3);
}

TEST(AddShadow, EachPassEndsWithProgressEnd) {
    clsDIB pic, mask;
    MakePair(pic, mask, 2, 2, {{0, 1}});
    clsDIBFilter f;
    std::vector<int32_t> events;  // -1 for ProgressEnd
    f.Progress.Connect([&](int32_t p) { events.push_back(p); });
    f.ProgressEnd.Connect([&] { events.push_back(-1); });
    f.AddShadow(pic, mask, 0, 0, 1, 1);
    EXPECT_EQ(events, (std::vector<int32_t>{0, 100, -1, 0, 100, -1, 0, 100, -1}));
}

TEST(AddShadow, OneRowRaisesNoProgressButThreeEnds) {
    clsDIB pic, mask;
    MakePair(pic, mask, 4, 1, {{0, 0}});
    clsDIBFilter f;
    Recorder rec(f);
    f.AddShadow(pic, mask, 2, 0, 0, 1);  // depth 0: the shadow stays in the row
    Expect(pic, {{{0, 0}, kShapeColour}, {{1, 0}, Grey(217)}});
    EXPECT_TRUE(rec.percents.empty());
    EXPECT_EQ(rec.ends, 3);
}

TEST(AddShadow, NoBitmapRaisesNothing) {
    clsDIB none, mask;
    ASSERT_TRUE(MakeUniform(mask, 2, 2, 0));
    clsDIBFilter f;
    Recorder rec(f);
    f.AddShadow(none, mask, 0, 0, 1, 1);
    EXPECT_TRUE(rec.percents.empty());
    EXPECT_EQ(rec.ends, 0);
}

// Left open: a location outside 0..3 has no direction; the call refuses (no shadow, no events).
TEST(AddShadow, LocationOutsideZeroToThreeChangesNothingAndRaisesNothing) {
    for (int location : {-1, 4, 100}) {
        clsDIB pic, mask;
        MakePair(pic, mask, 4, 4, {{1, 2}});
        clsDIBFilter f;
        Recorder rec(f);
        f.AddShadow(pic, mask, location, 0, 1, 1);
        Expect(pic, {{{1, 2}, kShapeColour}});
        EXPECT_TRUE(rec.percents.empty());
        EXPECT_EQ(rec.ends, 0);
    }
}

// Left open: mask pixels the mask does not have count as background.
TEST(AddShadow, SmallerMaskCountsMissingPixelsAsBackground) {
    clsDIB pic, mask, full;
    MakePair(pic, full, 5, 5, {{1, 1}, {1, 4}});
    // The mask covers only columns 0..1 and rows 0..2: (1, 4) is outside it.
    std::vector<uint32_t> m(6, 0xFFFFFF);
    m[1 * 2 + 1] = 0;
    ASSERT_TRUE(MakeRows(mask, 2, 3, m));
    clsDIBFilter f;
    Recorder rec(f);
    f.AddShadow(pic, mask, 2, 0, 1, 1);
    Expect(pic, {{{1, 1}, kShapeColour}, {{1, 4}, kShapeColour}, {{2, 2}, Grey(217)}});
    EXPECT_EQ(rec.percents, Thrice({0, 25, 50, 75, 100}));
    EXPECT_EQ(rec.ends, 3);
}

TEST(AddShadow, LargerMaskIsReadOnlyOverThePicture) {
    clsDIB pic, mask, dummy;
    MakePair(pic, dummy, 3, 3, {});
    std::vector<uint32_t> m(25, 0xFFFFFF);
    m[0 * 5 + 0] = 0;  // (0, 0)
    m[4 * 5 + 4] = 0;  // (4, 4), beyond the picture
    ASSERT_TRUE(MakeRows(mask, 5, 5, m));
    clsDIBFilter f;
    f.AddShadow(pic, mask, 2, 0, 1, 1);
    // (0, 0) is background in the picture yet shape in the mask: restored to white.
    Expect(pic, {{{1, 1}, Grey(217)}});
}

TEST(AddShadow, MaskWithoutBitmapIsAllBackground) {
    clsDIB pic, dummy, none;
    MakePair(pic, dummy, 3, 3, {{1, 1}});
    clsDIBFilter f;
    Recorder rec(f);
    f.AddShadow(pic, none, 0, 0, 1, 1);
    Expect(pic, {{{1, 1}, kShapeColour}});
    EXPECT_EQ(rec.percents, Thrice({0, 50, 100}));
    EXPECT_EQ(rec.ends, 3);
}

TEST(AddShadow, OffsetsFarBeyondThePictureCastNothing) {
    clsDIB pic, mask;
    MakePair(pic, mask, 3, 3, {{1, 1}});
    clsDIBFilter f;
    f.AddShadow(pic, mask, 0, 3, 32767, 32767);
    f.AddShadow(pic, mask, 3, 3, -32768, 0);
    Expect(pic, {{{1, 1}, kShapeColour}});
}

}  // namespace test_shadow

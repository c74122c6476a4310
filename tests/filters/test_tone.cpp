// Tone filters: BrightenDarken, BrightenDarken2, Fade, Fade2, Contrast.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "platform/basic/numeric.h"
#include "tests/filters/filter_test_util.h"

namespace test_tone {

using namespace filter_test;

namespace {

// Multiplying by 0x010101 copies v into the three colour bytes and leaves the fourth byte 0, so
// Grey(178) is 0xB2B2B2. This holds for v from 0 to 255; a larger value would carry into the next
// byte.
uint32_t Grey(int v) { return uint32_t(v) * 0x010101u; }
// Reads the lowest stored byte. On a grey pixel this one channel stands for all three.
int Blue(uint32_t px) { return int(px & 0xFF); }

// The channel values 0..255 spread over one 16 x 16 image, each channel a different order.
bool MakeAllValues(clsDIB& d, uint8_t fourth = 0) {
    // Blue counts up, red counts down and green steps by 7. As 7 is odd, i * 7 modulo 256 hits
    // each value exactly once, so all three channels run through the full range 0..255.
    std::vector<uint32_t> px(256);
    for (int i = 0; i < 256; ++i) px[i] = (uint32_t(255 - i) << 16) | (uint32_t((i * 7) & 255) << 8) | uint32_t(i);
    return MakeRows(d, 16, 16, px, fourth);
}

// The generator is seeded, so two calls with the same size and seed draw the same pixels.
// ToneFormulas relies on this to hold an untouched original next to the filtered image.
bool MakeRandom(clsDIB& d, int w, int h, unsigned seed, uint8_t fourth = 0x5A) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> px(size_t(w) * h);
    for (auto& p : px) p = rng() & 0xFFFFFF;
    return MakeRows(d, w, h, px, fourth);
}

// Gives a braced list a type and wraps it in parentheses. Without them the preprocessor would
// split the list at its commas into separate macro arguments.
std::vector<int32_t> Series(std::initializer_list<int32_t> v) { return v; }

}  // namespace

// ---------------------------------------------------------------- BrightenDarken

TEST(BrightenDarken, StepIsRoundOfTheSingleFactorTimes255) {
    // The expected steps follow from factor x 255 rounded to the nearest integer: 0.05 gives
    // 12.75, so 13; 0.02 gives 5.1, so 5; 0.5 gives 127.5, a tie that goes to the even 128.
    struct Case {
        float factor;
        int step;
    } cases[] = {{0.1f, 26}, {0.05f, 13}, {0.02f, 5}, {-0.1f, -26}, {0.5f, 128}, {-0.5f, -128}, {1.0f, 255}};
    for (const auto& c : cases) {
        clsDIB d;
        ASSERT_TRUE(MakeUniform(d, 2, 2, Grey(128)));
        clsDIBFilter f;
        f.BrightenDarken(d, c.factor);
        // Starting from 128, a step of -128 lands exactly on 0 and would leave 1 if it were -127,
        // so the darkening case also pins how the tie is rounded. The steps 128 and 255 pass the
        // top and clamp.
        EXPECT_EQ(Blue(At(d, 1, 1)), filter_detail::Clamp255(128 + c.step)) << c.factor;
    }
}

TEST(BrightenDarken, AddsAndSubtracts26WithClamps) {
    clsDIB d;
    ASSERT_TRUE(MakeRows(d, 3, 1, {0x000000, 0x64E6FF, 0x0A1A1B}, 0x33));
    clsDIBFilter f;
    f.BrightenDarken(d, 0.1f);
    EXPECT_EQ(At(d, 0, 0), 0x331A1A1Au);
    EXPECT_EQ(At(d, 1, 0), 0x337EFFFFu);  // 255 stays 255, 230 + 26 = 256 clamps
    EXPECT_EQ(At(d, 2, 0), 0x33243435u);
    // Brightening and then darkening by the same step restores only channels that did not clamp.
    // 0x64 went to 0x7E and returns to 0x64, but 0xE6 and 0xFF both stopped at 255 and now come
    // down to 229 (0xE5).
    f.BrightenDarken(d, -0.1f);
    EXPECT_EQ(At(d, 0, 0), 0x33000000u);
    EXPECT_EQ(At(d, 1, 0), 0x3364E5E5u);
    EXPECT_EQ(At(d, 2, 0), 0x330A1A1Bu);
}

TEST(BrightenDarken, BelowTheStepGivesZero) {
    clsDIB d;
    // The channels 25, 26 and 27 sit around the step of 26: the first would become -1 and clamps
    // to 0, the second reaches 0 exactly, the third leaves 1.
    ASSERT_TRUE(MakeRows(d, 3, 1, {0x191919, 0x1A1A1A, 0x1B1B1B}));
    clsDIBFilter f;
    f.BrightenDarken(d, -0.1f);
    EXPECT_EQ(At(d, 0, 0), 0x000000u);
    EXPECT_EQ(At(d, 1, 0), 0x000000u);
    EXPECT_EQ(At(d, 2, 0), 0x010101u);
}

TEST(BrightenDarken, FactorZeroReturnsAtOnce) {
    clsDIB d;
    ASSERT_TRUE(MakeUniform(d, 3, 3, Grey(100)));
    clsDIBFilter f;
    Recorder r(f);
    f.BrightenDarken(d, 0.0f);
    // Negative zero compares equal to zero, so it takes the same early exit: no pixel work, no
    // progress and no end event.
    f.BrightenDarken(d, -0.0f);
    EXPECT_TRUE(r.percents.empty());
    EXPECT_EQ(r.ends, 0);
    EXPECT_EQ(At(d, 1, 1), Grey(100));
}

TEST(BrightenDarken, NoBitmapNoEvents) {
    clsDIB empty;
    clsDIBFilter f;
    Recorder r(f);
    f.BrightenDarken(empty, 0.1f);
    EXPECT_TRUE(r.percents.empty());
    EXPECT_EQ(r.ends, 0);
}

TEST(BrightenDarken, ProgressPerRowThenEnd) {
    clsDIB d;
    ASSERT_TRUE(MakeUniform(d, 2, 3, Grey(10)));
    clsDIBFilter f;
    Recorder r(f);
    f.BrightenDarken(d, 0.1f);
    // The percentage is row / (rows - 1) x 100, so the first of several rows reports 0 and the
    // last 100.
    EXPECT_EQ(r.percents, Series({0, 50, 100}));
    EXPECT_EQ(r.ends, 1);
    EXPECT_EQ(FilterAccess::LastPercent(f), 100);
}

TEST(BrightenDarken, TwoHundredOneRowsRepeatPercents) {
    clsDIB d;
    ASSERT_TRUE(MakeUniform(d, 1, 201, Grey(10)));
    clsDIBFilter f;
    Recorder r(f);
    f.BrightenDarken(d, 0.1f);
    ASSERT_EQ(r.percents.size(), 201u);
    // With 201 rows the percentage is y / 2, and ties go to even: 0.5 gives 0, 1.5 gives 2, 2.5
    // gives 2, 3.5 gives 4. An event is raised for each row even when the number repeats.
    EXPECT_EQ(std::vector<int32_t>(r.percents.begin(), r.percents.begin() + 8), Series({0, 0, 1, 2, 2, 2, 3, 4}));
    EXPECT_EQ(r.percents.back(), 100);
    EXPECT_EQ(r.ends, 1);
}

// With one row, rows - 1 is 0 and there is no percentage to report. The row is still filtered (10
// + 26 = 36) and the end event still comes.
TEST(BrightenDarken, OneRowIsFilteredWithoutProgress) {
    clsDIB d;
    ASSERT_TRUE(MakeUniform(d, 4, 1, Grey(10)));
    clsDIBFilter f;
    Recorder r(f);
    f.BrightenDarken(d, 0.1f);
    EXPECT_EQ(At(d, 3, 0), Grey(36));
    EXPECT_TRUE(r.percents.empty());
    EXPECT_EQ(r.ends, 1);
}

TEST(BrightenDarken, NoProgressSilencesOnlyUpTo1001InBothDirections) {
    {
        clsDIB d;
        ASSERT_TRUE(MakeUniform(d, 1001, 1001, Grey(10)));
        clsDIBFilter f;
        Recorder r(f);
        // 1001 is the largest size in both directions at which the last argument still silences
        // progress. The end event is raised regardless, so a listener can rely on it to finish.
        f.BrightenDarken(d, 0.1f, -1, true);
        EXPECT_TRUE(r.percents.empty());
        EXPECT_EQ(r.ends, 1);
        EXPECT_EQ(At(d, 1000, 1000), Grey(36));
    }
    {
        clsDIB d;
        // Width alone over the limit is enough to bring progress back, however few rows there are:
        // one event for each of the 10 rows.
        ASSERT_TRUE(MakeUniform(d, 1002, 10, Grey(10)));
        clsDIBFilter f;
        Recorder r(f);
        f.BrightenDarken(d, 0.1f, -1, true);
        EXPECT_EQ(r.percents.size(), 10u);
        EXPECT_EQ(r.percents.back(), 100);
        EXPECT_EQ(r.ends, 1);
    }
    {
        clsDIB d;
        // Height alone over the limit does the same, here with one event for each of the 1002
        // rows.
        ASSERT_TRUE(MakeUniform(d, 2, 1002, Grey(10)));
        clsDIBFilter f;
        Recorder r(f);
        f.BrightenDarken(d, 0.1f, -1, true);
        EXPECT_EQ(r.percents.size(), 1002u);
        EXPECT_EQ(r.ends, 1);
    }
    {
        clsDIB d;
        ASSERT_TRUE(MakeUniform(d, 3, 3, Grey(10)));
        clsDIBFilter f;
        Recorder r(f);
        f.BrightenDarken(d, 0.1f, -1, true);
        EXPECT_TRUE(r.percents.empty());
        EXPECT_EQ(r.ends, 1);
    }
}

TEST(BrightenDarken, ExcludeColourSparesExactlyItsPixels) {
    // Exclude colour 0x00BBGGRR = red 0x11, green 0x22, blue 0x33: stored 0x112233.
    clsDIB d;
    // The second pixel misses the exclude colour by one in blue, and the third has its bytes in
    // the reverse order. Both must change, which shows that the match is exact and that the
    // exclude colour is converted from red-low to the stored blue-low order before comparing.
    ASSERT_TRUE(MakeRows(d, 3, 1, {0x112233, 0x112234, 0x332211}, 0x80));
    clsDIBFilter f;
    f.BrightenDarken(d, 0.1f, 0x00332211);
    EXPECT_EQ(At(d, 0, 0), 0x80112233u);
    EXPECT_EQ(At(d, 1, 0), 0x802B3C4Eu);
    EXPECT_EQ(At(d, 2, 0), 0x804D3C2Bu);
    // -1 (and any negative value) spares nothing.
    clsDIB e;
    // Neither call spares a pixel: white goes 255, 229, 255 and black goes 0, 0, 26.
    ASSERT_TRUE(MakeRows(e, 2, 1, {0xFFFFFF, 0x000000}));
    f.BrightenDarken(e, -0.1f, -1);
    f.BrightenDarken(e, 0.1f, -5);
    EXPECT_EQ(At(e, 0, 0), Grey(255));
    EXPECT_EQ(At(e, 1, 0), Grey(26));
}

TEST(BrightenDarken, KeepsTheFourthByte) {
    // The step is round(0.3 x 255) = 77, so channels above 178 would pass 255. A sum written back
    // without clamping would carry into the neighbouring byte and, from red, into the fourth byte
    // checked here.
    clsDIB d;
    ASSERT_TRUE(MakeAllValues(d, 0xC4));
    clsDIBFilter f;
    f.BrightenDarken(d, 0.3f);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(At(d, x, y) >> 24, 0xC4u);
}

// Left open: a step beyond a 16-bit Integer saturates (every channel clamps as with +-1).
TEST(BrightenDarken, HugeFactorsSaturate) {
    clsDIB d;
    ASSERT_TRUE(MakeRows(d, 2, 2, {0x000000, 0x7F7F7F, 0xFFFFFF, 0x102030}));
    clsDIBFilter f;
    Recorder r(f);
    // 200 x 255 = 51000 is beyond 32767, the top of a 16-bit integer, and -1e30 is far beyond the
    // bottom. The sign has to survive the limiting, so that the first call ends at 255 everywhere
    // and the second at 0.
    f.BrightenDarken(d, 200.0f);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(At(d, x, y), Grey(255));
    f.BrightenDarken(d, -1e30f);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(At(d, x, y), Grey(0));
    EXPECT_EQ(r.percents, Series({0, 100, 0, 100}));
    EXPECT_EQ(r.ends, 2);
}

// ---------------------------------------------------------------- BrightenDarken2

TEST(BrightenDarken2, BlackIsSparedOnlyUnderWhiteMask) {
    // Row 0: black under white mask, black under grey mask, red under white mask.
    clsDIB d, mask;
    // With exclude colour 0 a pixel is spared only if it is black and its mask pixel is exactly
    // 0xFFFFFF. The second mask value is one short of white, so that black pixel is brightened to
    // 0x1A; the third pixel is not black, so its white mask does not help it.
    ASSERT_TRUE(MakeRows(d, 3, 1, {0x000000, 0x000000, 0x800000}, 0x11));
    ASSERT_TRUE(MakeRows(mask, 3, 1, {0xFFFFFF, 0xFFFFFE, 0xFFFFFF}));
    clsDIBFilter f;
    Recorder r(f);
    f.BrightenDarken2(d, mask, 0.1f, 0);
    EXPECT_EQ(At(d, 0, 0), 0x11000000u);
    EXPECT_EQ(At(d, 1, 0), 0x111A1A1Au);
    EXPECT_EQ(At(d, 2, 0), 0x119A1A1Au);
    EXPECT_TRUE(r.percents.empty());  // one row
    EXPECT_EQ(r.ends, 1);
}

TEST(BrightenDarken2, WithoutExcludeColourTheMaskSparesNothing) {
    clsDIB d, mask;
    ASSERT_TRUE(MakeUniform(d, 2, 3, Grey(0)));
    ASSERT_TRUE(MakeUniform(mask, 2, 3, Grey(255)));
    clsDIBFilter f;
    Recorder r(f);
    // The exclude colour is left at its default, so black under a white mask is brightened like
    // the rest, by round(0.05 x 255) = 13.
    f.BrightenDarken2(d, mask, 0.05f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(At(d, x, y), Grey(13));
    EXPECT_EQ(r.percents, Series({0, 50, 100}));
    EXPECT_EQ(r.ends, 1);
    EXPECT_EQ(FilterAccess::LastPercent(f), 100);
}

TEST(BrightenDarken2, MaskOfOtherSizeOrWithoutBitmapChangesNothing) {
    clsDIB d, wide, tall, none;
    ASSERT_TRUE(MakeUniform(d, 2, 2, Grey(50)));
    // Each of these masks differs from the image in one dimension only, so width and height are
    // both shown to be compared.
    ASSERT_TRUE(MakeUniform(wide, 3, 2, Grey(0)));
    ASSERT_TRUE(MakeUniform(tall, 2, 3, Grey(0)));
    clsDIBFilter f;
    Recorder r(f);
    f.BrightenDarken2(d, wide, 0.1f);
    f.BrightenDarken2(d, tall, 0.1f);
    f.BrightenDarken2(d, none, 0.1f);
    f.BrightenDarken2(none, d, 0.1f);
    // Here the sizes match, and it is the zero factor that stops the call. All five calls leave
    // without an end event.
    f.BrightenDarken2(d, d, 0.0f);
    EXPECT_EQ(At(d, 0, 0), Grey(50));
    EXPECT_EQ(At(d, 1, 1), Grey(50));
    EXPECT_TRUE(r.percents.empty());
    EXPECT_EQ(r.ends, 0);
}

TEST(BrightenDarken2, NoProgressOnSmallImages) {
    clsDIB d, mask;
    ASSERT_TRUE(MakeUniform(d, 3, 3, Grey(0)));
    ASSERT_TRUE(MakeUniform(mask, 3, 3, Grey(0)));
    clsDIBFilter f;
    Recorder r(f);
    f.BrightenDarken2(d, mask, -0.1f, 0, true);
    EXPECT_TRUE(r.percents.empty());
    EXPECT_EQ(r.ends, 1);
    EXPECT_EQ(At(d, 1, 1), Grey(0));
}

// ---------------------------------------------------------------- Fade

TEST(Fade, FiftyUniformBlendsHalfWithWhite) {
    clsDIB d;
    // At 50 percent the added share is round(127.5) = 128 and half of the old value is kept: 0
    // gives 128, 100 gives 178, and 255 gives 255.5, which rounds to 256 and clamps.
    ASSERT_TRUE(MakeRows(d, 4, 1, {Grey(0), Grey(1), Grey(100), Grey(255)}, 0x42));
    clsDIBFilter f;
    f.Fade(d, 50);
    EXPECT_EQ(At(d, 0, 0), 0x42000000u | Grey(128));
    EXPECT_EQ(At(d, 1, 0), 0x42000000u | Grey(128));  // 128.5 rounds to even
    EXPECT_EQ(At(d, 2, 0), 0x42000000u | Grey(178));
    EXPECT_EQ(At(d, 3, 0), 0x42000000u | Grey(255));
}

TEST(Fade, PercentIsTakenAbsoluteAndLimitedTo100) {
    // Any value whose magnitude reaches 100 keeps nothing of the pixel and adds 255, giving white.
    // -32768 is included because its magnitude does not fit a 16-bit integer.
    for (int pct : {100, 150, -150, 32767, -32768}) {
        clsDIB d;
        ASSERT_TRUE(MakeRows(d, 3, 1, {0x000000, 0x123456, 0xFEDCBA}));
        clsDIBFilter f;
        f.Fade(d, pct);
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At(d, x, 0), Grey(255)) << pct;
    }
    clsDIB a, b;
    ASSERT_TRUE(MakeAllValues(a));
    ASSERT_TRUE(MakeAllValues(b));
    clsDIBFilter f;
    f.Fade(a, 50);
    f.Fade(b, -50);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(At(a, x, y), At(b, x, y));
}

TEST(Fade, GrowingWithTheColumn) {
    clsDIB d;
    ASSERT_TRUE(MakeUniform(d, 3, 2, Grey(100)));
    clsDIBFilter f;
    f.Fade(d, 50, -1, 4);
    // Column 0 none, column 1 half strength (f 0.25: keep 0.75, add 64), column 2 full.
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(At(d, 0, y), Grey(100));
        EXPECT_EQ(At(d, 1, y), Grey(139));
        EXPECT_EQ(At(d, 2, y), Grey(178));
    }
    clsDIB e;
    ASSERT_TRUE(MakeUniform(e, 3, 2, Grey(100)));
    // Direction 3 is the mirror of 4: full strength in column 0, none in the last column.
    f.Fade(e, 50, -1, 3);
    EXPECT_EQ(At(e, 0, 1), Grey(178));
    EXPECT_EQ(At(e, 1, 1), Grey(139));
    EXPECT_EQ(At(e, 2, 1), Grey(100));
}

TEST(Fade, RampsByMemoryRow) {
    clsDIB d;
    ASSERT_TRUE(MakeUniform(d, 2, 3, Grey(100)));
    clsDIBFilter f;
    Recorder r(f);
    f.Fade(d, 50, -1, 1);
    EXPECT_EQ(At(d, 0, 0), Grey(100));  // memory row 0: the bottom of the picture
    EXPECT_EQ(At(d, 1, 1), Grey(139));
    EXPECT_EQ(At(d, 0, 2), Grey(178));
    EXPECT_EQ(r.percents, Series({0, 50, 100}));
    EXPECT_EQ(r.ends, 1);
    clsDIB e;
    ASSERT_TRUE(MakeUniform(e, 2, 3, Grey(100)));
    // Direction 2 reverses the ramp, with full strength in memory row 0 and none in the last row.
    f.Fade(e, 50, -1, 2);
    EXPECT_EQ(At(e, 0, 0), Grey(178));
    EXPECT_EQ(At(e, 1, 1), Grey(139));
    EXPECT_EQ(At(e, 0, 2), Grey(100));
}

TEST(Fade, OtherDirectionsAreUniform) {
    // Only directions 1 to 4 select a ramp. Values just outside that range and far from it fall
    // back to full strength for each pixel.
    for (int dir : {-1, 0, 5, 100}) {
        clsDIB d;
        ASSERT_TRUE(MakeUniform(d, 3, 3, Grey(100)));
        clsDIBFilter f;
        f.Fade(d, 50, -1, dir);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(At(d, x, y), Grey(178)) << dir;
    }
}

// Left open: a ramp over a single row or column (0 / 0) takes the full strength.
TEST(Fade, SingleLineRampTakesFullStrength) {
    clsDIB row, col;
    ASSERT_TRUE(MakeUniform(row, 3, 1, Grey(100)));
    ASSERT_TRUE(MakeUniform(col, 1, 3, Grey(100)));
    clsDIBFilter f;
    Recorder r(f);
    f.Fade(row, 50, -1, 1);
    EXPECT_EQ(At(row, 0, 0), Grey(178));
    f.Fade(row, 50, -1, 2);
    EXPECT_EQ(At(row, 2, 0), Grey(217));  // 0.5 x 178 + 128
    f.Fade(col, 50, -1, 3);
    EXPECT_EQ(At(col, 0, 0), Grey(178));
    f.Fade(col, 50, -1, 4);
    EXPECT_EQ(At(col, 0, 2), Grey(217));
    // Directions along the other axis keep their ramp.
    clsDIB row2;
    ASSERT_TRUE(MakeUniform(row2, 3, 1, Grey(100)));
    f.Fade(row2, 50, -1, 4);
    EXPECT_EQ(At(row2, 0, 0), Grey(100));
    EXPECT_EQ(At(row2, 2, 0), Grey(178));
    // Only the two fades of the three-row image report progress. The three fades of one-row images
    // stay silent, yet each of the five calls raises its end event.
    EXPECT_EQ(r.percents, Series({0, 50, 100, 0, 50, 100}));
    EXPECT_EQ(r.ends, 5);
}

TEST(Fade, ExcludeColourComparesTheWholeLong) {
    clsDIB d;
    ASSERT_TRUE(MakeRows(d, 2, 1, {0x112233, 0x000000}));
    clsDIBFilter f;
    f.Fade(d, 100, 0x00332211);
    EXPECT_EQ(At(d, 0, 0), 0x112233u);
    EXPECT_EQ(At(d, 1, 0), Grey(255));
    // Red + 256 x green + 65536 x blue never exceeds &HFFFFFF: a larger value spares nothing.
    clsDIB e;
    ASSERT_TRUE(MakeRows(e, 1, 1, {0x112233}));
    // The low three bytes match the pixel, but the top byte makes the number larger than any
    // colour, so nothing is equal to it and the pixel fades to white.
    f.Fade(e, 100, 0x01332211);
    EXPECT_EQ(At(e, 0, 0), Grey(255));
}

TEST(Fade, WorksInPlaceOnAnyBitmapAndStopsWithoutOne) {
    clsDIB empty;
    clsDIBFilter f;
    Recorder r(f);
    f.Fade(empty, 50);
    f.Fade2(empty, 50);
    EXPECT_TRUE(r.percents.empty());
    EXPECT_EQ(r.ends, 0);
}

// ---------------------------------------------------------------- Fade2

TEST(Fade2, FiftyGrowingWithTheRow) {
    // The three rows hold the same five values, so differences between rows in the result come
    // from the ramp alone.
    std::vector<uint32_t> px;
    for (int y = 0; y < 3; ++y)
        for (int v : {0, 1, 3, 100, 255}) px.push_back(Grey(v));
    clsDIB d;
    ASSERT_TRUE(MakeRows(d, 5, 3, px, 0x99));
    clsDIBFilter f;
    Recorder r(f);
    // In Fade2 only the added share follows the ramp, while the kept part stays at 0.5 in all
    // rows. Where the ramp is zero the pixel is therefore halved, not left alone as it is in Fade.
    f.Fade2(d, 50, -1, 1);
    const int vals[5] = {0, 1, 3, 100, 255};
    for (int x = 0; x < 5; ++x) {
        const int c = vals[x];
        // Row 0: round(0.5 c); row 1: round(0.5 c + 64); row 2: round(0.5 c + 128).
        EXPECT_EQ(At(d, x, 0), 0x99000000u | Grey(basic::CLng(0.5 * c)));
        EXPECT_EQ(At(d, x, 1), 0x99000000u | Grey(filter_detail::Clamp255(basic::CLng(0.5 * c + 64))));
        EXPECT_EQ(At(d, x, 2), 0x99000000u | Grey(filter_detail::Clamp255(basic::CLng(0.5 * c + 128))));
    }
    EXPECT_EQ(Blue(At(d, 1, 0)), 0);    // 0.5 rounds to even
    EXPECT_EQ(Blue(At(d, 2, 0)), 2);    // 1.5 rounds to even
    EXPECT_EQ(Blue(At(d, 4, 2)), 255);  // 255.5 clamps
    EXPECT_EQ(r.percents, Series({0, 50, 100}));
    EXPECT_EQ(r.ends, 1);
}

TEST(Fade2, ShrinkingWithTheColumnAndUniform) {
    clsDIB d;
    ASSERT_TRUE(MakeUniform(d, 3, 1, Grey(100)));
    clsDIBFilter f;
    // The shares are 128, 64 and 0 on top of the kept 50, giving 178, 114 and 50.
    f.Fade2(d, 50, -1, 3);
    EXPECT_EQ(At(d, 0, 0), Grey(178));
    EXPECT_EQ(At(d, 1, 0), Grey(114));
    EXPECT_EQ(At(d, 2, 0), Grey(50));
    clsDIB u;
    ASSERT_TRUE(MakeUniform(u, 3, 1, Grey(100)));
    // -150 is taken as 150 and limited to 100, so nothing is kept and 255 is added.
    f.Fade2(u, -150);
    EXPECT_EQ(At(u, 1, 0), Grey(255));
}

TEST(Fade2, SingleLineRampTakesTheFullShare) {
    clsDIB row;
    ASSERT_TRUE(MakeUniform(row, 2, 1, Grey(100)));
    clsDIBFilter f;
    // Row direction over one row and, below, column direction over one column would both divide 0
    // by 0. The full share of 128 is used instead: 50 + 128 = 178.
    f.Fade2(row, 50, -1, 2);
    EXPECT_EQ(At(row, 0, 0), Grey(178));
    clsDIB col;
    ASSERT_TRUE(MakeUniform(col, 1, 2, Grey(100)));
    f.Fade2(col, 50, -1, 4);
    EXPECT_EQ(At(col, 0, 1), Grey(178));
}

TEST(Fade2, ExcludeColourSpared) {
    clsDIB d;
    // Pure blue is stored as 0x0000FF but passed as 0x00FF0000. The pixel with blue 254 is one off
    // and must turn white.
    ASSERT_TRUE(MakeRows(d, 2, 2, {0x0000FF, 0x0000FE, 0x0000FF, 0x000000}));
    clsDIBFilter f;
    f.Fade2(d, 100, 0x00FF0000);  // blue
    EXPECT_EQ(At(d, 0, 0), 0x0000FFu);
    EXPECT_EQ(At(d, 1, 0), Grey(255));
    EXPECT_EQ(At(d, 0, 1), 0x0000FFu);
    EXPECT_EQ(At(d, 1, 1), Grey(255));
}

// ---------------------------------------------------------------- Contrast

TEST(Contrast, OneAndZeroLeaveTheImage) {
    clsDIB d, ref;
    ASSERT_TRUE(MakeAllValues(d, 0x77));
    ASSERT_TRUE(MakeAllValues(ref, 0x77));
    clsDIBFilter f;
    Recorder r(f);
    // Contrast 1 with brightness 0 has no early exit like the zero factor of BrightenDarken: the
    // pixels stay the same, but progress for each row and the end event are still raised.
    f.Contrast(d, 1.0f, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(At(d, x, y), At(ref, x, y));
    EXPECT_EQ(r.percents.size(), 16u);
    EXPECT_EQ(r.percents[1], 7);  // round(1 / 15 x 100)
    EXPECT_EQ(r.percents.back(), 100);
    EXPECT_EQ(r.ends, 1);
    EXPECT_EQ(FilterAccess::LastPercent(f), 100);
}

TEST(Contrast, DoublingAboutTheMiddle) {
    clsDIB d;
    ASSERT_TRUE(MakeRows(d, 3, 1, {Grey(100), Grey(200), 0x80FF00}, 0xE1));
    clsDIBFilter f;
    // Values are stretched away from 128: 100 becomes 2 x (100 - 128) + 128 = 72, and 200 becomes
    // 272, which clamps.
    f.Contrast(d, 2.0f, 0);
    EXPECT_EQ(At(d, 0, 0), 0xE1000000u | Grey(72));
    EXPECT_EQ(At(d, 1, 0), 0xE1000000u | Grey(255));
    EXPECT_EQ(At(d, 2, 0), 0xE180FF00u);  // 128 stays, 255 -> 382 clamps, 0 -> -128 clamps
}

TEST(Contrast, ZeroContrastGivesMiddlePlusBrightness) {
    // Contrast 0 collapses each channel to 128 before brightness is added: 50 gives 178 and -50
    // gives 78, while 200 and -200 run past the ends and clamp to 255 and 0.
    for (int b : {0, 50, -50, 200, -200}) {
        clsDIB d;
        ASSERT_TRUE(MakeAllValues(d));
        clsDIBFilter f;
        f.Contrast(d, 0.0f, b);
        const uint32_t want = Grey(filter_detail::Clamp255(128 + b));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) EXPECT_EQ(At(d, x, y), want) << b;
    }
}

TEST(Contrast, RoundsHalvesToEvenAndAddsBrightness) {
    clsDIB d;
    ASSERT_TRUE(MakeRows(d, 3, 1, {Grey(129), Grey(131), Grey(250)}));
    clsDIBFilter f;
    f.Contrast(d, 0.5f, 0);
    EXPECT_EQ(At(d, 0, 0), Grey(128));  // 128.5
    EXPECT_EQ(At(d, 1, 0), Grey(130));  // 129.5
    EXPECT_EQ(At(d, 2, 0), Grey(189));
    clsDIB e;
    ASSERT_TRUE(MakeRows(e, 2, 1, {Grey(10), Grey(250)}));
    // With contrast 1 only the brightness acts: 10 - 20 is below zero and clamps, 250 - 20 is 230.
    f.Contrast(e, 1.0f, -20);
    EXPECT_EQ(At(e, 0, 0), Grey(0));
    EXPECT_EQ(At(e, 1, 0), Grey(230));
}

TEST(Contrast, OneRowAndNoBitmap) {
    clsDIB d, empty;
    ASSERT_TRUE(MakeUniform(d, 5, 1, Grey(0)));
    clsDIBFilter f;
    Recorder r(f);
    f.Contrast(empty, 2.0f, 10);
    EXPECT_EQ(r.ends, 0);
    f.Contrast(d, 1.0f, 10);
    EXPECT_EQ(At(d, 4, 0), Grey(10));
    EXPECT_TRUE(r.percents.empty());
    EXPECT_EQ(r.ends, 1);
}

// ---------------------------------------------------------------- against the formulas

// Each tone member on a random image, pixel by pixel against its formula written out plainly.
TEST(ToneFormulas, MatchPixelByPixel) {
    // Both sides are above 1, so the ramp divisors H - 1 = 4 and W - 1 = 6 are never zero. They
    // differ, so a mix-up of rows and columns would show.
    const int W = 7, H = 5;
    // Compares the fourth byte and then each colour channel with formula(x, y, c), where c is the
    // original channel value. A failed ASSERT leaves only this lambda, so the remaining
    // combinations are still run.
    auto check = [&](const char* what, clsDIB& orig, clsDIB& got, auto formula) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint32_t o = At(orig, x, y), g = At(got, x, y);
                ASSERT_EQ(g >> 24, o >> 24) << what;
                for (int ch = 0; ch < 3; ++ch) {
                    const int c = int((o >> (8 * ch)) & 0xFF);
                    ASSERT_EQ(int((g >> (8 * ch)) & 0xFF), formula(x, y, c)) << what << " at " << x << "," << y;
                }
            }
    };
    // Rounds first and clamps afterwards; ties go to the even integer.
    auto clampL = [](double v) { return int(filter_detail::Clamp255(basic::CLng(v))); };
    for (unsigned seed = 1; seed <= 3; ++seed) {
        clsDIB orig;
        ASSERT_TRUE(MakeRandom(orig, W, H, seed));
        for (float factor : {0.1f, -0.37f, 0.004f, 0.9f}) {
            clsDIB d;
            ASSERT_TRUE(MakeRandom(d, W, H, seed));
            clsDIBFilter f;
            f.BrightenDarken(d, factor);
            // The single value has to be widened, not replaced by the decimal: 0.9f is slightly
            // below 0.9, so the product is just under 229.5 and the step is 229, where an exact
            // 0.9 would tie and give 230.
            const int step = basic::CInt(double(factor) * 255);
            check("BrightenDarken", orig, d, [&](int, int, int c) { return int(filter_detail::Clamp255(c + step)); });
        }
        for (int pct : {0, 1, 33, 50, 77, 100})
            for (int dir : {-1, 1, 2, 3, 4}) {
                // Sets the ramp as the fraction n / dd, running from 0 to 1 across the image.
                // Direction -1 keeps 1 / 1, which is full strength.
                auto ramp = [&](int x, int y, double& n, double& dd) {
                    n = 1, dd = 1;
                    if (dir == 1) n = y, dd = H - 1;
                    if (dir == 2) n = H - 1 - y, dd = H - 1;
                    if (dir == 3) n = W - 1 - x, dd = W - 1;
                    if (dir == 4) n = x, dd = W - 1;
                };
                // The percentage is narrowed to single precision here, and later products start
                // from that narrowed value. Keeping it in double could move a result that lies
                // close to a rounding tie.
                const float p = float(std::abs(pct) / 100.0);
                clsDIB d;
                ASSERT_TRUE(MakeRandom(d, W, H, seed));
                clsDIBFilter f;
                f.Fade(d, pct, -1, dir);
                check("Fade", orig, d, [&](int x, int y, int c) {
                    double n, dd;
                    ramp(x, y, n, dd);
                    // In Fade the ramp scales the strength itself, so both the added and the kept
                    // part depend on the position. For 50 percent, direction 4 and x = 3, fs is
                    // 0.5 x 3 / 6 = 0.25, which adds 64 and keeps 0.75.
                    const float fs = dir >= 1 && dir <= 4 ? float(double(p) * n / dd) : p;
                    const int add = basic::CLng(double(fs) * 255);
                    const float keep = float(1 - double(fs));
                    return clampL(double(keep) * c + add);
                });
                clsDIB d2;
                ASSERT_TRUE(MakeRandom(d2, W, H, seed));
                f.Fade2(d2, pct, -1, dir);
                check("Fade2", orig, d2, [&](int x, int y, int c) {
                    double n, dd;
                    ramp(x, y, n, dd);
                    const int A = basic::CLng(double(p) * 255);
                    const float keep = float(1 - double(p));
                    // In Fade2 the share is rounded to an integer before the ramp and once more
                    // after it. At 1 percent A is round(2.55) = 3; in direction 4, x = 1 gives 3 /
                    // 6 = 0.5, so 0, and x = 3 gives 1.5, so 2.
                    const int a = dir >= 1 && dir <= 4 ? basic::CLng(double(A * int(n)) / dd) : A;
                    return clampL(double(keep) * c + a);
                });
            }
        for (float k : {0.0f, 0.3f, 1.0f, 1.7f, 3.1f})
            for (int b : {-40, 0, 25}) {
                clsDIB d;
                ASSERT_TRUE(MakeRandom(d, W, H, seed));
                clsDIBFilter f;
                f.Contrast(d, k, b);
                check("Contrast", orig, d, [&](int, int, int c) {
                    // The stretched value is rounded but not clamped until brightness has been
                    // added. For k = 3.1, c = 200 and b = -40 it is 351 - 40 = 311, which clamps
                    // to 255; clamping before the addition would give 215.
                    const int v = k == 1.0f ? c : basic::CLng(double(k) * (c - 128) + 128);
                    return int(filter_detail::Clamp255(v + b));
                });
            }
    }
}

}  // namespace test_tone

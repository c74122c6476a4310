// Pixelate, grainize and noise on small bitmaps.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "platform/basic/basic.h"
#include "tests/filters/filter_test_util.h"

namespace test_grain {

using namespace filter_test;

namespace {

// Checks the block, grain and noise filters on small pictures, largely against results recomputed
// in the test. Grainize and AddNoise draw from a generator shared by the whole program, so their
// tests set its state first, run the filter, and then replay the same draws. Draws and StateAfter
// do that replay and put the state back, which lets a test compare the generator's final state and
// so check how many values the filter used. NoiseOracle is the model for AddNoise and consumes the
// replayed draws in the same order as the filter.
constexpr uint32_t Rgb(int r, int g, int b) { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b); }

// A picture whose pixels differ: (x, y) -> red x * 20 + 1, green y * 20 + 2, blue x + y (bytes).
std::vector<uint32_t> Distinct(int w, int h) {
    // The masks keep red and green in a byte: column 13 gives 261, stored as 5. Red repeats only
    // after 64 columns, because 20 * 64 is the first multiple of 256, so pixels in the widths used
    // here stay distinct.
    std::vector<uint32_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.push_back(Rgb((x * 20 + 1) & 0xFF, (y * 20 + 2) & 0xFF, x + y));
    return px;
}

uint32_t Pick(const std::vector<uint32_t>& px, int w, int x, int y) { return px[size_t(y) * w + x]; }

// The next n values of the shared generator from a given state, leaving the state as it was.
std::vector<float> Draws(uint32_t state, size_t n) {
    // The state is saved and restored because tests call this after the filter has run and then
    // compare RndState. Without the restore they would see the state left by this replay.
    const uint32_t keep = basic::RndState();
    basic::SetRndState(state);
    std::vector<float> v;
    for (size_t i = 0; i < n; ++i) v.push_back(basic::Rnd());
    basic::SetRndState(keep);
    return v;
}

// Advances the generator n times from the given state and returns where it ends, leaving the
// present state untouched. If a filter ends on the same state, it drew n values, neither fewer nor
// more.
uint32_t StateAfter(uint32_t state, size_t n) {
    const uint32_t keep = basic::RndState();
    basic::SetRndState(state);
    for (size_t i = 0; i < n; ++i) basic::Rnd();
    const uint32_t after = basic::RndState();
    basic::SetRndState(keep);
    return after;
}

}  // namespace

// ---- Pixelate ----

TEST(Pixelate, StepOneMovesThePictureByOnePixel) {
    const int w = 4, h = 3;
    const auto px = Distinct(w, h);
    clsDIB d;
    ASSERT_TRUE(MakeRows(d, w, h, px, 0x66));
    clsDIBFilter f;
    Recorder rec(f);
    f.Pixelate(d, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each block takes the pixel one right and one below its origin. The last column and
            // row cannot be origins, since that pixel would lie outside, so they fall back to the
            // one before. With w = 4, columns 0, 1, 2, 3 read from 1, 2, 3, 3.
            const int sx = (x < w - 1 ? x : w - 2) + 1, sy = (y < h - 1 ? y : h - 2) + 1;
            EXPECT_EQ(At(d, x, y), 0x66000000u | Pick(px, w, sx, sy)) << x << "," << y;
        }
    EXPECT_EQ(rec.percents, (std::vector<int32_t>{0, 50, 100}));  // one band per row
    EXPECT_EQ(rec.ends, 1);
}

TEST(Pixelate, FiveByFiveStepFourIsOneBlock) {
    const auto px = Distinct(5, 5);
    clsDIB d;
    ASSERT_TRUE(MakeRows(d, 5, 5, px));
    clsDIBFilter f;
    Recorder rec(f);
    f.Pixelate(d, 4);
    // Origins would be 0 and 4, but 4 is the last column and row, so those pixels join the block
    // at 0. The whole picture takes the colour of (1, 1).
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(At(d, x, y) & 0xFFFFFF, Pick(px, 5, 1, 1));
    // The band at row 4 still raises its percent, 4 of H - 1 = 4, although it starts no block of
    // its own.
    EXPECT_EQ(rec.percents, (std::vector<int32_t>{0, 100}));
    EXPECT_EQ(rec.ends, 1);
    EXPECT_EQ(FilterAccess::LastPercent(f), 100);
}

TEST(Pixelate, BlocksFollowTheirOriginsAndTheLastBandEndsBelow100) {
    const int w = 7, h = 6, step = 3;
    const auto px = Distinct(w, h);
    clsDIB d;
    ASSERT_TRUE(MakeRows(d, w, h, px, 0x09));
    clsDIBFilter f;
    Recorder rec(f);
    f.Pixelate(d, step);
    // Gives the origin of the block covering v. With step 3 and 7 columns, column 6 is an origin
    // and also the last, so it moves back to 3 and reads column 4. With 6 rows, row 5 belongs to
    // origin 3 and needs no such move.
    auto origin = [step](int v, int side) {
        int o = (v / step) * step;
        if (o == side - 1) o -= step;  // a last column / row that is an origin: the block before
        return o;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(At(d, x, y), 0x09000000u | Pick(px, w, origin(x, w) + 1, origin(y, h) + 1)) << x << "," << y;
    EXPECT_EQ(rec.percents, (std::vector<int32_t>{0, 60}));  // bands 0 and 3 of H - 1 = 5
    EXPECT_EQ(FilterAccess::LastPercent(f), 60);
    EXPECT_EQ(rec.ends, 1);
}

TEST(Pixelate, OnePixelWideOrHighChangesNothingButRaisesItsEvents) {
    {
        // A picture one pixel wide has no column to the right of an origin, so no block can be
        // formed. The bands are still walked, and three rows with step 1 raise three percents.
        const auto px = Distinct(1, 3);
        clsDIB d;
        ASSERT_TRUE(MakeRows(d, 1, 3, px));
        clsDIBFilter f;
        Recorder rec(f);
        f.Pixelate(d, 1);
        for (int y = 0; y < 3; ++y) EXPECT_EQ(At(d, 0, y) & 0xFFFFFF, px[size_t(y)]);
        EXPECT_EQ(rec.percents, (std::vector<int32_t>{0, 50, 100}));
        EXPECT_EQ(rec.ends, 1);
    }
    {
        // A single row leaves H - 1 = 0 as the divisor, so no percent is raised, but the run still
        // counts as finished and raises its end event.
        const auto px = Distinct(4, 1);
        clsDIB d;
        ASSERT_TRUE(MakeRows(d, 4, 1, px));
        clsDIBFilter f;
        Recorder rec(f);
        f.Pixelate(d, 2);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(d, x, 0) & 0xFFFFFF, px[size_t(x)]);
        EXPECT_TRUE(rec.percents.empty());
        EXPECT_EQ(rec.ends, 1);
    }
}

TEST(Pixelate, StepBelowOneIsRefused) {
    // A refused step must not look like a finished run: unlike the one-row picture above, it does
    // not even raise the end event.
    for (int step : {0, -2}) {
        const auto px = Distinct(3, 3);
        clsDIB d;
        ASSERT_TRUE(MakeRows(d, 3, 3, px));
        clsDIBFilter f;
        Recorder rec(f);
        f.Pixelate(d, step);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(At(d, x, y) & 0xFFFFFF, Pick(px, 3, x, y));
        EXPECT_TRUE(rec.percents.empty());
        EXPECT_EQ(rec.ends, 0);
    }
}

TEST(Pixelate, EmptyTargetRaisesNothing) {
    clsDIB empty;
    clsDIBFilter f;
    Recorder rec(f);
    f.Pixelate(empty, 3);
    EXPECT_TRUE(rec.percents.empty());
    EXPECT_EQ(rec.ends, 0);
}

// ---- Grainize ----

TEST(Grainize, WeightBelowOneChangesNothingButDrawsPerPixel) {
    const auto px = Distinct(3, 3);
    clsDIB d;
    ASSERT_TRUE(MakeRows(d, 3, 3, px, 0x77));
    basic::SetRndState(0x123456);
    clsDIBFilter f;
    Recorder rec(f);
    // The divisor is floor(draw * weight) + 1. With a weight below 1 and draws below 1 the floor
    // is 0, so the divisor is 1 and the pixel stays the same. The draw is still made, nine in all,
    // so later users of the generator see the same sequence at any accepted weight.
    f.Grainize(d, 0.99f);
    EXPECT_EQ(basic::RndState(), StateAfter(0x123456, 9));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At(d, x, y), 0x77000000u | Pick(px, 3, x, y));
    EXPECT_EQ(rec.percents, (std::vector<int32_t>{0, 50, 100}));
    EXPECT_EQ(rec.ends, 1);
    EXPECT_EQ(FilterAccess::LastPercent(f), 100);
}

TEST(Grainize, HalvingMovesBitsOfBlueIntoGreenAndOfGreenIntoRed) {
    // Weight 1.2: a pixel is halved when its draw is at least 1 / 1.2.
    for (uint32_t colour : {Rgb(0, 0, 255), Rgb(255, 0, 0)}) {
        const int w = 8, h = 6;
        clsDIB d;
        ASSERT_TRUE(MakeUniform(d, w, h, colour, 0x21));
        const uint32_t seed = 0x0ABCDE;
        basic::SetRndState(seed);
        clsDIBFilter f;
        f.Grainize(d, 1.2f);
        const auto r = Draws(seed, size_t(w) * h);
        // The whole value red + 256 * green + 65536 * blue is halved, not each channel. Blue 255
        // gives 127.5 * 65536, so blue keeps 127 and the remaining half lands in green as 128. Red
        // 255 has nothing below it, and 127.5 rounds to the even 128.
        const uint32_t halved = colour == Rgb(0, 0, 255) ? Rgb(0, 128, 127) : Rgb(128, 0, 0);
        int changed = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Draws are matched to pixels row by row. The weight is widened from the float
                // 1.2f, not written as the double 1.2, so that draws close to the threshold fall
                // on the same side as in the filter.
                const bool half = std::floor(double(r[size_t(y) * w + x]) * double(1.2f)) + 1 == 2;
                changed += half;
                EXPECT_EQ(At(d, x, y), 0x21000000u | (half ? halved : colour)) << x << "," << y;
            }
        // Both outcomes have to occur among the 48 pixels; otherwise the loop would have tested
        // only one of the two branches.
        EXPECT_GT(changed, 0);
        EXPECT_LT(changed, w * h);
    }
}

TEST(Grainize, DivisorsAboveTwoDivideThePackedValue) {
    // One pixel, weight 10: d = floor(r x 10) + 1 from the one draw.
    const uint32_t seed = 0x31415;
    const float r = Draws(seed, 1)[0];
    const double dv = float(std::floor(double(r) * double(10.0f)) + 1);
    const int32_t c = 200 + 256 * 100 + 65536 * 50;  // red 200, green 100, blue 50
    // One rounding is applied to the packed quotient. If the divisor were 4, 3302600 / 4 = 825650
    // would unpack to red 50, green 153 and blue 12: the half left over from blue 12.5 adds 128 to
    // green's 25.
    const int32_t v = int32_t(std::nearbyint(c / dv));
    clsDIB d;
    ASSERT_TRUE(MakeUniform(d, 1, 1, Rgb(200, 100, 50)));
    basic::SetRndState(seed);
    clsDIBFilter f;
    Recorder rec(f);
    f.Grainize(d, 10.0f);
    EXPECT_EQ(At(d, 0, 0) & 0xFFFFFF, Rgb(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF));
    EXPECT_TRUE(rec.percents.empty());  // one row
    EXPECT_EQ(rec.ends, 1);
}

TEST(Grainize, NegativeWeightIsRefused) {
    const auto px = Distinct(3, 2);
    clsDIB d;
    ASSERT_TRUE(MakeRows(d, 3, 2, px));
    basic::SetRndState(0x777);
    clsDIBFilter f;
    Recorder rec(f);
    // A negative weight can produce a divisor of 0: a draw of 0.5 gives floor(-0.75) + 1. The call
    // is turned down before the first draw, so the generator state is unchanged too.
    f.Grainize(d, -1.5f);
    EXPECT_EQ(basic::RndState(), 0x777u);  // no draws
    f.Grainize(d, std::nanf(""));
    // NaN and infinity give no usable divisor either and are refused in the same way, without
    // draws, pixel changes or events.
    f.Grainize(d, INFINITY);
    EXPECT_EQ(basic::RndState(), 0x777u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At(d, x, y) & 0xFFFFFF, Pick(px, 3, x, y));
    EXPECT_TRUE(rec.percents.empty());
    EXPECT_EQ(rec.ends, 0);
}

TEST(Grainize, EmptyTargetRaisesNothing) {
    clsDIB empty;
    basic::SetRndState(0x55);
    clsDIBFilter f;
    Recorder rec(f);
    f.Grainize(empty, 1.6f);
    EXPECT_EQ(basic::RndState(), 0x55u);
    EXPECT_TRUE(rec.percents.empty());
    EXPECT_EQ(rec.ends, 0);
}

// ---- AddNoise ----

namespace {

// The expected noise, column by column, from the given draws.
std::vector<uint32_t> NoiseOracle(std::vector<uint32_t> px, int w, int h, int percent, bool random,
                                  const std::vector<float>& r, size_t* used) {
    // Integer division cuts both values: 20 percent gives amp 25 and half 12, so a channel moves
    // by about -12 to +13 rather than evenly around zero.
    const int amp = percent * 128 / 100, half = amp / 2;
    size_t k = 0;
    // Each call uses up the next draw through k, so the order of the calls decides which channel
    // gets which value. The sum is rounded once and then limited to 0..255.
    auto shift = [&](int old) {
        const double v = std::nearbyint(double(r[k++]) * amp + (old - half));
        return v < 0 ? 0 : v > 255 ? 255 : int(v);
    };
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            // With random set, one draw decides whether the pixel changes, and only a draw above
            // percent / 100 lets it through, so a higher percent changes fewer pixels. A skipped
            // pixel uses just this one draw. Without random the && stops early and no decision is
            // drawn.
            if (random && !(double(r[k++]) * 100.0 > percent)) continue;
            uint32_t& p = px[size_t(y) * w + x];
            // Separate declarators run from left to right, which fixes the order blue, green, red.
            // Calling shift inside the argument list of Rgb would leave the order of the draws
            // open.
            const int b = shift(int(p & 0xFF)), g = shift(int((p >> 8) & 0xFF)), rr = shift(int((p >> 16) & 0xFF));
            p = Rgb(rr, g, b);
        }
    *used = k;
    return px;
}

}  // namespace

TEST(AddNoise, DrawsColumnByColumnDecisionThenBlueGreenRed) {
    for (auto [w, h] : {std::pair{3, 4}, std::pair{37, 5}}) {
        const auto px = Distinct(w, h);
        for (int percent : {10, 20, 30}) {
            clsDIB d;
            ASSERT_TRUE(MakeRows(d, w, h, px, 0xE1));
            const uint32_t seed = 0x2468AC + uint32_t(percent);
            basic::SetRndState(seed);
            clsDIBFilter f;
            Recorder rec(f);
            f.AddNoise(d, percent);
            size_t used = 0;
            // 4 * w * h is the most that can be needed, one decision and three channels per pixel.
            // The oracle reports how many it really used, and that number drives the state check
            // below.
            const auto expect = NoiseOracle(px, w, h, percent, true, Draws(seed, 4 * w * h), &used);
            EXPECT_EQ(basic::RndState(), StateAfter(seed, used));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    EXPECT_EQ(At(d, x, y), 0xE1000000u | expect[size_t(y) * w + x]) << percent << ":" << x << "," << y;
            EXPECT_TRUE(rec.percents.empty());
            EXPECT_EQ(rec.ends, 0);
        }
    }
}

TEST(AddNoise, NotRandomChangesEveryPixelAndClampsNearTheEnds) {
    const int w = 2, h = 3;
    const std::vector<uint32_t> px = {Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(3, 250, 1),
                                      Rgb(254, 2, 128), Rgb(0, 255, 0), Rgb(10, 10, 245)};
    clsDIB d;
    ASSERT_TRUE(MakeRows(d, w, h, px, 0x0F));
    const uint32_t seed = 0x1357;
    basic::SetRndState(seed);
    clsDIBFilter f;
    f.AddNoise(d, 100, false);  // amp 128, half 64
    size_t used = 0;
    const auto expect = NoiseOracle(px, w, h, 100, false, Draws(seed, 3 * w * h), &used);
    // No decisions are drawn here, so the count is exactly three per pixel: 18 for these six
    // pixels.
    EXPECT_EQ(used, size_t(3 * w * h));
    EXPECT_EQ(basic::RndState(), StateAfter(seed, used));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_EQ(At(d, x, y), 0x0F000000u | expect[size_t(y) * w + x]);
    // A channel of 0 or 255 leaves its range with about half the draws: the clamps catch it.
    const auto r = Draws(seed, 3);
    // Works out the first pixel's blue without the oracle. From 0 the result lies between -64 and
    // 64, so only the lower limit can apply.
    const double firstBlue = std::nearbyint(double(r[0]) * 128 - 64);
    EXPECT_EQ(int(At(d, 0, 0) & 0xFF), firstBlue < 0 ? 0 : int(firstBlue));
}

TEST(AddNoise, ZeroPercentChangesNothingButDraws) {
    const auto px = Distinct(3, 3);
    clsDIB d;
    ASSERT_TRUE(MakeRows(d, 3, 3, px));
    const uint32_t seed = 0x42;
    basic::SetRndState(seed);
    clsDIBFilter f;
    f.AddNoise(d, 0);
    size_t used = 0;
    // amp and half are both 0, so a changed pixel gets its old value back. Only the draw count
    // matters here: up to 4 for each of 9 pixels, and at least the decision for each.
    NoiseOracle(px, 3, 3, 0, true, Draws(seed, 36), &used);
    EXPECT_GE(used, 9u);
    EXPECT_EQ(basic::RndState(), StateAfter(seed, used));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At(d, x, y) & 0xFFFFFF, Pick(px, 3, x, y));
}

TEST(AddNoise, HundredPercentOrMoreChangesNoPixelButDrawsOncePerPixel) {
    for (int percent : {100, 250}) {
        const auto px = Distinct(4, 2);
        clsDIB d;
        ASSERT_TRUE(MakeRows(d, 4, 2, px));
        const uint32_t seed = 0x9999;
        basic::SetRndState(seed);
        clsDIBFilter f;
        f.AddNoise(d, percent);
        // draw * 100 cannot exceed 100 for draws below 1, so each of the 8 pixels stops at its
        // decision and takes no channel draws.
        EXPECT_EQ(basic::RndState(), StateAfter(seed, 8));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(At(d, x, y) & 0xFFFFFF, Pick(px, 4, x, y));
    }
}

TEST(AddNoise, LeavesLastPercentAndRaisesNothing) {
    clsDIB d;
    ASSERT_TRUE(MakeUniform(d, 2, 3, Rgb(100, 100, 100)));
    clsDIBFilter f;
    // The three rows of this run leave the stored percent at 100. The Recorder is attached only
    // afterwards, so it sees nothing of this run and would catch only events from AddNoise.
    f.Negative(d);  // LastPercent 100
    Recorder rec(f);
    f.AddNoise(d, 20);
    EXPECT_EQ(FilterAccess::LastPercent(f), 100);
    EXPECT_TRUE(rec.percents.empty());
    EXPECT_EQ(rec.ends, 0);
    clsDIB empty;
    basic::SetRndState(0x321);
    // On an empty bitmap the generator must not move either, so the state set just before has to
    // be found unchanged.
    f.AddNoise(empty, 20);
    EXPECT_EQ(basic::RndState(), 0x321u);
}

}  // namespace test_grain

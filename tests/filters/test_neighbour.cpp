// Neighbourhood filters: Blur, Soften, SoftenMilder, Sharpen.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/basic/numeric.h"
#include "tests/filters/filter_test_util.h"

namespace test_neighbour {

using namespace filter_test;

namespace {

// Checks the neighbourhood filters of clsDIBFilter on small pictures, first against hand-worked
// pixel values and then against plain reference versions. The helpers build grey,
// single-dark-pixel or seeded random pictures; the Reference functions read an untouched picture
// and write the expected one, and Same compares the two. Blur computes border pixels too, taking
// 255 for samples outside, while the other three change interior pixels only. A Recorder attached
// to the filter before the call shows which progress percentages and end notices it raised. Pixels
// hold blue in the low byte, then green, red and a fourth byte that must survive filtering.
uint32_t Grey(int v) { return uint32_t(v) * 0x010101u; }

// Lets an expected progress list stand inside EXPECT_EQ: the parentheses of the call shield the
// commas of the braced list from the macro, and the result is a vector that can be compared.
std::vector<int32_t> Series(std::initializer_list<int32_t> v) { return v; }

// A w x h field of 255 with one pixel of 0 at (px, py).
bool MakeDark(clsDIB& d, int w, int h, int px, int py, uint8_t fourth = 0) {
    // The size is widened before multiplying, so the product is not formed in int.
    std::vector<uint32_t> v(size_t(w) * h, Grey(255));
    v[size_t(py) * w + px] = 0;
    return MakeRows(d, w, h, v, fourth);
}

// The generator's sequence depends on the seed alone, so calling this twice with the same size and
// seed gives two identical pictures. The tests rely on that instead of copying a bitmap.
bool MakeRandom(clsDIB& d, int w, int h, unsigned seed, uint8_t fourth = 0xA5) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> px(size_t(w) * h);
    for (auto& p : px) p = rng() & 0xFFFFFF;
    // Some flat stretches and extremes, so that equal neighbours and clamps occur.
    for (size_t i = 0; i < px.size(); i += 5) px[i] = (rng() & 1) ? 0xFFFFFF : 0x000000;
    return MakeRows(d, w, h, px, fourth);
}

// Compares whole pixels, fourth byte included, so a filter that disturbs that byte fails even when
// the colours are right.
bool Same(clsDIB& a, clsDIB& b) {
    if (a.DIBWidth() != b.DIBWidth() || a.DIBHeight() != b.DIBHeight()) return false;
    for (int y = 0; y < a.DIBHeight(); ++y)
        for (int x = 0; x < a.DIBWidth(); ++x)
            if (At(a, x, y) != At(b, x, y)) return false;
    return true;
}

// Channel 0 is blue, 1 green and 2 red: for 0x5C3040, channel 2 gives 0x5C.
int Ch(uint32_t px, int ch) { return int((px >> (8 * ch)) & 0xFF); }

// The members written out plainly from their formulas, sample by sample, on a copy of `orig`;
// `want` receives the expected picture.
void ReferenceSoften(clsDIB& orig, clsDIB& want, int factor) {
    // The loops skip the outer rows and columns, so `want` must come in as a copy of `orig`; its
    // border then already holds the expected values.
    const int W = orig.DIBWidth(), H = orig.DIBHeight();
    for (int y = 1; y <= H - 2; ++y)
        for (int x = 1; x <= W - 2; ++x) {
            uint32_t out = At(orig, x, y) & 0xFF000000u;
            for (int ch = 0; ch < 3; ++ch) {
                const int s = Ch(At(orig, x, y), ch) + Ch(At(orig, x - 1, y), ch) + Ch(At(orig, x + 1, y), ch) +
                              Ch(At(orig, x, y - 1), ch) + Ch(At(orig, x, y + 1), ch);
                // The clamp comes before the conversion because a negative double has no defined
                // unsigned value. A sum of 300 with factor -3 gives -100, stored as 0; with factor
                // 1 it is stored as 255.
                const double q = std::floor(double(s) / double(factor));
                out |= uint32_t(q < 0 ? 0 : q > 255 ? 255 : q) << (8 * ch);
            }
            // Results go to `want` only, so later pixels still read unfiltered neighbours from
            // `orig`.
            PixelView v;
            MapDIBPixels(v, want);
            v(x, y) = out;
        }
}

void ReferenceSoftenMilder(clsDIB& orig, clsDIB& want, int level) {
    const int W = orig.DIBWidth(), H = orig.DIBHeight();
    // The pixel's own weight. Level 95 gives 6, so the divisor is 10; level 101 gives 0, leaving
    // the plain mean of the four neighbours. It is 64 bits wide because a level of -2000000000
    // makes the product with 255 far exceed 32 bits.
    const long long u = 101 - (long long)level;
    for (int y = 1; y <= H - 2; ++y)
        for (int x = 1; x <= W - 2; ++x) {
            uint32_t out = At(orig, x, y) & 0xFF000000u;
            for (int ch = 0; ch < 3; ++ch) {
                const long long n = u * Ch(At(orig, x, y), ch) + Ch(At(orig, x - 1, y), ch) +
                                    Ch(At(orig, x + 1, y), ch) + Ch(At(orig, x, y - 1), ch) +
                                    Ch(At(orig, x, y + 1), ch);
                // No clamp is needed: for levels up to 101 the weights are not negative and add up
                // to the divisor, so the mean stays within 0 to 255.
                out |= uint32_t(n / (u + 4)) << (8 * ch);
            }
            PixelView v;
            MapDIBPixels(v, want);
            v(x, y) = out;
        }
}

void ReferenceSharpen(clsDIB& orig, clsDIB& want, float weight) {
    const int W = orig.DIBWidth(), H = orig.DIBHeight();
    // The sum is narrowed to single precision on purpose, since it decides roundings. For 0.05 it
    // becomes slightly less than 1.05, so a step of 60 gives 31.4999... and rounds to 31; kept in
    // double it would land just above 31.5 and give 32.
    const float k = float(double(weight) + 1);
    for (int y = 1; y <= H - 2; ++y)
        for (int x = 1; x <= W - 2; ++x) {
            uint32_t out = At(orig, x, y) & 0xFF000000u;
            for (int ch = 0; ch < 3; ++ch) {
                const int c = Ch(At(orig, x, y), ch), l = Ch(At(orig, x - 1, y), ch);
                // Half the difference from the left neighbour, scaled by k, is rounded to a whole
                // number before it is added. The addition is done in 64 bits so that a huge step
                // cannot overflow it.
                const long long v = c + (long long)basic::CLng(double(c - l) / 2 * double(k));
                out |= uint32_t(v < 0 ? 0 : v > 255 ? 255 : v) << (8 * ch);
            }
            PixelView v;
            MapDIBPixels(v, want);
            v(x, y) = out;
        }
}

void ReferenceBlur(clsDIB& orig, clsDIB& want, int percent) {
    const int W = orig.DIBWidth(), H = orig.DIBHeight();
    // The divisor is eight times the percentage, rounded: 100 gives 8, 87 gives 6.96 and so 7, 50
    // gives 4. Callers must pass at least 7 percent, because 6 gives 0.48, which rounds to 0 and
    // would divide by zero below.
    const int D = basic::CLng(double(float(double(percent) / 100)) * 8);
    // Positions outside the picture count as 255 in each channel, which is why Blur can have a
    // result for border pixels.
    auto sample = [&](int x, int y, int ch) {
        return x < 0 || y < 0 || x >= W || y >= H ? 255 : Ch(At(orig, x, y), ch);
    };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint32_t out = At(orig, x, y) & 0xFF000000u;
            for (int ch = 0; ch < 3; ++ch) {
                // Seven samples: the pixel, its four edge neighbours and just two diagonals, upper
                // left and lower right. Only a divisor of 7 makes this a true mean; smaller ones
                // brighten and larger ones darken.
                const int s = sample(x, y, ch) + sample(x - 1, y, ch) + sample(x + 1, y, ch) + sample(x, y - 1, ch) +
                              sample(x, y + 1, ch) + sample(x - 1, y - 1, ch) + sample(x + 1, y + 1, ch);
                // The sum is never negative and the divisor is positive, so only the upper limit
                // needs a clamp.
                const int q = s / D;
                out |= uint32_t(q > 255 ? 255 : q) << (8 * ch);
            }
            PixelView v;
            MapDIBPixels(v, want);
            v(x, y) = out;
        }
}

}  // namespace

// ---------------------------------------------------------------- Blur

TEST(Blur, WhiteImageWithDefaultAnd87) {
    clsDIB d;
    ASSERT_TRUE(MakeUniform(d, 3, 3, Grey(255), 0x3C));
    clsDIBFilter f;
    Recorder r(f);
    f.Blur(d);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At(d, x, y), 0x3C000000u | Grey(223));
    clsDIB e;
    ASSERT_TRUE(MakeUniform(e, 3, 3, Grey(255)));
    f.Blur(e, 87);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At(e, x, y), Grey(255));
    // Blur raises neither progress nor an end notice, unlike the three interior filters.
    EXPECT_TRUE(r.percents.empty());
    EXPECT_EQ(r.ends, 0);
}

TEST(Blur, DivisorFromThePercent) {
    // The centre of a 3 x 3 sees seven samples inside: 700 \ D.
    struct Case {
        int percent, want;
    } cases[] = {{100, 87}, {94, 87}, {93, 100}, {87, 100}, {50, 175}, {19, 255}, {7, 255}, {300, 29}};
    for (const auto& c : cases) {
        clsDIB d;
        ASSERT_TRUE(MakeUniform(d, 3, 3, Grey(100)));
        clsDIBFilter f;
        f.Blur(d, c.percent);
        EXPECT_EQ(At(d, 1, 1), Grey(c.want)) << c.percent;
    }
    // At grey 100 both 19 and 7 percent clamp to 255, so a darker picture is needed to tell
    // divisor 2 from divisor 1.
    clsDIB d;
    ASSERT_TRUE(MakeUniform(d, 3, 3, Grey(10)));
    clsDIBFilter f;
    f.Blur(d, 19);  // D = round(1.52) = 2
    EXPECT_EQ(At(d, 1, 1), Grey(35));
    clsDIB e;
    ASSERT_TRUE(MakeUniform(e, 3, 3, Grey(10)));
    f.Blur(e, 7);  // D = round(0.56) = 1
    EXPECT_EQ(At(e, 1, 1), Grey(70));
}

TEST(Blur, FiftyOnAFlatAreaWithOutsideSamples255) {
    clsDIB d;
    ASSERT_TRUE(MakeUniform(d, 5, 5, Grey(100)));
    clsDIBFilter f;
    f.Blur(d, 50, 0x000000);  // the background colour does not enter
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x) EXPECT_EQ(At(d, x, y), Grey(175));
    EXPECT_EQ(At(d, 2, 0), Grey(252));  // (5 x 100 + 2 x 255) \ 4
    EXPECT_EQ(At(d, 2, 4), Grey(252));
    EXPECT_EQ(At(d, 0, 2), Grey(252));
    EXPECT_EQ(At(d, 4, 2), Grey(252));
    EXPECT_EQ(At(d, 0, 0), Grey(255));
    EXPECT_EQ(At(d, 4, 4), Grey(255));
    clsDIB e;
    ASSERT_TRUE(MakeUniform(e, 3, 3, Grey(200)));
    f.Blur(e, 50);
    EXPECT_EQ(At(e, 1, 1), Grey(255));
}

TEST(Blur, UsesOnlyTheLowerAndUpperDiagonals) {
    // The dark centre reaches its four edge neighbours and the diagonals (0, 0) and (2, 2);
    // (2, 0) and (0, 2) never see it.
    clsDIB d;
    ASSERT_TRUE(MakeDark(d, 3, 3, 1, 1, 0x01));
    clsDIBFilter f;
    f.Blur(d, 87);
    const uint32_t dim = 0x01000000u | Grey(218), full = 0x01000000u | Grey(255);  // 6 x 255 \ 7
    EXPECT_EQ(At(d, 1, 1), dim);
    EXPECT_EQ(At(d, 0, 1), dim);
    EXPECT_EQ(At(d, 2, 1), dim);
    EXPECT_EQ(At(d, 1, 0), dim);
    EXPECT_EQ(At(d, 1, 2), dim);
    EXPECT_EQ(At(d, 0, 0), dim);
    EXPECT_EQ(At(d, 2, 2), dim);
    // The diagonals used at (2, 0) are (1, -1) and (3, 1), both outside, so the dark centre is not
    // among its samples.
    EXPECT_EQ(At(d, 2, 0), full);
    EXPECT_EQ(At(d, 0, 2), full);
}

// Left open: a divisor of 0 or below (percent under 7, or negative) is refused.
TEST(Blur, DivisorBelowOneIsRefused) {
    // The divisors come out as 0 for 6, 0 and -1 percent, and as -8 for -100. The dark pixel must
    // still be 0 afterwards, which any blurring would have raised.
    for (int pct : {6, 0, -1, -100}) {
        clsDIB d;
        ASSERT_TRUE(MakeDark(d, 3, 3, 1, 1));
        clsDIBFilter f;
        Recorder r(f);
        f.Blur(d, pct);
        EXPECT_EQ(At(d, 1, 1), 0u) << pct;
        EXPECT_EQ(At(d, 0, 0), Grey(255)) << pct;
        EXPECT_TRUE(r.percents.empty());
        EXPECT_EQ(r.ends, 0);
    }
}

TEST(Blur, OneRowAndOnePixel) {
    clsDIB d;
    ASSERT_TRUE(MakeUniform(d, 1, 1, Grey(0)));
    clsDIBFilter f;
    f.Blur(d, 87);
    EXPECT_EQ(At(d, 0, 0), Grey(218));  // six outside samples
    clsDIB e, empty;
    ASSERT_TRUE(MakeRows(e, 3, 1, {Grey(0), Grey(70), Grey(140)}));
    f.Blur(e, 87);
    EXPECT_EQ(At(e, 0, 0), Grey(192));  // (0 + 70 + 5 x 255) \ 7
    // The left sample is the original 0, not the 192 just computed for that pixel; filtering in
    // place without a copy would give 203 here.
    EXPECT_EQ(At(e, 1, 0), Grey(175));  // (70 + 0 + 140 + 4 x 255) \ 7
    EXPECT_EQ(At(e, 2, 0), Grey(212));  // (140 + 70 + 5 x 255) \ 7
    Recorder r(f);
    f.Blur(empty);
    EXPECT_EQ(r.ends, 0);
}

// ---------------------------------------------------------------- Soften

TEST(Soften, SingleDarkPixelGives204) {
    clsDIB d;
    ASSERT_TRUE(MakeDark(d, 5, 5, 2, 2, 0x6B));
    clsDIBFilter f;
    Recorder r(f);
    f.Soften(d);
    const uint32_t soft = 0x6B000000u | Grey(204), white = 0x6B000000u | Grey(255);
    EXPECT_EQ(At(d, 2, 2), soft);  // 1020 / 5
    EXPECT_EQ(At(d, 1, 2), soft);  // each neighbour from the unchanged image
    EXPECT_EQ(At(d, 3, 2), soft);
    EXPECT_EQ(At(d, 2, 1), soft);
    EXPECT_EQ(At(d, 2, 3), soft);
    EXPECT_EQ(At(d, 1, 1), white);
    EXPECT_EQ(At(d, 3, 3), white);
    // The loop covers all four borders, which keep their values because the filter works on
    // interior pixels only.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(At(d, i, 0), white);
        EXPECT_EQ(At(d, i, 4), white);
        EXPECT_EQ(At(d, 0, i), white);
        EXPECT_EQ(At(d, 4, i), white);
    }
    // Three of the five rows are interior, and progress is reported after each: 1/3, 2/3 and 3/3,
    // rounded.
    EXPECT_EQ(r.percents, Series({33, 67, 100}));
    EXPECT_EQ(r.ends, 1);
    EXPECT_EQ(FilterAccess::LastPercent(f), 100);
}

TEST(Soften, ThreeByThreeChangesOnlyTheCentre) {
    clsDIB d;
    ASSERT_TRUE(MakeDark(d, 3, 3, 1, 1));
    clsDIBFilter f;
    Recorder r(f);
    f.Soften(d);
    EXPECT_EQ(At(d, 1, 1), Grey(204));
    EXPECT_EQ(At(d, 0, 1), Grey(255));
    EXPECT_EQ(At(d, 1, 0), Grey(255));
    EXPECT_EQ(r.percents, Series({100}));
    EXPECT_EQ(r.ends, 1);
}

TEST(Soften, ExcludeColourKeepsTheDarkPixel) {
    clsDIB d;
    ASSERT_TRUE(MakeDark(d, 5, 5, 2, 2));
    clsDIBFilter f;
    // Exclusion protects a pixel from being changed but not from being read: the neighbours still
    // come out as 204 because the dark 0 counts in their sums.
    f.Soften(d, 5, 0x000000);
    EXPECT_EQ(At(d, 2, 2), 0u);
    EXPECT_EQ(At(d, 1, 2), Grey(204));
    EXPECT_EQ(At(d, 3, 2), Grey(204));
    EXPECT_EQ(At(d, 2, 1), Grey(204));
    EXPECT_EQ(At(d, 2, 3), Grey(204));
    clsDIB e;
    ASSERT_TRUE(MakeDark(e, 5, 5, 2, 2));
    f.Soften(e, 5, 0x010101);  // no pixel has it: as without
    EXPECT_EQ(At(e, 2, 2), Grey(204));
}

TEST(Soften, FactorFloorsAndClamps) {
    clsDIB d;
    // The centre differs in each channel (red 10, green 100, blue 1), so mixed-up channels or a
    // carry from one into the next would show.
    ASSERT_TRUE(MakeRows(d, 3, 3, {Grey(1), Grey(1), Grey(1), Grey(1), 0x0A6401, Grey(1), Grey(1), Grey(1), Grey(1)}));
    clsDIBFilter f;
    f.Soften(d, 2);
    // Red (10 + 4) / 2 = 7, green (100 + 4) / 2 = 52, blue 5 / 2 = 2.5 floors to 2.
    EXPECT_EQ(At(d, 1, 1), 0x073402u);
    clsDIB e;
    ASSERT_TRUE(MakeUniform(e, 3, 3, Grey(60)));
    f.Soften(e, 1);
    EXPECT_EQ(At(e, 1, 1), Grey(255));  // 300 clamps
}

TEST(Soften, NegativeFactorGivesZero) {
    clsDIB d;
    ASSERT_TRUE(MakeUniform(d, 3, 3, Grey(60)));
    clsDIBFilter f;
    f.Soften(d, -3);
    // 300 / -3 = -100 clamps to 0, while the corner, being border, keeps its 60.
    EXPECT_EQ(At(d, 1, 1), 0u);
    EXPECT_EQ(At(d, 0, 0), Grey(60));
}

// Left open: a factor of 0 is refused.
TEST(Soften, FactorZeroIsRefused) {
    clsDIB d;
    ASSERT_TRUE(MakeDark(d, 3, 3, 1, 1));
    clsDIBFilter f;
    Recorder r(f);
    f.Soften(d, 0);
    EXPECT_EQ(At(d, 1, 1), 0u);
    EXPECT_TRUE(r.percents.empty());
    EXPECT_EQ(r.ends, 0);
}

// ---------------------------------------------------------------- SoftenMilder

TEST(SoftenMilder, NinetyFiveOnTheDarkPixel) {
    clsDIB d;
    ASSERT_TRUE(MakeDark(d, 5, 5, 2, 2, 0x20));
    clsDIBFilter f;
    Recorder r(f);
    f.SoftenMilder(d);
    EXPECT_EQ(At(d, 2, 2), 0x20000000u | Grey(102));  // 4 x 255 \ 10
    EXPECT_EQ(At(d, 1, 2), 0x20000000u | Grey(229));  // (6 x 255 + 3 x 255 + 0) \ 10
    EXPECT_EQ(At(d, 3, 2), 0x20000000u | Grey(229));
    EXPECT_EQ(At(d, 2, 1), 0x20000000u | Grey(229));
    EXPECT_EQ(At(d, 2, 3), 0x20000000u | Grey(229));
    EXPECT_EQ(At(d, 1, 1), 0x20000000u | Grey(255));
    EXPECT_EQ(At(d, 0, 2), 0x20000000u | Grey(255));
    EXPECT_EQ(r.percents, Series({33, 67, 100}));
    EXPECT_EQ(r.ends, 1);
}

TEST(SoftenMilder, Level101IsTheMeanOfTheFourNeighbours) {
    clsDIB d;
    ASSERT_TRUE(MakeDark(d, 5, 5, 2, 2));
    clsDIBFilter f;
    f.SoftenMilder(d, 101);
    EXPECT_EQ(At(d, 2, 2), Grey(255));
    // The pixel's own white has weight 0, so only three white neighbours and the dark one count.
    EXPECT_EQ(At(d, 1, 2), Grey(191));  // 765 \ 4
}

TEST(SoftenMilder, LowLevelsWeightThePixel) {
    clsDIB d;
    ASSERT_TRUE(MakeDark(d, 5, 5, 2, 2));
    clsDIBFilter f;
    // The exact quotient at the neighbours is about 254.997, so any rounding up instead of
    // truncation would show as 255.
    f.SoftenMilder(d, -100000);  // u = 100101: beyond the one-multiplication range
    EXPECT_EQ(At(d, 2, 2), Grey(0));    // 1020 \ 100105
    EXPECT_EQ(At(d, 1, 2), Grey(254));  // (100101 x 255 + 765) \ 100105
}

// Left open: a level above 101 (a negative own weight) is refused.
TEST(SoftenMilder, LevelAbove101IsRefused) {
    // 102 gives an own weight of -1, 105 makes the divisor 0, and 1000 makes both strongly
    // negative.
    for (int level : {102, 105, 1000}) {
        clsDIB d;
        ASSERT_TRUE(MakeDark(d, 3, 3, 1, 1));
        clsDIBFilter f;
        Recorder r(f);
        f.SoftenMilder(d, level);
        EXPECT_EQ(At(d, 1, 1), 0u);
        EXPECT_TRUE(r.percents.empty());
        EXPECT_EQ(r.ends, 0);
    }
}

// ---------------------------------------------------------------- Sharpen

TEST(Sharpen, PushesAwayFromTheLeftNeighbour) {
    clsDIB d;
    // The rows above and below are far darker than the middle one. Since only the left neighbour
    // counts, they must not affect the result.
    std::vector<uint32_t> px(18, Grey(7));
    const int row1[6] = {100, 160, 180, 181, 180, 50};
    for (int x = 0; x < 6; ++x) px[6 + x] = Grey(row1[x]);
    ASSERT_TRUE(MakeRows(d, 6, 3, px, 0xEE));
    clsDIBFilter f;
    Recorder r(f);
    f.Sharpen(d);
    EXPECT_EQ(At(d, 0, 1), 0xEE000000u | Grey(100));
    EXPECT_EQ(At(d, 1, 1), 0xEE000000u | Grey(191));  // step 60: 31.4999... gives 31
    // Had the already sharpened 191 been used as the left neighbour, the step would be -11 and the
    // pixel would get darker instead of brighter.
    EXPECT_EQ(At(d, 2, 1), 0xEE000000u | Grey(190));  // step 20 (from the unchanged 160): 10
    EXPECT_EQ(At(d, 3, 1), 0xEE000000u | Grey(182));  // step 1: 1
    EXPECT_EQ(At(d, 4, 1), 0xEE000000u | Grey(179));  // step -1: -1
    EXPECT_EQ(At(d, 5, 1), 0xEE000000u | Grey(50));
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(At(d, x, 0), 0xEE000000u | Grey(7));
        EXPECT_EQ(At(d, x, 2), 0xEE000000u | Grey(7));
    }
    EXPECT_EQ(r.percents, Series({100}));
    EXPECT_EQ(r.ends, 1);
}

TEST(Sharpen, WeightZeroRoundsHalvesToEvenAndClamps) {
    clsDIB d;
    std::vector<uint32_t> px(21, Grey(0));
    const int row1[7] = {10, 11, 14, 11, 16, 250, 0};
    for (int x = 0; x < 7; ++x) px[7 + x] = Grey(row1[x]);
    ASSERT_TRUE(MakeRows(d, 7, 3, px));
    clsDIBFilter f;
    // Weight 0 makes the factor exactly 1, so odd steps land exactly on halves. The step of 5 is
    // the telling one: 2.5 goes to 2, where rounding halves upward would give 3.
    f.Sharpen(d, 0.0f);
    EXPECT_EQ(At(d, 1, 1), Grey(11));  // 0.5 -> 0
    EXPECT_EQ(At(d, 2, 1), Grey(16));  // 1.5 -> 2
    EXPECT_EQ(At(d, 3, 1), Grey(9));   // -1.5 -> -2
    EXPECT_EQ(At(d, 4, 1), Grey(18));  // 2.5 -> 2
    EXPECT_EQ(At(d, 5, 1), Grey(255)); // 250 + 117
    clsDIB e;
    ASSERT_TRUE(MakeRows(e, 3, 3, {0, 0, 0, Grey(255), Grey(5), 0, 0, 0, 0}));
    f.Sharpen(e);
    EXPECT_EQ(At(e, 1, 1), 0u);  // 5 - 131 clamps
}

TEST(Sharpen, ChannelsSeparateAndExcludeColourSpared) {
    clsDIB d;
    ASSERT_TRUE(MakeRows(d, 4, 3,
                         {0, 0, 0, 0,                           //
                          0x203040, 0x5C3040, 0x5C3040, 0,      // red +60, then equal
                          0, 0, 0, 0}));
    clsDIBFilter f;
    // The excluded colour is given as 0x00BBGGRR, the reverse of the stored byte order, so
    // 0x0040305C matches the stored 0x5C3040. Without the exclusion the first of these pixels
    // would become 0x7B3040, as the second picture shows.
    f.Sharpen(d, 0.05f, 0x0040305C);  // red 0x5C, green 0x30, blue 0x40
    EXPECT_EQ(At(d, 1, 1), 0x5C3040u);
    EXPECT_EQ(At(d, 2, 1), 0x5C3040u);
    clsDIB e;
    ASSERT_TRUE(MakeRows(e, 3, 3, {0, 0, 0, 0x203040, 0x5C3040, 0, 0, 0, 0}));
    f.Sharpen(e);
    EXPECT_EQ(At(e, 1, 1), 0x7B3040u);  // 0x5C + 31
}

// ---------------------------------------------------------------- the interior run

TEST(Interior, SmallImagesAreLeftButEnd) {
    // Runs one filter on a seeded picture, checks it against an untouched twin, and returns the
    // progress list and the number of end notices for the caller to judge.
    auto run = [](int w, int h, auto member) {
        clsDIB d, ref;
        EXPECT_TRUE(MakeRandom(d, w, h, 7));
        EXPECT_TRUE(MakeRandom(ref, w, h, 7));
        clsDIBFilter f;
        Recorder r(f);
        member(f, d);
        EXPECT_TRUE(Same(d, ref)) << w << "x" << h;
        return std::make_pair(r.percents, r.ends);
    };
    auto soften = [](clsDIBFilter& f, clsDIB& d) { f.Soften(d); };
    auto milder = [](clsDIBFilter& f, clsDIB& d) { f.SoftenMilder(d); };
    auto sharpen = [](clsDIBFilter& f, clsDIB& d) { f.Sharpen(d, 1.0f); };
    // With a height of 1 or 2 there are no interior rows, so no progress is reported, yet the end
    // notice still comes once.
    for (auto got : {run(2, 2, soften), run(2, 2, milder), run(2, 2, sharpen), run(5, 1, soften), run(1, 1, sharpen)}) {
        EXPECT_TRUE(got.first.empty());
        EXPECT_EQ(got.second, 1);
    }
    // Two columns: rows are run (and reported) with no pixel inside them.
    for (auto got : {run(2, 5, soften), run(2, 5, milder), run(1, 5, sharpen)}) {
        // The height of 5 alone decides the progress: its three interior rows are counted even
        // though a width of 1 or 2 leaves nothing to change in them.
        EXPECT_EQ(got.first, Series({33, 67, 100}));
        EXPECT_EQ(got.second, 1);
    }
}

TEST(Interior, ProgressOverTheInnerRows) {
    clsDIB d;
    ASSERT_TRUE(MakeRandom(d, 4, 3, 3));
    clsDIBFilter f;
    Recorder r(f);
    f.Soften(d);
    f.SoftenMilder(d);
    f.Sharpen(d);
    // One recorder spans all three calls, and each filter has a single interior row to report.
    EXPECT_EQ(r.percents, Series({100, 100, 100}));
    EXPECT_EQ(r.ends, 3);
    clsDIB tall;
    ASSERT_TRUE(MakeRandom(tall, 3, 10, 3));
    Recorder r2(f);
    f.Sharpen(tall);
    // round(y / 8 x 100) for y = 1..8
    EXPECT_EQ(r2.percents, Series({12, 25, 38, 50, 62, 75, 88, 100}));
    clsDIB empty;
    Recorder r3(f);
    f.Soften(empty);
    f.SoftenMilder(empty);
    f.Sharpen(empty);
    // A bitmap without a picture raises nothing at all, not even the end notice that a picture too
    // small to filter still gets.
    EXPECT_TRUE(r3.percents.empty());
    EXPECT_EQ(r3.ends, 0);
}

// ---------------------------------------------------------------- against the formulas

TEST(NeighbourFormulas, MatchPixelByPixel) {
  for (int W : {9, 37, 4, 6})
    for (int H : {7, 3}) {
    for (unsigned seed = 11; seed <= 14; ++seed) {
        // Stays unfiltered for the whole seed, as the source the Reference functions read.
        clsDIB orig;
        ASSERT_TRUE(MakeRandom(orig, W, H, seed));
        // The largest possible sum is 5 x 255 = 1275, so a factor of 1275 can still give 1 for an
        // all-white neighbourhood, while 1276 and above give 0 everywhere.
        for (int factor : {1, 2, 3, 4, 5, 7, 8, 9, 16, 255, 256, 257, 511, 1000, 1024, 1275, 1276, 1277, -3,
                           -1275, 2000000000}) {
            clsDIB got, want;
            ASSERT_TRUE(MakeRandom(got, W, H, seed));
            // `want` starts as the same picture as `got`, because the reference writes interior
            // pixels only and the borders are compared as well.
            ASSERT_TRUE(MakeRandom(want, W, H, seed));
            clsDIBFilter f;
            f.Soften(got, factor);
            ReferenceSoften(orig, want, factor);
            EXPECT_TRUE(Same(got, want)) << "Soften " << factor;
        }
        // The lowest level gives an own weight of 2000000101, which fits in 32 bits although its
        // product with a sample does not. No level exceeds 101, since those are refused.
        for (int level : {101, 100, 97, 96, 95, 94, 90, 60, 50, 41, 40, 0, -51, -120, -151, -152, -1000, -7899, -7900, -8000, -20000, -2000000000}) {
            clsDIB got, want;
            ASSERT_TRUE(MakeRandom(got, W, H, seed));
            ASSERT_TRUE(MakeRandom(want, W, H, seed));
            clsDIBFilter f;
            f.SoftenMilder(got, level);
            ReferenceSoftenMilder(orig, want, level);
            EXPECT_TRUE(Same(got, want)) << "SoftenMilder " << level;
        }
        // Weight -1 makes the factor 0 and leaves pixels as they are; below that the factor is
        // negative and pulls toward the left neighbour. At -3 the factor is -2, which gives
        // exactly the left neighbour's value.
        for (float weight : {0.05f, 0.0f, 0.5f, -0.3f, -1.0f, -1.5f, -2.5f, 0.9f, 0.3333f, 0.95f, -3.0f, 2.0f, 1e20f}) {
            clsDIB got, want;
            ASSERT_TRUE(MakeRandom(got, W, H, seed));
            ASSERT_TRUE(MakeRandom(want, W, H, seed));
            clsDIBFilter f;
            f.Sharpen(got, weight);
            ReferenceSharpen(orig, want, weight);
            EXPECT_TRUE(Same(got, want)) << "Sharpen " << weight;
        }
        // 7 is the smallest percentage with a usable divisor, 1. 100000 gives a divisor of 8000,
        // above the largest sum of 1785, so all colours become 0.
        for (int percent : {100, 87, 50, 25, 7, 300, 100000}) {
            clsDIB got, want;
            ASSERT_TRUE(MakeRandom(got, W, H, seed));
            ASSERT_TRUE(MakeRandom(want, W, H, seed));
            clsDIBFilter f;
            f.Blur(got, percent);
            ReferenceBlur(orig, want, percent);
            EXPECT_TRUE(Same(got, want)) << "Blur " << percent;
        }
    }
    }
}

TEST(NeighbourFormulas, SoftenWithExcludeColourOnAWideImage) {
    const int W = 23, H = 4;
    std::vector<uint32_t> px(size_t(W) * H);
    std::mt19937 rng(5);
    // About a third of the pixels get the colour to be excluded, so spared and filtered pixels lie
    // mixed along each row.
    for (auto& p : px) p = (rng() % 3 == 0) ? 0x102030 : (rng() & 0xFFFFFF);
    clsDIB orig, got, want;
    ASSERT_TRUE(MakeRows(orig, W, H, px, 0x3D));
    ASSERT_TRUE(MakeRows(got, W, H, px, 0x3D));
    ASSERT_TRUE(MakeRows(want, W, H, px, 0x3D));
    clsDIBFilter f;
    f.Soften(got, 3, 0x00302010);
    // The reference knows nothing of exclusion, so the loop below expects the original value
    // wherever the source has the excluded colour, and the reference value elsewhere.
    ReferenceSoften(orig, want, 3);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The mask removes the fourth byte 0x3D; with it left in, no pixel would equal the
            // plain colour.
            if ((At(orig, x, y) & 0xFFFFFF) == 0x102030)
                EXPECT_EQ(At(got, x, y), At(orig, x, y)) << x << "," << y;
            else
                EXPECT_EQ(At(got, x, y), At(want, x, y)) << x << "," << y;
        }
}

}  // namespace test_neighbour

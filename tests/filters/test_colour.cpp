// The colour filters on worked values: grey scales, night vision, negative, themes, HLS, colorize, cast.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/filters/filter_test_util.h"

namespace test_colour {

using namespace filter_test;

namespace {

// Stored pixel values are 0x00RRGGBB (blue in the low byte of memory).
constexpr uint32_t Rgb(int r, int g, int b) { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b); }
// Runs the colour members of clsDIBFilter on small bitmaps, or on bare numbers for the HLS pair,
// and compares the results with values worked by hand or recomputed beside the call. OnePixel
// carries a single colour through a member and also checks that the fourth byte survives.
// ExpectRowProgress and ExpectSilentOnEmpty take the same kind of lambda and check the events
// instead of the pixels. A Recorder has to be attached before the run it is to observe, since it
// collects the percents and end events as they are raised.
int R(uint32_t px) { return int((px >> 16) & 0xFF); }
int G(uint32_t px) { return int((px >> 8) & 0xFF); }
int B(uint32_t px) { return int(px & 0xFF); }
uint32_t Fourth(uint32_t px) { return px >> 24; }

// One pixel through an image member.
template <class F>
uint32_t OnePixel(uint32_t rgb, F run, uint8_t fourth = 0x5A) {
    clsDIB d;
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not compile
    // in a function that returns one.
    EXPECT_TRUE(MakeUniform(d, 1, 1, rgb, fourth));
    clsDIBFilter f;
    run(f, d);
    const uint32_t px = At(d, 0, 0);
    EXPECT_EQ(Fourth(px), fourth);
    return px & 0xFFFFFF;
}

// Every image member on an empty bitmap: nothing raised.
template <class F>
void ExpectSilentOnEmpty(F run) {
    clsDIB empty;
    clsDIBFilter f;
    Recorder rec(f);
    run(f, empty);
    // An empty bitmap must differ from a one-row image here: the one-row image still raises its
    // end event, the empty one raises neither event.
    EXPECT_TRUE(rec.percents.empty());
    EXPECT_EQ(rec.ends, 0);
}

// The row rule on a 3-row and a 1-row image, and LastPercent after the run.
template <class F>
void ExpectRowProgress(F run) {
    {
        // Row y raises 100 * y / (rows - 1), so three rows give 0, 50 and 100, and the last row
        // always reaches 100 when there is more than one.
        clsDIB d;
        ASSERT_TRUE(MakeUniform(d, 2, 3, Rgb(10, 20, 30)));
        clsDIBFilter f;
        Recorder rec(f);
        run(f, d);
        EXPECT_EQ(rec.percents, (std::vector<int32_t>{0, 50, 100}));
        EXPECT_EQ(rec.ends, 1);
        EXPECT_EQ(FilterAccess::LastPercent(f), 100);
    }
    {
        // With one row the divisor rows - 1 would be 0, so no percent is expected and the stored
        // percent stays 0. The end event still comes, because the row was processed.
        clsDIB d;
        ASSERT_TRUE(MakeUniform(d, 3, 1, Rgb(10, 20, 30)));
        clsDIBFilter f;
        Recorder rec(f);
        run(f, d);
        EXPECT_TRUE(rec.percents.empty());
        EXPECT_EQ(rec.ends, 1);
        EXPECT_EQ(FilterAccess::LastPercent(f), 0);
    }
}

}  // namespace

// ---- Grayscale ----

TEST(Grayscale, Type0WorkedValues) {
    // Each channel is weighted and rounded on its own, then the three parts are added. For (100,
    // 150, 200) that is 29.9 -> 30, 88.05 -> 88 and 22.8 -> 23, together 141.
    auto grey = [](uint32_t rgb) { return OnePixel(rgb, [](clsDIBFilter& f, clsDIB& d) { f.Grayscale(d); }); };
    EXPECT_EQ(grey(Rgb(255, 255, 255)), Rgb(255, 255, 255));
    // The blue weight is 1 - 0.299 - 0.587, which as a double lies a little above 0.114. That
    // lifts the product just over the tie, so it rounds to 29; an exact 28.5 would go to the even
    // 28.
    EXPECT_EQ(grey(Rgb(0, 0, 250)), Rgb(29, 29, 29));  // 28.500000000000025
    EXPECT_EQ(grey(Rgb(100, 150, 200)), Rgb(141, 141, 141));
    EXPECT_EQ(grey(Rgb(0, 0, 0)), 0u);
}

TEST(Grayscale, Type1WorkedValues) {
    auto grey = [](uint32_t rgb) { return OnePixel(rgb, [](clsDIBFilter& f, clsDIB& d) { f.Grayscale(d, 1); }); };
    // With the second weights the rounded parts of white add up to 254, one short of full white,
    // so this type does not leave white unchanged.
    EXPECT_EQ(grey(Rgb(255, 255, 255)), Rgb(254, 254, 254));
    EXPECT_EQ(grey(Rgb(0, 255, 0)), Rgb(182, 182, 182));
    // Any type other than 0 takes the second weights.
    EXPECT_EQ(OnePixel(Rgb(0, 255, 0), [](clsDIBFilter& f, clsDIB& d) { f.Grayscale(d, -3); }), Rgb(182, 182, 182));
}

TEST(Grayscale, EveryPixelOfAGradientKeepsItsFourthByte) {
    clsDIB d;
    std::vector<uint32_t> px;
    // The factors keep all channels inside a byte: at i = 8 red is 240, green 55 and blue 56, so
    // nothing spills into a neighbouring channel of the packed value.
    for (int i = 0; i < 9; ++i) px.push_back(Rgb(i * 30, 255 - i * 25, i * 7));
    ASSERT_TRUE(MakeRows(d, 3, 3, px, 0xC3));
    clsDIBFilter f;
    f.Grayscale(d);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint32_t in = px[size_t(y) * 3 + x], out = At(d, x, y);
            // The expected grey rounds the three products separately, as the filter must. Rounding
            // only their sum could differ by one. The first pixel (0, 255, 0) gives 149.685 ->
            // 150.
            const int g = int(std::nearbyint(R(in) * 0.299)) + int(std::nearbyint(G(in) * 0.587)) +
                          int(std::nearbyint(B(in) * (1 - 0.299 - 0.587)));
            EXPECT_EQ(out, 0xC3000000u | Rgb(g, g, g)) << x << "," << y;
        }
}

TEST(Grayscale, Progress) {
    ExpectRowProgress([](clsDIBFilter& f, clsDIB& d) { f.Grayscale(d); });
    ExpectSilentOnEmpty([](clsDIBFilter& f, clsDIB& d) { f.Grayscale(d); });
    clsDIB d;
    // With 201 rows the percent is y / 2, so every second row falls on a tie. 0.5 goes to 0, 1.5
    // to 2, 2.5 to 2 and 3.5 to 4, which shows rounding to even and also that repeated percents
    // are raised again.
    ASSERT_TRUE(MakeUniform(d, 1, 201, Rgb(1, 2, 3)));
    clsDIBFilter f;
    Recorder rec(f);
    f.Grayscale(d);
    // The size is asserted first because the next check takes begin() + 8, which is only valid
    // when enough percents were recorded.
    ASSERT_EQ(rec.percents.size(), 201u);
    EXPECT_EQ(std::vector<int32_t>(rec.percents.begin(), rec.percents.begin() + 8),
              (std::vector<int32_t>{0, 0, 1, 2, 2, 2, 3, 4}));
    EXPECT_EQ(rec.percents.back(), 100);
    EXPECT_EQ(rec.ends, 1);
}

// ---- NightVision ----

TEST(NightVision, WorkedValues) {
    // Red and blue are scaled to p percent. Green is the sum of two separately rounded parts, p
    // percent and 100 - p percent of itself, so it can come out one off: 5 at 50 percent becomes 2
    // + 2 = 4.
    auto nv = [](uint32_t rgb, int32_t p) {
        return OnePixel(rgb, [p](clsDIBFilter& f, clsDIB& d) { f.NightVision(d, p); });
    };
    EXPECT_EQ(nv(Rgb(200, 120, 90), 0), Rgb(0, 120, 0));
    EXPECT_EQ(nv(Rgb(5, 5, 5), 50), Rgb(2, 4, 2));  // round(2.5) + round(2.5), ties to even
    EXPECT_EQ(nv(Rgb(200, 120, 90), 100), Rgb(200, 120, 90));
    EXPECT_EQ(nv(Rgb(7, 255, 3), 50), Rgb(4, 255, 2));  // 127.5 -> 128 twice, limited to 255
    // Default percent is 0.
    EXPECT_EQ(OnePixel(Rgb(9, 8, 7), [](clsDIBFilter& f, clsDIB& d) { f.NightVision(d); }), Rgb(0, 8, 0));
}

TEST(NightVision, OutOfRangePercentsAreLimitedTo0To255) {
    auto nv = [](uint32_t rgb, int32_t p) {
        return OnePixel(rgb, [p](clsDIBFilter& f, clsDIB& d) { f.NightVision(d, p); });
    };
    // Negative: red and blue would go below 0 and are held at 0.
    EXPECT_EQ(nv(Rgb(100, 100, 100), -50), Rgb(0, 100, 0));
    // Only final channel values are limited. At 300 percent green is 300 + (-200) = 100 and stays
    // as it was; limiting the parts before adding them would give 255 instead. Red and blue reach
    // 300 and are cut to 255.
    EXPECT_EQ(nv(Rgb(100, 100, 100), 300), Rgb(255, 100, 255));
}

TEST(NightVision, Progress) {
    ExpectRowProgress([](clsDIBFilter& f, clsDIB& d) { f.NightVision(d, 40); });
    ExpectSilentOnEmpty([](clsDIBFilter& f, clsDIB& d) { f.NightVision(d, 40); });
}

// ---- Negative ----

TEST(Negative, InvertsAndTwiceRestores) {
    clsDIB d;
    const std::vector<uint32_t> px = {Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(1, 128, 254), Rgb(10, 20, 30)};
    ASSERT_TRUE(MakeRows(d, 2, 2, px, 0x81));
    clsDIBFilter f;
    // Each colour channel becomes 255 minus itself, while the fourth byte must stay out of it:
    // inverted, 0x81 would turn into 0x7E.
    f.Negative(d);
    EXPECT_EQ(At(d, 0, 0), 0x81000000u | Rgb(255, 255, 255));
    EXPECT_EQ(At(d, 1, 0), 0x81000000u | Rgb(0, 0, 0));
    EXPECT_EQ(At(d, 0, 1), 0x81000000u | Rgb(254, 127, 1));
    // The second run works on the result of the first, and 255 - (255 - v) is v again, so the
    // starting pixels must come back exactly.
    f.Negative(d);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(At(d, i % 2, i / 2), 0x81000000u | px[size_t(i)]);
}

TEST(Negative, Progress) {
    ExpectRowProgress([](clsDIBFilter& f, clsDIB& d) { f.Negative(d); });
    ExpectSilentOnEmpty([](clsDIBFilter& f, clsDIB& d) { f.Negative(d); });
}

// ---- ColorTheme_RGB ----

TEST(ColorThemeRGB, MeanGreyPlusBases) {
    // The grey is the rounded mean of the three channels, and each base is then added to it for
    // its own channel. For a grey of 250 the sums 260, -50 and 253 show the upper limit, the lower
    // limit and a value left alone.
    auto theme = [](uint32_t rgb, int r, int g, int b) {
        return OnePixel(rgb, [=](clsDIBFilter& f, clsDIB& d) { f.ColorTheme_RGB(d, r, g, b); });
    };
    EXPECT_EQ(theme(Rgb(10, 20, 40), 0, 0, 0), Rgb(23, 23, 23));  // 70 / 3 = 23.33
    EXPECT_EQ(theme(Rgb(2, 0, 0), 0, 0, 0), Rgb(1, 1, 1));        // 0.67
    EXPECT_EQ(theme(Rgb(1, 0, 0), 0, 0, 0), Rgb(0, 0, 0));        // 0.33
    EXPECT_EQ(theme(Rgb(0, 0, 0), 100, 0, 0), Rgb(100, 0, 0));
    EXPECT_EQ(theme(Rgb(250, 250, 250), 10, -300, 3), Rgb(255, 0, 253));  // clamped
    // Bases far outside the 16-bit range do not wrap: the sums are limited to 0..255.
    EXPECT_EQ(theme(Rgb(90, 90, 90), 2147483647, -2147483647 - 1, 0), Rgb(255, 0, 90));
}

TEST(ColorThemeRGB, RaisesNoEvent) {
    clsDIB d;
    ASSERT_TRUE(MakeUniform(d, 2, 3, Rgb(30, 60, 90)));
    clsDIBFilter f;
    Recorder rec(f);
    f.ColorTheme_RGB(d, 1, 2, 3);
    EXPECT_TRUE(rec.percents.empty());
    EXPECT_EQ(rec.ends, 0);
    // The mean of 30, 60 and 90 is 60, plus the bases 1, 2 and 3. Checking a pixel in the last row
    // shows that the run finished although it raised no event.
    EXPECT_EQ(At(d, 1, 2) & 0xFFFFFF, Rgb(61, 62, 63));
    ExpectSilentOnEmpty([](clsDIBFilter& f, clsDIB& d) { f.ColorTheme_RGB(d, 1, 2, 3); });
}

// ---- RGBToHLS / HLSToRGB ----

TEST(RGBToHLS, WorkedValues) {
    clsDIBFilter f;
    float h, l, s;
    // Hue counts sixths of the colour circle: red is 0, green 2 and blue 4. Luminance is half the
    // sum of the largest and smallest channel on a 0..1 scale, so pure red has 0.5.
    f.RGBToHLS(255, 0, 0, h, l, s);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(l, 0.5f);
    EXPECT_EQ(s, 1.0f);
    f.RGBToHLS(0, 0, 255, h, l, s);
    EXPECT_EQ(h, 4.0f);
    f.RGBToHLS(255, 0, 128, h, l, s);
    // A red with more blue than green keeps its negative hue; it is not moved up by 6. The
    // expected value is computed in double and narrowed once, because the comparison is exact.
    EXPECT_EQ(h, -float(128.0 / 255.0));  // -0.50196...
    // In a grey the largest and smallest channel are equal, so the divisor d of the hue formulas
    // is 0. Hue and saturation are therefore fixed at 0 and only luminance carries a value.
    f.RGBToHLS(128, 128, 128, h, l, s);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(l, float(128.0 / 255.0));  // 0.50196...
    // Ties: red wins over green, green over blue.
    f.RGBToHLS(255, 255, 0, h, l, s);
    EXPECT_EQ(h, 1.0f);  // red formula: (g - b) / d
    f.RGBToHLS(0, 255, 255, h, l, s);
    EXPECT_EQ(h, 3.0f);  // green formula: (b - r) / d + 2
}

TEST(HLSToRGB, WorkedValues) {
    clsDIBFilter f;
    int32_t r, g, b;
    f.HLSToRGB(2, 0.5f, 1, r, g, b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 0);
    f.HLSToRGB(0, 1.5f, 0.5f, r, g, b);  // luminance above 1: limited to 255
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 255);
    // Without saturation all three channels come from luminance alone: 0.25 * 255 = 63.75, rounded
    // to 64. The hue plays no part.
    f.HLSToRGB(0, 0.25f, 0, r, g, b);  // grey: 63.75
    EXPECT_EQ(r, 64);
    EXPECT_EQ(g, 64);
    EXPECT_EQ(b, 64);
    // The conversion back has to accept the negative hues that RGBToHLS returns, or colours
    // between red and magenta would not survive the round trip.
    f.HLSToRGB(-0.5f, 0.5f, 1, r, g, b);  // a red with more blue than green
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 128);  // 127.5 as a single
}

TEST(HLSConversions, RoundTripRestoresEveryColour) {
    clsDIBFilter f;
    int failures = 0;
    // Red goes in steps of 3 and green in steps of 5, both of which hit 0 and 255, while blue
    // takes all 256 values. That makes 86 * 52 * 256 colours, over a million, so mismatches are
    // counted and checked once rather than reported one by one.
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 1) {
                float h, l, s;
                int32_t r2, g2, b2;
                f.RGBToHLS(r, g, b, h, l, s);
                f.HLSToRGB(h, l, s, r2, g2, b2);
                if (r2 != r || g2 != g || b2 != b) ++failures;
            }
    EXPECT_EQ(failures, 0);
}

TEST(HLSConversions, RaiseNoEvent) {
    clsDIBFilter f;
    Recorder rec(f);
    float h, l, s;
    int32_t r, g, b;
    f.RGBToHLS(1, 2, 3, h, l, s);
    f.HLSToRGB(h, l, s, r, g, b);
    EXPECT_TRUE(rec.percents.empty());
    EXPECT_EQ(rec.ends, 0);
}

// ---- ColorTheme_HLS ----

TEST(ColorThemeHLS, NewHueKeepsGreys) {
    clsDIB d;
    ASSERT_TRUE(MakeRows(d, 3, 1, {Rgb(255, 0, 0), Rgb(128, 128, 128), Rgb(0, 0, 0)}, 0x44));
    clsDIBFilter f;
    // The hue is replaced, and the two 100s leave luminance and saturation as they are. Red keeps
    // luminance 0.5 and saturation 1 and so becomes pure green; the grey and the black have
    // saturation 0, so the new hue cannot show.
    f.ColorTheme_HLS(d, 2, 100, 100);
    EXPECT_EQ(At(d, 0, 0), 0x44000000u | Rgb(0, 255, 0));
    EXPECT_EQ(At(d, 1, 0), 0x44000000u | Rgb(128, 128, 128));
    EXPECT_EQ(At(d, 2, 0), 0x44000000u | Rgb(0, 0, 0));
}

TEST(ColorThemeHLS, ScalesLuminanceAndSaturation) {
    // Half the luminance of white: l' = 0.5, a grey of 127.5 as a single, 128 by ties to even.
    EXPECT_EQ(OnePixel(Rgb(255, 255, 255), [](clsDIBFilter& f, clsDIB& d) { f.ColorTheme_HLS(d, 4, 50, 100); }),
              Rgb(128, 128, 128));
    // No saturation left: pure red becomes the grey of its luminance.
    EXPECT_EQ(OnePixel(Rgb(255, 0, 0), [](clsDIBFilter& f, clsDIB& d) { f.ColorTheme_HLS(d, 4, 100, 0); }),
              Rgb(128, 128, 128));
}

TEST(ColorThemeHLS, EveryPixelTakesItsOwnConversion) {
    // Runs of one colour, a colour coming back, and fourth bytes that differ pixel by pixel.
    const std::vector<uint32_t> px = {Rgb(200, 30, 90), Rgb(200, 30, 90), Rgb(10, 250, 40),
                                      Rgb(200, 30, 90), Rgb(77, 77, 77), Rgb(77, 77, 77),
                                      Rgb(0, 0, 1),     Rgb(255, 254, 0), Rgb(200, 30, 90)};
    clsDIB d;
    ASSERT_TRUE(MakeRows(d, 3, 3, px));
    {
        PixelView v;
        MapDIBPixels(v, d);
        // OR can only set bits, so this relies on the rows starting with a fourth byte of 0. The
        // largest value, 8 * 17 = 136, fits in the byte, and the view goes out of scope before the
        // filter runs.
        for (int i = 0; i < 9; ++i) v.Row(i / 3)[i % 3] |= uint32_t(i * 17) << 24;
    }
    clsDIBFilter f;
    f.ColorTheme_HLS(d, 3.25f, 80, 120);
    for (int i = 0; i < 9; ++i) {
        float h, l, s;
        f.RGBToHLS(R(px[size_t(i)]), G(px[size_t(i)]), B(px[size_t(i)]), h, l, s);
        int32_t r, g, b;
        // The products are formed in double and narrowed to float once, to match the filter to the
        // last bit. Saturation is passed on unlimited: 1 goes in as 1.2, and the limiting is left
        // to HLSToRGB.
        f.HLSToRGB(3.25f, float(0.8 * double(l)), float(1.2 * double(s)), r, g, b);
        EXPECT_EQ(At(d, i % 3, i / 3), (uint32_t(i * 17) << 24) | Rgb(r, g, b)) << i;
    }
}

TEST(ColorThemeHLS, Progress) {
    ExpectRowProgress([](clsDIBFilter& f, clsDIB& d) { f.ColorTheme_HLS(d, 1, 100, 100); });
    ExpectSilentOnEmpty([](clsDIBFilter& f, clsDIB& d) { f.ColorTheme_HLS(d, 1, 100, 100); });
}

// ---- Colorize ----

TEST(Colorize, WorkedValues) {
    // Luminance is the pixel's mean over 255, and the expected values fit a saturation of 0.5:
    // grey 100 gives 100 * 1.5 = 150 for the strongest channel and 100 * 0.5 = 50 for the others.
    // Black and white have no room for a hue and stay as they are.
    auto col = [](uint32_t rgb, float h) {
        return OnePixel(rgb, [h](clsDIBFilter& f, clsDIB& d) { f.Colorize(d, h); });
    };
    EXPECT_EQ(col(Rgb(0, 0, 0), 0), Rgb(0, 0, 0));
    EXPECT_EQ(col(Rgb(255, 255, 255), 0), Rgb(255, 255, 255));
    EXPECT_EQ(col(Rgb(128, 128, 128), 0), Rgb(192, 65, 65));
    EXPECT_EQ(col(Rgb(100, 100, 100), 0), Rgb(150, 50, 50));
    EXPECT_EQ(col(Rgb(128, 128, 128), 4), Rgb(65, 65, 192));
}

TEST(Colorize, LuminanceArgumentHasNoEffect) {
    clsDIB a, b;
    std::vector<uint32_t> px;
    for (int i = 0; i < 9; ++i) px.push_back(Rgb(i * 31, 200 - i * 20, i * i * 3));
    ASSERT_TRUE(MakeRows(a, 3, 3, px, 0x12));
    ASSERT_TRUE(MakeRows(b, 3, 3, px, 0x12));
    clsDIBFilter f;
    f.Colorize(a, 2.5f);
    // Same picture and hue as for a, but with a third argument given. Equal results show that this
    // argument does not reach the pixels.
    f.Colorize(b, 2.5f, 0.1f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(At(a, x, y), At(b, x, y));
            EXPECT_EQ(Fourth(At(a, x, y)), 0x12u);
        }
    // Luminance from the pixel's own mean: the same sum gives the same colour.
    clsDIB c;
    // 90 + 30 + 60 and 60 + 60 + 60 are both 180, so both pixels have mean 60 and must end up
    // equal.
    ASSERT_TRUE(MakeRows(c, 2, 1, {Rgb(90, 30, 60), Rgb(60, 60, 60)}));
    f.Colorize(c, 1.0f, 0.9f, 0.3f);
    EXPECT_EQ(At(c, 0, 0), At(c, 1, 0));
}

TEST(Colorize, Progress) {
    ExpectRowProgress([](clsDIBFilter& f, clsDIB& d) { f.Colorize(d, 3); });
    ExpectSilentOnEmpty([](clsDIBFilter& f, clsDIB& d) { f.Colorize(d, 3); });
}

// ---- Cast ----

TEST(Cast, FlatImageGivesTheBaseEverywhere) {
    // In a flat image pixel and neighbour cancel out, leaving |base|. 128 and -128 must therefore
    // give the same picture, both inside and on the last row and column.
    for (int base : {128, -128}) {
        clsDIB d;
        ASSERT_TRUE(MakeUniform(d, 3, 3, Rgb(77, 150, 3), 0x3C));
        clsDIBFilter f;
        f.Cast(d, base, base, base);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(At(d, x, y), 0x3C000000u | Rgb(128, 128, 128)) << base;
    }
}

TEST(Cast, BlueComparesAlongTheRowGreenAndRedDiagonally) {
    // Memory rows: row 0 = a b c, row 1 = d e g.
    clsDIB d;
    const uint32_t a = Rgb(100, 100, 100), b = Rgb(90, 80, 70), c = Rgb(0, 0, 0);
    // dd is no pixel's right or diagonal neighbour, so its values 1, 2, 3 must not influence any
    // result. It is called dd because d is the bitmap.
    const uint32_t dd = Rgb(1, 2, 3), e = Rgb(60, 50, 40), g = Rgb(5, 5, 5);
    ASSERT_TRUE(MakeRows(d, 3, 2, {a, b, c, dd, e, g}));
    clsDIBFilter f;
    // The bases come in the order red, green, blue. The comparisons use the picture as it was
    // before the run: (0, 0) is set against b's blue of 70, although (1, 0) itself ends with blue
    // 100.
    f.Cast(d, 10, 20, 30);
    // (0, 0): blue |100 + 30 - 70| = 60 (from b); green |100 + 20 - 50| = 70, red |100 + 10 - 60| = 50 (from e).
    EXPECT_EQ(At(d, 0, 0) & 0xFFFFFF, Rgb(50, 70, 60));
    // (1, 0): blue |70 + 30 - 0| = 100 (from c); green |80 + 20 - 5| = 95, red |90 + 10 - 5| = 95 (from g).
    EXPECT_EQ(At(d, 1, 0) & 0xFFFFFF, Rgb(95, 95, 100));
    // Last column and last row: the absolute bases.
    EXPECT_EQ(At(d, 2, 0) & 0xFFFFFF, Rgb(10, 20, 30));
    for (int x = 0; x < 3; ++x) EXPECT_EQ(At(d, x, 1) & 0xFFFFFF, Rgb(10, 20, 30));
}

TEST(Cast, ValuesAbove255AreLimitedTo255) {
    clsDIB d;
    ASSERT_TRUE(MakeRows(d, 2, 2, {Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(0, 0, 0), Rgb(0, 0, 0)}));
    clsDIBFilter f;
    f.Cast(d, 255, 200, 100);
    EXPECT_EQ(At(d, 0, 0) & 0xFFFFFF, Rgb(255, 255, 255));  // 510, 455, 355
    EXPECT_EQ(At(d, 1, 0) & 0xFFFFFF, Rgb(255, 200, 100));  // last column
    clsDIB e;
    ASSERT_TRUE(MakeUniform(e, 2, 2, Rgb(0, 0, 0)));
    f.Cast(e, -300, 70000, -1);  // bases far out of range: absolute value, then limited
    EXPECT_EQ(At(e, 0, 0) & 0xFFFFFF, Rgb(255, 255, 1));
    // (0, 0) goes through the neighbour comparison and (1, 1) through the edge rule. On flat black
    // both come down to the absolute base: 300 and 70000 are limited to 255, and -1 becomes 1.
    EXPECT_EQ(At(e, 1, 1) & 0xFFFFFF, Rgb(255, 255, 1));
}

TEST(Cast, ProgressFromTheStoredPercent) {
    ExpectRowProgress([](clsDIBFilter& f, clsDIB& d) { f.Cast(d, 128, 128, 128); });
    ExpectSilentOnEmpty([](clsDIBFilter& f, clsDIB& d) { f.Cast(d, 128, 128, 128); });
    clsDIB d;
    ASSERT_TRUE(MakeUniform(d, 2, 201, Rgb(1, 2, 3)));
    clsDIBFilter f;
    std::vector<int32_t> stored;
    // The handler reads the stored percent at the moment of the event and notes -1 if it differs
    // from the value raised, so the later comparison fails if the member is updated only after the
    // event.
    f.Progress.Connect([&](int32_t p) { stored.push_back(FilterAccess::LastPercent(f) == p ? p : -1); });
    Recorder rec(f);
    f.Cast(d, 128, 128, 128);
    ASSERT_EQ(rec.percents.size(), 201u);
    EXPECT_EQ(std::vector<int32_t>(rec.percents.begin(), rec.percents.begin() + 8),
              (std::vector<int32_t>{0, 0, 1, 2, 2, 2, 3, 4}));
    EXPECT_EQ(stored, rec.percents);  // LastPercent already holds the value raised
    EXPECT_EQ(rec.ends, 1);
}

}  // namespace test_colour

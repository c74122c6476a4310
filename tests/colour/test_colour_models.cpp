// The colour model classes: CMYK held beside RGB, and BT.601 studio-range YCbCr both ways,
// against worked values, with the rounding halves to even and the out-of-range failures.
#include "colour/clsCMYK.h"
#include "colour/clsYCbCr.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

namespace test_colour_models {

namespace {

using Four = std::array<int, 4>;
using Three = std::array<int, 3>;

Four Inks(const clsCMYK& c) { return {c.C(), c.M(), c.Y(), c.K()}; }
Three Lights(const clsCMYK& c) { return {c.R(), c.G(), c.B()}; }

TEST(ColourCMYK, NewObjectHoldsZeroEverywhere) {
    clsCMYK c;
    EXPECT_EQ(Inks(c), (Four{0, 0, 0, 0}));
    EXPECT_EQ(Lights(c), (Three{0, 0, 0}));
    EXPECT_EQ(c.RGB(), 0u);
}

TEST(ColourCMYK, FromRGBScalesInksToTheRoomBlackLeaves) {
    struct Case {
        uint32_t rgb;
        Four inks;
    } cases[] = {
        {0x204080, {0, 128, 191, 127}},  // M 127.5 goes to the even 128, Y 191.25 to 191
        {0x0000FF, {0, 255, 255, 0}},    // pure red
        {0x000000, {255, 255, 255, 255}},
        {0xFFFFFF, {0, 0, 0, 0}},
        {0x808080, {0, 0, 0, 127}},      // a grey is black ink alone
        {0xFF204080, {0, 128, 191, 127}},  // the high byte (a system colour) is ignored
    };
    for (const Case& t : cases) {
        clsCMYK c;
        c.RGB(t.rgb);
        EXPECT_EQ(Inks(c), t.inks) << std::hex << t.rgb;
        EXPECT_EQ(c.RGB(), t.rgb & 0xFFFFFF) << std::hex << t.rgb;
    }
}

TEST(ColourCMYK, WritingOneSideRecomputesTheOther) {
    clsCMYK c;
    c.RGB(0x204080);
    EXPECT_EQ(Lights(c), (Three{128, 64, 32}));
    c.K(255);  // full black: no light left, the other inks keep their values
    EXPECT_EQ(Lights(c), (Three{0, 0, 0}));
    EXPECT_EQ(Inks(c), (Four{0, 128, 191, 255}));

    c.FromCMYK(0, 128, 191, 127);
    EXPECT_EQ(Lights(c), (Three{128, 64, 32}));
    EXPECT_EQ(c.RGB(), 0x204080u);

    c.C(255);  // cyan alone changes red only
    EXPECT_EQ(Lights(c), (Three{0, 64, 32}));
    EXPECT_EQ(Inks(c), (Four{255, 128, 191, 127}));

    c.R(255);  // a light written recomputes every ink
    EXPECT_EQ(Inks(c), (Four{0, 191, 223, 0}));
    c.G(255);
    c.B(255);
    EXPECT_EQ(Inks(c), (Four{0, 0, 0, 0}));
}

TEST(ColourCMYK, EveryColourOfASpreadComesBackThroughItsInks) {
    clsCMYK to, back;
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 7) {
                to.RGB(uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16);
                back.FromCMYK(to.C(), to.M(), to.Y(), to.K());
                ASSERT_EQ(back.RGB(), to.RGB()) << r << "," << g << "," << b;
            }
}

TEST(ColourYCbCr, ForwardGivesStudioRangeValues) {
    struct Case {
        Three rgb, ycbcr;
    } cases[] = {
        {{255, 255, 255}, {235, 128, 128}}, {{0, 0, 0}, {16, 128, 128}},
        {{255, 0, 0}, {82, 90, 240}},  // Cr 240 is the limit
        {{0, 255, 0}, {145, 54, 34}},   {{0, 0, 255}, {41, 240, 110}},
        {{192, 192, 192}, {181, 128, 128}}, {{128, 64, 32}, {84, 104, 158}},
    };
    const clsYCbCr conv;
    for (const Case& t : cases) {
        float y = -1, cb = -1, cr = -1;
        conv.RGBToYUV(t.rgb[0], t.rgb[1], t.rgb[2], y, cb, cr);
        EXPECT_EQ((std::array<float, 3>{y, cb, cr}),
                  (std::array<float, 3>{float(t.ycbcr[0]), float(t.ycbcr[1]), float(t.ycbcr[2])}))
            << t.rgb[0] << "," << t.rgb[1] << "," << t.rgb[2];
    }
}

TEST(ColourYCbCr, BackwardGivesLimitedBytes) {
    struct Case {
        Three ycbcr, rgb;
    } cases[] = {
        {{235, 128, 128}, {255, 255, 255}}, {{16, 128, 128}, {0, 0, 0}},
        {{82, 90, 240}, {255, 1, 0}},        {{181, 128, 128}, {192, 192, 192}},
        {{0, 0, 0}, {0, 136, 0}},            {{255, 255, 255}, {255, 125, 255}},
    };
    const clsYCbCr conv;
    for (const Case& t : cases) {
        Three out{-1, -1, -1};
        conv.YUVToYUV(t.ycbcr[0], t.ycbcr[1], t.ycbcr[2], out[0], out[1], out[2]);
        EXPECT_EQ(out, t.rgb) << t.ycbcr[0] << "," << t.ycbcr[1] << "," << t.ycbcr[2];
    }
}

TEST(ColourYCbCr, OutOfRangeInputsThrow) {
    const clsYCbCr conv;
    // Forward: every input is checked before any result is written.
    const Three bad[] = {{256, 0, 0}, {0, -1, 0}, {0, 0, 300}, {-5, 0, 0}};
    for (const Three& in : bad) {
        float y = -1, cb = -1, cr = -1;
        EXPECT_THROW(conv.RGBToYUV(in[0], in[1], in[2], y, cb, cr), std::out_of_range);
        EXPECT_EQ((std::array<float, 3>{y, cb, cr}), (std::array<float, 3>{-1, -1, -1}));
    }
    // Backward: red needs Y and Cr, green also Cb; a bad Cb leaves red written.
    struct Case {
        Three in, out;
    } cases[] = {
        {{256, 128, 128}, {-1, -1, -1}},
        {{235, 128, -1}, {-1, -1, -1}},
        {{235, 999, 128}, {255, -1, -1}},
    };
    for (const Case& t : cases) {
        Three out{-1, -1, -1};
        EXPECT_THROW(conv.YUVToYUV(t.in[0], t.in[1], t.in[2], out[0], out[1], out[2]), std::out_of_range);
        EXPECT_EQ(out, t.out) << t.in[0] << "," << t.in[1] << "," << t.in[2];
    }
}

}  // namespace

}  // namespace test_colour_models

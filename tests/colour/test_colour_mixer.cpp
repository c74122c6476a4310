// The colour mixer's model, headless: the gradient rows, lighten and darken with their
// buttons, the interval step, the mixer's texts and the 16 standard colours.
#include "colour/colour_mixer.h"

#include <gtest/gtest.h>

namespace test_colour_mixer {

namespace {

using colour_mixer::Mix;

// Packs red into the low byte, like the colours under test. Nothing is masked, so each channel
// must be 0 to 255 or it would spill into its neighbours.
constexpr uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

TEST(MixerGradient, RowsOfRed255Green128) {
    const Mix m{255, 128, 0};
    // GradientRows takes three key colours, here the mix split into its single channels. The rows
    // run from red to green to blue by way of the channel-wise maximum of each neighbouring pair.
    const auto rows = colour_mixer::GradientRows(colour_mixer::ChannelColour(m, 0), colour_mixer::ChannelColour(m, 1),
                                                 colour_mixer::ChannelColour(m, 2));
    // Rows count from 1, in four stretches of 25 with steps of 1/26. The first stretch takes steps
    // 0 to 24, so row 25 has green 24 x 128 / 26 = 118.2; the others take steps 1 to 25, so row 26
    // has red 255 - 255 / 26 = 245.2. Both sides of each joint are sampled.
    struct Row {
        int row;
        uint32_t colour;
    } expected[] = {
        {1, Rgb(255, 0, 0)},  {25, Rgb(255, 118, 0)}, {26, Rgb(245, 128, 0)}, {50, Rgb(10, 128, 0)},
        {51, Rgb(0, 128, 0)}, {75, Rgb(0, 128, 0)},   {76, Rgb(0, 123, 0)},   {100, Rgb(0, 5, 0)},
    };
    for (const Row& r : expected) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(rows[size_t(r.row - 1)], r.colour);
    }
}

TEST(MixerGradient, KeyColoursAndSmallValues) {
    // Red 9 alone: the top row is (9, 0, 0), and the rows fade to black by row 50.
    auto rows = colour_mixer::GradientRows(Rgb(9, 0, 0), 0, 0);
    EXPECT_EQ(rows[0], Rgb(9, 0, 0));
    EXPECT_EQ(rows[24], Rgb(9, 0, 0));  // k4 = max(k1, k2) = k1
    // Step 25 of 26 leaves 9 - 25 x 9 / 26 = 0.35 of the red, which rounds to 0.
    EXPECT_EQ(rows[49], Rgb(0, 0, 0));
    // All three: row 51 sits one step past green, the last row one step before blue.
    rows = colour_mixer::GradientRows(Rgb(200, 0, 0), Rgb(0, 100, 0), Rgb(0, 0, 52));
    EXPECT_EQ(rows[0], Rgb(200, 0, 0));
    EXPECT_EQ(rows[12], Rgb(200, 46, 0));  // 12 x 100 / 26 = 46.15
    EXPECT_EQ(rows[50], Rgb(0, 100, 2));   // 52 / 26 = 2
    EXPECT_EQ(rows[99], Rgb(0, 4, 52));    // 100 - 25 x 100 / 26 = 3.85
    // Halves go to the even neighbour: 13 x 1 / 26 = 0.5 gives 0, 13 x 3 / 26 = 1.5 gives 2.
    rows = colour_mixer::GradientRows(Rgb(0, 0, 0), Rgb(0, 1, 0), Rgb(0, 0, 0));
    EXPECT_EQ(rows[13], Rgb(0, 0, 0));
    rows = colour_mixer::GradientRows(Rgb(0, 0, 0), Rgb(0, 3, 0), Rgb(0, 0, 0));
    EXPECT_EQ(rows[13], Rgb(0, 2, 0));
}

TEST(MixerAdjust, LightenDarkenClampAndButtons) {
    // Each channel stops at its own limit while the others still move by the full step. Darken
    // therefore need not undo Lighten: 250 goes up to 255 and back down to 238.
    EXPECT_EQ(colour_mixer::Lighten({250, 10, 0}, 17), (Mix{255, 27, 17}));
    EXPECT_EQ(colour_mixer::Darken({10, 200, 17}, 17), (Mix{0, 183, 0}));
    EXPECT_EQ(colour_mixer::Lighten({240, 250, 254}, 17), (Mix{255, 255, 255}));
    // A button goes off only when no channel can move its way, so a single channel at 254, or at
    // 1, keeps both on.
    struct Case {
        Mix m;
        bool lighten, darken;
    } cases[] = {
        {{255, 255, 255}, false, true}, {{0, 0, 0}, true, false},   {{255, 255, 254}, true, true},
        {{0, 0, 1}, true, true},        {{128, 64, 32}, true, true},
    };
    for (const Case& c : cases) {
        const colour_mixer::Buttons b = colour_mixer::ButtonsFor(c.m);
        EXPECT_EQ(b.lighten, c.lighten);
        EXPECT_EQ(b.darken, c.darken);
    }
}

TEST(MixerAdjust, IntervalListAndStep) {
    const auto items = colour_mixer::IntervalItems();
    // Has to hold before front, back and the index below are used, as these are undefined on a
    // list that is too short.
    ASSERT_EQ(items.size(), 26u);
    EXPECT_EQ(items.front(), "5");
    EXPECT_EQ(items.back(), "30");
    // Ties the start index to the list: a change to the list's first item that leaves the constant
    // alone fails here.
    EXPECT_EQ(items[colour_mixer::kIntervalStartIndex], "17");
    // The number at the start of the text counts and anything after it is ignored. Text without a
    // number gives 0, a step that changes nothing.
    EXPECT_EQ(colour_mixer::IntervalStep("17"), 17);
    EXPECT_EQ(colour_mixer::IntervalStep("12.5"), 12);  // halves to even
    EXPECT_EQ(colour_mixer::IntervalStep("13.5 px"), 14);
    EXPECT_EQ(colour_mixer::IntervalStep("x"), 0);
}

TEST(MixerTexts, LabelsHintAndReadout) {
    EXPECT_EQ(colour_mixer::ChannelLabel(255), "255 / FF");
    EXPECT_EQ(colour_mixer::ChannelLabel(9), "9 / 9");
    EXPECT_EQ(colour_mixer::ChannelLabel(0), "0 / 0");
    // The hex is the packed value with blue on top: 94, 158 and 221 are 5E, 9E and DD. The RGB
    // part lists the same channels from red.
    EXPECT_EQ(colour_mixer::MixHint(Rgb(221, 158, 94)), "h5E9EDD  RGB(221, 158, 94)");
    EXPECT_EQ(colour_mixer::MixHint(0), "h0  RGB(0, 0, 0)");
    EXPECT_EQ(colour_mixer::GradientReadout(Rgb(255, 118, 0)), "RGB: 255, 118, 0");
    const Mix m{1, 2, 3};
    // Each channel keeps its own byte and the other two become 0; channels are numbered 0 to 2
    // from red to blue.
    EXPECT_EQ(colour_mixer::ChannelColour(m, 0), Rgb(1, 0, 0));
    EXPECT_EQ(colour_mixer::ChannelColour(m, 1), Rgb(0, 2, 0));
    EXPECT_EQ(colour_mixer::ChannelColour(m, 2), Rgb(0, 0, 3));
    EXPECT_EQ(colour_mixer::FromColour(colour_mixer::Colour(m)), m);
}

TEST(MixerGradient, InsideExcludesTheEdges) {
    EXPECT_TRUE(colour_mixer::InsideGradient(1, 1, 24, 213));
    EXPECT_TRUE(colour_mixer::InsideGradient(23.5f, 212.5f, 24, 213));
    EXPECT_FALSE(colour_mixer::InsideGradient(0, 10, 24, 213));
    EXPECT_FALSE(colour_mixer::InsideGradient(10, 0, 24, 213));
    EXPECT_FALSE(colour_mixer::InsideGradient(24, 10, 24, 213));
    EXPECT_FALSE(colour_mixer::InsideGradient(10, 213, 24, 213));
    EXPECT_FALSE(colour_mixer::InsideGradient(10, -3, 24, 213));
}

TEST(MixerStandard16, ExactlyTheSixteen) {
    const uint32_t sixteen[] = {Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0),
                                Rgb(0, 0, 128),     Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(128, 128, 128),
                                Rgb(192, 192, 192), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
                                Rgb(0, 0, 255),     Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255)};
    int count = 0;
    // Tries all 64 mixes of the four levels. The count shows that nothing beyond sixteen is
    // accepted, and the loop after it shows which sixteen; neither proves both. Level 192 is
    // accepted only as the grey (192, 192, 192).
    for (int r : {0, 128, 192, 255})
        for (int g : {0, 128, 192, 255})
            for (int b : {0, 128, 192, 255}) count += colour_mixer::IsStandard16Color(Rgb(r, g, b));
    EXPECT_EQ(count, 16);
    for (uint32_t c : sixteen) EXPECT_TRUE(colour_mixer::IsStandard16Color(c)) << std::hex << c;
    EXPECT_FALSE(colour_mixer::IsStandard16Color(Rgb(255, 224, 192)));
    // The low three bytes alone would read as black, and in the next two checks as white, so the
    // whole value has to be compared, not just its channels.
    EXPECT_FALSE(colour_mixer::IsStandard16Color(0x01000000));  // bits above blue
    EXPECT_FALSE(colour_mixer::IsStandard16Color(0x01FFFFFF));
    EXPECT_FALSE(colour_mixer::IsStandard16Color(-1));
}

}  // namespace

}  // namespace test_colour_mixer

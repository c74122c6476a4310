// The contrast dialog's pixel operations without windows: the golden values of contrast and
// brightness in single precision, the gamma tables with their channel adjustments, the excluded
// colour and the fourth byte.
#include "effects/contrast_ops.h"

#include <gtest/gtest.h>

#include "tests/effects/effect_dialog_fixture.h"

namespace test_contrast_ops {

using namespace fxdlg;

// One grey pixel of each value in a row, the fourth byte 0x5A.
void Greys(clsDIB& dib, const std::vector<int>& values) {
    ASSERT_TRUE(dib.CreateBlankDIB(int(values.size()), 1, 32, 0xFFFFFF));
    Fill(dib, [&](int x, int) { return RGB(values[x], values[x], values[x]); }, [](int, int) { return 0x5Au; });
}

TEST(ContrastOps, ContrastAndBrightnessGoldenValues) {
    struct Case {
        float k;
        int16_t offset;
        std::vector<int> in, out;
    } cases[] = {
        {2.0f, 0, {200, 100, 128}, {255, 72, 128}},
        {0.5f, 0, {129, 131, 0, 255}, {128, 130, 64, 192}},
        {0.1f, 0, {133, 123}, {129, 127}},  // 0.1 in single precision makes 128.500000007 round up
        {1.0f, 26, {240, 0, 100}, {255, 26, 126}},
        {1.0f, -76, {50, 200}, {0, 124}},
        {2.0f, 26, {240, 10}, {255, 0}},  // clamped only after both steps
    };
    for (const Case& c : cases) {
        clsDIB dib;
        Greys(dib, c.in);
        int rows = 0;
        contrast_ops::ApplyContrastBrightness(dib, c.k, c.offset, -1, [&](int32_t, int32_t) { ++rows; });
        EXPECT_EQ(rows, 1);
        for (size_t i = 0; i < c.in.size(); ++i) {
            EXPECT_EQ(Px(dib, int(i), 0), RGB(c.out[i], c.out[i], c.out[i])) << c.k << " " << c.offset << " " << c.in[i];
            EXPECT_EQ(*PixelAt(dib, int(i), 0) >> 24, 0x5Au);
        }
    }
}

TEST(ContrastOps, GammaTablesAndTheirChannelAdjustments) {
    struct Case {
        float g;
        int r, gr, b;
        std::vector<int> at;
        std::vector<int> red, green;
    } cases[] = {
        {2.0f, 0, 0, 0, {0, 1, 64, 128, 200, 255}, {0, 16, 128, 181, 226, 255}, {0, 16, 128, 181, 226, 255}},
        {2.0f, 10, 0, 0, {0, 64, 128}, {1, 141, 199}, {0, 128, 181}},
        {0.5f, 0, 0, 0, {1, 64, 128, 200}, {1, 17, 65, 157}, {1, 17, 65, 157}},
        // The +0.5 before rounding to even lifts odd inputs.
        {1.0f, 0, 0, 0, {1, 2, 3, 255}, {2, 2, 4, 255}, {2, 2, 4, 255}},
        // 0.9 x 255 is 229.5 in single precision: even, 230.
        {1.0f, -10, 30, 0, {255, 0}, {230, 0}, {255, 1}},
    };
    for (const Case& c : cases) {
        const contrast_ops::GammaTables t = contrast_ops::BuildGammaTables(c.g, c.r, c.gr, c.b);
        for (size_t i = 0; i < c.at.size(); ++i) {
            EXPECT_EQ(t.red[size_t(c.at[i])], c.red[i]) << c.g << " red " << c.at[i];
            EXPECT_EQ(t.green[size_t(c.at[i])], c.green[i]) << c.g << " green " << c.at[i];
        }
    }
    // The tables are applied to the pixels, channel by channel.
    clsDIB dib;
    ASSERT_TRUE(dib.CreateBlankDIB(2, 1, 32, 0xFFFFFF));
    Fill(dib, [](int x, int) { return x == 0 ? RGB(64, 128, 200) : RGB(1, 2, 3); });
    contrast_ops::ApplyGamma(dib, 2.0f, 10, 0, 0, -2, nullptr);
    EXPECT_EQ(Px(dib, 0, 0), RGB(141, 181, 226));
    EXPECT_EQ(Px(dib, 1, 0), RGB(18, 23, 28));
}

TEST(ContrastOps, AnExcludedColourKeepsItsPixelsWhateverTheSettings) {
    const uint32_t kept = RGB(130, 40, 250);
    for (int op = 0; op < 2; ++op) {
        clsDIB dib;
        ASSERT_TRUE(dib.CreateBlankDIB(3, 2, 32, 0xFFFFFF));
        Fill(dib, [&](int x, int) { return x == 1 ? kept : RGB(130, 40, 249); }, [](int x, int) { return uint32_t(x); });
        if (op == 0) contrast_ops::ApplyContrastBrightness(dib, 3.0f, 50, int32_t(Ref(kept)));
        else contrast_ops::ApplyGamma(dib, 3.0f, 30, -30, 20, int32_t(Ref(kept)));
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(*PixelAt(dib, 1, y), kept | 1u << 24) << op;
            EXPECT_NE(Px(dib, 0, y), RGB(130, 40, 249)) << op;
        }
    }
}

}  // namespace test_contrast_ops

// The trace loops without windows: the factor's label and threshold, Sketch, Contour and Cutoff
// on uniform images, on one dark pixel and at the threshold itself, the border they keep, small
// images, and the theme dialog's read-outs of a colour.
#include "effects/trace_ops.h"
#include "effects/theme_readouts.h"

#include <gtest/gtest.h>

#include "filters/clsDIBFilter.h"
#include "tests/effects/effect_dialog_fixture.h"

namespace test_trace_ops {

using namespace fxdlg;

// The source and a target holding a copy of it, both w x h.
void Pair(clsDIB& source, clsDIB& target, int w, int h, const std::function<uint32_t(int, int)>& f) {
    ASSERT_TRUE(source.CreateBlankDIB(w, h, 32, 0xFFFFFF));
    // The top byte holds column + 1, which is nonzero and differs per column at these small
    // widths, so a trace that clears it is noticed.
    Fill(source, f, [](int x, int) { return uint32_t(x + 1); });
    ASSERT_TRUE(CopyInto(source, target));
}

// The label maps 5 to 95 onto 0 to 100 and drops the fraction: 20 gives 1500 / 90 = 16.7, shown as
// 16. The threshold is that percentage of 255 with halves going to the even number: 10 gives 25.5,
// so 26, and 30 gives 76.5, so 76.
TEST(TraceOps, FactorLabelAndThreshold) {
    struct Case {
        int factor, label, threshold;
    } cases[] = {{5, 0, 13}, {10, 5, 26}, {20, 16, 51}, {30, 27, 76}, {50, 50, 128}, {70, 72, 178}, {90, 94, 230}, {95, 100, 242}};
    for (const Case& c : cases) {
        EXPECT_EQ(trace_ops::FactorLabel(c.factor), c.label) << c.factor;
        EXPECT_EQ(trace_ops::Threshold(c.factor), c.threshold) << c.factor;
    }
}

TEST(TraceOps, AUniformImageTurnsWhiteInsideItsBorderOrByItsGrey) {
    const uint32_t grey = RGB(120, 130, 140);
    for (int method = 0; method < 4; ++method) {
        clsDIB source, target;
        Pair(source, target, 6, 5, [&](int, int) { return grey; });
        int rows = 0;
        auto count = [&](int32_t, int32_t) { ++rows; };
        // The measure of a channel is eight times the pixel less its eight neighbours plus 255, so
        // a flat area gives 255. That is above 242, the threshold of factor 95, and turns white.
        if (method == 0) trace_ops::TraceSketch(source, target, 95, false, 0xFFFFFF, count);
        else if (method == 1) trace_ops::TraceSketch(source, target, 95, true, 0xFFFFFF, count);
        else if (method == 2) trace_ops::TraceContour(source, target, 95, 0xFFFFFF, count);
        else trace_ops::TraceCutoff(source, target, 50, count);
        // The callback comes once for a row that is worked on: Sketch and Contour leave out the
        // first and last of the 5 rows, Cutoff does not.
        EXPECT_EQ(rows, method == 3 ? 5 : 3) << method;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool border = x == 0 || y == 0 || x == 5 || y == 4;
                // Cutoff: the grey 130 is above 128, so white everywhere.
                const uint32_t want = method < 3 && border ? grey : RGB(255, 255, 255);
                EXPECT_EQ(Px(target, x, y), want) << method << " " << x << "," << y;
                EXPECT_EQ(*PixelAt(target, x, y) >> 24, uint32_t(x + 1));
            }
    }
    clsDIB source, target;
    Pair(source, target, 3, 3, [](int, int) { return RGB(120, 130, 140); });
    trace_ops::TraceCutoff(source, target, 60, nullptr);  // threshold 153: black
    EXPECT_EQ(Px(target, 1, 1), 0u);
}

TEST(TraceOps, OneBlackPixelStaysBlackAndItsNeighboursTurnWhite) {
    clsDIB source, target;
    Pair(source, target, 5, 5, [](int x, int y) { return x == 2 && y == 2 ? RGB(0, 0, 0) : RGB(255, 255, 255); });
    // The black centre measures 0 - 2040 + 255, far below the threshold of 128, and is kept. A
    // white neighbour measures 2040 - 1785 + 255 = 510 and turns white.
    trace_ops::TraceSketch(source, target, 50, true, 0xFFFFFF);
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x) EXPECT_EQ(Px(target, x, y), x == 2 && y == 2 ? 0u : 0xFFFFFFu) << x << "," << y;
}

TEST(TraceOps, AtTheThresholdSketchKeepsContourWhitensCutoffBlackens) {
    // The centre's measure is 128 in every channel: 0 x 8 - 127 + 255.
    auto at = [](int x, int y) { return x == 0 && y == 0 ? RGB(127, 127, 127) : RGB(0, 0, 0); };
    clsDIB source, target;
    Pair(source, target, 3, 3, at);
    trace_ops::TraceSketch(source, target, 50, true, 0xFFFFFF);
    EXPECT_EQ(Px(target, 1, 1), 0u);
    Pair(source, target, 3, 3, at);
    trace_ops::TraceSketch(source, target, 50, false, 0xFFFFFF);
    EXPECT_EQ(Px(target, 1, 1), 0u);
    Pair(source, target, 3, 3, at);
    // At equality Sketch left the pixel as it was, while Contour whitens it. Below the threshold
    // Contour writes the measure itself, as factor 51 shows next.
    trace_ops::TraceContour(source, target, 50, 0xFFFFFF);
    EXPECT_EQ(Px(target, 1, 1), 0xFFFFFFu);
    Pair(source, target, 3, 3, at);
    trace_ops::TraceContour(source, target, 51, 0xFFFFFF);  // threshold 130: the measure shows
    EXPECT_EQ(Px(target, 1, 1), RGB(128, 128, 128));
    Pair(source, target, 1, 1, [](int, int) { return RGB(128, 128, 128); });
    // Factor 50 gives the threshold 128, equal to the grey; Cutoff needs more than that for white.
    trace_ops::TraceCutoff(source, target, 50);
    EXPECT_EQ(Px(target, 0, 0), 0u);
}

TEST(TraceOps, ImagesUnderThreePixelsAreLeftBySketchAndContour) {
    for (int w : {1, 2}) {
        clsDIB source, target;
        // A width of 1 or 2 has no pixel with neighbours on both sides, so nothing may be written
        // however high the image is.
        Pair(source, target, w, 7, Photo);
        const std::vector<uint32_t> before = Raw(target);
        trace_ops::TraceSketch(source, target, 50, true, 0xFFFFFF);
        trace_ops::TraceContour(source, target, 50, 0xFFFFFF);
        EXPECT_EQ(Raw(target), before);
    }
}

TEST(ThemeReadouts, HueRgbAndCmykOfStripBands) {
    clsDIBFilter filter;
    struct Case {
        int band;
        uint32_t colour;
        const char* hue;
        const char* rgb;
        const char* cmyk;
    } cases[] = {
        {40, RGB(255, 0, 0), "Hue: 0", "RGB (255, 0, 0)  or FF, 00, 00", "CMYK: C=0  M=255  Y=255  K=0"},
        {20, RGB(255, 0, 128), "Hue: 329", "RGB (255, 0, 128)  or FF, 00, 80", "CMYK: C=0  M=255  Y=127  K=0"},
        {60, RGB(255, 128, 0), "Hue: 30", "RGB (255, 128, 0)  or FF, 80, 00", "CMYK: C=0  M=127  Y=255  K=0"},
    };
    for (const Case& c : cases) {
        int32_t r = 0, g = 0, b = 0;
        filter.HLSToRGB(float(c.band - 40) / 40.0f, 0.5f, 1.0f, r, g, b);
        EXPECT_EQ(RGB(r, g, b), c.colour) << c.band;
        float h = 0, l = 0, s = 0;
        filter.RGBToHLS(r, g, b, h, l, s);
        // The hue is taken back from the rounded channels. Band 20 gives blue 128 rather than
        // 127.5, so the hue is -60 x 128 / 255 = -30.1 degrees, which is 329.9, and the text drops
        // the fraction.
        EXPECT_EQ(theme_readouts::HueText(h), c.hue);
        EXPECT_EQ(theme_readouts::RGBText(r, g, b), c.rgb);
        EXPECT_EQ(theme_readouts::CMYKText(r, g, b), c.cmyk);
    }
    EXPECT_EQ(theme_readouts::RGBText(10, 15, 9), "RGB (10, 15, 9)  or 0A, 0F, 09");
    EXPECT_EQ(theme_readouts::CMYKText(255, 255, 255), "CMYK: C=0  M=0  Y=0  K=0");
    EXPECT_EQ(theme_readouts::CMYKText(0, 0, 0), "CMYK: C=0  M=0  Y=0  K=255");
    // K is 255 less the largest channel and is taken out of the other inks: here K is 127 and C is
    // 255 - 0 - 127 = 128. The values run to 255 and are not percentages.
    EXPECT_EQ(theme_readouts::CMYKText(0, 0, 128), "CMYK: C=128  M=128  Y=0  K=127");
}

}  // namespace test_trace_ops

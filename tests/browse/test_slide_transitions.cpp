// The slide transitions on bitmaps alone: the steps each one paints on an 800 x 600 display and on
// small ones, where its steps leave the picture, and a transition that stops when the show closes.
#include "browse/slide_transitions.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/gdi.h"

namespace test_slide_transitions {

namespace {

constexpr uint32_t kOld = 0x0000FF, kNew = 0x00FF00;  // red before, green after

struct Slides {
    clsDIB previous, next, work;
    Slides(int w, int h) {
        previous.CreateBlankDIB(w, h, 32, kOld);
        next.CreateBlankDIB(w, h, 32, kNew);
        work.CreateBlankDIB(w, h, 32, 0xFFFFFF);
    }
    uint32_t At(int x, int y) { return uint32_t(gdi::GetPixel(work.DIBhDC(), x, y)) & 0xFFFFFF; }
    // The share of the work picture's pixels that show the next slide (read in memory: green).
    double NewShare() {
        const int w = work.DIBWidth(), h = work.DIBHeight();
        int n = 0, all = 0;
        for (int y = 0; y < h; y += 2) {
            const auto* row = reinterpret_cast<const uint32_t*>(work.DIBBitsPtr() + size_t(y) * work.BytesPerScanline());
            for (int x = 0; x < w; x += 2, ++all) n += (row[x] & 0xFFFFFF) == 0x00FF00u;
        }
        return double(n) / all;
    }
};

// Steps painted, with the share of the next slide seen at each.
std::vector<double> RunStyle(int style, Slides& s) {
    std::vector<double> shares;
    slide_transitions::RunTransition(style, s.previous, s.next, s.work, [&](clsDIB&) {
        shares.push_back(s.NewShare());
        return true;
    });
    return shares;
}

TEST(SlideTransitions, StepsOfEachStyleOnAnEightHundredBySixHundredDisplay) {
    const struct {
        int style;
        const char* name;
        size_t steps;
    } cases[] = {{1, "Slide", 23}, {2, "Page", 13},   {3, "Wipe", 28},     {4, "Curtain", 15},
                 {5, "Radial", 36}, {6, "Fan", 18},   {7, "Diagonal", 18}, {8, "Porthole", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Slides s(800, 600);
        const std::vector<double> shares = RunStyle(c.style, s);
        EXPECT_EQ(shares.size(), c.steps);
        ASSERT_FALSE(shares.empty());
        // The next slide spreads and never draws back, except where Slide pushes it out first.
        EXPECT_LT(shares.front(), 0.2);
        if (c.style != 1) {
            for (size_t i = 1; i < shares.size(); ++i) EXPECT_GE(shares[i] + 1e-9, shares[i - 1]) << i;
        }
        EXPECT_GT(shares.back(), c.style == 8 ? 0.4 : c.style == 2 ? 0.85 : 0.98);
    }
}

TEST(SlideTransitions, WhereTheStepsLeaveThePicture) {
    {
        // Slide ends on the whole next slide; after the push-out the next slide is at the right.
        Slides s(800, 600);
        RunStyle(1, s);
        EXPECT_EQ(s.At(0, 0), kNew);
        EXPECT_EQ(s.At(799, 599), kNew);
    }
    {
        // Curtain opens from the centre line: M = 400.
        Slides s(101, 20);
        int steps = 0;
        slide_transitions::TransitionWipe(s.previous, s.next, s.work, 5, [&](clsDIB&) {
            if (++steps == 2) {
                // t = 3 at the second step: columns 47 .. 52 show the next slide.
                EXPECT_EQ(s.At(46, 5), kOld);
                EXPECT_EQ(s.At(47, 5), kNew);
                EXPECT_EQ(s.At(52, 5), kNew);
                EXPECT_EQ(s.At(53, 5), kOld);
            }
            return true;
        });
        EXPECT_EQ(steps, 18);  // M = 50, end 53, steps of 3
    }
    {
        // Porthole never reaches the corners; the show's final paint does.
        Slides s(800, 600);
        RunStyle(8, s);
        EXPECT_EQ(s.At(400, 300), kNew);
        EXPECT_EQ(s.At(0, 0), kOld);
    }
}

TEST(SlideTransitions, SmallDisplaysMoveByOnePixelOrLine) {
    EXPECT_EQ(slide_transitions::StepSize(1, 60, 40), 1);
    EXPECT_EQ(slide_transitions::StepSize(2, 60, 40), 1);
    EXPECT_EQ(slide_transitions::StepSize(3, 60, 40), 1);
    EXPECT_EQ(slide_transitions::StepSize(5, 60, 40), 1);
    EXPECT_EQ(slide_transitions::StepSize(7, 800, 60), 1);
    EXPECT_EQ(slide_transitions::StepSize(8, 800, 600), 80);
    // Fan on 100 x 80 stops at its bound: 64 steps of 2 lines.
    Slides s(100, 80);
    EXPECT_EQ(RunStyle(6, s).size(), 64u);
    Slides wipe(50, 10);
    EXPECT_EQ(RunStyle(3, wipe).size(), 51u);  // t = 0 .. 50, one pixel a step
}

TEST(SlideTransitions, AStepThatAsksToStopEndsTheTransition) {
    for (int style = 1; style <= 8; ++style) {
        SCOPED_TRACE(style);
        Slides s(300, 200);
        int steps = 0;
        slide_transitions::RunTransition(style, s.previous, s.next, s.work, [&](clsDIB&) { return ++steps < 3; });
        EXPECT_EQ(steps, 3);
    }
    // Nothing for Ordinary, and nothing without bitmaps.
    Slides s(30, 20);
    EXPECT_TRUE(RunStyle(0, s).empty());
    clsDIB empty;
    int steps = 0;
    slide_transitions::TransitionShape(empty, s.next, s.work, 1, [&](clsDIB&) { return ++steps > 0; });
    EXPECT_EQ(steps, 0);
}

}  // namespace

}  // namespace test_slide_transitions

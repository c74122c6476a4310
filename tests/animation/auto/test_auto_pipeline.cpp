// The frame-series pipeline of the automatic effects: the animation prepared from base 1's file,
// the palettes (one global palette where the frames fit), the transparent colour and its entry,
// the progress, and runs that cannot make a frame stopping with the reason.
#include "tests/animation/auto/auto_fixture.h"

#include <filesystem>

namespace test_auto_pipeline {

using namespace auto_test;

// Many colours: a smooth gradient with a little noise in every channel, far from magenta.
Picture Rich(int W, int H) {
    return [W, H](int x, int y) {
        return RGB{uint8_t(x * 200 / W), uint8_t(60 + y * 190 / H), uint8_t((x * 7 + y * 13) % 97)};
    };
}

int ClearCount(const GLAnim& a, int frame) {
    const GLFrame& f = a.frames.at(size_t(frame - 1));
    int n = 0;
    for (uint8_t p : f.px) n += f.transparent >= 0 && p == f.transparent;
    return n;
}

TEST_F(SeriesTest, ThePreparedAnimationIsBase1sFileCutToItsFirstFrameAndPadded) {
    GLAnim ten = PictureGIF(50, 40, Base1(50, 40), 5);
    for (int k = 1; k < 10; ++k) ten.frames.push_back(ten.frames[0]);
    const std::string file = work.dir + "ten.gif";
    ASSERT_TRUE(giffx::WriteWithGiflib(file, ten));
    ASSERT_EQ(basGIFaniAuto::PrepareSeries(gif, file, 14), 0);
    EXPECT_EQ(gif.FramesCount(), 14);
    EXPECT_EQ(gif.BgdWidth(), 50);
    EXPECT_EQ(gif.NetscapeLoops(), 5);
    for (int i = 2; i <= 14; ++i) {
        EXPECT_EQ(gif.FrameWidth(i), 50) << i;
        EXPECT_EQ(gif.FrameHeight(i), 40) << i;
    }
    EXPECT_EQ(gif.FrameDelay(1), 7) << "frame 1 is the file's first frame";
    // A file that is not there leaves the animation empty.
    EXPECT_NE(basGIFaniAuto::PrepareSeries(gif, work.dir + "gone.gif", 14), 0);
    EXPECT_EQ(gif.FramesCount(), 0);
}

TEST_F(SeriesTest, FramesThatFitShareOneGlobalPaletteAndTheRestKeepTheirOwn) {
    // Four colours in every frame: all on one global palette, none with its own.
    GLAnim few = Run(AutoShiftLeftToRight, 100, 60, 8);
    EXPECT_FALSE(few.global.empty());
    for (const GLFrame& f : few.frames) EXPECT_TRUE(f.local.empty());

    // Hundreds of colours: the first (narrow) frames fit on the global palette, the later ones not.
    basGIFaniAuto::Job job;
    ASSERT_TRUE(Prepare(job, 100, 60, 14, Rich(100, 60), Base2(100, 60)));
    ASSERT_TRUE(basGIFaniAuto::MakeProgressFromLeft(job)) << job.Failure;
    const GLAnim rich = Saved();
    ASSERT_EQ(rich.frames.size(), 14u);
    EXPECT_FALSE(rich.global.empty());
    EXPECT_TRUE(rich.frames.front().local.empty()) << "frame 1 moved to the global palette";
    EXPECT_FALSE(rich.frames.back().local.empty()) << "the whole rich base does not fit beside the others";
    // Whichever palette a frame ended on, it shows the base.
    for (int x : {3, 40, 99}) EXPECT_TRUE(Near(Px(rich, 14, x, 30), Rich(100, 60)(x, 30), 40)) << x;
}

TEST_F(SeriesTest, TheTransparentColourKeepsAnEntryOfItsOwnAmongManyColours) {
    // A base of many purples near magenta: without an entry of its own the quantiser would merge
    // magenta with them and leave the frames without it.
    const Picture purples = [](int x, int y) {
        return RGB{uint8_t(128 + (x * 3 + y) % 127), uint8_t((x + y * 5) % 128), uint8_t(128 + (x * 11 + y * 7) % 127)};
    };
    basGIFaniAuto::Job job;
    ASSERT_TRUE(Prepare(job, 100, 60, 6, purples, Base2(100, 60), true, kMagenta));
    ASSERT_TRUE(basGIFaniAuto::MakeProgressFromCentre(job)) << job.Failure;
    const GLAnim a = Saved();
    for (int f = 1; f <= 5; ++f) {
        ASSERT_GE(a.frames[size_t(f - 1)].transparent, 0) << "frame " << f << " has a transparent colour";
        EXPECT_TRUE(Clear(a, f, 0, 0)) << f;
        EXPECT_TRUE(Clear(a, f, 99, 59)) << f;
        EXPECT_FALSE(Clear(a, f, 50, 30)) << "the base in the middle of frame " << f;
        // The frame outside its window is all transparent.
        const basGIFaniAuto::FrameRect r = basGIFaniAuto::ZoomRect(f, 6, 100, 60);
        EXPECT_GE(ClearCount(a, f), 100 * 60 - r.w * r.h - 2 * (r.w + r.h)) << f;
    }
}

TEST_F(SeriesTest, ATransparentColourNoPixelHasLeavesTheFrameOpaque) {
    // Black, which the base lacks: a frame the base covers has no transparent colour, and no
    // colour of the base turns transparent in its place.
    basGIFaniAuto::Job job;
    ASSERT_TRUE(Prepare(job, 100, 60, 8, Base1(100, 60), Base2(100, 60), true, kBlack));
    ASSERT_TRUE(basGIFaniAuto::MakeShifting(job, 1)) << job.Failure;
    const GLAnim shifted = Saved("shifted.gif");
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(shifted.frames[size_t(k - 1)].transparent, -1) << k;
        EXPECT_EQ(Px(shifted, k, 0, 30), Base1(100, 60)(basGIFaniAuto::ShiftOffset(k, 8, 100, 1), 30)) << k;
    }

    basGIFaniAuto::Job zoom;
    ASSERT_TRUE(Prepare(zoom, 100, 60, 8, Base1(100, 60), Base2(100, 60), true, kBlack));
    ASSERT_TRUE(basGIFaniAuto::MakeMagnifying(zoom)) << zoom.Failure;
    const GLAnim magnified = Saved("magnified.gif");
    EXPECT_EQ(magnified.frames[7].transparent, -1) << "the whole base";
    EXPECT_EQ(ClearCount(magnified, 8), 0);
    EXPECT_GE(magnified.frames[0].transparent, 0) << "the first frame shows black around the base";
    EXPECT_TRUE(Clear(magnified, 1, 0, 0));
    EXPECT_FALSE(Clear(magnified, 1, 50, 30));
}

TEST_F(SeriesTest, WithoutTheCheckBoxNoFrameIsTransparentAndTheFillIsWhite) {
    const GLAnim a = Run(AutoMagnifying, 100, 60, 14, false);
    for (const GLFrame& f : a.frames) EXPECT_EQ(f.transparent, -1);
    EXPECT_EQ(Px(a, 1, 0, 0), kWhite);
    EXPECT_EQ(Px(a, 10, 5, 30), kWhite);
}

TEST_F(SeriesTest, TheProgressRisesOncePerFrame) {
    Run(AutoMagnifying, 100, 60, 14, true);
    ASSERT_EQ(percents.size(), 14u);
    EXPECT_EQ(percents.front(), 0) << "after frame 14, the first made";
    EXPECT_EQ(percents.back(), 93) << "after frame 1: 92.857";
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
}

TEST_F(SeriesTest, MagnifyingHasTheSameGeometryWithAndWithoutTheImagingLibrary) {
    auto mask = [this](bool gdiplus) {
        basGIFaniAuto::Job job;
        EXPECT_TRUE(Prepare(job, 100, 60, 14, Base1(100, 60), Base2(100, 60), true, kMagenta));
        job.GDIplus = gdiplus;
        EXPECT_TRUE(basGIFaniAuto::MakeMagnifying(job)) << job.Failure;
        const GLAnim a = Saved(gdiplus ? "with.gif" : "without.gif");
        std::vector<int> clear;
        for (int f = 1; f <= 14; ++f) clear.push_back(ClearCount(a, f));
        return clear;
    };
    EXPECT_EQ(mask(true), mask(false));
}

TEST_F(SeriesTest, ARunThatCannotMakeAFrameStopsWithTheReason) {
    basGIFaniAuto::Job job;
    ASSERT_TRUE(Prepare(job, 100, 60, 8, Base1(100, 60), Base2(100, 60)));
    job.WorkBMPFileSpec = work.dir + "no such folder/tmpEditImg.bmp";
    EXPECT_FALSE(basGIFaniAuto::MakeRotating(job));
    EXPECT_NE(job.Failure.find("Failed to make frame 1 of 8"), std::string::npos) << job.Failure;
    EXPECT_NE(job.Failure.find("could not be written"), std::string::npos) << job.Failure;
    EXPECT_EQ(hidden, 1) << "the progress bar goes";
    EXPECT_EQ(dibWork.DIBhDIB(), nullptr);

    // A work GIF that is not one: the frame's image cannot be taken from it.
    basGIFaniAuto::Job bad;
    ASSERT_TRUE(Prepare(bad, 100, 60, 8, Base1(100, 60), Base2(100, 60)));
    bad.WorkGIFFileSpec = work.dir;  // a folder
    EXPECT_FALSE(basGIFaniAuto::MakeShifting(bad, 2));
    EXPECT_NE(bad.Failure.find("Failed to make frame 1 of 8"), std::string::npos) << bad.Failure;

    // Transitions check their second base.
    basGIFaniAuto::Job two;
    ASSERT_TRUE(Prepare(two, 100, 60, 8, Base1(100, 60), Base2(100, 60)));
    two.base2 = nullptr;
    EXPECT_FALSE(basGIFaniAuto::MakePageTransition(two, 1));
    EXPECT_EQ(two.Failure, "Operation opted require 2 bases. No picture loaded for 2nd base yet");
    clsDIB small;
    ASSERT_TRUE(FillDIB(small, 50, 60, Base2(50, 60)));
    two.base2 = &small;
    EXPECT_FALSE(basGIFaniAuto::MakeOverlayTransition(two, 2));
    EXPECT_EQ(two.Failure, "Size of the 2 frame bases not the same");

    // An animation without its prepared frames.
    basGIFaniAuto::Job empty;
    ASSERT_TRUE(Prepare(empty, 100, 60, 8, Base1(100, 60), Base2(100, 60)));
    gif.ClearUp();
    EXPECT_FALSE(basGIFaniAuto::MakeStretching(empty));
    EXPECT_FALSE(empty.Failure.empty());
    EXPECT_FALSE(basGIFaniAuto::RunEffect(12, empty));
}

TEST_F(SeriesTest, RevolvingMakesAnEvenCountOdd) {
    basGIFaniAuto::Job job;
    ASSERT_TRUE(Prepare(job, 60, 40, 6, Base1(60, 40), Base2(60, 40)));
    ASSERT_TRUE(basGIFaniAuto::MakeRevolving(job)) << job.Failure;
    EXPECT_EQ(job.FramesToMake, 7);
    EXPECT_EQ(gif.FramesCount(), 7);
    // n = 7 (k = 3, u = 11): widths 60 (mirror), 33, 22 (mirror), 4, 22, 33, 60.
    const GLAnim a = Saved();
    EXPECT_TRUE(Near(Px(a, 1, 5, 20), kBlue));
    EXPECT_TRUE(Near(Px(a, 7, 5, 20), kRed));
}

TEST_F(SeriesTest, BaseSizesFollowTheLimits) {
    EXPECT_EQ(basGIFaniAuto::BaseSizeMessage(20, 40), "");
    EXPECT_EQ(basGIFaniAuto::BaseSizeMessage(800, 800), "");
    EXPECT_EQ(basGIFaniAuto::BaseSizeMessage(31, 31),
              "Background size at 31 x 31\r\nbelow min allowed: 32 x 32.\r\n");
    EXPECT_EQ(basGIFaniAuto::BaseSizeMessage(801, 10),
              "Background size at 801 x 10\r\nin excess of max allowed: 800 x 800.\r\n");
    EXPECT_NE(basGIFaniAuto::BaseSizeMessage(800, 801).find("in excess of max allowed"), std::string::npos);
}

}  // namespace test_auto_pipeline

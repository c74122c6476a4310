// The dialog's open, refuse, close and save paths one after the other, twice, as a user ran them
// before a reported crash: copy, browser preview, extract, open another animation, a background
// refused as too small, fixing with nothing floating, close, save, a larger background added,
// close, a picture superimposed with the player run, close, save.
#include <filesystem>

#include "animation/frmOrvikGIFaniSupImpOrAddBkgd.h"
#include "codecs/clsGIF.h"
#include "platform/win/clipboard.h"
#include "platform/win/system.h"
#include "tests/animation/blend_window_fixture.h"

namespace test_blend_sequence {

using namespace anim_test;
namespace fs = std::filesystem;

// Runs one user session through the GIF window and its superimpose or background dialog, and
// checks the message boxes, frame counts and saved files it leaves. The test sets next to a path
// before each click that opens a common dialog, and SetUp's handler answers with it. In the same
// way driveBlend is set before the click that opens the blend dialog, and works that dialog's
// buttons until it closes. Each step starts from the animation the step before left, so the order
// of the clicks matters.
struct SequenceTest : BlendWindowTest {
    std::string next;  // the path the next common dialog answers ("" cancels)
    void SetUp() override {
        BlendWindowTest::SetUp();
        dialog = [this](const forms::DialogRequest& r) {
            forms::DialogAnswer a;
            // A repeated request is cancelled even when next is set. Without this, a dialog shown
            // again after a refused path would get the same path for ever.
            a.Cancel = next.empty() || r.Attempt > 0;
            if (!a.Cancel) a.Paths = {next};
            return a;
        };
        win::SetURLOpener([](const std::string&) { return false; });
    }
    void TearDown() override {
        // The opener is installed through a free function and not held by the fixture, so it must
        // be removed here or later tests would meet it.
        win::SetURLOpener(nullptr);
        BlendWindowTest::TearDown();
    }
};

TEST_F(SequenceTest, DialogPathsOneAfterTheOtherKeepTheAnimationWhole) {
    const std::string a = Write("a.gif", Frames(6, 80, 60));
    const std::string b = Write("b.gif", Frames(4, 100, 70));
    const std::string small = Write("small.gif", OneColour(64, 48, RGB{10, 200, 30}));
    const std::string bg2 = Write("bg2.gif", Frames(2, 220, 160));
    const std::vector<std::string> expected = {
        "Cannot not find associated browser",
        "New background size must be greater than that of current animated GIF.",
        "No incoming image to add background yet",
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        boxes.clear();
        Open(a, [&](frmOrvikGIFani& w) {
            imaging::SetClipboard(nullptr);
            win::InstallClipboard();  // the copy goes to the system's clipboard
            w.cmdGIFaniMain[12].DoClick();
            imaging::SetClipboard(&clip);
            w.cmdGIFaniMain[14].DoClick();
            // The round's number keeps the names apart, so a file left by round 0 cannot satisfy
            // the exists check of round 1.
            next = work.dir + "extract" + std::to_string(round) + ".gif";
            w.cmdGIFaniMain[1].DoClick();
            EXPECT_TRUE(fs::exists(next));
            next = b;
            w.mnuAnimatedGIFOpen.DoClick();
            // A failed ASSERT leaves just this lambda; the comparison of the prompts after Open
            // still runs.
            ASSERT_EQ(w.cGIF->FramesCount(), 4);

            driveBlend = [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
                next = small;
                d.cmdSuperImpose[1].DoClick();
                d.cmdFixRegion.DoClick();
                d.cmdOperation[3].DoClick();
            };
            w.cmdGIFaniMain[4].DoClick();
            // The 64 x 48 picture is smaller than the 100 x 70 animation, so the refusal must
            // leave the width at 100.
            EXPECT_EQ(w.cGIF->BgdWidth(), 100);
            next = work.dir + "bg" + std::to_string(round) + ".gif";
            w.cmdGIFaniMain[18].DoClick();
            EXPECT_TRUE(fs::exists(next));

            driveBlend = [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
                next = bg2;
                d.cmdSuperImpose[1].DoClick();
                d.cmdFixRegion.DoClick();
                d.cmdOperation[3].DoClick();
            };
            w.cmdGIFaniMain[4].DoClick();
            EXPECT_EQ(w.cGIF->BgdWidth(), 220);
            EXPECT_EQ(w.cGIF->BgdHeight(), 160);
            // The accepted background adds one frame to the four of b.gif.
            EXPECT_EQ(w.cGIF->FramesCount(), 5);

            driveBlend = [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
                next = small;
                d.cmdSuperImpose[1].DoClick();
                d.cmdFixRegion.DoClick();
                d.cmdOperation[0].DoClick();
                d.cmdOperation[1].DoClick();
                d.cmdOperation[3].DoClick();
            };
            w.cmdGIFaniMain[3].DoClick();
            // The driver holds references to the test's locals, so it is dropped once the last
            // dialog has closed.
            driveBlend = nullptr;
            EXPECT_EQ(w.cGIF->FramesCount(), 5);
            next = work.dir + "after" + std::to_string(round) + ".gif";
            w.cmdGIFaniMain[18].DoClick();
            // Reading the file back shows that the new frame and size were saved, not just held in
            // memory.
            clsGIF back;
            ASSERT_EQ(back.LoadFromGIFFile(next), 0);
            EXPECT_EQ(back.FramesCount(), 5);
            EXPECT_EQ(back.BgdWidth(), 220);
        });
        std::vector<std::string> prompts;
        for (const Box& x : boxes) prompts.push_back(x.prompt);
        EXPECT_EQ(prompts, expected);
    }
}

}  // namespace test_blend_sequence

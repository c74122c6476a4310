// The test player of the auto-generate window, opened by its test button on a generated series:
// its lists, the ticks of playback by each frame's delay, still frames over the three
// backgrounds, the delays adjusted in the window's animation (saved with it, and marking it
// unsaved) and its layout.
#include "tests/animation/auto/auto_window_fixture.h"

namespace test_auto_player {

using namespace auto_test;

// A magnified series of 14 frames on a 100 x 60 base, transparent in magenta.
struct AutoPlayerTest : AutoWindowTest {
    // Path of the base GIF that SetUp writes. Play loads it only while the window holds no series.
    std::string base;
    void SetUp() override {
        AutoWindowTest::SetUp();
        base = WriteBase("one.gif", 100, 60, Base1(100, 60));
    }
    // Creates the series in the shown window, then runs check in the player.
    void Play(frmOrvikGIFaniAuto& w, const std::function<void(frmOrvikGIFaniTestAuto&)>& check) {
        // A series already in the window is reused, so a second Play in one test starts from the
        // delays and the saved state the first one left behind.
        if (w.cGIF->FramesCount() == 0) {
            Load(w, 0, base);
            // Set after Load, because loading base 1 puts its top-left pixel's colour in the
            // swatch and would overwrite magenta.
            w.picTransparentColor.BackColor = RefOf(kMagenta);
            Choose(w, AutoMagnifying, 14, 15);
            w.cmdCreate.DoClick();
            // A failed ASSERT returns from Play alone: the calling test goes on, without its check
            // having run.
            ASSERT_EQ(w.cGIF->FramesCount(), 14);
        }
        bool ran = false;
        // The hook holds references to the locals ran and check, so it is valid only during this
        // call.
        player = [&](frmOrvikGIFaniTestAuto& p) {
            ran = true;
            check(p);
        };
        w.cmdFramesCommand[0].DoClick();
        // Cleared before the locals it refers to go out of scope. ran then tells whether the
        // player opened at all, without which the checks in the callback would be skipped
        // silently.
        player = nullptr;
        EXPECT_TRUE(ran);
    }
    static uint32_t ShownAt(frmOrvikGIFaniTestAuto& p, int x, int y) {
        // The mask keeps the three colour bytes, the form that RefOf values and the 0xC0C0C0
        // literals are compared in.
        return gdi::GetPixel(p.DIBplay.DIBhDC(), x, y) & 0xFFFFFF;
    }
};

TEST_F(AutoPlayerTest, ListsTheFramesWithTheirDelays) {
    Show([&](frmOrvikGIFaniAuto& w) {
        Play(w, [&](frmOrvikGIFaniTestAuto& p) {
            EXPECT_EQ(p.Caption(), "Auto Generate Frame Series -- Test animation");
            ASSERT_EQ(p.cboDelay.ListCount(), 14);
            // The frame number is padded to three places: two blanks before 1, one before 10, none
            // before 100 (checked at the end of this test).
            EXPECT_EQ(p.cboDelay.List(0), "  1 -- 15");
            EXPECT_EQ(p.cboDelay.List(9), " 10 -- 15");
            // "All" takes entry 0, so entry k of this list is frame k, while in cboDelay frame k
            // is entry k - 1.
            ASSERT_EQ(p.cboFrame.ListCount(), 15);
            EXPECT_EQ(p.cboFrame.List(0), "All");
            EXPECT_EQ(p.cboFrame.List(14), "14");
            // Entry i stands for a delay of i + 1: the tests below pick entry 4 for 5 and entry 6
            // for 7.
            EXPECT_EQ(p.cboAdjustDelay.ListCount(), 180);
            EXPECT_EQ(p.cboAdjustDelay.Text(), "15") << "the new delay starts at the window's";
            EXPECT_EQ(p.cboBgdPattern.List(0), "Orignal Setting");
            EXPECT_EQ(p.cboBgdPattern.ListCount(), 3);
            // The doubled ampersand is the caption escape for one visible "&"; a single one would
            // mark an access key.
            EXPECT_EQ(p.lblRemarks[0].Caption(), "Frame && Delay set:");
            // The logical screen fits: actual size, centred less 3.
            EXPECT_EQ(p.picDisp.InnerWidthPixels(), 100);
            EXPECT_EQ(p.picDisp.InnerHeightPixels(), 60);
            EXPECT_EQ(forms::TwipsToPixels(p.picDisp.Left()), (int(p.picDispBase.ScaleWidth()) - 100) / 2 - 3);
        });
    });
    EXPECT_EQ(frmOrvikGIFaniTestAuto::DelayEntry(100, 3), "100 -- 3");
}

TEST_F(AutoPlayerTest, PlaysEachFrameForItsOwnDelay) {
    Show([&](frmOrvikGIFaniAuto& w) {
        Play(w, [&](frmOrvikGIFaniTestAuto& p) {
            EXPECT_TRUE(p.Timer1.Enabled()) << "playback starts by itself";
            // The wait before the first tick is a fixed 100 ms, not a frame's delay. The first
            // tick shows frame 1 and sets 15 hundredths of a second, 150 ms.
            EXPECT_EQ(p.Timer1.Interval(), 100);
            p.Timer1.Fire();
            EXPECT_EQ(p.Preview.PlayerFrame, 1);
            EXPECT_EQ(p.Timer1.Interval(), 150);
            EXPECT_EQ(ShownAt(p, 0, 0), 0xC0C0C0u) << "frame 1 over the silver background";
            // Thirteen more ticks lead from frame 1 to frame 14, as each tick shows the next
            // frame.
            for (int k = 2; k <= 14; ++k) p.Timer1.Fire();
            EXPECT_EQ(p.Preview.PlayerFrame, 14);
            EXPECT_EQ(ShownAt(p, 50, 5), RefOf(kGreen)) << "the last frame is the base";
            p.Timer1.Fire();
            EXPECT_EQ(p.Preview.PlayerFrame, 1) << "after the last frame comes the first";
            // Stop: frame 1 still, the delay list on its first entry.
            p.cboDelay.SetListIndex(5);
            // Play rewinds: PlayerFrame 0 means that no frame has been shown yet, so the next tick
            // starts with frame 1.
            p.cmdAction[1].DoClick();
            EXPECT_TRUE(p.Timer1.Enabled());
            EXPECT_EQ(p.Preview.PlayerFrame, 0);
            p.cmdAction[0].DoClick();
            EXPECT_FALSE(p.Timer1.Enabled());
            EXPECT_EQ(p.cboDelay.ListIndex(), 0);
        });
    });
}

TEST_F(AutoPlayerTest, StillFramesShowOverTheChosenBackground) {
    Show([&](frmOrvikGIFaniAuto& w) {
        Play(w, [&](frmOrvikGIFaniTestAuto& p) {
            // Choosing a frame in the list also stops playback, or the next tick would replace the
            // still frame.
            p.cboDelay.SetListIndex(1);  // frame 2, transparent around the small base
            EXPECT_FALSE(p.Timer1.Enabled());
            EXPECT_EQ(ShownAt(p, 0, 0), 0xC0C0C0u) << "the plain background";
            // A second point 8 pixels along tells the plain background from the chessboard, which
            // is white there and silver at (0, 0).
            EXPECT_EQ(ShownAt(p, 8, 0), 0xC0C0C0u);
            p.cboBgdPattern.SetListIndex(1);
            EXPECT_EQ(ShownAt(p, 0, 0), RefOf(kMagenta)) << "the frame's own transparent colour";
            p.cboBgdPattern.SetListIndex(2);
            EXPECT_EQ(ShownAt(p, 0, 0), 0xC0C0C0u) << "the chessboard starts silver";
            EXPECT_EQ(ShownAt(p, 8, 0), 0xFFFFFFu);
            EXPECT_EQ(ShownAt(p, 8, 8), 0xC0C0C0u);
            // An opaque frame shows over nothing but itself.
            p.cboDelay.SetListIndex(13);
            // The chessboard is still chosen here, and (8, 0) would be white if the background
            // came through.
            EXPECT_EQ(ShownAt(p, 8, 0), RefOf(kGreen));
        });
    });
}

TEST_F(AutoPlayerTest, AdjustedDelaysAreTheWindowsToSave) {
    const std::string target = work.dir + "timed.gif";
    Show([&](frmOrvikGIFaniAuto& w) {
        // This first Play is there to create the series; its empty check leaves the delays at 15.
        Play(w, [](frmOrvikGIFaniTestAuto&) {});
        paths.push_back(work.dir + "first.gif");
        w.cmdFramesCommand[1].DoClick();
        // The save brings the flag to 0, so the -1 further down can come only from the changed
        // delay.
        ASSERT_EQ(w.FramesUnsaved, 0);
        Play(w, [&](frmOrvikGIFaniTestAuto& p) {
            // The same delay again changes nothing.
            p.cmdAdjustDelay.DoClick();
            EXPECT_EQ(w.FramesUnsaved, 0);
            // Frame 12 only.
            p.cboFrame.SetListIndex(12);
            // Entry 4 is a delay of 5. Frame 11 is checked as well, to show that the neighbour
            // keeps its 15.
            p.cboAdjustDelay.SetListIndex(4);
            p.cmdAdjustDelay.DoClick();
            EXPECT_EQ(w.cGIF->FrameDelay(12), 5);
            EXPECT_EQ(w.cGIF->FrameDelay(11), 15);
            EXPECT_EQ(p.cboDelay.ListIndex(), 11);
            EXPECT_EQ(p.cboDelay.List(11), " 12 -- 5");
            EXPECT_FALSE(p.Timer1.Enabled());
            EXPECT_EQ(w.FramesUnsaved, -1) << "new delays are unsaved";
            // All frames.
            p.cboFrame.SetListIndex(0);
            p.cboAdjustDelay.SetListIndex(6);
            p.cmdAdjustDelay.DoClick();
            for (int i = 1; i <= 14; ++i) EXPECT_EQ(w.cGIF->FrameDelay(i), 7) << i;
            EXPECT_EQ(p.cboDelay.ListIndex(), 0);
            EXPECT_EQ(p.cboDelay.List(13), " 14 -- 7");
            p.cmdAction[1].DoClick();
            p.Timer1.Fire();
            // 7 hundredths of a second are 70 ms: playback takes the delay from the changed
            // animation, not from the value the player opened with.
            EXPECT_EQ(p.Timer1.Interval(), 70);
            p.cmdAction[2].DoClick();
            EXPECT_FALSE(p.Loaded());
        });
        // Closing now asks (answered No), then the new delays are saved.
        answer = [](const std::string&) { return forms::vbNo; };
        // The player is closed by now, so the question comes from the window, which learned of the
        // new delays through FramesUnsaved.
        w.cmdExit.DoClick();
        EXPECT_TRUE(w.Loaded());
        answer = [](const std::string&) { return forms::vbYes; };
        paths.push_back(target);
        w.cmdFramesCommand[1].DoClick();
    });
    EXPECT_TRUE(Shown("You have not saved frames yet.  Proceed still?\r\n"));
    GLAnim a;
    ASSERT_TRUE(giffx::ReadWithGiflib(target, a));
    ASSERT_EQ(a.frames.size(), 14u);
    // Frame 12 was set to 5 on its own before, and the later change of all frames must have
    // replaced that too.
    for (const GLFrame& f : a.frames) EXPECT_EQ(f.delay, 7);
}

TEST_F(AutoPlayerTest, AResizeStopsOnFrameOneAndKeepsTheMinimumSize) {
    Show([&](frmOrvikGIFaniAuto& w) {
        Play(w, [&](frmOrvikGIFaniTestAuto& p) {
            // Two ticks reach frame 2, so finding frame 1 after the resize proves that it went
            // back.
            p.Timer1.Fire();
            p.Timer1.Fire();
            // 600 twips below the minimum: the player must put its width back to the minimum by
            // itself.
            p.SetWidth(frmOrvikGIFaniTestAuto::MinWidthTwips - 600);
            EXPECT_EQ(p.Width(), frmOrvikGIFaniTestAuto::MinWidthTwips);
            EXPECT_FALSE(p.Timer1.Enabled());
            EXPECT_EQ(p.Preview.PlayerFrame, 1);
            const int before = forms::TwipsToPixels(p.picDispBase.Width());
            // The height is held at its minimum or above, so that only the 40 added pixels of
            // width change the layout, and the display area must take up exactly those 40.
            p.Move(p.Left(), p.Top(), frmOrvikGIFaniTestAuto::MinWidthTwips + forms::PixelsToTwips(40),
                   std::max(p.Height(), frmOrvikGIFaniTestAuto::MinHeightTwips));
            EXPECT_EQ(forms::TwipsToPixels(p.picDispBase.Width()), before + 40);
        });
    });
}

}  // namespace test_auto_player

// The large-screen player: the interval of pace and delay, the stop after the loop count, the
// buttons, the backgrounds under a transparent frame and the minimum size.
#include "animation/tools/frmOrvikGIFaniAnimateLargeScn.h"
#include "tests/animation/tools/tools_fixture.h"

namespace test_tools_player {

using namespace tools_fx;
using Player = frmOrvikGIFaniAnimateLargeScn;

TEST(LargePlayerInterval, PaceAndDelayHeldWithin10And800) {
    struct Case {
        int pace;
        int16_t delay;
        int32_t ms;
    } cases[] = {{0, 10, 100}, {-8, 10, 10}, {8, 10, 260}, {3, 0, 60}, {0, 0, 10},
                 {0, 100, 800}, {-8, 5000, 800}, {8, 5000, 800}, {0, int16_t(40000), 800}};
    for (const Case& c : cases) EXPECT_EQ(Player::FrameInterval(c.pace, c.delay), c.ms) << c.pace << "/" << c.delay;
}

struct PlayerTest : ToolsTest {
    clsGIF gif;
    void Load(const GLAnim& a) { ASSERT_EQ(gif.LoadFromGIFFile(Write("player.gif", a)), 0); }
    void Run(const std::function<void(Player&)>& check, bool* shown = nullptr) {
        Player& p = forms::Default<Player>();
        p.Played = &gif;
        ShowDriven<Player>(p, [&](Player& q) {
            if (shown) *shown = true;
            check(q);
        });
        if (p.Loaded()) p.Unload();
    }
};

TEST_F(PlayerTest, StopsAfterTheLoopCountOnTheLastFrame) {
    GLAnim a = GlobalFrames(3);
    a.loops = 2;
    Load(a);
    Run([&](Player& p) {
        EXPECT_EQ(p.txbLoops.Text(), "2");
        EXPECT_FALSE(p.txbLoops.Enabled());
        EXPECT_TRUE(p.Timer1.Enabled());
        std::vector<int> shown;
        for (int i = 0; i < 10 && p.Timer1.Enabled(); ++i) {
            p.Timer1.Fire();
            shown.push_back(p.CurrentFrame);
        }
        EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 1, 2, 3}));
        EXPECT_FALSE(p.Timer1.Enabled());
        // Animate plays two passes again from frame 1.
        p.cmdAction[1].DoClick();
        EXPECT_TRUE(p.Timer1.Enabled());
        p.Timer1.Fire();
        EXPECT_EQ(p.CurrentFrame, 1);
        EXPECT_EQ(p.Passes, 0);
        // Pace: faster lowers the interval of the next frames, within -8.
        for (int i = 0; i < 12; ++i) p.cmdPace[0].DoClick();
        EXPECT_EQ(p.Pace, -8);
        p.Timer1.Fire();
        EXPECT_EQ(p.Timer1.Interval(), 10);  // 11 x 10 - 160 = -50, held at 10
        // Stop shows frame 1 alone; Exit ends.
        p.cmdAction[0].DoClick();
        EXPECT_FALSE(p.Timer1.Enabled());
        EXPECT_EQ(p.CurrentFrame, 1);
        p.cmdAction[2].DoClick();
        EXPECT_FALSE(p.Loaded());
    });
}

TEST_F(PlayerTest, LoopCountZeroNeverStops) {
    Load(GlobalFrames(2));
    Run([&](Player& p) {
        for (int i = 0; i < 9; ++i) p.Timer1.Fire();
        EXPECT_TRUE(p.Timer1.Enabled());
        EXPECT_EQ(p.CurrentFrame, 1);
    });
}

TEST_F(PlayerTest, BackgroundsUnderATransparentFrame) {
    GLAnim a = GlobalFrames(2);
    for (GLFrame& f : a.frames) {
        f.disposal = 2;
        f.transparent = 15;  // the border
    }
    Load(a);
    const uint32_t transparent = gif.FrameTransparentColor(1);
    Run([&](Player& p) {
        struct Case {
            int pattern;
            uint32_t corner;
        } cases[] = {{0, 0xC0C0C0}, {1, transparent}, {2, 0xC0C0C0}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.pattern);
            p.cboBgdPattern.SetListIndex(c.pattern);
            p.cmdAction[0].DoClick();
            // The composition at frame 1: the border shows what lies under it.
            int64_t corner = p.picFrame.Point(0, 0);
            EXPECT_EQ(corner, int64_t(c.corner));
            if (c.pattern == 2) {
                EXPECT_EQ(p.picFrame.Point(8, 0), 0xFFFFFF);  // the tile's white square
            }
            EXPECT_EQ(p.picFrame.Point(20, 15), int64_t(gif.GlobalPaletteColor(0)));
        }
    });
}

TEST_F(PlayerTest, HeldAtItsMinimumSizeAndClosedWithoutFrames) {
    Load(GlobalFrames(2));
    Run([&](Player& p) {
        p.SetWindowState(forms::vbNormal);
        p.Move(0, 0, 6000, 5000);
        EXPECT_EQ(p.Width(), Player::MinWidthTwips);
        EXPECT_EQ(p.Height(), Player::MinHeightTwips);
        EXPECT_EQ(p.picDispBase.Width(), forms::PixelsToTwips(p.DesignBaseWidth));
        // A larger window gives the display the room; the frame stays at its own size there.
        p.Move(0, 0, Player::MinWidthTwips + 1500, Player::MinHeightTwips + 750);
        EXPECT_EQ(p.picDispBase.Width(), forms::PixelsToTwips(p.DesignBaseWidth + 100));
        EXPECT_EQ(p.picDisp.InnerWidthPixels(), 40);
    });
    gif.ClearUp();
    bool shown = false;
    Run([](Player&) {}, &shown);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace test_tools_player

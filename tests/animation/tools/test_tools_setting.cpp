// The frame settings dialog on fixture animations: what it shows, that Proceed keeps the values
// the lists do not offer, the position rules, the switches of palette scope, and Abort.
#include "animation/tools/frmOrvikGIFaniEditSetting.h"
#include "tests/animation/tools/tools_fixture.h"

namespace test_tools_setting {

using namespace tools_fx;

struct SettingTest : ToolsTest {
    clsGIF gif;
    void Load(const GLAnim& a) { ASSERT_EQ(gif.LoadFromGIFFile(Write("setting.gif", a)), 0); }
    // Answered applied beforehand, so that each run shows the dialog's own answer.
    FrameSettingRequest request;
    void Run(int frame, const std::function<void(frmOrvikGIFaniEditSetting&)>& check) {
        request = FrameSettingRequest{.frame = int16_t(frame), .applied = true};
        frmOrvikGIFaniEditSetting& d = forms::Default<frmOrvikGIFaniEditSetting>();
        d.Edited = &gif;
        d.Request = &request;
        ShowDriven<frmOrvikGIFaniEditSetting>(d, check);
        if (d.Loaded()) d.Unload();
        d.Request = nullptr;
    }
    // The frame's bitmap shows the colours of its palette slot.
    static void ExpectBitmapsCurrent(clsGIF& g) {
        for (int f = 1; f <= g.FramesCount(); ++f) {
            std::vector<uint8_t> table, slot(1024);
            g.FrameDIBXOR(f)->GetDIBPalette(table);
            g.getLocalPalette(f, slot);
            const int t = g.FrameUseTransparentColor(f) ? g.FrameTransparentColorIndex(f) : -1;
            for (int p = 0; p < g.LocalPaletteEntries(f) && size_t(4 * p + 2) < table.size(); ++p) {
                if (p == t) continue;
                for (int k = 0; k < 3; ++k) EXPECT_EQ(table[size_t(4 * p + k)], slot[size_t(4 * p + k)]) << f << "/" << p;
            }
        }
    }
};

TEST_F(SettingTest, ShowsTheStoredSettingsAndProceedKeepsWhatTheListsDoNotOffer) {
    GLAnim a = GlobalFrames(3);
    a.w = 60;
    a.h = 60;
    a.frames[1].delay = 250;
    a.frames[1].disposal = 5;
    a.frames[1].left = 45;  // beyond the list's 0..40
    a.frames[1].top = 3;
    a.frames[1].w = 10;
    a.frames[1].h = 10;
    a.frames[1].px.assign(100, 2);
    a.frames[1].transparent = 2;
    Load(a);
    Run(2, [&](frmOrvikGIFaniEditSetting& d) {
        EXPECT_FALSE(request.applied);
        EXPECT_EQ(d.lblFrameNo.Caption(), "Frame  2");
        EXPECT_FALSE(d.cmdModifySettings[0].Enabled());
        EXPECT_EQ(d.cboDelay.Text(), "250");
        EXPECT_EQ(d.cboDisposal.Text(), "5");
        EXPECT_EQ(d.cboPosLeft.Text(), "45");
        EXPECT_EQ(d.cboPosLeft.List(40), "40");
        EXPECT_EQ(d.cboPosTop.Text(), "3");
        EXPECT_EQ(d.cboPaletteScope.Text(), "Global");
        EXPECT_EQ(d.lblSettings[5].Caption(), "Transparent:   Y");
        EXPECT_TRUE(d.picFrameTransparentColor.Visible());
        EXPECT_EQ(d.lblSettings[6].Caption(), "Interlaced:   N");
        // Changing the top only: the other values are written as they were.
        d.cboPosTop.SetListIndex(7);
        EXPECT_TRUE(d.cmdModifySettings[0].Enabled());
        d.cmdModifySettings[0].DoClick();
        EXPECT_TRUE(Shown("Proceed to change setting of current frame?"));
        EXPECT_FALSE(d.Loaded());
    });
    EXPECT_TRUE(request.applied);
    EXPECT_EQ(gif.FrameDelay(2), 250);
    EXPECT_EQ(gif.FrameDisposalMethod(2), 5);
    EXPECT_EQ(gif.FrameLeft(2), 45);
    EXPECT_EQ(gif.FrameTop(2), 7);
}

TEST_F(SettingTest, PickedValuesAndThePositionRules) {
    GLAnim a = GlobalFrames(2);
    a.w = 33;
    a.h = 32;
    for (GLFrame& f : a.frames) f = Filled(20, 20, 1, 2);
    a.frames[0].left = 5;
    Load(a);
    // Frame 1: both position lists hold "0" only and Proceed puts it at 0, 0.
    Run(1, [&](frmOrvikGIFaniEditSetting& d) {
        EXPECT_FALSE(d.cboPosLeft.Enabled());
        EXPECT_EQ(d.cboPosLeft.ListCount(), 1);
        d.cboDelay.SetListIndex(180);
        d.cboDisposal.SetListIndex(3);
        d.cmdModifySettings[0].DoClick();
    });
    EXPECT_EQ(gif.FrameLeft(1), 0);
    EXPECT_EQ(gif.FrameDelay(1), 180);
    EXPECT_EQ(gif.FrameDisposalMethod(1), 3);
    // A screen 33 wide offers 0 to 13; one 32 high only 0, disabled.
    Run(2, [&](frmOrvikGIFaniEditSetting& d) {
        EXPECT_TRUE(d.cboPosLeft.Enabled());
        EXPECT_EQ(d.cboPosLeft.ListCount(), 14);
        EXPECT_FALSE(d.cboPosTop.Enabled());
        EXPECT_EQ(d.cboPosTop.ListCount(), 1);
        // Original shows the stored values again and disables Proceed; Abort changes nothing.
        d.cboDelay.SetListIndex(0);
        d.cmdModifySettings[1].DoClick();
        EXPECT_EQ(d.cboDelay.Text(), "10");
        EXPECT_FALSE(d.cmdModifySettings[0].Enabled());
        d.cboDelay.SetListIndex(0);
        d.cmdModifySettings[2].DoClick();
    });
    EXPECT_FALSE(request.applied);
    EXPECT_EQ(gif.FrameDelay(2), 10);
    // A declined question leaves the dialog open and the frame as it was.
    answer = [](const ShownBox&) { return forms::vbNo; };
    Run(2, [&](frmOrvikGIFaniEditSetting& d) {
        d.cboDelay.SetListIndex(3);
        d.cmdModifySettings[0].DoClick();
        EXPECT_TRUE(d.Loaded());
        EXPECT_EQ(gif.FrameDelay(2), 10);
        d.cmdModifySettings[2].DoClick();
    });
}

TEST_F(SettingTest, SwitchingTheLastGlobalFrameToLocalDropsTheGlobalPalette) {
    GLAnim a = GlobalFrames(2);
    a.frames[0].local = Spread(16, 4);
    Load(a);
    const uint32_t before = gif.GlobalPaletteColor(1);
    Run(2, [&](frmOrvikGIFaniEditSetting& d) {
        d.cboPaletteScope.SetListIndex(1);
        d.cmdModifySettings[0].DoClick();
        EXPECT_TRUE(Shown("Sure to change current frame to use local palette only?"));
    });
    EXPECT_TRUE(gif.LocalPaletteUsed(2));
    EXPECT_EQ(gif.LocalPaletteColor(2, 1), before);
    EXPECT_FALSE(gif.GlobalPaletteExists());
    EXPECT_EQ(gif.GlobalPaletteEntries(), 0);
    ASSERT_TRUE(gif.Save(work.dir + "out.gif", 0, ""));
    const GLAnim back = Read(work.dir + "out.gif");
    EXPECT_TRUE(back.global.empty());
    EXPECT_EQ(back.frames[1].local[1], a.global[1]);
}

TEST_F(SettingTest, SwitchingToGlobalMergesAndRenewsEveryFrame) {
    // Without a global palette: one is made from the frame's used colours.
    GLAnim a = LocalFrames(2, 16);
    Load(a);
    Run(1, [&](frmOrvikGIFaniEditSetting& d) {
        EXPECT_EQ(d.cboPaletteScope.Text(), "Local");
        d.cboPaletteScope.SetListIndex(0);
        d.cmdModifySettings[0].DoClick();
        EXPECT_TRUE(ShownStarting("No global palette in existence currently; will create one.\r\n\r\n"));
    });
    EXPECT_TRUE(gif.GlobalPaletteExists());
    EXPECT_FALSE(gif.LocalPaletteUsed(1));
    EXPECT_EQ(gif.GlobalPaletteEntries(), 16);
    ExpectBitmapsCurrent(gif);

    // A frame on a global palette with unused entries, and a local frame joining it: the clean-up
    // renumbers the global frame, whose bitmap must follow.
    GLAnim b = GlobalFrames(2);
    b.frames[1].local = Spread(4, 6);
    b.frames[1].px.assign(b.frames[1].px.size(), 3);
    Load(b);
    Run(2, [&](frmOrvikGIFaniEditSetting& d) {
        d.cboPaletteScope.SetListIndex(0);
        d.cmdModifySettings[0].DoClick();
        EXPECT_TRUE(ShownStarting("You have selected to change from local to global palette.  It will\r\n"));
    });
    EXPECT_FALSE(gif.LocalPaletteUsed(2));
    ExpectBitmapsCurrent(gif);
    ASSERT_TRUE(gif.Save(work.dir + "out.gif", 0, ""));
    const GLAnim back = Read(work.dir + "out.gif");
    EXPECT_EQ(FrameColours(back, 0), FrameColours(b, 0));
    EXPECT_EQ(FrameColours(back, 1), FrameColours(b, 1));

    // Colours that do not fit: the message, the frame keeps its cleaned palette, the rest applies.
    GLAnim c = LocalFrames(2, 200);
    c.frames[0].local.clear();
    c.global = Spread(200, 9);
    Load(c);
    Run(2, [&](frmOrvikGIFaniEditSetting& d) {
        d.cboPaletteScope.SetListIndex(0);
        d.cboDelay.SetListIndex(33);
        d.cmdModifySettings[0].DoClick();
        EXPECT_TRUE(Shown("Failed to change current frame to global palette"));
    });
    EXPECT_TRUE(request.applied);
    EXPECT_TRUE(gif.LocalPaletteUsed(2));
    EXPECT_EQ(gif.FrameDelay(2), 33);
    ExpectBitmapsCurrent(gif);
}

}  // namespace test_tools_setting

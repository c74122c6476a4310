// The colour theme dialog shown by name for a canvas host and driven through the forms hooks: the
// hue strip's bands, hover and clicks with their read-outs, the lists and step buttons, "Use RGB"
// through the colour chooser hook, the previews and Proceed against the filter's own output.
#include "effects/frmOrvikColorTheme.h"

#include <gtest/gtest.h>

#include "tests/effects/effect_dialog_fixture.h"

namespace test_frmOrvikColorTheme {

using namespace fxdlg;

class ColorTheme : public EffectDialogTest {
protected:
    int ShowTheme(const std::function<void(frmOrvikColorTheme&)>& drive) {
        return Show<frmOrvikColorTheme>("frmOrvikColorTheme", drive);
    }
    std::vector<uint32_t> Themed(clsDIB& from, const std::function<void(clsDIBFilter&, clsDIB&)>& op) {
        clsDIB copy;
        EXPECT_TRUE(CopyInto(from, copy));
        clsDIBFilter filter;
        op(filter, copy);
        return Pixels(copy);
    }
};

TEST_F(ColorTheme, TheStripsBandsAndTheReadOutsOfAClick) {
    Image(40, 30, Photo);
    ShowTheme([&](frmOrvikColorTheme& f) {
        EXPECT_EQ(f.Caption(), "Set Color Theme");
        EXPECT_EQ(f.Width(), 8910);
        EXPECT_EQ(f.Height(), 5535);
        EXPECT_EQ(f.Frame1.Caption(), "Use HLS");
        EXPECT_EQ(f.picSampleContainer.Width(), forms::PixelsToTwips(258));
        EXPECT_EQ(f.picSampleContainer.Height(), forms::PixelsToTwips(242));
        EXPECT_EQ(f.cboLumination.ListCount(), 51);
        EXPECT_EQ(f.cboLumination.List(50), "50");
        EXPECT_EQ(f.cboSaturation.ListCount(), 101);
        EXPECT_EQ(f.cboSaturation.Text(), "100");
        EXPECT_FALSE(f.cmdUpDownL[0].Enabled());
        EXPECT_FALSE(f.cmdUpDownS[0].Enabled());
        EXPECT_FALSE(f.cmdProceed.Enabled());
        for (int i : {2, 3, 4, 7}) EXPECT_EQ(f.lblColorTheme[i].Caption(), "") << i;
        EXPECT_EQ(f.lblUseHLSorRGB.Caption(), "");
        EXPECT_EQ(f.lblColorTheme[5].Caption(), "Lumination % of standard at 120");
        EXPECT_EQ(f.cmdUseRGB.ToolTipText(), "As an alternative, but less satisfatory");
        EXPECT_EQ(ShownPixels(f.picSample), Pixels(host.Viewport.DIB));
        // Band k is row k of the strip: red at 40, (255, 0, 128) at 20, yellow at 80.
        EXPECT_EQ(Shown(f.picHue, 5, 40), RGB(255, 0, 0));
        EXPECT_EQ(Shown(f.picHue, 5, 20), RGB(255, 0, 128));
        EXPECT_EQ(Shown(f.picHue, 5, 80), RGB(255, 255, 0));
        EXPECT_EQ(Shown(f.picHue, 5, 160), RGB(0, 255, 255));

        // Changing a list before any hue only moves it.
        f.cboLumination.SetListIndex(3);
        EXPECT_TRUE(f.cmdUpDownL[0].Enabled());
        EXPECT_EQ(ShownPixels(f.picSample), Pixels(host.Viewport.DIB));

        // The hover shows the colour under the pointer, and moves the marker.
        f.picHue_MouseMove(0, 0, 5, 60);
        EXPECT_EQ(f.lblColorTheme[7].Caption(), "RGB (255, 128, 0)  or FF, 80, 00");
        EXPECT_EQ(f.shpColorTheme.Top(), forms::PixelsToTwips(59));
        EXPECT_EQ(f.lblColorTheme[2].Caption(), "");
        f.MouseMove.Raise(0, 0, 2, 2);
        EXPECT_EQ(f.lblColorTheme[7].Caption(), "");

        f.picHue_MouseDown(forms::vbLeftButton, 0, 5, 20);
        EXPECT_EQ(f.lblSelectedHue.BackColor, Ref(RGB(255, 0, 128)));
        EXPECT_EQ(f.lblColorTheme[2].Caption(), "Hue: 329");
        EXPECT_EQ(f.lblColorTheme[3].Caption(), "RGB (255, 0, 128)  or FF, 00, 80");
        EXPECT_EQ(f.lblColorTheme[4].Caption(), "CMYK: C=0  M=255  Y=127  K=0");
        EXPECT_EQ(f.lblUseHLSorRGB.Caption(), "(Use HLS)");
        EXPECT_TRUE(f.cmdProceed.Enabled());
        EXPECT_EQ(ShownPixels(f.picSample), Themed(host.Viewport.DIB, [&](clsDIBFilter& fl, clsDIB& d) {
                      fl.ColorTheme_HLS(d, f.PickedHue(), 97, 100);
                  }));
        // With a hue picked, a list change previews again.
        f.cmdUpDownS[1].DoClick();
        f.cmdUpDownS[1].DoClick();
        EXPECT_EQ(f.cboSaturation.Text(), "98");
        EXPECT_EQ(ShownPixels(f.picSample), Themed(host.Viewport.DIB, [&](clsDIBFilter& fl, clsDIB& d) {
                      fl.ColorTheme_HLS(d, f.PickedHue(), 97, 98);
                  }));
        f.cmdCancel.DoClick();
    });
    EXPECT_FALSE(effect.applied);
}

TEST_F(ColorTheme, UseRGBTakesTheChosenColourAndProceedAppliesTheThemeOfTheMode) {
    Image(50, 20, Photo);
    clsDIB original;
    ASSERT_TRUE(CopyInto(host.Viewport.DIB, original));
    // A cancelled chooser changes nothing; then dark red; Esc presses Use RGB.
    AnswerColours({-1, int64_t(Ref(RGB(120, 0, 0)))});
    ShowTheme([&](frmOrvikColorTheme& f) {
        f.KeyPressed(27);
        EXPECT_FALSE(f.ThemeIsRGB());
        EXPECT_FALSE(f.cmdProceed.Enabled());
        f.cmdUseRGB.DoClick();
        ASSERT_EQ(colourRequests.size(), 2u);
        EXPECT_EQ(colourRequests[1].Kind, forms::DialogKind::Color);
        EXPECT_EQ(colourRequests[1].Color, 0u);
        EXPECT_TRUE(f.ThemeIsRGB());
        EXPECT_EQ(f.lblUseHLSorRGB.Caption(), "(Use RGB)");
        EXPECT_TRUE(f.cmdProceed.Enabled());
        EXPECT_EQ(ShownPixels(f.picSample),
                  Themed(original, [](clsDIBFilter& fl, clsDIB& d) { fl.ColorTheme_RGB(d, 120, 0, 0); }));
        // Without a hue picked, a list change keeps the RGB theme; a hover changes nothing.
        f.cboSaturation.SetListIndex(40);
        f.picHue_MouseMove(0, 0, 5, 100);
        EXPECT_TRUE(f.ThemeIsRGB());
        f.cmdProceed.DoClick();
    });
    EXPECT_TRUE(effect.applied);
    EXPECT_EQ(Pixels(host.Viewport.DIB), Themed(original, [](clsDIBFilter& fl, clsDIB& d) { fl.ColorTheme_RGB(d, 120, 0, 0); }));

    // A hue click after Use RGB goes back to the hue theme, with the lists as they are.
    ASSERT_TRUE(CopyInto(original, host.Viewport.DIB));
    AnswerColours({int64_t(Ref(RGB(0, 0, 200)))});
    float hue = 0;
    ShowTheme([&](frmOrvikColorTheme& f) {
        f.cmdUseRGB.DoClick();
        f.cboLumination.SetListIndex(50);
        f.picHue_MouseDown(forms::vbRightButton, 0, 5, 120);
        EXPECT_FALSE(f.ThemeIsRGB());
        hue = f.PickedHue();
        f.cmdProceed.DoClick();
    });
    EXPECT_FLOAT_EQ(hue, 2.0f);
    EXPECT_EQ(Pixels(host.Viewport.DIB), Themed(original, [&](clsDIBFilter& fl, clsDIB& d) { fl.ColorTheme_HLS(d, hue, 50, 100); }));
}

}  // namespace test_frmOrvikColorTheme

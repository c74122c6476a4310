// The adjust elements dialog shown by name for a canvas host and driven through the forms hooks:
// its opening state, the preview against the loop's own output, the step buttons, the exclusion
// colour picked by right clicks, Restore, the keys, Proceed and Cancel.
#include "effects/frmOrvikAdjEle.h"

#include <gtest/gtest.h>

#include "effects/element_ops.h"
#include "tests/effects/effect_dialog_fixture.h"

namespace test_frmOrvikAdjEle {

using namespace fxdlg;

// Checks that what the dialog previews and applies matches element_ops::AdjustElements run
// directly on the same image. Each test loads an image into the host and passes ShowAdjEle a drive
// function that works the controls and ends by cancelling or proceeding. Previews are compared
// inside drive with the output of Expected, which reads the host image and so has to run before
// Proceed changes it. Results on the host image and effect.applied are checked once the dialog has
// closed.
class AdjEle : public EffectDialogTest {
protected:
    int ShowAdjEle(const std::function<void(frmOrvikAdjEle&)>& drive) { return Show<frmOrvikAdjEle>("frmOrvikAdjEle", drive); }
    // The document stretched to the sample's size as the dialog does, then the loop on it.
    void Expected(frmOrvikAdjEle& f, float r, float g, float b, bool exclude, uint32_t colour, clsDIB& out) {
        // ASSERT_TRUE returns from this helper only, which is why it is void and fills an out
        // parameter; after a failure here the calling test still goes on to its own comparison.
        ASSERT_TRUE(out.CreateBlankDIB(f.picSample.InnerWidthPixels(), f.picSample.InnerHeightPixels(), 32, 0xFFFFFF));
        // Stretching has to come before adjusting: the adjustment stops at 0 and 255, so adjusting
        // first and stretching afterwards could give other pixels.
        host.Viewport.DIB.StretchPaintFromDIBtoDIB(host.Viewport.DIB, out, true);
        element_ops::AdjustElements(out, r, g, b, exclude, colour);
    }
};

TEST_F(AdjEle, OpensWithEveryListAtZeroAndThePreviewOfTheUnchangedImage) {
    Image(300, 120, Photo);
    EXPECT_EQ(ShowAdjEle([&](frmOrvikAdjEle& f) {
                  EXPECT_EQ(f.Caption(), "Adjust Elements of Pixels");
                  // The flag is already true while the dialog is open; cancelling is what clears
                  // it, as the last test checks.
                  EXPECT_TRUE(effect.applied);
                  EXPECT_FALSE(f.ControlBox);
                  for (int i = 0; i < 3; ++i) {
                      // The entries run from -100 to 100, so a list index is the value plus 100:
                      // index 130 is +30 and index 10 is -90.
                      EXPECT_EQ(f.cboElement[i].ListCount(), 201);
                      EXPECT_EQ(f.cboElement[i].List(0), "-100");
                      EXPECT_EQ(f.cboElement[i].Text(), "0");
                      // Button 2 * i raises element i and button 2 * i + 1 lowers it; at 0 both
                      // directions are open.
                      EXPECT_TRUE(f.cmdAdjElement[2 * i].Enabled());
                      EXPECT_TRUE(f.cmdAdjElement[2 * i + 1].Enabled());
                  }
                  EXPECT_EQ(f.lblElement[1].Caption(), "Green");
                  EXPECT_EQ(f.lblAdj.Caption(), "+ / - Percent of value 255");
                  EXPECT_EQ(f.ckbExcludeWhiteBgd.Caption(), "Exclude white background color");
                  EXPECT_EQ(f.ckbExcludeWhiteBgd.Value(), forms::vbUnchecked);
                  EXPECT_EQ(f.ExclusionColor(), 0xFFFFFFu);
                  EXPECT_EQ(f.picExcludeBgdColor.ToolTipText(), "Color to exclude");
                  EXPECT_EQ(f.picSampleContainer.Width(), forms::PixelsToTwips(242));
                  // The 300 x 120 image is scaled to a width of 230 with its proportions kept: 120
                  // * 230 / 300 = 92.
                  EXPECT_EQ(f.picSample.InnerWidthPixels(), 230);
                  EXPECT_EQ(f.picSample.InnerHeightPixels(), 92);
                  EXPECT_EQ(f.picMiniature.InnerHeightPixels(), 92);
                  clsDIB want;
                  Expected(f, 0, 0, 0, false, 0, want);
                  EXPECT_EQ(ShownPixels(f.picSample), Pixels(want));
                  EXPECT_EQ(ShownPixels(f.picMiniature), Pixels(want));
                  EXPECT_FALSE(f.ucViewportA1.Visible());
                  EXPECT_EQ(Pixels(f.ucViewportA1.DIB), Pixels(host.Viewport.DIB));
                  EXPECT_FALSE(f.picProgress.Visible());
                  f.cmdCancel.DoClick();
              }),
              1);
}

TEST_F(AdjEle, ThePreviewFollowsTheListsAndTheStepButtons) {
    Image(90, 60, Photo);
    ShowAdjEle([&](frmOrvikAdjEle& f) {
        f.cboElement[0].SetListIndex(130);  // +30
        f.cboElement[2].SetListIndex(10);   // -90
        clsDIB want;
        // The loop takes fractions where the lists hold percents, so +30 becomes 0.3 and -90
        // becomes -0.9.
        Expected(f, 0.3f, 0, -0.9f, false, 0, want);
        EXPECT_EQ(ShownPixels(f.picSample), Pixels(want));
        // Green one up, then one down and one down again.
        f.cmdAdjElement[2].DoClick();
        EXPECT_EQ(f.cboElement[1].Text(), "1");
        f.cmdAdjElement[3].DoClick();
        f.cmdAdjElement[3].DoClick();
        EXPECT_EQ(f.cboElement[1].Text(), "-1");
        Expected(f, 0.3f, -0.01f, -0.9f, false, 0, want);
        EXPECT_EQ(ShownPixels(f.picSample), Pixels(want));
        // At the ends the button changes nothing and is disabled.
        f.cboElement[0].SetListIndex(200);
        EXPECT_FALSE(f.cmdAdjElement[0].Enabled());
        f.cmdAdjElement[0].DoClick();
        EXPECT_EQ(f.cboElement[0].Text(), "100");
        f.cboElement[0].SetListIndex(0);
        EXPECT_FALSE(f.cmdAdjElement[1].Enabled());
        // Moving from one end to the other must also enable the raise button again, not just
        // disable the lower one.
        EXPECT_TRUE(f.cmdAdjElement[0].Enabled());
        // Restore puts the lists back and shows the unchanged image.
        f.cboElement[1].SetListIndex(150);
        f.cmdRestore.DoClick();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(f.cboElement[i].Text(), "0");
        Expected(f, 0, 0, 0, false, 0, want);
        EXPECT_EQ(ShownPixels(f.picSample), Pixels(want));
        f.cmdCancel.DoClick();
    });
}

TEST_F(AdjEle, ARightClickPicksTheExclusionColourWhichCountsOnlyWhileTicked) {
    // Left half one colour, right half another.
    Image(40, 20, [](int x, int) { return x < 20 ? RGB(40, 80, 120) : RGB(200, 100, 50); });
    ShowAdjEle([&](frmOrvikAdjEle& f) {
        // The percentage is of 255, not of the pixel's own value: +50 adds 127.5, so red 40
        // becomes 168 and red 200 stops at 255.
        f.cboElement[0].SetListIndex(150);  // +50 red
        const std::vector<uint32_t> before = ShownPixels(f.picSample);
        // Unticked: the colour changes, the preview does not.
        f.picMiniature.MouseUp.Raise(forms::vbLeftButton, 0, 5, 5);
        EXPECT_EQ(f.ExclusionColor(), 0xFFFFFFu);
        f.picMiniature.MouseUp.Raise(forms::vbRightButton, 0, 5.4f, 5.0f);
        EXPECT_EQ(f.ExclusionColor(), Ref(RGB(40, 80, 120)));
        EXPECT_EQ(f.picExcludeBgdColor.BackColor, Ref(RGB(40, 80, 120)));
        EXPECT_EQ(ShownPixels(f.picSample), before);
        f.ckbExcludeWhiteBgd.DoClick();
        EXPECT_EQ(Shown(f.picSample, 2, 2), RGB(40, 80, 120));
        // This needs the small image not to be enlarged in the preview, since column 35 has to lie
        // in the right half.
        EXPECT_EQ(Shown(f.picSample, 35, 2), RGB(255, 100, 50));
        // The full-size view's report picks the other colour and previews at once.
        f.ckbShowFullSize.DoClick();
        EXPECT_TRUE(f.ucViewportA1.Visible());
        // The event carries the picked colour itself as its last argument. The exclusion now swaps
        // sides: the left half gets the added red and the right half keeps its own.
        f.ucViewportA1.NotifyClickData.Raise(2, 30, 3, int32_t(Ref(RGB(200, 100, 50))));
        EXPECT_EQ(f.ExclusionColor(), Ref(RGB(200, 100, 50)));
        EXPECT_EQ(Shown(f.picSample, 2, 2), RGB(168, 80, 120));
        EXPECT_EQ(Shown(f.picSample, 35, 2), RGB(200, 100, 50));
        // Restore keeps the exclusion.
        f.cmdRestore.DoClick();
        EXPECT_EQ(f.ckbExcludeWhiteBgd.Value(), forms::vbChecked);
        EXPECT_EQ(f.ExclusionColor(), Ref(RGB(200, 100, 50)));
        // Restore has put red back to 0, so it is raised again to give Proceed something to
        // change.
        f.cboElement[0].SetListIndex(150);
        f.cmdProceed.DoClick();
    });
    EXPECT_TRUE(effect.applied);
    EXPECT_EQ(Px(host.Viewport.DIB, 0, 0), RGB(168, 80, 120));
    EXPECT_EQ(Px(host.Viewport.DIB, 39, 19), RGB(200, 100, 50));
}

TEST_F(AdjEle, ProceedChangesTheWholeImageAndCancelNothing) {
    // The last function sets each pixel's top byte to its column, so that the Enter case can show
    // the adjustment leaves that byte alone.
    Image(64, 48, Photo, [](int x, int) { return uint32_t(x); });
    const std::vector<uint32_t> before = Raw(host.Viewport.DIB);
    clsDIB want;
    ASSERT_TRUE(CopyInto(host.Viewport.DIB, want));
    // The same amounts as the list indices chosen below: 130, 190 and 50 are +30, +90 and -50
    // percent.
    element_ops::AdjustElements(want, 0.3f, 0.9f, -0.5f, false, 0);

    struct Case {
        const char* name;
        std::function<void(frmOrvikAdjEle&)> answer;
        // 0 means the dialog was accepted and -1 that it was cancelled.
        int16_t cancelled;
        bool changed;
    } cases[] = {
        {"Cancel", [](frmOrvikAdjEle& f) { f.cmdCancel.DoClick(); }, -1, false},
        // Esc is Restore: the dialog stays and the lists go back.
        {"Esc, then Cancel",
         [](frmOrvikAdjEle& f) {
             f.KeyPressed(27);
             EXPECT_TRUE(f.Loaded());
             EXPECT_EQ(f.cboElement[0].Text(), "0");
             f.cmdCancel.DoClick();
         },
         -1, false},
        {"Enter", [](frmOrvikAdjEle& f) { f.KeyPressed(13); }, 0, true},
    };
    // The host image is not reloaded between cases, so the one that changes it has to stay last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowAdjEle([&](frmOrvikAdjEle& f) {
            // The lists are moved before the answer so that Cancel and Esc have pending changes to
            // discard.
            f.cboElement[0].SetListIndex(130);
            f.cboElement[1].SetListIndex(190);
            f.cboElement[2].SetListIndex(50);
            c.answer(f);
        });
        EXPECT_EQ(effect.applied, c.cancelled == 0);
        if (c.changed) {
            EXPECT_EQ(Pixels(host.Viewport.DIB), Pixels(want));
            for (int x = 0; x < 64; ++x) EXPECT_EQ(*PixelAt(host.Viewport.DIB, x, 7) >> 24, uint32_t(x));
        } else {
            EXPECT_EQ(Raw(host.Viewport.DIB), before);
        }
    }
}

}  // namespace test_frmOrvikAdjEle

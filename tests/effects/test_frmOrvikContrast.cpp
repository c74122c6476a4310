// The contrast dialog shown by name for a canvas host, driven through the forms hooks in each of
// its five panels: captions and defaults, lists and scroll bars in step, previews and applied
// results against the pixel operations' and filters' own outputs, the exclude colour, Restore,
// settings that change nothing, Cancel and the close box.
#include "effects/frmOrvikContrast.h"

#include <gtest/gtest.h>

#include "effects/contrast_ops.h"
#include "tests/effects/effect_dialog_fixture.h"

namespace test_frmOrvikContrast {

using namespace fxdlg;

// Opens the contrast dialog in a chosen panel, works its controls from a callback, and compares
// the preview and the host canvas with pixels computed apart from the dialog. A test first calls
// Document, which fills the canvas and keeps a copy in original; ShowPanel then runs the dialog
// with a fresh request, and After or SampleAfter applies the expected operation to a copy of that
// original. Because Proceed writes into the host's bitmap, a loop that applies several cases must
// copy original back before the next showing. The flag request.applied tells an applied change
// from an answer that counts as Cancel.
class Contrast : public EffectDialogTest {
protected:
    // The request is built anew for each showing, so an applied flag left by an earlier panel
    // cannot leak into the next check. The mode is the panel's index from 0 to 4.
    int ShowPanel(int16_t mode, const std::function<void(frmOrvikContrast&)>& drive) {
        request = ContrastRequest{.panel = ContrastPanel(mode)};
        return ShowWith<frmOrvikContrast>("frmOrvikContrast", request, drive);
    }
    // The document as it was, changed by op.
    std::vector<uint32_t> After(const std::function<void(clsDIB&)>& op) {
        // Starts from original and not from the host's bitmap, so the expected pixels stay right
        // even when the dialog has already changed the canvas.
        clsDIB copy;
        EXPECT_TRUE(CopyInto(original, copy));
        op(copy);
        return Pixels(copy);
    }
    // The sample as the dialog stretches it, changed by op.
    std::vector<uint32_t> SampleAfter(frmOrvikContrast& f, const std::function<void(clsDIB&)>& op) {
        // The bitmap takes the size of picSample, so the form must be open when this runs. The
        // operation comes after the stretch: filtering the full image first and stretching it
        // afterwards could give other pixels, as the softening and sharpening filters mix
        // neighbours.
        clsDIB s;
        EXPECT_TRUE(s.CreateBlankDIB(f.picSample.InnerWidthPixels(), f.picSample.InnerHeightPixels(), 32, 0xFFFFFF));
        original.StretchPaintFromDIBtoDIB(original, s, true);
        op(s);
        return Pixels(s);
    }
    // Must run before ShowPanel, After or SampleAfter, since original is the base of their
    // comparisons. A failed ASSERT here leaves this helper only, and the calling test goes on.
    void Document(int w, int h, const std::function<uint32_t(int, int)>& f) {
        Image(w, h, f);
        ASSERT_TRUE(CopyInto(host.Viewport.DIB, original));
    }
    // The picture before any dialog touched it; Document sets it and the tests copy from it.
    clsDIB original;
    clsDIBFilter filter;
    ContrastRequest request;  // as the last ShowPanel left it
};

// Runs through the five panels on one document. No case may change the canvas, so the host's
// bitmap is not restored between them.
TEST_F(Contrast, EachPanelOpensWithItsCaptionDefaultsAndTheUnchangedImage) {
    Document(120, 60, Photo);
    struct Case {
        int16_t mode;
        const char* caption;
    } cases[] = {{0, "Contrast  (&/or Brightness/Darkness)"}, {1, "Gamma correction"}, {2, "Fade"}, {3, "Soften"}, {4, "Sharpen"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ShowPanel(c.mode, [&](frmOrvikContrast& f) {
            EXPECT_EQ(f.Caption(), c.caption);
            EXPECT_TRUE(f.ControlBox);
            // The index of a frame equals the panel's mode, so exactly one of the five frames
            // shows.
            for (int i = 0; i < 5; ++i) EXPECT_EQ(f.fraPanel[i].Visible(), i == c.mode);
            // The 120 pixel wide document fits the sample unscaled, which is why the next checks
            // can compare with original directly instead of going through SampleAfter.
            EXPECT_EQ(f.picSample.InnerWidthPixels(), 120);
            EXPECT_EQ(ShownPixels(f.picSample), Pixels(original));
            EXPECT_EQ(ShownPixels(f.picMiniature), Pixels(original));
            EXPECT_EQ(f.ckbExcludeColor.Value(), forms::vbUnchecked);
            // The value -1 stands for no exclusion. It is separate from the colour box, which
            // holds a colour even while the box is unticked.
            EXPECT_EQ(f.ExcludeColor(), -1);
            // The colour box holds the miniature's first pixel.
            EXPECT_EQ(f.picExcludeColor.BackColor, Ref(Photo(0, 0)));
            EXPECT_EQ(f.ckbShowFullSize.Caption(), "Show original canvas");
            EXPECT_EQ(f.lblExcludeColor.Caption(), "(To change, tick Show Original Canvas and right click on source image)");
            switch (c.mode) {
                case 0:
                    EXPECT_TRUE(f.optProcess[0].Value());
                    // The list runs from 0.1 to 5 in steps of 0.1, so index i stands for (i + 1) /
                    // 10: the neutral 1 is at index 9, and index 14 gives 1.5.
                    EXPECT_EQ(f.cboContrast.ListCount(), 50);
                    EXPECT_EQ(f.cboContrast.List(0), "0.1");
                    EXPECT_EQ(f.cboContrast.List(49), "5");
                    EXPECT_EQ(f.cboContrast.Text(), "1");
                    // The 61 entries cover -30 to 30 per cent, so index i stands for i - 30: index
                    // 30 is the neutral 0 and index 40 is 10.
                    EXPECT_EQ(f.cboBrightness.ListCount(), 61);
                    EXPECT_EQ(f.cboBrightness.Text(), "0");
                    // The bar holds whole numbers, ten times the contrast, so 10 here is the same
                    // setting as "1" in the list.
                    EXPECT_EQ(f.hsrContrast.Value(), 10);
                    EXPECT_EQ(f.hsrBrightness.Value(), 0);
                    break;
                case 1:
                    EXPECT_EQ(f.cboGamma[0].Text(), "1");
                    for (int i = 1; i <= 3; ++i) {
                        EXPECT_EQ(f.cboGamma[i].Text(), "0");
                        // The three channel lists stay disabled while the gamma itself is 1.
                        EXPECT_FALSE(f.cboGamma[i].Enabled());
                    }
                    break;
                case 2:
                    // Steps of 5 from 0 to 95: index 4 is 20 and index 19 is 95.
                    EXPECT_EQ(f.cboFade.ListCount(), 20);
                    EXPECT_EQ(f.cboFade.List(19), "95");
                    EXPECT_EQ(f.cboFade.Text(), "0");
                    // Button 0 steps the fade up and button 1 steps it down. At 0 there is nothing
                    // below, so the second one is disabled.
                    EXPECT_TRUE(f.cmdAdjFade[0].Enabled());
                    EXPECT_FALSE(f.cmdAdjFade[1].Enabled());
                    EXPECT_EQ(f.cboGradientFadeType.List(1), "With Shade Complement");
                    EXPECT_EQ(f.cboGradientFadeDirection.List(3), "Right to left");
                    EXPECT_EQ(f.ckbApplyGradientFade.Caption(), " Apply gradient fade");
                    break;
                // Placed before case 3 so that it can fall through: the sharpen panel gets its
                // weight checks and then the count check it shares with soften.
                case 4:
                    EXPECT_EQ(f.cboSharpenWeight.ListCount(), 5);
                    EXPECT_EQ(f.cboSharpenWeight.List(0), "0.05");
                    EXPECT_EQ(f.cboSharpenWeight.List(1), "0.1");
                    EXPECT_EQ(f.cboSharpenWeight.List(2), "0.15");
                    EXPECT_FLOAT_EQ(f.SharpenWeight(), 0.05f);
                    [[fallthrough]];
                case 3:
                    EXPECT_EQ((c.mode == 3 ? f.cboSoften : f.cboSharpen).ListCount(), 4);
                    break;
            }
            // Proceed at once changes nothing: answered as Cancel.
            f.cmdProceed.DoClick();
        });
        // A Proceed with neutral settings must not report a change, or the host would take an
        // untouched picture for an edited one.
        EXPECT_FALSE(request.applied);
        EXPECT_EQ(Pixels(host.Viewport.DIB), Pixels(original));
    }
}

// Covers both directions, bar to list and list to bar, and tells the moves that redraw the sample
// from those that only change a number.
TEST_F(Contrast, ListsAndScrollBarsKeepInStep) {
    Document(40, 30, Photo);
    ShowPanel(0, [&](frmOrvikContrast& f) {
        // The bar's 25 is shown as 2.5 in the list; in the other direction index 2, which is 0.3,
        // puts the bar at 3.
        f.hsrContrast.SetValue(25);
        EXPECT_EQ(f.cboContrast.Text(), "2.5");
        EXPECT_EQ(ShownPixels(f.picSample), SampleAfter(f, [](clsDIB& d) { contrast_ops::ApplyContrastBrightness(d, 2.5f, 0, -1); }));
        f.cboContrast.SetListIndex(2);
        EXPECT_EQ(f.hsrContrast.Value(), 3);
        // Dragging moves the list only.
        const std::vector<uint32_t> shown = ShownPixels(f.picSample);
        // A drag has three stages: DragTo changes the list's text to 4 while the sample keeps the
        // picture for 0.3, and EndDrag brings the redraw.
        f.hsrContrast.BeginDrag();
        f.hsrContrast.DragTo(40);
        EXPECT_EQ(f.cboContrast.Text(), "4");
        EXPECT_EQ(ShownPixels(f.picSample), shown);
        f.hsrContrast.EndDrag();
        EXPECT_NE(ShownPixels(f.picSample), shown);
        // The brightness list moves but refreshes nothing while contrast only is chosen.
        const std::vector<uint32_t> before = ShownPixels(f.picSample);
        f.hsrBrightness.SetValue(-12);
        EXPECT_EQ(f.cboBrightness.Text(), "-12");
        EXPECT_EQ(ShownPixels(f.picSample), before);
        // Index 40 less the offset of 30 gives 10 on the bar.
        f.cboBrightness.SetListIndex(40);
        EXPECT_EQ(f.hsrBrightness.Value(), 10);
        // An option puts both lists and bars back.
        f.optProcess[2].DoClick();
        // Choosing an option resets the lists, so a test that wants particular values has to click
        // the option first and set them afterwards.
        EXPECT_EQ(f.cboContrast.Text(), "1");
        EXPECT_EQ(f.cboBrightness.Text(), "0");
        EXPECT_EQ(f.hsrContrast.Value(), 10);
        f.cmdCancel.DoClick();
    });
    EXPECT_EQ(Pixels(host.Viewport.DIB), Pixels(original));
}

// Each case pairs a set of control moves with the direct call that should give the same pixels.
// The same call is checked twice, on the sample while the form is open and on the whole canvas
// after Proceed.
TEST_F(Contrast, EachPanelAppliesItsOperationToTheWholeImage) {
    Document(50, 40, Photo);
    struct Case {
        const char* name;
        int16_t mode;
        std::function<void(frmOrvikContrast&)> set;
        std::function<void(clsDIB&)> want;
    };
    // A local name for the fixture's filter, so that the lambdas below can capture it by
    // reference.
    clsDIBFilter& fl = filter;
    const std::vector<Case> cases = {
        {"brightness 10 %", 0,
         [](frmOrvikContrast& f) {
             // Option 1 uses brightness alone. Index 40 is 10 per cent, and 10 per cent of 255 is
             // 25.5, expected as 26.
             f.optProcess[1].DoClick();
             f.cboBrightness.SetListIndex(40);
         },
         [](clsDIB& d) { contrast_ops::ApplyContrastBrightness(d, 1.0f, 26, -1); }},
        {"both, 0.3 and -30 %", 0,
         [](frmOrvikContrast& f) {
             // The option comes first because it resets both lists. Then index 2 gives 0.3, and
             // -30 per cent of 255 is -76.5, expected as -76 and not -77.
             f.optProcess[2].DoClick();
             f.cboContrast.SetListIndex(2);
             f.hsrBrightness.SetValue(-30);
         },
         [](clsDIB& d) { contrast_ops::ApplyContrastBrightness(d, 0.3f, -76, -1); }},
        {"contrast only keeps no brightness", 0,
         [](frmOrvikContrast& f) {
             // Brightness is set to 30 per cent with contrast only in force, so the expected call
             // still passes 0 for it.
             f.cboBrightness.SetListIndex(60);
             f.cboContrast.SetListIndex(14);
         },
         [](clsDIB& d) { contrast_ops::ApplyContrastBrightness(d, 1.5f, 0, -1); }},
        {"gamma 2 with red +10", 1,
         [](frmOrvikContrast& f) {
             // Index 19 is gamma 2. Leaving 1 is what enables the channel lists, so this has to
             // come before the red value, where index 40 means +10.
             f.cboGamma[0].SetListIndex(19);
             EXPECT_TRUE(f.cboGamma[1].Enabled());
             f.cboGamma[1].SetListIndex(40);
         },
         [](clsDIB& d) { contrast_ops::ApplyGamma(d, 2.0f, 10, 0, 0, -1); }},
        {"fade 20 bottom to top with shade complement", 2,
         [](frmOrvikContrast& f) {
             f.cboFade.SetListIndex(4);
             f.ckbApplyGradientFade.DoClick();
             f.cboGradientFadeDirection.SetListIndex(1);
             f.cboGradientFadeType.SetListIndex(1);
         },
         [&fl](clsDIB& d) { fl.Fade2(d, 20, -1, 2); }},
        {"fade 35 by the steps", 2,
         [](frmOrvikContrast& f) {
             // Eight steps up from 0 reach 40 and one step down gives 35.
             for (int i = 0; i < 8; ++i) f.cmdAdjFade[0].DoClick();
             f.cmdAdjFade[1].DoClick();
             EXPECT_EQ(f.cboFade.Text(), "35");
         },
         [&fl](clsDIB& d) { fl.Fade(d, 35, -1, -1); }},
        {"soften twice", 3, [](frmOrvikContrast& f) { f.cboSoften.SetListIndex(2); },
         [&fl](clsDIB& d) {
             // The second pass works on the output of the first, so the setting means repeated
             // filtering.
             fl.Soften(d, 5, -1);
             fl.Soften(d, 5, -1);
         }},
        {"sharpen three times at 0.2", 4,
         [](frmOrvikContrast& f) {
             // Weights go up by 0.05 from 0.05, so index 3 is 0.2. Three steps then reach the last
             // of the four sharpen entries, where the up button must go disabled.
             f.cboSharpenWeight.SetListIndex(3);
             f.cmdAdjSharpen[0].DoClick();
             f.cmdAdjSharpen[0].DoClick();
             f.cmdAdjSharpen[0].DoClick();
             EXPECT_FALSE(f.cmdAdjSharpen[0].Enabled());
         },
         [&fl](clsDIB& d) {
             for (int i = 0; i < 3; ++i) fl.Sharpen(d, 0.2f, -1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case has changed the canvas through Proceed; without this copy its result
        // would be the input of the next one.
        ASSERT_TRUE(CopyInto(original, host.Viewport.DIB));
        ShowPanel(c.mode, [&](frmOrvikContrast& f) {
            c.set(f);
            // The preview shows the same operation on the sample.
            EXPECT_EQ(ShownPixels(f.picSample), SampleAfter(f, c.want));
            f.cmdProceed.DoClick();
        });
        EXPECT_TRUE(request.applied);
        EXPECT_EQ(Pixels(host.Viewport.DIB), After(c.want));
    }
}

// Covers settings that look changed on the form but have no effect on the pixels: Proceed must
// then leave applied false and the canvas as it was.
TEST_F(Contrast, SettingsThatChangeNothingAreAnsweredAsCancel) {
    Document(30, 20, Photo);
    struct Case {
        const char* name;
        int16_t mode;
        std::function<void(frmOrvikContrast&)> set;
    } cases[] = {
        {"gamma 1 with channel values", 1,
         [](frmOrvikContrast& f) {
             // Gamma goes to 2 to enable the channel lists, green is set to 20, and gamma returns
             // to 1. The 20 stays visible in the disabled list, so Proceed has to disregard it.
             f.cboGamma[0].SetListIndex(19);
             f.cboGamma[2].SetListIndex(50);
             f.cboGamma[0].SetListIndex(9);
             EXPECT_FALSE(f.cboGamma[2].Enabled());
             EXPECT_EQ(f.cboGamma[2].Text(), "20");
         }},
        {"fade 0 with a gradient", 2, [](frmOrvikContrast& f) { f.ckbApplyGradientFade.DoClick(); }},
        {"brightness only with a contrast", 0,
         [](frmOrvikContrast& f) {
             // With brightness only chosen, a contrast of 3.1 at index 30 has no say, and the
             // brightness itself is still 0.
             f.optProcess[1].DoClick();
             f.cboContrast.SetListIndex(30);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPanel(c.mode, [&](frmOrvikContrast& f) {
            c.set(f);
            f.cmdProceed.DoClick();
        });
        EXPECT_FALSE(request.applied);
        EXPECT_EQ(Pixels(host.Viewport.DIB), Pixels(original));
    }
}

// Two runs differ only in the tick: the same colour is picked in both, and it may hold back pixels
// only when the box is ticked.
TEST_F(Contrast, TheExcludedColourKeepsItsPixelsOnlyWhileTicked) {
    const uint32_t kept = RGB(90, 60, 30);
    // The left half is one flat colour to exclude and the right half a photo, so protected and
    // changed pixels sit in the same picture.
    Document(40, 20, [&](int x, int y) { return x < 20 ? kept : Photo(x, y); });
    for (bool tick : {true, false}) {
        SCOPED_TRACE(tick);
        ASSERT_TRUE(CopyInto(original, host.Viewport.DIB));
        ShowPanel(0, [&](frmOrvikContrast& f) {
            f.cboContrast.SetListIndex(29);  // 3
            f.ckbShowFullSize.DoClick();
            // Button 2 is the right button, and the last argument carries the colour under the
            // pointer. The pick fills the colour box, yet ExcludeColor stays -1 until the box is
            // ticked.
            f.ucViewportA1.NotifyClickData.Raise(2, 35, 4, int32_t(Ref(Photo(35, 4))));
            EXPECT_EQ(f.picExcludeColor.BackColor, Ref(Photo(35, 4)));
            EXPECT_EQ(f.ExcludeColor(), -1);
            f.ckbShowFullSize.DoClick();
            // A second pick, now from the miniature, replaces the first. The point (3, 3) lies in
            // the flat left half.
            f.picMiniature.MouseUp.Raise(forms::vbRightButton, 0, 3, 3);
            EXPECT_EQ(f.picExcludeColor.BackColor, Ref(kept));
            if (tick) f.ckbExcludeColor.DoClick();
            EXPECT_EQ(f.ExcludeColor(), tick ? int32_t(Ref(kept)) : -1);
            // Both sides are true or false: the pixel keeps its colour with the tick and must
            // differ from it without.
            EXPECT_EQ(Shown(f.picSample, 5, 5) == kept, tick);
            f.cmdProceed.DoClick();
        });
        EXPECT_EQ(Px(host.Viewport.DIB, 0, 0) == kept, tick);
        EXPECT_EQ(Pixels(host.Viewport.DIB),
                  After([&](clsDIB& d) { contrast_ops::ApplyContrastBrightness(d, 3.0f, 0, tick ? int32_t(Ref(kept)) : -1); }));
    }
}

// Settings are moved away from their defaults first, so that each reset can be told from a value
// that had not changed.
TEST_F(Contrast, RestoreResetsTheListsAndTheExclusionButNotTheOptions) {
    Document(40, 30, Photo);
    ShowPanel(0, [&](frmOrvikContrast& f) {
        // Clicked before the lists are set, since choosing an option resets them.
        f.optProcess[2].DoClick();
        f.cboContrast.SetListIndex(20);
        f.cboBrightness.SetListIndex(50);
        // Picks a colour away from the corner, so that the return to the first pixel's colour
        // after Restore shows.
        f.picMiniature.MouseUp.Raise(forms::vbRightButton, 0, 7, 9);
        f.ckbExcludeColor.DoClick();
        EXPECT_NE(ShownPixels(f.picSample), Pixels(original));
        f.cmdUndo.DoClick();
        // The chosen option outlasts Restore, although the lists that go with it return to 1 and
        // 0.
        EXPECT_TRUE(f.optProcess[2].Value());
        EXPECT_EQ(f.cboContrast.Text(), "1");
        EXPECT_EQ(f.cboBrightness.Text(), "0");
        EXPECT_EQ(f.hsrBrightness.Value(), 0);
        EXPECT_EQ(f.ckbExcludeColor.Value(), forms::vbUnchecked);
        EXPECT_EQ(f.ExcludeColor(), -1);
        EXPECT_EQ(f.picExcludeColor.BackColor, Ref(Photo(0, 0)));
        EXPECT_EQ(ShownPixels(f.picSample), Pixels(original));
        // Esc is Cancel here; the window also has a close box.
        f.KeyPressed(27);
    });
    EXPECT_FALSE(request.applied);
    // Closing by the close box must be accepted and, like Esc, leave the request unapplied.
    ShowPanel(2, [&](frmOrvikContrast& f) { EXPECT_TRUE(f.UserClose()); });
    EXPECT_FALSE(request.applied);
    EXPECT_EQ(Pixels(host.Viewport.DIB), Pixels(original));
}

// A look at each panel with a setting chosen (ORVIK_GRAB_DIR, --gtest_also_run_disabled_tests).
TEST_F(Contrast, DISABLED_LookAtEachPanel) {
    Document(300, 200, Photo);
    // Indexed by mode, so the entries must stay in the order of the panels.
    const std::function<void(frmOrvikContrast&)> set[] = {
        [](frmOrvikContrast& f) { f.optProcess[2].DoClick(); f.cboContrast.SetListIndex(14); f.cboBrightness.SetListIndex(36); },
        [](frmOrvikContrast& f) { f.cboGamma[0].SetListIndex(19); f.cboGamma[2].SetListIndex(40); },
        [](frmOrvikContrast& f) { f.cboFade.SetListIndex(8); f.ckbApplyGradientFade.DoClick(); },
        [](frmOrvikContrast& f) { f.cboSoften.SetListIndex(3); },
        [](frmOrvikContrast& f) { f.cboSharpen.SetListIndex(2); f.cboSharpenWeight.SetListIndex(4); },
    };
    for (int16_t mode = 0; mode < 5; ++mode) {
        ShowPanel(mode, [&](frmOrvikContrast& f) {
            set[mode](f);
            test_keep_up::KeepUp(f.Widget(), "contrast_panel_" + std::to_string(mode));
            f.cmdCancel.DoClick();
        });
    }
}

}  // namespace test_frmOrvikContrast

// The add-shadow dialog shown by name for a canvas host: its lists and their remembered
// positions, the steps of depth and distance, the sample of the whole result, the background
// colour taken from the document under a right click on a reduced sample, the swatch hint,
// Proceed (also right after a change) and Cancel, and no input while the shadow is computed.
#include "effects/frmOrvikAddShadow.h"

#include <gtest/gtest.h>

#include "tests/effects/effect_dialog_fixture.h"

namespace test_frmOrvikAddShadow {

using namespace fxdlg;

class AddShadow : public EffectDialogTest {
protected:
    void SetUp() override {
        EffectDialogTest::SetUp();
        // Each remembered position is handed to keep before it is overwritten; afterwards only the
        // -1 set below would be there to keep.
        keep.Keep(basOrvikMain::AddShadowLastLocation);
        keep.Keep(basOrvikMain::AddShadowLastWeight);
        keep.Keep(basOrvikMain::AddShadowLastDepth);
        keep.Keep(basOrvikMain::AddShadowLastDistance);
        // With -1 in all four the dialog opens on its defaults: Lower Right, Medium, depth 5 and
        // distance 5.
        basOrvikMain::AddShadowLastLocation = -1;
        basOrvikMain::AddShadowLastWeight = basOrvikMain::AddShadowLastDepth = basOrvikMain::AddShadowLastDistance = -1;
    }
    // White with a dark square and a red bar: two shapes on the background.
    static uint32_t Shapes(int x, int y) {
        // A square of 20 x 20 pixels and a bar of 6 x 40, far enough from the edges of the larger
        // documents for a shadow to fall on white. A 40 x 40 document contains only the square.
        if (x >= 10 && x < 30 && y >= 12 && y < 32) return RGB(20, 40, 60);
        if (x >= 50 && x < 56 && y >= 5 && y < 45) return RGB(200, 0, 0);
        return 0xFFFFFF;
    }
    void Document(int w, int h, const std::function<uint32_t(int, int)>& f = Shapes) {
        Image(w, h, f);
        // A separate copy, since Proceed writes into the viewport: expected results must start
        // from the untouched pixels.
        ASSERT_TRUE(CopyInto(host.Viewport.DIB, original));
    }
    int ShowShadow(const std::function<void(frmOrvikAddShadow&)>& drive) {
        return Show<frmOrvikAddShadow>("frmOrvikAddShadow", drive);
    }
    // The document with the filter's shadow of everything not of the background colour.
    std::vector<uint32_t> Want(int location, int weight, int depth, int distance, uint32_t background = 0xFFFFFF) {
        // Runs the filter directly with the given settings, so the tests check which settings and
        // background the dialog passes on, not the look of the shadow itself. Location and weight
        // are list positions counted from 0, while depth and distance are the numbers shown: entry
        // 4 of the depth list means 5.
        clsDIB work, mask;
        EXPECT_TRUE(CopyInto(original, work));
        EXPECT_TRUE(mask.CreateBlankDIB(work.DIBWidth(), work.DIBHeight(), 32, 0xFFFFFF));
        work.CreateMask_FromImage(work, mask, background);
        filter.AddShadow(work, mask, location, weight, depth, distance);
        return Pixels(work);
    }
    clsDIB original;
    clsDIBFilter filter;
};

TEST_F(AddShadow, FirstOpeningShowsTheDefaultsAndTheSampleOfTheResult) {
    Document(70, 50);
    ShowShadow([&](frmOrvikAddShadow& f) {
        EXPECT_EQ(f.Caption(), "Add shadow");
        EXPECT_FALSE(f.ControlBox);
        EXPECT_EQ(f.cboLocation.Text(), "Lower Right");
        EXPECT_EQ(f.cboLocation.List(3), "Upper Left");
        EXPECT_EQ(f.cboWeight.Text(), "Medium");
        EXPECT_EQ(f.cboWeight.List(3), "Very Dark");
        EXPECT_EQ(f.cboDepth.Text(), "5");
        EXPECT_EQ(f.cboDistance.Text(), "5");
        EXPECT_EQ(f.cboDepth.ListCount(), 14);
        EXPECT_EQ(f.cboDistance.List(13), "14");
        EXPECT_EQ(f.BackgroundColour(), 0xFFFFFFu);
        EXPECT_EQ(f.picTranspColor.ToolTipText(), "16777215 / hFFFFFF   RGB(255, 255, 255)");
        EXPECT_EQ(f.lblAddShadow[1].Caption(), "Background color");
        EXPECT_EQ(f.lblAddShadow[2].Caption(), "(Right click on image to change) :");
        EXPECT_EQ(f.cmdIncDec[0].ToolTipText(), "Increase both Depth and Distance");
        EXPECT_EQ(f.cmdRefresh.ToolTipText(), "Refresh image to reflect setting");
        EXPECT_TRUE(f.cmdProceed.Default());
        EXPECT_TRUE(f.SampleCurrent());
        // A small picture is shown at its own size: the sample is the whole result.
        EXPECT_EQ(f.picSample.InnerWidthPixels(), 70);
        EXPECT_EQ(f.picSample.InnerHeightPixels(), 50);
        const std::vector<uint32_t> want = Want(0, 1, 5, 5);
        EXPECT_EQ(Pixels(f.DIBwork), want);
        EXPECT_EQ(ShownPixels(f.picSample), want);
        // Makes sure the shadow changes the picture, as the comparisons above would otherwise also
        // pass for a dialog that did nothing.
        EXPECT_NE(want, Pixels(original));
        f.cmdCancel.DoClick();
    });
    EXPECT_FALSE(effect.applied);
    EXPECT_EQ(Raw(host.Viewport.DIB), Raw(original));
}

TEST_F(AddShadow, ChoicesAreRememberedAndTheStepsStopAtTheEnds) {
    Document(60, 50);
    ShowShadow([](frmOrvikAddShadow& f) {
        f.cboLocation.SetListIndex(2);
        // A change in a list only marks the sample as out of date; the result is computed again on
        // Refresh or Proceed.
        EXPECT_FALSE(f.SampleCurrent());
        f.cboWeight.SetListIndex(3);
        f.cboDepth.SetListIndex(13);
        f.cboDistance.SetListIndex(8);
        // Depth is already at its last entry, 14, and stays; distance was at position 8, which is
        // 9, and goes to 10. One value at its end does not hold back the other.
        f.cmdIncDec[0].DoClick();
        EXPECT_EQ(f.cboDepth.Text(), "14");
        EXPECT_EQ(f.cboDistance.Text(), "10");
        f.cmdCancel.DoClick();
    });
    EXPECT_EQ(basOrvikMain::AddShadowLastLocation, 2);
    EXPECT_EQ(basOrvikMain::AddShadowLastWeight, 3);
    // Positions are stored, not the numbers shown: 13 stands for depth 14 and 9 for distance 10.
    // They are kept although the dialog was cancelled.
    EXPECT_EQ(basOrvikMain::AddShadowLastDepth, 13);
    EXPECT_EQ(basOrvikMain::AddShadowLastDistance, 9);
    EXPECT_EQ(Raw(host.Viewport.DIB), Raw(original));
    ShowShadow([&](frmOrvikAddShadow& f) {
        EXPECT_EQ(f.cboLocation.Text(), "Upper Right");
        EXPECT_EQ(f.cboWeight.Text(), "Very Dark");
        EXPECT_EQ(f.cboDepth.Text(), "14");
        EXPECT_EQ(f.cboDistance.Text(), "10");
        // A new showing starts on white.
        EXPECT_EQ(f.BackgroundColour(), 0xFFFFFFu);
        EXPECT_EQ(Pixels(f.DIBwork), Want(2, 3, 14, 10));
        f.cboDepth.SetListIndex(0);
        // The same at the lower end: depth stays at 1 while distance goes from 10 to 9, remembered
        // as positions 0 and 8.
        f.cmdIncDec[1].DoClick();
        EXPECT_EQ(f.cboDepth.Text(), "1");
        EXPECT_EQ(f.cboDistance.Text(), "9");
        f.cmdCancel.DoClick();
    });
    EXPECT_EQ(basOrvikMain::AddShadowLastDepth, 0);
    EXPECT_EQ(basOrvikMain::AddShadowLastDistance, 8);
}

TEST_F(AddShadow, ProceedWritesTheResultOfTheSettingsShown) {
    struct Case {
        const char* name;
        std::function<void(frmOrvikAddShadow&)> set;
        // The settings Proceed must use. In the second and third cases the sample is out of date
        // when the button is clicked, so writing the old sample would give the wrong pixels. In
        // the third, one step takes depth and distance from 5 to 6.
        int location, weight, depth, distance;
    } cases[] = {
        {"defaults", [](frmOrvikAddShadow&) {}, 0, 1, 5, 5},
        {"changed without refresh", [](frmOrvikAddShadow& f) { f.cboWeight.SetListIndex(3); f.cboLocation.SetListIndex(3); },
         3, 3, 5, 5},
        {"refreshed, then stepped", [](frmOrvikAddShadow& f) {
             f.cboLocation.SetListIndex(1);
             f.cmdRefresh.DoClick();
             EXPECT_TRUE(f.SampleCurrent());
             f.cmdIncDec[0].DoClick();
             EXPECT_FALSE(f.SampleCurrent());
         }, 1, 1, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case from the defaults.
        basOrvikMain::AddShadowLastLocation = -1;
        // The showing before this one has stored its choices, and without the reset the next case
        // would open on them.
        basOrvikMain::AddShadowLastWeight = basOrvikMain::AddShadowLastDepth = basOrvikMain::AddShadowLastDistance = -1;
        // The previous Proceed wrote its shadow into the viewport, so the document is built again.
        Document(64, 48);
        ShowShadow([&](frmOrvikAddShadow& f) {
            c.set(f);
            f.cmdProceed.DoClick();
        });
        EXPECT_TRUE(effect.applied);
        EXPECT_EQ(Pixels(host.Viewport.DIB), Want(c.location, c.weight, c.depth, c.distance));
    }
}

TEST_F(AddShadow, ActivatedAgainTheDialogKeepsItsSettings) {
    // As after a message box: the set-up runs once a showing.
    Document(40, 40);
    ShowShadow([](frmOrvikAddShadow& f) {
        // At 40 x 40 the sample is not reduced, so the point (20, 20) falls in the dark square,
        // which spans 10 to 29 across and 12 to 31 down.
        f.PickBackground(20.0f, 20.0f);
        f.cboWeight.SetListIndex(0);
        // Running the set-up again would put the background back to white. The sample must also
        // stay out of date, so activation does not compute it either.
        f.Activate();
        EXPECT_EQ(f.cboWeight.ListIndex(), 0);
        EXPECT_EQ(f.BackgroundColour(), Ref(RGB(20, 40, 60)));
        EXPECT_FALSE(f.SampleCurrent());
        f.cmdCancel.DoClick();
    });
}

TEST_F(AddShadow, NoShapeOrAllShapeGivesNoShadow) {
    // The background is white in both cases. In the white document nothing counts as a shape; in
    // the other one all pixels do, which leaves no background for a shadow to fall on.
    for (uint32_t colour : {0xFFFFFFu, 0x336699u}) {
        Document(40, 40, [colour](int, int) { return colour; });
        ShowShadow([](frmOrvikAddShadow& f) { f.cmdProceed.DoClick(); });
        EXPECT_EQ(Pixels(host.Viewport.DIB), Pixels(original));
    }
}

TEST_F(AddShadow, ARightClickTakesTheDocumentsColourUnderThePointer) {
    // 600 x 400 is reduced to 234 x 156 in the sample; the halftone there blends the thin lines
    // of the stripes, whose pixels are each of one exact colour.
    Document(600, 400, [](int x, int y) {
        // Neighbouring columns differ, so an exact match needs the right column of the document; a
        // colour read from the blended sample would fit neither.
        if (y < 200) return x % 2 ? RGB(250, 250, 250) : RGB(10, 200, 30);
        return RGB(90, 90, 200);
    });
    ShowShadow([&](frmOrvikAddShadow& f) {
        ASSERT_EQ(f.picSample.InnerWidthPixels(), 234);
        ASSERT_EQ(f.picSample.InnerHeightPixels(), 156);
        struct Click {
            float x, y;
        } clicks[] = {{100.4f, 20.0f}, {33.0f, 150.0f}, {0.0f, 0.0f}, {233.0f, 155.0f}};
        for (const Click& k : clicks) {
            SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
            // The reduction is 0.39 both ways, and the position is cut down, not rounded: 100.4
            // across gives 257.4 and so column 257, 20 down gives row 51. An odd column there is
            // light grey.
            const int ix = int(k.x * 600 / 234), iy = int(k.y * 400 / 156);
            f.picSample.MouseUp.Raise(forms::vbRightButton, 0, k.x, k.y);
            EXPECT_EQ(f.BackgroundColour(), Ref(Px(original, ix, iy)));
            EXPECT_EQ(f.picTranspColor.BackColor, Ref(Px(original, ix, iy)));
            // Unlike a change in the lists, picking a colour brings the sample up to date at once.
            EXPECT_TRUE(f.SampleCurrent());
        }
        // The left button picks nothing.
        f.picSample.MouseUp.Raise(forms::vbLeftButton, 0, 10.0f, 10.0f);
        // The last right click hit column 597, but from row 200 down the document has one colour,
        // so column 598 serves as well.
        EXPECT_EQ(f.BackgroundColour(), Ref(Px(original, 598, 397)));
        // The result has the document's full 600 x 400 pixels; only its display is reduced.
        EXPECT_EQ(Pixels(f.DIBwork), Want(0, 1, 5, 5, Ref(Px(original, 598, 397))));
        f.picTranspColor.MouseMove.Raise(0, 0, 1.0f, 1.0f);
        // The number is the colour as 0x00BBGGRR: 200 * 65536 + 90 * 256 + 90 = 13130330, hC85A5A
        // in hexadecimal.
        EXPECT_EQ(f.picTranspColor.ToolTipText(), "13130330 / hC85A5A   RGB(90, 90, 200)");
        f.cmdCancel.DoClick();
    });
    EXPECT_EQ(Raw(host.Viewport.DIB), Raw(original));
}

TEST_F(AddShadow, NoInputWhileTheShadowIsComputed) {
    Document(60, 40);
    int rows = 0;
    ShowShadow([&](frmOrvikAddShadow& f) {
        // The checks run inside the filter's progress signal, while the computation is under way.
        // The progress bar alone is expected to stay enabled.
        f.Filtertemp.Progress.Connect([&](int32_t) {
            ++rows;
            EXPECT_FALSE(f.cmdCancel.Enabled());
            EXPECT_FALSE(f.cboDepth.Enabled());
            EXPECT_FALSE(f.picSample.Enabled());
            EXPECT_TRUE(f.ucProgress1.Enabled());
        });
        // Position 7 is depth 8, which also makes the sample out of date before Refresh.
        f.cboDepth.SetListIndex(7);
        f.cmdRefresh.DoClick();
        EXPECT_TRUE(f.cmdCancel.Enabled());
        EXPECT_TRUE(f.cboDepth.Enabled());
        EXPECT_EQ(f.ucProgress1.value(), 0);
        f.cmdProceed.DoClick();
    });
    // If the signal had not been raised, the checks in the handler would have been skipped
    // unnoticed.
    EXPECT_GT(rows, 0);
    EXPECT_TRUE(effect.applied);
    EXPECT_EQ(Pixels(host.Viewport.DIB), Want(0, 1, 8, 5));
}

}  // namespace test_frmOrvikAddShadow

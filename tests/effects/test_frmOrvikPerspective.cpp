// The preview-and-proceed dialogs (perspective, slant, bevel) shown by name for a canvas host and
// driven through the forms hooks: their lists and labels, Preview, Reload, Abort, the close box,
// Proceed against the renderers' own output, and the refusals.
#include "effects/frmOrvikPerspective.h"

#include <gtest/gtest.h>

#include "effects/frmOrvikBevel.h"
#include "effects/frmOrvikSlant.h"
#include "effects/perspective_ops.h"
#include "tests/effects/effect_dialog_fixture.h"

namespace test_frmOrvikPerspective {

using namespace fxdlg;

// The tests that end in Proceed render the expected picture themselves, from a copy of the canvas
// taken before the dialog opens, and compare the canvas with it afterwards. The others compare the
// canvas with a snapshot of its own pixels.
class PreviewProceed : public EffectDialogTest {
protected:
    // Returns the pixels by value, so a snapshot keeps the old picture even when a dialog later
    // changes the canvas.
    std::vector<uint32_t> Before() { return Raw(host.Viewport.DIB); }
};

TEST_F(PreviewProceed, PerspectiveListsLabelsAndPreviewThenProceed) {
    Image(900, 300, Photo);
    clsDIB want;
    ASSERT_TRUE(CopyInto(host.Viewport.DIB, want));
    // Direction 1, slope 20 and size 3 have to match what the drive picks below: list index 1,
    // slope index 15, and the size left at its default "3". The slope list starts at 5, so index
    // 15 stands for 20.
    ASSERT_TRUE(perspective_ops::RenderPerspective(want, 1, 20, 3));
    Show<frmOrvikPerspective>("frmOrvikPerspective", [&](frmOrvikPerspective& f) {
        EXPECT_EQ(f.Caption(), "Render perspective");
        ASSERT_EQ(f.cboDirection.ListCount(), 4);
        EXPECT_EQ(f.cboDirection.List(3), "Bottom side");
        EXPECT_EQ(f.cboDirection.ListIndex(), 0);
        ASSERT_EQ(f.cboSlopeAdj.ListCount(), 31);
        EXPECT_EQ(f.cboSlopeAdj.Text(), "15");
        ASSERT_EQ(f.cboSizeAdj.ListCount(), 11);
        EXPECT_EQ(f.cboSizeAdj.Text(), "3");
        EXPECT_EQ(f.lblRemarks[2].Caption(), "% of w or h");
        EXPECT_EQ(f.lblSize[0].Caption(), "Orig size:   900 x 300");
        // There is no new size to tell until a Preview has rendered one; Reload empties this label
        // again.
        EXPECT_EQ(f.lblSize[1].Caption(), "");
        EXPECT_EQ(f.ckbBestFit.Value(), forms::vbChecked);
        // The buttons are 0 Preview, 1 Reload, 2 Abort and 3 Proceed. Before the first Preview
        // there is nothing to reload and nothing to hand over, so those two start disabled.
        EXPECT_TRUE(f.cmdAction[0].Enabled());
        EXPECT_FALSE(f.cmdAction[1].Enabled());
        EXPECT_FALSE(f.cmdAction[3].Enabled());
        // Fitted into the viewer less 20 pixels: smaller than the image, the aspect kept.
        const int fitW = f.ucViewportA1.DIB.DIBWidth(), fitH = f.ucViewportA1.DIB.DIBHeight();
        EXPECT_EQ(fitW, f.ucViewportA1.Width() / forms::TwipsPerPixel - 20);
        // 900 x 300 is 3 to 1, so the height has to be a third of the width; one pixel either way
        // allows for rounding.
        EXPECT_NEAR(fitH, fitW / 3.0, 1.0);
        f.cboDirection.SetListIndex(1);
        f.cboSlopeAdj.SetListIndex(15);
        f.cmdAction[0].DoClick();
        EXPECT_EQ(f.lblSize[1].Caption(), "New size:   900 x 192");
        // A finished Preview turns the buttons round and locks the lists, so the settings on show
        // stay those of the rendering that Proceed will hand over.
        EXPECT_FALSE(f.cmdAction[0].Enabled());
        EXPECT_TRUE(f.cmdAction[3].Enabled());
        EXPECT_FALSE(f.cboDirection.Enabled());
        EXPECT_EQ(Pixels(f.WorkDIB), Pixels(want));
        // The host is untouched until Proceed.
        EXPECT_EQ(host.Viewport.DIB.DIBHeight(), 300);
        // The box starts checked, so this click turns fitting off and the viewer takes the
        // rendering at its real height of 192.
        f.ckbBestFit.DoClick();
        EXPECT_EQ(f.ucViewportA1.DIB.DIBHeight(), 192);
        f.cmdAction[3].DoClick();
    });
    EXPECT_TRUE(effect.applied);
    // The size is asserted before the pixels, so a wrong size is reported as such and not as one
    // long pixel difference.
    ASSERT_EQ(host.Viewport.DIB.DIBWidth(), 900);
    ASSERT_EQ(host.Viewport.DIB.DIBHeight(), 192);
    EXPECT_EQ(Pixels(host.Viewport.DIB), Pixels(want));
}

TEST_F(PreviewProceed, ReloadAbortAndTheCloseBoxLeaveTheImage) {
    Image(120, 90, Photo);
    const std::vector<uint32_t> before = Before();
    Show<frmOrvikPerspective>("frmOrvikPerspective", [&](frmOrvikPerspective& f) {
        f.cmdAction[0].DoClick();
        // The default direction 0 changes the width, where direction 1 in the test above kept 900
        // and changed the height. That makes the width the sign that a rendering took place.
        EXPECT_NE(f.WorkDIB.DIBWidth(), 120);
        f.cmdAction[1].DoClick();
        EXPECT_EQ(f.WorkDIB.DIBWidth(), 120);
        // Reload has to bring back the exact pixels, not only the old size.
        EXPECT_EQ(Raw(f.WorkDIB), before);
        EXPECT_EQ(f.lblSize[1].Caption(), "");
        EXPECT_FALSE(f.cmdAction[3].Enabled());
        EXPECT_TRUE(f.cboSizeAdj.Enabled());
        f.cmdAction[2].DoClick();
    });
    EXPECT_FALSE(effect.applied);
    EXPECT_EQ(Before(), before);
    // The three dialogs share the base PreviewProceedDialog, so one loop drives them all through
    // its buttons.
    for (const char* name : {"frmOrvikPerspective", "frmOrvikSlant", "frmOrvikBevel"}) {
        effect.applied = true;  // an answer left from before does not stand
        ShowWith<PreviewProceedDialog>(name, effect, [&](PreviewProceedDialog& f) {
            // A rendering is made first, so closing has something to throw away. The bevel accepts
            // its default border of 15 here, as a quarter of the shorter side, 90, is 22.5.
            f.cmdAction[0].DoClick();
            EXPECT_TRUE(f.ControlBox);
            EXPECT_TRUE(f.UserClose());
        });
        EXPECT_FALSE(effect.applied) << name;
        EXPECT_EQ(Before(), before) << name;
    }
}

TEST_F(PreviewProceed, SlantPreviewAndProceedGrowTheCanvas) {
    Image(400, 300, Photo);
    clsDIB want;
    ASSERT_TRUE(CopyInto(host.Viewport.DIB, want));
    // The drive touches no list, so this also pins the defaults: direction 0 and a slope of 15.
    ASSERT_TRUE(perspective_ops::RenderSlant(want, 0, 15));
    Show<frmOrvikSlant>("frmOrvikSlant", [&](frmOrvikSlant& f) {
        EXPECT_EQ(f.Caption(), "Slant Image");
        ASSERT_EQ(f.cboDirection.ListCount(), 4);
        EXPECT_EQ(f.cboDirection.Text(), "Slant right downward");
        EXPECT_EQ(f.cboDirection.List(3), "Slant bottom rightward");
        EXPECT_EQ(f.cboSlopeAdj.Text(), "15");
        f.cmdAction[0].DoClick();
        // The height grows by 15% of itself, 300 + 45 = 345, while the width stays.
        EXPECT_EQ(f.lblSize[1].Caption(), "New size:   400 x 345");
        EXPECT_FALSE(f.cboSlopeAdj.Enabled());
        f.cmdAction[3].DoClick();
    });
    EXPECT_TRUE(effect.applied);
    ASSERT_EQ(host.Viewport.DIB.DIBHeight(), 345);
    EXPECT_EQ(Pixels(host.Viewport.DIB), Pixels(want));
}

TEST_F(PreviewProceed, ASlantPastTheSizeLimitIsRefusedWhileTheDialogTakesNoInput) {
    // Just narrow enough to be loaded, yet too wide once slanted; 8 rows keep so wide a picture
    // small in memory.
    Image(32760, 8, [](int x, int) { return RGB(x % 200, 10, 20); });
    const std::vector<uint32_t> before = Before();
    std::vector<bool> enabledDuring;
    Show<frmOrvikSlant>("frmOrvikSlant", [&](frmOrvikSlant& f) {
        // This test sets its own hook instead of calling CollectBoxes, because the controls have
        // to be looked at while the message box is still up.
        forms::SetMsgBoxHook([&](const std::string& prompt, const std::string& title, int) {
            boxes.push_back(prompt);
            titles.push_back(title);
            enabledDuring = {f.cmdAction[2].Enabled(), f.cmdAction[3].Enabled(), f.cboDirection.Enabled()};
            return forms::vbOK;
        });
        f.cboDirection.SetListIndex(1);
        // Slope index 0 stands for 5, so direction 1 would need 32760 * 1.05 = 34398 pixels of
        // width at the same height of 8. Those are the numbers in the expected text.
        f.cboSlopeAdj.SetListIndex(0);
        f.cmdAction[0].DoClick();
        // After the refusal the controls work again, but nothing was rendered, so Proceed stays
        // off and no new size is shown.
        EXPECT_TRUE(f.cmdAction[0].Enabled());
        EXPECT_FALSE(f.cmdAction[3].Enabled());
        EXPECT_TRUE(f.cboDirection.Enabled());
        EXPECT_EQ(f.lblSize[1].Caption(), "");
        f.cmdAction[2].DoClick();
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], perspective_ops::TooLargeText(34398, 8));
    // The list starts empty and is filled only in the hook, so this also proves that the hook ran.
    EXPECT_EQ(enabledDuring, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(effect.applied);
    EXPECT_EQ(Before(), before);
}

TEST_F(PreviewProceed, BevelListsRefusalAndProceed) {
    Image(60, 200, Photo);
    clsDIB want;
    ASSERT_TRUE(CopyInto(host.Viewport.DIB, want));
    // Type 2, border 7 and amount 125 are what list indexes 1, 6 and 90 below have to come to; the
    // last is the factor shown as "10".
    ASSERT_TRUE(perspective_ops::RenderBevel(want, 2, 7, 125));
    CollectBoxes();
    Show<frmOrvikBevel>("frmOrvikBevel", [&](frmOrvikBevel& f) {
        EXPECT_EQ(f.Caption(), "Bevel image");
        EXPECT_EQ(f.cboType.ListCount(), 2);
        EXPECT_EQ(f.cboType.Text(), "1");
        ASSERT_EQ(f.cboBorderWidth.ListCount(), 30);
        EXPECT_EQ(f.cboBorderWidth.Text(), "15");
        // The factors run from 1 to 10 in tenths, so index i stands for (10 + i) / 10: index 1 is
        // 1.1, 89 is 9.9 and 90 is 10. Whole numbers are listed without a decimal part.
        ASSERT_EQ(f.cboBevelFactor.ListCount(), 91);
        EXPECT_EQ(f.cboBevelFactor.List(0), "1");
        EXPECT_EQ(f.cboBevelFactor.List(1), "1.1");
        EXPECT_EQ(f.cboBevelFactor.List(89), "9.9");
        EXPECT_EQ(f.cboBevelFactor.List(90), "10");
        EXPECT_EQ(f.cboBevelFactor.Text(), "5");
        EXPECT_EQ(f.lblSize[0].Caption(), "Image size:   60 x 200");
        EXPECT_FALSE(f.lblSize[1].Visible());
        // Compares addresses: both names have to mean the very same control, not two viewers.
        EXPECT_EQ(&f.ViewportA, &f.ucViewportA1);
        // The default border of 15 is a quarter of the 60 pixel width, and that is already
        // refused. The 7 chosen further down is well within it.
        f.cmdAction[0].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Border Width set exceeds 25% of image width or height.\r\nPlease set a smaller Border Width.\r\n");
        EXPECT_EQ(titles[0], "Orvik Vevud & Ivedazir AVU Zodere");
        EXPECT_TRUE(f.cmdAction[0].Enabled());
        EXPECT_FALSE(f.cmdAction[3].Enabled());
        f.cboBorderWidth.SetListIndex(6);
        f.cboType.SetListIndex(1);
        f.cboBevelFactor.SetListIndex(90);
        f.cmdAction[0].DoClick();
        EXPECT_FALSE(f.cboBevelFactor.Enabled());
        f.cmdAction[3].DoClick();
    });
    EXPECT_TRUE(effect.applied);
    // Still the one box from the refusal, so the second Preview and Proceed raised none.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Pixels(host.Viewport.DIB), Pixels(want));
}

// What the viewer shows after Preview and Reload is the whole picture of the working copy, fitted
// (halftone) or 1:1, however little of it the bevel changed; Proceed hands over the rendering.
TEST_F(PreviewProceed, BevelViewsShowTheWholeWorkingCopy) {
    Image(1300, 900, Photo);
    clsDIB want;
    ASSERT_TRUE(CopyInto(host.Viewport.DIB, want));
    ASSERT_TRUE(perspective_ops::RenderBevel(want, 2, 30, perspective_ops::BevelAmount(7.5)));
    // Builds the expected view from WorkDIB as it stands at the call, so the same helper serves
    // after Preview and after Reload. The size is taken from the viewer itself; only the contents
    // are checked here.
    auto fittedView = [](frmOrvikBevel& f) {
        clsDIB v;
        v.CreateBlankDIB(f.ucViewportA1.DIB.DIBWidth(), f.ucViewportA1.DIB.DIBHeight(), 32, 0xFFFFFF);
        v.StretchPaintFromDIBtoDIB(f.WorkDIB, v, true);
        return Raw(v);
    };
    Show<frmOrvikBevel>("frmOrvikBevel", [&](frmOrvikBevel& f) {
        // The picture has to be really reduced, or the fitted view would equal the 1:1 view and
        // the checks below would prove little.
        ASSERT_LT(f.ucViewportA1.DIB.DIBWidth(), 1300);
        EXPECT_EQ(Raw(f.ucViewportA1.DIB), fittedView(f)) << "at the start";
        for (int type : {0, 1}) {
            f.cboType.SetListIndex(type);
            // Index 29 is a border of 30 and index 65 a factor of 7.5, the values used for the
            // expected picture.
            f.cboBorderWidth.SetListIndex(29);
            f.cboBevelFactor.SetListIndex(65);
            f.cmdAction[0].DoClick();
            // Preview goes off only when the bevel was accepted, so a refusal stops the test here.
            ASSERT_FALSE(f.cmdAction[0].Enabled());
            EXPECT_EQ(Raw(f.ucViewportA1.DIB), fittedView(f)) << "type " << type + 1;
            f.cmdAction[1].DoClick();
            EXPECT_EQ(Raw(f.ucViewportA1.DIB), fittedView(f)) << "reloaded";
        }
        f.ckbBestFit.DoClick();  // 1:1
        // Reload kept the list choices of the last pass (type 2, 30, 7.5), so this renders the
        // same picture as the expected one, and Proceed below hands it over.
        f.cmdAction[0].DoClick();
        EXPECT_EQ(Raw(f.ucViewportA1.DIB), Raw(f.WorkDIB)) << "1:1";
        f.ckbBestFit.DoClick();  // fitted again, from the rendering
        EXPECT_EQ(Raw(f.ucViewportA1.DIB), fittedView(f)) << "fitted again";
        f.cmdAction[3].DoClick();
    });
    EXPECT_TRUE(effect.applied);
    EXPECT_EQ(Raw(host.Viewport.DIB), Raw(want));
}

// A refused border leaves the working copy and its view as they were; the next Preview shows the
// whole rendering.
TEST_F(PreviewProceed, ABevelAfterARefusalShowsTheWholeWorkingCopy) {
    Image(1300, 110, Photo);
    CollectBoxes();
    Show<frmOrvikBevel>("frmOrvikBevel", [&](frmOrvikBevel& f) {
        const std::vector<uint32_t> work = Raw(f.WorkDIB), view = Raw(f.ucViewportA1.DIB);
        f.cboBorderWidth.SetListIndex(29);  // 30: more than a quarter of 110
        f.cmdAction[0].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(Raw(f.WorkDIB), work);
        EXPECT_EQ(Raw(f.ucViewportA1.DIB), view);
        // Index 19 is a border of 20, below the 27.5 that is a quarter of 110, so this Preview
        // goes through.
        f.cboBorderWidth.SetListIndex(19);
        f.cmdAction[0].DoClick();
        clsDIB whole;
        whole.CreateBlankDIB(f.ucViewportA1.DIB.DIBWidth(), f.ucViewportA1.DIB.DIBHeight(), 32, 0xFFFFFF);
        whole.StretchPaintFromDIBtoDIB(f.WorkDIB, whole, true);
        // Without this, a Preview that did nothing would pass the view check too, as the old view
        // also shows the whole old copy.
        EXPECT_NE(Raw(f.WorkDIB), work);
        EXPECT_EQ(Raw(f.ucViewportA1.DIB), Raw(whole));
        f.cmdAction[2].DoClick();
    });
    EXPECT_FALSE(effect.applied);
}

TEST_F(PreviewProceed, TheWindowKeepsItsLeastSizeAndItsButtonsAlongTheRight) {
    Image(90, 60, Photo);
    Show<frmOrvikSlant>("frmOrvikSlant", [&](frmOrvikSlant& f) {
        // Asks for less than the least size in both directions; the window has to end up at
        // exactly that least size.
        f.Move(f.Left(), f.Top(), 5000, 3000);
        EXPECT_EQ(f.Width(), PreviewProceedDialog::kMinWidthTwips);
        EXPECT_EQ(f.Height(), PreviewProceedDialog::kMinHeightTwips);
        f.Move(f.Left(), f.Top(), 15000, 9000);
        const int panel = f.picContainer.Width() / forms::TwipsPerPixel;
        // The last button starts 85 pixels from the panel's right edge, and each one before it 78
        // further left, so button 0 starts 85 + 3 * 78 = 319 pixels from that edge.
        EXPECT_EQ(f.cmdAction[3].Left() / forms::TwipsPerPixel, panel - 8 - 77);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f.cmdAction[i].Left() / forms::TwipsPerPixel, f.cmdAction[i + 1].Left() / forms::TwipsPerPixel - 78);
        // The viewer fills the client area below the panel, 7 pixels from its right and bottom.
        EXPECT_EQ((f.ucViewportA1.Left() + f.ucViewportA1.Width()) / forms::TwipsPerPixel, f.InnerWidthPixels() - 7);
        EXPECT_EQ((f.ucViewportA1.Top() + f.ucViewportA1.Height()) / forms::TwipsPerPixel, f.InnerHeightPixels() - 7);
        // A small copy is shown 1:1.
        EXPECT_EQ(f.ucViewportA1.DIB.DIBWidth(), 90);
        f.cmdAction[2].DoClick();
    });
}

}  // namespace test_frmOrvikPerspective

// The designate-colour dialog shown by name for a canvas host, driven through the forms hooks:
// its captions, the first colour, the right click, the buttons and the preview it paints.
#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain_state.h"
#include "canvas/ICanvasHost.h"
#include "colour/basColourWindows.h"
#include "colour/frmOrvikDesignateColor.h"
#include "core/clsDIB.h"
#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include "tests/test_util/keep_up.h"
#include "tests/test_util/named_windows.h"
#include "tests/test_util/process_state.h"

#include <functional>
#include <string>
#include <vector>

namespace test_frmOrvikDesignateColor {

namespace {

// Colours as 0x00BBGGRR.
constexpr uint32_t kRed = 0x0000FF, kOlive = 0x308080, kBlueish = 0xC86432, kGrey = 0xC0C0C0, kWhite = 0xFFFFFF;

// A window with a canvas, as the paint document and the frame editor are.
struct Host : forms::Form, ICanvasHost {
    // The host is its own window, so it hands itself to ICanvasHost. Form is the first base and
    // therefore already constructed when this is passed on.
    Host() : ICanvasHost(this) {}
};

// A 6 x 4 picture: olive, a red column at x = 2, one blue-ish pixel at (4, 1).
uint32_t Picture(int x, int y) {
    // The tests lean on these places: (0, 0) is olive and so the first colour of the dialog, every
    // row has red at x = 2, and the blue-ish pixel occurs once.
    if (x == 4 && y == 1) return kBlueish;
    return x == 2 ? kRed : kOlive;
}

// The colour a picture box shows at an inner pixel, as 0x00BBGGRR.
uint32_t Shown(const forms::PictureBox& box, int x, int y) {
    // The bits are rows of InnerWidthPixels() words without gaps, so a pixel is found at y * width
    // + x.
    const uint32_t v = box.Bits()[size_t(y) * box.InnerWidthPixels() + x];
    // Red and blue change places between the stored word and the constants above: kBlueish is
    // stored as 0x3264C8 and comes back as 0xC86432.
    return (v >> 16 & 255) | (v & 0xFF00) | (v & 255) << 16;
}

// Each test gets a fresh host with the small picture. The dialog is given the host and the
// request, and its answer is read from the request once the modal show has ended.
class DesignateColor : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the registration, so that keep holds the state from before it.
        testutil::KeepNamedWindows(keep);
        basColourWindows::RegisterColourWindows();
        // The white fill is overwritten pixel by pixel below. An ASSERT here ends SetUp, since
        // there would be nothing to draw on.
        ASSERT_TRUE(host.DIBtemp.CreateBlankDIB(6, 4, 32, kWhite));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) gdi::SetPixel(host.DIBtemp.DIBhDC(), x, y, Picture(x, y));
    }
    void TearDown() override {
        forms::SetModalFormHook(nullptr);
        // The forms are unloaded here, while the host they were shown for is still alive; it is
        // destroyed with the fixture, after TearDown.
        forms::UnloadAll();
        keep.Now();
    }

    // Shows the dialog through the registry as the callers do; drive runs while it is up and
    // answers it. The number of modal shows.
    int Show(DesignatePurpose purpose, bool transparent, const std::function<void(frmOrvikDesignateColor&)>& drive) {
        request.purpose = purpose;
        request.transparent = transparent;
        // chosen is reset, so a true afterwards comes from the dialog. colour is left as it is, so
        // that a test can put a marker there and see whether the dialog wrote over it.
        request.chosen = false;
        int shown = 0;
        forms::SetModalFormHook([&](forms::Form& form) {
            ++shown;
            // Throws if another form is shown, so drive never works on the wrong one.
            auto& f = dynamic_cast<frmOrvikDesignateColor&>(form);
            test_keep_up::KeepUp(f.Widget(), "frmOrvikDesignateColor");
            drive(f);
        });
        EXPECT_TRUE(basOrvikMain::ShowNamedDialog<ICanvasHost>("frmOrvikDesignateColor", host, request));
        EXPECT_FALSE(forms::IsFormLoaded<frmOrvikDesignateColor>());
        return shown;
    }

    // Raises the events of the picture area directly, without a real mouse. Press and release both
    // come at the same point because the colour is taken on release. The coordinates are those of
    // the display; they equal picture pixels while the picture is unscrolled and at magnification
    // 1. Another button can be passed to show that it designates nothing.
    static void RightClick(frmOrvikDesignateColor& f, int x, int y, int button = forms::vbRightButton) {
        f.ucViewport1.picDisp.MouseDown.Raise(button, 0, float(x), float(y));
        f.ucViewport1.picDisp.MouseUp.Raise(button, 0, float(x), float(y));
    }

    testutil::Restore keep;
    Host host;
    // What the dialog is shown with, and its answer after the show.
    DesignateColorRequest request;
};

TEST_F(DesignateColor, CaptionsFollowTheRequest) {
    // Only an effect without transparency speaks of excluding; the other two requests give the
    // same caption.
    struct Case {
        DesignatePurpose purpose;
        bool transparent;
        const char* caption;
    } cases[] = {{DesignatePurpose::Paste, true, "Designate color transparent"},
                 {DesignatePurpose::Effect, false, "Designate color exclude"},
                 {DesignatePurpose::Effect, true, "Designate color transparent"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Show(c.purpose, c.transparent,
                       [&](frmOrvikDesignateColor& f) {
                           EXPECT_EQ(f.Caption(), c.caption);
                           EXPECT_EQ(f.lblRemarks[0].Caption(), c.caption);
                           EXPECT_EQ(f.lblRemarks[3].Caption(), "(Right click on above image to  change)");
                           // The label array has a gap: there are two labels, with the indexes 0
                           // and 3, so code that runs from 0 to Count() - 1 would miss the second.
                           EXPECT_EQ(f.lblRemarks.Count(), 2);
                           EXPECT_FALSE(f.lblRemarks.Exists(1));
                           EXPECT_EQ(f.lblRemarks[3].Container(), &f.fraContainer);
                           // The purpose heads the frame in the frame's navy bold.
                           EXPECT_EQ(f.lblRemarks[0].Container(), &f.fraContainer);
                           // The colour is 0x00BBGGRR, so 0x800000 is blue 128 with no red or
                           // green.
                           EXPECT_EQ(uint32_t(f.lblRemarks[0].ForeColor), 0x800000u);
                           EXPECT_TRUE(bool(f.lblRemarks[0].FontBold));
                           EXPECT_FALSE(bool(f.lblRemarks[3].FontBold));
                           EXPECT_EQ(f.ckbShowTransp.Caption(), "Show transparency");
                           EXPECT_EQ(f.cmdSelect[0].Caption(), "OK");
                           EXPECT_EQ(f.cmdSelect[1].Caption(), "Abort");
                           EXPECT_EQ(f.Width(), 10230);
                           EXPECT_EQ(f.Height(), 8625);
                           EXPECT_EQ(f.BorderStyle, 1);
                           EXPECT_TRUE(f.ControlBox);
                           EXPECT_FALSE(f.MinButton);
                           EXPECT_FALSE(f.MaxButton);
                           // The box starts ticked for all three requests, also for the one that
                           // excludes a colour.
                           EXPECT_EQ(f.ckbShowTransp.Value(), forms::vbChecked);
                           EXPECT_TRUE(f.ckbShowTransp.Enabled());
                           // The dialog has its own copy of the host's picture.
                           EXPECT_EQ(f.ucViewport1.DIB.DIBWidth(), 6);
                           EXPECT_NE(f.ucViewport1.DIB.DIBhDIB(), host.DIBtemp.DIBhDIB());
                           f.cmdSelect[1].DoClick();
                       }),
                  1)
            << c.caption;
        EXPECT_FALSE(request.chosen);
    }
}

TEST_F(DesignateColor, TheFirstColourIsTheTopLeftPixelAndARightClickPicksAnother) {
    Show(DesignatePurpose::Paste, true, [&](frmOrvikDesignateColor& f) {
        EXPECT_EQ(f.DesignatedColor(), kOlive);
        // kOlive is 0x308080, so red 128, green 128, blue 48. The text at opening has its blanks
        // before the commas, while the one after a click has them behind; both are compared to the
        // letter.
        EXPECT_EQ(f.picTranspColor.ToolTipText(), "RGB(128 ,128 ,48)");
        // A left click designates nothing.
        RightClick(f, 2, 1, forms::vbLeftButton);
        EXPECT_EQ(f.DesignatedColor(), kOlive);
        RightClick(f, 4, 1);
        EXPECT_EQ(f.DesignatedColor(), kBlueish);
        EXPECT_EQ(f.picTranspColor.BackColor, kBlueish);
        // 0xC86432 taken apart from the low byte: 0x32 = 50, 0x64 = 100, 0xC8 = 200.
        EXPECT_EQ(f.picTranspColor.ToolTipText(), "RGB(50, 100, 200)");
        RightClick(f, 2, 3);
        EXPECT_EQ(f.DesignatedColor(), kRed);
        EXPECT_EQ(f.picTranspColor.ToolTipText(), "RGB(255, 0, 0)");
        f.cmdSelect[0].DoClick();
    });
    EXPECT_TRUE(request.chosen);
    EXPECT_EQ(request.colour, kRed);
}

TEST_F(DesignateColor, OkAbortAndTheCloseBoxAnswer) {
    struct Case {
        const char* name;
        std::function<void(frmOrvikDesignateColor&)> answer;
        // chosen and colour are separate answers. After Abort or Escape the colour is written
        // although chosen is false, so a caller has to go by chosen and not by a changed colour.
        bool chosen;
        uint32_t colour;
    } cases[] = {
        {"OK untouched", [](frmOrvikDesignateColor& f) { f.cmdSelect[0].DoClick(); }, true, kOlive},
        {"OK after a click",
         [](frmOrvikDesignateColor& f) {
             RightClick(f, 2, 0);
             f.cmdSelect[0].DoClick();
         },
         true, kRed},
        {"Abort writes the colour too",
         [](frmOrvikDesignateColor& f) {
             RightClick(f, 4, 1);
             f.cmdSelect[1].DoClick();
         },
         false, kBlueish},
        {"Escape is Abort",
         [](frmOrvikDesignateColor& f) {
             RightClick(f, 4, 1);
             // 27 is the key code of Escape.
             f.KeyPressed(27);
         },
         false, kBlueish},
        {"the close box writes none",
         [](frmOrvikDesignateColor& f) {
             RightClick(f, 4, 1);
             // Unloading goes past both buttons, so the request keeps the marker in colour and the
             // false that Show put into chosen.
             forms::Unload(f);
         },
         false, 12345},
    };
    for (const Case& c : cases) {
        // A marker that is no colour of the picture, set anew for each case, tells a colour that
        // was written from one that was not.
        request.colour = 12345;
        Show(DesignatePurpose::Effect, false, c.answer);
        EXPECT_EQ(request.chosen, c.chosen) << c.name;
        EXPECT_EQ(request.colour, c.colour) << c.name;
    }
}

TEST_F(DesignateColor, ThePreviewShowsTheColourSeeThroughOrPlain) {
    Show(DesignatePurpose::Paste, true, [&](frmOrvikDesignateColor& f) {
        // The 6 x 4 picture at its own size, centred in the 157-pixel container.
        ASSERT_EQ(f.picPreviewContainer.InnerWidthPixels(), 157);
        EXPECT_EQ(f.picPreview.InnerWidthPixels(), 6);
        EXPECT_EQ(f.picPreview.InnerHeightPixels(), 4);
        EXPECT_EQ(f.picPreview.Left(), forms::PixelsToTwips(75));
        EXPECT_EQ(f.picPreview.Top(), forms::PixelsToTwips(76));
        // Compares all 24 pixels with what want gives for the same place; the preview is at the
        // picture's own size, so no scaling comes in between.
        auto expectPreview = [&](const std::function<uint32_t(int, int)>& want, const char* what) {
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 6; ++x) EXPECT_EQ(Shown(f.picPreview, x, y), want(x, y)) << what << " " << x << "," << y;
        };
        // Olive first: the chessboard's grey shows through it.
        expectPreview([](int x, int y) { return Picture(x, y) == kOlive ? kGrey : Picture(x, y); }, "olive");
        RightClick(f, 2, 2);
        // With red designated, the olive that was see-through a moment ago is back to its own
        // colour: only one colour is see-through at a time.
        expectPreview([](int x, int y) { return x == 2 ? kGrey : Picture(x, y); }, "red");
        f.ckbShowTransp.DoClick();
        EXPECT_EQ(f.ckbShowTransp.Value(), forms::vbUnchecked);
        // Picture itself is the expectation here: without the tick the red column shows again.
        expectPreview(Picture, "plain");
        f.cmdSelect[0].DoClick();
    });
}

TEST_F(DesignateColor, MaskModeHasNoTransparencyViewAndPreviewsTheMask) {
    Show(DesignatePurpose::Mask, true, [&](frmOrvikDesignateColor& f) {
        EXPECT_EQ(f.Caption(), "Designate color transparent");
        EXPECT_EQ(f.ckbShowTransp.Value(), forms::vbUnchecked);
        EXPECT_FALSE(f.ckbShowTransp.Enabled());
        // The box is disabled, so the click must not tick it.
        f.ckbShowTransp.DoClick();
        EXPECT_EQ(f.ckbShowTransp.Value(), forms::vbUnchecked);
        RightClick(f, 2, 0);
        // The mask is white where the picture has the designated colour and black elsewhere:
        // column 2 is white, and the blue-ish pixel is as black as the olive ones.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) EXPECT_EQ(Shown(f.picPreview, x, y), x == 2 ? kWhite : 0u) << x << "," << y;
        f.cmdSelect[0].DoClick();
    });
    EXPECT_EQ(request.colour, kRed);
    // The next opening starts afresh.
    Show(DesignatePurpose::Paste, true, [](frmOrvikDesignateColor& f) {
        // Neither the disabled box nor the red picked in mask mode is carried over.
        EXPECT_TRUE(f.ckbShowTransp.Enabled());
        EXPECT_EQ(f.DesignatedColor(), kOlive);
        f.cmdSelect[1].DoClick();
    });
}

TEST_F(DesignateColor, ALargePictureShowsAtFullSizeAndADragDoesNotScrollIt) {
    // Takes the place of the small picture from SetUp and is too large for the canvas, so that
    // there is something to scroll.
    ASSERT_TRUE(host.DIBtemp.CreateBlankDIB(900, 600, 32, kOlive));
    // The only red pixel lies where the drags below end, not where they begin.
    gdi::SetPixel(host.DIBtemp.DIBhDC(), 10, 10, kRed);
    Show(DesignatePurpose::Paste, true, [](frmOrvikDesignateColor& f) {
        EXPECT_EQ(f.ucViewport1.Magnify(), 1);
        EXPECT_TRUE(f.ucViewport1.HasScrollBarVisible());
        auto scrolled = [&f] {
            // Starts at -1, so that values the call did not fill in cannot pass for the unscrolled
            // 0, 0.
            int32_t x = -1, y = -1;
            f.ucViewport1.GetScrollValues(x, y);
            return std::vector<int32_t>{x, y};
        };
        EXPECT_EQ(scrolled(), (std::vector<int32_t>{0, 0}));
        auto& disp = f.ucViewport1.picDisp;
        for (int button : {forms::vbLeftButton, forms::vbRightButton}) {
            // The drag goes from (200, 200) to (10, 10), which would move the view far if dragging
            // scrolled it. It is tried with both buttons; the right one comes last, because its
            // release also designates.
            disp.MouseDown.Raise(button, 0, 200.f, 200.f);
            disp.MouseMove.Raise(button, 0, 100.f, 120.f);
            disp.MouseMove.Raise(button, 0, 10.f, 10.f);
            disp.MouseUp.Raise(button, 0, 10.f, 10.f);
            EXPECT_EQ(scrolled(), (std::vector<int32_t>{0, 0})) << button;
        }
        // The right release designated the pixel under it.
        EXPECT_EQ(f.DesignatedColor(), kRed);
        // The preview is shrunk to the container's width, keeping the aspect: 157 x 105.
        EXPECT_EQ(f.picPreview.InnerWidthPixels(), 157);
        // 600 * 157 / 900 is 104.67, rounded to 105. That leaves 157 - 105 = 52 pixels of height,
        // half of which is the 26 checked next.
        EXPECT_EQ(f.picPreview.InnerHeightPixels(), 105);
        EXPECT_EQ(f.picPreview.Top(), forms::PixelsToTwips(26));
        f.cmdSelect[0].DoClick();
    });
}

// A look at the dialog over a picture larger than its canvas and its preview:
// ORVIK_GRAB_DIR=... --gtest_also_run_disabled_tests --gtest_filter='*Look*'
TEST_F(DesignateColor, DISABLED_Look) {
    ASSERT_TRUE(host.DIBtemp.CreateBlankDIB(720, 420, 32, kWhite));
    for (int y = 0; y < 420; ++y)
        for (int x = 0; x < 720; ++x) {
            // A filled disc of radius 150 around (300, 200), despite the name.
            const bool ring = (x - 300) * (x - 300) + (y - 200) * (y - 200) < 150 * 150;
            // Outside the disc red grows with x up to 239 and green with y up to 209, so both fit
            // their bytes. Blue is 0x60 throughout, so no pixel there equals kRed.
            gdi::SetPixel(host.DIBtemp.DIBhDC(), x, y, ring ? kRed : uint32_t(x / 3) | uint32_t(y / 2) << 8 | 0x600000u);
        }
    Show(DesignatePurpose::Paste, true, [](frmOrvikDesignateColor& f) {
        RightClick(f, 300, 200);
        // Show has already kept the dialog as it opened; this second name is for its look with red
        // designated.
        test_keep_up::KeepUp(f.Widget(), "frmOrvikDesignateColor_red");
        f.cmdSelect[1].DoClick();
    });
}

}  // namespace

}  // namespace test_frmOrvikDesignateColor

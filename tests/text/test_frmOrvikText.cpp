// The styled text dialog shown by name for a canvas host and driven through the forms hooks:
// its first opening, the remembered choices, the opacity and smoothing rules, the angle
// controls, the colour rules, the samples, Proceed and its refusals, the hand-over to the host
// that opened it and the text floating on the host's canvas.
#include "text/frmOrvikText.h"

#include <algorithm>
#include <memory>
#include <vector>
#include <string>

#include "app/basOrvikMain_windows.h"
#include "canvas/basFloatText.h"
#include "platform/forms/controls.h"
#include "platform/forms/formkit.h"
#include "platform/gdi/gdi.h"
#include "tests/text/text_dialog_fixture.h"
#include "text/text_dialog_kit.h"
#include "text/text_ink.h"

namespace test_frmOrvikText {

namespace {

using text_dialog_fixture::Shown;
using text_dialog_fixture::TextDialogTest;
namespace bm = basOrvikMain;
// Serves two purposes: the paper colour Drawn counts against by default, and a colour picked in
// the colour dialog, where it is replaced by a near-white.
constexpr uint32_t kWhite = 0xFFFFFF;

// Drives the dialog through the base fixture: request is what the dialog is asked and answers,
// host receives the pictures, boxes records the message boxes and colours holds the answers for
// the colour dialog. The choices live in the bm variables, which outlast one opening, so a test
// with several openings sees in the later ones what the earlier ones left.
class StyledTextDialog : public TextDialogTest {
protected:
    // The style goes into the remembered variable before the form is shown, because the dialog
    // takes its starting style from there. onImage is written on each call, so a stamp opening
    // does not leak into the next one. The drive closes the dialog itself, with Cancel or Proceed.
    // When the dialog refuses to open, drive is not run at all.
    int Open(int16_t style, const std::function<void(frmOrvikText&)>& drive, bool onImage = true) {
        bm::TextWriteStyle = style;
        request.onImage = onImage;
        return Show<frmOrvikText>("frmOrvikText", drive);
    }
    // Goes key by key, so that the entry's own limit and change handling apply as for a user. The
    // cast keeps a char above 127 from turning negative where char is signed.
    static void Type(frmOrvikText& d, const std::string& s) {
        for (char ch : s) d.txbTextEntry.TypeChar(static_cast<unsigned char>(ch));
    }
    // The number of pixels unlike white in the inner area of a box.
    static int Drawn(const forms::PictureBox& box, uint32_t background = kWhite) {
        // Each comparison adds 0 or 1. The background has to be the colour the box really has:
        // with another one the whole area counts as drawn.
        int n = 0;
        for (int y = 0; y < box.InnerHeightPixels(); ++y)
            for (int x = 0; x < box.InnerWidthPixels(); ++x) n += Shown(box, x, y) != background;
        return n;
    }
};

}  // namespace

// Pins what the controls show before anything is remembered, and then what a mere opening and
// Cancel write back to the variables.
TEST_F(StyledTextDialog, TheFirstOpeningFromHollow) {
    EXPECT_EQ(Open(1,
                   [&](frmOrvikText& d) {
                       EXPECT_EQ(d.Caption(), "Text");
                       EXPECT_FALSE(d.ControlBox);
                       EXPECT_EQ(d.cboTextWriteStyle.ListCount(), 6);
                       EXPECT_EQ(d.cboTextWriteStyle.Text(), "Hollow");
                       EXPECT_EQ(d.cboTranslucentPercent.Text(), "100");
                       // Hollow text is fully opaque and unsmoothed by rule, so both controls show
                       // their forced value and are locked.
                       EXPECT_FALSE(d.cboTranslucentPercent.Enabled());
                       EXPECT_EQ(d.ckbSuspendClearType.Value(), forms::vbChecked);
                       EXPECT_FALSE(d.ckbSuspendClearType.Enabled());
                       EXPECT_FALSE(d.imgFontStyle[2].Visible()) << "no underline for Hollow";
                       EXPECT_TRUE(d.lblBorder[0].Visible());
                       EXPECT_EQ(d.cboBorderThickness.Text(), "1");
                       EXPECT_FALSE(d.picBorderColor.Visible());
                       EXPECT_FALSE(d.cmdSelectedColor[1].Visible());
                       EXPECT_EQ(d.TextColor, 0u);
                       EXPECT_EQ(d.BorderColor, 0x00BBFFu);
                       // The index is compared with the kit's own search rather than a number,
                       // since the list depends on the fonts of the machine.
                       EXPECT_EQ(d.cboFontName.ListIndex(),
                                 text_dialog_kit::DefaultFontIndex(d.cboFontName, "Arial"));
                       EXPECT_EQ(d.cboFontName.Text(), "Liberation Sans") << "Arial's stand-in";
                       EXPECT_EQ(d.cboFontSize.Text(), "10");
                       EXPECT_EQ(d.cboMargin.Text(), "1");
                       EXPECT_EQ(d.cboTextAngle.Text(), "0");
                       // One entry per degree from -360 to 360 makes 721, so an entry's index is
                       // its angle plus 360.
                       EXPECT_EQ(d.cboTextAngle.ListCount(), 721);
                       // The bars show 30 and 40 as their starting values only; the remembered
                       // width checked after closing is still -1.
                       EXPECT_EQ(d.hsrWidth.Value(), 30);
                       EXPECT_EQ(d.hsrHeight.Value(), 40);
                       EXPECT_EQ(d.lblCustom[2].Caption(), "30");
                       EXPECT_TRUE(d.fraFont[0].Visible());
                       EXPECT_FALSE(d.fraFont[1].Visible());
                       EXPECT_GT(Drawn(d.picSample), 10) << "the letter A";
                       EXPECT_GT(Drawn(d.picTextWriteAngleSampleBgd), 10) << "the word Angle";
                       d.cmdCancel.DoClick();
                   }),
              1);
    // Cancel leaves the request unapplied and the host without a picture, yet the choices below
    // are kept.
    EXPECT_FALSE(request.applied);
    EXPECT_FALSE(host.picTemp.HasPicture());
    // What it used is remembered.
    EXPECT_EQ(bm::TextWriteStyle, 1);
    EXPECT_EQ(bm::TextLastTranslucentPercent, 100);
    EXPECT_EQ(bm::TextLastTextColor, 0);
    EXPECT_EQ(bm::TextLastBorderColor, 0x00BBFF);
    EXPECT_EQ(bm::TextLastAngle, 0);
    EXPECT_EQ(bm::TextLastWidth, -1) << "the pixel size only once the user changes it";
}

TEST_F(StyledTextDialog, TheOpacityFollowsStyleAndUse) {
    // The list runs down from 100 in steps of 5, so index 9 is 100 - 9 * 5 = 55. A remembered 53
    // is not in it and is moved to 55, in the variable too.
    bm::TextLastTranslucentPercent = 53;
    Open(0, [&](frmOrvikText& d) {
        EXPECT_EQ(d.cboTranslucentPercent.ListIndex(), 9) << "53 shows as 55";
        EXPECT_EQ(bm::TextLastTranslucentPercent, 55);
        EXPECT_TRUE(d.cboTranslucentPercent.Enabled());
        d.cboTranslucentPercent.SetListIndex(10);
        EXPECT_EQ(bm::TextLastTranslucentPercent, 50);
        // Hollow forces 100 and overwrites the 50 chosen just before. Going back to style 0
        // unlocks the list but does not bring the 50 back.
        d.cboTextWriteStyle.SetListIndex(1);
        EXPECT_EQ(d.cboTranslucentPercent.Text(), "100");
        EXPECT_EQ(bm::TextLastTranslucentPercent, 100);
        EXPECT_FALSE(d.cboTranslucentPercent.Enabled());
        d.cboTextWriteStyle.SetListIndex(0);
        EXPECT_EQ(d.cboTranslucentPercent.Text(), "100");
        EXPECT_TRUE(d.cboTranslucentPercent.Enabled());
        d.cmdCancel.DoClick();
    });
    // For a stamp the opacity is never chosen.
    Open(0, [&](frmOrvikText& d) {
        // With onImage false the style is 0 as above, so the lock comes from the stamp alone; the
        // smoothing box stays free.
        EXPECT_FALSE(d.cboTranslucentPercent.Enabled());
        EXPECT_TRUE(d.ckbSuspendClearType.Enabled());
        d.cmdCancel.DoClick();
    }, false);
}

// Three places hold the angle: the list, the bar and the remembered variable. Each step changes
// one of them and checks that the others follow.
TEST_F(StyledTextDialog, TheAngleListBarAndVariableAgree) {
    Open(0, [&](frmOrvikText& d) {
        const int before = Drawn(d.picTextWriteAngleSampleBgd);
        d.hsrTextWriteSampleAngle.SetValue(45);
        EXPECT_EQ(d.cboTextAngle.Text(), "45");
        EXPECT_EQ(bm::TextLastAngle, 45);
        // Index 300 is 300 - 360 = -60 degrees.
        d.cboTextAngle.SetListIndex(300);
        EXPECT_EQ(d.hsrTextWriteSampleAngle.Value(), -60);
        EXPECT_EQ(bm::TextLastAngle, -60);
        d.hsrTextWriteSampleAngle.BeginDrag();
        d.hsrTextWriteSampleAngle.DragTo(90);
        EXPECT_EQ(d.cboTextAngle.Text(), "90") << "the sample turns while dragging";
        d.hsrTextWriteSampleAngle.EndDrag();
        // Turning spreads the edge pixels differently, so the count may move by a third and 5
        // more: with 90 pixels before, 55 to 125 pass.
        EXPECT_NEAR(Drawn(d.picTextWriteAngleSampleBgd), before, before / 3 + 5) << "the same word, turned";
        d.cmd0.DoClick();
        EXPECT_EQ(d.hsrTextWriteSampleAngle.Value(), 0);
        EXPECT_EQ(bm::TextLastAngle, 0);
        d.cmdCancel.DoClick();
    });
}

TEST_F(StyledTextDialog, TheColourRules) {
    // Which colours are refused depends on the style: 0xFFEEFF fails for style 3 and passes for
    // style 4. A refused choice leaves the text colour at the black it had. White passes for style
    // 0 but is kept as 0xFFFFFD.
    struct Case {
        int16_t style;
        uint32_t chosen;
        uint32_t kept;  // the text colour afterwards
        bool refused;
    } cases[] = {{2, 0x808080, 0, true},   {3, 0xFFEEFF, 0, true},         {4, 0x808080, 0, true},
                 {0, 0x808080, 0x808080, false}, {4, 0xFFEEFF, 0xFFEEFF, false}, {0, kWhite, 0xFFFFFD, false}};
    for (const Case& c : cases) {
        // The boxes are counted per case, so those of the case before have to go first.
        boxes.clear();
        colours = {c.chosen};
        Open(c.style, [&](frmOrvikText& d) {
            d.cmdTextColor.DoClick();
            EXPECT_EQ(d.TextColor, c.kept) << c.style << " " << std::hex << c.chosen;
            d.cmdCancel.DoClick();
        });
        ASSERT_EQ(boxes.size(), c.refused ? 1u : 0u) << c.style;
        if (c.refused) {
            EXPECT_NE(boxes[0].prompt.find("Cannot use this color for text of "), std::string::npos);
            EXPECT_NE(boxes[0].prompt.find("\r\nplease choose another color (e.g. one near it)."), std::string::npos);
            EXPECT_TRUE(boxes[0].flags & forms::vbInformation);
        }
        EXPECT_EQ(colourAsked.back(), 0u) << "the colour dialog starts at black";
        // Forgets the colour again. Without this, the 0x808080 accepted in the fourth case would
        // be the starting colour of the fifth, and the check that the dialog starts at black would
        // fail.
        bm::TextLastTextColor = -1;
    }
    // A white border becomes 0xFFFFFB; a cancelled dialog changes nothing.
    colours = {kWhite};
    // Only one answer is queued for two clicks: the first takes the white, the second finds none
    // left and counts as cancelled.
    Open(5, [&](frmOrvikText& d) {
        d.cmdBorderColor.DoClick();
        EXPECT_EQ(d.BorderColor, 0xFFFFFBu);
        d.cmdBorderColor.DoClick();
        EXPECT_EQ(d.BorderColor, 0xFFFFFBu);
        d.cmdCancel.DoClick();
    });
    EXPECT_EQ(bm::TextLastBorderColor, 0xFFFFFB);
    // A refused colour remembered from before stays as it was.
    bm::TextLastTextColor = 0x808080;
    // The colour rule is applied when a colour is picked, not when the dialog opens, so style 2
    // shows the grey it would refuse as a new choice.
    Open(2, [&](frmOrvikText& d) {
        EXPECT_EQ(d.TextColor, 0x808080u);
        d.cmdCancel.DoClick();
    });
}

TEST_F(StyledTextDialog, TheSamplesFollowTheChoices) {
    Open(0, [&](frmOrvikText& d) {
        const int plain = Drawn(d.picSample);
        EXPECT_GT(plain, 10);
        // In this list the point size is the index plus 7. From 10 to 47 points the letter's area
        // grows about 22 times, so asking for three times the pixels leaves ample room.
        d.cboFontSize.SetListIndex(40);  // 47 points: a bigger letter
        EXPECT_GT(Drawn(d.picSample), 3 * plain);
        colours = {0x000000};
        // Counted against black, a result of 0 means that the whole sample is black, the back
        // included.
        d.cmdBackColor.DoClick();
        // The back goes black; the black letter shows as nothing then.
        EXPECT_EQ(Drawn(d.picSample, 0x000000), 0);
        EXPECT_EQ(bm::TextLastBackColor, 0);
        d.cmdCancel.DoClick();
    });
}

TEST_F(StyledTextDialog, ProceedRefusesEmptyTextAndIdenticalBorder) {
    Open(5, [&](frmOrvikText& d) {
        // Spaces alone count as no text. The SetText below replaces them instead of adding to
        // them.
        Type(d, "   ");
        d.cmdProceed.DoClick();
        EXPECT_TRUE(Said("No text entered yet"));
        EXPECT_TRUE(d.Loaded());
        d.txbTextEntry.SetText("Hi");
        // This is the border colour the dialog starts with, so picking it for the text makes the
        // two equal.
        colours = {0x00BBFF};
        d.cmdTextColor.DoClick();
        d.cmdProceed.DoClick();
        EXPECT_TRUE(Said("Selected border color and text color are identical."));
        EXPECT_TRUE(d.Loaded());
        // With another style the same colours pass.
        d.cboTextWriteStyle.SetListIndex(0);
        d.cmdProceed.DoClick();
        EXPECT_FALSE(d.Loaded());
    });
    EXPECT_TRUE(request.applied);
    EXPECT_EQ(bm::TextLastText, "Hi");
    EXPECT_TRUE(host.picTemp.HasPicture());
}

// The failure comes only while the text is being written, after Proceed was accepted. The buttons
// have to be usable again afterwards, so that the user can shorten the text or leave.
TEST_F(StyledTextDialog, ATextTooLargeToTurnIsSaidAndTheDialogStays) {
    Open(0, [&](frmOrvikText& d) {
        d.txbTextEntry.SetText(std::string(100, 'W'));
        d.cboFontSize.SetListIndex(57);
        d.hsrTextWriteSampleAngle.SetValue(30);
        d.cmdProceed.DoClick();
        EXPECT_TRUE(Said("Failed to write text, probably the text is too long/size too big"));
        EXPECT_TRUE(d.Loaded());
        EXPECT_TRUE(d.cmdProceed.Enabled());
        EXPECT_TRUE(d.cmdCancel.Enabled());
        d.cmdCancel.DoClick();
    });
    EXPECT_FALSE(request.applied);
    EXPECT_FALSE(host.picTemp.HasPicture());
}

TEST_F(StyledTextDialog, WithoutACanvasSizeItClosesAnsweringNotApplied) {
    // A picture left in the host from before must not pass for the result.
    basOrvikMain::ClearPicBoxAndSize(host.picTemp, 5, 5);
    // The 5 pixel wide picture is a marker: finding that width again after each opening shows that
    // the host's box was not touched.
    host.picTemp.SetPictureFromImage();
    // One size at a time is zero, so either of them alone has to be enough to close the dialog.
    for (auto [w, h] : {std::pair{0, 300}, {400, 0}}) {
        request.width = w;
        request.height = h;
        bool driven = false;
        Open(0, [&](frmOrvikText&) { driven = true; });
        EXPECT_FALSE(driven);
        EXPECT_FALSE(request.applied);
        EXPECT_FALSE(forms::IsFormLoaded<frmOrvikText>());
        EXPECT_EQ(host.picTemp.InnerWidthPixels(), 5);
    }
}

TEST_F(StyledTextDialog, AFontThatIsNotInstalledIsSaid) {
    Open(0, [&](frmOrvikText& d) {
        const int16_t before = bm::TextLastFontName;
        // The item is looked up by its name below, so the test does not depend on where the list
        // puts it.
        d.cboFontName.AddItem("No Such Face Here");
        for (int i = 0; i < d.cboFontName.ListCount(); ++i)
            if (d.cboFontName.List(i) == "No Such Face Here") d.cboFontName.SetListIndex(i);
        EXPECT_TRUE(Said("No Such Face Here not available in system."));
        EXPECT_EQ(bm::TextLastFontName, before);
        EXPECT_EQ(d.cboFontName.Text(), "No Such Face Here") << "the list keeps the choice";
        d.cmdCancel.DoClick();
    });
}

TEST_F(StyledTextDialog, ProceedHandsTheTextToItsHostAndItFloatsThere) {
    // The canvas colour is not black, so each black pixel found on it later must come from the
    // text.
    ASSERT_TRUE(host.Viewport.DIB.CreateBlankDIB(120, 80, 32, 0x80C0FF));
    host.Viewport.ViewportResize();
    Open(0, [&](frmOrvikText& d) {
        Type(d, "Ab");
        d.cboFontSize.SetListIndex(17);  // 24 points
        d.imgFontStyle[0].Click.Raise();
        EXPECT_TRUE(d.FontStyleOn[0]);
        d.cboMargin.SetListIndex(2);
        d.cmdProceed.DoClick();
    });
    EXPECT_TRUE(request.applied);
    EXPECT_EQ(bm::TextLastText, "Ab");
    EXPECT_EQ(bm::TextLastBold, 1);
    EXPECT_EQ(bm::TextLastMargin, 2);
    ASSERT_TRUE(host.picTemp.HasPicture());
    ASSERT_TRUE(host.picTempMask.HasPicture());
    const int w = host.picTemp.InnerWidthPixels(), h = host.picTemp.InnerHeightPixels();
    EXPECT_EQ(host.picTempMask.InnerWidthPixels(), w);
    EXPECT_GT(w, 30);
    // Black text on black, white margin in the mask.
    EXPECT_EQ(Shown(host.picTemp, 0, 0), 0u);
    // In the mask white lets the canvas through and black marks the ink, while the picture is
    // black wherever the mask is white.
    EXPECT_EQ(Shown(host.picTempMask, 0, 0), kWhite);
    int ink = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ink += Shown(host.picTempMask, x, y) == 0;
    EXPECT_GT(ink, 50);
    // Floated on the host's canvas, the black text shows over the picture.
    ASSERT_TRUE(FloatTextRegion(host, 0, 0, 100));
    int black = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) black += (gdi::GetPixel(host.Viewport.DIB.DIBhDC(), x, y) & 0xFFFFFF) == 0;
    // Floated at 0, 0 and 100 percent, canvas and mask pixels line up one to one, so the two
    // counts have to be equal and not merely close.
    EXPECT_EQ(black, ink);
    EXPECT_EQ(gdi::GetPixel(host.Viewport.DIB.DIBhDC(), 0, 0) & 0xFFFFFF, 0x80C0FFu);
}

TEST_F(StyledTextDialog, TheResultGoesToTheWindowThatOpenedIt) {
    // Another canvas host loaded meanwhile, even one named as the frame editor, gets nothing.
    text_dialog_fixture::TextHost other;
    other.Name = "frmOrvikGIFaniEditImage";
    // Makes sure that a search by this name would find the other window; otherwise the test would
    // pass without proving anything.
    ASSERT_TRUE(basOrvikMain::IsFormLoaded("frmOrvikGIFaniEditImage"));
    Open(0, [&](frmOrvikText& d) {
        d.txbTextEntry.SetText("mine");
        d.cmdProceed.DoClick();
    });
    EXPECT_TRUE(request.applied);
    EXPECT_TRUE(host.picTemp.HasPicture());
    EXPECT_FALSE(other.picTemp.HasPicture());
    EXPECT_FALSE(other.picTempMask.HasPicture());
    forms::Unload(other);
}

TEST_F(StyledTextDialog, ThePixelSizeRendersAtItsHeight) {
    // Zero marks the first pass, which only stores its height for the second to compare with.
    int smallH = 0;
    for (int height : {20, 120}) {
        Open(0, [&](frmOrvikText& d) {
            d.txbTextEntry.SetText("H");
            d.optCustom[1].DoClick();
            EXPECT_TRUE(d.fraFont[1].Visible());
            d.hsrHeight.SetValue(height);
            EXPECT_EQ(bm::TextLastHeight, height);
            EXPECT_EQ(d.lblCustom[3].Caption(), std::to_string(height));
            d.cmdProceed.DoClick();
        });
        ASSERT_TRUE(request.applied);
        const int h = host.picTemp.InnerHeightPixels();
        if (smallH == 0) {
            smallH = h;
        } else {
            // The pixel height grows six times, from 20 to 120. Four times is asked for, because
            // the margin does not grow with it.
            EXPECT_GT(h, 4 * smallH);
        }
    }
    // The next opening is at the point size again, the pixel size remembered.
    Open(0, [&](frmOrvikText& d) {
        EXPECT_TRUE(d.optCustom[0].Value());
        EXPECT_EQ(d.hsrHeight.Value(), 120);
        d.cmdCancel.DoClick();
    });
}

TEST_F(StyledTextDialog, TheEntryTakesAHundredCharacters) {
    Open(0, [&](frmOrvikText& d) {
        // Of the 120 keys the last 20 are dropped. The remembered text follows the typing, so it
        // is complete before any button is pressed.
        Type(d, std::string(120, 'x'));
        EXPECT_EQ(d.txbTextEntry.Text().size(), 100u);
        EXPECT_EQ(bm::TextLastText.size(), 100u);
        d.cmdCancel.DoClick();
    });
    EXPECT_EQ(bm::TextLastText.size(), 100u) << "kept also when cancelled";
}

// The six styles as the host gets them, laid over a light picture through their masks
// (ORVIK_GRAB_DIR, --gtest_also_run_disabled_tests).
TEST_F(StyledTextDialog, DISABLED_Look) {
    forms::Form sheet;
    sheet.SetScaleMode(forms::vbPixels);
    sheet.SetClientSizePixels(420, 6 * 60);
    // The boxes are built on the sheet and shown with it after the loop, so they have to live
    // until it is unloaded. Held by pointer, they stay where they are when the vector grows.
    std::vector<std::unique_ptr<forms::PictureBox>> rows;
    for (int16_t style = 0; style <= 5; ++style) {
        Open(style, [&](frmOrvikText& d) {
            d.txbTextEntry.SetText("Styled 123");
            d.cboFontSize.SetListIndex(21);  // 28 points
            if (style == 4 || style == 5) d.hsrTextWriteSampleAngle.SetValue(style == 4 ? 0 : 8);
            // The text colour takes the first answer and the border, asked for in style 5 only,
            // the second. Assigning both anew for each style drops an answer left unused.
            colours = {0x3060C0, 0x2020FF};
            d.cmdTextColor.DoClick();
            if (style == 5) d.cmdBorderColor.DoClick();
            // Has to come before Proceed, which closes the dialog.
            test_keep_up::KeepUp(d.Widget(), "frmOrvikText_style_" + std::to_string(style));
            d.cmdProceed.DoClick();
        });
        auto& box = *rows.emplace_back(std::make_unique<forms::PictureBox>(sheet));
        // Each style has a band of 60 pixels: style 3 starts at 4 + 180 = 184.
        forms::PlacePixels(box, 4, 4 + 60 * style, 412, 56);
        box.SetBorderStyle(0);
        box.AutoRedraw = true;
        box.BackColor = 0xF0E0C0;
        box.Cls();
        const int w = host.picTemp.InnerWidthPixels(), h = host.picTemp.InnerHeightPixels();
        // The order matters. The AND keeps the 0xF0E0C0 back where the mask is white and blackens
        // the ink; the OR then adds the text's colour to that black, and black to the back, which
        // changes nothing. The other way round the ink would end up black.
        gdi::BitBlt(box.hDC(), 4, 2, w, h, host.picTempMask.hDC(), 0, 0, gdi::SRCAND);
        gdi::BitBlt(box.hDC(), 4, 2, w, h, host.picTemp.hDC(), 0, 0, gdi::SRCPAINT);
    }
    sheet.Load();
    test_keep_up::KeepUp(sheet.Widget(), "frmOrvikText_results");
    forms::Unload(sheet);
}

}  // namespace test_frmOrvikText

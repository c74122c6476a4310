// The auto-generate window driven as its user drives it: its defaults, the effect list and the
// layout of the bases, loading and swapping bases with their refusals, the transparent colour,
// Create with its checks, saving (read back by giflib), Undo and closing.
#include "tests/animation/auto/auto_window_fixture.h"

#include <filesystem>

namespace test_auto_window {

using namespace auto_test;

// Asked before unsaved frames are lost, both on closing the window and on loading a base.
constexpr const char* kUnsaved = "You have not saved frames yet.  Proceed still?\r\n";

// The messages are collected in boxes while the window is up and compared in order after Show
// returns, so each click that raises one shifts the indexes of those after it.
TEST_F(AutoWindowTest, OpensByNameWithItsDefaults) {
    bool shown = false;
    Show([&](frmOrvikGIFaniAuto& w) {
        shown = true;
        EXPECT_EQ(w.Caption(), "Voruzeve GIF - Auto Generate Frame Series");
        ASSERT_EQ(w.cboOperation.ListCount(), 12);
        // Entry i must be effect text i, because the tests, like the effect numbers, use the list
        // index as the effect. The visible number is one higher: entry 8 reads "9.".
        for (int i = 0; i < 12; ++i) EXPECT_EQ(w.cboOperation.List(i), basGIFaniAuto::EffectTexts[i]);
        EXPECT_EQ(w.cboOperation.List(8), "9.  Page Transition - Left To Right (2 bases)");
        EXPECT_EQ(w.cboOperation.ListIndex(), 0);
        // Entry i stands for i + 4 frames, so 38 entries run from 4 to 41 and the default 14 is
        // entry 10.
        EXPECT_EQ(w.cboHowMany.ListCount(), 38);
        EXPECT_EQ(w.cboHowMany.List(0), "4");
        EXPECT_EQ(w.cboHowMany.List(37), "41");
        EXPECT_EQ(w.cboHowMany.Text(), "14");
        EXPECT_EQ(w.cboDelay.ListCount(), 180);
        EXPECT_EQ(w.cboDelay.Text(), "15");
        EXPECT_EQ(w.ckbUseTransparentColor.Value(), forms::vbChecked);
        EXPECT_EQ(w.cmdLoadFile[0].Caption(), "Load Base ");
        EXPECT_EQ(w.cmdCreate.Caption(), "Create ");
        EXPECT_FALSE(w.cmdLoadFile[1].Visible());
        EXPECT_FALSE(w.cmdLoadFile[2].Visible());
        EXPECT_FALSE(w.ucViewport2.Visible());
        // Create is enabled even without a base; the click itself reports what is missing.
        EXPECT_TRUE(w.cmdCreate.Enabled());
        // Test, Save and Undo need a series, so they stay disabled until Create has made one.
        for (forms::CommandButton* b : {&w.cmdFramesCommand[0], &w.cmdFramesCommand[1], &w.cmdUndo})
            EXPECT_FALSE(b->Enabled());
        // The two messages of a window without frames.
        w.cmdFramesCommand_Click(0);
        // Called directly, like the handler above, since the buttons for both are disabled in this
        // state.
        w.SaveFrames();
        // At the smallest size the base area is 6 pixels narrower than designed.
        EXPECT_EQ(w.Width(), frmOrvikGIFaniAuto::MinWidthTwips);
        EXPECT_EQ(int(w.picDispBase.ScaleWidth()), 558 - 6);
        // Create without a base.
        w.cmdCreate.DoClick();
    });
    EXPECT_TRUE(shown);
    // In order: the test button, the save, then Create without a base.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].prompt, "No frames created yet.");
    EXPECT_EQ(boxes[1].prompt, "No frames generated yet.");
    EXPECT_EQ(boxes[2].prompt, "No picture loaded for base frame yet");
    for (const Box& b : boxes) EXPECT_EQ(b.title, "Orvik Vevud & Ivedazir AVU Zodere");
}

TEST_F(AutoWindowTest, TheEffectDecidesTheTransparencyAndTheBases) {
    const std::string b1 = WriteBase("one.gif", 100, 60, Base1(100, 60));
    const std::string b2 = WriteBase("two.gif", 100, 60, Base2(100, 60));
    Show([&](frmOrvikGIFaniAuto& w) {
        Load(w, 0, b1);
        w.cboOperation.SetListIndex(AutoPageLeftToRight);
        EXPECT_TRUE(w.ucViewport2.Visible());
        EXPECT_TRUE(w.cmdLoadFile[1].Visible());
        EXPECT_TRUE(w.cmdLoadFile[2].Visible());
        const int W = int(w.picDispBase.ScaleWidth());
        // With W = 552 canvas 1 is 274 pixels wide and canvas 2 starts at 280, which leaves a gap
        // between the two halves.
        EXPECT_EQ(forms::TwipsToPixels(w.ucViewport1.Width()), W / 2 - 2);
        EXPECT_EQ(forms::TwipsToPixels(w.ucViewport2.Left()), W / 2 + 4);
        // Swap's right edge 1 pixel left of the area's right edge.
        EXPECT_EQ(forms::TwipsToPixels(w.cmdLoadFile[2].Left() + w.cmdLoadFile[2].Width()),
                  forms::TwipsToPixels(w.picDispBase.Left()) + W - 1);
        // A transition takes no transparent colour: the box is cleared and locked and the swatch
        // turns white.
        EXPECT_FALSE(w.ckbUseTransparentColor.Enabled());
        EXPECT_EQ(w.ckbUseTransparentColor.Value(), forms::vbUnchecked);
        EXPECT_EQ(w.picTransparentColor.BackColor, 0xFFFFFFu);
        Load(w, 1, b2);
        EXPECT_EQ(w.lblFileName[1].Caption(), b2);
        EXPECT_NE(w.ucViewport2.DIB.DIBhDIB(), nullptr);

        // A one-base effect hides and empties canvas 2 and its label; the box stays cleared.
        w.cboOperation.SetListIndex(AutoMagnifying);
        EXPECT_FALSE(w.ucViewport2.Visible());
        // Only the canvas and the label are emptied. The loaded picture stays behind them, which
        // the return to a two-base effect below relies on.
        EXPECT_EQ(w.ucViewport2.DIB.DIBhDIB(), nullptr);
        EXPECT_EQ(w.lblFileName[1].Caption(), "");
        EXPECT_TRUE(w.ckbUseTransparentColor.Enabled());
        EXPECT_EQ(w.ckbUseTransparentColor.Value(), forms::vbUnchecked);
        EXPECT_EQ(forms::TwipsToPixels(w.ucViewport1.Width()), W);
        // Base 2 was kept: a two-base effect shows it again and Create takes it.
        w.cboOperation.SetListIndex(AutoOverlayLeftToRight);
        EXPECT_NE(w.ucViewport2.DIB.DIBhDIB(), nullptr);
        EXPECT_EQ(w.lblFileName[1].Caption(), b2);
        w.cmdCreate.DoClick();
        EXPECT_EQ(w.cGIF->FramesCount(), 14);
    });
    // No message means that Create accepted the kept base 2. The streamed text is evaluated only
    // when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front().prompt;
}

TEST_F(AutoWindowTest, BasesLoadWithinTheirLimits) {
    const std::string small = WriteBase("small.gif", 31, 31, Base1(31, 31));
    // 801 x 10 breaks both limits, and the message about the maximum is the one expected.
    const std::string wide = WriteBase("wide.gif", 801, 10, Base1(801, 10));
    // 20 x 40 is accepted although 20 is below 32; 31 x 31, with both sides below it, is not.
    const std::string narrow = WriteBase("narrow.gif", 20, 40, Base1(20, 40));
    const std::string text = work.dir + "text.gif";
    testutil::WriteFile(text, testutil::Bytes{'n', 'o', 't', ' ', 'a', ' ', 'g', 'i', 'f'});
    // Ten frames, the first one smaller than the screen and offset, with a transparent index.
    GLAnim ten = PictureGIF(60, 40, Base2(60, 40));
    // The frame covers columns 30 to 49 and rows 20 to 29 of the 60 x 40 screen, 20 * 10 = 200
    // pixels, so most of the screen is left unpainted.
    GLFrame first;
    first.w = 20;
    first.h = 10;
    first.left = 30;
    first.top = 20;
    first.transparent = 1;
    first.px.assign(200, 0);
    for (int x = 0; x < 10; ++x) first.px[size_t(x)] = 1;  // its top row's left half transparent
    // Put in front, so that the small frame is the file's first and the full picture only its
    // second; the loop below repeats the last frame up to ten.
    ten.frames.insert(ten.frames.begin(), first);
    while (ten.frames.size() < 10) ten.frames.push_back(ten.frames.back());
    const std::string tenPath = Write("ten.gif", ten);
    Show([&](frmOrvikGIFaniAuto& w) {
        Load(w, 0, small);
        // A refused file must leave no picture behind, or a later Create would work on it.
        EXPECT_EQ(w.DIBbase1.DIBhDIB(), nullptr);
        Load(w, 0, wide);
        EXPECT_EQ(w.DIBbase1.DIBhDIB(), nullptr);
        Load(w, 0, text);
        EXPECT_EQ(w.lblFileName[0].Caption(), "");
        Load(w, 0, narrow);
        EXPECT_EQ(w.lblPicSize.Caption(), "20 x 40");
        EXPECT_EQ(w.lblFileName[0].Caption(), narrow);
        EXPECT_EQ(w.Base1FileSpec, narrow);
        // The swatch takes the top-left pixel's colour.
        EXPECT_EQ(w.picTransparentColor.BackColor, RefOf(kGreen));

        Load(w, 0, tenPath);
        // Only the first of the ten frames is kept. The size shown is that of the screen, 60 x 40,
        // not the frame's 20 x 10.
        EXPECT_EQ(w.GIFbase1->FramesCount(), 1);
        EXPECT_EQ(w.lblPicSize.Caption(), "60 x 40");
        const clsDIB& c = w.ucViewport1.DIB;
        EXPECT_EQ(c.DIBWidth(), 60);
        EXPECT_EQ(gdi::GetPixel(c.DIBhDC(), 5, 5) & 0xFFFFFF, 0xFFFFFFu) << "white where the frame paints nothing";
        // (32, 20) is column 2 of the frame's top row, inside the ten transparent pixels.
        EXPECT_EQ(gdi::GetPixel(c.DIBhDC(), 32, 20) & 0xFFFFFF, 0xFFFFFFu) << "its transparent pixels stay white";
        // (45, 25) is column 15, row 5 of the frame, where the pixels have index 0.
        EXPECT_EQ(gdi::GetPixel(c.DIBhDC(), 45, 25) & 0xFFFFFF, RefOf(ten.global[0])) << "the frame at its offset";

        // A failed base 2 leaves base 1 alone.
        w.cboOperation.SetListIndex(AutoPageLeftToRight);
        Load(w, 1, small);
        EXPECT_EQ(w.ucViewport2.DIB.DIBhDIB(), nullptr);
        EXPECT_EQ(w.lblFileName[1].Caption(), "");
        EXPECT_EQ(w.Base1FileSpec, tenPath);
        EXPECT_NE(w.ucViewport1.DIB.DIBhDIB(), nullptr);
    });
    // Small, wide and text for base 1, then small again for base 2. The two accepted files add no
    // message.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].prompt, "Background size at 31 x 31\r\nbelow min allowed: 32 x 32.\r\n");
    EXPECT_EQ(boxes[0].flags & forms::vbInformation, forms::vbInformation);
    EXPECT_EQ(boxes[1].prompt, "Background size at 801 x 10\r\nin excess of max allowed: 800 x 800.\r\n");
    EXPECT_EQ(boxes[2].prompt, "Not a valid GIF or failed to load.");
    // With VB's usual values vbExclamation (48) shares bits with vbCritical (16) and vbQuestion
    // (32), so the masked flags are compared with the whole value and not just tested for being
    // nonzero.
    EXPECT_EQ(boxes[2].flags & forms::vbExclamation, forms::vbExclamation);
    EXPECT_EQ(requests.at(0).Filter, "(*.gif)|*.gif|");
}

TEST_F(AutoWindowTest, ARightClickOnBase1PicksTheTransparentColour) {
    // Green fills only the top two rows of the left half, so the first green pixel on the canvas
    // gives away the picture's corner, with red below it and blue to the right.
    const Picture pic = [](int x, int y) { return x < 50 ? (y < 2 ? kGreen : kRed) : kBlue; };
    const std::string b1 = WriteBase("one.gif", 100, 60, pic);
    Show([&](frmOrvikGIFaniAuto& w) {
        Load(w, 0, b1);
        EXPECT_EQ(w.picTransparentColor.BackColor, RefOf(kGreen));
        forms::PictureBox& disp = w.ucViewport1.picDisp;
        // Raises press and release at the same point, as a real click does. The coordinates are
        // canvas pixels, not picture pixels.
        auto clickAt = [&](int button, int x, int y) {
            disp.MouseDown.Raise(button, 0, float(x), float(y));
            disp.MouseUp.Raise(button, 0, float(x), float(y));
        };
        // Where the canvas shows the picture's pixel (10, 30).
        int ox = 0, oy = 0;
        // Scans row by row, so the first hit is the picture's top-left pixel. The break leaves the
        // inner loop only; the test of ox ends the outer one.
        for (int y = 0; y < disp.InnerHeightPixels() && !ox; ++y)
            for (int x = 0; x < disp.InnerWidthPixels(); ++x)
                if ((disp.Point(x, y) & 0xFFFFFF) == RefOf(kGreen)) {
                    // Stored one past the hit, so that 0 can mean "not found" even for a picture
                    // starting in column 0. At one canvas pixel per picture pixel the clicks below
                    // land on (11, 31) and (81, 31), well inside the red and the blue.
                    ox = x + 1;
                    oy = y + 1;
                    break;
                }
        ASSERT_GT(ox, 0) << "the canvas shows the base";
        clickAt(forms::vbLeftButton, ox + 10, oy + 30);
        EXPECT_EQ(w.picTransparentColor.BackColor, RefOf(kGreen)) << "a left click does nothing";
        clickAt(forms::vbRightButton, ox + 10, oy + 30);
        EXPECT_EQ(w.picTransparentColor.BackColor, RefOf(kRed));
        w.cboOperation.SetListIndex(AutoRotating);
        clickAt(forms::vbRightButton, ox + 80, oy + 30);
        EXPECT_EQ(w.picTransparentColor.BackColor, 0xFFFFFFu) << "effects from 7 on take no colour";
        w.cboOperation.SetListIndex(AutoMagnifying);
        // The same point as the click that was ignored a moment ago: it was the effect that
        // refused it, not the place.
        clickAt(forms::vbRightButton, ox + 80, oy + 30);
        EXPECT_EQ(w.picTransparentColor.BackColor, RefOf(kBlue));
    });
}

TEST_F(AutoWindowTest, CreateChecksTheBasesAndShowsTheSeries) {
    const std::string b1 = WriteBase("one.gif", 100, 60, Base1(100, 60), 4);
    // 80 pixels wide against base 1's 100: it loads without complaint, and the sizes are first
    // compared by Create.
    const std::string other = WriteBase("other.gif", 80, 60, Base2(80, 60));
    Show([&](frmOrvikGIFaniAuto& w) {
        Load(w, 0, b1);
        Choose(w, AutoPageLeftToRight);
        w.cmdCreate.DoClick();
        Load(w, 1, other);
        w.cmdCreate.DoClick();
        // Both refusals happen before any frame is made, so Create stays enabled for another try.
        EXPECT_EQ(w.cGIF->FramesCount(), 0);
        EXPECT_TRUE(w.cmdCreate.Enabled());

        // Revolving with 14 frames makes 15.
        Choose(w, AutoRevolving, 14, 20);
        w.cmdCreate.DoClick();
        // The window's own list is corrected too, so what it shows agrees with the 15 frames made.
        EXPECT_EQ(w.cboHowMany.Text(), "15");
        ASSERT_EQ(w.cGIF->FramesCount(), 15);
        EXPECT_EQ(w.FilmFrameCount, 15);
        EXPECT_EQ(w.FilmSelectedFrame, 1);
        // The frame added to reach the odd count carries the chosen delay like the others.
        EXPECT_EQ(w.cGIF->FrameDelay(15), 20);
        // The flag follows VB's booleans: -1 is true, 0 is false.
        EXPECT_EQ(w.FramesUnsaved, -1);
        // While a series exists Create is locked; Undo, or loading another base, gives it back.
        EXPECT_FALSE(w.cmdCreate.Enabled());
        for (forms::CommandButton* b : {&w.cmdFramesCommand[0], &w.cmdFramesCommand[1], &w.cmdUndo})
            EXPECT_TRUE(b->Enabled());
        // The run makes its frames through these two work files and must remove them when it ends.
        EXPECT_FALSE(std::filesystem::exists(work.dir + "tmpEditImg.bmp"));
        EXPECT_FALSE(std::filesystem::exists(work.dir + "tmpEditImg.gif"));
        // The film shows frames 1 to 4: a click on the second cell marks frame 2.
        w.picFilm.MouseUp.Raise(forms::vbLeftButton, 0, 5.0f, float(w.Preview.FilmCellHeight + 5));
        // The click was 5 pixels below one full cell height, which is inside the second cell of a
        // film that runs downwards.
        EXPECT_EQ(w.FilmSelectedFrame, 2);

        // Undo asks nothing and gives Create back.
        w.cmdUndo.DoClick();
        // The series was still unsaved here. That no question came is proved by the box count at
        // the end.
        EXPECT_EQ(w.cGIF->FramesCount(), 0);
        EXPECT_EQ(w.FramesUnsaved, 0);
        EXPECT_TRUE(w.cmdCreate.Enabled());
        EXPECT_FALSE(w.cmdUndo.Enabled());

        // 41 frames, the last entry, is odd already.
        Choose(w, AutoRevolving, 40);
        // Entry 37 is 37 + 4 = 41 and replaces the 40 chosen just above. An even count is raised
        // by one, but 41 needs no change and so brings no message.
        w.cboHowMany.SetListIndex(37);
        w.cmdCreate.DoClick();
        EXPECT_EQ(w.cGIF->FramesCount(), 41);
        // Needed before the next Create, whose button is disabled while a series exists.
        w.cmdUndo.DoClick();

        // Base 1's file gone: Create says so and the window goes on.
        std::filesystem::remove(b1);
        Choose(w, AutoMagnifying);
        // The picture of base 1 is still in memory, but Create goes back to its file.
        w.cmdCreate.DoClick();
        EXPECT_EQ(w.cGIF->FramesCount(), 0);
        // A failed run must clear Busy as a finished one does.
        EXPECT_EQ(w.Busy, 0);
    });
    // Two refusals, the notice about 15 frames and the missing file; the run with 41 frames and
    // both Undos add nothing.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].prompt, "Operation opted require 2 bases. No picture loaded for 2nd base yet");
    EXPECT_EQ(boxes[1].prompt, "Size of the 2 frame bases not the same");
    EXPECT_EQ(boxes[2].prompt, "For Revolving operation, we need a middle frame, hence changed to 15 frames.");
    EXPECT_EQ(boxes[3].prompt, "Failed to load " + b1);
}

TEST_F(AutoWindowTest, ARunThatCannotMakeItsFramesSaysWhyAndKeepsNone) {
    const std::string b1 = WriteBase("one.gif", 100, 60, Base1(100, 60));
    Show([&](frmOrvikGIFaniAuto& w) {
        Load(w, 0, b1);
        // The work files cannot be written where the temporary folder went.
        basOrvikMain::TempFolder = work.dir + "gone/";
        w.cmdCreate.DoClick();
        EXPECT_EQ(w.cGIF->FramesCount(), 0);
        EXPECT_EQ(w.FramesUnsaved, 0);
        EXPECT_TRUE(w.cmdCreate.Enabled());
        EXPECT_FALSE(w.cmdFramesCommand[1].Enabled());
    });
    ASSERT_EQ(boxes.size(), 1u);
    // The default effect makes its last frame first, so the failure names frame 14 and not frame
    // 1. rfind from position 0 can match only at the start, which makes this a "begins with" test.
    EXPECT_EQ(boxes[0].prompt.rfind("Failed to make frame 14 of 14:", 0), 0u) << boxes[0].prompt;
    EXPECT_NE(boxes[0].prompt.find("could not be written"), std::string::npos);
}

TEST_F(AutoWindowTest, SaveWritesTheSeriesAndClosingAsksOnlyWhileUnsaved) {
    const std::string b1 = WriteBase("one.gif", 100, 60, Base1(100, 60), 4);
    const std::string target = work.dir + "series.gif";
    Show([&](frmOrvikGIFaniAuto& w) {
        Load(w, 0, b1);
        Choose(w, AutoShiftRightToLeft, 9, 33);
        w.cmdCreate.DoClick();
        ASSERT_EQ(w.cGIF->FramesCount(), 9);
        // Closing with unsaved frames asks; No keeps the window.
        answer = [](const std::string&) { return forms::vbNo; };
        w.cmdExit.DoClick();
        EXPECT_TRUE(w.Loaded());
        answer = [](const std::string&) { return forms::vbYes; };
        // A failed save, then a good one.
        paths.push_back(work.dir + "gone/series.gif");
        w.cmdFramesCommand[1].DoClick();
        // A failed save must not count as saved, or closing would drop the frames without asking.
        EXPECT_EQ(w.FramesUnsaved, -1);
        paths.push_back(target);
        w.cmdFramesCommand[1].DoClick();
        EXPECT_EQ(w.FramesUnsaved, 0);
        // Counted just before closing, so that a question asked by the close itself would show up
        // as one more box.
        const size_t before = boxes.size();
        w.cmdExit.DoClick();
        EXPECT_FALSE(w.Loaded());
        EXPECT_EQ(boxes.size(), before) << "saved frames close without a question";
    });
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].prompt, kUnsaved);
    // Compared whole, unlike the masked checks elsewhere: the question must offer Yes and No.
    EXPECT_EQ(boxes[0].flags, forms::vbYesNo | forms::vbQuestion);
    EXPECT_EQ(boxes[1].prompt, "Failed to save to " + work.dir + "gone/series.gif");
    EXPECT_EQ(boxes[2].prompt, "Saved to " + target);
    EXPECT_EQ(boxes[2].flags & forms::vbInformation, forms::vbInformation);
    const forms::DialogRequest& save = requests.back();
    EXPECT_EQ(save.FileName, "Untitle1");
    EXPECT_EQ(save.DefaultExt, "gif");
    GLAnim a;
    ASSERT_TRUE(giffx::ReadWithGiflib(target, a));
    EXPECT_EQ(a.frames.size(), 9u);
    // Frame delays are kept in an extension block that came with version 89a of GIF.
    EXPECT_EQ(a.version, "89a");
    // The loop count 4 was written into base 1's file and nothing in the window sets it, so it
    // must have travelled from there into the series.
    EXPECT_EQ(a.loops, 4);
    EXPECT_EQ(a.w, 100);
    for (const GLFrame& f : a.frames) EXPECT_EQ(f.delay, 33);
    EXPECT_TRUE(a.comment.empty());
}

TEST_F(AutoWindowTest, LoadingABaseDiscardsTheSeriesAfterAsking) {
    const std::string b1 = WriteBase("one.gif", 100, 60, Base1(100, 60));
    Show([&](frmOrvikGIFaniAuto& w) {
        Load(w, 0, b1);
        w.cmdCreate.DoClick();
        ASSERT_EQ(w.cGIF->FramesCount(), 14);
        answer = [](const std::string&) { return forms::vbNo; };
        Load(w, 0, b1);
        EXPECT_EQ(w.cGIF->FramesCount(), 14) << "No keeps the frames";
        // One request, from the first Load: the question comes before the file dialog, and No ends
        // the matter there.
        EXPECT_EQ(requests.size(), 1u) << "and shows no dialog";
        // The refused Load left its path in the queue unused. It is dropped so that the next
        // dialog finds no answer and counts as cancelled.
        paths.clear();
        answer = [](const std::string&) { return forms::vbYes; };
        w.cmdLoadFile[0].DoClick();  // Yes, then the dialog is cancelled
        // The frames go as soon as Yes is given, before a file is chosen, so cancelling the dialog
        // does not bring them back.
        EXPECT_EQ(w.cGIF->FramesCount(), 0);
        EXPECT_EQ(w.Base1FileSpec, b1) << "the base stays";
        EXPECT_TRUE(w.cmdCreate.Enabled());
    });
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].prompt, kUnsaved);
    EXPECT_EQ(boxes[1].prompt, kUnsaved);
}

TEST_F(AutoWindowTest, ASwapExchangesBothBasesOrNeither) {
    const std::string b1 = WriteBase("one.gif", 100, 60, Base1(100, 60));
    const std::string b2 = WriteBase("two.gif", 100, 60, Base2(100, 60));
    Show([&](frmOrvikGIFaniAuto& w) {
        // A two-base effect has to come first, since the buttons for loading base 2 and for
        // swapping are hidden otherwise.
        w.cboOperation.SetListIndex(AutoOverlayRightToLeft);
        Load(w, 0, b1);
        // With base 2 not loaded yet the swap is refused, which gives the first message.
        w.cmdLoadFile[2].DoClick();
        Load(w, 1, b2);
        // Taken before the swap because loading base 1 sets the swatch, and a swap that loads the
        // files again could easily do the same.
        const uint32_t swatch = w.picTransparentColor.BackColor;
        w.cmdLoadFile[2].DoClick();
        EXPECT_EQ(w.Base1FileSpec, b2);
        EXPECT_EQ(w.Base2FileSpec, b1);
        EXPECT_EQ(w.lblFileName[0].Caption(), b2);
        EXPECT_EQ(w.lblFileName[1].Caption(), b1);
        // Yellow belongs to what was base 2, and red on canvas 2 to what was base 1: the pictures
        // have moved along with the names.
        EXPECT_EQ(gdi::GetPixel(w.DIBbase1.DIBhDC(), 50, 30) & 0xFFFFFF, RefOf(kYellow));
        EXPECT_EQ(gdi::GetPixel(w.ucViewport2.DIB.DIBhDC(), 20, 30) & 0xFFFFFF, RefOf(kRed));
        EXPECT_EQ(w.picTransparentColor.BackColor, swatch) << "the swap leaves the colour";

        // The file of base 1 (now b2) goes: the swap fails and changes nothing.
        std::filesystem::remove(b2);
        w.cmdLoadFile[2].DoClick();
        EXPECT_EQ(w.Base1FileSpec, b2);
        EXPECT_EQ(w.Base2FileSpec, b1);
        EXPECT_EQ(w.lblFileName[0].Caption(), b2);
        EXPECT_EQ(w.lblPicSize.Caption(), "100 x 60");
        // Names and pictures must both survive the failure. A swap that had replaced one side
        // before failing on the other would leave the same picture, or none, on one of them.
        EXPECT_EQ(gdi::GetPixel(w.DIBbase1.DIBhDC(), 50, 30) & 0xFFFFFF, RefOf(kYellow));
        EXPECT_EQ(gdi::GetPixel(w.DIBbase2.DIBhDC(), 20, 30) & 0xFFFFFF, RefOf(kRed));
        w.cmdCreate.DoClick();
        EXPECT_EQ(w.cGIF->FramesCount(), 0);
    });
    // One message for the early swap, two for the swap that failed on the removed file, and one
    // from Create.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].prompt, "No picture loaded for 2nd base frame yet");
    EXPECT_EQ(boxes[1].prompt, "Not a valid GIF or failed to load.");
    EXPECT_EQ(boxes[2].prompt, "Failed to process " + b2);
    EXPECT_EQ(boxes[3].prompt, "Failed to load " + b2) << "Create reads base 1's file again";
}

}  // namespace test_auto_window

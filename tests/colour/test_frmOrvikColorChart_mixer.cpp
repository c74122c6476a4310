// The colour chart's general panel opened by name over a stand-in main frame, driven through
// the forms hooks: the information box, the direct entry, the CMYK boxes and the colour mixer.
#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain_state.h"
#include "colour/basColourWindows.h"
#include "colour/clsCMYK.h"
#include "colour/clsYCbCr.h"
#include "colour/colour_info.h"
#include "colour/colour_mixer.h"
#include "colour/frmOrvikColorChart.h"
#include "platform/basic/titles.h"
#include "platform/forms/forms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include "tests/test_util/box_up.h"
#include "tests/test_util/edit_menu.h"
#include "tests/test_util/keep_up.h"
#include "tests/test_util/named_windows.h"
#include "tests/test_util/process_state.h"
#include "tests/test_util/stand_in_frame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace test_frmOrvikColorChart_mixer {

namespace {

// These tests open the colour chart's panel on a known colour, act on it by raising mouse events,
// clicking buttons, typing or setting text, and then compare the controls with expected colours.
// The fixture opens the panel and gathers what it causes: message boxes land in a list, and calls
// to the main frame land in testutil::FrameCalls. The recurring question is whether an action
// hands a colour over to the application or only changes the panel, so tests read both the call
// log and basOrvikMain::FirstColor. Both are shared globals, saved before each test and restored
// after it. Colours are packed with red in the low byte, so 0xFF0000 is blue.
constexpr uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

// One message box as the hook received it, kept so that a test can check the wording, the title
// and the button flags together.
struct Message {
    std::string prompt, title;
    int flags;
};

class ChartPanel : public ::testing::Test {
protected:
    // The globals are recorded before anything alters them. The colour windows must be registered
    // before Open runs, because it finds the chart by name.
    void SetUp() override {
        testutil::KeepNamedWindows(keep);
        keep.Keep(basOrvikMain::ColorChartForFirst);
        keep.Keep(basOrvikMain::ColorChartForSecond);
        keep.Keep(basOrvikMain::ColorChartLeft);
        keep.Keep(basOrvikMain::ColorChartTop);
        keep.Keep(basOrvikMain::FirstColor);
        keep.Keep(testutil::FrameCalls);
        basColourWindows::RegisterColourWindows();
        // Answering vbOK at once means no box waits for a user. The hook captures this fixture, so
        // it must not outlive the test.
        forms::SetMsgBoxHook([this](const std::string& prompt, const std::string& title, int flags) {
            messages.push_back({prompt, title, flags});
            return forms::vbOK;
        });
        frame.Load();
    }
    // The hook goes first because it points into this fixture. The forms are unloaded before
    // keep.Now(), so whatever their unloading does to the kept globals is undone as well.
    void TearDown() override {
        forms::SetMsgBoxHook(nullptr);
        forms::UnloadAll();
        keep.Now();
    }

    // Opens the general panel for the first colour box, which holds colour.
    frmOrvikColorChart& Open(uint32_t colour) {
        // The frame must hold the colour before the panel is shown, since the panel takes its
        // starting colour from there while loading.
        frame.drawingColor[0] = colour;
        basOrvikMain::ColorChartForFirst = -1;
        basOrvikMain::ColorChartForSecond = 0;
        // A marker that none of the tests expects as a picked colour. If it is still there
        // afterwards, nothing was handed over.
        basOrvikMain::FirstColor = 0x123456;
        ColorChartRequest general;
        // The checks here are EXPECT and not ASSERT because an ASSERT returns without a value,
        // which a function returning a reference cannot do.
        EXPECT_TRUE(basOrvikMain::ShowNamedWindow<ColorChartRequest>("frmOrvikColorChart", general));
        frmOrvikColorChart& f = forms::Default<frmOrvikColorChart>();
        EXPECT_TRUE(f.Loaded());
        // Drops the calls made while opening, so that Picks() counts from 0 for the test's own
        // actions.
        testutil::FrameCalls.clear();
        return f;
    }

    // Reads the positions of the three bars in the order red, green, blue, so the result can go
    // straight into colour_mixer::Colour.
    static colour_mixer::Mix Bars(frmOrvikColorChart& f) {
        return {f.HsrRGB[0].Value(), f.HsrRGB[1].Value(), f.HsrRGB[2].Value()};
    }
    // The texts in the order cyan, magenta, yellow, black. They are compared as strings, so "" and
    // "0" count as different.
    static std::vector<std::string> Boxes(frmOrvikColorChart& f) {
        std::vector<std::string> out;
        for (int i = 0; i < 4; ++i) out.push_back(f.txbCMYK[i].Text());
        return out;
    }
    // Scales the row to the box's real height, so the tests don't depend on its size. With a
    // height of 200, row 25 is read at y = 24.5 x 200 / 100 = 49.
    static uint32_t GradientRow(frmOrvikColorChart& f, int row) {
        // The middle of the band of that row (1..100) in the gradient's pixels.
        const double y = (row - 0.5) * f.picMixGradient.ScaleHeight() / 100.0;
        return uint32_t(f.picMixGradient.Point(5, y));
    }
    // Sends one key at a time, so the box's key filter sees each character. SetText skips that
    // filter, which is why the tests use it to stand for a paste. The cast keeps characters above
    // 127 from turning negative.
    static void Type(forms::TextBox& box, const std::string& keys) {
        for (char c : keys) box.TypeChar(static_cast<unsigned char>(c));
    }
    // Counts the colours handed to the frame since FrameCalls was last cleared. Each hand-over
    // shows up as one "updateColorToUse" entry.
    int Picks() const { return int(std::count(testutil::FrameCalls.begin(), testutil::FrameCalls.end(), "updateColorToUse")); }

    // Declared first and therefore destroyed last, after the frame and the messages.
    testutil::Restore keep;
    testutil::StandInFrame frame;
    std::vector<Message> messages;
};

// ---- Load ----

TEST_F(ChartPanel, LoadSetsTheMixerAndTheCMYKBoxesFromTheColour) {
    // The inks are scaled to the strongest channel. For 128, 64, 32 the black is 255 - 128 = 127,
    // magenta is (128 - 64) / 128 x 255 = 127.5, shown as 128, and yellow is 96 / 128 x 255 =
    // 191.25, shown as 191. Pure black has no strongest channel to scale by and is expected as 255
    // in all four boxes.
    struct Case {
        uint32_t colour;
        bool lighten, darken;
        std::vector<std::string> cmyk;
    } cases[] = {
        {Rgb(128, 64, 32), true, true, {"0", "128", "191", "127"}},
        {Rgb(255, 255, 255), false, true, {"0", "0", "0", "0"}},
        {Rgb(0, 0, 0), true, false, {"255", "255", "255", "255"}},
        {Rgb(255, 0, 0), true, true, {"0", "255", "255", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        frmOrvikColorChart& f = Open(c.colour);
        EXPECT_EQ(f.picColorToUse.BackColor, c.colour);
        EXPECT_EQ(colour_mixer::Colour(Bars(f)), c.colour);
        EXPECT_EQ(f.PicRGBMix.BackColor, c.colour);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(f.HsrRGB[i].Max(), 255);
            EXPECT_EQ(f.PicRGB[i].BackColor, colour_mixer::ChannelColour(colour_mixer::FromColour(c.colour), i));
        }
        // Lighten is off only for white and darken only for black. Pure red, with channels at both
        // ends of the range, keeps both.
        EXPECT_EQ(f.cmdAdjMix[0].Enabled(), c.lighten);
        EXPECT_EQ(f.cmdAdjMix[1].Enabled(), c.darken);
        EXPECT_EQ(Boxes(f), c.cmyk);
        EXPECT_EQ(f.cboIntervalColor.ListCount(), 26);
        // This starting interval of 17 is the step that the lighten and darken test below relies
        // on.
        EXPECT_EQ(f.cboIntervalColor.Text(), "17");
        EXPECT_EQ(f.lblMix.Caption(), "");
        EXPECT_EQ(f.PicRGBMix.ToolTipText(), "Dithered Color");
        // The top row of the gradient shows the red channel alone, at the strength of the red bar.
        EXPECT_EQ(GradientRow(f, 1), colour_mixer::ChannelColour(colour_mixer::FromColour(c.colour), 0));
        // Direct entry starts in hexadecimal.
        EXPECT_EQ(f.ckbAsHexColorValue.Value(), forms::vbChecked);
        EXPECT_TRUE(f.HexEntry);
        EXPECT_EQ(f.txbDirectEntryColorValue.MaxLength(), 6);
        EXPECT_EQ(f.lblGeneral.Caption(), "0 to FFFFFF");
        EXPECT_FALSE(f.SettingControls);
        // Loading fills many controls, and none of their change events may be taken for a pick by
        // the user.
        EXPECT_EQ(Picks(), 0);
        // Unloading lets the next case start from a freshly loaded panel instead of one still set
        // to the previous colour.
        forms::Unload(f);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ChartPanel, TheMixerLabelsShowDecimalAndHex) {
    // The channels are chosen for the hex format: 255 needs two digits, while 9 and 0 show that
    // the labels are not padded to two.
    frmOrvikColorChart& f = Open(Rgb(255, 9, 0));
    EXPECT_EQ(f.lblRGB[0].Caption(), "255 / FF");
    EXPECT_EQ(f.lblRGB[1].Caption(), "9 / 9");
    EXPECT_EQ(f.lblRGB[2].Caption(), "0 / 0");
    EXPECT_EQ(f.lblCMYK.Caption(), "CMYK");
    for (int i = 0; i < 4; ++i) {
        // Three characters are enough for 255 but also admit up to 999, so the length limit alone
        // doesn't keep an ink in range.
        EXPECT_EQ(f.txbCMYK[i].MaxLength(), 3);
        EXPECT_EQ(f.txbCMYK[i].BackColor.Get(), Rgb(224, 224, 224));
    }
    EXPECT_EQ(f.cmdAdjMix[0].ToolTipText(), "To lighten");
    EXPECT_EQ(f.cmdAdjMix[1].ToolTipText(), "To darken");
    EXPECT_EQ(f.cmdAdjMix[2].ToolTipText(), "Copy currently selected color");
    EXPECT_EQ(f.cboIntervalColor.ToolTipText(), "Interval value for darken/lighten");
    EXPECT_EQ(f.cmdDirectEntryColorValue.ToolTipText(), "Proceed to select typed color");
}

// ---- The information box ----

TEST_F(ChartPanel, TheSwatchShowsItsInformationForAnyButton) {
    frmOrvikColorChart& f = Open(Rgb(255, 255, 255));
    f.picColorToUse.MouseUp.Raise(forms::vbRightButton, 0, 3, 3);
    ASSERT_EQ(messages.size(), 1u);
    // White checks the ends of several scales at once: lightness runs to 240 here and not to 255,
    // and the Y of YCbCr reaches only 235. The colour value is 255 + 255 x 256 + 255 x 65536 =
    // 16777215.
    EXPECT_EQ(messages[0].prompt,
              "Currently selected color\r\n\r\n"
              "Color Value:  16777215\r\n\r\n"
              "RGB ( 255,  255,  255 )   /   hex  FF,  FF,  FF      \r\n\r\n"
              "HLS:     H = 0   L = 240   S = 0\r\n\r\n"
              "CMYK:   C = 0   M = 0   Y = 0   K = 0       \r\n\r\n"
              "YCbCr:   Y = 235   Cb = 128   Cr = 128\r\n\r\n"
              "HTML   #FFFFFF");
    EXPECT_EQ(messages[0].title, basic::MessageTitle);
    EXPECT_EQ(messages[0].flags, forms::vbOKOnly | forms::vbInformation);

    // A pick changes what the box describes: red, then a grey.
    f.HandOverPick(Rgb(255, 0, 0));
    f.picColorToUse.MouseUp.Raise(forms::vbLeftButton, 0, 3, 3);
    ASSERT_EQ(messages.size(), 2u);
    // Red sits in the low byte, so pure red has the plain value 255.
    EXPECT_NE(messages[1].prompt.find("Color Value:  255\r\n"), std::string::npos);
    EXPECT_NE(messages[1].prompt.find("YCbCr:   Y = 82   Cb = 90   Cr = 240\r\n"), std::string::npos);
    EXPECT_NE(messages[1].prompt.find("CMYK:   C = 0   M = 255   Y = 255   K = 0       "), std::string::npos);
    // Called directly with a colour of its own while the current colour is still red, so the text
    // must follow the argument. The lightness is 192 x 240 / 255 = 180.7, shown as 181.
    f.ShowColorInformation(Rgb(192, 192, 192));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[2].prompt.find("HLS:     H = 0   L = 181   S = 0\r\n"), std::string::npos);
    EXPECT_NE(messages[2].prompt.find("YCbCr:   Y = 181   Cb = 128   Cr = 128\r\n\r\nHTML   #C0C0C0"),
              std::string::npos);
}

// ---- Direct entry ----

TEST_F(ChartPanel, DirectEntryKeysTextAndLabel) {
    // The text is read as one number and the label lists its bytes from the lowest up. "abcdef"
    // therefore gives EF, CD, AB, and decimal 65280 = 255 x 256 gives green 255. A decimal number
    // past the largest colour is cut to 16777215.
    struct Case {
        bool hex;
        const char* keys;
        const char* text;
        const char* label;
    } cases[] = {
        {true, "ff0000", "FF0000", "RGB  00, 00, FF"},
        {true, "0000FFG", "0000FF", "RGB  FF, 00, 00"},  // G dropped
        {true, "abcdefa", "ABCDEF", "RGB  EF, CD, AB"},  // six digits at most
        {true, "1\b", "", ""},
        {false, "255", "255", "RGB  255, 0, 0"},
        {false, "9a9b", "99", "RGB  99, 0, 0"},  // letters dropped
        {false, "99999999", "16777215", "RGB  255, 255, 255"},
        {false, "65280", "65280", "RGB  0, 255, 0"},
    };
    frmOrvikColorChart& f = Open(Rgb(1, 2, 3));
    f.imgGetDirectEntryColor_Click();
    EXPECT_TRUE(f.fraofColorPanel[5].Visible());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Clicks only when the base has to change. The click also converts whatever text the
        // previous case left, so the box is emptied after it and not before.
        if ((f.ckbAsHexColorValue.Value() == forms::vbChecked) != c.hex) f.ckbAsHexColorValue.DoClick();
        f.txbDirectEntryColorValue.SetText("");
        Type(f.txbDirectEntryColorValue, c.keys);
        EXPECT_EQ(f.txbDirectEntryColorValue.Text(), c.text);
        EXPECT_EQ(f.lblRGBDirectEntry.Caption(), c.label);
    }
    // Typing only updates the preview label; a colour is handed over by the proceed button.
    EXPECT_EQ(Picks(), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ChartPanel, BaseChangeConvertsTheText) {
    frmOrvikColorChart& f = Open(Rgb(1, 2, 3));
    f.imgGetDirectEntryColor_Click();
    forms::TextBox& box = f.txbDirectEntryColorValue;
    // Empty: only the caption and the maximum length change.
    f.ckbAsHexColorValue.DoClick();
    EXPECT_FALSE(f.HexEntry);
    EXPECT_EQ(box.Text(), "");
    // Eight characters hold 16777215, the largest colour in decimal, where six are enough for
    // FFFFFF.
    EXPECT_EQ(box.MaxLength(), 8);
    EXPECT_EQ(f.lblGeneral.Caption(), "0 to 16777215");
    EXPECT_EQ(f.lblRGBDirectEntry.Caption(), "");

    Type(box, "16777215");
    f.ckbAsHexColorValue.DoClick();
    EXPECT_TRUE(f.HexEntry);
    EXPECT_EQ(box.Text(), "FFFFFF");
    EXPECT_EQ(box.MaxLength(), 6);
    EXPECT_EQ(f.lblGeneral.Caption(), "0 to FFFFFF");
    EXPECT_EQ(f.lblRGBDirectEntry.Caption(), "RGB  FF, FF, FF");
    f.ckbAsHexColorValue.DoClick();
    EXPECT_EQ(box.Text(), "16777215");
    EXPECT_EQ(f.lblRGBDirectEntry.Caption(), "RGB  255, 255, 255");

    // A pasted text without a value of its base is emptied by the change.
    box.SetText("12x");
    EXPECT_EQ(f.lblRGBDirectEntry.Caption(), "RGB  12, 0, 0");
    f.ckbAsHexColorValue.DoClick();
    EXPECT_EQ(box.Text(), "C");
    box.SetText("G");
    // "G" has no leading hexadecimal digit, so there is no value at all and the label shows a
    // question mark.
    EXPECT_EQ(f.lblRGBDirectEntry.Caption(), "?");
    f.ckbAsHexColorValue.DoClick();
    EXPECT_EQ(box.Text(), "");
    EXPECT_EQ(Picks(), 0);
}

TEST_F(ChartPanel, ProceedSelectsTheTypedColour) {
    // Empty or unreadable text does not block the button: it hands over 0, which is black. The
    // typed text stays as it was in each case.
    struct Case {
        bool hex;
        const char* text;
        uint32_t colour;
        const char* after;
    } cases[] = {
        {true, "FF0000", 0xFF0000, "FF0000"},  // pure blue
        {true, "0000FF", 0x0000FF, "0000FF"},  // pure red
        {true, "", 0, ""},
        {true, "XYZ", 0, "XYZ"},  // pasted: no value, black
        {false, "", 0, ""},
        {false, "65280", 0xFF00, "65280"},
    };
    frmOrvikColorChart& f = Open(Rgb(1, 2, 3));
    f.imgGetDirectEntryColor_Click();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if ((f.ckbAsHexColorValue.Value() == forms::vbChecked) != c.hex) f.ckbAsHexColorValue.DoClick();
        f.txbDirectEntryColorValue.SetText(c.text);
        // Set again for each case, because several cases expect the same colour 0 and a value left
        // from the case before would hide a missing hand-over.
        basOrvikMain::FirstColor = 0x123456;
        testutil::FrameCalls.clear();
        f.cmdDirectEntryColorValue.DoClick();
        EXPECT_EQ(uint32_t(basOrvikMain::FirstColor), c.colour);
        EXPECT_EQ(f.picColorToUse.BackColor, c.colour);
        EXPECT_EQ(Picks(), 1);
        EXPECT_EQ(f.txbDirectEntryColorValue.Text(), c.after);
    }
}

// ---- CMYK boxes ----

TEST_F(ChartPanel, CMYKBoxesValidateStoreAndMoveTheMixer) {
    frmOrvikColorChart& f = Open(Rgb(255, 255, 255));  // all inks 0
    testutil::FrameCalls.clear();
    // Typed 100 in cyan: accepted, the mixer takes the ink's colour, nothing is picked.
    f.txbCMYK[0].SetSelStart(0);
    f.txbCMYK[0].SetSelLength(1);
    Type(f.txbCMYK[0], "100");
    EXPECT_EQ(f.txbCMYK[0].Text(), "100");
    // The expected colour comes from the same class that does the ink arithmetic, so this test
    // checks how the boxes are wired to the mixer and not the conversion itself.
    clsCMYK expect;
    expect.FromCMYK(100, 0, 0, 0);
    EXPECT_EQ(colour_mixer::Colour(Bars(f)), expect.RGB());
    EXPECT_EQ(f.PicRGBMix.BackColor, expect.RGB());
    EXPECT_EQ(f.lblRGB[0].Caption(), colour_mixer::ChannelLabel(expect.R()));
    // Row 1 holds only red, so a changed red value here proves that the gradient was redrawn along
    // with the bars.
    EXPECT_EQ(GradientRow(f, 1), Rgb(expect.R(), 0, 0));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(f.HsrRGB[i].Enabled());
    EXPECT_TRUE(f.cmdAdjMix[0].Enabled());
    EXPECT_TRUE(f.cmdAdjMix[1].Enabled());
    EXPECT_EQ(Picks(), 0);

    // The cases run on one panel and each leaves its result behind. Together with the typed cyan
    // they end at 100, 0, 255, 0, which the check after the loop needs, so their order matters.
    struct Case {
        int box;
        const char* text;
        const char* shown;
        bool illegal;
    } cases[] = {
        {3, "300", "255", false},  // black 255: the mix is black
        {3, "", "0", false},
        {1, "1a", "0", true},      // pasted
        {2, "255", "255", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        messages.clear();
        f.txbCMYK[c.box].SetText(c.text);
        EXPECT_EQ(f.txbCMYK[c.box].Text(), c.shown);
        // Too large a number is cut to 255 and an empty box becomes 0, both silently. Only a
        // character that isn't a digit brings up a message, and it also resets the box to 0.
        ASSERT_EQ(messages.size(), c.illegal ? 1u : 0u);
        if (c.illegal) {
            EXPECT_EQ(messages[0].prompt, "Illegal character found.");
            EXPECT_EQ(messages[0].title, basic::MessageTitle);
            EXPECT_EQ(messages[0].flags, forms::vbOKOnly);
        }
    }
    // Cyan 100, magenta 0, yellow 255, black 0.
    expect.FromCMYK(100, 0, 255, 0);
    EXPECT_EQ(colour_mixer::Colour(Bars(f)), expect.RGB());
    // Full black ink outweighs the other three, so the mix is 0 although cyan and yellow are still
    // set.
    f.txbCMYK[3].SetText("255");
    EXPECT_EQ(colour_mixer::Colour(Bars(f)), 0u);
    EXPECT_TRUE(f.cmdAdjMix[0].Enabled());
    EXPECT_FALSE(f.cmdAdjMix[1].Enabled());
    EXPECT_EQ(Picks(), 0);
    // The current colour is still the one the panel was opened with: the ink boxes move the mixer
    // only.
    EXPECT_EQ(f.picColorToUse.BackColor, Rgb(255, 255, 255));
}

TEST_F(ChartPanel, CMYKKeysAdmitDigitsAndBackspaceOnly) {
    frmOrvikColorChart& f = Open(Rgb(255, 255, 0));  // yellow: the yellow ink is 255
    forms::TextBox& box = f.txbCMYK[2];
    ASSERT_EQ(box.Text(), "255");
    box.SetSelStart(0);
    box.SetSelLength(3);
    Type(box, "\b");  // deleting the whole text makes it 0 and applies 0: white
    EXPECT_EQ(box.Text(), "0");
    EXPECT_EQ(colour_mixer::Colour(Bars(f)), Rgb(255, 255, 255));
    EXPECT_FALSE(f.cmdAdjMix[0].Enabled());
    // The box now holds the 0 put in by the deletion, which is selected so that the 4 replaces it.
    box.SetSelStart(0);
    box.SetSelLength(1);
    // The x and the minus are dropped as keys and never reach the text, so unlike a pasted letter
    // they raise no message.
    Type(box, "4x-2");
    EXPECT_EQ(box.Text(), "42");
    EXPECT_TRUE(messages.empty());
    clsCMYK expect;
    expect.FromCMYK(0, 0, 42, 0);
    EXPECT_EQ(colour_mixer::Colour(Bars(f)), expect.RGB());
}

// The user works in another window, then right-clicks the chart's black box (the chart, on top,
// does not become active) and pastes a letter: the box that refuses it is the chart's, above it,
// not the other window's under the chart.
TEST_F(ChartPanel, TheRefusalOfAPastedLetterOpensOverTheChart) {
    frmOrvikColorChart& f = Open(Rgb(255, 128, 128));
    forms::Form elsewhere;
    elsewhere.SetCaption("Elsewhere");
    elsewhere.Move(600, 600, 9000, 7000);
    elsewhere.Show();
    elsewhere.Window()->activateWindow();
    // Activating a window takes effect through the event loop, so events are processed before the
    // next line relies on it.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), elsewhere.Window());
    // The real message box has to open here, because its owner and its place on top are what is
    // being checked. With the hook in place no window would appear.
    forms::SetMsgBoxHook(nullptr);
    QApplication::clipboard()->setText("a");
    const testutil::BoxSeen s = testutil::WhileBoxUp([&] { testutil::PasteFromEditMenu(f.txbCMYK[3].Widget()); });
    ASSERT_TRUE(s.seen);
    EXPECT_EQ(s.owner, f.Window());
    EXPECT_TRUE(s.staysOnTop);
    EXPECT_EQ(f.txbCMYK[3].Text(), "0");
    // This form is local to the test and is gone by the time TearDown runs, so it is unloaded
    // here.
    elsewhere.Unload();
}

// ---- The mixer ----

TEST_F(ChartPanel, DraggingRefreshesQuicklyAndTheSettledValueRedrawsAndRefillsTheBoxes) {
    // No red at first, so both the top row of the gradient and the ink boxes must change once red
    // is set to 200.
    frmOrvikColorChart& f = Open(Rgb(0, 128, 0));
    const std::vector<std::string> boxesBefore = Boxes(f);
    const uint32_t topBefore = GradientRow(f, 1);
    forms::HScrollBar& red = f.HsrRGB[0];
    red.BeginDrag();
    red.DragTo(200);
    // Labels, the red swatch and the mix follow; the gradient and the boxes wait.
    EXPECT_EQ(f.lblRGB[0].Caption(), "200 / C8");
    EXPECT_EQ(f.PicRGB[0].BackColor, Rgb(200, 0, 0));
    EXPECT_EQ(f.PicRGBMix.BackColor, Rgb(200, 128, 0));
    EXPECT_EQ(GradientRow(f, 1), topBefore);
    EXPECT_EQ(Boxes(f), boxesBefore);
    // Ending the drag settles the value, and only then is the slower work done: drawing the
    // gradient and filling the ink boxes.
    red.EndDrag();
    EXPECT_EQ(GradientRow(f, 1), Rgb(200, 0, 0));
    clsCMYK expect;
    expect.RGB(Rgb(200, 128, 0));
    EXPECT_EQ(Boxes(f), (std::vector<std::string>{std::to_string(expect.C()), std::to_string(expect.M()),
                                                  std::to_string(expect.Y()), std::to_string(expect.K())}));
    EXPECT_TRUE(red.Enabled());
    EXPECT_FALSE(f.SettingControls);
    // Moving the bars hands nothing over.
    EXPECT_EQ(Picks(), 0);
    EXPECT_EQ(basOrvikMain::FirstColor, 0x123456);
    EXPECT_EQ(f.picColorToUse.BackColor, Rgb(0, 128, 0));
}

TEST_F(ChartPanel, TheGradientRowsOfRed255Green128) {
    frmOrvikColorChart& f = Open(Rgb(255, 128, 0));
    // The rows form four bands of 25: green rises, red falls, blue rises, green falls, in steps of
    // 1/26 of the channel. Row 25 has green 24 x 128 / 26 = 118, row 26 has red 255 - 255 / 26 =
    // 245, and row 76 has green 128 - 128 / 26 = 123. Blue is 0, so rows 51 to 75 stay the same.
    struct Row {
        int row;
        uint32_t colour;
    } rows[] = {{1, Rgb(255, 0, 0)},  {25, Rgb(255, 118, 0)}, {26, Rgb(245, 128, 0)}, {50, Rgb(10, 128, 0)},
                {51, Rgb(0, 128, 0)}, {75, Rgb(0, 128, 0)},   {76, Rgb(0, 123, 0)},   {100, Rgb(0, 5, 0)}};
    for (const Row& r : rows) EXPECT_EQ(GradientRow(f, r.row), r.colour) << r.row;
    // The drawing is kept as the box's picture and the pointer works in pixels.
    EXPECT_TRUE(f.picMixGradient.HasPicture());
    EXPECT_EQ(f.picMixGradient.ScaleMode(), forms::vbPixels);
}

TEST_F(ChartPanel, LightenDarkenPickAndCopyDoesNot) {
    frmOrvikColorChart& f = Open(Rgb(250, 10, 0));
    const std::vector<std::string> boxes = Boxes(f);
    f.cmdAdjMix[0].DoClick();
    // The step of 17 is added to each channel and cut at 255: 250 + 17 = 267 becomes 255, 10
    // becomes 27 and 0 becomes 17.
    EXPECT_EQ(Bars(f), (colour_mixer::Mix{255, 27, 17}));
    EXPECT_EQ(uint32_t(basOrvikMain::FirstColor), Rgb(255, 27, 17));
    EXPECT_EQ(f.picColorToUse.BackColor, Rgb(255, 27, 17));
    EXPECT_EQ(GradientRow(f, 100), Rgb(0, 1, 17));  // 27 - 25 x 27 / 26 = 1.04
    EXPECT_EQ(f.PicRGB[2].BackColor, Rgb(0, 0, 17));
    EXPECT_EQ(Picks(), 1);
    // The adjust buttons leave the CMYK boxes alone.
    EXPECT_EQ(Boxes(f), boxes);

    // These values try both sides of the lower limit: less 17, red 10 stops at 0, green 200
    // becomes 183 and blue 17 lands exactly on 0.
    f.HsrRGB[0].SetValue(10);
    f.HsrRGB[1].SetValue(200);
    f.HsrRGB[2].SetValue(17);
    testutil::FrameCalls.clear();
    f.cmdAdjMix[1].DoClick();
    EXPECT_EQ(Bars(f), (colour_mixer::Mix{0, 183, 0}));
    EXPECT_EQ(uint32_t(basOrvikMain::FirstColor), Rgb(0, 183, 0));
    EXPECT_EQ(Picks(), 1);

    // Copy: the bars take the current colour, the gradient follows, nothing is handed over.
    f.picColorToUse.BackColor = Rgb(9, 99, 199);
    basOrvikMain::FirstColor = 0x123456;
    testutil::FrameCalls.clear();
    f.cmdAdjMix[2].DoClick();
    EXPECT_EQ(Bars(f), (colour_mixer::Mix{9, 99, 199}));
    EXPECT_EQ(f.PicRGBMix.BackColor, Rgb(9, 99, 199));
    EXPECT_EQ(GradientRow(f, 1), Rgb(9, 0, 0));
    EXPECT_EQ(Picks(), 0);
    EXPECT_EQ(basOrvikMain::FirstColor, 0x123456);
    EXPECT_FALSE(f.SettingControls);
}

TEST_F(ChartPanel, LightenToWhiteDisablesItUntilTheMixChanges) {
    frmOrvikColorChart& f = Open(Rgb(250, 250, 250));
    // With 250 in each channel, a step of 5 reaches 255 exactly, without any cutting.
    f.cboIntervalColor.SetListIndex(0);  // step 5
    f.cmdAdjMix[0].DoClick();
    EXPECT_EQ(Bars(f), (colour_mixer::Mix{255, 255, 255}));
    EXPECT_FALSE(f.cmdAdjMix[0].Enabled());
    f.cmdAdjMix[0].DoClick();  // a disabled button does nothing
    // Still 1 after two clicks, so the second one handed nothing over.
    EXPECT_EQ(Picks(), 1);
    // One channel a single unit below 255 is enough to make the mix no longer white, and
    // lightening is possible again.
    f.HsrRGB[2].SetValue(254);
    EXPECT_TRUE(f.cmdAdjMix[0].Enabled());
    EXPECT_TRUE(f.cmdAdjMix[1].Enabled());
}

TEST_F(ChartPanel, GradientPressPicksAtOnceAndAReleaseOutsidePicksNothingMore) {
    frmOrvikColorChart& f = Open(Rgb(255, 128, 0));
    forms::PictureBox& g = f.picMixGradient;
    const float h = float(g.ScaleHeight());
    // With a height of 200, row 25 covers y from 48 to 50, and the formula gives 49 - 0.5 = 48.5,
    // rounded to 49.
    const float y25 = std::round(24.5f * h / 100.0f - 0.5f);  // a whole pixel inside row 25
    g.MouseMove.Raise(0, 0, 5, y25);
    EXPECT_EQ(f.lblMix.Caption(), "RGB: 255, 118, 0");
    EXPECT_TRUE(f.shpMix.Visible());
    // The press picks by itself, without waiting for the release.
    g.MouseDown.Raise(forms::vbLeftButton, 0, 5, y25);
    EXPECT_EQ(uint32_t(basOrvikMain::FirstColor), Rgb(255, 118, 0));
    EXPECT_EQ(Picks(), 1);
    g.MouseMove.Raise(forms::vbLeftButton, 0, 5, -4);  // dragged above the top edge: nothing
    EXPECT_EQ(f.lblMix.Caption(), "RGB: 255, 118, 0");
    g.MouseUp.Raise(forms::vbLeftButton, 0, 5, -4);
    EXPECT_EQ(Picks(), 1);
    // The inside starts just below y = 0, so an exact 0 counts as outside, like a negative
    // position.
    g.MouseUp.Raise(forms::vbLeftButton, 0, 5, 0);  // the top edge is outside
    EXPECT_EQ(Picks(), 1);
    // A release inside picks there.
    g.MouseUp.Raise(forms::vbRightButton, 0, 5, 99.5f * h / 100.0f);
    EXPECT_EQ(uint32_t(basOrvikMain::FirstColor), Rgb(0, 5, 0));
    EXPECT_EQ(Picks(), 2);
    // Over the frame outside its controls the readout goes.
    f.fraColorMixer.MouseMove.Raise(0, 0, 1, 1);
    EXPECT_EQ(f.lblMix.Caption(), "");
}

TEST_F(ChartPanel, SwatchAndMixPicks) {
    frmOrvikColorChart& f = Open(Rgb(12, 34, 56));
    f.PicRGB[1].MouseUp.Raise(forms::vbLeftButton, 0, 3, 3);
    // A channel swatch hands over its channel alone, with the other two at 0, and not the mixed
    // colour.
    EXPECT_EQ(uint32_t(basOrvikMain::FirstColor), Rgb(0, 34, 0));
    EXPECT_EQ(Picks(), 1);
    f.PicRGB[2].MouseUp.Raise(forms::vbLeftButton, 0, 3, -20);  // pressed inside, released outside
    EXPECT_EQ(uint32_t(basOrvikMain::FirstColor), Rgb(0, 34, 0));
    EXPECT_EQ(Picks(), 1);
    f.PicRGBMix.MouseUp.Raise(forms::vbRightButton, 0, -50, 500);  // the mix wherever the pointer is
    // The full mix is still there after the green swatch was picked, so picking a swatch does not
    // move the bars.
    EXPECT_EQ(uint32_t(basOrvikMain::FirstColor), Rgb(12, 34, 56));
    EXPECT_EQ(f.picColorToUse.BackColor, Rgb(12, 34, 56));
    EXPECT_EQ(Picks(), 2);
    f.PicRGBMix.MouseMove.Raise(0, 0, 1, 1);
    // The hexadecimal part is the packed number padded to six digits, so blue comes first: 56, 34,
    // 12 are 38, 22, 0C. The decimal part lists red first.
    EXPECT_EQ(f.PicRGBMix.ToolTipText(), "h38220C  RGB(12, 34, 56)");
}

TEST_F(ChartPanel, TheChartHintMarksTheStandardColours) {
    frmOrvikColorChart& f = Open(Rgb(1, 2, 3));
    EXPECT_TRUE(frmOrvikColorChart::IsStandard16Color(Rgb(128, 128, 128)));
    EXPECT_FALSE(frmOrvikColorChart::IsStandard16Color(Rgb(255, 224, 192)));
    // The pointer position is in chart units, one per entry and counted from 0, so y = 2.5 is the
    // middle of entry 2.
    f.picColorChart[0].MouseMove.Raise(0, 0, 0.5f, 2.5f);  // entry 2, silver
    // The trailing asterisks are the mark for one of the standard colours.
    EXPECT_EQ(f.picColorChart[0].ToolTipText(), "hC0C0C0  RGB(192, 192, 192) ** ");
}

// Not a check: ORVIK_GRAB_DIR=dir grabs the general panel with the mixer.
TEST_F(ChartPanel, TheBarUnderTheMixerIsTheFramesGreyAroundItsControls) {
    frmOrvikColorChart& f = Open(Rgb(128, 64, 32));
    // The box holding the interval list and the adjust buttons shows the grey of the frame it
    // stands in wherever its controls leave it bare, below the list too.
    const forms::PictureBox& bar = f.picColorChartAdjBrightnessContainer[0];
    // Without a real area the loop below would visit no pixels and the test would pass without
    // having looked at anything.
    ASSERT_GT(bar.InnerWidthPixels(), 0);
    ASSERT_GT(bar.InnerHeightPixels(), 25);
    // Wrong pixels are counted and checked once, so a failure reports one number instead of
    // thousands of lines. Pixels are stored row by row, and the mask leaves out the top byte,
    // which is not part of the colour.
    int other = 0;
    for (int y = 0; y < bar.InnerHeightPixels(); ++y)
        for (int x = 0; x < bar.InnerWidthPixels(); ++x)
            if ((bar.Bits()[size_t(y) * size_t(bar.InnerWidthPixels()) + size_t(x)] & 0xFFFFFF) !=
                frmOrvikColorChart::FaceGrey)
                ++other;
    EXPECT_EQ(other, 0);
}

// GoogleTest skips tests with the DISABLED_ prefix unless told to run them, so this one runs only
// on request. It shows the panel twice, first as opened and then with direct entry filled in.
TEST_F(ChartPanel, DISABLED_Look) {
    frmOrvikColorChart& f = Open(Rgb(255, 128, 0));
    test_keep_up::KeepUp(f.Widget(), "frmOrvikColorChart_general");
    f.imgGetDirectEntryColor_Click();
    f.txbDirectEntryColorValue.SetText("FF8000");
    test_keep_up::KeepUp(f.Widget(), "frmOrvikColorChart_direct");
}

}  // namespace

}  // namespace test_frmOrvikColorChart_mixer

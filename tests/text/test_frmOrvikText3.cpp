// The Unicode text dialog shown by name for a canvas host: its first opening, the lists and the
// remembered choices, the box's distinct background, the transfer of CJK text with its size,
// colours and mask, and its refusals.
#include "text/frmOrvikText3.h"

#include <string>

#include "tests/text/text_dialog_fixture.h"
#include "text/unicode_text.h"

namespace test_frmOrvikText3 {

namespace {

using text_dialog_fixture::Shown;
using text_dialog_fixture::TextDialogTest;
namespace bm = basOrvikMain;
constexpr uint32_t kWhite = 0xFFFFFF, kBlue = 0xFF0000;

class UnicodeDialog : public TextDialogTest {
protected:
    int Open(const std::function<void(frmOrvikText3&)>& drive) { return Show<frmOrvikText3>("frmOrvikText3", drive); }
};

}  // namespace

TEST_F(UnicodeDialog, TheFirstOpening) {
    EXPECT_EQ(Open([&](frmOrvikText3& d) {
                  EXPECT_EQ(d.Caption(), "Chinese/Japanese/Korean Input");
                  EXPECT_FALSE(d.ControlBox);
                  EXPECT_EQ(d.cboFontName.ListCount(), 2);
                  EXPECT_EQ(d.cboFontName.Text(), "Arial Unicode MS");
                  EXPECT_EQ(d.cboFontCharSet.ListCount(), 6);
                  EXPECT_EQ(d.cboFontCharSet.List(1), "128  Japanese   Shift-JIS");
                  EXPECT_EQ(d.cboFontCharSet.Text(), "134  Chinese    GB2312  Simplified  - PRC & Singapore");
                  // The box gets the number at the head of the chosen entry, 134, not its index.
                  EXPECT_EQ(d.UniTextBox1.FontCharSet(), 134);
                  EXPECT_EQ(d.cboFontSize.Text(), "10");
                  EXPECT_EQ(d.UniTextBox1.FontSize(), 10);
                  EXPECT_EQ(d.UniTextBox1.Font(), "Arial Unicode MS");
                  EXPECT_EQ(d.cboTranslucentPercent.Text(), "100");
                  EXPECT_EQ(d.TextColor, 0u);
                  EXPECT_EQ(d.UniTextBox1.BackColor(), kWhite);
                  EXPECT_EQ(d.UniTextBox1.Text(), "");
                  EXPECT_EQ(d.UniTextBox1.ScaleWidth(), 459);
                  for (int i = 0; i < 3; ++i) EXPECT_FALSE(d.FontStyleOn[size_t(i)]);
                  d.cmdCancel.DoClick();
              }),
              1);
    EXPECT_FALSE(request.applied);
    // Character set and font size are remembered as list positions, 4 for the entry of 134 and 3
    // for 10 points, but the translucency as the percentage itself.
    EXPECT_EQ(bm::Text3LastCharSet, 4);
    EXPECT_EQ(bm::Text3LastFontSize, 3);
    EXPECT_EQ(bm::Text3LastTranslucentPercent, 100);
}

TEST_F(UnicodeDialog, TheFontsOfTheListAreInstalledForCjk) {
    Open([&](frmOrvikText3& d) {
        d.cboFontName.SetListIndex(1);
        EXPECT_FALSE(Said("SimSun not available in system.")) << "a CJK face stands for it";
        EXPECT_EQ(d.UniTextBox1.Font(), "SimSun");
        EXPECT_EQ(bm::Text3LastFontName, 1);
        d.cboFontCharSet.SetListIndex(1);
        EXPECT_EQ(d.UniTextBox1.FontCharSet(), 128);
        d.cmdCancel.DoClick();
    });
}

TEST_F(UnicodeDialog, TheBoxBackgroundStaysUnlikeTheText) {
    // Text and back that are equal force a new back: white on white gives blue, green on green
    // gives white. Red on white differs already and keeps its back.
    struct Case {
        uint32_t back, text, shown;
    } cases[] = {{kWhite, kWhite, kBlue}, {0x00FF00, 0x00FF00, kWhite}, {kWhite, 0x0000FF, kWhite}};
    for (const Case& c : cases) {
        bm::Text3LastBackColor = int32_t(c.back);
        colours = {c.text};
        Open([&](frmOrvikText3& d) {
            d.cmdTextColor.DoClick();
            EXPECT_EQ(d.UniTextBox1.ForeColor(), c.text);
            EXPECT_EQ(d.UniTextBox1.BackColor(), c.shown) << std::hex << c.text;
            d.cmdCancel.DoClick();
        });
        // The replaced back is kept though the dialog was cancelled, and the next opening would
        // start with it; so each round sets its own back first.
        EXPECT_EQ(bm::Text3LastBackColor, int32_t(c.shown)) << "remembered";
        bm::Text3LastTextColor = -1;
    }
}

TEST_F(UnicodeDialog, TheTransferCutsTheInkWithATwoPixelMargin) {
    struct Case {
        // The back colours should leave no trace: around the ink the picture is 0 and the mask
        // white. Black text is 0 as well, so in the first case only the mask tells ink from
        // background; white text is expected as kWhiteText.
        uint32_t text, back, ink;
    } cases[] = {{0x000000, kWhite, 0x000000}, {0x2050A0, 0x00FFFF, 0x2050A0}, {kWhite, 0x000000, unicode_text::kWhiteText}};
    for (const Case& c : cases) {
        // The dialog opens with the remembered colours, so the case needs no press of a colour
        // button.
        bm::Text3LastTextColor = int32_t(c.text);
        bm::Text3LastBackColor = int32_t(c.back);
        Open([&](frmOrvikText3& d) {
            d.cboFontSize.SetListIndex(17);  // 24 points
            d.UniTextBox1.SetText("\xE4\xB8\xAD\xE6\x96\x87 \xE3\x81\x8B\xE3\x81\xAA");  // 中文 かな
            d.cmdProceed.DoClick();
        });
        ASSERT_TRUE(request.applied);
        EXPECT_EQ(bm::Text3LastText, "\xE4\xB8\xAD\xE6\x96\x87 \xE3\x81\x8B\xE3\x81\xAA");
        ASSERT_TRUE(host.picTemp.HasPicture());
        const int w = host.picTemp.InnerWidthPixels(), h = host.picTemp.InnerHeightPixels();
        EXPECT_GT(w, 4 * 24) << "four characters";
        EXPECT_LE(w, 464);
        EXPECT_LE(h, 84);
        // The ink box touches the 2-pixel margin on every side.
        bool left = false, right = false, top = false, bottom = false;
        int ink = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t p = Shown(host.picTemp, x, y), m = Shown(host.picTempMask, x, y);
                // With w = 100 the frame takes columns 0, 1, 98 and 99; nothing but background may
                // stand there.
                if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) {
                    EXPECT_EQ(p, 0u);
                    EXPECT_EQ(m, kWhite);
                    continue;
                }
                // Ink must be the exact text colour, so a smoothed edge pixel in a colour between
                // would fail.
                EXPECT_TRUE(m == 0 ? p == c.ink : p == 0) << x << "," << y;
                if (m != 0) continue;
                ++ink;
                // Columns 2 and w - 3 and rows 2 and h - 3 are the outermost inside the frame; for
                // a width of 100 the last column is 97. Ink seen in each of them shows that the
                // picture was cut tight, with no spare row or column.
                left |= x == 2, right |= x == w - 3, top |= y == 2, bottom |= y == h - 3;
            }
        EXPECT_TRUE(left && right && top && bottom);
        EXPECT_GT(ink, 100);
        // Every round uses the same text, so a leftover would let the check of the remembered text
        // pass without a new transfer.
        bm::Text3LastText.clear();
    }
}

TEST_F(UnicodeDialog, ProceedRefusals) {
    Open([&](frmOrvikText3& d) {
        // The box is still empty here, which gets a message of its own; text without enough ink
        // gets another below.
        d.cmdProceed.DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "No text in first textbox yet");
        // A blank or a full stop at 7 points leaves too little ink: said as such.
        d.cboFontSize.SetListIndex(0);
        for (const char* little : {" ", "."}) {
            boxes.clear();
            d.UniTextBox1.SetText(little);
            d.cmdProceed.DoClick();
            ASSERT_EQ(boxes.size(), 1u) << little;
            EXPECT_EQ(boxes[0].prompt.rfind("Cannot proceed.  ", 0), 0u);
            EXPECT_NE(boxes[0].prompt.find("too little ink"), std::string::npos);
            EXPECT_EQ(boxes[0].title, "Orvik Vevud & Ivedazir AVU Zodere");
            // A refusal leaves the dialog open with both buttons enabled, so the user can correct
            // the text.
            EXPECT_TRUE(d.Loaded());
            EXPECT_TRUE(d.cmdProceed.Enabled());
            EXPECT_TRUE(d.cmdCancel.Enabled());
        }
        d.cmdCancel.DoClick();
    });
    EXPECT_FALSE(request.applied);
    EXPECT_FALSE(host.picTemp.HasPicture());
}

TEST_F(UnicodeDialog, CancelKeepsTheChoicesButNotTheText) {
    bm::Text3LastText = "before";
    bm::Text3LastTranslucentPercent = 35;
    colours = {0x0000C0};
    Open([&](frmOrvikText3& d) {
        // The list goes down from 100 in steps of 5, so 35 is 100 - 13 x 5, at index 13.
        EXPECT_EQ(d.cboTranslucentPercent.ListIndex(), 13);
        EXPECT_EQ(d.UniTextBox1.Text(), "before");
        d.cboFontSize.SetListIndex(9);
        d.cmdTextColor.DoClick();
        d.imgFontStyle[0].Click.Raise();
        d.UniTextBox1.SetText("changed");
        d.cmdCancel.DoClick();
    });
    EXPECT_FALSE(request.applied);
    Open([&](frmOrvikText3& d) {
        EXPECT_EQ(d.cboFontSize.Text(), "16");
        EXPECT_EQ(d.TextColor, 0x0000C0u);
        EXPECT_TRUE(d.UniTextBox1.FontBold());
        // The text set before Cancel is dropped, while the size, colour and bold style chosen in
        // the same opening are back.
        EXPECT_EQ(d.UniTextBox1.Text(), "before");
        d.cmdCancel.DoClick();
    });
}

}  // namespace test_frmOrvikText3

// The multi-line text dialog shown by name for a canvas host: its first use, the six-line
// limit with typing and font changes, the lines as its entry box wraps them, the trimmed ends,
// the colours of the entry box, Proceed with its refusals and the hand-over.
#include "text/frmOrvikText2.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/basOrvikMain_windows.h"
#include "platform/basic/text.h"
#include "tests/text/text_dialog_fixture.h"
#include "text/multiline_text.h"

namespace test_frmOrvikText2 {

namespace {

using text_dialog_fixture::Repeat;
using text_dialog_fixture::Shown;
using text_dialog_fixture::TextDialogTest;
namespace bm = basOrvikMain;
// Colours in these tests keep red in the low byte and blue in the high one, so 0xFF0000 is blue
// and 0x0000FF red; white reads the same both ways.
constexpr uint32_t kWhite = 0xFFFFFF;

class MultiLineDialog : public TextDialogTest {
protected:
    int Open(const std::function<void(frmOrvikText2&)>& drive) { return Show<frmOrvikText2>("frmOrvikText2", drive); }
    // Each byte goes in as one key, so this suits ASCII text; the bytes of an accented letter
    // would arrive as separate keys. A "\r" stands for Enter.
    static void Type(frmOrvikText2& d, const std::string& s) {
        for (char ch : s) d.txbWrite.TypeChar(static_cast<unsigned char>(ch));
    }
    // The six-line rule the slow way, in the box itself: the text set into it and cut one
    // character at a time until the box shows six lines. The dialog keeps out (Busy) meanwhile.
    static std::string CutInTheBox(frmOrvikText2& d, const std::string& text) {
        // With the dialog still at work it would cut the trial texts itself, LineCount would not
        // pass six, and the expected value would merely repeat the dialog's own answer.
        d.Busy = true;
        const std::string kept = text_dialog_fixture::CutOneByOne(text, [&](const std::string& part) {
            d.txbWrite.SetText(part);
            return d.txbWrite.LineCount() <= multiline_text::kMaxLines;
        });
        d.txbWrite.SetText("");
        d.Busy = false;
        return kept;
    }
};

// Arabic letters with spaces, joiners, a vowel mark and two Latin letters, a seeded mix: a letter
// added to a word changes the shape of the one before, and a line may get narrower.
std::string JoiningMix(uint32_t seed, int characters) {
    // Sixteen pieces, to match the remainder taken below; the space stands twice and so comes up
    // about twice as often. Each piece is one UTF-16 unit, so the number of characters is also the
    // length in units.
    static const char* const kPieces[] = {"\xD8\xB3", "\xD9\x84", "\xD8\xA7", "\xD9\x85", "\xD8\xB9", "\xD9\x8A",
                                          "\xD9\x83", "\xD9\x87", "\xD8\xA8", "\xD9\x86", " ", " ", "\xE2\x80\x8D",
                                          "a", "m", "\xD9\x8E"};
    std::string s;
    for (int i = 0; i < characters; ++i) {
        // Unsigned arithmetic wraps at 32 bits, so a seed gives the same text on every run. The
        // piece is picked from bits 8 to 11, because the lowest bits of such a generator repeat
        // quickly: the lowest four come round again after 16 steps.
        seed = seed * 1103515245u + 12345u;
        s += kPieces[(seed >> 8) % 16];
    }
    return s;
}

}  // namespace

TEST_F(MultiLineDialog, TheFirstUse) {
    // The answer is 1 although the dialog is cancelled, so whether anything was applied is read
    // from request.applied.
    EXPECT_EQ(Open([&](frmOrvikText2& d) {
                  EXPECT_EQ(d.Caption(), "WYSIWYG multi-line text entry");
                  EXPECT_EQ(d.Width(), 8085);
                  EXPECT_EQ(d.Height(), 7545);
                  EXPECT_FALSE(d.ControlBox);
                  EXPECT_EQ(d.txbWrite.Text(), "Enter your text");
                  EXPECT_EQ(d.cboFontName.Text(), "Liberation Sans");
                  EXPECT_EQ(d.cboFontSize.Text(), "10");
                  EXPECT_EQ(d.cboFontSize.ListCount(), 20);
                  EXPECT_EQ(d.cboLineSpacing.Text(), "Small");
                  EXPECT_EQ(d.cboMargin.Text(), "1");
                  EXPECT_EQ(d.cboTranslucentPercent.Text(), "100");
                  EXPECT_EQ(d.ckbSuspendClearType.Value(), forms::vbChecked);
                  EXPECT_EQ(d.TextColor, 0u);
                  EXPECT_EQ(d.txbWrite.BackColor.Get(), kWhite);
                  EXPECT_FALSE(d.txbWrite.ContextMenuEnabled()) << "no context menu in the entry box";
                  // rfind with start position 0 can match at the very beginning alone, so this
                  // checks how the remarks start and leaves the rest of the wording free.
                  EXPECT_EQ(d.lblRemarks.Caption().rfind("(1)   Max text lines as they appear in textbox are limited to 6, ", 0), 0u);
                  d.cmdCancel.DoClick();
              }),
              1);
    EXPECT_FALSE(request.applied);
    EXPECT_EQ(bm::Text2LastTranslucentPercent, 100);
}

TEST_F(MultiLineDialog, SixLinesAtMost) {
    Open([&](frmOrvikText2& d) {
        d.txbWrite.SetText("");
        // Five Enters open lines two to six; the sixth Enter does nothing, so the 7 lands behind
        // the 6.
        Type(d, "1\r2\r3\r4\r5\r6\r7");
        EXPECT_EQ(d.txbWrite.LineCount(), 6);
        EXPECT_EQ(d.txbWrite.Text(), "1\r\n2\r\n3\r\n4\r\n5\r\n67") << "Enter refused on the sixth line";
        // Text that wraps into more lines is cut from its end.
        d.txbWrite.SetText("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh");
        EXPECT_EQ(d.txbWrite.LineCount(), 6);
        // The line break after f goes too, since keeping it would open an empty seventh line.
        EXPECT_EQ(d.txbWrite.Text(), "a\r\nb\r\nc\r\nd\r\ne\r\nf");
        EXPECT_EQ(bm::Text2LastText, d.txbWrite.Text());
        // A larger font wraps a long last line further: cut again.
        d.txbWrite.SetText("a\r\nb\r\nc\r\nd\r\ne\r\n" + std::string(40, 'w'));
        ASSERT_EQ(d.txbWrite.LineCount(), 6);
        d.cboFontSize.SetListIndex(19);  // 26 points
        EXPECT_EQ(d.txbWrite.LineCount(), 6);
        // The five short lines take 3 bytes each with their breaks, 15 in all, so the full text
        // has 55 bytes; staying below 50 means at least six of the 40 letters were cut.
        EXPECT_LT(d.txbWrite.Text().size(), 10u + 40u);
        d.cmdCancel.DoClick();
    });
}

TEST_F(MultiLineDialog, ALongPasteKeepsTheLongestStartThatTheBoxShowsInSixLines) {
    struct Case {
        const char* what;
        std::string paste;
        // Index i in the size list is i + 7 points: 3 gives 10, 18 gives 25 and 19 gives 26.
        int fontSizeIndex = 3;  // 10 points
        bool cut = true;
    } cases[] = {
        {"one long word", std::string(700, 'm')},
        {"many short words", Repeat("to be or not to ", 50)},
        {"line breaks", Repeat("line\r\n", 60)},
        {"blank lines", Repeat("\r\n", 100)},
        {"accented letters", Repeat("caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e ", 40)},
        {"CJK", Repeat("\xE4\xB8\xAD\xE6\x96\x87\xE6\xB1\x89\xE5\xAD\x97\xE3\x80\x82", 80)},
        {"emoji, surrogate pairs", Repeat("ok\xF0\x9F\x98\x80\xF0\x9F\x91\x8D", 120)},
        {"a word over the sixth line's end", Repeat("word ", 40) + std::string(400, 'w')},
        {"exactly six lines", "1\r\n2\r\n3\r\n4\r\n5\r\n6", 3, false},
        {"seven lines", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7"},
        {"six lines and a line break", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"},
        // In 25 points the box shows more than six lines of it from 181 characters, and again six
        // lines from 183 characters on; 183 are kept.
        {"joining letters", JoiningMix(198, 400), 18},
    };
    Open([&](frmOrvikText2& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            d.txbWrite.SetText("");
            d.cboFontSize.SetListIndex(c.fontSizeIndex);
            // Taken after the font is set, because the wrapping and thus the expected cut depend
            // on it.
            const std::string expected = CutInTheBox(d, c.paste);
            const bool cut = expected != c.paste;
            // Guards the table itself: a paste meant to be too long that happened to fit would
            // leave the cut untested.
            ASSERT_EQ(cut, c.cut);
            if (cut) {
                ASSERT_FALSE(expected.empty());
            }
            int changes = 0;
            // Connected after the slow cut, whose many SetText calls would otherwise be counted.
            const auto counter = d.txbWrite.Change.Connect([&] { ++changes; });
            d.txbWrite.SetSelText(c.paste);  // as the user pastes
            d.txbWrite.Change.Disconnect(counter);
            ASSERT_EQ(d.txbWrite.Text(), expected);
            EXPECT_LE(d.txbWrite.LineCount(), multiline_text::kMaxLines);
            EXPECT_EQ(bm::Text2LastText, expected);
            // The caret is counted in UTF-16 units, not bytes. Of the seven lines six digits and
            // five breaks are kept, 16 units, and the caret is expected at 15; the uncut six lines
            // leave it at 16.
            const int units = int(basic::Utf8ToUtf16(cut ? expected : c.paste).size());
            EXPECT_EQ(d.txbWrite.SelStart(), cut ? std::max(0, units - 1) : units) << "the caret";
            EXPECT_EQ(changes, cut ? 2 : 1) << "the paste, then the box's text set once to what is kept";
        }
        d.cmdCancel.DoClick();
    });
}

TEST_F(MultiLineDialog, TheLinesAreTakenAsTheBoxWrapsThemAndNoCharacterIsLost) {
    Open([&](frmOrvikText2& d) {
        const std::string word(70, 'm');  // wider than the box: broken inside the word
        d.txbWrite.SetText("first line\r\n\r\n" + word + " tail");
        ASSERT_TRUE(d.SplitWrappedLines());
        ASSERT_GE(d.Lines.size(), 4u);
        EXPECT_EQ(d.Lines[0], "first line");
        EXPECT_EQ(d.Lines[1], " ");
        std::string joined;
        // Joined without separators, a word broken across lines comes out whole again, and a lost
        // character would make the search fail. The space before "tail" is not demanded, as a wrap
        // may swallow it.
        for (size_t i = 2; i < d.Lines.size(); ++i) joined += d.Lines[i];
        EXPECT_EQ(joined.find(word), 0u) << joined;
        EXPECT_NE(joined.find("tail"), std::string::npos);
        EXPECT_EQ(int(d.Lines.size()), d.txbWrite.LineCount());
        d.cmdCancel.DoClick();
    });
}

TEST_F(MultiLineDialog, ProceedTrimsTheEndsAndHandsThePictureOver) {
    Open([&](frmOrvikText2& d) {
        d.txbWrite.SetText("  \r\n caf\xC3\xA9\r\nau lait \r\n\r\n");
        // Index 5 is a margin of 6 pixels, as the list begins at 1; what is remembered is the
        // index.
        d.cboMargin.SetListIndex(5);
        d.cboTranslucentPercent.SetListIndex(4);
        d.cmdProceed.DoClick();
    });
    EXPECT_TRUE(request.applied);
    EXPECT_EQ(bm::Text2LastText, "caf\xC3\xA9\r\nau lait") << "the accent at the end stays";
    EXPECT_EQ(bm::Text2LastTranslucentPercent, 80);
    EXPECT_EQ(bm::Text2LastMargin, 5);
    ASSERT_TRUE(host.picTemp.HasPicture());
    ASSERT_TRUE(host.picTempMask.HasPicture());
    const int w = host.picTemp.InnerWidthPixels(), h = host.picTemp.InnerHeightPixels();
    EXPECT_EQ(host.picTempMask.InnerHeightPixels(), h);
    // Two lines: the margin of 6 around them, nothing but background there.
    for (int i = 0; i < 6; ++i) {
        // Background is 0 in the picture and white in the mask, probed at the left, right and top
        // edges halfway along each side.
        EXPECT_EQ(Shown(host.picTemp, i, h / 2), 0u);
        EXPECT_EQ(Shown(host.picTempMask, w - 1 - i, h / 2), kWhite);
        EXPECT_EQ(Shown(host.picTempMask, w / 2, i), kWhite);
    }
    int ink = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ink += Shown(host.picTempMask, x, y) == 0;
    // An empty picture would pass the margin checks too, so some ink has to be there.
    EXPECT_GT(ink, 100);
}

TEST_F(MultiLineDialog, ProceedRefusesATextOfBlanks) {
    Open([&](frmOrvikText2& d) {
        // The second text holds a tab and a no-break space, so a check for plain spaces alone
        // would let it through.
        for (const char* blank : {"   \r\n  ", "\t\r\n\xC2\xA0"}) {
            boxes.clear();
            d.txbWrite.SetText(blank);
            d.cmdProceed.DoClick();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].prompt, "No text entered yet");
            EXPECT_EQ(boxes[0].title, "Orvik Vevud & Ivedazir AVU Zodere");
            EXPECT_TRUE(d.Loaded());
            EXPECT_TRUE(d.cmdProceed.Enabled());
        }
        d.cmdCancel.DoClick();
    });
    EXPECT_FALSE(host.picTemp.HasPicture());
}

TEST_F(MultiLineDialog, TheEntryBoxStaysReadable) {
    // White text on the white box: the box turns blue; on any other back, white.
    struct Case {
        uint32_t back, text, shown;
    } cases[] = {{kWhite, kWhite, 0xFF0000}, {0x00FFFF, 0x00FFFF, kWhite}, {kWhite, 0x0000FF, kWhite}};
    for (const Case& c : cases) {
        // Set before opening, since the dialog takes its back from here. A yellow back with yellow
        // text must change to white, while red text on white leaves the back alone.
        bm::Text2LastBackColor = int32_t(c.back);
        colours = {c.text};
        Open([&](frmOrvikText2& d) {
            d.cmdTextColor.DoClick();
            EXPECT_EQ(d.TextColor, c.text);
            EXPECT_EQ(d.txbWrite.BackColor.Get(), c.shown) << std::hex << c.text;
            EXPECT_EQ(d.txbWrite.ForeColor.Get(), c.text);
            d.cmdCancel.DoClick();
        });
        EXPECT_EQ(bm::Text2LastBackColor, int32_t(c.shown));
        EXPECT_EQ(bm::Text2LastTextColor, int32_t(c.text));
        // -1 is no colour, so the next round does not open with this round's text colour.
        bm::Text2LastTextColor = -1;
    }
}

TEST_F(MultiLineDialog, WithoutACanvasSizeItClosesAnsweringNotApplied) {
    request.width = 0;
    bool driven = false;
    Open([&](frmOrvikText2&) { driven = true; });
    EXPECT_FALSE(driven);
    EXPECT_FALSE(request.applied);
    EXPECT_FALSE(forms::IsFormLoaded<frmOrvikText2>());
}

TEST_F(MultiLineDialog, TheChoicesAreRememberedAfterCancel) {
    Open([&](frmOrvikText2& d) {
        d.txbWrite.SetText("kept");
        d.cboLineSpacing.SetListIndex(4);
        d.imgFontStyle[1].Click.Raise();
        d.ckbSuspendClearType.SetValue(forms::vbUnchecked);
        d.cmdCancel.DoClick();
    });
    // The second opening shows what the first left behind; here the text survives Cancel too,
    // unlike in the Unicode dialog.
    Open([&](frmOrvikText2& d) {
        EXPECT_EQ(d.txbWrite.Text(), "kept");
        EXPECT_EQ(d.cboLineSpacing.Text(), "Extra");
        EXPECT_TRUE(d.FontStyleOn[1]);
        EXPECT_TRUE(d.txbWrite.FontItalic.Get());
        EXPECT_EQ(d.ckbSuspendClearType.Value(), forms::vbUnchecked);
        d.cmdCancel.DoClick();
    });
}

}  // namespace test_frmOrvikText2

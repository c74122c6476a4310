// The lines a multi-line text box shows (wrapped at its width, also while hidden), where each
// starts with line breaks counted two, its caret positions; and the edit window a user control
// makes: its styles, its width limit with real typing and pasting (keys, its menu, the middle
// button), its text and selection.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <string>

#include "platform/win/sound.h"

#include "platform/forms/controls.h"
#include "platform/forms/editwindow.h"
#include "platform/forms/usercontrol.h"

#include "tests/test_util/edit_menu.h"

namespace test_edit_lines {

namespace {

// ScrollBars, font and size are set before Load, so the tests can read the box both without a
// widget and with one. The width of 200 pixels with a fixed font is what decides where the sample
// texts wrap.
class LinesForm : public forms::Form {
public:
    forms::TextBox box{*this};
    LinesForm() {
        box.MultiLine = true;
        box.ScrollBars = 2;
        box.FontName = "DejaVu Sans";
        box.FontSize = 10;
        box.Move(0, 0, 200 * forms::TwipsPerPixel, 120 * forms::TwipsPerPixel);
    }
};

// A bare user control whose one job here is to be the container that EditForm puts its edit window
// in.
struct Host : forms::UserControl {
    explicit Host(forms::Form& f) : forms::UserControl(f) {}
};

// host is declared before edit, so it is built first and destroyed last, and the container pointer
// given to edit stays valid for as long as edit lives.
class EditForm : public forms::Form {
public:
    Host host{*this};
    forms::EditWindow edit{*this};
    EditForm() {
        host.Move(0, 0, 200 * forms::TwipsPerPixel, 40 * forms::TwipsPerPixel);
        edit.SetContainer(&host);
        edit.Move(0, 0, 120 * forms::TwipsPerPixel, 24 * forms::TwipsPerPixel);
    }
    // Makes the edit window one line in 13-pixel DejaVu Sans and gives its line the focus.
    QLineEdit* MakeOneLine(int32_t style) {
        // The tests call this after Load. The window starts with an empty text, so whatever it
        // holds later came from typing, pasting or SetText.
        edit.Create(style, "");
        gdi::LOGFONT lf;
        // In GDI a negative lfHeight asks for the character height, without the internal leading
        // that a positive cell height includes.
        lf.lfHeight = -13;
        lf.lfFaceName = "DejaVu Sans";
        gdi::HFONT font = gdi::CreateFontIndirect(&lf);
        edit.SetFont(font);
        // The handle goes away here while the edit window lives on; the tests type and measure
        // text after this point.
        gdi::DeleteObject(font);
        // findChild gives null when the edit window holds no QLineEdit, so callers assert the
        // result before they send keys to it.
        auto* line = edit.Widget()->findChild<QLineEdit*>();
        if (line) line->setFocus();
        return line;
    }
};

// Asks the box for the start of each shown line in turn. For "ab\r\ncd" in a wide enough box the
// result is {0, 4}.
std::vector<int> Starts(forms::TextBox& b) {
    std::vector<int> s;
    for (int i = 0; i < b.LineCount(); ++i) s.push_back(b.LineIndex(i));
    return s;
}

}  // namespace

TEST(EditLines, AMultiLineBoxCountsTheLinesItShows) {
    // The 60 letters have no space, so their wrap has to fall inside the word, while the second
    // text can wrap at its spaces.
    const std::string long_word(60, 'm'), words = "alpha beta gamma delta epsilon zeta eta theta iota kappa";
    // Paragraphs are counted by breaks plus one: "a\r\nb\r\n\r\nc" has three breaks and so four,
    // one of them empty, and "x\r\n" has two because its final break opens an empty last one.
    struct Case {
        std::string text;
        bool wraps;  // into more lines than its paragraphs
        int paragraphs;
    } cases[] = {{"", false, 1}, {"one", false, 1}, {"a\r\nb\r\n\r\nc", false, 4}, {"x\r\n", false, 2},
                 {long_word, true, 1}, {words, true, 1}};
    for (const Case& c : cases) {
        LinesForm f;
        f.box.SetText(c.text);
        EXPECT_EQ(f.box.LineCount(), c.paragraphs) << "before the widget: one line a paragraph";
        // From here the count comes from a real layout, so long paragraphs may add lines; the form
        // is never shown, which proves that wrapping does not wait for visibility.
        f.Load();  // made, never shown
        const int n = f.box.LineCount();
        EXPECT_GE(n, c.paragraphs) << c.text;
        EXPECT_EQ(n > c.paragraphs, c.wraps) << c.text;
        const std::vector<int> s = Starts(f.box);
        EXPECT_EQ(s.front(), 0);
        // Starts must rise strictly: two lines with one start would mean that a line, even an
        // empty one, did not count its break.
        for (size_t i = 1; i < s.size(); ++i) EXPECT_GT(s[i], s[i - 1]);
        // Valid indexes run from 0 to n - 1, so n is the first one past the end.
        EXPECT_EQ(f.box.LineIndex(n), -1) << "no such line";
        forms::Unload(f);
    }
    // Line breaks count two, as in the box's text; a wrap at a space starts after it.
    LinesForm f;
    f.Load();
    f.box.SetText("ab\r\ncd");
    // a is 0, b is 1, the break takes 2 and 3, so c starts the second line at 4.
    EXPECT_EQ(Starts(f.box), (std::vector<int>{0, 4}));
    f.box.SetText(words);
    const std::vector<int> s = Starts(f.box);
    ASSERT_GT(s.size(), 1u);
    // s[1] - 1 is the last character of the first line: the space stays with the line it ends.
    EXPECT_EQ(words[size_t(s[1] - 1)], ' ');
    // A narrower box wraps into more lines.
    const int wide = f.box.LineCount();
    // The text is not set again, so the new width alone has to cause the new wrapping.
    f.box.SetWidth(100 * forms::TwipsPerPixel);
    EXPECT_GT(f.box.LineCount(), wide);
    forms::Unload(f);
}

TEST(EditLines, ATextIsCountedAsTheBoxWouldShowItWithoutBeingSet) {
    const std::string words = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi";
    // The samples mix what can move a wrap: a word without spaces, tabs, a run of spaces, a lone
    // return, a final break and characters of several bytes.
    const std::string texts[] = {
        "",
        std::string(90, 'm'),  // broken inside the word
        words,
        "a\r\nb\r\n\r\nc\r\n",
        "tab\tstops\tare\twide\ttoo\tin\tthe\tbox\tand\tthey\twrap",
        "caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e na\xC3\xAFve e\xCC\x81t\xC3\xA9 d\xC3\xA9j\xC3\xA0 vu encore",
        "\xE4\xB8\xAD\xE6\x96\x87\xE6\xB1\x89\xE5\xAD\x97\xE3\x80\x82\xE6\x96\x87\xE5\xAD\x97\xE6\xB1\x89"
        "\xE4\xB8\xAD\xE6\x96\x87\xE6\xB1\x89\xE5\xAD\x97\xE3\x80\x82\xE6\x96\x87\xE5\xAD\x97\xE6\xB1\x89",
        "smile \xF0\x9F\x98\x80\xF0\x9F\x98\x80 family \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D"
        "\xF0\x9F\x91\xA7 flag \xF0\x9F\x87\xA9\xF0\x9F\x87\xAA" " and more words to wrap",
        "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85 mixed with latin words here",
        "line\xE2\x80\xA8separator and a lone\rreturn",
        "trailing spaces                                                  x",
    };
    // Each look varies something that can change the room for text or its layout. The shown flag
    // picks Show or Load, so the counts are compared on a visible box as well as on hidden ones.
    struct Look {
        int widthPixels, scrollBars, alignment;
        bool shown;
    } looks[] = {{200, 2, 0, false}, {130, 2, 2, false}, {200, 3, 0, false}, {170, 0, 1, true}};
    for (const Look& look : looks) {
        LinesForm f;
        f.box.Move(0, 0, look.widthPixels * forms::TwipsPerPixel, 120 * forms::TwipsPerPixel);
        f.box.ScrollBars = look.scrollBars;
        f.box.Alignment = look.alignment;
        int changes = 0;
        f.box.Change.Connect([&] { ++changes; });
        look.shown ? f.Show() : f.Load();
        for (const std::string& text : texts) {
            // Every leading part, by whole UTF-8 sequences.
            for (size_t end = 0; end <= text.size(); ++end) {
                // Bytes of the form 10xxxxxx continue a UTF-8 sequence, so a cut before one is
                // skipped. In the sample starting with "caf", a cut at 4 would part C3 from A9;
                // cuts at 3 and 5 are tried.
                if (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) continue;
                const std::string part = text.substr(0, end);
                f.box.SetText("held");
                // Reset after the text is set, so that a Change raised by SetText is not blamed on
                // the counting.
                changes = 0;
                const int counted = f.box.LineCountOf(part, 1000);
                EXPECT_EQ(f.box.Text(), "held");
                EXPECT_EQ(changes, 0);
                f.box.SetText(part);
                // The box's own count for the same text is the reference, so no expected numbers
                // are written down and the test holds for different font metrics.
                ASSERT_EQ(counted, f.box.LineCount()) << look.widthPixels << " px: " << part;
            }
        }
        // Counting stops past the limit.
        const std::string many = words + "\r\n" + words + "\r\n" + words + "\r\nend";
        f.box.SetText(many);
        const int all = f.box.LineCount();
        // The limit of 2 below must be well under the true count, or stopping early would look the
        // same as counting to the end.
        ASSERT_GT(all, 3);
        // A result of limit + 1 means "more than the limit". With limit 2 that is 3, and with
        // limit all - 1 it equals the full count.
        EXPECT_EQ(f.box.LineCountOf(many, 2), 3);
        EXPECT_EQ(f.box.LineCountOf(many, all), all);
        EXPECT_EQ(f.box.LineCountOf(many, all - 1), all);
        forms::Unload(f);
    }
    // Before its widget the box counts paragraphs, as LineCount does.
    LinesForm f;
    // The form is not loaded, so the 90 letters count as one paragraph, and with "a" that makes 2.
    EXPECT_EQ(f.box.LineCountOf("a\r\n" + std::string(90, 'm'), 1000), 2);
}

TEST(EditLines, TheCaretOfAMultiLineBoxCountsLineBreaksTwo) {
    LinesForm f;
    f.Load();
    f.box.SetText("ab\r\ncd");
    // 5 lies between c and d when the break counts two; the Qt document counts it as one
    // character, hence 4.
    f.box.SetSelStart(5);
    auto* e = static_cast<QPlainTextEdit*>(f.box.Widget());
    EXPECT_EQ(e->textCursor().position(), 4) << "the edit counts the break as one";
    f.box.SetSelStart(0);
    e->setFocus();
    // From 0, End goes behind b and Down then lands behind d, so X is appended. The text then has
    // 7 characters, which is also the caret's place.
    QTest::keyClick(e, Qt::Key_End);
    QTest::keyClick(e, Qt::Key_Down);
    QTest::keyClicks(e, "X");
    EXPECT_EQ(f.box.Text(), "ab\r\ncdX");
    EXPECT_EQ(f.box.SelStart(), 7);
    EXPECT_EQ(f.box.LineIndex(-1), 4) << "the caret's line";
    forms::Unload(f);
}

TEST(EditLines, TheEditWindowKeepsItsStylesAndText) {
    using namespace forms;
    EditForm f;
    EXPECT_FALSE(f.edit.Made());
    f.Load();
    EXPECT_FALSE(f.edit.HasWidget()) << "no window before it is made";
    f.edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL, "one\r\ntwo");
    ASSERT_TRUE(f.edit.HasWidget());
    EXPECT_EQ(f.edit.Text(), "one\r\ntwo");
    EXPECT_EQ(f.edit.TextLength(), 8);
    // An end of -1 selects to the end of the text. 5 is the t of "two", after three letters and a
    // break of two, and the length is 8.
    f.edit.SetSel(5, -1);
    EXPECT_EQ(f.edit.SelStart(), 5);
    EXPECT_EQ(f.edit.SelEnd(), 8);
    // Typing replaces the selection, as it would for a user, so "two" gives way to "2" and the
    // break stays.
    f.edit.UserTypes("2");
    EXPECT_EQ(f.edit.Text(), "one\r\n2");
    // The making styles stay; the edge bits change on FrameChanged.
    f.edit.SetWindowLong(GWL_STYLE, WS_CHILD);
    // WS_VISIBLE is dropped because the new value lacks it, but both ES_ bits survive although the
    // new value lacks them too.
    EXPECT_EQ(f.edit.GetWindowLong(GWL_STYLE), WS_CHILD | ES_MULTILINE | ES_AUTOHSCROLL);
    f.edit.SetWindowLong(GWL_EXSTYLE, WS_EX_CLIENTEDGE);
    // The extended style is stored at once, yet the edge keeps its old size until FrameChanged
    // applies it.
    EXPECT_EQ(f.edit.EdgePixels(), 0);
    f.edit.FrameChanged();
    EXPECT_EQ(f.edit.EdgePixels(), 2);
    f.edit.Destroy();
    EXPECT_FALSE(f.edit.HasWidget());
    EXPECT_EQ(f.edit.Text(), "");
    forms::Unload(f);
}

TEST(EditLines, OneLineWithoutAutoScrollTakesOnlyWhatFits) {
    using namespace forms;
    for (bool autoScroll : {false, true}) {
        EditForm f;
        f.Load();
        // Both runs differ in ES_AUTOHSCROLL alone, so that bit must account for the different
        // outcome.
        auto* line = f.MakeOneLine(WS_CHILD | WS_VISIBLE | WS_TABSTOP | (autoScroll ? ES_AUTOHSCROLL : 0));
        ASSERT_NE(line, nullptr);
        QTest::keyClicks(line, QString(60, 'W'));
        const size_t typed = f.edit.Text().size();
        if (autoScroll) {
            EXPECT_EQ(typed, 60u);
        } else {
            // The bounds are loose because the exact count depends on the font's width for W; the
            // check against 120, the edit window's width in pixels, is the strict one.
            EXPECT_GT(typed, 3u);
            EXPECT_LT(typed, 20u) << "typing stops at the right edge";
            EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), 120);
        }
        forms::Unload(f);
    }
}

TEST(EditLines, APasteWiderThanOneLineKeepsTheCharactersThatFit) {
    using namespace forms;
    int beeps = 0;
    win::SetBeeper([&] { ++beeps; });
    EditForm f;
    f.Load();
    auto* line = f.MakeOneLine(WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    ASSERT_NE(line, nullptr);
    const int room = line->contentsRect().width() - 5;
    auto wide = [](const char* unit) {
        QString s;
        for (int i = 0; i < 80; ++i) s += QString::fromUtf8(unit);
        return s;
    };
    // The menu's Paste, as the user picks it from the menu the right button opens; it runs once
    // the menu has closed.
    auto menuPaste = [line] { testutil::PasteFromEditMenu(line); };
    // The way of pasting is a callable, so the keys and the menu pass through the same checks. The
    // last two units take two UTF-16 units each, which makes a character cut in half show up.
    struct Case {
        const char* name;
        const char* unit;  // pasted 80 times
        std::function<void()> paste;
    } cases[] = {
        {"W with the keys", "W", [line] { QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier); }},
        {"W from the menu", "W", menuPaste},
        {"e and its accent with the keys", "e\u0301", [line] { QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier); }},
        {"a character beyond U+FFFF from the menu", "\U00020000", menuPaste},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.edit.SetText("");
        QTest::keyClicks(line, "ab");
        // The caret now stands between a and b, so the paste has to leave room for the b behind
        // it.
        QTest::keyClick(line, Qt::Key_Left);
        beeps = 0;
        QApplication::clipboard()->setText(wide(c.unit));
        c.paste();
        // "a", then as much of the paste as fits, then "b": whole characters only.
        const QString t = line->text();
        const QString unit = QString::fromUtf8(c.unit);
        ASSERT_GT(t.size(), 2 + unit.size()) << "a part of the paste is taken";
        EXPECT_LT(t.size(), 2 + 80 * unit.size());
        EXPECT_EQ(t.front(), QChar('a'));
        EXPECT_EQ(t.back(), QChar('b'));
        // QString sizes count UTF-16 units. With a unit of size 2, a remainder of 1 would mean a
        // lost accent or half a surrogate pair.
        EXPECT_EQ((t.size() - 2) % unit.size(), 0);
        EXPECT_EQ(t.mid(1, t.size() - 2), unit.repeated(int((t.size() - 2) / unit.size())));
        EXPECT_LE(line->fontMetrics().horizontalAdvance(t), room);
        // The final b is one unit, so size - 1 is the place just before it.
        EXPECT_EQ(line->cursorPosition(), t.size() - 1) << "the caret after what was taken";
        EXPECT_EQ(t.toStdString(), f.edit.Text()) << "the window's text is the line's";
        EXPECT_EQ(beeps, 1) << "the rest is refused with a beep";
        // A full line refuses a paste whole.
        c.paste();
        EXPECT_EQ(line->text(), t);
        // The counter runs on from the first paste, so 2 means exactly one more beep for the
        // refused one.
        EXPECT_EQ(beeps, 2);
    }
    // What fits is taken whole, without a beep.
    f.edit.SetText("");
    beeps = 0;
    QApplication::clipboard()->setText("WWW");
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.edit.Text(), "WWW");
    EXPECT_EQ(beeps, 0);
    forms::Unload(f);
    // The beeper refers to this test's local counter, so it is taken out before the counter goes
    // out of scope.
    win::SetBeeper(nullptr);
}

}  // namespace test_edit_lines

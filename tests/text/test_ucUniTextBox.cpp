// The Unicode text box on a host form: its edit window made by the styles, the edges, the font
// members, the saved settings, the text in and out (beyond U+FFFF too), the width limit of one
// line, and its services: the font for a picture box and the clipped printing, with CJK text and
// combining marks.
#include <gtest/gtest.h>

#include <string>

#include "platform/forms/editwindow.h"
#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"
#include "text/text_ink.h"
#include "text/ucUniTextBox.h"

namespace test_ucUniTextBox {

namespace {

using forms::EditWindow;
// The paper colour of the print tests; FindInk takes what differs from it as ink.
constexpr uint32_t kWhite = 0xFFFFFF;

struct BoxHost : forms::Form {
    // The box is built with its host before the constructor body runs, so its size and layout can
    // be set there. The edit window follows only with Load, which the tests call themselves.
    ucUniTextBox box{*this};
    explicit BoxHost(const forms::PropertyBag& layout = {}) {
        SetScaleMode(forms::vbPixels);
        // Move takes twips whatever the scale mode, hence the factor; the box is 200 by 40 pixels.
        box.Move(0, 0, 200 * forms::TwipsPerPixel, 40 * forms::TwipsPerPixel);
        box.SetLayout(layout);
    }
    // Unloads while the box still exists, since members are destroyed after the destructor's body.
    ~BoxHost() override { forms::Unload(*this); }
};

// The edit window's place in the box in pixels.
struct Place {
    int x, y, w, h;
    bool operator==(const Place&) const = default;
};
// The edit window reports its place in twips; in pixels it can be compared with the border widths.
Place PlaceOf(const EditWindow& e) {
    return {forms::TwipsToPixels(e.Left()), forms::TwipsToPixels(e.Top()), forms::TwipsToPixels(e.Width()),
            forms::TwipsToPixels(e.Height())};
}

}  // namespace

TEST(UniTextBox, RestoreMakesTheEditWindow) {
    BoxHost h;
    EXPECT_FALSE(h.box.EditWindow().Made()) << "none before the start";
    // There is no window yet to take the text, so the box has to keep it and hand it over when
    // Load makes the window.
    h.box.SetText("before");
    h.Load();
    ucUniTextBox& b = h.box;
    ASSERT_TRUE(b.EditWindow().Made());
    EXPECT_EQ(b.BorderStyle(), 1);
    EXPECT_EQ(b.FontCharSet(), 134);
    EXPECT_EQ(b.FontSize(), 0);
    EXPECT_EQ(b.Font(), "");
    EXPECT_FALSE(b.MultiLine());
    EXPECT_EQ(b.ScaleWidth(), 200);
    EXPECT_EQ(b.ScaleHeight(), 40);
    EXPECT_EQ(b.ScaleModeCode(), 3) << "the host's pixels";
    EXPECT_EQ(b.Text(), "before") << "the text set before the window exists";
    // Border style 1 takes one pixel on each side: 200 - 2 = 198 and 40 - 2 = 38.
    EXPECT_EQ((PlaceOf(b.EditWindow())), (Place{1, 1, 198, 38}));
    EXPECT_EQ(b.EditWindow().GetWindowLong(forms::GWL_EXSTYLE), forms::WS_EX_STATICEDGE);
    EXPECT_EQ(b.EditWindow().EdgePixels(), 1);
    EXPECT_TRUE(b.EditWindow().HasWidget());
}

TEST(UniTextBox, TheStylesOfTheEditWindow) {
    using namespace forms;
    // Scroll bars count only with several lines, so the first case has none despite its 3. With
    // several lines, horizontal auto-scroll is left out for the vertical bar alone, and that makes
    // the lines wrap. Vertical auto-scroll is there without bars and with the vertical bar alone.
    struct Case {
        bool multi;
        int bars;
        int32_t style;
    } cases[] = {
        {false, 3, ES_NOHIDESEL},
        {true, 0, ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | ES_NOHIDESEL},
        {true, 1, WS_HSCROLL | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN | ES_NOHIDESEL},
        {true, 2, WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL},
        {true, 3, WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN | ES_NOHIDESEL},
        {true, 5, ES_NOHIDESEL},  // no such bars: one line
    };
    for (const Case& c : cases) {
        BoxHost h;
        h.Load();
        // Typed before the settings change, so that the text has to survive the new edit window
        // they call for.
        h.box.EditWindow().UserTypes("kept");
        h.box.SetScrollBars(c.bars);
        h.box.SetMultiLine(c.multi);
        EXPECT_EQ(h.box.EditWindow().GetWindowLong(GWL_STYLE), WS_CHILD | WS_VISIBLE | WS_TABSTOP | c.style)
            << c.multi << " " << c.bars;
        EXPECT_EQ(h.box.Text(), "kept") << "a new window keeps the typed text";
    }
}

TEST(UniTextBox, BorderStyleInsetsTheEditWithItsEdge) {
    // The inset in pixels equals the border style: 4 leaves 200 - 8 = 192 by 40 - 8 = 32. Styles 1
    // and 2 also give the window an edge of that width; 0 and 4 give it none.
    struct Case {
        int border;
        Place place;
        int32_t ex;
        int edge;
    } cases[] = {{0, {0, 0, 200, 40}, 0, 0},
                 {1, {1, 1, 198, 38}, forms::WS_EX_STATICEDGE, 1},
                 {2, {2, 2, 196, 36}, forms::WS_EX_CLIENTEDGE, 2},
                 {4, {4, 4, 192, 32}, 0, 0}};
    for (const Case& c : cases) {
        BoxHost h;
        h.Load();
        h.box.SetBorderStyle(c.border);
        EXPECT_EQ(PlaceOf(h.box.EditWindow()), c.place) << c.border;
        EXPECT_EQ(h.box.EditWindow().GetWindowLong(forms::GWL_EXSTYLE), c.ex) << c.border;
        EXPECT_EQ(h.box.EditWindow().EdgePixels(), c.edge) << c.border;
    }
}

TEST(UniTextBox, FontMembersAndTheSavedSettings) {
    // The layout goes in before Load, so the settings are restored when the edit window is made.
    forms::PropertyBag layout;
    layout.Set("Font", std::string("DejaVu Serif"));
    layout.Set("BackColor", double(0x00FFEE));
    layout.Set("ForeColor", double(0x112233));
    layout.Set("MultiLine", true);
    layout.Set("ScrollBars", 2.0);
    BoxHost h(layout);
    h.Load();
    ucUniTextBox& b = h.box;
    EXPECT_EQ(b.ControlFontNow().name, "DejaVu Serif");
    EXPECT_EQ(b.Font(), "") << "the restored face is the control font's, not the property's";
    EXPECT_EQ(b.BackColor(), 0x00FFEEu);
    EXPECT_EQ(b.ForeColor(), 0x112233u);
    EXPECT_TRUE(b.MultiLine());
    EXPECT_EQ(b.TextWidth(), 0) << "a multi-line box has no width of its text";
    EXPECT_EQ(b.EditWindow().BackColour(), 0x00FFEEu);
    EXPECT_EQ(b.EditWindow().ForeColour(), 0x112233u);

    // Saved before any size: the size clamped to 7, which stays.
    forms::PropertyBag saved = b.SaveLayout();
    // The default of -99 is none of the expected values, so a setting that was not saved fails its
    // check.
    auto number = [&](const char* n) { return saved.ReadProperty(n, -99); };
    EXPECT_EQ(number("Font.Size"), 7);
    // Saving is not a mere read: it raises the unset size 0 to the lower limit of 7 in the box
    // itself.
    EXPECT_EQ(b.FontSize(), 7);
    EXPECT_EQ(number("ScaleMode"), 3);
    EXPECT_EQ(number("BorderStyle"), 1);
    EXPECT_EQ(number("ScrollBars"), 2);
    EXPECT_EQ(number("Font.CharSet"), 134);
    EXPECT_EQ(saved.ReadProperty("MultiLine", false), true);
    EXPECT_EQ(saved.ReadProperty("Font", std::string("?")), "");

    // Sizes are held between 7 and 64. The 20 comes last because the font checked below is built
    // from it.
    for (auto [given, kept] : {std::pair{3, 7}, {100, 64}, {20, 20}}) {
        b.SetFontSize(given);
        EXPECT_EQ(b.FontSize(), kept);
    }
    b.SetFont("DejaVu Sans");
    b.SetFontBold(true);
    b.SetFontItalic(true);
    b.SetFontUnderLine(true);
    b.SetFontCharSet(128);
    gdi::LOGFONT lf;
    ASSERT_TRUE(gdi::GetObject(b.EditFont(), sizeof lf, &lf));
    // 20 * 96 / 72 is 26.67, rounded to 27; the minus sign asks for the character height.
    EXPECT_EQ(lf.lfHeight, -27) << "20 points at 96 pixels an inch";
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfCharSet, 128);
    EXPECT_EQ(lf.lfQuality, gdi::NONANTIALIASED_QUALITY);
    EXPECT_EQ(lf.lfFaceName, "DejaVu Sans");
    EXPECT_EQ(b.EditWindow().Font().lfFaceName, "DejaVu Sans") << "the edit shows it";
}

TEST(UniTextBox, TheTextInAndOut) {
    BoxHost h;
    h.Load();
    ucUniTextBox& b = h.box;
    EXPECT_EQ(b.Text(), "");
    const std::string wide = "\xF0\x9F\x98\x80 \xE4\xB8\xAD";  // U+1F600, a space, U+4E2D
    b.SetText(wide);
    EXPECT_EQ(b.Text(), wide);
    // The length counts UTF-16 units, not bytes or characters: 2 for U+1F600, 1 for the space and
    // 1 for U+4E2D, while the string itself has 8 bytes.
    EXPECT_EQ(b.EditWindow().TextLength(), 4) << "a surrogate pair and two more units";
    b.doSetFocus();
    EXPECT_EQ(b.EditWindow().SelStart(), 4);
    EXPECT_EQ(b.EditWindow().SelEnd(), 4) << "the caret after the last character, nothing selected";
}

TEST(UniTextBox, OneLineRefusesWhatDoesNotFitItsWidth) {
    BoxHost h;
    h.Load();
    ucUniTextBox& b = h.box;
    b.SetFont("DejaVu Sans");
    b.SetFontSize(12);
    // Each letter is typed on its own, and one that would make the line wider than the box is
    // refused. The text stays as it was, so further letters change nothing.
    for (int i = 0; i < 100; ++i) b.EditWindow().UserTypes("W");
    const std::string typed = b.Text();
    EXPECT_GT(typed.size(), 5u);
    EXPECT_LT(typed.size(), 100u) << "typing stops at the right edge";
    EXPECT_LE(b.TextWidth(), b.ScaleWidth());
    // Code may set a longer text.
    b.SetText(std::string(100, 'W'));
    EXPECT_EQ(b.Text().size(), 100u);
    // With several lines and no horizontal auto-scroll it wraps instead.
    b.SetScrollBars(2);
    b.SetMultiLine(true);
    b.SetText("");
    for (int i = 0; i < 40; ++i) b.EditWindow().UserTypes("W");
    EXPECT_EQ(b.Text().size(), 40u);
}

TEST(UniTextBox, APasteWiderThanTheBoxKeepsItsFirstPart) {
    BoxHost h;
    h.Load();
    ucUniTextBox& b = h.box;
    b.SetFont("DejaVu Sans");
    b.SetFontSize(12);
    b.EditWindow().UserTypes("AB");
    const std::string han = "\xE4\xB8\xAD";  // U+4E2D
    std::string pasted;
    // Sixty characters of 3 bytes each, far more than 200 pixels can hold at this size.
    for (int i = 0; i < 60; ++i) pasted += han;
    b.EditWindow().UserTypes(pasted);
    const std::string t = b.Text();
    // More than 5 bytes means more than one pasted character after "AB", as the cut falls between
    // whole characters.
    ASSERT_GT(t.size(), 2 + han.size()) << "the paste is not dropped whole";
    EXPECT_LT(t.size(), 2 + pasted.size());
    EXPECT_EQ(t.substr(0, 2), "AB");
    EXPECT_EQ((t.size() - 2) % han.size(), 0u) << "whole characters";
    // What was kept must be the start of the paste, with nothing skipped in the middle.
    EXPECT_EQ(t.substr(2), pasted.substr(0, t.size() - 2));
    EXPECT_LE(b.TextWidth(), b.ScaleWidth());
}

TEST(UniTextBox, CreateCustomFontAndClippedPrinting) {
    BoxHost h;
    h.Load();
    ucUniTextBox& b = h.box;
    b.SetFont("Arial Unicode MS");
    b.SetFontSize(20);
    forms::Surface pic;
    pic.BackColor = kWhite;
    pic.SetInnerSize(120, 50);
    pic.Cls();
    // Leaves the box's font selected in the picture's device context, which is where it is read
    // back from below.
    b.CreateCustomFont(pic);
    gdi::LOGFONT lf, edit;
    ASSERT_TRUE(gdi::GetObject(gdi::GetCurrentObject(pic.hDC(), gdi::OBJ_FONT), sizeof lf, &lf));
    ASSERT_TRUE(gdi::GetObject(b.EditFont(), sizeof edit, &edit));
    EXPECT_EQ(lf.lfHeight, edit.lfHeight);
    EXPECT_EQ(lf.lfFaceName, edit.lfFaceName);
    EXPECT_EQ(lf.lfCharSet, edit.lfCharSet);

    // Clipped to (10, 5)-(40, 30): nothing outside it changes.
    gdi::HDC dc = pic.hDC();
    // The text colour and the background mode are set on the device context by the caller before
    // doPrint.
    gdi::SetTextColor(dc, 0);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    // The last four numbers are left, top, right and bottom. Right and bottom are outside the
    // clip, so the last column that may hold ink is 39 and the last row 29.
    b.doPrint("WWWW\xE4\xB8\xAD", dc, 10, 5, 40, 30);
    const text_ink::InkBox ink = text_ink::FindInk(pic, kWhite);
    ASSERT_TRUE(ink.found);
    EXPECT_GE(ink.left, 10);
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.right, 39);
    EXPECT_LE(ink.bottom, 29);
    // Ink in the very last column shows that the clip ended the text, and not that the text
    // happened to be short.
    EXPECT_EQ(ink.right, 39) << "the text runs on beyond the clip";
}

TEST(UniTextBox, CjkAndCombiningTextPrints) {
    BoxHost h;
    h.Load();
    ucUniTextBox& b = h.box;
    b.SetFont("Arial Unicode MS");
    b.SetFontSize(24);
    // Prints on a fresh picture each time, so the ink box found belongs to this text alone.
    auto printed = [&](const std::string& text) {
        forms::Surface pic;
        pic.BackColor = kWhite;
        pic.SetInnerSize(400, 60);
        pic.Cls();
        b.CreateCustomFont(pic);
        gdi::SetTextColor(pic.hDC(), 0);
        gdi::SetBkMode(pic.hDC(), gdi::TRANSPARENT);
        b.doPrint(text, pic.hDC(), 1, 1, 400, 60);
        return text_ink::FindInk(pic, kWhite);
    };
    // Chinese, Japanese kana and Korean Hangul all have glyphs: each square of ink about a
    // character wide.
    for (const char* s : {"\xE4\xB8\xAD", "\xE3\x81\x82", "\xED\x95\x9C"}) {
        const text_ink::InkBox one = printed(s);
        ASSERT_TRUE(one.found) << s;
        // 24 points are 32 pixels, so 15 is about half a character: enough to tell a full glyph
        // from a dot or a thin mark.
        EXPECT_GT(one.Width(), 15) << s;
        EXPECT_GT(one.Height(), 15) << s;
    }
    // A combining acute sits on its letter: no wider than the letter, and higher.
    const text_ink::InkBox e = printed("e"), accented = printed("e\xCC\x81");
    ASSERT_TRUE(e.found && accented.found);
    // An accent printed beside the letter would widen the ink by more than the 2 pixels allowed.
    // The smaller top below means that the ink starts higher up.
    EXPECT_LE(accented.Width(), e.Width() + 2);
    EXPECT_LT(accented.top, e.top - 2);
}

// Right-to-left text prints from the right: the first word ends the line on the right, its
// letters joined (Arabic) and in reading order, as it prints alone.
TEST(UniTextBox, RightToLeftTextPrintsFromTheRight) {
    BoxHost h;
    h.Load();
    ucUniTextBox& b = h.box;
    b.SetFont("Arial Unicode MS");
    b.SetFontSize(24);
    for (const auto& [line, first] : {std::pair<std::string, std::string>{"שלום עולם", "שלום"},
                                      std::pair<std::string, std::string>{"مرحبا بالعالم", "مرحبا"}}) {
        SCOPED_TRACE(first);
        forms::Surface whole, word;
        int lineW = 0, wordW = 0;
        // Both pictures are measured first, because the place of the single word depends on both
        // widths.
        for (forms::Surface* pic : {&whole, &word}) {
            pic->BackColor = kWhite;
            pic->SetInnerSize(400, 60);
            pic->Cls();
            b.CreateCustomFont(*pic);
            gdi::SetTextColor(pic->hDC(), 0);
            gdi::SetBkMode(pic->hDC(), gdi::TRANSPARENT);
            gdi::SIZE sz{};
            ASSERT_TRUE(gdi::GetTextExtentPoint32(pic->hDC(), pic == &whole ? line : first, &sz));
            (pic == &whole ? lineW : wordW) = sz.cx;
        }
        ASSERT_GT(lineW, wordW + 10);
        b.doPrint(line, whole.hDC(), 1, 1, 400, 60);
        // Puts the word where it should end the line: with a line of 200 and a word of 80 pixels
        // it starts at 1 + 200 - 80 = 121.
        b.doPrint(first, word.hDC(), 1 + lineW - wordW, 1, 400, 60);
        const text_ink::InkBox w = text_ink::FindInk(word, kWhite);
        // Without this check two blank pictures would count as equal.
        ASSERT_TRUE(w.found);
        int differ = 0;
        // Compares the word's own columns, 121 to 200 in that example; the rest of the line lies
        // to their left and is not looked at.
        for (int y = 0; y < 60; ++y)
            for (int x = 1 + lineW - wordW; x < 1 + lineW; ++x)
                differ += text_ink::PixelAt(whole, x, y) != text_ink::PixelAt(word, x, y);
        EXPECT_EQ(differ, 0);
    }
}

}  // namespace test_ucUniTextBox

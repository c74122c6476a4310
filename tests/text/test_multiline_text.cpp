// The multi-line text without a window: trimming the ends, the lines as a box wraps them, and
// their rendering into picture and mask.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/basic/text.h"
#include "platform/gdi/gdi.h"
#include "platform/surface/surface.h"
#include "tests/text/text_dialog_fixture.h"
#include "text/multiline_text.h"
#include "text/text_ink.h"

namespace test_multiline_text {

namespace {

using text_ink::PixelAt;
constexpr uint32_t kWhite = 0xFFFFFF;

multiline_text::Choice Font(int points = 16) {
    multiline_text::Choice c;
    c.faceName = "DejaVu Sans";
    c.pointSize = points;
    return c;
}

int LineHeight(const multiline_text::Choice& c) {
    const gdi::LOGFONT lf = multiline_text::BuildLogFont(c);
    gdi::HFONT f = gdi::CreateFontIndirect(&lf);
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    gdi::HGDIOBJ old = gdi::SelectObject(dc, f);
    gdi::SIZE s{};
    gdi::GetTextExtentPoint32(dc, "X", &s);
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(f);
    gdi::DeleteDC(dc);
    return s.cy;
}

// Rows of the picture that hold ink.
std::vector<bool> InkRows(const forms::Surface& s) {
    std::vector<bool> rows(size_t(s.InnerHeightPixels()), false);
    for (int y = 0; y < s.InnerHeightPixels(); ++y)
        for (int x = 0; x < s.InnerWidthPixels(); ++x)
            if (PixelAt(s, x, y) != 0) rows[size_t(y)] = true;
    return rows;
}

using Fits = std::function<bool(const std::string&)>;
using text_dialog_fixture::CutOneByOne;
using text_dialog_fixture::Repeat;

size_t Units(const std::string& s) { return basic::Utf8ToUtf16(s).size(); }

}  // namespace

TEST(MultiLineText, TheLastCharacterGoesWhole) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"ab", "a"},
        {"a\r\n", "a"},                                   // a line break is one character
        {"\r\n\r\n", "\r\n"},
        {"a\r", "a"},
        {"caf\xC3\xA9", "caf"},                           // two bytes
        {"\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD"},  // three
        {"ok\xF0\x9F\x98\x80", "ok"},                     // four: a surrogate pair in the box
    };
    for (const Case& c : cases) EXPECT_EQ(multiline_text::WithoutLast(c.in), c.out) << c.in;
}

TEST(MultiLineText, TheLongestFittingStartIsWhatCuttingOneByOneLeaves) {
    const std::string texts[] = {
        Repeat("m", 1000),                                      // one long word
        Repeat("to be or not ", 80),                           // many short words
        Repeat("line one\r\n\r\nand two\r\n", 45),           // line breaks, blank lines
        Repeat("caf\xC3\xA9 cr\xC3\xA8me ", 90),                // accented letters
        Repeat("\xE4\xB8\xAD\xE6\x96\x87", 500),                   // CJK
        Repeat("hi \xF0\x9F\x98\x80\xF0\x9F\x91\x8D ", 120),       // emoji, surrogate pairs
    };
    for (const std::string& text : texts) {
        const size_t n = Units(text);
        for (size_t limit : {size_t(0), size_t(1), size_t(2), size_t(7), size_t(100), size_t(499), n / 2, n - 1, n}) {
            // A plain limit, and one that a part just past it (by 2 to 5 units) meets again, as a
            // line that a joining character narrows.
            const Fits plain = [limit](const std::string& t) { return Units(t) <= limit; };
            const Fits dip = [limit](const std::string& t) {
                return Units(t) <= limit || (Units(t) >= limit + 3 && Units(t) <= limit + 5);
            };
            for (const Fits& fits : {plain, dip}) {
                int asked = 0;
                const std::string kept = multiline_text::LongestFittingStart(text, [&](const std::string& t) {
                    ++asked;
                    return fits(t);
                });
                ASSERT_EQ(kept, CutOneByOne(text, fits)) << limit << " of " << text.substr(0, 20);
                EXPECT_LE(asked, 50) << "a few dozen parts asked, not each";
            }
        }
    }
}

TEST(MultiLineText, TheEndsLoseWhiteSpaceAndControlsOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"  hello  ", "hello"},
        {"\r\n\r\n two\r\nlines \r\n", "two\r\nlines"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},                       // an accented end stays
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},           // at both ends
        {"\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87"},  // CJK
        {"\t\x01x\x7F", "x"},                                 // controls go
        {"\xC2\xA0nbsp\xE3\x80\x80", "nbsp"},                 // no-break and ideographic spaces
        {" \r\n \t", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(multiline_text::TrimEnds(c.in), c.out) << c.in;
}

TEST(MultiLineText, TheLinesAsTheBoxShowsThem) {
    struct Case {
        const char* text;
        std::vector<int> starts;
        std::vector<std::string> lines;
    } cases[] = {
        {"one line", {0}, {"one line"}},
        {"abc\r\ndef", {0, 5}, {"abc", "def"}},
        {"hello world", {0, 6}, {"hello", "world"}},            // wrapped at a space
        {"abcdefgh", {0, 4}, {"abcd", "efgh"}},                   // broken inside a word: whole
        {"ab\r\n\r\ncd", {0, 4, 6}, {"ab", " ", "cd"}},           // a blank line
        {"x\r\n", {0, 3}, {"x", " "}},                            // the empty last line
        {"caf\xC3\xA9 au lait", {0, 5}, {"caf\xC3\xA9", "au lait"}},  // UTF-16 positions
        {"\xF0\x9F\x98\x80z", {0, 2}, {"\xF0\x9F\x98\x80", "z"}},  // a surrogate pair counts two
    };
    for (const Case& c : cases) EXPECT_EQ(multiline_text::SplitWrappedLines(c.text, c.starts), c.lines) << c.text;
}

TEST(MultiLineText, LinesRenderOneBelowTheOther) {
    // Two lines with a blank one between: three line heights with the spacing between them.
    for (int spacing : {0, 4}) {
        for (int margin : {1, 6}) {
            multiline_text::Choice c = Font();
            c.lineSpacing = spacing;
            c.margin = margin;
            c.textColour = 0x004000;
            forms::Surface pic, mask;
            ASSERT_TRUE(multiline_text::RenderLines({"Top", " ", "Bottom"}, c, pic, mask));
            const int lh = LineHeight(c);
            EXPECT_EQ(pic.InnerHeightPixels(), 3 * lh + 2 * spacing + 2 * margin);
            const std::vector<bool> rows = InkRows(pic);
            // No ink in the blank line, ink in the other two.
            bool top = false, middle = false, bottom = false;
            for (int y = 0; y < int(rows.size()); ++y) {
                if (!rows[size_t(y)]) continue;
                if (y < margin + lh) top = true;
                else if (y < margin + 2 * lh + spacing) middle = true;
                else bottom = true;
            }
            EXPECT_TRUE(top);
            EXPECT_FALSE(middle) << spacing << " " << margin;
            EXPECT_TRUE(bottom);
            for (int y = 0; y < margin; ++y) EXPECT_FALSE(rows[size_t(y)]);
            for (int x = 0; x < margin; ++x) EXPECT_EQ(PixelAt(mask, x, pic.InnerHeightPixels() / 2), kWhite);
        }
    }
}

TEST(MultiLineText, WhiteTextEndsNearWhiteAndSmoothingBlendsWithoutFringe) {
    for (bool suspend : {true, false}) {
        multiline_text::Choice c = Font(14);
        c.textColour = kWhite;
        c.suspendSmoothing = suspend;
        forms::Surface pic, mask;
        ASSERT_TRUE(multiline_text::RenderLines({"Sow me"}, c, pic, mask));
        int face = 0, blended = 0;
        for (int y = 0; y < pic.InnerHeightPixels(); ++y)
            for (int x = 0; x < pic.InnerWidthPixels(); ++x) {
                const uint32_t p = PixelAt(pic, x, y), m = PixelAt(mask, x, y);
                EXPECT_EQ(m == 0, p != 0) << x << "," << y;
                EXPECT_NE(p, 0xFF0000u) << "the blue stand-in never shows";
                if (p == multiline_text::kWhiteText) ++face;
                else if (p != 0) {
                    ++blended;
                    // Between 0xFFEEFF and white: red and blue full, green between.
                    EXPECT_GE(p & 255, 250u);
                    EXPECT_GE((p >> 16) & 255, 250u);
                }
            }
        EXPECT_GT(face, 20);
        EXPECT_EQ(blended > 0, !suspend);
    }
}

TEST(MultiLineText, APictureOverTheLimitIsRefused) {
    multiline_text::Choice c = Font(26);
    forms::Surface pic, mask;
    // Each side is cut to 2,000; 2,000 x 2,000 is more than 3,000,000 pixels.
    std::vector<std::string> many(60, std::string(120, 'M'));
    EXPECT_FALSE(multiline_text::RenderLines(many, c, pic, mask));
    EXPECT_TRUE(multiline_text::RenderLines({std::string(120, 'M')}, c, pic, mask)) << "one long line is cut, not refused";
    EXPECT_EQ(pic.InnerWidthPixels(), 2000);
}

}  // namespace test_multiline_text

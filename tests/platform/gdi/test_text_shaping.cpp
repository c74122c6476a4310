// Shaped text: which text is shaped, the glyphs HarfBuzz and FriBidi give in visual order, the
// fallback faces under shaping, and widths that agree with what is drawn.
#include "platform/gdi/text_internal.h"
#include "tests/platform/gdi/draw_canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_text_shaping {

using namespace gdi;
using drawtest::Canvas;

namespace {

HFONT Face(const char* face, int height = -16) {
    return CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

// The line's glyphs as "name@source", left to right.
std::vector<std::string> GlyphNames(HFONT font, const std::u32string& text) {
    std::lock_guard<std::recursive_mutex> lock(TextMutex());
    FontImpl* f = ImplOf(font);
    std::vector<std::string> out;
    if (!f) return out;
    for (const PlacedGlyph& g : LayOutLine(*f, text, 0, nullptr)) {
        char name[64] = "";
        if (FT_Get_Glyph_Name(g.cf.face->face, g.cf.index, name, sizeof name) != 0) name[0] = '\0';
        out.push_back(std::string(name) + "@" + std::to_string(g.source));
    }
    return out;
}

std::vector<uint32_t> Pixels(Canvas& c) {
    std::vector<uint32_t> v;
    for (int y = 0; y < c.h(); ++y)
        for (int x = 0; x < c.w(); ++x) v.push_back(c.At(x, y) & 0xFFFFFF);
    return v;
}

// The columns holding ink: [first, last + 1); {0, 0} without ink.
std::pair<int, int> InkColumns(Canvas& c) {
    int a = c.w(), z = 0;
    for (int y = 0; y < c.h(); ++y)
        for (int x = 0; x < c.w(); ++x)
            if ((c.At(x, y) & 0xFFFFFF) != 0xFFFFFF) a = std::min(a, x), z = std::max(z, x + 1);
    return a < z ? std::pair{a, z} : std::pair{0, 0};
}

int Extent(HDC dc, const std::string& text) {
    SIZE sz{};
    EXPECT_TRUE(GetTextExtentPoint32(dc, text, &sz));
    return sz.cx;
}

}  // namespace

TEST(TextShaping, OnlyRightToLeftAndComplexScriptsAreShaped) {
    const struct {
        std::u32string text;
        bool shaped;
    } cases[] = {
        {U"Quick brown fox, 123!", false}, {U"Γειά σου κόσμε", false}, {U"Привет, мир", false},
        {U"你好，世界", false}, {U"こんにちは", false}, {U"한국어", false},
        {U"e\u0301", false},  // a Latin letter with a combining mark: one glyph each, as ever
        {U"\u0001\t", false}, {U"", false},
        {U"שלום", true}, {U"مرحبا", true}, {U"a\u200Fb", true},  // a right-to-left mark
        {U"\u0661\u0662", true},                                  // Arabic-Indic digits
        {U"नमस्ते", true}, {U"ไทย", true},
    };
    for (const auto& k : cases) EXPECT_EQ(NeedsShaping(k.text), k.shaped) << std::string(k.text.begin(), k.text.end());
}

// The glyphs and their characters, left to right, as hb-shape names them for DejaVu Sans:
// contextual forms (U+FExx), the lam-alef ligature, right-to-left runs reversed and left-to-right
// runs inside them kept in order.
TEST(TextShaping, GlyphsInVisualOrder) {
    const struct {
        std::u32string text;
        std::vector<std::string> glyphs;
    } cases[] = {
        // alef final, beh medial, hah initial, reh final, meem initial
        {U"مرحبا", {"uniFE8E@4", "uniFE92@3", "uniFEA3@2", "uniFEAE@1", "uniFEE3@0"}},
        {U"لا", {"uniFEFB@0"}},  // lam with alef, one glyph for two characters
        {U"\u0628\u0628", {"uniFE90@1", "uniFE91@0"}},  // beh final, beh initial
        // A non-joiner keeps both isolated and shows as nothing.
        {U"\u0628\u200C\u0628", {"uni0628@2", "space@1", "uni0628@0"}},
        {U"שלום", {"uni05DD@3", "uni05D5@2", "uni05DC@1", "uni05E9@0"}},
        {U"ab שלום", {"a@0", "b@1", "space@2", "uni05DD@6", "uni05D5@5", "uni05DC@4", "uni05E9@3"}},
        // A right-to-left paragraph: the Latin word goes to the left, still in order.
        {U"של ab", {"a@3", "b@4", "space@2", "uni05DC@1", "uni05E9@0"}},
        // European digits keep their order inside right-to-left text.
        {U"ש 12", {"one@2", "two@3", "space@1", "uni05E9@0"}},
    };
    HFONT font = Face("DejaVu Sans");
    for (const auto& k : cases) EXPECT_EQ(GlyphNames(font, k.text), k.glyphs);
    DeleteObject(font);
}

// A face without Arabic (Arial's stand-in) shapes the Arabic on the fallback face that has it,
// and keeps its own glyphs for what it has.
TEST(TextShaping, FallbackFacesAreShapedToo) {
    HFONT font = Face("Arial");
    const std::string own = ResolvedFontFile(font), arabic = FontFileForCodePoint(font, 0x0645);
    ASSERT_FALSE(arabic.empty());
    ASSERT_NE(arabic, own);
    {
        std::lock_guard<std::recursive_mutex> lock(TextMutex());
        FontImpl* f = ImplOf(font);
        ASSERT_NE(f, nullptr);
        const std::u32string text = U"مرحبا بالعالم";
        const std::vector<PlacedGlyph> glyphs = LayOutLine(*f, text, 0, nullptr);
        ASSERT_EQ(glyphs.size(), text.size());
        for (const PlacedGlyph& g : glyphs) {
            EXPECT_NE(g.cf.index, 0u) << g.source;
            EXPECT_EQ(g.cf.face->file, text[size_t(g.source)] == U' ' ? own : arabic) << g.source;
        }
        // Joined: the first letter (drawn rightmost) is meem's initial form, not its own glyph.
        EXPECT_NE(glyphs.back().cf.index, f->Lookup(0x0645).index);
    }
    DeleteObject(font);
}

// Callers centre and wrap by the extent: it is what the drawing takes, whichever way it is
// aligned, and where the current position moves.
TEST(TextShaping, ExtentsAgreeWithDrawing) {
    for (const char* face : {"Arial", "DejaVu Sans", "Times New Roman"})
        for (const std::string text : {"שלום עולם", "مرحبا بالعالم", "שלום עולם  مرحبا بالعالم", "abc שלום 123 مرحبا!",
                                       "مُحَمَّد", "(שלום)"}) {
            SCOPED_TRACE(std::string(face) + " " + text);
            Canvas probe(8, 8);
            drawtest::Use pf(probe.dc(), Face(face));
            const int cx = Extent(probe.dc(), text);
            ASSERT_GT(cx, 0);
            Canvas left(cx + 20, 30), right(cx + 20, 30);
            for (Canvas* c : {&left, &right}) {
                drawtest::Use use(c->dc(), Face(face));
                SetBkMode(c->dc(), TRANSPARENT);
                SetTextAlign(c->dc(), c == &left ? TA_LEFT : TA_RIGHT);
                TextOut(c->dc(), c == &left ? 10 : 10 + cx, 5, text);
            }
            EXPECT_EQ(Pixels(left), Pixels(right));
            const auto [a, z] = InkColumns(left);
            EXPECT_GE(a, 10 - 1);
            EXPECT_LE(z, 10 + cx + 1);
            EXPECT_GT(z - a, cx * 3 / 4);

            drawtest::Use use(left.dc(), Face(face));
            SetTextAlign(left.dc(), TA_UPDATECP);
            MoveToEx(left.dc(), 10, 5, nullptr);
            TextOut(left.dc(), 0, 0, text);
            POINT cp{};
            GetCurrentPositionEx(left.dc(), &cp);
            EXPECT_EQ(cp.x, 10 + cx);
            RECT rc{0, 0, 1000, 100};
            DrawText(left.dc(), text, &rc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            EXPECT_EQ(rc.right, cx);
        }
}

// Given advances go to the clusters they belong to; character extra goes to every cluster.
TEST(TextShaping, GivenAdvancesAndCharacterExtra) {
    Canvas c(300, 30);
    HFONT font = Face("DejaVu Sans");
    drawtest::Use use(c.dc(), font);
    const std::string word = "مرحبا";  // five letters, five clusters
    const int plain = Extent(c.dc(), word);
    SetTextCharacterExtra(c.dc(), 3);
    EXPECT_EQ(Extent(c.dc(), word), plain + 5 * 3);
    SetTextCharacterExtra(c.dc(), 0);

    // Marks keep their places on their letters when their clusters widen.
    {
        std::lock_guard<std::recursive_mutex> lock(TextMutex());
        FontImpl* f = ImplOf(font);
        ASSERT_NE(f, nullptr);
        const std::u32string marked = U"مُحَمَّد";
        auto origins = [&](int extra) {
            std::vector<int> o;
            int pen = 0;
            for (const PlacedGlyph& g : LayOutLine(*f, marked, extra, nullptr)) {
                o.push_back(pen + g.dx);
                pen += g.adv;
            }
            return o;
        };
        const std::vector<PlacedGlyph> glyphs = LayOutLine(*f, marked, 0, nullptr);
        const std::vector<int> o0 = origins(0), o3 = origins(3);
        ASSERT_EQ(o0.size(), glyphs.size());
        ASSERT_GT(glyphs.size(), 5u);  // the marks are glyphs of their own
        int clusters = 0;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            if (i > 0 && glyphs[i].source != glyphs[i - 1].source) ++clusters;
            EXPECT_EQ(o3[i] - o0[i], 3 * clusters) << i;
        }
    }

    SetTextAlign(c.dc(), TA_UPDATECP);
    const struct {
        std::string text;
        std::vector<int> dx;
    } cases[] = {{word, {7, 8, 9, 10, 11}}, {"لا", {7, 5}}, {"ab שלום", {5, 5, 5, 6, 6, 6, 6}}};
    for (const auto& k : cases) {
        MoveToEx(c.dc(), 10, 5, nullptr);
        ASSERT_TRUE(ExtTextOut(c.dc(), 0, 0, 0, nullptr, k.text, k.dx.data()));
        POINT cp{};
        GetCurrentPositionEx(c.dc(), &cp);
        int sum = 0;
        for (int d : k.dx) sum += d;
        EXPECT_EQ(cp.x, 10 + sum) << k.text;
    }
}

// Wrapped right-to-left text breaks between its words in reading order: each line is drawn as
// that part of the text alone would be.
TEST(TextShaping, WrappedRightToLeftLines) {
    for (const auto& [text, first, second] :
         {std::tuple{"שלום עולם", "שלום", "עולם"}, std::tuple{"مرحبا بالعالم", "مرحبا", "بالعالم"}}) {
        SCOPED_TRACE(text);
        Canvas wrapped(200, 60), apart(200, 60);
        drawtest::Use a(wrapped.dc(), Face("Arial")), b(apart.dc(), Face("Arial"));
        SetBkMode(wrapped.dc(), TRANSPARENT);
        SetBkMode(apart.dc(), TRANSPARENT);
        TEXTMETRIC tm{};
        GetTextMetrics(apart.dc(), &tm);
        const int cx = Extent(apart.dc(), text);
        RECT rc{0, 0, cx - 1, 60};
        EXPECT_EQ(DrawText(wrapped.dc(), text, &rc, DT_WORDBREAK | DT_NOPREFIX), 2 * tm.tmHeight);
        TextOut(apart.dc(), 0, 0, first);
        TextOut(apart.dc(), 0, tm.tmHeight, second);
        EXPECT_EQ(Pixels(wrapped), Pixels(apart));
    }
}

}  // namespace test_text_shaping

// Text: heights and widths, face mapping, two-level and smoothed glyphs, styles, escapement, cells.
#include "platform/gdi/text_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <sstream>

namespace test_text {

using namespace gdi;

namespace {

// The top byte is 0. The pixel tests mask each value with 0xFFFFFF before comparing, so 0x00FFFFFF
// and 0xFFFFFFFF both count as white.
constexpr uint32_t kWhite = 0x00FFFFFF;

// A top-down 32-bit canvas filled with white, with its own context.
struct Canvas {
    int w, h;
    // Points into the section's own bits, so it is good only until bmp is deleted. With 8 bits per
    // pixel the memory holds bytes, and the caller has to cast.
    uint32_t* px = nullptr;
    HBITMAP bmp = nullptr;
    HDC dc = nullptr;
    HGDIOBJ oldBmp = nullptr;
    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;

    // Sets up the section, then the context, then selects one into the other. Clear, At, Count,
    // Ink, Box and Picture index the memory as 32-bit pixels, so they suit only a canvas made with
    // bpp 32.
    Canvas(int width, int height, uint32_t fill = kWhite, int bpp = 32) : w(width), h(height) {
        BITMAPINFO bi{};
        bi.bmiHeader.biWidth = w;
        // A negative height makes row 0 the top row, which is what lets At use y * w + x directly.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biBitCount = uint16_t(bpp);
        if (bpp <= 8) {
            // Index 0 is black and index 1 is white. The palette test depends on this order: it
            // fills with 1 and counts zeros as ink.
            bi.bmiColors[0] = RGBQUAD{0, 0, 0, 0};
            bi.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
            bi.bmiHeader.biClrUsed = bpp == 1 ? 2 : 2;
        }
        void* bits = nullptr;
        bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits);
        px = static_cast<uint32_t*>(bits);
        dc = CreateCompatibleDC(nullptr);
        oldBmp = SelectObject(dc, bmp);
        // A paletted canvas is not filled here, because a 32-bit fill of w * h pixels would run
        // past its smaller buffer. The test that makes one fills the bytes itself.
        if (bpp == 32)
            for (int i = 0; i < w * h; ++i) px[i] = fill;
    }
    // The order matters: the font and the bitmap are deselected before they are deleted, since GDI
    // objects must not be deleted while a context holds them. This also brings the live object
    // count back to what the fixture recorded.
    ~Canvas() {
        Use(nullptr);
        SelectObject(dc, oldBmp);
        DeleteDC(dc);
        DeleteObject(bmp);
    }
    // Takes ownership of f. The earlier font is first replaced by oldFont and only then deleted,
    // so oldFont is each time the font the context started with. Passing null, also from a Make
    // that failed, leaves the context with that first font. Colours, modes and alignment stay as
    // they were.
    void Use(HFONT f) {
        if (font) {
            SelectObject(dc, oldFont);
            DeleteObject(font);
        }
        font = f;
        if (f) oldFont = SelectObject(dc, f);
    }
    // Resets pixels only. Whatever was set on the context, such as text colour, background mode,
    // alignment or origin, carries over to the next drawing.
    void Clear(uint32_t fill = kWhite) {
        for (int i = 0; i < w * h; ++i) px[i] = fill;
    }
    uint32_t At(int x, int y) const { return px[y * w + x]; }
    int Count(uint32_t v) const {
        int n = 0;
        for (int i = 0; i < w * h; ++i) n += (px[i] & 0xFFFFFF) == v;
        return n;
    }
    // Counts whatever differs from bg, so an opaque text cell counts as ink along with its glyphs.
    // Tests that want glyph pixels alone set TRANSPARENT first.
    int Ink(uint32_t bg = kWhite) const {
        int n = 0;
        for (int i = 0; i < w * h; ++i) n += (px[i] & 0xFFFFFF) != bg;
        return n;
    }
    // Bounds of pixels that differ from bg: left, top, right, bottom (exclusive); empty all 0.
    RECT Box(uint32_t bg = kWhite) const {
        // Starts inside out, with left and top at the far edges and right and bottom at 0, so that
        // the first differing pixel sets all four. One pixel at (3, 4) gives 3, 4, 4, 5.
        RECT r{w, h, 0, 0};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((At(x, y) & 0xFFFFFF) != bg) {
                    r.left = std::min<int>(r.left, x);
                    r.top = std::min<int>(r.top, y);
                    r.right = std::max<int>(r.right, x + 1);
                    r.bottom = std::max<int>(r.bottom, y + 1);
                }
        // Each differing pixel makes right at least 1, so a right of 0 means that none was found
        // and the inverted start value must not be returned.
        if (r.right == 0) r = RECT{};
        return r;
    }
    // Draws the canvas as text for failure messages: '.' for white, '#' for black, '+' for the
    // rest. The fallback test also compares two of these strings to tell whether two drawings
    // differ.
    std::string Picture() const {
        std::ostringstream o;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint32_t v = At(x, y) & 0xFFFFFF;
                o << (v == kWhite ? '.' : v == 0 ? '#' : '+');
            }
            o << '\n';
        }
        return o.str();
    }
};

// A negative height asks for the em size and a positive one for the cell height. esc is in tenths
// of a degree and is passed as both escapement and orientation, so the glyphs turn with the line.
// The caller owns the result, either by deleting it or by handing it to Canvas::Use; sizes out of
// range give null.
HFONT Make(int height, const std::string& face, int weight = FW_NORMAL, bool italic = false,
           int esc = 0, unsigned quality = DEFAULT_QUALITY, bool underline = false,
           bool strike = false, int width = 0) {
    return CreateFont(height, width, esc, esc, weight, italic, underline, strike, DEFAULT_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH, face);
}

TEXTMETRIC Metrics(HDC dc) {
    TEXTMETRIC tm;
    EXPECT_TRUE(GetTextMetrics(dc, &tm));
    return tm;
}

// A path without a slash comes back whole, so an empty result from ResolvedFontFile stays empty
// and fails the comparison instead of throwing.
std::string Base(const std::string& path) {
    size_t s = path.rfind('/');
    return s == std::string::npos ? path : path.substr(s + 1);
}

// Each test is checked for leaks: the number of live GDI objects after the body must equal the
// number before it. Canvas objects are locals of the body and are gone by TearDown; fonts made
// without a canvas have to be deleted by hand.
class Text : public ::testing::Test {
protected:
    void SetUp() override { live_ = LiveObjectCount(); }
    void TearDown() override { EXPECT_EQ(LiveObjectCount(), live_); }
    int live_ = 0;
};

}  // namespace

TEST_F(Text, HeightRule) {
    for (const char* face : {"Arial", "Times New Roman", "Courier New", "DejaVu Sans", "Tahoma"}) {
        SCOPED_TRACE(face);
        Canvas c(8, 8);
        for (int h : {8, 13, 20, 37}) {
            c.Use(Make(-h, face));
            TEXTMETRIC tm = Metrics(c.dc);
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, h);  // the em is -lfHeight pixels
            EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
            // Internal leading above 0 means that the cell is taller than the em, so the same
            // number with either sign must give two different sizes. Without this the two height
            // checks could not tell the rules apart.
            EXPECT_GT(tm.tmInternalLeading, 0);
            c.Use(Make(h, face));
            tm = Metrics(c.dc);
            EXPECT_EQ(tm.tmHeight, h);  // the cell is lfHeight pixels
            EXPECT_GT(tm.tmAscent, tm.tmDescent);
        }
        // Height 0 asks for the default size, which is a cell of 16 pixels for each face in the
        // list.
        c.Use(Make(0, face));
        EXPECT_EQ(Metrics(c.dc).tmHeight, 16);
    }
}

TEST_F(Text, WidthScalesAverageCharacter) {
    Canvas c(8, 8);
    c.Use(Make(-20, "Arial"));
    TEXTMETRIC natural = Metrics(c.dc);
    // A nonzero width stretches the face horizontally until its average character has that width.
    // One pixel of tolerance allows for rounding.
    for (int wdt : {4, 9, 20, 40}) {
        c.Use(Make(-20, "Arial", FW_NORMAL, false, 0, DEFAULT_QUALITY, false, false, wdt));
        TEXTMETRIC tm = Metrics(c.dc);
        EXPECT_NEAR(tm.tmAveCharWidth, wdt, 1) << wdt;
        EXPECT_EQ(tm.tmHeight, natural.tmHeight);  // height untouched
    }
    SIZE narrow, wide;
    c.Use(Make(-20, "Arial", FW_NORMAL, false, 0, DEFAULT_QUALITY, false, false, 5));
    GetTextExtentPoint32(c.dc, "Hello", &narrow);
    c.Use(Make(-20, "Arial", FW_NORMAL, false, 0, DEFAULT_QUALITY, false, false, 20));
    GetTextExtentPoint32(c.dc, "Hello", &wide);
    // The requested widths are 5 and 20, a ratio of 4. Asking only for more than 3 leaves room for
    // the rounding of each advance at the narrow size.
    EXPECT_GT(wide.cx, narrow.cx * 3);
}

TEST_F(Text, FaceNamesMapToInstalledFaces) {
    // Pairs a requested face and style with the file that must serve it. Names match without
    // regard to case, FW_SEMIBOLD already selects the bold file, and an unknown or empty name ends
    // at the regular sans face rather than failing.
    struct Case { const char* face; int weight; bool italic; const char* file; } cases[] = {
        {"Arial", FW_NORMAL, false, "LiberationSans-Regular.ttf"},
        {"arial", FW_BOLD, false, "LiberationSans-Bold.ttf"},
        {"Tahoma", FW_NORMAL, true, "LiberationSans-Italic.ttf"},
        {"MS Sans Serif", FW_SEMIBOLD, true, "LiberationSans-BoldItalic.ttf"},
        {"Microsoft Sans Serif", FW_NORMAL, false, "LiberationSans-Regular.ttf"},
        {"Verdana", FW_NORMAL, false, "LiberationSans-Regular.ttf"},
        {"MS Shell Dlg", FW_NORMAL, false, "LiberationSans-Regular.ttf"},
        {"System", FW_NORMAL, false, "LiberationSans-Regular.ttf"},
        {"Times New Roman", FW_NORMAL, false, "LiberationSerif-Regular.ttf"},
        {"Courier New", FW_NORMAL, false, "LiberationMono-Regular.ttf"},
        {"Courier", FW_NORMAL, false, "LiberationMono-Regular.ttf"},
        {"Fixedsys", FW_NORMAL, false, "LiberationMono-Regular.ttf"},
        {"Terminal", FW_NORMAL, false, "LiberationMono-Regular.ttf"},
        {"DejaVu Serif", FW_NORMAL, false, "DejaVuSerif.ttf"},
        {"DejaVu Sans", FW_BOLD, false, "DejaVuSans-Bold.ttf"},
        {"No Such Face 123", FW_NORMAL, false, "LiberationSans-Regular.ttf"},
        {"", FW_NORMAL, false, "LiberationSans-Regular.ttf"},
        {"Noto Mono", FW_BOLD, true, "NotoMono-Regular.ttf"},  // synthetic styles
    };
    for (const Case& k : cases) {
        HFONT f = Make(-12, k.face, k.weight, k.italic);
        ASSERT_NE(f, nullptr) << k.face;
        EXPECT_EQ(Base(ResolvedFontFile(f)), k.file) << k.face;
        DeleteObject(f);
    }
}

TEST_F(Text, InstalledFamiliesAndWhichFacesAreInstalled) {
    const std::vector<std::string> families = InstalledFontFamilies();
    ASSERT_FALSE(families.empty());
    for (size_t i = 1; i < families.size(); ++i) {
        std::string a = families[i - 1], b = families[i];
        for (std::string* s : {&a, &b})
            for (char& ch : *s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        // Both neighbours were lowered first, so a strict less-than checks two things at once: the
        // order, and that no name occurs twice, even in another case.
        EXPECT_LT(a, b) << "sorted without regard to case, each once";
    }
    EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
    // A family known under several names must be listed by a single name, not by the comma-joined
    // list.
    EXPECT_EQ(std::find(families.begin(), families.end(), "DejaVu Sans,DejaVu Sans Condensed"), families.end());
    // Being installed is stricter than being usable. "No Such Face 123" and the empty name still
    // resolve to a file in FaceNamesMapToInstalledFaces, yet here they must be reported as not
    // installed.
    struct Case {
        const char* face;
        bool installed;
    } cases[] = {{"DejaVu Sans", true},  {"dejavu SANS", true},  {"Arial", true},  // its stand-in
                 {"Times New Roman", true}, {"Arial Unicode MS", true}, {"SimSun", true},  // CJK stand-ins
                 {"No Such Face 123", false}, {"", false}, {"sans-serif", false}};
    for (const Case& k : cases) EXPECT_EQ(FaceInstalled(k.face), k.installed) << k.face;
}

TEST_F(Text, CjkFacesStandForTheWindowsOnes) {
    // Chinese, kana and Hangul from the face itself, not from a fallback.
    for (const char* face : {"Arial Unicode MS", "SimSun"}) {
        HFONT f = Make(-16, face);
        const std::string own = ResolvedFontFile(f);
        // Equality with the font's own file shows that no fallback was used.
        // FallbackFaceForMissingCodePoints checks the reverse for Arial.
        for (uint32_t cp : {0x4E2Du, 0x3042u, 0xD55Cu}) EXPECT_EQ(FontFileForCodePoint(f, cp), own) << face << " " << cp;
        DeleteObject(f);
    }
}

TEST_F(Text, FaceNameIsTheRequestedOne) {
    Canvas c(8, 8);
    c.Use(Make(-12, "No Such Face 123"));
    std::string name;
    ASSERT_TRUE(GetTextFaceName(c.dc, &name));
    // The context reports the name that was asked for, although the glyphs come from a substitute
    // face. The checks below show that the substitute still follows the height rule and draws.
    EXPECT_EQ(name, "No Such Face 123");
    TEXTMETRIC tm = Metrics(c.dc);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 12);
    EXPECT_TRUE(TextOut(c.dc, 0, 0, "x"));
}

TEST_F(Text, AdvancesAndExtents) {
    Canvas c(8, 8);
    c.Use(Make(-20, "Arial"));
    int w[2];
    ASSERT_TRUE(GetCharWidth32(c.dc, 'i', 'i', &w[0]));
    ASSERT_TRUE(GetCharWidth32(c.dc, 'W', 'W', &w[1]));
    EXPECT_GT(w[1], w[0] * 2);
    int abc[3];
    // The range includes both ends, so 'a' to 'c' writes three widths and the array must hold
    // three.
    ASSERT_TRUE(GetCharWidth32(c.dc, 'a', 'c', abc));
    SIZE sz;
    ASSERT_TRUE(GetTextExtentPoint32(c.dc, "abc", &sz));
    // The extent is the plain sum of the advances, which also means that no kerning is applied
    // between the letters.
    EXPECT_EQ(sz.cx, abc[0] + abc[1] + abc[2]);
    EXPECT_EQ(sz.cy, Metrics(c.dc).tmHeight);
    SetTextCharacterExtra(c.dc, 3);
    SIZE wide;
    GetTextExtentPoint32(c.dc, "abc", &wide);
    // The extra space is added after each character, the last one included: 3 characters times 3
    // pixels gives 9.
    EXPECT_EQ(wide.cx, sz.cx + 9);
    ASSERT_TRUE(GetTextExtentPoint32(c.dc, "", &sz));
    EXPECT_EQ(sz.cx, 0);
    // Multibyte text counts code points.
    SetTextCharacterExtra(c.dc, 0);
    int e;
    GetCharWidth32(c.dc, 0xE9, 0xE9, &e);
    // The two bytes C3 A9 encode the single code point U+00E9, so the extent must equal that one
    // advance. The character extra was set back to 0 above, or it would be included here.
    GetTextExtentPoint32(c.dc, "\xC3\xA9", &sz);
    EXPECT_EQ(sz.cx, e);
}

TEST_F(Text, TwoLevelWritesOnlyTextColour) {
    // The fill has its top byte set, unlike kWhite, so that a pixel that was written can be told
    // from an untouched one even by its fourth byte.
    Canvas c(80, 30, 0xFFFFFFFFu);
    c.Use(Make(-20, "Arial"));
    SetBkMode(c.dc, TRANSPARENT);
    // RGB keeps red in the low byte while a 32-bit pixel keeps it in the third, so 10, 20, 30
    // becomes 0x000A141E in memory: 0A red, 14 green, 1E blue.
    SetTextColor(c.dc, RGB(10, 20, 30));
    ASSERT_TRUE(TextOut(c.dc, 2, 2, "Ways"));
    int ink = 0;
    for (int i = 0; i < c.w * c.h; ++i) {
        if (c.px[i] == 0xFFFFFFFFu) continue;
        ASSERT_EQ(c.px[i], 0x000A141Eu) << c.Picture();  // the fourth byte 0, as fills
        ++ink;
    }
    EXPECT_GT(ink, 50);
}

TEST_F(Text, SmoothedQualityBlends) {
    // Both smoothed qualities must give plain grey levels. ClearType is held to equal red, green
    // and blue as well, so coloured fringes would fail.
    for (unsigned q : {unsigned(ANTIALIASED_QUALITY), unsigned(CLEARTYPE_QUALITY)}) {
        Canvas c(80, 30, 0xFFFFFFFFu);
        c.Use(Make(-20, "Arial", FW_NORMAL, false, 0, q));
        SetBkMode(c.dc, TRANSPARENT);
        SetTextColor(c.dc, 0);
        ASSERT_TRUE(TextOut(c.dc, 2, 2, "Ways"));
        int full = 0, partial = 0;
        for (int i = 0; i < c.w * c.h; ++i) {
            uint32_t v = c.px[i];
            if (v == 0xFFFFFFFFu) continue;
            EXPECT_EQ(v >> 24, 0u);
            uint8_t b = uint8_t(v), g = uint8_t(v >> 8), r = uint8_t(v >> 16);
            EXPECT_TRUE(b == g && g == r);  // grey over white for black text
            (b == 0 ? full : partial)++;
        }
        // Solid cores and partly covered edges must both occur. Two-level output would leave
        // partial at 0, and a drawing that was only faint would leave full at 0.
        EXPECT_GT(full, 10);
        EXPECT_GT(partial, 10);
    }
}

TEST_F(Text, SmoothedTextThresholdsOnPalettes) {
    Canvas c(60, 30, kWhite, 8);
    auto* bytes = reinterpret_cast<uint8_t*>(c.px);
    // Rows of a DIB are padded to a multiple of 4 bytes. A width of 60 is one already, while 61
    // would give (61 + 3) & ~3 = 64.
    int stride = (c.w + 3) & ~3;
    std::fill(bytes, bytes + stride * c.h, uint8_t(1));
    c.Use(Make(-20, "Arial", FW_NORMAL, false, 0, ANTIALIASED_QUALITY));
    SetBkMode(c.dc, TRANSPARENT);
    ASSERT_TRUE(TextOut(c.dc, 2, 2, "Ways"));
    int zeros = 0;
    for (int i = 0; i < stride * c.h; ++i) {
        // A palette pixel cannot hold a blend, so each one has to end up as index 0 or 1. Any
        // other index would mean that grey levels were written as if they were indexes.
        ASSERT_LE(bytes[i], 1);
        zeros += bytes[i] == 0;
    }
    EXPECT_GT(zeros, 30);
}

TEST_F(Text, MonochromeBitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    // The memory context still holds its default one-bit bitmap, so a bitmap compatible with it is
    // monochrome too. The order matters: bmp is selected only afterwards.
    HBITMAP bmp = CreateCompatibleBitmap(dc, 40, 20);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all{0, 0, 40, 20};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HFONT f = Make(-16, "Arial");
    HGDIOBJ oldF = SelectObject(dc, f);
    ASSERT_TRUE(TextOut(dc, 1, 1, "HI"));
    int black = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) black += GetPixel(dc, x, y) == 0;
    EXPECT_GT(black, 20);
    // There is no Canvas here to clean up, so the old font and bitmap are selected back before
    // ours are deleted. The fixture would report anything left over.
    SelectObject(dc, oldF);
    DeleteObject(f);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}

// The files are named, so that a missing face cannot pass on a fallback's ink.
TEST_F(Text, BoldHasMoreInkThanRegular) {
    struct Case { const char* face; const char* regularFile; const char* boldFile; } cases[] = {
        {"Arial", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"},
        {"Noto Mono", "NotoMono-Regular.ttf", "NotoMono-Regular.ttf"},  // no bold face: emboldened
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.face);
        Canvas c(120, 30);
        SetBkMode(c.dc, TRANSPARENT);
        c.Use(Make(-20, k.face));
        ASSERT_EQ(Base(ResolvedFontFile(c.font)), k.regularFile);
        TextOut(c.dc, 2, 2, "Hello");
        int regular = c.Ink();
        c.Clear();
        c.Use(Make(-20, k.face, FW_BOLD));
        ASSERT_EQ(Base(ResolvedFontFile(c.font)), k.boldFile);
        TextOut(c.dc, 2, 2, "Hello");
        int bold = c.Ink();
        // Bold must have over a fifth more ink: if regular has 200 pixels, bold needs at least
        // 241. A synthetic bold that changed only a few edge pixels would not pass.
        EXPECT_GT(bold, regular + regular / 5) << c.Picture();
    }
}

TEST_F(Text, ItalicLeansRight) {
    struct Case { const char* face; const char* file; } cases[] = {
        {"Arial", "LiberationSans-Italic.ttf"},
        {"Noto Mono", "NotoMono-Regular.ttf"},  // no italic face: slanted
    };
    for (const Case& k : cases) {
        const char* face = k.face;
        Canvas c(40, 50);
        SetBkMode(c.dc, TRANSPARENT);
        c.Use(Make(-40, face, FW_NORMAL, true));
        ASSERT_EQ(Base(ResolvedFontFile(c.font)), k.file) << face;
        TextOut(c.dc, 10, 2, "l");
        RECT box = c.Box();
        ASSERT_GT(box.bottom - box.top, 20) << face;
        // Averages the x of the inked pixels in rows y0 up to but not including y1. An upright
        // stem gives the same mean at the top and at the bottom, so a difference measures the
        // slant. Rows without ink give 0 instead of a division by zero.
        auto meanX = [&](int y0, int y1) {
            double sum = 0;
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < c.w; ++x)
                    if ((c.At(x, y) & 0xFFFFFF) != kWhite) { sum += x; ++n; }
            return n ? sum / n : 0.0;
        };
        // More than 20 rows were required above, so a third is at least 7 rows. A glyph 30 rows
        // high compares its top 10 rows with its bottom 10.
        int third = (box.bottom - box.top) / 3;
        EXPECT_GT(meanX(box.top, box.top + third), meanX(box.bottom - third, box.bottom) + 2)
            << face << "\n" << c.Picture();
    }
}

TEST_F(Text, UnderlineAndStrikeOutAddRows) {
    Canvas c(100, 40);
    SetBkMode(c.dc, TRANSPARENT);
    c.Use(Make(-24, "Arial"));
    TextOut(c.dc, 5, 5, "oooo");
    RECT plain = c.Box();
    SIZE sz;
    GetTextExtentPoint32(c.dc, "oooo", &sz);
    int ascent = Metrics(c.dc).tmAscent;
    // Counts the rows inked without a gap over the whole extent, from x = 5 to 5 + sz.cx. The gaps
    // in and between the letters keep "oooo" itself from filling a row, as the check for 0 below
    // confirms, so a full row can only be a drawn line.
    auto fullRows = [&](int y0, int y1) {
        int rows = 0;
        for (int y = y0; y < y1; ++y) {
            int n = 0;
            for (int x = 5; x < 5 + sz.cx; ++x) n += (c.At(x, y) & 0xFFFFFF) != kWhite;
            rows += n == sz.cx;
        }
        return rows;
    };
    EXPECT_EQ(fullRows(0, c.h), 0);
    c.Clear();
    c.Use(Make(-24, "Arial", FW_NORMAL, false, 0, DEFAULT_QUALITY, true));
    TextOut(c.dc, 5, 5, "oooo");
    // The text is drawn with its cell top at 5, so 5 + ascent is the first row below the baseline.
    // An underline has to fill a row from there on and a strike-out one above it.
    EXPECT_GE(fullRows(5 + ascent, c.h), 1) << c.Picture();  // below the baseline
    EXPECT_GT(c.Box().bottom, plain.bottom);
    c.Clear();
    c.Use(Make(-24, "Arial", FW_NORMAL, false, 0, DEFAULT_QUALITY, false, true));
    TextOut(c.dc, 5, 5, "oooo");
    EXPECT_GE(fullRows(5, 5 + ascent), 1) << c.Picture();  // above the baseline
    EXPECT_EQ(fullRows(5 + ascent, c.h), 0);
}

TEST_F(Text, EscapementTurnsTheRightWay) {
    // Reference point in the middle; the ink must lie in the escapement's direction.
    struct Case { int esc; int dx, dy; } cases[] = {{0, 1, 0}, {900, 0, -1}, {1800, -1, 0}, {2700, 0, 1}};
    for (const Case& k : cases) {
        Canvas c(120, 120);
        SetBkMode(c.dc, TRANSPARENT);
        SetTextAlign(c.dc, TA_LEFT | TA_BASELINE);
        c.Use(Make(-16, "Arial", FW_NORMAL, false, k.esc));
        // Twelve letters make the run much longer than it is high, so comparing the width and
        // height of the box is enough to tell its axis.
        ASSERT_TRUE(TextOut(c.dc, 60, 60, "IIIIIIIIIIII"));
        RECT b = c.Box();
        SCOPED_TRACE(k.esc);
        ASSERT_GT(c.Ink(), 20) << c.Picture();
        int w = b.right - b.left, h = b.bottom - b.top;
        if (k.dx != 0) {
            EXPECT_GT(w, 2 * h) << c.Picture();
        } else {
            EXPECT_GT(h, 2 * w) << c.Picture();
        }
        // Bounds on the near side allow one pixel of slack, because the reference pixel itself may
        // be inked and right and bottom are exclusive. The far side must lie more than 25 pixels
        // from 60, so the run really goes that way.
        if (k.dx > 0) { EXPECT_GE(b.left, 60); EXPECT_GT(b.right, 85); }
        if (k.dx < 0) { EXPECT_LE(b.right, 61); EXPECT_LT(b.left, 35); }
        if (k.dy < 0) { EXPECT_LE(b.bottom, 61); EXPECT_LT(b.top, 35); }
        if (k.dy > 0) { EXPECT_GE(b.top, 59); EXPECT_GT(b.bottom, 85); }
        // Glyph tops point to the left of the run's direction: up for 0, left for 900.
        if (k.esc == 0) { EXPECT_LE(b.bottom, 61); }
        if (k.esc == 900) { EXPECT_LE(b.right, 61); }
        if (k.esc == 2700) { EXPECT_GE(b.left, 59); }
        if (k.esc == 1800) { EXPECT_GE(b.top, 59); }
    }
}

TEST_F(Text, OddEscapementRuns) {
    Canvas c(120, 120);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextAlign(c.dc, TA_LEFT | TA_BASELINE);
    // 450 is 45 degrees, which is not a multiple of a right angle. The underline is on as well, so
    // a slanted line has to be drawn along with the glyphs.
    c.Use(Make(-16, "Arial", FW_NORMAL, false, 450, DEFAULT_QUALITY, true));
    ASSERT_TRUE(TextOut(c.dc, 20, 100, "IIIIIIIIIIIIIIII"));
    RECT b = c.Box();
    EXPECT_LT(b.top, 70);  // up and to the right
    EXPECT_GT(b.right, 50);
    // Negative angles wrap around a full turn: 3600 - 900 = 2700, so the run goes down from the
    // reference point.
    c.Use(Make(-16, "Arial", FW_NORMAL, false, -900));  // same as 2700
    c.Clear();
    ASSERT_TRUE(TextOut(c.dc, 60, 10, "IIII"));
    EXPECT_GE(c.Box().top, 9);
}

TEST_F(Text, OpaqueBackFillsTheCell) {
    Canvas c(100, 40);
    c.Use(Make(-20, "Arial"));
    SetTextColor(c.dc, 0);
    SetBkColor(c.dc, RGB(255, 0, 0));
    SIZE sz;
    GetTextExtentPoint32(c.dc, "Hi!", &sz);
    // No background mode was set, so this relies on the context starting out opaque. The red cell
    // differs from the white canvas, and Box therefore measures the cell rather than the glyphs.
    ASSERT_TRUE(TextOut(c.dc, 7, 3, "Hi!"));
    RECT b = c.Box();
    EXPECT_EQ(b.left, 7);
    EXPECT_EQ(b.top, 3);
    EXPECT_EQ(b.right, 7 + sz.cx);
    EXPECT_EQ(b.bottom, 3 + sz.cy) << c.Picture();
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) {
            uint32_t v = c.At(x, y);
            ASSERT_TRUE(v == 0x00FF0000u || v == 0) << x << "," << y;
        }
    EXPECT_GT(c.Count(0), 20);
    c.Clear();
    SetBkMode(c.dc, TRANSPARENT);
    TextOut(c.dc, 7, 3, "Hi!");
    EXPECT_EQ(c.Count(0xFF0000), 0);
    EXPECT_GT(c.Count(0), 20);
}

TEST_F(Text, RotatedOpaqueCell) {
    Canvas c(60, 100);
    c.Use(Make(-20, "Arial", FW_NORMAL, false, 900));
    // Text and background share one colour, so the cell becomes a solid block that can be measured
    // exactly.
    SetTextColor(c.dc, RGB(255, 0, 0));
    SetBkColor(c.dc, RGB(255, 0, 0));
    SIZE sz;
    GetTextExtentPoint32(c.dc, "Hi", &sz);
    ASSERT_TRUE(TextOut(c.dc, 10, 80, "Hi"));  // top-left alignment: the cell lies right of x
    RECT b = c.Box();
    EXPECT_EQ(b.left, 10);
    // After a quarter turn the text height runs along x and the text width runs up from y. An
    // extent of 20 by 23 would cover x from 10 to 33 and y from 60 to 80.
    EXPECT_EQ(b.right, 10 + sz.cy);
    EXPECT_EQ(b.bottom, 80);
    EXPECT_EQ(b.top, 80 - sz.cx) << c.Picture();
    // The count equals the area of the cell, so the turned rectangle has no holes and no stray
    // pixels at its edges.
    EXPECT_EQ(c.Count(0xFF0000), sz.cx * sz.cy);
}

TEST_F(Text, AlignmentPlacesTheCell) {
    Canvas c(200, 80);
    c.Use(Make(-20, "Arial"));
    SetTextColor(c.dc, RGB(0, 0, 255));
    SetBkColor(c.dc, RGB(0, 0, 255));
    SIZE sz;
    GetTextExtentPoint32(c.dc, "Text", &sz);
    TEXTMETRIC tm = Metrics(c.dc);
    const int x = 100, y = 40;
    // Gives the corner of the cell for each alignment. With a width of 37, right alignment starts
    // at 100 - 37 = 63 and centring at 100 - 18 = 82, as the half is rounded down. The baseline
    // cases move the cell up by the ascent only, the bottom case by the full height.
    struct Case { unsigned align; int left, top; } cases[] = {
        {TA_LEFT | TA_TOP, x, y},
        {TA_RIGHT | TA_TOP, x - sz.cx, y},
        {TA_CENTER | TA_TOP, x - sz.cx / 2, y},
        {TA_LEFT | TA_BASELINE, x, y - tm.tmAscent},
        {TA_RIGHT | TA_BOTTOM, x - sz.cx, y - tm.tmHeight},
        {TA_CENTER | TA_BASELINE, x - sz.cx / 2, y - tm.tmAscent},
    };
    for (const Case& k : cases) {
        c.Clear();
        SetTextAlign(c.dc, k.align);
        ASSERT_TRUE(TextOut(c.dc, x, y, "Text"));
        RECT b = c.Box();
        EXPECT_EQ(b.left, k.left) << k.align;
        EXPECT_EQ(b.top, k.top) << k.align;
        EXPECT_EQ(b.right - b.left, sz.cx) << k.align;
        EXPECT_EQ(b.bottom - b.top, sz.cy) << k.align;
    }
    // Logical coordinates go through the origins.
    c.Clear();
    // Alignment stays set on the context, so the last case's value has to be replaced before the
    // origin is tested.
    SetTextAlign(c.dc, TA_LEFT | TA_TOP);
    SetViewportOrgEx(c.dc, 10, 5, nullptr);
    TextOut(c.dc, 0, 0, "Text");
    EXPECT_EQ(c.Box().left, 10);
    EXPECT_EQ(c.Box().top, 5);
}

TEST_F(Text, BaselineSitsAboveTheReferenceRow) {
    Canvas c(60, 60);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextAlign(c.dc, TA_LEFT | TA_BASELINE);
    c.Use(Make(-30, "Arial"));
    TextOut(c.dc, 5, 40, "H");
    // bottom is exclusive, so the last inked row is 39. Row 40, the one named in the call, is the
    // first below the baseline.
    EXPECT_EQ(c.Box().bottom, 40) << c.Picture();
}

TEST_F(Text, UpdateCurrentPosition) {
    Canvas c(200, 40);
    c.Use(Make(-16, "Arial"));
    SIZE a, b;
    GetTextExtentPoint32(c.dc, "abc", &a);
    GetTextExtentPoint32(c.dc, "de", &b);
    SetBkColor(c.dc, RGB(255, 0, 0));
    SetTextAlign(c.dc, TA_UPDATECP);
    // Sets the position straight in the context's state. From here on TextOut starts at that point
    // and moves it by the width of the text.
    c.dc->s.pos = POINT{20, 5};
    TextOut(c.dc, 150, 30, "abc");  // x and y are ignored
    EXPECT_EQ(c.dc->s.pos.x, 20 + a.cx);
    EXPECT_EQ(c.dc->s.pos.y, 5);
    EXPECT_EQ(c.Box().left, 20);
    EXPECT_EQ(c.Box().top, 5);
    TextOut(c.dc, 0, 0, "de");
    EXPECT_EQ(c.dc->s.pos.x, 20 + a.cx + b.cx);
    EXPECT_EQ(c.Box().right, 20 + a.cx + b.cx);
    SetTextAlign(c.dc, TA_UPDATECP | TA_RIGHT);
    TextOut(c.dc, 0, 0, "de");
    // With right alignment the text ends at the current position, which then moves left by its
    // width: 20 + a.cx + b.cx - b.cx.
    EXPECT_EQ(c.dc->s.pos.x, 20 + a.cx);
}

TEST_F(Text, ClipRegionIsRespected) {
    Canvas c(100, 30);
    c.Use(Make(-20, "Arial"));
    SetBkColor(c.dc, RGB(0, 255, 0));
    Region clip;
    // Two rectangles with a gap from 20 to 40. Clipping to the bounding box alone would let text
    // into the gap and fail the test.
    clip.rects = {RECT{0, 0, 20, 30}, RECT{40, 0, 60, 30}};
    clip.UpdateBox();
    SelectClipRgn(c.dc, &clip);
    TextOut(c.dc, 0, 0, "WWWWWWWW");
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            bool inside = x < 20 || (x >= 40 && x < 60);
            if (!inside) { ASSERT_EQ(c.At(x, y), kWhite) << x << "," << y << "\n" << c.Picture(); }
        }
    EXPECT_GT(c.Count(0x00FF00), 50);
    // clip is declared after the canvas and so is destroyed before it. The context is told to drop
    // it first.
    SelectClipRgn(c.dc, nullptr);
}

TEST_F(Text, ExtTextOutOpaqueClippedAndDx) {
    Canvas c(100, 40);
    c.Use(Make(-20, "Arial"));
    SetBkMode(c.dc, TRANSPARENT);
    SetBkColor(c.dc, RGB(0, 255, 0));
    RECT rc{10, 5, 30, 25};
    // The background mode is transparent, yet ETO_OPAQUE still fills the rectangle with the
    // background colour. The text is wider than the 20 pixels and must be cut, so the box equals
    // rc exactly.
    ASSERT_TRUE(ExtTextOut(c.dc, 12, 8, ETO_OPAQUE | ETO_CLIPPED, &rc, "WWWW"));
    RECT b = c.Box();
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.top, 5);
    EXPECT_EQ(b.right, 30);
    EXPECT_EQ(b.bottom, 25) << c.Picture();
    EXPECT_GT(c.Count(0), 10);
    EXPECT_GT(c.Count(0x00FF00), 10);
    // Only opaque: the rectangle is filled and the text runs past it.
    c.Clear();
    ASSERT_TRUE(ExtTextOut(c.dc, 12, 8, ETO_OPAQUE, &rc, "WWWW"));
    EXPECT_GT(c.Box().right, 40);
    // The rectangle is 20 by 20, so its 400 pixels must each be background or glyph. Glyph pixels
    // beyond it can only add to the sum.
    EXPECT_EQ(c.Count(0x00FF00) + c.Count(0) >= 400, true);
    // Advances from dx; the opaque cell spans their sum.
    c.Clear();
    SetBkMode(c.dc, OPAQUE);
    // One advance per character, replacing the font's own. The last one counts towards the cell
    // too: 20 + 15 + 10 = 45, so the cell runs from 3 to 48.
    const int dx[3] = {20, 15, 10};
    ASSERT_TRUE(ExtTextOut(c.dc, 3, 3, 0, nullptr, "iii", dx));
    b = c.Box();
    EXPECT_EQ(b.left, 3);
    EXPECT_EQ(b.right, 3 + 45);
    // The second 'i' starts 20 pixels after the first.
    auto firstInk = [&](int from) {
        for (int x = from; x < c.w; ++x)
            for (int y = 0; y < c.h; ++y)
                if (c.At(x, y) == 0) return x;
        return -1;
    };
    // Searching from 5 columns further on skips the rest of the first letter. Both letters are the
    // same glyph, so the distance between their first inked columns is exactly the first advance.
    int i1 = firstInk(0), i2 = firstInk(i1 + 5);
    EXPECT_EQ(i2 - i1, 20) << c.Picture();
}

TEST_F(Text, FallbackFaceForMissingCodePoints) {
    HFONT f = Make(-20, "Arial");
    std::string own = ResolvedFontFile(f);
    EXPECT_EQ(FontFileForCodePoint(f, 'A'), own);
    // A CJK ideograph (fonts-wqy-microhei) and a snowman (DejaVu Sans), both installed by deps.sh.
    for (uint32_t cp : {0x4E2Du, 0x2603u}) {
        std::string file = FontFileForCodePoint(f, cp);
        ASSERT_FALSE(file.empty()) << "no installed face has U+" << std::hex << cp;
        // A file other than the font's own shows that another face supplies the glyph.
        EXPECT_NE(file, own) << cp;
    }
    DeleteObject(f);
    Canvas c(60, 40);
    c.Use(Make(-24, "Arial"));
    SetBkMode(c.dc, TRANSPARENT);
    SIZE sz;
    GetTextExtentPoint32(c.dc, "\xE4\xB8\xAD", &sz);
    EXPECT_GT(sz.cx, 15);
    TextOut(c.dc, 5, 5, "\xE4\xB8\xAD");
    int ink = c.Ink();
    // Kept before the canvas is cleared. If the ideograph had come out as the missing-glyph box,
    // this picture would equal the one drawn for U+10FFFD below.
    std::string pic = c.Picture();
    c.Clear();
    TextOut(c.dc, 5, 5, "\xF4\x8F\xBF\xBD");  // U+10FFFD: nobody has it, the missing-glyph box
    EXPECT_NE(pic, c.Picture());
    EXPECT_GT(ink, 30) << pic;
}

TEST_F(Text, EqualFontsShareTheirFace) {
    HFONT a = Make(-15, "Arial"), b = Make(-15, "Arial", FW_NORMAL, false, 900, DEFAULT_QUALITY, true);
    // Both fonts are resolved before impl is compared, so the comparison is made after a face has
    // been looked up for each.
    ResolvedFontFile(a);
    ResolvedFontFile(b);
    EXPECT_EQ(a->impl, b->impl);  // escapement and underline do not change the face
    HFONT c = Make(-16, "Arial");
    ResolvedFontFile(c);
    EXPECT_NE(a->impl, c->impl);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(c);
}

TEST_F(Text, TextIntoAnOpenPath) {
    Canvas c(60, 40);
    c.Use(Make(-24, "Arial"));
    c.dc->path.Clear();
    // The path is opened by setting its state directly. While it is open, TextOut adds the glyph
    // outlines to it instead of painting.
    c.dc->path.state = Path::Open;
    ASSERT_TRUE(TextOut(c.dc, 5, 5, "Os"));
    EXPECT_EQ(c.Ink(), 0);  // nothing drawn
    const Path& p = c.dc->path;
    ASSERT_GT(p.pts.size(), 8u);
    ASSERT_EQ(p.pts.size(), p.types.size());
    EXPECT_EQ(p.types[0], PT_MOVETO);
    int figures = 0, closes = 0;
    size_t i = 0;
    // Walks the point types as figures. The close flag is a bit on top of the type, so it is
    // masked off first: a closing line is 3 and becomes 2, a closing curve is 5 and becomes 4.
    // Curves are taken three points at a time.
    while (i < p.types.size()) {
        uint8_t t = p.types[i] & ~PT_CLOSEFIGURE;
        if (t == PT_MOVETO) {
            ++figures;
            EXPECT_EQ(p.types[i], PT_MOVETO);
            ++i;
        } else if (t == PT_LINETO) {
            ++i;
        } else {
            ASSERT_EQ(t, PT_BEZIERTO) << i;
            ASSERT_LE(i + 3, p.types.size());
            // Compared without the mask, because only the third point of a curve may carry the
            // close flag.
            EXPECT_EQ(p.types[i + 1], PT_BEZIERTO);
            EXPECT_EQ(p.types[i + 2] & ~PT_CLOSEFIGURE, PT_BEZIERTO);
            i += 3;
            if (p.types[i - 1] & PT_CLOSEFIGURE) ++closes;
            // The close flag of the curve was counted just above. Going on to the shared check
            // below would count it twice.
            continue;
        }
        if (p.types[i - 1] & PT_CLOSEFIGURE) ++closes;
    }
    EXPECT_EQ(figures, 3);  // two rings of 'O', one 's'
    EXPECT_EQ(closes, figures);
    SIZE sz;
    GetTextExtentPoint32(c.dc, "Os", &sz);
    for (const POINT& pt : p.pts) {
        // Outline points are rounded to whole pixels, so the sides get a pixel of slack.
        EXPECT_GE(pt.x, 4);
        EXPECT_LE(pt.x, 5 + sz.cx + 1);
        EXPECT_GE(pt.y, 5);
        EXPECT_LE(pt.y, 5 + sz.cy);
    }
    c.dc->path.Clear();
    TextOut(c.dc, 5, 5, "Os");  // no path: drawn
    EXPECT_GT(c.Ink(), 20);
}

TEST_F(Text, DrawTextCalcRect) {
    Canvas c(200, 100);
    c.Use(Make(-16, "Arial"));
    TEXTMETRIC tm = Metrics(c.dc);
    SIZE one, amp, a;
    GetTextExtentPoint32(c.dc, "Hello world", &one);
    GetTextExtentPoint32(c.dc, "&", &amp);
    GetTextExtentPoint32(c.dc, "a", &a);
    // A width of -1 means that it is not checked. An "\r\n" pair counts as one break,
    // DT_SINGLELINE ignores breaks, "&&" stands for one '&' unless DT_NOPREFIX is set, and empty
    // text has no lines and no height.
    struct Case { const char* text; unsigned fmt; int width, lines; } cases[] = {
        {"Hello world", DT_SINGLELINE, one.cx, 1},
        {"Hello world", 0, one.cx, 1},
        {"a\nb", 0, -1, 2},
        {"a\r\nb\nc", 0, -1, 3},
        {"a\r\nb", DT_SINGLELINE, -1, 1},
        {"&&", 0, amp.cx, 1},
        {"&&", DT_NOPREFIX, 2 * amp.cx, 1},
        {"&a", 0, a.cx, 1},
        {"a\tb", 0, -1, 1},
        {"", 0, 0, 0},
    };
    for (const Case& k : cases) {
        RECT rc{10, 10, 300, 300};
        int h = DrawText(c.dc, k.text, &rc, k.fmt | DT_CALCRECT);
        EXPECT_EQ(h, k.lines * tm.tmHeight) << k.text;
        EXPECT_EQ(rc.bottom - rc.top, k.lines * tm.tmHeight) << k.text;
        EXPECT_EQ(rc.left, 10);
        if (k.width >= 0) { EXPECT_EQ(rc.right - rc.left, k.width) << k.text; }
    }
    // DT_CALCRECT only measures, so after all the cases the canvas must still be blank.
    EXPECT_EQ(c.Ink(), 0);
    // Tabs: to the next multiple of eight average characters.
    SIZE b;
    GetTextExtentPoint32(c.dc, "b", &b);
    RECT rc{0, 0, 500, 100};
    DrawText(c.dc, "a\tb", &rc, DT_EXPANDTABS | DT_CALCRECT);
    // 'a' is narrower than the first tab stop, so 'b' begins exactly there. With an average width
    // of 7 the stop is at 56.
    EXPECT_EQ(rc.right, 8 * tm.tmAveCharWidth + b.cx);
}

TEST_F(Text, DrawTextWordBreak) {
    Canvas c(200, 100);
    c.Use(Make(-16, "Arial"));
    TEXTMETRIC tm = Metrics(c.dc);
    SIZE word, two;
    GetTextExtentPoint32(c.dc, "alpha", &word);
    GetTextExtentPoint32(c.dc, "alpha alpha", &two);
    // One pixel too narrow for two words, so each word gets its own line. The width handed back is
    // that of one word, so the space at the break is not counted.
    RECT rc{0, 0, two.cx - 1, 100};
    EXPECT_EQ(DrawText(c.dc, "alpha alpha alpha", &rc, DT_WORDBREAK | DT_CALCRECT), 3 * tm.tmHeight);
    EXPECT_EQ(rc.right, word.cx);
    // An exact fit still counts as fitting: two words on the first line and one on the second.
    rc = RECT{0, 0, two.cx, 100};
    EXPECT_EQ(DrawText(c.dc, "alpha alpha alpha", &rc, DT_WORDBREAK | DT_CALCRECT), 2 * tm.tmHeight);
    EXPECT_EQ(rc.right, two.cx);
    rc = RECT{0, 0, 5, 100};  // a word wider than the box stays whole
    EXPECT_EQ(DrawText(c.dc, "alpha", &rc, DT_WORDBREAK | DT_CALCRECT), tm.tmHeight);
    EXPECT_EQ(rc.right, word.cx);
}

TEST_F(Text, DrawTextPlacesLines) {
    Canvas c(200, 100);
    c.Use(Make(-16, "Arial"));
    SetTextColor(c.dc, RGB(0, 0, 255));
    SetBkColor(c.dc, RGB(0, 0, 255));
    TEXTMETRIC tm = Metrics(c.dc);
    SIZE sz;
    GetTextExtentPoint32(c.dc, "Mid", &sz);
    // The rectangle is 160 by 80 with its corner at 20, 10. The return value is measured from the
    // top of the rectangle to the bottom of the text, so it includes the offset. With a height of
    // 18, centring puts the top at 10 + 31 = 41 and returns 49, while DT_BOTTOM returns the full
    // 80.
    struct Case { unsigned fmt; int left, top, ret; } cases[] = {
        {DT_SINGLELINE, 20, 10, tm.tmHeight},
        {DT_SINGLELINE | DT_RIGHT, 180 - sz.cx, 10, tm.tmHeight},
        {DT_SINGLELINE | DT_CENTER, 20 + (160 - sz.cx) / 2, 10, tm.tmHeight},
        {DT_SINGLELINE | DT_VCENTER, 20, 10 + (80 - tm.tmHeight) / 2, (80 - tm.tmHeight) / 2 + tm.tmHeight},
        {DT_SINGLELINE | DT_BOTTOM, 20, 90 - tm.tmHeight, 80},
    };
    for (const Case& k : cases) {
        c.Clear();
        RECT rc{20, 10, 180, 90};
        EXPECT_EQ(DrawText(c.dc, "Mid", &rc, k.fmt), k.ret) << k.fmt;
        RECT b = c.Box();
        EXPECT_EQ(b.left, k.left) << k.fmt;
        EXPECT_EQ(b.top, k.top) << k.fmt;
        EXPECT_EQ(b.right - b.left, sz.cx) << k.fmt;
    }
    // Lines stack by the cell height and are clipped to the rectangle.
    c.Clear();
    RECT rc{20, 10, 40, 90};
    EXPECT_EQ(DrawText(c.dc, "Mid\nMid", &rc, 0), 2 * tm.tmHeight);
    RECT b = c.Box();
    EXPECT_EQ(b.top, 10);
    EXPECT_EQ(b.bottom, 10 + 2 * tm.tmHeight);
    // The rectangle is 20 wide, so the line ends at 40 or, if the text is narrower, where the text
    // does.
    EXPECT_EQ(b.right, std::min(40, 20 + int(sz.cx)));
}

TEST_F(Text, DrawTextPrefixUnderlines) {
    Canvas c(100, 40);
    c.Use(Make(-20, "Arial"));
    SetBkMode(c.dc, TRANSPARENT);
    RECT rc{5, 5, 95, 35};
    DrawText(c.dc, "o", &rc, DT_SINGLELINE);
    RECT plain = c.Box();
    c.Clear();
    DrawText(c.dc, "&o", &rc, DT_SINGLELINE);
    // The prefix is not drawn but underlines the next letter, which pushes the ink below that of
    // the plain 'o'.
    EXPECT_GT(c.Box().bottom, plain.bottom) << c.Picture();
    c.Clear();
    DrawText(c.dc, "&o", &rc, DT_SINGLELINE | DT_NOPREFIX);
    SIZE sz;
    GetTextExtentPoint32(c.dc, "&o", &sz);
    // With DT_NOPREFIX the '&' is drawn as a character, so the ink has to reach past half the
    // width of the two together.
    EXPECT_GT(c.Box().right - 5, sz.cx / 2);
}

TEST_F(Text, HugeFontsDoNotAllocateHugely) {
    Canvas c(64, 64);
    SetBkMode(c.dc, TRANSPARENT);
    for (unsigned q : {unsigned(DEFAULT_QUALITY), unsigned(ANTIALIASED_QUALITY)}) {
        c.Clear();
        c.Use(Make(-16000, "Arial", FW_BOLD, true, 0, q));
        ASSERT_NE(c.font, nullptr);
        SetTextAlign(c.dc, TA_LEFT | TA_BASELINE);
        // The canvas shows only a 64 by 64 window into a huge glyph, about 3000 pixels right of
        // its origin and 2000 above its baseline. Ink there means that the visible part was really
        // drawn.
        ASSERT_TRUE(TextOut(c.dc, -3000, 2000, "W"));
        EXPECT_GT(c.Ink(), 0);
    }
}

TEST_F(Text, BadInputFailsQuietly) {
    // Just beyond the accepted size; HugeFontsDoNotAllocateHugely draws with -16000.
    EXPECT_EQ(Make(-16385, "Arial"), nullptr);
    EXPECT_EQ(Make(100000, "Arial"), nullptr);
    // INT32_MIN has no positive counterpart in 32 bits, so a range check that simply negates the
    // height would overflow.
    EXPECT_EQ(Make(INT32_MIN, "Arial"), nullptr);
    EXPECT_EQ(Make(12, "Arial", FW_NORMAL, false, 0, DEFAULT_QUALITY, false, false, 20000), nullptr);
    EXPECT_EQ(CreateFontIndirect(nullptr), nullptr);
    EXPECT_FALSE(TextOut(nullptr, 0, 0, "x"));
    EXPECT_FALSE(ExtTextOut(nullptr, 0, 0, ETO_OPAQUE, nullptr, "x"));
    SIZE sz;
    EXPECT_FALSE(GetTextExtentPoint32(nullptr, "x", &sz));
    TEXTMETRIC tm;
    EXPECT_FALSE(GetTextMetrics(nullptr, &tm));
    std::string name;
    EXPECT_FALSE(GetTextFaceName(nullptr, &name));
    EXPECT_EQ(ResolvedFontFile(nullptr), "");
    int w[4];
    EXPECT_FALSE(GetCharWidth32(nullptr, 'a', 'b', w));
    RECT rc{0, 0, 10, 10};
    EXPECT_EQ(DrawText(nullptr, "x", &rc, 0), 0);
    Canvas c(10, 10);
    // A range whose first character comes after its last is refused.
    EXPECT_FALSE(GetCharWidth32(c.dc, 'b', 'a', w));
    EXPECT_FALSE(GetCharWidth32(c.dc, 'a', 'b', nullptr));
    EXPECT_FALSE(GetTextExtentPoint32(c.dc, "x", nullptr));
    EXPECT_EQ(DrawText(c.dc, "x", nullptr, 0), 0);
    // Broken UTF-8 and odd sizes still draw.
    EXPECT_TRUE(TextOut(c.dc, 0, 0, std::string("\xFF\xC3\x28\xE2\x82", 5)));
    // An em of one pixel leaves almost nothing to draw, but the call must still succeed.
    c.Use(Make(-1, "Arial"));
    EXPECT_TRUE(TextOut(c.dc, 0, 0, "tiny"));
    c.Use(Make(1, "Arial", FW_NORMAL, false, 0, DEFAULT_QUALITY, false, false, -3));
    EXPECT_TRUE(TextOut(c.dc, 0, 0, "tiny"));
    // Text that lands nowhere on the canvas still counts as success. Coordinates of this size
    // leave the 32-bit range once multiplied by 4, so they also test the position arithmetic.
    EXPECT_TRUE(TextOut(c.dc, 1 << 30, -(1 << 30), "far away"));
}

TEST_F(Text, StockFontDraws) {
    Canvas c(80, 30);
    // No font was selected, so these are the metrics of the one a new context starts with: a bold
    // System face with a 16-pixel cell.
    TEXTMETRIC tm = Metrics(c.dc);
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_TRUE(TextOut(c.dc, 0, 0, "Stock"));
    EXPECT_GT(c.Count(0), 20);
    std::string name;
    GetTextFaceName(c.dc, &name);
    EXPECT_EQ(name, "System");
}

TEST_F(Text, CharWidthsOverAWideRange) {
    Canvas c(8, 8);
    c.Use(Make(-12, "Arial"));
    // Both ends of the range count, so 0x4E00 to 0x7DFF is 0x3000 widths and fills the vector
    // exactly.
    std::vector<int> w(0x3000);
    ASSERT_TRUE(GetCharWidth32(c.dc, 0x4E00, 0x4E00 + 0x2FFF, w.data()));
    int a;
    // After 12288 other characters have been measured, an ordinary letter must still have its
    // width.
    GetCharWidth32(c.dc, 'a', 'a', &a);
    EXPECT_GT(a, 0);
}

}  // namespace test_text

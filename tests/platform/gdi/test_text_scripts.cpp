// Text in each script against fixed pictures: every way a caller draws text (plain, styled, opaque,
// aligned, clipped, the current position, outlines in a path, wrapped, turned, smoothed) on one
// sheet per script. The pictures in data/ depend on the fonts and the FreeType that deps.sh
// installs; ORVIK_TEXT_SHEETS_OUT=<folder> writes what the test draws there, to look at or to
// take as the new picture.
#include "tests/platform/gdi/draw_canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace test_text_scripts {

using namespace gdi;
using drawtest::Canvas;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

struct Specimen {
    const char* name;
    const char* face;
    const char* text;
};

// The words of each script; the faces are the ones callers ask for, so that missing scripts come
// from the fallback faces.
const Specimen kSpecimens[] = {
    {"latin", "Arial", "Quick brown fox"},
    {"greek", "Times New Roman", "Γειά σου κόσμε"},
    {"cyrillic", "Courier New", "Привет, мир"},
    {"cjk", "Arial", "你好，世界"},
    {"hebrew", "Arial", "שלום עולם"},
    {"arabic", "Arial", "مرحبا بالعالم"},
    {"mixed", "Arial", "שלום עולם  مرحبا بالعالم"},
    {"bidi", "Arial", "abc שלום 123 مرحبا!"},
};

void PrintTo(const Specimen& s, std::ostream* os) { *os << s.name; }

HFONT MakeFont(const char* face, int weight = FW_NORMAL, bool italic = false, bool underline = false,
               bool strike = false, int esc = 0, unsigned quality = DEFAULT_QUALITY) {
    return CreateFont(-16, 0, esc, esc, weight, italic, underline, strike, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH, face);
}

// A picture of pixels: 1 for ink (two-level sheets) or the grey value (smoothed lines).
struct Picture {
    int w = 0, h = 0;
    bool grey = false;
    std::vector<uint8_t> px;
};

Picture Capture(Canvas& c, bool grey) {
    Picture p{c.w(), c.h(), grey, {}};
    for (int y = 0; y < c.h(); ++y)
        for (int x = 0; x < c.w(); ++x) {
            const uint32_t v = c.At(x, y) & 0xFFFFFF;
            p.px.push_back(grey ? uint8_t(v & 0xFF) : uint8_t(v != kWhite));
        }
    return p;
}

// Binary PBM (P4) for two-level pictures, PGM (P5) for grey ones.
std::string Encode(const Picture& p) {
    std::ostringstream o;
    o << (p.grey ? "P5\n" : "P4\n") << p.w << ' ' << p.h << '\n' << (p.grey ? "255\n" : "");
    for (int y = 0; y < p.h; ++y) {
        if (p.grey) {
            o.write(reinterpret_cast<const char*>(&p.px[size_t(y) * size_t(p.w)]), p.w);
            continue;
        }
        for (int x = 0; x < p.w; x += 8) {
            uint8_t byte = 0;
            for (int k = 0; k < 8 && x + k < p.w; ++k)
                if (p.px[size_t(y) * size_t(p.w) + size_t(x + k)]) byte |= uint8_t(0x80 >> k);
            o.put(char(byte));
        }
    }
    return o.str();
}

bool Decode(const std::string& bytes, Picture& p) {
    std::istringstream in(bytes);
    std::string magic;
    in >> magic >> p.w >> p.h;
    p.grey = magic == "P5";
    int maxval = 1;
    if (p.grey) in >> maxval;
    if ((magic != "P4" && magic != "P5") || !in || p.w <= 0 || p.h <= 0 || p.w > 4096 || p.h > 4096 ||
        maxval != (p.grey ? 255 : 1))
        return false;
    in.get();  // the one white space before the pixels
    p.px.assign(size_t(p.w) * size_t(p.h), 0);
    for (int y = 0; y < p.h; ++y) {
        if (p.grey) {
            in.read(reinterpret_cast<char*>(&p.px[size_t(y) * size_t(p.w)]), p.w);
            continue;
        }
        for (int x = 0; x < p.w; x += 8) {
            const int byte = in.get();
            for (int k = 0; k < 8 && x + k < p.w; ++k)
                p.px[size_t(y) * size_t(p.w) + size_t(x + k)] = uint8_t((byte >> (7 - k)) & 1);
        }
    }
    return bool(in);
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
}

// Compares with data/<file>; writes what was drawn to $ORVIK_TEXT_SHEETS_OUT when it is set.
void ExpectPicture(const Picture& got, const std::string& file) {
    if (const char* out = std::getenv("ORVIK_TEXT_SHEETS_OUT")) {
        std::ofstream(std::string(out) + "/" + file, std::ios::binary) << Encode(got);
    }
    const char* data = std::getenv("ORVIK_TEST_DATA");
    ASSERT_NE(data, nullptr);
    Picture want;
    ASSERT_TRUE(Decode(ReadFile(std::string(data) + "/data/" + file), want)) << "no picture data/" << file;
    ASSERT_EQ(got.grey, want.grey) << file;
    ASSERT_EQ(got.w, want.w) << file;
    ASSERT_EQ(got.h, want.h) << file;
    int differ = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < got.h; ++y)
        for (int x = 0; x < got.w; ++x)
            if (got.px[size_t(y) * size_t(got.w) + size_t(x)] != want.px[size_t(y) * size_t(got.w) + size_t(x)]) {
                if (differ++ == 0) firstX = x, firstY = y;
            }
    EXPECT_EQ(differ, 0) << file << ": pixels differ, the first at (" << firstX << ", " << firstY << ")";
}

// A one-pixel black row from x0 to x1 (exclusive), drawn straight into the pixels.
void Bar(Canvas& c, int x0, int x1, int y) {
    for (int x = std::max(0, x0); x < std::min(c.w(), x1); ++x) c.At(x, y) = 0;
}

struct Sizes {
    int extent = 0, cell = 0, ascent = 0;
};

Sizes Measure(const Specimen& s) {
    Canvas c(8, 8);
    drawtest::Use font(c.dc(), MakeFont(s.face));
    SIZE sz{};
    EXPECT_TRUE(GetTextExtentPoint32(c.dc(), s.text, &sz));
    TEXTMETRIC tm{};
    EXPECT_TRUE(GetTextMetrics(c.dc(), &tm));
    return Sizes{sz.cx, sz.cy, tm.tmAscent};
}

// The sheet: one band for each way of drawing, top to bottom. Bars under a band are as long as
// the text's extent, so the widths are part of the picture.
void DrawSheet(Canvas& c, const Specimen& s, const Sizes& z) {
    HDC dc = c.dc();
    const int W = c.w();
    int y = 2;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0);
    auto band = [&](HFONT font, auto&& draw) {
        drawtest::Use use(dc, font);
        SIZE sz{};
        GetTextExtentPoint32(dc, s.text, &sz);
        draw(sz);
        Bar(c, 4, 4 + sz.cx, y + z.cell + 1);
        y += z.cell + 4;
    };
    // Plain; bold, italic, underlined and struck out; white on an opaque black cell.
    band(MakeFont(s.face), [&](SIZE) { TextOut(dc, 4, y, s.text); });
    band(MakeFont(s.face, FW_BOLD, true, true, true), [&](SIZE) { TextOut(dc, 4, y, s.text); });
    band(MakeFont(s.face), [&](SIZE) {
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, 0);
        SetTextColor(dc, kWhite);
        TextOut(dc, 4, y, s.text);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, 0);
    });
    // Right-aligned on the baseline, centred on the bottom.
    band(MakeFont(s.face), [&](SIZE) {
        SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
        TextOut(dc, W - 4, y + z.ascent, s.text);
        SetTextAlign(dc, TA_TOP | TA_LEFT);
    });
    band(MakeFont(s.face), [&](SIZE) {
        SetTextAlign(dc, TA_CENTER | TA_BOTTOM);
        TextOut(dc, W / 2, y + z.cell, s.text);
        SetTextAlign(dc, TA_TOP | TA_LEFT);
    });
    // Clipped to the left half of its extent.
    band(MakeFont(s.face), [&](SIZE sz) {
        const RECT clip{4, y, 4 + sz.cx / 2, y + z.cell};
        ExtTextOut(dc, 4, y, ETO_CLIPPED, &clip, s.text);
    });
    // The current position moves by the extent: a tick where it ends.
    band(MakeFont(s.face), [&](SIZE) {
        SetTextAlign(dc, TA_UPDATECP);
        MoveToEx(dc, 4, y, nullptr);
        TextOut(dc, 0, 0, s.text);
        POINT cp{};
        GetCurrentPositionEx(dc, &cp);
        SetTextAlign(dc, TA_TOP | TA_LEFT);
        for (int k = 0; k < z.cell; ++k)
            if (cp.x >= 0 && cp.x < W) c.At(cp.x, y + k) = 0;
    });
    // The outline as a path, stroked with a one-pixel pen.
    band(MakeFont(s.face), [&](SIZE) {
        BeginPath(dc);
        TextOut(dc, 4, y, s.text);
        EndPath(dc);
        drawtest::Use pen(dc, CreatePen(PS_SOLID, 1, 0));
        StrokePath(dc);
    });
    // Wrapped and centred in two thirds of the extent.
    {
        drawtest::Use use(dc, MakeFont(s.face));
        RECT rc{4, y, 4 + z.extent * 2 / 3, y + 3 * z.cell};
        const int h = DrawText(dc, s.text, &rc, DT_WORDBREAK | DT_CENTER);
        y += std::max(h, z.cell) + 4;
    }
    // Turned by 30 degrees from the bottom-left, and upside down from the right.
    y += z.extent / 2 + 2;
    band(MakeFont(s.face, FW_NORMAL, false, false, false, 300), [&](SIZE) { TextOut(dc, 4, y, s.text); });
    band(MakeFont(s.face, FW_NORMAL, false, false, false, 1800), [&](SIZE) {
        TextOut(dc, W - 4, y + z.cell, s.text);
    });
}

int SheetHeight(const Sizes& z) { return 2 + 11 * (z.cell + 4) + 2 * z.cell + z.extent / 2 + 2 + 4; }

class TextScripts : public drawtest::LeakCheck, public ::testing::WithParamInterface<Specimen> {};

}  // namespace

TEST_P(TextScripts, SheetMatchesItsPicture) {
    const Specimen& s = GetParam();
    const Sizes z = Measure(s);
    ASSERT_GT(z.extent, 0);
    Canvas c(z.extent * 5 / 4 + 8, SheetHeight(z));
    DrawSheet(c, s, z);
    ExpectPicture(Capture(c, false), std::string("text_") + s.name + ".pbm");
}

TEST_P(TextScripts, SmoothedLineMatchesItsPicture) {
    const Specimen& s = GetParam();
    const Sizes z = Measure(s);
    Canvas c(z.extent + 8, z.cell + 4);
    {
        drawtest::Use font(c.dc(), MakeFont(s.face, FW_NORMAL, false, false, false, 0, ANTIALIASED_QUALITY));
        SetBkMode(c.dc(), TRANSPARENT);
        SetTextColor(c.dc(), 0);
        ASSERT_TRUE(TextOut(c.dc(), 4, 2, s.text));
    }
    // Black on white blends every channel alike, so one channel holds the picture.
    for (int y = 0; y < c.h(); ++y)
        for (int x = 0; x < c.w(); ++x) {
            const uint32_t v = c.At(x, y) & 0xFFFFFF;
            ASSERT_EQ(v, (v & 0xFF) * 0x010101u) << x << ", " << y;
        }
    ExpectPicture(Capture(c, true), std::string("text_") + s.name + "_smooth.pgm");
}

INSTANTIATE_TEST_SUITE_P(Scripts, TextScripts, ::testing::ValuesIn(kSpecimens),
                         [](const ::testing::TestParamInfo<Specimen>& i) { return std::string(i.param.name); });

}  // namespace test_text_scripts

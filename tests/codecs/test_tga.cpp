// clsTGA: the reader's layouts and refusals, the writer's packets and headers, both checked
// against ImageMagick, and hostile files.
#include "codecs/clsTGA.h"

#include "tests/codecs/tgapcx_test_util.h"

#include <random>

namespace test_tga {

using namespace tgapcx_test;

namespace {

// Builds TGA files by hand or with the class's own writers, loads them back, and compares the
// drawn pixels as 32-bit values. A TGASpec carries the header fields, with defaults for a 1 x 1
// uncompressed 24-bit image, so that a test sets just the fields it is about; MakeTGA turns it
// into bytes, the fixture puts them on disk, and Decode loads and draws the file. Writer tests
// start from a drawn bitmap, save it, then look at the bytes, read the file back or hand it to
// ImageMagick. Two row orders meet here: pixel vectors start with the top row, alpha planes with
// the bottom one, so picture row y is alpha row h - 1 - y.
struct TGASpec {
    // id is a length: MakeTGA writes it to the header and puts that many 0xEE bytes between the
    // header and the colour map.
    uint8_t id = 0, cmapType = 0, type = 2;
    uint16_t first = 0;
    int16_t mapLen = 0;
    uint8_t entry = 0;
    // Wider than the header's 16-bit fields, so sizes such as 40000 can be given as they are;
    // MakeTGA keeps the low 16 bits.
    int w = 1, h = 1;
    // In desc the low four bits count the attribute bits, 16 stores columns from right to left,
    // and 32 stores the top row first.
    uint8_t depth = 24, desc = 0;
};

// Puts header, ID bytes, colour map and pixel data one after another without checking that they
// agree, so a test can announce 200 map entries and supply 10. Two-byte fields go low byte first:
// a width of 300 becomes 44, 1. Bytes 8 to 11, the image origin, stay 0. padTo can lengthen the
// file with zeros but never cuts it.
std::vector<uint8_t> MakeTGA(const TGASpec& s, const std::vector<uint8_t>& map, const std::vector<uint8_t>& data,
                             size_t padTo = 0) {
    std::vector<uint8_t> f(18, 0);
    f[0] = s.id;
    f[1] = s.cmapType;
    f[2] = s.type;
    f[3] = uint8_t(s.first);
    f[4] = uint8_t(s.first >> 8);
    f[5] = uint8_t(s.mapLen);
    f[6] = uint8_t(uint16_t(s.mapLen) >> 8);
    f[7] = s.entry;
    f[12] = uint8_t(s.w);
    f[13] = uint8_t(s.w >> 8);
    f[14] = uint8_t(s.h);
    f[15] = uint8_t(s.h >> 8);
    f[16] = s.depth;
    f[17] = s.desc;
    f.insert(f.end(), s.id, 0xEE);
    f.insert(f.end(), map.begin(), map.end());
    f.insert(f.end(), data.begin(), data.end());
    if (f.size() < padTo) f.resize(padTo, 0);
    return f;
}

// Gives an empty vector when the load or the bitmap fails, so callers must check the size before
// they index the result. The clsTGA belongs to the caller, who can afterwards ask it for the
// depth, type and alpha of this same load.
std::vector<uint32_t> Decode(clsTGA& t, const std::string& path, bool storeAlpha = true) {
    if (!t.LoadTGA(path, storeAlpha)) return {};
    clsDIB d;
    if (!d.CreateBlankDIB(t.TGAWidth(), t.TGAHeight(), 32, 0xFFFFFF, true)) return {};
    t.DrawTGA(d.DIBhDC());
    return PixelsOf(d);
}

// Adds nothing to FileTest; it gives these tests their own suite name. GoogleTest builds a new
// fixture object for each TEST_F.
class TGATest : public FileTest {};

// ---- reading: pixel values ----

TEST_F(TGATest, FiveBitExpansionIs8iPlusIMod8) {
    // 0x7FFF white, 0x8000 black (attribute bit ignored), 16 in every field 128, 1 -> 9.
    const uint16_t v[4] = {0x7FFF, 0x8000, uint16_t(16 | 16 << 5 | 16 << 10), uint16_t(1 | 1 << 5 | 1 << 10)};
    std::vector<uint8_t> data;
    for (uint16_t x : v) {
        data.push_back(uint8_t(x));
        data.push_back(uint8_t(x >> 8));
    }
    TGASpec s;
    s.w = 4;
    s.depth = 16;
    clsTGA t;
    auto px = Decode(t, Put("a.tga", MakeTGA(s, {}, data)));
    ASSERT_EQ(px.size(), 4u);
    EXPECT_EQ(Rgb(px, 0), 0xFFFFFFu);
    EXPECT_EQ(Rgb(px, 1), 0u);
    EXPECT_EQ(Rgb(px, 2), 0x808080u);
    EXPECT_EQ(Rgb(px, 3), 0x090909u);
    EXPECT_EQ(t.BPP(), 16);
    EXPECT_FALSE(t.HasAlphaTGA());
}

TEST_F(TGATest, RowAndColumnOrderFromTheDescriptor) {
    // 3 x 2 grey: stored rows a b, the descriptor decides where they go.
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6};
    struct Case { uint8_t desc; uint32_t topLeft, topRight, bottomLeft; };
    // The stored rows are 1 2 3 and 4 5 6. With 0 the second one is on top, so the corners are 4,
    // 6 and 1; with 16 each row is also mirrored, which puts 6 5 4 on top and 3 at the bottom
    // left. Three corners are enough to tell the four orders apart.
    const Case cases[] = {{0, 4, 6, 1}, {32, 1, 3, 4}, {16, 6, 4, 3}, {48, 3, 1, 6}};
    for (const Case& c : cases) {
        TGASpec s;
        s.type = 3;
        s.w = 3;
        s.h = 2;
        s.depth = 8;
        s.desc = c.desc;
        clsTGA t;
        auto px = Decode(t, Put("o.tga", MakeTGA(s, {}, data)));
        ASSERT_EQ(px.size(), 6u) << int(c.desc);
        // Multiplying a grey value by 0x010101 copies it into red, green and blue: 4 becomes
        // 0x040404.
        EXPECT_EQ(Rgb(px, 0), c.topLeft * 0x010101u) << int(c.desc);
        EXPECT_EQ(Rgb(px, 2), c.topRight * 0x010101u) << int(c.desc);
        EXPECT_EQ(Rgb(px, 3), c.bottomLeft * 0x010101u) << int(c.desc);
    }
}

TEST_F(TGATest, MapOf32BitEntriesGivesTheColoursOf24BitEntries) {
    std::vector<uint8_t> m24, m32, data;
    for (int i = 0; i < 40; ++i) {
        const uint8_t b = uint8_t(i * 5), g = uint8_t(255 - i), r = uint8_t(i * 3);
        m24.insert(m24.end(), {b, g, r});
        // The fourth byte, 77, must have no effect. A reader that stepped through the map by 3
        // bytes instead of 4 would get wrong colours from the second entry on.
        m32.insert(m32.end(), {b, g, r, 77});
        // Indices run backwards, so pixel number and colour index differ and a reader that ignored
        // the map order would be noticed.
        data.push_back(uint8_t(39 - i));
    }
    TGASpec s;
    s.cmapType = 1;
    s.type = 1;
    s.mapLen = 40;
    s.w = 8;
    s.h = 5;
    s.depth = 8;
    s.entry = 24;
    clsTGA a, b;
    auto p24 = Decode(a, Put("m24.tga", MakeTGA(s, m24, data)));
    s.entry = 32;
    auto p32 = Decode(b, Put("m32.tga", MakeTGA(s, m32, data)));
    ASSERT_EQ(p24.size(), 40u);
    EXPECT_EQ(p24, p32);
    // Bottom row first: stored pixel 0 (index 39) is at the start of the last row.
    EXPECT_EQ(Rgb(p24, 32), uint32_t(39 * 3) << 16 | uint32_t(255 - 39) << 8 | uint32_t(39 * 5));
}

TEST_F(TGATest, FirstEntryIndexNamesTheFirstStoredEntry) {
    // Entries stored for colour indices 10 and 11.
    TGASpec s;
    s.cmapType = 1;
    s.type = 1;
    s.first = 10;
    s.mapLen = 2;
    s.entry = 24;
    s.w = 2;
    s.depth = 8;
    clsTGA t;
    // Map entries are stored blue, green, red: the first one is red and belongs to index 10, the
    // second is blue and belongs to index 11. The data 11, 10 therefore draws blue, then red.
    auto px = Decode(t, Put("f.tga", MakeTGA(s, {0, 0, 255, 255, 0, 0}, {11, 10})));
    ASSERT_EQ(px.size(), 2u);
    EXPECT_EQ(Rgb(px, 0), 0x0000FFu);
    EXPECT_EQ(Rgb(px, 1), 0xFF0000u);
}

// ---- reading: alpha ----

TEST_F(TGATest, AlphaPlaneHoldsTheBottomRowFirst) {
    std::vector<uint8_t> data;
    for (int r = 0; r < 2; ++r)
        for (int x = 0; x < 3; ++x) data.insert(data.end(), {10, 20, 30, uint8_t(100 + 10 * r + x)});
    TGASpec s;
    s.w = 3;
    s.h = 2;
    s.depth = 32;
    s.desc = 8;
    const std::string p = Put("a32.tga", MakeTGA(s, {}, data));
    clsTGA t;
    ASSERT_TRUE(t.LoadTGA(p, true));
    EXPECT_TRUE(t.HasAlphaTGA());
    ASSERT_TRUE(t.ArrAlphaExistTGA());
    ByteArray2D a;
    t.getAlphaByteTGA(a);
    ASSERT_EQ(a.width, 3);
    ASSERT_EQ(a.height, 2);
    EXPECT_EQ(a(0, 0), 100);
    EXPECT_EQ(a(2, 0), 102);
    EXPECT_EQ(a(1, 1), 111);
    // The alpha plane goes away together with the image.
    t.ClearUp();
    EXPECT_FALSE(t.ArrAlphaExistTGA());

    // Without storeAlpha there is no plane to hand out, and getAlphaByteTGA must then leave the
    // caller's array as it was, both its size and its contents.
    clsTGA u;
    ASSERT_TRUE(u.LoadTGA(p, false));
    EXPECT_FALSE(u.ArrAlphaExistTGA());
    ByteArray2D untouched;
    untouched.Resize(1, 1);
    untouched(0, 0) = 9;
    u.getAlphaByteTGA(untouched);
    EXPECT_EQ(untouched.width, 1);
    EXPECT_EQ(untouched(0, 0), 9);
}

TEST_F(TGATest, ThirtyTwoBitsWithoutAlphaAreOpaque) {
    // All-zero alpha is no alpha, whatever the descriptor's attribute bits say.
    for (const uint8_t desc : {uint8_t(8), uint8_t(0), uint8_t(32)}) {
        std::vector<uint8_t> data;
        for (int i = 0; i < 6; ++i) data.insert(data.end(), {1, 2, 3, 0});
        TGASpec s;
        s.w = 3;
        s.h = 2;
        s.depth = 32;
        s.desc = desc;
        clsTGA t;
        auto px = Decode(t, Put("o32.tga", MakeTGA(s, {}, data)));
        ASSERT_EQ(px.size(), 6u);
        EXPECT_FALSE(t.HasAlphaTGA()) << int(desc);
        EXPECT_FALSE(t.ArrAlphaExistTGA()) << int(desc);
        // The stored bytes 1, 2, 3 are blue, green and red, hence 0x030201.
        EXPECT_EQ(px[0], 0x00030201u) << int(desc);  // fourth byte cleared: opaque for every caller
    }
}

TEST_F(TGATest, AlphaIsKeptWhateverTheAttributeBitsSay) {
    // Many writers leave the attribute bits at 0 over real alpha; ImageMagick keeps that alpha.
    struct Case { uint8_t desc; const char* what; };
    const Case cases[] = {{0, "0 attribute bits"}, {32, "0 attribute bits, top row first"},
                          {8, "8 attribute bits"}, {1, "1 attribute bit"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stored rows in file order; alpha 5, 45, 85, ... with one pixel of alpha 0.
        std::vector<uint8_t> data;
        // The six alpha values are 5, 45, 85, 125, 0 and 205. The single 0 checks that one
        // transparent pixel does not make the reader drop the whole plane.
        for (int i = 0; i < 6; ++i) data.insert(data.end(), {10, 20, 30, uint8_t(i == 4 ? 0 : 40 * i + 5)});
        TGASpec s;
        s.w = 3;
        s.h = 2;
        s.depth = 32;
        s.desc = c.desc;
        // Header and pixels take 18 + 24 = 42 bytes; the zeros up to 100 lie behind the image and
        // must not disturb the load.
        const std::string p = Put("a0.tga", MakeTGA(s, {}, data, 100));
        clsTGA t;
        ASSERT_TRUE(t.LoadTGA(p, true));
        EXPECT_TRUE(t.HasAlphaTGA());
        ASSERT_TRUE(t.ArrAlphaExistTGA());
        ByteArray2D a;
        t.getAlphaByteTGA(a);
        ASSERT_EQ(a.width, 3);
        ASSERT_EQ(a.height, 2);
        const bool topFirst = (c.desc & 32) != 0;
        for (int i = 0; i < 6; ++i) {
            // For a file with the top row first, stored row 0 lands in memory row 1, and the other
            // way round. Pixel 4 (stored row 1, column 1) is then expected at a(1, 0).
            const int r = topFirst ? 1 - i / 3 : i / 3;  // memory row 0 is the bottom row
            EXPECT_EQ(a(i % 3, r), data[size_t(i) * 4 + 3]) << i;
        }
        if (!HaveMagick()) continue;
        // ImageMagick's reading of the same file, top row first.
        const auto im = MagickPixels(p, dir.File("a0.rgba"), 3, 2);
        ASSERT_EQ(im.size(), 6u);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(im[size_t(y * 3 + x)] >> 24, a(x, 1 - y)) << x << "," << y;
    }
    // The skip comes last so that the checks of the reader itself also run on a machine without
    // ImageMagick.
    if (!HaveMagick()) GTEST_SKIP() << "no ImageMagick to compare with";
}

// ---- reading: sizes and refusals ----

TEST_F(TGATest, SmallValidFilesLoad) {
    // 2 x 2 true colour, 18 + 12 bytes: shorter than the old 100-byte floor, and complete.
    TGASpec s;
    s.w = 2;
    s.h = 2;
    clsTGA t;
    EXPECT_TRUE(t.LoadTGA(Put("s.tga", MakeTGA(s, {}, std::vector<uint8_t>(12, 7))), true));
    EXPECT_TRUE(t.isTGA());
}

TEST_F(TGATest, RefusesWhatTheHeaderCannotHold) {
    struct Case { const char* what; TGASpec s; std::vector<uint8_t> map; size_t data; };
    TGASpec base;
    base.w = 4;
    base.h = 4;
    // Changes a copy of base, so one case cannot leak its settings into the next.
    auto with = [&](auto f) { TGASpec s = base; f(s); return s; };
    // The 4 x 4 base image at 24 bits needs 48 data bytes, so 48 is complete and 47 is one short.
    // The 300-entry map is supplied in full, 900 bytes, so its refusal comes from the count; the
    // 200-entry map would need 600 bytes and gets 30. Type 10 in the pixel limit case means that
    // no fixed raw size applies.
    const std::vector<Case> cases = {
        {"width 0", with([](TGASpec& s) { s.w = 0; }), {}, 48},
        {"width 40000", with([](TGASpec& s) { s.w = 40000; }), {}, 48},
        {"height 0", with([](TGASpec& s) { s.h = 0; }), {}, 48},
        {"over the side limit", with([](TGASpec& s) { s.w = 32761; s.h = 1; }), {}, 48},
        {"over the pixel limit", with([](TGASpec& s) { s.w = 6000; s.h = 6000; s.type = 10; }), {}, 48},
        {"raw one byte short", base, {}, 47},
        {"type 1 without a map", with([](TGASpec& s) { s.type = 1; s.depth = 8; }), {}, 16},
        {"type 2 with a map", with([](TGASpec& s) { s.cmapType = 1; s.mapLen = 1; s.entry = 24; }), {1, 2, 3}, 48},
        {"map of 300 entries", with([](TGASpec& s) { s.type = 1; s.cmapType = 1; s.mapLen = 300; s.entry = 24; s.depth = 8; }),
         std::vector<uint8_t>(900, 1), 16},
        {"map past the end", with([](TGASpec& s) { s.type = 1; s.cmapType = 1; s.mapLen = 200; s.entry = 24; s.depth = 8; }),
         std::vector<uint8_t>(30, 1), 0},
        {"depth 12", with([](TGASpec& s) { s.depth = 12; }), {}, 48},
        {"type 4", with([](TGASpec& s) { s.type = 4; }), {}, 48},
        {"mapped 24-bit values", with([](TGASpec& s) { s.type = 1; s.cmapType = 1; s.mapLen = 1; s.entry = 24; }), {1, 2, 3}, 48},
    };
    // A new object for each case, so isTGA cannot be true because of an earlier load.
    for (const Case& c : cases) {
        clsTGA t;
        EXPECT_FALSE(t.LoadTGA(Put("r.tga", MakeTGA(c.s, c.map, std::vector<uint8_t>(c.data, 0))), true)) << c.what;
        EXPECT_FALSE(t.isTGA()) << c.what;
    }
}

TEST_F(TGATest, RunLengthPacketsStayInsideTheirRow) {
    TGASpec s;
    s.type = 11;
    s.depth = 8;
    s.w = 128;
    s.h = 2;
    clsTGA t;
    // A run of 128 exactly fills each row.
    EXPECT_TRUE(t.LoadTGA(Put("ok.tga", MakeTGA(s, {}, {255, 9, 255, 8})), true));
    EXPECT_EQ(t.TGAWidth(), 128);
    // 100 + 100: the second run crosses the end of the first row.
    s.w = 150;
    // Header 227 is 128 + 99, a run of 100 pixels. Three of them make 300, exactly 150 x 2, so the
    // total is right and only the run that crosses the row end can cause the refusal.
    EXPECT_FALSE(t.LoadTGA(Put("cross.tga", MakeTGA(s, {}, {227, 1, 227, 2, 227, 3})), true));
    // The data ends before the image is full.
    s.w = 128;
    // The first packet fills row 0. The second header, 130, announces a run of 3, but the byte
    // with its value is not there.
    EXPECT_FALSE(t.LoadTGA(Put("short.tga", MakeTGA(s, {}, {255, 9, 130})), true));
    // Run-length data smaller than the raw pixels loads whatever the height.
    s.h = 300;
    std::vector<uint8_t> runs;
    // One run of 128 for each row: 600 bytes stand for 38400 pixels, so the reader must not demand
    // raw-size data from a run-length file.
    for (int i = 0; i < 300; ++i) runs.insert(runs.end(), {255, uint8_t(i)});
    auto px = Decode(t, Put("tall.tga", MakeTGA(s, {}, runs)));
    ASSERT_EQ(px.size(), size_t(128 * 300));
    // The row stored last is drawn on top, so pixel 0 carries the value of i = 299, which as a
    // byte is 43.
    EXPECT_EQ(Rgb(px, 0), (299u & 255) * 0x010101u);
}

TEST_F(TGATest, AMissingFileLeavesTheImageInPlace) {
    TGASpec s;
    s.w = 2;
    s.h = 2;
    clsTGA t;
    ASSERT_TRUE(t.LoadTGA(Put("k.tga", MakeTGA(s, {}, std::vector<uint8_t>(12, 7))), true));
    // A file that cannot be opened must fail before the loaded image is cleared.
    EXPECT_FALSE(t.LoadTGA(dir.File("none.tga"), true));
    EXPECT_TRUE(t.isTGA());
    EXPECT_EQ(t.TGAWidth(), 2);
}

// ---- writing ----

TEST_F(TGATest, PacketsOfTheWorkedRows) {
    struct Case { const char* what; std::vector<uint8_t> row; std::vector<uint8_t> headers; };
    auto seq = [](int n, auto f) { std::vector<uint8_t> v; for (int i = 0; i < n; ++i) v.push_back(uint8_t(f(i))); return v; };
    // A header below 128 announces that value + 1 literal pixels, one from 128 up a run of that
    // value - 127. So 300 equal pixels become 128 + 128 + 44, with headers 255, 255 and 171, and A
    // B B C becomes one literal, a run of 2 and one literal: 0, 129, 0.
    const std::vector<Case> cases = {
        {"300 equal", std::vector<uint8_t>(300, 5), {255, 255, 171}},
        {"130 different, then 130 equal", seq(260, [](int i) { return i < 130 ? i : 7; }), {127, 1, 255, 129}},
        {"A B B C, then rows of equal pixels", seq(120, [](int i) { return i < 4 ? "\1\2\2\3"[i] : 9; }), {0, 129, 0}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> d = c.row;
        // The width is chosen by the first character of the label: 'A' gives 4, '1' gives 130, and
        // other labels make the whole data one row. A renamed label can therefore change what is
        // encoded.
        const int w = c.what[0] == 'A' ? 4 : c.what[0] == '1' ? 130 : int(c.row.size());
        const int h = int(c.row.size()) / w;
        ASSERT_TRUE(clsTGA::EncodeRLETGA(d, w, h, 8)) << c.what;
        std::vector<uint8_t> want = c.headers;
        // The 120 pixels make 30 rows of 4. The 29 rows after the first are each a single run of
        // 4, header 131, because runs do not join across rows.
        if (w == 4) want.insert(want.end(), 29, 131);
        std::vector<uint8_t> headers;
        for (size_t i = 0; i < d.size();) {
            headers.push_back(d[i]);
            // Steps from header to header: a run has one value byte behind it, a literal packet
            // d[i] + 1 bytes. This holds for 8-bit pixels only.
            i += 1 + ((d[i] & 128) ? 1 : (d[i] + 1));
        }
        EXPECT_EQ(headers, want) << c.what;
    }
    // One pixel per row gives no packet at all.
    std::vector<uint8_t> column(200, 3);
    // On false the buffer must still hold the raw pixels, since EncodeRLETGA works in place on the
    // caller's vector.
    EXPECT_FALSE(clsTGA::EncodeRLETGA(column, 1, 200, 8));
    EXPECT_EQ(column.size(), 200u);
}

TEST_F(TGATest, SmallAndNarrowImagesAreWrittenRaw) {
    struct Case { int w, h; size_t size; };
    // Header, pixels and footer are 18 + w * h * 3 + 26 bytes; for 4 x 4 that is 18 + 48 + 26 =
    // 92. The 5 x 5 image is one solid colour and could be packed, yet it too must stay raw.
    for (const Case c : {Case{5, 5, 18 + 75 + 26}, Case{1, 200, 18 + 600 + 26}, Case{4, 4, 92}}) {
        clsDIB src;
        ASSERT_TRUE(MakeDIB(src, c.w, c.h, [](int, int) { return 0x00102030u; }));
        clsTGA t;
        t.ToCompress(true);
        const std::string p = dir.File("n.tga");
        ASSERT_TRUE(t.SaveTGA(p, src.DIBhDC(), c.w, c.h));
        // A save that ends up raw clears the compress flag, so the caller can read from it what
        // was written. It has to be set again before the next save.
        EXPECT_FALSE(t.ToCompress());
        const auto b = ReadBytes(p);
        EXPECT_EQ(b.size(), c.size);
        EXPECT_EQ(b[2], 2);
        // The program's own small files read back.
        clsTGA r;
        auto px = Decode(r, p);
        ASSERT_EQ(px.size(), size_t(c.w * c.h));
        EXPECT_EQ(Rgb(px, 0), 0x102030u);
    }
}

TEST_F(TGATest, HeaderAndFooterOfEachWriter) {
    clsDIB src;
    // A width above 255 needs both bytes of the header field: 300 is stored as 44, 1. The two
    // halves of solid colour make long runs, so the compressed variants really get smaller.
    const int w = 300, h = 7;
    ASSERT_TRUE(MakeDIB(src, w, h, [](int x, int) { return x < 150 ? 0x00FF0000u : 0x000000FFu; }));
    ByteArray2D alpha;
    alpha.Resize(w, h);
    for (auto& v : alpha.data) v = 128;
    struct Case { int bits; bool rle; uint8_t type, cmapType, depth, desc; };
    for (const Case c : {Case{24, false, 2, 0, 24, 0}, Case{24, true, 10, 0, 24, 0}, Case{32, false, 2, 0, 32, 8},
                         Case{32, true, 10, 0, 32, 8}, Case{8, false, 1, 1, 8, 0}, Case{8, true, 9, 1, 8, 0}}) {
        clsTGA t;
        t.ToCompress(c.rle);
        const std::string p = dir.File("h.tga");
        bool ok = c.bits == 24 ? t.SaveTGA(p, src.DIBhDC(), w, h)
                  : c.bits == 32 ? t.SaveTGA_32BPP(p, src.DIBhDC(), w, h, alpha)
                                 : t.SaveTGA_8BPP(p, src.DIBhDC(), w, h);
        ASSERT_TRUE(ok) << c.bits;
        EXPECT_EQ(t.ToCompress(), c.rle);
        const auto b = ReadBytes(p);
        // 44 is header plus footer, so the reads counted from the end below stay inside the file.
        ASSERT_GT(b.size(), 44u);
        EXPECT_EQ(b[0], 0);
        EXPECT_EQ(b[1], c.cmapType);
        EXPECT_EQ(b[2], c.type);
        // The 8-bit writer always announces a full map of 256 entries at 24 bits, even for a
        // picture of two colours.
        EXPECT_EQ(b[5] | b[6] << 8, c.bits == 8 ? 256 : 0);
        EXPECT_EQ(b[7], c.bits == 8 ? 24 : 0);
        EXPECT_EQ(b[12] | b[13] << 8, w);
        EXPECT_EQ(b[14] | b[15] << 8, h);
        EXPECT_EQ(b[16], c.depth);
        EXPECT_EQ(b[17], c.desc);
        // The signature is 18 bytes including its closing zero, so the expected string is built
        // with an explicit length. The 8 bytes before it are two file offsets, and 0 means that
        // those areas are absent.
        const std::string tail(b.end() - 18, b.end());
        EXPECT_EQ(tail, std::string("TRUEVISION-XFILE.\0", 18));
        EXPECT_EQ(std::vector<uint8_t>(b.end() - 26, b.end() - 18), std::vector<uint8_t>(8, 0));
        if (c.bits == 8) {
            // Two colours: the entries past the palette's are black.
            EXPECT_EQ(std::vector<uint8_t>(b.begin() + 18 + 2 * 3, b.begin() + 18 + 768),
                      std::vector<uint8_t>(768 - 6, 0));
        }
    }
}

TEST_F(TGATest, NoiseStaysRawAndAlphaOfTheWrongSizeWritesNothing) {
    clsDIB src;
    const int w = 40, h = 30;
    // The multiplication scatters neighbouring values, so there are no runs and packet headers
    // would only make the data larger. The writer then has to fall back to raw, type 2.
    ASSERT_TRUE(MakeDIB(src, w, h, [](int x, int y) { uint32_t v = uint32_t(x * 7919 + y * 104729); return (v * 2654435761u) >> 8; }));
    clsTGA t;
    t.ToCompress(true);
    const std::string p = dir.File("noise.tga");
    ASSERT_TRUE(t.SaveTGA(p, src.DIBhDC(), w, h));
    EXPECT_FALSE(t.ToCompress());
    EXPECT_EQ(ReadBytes(p)[2], 2);

    ByteArray2D alpha;
    // One column too many. The size must be checked before the target is opened, or an empty or
    // partial file would stay behind.
    alpha.Resize(w + 1, h);
    const std::string q = dir.File("never.tga");
    EXPECT_FALSE(t.SaveTGA_32BPP(q, src.DIBhDC(), w, h, alpha));
    EXPECT_FALSE(std::filesystem::exists(q));
    EXPECT_FALSE(t.SaveTGA_32BPP(q, src.DIBhDC(), w, h, ByteArray2D{}));
    EXPECT_FALSE(std::filesystem::exists(q));
}

TEST_F(TGATest, AnExistingFileIsReplacedWhole) {
    // The old file is far larger than the new one's 344 bytes, so old bytes left behind the new
    // image would show in the size.
    const std::string p = Put("old.tga", std::vector<uint8_t>(100000, 0xAB));
    clsDIB src;
    ASSERT_TRUE(MakeDIB(src, 10, 10, TestPattern));
    clsTGA t;
    ASSERT_TRUE(t.SaveTGA(p, src.DIBhDC(), 10, 10));
    EXPECT_EQ(ReadBytes(p).size(), size_t(18 + 300 + 26));
    // Nothing but the target in the folder: the work file went away.
    size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(p).parent_path())) n += e.is_regular_file();
    EXPECT_EQ(n, 1u);
}

TEST_F(TGATest, OwnFilesReadBackExactly) {
    const int w = 77, h = 45;
    clsDIB src;
    ASSERT_TRUE(MakeDIB(src, w, h, TestPattern));
    const auto want = PixelsOf(src);
    ByteArray2D alpha;
    alpha.Resize(w, h);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) alpha(x, r) = uint8_t(x * 3 + r);
    for (bool rle : {false, true}) {
        clsTGA t;
        t.ToCompress(rle);
        const std::string p = dir.File("own.tga");
        ASSERT_TRUE(t.SaveTGA(p, src.DIBhDC(), w, h));
        clsTGA r;
        EXPECT_EQ(RgbDiff(Decode(r, p), want), 0u) << rle;
        // Set again because the save above may have cleared it.
        t.ToCompress(rle);
        ASSERT_TRUE(t.SaveTGA_32BPP(p, src.DIBhDC(), w, h, alpha));
        // Loads into the object that still holds the 24-bit image, so this also checks that a
        // second load replaces the first and brings in its alpha.
        auto px = Decode(r, p);
        EXPECT_EQ(RgbDiff(px, want), 0u) << rle;
        ByteArray2D back;
        r.getAlphaByteTGA(back);
        // Both planes start with the bottom row, so they compare directly without a flip.
        EXPECT_EQ(back.data, alpha.data) << rle;
    }
}

// ---- against ImageMagick ----

TEST_F(TGATest, ImageMagickReadsOurFiles) {
    if (!HaveMagick()) GTEST_SKIP() << "no ImageMagick";
    // 131 pixels are more than one packet can hold, so even a row of one colour needs two. At 24
    // bits a row is 393 bytes, no multiple of 4, which would reveal bitmap row padding written to
    // the file.
    const int w = 131, h = 37;
    clsDIB src;
    ASSERT_TRUE(MakeDIB(src, w, h, TestPattern));
    const auto want = PixelsOf(src);
    ByteArray2D alpha;
    alpha.Resize(w, h);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) alpha(x, r) = uint8_t(x < 20 ? 255 : x * 5 + r);
    for (int bits : {24, 32, 8}) {
        for (bool rle : {false, true}) {
            clsTGA t;
            t.ToCompress(rle);
            const std::string p = dir.File("ours.tga");
            ASSERT_TRUE(bits == 24 ? t.SaveTGA(p, src.DIBhDC(), w, h)
                        : bits == 32 ? t.SaveTGA_32BPP(p, src.DIBhDC(), w, h, alpha)
                                     : t.SaveTGA_8BPP(p, src.DIBhDC(), w, h));
            EXPECT_EQ(t.ToCompress(), rle) << bits;
            const auto im = MagickPixels(p, dir.File("im.rgba"), w, h);
            ASSERT_EQ(im.size(), want.size()) << bits << " " << rle;
            clsTGA r;
            const auto ours = Decode(r, p);
            EXPECT_EQ(RgbDiff(im, ours), 0u) << bits << " " << rle;
            // The 8-bit file holds at most 256 colours, so it need not match the drawn picture;
            // there the two readers are only required to agree with each other.
            if (bits != 8) {
                EXPECT_EQ(RgbDiff(im, want), 0u) << bits << " " << rle;
            }
            if (bits == 32) {
                size_t bad = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) bad += (im[size_t(y) * w + x] >> 24) != alpha(x, h - 1 - y);
                EXPECT_EQ(bad, 0u) << rle;
            }
        }
    }
}

TEST_F(TGATest, WeReadImageMagickFiles) {
    if (!HaveMagick()) GTEST_SKIP() << "no ImageMagick";
    const std::string png = dir.File("src.png"), pnga = dir.File("srca.png");
    ASSERT_EQ(RunTool({"convert", "-size", "141x23", "plasma:fractal", "-seed", "5", png}), 0);
    // Alpha rises from 0 at the top left towards the bottom right, so a picture flipped or
    // mirrored by mistake shows up in the alpha comparison too.
    ASSERT_EQ(RunTool({"convert", png, "-alpha", "set", "-channel", "A", "-fx", "(i+j)/(w+h)", "+channel", pnga}), 0);
    struct Case { const char* what; const char* src; std::vector<std::string> opts; int type; int bpp; bool alpha; };
    const std::vector<Case> cases = {
        {"2", "p", {"-compress", "None"}, 2, 24, false},
        {"10", "p", {"-compress", "RLE"}, 10, 24, false},
        {"1", "p", {"-type", "Palette", "-compress", "None"}, 1, 8, false},
        {"9", "p", {"-type", "Palette", "-compress", "RLE"}, 9, 8, false},
        {"3", "p", {"-type", "Grayscale", "-compress", "None"}, 3, 8, false},
        {"11", "p", {"-type", "Grayscale", "-compress", "RLE"}, 11, 8, false},
        {"16-bit", "p", {"-depth", "5", "-compress", "None"}, 2, 16, false},
        {"16-bit RLE", "p", {"-depth", "5", "-compress", "RLE"}, 10, 16, false},
        {"32-bit", "a", {"-compress", "None"}, 2, 32, true},
        {"32-bit RLE", "a", {"-compress", "RLE"}, 10, 32, true},
        {"top-down", "p", {"-orient", "TopLeft", "-compress", "None"}, 2, 24, false},
        {"top-down RLE", "a", {"-orient", "TopLeft", "-compress", "RLE"}, 10, 32, true},
        {"right to left", "p", {"-orient", "TopRight", "-compress", "None"}, 2, 24, false},
    };
    for (const Case& c : cases) {
        const std::string tga = dir.File("im.tga");
        // In the table "a" picks the source with alpha and "p" the plain one.
        std::vector<std::string> argv = {"convert", c.src[0] == 'a' ? pnga : png};
        argv.insert(argv.end(), c.opts.begin(), c.opts.end());
        argv.push_back(tga);
        ASSERT_EQ(RunTool(argv), 0) << c.what;
        clsTGA t;
        const auto ours = Decode(t, tga);
        ASSERT_EQ(ours.size(), size_t(141 * 23)) << c.what;
        EXPECT_EQ(t.TGAImageType(), c.type) << c.what;
        EXPECT_EQ(t.BPP(), c.bpp) << c.what;
        // ImageMagick's own reading of the same file, which applies the orientation.
        const std::vector<std::string> back = {"convert", tga, "-auto-orient", "-depth", "8", "rgba:" + dir.File("im.rgba")};
        ASSERT_EQ(RunTool(back), 0);
        const auto raw = ReadBytes(dir.File("im.rgba"));
        ASSERT_EQ(raw.size(), ours.size() * 4) << c.what;
        size_t bad = 0, badAlpha = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            // The raw file has the bytes in the order R, G, B, A; they are put together as
            // 0x00RRGGBB to match the drawn pixels.
            const uint32_t im = uint32_t(raw[4 * i]) << 16 | uint32_t(raw[4 * i + 1]) << 8 | raw[4 * i + 2];
            // ImageMagick widens 5 bits by its own rule (i x 255 / 31); ours is 8i + (i mod 8):
            // compare the 5-bit values.
            if (c.bpp == 16) {
                for (int k = 0; k < 3; ++k) {
                    const int a = int((im >> (8 * k)) & 255), o = int((ours[i] >> (8 * k)) & 255);
                    // Scales ImageMagick's value back to 5 bits with rounding. For 16 it may give
                    // 132: (132 * 31 + 127) / 255 = 16, and ours is 128 / 8 = 16.
                    bad += (a * 31 + 127) / 255 != o / 8;
                }
            } else {
                bad += im != (ours[i] & 0xFFFFFFu);
            }
            if (c.alpha) badAlpha += raw[4 * i + 3] != (ours[i] >> 24);
        }
        EXPECT_EQ(bad, 0u) << c.what;
        EXPECT_EQ(badAlpha, 0u) << c.what;
        EXPECT_EQ(t.ArrAlphaExistTGA(), c.alpha) << c.what;
    }
}

// A picture of few colours goes through the 8-bit writer's palette unchanged: ImageMagick reads
// it back as drawn, top row at the top, whichever row order the bitmap keeps in memory.
TEST_F(TGATest, EightBitFileOfFewColoursReadsBackUpright) {
    if (!HaveMagick()) GTEST_SKIP() << "no ImageMagick";
    const int w = 40, h = 30;
    clsDIB drawn;
    // A band on top and a strip at the left, with nothing to match them on the other sides, so a
    // flip in either direction changes the picture.
    ASSERT_TRUE(MakeDIB(drawn, w, h, [](int x, int y) { return y < 5 ? 0x00DD9E5Eu : x < 10 ? 0x00C0C0C0u : 0x00FFFFFFu; }));
    const auto want = PixelsOf(drawn);
    for (bool flag : {true, false}) {
        clsDIB src;
        ASSERT_TRUE(src.CreateBlankDIB(w, h, 32, 0xFFFFFF, flag));
        // src now shows the same picture as drawn but may keep its rows in the other order, so the
        // expected pixels can be taken from drawn for both values of flag.
        src.PaintFromDIBtoDIB(drawn, src);
        for (bool rle : {false, true}) {
            for (bool eight : {true, false}) {
                clsTGA t;
                t.ToCompress(rle);
                const std::string p = dir.File("few.tga");
                ASSERT_TRUE(eight ? t.SaveTGA_8BPP(p, src.DIBhDC(), w, h) : t.SaveTGA(p, src.DIBhDC(), w, h));
                const auto im = MagickPixels(p, dir.File("few.rgba"), w, h);
                ASSERT_EQ(im.size(), want.size()) << rle;
                EXPECT_EQ(RgbDiff(im, want), 0u) << flag << rle << eight;
                clsTGA r;
                EXPECT_EQ(RgbDiff(Decode(r, p), want), 0u) << flag << rle << eight;
            }
        }
    }
}

// ---- hostile files ----

TEST_F(TGATest, EveryTruncationFailsCleanly) {
    clsDIB src;
    ASSERT_TRUE(MakeDIB(src, 23, 9, TestPattern));
    ByteArray2D alpha;
    alpha.Resize(23, 9);
    for (auto& v : alpha.data) v = 200;
    // Kinds 0 and 1 are the 24-bit and 32-bit writers, 2 and 3 the 8-bit writer with and without
    // compression asked for.
    for (int kind = 0; kind < 4; ++kind) {
        clsTGA t;
        t.ToCompress(kind != 3);
        const std::string p = dir.File("whole.tga");
        ASSERT_TRUE(kind == 0 ? t.SaveTGA(p, src.DIBhDC(), 23, 9)
                    : kind == 1 ? t.SaveTGA_32BPP(p, src.DIBhDC(), 23, 9, alpha)
                                : t.SaveTGA_8BPP(p, src.DIBhDC(), 23, 9));
        const auto whole = ReadBytes(p);
        const size_t footer = 26;
        // Tries each length from the empty file to one byte short. A raw 23 x 9 file at 24 bits
        // has 18 + 621 + 26 = 665 bytes: 638 must fail, 639 holds the last pixel and must load.
        for (size_t n = 0; n < whole.size(); ++n) {
            const std::string q = Put("cut.tga", std::vector<uint8_t>(whole.begin(), whole.begin() + n));
            clsTGA r;
            const bool ok = r.LoadTGA(q, true);
            // Only the footer may go missing.
            if (n + footer < whole.size()) EXPECT_FALSE(ok) << kind << " " << n;
            else EXPECT_TRUE(ok) << kind << " " << n;
            EXPECT_EQ(ok, r.isTGA());
        }
    }
}

TEST_F(TGATest, RandomDamageNeverCrashes) {
    clsDIB src;
    ASSERT_TRUE(MakeDIB(src, 31, 17, TestPattern));
    std::vector<std::vector<uint8_t>> seeds;
    for (int kind = 0; kind < 3; ++kind) {
        clsTGA t;
        t.ToCompress(true);
        const std::string p = dir.File("seed.tga");
        ASSERT_TRUE(kind == 0 ? t.SaveTGA(p, src.DIBhDC(), 31, 17) : t.SaveTGA_8BPP(p, src.DIBhDC(), 31, 17));
        seeds.push_back(ReadBytes(p));
        // Kind 2 throws away the file just saved and puts a hand-made one in its place, so the
        // damage also reaches the uncompressed grey path.
        if (kind == 2) {  // an uncompressed grey one
            TGASpec s;
            s.type = 3;
            s.depth = 8;
            s.w = 31;
            s.h = 17;
            seeds.back() = MakeTGA(s, {}, std::vector<uint8_t>(31 * 17, 90));
        }
    }
    // The fixed seed gives the same 400 files on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    int loaded = 0;
    for (int i = 0; i < 400; ++i) {
        std::vector<uint8_t> f = seeds[size_t(i) % seeds.size()];
        const int hits = 1 + int(rng() % 6);
        for (int k = 0; k < hits; ++k) {
            // Half the damage goes into the header, where it matters most.
            const size_t at = (rng() & 1) ? rng() % 18 : rng() % f.size();
            f[at] = uint8_t(rng());
        }
        // About one file in four is also cut, to any length from 0 to one byte less than it had.
        if (rng() % 4 == 0) f.resize(rng() % f.size());
        clsTGA r;
        const bool ok = r.LoadTGA(Put("dmg.tga", f), true);
        loaded += ok;
        // Damaged files may load or be refused, and both are fine. One that loads must also draw,
        // and its size must be small enough for a bitmap to be created.
        if (ok) {
            EXPECT_GE(r.TGAWidth(), 1);
            clsDIB d;
            ASSERT_TRUE(d.CreateBlankDIB(r.TGAWidth(), r.TGAHeight(), 32, 0xFFFFFF));
            r.DrawTGA(d.DIBhDC());
        }
    }
    // If no file loaded, the drawing above would never have run and the test would prove nothing
    // about it.
    EXPECT_GT(loaded, 0);
}

TEST_F(TGATest, AbsurdSizesAreRefusedBeforeAllocating) {
    struct Case { int w, h; uint8_t type; };
    // The four data bytes are a single 24-bit run of 128 pixels, or two short packets at 8 bits.
    // Even the smallest case, 32760 x 763, announces 24,995,880 pixels, so none of these files can
    // fill its image.
    for (const Case c : {Case{32767, 32767, 2}, Case{32760, 32760, 10}, Case{5000, 5001, 11}, Case{32760, 763, 10}}) {
        TGASpec s;
        s.type = c.type;
        s.w = c.w;
        s.h = c.h;
        s.depth = c.type == 11 ? 8 : 24;
        clsTGA t;
        EXPECT_FALSE(t.LoadTGA(Put("big.tga", MakeTGA(s, {}, {255, 1, 2, 3})), true)) << c.w;
    }
}

}  // namespace

}  // namespace test_tga

// The PNG writer's files: read back by libpng (pixels, palettes, chunk values, CRCs), walked chunk
// by chunk for order and contents, their image data inflated for the filter and pass layout; and
// the failure paths, which leave an existing file as it was.
#include "codecs/clsPNG.h"
#include "tests/codecs/png_fixture.h"
#include "tests/platform/imaging/imaging_test_util.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <sys/stat.h>

#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <random>

namespace test_png_write {

using namespace imaging_test;

namespace {

// Each byte is widened to 32 bits before the shift, so a first byte of 128 or more does not run
// into the sign bit of an int. Four bytes must be readable at p, and the loop bound in Walk keeps
// that so.
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// A chunk with a wrong CRC stays in the list with crcOk false, so that a test can report it by its
// type instead of finding it missing.
struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
    bool crcOk = false;
};

// Our own walk over the file: the signature, then every chunk with its CRC checked.
std::vector<Chunk> Walk(const std::vector<uint8_t>& f) {
    std::vector<Chunk> out;
    static const uint8_t sig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    // A file without the PNG signature gives an empty list, as does one shorter than eight bytes.
    if (f.size() < 8 || std::memcmp(f.data(), sig, 8) != 0) return out;
    size_t at = 8;
    // Twelve bytes is the smallest chunk: length, type and CRC of four bytes each around empty
    // data.
    while (at + 12 <= f.size()) {
        uint32_t len = Be32(&f[at]);
        // A length that runs past the end of the file stops the walk, and the chunks found so far
        // are returned. A truncated file therefore shows as a list without its IEND.
        if (at + 12 + len > f.size()) break;
        Chunk c;
        c.type.assign(reinterpret_cast<const char*>(&f[at + 4]), 4);
        c.data.assign(f.begin() + long(at + 8), f.begin() + long(at + 8 + len));
        // The CRC covers the type and the data but not the length field, hence the start at offset
        // 4 and the count of 4 + len.
        uLong crc = crc32(0, &f[at + 4], uInt(4 + len));
        c.crcOk = crc == Be32(&f[at + 8 + len]);
        out.push_back(std::move(c));
        at += 12 + len;
    }
    return out;
}

// Joins the chunk types with spaces and folds a run of neighbouring IDATs into one, so the result
// does not depend on the split size: IHDR IDAT IDAT IEND reads as "IHDR IDAT IEND". IDATs with
// another chunk between them would still show up twice.
std::string Order(const std::vector<Chunk>& cs) {
    std::string s;
    for (auto& c : cs) {
        if (c.type == "IDAT" && s.size() >= 4 && s.compare(s.size() - 4, 4, "IDAT") == 0) continue;
        if (!s.empty()) s += ' ';
        s += c.type;
    }
    return s;
}

// The zlib stream runs on across IDAT borders, so the payloads are joined before they are
// inflated. The result is the scanlines as stored, filter bytes included and filters not undone. A
// damaged stream, or one that inflates to more than the 64 MiB buffer, gives an empty vector.
std::vector<uint8_t> Inflated(const std::vector<Chunk>& cs) {
    std::vector<uint8_t> z;
    for (auto& c : cs)
        if (c.type == "IDAT") z.insert(z.end(), c.data.begin(), c.data.end());
    std::vector<uint8_t> out(64 << 20);
    uLongf len = uLongf(out.size());
    if (uncompress(out.data(), &len, z.data(), uLong(z.size())) != Z_OK) return {};
    out.resize(len);
    return out;
}

using pngfx::LibPng;
using pngfx::ReadWithLibpng;

// A 32-bit bitmap whose pixel (x, y) is f(x, y) as 0x00RRGGBB-less BGRA: blue in the low byte.
void Fill(clsDIB& d, int w, int h, const std::function<uint32_t(int, int)>& f) {
    ASSERT_TRUE(d.CreateBlankDIB(w, h, 32, 0xFFFFFF));
    // A positive biHeight means that the bottom row comes first in memory, so picture row 0 of a
    // 5-row bitmap goes to scanline 4. Without the flip the tests would compare against an
    // upside-down picture.
    const bool bottomFirst = d.DIBHeader().biHeight > 0;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = d.DIBBitsPtr() + size_t(bottomFirst ? h - 1 - y : y) * size_t(d.BytesPerScanline());
        for (int x = 0; x < w; ++x) {
            uint32_t v = f(x, y);
            // On a little-endian machine 0x0A141E is stored as 1E 14 0A 00, which is the blue,
            // green, red, spare order of a 32-bit DIB pixel.
            std::memcpy(row + 4 * x, &v, 4);
        }
    }
}

// Each channel has its own formula, so exchanged channels or a shifted row give wrong values.
// Pattern(4, 0) has blue 4 * 37 = 148, green 4 * 5 + 13 = 33 and red 4 * 29 = 116; the top byte
// stays 0.
uint32_t Pattern(int x, int y) {
    return uint32_t((x * 37 + y * 11) & 255) | uint32_t((x * 5 + y * 71 + 13) & 255) << 8 |
           uint32_t((x ^ y) * 29 & 255) << 16;
}

// The explicit length keeps NUL bytes inside the data, such as the one between keyword and text in
// a tEXt chunk.
std::string Str(const uint8_t* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

// Returns the first chunk of that type, or null. The pointer leads into cs, so the vector must
// outlive it and stay unchanged; do not pass a temporary list and keep the result.
const Chunk* Find(const std::vector<Chunk>& cs, const char* t) {
    for (auto& c : cs)
        if (c.type == t) return &c;
    return nullptr;
}

}  // namespace

// ---- truecolour ----

TEST(PngWrite, TruecolourPixelsExactAtEverySizeFilterAndInterlace) {
    TempDir dir;
    // The sizes cover a single pixel, odd widths, and images where one side is below 5. 4 x 100
    // and 100 x 4 ask for interlacing but are expected to come out plain.
    struct Case { int w, h, interlace; bool filter; } cases[] = {
        {1, 1, 0, false}, {5, 3, 0, false}, {7, 7, 1, false}, {64, 33, 0, true},
        {13, 9, 1, true}, {4, 100, 1, true}, {100, 4, 1, false}, {31, 17, 1, true}};
    // The fixed seed makes the alpha bytes the same on every run, so a failure can be repeated.
    std::mt19937 rng(5);
    for (int bpp : {24, 32}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(bpp) + " " + std::to_string(c.w) + "x" + std::to_string(c.h) + " i" +
                         std::to_string(c.interlace) + " f" + std::to_string(c.filter));
            clsDIB d;
            Fill(d, c.w, c.h, Pattern);
            clsPNG png;
            png.Interlacing(c.interlace);
            std::vector<uint8_t> alpha(size_t(c.w) * size_t(c.h));
            for (auto& a : alpha) a = uint8_t(rng());
            if (bpp == 32) {
                ASSERT_TRUE(png.SetAlphaBytes(alpha));
            }
            if (c.filter) {
                std::vector<uint8_t> types(size_t(c.h));
                for (int y = 0; y < c.h; ++y) types[size_t(y)] = uint8_t(y % 6);  // 5: written as 0
                png.ToSetFilter(true);
                ASSERT_TRUE(png.SetFilterBytes(types));
            }
            std::string path = dir / "t.png";
            ASSERT_EQ(png.SavePNG(path, d.DIBhDC(), c.w, c.h, bpp), 0);
            LibPng r = ReadWithLibpng(path);
            ASSERT_TRUE(r.ok);
            EXPECT_EQ(r.w, uint32_t(c.w));
            EXPECT_EQ(r.h, uint32_t(c.h));
            EXPECT_EQ(r.depth, 8);
            // Colour type 2 is truecolour and 6 is truecolour with alpha, so libpng's rows hold 3
            // or 4 bytes a pixel, in the order red, green, blue, alpha.
            EXPECT_EQ(r.colorType, bpp == 24 ? 2 : 6);
            // Interlacing takes effect only when both sides are at least 5. From that size on,
            // none of the seven Adam7 passes is empty.
            EXPECT_EQ(r.interlace, (c.interlace == 1 && c.w >= 5 && c.h >= 5) ? 1 : 0);
            const int n = bpp / 8;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    uint32_t v = Pattern(x, y);
                    const uint8_t* p = &r.rows[size_t(y)][size_t(x * n)];
                    ASSERT_EQ(p[0], uint8_t(v >> 16)) << x << "," << y;
                    ASSERT_EQ(p[1], uint8_t(v >> 8)) << x << "," << y;
                    ASSERT_EQ(p[2], uint8_t(v)) << x << "," << y;
                    if (bpp == 32) {
                        ASSERT_EQ(p[3], alpha[size_t(y * c.w + x)]);
                    }
                }
            for (auto& ch : Walk(ReadBytes(path))) EXPECT_TRUE(ch.crcOk) << ch.type;
        }
    }
}

TEST(PngWrite, AlphaForSaveTurnsA24BitSaveInto32AndMissingAlphaIsZero) {
    TempDir dir;
    clsDIB d;
    Fill(d, 3, 2, Pattern);
    clsPNG png;
    // The bit depth passed to the save is 24, yet this flag makes the writer add the alpha channel
    // and choose colour type 6.
    png.HasAlphaForSave(true);
    ASSERT_TRUE(png.SetAlphaBytes({0, 50, 100, 150, 200, 255}));
    ASSERT_EQ(png.SavePNG(dir / "a.png", d.DIBhDC(), 3, 2, 24), 0);
    LibPng r = ReadWithLibpng(dir / "a.png");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.colorType, 6);
    EXPECT_EQ(r.depth, 8);
    // Byte 11 is the alpha of the third pixel in row 1, the last of the six values given. Byte 7
    // of row 0 below is the alpha of its second pixel.
    EXPECT_EQ(r.rows[1][3 * 4 - 1], 255);
    EXPECT_EQ(r.rows[0][7], 50);

    clsPNG other;  // no alpha bytes, or a count other than width x height: alpha 0
    // The setter accepts any three bytes because the image size is not known yet; the count is
    // held against 3 x 2 = 6 only at the save.
    ASSERT_TRUE(other.SetAlphaBytes({1, 2, 3}));
    ASSERT_EQ(other.SavePNG(dir / "b.png", d.DIBhDC(), 3, 2, 32), 0);
    r = ReadWithLibpng(dir / "b.png");
    ASSERT_TRUE(r.ok);
    for (auto& row : r.rows)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(row[size_t(4 * x + 3)], 0);
}

// ---- chunk order and contents ----

TEST(PngWrite, ChunkOrderAndValuesForEachDepth) {
    TempDir dir;
    clsDIB d;
    Fill(d, 6, 5, [](int x, int y) { return (x + y) % 3 == 0 ? 0x0000FFu : (x % 2 ? 0xFFFFFFu : 0x000000u); });
    // The 32-bit case has no tRNS, since the PNG standard forbids that chunk where the pixels
    // carry alpha. For palette images PLTE must come before tRNS and bKGD, which both refer to its
    // entries. The last case goes through SavePNG at 8 bits, where the palette comes from the
    // platform and not from the writer's own colour choice.
    struct Case { int bpp; bool paletted; const char* order; } cases[] = {
        {24, false, "IHDR sRGB gAMA cHRM tRNS bKGD IDAT tEXt IEND"},
        {32, false, "IHDR sRGB gAMA cHRM bKGD IDAT tEXt IEND"},
        {8, true, "IHDR sRGB gAMA cHRM PLTE tRNS bKGD IDAT tEXt IEND"},
        {4, true, "IHDR sRGB gAMA cHRM PLTE tRNS bKGD IDAT tEXt IEND"},
        {2, true, "IHDR sRGB gAMA cHRM PLTE tRNS bKGD IDAT tEXt IEND"},
        {1, true, "IHDR sRGB gAMA cHRM PLTE tRNS bKGD IDAT tEXt IEND"},
        {8, false, "IHDR sRGB gAMA cHRM PLTE tRNS bKGD IDAT tEXt IEND"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        clsPNG png;
        png.sRGB(1);
        png.SRGBrenderingIntent(3);
        png.HasTranspColor(true);
        // This colour has red in its low byte, so 0xFF0000 is pure blue, the colour that Fill is
        // given as 0x0000FF. The tRNS check for 24 bits below confirms it.
        png.TranspColor(0xFF0000);
        png.HasBKGDChunk(true);
        png.BKGDColorToUse(0x00336699);
        // The explicit count of 13 carries the text past the NUL after the keyword. The last
        // letter takes two bytes in UTF-8 and one in Latin-1, the encoding of tEXt, so the chunk
        // is expected to hold 12 bytes.
        png.CommentText(std::string("Comment\0caf\xC3\xA9", 13));
        std::string path = dir / "c.png";
        int32_t rc = c.paletted ? png.SavePNG_Paletted(path, d, 6, 5, c.bpp) : png.SavePNG(path, d.DIBhDC(), 6, 5, c.bpp);
        ASSERT_EQ(rc, 0);
        auto bytes = ReadBytes(path);
        auto cs = Walk(bytes);
        EXPECT_EQ(Order(cs), c.order);
        for (auto& ch : cs) EXPECT_TRUE(ch.crcOk) << ch.type;
        const Chunk* s = Find(cs, "sRGB");
        ASSERT_TRUE(s);
        EXPECT_EQ(s->data, std::vector<uint8_t>{3});
        // 0xB18F is 45455, that is 1/2.2 times 100000, the gamma value the PNG standard gives to
        // accompany sRGB.
        EXPECT_EQ(Find(cs, "gAMA")->data, (std::vector<uint8_t>{0, 0, 0xB1, 0x8F}));
        const auto& chrm = Find(cs, "cHRM")->data;
        ASSERT_EQ(chrm.size(), 32u);
        // The sRGB white point and then the red, green and blue primaries, each as x and y times
        // 100000: the white x of 0.3127 is stored as 31270.
        const uint32_t want[8] = {31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(Be32(&chrm[size_t(4 * i)]), want[i]);
        const auto& text = Find(cs, "tEXt")->data;
        EXPECT_EQ(Str(text.data(), text.size()), std::string("Comment\0caf\xE9", 12));
        ASSERT_GE(bytes.size(), 12u);
        // IEND has no data, so its twelve bytes, CRC included, are the same in every PNG file.
        // Comparing the file's tail also shows that nothing follows it.
        const uint8_t iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
        EXPECT_EQ(std::memcmp(&bytes[bytes.size() - 12], iend, 12), 0);

        LibPng r = ReadWithLibpng(path);
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.texts.size(), 1u);
        EXPECT_EQ(r.texts[0].first, "Comment");
        if (c.bpp == 24) {
            // Without a palette, tRNS and bKGD hold three 16-bit samples even at 8 bits a channel,
            // so each value has a zero byte in front. The background 0x00336699 comes out as red
            // 0x99, green 0x66, blue 0x33.
            EXPECT_EQ(Find(cs, "tRNS")->data, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0xFF}));
            EXPECT_EQ(Find(cs, "bKGD")->data, (std::vector<uint8_t>{0, 0x99, 0, 0x66, 0, 0x33}));
            EXPECT_TRUE(r.hasTrnsColor);
            EXPECT_EQ(r.trnsColor.blue, 0xFF);
            EXPECT_TRUE(r.hasBkgd);
            EXPECT_EQ(r.bkgd.red, 0x99);
        } else if (c.bpp == 32) {
            EXPECT_EQ(Find(cs, "bKGD")->data, (std::vector<uint8_t>{0, 0x99, 0, 0x66, 0, 0x33}));
        } else {
            EXPECT_EQ(r.colorType, 3);
            EXPECT_EQ(r.depth, c.bpp);
            const auto& bk = Find(cs, "bKGD")->data;
            ASSERT_EQ(bk.size(), 1u);
            if (c.paletted) {
                EXPECT_EQ(bk[0], 0);  // a colour the optimal palette does not hold
            } else {
                // The platform's table: the first entry of that colour, or 0 when it has none.
                size_t want = 0;
                for (size_t i = 0; i < r.plte.size(); ++i)
                    if (r.plte[i].red == 0x99 && r.plte[i].green == 0x66 && r.plte[i].blue == 0x33) {
                        want = i;
                        break;
                    }
                EXPECT_EQ(bk[0], want);
            }
        }
    }
}

TEST(PngWrite, SrgbOnlyForTheValueOne) {
    TempDir dir;
    clsDIB d;
    Fill(d, 2, 2, Pattern);
    for (int16_t v : {int16_t(-1), int16_t(0), int16_t(2)}) {
        clsPNG png;
        png.sRGB(v);
        ASSERT_EQ(png.SavePNG(dir / "s.png", d.DIBhDC(), 2, 2, 24), 0);
        EXPECT_EQ(Order(Walk(ReadBytes(dir / "s.png"))), "IHDR IDAT IEND");
    }
    clsPNG png;
    // The sRGB chunk knows the intents 0 to 3; 7 lies outside them and reads back as 0.
    png.SRGBrenderingIntent(7);
    EXPECT_EQ(png.SRGBrenderingIntent(), 0);
}

TEST(PngWrite, PaletteTransparencyAndBackgroundIndex) {
    TempDir dir;
    clsDIB d;
    const uint32_t colours[5] = {0x0000FF, 0x00FF00, 0xFF0000, 0x000000, 0x808080};
    Fill(d, 10, 4, [&](int x, int y) { return colours[(x + y) % 5]; });
    // The order of the palette is the writer's own choice, so a first plain save finds out which
    // colour sits at which index. The cases below then take their colours from it and rely on the
    // same picture giving the same palette again.
    clsPNG first;
    ASSERT_EQ(first.SavePNG_Paletted(dir / "p.png", d, 10, 4, 8), 0);
    LibPng base = ReadWithLibpng(dir / "p.png");
    ASSERT_TRUE(base.ok);
    ASSERT_GE(base.plte.size(), 4u);
    auto colourOf = [&](size_t i) {
        // Puts red in the low byte, the form TranspColor and BKGDColorToUse take, not the form
        // Fill takes.
        return uint32_t(base.plte[i].red) | uint32_t(base.plte[i].green) << 8 | uint32_t(base.plte[i].blue) << 16;
    };
    // tRNS is expected to stop at the transparent entry, because a reader treats the entries after
    // it as opaque. Key entry 0 gives one byte, entry 3 gives three opaque ones and a zero, and a
    // colour outside the palette gives a single opaque byte.
    struct Case { uint32_t key; std::vector<uint8_t> trns; } cases[] = {
        {colourOf(0), {0}}, {colourOf(3), {255, 255, 255, 0}}, {0x123456, {255}}};
    for (auto& c : cases) {
        clsPNG png;
        png.HasTranspColor(true);
        png.TranspColor(c.key);
        png.HasBKGDChunk(true);
        png.BKGDColorToUse(colourOf(2));
        ASSERT_EQ(png.SavePNG_Paletted(dir / "q.png", d, 10, 4, 8), 0);
        auto cs = Walk(ReadBytes(dir / "q.png"));
        EXPECT_EQ(Find(cs, "tRNS")->data, c.trns);
        EXPECT_EQ(Find(cs, "bKGD")->data, std::vector<uint8_t>{2});
        LibPng r = ReadWithLibpng(dir / "q.png");
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.trnsAlpha, c.trns);
    }
}

// ---- palette images ----

TEST(PngWrite, PalettedDepthsReproduceFewColours) {
    TempDir dir;
    // No case has more colours than its depth can index, for example 9 colours at 4 bits, so every
    // pixel must come back exactly.
    struct Case { int bpp, w, h, colours; } cases[] = {
        {8, 37, 11, 7}, {8, 64, 64, 200}, {4, 13, 9, 9}, {2, 5, 6, 4}, {2, 9, 3, 3}, {1, 19, 7, 2}};
    for (const Case& c : cases) {
        for (int interlace : {0, 1}) {
            SCOPED_TRACE(std::to_string(c.bpp) + " " + std::to_string(c.w) + " i" + std::to_string(interlace));
            std::vector<uint32_t> set(size_t(c.colours));
            // The multiplier gives up to 200 different colours without a repeat, starting with
            // black at i = 0. The largest product, 199 * 0x1F3A5B, still fits in an int.
            for (int i = 0; i < c.colours; ++i)
                set[size_t(i)] = c.colours == 2 ? (i ? 0xFFFFFFu : 0u) : uint32_t(i * 0x1F3A5B % 0xFFFFFF);
            auto f = [&](int x, int y) { return set[size_t((x * 7 + y * 3 + x * y) % c.colours)]; };
            clsDIB d;
            Fill(d, c.w, c.h, f);
            clsPNG png;
            png.Interlacing(interlace);
            if (c.w % 2) {  // every filter type, in passes too (filter unit 1 below 8 bits)
                std::vector<uint8_t> types(size_t(c.h));
                // The + 1 makes row 0 start with type 1, so filtering also begins at a row that
                // has nothing above it; six rows get 1, 2, 3, 4, 0, 1.
                for (int y = 0; y < c.h; ++y) types[size_t(y)] = uint8_t((y + 1) % 5);
                png.ToSetFilter(true);
                ASSERT_TRUE(png.SetFilterBytes(types));
            }
            ASSERT_EQ(png.SavePNG_Paletted(dir / "p.png", d, c.w, c.h, c.bpp), 0);
            LibPng r = ReadWithLibpng(dir / "p.png");
            ASSERT_TRUE(r.ok);
            EXPECT_EQ(r.colorType, 3);
            EXPECT_EQ(r.depth, c.bpp);
            EXPECT_LE(r.plte.size(), size_t(1) << c.bpp);
            // Rows are rounded up to whole bytes: 5 pixels of 2 bits are 10 bits, so (10 + 7) / 8
            // = 2 bytes.
            ASSERT_EQ(r.rows[0].size(), size_t((c.w * c.bpp + 7) / 8));
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    const int per = 8 / c.bpp;
                    // The leftmost pixel sits in the highest bits. At 2 bits, x = 5 is in byte 5 /
                    // 4 = 1, and the shift is 8 - 2 * (1 + 1) = 4, which brings bits 5 and 4 down
                    // for the mask.
                    const unsigned idx = (r.rows[size_t(y)][size_t(x / per)] >> (8 - c.bpp * (x % per + 1))) &
                                         ((1u << c.bpp) - 1u);
                    ASSERT_LT(idx, r.plte.size());
                    const png_color& e = r.plte[idx];
                    const uint32_t v = f(x, y);
                    ASSERT_EQ(e.red, uint8_t(v >> 16)) << x << "," << y;
                    ASSERT_EQ(e.green, uint8_t(v >> 8)) << x << "," << y;
                    ASSERT_EQ(e.blue, uint8_t(v)) << x << "," << y;
                }
        }
    }
}

TEST(PngWrite, TwoBitsWidthFiveHasRowsOfTwoBytes) {
    TempDir dir;
    clsDIB d;
    const uint32_t set[4] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    Fill(d, 5, 2, [&](int x, int y) { return set[(x + y) % 4]; });
    clsPNG png;
    ASSERT_EQ(png.SavePNG_Paletted(dir / "p.png", d, 5, 2, 2), 0);
    auto raw = Inflated(Walk(ReadBytes(dir / "p.png")));
    // Two rows, each one filter byte and two bytes of packed pixels.
    ASSERT_EQ(raw.size(), 2u * 3u);
    LibPng r = ReadWithLibpng(dir / "p.png");
    ASSERT_TRUE(r.ok);
    // The fifth pixel sits in the top two bits of each row's second byte.
    for (int y = 0; y < 2; ++y) {
        // No filter is set here, so the inflated bytes are the packed indices themselves and can
        // be read without undoing anything.
        const unsigned idx = raw[size_t(y * 3 + 2)] >> 6;
        ASSERT_LT(idx, r.plte.size());
        const uint32_t v = set[(4 + y) % 4];
        EXPECT_EQ(r.plte[idx].red, uint8_t(v >> 16));
        EXPECT_EQ(r.plte[idx].blue, uint8_t(v));
    }
}

TEST(PngWrite, PlatformReducedDepthsThroughSavePNG) {
    TempDir dir;
    clsDIB d;
    Fill(d, 11, 6, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; });
    for (int bpp : {1, 4, 8}) {
        clsPNG png;
        ASSERT_EQ(png.SavePNG(dir / "s.png", d.DIBhDC(), 11, 6, bpp), 0);
        LibPng r = ReadWithLibpng(dir / "s.png");
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.colorType, 3);
        EXPECT_EQ(r.depth, bpp);
        // SavePNG writes the full table of 2, 16 or 256 entries, whereas SavePNG_Paletted above is
        // only held to that as an upper limit.
        EXPECT_EQ(r.plte.size(), size_t(1) << bpp);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 11; ++x) {
                const int per = 8 / bpp;
                const unsigned idx = (r.rows[size_t(y)][size_t(x / per)] >> (8 - bpp * (x % per + 1))) & ((1u << bpp) - 1u);
                const png_color& e = r.plte[idx];
                const uint8_t want = (x + y) % 2 ? 255 : 0;
                ASSERT_EQ(e.red, want);
                ASSERT_EQ(e.green, want);
                ASSERT_EQ(e.blue, want);
            }
    }
}

// ---- scanline encoding ----

TEST(PngWrite, FilterWorkedValues) {
    TempDir dir;
    // Two pixels whose samples are 10 20 30 and 11 22 33, then a second row of the same.
    clsDIB d;
    // Fill takes red in the high byte, so 0x0A141E gives the samples 10, 20, 30 and 0x0B1621 gives
    // 11, 22, 33.
    Fill(d, 2, 2, [](int x, int) { return x ? 0x0B1621u : 0x0A141Eu; });
    // Type 1 stores 11 - 10 = 1. Type 3 in the first row has zeros above, so 11 - (10 + 0) / 2 =
    // 6. Type 4 falls back to the left pixel in the first row and picks the equal pixel above in
    // the second, which leaves zeros. Type 7 does not exist and is written as 0 with the samples
    // unchanged.
    struct Case { std::vector<uint8_t> types; std::vector<uint8_t> want; } cases[] = {
        {{1, 1}, {1, 10, 20, 30, 1, 2, 3, 1, 10, 20, 30, 1, 2, 3}},
        {{2, 2}, {2, 10, 20, 30, 11, 22, 33, 2, 0, 0, 0, 0, 0, 0}},
        {{3, 0}, {3, 10, 20, 30, 6, 12, 18, 0, 10, 20, 30, 11, 22, 33}},
        {{4, 4}, {4, 10, 20, 30, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0}},
        {{7, 0}, {0, 10, 20, 30, 11, 22, 33, 0, 10, 20, 30, 11, 22, 33}}};
    for (auto& c : cases) {
        clsPNG png;
        png.ToSetFilter(true);
        ASSERT_TRUE(png.SetFilterBytes(c.types));
        ASSERT_EQ(png.SavePNG(dir / "f.png", d.DIBhDC(), 2, 2, 24), 0);
        EXPECT_EQ(Inflated(Walk(ReadBytes(dir / "f.png"))), c.want);
    }
    // Without ToSetFilter the types are ignored; with a count other than the height, all are 0.
    clsPNG off;
    ASSERT_TRUE(off.SetFilterBytes({1, 1}));
    ASSERT_EQ(off.SavePNG(dir / "f.png", d.DIBhDC(), 2, 2, 24), 0);
    EXPECT_EQ(Inflated(Walk(ReadBytes(dir / "f.png"))),
              (std::vector<uint8_t>{0, 10, 20, 30, 11, 22, 33, 0, 10, 20, 30, 11, 22, 33}));
    clsPNG wrong;
    wrong.ToSetFilter(true);
    ASSERT_TRUE(wrong.SetFilterBytes({1, 1, 1}));
    ASSERT_EQ(wrong.SavePNG(dir / "f.png", d.DIBhDC(), 2, 2, 24), 0);
    // Row 0 takes one filter byte and 2 * 3 samples, so index 7 is the filter byte of row 1. Three
    // types were given for two rows.
    EXPECT_EQ(Inflated(Walk(ReadBytes(dir / "f.png")))[7], 0);
}

TEST(PngWrite, AdamSevenPassGeometry) {
    clsPNG png;
    int32_t x, y, dx, dy;
    // Each row holds the first column, the first row, the column step and the row step of a pass.
    // The passes are numbered from 1, hence want[k - 1] below.
    const int32_t want[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (int k = 1; k <= 7; ++k) {
        png.InterlaceStartPosAndIntervals(k, x, y, dx, dy);
        EXPECT_EQ((std::vector<int32_t>{x, y, dx, dy}),
                  (std::vector<int32_t>{want[k - 1][0], want[k - 1][1], want[k - 1][2], want[k - 1][3]}));
    }
    // A pass number outside 1 to 7 gets the values of pass 7.
    for (int k : {0, 9, -3}) {
        png.InterlaceStartPosAndIntervals(k, x, y, dx, dy);
        EXPECT_EQ((std::vector<int32_t>{x, y, dx, dy}), (std::vector<int32_t>{0, 1, 1, 2}));
    }
}

TEST(PngWrite, InterlacedFiveByFiveHasTheSevenPasses) {
    TempDir dir;
    clsDIB d;
    Fill(d, 5, 5, Pattern);
    clsPNG png;
    png.Interlacing(1);
    ASSERT_EQ(png.SavePNG(dir / "i.png", d.DIBhDC(), 5, 5, 24), 0);
    auto raw = Inflated(Walk(ReadBytes(dir / "i.png")));
    // Passes of 1x1, 1x1, 2x1, 1x2, 3x1, 2x3 and 5x2 pixels, each row behind its filter byte.
    const int pw[7] = {1, 1, 2, 1, 3, 2, 5}, ph[7] = {1, 1, 1, 2, 1, 3, 2};
    size_t total = 0;
    // Adds up to 86 bytes: 25 pixels of 3 bytes and one filter byte for each of the 11 pass rows.
    // A pass row needs its own filter byte, so the count differs from the 80 bytes of a plain 5 x
    // 5 image.
    for (int k = 0; k < 7; ++k) total += size_t(ph[k]) * size_t(1 + 3 * pw[k]);
    EXPECT_EQ(raw.size(), total);
    // Pass 2 is the pixel at column 4 of row 0.
    uint32_t v = Pattern(4, 0);
    // Pass 1 takes bytes 0 to 3, its filter byte and one pixel. Pass 2 therefore starts at 4 with
    // its filter byte, and red to blue lie at 5 to 7.
    EXPECT_EQ(raw[4], 0);
    EXPECT_EQ(raw[5], uint8_t(v >> 16));
    EXPECT_EQ(raw[7], uint8_t(v));

    clsPNG small;  // 4 x 100 stays plain, its rows filtered by their types
    small.Interlacing(1);
    small.ToSetFilter(true);
    ASSERT_TRUE(small.SetFilterBytes(std::vector<uint8_t>(100, 2)));
    clsDIB tall;
    Fill(tall, 4, 100, Pattern);
    ASSERT_EQ(small.SavePNG(dir / "t.png", tall.DIBhDC(), 4, 100, 24), 0);
    auto cs = Walk(ReadBytes(dir / "t.png"));
    // Byte 12 of IHDR is the interlace method, after the width, the height and four single bytes.
    EXPECT_EQ(cs[0].data[12], 0);
    auto traw = Inflated(cs);
    ASSERT_EQ(traw.size(), 100u * 13u);
    EXPECT_EQ(traw[13], 2);
    // Each row is 1 + 4 * 3 = 13 bytes, so 14 is the first red sample of row 1. Filter type 2
    // stores it less the sample above, modulo 256: 29 - 0 = 29.
    EXPECT_EQ(traw[14], uint8_t(uint8_t(Pattern(0, 1) >> 16) - uint8_t(Pattern(0, 0) >> 16)));
}

TEST(PngWrite, InterlacedOneBitPassOnePacksColumnsZeroAndEight) {
    TempDir dir;
    clsDIB d;
    Fill(d, 9, 5, [](int x, int y) { return (y == 0 && (x == 0 || x == 8)) ? 0xFFFFFFu : 0u; });
    clsPNG png;
    png.Interlacing(1);
    ASSERT_EQ(png.SavePNG_Paletted(dir / "b.png", d, 9, 5, 1), 0);
    auto cs = Walk(ReadBytes(dir / "b.png"));
    LibPng r = ReadWithLibpng(dir / "b.png");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.plte.size(), 2u);
    // The bit patterns below hold only with white at index 1; with the palette the other way round
    // they would be inverted.
    ASSERT_EQ(r.plte[1].red, 255);  // index 1 is white
    auto raw = Inflated(cs);
    ASSERT_GE(raw.size(), 2u);
    EXPECT_EQ(raw[0], 0);
    // Pass 1 takes every eighth column, here 0 and 8, and packs them side by side into the top two
    // bits: 11000000. Once libpng has put the passes together, the two pixels are again the top
    // bits of separate bytes, 0x80 each.
    EXPECT_EQ(raw[1], 0xC0);
    EXPECT_EQ(r.rows[0][0], 0x80);
    EXPECT_EQ(r.rows[0][1], 0x80);
}

// ---- IDAT splitting ----

TEST(PngWrite, IdatSplitAtTheSplitSize) {
    TempDir dir;
    std::mt19937 rng(9);
    clsDIB d;
    Fill(d, 40, 30, [&](int, int) { return uint32_t(rng()) & 0xFFFFFF; });
    // The image is only 30 * (1 + 120) = 3630 bytes before compression, far below the default
    // split size, so the probe gives the length N of the whole stream.
    clsPNG probe;
    ASSERT_EQ(probe.SavePNG(dir / "z.png", d.DIBhDC(), 40, 30, 24), 0);
    auto cs = Walk(ReadBytes(dir / "z.png"));
    size_t N = 0;
    for (auto& c : cs)
        if (c.type == "IDAT") N += c.data.size();
    ASSERT_GT(N, 100u);
    auto idats = [&](int32_t L) {
        clsPNG png;
        png.IDATchunkSplitSize(L);
        EXPECT_EQ(png.SavePNG(dir / "z.png", d.DIBhDC(), 40, 30, 24), 0);
        std::vector<size_t> sizes;
        for (auto& c : Walk(ReadBytes(dir / "z.png")))
            if (c.type == "IDAT") sizes.push_back(c.data.size());
        return sizes;
    };
    EXPECT_EQ(idats(int32_t(N)), std::vector<size_t>{N});
    // One byte over the split size must give a second chunk that holds just that byte.
    EXPECT_EQ(idats(int32_t(N - 1)), (std::vector<size_t>{N - 1, 1}));
    // Finds the smallest divisor of N from 2 up, reaching N itself at the latest. A length that
    // divides exactly must give k full chunks and no empty one at the end.
    size_t k = 2;
    while (N % k) ++k;
    EXPECT_EQ(idats(int32_t(N / k)), std::vector<size_t>(k, N / k));
    EXPECT_EQ(clsPNG().IDATchunkSplitSize(), 204800);
}

// ---- failures ----

TEST(PngWrite, BitDepthRefusedAndExistingFileUntouched) {
    TempDir dir;
    clsDIB d;
    Fill(d, 4, 4, Pattern);
    std::string path = dir / "keep.png";
    WriteBytes(path, {1, 2, 3});
    clsPNG png;
    // 2 bits is a valid depth only for SavePNG_Paletted, and 24 only for SavePNG, so each call is
    // refused with error 2 before the file is touched.
    EXPECT_EQ(png.SavePNG(path, d.DIBhDC(), 4, 4, 2), 2);
    EXPECT_EQ(png.ErrorNum(), 2);
    EXPECT_EQ(png.SavePNG_Paletted(path, d, 4, 4, 24), 2);
    EXPECT_EQ(png.ErrorNum(), 2);
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{1, 2, 3}));
    // A later success leaves the number as it was.
    EXPECT_EQ(png.SavePNG(path, d.DIBhDC(), 4, 4, 24), 0);
    // ErrorNum keeps the last failure, so whether a save worked must be read from its return
    // value.
    EXPECT_EQ(png.ErrorNum(), 2);
}

TEST(PngWrite, ReadOnlyTargetIsRefusedAndKept) {
    TempDir dir;
    clsDIB d;
    Fill(d, 4, 4, Pattern);
    std::string path = dir / "ro.png";
    WriteBytes(path, {9, 9});
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    clsPNG png;
    // 24 bits is a valid depth here, so the refusal comes from the target. Both ways of saving
    // give 3 and leave the two bytes in place.
    EXPECT_EQ(png.SavePNG(path, d.DIBhDC(), 4, 4, 24), 3);
    EXPECT_EQ(png.ErrorNum(), 3);
    EXPECT_EQ(png.SavePNG_Paletted(path, d, 4, 4, 8), 3);
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{9, 9}));
    ::chmod(path.c_str(), 0644);
}

TEST(PngWrite, FailedWriteLeavesTheOldFileAndNoPartialFile) {
    TempDir dir;
    clsDIB d;
    Fill(d, 8, 8, Pattern);
    std::string path = dir / "old.png";
    WriteBytes(path, {7, 7, 7});
    // With a split size of zero or less the image data cannot be divided into chunks, so the save
    // fails with 99.
    for (int32_t split : {0, -5}) {
        clsPNG png;
        png.IDATchunkSplitSize(split);
        EXPECT_EQ(png.SavePNG(path, d.DIBhDC(), 8, 8, 24), 99);
        EXPECT_EQ(png.ErrorNum(), 99);
        EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{7, 7, 7}));
    }
    // Counts what is in the folder after both failed saves: old.png must be alone, with no
    // temporary file left beside it.
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1u);
    // A folder that does not exist, a target that is a folder, absurd sizes: clean errors.
    clsPNG png;
    EXPECT_EQ(png.SavePNG(dir / "missing/x.png", d.DIBhDC(), 8, 8, 24), 99);
    // An existing folder as the target gives 3, the code for a read-only file, while a missing
    // parent folder gives 99.
    EXPECT_EQ(png.SavePNG(dir.path, d.DIBhDC(), 8, 8, 24), 3);
    EXPECT_EQ(png.SavePNG(dir / "big.png", d.DIBhDC(), 40000, 8, 24), 99);
    EXPECT_EQ(png.SavePNG(dir / "big.png", d.DIBhDC(), 6000, 6000, 32), 99);
    EXPECT_EQ(png.SavePNG(dir / "big.png", d.DIBhDC(), 0, 8, 24), 99);
    EXPECT_EQ(png.SavePNG_Paletted(dir / "big.png", d, -1, 8, 8), 99);
    EXPECT_EQ(png.SavePNG(dir / "big.png", nullptr, 8, 8, 24), 99);
    // None of the refused sizes, nor the null device context, may leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "big.png"));
    // Replacing a file works and keeps its place.
    EXPECT_EQ(png.SavePNG(path, d.DIBhDC(), 8, 8, 24), 0);
    EXPECT_TRUE(ReadWithLibpng(path).ok);
}

TEST(PngWrite, SaveMessageTexts) {
    std::vector<std::pair<std::string, std::string>> seen;
    int32_t flags = -1;
    // MessageSink is shared by the whole class and this lambda refers to local variables, so it is
    // set back to null before they go out of scope. Otherwise a message from a later test would
    // write to dead variables.
    clsPNG::MessageSink = [&](const std::string& t, const std::string& title, int32_t f) {
        seen.emplace_back(t, title);
        flags = f;
    };
    clsPNG png;
    for (int16_t n : {1, 2, 3, 4, 99, 5}) png.FlagErrMsgSave(n);
    clsPNG::MessageSink = nullptr;
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].first, "Error: 1   No zLib file name supplied yet.");
    EXPECT_EQ(seen[1].first, "Error: 2   Not of allowable bit depth.");
    EXPECT_EQ(seen[2].first, "Error: 3   File exists and read only.");
    EXPECT_EQ(seen[3].first, "Error: 4   Data bytes not of multiples of height.");
    EXPECT_EQ(seen[4].first, "Error: 99   Unexpected error occurred on save file.");
    // A number without a text of its own still gives a message, made of the prefix and the number
    // alone.
    EXPECT_EQ(seen[5].first, "Error: 5   ");
    EXPECT_EQ(seen[0].second, "Orvik Vevud & Ivedazir AVU Zodere");
    EXPECT_EQ(flags, 0);
}

TEST(PngWrite, EmptyCommentWritesNoText) {
    TempDir dir;
    clsDIB d;
    Fill(d, 3, 3, Pattern);
    clsPNG png;
    ASSERT_EQ(png.SavePNG(dir / "e.png", d.DIBhDC(), 3, 3, 32), 0);
    EXPECT_EQ(Order(Walk(ReadBytes(dir / "e.png"))), "IHDR IDAT IEND");
    EXPECT_EQ(png.ZLib_To_Use_On_Save(), 1);
}

}  // namespace test_png_write

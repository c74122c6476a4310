// The PNG writer's image data against zlib's own one-call compression of rows filtered here by
// the PNG standard's rules, chunk by chunk; and palette files built byte by byte, whose image
// data is short, damaged or out of the palette, read back.
#include "codecs/clsPNG.h"
#include "tests/platform/imaging/imaging_test_util.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <random>

namespace test_png_stream {

using namespace imaging_test;

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void PutBe32(Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void PutChunk(Bytes& out, const char* type, const Bytes& data) {
    PutBe32(out, uint32_t(data.size()));
    const size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, uint32_t(crc32(0, out.data() + at, uInt(4 + data.size()))));
}

Bytes Compressed(const Bytes& raw) {
    uLongf n = compressBound(uLong(raw.size()));
    Bytes out(n);
    EXPECT_EQ(compress2(out.data(), &n, raw.data(), uLong(raw.size()), 9), Z_OK);
    out.resize(n);
    return out;
}

// The IDAT payloads of a file, in order, each with its CRC checked.
std::vector<Bytes> IdatChunks(const Bytes& f) {
    std::vector<Bytes> out;
    size_t at = 8;
    while (at + 12 <= f.size()) {
        const uint32_t len = Be32(&f[at]);
        if (at + 12 + len > f.size()) break;
        if (std::memcmp(&f[at + 4], "IDAT", 4) == 0) {
            EXPECT_EQ(crc32(0, &f[at + 4], uInt(4 + len)), Be32(&f[at + 8 + len]));
            out.emplace_back(f.begin() + long(at + 8), f.begin() + long(at + 8 + len));
        }
        at += 12 + len;
    }
    return out;
}

int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Rows of n bytes with their filter bytes, filtered by the standard against the raw row above.
Bytes FilteredRows(const std::vector<Bytes>& rows, const Bytes& types, size_t u) {
    Bytes out;
    Bytes prev(rows.empty() ? 0 : rows[0].size(), 0);
    for (size_t y = 0; y < rows.size(); ++y) {
        const Bytes& r = rows[y];
        const int t = types[y] > 4 ? 0 : types[y];
        out.push_back(uint8_t(t));
        for (size_t i = 0; i < r.size(); ++i) {
            const int a = i >= u ? r[i - u] : 0, b = prev[i], c = i >= u ? prev[i - u] : 0;
            const int pred = t == 1 ? a : t == 2 ? b : t == 3 ? (a + b) / 2 : t == 4 ? Paeth(a, b, c) : 0;
            out.push_back(uint8_t(r[i] - pred));
        }
        prev = r;
    }
    return out;
}

}  // namespace

TEST(PngStream, ImageDataIsZlibsStreamOfTheFilteredRowsInChunksOfTheSplitSize) {
    struct Case {
        int w, h, bpp, filters;  // filters: 0 none, 1 types 0 to 7 by row, 2 Paeth everywhere
        int32_t split;
    };
    const Case cases[] = {{1, 1, 24, 0, 204800},  {1, 1, 32, 1, 1},      {7, 3, 24, 1, 5},
                          {7, 3, 32, 2, 97},      {301, 77, 24, 1, 97},  {301, 77, 32, 1, 4096},
                          {1000, 70, 24, 0, 204800}, {1000, 70, 32, 2, 65536}, {4, 100, 24, 1, 1000}};
    TempDir dir;
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.bpp) +
                                 " filters " + std::to_string(c.filters) + " split " + std::to_string(c.split);
        // Smooth shapes with a little noise: long matches and literals, several deflate blocks.
        std::mt19937 rng(uint32_t(c.w * 31 + c.h));
        clsDIB d;
        ASSERT_TRUE(d.CreateBlankDIB(c.w, c.h, 32, 0xFFFFFF));
        const bool bottomUp = d.DIBHeader().biHeight > 0;
        Bytes alpha(size_t(c.w) * size_t(c.h));
        std::vector<Bytes> rows(size_t(c.h), Bytes(size_t(c.w) * size_t(c.bpp / 8)));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                uint8_t* p = d.DIBBitsPtr() + size_t(bottomUp ? c.h - 1 - y : y) * size_t(d.BytesPerScanline()) +
                             size_t(x) * 4;
                const uint8_t r = uint8_t(128 + 100 * std::sin(x * 0.05 + y * 0.02)) + uint8_t(rng() % 3);
                const uint8_t g = uint8_t((x * 3 + y) & 0xFF), b = uint8_t(rng() % 5 == 0 ? rng() : y * 2);
                p[0] = b;
                p[1] = g;
                p[2] = r;
                p[3] = uint8_t(rng());  // never written: the alpha comes from the alpha bytes
                const uint8_t a = uint8_t(x + y * 7);
                alpha[size_t(y) * size_t(c.w) + size_t(x)] = a;
                uint8_t* q = &rows[size_t(y)][size_t(x) * size_t(c.bpp / 8)];
                q[0] = r;
                q[1] = g;
                q[2] = b;
                if (c.bpp == 32) q[3] = a;
            }
        Bytes types(size_t(c.h), 0);
        for (int y = 0; y < c.h; ++y) types[size_t(y)] = c.filters == 1 ? uint8_t(y % 8) : c.filters == 2 ? 4 : 0;

        clsPNG png;
        if (c.bpp == 32) png.SetAlphaBytes(alpha);
        if (c.filters) {
            png.ToSetFilter(true);
            png.SetFilterBytes(types);
        }
        png.IDATchunkSplitSize(c.split);
        ASSERT_EQ(png.SavePNG(dir / "s.png", d.DIBhDC(), c.w, c.h, c.bpp), 0) << what;

        const Bytes expected = Compressed(FilteredRows(rows, types, size_t(c.bpp / 8)));
        const std::vector<Bytes> chunks = IdatChunks(ReadBytes(dir / "s.png"));
        ASSERT_FALSE(chunks.empty()) << what;
        Bytes joined;
        for (size_t k = 0; k < chunks.size(); ++k) {
            if (k + 1 < chunks.size()) {
                EXPECT_EQ(chunks[k].size(), size_t(c.split)) << what << " chunk " << k;
            }
            EXPECT_GT(chunks[k].size(), 0u) << what;
            EXPECT_LE(chunks[k].size(), size_t(c.split)) << what;
            joined.insert(joined.end(), chunks[k].begin(), chunks[k].end());
        }
        EXPECT_EQ(chunks.size(), (expected.size() + size_t(c.split) - 1) / size_t(c.split)) << what;
        EXPECT_TRUE(joined == expected) << what << ": " << joined.size() << " bytes, zlib gives " << expected.size();
    }
}

namespace {

// An 8-bit palette file of w x h from its rows of indices (each with its filter byte in front),
// the stream made by zlib and then handed to `damage`.
Bytes PaletteFile(int w, int h, const Bytes& plte, const Bytes& trns, const Bytes& filtered,
                  const std::function<void(Bytes&)>& damage = nullptr) {
    Bytes f = {137, 80, 78, 71, 13, 10, 26, 10};
    Bytes ihdr;
    PutBe32(ihdr, uint32_t(w));
    PutBe32(ihdr, uint32_t(h));
    ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0});
    PutChunk(f, "IHDR", ihdr);
    PutChunk(f, "PLTE", plte);
    if (!trns.empty()) PutChunk(f, "tRNS", trns);
    Bytes z = Compressed(filtered);
    if (damage) damage(z);
    PutChunk(f, "IDAT", z);
    PutChunk(f, "IEND", {});
    return f;
}

uint32_t PixelAt(clsPNG& png, int w, int h, int x, int y) {
    clsDIB dib;
    EXPECT_TRUE(dib.CreateBlankDIB(w, h, 32, 0x123456));
    png.DrawPNG(dib.DIBhDC());
    return uint32_t(gdi::GetPixel(dib.DIBhDC(), x, y)) & 0xFFFFFF;
}

}  // namespace

TEST(PngStream, PaletteImageDataShortDamagedOrBeyondThePalette) {
    const int w = 37, h = 11;
    const Bytes plte = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};  // red, green, blue, (10, 20, 30)
    auto index = [](int x, int y) { return uint8_t((x + 2 * y) % 4); };
    // Rows alternate between no filter and Up, so the unfiltering reads the row above.
    Bytes filtered;
    for (int y = 0; y < h; ++y) {
        const bool up = y % 2 == 1;
        filtered.push_back(up ? 2 : 0);
        for (int x = 0; x < w; ++x) filtered.push_back(uint8_t(index(x, y) - (up ? index(x, y - 1) : 0)));
    }
    auto colour = [&](uint8_t i) { return uint32_t(plte[3 * i]) | uint32_t(plte[3 * i + 1]) << 8 | uint32_t(plte[3 * i + 2]) << 16; };
    TempDir dir;
    const std::string path = dir / "p.png";

    {
        WriteBytes(path, PaletteFile(w, h, plte, {}, filtered));
        clsPNG png;
        ASSERT_EQ(png.OpenPNG(path), 0);
        for (int y = 0; y < h; ++y)
            for (int x : {0, 1, 17, w - 1}) EXPECT_EQ(PixelAt(png, w, h, x, y), colour(index(x, y))) << x << "," << y;
    }
    {
        // A complete stream of five rows: the rest reads as rows of index 0.
        Bytes part(filtered.begin(), filtered.begin() + 5 * (w + 1));
        WriteBytes(path, PaletteFile(w, h, plte, {}, part));
        clsPNG png;
        ASSERT_EQ(png.OpenPNG(path), 0);
        EXPECT_EQ(PixelAt(png, w, h, 3, 4), colour(index(3, 4)));
        EXPECT_EQ(PixelAt(png, w, h, 3, 5), colour(0));
        EXPECT_EQ(PixelAt(png, w, h, w - 1, h - 1), colour(0));
    }
    {
        // Entry 1 transparent: white without an owner background, the key colour when suspended.
        WriteBytes(path, PaletteFile(w, h, plte, {255, 0}, filtered));
        clsPNG png;
        ASSERT_EQ(png.OpenPNG(path), 0);
        EXPECT_EQ(PixelAt(png, w, h, 1, 0), 0xFFFFFFu);
        EXPECT_EQ(PixelAt(png, w, h, 0, 0), colour(0));
        clsPNG kept;
        kept.SuspendTransparency(true);
        ASSERT_EQ(kept.OpenPNG(path), 0);
        EXPECT_EQ(PixelAt(kept, w, h, 1, 0), colour(1));
    }
    {
        // An index past the four entries, in the last pixel only.
        Bytes bad = filtered;
        bad.back() = 200;
        WriteBytes(path, PaletteFile(w, h, plte, {}, bad));
        clsPNG png;
        EXPECT_EQ(png.OpenPNG(path), clsPNG::OpenErr_ImageData);
        EXPECT_EQ(PixelAt(png, w, h, 0, 0), 0x123456u);  // nothing is drawn
    }
    {
        // A wrong Adler-32, and one byte more than the image holds.
        WriteBytes(path, PaletteFile(w, h, plte, {}, filtered, [](Bytes& z) { z.back() ^= 1; }));
        clsPNG png;
        EXPECT_EQ(png.OpenPNG(path), clsPNG::OpenErr_Zlib);
        EXPECT_EQ(PixelAt(png, w, h, 0, 0), 0x123456u);
        Bytes more = filtered;
        more.push_back(0);
        WriteBytes(path, PaletteFile(w, h, plte, {}, more));
        clsPNG png2;
        EXPECT_EQ(png2.OpenPNG(path), clsPNG::OpenErr_Zlib);
    }
}

}  // namespace test_png_stream

// Hostile and damaged files: every decoder answers false (or a well-formed image), never crashes,
// hangs or allocates for sizes it would refuse.
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "imaging_test_util.h"

namespace test_bad_input {

using namespace imaging_test;
using imaging::Image;

namespace {

bool Decodes(const std::vector<uint8_t>& b, size_t n) {
    Image img;
    bool ok = imaging::DecodeBytes(b.data(), n, img);
    if (ok) {
        EXPECT_EQ(img.bgra.size(), static_cast<size_t>(img.width) * img.height * 4);
    }
    return ok;
}

void Put32BE(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    v[at] = x >> 24, v[at + 1] = (x >> 16) & 255, v[at + 2] = (x >> 8) & 255, v[at + 3] = x & 255;
}

// A valid PNG whose IHDR claims w x h, CRC fixed up so that the size itself is what gets refused.
std::vector<uint8_t> PngClaiming(std::vector<uint8_t> png, uint32_t w, uint32_t h) {
    Put32BE(png, 16, w);
    Put32BE(png, 20, h);
    Put32BE(png, 29, static_cast<uint32_t>(crc32(0, png.data() + 12, 17)));
    return png;
}

struct Fixtures {
    TempDir dir;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    Fixtures() {
        auto add = [&](const std::string& name, const std::string& cmd) {
            std::string path = dir / name;
            if (!Magick(cmd + Quote(path))) ADD_FAILURE() << "fixture " << name;
            files.emplace_back(name, ReadBytes(path));
        };
        const std::string src = "-size 23x17 plasma:fractal -seed 7 ";
        add("rgb.png", "-seed 1 " + src + "png24:");
        add("rgba.png", "-seed 1 " + src + "-alpha set -channel A -fx 'i/w' +channel png32:");
        add("interlaced.png", "-seed 1 " + src + "-interlace PNG png24:");
        add("palette.png", "-seed 1 " + src + "-colors 16 png8:");
        add("baseline.jpg", "-seed 1 " + src + "-quality 90 jpeg:");
        add("progressive.jpg", "-seed 1 " + src + "-interlace Plane jpeg:");
        add("none.tif", "-seed 1 " + src + "-compress none tiff:");
        add("lzw.tif", "-seed 1 " + src + "-compress lzw tiff:");
        add("24.bmp", "-seed 1 " + src + "bmp3:");
        add("rle.bmp", "-seed 1 " + src + "-colors 16 -type palette -compress RLE bmp3:");
        add("8.bmp", "-seed 1 " + src + "-colors 40 -type palette -compress none bmp3:");
        add("32.bmp", "-seed 1 " + src + "-alpha set bmp:");
    }
};

Fixtures& Files() {
    static Fixtures f;
    return f;
}

}  // namespace

TEST(ImagingBadInput, FixturesDecode) {
    for (auto& [name, bytes] : Files().files) EXPECT_TRUE(Decodes(bytes, bytes.size())) << name;
}

TEST(ImagingBadInput, EmptyAndTruncated) {
    Image img;
    EXPECT_FALSE(imaging::DecodeBytes(nullptr, 0, img));
    uint8_t one = 0;
    EXPECT_FALSE(imaging::DecodeBytes(&one, 0, img));
    for (auto& [name, bytes] : Files().files) {
        SCOPED_TRACE(name);
        const size_t n = bytes.size();
        std::vector<size_t> cuts = {0, 1, 2, 3, 4, 7, 8, 12, 16, 20, 26, 33, 40, 54, 60, 100, n / 4, n / 3, n / 2,
                                    n * 3 / 4, n - 64, n - 16, n - 4, n - 2, n - 1};
        for (size_t cut : cuts) {
            if (cut >= n) continue;
            // ImageMagick puts the values of optional tags (white point, primaries) last in a
            // TIFF; losing them loses no pixel, and libtiff goes on without them.
            if (name.ends_with(".tif") && cut >= n - 64) continue;
            // RLE whose rows are all there but whose end mark is cut off still decodes.
            if (name == "rle.bmp" && cut >= n - 2) continue;
            // A copy of exactly `cut` bytes, so that the sanitizers see any read past it.
            std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut));
            EXPECT_FALSE(Decodes(part, part.size())) << "cut at " << cut << " of " << n;
        }
    }
}

TEST(ImagingBadInput, HugeClaimedSizes) {
    auto& files = Files().files;
    const auto& png = files[0].second;
    // 100000 x 100000, a side just past the limit, and sides within it whose product is not.
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{100000, 100000}, {32761, 1}, {1, 32761}, {32760, 32760}, {5000, 5001}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto b = PngClaiming(png, w, h);
        EXPECT_FALSE(Decodes(b, b.size()));
    }
    // The same edit to a good size still decodes the original (so the CRC fix-up is right).
    auto same = PngClaiming(png, 23, 17);
    EXPECT_TRUE(Decodes(same, same.size()));

    // BMP header 100000 x 100000 and 5000 x -5001 with a few pixel bytes.
    for (auto [w, h] : {std::pair<int32_t, int32_t>{100000, 100000}, {5000, -5001}, {-5, 5}, {0, 5}, {5, 0}, {5, INT32_MIN}}) {
        std::vector<uint8_t> b = files[8].second;  // 24.bmp
        std::memcpy(b.data() + 18, &w, 4);
        std::memcpy(b.data() + 22, &h, 4);
        EXPECT_FALSE(Decodes(b, b.size())) << w << "x" << h;
    }

    // JPEG: patch the frame header to 60000 x 60000.
    for (size_t which : {4u, 5u}) {
        std::vector<uint8_t> b = files[which].second;
        bool patched = false;
        for (size_t i = 2; i + 9 < b.size(); ++i)
            if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) {
                b[i + 5] = 0xEA, b[i + 6] = 0x60, b[i + 7] = 0xEA, b[i + 8] = 0x60;
                patched = true;
                break;
            }
        ASSERT_TRUE(patched);
        EXPECT_FALSE(Decodes(b, b.size())) << files[which].first;
    }

    // TIFF claiming 100000 x 100000 with one small strip.
    TempDir dir;
    std::string path = dir / "huge.tif";
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_TRUE(tif);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 100000u);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 100000u);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 100000u);
    uint8_t strip[64] = {};
    TIFFWriteRawStrip(tif, 0, strip, sizeof strip);
    TIFFClose(tif);
    auto b = ReadBytes(path);
    EXPECT_FALSE(Decodes(b, b.size()));
}

TEST(ImagingBadInput, BmpOffsetsAndTables) {
    const auto& good = Files().files[10].second;  // 8.bmp
    ASSERT_TRUE(Decodes(good, good.size()));
    auto with = [&](size_t at, uint32_t v) {
        auto b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"pixel offset past the end", with(10, static_cast<uint32_t>(good.size()) + 10)},
        {"pixel offset at the end", with(10, static_cast<uint32_t>(good.size()))},
        {"pixel offset near the end", with(10, static_cast<uint32_t>(good.size()) - 8)},
        {"pixel offset huge", with(10, 0xFFFFFFF0u)},
        {"header size 0", with(14, 0)},
        {"header size 13", with(14, 13)},
        {"header size huge", with(14, 0x7FFFFFFF)},
        {"compression 4 (JPEG)", with(30, 4)},
        {"compression 9", with(30, 9)},
        {"rle8 on 8 bits top-down", [&] { auto b = with(30, 1); int32_t h = -17; std::memcpy(b.data() + 22, &h, 4); return b; }()},
        {"bit fields on 8 bits", with(30, 3)},
    };
    for (auto& c : cases) EXPECT_FALSE(Decodes(c.bytes, c.bytes.size())) << c.name;
    // Bits per pixel that do not exist.
    for (uint16_t bpp : {0, 2, 3, 5, 15, 31, 33, 64}) {
        auto b = good;
        std::memcpy(b.data() + 28, &bpp, 2);
        EXPECT_FALSE(Decodes(b, b.size())) << bpp;
    }
    // RLE data that runs past the end or has no end mark.
    const auto& rle = Files().files[9].second;
    uint32_t off;
    std::memcpy(&off, rle.data() + 10, 4);
    auto b = rle;
    b.resize(off + 2);
    b[off] = 0, b[off + 1] = 200;  // absolute run of 200 with no data
    EXPECT_FALSE(Decodes(b, b.size()));
    b = rle;
    b.resize(off + 4);
    b[off] = 5, b[off + 1] = 1, b[off + 2] = 0, b[off + 3] = 0;  // a run and an end of line, then nothing
    EXPECT_FALSE(Decodes(b, b.size()));
}

TEST(ImagingBadInput, MutatedBytes) {
    // Deterministic damage: flipped and overwritten bytes, anywhere, many times per file.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    int decoded = 0, total = 0;
    for (auto& [name, bytes] : Files().files) {
        for (int round = 0; round < 150; ++round) {
            auto b = bytes;
            const int edits = 1 + static_cast<int>(next() % 6);
            for (int e = 0; e < edits; ++e) {
                // Headers are where parsers go wrong: bias half of the edits to the first 128 bytes.
                size_t at = (next() & 1) ? next() % std::min<size_t>(128, b.size()) : next() % b.size();
                b[at] = (next() & 1) ? static_cast<uint8_t>(b[at] ^ (1u << (next() % 8))) : static_cast<uint8_t>(next());
            }
            decoded += Decodes(b, b.size());
            ++total;
        }
    }
    RecordProperty("decoded", decoded);
    EXPECT_GT(total, 0);
}

namespace {

void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// 3x2 RGB with every ancillary chunk whose claimed length libpng allocates up front.
bool WriteAncillaryPng(png_structp png, png_infop info, FILE* f, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    png_set_IHDR(png, info, 3, 2, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    static char key1[] = "Title", key2[] = "Comment", key3[] = "Author", text[] = "a small picture", lang[] = "en";
    png_text t[3] = {};
    t[0].compression = PNG_TEXT_COMPRESSION_NONE, t[0].key = key1, t[0].text = text;
    t[1].compression = PNG_TEXT_COMPRESSION_zTXt, t[1].key = key2, t[1].text = text;
    t[2].compression = PNG_ITXT_COMPRESSION_NONE, t[2].key = key3, t[2].text = text, t[2].lang = lang;
    png_set_text(png, info, t, 3);
    static char paletteName[] = "few";
    png_sPLT_entry entries[2] = {{1, 2, 3, 255, 10}, {200, 100, 50, 255, 20}};
    png_sPLT_t splt{paletteName, 8, entries, 2};
    png_set_sPLT(png, info, &splt, 1);
    static char purpose[] = "depth", units[] = "m", p0[] = "0", p1[] = "1";
    png_charp params[2] = {p0, p1};
    png_set_pCAL(png, info, purpose, 0, 255, PNG_EQUATION_LINEAR, 2, units, params);
    png_set_sCAL_s(png, info, PNG_SCALE_METER, "0.5", "0.25");
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

std::vector<uint8_t> AncillaryPng(const std::string& path) {
    uint8_t r0[9] = {255, 0, 0, 0, 255, 0, 0, 0, 255}, r1[9] = {10, 20, 30, 200, 100, 50, 1, 2, 3};
    png_bytep rows[2] = {r0, r1};
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool ok = WriteAncillaryPng(png, info, f, rows);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return ok ? ReadBytes(path) : std::vector<uint8_t>{};
}

// Where each chunk of a PNG starts, by type.
std::vector<std::pair<std::string, size_t>> Chunks(const std::vector<uint8_t>& png) {
    std::vector<std::pair<std::string, size_t>> out;
    for (size_t pos = 8; pos + 12 <= png.size();) {
        const size_t len = size_t{png[pos]} << 24 | size_t{png[pos + 1]} << 16 | size_t{png[pos + 2]} << 8 | png[pos + 3];
        out.emplace_back(std::string(png.begin() + pos + 4, png.begin() + pos + 8), pos);
        pos += len + 12;
    }
    return out;
}

void AddChunk(std::vector<uint8_t>& png, const char* type, uint32_t claimed, const std::vector<uint8_t>& body) {
    const size_t at = png.size();
    png.resize(at + 4);
    Put32BE(png, at, claimed);
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), body.begin(), body.end());
    const uint32_t crc = static_cast<uint32_t>(crc32(crc32(0, png.data() + at + 4, 4), body.data(), body.size()));
    png.resize(png.size() + 4);
    Put32BE(png, png.size() - 4, crc);
}

}  // namespace

// libpng allocates and clears what a text, sPLT, pCAL or sCAL chunk claims before reading it: a
// file of a few dozen bytes claiming 1 GiB cost seconds and a gigabyte. Such a file is refused
// before libpng sees it; one whose chunks are all there still decodes.
TEST(ImagingBadInput, PngChunkLongerThanTheFile) {
    TempDir dir;
    const auto good = AncillaryPng(dir / "good.png");
    ASSERT_FALSE(good.empty());
    Image img;
    ASSERT_TRUE(imaging::DecodeBytes(good.data(), good.size(), img));
    EXPECT_EQ(ToRGBA(img), MagickRGBA(dir / "good.png")) << Dump(img);
    auto chunks = Chunks(good);
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "pCAL", "sCAL"})
        EXPECT_TRUE(std::any_of(chunks.begin(), chunks.end(), [&](auto& c) { return c.first == type; })) << type;

    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // The smallest such file: signature, a 1x1 IHDR, then the chunk with four bytes of its gigabyte.
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "pCAL", "sCAL"}) {
        std::vector<uint8_t> b(good.begin(), good.begin() + 8);
        AddChunk(b, "IHDR", 13, {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0});
        b.resize(b.size() + 4);
        Put32BE(b, b.size() - 4, 0x40000000u);
        b.insert(b.end(), type, type + 4);
        b.insert(b.end(), {'k', 0, 'v', 'v'});
        cases.push_back({std::string("tiny ") + type, b});
    }
    // The good file with one chunk grown to 1 GiB or to one byte past the end.
    for (auto& [type, at] : chunks) {
        if (type == "IHDR") continue;
        const uint32_t rest = static_cast<uint32_t>(good.size() - at - 12);
        for (uint32_t claim : {0x40000000u, rest + 1}) {
            auto b = good;
            Put32BE(b, at, claim);
            cases.push_back({type + " claiming " + std::to_string(claim), b});
        }
    }
    // Both from memory and from a file, which the document's loader reads as it decodes.
    struct NoRows : imaging::PixelSink {
        std::vector<uint8_t> row;
        bool Begin(int w, int, bool) override {
            row.resize(size_t(w) * 4);
            return true;
        }
        uint8_t* Row(int) override { return row.data(); }
    };
    const std::string file = dir / "claim.png";
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool decoded = true;
        const long grew = PeakGrowthKiB([&] { decoded = Decodes(c.bytes, c.bytes.size()); });
        EXPECT_FALSE(decoded);
        ASSERT_GE(grew, 0) << "no peak resident size in /proc";
        EXPECT_LT(grew, 64 * 1024) << "KiB allocated for a " << c.bytes.size() << "-byte file";
        WriteBytes(file, c.bytes);
        NoRows sink;
        const long grewFromFile = PeakGrowthKiB([&] { decoded = imaging::DecodeFileInto(file, sink); });
        EXPECT_FALSE(decoded);
        EXPECT_LT(grewFromFile, 64 * 1024) << "KiB allocated reading a " << c.bytes.size() << "-byte file";
    }

    // A chunk that fits exactly, and bytes after IEND, are no reason to refuse.
    auto trailing = good;
    trailing.insert(trailing.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    EXPECT_TRUE(Decodes(trailing, trailing.size()));
    WriteBytes(file, trailing);
    NoRows sink;
    EXPECT_TRUE(imaging::DecodeFileInto(file, sink));
}

}  // namespace test_bad_input

// Decoding: every PNG colour type and depth, TIFF, JPEG and BMP variants, checked against the
// samples they were made from and against ImageMagick's own reading.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "imaging_test_util.h"

namespace test_imaging {

using namespace imaging_test;
using imaging::Format;
using imaging::Image;

namespace {

// ---- PNG fixtures written with libpng, so that every colour type and depth is covered exactly.

struct PngSpec {
    // depth is bits per sample and colorType one of libpng's PNG_COLOR_TYPE_* values. Samples are
    // stored unscaled, in 0..2^depth-1, and for the palette type they are indices. Both the file
    // (PackRows, WritePng) and the reference image (Expected) are built from this one description.
    int w, h, depth, colorType;
    bool interlace = false;
    std::vector<uint16_t> samples;     // channels per pixel, row-major
    std::vector<png_color> palette;
    std::vector<uint8_t> trnsAlpha;    // palette tRNS
    // -1 stands for no tRNS key. A sample is a uint16_t and becomes a non-negative int when
    // compared, so -1 can never match a pixel in Expected.
    int trnsGrey = -1;                 // grey tRNS
    int trnsR = -1, trnsG = -1, trnsB = -1;
};

// Samples per pixel, not colour components: a palette pixel carries a single index, which the
// default covers.
int Channels(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY: return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGBA: return 4;
        default: return 1;
    }
}

// Lays the samples out as PNG wants them: 16-bit values high byte first, and values under 8 bits
// packed from the top bit of each byte. Rows start on a byte boundary, so 9 samples of 1 bit take
// (9 + 7) / 8 = 2 bytes, with the unused bits left 0.
std::vector<std::vector<uint8_t>> PackRows(const PngSpec& s) {
    const int ch = Channels(s.colorType);
    std::vector<std::vector<uint8_t>> rows(s.h);
    for (int y = 0; y < s.h; ++y) {
        auto& r = rows[y];
        r.assign((static_cast<size_t>(s.w) * ch * s.depth + 7) / 8, 0);
        for (int i = 0; i < s.w * ch; ++i) {
            unsigned v = s.samples[static_cast<size_t>(y) * s.w * ch + i];
            if (s.depth == 16) {
                r[i * 2] = v >> 8, r[i * 2 + 1] = v & 255;
            } else if (s.depth == 8) {
                r[i] = static_cast<uint8_t>(v);
            } else {
                // With depth 2, sample 5 starts at bit 10: byte 1, shifted left by 8 - 2 - 2 = 4.
                // The bytes start at 0 and are OR-ed into, so a sample too large for its depth
                // would spill into the neighbour packed before it.
                int bit = i * s.depth;
                r[bit / 8] |= static_cast<uint8_t>(v << (8 - s.depth - bit % 8));
            }
        }
    }
    return rows;
}

// libpng requires that an error handler does not return. The jump lands at the setjmp in
// WritePngRows, which then reports failure.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Kept apart from WritePng so that the frame holding setjmp owns nothing with a destructor: a
// longjmp past live vectors would be undefined behaviour. The caller keeps the vectors, the file
// and the png structs, and releases them on both outcomes.
bool WritePngRows(png_structp png, png_infop info, FILE* f, const PngSpec* s, std::vector<png_bytep>* rows) {
    // setjmp gives 0 when first called and non-zero when PngError jumps back, so the false return
    // is the error path for every libpng call below.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    png_set_IHDR(png, info, s->w, s->h, s->depth, s->colorType,
                 s->interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency have to be set before png_write_info, which is the call that writes
    // those chunks ahead of the pixels.
    if (!s->palette.empty()) png_set_PLTE(png, info, s->palette.data(), static_cast<int>(s->palette.size()));
    png_color_16 tc{};
    // tRNS takes one of two forms: a list of alphas for palette entries, or a single key colour
    // passed in tc. That is why one argument is null in each call.
    if (!s->trnsAlpha.empty()) {
        png_set_tRNS(png, info, s->trnsAlpha.data(), static_cast<int>(s->trnsAlpha.size()), nullptr);
    } else if (s->trnsGrey >= 0) {
        tc.gray = static_cast<png_uint_16>(s->trnsGrey);
        png_set_tRNS(png, info, nullptr, 0, &tc);
    } else if (s->trnsR >= 0) {
        tc.red = static_cast<png_uint_16>(s->trnsR), tc.green = static_cast<png_uint_16>(s->trnsG);
        tc.blue = static_cast<png_uint_16>(s->trnsB);
        png_set_tRNS(png, info, nullptr, 0, &tc);
    }
    png_write_info(png, info);
    // png_write_image makes the Adam7 passes itself, so interlaced specs hand over the same
    // full-size rows as plain ones.
    png_write_image(png, rows->data());
    png_write_end(png, info);
    return true;
}

// The row pointers refer into packed, which has to stay alive and unresized until the write is
// over. Returns false if the file can't be opened or libpng raises an error.
bool WritePng(const std::string& path, const PngSpec& s) {
    auto packed = PackRows(s);
    std::vector<png_bytep> rows;
    for (auto& r : packed) rows.push_back(r.data());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = WritePngRows(png, info, f, &s, &rows);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return ok;
}

// Depths 1, 2, 4 and 8 scale exactly, since 255 is a multiple of 1, 3, 15 and 255: at depth 2 a
// sample of 2 gives 2 * 255 / 3 = 170. 16-bit samples are rounded to nearest by adding half the
// divisor first, and the largest product, 65535 * 255, still fits 32 bits.
unsigned To8(unsigned v, int depth) {
    return depth == 16 ? (v * 255 + 32767) / 65535 : v * 255 / ((1u << depth) - 1);
}

// What the decoder must give for a fixture: straight BGRA with tRNS turned into alpha.
Image Expected(const PngSpec& s) {
    const int ch = Channels(s.colorType);
    return MakeImage(
        s.w, s.h,
        [&](int x, int y) -> uint32_t {
            const uint16_t* p = s.samples.data() + (static_cast<size_t>(y) * s.w + x) * ch;
            unsigned r, g, b, a = 255;
            switch (s.colorType) {
                case PNG_COLOR_TYPE_PALETTE: {
                    const png_color& c = s.palette[p[0]];
                    r = c.red, g = c.green, b = c.blue;
                    // The alpha list may be shorter than the palette. Entries beyond its end stay
                    // opaque, as the PNG standard says.
                    if (p[0] < s.trnsAlpha.size()) a = s.trnsAlpha[p[0]];
                    break;
                }
                case PNG_COLOR_TYPE_GRAY:
                case PNG_COLOR_TYPE_GRAY_ALPHA:
                    r = g = b = To8(p[0], s.depth);
                    if (ch == 2) a = To8(p[1], s.depth);
                    // The key is compared with the raw sample, before To8. At 16 bits several
                    // samples reduce to the same 8-bit value, and only the exact one may become
                    // transparent.
                    if (s.trnsGrey == p[0]) a = 0;
                    break;
                default:
                    r = To8(p[0], s.depth), g = To8(p[1], s.depth), b = To8(p[2], s.depth);
                    if (ch == 4) a = To8(p[3], s.depth);
                    // All three channels must equal the key; a pixel matching in one or two stays
                    // opaque.
                    if (s.trnsR == p[0] && s.trnsG == p[1] && s.trnsB == p[2]) a = 0;
            }
            // Packed as 0xAARRGGBB, the same form the Px checks in the tests below compare
            // against. The channels are unsigned, so shifting an alpha of 128 or more by 24 does
            // not overflow.
            return b | g << 8 | r << 16 | a << 24;
        },
        true);
}

// Builds a 9x5 fixture with repeatable samples and, for palette types, a matching colour table.
// Transparency is left unset for the caller to add.
PngSpec Spec(int depth, int colorType, bool interlace = false) {
    // Nine is not a multiple of 8, so rows under 8 bits end in a partly filled byte. The size also
    // gives each of the seven Adam7 passes at least one pixel; the third, for instance, starts at
    // row 4, the last one here.
    PngSpec s{9, 5, depth, colorType, interlace, {}, {}, {}};
    const int ch = Channels(colorType);
    // Palette fixtures use at most 16 entries even at depth 8. The colour formulas below then stay
    // within a byte: entry 15 has red 240 and green 120.
    const unsigned max = colorType == PNG_COLOR_TYPE_PALETTE ? std::min(15u, (1u << depth) - 1) : (1u << depth) - 1;
    for (int i = 0; i < s.w * s.h * ch; ++i) {
        // A spread of values including both ends; 16-bit samples that round either way.
        unsigned v = (static_cast<unsigned>(i) * 2654435761u >> 7) % (max + 1);
        // Later assignments win, so the order counts: sample 0 is a multiple of both 7 and 11 and
        // ends as 0, and at 16 bits sample 7 is first the maximum and then 0x7F80.
        if (i % 7 == 0) v = max;
        if (i % 11 == 0) v = 0;
        if (depth == 16 && i % 5 == 1) v = 0x807F;  // 127.998 -> 128
        if (depth == 16 && i % 5 == 2) v = 0x7F80;  // 127.0 -> 127
        s.samples.push_back(static_cast<uint16_t>(v));
    }
    // The table has max + 1 entries, one for each index the loop above can produce, so Expected
    // never reads past it.
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        for (unsigned i = 0; i <= max; ++i)
            s.palette.push_back(png_color{static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 9),
                                          static_cast<png_byte>(i * 5 + 3)});
    }
    return s;
}

// Exact comparison of size and pixels. hasAlpha and format are not part of it, so tests that care
// about them check them separately.
bool SameImage(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height && a.bgra == b.bgra;
}

}  // namespace

TEST(ImagingSniff, Signatures) {
    // Accepted signatures sit beside near misses: one byte short, a wrong GIF version digit, or a
    // TIFF mark in the wrong byte order. II with 43 is BigTIFF and counts as TIFF.
    struct Case {
        std::vector<uint8_t> bytes;
        Format f;
    } cases[] = {
        {{137, 80, 78, 71, 13, 10, 26, 10}, Format::PNG},
        {{137, 80, 78, 71, 13, 10, 26}, Format::Unknown},
        {{0xFF, 0xD8, 0xFF, 0xE0}, Format::JPEG},
        {{0xFF, 0xD8}, Format::Unknown},
        {{'G', 'I', 'F', '8', '9', 'a'}, Format::GIF},
        {{'G', 'I', 'F', '8', '7', 'a'}, Format::GIF},
        {{'G', 'I', 'F', '8', '8', 'a'}, Format::Unknown},
        {{'I', 'I', 42, 0}, Format::TIFF},
        {{'M', 'M', 0, 42}, Format::TIFF},
        {{'I', 'I', 43, 0}, Format::TIFF},
        {{'M', 'M', 42, 0}, Format::Unknown},
        {{'B', 'M'}, Format::BMP},
        {{'B'}, Format::Unknown},
        {{}, Format::Unknown},
    };
    for (auto& c : cases) EXPECT_EQ(imaging::Sniff(c.bytes.data(), c.bytes.size()), c.f) << c.bytes.size();
    // A null pointer with a non-zero length must be turned down rather than read.
    EXPECT_EQ(imaging::Sniff(nullptr, 8), Format::Unknown);
}

TEST(ImagingPng, EveryColourTypeAndDepth) {
    TempDir dir;
    struct Case {
        const char* name;
        PngSpec spec;
        // The hasAlpha value the decoder should report. It follows from the file having an alpha
        // channel or a tRNS chunk.
        bool alpha;
    };
    std::vector<Case> cases;
    for (int d : {1, 2, 4, 8, 16}) cases.push_back({"grey", Spec(d, PNG_COLOR_TYPE_GRAY), false});
    for (int d : {8, 16}) cases.push_back({"rgb", Spec(d, PNG_COLOR_TYPE_RGB), false});
    for (int d : {1, 2, 4, 8}) cases.push_back({"palette", Spec(d, PNG_COLOR_TYPE_PALETTE), false});
    for (int d : {8, 16}) cases.push_back({"grey+alpha", Spec(d, PNG_COLOR_TYPE_GRAY_ALPHA), true});
    for (int d : {8, 16}) cases.push_back({"rgba", Spec(d, PNG_COLOR_TYPE_RGBA), true});
    cases.push_back({"rgba interlaced", Spec(8, PNG_COLOR_TYPE_RGBA, true), true});
    cases.push_back({"palette interlaced", Spec(4, PNG_COLOR_TYPE_PALETTE, true), false});
    {
        Case c{"palette tRNS", Spec(4, PNG_COLOR_TYPE_PALETTE), true};
        // Four alphas for a 16-entry palette: entries 0 to 3 become opaque, transparent, half and
        // nearly transparent, and entries 4 to 15 test the opaque default.
        c.spec.trnsAlpha = {255, 0, 128, 7};
        cases.push_back(c);
    }
    for (int d : {2, 8, 16}) {
        Case c{"grey tRNS", Spec(d, PNG_COLOR_TYPE_GRAY), true};
        // Taking the key from the fixture itself guarantees that at least one pixel, the second,
        // matches it and turns transparent.
        c.spec.trnsGrey = c.spec.samples[1];
        cases.push_back(c);
    }
    for (int d : {8, 16}) {
        Case c{"rgb tRNS", Spec(d, PNG_COLOR_TYPE_RGB), true};
        // Samples 3 to 5 are the three channels of the second pixel, so again the key colour is
        // sure to occur.
        c.spec.trnsR = c.spec.samples[3], c.spec.trnsG = c.spec.samples[4], c.spec.trnsB = c.spec.samples[5];
        cases.push_back(c);
    }
    // Each case is checked three ways: against the samples it was written from, against
    // ImageMagick, and against decoding the same bytes from memory. The file name is reused, so
    // each round overwrites the last.
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " depth " + std::to_string(c.spec.depth));
        std::string path = dir / "t.png";
        ASSERT_TRUE(WritePng(path, c.spec));
        Image got;
        ASSERT_TRUE(imaging::DecodeFile(path, got));
        Image want = Expected(c.spec);
        EXPECT_TRUE(SameImage(got, want)) << "got\n" << Dump(got, 9, 5) << "want\n" << Dump(want, 9, 5);
        EXPECT_EQ(got.hasAlpha, c.alpha);
        EXPECT_EQ(got.format, Format::PNG);
        // ImageMagick reads the same file to the same pixels (it keeps colour under alpha 0 too);
        // it reduces 16-bit samples with its own rounding.
        if (c.spec.depth != 16) {
            EXPECT_EQ(ToRGBA(got), MagickRGBA(path));
        }
        // Bytes decode like the file.
        auto bytes = ReadBytes(path);
        Image fromBytes;
        ASSERT_TRUE(imaging::DecodeBytes(bytes.data(), bytes.size(), fromBytes));
        EXPECT_TRUE(SameImage(fromBytes, got));
    }
}

TEST(ImagingPng, MagickFixtures) {
    TempDir dir;
    // 5x3 red with one blue pixel, RGB.
    ASSERT_TRUE(Magick("-size 5x3 xc:red -fill blue -draw 'point 1,1' png24:" + Quote(dir / "a.png")));
    Image img;
    ASSERT_TRUE(imaging::DecodeFile(dir / "a.png", img));
    ASSERT_EQ(img.width, 5);
    ASSERT_EQ(img.height, 3);
    EXPECT_FALSE(img.hasAlpha);
    // The blue pixel lies left of centre, so a row read mirrored would fail as well as one with
    // red and blue swapped.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Px(img, x, y), (x == 1 && y == 1) ? 0xFF0000FFu : 0xFFFF0000u) << x << "," << y << "\n" << Dump(img);

    // RGBA with partial transparency: exact samples.
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255, 200, 100, 50, 64, 1, 2, 3, 1};
    ASSERT_TRUE(MagickFromRGBA(dir, 3, 2, rgba, "", "png32:" + dir / "b.png"));
    ASSERT_TRUE(imaging::DecodeFile(dir / "b.png", img));
    EXPECT_TRUE(img.hasAlpha);
    // Exact equality covers the third pixel too, blue with alpha 0: PNG alpha is not
    // premultiplied, so its colour has to survive.
    EXPECT_EQ(ToRGBA(img), rgba) << Dump(img);

    // Palette with tRNS (ImageMagick's png8 keeps one fully transparent entry).
    ASSERT_TRUE(MagickFromRGBA(dir, 3, 2, rgba, "", "png8:" + dir / "c.png"));
    ASSERT_TRUE(imaging::DecodeFile(dir / "c.png", img));
    EXPECT_TRUE(img.hasAlpha);
    // Reducing to a palette changes the colours, so the reference is what ImageMagick reads back
    // from the file, not the rgba it was given.
    EXPECT_EQ(ToRGBA(img), MagickRGBA(dir / "c.png")) << Dump(img);

    // 16 bits per sample and grey.
    ASSERT_TRUE(MagickFromRGBA(dir, 3, 2, rgba, "-depth 16", "png64:" + dir / "d.png"));
    ASSERT_TRUE(imaging::DecodeFile(dir / "d.png", img));
    // An 8-bit sample widened to 16 bits is v * 257, 200 becoming 0xC8C8, so reducing it again
    // must give the starting value without any tolerance.
    EXPECT_EQ(ToRGBA(img), rgba);
    ASSERT_TRUE(Magick("-size 4x4 gradient:black-white -define png:color-type=0 png:" + Quote(dir / "e.png")));
    ASSERT_TRUE(imaging::DecodeFile(dir / "e.png", img));
    EXPECT_FALSE(img.hasAlpha);
    EXPECT_EQ(ToRGBA(img), MagickRGBA(dir / "e.png"));
}

TEST(ImagingTiff, MagickFixtures) {
    TempDir dir;
    // Six pixels for a 3x2 image, with alphas 255, 128, 0, 255, 64 and 255, so each of the
    // tolerance steps used below is exercised.
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255, 200, 100, 50, 64, 1, 2, 3, 255};
    std::vector<uint8_t> opaque = rgba;
    for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    struct Case {
        const char* name;
        const char* options;
        bool alpha;
    } cases[] = {
        {"rgb", "-alpha off -compress none", false},
        {"rgb lzw", "-alpha off -compress lzw", false},
        {"rgb 16 zip", "-alpha off -depth 16 -compress zip", false},
        {"rgba unassociated", "-compress lzw", true},
        {"rgba associated", "-define tiff:alpha=associated -compress none", true},
        {"palette", "-alpha off -type palette", false},
        {"grey", "-alpha off -colorspace gray", false},
        {"grey with alpha", "-colorspace gray", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir / "a.tif";
        ASSERT_TRUE(MagickFromRGBA(dir, 3, 2, rgba, c.options, "tiff:" + path));
        Image img;
        ASSERT_TRUE(imaging::DecodeFile(path, img));
        EXPECT_EQ(img.hasAlpha, c.alpha);
        EXPECT_EQ(img.format, Format::TIFF);
        // Options such as a palette or grey alter the pixels on writing, so the file is compared
        // with ImageMagick's reading of it and not with rgba.
        auto want = MagickRGBA(path);
        auto got = ToRGBA(img);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); i += 4) {
            const int a = want[i + 3];
            // Alpha itself gets no tolerance; only the colour channels lose precision through
            // premultiplying.
            EXPECT_EQ(got[i + 3], a) << i / 4;
            // Colour under alpha 0 is gone and under low alpha rounded: libtiff premultiplies.
            const int tol = a == 255 ? 0 : a >= 128 ? 1 : 2;
            // The test on a skips colour where alpha is 0. As an example of the loss, 50 under
            // alpha 64 premultiplies to 12.5, is stored as 13 and scales back to 51.8, which can
            // land 2 away; above half alpha the error stays within 1.
            for (int k = 0; k < 3 && a; ++k) EXPECT_NEAR(got[i + k], want[i + k], tol) << "pixel " << i / 4 << " channel " << k;
        }
    }
    // First page of several.
    ASSERT_TRUE(Magick("-size 3x2 xc:red -size 5x4 xc:blue " + Quote(dir / "multi.tif")));
    Image img;
    ASSERT_TRUE(imaging::DecodeFile(dir / "multi.tif", img));
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(Px(img, 0, 0), 0xFFFF0000u);
}

TEST(ImagingJpeg, MagickFixtures) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* options;
    } cases[] = {
        {"baseline", ""},
        {"progressive", "-interlace Plane"},
        {"no subsampling", "-sampling-factor 1x1"},
        {"grey", "-colorspace Gray"},
        {"cmyk", "-colorspace CMYK"},
    };
    // Each colour block is 16 pixels wide, the size of a JPEG coding unit with 2x2 chroma
    // subsampling, so the edge between them falls on a unit boundary.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir / "a.jpg";
        // Flat blocks of 16 pixels: red left, a light blue right.
        ASSERT_TRUE(Magick("-size 16x16 xc:'rgb(200,30,60)' -size 16x16 xc:'rgb(40,120,220)' +append " +
                           std::string(c.options) + " -quality 100 jpeg:" + Quote(path)));
        Image img;
        ASSERT_TRUE(imaging::DecodeFile(path, img));
        ASSERT_EQ(img.width, 32);
        ASSERT_EQ(img.height, 16);
        // Holds for CMYK as well: its fourth channel is ink and must not be taken for alpha.
        EXPECT_FALSE(img.hasAlpha);
        EXPECT_EQ(img.format, Format::JPEG);
        auto want = MagickRGBA(path);
        auto got = ToRGBA(img);
        ASSERT_EQ(got.size(), want.size());
        int worst = 0;
        // The largest difference over all bytes is checked once, with a small allowance, because
        // JPEG decoders may round the inverse transform and the colour conversion differently.
        for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - want[i]));
        EXPECT_LE(worst, 3) << "ours\n" << DumpRGBA(got, 32, 16) << "ImageMagick\n" << DumpRGBA(want, 32, 16);
        // These look at the colours asked for, in case both readers agree on something wrong: red
        // at row 8, column 4 of the left block, and blue at row 8, column 20 of the right one.
        // Grey and CMYK files are left out because their conversion does not keep those values.
        if (std::string(c.name) != "grey" && std::string(c.name) != "cmyk") {
            EXPECT_NEAR(got[4 * (8 * 32 + 4)], 200, 3);
            EXPECT_NEAR(got[4 * (8 * 32 + 20) + 2], 220, 3);
        }
    }
}

namespace {

// A hand-made bitmap file: headers, optional masks, colour table, pixel bytes.
struct BmpSpec {
    // Size in bytes of the header after the 14-byte file header, which also selects its layout: 12
    // is the core header, 40 the common one, 108 V4 and 124 V5.
    uint32_t header = 40;
    // A negative height means the rows are stored top-down; otherwise the first row in the file is
    // the bottom one.
    int32_t w = 0, h = 0;
    uint16_t bpp = 24;
    uint32_t compression = 0;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::vector<uint32_t> masks;    // after a 40-byte header, or inside a bigger one
    // Written out as they stand: the caller supplies file order, the padding of rows to 4 bytes,
    // and any RLE codes.
    std::vector<uint8_t> pixels;
    // -1 writes the true offset. 0 is a real override, one of the wrong offsets under test.
    int64_t offsetOverride = -1;
};

// Appends the low n bytes of x, lowest first. Put(v, 0xFF0000, 3) gives 0, 0, 255, the blue,
// green, red order of a colour table, and a height of -2 becomes FE FF FF FF.
void Put(std::vector<uint8_t>& v, uint32_t x, int n) {
    for (int i = 0; i < n; ++i) v.push_back((x >> (8 * i)) & 255);
}

// Assembles the file as file header, info header, masks, colour table and pixels. Since only the
// offset field can be overridden, a wrong offset never moves the actual data.
std::vector<uint8_t> MakeBmp(const BmpSpec& s) {
    std::vector<uint8_t> info;
    // The core header has 16-bit dimensions and no fields for compression or number of colours, so
    // those parts of the spec have no effect here.
    if (s.header == 12) {
        Put(info, 12, 4), Put(info, s.w, 2), Put(info, s.h, 2), Put(info, 1, 2), Put(info, s.bpp, 2);
    } else {
        Put(info, s.header, 4), Put(info, s.w, 4), Put(info, s.h, 4), Put(info, 1, 2), Put(info, s.bpp, 2);
        Put(info, s.compression, 4), Put(info, static_cast<uint32_t>(s.pixels.size()), 4), Put(info, 2835, 4);
        Put(info, 2835, 4), Put(info, static_cast<uint32_t>(s.palette.size()), 4), Put(info, 0, 4);
        // Bigger headers keep the masks inside, from byte 40 on, and are then filled with zeros up
        // to their size. A 40-byte header is already full at this point, so the loop does nothing
        // and the masks go into extra instead.
        for (size_t i = 0; i < s.masks.size() && info.size() < s.header; ++i) Put(info, s.masks[i], 4);
        while (info.size() < s.header) info.push_back(0);
    }
    std::vector<uint8_t> extra;
    if (s.header == 40)
        for (uint32_t m : s.masks) Put(extra, m, 4);
    // Core header tables have 3 bytes per colour, the others 4 with the last one 0.
    for (uint32_t c : s.palette) Put(extra, c, s.header == 12 ? 3 : 4);
    // For a 40-byte header and 252 colours this is 14 + 40 + 1008 = 1062.
    const uint32_t off = static_cast<uint32_t>(14 + info.size() + extra.size());
    std::vector<uint8_t> f = {'B', 'M'};
    Put(f, static_cast<uint32_t>(off + s.pixels.size()), 4), Put(f, 0, 4);
    Put(f, s.offsetOverride >= 0 ? static_cast<uint32_t>(s.offsetOverride) : off, 4);
    f.insert(f.end(), info.begin(), info.end());
    f.insert(f.end(), extra.begin(), extra.end());
    f.insert(f.end(), s.pixels.begin(), s.pixels.end());
    return f;
}

bool Decode(const std::vector<uint8_t>& b, Image& img) { return imaging::DecodeBytes(b.data(), b.size(), img); }

// Prints rows top to bottom, each closed by '|'. The whole 32-bit value is matched, so a right
// colour with an alpha other than 255 shows as '?' and fails the comparison.
std::string Rows(const Image& img) {
    // One character per pixel: the palette colours used below get letters.
    std::string s;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            switch (Px(img, x, y)) {
                case 0xFF000000: s += '.'; break;
                case 0xFFFF0000: s += 'R'; break;
                case 0xFF00FF00: s += 'G'; break;
                case 0xFF0000FF: s += 'B'; break;
                case 0xFFFFFFFF: s += 'W'; break;
                default: s += '?';
            }
        }
        s += '|';
    }
    return s;
}

}  // namespace

TEST(ImagingBmp, MagickFixtures) {
    TempDir dir;
    std::vector<uint8_t> rgba;
    // Seven pixels per row make padding necessary in most layouts, 21 bytes going to 24 at 24
    // bits. Alpha runs from 0 to 240, so the case that keeps it has fully transparent and partly
    // transparent pixels.
    for (int i = 0; i < 7 * 3; ++i) {
        rgba.insert(rgba.end(), {static_cast<uint8_t>(i * 12), static_cast<uint8_t>(255 - i * 7),
                                 static_cast<uint8_t>(i % 3 * 100), static_cast<uint8_t>(i * 12)});
    }
    struct Case {
        const char* name;
        const char* options;
        const char* out;
        bool alpha;
    } cases[] = {
        {"24", "-alpha off", "bmp3:", false},
        {"32 alpha (V5 bit fields)", "", "bmp:", true},
        {"8 palette", "-alpha off -type palette", "bmp3:", false},
        {"8 rle", "-alpha off -type palette -compress RLE", "bmp3:", false},
        {"4 palette", "-alpha off -colors 9 -type palette", "bmp3:", false},
        {"1 bit", "-alpha off -monochrome", "bmp3:", false},
        {"16 bit 565", "-alpha off -define bmp:subtype=RGB565", "bmp:", false},
        {"os2", "-alpha off -type palette", "bmp2:", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir / "a.bmp";
        ASSERT_TRUE(MagickFromRGBA(dir, 7, 3, rgba, c.options, c.out + path));
        Image img;
        ASSERT_TRUE(imaging::DecodeFile(path, img));
        EXPECT_EQ(img.hasAlpha, c.alpha);
        EXPECT_EQ(img.format, Format::BMP);
        auto want = MagickRGBA(path), got = ToRGBA(img);
        ASSERT_EQ(got.size(), want.size());
        // ImageMagick widens 5- and 6-bit fields by repeating bits; we round v * 255 / max.
        const int tol = std::string(c.name).starts_with("16") ? 1 : 0;
        // The allowance matters for a 5-bit value such as 3: repeating bits gives 24, while 3 *
        // 255 / 31 is 24.7 and rounds to 25.
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << i << "\n" << Dump(img);
    }
}

TEST(ImagingBmp, HandMadeVariants) {
    // Palette: 0 black, 1 red, 2 green, 3 blue, 4 white.
    const std::vector<uint32_t> pal = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    Image img;
    {
        SCOPED_TRACE("8 bit bottom-up, index past the table is black");
        // The first stored row, 1 2 9, is the bottom one, so it comes second in the result. Index
        // 9 is past the five colours, and the fourth byte of each row is padding.
        BmpSpec s{40, 3, 2, 8, 0, pal, {}, {1, 2, 9, 0, /**/ 3, 4, 0, 0}};
        ASSERT_TRUE(Decode(MakeBmp(s), img));
        EXPECT_EQ(Rows(img), "BW.|RG.|");
    }
    {
        SCOPED_TRACE("8 bit top-down");
        // Nearly the same bytes as above, but with height -2 the first stored row is now the top
        // one.
        BmpSpec s{40, 3, -2, 8, 0, pal, {}, {1, 2, 3, 0, 3, 4, 0, 0}};
        ASSERT_TRUE(Decode(MakeBmp(s), img));
        EXPECT_EQ(Rows(img), "RGB|BW.|");
    }
    {
        SCOPED_TRACE("core header, 3-byte colour table, 4 bits");
        // The high half of each byte is the left pixel: 0x12, 0x30 reads as 1, 2, 3 and a spare 0.
        BmpSpec s{12, 3, 1, 4, 0, pal, {}, {0x12, 0x30, 0, 0}};
        ASSERT_TRUE(Decode(MakeBmp(s), img));
        EXPECT_EQ(Rows(img), "RGB|");
    }
    {
        SCOPED_TRACE("1 bit");
        // The top bit is the leftmost pixel. 0xA5 is 10100101 and supplies eight pixels, and the
        // first two bits of 0x80 supply the other two.
        BmpSpec s{40, 10, 1, 1, 0, {0x000000, 0xFFFFFF}, {}, {0xA5, 0x80, 0, 0}};
        ASSERT_TRUE(Decode(MakeBmp(s), img));
        EXPECT_EQ(Rows(img), "W.W..W.WW.|");
    }
    {
        SCOPED_TRACE("RLE8: run, absolute, end of line, delta, end; skipped pixels take entry 0");
        // Two red pixels and then three literal ones overrun the width of 4, so the last, white,
        // is dropped. After the end of line the delta moves from column 0 of the middle row to
        // column 1 of the top one, since rows go upwards, where a single white pixel is set.
        BmpSpec s{40, 4, 3, 8, 1, pal, {},
                  {2, 1, 0, 3, 2, 3, 4, 0, /* pad */ 0, 0, /* EOL */
                   0, 2, 1, 1, /* delta right 1 down 1 */ 1, 4, 0, 1}};
        ASSERT_TRUE(Decode(MakeBmp(s), img));
        EXPECT_EQ(Rows(img), ".W..|....|RRGB|");
        EXPECT_FALSE(img.hasAlpha);
    }
    {
        SCOPED_TRACE("RLE4");
        // A run alternates between the two halves of its byte, so 3 of 0x12 is 1, 2, 1. The
        // literal group then gives 3, 4, 1 from two bytes, an even count that needs no pad byte.
        BmpSpec s{40, 6, 1, 4, 2, pal, {}, {3, 0x12, 0, 3, 0x34, 0x10, 0, 1}};
        ASSERT_TRUE(Decode(MakeBmp(s), img));
        EXPECT_EQ(Rows(img), "RGRBWR|");
    }
    {
        SCOPED_TRACE("16 bit 5-5-5 without masks");
        // Pixels are stored low byte first: 0x7C00 has all five red bits set and 0x001F all five
        // blue ones.
        BmpSpec s{40, 2, 1, 16, 0, {}, {}, {0x00, 0x7C, 0x1F, 0x00}};
        ASSERT_TRUE(Decode(MakeBmp(s), img));
        EXPECT_EQ(Rows(img), "RB|");
    }
    {
        SCOPED_TRACE("16 bit 5-6-5 bit fields after a 40-byte header");
        BmpSpec s{40, 3, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, {0x00, 0xF8, 0xE0, 0x07, 0x10, 0x84, 0, 0}};
        ASSERT_TRUE(Decode(MakeBmp(s), img));
        EXPECT_EQ(Px(img, 0, 0), 0xFFFF0000u);
        EXPECT_EQ(Px(img, 1, 0), 0xFF00FF00u);
        EXPECT_EQ(Px(img, 2, 0), 0xFF848284u);  // 16/31, 32/63, 16/31 scaled to 0..255
    }
    {
        SCOPED_TRACE("32 bit without bit fields: the fourth byte is not alpha");
        // Stored as blue, green, red and an unused byte. The 77 there must neither reach the pixel
        // nor set hasAlpha.
        BmpSpec s{40, 2, 1, 32, 0, {}, {}, {1, 2, 3, 0, 4, 5, 6, 77}};
        ASSERT_TRUE(Decode(MakeBmp(s), img));
        EXPECT_FALSE(img.hasAlpha);
        EXPECT_EQ(Px(img, 0, 0), 0xFF030201u);
        EXPECT_EQ(Px(img, 1, 0), 0xFF060504u);
    }
    {
        SCOPED_TRACE("32 bit V4 with an alpha mask");
        // One non-zero alpha, 77 or 0x4D, is enough for the mask to be honoured. The other pixel
        // then stays fully transparent and keeps its colour.
        BmpSpec s{108, 2, 1, 32, 3, {}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {1, 2, 3, 0, 4, 5, 6, 77}};
        ASSERT_TRUE(Decode(MakeBmp(s), img));
        EXPECT_TRUE(img.hasAlpha);
        EXPECT_EQ(Px(img, 0, 0), 0x00030201u);
        EXPECT_EQ(Px(img, 1, 0), 0x4D060504u);
    }
    {
        SCOPED_TRACE("32 bit with an alpha mask but every alpha 0: opaque");
        BmpSpec s{124, 2, 1, 32, 3, {}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {1, 2, 3, 0, 4, 5, 6, 0}};
        ASSERT_TRUE(Decode(MakeBmp(s), img));
        EXPECT_FALSE(img.hasAlpha);
        EXPECT_EQ(Px(img, 1, 0), 0xFF060504u);
    }
    {
        SCOPED_TRACE("BI_ALPHABITFIELDS after a 40-byte header");
        // With compression 6 four masks follow the header instead of three, so the pixels begin at
        // 14 + 40 + 16 = 70. Alpha 200 is 0xC8.
        BmpSpec s{40, 1, 1, 32, 6, {}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {1, 2, 3, 200}};
        ASSERT_TRUE(Decode(MakeBmp(s), img));
        EXPECT_EQ(Px(img, 0, 0), 0xC8030201u);
    }
}

// A pixel offset that points into the headers or the colour table does not move the pixels
// there: they follow the table as declared (the offset used to cut the table to nothing and the
// pixels came out of it). ImageMagick refuses most of these files or reads the pixels from the
// table, so the reference is its reading of the same file with the offset put right.
TEST(ImagingBmp, PixelOffsetInsideTheHeaders) {
    TempDir dir;
    std::vector<uint32_t> pal252, pal16;
    // 37 is odd, so i * 37 % 256 differs for each i and no two entries share a red value. A table
    // read from the wrong place, or cut short, therefore changes the picture.
    for (uint32_t i = 0; i < 252; ++i) pal252.push_back((i * 37 % 256) << 16 | (255 - i) << 8 | (i * 11 % 256));
    pal16.assign(pal252.begin(), pal252.begin() + 16);
    // 5x3, indices from all over the table, rows padded to 8 bytes.
    const std::vector<uint8_t> px8 = {251, 200, 3, 128, 0, 0, 0, 0, /**/ 7, 250, 99, 1, 180, 0, 0, 0,
                                      60, 61, 240, 245, 2, 0, 0, 0};
    const std::vector<uint8_t> px4 = {0xF1, 0x2E, 0x30, 0, /**/ 0x45, 0x67, 0x80, 0, /**/ 0x9A, 0xBC, 0xD0, 0};
    // Each of the three lines decodes to five pixels: runs of 3 and 2, a literal group of 3 with
    // its pad byte and a run of 2, then a run of 5.
    const std::vector<uint8_t> rle8 = {3, 250, 2, 7, 0, 0, 0, 3, 200, 201, 202, 0, 2, 9, 0, 0, 5, 251, 0, 1};
    const std::vector<uint8_t> px24 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, /**/ 200, 201, 202,
                                       100, 0, 50, 9, 9, 9, 255, 255, 255, 0, 0, 0, 0};
    const std::vector<uint8_t> px565 = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x10, 0x84, /**/ 0xFF, 0xFF, 0, 0, 0x12, 0x34,
                                        0x56, 0x78};
    struct Case {
        const char* name;
        BmpSpec spec;  // its offsetOverride is the wrong offset
    } cases[] = {
        {"252 colours, offset at the table", {40, 5, 3, 8, 0, pal252, {}, px8, 54}},
        {"252 colours, offset inside the table", {40, 5, 3, 8, 0, pal252, {}, px8, 54 + 100 * 4}},
        {"252 colours, offset inside the header", {40, 5, 3, 8, 0, pal252, {}, px8, 30}},
        {"252 colours, offset 0", {40, 5, 3, 8, 0, pal252, {}, px8, 0}},
        {"252 colours top-down, offset at the table", {40, 5, -3, 8, 0, pal252, {}, px8, 54}},
        {"252 colours RLE8, offset at the table", {40, 5, 3, 8, 1, pal252, {}, rle8, 54}},
        {"16 colours 4 bits, offset at the table", {40, 5, 3, 4, 0, pal16, {}, px4, 54}},
        {"core header 16 colours, offset inside the header", {12, 5, 3, 4, 0, pal16, {}, px4, 14}},
        {"24 bits, offset inside the header", {40, 5, 2, 24, 0, {}, {}, px24, 20}},
        {"16 bit fields, offset at the masks", {40, 4, 2, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, px565, 54}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Same file but for the offset field, which makes ImageMagick's reading of it a fair
        // reference for the pixels.
        BmpSpec right = c.spec;
        right.offsetOverride = -1;
        WriteBytes(dir / "right.bmp", MakeBmp(right));
        const auto want = MagickRGBA(dir / "right.bmp");
        // Stops here if ImageMagick gave no pixels, as there would be nothing to compare with.
        ASSERT_FALSE(want.empty());
        Image img;
        ASSERT_TRUE(Decode(MakeBmp(c.spec), img));
        EXPECT_EQ(ToRGBA(img), want) << Dump(img) << "ImageMagick\n" << DumpRGBA(want, img.width, img.height);
        // One byte short of the table and the pixels: refused, not read from the table. (With the
        // offset inside the table, a file too short for the whole table is read as a short one.)
        auto cut = MakeBmp(c.spec);
        // In the cases checked below the lost byte is only row padding, and the file must be
        // refused even so.
        cut.pop_back();
        // Leaves out the RLE8 and bit field cases, and the one whose offset, 54 + 400 = 454, lies
        // inside the table.
        if (c.spec.compression == 0 && c.spec.offsetOverride <= 54) {
            EXPECT_FALSE(Decode(cut, img));
        }
    }

    // A table shorter than its bit depth implies, with the offset right after it: the offset still
    // tells where the table ends, since the file has no room for a full one.
    {
        // Sixteen colours at 8 bits put the pixels at 54 + 64 = 118. A full table of 256 would
        // need 1024 bytes, far more than the whole file has.
        BmpSpec s{40, 5, 3, 8, 0, pal16, {}, {15, 0, 3, 14, 9, 0, 0, 0, 1, 2, 4, 5, 6, 0, 0, 0, 7, 8, 10, 11, 12, 0, 0, 0}};
        WriteBytes(dir / "right.bmp", MakeBmp(s));
        const auto want = MagickRGBA(dir / "right.bmp");
        auto b = MakeBmp(s);
        // Bytes 46 to 49 hold the number of colours: 14 for the file header plus 32 into the info
        // header. Zero means the full count for the depth, so only the offset still reveals that
        // there are 16. The reference was read before this change, with the count in place.
        std::fill(b.begin() + 46, b.begin() + 50, 0);  // colours used: 0, so 256 implied
        Image img;
        ASSERT_TRUE(Decode(b, img));
        EXPECT_EQ(ToRGBA(img), want) << Dump(img);
    }
}

TEST(ImagingDecode, FailureLeavesOutputAlone) {
    TempDir dir;
    // A recognisable size and colour, so that a decoder which cleared or partly filled its output
    // before failing would be noticed.
    Image img = MakeImage(2, 2, [](int, int) { return 0x12345678u; });
    const Image before = img;
    EXPECT_FALSE(imaging::DecodeFile(dir / "missing.png", img));
    EXPECT_FALSE(imaging::DecodeFile(dir.path, img));  // a folder
    WriteBytes(dir / "empty.png", {});
    EXPECT_FALSE(imaging::DecodeFile(dir / "empty.png", img));
    // GIF goes through the program's own reader, not this layer.
    ASSERT_TRUE(Magick("-size 2x2 xc:red gif:" + Quote(dir / "a.gif")));
    EXPECT_FALSE(imaging::DecodeFile(dir / "a.gif", img));
    // The name says PNG but the content carries no known signature.
    WriteBytes(dir / "text.png", {'h', 'e', 'l', 'l', 'o'});
    EXPECT_FALSE(imaging::DecodeFile(dir / "text.png", img));
    // One comparison after all the file failures is enough, because a change made by any of them
    // would still be there unless a later one undid it.
    EXPECT_TRUE(SameImage(img, before));
    EXPECT_FALSE(imaging::DecodeBytes(nullptr, 10, img));
    EXPECT_TRUE(SameImage(img, before));
}

TEST(ImagingAvailable, CanBeSwitchedOff) {
    EXPECT_TRUE(imaging::Available());
    // The switch is state that outlasts this test, so it has to be turned on again for whatever
    // runs later. EXPECT rather than ASSERT lets the test go on to that call even when a check
    // fails.
    imaging::SetAvailable(false);
    EXPECT_FALSE(imaging::Available());
    imaging::SetAvailable(true);
    EXPECT_TRUE(imaging::Available());
}

}  // namespace test_imaging

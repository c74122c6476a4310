// TIFF layouts that libtiff's RGBA reader refuses or reads too coarsely, read sample by sample:
// float grey and colour, odd-depth, 32-bit and signed integer grey, colour of other depths than 8
// and 16 bits, 16-bit CMYK, CMYK, palette and grey (not of 8 bits) with alpha, 16-bit RGB with
// unassociated alpha; and 16-bit RGB with associated alpha as that reader gives it; every
// orientation upright. Fixtures are written with libtiff (and ImageMagick) here and checked
// against ImageMagick's reading, libtiff's RGBA reading and the rules themselves.
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

#include "tests/platform/imaging/imaging_test_util.h"

namespace test_tiff_samples {

using namespace imaging_test;
using imaging::Image;

namespace {

constexpr int kW = 20, kH = 18;  // partial tiles of 16 x 16 on both sides

struct TiffSpec {
    const char* name;
    uint16_t bps, spp, format, photometric;
    std::vector<uint16_t> extra;  // extra-sample kinds
    bool separate = false, tiled = false;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    const char* magick = "";  // options for ImageMagick's reading; nullptr: it cannot read the file
    bool bigEndian = false;
};

// A spread of sample values in 0..1 with both ends; alpha (the last sample when there is one) also
// goes down to the faintest values, where premultiplied colour keeps only a few bits.
double Value(const TiffSpec& s, int x, int y, int c) {
    const bool alpha = !s.extra.empty() && c == s.spp - 1;
    const unsigned i = static_cast<unsigned>((y * kW + x) * s.spp + c);
    if (alpha) {
        static const double faint[] = {0, 1.0 / 65535, 0.002, 0.004, 0.01, 0.1, 0.5, 0.75, 1, 1};
        return faint[(i * 7 + y) % 10];
    }
    if (i % 13 == 0) return 0;
    if (i % 11 == 0) return 1;
    return ((i * 2654435761u) >> 8) % 10007 / 10006.0;
}

// Float files also hold values outside 0..1, which are clamped.
double FloatValue(const TiffSpec& s, int x, int y, int c) {
    if (s.extra.empty() && (x + y) % 9 == 4) return (x % 2) ? 1.75 : -0.25;
    return Value(s, x, y, c);
}

uint16_t ToHalf(double v) {
    // Values 0..2 only: a normal half, or zero.
    if (v <= 0) return v < 0 ? 0x8000 | 0x3400 : 0;  // -0.25
    int e;
    const double m = std::frexp(v, &e);  // v = m * 2^e, m in [0.5, 1)
    const unsigned mant = static_cast<unsigned>(std::lround((m * 2 - 1) * 1024));
    return static_cast<uint16_t>(((e - 1 + 15) << 10) + mant);  // a carry out of mant bumps the exponent
}

double FromHalf(uint16_t h) {
    const int e = (h >> 10) & 31, m = h & 1023;
    const double v = e ? std::ldexp(1024 + m, e - 25) : std::ldexp(m, -24);
    return (h & 0x8000) ? -v : v;
}

uint64_t Raw(const TiffSpec& s, int x, int y, int c) {
    if (s.format == SAMPLEFORMAT_IEEEFP) {
        const double v = FloatValue(s, x, y, c);
        if (s.bps == 16) return ToHalf(v);
        if (s.bps == 32) {
            const float f = static_cast<float>(v);
            uint32_t r;
            std::memcpy(&r, &f, 4);
            return r;
        }
        uint64_t r;
        std::memcpy(&r, &v, 8);
        return r;
    }
    const uint64_t max = (uint64_t{1} << s.bps) - 1;
    const bool alpha = !s.extra.empty() && c == s.spp - 1;
    uint64_t v = static_cast<uint64_t>(std::llround(Value(s, x, y, c) * static_cast<double>(max)));
    // Associated alpha: the colour is stored multiplied by it.
    if (!alpha && !s.extra.empty() && s.extra[0] == EXTRASAMPLE_ASSOCALPHA)
        v = static_cast<uint64_t>(std::llround(static_cast<double>(v) * Value(s, x, y, s.spp - 1)));
    return v;
}

// The colour map of palette files: entry k as 0xRRGGBB.
uint32_t MapEntry(unsigned k) { return (k * 37 & 255) << 16 | (255 - (k * 11 & 255)) << 8 | (k * 73 & 255); }

// Packs samples as libtiff takes them: whole bytes in the machine's order, others from the high bit.
void Pack(std::vector<uint8_t>& row, size_t i, unsigned bps, uint64_t v) {
    if (bps % 8 == 0) {
        std::memcpy(row.data() + i * bps / 8, &v, bps / 8);  // little-endian machine
        return;
    }
    for (unsigned b = 0; b < bps; ++b)
        if ((v >> (bps - 1 - b)) & 1) {
            const size_t bit = i * bps + b;
            row[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
        }
}

bool WriteTiff(const std::string& path, const TiffSpec& s) {
    const unsigned planes = s.separate ? s.spp : 1, perPixel = s.separate ? 1 : s.spp;
    const size_t rowBytes = (size_t{kW} * perPixel * s.bps + 7) / 8;
    // rows[plane][y]
    std::vector<std::vector<std::vector<uint8_t>>> rows(planes, std::vector<std::vector<uint8_t>>(kH, std::vector<uint8_t>(rowBytes)));
    for (unsigned p = 0; p < planes; ++p)
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                for (unsigned k = 0; k < perPixel; ++k) {
                    const int c = s.separate ? static_cast<int>(p) : static_cast<int>(k);
                    Pack(rows[p][y], size_t(x) * perPixel + k, s.bps, Raw(s, x, y, c));
                }
    TIFF* tif = TIFFOpen(path.c_str(), s.bigEndian ? "wb" : "wl");
    if (!tif) return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t{kW});
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t{kH});
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, s.bps);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, s.spp);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, s.format);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, s.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, s.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, s.compression);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, s.orientation);
    std::vector<uint16_t> map[3];
    if (s.photometric == PHOTOMETRIC_PALETTE) {
        for (unsigned k = 0; k < (1u << s.bps); ++k)
            for (int c = 0; c < 3; ++c) map[c].push_back(static_cast<uint16_t>((MapEntry(k) >> (16 - 8 * c) & 255) * 257));
        TIFFSetField(tif, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
    }
    if (!s.extra.empty()) TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(s.extra.size()), s.extra.data());
    bool ok = true;
    if (s.tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16u);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 16u);
        const size_t tileRow = (size_t{16} * perPixel * s.bps + 7) / 8;
        for (unsigned p = 0; p < planes && ok; ++p)
            for (int ty = 0; ty < kH && ok; ty += 16)
                for (int tx = 0; tx < kW && ok; tx += 16) {
                    std::vector<uint8_t> tile(tileRow * 16, 0);
                    const size_t start = size_t(tx) * perPixel * s.bps / 8;
                    for (int r = 0; r < 16 && ty + r < kH; ++r)
                        std::memcpy(tile.data() + r * tileRow, rows[p][ty + r].data() + start,
                                    std::min(tileRow, rowBytes - start));
                    ok = TIFFWriteTile(tif, tile.data(), tx, ty, 0, static_cast<uint16_t>(p)) >= 0;
                }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 5u);
        for (unsigned p = 0; p < planes && ok; ++p)
            for (int y = 0; y < kH && ok; ++y) ok = TIFFWriteScanline(tif, rows[p][y].data(), y, static_cast<uint16_t>(p)) == 1;
    }
    TIFFClose(tif);
    return ok;
}

// What the rules give for a pixel of the file as stored (orientation aside): RGBA.
std::array<int, 4> Expected(const TiffSpec& s, int x, int y) {
    std::array<int, 4> px{0, 0, 0, 255};
    if (s.photometric == PHOTOMETRIC_SEPARATED) {
        // Of 16-bit inks the high bytes count; unassociated alpha is kept.
        auto to8 = [&](int c) { return static_cast<int>(s.bps == 16 ? Raw(s, x, y, c) >> 8 : Raw(s, x, y, c)); };
        int ink[4];
        for (int c = 0; c < 4; ++c) ink[c] = to8(c);
        for (int c = 0; c < 3; ++c) px[c] = (255 - ink[3]) * (255 - ink[c]) / 255;
        if (!s.extra.empty()) px[3] = to8(s.spp - 1);
        return px;
    }
    const int colours = s.photometric == PHOTOMETRIC_RGB ? 3 : 1;
    const bool alpha = !s.extra.empty();
    if (s.photometric == PHOTOMETRIC_PALETTE) {
        const uint32_t c = MapEntry(static_cast<unsigned>(Raw(s, x, y, 0)));
        px = {int(c >> 16), int(c >> 8 & 255), int(c & 255), 255};
        if (alpha) px[3] = static_cast<int>(std::lround(static_cast<double>(Raw(s, x, y, s.spp - 1)) * 255 / (std::ldexp(1.0, s.bps) - 1)));
        return px;
    }
    auto to8 = [&](int c) {
        if (s.format == SAMPLEFORMAT_IEEEFP) {
            // The value as stored: halves keep 11 bits of it.
            const double v = s.bps == 16 ? FromHalf(static_cast<uint16_t>(Raw(s, x, y, c))) : FloatValue(s, x, y, c);
            return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
        }
        const double max = std::ldexp(1.0, s.bps) - 1;
        return static_cast<int>(std::lround(static_cast<double>(Raw(s, x, y, c)) * 255 / max));
    };
    for (int c = 0; c < colours; ++c) {
        if (alpha && s.extra[0] == EXTRASAMPLE_ASSOCALPHA && s.format == SAMPLEFORMAT_UINT) {
            // As libtiff's RGBA reader gives it: both samples to 8 bits, then the colour divided
            // by the alpha there.
            const unsigned c8 = static_cast<unsigned>((Raw(s, x, y, c) + 128) / 257);
            const unsigned a8 = static_cast<unsigned>((Raw(s, x, y, s.spp - 1) + 128) / 257);
            px[c] = a8 == 0 ? 0 : a8 == 255 ? int(c8) : int(std::min(255u, (c8 * 255 + a8 / 2) / a8));
        } else if (alpha && s.extra[0] == EXTRASAMPLE_ASSOCALPHA) {
            // Un-premultiplied at full depth: what is left of the colour after 16-bit storage.
            const double stored = static_cast<double>(Raw(s, x, y, c)), a16 = static_cast<double>(Raw(s, x, y, s.spp - 1));
            px[c] = a16 ? static_cast<int>(std::lround(std::min(1.0, stored / a16) * 255)) : 0;
        } else {
            px[c] = to8(c);
        }
    }
    if (s.photometric == PHOTOMETRIC_MINISWHITE) px[0] = 255 - px[0];
    if (colours == 1) px[1] = px[2] = px[0];
    if (alpha) px[3] = to8(s.spp - 1);
    return px;
}

}  // namespace

TEST(ImagingTiff, LayoutsReadSampleBySample) {
    TempDir dir;
    const uint16_t F = SAMPLEFORMAT_IEEEFP, U = SAMPLEFORMAT_UINT;
    const uint16_t grey = PHOTOMETRIC_MINISBLACK, cmyk = PHOTOMETRIC_SEPARATED, rgb = PHOTOMETRIC_RGB;
    const uint16_t assoc = EXTRASAMPLE_ASSOCALPHA, unassoc = EXTRASAMPLE_UNASSALPHA;
    const TiffSpec cases[] = {
        {"float 32 grey", 32, 1, F, grey, {}},
        {"float 32 grey tiled", 32, 1, F, grey, {}, false, true},
        {"float 32 grey lzw", 32, 1, F, grey, {}, false, false, COMPRESSION_LZW},
        {"float 64 grey", 64, 1, F, grey, {}},
        {"float 16 grey", 16, 1, F, grey, {}},
        {"float 32 grey with alpha", 32, 2, F, grey, {unassoc}},
        {"float 32 RGB", 32, 3, F, rgb, {}},
        {"float 32 RGB planes lzw", 32, 3, F, rgb, {}, true, false, COMPRESSION_LZW},
        {"float 16 RGB tiled", 16, 3, F, rgb, {}, false, true},
        {"float 64 RGB", 64, 3, F, rgb, {}},
        {"float 32 RGB with alpha", 32, 4, F, rgb, {unassoc}},
        {"12-bit grey", 12, 1, U, grey, {}},
        // ImageMagick 6 inverts 8- and 16-bit min-is-white grey, but not 12-bit.
        {"12-bit grey, min is white", 12, 1, U, PHOTOMETRIC_MINISWHITE, {}, false, false, COMPRESSION_NONE,
         ORIENTATION_TOPLEFT, "-negate"},
        {"12-bit grey tiled lzw", 12, 1, U, grey, {}, false, true, COMPRESSION_LZW},
        {"10-bit grey", 10, 1, U, grey, {}},
        {"3-bit grey", 3, 1, U, grey, {}},
        // ImageMagick 6 misreads 24-bit grey (black comes out white): the rule alone judges these.
        {"24-bit integer grey", 24, 1, U, grey, {}, false, false, COMPRESSION_NONE, ORIENTATION_TOPLEFT, nullptr},
        {"24-bit integer grey, big-endian", 24, 1, U, grey, {}, false, false, COMPRESSION_NONE, ORIENTATION_TOPLEFT,
         nullptr, true},
        {"32-bit integer grey, big-endian", 32, 1, U, grey, {}, false, false, COMPRESSION_NONE, ORIENTATION_TOPLEFT, "", true},
        {"float 32 grey, big-endian", 32, 1, F, grey, {}, false, false, COMPRESSION_NONE, ORIENTATION_TOPLEFT, "", true},
        {"16-bit RGB associated alpha, big-endian", 16, 4, U, rgb, {assoc}, false, false, COMPRESSION_NONE,
         ORIENTATION_TOPLEFT, "", true},
        {"32-bit integer grey", 32, 1, U, grey, {}},
        {"32-bit integer grey zip", 32, 1, U, grey, {}, false, false, COMPRESSION_ADOBE_DEFLATE},
        {"16-bit CMYK", 16, 4, U, cmyk, {}},
        {"16-bit CMYK with alpha", 16, 5, U, cmyk, {unassoc}},
        {"8-bit CMYK with alpha", 8, 5, U, cmyk, {unassoc}},
        {"8-bit CMYK with alpha, planes", 8, 5, U, cmyk, {unassoc}, true},
        {"16-bit grey with alpha", 16, 2, U, grey, {unassoc}},
        {"16-bit grey with alpha, tiled", 16, 2, U, grey, {unassoc}, false, true},
        {"4-bit grey with alpha", 4, 2, U, grey, {unassoc}},
        {"8-bit palette with alpha", 8, 2, U, PHOTOMETRIC_PALETTE, {unassoc}},
        {"4-bit palette with alpha, tiled lzw", 4, 2, U, PHOTOMETRIC_PALETTE, {unassoc}, false, true, COMPRESSION_LZW},
        // ImageMagick 6 misreads these in separate planes (the same pixels in one plane it reads right).
        {"2-bit grey with alpha, planes", 2, 2, U, grey, {unassoc}, true, false, COMPRESSION_NONE, ORIENTATION_TOPLEFT,
         nullptr},
        {"8-bit palette with alpha, planes", 8, 2, U, PHOTOMETRIC_PALETTE, {unassoc}, true, false, COMPRESSION_NONE,
         ORIENTATION_TOPLEFT, nullptr},
        {"12-bit RGB", 12, 3, U, rgb, {}},
        {"10-bit RGB tiled lzw", 10, 3, U, rgb, {}, false, true, COMPRESSION_LZW},
        {"4-bit RGB", 4, 3, U, rgb, {}},
        {"12-bit RGB with alpha, planes", 12, 4, U, rgb, {unassoc}, true},
        {"32-bit integer RGB", 32, 3, U, rgb, {}},
        {"24-bit integer RGB", 24, 3, U, rgb, {}, false, false, COMPRESSION_NONE, ORIENTATION_TOPLEFT, nullptr},
        {"16-bit CMYK planes", 16, 4, U, cmyk, {}, true},
        {"16-bit CMYK tiled", 16, 4, U, cmyk, {}, false, true},
        {"16-bit RGB associated alpha", 16, 4, U, rgb, {assoc}},
        {"16-bit RGB associated alpha planes", 16, 4, U, rgb, {assoc}, true},
        {"16-bit RGB associated alpha tiled planes", 16, 4, U, rgb, {assoc}, true, true},
        {"16-bit RGB unassociated alpha", 16, 4, U, rgb, {unassoc}},
        // ImageMagick keeps the stored row order unless asked to orient.
        {"16-bit RGB associated alpha, bottom-up", 16, 4, U, rgb, {assoc}, false, false, COMPRESSION_NONE,
         ORIENTATION_BOTLEFT, "-auto-orient"},
        {"12-bit grey, bottom-up", 12, 1, U, grey, {}, false, false, COMPRESSION_NONE, ORIENTATION_BOTLEFT,
         "-auto-orient"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "a.tif";
        ASSERT_TRUE(WriteTiff(path, c));
        Image img;
        if (!imaging::DecodeFile(path, img)) {
            ADD_FAILURE() << "refused";
            continue;
        }
        ASSERT_EQ(img.width, kW);
        ASSERT_EQ(img.height, kH);
        EXPECT_EQ(img.hasAlpha, !c.extra.empty());
        EXPECT_EQ(img.format, imaging::Format::TIFF);
        const bool flip = c.orientation == ORIENTATION_BOTLEFT;
        const auto got = ToRGBA(img);
        std::vector<uint8_t> magick;
        if (c.magick) {
            const std::string s = Capture("/usr/bin/convert " + Quote(path) + " " + c.magick + " -depth 8 rgba:-");
            magick.assign(s.begin(), s.end());
            ASSERT_EQ(magick.size(), img.bgra.size());
        }
        // ImageMagick rounds its own way (16-bit quanta, truncation to 8 bits). It un-premultiplies
        // associated alpha at 16 bits, where the colour we show went through 8 bits: that colour
        // may be off by up to 255 / alpha more.
        const int tolerance = c.photometric == PHOTOMETRIC_SEPARATED ? 2 : 1;
        const bool eightBitPremultiplied = !c.extra.empty() && c.extra[0] == EXTRASAMPLE_ASSOCALPHA && c.bps == 16;
        int worstRule = 0, worstMagick = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const auto want = Expected(c, x, flip ? kH - 1 - y : y);
                const size_t i = (size_t(y) * kW + x) * 4;
                for (int k = 0; k < 4; ++k) {
                    worstRule = std::max(worstRule, std::abs(got[i + k] - want[k]));
                    // Under alpha 0 there is no colour to compare.
                    if (c.magick && (k == 3 || got[i + 3])) {
                        const int allow = tolerance + (eightBitPremultiplied && k < 3 ? 1 + 255 / got[i + 3] : 0);
                        worstMagick = std::max(worstMagick, std::abs(got[i + k] - magick[i + k]) - allow);
                    }
                }
            }
        EXPECT_EQ(worstRule, 0) << Dump(img);
        EXPECT_LE(worstMagick, 0) << "ours\n" << Dump(img) << "ImageMagick\n" << DumpRGBA(magick, kW, kH);
    }
}

// Every orientation shows the picture upright, those whose rows are its columns turned a quarter:
// through libtiff's RGBA reader and through the sample reader alike, as ImageMagick orients them.
TEST(ImagingTiff, EveryOrientationUpright) {
    TempDir dir;
    const uint16_t rgb = PHOTOMETRIC_RGB;
    const TiffSpec kinds[] = {
        {"8-bit RGB", 8, 3, SAMPLEFORMAT_UINT, rgb, {}},
        {"16-bit RGB unassociated alpha", 16, 4, SAMPLEFORMAT_UINT, rgb, {EXTRASAMPLE_UNASSALPHA}},
        {"float 32 RGB", 32, 3, SAMPLEFORMAT_IEEEFP, rgb, {}},
    };
    for (const TiffSpec& kind : kinds) {
        for (uint16_t o = ORIENTATION_TOPLEFT; o <= ORIENTATION_LEFTBOT; ++o) {
            SCOPED_TRACE(std::string(kind.name) + ", orientation " + std::to_string(o));
            TiffSpec c = kind;
            c.orientation = o;
            const std::string path = dir / "o.tif";
            ASSERT_TRUE(WriteTiff(path, c));
            Image img;
            ASSERT_TRUE(imaging::DecodeFile(path, img));
            const bool turned = o >= ORIENTATION_LEFTTOP;
            ASSERT_EQ(img.width, turned ? kH : kW);
            ASSERT_EQ(img.height, turned ? kW : kH);
            const std::string s = Capture("/usr/bin/convert " + Quote(path) + " -auto-orient -depth 8 rgba:-");
            const std::vector<uint8_t> magick(s.begin(), s.end());
            ASSERT_EQ(magick.size(), img.bgra.size());
            const auto got = ToRGBA(img);
            int worstRule = 0, worstMagick = 0;
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x) {
                    // The stored column and row shown at (x, y).
                    int col = x, row = y;
                    switch (o) {
                        case ORIENTATION_TOPRIGHT: col = kW - 1 - x; break;
                        case ORIENTATION_BOTRIGHT: col = kW - 1 - x, row = kH - 1 - y; break;
                        case ORIENTATION_BOTLEFT: row = kH - 1 - y; break;
                        case ORIENTATION_LEFTTOP: col = y, row = x; break;
                        case ORIENTATION_RIGHTTOP: col = y, row = kH - 1 - x; break;
                        case ORIENTATION_RIGHTBOT: col = kW - 1 - y, row = kH - 1 - x; break;
                        case ORIENTATION_LEFTBOT: col = kW - 1 - y, row = x; break;
                        default: break;
                    }
                    const auto want = Expected(c, col, row);
                    const size_t i = (size_t(y) * img.width + x) * 4;
                    for (int k = 0; k < 4; ++k) {
                        worstRule = std::max(worstRule, std::abs(got[i + k] - want[k]));
                        if (k == 3 || got[i + 3]) worstMagick = std::max(worstMagick, std::abs(got[i + k] - magick[i + k]));
                    }
                }
            EXPECT_EQ(worstRule, 0) << Dump(img);
            EXPECT_LE(worstMagick, 1) << "ours\n" << Dump(img) << "ImageMagick\n" << DumpRGBA(magick, img.width, img.height);
        }
    }
}

// 16-bit CMYK comes out as libtiff's own RGBA reader shows the same inks in 8 bits.
TEST(ImagingTiff, Cmyk16LikeLibtiffCmyk8) {
    TempDir dir;
    const TiffSpec wide{"16", 16, 4, SAMPLEFORMAT_UINT, PHOTOMETRIC_SEPARATED, {}};
    ASSERT_TRUE(WriteTiff(dir / "16.tif", wide));
    TIFF* tif = TIFFOpen((dir / "8.tif").c_str(), "w");
    ASSERT_TRUE(tif);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t{kW});
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t{kH});
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    for (int y = 0; y < kH; ++y) {
        uint8_t row[kW * 4];
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < 4; ++c) row[x * 4 + c] = static_cast<uint8_t>(Raw(wide, x, y, c) >> 8);
        ASSERT_EQ(TIFFWriteScanline(tif, row, y, 0), 1);
    }
    TIFFClose(tif);
    tif = TIFFOpen((dir / "8.tif").c_str(), "r");
    ASSERT_TRUE(tif);
    std::vector<uint32_t> raster(kW * kH);
    ASSERT_TRUE(TIFFReadRGBAImageOriented(tif, kW, kH, raster.data(), ORIENTATION_TOPLEFT, 1));
    TIFFClose(tif);
    Image img;
    ASSERT_TRUE(imaging::DecodeFile(dir / "16.tif", img));
    for (int i = 0; i < kW * kH; ++i) {
        const uint32_t p = raster[i];
        const uint32_t want = TIFFGetB(p) | TIFFGetG(p) << 8 | TIFFGetR(p) << 16 | 0xFFu << 24;
        ASSERT_EQ(Px(img, i % kW, i / kW), want) << i;
    }
}

// The same layouts cut short or with bytes overwritten: refused or well-formed, never a crash.
TEST(ImagingTiff, DamagedLayouts) {
    TempDir dir;
    const TiffSpec specs[] = {
        {"float tiled planes", 32, 2, SAMPLEFORMAT_IEEEFP, PHOTOMETRIC_MINISBLACK, {EXTRASAMPLE_UNASSALPHA}, true, true},
        {"12-bit lzw", 12, 1, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK, {}, false, false, COMPRESSION_LZW},
        {"CMYK tiled", 16, 4, SAMPLEFORMAT_UINT, PHOTOMETRIC_SEPARATED, {}, false, true},
        {"RGBA planes", 16, 4, SAMPLEFORMAT_UINT, PHOTOMETRIC_RGB, {EXTRASAMPLE_ASSOCALPHA}, true},
    };
    uint32_t seed = 777;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (const auto& s : specs) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(WriteTiff(dir / "a.tif", s));
        const auto good = ReadBytes(dir / "a.tif");
        Image img;
        ASSERT_TRUE(imaging::DecodeBytes(good.data(), good.size(), img));
        // libtiff writes the pixel data first and the directory last: any cut loses one of them.
        for (size_t cut : {size_t{8}, size_t{100}, good.size() / 3, good.size() / 2, good.size() - 200}) {
            std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<ptrdiff_t>(cut));
            EXPECT_FALSE(imaging::DecodeBytes(part.data(), part.size(), img)) << "cut at " << cut;
        }
        for (int round = 0; round < 200; ++round) {
            auto b = good;
            for (int e = 0, edits = 1 + static_cast<int>(next() % 4); e < edits; ++e) {
                // Half of the edits go to the directory at the end, where the layout is.
                const size_t at = (next() & 1) ? b.size() - 1 - next() % std::min<size_t>(300, b.size() - 8) : next() % b.size();
                b[at] = static_cast<uint8_t>(next());
            }
            if (imaging::DecodeBytes(b.data(), b.size(), img)) {
                EXPECT_EQ(img.bgra.size(), size_t(img.width) * size_t(img.height) * 4);
            }
        }
    }
}

namespace {

// libtiff's own RGBA reading of a file, top row first, with premultiplied colour divided by alpha.
std::vector<uint8_t> LibtiffRGBA(const std::string& path, uint32_t& w, uint32_t& h) {
    std::vector<uint8_t> out;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return out;
    uint16_t extraCount = 0;
    const uint16_t* extra = nullptr;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    const bool premultiplied = extraCount && extra[0] == EXTRASAMPLE_ASSOCALPHA;
    std::vector<uint32_t> raster(size_t(w) * h);
    const bool ok = TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0) == 1;
    TIFFClose(tif);
    if (!ok || !premultiplied) return out;
    for (uint32_t p : raster) {
        const unsigned a = TIFFGetA(p);
        for (unsigned c : {TIFFGetR(p), TIFFGetG(p), TIFFGetB(p)})
            out.push_back(static_cast<uint8_t>(a == 0 ? 0 : a == 255 ? c : std::min(255u, (c * 255 + a / 2) / a)));
        out.push_back(static_cast<uint8_t>(a));
    }
    return out;
}

}  // namespace

// 16-bit RGB with associated alpha shows what libtiff's RGBA reader shows, un-premultiplied: in
// strips, tiles and planes, either byte order and row order; also as ImageMagick writes it.
TEST(ImagingTiff, AssociatedAlphaLikeLibtiffRGBA) {
    TempDir dir;
    const uint16_t U = SAMPLEFORMAT_UINT, rgb = PHOTOMETRIC_RGB, assoc = EXTRASAMPLE_ASSOCALPHA;
    const TiffSpec cases[] = {
        {"strips", 16, 4, U, rgb, {assoc}},
        {"strips lzw", 16, 4, U, rgb, {assoc}, false, false, COMPRESSION_LZW},
        {"tiles", 16, 4, U, rgb, {assoc}, false, true},
        {"planes", 16, 4, U, rgb, {assoc}, true},
        {"tiled planes", 16, 4, U, rgb, {assoc}, true, true},
        {"big-endian", 16, 4, U, rgb, {assoc}, false, false, COMPRESSION_NONE, ORIENTATION_TOPLEFT, "", true},
        {"bottom-up", 16, 4, U, rgb, {assoc}, false, false, COMPRESSION_NONE, ORIENTATION_BOTLEFT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "a.tif";
        ASSERT_TRUE(WriteTiff(path, c));
        uint32_t w = 0, h = 0;
        const auto want = LibtiffRGBA(path, w, h);
        ASSERT_EQ(want.size(), size_t(kW) * kH * 4);
        Image img;
        ASSERT_TRUE(imaging::DecodeFile(path, img));
        EXPECT_TRUE(img.hasAlpha);
        size_t differ = 0;
        const auto got = ToRGBA(img);
        for (size_t i = 0; i < got.size(); ++i) differ += got[i] != want[i];
        EXPECT_EQ(differ, 0u) << "ours\n" << Dump(img) << "libtiff\n" << DumpRGBA(want, kW, kH);
    }
    // A picture ImageMagick stores with associated alpha at 16 bits.
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 40 * 30; ++i)
        rgba.insert(rgba.end(), {uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 13 + 5), uint8_t(i % 3 ? i * 11 : 255)});
    const std::string path = dir / "im.tif";
    ASSERT_TRUE(MagickFromRGBA(dir, 40, 30, rgba, "-depth 16 -define tiff:alpha=associated", path));
    ASSERT_EQ(Identify("%[tiff:alpha]", path), "associated");
    uint32_t w = 0, h = 0;
    const auto want = LibtiffRGBA(path, w, h);
    ASSERT_EQ(want.size(), size_t(40 * 30 * 4));
    Image img;
    ASSERT_TRUE(imaging::DecodeFile(path, img));
    EXPECT_TRUE(ToRGBA(img) == want);
}

namespace {

struct SignedSpec {
    const char* name;
    uint16_t bps;
    std::function<int64_t(int, int)> value;
    bool tiled = false;
    uint16_t compression = COMPRESSION_NONE;
    bool bigEndian = false;
    double rangeLo = 0, rangeHi = 0;  // SMinSampleValue and SMaxSampleValue when they differ
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
};

bool WriteSigned(const std::string& path, const SignedSpec& s) {
    TIFF* tif = TIFFOpen(path.c_str(), s.bigEndian ? "wb" : "wl");
    if (!tif) return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t{kW});
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t{kH});
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, s.bps);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_INT);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, s.photometric);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, s.compression);
    if (s.rangeLo < s.rangeHi) {
        TIFFSetField(tif, TIFFTAG_SMINSAMPLEVALUE, s.rangeLo);
        TIFFSetField(tif, TIFFTAG_SMAXSAMPLEVALUE, s.rangeHi);
    }
    auto row = [&](int y) {
        std::vector<uint8_t> r((size_t{kW} * s.bps + 7) / 8 + 8, 0);
        for (int x = 0; x < kW; ++x) Pack(r, size_t(x), s.bps, static_cast<uint64_t>(s.value(x, y)) & ((uint64_t{1} << s.bps) - 1));
        return r;
    };
    bool ok = true;
    if (s.tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16u);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 16u);
        const size_t tileRow = size_t{16} * s.bps / 8;
        for (int ty = 0; ty < kH && ok; ty += 16)
            for (int tx = 0; tx < kW && ok; tx += 16) {
                std::vector<uint8_t> tile(tileRow * 16, 0);
                for (int r = 0; r < 16 && ty + r < kH; ++r) {
                    const auto full = row(ty + r);
                    const size_t start = size_t(tx) * s.bps / 8;
                    std::memcpy(tile.data() + r * tileRow, full.data() + start, std::min(tileRow, full.size() - start));
                }
                ok = TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0) >= 0;
            }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 5u);
        for (int y = 0; y < kH && ok; ++y) ok = TIFFWriteScanline(tif, row(y).data(), y, 0) == 1;
    }
    TIFFClose(tif);
    return ok;
}

}  // namespace

// Signed integer grey: the file's SMinSampleValue..SMaxSampleValue shows as black..white (values
// beyond it clamped); without them, the image's own least..greatest sample, as the signed range of
// the depth would leave most pictures one flat grey. A flat picture is black.
TEST(ImagingTiff, SignedIntegerGrey) {
    TempDir dir;
    auto spread = [](int64_t lo, int64_t hi) {
        return [lo, hi](int x, int y) {
            const int64_t i = (y * kW + x) * 7919 % (kW * kH);
            return i == 0 ? lo : i == 1 ? hi : lo + (hi - lo) * i / (kW * kH);
        };
    };
    const SignedSpec cases[] = {
        {"0..65535 in 32 bits", 32, spread(0, 65535)},
        {"negative and positive in 32 bits", 32, spread(-2147483647 - 1, 2147483647)},
        {"-70000..50000, lzw", 32, spread(-70000, 50000), false, COMPRESSION_LZW},
        {"tiled, big-endian", 32, spread(-300, 1000), true, COMPRESSION_NONE, true},
        {"24 bits", 24, spread(-8388608, 100)},
        {"12 bits, min is white", 12, spread(-2048, 2047), false, COMPRESSION_NONE, false, 0, 0,
         PHOTOMETRIC_MINISWHITE},
        {"the file's range, values beyond it", 32, spread(-1000, 70000), false, COMPRESSION_NONE, false, 0, 65535},
        {"flat", 32, [](int, int) { return int64_t{77}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "s.tif";
        ASSERT_TRUE(WriteSigned(path, c));
        Image img;
        ASSERT_TRUE(imaging::DecodeFile(path, img));
        ASSERT_EQ(img.width, kW);
        ASSERT_EQ(img.height, kH);
        EXPECT_FALSE(img.hasAlpha);
        double lo = c.rangeLo, hi = c.rangeHi;
        if (!(lo < hi)) {
            lo = 1e300, hi = -1e300;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) lo = std::min(lo, double(c.value(x, y))), hi = std::max(hi, double(c.value(x, y)));
        }
        int worst = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                int v = hi > lo ? int(std::lround(std::clamp((double(c.value(x, y)) - lo) / (hi - lo), 0.0, 1.0) * 255)) : 0;
                if (c.photometric == PHOTOMETRIC_MINISWHITE) v = 255 - v;
                const uint32_t want = 0xFF000000u | uint32_t(v) * 0x010101u;
                worst = std::max(worst, Px(img, x, y) == want ? 0 : 1);
            }
        EXPECT_EQ(worst, 0) << Dump(img);
    }
    // ImageMagick reads 32-bit signed samples as if unsigned, so it agrees only on a picture of
    // positive samples, once it stretches its own least..greatest to black..white.
    const SignedSpec wide{"positive", 32, spread(12345, 2147000000)};
    const std::string path = dir / "wide.tif";
    ASSERT_TRUE(WriteSigned(path, wide));
    const std::string s = Capture("/usr/bin/convert " + Quote(path) + " -auto-level -depth 8 gray:-");
    ASSERT_EQ(s.size(), size_t(kW) * kH);
    Image img;
    ASSERT_TRUE(imaging::DecodeFile(path, img));
    int worst = 0;
    for (int i = 0; i < kW * kH; ++i)
        worst = std::max(worst, std::abs(int(Px(img, i % kW, i / kW) & 255) - int(uint8_t(s[size_t(i)]))));
    EXPECT_LE(worst, 1);
}

// Float grey pictures as ImageMagick writes them (LZW and deflate with the floating-point
// predictor; 16, 32 and 64 bits), read as ImageMagick reads them.
TEST(ImagingTiff, FloatGreyFromImageMagick) {
    TempDir dir;
    const char* options[] = {"-depth 32 -compress lzw", "-depth 32 -compress zip", "-depth 64 -compress zip",
                             "-depth 16 -compress zip"};
    for (const char* o : options) {
        SCOPED_TRACE(o);
        const std::string path = dir / "f.tif";
        ASSERT_TRUE(Magick("-size 37x23 gradient:black-white -rotate 30 -resize 37x23! -colorspace gray "
                           "-define quantum:format=floating-point " + std::string(o) + " " + Quote(path)));
        uint16_t format = 0, predictor = 0;
        TIFF* tif = TIFFOpen(path.c_str(), "r");
        ASSERT_TRUE(tif);
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
        TIFFGetFieldDefaulted(tif, TIFFTAG_PREDICTOR, &predictor);
        TIFFClose(tif);
        ASSERT_EQ(format, SAMPLEFORMAT_IEEEFP);
        EXPECT_EQ(predictor, PREDICTOR_FLOATINGPOINT);
        Image img;
        ASSERT_TRUE(imaging::DecodeFile(path, img));
        const auto magick = MagickRGBA(path);
        ASSERT_EQ(magick.size(), img.bgra.size());
        const auto got = ToRGBA(img);
        int worst = 0;
        for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - magick[i]));
        EXPECT_LE(worst, 1);
    }
}

}  // namespace test_tiff_samples

// The paletted BMP writer and the 8-bit reduction, checked against ImageMagick's reading.
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "core/clsDIB.h"
#include "platform/basic/files.h"
#include "tests/platform/imaging/imaging_test_util.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace test_paletted {

using namespace imaging_test;

namespace {
// Reads four bytes, low byte first. Each is widened to uint32_t before its shift, since a byte of
// 128 or more shifted by 24 as a plain int would overflow. The range is not checked: at + 3 must
// lie inside b.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
// COLORREF keeps red in the low byte, so 0x0000FF is red and 0xFF0000 blue. Entry i belongs to
// pixel (i % 3, i / 3) of a 3 x 2 picture.
const gdi::COLORREF kColours[6] = {0x0000FF, 0x00FF00, 0xFF0000, 0x000000, 0xFFFFFF, 0x808080};
}  // namespace

TEST(Paletted, WorkedSizesAndImageMagickReadsThePixels) {
    TempDir dir;
    // The size is 54 header bytes, 4 bytes per palette entry and two rows padded to 4 bytes: at 8
    // bits 54 + 1024 + 2 * 4 = 1086, at 4 bits 54 + 64 + 2 * 4 = 126, at 24 bits 54 + 2 * 12 = 78.
    struct Case { int bpp; uint32_t size, offset; } cases[] = {{8, 1086, 1078}, {4, 126, 118}, {24, 78, 54}};
    for (Case c : cases) {
        clsDIB d;
        ASSERT_TRUE(d.CreateBlankDIB(3, 2));
        for (int i = 0; i < 6; ++i) gdi::SetPixel(d.DIBhDC(), i % 3, i / 3, kColours[i]);
        clsPal pal;
        clsPalDither dither;
        pal.CreatePalette256(d);
        if (c.bpp == 8) {
            ASSERT_TRUE(dither.DitherToPalette256(d, pal, true));
        }
        if (c.bpp == 4) {
            pal.CreatePalette16();
            ASSERT_TRUE(dither.DitherToPalette16(d, pal, true));
        }
        std::string path = dir / ("p" + std::to_string(c.bpp) + ".bmp");
        ASSERT_TRUE(d.Save_DIB_To_File_Paletted(path, d, pal, dither, c.bpp));
        auto bytes = ReadBytes(path);
        EXPECT_EQ(Le32(bytes, 2), c.size);
        EXPECT_EQ(bytes.size(), c.size);
        EXPECT_EQ(Le32(bytes, 10), c.offset);
        EXPECT_EQ(bytes[28], c.bpp);
        auto rgba = MagickRGBA(path);
        ASSERT_EQ(rgba.size(), 24u);
        for (int i = 0; i < 6; ++i) {
            gdi::COLORREF c2 = gdi::RGB(rgba[size_t(i) * 4], rgba[size_t(i) * 4 + 1], rgba[size_t(i) * 4 + 2]);
            EXPECT_EQ(c2, kColours[i]) << c.bpp << " pixel " << i;
        }
    }
}

TEST(Paletted, OneBitFileAndMismatchedTable) {
    TempDir dir;
    clsDIB d;
    d.CreateBlankDIB(3, 2);
    gdi::SetPixel(d.DIBhDC(), 1, 0, 0);
    clsPal pal;
    clsPalDither dither;
    pal.CreatePalette2();
    ASSERT_TRUE(dither.DitherToPalette01(d, pal));
    ASSERT_TRUE(d.Save_DIB_To_File_Paletted(dir / "m.bmp", d, pal, dither, 1));
    auto bytes = ReadBytes(dir / "m.bmp");
    // Two palette entries put the pixels at 54 + 8 = 62, and two rows of 4 bytes end the file at
    // 70.
    EXPECT_EQ(Le32(bytes, 2), 70u);
    EXPECT_EQ(Le32(bytes, 10), 62u);
    auto rgba = MagickRGBA(dir / "m.bmp");
    ASSERT_EQ(rgba.size(), 24u);
    EXPECT_EQ(rgba[4], 0);    // pixel (1, 0) black
    EXPECT_EQ(rgba[0], 255);  // pixel (0, 0) white

    clsDIB other;
    other.CreateBlankDIB(9, 9);
    EXPECT_FALSE(other.Save_DIB_To_File_Paletted(dir / "x.bmp", other, pal, dither, 1));  // table of another bitmap
    // Here the table does belong to the bitmap, so the refusal is about the depth of 2 bits.
    EXPECT_FALSE(d.Save_DIB_To_File_Paletted(dir / "y.bmp", d, pal, dither, 2));
}

TEST(Paletted, ReductionToEightBits) {
    clsDIB d, d8, already;
    ASSERT_TRUE(d.CreateBlankDIB(3, 2));
    for (int i = 0; i < 6; ++i) gdi::SetPixel(d.DIBhDC(), i % 3, i / 3, kColours[i]);
    clsPal pal;
    clsPalDither dither;
    ASSERT_TRUE(d.ConvertDIB_To_DIB8BPP(d, d8, pal, dither));
    EXPECT_EQ(d8.DIBbpp(), 8);
    // Three one-byte pixels, rounded up to a multiple of 4.
    EXPECT_EQ(d8.BytesPerScanline(), 4);
    // Memory row 0 holds the top of the picture.
    ByteView v;
    MapDIBBytes(v, d8);
    std::vector<uint8_t> table;
    d8.GetPaletteFromDIB8BPP(table);
    for (int i = 0; i < 6; ++i) {
        int idx = v(i % 3, i / 3);
        // Table entries take four bytes with blue first, so red is read at + 2.
        gdi::COLORREF c = gdi::RGB(table[size_t(idx) * 4 + 2], table[size_t(idx) * 4 + 1], table[size_t(idx) * 4]);
        EXPECT_EQ(c, kColours[i]) << i;
        // The bitmap says its rows run from the top, so that it shows, blits and is written upright.
        EXPECT_EQ(gdi::GetPixel(d8.DIBhDC(), i % 3, i / 3), kColours[i]) << i;
    }
    EXPECT_LT(d8.DIBHeader().biHeight, 0);
    struct stat st {};
    // stat has to fail: the reduction must leave no such file in the session's folder.
    EXPECT_NE(stat((basic::SessionTempFolder() + "tmpGIFPal.bmp").c_str(), &st), 0);
    already.CreateBlankDIB(2, 2, 8);
    EXPECT_FALSE(already.ConvertDIB_To_DIB8BPP(already, d8, pal, dither));
    EXPECT_EQ(d8.DIBbpp(), 8);  // untouched
}

}  // namespace test_paletted

// BMP reading and writing, checked against ImageMagick's reading and writing.
#include "core/clsDIB.h"
#include "tests/platform/imaging/imaging_test_util.h"

#include <gtest/gtest.h>

#include <cstring>

namespace test_bmp {

using namespace imaging_test;

namespace {
// Checks BMP files in both directions: files saved by clsDIB are read by ImageMagick, and files
// made by ImageMagick are loaded by clsDIB. Paint gives each pixel a colour worked out from its
// display position, so swapped channels or a wrong row order show up as wrong numbers. Le32 reads
// header fields from the raw bytes, lowest byte first, and needs four bytes from the given
// position. The tests keep their files in a TempDir, and the last one loads cut and altered copies
// of a good file.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
// The steps fit small pictures: red stays within a byte up to x = 6 (250) and green up to y = 4
// (245).
void Paint(clsDIB& d) {  // a distinct colour per pixel, by display position
    for (int y = 0; y < d.DIBHeight(); ++y)
        for (int x = 0; x < d.DIBWidth(); ++x) gdi::SetPixel(d.DIBhDC(), x, y, gdi::RGB(40 * x + 10, 60 * y + 5, 200));
}
}  // namespace

TEST(Bmp, WrittenFilesHaveTheWorkedSizesAndReadBackInImageMagick) {
    TempDir dir;
    for (bool alpha : {false, true}) {
        clsDIB d;
        ASSERT_TRUE(d.CreateBlankDIB(3, 2));
        Paint(d);
        if (alpha) {
            // Writes the fourth byte of each pixel, 1 to 201 and never 0. Together with the alpha
            // flag this makes the file a 32-bit one.
            for (int i = 0; i < 6; ++i) d.DIBBitsPtr()[i * 4 + 3] = uint8_t(40 * i + 1);
            d.DIBhasAlpha(true);
        }
        std::string path = dir / (alpha ? "a.bmp" : "b.bmp");
        ASSERT_TRUE(d.Save_DIB_To_File(path, d));
        auto bytes = ReadBytes(path);
        ASSERT_GE(bytes.size(), 54u);
        // A 24-bit row has 9 bytes and is padded to 12; a 32-bit row has 12 already. Either way it
        // is 54 + 2 * 12 = 78, so only the depth at byte 28 tells the files apart.
        EXPECT_EQ(Le32(bytes, 2), alpha ? 78u : 78u);  // 3 x 2: 24-bit rows of 12, 32-bit rows of 12
        EXPECT_EQ(Le32(bytes, 10), 54u);
        EXPECT_EQ(bytes[28], alpha ? 32 : 24);
        EXPECT_EQ(int32_t(Le32(bytes, 22)), 2);  // positive height
        auto rgba = MagickRGBA(path);
        ASSERT_EQ(rgba.size(), 24u);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const uint8_t* p = &rgba[size_t(y * 3 + x) * 4];
                EXPECT_EQ(p[0], 40 * x + 10);
                EXPECT_EQ(p[1], 60 * y + 5);
                EXPECT_EQ(p[2], 200);
            }
    }
}

TEST(Bmp, ReaderRowOrderAndAlpha) {
    TempDir dir;
    clsDIB d;
    ASSERT_TRUE(d.CreateBlankDIB(5, 3));
    Paint(d);
    std::string path = dir / "p.bmp";
    ASSERT_TRUE(d.Save_DIB_To_File(path, d));
    clsDIB up, down;
    ASSERT_TRUE(down.CreateDIBFromFile(path, false));
    EXPECT_EQ(down.DIBbpp(), 24);
    EXPECT_EQ(gdi::GetPixel(down.DIBhDC(), 4, 0), gdi::RGB(170, 5, 200));  // shows upright
    ASSERT_TRUE(up.CreateDIBFromFile(path));  // default: memory row 0 is the top row
    // The first index counts bytes within the row, so v(2, 0) is the third byte of the first
    // pixel, its red: 40 * 0 + 10.
    ByteView v;
    MapDIBBytes(v, up);
    EXPECT_EQ(v(2, 0), 170 - 160);  // red of pixel 0 of the top row... blue, green, red
    EXPECT_EQ(v(1, 0), 5);

    // A 32-bit file whose fourth bytes are all 0 loads as 24 bits and saves as 24 bits again.
    std::vector<uint8_t> raw(5 * 3 * 4, 0x40);
    for (size_t i = 3; i < raw.size(); i += 4) raw[i] = 0;
    ASSERT_TRUE(d.Save_Bytes_To_32BPP_BMP(dir / "z.bmp", 5, 3, raw));
    clsDIB z;
    ASSERT_TRUE(z.CreateDIBFromFile(dir / "z.bmp"));
    EXPECT_EQ(z.DIBbpp(), 24);
    // The depth reads 24 because there is no alpha, but memory still holds four bytes per pixel: 5
    // * 4 = 20, where packed 24-bit rows would take 16.
    EXPECT_EQ(z.BytesPerScanline(), 20);
    EXPECT_FALSE(z.DIBhasAlpha());
    // Byte 7 is the fourth byte of pixel 1; a single value other than 0 is enough to make the file
    // count as having alpha.
    raw[7] = 1;  // one fourth byte of 1: alpha, never reversed
    ASSERT_TRUE(d.Save_Bytes_To_32BPP_BMP(dir / "o.bmp", 5, 3, raw));
    clsDIB o;
    ASSERT_TRUE(o.CreateDIBFromFile(dir / "o.bmp", true, true));
    EXPECT_TRUE(o.DIBhasAlpha());
    EXPECT_EQ(o.DIBBitsPtr()[7], 1);
    EXPECT_TRUE(o.ArrAlphaExist());
    // 5 x 3 pixels need 60 bytes, so 59 is refused.
    EXPECT_FALSE(d.Save_Bytes_To_32BPP_BMP(dir / "bad.bmp", 5, 3, std::vector<uint8_t>(59, 0)));
}

TEST(Bmp, ReadsImageMagickFilesOfEveryDepth) {
    TempDir dir;
    // The number of colours leads to the depth. The turned gradient has up to 20 along its width,
    // too many for the 16 of a 4-bit table; red, blue and lime fit in 4 bits, and black with white
    // in 1.
    struct Case { const char* make; int bpp; } cases[] = {
        {"-size 3x20 gradient:red-blue -rotate 90 bmp3:", 24},
        {"-size 3x20 gradient:red-blue -rotate 90 -type palette bmp3:", 8},
        {"-size 20x3 xc:red -fill blue -draw 'point 1,1' -fill lime -draw 'point 2,2' -type palette bmp3:", 4},
        {"-size 20x3 xc:white -fill black -draw 'point 1,1' -type bilevel bmp3:", 1}};
    for (Case c : cases) {
        std::string path = dir / (std::string("m") + std::to_string(c.bpp) + ".bmp");
        ASSERT_TRUE(Magick(std::string(c.make) + Quote(path))) << c.make;
        clsDIB d;
        ASSERT_TRUE(d.CreateDIBFromFile(path, false)) << c.make;
        EXPECT_EQ(d.DIBbpp(), c.bpp) << c.make;
        auto rgba = MagickRGBA(path);
        ASSERT_EQ(rgba.size(), 20u * 3u * 4u);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 20; ++x) {
                const uint8_t* p = &rgba[size_t(y * 20 + x) * 4];
                EXPECT_EQ(gdi::GetPixel(d.DIBhDC(), x, y), gdi::RGB(p[0], p[1], p[2])) << c.make << " " << x << "," << y;
            }
    }
}

TEST(Bmp, BadFilesFailWithoutTouchingWhatTheyShouldNot) {
    TempDir dir;
    clsDIB good;
    good.CreateBlankDIB(6, 4);
    std::string path = dir / "g.bmp";
    ASSERT_TRUE(good.Save_DIB_To_File(path, good));
    auto bytes = ReadBytes(path);

    clsDIB d;
    d.CreateBlankDIB(2, 2);
    WriteBytes(dir / "65.bmp", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 65));
    EXPECT_FALSE(d.CreateDIBFromFile(dir / "65.bmp"));
    EXPECT_NE(d.DIBhDIB(), nullptr);  // too short: left as it was
    EXPECT_FALSE(d.CreateDIBFromFile(dir / "missing.bmp"));
    EXPECT_NE(d.DIBhDIB(), nullptr);

    std::vector<std::vector<uint8_t>> hostile;
    // The whole file has 54 + 4 * 20 = 134 bytes, so all three lengths end inside the pixel data.
    for (size_t n : {66u, 80u, 100u}) hostile.emplace_back(bytes.begin(), bytes.begin() + n);
    auto huge = bytes;
    huge[18] = 0xA0; huge[19] = 0x86; huge[20] = 0x01;  // width 100,000
    hostile.push_back(huge);
    auto offset = bytes;
    offset[10] = 0xFF; offset[11] = 0xFF; offset[12] = 0xFF;  // pixels past the end
    hostile.push_back(offset);
    auto negative = bytes;
    // This height has no positive counterpart in 32 bits, so a reader that simply negates it would
    // overflow.
    negative[22] = 0; negative[23] = 0; negative[24] = 0; negative[25] = 0x80;  // height -2^31
    hostile.push_back(negative);
    for (size_t i = 0; i < hostile.size(); ++i) {
        WriteBytes(dir / "h.bmp", hostile[i]);
        clsDIB h;
        EXPECT_FALSE(h.CreateDIBFromFile(dir / "h.bmp")) << i;
        EXPECT_EQ(h.DIBhDIB(), nullptr);
    }

    // A failed write keeps the old file.
    clsDIB empty;
    EXPECT_FALSE(empty.Save_DIB_To_File(path, empty));
    EXPECT_EQ(ReadBytes(path), bytes);
    // The folder does not exist, so the file cannot be created and the save has to report that.
    EXPECT_FALSE(good.Save_DIB_To_File(dir / "no/such/folder/x.bmp", good));
}

}  // namespace test_bmp

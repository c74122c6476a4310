// The imaging bridge: decoding under the alpha rules, saving, resizing and the PNG pre-scan.
#include "core/basGDIProc.h"
#include "tests/platform/imaging/imaging_test_util.h"

#include <gtest/gtest.h>

namespace test_gdiproc {

using namespace imaging_test;
using namespace basGDIProc;

namespace {
// Takes a memory row, not a display row: in a bottom-up bitmap of height h, the top row is h - 1.
// The step is one 32-bit word per pixel, so it suits 32-bit bitmaps only. The returned reference
// is used for writing as well as reading.
uint32_t& Px(clsDIB& d, int x, int memRow) {
    return reinterpret_cast<uint32_t*>(d.DIBBitsPtr())[size_t(memRow) * d.DIBWidth() + x];
}

// PNG chunk files made by hand, so that every field can be set.
struct PngFile {
    // The eight signature bytes every PNG file starts with; chunks are appended after them.
    std::vector<uint8_t> b{137, 80, 78, 71, 13, 10, 26, 10};
    // Appends the length as four big-endian bytes, then the type, the data and four bytes for the
    // CRC, so a chunk takes 12 bytes more than its data. The length counts the data alone: 13
    // bytes give 0, 0, 0, 13. Returning the file itself lets calls be chained in file order.
    PngFile& Chunk(const char* type, std::vector<uint8_t> data) {
        uint32_t n = uint32_t(data.size());
        for (int k = 3; k >= 0; --k) b.push_back(uint8_t(n >> (8 * k)));
        b.insert(b.end(), type, type + 4);
        b.insert(b.end(), data.begin(), data.end());
        for (int k = 0; k < 4; ++k) b.push_back(0);  // CRC: never checked
        return *this;
    }
    // Builds the 13 data bytes of a header: width and height big-endian, bit depth, colour type,
    // then zeros for compression, filter and interlace. No value is checked, so a test can ask for
    // sizes and depths freely.
    PngFile& Ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t type) {
        return Chunk("IHDR", {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 24),
                              uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h), depth, type, 0, 0, 0});
    }
    // Adds 52 bytes. With the signature (8) and the header chunk (25), that makes 85 even before
    // any other chunk.
    PngFile& Padded() {  // a tEXt chunk keeps small files above the 66-byte minimum
        return Chunk("tEXt", std::vector<uint8_t>(40, 'a'));
    }
};
}  // namespace

// Alpha varies only when at least two pixels differ. All 0 or all 255 counts as uniform, and one
// odd pixel in any position is enough.
TEST(GdiProc, VaryingAlpha) {
    struct Case { std::vector<uint8_t> alphas; bool varies; } cases[] = {
        {{0, 0, 0, 0}, false}, {{255, 255, 255, 255}, false}, {{255, 255, 0, 255}, true},
        {{0, 0, 128, 0}, true}, {{0, 255, 255, 255}, true}};
    for (const Case& c : cases) {
        clsDIB d;
        d.CreateBlankDIB(2, 2);
        // The alpha is the last of a pixel's four bytes, so pixel i has it at i * 4 + 3.
        for (int i = 0; i < 4; ++i) d.DIBBitsPtr()[i * 4 + 3] = c.alphas[size_t(i)];
        EXPECT_EQ(HasVaryingAlpha(d), c.varies);
    }
    clsDIB empty, narrow;
    EXPECT_FALSE(HasVaryingAlpha(empty));
    // A 24-bit bitmap has no fourth byte to look at, so the answer is false, as it is for an empty
    // one.
    narrow.CreateBlankDIB(3, 1, 24, 0, false, false);
    EXPECT_FALSE(HasVaryingAlpha(narrow));
}

// The words read as alpha, red, green, blue from the high byte down. In the limited case, blue 200
// at alpha 100 would give 200 * 255 / 100 = 510, which is held at 255. The key replaces only a
// pixel whose word is entirely zero, and its alpha stays 0.
TEST(GdiProc, Unpremultiply) {
    struct Case { uint32_t in, out; } cases[] = {
        {0x80000040, 0x80000080},  // 64 * 255 / 128 = 127.5 -> 128
        {0x640000C8, 0x640000FF},  // limited
        {0x00000000, 0x00FFFFFF},  // transparent black takes the key
        {0x0000000A, 0x0000000A},  // transparent with colour: unchanged
        {0xFF000000, 0xFF000000},  // opaque black: unchanged
    };
    for (Case c : cases) {
        clsDIB d;
        d.CreateBlankDIB(1, 1);
        Px(d, 0, 0) = c.in;
        UnpremultiplyAlpha(d, 0xFFFFFF);
        EXPECT_EQ(Px(d, 0, 0), c.out) << std::hex << c.in;
    }
}

TEST(GdiProc, DecodeWithCutOffAndKeys) {
    TempDir dir;
    // Row 0: alpha 0, 25, 26, 255 over red.
    std::vector<uint8_t> rgba = {255, 0, 0, 0, 255, 0, 0, 25, 255, 0, 0, 26, 255, 0, 0, 255};
    // The png32: prefix makes ImageMagick write 8-bit RGBA whatever the pixels would allow, so the
    // four alpha values reach the decoder as given.
    ASSERT_TRUE(MagickFromRGBA(dir, 4, 1, rgba, "", "png32:" + (dir / "a.png")));
    clsDIB d;
    bool alpha = false;
    // The cut-off is inclusive: with 25, alphas 0 and 25 take the back colour, while 26 is the
    // first to be blended.
    ASSERT_TRUE(LoadImageFileToDIB(dir / "a.png", d, alpha, 0xFFFFFF, 25));
    EXPECT_TRUE(alpha);
    EXPECT_EQ(Px(d, 0, 0), 0x00FFFFFFu);
    EXPECT_EQ(Px(d, 1, 0), 0x19FFFFFFu);  // back colour, alpha kept
    EXPECT_EQ(Px(d, 2, 0) >> 24, 26u);
    EXPECT_NE(Px(d, 2, 0) & 0xFFFFFF, 0xFFFFFFu);  // blended, not cut
    EXPECT_EQ(Px(d, 3, 0), 0xFFFF0000u);
    // Same file with the cut-off at 0: the pixel with alpha 25 now keeps some of its red.
    ASSERT_TRUE(LoadImageFileToDIB(dir / "a.png", d, alpha, 0xFFFFFF, 0));
    EXPECT_NE(Px(d, 1, 0) & 0xFFFFFF, 0xFFFFFFu);  // no cut-off

    clsDIB k;
    // The keyed load takes no cut-off and reports no alpha flag; its key appears where the pixel
    // was fully transparent, and the opaque pixel is left as it was.
    ASSERT_TRUE(LoadImageFileToDIBKeyed(dir / "a.png", k, 0x00FF00));
    EXPECT_EQ(Px(k, 0, 0), 0x0000FF00u);  // transparent black became the key (green)
    EXPECT_EQ(Px(k, 3, 0), 0xFFFF0000u);

    ASSERT_TRUE(Magick("-size 4x4 xc:blue -quality 95 " + Quote(dir / "o.jpg")));
    clsDIB j;
    // The flag is still true from the loads above, so this also shows that a load without alpha
    // clears it.
    ASSERT_TRUE(LoadImageFileToDIB(dir / "o.jpg", j, alpha, 0xFFFFFF, 25));
    EXPECT_FALSE(alpha);

    clsDIB keep;
    // A 2 by 2 bitmap to be kept: neither the empty byte list nor the three junk bytes may replace
    // it, and its width is checked after both.
    keep.CreateBlankDIB(2, 2);
    EXPECT_FALSE(LoadImageBytesToDIB({}, keep, alpha, 100, true, 0xFFFFFF));
    WriteBytes(dir / "junk.png", {1, 2, 3});
    EXPECT_FALSE(LoadImageFileToDIB(dir / "junk.png", keep, alpha, 0xFFFFFF, 25));
    EXPECT_EQ(keep.DIBWidth(), 2);

    auto bytes = ReadBytes(dir / "a.png");
    clsDIB half;
    // An opacity of 50 percent takes alpha 255 to 127.5, which is rounded up to 128.
    ASSERT_TRUE(LoadImageBytesToDIB(bytes, half, alpha, 50, true, 0xFFFFFF));
    EXPECT_EQ(Px(half, 3, 0) >> 24, 128u);  // alpha scaled by the opacity
}

TEST(GdiProc, SavesAreUprightAndKeepTheBitmap) {
    TempDir dir;
    clsDIB d;
    d.CreateBlankDIB(3, 2);  // bottom-up
    // With two rows stored from the bottom, memory row 1 is the top one. One marked pixel at the
    // top left and another at the bottom right would expose a flipped or mirrored file.
    Px(d, 0, 1) = 0x800000FF;  // top-left: blue, alpha 128
    Px(d, 2, 0) = 0xFF00FF00;
    // Kept to show that saving does not leave the caller's pixels flipped or their alpha changed.
    std::vector<uint8_t> before(d.DIBBitsPtr(), d.DIBBitsPtr() + d.DIBSize());
    ASSERT_TRUE(SaveDIBWithGDIplus(d, dir / "s.png", gpfPNG));
    EXPECT_EQ(std::vector<uint8_t>(d.DIBBitsPtr(), d.DIBBitsPtr() + d.DIBSize()), before);
    auto rgba = MagickRGBA(dir / "s.png");
    ASSERT_EQ(rgba.size(), 24u);
    // Blue stays 255 beside alpha 128, so the file holds straight colour, not colour multiplied by
    // alpha. The array is in RGBA order from the top-left pixel.
    EXPECT_EQ(rgba[2], 255);  // blue
    EXPECT_EQ(rgba[3], 128);  // alpha
    // Row 1, column 2 of a three-pixel row is pixel 5; its green is at byte 5 * 4 + 1 = 21.
    EXPECT_EQ(rgba[(1 * 3 + 2) * 4 + 1], 255);  // bottom-right green
    ASSERT_TRUE(SaveDIBWithGDIplus(d, dir / "s.tif", gpfTIFF));
    EXPECT_EQ(Identify("%z", dir / "s.tif"), "8");
    // Only the first four letters are compared, as the channel text may go on to mention alpha.
    EXPECT_EQ(Identify("%[channels]", dir / "s.tif").substr(0, 4), "srgb");
    EXPECT_NE(Identify("%A", dir / "s.tif"), "Undefined");  // an alpha channel

    // A bitmap with rows from the top is saved the right way up too.
    clsDIB top;
    top.CreateBlankDIB(3, 2, 32, 0xFFFFFF, true);
    Px(top, 0, 0) = 0x000000FF;  // memory row 0 is the top row here
    ASSERT_TRUE(SaveDIBWithGDIplus(top, dir / "t.png", gpfPNG));
    auto trgba = MagickRGBA(dir / "t.png");
    ASSERT_EQ(trgba.size(), 24u);
    EXPECT_EQ(trgba[2], 255);
    EXPECT_EQ(trgba[0], 0);

    // Quality is held between 50 and 95: 30 is raised to 50, 99 lowered to 95, and 75 passes
    // unchanged.
    struct Q { int asked, written; } qs[] = {{30, 50}, {99, 95}, {75, 75}};
    for (Q q : qs) {
        std::string p = dir / ("q" + std::to_string(q.asked) + ".jpg");
        ASSERT_TRUE(SaveDIBAsJPEG(d, p, gpfJPEG, q.asked));
        EXPECT_EQ(Identify("%Q", p), std::to_string(q.written));
    }
    // The JPEG save refuses any other format asked of it here, PNG, rather than writing it.
    EXPECT_FALSE(SaveDIBAsJPEG(d, dir / "x.jpg", gpfPNG, 75));
    clsDIB d8, d1;
    d8.CreateBlankDIB(3, 2, 8);
    d1.CreateBlankDIB(3, 2, 1);
    // Each of these two savers is tied to its depth and formats: the 8-bit one refuses JPEG, and
    // the 1-bit one refuses an 8-bit bitmap even for a format it could write.
    EXPECT_FALSE(SaveDIB8(d8, dir / "x.jpg", gpfJPEG));
    EXPECT_FALSE(SaveDIB1(d8, dir / "x.png", gpfPNG));
    EXPECT_TRUE(SaveDIB8(d8, dir / "e.png", gpfPNG));
    EXPECT_TRUE(SaveDIB1(d1, dir / "m.tif", gpfTIFF));
    EXPECT_FALSE(SaveDIBWithGDIplus(d, dir / "no/folder/s.png", gpfPNG));
    EXPECT_FALSE(SaveDIBWithGDIplus(d, dir / "g.gif", gpfGIF));  // no GIF codec installed here
}

TEST(GdiProc, ConvertFileToPNGKeepsAPalettedBitmapPaletted) {
    TempDir dir;
    imaging::Indexed ix;
    ix.width = 3;
    ix.height = 2;
    // Indices run from the top row: 0 1 2, then 2 1 0. If the rows were swapped, the top-left
    // pixel would be red instead of blue.
    ix.index = {0, 1, 2, 2, 1, 0};
    ix.paletteBGRA = {0x0000FF, 0x00FF00, 0xFF0000};  // blue, green, red
    ASSERT_TRUE(imaging::EncodeBMPIndexed(dir / "p8.bmp", ix));
    ASSERT_TRUE(ConvertFileToPNG(dir / "p8.bmp", dir / "p8.png"));
    // Colour type 3 in a PNG header means palette and 2 means true colour. The pixels alone could
    // not tell the two apart, so the header is what gets checked.
    EXPECT_EQ(Identify("%[png:IHDR.color-type-orig]", dir / "p8.png"), "3");
    auto rgba = MagickRGBA(dir / "p8.png");
    ASSERT_EQ(rgba.size(), 24u);
    EXPECT_EQ(rgba[2], 255);          // top-left blue
    EXPECT_EQ(rgba[4 * 4 + 1], 255);  // bottom middle green
    EXPECT_EQ(rgba[5 * 4 + 2], 255);  // bottom-right blue
    // A true-colour bitmap stays true colour.
    imaging::Image img;
    img.width = 2;
    img.height = 1;
    img.bgra = {1, 2, 3, 255, 4, 5, 6, 255};
    ASSERT_TRUE(imaging::EncodeBMP(dir / "t.bmp", img));
    ASSERT_TRUE(ConvertFileToPNG(dir / "t.bmp", dir / "t.png"));
    EXPECT_EQ(Identify("%[png:IHDR.color-type-orig]", dir / "t.png"), "2");
}

// Two parts: a plain halving whose every result pixel can be traced to its source, then a halving
// with alpha where the transparent side must end in the key colour.
TEST(GdiProc, Resize) {
    clsDIB d;
    d.CreateBlankDIB(100, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) Px(d, x, y) = uint32_t(y * 100 + x) & 0xFFFFFF;
    uint32_t key = 0xFFFFFF;
    bool restore = false;
    ASSERT_TRUE(ResizeDIBWithGDIplus(d, 50, 25, false, key, restore));
    EXPECT_EQ(d.DIBWidth(), 50);
    EXPECT_EQ(d.DIBHeight(), 25);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 50; ++x) {
            // Each source pixel holds memory row * 100 + column, so the remainder gives the column
            // it came from and the quotient its row. An averaged pixel would not fit this pattern.
            uint32_t v = Px(d, x, y) & 0xFFFFFF;
            // Source pixel (2x + 1, 2y + 1) in display rows, which is memory row 48 - 2y here.
            ASSERT_EQ(v % 100, uint32_t(2 * x + 1)) << x << "," << y;
            // Result memory row 0 is display row 24, which reads source display row 2 * 24 + 1 =
            // 49, and that is source memory row 0. In general, memory row y comes from memory row
            // 2y.
            ASSERT_EQ(v / 100, uint32_t(2 * y)) << x << "," << y;
        }
    clsDIB t;
    t.CreateBlankDIB(8, 8);
    // Columns 0 to 3 are opaque blue and 4 to 7 transparent black, so after halving, column 0 lies
    // well inside the opaque half and column 3 inside the transparent one.
    for (int i = 0; i < 64; ++i) Px(t, i % 8, i / 8) = (i % 8 < 4) ? 0xFF0000FFu : 0x00000000u;
    restore = true;
    ASSERT_TRUE(ResizeDIBWithGDIplus(t, 4, 4, true, key, restore));
    EXPECT_EQ(Px(t, 3, 0), 0x00FFFFFFu);  // transparent: key colour, alpha 0
    EXPECT_EQ(Px(t, 0, 0) >> 24, 255u);
}

TEST(GdiProc, PrescanPNG) {
    TempDir dir;
    std::string p = dir / "p.png";
    // Every scan overwrites the same file and the same shared PNG results, so the values must be
    // checked before the next scan runs.
    auto scan = [&](const PngFile& f) {
        WriteBytes(p, f.b);
        return PrescanPNG(p);
    };
    // Palette images: the first fully transparent entry.
    PngFile pal;
    // The palette's ten bytes make three whole entries. The third alpha is the first that is 0, so
    // entry 2 with bytes 7, 8, 9 is the transparent colour; it reads 0x090807, as red goes in the
    // low byte. The later alpha of 128 is only partly transparent and does not count.
    pal.Ihdr(2, 2, 8, 3).Chunk("PLTE", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).Chunk("tRNS", {255, 255, 0, 128}).Padded().Chunk("IDAT", {});
    ASSERT_TRUE(scan(pal));
    EXPECT_EQ(PNGTransparentColor, 0x090807);
    EXPECT_FALSE(PNGUniformPalette);
    EXPECT_EQ(PNGPalette.size(), 9u);  // cut to whole entries
    PngFile opaque;
    opaque.Ihdr(2, 2, 4, 3).Chunk("PLTE", {1, 2, 3, 4, 5, 6, 7, 8, 9}).Chunk("tRNS", {255, 255, 255}).Padded().Chunk("IDAT", {});
    ASSERT_TRUE(scan(opaque));
    // -1 stands for no transparent colour; 0 could not serve, since it is black.
    EXPECT_EQ(PNGTransparentColor, -1);
    EXPECT_EQ(PNGBitsPerPixel, 4);
    PngFile shortPal;
    // The zero alpha belongs to entry 1, but the palette has only entry 0. The scan must still
    // succeed and report no colour rather than read past the palette.
    shortPal.Ihdr(2, 2, 8, 3).Chunk("PLTE", {1, 2, 3}).Chunk("tRNS", {255, 0}).Padded().Chunk("IDAT", {});
    ASSERT_TRUE(scan(shortPal));
    EXPECT_EQ(PNGTransparentColor, -1);

    // Grey and colour samples are unsigned and scaled to 8 bits.
    struct Case { uint8_t depth, type; std::vector<uint8_t> trns; int32_t colour; } cases[] = {
        {8, 0, {0, 128}, 0x808080},
        {16, 0, {1, 0}, 0x010101},
        {16, 0, {128, 0}, 0x808080},
        {4, 0, {0, 15}, 0xFFFFFF},
        {16, 2, {255, 255, 0, 0, 128, 0}, 0x8000FF},
        {8, 2, {0, 10, 0, 20, 0, 30}, 0x1E140A},
    };
    for (const Case& c : cases) {
        PngFile f;
        // The same sample bytes go into both chunks, so one expected colour checks both readers.
        // Samples are two big-endian bytes: at depth 16 the bytes 1, 0 mean 256 and scale to 1,
        // while at depth 4 the value 15 scales to 255. A grey value fills all three channels.
        f.Ihdr(3, 3, c.depth, c.type).Chunk("tRNS", c.trns).Chunk("bKGD", c.trns).Padded().Chunk("IDAT", {});
        ASSERT_TRUE(scan(f));
        EXPECT_EQ(PNGTransparentColor, c.colour) << int(c.depth) << "/" << int(c.type);
        EXPECT_EQ(PNGBackgroundColor, c.colour);
    }
    PngFile grey16;
    // 70000 does not fit in 16 bits, so a width cut to two bytes would show. The 16-bit grey is
    // reported as 24 bits per pixel, and the file may go straight to IEND without any image data.
    grey16.Ihdr(70000, 1, 16, 0).Padded().Chunk("IEND", {});
    ASSERT_TRUE(scan(grey16));
    EXPECT_EQ(PNGBitsPerPixel, 24);
    EXPECT_EQ(PNGWidth, 70000);

    PngFile rgba;
    // Nothing follows the padding here, so running out of chunks is no failure. The background
    // stays -1 for this colour type although the chunk is present.
    rgba.Ihdr(2, 2, 8, 6).Chunk("bKGD", {0, 1, 0, 2, 0, 3}).Padded();
    ASSERT_TRUE(scan(rgba));
    EXPECT_EQ(PNGBitsPerPixel, 32);
    EXPECT_EQ(PNGBackgroundColor, -1);

    PngFile digit;
    // Chunk types consist of letters, so a digit in one makes the whole scan fail.
    digit.Ihdr(2, 2, 8, 2).Padded().Chunk("IDA1", {});
    EXPECT_FALSE(scan(digit));
    PngFile longHeader;
    // A header chunk must have exactly 13 data bytes; 14 are refused.
    longHeader.Chunk("IHDR", std::vector<uint8_t>(14, 1)).Padded().Chunk("IDAT", {});
    EXPECT_FALSE(scan(longHeader));

    // A 66-byte file is refused before anything is reset; 67 bytes with a bad signature reset.
    PngFile keep;
    // Leaves a known colour, 0x070707, in the shared results so that the two failures below can be
    // told apart: the first keeps it, the second clears it to -1.
    keep.Ihdr(2, 2, 8, 0).Chunk("tRNS", {0, 7}).Padded().Chunk("IDAT", {});
    ASSERT_TRUE(scan(keep));
    WriteBytes(p, std::vector<uint8_t>(66, 0));
    EXPECT_FALSE(PrescanPNG(p));
    EXPECT_EQ(PNGTransparentColor, 0x070707);
    WriteBytes(p, std::vector<uint8_t>(67, 0));
    EXPECT_FALSE(PrescanPNG(p));
    EXPECT_EQ(PNGTransparentColor, -1);
    EXPECT_EQ(PNGBackgroundColor, -1);
}

TEST(GdiProc, LibraryProbe) {
    EXPECT_TRUE(LibraryHasFunction("gdiplus.dll", "GdiplusStartup"));
    EXPECT_FALSE(LibraryHasFunction("gdiplus.dll", "Nothing"));
    EXPECT_FALSE(LibraryHasFunction("no-such-library.so", "x"));
    int32_t token = 0;
    EXPECT_TRUE(StartGDIplus(token));
    EXPECT_NE(token, 0);
    // Switches imaging off for the whole process: the same probe that succeeded above now fails,
    // and starting fails with the token left at 0.
    imaging::SetAvailable(false);
    EXPECT_FALSE(LibraryHasFunction("gdiplus.dll", "GdiplusStartup"));
    int32_t other = 0;
    EXPECT_FALSE(StartGDIplus(other));
    EXPECT_EQ(other, 0);
    // Must be reached, or tests that run later in this process would find imaging off. The checks
    // above are EXPECT, not ASSERT, so a failed one does not return before this.
    imaging::SetAvailable(true);
}

// A 32-bit bitmap is encoded from its own rows: the same file as from a 24-bit copy of it,
// whichever way its rows are stored and whatever its fourth bytes hold.
TEST(GdiProc, ThirtyTwoBitBitmapsSaveAsTheirTwentyFourBitCopies) {
    TempDir dir;
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        clsDIB d;
        ASSERT_TRUE(d.CreateBlankDIB(29, 17, 32, 0xFFFFFF, topDown));
        // Blue follows the column, green the row and red their product, so swapped channels or
        // moved rows change the file. The fourth byte alternates between 255 and 0 like a
        // chessboard and must leave no trace.
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 29; ++x)
                Px(d, x, y) = uint32_t((x * 9) & 255) | uint32_t((y * 15) & 255) << 8 |
                              uint32_t((x * y) & 255) << 16 | uint32_t((x + y) & 1 ? 0xFF : 0x00) << 24;
        clsDIB copy;
        // At 24 bits a row has 29 * 3 = 87 bytes and is padded to 88, while the 32-bit rows have
        // no padding. The copy is bottom-up in both rounds, so the second also compares opposite
        // row orders.
        ASSERT_TRUE(copy.CreateBlankDIB(29, 17, 24, 0xFFFFFF, false, false));
        copy.PaintFromDIBtoDIB(d, copy);
        ASSERT_EQ(copy.DIBbpp(), 24);
        ASSERT_TRUE(SaveDIBAsJPEG(d, dir / "d.jpg", gpfJPEG, 80));
        ASSERT_TRUE(SaveDIBAsJPEG(copy, dir / "c.jpg", gpfJPEG, 80));
        // Comparing inside EXPECT_TRUE keeps a failure from printing both files byte by byte.
        EXPECT_TRUE(ReadBytes(dir / "d.jpg") == ReadBytes(dir / "c.jpg"));
        for (int format : {gpfPNG, gpfTIFF}) {
            const std::string ext = format == gpfPNG ? ".png" : ".tif";
            ASSERT_TRUE(SaveDIB24(d, dir / ("d" + ext), format));
            ASSERT_TRUE(SaveDIB24(copy, dir / ("c" + ext), format));
            EXPECT_TRUE(ReadBytes(dir / ("d" + ext)) == ReadBytes(dir / ("c" + ext))) << ext;
            // Upright: ImageMagick's first pixel is the top-left one.
            const auto rgba = MagickRGBA(dir / ("d" + ext));
            ASSERT_EQ(rgba.size(), size_t(29 * 17 * 4));
            // The top-left pixel is in memory row 0 when rows run from the top, otherwise in row
            // 16. Its green is 0 in the first case and 16 * 15 = 240 in the second, and the
            // opposite row has the other value, so an upside-down file fails.
            const uint32_t top = Px(d, 0, topDown ? 0 : 16);
            EXPECT_EQ(rgba[0], top >> 16 & 255);
            EXPECT_EQ(rgba[1], top >> 8 & 255);
            EXPECT_EQ(rgba[2], top & 255);
        }
    }
}

}  // namespace test_gdiproc

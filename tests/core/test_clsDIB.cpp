// The bitmap class: layouts, array views, alpha, resampling, colours, whole-image operations,
// pictures, transfers and version detection.
#include <algorithm>
#include "core/clsDIB.h"
#include "core/basWinVer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace test_clsDIB {

namespace {
// Checks clsDIB against small bitmaps whose results can be worked out by hand. Px and SetPx go
// through a PixelView by memory row, with red in the third byte (0xFF0000), while gdi::GetPixel
// and SetPixel use display rows and have red lowest (0x0000FF). In a bitmap made with default
// settings, memory row 0 is the bottom display row, so the two kinds of access must not be mixed
// without turning the row. Methods commonly take the bitmap they work on as an argument, which is
// why calls like d.RotateDIB(d, 2) name it twice.
uint32_t Px(clsDIB& d, int x, int memRow) {
    PixelView v;
    MapDIBPixels(v, d);
    return v(x, memRow);
}
// Replaces all four bytes, the alpha byte included, so p must carry the alpha a test wants to
// keep. It needs a bitmap with four bytes per pixel.
void SetPx(clsDIB& d, int x, int memRow, uint32_t p) {
    PixelView v;
    MapDIBPixels(v, d);
    v(x, memRow) = p;
}
}  // namespace

TEST(clsDIB, CreateBlankDIBLayouts) {
    // Rows are padded to a multiple of four bytes and size is stride times height: ten 24-bit
    // pixels take 30 bytes, padded to 32, and 32 * 10 = 320.
    struct Case { int w, h, bpp; bool force32; int stride, size, sectionBits; };
    const Case cases[] = {
        {10, 10, 32, true, 40, 400, 32},
        {10, 10, 24, true, 40, 400, 32},   // widened
        {10, 10, 24, false, 32, 320, 24},  // true 24-bit
        {3, 2, 1, true, 4, 8, 1},
        {5, 3, 4, true, 4, 12, 4},
        {5, 3, 8, true, 8, 24, 8},
    };
    for (const Case& c : cases) {
        clsDIB d;
        ASSERT_TRUE(d.CreateBlankDIB(c.w, c.h, c.bpp, 0xFFFFFF, false, c.force32)) << c.bpp;
        // The bitmap reports the depth it was asked for, even where its section is wider: the
        // widened case says 24 here and 32 in the header.
        EXPECT_EQ(d.DIBbpp(), c.bpp);
        EXPECT_EQ(d.BytesPerScanline(), c.stride);
        EXPECT_EQ(d.DIBSize(), c.size);
        EXPECT_EQ(d.DIBHeader().biBitCount, c.sectionBits);
        EXPECT_EQ(d.DIBHeader().biSizeImage, uint32_t(c.size));
    }
}

TEST(clsDIB, BlankBitmapsHoldTheBackgroundOrIndexZero) {
    clsDIB d;
    ASSERT_TRUE(d.CreateBlankDIB(10, 10));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(reinterpret_cast<uint32_t*>(d.DIBBitsPtr())[i], 0x00FFFFFFu);
    clsDIB m;
    ASSERT_TRUE(m.CreateBlankDIB(3, 2, 1));
    std::vector<uint8_t> pal;
    EXPECT_EQ(m.GetPaletteFromDIB8BPP(pal), 2);
    ASSERT_EQ(pal.size(), 8u);
    // Four bytes per entry, black and then white. The background colour is not used at this depth;
    // the pixels hold index 0.
    EXPECT_EQ(std::vector<uint8_t>(pal.begin(), pal.end()), (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 0}));
    EXPECT_EQ(m.DIBBitsPtr()[0], 0);
    // Black over a bitmap that held white, small and large (the large one mapped): every byte 0.
    for (int side : {10, 1500}) {
        clsDIB b;
        ASSERT_TRUE(b.CreateBlankDIB(side, side, 32, 0xFFFFFF));
        ASSERT_TRUE(b.CreateBlankDIB(side, side, 32, 0));
        const uint8_t* p = b.DIBBitsPtr();
        EXPECT_TRUE(std::all_of(p, p + size_t(side) * side * 4, [](uint8_t v) { return v == 0; })) << side;
        // A 24-bit request is widened to four bytes per pixel by default, so the fourth bytes are
        // checked as well.
        ASSERT_TRUE(b.CreateBlankDIB(side, side, 24, 0));
        p = b.DIBBitsPtr();
        EXPECT_TRUE(std::all_of(p, p + size_t(b.BytesPerScanline()) * side, [](uint8_t v) { return v == 0; })) << side;
    }
}

TEST(clsDIB, BottomUpFlagDecidesMemoryRowZero) {
    for (bool bottomUp : {false, true}) {
        clsDIB d;
        ASSERT_TRUE(d.CreateBlankDIB(4, 3, 32, 0xFFFFFF, bottomUp));
        // A negative height in the header means that the top row comes first in memory.
        EXPECT_EQ(d.DIBHeader().biHeight, bottomUp ? -3 : 3);
        EXPECT_EQ(d.BottomUp(), bottomUp);
        gdi::SetPixel(d.DIBhDC(), 1, 0, 0x0000FF);  // top display row
        // The top display row is memory row 0 with the flag set and row 2, the last of three,
        // without it. The red given as 0x0000FF reads as 0xFF0000 in memory order.
        EXPECT_EQ(Px(d, 1, bottomUp ? 0 : 2) & 0xFFFFFF, 0xFF0000u);
    }
}

TEST(clsDIB, CreateDIBFromArrayAlphaAndSizeChecks) {
    std::vector<uint8_t> pal1(1, 0), none;
    std::vector<uint8_t> px(2 * 2 * 4, 0);
    clsDIB d;
    EXPECT_FALSE(d.CreateDIBFromArray(2, 2, 32, px, none));  // a table array must have storage
    ASSERT_TRUE(d.CreateDIBFromArray(2, 2, 32, px, pal1));
    // With all fourth bytes 0 the picture counts as having no alpha, and the depth drops from 32
    // to 24.
    EXPECT_EQ(d.DIBbpp(), 24);
    EXPECT_FALSE(d.DIBhasAlpha());
    // Byte 11 belongs to the third pixel, which is column 0 of row 1 in a 2 x 2 picture; the alpha
    // array gives it back at (0, 1).
    px[2 * 4 + 3] = 7;  // one fourth byte anywhere
    ASSERT_TRUE(d.CreateDIBFromArray(2, 2, 32, px, pal1, false, true));
    EXPECT_EQ(d.DIBbpp(), 32);
    EXPECT_TRUE(d.DIBhasAlpha());
    EXPECT_TRUE(d.ArrAlphaExist());
    ByteArray2D a;
    d.getAlphaByte(a);
    EXPECT_EQ(a(0, 1), 7);
    // 2 x 2 pixels of four bytes need 16, so one byte is missing. The refused call also leaves the
    // object without the bitmap it held before.
    std::vector<uint8_t> shortPx(15, 0);
    EXPECT_FALSE(d.CreateDIBFromArray(2, 2, 32, shortPx, pal1));
    EXPECT_EQ(d.DIBhDIB(), nullptr);
    // Two 8-bit pixels are padded to a row of 4 bytes, so two rows take 8. The table needs 256 * 4
    // = 1024 bytes, and 1000 is refused.
    std::vector<uint8_t> px8(2 * 4, 0), pal8(1024, 0), palShort(1000, 0);
    EXPECT_FALSE(d.CreateDIBFromArray(2, 2, 8, px8, palShort));
    EXPECT_TRUE(d.CreateDIBFromArray(2, 2, 8, px8, pal8));
}

TEST(clsDIB, ClearUpIsIdempotentAndFreesEverything) {
    int live = gdi::LiveObjectCount();
    {
        clsDIB d;
        d.ClearUp();
        ASSERT_TRUE(d.CreateBlankDIB(8, 8));
        d.ClearUp();
        // A second call finds nothing left and must not release the same handles again.
        d.ClearUp();
        EXPECT_EQ(d.DIBhDIB(), nullptr);
        EXPECT_EQ(d.DIBhDC(), nullptr);
        // This bitmap is left for the destructor to release, which the count below then shows.
        ASSERT_TRUE(d.CreateBlankDIB(8, 8, 8));
    }
    EXPECT_EQ(gdi::LiveObjectCount(), live);  // the context goes with the section
}

TEST(clsDIB, PaletteAccess) {
    struct Case { int bpp; size_t bytes; int entries; };
    for (Case c : {Case{1, 8, 2}, Case{4, 64, 16}, Case{8, 1024, 256}}) {
        clsDIB d;
        d.CreateBlankDIB(3, 3, c.bpp);
        std::vector<uint8_t> pal;
        EXPECT_EQ(d.GetPaletteFromDIB8BPP(pal), c.entries);
        EXPECT_EQ(pal.size(), c.bytes);
    }
    clsDIB t;
    t.CreateBlankDIB(3, 3, 24);
    std::vector<uint8_t> pal;
    // A bitmap without a colour table reports 0 entries.
    EXPECT_EQ(t.GetPaletteFromDIB8BPP(pal), 0);
    clsDIB e;
    e.CreateBlankDIB(3, 3, 8);
    // Ten bytes hold two entries of four; the last two bytes are not a whole entry, so entry 2, at
    // byte 8, stays 0.
    std::vector<uint8_t> ten(10, 9);
    e.SetPaletteToDIB8BPP(ten);  // two whole entries
    e.GetPaletteFromDIB8BPP(pal);
    EXPECT_EQ(pal[4], 9);
    EXPECT_EQ(pal[8], 0);
    // Too short for even one entry: the array must not be written past its end or resized.
    std::vector<uint8_t> two(2, 0);
    e.GetDIBPalette(two);
    EXPECT_EQ(two.size(), 2u);
}

TEST(ArrayViews, AddressesFollowTheMemoryLayout) {
    clsDIB d;
    d.CreateBlankDIB(3, 2);
    PixelView v;
    MapDIBPixels(v, d);
    // Column 2 of row 1 is pixel 1 * 3 + 2 = 5, at byte 5 * 4 = 20.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&v(2, 1)), d.DIBBitsPtr() + 20);
    clsDIB e;
    e.CreateBlankDIB(5, 2, 8);
    ByteView b;
    MapDIBBytes(b, e);
    // The first bound counts bytes of the padded row: five 8-bit pixels make 8.
    EXPECT_EQ(b.Count1(), 8);
    clsDIB f;
    f.CreateBlankDIB(3, 1);
    ByteView fb;
    MapDIBBytes(fb, f);
    EXPECT_EQ(fb.Count1(), 12);
    // Index 4 in a byte view is the first byte of pixel 1.
    EXPECT_EQ(&fb(4, 0), f.DIBBitsPtr() + 4);
}

// Only builds with checked views (the sanitizer and debug builds) have the checks to test.
#if ORVIK_VIEW_CHECKS
TEST(ArrayViewsDeathTest, ViewOverReleasedBitmapIsCaught) {
    clsDIB d;
    d.CreateBlankDIB(3, 2);
    PixelView v;
    MapDIBPixels(v, d);
    // The view still points at the bitmap's memory, so it is of no use once ClearUp has released
    // that; the checked view has to notice.
    d.ClearUp();
    EXPECT_DEATH(v(0, 0), "released");
    clsDIB e;
    e.CreateBlankDIB(3, 2);
    PixelView w;
    MapDIBPixels(w, e);
    // Three columns are numbered 0 to 2. A new bitmap is used because the first one would be
    // caught for being released.
    EXPECT_DEATH(w(3, 0), "out of range");
}
#endif

TEST(Alpha, BlendWeightsAndCutOff) {
    struct Case { uint8_t a; uint8_t c; uint8_t expect; };
    // Over white, cut-off 25: 25 shows the backdrop, 26 gives p = 10, 128 gives p = 50.
    const Case cases[] = {{25, 0, 255}, {26, 0, 229}, {128, 0, 127}, {255, 0, 0}, {0, 10, 255}};
    for (Case c : cases) {
        clsDIB img, out;
        img.CreateBlankDIB(1, 1);
        // Multiplying by 0x010101 copies the value into all three colour bytes; alpha goes into
        // the top byte.
        SetPx(img, 0, 0, uint32_t(c.a) << 24 | uint32_t(c.c) * 0x010101u);
        img.DIBhasAlpha(true);
        // The target starts in a colour of its own, to show that blending is done over the white
        // backdrop and not over what the target held.
        out.CreateBlankDIB(1, 1, 32, 0x123456);
        img.Display_DIB_With_Alpha(img, out.DIBhDC());
        // The weight is a whole percentage: 26 * 100 / 255 is cut to 10, and black over white
        // gives 255 * 90 / 100 = 229.5, cut to 229. An alpha of 128 gives 50 and 127.
        EXPECT_EQ(Px(out, 0, 0) & 0xFF, c.expect) << int(c.a);
    }
}

TEST(Alpha, ClampsAreReportedAndSystemColoursMeanBlack) {
    clsDIB img, out;
    img.CreateBlankDIB(40, 100);
    img.DIBhasAlpha(true);
    clsDIB::AlphaDisplayClamp got;
    // The last argument receives the values really used. For this 40 x 100 bitmap a square of 8
    // comes down to 5 and the cut-off of 300 to 100, and below a square of 3 goes up to 5.
    img.Display_DIB_With_Alpha(img, img.DIBhDC(), 0xFFFFFF, false, true, 8, 0xC0C0C0, 0xFFFFFF, 300, &got);
    EXPECT_EQ(got.ChessboardSize, 5);
    EXPECT_EQ(got.AlphaCutOff, 100);
    img.Display_DIB_With_Alpha(img, img.DIBhDC(), 0xFFFFFF, false, true, 3, 0xC0C0C0, 0xFFFFFF, 25, &got);
    EXPECT_EQ(got.ChessboardSize, 5);
    clsDIB tiny;
    tiny.CreateBlankDIB(6, 6);
    tiny.DIBhasAlpha(true);
    tiny.Display_DIB_With_Alpha(tiny, tiny.DIBhDC(), 0xFFFFFF, false, true, 8, 0xC0C0C0, 0xFFFFFF, 25, &got);
    EXPECT_GE(got.ChessboardSize, 1);  // would be 0 and never finish
    clsDIB a, o;
    a.CreateBlankDIB(1, 1);
    SetPx(a, 0, 0, 0x00FFFFFF);  // alpha 0
    a.DIBhasAlpha(true);
    o.CreateBlankDIB(1, 1);
    // With alpha 0 only the backdrop shows. A system colour is not looked up here and comes out
    // black, whereas ColorBackGroundDIB turns the same number into white.
    a.Display_DIB_With_Alpha(a, o.DIBhDC(), 0x80000005);
    EXPECT_EQ(Px(o, 0, 0) & 0xFFFFFF, 0u);
}

TEST(Alpha, ChessboardPhaseInMemoryRows) {
    clsDIB d;
    d.CreateBlankDIB(10, 10);
    d.DrawChessBoard(d, 8);
    auto grey = [&](int x, int y) { return (Px(d, x, y) & 0xFFFFFF) == 0xC0C0C0; };
    EXPECT_TRUE(grey(0, 0));
    EXPECT_TRUE(grey(7, 7));
    EXPECT_FALSE(grey(8, 0));
    EXPECT_FALSE(grey(0, 8));
    EXPECT_TRUE(grey(8, 8));
    EXPECT_TRUE(grey(9, 9));
}

TEST(Alpha, FillAlphaValuesAndChessboardBackground) {
    clsDIB d;
    d.CreateBlankDIB(2, 2);
    ByteArray2D a;
    a.Resize(2, 2);
    a(1, 0) = 200;
    d.Fill_DIB_With_AlphaValues(d, a);
    EXPECT_EQ(Px(d, 1, 1) >> 24, 200u);  // top picture row is memory row 1
    ByteArray2D wrong;
    // An array of another size is ignored as a whole; otherwise the 9 would turn up in the pixel
    // read below.
    wrong.Resize(3, 2);
    wrong(0, 0) = 9;
    d.Fill_DIB_With_AlphaValues(d, wrong);
    EXPECT_EQ(Px(d, 0, 1) >> 24, 0u);

    clsDIB c;
    c.CreateBlankDIB(16, 16);
    SetPx(c, 3, 3, 0x00FFFF00);  // cyan stays
    // Only pixels of the given colour become chessboard, which is how the marked pixel stays.
    c.AddChessboardBackground(c, 0xFFFFFF);
    EXPECT_EQ(Px(c, 3, 3) & 0xFFFFFF, 0xFFFF00u);
    EXPECT_EQ(Px(c, 0, 0) & 0xFFFFFF, 0xC0C0C0u);
}

TEST(Resample, BilinearMappingAndRounding) {
    clsDIB s, d;
    s.CreateBlankDIB(2, 1);
    SetPx(s, 0, 0, 0x00000000);
    SetPx(s, 1, 0, 0x000000FF);
    d.CreateBlankDIB(4, 1);
    d.BiLinearResizeDIB32(s, d);
    // Target column x reads the source at x * (2 - 1) / 4, between the black and the blue pixel.
    // That gives 63.75, 127.5 and 191.25, rounded to the nearest whole number.
    const uint32_t expect[] = {0, 64, 128, 191};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Px(d, x, 0) & 0xFF, expect[x]) << x;

    clsDIB one, big;
    // A single pixel has no neighbour to blend with, so all nine target pixels must be exact
    // copies, the fourth byte included.
    one.CreateBlankDIB(1, 1);
    SetPx(one, 0, 0, 0x7F102030);
    big.CreateBlankDIB(3, 3);
    big.BiLinearResizeDIB32(one, big);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(Px(big, x, y), 0x7F102030u);

    clsDIB n;
    n.CreateBlankDIB(4, 1);
    for (int x = 0; x < 4; ++x) SetPx(n, x, 0, 0xAA000000u);
    // This method writes the three colour bytes only; BiLinearResizeDIB32 above carries the fourth
    // byte over from the source too.
    n.StretchPaintFromDIBtoDIB_Antialias_NativeVB(s, n);
    EXPECT_EQ(Px(n, 1, 0), 0xAA000040u);  // fourth byte kept
}

TEST(Colours, MinimalDepth) {
    // Lays the colours out as one row, one pixel each, and asks for the smallest depth that holds
    // them.
    auto depth = [](std::vector<uint32_t> colours, bool hard) {
        clsDIB d;
        d.CreateBlankDIB(int(colours.size()), 1);
        for (size_t i = 0; i < colours.size(); ++i) SetPx(d, int(i), 0, colours[i]);
        return d.BPPperActualDIB(d, hard);
    };
    // With hard set, the colours themselves count and not just how many there are. Black and white
    // fit in 1 bit, pure red and 0x808080 in 4, but 0x404040 and 0x123456 need 8 even when they
    // are few.
    EXPECT_EQ(depth({0x000000, 0xFFFFFF}, true), 1);
    EXPECT_EQ(depth({0xFFFFFF}, true), 1);
    EXPECT_EQ(depth({0xFF0000}, true), 4);   // pixel bytes: red 255 = colour 0x0000FF
    EXPECT_EQ(depth({0x123456}, true), 8);
    EXPECT_EQ(depth({0x123456}, false), 4);
    EXPECT_EQ(depth({0, 0x404040}, true), 8);
    EXPECT_EQ(depth({0, 0x808080}, true), 4);
    std::vector<uint32_t> many;
    for (uint32_t i = 0; i < 256; ++i) many.push_back(i * 0x010101u);
    EXPECT_EQ(depth(many, true), 8);
    // The 256 greys just fit an 8-bit table. This is not a grey, so it is the 257th colour and
    // forces 24 bits.
    many.push_back(0x00FF0001);
    EXPECT_EQ(depth(many, true), 24);
    clsDIB a;
    a.CreateBlankDIB(2, 2);
    a.DIBhasAlpha(true);
    // Alpha settles the depth before any counting: the bitmap is plain white and would otherwise
    // need far less.
    EXPECT_EQ(a.BPPperActualDIB(a), 32);
}

TEST(Colours, CountingIgnoresTheFourthByte) {
    clsDIB d;
    d.CreateBlankDIB(3, 2);
    // White with a different fourth byte must still count as the same white as the rest.
    SetPx(d, 0, 0, 0x01FFFFFF);
    EXPECT_EQ(d.CountColorsDIB(d), 1);
    EXPECT_FALSE(d.IsMultiColorDIB(d));
    SetPx(d, 2, 1, 0x00000001);
    EXPECT_EQ(d.CountColorsDIB(d), 2);
    EXPECT_TRUE(d.IsMultiColorDIB(d));
    d.ReplaceColorDIB(d, 0x0000FF);
    // The marked white pixel has become red, given as 0x0000FF and stored as 0xFF0000, and its
    // fourth byte of 1 is unchanged.
    EXPECT_EQ(Px(d, 0, 0), 0x01FF0000u);
}

TEST(WholeImage, BestFit) {
    struct Case { int w, h, dw, dh; bool fit; int x, y, ow, oh; };
    // A small picture keeps its size and is centred: (400 - 100) / 2 = 150 and (400 - 50) / 2 =
    // 175. With fit set it grows four times to 400 x 200. A picture too large is shrunk even
    // without fit: 1000 x 500 becomes 200 x 100.
    const Case cases[] = {{100, 50, 400, 400, false, 150, 175, 100, 50},
                          {100, 50, 400, 400, true, 0, 100, 400, 200},
                          {1000, 500, 200, 200, false, 0, 50, 200, 100}};
    for (Case c : cases) {
        clsDIB d;
        d.CreateBlankDIB(c.w, c.h);
        // The outputs start at -1, so one that is never set fails the comparison.
        int x = -1, y = -1, w = -1, h = -1;
        d.GetBestFitPointAndSize(c.dw, c.dh, x, y, w, h, c.fit);
        EXPECT_EQ(x, c.x); EXPECT_EQ(y, c.y); EXPECT_EQ(w, c.ow); EXPECT_EQ(h, c.oh);
    }
}

TEST(WholeImage, RotationsComposeBack) {
    clsDIB d, ref;
    d.CreateBlankDIB(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) SetPx(d, x, y, uint32_t(y * 3 + x + 1));
    // RotateDIB changes the bitmap in place, so a copy is taken first to compare with. The pixels
    // are numbered 1 to 6, so each wrong move shows.
    ref.CloneDIB(d, ref);
    d.RotateDIB(d, 2);
    EXPECT_EQ(d.DIBWidth(), 2);
    EXPECT_EQ(d.DIBHeight(), 3);
    // Code 3 undoes code 2: each is a quarter turn that swaps width and height, and the two run in
    // opposite directions.
    d.RotateDIB(d, 3);
    ASSERT_EQ(d.DIBSize(), ref.DIBSize());
    EXPECT_EQ(std::memcmp(d.DIBBitsPtr(), ref.DIBBitsPtr(), size_t(d.DIBSize())), 0);
    // Code 0 mirrors left to right: row 0 held 1, 2, 3 and now starts with 3, where a half turn
    // would give 6. Doing it twice restores the picture.
    d.RotateDIB(d, 0);
    EXPECT_EQ(Px(d, 0, 0), 3u);
    d.RotateDIB(d, 0);
    EXPECT_EQ(std::memcmp(d.DIBBitsPtr(), ref.DIBBitsPtr(), size_t(d.DIBSize())), 0);
    d.RotateDIB(d, 7);  // nothing
    EXPECT_EQ(std::memcmp(d.DIBBitsPtr(), ref.DIBBitsPtr(), size_t(d.DIBSize())), 0);
}

TEST(WholeImage, MasksAndPaintedArea) {
    clsDIB img, mask;
    img.CreateBlankDIB(3, 1);
    SetPx(img, 0, 0, 0x00FF0000);  // red, top-left
    SetPx(img, 2, 0, 0x00FF0000);
    // The mask becomes white where the picture has the colour of its top-left pixel and black
    // elsewhere. In the picture itself those pixels turn black, and the others keep their colour.
    img.Create_ImageMask_Pair(img, mask);
    EXPECT_EQ(Px(mask, 0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Px(mask, 1, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(Px(img, 2, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(Px(img, 1, 0) & 0xFFFFFF, 0xFFFFFFu);

    clsDIB w;
    w.CreateBlankDIB(10, 10);
    int x1, y1, x2, y2;
    w.DIBNetPaintedArea(w, x1, y1, x2, y2);
    // With nothing painted the corners come out crossed, the first beyond the last, so x1 > x2
    // tells a caller that the area is empty.
    EXPECT_EQ(x1, 9); EXPECT_EQ(y1, 9); EXPECT_EQ(x2, 0); EXPECT_EQ(y2, 0);
    SetPx(w, 5, 7, 0);
    w.DIBNetPaintedArea(w, x1, y1, x2, y2);
    // Both corners lie inside the area, so a single pixel gives equal ones. The row is the memory
    // row, 7, where the display row would be 2.
    EXPECT_EQ(x1, 5); EXPECT_EQ(y1, 7); EXPECT_EQ(x2, 5); EXPECT_EQ(y2, 7);

    uint32_t sys = 0x80000005;  // window colour
    // The colour is passed by reference and comes back translated, so sys must be a variable.
    w.ColorBackGroundDIB(w, sys);
    EXPECT_EQ(sys, 0xFFFFFFu);
    EXPECT_EQ(w.DIBBackColor(), 0xFFFFFFu);
}

TEST(WholeImage, MaskViaMonochromeBitmap) {
    clsDIB d;
    d.CreateBlankDIB(4, 1);
    SetPx(d, 1, 0, 0x00123456);
    SetPx(d, 2, 0, 0x00000000);
    // Only the white background turns white in the mask; a colour and plain black both become
    // black.
    d.CreateMask_viaDC(d);
    EXPECT_EQ(Px(d, 0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Px(d, 1, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(Px(d, 2, 0) & 0xFFFFFF, 0u);
}

TEST(Transfers, DefaultsAndClone) {
    clsDIB s, d;
    s.CreateBlankDIB(4, 4, 32, 0x0000FF);
    d.CreateBlankDIB(2, 2);
    d.PaintFromDIBtoDIB(s, d);
    EXPECT_EQ(Px(d, 0, 0) & 0xFFFFFF, 0xFF0000u);
    clsDIB big;
    big.CreateBlankDIB(8, 8);
    // Each size that is 0 defaults by itself here: the width becomes the full 8 while the height
    // of 4 is kept. StretchPaintFromDIBToPic below treats the two as a pair.
    big.StretchPaintFromDIBtoDIB(s, big, false, 0, 0, 0, 4);
    EXPECT_EQ(gdi::GetPixel(big.DIBhDC(), 7, 3), 0x0000FFu);  // full width, 4 rows
    EXPECT_EQ(gdi::GetPixel(big.DIBhDC(), 7, 4), 0xFFFFFFu);
    EXPECT_EQ(gdi::GetStretchBltMode(big.DIBhDC()), gdi::BLACKONWHITE);  // restored

    clsDIB f8, c1, c2;
    f8.CreateBlankDIB(5, 3, 8, 0x00FF00, true);
    f8.DIBBitsPtr()[0] = 1;
    c1.CloneDIB(f8, c1, 0xFFFFFF, true);
    // With the last argument true the copy has the same bytes in the same row order as its source.
    EXPECT_EQ(std::memcmp(c1.DIBBitsPtr(), f8.DIBBitsPtr(), size_t(f8.DIBSize())), 0);
    EXPECT_EQ(gdi::GetPixel(c1.DIBhDC(), 0, 0), 0x00FF00u);
    // With false, the first row in memory is shown at the bottom, so the pixel read at (0, 0) in
    // the first copy is looked for at (0, 2).
    c2.CloneDIB(f8, c2, 0xFFFFFF, false);
    EXPECT_EQ(gdi::GetPixel(c2.DIBhDC(), 0, 2), 0x00FF00u);  // upside down
}

TEST(WinVer, TableAndTexts) {
    using namespace basWinVer;
    struct Case { int platform, major, minor, product; int16_t code; const char* name; };
    // The product type separates versions with equal numbers: 6.0 is Vista for type 1 and Server
    // 2008 for type 3. Numbers that are not in the table have a code too, but an empty name.
    const Case cases[] = {
        {1, 4, 0, 1, Win95, "Win 95"}, {1, 4, 10, 1, Win98, "Win 98"}, {1, 4, 90, 1, WinME, "Win ME"},
        {1, 4, 3, 1, WinUnknown, ""}, {2, 3, 51, 1, NT351, "NT 3.51"}, {2, 5, 1, 1, WinXP, "Win XP"},
        {2, 6, 0, 1, WinVista, "Win Vista"}, {2, 6, 0, 3, WinServer2008, "Win Server 2008"},
        {2, 6, 1, 1, Windows7, "Windows 7"}, {2, 6, 2, 1, WinNTOther, ""}, {3, 1, 0, 1, WinCE, ""},
    };
    for (Case c : cases) {
        VersionRecord r;
        r.platformId = c.platform; r.major = c.major; r.minor = c.minor; r.productType = c.product;
        // The classification is remembered, and the text functions take no argument: they describe
        // the version classified last, so this call must come first.
        EXPECT_EQ(ClassifyVersion(r), c.code);
        EXPECT_EQ(GetWindowsName(), c.name);
    }
    VersionRecord sp;
    sp.platformId = 2; sp.major = 5; sp.minor = 1; sp.spMajor = 2; sp.build = 2600;
    ClassifyVersion(sp);
    EXPECT_EQ(GetServicePackText(), "SP 2.0");
    EXPECT_EQ(GetVersionNumberText(), "5.1.2600");
    sp.spMajor = 0;
    // Changing the record alone has no effect on the texts; it has to be classified again before
    // the service pack disappears.
    ClassifyVersion(sp);
    EXPECT_EQ(GetServicePackText(), "");
    EXPECT_EQ(ClassifyVersion(sp, true, false), WinUnknown);
    EXPECT_EQ(GetWindowsName(), "");
    EXPECT_GE(GetWindowsVersion(), Windows7);  // every "or later" test passes here
}

TEST(Pictures, CreateFromPictureAndDepth) {
    gdi::BITMAPINFO bi{};
    bi.bmiHeader.biWidth = 3;
    // A positive height puts the bottom row first in memory, so byte 0 of the bits is the pixel at
    // display position (0, 1).
    bi.bmiHeader.biHeight = 2;
    bi.bmiHeader.biBitCount = 8;
    bi.bmiColors[0] = gdi::RGBQUAD{0, 0, 0, 0};
    // The fields run blue, green, red, so this entry is the COLORREF 0xFF0000 expected below.
    bi.bmiColors[1] = gdi::RGBQUAD{255, 0, 0, 0};  // blue
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateDIBSection(nullptr, &bi, gdi::DIB_RGB_COLORS, &bits);
    static_cast<uint8_t*>(bits)[0] = 1;  // bottom-left
    imaging::Picture pic = imaging::Picture::FromBitmap(bmp);
    clsDIB d;
    EXPECT_EQ(d.BPPperActualPic(pic), 8);
    ASSERT_TRUE(d.CreateDIBFromPic(pic));
    EXPECT_EQ(d.DIBbpp(), 32);
    EXPECT_EQ(gdi::GetPixel(d.DIBhDC(), 0, 1), 0xFF0000u);
    // Room for two entries of four bytes; byte 4 is the blue of entry 1. The table stays available
    // although the bitmap itself now has 32 bits per pixel.
    std::vector<uint8_t> pal(8, 0);
    d.GetDIBPalette(pal);
    EXPECT_EQ(pal[4], 255);  // the picture's table is kept
    clsDIB same;
    // With false the picture's own depth is kept instead of being raised to 32.
    ASSERT_TRUE(same.CreateDIBFromPic(pic, false));
    EXPECT_EQ(same.DIBbpp(), 8);

    imaging::Picture icon = imaging::Picture::Other(imaging::Picture::Kind::Icon, 32, 32);
    EXPECT_FALSE(d.CreateDIBFromPic(icon));
    EXPECT_EQ(d.DIBWidth(), 3);  // left as it was
    // Both an icon and an empty picture have no bitmap to measure, and -1 says so.
    EXPECT_EQ(d.BPPperActualPic(icon), -1);
    EXPECT_EQ(d.BPPperActualPic(imaging::Picture()), -1);
    clsDIB big;
    big.CreateBlankDIB(5, 5);
    // The picture is painted at its own size of 3 x 2 from the top-left corner; pixel (4, 4) is
    // beyond it and keeps the white of the bitmap.
    EXPECT_TRUE(big.FillDIBFromPic(pic));
    EXPECT_EQ(gdi::GetPixel(big.DIBhDC(), 0, 1), 0xFF0000u);
    EXPECT_EQ(gdi::GetPixel(big.DIBhDC(), 4, 4), 0xFFFFFFu);
    EXPECT_FALSE(big.FillDIBFromPic(icon));
}

TEST(Pictures, PictureBoxTransfers) {
    forms::Surface box;
    ASSERT_TRUE(box.SetInnerSize(40, 30));
    clsDIB d;
    d.CreateBlankDIB(4, 4, 32, 0x0000FF);
    // Sizes default in pairs: a width of 0 with a height of 50 fills the whole box.
    d.StretchPaintFromDIBToPic(d, box, false, 0, 0, 0, 50);
    EXPECT_EQ(gdi::GetPixel(box.hDC(), 39, 29), 0x0000FFu);
    EXPECT_EQ(gdi::GetStretchBltMode(box.hDC()), gdi::BLACKONWHITE);

    clsDIB g;
    g.CreateBlankDIB(2, 2, 32, 0x00FF00);
    // The 2 x 2 picture covers columns and rows 5 and 6, so (7, 7) must still have the colour of
    // the stretch before it.
    g.PaintFromDIBToPic(g, box, 5, 5);
    EXPECT_EQ(gdi::GetPixel(box.hDC(), 6, 6), 0x00FF00u);
    EXPECT_EQ(gdi::GetPixel(box.hDC(), 7, 7), 0x0000FFu);

    // A box whose picture is not a bitmap gives nothing to a bitmap.
    box.SetPicture(imaging::Picture::Other(imaging::Picture::Kind::Icon, 16, 16));
    clsDIB target;
    target.CreateBlankDIB(3, 3);
    target.PaintFromPicToDIB(box, target);
    EXPECT_EQ(gdi::GetPixel(target.DIBhDC(), 0, 0), 0xFFFFFFu);
    target.StretchPaintFromPicToDIB(box, target);
    EXPECT_EQ(gdi::GetPixel(target.DIBhDC(), 0, 0), 0xFFFFFFu);

    gdi::BITMAPINFO bi{};
    bi.bmiHeader.biWidth = 1;
    bi.bmiHeader.biHeight = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    gdi::HBITMAP one = gdi::CreateDIBSection(nullptr, &bi, gdi::DIB_RGB_COLORS, &bits);
    // The section's single pixel was never written and is 0, which gives a black pixel at the
    // corner of the box.
    box.SetPicture(imaging::Picture::FromBitmap(one));
    target.PaintFromPicToDIB(box, target);
    EXPECT_EQ(gdi::GetPixel(target.DIBhDC(), 2, 2), gdi::GetPixel(box.hDC(), 2, 2));
    EXPECT_EQ(gdi::GetPixel(target.DIBhDC(), 0, 0), 0u);  // the picture's black pixel
    target.StretchPaintFromPicToDIB(box, target, false);  // the whole box onto 3 x 3
    // Without halftone a target pixel takes the source pixel at its centre: 40 / 3 / 2 = 6.67 and
    // 30 / 3 / 2 = 5, so column 6 and row 5.
    EXPECT_EQ(gdi::GetPixel(target.DIBhDC(), 0, 0), gdi::GetPixel(box.hDC(), 6, 5));
}

TEST(Pictures, Tiles) {
    forms::Surface tile;
    ASSERT_TRUE(tile.SetInnerSize(3, 2));
    gdi::SetPixel(tile.hDC(), 0, 0, 0x0000FF);
    clsDIB d;
    // 7 x 5 is no multiple of the 3 x 2 tile, so the last column and row get cut tiles. The black
    // start would show any gap between them.
    d.CreateBlankDIB(7, 5, 32, 0);
    d.TileDIB(d, tile);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(gdi::GetPixel(d.DIBhDC(), x, y), (x % 3 == 0 && y % 2 == 0) ? 0x0000FFu : 0xFFFFFFu) << x << "," << y;
    forms::Surface big;
    // A tile larger than the bitmap must still be drawn once, cut at the edges.
    big.SetInnerSize(20, 20);
    gdi::SetPixel(big.hDC(), 0, 0, 0x00FF00);
    d.TileDIB(d, big);  // one copy at (0, 0)
    EXPECT_EQ(gdi::GetPixel(d.DIBhDC(), 0, 0), 0x00FF00u);
    EXPECT_EQ(gdi::GetPixel(d.DIBhDC(), 3, 0), 0xFFFFFFu);
}

// Of a whole stretch, only the area a changed source rectangle reaches is made again: the result
// is what a whole stretch of the changed source gives, shrinking or growing, either mode, and
// the area redrawn is a band along the change, not the whole.
TEST(Transfers, TheChangedAreaOfAStretchRedrawnMatchesTheWhole) {
    // The right and bottom of the changed rectangle lie just outside it, and its rows are display
    // rows.
    struct Case {
        int sw, sh, dw, dh;
        bool halftone;
        int left, top, right, bottom;  // the changed source rectangle
    } cases[] = {
        {400, 300, 61, 47, true, 0, 0, 400, 15},       // a top strip, shrunk
        {400, 300, 61, 47, true, 385, 15, 400, 285},   // a right strip
        {400, 300, 61, 47, false, 0, 285, 400, 300},   // the bottom strip, nearest pixels
        {37, 29, 300, 211, true, 0, 3, 2, 26},         // grown by eight
        {37, 29, 300, 211, false, 30, 5, 37, 9},
        {90, 30, 40, 100, true, 40, 10, 50, 20},       // shrunk one way, grown the other
        {400, 300, 400, 300, true, 10, 10, 20, 20},    // the same size
    };
    // Fills the bitmap with scattered values, so that neighbours differ and a stretch shifted by a
    // pixel does not pass. The products wrap around, which is well defined for unsigned numbers.
    auto fill = [](clsDIB& d, uint32_t seed) {
        PixelView v;
        MapDIBPixels(v, d);
        for (int y = 0; y < d.DIBHeight(); ++y)
            for (int x = 0; x < d.DIBWidth(); ++x)
                v(x, y) = ((uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u) ^ seed) & 0xFFFFFFFFu;
    };
    for (const Case& c : cases) {
        clsDIB src, view, whole;
        ASSERT_TRUE(src.CreateBlankDIB(c.sw, c.sh, 32));
        ASSERT_TRUE(view.CreateBlankDIB(c.dw, c.dh, 32));
        ASSERT_TRUE(whole.CreateBlankDIB(c.dw, c.dh, 32));
        fill(src, 0);
        // The partial redraw relies on the view already holding a stretch of the source as it was
        // before the change.
        view.StretchPaintFromDIBtoDIB(src, view, c.halftone);
        // The change: every pixel of the rectangle (display rows) given other colours.
        for (int y = c.top; y < c.bottom; ++y)
            for (int x = c.left; x < c.right; ++x) gdi::SetPixel(src.DIBhDC(), x, y, uint32_t(x * 7 + y * 131) & 0xFFFFFF);
        view.StretchPaintChangedFromDIBtoDIB(src, view, c.halftone, c.left, c.top, c.right, c.bottom);
        whole.StretchPaintFromDIBtoDIB(src, whole, c.halftone);
        const std::string label = std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " + std::to_string(c.dw) +
                                  "x" + std::to_string(c.dh) + (c.halftone ? " halftone" : " nearest");
        // All bytes are compared, so pixels next to the change, which a shrinking stretch mixes
        // from several source pixels, have to be redrawn as well.
        EXPECT_EQ(std::memcmp(view.DIBBitsPtr(), whole.DIBBitsPtr(), size_t(whole.DIBSize())), 0) << label;
        EXPECT_EQ(gdi::GetStretchBltMode(view.DIBhDC()), gdi::BLACKONWHITE) << label;
        // Outside the band along the change nothing was drawn: a pixel far from it kept its bytes
        // even where it would differ (the bitmap is made over with white and redrawn in view).
        int first = 0, last = 0;
        // Gives the target rows from first up to but not including last that the changed source
        // rows can reach. For source rows 0 to 15 of 300 shrunk to 47, 15 * 47 / 300 = 2.35, so
        // only the first few rows are in the band.
        gdi::StretchReach(c.dh, c.sh, c.top, c.bottom, first, last);
        EXPECT_LT(last - first, c.dh) << label << ": the band is not the whole height";
        // The view is made white again without a full stretch, so what the partial redraw leaves
        // alone can be recognised.
        ASSERT_TRUE(view.CreateBlankDIB(c.dw, c.dh, 32, 0xFFFFFF));
        view.StretchPaintChangedFromDIBtoDIB(src, view, c.halftone, c.left, c.top, c.right, c.bottom);
        int untouched = 0;
        // Looks at the middle column and adds one for each row outside the band that is still
        // white.
        for (int y = 0; y < c.dh; ++y)
            if (y < first || y >= last) untouched += gdi::GetPixel(view.DIBhDC(), c.dw / 2, y) == 0xFFFFFFu;
        // The rows outside the band number the height less the band, and all of them have to be
        // untouched.
        EXPECT_EQ(untouched, c.dh - (last - first)) << label;
    }
}

}  // namespace test_clsDIB

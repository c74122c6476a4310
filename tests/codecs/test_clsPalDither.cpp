// Dithering onto a palette: exact palettes, error weights, packed rows, progress and refusals.
#include "pal_test_util.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>

namespace test_clsPalDither {

using namespace paltest;

namespace {

// Adds nothing to PalTest; it gives the tests below their common suite name.
class Dither : public PalTest {};

// A palette of exactly these colours, in this order.
void BuildPalette(clsPal& pal, const std::vector<RGB>& colours) {
    // The palette is taken from a one-row image with one pixel per colour. The colours passed in
    // must differ from each other, because the count check demands one entry for each of them.
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, int(colours.size()), 1, colours));
    pal.CreatePalette256(img);
    ASSERT_EQ(pal.MaxCount(), int(colours.size()));
}

uint8_t Index8(const ByteArray2D& t, int x, int row) { return t(x, row); }
uint8_t Index4(const ByteArray2D& t, int x, int row) {
    // Two pixels share a byte, the even x in the high half. For x = 3 the byte is t(1, row) and
    // the low four bits are the index, so a byte 0x34 gives 4.
    uint8_t b = t(x / 2, row);
    return (x % 2) ? (b & 15) : (b >> 4);
}

std::string Picture(const clsDIB& dib) {
    std::ostringstream os;
    // Prints the highest memory row first, so memory row 0 comes out as the bottom line, as a
    // bottom-up bitmap is seen on screen.
    for (int y = dib.DIBHeight() - 1; y >= 0; --y) {
        for (int x = 0; x < dib.DIBWidth(); ++x) os << PixelAt(dib, x, y) << ' ';
        os << '\n';
    }
    return os.str();
}

std::vector<RGB> RandomImage(int w, int h, const std::vector<RGB>& colours, unsigned seed) {
    // A fixed seed gives the same picture on every run, since the output of mt19937 is laid down
    // by the standard. The colour list must not be empty because its size is the divisor, and some
    // colours may never be drawn.
    std::mt19937 rng(seed);
    std::vector<RGB> px;
    for (int i = 0; i < w * h; ++i) px.push_back(colours[rng() % colours.size()]);
    return px;
}

std::vector<RGB> SomeColours(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::set<uint32_t> seen;
    std::vector<RGB> v;
    while (int(v.size()) < n) {
        // Values in a braced list are evaluated left to right, so red, green and blue take the
        // same random numbers with every compiler.
        RGB c{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
        // The three channels are packed into one 24-bit key, and a colour already seen is drawn
        // again. The result therefore holds n distinct colours.
        if (seen.insert(c.r | c.g << 8 | c.b << 16).second) v.push_back(c);
    }
    return v;
}

// ---- exact palettes ----

TEST_F(Dither, ExactPaletteReproducesTheImage256) {
    for (bool topDown : {false, true}) {
        const int w = 13, h = 7;
        std::vector<RGB> px = RandomImage(w, h, SomeColours(40, 1), 2);
        clsDIB img;
        ASSERT_TRUE(MakeImage(img, w, h, px, topDown, 0));
        clsPal pal;
        pal.CreatePalette256(img);
        // The 91 pixels are drawn at random from 40 colours, so some of these may be absent from
        // the image and the palette may be smaller.
        ASSERT_LE(pal.MaxCount(), 40);
        clsPalDither d;
        EventLog log(d);
        ASSERT_TRUE(d.DitherToPalette256(img, pal, true));
        ByteArray2D t = d.TablePaletteEntryIndices();
        ASSERT_EQ(t.width, 16);  // (13 x 8 + 31) \ 32 x 4
        ASSERT_EQ(t.height, h);
        for (int row = 0; row < h; ++row) {
            // Table row 0 is the bottom picture row whatever the image's own row order.
            int mem = topDown ? h - 1 - row : row;
            for (int x = 0; x < w; ++x) {
                // px is in memory order while the table is in picture order from the bottom. For a
                // top-down image table row 0 belongs to memory row 6, whose pixels start at
                // px[78].
                ASSERT_EQ(Entry(pal, Index8(t, x, row)), px[size_t(mem) * w + x]) << x << "," << row;
                ASSERT_EQ(PixelAt(img, x, mem), px[size_t(mem) * w + x]) << x << "," << row;
            }
            // The three bytes that pad 13 indices to 16 must be zero, so that the table can be
            // written out as bitmap rows without stray data.
            for (int x = w; x < 16; ++x) EXPECT_EQ(t(x, row), 0);
        }
        EXPECT_EQ(log.progress.size(), size_t(h));
        EXPECT_EQ(log.ends, 1);
    }
}

TEST_F(Dither, ExactPaletteReproducesTheImage16) {
    const int w = 9, h = 5;
    clsPal pal;
    pal.CreatePalette16();
    // The image uses only colours read back from the palette, so every pixel has an exact entry,
    // no error arises, and diffusion has nothing to spread.
    std::vector<RGB> colours = Entries(pal);
    std::vector<RGB> px = RandomImage(w, h, colours, 5);
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, w, h, px));
    clsPalDither d;
    ASSERT_TRUE(d.DitherToPalette16(img, pal, true));
    ByteArray2D t = d.TablePaletteEntryIndices();
    ASSERT_EQ(t.width, 8);  // (9 x 4 + 31) \ 32 x 4
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            // Compares the colour behind the index and not the index itself, because RandomImage
            // does not report which entry it drew.
            ASSERT_EQ(colours[Index4(t, x, row)], px[size_t(row) * w + x]) << x << "," << row;
            ASSERT_EQ(PixelAt(img, x, row), px[size_t(row) * w + x]);
        }
}

// ---- error diffusion ----

const RGB kBlack{0, 0, 0}, kRed{255, 0, 0};

// Red 127 is 127 away from black and 128 from red, so it goes to black; 128 goes to red. With
// source (3,1,0) the absolute errors add up to 4, the right share is 3 x 7 / 16 = 1, and the
// neighbour moves from 127 to 128 and to index 1. With (3,0,0) the share would be the same, but
// the sum is only 3.
TEST_F(Dither, ErrorBelowFourIsDropped) {
    // Palette black/red; the right neighbour sits on the red 127/128 border, so a red share of
    // +-1 decides its index. Shares truncate toward zero: (1,1,1) and (2,1,1) carry no visible
    // share either way, (3,0,0) would and is dropped, (3,1,0) passes the threshold.
    struct { RGB src; uint8_t neighbour; int srcIndex, neighbourIndex; } cases[] = {
        {{1, 1, 1}, 127, 0, 0},
        {{2, 1, 1}, 127, 0, 0},
        {{3, 0, 0}, 127, 0, 0},
        {{0, 3, 0}, 127, 0, 0},
        {{3, 1, 0}, 127, 0, 1},
        {{3, 0, 1}, 127, 0, 1},
        {{252, 0, 0}, 128, 1, 1},  // error -3: dropped
        {{252, 1, 0}, 128, 1, 0},  // error (-3, 1, 0): -21/16 -> -1
        {{252, 1, 0}, 129, 1, 1},  // truncation toward zero, not floor (-2 would give 127)
    };
    for (auto c : cases) {
        for (bool eight : {true, false}) {
            clsPal pal;
            BuildPalette(pal, {kBlack, kRed});
            clsDIB img;
            // The image is built anew for each depth because the dither overwrites its pixels; a
            // second run on the same image would find only exact colours.
            ASSERT_TRUE(MakeImage(img, 2, 1, {c.src, RGB{c.neighbour, 0, 0}}));
            clsPalDither d;
            ASSERT_TRUE(eight ? d.DitherToPalette256(img, pal, true) : d.DitherToPalette16(img, pal, true));
            ByteArray2D t = d.TablePaletteEntryIndices();
            // Hides the packing, so that one set of expected indices serves both depths.
            auto at = [&](int x) { return eight ? Index8(t, x, 0) : Index4(t, x, 0); };
            EXPECT_EQ(at(0), c.srcIndex) << c.src << " " << eight;
            EXPECT_EQ(at(1), c.neighbourIndex) << c.src << " " << int(c.neighbour) << " " << eight;
            EXPECT_EQ(PixelAt(img, 0, 0), c.srcIndex ? kRed : kBlack);
            EXPECT_EQ(PixelAt(img, 1, 0), c.neighbourIndex ? kRed : kBlack);
        }
    }
}

// The cases also fix the direction of work: memory rows are handled from 0 upwards and pixels from
// left to right. "Down" here means the next memory row.
TEST_F(Dither, ErrorWeights) {
    // Palette black/red. Each case puts one error on a pixel and checks the index of the pixel
    // that receives one share: border 127/128, so the share is visible to the unit.
    struct Case {
        const char* name;
        int w, h;
        std::vector<uint8_t> reds;  // memory order, memory row 0 first
        // The pixel that receives the share, not the one that causes the error.
        int x, row, expect;
    };
    // Cases come in pairs one unit apart: 121 + 7 = 128 turns red, while 120 + 7 = 127 stays
    // black. Together they pin the share to one exact value. In the down-right pair the two other
    // receivers land exactly on 255, so they leave no error of their own to disturb the pixel
    // under test.
    std::vector<Case> cases = {
        // one row: only to the right, 16 x 7 / 16 = 7
        {"right 7", 2, 1, {16, 121}, 1, 0, 1},
        {"right 7, short", 2, 1, {16, 120}, 1, 0, 0},
        // one column: only to the pixel in the next row, 16 x 5 / 16 = 5
        {"down 5", 1, 2, {16, 123}, 0, 1, 1},
        {"down 5, short", 1, 2, {16, 122}, 0, 1, 0},
        // 48 at (1,0): down-left gets 48 x 3 / 16 = 9
        {"down-left 3", 2, 2, {0, 48, 119, 0}, 0, 1, 1},
        {"down-left 3, short", 2, 2, {0, 48, 118, 0}, 0, 1, 0},
        // 48 at (0,0): right 21 (234 -> 255 exact), down 15 (240 -> 255 exact), down-right 3
        {"down-right 1", 2, 2, {48, 234, 240, 125}, 1, 1, 1},
        {"down-right 1, short", 2, 2, {48, 234, 240, 124}, 1, 1, 0},
        // the last row spreads only to the right
        {"last row", 3, 2, {0, 0, 0, 16, 121, 0}, 1, 1, 1},
    };
    for (auto& c : cases) {
        std::vector<RGB> px;
        for (uint8_t r : c.reds) px.push_back(RGB{r, 0, 0});
        clsPal pal;
        BuildPalette(pal, {kBlack, kRed});
        for (int mode = 0; mode < 2; ++mode) {
            clsDIB img;
            // Both modes start from the same px, but each needs its own image since the dither
            // writes into it.
            ASSERT_TRUE(MakeImage(img, c.w, c.h, px));
            clsPalDither d;
            ASSERT_TRUE(mode == 0 ? d.DitherToPalette256(img, pal, true) : d.DitherToPalette16(img, pal, true));
            ByteArray2D t = d.TablePaletteEntryIndices();
            int got = mode == 0 ? Index8(t, c.x, c.row) : Index4(t, c.x, c.row);
            EXPECT_EQ(got, c.expect) << c.name << (mode ? " (4 bits)" : " (8 bits)") << "\n" << Picture(img);
        }
    }
}

TEST_F(Dither, WithoutDiffusionEachPixelTakesItsNearestEntry) {
    clsPal pal;
    BuildPalette(pal, {kBlack, kRed});
    // With diffusion the second pixel would become red (127 + 7).
    std::vector<RGB> px = {{16, 0, 0}, {127, 0, 0}, {200, 9, 9}};
    for (int mode = 0; mode < 2; ++mode) {
        clsDIB img;
        // The fourth byte is filled with a value that differs from the 0 in the palette entries,
        // so it shows whether a pixel was replaced whole or only in its three colours.
        ASSERT_TRUE(MakeImage(img, 3, 1, px, false, 0x5A));
        clsPalDither d;
        ASSERT_TRUE(mode == 0 ? d.DitherToPalette256(img, pal, false) : d.DitherToPalette16(img, pal, false));
        ByteArray2D t = d.TablePaletteEntryIndices();
        int expect[3] = {0, 0, 1};
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(mode == 0 ? Index8(t, x, 0) : Index4(t, x, 0), expect[x]) << x;
            EXPECT_EQ(PixelAt(img, x, 0), expect[x] ? kRed : kBlack) << x;
            EXPECT_EQ(FourthAt(img, x, 0), 0x5A) << "fourth byte stays, mode " << mode;
        }
        // With diffusion the pixel becomes the entry, its 0 fourth byte included.
        clsDIB img2;
        ASSERT_TRUE(MakeImage(img2, 3, 1, px, false, 0x5A));
        ASSERT_TRUE(mode == 0 ? d.DitherToPalette256(img2, pal, true) : d.DitherToPalette16(img2, pal, true));
        // The earlier t is a copy and does not follow the new run, so the table has to be fetched
        // again.
        t = d.TablePaletteEntryIndices();
        EXPECT_EQ(mode == 0 ? Index8(t, 1, 0) : Index4(t, 1, 0), 1);
        for (int x = 0; x < 3; ++x) EXPECT_EQ(FourthAt(img2, x, 0), 0) << x << " mode " << mode;
    }
}

TEST_F(Dither, RunsReuseTheIndexAcrossRowEnds) {
    // Two rows of one colour: same result as a fresh search each time.
    clsPal pal;
    // Sixteen greys lie 255 / 15 = 17 apart, so the image colour is exactly entry 1. No error is
    // carried, and each of the six pixels must give the same index.
    pal.CreateGrays(16);
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 3, 2, std::vector<RGB>(6, RGB{17, 17, 17})));
    clsPalDither d;
    ASSERT_TRUE(d.DitherToPalette256(img, pal, true));
    ByteArray2D t = d.TablePaletteEntryIndices();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(t(x, y), 1);
}

// ---- events ----

TEST_F(Dither, OneRowRaisesNoProgress) {
    clsPal pal;
    pal.CreatePalette16();
    for (int which = 0; which < 3; ++which) {
        clsDIB img;
        ASSERT_TRUE(MakeImage(img, 4, 1, {{0, 0, 0}, {255, 255, 255}, {9, 9, 9}, {0, 0, 0}}));
        clsPalDither d;
        EventLog log(d);
        bool ok = which == 0 ? d.DitherToPalette256(img, pal, true)
                  : which == 1 ? d.DitherToPalette16(img, pal, true)
                               : d.DitherToPalette01(img, pal);
        EXPECT_TRUE(ok);
        // The two diffusing dithers measure progress against height - 1, which is 0 for a single
        // row, and report nothing. The 1-bit dither divides by the height and reports 0 / 1 = 0.
        // The end event comes in all three cases.
        EXPECT_EQ(log.progress, which == 2 ? std::vector<int32_t>{0} : std::vector<int32_t>{}) << which;
        EXPECT_EQ(log.ends, 1) << which;
    }
}

TEST_F(Dither, ProgressPerRow) {
    clsPal pal;
    pal.CreatePalette2();
    // These values are row x 100 / (height - 1), with halves rounded to the even number: 1 / 8 is
    // 12.5 and gives 12, 3 / 8 is 37.5 and gives 38. The last row reaches 100.
    const std::vector<int32_t> nine = {0, 12, 25, 38, 50, 62, 75, 88, 100};
    for (int which = 0; which < 3; ++which) {
        clsDIB img;
        ASSERT_TRUE(MakeImage(img, 2, 9, std::vector<RGB>(18, RGB{200, 200, 200})));
        clsPalDither d;
        EventLog log(d);
        ASSERT_TRUE(which == 0 ? d.DitherToPalette256(img, pal, true)
                    : which == 1 ? d.DitherToPalette16(img, pal, true)
                                 : d.DitherToPalette01(img, pal));
        if (which < 2)
            EXPECT_EQ(log.progress, nine) << which;
        else  // row / height: 0, 11.1, 22.2, 33.3, 44.4, 55.6, 66.7, 77.8, 88.9
            EXPECT_EQ(log.progress, (std::vector<int32_t>{0, 11, 22, 33, 44, 56, 67, 78, 89}));
        EXPECT_EQ(log.ends, 1);
    }
    // Halves to even on the 1-bit dither: height 8 gives 12.5 and 37.5.
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 1, 8, std::vector<RGB>(8)));
    clsPalDither d;
    EventLog log(d);
    ASSERT_TRUE(d.DitherToPalette01(img, pal));
    // Rows are divided by the height here, so the last of eight rows gives 87.5, rounded to 88,
    // and 100 is not reached.
    EXPECT_EQ(log.progress, (std::vector<int32_t>{0, 12, 25, 38, 50, 62, 75, 88}));
}

// ---- failures ----

TEST_F(Dither, NoBitmapGivesFalseAndNoEvent) {
    clsPal pal;
    pal.CreatePalette2();
    clsDIB none;
    clsPalDither d;
    EventLog log(d);
    EXPECT_FALSE(d.DitherToPalette256(none, pal, true));
    EXPECT_FALSE(d.DitherToPalette16(none, pal, true));
    EXPECT_FALSE(d.DitherToPalette01(none, pal));
    EXPECT_TRUE(log.progress.empty());
    EXPECT_EQ(log.ends, 0);
    // No run has succeeded on this object, so there is no table to hand out either.
    EXPECT_FALSE(d.TablePaletteEntryIndices().Allocated());
}

TEST_F(Dither, PaletteWithoutNearestSearchFails) {
    clsPal pal;
    uint8_t* e = pal.CreateBlankPalette(2);
    // Entries are four bytes long, so bytes 4 to 6 are the colours of entry 1, which becomes
    // white. Writing through the pointer fills in the colours but builds no nearest-colour search.
    e[4] = e[5] = e[6] = 255;
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 2, 2, {{10, 20, 30}, {10, 20, 30}, {0, 0, 0}, {5, 5, 5}}));
    clsPalDither d;
    EventLog log(d);
    EXPECT_FALSE(d.DitherToPalette256(img, pal, true));
    EXPECT_FALSE(d.DitherToPalette16(img, pal, true));
    EXPECT_EQ(log.ends, 0);
    // The refusal must come before any pixel is written back, so that the caller keeps a usable
    // image.
    EXPECT_EQ(PixelAt(img, 0, 0), (RGB{10, 20, 30}));  // unchanged
    clsPal empty;
    EXPECT_FALSE(d.DitherToPalette256(img, empty, true));
    EXPECT_FALSE(d.DitherToPalette01(img, empty));  // no entry 0 to look at
    EXPECT_EQ(log.ends, 0);
}

TEST_F(Dither, CountCutBelowTheBuiltPaletteFails) {
    // The built palette answers index 3 but only 2 entries are counted now.
    clsPal pal;
    pal.CreateGrays(4);
    // Lowers only the count; the search built for 0, 85, 170 and 255 stays as it was. White is
    // still answered with index 3, which now lies outside the two counted entries.
    pal.MaxCount(2);
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 2, 1, {{0, 0, 0}, {255, 255, 255}}));
    clsPalDither d;
    EventLog log(d);
    EXPECT_FALSE(d.DitherToPalette256(img, pal, true));
    EXPECT_EQ(log.ends, 0);
    EXPECT_EQ(PixelAt(img, 1, 0), (RGB{255, 255, 255}));
}

TEST_F(Dither, SixteenWithAnIndexAboveFifteenFails) {
    clsPal pal;
    // With 256 greys the index equals the grey value, so 200 asks for an index that four bits
    // cannot hold.
    pal.CreateGrays(256);
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 2, 1, {{3, 3, 3}, {200, 200, 200}}));
    clsPalDither d;
    EventLog log(d);
    EXPECT_FALSE(d.DitherToPalette16(img, pal, true));
    EXPECT_EQ(log.ends, 0);
    clsDIB low;
    // The refusal depends on the indices found and not on the size of the palette: the same 256
    // greys are accepted when the image needs only 3 and 15. These pack into one byte as 3 x 16 +
    // 15 = 0x3F.
    ASSERT_TRUE(MakeImage(low, 2, 1, {{3, 3, 3}, {15, 15, 15}}));
    EXPECT_TRUE(d.DitherToPalette16(low, pal, true));
    EXPECT_EQ(d.TablePaletteEntryIndices()(0, 0), 0x3F);
}

TEST_F(Dither, InPlaceDithersNeed32BitMemory) {
    // The palette is 256 entries of four bytes. The single row holds the indices 0 and 1, padded
    // to four bytes, and entry 1 is made white below.
    std::vector<uint8_t> pal8(1024, 0), bits = {0, 1, 0, 0};
    pal8[4] = pal8[5] = pal8[6] = 255;
    clsDIB img;
    ASSERT_TRUE(img.CreateDIBFromArray(2, 1, 8, bits, pal8));
    clsPal pal;
    pal.CreatePalette2();
    clsPalDither d;
    EXPECT_FALSE(d.DitherToPalette16(img, pal, true));
    EXPECT_FALSE(d.DitherToPalette01(img, pal));
    // The 8-bit dither reads any depth through its working copy.
    ASSERT_TRUE(d.DitherToPalette256(img, pal, true));
    ByteArray2D t = d.TablePaletteEntryIndices();
    EXPECT_EQ(t(0, 0), 0);
    EXPECT_EQ(t(1, 0), 1);
    pal.ClearUp();
}

// ---- packing ----

TEST_F(Dither, FourBitsOddWidth) {
    clsPal pal;
    pal.CreatePalette16();
    std::vector<RGB> c = Entries(pal);
    // indices 1, 2, 3, 4, 15 / 9, 10, 11, 12, 14
    std::vector<RGB> px = {c[1], c[2], c[3], c[4], c[15], c[9], c[10], c[11], c[12], c[14]};
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 5, 2, px));
    clsPalDither d;
    ASSERT_TRUE(d.DitherToPalette16(img, pal, true));
    ByteArray2D t = d.TablePaletteEntryIndices();
    ASSERT_EQ(t.width, 4);
    ASSERT_EQ(t.height, 2);
    EXPECT_EQ((std::vector<uint8_t>(t.data.begin(), t.data.end())),
              (std::vector<uint8_t>{0x12, 0x34, 0xF0, 0, 0x9A, 0xBC, 0xE0, 0}));
}

TEST_F(Dither, OneBitWidthTen) {
    // black = 0 with entry 0 black; pixels 8 and 9 white and black.
    const RGB K{0, 0, 0}, W{255, 255, 255}, G{1, 1, 1};
    // The leftmost pixel is the highest bit of its byte. G differs from black by one unit and
    // still counts as white, so pixel 7 sets the last bit of 0xB1. In the second row only pixel 9
    // is white, which is bit 6 of the second byte, 0x40.
    std::vector<RGB> px = {W, K, W, W, K, K, K, G, W, K,  // 1011 0001 | 10
                           K, K, K, K, K, K, K, K, K, W};
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 10, 2, px));
    clsPal pal;
    pal.CreatePalette2();
    clsPalDither d;
    ASSERT_TRUE(d.DitherToPalette01(img, pal));
    ByteArray2D t = d.TablePaletteEntryIndices();
    ASSERT_EQ(t.width, 4);
    EXPECT_EQ((std::vector<uint8_t>(t.data.begin(), t.data.end())),
              (std::vector<uint8_t>{0xB1, 0x80, 0, 0, 0x00, 0x40, 0, 0}));
    EXPECT_EQ(PixelAt(img, 7, 0), G);  // the 1-bit dither leaves the image alone

    // Entry 0 white, entry 1 black: black pixels give 1, all others (dark grey too) 0.
    pal.rgbR(0, 255); pal.rgbG(0, 255); pal.rgbB(0, 255);
    pal.rgbR(1, 0); pal.rgbG(1, 0); pal.rgbB(1, 0);
    // The palette was changed through its setters without a rebuild, and the 1-bit dither follows
    // the new colours. Each pixel bit flips, 0xB1 becoming 0x4E, but the six unused bits after
    // pixel 9 stay 0.
    ASSERT_TRUE(d.DitherToPalette01(img, pal));
    t = d.TablePaletteEntryIndices();
    EXPECT_EQ((std::vector<uint8_t>(t.data.begin(), t.data.end())),
              (std::vector<uint8_t>{0x4E, 0x40, 0, 0, 0xFF, 0x80, 0, 0}));
}

TEST_F(Dither, ClearUpAndCopies) {
    clsPal pal;
    pal.CreatePalette2();
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 3, 1, {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}}));
    clsPalDither d;
    ASSERT_TRUE(d.DitherToPalette256(img, pal, true));
    ByteArray2D a = d.TablePaletteEntryIndices();
    // Changes only the returned table; the reads below must still see the one held by the dither.
    a(0, 0) = 7;
    EXPECT_EQ(d.TablePaletteEntryIndices()(0, 0), 0);  // a copy
    EXPECT_EQ(d.TablePaletteEntryIndices()(1, 0), 1);
    d.ClearUp();
    EXPECT_FALSE(d.TablePaletteEntryIndices().Allocated());
    EXPECT_EQ(d.TablePaletteEntryIndices().width, 0);
    // Clearing an object that is already empty has to be harmless.
    d.ClearUp();
}

// ---- whole pipeline ----

std::vector<RGB> Gradient(int w, int h) {
    // Width and height must be at least 2, because w - 1 and h - 1 are divisors. Red grows along x
    // and green along y, while blue wraps at 256 and brings in sharp jumps.
    std::vector<RGB> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.push_back(RGB{uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), uint8_t((x * 5 + y * 3) & 255)});
    return px;
}

TEST_F(Dither, OptimalSixteenLeavesAtMostSixteenColours) {
    const int w = 64, h = 48;
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, w, h, Gradient(w, h)));
    clsPal pal;
    pal.CreateOptimal(img, 16, 8, -1);
    ASSERT_LE(pal.MaxCount(), 16);
    for (int depth : {8, 4}) {
        // The palette is built once from an untouched image, and each depth then dithers its own
        // copy.
        clsDIB work;
        ASSERT_TRUE(MakeImage(work, w, h, Gradient(w, h)));
        clsPalDither d;
        ASSERT_TRUE(depth == 8 ? d.DitherToPalette256(work, pal, true) : d.DitherToPalette16(work, pal, true));
        ByteArray2D t = d.TablePaletteEntryIndices();
        std::set<uint32_t> colours;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                RGB p = PixelAt(work, x, y);
                colours.insert(p.r | p.g << 8 | p.b << 16);
                int idx = depth == 8 ? Index8(t, x, y) : Index4(t, x, y);
                ASSERT_LT(idx, pal.MaxCount());
                // Ties the two results together: the colour written into the image must be the
                // entry the table names for that pixel.
                ASSERT_EQ(Entry(pal, idx), p) << x << "," << y;
            }
        EXPECT_LE(colours.size(), 16u);
        // Guards against a result in which the whole gradient falls onto a single colour and the
        // upper limit passes for no good reason.
        EXPECT_GE(colours.size(), 2u);
    }
}

TEST_F(Dither, DiffusionKeepsTheMeanOfAFlatArea) {
    // A flat grey between two palette greys is dithered into a mix of both.
    clsPal pal;
    pal.CreateGrays(4);  // 0, 85, 170, 255
    clsDIB img;
    // 128 is 42 from 170 and 43 from 85, so the first pixel takes 170 with error -42. Its right
    // neighbour receives -42 x 7 / 16 = -18 and, at 110, takes 85. This alternation produces the
    // mix.
    ASSERT_TRUE(MakeImage(img, 32, 32, std::vector<RGB>(1024, RGB{128, 128, 128})));
    clsPalDither d;
    ASSERT_TRUE(d.DitherToPalette256(img, pal, true));
    std::map<int, int> hist;
    long sum = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            hist[PixelAt(img, x, y).r]++;
            sum += PixelAt(img, x, y).r;
        }
    EXPECT_GE(hist[85] + hist[170], 1000);
    EXPECT_GT(hist[85], 300);
    EXPECT_GT(hist[170], 300);
    // The mean is not kept exactly: shares are truncated toward zero, and the last row has no row
    // below it to take its shares. The tolerance of 3 leaves room for that.
    EXPECT_NEAR(double(sum) / 1024, 128, 3);
}

// The table and palette written as an 8-bit BMP by hand, read back by ImageMagick.
TEST_F(Dither, HandWrittenBmpReadsBackWithImageMagick) {
    if (std::system("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick";
    const int w = 5, h = 3;
    std::vector<RGB> px = RandomImage(w, h, {{255, 0, 0}, {0, 128, 0}, {10, 20, 200}, {250, 250, 0}}, 9);
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, w, h, px));
    clsPal pal;
    // The image has at most four colours and the limit is 256, so the palette can hold them all
    // and the picture read back can be compared with the original px.
    pal.CreateOptimal(img, 256, 8, -1);
    clsPalDither d;
    ASSERT_TRUE(d.DitherToPalette256(img, pal, true));
    ByteArray2D t = d.TablePaletteEntryIndices();
    ASSERT_EQ(t.width, 8);

    std::vector<uint8_t> file;
    // Writes the low byte first whatever the byte order of the machine, as the BMP format
    // requires.
    auto put16 = [&](uint32_t v) { file.push_back(uint8_t(v)); file.push_back(uint8_t(v >> 8)); };
    auto put32 = [&](uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
    // The file header, the info header and 256 entries of four bytes make an offset of 1078. The
    // table adds 3 rows of 8 bytes, for 1102 in all.
    const uint32_t offset = 14 + 40 + 1024, size = offset + uint32_t(t.data.size());
    file.push_back('B'); file.push_back('M');
    put32(size); put32(0); put32(offset);
    // A positive height marks the rows as bottom-up, which fits a table whose row 0 is the bottom
    // picture row.
    put32(40); put32(w); put32(h); put16(1); put16(8);
    // The zeros include the compression field, meaning none, and the number of colours used, where
    // 0 stands for the full 256. That is why all 1024 palette bytes are written next.
    for (int i = 0; i < 6; ++i) put32(0);
    const uint8_t* e = pal.PalettePtr();
    file.insert(file.end(), e, e + 1024);
    file.insert(file.end(), t.data.begin(), t.data.end());
    ASSERT_EQ(file.size(), size);

    std::string path = ::testing::TempDir() + "orvik_pal_test.bmp";
    {
        // The inner block closes the stream, which flushes the file before the external program
        // opens it.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    std::string cmd = "convert '" + path + "' -depth 8 txt:- 2>/dev/null";
    FILE* f = popen(cmd.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[512];
    int seen = 0;
    while (fgets(line, sizeof line, f)) {
        int x, y, r, g, b;
        // Lines that are not pixels, such as the header of the text format, do not match all five
        // numbers and are passed over.
        if (std::sscanf(line, "%d,%d: (%d,%d,%d", &x, &y, &r, &g, &b) != 5) continue;
        ASSERT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << line;
        // ImageMagick rows run top-down; memory row 0 is the bottom picture row.
        RGB want = px[size_t(h - 1 - y) * w + x];
        EXPECT_EQ((RGB{uint8_t(r), uint8_t(g), uint8_t(b)}), want) << line;
        ++seen;
    }
    pclose(f);
    std::remove(path.c_str());
    // Without this count, a converter that printed nothing would let the test pass, since the loop
    // would never compare a pixel.
    EXPECT_EQ(seen, w * h);
}

// Not a timing assertion: a photo-sized run must finish, and it shows the cost when run alone
// (--gtest_also_run_disabled_tests).
TEST_F(Dither, DISABLED_PhotoSized) {
    const int w = 4000, h = 3000;
    clsDIB img;
    ASSERT_TRUE(img.CreateBlankDIB(w, h));
    // One pointer can run through the whole image because rows of four-byte pixels need no
    // padding.
    uint8_t* p = img.DIBBitsPtr();
    std::mt19937 rng(1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 4) {
            // The noise on top of the ramps yields many distinct colours, which makes the palette
            // work as hard as it would on a photo. Sums above 255 wrap in the cast.
            p[0] = uint8_t((x * 255) / w + (rng() & 7));
            p[1] = uint8_t((y * 255) / h + (rng() & 7));
            p[2] = uint8_t(((x + y) * 127) / (w + h) + (rng() & 15));
        }
    auto t0 = std::chrono::steady_clock::now();
    clsPal pal;
    pal.CreateOptimal(img, 256, 8, -1);
    auto t1 = std::chrono::steady_clock::now();
    clsPalDither d;
    ASSERT_TRUE(d.DitherToPalette256(img, pal, true));
    auto t2 = std::chrono::steady_clock::now();
    auto ms = [](auto a, auto b) { return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count(); };
    std::printf("CreateOptimal %lld ms, DitherToPalette256 %lld ms\n", (long long)ms(t0, t1), (long long)ms(t1, t2));
}

}  // namespace

}  // namespace test_clsPalDither

// Tile, BlendIn, BlendIn_Masked, Texturize, Emboss and Engrave on tiny bitmaps.
#include <gtest/gtest.h>

#include <vector>

#include "tests/filters/filter_test_util.h"

namespace test_blend {

using namespace filter_test;

namespace {

// Repeats v in the three colour bytes, so v must lie in 0 to 255: 128 gives 0x808080. The fourth
// byte is 0.
constexpr uint32_t Grey(int v) { return uint32_t(v) * 0x010101u; }
// A stored pixel (blue in the low byte) from its channels.
constexpr uint32_t BGR(int b, int g, int r) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// Gives a braced list a type, since the commas of a bare list would split the arguments of the
// EXPECT macros.
std::vector<int32_t> Series(std::initializer_list<int32_t> v) { return v; }

}  // namespace

// ---------------------------------------------------------------- Tile

TEST(Tile, StartsAtTheTopLeftOfThePicture) {
    clsDIB tile, dest;
    // Tile memory row 1 is its top row in the picture.
    ASSERT_TRUE(MakeRows(tile, 2, 2, {0x000001, 0x000002, 0x000003, 0x000004}, 0x7F));
    // The odd size cuts the second repeat of the tile in both directions.
    ASSERT_TRUE(MakeUniform(dest, 3, 3, 0xFFFFFF));
    clsDIBFilter f;
    Recorder rec(f);
    f.Tile(tile, dest);
    // Picture rows from the top: tile top, tile bottom, tile top; memory row 2 is the top.
    const uint32_t want[3][3] = {{3, 4, 3}, {1, 2, 1}, {3, 4, 3}};  // memory rows 2, 1, 0
    // Here y counts picture rows from the top, so 2 - y is the memory row. The destination starts
    // with a fourth byte of 0, so finding 0x7F shows that Tile copies whole pixels.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At(dest, x, 2 - y), 0x7F000000u | want[y][x]) << x << "," << y;
    // Tile raises neither event, even when it has painted.
    EXPECT_TRUE(rec.percents.empty());
    EXPECT_EQ(rec.ends, 0);
}

TEST(Tile, TileWithoutBitmapOrDestinationWithoutBitmapDoNothing) {
    clsDIB tile, dest, none;
    ASSERT_TRUE(MakeUniform(dest, 2, 2, 0x123456));
    ASSERT_TRUE(MakeUniform(tile, 1, 1, 0x000000));
    clsDIBFilter f;
    Recorder rec(f);
    f.Tile(none, dest);
    // A tile without a bitmap leaves the old colour standing.
    EXPECT_EQ(At(dest, 1, 1), 0x123456u);
    f.Tile(tile, none);
    EXPECT_FALSE(none.DIBhDIB());
    EXPECT_TRUE(rec.percents.empty());
    EXPECT_EQ(rec.ends, 0);
}

TEST(Tile, LargerTileIsCutByTheDestination) {
    clsDIB tile, dest;
    ASSERT_TRUE(MakeRows(tile, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Smaller than the tile in both directions, so the tile's third column and its memory row 0,
    // holding 1 to 3, must not appear.
    ASSERT_TRUE(MakeUniform(dest, 2, 2, 0xFFFFFF));
    clsDIBFilter f;
    f.Tile(tile, dest);
    // The tile's top-left 2 x 2: its memory rows 2 (top) and 1.
    EXPECT_EQ(At(dest, 0, 1), 7u);
    EXPECT_EQ(At(dest, 1, 1), 8u);
    EXPECT_EQ(At(dest, 0, 0), 4u);
    EXPECT_EQ(At(dest, 1, 0), 5u);
}

// ---------------------------------------------------------------- BlendIn

TEST(BlendIn, HalfWayTiesGoToEven) {
    clsDIB dest, src;
    ASSERT_TRUE(MakeUniform(dest, 1, 1, BGR(10, 20, 30), 0x7F));
    ASSERT_TRUE(MakeUniform(src, 1, 1, BGR(11, 21, 31), 0x01));
    clsDIBFilter f;
    f.BlendIn(dest, src, 50);
    // The channels come to 10.5, 20.5 and 30.5; rounding halves up would give 11, 21 and 31. The
    // fourth byte stays the destination's 0x7F.
    EXPECT_EQ(At(dest, 0, 0), 0x7F000000u | BGR(10, 20, 30));
}

TEST(BlendIn, Table) {
    // Here t is the percent, d the destination and s the source. The result is d x (1 - t / 100) +
    // s x t / 100, rounded and clamped: 25 percent of 200 over 100 is 75 + 50 = 125. Percents
    // outside 0 to 100 extrapolate.
    struct Case { int t; int d, s, want; };
    const Case cases[] = {
        {0, 100, 200, 100},   // nothing of the source
        {100, 100, 200, 200}, // the source itself
        {25, 100, 200, 125},
        {50, 0, 255, 128},    // 127.5 to even
        {50, 0, 253, 126},    // 126.5 to even
        {10, 0, 5, 1},        // t = single(0.1): 0.50000001 rounds up
        {1, 0, 150, 1},       // t = single(0.01): 1.49999997 rounds down
        {200, 200, 50, 0},    // t = 2, k = -1: clamped below
        {200, 10, 200, 255},  // clamped above
        {-100, 100, 0, 200},  // t = -1, k = 2
    };
    for (const Case& c : cases) {
        // New bitmaps for each case, because BlendIn writes its result into the destination.
        clsDIB dest, src;
        ASSERT_TRUE(MakeUniform(dest, 1, 1, Grey(c.d)));
        ASSERT_TRUE(MakeUniform(src, 1, 1, Grey(c.s)));
        clsDIBFilter f;
        f.BlendIn(dest, src, c.t);
        EXPECT_EQ(At(dest, 0, 0), Grey(c.want)) << c.t << " " << c.d << " " << c.s;
    }
}

TEST(BlendIn, DefaultIsHalf) {
    clsDIB dest, src;
    ASSERT_TRUE(MakeUniform(dest, 1, 1, Grey(100)));
    ASSERT_TRUE(MakeUniform(src, 1, 1, Grey(201)));
    clsDIBFilter f;
    f.BlendIn(dest, src);
    EXPECT_EQ(At(dest, 0, 0), Grey(150));  // 150.5 to even
}

TEST(BlendIn, ChannelsMixSeparately) {
    clsDIB dest, src;
    ASSERT_TRUE(MakeUniform(dest, 1, 1, BGR(0, 100, 200)));
    ASSERT_TRUE(MakeUniform(src, 1, 1, BGR(200, 0, 100)));
    clsDIBFilter f;
    f.BlendIn(dest, src, 25);
    // At 25 percent blue is 0 + 50, green 75 + 0 and red 150 + 25. Three different results would
    // expose swapped channels.
    EXPECT_EQ(At(dest, 0, 0), BGR(50, 75, 175));
}

TEST(BlendIn, LargerSourceChangesOnlyTheBottomLeftOverlapAndReportsPastHundred) {
    clsDIB dest, src;
    ASSERT_TRUE(MakeUniform(dest, 3, 2, Grey(0), 0x7F));
    ASSERT_TRUE(MakeUniform(src, 2, 3, Grey(200)));
    clsDIBFilter f;
    Recorder rec(f);
    f.BlendIn(dest, src, 50);
    // The overlap is two columns by two rows counted from memory row 0. Column 2 has no source
    // pixel and keeps its value.
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(At(dest, 0, y), 0x7F000000u | Grey(100));
        EXPECT_EQ(At(dest, 1, y), 0x7F000000u | Grey(100));
        EXPECT_EQ(At(dest, 2, y), 0x7F000000u | Grey(0));
    }
    // Progress runs over the source's three rows but divides by the destination's height less 1,
    // here 1, so row 2 reports 200.
    EXPECT_EQ(rec.percents, Series({0, 100, 200}));
    EXPECT_EQ(rec.ends, 1);
}

TEST(BlendIn, SmallerSourceStopsAtItsOwnRowsAndDividesByTheDestinationHeight) {
    clsDIB dest, src, other;
    ASSERT_TRUE(MakeUniform(dest, 2, 3, Grey(0)));
    ASSERT_TRUE(MakeUniform(src, 1, 2, Grey(200)));
    clsDIBFilter f;
    // A member that stores its percent leaves 100 behind.
    ASSERT_TRUE(MakeUniform(other, 1, 3, Grey(9)));
    f.Emboss(other);
    ASSERT_EQ(FilterAccess::LastPercent(f), 100);
    // Connected after Emboss, so the list below holds BlendIn's events alone.
    Recorder rec(f);
    f.BlendIn(dest, src, 50);
    EXPECT_EQ(At(dest, 0, 0), Grey(100));
    EXPECT_EQ(At(dest, 0, 1), Grey(100));
    EXPECT_EQ(At(dest, 0, 2), Grey(0));
    EXPECT_EQ(At(dest, 1, 0), Grey(0));
    // Two source rows divided by 3 - 1 give 0 and 50; the series stops short of 100, yet the end
    // is still raised.
    EXPECT_EQ(rec.percents, Series({0, 50}));
    EXPECT_EQ(rec.ends, 1);
    EXPECT_EQ(FilterAccess::LastPercent(f), 100);  // not stored
}

TEST(BlendIn, TransparentColourOfTheSourceIsLeftOut) {
    clsDIB dest, src;
    ASSERT_TRUE(MakeUniform(dest, 2, 1, Grey(0)));
    // Pure red (&H0000FF) at column 0, near red at column 1.
    ASSERT_TRUE(MakeRows(src, 2, 1, {BGR(0, 0, 255), BGR(0, 0, 254)}));
    clsDIBFilter f;
    Recorder rec(f);
    // The transparent colour has red in its low byte, whereas the stored pixel has it in the
    // third, so 0x0000FF matches BGR(0, 0, 255). The match is exact: red 254 is blended, and at
    // 100 percent it replaces the destination.
    f.BlendIn(dest, src, 100, 0x0000FF);
    EXPECT_EQ(At(dest, 0, 0), Grey(0));
    EXPECT_EQ(At(dest, 1, 0), BGR(0, 0, 254));
    EXPECT_TRUE(rec.percents.empty());  // one-row destination
    EXPECT_EQ(rec.ends, 1);
    // Any negative value spares nothing.
    f.BlendIn(dest, src, 100, -5);
    EXPECT_EQ(At(dest, 0, 0), BGR(0, 0, 255));
}

TEST(BlendIn, MissingBitmapRaisesNothing) {
    clsDIB dest, src, none;
    ASSERT_TRUE(MakeUniform(dest, 2, 2, Grey(0)));
    ASSERT_TRUE(MakeUniform(src, 2, 2, Grey(200)));
    clsDIBFilter f;
    Recorder rec(f);
    // Either bitmap missing stops the call before any event, ProgressEnd included.
    f.BlendIn(none, src);
    f.BlendIn(dest, none);
    EXPECT_EQ(At(dest, 1, 1), Grey(0));
    EXPECT_TRUE(rec.percents.empty());
    EXPECT_EQ(rec.ends, 0);
}

// ---------------------------------------------------------------- BlendIn_Masked

TEST(BlendInMasked, OutsideTheShapeOnlyWhereImageIsBlackAndMaskWhite) {
    clsDIB dest, src, mask;
    ASSERT_TRUE(MakeUniform(dest, 4, 1, Grey(100), 0x7F));
    // The four columns pair a black or grey image pixel with a white or black mask pixel, covering
    // each combination once.
    ASSERT_TRUE(MakeRows(src, 4, 1, {Grey(0), Grey(0), Grey(200), Grey(200)}));
    ASSERT_TRUE(MakeRows(mask, 4, 1, {Grey(255), Grey(0), Grey(255), Grey(0)}));
    clsDIBFilter f;
    Recorder rec(f);
    f.BlendIn_Masked(dest, src, mask, 50);
    EXPECT_EQ(At(dest, 0, 0), 0x7F000000u | Grey(100));  // outside: left
    EXPECT_EQ(At(dest, 1, 0), 0x7F000000u | Grey(50));   // black inside the shape darkens
    // A white mask alone does not spare the pixel: the image is not black here, so it mixes to
    // (100 + 200) / 2.
    EXPECT_EQ(At(dest, 2, 0), 0x7F000000u | Grey(150));
    EXPECT_EQ(At(dest, 3, 0), 0x7F000000u | Grey(150));
    EXPECT_TRUE(rec.percents.empty());
    EXPECT_EQ(rec.ends, 1);
}

TEST(BlendInMasked, NearlyBlackOrNearlyWhiteIsInside) {
    clsDIB dest, src, mask;
    ASSERT_TRUE(MakeUniform(dest, 2, 1, Grey(100)));
    ASSERT_TRUE(MakeRows(src, 2, 1, {BGR(0, 0, 1), Grey(0)}));
    ASSERT_TRUE(MakeRows(mask, 2, 1, {Grey(255), BGR(255, 254, 255)}));
    clsDIBFilter f;
    f.BlendIn_Masked(dest, src, mask, 100);
    // Column 0 is one step off black in the image, column 1 one step off white in the mask. Both
    // count as inside, and at 100 percent they take the source colour.
    EXPECT_EQ(At(dest, 0, 0), BGR(0, 0, 1));
    EXPECT_EQ(At(dest, 1, 0), Grey(0));
}

TEST(BlendInMasked, ProgressIsNotStored) {
    clsDIB dest, src, mask;
    ASSERT_TRUE(MakeUniform(dest, 2, 3, Grey(100)));
    ASSERT_TRUE(MakeUniform(src, 2, 3, Grey(50)));
    ASSERT_TRUE(MakeUniform(mask, 2, 3, Grey(0)));
    clsDIBFilter f;
    Recorder rec(f);
    // A percent of 0 changes no pixel, but the rows are still walked and reported.
    f.BlendIn_Masked(dest, src, mask, 0);
    EXPECT_EQ(At(dest, 1, 2), Grey(100));
    EXPECT_EQ(rec.percents, Series({0, 50, 100}));
    EXPECT_EQ(rec.ends, 1);
    // The last value raised was 100, so the 0 here shows that the percent was not kept.
    EXPECT_EQ(FilterAccess::LastPercent(f), 0);
}

TEST(BlendInMasked, SizeMismatchOrMissingBitmapChangesNothing) {
    clsDIB dest, src, mask, narrow, shortSrc, none;
    ASSERT_TRUE(MakeUniform(dest, 3, 2, Grey(100)));
    ASSERT_TRUE(MakeUniform(src, 3, 2, Grey(0)));
    ASSERT_TRUE(MakeUniform(mask, 3, 2, Grey(0)));
    ASSERT_TRUE(MakeUniform(narrow, 2, 2, Grey(0)));
    ASSERT_TRUE(MakeUniform(shortSrc, 3, 1, Grey(0)));
    clsDIBFilter f;
    Recorder rec(f);
    // Each call breaks one condition: a mask too narrow, a source one row short, no mask bitmap,
    // no destination bitmap.
    f.BlendIn_Masked(dest, src, narrow);
    f.BlendIn_Masked(dest, shortSrc, mask);
    f.BlendIn_Masked(dest, src, none);
    f.BlendIn_Masked(none, src, mask);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At(dest, x, y), Grey(100));
    EXPECT_TRUE(rec.percents.empty());
    EXPECT_EQ(rec.ends, 0);
}

// ---------------------------------------------------------------- Texturize

TEST(Texturize, Table) {
    // Each channel c becomes clamp(c x round(t / 128) + t - 128).
    struct Case { int t; int c; int want; };
    // With t = 255 the factor rounds from 1.99 to 2 and the offset is 127, so 40 gives 207 and 77
    // gives 281, clamped to 255. With t = 65 the factor is 1 and the offset -63, so 100 gives 37.
    const Case cases[] = {
        {128, 77, 77}, {0, 77, 0}, {255, 77, 255}, {255, 40, 207},
        {64, 100, 0},     // 64 / 128 = 0.5 goes to 0
        {65, 100, 37}, {191, 100, 163},
        {192, 50, 164},   // 1.5 goes to 2
        {192, 100, 255},
    };
    for (const Case& k : cases) {
        clsDIB tex, img;
        // Only the blue byte of the texture counts.
        ASSERT_TRUE(MakeUniform(tex, 1, 1, BGR(k.t, 3, 250)));
        // The image is larger than the one-pixel texture, so the texture has to repeat; the
        // image's fourth byte must survive.
        ASSERT_TRUE(MakeUniform(img, 2, 2, Grey(k.c), 0x7F));
        clsDIBFilter f;
        f.Texturize(tex, img);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(At(img, x, y), 0x7F000000u | Grey(k.want)) << k.t << " " << k.c;
    }
}

TEST(Texturize, ChannelsOwnValues) {
    clsDIB tex, img;
    ASSERT_TRUE(MakeUniform(tex, 1, 1, Grey(255)));
    ASSERT_TRUE(MakeUniform(img, 1, 1, BGR(0, 50, 100)));
    clsDIBFilter f;
    f.Texturize(tex, img);
    // Factor 2 and offset 127 give 127, 227 and 327, the last clamped to 255.
    EXPECT_EQ(At(img, 0, 0), BGR(127, 227, 255));
}

TEST(Texturize, TextureIsTiledFromTheTopLeft) {
    clsDIB tex, img;
    ASSERT_TRUE(MakeRows(tex, 2, 1, {Grey(0), Grey(128)}));
    ASSERT_TRUE(MakeUniform(img, 3, 3, Grey(90)));
    clsDIBFilter f;
    Recorder rec(f);
    f.Texturize(tex, img);
    for (int y = 0; y < 3; ++y) {
        // Texture 0 has factor 0 and offset -128, which clamps to 0. Texture 128 has factor 1 and
        // offset 0, leaving 90 alone. Column 2 repeats column 0.
        EXPECT_EQ(At(img, 0, y), Grey(0));
        EXPECT_EQ(At(img, 1, y), Grey(90));
        EXPECT_EQ(At(img, 2, y), Grey(0));
    }
    EXPECT_EQ(rec.percents, Series({0, 50, 100}));
    EXPECT_EQ(rec.ends, 1);
    // Unlike BlendIn, Texturize stores its last percent.
    EXPECT_EQ(FilterAccess::LastPercent(f), 100);
}

TEST(Texturize, TextureWithoutBitmapLeavesTheTiledTextureWhite) {
    clsDIB none, img;
    ASSERT_TRUE(MakeRows(img, 2, 1, {Grey(10), BGR(0, 64, 200)}));
    clsDIBFilter f;
    Recorder rec(f);
    f.Texturize(none, img);
    // White acts as t = 255: 10 x 2 + 127 = 147. In the next pixel 64 reaches 255 exactly and 200
    // is clamped to it.
    EXPECT_EQ(At(img, 0, 0), Grey(147));
    EXPECT_EQ(At(img, 1, 0), BGR(127, 255, 255));
    EXPECT_TRUE(rec.percents.empty());  // one row
    EXPECT_EQ(rec.ends, 1);
}

TEST(Texturize, ImageWithoutBitmapRaisesNothing) {
    clsDIB tex, none;
    ASSERT_TRUE(MakeUniform(tex, 1, 1, Grey(0)));
    clsDIBFilter f;
    Recorder rec(f);
    // A missing image stops the call before the end is raised, whereas a missing texture, as
    // tested above, does not.
    f.Texturize(tex, none);
    EXPECT_TRUE(rec.percents.empty());
    EXPECT_EQ(rec.ends, 0);
}

// ---------------------------------------------------------------- Emboss and Engrave

namespace {

// A white 3 x 3 picture with one black pixel at (x, memory row y).
void OneDark(clsDIB& d, int x, int y) {
    std::vector<uint32_t> px(9, Grey(255));
    // MakeRows takes memory row 0 first, so y * 3 + x addresses the same row that At reads.
    px[size_t(y) * 3 + x] = Grey(0);
    ASSERT_TRUE(MakeRows(d, 3, 3, px, 0x7F));
}

// Expected grey by memory row (rows listed from memory row 0).
void ExpectGreys(clsDIB& d, const std::vector<int>& greys) {
    // Fits 3 x 3 bitmaps made with 0x7F in the fourth byte, which the filters must leave in place.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(At(d, x, y), 0x7F000000u | Grey(greys[size_t(y) * 3 + x])) << x << "," << y;
}

}  // namespace

TEST(Emboss, FlatImageGivesTheBaseGrey) {
    clsDIB d;
    ASSERT_TRUE(MakeUniform(d, 3, 3, BGR(5, 90, 200), 0x7F));
    clsDIBFilter f;
    Recorder rec(f);
    // The neighbours are equal, so the difference is 0 whatever the colour, and the result comes
    // from the default base values alone.
    f.Emboss(d);
    ExpectGreys(d, {128, 128, 128, 128, 128, 128, 128, 128, 128});
    EXPECT_EQ(rec.percents, Series({0, 50, 100}));
    EXPECT_EQ(rec.ends, 1);
    EXPECT_EQ(FilterAccess::LastPercent(f), 100);
}

TEST(Emboss, BaseGreyMixesTwoTenthsRedOneTenthBlueSevenTenthsGreen) {
    struct Case { int r, g, b, want; };
    // 100, 50, 200 gives 20 + 35 + 20 = 75. Blue 5 gives 0.5 and goes to 0, blue 15 gives 1.5 and
    // goes to 2, green 255 gives 178.5 and goes to 178.
    const Case cases[] = {{100, 50, 200, 75}, {0, 0, 5, 0}, {0, 0, 15, 2}, {255, 0, 0, 51}, {0, 255, 0, 178}};
    for (const Case& c : cases) {
        clsDIB d;
        ASSERT_TRUE(MakeUniform(d, 2, 2, Grey(33)));
        clsDIBFilter f;
        f.Emboss(d, 1.0f, c.r, c.g, c.b);
        EXPECT_EQ(At(d, 1, 1), Grey(c.want)) << c.r << " " << c.g << " " << c.b;
        clsDIB e;
        ASSERT_TRUE(MakeUniform(e, 2, 2, Grey(33)));
        // On a flat image the difference is 0, so reversing its sign changes nothing and Engrave
        // must agree with Emboss.
        f.Engrave(e, 1.0f, c.r, c.g, c.b);
        EXPECT_EQ(At(e, 1, 1), Grey(c.want));
    }
}

TEST(Emboss, ComparesWithOneColumnLeftAndMemoryRowAbove) {
    clsDIB d;
    OneDark(d, 1, 1);
    clsDIBFilter f;
    f.Emboss(d);
    // (1,1) against (0,2): |128 - 255| = 127; (2,0) against (1,1): 128 + 255 clamped.
    ExpectGreys(d, {128, 128, 255,
                    128, 127, 128,
                    128, 128, 128});
}

TEST(Engrave, InverseStep) {
    clsDIB d;
    OneDark(d, 1, 1);
    clsDIBFilter f;
    Recorder rec(f);
    f.Engrave(d);
    // The same two pixels react as in Emboss, with the step reversed: (2,0) is |128 - 255| = 127
    // and (1,1) is 128 + 255, clamped.
    ExpectGreys(d, {128, 128, 127,
                    128, 255, 128,
                    128, 128, 128});
    EXPECT_EQ(rec.percents, Series({0, 50, 100}));
    EXPECT_EQ(rec.ends, 1);
}

TEST(Emboss, LastRowWrapsToRowZero) {
    clsDIB d;
    OneDark(d, 1, 0);
    clsDIBFilter f;
    f.Emboss(d);
    // (2,2), the top row, compares with (1,0); (1,0) with (0,1).
    ExpectGreys(d, {128, 127, 128,
                    128, 128, 128,
                    128, 128, 255});
}

TEST(Emboss, FirstColumnComparesWithItselfSideways) {
    clsDIB d;
    // A dark pixel in column 0 is the neighbour of two pixels in the row below it in memory, so
    // two of them turn white instead of one.
    OneDark(d, 0, 1);
    clsDIBFilter f;
    f.Emboss(d);
    // (0,0) and (1,0) both compare with (0,1); (0,1) with (0,2).
    ExpectGreys(d, {255, 255, 128,
                    127, 128, 128,
                    128, 128, 128});
}

TEST(Emboss, LevelIsASingleUsedInDouble) {
    // Step 5 between a pixel and its neighbour: 128 + single(0.1) x 5 = 128.50000001 -> 129.
    clsDIB d, e;
    ASSERT_TRUE(MakeRows(d, 1, 2, {Grey(105), Grey(100)}));
    // Engrave gets its own bitmap, because Emboss overwrites d.
    ASSERT_TRUE(MakeRows(e, 1, 2, {Grey(105), Grey(100)}));
    clsDIBFilter f;
    f.Emboss(d, 0.1f);
    EXPECT_EQ(At(d, 0, 0), Grey(129));
    EXPECT_EQ(At(d, 0, 1), Grey(127));  // the last row against row 0: 127.49999999
    f.Engrave(e, 0.1f);
    // The step is -5 here: 128 - 0.50000001 = 127.49999999, which rounds down.
    EXPECT_EQ(At(e, 0, 0), Grey(127));
}

TEST(Emboss, LevelHalfRoundsTiesToEvenAndAbsoluteValueFolds) {
    clsDIB d;
    OneDark(d, 1, 1);
    clsDIBFilter f;
    f.Emboss(d, 0.5f);
    // (1,1): |128 - 127.5| = 0.5 -> 0; (2,0): 128 + 127.5 = 255.5 -> 256 -> 255.
    ExpectGreys(d, {128, 128, 255,
                    128, 0, 128,
                    128, 128, 128});
    clsDIB g;
    OneDark(g, 1, 1);
    f.Emboss(g, 3.0f);
    // (1,1): |128 - 765| = 637, clamped to 255.
    EXPECT_EQ(At(g, 1, 1), 0x7F000000u | Grey(255));
    EXPECT_EQ(At(g, 2, 0), 0x7F000000u | Grey(255));
}

TEST(Emboss, OneRowComparesWithItselfAndRaisesNoProgress) {
    clsDIB d;
    // The row is its own next row, so each pixel compares with its left neighbour: 10 - 0 lifts
    // column 1 to 138, while 10 - 10 leaves column 2 at the base.
    ASSERT_TRUE(MakeRows(d, 3, 1, {Grey(0), Grey(10), Grey(10)}));
    clsDIBFilter f;
    Recorder rec(f);
    f.Emboss(d);
    EXPECT_EQ(At(d, 0, 0), Grey(128));
    EXPECT_EQ(At(d, 1, 0), Grey(138));
    EXPECT_EQ(At(d, 2, 0), Grey(128));
    EXPECT_TRUE(rec.percents.empty());
    EXPECT_EQ(rec.ends, 1);
}

TEST(Emboss, NoBitmapRaisesNothing) {
    clsDIB none;
    clsDIBFilter f;
    Recorder rec(f);
    // Neither filter raises ProgressEnd when there is no bitmap to work on.
    f.Emboss(none);
    f.Engrave(none);
    EXPECT_TRUE(rec.percents.empty());
    EXPECT_EQ(rec.ends, 0);
}

TEST(Emboss, ProgressOf201Rows) {
    clsDIB d;
    ASSERT_TRUE(MakeUniform(d, 1, 201, Grey(1)));
    clsDIBFilter f;
    Recorder rec(f);
    f.Engrave(d);
    // One value per row, repeats included: equal percents in a row are not merged.
    ASSERT_EQ(rec.percents.size(), 201u);
    // The divisor is 200, so the rows step by 0.5: 0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5. Halves go to
    // the even number, which is why 2 appears three times and 1 once.
    EXPECT_EQ(std::vector<int32_t>(rec.percents.begin(), rec.percents.begin() + 8), Series({0, 0, 1, 2, 2, 2, 3, 4}));
    EXPECT_EQ(rec.percents.back(), 100);
    EXPECT_EQ(rec.ends, 1);
}

}  // namespace test_blend

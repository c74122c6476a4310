// Rotating a bitmap by any angle: worked angles, trimming, sizes and fourth bytes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/basic/basic.h"
#include "tests/filters/filter_test_util.h"

namespace test_rotate {

using namespace filter_test;

namespace {

const std::vector<uint32_t> k3x3 = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0,
                                    0x0A1B2C, 0x3D4E5F, 0x607182, 0x93A4B5};

std::vector<uint32_t> Pixels(clsDIB& d) {
    std::vector<uint32_t> out;
    for (int y = 0; y < d.DIBHeight(); ++y)
        for (int x = 0; x < d.DIBWidth(); ++x) out.push_back(At(d, x, y) & 0xFFFFFF);
    return out;
}

}  // namespace

TEST(RotateDIB24, NoSourceBitmapChangesNothing) {
    clsDIBFilter f;
    Recorder rec(f);
    clsDIB src, dst;
    ASSERT_TRUE(MakeUniform(dst, 2, 2, 0x123456));
    f.RotateDIB24_To_DIB24(src, dst, 30);
    EXPECT_TRUE(rec.percents.empty());
    EXPECT_EQ(rec.ends, 0);
    EXPECT_EQ(dst.DIBWidth(), 2);
    EXPECT_EQ(At(dst, 1, 1) & 0xFFFFFF, 0x123456u);
}

TEST(RotateDIB24, SameObjectIsRefused) {
    clsDIBFilter f;
    Recorder rec(f);
    clsDIB d;
    ASSERT_TRUE(MakeRows(d, 3, 3, k3x3));
    f.RotateDIB24_To_DIB24(d, d, 30, 1);
    EXPECT_TRUE(rec.percents.empty());
    EXPECT_EQ(rec.ends, 0);
    EXPECT_EQ(Pixels(d), k3x3);
}

// 0 degrees: every sizing returns the source when no outer row or column is blank; the square
// has 6 rows for a 3 x 3 source, and LastPercent is not stored.
TEST(RotateDIB24, ZeroDegreesReturnsTheSourceInEverySizing) {
    struct Case { int type; bool smooth; bool centre; };
    for (Case c : {Case{1, true, true}, Case{1, false, true}, Case{0, true, true}, Case{0, false, true},
                   Case{0, true, false}, Case{0, false, false}, Case{2, true, true}, Case{2, false, true}}) {
        clsDIBFilter f;
        Recorder rec(f);
        clsDIB src, dst;
        ASSERT_TRUE(MakeRows(src, 3, 3, k3x3, 0x7F));
        f.RotateDIB24_To_DIB24(src, dst, 0, c.type, c.smooth, 0xFFFFFF, false, c.centre);
        ASSERT_EQ(dst.DIBWidth(), 3) << c.type;
        ASSERT_EQ(dst.DIBHeight(), 3);
        EXPECT_EQ(Pixels(dst), k3x3) << c.type << c.smooth << c.centre;
        EXPECT_EQ(rec.percents, (std::vector<int32_t>{0, 20, 40, 60, 80, 100}));
        EXPECT_EQ(rec.ends, 1);
        EXPECT_EQ(FilterAccess::LastPercent(f), 0);
        EXPECT_EQ(Pixels(src), k3x3);
        EXPECT_EQ(At(src, 0, 0) >> 24, 0x7Fu);
    }
}

// Values of the uncentred source-size sizing: the square's pixels around the pivot, sampled
// with single-precision cosine and sine and two-stage rounding.
TEST(RotateDIB24, WorkedAnglesOfTheTurningPass) {
    struct Case { int deg; bool smooth; std::vector<uint32_t> want; };
    const std::vector<Case> cases = {
        {30, true, {0xFFFFFF, 0x5A6A7B, 0x475768, 0x5E6E7E, 0xD0E0F0, 0x586A7A, 0xFFFFFF, 0x5C6E7E, 0x6C7D8E}},
        {30, false, {0xFFFFFF, 0x405060, 0x708090, 0x102030, 0xD0E0F0, 0xD0E0F0, 0xFFFFFF, 0xA0B0C0, 0x607182}},
        {-45, true, {0xFFFFFF, 0x485868, 0xFFFFFF, 0x657686, 0xD0E0F0, 0x59697A, 0x607182, 0x718293, 0x0A1B2C}},
        {200, true, {0x768798, 0x5B6C7D, 0xFFFFFF, 0x405162, 0xD0E0F0, 0x728292, 0x536373, 0x546474, 0xFFFFFF}},
    };
    for (const Case& c : cases) {
        clsDIBFilter f;
        clsDIB src, dst;
        ASSERT_TRUE(MakeRows(src, 3, 3, k3x3));
        f.RotateDIB24_To_DIB24(src, dst, c.deg, 0, c.smooth, 0xFFFFFF, false, false);
        EXPECT_EQ(Pixels(dst), c.want) << c.deg << " " << c.smooth;
        EXPECT_EQ(dst.DIBBackColor(), 0xFFFFFFu);
    }
}

// A positive angle turns the displayed picture clockwise: the top of a one-column source goes
// right. The cosine residue at 90 degrees drops the source's row 0.
TEST(RotateDIB24, NinetyDegreesTurnClockwiseWithTheResidue) {
    const uint32_t A = 0x0000AA, B = 0x0000BB, C = 0x0000CC, W = 0xFFFFFF;
    for (bool smooth : {false, true}) {
        clsDIBFilter f;
        clsDIB src, dst;
        ASSERT_TRUE(MakeRows(src, 1, 3, {A, B, C}));
        f.RotateDIB24_To_DIB24(src, dst, 90, 1, smooth);
        ASSERT_EQ(dst.DIBWidth(), 2);
        ASSERT_EQ(dst.DIBHeight(), 3);
        EXPECT_EQ(Pixels(dst), (std::vector<uint32_t>{W, W, B, C, W, W})) << smooth;
        f.RotateDIB24_To_DIB24(src, dst, -90, 1, smooth);
        EXPECT_EQ(Pixels(dst), (std::vector<uint32_t>{W, W, B, A, W, W})) << smooth;
    }
}

// A 1 x 1 source: a 3 x 3 square whose centre shows the pixel at every angle.
TEST(RotateDIB24, OnePixelSource) {
    for (int deg : {0, 45, 90, 137, -200, 720}) {
        clsDIBFilter f;
        Recorder rec(f);
        clsDIB src, dst;
        ASSERT_TRUE(MakeUniform(src, 1, 1, 0x336699));
        f.RotateDIB24_To_DIB24(src, dst, deg, 0, true, 0xFFFFFF, false, false);
        ASSERT_EQ(dst.DIBWidth(), 1);
        EXPECT_EQ(At(dst, 0, 0) & 0xFFFFFF, 0x336699u) << deg;
        EXPECT_EQ(rec.percents, (std::vector<int32_t>{0, 50, 100}));
        EXPECT_EQ(rec.ends, 1);
    }
    clsDIBFilter f;
    clsDIB src, dst;
    ASSERT_TRUE(MakeUniform(src, 1, 1, 0x336699));
    f.RotateDIB24_To_DIB24(src, dst, 0, 1);
    EXPECT_EQ(dst.DIBWidth(), 1);
    EXPECT_EQ(dst.DIBHeight(), 1);
}

// Blank outer columns are trimmed and what remains is re-centred, rounded toward the start.
TEST(RotateDIB24, BlankColumnsAreTrimmedAndRecentred) {
    const uint32_t S = 0x00FF00, P = 0x112233;
    clsDIBFilter f;
    clsDIB src, dst;
    // 5 x 1: columns 0 and 1 have the screen colour.
    ASSERT_TRUE(MakeRows(src, 5, 1, {S, S, P, P + 1, P + 2}));
    const uint32_t scn = 0x00FF00;  // 0x00BBGGRR green is also stored green
    f.RotateDIB24_To_DIB24(src, dst, 0, 1, false, scn);
    ASSERT_EQ(dst.DIBWidth(), 5);
    EXPECT_EQ(Pixels(dst), (std::vector<uint32_t>{S, P, P + 1, P + 2, S}));
    EXPECT_EQ(dst.DIBBackColor(), 0xFFFFFFu);
    f.RotateDIB24_To_DIB24(src, dst, 0, 0, false, scn, false, true);
    EXPECT_EQ(Pixels(dst), (std::vector<uint32_t>{S, P, P + 1, P + 2, S}));
    EXPECT_EQ(dst.DIBBackColor(), scn);
    f.RotateDIB24_To_DIB24(src, dst, 0, 0, false, scn, false, false);
    EXPECT_EQ(Pixels(dst), (std::vector<uint32_t>{S, S, P, P + 1, P + 2}));
    EXPECT_EQ(dst.DIBBackColor(), 0xFFFFFFu);
}

TEST(RotateDIB24, ScreenColourBytesAndAllBlankResult) {
    clsDIBFilter f;
    clsDIB src, dst;
    // 0x00BBGGRR 0x0000FF is red: stored as 0xFF0000.
    ASSERT_TRUE(MakeUniform(src, 3, 3, 0xFF0000));
    f.RotateDIB24_To_DIB24(src, dst, 0, 1, true, 0x0000FF);
    EXPECT_EQ(dst.DIBWidth(), 6);  // the whole square
    EXPECT_EQ(dst.DIBHeight(), 6);
    for (uint32_t p : Pixels(dst)) EXPECT_EQ(p, 0xFF0000u);
    f.RotateDIB24_To_DIB24(src, dst, 0, 2, true, 0x0000FF);
    EXPECT_EQ(dst.DIBWidth(), 3);
    EXPECT_EQ(dst.DIBBackColor(), 0x0000FFu);
}

// Type 2 shrinks the whole turned picture into the source's size, centred on the screen colour.
TEST(RotateDIB24, FitIntoTheSourceSize) {
    for (bool smooth : {false, true}) {
        clsDIBFilter f;
        Recorder rec(f);
        clsDIB src, dst;
        ASSERT_TRUE(MakeUniform(src, 8, 4, 0x000000));
        f.RotateDIB24_To_DIB24(src, dst, 90, 2, smooth, 0xFFFFFF);
        ASSERT_EQ(dst.DIBWidth(), 8);
        ASSERT_EQ(dst.DIBHeight(), 4);
        EXPECT_EQ(rec.ends, 1);
        // The turned picture is taller than wide: the side columns stay the screen colour.
        for (int y = 0; y < 4; ++y) {
            EXPECT_EQ(At(dst, 0, y) & 0xFFFFFF, 0xFFFFFFu);
            EXPECT_EQ(At(dst, 7, y) & 0xFFFFFF, 0xFFFFFFu);
            EXPECT_EQ(At(dst, 4, y) & 0xFFFFFF, 0x000000u) << smooth;
        }
    }
}

// The bottom-up flag does not move the painted box: the box is always taken in memory rows.
TEST(RotateDIB24, BottomUpFlagLeavesTheResultAlone) {
    for (int type : {0, 1, 2}) {
        clsDIBFilter f;
        clsDIB src, a, b;
        ASSERT_TRUE(MakeRows(src, 3, 3, k3x3));
        f.RotateDIB24_To_DIB24(src, a, 33, type, true, 0xFFFFFF, false, true);
        f.RotateDIB24_To_DIB24(src, b, 33, type, true, 0xFFFFFF, true, true);
        EXPECT_EQ(a.DIBWidth(), b.DIBWidth());
        EXPECT_EQ(a.DIBHeight(), b.DIBHeight());
        EXPECT_EQ(Pixels(a), Pixels(b)) << type;
    }
}

TEST(RotateDIB24, TypeOneNeverSmallerThanTheSource) {
    clsDIBFilter f;
    clsDIB src, dst;
    ASSERT_TRUE(MakeUniform(src, 7, 2, 0x101010));
    f.RotateDIB24_To_DIB24(src, dst, 45, 1);
    EXPECT_GE(dst.DIBWidth(), 7);
    EXPECT_GE(dst.DIBHeight(), 2);
    f.RotateDIB24_To_DIB24(src, dst, 90, 1);
    EXPECT_EQ(dst.DIBWidth(), 7);  // the turned 2 x 7 (less its residue column) centred in 7 columns
    EXPECT_EQ(dst.DIBHeight(), 7);
}

// The fourth bytes of the result are those of freshly created bitmaps, never the source's.
TEST(RotateDIB24, FourthBytesAreLeftAsCreated) {
    clsDIB fresh;
    ASSERT_TRUE(fresh.CreateBlankDIB(1, 1, 32, 0xFFFFFF));
    const uint32_t created = At(fresh, 0, 0) >> 24;
    for (int type : {0, 1, 2}) {
        clsDIBFilter f;
        clsDIB src, dst;
        ASSERT_TRUE(MakeRows(src, 3, 3, k3x3, uint8_t(created ^ 0x5A)));
        f.RotateDIB24_To_DIB24(src, dst, 0, type);
        for (int y = 0; y < dst.DIBHeight(); ++y)
            for (int x = 0; x < dst.DIBWidth(); ++x) EXPECT_EQ(At(dst, x, y) >> 24, created) << type;
    }
}

namespace {
int g_breaths = 0;
}

// The bitmap rotation lets the window messages run once it has turned the picture (the only
// filter that does); without a window layer that costs nothing.
TEST(RotateDIB24, LetsMessagesRunThroughTheInstalledHandler) {
    clsDIB src, dst;
    ASSERT_TRUE(MakeUniform(src, 4, 3, 0x102030));
    clsDIBFilter f;
    f.RotateDIB24_To_DIB24(src, dst, 30);  // no handler installed: nothing happens
    g_breaths = 0;
    basic::SetDoEventsHandler([] { ++g_breaths; });
    f.RotateDIB24_To_DIB24(src, dst, 30);
    basic::SetDoEventsHandler(nullptr);
    EXPECT_GE(g_breaths, 1);
    EXPECT_TRUE(dst.DIBhDIB());
}

}  // namespace test_rotate

// The decorative pixel work with no window: the grid's spacing and lines, the colour hint, the
// region shadow's ring count, shades and blend against the rules computed here, and the border
// rings with their mask frame.
#include "effects/decor_draw.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "tests/effects/decor_oracle.h"
#include "tests/effects/effect_dialog_fixture.h"

namespace test_decor_draw {

using namespace fxdlg;
namespace dd = decor_draw;

// A w x h bitmap from f, in either row order; fourth bytes from the position.
void Make(clsDIB& d, int w, int h, const std::function<uint32_t(int, int)>& f, bool topDown = false) {
    // A failed ASSERT_TRUE leaves only this helper, so the calling test would carry on with
    // whatever d then holds. Fill keeps the low byte of each position value: (99, 99) gives 793,
    // stored as 25. The + 1 makes the corner's fourth byte non-zero, so a cleared byte shows even
    // there.
    ASSERT_TRUE(d.CreateBlankDIB(w, h, 32, 0xFFFFFF, topDown));
    Fill(d, f, [](int x, int y) { return uint32_t(x * 3 + y * 5 + 1); });
}
// Pixels() masks the fourth byte off, so a test that compares colours needs this second list to
// see that drawing left those bytes alone.
std::vector<uint32_t> Alphas(clsDIB& d) {
    std::vector<uint32_t> out;
    for (uint32_t p : Raw(d)) out.push_back(p >> 24);
    return out;
}

TEST(DecorGrid, SpacingAndSectionLimits) {
    struct Case {
        // The expected steps fit side / count + 1 rounded half to even: 35 / 2 + 1 = 18.5 gives
        // 18, while 37 / 2 + 1 = 19.5 gives 20. A count of 0 gives the whole side as the step.
        int side, count, step;
    } steps[] = {{35, 2, 18}, {37, 2, 20}, {100, 10, 11}, {640, 10, 65}, {32, 10, 4}, {200, 99, 3}, {80, 0, 80}};
    for (const Case& c : steps) EXPECT_EQ(dd::GridStep(c.side, c.count), c.step) << c.side << "/" << c.count;
    struct Limit {
        // The limits fit half the side, rounded down, less one and capped at 99: 33 gives 16 - 1 =
        // 15, 199 gives 99 - 1 = 98, and 400 would give 199 but stops at 99.
        int side, max;
    } limits[] = {{32, 15}, {150, 74}, {199, 98}, {200, 99}, {400, 99}, {33, 15}};
    for (const Limit& l : limits) EXPECT_EQ(dd::GridSectionMax(l.side), l.max) << l.side;
}

TEST(DecorGrid, WorkedExampleHundredByHundred) {
    clsDIB d;
    Make(d, 100, 100, [](int, int) { return 0xFFFFFFu; });
    // The step is 100 / 10 + 1 = 11, so lines stand at 11, 22 and so on to 99. Row 50 is no
    // multiple of 11, so scanning it meets only the upright lines. The colour is 0x00BBGGRR, which
    // is why 0x0000FF reads back as red.
    dd::DrawGridLines(d, 10, 10, 1, dd::GridNoStartLine, 0x0000FF);
    for (int x = 0; x < 100; ++x) EXPECT_EQ(Px(d, x, 50) == RGB(255, 0, 0), x > 0 && x % 11 == 0) << x;
    EXPECT_EQ(Px(d, 0, 0), 0xFFFFFFu);
    // Drawn over the first grid; the start line adds column 0 and row 0, which the first call left
    // white.
    dd::DrawGridLines(d, 10, 10, 1, dd::GridWithStartLine, 0x0000FF);
    EXPECT_EQ(Px(d, 0, 50), RGB(255, 0, 0));
    EXPECT_EQ(Px(d, 50, 0), RGB(255, 0, 0));
}

// Type, thickness and counts vary per case, and an independent calculation supplies the expected
// pixels. In the 200 x 60 case both steps come to 3 while the lines are 6 thick, so neighbouring
// bands overlap as well as meeting the edges.
TEST(DecorGrid, LinesAsTheRuleGivesInBothRowOrders) {
    struct Case {
        const char* name;
        int w, h, hs, vs, n, type;
    } cases[] = {
        {"no start line", 100, 100, 10, 10, 1, 0},  {"with start line", 100, 100, 10, 10, 1, 1},
        {"bands cut at the edges", 200, 60, 99, 29, 6, 0}, {"one count at 1", 35, 40, 2, 1, 2, 1},
        {"only across", 64, 48, 5, 0, 3, 0},        {"painted only", 90, 70, 7, 9, 2, 2},
    };
    for (const Case& c : cases) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (topDown ? " top-down" : " bottom-up"));
            clsDIB d;
            // White with a dark blot: the painted-only type leaves the white under its lines.
            Make(d, c.w, c.h, [](int x, int y) { return x > 20 && x < 50 && y > 10 && y < 40 ? Photo(x, y) : 0xFFFFFFu; },
                 topDown);
            // Both the expected picture and the fourth bytes have to be taken before DrawGridLines
            // changes d in place.
            const std::vector<uint32_t> want = decor_oracle::Gridded(d, c.hs, c.vs, c.n, c.type, 0x30C020);
            const std::vector<uint32_t> alpha = Alphas(d);
            dd::DrawGridLines(d, c.hs, c.vs, c.n, c.type, 0x30C020);
            EXPECT_EQ(Pixels(d), want);
            EXPECT_EQ(Alphas(d), alpha);
        }
    }
}

TEST(DecorGrid, NothingWithoutCountsOrBitmapAndNothingInTheReferenceColour) {
    clsDIB d;
    Make(d, 40, 40, Photo);
    const std::vector<uint32_t> before = Raw(d);
    dd::DrawGridLines(d, 0, 0, 3, dd::GridWithStartLine, 0);
    EXPECT_EQ(Raw(d), before);
    // Painted only, in the colour of the top-left pixel: nothing changes.
    clsDIB white;
    Make(white, 40, 40, [](int, int) { return 0xFFFFFFu; });
    const std::vector<uint32_t> w0 = Raw(white);
    // Painted only skips pixels that match the top-left one. Here the whole bitmap matches it, so
    // no line may appear although both counts are set.
    dd::DrawGridLines(white, 5, 5, 2, dd::GridPaintedOnly, 0x00FF00);
    EXPECT_EQ(Raw(white), w0);
    // No bitmap was ever created here; the call has to return without making one.
    clsDIB none;
    dd::DrawGridLines(none, 5, 5, 2, dd::GridNoStartLine, 0);
    EXPECT_FALSE(none.DIBhDIB());
}

TEST(DecorTexts, ColourHint) {
    EXPECT_EQ(dd::ColourHint(0xFFFFFF), "16777215 / hFFFFFF   RGB(255, 255, 255)");
    // The value is 0x00BBGGRR, so 0x0080FF has red 255, green 128 and blue 0. The hex text drops
    // leading zeros.
    EXPECT_EQ(dd::ColourHint(0x0080FF), "33023 / h80FF   RGB(255, 128, 0)");
    EXPECT_EQ(dd::ColourHint(0), "0 / h0   RGB(0, 0, 0)");
}

TEST(DecorShadow, RingCountsSharesAndShades) {
    struct Count {
        // The counts fit the larger of the two distances, limited to half the shorter side less
        // one. 40 x 12 with 9 and 2 would want 9 rings but gets 12 / 2 - 1 = 5; a side of 3 leaves
        // 0.
        int w, h, d, s, n;
    } counts[] = {{100, 60, 5, 5, 5}, {10, 6, 5, 5, 2}, {200, 200, 2, 9, 9}, {40, 12, 9, 2, 5}, {3, 50, 5, 5, 0},
                  {4, 4, 1, 1, 1}};
    for (const Count& c : counts) EXPECT_EQ(dd::ShadowRingCount(c.w, c.h, c.d, c.s), c.n) << c.w << "x" << c.h;
    // Ring indexes run to 5 for every count, so the share is also checked for rings beyond the
    // last one, such as ring 5 of a single-ring shadow.
    for (int n = 1; n <= 6; ++n)
        for (int r = 0; r < 6; ++r) EXPECT_EQ(dd::ShadowRingWeight(n, r), decor_oracle::ImageShare(n, r)) << n << "/" << r;
    const uint32_t shades[] = {0xB0B0B0, 0x808080, 0x606060, 0x303030};
    const double factors[] = {1.15, 1.1, 1.05, 1.0};
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(dd::ShadowShade(d), shades[d]);
        for (int f = 0; f < 4; ++f) {
            // With four rings, the factor at index f belongs to ring f, counted from the outside.
            // Multiplying by 0x010101 repeats one grey level in all three channels.
            const int level = decor_oracle::ShadeLevel(d, 4, f);
            EXPECT_EQ(dd::Brighten(shades[d], factors[f]), uint32_t(level) * 0x010101u) << d << " " << f;
        }
    }
    // 240 x 1.15 is 276, which has to stop at 255 rather than spill into the next channel.
    EXPECT_EQ(dd::Brighten(0xF0F0F0, 1.15), 0xFFFFFFu);
}

TEST(DecorShadow, NestedRectanglesByCount) {
    // A 12 x 10 bitmap has only rings 0 to 4, so a count of 7 asks for more rectangles than fit,
    // and 0 must leave it white.
    for (int count : {0, 1, 2, 3, 4, 7}) {
        SCOPED_TRACE(count);
        clsDIB d;
        ASSERT_TRUE(d.CreateBlankDIB(12, 10, 32, 0xFFFFFF));
        dd::DrawNestedRectangles(d, 12, 10, 0x606060, count);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                const int r = std::min({x, 11 - x, y, 9 - y});
                const uint32_t want = count <= 0 ? 0xFFFFFF : uint32_t(decor_oracle::ShadeLevel(2, count, r)) * 0x010101u;
                ASSERT_EQ(Px(d, x, y), want) << x << "," << y;
            }
    }
}

TEST(DecorShadow, WhiteImageMediumGivesTheWorkedGreys) {
    clsDIB img, piece;
    Make(img, 80, 60, [](int, int) { return 0xFFFFFFu; });
    // The region covers columns 10 to 39 and rows 10 to 29; moved by 5 and 5, the shadow covers 15
    // to 44 and 15 to 34. Row 34 is thus its outermost ring.
    ASSERT_TRUE(dd::BuildRegionShadow(img, piece, 10, 10, 30, 20, {0, 1, 5, 5}));
    // Lower right by 5 and 5: the shadow's ring 0 at the bottom row of the shadow, its inside
    // well away from the edges.
    EXPECT_EQ(Px(img, 25, 34), 233u * 0x010101u);
    EXPECT_EQ(Px(img, 30, 30), 166u * 0x010101u);
    // The region's own rectangle and what lies off the shadow stay white.
    EXPECT_EQ(Px(img, 12, 12), 0xFFFFFFu);
    // This is the region's last pixel. It also lies inside the shadow's rectangle, so it shows
    // that the shadow is kept off the region itself.
    EXPECT_EQ(Px(img, 39, 29), 0xFFFFFFu);
    EXPECT_EQ(Px(img, 60, 50), 0xFFFFFFu);
}

TEST(DecorShadow, BlendAsTheRuleGivesForEachPlace) {
    struct Case {
        const char* name;
        // The order here is location, D, S, darkness, as the oracle takes them, but the shadow
        // settings below want darkness second. Unequal distances such as 3 and 7 would expose a
        // swap. At the right edge the region ends on column 89, the image's last, so the shadow
        // runs off the picture.
        int L, T, W, H, location, D, S, darkness;
    } cases[] = {
        {"lower right 3 and 7", 20, 15, 30, 25, 0, 3, 7, 1}, {"upper left 3 and 7", 20, 15, 30, 25, 3, 3, 7, 3},
        {"lower left", 30, 10, 20, 20, 1, 9, 2, 0},          {"upper right", 10, 30, 24, 18, 2, 14, 14, 2},
        {"at the right edge", 70, 20, 20, 20, 0, 5, 5, 1},   {"at the top edge", 5, 0, 30, 10, 3, 6, 4, 2},
        {"small region, two rings", 40, 40, 10, 6, 0, 5, 5, 1},
        {"one ring", 40, 40, 4, 30, 1, 2, 2, 3},
    };
    for (const Case& c : cases) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (topDown ? " top-down" : " bottom-up"));
            clsDIB img, piece;
            Make(img, 90, 70, Photo, topDown);
            const std::vector<uint32_t> want =
                decor_oracle::Shadowed(img, c.L, c.T, c.W, c.H, c.location, c.D, c.S, c.darkness);
            ASSERT_TRUE(dd::BuildRegionShadow(img, piece, c.L, c.T, c.W, c.H, {c.location, c.darkness, c.D, c.S}));
            EXPECT_EQ(Pixels(img), want);
        }
    }
}

TEST(DecorShadow, ARegionUnderFourPixelsGetsNone) {
    for (int side : {1, 2, 3}) {
        clsDIB img, piece;
        Make(img, 50, 50, Photo);
        const std::vector<uint32_t> before = Raw(img);
        // The short side is tried as width and then as height, and the one comparison afterwards
        // covers both refusals, fourth bytes included.
        EXPECT_FALSE(dd::BuildRegionShadow(img, piece, 10, 10, side, 20, {0, 3, 5, 5}));
        EXPECT_FALSE(dd::BuildRegionShadow(img, piece, 10, 10, 20, side, {0, 3, 5, 5}));
        EXPECT_EQ(Raw(img), before) << side;
    }
}

// ---- Borders ----

// The ring index of (x, y) in a w x h rectangle.
int Ring(int x, int y, int w, int h) { return std::min({x, w - 1 - x, y, h - 1 - y}); }

// Ring 1 takes the second colour only for the alternate type; the double type draws both its rings
// in the first. The mask turns black under the rings and keeps its pattern inside them. At 8 x 8,
// the smallest size tried here, three rings leave a 2 x 2 middle.
TEST(DecorBorder, RectangularRingsAndTheirMaskFrame) {
    const uint32_t c1 = 0x0000DD, c2 = 0xE0E0E0;
    struct Case {
        int type, w, h;
        int rings;  // rings drawn from the outside
    } cases[] = {{dd::BorderAlternate, 8, 8, 3}, {dd::BorderSingle, 20, 12, 1}, {dd::BorderDouble, 15, 9, 2},
                 {dd::BorderAlternate, 30, 17, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        clsDIB piece, mask;
        Make(piece, c.w, c.h, Photo);
        Make(mask, c.w, c.h, [](int x, int y) { return (x + y) % 3 == 0 ? 0u : 0xFFFFFFu; });
        clsDIB before, maskBefore;
        ASSERT_TRUE(CopyInto(piece, before));
        ASSERT_TRUE(CopyInto(mask, maskBefore));
        dd::DrawRegionBorder(piece, mask, c.type, c1, c2, false, true);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int r = Ring(x, y, c.w, c.h);
                // The border colours are passed as 0x00BBGGRR, so Ref swaps red and blue before
                // comparing with pixels: 0x0000DD is expected as 0xDD0000.
                const uint32_t want = r >= c.rings ? Px(before, x, y) : Ref(r == 1 && c.type == dd::BorderAlternate ? c2 : c1);
                ASSERT_EQ(Px(piece, x, y), want) << x << "," << y;
                ASSERT_EQ(Px(mask, x, y), r < c.rings ? 0u : Px(maskBefore, x, y)) << x << "," << y;
            }
    }
}

// Unlike the rectangular rings, an oval one must not touch the mask.
TEST(DecorBorder, OvalRingsLeaveTheMaskAndTheOutside) {
    clsDIB piece, mask;
    const int w = 40, h = 24;
    Make(piece, w, h, [](int, int) { return 0x102030u; });
    Make(mask, w, h, [](int, int) { return 0xFFFFFFu; });
    const std::vector<uint32_t> maskBefore = Pixels(mask);
    dd::DrawRegionBorder(piece, mask, dd::BorderSingle, 0x000080, 0, true, true);
    EXPECT_EQ(Pixels(mask), maskBefore);
    // The ring as the platform's elliptic regions make it.
    gdi::HRGN outer = gdi::CreateEllipticRgn(0, 0, w - 1, h - 1), inner = gdi::CreateEllipticRgn(1, 1, w - 2, h - 2);
    int drawn = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A ring pixel is one inside the outer ellipse but not inside the one a pixel smaller
            // on each side. Both regions are handles this test owns and deletes after the loop.
            const bool ring = gdi::PtInRegion(outer, x, y) && !gdi::PtInRegion(inner, x, y);
            EXPECT_EQ(Px(piece, x, y), ring ? RGB(128, 0, 0) : 0x102030u) << x << "," << y;
            drawn += ring;
        }
    gdi::DeleteObject(outer);
    gdi::DeleteObject(inner);
    // About the ellipse's perimeter, pi x (19.5 + 11.5).
    EXPECT_GT(drawn, 85);
    EXPECT_EQ(Px(piece, 0, 0), 0x102030u);
    EXPECT_EQ(Px(piece, w / 2, 0), RGB(128, 0, 0));
}

TEST(DecorBorder, NothingUnderEightPixels) {
    for (int side : {7, 5}) {
        clsDIB piece, mask;
        Make(piece, side, 20, Photo);
        Make(mask, side, 20, [](int, int) { return 0xFFFFFFu; });
        const std::vector<uint32_t> p = Raw(piece), m = Raw(mask);
        dd::DrawRegionBorder(piece, mask, dd::BorderAlternate, 0, 0xFFFFFF, false, true);
        EXPECT_EQ(Raw(piece), p);
        EXPECT_EQ(Raw(mask), m);
    }
}

TEST(DecorBorder, SeeThroughPixelsGreyedOrBlackened) {
    clsDIB pic, mask;
    Make(pic, 9, 7, Photo);
    // The three column bands are white, black, and a last one whose odd rows hold 0x010000, nearly
    // black but not zero. That value separates the two routines: at (6, 1) ColourOutsideMask
    // paints grey because the mask is non-zero, while BlackenTransparent keeps the photo because
    // the mask is not pure white.
    Make(mask, 9, 7, [](int x, int y) { return x < 3 ? 0xFFFFFFu : x < 6 ? 0x000000u : (y % 2 ? 0x010000u : 0u); });
    clsDIB greyed;
    ASSERT_TRUE(CopyInto(pic, greyed));
    dd::ColourOutsideMask(greyed, mask, 0xC0C0C0);
    dd::BlackenTransparent(pic, mask);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            const uint32_t m = Px(mask, x, y);
            EXPECT_EQ(Px(greyed, x, y), m != 0 ? 0xC0C0C0u : Photo(x, y)) << x << "," << y;
            EXPECT_EQ(Px(pic, x, y), m == 0xFFFFFF ? 0u : Photo(x, y)) << x << "," << y;
        }
    // The fourth bytes stay.
    EXPECT_EQ(*PixelAt(pic, 1, 1) >> 24, uint32_t(1 * 3 + 1 * 5 + 1));
}

}  // namespace test_decor_draw

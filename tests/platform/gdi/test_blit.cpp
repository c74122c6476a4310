// Block transfers: every raster operation, clipping, stretching, halftone, monochrome and colour tables.
#include "platform/gdi/gdi_internal.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

namespace test_blit {

using namespace gdi;

namespace {

// A top-down 32-bit section selected into its own context.
struct Surface {
    // Owned by the surface together with dc. The pair cannot be copied meaningfully, since two
    // destructors would release the same handles.
    HBITMAP bmp = nullptr;
    HDC dc = nullptr;
    // The section's own pixel memory, valid until bmp is deleted. For depths below 32 bits it is
    // only a base address that tests cast to bytes; at, Randomise and Copy assume four bytes a
    // pixel with no row padding.
    uint32_t* px = nullptr;
    int w = 0, h = 0;
    Surface(int width, int height, int bpp = 32, bool topDown = true) : w(width), h(height) {
        BITMAPINFO bi{};
        bi.bmiHeader.biWidth = w;
        // A negative height stores the top row first, so at(x, y) matches display coordinates.
        // With topDown false, memory row 0 is the bottom row.
        bi.bmiHeader.biHeight = topDown ? -h : h;
        bi.bmiHeader.biBitCount = uint16_t(bpp);
        // The rest of the table stays zero from the initialiser, so an indexed surface has black
        // in its other entries and white at index 1. Tests that expect a raw value of 1 for white
        // depend on this.
        if (bpp <= 8) bi.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
        void* bits = nullptr;
        bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits);
        px = static_cast<uint32_t*>(bits);
        dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bmp);
    }
    // The context goes first because the bitmap is still selected into it. A brush that a test
    // selected is not released here, so the test has to delete its own.
    ~Surface() {
        DeleteDC(dc);
        DeleteObject(bmp);
    }
    uint32_t& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    // The generator yields the same sequence for the same seed, so two surfaces of one size and
    // seed start out equal. All four bytes of a pixel are random, which lets the comparisons cover
    // the fourth byte too.
    void Randomise(uint32_t seed) {
        std::mt19937 rng(seed);
        for (int i = 0; i < w * h; ++i) px[i] = rng();
    }
    // A snapshot detached from the section, so expected pixels can be worked out from the state
    // before a transfer has changed it.
    std::vector<uint32_t> Copy() const { return std::vector<uint32_t>(px, px + w * h); }
};

// Builds the failure message for EXPECT_PIXELS. Both vectors must hold w * h pixels in row order,
// as Copy returns them.
std::string Picture(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want, int w, int h) {
    std::ostringstream os;
    os << "\n(. = as expected, X = differs)\n";
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) os << (got[size_t(y * w + x)] == want[size_t(y * w + x)] ? '.' : 'X');
        os << '\n';
    }
    return os.str();
}

#define EXPECT_PIXELS(surface, want)                                                          \
    do {                                                                                      \
        std::vector<uint32_t> got_ = (surface).Copy();                                        \
        EXPECT_TRUE(got_ == (want)) << Picture(got_, (want), (surface).w, (surface).h);       \
    } while (0)

// The ternary operation evaluated bit by bit from its truth table.
uint32_t RopReference(uint32_t rop, uint32_t p, uint32_t s, uint32_t d) {
    // Bits 16 to 23 of the operation code are its truth table. SRCCOPY has 0xCC there, which is
    // binary 11001100.
    unsigned index = (rop >> 16) & 0xFF;
    uint32_t r = 0;
    for (int b = 0; b < 32; ++b) {
        // The pattern bit weighs 4, the source bit 2 and the destination bit 1. For 0xCC the table
        // bits set are 2, 3, 6 and 7, exactly the values of k with the source bit on, so the
        // result equals the source.
        unsigned k = (((p >> b) & 1) << 2) | (((s >> b) & 1) << 1) | ((d >> b) & 1);
        r |= uint32_t((index >> k) & 1) << b;
    }
    return r;
}

class Blit : public ::testing::Test {
protected:
    // Counts live objects before the test body; TearDown expects the same number, so a test must
    // release each bitmap, context and brush it makes, and its surfaces must have gone out of
    // scope by then.
    void SetUp() override { live_ = LiveObjectCount(); }
    void TearDown() override { EXPECT_EQ(LiveObjectCount(), live_); }
    int live_ = 0;
};

}  // namespace

// Runs each code over random source and destination pixels and compares the result with
// RopReference, so the fast paths for well-known codes and the general path for the odd ones meet
// the same check.
TEST_F(Blit, EveryRopFollowsItsTruthTableOnAll32Bits) {
    const uint32_t rops[] = {SRCCOPY,   SRCPAINT, SRCAND,    SRCINVERT, SRCERASE, NOTSRCCOPY,
                             NOTSRCERASE, MERGECOPY, MERGEPAINT, PATCOPY, PATPAINT, PATINVERT,
                             DSTINVERT, BLACKNESS, WHITENESS, 0x00B8074A, 0x00E20746,
                             0x00960000, 0x001B1234, 0x00AA0029, 0x00690000};
    const uint32_t pat = 0x00123456;  // a solid brush: fourth byte 0
    // A colour value keeps red in its low byte while a 32-bit pixel keeps blue there, so RGB(0x12,
    // 0x34, 0x56) appears in the pixels as 0x00123456.
    HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    for (uint32_t rop : rops) {
        Surface src(16, 4), dst(16, 4);
        src.Randomise(1);
        dst.Randomise(2);
        SelectObject(dst.dc, brush);
        // Has to be taken before the transfer, because the old destination is itself an operand of
        // the truth table.
        auto before = dst.Copy();
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 16, 4, src.dc, 0, 0, rop));
        std::vector<uint32_t> want(before.size());
        for (size_t i = 0; i < want.size(); ++i) want[i] = RopReference(rop, pat, src.px[i], before[i]);
        EXPECT_PIXELS(dst, want);
        EXPECT_TRUE(dst.Copy() == want) << std::hex << "rop " << rop;
        // Puts a stock brush back so that the shared brush is no longer selected when the surface
        // goes and when the brush is deleted after the loop.
        SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
    }
    DeleteObject(brush);
}

// These codes give the same answer for a source bit of 0 or 1, so PatBlt can run them without a
// source context and the reference can be given 0 for it.
TEST_F(Blit, PatBltRopsUsePatternAndDestinationOnly) {
    const uint32_t rops[] = {PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS, 0x00A000C9,
                             0x000F0001, 0x00500325};
    HBRUSH brush = CreateSolidBrush(RGB(0xF0, 0x0F, 0x81));
    for (uint32_t rop : rops) {
        Surface dst(8, 3);
        dst.Randomise(3);
        SelectObject(dst.dc, brush);
        auto want = dst.Copy();
        for (auto& v : want) v = RopReference(rop, 0x00F00F81, 0, v);
        ASSERT_TRUE(PatBlt(dst.dc, 0, 0, 8, 3, rop));
        EXPECT_TRUE(dst.Copy() == want) << std::hex << "rop " << rop;
        SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
    }
    // An operation that reads a source is refused.
    Surface dst(2, 2);
    // The table of SRCCOPY depends on the source bit, and PatBlt has no source to supply.
    EXPECT_FALSE(PatBlt(dst.dc, 0, 0, 2, 2, SRCCOPY));
    DeleteObject(brush);
}

// Origin 4 with width -3 covers columns 4, 3 and 2, and origin 5 with height -2 covers rows 5 and
// 4. An exclusive origin would shift the block by one pixel each way.
TEST_F(Blit, PatBltNormalisesNegativeExtents) {
    Surface dst(6, 6);
    // The black brush writes 0x00000000, clearing the fourth byte as well, so a painted pixel
    // differs from the 0xFFFFFFFF background in all its bits.
    SelectObject(dst.dc, GetStockObject(BLACK_BRUSH));
    std::fill(dst.px, dst.px + 36, 0xFFFFFFFFu);
    // Negative extents include their origin, as in the stretches: columns 2..4, rows 4..5.
    ASSERT_TRUE(PatBlt(dst.dc, 4, 5, -3, -2, PATCOPY));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(dst.at(x, y), (x >= 2 && x < 5 && y >= 4 && y < 6) ? 0u : 0xFFFFFFFFu) << x << "," << y;
}

TEST_F(Blit, PatBltHatchInTransparentModeLeavesTheBack) {
    Surface dst(8, 8);
    // The fourth byte 0xAA marks pixels that were never written: a gap filled with black would
    // read 0x00000000 instead.
    std::fill(dst.px, dst.px + 64, 0xAA000000u);
    HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, RGB(255, 0, 0));
    SelectObject(dst.dc, hatch);
    // In transparent mode only the hatch lines are painted. The expectation below has the single
    // line of the 8 x 8 cell on row 4, with the brush origin at its default.
    SetBkMode(dst.dc, TRANSPARENT);
    ASSERT_TRUE(PatBlt(dst.dc, 0, 0, 8, 8, PATCOPY));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.at(x, y), y == 4 ? 0x00FF0000u : 0xAA000000u);
    SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(hatch);
}

// The expected picture is built pixel by pixel: a destination pixel changes only if it is inside
// the rectangle and its source pixel exists. For the first case that is columns 0..4 and rows
// 0..5, with pixel (0, 0) coming from source (3, 2).
TEST_F(Blit, ClippedAtNegativeAndOversizePositions) {
    struct Case { int x, y, w, h, xs, ys; } cases[] = {
        {-3, -2, 8, 8, 0, 0},   {10, 12, 20, 20, 0, 0}, {2, 3, 5, 4, -3, -1},
        {-5, 4, 40, 3, 2, 6},   {0, 0, 100, 100, -50, -50}, {14, -4, 8, 8, 5, 5},
        {3, 3, 4, 4, 6, 6},     {-100, -100, 50, 50, 0, 0}, {0, 0, 16, 16, 8, 8}};
    for (const Case& c : cases) {
        Surface src(8, 8), dst(16, 16);
        src.Randomise(4);
        dst.Randomise(5);
        auto want = dst.Copy();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                if (x < c.x || x >= c.x + c.w || y < c.y || y >= c.y + c.h) continue;
                // Clipping one side has to shift the other. In the third case the source starts at
                // (-3, -1) for a destination at (2, 3), so the first pixel written is (5, 4), from
                // source (0, 0).
                int sx = x - c.x + c.xs, sy = y - c.y + c.ys;
                // A destination pixel whose source lies outside the bitmap keeps its old value; it
                // is not filled with black.
                if (sx < 0 || sy < 0 || sx >= 8 || sy >= 8) continue;
                want[size_t(y * 16 + x)] = src.at(sx, sy);
            }
        ASSERT_TRUE(BitBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.xs, c.ys, SRCCOPY));
        EXPECT_PIXELS(dst, want);
    }
}

TEST_F(Blit, ClipRegionAndOriginsAreHonoured) {
    Surface src(8, 8), dst(16, 16);
    src.Randomise(6);
    dst.Randomise(7);
    // Two bands, the second split in two.
    auto clip = std::make_shared<Region>();
    // Right and bottom edges are exclusive, so the second band covers columns 2..4 and 9..12 on
    // rows 3..8. inClip below repeats these limits by hand.
    clip->rects = {RECT{0, 0, 16, 3}, RECT{2, 3, 5, 9}, RECT{9, 3, 13, 9}};
    // The bounding box is kept apart from the rectangles and must be recomputed after they are
    // written directly.
    clip->UpdateBox();
    // Put straight into the context state. The clip is in device coordinates, so the viewport
    // origin set below does not move it.
    dst.dc->s.clip = clip;
    clip.reset();
    SetViewportOrgEx(dst.dc, 2, 1, nullptr);  // logical (0, 0) is device (2, 1)
    SetWindowOrgEx(src.dc, 1, 1, nullptr);    // logical (1, 1) is device (0, 0)
    auto want = dst.Copy();
    auto inClip = [](int x, int y) {
        return (y < 3 && x < 16) || (y >= 3 && y < 9 && ((x >= 2 && x < 5) || (x >= 9 && x < 13)));
    };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Device rectangle (2, 1) .. (14, 11) from source device (0, 0).
            if (x < 2 || x >= 14 || y < 1 || y >= 11 || !inClip(x, y)) continue;
            int sx = x - 2, sy = y - 1;
            if (sx >= 8 || sy >= 8) continue;
            want[size_t(y * 16 + x)] = src.at(sx, sy);
        }
    // Logical (0, 0) lands on device (2, 1), and source logical (1, 1) reads device (0, 0). The 12
    // x 10 rectangle is larger than the 8 x 8 source, so its right and bottom parts stay
    // unchanged.
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 12, 10, src.dc, 1, 1, SRCCOPY));
    EXPECT_PIXELS(dst, want);
}

// Covers the return values at the edges: which calls count an empty request as success, which
// refuse it, and when a null context is acceptable.
TEST_F(Blit, EmptyAndBadArguments) {
    Surface src(4, 4), dst(4, 4);
    src.Randomise(8);
    dst.Randomise(9);
    auto before = dst.Copy();
    // Zero or negative extents draw nothing and succeed.
    EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 0, 4, src.dc, 0, 0, SRCCOPY));
    // BitBlt takes negative extents as empty, unlike PatBlt and StretchBlt, which run back from
    // the origin.
    EXPECT_TRUE(BitBlt(dst.dc, 4, 4, -4, -4, src.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 0, 4, src.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_TRUE(dst.Copy() == before);
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 4, 4, src.dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(StretchBlt(dst.dc, 0, 0, 4, 4, nullptr, 0, 0, 4, 4, SRCCOPY));
    // TransparentBlt differs from both: a negative extent makes it fail.
    EXPECT_FALSE(TransparentBlt(dst.dc, 0, 0, -4, 4, src.dc, 0, 0, 4, 4, 0));
    EXPECT_FALSE(PatBlt(nullptr, 0, 0, 1, 1, PATCOPY));
    // Operations without a source need none.
    EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 4, 4, nullptr, 0, 0, BLACKNESS));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(dst.px[i], 0u);
    // A null brush gives no pattern: nothing drawn.
    dst.Randomise(9);
    // The surface was just refilled with seed 9, the seed behind the earlier snapshot, so
    // comparing with that snapshot shows that nothing was painted.
    SelectObject(dst.dc, GetStockObject(NULL_BRUSH));
    EXPECT_TRUE(PatBlt(dst.dc, 0, 0, 4, 4, PATCOPY));
    EXPECT_TRUE(dst.Copy() == before);
    // Huge extents are clipped, not allocated.
    EXPECT_TRUE(BitBlt(dst.dc, -0x7FFFFFF0, -0x7FFFFFF0, 0x7FFFFFFF, 0x7FFFFFFF, src.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(StretchBlt(dst.dc, -0x7FFFFFF0, 0, 0x7FFFFFFF, 4, src.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 0x7FFFFFFF, -0x7FFFFFFF, SRCCOPY));
}

// A transfer within one bitmap must act as if the source had been copied first. With a shift of
// (0, 3), row 2 goes to row 5, which is itself the source of row 8, so a plain top-down loop would
// read pixels it had already overwritten. The eight shifts need different copy directions, and the
// clip splits the work into several rectangles.
TEST_F(Blit, OverlappingScrollsMatchACopy) {
    struct Case { int dx, dy; } cases[] = {{0, -3}, {0, 3}, {-3, 0}, {3, 0}, {2, 2}, {-2, -3}, {5, -1}, {0, 0}};
    // Depths of whole bytes, so that a pixel can be compared byte by byte.
    for (int bpp : {32, 24, 8}) {
        for (bool withClip : {false, true}) {
            for (uint32_t rop : {SRCCOPY, SRCINVERT}) {
                for (const Case& c : cases) {
                    Surface s(16, 12, bpp);
                    std::mt19937 rng(10);
                    auto* bytes = reinterpret_cast<uint8_t*>(s.px);
                    // Rows are padded to 32 bits. At 16 pixels wide this gives 64, 48 and 16 bytes
                    // for the three depths, with no padding left over.
                    const int stride = ((16 * bpp + 31) / 32) * 4;
                    for (int i = 0; i < stride * 12; ++i) bytes[i] = uint8_t(rng());
                    if (withClip) {
                        auto clip = std::make_shared<Region>();
                        clip->rects = {RECT{0, 0, 16, 2}, RECT{1, 2, 6, 10}, RECT{8, 2, 15, 10}};
                        clip->UpdateBox();
                        s.dc->s.clip = clip;
                    }
                    // Expected bytes read their source only from this snapshot, so overlap cannot
                    // affect them.
                    std::vector<uint8_t> before(bytes, bytes + stride * 12), want = before;
                    const int bytesPer = bpp / 8;
                    auto inClip = [&](int x, int y) {
                        if (!withClip) return true;
                        return y < 2 || (y < 10 && ((x >= 1 && x < 6) || (x >= 8 && x < 15)));
                    };
                    // Blit (2, 2) .. (12, 10) onto itself moved by (dx, dy).
                    for (int y = 2 + c.dy; y < 10 + c.dy; ++y)
                        for (int x = 2 + c.dx; x < 12 + c.dx; ++x) {
                            // Only the destination needs a test here: the source block (2, 2) ..
                            // (12, 10) lies wholly inside the 16 x 12 surface.
                            if (x < 0 || y < 0 || x >= 16 || y >= 12 || !inClip(x, y)) continue;
                            int sx = x - c.dx, sy = y - c.dy;
                            for (int k = 0; k < bytesPer; ++k) {
                                uint8_t sv = before[size_t(sy * stride + sx * bytesPer + k)];
                                uint8_t& dv = want[size_t(y * stride + x * bytesPer + k)];
                                // A destination byte is visited once, so dv still holds its old
                                // value and the exclusive-or combines the original source with the
                                // original destination.
                                dv = rop == SRCCOPY ? sv : uint8_t(sv ^ dv);
                            }
                        }
                    ASSERT_TRUE(BitBlt(s.dc, 2 + c.dx, 2 + c.dy, 10, 8, s.dc, 2, 2, rop));
                    std::vector<uint8_t> got(bytes, bytes + stride * 12);
                    EXPECT_TRUE(got == want) << "bpp " << bpp << " clip " << withClip << " rop "
                                             << std::hex << rop << std::dec << " d " << c.dx << "," << c.dy;
                }
            }
        }
    }
}

// Negative extents on one side mirror the picture; on both sides they cancel out, as in the last
// case. Width -7 from column 6 covers columns 6 down to 0, so source column 0 lands on column 6.
TEST_F(Blit, StretchNegativeExtentsMirrorExactly) {
    Surface src(7, 5);
    src.Randomise(11);
    struct Case { int x, y, w, h, xs, ys, ws, hs; bool mx, my; } cases[] = {
        // A negative extent includes its origin and runs back from it.
        {6, 0, -7, 5, 0, 0, 7, 5, true, false},
        {0, 4, 7, -5, 0, 0, 7, 5, false, true},
        {0, 0, 7, 5, 6, 0, -7, 5, true, false},
        {6, 4, -7, -5, 0, 0, 7, 5, true, true},
        {6, 4, -7, -5, 6, 4, -7, -5, false, false},
    };
    for (const Case& c : cases) {
        Surface dst(7, 5);
        ASSERT_TRUE(StretchBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.xs, c.ys, c.ws, c.hs, SRCCOPY));
        std::vector<uint32_t> want(35);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) want[size_t(y * 7 + x)] = src.at(c.mx ? 6 - x : x, c.my ? 4 - y : y);
        EXPECT_PIXELS(dst, want);
    }
    // With scaling too, the mirrored result is the mirror of the plain one, in both modes.
    for (int mode : {COLORONCOLOR, HALFTONE}) {
        Surface plain(12, 3), mirrored(12, 3);
        SetStretchBltMode(plain.dc, mode);
        SetStretchBltMode(mirrored.dc, mode);
        ASSERT_TRUE(StretchBlt(plain.dc, 0, 0, 12, 3, src.dc, 0, 0, 7, 5, SRCCOPY));
        // Runs back from column 11 to column 0, the mirror image of the plain call's 0 to 11. A
        // mapping that rounds differently in the two directions would show up as a shift of one
        // source pixel.
        ASSERT_TRUE(StretchBlt(mirrored.dc, 11, 0, -12, 3, src.dc, 0, 0, 7, 5, SRCCOPY));
        std::vector<uint32_t> want(36);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 12; ++x) want[size_t(y * 12 + x)] = plain.at(11 - x, y);
        EXPECT_PIXELS(mirrored, want);
    }
}

// The source pixel is the one under the centre of the destination pixel: floor((2x + 1) * ws / (2
// * wd)). Going from 7 columns to 3, column 1 takes 3 * 7 / 6 = 3. The three modes must agree for
// these 32-bit surfaces.
TEST_F(Blit, ColorOnColorUsesTheCentreMapping) {
    struct Case { int ws, hs, wd, hd; } cases[] = {{4, 3, 8, 6}, {8, 6, 4, 3}, {3, 2, 7, 5}, {7, 5, 3, 2}, {5, 5, 6, 4}};
    for (int mode : {COLORONCOLOR, BLACKONWHITE, WHITEONBLACK}) {
        for (const Case& c : cases) {
            Surface src(c.ws, c.hs), dst(c.wd, c.hd);
            src.Randomise(12);
            SetStretchBltMode(dst.dc, mode);
            ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, c.wd, c.hd, src.dc, 0, 0, c.ws, c.hs, SRCCOPY));
            std::vector<uint32_t> want(size_t(c.wd * c.hd));
            for (int y = 0; y < c.hd; ++y)
                for (int x = 0; x < c.wd; ++x)
                    want[size_t(y * c.wd + x)] = src.at(((2 * x + 1) * c.ws) / (2 * c.wd), ((2 * y + 1) * c.hs) / (2 * c.hd));
            EXPECT_PIXELS(dst, want);
        }
    }
    // Doubling repeats each pixel, halving takes the second of each pair.
    Surface src(2, 1), up(4, 1), down(1, 1);
    src.px[0] = 0x11111111;
    src.px[1] = 0x22222222;
    SetStretchBltMode(up.dc, COLORONCOLOR);
    StretchBlt(up.dc, 0, 0, 4, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(up.Copy(), (std::vector<uint32_t>{0x11111111, 0x11111111, 0x22222222, 0x22222222}));
    // With one destination column the formula gives 1 * 2 / 2 = 1, the second source pixel.
    StretchBlt(down.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(down.px[0], 0x22222222u);
}

// The destination rectangle reaches beyond the 8 x 8 surface while the source rectangle begins
// outside its bitmap, so both sides are clipped and the scale of 2 must still be taken from the
// full extents.
TEST_F(Blit, StretchLeavesPixelsWithoutSourceAndAppliesRops) {
    Surface src(4, 4), dst(8, 8);
    src.Randomise(13);
    dst.Randomise(14);
    auto before = dst.Copy();
    // Source (-2, -2) .. (6, 6) doubled: only source pixels 0..3 exist.
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 16, 16, src.dc, -2, -2, 8, 8, SRCINVERT));
    std::vector<uint32_t> want = before;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Columns 0..3 map to source -2 and -1 and stay as they were; columns 4..7 map to
            // source 0 and 1. No upper bound is needed, as x / 2 - 2 is at most 1.
            int sx = -2 + x / 2, sy = -2 + y / 2;
            if (sx < 0 || sy < 0) continue;
            want[size_t(y * 8 + x)] ^= src.at(sx, sy);
        }
    EXPECT_PIXELS(dst, want);
}

// Halftone shrinking averages the four bytes of a pixel separately. The fourth bytes add up to
// 161, so (161 + 2) / 4 = 40 = 0x28; a single 0xFF gives 64 = 0x40, and 3 gives 1. The expected
// pixel is therefore 0x28404001.
TEST_F(Blit, HalftoneAveragesAllFourBytes) {
    Surface src(2, 2), dst(1, 1);
    src.at(0, 0) = 0x10FF0000;
    src.at(1, 0) = 0x20000000;
    src.at(0, 1) = 0x30000000;
    src.at(1, 1) = 0x4100FF03;
    SetStretchBltMode(dst.dc, HALFTONE);
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 2, SRCCOPY));
    // Rounded average per byte: (sum + 2) / 4.
    auto avg = [](int a, int b, int c, int d) { return uint32_t((a + b + c + d + 2) / 4); };
    uint32_t want = (avg(0x10, 0x20, 0x30, 0x41) << 24) | (avg(0xFF, 0, 0, 0) << 16) |
                    (avg(0, 0, 0, 0xFF) << 8) | avg(0, 0, 0, 3);
    EXPECT_EQ(dst.px[0], want);

    // A 4 x 4 checker of 2 x 2 blocks halves into the block colours; a pixel checker greys.
    Surface checker(4, 4), half(2, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) checker.at(x, y) = ((x + y) & 1) ? 0x00FFFFFFu : 0;
    SetStretchBltMode(half.dc, HALFTONE);
    StretchBlt(half.dc, 0, 0, 2, 2, checker.dc, 0, 0, 4, 4, SRCCOPY);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(half.px[i], 0x00808080u);  // (2 * 255 + 2) / 4 = 128
}

TEST_F(Blit, HalftoneEnlargesLinearly) {
    // Magnification interpolates between the two nearest source centres, edges repeat.
    Surface src(2, 1), dst(4, 1);
    src.px[0] = 0;
    src.px[1] = 200;
    SetStretchBltMode(dst.dc, HALFTONE);
    // Column x has its centre at (x + 0.5) * 2 / 4 - 0.5 in source pixels: -0.25, 0.25, 0.75 and
    // 1.25. The outer two are held at the edge pixels, giving 0 and 200, and the inner two blend
    // to 50 and 150.
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(dst.Copy(), (std::vector<uint32_t>{0, 50, 150, 200}));
}

// With equal extents neither mode may resample, so halftone must give exact copies and not
// smoothed pixels.
TEST_F(Blit, SameSizeStretchEqualsBitBlt) {
    for (int mode : {COLORONCOLOR, HALFTONE}) {
        Surface src(9, 7), a(12, 10), b(12, 10);
        src.Randomise(15);
        // Both destinations start from seed 16, so the comparison also covers the border outside
        // the 9 x 7 block.
        a.Randomise(16);
        b.Randomise(16);
        SetStretchBltMode(b.dc, mode);
        ASSERT_TRUE(BitBlt(a.dc, 2, 1, 9, 7, src.dc, 0, 0, SRCCOPY));
        ASSERT_TRUE(StretchBlt(b.dc, 2, 1, 9, 7, src.dc, 0, 0, 9, 7, SRCCOPY));
        EXPECT_PIXELS(b, a.Copy());
    }
}

// Enlarges the top-left quarter of a bitmap over the whole of it, so the source is overwritten
// during the call. The same stretch from a separate copy gives the result that must come out.
TEST_F(Blit, StretchOntoItself) {
    Surface s(8, 8), ref(8, 8), copy(8, 8);
    s.Randomise(17);
    std::copy(s.px, s.px + 64, copy.px);
    std::copy(s.px, s.px + 64, ref.px);
    ASSERT_TRUE(StretchBlt(ref.dc, 0, 0, 8, 8, copy.dc, 0, 0, 4, 4, SRCCOPY));
    ASSERT_TRUE(StretchBlt(s.dc, 0, 0, 8, 8, s.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_PIXELS(s, ref.Copy());
}

TEST_F(Blit, ColourToMonochromeUsesTheSourceBackColour) {
    Surface src(4, 1);
    src.px[0] = 0x00FFFFFF;
    src.px[1] = 0xAAFF0000;  // red, whatever the fourth byte
    src.px[2] = 0x00000000;
    src.px[3] = 0x00FE0000;  // near red is not red
    // The back colour is read from the source context: pixels of exactly that colour become 1 bits
    // and the others 0, so near red turns to 0.
    SetBkColor(src.dc, RGB(255, 0, 0));
    HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
    HDC mdc = CreateCompatibleDC(nullptr);
    SelectObject(mdc, mono);
    ASSERT_TRUE(BitBlt(mdc, 0, 0, 4, 1, src.dc, 0, 0, SRCCOPY));
    // The bits are read back as colours, a 1 bit as white and a 0 bit as black.
    const COLORREF want[4] = {0, 0xFFFFFF, 0, 0};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(mdc, x, 0), want[x]) << x;

    // Monochrome to colour: 0 bits take the text colour, 1 bits the back colour.
    Surface out(4, 1);
    // In this direction the colours come from the destination context. RGB(10, 20, 30) is 0x0A141E
    // as a pixel, for the 0 bits, and RGB(200, 100, 50) is 0xC86432, for the 1 bits.
    SetTextColor(out.dc, RGB(10, 20, 30));
    SetBkColor(out.dc, RGB(200, 100, 50));
    ASSERT_TRUE(BitBlt(out.dc, 0, 0, 4, 1, mdc, 0, 0, SRCCOPY));
    EXPECT_EQ(out.px[0], 0x000A141Eu);
    EXPECT_EQ(out.px[1], 0x00C86432u);
    DeleteDC(mdc);
    DeleteObject(mono);
}

TEST_F(Blit, MaskRoundTripKeepsBlackAndWhite) {
    Surface src(3, 2);
    src.px[0] = 0x00FFFFFF;
    src.px[1] = 0x00000000;
    src.px[2] = 0x00123456;
    src.px[3] = 0x00FFFFFF;
    src.px[4] = 0x00FFFFFF;
    src.px[5] = 0x00000000;
    // Makes white the colour that turns into 1 bits. The pixel 0x00123456 is not white, so it
    // comes back as black: only black and white survive the round trip.
    SetBkColor(src.dc, RGB(255, 255, 255));
    HDC mdc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateCompatibleBitmap(mdc, 3, 2);  // a fresh context is monochrome
    SelectObject(mdc, mono);
    ASSERT_TRUE(BitBlt(mdc, 0, 0, 3, 2, src.dc, 0, 0, SRCCOPY));
    Surface back(3, 2);  // black text on white: the defaults
    ASSERT_TRUE(BitBlt(back.dc, 0, 0, 3, 2, mdc, 0, 0, SRCCOPY));
    const uint32_t want[6] = {0xFFFFFF, 0, 0, 0xFFFFFF, 0xFFFFFF, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back.px[i], want[i]) << i;
    // Between monochrome bitmaps the bits pass unchanged whatever the colours.
    HDC m2 = CreateCompatibleDC(nullptr);
    HBITMAP mono2 = CreateBitmap(3, 2, 1, 1, nullptr);
    SelectObject(m2, mono2);
    // Unusual colours on both contexts: a transfer that went through text and back colours instead
    // of copying the bits would disturb the mask.
    SetTextColor(m2, RGB(1, 2, 3));
    SetBkColor(mdc, RGB(4, 5, 6));
    ASSERT_TRUE(BitBlt(m2, 0, 0, 3, 2, mdc, 0, 0, SRCCOPY));
    // The earlier expected values still fit, because reading a monochrome pixel gives plain black
    // or white whatever colours were set on the context.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(GetPixel(m2, i % 3, i / 3), want[i]) << i;
    DeleteDC(m2);
    DeleteObject(mono2);
    DeleteDC(mdc);
    DeleteObject(mono);
}

// A colour table entry lists blue, green, red and a reserved byte, so {0, 0, 255, 0} is red,
// 0x00FF0000 as a pixel, and {9, 8, 7, 0} is 0x00070809.
TEST_F(Blit, IndexedSourcesUseTheirColourTable) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = 4;
    bi.bmiHeader.biHeight = -1;
    bi.bmiHeader.biBitCount = 8;
    bi.bmiColors[0] = RGBQUAD{1, 2, 3, 0};
    bi.bmiColors[1] = RGBQUAD{0, 0, 255, 0};
    bi.bmiColors[7] = RGBQUAD{9, 8, 7, 0};
    void* bits = nullptr;
    HBITMAP b8 = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits);
    auto* idx = static_cast<uint8_t*>(bits);
    idx[0] = 1;
    idx[1] = 7;
    idx[2] = 0;
    // Entry 200 was never set, so it is still the zeroed black of the initialiser.
    idx[3] = 200;
    HDC dc8 = CreateCompatibleDC(nullptr);
    SelectObject(dc8, b8);
    Surface dst(4, 1);
    dst.Randomise(18);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 1, dc8, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.px[0], 0x00FF0000u);
    EXPECT_EQ(dst.px[1], 0x00070809u);
    EXPECT_EQ(dst.px[2], 0x00030201u);
    EXPECT_EQ(dst.px[3], 0x00000000u);
    // Back into an 8-bit copy of the same table: the nearest entry.
    Surface s24(2, 1, 24);
    ASSERT_TRUE(BitBlt(s24.dc, 0, 0, 2, 1, dst.dc, 0, 0, SRCCOPY));
    auto* p24 = reinterpret_cast<uint8_t*>(s24.px);
    // A 24-bit pixel is stored as blue, green, red, so byte 2 is the red of the first pixel.
    EXPECT_EQ(p24[0], 0x00);
    EXPECT_EQ(p24[2], 0xFF);
    // Clears the indices read earlier, so that finding 1 and 7 again proves the transfer wrote
    // them.
    idx[0] = idx[1] = 0;
    ASSERT_TRUE(BitBlt(dc8, 0, 0, 2, 1, s24.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(idx[0], 1);
    EXPECT_EQ(idx[1], 7);
    DeleteDC(dc8);
    DeleteObject(b8);
}

// Combines doubling with a key test on the lower 24 bits. The pixel 0x77FF00FF is skipped although
// its fourth byte differs from the key, while pixels that are copied keep all four bytes.
TEST_F(Blit, TransparentBltSkipsTheKeyColour) {
    Surface src(2, 2), dst(4, 4);
    src.at(0, 0) = 0x00FF00FF;  // the key
    src.at(1, 0) = 0x00010203;
    src.at(0, 1) = 0x77FF00FF;  // the key: only the colour counts
    src.at(1, 1) = 0x00040506;
    std::fill(dst.px, dst.px + 16, 0xCCCCCCCCu);
    ASSERT_TRUE(TransparentBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, RGB(255, 0, 255)));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint32_t s = src.at(x / 2, y / 2);
            EXPECT_EQ(dst.at(x, y), (s & 0xFFFFFF) == 0xFF00FF ? 0xCCCCCCCCu : s) << x << "," << y;
        }
}

// ---- DIB bits -------------------------------------------------------------------------------

namespace {
// A positive height describes a bottom-up DIB and a negative one a top-down DIB. The colour table
// starts zeroed; GetDIBits fills it for the indexed depths.
BITMAPINFO Header(int w, int h, int bpp, uint32_t compression = BI_RGB) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biBitCount = uint16_t(bpp);
    bi.bmiHeader.biCompression = compression;
    return bi;
}
// Bytes per row, rounded up to a multiple of four. Five pixels take 16 bytes at 24 bits and 4
// bytes at 1 bit.
int Stride(int w, int bpp) { return ((w * bpp + 31) / 32) * 4; }
// Returns the raw stored value: an index for 8 bits and less, the packed colour otherwise. The row
// is a row in memory, so callers turn it round themselves for bottom-up DIBs. An unlisted depth
// gives 0.
uint32_t ReadDib(const std::vector<uint8_t>& buf, int stride, int bpp, int x, int row) {
    const uint8_t* r = buf.data() + size_t(row) * size_t(stride);
    switch (bpp) {
    case 32: { uint32_t v; std::memcpy(&v, r + x * 4, 4); return v; }
    case 24: return uint32_t(r[x * 3]) | (uint32_t(r[x * 3 + 1]) << 8) | (uint32_t(r[x * 3 + 2]) << 16);
    case 16: return uint32_t(r[x * 2]) | (uint32_t(r[x * 2 + 1]) << 8);
    case 8: return r[x];
    // The left pixel of a byte sits in its high half; for 1 bit below, likewise, the leftmost
    // pixel is the highest bit.
    case 4: return (x & 1) ? (r[x / 2] & 15u) : (r[x / 2] >> 4);
    case 1: return (r[x / 8] >> (7 - x % 8)) & 1u;
    }
    return 0;
}
// Puts red above blue, the layout of a 32-bit surface pixel with the fourth byte 0, so the result
// compares directly with source pixels.
uint32_t QuadToRgb(const RGBQUAD& q) { return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue; }
}  // namespace

TEST_F(Blit, GetDIBitsConvertsDepthsInBothRowOrders) {
    // Colours every standard table holds exactly, with fourth bytes.
    const uint32_t colours[] = {0x00000000, 0x00FFFFFF, 0x00FF0000, 0x0000FF00, 0x000000FF,
                                0x00808080, 0x00C0C0C0, 0x00800000, 0x00FFFF00, 0x00008080};
    Surface src(5, 3);
    // Gives each pixel a fourth byte of its own, i * 17, to show that only the 32-bit format
    // carries it over.
    for (int i = 0; i < 15; ++i) src.px[i] = colours[i % 10] | (uint32_t(i * 17) << 24);
    for (int bpp : {32, 24, 16, 8, 4, 1}) {
        for (bool topDown : {true, false}) {
            BITMAPINFO bi = Header(5, topDown ? -3 : 3, bpp);
            const int stride = Stride(5, bpp);
            // The buffer starts with a non-zero filler, so rows that were not written would not
            // pass for black pixels.
            std::vector<uint8_t> buf(size_t(stride) * 3, 0xEE);
            ASSERT_EQ(GetDIBits(src.dc, src.bmp, 0, 3, buf.data(), &bi, DIB_RGB_COLORS), 3) << bpp;
            // The call also writes the image size into the caller's header.
            EXPECT_EQ(bi.bmiHeader.biSizeImage, uint32_t(stride * 3));
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x) {
                    uint32_t s = src.at(x, y);
                    uint32_t v = ReadDib(buf, stride, bpp, x, topDown ? y : 2 - y);
                    uint32_t rgb = s & 0xFFFFFF;
                    switch (bpp) {
                    case 32: EXPECT_EQ(v, s); break;  // the fourth byte comes along
                    case 24: EXPECT_EQ(v, rgb); break;
                    // Keeps the top five bits of each colour: 0x808080 becomes 0x4210.
                    case 16: EXPECT_EQ(v, ((rgb >> 9) & 0x7C00) | ((rgb >> 6) & 0x03E0) | ((rgb >> 3) & 0x1F)); break;
                    // The standard tables may order their entries in their own way, so the index
                    // is looked up in the table the call returned instead of being compared
                    // itself.
                    case 8: case 4: EXPECT_EQ(QuadToRgb(bi.bmiColors[v]), rgb) << bpp; break;
                    case 1: {
                        // Nearest of black and white by squared distance.
                        int r = int(rgb >> 16), g = int((rgb >> 8) & 255), b = int(rgb & 255);
                        // Grey 0x808080 has distance 3 * 128 * 128 = 49152 to black and 3 * 127 *
                        // 127 = 48387 to white, so it becomes white. A tie would count as black
                        // here.
                        int toBlack = r * r + g * g + b * b;
                        int toWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
                        EXPECT_EQ(QuadToRgb(bi.bmiColors[v]), toWhite < toBlack ? 0xFFFFFFu : 0u) << std::hex << rgb;
                        break;
                    }
                    }
                }
        }
    }
}

TEST_F(Blit, DepthChainRoundTrips) {
    // 32 -> 24 -> 8 (standard table) -> 1 and back up, checked against the expected colours.
    Surface src(6, 2);
    const uint32_t colours[] = {0xAA000000, 0x11FFFFFF, 0x22FF0000, 0x33000080, 0x44FFFFFF, 0x55000000};
    for (int i = 0; i < 12; ++i) src.px[i] = colours[i % 6];
    BITMAPINFO b24 = Header(6, 2, 24);
    std::vector<uint8_t> buf24(size_t(Stride(6, 24)) * 2);
    ASSERT_EQ(GetDIBits(src.dc, src.bmp, 0, 2, buf24.data(), &b24, DIB_RGB_COLORS), 2);
    Surface s8(6, 2, 8, false);
    // No context is passed: the DIB carries its own colours and the target is the bitmap itself.
    // Rows go from one bottom-up layout to another.
    ASSERT_EQ(SetDIBits(nullptr, s8.bmp, 0, 2, buf24.data(), &b24, DIB_RGB_COLORS), 0 + 2);
    Surface s1(6, 2, 1, true);
    // The target is a 1-bit section with a table of its own, so colours go to the nearest entry
    // and the source's back colour plays no part.
    ASSERT_TRUE(BitBlt(s1.dc, 0, 0, 6, 2, s8.dc, 0, 0, SRCCOPY));
    Surface back(6, 2);
    ASSERT_TRUE(BitBlt(back.dc, 0, 0, 6, 2, s1.dc, 0, 0, SRCCOPY));
    for (int i = 0; i < 12; ++i) {
        uint32_t rgb = colours[i % 6] & 0xFFFFFF;
        // s8's table is black but for entry 1 (white): white stays, the rest goes black.
        EXPECT_EQ(back.px[i], rgb == 0xFFFFFF ? 0xFFFFFFu : 0u) << i;
    }
    // Through the standard 8-bit table of GetDIBits the colours survive exactly.
    BITMAPINFO b8 = Header(6, -2, 8);
    std::vector<uint8_t> buf8(size_t(Stride(6, 8)) * 2);
    ASSERT_EQ(GetDIBits(src.dc, src.bmp, 0, 2, buf8.data(), &b8, DIB_RGB_COLORS), 2);
    Surface up(6, 2);
    // The header still holds the table that GetDIBits wrote, which the indices in the buffer
    // depend on; a fresh header would lose the colours.
    ASSERT_EQ(SetDIBits(up.dc, up.bmp, 0, 2, buf8.data(), &b8, DIB_RGB_COLORS), 2);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(up.px[i], colours[i % 6] & 0xFFFFFFu) << i;
    // 24 bits back into 32: fourth byte 0.
    Surface up32(6, 2);
    ASSERT_EQ(SetDIBits(up32.dc, up32.bmp, 0, 2, buf24.data(), &b24, DIB_RGB_COLORS), 2);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(up32.px[i], colours[i % 6] & 0xFFFFFFu) << i;
}

TEST_F(Blit, GetDIBitsKeepsTheBitmapsOwnTable) {
    BITMAPINFO bi = Header(3, 1, 4);
    bi.bmiColors[0] = RGBQUAD{10, 20, 30, 0};
    bi.bmiColors[5] = RGBQUAD{40, 50, 60, 0};
    void* bits = nullptr;
    HBITMAP b4 = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits);
    // Two pixels to a byte: 0x50 0x50 gives the indices 5, 0 and 5 for the three pixels, and the
    // last half byte is padding.
    static_cast<uint8_t*>(bits)[0] = 0x50;
    static_cast<uint8_t*>(bits)[1] = 0x50;
    HDC dc = CreateCompatibleDC(nullptr);
    // Starts with an empty table, so the entries checked below can only have come from the bitmap.
    // At an equal depth the bitmap's table is passed on and the indices remain unchanged.
    BITMAPINFO out = Header(3, 1, 4);
    uint32_t buf = 0;
    ASSERT_EQ(GetDIBits(dc, b4, 0, 1, &buf, &out, DIB_RGB_COLORS), 1);
    EXPECT_EQ(buf & 0xFFFF, 0x5050u);
    EXPECT_EQ(out.bmiColors[5].rgbRed, 60);
    EXPECT_EQ(out.bmiColors[0].rgbBlue, 10);
    DeleteDC(dc);
    DeleteObject(b4);
}

TEST_F(Blit, GetDIBitsScanLinesCountFromTheBottomForBottomUp) {
    Surface src(2, 4);
    // Display row y holds the value y + 1, so a value read back tells which row it came from.
    for (int y = 0; y < 4; ++y) src.at(0, y) = src.at(1, y) = uint32_t(y + 1);
    uint32_t buf[2] = {0, 0};
    BITMAPINFO up = Header(2, 4, 32);
    ASSERT_EQ(GetDIBits(src.dc, src.bmp, 1, 1, buf, &up, DIB_RGB_COLORS), 1);
    EXPECT_EQ(buf[0], 3u);  // scan 1 from the bottom is display row 2
    BITMAPINFO down = Header(2, -4, 32);
    ASSERT_EQ(GetDIBits(src.dc, src.bmp, 1, 1, buf, &down, DIB_RGB_COLORS), 1);
    EXPECT_EQ(buf[0], 2u);  // top-down: display row 1
    // Lines are cut at the end of the DIB.
    uint32_t big[16] = {};
    // Asks for ten lines from scan 2 of a four-line DIB and gets scans 2 and 3, which are display
    // rows 1 and 0. With two pixels a line, the second line starts at big[2].
    EXPECT_EQ(GetDIBits(src.dc, src.bmp, 2, 10, big, &up, DIB_RGB_COLORS), 2);
    EXPECT_EQ(big[0], 2u);
    EXPECT_EQ(big[2], 1u);
    // Starting just past the last line yields no lines and a return of 0, the same number as a
    // failure.
    EXPECT_EQ(GetDIBits(src.dc, src.bmp, 4, 1, big, &up, DIB_RGB_COLORS), 0);
}

TEST_F(Blit, GetDIBitsHeaderQueries) {
    Surface src(5, 3, 24, false);
    BITMAPINFO bi{};
    // Without a buffer and with a depth of 0 in the header, the call only describes the bitmap.
    // The height comes back positive, for a bottom-up layout.
    ASSERT_NE(GetDIBits(src.dc, src.bmp, 0, 3, nullptr, &bi, DIB_RGB_COLORS), 0);
    EXPECT_EQ(bi.bmiHeader.biWidth, 5);
    EXPECT_EQ(bi.bmiHeader.biHeight, 3);
    EXPECT_EQ(bi.bmiHeader.biBitCount, 24);
    EXPECT_EQ(bi.bmiHeader.biCompression, BI_RGB);
    EXPECT_EQ(bi.bmiHeader.biSizeImage, uint32_t(Stride(5, 24) * 3));
    // With a depth: the table and the size.
    BITMAPINFO b1 = Header(5, 3, 1);
    ASSERT_NE(GetDIBits(src.dc, src.bmp, 0, 3, nullptr, &b1, DIB_RGB_COLORS), 0);
    // Five 1-bit pixels fill a 4-byte row, so three rows take 12 bytes.
    EXPECT_EQ(b1.bmiHeader.biSizeImage, 12u);
    EXPECT_EQ(QuadToRgb(b1.bmiColors[0]), 0u);
    EXPECT_EQ(QuadToRgb(b1.bmiColors[1]), 0xFFFFFFu);
}

TEST_F(Blit, BadDibInputsFail) {
    Surface src(4, 4);
    uint32_t buf[64];
    BITMAPINFO ok = Header(4, 4, 32);
    EXPECT_EQ(GetDIBits(nullptr, src.bmp, 0, 4, buf, &ok, DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(src.dc, nullptr, 0, 4, buf, &ok, DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(src.dc, src.bmp, 0, 4, buf, nullptr, DIB_RGB_COLORS), 0);
    // A colour usage other than DIB_RGB_COLORS is refused.
    EXPECT_EQ(GetDIBits(src.dc, src.bmp, 0, 4, buf, &ok, 1), 0);
    // Starts from a header that is good for the 4 x 4 bitmap and spoils it in one respect, so a
    // refusal can be traced to that change.
    auto bad = [&](auto change) {
        BITMAPINFO b = Header(4, 4, 32);
        change(b.bmiHeader);
        return b;
    };
    // The last entry has positive dimensions whose product with the pixel size exceeds 32 bits, so
    // the size check must be done in wider arithmetic to refuse it.
    BITMAPINFO cases[] = {
        bad([](BITMAPINFOHEADER& h) { h.biSize = 12; }),
        bad([](BITMAPINFOHEADER& h) { h.biWidth = 0; }),
        bad([](BITMAPINFOHEADER& h) { h.biWidth = -4; }),
        bad([](BITMAPINFOHEADER& h) { h.biHeight = 0; }),
        bad([](BITMAPINFOHEADER& h) { h.biBitCount = 7; }),
        bad([](BITMAPINFOHEADER& h) { h.biCompression = 1; }),
        bad([](BITMAPINFOHEADER& h) { h.biWidth = 0x7FFFFFFF; h.biHeight = 0x7FFFFFFF; }),
    };
    for (BITMAPINFO& b : cases) {
        // GetDIBits may write to the header it is given, so it works on a copy and the three calls
        // after it see the bad header as built.
        BITMAPINFO copy = b;
        EXPECT_EQ(GetDIBits(src.dc, src.bmp, 0, 4, buf, &copy, DIB_RGB_COLORS), 0);
        EXPECT_EQ(SetDIBits(src.dc, src.bmp, 0, 4, buf, &b, DIB_RGB_COLORS), 0);
        EXPECT_EQ(SetDIBitsToDevice(src.dc, 0, 0, 4, 4, 0, 0, 0, 4, buf, &b, DIB_RGB_COLORS), 0);
        EXPECT_EQ(StretchDIBits(src.dc, 0, 0, 4, 4, 0, 0, 4, 4, buf, &b, DIB_RGB_COLORS, SRCCOPY), 0);
    }
    // A size image too small for the rows, a colour count beyond the depth.
    BITMAPINFO small = Header(4, 4, 32);
    // Four rows of 16 bytes need 64, so a stated size of 60 is short by part of a row.
    small.bmiHeader.biSizeImage = 60;
    EXPECT_EQ(SetDIBits(src.dc, src.bmp, 0, 4, buf, &small, DIB_RGB_COLORS), 0);
    EXPECT_EQ(StretchDIBits(src.dc, 0, 0, 4, 4, 0, 0, 4, 4, buf, &small, DIB_RGB_COLORS, SRCCOPY), 0);
    BITMAPINFO many = Header(4, 4, 4);
    // Four bits can address 16 entries, so 17 is one too many.
    many.bmiHeader.biClrUsed = 17;
    EXPECT_EQ(SetDIBits(src.dc, src.bmp, 0, 4, buf, &many, DIB_RGB_COLORS), 0);
    EXPECT_EQ(SetDIBits(src.dc, src.bmp, 0, 4, nullptr, &ok, DIB_RGB_COLORS), 0);
}

TEST_F(Blit, SetDIBitsToDeviceCountsSourceRowsFromTheBottom) {
    // A bottom-up 2 x 4 DIB: memory row r holds value r + 1 (r = 0 is the bottom row).
    uint32_t dib[8];
    for (int r = 0; r < 4; ++r) dib[r * 2] = dib[r * 2 + 1] = uint32_t(r + 1);
    BITMAPINFO bi = Header(2, 4, 32);
    Surface dst(2, 4);
    // Two rows whose bottom-left source corner is (0, 1): DIB rows 1 and 2 from the bottom.
    ASSERT_EQ(SetDIBitsToDevice(dst.dc, 0, 0, 2, 2, 0, 1, 0, 4, dib, &bi, DIB_RGB_COLORS), 4);
    EXPECT_EQ(dst.at(0, 0), 3u);
    EXPECT_EQ(dst.at(0, 1), 2u);
    EXPECT_EQ(dst.at(0, 2), 0u);
    // Only scans 2..3 given: rows of the rectangle outside them stay.
    std::fill(dst.px, dst.px + 8, 0xEEu);
    // The bits pointer must address the first scan given, here memory row 2, not the start of the
    // DIB. The rectangle's top row needs scan 3 and its third row scan 1, which was not supplied.
    ASSERT_EQ(SetDIBitsToDevice(dst.dc, 0, 0, 2, 4, 0, 0, 2, 2, dib + 4, &bi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(dst.at(0, 0), 3u + 1u);  // scan 3, stored at dib + 4 + 2
    EXPECT_EQ(dst.at(0, 1), 3u);
    EXPECT_EQ(dst.at(0, 2), 0xEEu);
    // Top-down: ySrc from the top.
    BITMAPINFO td = Header(2, -4, 32);
    ASSERT_EQ(SetDIBitsToDevice(dst.dc, 0, 0, 2, 1, 0, 1, 0, 4, dib, &td, DIB_RGB_COLORS), 4);
    EXPECT_EQ(dst.at(0, 0), 2u);
}

TEST_F(Blit, StretchDIBitsStretchesAPackedDib) {
    uint32_t dib[4] = {1, 2, 3, 4};  // bottom-up 2 x 2: bottom row 1 2, top row 3 4
    BITMAPINFO bi = Header(2, 2, 32);
    Surface dst(4, 4);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    // Returns the number of source rows, not of destination rows: 2 here, and 1 for the single row
    // below.
    ASSERT_EQ(StretchDIBits(dst.dc, 0, 0, 4, 4, 0, 0, 2, 2, dib, &bi, DIB_RGB_COLORS, SRCCOPY), 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.at(x, y), y < 2 ? 3u + x / 2 : 1u + x / 2) << x << "," << y;
    // The bottom row alone (ySrc = 0 counts from the bottom), mirrored.
    ASSERT_EQ(StretchDIBits(dst.dc, 1, 0, -2, 1, 0, 0, 2, 1, dib, &bi, DIB_RGB_COLORS, SRCCOPY), 1);
    EXPECT_EQ(dst.at(0, 0), 2u);
    EXPECT_EQ(dst.at(1, 0), 1u);
}

TEST_F(Blit, UnalignedDibMemory) {
    Surface src(3, 2);
    src.Randomise(19);
    std::vector<uint8_t> storage(3 * 2 * 4 + 1);
    // One byte past the start of the allocation, so no 32-bit pixel is aligned. The conversions
    // have to reach DIB memory without assuming alignment, as the memcpy below does.
    uint8_t* bits = storage.data() + 1;
    BITMAPINFO bi = Header(3, -2, 32);
    ASSERT_EQ(GetDIBits(src.dc, src.bmp, 0, 2, bits, &bi, DIB_RGB_COLORS), 2);
    for (int i = 0; i < 6; ++i) {
        uint32_t v;
        std::memcpy(&v, bits + i * 4, 4);
        EXPECT_EQ(v, src.px[i]);
    }
    Surface back(3, 2);
    ASSERT_EQ(SetDIBits(back.dc, back.bmp, 0, 2, bits, &bi, DIB_RGB_COLORS), 2);
    EXPECT_PIXELS(back, src.Copy());
}

// The operation used depends on pattern, source and destination alike, and is applied to stored
// values, not to colours. Nine pixels a row leave a part-filled byte at 1 and 4 bits, where
// neighbouring pixels and padding must survive.
TEST_F(Blit, RopsOnIndexedDepthsStayWithinTheDepth) {
    for (int bpp : {1, 4, 8, 16, 24}) {
        Surface a(9, 2, bpp), b(9, 2, bpp);
        const int stride = Stride(9, bpp);
        auto* pa = reinterpret_cast<uint8_t*>(a.px);
        auto* pb = reinterpret_cast<uint8_t*>(b.px);
        std::mt19937 rng(20);
        for (int i = 0; i < stride * 2; ++i) { pa[i] = uint8_t(rng()); pb[i] = uint8_t(rng()); }
        std::vector<uint8_t> before(pb, pb + stride * 2);
        // The same table on both sides: raw values combine bitwise.
        ASSERT_TRUE(BitBlt(b.dc, 0, 0, 9, 2, a.dc, 0, 0, 0x00B8074A));
        // The white brush is entry 1 of the tables here, white otherwise.
        uint32_t patRaw = bpp <= 8 ? 1u : (bpp == 16 ? 0x7FFFu : 0xFFFFFFu);
        // RopReference works on 32 bits, so its result is cut to the pixel's width. The separate
        // case for 32 avoids a shift by the full width of the type, which is undefined.
        const uint32_t mask = (bpp >= 32) ? 0xFFFFFFFFu : ((1u << bpp) - 1u);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 9; ++x) {
                // The buffers hold a single row, which is why ReadDib is then asked for row 0.
                std::vector<uint8_t> srcBuf(pa + y * stride, pa + (y + 1) * stride);
                std::vector<uint8_t> dstBuf(before.begin() + y * stride, before.begin() + (y + 1) * stride);
                std::vector<uint8_t> gotBuf(pb + y * stride, pb + (y + 1) * stride);
                uint32_t s = ReadDib(srcBuf, stride, bpp, x, 0), d = ReadDib(dstBuf, stride, bpp, x, 0);
                EXPECT_EQ(ReadDib(gotBuf, stride, bpp, x, 0), RopReference(0x00B8074A, patRaw, s, d) & mask)
                    << "bpp " << bpp << " x " << x;
            }
        // Padding bits past the last pixel are untouched.
        if (bpp == 1 || bpp == 4) {
            // The last byte of a row is pure padding at these depths: 9 pixels use 2 of 4 bytes at
            // 1 bit and 5 of 8 at 4 bits.
            EXPECT_EQ(pb[stride - 1], before[size_t(stride - 1)]) << bpp;
        }
    }
}

TEST_F(Blit, PatternBrushesFollowDeviceCoordinatesAndOrigin) {
    Surface pat(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) pat.at(x, y) = uint32_t((y * 8 + x) * 0x010101);
    HBRUSH brush = CreatePatternBrush(pat.bmp);
    Surface src(10, 10), dst(10, 10);
    src.Randomise(21);
    SelectObject(dst.dc, brush);
    // The brush origin is in device coordinates, so the viewport shift set next moves the
    // rectangle and the source but not the pattern.
    SetBrushOrgEx(dst.dc, 3, 1, nullptr);
    SetViewportOrgEx(dst.dc, 1, 0, nullptr);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 9, 10, src.dc, 0, 0, MERGECOPY));
    for (int y = 0; y < 10; ++y)
        for (int x = 1; x < 10; ++x) {
            // The second remainder keeps the index positive: device column 1 gives -2, which
            // becomes pattern column 6. Without it, pixels left of or above the brush origin would
            // index outside the tile.
            uint32_t p = pat.at(((x - 3) % 8 + 8) % 8, ((y - 1) % 8 + 8) % 8);
            EXPECT_EQ(dst.at(x, y), p & src.at(x - 1, y)) << x << "," << y;
        }
    SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST_F(Blit, WholeTilePatternBrushRepeatsTheTileTheRightWayUp) {
    // A 3 x 2 tile, every pixel its own value, handed over bottom row first.
    const uint32_t tile[2][3] = {{0x000001, 0x000002, 0x000003}, {0x000004, 0x000005, 0x000006}};  // top, bottom
    int asked = 0;
    // The callback's row 0 is the bottom row of the tile, hence the 1 - y into an array kept top
    // row first. It returns a pointer to the row's 32-bit pixels.
    HBRUSH brush = CreatePatternBrush32(3, 2, [&](int32_t y) {
        ++asked;
        return static_cast<const void*>(tile[1 - y]);
    });
    ASSERT_NE(brush, nullptr);
    // The rows are fetched while the brush is being made, once for each of the two.
    EXPECT_EQ(asked, 2);
    Surface dst(7, 5);
    SelectObject(dst.dc, brush);
    ASSERT_TRUE(PatBlt(dst.dc, 0, 0, 7, 5, PATCOPY));
    // The tile repeats with its own size of 3 x 2, not with the 8 x 8 of the other pattern brush
    // test. The fourth byte is left out of the comparison.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(dst.at(x, y) & 0xFFFFFF, tile[y % 2][x % 3]) << x << "," << y;
    SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    // Empty or absurd tiles make no brush and read no row.
    for (auto [w, h] : {std::pair{0, 2}, {3, 0}, {-1, 2}, {5000, 1}, {1, 5000}})
        EXPECT_EQ(CreatePatternBrush32(w, h, [&](int32_t) -> const void* { ADD_FAILURE(); return tile; }), nullptr)
            << w << " x " << h;
}

TEST_F(Blit, HalftoneIntoOtherDepths) {
    Surface src(2, 2);
    src.at(0, 0) = 0xFF000000;
    src.at(1, 0) = 0xFFFFFFFF;
    src.at(0, 1) = 0xFF000000;
    src.at(1, 1) = 0xFFFFFFFF;
    Surface d24(1, 1, 24);
    SetStretchBltMode(d24.dc, HALFTONE);
    ASSERT_TRUE(StretchBlt(d24.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 2, SRCCOPY));
    // Two black and two white pixels give (510 + 2) / 4 = 128 in each colour, so averaging happens
    // before the result is stored at the smaller depth.
    EXPECT_EQ(GetPixel(d24.dc, 0, 0), RGB(128, 128, 128));
    // 24-bit sources give a fourth byte of 0.
    Surface d32(1, 1);
    SetStretchBltMode(d32.dc, HALFTONE);
    ASSERT_TRUE(StretchBlt(d32.dc, 0, 0, 1, 1, d24.dc, 0, 0, 1, 1, SRCCOPY));
    EXPECT_EQ(d32.px[0], 0x00808080u);
}

// The second pixel equals the source's back colour and would become a 1 bit, white, under the
// monochrome rule. Here it must come out black, because 0x10 is nearer to entry 0.
TEST_F(Blit, ColourIntoOneBitSectionTakesTheNearestEntry) {
    Surface src(3, 1), dst(3, 1, 1);
    src.px[0] = 0x00F0F0F0;
    src.px[1] = 0x00101010;
    src.px[2] = 0x00FFFFFF;
    SetBkColor(src.dc, RGB(0x10, 0x10, 0x10));  // the back-colour rule is for monochrome DDBs only
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 3, 1, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(dst.dc, 1, 0), 0u);
    EXPECT_EQ(GetPixel(dst.dc, 2, 0), 0xFFFFFFu);
}

}  // namespace test_blit

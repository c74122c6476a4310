// Drawing decoded images onto surfaces, and resizing.
#include <cmath>
#include <cstring>

#include "imaging_test_util.h"

namespace test_draw_resize {

using namespace imaging_test;
using imaging::Filter;
using imaging::Image;

namespace {

// Pins down, by exact pixel values, how decoded images are composited onto a caller's pixel memory
// and how they are resized. The drawing tests fill a small tightly packed surface, draw onto it
// through a raw row pointer and stride, then read single pixels back. The resizing tests build
// sources whose right answer can be worked out by hand, as coordinates held in colours, flat fills
// or one hard edge, and compare the output pixels. Both halves also check that refused arguments
// leave the destination as it was.
struct Surface {
    int w, h;
    std::vector<uint8_t> bits;
    Surface(int w_, int h_, uint32_t fill) : w(w_), h(h_), bits(static_cast<size_t>(w_) * h_ * 4) {
        // Copying bytes keeps the fill in native order without treating the byte buffer as an
        // array of uint32_t.
        for (size_t i = 0; i < bits.size(); i += 4) std::memcpy(&bits[i], &fill, 4);
    }
    uint32_t At(int x, int y) const {  // memory row y
        uint32_t v;
        std::memcpy(&v, &bits[(static_cast<size_t>(y) * w + x) * 4], 4);
        return v;
    }
};

}  // namespace

TEST(ImagingDraw, CompositesColourAndSetsAlpha) {
    struct Case {
        uint32_t src, dst;
        double opacity;
        uint32_t want;
    } cases[] = {
        {0xFF102030, 0x00FFFFFF, 1.0, 0xFF102030},  // opaque replaces, alpha byte becomes 255
        {0x00102030, 0x00405060, 1.0, 0x00405060},  // transparent keeps colour, alpha byte 0
        {0x80FF0000, 0x00000000, 1.0, 0x80800000},  // on black: colour times alpha / 255 (255*128/255)
        {0x80FF0000, 0x000000FF, 1.0, 0x8080007F},  // over blue: 255*127/255 = 127
        {0x40C86432, 0x00FFFFFF, 1.0, 0x40F1D8CC},  // (200*64 + 255*191) / 255 = 241.1 -> 241 ...
        {0xFF102030, 0x00FFFFFF, 0.5, 0x80878F97},  // opacity scales alpha: 255 * 0.5 = 127.5 -> 128
        {0xFF102030, 0x11223344, 0.0, 0x00223344},
    };
    // The scaled alpha is rounded before blending: at opacity 0.5 it becomes 128, so red is
    // (16*128 + 255*127) / 255 = 135 (0x87), where an unrounded 127.5 would give 136. Opacity 0
    // still writes: the colour stays but the alpha byte is cleared.
    for (auto& c : cases) {
        Image img = MakeImage(1, 1, [&](int, int) { return c.src; }, true);
        Surface s(1, 1, c.dst);
        imaging::DrawOnto(img, s.bits.data(), 4, 1, 1, 0, 0, c.opacity);
        EXPECT_EQ(s.At(0, 0), c.want) << std::hex << c.src << " over " << c.dst << " opacity " << c.opacity;
    }
}

TEST(ImagingDraw, ClipsAndHandlesBottomUpSurfaces) {
    // A 3x2 image with distinct opaque pixels.
    Image img = MakeImage(3, 2, [](int x, int y) { return 0xFF000000u | (y * 3 + x + 1); });
    for (bool bottomUp : {false, true}) {
        // The offsets cover a full fit, overhang at the left, the bottom right and the top left,
        // and three positions just outside, where nothing may be drawn.
        for (auto [x, y] : {std::pair{0, 0}, {-1, 0}, {2, 1}, {-1, -1}, {3, 0}, {0, 2}, {-3, 0}}) {
            Surface s(3, 2, 0x00ABCDEF);
            // A bottom-up surface passes its last memory row as the top one, 12 bytes in, and a
            // stride of -12 to walk back towards the start.
            uint8_t* row0 = bottomUp ? s.bits.data() + 4 * 3 : s.bits.data();
            imaging::DrawOnto(img, row0, bottomUp ? -12 : 12, 3, 2, x, y);
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 3; ++dx) {
                    const int sx = dx - x, sy = dy - y;
                    // Pixels the image does not cover must keep the fill, its zero alpha byte
                    // included.
                    uint32_t want = (sx >= 0 && sx < 3 && sy >= 0 && sy < 2) ? Px(img, sx, sy) : 0x00ABCDEF;
                    // At counts rows in memory order, so the picture's row has to be flipped for
                    // bottom-up.
                    uint32_t got = s.At(dx, bottomUp ? 1 - dy : dy);
                    EXPECT_EQ(got, want) << "at " << x << "," << y << " pixel " << dx << "," << dy << (bottomUp ? " bottom-up" : "");
                }
        }
    }
    // Nothing happens for broken arguments.
    Surface s(2, 2, 0x01020304);
    imaging::DrawOnto(img, nullptr, 8, 2, 2);
    imaging::DrawOnto(img, s.bits.data(), 8, 0, 2);
    imaging::DrawOnto(Image{}, s.bits.data(), 8, 2, 2);
    // Position plus image size does not fit in an int here, nor does the negated INT32_MIN below,
    // so clipping must cope with both extremes.
    imaging::DrawOnto(img, s.bits.data(), 8, 2, 2, INT32_MAX, INT32_MAX);
    imaging::DrawOnto(img, s.bits.data(), 8, 2, 2, INT32_MIN, INT32_MIN);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.At(i % 2, i / 2), 0x01020304u);
}

TEST(ImagingResize, NearestPicksSourcePixels) {
    // Each pixel tells its own coordinates.
    Image src = MakeImage(100, 50, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x); });
    Image out;
    ASSERT_TRUE(imaging::Resize(src, 50, 25, Filter::Nearest, out));
    ASSERT_EQ(out.width, 50);
    ASSERT_EQ(out.height, 25);
    // Halving samples at (x + 0.5) * 2 = 2x + 1, so the odd source pixels are picked, up to column
    // 99 and row 49.
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 50; ++x) EXPECT_EQ(Px(out, x, y), Px(src, 2 * x + 1, 2 * y + 1)) << x << "," << y;
    // Enlarging 3 -> 7: floor((i + 0.5) * 3 / 7).
    Image row = MakeImage(3, 1, [](int x, int) { return 0xFF000000u | x; });
    ASSERT_TRUE(imaging::Resize(row, 7, 1, Filter::Nearest, out));
    // For example i = 4 gives 4.5 * 3 / 7 = 1.93, still pixel 1, and i = 5 gives 2.36, pixel 2.
    const int want[7] = {0, 0, 1, 1, 1, 2, 2};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Px(out, i, 0) & 255, static_cast<uint32_t>(want[i])) << i;
}

TEST(ImagingResize, BicubicKeepsConstantImagesConstant) {
    for (bool alpha : {false, true}) {
        // Half-transparent colour checks precision as well: 200 premultiplied by 128/255 and
        // rounded to 100 would come back as 199, so rounding to bytes in between would fail.
        const uint32_t colour = alpha ? 0x80C86432u : 0xFFC86432u;
        Image src = MakeImage(37, 23, [&](int, int) { return colour; }, alpha);
        for (auto [w, h] : {std::pair{37, 23}, {10, 7}, {100, 61}, {1, 1}, {3, 200}, {80, 5}}) {
            Image out;
            ASSERT_TRUE(imaging::Resize(src, w, h, Filter::Bicubic, out));
            ASSERT_EQ(out.bgra.size(), static_cast<size_t>(w) * h * 4);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) ASSERT_EQ(Px(out, x, y), colour) << w << "x" << h << " at " << x << "," << y;
        }
    }
}

TEST(ImagingResize, BicubicTransparentColourDoesNotBleed) {
    // Left half opaque red, right half fully transparent green.
    Image src = MakeImage(16, 8, [](int x, int) { return x < 8 ? 0xFFFF0000u : 0x0000FF00u; }, true);
    // The odd widths put an output centre right on the edge: for 7 columns, column 3 samples at
    // 3.5 * 16 / 7 = 8.
    for (auto [w, h] : {std::pair{7, 5}, {32, 16}, {16, 8}, {5, 3}}) {
        Image out;
        ASSERT_TRUE(imaging::Resize(src, w, h, Filter::Bicubic, out));
        EXPECT_TRUE(out.hasAlpha);
        bool sawEdge = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t p = Px(out, x, y), a = p >> 24;
                if (a == 0) {
                    EXPECT_EQ(p, 0u) << x << "," << y;  // transparent pixels are all zero
                } else {
                    // Colour has to be weighted by alpha, so the hidden green adds nothing and any
                    // visible pixel is pure red.
                    EXPECT_EQ(p & 0x00FFFFFF, 0x00FF0000u) << w << "x" << h << " at " << x << "," << y << "\n" << Dump(out, 32, 1);
                }
                sawEdge |= a > 0 && a < 255;
            }
        // The edge itself is blended, in alpha only (at the same size every tap hits a centre).
        EXPECT_EQ(sawEdge, w != 16) << w << "x" << h;
        // The left column stays opaque red, the right one fully transparent.
        EXPECT_EQ(Px(out, 0, 0), 0xFFFF0000u);
        EXPECT_EQ(Px(out, w - 1, 0), 0u);
    }
}

TEST(ImagingResize, BicubicWithoutAlphaIgnoresTheFourthByte) {
    // A surface's fills leave 0 in the fourth byte; without alpha the image counts as opaque.
    Image src = MakeImage(8, 8, [](int x, int) { return x < 4 ? 0x00000000u : 0x00FFFFFFu; }, false);
    Image out;
    ASSERT_TRUE(imaging::Resize(src, 16, 4, Filter::Bicubic, out));
    EXPECT_FALSE(out.hasAlpha);
    EXPECT_EQ(Px(out, 0, 0), 0xFF000000u);
    EXPECT_EQ(Px(out, 15, 0), 0xFFFFFFFFu);
    // Keys' cubic overshoots at a hard edge; values clamp to 0..255 and stay monotone here.
    int prev = -1;
    for (int x = 0; x < 16; ++x) {
        const int g = (Px(out, x, 1) >> 8) & 255;
        // Once a column has reached 255 the next must be 255 too, so ringing beyond the edge
        // cannot dip below white.
        EXPECT_GE(g, prev == 255 ? 255 : 0);
        prev = g;
    }
    // Column 7 samples at 7.5 / 2 - 0.5 = 3.25, between black pixel 3 and white pixel 4. A nearest
    // pick would give 0; the cubic gives roughly 52.
    EXPECT_NE((Px(out, 7, 0) >> 8) & 255, 0u);
}

TEST(ImagingResize, BicubicMatchesKeysWeights) {
    // Enlarging 2 -> 4: output centre 1 lies at source 0.25; weights of taps -1..2 at distances
    // 1.25, 0.25, 0.75, 1.75; clamped edges fold tap -1 onto 0 and tap 2 onto 1.
    auto keys = [](double t) {
        t = std::fabs(t);
        return t < 1 ? 1.5 * t * t * t - 2.5 * t * t + 1 : t < 2 ? -0.5 * t * t * t + 2.5 * t * t - 4 * t + 2 : 0;
    };
    Image src = MakeImage(2, 1, [](int x, int) { return x == 0 ? 0xFF000000u : 0xFF0000C8u; });
    Image out;
    ASSERT_TRUE(imaging::Resize(src, 4, 1, Filter::Bicubic, out));
    // Here w1 = 0.2266 - 0.0234 = 0.2031 and the four weights sum to 1, so the expected blue is
    // 200 * 0.2031 = 40.6, rounded to 41.
    const double w1 = keys(0.75) + keys(1.75);  // weight on pixel 1 (blue 200)
    const double sum = keys(1.25) + keys(0.25) + w1;
    EXPECT_EQ(Px(out, 1, 0) & 255, static_cast<uint32_t>(std::lround(200 * w1 / sum)));
    // Output 2 mirrors output 1 at source 0.75, so the two weights swap and it gets the rest, 159.
    EXPECT_EQ(Px(out, 2, 0) & 255, 200u - static_cast<uint32_t>(std::lround(200 * w1 / sum)));
}

TEST(ImagingResize, RefusesBadSizes) {
    Image src = MakeImage(4, 4, [](int, int) { return 0xFF000000u; });
    // A recognisable old result, to show at the end that no refused call touched the output.
    Image out = MakeImage(1, 1, [](int, int) { return 7u; });
    // Besides empty and negative sizes, this has one very long side with a tiny area, and a square
    // of 36 million pixels.
    for (auto [w, h] : {std::pair{0, 4}, {4, 0}, {-1, 4}, {32761, 1}, {6000, 6000}}) {
        EXPECT_FALSE(imaging::Resize(src, w, h, Filter::Bicubic, out)) << w << "x" << h;
        EXPECT_FALSE(imaging::Resize(src, w, h, Filter::Nearest, out)) << w << "x" << h;
    }
    Image broken = src;
    // A 4x4 image needs 64 bytes; with 3 the buffer no longer matches the stated size, and reading
    // by width and height would run past it.
    broken.bgra.resize(3);
    EXPECT_FALSE(imaging::Resize(broken, 2, 2, Filter::Nearest, out));
    EXPECT_EQ(out.width, 1);
    EXPECT_EQ(Px(out, 0, 0), 7u);
}

}  // namespace test_draw_resize

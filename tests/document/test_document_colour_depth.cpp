// The saves' colour depth read in place, against the bitmap class's own answer for the same
// image: every depth class, bands that each hold few colours but together many, row orders and
// the bitmaps that are not read in place.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/clsDIB.h"
#include "document/colour_depth.h"

namespace test_document_colour_depth {

namespace {

using Pattern = std::function<uint32_t(int x, int y)>;  // 0x00RRGGBB as stored

struct Case {
    const char* name;
    int w, h;
    Pattern colour;
};

uint32_t Standard(int i) {
    constexpr uint32_t rgb[16] = {0x000000, 0x800000, 0xFF0000, 0x008000, 0x808000, 0x00FF00, 0xFFFF00, 0x000080,
                                  0x800080, 0x008080, 0x808080, 0xC0C0C0, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    return rgb[i & 15];
}

}  // namespace

TEST(ColourDepth, MatchesTheBitmapsOwnAnswer) {
    const Case cases[] = {
        {"black", 7, 5, [](int, int) { return 0x000000u; }},
        {"black and white", 9, 4, [](int x, int y) { return (x + y) & 1 ? 0xFFFFFFu : 0u; }},
        {"red and white", 9, 4, [](int x, int) { return x & 1 ? 0xFF0000u : 0xFFFFFFu; }},
        {"16 standard", 16, 16, [](int x, int y) { return Standard(x + y); }},
        {"16 not standard", 16, 16, [](int x, int y) { return 0x101010u * uint32_t((x + y) & 15) + 1; }},
        {"17", 17, 3, [](int x, int) { return 0x030201u * uint32_t(x); }},
        {"256", 64, 64, [](int x, int y) { return uint32_t((x * 64 + y) & 255) << 8; }},
        {"257", 257, 2, [](int x, int) { return uint32_t(x); }},
        {"photo", 300, 200, [](int x, int y) { return uint32_t(x * 7919 + y * 104729) & 0xFFFFFF; }},
        // 1200 x 2000: four bands of 600,000 pixels or more, each with its own 100 colours.
        {"bands of 100, 400 in all", 1200, 2000, [](int x, int y) { return uint32_t((y / 500) * 100 + x % 100) * 3; }},
        {"bands of 64, 256 in all", 1200, 2000, [](int x, int y) { return uint32_t((y / 500) * 64 + x % 64) << 4; }},
        {"bands sharing 200", 1200, 2000, [](int x, int y) { return uint32_t((x + y) % 200) * 0x010101u; }},
    };
    for (const Case& c : cases) {
        for (bool topDown : {false, true}) {
            for (bool hard : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (topDown ? " top-down" : " bottom-up") + (hard ? " hard 16" : ""));
                clsDIB d;
                ASSERT_TRUE(d.CreateBlankDIB(c.w, c.h, 32, 0xFFFFFF, topDown));
                for (int y = 0; y < c.h; ++y) {
                    auto* row = reinterpret_cast<uint32_t*>(d.DIBBitsPtr() + size_t(y) * d.BytesPerScanline());
                    for (int x = 0; x < c.w; ++x) row[x] = c.colour(x, y) | uint32_t(x & 3) << 24;  // any fourth byte
                }
                EXPECT_EQ(ColourDepthOf(d, hard), d.BPPperActualDIB(d, hard));
            }
        }
    }
}

TEST(ColourDepth, OtherBitmapsGetTheBitmapsAnswer) {
    clsDIB alpha, rgb24, none;
    ASSERT_TRUE(alpha.CreateBlankDIB(4, 4, 32));
    alpha.DIBhasAlpha(true);
    EXPECT_EQ(ColourDepthOf(alpha, false), 32);
    ASSERT_TRUE(rgb24.CreateBlankDIB(5, 3, 24, 0x0000FF, false, false));
    ASSERT_EQ(rgb24.DIBbpp(), 24);
    EXPECT_EQ(ColourDepthOf(rgb24, true), rgb24.BPPperActualDIB(rgb24, true));
    EXPECT_EQ(ColourDepthOf(none, false), 0);
}

}  // namespace test_document_colour_depth

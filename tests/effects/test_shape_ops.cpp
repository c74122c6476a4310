// The sphere's and the cube's pixel work on bare drawing surfaces, no window: the light over the
// shape, the darkening, the mask of white, the drawing put on black, the ink box and the cube's
// crop around it, each against the rule worked out here pixel by pixel through PSet and Point.
#include "effects/shape_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "effects/cube_model.h"

namespace test_shape_ops {

using namespace shape_ops;
constexpr uint32_t kBlack = 0;

// A w x h surface with pixel (x, y) = f(x, y), 0x00BBGGRR.
void Paint(forms::Surface& s, int w, int h, const std::function<uint32_t(int, int)>& f) {
    ASSERT_TRUE(s.SetInnerSize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.PSet(x, y, f(x, y));
}
uint32_t At(const forms::Surface& s, int x, int y) { return uint32_t(s.Point(x, y)); }

// A little picture with white, black, near-white and colours.
uint32_t Picture(int x, int y) {
    // The tests run in order, so a pixel on a white diagonal is white whatever follows. Column 2
    // otherwise gets black or 0xFFFFFE, one step short of white, which must count as part of the
    // drawing.
    if ((x + y) % 5 == 0) return kWhite;
    if ((x * y) % 7 == 3) return kBlack;
    if (x == 2) return 0xFFFFFE;
    return uint32_t((x * 37 + y * 11) % 256) | uint32_t((x * 13 + y * 29) % 256) << 8 | uint32_t((x * 7 + y * 53) % 256) << 16;
}
// A black disc of radius 4 around (6, 5) on white; on the 13 x 11 surface it touches no edge.
uint32_t Disc(int x, int y) { return (x - 6) * (x - 6) + (y - 5) * (y - 5) <= 16 ? kBlack : kWhite; }

TEST(ShapeOps, EachPixelFollowsItsRule) {
    const int w = 13, h = 11;
    // The rule of each operation, for a pixel of the surface it writes given the pixels before.
    struct Case {
        const char* name;
        std::function<void(forms::Surface& pic, forms::Surface& mask, forms::Surface& other)> run;
        int written;  // 0 pic, 1 mask, 2 other
        std::function<uint32_t(uint32_t pic, uint32_t mask, uint32_t other)> want;
    };
    // The factor is the float 0.95f, slightly below 0.95, and the product is floored, so a channel
    // of 100 gives 94. A double factor would give 95 there.
    auto darker = [](uint32_t c) {
        uint32_t out = 0;
        for (int shift : {0, 8, 16}) out |= uint32_t(std::floor(double(0.95f) * double((c >> shift) & 0xFF))) << shift;
        return out;
    };
    const std::vector<Case> cases = {
        {"light over the shape", [](auto& p, auto& m, auto& o) { LightOverShape(p, m, o); }, 0,
         [](uint32_t p, uint32_t m, uint32_t o) { return o != kWhite && m == kBlack ? o : p; }},
        {"darkened into", [](auto& p, auto&, auto& o) { DarkenInto(p, o); }, 2,
         [&](uint32_t p, uint32_t, uint32_t o) { return p == kWhite ? o : darker(p); }},
        {"mask of white", [](auto& p, auto& m, auto&) { MaskOfWhite(p, m); }, 1,
         [](uint32_t p, uint32_t, uint32_t) { return p == kWhite ? kWhite : kBlack; }},
        {"black outside the mask", [](auto& p, auto& m, auto&) { BlackenOutsideMask(p, m); }, 0,
         [](uint32_t p, uint32_t m, uint32_t) { return m == kWhite ? kBlack : p; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms::Surface pic, mask, other;
        Paint(pic, w, h, Picture);
        Paint(mask, w, h, Disc);
        // The picture is mirrored over its diagonal, so its near-white line runs along row 2 and a
        // colour taken from this surface can be told from one of pic.
        Paint(other, w, h, [](int x, int y) { return Picture(y, x); });
        forms::Surface* surfaces[] = {&pic, &mask, &other};
        std::vector<uint32_t> before[3];
        for (int i = 0; i < 3; ++i)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) before[i].push_back(At(*surfaces[i], x, y));
        c.run(pic, mask, other);
        for (int i = 0; i < 3; ++i)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const size_t k = size_t(y * w + x);
                    // The two surfaces an operation does not write must come back unchanged; the
                    // rule for the written one is given the pixels from before the call.
                    const uint32_t want = i == c.written ? c.want(before[0][k], before[1][k], before[2][k]) : before[i][k];
                    ASSERT_EQ(At(*surfaces[i], x, y), want) << "surface " << i << " at " << x << "," << y;
                }
    }
}

TEST(ShapeOps, DarkeningLeavesNoShapePixelWhiteAndSurfacesWithoutPixelsAlone) {
    forms::Surface pic, dark, empty;
    Paint(pic, 3, 1, [](int x, int) { return x == 0 ? 0xFFFFFEu : x == 1 ? 0xFEFFFFu : 0x010203u; });
    Paint(dark, 3, 1, [](int, int) { return kWhite; });
    // Darkening keeps white free to mean background: even 0xFFFFFE ends at 0xF2F2F1, since 255 x
    // 0.95 floors to 242 and 254 x 0.95 to 241. A channel of 1 falls to 0.
    DarkenInto(pic, dark);
    EXPECT_EQ(At(dark, 0, 0), 0xF2F2F1u);
    EXPECT_EQ(At(dark, 1, 0), 0xF1F2F2u);
    EXPECT_EQ(At(dark, 2, 0), 0x000102u);
    // A surface never sized, or of another width, is not walked.
    MaskOfWhite(pic, empty);
    // The surface without pixels is tried in both roles, as the mask written above and as the
    // picture here, and must gain no storage from either.
    BlackenOutsideMask(empty, pic);
    EXPECT_EQ(empty.Bits(), nullptr);
    forms::Surface narrow;
    Paint(narrow, 2, 1, [](int, int) { return kBlack; });
    MaskOfWhite(pic, narrow);
    EXPECT_EQ(At(narrow, 0, 0), kBlack);
}

TEST(ShapeOps, InkBoundsAndTheCubesCrop) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> ink;
        InkBounds want;
        int canvasW, canvasH;
        cube_model::Crop crop;
    };
    const int w = 40, h = 30;
    // The crop starts 4 pixels before the box and ends short of 8 past its last pixel, then is cut
    // to the picture and the canvas. For ink at (20, 10) left is 16 and width 20 + 8 - 16 = 12. In
    // the spread row top 3 - 4 is raised to 0 and the height cut to 30; in the last row the canvas
    // cuts 40 x 30 to 17 x 9.
    const std::vector<Case> cases = {
        {"none: the box runs from (w, h) back to (0, 0)", {}, {false, 0, 0, -1, -1}, 500, 500, {36, 26, 4, 4}},
        {"one pixel in the middle", {{20, 10}}, {true, 20, 10, 20, 10}, 500, 500, {16, 6, 12, 12}},
        {"spread, the leftmost on a lower row", {{30, 3}, {5, 20}, {12, 25}}, {true, 5, 3, 30, 25}, 500, 500, {1, 0, 37, 30}},
        {"at the corner, the canvas narrower", {{0, 0}, {39, 29}}, {true, 0, 0, 39, 29}, 17, 9, {0, 0, 17, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms::Surface s;
        Paint(s, w, h, [&](int x, int y) {
            for (auto [ix, iy] : c.ink)
                if (ix == x && iy == y) return 0x102030u;
            return kWhite;
        });
        // In the spread row the sides come from different pixels: left from (5, 20), top and right
        // from (30, 3), bottom from (12, 25). Stopping at the first ink met would miss them.
        const InkBounds b = BoundsOfInk(s);
        EXPECT_EQ(b.found, c.want.found);
        // With nothing found the sides are not compared, but the crop below is still worked out
        // and must be the last 4 columns and rows of the 40 x 30 picture.
        if (b.found) {
            EXPECT_EQ(b.left, c.want.left);
            EXPECT_EQ(b.top, c.want.top);
            EXPECT_EQ(b.right, c.want.right);
            EXPECT_EQ(b.bottom, c.want.bottom);
        }
        const cube_model::Crop crop = cube_model::CropAroundInk(b, w, h, c.canvasW, c.canvasH);
        EXPECT_EQ(crop.left, c.crop.left);
        EXPECT_EQ(crop.top, c.crop.top);
        EXPECT_EQ(crop.width, c.crop.width);
        EXPECT_EQ(crop.height, c.crop.height);
    }
}

}  // namespace test_shape_ops

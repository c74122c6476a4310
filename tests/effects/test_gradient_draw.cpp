// The gradient drawing without windows: the line sweep at the angles of each range, the ramp
// colour every column or row gets, the symmetric halves, sweeps longer than a 16-bit count, the
// spherical discs and the farthest corner; the sweeps of a table of angles against the rule worked
// out here, the angle's radians being degrees x 0.017453292.
#include "effects/gradient_draw.h"

#include <gtest/gtest.h>

#include <cmath>

#include "effects/effect_common.h"
#include "tests/effects/effect_dialog_fixture.h"

namespace test_gradient_draw {

using namespace fxdlg;

// A w x h white bitmap with the gradient drawn from black to white.
void Drawn(clsDIB& dib, int w, int h, int angle, bool symmetric = false) {
    ASSERT_TRUE(dib.CreateBlankDIB(w, h, 32, 0xFFFFFF));
    ASSERT_TRUE(gradient_draw::DrawGradient(symmetric, dib.DIBhDC(), w, h, angle, 0x000000, 0xFFFFFF));
}
uint32_t Grey(uint32_t c) { return RGB(int(c & 0xFF), int(c & 0xFF), int(c & 0xFF)); }

TEST(GradientDraw, AtZeroDegreesEachColumnTakesItsRampEntry) {
    const int w = 20, h = 7;
    const gradient_draw::Sweep s = gradient_draw::SweepOf(w, h, 0);
    ASSERT_EQ(s.points.size(), size_t(2 * w + 4));
    for (int k = 0; k < s.Lines(); ++k) {
        EXPECT_EQ(s.points[size_t(2 * k)].x, k);
        EXPECT_EQ(s.points[size_t(2 * k + 1)].x, k);
    }
    const std::vector<uint32_t> ramp = effect_common::BuildColorRamp(0, 0xFFFFFF, w + 3);
    clsDIB dib;
    Drawn(dib, w, h, 0);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) ASSERT_EQ(Px(dib, x, y), Grey(ramp[size_t(x)])) << x << "," << y;
    // 360 draws the same picture.
    clsDIB again;
    Drawn(again, w, h, 360);
    EXPECT_EQ(Pixels(again), Pixels(dib));
}

TEST(GradientDraw, NinetyRunsBottomToTopAndOneEightyRightToLeft) {
    const int w = 9, h = 12;
    const gradient_draw::Sweep up = gradient_draw::SweepOf(w, h, 90);
    ASSERT_EQ(up.Lines(), h + 2);
    EXPECT_EQ(up.points[0].y, h);
    EXPECT_EQ(up.points.back().y, -1);
    const std::vector<uint32_t> rampUp = effect_common::BuildColorRamp(0, 0xFFFFFF, h + 3);
    clsDIB dib;
    Drawn(dib, w, h, 90);
    EXPECT_EQ(Px(dib, 4, h - 1), Grey(rampUp[1]));
    EXPECT_EQ(Px(dib, 4, 0), Grey(rampUp[size_t(h)]));

    const std::vector<uint32_t> rampLeft = effect_common::BuildColorRamp(0, 0xFFFFFF, w + 3);
    Drawn(dib, w, h, 180);
    EXPECT_EQ(Px(dib, w - 1, 5), Grey(rampLeft[1]));
    EXPECT_EQ(Px(dib, 0, 5), Grey(rampLeft[size_t(w)]));
    // 270 runs top to bottom, its sweep starting on the top row itself.
    Drawn(dib, w, h, 270);
    EXPECT_EQ(Px(dib, 3, 0), Grey(rampUp[0]));
    EXPECT_EQ(Px(dib, 3, h - 1), Grey(rampUp[size_t(h - 1)]));
    // An oblique angle: darkest at the lower left, lightest at the upper right, every pixel drawn.
    Drawn(dib, w, h, 45);
    EXPECT_LT(Px(dib, 0, h - 1) & 0xFF, 0x40u);
    EXPECT_GT(Px(dib, w - 1, 0) & 0xFF, 0xC0u);
    EXPECT_LT(Px(dib, 0, h - 1) & 0xFF, Px(dib, w / 2, h / 2) & 0xFF);
}

// The sweep as the rule gives it, worked out step by step: the segment through the centre turned
// by angle + 90 (radians = degrees x 0.017453292, held as a single), steep or flat, its start and
// step by the angle's range, then lines one pixel apart until both ends are past the far edge.
gradient_draw::Sweep ByTheRule(int W, int H, int angle) {
    const float cx = float(W / 2), cy = float(H / 2);
    const double m = W > H ? W : H;
    const float half = float((std::sqrt(2.0 * m * m) + 2.0) / 2.0);
    const double turned = angle + 90.0;
    const float a = float(turned - 360.0 * std::floor(turned / 360.0));
    const float radians = float(double(a) * 0.017453292);
    const double c = std::cos(double(radians)), s = std::sin(double(radians));
    auto turn = [&](float x, float y, float& tx, float& ty) {
        const double dx = double(x) - cx, dy = double(y) - cy;
        tx = float(cx + dx * c + dy * s);
        ty = float(cy - dx * s + dy * c);
    };
    float ax, ay, bx, by;
    turn(cx - half, cy, ax, ay);
    turn(cx + half, cy, bx, by);
    const bool steep = std::fabs(ay - by) >= std::fabs(ax - bx);
    float ox = 0, oy = 0;
    int sx = 0, sy = 0;
    if (steep && angle > 90 && angle <= 270) {
        ox = float(W) - std::min(ax, bx), sx = -1;
    } else if (steep) {
        ox = -std::max(ax, bx), sx = 1;
    } else if (angle > 180 || angle < 0) {
        oy = -std::max(ay, by), sy = 1;
    } else {
        oy = float(H) - std::min(ay, by), sy = -1;
    }
    gradient_draw::Sweep out;
    out.points.push_back({int32_t(std::nearbyint(double(ax) + ox)), int32_t(std::nearbyint(double(ay) + oy))});
    out.points.push_back({int32_t(std::nearbyint(double(bx) + ox)), int32_t(std::nearbyint(double(by) + oy))});
    auto past = [&](const gdi::POINT& p) {
        return sx > 0 ? p.x > W : sx < 0 ? p.x < 0 : sy > 0 ? p.y > H : p.y < 0;
    };
    for (size_t i = 2;; ++i) {
        const gdi::POINT prev = out.points[i - 2];
        out.points.push_back({prev.x + sx, prev.y + sy});
        const size_t n = out.points.size();
        if (past(out.points[n - 1]) && past(out.points[n - 2])) break;
    }
    return out;
}

TEST(GradientDraw, TheSweepOfEachAngleIsTheRules) {
    struct Size {
        int w, h;
    } sizes[] = {{234, 175}, {175, 234}, {50, 50}, {31, 7}};
    const int angles[] = {0, 30, 45, 89, 90, 135, 180, 200, 225, 270, 300, 315, 359, 360, -45, -90, -135, -300};
    for (const Size& z : sizes)
        for (int angle : angles) {
            const gradient_draw::Sweep want = ByTheRule(z.w, z.h, angle), got = gradient_draw::SweepOf(z.w, z.h, angle);
            ASSERT_EQ(got.points.size(), want.points.size()) << z.w << "x" << z.h << " at " << angle;
            for (size_t i = 0; i < want.points.size(); ++i) {
                ASSERT_EQ(got.points[i].x, want.points[i].x) << z.w << "x" << z.h << " at " << angle << ", point " << i;
                ASSERT_EQ(got.points[i].y, want.points[i].y) << z.w << "x" << z.h << " at " << angle << ", point " << i;
            }
        }
}

TEST(GradientDraw, SymmetricPutsTheSecondColourInTheMiddle) {
    const int w = 10;
    ASSERT_EQ(gradient_draw::SweepOf(w, 4, 0).Lines(), 12);
    const std::vector<uint32_t> ramp = effect_common::BuildColorRamp(0, 0xFFFFFF, 7);
    clsDIB dib;
    Drawn(dib, w, 4, 0, true);
    // Lines k and 11 - k take entry k; where the halves meet the later line wins.
    const int entry[w] = {0, 1, 2, 3, 4, 6, 6, 4, 3, 2};
    for (int x = 0; x < w; ++x) EXPECT_EQ(Px(dib, x, 2), Grey(ramp[size_t(entry[x])])) << x;
}

TEST(GradientDraw, ASweepLongerThanASixteenBitCountIsColouredToTheEnd) {
    const int w = 40000;
    clsDIB dib;
    Drawn(dib, w, 1, 0);
    const std::vector<uint32_t> ramp = effect_common::BuildColorRamp(0, 0xFFFFFF, w + 3);
    for (int x : {0, 32765, 32766, 32767, 35000, 39999}) EXPECT_EQ(Px(dib, x, 0), Grey(ramp[size_t(x)])) << x;
    EXPECT_NE(Px(dib, 35000, 0), 0xFFFFFFu);
    // Nothing to draw on: false, and nothing drawn.
    EXPECT_FALSE(gradient_draw::DrawGradient(false, nullptr, 10, 10, 0, 0, 0xFFFFFF));
    clsDIB untouched;
    ASSERT_TRUE(untouched.CreateBlankDIB(4, 4, 32, 0x123456));
    const std::vector<uint32_t> before = Pixels(untouched);
    EXPECT_FALSE(gradient_draw::DrawGradient(false, untouched.DIBhDC(), 0, 4, 0, 0, 0xFFFFFF));
    EXPECT_EQ(Pixels(untouched), before);
}

TEST(GradientDraw, SphericalDiscsRunFromTheFirstColourOutsideInwards) {
    forms::PictureBox box;
    box.SetInnerSize(40, 30);
    box.BackColor = 0x00FF00;
    box.Cls();
    box.FillColor = 0x123456;
    box.FillStyle = 1;
    // One ring: a single disc of the corner's radius in colour 1 covers the surface.
    gradient_draw::DrawSphericalGradient(box, 0x0000FF, 0xFF0000, -1, -1, 1);
    for (int y = 0; y < 30; y += 7)
        for (int x = 0; x < 40; x += 9) EXPECT_EQ(Shown(box, x, y), RGB(255, 0, 0)) << x << "," << y;
    EXPECT_EQ(box.FillColor, 0x123456u);
    EXPECT_EQ(box.FillStyle, 1);
    // Many rings: the corners stay colour 1, the centre is one step short of colour 2.
    gradient_draw::DrawSphericalGradient(box, 0x000000, 0xFFFFFF, 20, 15, 25);
    EXPECT_EQ(Shown(box, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(Shown(box, 20, 15), RGB(244, 244, 244));  // 24 x 255 / 25, truncated
    EXPECT_LT(Shown(box, 10, 15) & 0xFF, Shown(box, 18, 15) & 0xFF);
    // No count: half the width.
    box.Cls();
    gradient_draw::DrawSphericalGradient(box, 0x000000, 0xFFFFFF, 20, 15, 0);
    EXPECT_EQ(Shown(box, 20, 15), RGB(242, 242, 242));  // 19 x 255 / 20
}

TEST(GradientDraw, TheFarthestCornerOfTheRectangleAroundTheSurface) {
    EXPECT_FLOAT_EQ(gradient_draw::FarthestCornerDistance(10, 10, 0, 0), std::sqrt(200.0f));
    EXPECT_FLOAT_EQ(gradient_draw::FarthestCornerDistance(10, 4, 9, 3), std::sqrt(116.0f));
    EXPECT_FLOAT_EQ(gradient_draw::FarthestCornerDistance(10, 10, 5, 5), std::sqrt(72.0f));
}

// The merge by scope: each pixel of the target takes the gradient's blue, green and red where the
// scope picks it, its fourth byte kept; memory rows side by side or, flipped, from opposite ends;
// only the rows and columns both bitmaps have.
TEST(GradientDraw, MergeByScopeTakesThePickedPixels) {
    const uint32_t back = 0x203040;  // 0x00BBGGRR; memory holds 0x00RRGGBB
    const uint32_t backInMemory = 0x403020;
    auto image = [&](int x, int y) { return (x + y) % 3 == 0 ? backInMemory : RGB(x * 20, y * 30, 7); };
    auto gradientAt = [](int x, int y) { return RGB(200, x * 10, y * 10); };
    struct Case {
        int scope;
        bool flip;
        int gw, gh;
    } cases[] = {{gradient_draw::ScopeWhole, false, 6, 5},      {gradient_draw::ScopeImageOnly, false, 6, 5},
                 {gradient_draw::ScopeBackground, false, 6, 5}, {gradient_draw::ScopeImageOnly, true, 6, 5},
                 {gradient_draw::ScopeBackground, true, 4, 3},  {gradient_draw::ScopeWhole, false, 8, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scope " << c.scope << " flip " << c.flip << " " << c.gw << "x" << c.gh);
        clsDIB target, gradient;
        ASSERT_TRUE(target.CreateBlankDIB(6, 5, 32, 0xFFFFFF));
        ASSERT_TRUE(gradient.CreateBlankDIB(c.gw, c.gh, 32, 0xFFFFFF));
        PixelView t, g;
        MapDIBPixels(t, target);
        MapDIBPixels(g, gradient);
        // Written and read as memory rows, so the flip is the merge's alone.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) t(x, y) = image(x, y) | 0xAB000000u;
        for (int y = 0; y < c.gh; ++y)
            for (int x = 0; x < c.gw; ++x) g(x, y) = gradientAt(x, y) | 0x11000000u;
        gradient_draw::MergeByScope(t, g, c.flip, c.scope, back);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool isBack = image(x, y) == backInMemory;
                const bool inside = x < c.gw && y < c.gh;
                const bool picked = c.scope == gradient_draw::ScopeWhole || (c.scope == gradient_draw::ScopeImageOnly) != isBack;
                const uint32_t want = inside && picked ? gradientAt(x, c.flip ? c.gh - 1 - y : y) : image(x, y);
                ASSERT_EQ(t(x, y), want | 0xAB000000u) << x << "," << y;
            }
        EXPECT_EQ(gradient_draw::ScopeTakes(c.scope, backInMemory | 0xFF000000u, back),
                  c.scope != gradient_draw::ScopeImageOnly);
    }
}

}  // namespace test_gradient_draw

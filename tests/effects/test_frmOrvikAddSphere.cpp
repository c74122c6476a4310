// The Add Sphere dialog shown by name for a canvas host and driven through the forms hooks: its
// lists by canvas size, the shaded sphere and its light point, the grid, the colour, and OK's crop.
#include "effects/frmOrvikAddSphere.h"

#include <gtest/gtest.h>

#include <cmath>

#include "effects/effect_common.h"
#include "tests/effects/effect_dialog_fixture.h"

namespace test_frmOrvikAddSphere {

using namespace fxdlg;

class AddSphere : public EffectDialogTest {
protected:
    int ShowSphere(const std::function<void(frmOrvikAddSphere&)>& drive) {
        return Show<frmOrvikAddSphere>("frmOrvikAddSphere", drive);
    }
    static double Distance(int x, int y, double cx, double cy) { return std::hypot(x - cx, y - cy); }
};

TEST_F(AddSphere, ListsByCanvasSize) {
    struct Case {
        int w, h, largest;
        const char* chosen;
    } cases[] = {{24, 24, 11, "11"}, {300, 40, 19, "19"}, {400, 400, 100, "30"}, {70, 500, 34, "30"}};
    for (const Case& c : cases) {
        Image(c.w, c.h, Photo);
        ShowSphere([&](frmOrvikAddSphere& f) {
            EXPECT_EQ(f.Caption(), "Add Sphere");
            EXPECT_FALSE(f.ControlBox);
            ASSERT_EQ(f.cboRadius.ListCount(), c.largest - 6) << c.w;
            EXPECT_EQ(f.cboRadius.List(0), "7");
            EXPECT_EQ(f.cboRadius.Text(), c.chosen);
            EXPECT_EQ(f.cboSphereType.List(0), " Sphere filled with color and shaded with light");
            EXPECT_EQ(f.cboSphereType.List(1), " Sphere outline only (spherical grid)");
            EXPECT_EQ(f.cboDensity.List(0), "Hight");
            EXPECT_EQ(f.cboDensity.Text(), "Medium");
            ASSERT_EQ(f.cboAngle.ListCount(), 91);
            EXPECT_EQ(f.cboAngle.Text(), "0");
            EXPECT_EQ(f.lblSphere[5].Caption(), "* Radius up to 100 pixels, current picture size permitting");
            EXPECT_TRUE(f.fraSphereType[0].Visible());
            EXPECT_FALSE(f.fraSphereType[1].Visible());
            f.cmdCancel.DoClick();
        });
        EXPECT_FALSE(effect.applied);
        EXPECT_FALSE(host.picTemp.HasPicture());
    }
}

// The default: red 192 at radius 30, the light up and to the right; the mask a black disc; no
// sphere pixel white; the lightest pixel at the light point, one of the ramp's first two entries
// darkened (254, 251, 251 becomes 241, 238, 238).
TEST_F(AddSphere, TheShadedSphereAndItsLightPoint) {
    Image(200, 200, Photo);
    CollectBoxes();
    ShowSphere([&](frmOrvikAddSphere& f) {
        EXPECT_EQ(f.CentreX, 113);
        EXPECT_EQ(f.CentreY, 113);
        EXPECT_EQ(f.Radius, 30);
        EXPECT_EQ(f.LightX, 123.0f);
        EXPECT_EQ(f.LightY, 103.0f);
        const std::vector<uint32_t> ramp = effect_common::BuildColorRamp(0xFFFFFF, 0x0000C0, 60);
        EXPECT_EQ(ramp[0], effect_common::RGBColour(254, 251, 251));
        for (int y = 0; y < 226; ++y)
            for (int x = 0; x < 226; ++x) {
                const double d = Distance(x, y, 113, 113);
                const uint32_t shown = Shown(f.picSphere[0], x, y), mask = Shown(f.picSphere[1], x, y);
                if (d < 28) {
                    ASSERT_EQ(mask, 0u) << x << "," << y;
                    ASSERT_NE(shown, 0xFFFFFFu) << x << "," << y;
                    ASSERT_LE(R(shown), 241);
                } else if (d > 32) {
                    ASSERT_EQ(mask, 0xFFFFFFu) << x << "," << y;
                    ASSERT_EQ(shown, 0xFFFFFFu) << x << "," << y;
                }
            }
        const uint32_t lit = Shown(f.picSphere[0], 123, 103);
        EXPECT_TRUE(lit == RGB(241, 238, 238) || lit == RGB(240, 233, 233)) << std::hex << lit;
        // The rim opposite the light takes the ramp's far end: darker than the light point.
        EXPECT_LT(G(Shown(f.picSphere[0], 93, 133)), G(lit));
        // A click beside the sphere is refused; one on it moves the light.
        const std::vector<uint32_t> before = ShownPixels(f.picSphere[0]);
        f.picSphere[0].MouseUp.Raise(forms::vbLeftButton, 0, 10.0f, 10.0f);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Please click on the sphere.");
        EXPECT_EQ(titles[0], "Orvik Vevud & Ivedazir AVU Zodere");
        EXPECT_EQ(ShownPixels(f.picSphere[0]), before);
        f.picSphere[0].MouseUp.Raise(2, 0, 100.0f, 120.0f);
        EXPECT_EQ(f.LightX, 123.0f);
        f.picSphere[0].MouseUp.Raise(forms::vbLeftButton, 0, 100.7f, 120.2f);
        EXPECT_EQ(f.LightX, 100.0f);
        EXPECT_EQ(f.LightY, 120.0f);
        EXPECT_EQ(Shown(f.picSphere[0], 100, 120), lit);
        // A new radius puts the light back to its default for it.
        f.cboRadius.SetListIndex(20 - 7);
        EXPECT_EQ(f.LightX, float(113 + 6));
        EXPECT_EQ(f.LightY, float(113 - 6));
        EXPECT_EQ(Shown(f.picSphere[1], 113, 113 + 22), 0xFFFFFFu);
        f.cmdCancel.DoClick();
    });
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(AddSphere, ColourGridAndItsMask) {
    Image(200, 200, Photo);
    CollectBoxes();
    AnswerColours({-1, 0x00FF00, 0xFFFFFF});
    ShowSphere([&](frmOrvikAddSphere& f) {
        const std::vector<uint32_t> red = ShownPixels(f.picSphere[0]);
        f.cmdColor.DoClick();
        EXPECT_EQ(ShownPixels(f.picSphere[0]), red) << "cancelled";
        f.cmdColor.DoClick();
        EXPECT_EQ(f.SphereColour, 0x00FF00u);
        EXPECT_EQ(f.cmdColor.BackColor, 0x00FF00u);
        const uint32_t rim = Shown(f.picSphere[0], 113 - 28, 113);
        EXPECT_GT(G(rim), R(rim));
        // The grid: its frame shown, clicks ignored, the mask black exactly where it draws.
        f.cboSphereType.SetListIndex(1);
        EXPECT_TRUE(f.fraSphereType[1].Visible());
        EXPECT_FALSE(f.fraSphereType[0].Visible());
        auto maskMatches = [&](const char* what) {
            int inked = 0;
            for (int y = 0; y < 226; ++y)
                for (int x = 0; x < 226; ++x) {
                    const bool ink = Shown(f.picSphere[0], x, y) != 0xFFFFFFu;
                    inked += ink;
                    ASSERT_EQ(Shown(f.picSphere[1], x, y), ink ? 0u : 0xFFFFFFu) << what << " " << x << "," << y;
                }
            EXPECT_GT(inked, 200) << what;
        };
        maskMatches("medium");
        // The diameters and the outline in the sphere colour.
        EXPECT_EQ(Shown(f.picSphere[0], 113, 113 - 15), RGB(0, 255, 0));
        EXPECT_EQ(Shown(f.picSphere[0], 113 - 15, 113), RGB(0, 255, 0));
        EXPECT_EQ(Shown(f.picSphere[0], 113, 113 - 31), 0xFFFFFFu);
        f.picSphere[0].MouseUp.Raise(forms::vbLeftButton, 0, 5.0f, 5.0f);
        EXPECT_TRUE(boxes.empty());
        const std::vector<uint32_t> medium = ShownPixels(f.picSphere[0]);
        f.cboDensity.SetListIndex(0);
        EXPECT_NE(ShownPixels(f.picSphere[0]), medium);
        maskMatches("high");
        const std::vector<uint32_t> high = ShownPixels(f.picSphere[0]);
        f.cboAngle.SetListIndex(45 + 45);
        EXPECT_EQ(f.GridAngle, 45);
        EXPECT_NE(ShownPixels(f.picSphere[0]), high);
        // Turned by 45 degrees the vertical diameter no longer is.
        EXPECT_EQ(Shown(f.picSphere[0], 113, 113 - 15), 0xFFFFFFu);
        maskMatches("turned");
        // A white grid draws nothing; a white sphere stays white but keeps its disc mask.
        f.cmdColor.DoClick();
        for (uint32_t p : ShownPixels(f.picSphere[1])) ASSERT_EQ(p, 0xFFFFFFu);
        f.cboSphereType.SetListIndex(0);
        EXPECT_EQ(Shown(f.picSphere[1], 113, 113), 0u);
        f.cmdCancel.DoClick();
    });
}

// OK (and Esc): a square of side 2 r + 12 around the centre when the picture has room, the whole
// picture otherwise (never at 96 dpi: the largest radius is 100); the picture black where the
// mask is white.
TEST_F(AddSphere, OKHandsOverTheCropAndEscPressesIt) {
    struct Case {
        int canvas, radiusIndex;
        int side;
        bool esc;
    } cases[] = {{24, 4, 34, true}, {200, 23, 72, false}, {400, 93, 212, false}, {400, 92, 210, true}};
    for (const Case& c : cases) {
        Image(c.canvas, c.canvas, Photo);
        std::vector<uint32_t> mask;
        int radius = 0;
        ShowSphere([&](frmOrvikAddSphere& f) {
            f.cboRadius.SetListIndex(c.radiusIndex);
            radius = f.Radius;
            mask = ShownPixels(f.picSphere[1]);
            if (c.esc) f.KeyPressed(27);
            else f.cmdOK.DoClick();
        });
        ASSERT_TRUE(effect.applied) << c.canvas;
        ASSERT_EQ(host.picTemp.InnerWidthPixels(), c.side) << radius;
        ASSERT_EQ(host.picTemp.InnerHeightPixels(), c.side);
        ASSERT_EQ(host.picTempMask.InnerWidthPixels(), c.side);
        EXPECT_TRUE(host.picTemp.HasPicture());
        EXPECT_TRUE(host.picTempMask.HasPicture());
        const int off = (226 - c.side) / 2;
        for (int y = 0; y < c.side; ++y)
            for (int x = 0; x < c.side; ++x) {
                const uint32_t m = mask[size_t((off + y) * 226 + off + x)];
                ASSERT_EQ(Shown(host.picTempMask, x, y), m) << x << "," << y;
                if (m == 0xFFFFFFu) ASSERT_EQ(Shown(host.picTemp, x, y), 0u) << x << "," << y;
                else ASSERT_NE(Shown(host.picTemp, x, y), 0u) << x << "," << y;
            }
        host.picTemp.SetPicture(imaging::Picture());
        host.picTempMask.SetPicture(imaging::Picture());
    }
}

}  // namespace test_frmOrvikAddSphere

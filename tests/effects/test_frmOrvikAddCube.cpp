// The cube model against the turns worked out here with the library's cos and sin, and the Add
// Cube dialog shown by name for a canvas host: its lists, angle pairs, zoom, and OK's crop and mask.
#include "effects/frmOrvikAddCube.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/effects/effect_dialog_fixture.h"

namespace test_frmOrvikAddCube {

using namespace fxdlg;
using namespace cube_model;

TEST(CubeModel, NormalsPointOutward) {
    Faces m;
    SetUpCubeModel(m, 7, 72, 30);
    // The position in the array fixes the direction: faces 0 to 5 look along +z, -z, -y, +y, -x
    // and +x. The viewer is on the +y side, since the projection keeps faces whose turned normal
    // has a y of zero or more.
    const Vec3 want[6] = {{0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (int f = 0; f < 6; ++f) {
        EXPECT_DOUBLE_EQ(m[size_t(f)].n.x, want[f].x) << f;
        EXPECT_DOUBLE_EQ(m[size_t(f)].n.y, want[f].y) << f;
        EXPECT_DOUBLE_EQ(m[size_t(f)].n.z, want[f].z) << f;
    }
    // Side 1 = 7 and side 2 = 72: 79 long in x, from -72 to +7.
    EXPECT_EQ(m[4].v[0].x, -72);
    EXPECT_EQ(m[5].v[0].x, 7);
}

TEST(CubeModel, FaceColours) {
    // The argument is the y part of the turned normal, 1 for a face seen straight on and 0 for one
    // seen edge-on. The colours are 0x00BBGGRR: blue climbs evenly through 50, 100 and 150, while
    // green and red go 100, 200 and then 255, the most a byte can hold.
    EXPECT_EQ(FaceColour(1.0), 0x96FFFFu);
    EXPECT_EQ(FaceColour(0.5), 0x64C8C8u);
    EXPECT_EQ(FaceColour(0.0), 0x326464u);
}

// The corners of the seen faces, turned here from the model's table with std::cos and std::sin.
TEST(CubeModel, TurnsAndProjectionFollowTheFormulas) {
    const TrigTables trig = BuildTrigTables();
    for (int pair : {0, 1})
        for (int angle : {0, 30, 45, 90, 200, 359}) {
            Faces m;
            // Three unequal sides, so that a mix-up of two axes changes the corners.
            SetUpCubeModel(m, 24, 30, 18);
            const Faces view = TurnFaces(m, trig, pair, angle);
            const double r = angle * (3.14159265358979 / 180), c = std::cos(r), s = std::sin(r);
            // Two turns by the same angle: first about x for pair 0 or about y for pair 1, then
            // about z for both. For pair 0 at 45 degrees the normal (0, 1, 0) becomes about (0.5,
            // 0.5, 0.71), so that face stays visible in a middle shade.
            auto turn = [&](Vec3 p) {
                Vec3 q = pair == 0 ? Vec3{p.x, p.y * c - p.z * s, p.y * s + p.z * c} : Vec3{p.x * c - p.z * s, p.y, p.x * s + p.z * c};
                return Vec3{q.x * c + q.y * s, q.y * c - q.x * s, q.z};
            };
            std::vector<DrawnFace> want;
            for (const CubeFace& f : m) {
                const Vec3 n = turn(f.n);
                // Strictly below zero: a face seen exactly edge-on is kept. At 0 degrees five
                // faces remain, the one facing the viewer and four edge-on.
                if (n.y < 0) continue;
                DrawnFace d;
                for (size_t j = 0; j < 4; ++j) {
                    const Vec3 p = turn(f.v[j]);
                    // A parallel projection: y is dropped, and x and z are moved to the centre
                    // before rounding. With the default rounding mode nearbyint takes halves to
                    // the even number, so 135.5 becomes 136 but 136.5 also becomes 136.
                    d.corners[j] = {int32_t(std::nearbyint(135 + p.x)), int32_t(std::nearbyint(135 + p.z))};
                }
                d.colour = FaceColour(n.y);
                want.push_back(d);
            }
            const std::vector<DrawnFace> got = ProjectVisible(view, 135);
            ASSERT_EQ(got.size(), want.size()) << pair << " " << angle;
            // Faces are compared index by index, so the model's order is part of what is checked,
            // not just the set of visible faces.
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].colour, want[i].colour) << pair << " " << angle;
                for (size_t j = 0; j < 4; ++j) {
                    EXPECT_EQ(got[i].corners[j].x, want[i].corners[j].x) << pair << " " << angle << " face " << i;
                    EXPECT_EQ(got[i].corners[j].y, want[i].corners[j].y) << pair << " " << angle << " face " << i;
                }
            }
        }
}

class AddCube : public EffectDialogTest {
protected:
    int ShowCube(const std::function<void(frmOrvikAddCube&)>& drive) { return Show<frmOrvikAddCube>("frmOrvikAddCube", drive); }
};

TEST_F(AddCube, ListsByCanvasSize) {
    struct Case {
        int w, h;
        int items;
        // The lists start at 7 and rise by 1, so 17 items end at 23 and 66 items at 72. A width of
        // 500 does not make up for a height of 40. The choice is 24 where the list reaches it and
        // otherwise the first entry, 7.
        const char *last, *chosen;
    } cases[] = {{500, 40, 17, "23", "7"}, {72, 72, 66, "72", "24"}, {800, 600, 66, "72", "24"}, {24, 30, 1, "7", "7"}};
    for (const Case& c : cases) {
        Image(c.w, c.h, Photo);
        ShowCube([&](frmOrvikAddCube& f) {
            EXPECT_EQ(f.Caption(), "Add Cube");
            EXPECT_FALSE(f.ControlBox);
            for (forms::ComboBox* l : {&f.cboWidth, &f.cboDepth, &f.cboHeight}) {
                ASSERT_EQ(l->ListCount(), c.items) << c.w;
                EXPECT_EQ(l->List(0), "7");
                EXPECT_EQ(l->List(c.items - 1), c.last);
                EXPECT_EQ(l->Text(), c.chosen);
            }
            EXPECT_EQ(f.cboAngle[0].Text(), "45");
            EXPECT_EQ(f.cboAngle[1].Text(), "0");
            EXPECT_EQ(f.hsbAngle[0].Value(), 45);
            EXPECT_EQ(f.lblRemarks.Caption(),
                      "Note:  Set dimension and angle, then click OK.  You can set patterns and colors to sides of cube when return to main screen.");
            // Escape closes the dialog as Cancel does, which the check of effect.applied below
            // confirms.
            f.KeyPressed(27);
        });
        EXPECT_FALSE(effect.applied);
    }
}

TEST_F(AddCube, AnglePairsZoomAndTheDrawing) {
    Image(300, 300, Photo);
    ShowCube([&](frmOrvikAddCube& f) {
        EXPECT_EQ(f.PicCube[0].InnerWidthPixels(), 266);
        EXPECT_EQ(f.ProjectionCentre, 135);
        // Draws the dialog's current model afresh into a separate picture box of the same size and
        // compares all pixels. Passing the pair and angle that should be in force shows which
        // controls the dialog really drew from.
        auto expectDrawn = [&](int pair, int angle, const char* what) {
            forms::PictureBox want;
            want.SetInnerSize(266, 266);
            want.BackColor = 0xFFFFFF;
            want.Cls();
            const Faces view = TurnFaces(f.Model, BuildTrigTables(), pair, angle);
            DrawFaces(want.hDC(), ProjectVisible(view, 135), 0);
            EXPECT_EQ(ShownPixels(f.PicCube[0]), ShownPixels(want)) << what;
        };
        expectDrawn(0, 45, "first view");
        // At 0 degrees the top face is the rectangle of the sides, in the lightest shade.
        f.cboAngle[0].SetListIndex(0);
        // All sides are 24 here, so the face's edges lie 24 from the centre in x: 23 is still
        // inside, 26 is beyond them and must be background.
        EXPECT_EQ(Shown(f.PicCube[0], 135, 135), RGB(255, 255, 150));
        EXPECT_EQ(Shown(f.PicCube[0], 135 - 23, 135 + 23), RGB(255, 255, 150));
        EXPECT_EQ(Shown(f.PicCube[0], 135 - 26, 135), 0xFFFFFFu);
        EXPECT_EQ(Shown(f.PicCube[0], 135 + 26, 135), 0xFFFFFFu);
        std::vector<uint32_t> lowerAtZero = ShownPixels(f.PicCube[0]);
        f.hsbAngle[1].SetValue(0);
        // The upper angle already stands at 0, so it goes to 1 and back to make a real change that
        // redraws with the upper pair. At 0 both pairs leave the model unturned and must give the
        // same picture.
        f.cboAngle[1].SetListIndex(1);
        f.cboAngle[1].SetListIndex(0);
        EXPECT_EQ(ShownPixels(f.PicCube[0]), lowerAtZero) << "upper pair at 0";
        // 360 is 0.
        f.cboAngle[0].SetListIndex(360);
        EXPECT_EQ(f.cboAngle[0].Text(), "0");
        EXPECT_EQ(f.hsbAngle[0].Value(), 0);
        EXPECT_EQ(ShownPixels(f.PicCube[0]), lowerAtZero);
        // The scroll bar follows the thumb; moving the upper one drops the lower angle.
        f.hsbAngle[0].BeginDrag();
        // The checks come before EndDrag, so the list and drawing must follow while the thumb is
        // still held.
        f.hsbAngle[0].DragTo(60);
        EXPECT_EQ(f.cboAngle[0].Text(), "60");
        expectDrawn(0, 60, "dragged");
        f.hsbAngle[0].EndDrag();
        f.hsbAngle[1].SetValue(30);
        EXPECT_EQ(f.LastPair, 1);
        expectDrawn(1, 30, "upper pair alone");
        f.hsbAngle[1].SetValue(360);
        EXPECT_EQ(f.hsbAngle[1].Value(), 0);
        // Zoom in steps every side not at its end.
        f.cboWidth.SetListIndex(f.cboWidth.ListCount() - 1);
        // Width is at 72 and stays, while depth goes from 24 to 25 and height with it.
        f.cmdZoom[0].DoClick();
        EXPECT_EQ(f.cboWidth.Text(), "72");
        EXPECT_EQ(f.cboDepth.Text(), "25");
        f.cboDepth.SetListIndex(0);
        // Zooming out leaves depth at its lowest value, 7, and takes height from 25 to 24 and
        // width from 72 to 71.
        f.cmdZoom[1].DoClick();
        EXPECT_EQ(f.cboDepth.Text(), "7");
        EXPECT_EQ(f.cboHeight.Text(), "24");
        EXPECT_EQ(f.cboWidth.Text(), "71");
        // The upper pair was the last one used and its 360 was turned into 0, so zooming must
        // redraw with pair 1 at 0.
        expectDrawn(1, 0, "after zoom");
        f.cmdCancel.DoClick();
    });
    EXPECT_FALSE(effect.applied);
    EXPECT_FALSE(host.picTemp.HasPicture());
}

// OK's crop: 4 pixels before the ink and 7 after it, within the drawing square and the canvas;
// the drawing on black, the mask black wherever the drawing was not white.
TEST_F(AddCube, OKHandsOverTheCroppedDrawingAndItsMask) {
    struct Case {
        // The 40 x 40 case takes the largest side its list offers and tests the limit set by the
        // canvas; the others vary size, pair and angle on larger canvases.
        int w, h, side, pair, angle;
    } cases[] = {{300, 300, 24, 0, 45}, {40, 40, 23, 0, 45}, {400, 400, 72, 0, 45}, {400, 400, 72, 1, 135}, {400, 400, 72, 0, 0}};
    for (const Case& c : cases) {
        Image(c.w, c.h, Photo);
        std::vector<uint32_t> drawing;
        ShowCube([&](frmOrvikAddCube& f) {
            for (forms::ComboBox* l : {&f.cboWidth, &f.cboDepth, &f.cboHeight}) l->SetListIndex(c.side - 7);
            f.hsbAngle[c.pair].SetValue(c.angle);
            // Taken before Enter, as the form is only at hand inside this function.
            drawing = ShownPixels(f.PicCube[0]);
            f.KeyPressed(13);
        });
        ASSERT_TRUE(effect.applied);
        // The minima start past the last pixel, 265, so the first inked pixel replaces them.
        int minX = 266, minY = 266, maxX = 0, maxY = 0;
        for (int y = 0; y < 266; ++y)
            for (int x = 0; x < 266; ++x)
                if (drawing[size_t(y * 266 + x)] != 0xFFFFFFu) {
                    minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
                }
        const int left = std::max(minX - 4, 0), top = std::max(minY - 4, 0);
        // The ink is maxX - minX + 1 wide; 4 before and 7 after make it + 12. Ink from 100 to 169
        // gives left 96 and width 81, which ends at 176. Any limit cuts at the right and bottom,
        // since left and top stay put.
        const int cw = std::min({maxX - minX + 12, c.w, 266 - left}), ch = std::min({maxY - minY + 12, c.h, 266 - top});
        ASSERT_EQ(host.picTemp.InnerWidthPixels(), cw) << c.side << " " << c.angle;
        ASSERT_EQ(host.picTemp.InnerHeightPixels(), ch);
        ASSERT_EQ(host.picTempMask.InnerWidthPixels(), cw);
        ASSERT_EQ(host.picTempMask.InnerHeightPixels(), ch);
        EXPECT_TRUE(host.picTemp.HasPicture());
        EXPECT_TRUE(host.picTempMask.HasPicture());
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                const uint32_t d = drawing[size_t((top + y) * 266 + left + x)];
                // A black pixel of the cube looks the same as the blackened background here; only
                // the mask tells them apart.
                ASSERT_EQ(Shown(host.picTemp, x, y), d == 0xFFFFFFu ? 0u : d) << x << "," << y;
                ASSERT_EQ(Shown(host.picTempMask, x, y), d == 0xFFFFFFu ? 0xFFFFFFu : 0u) << x << "," << y;
            }
        // Emptied so that the HasPicture checks of the next case cannot pass on pictures left by
        // this one.
        host.picTemp.SetPicture(imaging::Picture());
        host.picTempMask.SetPicture(imaging::Picture());
    }
}

}  // namespace test_frmOrvikAddCube

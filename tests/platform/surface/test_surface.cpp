// Pictures painted on a bare drawing surface.
#include <gtest/gtest.h>

#include <string>

#include "platform/surface/surface.h"
#include "tests/platform/surface/surface_rows.h"

namespace test_surface {

using namespace forms;
using surface_test::Quad;
using surface_test::Rows;

namespace {

struct PaintCase {
    const char* name;
    double x1, y1, w1, h1, x2, y2, w2, h2;
    const char* rows;
};

TEST(SurfacePaintPicture, PlacesStretchesMirrorsAndCrops) {
    const double O = Surface::Omitted;
    const PaintCase cases[] = {
        {"natural size at an offset", 1, 1, O, O, O, O, O, O, "..../.RG./.BW./..../"},
        {"stretched to 4 x 2", 0, 1, 4, 2, O, O, O, O, "..../RRGG/BBWW/..../"},
        {"mirrored left to right", 3, 0, -2, 2, O, O, O, O, "..GR/..WB/..../..../"},
        {"the right column only", 0, 0, 1, 2, 1, 0, 1, 2, "G.../W.../..../..../"},
        {"the bottom row doubled", 0, 0, 4, 2, 0, 1, 2, 1, "BBWW/BBWW/..../..../"},
    };
    imaging::Picture pic = Quad();
    for (const auto& c : cases) {
        Surface s;
        s.BackColor = 0;
        ASSERT_TRUE(s.SetInnerSize(4, 4));
        s.PaintPicture(pic, c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2);
        EXPECT_EQ(Rows(s), c.rows) << c.name;
    }
}

TEST(SurfacePaintPicture, ScaleUnitsAndRasterOperation) {
    imaging::Picture pic = Quad();
    Surface s;
    s.BackColor = 0;
    ASSERT_TRUE(s.SetInnerSize(4, 4));
    // In twips: 15 a pixel, the source measured in the same units (one pixel doubled).
    s.SetScaleMode(vbTwips);
    s.PaintPicture(pic, 30, 30, 30, 30, 15, 15, 15, 15);
    EXPECT_EQ(Rows(s), "..../..../..WW/..WW/");
    // A user scale of 0..2 over the four pixels: one unit is two pixels.
    s.Cls();
    s.Scale(0, 0, 2, 2);
    s.PaintPicture(pic, 0, 0, 2, 2);
    EXPECT_EQ(Rows(s), "RRGG/RRGG/BBWW/BBWW/");
    // SRCINVERT twice gives the back colour again.
    s.PaintPicture(pic, 0, 0, 2, 2, Surface::Omitted, Surface::Omitted, Surface::Omitted, Surface::Omitted,
                   0x660046);
    EXPECT_EQ(Rows(s), "..../..../..../..../");
}

TEST(SurfacePaintPicture, NonBitmapPicturesAndEmptySurfacesDrawNothing) {
    Surface none;
    none.PaintPicture(Quad(), 0, 0);  // no size yet: nothing to draw on
    EXPECT_EQ(none.Bits(), nullptr);
    Surface s;
    s.BackColor = 0;
    ASSERT_TRUE(s.SetInnerSize(2, 2));
    s.PaintPicture(imaging::Picture::Other(imaging::Picture::Kind::Icon, 2, 2), 0, 0);
    s.PaintPicture(imaging::Picture(), 0, 0);
    s.PaintPicture(Quad(), 0, 0, 0, 2);  // a zero extent
    EXPECT_EQ(Rows(s), "../../");
}

}  // namespace

}  // namespace test_surface

#include <gtest/gtest.h>

#include "tests/platform/forms/forms_test_util.h"

#include <string>

#include "platform/forms/forms.h"

using namespace forms;

namespace {

// A 2 x 2 picture: red, green / blue, white.
imaging::Picture Quad() { return forms_test::PictureFromPixels(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}); }

// The surface's pixels as rows of letters: R G B W, '.' for the back colour (black here).
std::string Rows(const Surface& s) {
    std::string out;
    for (int y = 0; y < s.InnerHeightPixels(); ++y) {
        for (int x = 0; x < s.InnerWidthPixels(); ++x) {
            uint32_t v = s.Bits()[y * s.InnerWidthPixels() + x] & 0xFFFFFF;  // BGRA memory
            switch (((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16)) {
                case 0x0000FF: out += 'R'; break;
                case 0x00FF00: out += 'G'; break;
                case 0xFF0000: out += 'B'; break;
                case 0xFFFFFF: out += 'W'; break;
                case 0: out += '.'; break;
                default: out += '?';
            }
        }
        out += '/';
    }
    return out;
}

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

TEST(SurfacePicture, ClsRestoresThePictureOfAFormToo) {
    Form f;
    f.SetClientSizePixels(4, 4);
    f.BackColor = 0;
    f.Cls();
    f.SetPicture(Quad());
    f.PSet(3, 3, 0xFFFFFF);
    f.Cls();
    EXPECT_EQ(Rows(f), "RG../BW../..../..../");
}

}  // namespace

namespace {
// Image code sizes picture boxes by their inner area; the box keeps its border around it.
TEST(SurfaceResize, PictureBoxesTakeTheOuterSizeOfAnInnerArea) {
    Form f;
    PictureBox bordered(f), plain(f);
    plain.SetBorderStyle(0);
    for (PictureBox* b : {&bordered, &plain}) {
        ASSERT_TRUE(b->ResizeInnerPixels(37, 21));
        EXPECT_EQ(b->InnerWidthPixels(), 37);
        EXPECT_EQ(b->InnerHeightPixels(), 21);
    }
    EXPECT_EQ(bordered.Width(), PixelsToTwips(37 + 4));
    EXPECT_EQ(plain.Height(), PixelsToTwips(21));
    EXPECT_FALSE(plain.ResizeInnerPixels(0, 5));
    Surface bare;
    EXPECT_TRUE(bare.ResizeInnerPixels(5, 6));
    EXPECT_EQ(bare.InnerHeightPixels(), 6);
}
}  // namespace

// Forms and picture boxes as drawing surfaces.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "platform/forms/forms.h"
#include "tests/platform/surface/surface_rows.h"

namespace test_surface_forms {

using namespace forms;
using surface_test::Quad;
using surface_test::Rows;

namespace {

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

// A picture box that keeps its drawing as its picture answers as one given Image() does: the
// same size (AutoSize), the same pixels after drawing and Cls, and the same screen.
TEST(SurfacePicture, PictureBoxesKeepTheirDrawingAsImageWouldGiveIt) {
    Form f;
    PictureBox kept(f), ref(f);
    for (PictureBox* b : {&kept, &ref}) {
        b->AutoSize = true;
        b->AutoRedraw = true;
        b->BackColor = 0;
        ASSERT_TRUE(b->ResizeInnerPixels(4, 3));
        b->Cls();
        b->PaintPicture(Quad(), 1, 0);
        b->Line(0, 2, 4, 2, 0xFFFFFF);
    }
    kept.SetPictureFromImage();
    ref.SetPicture(ref.Image());
    EXPECT_EQ(kept.Width(), ref.Width());
    EXPECT_EQ(kept.Height(), ref.Height());
    EXPECT_EQ(kept.PictureKind(), imaging::Picture::Kind::Bitmap);
    EXPECT_EQ(kept.PictureWidth(), 4);
    for (PictureBox* b : {&kept, &ref}) {
        b->PSet(0, 0, 0x00FF00);
        b->Cls();
    }
    EXPECT_EQ(Rows(kept), ".RG./.BW./WWWW/");
    EXPECT_EQ(Rows(kept), Rows(ref));
    kept.Line(0, 0, 4, 0, 0x0000FF);
    ref.Line(0, 0, 4, 0, 0x0000FF);
    f.Show();
    const QImage a = kept.Widget()->grab().toImage(), b = ref.Widget()->grab().toImage();
    ASSERT_EQ(a.size(), b.size());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
    // the drawn row shows inside the two-pixel border
    EXPECT_EQ(a.pixel(2, 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(a.pixel(5, 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(a.pixel(2, 4) & 0xFFFFFF, 0xFFFFFFu);
    f.Unload();
}
}  // namespace

}  // namespace test_surface_forms

// Forms and picture boxes as drawing surfaces.
#include <gtest/gtest.h>

#include "platform/forms/forms.h"
#include "tests/platform/surface/surface_rows.h"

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
}  // namespace

// The canvas readout texts the document and the frame editor share.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "canvas/canvas_readouts.h"

namespace {

using namespace canvas_readouts;

// The lowest byte of a colour is red, then green, then blue, so 0x8000FF reads as 255, 0, 128. A
// set top byte is dropped: 0xFF123456 gives 0x56, 0x34, 0x12, which is 86, 52, 18.
TEST(CanvasReadouts, ColourAndSizeTexts) {
    const struct {
        int32_t colour;
        const char* text;
    } colours[] = {{0x0000FF, "RGB(255, 0, 0)"}, {0x00FF00, "RGB(0, 255, 0)"}, {0xFF0000, "RGB(0, 0, 255)"},
                   {0x8000FF, "RGB(255, 0, 128)"}, {int32_t(0xFF123456u), "RGB(86, 52, 18)"}, {0, "RGB(0, 0, 0)"}};
    for (const auto& c : colours) EXPECT_EQ(ColorText(c.colour), c.text) << c.text;
    EXPECT_EQ(SizeText(40, 30), "40 x 30");
    EXPECT_EQ(SizeText(0, 0), "0 x 0");
    EXPECT_EQ(SizeText(262080, 3), "262080 x 3");
}

TEST(CanvasReadouts, PointerAndPointTexts) {
    EXPECT_EQ(XYText(5, -1, 0x00FF00), "x = 5   y = -1   RGB(0, 255, 0)");
    EXPECT_EQ(PointText(3, -4, 0x8000FF), "[3, -4]   RGB(255, 0, 128)");
}

// The corners may come in any order and both count as part of the rectangle: x from 40 back to 10
// starts at 10 and has W = 40 - 10 + 1 = 31. Two equal corners give an empty text, not W=1 H=1.
// The last case needs a width of 2^32, which 32-bit arithmetic cannot hold.
TEST(CanvasReadouts, RectangleTexts) {
    const struct {
        int32_t x1, y1, x2, y2;
        const char* text;
    } cases[] = {
        {5, 5, 5, 5, ""},
        {5, 5, 6, 5, "Start [5, 5]   W=2 H=1"},
        {5, 6, 5, 5, "Start [5, 5]   W=1 H=2"},
        {40, 20, 10, 20, "Start [10, 20]   W=31 H=1"},
        {-3, -2, 2, 3, "Start [-3, -2]   W=6 H=6"},
        // No overflow at the ends of the range.
        {INT32_MIN, 0, INT32_MAX, 0, "Start [-2147483648, 0]   W=4294967296 H=1"},
    };
    for (const auto& c : cases) EXPECT_EQ(RectangleText(c.x1, c.y1, c.x2, c.y2), c.text) << c.text;
}

// A length is the distance between the two ends, without the extra 1 that a rectangle's width
// gets, so the full range gives 4294967295 here and 4294967296 there.
TEST(CanvasReadouts, LineLengthsRoundHalvesToEven) {
    const struct {
        int32_t x1, y1, x2, y2;
        int64_t length;
    } cases[] = {
        {0, 0, 0, 0, 0}, {0, 0, 3, 4, 5}, {3, 4, 0, 0, 5}, {0, 0, 1, 1, 1},     // 1.41
        {0, 0, 1, 2, 2},                                                           // 2.24
        {0, 0, 2, 2, 3},                                                           // 2.83
        {0, 0, 32760, 32760, 46330},                                               // 46329.8
        {INT32_MIN, 0, INT32_MAX, 0, 4294967295LL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineLength(c.x1, c.y1, c.x2, c.y2), c.length) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

// LineText prints the length it is handed and does not work it out: the same 3-4 line shows L=5 or
// L=6. Angles and radii round halves to even, so 2.5 prints 2 and 3.5 prints 4. An oval whose
// radius is below 1 has no text, and 0.99 is not rounded up first.
TEST(CanvasReadouts, LineArcAndOvalTexts) {
    EXPECT_EQ(LineText(0, 0, 3, 4, 5, 53.13), "[0,0]  [3,4]   L=5   A=53");
    EXPECT_EQ(LineText(0, 0, 3, 4, 6, 2.5), "[0,0]  [3,4]   L=6   A=2");
    EXPECT_EQ(LineText(0, 0, 3, 4, 6, 3.5), "[0,0]  [3,4]   L=6   A=4");
    EXPECT_EQ(LineText(0, 0, -3, 0, 3, -180.0), "[0,0]  [-3,0]   L=3   A=-180");
    EXPECT_EQ(ArcText(1, 2, 3, 4, 5, 6, 7), "[1,2]  [3,4]  C=[5,6]  R=7");
    const struct {
        float radius;
        const char* text;
    } ovals[] = {
        {0.0f, ""}, {0.99f, ""}, {-5.0f, ""}, {1.0f, "[10, 11]  Radius 1   w=3  h=4"},
        {2.5f, "[10, 11]  Radius 2   w=3  h=4"}, {3.5f, "[10, 11]  Radius 4   w=3  h=4"},
    };
    for (const auto& o : ovals) EXPECT_EQ(OvalText(10, 11, o.radius, 3, 4), o.text) << o.radius;
}

}  // namespace

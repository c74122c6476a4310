// The canvas control: defaults, layout, repaint, scrolling, cursors, events and reset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "canvas/ucViewport.h"
#include "tests/canvas/viewport_test_util.h"

namespace test_viewport {

using namespace viewport_test;

// Reads the settings right after construction, with no image loaded. Later tests build on several
// of them without setting them again, such as margin 1, zoom 1, back colour 0xABABAB and the hand
// tool, so a changed default also shifts their expected numbers.
TEST(Viewport, StartsWithTheDefaults) {
    FakeHost h;
    ucViewport& v = h.Viewport;
    EXPECT_EQ(v.CanvasMaxWidth(), 30000);
    EXPECT_EQ(v.CanvasMaxHeight(), 22500);
    EXPECT_EQ(v.ViewportMargin(), 1);
    EXPECT_EQ(v.ViewportBackColor(), 0xABABABu);
    EXPECT_EQ(v.MagnifyGlassFactor(), 2);
    EXPECT_EQ(v.TransparentColor(), 0xFFFFFFu);
    EXPECT_EQ(v.ColorToUse(), 0xFFFFFFu);
    EXPECT_EQ(v.SecondColor(), 0u);
    EXPECT_EQ(v.BrushTranslucencyPercent(), 100);
    EXPECT_EQ(v.SprayTranslucencyPercent(), 100);
    EXPECT_EQ(v.BrushSize(), 3);
    EXPECT_EQ(v.PolygonNumPoints(), 3);
    EXPECT_FLOAT_EQ(v.PolygonConcaveFactor(), 1.0f);
    EXPECT_FLOAT_EQ(v.StampTextureWeight(), 1.0f);
    EXPECT_EQ(v.Magnify(), 1);
    EXPECT_EQ(v.CanvasOp(), CanvasOpHandScroll);
    EXPECT_TRUE(v.HandScrollEnabled());
    EXPECT_EQ(v.SprayDensity(), 2);
    EXPECT_EQ(v.PolygonRadius(), 50);
    EXPECT_EQ(v.WavyLineAmplitude(), 2);
    EXPECT_EQ(v.WavyLineNumOfCycle(), 1);
    EXPECT_TRUE(v.AllowAntialiasing());
    EXPECT_EQ(v.FitInView(), 0);
    EXPECT_EQ(v.ViewportScreenMode(), 0);
    EXPECT_FALSE(v.ShowRulers());
    EXPECT_EQ(v.RulerWH(), 17);
    EXPECT_EQ(Inner(v).Timer1().Interval(), 600);
    EXPECT_FALSE(Inner(v).picLoadingMsg().Visible());
    EXPECT_FALSE(v.CustomBrushPresent());
    EXPECT_FALSE(v.StampPresent());
    EXPECT_FALSE(v.CustomPatternPresent());
}

// Each pair holds the value written and the value read back. Out-of-range margins are pulled to
// the nearer limit, not rejected: 0 and -4 become 1, and 7 becomes 3.
TEST(Viewport, MarginIsKeptBetweenOneAndThree) {
    FakeHost h;
    const int cases[][2] = {{0, 1}, {-4, 1}, {1, 1}, {2, 2}, {3, 3}, {7, 3}};
    for (auto& c : cases) {
        h.Viewport.SetViewportMargin(c[0]);
        EXPECT_EQ(h.Viewport.ViewportMargin(), c[1]) << c[0];
    }
}

// The two halves check opposite gaps. The stamp starts with an image and no mask, and the custom
// brush has a mask and no image; either gap keeps the flag false.
TEST(Viewport, PresentFlagsNeedImageAndMask) {
    FakeHost h;
    h.Viewport.DIBStamp.CreateBlankDIB(4, 4);
    EXPECT_FALSE(h.Viewport.StampPresent());
    h.Viewport.DIBStampMask.CreateBlankDIB(4, 4);
    EXPECT_TRUE(h.Viewport.StampPresent());
    h.Viewport.DIBCustomBrushMask.CreateBlankDIB(4, 4);
    EXPECT_FALSE(h.Viewport.CustomBrushPresent());
}

// The host's control is 400 x 300 pixels here, so an image of 100 x 80 at zoom 1 lands at (400 -
// 100) / 2 = 150 and (300 - 80) / 2 = 110.
TEST(ViewportLayout, SmallImageIsCentredWithoutBars) {
    FakeHost h;
    h.LoadImage(100, 80);
    int32_t l = 0, t = 0;
    h.PicDispPos(l, t);
    EXPECT_EQ(l, 150);
    EXPECT_EQ(t, 110);
    EXPECT_EQ(h.Viewport.picDispScaleWidth(), 100);
    EXPECT_EQ(h.Viewport.picDispScaleHeight(), 80);
    EXPECT_FALSE(h.Viewport.HasScrollBarVisible());
    // Starting from -1 shows that the call itself wrote the zeros.
    int32_t mw = -1, mh = -1;
    h.Viewport.GetScrollMaxInfo(mw, mh);
    EXPECT_EQ(mw, 0);
    EXPECT_EQ(mh, 0);
    // the grips show with the hand tool when they are not suspended
    EXPECT_TRUE(Inner(h.Viewport).picGrip()[0].Visible());
    // The grips are looked at after a new layout, so the test does not require the setter alone to
    // hide them.
    h.Viewport.SetSuspendCanvasResizeByEdgeDragging(true);
    h.Viewport.ViewportResize();
    EXPECT_FALSE(Inner(h.Viewport).picGrip()[0].Visible());
}

// At zoom 4 the image displays as 400 x 320, while margins of 1 pixel leave 398 x 298. Both
// directions overflow, and each bar then takes 17 pixels, which leaves a surface of 381 x 281 and
// scroll ranges of 19 and 39.
TEST(ViewportLayout, ZoomFourNeedsBothBars) {
    FakeHost h;
    h.LoadImage(100, 80, 4);
    bool vv = false, hv = false;
    h.Viewport.GetScrollBarVisibilityInfo(vv, hv);
    EXPECT_TRUE(vv);
    EXPECT_TRUE(hv);
    int32_t l = 0, t = 0;
    h.PicDispPos(l, t);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(h.Viewport.picDispScaleWidth(), 400 - 17 - 2);
    EXPECT_EQ(h.Viewport.picDispScaleHeight(), 300 - 17 - 2);
    int32_t mw = 0, mh = 0;
    h.Viewport.GetScrollMaxInfo(mw, mh);
    EXPECT_EQ(mw, 400 - 381);  // displayed size less the visible size
    EXPECT_EQ(mh, 320 - 281);
    // With both bars up the corner between them needs its own filler. The grips go away because
    // the image edges no longer lie inside the view.
    EXPECT_TRUE(Inner(h.Viewport).picJunctionScrollBars().Visible());
    EXPECT_FALSE(Inner(h.Viewport).picGrip()[0].Visible());
    // The net size subtracts both margins and the bar, so for an overflowing image it equals the
    // surface size, 381 x 281.
    EXPECT_EQ(h.Viewport.ViewportNetScaleWidth(), 400 - 2 - 17);
    EXPECT_EQ(h.Viewport.ViewportNetScaleHeight(), 300 - 2 - 17);
}

// A bar can force the other one. A 390 x 299 image is too high for 298, so the vertical bar
// appears; the width left is then 398 - 17 = 381, less than 390, and the horizontal bar must
// follow. At zoom 4, 99 x 74 displays as 396 x 296 and still fits.
TEST(ViewportLayout, OnlyTheBarThatIsNeeded) {
    struct Case {
        int w, h, m;
        bool vbar, hbar;
    } cases[] = {
        {398, 298, 1, false, false},  // fits exactly inside the margins
        {399, 100, 1, false, true},
        {100, 299, 1, true, false},
        {390, 299, 1, true, true},  // the vertical bar takes the room the width needed
        {100, 75, 4, true, true},
        {99, 74, 4, false, false},
    };
    for (const auto& c : cases) {
        // A new host for each case keeps bars from the previous layout out of the result.
        FakeHost h;
        h.LoadImage(c.w, c.h, c.m);
        EXPECT_EQ(Inner(h.Viewport).VsbDisp().Visible(), c.vbar) << c.w << "x" << c.h << " M" << c.m;
        EXPECT_EQ(Inner(h.Viewport).HsbDisp().Visible(), c.hbar) << c.w << "x" << c.h << " M" << c.m;
    }
}

// A ruler takes 17 pixels off the free space before centring and is then added back as an offset.
// For the small image that gives 283 / 2 + 17 = 158 across and 203 / 2 + 17 = 118 down, with
// integer division.
TEST(ViewportLayout, RulersMoveEverythingBySeventeen) {
    FakeHost h;
    h.Viewport.SetShowRulers(true);
    h.LoadImage(100, 80);
    int32_t l = 0, t = 0;
    h.PicDispPos(l, t);
    EXPECT_EQ(l, (400 - 100 - 17) / 2 + 17);
    EXPECT_EQ(t, (300 - 80 - 17) / 2 + 17);
    // An image that overflows is not centred; it starts right after the ruler and the margin, at
    // 18.
    h.LoadImage(1000, 1000);
    h.PicDispPos(l, t);
    EXPECT_EQ(l, 1 + 17);
    EXPECT_EQ(t, 1 + 17);
    // the bars still reach the control's top and left edges
    EXPECT_EQ(Inner(h.Viewport).VsbDisp().Top(), 0);
    EXPECT_EQ(Inner(h.Viewport).HsbDisp().Left(), 0);
    // Bar positions are compared in control units, kTw to a pixel, whereas the surface position
    // above is in pixels.
    EXPECT_EQ(Inner(h.Viewport).VsbDisp().Left(), (400 - 17) * kTw);
    // Margins, ruler and bar all come off the width here: 400 - 2 - 17 - 17 = 364.
    EXPECT_EQ(h.Viewport.ViewportNetScaleWidth(), 400 - 2 - 17 - 17);
}

// Fitting in reduces by default but does not enlarge, so the size reported to the host and the
// size used for saving both stay 100 x 80.
TEST(ViewportLayout, FitInViewKeepsSmallImagesAtTheirSize) {
    FakeHost h;
    h.Viewport.SetFitInView(1);
    h.LoadImage(100, 80);
    EXPECT_FALSE(h.Viewport.HasScrollBarVisible());
    EXPECT_EQ(h.FitW, 100);
    EXPECT_EQ(h.FitH, 80);
    int32_t l = 0, t = 0;
    h.PicDispPos(l, t);
    // The position is held to a lower bound: the image must not cover the margin, and its exact
    // place is left open.
    EXPECT_GE(l, 1);
    EXPECT_GE(t, 1);
    int32_t sw = 0, sh = 0;
    h.Viewport.GetCurrentSaveDIBSize(sw, sh);
    EXPECT_EQ(sw, 100);
    EXPECT_EQ(sh, 80);
}

// The width limits the scale: 398 / 800 turns a height of 400 into 199, which fits in the 298
// available. The paint source stays the whole 800 pixels while the target shrinks to 398.
TEST(ViewportLayout, FitInViewReducesLargeImages) {
    FakeHost h;
    h.Viewport.SetFitInView(1);
    h.LoadImage(800, 400);
    EXPECT_FALSE(h.Viewport.HasScrollBarVisible());
    EXPECT_EQ(h.FitW, 398);  // 400 - 2m
    EXPECT_EQ(h.FitH, 199);
    EXPECT_EQ(h.Viewport.picDispScaleWidth(), 398);
    EXPECT_EQ(Inner(h.Viewport).PaintSrcWidth(), 800);
    EXPECT_EQ(Inner(h.Viewport).PaintDstWidth(), 398);
    // nearest source pixel of each display pixel's centre: no smoothing
    EXPECT_EQ(h.Viewport.picDisp.Point(0, 0), FakeHost::Color(1, 1));
    // One display pixel covers 800 / 398, about 2.01 image pixels. The centre of display pixel 1
    // is at 1.5 * 2.01 = 3.02, so image pixel 3 is shown; averaging neighbours would give another
    // colour.
    EXPECT_EQ(h.Viewport.picDisp.Point(1, 1), FakeHost::Color(3, 3));
    // Clearing the recorded width makes sure the next check sees a new report and not the 398 left
    // by the large image.
    h.FitW = -1;
    h.Viewport.SetFitInEvenIfSmaller(true);
    // With enlarging allowed, 40 x 20 grows to the same 398 x 199 because it has the same 2:1
    // shape.
    h.LoadImage(40, 20);
    EXPECT_EQ(h.FitW, 398);
    EXPECT_EQ(h.FitH, 199);
}

// The limits apply to the control's own outer size, in the units that Move takes, whatever the
// image size. They are the two canvas maximums from the defaults test.
TEST(ViewportLayout, ControlIsCutToTheLargestSize) {
    FakeHost h;
    h.LoadImage(50, 50);
    h.Viewport.Move(0, 0, 40000, 30000);
    EXPECT_EQ(h.Viewport.Width(), 30000);
    EXPECT_EQ(h.Viewport.Height(), 22500);
}

// Without an image the surface is moved off the control instead of being resized to nothing: 5
// pixels wide from -6, it ends at -2 and shows nowhere.
TEST(ViewportLayout, NoImageParksTheSurface) {
    FakeHost h;
    h.LoadImage(1000, 1000, 2);
    // The bars must be up before the image goes, or the later check that they are gone would prove
    // nothing.
    ASSERT_TRUE(h.Viewport.HasScrollBarVisible());
    h.Viewport.CanvasEmpty();
    int32_t l = 0, t = 0;
    h.PicDispPos(l, t);
    EXPECT_EQ(l, -6);
    EXPECT_EQ(t, -6);
    EXPECT_EQ(h.Viewport.picDispScaleWidth(), 5);
    EXPECT_FALSE(h.Viewport.HasScrollBarVisible());
    EXPECT_FALSE(Inner(h.Viewport).picRulerHor().Visible());
    // The image was loaded at zoom 2, so 1 here means that emptying the canvas resets the zoom as
    // well.
    EXPECT_EQ(h.Viewport.Magnify(), 1);
    // the margin colour everywhere
    EXPECT_EQ(h.Viewport.Point(10, 10), 0xABABAB);
}

// The panel is 150 x 50 pixels, centred at (400 - 150) / 2 = 125 and (300 - 50) / 2 = 125. Once an
// image is loaded, the same call leaves it hidden.
TEST(ViewportLayout, LoadingPanelOnlyWithoutImage) {
    FakeHost h;
    h.Viewport.ShowLoadingMsg();
    EXPECT_TRUE(Inner(h.Viewport).picLoadingMsg().Visible());
    EXPECT_EQ(Inner(h.Viewport).picLoadingMsg().Left(), (400 - 150) / 2 * kTw);
    EXPECT_EQ(Inner(h.Viewport).picLoadingMsg().Top(), (300 - 50) / 2 * kTw);
    // cyan text on the back colour
    bool cyan = false;
    // Glyph positions depend on the font, so any cyan pixel inside the panel counts, and the
    // search stops at the first. Red is the low byte of a colour, which makes 0xFFFF00 cyan.
    for (int y = 0; y < 50 && !cyan; ++y)
        for (int x = 0; x < 150 && !cyan; ++x) cyan = Inner(h.Viewport).picLoadingMsg().Point(x, y) == 0xFFFF00;
    EXPECT_TRUE(cyan);
    // The bottom left corner lies clear of the text and must keep the back colour, so a panel
    // filled with cyan would fail.
    EXPECT_EQ(Inner(h.Viewport).picLoadingMsg().Point(0, 49), 0xABABAB);
    h.Viewport.RemoveLoadingMsg();
    EXPECT_FALSE(Inner(h.Viewport).picLoadingMsg().Visible());
    h.LoadImage(10, 10);
    h.Viewport.ShowLoadingMsg();
    EXPECT_FALSE(Inner(h.Viewport).picLoadingMsg().Visible());
}

// The centred image starts at column 150, and row 120 lies within its rows, so x = 149 is the
// margin pixel directly beside it. At zoom 1 surface and image coordinates agree.
TEST(ViewportRepaint, MarginAroundTheImage) {
    FakeHost h;
    h.LoadImage(100, 80);
    EXPECT_EQ(h.Viewport.Point(149, 120), 0xABABAB);
    EXPECT_EQ(h.Viewport.Point(0, 0), 0xABABAB);
    EXPECT_EQ(h.Viewport.picDisp.Point(5, 7), FakeHost::Color(5, 7));
}

// The scroll position splits into a first image pixel and a shift to the left. At zoom 4, scroll 5
// gives pixel 1 and shift -1, and scroll 8 gives pixel 2 and no shift. The surface is 381 wide, so
// 381 / 4 = 95 with a remainder, and 96 source pixels are drawn.
TEST(ViewportRepaint, ZoomDrawsBlocksOfTheVisiblePart) {
    FakeHost h;
    h.LoadImage(200, 200, 4);
    h.Viewport.SetScrollValues(5, 8, true, true);
    EXPECT_EQ(Inner(h.Viewport).PaintSrcLeft(), 1);
    EXPECT_EQ(Inner(h.Viewport).PaintDstLeft(), -1);
    EXPECT_EQ(Inner(h.Viewport).PaintSrcTop(), 2);
    EXPECT_EQ(Inner(h.Viewport).PaintDstTop(), 0);
    const int32_t pw = h.Viewport.picDispScaleWidth();
    EXPECT_EQ(Inner(h.Viewport).PaintSrcWidth(), pw / 4 + (pw % 4 ? 1 : 0));
    EXPECT_LE(Inner(h.Viewport).PaintSrcWidth() * 4, pw + 4);  // never the whole image
    // display x 0..2 show image pixel 1 (shifted by -1), 3..6 image pixel 2
    EXPECT_EQ(h.Viewport.picDisp.Point(0, 0), FakeHost::Color(1, 2));
    EXPECT_EQ(h.Viewport.picDisp.Point(2, 3), FakeHost::Color(1, 2));
    EXPECT_EQ(h.Viewport.picDisp.Point(3, 4), FakeHost::Color(2, 3));
    EXPECT_EQ(h.Viewport.picDisp.Point(6, 7), FakeHost::Color(2, 3));
    // Display x = 7 is 12 pixels into the magnified image, which is the first column of image
    // pixel 3. Row 0 is 8 pixels down, so it shows image row 2.
    EXPECT_EQ(h.Viewport.picDisp.Point(7, 0), FakeHost::Color(3, 2));
    // the overlay goes with Cls; the image stays
    h.Viewport.picDisp.Line(0, 0, 20, 0, 0x0000FF);
    h.Viewport.ClearXYlines();
    EXPECT_EQ(h.Viewport.picDisp.Point(0, 0), FakeHost::Color(1, 2));
}

// The page step is the largest multiple of the zoom that does not pass 100, so paging keeps to
// whole image pixels: 99 at zoom 3, 98 at zoom 7, 96 at zooms 6 and 8. Index 0 of the table is a
// filler, since zoom starts at 1.
TEST(ViewportScroll, LargeChangeFollowsTheZoom) {
    const int expected[] = {0, 100, 100, 99, 100, 100, 96, 98, 96};
    for (int m = 1; m <= 8; ++m) {
        FakeHost h;
        h.LoadImage(400, 400, m);
        ASSERT_TRUE(Inner(h.Viewport).HsbDisp().Visible());
        EXPECT_EQ(Inner(h.Viewport).HsbDisp().SmallChange(), m);
        EXPECT_EQ(Inner(h.Viewport).HsbDisp().LargeChange(), expected[m]) << m;
        EXPECT_EQ(Inner(h.Viewport).VsbDisp().LargeChange(), expected[m]) << m;
    }
    // a view up to 100 pixels takes its own size
    FakeHost s(60, 300);
    s.LoadImage(400, 400, 3);
    // The narrow view is 41 pixels wide and is taken as it is, without being cut to a multiple of
    // 3.
    EXPECT_EQ(Inner(s.Viewport).HsbDisp().LargeChange(), 60 - 17 - 2);
}

// A dragged bar settles on the nearest multiple of the zoom. At zoom 4, 11 goes up to 12 and 9
// down to 8; the tie at 10 goes down to 8. At zoom 1 nothing changes.
TEST(ViewportScroll, UserMovesSnapToWholePixels) {
    struct Case {
        int m, v, snapped;
    } cases[] = {{4, 10, 8}, {4, 11, 12}, {4, 9, 8}, {1, 13, 13}, {3, 7, 6}, {3, 8, 9}};
    for (const auto& c : cases) {
        FakeHost h;
        h.LoadImage(600, 600, c.m);
        h.Log.clear();
        // The three calls act out a user's drag, and the checks run after the release. Bar and
        // scroll position must then agree, with the scroll event as the last entry in the log.
        Inner(h.Viewport).HsbDisp().BeginDrag();
        Inner(h.Viewport).HsbDisp().DragTo(c.v);
        Inner(h.Viewport).HsbDisp().EndDrag();
        EXPECT_EQ(Inner(h.Viewport).HsbDisp().Value(), c.snapped) << c.m << " " << c.v;
        int32_t x = 0, y = 0;
        h.Viewport.GetScrollValues(x, y);
        EXPECT_EQ(x, c.snapped);
        ASSERT_FALSE(h.Log.empty());
        EXPECT_EQ(h.Log.back(), "NotifyScroll");
    }
    // at the end of the range the snap stops at the maximum
    FakeHost h;
    // The range ends at 400 - 381 = 19, which is no multiple of 4. The nearest multiple is 20, so
    // the snap has to be held back at the end.
    h.LoadImage(100, 100, 4);
    const int mx = Inner(h.Viewport).HsbDisp().Max();
    Inner(h.Viewport).HsbDisp().SetValue(mx);
    EXPECT_LE(Inner(h.Viewport).HsbDisp().Value(), mx);
}

TEST(ViewportScroll, PositionsAreClamped) {
    FakeHost h;
    h.LoadImage(300, 300, 2);
    int32_t mx = 0, my = 0;
    h.Viewport.GetScrollMaxInfo(mx, my);
    // Loading lays out the control and may log events, so the log is emptied to count those of the
    // next call.
    h.Log.clear();
    // Both axes change here, one pulled up to 0 and the other down to its maximum, 600 - 281 =
    // 319. The host still gets a single scroll event for the pair.
    h.Viewport.SetScrollValues(-5, 999999, true, true);
    int32_t x = 0, y = 0;
    h.Viewport.GetScrollValues(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, my);
    EXPECT_EQ(Inner(h.Viewport).VsbDisp().Value(), my);
    EXPECT_EQ(h.Log, std::vector<std::string>{"NotifyScroll"});
    // without the bar flag the bars stay where they are
    h.Viewport.SetScrollValues(4, 6);
    EXPECT_EQ(Inner(h.Viewport).VsbDisp().Value(), my);
    h.Viewport.GetScrollValues(x, y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 6);
}

// The magnified image is 64000 pixels wide and the surface 1581, which gives a range of 62419.
// That is beyond a signed 16-bit value, so bars and positions need wider integers.
TEST(ViewportScroll, LargeZoomedImagesScrollToTheirEnd) {
    FakeHost h(1600, 1000);
    h.LoadImage(8000, 6000, 8);
    int32_t mx = 0, my = 0;
    h.Viewport.GetScrollMaxInfo(mx, my);
    EXPECT_EQ(mx, 8000 * 8 - h.Viewport.picDispScaleWidth());
    EXPECT_EQ(my, 6000 * 8 - h.Viewport.picDispScaleHeight());
    EXPECT_GT(mx, 32767);
    h.Viewport.SetScrollValues(mx, my, true, true);
    int32_t x1, y1, x2, y2;
    h.Viewport.GetVisibleInfo(x1, y1, x2, y2);
    // the last image pixel is part of the repaint (the visible rectangle counts whole pixels)
    EXPECT_EQ(x2, (h.Viewport.picDispScaleWidth()) / 8 + x1 - 1);
    // At the far end 62419 / 8 gives first pixel 7802 and shift -3. The 1581-pixel surface needs
    // 198 source pixels, the last one partly shown, and 7802 + 198 = 8000. Dropping the partial
    // pixel would lose the last column, which the visible rectangle, ending at 7998, does not
    // count.
    EXPECT_GE(Inner(h.Viewport).PaintSrcLeft() + Inner(h.Viewport).PaintSrcWidth(), 8000);
    EXPECT_GE(Inner(h.Viewport).PaintSrcTop() + Inner(h.Viewport).PaintSrcHeight(), 6000);
    // The blocks must reach the right edge of the surface: -3 + 198 * 8 = 1581, exactly its width,
    // so no strip stays unpainted.
    EXPECT_EQ(Inner(h.Viewport).PaintDstLeft() + Inner(h.Viewport).PaintSrcWidth() * 8 >=
                  h.Viewport.picDispScaleWidth(),
              true);
    EXPECT_EQ(Inner(h.Viewport).HsbDisp().Value(), mx);
}

TEST(ViewportGeometry, VisibleRectangle) {
    // picDisp 100 wide: a 119-pixel control with its vertical bar
    FakeHost h(119, 300);
    // At zoom 3, scroll 7 starts at pixel 7 / 3 = 2. The surface holds 100 / 3 = 33 whole pixels,
    // so the last one is 2 + 33 - 1 = 34; both ends are inclusive.
    h.LoadImage(200, 200, 3);
    ASSERT_EQ(h.Viewport.picDispScaleWidth(), 100);
    h.Viewport.SetScrollValues(7, 0, true, true);
    int32_t x1, y1, x2, y2;
    h.Viewport.GetVisibleInfo(x1, y1, x2, y2);
    EXPECT_EQ(x1, 2);
    EXPECT_EQ(x2, 34);
    EXPECT_EQ(y1, 0);
    int32_t sx = 0, sy = 0;
    h.Viewport.GetVisibleStartInfo(sx, sy);
    EXPECT_EQ(sx, 2);
    EXPECT_EQ(sy, 0);
}

// Scroll position and display point are divided by the zoom separately and then added. At zoom 3,
// scroll 7 and display 8 give 2 + 2 = 4, whereas dividing the sum, 15 / 3, would give 5.
TEST(ViewportGeometry, DisplayToImageMapping) {
    struct Case {
        int m, scrollX, scrollY, dx, dy, ix, iy;
    } cases[] = {
        {1, 0, 0, 0, 0, 0, 0},     {1, 30, 40, 5, 6, 35, 46},   {3, 0, 0, 8, 9, 2, 3},
        {3, 7, 10, 8, 9, 4, 6},    {8, 0, 0, 15, 16, 1, 2},     {8, 400, 200, 9, 13, 51, 26},
        {4, 400, 200, 9, 13, 102, 53},
    };
    for (const auto& c : cases) {
        FakeHost h;
        h.LoadImage(500, 500, c.m);
        h.Viewport.SetScrollValues(c.scrollX, c.scrollY, true, true);
        int32_t ix = -1, iy = -1;
        Inner(h.Viewport).DisplayToImagePoint(c.dx, c.dy, ix, iy);
        EXPECT_EQ(ix, c.ix) << "M" << c.m;
        EXPECT_EQ(iy, c.iy) << "M" << c.m;
        int32_t bx = 0, by = 0;
        Inner(h.Viewport).ImageToDisplayPoint(ix, iy, bx, by);
        // The way back loses the offset inside the magnified pixel: at zoom 3, display 8 returns
        // as 6. Both directions have to use the same division for this to hold.
        EXPECT_EQ(bx, (c.dx / c.m) * c.m);  // the top left of the magnified pixel
        EXPECT_EQ(by, (c.dy / c.m) * c.m);
    }
}

TEST(ViewportGeometry, FitInShowsTheWholeImage) {
    FakeHost h;
    h.Viewport.SetFitInView(1);
    h.LoadImage(1200, 600);
    // the whole image is the source; a display pixel covers about three image pixels
    EXPECT_EQ(Inner(h.Viewport).PaintSrcLeft(), 0);
    EXPECT_EQ(Inner(h.Viewport).PaintSrcWidth(), 1200);
    EXPECT_EQ(Inner(h.Viewport).PaintSrcHeight(), 600);
    EXPECT_EQ(Inner(h.Viewport).PaintDstWidth(), 398);
    EXPECT_EQ(Inner(h.Viewport).PaintDstHeight(), 199);
    // The test picture carries the column in the low byte and the row in the next one. The centre
    // of display pixel 10 maps to 10.5 * 1200 / 398 = 31.7, cut to 31, and the row also comes to
    // 31.
    EXPECT_EQ(h.Viewport.picDisp.Point(10, 10) & 0xFF, static_cast<int64_t>(10.5 * 1200 / 398));
    EXPECT_EQ((h.Viewport.picDisp.Point(10, 10) >> 8) & 0xFF, static_cast<int64_t>(10.5 * 600 / 199));
    int32_t sw = 0, sh = 0;
    // A reduced view reports its displayed size for saving, 398 x 199, and not the 1200 x 600 of
    // the loaded image.
    h.Viewport.GetCurrentSaveDIBSize(sw, sh);
    EXPECT_EQ(sw, 398);
    EXPECT_EQ(sh, 199);
}

// Drag ends can miss the bitmap's size by one. With 50 pixels starting at 10 the last column is
// 59, so ends of 58 and 60 are both moved to 59, while 57 is two away and stays. The bottom works
// alike: 5 + 30 - 1 = 34 replaces 33.
TEST(ViewportGeometry, RegionRectangleMatchesTheRegionSize) {
    FakeHost h;
    h.LoadImage(200, 200);
    h.Viewport.DIBregion.CreateBlankDIB(50, 30);
    const float ends[] = {58, 60, 59, 57};
    const int32_t expect[] = {59, 59, 59, 57};
    for (int i = 0; i < 4; ++i) {
        Inner(h.Viewport).DragX1() = 10;
        Inner(h.Viewport).DragX2() = ends[i];
        Inner(h.Viewport).DragY1() = 5;
        Inner(h.Viewport).DragY2() = 33;
        int32_t x1, y1, x2, y2;
        h.Viewport.GetDIBRegionData(x1, y1, x2, y2);
        EXPECT_EQ(x1, 10);
        EXPECT_EQ(x2, expect[i]) << ends[i];
        EXPECT_EQ(y2, 34);
        // The line query reads the same drag points without that correction.
        h.Viewport.GetLineInfo(x1, y1, x2, y2);
        EXPECT_EQ(x2, static_cast<int32_t>(ends[i]));
    }
}

// A second scroll event comes when the view was scrolled away from the origin. The first run
// starts at (0, 0) and logs one; the second starts at (30, 40) and logs another after the readout
// is cleared.
TEST(ViewportEvents, CleanseRaisesScrollOnceOrTwice) {
    FakeHost h;
    h.LoadImage(500, 500, 2);
    h.Log.clear();
    h.Viewport.ViewportCleanse();
    EXPECT_EQ(h.Log, (std::vector<std::string>{"NotifyScroll", "DispMeasureClear"}));
    // Cleansing sets the zoom back to 1, so the image is loaded again at zoom 2 for the second
    // run.
    h.LoadImage(500, 500, 2);
    h.Viewport.SetScrollValues(30, 40, true, true);
    h.Log.clear();
    h.Viewport.ViewportCleanse();
    EXPECT_EQ(h.Log, (std::vector<std::string>{"NotifyScroll", "DispMeasureClear", "NotifyScroll"}));
    int32_t x = 1, y = 1;
    h.Viewport.GetScrollValues(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(Inner(h.Viewport).HsbDisp().Value(), 0);
    EXPECT_EQ(h.Viewport.CanvasOp(), CanvasOpHandScroll);
    EXPECT_EQ(h.Viewport.Magnify(), 1);
}

// The total of two matches the two layouts, so switching the mode on reports nothing by itself. A
// host that needs the fitted size has to wait for the next layout.
TEST(ViewportEvents, FitInReportsAtEveryLayout) {
    FakeHost h;
    h.LoadImage(100, 80);
    EXPECT_EQ(h.FitW, -1);
    h.Viewport.SetFitInView(1);
    h.Viewport.ViewportResize();
    h.Viewport.ViewportResize();
    int n = 0;
    for (auto& e : h.Log) n += e == "NotifyFitInDisplaySize";
    EXPECT_EQ(n, 2);
}

TEST(ViewportEvents, MovesOutsideTheSurface) {
    FakeHost h;
    h.LoadImage(100, 80);
    h.Log.clear();
    // crosshair lines left on the surface: the event comes even without the switch
    Inner(h.Viewport).XYlinesDrawn() = true;
    h.Viewport.RaiseMouseMove(0, 0, 5, 5);
    EXPECT_EQ(h.Log, std::vector<std::string>{"NotifyViewportMouseMove"});
    EXPECT_FALSE(h.Viewport.XYlinesExist());
    h.Log.clear();
    // The first move removed the lines and their flag, so the same move now finds nothing to
    // report.
    h.Viewport.RaiseMouseMove(0, 0, 5, 5);
    EXPECT_TRUE(h.Log.empty());
    // with the switch: one event per exit from the surface
    h.Viewport.SetToNotifyViewportMouseMove(true);
    // Setting the flag stands in for a pointer that was on the surface. The first move outside
    // consumes it, and the second one is therefore silent.
    Inner(h.Viewport).PointerOverCanvas() = true;
    h.Viewport.RaiseMouseMove(0, 0, 5, 5);
    h.Viewport.RaiseMouseMove(0, 0, 6, 5);
    EXPECT_EQ(h.Log, std::vector<std::string>{"NotifyViewportMouseMove"});
    h.Log.clear();
    h.Viewport.RaiseClick();
    EXPECT_TRUE(h.Log.empty());
    h.Viewport.SetToNotifyViewportMouseClick(true);
    h.Viewport.RaiseClick();
    EXPECT_EQ(h.Log, std::vector<std::string>{"NotifyViewportMouseClick"});
    // with rulers, a move clears the measurement readout
    h.Viewport.SetShowRulers(true);  // the ruler layout clears the readout itself
    h.Log.clear();
    // The move switch is still on, yet no move event comes, because the pointer is already marked
    // as off the surface.
    h.Viewport.RaiseMouseMove(0, 0, 6, 5);
    EXPECT_EQ(h.Log, std::vector<std::string>{"DispMeasureClear"});
}

// DragX1 serves as a marker for whether the tool state was reset: 7 survives when the tool is
// written again, and 0 shows that a reset ran.
TEST(ViewportTool, WritingTheSameToolChangesNothing) {
    FakeHost h;
    h.LoadImage(100, 80);
    h.Viewport.SetCanvasOp(CanvasOpLine);
    Inner(h.Viewport).DragX1() = 7;
    h.Viewport.SetCanvasOp(CanvasOpLine);
    EXPECT_EQ(Inner(h.Viewport).DragX1(), 7);
    h.Viewport.SetCanvasOp(CanvasOpHandScroll);
    Inner(h.Viewport).DragX1() = 7;
    h.Viewport.SetCanvasOp(CanvasOpHandScroll);  // 20 always resets
    EXPECT_EQ(Inner(h.Viewport).DragX1(), 0);
}

TEST(ViewportTool, AbortingShapes) {
    FakeHost h;
    h.LoadImage(20, 20);
    h.Viewport.SetCanvasOp(CanvasOpBezier);
    bool aborted = false;
    Inner(h.Viewport).AbortShapesInProgress(aborted);
    EXPECT_TRUE(aborted);  // also with no curve
    h.Viewport.SetCanvasOp(CanvasOpPolygon);
    // The variable still holds true from the curve, so the call has to write false itself when no
    // polygon is in progress.
    Inner(h.Viewport).AbortShapesInProgress(aborted);
    EXPECT_FALSE(aborted);
    // a manual polygon past its first click: the snapshot comes back
    Inner(h.Viewport).DIBwork2().CreateBlankDIB(20, 20, 32, 0x00FF00);
    Inner(h.Viewport).PolygonActive() = true;
    Inner(h.Viewport).PolygonFirstClick() = false;
    EXPECT_TRUE(h.Viewport.PolygonInProgress());
    // Reading the draw method is not a passive query: after it the unfinished polygon is dropped,
    // the picture holds the green snapshot and the work bitmap is released. Callers should expect
    // the picture to change.
    EXPECT_EQ(h.Viewport.PolygonDrawMethod(), 0);
    EXPECT_FALSE(Inner(h.Viewport).PolygonActive());
    EXPECT_EQ(gdi::GetPixel(h.Viewport.DIB.DIBhDC(), 3, 3), 0x00FF00u);
    EXPECT_FALSE(Inner(h.Viewport).DIBwork2().DIBhDIB());
    // during the first press nothing is restored
    Inner(h.Viewport).DIBwork2().CreateBlankDIB(20, 20, 32, 0x0000FF);
    Inner(h.Viewport).PolygonActive() = true;
    Inner(h.Viewport).PolygonFirstClick() = true;
    // The result is ignored because the call is made for its side effect. The snapshot is red this
    // time, so a picture that is still green shows that nothing was copied back.
    h.Viewport.PolygonDrawMethod();
    EXPECT_TRUE(Inner(h.Viewport).PolygonActive());
    EXPECT_EQ(gdi::GetPixel(h.Viewport.DIB.DIBhDC(), 3, 3), 0x00FF00u);
}

// A hot spot is checked both in the table and in the built picture, since a wrong one in either
// place would shift where a tool acts.
TEST(ViewportCursors, HotSpotsAndSizes) {
    struct Hot {
        const char* name;
        int x, y;
    } expected[] = {{"ARC", 9, 3},          {"BEZIERSTART", 8, 21}, {"COLORPICKER", 15, 16}, {"ERASE", 9, 22},
                    {"FILL", 16, 16},       {"FILTERPIXELS", 15, 16}, {"HANDOFF", 3, 7},     {"HANDON", 4, 12},
                    {"LASSO", 7, 24},       {"LINE", 15, 10},       {"OVAL", 15, 15},        {"PAINT", 9, 22},
                    {"PASTEDRAG", 16, 15},  {"POLYGON", 15, 15},    {"RECTANGLE", 15, 15},   {"REGION", 15, 15},
                    {"REGIONDRAG", 16, 16}, {"REPLACE", 13, 13},    {"SPRAY", 11, 19},       {"STAMP", 15, 15}};
    // The loop below starts from the expected names and would not notice an extra cursor; the
    // count does.
    ASSERT_EQ(ucViewportTestAccess::ToolCursors().size(), 20u);
    for (const auto& e : expected) {
        bool found = false;
        for (const auto& c : ucViewportTestAccess::ToolCursors()) {
            if (std::string(c.Name) != e.name) continue;
            found = true;
            EXPECT_EQ(c.HotX, e.x) << e.name;
            EXPECT_EQ(c.HotY, e.y) << e.name;
        }
        EXPECT_TRUE(found) << e.name;
        imaging::Picture p = ucViewportTestAccess::ToolCursorPicture(e.name);
        EXPECT_EQ(p.Width(), 32) << e.name;
        EXPECT_EQ(p.Height(), 32) << e.name;
        // The cursor points at its hot spot and is see-through around its shape.
        EXPECT_EQ(p.HotX(), e.x) << e.name;
        EXPECT_EQ(p.HotY(), e.y) << e.name;
        clsDIB d;
        ASSERT_TRUE(d.CreateDIBFromPic(p));
        int clear = 0, solid = 0;
        PixelView v;
        MapDIBPixels(v, d);
        // The top byte of each pixel is its alpha, and any nonzero value counts as solid. More
        // than 512 of the 1024 pixels must be clear, which catches a lost mask, and more than 10
        // solid, which catches an empty picture.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) (v(x, y) >> 24 ? solid : clear)++;
        EXPECT_GT(clear, 32 * 32 / 2) << e.name;
        EXPECT_GT(solid, 10) << e.name;
    }
    // An unknown name yields an empty picture, which callers can test for.
    EXPECT_TRUE(ucViewportTestAccess::ToolCursorPicture("NOSUCH").IsEmpty());
}

TEST(ViewportCursors, EachToolShowsItsCursor) {
    FakeHost h;
    h.LoadImage(100, 80);
    // The index is the tool number, so the order matters. Number 18 has no cursor picture, yet the
    // pointer type is still custom. The hand tool, number 20, has its own test.
    const char* names[] = {"PAINT", "ERASE", "FILL", "POLYGON", "LINE", "ARC", "BEZIERSTART", "RECTANGLE",
                           "RECTANGLE", "OVAL", "OVAL", "REGION", "REGION", "STAMP", "SPRAY", "LASSO", "REPLACE",
                           "COLORPICKER", "", "FILTERPIXELS"};
    for (int op = 0; op < 20; ++op) {
        h.Viewport.SetCanvasOp(op);
        EXPECT_EQ(Inner(h.Viewport).ToolCursorShown(), names[op]) << op;
        EXPECT_EQ(h.Viewport.picDisp.MousePointer(), forms::vbCustom) << op;
        if (names[op][0]) {
            // Comparing handles checks that the surface uses the very picture the lookup returns,
            // not just one that looks alike.
            EXPECT_EQ(h.Viewport.picDisp.MouseIcon().Handle(),
                      ucViewportTestAccess::ToolCursorPicture(names[op]).Handle());
        }
    }
    // a curve being edited: the standard arrow
    h.Viewport.SetCanvasOp(CanvasOpBezier);
    Inner(h.Viewport).BezierActive() = true;
    float x = 5, y = 5;
    Inner(h.Viewport).SetToolCursor(x, y);
    EXPECT_EQ(Inner(h.Viewport).ToolCursorShown(), "");
    EXPECT_TRUE(h.Viewport.picDisp.MouseIcon().IsEmpty());
}

// The open hand appears when there is something to scroll, and the closed hand while a drag runs.
// An image that fits gets neither.
TEST(ViewportCursors, HandTool) {
    FakeHost h;
    h.LoadImage(100, 80);
    h.Viewport.SetCanvasOp(CanvasOpHandScroll);
    EXPECT_EQ(Inner(h.Viewport).ToolCursorShown(), "");  // nothing to scroll
    h.LoadImage(1000, 1000);
    float x = 10, y = 10;
    Inner(h.Viewport).SetToolCursor(x, y);
    EXPECT_EQ(Inner(h.Viewport).ToolCursorShown(), "HANDOFF");
    Inner(h.Viewport).HandScrollDragging() = true;
    Inner(h.Viewport).SetToolCursor(x, y);
    EXPECT_EQ(Inner(h.Viewport).ToolCursorShown(), "HANDON");
    // The surface is 381 pixels wide, so 400 lies beyond it. The hand disappears there, but the
    // drag flag stays set and the closed hand returns with the pointer.
    float out = 400;
    Inner(h.Viewport).SetToolCursor(out, y);
    EXPECT_EQ(Inner(h.Viewport).ToolCursorShown(), "");
    Inner(h.Viewport).SetToolCursor(x, y);
    EXPECT_EQ(Inner(h.Viewport).ToolCursorShown(), "HANDON");
    h.Viewport.SetHandScrollEnabled(false);
    Inner(h.Viewport).SetToolCursor(x, y);
    EXPECT_EQ(Inner(h.Viewport).ToolCursorShown(), "");
}

TEST(ViewportCursors, RectangleRegionEdges) {
    FakeHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpRectangleRegion);
    // Puts the pointer at a surface position and returns the name of the cursor chosen for it.
    auto at = [&](float x, float y) {
        Inner(v).SetToolCursor(x, y);
        return Inner(v).ToolCursorShown();
    };
    Inner(v).m_RegionMoveReady() = true;  // the stored flag, as the cursor code reads it
    // The region covers 10 to 49 both ways. Sizing arrows reach a little outside it: 6 pixels
    // above the top at y = 4 still counts, 8 at y = 2 does not. The point (57, 30) is also 8 away
    // and shows nothing.
    Inner(v).DragX1() = 10;
    Inner(v).DragY1() = 10;
    Inner(v).DragX2() = 49;
    Inner(v).DragY2() = 49;
    struct Case {
        float x, y;
        const char* shown;
    } cases[] = {{30, 4, "NS"},  {30, 2, ""}, {54, 30, "WE"}, {57, 30, ""}, {30, 30, "REGIONDRAG"}, {30, 53, "NS"},
                 {4, 30, "WE"},  {60, 60, ""}};
    for (const auto& c : cases) EXPECT_EQ(at(c.x, c.y), c.shown) << c.x << "," << c.y;
    EXPECT_EQ(v.picDisp.MousePointer(), forms::vbCustom);
    // The sizing arrows are standard pointer types and not pictures from the cursor table, though
    // they are reported by name in the same way.
    at(30, 4);
    EXPECT_EQ(v.picDisp.MousePointer(), forms::vbSizeNS);
    // the bottom edge is being resized
    Inner(v).RegionResizeEdge() = 3;
    // While one edge is held, the other edges and the inside show nothing, so the arrow matches
    // the edge that moves.
    EXPECT_EQ(at(30, 4), "");
    EXPECT_EQ(at(30, 50), "NS");
    EXPECT_EQ(at(30, 30), "");
    Inner(v).RegionResizeEdge() = 0;
    // a region 15 pixels wide has no sizing arrows
    Inner(v).DragX2() = 24;
    // From 10 to 24 is 15 pixels. The top row still offers the move cursor, but 5 pixels above it,
    // within reach on the wider region, there is no arrow.
    EXPECT_EQ(at(17, 10), "REGIONDRAG");
    EXPECT_EQ(at(17, 5), "");
    // pasted regions never show them
    Inner(v).DragX2() = 49;
    v.SetPasteOn(true);
    EXPECT_EQ(at(30, 10), "PASTEDRAG");
    EXPECT_EQ(at(30, 4), "");
    // suspended
    v.SetPasteOn(false);
    v.SetSuspendRegionResizeByEdgeDragging(true);
    // Suspending the edge drag leaves moving the region untouched.
    EXPECT_EQ(at(30, 10), "REGIONDRAG");
}

// Here the arrows belong to handles at the middle of each side, not to whole edges. The centre is
// 29.5, and at the top a pointer 5 pixels to its left still hits the handle while 5.5 pixels
// misses.
TEST(ViewportCursors, OvalRegionHandles) {
    FakeHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpOvalRegion);
    auto at = [&](float x, float y) {
        Inner(v).SetToolCursor(x, y);
        return Inner(v).ToolCursorShown();
    };
    EXPECT_EQ(at(5, 5), "REGION");
    Inner(v).m_RegionMoveReady() = true;  // the stored flag, as the cursor code reads it
    Inner(v).DragX1() = 10;
    Inner(v).DragY1() = 10;
    Inner(v).DragX2() = 49;
    Inner(v).DragY2() = 49;
    EXPECT_EQ(at(24, 8), "");  // outside the handle and the ellipse
    EXPECT_EQ(at(29, 8), "NS");
    EXPECT_EQ(at(24.5f, 8), "NS");
    EXPECT_EQ(at(52, 29.5f), "WE");
    EXPECT_EQ(at(29.5f, 29.5f), "REGIONDRAG");
    // The point is 18.5 from the centre both ways with radii of about 20. Each squared ratio is
    // about 0.86, and their sum of 1.7 is above 1, so it lies outside the ellipse.
    EXPECT_EQ(at(11, 11), "");  // the corner: inside the box, outside the ellipse
}

// Drag points, paste mode, region, lasso, crosshair flag, draw mode and tooltip belong to a
// running tool and are cleared. The translucency setting and the picture itself must survive.
TEST(ViewportReset, ResetToolStateClearsTransientState) {
    FakeHost h;
    h.LoadImage(50, 50);
    ucViewport& v = h.Viewport;
    Inner(v).DragX1() = 3;
    v.SetPasteOn(true);
    Inner(v).m_RegionMoveReady() = true;  // the stored flag, as the cursor code reads it
    Inner(v).LassoPoints().push_back({1, 2});
    // The lasso keeps its point count apart from the list, so the test has to fill both to build a
    // consistent state.
    Inner(v).LassoPointCount() = 1;
    Inner(v).XYlinesDrawn() = true;
    v.SetTranslucentPercent(40);
    v.picDisp.DrawMode = 6;
    v.picDisp.SetToolTipText("x");
    Inner(v).ResetToolState();
    EXPECT_EQ(Inner(v).DragX1(), 0);
    EXPECT_FALSE(v.PasteOn());
    EXPECT_FALSE(v.RegionMoveReady());
    EXPECT_EQ(Inner(v).LassoPointCount(), 0);
    EXPECT_FALSE(v.XYlinesExist());
    EXPECT_EQ(v.TranslucentPercent(), 40);  // left alone
    EXPECT_EQ(v.picDisp.DrawMode, 13);
    EXPECT_EQ(v.picDisp.ToolTipText(), "");
    EXPECT_TRUE(v.DIB.DIBhDIB());
}

// Cleansing releases the snapshot and work bitmaps and resets the zoom, but keeps the stamp and
// the picture, so a caller who wants the picture gone has to empty it separately.
TEST(ViewportReset, CleanseEmptiesTheWorkBitmaps) {
    FakeHost h;
    h.LoadImage(50, 50);
    ucViewport& v = h.Viewport;
    v.DIBsnap.CreateBlankDIB(5, 5);
    Inner(v).DIBwork().CreateBlankDIB(5, 5);
    v.DIBStamp.CreateBlankDIB(5, 5);
    v.SetMagnify(3);
    v.ViewportCleanse();
    EXPECT_FALSE(v.DIBsnap.DIBhDIB());
    EXPECT_FALSE(Inner(v).DIBwork().DIBhDIB());
    EXPECT_TRUE(v.DIBStamp.DIBhDIB());
    EXPECT_TRUE(v.DIB.DIBhDIB());
    EXPECT_EQ(v.Magnify(), 1);
}

TEST(ViewportProperties, SettersWithFollowUps) {
    FakeHost h;
    ucViewport& v = h.Viewport;
    // with no image the setters only store
    v.SetViewportScreenMode(1);
    v.SetSuspendCanvasResizeByEdgeDragging(false);
    EXPECT_EQ(v.ViewportScreenMode(), 1);
    v.SetToShowPixelRGB(true);
    // The tooltip stands in for a pixel readout left on screen; switching the readout off has to
    // remove it.
    v.picDisp.SetToolTipText("RGB(1, 2, 3)");
    v.SetToShowPixelRGB(false);
    EXPECT_EQ(v.picDisp.ToolTipText(), "");
    v.SetCanvasOp(CanvasOpArc);
    Inner(v).ArcPointCount() = 1;
    // Changing the brush size while an arc is being set drops the points collected so far, so the
    // arc has to be started again.
    v.SetBrushSize(9);
    EXPECT_EQ(v.BrushSize(), 9);
    EXPECT_EQ(Inner(v).ArcPointCount(), 0);
    v.SetPolygonDrawMethod(1);
    EXPECT_EQ(v.PolygonDrawMethod(), 1);
}

// Run by hand under a display (QT_QPA_PLATFORM=xcb, --gtest_also_run_disabled_tests): shows a
// 640 x 480 test picture at zoom 1, 4 and fitted in and saves a screenshot of each.
TEST(ViewportScreen, DISABLED_Screenshots) {
    struct Shown : forms::Form {
        ucViewport Viewport{*this};
    } f;
    f.SetCaption("Canvas");
    f.SetClientSizePixels(520, 400);
    f.Show();
    f.Viewport.Move(0, 0, 520 * kTw, 400 * kTw);
    clsDIB& d = f.Viewport.DIB;
    d.CreateBlankDIB(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // Red grows with x and green with y over a fixed blue, so scroll errors show as wrong
            // colours. Black lines every 40 pixels reveal the zoom, and the red diagonal, set
            // last, shows any stretching.
            uint32_t c = static_cast<uint32_t>((x * 255 / 639) | ((y * 255 / 479) << 8) | (128 << 16));
            if (x % 40 == 0 || y % 40 == 0) c = 0;
            if (x == y) c = 0x0000FF;
            gdi::SetPixelV(d.DIBhDC(), x, y, c);
        }
    const char* files[] = {"/tmp/canvas_zoom1.png", "/tmp/canvas_zoom4.png", "/tmp/canvas_fit.png"};
    for (int i = 0; i < 3; ++i) {
        f.Viewport.SetFitInView(i == 2 ? 1 : 0);
        f.Viewport.SetMagnify(i == 1 ? 4 : 1);
        // The layout runs after fit mode and zoom are set, and the scroll position comes last,
        // because its range depends on that layout.
        f.Viewport.ViewportResize();
        if (i == 1) f.Viewport.SetScrollValues(160, 120, true, true);
        // Pending events are worked off so that painting is finished before the screenshot is
        // taken.
        for (int k = 0; k < 50; ++k) forms::DoEvents();
        // An oval region lifted, dragged aside and left floating, its marquee running. The
        // fitted view is for looking only: its setter drops a floating region.
        auto& disp = f.Viewport.picDisp;
        if (i == 2) {
            // The import tool from ImageMagick captures the whole screen, so it has to be
            // installed, and other windows appear in the picture too.
            const std::string cmd = std::string("import -window root ") + files[i];
            EXPECT_EQ(std::system(cmd.c_str()), 0);
            break;
        }
        f.Viewport.SetCanvasOp(CanvasOpOvalRegion);
        // The first drag draws an oval around (160, 120). The second starts at that centre, lifts
        // the region and moves it by (60, 50).
        disp.MouseDown.Raise(1, 0, 60.0f, 50.0f);
        disp.MouseMove.Raise(1, 0, 260.0f, 190.0f);
        disp.MouseUp.Raise(1, 0, 260.0f, 190.0f);
        disp.MouseDown.Raise(1, 0, 160.0f, 120.0f);
        disp.MouseMove.Raise(1, 0, 220.0f, 170.0f);
        disp.MouseUp.Raise(1, 0, 220.0f, 170.0f);
        // Firing the timer by hand advances the marquee without waiting for its interval.
        for (int k = 0; k < 3; ++k) Inner(f.Viewport).Timer1().Fire();
        for (int k = 0; k < 50; ++k) forms::DoEvents();
        const std::string cmd = std::string("import -window root ") + files[i];
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        disp.MouseDown.Raise(1, 0, 5.0f, 5.0f);  // drops the region
        disp.MouseUp.Raise(1, 0, 5.0f, 5.0f);
        // Going back to the hand tool clears the tool state before the next zoom is laid out.
        f.Viewport.SetCanvasOp(CanvasOpHandScroll);
    }
    d.ClearUp();
    f.Unload();
}

// Unlike the earlier test, no flag is set by hand: the surface's own move event has to record that
// the pointer is over it and choose the cursor, or leaving would not be reported.
TEST(ViewportEvents, PointerLeavingTheSurfaceAsTheUserMovesIt) {
    FakeHost h;
    h.LoadImage(1000, 1000);
    h.Viewport.SetToNotifyViewportMouseMove(true);
    h.Log.clear();
    h.Viewport.picDisp.MouseMove.Raise(0, 0, 20.0f, 20.0f);  // as the widget reports a move
    EXPECT_EQ(Inner(h.Viewport).ToolCursorShown(), "HANDOFF");
    EXPECT_EQ(h.Viewport.picDisp.MousePointer(), forms::vbCustom);
    EXPECT_TRUE(h.Log.empty());
    // The surface begins at (1, 1), so (0, 0) is on the margin and counts as leaving. The next
    // move is still outside and adds no second event.
    h.Viewport.RaiseMouseMove(0, 0, 0, 0);  // onto the margin
    h.Viewport.RaiseMouseMove(0, 0, 0, 1);
    EXPECT_EQ(h.Log, std::vector<std::string>{"NotifyViewportMouseMove"});
}

}  // namespace test_viewport

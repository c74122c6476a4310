// The magnifying glass: entering and leaving, its factor, its drags and presses, the kept picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/ucViewport.h"
#include "core/ArrayView2D.h"
#include "tests/canvas/viewport_test_util.h"

namespace test_glass {

namespace {

// Positions and sizes handed to Move are in twips, so pixel counts are multiplied by this first.
constexpr int kTw = forms::TwipsPerPixel;

// A host form with one canvas, recording the events the glass raises.
struct GlassHost : forms::Form {
    ucViewport Viewport{*this};
    std::vector<std::string> Log;

    // The handlers are connected before Load, so whatever the control raises while loading or
    // entering glass mode is logged too. Tests that compare the log clear it just before the step
    // they check.
    explicit GlassHost(int w = 600, int h = 500) {
        Viewport.NotifyCancelGlassOp.Connect([this] { Log.push_back("NotifyCancelGlassOp"); });
        Viewport.DispMeasureClear.Connect([this] { Log.push_back("DispMeasureClear"); });
        Load();
        Viewport.Move(0, 0, w * kTw, h * kTw);
    }
    // Every pixel's colour made of its coordinates.
    void LoadImage(int w, int h) {
        // The bitmap and its pixels come first, then the magnification, then the layout, so
        // ViewportResize already finds the new image in place.
        Viewport.DIB.CreateBlankDIB(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) gdi::SetPixelV(Viewport.DIB.DIBhDC(), x, y, Color(x, y));
        Viewport.SetMagnify(1);
        Viewport.ViewportResize();
    }
    // Red is the low byte and holds x, green holds y, blue is fixed at 0x80: (10, 20) gives
    // 0x80140A. The fixed blue keeps image pixels apart from white, black and the key colour
    // 0xFF0000. Coordinates wrap at 256, so x = 300 gives the same red as x = 44.
    static uint32_t Color(int x, int y) { return static_cast<uint32_t>((x & 0xFF) | ((y & 0xFF) << 8) | 0x800000); }
    uint32_t Image(int x, int y) { return gdi::GetPixel(Viewport.DIB.DIBhDC(), x, y); }
    // Takes coordinates of the magnified buffer, not of the image: (97, 97) is its middle wherever
    // the glass stands.
    uint32_t Lens(int x, int y) { return gdi::GetPixel(Inner(Viewport).DIBwork2().DIBhDC(), x, y); }
    // Raises the event directly on the display surface, in its pixels. At magnification 1 with the
    // whole image in view these equal image pixels, which the tests use for their numbers.
    void Press(int button, float x, float y) { Viewport.picDisp.MouseDown.Raise(button, 0, x, y); }
    void Move(int button, float x, float y) { Viewport.picDisp.MouseMove.Raise(button, 0, x, y); }
    void Release(int button, float x, float y) { Viewport.picDisp.MouseUp.Raise(button, 0, x, y); }
};

// Reads row by row from the top. GetPixel gives only the three colour bytes, so two equal lists
// say nothing about the fourth byte; that has a test of its own.
std::vector<uint32_t> AllPixels(clsDIB& d) {
    std::vector<uint32_t> out;
    for (int y = 0; y < d.DIBHeight(); ++y)
        for (int x = 0; x < d.DIBWidth(); ++x) out.push_back(gdi::GetPixel(d.DIBhDC(), x, y));
    return out;
}

}  // namespace

// The glass picture is there as soon as the host is loaded: no image is given and glass mode is
// not entered here.
TEST(Glass, PictureIs194SquareWithItsKeyColourAtOneOne) {
    GlassHost h;
    int32_t w = 0, hh = 0;
    h.Viewport.GetMagnifyGlassSizeInfo(w, hh);
    EXPECT_EQ(w, 194);
    EXPECT_EQ(hh, 194);
    EXPECT_EQ(Inner(h.Viewport).GlassKeyColor(), 0xFF0000u);  // pure blue
    ASSERT_TRUE(Inner(h.Viewport).DIBglass().DIBhDIB());
    EXPECT_EQ(Inner(h.Viewport).DIBglass().DIBWidth(), 194);
    EXPECT_EQ(Inner(h.Viewport).DIBglass().DIBHeight(), 194);
    clsDIB& g = Inner(h.Viewport).DIBglass();
    EXPECT_EQ(gdi::GetPixel(g.DIBhDC(), 97, 97), 0xFFFFFFu);
    EXPECT_EQ(gdi::GetPixel(g.DIBhDC(), 0, 0), 0xFF0000u);
    // The lens: white across 186 pixels in the middle row, 178 in the middle column.
    int across = 0, high = 0;
    // Counts white on the two middle lines. Of 194 pixels the rim keeps 194 - 186 = 8 on the row
    // and 194 - 178 = 16 on the column, so the lens is an oval and not a circle.
    for (int i = 0; i < 194; ++i) {
        across += gdi::GetPixel(g.DIBhDC(), i, 97) == 0xFFFFFFu;
        high += gdi::GetPixel(g.DIBhDC(), 97, i) == 0xFFFFFFu;
    }
    EXPECT_EQ(across, 186);
    EXPECT_EQ(high, 178);
    // The rim fills the picture and has only black, grey and silver.
    EXPECT_NE(gdi::GetPixel(g.DIBhDC(), 0, 97), 0xFF0000u);
    // The rim reaches the very last row, so the key colour shows only towards the corners and not
    // along the middle lines.
    EXPECT_NE(gdi::GetPixel(g.DIBhDC(), 97, 193), 0xFF0000u);
    for (int i = 0; i < 194; ++i) {
        const uint32_t c = gdi::GetPixel(g.DIBhDC(), i, 97);
        // Whatever is not lens on the middle row must be a plain rim colour. A blended or
        // key-coloured pixel here would show up as a speck when the glass is drawn on an image.
        if (c != 0xFFFFFFu) {
            EXPECT_TRUE(c == 0 || c == 0x808080u || c == 0xC0C0C0u) << i;
        }
    }
}

// A fifth of 194 is 38.8, so 38 pixels are too few and 39 are enough. Either side alone can refuse
// the glass, hence the cases in both directions.
TEST(Glass, EntersOnlyWhenTheImageIsAFifthOfTheGlass) {
    struct Case {
        int w, h;
        bool on;
    };
    for (const Case& c : {Case{38, 300, false}, Case{39, 300, true}, Case{300, 38, false}, Case{300, 39, true}}) {
        GlassHost h;
        h.LoadImage(c.w, c.h);
        h.Viewport.SetCanvasOp(CanvasOpGlass);
        // The kept picture and the magnified buffer serve as the sign that glass mode was really
        // entered; both must exist or both be absent.
        EXPECT_EQ(h.Viewport.DIBsnap.DIBhDIB() != nullptr, c.on) << c.w << "x" << c.h;
        EXPECT_EQ(Inner(h.Viewport).DIBwork2().DIBhDIB() != nullptr, c.on) << c.w << "x" << c.h;
    }
}

TEST(Glass, StartsAtTheTopLeftOrCentredOnASmallImage) {
    GlassHost h;
    h.LoadImage(400, 300);
    h.Viewport.SetCanvasOp(CanvasOpGlass);
    EXPECT_FLOAT_EQ(Inner(h.Viewport).DragX1(), 0);
    EXPECT_FLOAT_EQ(Inner(h.Viewport).DragY1(), 0);
    // The far edge is inclusive: 0 + 194 - 1 = 193.
    EXPECT_FLOAT_EQ(Inner(h.Viewport).DragX2(), 193);
    EXPECT_FLOAT_EQ(Inner(h.Viewport).DragY2(), 193);
    // The glass may go 0.8 of the image beyond each side: 0.8 * 400 = 320 and 0.8 * 300 = 240. The
    // upper limits start from the last position that fits, 400 - 194 = 206 and 300 - 194 = 106.
    EXPECT_FLOAT_EQ(Inner(h.Viewport).RegionMinX(), -320);
    EXPECT_FLOAT_EQ(Inner(h.Viewport).RegionMinY(), -240);
    EXPECT_FLOAT_EQ(Inner(h.Viewport).RegionMaxX(), 206 + 320);
    EXPECT_FLOAT_EQ(Inner(h.Viewport).RegionMaxY(), 106 + 240);

    GlassHost s;
    s.LoadImage(100, 60);
    s.Viewport.SetCanvasOp(CanvasOpGlass);
    // An image smaller than the glass gets it centred, so the start is negative: (100 - 194) / 2 =
    // -47 and (60 - 194) / 2 = -67.
    EXPECT_FLOAT_EQ(Inner(s.Viewport).DragX1(), -47);
    EXPECT_FLOAT_EQ(Inner(s.Viewport).DragY1(), -67);
    EXPECT_EQ(Inner(s.Viewport).RegionImageX(), -47);
    EXPECT_EQ(Inner(s.Viewport).RegionImageY(), -67);
    // The glass pixels on the image are drawn, the rest left out; the size stays.
    EXPECT_EQ(s.Viewport.DIB.DIBWidth(), 100);
    EXPECT_EQ(s.Viewport.DIB.DIBHeight(), 60);
    // Image pixel (0, 30) lies under glass pixel (47, 97), inside the lens, so it shows a
    // magnified neighbour and not its own colour.
    EXPECT_NE(s.Image(0, 30), GlassHost::Color(0, 30));
}

// The covered 194 pixels are divided by the factor and the source is taken from their middle. The
// last source pixel is first + size - 1: 48 + 97 - 1 = 144 for factor 2 and 64 + 65 - 1 = 128 for
// factor 3.
TEST(Glass, FactorPicksTheMiddleOfTheCoveredArea) {
    struct Case {
        int16_t factor;
        int first, last;  // source pixels at the lens buffer's corners
    };
    // 2: 97 x 97 from 48 (round(48.5) to even); 3: 65 x 65 from 64 (round(64.5)); 1: all.
    for (const Case& c : {Case{2, 48, 144}, Case{3, 64, 128}, Case{1, 0, 193}}) {
        GlassHost h;
        h.LoadImage(400, 300);
        // Set before entering, so the first rendering already uses it; changing it while the glass
        // is shown is tested separately.
        h.Viewport.SetMagnifyGlassFactor(c.factor);
        h.Viewport.SetCanvasOp(CanvasOpGlass);
        // The glass starts at (0, 0), so source pixels are image coordinates, and equal x and y
        // let one colour check both directions.
        EXPECT_EQ(h.Lens(0, 0), GlassHost::Color(c.first, c.first)) << c.factor;
        EXPECT_EQ(h.Lens(193, 193), GlassHost::Color(c.last, c.last)) << c.factor;
        // The lens shows the buffer, the rim hides its edge, outside the glass is untouched.
        EXPECT_EQ(h.Image(97, 97), h.Lens(97, 97)) << c.factor;
        EXPECT_EQ(h.Image(0, 97), gdi::GetPixel(Inner(h.Viewport).DIBglass().DIBhDC(), 0, 97)) << c.factor;
        // (0, 0) is inside the square of the glass but has the key colour there, so the image
        // shows through; (250, 250) is beyond the square altogether.
        EXPECT_EQ(h.Image(0, 0), GlassHost::Color(0, 0)) << c.factor;
        EXPECT_EQ(h.Image(250, 250), GlassHost::Color(250, 250)) << c.factor;
    }
}

TEST(Glass, WritingTheFactorRendersAgain) {
    GlassHost h;
    h.LoadImage(400, 300);
    h.Viewport.SetCanvasOp(CanvasOpGlass);
    EXPECT_NE(h.Image(20, 97), GlassHost::Color(20, 97));
    // With factor 1 each lens pixel shows the image pixel beneath it, so the original colours
    // return although the glass is still on. This also needs the source to be the kept picture and
    // not the image with the glass drawn in.
    h.Viewport.SetMagnifyGlassFactor(1);
    EXPECT_EQ(h.Viewport.MagnifyGlassFactor(), 1);
    EXPECT_EQ(h.Image(20, 97), GlassHost::Color(20, 97));
    EXPECT_EQ(h.Image(97, 97), GlassHost::Color(97, 97));
}

TEST(Glass, LeavingRestoresThePicture) {
    GlassHost h;
    h.LoadImage(400, 300);
    const std::vector<uint32_t> before = AllPixels(h.Viewport.DIB);
    h.Viewport.SetCanvasOp(CanvasOpGlass);
    // Makes sure the glass has changed the image; without this the comparison after leaving would
    // pass even if nothing had been drawn.
    EXPECT_NE(AllPixels(h.Viewport.DIB), before);
    h.Viewport.SetCanvasOp(CanvasOpPaint);
    EXPECT_EQ(AllPixels(h.Viewport.DIB), before);
}

TEST(Glass, TheFourthByteIsKept) {
    GlassHost h;
    h.LoadImage(400, 300);
    {
        // The inner block ends this mapping before glass mode starts; a new one is made afterwards
        // to read the result.
        PixelView v;
        MapDIBPixels(v, h.Viewport.DIB);
        for (int y = 0; y < v.Count2(); ++y)
            for (int x = 0; x < v.Count1(); ++x) v(x, y) |= 0x5A000000u;
    }
    h.Viewport.SetCanvasOp(CanvasOpGlass);
    PixelView v;
    MapDIBPixels(v, h.Viewport.DIB);
    // One pixel in the middle of the lens and one close to its left edge: both are written by the
    // glass, yet only their three colour bytes may change.
    EXPECT_EQ(v(97, 97) >> 24, 0x5Au);
    EXPECT_EQ(v(1, 97) >> 24, 0x5Au);
}

// The glass covers 0 to 193, so (300, 200) is outside it. Its corner goes to the pointer less 97:
// 300 - 97 = 203 and 200 - 97 = 103, with the far edge 193 further on.
TEST(Glass, RightPressOutsideCentresTheGlassOnThePointer) {
    GlassHost h;
    h.LoadImage(400, 300);
    h.Viewport.SetCanvasOp(CanvasOpGlass);
    h.Log.clear();
    h.Press(forms::vbRightButton, 300, 200);
    EXPECT_EQ(h.Log, std::vector<std::string>{"DispMeasureClear"});
    EXPECT_FLOAT_EQ(Inner(h.Viewport).DragX1(), 203);
    EXPECT_FLOAT_EQ(Inner(h.Viewport).DragY1(), 103);
    EXPECT_FLOAT_EQ(Inner(h.Viewport).DragX2(), 396);
    EXPECT_FLOAT_EQ(Inner(h.Viewport).DragY2(), 296);
    EXPECT_EQ(Inner(h.Viewport).RegionImageX(), 203);
    EXPECT_EQ(h.Image(10, 10), GlassHost::Color(10, 10));  // the old place is clean
    // The pointer is now over the middle of the glass, which shows the middle of the buffer.
    EXPECT_EQ(h.Image(300, 200), h.Lens(97, 97));
    EXPECT_EQ(h.Viewport.CanvasOp(), CanvasOpGlass);
}

// Unlike the right button, the left one outside the glass gives it up. The order of the two events
// is part of the check, and the image must be whole again afterwards.
TEST(Glass, LeftPressOutsideEndsGlassMode) {
    GlassHost h;
    h.LoadImage(400, 300);
    const std::vector<uint32_t> before = AllPixels(h.Viewport.DIB);
    h.Viewport.SetCanvasOp(CanvasOpGlass);
    h.Log.clear();
    h.Press(forms::vbLeftButton, 350, 250);
    EXPECT_EQ(h.Log, (std::vector<std::string>{"DispMeasureClear", "NotifyCancelGlassOp"}));
    EXPECT_EQ(h.Viewport.CanvasOp(), CanvasOpHandScroll);
    EXPECT_EQ(AllPixels(h.Viewport.DIB), before);
}

TEST(Glass, DragMovesTheGlassWithinItsLimits) {
    GlassHost h;
    h.LoadImage(400, 300);
    h.Viewport.SetCanvasOp(CanvasOpGlass);
    h.Press(forms::vbLeftButton, 97, 97);
    EXPECT_TRUE(Inner(h.Viewport).GlassDragging());
    // The pointer moves by (50, 20) and the glass by the same amount, so the pointer stays over
    // the point where it was pressed, the middle.
    h.Move(forms::vbLeftButton, 147, 117);
    EXPECT_FLOAT_EQ(Inner(h.Viewport).DragX1(), 50);
    EXPECT_FLOAT_EQ(Inner(h.Viewport).DragY1(), 20);
    EXPECT_FLOAT_EQ(Inner(h.Viewport).DragX2(), 243);
    EXPECT_FLOAT_EQ(Inner(h.Viewport).DragY2(), 213);
    EXPECT_EQ(Inner(h.Viewport).RegionImageX(), 50);
    EXPECT_EQ(Inner(h.Viewport).RegionImageY(), 20);
    EXPECT_EQ(h.Image(10, 10), GlassHost::Color(10, 10));
    EXPECT_EQ(h.Image(147, 117), h.Lens(97, 97));
    // A move outside the drawing surface is ignored.
    h.Move(forms::vbLeftButton, -5, 117);
    EXPECT_FLOAT_EQ(Inner(h.Viewport).DragX1(), 50);
    h.Release(forms::vbLeftButton, 147, 117);
    EXPECT_FALSE(Inner(h.Viewport).GlassDragging());
    // After the release a move with no button held must leave the glass where it is.
    h.Move(0, 200, 150);
    EXPECT_FLOAT_EQ(Inner(h.Viewport).DragX1(), 50);

    // Most of the glass may leave the image: up to 0.8 of the image beyond the left edge.
    GlassHost s;
    s.LoadImage(200, 200);
    s.Viewport.SetCanvasOp(CanvasOpGlass);
    s.Press(forms::vbLeftButton, 190, 97);
    ASSERT_TRUE(Inner(s.Viewport).GlassDragging());
    // The pointer asks for 5 - 190 = -185, but the limit is -0.8 * 200 = -160. The vertical
    // position is untouched because y did not change.
    s.Move(forms::vbLeftButton, 5, 97);
    EXPECT_FLOAT_EQ(Inner(s.Viewport).DragX1(), -160);
    EXPECT_FLOAT_EQ(Inner(s.Viewport).DragY1(), 0);
}

// The press is taken and the drag begins, but the moves change nothing: the glass stays centred at
// (100 - 194) / 2 = -47 in both directions.
TEST(Glass, ImageSmallerThanTheGlassDoesNotDrag) {
    GlassHost h;
    h.LoadImage(100, 100);
    h.Viewport.SetCanvasOp(CanvasOpGlass);
    h.Press(forms::vbLeftButton, 50, 50);
    EXPECT_TRUE(Inner(h.Viewport).GlassDragging());
    h.Move(forms::vbLeftButton, 60, 60);
    EXPECT_FLOAT_EQ(Inner(h.Viewport).DragX1(), -47);
    EXPECT_FLOAT_EQ(Inner(h.Viewport).DragY1(), -47);
}

TEST(Glass, PointerShowsTheDragCursorOverTheLens) {
    GlassHost h;
    h.LoadImage(400, 300);
    h.Viewport.SetCanvasOp(CanvasOpGlass);
    // No button is held, so this is hovering only; the cursor name goes back to empty once the
    // pointer is off the glass.
    h.Move(0, 97, 97);
    EXPECT_EQ(Inner(h.Viewport).ToolCursorShown(), "REGIONDRAG");
    h.Move(0, 300, 250);
    EXPECT_EQ(Inner(h.Viewport).ToolCursorShown(), "");
}

TEST(Glass, CleanseLeavesGlassMode) {
    GlassHost h;
    h.LoadImage(400, 300);
    h.Viewport.SetCanvasOp(CanvasOpGlass);
    h.Viewport.ViewportCleanse();
    // The kept picture is gone, which is how the test sees that glass mode has ended.
    EXPECT_FALSE(h.Viewport.DIBsnap.DIBhDIB());
}

}  // namespace test_glass

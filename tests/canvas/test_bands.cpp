// Rubber bands of the shape tools, the crosshair and the measurement events they raise.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/canvas/viewport_test_util.h"

namespace test_bands {

namespace {

using viewport_test::FakeHost;

// A host that also records the measurement events with their arguments.
struct BandHost : FakeHost {
    // Every measurement event the viewport raises becomes one text line in the log FakeHost
    // already keeps, so a test can check the event's name, argument order and values with a single
    // string comparison.
    BandHost() {
        Viewport.DispMeasureLine.Connect([this](int32_t x1, int32_t y1, int32_t x2, int32_t y2, double a) {
            Log.push_back(Text("Line", {x1, y1, x2, y2}, a));
        });
        Viewport.DispMeasureRectangle.Connect([this](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
            Log.push_back(Text("Rect", {x1, y1, x2, y2}));
        });
        Viewport.DispMeasureRectangleRotated.Connect(
            [this](int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t len, double a) {
                Log.push_back(Text("RectRot", {x1, y1, x2, y2, len}, a));
            });
        Viewport.DispMeasureOval.Connect([this](int32_t xc, int32_t yc, float r, int32_t w, int32_t h) {
            std::ostringstream o;
            o << "Oval " << xc << " " << yc << " r" << r << " " << w << " " << h;
            Log.push_back(o.str());
        });
        Viewport.DispMeasureOvalRotated.Connect([this](int32_t xc, int32_t yc, int32_t d, double a) {
            Log.push_back(Text("OvalRot", {xc, yc, d}, a));
        });
    }
    // The angle is optional: the default of -1 leaves it out, while 0 is a real angle and is
    // printed. {10, 20, 50, 60} gives "Rect 10 20 50 60", and an angle of 0 adds " a0". The bands
    // must therefore never report a negative angle, or it would vanish from the text.
    static std::string Text(const char* name, std::vector<int32_t> v, double angle = -1) {
        std::ostringstream o;
        o << name;
        for (int32_t x : v) o << " " << x;
        if (angle >= 0) o << " a" << angle;
        return o.str();
    }
    // The image, then a log that holds only what the bands raise.
    void Load(int w, int h, int magnify = 1) {
        LoadImage(w, h, magnify);
        Log.clear();
    }
    // An empty log gives an empty string, since back() on an empty vector is undefined; a test
    // expecting an event then fails on the comparison instead of crashing.
    std::string Last() const { return Log.empty() ? "" : Log.back(); }
    // A copy of the whole canvas, row after row, so pixel (x, y) is at y * width + x. Tests take
    // one before drawing and compare it with a later one.
    std::vector<uint32_t> Shown() const {
        const forms::PictureBox& p = Viewport.picDisp;
        const uint32_t* b = p.Bits();
        const size_t n = size_t(p.InnerWidthPixels()) * size_t(p.InnerHeightPixels());
        // Bits() holds red in the third byte and blue in the lowest, so the two are swapped and
        // the top byte is dropped: 0x123456 becomes 0x563412. Without this, values from here could
        // not be compared with ShownAt.
        std::vector<uint32_t> out(n);
        // as colour values (red in the low byte), like Point gives them
        for (size_t i = 0; i < n; ++i) out[i] = ((b[i] >> 16) & 0xFF) | (b[i] & 0xFF00) | ((b[i] & 0xFF) << 16);
        return out;
    }
    // Reads the image itself and not the canvas, so that comparing it before and after a band
    // shows that the drawing stayed on the display.
    std::vector<uint32_t> ImageBits() {
        std::vector<uint32_t> out;
        clsDIB& d = Viewport.DIB;
        for (int y = 0; y < d.DIBHeight(); ++y)
            for (int x = 0; x < d.DIBWidth(); ++x) out.push_back(gdi::GetPixel(d.DIBhDC(), x, y));
        return out;
    }
    int64_t ShownAt(int x, int y) const { return Viewport.picDisp.Point(x, y); }
    // DrawLineRubberBand takes no coordinates but reads these four fields, so they must be set
    // before it is called. They are canvas pixels and may be fractions; the rectangle and oval
    // bands get their corners as arguments instead.
    void Band(float x1, float y1, float x2, float y2) {
        Inner(Viewport).BandX1() = x1;
        Inner(Viewport).BandY1() = y1;
        Inner(Viewport).BandX2() = x2;
        Inner(Viewport).BandY2() = y2;
    }
    // The bands draw with a pen mode and style of their own on the shared picture box. Both must
    // be back at these values afterwards, or whatever draws there next would inherit them.
    void ExpectPenRestored() const {
        EXPECT_EQ(Viewport.picDisp.DrawMode, 13);
        EXPECT_EQ(Viewport.picDisp.DrawStyle, 0);
    }
};

// Counts the positions that differ, plus the difference in length, so canvases of different size
// never count as equal: lengths 3 and 5 with one mismatch give 3. The larger size comes first in
// the subtraction because size_t would wrap below zero.
size_t Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// ---- snapping ----

struct SnapCase {
    int mag;
    float x;
    // Mode 1 snaps to the middle of the zoomed pixel, mode 2 to the nearest line between zoomed
    // pixels. At zoom 4, 9 goes to 2 * 4 + 2 = 10 in mode 1, and 6 goes to 8 in mode 2.
    int16_t mode;
    float expect;
};

TEST(Bands, SnapPointToGridTable) {
    // The coordinate is rounded to a whole number before it is snapped: 2.5 becomes 2 and lands on
    // the middle, 2, while 1.5 becomes 2, which is a tie in mode 2 and goes up to 4. At zoom 1 a
    // pixel's middle is the pixel itself. With -3 at zoom 4 the quotient is 0 and not -1, so the
    // result is 2 and not -2.
    const SnapCase cases[] = {
        {4, 9, 1, 10}, {4, 3, 1, 2},  {4, 6, 2, 8},  {4, 5, 2, 4},  {4, 2, 2, 4},   // a tie goes to the higher line
        {4, 2.5f, 1, 2}, {4, 3.5f, 2, 4}, {4, 1.5f, 2, 4}, {4, 0.5f, 2, 0},  // halves of x to even first
        {1, 7, 1, 7}, {1, 7, 2, 7},   {3, 1, 2, 0},  {3, 2, 2, 3},  {3, 4, 1, 4},  {8, 15, 1, 12},
        {8, 17, 1, 20}, {4, -3, 1, 2},  // division truncates toward zero
    };
    for (const SnapCase& c : cases) {
        BandHost h;
        h.Viewport.SetMagnify(int16_t(c.mag));
        // The same value goes in for x and y, so each row of the table checks both axes; the next
        // test uses different values to show that they are independent.
        Inner(h.Viewport).SnapPointToGrid(c.x, c.x + 0.0f, c.mode);
        EXPECT_EQ(Inner(h.Viewport).SnapX(), c.expect) << "zoom " << c.mag << " x " << c.x << " mode " << c.mode;
        EXPECT_EQ(Inner(h.Viewport).SnapY(), c.expect) << "zoom " << c.mag << " x " << c.x << " mode " << c.mode;
    }
}

TEST(Bands, SnapPointToGridOtherModeLeavesSnapAlone) {
    BandHost h;
    h.Viewport.SetMagnify(4);
    // Marker values that snapping (9, 9) at zoom 4 could not produce, as it gives 10 or 8. If they
    // survive, the call wrote nothing.
    Inner(h.Viewport).SnapX() = 33;
    Inner(h.Viewport).SnapY() = 44;
    for (int16_t mode : {int16_t(0), int16_t(3), int16_t(-1)}) {
        Inner(h.Viewport).SnapPointToGrid(9, 9, mode);
        EXPECT_EQ(Inner(h.Viewport).SnapX(), 33);
        EXPECT_EQ(Inner(h.Viewport).SnapY(), 44);
    }
    // A valid mode after the ignored ones still works, and x and y are snapped separately: 9 goes
    // to 10 and 3 to 2.
    Inner(h.Viewport).SnapPointToGrid(9, 3, 1);
    EXPECT_EQ(Inner(h.Viewport).SnapX(), 10);
    EXPECT_EQ(Inner(h.Viewport).SnapY(), 2);
}

// ---- the line band and its angle ----

struct LineCase {
    float x1, y1, x2, y2;
    // Degrees, counted anticlockwise as seen on screen and rounded to one decimal. A line and its
    // reverse share a value, because directions of 180 and more have 180 taken off.
    double angle;
};

TEST(Bands, LineAngleTable) {
    // Canvas y grows downward, so a line going down to the right has the direction 315 and reports
    // 135. Both ends of the range occur: a line going left is exactly 180 and folds to 0, while
    // one just below 360 ends up as 180.
    const LineCase cases[] = {
        {10, 10, 30, 10, 0},     {30, 10, 10, 10, 0},     // horizontal either way
        {10, 30, 10, 10, 90},    {10, 10, 10, 30, 90},    // vertical either way
        {10, 10, 30, 30, 135},   {30, 30, 10, 10, 135},   // down and to the right on screen
        {10, 30, 30, 10, 45},    {30, 10, 10, 30, 45},    // up and to the right
        {10, 10, 10, 10, 90},                             // no length: straight down, folded
        {0, 10, 30, 0, 18.4},    {30, 0, 0, 10, 18.4},    // atan(1/3) = 18.43
        {0, 0, 30, 10, 161.6},                            // 341.57 folded
        {0, 0, 2000, 1, 180},                             // 359.97 rounds to 360.0, folded to 180
        {0, 0, 10.5f, 0, 0},
    };
    for (const LineCase& c : cases) {
        BandHost h;
        h.Load(200, 150);
        h.Band(c.x1, c.y1, c.x2, c.y2);
        Inner(h.Viewport).DrawLineRubberBand(true);
        // One draw raises exactly one event. The test stops here if it did not, as the angle below
        // is cut out of that event's text.
        ASSERT_EQ(h.Log.size(), 1u);
        std::ostringstream want;
        want << "a" << c.angle;
        const std::string& got = h.Last();
        // The angle is the last word of the event. Both sides are written by a stream with default
        // formatting, so equal numbers give equal text.
        EXPECT_EQ(got.substr(got.rfind(' ') + 1), want.str()) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST(Bands, LineEventPointsAtZoomOneAndFour) {
    {
        BandHost h;
        h.Load(200, 150);
        // The halves go to the even neighbour. The angle is taken from the rounded points: atan(9
        // / 30) = 16.7 gives 163.3, whereas the unrounded ends would give 163.1.
        h.Band(10.5f, 11.5f, 40.4f, 20.6f);  // rounded to 10, 12, 40, 21
        Inner(h.Viewport).DrawLineRubberBand(true);
        EXPECT_EQ(h.Last(), "Line 10 12 40 21 a163.3");
    }
    {
        BandHost h;
        h.Load(200, 150, 4);
        h.Viewport.SetScrollValues(40, 20, true, true);  // visible start (10, 5)
        h.Log.clear();
        h.Band(9, 13, 33, 3);
        Inner(h.Viewport).DrawLineRubberBand(true);
        EXPECT_EQ(h.Last(), "Line 12 8 18 5 a22.6");
    }
}

TEST(Bands, LineWithoutRaiseReportsNothing) {
    BandHost h;
    h.Load(200, 150);
    h.Band(5, 5, 50, 60);
    // The flag governs the event alone; the band is still painted without it, which the tests
    // below rely on.
    Inner(h.Viewport).DrawLineRubberBand(false);
    EXPECT_TRUE(h.Log.empty());
}

TEST(Bands, LineBandTwiceInInvertModeRestoresTheCanvas) {
    for (int mag : {1, 4}) {
        BandHost h;
        h.Load(200, 150, mag);
        const std::vector<uint32_t> shown = h.Shown(), image = h.ImageBits();
        h.Band(10, 12, 150, 90);
        Inner(h.Viewport).DrawLineRubberBand(true);
        // Proves that the first call painted something; otherwise the check for a restored canvas
        // below would pass even if neither call drew. In this mode drawing the same band again is
        // how it is erased, so the coordinates must not change between the two calls.
        EXPECT_GT(Differences(shown, h.Shown()), 20u) << "zoom " << mag;
        h.ExpectPenRestored();
        Inner(h.Viewport).DrawLineRubberBand(true);
        EXPECT_EQ(Differences(shown, h.Shown()), 0u) << "zoom " << mag;
        EXPECT_EQ(h.ImageBits(), image);
    }
}

TEST(Bands, StandardBandsAreDottedAndInverted) {
    BandHost h;
    h.Load(200, 150);
    // The offsets below use 200 as the row length, so a canvas of any other width would make them
    // point at the wrong pixels.
    ASSERT_EQ(h.Viewport.picDisp.InnerWidthPixels(), 200);
    const std::vector<uint32_t> shown = h.Shown();
    h.Band(10, 30, 149, 30);
    Inner(h.Viewport).DrawLineRubberBand(false);
    // Row 200 lies below the 150 rows of the canvas, so the level line of the crosshair is out of
    // sight and column 170 can be judged alone.
    Inner(h.Viewport).DrawXYLines(170, 200);  // clears the line: only the upright crosshair line shows
    const std::vector<uint32_t> cross = h.Shown();
    h.Viewport.ClearXYlines();
    Inner(h.Viewport).DrawLineRubberBand(false);
    const std::vector<uint32_t> line = h.Shown();
    size_t onLine = 0, onCross = 0;
    for (int x = 10; x < 150; ++x) {
        const size_t i = 30 * 200 + size_t(x);
        if (line[i] != shown[i]) {
            ++onLine;
            EXPECT_EQ(line[i], ~shown[i] & 0xFFFFFF);
        }
    }
    for (int y = 0; y < 150; ++y) onCross += cross[size_t(y) * 200 + 170] != shown[size_t(y) * 200 + 170];
    // every other pixel: the gaps keep the picture
    EXPECT_GE(onLine, 60u);
    // The line covers 140 pixels, x = 10 to 149, so dotting every other one gives about 70. The
    // upright line has 150 pixels and gives about 75; the bounds leave 10 either way for where the
    // dots begin.
    EXPECT_LE(onLine, 80u);
    EXPECT_GE(onCross, 65u);
    EXPECT_LE(onCross, 85u);
}

TEST(Bands, LineBandIsShiftedToTheMiddleOfTheZoomedPixel) {
    BandHost h;
    h.Load(200, 150, 4);
    h.Viewport.SetUseAlternativeRegionMarquee(true);
    // An arbitrary colour of the caller, different from the band's 0xC0C0C0, so that the check
    // below can tell whether the band put it back.
    h.Viewport.picDisp.ForeColor = 0x123456;
    h.Band(8, 20, 100, 20);
    Inner(h.Viewport).DrawLineRubberBand(false);
    EXPECT_EQ(h.ShownAt(50, 22), 0xC0C0C0);  // row 20 + 4 \ 2
    EXPECT_NE(h.ShownAt(50, 20), 0xC0C0C0);
    EXPECT_EQ(h.Viewport.picDisp.ForeColor, 0x123456u);
    h.ExpectPenRestored();
}

TEST(Bands, AlternativeLineBandClearsTheOldOneItself) {
    BandHost h;
    h.Load(200, 150);
    h.Viewport.SetUseAlternativeRegionMarquee(true);
    const std::vector<uint32_t> shown = h.Shown();
    h.Band(10, 30, 150, 30);
    Inner(h.Viewport).DrawLineRubberBand(false);
    EXPECT_EQ(h.ShownAt(60, 30), 0xC0C0C0);
    // The old band is not drawn again before moving. Here the band paints a plain colour, which a
    // second drawing would not undo, so the call itself has to clear the canvas first.
    h.Band(10, 80, 150, 80);
    Inner(h.Viewport).DrawLineRubberBand(false);
    EXPECT_EQ(h.ShownAt(60, 30), shown[30 * 200 + 60]);  // the first band is gone
    EXPECT_EQ(h.ShownAt(60, 80), 0xC0C0C0);
    // Cls brings back the picture without the band, so the band was never made part of what the
    // canvas keeps.
    h.Viewport.picDisp.Cls();
    EXPECT_EQ(h.Shown(), shown);
}

// ---- the rectangle band ----

struct RectCase {
    int mag;
    int32_t x1, y1, x2, y2;
    const char* expect;
};

TEST(Bands, RectangleEventTable) {
    const RectCase cases[] = {
        {1, 10, 20, 50, 60, "Rect 10 20 50 60"},  {1, 50, 60, 10, 20, "Rect 10 20 50 60"},
        {1, 50, 20, 10, 60, "Rect 10 20 50 60"},  {1, 10, 60, 50, 20, "Rect 10 20 50 60"},
        {4, 10, 22, 50, 63, "Rect 12 10 22 20"},  {4, 50, 63, 10, 22, "Rect 12 10 22 20"},  // visible start (10, 5)
        {4, 2, 2, 2, 2, "Rect 10 5 10 5"},
    };
    for (const RectCase& c : cases) {
        BandHost h;
        h.Load(200, 150, c.mag);
        if (c.mag == 4) h.Viewport.SetScrollValues(40, 20, true, true);
        // Drops whatever loading and scrolling may have logged, so that Last can only return the
        // band's own event.
        h.Log.clear();
        Inner(h.Viewport).DrawRectRubberBand(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(h.Last(), c.expect) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
        h.ExpectPenRestored();
    }
}

TEST(Bands, RectangleBandTwiceRestoresTheCanvasAndNeverTouchesTheImage) {
    BandHost h;
    h.Load(200, 150);
    const std::vector<uint32_t> shown = h.Shown(), image = h.ImageBits();
    // The corners are given in reverse, so restoring the canvas is checked for a drag up and to
    // the left as well.
    Inner(h.Viewport).DrawRectRubberBand(120, 100, 20, 10);
    EXPECT_GT(Differences(shown, h.Shown()), 40u);
    Inner(h.Viewport).DrawRectRubberBand(120, 100, 20, 10);
    EXPECT_EQ(Differences(shown, h.Shown()), 0u);
    EXPECT_EQ(h.ImageBits(), image);
}

TEST(Bands, AlternativeRectangleBandStepsTheMarquee) {
    BandHost h;
    h.Load(200, 150);
    h.Viewport.SetUseAlternativeRegionMarquee(true);
    // The phase carries over from one band to the next, so it is set to a known value before
    // checking that one drawing moves it on by exactly one.
    Inner(h.Viewport).MarqueePhase() = 0;
    Inner(h.Viewport).DrawRectRubberBand(20, 10, 60, 50);
    EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), 1);
    EXPECT_EQ(h.Last(), "Rect 20 10 60 50");
}

// ---- the rotated rectangle band ----

TEST(Bands, RotatedRectangleCornersAndEvent) {
    BandHost h;
    h.Load(200, 150);
    // the documented corners of a base of 10 on a horizontal drag
    EXPECT_TRUE(Inner(h.Viewport).DrawRotatedRectRubberBand(0, 0, 20, 0, 10));
    // The base of 10 is centred on the start of the drag and stands square to it, giving the
    // corners (0, -5) and (0, 5). The event holds these two corners, the length of the drag and
    // the angle of the base, not of the drag: a level drag reports 90.
    EXPECT_EQ(h.Last(), "RectRot 0 -5 0 5 20 a90");
    h.Log.clear();
    EXPECT_TRUE(Inner(h.Viewport).DrawRotatedRectRubberBand(50, 50, 50, 90, 10));  // straight down
    EXPECT_EQ(h.Last(), "RectRot 55 50 45 50 40 a0");
    h.ExpectPenRestored();
}

TEST(Bands, RotatedRectangleLengthStaysInCanvasPixels) {
    BandHost h;
    h.Load(200, 150, 2);
    EXPECT_TRUE(Inner(h.Viewport).DrawRotatedRectRubberBand(10, 20, 50, 20, 5 * 2));
    // A = (10, 15), B = (10, 25) in canvas pixels; the length 40 is not halved
    EXPECT_EQ(h.Last(), "RectRot 5 7 5 12 40 a90");
}

TEST(Bands, RotatedRectangleBandTwiceRestoresTheCanvas) {
    BandHost h;
    h.Load(200, 150);
    const std::vector<uint32_t> shown = h.Shown(), image = h.ImageBits();
    EXPECT_TRUE(Inner(h.Viewport).DrawRotatedRectRubberBand(30, 30, 150, 100, 40));
    EXPECT_GT(Differences(shown, h.Shown()), 40u);
    EXPECT_TRUE(Inner(h.Viewport).DrawRotatedRectRubberBand(30, 30, 150, 100, 40));
    EXPECT_EQ(Differences(shown, h.Shown()), 0u);
    EXPECT_EQ(h.ImageBits(), image);
}

TEST(Bands, AlternativeRotatedRectangleFramesWithTheMovingPattern) {
    BandHost h;
    h.Load(200, 150);
    h.Viewport.SetUseAlternativeRegionMarquee(true);
    ASSERT_EQ(h.Viewport.picDisp.InnerWidthPixels(), 200);
    const std::vector<uint32_t> shown = h.Shown();
    Inner(h.Viewport).MarqueePhase() = 3;
    EXPECT_TRUE(Inner(h.Viewport).DrawRotatedRectRubberBand(30, 30, 150, 30, 40));
    // The phase moves from 3 to 4 here, and the next call starts over from 0 and leaves 1, so
    // after a drawing it lies between 1 and 4.
    EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), 4);
    EXPECT_TRUE(Inner(h.Viewport).DrawRotatedRectRubberBand(30, 30, 150, 30, 40));
    EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), 1);  // above 3 goes back to 0 first
    // only the frame changed: black and white pattern pixels on the band's border
    const std::vector<uint32_t> now = h.Shown();
    size_t frame = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const size_t i = size_t(y) * 200 + size_t(x);
            // A pattern pixel may happen to have the picture's own colour, so an unchanged pixel
            // says nothing and is passed over.
            if (now[i] == shown[i]) continue;
            EXPECT_TRUE(now[i] == 0 || now[i] == 0xFFFFFF) << x << "," << y;
            // The band spans x = 30 to 150 and y = 10 to 50. For the right and bottom edges the
            // last pixel may fall on the end coordinate or one before it, and both are accepted.
            const bool border = x == 30 || x == 149 || y == 10 || y == 49 || x == 150 || y == 50;
            EXPECT_TRUE(border) << x << "," << y;
            ++frame;
        }
    EXPECT_GT(frame, 50u);
    EXPECT_EQ(h.Last(), "RectRot 30 10 30 50 120 a90");
    h.Viewport.picDisp.Cls();
    EXPECT_EQ(h.Shown(), shown);
}

// ---- the ellipse of a box and the oval band ----

TEST(Bands, EllipseFromBoxFields) {
    BandHost h;
    // The return value is the width of the box. The radius is half the longer side and the aspect
    // is height divided by width: 40 x 20 gives 20 and 0.5, and 10 x 30 below gives 15 and 3.
    EXPECT_EQ(Inner(h.Viewport).EllipseFromBox(10, 20, 50, 40), 40.0);
    EXPECT_EQ(Inner(h.Viewport).EllipseCenterX(), 30.0f);
    EXPECT_EQ(Inner(h.Viewport).EllipseCenterY(), 30.0f);
    EXPECT_EQ(Inner(h.Viewport).EllipseRadius(), 20.0f);
    EXPECT_EQ(Inner(h.Viewport).EllipseAspect(), 0.5f);
    EXPECT_EQ(Inner(h.Viewport).EllipseFromBox(5, 3, 0, 0), 5.0);  // a half-pixel centre, either way round
    EXPECT_EQ(Inner(h.Viewport).EllipseCenterX(), 2.5f);
    EXPECT_EQ(Inner(h.Viewport).EllipseCenterY(), 1.5f);
    EXPECT_EQ(Inner(h.Viewport).EllipseRadius(), 2.5f);
    EXPECT_EQ(Inner(h.Viewport).EllipseAspect(), 0.6f);
    EXPECT_EQ(Inner(h.Viewport).EllipseFromBox(0, 0, 10, 30), 10.0);  // taller than wide
    EXPECT_EQ(Inner(h.Viewport).EllipseRadius(), 15.0f);
    EXPECT_EQ(Inner(h.Viewport).EllipseAspect(), 3.0f);
    // no width: nothing changes
    EXPECT_EQ(Inner(h.Viewport).EllipseFromBox(7, 0, 7, 90), 0.0);
    // These are still the values of the 10 x 30 box before. The aspect divides by the width, so a
    // box without width has none; the return value 0 tells the caller that the fields are not
    // about its box.
    EXPECT_EQ(Inner(h.Viewport).EllipseCenterX(), 5.0f);
    EXPECT_EQ(Inner(h.Viewport).EllipseRadius(), 15.0f);
    EXPECT_EQ(Inner(h.Viewport).EllipseAspect(), 3.0f);
}

struct OvalCase {
    int mag;
    int32_t x1, y1, x2, y2;
    const char* expect;
};

TEST(Bands, OvalEventTable) {
    // Width and height count both edge pixels: 50 - 10 + 1 = 41 and 40 - 20 + 1 = 21 at zoom 1. At
    // zoom 4 they are divided without their remainder, so a box 42 wide reports 10.
    const OvalCase cases[] = {
        {1, 10, 20, 50, 40, "Oval 30 30 r20 41 21"},  {1, 50, 40, 10, 20, "Oval 30 30 r20 41 21"},
        {1, 0, 0, 5, 3, "Oval 2 1 r2 6 4"},          // centre (2.5, 1.5) and radius 2.5 truncated
        {4, 8, 12, 50, 40, "Oval 17 11 r5 10 7"},     // centre (29, 26) / 4 + (10, 5); radius 21 / 4
        {4, 50, 40, 8, 12, "Oval 17 11 r5 10 7"},
    };
    for (const OvalCase& c : cases) {
        BandHost h;
        h.Load(200, 150, c.mag);
        if (c.mag == 4) h.Viewport.SetScrollValues(40, 20, true, true);
        h.Log.clear();
        Inner(h.Viewport).DrawOvalRubberBand(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(h.Last(), c.expect) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
        h.ExpectPenRestored();
    }
}

TEST(Bands, OvalOfNoWidthDrawsAndReportsNothing) {
    BandHost h;
    h.Load(200, 150);
    const std::vector<uint32_t> shown = h.Shown();
    // The box is 80 high but has no width, the case in which EllipseFromBox returns 0 and leaves
    // its fields stale.
    Inner(h.Viewport).DrawOvalRubberBand(40, 10, 40, 90);
    EXPECT_TRUE(h.Log.empty());
    EXPECT_EQ(h.Shown(), shown);
}

TEST(Bands, OvalBandTwiceRestoresTheCanvas) {
    BandHost h;
    h.Load(200, 150);
    const std::vector<uint32_t> shown = h.Shown(), image = h.ImageBits();
    Inner(h.Viewport).DrawOvalRubberBand(20, 20, 160, 110);
    EXPECT_GT(Differences(shown, h.Shown()), 40u);
    Inner(h.Viewport).DrawOvalRubberBand(20, 20, 160, 110);
    EXPECT_EQ(Differences(shown, h.Shown()), 0u);
    EXPECT_EQ(h.ImageBits(), image);
}

TEST(Bands, AlternativeOvalBandStepsTheMarquee) {
    BandHost h;
    h.Load(200, 150);
    h.Viewport.SetUseAlternativeRegionMarquee(true);
    Inner(h.Viewport).MarqueePhase() = 2;
    Inner(h.Viewport).DrawOvalRubberBand(20, 20, 60, 40);
    EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), 3);
    // The event is the same as in the standard look; the marquee changes the drawing and not the
    // measurement.
    EXPECT_EQ(h.Last(), "Oval 40 30 r20 41 21");
}

// ---- the rotated oval band ----

TEST(Bands, RotatedEllipseOutlineNeedsAPicture) {
    BandHost h;  // no image loaded
    h.Log.clear();
    const std::vector<uint32_t> shown = h.Shown();
    Inner(h.Viewport).DrawRotatedEllipseOutline(50, 50, 40, 20, 0);
    EXPECT_EQ(h.Shown(), shown);
    // False means that nothing was drawn and no event was raised; the calls that do draw return
    // true.
    EXPECT_FALSE(Inner(h.Viewport).DrawRotatedOvalRubberBand(10, 10, 80, 10, 20));
    EXPECT_TRUE(h.Log.empty());
}

TEST(Bands, RotatedEllipseOutlinePassesThroughItsAxisEnds) {
    struct Case {
        double angle;
        int ends[4][2];
    };
    // The centre is (100, 60), so the width of 40 reaches 20 to each side and the height of 20
    // reaches 10. A quarter turn swaps the two, but being symmetrical it cannot show in which
    // direction the angle turns.
    const Case cases[] = {
        {0, {{120, 60}, {80, 60}, {100, 50}, {100, 70}}},   // width along x
        {90, {{100, 40}, {100, 80}, {90, 60}, {110, 60}}},  // width turned upright
    };
    for (const Case& c : cases) {
        BandHost h;
        h.Load(200, 150);
        h.Viewport.picDisp.ForeColor = 0x0000FF;
        Inner(h.Viewport).DrawRotatedEllipseOutline(100, 60, 40, 20, c.angle);
        for (const auto& p : c.ends) {
            // The curve is rounded to whole pixels and may pass just beside the exact end, so a
            // hit in the 3 x 3 block around it is enough.
            bool near = false;  // within one pixel of the axis end
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) near |= h.ShownAt(p[0] + dx, p[1] + dy) == 0x0000FF;
            EXPECT_TRUE(near) << "angle " << c.angle << " at " << p[0] << "," << p[1];
        }
        // The centre keeps the picture, so the shape is an outline and not filled.
        EXPECT_NE(h.ShownAt(100, 60), 0x0000FF);
    }
}

TEST(Bands, RotatedOvalEventAndAlternatingLook) {
    BandHost h;
    h.Load(200, 150, 2);
    const std::vector<uint32_t> shown = h.Shown(), image = h.ImageBits();
    // For this band the phase works as a switch that flips between 0 and 1 on each call and
    // selects one of two looks, so the test needs a known start.
    Inner(h.Viewport).MarqueePhase() = 0;
    EXPECT_TRUE(Inner(h.Viewport).DrawRotatedOvalRubberBand(20, 40, 100, 40, 15 * 2));
    // centre (60, 40) / 2; the distance 80 and the span stay in canvas pixels
    EXPECT_EQ(h.Last(), "OvalRot 30 20 80 a90");
    EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), 1);
    const std::vector<uint32_t> plain = h.Shown();
    EXPECT_GT(Differences(shown, plain), 40u);
    EXPECT_TRUE(Inner(h.Viewport).DrawRotatedOvalRubberBand(20, 40, 100, 40, 15 * 2));
    EXPECT_EQ(Inner(h.Viewport).MarqueePhase(), 0);
    EXPECT_NE(h.Shown(), plain);  // this time over a solid white outline
    EXPECT_EQ(h.Viewport.picDisp.ForeColor, 0u);
    h.ExpectPenRestored();
    EXPECT_TRUE(Inner(h.Viewport).DrawRotatedOvalRubberBand(20, 40, 100, 40, 15 * 2));
    // The third call has the same phase as the first and gives the very same canvas, which would
    // fail if the second look were still underneath. This band is therefore not erased by drawing
    // it twice.
    EXPECT_EQ(h.Shown(), plain);  // redrawn from a cleared canvas
    h.Viewport.picDisp.Cls();
    EXPECT_EQ(h.Shown(), shown);
    EXPECT_EQ(h.ImageBits(), image);
    EXPECT_EQ(h.Log.size(), 3u);
}

// ---- the straight start of a Bezier curve ----

TEST(Bands, StraightBezierControlsTable) {
    struct Case {
        // p0 and p3 are the given ends; p1 and p2 are the control points expected at one and two
        // thirds of the way.
        GeoPoint p0, p3, p1, p2;
    };
    // The length is rounded first, then its thirds, then the points. For (0, 0) to (10, 10), 14.14
    // becomes 14, and 5 and 9 along the diagonal give 3.54 and 6.36, so 4 and 6. Ends that
    // coincide must give that same point and not a division by zero.
    const Case cases[] = {
        {{0, 0}, {30, 0}, {10, 0}, {20, 0}},
        {{0, 0}, {10, 10}, {4, 4}, {6, 6}},      // d = 14: 4.67 -> 5 and 9.33 -> 9 along the line
        {{40, 10}, {10, 50}, {30, 24}, {20, 36}},  // d = 50: 17 and 33 along the line
        {{5, 5}, {5, 5}, {5, 5}, {5, 5}},
    };
    for (const Case& c : cases) {
        BandHost h;
        Inner(h.Viewport).BezierPoints()[0] = c.p0;
        Inner(h.Viewport).BezierPoints()[3] = c.p3;
        Inner(h.Viewport).StraightBezierControls();
        EXPECT_EQ(Inner(h.Viewport).BezierPoints()[1].x, c.p1.x);
        EXPECT_EQ(Inner(h.Viewport).BezierPoints()[1].y, c.p1.y);
        EXPECT_EQ(Inner(h.Viewport).BezierPoints()[2].x, c.p2.x);
        EXPECT_EQ(Inner(h.Viewport).BezierPoints()[2].y, c.p2.y);
        // The ends are input and must come through unchanged, as only the two points between them
        // are worked out.
        EXPECT_EQ(Inner(h.Viewport).BezierPoints()[0].x, c.p0.x);
        EXPECT_EQ(Inner(h.Viewport).BezierPoints()[3].y, c.p3.y);
    }
}

// ---- the crosshair ----

TEST(Bands, CrosshairOnAndOff) {
    BandHost h;
    h.Load(200, 150);
    ASSERT_EQ(h.Viewport.picDisp.InnerWidthPixels(), 200);
    const std::vector<uint32_t> shown = h.Shown(), image = h.ImageBits();
    EXPECT_FALSE(h.Viewport.XYlinesExist());
    Inner(h.Viewport).DrawXYLines(50, 40);
    EXPECT_TRUE(h.Viewport.XYlinesExist());
    h.ExpectPenRestored();
    const std::vector<uint32_t> on = h.Shown();
    size_t column = 0, row = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const size_t i = size_t(y) * 200 + size_t(x);
            if (on[i] == shown[i]) continue;
            EXPECT_TRUE(x == 50 || y == 40) << x << "," << y;
            // Inverting within 24 bits turns 0x102030 into 0xEFDFCF; the mask drops the top byte,
            // which Shown leaves at zero.
            EXPECT_EQ(on[i], ~shown[i] & 0xFFFFFF) << x << "," << y;  // inverted
            column += x == 50;
            row += y == 40;
        }
    // Dotting gives about 75 of the 150 pixels in the column and 100 of the 200 in the row, so
    // these bounds leave plenty of room.
    EXPECT_GT(column, 30u);  // dotted, from the top to the bottom
    EXPECT_GT(row, 40u);
    // moving it redraws it from a cleared canvas
    Inner(h.Viewport).DrawXYLines(120, 100);
    EXPECT_EQ(h.ShownAt(50, 10), shown[10 * 200 + 50]);
    // Going back to the first position must give exactly the first canvas, so nothing of the
    // crosshair at (120, 100) may remain. The caller need not clear anything between two
    // positions.
    Inner(h.Viewport).DrawXYLines(50, 40);
    EXPECT_EQ(h.Shown(), on);
    // Resets the flag and the canvas together, so XYlinesExist keeps agreeing with what is on the
    // display.
    h.Viewport.ClearXYlines();
    EXPECT_FALSE(h.Viewport.XYlinesExist());
    EXPECT_EQ(h.Shown(), shown);
    EXPECT_EQ(h.ImageBits(), image);
}

}  // namespace

}  // namespace test_bands

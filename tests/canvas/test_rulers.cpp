// The rulers: shown and hidden, their units at each zoom and screen density, markers and scrolls.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "canvas/ucViewport.h"
#include "tests/canvas/viewport_test_util.h"

namespace test_rulers {

using namespace viewport_test;

namespace {

// Loads an image into a fake host's viewport, turns the rulers on and reads back the pixels, sizes
// and events of the ruler boxes and their junction. Tick checks turn one column or row of a ruler
// into a string of letters and compare it with a pattern, while numbers are checked as black
// found, or not found, inside a box. The expected columns follow from where the canvas lies, the
// zoom and the scroll position, so a change in centring would shift many of them at once.
constexpr int64_t kBack = 0xFFFFC0, kGrey = 0x808080, kBlack = 0;

// The colour shown at (x, y) of a ruler.

// Whether any pixel of the colour lies in the rectangle (both ends included).
bool AnyIn(const forms::PictureBox& p, int64_t colour, int x1, int y1, int x2, int y2) {
    // Returns at the first match. Numbers are looked for this way, as some black within a box, so
    // the tests do not depend on exact glyph shapes.
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (p.Point(x, y) == colour) return true;
    return false;
}

// A column of the horizontal ruler as one letter per row: L long-tick grey, B background,
// K black, other '?'.
std::string Column(const forms::PictureBox& p, int x) {
    // Seventeen rows are the full height of the horizontal ruler, so the result compares directly
    // with kLongTick, kShortTick and kBlank. Where a number may cover the upper part of a tick,
    // callers compare from row 11 down with substr(11).
    std::string s;
    for (int y = 0; y < 17; ++y) {
        const int64_t c = p.Point(x, y);
        s += c == kGrey ? 'G' : c == kBack ? 'B' : c == kBlack ? 'K' : '?';
    }
    return s;
}
std::string Row(const forms::PictureBox& p, int y) {
    std::string s;
    for (int x = 0; x < 17; ++x) {
        const int64_t c = p.Point(x, y);
        s += c == kGrey ? 'G' : c == kBack ? 'B' : c == kBlack ? 'K' : '?';
    }
    return s;
}
// The two tick patterns differ in rows 2, 3, 11 and 12, so even the part from row 11 down tells a
// long tick from a short one.
const std::string kLongTick = "GGGGBBBBBBBGGGGBB";   // rows 0-3 and 11-14
const std::string kShortTick = "GGBBBBBBBBBBBGGBB";  // rows 0-1 and 13-14
const std::string kBlank = "BBBBBBBBBBBBBBBBB";

// Copies the pixels, because Bits points into the live surface and a later repaint would otherwise
// change both sides of a before and after comparison.
std::vector<uint32_t> Snapshot(const forms::PictureBox& p) {
    const uint32_t* b = p.Bits();
    return std::vector<uint32_t>(b, b + static_cast<size_t>(p.InnerWidthPixels()) * p.InnerHeightPixels());
}

}  // namespace

// The image is loaded before the property is set, since the rulers need one to show. Both rulers
// are 17 pixels thick and begin 17 pixels in, which leaves the corner square to the junction: in
// the 400 x 300 control one is 383 wide, the other 283 high.
TEST(Rulers, HiddenAtStartAndShownByTheProperty) {
    FakeHost h;
    ucViewport& v = h.Viewport;
    EXPECT_FALSE(Inner(v).picRulerHor().Visible());
    EXPECT_FALSE(Inner(v).picRulerVer().Visible());
    EXPECT_FALSE(Inner(v).picJunctionRulers().Visible());
    EXPECT_EQ(v.RulerUnit(), 0);
    h.LoadImage(100, 80);
    v.SetShowRulers(true);
    EXPECT_TRUE(Inner(v).picRulerHor().Visible());
    EXPECT_TRUE(Inner(v).picRulerVer().Visible());
    EXPECT_TRUE(Inner(v).picJunctionRulers().Visible());
    EXPECT_EQ(Inner(v).picRulerHor().Left(), 17 * kTw);
    EXPECT_EQ(Inner(v).picRulerHor().Top(), 0);
    EXPECT_EQ(Inner(v).picRulerHor().InnerWidthPixels(), 400 - 17);
    EXPECT_EQ(Inner(v).picRulerHor().InnerHeightPixels(), 17);
    EXPECT_EQ(Inner(v).picRulerVer().Left(), 0);
    EXPECT_EQ(Inner(v).picRulerVer().Top(), 17 * kTw);
    EXPECT_EQ(Inner(v).picRulerVer().InnerWidthPixels(), 17);
    EXPECT_EQ(Inner(v).picRulerVer().InnerHeightPixels(), 300 - 17);
    EXPECT_EQ(Inner(v).picJunctionRulers().InnerWidthPixels(), 17);
    EXPECT_EQ(Inner(v).picJunctionRulers().InnerHeightPixels(), 17);
    EXPECT_EQ(Inner(v).picJunctionRulers().ToolTipText(), "Double click to remove rulers (or set Options sub menu)");
    EXPECT_EQ(Inner(v).ScreenPixelsPerInchX(), 96);
    EXPECT_EQ(Inner(v).ScreenPixelsPerInchY(), 96);
    v.SetShowRulers(false);
    EXPECT_FALSE(Inner(v).picRulerHor().Visible());
    EXPECT_FALSE(Inner(v).picRulerVer().Visible());
    EXPECT_FALSE(Inner(v).picJunctionRulers().Visible());
}

TEST(Rulers, NoImageHidesThem) {
    FakeHost h;
    h.Viewport.SetShowRulers(true);
    EXPECT_FALSE(Inner(h.Viewport).picRulerHor().Visible());
    EXPECT_FALSE(Inner(h.Viewport).picJunctionRulers().Visible());
}

TEST(Rulers, JunctionPictureAndDoubleClick) {
    FakeHost h;
    h.LoadImage(100, 80);
    h.Viewport.SetShowRulers(true);
    const forms::PictureBox& j = Inner(h.Viewport).picJunctionRulers();
    EXPECT_EQ(j.Point(1, 1), 0xC0C0C0);
    // Colours are written blue, green, red from the high byte down, so 0xFFFF00 is cyan here and
    // not yellow.
    EXPECT_EQ(j.Point(8, 8), 0xFFFF00);   // the cyan knob
    EXPECT_EQ(j.Point(8, 5), 0x808080);   // grey above it
    EXPECT_EQ(j.Point(6, 8), 0x000000);   // black at its left
    EXPECT_EQ(j.Point(11, 8), 0xFFFFFF);  // white at its right
    h.Log.clear();
    Inner(h.Viewport).picJunctionRulers().DblClick.Raise();
    EXPECT_EQ(h.Log, std::vector<std::string>{"NotifyJunctionRulersDblClicked"});
}

// The free width is 400 - 17 - 323 = 60, half of it 30, so the canvas lies at 17 + 30 = 47 in the
// control and at column 30 of the ruler. Ticks count from column 29: position 10 falls on 39, 50
// on 79, 100 on 129.
TEST(Rulers, PixelsAtZoomOneNotScrolled) {
    FakeHost h;
    h.LoadImage(323, 100);  // canvas at 47: 30 pixels right of the ruler's start
    h.Viewport.SetShowRulers(true);
    int32_t l = 0, t = 0;
    h.PicDispPos(l, t);
    ASSERT_EQ(l, 47);
    const forms::PictureBox& r = Inner(h.Viewport).picRulerHor();
    EXPECT_EQ(Inner(h.Viewport).RulerUnitSizeX(), 100);
    EXPECT_EQ(Inner(h.Viewport).RulerMinorStepX(), 10);
    EXPECT_EQ(Inner(h.Viewport).RulerLongStepX(), 50);
    EXPECT_EQ(Inner(h.Viewport).RulerLabelStepX(), 100);
    // the strip starts at ruler column 29, one pixel left of the canvas
    EXPECT_EQ(Column(r, 28), kBlank);
    EXPECT_EQ(Column(r, 29).substr(11), kLongTick.substr(11));
    EXPECT_EQ(Column(r, 39), kShortTick);
    EXPECT_EQ(Column(r, 49), kShortTick);
    EXPECT_EQ(Column(r, 79), kLongTick);
    EXPECT_EQ(Column(r, 129).substr(11), kLongTick.substr(11));
    EXPECT_EQ(Column(r, 40), kBlank);
    // "0" begins at the strip's start; "100" centred on 129; nothing black between
    EXPECT_TRUE(AnyIn(r, kBlack, 29, 2, 36, 13));
    EXPECT_TRUE(AnyIn(r, kBlack, 121, 2, 137, 13));
    EXPECT_FALSE(AnyIn(r, kBlack, 40, 0, 115, 16));
    EXPECT_TRUE(AnyIn(r, kBlack, 221, 2, 237, 13));  // "200"
    // the strip is as wide as the canvas; the rest keeps the ruler's background
    EXPECT_EQ(Column(r, 29 + 323), kBlank);
    // Position 330 would carry a short tick if the strip ran past the canvas's 323 pixels, so a
    // blank column here shows where drawing ends.
    EXPECT_EQ(Column(r, 29 + 330), kBlank);
}

// Steps grow with the zoom: 10, 50 and 100 image pixels become 30, 150 and 300 on the ruler.
// Columns 10 and 50 are checked blank because unscaled steps would put ticks there.
TEST(Rulers, PixelsAtZoomThree) {
    FakeHost h;
    h.LoadImage(100, 80, 3);
    h.Viewport.SetShowRulers(true);
    int32_t l = 0, t = 0;
    h.PicDispPos(l, t);
    const int off = l - 18;
    const forms::PictureBox& r = Inner(h.Viewport).picRulerHor();
    EXPECT_EQ(Inner(h.Viewport).RulerLabelStepX(), 300);
    EXPECT_EQ(Column(r, off + 30), kShortTick);
    EXPECT_EQ(Column(r, off + 60), kShortTick);
    EXPECT_EQ(Column(r, off + 150), kLongTick);
    EXPECT_EQ(Column(r, off + 10), kBlank);
    EXPECT_EQ(Column(r, off + 50), kBlank);
    EXPECT_TRUE(AnyIn(r, kBlack, off + 290, 2, off + 299, 13));  // "100" at 300
    EXPECT_FALSE(AnyIn(r, kBlack, off + 20, 0, off + 280, 16));
}

// Drawing begins at the last labelled position before the scroll, here 200 for a scroll of 250,
// and is shifted left by the remaining 50. Column c therefore shows position 250 + c: "300" lands
// on 50 and "400" on 150.
TEST(Rulers, ScrolledStripShiftsByThePartialUnit) {
    FakeHost h;
    h.LoadImage(1000, 100);
    h.Viewport.SetShowRulers(true);
    ASSERT_TRUE(Inner(h.Viewport).HsbDisp().Visible());
    h.Viewport.SetScrollValues(250, 0, true, true);
    int32_t xs = 0, ys = 0;
    h.Viewport.GetVisibleStartInfo(xs, ys);
    ASSERT_EQ(xs, 250);
    const forms::PictureBox& r = Inner(h.Viewport).picRulerHor();
    // buffer 0 ("200") lies at -50; "300" centred at 50
    EXPECT_EQ(Column(r, 0), kLongTick);   // buffer 50
    EXPECT_EQ(Column(r, 10), kShortTick);  // buffer 60
    EXPECT_EQ(Column(r, 50).substr(11), kLongTick.substr(11));
    EXPECT_TRUE(AnyIn(r, kBlack, 42, 2, 58, 13));
    EXPECT_FALSE(AnyIn(r, kBlack, 0, 0, 35, 16));
    EXPECT_TRUE(AnyIn(r, kBlack, 142, 2, 158, 13));  // "400"
}

// A centimetre at 96 pixels per inch is 96 / 2.54 = 37.8, rounded to 38. A tenth of that, 3.8,
// becomes 4 for the small step, and the long step is five of these, 20.
TEST(Rulers, CentimetresAtNinetySix) {
    FakeHost h;
    h.Viewport.SetRulerUnit(2);
    h.LoadImage(323, 100);
    h.Viewport.SetShowRulers(true);
    ucViewport& v = h.Viewport;
    EXPECT_EQ(Inner(v).RulerUnitSizeX(), 38);
    EXPECT_EQ(Inner(v).RulerMinorStepX(), 4);
    EXPECT_EQ(Inner(v).RulerLongStepX(), 20);
    EXPECT_EQ(Inner(v).RulerUnitSizeY(), 38);
    const forms::PictureBox& r = Inner(v).picRulerHor();
    const int off = 29;
    EXPECT_EQ(Column(r, off + 4), kShortTick);
    EXPECT_EQ(Column(r, off + 20), kLongTick);
    EXPECT_EQ(Column(r, off + 10), kBlank);
    // numbers 1 to 5 at 40, 80, 120, 160 and 199
    for (int x : {40, 80, 120, 160}) EXPECT_TRUE(AnyIn(r, kBlack, off + x - 1, 2, off + x + 6, 13)) << x;
    EXPECT_TRUE(AnyIn(r, kBlack, off + 198, 2, off + 205, 13));
    EXPECT_FALSE(AnyIn(r, kBlack, off + 170, 0, off + 196, 16));
}

// Density and unit are set first, because the steps are worked out when the rulers are drawn. At
// 120 per inch the small step is an eighth, 15, and the long one a half, 60; a centimetre is 47.2,
// giving 47, 5 and 25. Code 7 is kept and read back as 7, yet uses the pixel steps.
TEST(Rulers, UnitTablesFollowTheScreen) {
    struct Case {
        int ppi, unit, size, minor, longer;
    } cases[] = {
        {96, 0, 100, 10, 50}, {96, 1, 96, 12, 48}, {96, 2, 38, 4, 20},
        {120, 0, 100, 10, 50}, {120, 1, 120, 15, 60}, {120, 2, 47, 5, 25},
        {96, 7, 100, 10, 50},  // a code outside the table draws as pixels
    };
    for (const Case& c : cases) {
        FakeHost h;
        Inner(h.Viewport).ScreenPixelsPerInchX() = Inner(h.Viewport).ScreenPixelsPerInchY() = c.ppi;
        h.Viewport.SetRulerUnit(c.unit);
        EXPECT_EQ(h.Viewport.RulerUnit(), c.unit);
        h.LoadImage(323, 100);
        h.Viewport.SetShowRulers(true);
        EXPECT_EQ(Inner(h.Viewport).RulerUnitSizeX(), c.size) << c.ppi << " " << c.unit;
        EXPECT_EQ(Inner(h.Viewport).RulerMinorStepX(), c.minor) << c.ppi << " " << c.unit;
        EXPECT_EQ(Inner(h.Viewport).RulerLongStepX(), c.longer) << c.ppi << " " << c.unit;
        EXPECT_EQ(Inner(h.Viewport).RulerUnitSizeY(), c.size) << c.ppi << " " << c.unit;
    }
}

TEST(Rulers, InchesAtOneHundredTwenty) {
    FakeHost h;
    Inner(h.Viewport).ScreenPixelsPerInchX() = Inner(h.Viewport).ScreenPixelsPerInchY() = 120;
    h.Viewport.SetRulerUnit(1);
    h.LoadImage(323, 100);
    h.Viewport.SetShowRulers(true);
    const forms::PictureBox& r = Inner(h.Viewport).picRulerHor();
    const int off = 29;
    EXPECT_EQ(Column(r, off + 15), kShortTick);
    EXPECT_EQ(Column(r, off + 60), kLongTick);
    EXPECT_EQ(Column(r, off + 120).substr(11), kLongTick.substr(11));
    EXPECT_EQ(Column(r, off + 10), kBlank);
    EXPECT_TRUE(AnyIn(r, kBlack, off + 118, 2, off + 125, 13));  // "1"
    EXPECT_FALSE(AnyIn(r, kBlack, off + 20, 0, off + 110, 16));
}

// The free height is 300 - 17 - 209 = 74, so the canvas starts at row 37 of the ruler. Rows count
// from there, without the one pixel shift of the horizontal ruler: position 10 is row 47, 50 is
// 87, 100 is 137.
TEST(Rulers, VerticalRulerStartsAtTheCanvas) {
    FakeHost h;
    h.LoadImage(100, 209);  // canvas 37 pixels below the vertical ruler's start
    h.Viewport.SetShowRulers(true);
    int32_t l = 0, t = 0;
    h.PicDispPos(l, t);
    ASSERT_EQ(t, 17 + 37);
    const forms::PictureBox& r = Inner(h.Viewport).picRulerVer();
    const std::string longRow = "GGGGBBBBBBBGGGGBB", shortRow = "GGBBBBBBBBBBBGGBB";
    EXPECT_EQ(Row(r, 47), shortRow);
    EXPECT_EQ(Row(r, 57), shortRow);
    EXPECT_EQ(Row(r, 87), longRow);
    // Two pixels are compared, since the number 100 may cover the rest of this row.
    EXPECT_EQ(Row(r, 137).substr(0, 2), longRow.substr(0, 2));
    EXPECT_EQ(Row(r, 30), kBlank);  // above the canvas
    EXPECT_EQ(Row(r, 42), kBlank);
    // the first number ("0") at the canvas's top, the next ("100") around 137
    EXPECT_TRUE(AnyIn(r, kBlack, 0, 30, 16, 44));
    EXPECT_TRUE(AnyIn(r, kBlack, 0, 128, 16, 146));
    EXPECT_FALSE(AnyIn(r, kBlack, 0, 50, 16, 120));
    // below the canvas nothing is drawn
    EXPECT_FALSE(AnyIn(r, kGrey, 0, 37 + 209 + 3, 16, 300 - 18));
}

// Setting the unit alone leaves the pixels untouched. The next scroll call redraws them even
// though the position given is still 0, 0, and the steps are then those of centimetres.
TEST(Rulers, UnitChangeWaitsForTheNextPass) {
    FakeHost h;
    h.LoadImage(1000, 100);
    h.Viewport.SetShowRulers(true);
    const std::vector<uint32_t> before = Snapshot(Inner(h.Viewport).picRulerHor());
    h.Viewport.SetRulerUnit(2);
    EXPECT_EQ(Snapshot(Inner(h.Viewport).picRulerHor()), before);
    h.Viewport.SetScrollValues(0, 0, false, true);
    EXPECT_NE(Snapshot(Inner(h.Viewport).picRulerHor()), before);
    EXPECT_EQ(Inner(h.Viewport).RulerUnitSizeX(), 38);
}

TEST(Rulers, MarkersFollowThePointerAndHideOffTheCanvas) {
    FakeHost h;
    h.LoadImage(100, 80);
    h.Viewport.SetShowRulers(true);
    ucViewport& v = h.Viewport;
    EXPECT_FALSE(Inner(v).shpMarkerW().Visible());
    EXPECT_FALSE(Inner(v).shpMarkerH().Visible());
    int32_t l = 0, t = 0;
    h.PicDispPos(l, t);
    v.picDisp.MouseMove.Raise(0, 0, 10, 20);
    EXPECT_TRUE(Inner(v).shpMarkerW().Visible());
    EXPECT_TRUE(Inner(v).shpMarkerH().Visible());
    // The pointer is given relative to the canvas and the marker relative to its ruler, so the
    // canvas position l is added and the ruler's start of 17 taken off.
    EXPECT_EQ(Inner(v).shpMarkerW().Left(), (l + 10 - 17) * kTw);
    EXPECT_EQ(Inner(v).shpMarkerW().Top(), 8 * kTw);
    EXPECT_EQ(Inner(v).shpMarkerW().Height(), 12 * kTw);
    EXPECT_EQ(Inner(v).shpMarkerH().Top(), (t + 20 - 17) * kTw);
    EXPECT_EQ(Inner(v).shpMarkerH().Left(), 7 * kTw);
    EXPECT_EQ(Inner(v).shpMarkerH().Width(), 12 * kTw);
    EXPECT_EQ(Inner(v).shpMarkerW().BorderColor(), 0x0000FFu);
    h.Log.clear();
    Inner(v).picRulerHor().MouseMove.Raise(0, 0, 5, 5);
    EXPECT_FALSE(Inner(v).shpMarkerW().Visible());
    EXPECT_FALSE(Inner(v).shpMarkerH().Visible());
    EXPECT_EQ(h.Log, std::vector<std::string>{"DispMeasureClear"});
    // Moving over the canvas again brings the markers back, so that the vertical ruler has
    // something to hide.
    v.picDisp.MouseMove.Raise(0, 0, 3, 3);
    h.Log.clear();
    Inner(v).picRulerVer().MouseMove.Raise(0, 0, 5, 5);
    EXPECT_FALSE(Inner(v).shpMarkerW().Visible());
    EXPECT_EQ(h.Log, std::vector<std::string>{"DispMeasureClear"});
}

// With the rulers off, HideRulerMarkers must not raise DispMeasureClear. The log is cleared just
// before the call so that entries from the pointer move cannot be mistaken for its own.
TEST(Rulers, WithoutRulersNoMarkersAndNoClear) {
    FakeHost h;
    h.LoadImage(100, 80);
    h.Viewport.picDisp.MouseMove.Raise(0, 0, 10, 20);
    EXPECT_FALSE(Inner(h.Viewport).shpMarkerW().Visible());
    h.Log.clear();
    Inner(h.Viewport).HideRulerMarkers();
    EXPECT_TRUE(h.Log.empty());
}

TEST(Rulers, ScrollRedrawsThem) {
    FakeHost h;
    h.LoadImage(1000, 1000);
    h.Viewport.SetShowRulers(true);
    const std::vector<uint32_t> hor = Snapshot(Inner(h.Viewport).picRulerHor()),
                                ver = Snapshot(Inner(h.Viewport).picRulerVer());
    h.Viewport.SetScrollValues(30, 40, true, true);
    EXPECT_NE(Snapshot(Inner(h.Viewport).picRulerHor()), hor);
    EXPECT_NE(Snapshot(Inner(h.Viewport).picRulerVer()), ver);
    // shifted by 30 and 40: the long tick of buffer 50 at 20 and 10
    EXPECT_EQ(Column(Inner(h.Viewport).picRulerHor(), 20), kLongTick);
    EXPECT_EQ(Row(Inner(h.Viewport).picRulerVer(), 10), "GGGGBBBBBBBGGGGBB");
}

}  // namespace test_rulers

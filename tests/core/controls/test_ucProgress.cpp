// The progress bar: its value rules, painting, edges, stored settings and start.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/controls/ucProgress.h"
#include "platform/forms/forms.h"

namespace test_ucProgress {

namespace {

// Drives a ucProgress bar through its properties and reads back the pixels it painted. The usual
// path is Place to size and start the bar, MarkAll to cover it with kSentinel, one change, then
// Repainted and DonePixels to see whether a paint came and how far the done colour reaches. The
// sentinel must stay a colour that no tested bar uses, and it reads the same in either byte order.
// Further tests look at the stored settings, and the last ones use hosts that set their bars up
// before the start.
constexpr uint32_t kSentinel = 0xFF00FF;

// A host with one bar whose inner area (inside the default one-pixel edge) is w x h pixels.
class ProgressTest : public ::testing::Test {
protected:
    // The host comes first because the bar is built on it; members are destroyed in reverse order,
    // so the bar also goes before its host.
    forms::Form host;
    ucProgress bar{host};

    // Two pixels are added for the edge on both sides: Place(200) makes a control 202 wide with
    // 200 to paint. With a two-pixel edge the same call leaves 198. A stored layout has to be set
    // before this call, since Site starts the bar.
    void Place(int w, int h = 10) {
        bar.Move(0, 0, forms::PixelsToTwips(w + 2), forms::PixelsToTwips(h + 2));
        bar.Site();
    }
    // Covers the whole drawing area, so that any repaint shows.
    void MarkAll() {
        gdi::RECT rc{0, 0, bar.InnerWidthPixels(), bar.InnerHeightPixels()};
        gdi::HBRUSH br = gdi::CreateSolidBrush(kSentinel);
        gdi::FillRect(bar.hDC(), &rc, br);
        gdi::DeleteObject(br);
    }
    // One corner pixel is enough, because a paint covers the whole area with one colour or the
    // other. The last column is the one a short bar leaves to the back colour.
    bool Repainted() const { return Pixel(bar.InnerWidthPixels() - 1, 0) != kSentinel; }
    // The count of done-coloured pixels from the left of a row; -1 when the row is not two runs.
    int DonePixels(int row = 0) const {
        const int w = bar.InnerWidthPixels();
        int n = 0;
        while (n < w && Pixel(n, row) == Colour(bar.ForeColor())) ++n;
        // A sentinel pixel left anywhere in the rest of the row also gives -1, so a partial paint
        // is not taken for a short bar.
        for (int x = n; x < w; ++x)
            if (Pixel(x, row) != Colour(bar.BackColor())) return -1;
        return n;
    }
    // The colour of a drawing-area pixel, whatever the scale.
    int64_t Pixel(int x, int y) const {
        // The pixels lie row after row with red in the high byte, while COLORREF has red in the
        // low one. The shifts swap the outer bytes: 0x112233 becomes 0x332211.
        uint32_t v = bar.Bits()[static_cast<size_t>(y) * bar.InnerWidthPixels() + x];
        return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
    }
    // Takes plain and system colours alike. The result starts at 0, so it is black if the
    // translation sets nothing.
    static int64_t Colour(uint32_t c) {
        gdi::COLORREF rgb = 0;
        gdi::OleTranslateColor(c, &rgb);
        return rgb;
    }
};

struct ValueCase {
    int width;
    int32_t max;
    int32_t value;
    int donePixels;  // the bar as painted
    bool repaint;    // the last painted width starts at 0
};

TEST_F(ProgressTest, ValueRule) {
    const ValueCase cases[] = {
        {200, 100, 50, 100, true},
        {150, 100, 1, 1, true},      // 150 * 1 = 150, \ 100 = 1
        {150, 100, 99, 148, true},   // 14850 \ 100
        {101, 2, 1, 50, true},       // 101 \ 2 truncates
        {7, 3, 1, 2, true},
        {200, 100, 150, 200, true},  // above Max: all done
        {200, 100, -5, 0, true},     // -10: all the other colour
        {200, 100, 0, 0, false},     // still the 0 last painted
        {150, 100, 0, 0, false},
        {200, 100, 1, 2, true},
        {50, 100, 1, 0, false},      // 50 \ 100 = 0
        {200, 100, INT_MAX, 200, true},  // the product saturates, no crash
        {200, 1, INT_MIN, 0, true},
    };
    // Each case gets its own form and bar, because a bar remembers the width it last painted and
    // would carry it into the next case.
    for (const auto& c : cases) {
        forms::Form form;
        ucProgress b{form};
        b.Move(0, 0, forms::PixelsToTwips(c.width + 2), forms::PixelsToTwips(12));
        b.Site();
        b.SetMax(c.max);
        gdi::RECT rc{0, 0, c.width, 10};
        // The sentinel goes on after SetMax and before SetValue, so that only a paint caused by
        // the value can remove it.
        gdi::HBRUSH br = gdi::CreateSolidBrush(kSentinel);
        gdi::FillRect(b.hDC(), &rc, br);
        gdi::DeleteObject(br);
        b.SetValue(c.value);
        const std::string what = std::to_string(c.width) + " " + std::to_string(c.max) + " " + std::to_string(c.value);
        EXPECT_EQ(b.value(), c.value) << what;
        EXPECT_EQ(b.Point(c.width - 1, 0) != kSentinel, c.repaint) << what;
        if (!c.repaint) continue;
        // Row 5 is inside the ten painted rows; 0xC0 and 0xC0C0C0 are the default fore and back
        // colours.
        int n = 0;
        while (n < c.width && b.Point(n, 5) == 0xC0) ++n;
        EXPECT_EQ(n, c.donePixels) << what;
        for (int x = n; x < c.width; ++x) ASSERT_EQ(b.Point(x, 5), 0xC0C0C0) << what << " at " << x;
    }
}

// The steps run on one bar in the order listed, so each expected result rests on the widths
// painted before it.
struct StepCase {
    const char* step;
    bool setMax;  // the argument goes to Max instead of value
    int32_t arg;
    bool repaint;
    int donePixels;  // after the step (when repainted)
};

TEST_F(ProgressTest, AStreamOfValuesRepaintsOnlyWhenTheBarGrows) {
    Place(200);
    // The width compared with the last one is the computed one, before it is held to the bar. With
    // Max at 1, value 51 gives 200 * 51 = 10200 and 52 gives 10400: both show 200 pixels, yet the
    // second paints again.
    const StepCase steps[] = {
        {"50", false, 50, true, 100},
        {"50 again", false, 50, false, 0},
        {"51", false, 51, true, 102},
        {"Max 0 becomes 1, nothing shows yet", true, 0, false, 0},
        {"51 of 1", false, 51, true, 200},
        {"52 of 1: a new width, though the bar stays full", false, 52, true, 200},
        {"52 again", false, 52, false, 0},
        {"ProgressEnd", false, 0, true, 0},
    };
    for (const auto& s : steps) {
        MarkAll();
        if (s.setMax) {
            bar.SetMax(s.arg);
        } else {
            bar.SetValue(s.arg);
        }
        EXPECT_EQ(Repainted(), s.repaint) << s.step;
        if (s.repaint) {
            EXPECT_EQ(DonePixels(), s.donePixels) << s.step;
        }
    }
    EXPECT_EQ(bar.Max(), 1);
}

TEST_F(ProgressTest, MaxNeverBelowOne) {
    Place(100);
    const int32_t given[] = {0, -5, INT_MIN, 1, 7};
    const int32_t kept[] = {1, 1, 1, 1, 7};
    for (size_t i = 0; i < std::size(given); ++i) {
        MarkAll();
        bar.SetMax(given[i]);
        EXPECT_EQ(bar.Max(), kept[i]) << given[i];
        // A new Max does not paint by itself; it shows when the next value is set.
        EXPECT_FALSE(Repainted()) << given[i];
    }
}

TEST_F(ProgressTest, HalvesGoToTheEvenWidth) {
    // A user scale makes the inner width fractional: CLng(2.5) = 2, CLng(3.5) = 4 (both for the
    // done width and for the bar's own width).
    Place(20);
    struct {
        double scaleWidth;
        int32_t value;
        int donePixels;
    } cases[] = {{2.5, 1, 2}, {3.5, 1, 4}, {4.5, 1, 4}, {5.5, 1, 6}};
    // With Max 1 and value 1 the done width is the scale width itself, so only the rounding is
    // left to see: 4.5 gives 4 and 5.5 gives 6.
    bar.SetMax(1);
    for (const auto& c : cases) {
        bar.SetScaleWidth(c.scaleWidth);
        bar.SetValue(INT_MIN);  // a width nothing else has, so that the next value paints
        MarkAll();
        bar.SetValue(c.value);
        int n = 0;
        while (n < 20 && Pixel(n, 0) == 0xC0) ++n;
        EXPECT_EQ(n, c.donePixels) << c.scaleWidth << " x " << c.value;
    }
}

TEST_F(ProgressTest, PaintsBothPartsOverTheWholeHeight) {
    Place(40, 6);
    bar.SetForeColor(0x00FF00);
    bar.SetBackColor(0x112233);
    bar = 25;  // the default property
    EXPECT_EQ(bar.value(), 25);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 40; ++x) ASSERT_EQ(bar.Point(x, y), x < 10 ? 0x00FF00 : 0x112233) << x << "," << y;
    }
    // A colour change repaints at once with the current rectangles.
    bar.SetForeColor(0x0000FF);
    EXPECT_EQ(bar.Point(9, 5), 0x0000FF);
    EXPECT_EQ(bar.Point(10, 5), 0x112233);
}

TEST_F(ProgressTest, SystemColoursAreTranslatedWhenTheBrushIsMade) {
    Place(30);
    struct {
        uint32_t colour;
        int64_t shown;
    } cases[] = {
        {0x8000000F, 0xC0C0C0},  // button face
        {0x8000000C, 0xABABAB},  // application workspace
        {0x80000012, 0x000000},  // button text
        {0x80000063, 0x000000},  // no such entry: translation fails, black
        {0x00ABCDEF, 0xABCDEF},
    };
    // Half of 30 pixels is done, which keeps pixel 0 in the fore colour and pixel 29 in the back
    // colour for all the cases.
    bar = 50;
    for (const auto& c : cases) {
        bar.SetBackColor(c.colour);
        EXPECT_EQ(bar.BackColor(), c.colour);  // kept as given
        EXPECT_EQ(bar.Point(29, 0), c.shown) << std::hex << c.colour;
        bar.SetForeColor(c.colour);
        EXPECT_EQ(bar.Point(0, 0), c.shown) << std::hex << c.colour;
    }
}

TEST_F(ProgressTest, ResizeRecomputesAndPaints) {
    Place(200);
    bar = 50;
    bar.Move(0, 0, forms::PixelsToTwips(302), forms::PixelsToTwips(12));
    EXPECT_EQ(DonePixels(), 150);
    EXPECT_EQ(DonePixels(9), 150);
}

TEST_F(ProgressTest, BorderStyleMakesTheEdgeAndRepaints) {
    Place(100);
    bar = 50;
    // The two border styles are put in by hand so that the test can see SetBorderStyle take them
    // out, while the remaining bit has to survive.
    bar.SetWindowLong(forms::GWL_STYLE, forms::WS_BORDER | forms::WS_THICKFRAME | 0x10000000);
    struct {
        int32_t style;
        int edge;
        int32_t exStyle;
    } cases[] = {
        {1, 1, forms::WS_EX_STATICEDGE},
        {2, 2, forms::WS_EX_CLIENTEDGE},
        {3, 2, forms::WS_EX_CLIENTEDGE},  // not a style: the edge stays
        {0, 0, 0},
        {1, 1, forms::WS_EX_STATICEDGE},
    };
    // The order of the cases matters: style 3 comes right after 2, so the edge it keeps is two
    // pixels.
    for (const auto& c : cases) {
        MarkAll();
        bar.SetBorderStyle(c.style);
        EXPECT_EQ(bar.BorderStyle(), c.style);
        EXPECT_EQ(bar.EdgePixels(), c.edge) << c.style;
        EXPECT_EQ(bar.GetWindowLong(forms::GWL_STYLE), 0x10000000) << c.style;  // other bits stay
        EXPECT_EQ(bar.GetWindowLong(forms::GWL_EXSTYLE), c.exStyle) << c.style;
        EXPECT_TRUE(Repainted()) << c.style;
        // The outer width stays 102, so a wider edge narrows the bar: edge 2 leaves 98 and half is
        // 49, edge 0 leaves 102 and half is 51.
        EXPECT_EQ(DonePixels(), (102 - 2 * c.edge) / 2) << c.style;
    }
}

TEST_F(ProgressTest, MouseMovesNotifyOnlyWhenAsked) {
    Place(50);
    int notices = 0;
    bar.NotifyProgressMouseMove.Connect([&] { ++notices; });
    bar.RaiseMouseMove(0, 0, 5, 5);
    EXPECT_EQ(notices, 0);
    bar.SetToNotifyProgressMouseMove(true);
    bar.RaiseMouseMove(0, 0, 5, 5);
    bar.RaiseMouseMove(forms::vbLeftButton, forms::vbShiftMask, 6, 5);
    bar.RaiseMouseDown(forms::vbLeftButton, 0, 6, 5);  // only moves count
    // The two notices come from the plain move and the move with a button held; the first move
    // came before the switch was on.
    EXPECT_EQ(notices, 2);
    bar.SetToNotifyProgressMouseMove(false);
    bar.RaiseMouseMove(0, 0, 5, 5);
    EXPECT_EQ(notices, 2);
}

TEST_F(ProgressTest, DefaultsAreLeftOutOfTheSavedSettings) {
    Place(50);
    EXPECT_EQ(bar.BorderStyle(), 1);
    EXPECT_EQ(bar.BackColor(), 0xC0C0C0u);
    EXPECT_EQ(bar.ForeColor(), 0xC0u);
    EXPECT_TRUE(bar.Enabled());
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.EdgePixels(), 1);
    // A setting equal to its default is not written, so an untouched bar saves an empty layout.
    EXPECT_EQ(bar.SaveLayout().Count(), 0u);
    bar = 40;  // value is not stored
    bar.SetToNotifyProgressMouseMove(true);
    EXPECT_EQ(bar.SaveLayout().Count(), 0u);
}

TEST_F(ProgressTest, StoredSettingsRoundTrip) {
    forms::PropertyBag layout;
    layout.WriteProperty("BorderStyle", 2, 1);
    layout.WriteProperty("BackColor", 0x8000000Fu, 0xC0C0C0u);
    layout.WriteProperty("ForeColor", 0x00FF00u, 0xC0u);
    layout.WriteProperty("Enabled", false, true);
    layout.WriteProperty("Max", 250, 100);
    // The layout goes in before Place, because the start is where the stored settings take effect.
    bar.SetLayout(layout);
    Place(100);
    EXPECT_EQ(bar.BorderStyle(), 2);
    EXPECT_EQ(bar.EdgePixels(), 2);
    EXPECT_EQ(bar.BackColor(), 0x8000000Fu);
    EXPECT_EQ(bar.ForeColor(), 0x00FF00u);
    EXPECT_FALSE(bar.Enabled());
    EXPECT_EQ(bar.Max(), 250);
    // The system colour has to come back as its own number and not as the grey it stands for, or
    // the two layouts would differ.
    EXPECT_EQ(bar.SaveLayout(), layout);
    // 125 of 250 is half. The inner width is 102 - 4 = 98, so 49 pixels are done and the last
    // pixel shows the back colour.
    bar = 125;  // the brushes came from the stored colours
    EXPECT_EQ(bar.Point(0, 0), 0x00FF00);
    EXPECT_EQ(bar.Point(bar.InnerWidthPixels() - 1, 0), 0xC0C0C0);  // the system button face
}

TEST_F(ProgressTest, AStoredMaxBelowOneReadsAsOne) {
    forms::PropertyBag layout;
    // Puts the bad value straight into the layout, as if read from a stored form.
    layout.Set("Max", -3.0);
    bar.SetLayout(layout);
    Place(10);
    EXPECT_EQ(bar.Max(), 1);
    // Replaces -3 in the expected layout with 1. The corrected value is saved because it differs
    // from the default of 100.
    layout.WriteProperty("Max", 1, 100);
    EXPECT_EQ(bar.SaveLayout(), layout);
}

TEST_F(ProgressTest, EnabledIsTheControlsOwn) {
    Place(10);
    bar.SetEnabled(false);
    EXPECT_FALSE(bar.Enabled());
    // The second argument is what an absent entry would give, so a result of false proves that the
    // setting was written.
    EXPECT_EQ(bar.SaveLayout().ReadProperty("Enabled", true), false);
}

TEST_F(ProgressTest, AFirstPlacementSetsTheDefaultsAndTheEdge) {
    bar.PlaceNew();
    Place(10);
    EXPECT_EQ(bar.BorderStyle(), 1);
    EXPECT_EQ(bar.BackColor(), 0xC0C0C0u);
    EXPECT_EQ(bar.ForeColor(), 0xC0u);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.GetWindowLong(forms::GWL_EXSTYLE), forms::WS_EX_STATICEDGE);
}

TEST_F(ProgressTest, ValuesBeforeTheStartAreHarmless) {
    EXPECT_EQ(bar.Max(), 0);  // the start makes it at least 1
    // Max is still 0 here, so working out a width at this point would divide by zero; the value is
    // just kept.
    bar = 30;
    bar.SetBackColor(0x123456);
    EXPECT_EQ(bar.value(), 30);
    Place(10);
    EXPECT_EQ(bar.Max(), 100);
}

TEST_F(ProgressTest, StartsWhenItsHostLoads) {
    // Loading the host starts the bars on it, with no call to Site from the test.
    host.Load();
    EXPECT_TRUE(bar.Sited());
    bar = 60;
    EXPECT_EQ(DonePixels(), bar.InnerWidthPixels() * 60 / 100);
    host.Unload();
}

TEST(ProgressAlone, BrushesAreReleased) {
    // The count covers all live drawing objects, so it is taken before the first bar exists and
    // compared after both blocks have destroyed theirs.
    const int before = gdi::LiveObjectCount();
    {
        ucProgress bar;
        bar.Site();
        // Each new colour replaces the brush made at the start, and the old one has to be released
        // along the way.
        bar.SetForeColor(0xFF);
        bar.SetBackColor(0xFF00);
        bar = 10;
    }
    {
        ucProgress bar;  // never started
        bar.SetForeColor(0xFF);
    }
    EXPECT_EQ(gdi::LiveObjectCount(), before);
}

}  // namespace

namespace {

// A host whose design gives its bar settings in the constructor, and one whose bar has none.
class frmBars : public forms::Form {
public:
    // Both bars are built before the constructor body runs, so the settings below reach bars that
    // have not started yet.
    ucProgress Given{*this}, Plain{*this};
    frmBars() {
        // The outer size allows for the two-pixel edge set next: 104 - 4 = 100 pixels to paint.
        // The other bar has the one-pixel edge and gets 102 for the same 100.
        Given.Move(0, 0, forms::PixelsToTwips(104), forms::PixelsToTwips(14));
        Given.SetBorderStyle(2);
        Given.SetForeColor(0x00FF00);
        Given.SetBackColor(0x8000000F);
        Given.SetMax(50);
        Given.SetEnabled(false);
        Plain.Move(0, forms::PixelsToTwips(20), forms::PixelsToTwips(102), forms::PixelsToTwips(12));
    }
};

// Reads the top row, with the outer bytes swapped into COLORREF order; x must be below the bar's
// inner width.
int64_t BarPixel(const ucProgress& bar, int x) {
    uint32_t v = bar.Bits()[static_cast<size_t>(x)];
    return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
}

}  // namespace

TEST(ProgressHost, SettingsFromTheHostsConstructorAreReadAtLoad) {
    frmBars f;
    f.Load();
    EXPECT_EQ(f.Given.BorderStyle(), 2);
    EXPECT_EQ(f.Given.EdgePixels(), 2);
    EXPECT_EQ(f.Given.GetWindowLong(forms::GWL_EXSTYLE), forms::WS_EX_CLIENTEDGE);
    EXPECT_EQ(f.Given.ForeColor(), 0x00FF00u);
    EXPECT_EQ(f.Given.BackColor(), 0x8000000Fu);
    EXPECT_EQ(f.Given.Max(), 50);
    EXPECT_FALSE(f.Given.Enabled());
    f.Given = 25;  // half of 50: the brushes are the given colours
    ASSERT_EQ(f.Given.InnerWidthPixels(), 100);
    EXPECT_EQ(BarPixel(f.Given, 0), 0x00FF00);
    EXPECT_EQ(BarPixel(f.Given, 49), 0x00FF00);
    gdi::COLORREF face = 0;
    gdi::OleTranslateColor(0x8000000F, &face);
    EXPECT_EQ(BarPixel(f.Given, 50), int64_t(face));
    // All five settings differ from their defaults, so all five are expected in the saved layout.
    forms::PropertyBag given;
    given.WriteProperty("BorderStyle", 2, 1);
    given.WriteProperty("ForeColor", 0x00FF00u, 0xC0u);
    given.WriteProperty("BackColor", 0x8000000Fu, 0xC0C0C0u);
    given.WriteProperty("Max", 50, 100);
    given.WriteProperty("Enabled", false, true);
    EXPECT_EQ(f.Given.SaveLayout(), given);
    // None given: the defaults.
    EXPECT_EQ(f.Plain.BorderStyle(), 1);
    EXPECT_EQ(f.Plain.EdgePixels(), 1);
    EXPECT_EQ(f.Plain.ForeColor(), 0xC0u);
    EXPECT_EQ(f.Plain.BackColor(), 0xC0C0C0u);
    EXPECT_EQ(f.Plain.Max(), 100);
    EXPECT_TRUE(f.Plain.Enabled());
    f.Plain = 50;
    EXPECT_EQ(BarPixel(f.Plain, 0), 0xC0);
    EXPECT_EQ(BarPixel(f.Plain, 99), 0xC0C0C0);
    EXPECT_EQ(f.Plain.SaveLayout().Count(), 0u);
    f.Unload();
}

TEST(ProgressHost, AMaxBelowOneGivenBeforeTheStartIsStoredAsOne) {
    forms::Form host;
    ucProgress bar{host};
    bar.SetMax(-5);
    bar.SetEnabled(false);
    bar.SetEnabled(true);  // back to the default: not kept
    bar.Site();
    EXPECT_EQ(bar.Max(), 1);
    EXPECT_TRUE(bar.Enabled());
    // The single entry is Max, kept as 1; Enabled went back to its default and left none.
    EXPECT_EQ(bar.Layout().Count(), 1u);
}

}  // namespace test_ucProgress

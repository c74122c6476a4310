// The preview canvas: layout, scroll steps and snapping, painting at each zoom, pointer readouts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdlib>
#include <QMouseEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "canvas/ucViewportA.h"
#include "platform/gdi/gdi.h"
#include "tests/canvas/viewport_test_util.h"

namespace test_viewportA {

namespace {

// Drives a real preview control inside a host form and checks what it lays out, paints and
// reports. A test gives the control an image and a zoom, has it laid out, then scrolls it or sends
// mouse events. Results are read from the control's getters, from the pixels it drew and from the
// host's log of its events. The image must exist before the zoom is set and the layout runs, and
// scrolling comes after that because the layout sets the scroll range. Events are delivered
// synchronously, so the next line can already check their effect.
constexpr int TW = forms::TwipsPerPixel;
constexpr uint32_t kWorkspace = 0xABABAB;

// A dialog that hosts a preview and records what the control tells it.
class FakeHost : public forms::Form {
public:
    ucViewportA Viewport{*this};
    std::vector<std::string> Log;

    explicit FakeHost(int w = 300, int h = 200) {
        // Positions and sizes are in twips. The form is given its size first, then the preview is
        // placed in its top left corner at w by h pixels, both before Load.
        Move(0, 0, 12000, 9000);
        Viewport.Move(0, 0, w * TW, h * TW);
        // The handlers are connected before Load, so an event raised while the form starts would
        // also land in Log and upset the tests that expect it empty.
        Viewport.NotifyViewportMouseClick.Connect([this] { Log.push_back("click"); });
        Viewport.NotifyViewportMouseMove.Connect([this] { Log.push_back("left"); });
        // The three numbers are the image column, the image row and the colour, written in
        // decimal. Tests compare the whole string, so a change of this format has to be made in
        // their expectations too.
        Viewport.MonitorXYdata.Connect([this](int32_t x, int32_t y, int32_t c) {
            Log.push_back("xy " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(c));
        });
        Viewport.NotifyClickData.Connect([this](int32_t b, int32_t x, int32_t y, int32_t c) {
            Log.push_back("pick " + std::to_string(b) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                          std::to_string(c));
        });
        Load();
    }
    // Unload runs here, while Viewport and Log still exist. Members are destroyed after this body,
    // so handlers that fire during the unload still have a log to write to.
    ~FakeHost() override { Unload(); }

    // Fills DIB with a colour per pixel from f(x, y) and lays the control out.
    template <class F>
    void ShowImage(int w, int h, int magnify, F f) {
        // A new bitmap comes first because the pixels are set through its device context. The
        // layout comes last because it needs both the image size and the zoom.
        Viewport.DIB.CreateBlankDIB(w, h, 32, 0xFFFFFF);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) gdi::SetPixel(Viewport.DIB.DIBhDC(), x, y, f(x, y));
        Viewport.SetMagnify(magnify);
        Viewport.ViewportResize();
    }
    void ShowPlain(int w, int h, int magnify, uint32_t colour = 0x336699) {
        // The colour goes in as the bitmap's background, so no pixel loop is needed. This keeps
        // the tests with 2000 by 1000 images quick.
        Viewport.DIB.CreateBlankDIB(w, h, 32, colour);
        Viewport.SetMagnify(magnify);
        Viewport.ViewportResize();
    }
};

// Red rises by 7 per column and green by 5 per row, so neighbouring pixels differ and a shift by
// one pixel shows. Red is the low byte: Pattern(3, 4) is 21, 20 and a fixed blue of 0x40, together
// 0x401415. Both channels wrap, so columns 256 apart share a colour.
uint32_t Pattern(int x, int y) { return static_cast<uint32_t>(((x * 7) & 0xFF) | ((y * 5) & 0xFF) << 8 | 0x400000); }

// The user moves, presses and releases the mouse on a widget (pixels of that widget).
void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, int x, int y) {
    // Qt lists the buttons still down after the event: a press includes its own button, a release
    // no longer does. A move is sent here with none held, so it is a hover and not a drag.
    Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons();
    QMouseEvent e(type, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), button, held, Qt::NoModifier);
    // sendEvent calls the widget's handler before it returns and leaves the event with the caller,
    // so a local object is enough and no event loop has to run.
    QApplication::sendEvent(w, &e);
}
void MoveOnPicture(FakeHost& f, int x, int y) {
    SendMouse(Inner(f.Viewport).picDisp().Widget(), QEvent::MouseMove, Qt::NoButton, x, y);
}
// The event goes straight to the control's own widget, with no hit test. The caller must therefore
// pass a point that really lies beside the picture, such as (10, 10) when the picture starts at
// (100, 60).
void MoveOnMargin(FakeHost& f, int x, int y) { SendMouse(f.Viewport.Widget(), QEvent::MouseMove, Qt::NoButton, x, y); }

using forms::TwipsToPixels;

// Plain pixel rectangle for comparisons. The defaulted equality needs all four numbers to match,
// and the stream operator below lets a failed check print them.
struct Rect {
    int l, t, w, h;
    bool operator==(const Rect&) const = default;
};
// Converts from twips to pixels. The result is relative to the control's parent, so bars and
// picture are measured from the corner of the viewport.
Rect RectOf(const forms::Control& c) {
    return {TwipsToPixels(c.Left()), TwipsToPixels(c.Top()), TwipsToPixels(c.Width()), TwipsToPixels(c.Height())};
}
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.l << ", " << r.t << ", " << r.w << ", " << r.h << ")";
}

// ---- start ----

TEST(ViewportA, StartsEmptyWithTheWorkspaceColourAndItsLimits) {
    FakeHost f;
    EXPECT_EQ(f.Viewport.ViewportBackColor(), kWorkspace);
    EXPECT_EQ(f.Viewport.BackColor, kWorkspace);
    // The limits are in twips. With 15 twips to a pixel they are 2000 by 1500 pixels, which the
    // test of an oversized control confirms.
    EXPECT_EQ(Inner(f.Viewport).CanvasMaxWidth(), 30000);
    EXPECT_EQ(Inner(f.Viewport).CanvasMaxHeight(), 22500);
    EXPECT_EQ(f.Viewport.Magnify(), 1);
    EXPECT_EQ(f.Viewport.DIB.DIBhDC(), nullptr);
    EXPECT_FALSE(Inner(f.Viewport).HsbDisp().Visible());
    EXPECT_FALSE(Inner(f.Viewport).VsbDisp().Visible());
    EXPECT_FALSE(Inner(f.Viewport).picJunction().Visible());
    EXPECT_EQ(Inner(f.Viewport).picDisp().BackColor, 0x808080u);
    EXPECT_EQ(Inner(f.Viewport).picDisp().BorderStyle(), 0);
    EXPECT_TRUE(Inner(f.Viewport).picDisp().AutoRedraw);
    // The junction fills the corner between the two bars, so it takes its width from the vertical
    // bar and its height from the horizontal one.
    EXPECT_EQ(Inner(f.Viewport).picJunction().Width(), Inner(f.Viewport).VsbDisp().Width());
    EXPECT_EQ(Inner(f.Viewport).picJunction().Height(), Inner(f.Viewport).HsbDisp().Height());
}

// ---- layout ----

struct LayoutCase {
    const char* what;
    // Control and image sizes are in pixels, the image before magnification.
    int ctlW, ctlH, imgW, imgH, magnify;
    bool hBar, vBar;
    Rect hsb, vsb;  // only where shown
    // Expected scroll range in display pixels, 0 where the image fits in that direction.
    int maxX, maxY;
    Rect pic;
};

// GoogleTest finds this by argument lookup and prints the case by its description instead of
// dumping the bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what; }

class ViewportALayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ViewportALayout, PlacesBarsAndPicture) {
    const LayoutCase& c = GetParam();
    FakeHost f(c.ctlW, c.ctlH);
    f.ShowPlain(c.imgW, c.imgH, c.magnify);
    auto& v = f.Viewport;
    EXPECT_EQ(Inner(v).HsbDisp().Visible(), c.hBar);
    EXPECT_EQ(Inner(v).VsbDisp().Visible(), c.vBar);
    if (c.hBar) {
        EXPECT_EQ(RectOf(Inner(v).HsbDisp()), c.hsb);
    }
    if (c.vBar) {
        EXPECT_EQ(RectOf(Inner(v).VsbDisp()), c.vsb);
    }
    // The range is held twice, in the bar's Max and in the control's own field. Both are checked,
    // since the control limits scroll values itself and the two must not drift apart.
    EXPECT_EQ(Inner(v).HsbDisp().Max(), c.maxX);
    EXPECT_EQ(Inner(v).VsbDisp().Max(), c.maxY);
    EXPECT_EQ(Inner(v).ScrollMaxX(), c.maxX);
    EXPECT_EQ(Inner(v).ScrollMaxY(), c.maxY);
    EXPECT_EQ(RectOf(Inner(v).picDisp()), c.pic);
    // The start value of -1 is no position in the table, so an output that was never written fails
    // the check.
    int32_t x = -1, y = -1;
    v.GetPicdispStartPos(x, y);
    EXPECT_EQ(x, c.pic.l);
    EXPECT_EQ(y, c.pic.t);
    EXPECT_EQ(Inner(v).picJunction().Visible(), c.hBar && c.vBar);
    if (c.hBar && c.vBar) {
        // The corner piece must start exactly where both bars end. In the large image case that is
        // 283 across and 183 down.
        EXPECT_EQ(TwipsToPixels(Inner(v).picJunction().Left()), c.hsb.l + c.hsb.w);
        EXPECT_EQ(TwipsToPixels(Inner(v).picJunction().Top()), c.vsb.t + c.vsb.h);
    }
    // The Max is what the magnified image exceeds the visible picture by.
    if (c.hBar) {
        EXPECT_EQ(c.maxX, c.imgW * c.magnify - c.pic.w);
    }
    if (c.vBar) {
        EXPECT_EQ(c.maxY, c.imgH * c.magnify - c.pic.h);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewportALayout,
    ::testing::Values(
        LayoutCase{"small image centred", 300, 200, 100, 80, 1, false, false, {}, {}, 0, 0, {100, 60, 100, 80}},
        LayoutCase{"wide image", 300, 200, 1000, 80, 1, true, false, {0, 183, 300, 17}, {}, 702, 0, {1, 51, 298, 80}},
        LayoutCase{"tall image", 300, 200, 100, 1000, 1, false, true, {}, {283, 0, 17, 200}, 0, 802,
                   {91, 1, 100, 198}},
        LayoutCase{"large image", 300, 200, 1000, 1000, 1, true, true, {0, 183, 283, 17}, {283, 0, 17, 183}, 719,
                   819, {1, 1, 281, 181}},
        LayoutCase{"vertical bar forces the horizontal", 300, 200, 290, 200, 1, true, true, {0, 183, 283, 17},
                   {283, 0, 17, 183}, 9, 19, {1, 1, 281, 181}},
        LayoutCase{"zoom 3", 300, 200, 100, 80, 3, true, true, {0, 183, 283, 17}, {283, 0, 17, 183}, 19, 59,
                   {1, 1, 281, 181}},
        LayoutCase{"fits exactly with margin", 300, 200, 298, 198, 1, false, false, {}, {}, 0, 0, {1, 1, 298, 198}},
        LayoutCase{"beyond sixteen bits", 300, 200, 2000, 1000, 20, true, true, {0, 183, 283, 17},
                   {283, 0, 17, 183}, 39719, 19819, {1, 1, 281, 181}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a case name, so "zoom 3"
        // becomes "zoom_3". Two descriptions that differ only in punctuation would collide, and
        // duplicate names are refused.
        std::string s = info.param.what;
        for (char& ch : s)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST(ViewportA, AControlMadeTooLargeIsCutToTheLimit) {
    FakeHost f(2500, 1600);
    f.ShowPlain(10, 10, 1);
    EXPECT_EQ(f.Viewport.Width(), 30000);
    EXPECT_EQ(f.Viewport.Height(), 22500);
    EXPECT_EQ(f.Viewport.InnerWidthPixels(), 2000);
    EXPECT_EQ(f.Viewport.InnerHeightPixels(), 1500);
}

TEST(ViewportA, ResizeOfTheControlLaysItOutAgain) {
    FakeHost f;
    f.ShowPlain(100, 80, 1);
    // No ViewportResize follows, so Move alone has to trigger the layout. The picture is centred
    // again: (400 - 100) / 2 is 150 and (300 - 80) / 2 is 110.
    f.Viewport.Move(0, 0, 400 * TW, 300 * TW);
    EXPECT_EQ(RectOf(Inner(f.Viewport).picDisp()), (Rect{150, 110, 100, 80}));
}

// ---- scroll steps and snapping ----

TEST(ViewportA, LargeChangeIsThePictureSizeUpToAHundredElseWholeZoomSteps) {
    {
        // One pixel of margin above and below leaves 80 of the 82 pixels for the picture. The
        // image is 200 high, so it scrolls, and a page is the full 80.
        FakeHost f(300, 82);
        f.ShowPlain(50, 200, 1);
        ASSERT_TRUE(Inner(f.Viewport).VsbDisp().Visible());
        ASSERT_EQ(TwipsToPixels(Inner(f.Viewport).picDisp().Height()), 80);
        EXPECT_EQ(Inner(f.Viewport).VsbDisp().LargeChange(), 80);
        EXPECT_EQ(Inner(f.Viewport).VsbDisp().SmallChange(), 1);
    }
    {
        // The picture is 300 pixels high, over the limit of 100. The page is then the largest
        // multiple of the zoom within 100: 33 steps of 3 make 99. A page of 100 would stop inside
        // an image pixel.
        FakeHost f(300, 302);
        f.ShowPlain(10, 200, 3);
        ASSERT_TRUE(Inner(f.Viewport).VsbDisp().Visible());
        ASSERT_EQ(TwipsToPixels(Inner(f.Viewport).picDisp().Height()), 300);
        EXPECT_EQ(Inner(f.Viewport).VsbDisp().LargeChange(), 99);
        EXPECT_EQ(Inner(f.Viewport).VsbDisp().SmallChange(), 3);
    }
}

struct SnapCase {
    int magnify, value, snapped;
};

TEST(ViewportA, BarValuesSnapToWholeImagePixels) {
    // The value goes to the nearest multiple of the zoom, and a tie goes down. At zoom 3, 7
    // becomes 6 and 8 becomes 9. At zoom 4, 6 lies halfway between 4 and 8 and becomes 4, as 5
    // does at zoom 2.
    const SnapCase cases[] = {{3, 7, 6}, {3, 8, 9}, {4, 6, 4}, {4, 7, 8}, {1, 7, 7}, {2, 5, 4}};
    for (const SnapCase& c : cases) {
        FakeHost f;
        f.ShowPlain(1000, 50, c.magnify);
        Inner(f.Viewport).HsbDisp().SetValue(c.value);
        EXPECT_EQ(Inner(f.Viewport).HsbDisp().Value(), c.snapped) << c.magnify << " " << c.value;
        int32_t x = -1, y = -1;
        f.Viewport.GetScrollValues(x, y);
        EXPECT_EQ(x, c.snapped);
        EXPECT_EQ(y, 0);
    }
}

TEST(ViewportA, SnappingStaysWithinTheBarsMax) {
    FakeHost f;
    f.ShowPlain(100, 10, 3);  // 300 wide in 298: Max 2
    ASSERT_EQ(Inner(f.Viewport).HsbDisp().Max(), 2);
    // 2 is nearer to 3 than to 0, but 3 lies beyond Max. The result has to be limited after the
    // rounding, and the thumb then rests on a value that is no multiple of the zoom.
    Inner(f.Viewport).HsbDisp().SetValue(2);
    EXPECT_EQ(Inner(f.Viewport).HsbDisp().Value(), 2);
}

TEST(ViewportA, DraggingTheThumbScrollsWhileMoving) {
    FakeHost f;
    f.ShowImage(1000, 50, 1, Pattern);
    Inner(f.Viewport).HsbDisp().BeginDrag();
    Inner(f.Viewport).HsbDisp().DragTo(40);
    // Checked before EndDrag on purpose: the picture must follow the thumb during the drag and not
    // wait for its release.
    EXPECT_EQ(Inner(f.Viewport).LastPaint().SrcLeft, 40);
    EXPECT_EQ(Inner(f.Viewport).picDisp().Point(0, 0), Pattern(40, 0));
    Inner(f.Viewport).HsbDisp().EndDrag();
    int32_t x = 0, y = 0;
    f.Viewport.GetScrollValues(x, y);
    EXPECT_EQ(x, 40);
}

// ---- SetScrollValues ----

TEST(ViewportA, SetScrollValuesLimitsToTheScrollRange) {
    FakeHost f;
    f.ShowPlain(1000, 1000, 1);
    // One value is below the range and one above it, so both ends are tried in a single call: -20
    // becomes 0 and 100000 becomes the maximum of 819.
    f.Viewport.SetScrollValues(-20, 100000);
    int32_t x = -1, y = -1;
    f.Viewport.GetScrollValues(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, Inner(f.Viewport).ScrollMaxY());
    // Left out, the flags are false: neither the thumbs nor the picture moved.
    EXPECT_EQ(Inner(f.Viewport).VsbDisp().Value(), 0);
    // The stored scroll position is now ahead of the screen. A caller that leaves the flags out
    // has to repaint later, or the view stays where it was.
    EXPECT_EQ(Inner(f.Viewport).LastPaint().SrcTop, 0);
}

TEST(ViewportA, SetScrollValuesMovesThumbsAndRepaintsWhenAsked) {
    FakeHost f;
    f.ShowImage(1000, 1000, 1, Pattern);
    // The third argument moves the thumbs and the fourth repaints the picture. They work
    // separately, as the painting test shows by asking for the repaint alone.
    f.Viewport.SetScrollValues(30, 50, true, true);
    EXPECT_EQ(Inner(f.Viewport).HsbDisp().Value(), 30);
    EXPECT_EQ(Inner(f.Viewport).VsbDisp().Value(), 50);
    EXPECT_EQ(Inner(f.Viewport).picDisp().Point(0, 0), Pattern(30, 50));
    int32_t sx = 0, sy = 0;
    // This gives the first visible image pixel, while GetScrollValues gives display pixels. At
    // zoom 1 the two agree.
    f.Viewport.GetVisibleStartInfo(sx, sy);
    EXPECT_EQ(sx, 30);
    EXPECT_EQ(sy, 50);
}

// ---- painting ----

TEST(ViewportA, PaintsTheVisiblePartFromAPartialImagePixel) {
    FakeHost f(303, 200);  // picture 301 wide under the horizontal bar
    f.ShowImage(400, 50, 2, Pattern);
    ASSERT_EQ(TwipsToPixels(Inner(f.Viewport).picDisp().Width()), 301);
    // Scrolled by 3 at zoom 2, the view starts halfway through image column 1. That column is
    // drawn from display column -1, so 151 image columns fill 302 display pixels, which covers the
    // 301 visible ones plus the hidden one.
    f.Viewport.SetScrollValues(3, 0, false, true);
    const auto r = Inner(f.Viewport).LastPaint();
    EXPECT_EQ(r.SrcLeft, 1);
    EXPECT_EQ(r.SrcWidth, 151);
    EXPECT_EQ(r.DstLeft, -1);
    EXPECT_EQ(r.DstWidth, 302);
    // Not scrolled vertically: the whole height into the picture's height.
    EXPECT_EQ(r.SrcTop, 0);
    EXPECT_EQ(r.SrcHeight, 50);
    EXPECT_EQ(r.DstTop, 0);
    EXPECT_EQ(r.DstHeight, 100);
    auto& p = Inner(f.Viewport).picDisp();
    // A display column x shows image column (x + 3) / 2, rounded down: 0 gives 1, 1 gives 2 and
    // 300 gives 151. Rows are not scrolled, so row 99 shows image row 49.
    EXPECT_EQ(p.Point(0, 0), Pattern(1, 0));
    EXPECT_EQ(p.Point(1, 0), Pattern(2, 0));
    EXPECT_EQ(p.Point(2, 1), Pattern(2, 0));
    EXPECT_EQ(p.Point(3, 2), Pattern(3, 1));
    EXPECT_EQ(p.Point(300, 99), Pattern(151, 49));
}

TEST(ViewportA, ZoomShowsEachImagePixelAsABlock) {
    // Even at zoom 5 the image is 100 by 75 and fits without bars, so each display pixel can be
    // checked. The exact match also rules out a scaling that blends neighbours.
    for (int m : {1, 2, 3, 5}) {
        FakeHost f;
        f.ShowImage(20, 15, m, Pattern);
        auto& p = Inner(f.Viewport).picDisp();
        ASSERT_EQ(TwipsToPixels(p.Width()), 20 * m);
        for (int y = 0; y < 15 * m; ++y)
            for (int x = 0; x < 20 * m; ++x) ASSERT_EQ(p.Point(x, y), Pattern(x / m, y / m)) << m << " " << x << " " << y;
    }
}

TEST(ViewportA, MarginShowsTheWorkspaceColour) {
    FakeHost f;
    f.ShowPlain(100, 80, 1, 0x0000FF);
    auto& v = f.Viewport;
    const uint32_t* bits = v.Bits();
    ASSERT_NE(bits, nullptr);
    const int w = v.InnerWidthPixels();
    // Rows follow each other from the top, w entries apart. The top byte is masked off because it
    // is no part of the colour.
    auto at = [&](int x, int y) { return bits[y * w + x] & 0xFFFFFF; };
    EXPECT_EQ(at(0, 0), kWorkspace);
    // The picture covers columns 100 to 199 and rows 60 to 139. These four points lie one pixel
    // outside its left, right, top and bottom edges, so a picture placed one pixel off is caught.
    EXPECT_EQ(at(99, 100), kWorkspace);
    EXPECT_EQ(at(200, 100), kWorkspace);
    EXPECT_EQ(at(150, 59), kWorkspace);
    EXPECT_EQ(at(150, 140), kWorkspace);
    EXPECT_EQ(at(299, 199), kWorkspace);
    EXPECT_EQ(Inner(v).picDisp().Point(50, 40), 0x0000FF);
}

TEST(ViewportA, ViewportPicPaintShowsChangedPixelsWithoutNewLayout) {
    FakeHost f;
    f.ShowPlain(100, 80, 2, 0xFFFFFF);
    gdi::SetPixel(f.Viewport.DIB.DIBhDC(), 5, 6, 0x123456);
    // Writing to the bitmap does not touch the screen: the picture keeps its old pixels until
    // ViewportPicPaint copies them again. At zoom 2, image pixel (5, 6) covers display columns 10
    // to 11 and rows 12 to 13.
    EXPECT_EQ(Inner(f.Viewport).picDisp().Point(10, 12), 0xFFFFFF);
    f.Viewport.ViewportPicPaint();
    EXPECT_EQ(Inner(f.Viewport).picDisp().Point(10, 12), 0x123456);
    EXPECT_EQ(Inner(f.Viewport).picDisp().Point(11, 13), 0x123456);
}

TEST(ViewportA, ScrolledToTheFarEndOfAHugeZoomShowsTheLastPixels) {
    FakeHost f;
    f.ShowPlain(2000, 1000, 20, 0xFFFFFF);
    gdi::SetPixel(f.Viewport.DIB.DIBhDC(), 1999, 999, 0x00FF00);
    // Max is 40000 - 281 = 39719. The nearest multiple of 20 would be 39720, so the limit applies
    // and the view ends exactly at the image's edge.
    Inner(f.Viewport).HsbDisp().SetValue(Inner(f.Viewport).HsbDisp().Max());
    Inner(f.Viewport).VsbDisp().SetValue(Inner(f.Viewport).VsbDisp().Max());
    int32_t x = 0, y = 0;
    f.Viewport.GetScrollValues(x, y);
    // Guards the width of the scroll values: a position kept in sixteen bits would overflow here.
    EXPECT_GT(x, 32767);
    auto& p = Inner(f.Viewport).picDisp();
    const int pw = TwipsToPixels(p.Width()), ph = TwipsToPixels(p.Height());
    EXPECT_EQ(p.Point(pw - 1, ph - 1), 0x00FF00);
    // The last image column is 20 display pixels wide, so 25 from the right edge falls into column
    // 1998, which is still white.
    EXPECT_EQ(p.Point(pw - 25, ph - 1), 0xFFFFFF);
}

// ---- readout and events ----

TEST(ViewportA, DIBXYColorReadsTheImageOrMinusOne) {
    FakeHost f;
    // Without an image there is nothing to read. -1 is a usable marker because the colours
    // returned here fit in 24 bits and are never negative.
    EXPECT_EQ(f.Viewport.DIB_XY_Color(0, 0), -1);
    f.ShowImage(10, 8, 1, Pattern);
    EXPECT_EQ(f.Viewport.DIB_XY_Color(3, 4), static_cast<int32_t>(Pattern(3, 4)));
    // Valid columns run from 0 to 9 and rows from 0 to 7, so these calls are one past each end and
    // one before the start.
    EXPECT_EQ(f.Viewport.DIB_XY_Color(10, 0), -1);
    EXPECT_EQ(f.Viewport.DIB_XY_Color(0, 8), -1);
    EXPECT_EQ(f.Viewport.DIB_XY_Color(-1, 0), -1);
}

TEST(ViewportA, RightClickReportsTheImagePixelAndShownColour) {
    FakeHost f;
    f.ShowImage(1000, 1000, 2, Pattern);
    f.Viewport.SetScrollValues(6, 4, true, true);
    QWidget* w = Inner(f.Viewport).picDisp().Widget();
    SendMouse(w, QEvent::MouseButtonPress, Qt::RightButton, 10, 7);
    SendMouse(w, QEvent::MouseButtonRelease, Qt::RightButton, 10, 7);
    EXPECT_TRUE(f.Log.empty());  // switched off
    f.Viewport.SetToReportRightClickDataInScrollMode(true);
    SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, 10, 7);
    SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, 10, 7);
    EXPECT_TRUE(f.Log.empty());  // other buttons
    SendMouse(w, QEvent::MouseButtonPress, Qt::RightButton, 10, 7);
    SendMouse(w, QEvent::MouseButtonRelease, Qt::RightButton, 10, 7);
    ASSERT_EQ(f.Log.size(), 1u);
    // Display point plus scroll, divided by the zoom and rounded down: (10 + 6) / 2 is 8 and (7 +
    // 4) / 2 is 5. The leading 2 is the code of the right button. Press and release together give
    // one report.
    EXPECT_EQ(f.Log[0], "pick 2 8 5 " + std::to_string(Pattern(8, 5)));
}

TEST(ViewportA, MonitorReportsThePixelUnderThePointer) {
    FakeHost f;
    f.ShowImage(1000, 1000, 2, Pattern);
    f.Viewport.SetScrollValues(6, 4, true, true);
    MoveOnPicture(f, 11, 7);
    EXPECT_TRUE(f.Log.empty());
    f.Viewport.SetToMonitorXYdata(true);
    MoveOnPicture(f, 11, 7);
    ASSERT_EQ(f.Log.size(), 1u);
    EXPECT_EQ(f.Log[0], "xy 8 5 " + std::to_string(Pattern(8, 5)));
}

TEST(ViewportA, NoMonitorReportsWithoutAnImage) {
    FakeHost f;
    f.Viewport.SetToMonitorXYdata(true);
    // Raised on the picture directly, without a widget event, so the handler is sure to run. With
    // no image it has to stay silent instead of reporting a pixel that does not exist.
    Inner(f.Viewport).picDisp().MouseMove.Raise(0, 0, 1.0f, 1.0f);
    EXPECT_TRUE(f.Log.empty());
}

TEST(ViewportA, TooltipShowsThePixelColour) {
    FakeHost f;
    f.ShowPlain(50, 50, 1, 0x8000FF);
    f.Viewport.SetToShowPixelRGB(true);
    MoveOnPicture(f, 5, 5);
    // Red is the low byte of the colour, so 0x8000FF reads as 255, 0, 128.
    EXPECT_EQ(Inner(f.Viewport).picDisp().ToolTipText(), "RGB(255, 0, 128)");
    f.Viewport.SetToShowPixelRGB(false);
    // Switching the option off must clear the text at once, since no further mouse move follows to
    // do it.
    EXPECT_EQ(Inner(f.Viewport).picDisp().ToolTipText(), "");
}

TEST(ViewportA, LeavingThePictureIsReportedOncePerExit) {
    FakeHost f;
    f.ShowPlain(100, 80, 1);
    f.Viewport.SetToNotifyViewportMouseMove(true);
    MoveOnMargin(f, 10, 10);
    EXPECT_TRUE(f.Log.empty());  // never over the picture yet
    MoveOnPicture(f, 5, 5);
    MoveOnMargin(f, 10, 10);
    MoveOnMargin(f, 12, 10);
    MoveOnMargin(f, 14, 10);
    // The report belongs to the change from picture to margin. The first move on the margin uses
    // it up, and the next two add nothing until the pointer has been over the picture again.
    EXPECT_EQ(f.Log, (std::vector<std::string>{"left"}));
    MoveOnPicture(f, 6, 5);
    MoveOnMargin(f, 10, 10);
    EXPECT_EQ(f.Log, (std::vector<std::string>{"left", "left"}));
}

TEST(ViewportA, ClickOnTheMarginIsReportedWhenAsked) {
    FakeHost f;
    f.ShowPlain(100, 80, 1);
    QWidget* w = f.Viewport.Widget();
    SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, 10, 10);
    SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, 10, 10);
    EXPECT_TRUE(f.Log.empty());
    f.Viewport.SetToNotifyViewportMouseClick(true);
    SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, 10, 10);
    SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, 10, 10);
    EXPECT_EQ(f.Log, (std::vector<std::string>{"click"}));
}

TEST(ViewportA, CrosshairInvertsAndClearsWithoutRepaint) {
    FakeHost f;
    f.ShowPlain(100, 80, 1, 0x336699);
    f.Viewport.SetToShowXYlines(true);
    auto& p = Inner(f.Viewport).picDisp();
    MoveOnPicture(f, 20, 30);
    // The lines invert what lies under them, so 0x336699 turns into 0xCC9966. Drawing a line a
    // second time at the same place brings the old pixels back.
    auto inverted = [&](int x, int y) { return (p.Point(x, y) & 0xFFFFFF) == (~0x336699u & 0xFFFFFF); };
    int onV = 0, onH = 0;
    for (int y = 0; y < 80; ++y) onV += inverted(20, y);
    for (int x = 0; x < 100; ++x) onH += inverted(x, 30);
    EXPECT_GT(onV, 10);
    EXPECT_LT(onV, 80);  // dotted
    EXPECT_GT(onH, 10);
    EXPECT_LT(onH, 100);
    EXPECT_EQ(p.Point(21, 31), 0x336699);
    MoveOnPicture(f, 60, 50);
    for (int y = 0; y < 80; ++y) {
        // The new horizontal line runs along row 50 and may cross column 20 there, so that one
        // point says nothing about the old line. The same holds for column 60 in the loop over row
        // 30.
        if (y != 50) {
            ASSERT_EQ(p.Point(20, y), 0x336699) << y;
        }
    }
    for (int x = 0; x < 100; ++x) {
        if (x != 60) {
            ASSERT_EQ(p.Point(x, 30), 0x336699) << x;
        }
    }
    // The inverted, dotted drawing must not leave its own mode or style on the picture, or
    // whatever is drawn there next would inherit them.
    EXPECT_EQ(p.DrawMode, 13);
    EXPECT_EQ(p.DrawStyle, 0);
}

// ---- reset ----

TEST(ViewportA, CanvasEmptyShowsOnlyTheWorkspace) {
    FakeHost f;
    f.ShowPlain(1000, 1000, 1);
    f.Viewport.SetScrollValues(10, 10, true, true);
    f.Viewport.CanvasEmpty();
    auto& v = f.Viewport;
    EXPECT_EQ(v.DIB.DIBhDC(), nullptr);
    EXPECT_FALSE(Inner(v).HsbDisp().Visible());
    EXPECT_FALSE(Inner(v).VsbDisp().Visible());
    EXPECT_FALSE(Inner(v).picJunction().Visible());
    // At (-5, -5) with a size of 5 by 5 the picture ends just before the control's corner, so
    // nothing of it can be seen.
    EXPECT_EQ(RectOf(Inner(v).picDisp()), (Rect{-5, -5, 5, 5}));
    EXPECT_EQ(Inner(v).HsbDisp().Value(), 0);
    EXPECT_EQ(Inner(v).VsbDisp().Value(), 0);
    const uint32_t* bits = v.Bits();
    for (int i = 0; i < v.InnerWidthPixels() * v.InnerHeightPixels(); ++i) ASSERT_EQ(bits[i] & 0xFFFFFF, kWorkspace) << i;
}

TEST(ViewportA, ViewportCleanseResetsZoomAndScrollButKeepsTheImage) {
    FakeHost f;
    f.ShowPlain(1000, 1000, 2);
    f.Viewport.SetScrollValues(10, 20, true, true);
    // Taken by value before the reset. Scrolled by 10 at zoom 2, the last paint began at image
    // column 5, which differs from the 0 a fresh paint would give, so an unwanted repaint would
    // show.
    const auto before = Inner(f.Viewport).LastPaint();
    f.Viewport.ViewportCleanse();
    EXPECT_EQ(f.Viewport.Magnify(), 1);
    EXPECT_EQ(Inner(f.Viewport).HsbDisp().Value(), 0);
    EXPECT_EQ(Inner(f.Viewport).VsbDisp().Value(), 0);
    int32_t x = -1, y = -1;
    f.Viewport.GetScrollValues(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(f.Viewport.DIB.DIBWidth(), 1000);
    EXPECT_EQ(Inner(f.Viewport).LastPaint().SrcLeft, before.SrcLeft);  // no repaint
}

TEST(ViewportA, AControlWithoutAHostStartsAndEnds) {
    ucViewportA v;
    v.Move(0, 0, 200 * TW, 100 * TW);
    // Without a form there is no Load to start the control, so the test calls Site itself, after
    // giving it a size. Leaving the scope then checks that it also ends without a host.
    v.Site();
    v.DIB.CreateBlankDIB(50, 40, 32, 0x00FF00);
    v.ViewportResize();
    EXPECT_EQ(Inner(v).picDisp().Point(0, 0), 0x00FF00);
}

}  // namespace

namespace {

// The image-compare window reads two viewers at the point a third one reports.
TEST(ViewportA, ThreeViewersCompareAtTheReportedPoint) {
    FakeHost a, b, c;
    a.ShowImage(40, 30, 2, Pattern);
    b.ShowPlain(40, 30, 2, 0x010203);
    // The same pattern with rows and columns exchanged, so the three viewers give different
    // colours at one point and a mix-up of x and y would show.
    c.ShowImage(40, 30, 2, [](int x, int y) { return Pattern(y, x); });
    std::vector<std::string> readout;
    c.Viewport.SetToMonitorXYdata(true);
    c.Viewport.MonitorXYdata.Connect([&](int32_t x, int32_t y, int32_t col) {
        readout.push_back(std::to_string(col) + " " + std::to_string(a.Viewport.DIB_XY_Color(x, y)) + " " +
                          std::to_string(b.Viewport.DIB_XY_Color(x, y)));
    });
    // At zoom 2 without scrolling, display point (13, 9) is image pixel (6, 4). The third viewer
    // holds Pattern(4, 6) there and the first Pattern(6, 4).
    MoveOnPicture(c, 13, 9);
    ASSERT_EQ(readout.size(), 1u);
    EXPECT_EQ(readout[0], std::to_string(Pattern(4, 6)) + " " + std::to_string(Pattern(6, 4)) + " " +
                              std::to_string(0x010203));
}

// Run by hand under a display (xvfb-run, QT_QPA_PLATFORM=xcb, --gtest_also_run_disabled_tests):
// a look at the control at zoom 1 and 3, saved as viewportA_zoom1.png and viewportA_zoom3.png in
// ORVIK_SHOT_DIR (/tmp when it is not set).
TEST(ViewportA, DISABLED_ScreenshotAtTwoZooms) {
    const char* env = std::getenv("ORVIK_SHOT_DIR");
    const QString dir = env && *env ? QString::fromLocal8Bit(env) : QString("/tmp");
    ASSERT_NE(QGuiApplication::platformName().toStdString(), "offscreen") << "a screenshot needs a display";
    FakeHost f(300, 200);
    f.SetCaption("Preview");
    f.SetClientSizePixels(320, 220);
    // Leaves a strip of 10 pixels around the control in the 320 by 220 client area, so its edges
    // can be seen in the shot.
    f.Viewport.Move(10 * TW, 10 * TW, 300 * TW, 200 * TW);
    auto picture = [](int x, int y) -> uint32_t {
        const int dx = x - 120, dy = y - 80;
        if (dx * dx + dy * dy < 40 * 40) return 0x0000E0;                 // red disc
        if (x < 32 && y < 32) return ((x / 8 + y / 8) % 2) ? 0 : 0xFFFFFF;  // chessboard corner
        if (std::abs(x - y * 3 / 2) < 2) return 0x800000;                 // dark blue diagonal
        // Green reaches 255 at the last column, 239, and blue at the last row, 159. The shades
        // change across the whole picture.
        return static_cast<uint32_t>((x * 255 / 239) << 8 | (y * 255 / 159) << 16 | 0x40);
    };
    f.Show();
    for (int zoom : {1, 3}) {
        f.ShowImage(240, 160, zoom, picture);
        // At zoom 3 the image is 720 by 480, so both values lie within the scroll range. The view
        // then starts at image pixel (100, 60) and still holds the centre of the disc at (120,
        // 80).
        if (zoom > 1) f.Viewport.SetScrollValues(300, 180, true, true);
        // The window system needs several rounds of events to show and paint the window. Grabbing
        // at once could catch an empty or half drawn frame.
        for (int i = 0; i < 20; ++i) forms::DoEvents();
        QWidget* win = f.Window();
        // Window 0 means the screen itself, cut to the window's frame, so the title bar is
        // included, and so is anything that covers the window.
        QPixmap shot = win->screen()->grabWindow(0, win->frameGeometry().x(), win->frameGeometry().y(),
                                                 win->frameGeometry().width(), win->frameGeometry().height());
        ASSERT_TRUE(shot.save(QString("%1/viewportA_zoom%2.png").arg(dir).arg(zoom)));
    }
}

}  // namespace

}  // namespace test_viewportA

// The repaint of the visible part into picDisp, against a bare stretch of the same rectangles,
// and what the kept picture and the kept margin do afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "canvas/ucViewport.h"
#include "tests/canvas/viewport_test_util.h"

namespace test_repaint {

using namespace viewport_test;

namespace {

// An image whose every pixel differs from its neighbours.
void LoadPattern(FakeHost& h, int w, int h2) {
    clsDIB& dib = h.Viewport.DIB;
    ASSERT_TRUE(dib.CreateBlankDIB(w, h2));
    for (int y = 0; y < h2; ++y)
        for (int x = 0; x < w; ++x) gdi::SetPixelV(dib.DIBhDC(), x, y, uint32_t((x * 7) & 0xFF) | uint32_t(((y * 5) & 0xFF) << 8) | 0x400000);
}

std::vector<uint32_t> Pixels(const forms::Surface& s) {
    return std::vector<uint32_t>(s.Bits(), s.Bits() + size_t(s.InnerWidthPixels()) * s.InnerHeightPixels());
}

// What the repaint should show: picDisp's back colour with the visible rectangle stretched over
// it, nearest pixels, into a bitmap of picDisp's size.
std::vector<uint32_t> Expected(ucViewport& v) {
    forms::Surface ref;
    ref.BackColor = v.picDisp.BackColor;
    ref.SetInnerSize(v.picDisp.InnerWidthPixels(), v.picDisp.InnerHeightPixels());
    ref.Cls();
    gdi::HDC dc = ref.hDC();
    gdi::SetStretchBltMode(dc, gdi::COLORONCOLOR);
    auto in = Inner(v);
    gdi::StretchBlt(dc, in.PaintDstLeft(), in.PaintDstTop(), in.PaintDstWidth(), in.PaintDstHeight(), v.DIB.DIBhDC(),
                    in.PaintSrcLeft(), in.PaintSrcTop(), in.PaintSrcWidth(), in.PaintSrcHeight(), gdi::SRCCOPY);
    return Pixels(ref);
}

// Junk all over picDisp, so that a pixel the repaint leaves alone shows.
void Scribble(ucViewport& v) {
    gdi::RECT rc{0, 0, v.picDisp.InnerWidthPixels(), v.picDisp.InnerHeightPixels()};
    gdi::HBRUSH br = gdi::CreateSolidBrush(0x00FF00);
    gdi::FillRect(v.picDisp.hDC(), &rc, br);
    gdi::DeleteObject(br);
}

struct RepaintCase {
    const char* name;
    int w, h, magnify;
    bool fit;
    int scrollX, scrollY;
};

TEST(ViewportRepaint, ShowsTheStretchOfTheVisibleRectangleAndNothingElse) {
    const RepaintCase cases[] = {
        {"small image at zoom 1, centred", 100, 80, 1, false, 0, 0},
        {"zoom 4 scrolled", 200, 200, 4, false, 5, 8},
        {"zoom 2 scrolled to the end", 300, 250, 2, false, 100000, 100000},
        {"zoom 8, the last columns beyond the stretch", 100, 80, 8, false, 7, 3},
        {"zoom 3, a partial first pixel each way", 150, 150, 3, false, 4, 2},
        {"fitted in", 1000, 700, 1, true, 0, 0},
    };
    for (const RepaintCase& c : cases) {
        FakeHost h;
        ucViewport& v = h.Viewport;
        LoadPattern(h, c.w, c.h);
        v.SetMagnify(int16_t(c.magnify));
        v.SetFitInView(c.fit ? 1 : 0);
        v.ViewportResize();
        v.SetScrollValues(c.scrollX, c.scrollY, true, true);
        Scribble(v);
        Inner(v).PaintVisibleArea();
        const std::vector<uint32_t> want = Expected(v);
        EXPECT_EQ(Pixels(v.picDisp), want) << c.name;
        EXPECT_TRUE(v.picDisp.HasPicture()) << c.name;
        // a band on top goes with Cls, and the picture is the repaint
        v.picDisp.Line(0, 0, 40, 30, 0x0000FF);
        v.picDisp.Cls();
        EXPECT_EQ(Pixels(v.picDisp), want) << c.name << " after a band";
        forms::Surface pic;
        pic.SetInnerSize(v.picDisp.InnerWidthPixels(), v.picDisp.InnerHeightPixels());
        pic.PaintPicture(v.picDisp.Picture(), 0, 0);
        EXPECT_EQ(Pixels(pic), want) << c.name << " as the picture";
        // the stroke repaint the same
        Scribble(v);
        Inner(v).PaintStrokeArea();
        EXPECT_EQ(Pixels(v.picDisp), want) << c.name << " by the stroke repaint";
    }
}

// At zoom 8 scrolled by 7 a picDisp 381 pixels wide gets 48 source columns from -7: the stretch
// ends at 377 and the last four columns show the back colour, as Cls leaves them.
TEST(ViewportRepaint, ColumnsBeyondTheStretchShowTheBackColour) {
    FakeHost h;
    ucViewport& v = h.Viewport;
    LoadPattern(h, 100, 80);
    v.SetMagnify(8);
    v.ViewportResize();
    v.SetScrollValues(7, 0, true, true);
    const int32_t pw = v.picDisp.InnerWidthPixels();
    const int32_t end = Inner(v).PaintDstLeft() + Inner(v).PaintDstWidth();
    ASSERT_LT(end, pw) << "the case needs columns beyond the stretch";
    Scribble(v);
    Inner(v).PaintVisibleArea();
    for (int32_t x = end; x < pw; ++x) EXPECT_EQ(v.picDisp.Point(x, 10), int64_t(v.picDisp.BackColor)) << x;
    EXPECT_NE(v.picDisp.Point(end - 1, 10), int64_t(v.picDisp.BackColor));
}

TEST(ViewportRepaint, TheMarginComesBackAfterDrawingOnTheControl) {
    FakeHost h;
    ucViewport& v = h.Viewport;
    h.LoadImage(100, 80);
    ASSERT_EQ(v.Point(0, 0), 0xABABAB);
    // nothing changed: the surface keeps its margin and the repaint leaves it alone
    const uint64_t before = v.ChangeCount();
    v.ViewportPicPaint();
    EXPECT_EQ(v.ChangeCount(), before);
    // drawn on with a method, and straight on the DC
    v.Line(0, 0, 50, 0, 0x0000FF);
    v.ViewportPicPaint();
    EXPECT_EQ(v.Point(10, 0), 0xABABAB);
    gdi::RECT rc{0, 0, 20, 20};
    gdi::HBRUSH br = gdi::CreateSolidBrush(0x00FF00);
    gdi::FillRect(v.hDC(), &rc, br);
    gdi::DeleteObject(br);
    v.ViewportPicPaint();
    EXPECT_EQ(v.Point(5, 5), 0xABABAB);
    // a new back colour under picDisp is painted too
    v.BackColor = 0x112233;
    v.ViewportPicPaint();
    EXPECT_EQ(v.Point(151, 111), 0x112233);
    EXPECT_EQ(v.Point(5, 5), 0xABABAB);
}

}  // namespace

}  // namespace test_repaint

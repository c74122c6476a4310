// The paint brush, the eraser and the filter-pixels tool driven through picDisp's mouse events on
// small white images; pixels read from the canvas's own bitmaps.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/basic/numeric.h"
#include "tests/canvas/tools_test_host.h"

namespace test_tools_paint {

using tools_test::ToolHost;

namespace {

constexpr int L = forms::vbLeftButton, R = forms::vbRightButton, M = forms::vbMiddleButton;
constexpr int kShift = forms::vbShiftMask, kCtrl = forms::vbCtrlMask;
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
using PixelSet = std::set<std::pair<int, int>>;

// Puts the same value in all three colour bytes, so the order of red and blue does not matter.
// Values must stay within 0 to 255 or they spill into the next byte.
uint32_t Grey(int v) { return uint32_t(v) | (uint32_t(v) << 8) | (uint32_t(v) << 16); }

// A host with a white w x h image at the given zoom and the tool chosen.
struct PaintHost : ToolHost {
    // The image and zoom are set before the resize, and Clear comes last, so notices raised by the
    // setup never show up in a test's event list.
    PaintHost(int w, int h, int32_t op, int magnify = 1, int cw = 400, int ch = 300) : ToolHost(cw, ch) {
        Viewport.DIB.CreateBlankDIB(w, h);
        Viewport.SetMagnify(static_cast<int16_t>(magnify));
        Viewport.ViewportResize();
        Viewport.SetCanvasOp(op);
        Viewport.SetColorToUse(kBlack);
        Viewport.SetBrushSize(1);
        Clear();
    }
    // The top byte is masked off, so comparisons see only the three colour bytes.
    uint32_t At(int x, int y) { return gdi::GetPixel(Viewport.DIB.DIBhDC(), x, y) & 0xFFFFFF; }
    // Writes to the image bitmap only. The display keeps its old pixels until something repaints
    // it, as FillAll does.
    void Set(int x, int y, uint32_t c) { gdi::SetPixelV(Viewport.DIB.DIBhDC(), x, y, c); }
    // the colour shown on picDisp at a canvas point
    uint32_t Shown(int x, int y) { return static_cast<uint32_t>(Viewport.picDisp.Point(x, y) & 0xFFFFFF); }
    // Collects the image pixels that differ from a colour. As a set it has no order and no
    // duplicates, so overlapping dots in an expected footprint compare correctly.
    PixelSet NotColour(uint32_t c) {
        PixelSet s;
        for (int y = 0; y < Viewport.DIB.DIBHeight(); ++y)
            for (int x = 0; x < Viewport.DIB.DIBWidth(); ++x)
                if (At(x, y) != c) s.insert({x, y});
        return s;
    }
    PixelSet Painted() { return NotColour(kWhite); }
    // Rows from the top, each from left to right, so pixel (x, y) is at index y * width + x.
    std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> out;
        for (int y = 0; y < Viewport.DIB.DIBHeight(); ++y)
            for (int x = 0; x < Viewport.DIB.DIBWidth(); ++x) out.push_back(At(x, y));
        return out;
    }
    void FillAll(uint32_t c) {
        for (int y = 0; y < Viewport.DIB.DIBHeight(); ++y)
            for (int x = 0; x < Viewport.DIB.DIBWidth(); ++x) Set(x, y, c);
        Inner(Viewport).PaintVisibleArea();
    }
    // press, moves through the points, release; all with one button and shift state
    void Stroke(const std::vector<std::pair<float, float>>& pts, int button = L, int shift = 0, int upButton = 0) {
        // The list must hold at least one point. With a single point no move is sent, which makes
        // a click; with more, the last move and the release share the last point. An upButton of 0
        // means the button that was pressed.
        Press(button, pts.front().first, pts.front().second, shift);
        for (size_t i = 1; i < pts.size(); ++i) Move(button, pts[i].first, pts[i].second, shift);
        Release(upButton ? upButton : button, pts.back().first, pts.back().second, shift);
    }
};

// Both corners are included, so Block(12, 9, 12, 9) is one pixel and Block(11, 8, 13, 10) is nine.
PixelSet Block(int x0, int y0, int x1, int y1) {
    PixelSet s;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}

// A round dot of diameter d on pixel (x, y): the pixels whose centres lie within d / 2 of the
// dot's centre, which is the pixel's centre for odd d and its top-left corner for even d.
PixelSet Dot(int x, int y, int d) {
    PixelSet s;
    // For d = 2 the radius is 1 and offsets -1 and 0 lie half a pixel from the centre, giving the
    // four pixels x - 1 to x, y - 1 to y. For d = 3 the corner has 1 + 1 = 2, within 2.25, so the
    // dot is a full 3 x 3 block.
    const double r = d / 2.0, off = d % 2 ? 0.0 : -0.5;
    for (int v = -d; v <= d; ++v)
        for (int u = -d; u <= d; ++u)
            if ((u - off) * (u - off) + (v - off) * (v - off) <= r * r) s.insert({x + u, y + v});
    return s;
}

// Drops pixels outside a w x h image, since a footprint read from the bitmap can never contain
// them.
PixelSet Clip(const PixelSet& s, int w, int h) {
    PixelSet out;
    for (auto p : s)
        if (p.first >= 0 && p.second >= 0 && p.first < w && p.second < h) out.insert(p);
    return out;
}

// The dots of a pen stroke along a horizontal or vertical run of pixels.
PixelSet DotsAlong(int x0, int y0, int x1, int y1, int d) {
    PixelSet s;
    // The longer axis gives the number of steps. On a level or upright run the divisions below are
    // exact and every pixel gets a dot; when both ends are equal n is 0, the division is skipped
    // and one dot is left.
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= n; ++i) {
        const int x = x0 + (n ? (x1 - x0) * i / n : 0), y = y0 + (n ? (y1 - y0) * i / n : 0);
        for (auto p : Dot(x, y, d)) s.insert(p);
    }
    return s;
}

}  // namespace

// ---- events per tool and button ----

struct EventCase {
    int32_t Op;
    const char* What;
    // The two buttons may differ, which is how a left press followed by a right release is
    // described.
    int Button, UpButton;
    bool Drag;
    // Event names in the order they were raised, joined by commas; an empty text means that the
    // tool raised none.
    const char* Expected;
};

// White 40 x 30 image, black paint colour, zoom 1. A right press reaches none of these tools.
const EventCase kEventCases[] = {
    {CanvasOpPaint, "click", L, L, false, "DispMeasureClear,NotifyToPrepareUndo"},
    {CanvasOpPaint, "click", M, M, false, "DispMeasureClear,NotifyToPrepareUndo"},
    {CanvasOpPaint, "click", R, R, false, ""},
    {CanvasOpPaint, "drag", L, L, true, "DispMeasureClear,NotifyToPrepareUndo"},
    {CanvasOpPaint, "drag", M, M, true, "DispMeasureClear,NotifyToPrepareUndo"},
    {CanvasOpPaint, "drag", R, R, true, ""},
    // a left drag released with the right button copies nothing at zoom 1
    {CanvasOpPaint, "drag, right release", L, R, true, "DispMeasureClear"},
    {CanvasOpErase, "click", L, L, false, "DispMeasureClear"},  // white on white
    {CanvasOpErase, "drag", R, R, true, ""},
    {CanvasOpFilterPixels, "click", L, L, false, "DispMeasureClear"},  // smoothing white changes nothing
    {CanvasOpFilterPixels, "drag", R, R, true, ""},
};

TEST(PaintTools, EventsPerToolAndButton) {
    for (const auto& c : kEventCases) {
        // A fresh host for each case keeps paint, pending state and events of one case out of the
        // next.
        PaintHost h(40, 30, c.Op);
        if (c.Drag)
            h.Stroke({{5, 6}, {9, 6}, {12, 10}}, c.Button, 0, c.UpButton);
        else
            h.Stroke({{5, 6}}, c.Button, 0, c.UpButton);
        EXPECT_EQ(h.Names(), c.Expected) << c.Op << " " << c.What << " button " << c.Button;
    }
}

TEST(PaintTools, UndoOnlyWhenTheImageChanged) {
    struct Case {
        const char* What;
        int32_t Op;
        uint32_t Colour;
        // The image is filled with this colour first. Whether a stroke changes anything depends on
        // it: erasing black to white counts, erasing white does not.
        uint32_t Fill;
        int Style;
        int16_t Percent;
        bool Drag;
        bool Undo;
    } cases[] = {
        {"paint click keeps its dab", CanvasOpPaint, kBlack, kWhite, 0, 100, false, true},
        {"paint white on white", CanvasOpPaint, kWhite, kWhite, 0, 100, true, false},
        {"soft dab stroke", CanvasOpPaint, kBlack, kWhite, 2, 50, true, true},
        {"soft dab click", CanvasOpPaint, kBlack, kWhite, 2, 50, false, true},
        {"dab white on white", CanvasOpPaint, kWhite, kWhite, 4, 100, true, false},
        {"erase black", CanvasOpErase, kBlack, kBlack, 0, 100, true, true},
        {"erase click on black", CanvasOpErase, kBlack, kBlack, 0, 100, false, true},
        {"erase white", CanvasOpErase, kBlack, kWhite, 0, 100, true, false},
        {"filter on grey", CanvasOpFilterPixels, kBlack, Grey(100), 0, 100, true, false},  // smoothing even grey
        {"custom brush press without a brush", CanvasOpPaint, kBlack, kWhite, 8, 100, true, false},
    };
    for (const auto& c : cases) {
        PaintHost h(40, 30, c.Op);
        h.FillAll(c.Fill);
        h.Viewport.SetColorToUse(c.Colour);
        h.Viewport.SetBrushStyle(static_cast<int16_t>(c.Style));
        h.Viewport.SetBrushTranslucencyPercent(c.Percent);
        // Drops whatever the fill and the setters raised, so that only the stroke's events are
        // compared.
        h.Clear();
        if (c.Drag)
            h.Stroke({{5, 6}, {9, 6}, {15, 12}});
        else
            h.Stroke({{5, 6}});
        EXPECT_EQ(h.Names(), c.Undo ? "DispMeasureClear,NotifyToPrepareUndo" : "DispMeasureClear") << c.What;
    }
}

TEST(PaintTools, FilterStrokeThatBrightensRaisesUndoOnce) {
    PaintHost h(40, 30, CanvasOpFilterPixels);
    h.FillAll(Grey(100));
    h.Viewport.SetFilterPixelsType(1);
    h.Clear();
    // Pixels change at the press and again along the path, yet the undo notice must come only once
    // for the whole stroke.
    h.Stroke({{5, 6}, {9, 6}, {15, 12}});
    EXPECT_EQ(h.Names(), "DispMeasureClear,NotifyToPrepareUndo");
    // brightening pure white changes nothing
    PaintHost w(40, 30, CanvasOpFilterPixels);
    // White is already at 255 in each channel, so the brightened value is clamped back to the same
    // white and no undo notice is due.
    w.Viewport.SetFilterPixelsType(1);
    w.Stroke({{5, 6}, {9, 6}});
    EXPECT_EQ(w.Names(), "DispMeasureClear");
}

// ---- pen styles ----

TEST(PaintTools, PenStrokeFootprintsAlongAHorizontalPath) {
    struct Case {
        int Size, Style;
        bool Aa;
    } cases[] = {{1, 0, true}, {1, 1, false}, {3, 0, true}, {3, 1, true}, {5, 0, false}, {5, 2, true}, {8, 1, true}};
    for (const auto& c : cases) {
        PaintHost h(60, 40, CanvasOpPaint);
        h.Viewport.SetBrushSize(c.Size);
        h.Viewport.SetBrushStyle(static_cast<int16_t>(c.Style));
        // The expected pixels take no account of this flag: with or without it the stroke has to
        // cover the same hard-edged dots.
        h.Viewport.SetAllowAntialiasing(c.Aa);
        h.Stroke({{10, 20}, {14, 20}, {30, 20}});
        // the press dab is gone; round dots of the brush size on every pixel from 10 to 30
        EXPECT_EQ(h.Painted(), Clip(DotsAlong(10, 20, 30, 20, c.Size), 60, 40))
            << "size " << c.Size << " style " << c.Style;
        EXPECT_EQ(h.At(20, 20), kBlack);
    }
}

TEST(PaintTools, RoundDotOfTheForms) {
    // the pen's dots as the surfaces draw them, against the disc rule
    for (int d : {1, 2, 3, 4, 5, 6, 7, 9, 12}) {
        PaintHost h(60, 60, CanvasOpPaint);
        h.Viewport.SetBrushSize(d);
        // One pixel is the shortest move that leaves the press cell. It makes the tool draw with
        // the pen, where a plain click would keep the dab of the brush tip.
        h.Stroke({{30, 30}, {31, 30}});
        EXPECT_EQ(h.Painted(), DotsAlong(30, 30, 31, 30, d)) << d;
    }
}

// A click keeps the dab of the brush tip, which is placed differently from a pen dot at even
// sizes. Size 2 at (12, 9) covers rows 9 and 10 here, while Dot would give rows 8 and 9. That is
// why the expected blocks are written out.
TEST(PaintTools, ClickWithoutMoveKeepsThePressDab) {
    struct Case {
        int Size, Style;
        bool Aa;
        PixelSet Expected;
    } cases[] = {
        {1, 0, true, Block(12, 9, 12, 9)},
        {3, 1, true, Block(11, 8, 13, 10)},
        {3, 0, false, Block(11, 8, 13, 10)},
        {2, 2, true, Block(11, 9, 12, 10)},
    };
    for (const auto& c : cases) {
        PaintHost h(40, 30, CanvasOpPaint);
        h.Viewport.SetBrushSize(c.Size);
        h.Viewport.SetBrushStyle(static_cast<int16_t>(c.Style));
        h.Viewport.SetAllowAntialiasing(c.Aa);
        h.Stroke({{12, 9}});
        EXPECT_EQ(h.Painted(), c.Expected) << c.Size << " " << c.Style;
    }
}

TEST(PaintTools, PressDabIsTheBrushEngineTipAndTheFirstMoveRemovesIt) {
    PaintHost h(40, 30, CanvasOpPaint);
    h.Viewport.SetBrushSize(5);
    h.Viewport.SetBrushStyle(1);
    h.Press(L, 20, 15);
    // The press writes its dab straight into the image, which is why it can be read here before
    // any move or release.
    const PixelSet dab = h.Painted();
    EXPECT_FALSE(dab.empty());
    EXPECT_TRUE(Inner(h.Viewport).FirstMovePending());
    // a move inside the press cell is ignored
    h.Move(L, 20.4f, 15.3f);
    EXPECT_TRUE(Inner(h.Viewport).FirstMovePending());
    EXPECT_EQ(h.Painted(), dab);
    // The pointer enters the next image pixel, so the stroke really starts. The dab is taken out
    // again and the pen draws from the press point instead.
    h.Move(L, 21, 15);
    EXPECT_FALSE(Inner(h.Viewport).FirstMovePending());
    EXPECT_TRUE(h.Painted().empty());  // zoom 1: the image waits for the release
    h.Release(L, 21, 15);
    // The result is the two pen dots on columns 20 and 21. The path begins at the press point, so
    // removing the dab loses nothing.
    EXPECT_EQ(h.Painted(), DotsAlong(20, 15, 21, 15, 5));
}

TEST(PaintTools, PenStrokeAtZoomOneLeavesTheImageAloneUntilTheRelease) {
    PaintHost h(40, 30, CanvasOpPaint);
    h.Press(L, 5, 10);
    h.Move(L, 10, 10);
    h.Move(L, 20, 10);
    EXPECT_TRUE(h.Painted().empty());
    // the dots are on the display
    EXPECT_EQ(h.Shown(5, 10), kBlack);
    EXPECT_EQ(h.Shown(15, 10), kBlack);
    EXPECT_EQ(h.Shown(15, 12), kWhite);
    h.Release(L, 20, 10);
    // The release with the left button copies what was drawn on the display into the image, so the
    // whole run from 5 to 20 arrives at once.
    EXPECT_EQ(h.Painted(), Block(5, 10, 20, 10));
    EXPECT_EQ(h.Shown(15, 10), kBlack);
    // between strokes the pens are reset
    EXPECT_EQ(h.Viewport.picDisp.DrawWidth, 1);
    EXPECT_EQ(h.Viewport.picDisp.ForeColor, 0u);
    // The snapshot lives only as long as the stroke. One left behind would hold memory and an
    // outdated copy of the image.
    EXPECT_FALSE(h.Viewport.DIBsnap.DIBhDIB());
    EXPECT_FALSE(Inner(h.Viewport).StrokeOpen());
}

TEST(PaintTools, RightReleaseAfterADragCopiesNothingAtZoomOne) {
    PaintHost h(40, 30, CanvasOpPaint);
    h.Stroke({{5, 10}, {10, 10}, {20, 10}}, L, 0, R);
    EXPECT_TRUE(h.Painted().empty());
    EXPECT_EQ(h.Shown(15, 10), kWhite);  // the display shows the image again
    EXPECT_EQ(h.Names(), "DispMeasureClear");
}

TEST(PaintTools, PenStrokeAtZoomThreeGoesThroughTheTemporaryPicture) {
    PaintHost h(40, 30, CanvasOpPaint, 3);
    h.Press(L, 15, 30);  // image (5, 10)
    h.Move(L, 30, 30);
    // at other zooms every move copies the visible rectangle into the image
    EXPECT_EQ(h.Painted(), Block(5, 10, 10, 10));
    // The temporary picture has the size of the image at zoom 1, 40 x 30, and not that of the
    // enlarged view, 120 x 90.
    EXPECT_EQ(Inner(h.Viewport).picTemp().InnerWidthPixels(), 40);
    EXPECT_EQ(Inner(h.Viewport).picTemp().InnerHeightPixels(), 30);
    // Image pixel (8, 10) is shown as a 3 x 3 block starting at (24, 30), so the added 1 reads its
    // middle.
    EXPECT_EQ(h.Shown(3 * 8 + 1, 3 * 10 + 1), kBlack);
    // Neither coordinate is a multiple of 3; 61 / 3 and 31 / 3 round down to image pixel (20, 10).
    h.Move(L, 61, 31);
    h.Release(L, 61, 31);
    EXPECT_EQ(h.Painted(), Block(5, 10, 20, 10));
    EXPECT_EQ(h.Names(), "DispMeasureClear,NotifyToPrepareUndo");
    // The picture and pen width of the temporary picture are reset at the end of the stroke, so
    // the next one does not start with leftovers.
    EXPECT_EQ(Inner(h.Viewport).picTemp().Picture().kind(), imaging::Picture::Kind::Empty);
    EXPECT_EQ(Inner(h.Viewport).picTemp().DrawWidth, 1);
}

TEST(PaintTools, RightReleaseAtZoomTwoKeepsWhatTheMovesDrew) {
    PaintHost h(40, 30, CanvasOpPaint, 2);
    // Each move has already copied its part into the image, so the right release cannot drop it as
    // it does at zoom 1. Columns 10 to 30 on the canvas are 5 to 15 in the image.
    h.Stroke({{10, 20}, {20, 20}, {30, 20}}, L, 0, R);
    EXPECT_EQ(h.Painted(), Block(5, 10, 15, 10));
    EXPECT_EQ(h.Names(), "DispMeasureClear,NotifyToPrepareUndo");
}

TEST(PaintTools, PenStrokeOfAScrolledViewLandsUnderThePointer) {
    // a 600 x 500 image in a 400 x 300 canvas, scrolled
    PaintHost h(600, 500, CanvasOpPaint);
    h.Viewport.SetScrollValues(100, 50, true, true);
    int32_t sx = 0, sy = 0;
    h.Viewport.GetVisibleStartInfo(sx, sy);
    ASSERT_EQ(sx, 100);
    ASSERT_EQ(sy, 50);
    h.Stroke({{10, 10}, {12, 10}, {30, 10}});
    // The scroll offset is added to the pointer position: columns 10 to 30 become 110 to 130, and
    // row 10 becomes 60.
    EXPECT_EQ(h.Painted(), Block(110, 60, 130, 60));
}

TEST(PaintTools, ShiftKeepsThePressColumnAndCtrlThePressRow) {
    {
        PaintHost h(40, 30, CanvasOpPaint);
        // With Shift only the row follows the pointer, so the stroke runs down column 10 and ends
        // at (10, 20) although the pointer ends at x 14.
        h.Stroke({{10, 5}, {12, 9}, {14, 20}}, L, kShift);
        EXPECT_EQ(h.Painted(), Block(10, 5, 10, 20));
    }
    {
        PaintHost h(40, 30, CanvasOpPaint);
        // With Ctrl only the column follows, so the last point (25, 14) is drawn at (25, 5).
        h.Stroke({{10, 5}, {12, 9}, {25, 14}}, L, kCtrl);
        EXPECT_EQ(h.Painted(), Block(10, 5, 25, 5));
    }
}

TEST(PaintTools, DiagonalPenStrokeSetsAPointAtEveryStep) {
    PaintHost h(40, 30, CanvasOpPaint);
    // The second move covers nine pixels on both axes at once. Each diagonal pixel must be set,
    // without gaps and without extra neighbours that would make the line thicker.
    h.Stroke({{2, 2}, {3, 3}, {12, 12}});
    PixelSet diag;
    for (int i = 2; i <= 12; ++i) diag.insert({i, i});
    EXPECT_EQ(h.Painted(), diag);
}

// ---- dab styles ----

TEST(PaintTools, DabStrokeFootprintsFromTheBrushTips) {
    struct Case {
        const char* What;
        int Size, Style;
        // The share of paint laid over the old colour. Black on white at 50 percent gives 127.5,
        // expected as 128, and at 20 percent leaves 255 * 0.8 = 204.
        int16_t Percent;
        std::vector<std::pair<float, float>> Path;
        PixelSet Expected;
        uint32_t Colour;  // the colour of every painted pixel
    } cases[] = {
        // the horizontal bar of size 3 is 9 wide (x - 5 .. x + 3) and one high: a vertical stroke
        {"horizontal bar down", 3, 4, 100, {{20, 5}, {20, 7}, {20, 10}}, Block(15, 5, 23, 10), kBlack},
        // the vertical bar of size 3 is one wide and 9 high (y - 3 .. y + 5): a horizontal stroke
        {"vertical bar across", 3, 5, 100, {{10, 10}, {12, 10}, {20, 10}}, Block(10, 7, 20, 15), kBlack},
        // soft style below 100 percent blends every pixel once against the snapshot
        {"soft 50 percent", 1, 2, 50, {{4, 4}, {6, 4}, {16, 4}}, Block(4, 4, 16, 4), Grey(128)},
        {"soft 20 percent, size 3", 3, 2, 20, {{4, 10}, {9, 10}, {16, 10}}, Block(3, 9, 17, 11), Grey(204)},
    };
    for (const auto& c : cases) {
        PaintHost h(40, 30, CanvasOpPaint);
        h.Viewport.SetBrushSize(c.Size);
        h.Viewport.SetBrushStyle(static_cast<int16_t>(c.Style));
        h.Viewport.SetBrushTranslucencyPercent(c.Percent);
        h.Stroke(c.Path);
        EXPECT_EQ(h.Painted(), c.Expected) << c.What;
        // Neighbouring dabs overlap, so every pixel is checked: one blended twice at 50 percent
        // would come out near 64 instead of 128.
        for (auto p : h.Painted()) EXPECT_EQ(h.At(p.first, p.second), c.Colour) << c.What;
        EXPECT_EQ(h.Names(), "DispMeasureClear,NotifyToPrepareUndo") << c.What;
    }
}

TEST(PaintTools, DabStrokesLayTheEngineTipAtEveryPixelOfThePath) {
    // the stroke against the same tips laid by hand at the path's pixels
    for (int style : {2, 3, 4, 5, 6, 7}) {
        for (int size : {1, 4, 7, 12}) {
            PaintHost h(80, 60, CanvasOpPaint);
            h.Viewport.SetBrushSize(size);
            h.Viewport.SetBrushStyle(static_cast<int16_t>(style));
            h.Viewport.SetBrushTranslucencyPercent(style == 2 ? 60 : 100);
            // Both hosts get the same seed, so a style that draws random numbers gets the same
            // ones, provided both lay their dabs in the same order.
            Inner(h.Viewport).SeedStrokeRandom(7);
            h.Stroke({{20, 20}, {26, 23}, {50, 35}});

            PaintHost ref(80, 60, CanvasOpPaint);
            auto& v = ref.Viewport;
            v.SetBrushSize(size);
            v.SetBrushStyle(static_cast<int16_t>(style));
            Inner(v).SeedStrokeRandom(7);
            // The dabs laid by hand need an open stroke around them, so BeginStroke comes before
            // the first one and EndStroke after the last.
            Inner(v).BeginStroke(kBlack);
            const int16_t p = style == 2 ? 60 : 100;
            // Stands for the dab of the press, so the runs below do not lay their starting point
            // again.
            Inner(v).StampBrushDab(20, 20, size, style, p);
            auto along = [&](int x0, int y0, int x1, int y1) {
                const double dx = x1 - x0, dy = y1 - y0;
                // The number of steps is the rounded straight length: from (20, 20) to (26, 23) it
                // is 6.7, so 7 dabs, and from (26, 23) to (50, 35) it is 26.8, so 27.
                const int n = basic::CLng(std::sqrt(dx * dx + dy * dy));
                for (int i = 1; i <= n; ++i) {
                    // The fraction is narrowed to float before it is multiplied. Kept in double, a
                    // position close to a half could round to the neighbouring pixel and the
                    // images would differ.
                    const float f = float(double(i) / n);
                    Inner(v).StampBrushDab(basic::CLng(double(f) * dx + x0), basic::CLng(double(f) * dy + y0), size, style,
                                    p);
                }
            };
            // The two runs follow the two moves of the stroke. Joining them into one would change
            // the step count and so the dab positions.
            along(20, 20, 26, 23);
            along(26, 23, 50, 35);
            Inner(v).EndStroke();
            EXPECT_EQ(h.Pixels(), ref.Pixels()) << "style " << style << " size " << size;
        }
    }
}

TEST(PaintTools, ASingleMoveLongerThan2000PixelsReachesItsEnd) {
    // an image of 1990 x 1490 in the largest canvas, all of it shown at zoom 1
    PaintHost h(1990, 1490, CanvasOpPaint, 1, 2000, 1500);
    // If the view were smaller than the image, the end point of the stroke would lie outside it
    // and the single move would not cover the full length.
    ASSERT_EQ(h.Viewport.picDispScaleWidth(), 1990);
    ASSERT_EQ(h.Viewport.picDispScaleHeight(), 1490);
    h.Viewport.SetBrushSize(1);
    h.Viewport.SetBrushStyle(2);
    h.Viewport.SetBrushTranslucencyPercent(50);
    h.Stroke({{0, 0}, {1989, 1489}});  // 2485 pixels long
    // The steps lie on both sides of 2000, and 2485 is the end point itself, so a stroke cut short
    // at any of them is noticed.
    for (int i : {1000, 2000, 2100, 2300, 2485}) {
        const float f = float(double(i) / 2485);
        const int x = basic::CLng(double(f) * 1989), y = basic::CLng(double(f) * 1489);
        // Grey 128 is black blended over white once at 50 percent, so the dabs must reach this
        // pixel without adding up.
        EXPECT_EQ(h.At(x, y), Grey(128)) << i;
    }
}

// ---- custom brush ----

namespace {

// A w x h custom brush that is a solid square: the picture in one colour, the mask all inside.
void LoadCustomBrush(ucViewport& v, int w, int h, uint32_t colour) {
    // Black in the mask means inside, so an all black mask paints the full rectangle of the
    // picture.
    v.DIBCustomBrush.CreateBlankDIB(w, h, 32, colour);
    v.DIBCustomBrushMask.CreateBlankDIB(w, h, 32, kBlack);
}

}  // namespace

TEST(PaintTools, CustomBrushSpacing) {
    struct Case {
        const char* What;
        // With the 16 pixel brush manner 0 lays the next dab once the pointer is 16 pixels from
        // the last dab, and manner 1 already at 8. In the third case the pointer is 8, 14 and then
        // 18 pixels away, so only x 48 gives a dab, at 48 - 8 = 40.
        int16_t Manner, Shape;
        std::vector<std::pair<float, float>> Path;
        std::vector<int> DabLefts;  // StrokeX of each dab, all at row Fix(30 - 8) = 22
    } cases[] = {
        {"normal: 10 px is too near", 0, 0, {{30, 30}, {40, 30}}, {22}},
        {"normal: 16 px lays a dab", 0, 0, {{30, 30}, {40, 30}, {46, 30}}, {22, 38}},
        {"normal: the distance keeps growing from the last dab", 0, 0, {{30, 30}, {38, 30}, {44, 30}, {48, 30}},
         {22, 40}},
        {"overlap: 8 px lays a dab", 1, 0, {{30, 30}, {35, 30}, {38, 30}, {46, 30}}, {22, 30, 38}},
    };
    for (const auto& c : cases) {
        PaintHost h(100, 60, CanvasOpPaint);
        h.Viewport.SetBrushStyle(8);
        h.Viewport.SetCustomBrushApplyManner(c.Manner);
        h.Viewport.SetCustomBrushShape(c.Shape);
        LoadCustomBrush(h.Viewport, 16, 16, 0x0000FF);
        // The brush and its settings must be in place by now, because the press already lays the
        // first dab.
        h.Stroke(c.Path);
        PixelSet expected;
        for (int x0 : c.DabLefts)
            for (auto p : Block(x0, 22, x0 + 15, 37)) expected.insert(p);
        EXPECT_EQ(h.Painted(), expected) << c.What;
        // Stops the test at the first wrong pixel instead of reporting hundreds of them.
        for (auto p : h.Painted()) ASSERT_EQ(h.At(p.first, p.second), 0x0000FFu) << c.What;
        EXPECT_EQ(h.Names(), "DispMeasureClear,NotifyToPrepareUndo") << c.What;
        EXPECT_FALSE(h.Viewport.DIBsnap.DIBhDIB()) << "no snapshot for the custom brush";
    }
}

TEST(PaintTools, CustomBrushOfRectangleShapeWaitsUntilTheSquaresPart) {
    PaintHost h(100, 80, CanvasOpPaint);
    h.Viewport.SetBrushStyle(8);
    // Shape 1 compares the distance on each axis instead of the straight line. A move of (12, 12)
    // is 17 pixels long, enough for shape 0, but 12 on either axis is still less than the brush
    // width of 16.
    h.Viewport.SetCustomBrushShape(1);
    LoadCustomBrush(h.Viewport, 16, 16, 0x0000FF);
    // (30, 30) -> dab at (22, 22); (42, 42) is 17 px away but its square still overlaps
    h.Stroke({{30, 30}, {42, 42}});
    EXPECT_EQ(h.Painted(), Block(22, 22, 37, 37));
    PaintHost g(100, 80, CanvasOpPaint);
    g.Viewport.SetBrushStyle(8);
    g.Viewport.SetCustomBrushShape(1);
    LoadCustomBrush(g.Viewport, 16, 16, 0x0000FF);
    // At (46, 42) the pointer is 16 pixels to the right of the last dab. The squares then meet
    // without overlapping, and one axis is enough for that.
    g.Stroke({{30, 30}, {42, 42}, {46, 42}});  // (38, 34): squares side by side
    PixelSet expected = Block(22, 22, 37, 37);
    for (auto p : Block(38, 34, 53, 49)) expected.insert(p);
    EXPECT_EQ(g.Painted(), expected);
}

TEST(PaintTools, CustomBrushShapeAndTranslucency) {
    // a 5 x 5 plus-shaped brush: picture black outside, mask white outside and black inside
    auto load = [](ucViewport& v) {
        v.DIBCustomBrush.CreateBlankDIB(5, 5, 32, kBlack);
        v.DIBCustomBrushMask.CreateBlankDIB(5, 5, 32, kWhite);
        // Draws the middle row and the middle column in both bitmaps. Picture and mask must agree:
        // the picture gives the colour and the mask decides which pixels are painted.
        for (int i = 0; i < 5; ++i)
            for (auto p : {std::pair{i, 2}, std::pair{2, i}}) {
                gdi::SetPixelV(v.DIBCustomBrush.DIBhDC(), p.first, p.second, 0x0000FF);
                gdi::SetPixelV(v.DIBCustomBrushMask.DIBhDC(), p.first, p.second, kBlack);
            }
    };
    PixelSet plus;
    // The plus is described around (10, 10). The dab starts at 7, which puts its middle on 9, so
    // both cases below shift it one pixel up and left.
    for (int i = 0; i < 5; ++i) {
        plus.insert({8 + i, 10});
        plus.insert({10, 8 + i});
    }
    {
        PaintHost h(30, 30, CanvasOpPaint);
        h.Viewport.SetBrushStyle(8);
        load(h.Viewport);
        h.Stroke({{10, 10}});  // the dab's left is Fix(10 - 2.5) = 7
        PixelSet shifted;
        for (auto p : plus) shifted.insert({p.first - 1, p.second - 1});
        EXPECT_EQ(h.Painted(), shifted);
        EXPECT_EQ(h.At(9, 9), 0x0000FFu);
    }
    {
        PaintHost h(30, 30, CanvasOpPaint);
        h.Viewport.SetBrushStyle(8);
        h.Viewport.SetBrushTranslucencyPercent(50);
        load(h.Viewport);
        h.Stroke({{10, 10}});
        PixelSet shifted;
        for (auto p : plus) shifted.insert({p.first - 1, p.second - 1});
        EXPECT_EQ(h.Painted(), shifted);
        // Takes the middle of the plus. Red over white leaves red at 255 and halves the other two
        // channels; the tolerance of 1 allows 127 as well as 128.
        const uint32_t c = h.At(9, 9);
        EXPECT_EQ(c & 0xFF, 0xFFu);                    // red stays full
        EXPECT_NEAR(int((c >> 8) & 0xFF), 128, 1);     // green and blue half way
        EXPECT_NEAR(int((c >> 16) & 0xFF), 128, 1);
        // The translucent dab must not leave its working bitmaps allocated after the stroke.
        EXPECT_FALSE(Inner(h.Viewport).DIBwork2().DIBhDIB());
        EXPECT_FALSE(h.Viewport.DIBregion.DIBhDIB());
    }
}

TEST(PaintTools, CustomBrushPressWithoutABrushPaintsNothing) {
    PaintHost h(40, 30, CanvasOpPaint);
    h.Viewport.SetBrushStyle(8);
    h.Stroke({{10, 10}, {20, 10}, {30, 20}});
    EXPECT_TRUE(h.Painted().empty());
    // The press must not leave a stroke marked as in progress when there is no brush, or later
    // moves would be taken as part of it.
    EXPECT_FALSE(Inner(h.Viewport).ShapeInProgress());
    EXPECT_EQ(h.Names(), "DispMeasureClear");
    // only the picture: still no brush
    h.Viewport.DIBCustomBrush.CreateBlankDIB(4, 4, 32, kBlack);
    h.Clear();
    h.Stroke({{10, 10}, {20, 10}});
    EXPECT_TRUE(h.Painted().empty());
    EXPECT_EQ(h.Names(), "DispMeasureClear");
}

// ---- eraser ----

TEST(PaintTools, EraserErasesToWhiteOrTheSecondColour) {
    struct Case {
        int32_t Ref;
        uint32_t Expected;
    } cases[] = {{0, kWhite}, {1, 0x00FF00}};
    for (const auto& c : cases) {
        PaintHost h(40, 30, CanvasOpErase);
        h.FillAll(kBlack);
        // 0 erases to white and 1 to the second colour. The paint colour of the host is black and
        // would leave this black image unchanged.
        h.Viewport.SetErasePaintColorRef(c.Ref);
        h.Viewport.SetSecondColor(0x00FF00);
        h.Viewport.SetBrushSize(3);
        h.Viewport.SetBrushStyle(4);  // the eraser ignores the style
        h.Stroke({{10, 10}, {12, 10}, {20, 10}});
        // The image is black, so the erased pixels are the ones that are no longer black,
        // whichever colour replaced them.
        EXPECT_EQ(h.NotColour(kBlack), DotsAlong(10, 10, 20, 10, 3)) << c.Ref;
        EXPECT_EQ(h.At(15, 10), c.Expected) << c.Ref;
        EXPECT_EQ(h.Names(), "DispMeasureClear,NotifyToPrepareUndo");
    }
}

TEST(PaintTools, EraserClickLaysTheRoundTip) {
    PaintHost h(40, 30, CanvasOpErase);
    h.FillAll(kBlack);
    h.Viewport.SetBrushSize(3);
    // No move follows, so the dab of the press is all that is erased, and the release has to keep
    // it.
    h.Stroke({{10, 10}});
    EXPECT_EQ(h.NotColour(kBlack), Block(9, 9, 11, 11));
    EXPECT_FALSE(Inner(h.Viewport).EraseInProgress());
}

// ---- filter pixels ----

namespace {

// A 30 x 30 grey image; the 3 x 3 cross around (10, 10) given: centre, left, right, up, down.
void Cross(PaintHost& h, int c, int l, int r, int u, int d) {
    // Only the four direct neighbours are set. The diagonal ones keep the colour of the
    // surrounding image.
    h.Set(10, 10, Grey(c));
    h.Set(9, 10, Grey(l));
    h.Set(11, 10, Grey(r));
    h.Set(10, 9, Grey(u));
    h.Set(10, 11, Grey(d));
}

}  // namespace

TEST(FilterPixelsTool, ValuesByTypeAndWeight) {
    struct Case {
        // In smoothing the weight gives the centre's factor g: 0, 1 and 2.5 for weights 0 to 2,
        // and 4 for the others tried. In the other types it gives the step: 77, 51, 26 and 13 for
        // weights 0 to 3.
        int32_t Type, Weight;
        int Centre, Left, Right, Up, Down;
        int Expected;
    } cases[] = {
        // smoothing: (g x c + l + r + a + b) / (g + 4), halves to even
        {0, 0, 77, 0, 0, 255, 255, 128},   // 127.5 -> 128, the centre does not count
        {0, 0, 77, 0, 255, 0, 255, 128},
        {0, 1, 100, 0, 0, 255, 255, 122},  // 610 / 5
        {0, 2, 100, 0, 0, 255, 255, 117},  // 760 / 6.5 = 116.9
        {0, 3, 100, 0, 0, 255, 255, 114},  // 910 / 8 = 113.75
        {0, 9, 100, 0, 0, 255, 255, 114},  // any other weight is light
        {0, 3, 10, 20, 30, 40, 50, 22},    // 180 / 8 = 22.5 -> 22
        // brighten and darken: plus or minus the step, clamped
        {1, 0, 100, 0, 0, 0, 0, 177},
        {1, 1, 250, 0, 0, 0, 0, 255},
        {1, 1, 100, 0, 0, 0, 0, 151},
        {1, 2, 100, 0, 0, 0, 0, 126},
        {1, 3, 100, 0, 0, 0, 0, 113},
        {7, 3, 100, 0, 0, 0, 0, 113},  // any other non-zero type brightens
        {2, 0, 100, 0, 0, 0, 0, 23},
        {2, 1, 100, 0, 0, 0, 0, 49},
        {2, 2, 100, 0, 0, 0, 0, 74},
        {2, 3, 100, 0, 0, 0, 0, 87},
        {2, 3, 5, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        PaintHost h(30, 30, CanvasOpFilterPixels);
        // The surrounding 200 differs from the values in the cross, so a smoothing that also read
        // the diagonal pixels would miss the expected result.
        h.FillAll(Grey(200));
        Cross(h, c.Centre, c.Left, c.Right, c.Up, c.Down);
        h.Viewport.SetFilterPixelsType(c.Type);
        h.Viewport.SetFilterPixelsWeight(c.Weight);
        h.Viewport.SetBrushSize(1);
        // Brush size 1 filters the four neighbours along with the centre. The expected values use
        // the neighbours as they were before the click, so the filter must not read pixels it has
        // just written.
        h.Stroke({{10, 10}});
        EXPECT_EQ(h.At(10, 10), Grey(c.Expected))
            << "type " << c.Type << " weight " << c.Weight << " centre " << c.Centre;
    }
}

TEST(FilterPixelsTool, ChannelsAreFilteredSeparately) {
    PaintHost h(30, 30, CanvasOpFilterPixels);
    h.FillAll(0x102030);  // red 0x30, green 0x20, blue 0x10
    h.Viewport.SetFilterPixelsType(1);
    h.Viewport.SetFilterPixelsWeight(0);
    h.Stroke({{10, 10}});
    // The sums are 125, 109 and 93. None passes 255, so no clamping is involved and nothing
    // carries into the next channel.
    EXPECT_EQ(h.At(10, 10), uint32_t(0x30 + 77) | (uint32_t(0x20 + 77) << 8) | (uint32_t(0x10 + 77) << 16));
}

TEST(FilterPixelsTool, DiscSizes) {
    struct Case {
        // The radius is (size + 2) / 2 rounded down, so sizes 2 and 3 share radius 2 and sizes 4
        // and 5 share radius 3. The counts are written as plain numbers, so they also check the
        // disc computed below.
        int BrushSize;
        size_t Count;
    } cases[] = {{1, 5}, {2, 13}, {3, 13}, {4, 29}, {5, 29}, {7, 49}};
    for (const auto& c : cases) {
        PaintHost h(40, 40, CanvasOpFilterPixels);
        h.FillAll(Grey(100));
        h.Viewport.SetFilterPixelsType(1);
        h.Viewport.SetBrushSize(c.BrushSize);
        h.Stroke({{20, 20}});
        EXPECT_EQ(h.NotColour(Grey(100)).size(), c.Count) << c.BrushSize;
        // the disc: offsets with u^2 + v^2 <= r^2
        const int r = (c.BrushSize + 2) / 2;
        PixelSet disc;
        for (int v = -r; v <= r; ++v)
            for (int u = -r; u <= r; ++u)
                if (u * u + v * v <= r * r) disc.insert({20 + u, 20 + v});
        EXPECT_EQ(h.NotColour(Grey(100)), disc) << c.BrushSize;
    }
}

TEST(FilterPixelsTool, PassingTwiceInOneStrokeFiltersOnceASecondStrokeAgain) {
    PaintHost h(40, 30, CanvasOpFilterPixels);
    h.FillAll(Grey(100));
    h.Viewport.SetFilterPixelsType(1);
    h.Viewport.SetFilterPixelsWeight(3);
    // The path passes column 12 three times, but only one step of 13 is added within the stroke:
    // 100 becomes 113, not 139.
    h.Stroke({{5, 10}, {6, 10}, {20, 10}, {5, 10}, {20, 10}});
    EXPECT_EQ(h.At(12, 10), Grey(113));
    // A new stroke starts from the image as the first one left it, so the step is added again: 113
    // + 13 = 126.
    h.Stroke({{5, 10}, {20, 10}});
    EXPECT_EQ(h.At(12, 10), Grey(126));
}

TEST(FilterPixelsTool, EdgesOfTheImage) {
    // smoothing leaves the outermost rows and columns; brightening and darkening leave row 0 and column 0
    struct Case {
        int32_t Type;
        // Whether the last row and the last column may change; row 0 and column 0 stay as they are
        // in all three types.
        bool LastTouched;
    } cases[] = {{0, false}, {1, true}, {2, true}};
    for (const auto& c : cases) {
        PaintHost h(20, 16, CanvasOpFilterPixels);
        h.FillAll(Grey(100));
        // a chequer so that smoothing changes every pixel it reaches
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 20; ++x)
                if ((x + y) % 2) h.Set(x, y, Grey(50));
        const auto before = h.Pixels();
        h.Viewport.SetFilterPixelsType(c.Type);
        // Size 6 gives a disc of radius 4, so the path along the border reaches every edge pixel
        // as well as the ones just inside.
        h.Viewport.SetBrushSize(6);
        // round all four corners
        h.Stroke({{0, 0}, {19, 0}, {19, 15}, {0, 15}, {0, 0}});
        const auto after = h.Pixels();
        // Both lists are stored by rows of 20 pixels, hence the index y * 20 + x.
        auto changed = [&](int x, int y) { return before[y * 20 + x] != after[y * 20 + x]; };
        for (int x = 0; x < 20; ++x) EXPECT_FALSE(changed(x, 0)) << c.Type << " top " << x;
        for (int y = 0; y < 16; ++y) EXPECT_FALSE(changed(0, y)) << c.Type << " left " << y;
        EXPECT_EQ(changed(10, 15), c.LastTouched) << c.Type << " bottom";
        EXPECT_EQ(changed(19, 8), c.LastTouched) << c.Type << " right";
        EXPECT_TRUE(changed(1, 1)) << c.Type;
        // With (1, 1) this is the other extreme pixel that smoothing can reach in a 20 x 16 image,
        // so the untouched border must be exactly one pixel wide.
        EXPECT_TRUE(changed(18, 14)) << c.Type;
    }
}

TEST(FilterPixelsTool, ShiftKeepsThePressColumn) {
    PaintHost h(40, 30, CanvasOpFilterPixels);
    h.FillAll(Grey(100));
    h.Viewport.SetFilterPixelsType(2);
    h.Viewport.SetBrushSize(1);
    h.Stroke({{10, 5}, {15, 10}, {20, 20}}, L, kShift);
    // Darkening by 77 turns 100 into 23. Each row from 5 to 20 must be reached, though only three
    // points were sent.
    for (int y = 5; y <= 20; ++y) EXPECT_EQ(h.At(10, y), Grey(23)) << y;
    // The disc of radius 1 around column 10 reaches columns 9 and 11 only, so column 12 shows that
    // the stroke did not widen, and column 15 that it did not follow the pointer.
    EXPECT_EQ(h.At(12, 10), Grey(100));
    EXPECT_EQ(h.At(15, 10), Grey(100));
}

TEST(FilterPixelsTool, ZoomAndTheStrokeBuffers) {
    PaintHost h(40, 30, CanvasOpFilterPixels, 4);
    h.FillAll(Grey(100));
    h.Viewport.SetFilterPixelsType(1);
    h.Viewport.SetBrushSize(1);
    h.Press(L, 41, 42);  // image (10, 10)
    EXPECT_TRUE(Inner(h.Viewport).FilterInProgress());
    EXPECT_TRUE(Inner(h.Viewport).StrokeOpen());
    // The filter already works at the press, before any move or release: 100 + 77 = 177.
    EXPECT_EQ(h.At(10, 10), Grey(177));
    EXPECT_EQ(h.Shown(41, 42), Grey(177));  // repainted at the press
    h.Release(L, 41, 42);
    EXPECT_FALSE(Inner(h.Viewport).FilterInProgress());
    EXPECT_FALSE(Inner(h.Viewport).StrokeOpen());
    EXPECT_FALSE(h.Viewport.DIBsnap.DIBhDIB());
}

// ---- the fourth byte and strokes left open ----

namespace {

void SetFourthBytes(clsDIB& d, uint8_t v) {
    // Walks the raw bits in steps of four, so it fits only a bitmap with 32 bits to the pixel.
    uint8_t* p = d.DIBBitsPtr();
    for (int32_t i = 0; i < d.DIBSize(); i += 4) p[i + 3] = v;
}

uint8_t FourthByte(clsDIB& d, int x, int y) {
    const int row = d.BottomUp() ? y : d.DIBHeight() - 1 - y;
    // Each pixel takes four bytes and the last one is wanted, so in any row the byte for x = 2 is
    // at offset 11.
    return d.DIBBitsPtr()[row * d.BytesPerScanline() + 4 * x + 3];
}

}  // namespace

TEST(PaintTools, ToolsLeaveTheFourthByteAlone) {
    struct Case {
        const char* What;
        int32_t Op;
        int Style, Magnify;
        int16_t Percent;
    } cases[] = {
        {"pen at zoom 1", CanvasOpPaint, 0, 1, 100}, {"pen at zoom 2", CanvasOpPaint, 1, 2, 100},
        {"dab", CanvasOpPaint, 4, 1, 100},           {"custom", CanvasOpPaint, 8, 1, 100},
        {"custom translucent", CanvasOpPaint, 8, 1, 50}, {"eraser", CanvasOpErase, 0, 1, 100},
        {"filter", CanvasOpFilterPixels, 0, 1, 100},
    };
    for (const auto& c : cases) {
        PaintHost h(40, 30, c.Op, c.Magnify);
        h.Viewport.SetBrushStyle(static_cast<int16_t>(c.Style));
        h.Viewport.SetBrushTranslucencyPercent(c.Percent);
        h.Viewport.SetBrushSize(5);
        h.Viewport.SetFilterPixelsType(2);
        LoadCustomBrush(h.Viewport, 6, 6, 0x0000FF);
        if (c.Op == CanvasOpErase) h.FillAll(kBlack);
        // This has to follow the fill, which writes pixels itself. The value 0x7F is neither 0 nor
        // 0xFF, so a tool that clears the byte and one that fills it are both noticed.
        SetFourthBytes(h.Viewport.DIB, 0x7F);
        const int m = c.Magnify;
        // The points are multiplied by the zoom, so each case runs through the same image pixels
        // (10, 10), (12, 10) and (20, 12).
        h.Stroke({{float(10 * m), float(10 * m)}, {float(12 * m), float(10 * m)}, {float(20 * m), float(12 * m)}});
        // Makes sure that the tool really painted; without this a stroke that did nothing would
        // pass the check below.
        EXPECT_GT(h.NotColour(c.Op == CanvasOpErase ? kBlack : kWhite).size(), 20u) << c.What;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) ASSERT_EQ(FourthByte(h.Viewport.DIB, x, y), 0x7F) << c.What << " " << x << "," << y;
    }
}

TEST(PaintTools, APressAfterALostReleaseTakesAFreshSnapshot) {
    // Style 0 draws with the pen and style 4 lays dabs. The two go through different stroke paths,
    // and both have to recover.
    for (int style : {0, 4}) {
        PaintHost h(40, 30, CanvasOpPaint);
        h.Viewport.SetBrushStyle(static_cast<int16_t>(style));
        h.Press(L, 5, 5);
        h.Move(L, 8, 5);  // the release never comes
        // This pixel is changed while the first stroke is still open. If the next press went on
        // with the old snapshot, restoring from it would wipe the green out.
        h.Set(20, 12, 0x00FF00);
        // The stroke runs along row 10, two rows above the green pixel, so it cannot paint over it
        // and a lost green can only come from a stale copy.
        h.Stroke({{20, 10}, {22, 10}, {30, 10}});
        EXPECT_EQ(h.At(20, 12), 0x00FF00u) << style;
        EXPECT_EQ(h.At(25, 10), kBlack) << style;
        EXPECT_FALSE(Inner(h.Viewport).StrokeOpen()) << style;
    }
}

}  // namespace test_tools_paint

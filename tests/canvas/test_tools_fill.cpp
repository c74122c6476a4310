// The fill, spray, replace-colour and stamp tools, driven through picDisp's mouse events on small
// fixtures; pixels are read through the bitmap's device context.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/canvas/tools_test_host.h"

namespace test_tools_fill {

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Drives the fill, spray, replace-colour and stamp tools with mouse presses, moves and releases on
// small images, then compares sets of pixels and the names of the events raised. A fixture builds
// the image and clears the log, the test picks the tool, colour and pattern, and a click runs it.
// Fill, stamp and replace do their work on the release, the spray on the press and on moves. Where
// the exact dots matter, the random numbers are seeded first.
constexpr int L = forms::vbLeftButton, R = forms::vbRightButton, M = forms::vbMiddleButton;
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

// Each part has to be 0 to 255, as a larger one would spill into the next; Rgb(10, 20, 30) gives
// 0x1E140A, red in the low byte.
constexpr uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16); }
constexpr uint32_t Grey(int v) { return Rgb(v, v, v); }

// A host with a plain image of one colour at zoom 1 (or the given zoom), NoStamp recorded too.
struct Fixture : tools_test::ToolHost {
    // The log is cleared last, so it holds nothing from the set-up when a test starts. The repaint
    // follows the zoom and the resize because it draws with both.
    explicit Fixture(int w = 40, int h = 30, uint32_t colour = kWhite, int magnify = 1) {
        Viewport.NoStamp.Connect([this] { Log.push_back("NoStamp"); });
        Viewport.DIB.CreateBlankDIB(w, h, 32, colour);
        Viewport.SetMagnify(int16_t(magnify));
        Viewport.ViewportResize();
        Inner(Viewport).PaintVisibleArea();
        Clear();
    }
    uint32_t At(int x, int y) { return gdi::GetPixel(Viewport.DIB.DIBhDC(), x, y) & 0xFFFFFF; }
    // Writes to the bitmap alone; picDisp keeps the old picture until Shown is called.
    void Set(int x, int y, uint32_t c) { gdi::SetPixelV(Viewport.DIB.DIBhDC(), x, y, c); }
    int W() { return Viewport.DIB.DIBWidth(); }
    int H() { return Viewport.DIB.DIBHeight(); }
    // The frame of the box (x1, y1)-(x2, y2), both corners included.
    void Outline(int x1, int y1, int x2, int y2, uint32_t c = kBlack) {
        // Both loops draw the corners, so a frame from (5, 5) to (20, 15) covers 2 * 16 + 2 * 9 =
        // 50 different pixels.
        for (int x = x1; x <= x2; ++x) Set(x, y1, c), Set(x, y2, c);
        for (int y = y1; y <= y2; ++y) Set(x1, y, c), Set(x2, y, c);
    }
    void Shown() { Inner(Viewport).PaintVisibleArea(); }
    // Comparing this set with an expected one catches pixels painted outside the area as well as
    // ones missed inside.
    PixelSet Having(uint32_t c) {
        PixelSet s;
        for (int y = 0; y < H(); ++y)
            for (int x = 0; x < W(); ++x)
                if (At(x, y) == c) s.insert({x, y});
        return s;
    }
    // Both halves are needed: fill, stamp and replace act on the release, the spray on the press.
    void Click(int button, float x, float y) {
        Press(button, x, y);
        Release(button, x, y);
    }
};

PixelSet Box(int x1, int y1, int x2, int y2) {
    PixelSet s;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) s.insert({x, y});
    return s;
}

// ---- fill ----

TEST(FillTool, SolidFillsTheInsideOfAnOutline) {
    Fixture f;
    f.Outline(5, 5, 20, 15);
    f.Shown();
    f.Viewport.SetCanvasOp(CanvasOpFill);
    f.Viewport.SetColorToUse(kRed);
    f.Click(L, 10, 10);
    EXPECT_EQ(f.Having(kRed), Box(6, 6, 19, 14));
    EXPECT_EQ(f.Having(kBlack).size(), size_t(2 * 16 + 2 * 9));
    // DispMeasureClear comes from the press and NotifyToPrepareUndo from the release, which raises
    // it when the fill has pixels to change.
    EXPECT_EQ(f.Names(), "DispMeasureClear,NotifyToPrepareUndo");
    // the shown picture follows
    EXPECT_EQ(Inner(f.Viewport).ShownColor(10, 10), kRed);
}

TEST(FillTool, SolidFillsTheOutsideAroundAnOutline) {
    Fixture f;
    f.Outline(5, 5, 20, 15);
    f.Shown();
    f.Viewport.SetCanvasOp(CanvasOpFill);
    f.Viewport.SetColorToUse(kBlue);
    f.Click(L, 0, 0);
    PixelSet expected = Box(0, 0, 39, 29);
    for (const auto& p : Box(5, 5, 20, 15)) expected.erase(p);
    EXPECT_EQ(f.Having(kBlue), expected);
    EXPECT_EQ(f.Having(kWhite), Box(6, 6, 19, 14));
}

// The fill leaves through (20, 10) and spreads over the rest of the image, so no white is left and
// the frame keeps 50 - 1 = 49 black pixels.
TEST(FillTool, AOnePixelGapLetsTheFillOut) {
    Fixture f;
    f.Outline(5, 5, 20, 15);
    f.Set(20, 10, kWhite);  // the gap
    f.Shown();
    f.Viewport.SetCanvasOp(CanvasOpFill);
    f.Viewport.SetColorToUse(kRed);
    f.Click(L, 10, 10);
    EXPECT_EQ(f.Having(kWhite).size(), 0u);
    EXPECT_EQ(f.Having(kBlack).size(), size_t(2 * 16 + 2 * 9 - 1));
}

// The fill steps up, down, left and right. With diagonal steps it would slip from (6, 5) to (5,
// 6), between the black (5, 5) and (6, 6). From (15, 2) it reaches the pixels with x greater than
// y, 190 of them.
TEST(FillTool, ADiagonalBoundaryHoldsTheFill) {
    // pixels touching only at corners do not connect the two sides
    Fixture f(20, 20);
    for (int i = 0; i < 20; ++i) f.Set(i, i, kBlack);
    f.Shown();
    f.Viewport.SetCanvasOp(CanvasOpFill);
    f.Viewport.SetColorToUse(kRed);
    f.Click(L, 15, 2);
    PixelSet above;
    for (int y = 0; y < 20; ++y)
        for (int x = y + 1; x < 20; ++x) above.insert({x, y});
    EXPECT_EQ(f.Having(kRed), above);
}

// Pairs a FillPattern number with a rule telling whether an image pixel lies on a hatch line. On
// is a plain function pointer, so the lambdas in the table cannot capture. The rising hatch, for
// example, takes (9, 6): 9 % 8 = 1 and 7 - 6 = 1.
struct HatchCase {
    int16_t Pattern;
    const char* Name;
    bool (*On)(int x, int y);
};

// The six hatches on 8 x 8 cells from the image's top-left: line pixels in ColorToUse.
const HatchCase kHatchCases[] = {
    {3, "horizontal", [](int, int y) { return y % 8 == 4; }},
    {4, "vertical", [](int x, int) { return x % 8 == 4; }},
    {5, "falling", [](int x, int y) { return x % 8 == y % 8; }},
    {6, "rising", [](int x, int y) { return x % 8 == 7 - y % 8; }},
    {7, "cross", [](int x, int y) { return x % 8 == 4 || y % 8 == 4; }},
    {8, "diagonal cross", [](int x, int y) { return x % 8 == y % 8 || x % 8 == 7 - y % 8; }},
};

// The area's corner at (4, 3) is off the 8 pixel grid, so hatches counted from the outline would
// miss: vertical lines are expected at x = 4, 12, 20 and 28. The second area colour shows that
// gaps keep the colour they had and are not painted white.
TEST(FillTool, HatchesPaintLinesAndLeaveTheGapsInTheSeedColour) {
    for (const auto& c : kHatchCases) {
        for (uint32_t area : {kWhite, Rgb(10, 200, 30)}) {
            Fixture f(40, 30, area);
            f.Outline(3, 2, 30, 25);
            f.Shown();
            f.Viewport.SetCanvasOp(CanvasOpFill);
            f.Viewport.SetFillPattern(c.Pattern);
            f.Viewport.SetColorToUse(kRed);
            f.Click(L, 10, 10);
            PixelSet lines, gaps;
            for (const auto& p : Box(4, 3, 29, 24)) (c.On(p.first, p.second) ? lines : gaps).insert(p);
            PixelSet outside = Box(0, 0, 39, 29);
            for (const auto& p : Box(3, 2, 30, 25)) outside.erase(p);
            PixelSet areaNow = f.Having(area);
            EXPECT_EQ(f.Having(kRed), lines) << c.Name;
            for (const auto& p : gaps) EXPECT_TRUE(areaNow.count(p)) << c.Name;
            for (const auto& p : outside) EXPECT_TRUE(areaNow.count(p)) << c.Name;
            EXPECT_EQ(f.Names(), "DispMeasureClear,NotifyToPrepareUndo") << c.Name;
        }
    }
}

// The dots of the two tiles, as the control's description lists them.
bool TileDot(int index, int x, int y) {
    // Folds the point into the 24 x 24 cell that repeats over the image; coordinates must not be
    // negative, as % would give negative remainders. Index 0 is pattern 1, single dots in
    // staggered rows; index 1 is pattern 2, blocks of 2 x 2.
    x %= 24;
    y %= 24;
    if (index == 0) {
        const bool rowA = y == 2 || y == 11 || y == 20, rowB = y == 6 || y == 15;
        return (rowA && (x == 3 || x == 10 || x == 17)) || (rowB && (x == 7 || x == 14 || x == 21));
    }
    const int blocks[8][2] = {{1, 0}, {14, 0}, {8, 7}, {20, 7}, {1, 14}, {14, 14}, {8, 21}, {20, 21}};
    for (const auto& b : blocks)
        if ((x == b[0] || x == b[0] + 1) && (y == b[1] || y == b[1] + 1)) return true;
    return false;
}

// Without an outline the whole image is filled. Neither 60 nor 50 is a multiple of 24, so the last
// cells are cut, and the click at (30, 30) must not move the pattern.
TEST(FillTool, TilePatternsRepeatFromTheImageCorner) {
    for (int16_t pattern : {int16_t(1), int16_t(2)}) {
        Fixture f(60, 50, kBlue);
        f.Viewport.SetCanvasOp(CanvasOpFill);
        f.Viewport.SetFillPattern(pattern);
        f.Viewport.SetColorToUse(kRed);
        f.Click(L, 30, 30);
        PixelSet dots;
        for (const auto& p : Box(0, 0, 59, 49))
            if (TileDot(pattern - 1, p.first, p.second)) dots.insert(p);
        EXPECT_EQ(f.Having(kRed), dots) << pattern;
        EXPECT_EQ(f.Having(kBlue).size(), size_t(60 * 50) - dots.size()) << pattern;
        EXPECT_EQ(f.Names(), "DispMeasureClear,NotifyToPrepareUndo");
    }
    // the first tile has 15 dots
    int n = 0;
    for (const auto& p : Box(0, 0, 23, 23)) n += TileDot(0, p.first, p.second);
    EXPECT_EQ(n, 15);
}

TEST(FillTool, TilePatternInsideAnOutlineKeepsToTheArea) {
    Fixture f(60, 50);
    f.Outline(10, 10, 40, 40);
    f.Shown();
    f.Viewport.SetCanvasOp(CanvasOpFill);
    f.Viewport.SetFillPattern(2);
    f.Viewport.SetColorToUse(kGreen);
    f.Click(L, 25, 25);
    PixelSet dots;
    for (const auto& p : Box(11, 11, 39, 39))
        if (TileDot(1, p.first, p.second)) dots.insert(p);
    EXPECT_EQ(f.Having(kGreen), dots);
}

// The pattern's own colours do not matter, just whether a pixel is pure white: black, grey and
// (255, 255, 254) come out red, and white leaves the image as it was. The 5 x 3 cell gives 6 ink
// pixels in each of the 20 rows, 120 in all.
TEST(FillTool, CustomPatternIsRecolouredAndTiled) {
    Fixture f(30, 20, kBlue);
    clsDIB& pat = f.Viewport.DIBCustomPattern;
    pat.CreateBlankDIB(5, 3);
    gdi::SetPixelV(pat.DIBhDC(), 0, 0, kBlack);
    gdi::SetPixelV(pat.DIBhDC(), 2, 1, Grey(200));
    gdi::SetPixelV(pat.DIBhDC(), 4, 2, Rgb(255, 255, 254));  // not pure white: ink too
    f.Viewport.SetCanvasOp(CanvasOpFill);
    f.Viewport.SetFillPattern(9);
    f.Viewport.SetColorToUse(kRed);
    f.Click(L, 12, 7);
    PixelSet ink;
    for (const auto& p : Box(0, 0, 29, 19)) {
        const int x = p.first % 5, y = p.second % 3;
        if ((x == 0 && y == 0) || (x == 2 && y == 1) || (x == 4 && y == 2)) ink.insert(p);
    }
    EXPECT_EQ(f.Having(kRed), ink);
    EXPECT_EQ(f.Having(kBlue).size(), size_t(30 * 20) - ink.size());
    EXPECT_EQ(f.Names(), "DispMeasureClear,NotifyToPrepareUndo");
}

// Three clicks give two DispMeasureClear entries because the right press raises none, and without
// a pattern no undo is asked for.
TEST(FillTool, CustomPatternMissingChangesNothing) {
    Fixture f;
    f.Viewport.SetCanvasOp(CanvasOpFill);
    f.Viewport.SetFillPattern(9);
    f.Viewport.SetColorToUse(kRed);
    for (int b : {L, R, M}) f.Click(b, 10, 10);
    EXPECT_EQ(f.Having(kWhite).size(), size_t(40 * 30));
    EXPECT_EQ(f.Names(), "DispMeasureClear,DispMeasureClear");
}

TEST(FillTool, FillWithTheSeedColourAsksForNoUndo) {
    Fixture f;
    f.Viewport.SetCanvasOp(CanvasOpFill);
    f.Viewport.SetColorToUse(kWhite);
    for (int16_t p : {int16_t(0), int16_t(1), int16_t(4)}) {
        f.Viewport.SetFillPattern(p);
        f.Click(L, 10, 10);
    }
    EXPECT_EQ(f.Names(), "DispMeasureClear,DispMeasureClear,DispMeasureClear");
}

// The frame leaves row 1 from x = 1 to 18. Horizontal lines lie on rows with y % 8 = 4, the first
// being row 4, so nothing is painted although the fill colour differs from the seed.
TEST(FillTool, HatchLeavingTheAreaAsItWasAsksForNoUndo) {
    // a one-row area on a row without a horizontal hatch line
    Fixture f(20, 8);
    f.Outline(0, 0, 19, 2);
    f.Shown();
    f.Viewport.SetCanvasOp(CanvasOpFill);
    f.Viewport.SetFillPattern(3);
    f.Viewport.SetColorToUse(kRed);
    f.Click(L, 5, 1);
    EXPECT_EQ(f.Having(kRed).size(), 0u);
    EXPECT_EQ(f.Names(), "DispMeasureClear");
}

// Pointer places are divided by the zoom: 92 / 3 gives 30 and 31 / 3 gives 10. Unscaled, (92, 31)
// would lie outside the 40 x 30 image.
TEST(FillTool, ZoomedSeedIsTheImagePixelUnderThePointer) {
    Fixture f(40, 30, kWhite, 3);
    f.Outline(5, 5, 20, 15);
    f.Outline(25, 5, 35, 15);
    f.Shown();
    f.Viewport.SetCanvasOp(CanvasOpFill);
    f.Viewport.SetColorToUse(kRed);
    f.Click(L, 3 * 30 + 2, 3 * 10 + 1);  // image pixel (30, 10): the second box
    EXPECT_EQ(f.Having(kRed), Box(26, 6, 34, 14));
}

// ---- replace colour ----

TEST(ReplaceColorTool, ReplacesExactlyOneColourEverywhere) {
    // The colour near differs from old by one step of blue and must survive, so the match has no
    // tolerance. The old pixels are scattered to show that they need not be joined to the clicked
    // one.
    Fixture f;
    const uint32_t old = Rgb(10, 20, 30), near = Rgb(10, 20, 31);
    const PixelSet olds = {{1, 1}, {2, 1}, {39, 29}, {20, 5}, {0, 29}};
    for (const auto& p : olds) f.Set(p.first, p.second, old);
    f.Set(3, 1, near);
    f.Set(30, 20, near);
    f.Shown();
    f.Viewport.SetCanvasOp(CanvasOpReplaceColor);
    f.Viewport.SetColorToUse(kGreen);
    f.Click(L, 2, 1);
    EXPECT_EQ(f.Having(kGreen), olds);
    EXPECT_EQ(f.Having(near), PixelSet({{3, 1}, {30, 20}}));
    EXPECT_EQ(f.Having(old).size(), 0u);
    EXPECT_EQ(f.Names(), "DispMeasureClear,NotifyToPrepareUndo");
    EXPECT_FALSE(Inner(f.Viewport).ScrollSyncBusy());
    EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
}

// In memory the word holds red above green above blue, the reverse of Rgb, so 0x0A141E is Rgb(10,
// 20, 30). The first two words differ in the fourth byte alone; both must match and keep that
// byte. Reading px after the call relies on the bits being changed in place.
TEST(ReplaceColorTool, KeepsTheFourthByte) {
    Fixture f(4, 1);
    uint32_t* px = reinterpret_cast<uint32_t*>(f.Viewport.DIB.DIBBitsPtr());
    px[0] = 0x7F0A141Eu;  // fourth byte 0x7F over RGB(10, 20, 30)
    px[1] = 0x000A141Eu;
    f.Shown();
    EXPECT_TRUE(Inner(f.Viewport).ReplaceColorAll(Rgb(10, 20, 30), Rgb(1, 2, 3)));
    EXPECT_EQ(px[0], 0x7F010203u);
    EXPECT_EQ(px[1], 0x00010203u);
    EXPECT_EQ(px[2] & 0xFFFFFFu, 0xFFFFFFu);
}

// A refused call leaves the flag as it found it, since something else raised it, and touches no
// pixel. The test lowers it by hand before the click that follows.
TEST(ReplaceColorTool, RefusesWhileBusyAndAsksNoUndoWithoutAChange) {
    Fixture f;
    Inner(f.Viewport).ScrollSyncBusy() = true;
    EXPECT_FALSE(Inner(f.Viewport).ReplaceColorAll(kWhite, kRed));
    EXPECT_TRUE(Inner(f.Viewport).ScrollSyncBusy());
    EXPECT_EQ(f.Having(kWhite).size(), size_t(40 * 30));
    Inner(f.Viewport).ScrollSyncBusy() = false;
    f.Viewport.SetCanvasOp(CanvasOpReplaceColor);
    f.Viewport.SetColorToUse(kWhite);
    f.Click(L, 5, 5);
    EXPECT_EQ(f.Names(), "DispMeasureClear");
}

// ---- stamp ----

// A w x h stamp: green inside rows 2..h-3, black outside; the mask black inside, white outside.
void LoadStamp(ucViewport& v, int w, int h, uint32_t inside = kGreen) {
    // Black outside the shape leaves the image alone in the OR step, white in the mask does so in
    // the AND step. Heights under 5 give no inside rows; 11 gives rows 2 to 8.
    v.DIBStamp.CreateBlankDIB(w, h, 32, kBlack);
    v.DIBStampMask.CreateBlankDIB(w, h, 32, kWhite);
    for (int y = 2; y <= h - 3; ++y)
        for (int x = 0; x < w; ++x) {
            gdi::SetPixelV(v.DIBStamp.DIBhDC(), x, y, inside);
            gdi::SetPixelV(v.DIBStampMask.DIBhDC(), x, y, kBlack);
        }
}

TEST(StampTool, CentreOrTopLeftAtThePointer) {
    struct Case {
        bool TopLeft;
        int X, Y;
        PixelSet Expected;
    };
    // A centred 20 x 11 stamp starts at the pointer less half its size: 100 - 10 = 90, and 50 -
    // 5.5 = 44.5, taken as 44. For y = 3 the start is -2.5, taken as -2, so these halves go to the
    // even number. Shape rows 2 to 8 then land on 46 to 52 and on 0 to 6.
    const Case cases[] = {
        {false, 100, 50, Box(90, 46, 109, 52)},   // top-left (90, 44), shape rows 2..8
        {true, 100, 50, Box(100, 52, 119, 58)},
        {false, 5, 3, Box(0, 0, 14, 6)},          // top-left (-5, -2): clipped at the corner
    };
    for (const auto& c : cases) {
        Fixture f(160, 100);
        LoadStamp(f.Viewport, 20, 11);
        f.Viewport.SetCanvasOp(CanvasOpStamp);
        f.Viewport.SetStampTopleft(c.TopLeft);
        f.Click(L, float(c.X), float(c.Y));
        EXPECT_EQ(f.Having(kGreen), c.Expected) << c.TopLeft << " " << c.X;
        EXPECT_EQ(f.Having(kWhite).size(), size_t(160 * 100) - c.Expected.size());
        EXPECT_EQ(f.Names(), "DispMeasureClear,NotifyToPrepareUndo");
    }
}

// Under the mask 100 becomes 0, and the OR puts in 1, 2, 4; without the AND step red would be 100
// OR 1 = 101. Rows 2 to 4 of the stamp land on rows 7 to 9, 30 pixels.
TEST(StampTool, OriginalStyleAndsTheMaskAndOrsTheStamp) {
    Fixture f(40, 30, Grey(100));
    LoadStamp(f.Viewport, 10, 7, Rgb(1, 2, 4));
    f.Viewport.SetCanvasOp(CanvasOpStamp);
    f.Viewport.SetStampTopleft(true);
    f.Click(L, 5, 5);
    // inside: black from the mask, then the stamp's colour; outside: the image as it was
    EXPECT_EQ(f.Having(Rgb(1, 2, 4)), Box(5, 7, 14, 9));
    EXPECT_EQ(f.Having(Grey(100)).size(), size_t(40 * 30 - 30));
}

TEST(StampTool, NoStampRaisesNoStampOnly) {
    for (int b : {L, R, M}) {
        Fixture f;
        f.Viewport.SetCanvasOp(CanvasOpStamp);
        f.Click(b, 10, 10);
        EXPECT_EQ(f.Names(), b == R ? "NoStamp" : "DispMeasureClear,NoStamp");
        EXPECT_EQ(f.Having(kWhite).size(), size_t(40 * 30));
    }
    // an image without its mask is no stamp either
    Fixture f;
    f.Viewport.DIBStamp.CreateBlankDIB(5, 5);
    f.Viewport.SetCanvasOp(CanvasOpStamp);
    f.Click(L, 10, 10);
    EXPECT_EQ(f.Names(), "DispMeasureClear,NoStamp");
}

TEST(StampTool, TexturedStylesChangeOnlyInsideTheMask) {
    for (int16_t style : {int16_t(1), int16_t(2)}) {
        // a striped background so that the imprint has something to show
        Fixture f(40, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) f.Set(x, y, (x / 3) % 2 ? Grey(60) : Grey(180));
        f.Shown();
        std::vector<uint32_t> before;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) before.push_back(f.At(x, y));
        // a diamond-ish shape: rows 2..8 of a 16 x 11 stamp
        LoadStamp(f.Viewport, 16, 11, Grey(30));
        f.Viewport.SetCanvasOp(CanvasOpStamp);
        f.Viewport.SetStampStyle(style);
        f.Viewport.SetStampTopleft(true);
        f.Click(L, 10, 8);
        const PixelSet inside = Box(10, 10, 25, 16);
        // Some inside pixels may come out with their old colour, so the test asks for at least one
        // change there, while outside the shape no pixel may differ.
        int changedInside = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool in = inside.count({x, y}) != 0;
                if (!in)
                    EXPECT_EQ(f.At(x, y), before[size_t(y * 40 + x)]) << style << " at " << x << "," << y;
                else if (f.At(x, y) != before[size_t(y * 40 + x)])
                    ++changedInside;
            }
        EXPECT_GT(changedInside, 0) << style;
        EXPECT_EQ(f.Names(), "DispMeasureClear,NotifyToPrepareUndo");
    }
}

TEST(StampTool, TexturedStyleInsideIsTheImprintedCopy) {
    // the pixels inside the shape equal the image imprinted with the stamp's relief
    Fixture f(30, 20, Grey(150));
    LoadStamp(f.Viewport, 12, 9, Grey(20));
    f.Viewport.SetCanvasOp(CanvasOpStamp);
    f.Viewport.SetStampStyle(1);
    f.Viewport.SetStampTopleft(true);
    f.Viewport.SetStampTextureWeight(1.0f);
    f.Click(L, 4, 4);

    // Builds the expected result with the filter itself. The image is one flat grey, so a fresh
    // grey bitmap can stand for the part under the stamp, and the weight given to Emboss has to
    // match the one set on the viewport.
    clsDIB relief, copy;
    relief.CreateBlankDIB(12, 9);
    copy.CreateBlankDIB(12, 9, 32, Grey(150));
    // The AND comes first and blackens the shape on a white ground, then the OR brings in the
    // stamp's grey 20. In the other order the white ground would swallow the grey and the mask
    // would leave the shape black.
    gdi::BitBlt(relief.DIBhDC(), 0, 0, 12, 9, f.Viewport.DIBStampMask.DIBhDC(), 0, 0, gdi::SRCAND);
    gdi::BitBlt(relief.DIBhDC(), 0, 0, 12, 9, f.Viewport.DIBStamp.DIBhDC(), 0, 0, gdi::SRCPAINT);
    clsDIBFilter filter;
    filter.Emboss(relief, 1.0f, 128, 128, 128);
    filter.Texturize(relief, copy);
    for (int y = 2; y <= 6; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(f.At(4 + x, 4 + y), gdi::GetPixel(copy.DIBhDC(), x, y) & 0xFFFFFF) << x << "," << y;
}

// ---- spray ----

// Disc offsets of radius r: (u, v) for u, v in -r..r-1 with u^2 + v^2 <= r^2 - 1, at (x + u, y - v).
PixelSet Disc(int x, int y, int r) {
    // The sum may reach r * r - 1, so u = -r and v = -r never pass and the disc reaches r - 1
    // pixels each way. For r = 3 the limit is 8, which (2, 2) just meets, giving a full square of
    // 25 pixels.
    PixelSet s;
    for (int v = -r; v <= r - 1; ++v)
        for (int u = -r; u <= r - 1; ++u)
            if (u * u + v * v <= r * r - 1) s.insert({x + u, y - v});
    return s;
}

// The press and 40 moves give 41 bursts. At a hit chance of 0.36 a pixel stays white with 0.64 to
// the power 41, about 1 in 100 million, so the black set should equal the disc.
TEST(SprayTool, RadiusOfTheDiscBySize) {
    // size 1 -> 3, 3 -> 5, 10 -> 10: at High density and opaque black every hit lies in the disc
    for (auto [size, radius] : {std::pair{1, 3}, std::pair{3, 5}, std::pair{10, 10}}) {
        Fixture f(60, 60);
        Inner(f.Viewport).SeedStrokeRandom(7);
        f.Viewport.SetCanvasOp(CanvasOpSpray);
        f.Viewport.SetColorToUse(kBlack);
        f.Viewport.SetBrushSize(size);
        f.Press(L, 30, 30);
        for (int i = 0; i < 40; ++i) f.Move(L, 30, 30);
        f.Release(L, 30, 30);
        EXPECT_EQ(f.Having(kBlack), Disc(30, 30, radius)) << size;
    }
}

TEST(SprayTool, HitProbabilityByDensity) {
    const double expected[3] = {0.04, 0.16, 0.36};
    for (int16_t density = 0; density <= 2; ++density) {
        Fixture f(20, 20);
        Inner(f.Viewport).SeedStrokeRandom(1234u + uint32_t(density));
        f.Viewport.SetCanvasOp(CanvasOpSpray);
        f.Viewport.SetColorToUse(kBlack);
        f.Viewport.SetBrushSize(3);
        f.Viewport.SetSprayDensity(density);
        const PixelSet disc = Disc(10, 10, 5);
        size_t hits = 0, bursts = 0;
        for (int trial = 0; trial < 300; ++trial) {
            // A fresh image for each trial keeps the dots of earlier presses out of the count.
            f.Viewport.DIB.CreateBlankDIB(20, 20);
            Inner(f.Viewport).PaintVisibleArea();
            f.Press(L, 10, 10);
            const PixelSet black = f.Having(kBlack);
            for (const auto& p : black) EXPECT_TRUE(disc.count(p));
            hits += black.size();
            ++bursts;
            f.Release(L, 10, 10);
            EXPECT_EQ(f.Having(kBlack), black);  // the release adds nothing
        }
        // The disc of radius 5 has 69 pixels, so 300 presses give 20700 chances. For independent
        // hits at 0.36 one standard deviation is about 0.0033, and the 0.012 allowed is over three
        // of them.
        const double share = double(hits) / double(bursts * disc.size());
        EXPECT_NEAR(share, expected[density], 0.012) << density;
    }
}

// The release must add no dots. The second fixture expects the same set from the same seed, which
// holds as long as a burst draws its random numbers in a fixed order.
TEST(SprayTool, HeldStillSpraysNothingMore) {
    Fixture f(30, 30);
    Inner(f.Viewport).SeedStrokeRandom(99);
    f.Viewport.SetCanvasOp(CanvasOpSpray);
    f.Viewport.SetColorToUse(kBlack);
    f.Viewport.SetSprayDensity(0);
    f.Press(L, 15, 15);
    const PixelSet first = f.Having(kBlack);
    f.Release(L, 15, 15);
    EXPECT_EQ(f.Having(kBlack), first);
    // the same seed gives the same dots
    Fixture g(30, 30);
    Inner(g.Viewport).SeedStrokeRandom(99);
    g.Viewport.SetCanvasOp(CanvasOpSpray);
    g.Viewport.SetColorToUse(kBlack);
    g.Viewport.SetSprayDensity(0);
    g.Click(L, 15, 15);
    EXPECT_EQ(g.Having(kBlack), first);
}

// A burst hits a pixel at most once, so after the press there is white or 128. The move at the
// same point sprays again, and 128 at 50 percent goes to 64. Both bursts belong to one stroke and
// ask for one undo.
TEST(SprayTool, TranslucentHitsBuildUpTowardsTheColour) {
    Fixture f(30, 30);
    Inner(f.Viewport).SeedStrokeRandom(5);
    f.Viewport.SetCanvasOp(CanvasOpSpray);
    f.Viewport.SetColorToUse(kBlack);
    f.Viewport.SetSprayTranslucencyPercent(50);
    f.Press(L, 15, 15);
    // one hit: 127.5 rounded to even
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const uint32_t c = f.At(x, y);
            EXPECT_TRUE(c == kWhite || c == Grey(128)) << x << "," << y;
        }
    EXPECT_GT(f.Having(Grey(128)).size(), 0u);
    f.Move(L, 15, 15);
    size_t twice = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const uint32_t c = f.At(x, y);
            EXPECT_TRUE(c == kWhite || c == Grey(128) || c == Grey(64)) << x << "," << y;
            twice += c == Grey(64);
        }
    EXPECT_GT(twice, 0u);
    f.Release(L, 15, 15);
    EXPECT_EQ(f.Names(), "DispMeasureClear,NotifyToPrepareUndo");
}

TEST(SprayTool, MovesSprayAtTheNewPointWithoutJoiningThem) {
    Fixture f(60, 20);
    Inner(f.Viewport).SeedStrokeRandom(3);
    f.Viewport.SetCanvasOp(CanvasOpSpray);
    f.Viewport.SetColorToUse(kBlack);
    f.Viewport.SetBrushSize(1);  // radius 3
    f.Press(L, 5, 10);
    for (int i = 0; i < 30; ++i) f.Move(L, 50, 10);
    f.Release(L, 50, 10);
    // A dot between the two discs would mean that the spray joins its points like a line. The disc
    // of radius 3 has 25 pixels, so more than 25 black ones means that the press at x = 5 left
    // dots too.
    PixelSet both = Disc(5, 10, 3);
    for (const auto& p : Disc(50, 10, 3)) both.insert(p);
    for (const auto& p : f.Having(kBlack)) EXPECT_TRUE(both.count(p)) << p.first << "," << p.second;
    EXPECT_EQ(f.Having(kBlack).size() > Disc(50, 10, 3).size(), true);
}

// White on white changes nothing, so no undo is asked for, yet the stroke must still be closed
// after the release.
TEST(SprayTool, OnItsOwnColourAsksNoUndo) {
    Fixture f(30, 30);
    f.Viewport.SetCanvasOp(CanvasOpSpray);
    f.Viewport.SetColorToUse(kWhite);
    f.Click(L, 15, 15);
    EXPECT_EQ(f.Names(), "DispMeasureClear");
    EXPECT_FALSE(Inner(f.Viewport).ShapeInProgress());
    EXPECT_FALSE(Inner(f.Viewport).StrokeOpen());
}

// The second press must not stack a stroke on the unfinished one, so the depth stays 1 and a
// single release closes it. The bitmap in DIBsnap is gone by then as well, its handle being null.
TEST(SprayTool, APressWithoutItsReleaseLeavesNoStrokeOpen) {
    Fixture f(30, 30);
    Inner(f.Viewport).SeedStrokeRandom(11);
    f.Viewport.SetCanvasOp(CanvasOpSpray);
    f.Viewport.SetColorToUse(kBlack);
    f.Press(L, 10, 10);
    f.Press(L, 20, 20);  // the first release was lost
    EXPECT_EQ(Inner(f.Viewport).StrokeDepth(), 1);
    f.Release(L, 20, 20);
    EXPECT_FALSE(Inner(f.Viewport).StrokeOpen());
    EXPECT_FALSE(f.Viewport.DIBsnap.DIBhDIB());
    EXPECT_GT(f.Having(kBlack).size(), 0u);
}

// ---- events per tool and button ----

struct EventCase {
    int32_t Op;
    int Button;
    const char* Expected;
};

// A click at (10, 10) of a 40 x 30 white image holding a stamp, with ColorToUse red.
const EventCase kEventCases[] = {
    {CanvasOpFill, L, "DispMeasureClear,NotifyToPrepareUndo"},
    {CanvasOpFill, M, "DispMeasureClear,NotifyToPrepareUndo"},
    {CanvasOpFill, R, "NotifyToPrepareUndo"},
    {CanvasOpStamp, L, "DispMeasureClear,NotifyToPrepareUndo"},
    {CanvasOpStamp, M, "DispMeasureClear,NotifyToPrepareUndo"},
    {CanvasOpStamp, R, "NotifyToPrepareUndo"},
    {CanvasOpSpray, L, "DispMeasureClear,NotifyToPrepareUndo"},
    {CanvasOpSpray, M, "DispMeasureClear,NotifyToPrepareUndo"},
    {CanvasOpSpray, R, ""},
    {CanvasOpReplaceColor, L, "DispMeasureClear,NotifyToPrepareUndo"},
    {CanvasOpReplaceColor, M, "DispMeasureClear,NotifyToPrepareUndo"},
    {CanvasOpReplaceColor, R, "NotifyToPrepareUndo"},
};

TEST(FillTools, EventsPerToolAndButton) {
    for (const auto& c : kEventCases) {
        Fixture f;
        // The 6 x 6 stamp has red in rows 2 and 3, the same red as ColorToUse, so one count of red
        // pixels serves all four tools.
        LoadStamp(f.Viewport, 6, 6, kRed);
        f.Viewport.SetColorToUse(kRed);
        f.Viewport.SetCanvasOp(c.Op);
        f.Clear();
        f.Click(c.Button, 10, 10);
        EXPECT_EQ(f.Names(), c.Expected) << "op " << c.Op << " button " << c.Button;
        const size_t red = f.Having(kRed).size();
        if (c.Op == CanvasOpSpray && c.Button == R)
            EXPECT_EQ(red, 0u);
        else
            EXPECT_GT(red, 0u) << "op " << c.Op << " button " << c.Button;
    }
}

// Two equal fixtures get the same click, one with each button, and their images are compared pixel
// by pixel. Event lists are left out because the right press raises no DispMeasureClear.
TEST(FillTools, RightClickActsAsTheLeft) {
    for (int32_t op : {int32_t(CanvasOpFill), int32_t(CanvasOpStamp), int32_t(CanvasOpReplaceColor)}) {
        Fixture a, b;
        for (Fixture* f : {&a, &b}) {
            f->Outline(5, 5, 20, 15);
            f->Shown();
            LoadStamp(f->Viewport, 6, 6, kGreen);
            f->Viewport.SetColorToUse(kRed);
            f->Viewport.SetCanvasOp(op);
        }
        a.Click(L, 10, 10);
        b.Click(R, 10, 10);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << op << " " << x << "," << y;
    }
}

// The undo notice and the 40 * 30 = 1200 red pixels come from the release alone; the missing press
// is also why DispMeasureClear is absent.
TEST(FillTools, ReleaseWithoutPressStillActsForFillStampAndReplace) {
    Fixture f;
    f.Viewport.SetColorToUse(kRed);
    f.Viewport.SetCanvasOp(CanvasOpFill);
    f.Release(L, 3, 3);
    EXPECT_EQ(f.Names(), "NotifyToPrepareUndo");
    EXPECT_EQ(f.Having(kRed).size(), size_t(40 * 30));
    f.Clear();
    f.Viewport.SetCanvasOp(CanvasOpSpray);
    f.Release(L, 3, 3);  // the spray needs its press
    EXPECT_EQ(f.Names(), "");
}

}  // namespace

}  // namespace test_tools_fill

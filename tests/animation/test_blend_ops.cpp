// Fixing the incoming picture, superimposing it on frames, adding a background, Restore and
// Close. Every result is the work file the window reloads, read back by giflib.
#include <filesystem>

#include "tests/animation/blend_ops_fixture.h"

namespace test_blend_ops {

using namespace anim_test;

namespace {

// None of these colours occurs in the sixteen-entry palette below. A pixel that reads as one of
// them must have come from the picture put down.
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kKey = 0xFAFAFA;

// The entries run from (0, 255, 40) to (240, 15, 115), all different and within a byte. Tests that
// compare colours can therefore tell the entries apart even after a rebuilt frame has renumbered
// its palette.
std::vector<RGB> Sixteen() {
    std::vector<RGB> t;
    for (int i = 0; i < 16; ++i) t.push_back(RGB{uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(40 + i * 5)});
    return t;
}

// With no local palette the index refers to the screen's global one, and without a transparent
// index the frame is opaque. Tests overwrite delay, disposal or single pixels afterwards where
// they matter.
GLFrame Solid(int left, int top, int w, int h, uint8_t index) {
    GLFrame f;
    f.left = left;
    f.top = top;
    f.w = w;
    f.h = h;
    f.delay = 7;
    f.disposal = 1;
    // The width is widened to size_t before the multiplication, so the product is not formed in
    // int.
    f.px.assign(size_t(w) * h, index);
    return f;
}

// The screen has a palette but no frames yet; each test adds its own before writing the file.
GLAnim Screen(int w, int h) {
    GLAnim a;
    a.w = w;
    a.h = h;
    a.loops = 0;
    a.global = Sixteen();
    return a;
}

// A one-image background GIF of w x h, 80 colours in 5 x 5 blocks; its pixels as a picture.
std::string WriteBackground(AnimationTest& t, const std::string& name, int w, int h, clsDIB& picture) {
    GLAnim bg = Screen(w, h);
    // The sixteen colours are replaced by 128, a power of two as a GIF colour table needs,
    // although the pixels use only the first 80. Red is twice the index, up to 254, so no two
    // entries are the same colour.
    bg.global.clear();
    for (int i = 0; i < 128; ++i) bg.global.push_back(RGB{uint8_t(i * 2), uint8_t(255 - i * 2), uint8_t(i * 7 % 256)});
    GLFrame f = Solid(0, 0, w, h, 0);
    // On a 50 x 40 screen there are ten blocks across and eight down, so every block has its own
    // index: the last is 9 + 7 * 10 = 79. A frame cut from the wrong place then shows wrong
    // colours. On other sizes the modulo keeps the index below 80.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) f.px[size_t(y) * w + x] = uint8_t((x / 5 + (y / 5) * 10) % 80);
    f.delay = 0;
    f.disposal = 0;
    bg.frames.push_back(f);
    // The caller's bitmap is filled from the very pixels written to the file. It serves both as
    // the picture to float and as the reference the results are compared with.
    MakePicture(picture, w, h, [&](int x, int y) { return Ref(bg.global[f.px[size_t(y) * w + x]]); });
    return t.Write(name, bg);
}

}  // namespace

// ---- superimposing ----

// One frame per case, all ticked; a 10 x 10 red picture put down at (20, 20). A frame is rebuilt
// only when the picture covers some of it; sharing an edge or a corner is no overlap.
TEST_F(BlendOpsTest, OnlyFramesThePictureOverlapsAreRebuilt) {
    struct Case {
        const char* name;
        int left, top, w, h;
        bool rebuilt;
    };
    // The picture covers columns and rows 20 to 29. A frame starting at 30 only touches it, as
    // does one 8 wide starting at 12, whose last column is 19. The frame at (29, 29) shares the
    // single pixel (29, 29), and that is enough to have it rebuilt.
    const Case cases[] = {
        {"left", 2, 22, 12, 6, false},
        {"above", 22, 2, 6, 12, false},
        {"right", 36, 22, 10, 6, false},
        {"below", 22, 36, 6, 10, false},
        {"left and above", 2, 2, 12, 12, false},
        {"right and below", 36, 36, 10, 10, false},
        {"touching its right edge", 30, 20, 8, 10, false},
        {"touching its bottom edge", 20, 30, 10, 8, false},
        {"touching its left edge", 12, 20, 8, 10, false},
        {"touching its top edge", 20, 12, 10, 8, false},
        {"touching a corner", 30, 30, 6, 6, false},
        {"overlapping", 25, 25, 10, 10, true},
        {"inside the picture", 22, 22, 4, 4, true},
        {"around the picture", 10, 10, 30, 30, true},
        {"one pixel in", 29, 29, 5, 5, true},
    };
    GLAnim a = Screen(50, 50);
    a.comment = "blend me";
    int k = 0;
    for (const Case& c : cases) {
        // The fifteen cases get palette entries 1 to 15, one each. Delays rise from 5 and
        // disposals cycle through 0 to 3, so frames swapped or given each other's settings would
        // be noticed.
        GLFrame f = Solid(c.left, c.top, c.w, c.h, uint8_t(k % 15 + 1));
        f.delay = 5 + k;
        f.disposal = k % 4;
        a.frames.push_back(f);
        ++k;
    }
    const std::string path = Write("overlap.gif", a);
    GLAnim out;
    bool read = false;
    Blend(path, 1, [&](Dialog& d) {
        Ready(d);
        clsDIB red;
        MakePicture(red, 10, 10, [](int, int) { return kRed; });
        // The last argument says whether the colour of the top-left pixel is see-through. The
        // picture is one plain red, so with true the whole of it would vanish.
        FloatIncoming(d, red, 20, 20, false);
        d.cmdFixRegion.DoClick();
        // Fixing ends the floating state. Close can then go ahead without asking about a region
        // that is still loose.
        EXPECT_FALSE(d.ucViewport1.RegionMoveReady());
        read = CloseAndRead(d, out);
    });
    // The lambda's assertions cannot stop the test itself, so the outcome of reading the file is
    // carried out in a flag and checked here, before any frame is indexed.
    ASSERT_TRUE(read);
    EXPECT_TRUE(closedChanged);
    ASSERT_EQ(out.frames.size(), std::size(cases));
    EXPECT_EQ(out.global, a.global) << "frames still draw on the global palette";
    EXPECT_EQ(out.comment, "blend me");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const GLFrame& f = out.frames[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.left, c.left);
        EXPECT_EQ(f.top, c.top);
        EXPECT_EQ(f.w, c.w);
        EXPECT_EQ(f.delay, a.frames[i].delay);
        EXPECT_EQ(f.disposal, a.frames[i].disposal);
        // A frame that was left alone must match index by index, with no palette of its own. For a
        // rebuilt one only colours can be compared, because its new local palette may number them
        // differently.
        if (!c.rebuilt) {
            EXPECT_TRUE(f.local.empty());
            EXPECT_EQ(f.px, a.frames[i].px);
            continue;
        }
        EXPECT_FALSE(f.local.empty());
        // This is the first pixel of the overlap, counted from the frame's own corner. For the
        // frame at (25, 25) it is 25 - 25 = 0 each way, and for the one around the picture it is
        // 20 - 10 = 10.
        const int px = std::max(20, c.left) - c.left, py = std::max(20, c.top) - c.top;
        EXPECT_EQ(Ref(ColourAt(out, int(i), px, py)), kRed);
        // Only the 30 x 30 frame is wide enough to get here. Its corner lies at screen point (10,
        // 10), outside the picture, and must keep its old colour under the new palette.
        if (c.w > 20) {
            EXPECT_EQ(ColourAt(out, int(i), 0, 0), a.global[a.frames[i].px[0]]);
        }
    }
}

// A transparent frame on its own palette at an offset keeps its transparent colour (moved to
// entry 0) where the picture leaves it showing; a frame whose transparent pixels the picture
// covers entirely becomes opaque.
TEST_F(BlendOpsTest, TransparentColourFollowsTheColourNotTheIndex) {
    GLAnim a = Screen(30, 20);
    // The frame has its own eight colours and starts at (4, 3), so both the palette and the offset
    // differ from the screen's. Its left ten columns are transparent and the rest is entry 2.
    GLFrame own = Solid(4, 3, 20, 12, 2);
    for (int i = 0; i < 8; ++i) own.local.push_back(RGB{uint8_t(30 * i), 10, uint8_t(200 - 20 * i)});
    own.transparent = 5;
    for (int y = 0; y < own.h; ++y)
        for (int x = 0; x < 10; ++x) own.px[size_t(y) * own.w + x] = 5;
    // This frame fills the screen and is transparent only in columns 12 to 15 and rows 6 to 9. The
    // blue picture spans 12 to 17 and 5 to 10, so it hides every one of those pixels.
    GLFrame covered = Solid(0, 0, 30, 20, 7);
    covered.transparent = 3;
    for (int y = 6; y < 10; ++y)
        for (int x = 12; x < 16; ++x) covered.px[size_t(y) * 30 + x] = 3;
    covered.delay = 33;
    covered.disposal = 2;
    a.frames = {own, covered};
    const std::string path = Write("transparent.gif", a);
    GLAnim out;
    bool read = false;
    Blend(path, 1, [&](Dialog& d) {
        Ready(d);
        clsDIB blue;
        MakePicture(blue, 6, 6, [](int, int) { return kBlue; });
        // Put down at (12, 5), the picture covers columns 8 to 13 and rows 2 to 7 of the first
        // frame once its offset (4, 3) is taken off. The probes below count from the frame's
        // corner: (8, 2) and (13, 7) are the first and last blue pixels.
        FloatIncoming(d, blue, 12, 5, false);
        d.cmdFixRegion.DoClick();
        read = CloseAndRead(d, out);
    });
    ASSERT_TRUE(read);
    ASSERT_EQ(out.frames.size(), 2u);
    const GLFrame& f = out.frames[0];
    EXPECT_EQ(f.left, 4);
    EXPECT_EQ(f.top, 3);
    ASSERT_FALSE(f.local.empty());
    ASSERT_EQ(f.transparent, 0);
    // The old transparent entry 5 is (150, 10, 100). It has to move to the front together with its
    // colour; changing only the index to 0 would make some other colour see-through.
    EXPECT_EQ(f.local[0], own.local[5]) << "the old transparent colour, not the new entry 0";
    EXPECT_TRUE(TransparentAt(out, 0, 0, 0));
    EXPECT_TRUE(TransparentAt(out, 0, 9, 9)) << "below the picture";
    // Column 8 was transparent before, so this pixel shows that the picture makes the frame solid
    // wherever it lands.
    EXPECT_FALSE(TransparentAt(out, 0, 8, 2));
    EXPECT_EQ(Ref(ColourAt(out, 0, 8, 2)), kBlue);
    EXPECT_EQ(Ref(ColourAt(out, 0, 13, 7)), kBlue);
    // Column 15 is past both the transparent part and the picture, so entry 2 of the frame's own
    // palette must still be its colour.
    EXPECT_EQ(ColourAt(out, 0, 15, 0), own.local[2]);
    EXPECT_FALSE(TransparentAt(out, 0, 15, 0));

    const GLFrame& g = out.frames[1];
    // With no transparent pixel left, the frame must drop the setting altogether. A leftover index
    // could make one of the new colours see-through.
    EXPECT_EQ(g.transparent, -1) << "its transparent colour is gone";
    EXPECT_EQ(g.delay, 33);
    EXPECT_EQ(g.disposal, 2);
    EXPECT_EQ(Ref(ColourAt(out, 1, 13, 7)), kBlue);
    EXPECT_EQ(ColourAt(out, 1, 0, 0), a.global[7]);
}

// The top-left pixel's colour as see-through: under it the frame keeps its own pixels, its
// transparent ones transparent; without it the whole rectangle covers the frame.
TEST_F(BlendOpsTest, TopPixelColourLeavesTheFrameShowing) {
    for (bool topPixel : {true, false}) {
        SCOPED_TRACE(topPixel ? "top pixel see-through" : "opaque rectangle");
        GLAnim a = Screen(20, 20);
        GLFrame f = Solid(0, 0, 20, 20, 1);
        f.transparent = 4;
        for (int y = 0; y < 20; ++y)
            for (int x = 8; x < 10; ++x) f.px[size_t(y) * 20 + x] = 4;
        a.frames = {f};
        const std::string path = Write("toppixel.gif", a);
        GLAnim out;
        bool read = false;
        Blend(path, 1, [&](Dialog& d) {
            Ready(d);
            clsDIB pic;
            // The green square covers columns and rows 3 to 6 of the picture and the key colour
            // surrounds it, the top-left pixel included. Put down at (5, 5), the square covers 8
            // to 11 on the frame and so crosses the frame's transparent columns 8 and 9.
            MakePicture(pic, 10, 10, [](int x, int y) { return x >= 3 && x < 7 && y >= 3 && y < 7 ? kGreen : kKey; });
            FloatIncoming(d, pic, 5, 5, topPixel);
            d.cmdFixRegion.DoClick();
            read = CloseAndRead(d, out);
        });
        ASSERT_TRUE(read);
        ASSERT_EQ(out.frames.size(), 1u);
        // (9, 9) lies in a transparent column of the frame, yet green must show: the frame's
        // transparency matters only where the picture itself is see-through.
        EXPECT_EQ(Ref(ColourAt(out, 0, 9, 9)), kGreen);
        EXPECT_EQ(Ref(ColourAt(out, 0, 11, 11)), kGreen);
        if (topPixel) {
            EXPECT_EQ(ColourAt(out, 0, 5, 5), a.global[1]);
            EXPECT_EQ(ColourAt(out, 0, 14, 14), a.global[1]);
            // Here the two kinds of see-through meet. The picture's pixel has the key colour and
            // the frame's is transparent, so the result stays transparent and must not take on the
            // key colour.
            EXPECT_TRUE(TransparentAt(out, 0, 8, 5));
            EXPECT_TRUE(TransparentAt(out, 0, 9, 14));
            // The transparent entry is looked up through the frame's own index, and the colour it
            // stands for must be the one that index 4 had in the global palette.
            EXPECT_EQ(out.frames[0].local[size_t(out.frames[0].transparent)], a.global[4]);
        } else {
            EXPECT_EQ(Ref(ColourAt(out, 0, 5, 5)), kKey);
            EXPECT_EQ(Ref(ColourAt(out, 0, 8, 5)), kKey);
            EXPECT_FALSE(TransparentAt(out, 0, 8, 5));
            // The picture ends at row 14, so in row 15 the old transparent column is untouched
            // even when the rectangle is opaque.
            EXPECT_TRUE(TransparentAt(out, 0, 8, 15)) << "below the picture";
        }
        EXPECT_EQ(ColourAt(out, 0, 2, 2), a.global[1]);
    }
}

// The global palette goes only when no frame draws on it any more; an unticked frame is
// left alone.
TEST_F(BlendOpsTest, GlobalPaletteGoesWhenEveryFrameIsRebuilt) {
    struct Case {
        std::set<int> ticked;
        bool globalKept;
    };
    // Ticks are counted from 1. In the second case frame 2 is left out and goes on drawing on the
    // global palette, so that palette has to stay; dropping it would leave the frame without
    // colours.
    for (const Case& c : {Case{{1, 2, 3}, false}, Case{{1, 3}, true}}) {
        SCOPED_TRACE(c.ticked.size());
        GLAnim a = Screen(24, 18);
        a.frames = {Solid(0, 0, 24, 18, 3), Solid(0, 0, 24, 18, 4), Solid(2, 2, 20, 14, 5)};
        const std::string path = Write("ticks.gif", a);
        GLAnim out;
        bool read = false;
        Blend(path, 1, [&](Dialog& d) {
            Ready(d);
            Tick(d, c.ticked);
            clsDIB red;
            MakePicture(red, 5, 5, [](int, int) { return kRed; });
            FloatIncoming(d, red, 6, 6, false);
            d.cmdFixRegion.DoClick();
            read = CloseAndRead(d, out);
        });
        ASSERT_TRUE(read);
        ASSERT_EQ(out.frames.size(), 3u);
        EXPECT_EQ(!out.global.empty(), c.globalKept);
        for (int i = 0; i < 3; ++i) {
            if (c.ticked.count(i + 1)) {
                EXPECT_FALSE(out.frames[size_t(i)].local.empty());
                // The point counts from each frame's corner. For the third frame, which starts at
                // (2, 2), it is screen point (9, 9), still within the red square from 6 to 10, so
                // one probe serves all three frames.
                EXPECT_EQ(Ref(ColourAt(out, i, 7, 7)), kRed);
            } else {
                EXPECT_TRUE(out.frames[size_t(i)].local.empty());
                EXPECT_EQ(out.frames[size_t(i)].px, a.frames[size_t(i)].px);
            }
        }
    }
}

// A picture put down partly off the canvas: only its part over the frame is pasted.
TEST_F(BlendOpsTest, PicturePartlyOffTheCanvasPastesItsPartOverTheFrame) {
    struct Probe {
        int x, y;
        int px, py;  // the picture's pixel expected there, or -1: the frame's own colour
    };
    struct Case {
        int left, top;
        std::vector<Probe> probes;
    };
    // At (-4, -3) canvas point (0, 0) shows picture pixel (4, 3), and the picture's last pixel (9,
    // 9) lands on (5, 6). At (25, 15) only its first five columns and rows fit on the 30 x 20
    // canvas. The -1 probes sit one pixel outside the pasted part, to catch a piece cut one pixel
    // too large.
    const Case cases[] = {
        {-4, -3, {{0, 0, 4, 3}, {5, 6, 9, 9}, {6, 0, -1, -1}, {0, 7, -1, -1}}},
        {25, 15, {{25, 15, 0, 0}, {29, 19, 4, 4}, {24, 15, -1, -1}, {25, 14, -1, -1}}},
    };
    // Each of the 100 pixels has a colour of its own, so a pasted part that is offset shows at
    // once. At most 6 x 7 of them land on the frame, few enough for a GIF palette of 256 to hold
    // every colour exactly.
    auto colour = [](int x, int y) { return uint32_t(x * 20) | uint32_t(y * 20) << 8 | 0x640000u; };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
        GLAnim a = Screen(30, 20);
        a.frames = {Solid(0, 0, 30, 20, 1)};
        const std::string path = Write("edge.gif", a);
        GLAnim out;
        bool read = false;
        Blend(path, 1, [&](Dialog& d) {
            Ready(d);
            clsDIB pic;
            MakePicture(pic, 10, 10, colour);
            FloatIncoming(d, pic, c.left, c.top, false);
            d.cmdFixRegion.DoClick();
            read = CloseAndRead(d, out);
        });
        ASSERT_TRUE(read);
        ASSERT_EQ(out.frames.size(), 1u);
        EXPECT_EQ(out.frames[0].w, 30);
        for (const Probe& p : c.probes) {
            // A negative px chooses the frame's own colour. Both branches give a COLORREF, so the
            // one comparison below serves for pasted and untouched pixels.
            const uint32_t want = p.px < 0 ? Ref(a.global[1]) : colour(p.px, p.py);
            EXPECT_EQ(Ref(ColourAt(out, 0, p.x, p.y)), want) << p.x << "," << p.y;
        }
    }
}

// ---- adding a background ----

// The background becomes frame 1 (delay 10, disposal 1, opaque, own palette) and the screen its
// size; each old frame moves with the placement point, is clipped to the screen, and is rebuilt
// opaque over its part of the background with its own palette, disposal 2 and its delay.
TEST_F(BlendOpsTest, AddBackgroundRebuildsEveryFrameOverItsPartOfTheBackground) {
    struct Rect {
        int x, y, w, h;
    };
    struct Case {
        int placeX, placeY;
        Rect first, second;  // where the two old frames land
    };
    // The old screen is 20 x 16 and the new one 50 x 40. Placed at (-3, -2), the first frame loses
    // 3 columns and 2 rows and becomes 17 x 14 at the origin. Placed at (40, 30), the second
    // starts at (45, 34) and keeps 5 of its 8 columns but all 6 rows.
    const Case cases[] = {
        {7, 9, {7, 9, 20, 16}, {12, 13, 8, 6}},
        {-3, -2, {0, 0, 17, 14}, {2, 2, 8, 6}},
        {40, 30, {40, 30, 10, 10}, {45, 34, 5, 6}},
    };
    GLAnim a = Screen(20, 16);
    a.comment = "keep me";
    // The diagonal pattern changes with each step across or down, so a frame clipped on the left
    // or top but copied from its first pixel would not match.
    GLFrame first = Solid(0, 0, 20, 16, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) first.px[size_t(y) * 20 + x] = uint8_t((x + y) % 16);
    first.delay = 30;
    first.disposal = 0;
    // This frame brings its own palette, an offset and three transparent columns. Rebuilding has
    // to combine all three, with the background showing in those columns.
    GLFrame second = Solid(5, 4, 8, 6, 2);
    second.local = {RGB{9, 9, 9}, RGB{250, 0, 0}, RGB{0, 250, 0}, RGB{0, 0, 250}};
    second.transparent = 1;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 3; ++x) second.px[size_t(y) * 8 + x] = 1;
    // One pixel in the bottom-right corner differs from the fill, so a flipped or shifted copy is
    // noticed. The placement at (40, 30) clips it away.
    second.px[5 * 8 + 7] = 3;
    second.delay = 40;
    second.disposal = 1;
    a.frames = {first, second};
    const std::string path = Write("onbg.gif", a);

    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.placeX) + "," + std::to_string(c.placeY));
        clsDIB bg;
        const std::string bgPath = WriteBackground(*this, "bg.gif", 50, 40, bg);
        GLAnim out;
        bool read = false;
        std::string counts;
        Blend(path, 2, [&](Dialog& d) {
            Ready(d);
            FloatBackground(d, bgPath, bg, c.placeX, c.placeY);
            d.cmdFixRegion.DoClick();
            // The caption is read before Close. It keeps the original count of 2 beside the
            // current 3, which includes the background.
            counts = d.lblCurrentFrameCount.Caption();
            read = CloseAndRead(d, out);
        });
        ASSERT_TRUE(read);
        EXPECT_EQ(counts, "Orig Total:  2    Current:  3");
        EXPECT_EQ(out.w, 50);
        EXPECT_EQ(out.h, 40);
        // Every frame, the background included, now has a local palette, so the global one has no
        // user left and must be gone.
        EXPECT_TRUE(out.global.empty());
        EXPECT_EQ(out.comment, "keep me");
        ASSERT_EQ(out.frames.size(), 3u);
        const GLFrame& b = out.frames[0];
        EXPECT_EQ(b.w, 50);
        EXPECT_EQ(b.h, 40);
        EXPECT_EQ(b.delay, 10);
        EXPECT_EQ(b.disposal, 1);
        EXPECT_EQ(b.transparent, -1);
        EXPECT_FALSE(b.local.empty());
        // Every third pixel each way is enough here, as the blocks are 5 x 5 and none can fall
        // between the samples.
        for (int y = 0; y < 40; y += 3)
            for (int x = 0; x < 50; x += 3) ASSERT_EQ(Ref(ColourAt(out, 0, x, y)), gdi::GetPixel(bg.DIBhDC(), x, y));

        const Rect want[2] = {c.first, c.second};
        for (int n = 1; n <= 2; ++n) {
            SCOPED_TRACE(n);
            const GLFrame& f = out.frames[size_t(n)];
            const GLFrame& old = a.frames[size_t(n - 1)];
            const Rect& r = want[n - 1];
            EXPECT_EQ(f.left, r.x);
            EXPECT_EQ(f.top, r.y);
            ASSERT_EQ(f.w, r.w);
            ASSERT_EQ(f.h, r.h);
            EXPECT_EQ(f.delay, old.delay);
            EXPECT_EQ(f.disposal, 2);
            EXPECT_EQ(f.transparent, -1);
            EXPECT_FALSE(f.local.empty());
            // The old frame's pixel at this screen point, or the background under its see-through ones.
            for (int y = 0; y < f.h; ++y)
                for (int x = 0; x < f.w; ++x) {
                    const int sx = r.x + x, sy = r.y + y;
                    // This goes back from the screen to the old frame by taking off the placement
                    // and then the frame's own offset. Placed at (-3, -2), screen point (0, 0)
                    // gives pixel (3, 2) of the first frame, so the clipped columns and rows are
                    // skipped. The sizes asserted above keep the index within the old pixels.
                    const int ox = sx - c.placeX - old.left, oy = sy - c.placeY - old.top;
                    const uint8_t i = old.px[size_t(oy) * old.w + ox];
                    const uint32_t expect = old.transparent >= 0 && i == old.transparent
                                                ? gdi::GetPixel(bg.DIBhDC(), sx, sy)
                                                : Ref(old.local.empty() ? a.global[i] : old.local[i]);
                    ASSERT_EQ(Ref(ColourAt(out, n, x, y)), expect) << x << "," << y;
                }
        }
    }
}

// A full animation has no room for the background: refused before anything changes.
TEST_F(BlendOpsTest, AddBackgroundIsRefusedAtTheFrameLimit) {
    GLAnim a = Screen(4, 4);
    // The animation is filled to exactly the limit, so the one extra frame a background needs is
    // one too many. On the 4 x 4 screen the 10 x 10 background is itself large enough, which
    // leaves the frame count as the only obstacle.
    for (int k = 0; k < clsGIF::MaxGIFFrames; ++k) a.frames.push_back(Solid(0, 0, 4, 4, uint8_t(k % 16)));
    const std::string path = Write("full.gif", a);
    GLAnim out;
    bool read = false;
    Blend(path, 2, [&](Dialog& d) {
        Ready(d);
        clsDIB bg;
        const std::string bgPath = WriteBackground(*this, "bg.gif", 10, 10, bg);
        FloatBackground(d, bgPath, bg, 1, 1);
        d.cmdFixRegion.DoClick();
        // The dialog's animation is looked at right after the refusal and before Close: neither
        // the count nor the screen size may have changed, although placing a background would
        // alter both.
        EXPECT_EQ(d.cGIF->FramesCount(), clsGIF::MaxGIFFrames);
        EXPECT_EQ(d.cGIF->BgdWidth(), 4);
        read = CloseAndRead(d, out);
    });
    const Box* refusal = FindBox("An animated GIF holds at most 120 frames");
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->title, Dialog::BoxTitle);
    // The limit must be found before the insertion is tried. Otherwise the general message about a
    // failed insertion, or one with an error number, would appear as well.
    EXPECT_FALSE(Shown("Failed to insert background image."));
    EXPECT_EQ(FindBox("Error: 00"), nullptr);
    ASSERT_TRUE(read);
    ASSERT_EQ(out.frames.size(), size_t(clsGIF::MaxGIFFrames));
    EXPECT_EQ(out.w, 4);
    EXPECT_EQ(out.frames[5].px, a.frames[5].px);
}

// ---- frames that cannot be rebuilt ----

// With the one-image work file impossible to write, no frame can be rebuilt: each stays as it
// was and the run says which.
TEST_F(BlendOpsTest, FramesThatFailToRebuildStayAsTheyWereAndAreNamed) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        boxes.clear();
        GLAnim a = Screen(20, 16);
        a.frames = {Solid(0, 0, 20, 16, 3), Solid(2, 2, 10, 8, 6)};
        const std::string path = Write("stuck.gif", a);
        // A directory takes the name of the file that each rebuild writes, so opening that name
        // for writing fails. This makes every frame fail without touching the dialog's code.
        std::filesystem::create_directory(basOrvikMain::TempFolder + "tmpSuperimposeLocal.gif");
        GLAnim out;
        bool read = false;
        Blend(path, mode, [&](Dialog& d) {
            Ready(d);
            clsDIB bg;
            if (mode == 1) {
                MakePicture(bg, 6, 6, [](int, int) { return kRed; });
                FloatIncoming(d, bg, 3, 3, false);
            } else {
                const std::string bgPath = WriteBackground(*this, "bg.gif", 30, 30, bg);
                FloatBackground(d, bgPath, bg, 4, 5);
            }
            d.cmdFixRegion.DoClick();
            read = CloseAndRead(d, out);
        });
        // The directory has to go before the asserts below, since a failed one would leave the
        // test and block the rebuilds of the tests that follow.
        std::filesystem::remove(basOrvikMain::TempFolder + "tmpSuperimposeLocal.gif");
        const Box* told = FindBox("Failed to rebuild frame(s) ");
        ASSERT_NE(told, nullptr);
        // The numbers are those of the finished animation. In mode 2 the background has been
        // inserted as frame 1, so the two old frames are named 2 and 3.
        EXPECT_EQ(told->prompt, mode == 1 ? "Failed to rebuild frame(s) 1, 2; they are left as they were."
                                          : "Failed to rebuild frame(s) 2, 3; they are left as they were.");
        ASSERT_TRUE(read);
        // This is the index of the first old frame in the result: the background sits before it in
        // mode 2 and nothing does in mode 1.
        const size_t first = mode == 1 ? 0 : 1;
        ASSERT_EQ(out.frames.size(), first + 2);
        // The global palette stays in both modes, even with a background that has its own. The
        // frames kept their old indexes and would lose their colours without it.
        EXPECT_EQ(out.global, a.global) << "the frames still draw on it";
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_TRUE(out.frames[first + i].local.empty());
            EXPECT_EQ(out.frames[first + i].px, a.frames[i].px);
        }
        if (mode == 2) {
            // Moving a frame does not depend on rebuilding it. With the placement at (4, 5), the
            // second frame goes from (2, 2) to (6, 7) although its pixels are the old ones.
            EXPECT_EQ(out.frames[1].left, 4);
            EXPECT_EQ(out.frames[2].left, 6);
            EXPECT_EQ(out.frames[2].top, 7);
        }
    }
}

// ---- fixing ----

TEST_F(BlendOpsTest, FixingWithNothingFloatingOnlySaysSo) {
    // Each mode has its own wording, and the button stays enabled afterwards so that the user can
    // bring in a picture and press it again.
    for (int mode : {1, 2}) {
        boxes.clear();
        const std::string path = Write("plain.gif", Frames(2, 20, 16));
        Blend(path, mode, [&](Dialog& d) {
            Ready(d);
            d.cmdFixRegion.DoClick();
            EXPECT_TRUE(d.cmdFixRegion.Enabled());
            EXPECT_EQ(d.cGIF->FramesCount(), 2);
        });
        ASSERT_EQ(boxes.size(), 1u) << mode;
        EXPECT_EQ(boxes[0].prompt,
                  mode == 1 ? "No incoming image to superimpose yet" : "No incoming image to add background yet");
        EXPECT_EQ(boxes[0].title, "Orvik Paint") << "no title of its own";
    }
}

// ---- Restore and Close ----

TEST_F(BlendOpsTest, RestoreThrowsTheWorkAway) {
    const GLAnim a = Frames(3, 20, 16);
    const std::string path = Write("restore.gif", a);
    Blend(
        path, 1,
        [&](Dialog& d) {
            Ready(d);
            clsDIB red;
            MakePicture(red, 8, 8, [](int, int) { return kRed; });
            FloatIncoming(d, red, 2, 2, false);
            d.cmdFixRegion.DoClick();
            // Frame 1 has to be changed first, or the checks after Restore would pass with nothing
            // to undo. The dialog's animation counts frames from 1.
            ASSERT_TRUE(d.cGIF->LocalPaletteUsed(1));
            d.cmdOperation[2].DoClick();
            EXPECT_EQ(d.WorkDone, 0);
            EXPECT_FALSE(d.ucViewport1.RegionMoveReady());
            // The incoming bitmap is released along with the work, so the next picture starts from
            // nothing and both source buttons can be enabled again.
            EXPECT_FALSE(d.DIBincoming.DIBhDIB());
            EXPECT_FALSE(d.cmdOperation[2].Enabled());
            EXPECT_TRUE(d.cmdFixRegion.Enabled());
            EXPECT_TRUE(d.cmdSuperImpose[0].Enabled());
            EXPECT_TRUE(d.cmdSuperImpose[1].Enabled());
            EXPECT_TRUE(d.cmdOperation[0].Enabled());
            EXPECT_EQ(d.lblCurrentFrameCount.Caption(), "Orig Total:  3    Current:  3");
            ASSERT_EQ(d.cGIF->FramesCount(), 3);
            // The dialog counts from 1 and the test's own list from 0, hence n - 1. Equal pixel
            // indexes without a local palette mean the frames came back as they were, not merely
            // with similar colours.
            for (int n = 1; n <= 3; ++n) {
                EXPECT_FALSE(d.cGIF->LocalPaletteUsed(n));
                EXPECT_EQ(giffx::FramePixels(*d.cGIF, n), a.frames[size_t(n - 1)].px);
            }
            d.cmdOperation[3].DoClick();
            EXPECT_FALSE(d.Loaded());
            // Work that has been restored counts as no work, so Close reports no change.
            EXPECT_FALSE(Changed(d));
        },
        [&](frmOrvikGIFani& w) {
            // The second function gets the window after the dialog has closed and shows that the
            // restored work never reached it.
            EXPECT_EQ(giffx::FramePixels(*w.cGIF, 1), a.frames[0].px);
            EXPECT_FALSE(w.cGIF->LocalPaletteUsed(1));
        });
    // Nothing floats and nothing is left to lose by then, so neither Restore nor Close has a
    // reason to ask.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(BlendOpsTest, RestoreWhileThePictureFloatsPutsItAway) {
    const GLAnim a = Frames(2, 20, 16);
    const std::string path = Write("floatrestore.gif", a);
    Blend(path, 1, [&](Dialog& d) {
        Ready(d);
        clsDIB red;
        MakePicture(red, 8, 8, [](int, int) { return kRed; });
        FloatIncoming(d, red, 2, 2, false);
        // Restore is pressed without fixing first. It has to end the floating state itself and
        // bring the canvas from selecting a region back to scrolling by hand, or the next drag
        // would still move a region.
        d.cmdOperation[2].DoClick();
        EXPECT_FALSE(d.ucViewport1.RegionMoveReady());
        EXPECT_EQ(d.ucViewport1.CanvasOp(), CanvasOpHandScroll);
        EXPECT_EQ(d.WorkDone, 0);
        EXPECT_EQ(giffx::FramePixels(*d.cGIF, 1), a.frames[0].px);
    });
}

// Close's answer: changed and the animation in the work file only after work; otherwise
// nothing, and the work file goes.
TEST_F(BlendOpsTest, CloseAnswersOneOnlyAfterWork) {
    for (bool work : {false, true}) {
        SCOPED_TRACE(work);
        const GLAnim a = Frames(2, 20, 16);
        const std::string path = Write("close.gif", a);
        bool changed = false;
        std::string spec;
        bool fileLeft = false;
        Blend(
            path, 1,
            [&](Dialog& d) {
                Ready(d);
                if (work) {
                    clsDIB red;
                    MakePicture(red, 4, 4, [](int, int) { return kRed; });
                    FloatIncoming(d, red, 0, 0, false);
                    d.cmdFixRegion.DoClick();
                }
                // Close is pressed here directly rather than through the helper that also reads
                // the file. The answer and the file can then be looked at between the dialog's
                // closing and the window's taking the work over.
                d.cmdOperation[3].DoClick();
                EXPECT_FALSE(d.Loaded());
                changed = Changed(d);
                spec = d.Request ? d.Request->workFile : std::string();
                // The file is checked inside this function, before the window has its turn.
                fileLeft = basOrvikMain::FileExists(WorkFilePath());
            },
            [&](frmOrvikGIFani& w) {
                EXPECT_EQ(w.cGIF->LocalPaletteUsed(1), work) << "the window took the work over";
            });
        EXPECT_EQ(changed, work);
        // The path is the same with or without work, so it tells nothing about the result. A
        // caller has to go by the changed flag, and only then is there a file to load.
        EXPECT_EQ(spec, WorkFilePath());
        EXPECT_EQ(fileLeft, work);
    }
}

TEST_F(BlendOpsTest, CloseWhileThePictureFloatsAsksFirst) {
    for (int reply : {forms::vbNo, forms::vbYes}) {
        SCOPED_TRACE(reply);
        boxes.clear();
        // The reply is captured by value, so each round's handler keeps its own answer to the
        // question.
        answer = [reply](const std::string&) { return reply; };
        const GLAnim a = Frames(2, 20, 16);
        const std::string path = Write("ask.gif", a);
        Blend(
            path, 1,
            [&](Dialog& d) {
                Ready(d);
                clsDIB red;
                MakePicture(red, 4, 4, [](int, int) { return kRed; });
                FloatIncoming(d, red, 3, 3, false);
                d.cmdOperation[3].DoClick();
                // With No everything stays as it was: the dialog is open, the picture still floats
                // and the work file is kept. With Yes the dialog closes, reports no change and
                // removes the file, because a picture that was never fixed is not work.
                if (reply == forms::vbNo) {
                    EXPECT_TRUE(d.Loaded());
                    EXPECT_TRUE(d.ucViewport1.RegionMoveReady());
                    EXPECT_FALSE(Changed(d));
                    EXPECT_TRUE(basOrvikMain::FileExists(WorkFilePath()));
                    // Answering No again would keep the dialog open for good, so the handler is
                    // replaced before the second click.
                    answer = [](const std::string&) { return forms::vbYes; };
                    d.cmdOperation[3].DoClick();  // the fixture's way out
                } else {
                    EXPECT_FALSE(d.Loaded());
                    EXPECT_FALSE(Changed(d));
                    EXPECT_FALSE(basOrvikMain::FileExists(WorkFilePath()));
                }
            },
            [&](frmOrvikGIFani& w) { EXPECT_EQ(giffx::FramePixels(*w.cGIF, 1), a.frames[0].px); });
        // The No round asks twice, so the number of boxes is left open and the first one is
        // examined.
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].prompt, "Region not fixed yet.  Abort the operation?.");
        EXPECT_EQ(boxes[0].title, Dialog::BoxTitle);
        EXPECT_EQ(boxes[0].flags, forms::vbYesNo | forms::vbQuestion);
    }
}

// A reload that fails leaves the dialog's copy empty: Close must not hand that back.
TEST_F(BlendOpsTest, CloseHandsNothingBackAfterAFailedReload) {
    const GLAnim a = Frames(3, 20, 16);
    const std::string path = Write("lost.gif", a);
    // It starts as true, so the false expected at the end has to come from the dialog's answer and
    // not from a Close that was never reached.
    bool changed = true;
    Blend(
        path, 1,
        [&](Dialog& d) {
            Ready(d);
            clsDIB red;
            MakePicture(red, 8, 8, [](int, int) { return kRed; });
            FloatIncoming(d, red, 2, 2, false);
            d.cmdFixRegion.DoClick();
            // The picture is fixed first so that there is work to hand back. Then the work file is
            // overwritten with 200 equal bytes, which hold no GIF header, and the reload done by
            // Restore has to fail.
            testutil::WriteFile(d.WorkFile, testutil::Bytes(200, 0x47));
            d.cmdOperation[2].DoClick();
            // The failed reload has already emptied the dialog's animation. If Close still
            // reported a change, the window would exchange its three frames for none.
            EXPECT_EQ(d.cGIF->FramesCount(), 0);
            d.cmdOperation[3].DoClick();
            EXPECT_FALSE(d.Loaded());
            changed = Changed(d);
        },
        [&](frmOrvikGIFani& w) {
            ASSERT_EQ(w.cGIF->FramesCount(), 3);
            EXPECT_EQ(giffx::FramePixels(*w.cGIF, 1), a.frames[0].px);
        });
    EXPECT_FALSE(changed);
    ASSERT_NE(FindBox("Failed to restore."), nullptr);
    EXPECT_EQ(FindBox("Failed to restore.")->title, Dialog::BoxTitle);
    // Close must not even try to save the empty animation, so the message for a failed save may
    // not appear beside the one from Restore.
    EXPECT_EQ(FindBox("Failed to save processed image"), nullptr);
}

// Close clicked, or the close box, while a run yields: the answer is empty at once, the run
// stops at that frame and the dialog closes after it, its animation and bitmaps intact until then.
TEST_F(BlendOpsTest, CloseDuringARunClosesAfterIt) {
    struct Way {
        const char* name;
        std::function<void(Dialog&)> close;
    } ways[] = {
        {"Close", [](Dialog& d) { d.cmdOperation[3].DoClick(); }},
        {"close box", [](Dialog& d) { EXPECT_FALSE(d.UserClose()); }},
    };
    for (const Way& way : ways) {
        for (int mode : {1, 2}) {
            SCOPED_TRACE(way.name);
            SCOPED_TRACE(mode);
            const GLAnim a = Frames(4, 20, 16);
            const std::string path = Write("busy.gif", a);
            Blend(
                path, mode,
                [&](Dialog& d) {
                    Ready(d);
                    clsDIB pic;
                    if (mode == 1) {
                        MakePicture(pic, 8, 8, [](int, int) { return kRed; });
                        FloatIncoming(d, pic, 2, 2, false);
                    } else {
                        const std::string bgPath = WriteBackground(*this, "bg.gif", 30, 30, pic);
                        FloatBackground(d, bgPath, pic, 2, 2);
                    }
                    // The flag proves that the close really fell into a run. If the run never
                    // yielded, the checks after it would say nothing about closing in the middle.
                    bool clicked = false;
                    {
                        AtYield close([&] {
                            // A yield outside a run is passed over by answering false. The close
                            // is done at the first yield with Busy set, and true then says that
                            // the job is finished.
                            if (!d.Busy) return false;
                            clicked = true;
                            way.close(d);
                            // The dialog must still be loaded at this point, because the run
                            // underneath goes on using its animation and bitmaps once the yield
                            // returns.
                            EXPECT_TRUE(d.Loaded()) << "not under the running operation";
                            EXPECT_FALSE(Changed(d));
                            return true;
                        });
                        d.cmdFixRegion.DoClick();
                    }
                    EXPECT_TRUE(clicked);
                    // By the time the click on the fixing button returns, the run has stopped and
                    // the dialog has closed by itself, with no second click. Busy must be back at
                    // 0 as well.
                    EXPECT_FALSE(d.Loaded());
                    EXPECT_EQ(d.Busy, 0);
                    EXPECT_FALSE(Changed(d));
                },
                [&](frmOrvikGIFani& w) {
                    // A half-finished run may not leak into the window. In mode 2 the background
                    // would have made five frames and a width of 30, so four frames and 20 show
                    // that nothing was handed over.
                    ASSERT_EQ(w.cGIF->FramesCount(), 4);
                    EXPECT_EQ(w.cGIF->BgdWidth(), 20);
                    EXPECT_EQ(giffx::FramePixels(*w.cGIF, 1), a.frames[0].px);
                });
        }
    }
}

}  // namespace test_blend_ops

// Frame operations of the animation on files written by giflib and read by our reader: order,
// records moving with their control records, limits, and failures that leave everything as it was.
#include "gif_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace test_gif_frames {

using namespace giffx;

namespace {

// The indices matter to the tests: 0 is black, 1 white, 2 red and 3 green. White at 1 is what
// blank frames are checked against, and red and green serve as transparent colours that are looked
// up again in other tables.
const std::vector<RGB> kGlobal = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0}};
const std::string kPad(120, 'c');  // keeps small fixtures above the reader's minimum length

GLFrame Frame(int w, int h, int delay, uint8_t fill) {
    GLFrame f;
    f.w = w;
    f.h = h;
    f.delay = delay;
    f.px.assign(size_t(w) * h, fill);
    // This overwrites the fill value, so fill only sets where the cycle starts: with fill 2 the
    // pixels run 2, 3, 0, 1, 2 and so on. The indices stay in 0 to 3, which is why the palettes
    // used with these frames have four entries.
    for (int i = 0; i < w * h; ++i) f.px[size_t(i)] = uint8_t((fill + i) % 4);
    return f;
}

// n frames on the global palette, frame k with delay 10 k, k - 1 as its first pixel and its own
// position (k, 2 k).
GLAnim Numbered(int n) {
    GLAnim a;
    a.w = 16;
    a.h = 12;
    a.global = kGlobal;
    a.comment = kPad;
    for (int k = 1; k <= n; ++k) {
        // The width also depends on k: 5, 6, 4, 5 for k = 1 to 4. From k = 5 on, the frame reaches
        // below the 12-row screen, as top 10 plus 3 rows is 13.
        GLFrame f = Frame(4 + k % 3, 3, 10 * k, uint8_t((k - 1) % 4));
        f.left = k;
        f.top = 2 * k;
        a.frames.push_back(f);
    }
    return a;
}

// gtest's ASSERT macros need a function returning void. A failure here returns from this helper
// only, and the calling test goes on with g as it stands.
void Load(clsGIF& g, const GLAnim& a, const std::string& name) {
    std::string p = WorkPath(name);
    ASSERT_TRUE(WriteWithGiflib(p, a));
    ASSERT_EQ(g.LoadFromGIFFile(p), 0);  // giflib takes the name GIF_OK for its own value
    ASSERT_EQ(g.FramesCount(), int(a.frames.size()));
}

// Recovers the original frame numbers from the delays, since Numbered gives frame k the delay 10
// k. A new frame that borrows its neighbour's delay therefore shows up as a repeated number: {1,
// 1, 2} after an insertion beside frame 1.
std::vector<int> Order(clsGIF& g) {
    std::vector<int> v;
    for (int n = 1; n <= g.FramesCount(); ++n) v.push_back(g.FrameDelay(n) / 10);
    return v;
}

// Everything a failed operation must leave as it was.
struct Snapshot {
    int count = 0;
    std::string version;
    int16_t sw = 0, sh = 0;
    uint16_t loops = 0;
    bool globalExists = false;
    int16_t globalEntries = 0;
    Bytes global;
    struct F {
        int16_t delay, left, top, entries;
        uint8_t disposal, tindex;
        bool transp, local;
        Bytes pal, px;
        // The defaulted comparison covers each member, here and in the outer struct. A member
        // added later is compared without further work, but it must also be filled in Take, or
        // both sides would hold the same default.
        bool operator==(const F&) const = default;
    };
    std::vector<F> frames;
    bool operator==(const Snapshot&) const = default;
};

// Copies palettes and pixels into its own buffers rather than keeping pointers, so the snapshot
// stays as it was while the animation is changed afterwards.
Snapshot Take(clsGIF& g) {
    Snapshot s;
    s.count = g.FramesCount();
    s.version = g.GIFVersion();
    s.sw = g.BgdWidth();
    s.sh = g.BgdHeight();
    s.loops = g.NetscapeLoops();
    s.globalExists = g.GlobalPaletteExists();
    s.globalEntries = g.GlobalPaletteEntries();
    // The whole table of 256 entries of 4 bytes is taken whatever the entry count says, so a
    // change beyond the used entries, or in a table that is switched off, is noticed too.
    s.global.assign(g.GlobalPalettePtr(), g.GlobalPalettePtr() + 1024);
    for (int n = 1; n <= g.FramesCount(); ++n) {
        // Aggregate initialisation: the values must come in the order in which F declares its
        // members.
        Snapshot::F f{g.FrameDelay(n),
                      g.FrameLeft(n),
                      g.FrameTop(n),
                      g.LocalPaletteEntries(n),
                      g.FrameDisposalMethod(n),
                      g.FrameTransparentColorIndex(n),
                      g.FrameUseTransparentColor(n),
                      g.LocalPaletteUsed(n),
                      Bytes(g.LocalPalettePtr(n), g.LocalPalettePtr(n) + 1024),
                      FramePixels(g, n)};
        s.frames.push_back(f);
    }
    return s;
}

// Entries are 4 bytes with blue first, so the bytes are turned round to give red, green, blue. It
// can be used on a frame without a table of its own as well; the renumbering test reads the global
// red that way.
Bytes Colour(clsGIF& g, int n, int i) {
    const uint8_t* p = g.LocalPalettePtr(n) + size_t(i) * 4;
    return Bytes{p[2], p[1], p[0]};
}

}  // namespace

// ---------- reordering ----------

TEST(GifFrames, MoveUpAndDownAtTheEndsChangeNothing) {
    clsGIF g;
    Load(g, Numbered(4), "ends.gif");
    Snapshot before = Take(g);
    // Both positions are valid, but frame 1 has nothing above it and frame 4 nothing below it to
    // change places with.
    g.FrameMoveUp(1);
    g.FrameMoveDown(4);
    EXPECT_TRUE(Take(g) == before);
}

TEST(GifFrames, MovesResetFrameOnePosition) {
    struct Case {
        const char* what;
        int op, arg;
        std::vector<int> order;
    };
    // Moving 3 up and moving 2 down exchange the same pair, and so do the last two cases, so each
    // pair of cases must give one order.
    const Case cases[] = {
        {"up 3", 0, 3, {1, 3, 2, 4}},
        {"down 2", 1, 2, {1, 3, 2, 4}},
        {"up 2", 0, 2, {2, 1, 3, 4}},
        {"down 1", 1, 1, {2, 1, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsGIF g;
        Load(g, Numbered(4), "moves.gif");
        if (c.op == 0)
            g.FrameMoveUp(c.arg);
        else
            g.FrameMoveDown(c.arg);
        EXPECT_EQ(Order(g), c.order);
        // Numbered puts frame 1 at (1, 2), so zero here is the work of the move. It is expected
        // even in the first two cases, where frame 1 itself stays in place.
        EXPECT_EQ(g.FrameLeft(1), 0);
        EXPECT_EQ(g.FrameTop(1), 0);
    }
}

TEST(GifFrames, MoveToShiftsTheFramesBetween) {
    struct Case {
        int from, to;
        std::vector<int> order;
    };
    // Moving 5 to 2 pushes frames 2 to 4 one place down; moving 2 to 5 pulls frames 3 to 5 one
    // place up. The last two cases do the same across the full range.
    const Case cases[] = {
        {5, 2, {1, 5, 2, 3, 4, 6}},
        {2, 5, {1, 3, 4, 5, 2, 6}},
        {1, 6, {2, 3, 4, 5, 6, 1}},
        {6, 1, {6, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from * 10 + c.to);
        clsGIF g;
        Load(g, Numbered(6), "moveto.gif");
        EXPECT_TRUE(g.FrameMoveTo(c.from, c.to));
        EXPECT_EQ(Order(g), c.order);
        EXPECT_EQ(g.FrameLeft(1), 0);
        EXPECT_EQ(g.FrameTop(1), 0);
        // The other frames keep their own positions, except the old frame 1 pushed down from
        // position 1, which was reset there.
        for (int n = 2; n <= 6; ++n) {
            // k is the original number of the frame now at n. With 6 moved to 1, n = 2 gives k = 1
            // and left 0; with 1 moved to 6, n = 6 also gives k = 1, but that frame still has its
            // left of 1.
            int k = c.order[size_t(n - 1)];
            EXPECT_EQ(g.FrameLeft(n), (k == 1 && c.to == 1) ? 0 : k);
        }
    }
}

TEST(GifFrames, SwapKeepsPositions) {
    clsGIF g;
    Load(g, Numbered(4), "swap.gif");
    EXPECT_TRUE(g.FrameSwap(1, 3));
    EXPECT_EQ(Order(g), (std::vector<int>{3, 2, 1, 4}));
    // Unlike the moves, a swap resets nothing: old frame 3 brings its (3, 6) to position 1, and
    // old frame 1 takes its left of 1 to position 3.
    EXPECT_EQ(g.FrameLeft(1), 3);
    EXPECT_EQ(g.FrameTop(1), 6);
    EXPECT_EQ(g.FrameLeft(3), 1);
}

TEST(GifFrames, RecordsMoveWithTheirControlRecords) {
    GLAnim a = Numbered(3);
    // The giflib side counts frames from 0 and the animation class from 1, so frames[1] is frame 2
    // below.
    a.frames[1].transparent = 2;
    a.frames[1].disposal = 3;
    a.frames[1].local = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    clsGIF g;
    Load(g, a, "records.gif");
    // Read before the move, as position 2 holds another frame afterwards.
    Bytes px = FramePixels(g, 2);
    EXPECT_TRUE(g.FrameMoveTo(2, 3));
    EXPECT_EQ(g.FrameDelay(3), 20);
    EXPECT_TRUE(g.FrameUseTransparentColor(3));
    EXPECT_EQ(g.FrameTransparentColorIndex(3), 2);
    EXPECT_EQ(g.FrameDisposalMethod(3), 3);
    EXPECT_TRUE(g.LocalPaletteUsed(3));
    EXPECT_EQ(Colour(g, 3, 1), (Bytes{4, 5, 6}));
    EXPECT_EQ(FramePixels(g, 3), px);
    // Frame 2 was built 4 + 2 % 3 = 6 wide.
    EXPECT_EQ(g.FrameWidth(3), 6);
    // Old frame 3 is now at position 2. It was opaque and used the global palette, so a
    // transparency flag or local table left behind in the slot would show here.
    EXPECT_FALSE(g.FrameUseTransparentColor(2));
    EXPECT_FALSE(g.LocalPaletteUsed(2));
}

TEST(GifFrames, OutOfRangeArgumentsFailAndChangeNothing) {
    clsGIF g;
    Load(g, Numbered(3), "range.gif");
    Snapshot before = Take(g);
    // With three frames the pairs cover zero, negative and too large positions on either side.
    // Equal positions count as failures too, even where they are in range, as with {1, 1} and {3,
    // 3}.
    const int pairs[][2] = {{0, 1}, {1, 0}, {1, 1}, {2, 4}, {4, 2}, {-1, 2}, {3, 3}};
    for (auto& p : pairs) {
        EXPECT_FALSE(g.FrameSwap(p[0], p[1]));
        EXPECT_FALSE(g.FrameMoveTo(p[0], p[1]));
        EXPECT_FALSE(g.FrameCopy(p[0], p[1]));
    }
    // An insertion accepts positions 1 to count + 1, here 1 to 4, while a replacement needs an
    // existing frame, 1 to 3. The file named below is a good one, so the position alone makes
    // those calls fail.
    EXPECT_FALSE(g.FrameInsertBlank(0, 4, 4));
    EXPECT_FALSE(g.FrameInsertBlank(5, 4, 4));
    EXPECT_FALSE(g.FrameReplaceImage(WorkPath("range.gif"), 4));
    EXPECT_FALSE(g.FrameInsertImage(WorkPath("range.gif"), 5));
    // These calls have no result checked here; the snapshot comparison shows that they ignored the
    // bad positions.
    g.FrameDelete(0);
    g.FrameDelete(4);
    g.FrameMoveUp(9);
    g.FrameMoveDown(-2);
    EXPECT_TRUE(Take(g) == before);
}

// ---------- delete and copy ----------

TEST(GifFrames, DeleteMovesLaterFramesUp) {
    clsGIF g;
    Load(g, Numbered(4), "delete.gif");
    g.FrameDelete(2);
    EXPECT_EQ(g.FramesCount(), 3);
    EXPECT_EQ(Order(g), (std::vector<int>{1, 3, 4}));
    // Positions are counted anew after each deletion. Position 1 still holds original frame 1
    // here, so 3 and 4 remain.
    g.FrameDelete(1);
    EXPECT_EQ(Order(g), (std::vector<int>{3, 4}));
    EXPECT_EQ(g.FrameLeft(1), 3);  // not reset by a deletion
}

TEST(GifFrames, DeletingTheLastFrameKeepsScreenAndPalette) {
    clsGIF g;
    Load(g, Numbered(2), "delall.gif");
    Bytes global(g.GlobalPalettePtr(), g.GlobalPalettePtr() + 1024);
    g.FrameDelete(2);
    g.FrameDelete(1);
    EXPECT_EQ(g.FramesCount(), 0);
    // The list holds one element even when there are no frames, so its size must not be taken for
    // the frame count.
    EXPECT_EQ(g.FrameListSize(), 1u);
    EXPECT_EQ(g.BgdWidth(), 16);
    EXPECT_EQ(g.BgdHeight(), 12);
    EXPECT_TRUE(g.GlobalPaletteExists());
    EXPECT_EQ(Bytes(g.GlobalPalettePtr(), g.GlobalPalettePtr() + 1024), global);
    EXPECT_EQ(g.CommentText(), kPad);
    // And the empty animation takes a new frame.
    EXPECT_TRUE(g.FrameInsertBlank(1, 0, 0));
    EXPECT_EQ(g.FramesCount(), 1);
    EXPECT_EQ(g.FrameWidth(1), 16);
}

TEST(GifFrames, CopyOfATransparentFrameIsIndependent) {
    GLAnim a = Numbered(3);
    a.frames[0].transparent = 1;
    a.frames[0].left = 0;
    a.frames[0].top = 0;
    clsGIF g;
    Load(g, a, "copy.gif");
    // The target must start out opaque, otherwise the checks after the copy could not show that
    // the transparency came from frame 1.
    ASSERT_FALSE(g.FrameUseTransparentColor(3));
    EXPECT_TRUE(g.FrameCopy(1, 3));
    EXPECT_TRUE(g.FrameUseTransparentColor(3));
    EXPECT_EQ(g.FrameTransparentColorIndex(3), 1);
    EXPECT_EQ(g.FrameDelay(3), 10);
    EXPECT_EQ(g.FrameWidth(3), g.FrameWidth(1));
    Bytes px = FramePixels(g, 1);
    EXPECT_EQ(FramePixels(g, 3), px);
    for (int y = 0; y < g.FrameHeight(1); ++y)
        for (int x = 0; x < g.FrameWidth(1); ++x) {
            EXPECT_EQ(MaskBit(g, 3, x, y), MaskBit(g, 1, x, y));
            // The mask bit is set exactly where the pixel has the transparent index, 1 in this
            // case.
            EXPECT_EQ(MaskBit(g, 3, x, y), px[size_t(y * g.FrameWidth(1) + x)] == 1);
        }
    EXPECT_NE(g.FrameDIBXOR(3), g.FrameDIBXOR(1));
    // Changes one byte of the source frame after the copy. An exclusive or with 3 alters the index
    // but keeps it within the four entries, and frame 3 must not follow.
    g.FrameDIBXOR(1)->DIBBitsPtr()[0] ^= 3;
    EXPECT_EQ(FramePixels(g, 3), px);
}

TEST(GifFrames, CopyOntoFrameOneTakesThePosition) {
    clsGIF g;
    Load(g, Numbered(3), "copy1.gif");
    // The source comes first and the target second. Frame 1 ends up at (3, 6), so a copy onto
    // position 1 skips the reset that the moves make.
    EXPECT_TRUE(g.FrameCopy(3, 1));
    EXPECT_EQ(g.FrameLeft(1), 3);
    EXPECT_EQ(g.FrameTop(1), 6);
    EXPECT_EQ(g.FrameDelay(1), 30);
}

// ---------- blank frames ----------

TEST(GifFrames, BlankFrameTakesTheScreenSize) {
    GLAnim a = Numbered(2);
    a.w = 320;
    a.h = 200;
    clsGIF g;
    Load(g, a, "blank.gif");
    // Position 1 has no frame before it, so the delay of 10 is that of the old frame 1, which now
    // follows the blank one.
    EXPECT_TRUE(g.FrameInsertBlank(1, 0, 0));
    EXPECT_EQ(g.FramesCount(), 3);
    EXPECT_EQ(g.FrameWidth(1), 320);
    EXPECT_EQ(g.FrameHeight(1), 200);
    EXPECT_EQ(g.FrameDelay(1), 10);
    EXPECT_EQ(Order(g), (std::vector<int>{1, 1, 2}));
    // White is entry 1 of the global palette: the blank frame is white.
    EXPECT_FALSE(g.LocalPaletteUsed(1));
    EXPECT_FALSE(g.FrameUseTransparentColor(1));
    EXPECT_EQ(FramePixels(g, 1), Bytes(320 * 200, 1));
    // Inserted later, it takes the delay of the frame before it.
    EXPECT_TRUE(g.FrameInsertBlank(4, 5, 7));
    EXPECT_EQ(g.FrameDelay(4), 20);
    EXPECT_EQ(g.FrameWidth(4), 5);
    EXPECT_EQ(g.FrameHeight(4), 7);
    EXPECT_EQ(g.BgdWidth(), 320);
}

TEST(GifFrames, BlankFrameOnAnEmptyAnimation) {
    clsGIF g;
    g.ClearUp();
    // With no frames and a cleared screen there is no size to borrow, so 0 by 0 is refused. A
    // single zero side is refused as well.
    EXPECT_FALSE(g.FrameInsertBlank(1, 0, 0));
    EXPECT_FALSE(g.FrameInsertBlank(1, 10, 0));
    EXPECT_EQ(g.FramesCount(), 0);
    // Without a global palette the blank frame has to carry its own table. White is then entry 0
    // of that table, so the 60 pixels of the 10 x 6 frame are index 0.
    g.GlobalPaletteExists(false);
    EXPECT_TRUE(g.FrameInsertBlank(1, 10, 6));
    EXPECT_EQ(g.FramesCount(), 1);
    // The first frame of an empty animation sets the screen size.
    EXPECT_EQ(g.BgdWidth(), 10);
    EXPECT_EQ(g.BgdHeight(), 6);
    EXPECT_TRUE(g.LocalPaletteUsed(1));
    EXPECT_EQ(Colour(g, 1, 0), (Bytes{255, 255, 255}));
    EXPECT_EQ(FramePixels(g, 1), Bytes(60, 0));
    EXPECT_EQ(g.LocalPaletteEntries(1), 256);
}

TEST(GifFrames, BlankFrameAfterATransparentFrame) {
    // Global palette: the same transparent index.
    {
        GLAnim a = Numbered(2);
        a.frames[1].transparent = 3;
        clsGIF g;
        Load(g, a, "blankt.gif");
        // The neighbour is frame 2, whose transparent index is 3. The blank frame is filled with
        // that index, so all 16 pixels are transparent.
        EXPECT_TRUE(g.FrameInsertBlank(3, 4, 4));
        EXPECT_TRUE(g.FrameUseTransparentColor(3));
        EXPECT_EQ(g.FrameTransparentColorIndex(3), 3);
        EXPECT_EQ(FramePixels(g, 3), Bytes(16, 3));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_TRUE(MaskBit(g, 3, x, y));
    }
    // Own tables: index 0 holding the neighbour's transparent colour.
    {
        GLAnim a = Numbered(2);
        a.global.clear();
        for (auto& f : a.frames) f.local = {{9, 9, 9}, {1, 2, 3}, {40, 50, 60}, {7, 7, 7}};
        a.frames[1].transparent = 2;
        clsGIF g;
        Load(g, a, "blanktl.gif");
        ASSERT_FALSE(g.GlobalPaletteExists());
        EXPECT_TRUE(g.FrameInsertBlank(3, 4, 4));
        EXPECT_TRUE(g.LocalPaletteUsed(3));
        EXPECT_TRUE(g.FrameUseTransparentColor(3));
        // The neighbour's index is 2, yet the new table puts the colour at 0. The two frames agree
        // in transparent colour, not in index.
        EXPECT_EQ(g.FrameTransparentColorIndex(3), 0);
        EXPECT_EQ(Colour(g, 3, 0), (Bytes{40, 50, 60}));
        EXPECT_EQ(g.FrameTransparentColor(3), g.FrameTransparentColor(2));
        EXPECT_EQ(FramePixels(g, 3), Bytes(16, 0));
        EXPECT_TRUE(MaskBit(g, 3, 2, 2));
        // At position 1 the neighbour is the old frame 1, which is opaque: white.
        EXPECT_TRUE(g.FrameInsertBlank(1, 3, 3));
        EXPECT_FALSE(g.FrameUseTransparentColor(1));
        EXPECT_EQ(Colour(g, 1, 0), (Bytes{255, 255, 255}));
    }
}

TEST(GifFrames, BlankFrameWithoutWhiteInTheGlobalPalette) {
    GLAnim a = Numbered(1);
    a.global = {{10, 10, 10}, {20, 20, 20}, {30, 30, 30}, {40, 40, 40}};
    clsGIF g;
    Load(g, a, "nowhite.gif");
    EXPECT_TRUE(g.FrameInsertBlank(2, 3, 2));
    // No entry is white, so the six pixels fall back to index 0.
    EXPECT_EQ(FramePixels(g, 2), Bytes(6, 0));
}

TEST(GifFrames, BlankFramesStopAtTheFrameLimit) {
    clsGIF g;
    Load(g, Numbered(1), "limit.gif");
    // Each call appends at count + 1, starting from the one loaded frame. The literal 120 below
    // also pins the value of the constant.
    for (int n = 2; n <= clsGIF::MaxGIFFrames; ++n) ASSERT_TRUE(g.FrameInsertBlank(n, 2, 2));
    EXPECT_EQ(g.FramesCount(), 120);
    // Position 121 would be the next valid one for appending and position 1 is valid at any count,
    // so both refusals come from the limit.
    EXPECT_FALSE(g.FrameInsertBlank(121, 2, 2));
    EXPECT_FALSE(g.FrameInsertBlank(1, 2, 2));
    GLAnim one = Numbered(1);
    ASSERT_TRUE(WriteWithGiflib(WorkPath("one.gif"), one));
    EXPECT_FALSE(g.FrameInsertImage(WorkPath("one.gif"), 2));
    EXPECT_EQ(g.FramesCount(), 120);
    // Later frames keep to the reader's limits for images after the first.
    g.FrameDelete(120);
    EXPECT_FALSE(g.FrameInsertBlank(2, 2001, 10));
    EXPECT_FALSE(g.FrameInsertBlank(2, 2000, 1501));
    EXPECT_TRUE(g.FrameInsertBlank(2, 2000, 1500));
}

// ---------- images from files ----------

namespace {

// Builds a file whose single image has its own table and whose two-entry global table shares no
// colour with kGlobal. The pixels cycle through the local table from fill, so local must not be
// empty: its size is the divisor.
GLAnim OneImage(int sw, int sh, int w, int h, const std::vector<RGB>& local, uint8_t fill = 0) {
    GLAnim a;
    a.w = sw;
    a.h = sh;
    a.comment = kPad;
    a.global = {{1, 1, 1}, {2, 2, 2}};
    GLFrame f;
    f.w = w;
    f.h = h;
    f.local = local;
    f.px.resize(size_t(w) * h);
    for (size_t i = 0; i < f.px.size(); ++i) f.px[i] = uint8_t((fill + i) % local.size());
    a.frames.push_back(f);
    return a;
}

// Only red, entry 3, also occurs in kGlobal, where it is entry 2. The other three colours keep an
// image with this table from being renumbered to the global palette.
const std::vector<RGB> kOther = {{200, 10, 10}, {10, 200, 10}, {10, 10, 200}, {255, 0, 0}};

}  // namespace

TEST(GifFrames, InsertImageKeepsItsOwnTable) {
    GLAnim a = Numbered(3);
    a.loops = 5;
    clsGIF g;
    Load(g, a, "ins.gif");
    ASSERT_TRUE(WriteWithGiflib(WorkPath("other.gif"), OneImage(40, 30, 6, 5, kOther)));
    Bytes global(g.GlobalPalettePtr(), g.GlobalPalettePtr() + 1024);
    EXPECT_TRUE(g.FrameInsertImage(WorkPath("other.gif"), 2));
    EXPECT_EQ(g.FramesCount(), 4);
    EXPECT_EQ(Order(g), (std::vector<int>{1, 1, 2, 3}));  // the delay of frame 1
    EXPECT_TRUE(g.LocalPaletteUsed(2));
    EXPECT_EQ(g.LocalPaletteEntries(2), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Colour(g, 2, i), (Bytes{kOther[size_t(i)].r, kOther[size_t(i)].g, kOther[size_t(i)].b}));
    EXPECT_EQ(g.FrameWidth(2), 6);
    // The position is not borrowed along with the delay: frame 1 before it has a left of 1, and
    // the frame it pushes down has 2.
    EXPECT_EQ(g.FrameLeft(2), 0);
    // The animation's own fields stay.
    EXPECT_EQ(g.BgdWidth(), 16);
    EXPECT_EQ(g.NetscapeLoops(), 5);
    EXPECT_EQ(g.GlobalPaletteEntries(), 4);
    EXPECT_EQ(Bytes(g.GlobalPalettePtr(), g.GlobalPalettePtr() + 1024), global);
}

TEST(GifFrames, InsertImageWhoseColoursAreGlobalIsRenumbered) {
    GLAnim a = Numbered(2);
    clsGIF g;
    Load(g, a, "insg.gif");
    // The same colours as the global palette in another order.
    std::vector<RGB> shuffled = {kGlobal[3], kGlobal[1], kGlobal[0], kGlobal[2]};
    GLAnim o = OneImage(16, 12, 4, 2, shuffled);
    ASSERT_TRUE(WriteWithGiflib(WorkPath("shuf.gif"), o));
    EXPECT_TRUE(g.FrameInsertImage(WorkPath("shuf.gif"), 3));
    EXPECT_FALSE(g.LocalPaletteUsed(3));
    Bytes px = FramePixels(g, 3);
    // Entry i of the shuffled table is entry map[i] of the global palette: shuffled[0] is green,
    // which is global entry 3. Each file pixel goes through this map once.
    const int map[4] = {3, 1, 0, 2};
    for (size_t i = 0; i < px.size(); ++i) EXPECT_EQ(px[i], map[o.frames[0].px[i]]);
    EXPECT_EQ(Colour(g, 3, 2), (Bytes{255, 0, 0}));
}

TEST(GifFrames, InsertImageAtOneOfATransparentAnimation) {
    GLAnim a = Numbered(2);
    // Entry 0 is black, which the inserted file also contains. If the transparency were taken
    // over, those black pixels would vanish.
    a.frames[0].transparent = 0;
    clsGIF g;
    Load(g, a, "ins1.gif");
    std::vector<RGB> pal = {{0, 0, 0}, {9, 9, 9}};
    ASSERT_TRUE(WriteWithGiflib(WorkPath("black.gif"), OneImage(16, 12, 4, 4, pal)));
    EXPECT_TRUE(g.FrameInsertImage(WorkPath("black.gif"), 1));
    EXPECT_FALSE(g.FrameUseTransparentColor(1));
    // Old frame 1 has a delay of 10, so unlike a blank frame at position 1, the inserted image
    // does not take the delay of the frame it pushes down.
    EXPECT_EQ(g.FrameDelay(1), 20);
    EXPECT_EQ(g.FrameDisposalMethod(1), 0);
    // Its black pixels show black: the mask is empty and the colour table is the file's.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_FALSE(MaskBit(g, 1, x, y));
    std::vector<uint8_t> table;
    g.FrameDIBXOR(1)->GetPaletteFromDIB8BPP(table);
    ASSERT_GE(table.size(), 8u);
    // Byte 4 is the first byte of entry 1, the grey of the file. Entry 1 of the global palette
    // would give 255.
    EXPECT_EQ(table[4], 9);
    EXPECT_EQ(Order(g)[1], 1);
    EXPECT_TRUE(g.FrameUseTransparentColor(2));
}

TEST(GifFrames, InsertIntoAnEmptyAnimationAdoptsTheFile) {
    clsGIF g;
    g.ClearUp();
    GLAnim o = OneImage(40, 30, 6, 5, kOther);
    o.loops = 7;
    ASSERT_TRUE(WriteWithGiflib(WorkPath("first.gif"), o));
    // With no frames, the insertion acts like opening the file: screen size, loop count and global
    // palette come from it, whereas an animation that has frames keeps its own.
    EXPECT_TRUE(g.FrameInsertImage(WorkPath("first.gif"), 1));
    EXPECT_EQ(g.FramesCount(), 1);
    EXPECT_EQ(g.BgdWidth(), 40);
    EXPECT_EQ(g.BgdHeight(), 30);
    EXPECT_EQ(g.NetscapeLoops(), 7);
    EXPECT_EQ(g.GIFVersion(), "89a");
    EXPECT_TRUE(g.GlobalPaletteExists());
    EXPECT_EQ(g.FrameDelay(1), 20);
    EXPECT_TRUE(g.LocalPaletteUsed(1));
}

TEST(GifFrames, InsertImageScreenLimit) {
    struct Case {
        int sw, sh;
        bool ok;
    };
    // The cases fit a limit on area, not on sides: 2000 x 1500 and 3000 x 1000 are both 3,000,000
    // pixels and pass, while 3000 x 1001 is 3,003,000 and fails. The image itself is only 3 x 3,
    // so the screen decides.
    const Case cases[] = {{2000, 1500, true}, {2001, 1500, false}, {1500, 2000, true}, {3000, 1000, true},
                          {3000, 1001, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sw * 10000 + c.sh);
        clsGIF g;
        Load(g, Numbered(2), "scr.gif");
        ASSERT_TRUE(WriteWithGiflib(WorkPath("big.gif"), OneImage(c.sw, c.sh, 3, 3, kOther)));
        EXPECT_EQ(g.FrameInsertImage(WorkPath("big.gif"), 3), c.ok);
        EXPECT_EQ(g.FramesCount(), c.ok ? 3 : 2);
    }
}

TEST(GifFrames, InsertedImageKeepsTheLaterImageLimits) {
    // A screen of 2001 x 4 is far below the area limit, so the refusals below come from the image
    // width of 2001.
    ASSERT_TRUE(WriteWithGiflib(WorkPath("wide.gif"), OneImage(2001, 4, 2001, 4, kOther)));
    clsGIF g;
    Load(g, Numbered(2), "lim.gif");
    Snapshot before = Take(g);
    EXPECT_FALSE(g.FrameInsertImage(WorkPath("wide.gif"), 2));
    EXPECT_FALSE(g.FrameReplaceImage(WorkPath("wide.gif"), 2));
    EXPECT_TRUE(Take(g) == before);
    // As the only frame it is a first image.
    clsGIF e;
    e.ClearUp();
    EXPECT_TRUE(e.FrameInsertImage(WorkPath("wide.gif"), 1));
    EXPECT_EQ(e.FrameWidth(1), 2001);
}

namespace {

// Files the insert and replace must refuse, each with the document left alone.
std::vector<std::pair<std::string, Bytes>> BadFiles() {
    std::vector<std::pair<std::string, Bytes>> v;
    GLAnim o = OneImage(40, 40, 40, 40, kOther);
    // A less regular pattern than the plain cycle of OneImage, which gives the compressor less to
    // shorten and the cuts below more data to fall into.
    for (size_t i = 0; i < o.frames[0].px.size(); ++i) o.frames[0].px[i] = uint8_t((i * 7 + i / 13) % 4);
    o.comment.clear();
    WriteWithGiflib(WorkPath("good.gif"), o);
    Bytes good = ReadFile(WorkPath("good.gif"));
    // Empty bytes mean that the test writes no file at all.
    v.push_back({"missing", {}});
    v.push_back({"short", Bytes(good.begin(), good.begin() + 60)});
    Bytes cut(good.begin(), good.end() - 40);
    v.push_back({"truncated data", cut});
    Bytes sig = good;
    sig[0] = 'X';
    v.push_back({"no signature", sig});
    Bytes ver = good;
    // Byte 4 is the middle character of the version, so the file claims to be 88a.
    ver[4] = '8';
    v.push_back({"unknown version", ver});
    Bytes huge = good;
    // Bytes 6 to 9 hold the screen width and height, low byte first, so each becomes 0x7F7F, or
    // 32,639.
    huge[6] = huge[7] = huge[8] = huge[9] = 0x7F;
    v.push_back({"huge screen", huge});
    // Hand-built: image descriptor of 30,000 x 30,000, then one of code size 12.
    Bytes h = {'G', 'I', 'F', '8', '9', 'a', 10, 0, 10, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    Bytes big = h;
    // The size bytes 0x30, 0x75 are low byte first: 0x7530 is 30,000. The data after them is only
    // two bytes long, so the size is claimed, not backed by pixels.
    Bytes d1 = {0x2C, 0, 0, 0, 0, 0x30, 0x75, 0x30, 0x75, 0, 2, 2, 0x4C, 0x01, 0};
    big.insert(big.end(), d1.begin(), d1.end());
    // Zero padding lifts the file above the reader's minimum length, so that it is not refused for
    // being short before its descriptor is looked at.
    big.resize(120, 0);
    big.push_back(0x3B);
    v.push_back({"huge image", big});
    Bytes c12 = h;
    // GIF codes are at most 12 bits wide, and the first codes are one bit wider than the stated
    // code size, so 12 would call for 13 bits.
    Bytes d2 = {0x2C, 0, 0, 0, 0, 4, 0, 4, 0, 0, 12, 2, 0x4C, 0x01, 0, 0x3B};
    c12.insert(c12.end(), d2.begin(), d2.end());
    c12.resize(130, 0);
    v.push_back({"code size 12", c12});
    Bytes none = h;
    none.resize(130, 0);
    none.push_back(0x3B);
    v.push_back({"no image", none});
    return v;
}

}  // namespace

TEST(GifFrames, HostileFilesLeaveTheAnimationUnchanged) {
    for (auto& [what, bytes] : BadFiles()) {
        SCOPED_TRACE(what);
        std::string p = WorkPath("bad.gif");
        // Clears what an earlier case or run left behind; the missing-file case depends on it.
        std::filesystem::remove(p);
        if (!bytes.empty()) WriteFile(p, bytes);
        // Transparency and a loop count give the snapshot values other than the defaults, so a
        // reset to defaults would be noticed.
        GLAnim a = Numbered(3);
        a.frames[1].transparent = 2;
        a.loops = 3;
        clsGIF g;
        Load(g, a, "victim.gif");
        Snapshot before = Take(g);
        EXPECT_FALSE(g.FrameInsertImage(p, 2));
        EXPECT_TRUE(Take(g) == before);
        EXPECT_FALSE(g.FrameReplaceImage(p, 2));
        EXPECT_TRUE(Take(g) == before);
        // Position 4 is count + 1, a valid place to append, so the failure must come from the
        // file.
        EXPECT_FALSE(g.FrameInsertImage(p, 4));
        EXPECT_TRUE(Take(g) == before);
    }
}

TEST(GifFrames, ReplaceImageKeepsTheFrameSettings) {
    GLAnim a = Numbered(3);
    a.frames[1].transparent = 2;  // red
    a.frames[1].disposal = 2;
    a.loops = 4;
    clsGIF g;
    Load(g, a, "repl.gif");
    // The replacement's table holds red at entry 3; it is larger than the screen.
    ASSERT_TRUE(WriteWithGiflib(WorkPath("repl_src.gif"), OneImage(50, 40, 30, 20, kOther, 1)));
    Bytes global(g.GlobalPalettePtr(), g.GlobalPalettePtr() + 1024);
    EXPECT_TRUE(g.FrameReplaceImage(WorkPath("repl_src.gif"), 2));
    EXPECT_EQ(g.FramesCount(), 3);
    EXPECT_EQ(g.FrameWidth(2), 30);
    EXPECT_EQ(g.FrameHeight(2), 20);
    EXPECT_EQ(g.FrameDelay(2), 20);
    EXPECT_EQ(g.FrameDisposalMethod(2), 2);
    EXPECT_EQ(g.FrameLeft(2), 2);
    EXPECT_EQ(g.FrameTop(2), 4);
    EXPECT_TRUE(g.LocalPaletteUsed(2));
    EXPECT_TRUE(g.FrameUseTransparentColor(2));
    // The transparent colour is kept, not the index: red was entry 2 of the global palette and is
    // entry 3 of the new table. The mask has to follow the new index, as the loop at the end
    // checks.
    EXPECT_EQ(g.FrameTransparentColorIndex(2), 3);
    // Red is in the low byte of the colour value.
    EXPECT_EQ(g.FrameTransparentColor(2), 0x0000FFu);
    EXPECT_EQ(g.BgdWidth(), 16);
    EXPECT_EQ(g.BgdHeight(), 12);
    EXPECT_EQ(g.NetscapeLoops(), 4);
    EXPECT_EQ(Bytes(g.GlobalPalettePtr(), g.GlobalPalettePtr() + 1024), global);
    Bytes px = FramePixels(g, 2);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) EXPECT_EQ(MaskBit(g, 2, x, y), px[size_t(y * 30 + x)] == 3);
}

TEST(GifFrames, InsertImageIntoATransparentAnimationFindsTheColour) {
    GLAnim a = Numbered(2);
    a.frames[0].transparent = 3;  // green
    clsGIF g;
    Load(g, a, "inst.gif");
    std::vector<RGB> pal = {{9, 9, 9}, {0, 255, 0}, {7, 7, 7}, {5, 5, 5}};
    ASSERT_TRUE(WriteWithGiflib(WorkPath("green.gif"), OneImage(16, 12, 4, 4, pal)));
    // Frame 2, just before the new position, is opaque; only frame 1 is transparent. The green
    // searched for in the file's table therefore comes from frame 1.
    EXPECT_TRUE(g.FrameInsertImage(WorkPath("green.gif"), 3));
    EXPECT_TRUE(g.FrameUseTransparentColor(3));
    EXPECT_EQ(g.FrameTransparentColor(3), 0x00FF00u);
    // Its colours are not all in the global palette: it keeps its own table, index 1.
    EXPECT_TRUE(g.LocalPaletteUsed(3));
    EXPECT_EQ(g.FrameTransparentColorIndex(3), 1);
    EXPECT_EQ(g.FrameDelay(3), 20);
    Bytes px = FramePixels(g, 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(MaskBit(g, 3, x, y), px[size_t(y * 4 + x)] == 1);
}

// The animation window swaps a freshly read animation into the object that every dialog holds.
TEST(GifFrames, SwapAnimationExchangesEverythingTheFileHolds) {
    GLAnim a = Numbered(3), b = Numbered(5);
    a.comment = kPad + "first";
    b.comment = kPad + "second";
    b.loops = 7;
    clsGIF g, h;
    Load(g, a, "swap_a.gif");
    Load(h, b, "swap_b.gif");
    const std::vector<int> orderA = Order(g), orderB = Order(h);
    // Taken before the swap, so that the pointer can be compared with what g holds afterwards.
    clsDIB* frameOfB = h.FrameDIBXOR(2);
    g.SwapAnimation(h);
    EXPECT_EQ(g.FramesCount(), 5);
    EXPECT_EQ(h.FramesCount(), 3);
    EXPECT_EQ(Order(g), orderB);
    EXPECT_EQ(Order(h), orderA);
    EXPECT_EQ(g.CommentText(), kPad + "second");
    EXPECT_EQ(h.CommentText(), kPad + "first");
    EXPECT_EQ(g.NetscapeLoops(), 7);
    // The frames themselves move, not copies of them.
    EXPECT_EQ(g.FrameDIBXOR(2), frameOfB);
    // And the object still writes: the saved file is the swapped-in animation.
    ASSERT_TRUE(g.Save(WorkPath("swap_out.gif")));
    GLAnim back;
    // giflib reads the result back, so the check does not rest on our own reader.
    ASSERT_TRUE(ReadWithGiflib(WorkPath("swap_out.gif"), back));
    EXPECT_EQ(back.frames.size(), 5u);
    EXPECT_EQ(back.loops, 7);
}

// The size rule for images after the first: what the reader takes is what callers may install.
TEST(GifFrames, LaterImageSizeRule) {
    struct Case {
        int w, h;
        // Two limits show here: 2001 x 1 fails on its side although its area is tiny, and 2000 x
        // 1501 fails on its area of 3,002,000 although both sides pass.
        bool ok;
    } cases[] = {{1, 1, true},    {2000, 1500, true}, {1500, 2000, true}, {2001, 1, false}, {1, 2001, false},
                 {2000, 1501, false}, {0, 10, false}, {10, 0, false},     {-5, 10, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(clsGIF::LaterImageSizeAllowed(c.w, c.h), c.ok) << c.w << " x " << c.h;
        // The reader agrees on a second image of that size (sizes a file can hold).
        if (c.w < 1 || c.h < 1 || c.w > 2001 || c.h > 2001) continue;
        GLAnim a;
        // Large enough to hold each tested image. At 4,410,000 pixels it is above what an
        // insertion accepts as a screen, but loading a file takes it.
        a.w = 2100;
        a.h = 2100;
        a.global = {RGB{0, 0, 0}, RGB{255, 255, 255}};
        a.comment = std::string(120, 'x');  // above the reader's smallest file
        for (int k = 0; k < 2; ++k) {
            GLFrame f;
            // The first image is always 4 x 4, so the tested size falls on the second one, where
            // the rule for later images applies.
            f.w = k ? c.w : 4;
            f.h = k ? c.h : 4;
            f.px.assign(size_t(f.w) * f.h, 1);
            a.frames.push_back(f);
        }
        const std::string path = WorkPath("later_size.gif");
        ASSERT_TRUE(WriteWithGiflib(path, a));
        clsGIF g;
        EXPECT_EQ(g.LoadFromGIFFile(path) == 0, c.ok) << c.w << " x " << c.h;
    }
}

}  // namespace test_gif_frames

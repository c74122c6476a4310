// Palette changes of an animation on small giflib-written fixtures: exact palettes and indices.
#include "codecs/clsPal.h"
#include "gif_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace test_gif_palette {

using namespace giffx;

namespace {

// Drives the palette operations of clsGIF end to end: a test describes an animation in memory, has
// it written to a GIF and loaded back, edits a palette, then checks palette bytes and pixel
// indices. Colours live in two places, the global palette and a slot of 256 four-byte entries per
// frame, and a frame on the global palette is expected to hold a matching copy in its slot. Frames
// are numbered from 1. Where an edit must not alter the picture, the displayed colours are taken
// before it and compared afterwards, since the indices themselves may change.
const std::string kPad(120, 'p');

// The ASSERT macros need a void function, and a failure returns from this helper only: the calling
// test goes on with whatever g then holds. The frame count is compared because the tests go on to
// address frames by number.
void Load(clsGIF& g, const GLAnim& a, const std::string& name) {
    std::string p = WorkPath(name);
    ASSERT_TRUE(WriteWithGiflib(p, a));
    ASSERT_EQ(g.LoadFromGIFFile(p), 0);  // giflib takes the name GIF_OK for its own value
    ASSERT_EQ(g.FramesCount(), int(a.frames.size()));
}

// The local table stays empty, which puts the frame on the global palette; a test that wants a
// table of its own fills f.local afterwards. A transparent index of -1 means an opaque frame.
GLFrame Frame(int w, int h, const Bytes& px, int transparent = -1) {
    GLFrame f;
    f.w = w;
    f.h = h;
    f.px = px;
    f.transparent = transparent;
    return f;
}

// Pixels count up and wrap at modulo, so Seq(16, 8) gives 0 to 7 twice. With modulo at most 256
// each value fits its byte, and a changed index can be traced back to its pixel position.
Bytes Seq(int n, int modulo) {
    Bytes b(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) b[size_t(i)] = uint8_t(i % modulo);
    return b;
}

// The product must stay below 256 or the cast wraps and shades repeat: Greys(31, 8) ends at 240
// and Greys(16, 10) at 150. Distinct shades let a single channel identify an entry.
std::vector<RGB> Greys(int n, int step = 8) {
    std::vector<RGB> v;
    for (int i = 0; i < n; ++i) v.push_back({uint8_t(i * step), uint8_t(i * step), uint8_t(i * step)});
    return v;
}

// Slot entries take four bytes in the order blue, green, red and one more that is not read here,
// so entry 3 starts at byte 12 and its red is byte 14.
RGB SlotRGB(const uint8_t* slot, int i) { return {slot[i * 4 + 2], slot[i * 4 + 1], slot[i * 4]}; }
bool Same(RGB a, RGB b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The colour each pixel of a frame shows, or none for a transparent pixel.
std::vector<int> Shown(clsGIF& g, int n) {
    Bytes px = FramePixels(g, n);
    std::vector<int> v;
    // The frame's slot is read when it has its own table or when there is no global palette to
    // fall back on; otherwise the global palette itself is read, so the result does not depend on
    // the copy in the slot.
    const uint8_t* slot = g.LocalPaletteUsed(n) || !g.GlobalPaletteExists() ? g.LocalPalettePtr(n) : g.GlobalPalettePtr();
    for (uint8_t p : px) {
        if (g.FrameUseTransparentColor(n) && p == g.FrameTransparentColorIndex(n)) {
            // Packed colours run from 0 to 0xFFFFFF, so -1 cannot be mistaken for one. A
            // transparent pixel compares equal even when its index or the colour behind it has
            // changed.
            v.push_back(-1);
        } else {
            RGB c = SlotRGB(slot, p);
            v.push_back(c.r << 16 | c.g << 8 | c.b);
        }
    }
    return v;
}

}  // namespace

TEST(GifPalette, PaletteSizeForCount) {
    // Counts round up to the next power of two and are held between 2 and 256: 9 gives 16, 128
    // stays 128, 129 gives 256, and both -5 and 300 end at the limits.
    const int cases[][2] = {{-5, 2}, {0, 2}, {1, 2}, {2, 2},   {3, 4},    {4, 4},    {5, 8},    {8, 8},
                            {9, 16}, {16, 16}, {17, 32}, {33, 64}, {65, 128}, {128, 128}, {129, 256}, {300, 256}};
    for (auto& c : cases) EXPECT_EQ(clsGIF::PaletteSizeForCount(c[0]), c[1]) << c[0];
}

TEST(GifPalette, ShiftIndicesTables) {
    clsDIB d;
    ASSERT_TRUE(d.CreateBlankDIB(8, 2, 8, 0xFFFFFF, true));
    // Sixteen pixels take the values 0 to 15 once each, so after a shift the pixel row reads as
    // the whole old-to-new index table. The shift works in place, hence the refill before each
    // case. Rows are addressed through BytesPerScanline, as a DIB row may be longer than its
    // width.
    auto fill = [&] {
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 8; ++x) d.DIBBitsPtr()[y * d.BytesPerScanline() + x] = uint8_t(y * 8 + x);
    };
    auto row = [&] {
        Bytes b;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 8; ++x) b.push_back(d.DIBBitsPtr()[y * d.BytesPerScanline() + x]);
        return b;
    };
    fill();
    // Moving entry 5 to 0 turns index 5 into 0 and pushes 0 to 4 up by one; 6 and above lie
    // outside the moved range and stay.
    clsGIF::ShiftIndicesForMove(d, 5, 0);
    EXPECT_EQ(row(), (Bytes{1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    fill();
    // In the other direction the entries between close the gap downwards: 2 becomes 6, and 3 to 6
    // become 2 to 5.
    clsGIF::ShiftIndicesForMove(d, 2, 6);
    EXPECT_EQ(row(), (Bytes{0, 1, 6, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    fill();
    // Pixels of the deleted entry 3 go to the replacement, and every index above 3 drops by one.
    // The replacement 7 is itself above the gap, so those pixels end at 6, not 7.
    clsGIF::ShiftIndicesForDelete(d, 3, 7);
    EXPECT_EQ(row(), (Bytes{0, 1, 2, 6, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    fill();
    // A replacement below the deleted entry does not move, so pixels with 3 become exactly 1.
    clsGIF::ShiftIndicesForDelete(d, 3, 1);
    EXPECT_EQ(row(), (Bytes{0, 1, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

TEST(GifPalette, MoveLocalTransparentEntryToZero) {
    GLAnim a;
    a.w = 8;
    a.h = 2;
    a.comment = kPad;
    GLFrame f = Frame(8, 2, Seq(16, 8), 5);
    f.local = {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}, {50, 0, 0}, {60, 0, 0}, {70, 0, 0}, {80, 0, 0}};
    a.frames.push_back(f);
    clsGIF g;
    Load(g, a, "movelocal.gif");
    // Entry 5, red 60, goes to the front and the five entries before it move up one place. Pixels
    // must follow the same permutation, so old 5 reads 0 and old 0 reads 1, while 6 and 7 keep
    // their places.
    EXPECT_TRUE(g.MoveLocalTransparentEntry(1, 0));
    EXPECT_EQ(g.FrameTransparentColorIndex(1), 0);
    const uint8_t want[8] = {60, 10, 20, 30, 40, 50, 70, 80};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(SlotRGB(g.LocalPalettePtr(1), i).r, want[i]) << i;
    EXPECT_EQ(FramePixels(g, 1), (Bytes{1, 2, 3, 4, 5, 0, 6, 7, 1, 2, 3, 4, 5, 0, 6, 7}));
    // Already there, or opaque: nothing changes, still true.
    EXPECT_TRUE(g.MoveLocalTransparentEntry(1, -3));
    // A target of -3 acts as 0, where the entry already is, so neither pixels nor table may shift
    // a second time.
    EXPECT_EQ(FramePixels(g, 1), (Bytes{1, 2, 3, 4, 5, 0, 6, 7, 1, 2, 3, 4, 5, 0, 6, 7}));
    // With transparency off there is no entry to move: target 4 is ignored, and the stored index
    // stays 0.
    g.FrameUseTransparentColor(1, false);
    EXPECT_TRUE(g.MoveLocalTransparentEntry(1, 4));
    EXPECT_EQ(g.FrameTransparentColorIndex(1), 0);
}

TEST(GifPalette, MoveGlobalTransparentEntryKeepsWhatFramesShow) {
    GLAnim a;
    a.w = 8;
    a.h = 2;
    a.comment = kPad;
    a.global = Greys(8, 30);
    a.frames.push_back(Frame(8, 2, Seq(16, 8), 6));
    // This frame is opaque but also uses index 6, the entry that is transparent in the first
    // frame. Moving that entry must renumber these pixels too, or they would show a neighbouring
    // grey.
    a.frames.push_back(Frame(8, 2, Seq(16, 7)));
    GLFrame own = Frame(8, 2, Seq(16, 4));
    own.local = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}};
    a.frames.push_back(own);
    clsGIF g;
    Load(g, a, "moveglobal.gif");
    std::vector<int> s1 = Shown(g, 1), s2 = Shown(g, 2), s3 = Shown(g, 3);
    Bytes own3 = FramePixels(g, 3);
    EXPECT_TRUE(g.MoveGlobalTransparentEntry(0));
    EXPECT_EQ(g.FrameTransparentColorIndex(1), 0);
    // Entry 6 of the greys in steps of 30 was 180, and it now leads the table.
    EXPECT_EQ(SlotRGB(g.GlobalPalettePtr(), 0).r, 180);
    EXPECT_EQ(Shown(g, 1), s1);
    EXPECT_EQ(Shown(g, 2), s2);
    EXPECT_EQ(Shown(g, 3), s3);
    EXPECT_EQ(FramePixels(g, 3), own3);  // its own table: untouched
    // All 1024 bytes are compared: the slot of a frame on the global palette must follow the move,
    // including the entries beyond those in use.
    EXPECT_EQ(std::memcmp(g.LocalPalettePtr(2), g.GlobalPalettePtr(), 1024), 0);
    // A target past the table is brought back to its last entry.
    EXPECT_TRUE(g.MoveGlobalTransparentEntry(300));
    // The table has eight entries, so a target of 300 is limited to 7.
    EXPECT_EQ(g.FrameTransparentColorIndex(1), 7);
    EXPECT_EQ(Shown(g, 2), s2);
    clsGIF none;
    none.ClearUp();
    // Without a global palette the move has nothing to work on and reports false, unlike the cases
    // above where nothing needs moving and the answer is true.
    none.GlobalPaletteExists(false);
    EXPECT_FALSE(none.MoveGlobalTransparentEntry(0));
}

TEST(GifPalette, DeleteGlobalEntryThreeReplacedBySeven) {
    GLAnim a;
    a.w = 16;
    a.h = 1;
    a.comment = kPad;
    a.global = Greys(16, 10);
    a.frames.push_back(Frame(16, 1, Seq(16, 16), 9));
    a.frames.push_back(Frame(16, 1, Seq(16, 16)));
    clsGIF g;
    Load(g, a, "delglobal.gif");
    EXPECT_TRUE(g.DeleteGlobalPaletteEntry(3, 7));
    // Fifteen colours remain, but the size rounds up to a power of two, so the count stays 16 and
    // the freed last entry is black.
    EXPECT_EQ(g.GlobalPaletteEntries(), 16);
    EXPECT_TRUE(Same(SlotRGB(g.GlobalPalettePtr(), 15), {0, 0, 0}));
    Bytes px = FramePixels(g, 2);
    // Index 3 first takes the replacement 7, then drops to 6 as the table closes up, so it meets
    // the pixels that were 7 all along.
    EXPECT_EQ(px, (Bytes{0, 1, 2, 6, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(SlotRGB(g.GlobalPalettePtr(), px[3]).r, 70);  // the colour that was at 7
    EXPECT_EQ(SlotRGB(g.GlobalPalettePtr(), px[10]).r, 100);
    EXPECT_TRUE(g.FrameUseTransparentColor(1));
    // The transparent index shifts like any pixel index: 9 becomes 8, and its grey 90 moves with
    // it.
    EXPECT_EQ(g.FrameTransparentColorIndex(1), 8);
    EXPECT_EQ(SlotRGB(g.GlobalPalettePtr(), 8).r, 90);
    EXPECT_EQ(std::memcmp(g.LocalPalettePtr(1), g.GlobalPalettePtr(), 1024), 0);
    // Valid entries run from 0 to the count less one; with 16 entries, 16 is the first one
    // refused.
    EXPECT_FALSE(g.DeleteGlobalPaletteEntry(16, 0));
    EXPECT_FALSE(g.DeleteGlobalPaletteEntry(-1, 0));
    // Deleting the transparent entry ends the transparency.
    EXPECT_TRUE(g.DeleteGlobalPaletteEntry(8, 0));
    EXPECT_FALSE(g.FrameUseTransparentColor(1));
    EXPECT_EQ(g.FrameTransparentColorIndex(1), 0);
}

TEST(GifPalette, DeleteLocalEntry) {
    GLAnim a;
    a.w = 4;
    a.h = 1;
    a.comment = kPad;
    a.global = Greys(4);
    GLFrame f = Frame(4, 1, {0, 1, 2, 3}, 3);
    f.local = {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}};
    a.frames.push_back(f);
    a.frames.push_back(Frame(4, 1, {0, 1, 2, 3}));
    clsGIF g;
    Load(g, a, "dellocal.gif");
    EXPECT_FALSE(g.DeleteLocalPaletteEntry(2, 0, 1));  // on the global palette
    // The table holds four entries, so 4 is just past its end.
    EXPECT_FALSE(g.DeleteLocalPaletteEntry(1, 4, 1));
    EXPECT_TRUE(g.DeleteLocalPaletteEntry(1, 1, 0));
    // Pixels with 1 take the replacement 0, and 2 and 3 drop by one. The three colours left still
    // need a table of four, whose last entry is cleared to black.
    EXPECT_EQ(FramePixels(g, 1), (Bytes{0, 0, 1, 2}));
    EXPECT_EQ(g.LocalPaletteEntries(1), 4);
    EXPECT_EQ(SlotRGB(g.LocalPalettePtr(1), 2).r, 40);
    EXPECT_TRUE(Same(SlotRGB(g.LocalPalettePtr(1), 3), {0, 0, 0}));
    // Old entry 3 is now 2, so the next deletion must name 2 to hit the transparent entry.
    EXPECT_EQ(g.FrameTransparentColorIndex(1), 2);
    EXPECT_TRUE(g.DeleteLocalPaletteEntry(1, 2, 0));
    EXPECT_FALSE(g.FrameUseTransparentColor(1));
}

TEST(GifPalette, AddEntries) {
    GLAnim a;
    a.w = 4;
    a.h = 1;
    a.comment = kPad;
    a.global = Greys(16);
    a.frames.push_back(Frame(4, 1, {0, 1, 2, 3}));
    GLFrame f = Frame(4, 1, {0, 1, 0, 1});
    f.local = {{1, 2, 3}, {4, 5, 6}};
    a.frames.push_back(f);
    clsGIF g;
    Load(g, a, "add.gif");
    EXPECT_TRUE(g.AddGlobalPaletteEntry(9, 8, 7));
    // The new colour goes to the index equal to the old count, 16, and the count then doubles to
    // the next power of two. The slot of frame 1, which is on the global palette, receives both
    // changes.
    EXPECT_TRUE(Same(SlotRGB(g.GlobalPalettePtr(), 16), {9, 8, 7}));
    EXPECT_EQ(g.GlobalPaletteEntries(), 32);
    EXPECT_EQ(g.LocalPaletteEntries(1), 32);
    EXPECT_TRUE(Same(SlotRGB(g.LocalPalettePtr(1), 16), {9, 8, 7}));
    EXPECT_TRUE(g.AddGlobalPaletteEntry(1, 1, 1));
    // The second colour lands at 32 rather than at the unused entry 17, because the position comes
    // from the rounded count and not from how many colours were added.
    EXPECT_TRUE(Same(SlotRGB(g.GlobalPalettePtr(), 32), {1, 1, 1}));
    EXPECT_EQ(g.GlobalPaletteEntries(), 64);
    EXPECT_EQ(g.LocalPaletteEntries(2), 2);  // its own table is not touched
    // Frame 1 has no table of its own to extend, so this is refused.
    EXPECT_FALSE(g.AddLocalPaletteEntry(1, 1, 1, 1));
    EXPECT_TRUE(g.AddLocalPaletteEntry(2, 50, 60, 70));
    EXPECT_TRUE(Same(SlotRGB(g.LocalPalettePtr(2), 2), {50, 60, 70}));
    EXPECT_EQ(g.LocalPaletteEntries(2), 4);
    // At 256 entries no index is left that a byte could hold, so adding fails for both kinds of
    // table.
    g.GlobalPaletteEntries(256);
    EXPECT_FALSE(g.AddGlobalPaletteEntry(1, 2, 3));
    g.LocalPaletteEntries(2, 256);
    EXPECT_FALSE(g.AddLocalPaletteEntry(2, 1, 2, 3));
}

namespace {

// 32 greys on the global palette, magenta at entry 31 as the transparent colour of the frames
// given; every opaque pixel names one of the 31 greys.
GLAnim GreysWithMagenta(const std::vector<bool>& transparentFrames) {
    GLAnim a;
    a.w = 31;
    a.h = 2;
    a.comment = kPad;
    a.global = Greys(31, 8);
    a.global.push_back({255, 0, 255});
    for (bool t : transparentFrames) {
        Bytes px = Seq(62, 31);
        // Positions 5 and 40 are the fixed transparent pixels that the checks below look for;
        // without this line they would hold greys 5 and 9.
        if (t) px[5] = px[40] = 31;
        a.frames.push_back(Frame(31, 2, px, t ? 31 : -1));
    }
    return a;
}

void ExpectReducedToSixteen(clsGIF& g) {
    EXPECT_EQ(g.GlobalPaletteEntries(), 16);
    const uint8_t* gp = g.GlobalPalettePtr();
    EXPECT_TRUE(Same(SlotRGB(gp, 15), {255, 0, 255}));
    for (int n = 1; n <= g.FramesCount(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(g.LocalPaletteUsed(n));
        Bytes px = FramePixels(g, n);
        for (size_t i = 0; i < px.size(); ++i) {
            // Indices are renumbered by the reduction, so a transparent pixel is recognised by its
            // position and not by its value.
            bool wasTransparent = g.FrameUseTransparentColor(n) && (i == 5 || i == 40);
            if (wasTransparent) {
                EXPECT_EQ(px[i], 15);
            } else {
                EXPECT_LT(px[i], 15) << i;  // no opaque pixel on the transparent entry
                // The nearest grey: within one octree cell of what it was.
                int was = int(i % 31) * 8;
                // With 31 shades squeezed into 15 entries, exact colours cannot survive. Pixel 33,
                // for instance, was shade 2 with value 16, and may now show anything up to 40.
                EXPECT_NEAR(SlotRGB(gp, px[i]).r, was, 24) << i;
            }
        }
        if (g.FrameUseTransparentColor(n)) {
            EXPECT_EQ(g.FrameTransparentColorIndex(n), 15);
        }
        // 64 bytes are the 16 entries in use, at four bytes each.
        EXPECT_EQ(std::memcmp(g.LocalPalettePtr(n), gp, 64), 0);
    }
}

}  // namespace

TEST(GifPalette, ReduceTransparentGlobalPaletteToSixteen) {
    clsGIF g;
    Load(g, GreysWithMagenta({true, true}), "reduce16.gif");
    EXPECT_TRUE(g.ReduceGlobalPalette(16));
    ExpectReducedToSixteen(g);
}

namespace {

// A frame with its own table of 31 greys and, at entry 31, a colour that is transparent in it
// when given; its pixels name every grey, and 31 at 5 and 40 when transparent.
GLFrame OwnGreys(int offset, const RGB* transparent) {
    Bytes px = Seq(62, 31);
    if (transparent) px[5] = px[40] = 31;
    GLFrame f = Frame(31, 2, px, transparent ? 31 : -1);
    f.local = Greys(31, 8);
    for (auto& c : f.local) c.r = c.g = c.b = uint8_t(c.r + offset);
    // An opaque frame repeats its first grey here, so the table still has 32 entries but brings in
    // no extra colour, and no pixel names the entry.
    f.local.push_back(transparent ? *transparent : RGB{uint8_t(offset), uint8_t(offset), uint8_t(offset)});
    return f;
}

// Checks that 15 is kept for transparency across the animation: transparent pixels hold it, and
// opaque pixels stay below it even in frames without transparency. The flags count from 0 and
// frames from 1, hence n - 1.
void ExpectOneReservedEntry(clsGIF& g, const std::vector<bool>& transparent) {
    EXPECT_EQ(g.GlobalPaletteEntries(), 16);
    for (int n = 1; n <= g.FramesCount(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(g.LocalPaletteUsed(n));
        EXPECT_EQ(g.FrameUseTransparentColor(n), transparent[size_t(n - 1)]);
        if (transparent[size_t(n - 1)]) {
            EXPECT_EQ(g.FrameTransparentColorIndex(n), 15);
        }
        Bytes px = FramePixels(g, n);
        for (size_t i = 0; i < px.size(); ++i) {
            if (transparent[size_t(n - 1)] && (i == 5 || i == 40)) {
                EXPECT_EQ(px[i], 15) << i;
            } else {
                EXPECT_LT(px[i], 15) << i;
            }
        }
    }
}

}  // namespace

TEST(GifPalette, RoomForTheTransparentEntryWhenAnyFrameIsTransparent) {
    // Only the first frame is transparent: the room is kept all the same, and only once.
    const RGB magenta{255, 0, 255};
    GLAnim a;
    a.w = 31;
    a.h = 2;
    a.comment = kPad;
    a.frames = {OwnGreys(0, &magenta), OwnGreys(3, nullptr), OwnGreys(5, nullptr)};
    clsGIF g;
    Load(g, a, "reduceany.gif");
    auto P = g.BuildOptimalPalette(16);
    // The limit includes the reserved entry: 15 entries for the greys of all three frames and one
    // for transparency.
    EXPECT_EQ(P->MaxCount(), 16);
    g.ApplyGlobalPaletteToAll(*P);
    EXPECT_TRUE(Same(SlotRGB(g.GlobalPalettePtr(), 15), magenta));
    ExpectOneReservedEntry(g, {true, false, false});
}

TEST(GifPalette, DifferentTransparentColoursShareTheReservedEntry) {
    const RGB magenta{255, 0, 255}, cyan{0, 255, 255};
    GLAnim a;
    a.w = 31;
    a.h = 2;
    a.comment = kPad;
    a.frames = {OwnGreys(0, &magenta), OwnGreys(2, nullptr), OwnGreys(4, &cyan)};
    clsGIF g;
    Load(g, a, "reducetwo.gif");
    auto P = g.BuildOptimalPalette(16);
    g.ApplyGlobalPaletteToAll(*P);
    // The first transparent colour holds the entry; the other frame's transparent pixels, never
    // shown, use it as well.
    EXPECT_TRUE(Same(SlotRGB(g.GlobalPalettePtr(), 15), magenta));
    // The cyan frame also ends on index 15, whose global colour is magenta. That is harmless to
    // the picture because its transparency flag stays set.
    ExpectOneReservedEntry(g, {true, false, true});
}

TEST(GifPalette, TransparentColourAmongTheOptimalColours) {
    // Entry 3 duplicates red and is the transparent entry: red is an optimal colour, so the
    // transparent index lands on it and the reserved entry is given back.
    GLAnim a;
    a.w = 4;
    a.h = 2;
    a.comment = kPad;
    a.global = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 0}};
    a.frames.push_back(Frame(4, 2, {0, 1, 2, 3, 3, 2, 1, 0}, 3));
    clsGIF g;
    Load(g, a, "found.gif");
    EXPECT_TRUE(g.ReduceGlobalPalette(16));
    int t = g.FrameTransparentColorIndex(1);
    EXPECT_TRUE(Same(SlotRGB(g.GlobalPalettePtr(), t), {255, 0, 0}));
    // The opaque colours are red, green and blue, so they fill entries 0 to 2, and an index below
    // 3 means no separate entry was kept for transparency.
    EXPECT_LT(t, 3);
    Bytes px = FramePixels(g, 1);
    EXPECT_EQ(px[0], t);  // opaque red now transparent too
    EXPECT_EQ(px[3], t);
    EXPECT_TRUE(Same(SlotRGB(g.GlobalPalettePtr(), px[1]), {0, 255, 0}));
    EXPECT_TRUE(Same(SlotRGB(g.GlobalPalettePtr(), px[2]), {0, 0, 255}));
    // The count is the size asked for, not the three colours in use.
    EXPECT_EQ(g.GlobalPaletteEntries(), 16);
}

TEST(GifPalette, ReduceLocalPalette) {
    GLAnim a;
    a.w = 8;
    a.h = 1;
    a.comment = kPad;
    a.global = Greys(2);
    GLFrame f = Frame(8, 1, Seq(8, 8), 7);
    f.local = Greys(7, 36);
    f.local.push_back({0, 0, 255});
    a.frames.push_back(f);
    a.frames.push_back(Frame(8, 1, Seq(8, 2)));
    clsGIF g;
    Load(g, a, "reducelocal.gif");
    EXPECT_FALSE(g.ReduceLocalPalette(2, 4));  // on the global palette
    EXPECT_TRUE(g.ReduceLocalPalette(1, 4));
    EXPECT_TRUE(g.LocalPaletteUsed(1));
    EXPECT_EQ(g.LocalPaletteEntries(1), 4);
    Bytes px = FramePixels(g, 1);
    const int t = g.FrameTransparentColorIndex(1);
    // Of the four entries three are left for the seven greys, and the last holds the transparent
    // blue. Opaque pixels must therefore stay below 3, or they would vanish.
    EXPECT_EQ(t, 3);
    EXPECT_TRUE(Same(SlotRGB(g.LocalPalettePtr(1), 3), {0, 0, 255}));
    EXPECT_EQ(px[7], 3);
    for (int i = 0; i < 7; ++i) EXPECT_LT(px[size_t(i)], 3) << i;
    // The mask follows the new index.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(MaskBit(g, 1, x, 0), x == 7);
    // Nothing to gather: false.
    g.LocalPaletteEntries(1, 0);
    EXPECT_FALSE(g.ReduceLocalPalette(1, 4));
}

TEST(GifPalette, OptimalPaletteAppliedToAllFrames) {
    GLAnim a;
    a.w = 4;
    a.h = 1;
    a.comment = kPad;
    GLFrame f1 = Frame(4, 1, {0, 1, 2, 3}, 3);
    f1.local = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 255}};
    GLFrame f2 = Frame(4, 1, {3, 2, 1, 0});
    f2.local = {{255, 255, 0}, {0, 0, 255}, {255, 0, 0}, {10, 20, 30}};
    a.frames = {f1, f2};
    clsGIF g;
    Load(g, a, "optimal.gif");
    // Neither frame uses a global palette, so the one checked below can only come from the apply
    // step.
    ASSERT_FALSE(g.GlobalPaletteExists());
    std::vector<int> s1 = Shown(g, 1), s2 = Shown(g, 2);
    auto P = g.BuildOptimalPalette(256);
    ASSERT_TRUE(P);
    // Red and blue occur in both frames and count once; with green, yellow and the dark 10, 20, 30
    // that makes five. Magenta is named only by transparent pixels and takes the reserved entry,
    // index 5.
    EXPECT_EQ(P->MaxCount(), 6);  // five distinct opaque colours and the reserved entry
    g.ApplyGlobalPaletteToAll(*P);
    EXPECT_TRUE(g.GlobalPaletteExists());
    // Applying a palette keeps its exact count, 6, with no rounding to a power of two.
    EXPECT_EQ(g.GlobalPaletteEntries(), 6);
    EXPECT_FALSE(g.LocalPaletteUsed(1));
    EXPECT_FALSE(g.LocalPaletteUsed(2));
    EXPECT_EQ(g.FrameTransparentColorIndex(1), 5);
    EXPECT_TRUE(Same(SlotRGB(g.GlobalPalettePtr(), 5), {255, 0, 255}));
    EXPECT_EQ(Shown(g, 1), s1);
    EXPECT_EQ(Shown(g, 2), s2);
}

TEST(GifPalette, RemapFrameToPaletteLeavesThePaletteForTheNext) {
    GLAnim a;
    a.w = 3;
    a.h = 1;
    a.comment = kPad;
    GLFrame f1 = Frame(3, 1, {0, 1, 2}, 2);
    f1.local = {{255, 0, 0}, {0, 255, 0}, {1, 2, 3}, {0, 0, 0}};
    GLFrame f2 = Frame(3, 1, {2, 1, 0}, 0);
    f2.local = {{4, 5, 6}, {0, 255, 0}, {255, 0, 0}, {0, 0, 0}};
    a.frames = {f1, f2};
    clsGIF g;
    Load(g, a, "remapeach.gif");
    std::vector<int> s1 = Shown(g, 1), s2 = Shown(g, 2);
    auto P = g.BuildOptimalPalette(8);
    // Both calls get the count taken before the first remap, so each frame starts from the same
    // palette. The check after them makes sure that the remaps did not add or drop an entry.
    const int count = P->MaxCount();
    EXPECT_TRUE(g.RemapFrameToPalette(1, *P, count));
    EXPECT_TRUE(g.RemapFrameToPalette(2, *P, count));
    EXPECT_EQ(P->MaxCount(), count);
    EXPECT_EQ(Shown(g, 1), s1);
    EXPECT_EQ(Shown(g, 2), s2);
    // Each frame keeps its own transparent colour in its own slot, 1, 2, 3 in one and 4, 5, 6 in
    // the other, although both were remapped to the same shared palette.
    EXPECT_TRUE(Same(SlotRGB(g.LocalPalettePtr(1), g.FrameTransparentColorIndex(1)), {1, 2, 3}));
    EXPECT_TRUE(Same(SlotRGB(g.LocalPalettePtr(2), g.FrameTransparentColorIndex(2)), {4, 5, 6}));
}

TEST(GifPalette, RemapIndicesBeyondTheOldCountBecomeZero) {
    clsPal oldP, newP;
    uint8_t* o = oldP.CreateBlankPalette(2);
    o[2] = 255;  // entry 0 red
    o[4] = 255;  // entry 1 blue
    clsDIB q;
    ASSERT_TRUE(q.CreateBlankDIB(2, 1, 32, 0, false, true));
    // Eight bytes are two entries, which become two 32-bit pixels: the optimal palette is built
    // from an image that holds just the old colours.
    std::memcpy(q.DIBBitsPtr(), o, 8);
    newP.CreateOptimal(q, 2, 8, -1);
    clsGIF::IndexMap map;
    clsGIF::BuildNearestIndexMap(oldP, newP, map);
    // The optimal palette may order its colours freely, so the test looks up the colour behind
    // map[0] and does not expect a fixed index.
    EXPECT_EQ(newP.rgbR(map[0]), 255);
    EXPECT_EQ(newP.rgbB(map[1]), 255);
    // The old palette has two entries; the rest of the map must still be filled, since a pixel may
    // hold any byte value. The pixel with 9 below takes this path and becomes 0.
    for (int k = 2; k < 256; ++k) EXPECT_EQ(map[size_t(k)], 0);
    clsDIB d;
    ASSERT_TRUE(d.CreateBlankDIB(3, 1, 8, 0xFFFFFF, true));
    d.DIBBitsPtr()[0] = 1;
    d.DIBBitsPtr()[1] = 0;
    d.DIBBitsPtr()[2] = 9;
    clsGIF::RemapFrameIndices(d, map);
    EXPECT_EQ(d.DIBBitsPtr()[0], map[1]);
    EXPECT_EQ(d.DIBBitsPtr()[1], map[0]);
    EXPECT_EQ(d.DIBBitsPtr()[2], 0);
}

TEST(GifPalette, NormalizePaletteData) {
    GLAnim a;
    a.w = 4;
    a.h = 1;
    a.bg = 3;
    a.comment = kPad;
    a.global = Greys(4);
    a.frames.push_back(Frame(4, 1, {0, 1, 2, 3}, 6));  // index 6 names no pixel
    a.frames.push_back(Frame(4, 1, {0, 1, 2, 1}, 1));
    GLFrame own = Frame(4, 1, {0, 1, 0, 1}, 3);
    own.local = {{1, 1, 1}, {2, 2, 2}};
    a.frames.push_back(own);
    clsGIF g;
    Load(g, a, "normalize.gif");
    g.FrameTransparentColorIndex(2, 1);
    EXPECT_TRUE(g.NormalizePaletteData());
    // Transparent index 6 lies past the four colours, so the count is raised to 7 to cover it, and
    // frames on the global palette take the same count. It stays 7 although the transparency
    // itself is then dropped for want of a pixel with index 6.
    EXPECT_EQ(g.GlobalPaletteEntries(), 7);
    EXPECT_EQ(g.LocalPaletteEntries(1), 7);
    EXPECT_EQ(g.LocalPaletteEntries(2), 7);
    EXPECT_FALSE(g.FrameUseTransparentColor(1));
    EXPECT_EQ(g.FrameTransparentColorIndex(1), 0);
    // Index 1 is named by two pixels of this frame, so its transparency is kept.
    EXPECT_TRUE(g.FrameUseTransparentColor(2));
    EXPECT_EQ(g.BgdColorIndex(), 3);  // with a global palette it stays
    // Own table with transparency: the count covers the index; no pixel 3, so no transparency.
    EXPECT_EQ(g.LocalPaletteEntries(3), 4);
    EXPECT_FALSE(g.FrameUseTransparentColor(3));

    // Without a global palette the background index becomes 0.
    GLAnim b;
    b.w = 4;
    b.h = 1;
    b.bg = 2;
    b.comment = kPad;
    b.frames.push_back(own);
    clsGIF h;
    Load(h, b, "normalize2.gif");
    ASSERT_FALSE(h.GlobalPaletteExists());
    // Set explicitly, so that the 0 expected below comes from normalizing and not from whatever
    // loading left there.
    h.BgdColorIndex(2);
    EXPECT_TRUE(h.NormalizePaletteData());
    EXPECT_EQ(h.BgdColorIndex(), 0);
}

TEST(GifPalette, NormalizeRefreshesFramesWhoseSlotDiffers) {
    GLAnim a;
    a.w = 4;
    a.h = 1;
    a.comment = kPad;
    a.global = Greys(4, 50);
    a.frames.push_back(Frame(4, 1, {0, 1, 2, 3}));
    clsGIF g;
    Load(g, a, "normalize3.gif");
    // Entry 2 of the slot is changed from grey 100 to 9 while the frame stays on the global
    // palette. Normalizing must copy the global colours over it; 16 bytes cover the four entries.
    g.LocalPaletteR_G_B_Change(1, 2, 9, 9, 9);
    EXPECT_TRUE(g.NormalizePaletteData());
    EXPECT_EQ(std::memcmp(g.LocalPalettePtr(1), g.GlobalPalettePtr(), 16), 0);
}

TEST(GifPalette, ForcedReductions) {
    GLAnim a;
    a.w = 4;
    a.h = 1;
    a.comment = kPad;
    GLFrame f1 = Frame(4, 1, {0, 1, 2, 3});
    f1.local = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
    GLFrame f2 = Frame(4, 1, {3, 2, 1, 0}, 0);
    f2.local = {{1, 1, 1}, {0, 0, 255}, {255, 0, 0}, {0, 255, 0}};
    a.frames = {f1, f2};
    clsGIF g;
    Load(g, a, "forced.gif");
    std::vector<int> s1 = Shown(g, 1), s2 = Shown(g, 2);
    // Without the force flag a missing global palette is a plain failure, and the frames keep
    // their own tables for the next call.
    EXPECT_FALSE(g.ReduceGlobalPalette(16));
    // Forced without a global palette: all frames move onto one built from all of them.
    EXPECT_TRUE(g.ReduceGlobalPalette(16, true));
    EXPECT_TRUE(g.GlobalPaletteExists());
    EXPECT_FALSE(g.LocalPaletteUsed(1));
    EXPECT_FALSE(g.LocalPaletteUsed(2));
    // Four opaque colours and one transparent entry fit into 16, so the forced move must reproduce
    // the picture exactly.
    EXPECT_EQ(Shown(g, 1), s1);
    EXPECT_EQ(Shown(g, 2), s2);
    // Forced on a frame of the global palette: it gets its own table (its slot also holds the
    // other frame's transparent colour, so five colours go in).
    EXPECT_FALSE(g.ReduceLocalPalette(1, 8));
    EXPECT_TRUE(g.ReduceLocalPalette(1, 8, true));
    EXPECT_TRUE(g.LocalPaletteUsed(1));
    // The table gets the size asked for, 8, although only five colours go in, and that is room
    // enough to keep them all unchanged.
    EXPECT_EQ(g.LocalPaletteEntries(1), 8);
    EXPECT_EQ(Shown(g, 1), s1);
}

TEST(GifPalette, ReduceToTwoWithTransparencyKeepsTwoEntries) {
    clsGIF g;
    Load(g, GreysWithMagenta({true, true}), "reduce2.gif");
    EXPECT_TRUE(g.ReduceGlobalPalette(2));
    EXPECT_EQ(g.GlobalPaletteEntries(), 2);
    for (int n = 1; n <= 2; ++n) {
        const int t = g.FrameTransparentColorIndex(n);
        // One of the two entries is reserved for transparency, so every opaque grey collapses onto
        // entry 0 and only positions 5 and 40 hold 1.
        EXPECT_EQ(t, 1);
        EXPECT_EQ(g.LocalPaletteEntries(n), 2);
        Bytes px = FramePixels(g, n);
        for (size_t i = 0; i < px.size(); ++i) EXPECT_EQ(px[i], (i == 5 || i == 40) ? 1 : 0) << i;
    }
}

TEST(GifPalette, ReduceGlobalWithNoFrameOnItFails) {
    GLAnim a;
    a.w = 2;
    a.h = 1;
    a.comment = kPad;
    a.global = Greys(4, 40);
    GLFrame f = Frame(2, 1, {0, 1});
    f.local = {{1, 2, 3}, {4, 5, 6}};
    a.frames.push_back(f);
    clsGIF g;
    Load(g, a, "noglobalframe.gif");
    Bytes before(g.GlobalPalettePtr(), g.GlobalPalettePtr() + 1024);
    // The only frame has its own table, so no pixels use the global palette and there is nothing
    // to gather. The call must fail before it touches the palette, its count or the frame.
    EXPECT_FALSE(g.ReduceGlobalPalette(2));
    EXPECT_EQ(Bytes(g.GlobalPalettePtr(), g.GlobalPalettePtr() + 1024), before);
    EXPECT_EQ(g.GlobalPaletteEntries(), 4);
    EXPECT_TRUE(g.LocalPaletteUsed(1));
}

TEST(GifPalette, FrameNumbersOutsideTheAnimation) {
    GLAnim a;
    a.w = 2;
    a.h = 1;
    a.comment = kPad;
    a.global = Greys(2);
    a.frames.push_back(Frame(2, 1, {0, 1}));
    clsGIF g;
    Load(g, a, "outside.gif");
    clsPal p;
    p.CreateBlankPalette(2);
    // Numbers below 1 and beyond the single frame, 2 being the first past the end. Remapping and
    // moving treat them as nothing to do and return true; the other calls return false, even a
    // forced reduction.
    for (int n : {-1, 0, 2, 500}) {
        EXPECT_FALSE(g.ReduceLocalPalette(n, 4, true));
        EXPECT_TRUE(g.RemapFrameToPalette(n, p, 2));
        EXPECT_TRUE(g.MoveLocalTransparentEntry(n, 0));
        EXPECT_FALSE(g.DeleteLocalPaletteEntry(n, 0, 0));
        EXPECT_FALSE(g.AddLocalPaletteEntry(n, 1, 2, 3));
    }
    EXPECT_EQ(FramePixels(g, 1), (Bytes{0, 1}));
    // A palette without a built search still remaps to its nearest entries.
    uint8_t* e = p.PalettePtr();
    // Entry 1 becomes white by writing straight into the palette bytes, so the remap has to find
    // nearest colours without a search prepared by CreateOptimal. Grey 8 is 8 away from black but
    // 247 from white in each channel.
    e[4] = e[5] = e[6] = 255;
    EXPECT_TRUE(g.RemapFrameToPalette(1, p, 2));
    EXPECT_EQ(FramePixels(g, 1), (Bytes{0, 0}));  // grey 8 is nearest black
}

}  // namespace test_gif_palette

// Minimising an animation's colour tables and cropping transparent margins off its frames,
// checked on animations written by giflib and read by our reader: the worked values, the edge
// cases, and playback equivalence through a small compositor of our own.
#include "codecs/clsGIF.h"
#include "tests/codecs/gif_fixture.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace test_gif_minimise {

namespace {

namespace fs = std::filesystem;
using giffx::Bytes;
using giffx::RGB;
const RGB kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0}, kWhite{255, 255, 255};

// The directory is made once, on the first call, and reused by later ones. Callers append a file
// name straight to the result, so the string has to serve as a complete prefix.
const std::string& WorkDir() {
    static const std::string dir = testutil::MakeWorkDir("gifmin");
    return dir;
}

// ---------- fixtures written by giflib ----------

using giffx::GLAnim;
using giffx::GLFrame;

// Frames of these animations show for 10 hundredths unless a test says otherwise.
GLFrame NewFrame() {
    GLFrame f;
    f.delay = 10;
    return f;
}

// The frame is uniform, w * h pixels of one index, and left and top place it on the screen. Tests
// then paint content into it with Fill and set transparency and disposal themselves.
GLFrame Solid(int w, int h, int left, int top, uint8_t index) {
    GLFrame f = NewFrame();
    f.w = w;
    f.h = h;
    f.left = left;
    f.top = top;
    f.px.assign(size_t(w) * h, index);
    return f;
}
// Coordinates are relative to the frame, not the screen, and rows are f.w pixels apart: Fill(f,
// 30, 5, ...) on a 100 wide frame starts at pixel 5 * 100 + 30 = 530. Nothing is clipped, so the
// rectangle must lie inside the frame.
void Fill(GLFrame& f, int x0, int y0, int x1, int y1, uint8_t index) {  // x1, y1 exclusive
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) f.px[size_t(y) * f.w + x] = index;
}

// Our reader refuses files under 101 bytes; a comment makes every fixture long enough.
bool WriteFixture(const std::string& path, GLAnim a) {
    // The parameter is a by-value copy, so the padding comment never reaches the caller's
    // animation, which a test may load again or alter.
    a.comment = std::string(100, 'c');
    return giffx::WriteWithGiflib(path, a);
}

// Each call writes to its own numbered path and removes the file after loading. A write failure is
// recorded with ADD_FAILURE, since the fatal ASSERT macros need a function returning void; the
// caller then goes on with an empty document.
std::unique_ptr<clsGIF> Load(const GLAnim& a) {
    static int counter = 0;
    std::string path = WorkDir() + "fixture" + std::to_string(++counter) + ".gif";
    auto g = std::make_unique<clsGIF>();
    if (!WriteFixture(path, a)) {
        ADD_FAILURE() << "giflib could not write the fixture";
        return g;
    }
    EXPECT_EQ(g->LoadFromGIFFile(path), 0);
    fs::remove(path);
    return g;
}

// ---------- reading the document ----------

// Frame n's index pixels, rows top first.
Bytes Pixels(clsGIF& g, int n) { return giffx::FramePixels(g, n); }
// Red lands in the low byte and blue in bits 16 to 23, so kBlue becomes 0xFF0000. The top byte
// stays zero, which keeps every packed colour distinct from kNothing.
uint32_t Rgb(RGB c) { return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16; }
// A slot holds four bytes per entry with blue first and red third. Swapping them here gives the
// same packing as Rgb, so the two results can be compared directly.
uint32_t SlotColour(const uint8_t* slot, int i) {
    return uint32_t(slot[i * 4 + 2]) | uint32_t(slot[i * 4 + 1]) << 8 | uint32_t(slot[i * 4]) << 16;
}
// The colour a file would show for index i of frame n: entries past the count are black.
uint32_t ShownColour(clsGIF& g, int n, int i) {
    // The same flag has to choose both the table and its count. With a count of 2, index 3 shows
    // black even if the slot still holds white there, which is what
    // PixelsBeyondTheEntryCountKeepTheirColours relies on.
    const bool local = g.LocalPaletteUsed(n);
    const uint8_t* slot = local ? g.LocalPalettePtr(n) : g.GlobalPalettePtr();
    const int count = local ? g.LocalPaletteEntries(n) : g.GlobalPaletteEntries();
    return i < count ? SlotColour(slot, i) : 0;
}

// ---------- an independent compositor: the GIF disposal rules over the logical screen ----------

constexpr uint32_t kNothing = 0xFF000000;  // no frame has drawn here (or it was cleared)
// screens[k] belongs to frame k + 1 and holds w * h values, rows top first. A value is either a
// colour packed as by Rgb or kNothing, so a black pixel (0) and an untouched one stay different.
struct Playback {
    int w = 0, h = 0;
    std::vector<std::vector<uint32_t>> screens;  // after each frame is drawn
};

// Disposal 2 clears to nothing rather than to the background colour, as browsers do: the
// background index carries no colour of its own here.
Playback Compose(clsGIF& g) {
    Playback p;
    p.w = g.BgdWidth();
    p.h = g.BgdHeight();
    std::vector<uint32_t> cur(size_t(p.w) * p.h, kNothing);
    for (int n = 1; n <= g.FramesCount(); ++n) {
        // The copy has to be taken before the frame is drawn, because disposal 3 puts back the
        // screen as it was at this point.
        const std::vector<uint32_t> before = cur;
        const Bytes px = Pixels(g, n);
        const int w = g.FrameWidth(n), h = g.FrameHeight(n), l = g.FrameLeft(n), t = g.FrameTop(n);
        const bool tr = g.FrameUseTransparentColor(n);
        const int ti = g.FrameTransparentColorIndex(n);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int sx = l + x, sy = t + y;
                // Frames may reach past the screen, as RandomAnimation lets them do on the right.
                // Those pixels are dropped; without the check a pixel beyond the right edge would
                // wrap onto the next row.
                if (sx < 0 || sy < 0 || sx >= p.w || sy >= p.h) continue;
                const int i = px[size_t(y) * w + x];
                // A transparent pixel leaves what earlier frames drew. This is why cropping a
                // transparent margin should not alter the screen while the frame is shown.
                if (tr && i == ti) continue;
                cur[size_t(sy) * p.w + sx] = ShownColour(g, n, i);
            }
        // The screen is recorded before disposal, as disposal affects only what the next frame is
        // drawn over. A disposal mistake on the last frame therefore cannot be seen here, and a
        // test of disposal needs a following frame.
        p.screens.push_back(cur);
        const int d = g.FrameDisposalMethod(n);
        // Only 2 and 3 change the screen. Any other value, including 0, 1 and the odd 5 from
        // RandomAnimation, leaves the drawn pixels in place. The cleared rectangle is the frame's
        // own, cut to the screen, so it shrinks if the frame is cropped.
        if (d == 2) {
            for (int y = std::max(0, t); y < std::min(p.h, t + h); ++y)
                for (int x = std::max(0, l); x < std::min(p.w, l + w); ++x) cur[size_t(y) * p.w + x] = kNothing;
        } else if (d == 3) {
            cur = before;
        }
    }
    return p;
}

// b shows every screen of a at offset (dx, dy), and what a shows outside b's window is nothing.
bool ShowsShifted(const Playback& a, const Playback& b, int dx, int dy) {
    if (a.screens.size() != b.screens.size()) return false;
    for (size_t k = 0; k < a.screens.size(); ++k)
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x) {
                const uint32_t va = a.screens[k][size_t(y) * a.w + x];
                // Pixel (x, y) of a corresponds to (x - dx, y - dy) of b. With offset (10, 8), a's
                // pixel (10, 8) is b's top left pixel.
                const int bx = x - dx, by = y - dy;
                const bool inside = bx >= 0 && by >= 0 && bx < b.w && by < b.h;
                // Inside the window the values must match exactly, so a pixel that is nothing in a
                // must be nothing in b too. Outside it, a drawn pixel in a means the crop lost
                // content.
                if (inside ? b.screens[k][size_t(by) * b.w + bx] != va : va != kNothing) return false;
            }
    return true;
}
// With equal sizes and a zero offset the window covers the whole screen, so each pixel of each
// screen is compared. Use this where the screen must not have moved or shrunk.
void ExpectSamePlayback(const Playback& a, const Playback& b, const std::string& what) {
    EXPECT_EQ(a.w, b.w) << what;
    EXPECT_EQ(a.h, b.h) << what;
    EXPECT_TRUE(a.w == b.w && a.h == b.h && ShowsShifted(a, b, 0, 0)) << what;
}
// For a crop that moved the whole animation: some offset must explain the change.
void ExpectSamePlaybackShifted(const Playback& a, const Playback& b, const std::string& what) {
    // Every offset at which b fits wholly inside a is tried: 40x30 against 18x10 gives 23 * 21
    // positions. If b is larger than a in either direction no offset is tried and the expectation
    // fails.
    bool found = false;
    for (int dy = 0; dy <= a.h - b.h && !found; ++dy)
        for (int dx = 0; dx <= a.w - b.w && !found; ++dx) found = ShowsShifted(a, b, dx, dy);
    EXPECT_TRUE(found) << what << " (" << a.w << "x" << a.h << " -> " << b.w << "x" << b.h << ")";
}

// After re-masking: masks white exactly at the transparent index, colour tables = slot with
// the transparent entry black.
void ExpectMasksInStep(clsGIF& g) {
    for (int n = 1; n <= g.FramesCount(); ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        clsDIB* img = g.FrameDIBXOR(n);
        clsDIB* mask = g.FrameDIBAND(n);
        // The sizes are asserted before any pixel is read, since the loops use the image's size to
        // index the mask as well. A failed ASSERT leaves only this helper; the calling test
        // carries on.
        ASSERT_EQ(mask->DIBWidth(), img->DIBWidth());
        ASSERT_EQ(mask->DIBHeight(), img->DIBHeight());
        const Bytes px = Pixels(g, n);
        const bool tr = g.FrameUseTransparentColor(n);
        const int ti = g.FrameTransparentColorIndex(n);
        for (int y = 0; y < img->DIBHeight(); ++y)
            for (int x = 0; x < img->DIBWidth(); ++x) {
                // The mask has one bit per pixel, the leftmost in the highest bit, and rows are
                // BytesPerScanline apart, which can exceed the bytes the pixels need. Pixel x = 10
                // is byte 1, bit 7 - 2 = 5.
                const uint8_t* mr = mask->DIBBitsPtr() + size_t(y) * mask->BytesPerScanline();
                const bool white = (mr[x / 8] >> (7 - x % 8)) & 1;
                ASSERT_EQ(white, tr && px[size_t(y) * img->DIBWidth() + x] == ti) << x << "," << y;
            }
    }
}

// ---------- random animations ----------

const RGB kPool[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}, {255, 255, 255}, {255, 128, 0}};

// The table has 2 to the power bits entries drawn from the six pool colours. Any table of 8 or 16
// entries must therefore repeat a colour, which gives the duplicate steps something to merge.
std::vector<RGB> RandomTable(std::mt19937& rng, int bits) {
    std::vector<RGB> t(size_t(1) << bits);
    for (RGB& c : t) c = kPool[rng() % 6];
    return t;
}

// The animation depends only on the generator's state, so the same seed rebuilds the same one and
// a failing seed can be replayed. Adding, removing or reordering an rng() call changes the
// animations of all the seeded tests.
GLAnim RandomAnimation(std::mt19937& rng) {
    GLAnim a;
    a.w = 14 + int(rng() % 12);
    a.h = 12 + int(rng() % 10);
    const bool global = rng() % 3 != 0;
    if (global) a.global = RandomTable(rng, 1 + int(rng() % 4));
    const int frames = 4 + int(rng() % 5);
    for (int k = 0; k < frames; ++k) {
        GLFrame f = NewFrame();
        // The first frame covers the whole screen, so when it has no transparent index no pixel of
        // the first composed screen is left as nothing.
        if (k == 0) {
            f.w = a.w;
            f.h = a.h;
        } else {
            f.w = 1 + int(rng() % a.w);
            f.h = 1 + int(rng() % a.h);
            // The range is 0 to a.w - f.w + 2, so a frame can stick out by at most two columns.
            // The top offset below has no such slack and keeps the frame within the screen's
            // height.
            f.left = int(rng() % (a.w - f.w + 3));  // now and then past the right edge
            f.top = int(rng() % (a.h - f.h + 1));
        }
        // Without a global table each frame must get a local one. Otherwise entries would be 0
        // below and rng() % entries would divide by zero.
        if (!global || rng() % 2) f.local = RandomTable(rng, 1 + int(rng() % 4));
        const int entries = int(f.local.empty() ? a.global.size() : f.local.size());
        const int kind = k == 0 ? int(rng() % 4) : 1 + int(rng() % 3);  // 0 opaque, 1 margins, 2 borders, 3 blank
        f.transparent = kind == 0 ? -1 : int(rng() % entries);
        // About one in eight of the non-opaque frames loses its transparent index. Its margins are
        // then painted with a visible index and must survive cropping.
        if (kind != 0 && rng() % 8 == 0) f.transparent = -1;
        f.px.resize(size_t(f.w) * f.h);
        for (auto& p : f.px) {
            p = uint8_t(rng() % entries);
            if (f.transparent >= 0 && rng() % 5 == 0) p = uint8_t(f.transparent);
        }
        const int ml = int(rng() % 4), mr = int(rng() % 4), mt = int(rng() % 4), mb = int(rng() % 4);
        // Kind 2 takes a random border, which may or may not be the transparent index. The other
        // kinds use the transparent index, or index 0 when there is none, since -1 cannot be
        // stored as a pixel.
        const uint8_t border = kind == 2 ? uint8_t(rng() % entries) : uint8_t(std::max(0, f.transparent));
        // Each margin is 0 to 3 pixels and the two sides are not kept apart: on a frame 3 wide, ml
        // = 2 and mr = 1 cover it all. Small frames can thus turn out blank whatever their kind.
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x)
                if (kind == 3 || x < ml || y < mt || x >= f.w - mr || y >= f.h - mb) f.px[size_t(y) * f.w + x] = border;
        // A blank frame that lost its transparent index gets it back as the border index, here 0,
        // so that kind 3 is transparent throughout in every case.
        if (kind == 3 && f.transparent < 0) f.transparent = border;
        f.disposal = int(rng() % 4);
        if (rng() % 16 == 0) f.disposal = 5;
        a.frames.push_back(f);
    }
    return a;
}

// The minimise command's order of steps (without the palette normalising that precedes them).
void LocalToGlobalStep(clsGIF& g) {
    // Trimming comes first so that entries no pixel uses do not take up room in the global table.
    // The existence check is needed again on each use, because this call can remove the global
    // palette altogether.
    if (g.GlobalPaletteExists()) g.RemoveUnusedGlobalEntries();
    for (int n = 1; n <= g.FramesCount(); ++n)
        if (g.LocalPaletteUsed(n)) g.RemoveUnusedLocalEntries(n);
    // The frames still on local palettes are counted before the move, as the move itself changes
    // the flags. The return value is the number of frames moved, so it must equal this count.
    int locals = 0;
    for (int n = 1; n <= g.FramesCount(); ++n) locals += g.LocalPaletteUsed(n) ? 1 : 0;
    EXPECT_EQ(g.LocalToGlobalPalettes(), locals);  // six colours always fit
}
// The results are deliberately not checked: RemoveUnusedGlobalEntries returns false when no frame
// uses the global palette and it is dropped, which is a normal outcome for a random animation.
void UnusedStep(clsGIF& g) {
    if (g.GlobalPaletteExists()) g.RemoveUnusedGlobalEntries();
    for (int n = 1; n <= g.FramesCount(); ++n)
        if (g.LocalPaletteUsed(n)) g.RemoveUnusedLocalEntries(n);
}
// The calls must return true even when nothing repeats. The guards matter, because without a
// global palette the global call returns false.
void DuplicateStep(clsGIF& g) {
    if (g.GlobalPaletteExists()) {
        EXPECT_TRUE(g.RemoveDuplicateGlobalEntries());
    }
    for (int n = 1; n <= g.FramesCount(); ++n) {
        if (g.LocalPaletteUsed(n)) {
            EXPECT_TRUE(g.RemoveDuplicateLocalEntries(n));
        }
    }
}

int64_t TotalArea(clsGIF& g) {
    int64_t a = 0;
    for (int n = 1; n <= g.FramesCount(); ++n) a += int64_t(g.FrameWidth(n)) * g.FrameHeight(n);
    return a;
}

// ---------- playback equivalence ----------

TEST(GifMinimisePlayback, EveryStepKeepsEveryComposedScreen) {
    // The baseline p0 comes from a separately loaded document and is compared after every step, so
    // damage is pinned to the step that caused it. Odd seeds go through the local-to-global move,
    // even seeds through unused entries only.
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        const GLAnim a = RandomAnimation(rng);
        auto orig = Load(a);
        const Playback p0 = Compose(*orig);

        auto g = Load(a);
        // Either path of the command: the local-to-global move, or the unused and duplicate steps.
        if (seed % 2) {
            LocalToGlobalStep(*g);
            ExpectSamePlayback(p0, Compose(*g), "local to global");
            for (int n = 1; n <= g->FramesCount(); ++n) EXPECT_FALSE(g->LocalPaletteUsed(n));
        } else {
            UnusedStep(*g);
            ExpectSamePlayback(p0, Compose(*g), "unused entries");
        }
        DuplicateStep(*g);
        ExpectSamePlayback(p0, Compose(*g), "duplicate entries");
        // Merging duplicates can leave the count above the number of colours in use, as in
        // RedBlueRedGreen, where three colours keep a count of 4. A second pass drops that tail.
        UnusedStep(*g);
        const int64_t area = TotalArea(*g);
        g->RemoveSlackTransparentAreas();
        EXPECT_LE(TotalArea(*g), area);
        // Cropped frames have a blank mask until this call, so ExpectMasksInStep below would fail
        // without it. The composed screens do not read the masks.
        ASSERT_TRUE(g->Remask_All_Frames());
        const Playback p1 = Compose(*g);
        // A first frame with transparency may let the crop shrink the screen and move its origin,
        // so the comparison has to search for the offset.
        ExpectSamePlaybackShifted(p0, p1, "cropped");
        ExpectMasksInStep(*g);
        for (int n = 2; n <= g->FramesCount(); ++n) {
            EXPECT_GE(g->FrameLeft(n), 0);
            EXPECT_GE(g->FrameTop(n), 0);
        }
    }
}

TEST(GifMinimisePlayback, CroppingAloneKeepsScreensInPlaceWhenTheFirstFrameIsOpaque) {
    for (unsigned seed = 100; seed < 140; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        GLAnim a = RandomAnimation(rng);
        // An opaque first frame fills the screen, so there is no empty border to take off the
        // whole animation. The screens can then be compared in place, without a search for an
        // offset.
        a.frames[0].transparent = -1;
        auto g = Load(a);
        const Playback p0 = Compose(*g);
        // False is accepted only if no frame uses transparency. The lambda runs after the crop and
        // only when the crop returned false.
        EXPECT_TRUE(g->RemoveSlackTransparentAreas() || [&] {
            for (int n = 1; n <= g->FramesCount(); ++n)
                if (g->FrameUseTransparentColor(n)) return false;
            return true;
        }());
        g->Remask_All_Frames();
        ExpectSamePlayback(p0, Compose(*g), "cropped");
    }
}

// ---------- cropping: the worked values and edge cases ----------

GLAnim OpaqueScreen(int w, int h) {
    // Indices 0 to 3 are white, red, green and blue, and frame 1 covers the screen with opaque
    // index 0. Frames that a test appends start at number 2.
    GLAnim a;
    a.w = w;
    a.h = h;
    a.global = {kWhite, kRed, kGreen, kBlue};
    a.frames.push_back(Solid(w, h, 0, 0, 0));
    return a;
}

// The red block covers columns 30 to 59 and rows 5 to 44 of the frame, hence 30 x 40. The frame
// stood at (10, 20), so its new corner is (10 + 30, 20 + 5) = (40, 25).
TEST(GifCrop, WorkedFrameBecomes30x40At40_25) {
    GLAnim a = OpaqueScreen(120, 110);
    GLFrame f = Solid(100, 80, 10, 20, 3);
    f.transparent = 3;
    f.disposal = 1;
    Fill(f, 30, 5, 60, 45, 1);
    a.frames.push_back(f);
    auto g = Load(a);
    const Playback p0 = Compose(*g);
    EXPECT_TRUE(g->RemoveSlackTransparentAreas());
    EXPECT_EQ(g->FrameWidth(2), 30);
    EXPECT_EQ(g->FrameHeight(2), 40);
    EXPECT_EQ(g->FrameLeft(2), 40);
    EXPECT_EQ(g->FrameTop(2), 25);
    EXPECT_EQ(g->FrameWidth(1), 120);
    EXPECT_EQ(g->BgdWidth(), 120);
    EXPECT_EQ(g->BgdHeight(), 110);
    // The cropped frame's mask is blank until the caller re-masks.
    clsDIB* mask = g->FrameDIBAND(2);
    ASSERT_EQ(mask->DIBWidth(), 30);
    for (int i = 0; i < mask->DIBSize(); ++i) ASSERT_EQ(mask->DIBBitsPtr()[i], 0);
    g->Remask_All_Frames();
    ExpectSamePlayback(p0, Compose(*g), "worked crop");
    ExpectMasksInStep(*g);
}

TEST(GifCrop, NoTransparentFrameLeavesEverythingAlone) {
    GLAnim a = OpaqueScreen(20, 20);
    a.frames.push_back(Solid(5, 5, 2, 2, 1));
    auto g = Load(a);
    EXPECT_FALSE(g->RemoveSlackTransparentAreas());
    EXPECT_EQ(g->FrameWidth(2), 5);
    EXPECT_EQ(g->FrameLeft(2), 2);
}

// None of these frames may change: the blank ones have no content to shrink to, and the others
// have content reaching every side. The call still returns true, so true does not mean that
// something was cropped.
TEST(GifCrop, EdgeCasesKeepTheirFrames) {
    GLAnim a = OpaqueScreen(30, 30);
    GLFrame blank = Solid(10, 10, 3, 4, 2);  // transparent throughout
    blank.transparent = 2;
    GLFrame one = Solid(1, 1, 7, 7, 2);  // 1 x 1 transparent
    one.transparent = 2;
    GLFrame oneOpaque = Solid(1, 1, 8, 8, 1);
    oneOpaque.transparent = 2;
    // Four single pixels touch columns 0 and 8 and rows 0 and 6, so their bounding box is the full
    // 9 x 7 although the corners are transparent. A search that looked only at corners would crop
    // this frame wrongly.
    GLFrame edges = Solid(9, 7, 1, 1, 2);  // opaque only on its four edges
    edges.transparent = 2;
    Fill(edges, 4, 0, 5, 1, 1);
    Fill(edges, 4, 6, 5, 7, 1);
    Fill(edges, 0, 3, 1, 4, 1);
    Fill(edges, 8, 3, 9, 4, 1);
    for (GLFrame* f : {&blank, &one, &oneOpaque, &edges}) a.frames.push_back(*f);
    auto g = Load(a);
    EXPECT_TRUE(g->RemoveSlackTransparentAreas());
    // Each row is the expected width, height, left and top of one frame, in frame order, starting
    // with the opaque screen.
    const int sizes[][4] = {{30, 30, 0, 0}, {10, 10, 3, 4}, {1, 1, 7, 7}, {1, 1, 8, 8}, {9, 7, 1, 1}};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(g->FrameWidth(n), sizes[n - 1][0]);
        EXPECT_EQ(g->FrameHeight(n), sizes[n - 1][1]);
        EXPECT_EQ(g->FrameLeft(n), sizes[n - 1][2]);
        EXPECT_EQ(g->FrameTop(n), sizes[n - 1][3]);
    }
}

TEST(GifCrop, FrameAtOriginShrinksOnTheRightAndBottomOnly) {
    GLAnim a = OpaqueScreen(30, 30);
    GLFrame f = Solid(20, 20, 0, 0, 2);
    f.transparent = 2;
    Fill(f, 0, 0, 6, 9, 1);
    a.frames.push_back(f);
    auto g = Load(a);
    g->RemoveSlackTransparentAreas();
    EXPECT_EQ(g->FrameWidth(2), 6);
    EXPECT_EQ(g->FrameHeight(2), 9);
    EXPECT_EQ(g->FrameLeft(2), 0);
    EXPECT_EQ(g->FrameTop(2), 0);
}

TEST(GifCrop, RestoreToBackgroundFramesAreNotCropped) {
    // Cropping this frame would leave frame 1's pixels in its margin after it is cleared.
    GLAnim a = OpaqueScreen(30, 30);
    // The content is columns and rows 5 to 9. Cropped, the frame would clear only 5 x 5 pixels at
    // (10, 10) instead of the 20 x 20 at (5, 5) that its disposal covers.
    GLFrame f = Solid(20, 20, 5, 5, 2);
    f.transparent = 2;
    f.disposal = 2;
    Fill(f, 5, 5, 10, 10, 1);
    a.frames.push_back(f);
    // This small frame is there to make the result of frame 2's disposal visible, since Compose
    // records a screen before disposing of it.
    a.frames.push_back(Solid(3, 3, 0, 0, 3));
    GLFrame kept = f;  // the same with disposal 3 is cropped
    // Disposal 3 brings back the earlier screen whatever the frame's size, so this copy may
    // shrink: 5 wide, at left 5 + 5 = 10.
    kept.disposal = 3;
    a.frames.push_back(kept);
    auto g = Load(a);
    const Playback p0 = Compose(*g);
    g->RemoveSlackTransparentAreas();
    EXPECT_EQ(g->FrameWidth(2), 20);
    EXPECT_EQ(g->FrameLeft(2), 5);
    EXPECT_EQ(g->FrameWidth(4), 5);
    EXPECT_EQ(g->FrameLeft(4), 10);
    g->Remask_All_Frames();
    ExpectSamePlayback(p0, Compose(*g), "disposal 2 and 3");
}

TEST(GifCrop, GlobalFrameGetsTheGlobalPaletteAsItsTable) {
    GLAnim a = OpaqueScreen(20, 20);
    GLFrame f = Solid(10, 10, 0, 0, 3);
    f.transparent = 3;
    Fill(f, 2, 2, 4, 4, 1);
    a.frames.push_back(f);
    auto g = Load(a);
    g->RemoveSlackTransparentAreas();
    std::vector<uint8_t> table;
    g->FrameDIBXOR(2)->GetPaletteFromDIB8BPP(table);
    // The table has four bytes per entry, so the four entries read below need 16 bytes.
    ASSERT_GE(table.size(), 16u);
    // The transparent entry (blue) keeps its colour until the caller re-masks.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(SlotColour(table.data(), i), SlotColour(g->GlobalPalettePtr(), i)) << i;
    EXPECT_EQ(SlotColour(table.data(), 3), Rgb(kBlue));
}

TEST(GifCrop, ScreenFollowsALargerFirstFrameOnly) {
    {
        // The first frame exceeds the 20 x 20 screen in both directions, and the screen takes its
        // size, 25 x 22.
        GLAnim a = OpaqueScreen(20, 20);
        a.frames[0] = Solid(25, 22, 0, 0, 1);
        GLFrame f = Solid(5, 5, 1, 1, 0);
        f.transparent = 0;
        Fill(f, 1, 1, 2, 2, 2);
        a.frames.push_back(f);
        auto g = Load(a);
        EXPECT_TRUE(g->RemoveSlackTransparentAreas());
        EXPECT_EQ(g->BgdWidth(), 25);
        EXPECT_EQ(g->BgdHeight(), 22);
    }
    {
        // Here the first frame is wider than the screen but shorter, 25 x 12, and the screen keeps
        // its 20 x 20.
        GLAnim a = OpaqueScreen(20, 20);
        a.frames[0] = Solid(25, 12, 0, 0, 1);
        GLFrame f = Solid(5, 5, 1, 1, 0);
        f.transparent = 0;
        a.frames.push_back(f);
        auto g = Load(a);
        EXPECT_TRUE(g->RemoveSlackTransparentAreas());
        EXPECT_EQ(g->BgdWidth(), 20);
        EXPECT_EQ(g->BgdHeight(), 20);
    }
}

// Frame 2 has content in columns 10 to 19 and rows 8 to 13, frame 3 in columns 22 to 27 and rows
// 12 to 17. Together they span 18 x 10 from (10, 8). Frame 3 has no transparency but still shifts
// with the origin, to (22 - 10, 12 - 8) = (12, 4).
TEST(GifCrop, BlankFirstFrameCropsTheWholeAnimationToItsContent) {
    GLAnim a = OpaqueScreen(40, 30);
    a.frames[0].transparent = 0;  // transparent throughout
    GLFrame f = Solid(40, 30, 0, 0, 0);
    f.transparent = 0;
    Fill(f, 10, 8, 20, 14, 1);
    a.frames.push_back(f);
    GLFrame f3 = Solid(6, 6, 22, 12, 2);  // opaque, no transparency
    f3.disposal = 1;
    a.frames.push_back(f3);
    auto g = Load(a);
    const Playback p0 = Compose(*g);
    EXPECT_TRUE(g->RemoveSlackTransparentAreas());
    EXPECT_EQ(g->BgdWidth(), 18);  // columns 10..27
    EXPECT_EQ(g->BgdHeight(), 10);  // rows 8..17
    EXPECT_EQ(g->FrameLeft(1), 0);
    EXPECT_EQ(g->FrameWidth(1), 18);
    EXPECT_EQ(g->FrameLeft(2), 0);
    EXPECT_EQ(g->FrameTop(2), 0);
    EXPECT_EQ(g->FrameWidth(2), 10);
    EXPECT_EQ(g->FrameLeft(3), 12);
    EXPECT_EQ(g->FrameTop(3), 4);
    g->Remask_All_Frames();
    const Playback p1 = Compose(*g);
    EXPECT_TRUE(ShowsShifted(p0, p1, 10, 8));
}

TEST(GifCrop, OneFrameAndAlreadyMinimal) {
    {
        // The content is columns 2 to 4 and rows 3 to 6, so both frame and screen become 3 x 4 and
        // the playback matches at offset (2, 3).
        GLAnim a = OpaqueScreen(10, 10);
        a.frames[0].transparent = 0;
        Fill(a.frames[0], 2, 3, 5, 7, 1);
        auto g = Load(a);
        const Playback p0 = Compose(*g);
        EXPECT_TRUE(g->RemoveSlackTransparentAreas());
        EXPECT_EQ(g->BgdWidth(), 3);
        EXPECT_EQ(g->BgdHeight(), 4);
        g->Remask_All_Frames();
        EXPECT_TRUE(ShowsShifted(p0, Compose(*g), 2, 3));
        // Once more changes nothing.
        EXPECT_TRUE(g->RemoveSlackTransparentAreas());
        EXPECT_EQ(g->FrameWidth(1), 3);
        EXPECT_EQ(g->BgdWidth(), 3);
    }
    {
        GLAnim a = OpaqueScreen(10, 10);  // a single fully transparent frame stays as it is
        a.frames[0].transparent = 0;
        auto g = Load(a);
        EXPECT_TRUE(g->RemoveSlackTransparentAreas());
        EXPECT_EQ(g->FrameWidth(1), 10);
        EXPECT_EQ(g->BgdWidth(), 10);
    }
}

// ---------- moving onto the global palette ----------

std::vector<RGB> Distinct(int count, int offset = 0) {
    // The red byte is v modulo 256, so up to 256 consecutive values give different colours. Ranges
    // such as 0 to 127 and 128 to 191 share none, which lets a test decide exactly how many new
    // entries a frame needs.
    std::vector<RGB> t(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        int v = i + offset;
        t[size_t(i)] = RGB{uint8_t(v), uint8_t(v * 7), uint8_t(255 - v)};
    }
    return t;
}

// A full table can still take a frame whose colours are all in it: local indices 0 to 3 become
// 200, 3, 77 and 9 and no entry is added. When one colour is missing the call must fail without
// touching pixels, palette or flag.
TEST(GifMinimiseGlobal, MatchingFrameMovesOntoAFullTable) {
    GLAnim a;
    a.w = a.h = 8;
    a.global = Distinct(256);
    a.frames.push_back(Solid(8, 8, 0, 0, 5));
    GLFrame f = Solid(4, 4, 0, 0, 0);
    f.local = {a.global[200], a.global[3], a.global[77], a.global[9]};
    f.px = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};
    a.frames.push_back(f);
    auto g = Load(a);
    const Playback p0 = Compose(*g);
    EXPECT_TRUE(g->FrameToGlobalPalette(2));
    EXPECT_FALSE(g->LocalPaletteUsed(2));
    EXPECT_EQ(g->GlobalPaletteEntries(), 256);
    EXPECT_EQ(Pixels(*g, 2), (Bytes{200, 3, 77, 9, 200, 3, 77, 9, 200, 3, 77, 9, 200, 3, 77, 9}));
    ExpectSamePlayback(p0, Compose(*g), "moved");

    // One colour that is not there is one too many.
    GLAnim b = a;
    b.frames[1].local[3] = RGB{1, 2, 3};
    auto h = Load(b);
    const Bytes before = Pixels(*h, 2);
    EXPECT_FALSE(h->FrameToGlobalPalette(2));
    EXPECT_TRUE(h->LocalPaletteUsed(2));
    EXPECT_EQ(Pixels(*h, 2), before);
    EXPECT_EQ(h->LocalPaletteEntries(2), 4);
}

// The local table is adopted as it stands, with no merging. That keeps the pixels valid without
// renumbering, and keeps the transparent red at index 2 apart from the opaque red at index 0.
TEST(GifMinimiseGlobal, WithoutGlobalTheFramePaletteBecomesIt) {
    GLAnim a;
    a.w = a.h = 4;
    GLFrame f = Solid(4, 4, 0, 0, 0);
    f.local = {kRed, kGreen, kRed, kBlue};  // red twice stays twice
    for (int i = 0; i < 16; ++i) f.px[size_t(i)] = uint8_t(i % 4);
    f.transparent = 2;
    a.frames.push_back(f);
    auto g = Load(a);
    EXPECT_FALSE(g->GlobalPaletteExists());
    const Bytes before = Pixels(*g, 1);
    EXPECT_TRUE(g->FrameToGlobalPalette(1));
    EXPECT_TRUE(g->GlobalPaletteExists());
    EXPECT_EQ(g->GlobalPaletteEntries(), 4);
    EXPECT_EQ(Pixels(*g, 1), before);
    EXPECT_EQ(g->FrameTransparentColorIndex(1), 2);
    const uint32_t want[] = {Rgb(kRed), Rgb(kGreen), Rgb(kRed), Rgb(kBlue)};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g->GlobalPaletteColor(i), want[i]);
    EXPECT_FALSE(g->FrameToGlobalPalette(1));  // now on the global palette
}

// Frames 1 and 2 fill 128 + 64 = 192 entries. Frame 3 needs 128 new colours, which would make 320,
// so it stays local; frame 4 needs 64 and fills the table to exactly 256. One failure must not
// stop the later frames from being tried.
TEST(GifMinimiseGlobal, ThirdFrameDoesNotFitButTheFourthDoes) {
    GLAnim a;
    a.w = a.h = 16;
    const int sizes[] = {128, 64, 128, 64};
    const int offsets[] = {0, 128, 0, 192};
    for (int k = 0; k < 4; ++k) {
        GLFrame f = Solid(16, 16, 0, 0, 0);
        f.local = Distinct(sizes[k], k == 2 ? 1000 : offsets[k]);
        if (k == 2)
            for (int i = 0; i < 128; ++i) f.local[size_t(i)] = RGB{uint8_t(i), 1, 2};
        for (size_t i = 0; i < f.px.size(); ++i) f.px[i] = uint8_t(i % size_t(sizes[k]));
        a.frames.push_back(f);
    }
    auto g = Load(a);
    const Playback p0 = Compose(*g);
    EXPECT_EQ(g->LocalToGlobalPalettes(), 3);
    EXPECT_FALSE(g->LocalPaletteUsed(1));
    EXPECT_FALSE(g->LocalPaletteUsed(2));
    EXPECT_TRUE(g->LocalPaletteUsed(3));
    EXPECT_FALSE(g->LocalPaletteUsed(4));
    EXPECT_EQ(g->GlobalPaletteEntries(), 256);
    // The slots of frames on the global palette carry a copy of it, so they report its count.
    for (int n : {1, 2, 4}) EXPECT_EQ(g->LocalPaletteEntries(n), 256);
    ExpectSamePlayback(p0, Compose(*g), "three of four moved");
}

// ---------- unused entries ----------

TEST(GifMinimiseUnused, NoFrameOnTheGlobalPaletteDropsIt) {
    GLAnim a;
    a.w = a.h = 4;
    a.global = {kRed, kGreen};
    GLFrame f = Solid(4, 4, 0, 0, 1);
    f.local = {kBlue, kWhite};
    a.frames.push_back(f);
    auto g = Load(a);
    EXPECT_FALSE(g->RemoveUnusedGlobalEntries());
    EXPECT_FALSE(g->GlobalPaletteExists());
    EXPECT_EQ(g->GlobalPaletteEntries(), 0);
    EXPECT_EQ(g->GlobalPaletteColor(0), 0u);
    EXPECT_FALSE(g->RemoveUnusedLocalEntries(2));  // not a frame
}

// Indices 0, 5 and 9 are in use and become 0, 1 and 2 in the same order. Whatever refers to an
// entry must follow: background 9 becomes 2 and frame 2's transparent 5 becomes 1. Frame 1's
// transparent 7 has no pixels, so its entry goes and its transparency is switched off.
TEST(GifMinimiseUnused, SixteenEntriesUsingThreeBecomeThree) {
    GLAnim a;
    a.w = a.h = 4;
    a.global = Distinct(16, 40);
    a.bg = 9;
    GLFrame f = Solid(4, 4, 0, 0, 0);
    for (int i = 0; i < 16; ++i) f.px[size_t(i)] = uint8_t(i % 3 == 0 ? 0 : i % 3 == 1 ? 5 : 9);
    f.transparent = 7;  // no pixel uses it
    a.frames.push_back(f);
    GLFrame f2 = Solid(2, 2, 1, 1, 5);
    f2.transparent = 5;
    a.frames.push_back(f2);
    auto g = Load(a);
    const Playback p0 = Compose(*g);
    EXPECT_TRUE(g->RemoveUnusedGlobalEntries());
    EXPECT_EQ(g->GlobalPaletteEntries(), 3);
    for (int n : {1, 2}) EXPECT_EQ(g->LocalPaletteEntries(n), 3);
    EXPECT_EQ(g->BgdColorIndex(), 2);
    const Bytes px = Pixels(*g, 1);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(px[size_t(i)], i % 3);
    EXPECT_FALSE(g->FrameUseTransparentColor(1));  // its entry went
    EXPECT_EQ(g->FrameTransparentColorIndex(1), 0);
    EXPECT_TRUE(g->FrameUseTransparentColor(2));
    EXPECT_EQ(g->FrameTransparentColorIndex(2), 1);
    EXPECT_EQ(g->GlobalPaletteColor(2), Rgb(Distinct(16, 40)[9]));
    EXPECT_EQ(g->GlobalPaletteColor(3), 0u);
    ExpectSamePlayback(p0, Compose(*g), "unused");
    // Every entry used now: nothing changes.
    EXPECT_TRUE(g->RemoveUnusedGlobalEntries());
    EXPECT_EQ(g->GlobalPaletteEntries(), 3);
}

// Only indices 2 and 6 occur, and they become 0 and 1. The transparent index moves from 6 to 1
// along with its pixels.
TEST(GifMinimiseUnused, LocalEntries) {
    GLAnim a;
    a.w = a.h = 4;
    GLFrame f = Solid(4, 4, 0, 0, 6);
    f.local = Distinct(8);
    f.px[3] = 2;
    f.transparent = 6;
    a.frames.push_back(f);
    auto g = Load(a);
    EXPECT_TRUE(g->RemoveUnusedLocalEntries(1));
    EXPECT_EQ(g->LocalPaletteEntries(1), 2);
    EXPECT_EQ(g->LocalPaletteColor(1, 0), Rgb(Distinct(8)[2]));
    EXPECT_EQ(g->LocalPaletteColor(1, 1), Rgb(Distinct(8)[6]));
    EXPECT_EQ(g->FrameTransparentColorIndex(1), 1);
    EXPECT_TRUE(g->FrameUseTransparentColor(1));
    EXPECT_EQ(Pixels(*g, 1)[3], 0);
    EXPECT_EQ(Pixels(*g, 1)[0], 1);
}

// ---------- duplicate entries ----------

TEST(GifMinimiseDuplicates, KeysAndSortOfTheWorkedPalette) {
    // The key is blue, green, red, each padded to three digits, so comparing strings orders the
    // colours as comparing numbers would.
    EXPECT_EQ(clsGIF::PaletteSortKey(255, 128, 0), "000 128 255");
    EXPECT_TRUE(clsGIF::KeyLess("000 000 255", "000 255 000"));
    EXPECT_FALSE(clsGIF::KeyLess("000 255 000", "000 255 000"));
    std::vector<clsGIF::PaletteSortRow> rows;
    const RGB pal[] = {kRed, kBlue, kRed, kGreen};
    for (int i = 0; i < 4; ++i) rows.push_back({clsGIF::PaletteSortKey(pal[i].r, pal[i].g, pal[i].b), i});
    int lo = 0, hi = 3;
    clsGIF::QuickSortKeys(rows, lo, hi);
    // The two reds share the lowest key, then come green and blue. Entry 2 precedes entry 0, so
    // equal keys do not keep their original order, and code using the sorted rows cannot assume
    // that the first of a run is the lowest entry.
    const int order[] = {2, 0, 3, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rows[size_t(i)].Entry, order[i]);
}

// The second red merges into the first, so index 2 becomes 0 and green closes the gap, 3 becoming
// 2. The map lists just these changes as old and new index, and a row starting with -1 ends it.
TEST(GifMinimiseDuplicates, RedBlueRedGreen) {
    GLAnim a;
    a.w = a.h = 4;
    GLFrame f = Solid(4, 4, 0, 0, 0);
    f.local = {kRed, kBlue, kRed, kGreen};
    for (int i = 0; i < 16; ++i) f.px[size_t(i)] = uint8_t(i % 4);
    a.frames.push_back(f);
    auto g = Load(a);
    const Playback p0 = Compose(*g);
    EXPECT_TRUE(g->RemoveDuplicateLocalEntries(1));
    const uint32_t want[] = {Rgb(kRed), Rgb(kBlue), Rgb(kGreen), 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g->LocalPaletteColor(1, i), want[i]) << i;
    EXPECT_EQ(g->LocalPaletteEntries(1), 4);
    const Bytes px = Pixels(*g, 1);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(px[size_t(i)], (Bytes{0, 1, 0, 2})[size_t(i % 4)]);
    const auto& em = g->EntryMap();
    EXPECT_EQ(em[0][0], 2);
    EXPECT_EQ(em[0][1], 0);
    EXPECT_EQ(em[1][0], 3);
    EXPECT_EQ(em[1][1], 2);
    EXPECT_EQ(em[2][0], -1);
    ExpectSamePlayback(p0, Compose(*g), "duplicates");
}

// Pixels use indices 0 to 4. The repeated blacks at 5 to 7 lie behind everything in use, so
// removing them shifts nothing, and the count stays at 8.
TEST(GifMinimiseDuplicates, PaddingAtTheEndGoesWithoutRenumbering) {
    GLAnim a;
    a.w = a.h = 4;
    a.global = {kRed, kGreen, kBlue, kWhite, kBlack, kBlack, kBlack, kBlack};
    GLFrame f = Solid(4, 4, 0, 0, 0);
    for (int i = 0; i < 16; ++i) f.px[size_t(i)] = uint8_t(i % 5);
    a.frames.push_back(f);
    auto g = Load(a);
    const Bytes before = Pixels(*g, 1);
    EXPECT_TRUE(g->RemoveDuplicateGlobalEntries());
    EXPECT_EQ(Pixels(*g, 1), before);
    EXPECT_EQ(g->GlobalPaletteEntries(), 8);
    for (int i = 5; i < 8; ++i) EXPECT_EQ(g->GlobalPaletteColor(i), 0u);
    EXPECT_EQ(g->GlobalPaletteColor(4), 0u);
    EXPECT_EQ(g->GlobalPaletteColor(3), Rgb(kWhite));
}

// Merging the two whites would give opaque white pixels the transparent index and make them
// vanish. In the global case both frames share one table and each treats a different white as
// transparent, so the rule has to hold across all frames on that table.
TEST(GifMinimiseDuplicates, TransparentColourTwinStaysSeparate) {
    for (bool global : {false, true}) {
        SCOPED_TRACE(global ? "global" : "local");
        GLAnim a;
        a.w = a.h = 4;
        const std::vector<RGB> pal = {kWhite, kRed, kWhite, kGreen};
        GLFrame f = Solid(4, 4, 0, 0, 0);
        for (int i = 0; i < 16; ++i) f.px[size_t(i)] = uint8_t(i % 4);
        f.transparent = 2;  // index 0 shows the same white
        if (global)
            a.global = pal;
        else
            f.local = pal;
        a.frames.push_back(f);
        GLFrame f2 = f;  // a later frame whose transparent index is the other white
        f2.transparent = 0;
        a.frames.push_back(f2);
        auto g = Load(a);
        const Playback p0 = Compose(*g);
        if (global) {
            EXPECT_TRUE(g->RemoveDuplicateGlobalEntries());
        } else {
            for (int n : {1, 2}) EXPECT_TRUE(g->RemoveDuplicateLocalEntries(n));
        }
        ExpectSamePlayback(p0, Compose(*g), "transparent twin");
        EXPECT_NE(g->FrameTransparentColorIndex(1), Pixels(*g, 1)[0]);
    }
}

// Rows are read until the first that starts with -1, so with row 0 cleared the entry in row 1 has
// no effect. With both rows naming 1, pixels of value 1 become 3 and not 0.
TEST(GifMinimiseDuplicates, RemapWithAnEmptyTableChangesNothing) {
    GLAnim a;
    a.w = a.h = 4;
    a.global = {kRed, kGreen, kBlue, kWhite};
    GLFrame f = Solid(4, 4, 0, 0, 0);
    for (int i = 0; i < 16; ++i) f.px[size_t(i)] = uint8_t(i % 4);
    a.frames.push_back(f);
    auto g = Load(a);
    const Bytes before = Pixels(*g, 1);
    for (auto& row : g->EntryMap()) row = {-1, 0};
    g->EntryMap()[1] = {1, 3};  // after the end: not read
    g->RemapFrameByTable(*g->FrameDIBXOR(1));
    EXPECT_EQ(Pixels(*g, 1), before);
    g->EntryMap()[0] = {1, 3};
    g->EntryMap()[1] = {1, 0};  // the first row naming a value decides
    g->RemapFrameByTable(*g->FrameDIBXOR(1));
    EXPECT_EQ(Pixels(*g, 1)[1], 3);
    EXPECT_EQ(Pixels(*g, 1)[0], 0);
    // Nothing repeated: the call changes nothing and keeps the table.
    EXPECT_TRUE(g->RemoveDuplicateGlobalEntries());
    EXPECT_EQ(g->EntryMap()[0][0], 1);
    EXPECT_FALSE(clsGIF().RemoveDuplicateGlobalEntries());
}

// ---------- empty and odd documents ----------

TEST(GifMinimiseEdges, EmptyDocumentIsRefusedCleanly) {
    // A document that was never loaded must answer with false or 0 and not fail, both when new and
    // after ClearUp.
    clsGIF g;
    EXPECT_FALSE(g.FrameToGlobalPalette(1));
    EXPECT_EQ(g.LocalToGlobalPalettes(), 0);
    EXPECT_FALSE(g.RemoveUnusedGlobalEntries());
    EXPECT_FALSE(g.RemoveUnusedLocalEntries(1));
    EXPECT_FALSE(g.RemoveDuplicateGlobalEntries());
    EXPECT_FALSE(g.RemoveDuplicateLocalEntries(0));
    EXPECT_FALSE(g.RemoveSlackTransparentAreas());
    g.ClearUp();
    EXPECT_FALSE(g.RemoveSlackTransparentAreas());
    EXPECT_EQ(g.LocalToGlobalPalettes(), 0);
}

TEST(GifMinimiseEdges, PixelsBeyondTheEntryCountKeepTheirColours) {
    GLAnim a;
    a.w = a.h = 4;
    a.global = {kRed, kGreen, kRed, kWhite};
    a.frames.push_back(Solid(4, 4, 0, 0, 3));
    auto g = Load(a);
    // Only the count is lowered; the colour at index 3 stays in the slot. Merging the two reds
    // then moves white from 3 to 2 and raises the count to 4, so the screen turns from black to
    // white. Dropping unused entries finally leaves white alone at index 0.
    g->GlobalPaletteEntries(2);  // pixels 3 now lie past the count
    const Playback p0 = Compose(*g);  // pixels past the count show black here...
    EXPECT_TRUE(g->RemoveDuplicateGlobalEntries());
    EXPECT_EQ(g->GlobalPaletteEntries(), 4);  // ...and are taken in with the colour they hold
    EXPECT_EQ(Pixels(*g, 1)[0], 2);
    EXPECT_EQ(g->GlobalPaletteColor(2), Rgb(kWhite));
    EXPECT_NE(p0.screens[0][0], Compose(*g).screens[0][0]);
    EXPECT_TRUE(g->RemoveUnusedGlobalEntries());
    EXPECT_EQ(g->GlobalPaletteEntries(), 1);
    EXPECT_EQ(g->GlobalPaletteColor(0), Rgb(kWhite));
    EXPECT_EQ(Pixels(*g, 1)[0], 0);
}

}  // namespace

namespace {

// The calls are made for their tolerance of frames without bitmaps, so their results are ignored.
// Widths must still be 0 at the end, showing that no step invented an image.
TEST(GifMinimiseEdges, FramesWithoutImagesAreSkipped) {
    std::mt19937 rng(7);
    const GLAnim a = RandomAnimation(rng);
    const std::string path = WorkDir() + "structure.gif";
    ASSERT_TRUE(WriteFixture(path, a));
    clsGIF g;
    ASSERT_EQ(g.LoadFromGIFFile2(path), 0);  // records only, no bitmaps
    fs::remove(path);
    for (int n = 1; n <= g.FramesCount(); ++n) g.RemoveUnusedLocalEntries(n);
    g.RemoveUnusedGlobalEntries();
    g.LocalToGlobalPalettes();
    g.RemoveDuplicateGlobalEntries();
    for (int n = 1; n <= g.FramesCount(); ++n) g.RemoveDuplicateLocalEntries(n);
    g.RemoveSlackTransparentAreas();
    for (int n = 1; n <= g.FramesCount(); ++n) EXPECT_EQ(g.FrameWidth(n), 0);
}

TEST(GifMinimiseEdges, FrameNumbersOutsideTheListsAreRefused) {
    std::mt19937 rng(8);
    auto g = Load(RandomAnimation(rng));
    const Playback p0 = Compose(*g);
    // Random animations have 4 to 8 frames numbered from 1, so each of these numbers is out of
    // range. The calls must refuse them before changing anything, which the comparison below
    // confirms.
    for (int n : {-1, 0, 121, 32767}) {
        EXPECT_FALSE(g->FrameToGlobalPalette(n));
        EXPECT_FALSE(g->RemoveUnusedLocalEntries(n));
        EXPECT_FALSE(g->RemoveDuplicateLocalEntries(n));
    }
    ExpectSamePlayback(p0, Compose(*g), "untouched");
}

}  // namespace

namespace {

// Frame 2's pixels use only blue, which is added as global entry 2, so they change from 1 to 2.
// Moving one frame leaves the copy in frame 1's slot at 2 entries; moving all frames brings each
// slot up to the current 3.
TEST(GifMinimiseGlobal, OneFrameLeavesTheOtherSlotsAndAllFramesRefreshThem) {
    GLAnim a;
    a.w = a.h = 4;
    a.global = {kRed, kGreen};
    a.frames.push_back(Solid(4, 4, 0, 0, 1));
    GLFrame f = Solid(2, 2, 0, 0, 1);
    f.local = {kGreen, kBlue};
    a.frames.push_back(f);
    a.frames.push_back(f);
    auto g = Load(a);
    const Playback p0 = Compose(*g);
    EXPECT_TRUE(g->FrameToGlobalPalette(2));
    EXPECT_EQ(g->GlobalPaletteEntries(), 3);
    EXPECT_EQ(g->LocalPaletteEntries(1), 2);  // the older copy stays
    EXPECT_EQ(g->LocalPaletteEntries(2), 3);
    EXPECT_EQ(Pixels(*g, 2), (Bytes{2, 2, 2, 2}));
    EXPECT_EQ(g->LocalToGlobalPalettes(), 1);
    EXPECT_EQ(g->GlobalPaletteEntries(), 3);  // frame 3 found blue and green already there
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(g->LocalPaletteEntries(n), 3);
    EXPECT_EQ(g->LocalPaletteColor(1, 2), Rgb(kBlue));
    ExpectSamePlayback(p0, Compose(*g), "moved");
    EXPECT_EQ(g->LocalToGlobalPalettes(), 0);
}

}  // namespace

}  // namespace test_gif_minimise

// The shared frame rebuild: a 32-bit picture becomes a frame with a table of its own. Checked on
// an animation giflib wrote, and on what our writer then writes, read back by giflib.
#include <gtest/gtest.h>

#include <set>

#include "animation/basGIFaniFrameRebuild.h"
#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "core/clsDIB.h"
#include "tests/animation/animation_fixture.h"

namespace test_editimage_rebuild {

using namespace anim_test;

namespace {

struct RebuildTest : ::testing::Test {
    testutil::WorkFolder work{"orvik_rebuild_"};
    clsGIF gif;
    clsPal pal;
    clsPalDither dither;
    clsGIF writer;
    GIFaniRebuildWork rebuild{pal, dither, writer, "", ""};

    void SetUp() override {
        rebuild.WorkBmp = work.dir + "tmpEditImg.bmp";
        rebuild.WorkGif = work.dir + "tmpEditImg.gif";
    }

    // Three frames of 24 x 12 on the 16-colour table; frame 2 at (5, 6) with delay 33 and
    // disposal 3, transparent at index `transparent` (-1: none).
    void Load(int transparent = -1) {
        GLAnim a = Frames(3, 24, 12);
        a.w = 40;
        a.h = 30;
        a.frames[1].left = 5;
        a.frames[1].top = 6;
        a.frames[1].delay = 33;
        a.frames[1].disposal = 3;
        a.frames[1].transparent = transparent;
        const std::string path = work.dir + "in.gif";
        ASSERT_TRUE(giffx::WriteWithGiflib(path, a));
        ASSERT_EQ(gif.LoadFromGIFFile(path), 0);
    }

    // A w x h picture with colour c(x, y) (0x00BBGGRR), bottom-up rows.
    template <class F>
    static void Picture(clsDIB& d, int w, int h, F c) {
        ASSERT_TRUE(d.CreateBlankDIB(w, h, 32, 0xFFFFFF, false, true));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) gdi::SetPixelV(d.DIBhDC(), x, y, c(x, y));
    }

    GLAnim Saved() {
        const std::string path = work.dir + "out.gif";
        EXPECT_TRUE(gif.Save(path, 0, ""));
        GLAnim a;
        EXPECT_TRUE(giffx::ReadWithGiflib(path, a));
        return a;
    }

    static uint32_t At(const GLAnim& a, int k, int x, int y) {
        const GLFrame& f = a.frames[size_t(k)];
        const auto& t = f.local.empty() ? a.global : f.local;
        const RGB c = t.at(f.px[size_t(y) * f.w + x]);
        return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16);
    }
};

uint32_t GlobalColour(int i) { return uint32_t(i * 16) | (uint32_t(255 - i * 16) << 8) | (uint32_t(i * 5) << 16); }

}  // namespace

// Up to 256 colours the table is the picture's own colours, every pixel exact; above, the colours
// are quantised to 256 entries. Size, place, delay and disposal come through.
TEST_F(RebuildTest, TableExactUpTo256AndQuantisedAbove) {
    struct Case {
        const char* name;
        int colours;
        GIFaniRebuildPalette mode;
        bool exact;
    } cases[] = {
        {"200 colours, exact mode", 200, GIFaniRebuildPalette::ExactUpTo256, true},
        {"256 colours, exact mode", 256, GIFaniRebuildPalette::ExactUpTo256, true},
        {"200 colours, optimal", 200, GIFaniRebuildPalette::Optimal, true},
        {"300 colours, exact mode", 300, GIFaniRebuildPalette::ExactUpTo256, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        const int w = 30, h = 20;
        auto colour = [&](int x, int y) {
            const int k = (y * w + x) % c.colours;
            return uint32_t(k % 256) | (uint32_t(k / 256 * 100 + 7) << 8) | (uint32_t((k * 7) % 256) << 16);
        };
        clsDIB p;
        Picture(p, w, h, colour);
        ASSERT_TRUE(RebuildFrameFromPicture(gif, 2, p, -1, c.mode, rebuild));
        EXPECT_TRUE(gif.LocalPaletteUsed(2));
        EXPECT_FALSE(basOrvikMain::FileExists(rebuild.WorkBmp));
        EXPECT_FALSE(basOrvikMain::FileExists(rebuild.WorkGif));
        const GLAnim a = Saved();
        ASSERT_EQ(a.frames.size(), 3u);
        const GLFrame& f = a.frames[1];
        EXPECT_EQ(f.w, w);
        EXPECT_EQ(f.h, h);
        EXPECT_EQ(f.left, 5);
        EXPECT_EQ(f.top, 6);
        EXPECT_EQ(f.delay, 33);
        EXPECT_EQ(f.disposal, 3);
        ASSERT_FALSE(f.local.empty());
        std::set<uint32_t> used;
        int off = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                used.insert(At(a, 1, x, y));
                off += At(a, 1, x, y) != colour(x, y);
            }
        if (c.exact) {
            EXPECT_EQ(off, 0);
            EXPECT_EQ(int(used.size()), c.colours);
        } else {
            EXPECT_GT(off, 0);
            EXPECT_LE(used.size(), 256u);
        }
        // The other frames are untouched.
        EXPECT_TRUE(a.frames[0].local.empty());
        EXPECT_TRUE(a.frames[2].local.empty());
    }
}

// A transparent frame: the colour is found in the new table and moved to entry 0 (or kept at
// the index the caller names), or the frame becomes opaque.
TEST_F(RebuildTest, TransparentColourCarriedByColour) {
    const uint32_t t = GlobalColour(4);
    struct Case {
        const char* name;
        bool hasColour;     // the picture holds the colour (at table position 3)
        int32_t passColour; // what the caller passes
        int keep;
        int expectIndex;    // -1 opaque
    } cases[] = {
        {"found at 3: moved to 0", true, int32_t(t), -1, 0},
        {"found at 3, keep 3: stays", true, int32_t(t), 3, 3},
        {"found at 3, keep 5: moved to 0", true, int32_t(t), 5, 0},
        {"not in the picture: opaque", false, int32_t(t), -1, -1},
        {"no colour passed: opaque", true, -1, -1, -1},
    };
    const uint32_t others[3] = {0x010203, 0x040506, 0x070809};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(4);
        clsDIB p;
        // Every row alike, so the scan order of the table does not depend on the row order.
        auto colour = [&](int x, int) { return x % 4 == 3 ? (c.hasColour ? t : 0x0A0B0C) : others[x % 4]; };
        Picture(p, 16, 8, colour);
        ASSERT_TRUE(RebuildFrameFromPicture(gif, 2, p, c.passColour, GIFaniRebuildPalette::ExactUpTo256, rebuild,
                                            c.keep));
        EXPECT_EQ(gif.FrameUseTransparentColor(2), c.expectIndex >= 0);
        EXPECT_EQ(gif.FrameTransparentColorIndex(2), c.expectIndex >= 0 ? c.expectIndex : 0);
        if (c.expectIndex >= 0) {
            EXPECT_EQ(gif.LocalPaletteColor(2, c.expectIndex), t);
            for (int x = 0; x < 16; ++x) EXPECT_EQ(giffx::MaskBit(gif, 2, x, 0), x % 4 == 3) << x;
        }
        const GLAnim a = Saved();
        EXPECT_EQ(a.frames[1].transparent, c.expectIndex);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(At(a, 1, x, y), colour(x, y)) << x << "," << y;
    }
}

// Refusals leave the frame exactly as it was.
TEST_F(RebuildTest, RefusalsLeaveTheFrame) {
    struct Case {
        const char* name;
        int frame;
        bool emptyPicture;
        bool missingFolder;
    } cases[] = {
        {"frame 0", 0, false, false},
        {"frame beyond the count", 4, false, false},
        {"empty picture", 2, true, false},
        {"work folder missing", 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(4);
        const giffx::Bytes pixels = giffx::FramePixels(gif, 2);
        std::vector<uint8_t> palette;
        gif.getLocalPalette(2, palette);
        clsDIB p;
        if (!c.emptyPicture) Picture(p, 10, 10, [](int, int) { return 0x123456u; });
        GIFaniRebuildWork w{pal, dither, writer, rebuild.WorkBmp, rebuild.WorkGif};
        if (c.missingFolder) {
            w.WorkBmp = work.dir + "gone/a.bmp";
            w.WorkGif = work.dir + "gone/a.gif";
        }
        EXPECT_FALSE(RebuildFrameFromPicture(gif, c.frame, p, int32_t(GlobalColour(4)),
                                             GIFaniRebuildPalette::ExactUpTo256, w));
        EXPECT_EQ(giffx::FramePixels(gif, 2), pixels);
        std::vector<uint8_t> after;
        gif.getLocalPalette(2, after);
        EXPECT_EQ(after, palette);
        EXPECT_FALSE(gif.LocalPaletteUsed(2));
        EXPECT_TRUE(gif.FrameUseTransparentColor(2));
        EXPECT_EQ(gif.FrameTransparentColorIndex(2), 4);
        EXPECT_EQ(gif.FrameWidth(2), 24);
    }
}

}  // namespace test_editimage_rebuild

// Palette brighten, darken and their undo on the animation window's tool bar.
#include <cmath>

#include "tests/animation/panels_fixture.h"

namespace test_animation_palette {

namespace {

using anim_test::GLAnim;
using anim_test::OperationPanelTest;
using anim_test::RGB;

using PaletteButtons = OperationPanelTest;

// The rule written out: the component times the single-precision factor (1 + 0.1f or
// 1 + -0.1f), the exact product cut towards zero, kept to 0..255.
int Expected(int c, bool brighten) {
    // Neither factor is exact in single precision: they are about 1.10000002 and 0.89999998. The
    // second lies just under 0.9, which is why 10 darkens to 8 and not to 9.
    const float factor = 1.0f + (brighten ? 0.1f : -0.1f);
    // A component has 8 bits and the factor 24, so the double product is exact and the cut below
    // sees no further rounding.
    const double p = double(c) * double(factor);
    // The upper limit matters from 232 on, where 232 gives 255.2; 255 would give 280.5 and stays
    // at 255.
    return std::clamp(int(std::trunc(p)), 0, 255);
}

// A global table whose components are the interesting values.
const int kValues[16] = {0, 1, 9, 10, 15, 100, 200, 231, 232, 255, 128, 50, 77, 254, 3, 30};

// Red takes the values in order, green in reverse and blue shifted by 5, so entry 0 is 0, 30, 100.
// Channels that got swapped would then show up in the comparisons.
GLAnim GlobalFixture(int frames = 3) {
    GLAnim a = anim_test::Frames(frames, 20, 12);
    for (int i = 0; i < 16; ++i)
        a.global[size_t(i)] = RGB{uint8_t(kValues[i]), uint8_t(kValues[15 - i]), uint8_t(kValues[(i + 5) % 16])};
    return a;
}

// Reads the palette back through the class itself, with entries counted from 0, so the tests see
// what the window's own object holds.
std::vector<RGB> GlobalColours(clsGIF& g) {
    std::vector<RGB> out;
    int16_t r, gr, b;
    for (int i = 0; i < g.GlobalPaletteEntries(); ++i) {
        g.GlobalPaletteR_G_B_Get(i, r, gr, b);
        out.push_back(RGB{uint8_t(r), uint8_t(gr), uint8_t(b)});
    }
    return out;
}
// Frames count from 1 here, entries from 0. For a frame on the global palette the tests expect
// these calls to return the global colours.
std::vector<RGB> LocalColours(clsGIF& g, int f) {
    std::vector<RGB> out;
    int16_t r, gr, b;
    for (int i = 0; i < g.LocalPaletteEntries(f); ++i) {
        g.LocalPaletteR_G_B_Get(f, i, r, gr, b);
        out.push_back(RGB{uint8_t(r), uint8_t(gr), uint8_t(b)});
    }
    return out;
}
// Returns a new table and leaves the input alone, so calls can be chained to follow several
// clicks.
std::vector<RGB> Apply(const std::vector<RGB>& in, bool brighten) {
    std::vector<RGB> out;
    for (const RGB& c : in)
        out.push_back(RGB{uint8_t(Expected(c.r, brighten)), uint8_t(Expected(c.g, brighten)),
                          uint8_t(Expected(c.b, brighten))});
    return out;
}

// Checks the Expected helper against written-out numbers, without a window, since the tests below
// rely on it for their own expectations.
TEST(PaletteRule, TheFormulaGivesThePublishedConsequences) {
    struct Case {
        int in, brightened, darkened;
    };
    const Case cases[] = {{0, 0, 0},      {1, 1, 0},       {9, 9, 8},       {10, 11, 8},   {15, 16, 13},
                          {100, 110, 89}, {200, 220, 179}, {231, 254, 207}, {232, 255, 208}, {255, 255, 229}};
    for (const Case& c : cases) {
        EXPECT_EQ(Expected(c.in, true), c.brightened) << c.in;
        EXPECT_EQ(Expected(c.in, false), c.darkened) << c.in;
    }
    // Multiples of ten fall one below the plain nine tenths: 100 gives 89 and 250 gives 224. The
    // loop starts at 10 because 0 stays 0.
    for (int m = 10; m <= 250; m += 10) EXPECT_EQ(Expected(m, false), m * 9 / 10 - 1) << m;
}

// Follows one palette through several clicks, a single undo and two saves, comparing both the
// object in memory and the file.
TEST_F(PaletteButtons, BrightenAndDarkenTheGlobalPaletteAfterTheQuestionAndUndoRestoresIt) {
    const std::string path = Write("global.gif", GlobalFixture());
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        clsGIF& g = *w.cGIF;
        const std::vector<RGB> original = GlobalColours(g);
        ASSERT_EQ(original.size(), 16u);
        // Off to begin with, so that finding it on after the first click proves that the click
        // enabled it.
        w.cmdPaletteBrightenDarken[2].SetEnabled(false);

        // The list counts from 0, so this selects the second frame.
        w.cboFrame.SetListIndex(1);
        w.cmdPaletteBrightenDarken[0].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "Current frame uses global palette.  Proceed to brighten global palette?\r\n");
        EXPECT_EQ(boxes[0].title, "Orvik Vevud & Ivedazir AVU Zodere");
        EXPECT_EQ(boxes[0].flags, forms::vbYesNo | forms::vbQuestion);
        // Worked out from the copy taken before the click, not from the changed palette.
        const std::vector<RGB> once = Apply(original, true);
        EXPECT_EQ(GlobalColours(g), once);
        // Every frame on the global palette draws with the new colours.
        for (int f = 1; f <= g.FramesCount(); ++f) EXPECT_EQ(LocalColours(g, f), once) << f;
        EXPECT_TRUE(w.cmdPaletteBrightenDarken[2].Enabled());
        EXPECT_EQ(w.PaletteChangesPending, -1);
        EXPECT_TRUE(w.HasUnsavedChanges());

        // Saved and read back by giflib: the new colours are in the file.
        const std::string out = work.dir + "bright.gif";
        ASSERT_TRUE(g.Save(out));
        GLAnim back;
        ASSERT_TRUE(giffx::ReadWithGiflib(out, back));
        EXPECT_EQ(back.global, once);

        // The second click starts from the brightened colours, not the original ones: 100 became
        // 110 and now becomes 98.
        w.cmdPaletteBrightenDarken[1].DoClick();
        EXPECT_EQ(boxes.back().prompt, "Current frame uses global palette.  Proceed to darken global palette?\r\n");
        EXPECT_EQ(GlobalColours(g), Apply(once, false));
        // Two more clicks make four changes in all, so the undo below has to go back past several
        // steps.
        w.cmdPaletteBrightenDarken[0].DoClick();
        w.cmdPaletteBrightenDarken[0].DoClick();

        w.cmdPaletteBrightenDarken[2].DoClick();
        // One undo returns to the palette as it was before the first click, not to the step
        // before.
        EXPECT_EQ(GlobalColours(g), original);
        for (int f = 1; f <= g.FramesCount(); ++f) EXPECT_EQ(LocalColours(g, f), original) << f;
        EXPECT_FALSE(w.cmdPaletteBrightenDarken[2].Enabled());
        EXPECT_EQ(w.PaletteChangesPending, 0);
        // Overwrites the earlier file, so the second reading shows that the restored colours are
        // saved too.
        ASSERT_TRUE(g.Save(out));
        ASSERT_TRUE(giffx::ReadWithGiflib(out, back));
        EXPECT_EQ(back.global, original);
    });
}

TEST_F(PaletteButtons, DarkenThenBrightenIsNotTheWayBack) {
    GLAnim a = GlobalFixture();
    // All three channels are 100, so checking red alone is enough to follow the entry.
    a.global[5] = RGB{100, 100, 100};
    const std::string path = Write("hundred.gif", a);
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        clsGIF& g = *w.cGIF;
        int16_t r, gr, b;
        w.cmdPaletteBrightenDarken[1].DoClick();
        g.GlobalPaletteR_G_B_Get(5, r, gr, b);
        EXPECT_EQ(r, 89);
        w.cmdPaletteBrightenDarken[0].DoClick();
        g.GlobalPaletteR_G_B_Get(5, r, gr, b);
        // 89 times the factor is 97.9, cut to 97. The truncation loses something both ways, so the
        // opposite button cannot stand in for the undo.
        EXPECT_EQ(r, 97);
        w.cmdPaletteBrightenDarken[2].DoClick();
        g.GlobalPaletteR_G_B_Get(5, r, gr, b);
        EXPECT_EQ(r, 100);
    });
}

TEST_F(PaletteButtons, NoToTheQuestionChangesNothing) {
    const std::string path = Write("no.gif", GlobalFixture());
    answer = [](const std::string&) { return forms::vbNo; };
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        clsGIF& g = *w.cGIF;
        const std::vector<RGB> original = GlobalColours(g);
        // Tries both states of the undo button, because a refusal must neither enable it nor
        // switch it off.
        for (bool undoEnabled : {false, true}) {
            w.cmdPaletteBrightenDarken[2].SetEnabled(undoEnabled);
            const int16_t pending = w.PaletteChangesPending;
            w.cmdPaletteBrightenDarken[1].DoClick();
            EXPECT_EQ(GlobalColours(g), original);
            EXPECT_EQ(w.cmdPaletteBrightenDarken[2].Enabled(), undoEnabled);
            EXPECT_EQ(w.PaletteChangesPending, pending);
        }
    });
}

TEST_F(PaletteButtons, AFrameWithItsOwnPaletteChangesAloneWithoutAQuestion) {
    const std::string path = Write("local.gif", anim_test::LocalFrames(3));
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        clsGIF& g = *w.cGIF;
        // Filled from frame 1 upwards, so before[0] belongs to frame 1 and before[1] to the frame
        // selected below.
        std::vector<std::vector<RGB>> before;
        for (int f = 1; f <= 3; ++f) before.push_back(LocalColours(g, f));
        w.cboFrame.SetListIndex(1);
        w.cmdPaletteBrightenDarken[1].DoClick();
        // With its own table the frame affects no other, and the change goes ahead without a
        // question.
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(LocalColours(g, 1), before[0]);
        EXPECT_EQ(LocalColours(g, 2), Apply(before[1], false));
        EXPECT_EQ(LocalColours(g, 3), before[2]);

        const std::string out = work.dir + "local_dark.gif";
        ASSERT_TRUE(g.Save(out));
        GLAnim back;
        ASSERT_TRUE(giffx::ReadWithGiflib(out, back));
        ASSERT_EQ(back.frames.size(), 3u);
        // In the file read back the frames count from 0, so index 1 is the same frame as number 2
        // above.
        EXPECT_EQ(back.frames[1].local, Apply(before[1], false));
        EXPECT_EQ(back.frames[0].local, before[0]);
        // Pixels are untouched: only the colours moved.
        EXPECT_EQ(back.frames[1].px, anim_test::LocalFrames(3).frames[1].px);

        w.cmdPaletteBrightenDarken[2].DoClick();
        for (int f = 1; f <= 3; ++f) EXPECT_EQ(LocalColours(g, f), before[size_t(f) - 1]) << f;
    });
}

// Without a global palette a frame marked as not having its own palette is brightened in its
// slot; the undo brings that slot back too.
TEST_F(PaletteButtons, UndoRestoresASlotBrightenedWithoutAGlobalPalette) {
    const std::string path = Write("orphan.gif", anim_test::LocalFrames(2));
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        clsGIF& g = *w.cGIF;
        ASSERT_FALSE(g.GlobalPaletteExists());
        // Clears the frame's mark only; its colours can still be read, and they serve as the
        // starting point here.
        g.LocalPaletteUsed(2, false);
        const std::vector<RGB> before = LocalColours(g, 2);
        w.cboFrame.SetListIndex(1);
        w.cmdPaletteBrightenDarken[0].DoClick();
        // There is no shared palette to warn about, so the click again asks nothing.
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(LocalColours(g, 2), Apply(before, true));
        w.cmdPaletteBrightenDarken[2].DoClick();
        EXPECT_EQ(LocalColours(g, 2), before);
    });
}

TEST_F(PaletteButtons, BlackStaysBlackAndWhiteDarkensTo229) {
    GLAnim a = GlobalFixture(1);
    a.global[0] = RGB{0, 0, 0};
    a.global[1] = RGB{255, 255, 255};
    const std::string path = Write("bw.gif", a);
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        w.cmdPaletteBrightenDarken[0].DoClick();
        EXPECT_EQ(GlobalColours(*w.cGIF)[0], (RGB{0, 0, 0}));
        // Puts the opened palette back, so the darkening is measured from the colours in the file.
        w.cmdPaletteBrightenDarken[2].DoClick();
        w.cmdPaletteBrightenDarken[1].DoClick();
        // 255 times the darkening factor is just under 229.5, and the fraction is cut off.
        EXPECT_EQ(GlobalColours(*w.cGIF)[1], (RGB{229, 229, 229}));
    });
}

TEST_F(PaletteButtons, WithoutFramesTheButtonsDoNothing) {
    // No fixture is written to this path, and the frame list is emptied as well, so the buttons
    // have no current frame.
    Open(work.dir + "none.gif", [&](frmOrvikGIFani& w) {
        w.cboFrame.Clear();
        // Switched on by hand, so that finding it still on shows the undo handler left it alone
        // too.
        w.cmdPaletteBrightenDarken[2].SetEnabled(true);
        // Calls the handler directly, so it runs whatever state the buttons are in.
        for (int i = 0; i < 3; ++i) w.cmdPaletteBrightenDarken_Click(i);
        EXPECT_TRUE(w.cmdPaletteBrightenDarken[2].Enabled());
        EXPECT_EQ(w.PaletteChangesPending, 0);
    });
    // The missing file's own message, if any, is the loader's; none of these buttons spoke.
    for (const auto& b : boxes) EXPECT_EQ(b.prompt.find("palette?"), std::string::npos);
}

}  // namespace

}  // namespace test_animation_palette

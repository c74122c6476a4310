// The resize panel: the new screen and every frame's size and place per mode and percentage, read
// back by giflib; the refusals; the index plane resampled so that transparency survives; and the
// work-file round trip, whose failures are reported and which keeps the work file out of the title
// and the recent lists.
#include <filesystem>

#include "app/basOrvikMain_settings.h"
#include "tests/animation/series_fixture.h"

namespace test_animation_resize {

namespace {

using anim_test::GLAnim;
using anim_test::GLFrame;
using anim_test::PanelTest;

// The tests build this by position, so field order matters: {150, false, true, 2, 3} sets percent,
// area, bgdOnly, o and t, and leaves keep at 0. The default of 100 percent stands for no change in
// size.
struct Choice {
    int percent = 100;
    bool area = false;
    bool bgdOnly = false;
    int o = 0, t = 0, keep = 0;
};

// The panel as it opens, then the user's choices, then Proceed.
void Choose(frmOrvikGIFani& w, const Choice& c) {
    w.ResetResizeControls(true);
    w.PreviewResize();
    w.EnableResizeOffsets();
    w.cboResizePercent[1].SetListIndex(c.area ? 1 : 0);
    if (c.bgdOnly) w.ckbResizeBgdOnly.SetValue(forms::vbChecked);
    // The list runs in steps of one percent from 10, so 50 percent is index 40 and 100 percent is
    // index 90.
    w.cboResizePercent[0].SetListIndex(c.percent - 10);
    // The offset and keep lists are touched only for a resize of the screen alone; in the other
    // modes o, t and keep have no effect.
    if (c.bgdOnly) {
        w.cboResizeOffset[0].SetListIndex(c.o);
        w.cboResizeOffset[1].SetListIndex(c.t);
        w.cboRightBottom.SetListIndex(c.keep);
    }
}

// Returns true when the click altered PanelChangesPending, so a refused resize gives false. The
// value must still be 0 on entry: a resize that leaves it at -1 cannot be told from no change if
// it was -1 already.
bool Proceed(frmOrvikGIFani& w, const Choice& c) {
    Choose(w, c);
    EXPECT_EQ(w.cmdResize[0].Enabled(), c.percent != 100);
    // Taken after the choices and just before the click, so that only the click itself can count
    // as the change.
    const int16_t changed = w.PanelChangesPending;
    w.cmdResize_Click(0);
    // The title comes back in the status bar after the progress bar.
    EXPECT_TRUE(w.picProgressContainer.Visible());
    EXPECT_TRUE(w.lblFileSpec.Visible());
    return w.PanelChangesPending != changed;
}

// One index over the whole frame lets a single pixel identify the frame after a resize. The delay
// of 10 also serves as the value on disk in the tests that set another delay in memory only.
GLFrame Solid(int w, int h, int left, int top, uint8_t index) {
    GLFrame f;
    f.w = w;
    f.h = h;
    f.left = left;
    f.top = top;
    f.delay = 10;
    f.px.assign(size_t(w) * h, index);
    return f;
}

// Asks for zero frames to get the screen size and global colour table alone, then puts the given
// frames in their place.
GLAnim Screen(int w, int h, std::vector<GLFrame> frames) {
    GLAnim a = anim_test::Frames(0, w, h);
    a.frames = std::move(frames);
    return a;
}

struct Placed {
    int w, h, left, top;
};

// One row of the table: the animation before, the choices made, and the screen and frames expected
// in the saved file. The frames vector must have one entry for each frame of anim, in the same
// order.
struct ResizeCase {
    const char* name;
    GLAnim anim;
    Choice choice;
    int newW, newH;
    std::vector<Placed> frames;
};

// Fractions are dropped: 201 x 99 at 50 percent gives 100 x 49. The area mode scales each side by
// the square root, so 200 x 100 at 50 percent gives 200 * 0.707 = 141 and 100 * 0.707 = 70. A side
// never falls below one pixel: 2 at 10 percent is 0.2 and becomes 1, while a left of 3 becomes 0.
std::vector<ResizeCase> Cases() {
    return {
        {"WidthHeight50", Screen(201, 99, {Solid(201, 99, 0, 0, 1), Solid(40, 20, 100, 50, 2)}), {50}, 100, 49,
         {{100, 49, 0, 0}, {20, 10, 50, 25}}},
        {"Area50", Screen(200, 100, {Solid(200, 100, 0, 0, 1)}), {50, true}, 141, 70, {{141, 70, 0, 0}}},
        // 10 x 10 at [95, 0] becomes 5 wide at 47: cut to end on the new screen's last column.
        {"ClippedToTheScreen", Screen(100, 100, {Solid(100, 100, 0, 0, 1), Solid(10, 10, 95, 0, 2)}), {50}, 50, 50,
         {{50, 50, 0, 0}, {3, 5, 47, 0}}},
        {"Grow150", Screen(40, 30, {Solid(40, 30, 0, 0, 1), Solid(10, 10, 10, 6, 2)}), {150}, 60, 45,
         {{60, 45, 0, 0}, {15, 15, 15, 9}}},
        {"TenPercentOfFiveGivesOnePixel", Screen(5, 5, {Solid(5, 5, 0, 0, 1), Solid(2, 2, 3, 3, 2)}), {10}, 1, 1,
         {{1, 1, 0, 0}, {1, 1, 0, 0}}},
        {"ScreenOnly150", Screen(40, 30, {Solid(40, 30, 0, 0, 1), Solid(10, 10, 12, 6, 2)}), {150, false, true}, 60,
         45, {{40, 30, 0, 0}, {10, 10, 12, 6}}},
        // Frame 1 spans the new screen with its old image at the offset; the others move.
        {"ScreenOnly150WithOffsets", Screen(40, 30, {Solid(40, 30, 0, 0, 1), Solid(10, 10, 12, 6, 2)}),
         {150, false, true, 2, 3}, 60, 45, {{60, 45, 0, 0}, {10, 10, 14, 9}}},
        {"ScreenOnly50CutsFrames", Screen(200, 100, {Solid(200, 100, 0, 0, 1), Solid(40, 40, 40, 20, 2)}),
         {50, false, true}, 100, 50, {{100, 50, 0, 0}, {20, 20, 20, 10}}},
    };
}

TEST_F(PanelTest, ResizeModesAndPercentagesAsATable) {
    for (const ResizeCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(std::string(c.name) + ".gif", c.anim);
        Open(path, [&](frmOrvikGIFani& w) {
            Load(w, path);
            ASSERT_TRUE(Proceed(w, c.choice));
            // Everything compared below comes from a saved copy read back, so an error in writing
            // the file shows up as well as one in the resize.
            const GLAnim a = Saved(w);
            EXPECT_EQ(a.w, c.newW);
            EXPECT_EQ(a.h, c.newH);
            ASSERT_EQ(a.frames.size(), c.frames.size());
            for (size_t i = 0; i < a.frames.size(); ++i) {
                // Names the frame counting from 1, as the panel does.
                SCOPED_TRACE(i + 1);
                const GLFrame& f = a.frames[i];
                EXPECT_EQ(f.w, c.frames[i].w);
                EXPECT_EQ(f.h, c.frames[i].h);
                EXPECT_EQ(f.left, c.frames[i].left);
                EXPECT_EQ(f.top, c.frames[i].top);
                // Checked apart from the table's numbers, so a row with a wrong expectation cannot
                // let a frame hang over the edge.
                EXPECT_LE(f.left + f.w, a.w);  // inside the screen
                EXPECT_LE(f.top + f.h, a.h);
                // Each frame keeps its own fill (frame 1 enlarged by the offsets at its image).
                const int x = i == 0 && c.choice.o ? c.choice.o : 0, y = i == 0 && c.choice.t ? c.choice.t : 0;
                // Frame i was filled with index i + 1. With offsets 2 and 3 on a 60 wide frame 1,
                // the pixel read is 3 * 60 + 2 = 182, the first one of the old image.
                EXPECT_EQ(f.px[size_t(y) * f.w + x], uint8_t(i + 1));
            }
            // The panel allows one resize until Undo or Close.
            EXPECT_FALSE(w.cboResizePercent[0].Enabled());
            EXPECT_FALSE(w.ckbResizeBgdOnly.Enabled());
            EXPECT_TRUE(w.cmdResize[3].Enabled());
            // Index 90 is 100 percent: the list goes back to no change once the resize is done.
            EXPECT_EQ(w.cboResizePercent[0].ListIndex(), 90);
            w.PanelChangesPending = 0;
        });
        EXPECT_TRUE(Shown("Resize operation completed."));
        // The recorded boxes outlast the window, so without this the next case would pass on this
        // case's message.
        boxes.clear();
    }
}

TEST_F(PanelTest, ResamplingKeepsEqualColoursAndTheTransparentIndexApart) {
    // Entries 1 and 2 are the same red; 2 is the transparent one. A lookup by colour would turn every
    // transparent pixel into the opaque entry 1.
    GLFrame f = Solid(20, 20, 0, 0, 1);
    f.local = {{0, 0, 0}, {255, 0, 0}, {255, 0, 0}, {0, 0, 255}};
    f.transparent = 2;
    // The right half, columns 10 to 19, becomes transparent; at 50 percent the border between the
    // two indices must fall between columns 4 and 5.
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x) f.px[size_t(y) * 20 + x] = 2;
    GLFrame g = Solid(20, 20, 0, 0, 3);  // on the global table, transparent index 3
    g.transparent = 3;
    // The top row gets a second index, so the frame is not uniform; the pixel checked later,
    // column 5 of row 5, lies well away from it.
    for (int x = 0; x < 20; ++x) g.px[x] = 5;
    const std::string path = Write("dup.gif", Screen(20, 20, {f, g}));
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        ASSERT_TRUE(Proceed(w, {50}));
        const GLAnim a = Saved(w);
        ASSERT_EQ(a.frames.size(), 2u);
        const GLFrame& r = a.frames[0];
        ASSERT_EQ(r.w, 10);
        EXPECT_EQ(r.transparent, 2);
        // All 100 pixels are compared as indices, since entries 1 and 2 would look the same when
        // compared as colours.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) EXPECT_EQ(r.px[size_t(y) * 10 + x], x < 5 ? 1 : 2) << x << "," << y;
        EXPECT_EQ(a.frames[1].transparent, 3);
        EXPECT_EQ(a.frames[1].px[5 * 10 + 5], 3);
        // The mask follows the transparent index in memory too.
        EXPECT_TRUE(giffx::MaskBit(*w.cGIF, 1, 7, 3));
        // Column 2 is in the opaque left half and column 7 in the transparent right half, so the
        // pair fails for a mask that is all set or all clear.
        EXPECT_FALSE(giffx::MaskBit(*w.cGIF, 1, 2, 3));
        w.PanelChangesPending = 0;
    });
}

// A choice the panel must turn down, with the exact text and title of the box that says so. The
// title is part of the case because not all refusals use the same one.
struct Refusal {
    const char* name;
    GLAnim anim;
    Choice choice;
    std::string message;
    std::string title;
};

TEST_F(PanelTest, RefusalsLeaveTheAnimationAlone) {
    const std::string crlf = "\r\n";
    // The size cases are picked to break one limit each. 1000 x 1000 at 200 percent is 2000 x
    // 2000, or 4,000,000 pixels, yet no side is over 2,000. 700 x 100 at 300 percent is 2100 x
    // 300, with one side too long but only 630,000 pixels. In the last case the halved screen is
    // 100 wide while frame 2 starts at 120.
    const std::vector<Refusal> cases = {
        {"Hundred", Screen(40, 30, {Solid(40, 30, 0, 0, 1)}), {100}, "Please select a size other than 100%",
         frmOrvikGIFani::BoxTitle},
        {"OverThreeMillion", Screen(1000, 1000, {Solid(10, 10, 0, 0, 1)}), {200},
         "Background/screen size limited to max of 3,000,000 pixels only", "Orvik Paint"},
        {"OverTwoThousand", Screen(700, 100, {Solid(10, 10, 0, 0, 1)}), {300},
         "New width or height cannot exceed 2,000 pixels.", frmOrvikGIFani::BoxTitle},
        {"ScreenOnlyNoChange", Screen(40, 30, {Solid(40, 30, 0, 0, 1)}), {150, false, true, 0, 0, 3},
         "New setting does not result in any change in screen width and height." + crlf +
             "(Please change resize value, offset value and/or Preserve selection)",
         frmOrvikGIFani::BoxTitle},
        {"ScreenOnlyPastAFrame", Screen(200, 100, {Solid(200, 100, 0, 0, 1), Solid(20, 20, 120, 10, 2)}),
         {50, false, true}, "Cannot reduce screen size beyond [left, top] position of smaller frames," + crlf +
                                "e.g. Frame 2 starts at [120, 10]" + crlf,
         frmOrvikGIFani::BoxTitle},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        const std::string path = Write(std::string(c.name) + ".gif", c.anim);
        Open(path, [&](frmOrvikGIFani& w) {
            Load(w, path);
            Choose(w, c.choice);
            // Calls the handler directly, which reaches the refusal of 100 percent even though the
            // button is disabled at that setting.
            w.cmdResize_Click(0);
            EXPECT_EQ(w.cGIF->BgdWidth(), c.anim.w);
            EXPECT_EQ(w.cGIF->BgdHeight(), c.anim.h);
            EXPECT_EQ(w.PanelChangesPending, 0);
            // A refusal must not use up the one resize the panel allows, so the list stays open
            // for another choice.
            EXPECT_TRUE(w.cboResizePercent[0].Enabled());
        });
        // Must hold before the loop below, which would check no title at all if the message had
        // not been shown.
        ASSERT_TRUE(Shown(c.message)) << c.message;
        for (const anim_test::Box& b : boxes)
            if (b.prompt == c.message) {
                EXPECT_EQ(b.title, c.title);
            }
        EXPECT_FALSE(Shown("Resize operation completed."));
    }
}

// Both limits are questions, not refusals. A side of 50 at 10 percent is 5, below 8; Yes goes on
// to 5 and No keeps 50. A side of 400 at 200 percent asks about 800, and No keeps 400.
TEST_F(PanelTest, TooSmallAndTooLargeScreensAsk) {
    const std::string crlf = "\r\n";
    struct Ask {
        int side, percent;
        std::string question;
        int answer;
        int expect;
    };
    const std::vector<Ask> cases = {
        {50, 10, "Both background width and height less then 8 (at 5 x 5)" + crlf + "appears to be too small.  Proceed still?" + crlf,
         forms::vbYes, 5},
        {50, 10, "Both background width and height less then 8 (at 5 x 5)" + crlf + "appears to be too small.  Proceed still?" + crlf,
         forms::vbNo, 50},
        {400, 200, "Background/screen at 800 x 800" + crlf + "appears to be too large.  Proceed still?" + crlf, forms::vbNo, 400},
    };
    for (const Ask& c : cases) {
        boxes.clear();
        // Gives the case's answer to the exact question only and Yes to anything else, so another
        // prompt cannot stop the resize and be mistaken for the No under test.
        answer = [&](const std::string& p) { return p == c.question ? c.answer : forms::vbYes; };
        const std::string path = Write("ask.gif", Screen(c.side, c.side, {Solid(c.side, c.side, 0, 0, 1)}));
        Open(path, [&](frmOrvikGIFani& w) {
            Load(w, path);
            Choose(w, {c.percent});
            w.cmdResize_Click(0);
            EXPECT_EQ(w.cGIF->BgdWidth(), c.expect);
            w.PanelChangesPending = 0;
        });
        EXPECT_TRUE(Shown(c.question)) << c.question;
    }
}

// Checks what the panel predicts before anything is resized. The list is in frame order, so entry
// 1 is frame 2.
TEST_F(PanelTest, ThePreviewListsPredictedFramesAndTheOffsetBounds) {
    const std::string path =
        Write("preview.gif", Screen(100, 100, {Solid(100, 100, 0, 0, 1), Solid(10, 10, 95, 0, 2), Solid(8, 8, 30, 12, 3)}));
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        w.ResetResizeControls(true);
        w.PreviewResize();
        w.EnableResizeOffsets();
        ASSERT_EQ(w.cboResizeData.ListCount(), 3);
        EXPECT_EQ(w.cboResizeData.List(1), "2     10 x 10    [95, 0]");
        EXPECT_EQ(w.lblNewSize.Caption(), "Bgd size  100 x 100");
        // Half the side, lowered to a frame's left or top that is not 0.
        EXPECT_EQ(w.cboResizeOffset[0].ListCount(), 31);
        EXPECT_EQ(w.cboResizeOffset[1].ListCount(), 13);
        EXPECT_FALSE(w.cmdResize[0].Enabled());
        w.cboResizePercent[0].SetListIndex(40);  // 50 %
        EXPECT_TRUE(w.cmdResize[0].Enabled());
        // The same clipping as in the real resize: 10 x 10 at 95 becomes 5 x 5 at 47, and only
        // columns 47 to 49 are left on a screen 50 wide.
        EXPECT_EQ(w.cboResizeData.List(1), "2     3 x 5    [47, 0]");
        EXPECT_EQ(w.cboResizeData.List(2), "3     4 x 4    [15, 6]");
        EXPECT_EQ(w.lblNewSize.Caption(), "Bgd size  50 x 50");
        // Back at 100 percent the button must go off again, not merely start disabled.
        w.cboResizePercent[0].SetListIndex(90);
        EXPECT_FALSE(w.cmdResize[0].Enabled());
        // The offsets only count for the screen alone.
        EXPECT_FALSE(w.cboResizeOffset[0].Enabled());
        w.ckbResizeBgdOnly.SetValue(forms::vbChecked);
        EXPECT_TRUE(w.cboResizeOffset[0].Enabled());
        EXPECT_TRUE(w.cboRightBottom.Enabled());
    });
}

// ---- the work file's round trip ----

std::string RecentFiles() {
    std::string all;
    for (int i = 1; i <= 8; ++i) {
        all += basINI::ReadINI("File History", std::to_string(i) + ".", "", basINI::SettingsFileSpec()) + "\n";
        all += basINI::ReadINI("File History GIFani", std::to_string(i) + ".", "", basINI::SettingsFileSpec()) + "\n";
    }
    return all;
}

TEST_F(PanelTest, TheWorkFileStaysOutOfTheTitleAndTheRecentLists) {
    const std::string path = Write("keep.gif", Screen(40, 30, {Solid(40, 30, 0, 0, 1), Solid(10, 10, 4, 4, 2)}));
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        // Copies taken before the resize, to be compared after the animation has gone out to the
        // work file and come back.
        const std::string title = w.DisplayTitle, current = w.CurrentFilePath, caption = w.lblFileSpec.Caption();
        ASSERT_TRUE(Proceed(w, {50}));
        EXPECT_EQ(w.cGIF->BgdWidth(), 20);
        EXPECT_EQ(w.CurrentFilePath, current);
        EXPECT_EQ(w.DisplayTitle, title);
        EXPECT_EQ(w.lblFileSpec.Caption(), caption);
        EXPECT_FALSE(std::filesystem::exists(basOrvikMain::TempFolder + "tmpResizedIntermediary.tmp"));
        w.PanelChangesPending = 0;
    });
    // Read only after Open has returned, so entries written while the window closes are covered
    // too.
    EXPECT_EQ(RecentFiles().find("tmpResizedIntermediary"), std::string::npos);
}

TEST_F(PanelTest, AFailedWriteIsReportedAndNothingIsReloadedFromDisk) {
    const std::string path = Write("write.gif", Screen(40, 30, {Solid(40, 30, 0, 0, 1), Solid(10, 10, 4, 4, 2)}));
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        // The file holds a delay of 10 for this frame. Finding 55 later proves that the frames in
        // memory were kept; a reload from disk would bring back 10.
        w.cGIF->FrameDelay(2, 55);  // an unsaved change the file on disk does not have
        const std::string temp = basOrvikMain::TempFolder;
        // Points both the work file and the restore file into a folder the test never creates, so
        // the write fails and there is no backup to fall back on.
        basOrvikMain::TempFolder = work.dir + "gone/";
        w.RestoreFilePath = basOrvikMain::TempFolder + "tmpRestore.tmp";
        Choose(w, {50});
        // Called directly instead of through the button, so that the result itself can be checked.
        EXPECT_FALSE(w.ResizeAnimation());
        // TempFolder is shared beyond this window, so it is put back at once, before any check and
        // before the window closes.
        basOrvikMain::TempFolder = temp;
        // What stays in memory counts as a change of the panel, and one resize is the panel's lot.
        EXPECT_EQ(w.PanelChangesPending, -1);
        EXPECT_TRUE(w.cmdResize[3].Enabled());
        EXPECT_FALSE(w.cboResizePercent[0].Enabled());
        // The animation in memory is not the file on disk again.
        EXPECT_EQ(w.cGIF->FrameDelay(2), 55);
        // Half of 40: the resize itself took effect in memory although its file could not be
        // written.
        EXPECT_EQ(w.cGIF->BgdWidth(), 20);
        EXPECT_EQ(w.CurrentFilePath, path);
        w.PanelChangesPending = 0;
    });
    EXPECT_FALSE(Shown("Resize operation completed."));
    EXPECT_TRUE(Shown("Failed to write the resized animation to temp file.\r\nThe resized animation is kept in memory."));
}

TEST_F(PanelTest, AFailedReadBackIsReportedAndNothingIsReloadedFromDisk) {
    const std::string path = Write("read.gif", Screen(40, 30, {Solid(40, 30, 0, 0, 1), Solid(10, 10, 4, 4, 2)}));
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        w.cGIF->FrameDelay(2, 55);
        w.RestoreFilePath = work.dir + "no-backup.tmp";
        // The file is cut short between the write and the read.
        w.ResizeWorkFileWritten = [](const std::string& file) { std::filesystem::resize_file(file, 40); };
        Choose(w, {50});
        EXPECT_FALSE(w.ResizeAnimation());
        // Removes the hook so that no later write from this window is cut short.
        w.ResizeWorkFileWritten = nullptr;
        EXPECT_EQ(w.PanelChangesPending, -1);
        EXPECT_EQ(w.cGIF->FramesCount(), 2);
        EXPECT_EQ(w.cGIF->FrameDelay(2), 55);
        EXPECT_EQ(w.cGIF->BgdWidth(), 20);
        // The work file must be removed on this failure path too, not only after a good read.
        EXPECT_FALSE(std::filesystem::exists(basOrvikMain::TempFolder + "tmpResizedIntermediary.tmp"));
        // What stays in memory is whole: it saves and reads back.
        const GLAnim a = Saved(w);
        EXPECT_EQ(a.w, 20);
        EXPECT_EQ(a.frames.size(), 2u);
        w.PanelChangesPending = 0;
    });
    EXPECT_FALSE(Shown("Resize operation completed."));
    EXPECT_TRUE(Shown("Failed to read back the resized animation from temp file.\r\nThe resized animation is kept in memory."));
}

TEST_F(PanelTest, UndoAsksAndCloseCommits) {
    const std::string path = Write("undo.gif", Screen(40, 30, {Solid(40, 30, 0, 0, 1)}));
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        // Writes the backup by hand, because Undo stops with a message, and never asks, when that
        // file is missing.
        ASSERT_TRUE(w.cGIF->Save(w.RestoreFilePath, 0, ""));
        ASSERT_TRUE(Proceed(w, {50}));
        // Set only after the resize, so that No answers the Undo question and not a prompt raised
        // on the way.
        answer = [](const std::string&) { return forms::vbNo; };
        w.cmdResize_Click(3);
        EXPECT_TRUE(Shown("Restore to original size?"));
        EXPECT_EQ(w.cGIF->BgdWidth(), 20);  // declined
        EXPECT_TRUE(w.cmdResize[3].Enabled());
        // Close turns the panel's pending change into a change of the whole animation: the pending
        // mark goes to 0 and AnimationChanged to -1.
        w.cmdResize_Click(4);
        EXPECT_EQ(w.AnimationChanged, -1);
        EXPECT_EQ(w.PanelChangesPending, 0);
        w.AnimationChanged = 0;
    });
}

// The backup is looked for before the question is put, so the user is never asked to confirm a
// restore that cannot happen.
TEST_F(PanelTest, UndoWithoutTheBackupSaysSo) {
    const std::string path = Write("nobackup.gif", Screen(40, 30, {Solid(40, 30, 0, 0, 1)}));
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        w.RestoreFilePath = work.dir + "none.tmp";
        w.cmdResize_Click(3);
    });
    EXPECT_TRUE(Shown("Temporary file for restore missing."));
    EXPECT_FALSE(Shown("Restore to original size?"));
}

}  // namespace

}  // namespace test_animation_resize

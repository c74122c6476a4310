// The frame editor's Apply Edit To Current Frame and Apply Edit To Multi Frames: what each frame
// holds afterwards, read back by giflib from the animation the window saves.
#include "tests/animation/editimage_apply_fixture.h"
#include "tests/test_util/during_events.h"

#include "platform/basic/text.h"

namespace test_editimage_apply {

using namespace anim_test;

namespace {

const std::string kNoChange = "There has not been any change made to the current frame.";
const std::string kNothingTicked = "You have ticked off all items on the selection list.";
const std::string kCrLf(basic::vbCrLf);

// Entry i of the Frames() fixture's global table.
RGB GlobalEntry(int i) { return RGB{uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i * 5)}; }

// Frame k of a as colours with a rectangle painted over.
Picture WithRect(const GLAnim& a, int k, int x0, int y0, int w, int h, RGB c) {
    Picture p = EditApplyTest::Colours(a, k);
    const int fw = a.frames[size_t(k)].w, fh = a.frames[size_t(k)].h;
    for (int y = y0; y < y0 + h && y < fh; ++y)
        for (int x = x0; x < x0 + w && x < fw; ++x)
            if (x >= 0 && y >= 0) p[size_t(y) * fw + x] = c;
    return p;
}

// A frame of w x h at (left, top) filled with index fill, with the Frames() fixture's table.
GLFrame Plain(int w, int h, int left, int top, uint8_t fill) {
    GLFrame f;
    f.w = w;
    f.h = h;
    f.left = left;
    f.top = top;
    f.delay = 7;
    f.disposal = 1;
    f.px.assign(size_t(w) * h, fill);
    return f;
}

// Opens the tick panel on the current edit and leaves exactly the listed frames ticked.
void TickOnly(frmOrvikGIFaniEditImage& e, const std::vector<int>& frames) {
    e.mnuFileApplyToMultiFrames_Click();
    ASSERT_TRUE(e.picContainerLeft[1].Visible());
    e.ckbTickAll.SetValue(forms::vbUnchecked);
    for (int f : frames) e.lisSelection.ToggleCheck(f - 1);
}

}  // namespace

// ---- Apply Edit To Current Frame ----

// Colours that are all global entries keep the frame on the global table, its transparent index
// as it was; only the painted pixels change.
TEST_F(EditApplyTest, CurrentFrameInGlobalColoursStaysOnTheGlobalTable) {
    for (int transparent : {-1, 1}) {
        SCOPED_TRACE(transparent);
        GLAnim a = Frames(3);
        a.frames[1].transparent = transparent;
        const std::string path = Write("walk.gif", a);
        const GLAnim before = ReadBack(path);
        Edit(path, 2, [&](frmOrvikGIFaniEditImage& e) {
            Prepare(e);
            Paint(e, 5, 4, 10, 8, GlobalEntry(7));
            e.mnuFileApplyToCurrentFrame_Click();
            EXPECT_FALSE(e.Loaded());
        }, [&](frmOrvikGIFani& w) {
            EXPECT_FALSE(w.cGIF->LocalPaletteUsed(2));
            const GLAnim after = SavedByWindow(w);
            ASSERT_EQ(after.frames.size(), 3u);
            EXPECT_TRUE(after.frames[1].local.empty());
            EXPECT_EQ(after.frames[1].transparent, transparent);
            GLFrame expected = before.frames[1];
            for (int y = 4; y < 12; ++y)
                for (int x = 5; x < 15; ++x) expected.px[size_t(y) * 40 + x] = 7;
            EXPECT_EQ(after.frames[1].px, expected.px);
            EXPECT_EQ(after.frames[1].delay, before.frames[1].delay);
            EXPECT_EQ(after.frames[1].disposal, before.frames[1].disposal);
            ExpectSameFrame(before, after, 0);
            ExpectSameFrame(before, after, 2);
        });
        EXPECT_EQ(editorResult, 0);
        EXPECT_TRUE(boxes.empty()) << boxes.front().prompt;
        boxes.clear();
    }
}

// One colour the global table lacks: the frame gets a table of its own holding exactly its
// colours, and no pixel changes its colour.
TEST_F(EditApplyTest, CurrentFrameWithANewColourGetsAnExactTableOfItsOwn) {
    const std::string path = Write("walk.gif", Frames(3));
    const GLAnim before = ReadBack(path);
    const RGB fresh{1, 2, 3};
    Edit(path, 2, [&](frmOrvikGIFaniEditImage& e) {
        Prepare(e);
        Paint(e, 3, 3, 4, 4, fresh);
        e.mnuFileApplyToCurrentFrame_Click();
    }, [&](frmOrvikGIFani& w) {
        EXPECT_TRUE(w.cGIF->LocalPaletteUsed(2));
        const GLAnim after = SavedByWindow(w);
        ASSERT_EQ(after.frames.size(), 3u);
        ASSERT_FALSE(after.frames[1].local.empty());
        EXPECT_EQ(Colours(after, 1), WithRect(before, 1, 3, 3, 4, 4, fresh));
        // The image's three colours and nothing else in use.
        for (uint8_t i : after.frames[1].px) EXPECT_LT(i, 3);
        std::vector<RGB> used(after.frames[1].local.begin(), after.frames[1].local.begin() + 3);
        for (RGB c : {GlobalEntry(1), GlobalEntry(15), fresh})
            EXPECT_NE(std::find(used.begin(), used.end(), c), used.end());
        EXPECT_EQ(after.frames[1].left, 0);
        EXPECT_EQ(after.frames[1].delay, before.frames[1].delay);
        EXPECT_EQ(after.frames[1].disposal, before.frames[1].disposal);
        ExpectSameFrame(before, after, 0);
        ExpectSameFrame(before, after, 2);
    });
    EXPECT_EQ(editorResult, 0);
}

// The transparent colour of a frame that gets a table of its own: lost when the new table has no
// such entry, moved to entry 0 when it lands elsewhere, kept where it was when it lands there.
TEST_F(EditApplyTest, TransparentColourThroughANewTable) {
    struct Case {
        const char* name;
        int oldIndex;
        bool stripeOfTransparent;  // column 5 of every 6 in the transparent colour
        int expectIndex;           // -1: opaque afterwards
    } cases[] = {
        {"painted over: opaque", 15, false, -1},
        {"index 0 lands at 5: moved to 0", 0, true, 0},
        {"index 2 lands at 5: moved to 0", 2, true, 0},
        {"index 5 lands at 5: kept", 5, true, 5},
    };
    const RGB news[5] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLAnim a = Frames(2, 24, 12);
        a.frames[1].transparent = c.oldIndex;
        const std::string path = Write("t.gif", a);
        const RGB t = GlobalEntry(c.oldIndex);
        Picture canvas(24 * 12);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 24; ++x)
                canvas[size_t(y) * 24 + x] = c.stripeOfTransparent ? (x % 6 == 5 ? t : news[x % 6]) : news[0];
        Edit(path, 2, [&](frmOrvikGIFaniEditImage& e) {
            Prepare(e);
            SetCanvas(e, canvas, 24, 12);
            e.mnuFileApplyToCurrentFrame_Click();
        }, [&](frmOrvikGIFani& w) {
            clsGIF& g = *w.cGIF;
            EXPECT_EQ(g.FrameUseTransparentColor(2), c.expectIndex >= 0);
            EXPECT_EQ(g.FrameTransparentColorIndex(2), c.expectIndex >= 0 ? c.expectIndex : 0);
            // The mask: the frame drawn over magenta shows magenta exactly where it is see-through.
            clsDIB probe;
            ASSERT_TRUE(probe.CreateBlankDIB(24, 12, 32, 0xFF00FF));
            g.FrameDraw(probe.DIBhDC(), 2, 0, 0, false, true);
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 24; ++x) {
                    const bool see = c.expectIndex >= 0 && x % 6 == 5;
                    const uint32_t want = see ? 0xFF00FF : Colour(canvas[size_t(y) * 24 + x]);
                    ASSERT_EQ(gdi::GetPixel(probe.DIBhDC(), x, y) & 0xFFFFFF, want) << x << "," << y;
                }
            const GLAnim after = SavedByWindow(w);
            ASSERT_EQ(after.frames.size(), 2u);
            EXPECT_EQ(after.frames[1].transparent, c.expectIndex);
            if (c.expectIndex >= 0) {
                EXPECT_EQ(Table(after, 1)[size_t(c.expectIndex)], t);
            }
            EXPECT_EQ(Colours(after, 1), canvas);
        });
        EXPECT_EQ(editorResult, 0);
    }
}

// A 40 x 20 frame turned by 90 degrees becomes 20 x 40 at the same left and top.
TEST_F(EditApplyTest, TurnedFrameTakesTheNewSizeAtTheSamePlace) {
    GLAnim a = Frames(1, 60, 60);
    GLFrame f = Plain(40, 20, 7, 9, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) f.px[size_t(y) * 40 + x] = uint8_t((x + 2 * y) % 16);
    a.frames.push_back(f);
    const std::string path = Write("turn.gif", a);
    const GLAnim before = ReadBack(path);
    const Picture orig = Colours(before, 1);
    // Turned clockwise: row y of the result is column y of the frame before, read bottom up.
    Picture turned(20 * 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x) turned[size_t(y) * 20 + x] = orig[size_t(19 - x) * 40 + y];
    Edit(path, 2, [&](frmOrvikGIFaniEditImage& e) {
        Prepare(e);
        SetCanvas(e, turned, 20, 40);
        e.mnuFileApplyToCurrentFrame_Click();
    }, [&](frmOrvikGIFani& w) {
        const GLAnim after = SavedByWindow(w);
        ASSERT_EQ(after.frames.size(), 2u);
        const GLFrame& g = after.frames[1];
        EXPECT_EQ(g.w, 20);
        EXPECT_EQ(g.h, 40);
        EXPECT_EQ(g.left, 7);
        EXPECT_EQ(g.top, 9);
        EXPECT_EQ(g.delay, 7);
        EXPECT_EQ(g.disposal, 1);
        EXPECT_EQ(Colours(after, 1), turned);
        // Every colour was a global entry.
        EXPECT_TRUE(g.local.empty());
        ExpectSameFrame(before, after, 0);
    });
    EXPECT_EQ(editorResult, 0);
}

// A canvas that reaches past the logical screen: the frame keeps the part on the screen, so the
// file stays one that readers take.
TEST_F(EditApplyTest, ImageBeyondTheScreenIsCroppedToIt) {
    struct Case {
        const char* name;
        int canvasW, canvasH, expectW, expectH;
    } cases[] = {
        {"wider and taller", 50, 50, 30, 20},
        {"wider only", 45, 10, 30, 10},
        {"inside", 25, 18, 25, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLAnim a = Frames(1, 40, 30);
        a.frames.push_back(Plain(20, 10, 10, 10, 3));
        const std::string path = Write("crop.gif", a);
        Picture canvas(size_t(c.canvasW) * c.canvasH);
        for (int y = 0; y < c.canvasH; ++y)
            for (int x = 0; x < c.canvasW; ++x) canvas[size_t(y) * c.canvasW + x] = GlobalEntry((x / 3 + y) % 16);
        Edit(path, 2, [&](frmOrvikGIFaniEditImage& e) {
            Prepare(e);
            SetCanvas(e, canvas, c.canvasW, c.canvasH);
            e.mnuFileApplyToCurrentFrame_Click();
        }, [&](frmOrvikGIFani& w) {
            const GLAnim after = SavedByWindow(w);
            ASSERT_EQ(after.frames.size(), 2u);
            EXPECT_EQ(after.w, 40);
            EXPECT_EQ(after.h, 30);
            const GLFrame& g = after.frames[1];
            ASSERT_EQ(g.w, c.expectW);
            ASSERT_EQ(g.h, c.expectH);
            EXPECT_EQ(g.left, 10);
            EXPECT_EQ(g.top, 10);
            Picture want;
            for (int y = 0; y < c.expectH; ++y)
                for (int x = 0; x < c.expectW; ++x) want.push_back(canvas[size_t(y) * c.canvasW + x]);
            EXPECT_EQ(Colours(after, 1), want);
        });
        EXPECT_EQ(editorResult, 0);
    }
}

// A canvas whose size differs from the frame counts as changed although nothing was painted.
TEST_F(EditApplyTest, SmallerCanvasCountsAsAChange) {
    const std::string path = Write("walk.gif", Frames(2));
    const GLAnim before = ReadBack(path);
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Prepare(e);
        Picture top = Canvas(e);
        top.resize(40 * 29);
        SetCanvas(e, top, 40, 29);
        e.mnuFileApplyToCurrentFrame_Click();
    }, [&](frmOrvikGIFani& w) {
        const GLAnim after = SavedByWindow(w);
        EXPECT_EQ(after.frames[0].h, 29);
        EXPECT_EQ(after.frames[0].w, 40);
        Picture want = Colours(before, 0);
        want.resize(40 * 29);
        EXPECT_EQ(Colours(after, 0), want);
    });
    EXPECT_EQ(editorResult, 0);
}

// Nothing changed (also when the canvas holds the same picture in the other row order): both
// commands say so, give the commands back and leave the editor open.
TEST_F(EditApplyTest, NoChangeSaysSoAndStaysOpen) {
    for (int way = 0; way < 4; ++way) {
        const bool multi = way % 2 == 1, topDown = way >= 2;
        SCOPED_TRACE(std::string(multi ? "multi frames" : "current frame") + (topDown ? ", top-down canvas" : ""));
        const std::string path = Write("walk.gif", Frames(3));
        const GLAnim before = ReadBack(path);
        boxes.clear();
        Edit(path, 2, [&](frmOrvikGIFaniEditImage& e) {
            Prepare(e);
            if (topDown) SetCanvas(e, Canvas(e), 40, 30, true);
            if (multi) e.mnuFileApplyToMultiFrames_Click();
            else e.mnuFileApplyToCurrentFrame_Click();
            EXPECT_TRUE(e.Loaded());
            EXPECT_FALSE(e.picContainerLeft[1].Visible());
            for (int i = 0; i < 5; ++i) EXPECT_TRUE(e.cmdTB[i].Enabled()) << i;
            for (int i = 0; i < 3; ++i) EXPECT_TRUE(e.cmdZoom[i].Enabled()) << i;
            EXPECT_TRUE(e.mnuFile.Enabled());
            EXPECT_TRUE(e.mnuEdit.Enabled());
        }, [&](frmOrvikGIFani& w) {
            const GLAnim after = SavedByWindow(w);
            for (int k = 0; k < 3; ++k) ExpectSameFrame(before, after, k);
        });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, kNoChange);
        EXPECT_EQ(boxes[0].title, frmOrvikGIFaniEditImage::BoxTitle);
        EXPECT_EQ(editorResult, -1);
    }
}

// A step that fails leaves the frame as it was, says which frame, keeps the editor open with the
// edit, and does not tell the animation window that frames changed.
TEST_F(EditApplyTest, FailedApplyLeavesTheFrameAndSaysSo) {
    struct Case {
        const char* name;
        bool missingTempFolder;
        int screenW, canvasW;
    } cases[] = {
        {"work files cannot be written", true, 40, 40},
        {"a later frame wider than readers take", false, 2100, 2100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLAnim a = Frames(1, c.screenW, 8);
        a.frames.push_back(Plain(10, 8, 0, 0, 2));
        const std::string path = Write("fail.gif", a);
        const GLAnim before = ReadBack(path);
        boxes.clear();
        const std::string temp = basOrvikMain::TempFolder;
        Edit(path, 2, [&](frmOrvikGIFaniEditImage& e) {
            Prepare(e);
            Picture canvas(size_t(c.canvasW) * 8, RGB{1, 2, 3});
            SetCanvas(e, canvas, c.canvasW, 8);
            if (c.missingTempFolder) basOrvikMain::TempFolder = work.dir + "gone/";
            e.mnuFileApplyToCurrentFrame_Click();
            basOrvikMain::TempFolder = temp;
            EXPECT_TRUE(e.Loaded());
            EXPECT_TRUE(e.cmdTB[1].Enabled());
            EXPECT_EQ(Canvas(e), canvas);
        }, [&](frmOrvikGIFani& w) {
            const GLAnim after = SavedByWindow(w);
            for (int k = 0; k < 2; ++k) ExpectSameFrame(before, after, k);
        });
        basOrvikMain::TempFolder = temp;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "Failed to apply the edit to frame 2.");
        EXPECT_EQ(boxes[0].title, frmOrvikGIFaniEditImage::BoxTitle);
        EXPECT_EQ(editorResult, -1);
    }
}

// The tool-bar buttons and the menu items run the same commands.
TEST_F(EditApplyTest, ButtonsAndMenuItemsRunTheCommands) {
    const std::string path = Write("walk.gif", Frames(2));
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Prepare(e);
        Paint(e, 0, 0, 3, 3, GlobalEntry(9));
        e.EnableApplyButtons();
        e.cmdTB[2].DoClick();
        EXPECT_TRUE(e.picContainerLeft[1].Visible());
        e.cmdApplyToMultiFrames[0].DoClick();
        EXPECT_FALSE(e.picContainerLeft[1].Visible());
        e.mnuFileApplyToMultiFrames.DoClick();
        EXPECT_TRUE(e.picContainerLeft[1].Visible());
        e.cmdApplyToMultiFrames[0].DoClick();
        e.cmdTB[1].DoClick();
        EXPECT_FALSE(e.Loaded());
    });
    EXPECT_EQ(editorResult, 0);
}

TEST_F(EditApplyTest, CurrentFrameFromTheMenuItem) {
    const std::string path = Write("walk.gif", Frames(2));
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Prepare(e);
        Paint(e, 0, 0, 3, 3, GlobalEntry(9));
        e.mnuFileApplyToCurrentFrame.DoClick();
        EXPECT_FALSE(e.Loaded());
    }, [&](frmOrvikGIFani& w) { EXPECT_EQ(SavedByWindow(w).frames[0].px[0], 9); });
    EXPECT_EQ(editorResult, 0);
}

// ---- Apply Edit To Multi Frames ----

// All frames ticked (the panel's start): the changed pixels land on every frame, in global colours
// on the global table, and the editor reports the count.
TEST_F(EditApplyTest, MultiFramesAllTicked) {
    const std::string path = Write("walk.gif", Frames(3));
    const GLAnim before = ReadBack(path);
    Edit(path, 2, [&](frmOrvikGIFaniEditImage& e) {
        Prepare(e);
        Paint(e, 5, 5, 6, 4, GlobalEntry(7));
        e.mnuFileApplyToMultiFrames_Click();
        EXPECT_FALSE(e.picContainerLeft[0].Visible());
        EXPECT_TRUE(e.picContainerLeft[1].Visible());
        EXPECT_EQ(e.ckbTickAll.Value(), forms::vbChecked);
        ASSERT_EQ(e.lisSelection.ListCount(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(e.lisSelection.List(i), std::to_string(i + 1));
            EXPECT_TRUE(e.lisSelection.Selected(i));
        }
        EXPECT_EQ(e.lblTickSelection[2].Caption(), "Tick count:  3");
        // The editor's commands stay off while the panel is open.
        EXPECT_FALSE(e.cmdTB[0].Enabled());
        EXPECT_FALSE(e.mnuFile.Enabled());
        EXPECT_FALSE(e.cmdEditTB[0].Enabled());
        EXPECT_TRUE(e.cmdApplyToMultiFrames[1].Enabled());
        e.cmdApplyToMultiFrames_Click(1);
        EXPECT_FALSE(e.Loaded());
    }, [&](frmOrvikGIFani& w) {
        const GLAnim after = SavedByWindow(w);
        ASSERT_EQ(after.frames.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            EXPECT_TRUE(after.frames[k].local.empty());
            GLFrame want = before.frames[k];
            for (int y = 5; y < 9; ++y)
                for (int x = 5; x < 11; ++x) want.px[size_t(y) * 40 + x] = 7;
            EXPECT_EQ(after.frames[k].px, want.px);
            EXPECT_EQ(after.frames[k].delay, before.frames[k].delay);
            EXPECT_EQ(after.frames[k].disposal, before.frames[k].disposal);
        }
    });
    EXPECT_EQ(Prompts(), (std::vector<std::string>{"Total frames:  3." + kCrLf + "Selected:  3." + kCrLf + kCrLf +
                                                       "Confirm?",
                                                   "3 frame(s) changed."}));
    EXPECT_EQ(boxes[0].flags, forms::vbQuestion | forms::vbYesNo);
    EXPECT_EQ(editorResult, 0);
}

// Frames 2 and 4 of 5 ticked (the edited frame 3 not among them): only those two change, the
// others keep their pixels and tables, and the bar goes 5, then 18, 36, 54, 72 and 90 percent.
TEST_F(EditApplyTest, MultiFramesTickedRangeAndProgress) {
    const std::string path = Write("walk.gif", Frames(5));
    const GLAnim before = ReadBack(path);
    std::vector<int32_t> progress;
    Edit(path, 3, [&](frmOrvikGIFaniEditImage& e) {
        Prepare(e);
        e.ApplyProgress.Connect([&](int32_t p) { progress.push_back(p); });
        Paint(e, 20, 10, 8, 8, RGB{9, 9, 9});
        TickOnly(e, {2, 4});
        EXPECT_EQ(e.ckbTickAll.Value(), forms::vbUnchecked);
        EXPECT_EQ(e.lblTickSelection[2].Caption(), "Tick count:  2");
        e.cmdApplyToMultiFrames_Click(1);
    }, [&](frmOrvikGIFani& w) {
        const GLAnim after = SavedByWindow(w);
        ASSERT_EQ(after.frames.size(), 5u);
        for (int k : {0, 2, 4}) ExpectSameFrame(before, after, k);
        for (int k : {1, 3}) {
            SCOPED_TRACE(k);
            EXPECT_FALSE(after.frames[k].local.empty());
            EXPECT_EQ(Colours(after, k), WithRect(before, k, 20, 10, 8, 8, RGB{9, 9, 9}));
            EXPECT_EQ(after.frames[k].delay, before.frames[k].delay);
        }
    });
    EXPECT_EQ(progress, (std::vector<int32_t>{5, 18, 36, 54, 72, 90}));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].prompt, "Total frames:  5." + kCrLf + "Selected:  2." + kCrLf + kCrLf + "Confirm?");
    EXPECT_EQ(boxes[1].prompt, "2 frame(s) changed.");
    EXPECT_EQ(editorResult, 0);
}

// The change image stands at the edited frame's place on the logical screen: a target frame
// elsewhere takes only the part that overlaps it, or nothing.
TEST_F(EditApplyTest, MultiFramesPlaceTheChangeOnTheScreen) {
    struct Case {
        const char* name;
        int left, top, w, h;      // the target frame
        int cx, cy, cw, ch;       // the changed block in the target's pixels (cw 0: none)
    } cases[] = {
        {"overlapping lower right", 10, 10, 20, 20, 5, 5, 5, 5},
        {"overlapping a corner", 18, 18, 20, 20, 0, 0, 2, 2},
        {"smaller than the change image", 14, 14, 5, 5, 1, 1, 4, 4},
        {"beside it", 40, 0, 20, 20, 0, 0, 0, 0},
        {"below it", 0, 20, 20, 10, 0, 0, 0, 0},
    };
    const RGB mark = GlobalEntry(12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLAnim a = Frames(1, 100, 40);
        a.frames[0].w = 20;
        a.frames[0].h = 20;
        a.frames[0].px.assign(400, 0);
        a.frames.push_back(Plain(c.w, c.h, c.left, c.top, 4));
        const std::string path = Write("place.gif", a);
        const GLAnim before = ReadBack(path);
        boxes.clear();
        Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
            Prepare(e);
            Paint(e, 15, 15, 5, 5, mark);
            TickOnly(e, {2});
            e.cmdApplyToMultiFrames_Click(1);
            EXPECT_FALSE(e.Loaded());
        }, [&](frmOrvikGIFani& w) {
            const GLAnim after = SavedByWindow(w);
            ExpectSameFrame(before, after, 0);
            if (c.cw == 0) {
                ExpectSameFrame(before, after, 1);
                return;
            }
            EXPECT_EQ(Colours(after, 1), WithRect(before, 1, c.cx, c.cy, c.cw, c.ch, mark));
            EXPECT_EQ(after.frames[1].left, c.left);
            EXPECT_EQ(after.frames[1].top, c.top);
        });
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].prompt, std::string(c.cw ? "1" : "0") + " frame(s) changed.");
        EXPECT_EQ(editorResult, 0);
    }
}

// A canvas lower than the frame: rows pair from the top whatever the row order of the canvas;
// the frame's rows below the canvas take the edited frame's transparent colour, or white.
TEST_F(EditApplyTest, MultiFramesShorterCanvasPairsRowsFromTheTop) {
    struct Case {
        const char* name;
        int transparent;
        bool topDown;
    } cases[] = {
        {"opaque, bottom-up canvas", -1, false},
        {"opaque, top-down canvas", -1, true},
        {"transparent, top-down canvas", 15, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLAnim a = Frames(2, 20, 20);
        a.frames[0].transparent = c.transparent;
        const std::string path = Write("short.gif", a);
        const GLAnim before = ReadBack(path);
        Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
            Prepare(e);
            Picture top = Canvas(e);
            top.resize(20 * 15);
            SetCanvas(e, top, 20, 15, c.topDown);
            TickOnly(e, {1});
            e.cmdApplyToMultiFrames_Click(1);
        }, [&](frmOrvikGIFani& w) {
            const GLAnim after = SavedByWindow(w);
            const RGB outside = c.transparent >= 0 ? GlobalEntry(c.transparent) : RGB{255, 255, 255};
            EXPECT_EQ(Colours(after, 0), WithRect(before, 0, 0, 15, 20, 5, outside));
            EXPECT_EQ(after.frames[0].h, 20);
            ExpectSameFrame(before, after, 1);
        });
        EXPECT_EQ(editorResult, 0);
    }
}

// Frames that cannot take the edit are named; the others are counted. When none took it, the
// editor goes back to editing and the animation window is not told of a change.
TEST_F(EditApplyTest, MultiFramesReportFramesThatFailed) {
    struct Case {
        const char* name;
        std::vector<int> ticked;
        std::string message;
        bool closes;
    } cases[] = {
        {"some", {1, 2, 3}, "2 frame(s) changed." + kCrLf + "Failed to apply the edit to frame(s) 3.", true},
        {"all", {3}, "0 frame(s) changed." + kCrLf + "Failed to apply the edit to frame(s) 3.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLAnim a = Frames(3);
        a.frames[2].local = a.global;  // a table of its own: no global route for frame 3
        const std::string path = Write("fail.gif", a);
        const GLAnim before = ReadBack(path);
        boxes.clear();
        const std::string temp = basOrvikMain::TempFolder;
        Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
            Prepare(e);
            Paint(e, 4, 4, 3, 3, GlobalEntry(6));
            TickOnly(e, c.ticked);
            basOrvikMain::TempFolder = work.dir + "gone/";
            e.cmdApplyToMultiFrames_Click(1);
            basOrvikMain::TempFolder = temp;
            EXPECT_EQ(e.Loaded(), !c.closes);
            if (!c.closes) {
                EXPECT_FALSE(e.picContainerLeft[1].Visible());
                EXPECT_TRUE(e.picContainerLeft[0].Visible());
                EXPECT_TRUE(e.cmdTB[1].Enabled());
            }
        }, [&](frmOrvikGIFani& w) {
            const GLAnim after = SavedByWindow(w);
            ExpectSameFrame(before, after, 2);
            if (c.closes) {
                GLFrame want = before.frames[1];
                for (int y = 4; y < 7; ++y)
                    for (int x = 4; x < 7; ++x) want.px[size_t(y) * 40 + x] = 6;
                EXPECT_EQ(after.frames[1].px, want.px);
            }
        });
        basOrvikMain::TempFolder = temp;
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].prompt, c.message);
        EXPECT_EQ(editorResult, c.closes ? 0 : -1);
    }
}

// The panel's answers that change nothing: nothing ticked, No to the question, Abort.
TEST_F(EditApplyTest, MultiFramesPanelWithoutApplying) {
    enum Way { NothingTicked, AnswerNo, Abort };
    for (Way way : {NothingTicked, AnswerNo, Abort}) {
        SCOPED_TRACE(int(way));
        const std::string path = Write("walk.gif", Frames(3));
        const GLAnim before = ReadBack(path);
        boxes.clear();
        answer = [](const std::string& p) { return p.rfind("Total frames", 0) == 0 ? forms::vbNo : forms::vbYes; };
        Edit(path, 2, [&](frmOrvikGIFaniEditImage& e) {
            Prepare(e);
            Paint(e, 1, 1, 2, 2, GlobalEntry(3));
            e.mnuFileApplyToMultiFrames_Click();
            if (way == NothingTicked) {
                e.ckbTickAll.DoClick();  // ticked -> cleared
                EXPECT_EQ(e.lblTickSelection[2].Caption(), "Tick count:  0");
                e.cmdApplyToMultiFrames_Click(1);
            } else if (way == AnswerNo) {
                e.cmdApplyToMultiFrames_Click(1);
            } else {
                e.cmdApplyToMultiFrames_Click(0);
            }
            EXPECT_TRUE(e.Loaded());
            EXPECT_FALSE(e.Busy);
            EXPECT_EQ(e.picContainerLeft[1].Visible(), way != Abort);
            EXPECT_EQ(e.picContainerLeft[0].Visible(), way == Abort);
            EXPECT_EQ(e.cmdTB[1].Enabled(), way == Abort);
            EXPECT_EQ(e.mnuFile.Enabled(), way == Abort);
        }, [&](frmOrvikGIFani& w) {
            const GLAnim after = SavedByWindow(w);
            for (int k = 0; k < 3; ++k) ExpectSameFrame(before, after, k);
        });
        if (way == NothingTicked) {
            EXPECT_EQ(Prompts(), std::vector<std::string>{kNothingTicked});
        }
        if (way == AnswerNo) {
            ASSERT_EQ(boxes.size(), 1u);
        }
        if (way == Abort) {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(editorResult, -1);
    }
}

// The tick list: the box ticks and clears every line, a line's own tick updates the count, and
// neither the box nor Proceed acts while the apply runs.
TEST_F(EditApplyTest, TickListCountsAndBusyGuard) {
    const std::string path = Write("walk.gif", Frames(4));
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Prepare(e);
        Paint(e, 1, 1, 2, 2, GlobalEntry(3));
        e.mnuFileApplyToMultiFrames_Click();
        struct Step {
            std::function<void()> act;
            int count;
        } steps[] = {
            {[&] { e.lisSelection.ToggleCheck(2); }, 3},
            {[&] { e.lisSelection.ToggleCheck(2); }, 4},
            {[&] { e.ckbTickAll.SetValue(forms::vbUnchecked); }, 0},
            {[&] { e.lisSelection.ToggleCheck(0); }, 1},
            {[&] { e.ckbTickAll.SetValue(forms::vbChecked); }, 4},
        };
        for (const Step& s : steps) {
            s.act();
            EXPECT_EQ(e.lblTickSelection[2].Caption(), "Tick count:  " + std::to_string(s.count));
        }
        EXPECT_EQ(e.lisSelection.ListIndex(), 0);
        EXPECT_EQ(e.lisSelection.TopIndex(), 0);
        e.Busy = true;
        e.ckbTickAll.SetValue(forms::vbUnchecked);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(e.lisSelection.Selected(i));
        e.cmdApplyToMultiFrames_Click(1);
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(e.Loaded());
        e.Busy = false;
    });
    EXPECT_EQ(editorResult, -1);
}

// The close box while the edit is applied to several frames: the window stays, asks nothing,
// and the apply ends with every ticked frame changed.
TEST_F(EditApplyTest, MultiFramesTheCloseBoxWaitsForTheApply) {
    const std::string path = Write("walk.gif", Frames(5));
    int tries = 0, refused = 0;
    Edit(path, 2, [&](frmOrvikGIFaniEditImage& e) {
        Prepare(e);
        Paint(e, 5, 5, 6, 4, GlobalEntry(7));
        e.mnuFileApplyToMultiFrames_Click();
        bool inside = false;
        testutil::DuringEvents meanwhile([&] {
            if (inside || !e.Busy) return false;
            inside = true;
            ++tries;
            if (!e.UserClose() && e.Loaded()) ++refused;
            inside = false;
            return false;
        });
        e.cmdApplyToMultiFrames_Click(1);
        EXPECT_FALSE(e.Loaded());
    }, [&](frmOrvikGIFani& w) {
        const GLAnim after = SavedByWindow(w);
        ASSERT_EQ(after.frames.size(), 5u);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(after.frames[k].px[size_t(6) * 40 + 6], 7) << k;
    });
    EXPECT_GE(tries, 5);
    EXPECT_EQ(refused, tries);
    EXPECT_EQ(Prompts(), (std::vector<std::string>{"Total frames:  5." + kCrLf + "Selected:  5." + kCrLf + kCrLf +
                                                       "Confirm?",
                                                   "5 frame(s) changed."}));
}

}  // namespace test_editimage_apply

// The modify-settings panel: every item in both scopes, saved and read back by giflib; the
// palette scopes, the refusals, values beyond the lists, Undo and Close.
#include "tests/animation/panels_fixture.h"
#include "tests/test_util/list_entries.h"

namespace test_animation_settings {

namespace {

using anim_test::GLAnim;
using anim_test::GLFrame;
using anim_test::OperationPanelTest;
using anim_test::RGB;

using SettingsPanel = OperationPanelTest;

// Three 60 x 30 frames on a 100 x 50 screen with a global table.
GLAnim Small() {
    GLAnim a = anim_test::Frames(3, 60, 30);
    a.w = 100;
    a.h = 50;
    return a;
}

using testutil::SelectText;

// The fields every case sets before Proceed.
void SetFields(frmOrvikGIFani& w, const std::string& sorted) {
    SelectText(w.cboDelay, "50");
    w.cboDisposal.SetListIndex(2);
    SelectText(w.cboPosLeft, "7");
    SelectText(w.cboPosTop, "3");
    SelectText(w.cboPaletteScope, "Global");
    SelectText(w.cboPaletteSorted, sorted);
    w.ckbInterlaced.SetValue(forms::vbChecked);
    w.txbLoops.SetText("5");
    w.txbModifyComment.SetText("  hi  ");
}

struct Expect {
    bool delay, disposal, position, interlace, sorted, loops, comment;
};

struct ItemCase {
    int scope, item;
    Expect e;
    bool allFrames;  // per-frame fields change on every frame (else on frame 2 only)
};

const ItemCase kItems[] = {
    {0, 0, {true, true, true, true, true, true, true}, true},
    {0, 1, {true, false, false, false, false, false, false}, true},
    {0, 2, {false, true, false, false, false, false, false}, true},
    {0, 3, {false, false, true, false, false, false, false}, true},
    {0, 4, {false, false, false, false, false, false, false}, true},
    {0, 5, {false, false, false, true, false, false, false}, true},
    {0, 6, {false, false, false, false, true, false, false}, true},
    {0, 7, {false, false, false, false, false, true, false}, true},
    {0, 8, {false, false, false, false, false, false, true}, true},
    {1, 0, {true, true, true, true, false, true, true}, false},
    {1, 1, {true, false, false, false, false, false, false}, false},
    {1, 2, {false, true, false, false, false, false, false}, false},
    {1, 3, {false, false, true, false, false, false, false}, false},
    {1, 4, {false, false, false, false, false, false, false}, false},
    {1, 5, {false, false, false, true, false, false, false}, false},
    {1, 6, {false, false, false, false, false, false, false}, false},
    {1, 7, {false, false, false, false, false, true, false}, false},
    {1, 8, {false, false, false, false, false, false, true}, false},
};

TEST_F(SettingsPanel, EachItemInEachScopeChangesWhatItNamesInTheSavedFile) {
    const GLAnim original = Small();
    const std::string path = Write("small.gif", original);
    for (const ItemCase& c : kItems) {
        SCOPED_TRACE("scope " + std::to_string(c.scope) + " item " + std::to_string(c.item));
        boxes.clear();
        Open(path, [&](frmOrvikGIFani& w) {
            Load(w, path);
            w.cboFrame.SetListIndex(1);
            OpenSettings(w);
            w.cboScopeModifySettings.SetListIndex(c.scope);
            w.cboScopeModifySettingsSpecificItem.SetListIndex(c.item);
            SetFields(w, c.scope == 0 ? "Yes" : "No");
            w.cmdModifySettings[0].DoClick();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].prompt, c.scope == 0 ? "Proceed to change settings of all frames?"
                                                    : "Proceed to change setting of current frame?");
            EXPECT_EQ(boxes[0].flags, forms::vbYesNo | forms::vbQuestion);
            EXPECT_TRUE(w.cmdModifySettings[1].Visible());
            EXPECT_FALSE(w.cmdModifySettings[0].Visible());
            EXPECT_EQ(w.PanelChangesPending, -1);

            clsGIF& g = *w.cGIF;
            const std::string out = work.dir + "out.gif";
            ASSERT_TRUE(g.Save(out, 0, g.CommentText()));
            GLAnim back;
            ASSERT_TRUE(giffx::ReadWithGiflib(out, back));
            anim_test::SortFlags sort;
            ASSERT_TRUE(anim_test::ReadSortFlags(out, sort));
            ASSERT_EQ(back.frames.size(), 3u);
            for (size_t n = 0; n < 3; ++n) {
                SCOPED_TRACE("frame " + std::to_string(n + 1));
                const bool touched = c.allFrames || n == 1;
                const GLFrame& o = original.frames[n];
                const GLFrame& b = back.frames[n];
                EXPECT_EQ(b.delay, touched && c.e.delay ? 50 : o.delay);
                EXPECT_EQ(b.disposal, touched && c.e.disposal ? 2 : o.disposal);
                EXPECT_EQ(b.left, touched && c.e.position ? 7 : 0);
                EXPECT_EQ(b.top, touched && c.e.position ? 3 : 0);
                EXPECT_EQ(b.interlace, touched && c.e.interlace);
                EXPECT_EQ(b.px, o.px);
                EXPECT_TRUE(b.local.empty());
            }
            EXPECT_EQ(back.global, original.global);
            EXPECT_EQ(sort.global, c.e.sorted);
            EXPECT_EQ(back.loops, c.e.loops ? 5 : 0);
            EXPECT_EQ(back.comment, c.e.comment ? "hi" : "");
            w.PanelChangesPending = 0;
        });
    }
}

TEST_F(SettingsPanel, AllFramesToLocalDropsTheGlobalTableAndKeepsTheColours) {
    const GLAnim original = Small();
    const std::string path = Write("tolocal.gif", original);
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        OpenSettings(w);
        w.cboScopeModifySettings.SetListIndex(0);
        w.cboScopeModifySettingsSpecificItem.SetListIndex(4);
        SelectText(w.cboPaletteScope, "Local");
        w.cmdModifySettings[0].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "Sure to change all frames to use local palette only?");
        clsGIF& g = *w.cGIF;
        EXPECT_FALSE(g.GlobalPaletteExists());
        EXPECT_EQ(g.GlobalPaletteEntries(), 0);
        const std::string out = work.dir + "out.gif";
        ASSERT_TRUE(g.Save(out));
        GLAnim back;
        ASSERT_TRUE(giffx::ReadWithGiflib(out, back));
        EXPECT_TRUE(back.global.empty());
        for (size_t n = 0; n < 3; ++n) {
            ASSERT_GE(back.frames[n].local.size(), 16u);
            for (size_t p = 0; p < back.frames[n].px.size(); ++p)
                ASSERT_EQ(back.frames[n].local[back.frames[n].px[p]], original.global[original.frames[n].px[p]]);
        }
        w.PanelChangesPending = 0;
    });
}

TEST_F(SettingsPanel, AllFramesToGlobalWithoutOneCreatesIt) {
    const GLAnim original = anim_test::LocalFrames(3);
    const std::string path = Write("toglobal.gif", original);
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        OpenSettings(w);
        w.cboScopeModifySettings.SetListIndex(0);
        w.cboScopeModifySettingsSpecificItem.SetListIndex(4);
        SelectText(w.cboPaletteScope, "Global");
        w.cmdModifySettings[0].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt,
                  "No global palette in existence currently; will create one.   Frames to\r\nchange will be subject to "
                  "the resultant color count not exceeding 256.\r\n\r\n(Processes will remove any unused/duplicate "
                  "palette entries)\r\n\r\nProceed to change settings of all frames?");
        clsGIF& g = *w.cGIF;
        EXPECT_TRUE(g.GlobalPaletteExists());
        const std::string out = work.dir + "out.gif";
        ASSERT_TRUE(g.Save(out));
        GLAnim back;
        ASSERT_TRUE(giffx::ReadWithGiflib(out, back));
        EXPECT_FALSE(back.global.empty());
        for (size_t n = 0; n < 3; ++n) {
            EXPECT_TRUE(back.frames[n].local.empty());
            for (size_t p = 0; p < back.frames[n].px.size(); ++p)
                ASSERT_EQ(back.global[back.frames[n].px[p]], original.frames[n].local[original.frames[n].px[p]]);
        }
        w.PanelChangesPending = 0;
    });
}

TEST_F(SettingsPanel, RefusalsChangeNothing) {
    const std::string path = Write("refuse.gif", Small());
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        OpenSettings(w);
        w.cboScopeModifySettings.SetListIndex(1);
        // Frame 1 away from the corner.
        w.cboFrame.SetListIndex(0);
        w.ShowFrameSettings();
        w.cboScopeModifySettingsSpecificItem.SetListIndex(3);
        SelectText(w.cboPosLeft, "5");
        w.cmdModifySettings[0].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "For first frame, the [left, top] must be [0, 0]");
        EXPECT_EQ(w.cGIF->FrameLeft(1), 0);
        EXPECT_TRUE(w.cmdModifySettings[0].Visible());
        EXPECT_EQ(w.PanelChangesPending, 0);
        // The sort flag of one frame on the global table.
        w.cboFrame.SetListIndex(1);
        w.ShowFrameSettings();
        w.cboScopeModifySettingsSpecificItem.SetListIndex(6);
        SelectText(w.cboPaletteSorted, "Yes");
        w.cmdModifySettings[0].DoClick();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].prompt,
                  "You have selected to change setting of a single frame only;\r\nsince current frame is using global "
                  "palette, you cannot change\r\nthe \"palette sorted\" status.\r\n\r\nPlease change \"palette "
                  "sorted\" back to original status first.\r\n");
        EXPECT_FALSE(w.cGIF->GlobalPaletteSorted());
        EXPECT_EQ(w.PanelChangesPending, 0);
    });
}

// Values the lists do not reach are shown as they are and "All items" writes them back
// unchanged: a delay over 180, a disposal code above 3, a position in the last 20 pixels, a
// loop count of five digits.
TEST_F(SettingsPanel, AllItemsKeepsValuesBeyondTheLists) {
    GLAnim a = Small();
    a.loops = 20000;
    a.frames[1].delay = 250;
    a.frames[1].disposal = 5;
    a.frames[2].w = 5;
    a.frames[2].h = 5;
    a.frames[2].px.assign(25, 3);
    a.frames[2].left = 95;
    a.frames[2].top = 45;
    a.frames[2].delay = 65535;
    const std::string path = Write("beyond.gif", a);
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        OpenSettings(w);
        w.cboScopeModifySettings.SetListIndex(1);
        w.cboScopeModifySettingsSpecificItem.SetListIndex(0);
        w.cboFrame.SetListIndex(1);
        w.ShowFrameSettings();
        EXPECT_EQ(w.cboDelay.Text(), "250");
        EXPECT_EQ(w.cboDisposal.Text(), "5");
        EXPECT_EQ(w.txbLoops.Text(), "20000");
        w.cmdModifySettings[0].DoClick();
        w.cmdModifySettings[1].SetVisible(false);
        w.cmdModifySettings[0].SetVisible(true);
        w.cboFrame.SetListIndex(2);
        w.ShowFrameSettings();
        EXPECT_EQ(w.cboDelay.Text(), "65535");
        EXPECT_EQ(w.cboPosLeft.Text(), "95");
        EXPECT_EQ(w.cboPosTop.Text(), "45");
        EXPECT_EQ(w.cboDisposal.ListCount(), 4);  // the extra entry of frame 2 is gone
        w.cmdModifySettings[0].DoClick();
        EXPECT_EQ(boxes.size(), 2u);

        clsGIF& g = *w.cGIF;
        const std::string out = work.dir + "out.gif";
        ASSERT_TRUE(g.Save(out));
        GLAnim back;
        ASSERT_TRUE(giffx::ReadWithGiflib(out, back));
        ASSERT_EQ(back.frames.size(), 3u);
        EXPECT_EQ(back.loops, 20000);
        EXPECT_EQ(back.frames[1].delay, 250);
        EXPECT_EQ(back.frames[1].disposal, 5);
        EXPECT_EQ(back.frames[2].left, 95);
        EXPECT_EQ(back.frames[2].top, 45);
        EXPECT_EQ(back.frames[2].delay, 65535);
        w.PanelChangesPending = 0;
    });
}

TEST_F(SettingsPanel, PositionListsFollowTheScreen) {
    struct Case {
        int w, h;
        const char *lastLeft, *lastTop;
        bool leftEnabled, topEnabled;
    };
    const Case cases[] = {{32, 32, "0", "0", false, false}, {100, 50, "80", "30", true, true}, {33, 20, "13", "0", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        const std::string path = Write("screen.gif", anim_test::Frames(1, c.w, c.h));
        Open(path, [&](frmOrvikGIFani& w) {
            Load(w, path);
            w.FillPositionLists();
            EXPECT_EQ(w.cboPosLeft.List(w.cboPosLeft.ListCount() - 1), c.lastLeft);
            EXPECT_EQ(w.cboPosTop.List(w.cboPosTop.ListCount() - 1), c.lastTop);
            EXPECT_EQ(w.cboPosLeft.Enabled(), c.leftEnabled);
            EXPECT_EQ(w.cboPosTop.Enabled(), c.topEnabled);
            EXPECT_EQ(w.cboPosLeft.ListIndex(), 0);
        });
    }
}

TEST_F(SettingsPanel, TransparencyLineLoopsBoxAndSwatch) {
    GLAnim a = Small();
    a.frames[1].transparent = 2;
    const std::string path = Write("transp.gif", a);
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        OpenSettings(w);
        EXPECT_EQ(w.lblSettings[4].Caption(), "Transparent:   N");
        EXPECT_FALSE(w.picFrameTransparentColor.Visible());
        w.cboFrame.SetListIndex(1);
        w.ShowFrameSettings();
        EXPECT_EQ(w.lblSettings[4].Caption(), "Transparent:   Y");
        EXPECT_TRUE(w.picFrameTransparentColor.Visible());
        const RGB t = a.global[2];
        EXPECT_EQ(w.picFrameTransparentColor.ToolTipText(),
                  "RGB(" + std::to_string(t.r) + ", " + std::to_string(t.g) + ", " + std::to_string(t.b) + ")");
        w.picFrameTransparentColor_Click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "Transparency setting can be modified at Edit Palette screen.");
        EXPECT_EQ(boxes[0].flags, forms::vbInformation);

        w.txbLoops.SetText("");
        EXPECT_EQ(w.txbLoops.Text(), "0");
        w.txbLoops.SetText("");
        w.txbLoops.SetText("1");
        w.txbLoops.SetSelStart(1);
        w.txbLoops.TypeChar('x');
        w.txbLoops.TypeChar('2');
        EXPECT_EQ(w.txbLoops.Text(), "12");
    });
}

TEST_F(SettingsPanel, UndoAndClose) {
    const std::string path = Write("undo.gif", Small());
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        // Close without a change leaves the flags alone.
        OpenSettings(w);
        w.cmdModifySettings[5].DoClick();
        EXPECT_EQ(w.AnimationChanged, 0);
        EXPECT_EQ(w.txbLoops.Text(), "0");
        EXPECT_EQ(w.cboPosLeft.ListCount(), 1);

        OpenSettings(w);
        w.cboScopeModifySettings.SetListIndex(0);
        w.cboScopeModifySettingsSpecificItem.SetListIndex(1);
        SelectText(w.cboDelay, "77");
        w.cmdModifySettings[0].DoClick();
        EXPECT_EQ(w.cGIF->FrameDelay(2), 77);
        w.cmdPaletteBrightenDarken[2].SetEnabled(true);
        w.cmdModifySettings[1].DoClick();
        EXPECT_EQ(w.cGIF->FrameDelay(2), 11);
        EXPECT_FALSE(w.cmdModifySettings[1].Visible());
        EXPECT_TRUE(w.cmdModifySettings[0].Visible());
        EXPECT_EQ(w.PanelChangesPending, 0);
        EXPECT_FALSE(w.cmdPaletteBrightenDarken[2].Enabled());

        // The backup gone: a warning, Undo disabled, the change kept.
        SelectText(w.cboDelay, "60");
        w.cmdModifySettings[0].DoClick();
        basOrvikMain::DeleteWorkFile(w.RestoreFilePath);
        boxes.clear();
        w.cmdModifySettings[1].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "Temporary file for restore missing.");
        EXPECT_EQ(boxes[0].flags, forms::vbExclamation);
        EXPECT_FALSE(w.cmdModifySettings[1].Enabled());
        EXPECT_EQ(w.cGIF->FrameDelay(2), 60);

        // Close commits.
        w.cmdModifySettings[5].DoClick();
        EXPECT_EQ(w.AnimationChanged, -1);
        EXPECT_EQ(w.PanelChangesPending, 0);
        // A new opening gives Undo back.
        OpenSettings(w);
        EXPECT_TRUE(w.cmdModifySettings[1].Enabled());
        w.AnimationChanged = 0;
    });
}

}  // namespace

}  // namespace test_animation_settings

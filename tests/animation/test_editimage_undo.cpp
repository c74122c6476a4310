// The frame editor's undo history: the snapshot files Framexxx001..011 against the images the
// canvas shows, the enabling of the Edit menu's undo items, Undo with a floating paste, Undo All,
// a quarter turn undone, a write that fails, and closing.
#include <filesystem>

#include "canvas/undo_snapshot_file.h"
#include "tests/animation/editimage_edit_fixture.h"

namespace {

using anim_test::EditCommandTest;

// The colour of change k (1-based).
uint32_t ChangeColour(int k) { return uint32_t(k * 20) | uint32_t(250 - k * 15) << 8 | uint32_t(k * 7) << 16; }

struct UndoTest : EditCommandTest {
    // Undo All, Undo and Redo as the Edit menu enables them when it opens.
    static std::vector<bool> MenuStates(frmOrvikGIFaniEditImage& e) {
        e.mnuEdit.DoClick();
        return {e.mnuEditUndoAll.Enabled(), e.mnuEditUndo.Enabled(), e.mnuEditRedo.Enabled()};
    }
    std::string Path(frmOrvikGIFaniEditImage& e, int n) { return e.UndoSnapshotPath(n); }
};

TEST_F(UndoTest, SnapshotsAreNamedFramexxxInTheTemporaryFolder) {
    const std::string path = Write("walk.gif", anim_test::Frames(2));
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Ready(e);
        EXPECT_EQ(e.UndoSnapshotPath(1), work.dir + "Framexxx001.tmp");
        EXPECT_EQ(e.UndoSnapshotPath(11), work.dir + "Framexxx011.tmp");
        EXPECT_EQ(e.UndoIndex, 1);
        EXPECT_EQ(e.UndoTop, 1);
        // 001 is the frame as loaded.
        EXPECT_EQ(FilePixels(Path(e, 1)), Pixels(e.DIBorig));
    });
}

TEST_F(UndoTest, TheUndoItemsFollowTheHistory) {
    const std::string path = Write("walk.gif", anim_test::Frames(2));
    Edit(path, 2, [&](frmOrvikGIFaniEditImage& e) {
        Ready(e);
        EXPECT_EQ(MenuStates(e), (std::vector<bool>{false, false, false}));
        Change(e, ChangeColour(1));
        EXPECT_EQ(MenuStates(e), (std::vector<bool>{true, true, false}));
        e.mnuEditUndo_Click();
        EXPECT_EQ(MenuStates(e), (std::vector<bool>{false, false, true}));
        // Without an image nothing is enabled, whatever the numbers say.
        e.Viewport.DIB.ClearUp();
        EXPECT_EQ(MenuStates(e), (std::vector<bool>{false, false, false}));
    });
}

TEST_F(UndoTest, SequencesOfChangesAndUndoSteps) {
    struct Op {
        const char* what;  // change, undo, redo
        int count;
        int16_t index, top;
        int shown;  // the change whose image shows, 0 the frame as loaded
    };
    struct Sequence {
        const char* name;
        std::vector<Op> ops;
    };
    const Sequence sequences[] = {
        // The new state is written as 003 and 004 goes; nothing to redo.
        {"three changes, undo twice, a new change",
         {{"change", 3, 4, 4, 3}, {"undo", 2, 2, 4, 1}, {"change", 1, 3, 3, 4}, {"redo", 1, 3, 3, 4}}},
        // 002 holds the state after the second change; ten undo steps reach the frame as loaded.
        {"eleven changes fill the history",
         {{"change", 11, 11, 11, 11}, {"undo", 10, 1, 11, 0}, {"undo", 1, 1, 11, 0}, {"redo", 1, 2, 11, 2}}},
        {"a twelfth change drops the oldest later state",
         {{"change", 12, 11, 11, 12}, {"undo", 10, 1, 11, 0}, {"redo", 1, 2, 11, 3}}},
    };
    const std::string path = Write("walk.gif", anim_test::Frames(3));
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        Edit(path, 2, [&](frmOrvikGIFaniEditImage& e) {
            Ready(e);
            const std::vector<uint32_t> loaded = Pixels(e.DIBorig);
            int changes = 0;
            for (const Op& op : s.ops) {
                SCOPED_TRACE(op.what);
                const std::string w = op.what;
                for (int i = 0; i < op.count; ++i) {
                    if (w == "change") Change(e, ChangeColour(++changes));
                    // Through the menu items, as the user reaches them.
                    if (w == "undo") Choose(e, e.mnuEditUndo);
                    if (w == "redo") Choose(e, e.mnuEditRedo);
                }
                EXPECT_EQ(e.UndoIndex, op.index);
                EXPECT_EQ(e.UndoTop, op.top);
                if (op.shown == 0) {
                    EXPECT_EQ(Pixels(e.Viewport.DIB), loaded);
                } else {
                    EXPECT_TRUE(Whole(e.Viewport.DIB, ChangeColour(op.shown))) << std::hex << At(e.Viewport.DIB, 0, 0);
                }
                for (int n = 1; n <= 11; ++n) EXPECT_EQ(Exists(Path(e, n)), n <= op.top) << n;
                // The base never moves.
                EXPECT_EQ(FilePixels(Path(e, 1)), loaded);
            }
            if (std::string(s.name) == "eleven changes fill the history") {
                // After undoing to the base the later files are still the redo states.
                EXPECT_EQ(FilePixels(Path(e, 2)), Pixels(e.Viewport.DIB));
            }
        });
    }
}

TEST_F(UndoTest, UndoWithAFloatingPasteKeepsThePasteForRedo) {
    const std::string path = Write("walk.gif", anim_test::Frames(2, 40, 30));
    ASSERT_TRUE(PutOnClipboard(6, 5, [](int, int) { return 0x1020F0u; }));
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Ready(e);
        Change(e, ChangeColour(1));  // 002
        const std::vector<uint32_t> before = Pixels(e.Viewport.DIB);
        Choose(e, e.mnuEditPaste);  // 003: the image before the paste
        ASSERT_TRUE(e.Viewport.PasteOn());
        ASSERT_EQ(e.UndoIndex, 3);
        EXPECT_EQ(At(e.Viewport.DIB, 0, 0), 0x1020F0u);
        Choose(e, e.mnuEditUndo);
        // The state with the paste was kept as 004; the canvas shows the state before it.
        EXPECT_EQ(e.UndoIndex, 3);
        EXPECT_EQ(e.UndoTop, 4);
        EXPECT_EQ(Pixels(e.Viewport.DIB), before);
        EXPECT_FALSE(e.Viewport.PasteOn());
        EXPECT_FALSE(e.Viewport.RegionMoveReady());
        Choose(e, e.mnuEditRedo);
        EXPECT_EQ(e.UndoIndex, 4);
        // The pasted picture comes back as plain pixels.
        EXPECT_FALSE(e.Viewport.RegionMoveReady());
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(At(e.Viewport.DIB, x, y), x < 6 && y < 5 ? 0x1020F0u : ChangeColour(1)) << x << "," << y;
    });
}

TEST_F(UndoTest, UndoAllAsksThenShowsTheBaseAtTheSameViewAndHasNoRedo) {
    const std::string path = Write("walk.gif", anim_test::Frames(2, 120, 100));
    Edit(path, 2, [&](frmOrvikGIFaniEditImage& e) {
        Ready(e);
        const std::vector<uint32_t> loaded = Pixels(e.DIBorig);
        // Undo All with nothing to undo asks nothing.
        e.mnuEditUndoAll_Click();
        EXPECT_TRUE(boxes.empty());
        for (int k = 1; k <= 4; ++k) Change(e, ChangeColour(k));
        e.mnuEditUndo_Click();
        ucViewport& v = e.Viewport;
        v.SetMagnify(8);
        v.ViewportResize();
        v.SetScrollValues(200, 160, true, true);
        int32_t sx = 0, sy = 0;
        v.GetScrollValues(sx, sy);
        ASSERT_GT(sx, 0);
        ASSERT_GT(sy, 0);

        answer = [](const std::string&) { return forms::vbNo; };
        e.cmdEditTB[0].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "There will not be Redo after Undo All.  Sure to Undo All?");
        EXPECT_EQ(boxes[0].title, frmOrvikGIFaniEditImage::BoxTitle);
        EXPECT_EQ(boxes[0].flags, forms::vbYesNo | forms::vbQuestion);
        EXPECT_EQ(e.UndoIndex, 4);
        EXPECT_TRUE(Whole(v.DIB, ChangeColour(3)));

        answer = [](const std::string&) { return forms::vbYes; };
        Choose(e, e.mnuEditUndoAll);
        EXPECT_EQ(boxes.size(), 2u);
        EXPECT_EQ(e.UndoIndex, 1);
        EXPECT_EQ(e.UndoTop, 1);
        EXPECT_EQ(Pixels(v.DIB), loaded);
        EXPECT_EQ(v.Magnify(), 8);
        int32_t x = 0, y = 0;
        v.GetScrollValues(x, y);
        EXPECT_EQ(x, sx);
        EXPECT_EQ(y, sy);
        EXPECT_EQ(v.CanvasOp(), CanvasOpHandScroll);
        EXPECT_EQ(MenuStates(e), (std::vector<bool>{false, false, false}));
        e.mnuEditRedo_Click();
        EXPECT_EQ(Pixels(v.DIB), loaded);
    });
}

TEST_F(UndoTest, UndoAllWithoutItsBaseFileKeepsTheImageAsTheNewBase) {
    const std::string path = Write("walk.gif", anim_test::Frames(2));
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Ready(e);
        Change(e, ChangeColour(1));
        Change(e, ChangeColour(2));
        std::filesystem::remove(Path(e, 1));
        e.mnuEditUndoAll_Click();
        EXPECT_EQ(e.UndoIndex, 1);
        EXPECT_TRUE(Whole(e.Viewport.DIB, ChangeColour(2)));
        EXPECT_EQ(FilePixels(Path(e, 1)), Pixels(e.Viewport.DIB));
    });
}

TEST_F(UndoTest, UndoAfterAQuarterTurnRestoresTheSize) {
    const std::string path = Write("walk.gif", anim_test::Frames(2, 40, 20));
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Ready(e);
        const std::vector<uint32_t> loaded = Pixels(e.DIBorig);
        ChooseRotate(e, 3);  // answered Yes
        ASSERT_EQ(e.Viewport.DIB.DIBWidth(), 20);
        ASSERT_EQ(e.Viewport.DIB.DIBHeight(), 40);
        EXPECT_EQ(e.lblStatusPanel[4].Caption(), "20 x 40");
        Choose(e, e.mnuEditUndo);
        EXPECT_EQ(e.Viewport.DIB.DIBWidth(), 40);
        EXPECT_EQ(e.Viewport.DIB.DIBHeight(), 20);
        EXPECT_EQ(e.lblStatusPanel[4].Caption(), "40 x 20");
        EXPECT_EQ(Pixels(e.Viewport.DIB), loaded);
        Choose(e, e.mnuEditRedo);
        EXPECT_EQ(e.Viewport.DIB.DIBWidth(), 20);
        EXPECT_EQ(e.lblStatusPanel[4].Caption(), "20 x 40");
    });
}

TEST_F(UndoTest, AWriteThatFailsIsSilentAndLeavesNoOlderStateUnderItsNumber) {
    const std::string path = Write("walk.gif", anim_test::Frames(2));
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Ready(e);
        for (int k = 1; k <= 3; ++k) Change(e, ChangeColour(k));  // 002..004
        e.mnuEditUndo_Click();
        e.mnuEditUndo_Click();  // shows 002; 003 and 004 are redo states
        ASSERT_EQ(e.UndoIndex, 2);
        // Nothing can be written where the snapshot is staged.
        const std::string staged = e.UndoPathPrefix + "new.tmp";
        std::filesystem::create_directory(staged);
        Change(e, ChangeColour(4));
        EXPECT_TRUE(boxes.empty());
        // The step is taken without a file: no redo state is left under its number.
        EXPECT_EQ(e.UndoIndex, 3);
        EXPECT_EQ(e.UndoTop, 3);
        EXPECT_FALSE(Exists(Path(e, 3)));
        EXPECT_FALSE(Exists(Path(e, 4)));
        // Undo goes to the state before; Redo finds no file and does not move.
        e.mnuEditUndo_Click();
        EXPECT_EQ(e.UndoIndex, 2);
        EXPECT_TRUE(Whole(e.Viewport.DIB, ChangeColour(1)));
        e.mnuEditRedo_Click();
        EXPECT_EQ(e.UndoIndex, 2);
        EXPECT_TRUE(Whole(e.Viewport.DIB, ChangeColour(1)));
        // Once the folder takes files again the history goes on from here.
        std::filesystem::remove(staged);
        Change(e, ChangeColour(5));
        EXPECT_EQ(e.UndoIndex, 3);
        EXPECT_EQ(FilePixels(Path(e, 3)), Pixels(e.Viewport.DIB));
        e.mnuEditUndo_Click();
        EXPECT_TRUE(Whole(e.Viewport.DIB, ChangeColour(1)));
        EXPECT_TRUE(boxes.empty());
    });
}

TEST_F(UndoTest, AnUnreadableSnapshotLeavesTheCanvasAsItIs) {
    const std::string path = Write("walk.gif", anim_test::Frames(2, 12, 10));
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Ready(e);
        Change(e, ChangeColour(1));
        Change(e, ChangeColour(2));
        std::filesystem::resize_file(Path(e, 2), 54 + 12 * 4 * 3);
        e.mnuEditUndo_Click();
        EXPECT_EQ(e.UndoIndex, 2);
        EXPECT_TRUE(Whole(e.Viewport.DIB, ChangeColour(2)));
        EXPECT_EQ(e.Viewport.DIB.DIBWidth(), 12);
        EXPECT_EQ(e.Viewport.DIB.DIBHeight(), 10);
    });
}

TEST_F(UndoTest, ClosingTheEditorLeavesNoSnapshotFile) {
    const std::string path = Write("walk.gif", anim_test::Frames(2));
    // Files an earlier editor left are removed when the window loads.
    {
        std::FILE* f = std::fopen((work.dir + "Framexxx007.tmp").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Ready(e);
        EXPECT_FALSE(Exists(work.dir + "Framexxx007.tmp"));
        for (int k = 1; k <= 13; ++k) Change(e, ChangeColour(k));
        e.mnuEditUndo_Click();
        Change(e, ChangeColour(14));
        e.mnuEditUndoAll_Click();
        Change(e, ChangeColour(15));
        // What the window's unload does with them.
        e.DeleteUndoSnapshots();
    });
    FinishDiscards();
    for (const auto& f : std::filesystem::directory_iterator(work.dir))
        EXPECT_EQ(f.path().filename().string().find("Framexxx"), std::string::npos) << f.path();
}

}  // namespace

// The frame-series panel: inserting, duplicating, deleting, shifting, copying, moving and swapping
// frames on a numbered fixture (each frame's fill index tells which it was), the limit of 120
// frames, and Undo and Close.
#include "tests/animation/series_fixture.h"

namespace test_animation_series {

namespace {

using anim_test::PanelTest;
constexpr int B = -1;  // a blank frame

struct SeriesCase {
    const char* name;
    int select;                                  // the current frame before the operation
    std::function<void(frmOrvikGIFani&)> act;    // the button
    int answer;                                  // to the question, when one is asked
    std::vector<int> order;                      // the frames afterwards, by fixture number
    int current;                                 // the current frame afterwards; 0: the last one
    std::string message;                         // the question or refusal shown, "" for none
};

void Button(frmOrvikGIFani& w, int i) { w.cmdEditImageSeries_Click(i); }
void Target(frmOrvikGIFani& w, int list, int frame) {
    w.cboEditSeries[list].SetListIndex(frame - 1);
    w.cmdEditImageSeriesCopy_Click(list);
}

const std::string kCrLf = "\r\n";

std::vector<SeriesCase> Cases() {
    const int Y = forms::vbYes, N = forms::vbNo;
    return {
        {"BlankBefore", 3, [](auto& w) { Button(w, 0); }, Y, {0, 1, B, 2, 3, 4}, 3, ""},
        {"BlankBeforeFirstAsks", 1, [](auto& w) { Button(w, 0); }, Y, {B, 0, 1, 2, 3, 4}, 1,
         "Inserting first frame might affect backgound width and height, thus" + kCrLf +
             "possibly affecting subsequent frame.   Proceed still?"},
        {"BlankBeforeFirstDeclined", 1, [](auto& w) { Button(w, 0); }, N, {0, 1, 2, 3, 4}, 1,
         "Inserting first frame might affect backgound width and height, thus" + kCrLf +
             "possibly affecting subsequent frame.   Proceed still?"},
        {"BlankAfter", 3, [](auto& w) { Button(w, 1); }, Y, {0, 1, 2, B, 3, 4}, 4, ""},
        {"DupBeforeKeepsTheCopyCurrent", 2, [](auto& w) { Button(w, 2); }, Y, {0, 1, 1, 2, 3, 4}, 2, ""},
        {"DupAfterLastAppendsAndSelects", 5, [](auto& w) { Button(w, 3); }, Y, {0, 1, 2, 3, 4, 4}, 0, ""},
        {"DeleteLastSelectsNewLast", 5, [](auto& w) { Button(w, 8); }, Y, {0, 1, 2, 3}, 4, ""},
        {"DeleteFirstAsks", 1, [](auto& w) { Button(w, 8); }, Y, {1, 2, 3, 4}, 1,
         "Deleting first frame might affect backgound width and height, thus" + kCrLf +
             "possibly affecting subsequent frame(s).  Proceed still?"},
        {"DeleteFirstDeclined", 1, [](auto& w) { Button(w, 8); }, N, {0, 1, 2, 3, 4}, 1,
         "Deleting first frame might affect backgound width and height, thus" + kCrLf +
             "possibly affecting subsequent frame(s).  Proceed still?"},
        {"ShiftLater", 3, [](auto& w) { w.cmdShift_Click(1); }, Y, {0, 1, 3, 2, 4}, 4, ""},
        {"ShiftLaterFirstAsks", 1, [](auto& w) { w.cmdShift_Click(1); }, Y, {1, 0, 2, 3, 4}, 2,
         "Shifting first frame might affect subsequent ones." + kCrLf + kCrLf + "Proceed?" + kCrLf},
        {"ShiftEarlier", 4, [](auto& w) { w.cmdShift_Click(0); }, Y, {0, 1, 3, 2, 4}, 3, ""},
        {"ShiftSecondEarlierAsks", 2, [](auto& w) { w.cmdShift_Click(0); }, Y, {1, 0, 2, 3, 4}, 1,
         "Shifting another frame to first frame might affect subsequent ones." + kCrLf + kCrLf + "Proceed?" + kCrLf},
        {"ShiftEarlierOnFirstRefuses", 1, [](auto& w) { w.cmdShift_Click(0); }, Y, {0, 1, 2, 3, 4}, 1,
         "Your are at the first frame."},
        {"ShiftLaterOnLastRefuses", 5, [](auto& w) { w.cmdShift_Click(1); }, Y, {0, 1, 2, 3, 4}, 5,
         "Your are at the last frame."},
        {"CopyTo", 2, [](auto& w) { Target(w, 0, 4); }, Y, {0, 1, 2, 1, 4}, 2, "Proceed to copy from 2 to 4?"},
        {"CopyToFirstAsksTheFirstFrameQuestion", 3, [](auto& w) { Target(w, 0, 1); }, Y, {2, 1, 2, 3, 4}, 3,
         "Copy from 3 to 1." + kCrLf + "Copying to first frame might affect subsequent ones." + kCrLf + kCrLf +
             "Proceed?" + kCrLf},
        {"CopyFromFirst", 3, [](auto& w) { Target(w, 1, 1); }, Y, {0, 1, 0, 3, 4}, 3, "Proceed to copy from 1 to 3?"},
        {"CopyToItselfRefuses", 2, [](auto& w) { Target(w, 0, 2); }, Y, {0, 1, 2, 3, 4}, 2,
         "Cannot move/copy to the same frame"},
        {"CopyDeclined", 2, [](auto& w) { Target(w, 0, 4); }, N, {0, 1, 2, 3, 4}, 2, "Proceed to copy from 2 to 4?"},
        {"MoveTo", 2, [](auto& w) { Target(w, 2, 5); }, Y, {0, 2, 3, 4, 1}, 2,
         "Proceed to move current frame from position 2 to position 5?"},
        {"MoveFirstAsks", 1, [](auto& w) { Target(w, 2, 3); }, Y, {1, 2, 0, 3, 4}, 1,
         "Move from 1 to 3." + kCrLf + "Moving first frame might affect subsequent ones." + kCrLf + kCrLf + "Proceed?" +
             kCrLf},
        {"SwapWith", 2, [](auto& w) { Target(w, 3, 4); }, Y, {0, 3, 2, 1, 4}, 2, "Proceed to swap current frame with 4?"},
        {"SwapWithFirstAsks", 4, [](auto& w) { Target(w, 3, 1); }, Y, {3, 1, 2, 0, 4}, 4,
         "Swap 4 with 1." + kCrLf + "Swapping first frame with another frame might affect subsequent ones." + kCrLf +
             kCrLf + "Proceed?" + kCrLf},
    };
}

TEST_F(PanelTest, FrameOperationsAsATable) {
    const std::string path = Write("five.gif", anim_test::Frames(5));
    for (const SeriesCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        answer = [&](const std::string&) { return c.answer; };
        Open(path, [&](frmOrvikGIFani& w) {
            Load(w, path);
            OpenSeries(w);
            Select(w, c.select);
            w.PanelChangesPending = 0;
            const int before = w.cGIF->FramesCount();
            c.act(w);
            EXPECT_EQ(Order(w, 5), c.order);
            if (c.current > 0) {
                EXPECT_EQ(w.Preview.PlayerFrame, c.current);
                EXPECT_EQ(w.cboFrame.ListIndex() + 1, c.current);
            } else {
                EXPECT_EQ(w.cboFrame.ListIndex(), w.cboFrame.ListCount() - 1);
            }
            const bool changed = c.order != std::vector<int>{0, 1, 2, 3, 4};
            EXPECT_EQ(w.PanelChangesPending, changed ? -1 : 0);
            if (changed) {
                EXPECT_TRUE(w.cmdEditImageSeries[10].Enabled());
                EXPECT_EQ(w.FrameCountCache, w.cGIF->FramesCount());
                EXPECT_NE(before, 0);
                // The target lists offer every frame afterwards.
                EXPECT_EQ(w.cboEditSeries[2].ListCount(), w.cboFrame.ListCount());
            }
            w.PanelChangesPending = 0;
            w.AnimationChanged = 0;
        });
        if (c.message.empty()) {
            for (const anim_test::Box& b : boxes)
                EXPECT_NE(b.flags & forms::vbQuestion, forms::vbQuestion) << b.prompt;
        } else {
            ASSERT_TRUE(Shown(c.message)) << c.message;
            for (const anim_test::Box& b : boxes)
                if (b.prompt == c.message) {
                    EXPECT_EQ(b.title, frmOrvikGIFani::BoxTitle);
                }
        }
    }
}

TEST_F(PanelTest, ABlankFrameTakesTheScreenSizeAtTheOrigin) {
    const std::string path = Write("five.gif", anim_test::Frames(5, 40, 30));
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        Select(w, 1);
        Button(w, 0);
        const anim_test::GLAnim a = Saved(w);
        ASSERT_EQ(a.frames.size(), 6u);
        EXPECT_EQ(a.frames[0].w, 40);
        EXPECT_EQ(a.frames[0].h, 30);
        EXPECT_EQ(a.frames[0].left, 0);
        EXPECT_EQ(a.frames[0].top, 0);
        EXPECT_EQ(a.frames[1].delay, 10);  // the old first frame keeps its own settings
    });
}

TEST_F(PanelTest, ACopyCarriesTheSettingsOfItsSource) {
    anim_test::GLAnim src = anim_test::Frames(4);
    src.frames[1].delay = 77;
    src.frames[1].transparent = 15;
    const std::string path = Write("four.gif", src);
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        Select(w, 2);
        Button(w, 3);  // + Dup After
        const anim_test::GLAnim a = Saved(w);
        ASSERT_EQ(a.frames.size(), 5u);
        EXPECT_EQ(a.frames[2].delay, 77);
        EXPECT_EQ(a.frames[2].transparent, 15);
        EXPECT_EQ(a.frames[2].px, a.frames[1].px);
    });
}

TEST_F(PanelTest, OneFrameCannotBeDeleted) {
    const std::string path = Write("one.gif", anim_test::Frames(1));
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        Button(w, 8);
        EXPECT_EQ(w.cGIF->FramesCount(), 1);
        EXPECT_EQ(w.PanelChangesPending, 0);
    });
    EXPECT_TRUE(Shown("Not allowed to delete the only frame in file."));
}

TEST_F(PanelTest, At120FramesInsertsAndLoadsRefuseButTheRestWorks) {
    const std::string path = Write("full.gif", anim_test::Frames(120, 8, 8));
    const std::string limit = "Will exceed max number of frames allowed; 120 being the limit.";
    int dialogs = 0;
    dialog = [&](const forms::DialogRequest&) {
        ++dialogs;
        forms::DialogAnswer a;
        a.Cancel = true;
        return a;
    };
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        OpenSeries(w);
        Select(w, 60);
        for (int b : {0, 1, 2, 3, 6, 7}) {
            boxes.clear();
            Button(w, b);
            EXPECT_EQ(w.cGIF->FramesCount(), 120) << b;
            EXPECT_TRUE(Shown(limit)) << b;
        }
        EXPECT_EQ(dialogs, 0);  // the load buttons open no file dialog
        Select(w, 60);
        Target(w, 3, 61);  // swap still works
        EXPECT_EQ(w.cGIF->FramesCount(), 120);
        Button(w, 8);  // and delete
        EXPECT_EQ(w.cGIF->FramesCount(), 119);
    });
}

TEST_F(PanelTest, At119FramesTheLastInsertSelectsThe120th) {
    const std::string path = Write("almost.gif", anim_test::Frames(119, 8, 8));
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        Select(w, 119);
        Button(w, 1);
        EXPECT_EQ(w.cGIF->FramesCount(), 120);
        EXPECT_EQ(w.cboFrame.ListIndex(), w.cboFrame.ListCount() - 1);
        boxes.clear();
        Button(w, 1);
        EXPECT_EQ(w.cGIF->FramesCount(), 120);
        EXPECT_TRUE(Shown("Will exceed max number of frames allowed; 120 being the limit."));
    });
}

TEST_F(PanelTest, UndoWithoutTheBackupRefusesAndDisablesItself) {
    const std::string path = Write("five.gif", anim_test::Frames(5));
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        Button(w, 1);
        ASSERT_TRUE(w.cmdEditImageSeries[10].Enabled());
        std::remove(w.RestoreFilePath.c_str());
        Button(w, 10);
        EXPECT_FALSE(w.cmdEditImageSeries[10].Enabled());
        EXPECT_EQ(w.cGIF->FramesCount(), 6);  // nothing else changes
        EXPECT_EQ(w.PanelChangesPending, -1);
        w.PanelChangesPending = 0;
    });
    ASSERT_TRUE(Shown("Temporary file for restore missing."));
    for (const anim_test::Box& b : boxes)
        if (b.prompt == "Temporary file for restore missing.") {
            EXPECT_EQ(b.flags & forms::vbExclamation, forms::vbExclamation);
        }
}

TEST_F(PanelTest, UndoReloadsTheBackupSelectsFrameOneAndAsksNothing) {
    const std::string path = Write("five.gif", anim_test::Frames(5));
    std::string reloaded;
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        OpenSeries(w);
        ASSERT_TRUE(w.cGIF->Save(w.RestoreFilePath, 0, ""));
        Select(w, 3);
        Button(w, 8);
        Button(w, 0);
        boxes.clear();
        Button(w, 10);
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(w.cmdEditImageSeries[10].Enabled());
        EXPECT_EQ(w.PanelChangesPending, 0);
        EXPECT_EQ(w.cboFrame.ListIndex(), 0);
        EXPECT_TRUE(basOrvikMain::FileExists(w.RestoreFilePath));  // the backup stays for a later Undo
        // Close right after Undo commits nothing.
        Button(w, 13);
        EXPECT_EQ(w.AnimationChanged, 0);
        EXPECT_FALSE(basOrvikMain::FileExists(w.RestoreFilePath));
    });
}

TEST_F(PanelTest, CloseAfterAChangeCommitsIt) {
    const std::string path = Write("five.gif", anim_test::Frames(5));
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        OpenSeries(w);
        ASSERT_TRUE(w.cGIF->Save(w.RestoreFilePath, 0, ""));
        Select(w, 2);
        Target(w, 3, 5);
        EXPECT_EQ(w.PanelChangesPending, -1);
        Button(w, 13);
        EXPECT_EQ(w.AnimationChanged, -1);
        EXPECT_EQ(w.PanelChangesPending, 0);
        EXPECT_EQ(w.PaletteChangesPending, 0);
        EXPECT_FALSE(w.cmdPaletteBrightenDarken[2].Enabled());
        w.AnimationChanged = 0;
    });
}

TEST_F(PanelTest, OpeningWithoutAWritableBackupSaysSo) {
    const std::string path = Write("five.gif", anim_test::Frames(5));
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        w.RestoreFilePath = work.dir + "missing/folder/tmpRestore.tmp";
        w.OpenFrameSeriesPanel();
        // The target lists are filled either way.
        EXPECT_EQ(w.cboEditSeries[0].ListCount(), 5);
    });
    EXPECT_TRUE(Shown("Failed to save backup for undo; operation cancelled."));
}

}  // namespace

// Choosing a frame while the panel is up keeps its shift buttons in step with the frame.
TEST_F(PanelTest, TheShiftButtonsFollowTheFrameChosen) {
    const std::string path = Write("five.gif", anim_test::Frames(5));
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        OpenSeries(w);
        const struct {
            int frame;
            bool earlier, later;
        } cases[] = {{1, false, true}, {3, true, true}, {5, true, false}, {2, true, true}};
        for (const auto& c : cases) {
            w.cboFrame.SetListIndex(c.frame - 1);  // as the user picks it in the frame list
            EXPECT_EQ(w.cmdShift[0].Enabled(), c.earlier) << c.frame;
            EXPECT_EQ(w.cmdShift[1].Enabled(), c.later) << c.frame;
        }
    });
}

}  // namespace test_animation_series

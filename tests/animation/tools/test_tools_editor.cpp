// The dialogs shown by the animation window itself, through their registered names: the window's
// side of each hand-over with the real dialog on the other (its work file, the reload, the
// questions afterwards, the frame data and summary it passes).
#include "animation/tools/basGIFaniToolWindows.h"
#include "animation/tools/frmOrvikGIFaniAnimateLargeScn.h"
#include "animation/tools/frmOrvikGIFaniChangeBPP.h"
#include "animation/tools/frmOrvikGIFaniDataSummary.h"
#include "animation/tools/frmOrvikGIFaniDiscrepReport.h"
#include "animation/tools/frmOrvikGIFaniEditPalette.h"
#include "animation/tools/frmOrvikGIFaniEditSetting.h"
#include "tests/animation/animation_fixture.h"
#include "tests/test_util/named_windows.h"
#include "tests/test_util/process_state.h"

#include <filesystem>

namespace test_tools_editor {

namespace fs = std::filesystem;

// Runs the animation window and the tool dialogs together, so that both ends of each hand-over are
// the real code. A test writes a GIF, installs a driver for the dialog it expects, opens the
// window on the file and clicks the window's own button. The driver works and closes the dialog
// while that click is still running, and the lines after the click see what the window took over.
// Drivers go through the single otherModal hook, so a later one replaces an earlier one.
struct EditorTest : anim_test::AnimationTest {
    testutil::Restore keep;
    // The named windows are recorded before RegisterToolWindows changes them; the other way round,
    // the restore would bring back the tool dialogs instead of the earlier state.
    void SetUp() override {
        testutil::KeepNamedWindows(keep);
        anim_test::AnimationTest::SetUp();
        basGIFaniToolWindows::RegisterToolWindows();
    }
    // The base fixture is torn down first, while the tool windows are still registered, and only
    // then is the earlier registration put back.
    void TearDown() override {
        anim_test::AnimationTest::TearDown();
        keep.Now();
    }
    // The colour dialog answers c; the other common dialogs are cancelled.
    void AnswerColour(uint32_t c) {
        dialog = [c](const forms::DialogRequest& r) {
            forms::DialogAnswer a;
            a.Color = c;
            a.Cancel = r.Kind != forms::DialogKind::Color;
            return a;
        };
    }
    // The dialog of type T, when it is the modal form shown, is driven by f.
    template <class T>
    void Drive(std::function<void(T&)> f) {
        otherModal = [f](forms::Form& form) {
            if (auto* d = dynamic_cast<T*>(&form)) f(*d);
        };
    }
};

TEST_F(EditorTest, ColourDepthChangeComesBackIntoTheWindow) {
    giffx::GLAnim a = anim_test::Frames(3);
    a.comment = "editor comment";
    const std::string path = Write("depth.gif", a);
    int shown = 0;
    Drive<frmOrvikGIFaniChangeBPP>([&](frmOrvikGIFaniChangeBPP& d) {
        ++shown;
        EXPECT_EQ(d.cboFrame.ListIndex(), 1);  // the window's current frame
        EXPECT_EQ(d.WorkFilePath, work.dir + "tmpChangeBPP.tmp");
        d.ckbGlobalize.SetValue(forms::vbUnchecked);
        // List index 4 stands for 4 bits, 16 colours. With Globalize unticked each frame gets a
        // palette of its own, which the window's animation is checked for below.
        d.cboBPP.SetListIndex(4);
        d.cmdChangeBPP.DoClick();
        d.cmdOperation[5].DoClick();
    });
    Open(path, [&](frmOrvikGIFani& w) {
        w.cboFrame.SetListIndex(1);
        // The click returns only when the modal dialog has closed, so the count and the reloaded
        // animation can be checked straight away.
        w.cmdGIFaniMain[8].DoClick();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(w.AnimationChanged, -1);
        EXPECT_FALSE(w.cGIF->GlobalPaletteExists());
        // Frames count from 1 in the animation but from 0 in the frame list, so list index 1 is
        // frame 2.
        for (int f = 1; f <= 3; ++f) EXPECT_TRUE(w.cGIF->LocalPaletteUsed(f)) << f;
        EXPECT_EQ(w.cGIF->CommentText(), "editor comment");
        EXPECT_EQ(w.cboFrame.ListIndex(), 1);
        // The window deleted its work file.
        EXPECT_FALSE(fs::exists(work.dir + "tmpChangeBPP.tmp"));
        w.AnimationChanged = 0;
    });
}

TEST_F(EditorTest, PaletteEditsComeBackWithTheCleanUpOffered) {
    const std::string path = Write("palette.gif", anim_test::Frames(2));
    AnswerColour(0x00FF00);
    Drive<frmOrvikGIFaniEditPalette>([&](frmOrvikGIFaniEditPalette& d) {
        // Entry 0 (frame 1's fill) recoloured from the arrow button.
        d.cmdChangeColor.DoClick();
        d.cmdOperation[5].DoClick();
    });
    Open(path, [&](frmOrvikGIFani& w) {
        // Emptied so that Shown can match only a question raised by the click that follows.
        boxes.clear();
        w.cmdGIFaniMain[10].DoClick();
        EXPECT_TRUE(Shown("Since you have edited the palette, proceed to check and remove\r\n"
                          "unused/duplicate entries in palette if any?\r\n"));
        EXPECT_EQ(w.cGIF->FrameColorCount(1), 2);
        // Frame 1 shows green where it showed entry 0.
        const uint32_t fill = w.cGIF->LocalPaletteColor(1, w.cGIF->PaletteIndex_In_DIB_XY(*w.cGIF->FrameDIBXOR(1), 10, 10));
        EXPECT_EQ(fill, 0x00FF00u);
        EXPECT_EQ(w.AnimationChanged, -1);
        EXPECT_FALSE(fs::exists(work.dir + "tmpEditPalette.tmp"));
        w.AnimationChanged = 0;
    });
}

// The close box after an edit leaves the edit's answer: the window reloads the work file it
// wrote itself (the edits are not in it) and offers the clean-up.
TEST_F(EditorTest, ThePaletteEditorsCloseBoxAfterAnEditReloadsAndAsks) {
    const std::string path = Write("boxed.gif", anim_test::Frames(2));
    AnswerColour(0x00FF00);
    Drive<frmOrvikGIFaniEditPalette>([&](frmOrvikGIFaniEditPalette& d) {
        d.cmdChangeColor.DoClick();
        ASSERT_NE(d.Request, nullptr);
        // Both marks are set by the edit itself, before any closing, which is why the close box
        // cannot take them back.
        EXPECT_TRUE(d.Request->changed);
        EXPECT_TRUE(d.Request->paletteEdited);
        EXPECT_TRUE(d.UserClose());
    });
    Open(path, [&](frmOrvikGIFani& w) {
        // A lambda, because the reload changes the animation between the two readings; each call
        // looks up the pixel and its palette colour afresh.
        auto fill = [&w] {
            return w.cGIF->LocalPaletteColor(1, w.cGIF->PaletteIndex_In_DIB_XY(*w.cGIF->FrameDIBXOR(1), 10, 10));
        };
        const uint32_t before = fill();
        boxes.clear();
        w.cmdGIFaniMain[10].DoClick();
        EXPECT_TRUE(Shown("Since you have edited the palette, proceed to check and remove\r\n"
                          "unused/duplicate entries in palette if any?\r\n"));
        EXPECT_EQ(fill(), before) << "the animation as the window saved it";
        EXPECT_FALSE(fs::exists(work.dir + "tmpEditPalette.tmp"));
        w.AnimationChanged = 0;
    });
}

TEST_F(EditorTest, InformationDialogsReadTheWindowsAnimation) {
    const std::string path = Write("info.gif", anim_test::Frames(3));
    int summaries = 0, reports = 0, players = 0;
    Drive<frmOrvikGIFaniDataSummary>([&](frmOrvikGIFaniDataSummary& d) {
        ++summaries;
        EXPECT_EQ(d.lisDataSummary.ListCount(), 3);
        EXPECT_EQ(d.cboFrame.ListIndex(), 2);
        EXPECT_EQ(d.PrintTitle, path);
        EXPECT_EQ(d.lblRemarks[0].Caption(), path);
        d.cmdOK.DoClick();
    });
    Open(path, [&](frmOrvikGIFani& w) {
        w.cboFrame.SetListIndex(2);
        w.cmdListDataSummary.DoClick();
        EXPECT_EQ(summaries, 1);
        // Takes the place of the summary driver. One handler serves both remaining dialogs,
        // telling them apart by type.
        otherModal = [&](forms::Form& f) {
            if (auto* r = dynamic_cast<frmOrvikGIFaniDiscrepReport*>(&f)) {
                ++reports;
                EXPECT_EQ(r->txbReport.Text().rfind("No discrepancy found.", 0), 0u) << r->txbReport.Text();
                r->cmdOK.DoClick();
            } else if (auto* p = dynamic_cast<frmOrvikGIFaniAnimateLargeScn*>(&f)) {
                ++players;
                EXPECT_EQ(p->FrameCount, 3);
                // The timer is fired by hand, so the test does not wait for real time; the first
                // tick lands on frame 1, not on frame 2.
                p->Timer1.Fire();
                EXPECT_EQ(p->CurrentFrame, 1);
                p->cmdAction[2].DoClick();
            }
        };
        w.mnuInquirySub[2].DoClick();
        w.cmdGIFaniMain[15].DoClick();
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(players, 1);
        // These dialogs only read, so the changed mark stays 0 and needs no reset at the end as in
        // the other tests.
        EXPECT_EQ(w.AnimationChanged, 0);
        EXPECT_TRUE(boxes.empty());
    });
}

TEST_F(EditorTest, FrameSettingsWriteIntoTheWindowsAnimation) {
    const std::string path = Write("settings.gif", anim_test::Frames(3));
    bool applied = false;
    Drive<frmOrvikGIFaniEditSetting>([&](frmOrvikGIFaniEditSetting& d) {
        EXPECT_EQ(d.FrameNumber, 2);
        // The list index equals the delay it stands for, so index 77 must arrive as a delay of 77
        // in frame 2.
        d.cboDelay.SetListIndex(77);
        d.cmdModifySettings[0].DoClick();
        // Copied out while the dialog is at hand, for checking after it has gone; a null Request
        // leaves applied false and fails the test instead of crashing it.
        applied = d.Request && d.Request->applied;
    });
    Open(path, [&](frmOrvikGIFani& w) {
        w.cboFrame.SetListIndex(1);
        // Called directly, not through a button. The new delay is then expected in the window's
        // own animation, with the same frame still selected.
        w.RunEditSettingDialog();
        EXPECT_EQ(w.cGIF->FrameDelay(2), 77);
        EXPECT_TRUE(applied);
        EXPECT_EQ(w.cboFrame.ListIndex(), 1);
        w.AnimationChanged = 0;
    });
}

}  // namespace test_tools_editor

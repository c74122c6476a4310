// The animation window's file commands: Open, Save, the recent animations, Exit, the inquiries,
// Help, the hover pictures and the file-size measurement.
#include <filesystem>
#include <fstream>

#include "app/basOrvikMain_settings.h"
#include "platform/basic/format.h"
#include "platform/forms/menu.h"
#include "tests/animation/animation_fixture.h"
#include "tests/test_util/named_windows.h"

namespace test_animation_files {

namespace {

using anim_test::AnimationTest;
namespace fs = std::filesystem;

// The tests drive the file commands through the window's own menu items, buttons and handlers.
// Each opens the window on an animation written by giflib and works on it inside the callback of
// Open. Message boxes are replied to by answer and recorded in boxes, while file dialogs are
// replied to by the function that Answer installs and recorded in requests; both must be set
// before the click that needs them. Settings are mostly read back once the window has closed.
// Tests that leave changes pending clear the marks before the callback ends, so that the closing
// window has nothing to ask about.
const std::string kUnsaved = "You have not saved changes yet.  Proceed still?\r\n";

std::string ReadKey(const char* section, const std::string& key) {
    return basINI::ReadINI(section, key, "<none>", basINI::SettingsFileSpec());
}

struct FilesTest : AnimationTest {
    // Grows with each dialog shown and is not cleared by Answer, so a test that counts a second
    // round clears it itself.
    std::vector<forms::DialogRequest> requests;

    // Answers the common dialogs with path (cancels when empty) and records each request.
    void Answer(const std::string& path) {
        // The path is captured by copy, so the caller's string need not outlive the call; a later
        // call replaces this reply.
        dialog = [this, path](const forms::DialogRequest& r) {
            requests.push_back(r);
            forms::DialogAnswer a;
            if (path.empty()) {
                a.Cancel = true;
            } else {
                a.Paths = {path};
            }
            return a;
        };
    }
};

TEST_F(FilesTest, SaveProposesTheNameWithX) {
    // The proposal puts _X before the extension, so anim.gif becomes anim_X.gif. The dialog is
    // cancelled, as only its request matters here.
    const std::string path = Write("anim.gif", anim_test::Frames(2));
    Answer("");
    Open(path, [&](frmOrvikGIFani& w) {
        EXPECT_EQ(w.ProposedSaveName(), "anim_X.gif");
        w.mnuAnimatedGIFSave.DoClick();
    });
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].FileName, "anim_X.gif");
    EXPECT_EQ(requests[0].Filter, "(*.gif)|*.gif");
    EXPECT_EQ(requests[0].DefaultExt, "gif");
    EXPECT_NE(requests[0].Flags & forms::cdlOFNOverwritePrompt, 0);
}

TEST_F(FilesTest, SaveWithoutFramesSaysSoAndShowsNoDialog) {
    const std::string path = Write("anim.gif", anim_test::Frames(2));
    // A usable path on purpose: if the dialog did appear, the file would be written and the last
    // check would notice.
    Answer(work.dir + "never.gif");
    Open(path, [&](frmOrvikGIFani& w) {
        // Empties the animation while the window stays open; this is the state in which there is
        // nothing to save.
        w.cGIF->ClearUp();
        boxes.clear();
        w.cmdGIFaniSave.DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "There is no animated GIF yet.");
        EXPECT_EQ(boxes[0].flags, forms::vbOKOnly);
        EXPECT_EQ(boxes[0].title, frmOrvikGIFani::BoxTitle);
    });
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(fs::exists(work.dir + "never.gif"));
}

TEST_F(FilesTest, SaveWritesEveryFrameAndStartsAFreshSession) {
    anim_test::GLAnim a = anim_test::Frames(4);
    a.comment = "made by the test";
    const std::string path = Write("anim.gif", a);
    const std::string target = work.dir + "saved.gif";
    Answer(target);
    Open(path, [&](frmOrvikGIFani& w) {
        // Makes memory differ from the opened file: four frames become three, and frame 1 gets a
        // delay of 77. Reading the target back then shows that Save wrote memory and did not copy
        // the old file.
        w.cGIF->FrameDelete(2);
        w.cGIF->FrameDelay(1, 77);
        w.AnimationChanged = -1;
        w.PanelChangesPending = -1;
        w.mnuAnimatedGIFSave.DoClick();
        EXPECT_FALSE(w.HasUnsavedChanges());
        EXPECT_EQ(w.CurrentFilePath, target);
        // This text is the bare byte count; the grouped form appears only in the caption.
        EXPECT_EQ(w.FileSizeText, std::to_string(fs::file_size(target)));
        EXPECT_TRUE(w.fraOperation[0].Visible());
        // The saved file is what Save answers to the inquiries.
        boxes.clear();
        w.mnuInquirySub[4].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "Version:   89a\r\n");
    });
    // Read back by giflib rather than by the codec that wrote the file, so an error shared by its
    // reader and writer cannot hide.
    anim_test::GLAnim back;
    ASSERT_TRUE(giffx::ReadWithGiflib(target, back));
    ASSERT_EQ(back.frames.size(), 3u);
    EXPECT_EQ(back.frames[0].delay, 77);
    EXPECT_EQ(back.frames[1].delay, 12);  // the third frame moved up
    EXPECT_EQ(back.frames[1].px[100], 2);
    EXPECT_EQ(back.comment, "made by the test");
    EXPECT_EQ(back.version, "89a");
}

TEST_F(FilesTest, FailedSaveKeepsTheUnsavedMarks) {
    const std::string path = Write("anim.gif", anim_test::Frames(3));
    // A folder nobody can write in, whoever runs the test.
    const std::string target = "/proc/orvik_cannot_write.gif";
    Answer(target);
    Open(path, [&](frmOrvikGIFani& w) {
        w.AnimationChanged = -1;
        w.PaletteChangesPending = -1;
        w.cmdPaletteBrightenDarken[2].SetEnabled(true);
        // Brings up a panel other than the first, because a successful save returns to panel 0;
        // finding panel 2 still visible afterwards shows that no fresh session began.
        w.ShowOperationPanel(GIFaniPanelModifySettings);
        boxes.clear();
        w.mnuAnimatedGIFSave.DoClick();
        EXPECT_TRUE(Shown("Failed to save to " + target));
        EXPECT_EQ(w.AnimationChanged, -1);
        EXPECT_EQ(w.PaletteChangesPending, -1);
        EXPECT_TRUE(w.cmdPaletteBrightenDarken[2].Enabled());
        EXPECT_TRUE(w.fraOperation[2].Visible());
        // The target must not become the current file, or later commands would work with a path
        // that was never written.
        EXPECT_EQ(w.CurrentFilePath, path);
        EXPECT_EQ(w.cGIF->FramesCount(), 3);
        // Closing still asks about the unsaved changes.
        boxes.clear();
        answer = [](const std::string&) { return forms::vbNo; };
        // False means that the close was refused: the question came and No kept the window open.
        EXPECT_FALSE(w.UserClose());
        EXPECT_TRUE(Shown(kUnsaved));
        // Clears the marks and answers Yes again, so the window can close when the callback
        // returns.
        w.AnimationChanged = w.PaletteChangesPending = 0;
        answer = [](const std::string&) { return forms::vbYes; };
    });
    // The head of the recent list is still the opened file; the failed target did not enter it.
    EXPECT_EQ(ReadKey(basINI::SectionFileHistoryGIFani, "1."), path);
}

TEST_F(FilesTest, SaveOntoAWorkFileLeavesTitleListsAndMarks) {
    const std::string path = Write("anim.gif", anim_test::Frames(3));
    // A name that the window treats as one of its own work files: the save itself goes through,
    // but the session does not move to it.
    const std::string target = work.dir + "tmpSelFrame.gif";
    Answer(target);
    Open(path, [&](frmOrvikGIFani& w) {
        w.AnimationChanged = -1;
        w.mnuAnimatedGIFSave.DoClick();
        EXPECT_TRUE(fs::exists(target));
        EXPECT_EQ(w.CurrentFilePath, path);
        // The changes still count as unsaved, since a work file is no lasting copy of them.
        EXPECT_EQ(w.AnimationChanged, -1);
        EXPECT_NE(w.lblFileSpec.Caption(), target);
        w.AnimationChanged = 0;
    });
    EXPECT_EQ(ReadKey(basINI::SectionFileHistoryGIFani, "1."), path);
    // The list holds one entry, the opened file; the general history, checked next, stays empty
    // too.
    EXPECT_EQ(ReadKey(basINI::SectionFileHistoryGIFani, "2."), "<none>");
    EXPECT_EQ(ReadKey(basINI::SectionFileHistory, "1."), "<none>");
}

TEST_F(FilesTest, OpenAsksFirstAndACancelKeepsEverything) {
    const std::string path = Write("anim.gif", anim_test::Frames(3));
    Answer("");
    Open(path, [&](frmOrvikGIFani& w) {
        w.AnimationChanged = -1;
        // No to the first question must end the command before a file dialog appears, which the
        // empty requests confirm.
        answer = [](const std::string&) { return forms::vbNo; };
        boxes.clear();
        w.mnuAnimatedGIFOpen.DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, kUnsaved);
        EXPECT_EQ(boxes[0].flags, forms::vbYesNo | forms::vbQuestion);
        EXPECT_TRUE(requests.empty());
        answer = [](const std::string&) { return forms::vbYes; };
        // The button is used for the second try where the menu item was used for the first, so
        // both ways in are covered.
        w.cmdGIFaniOpen.DoClick();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].Filter, "(*.gif)|*.gif|");
        EXPECT_NE(requests[0].Flags & forms::cdlOFNFileMustExist, 0);
        EXPECT_EQ(requests[0].Flags & forms::cdlOFNHideReadOnly, 0);
        EXPECT_EQ(w.AnimationChanged, -1);  // cancelled: nothing changes
        EXPECT_EQ(w.cGIF->FramesCount(), 3);
        // Busy: nothing at all.
        requests.clear();
        // The busy mark blocks the command although answer says Yes and would let it reach the
        // dialog.
        w.WindowBusy = -1;
        w.mnuAnimatedGIFOpen.DoClick();
        EXPECT_TRUE(requests.empty());
        w.WindowBusy = 0;
        w.AnimationChanged = 0;
    });
}

TEST_F(FilesTest, OpenStartsAFreshSession) {
    const std::string path = Write("anim.gif", anim_test::Frames(3));
    const std::string other = Write("other.gif", anim_test::Frames(5));
    Answer(other);
    Open(path, [&](frmOrvikGIFani& w) {
        w.AnimationChanged = -1;
        // Leaves the first panel, so that its being visible after Open shows that the session was
        // started anew.
        w.ShowOperationPanel(GIFaniPanelFrameSeries);
        w.mnuAnimatedGIFOpen.DoClick();
        EXPECT_FALSE(w.HasUnsavedChanges());
        EXPECT_TRUE(w.fraOperation[0].Visible());
    });
}

TEST_F(FilesTest, RecentEntryOfAMissingFile) {
    const std::string path = Write("anim.gif", anim_test::Frames(3));
    const std::string gone = work.dir + "gone.gif";
    // Stored before the window opens, because the window fills its recent list from the settings.
    basINI::WriteINI(basINI::SectionFileHistoryGIFani, "1.", gone, basINI::SettingsFileSpec());
    Open(path, [&](frmOrvikGIFani& w) {
        // The open file went to the head of the list, the missing one second.
        ASSERT_EQ(basOrvikMain::RecentGIFFiles[1], gone);
        boxes.clear();
        // The array counts from 0 but the menu items and the settings keys from 1, so
        // RecentGIFFiles[1], item 2 and key "2." are the same entry.
        w.mnuFileHistoryGIFani[2].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, gone + "\r\nFile not found.");
        EXPECT_EQ(boxes[0].flags, forms::vbOKOnly);
        // A missing file keeps its place in the list; it is reported, not dropped.
        EXPECT_EQ(basOrvikMain::RecentGIFFiles[1], gone);
        EXPECT_EQ(w.cGIF->FramesCount(), 3);
        // With unsaved changes the question comes first; No ends it.
        w.AnimationChanged = -1;
        answer = [](const std::string&) { return forms::vbNo; };
        boxes.clear();
        w.mnuFileHistoryGIFani[2].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, kUnsaved);
        // An empty item does nothing.
        boxes.clear();
        // The unsaved mark is still set here, so the silence also shows that an empty item is
        // turned away before the question is asked.
        w.mnuFileHistoryGIFani_Click(7);
        EXPECT_TRUE(boxes.empty());
        w.AnimationChanged = 0;
        answer = [](const std::string&) { return forms::vbYes; };
    });
    EXPECT_EQ(ReadKey(basINI::SectionFileHistoryGIFani, "2."), gone);
}

// One row of the exit table: the state, the reply given to each question, the questions expected
// in order, and whether the window goes away.
struct ExitCase {
    const char* name;
    bool changes;
    int answer;
    std::vector<std::string> questions;
    bool closes;
};

TEST_F(FilesTest, ExitTable) {
    const std::string exitq = "Exit the Voruzeve GIF Main Screen?";
    // With unsaved changes only the question about them is asked; the plain exit question does not
    // follow it.
    const ExitCase cases[] = {
        {"no changes, yes", false, forms::vbYes, {exitq}, true},
        {"no changes, no", false, forms::vbNo, {exitq}, false},
        {"changes, yes", true, forms::vbYes, {kUnsaved}, true},
        {"changes, no", true, forms::vbNo, {kUnsaved}, false},
    };
    const std::string path = Write("anim.gif", anim_test::Frames(2));
    for (const ExitCase& c : cases) {
        boxes.clear();
        answer = [&](const std::string&) { return c.answer; };
        bool loaded = true;
        Open(path, [&](frmOrvikGIFani& w) {
            if (c.changes) w.AnimationChanged = -1;
            // A value to lose: a completed exit must empty it, which is checked after the window
            // is gone.
            w.Opening->handedFrame = "earlier";
            w.mnuAnimatedGIFExit.DoClick();
            // Noted inside the callback, straight after the click, because a window still open
            // would be closed later anyway.
            loaded = w.Loaded();
            if (loaded) {
                // The exit was refused, so the marks and the answer are reset to let the window
                // close afterwards.
                w.AnimationChanged = 0;
                answer = [](const std::string&) { return forms::vbYes; };
                boxes.clear();
            }
        });
        EXPECT_EQ(!loaded, c.closes) << c.name;
        // Only these cases can compare the questions; where the window stayed open, boxes was
        // cleared above.
        if (c.closes) {
            ASSERT_EQ(boxes.size(), c.questions.size()) << c.name;
            for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i].prompt, c.questions[i]) << c.name;
            EXPECT_EQ(opening.handedFrame, "") << c.name;
        }
    }
}

TEST_F(FilesTest, InquiryItems) {
    anim_test::GLAnim a = anim_test::Frames(3);
    const std::string path = Write("anim.gif", a);
    Open(path, [&](frmOrvikGIFani& w) {
        // Enabled only with an animation listed in the frame selector.
        w.cboFrame.Clear();
        w.mnuInquiry.DoClick();
        for (int i : {0, 2, 4, 5}) EXPECT_FALSE(w.mnuInquirySub[i].Enabled()) << i;
        for (int k = 1; k <= 3; ++k) w.cboFrame.AddItem(std::to_string(k));
        // List index 1 is frame 2, the frame whose colour count is expected below.
        w.cboFrame.SetListIndex(1);
        w.mnuInquiry.DoClick();
        for (int i : {0, 2, 4, 5}) EXPECT_TRUE(w.mnuInquirySub[i].Enabled()) << i;
        boxes.clear();
        w.mnuInquirySub[0].DoClick();
        w.mnuInquirySub[4].DoClick();
        w.mnuInquirySub[5].DoClick();
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[0].prompt, "Color count of current frame:  " + std::to_string(w.cGIF->FrameColorCount(2)) + "   ");
        EXPECT_EQ(boxes[1].prompt, "Version:   89a\r\n");
        EXPECT_EQ(boxes[2].prompt, "Pixel Aspect Ratio: " + basic::Format(w.cGIF->PixelAspectRatio()) + "\r\n");
        for (const auto& b : boxes) {
            EXPECT_EQ(b.flags, forms::vbOKOnly | forms::vbInformation);
            EXPECT_EQ(b.title, frmOrvikGIFani::BoxTitle);
        }
        // The discrepancy report is a window shown by name; a stand-in plays it and reads cGIF itself.
        int framesSeen = -1;
        {
            // Registered for this block only, so the name is free again once the click has been
            // handled.
            testutil::ScopedNamedWindow report("frmOrvikGIFaniDiscrepReport", [&] {
                // Reads the animation through the default instance of the form, so that instance
                // must be the window under test.
                framesSeen = forms::Default<frmOrvikGIFani>().cGIF->FramesCount();
            });
            w.mnuInquirySub[2].DoClick();
        }
        EXPECT_EQ(framesSeen, 3);
    });
    // Pins the number format the aspect ratio line relies on: a whole single value is written
    // without decimals.
    EXPECT_EQ(basic::Format(2.0f), "2");
}

TEST_F(FilesTest, HelpWithoutTheHelpFile) {
    const std::string path = Write("anim.gif", anim_test::Frames(2));
    Open(path, [&](frmOrvikGIFani& w) {
        boxes.clear();
        // The help file is not in the folder where the program looks, so the command ends in a
        // message instead of opening help.
        w.mnuHelpSub[0].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "Orvikpaint.chm missing in current folder.");
        EXPECT_EQ(boxes[0].flags, forms::vbOKOnly | forms::vbExclamation);
    });
}

TEST_F(FilesTest, ShowFileSizeMeasuresTheAnimationInMemory) {
    const std::string path = Write("anim.gif", anim_test::Frames(6, 60, 40));
    Open(path, [&](frmOrvikGIFani& w) {
        // Memory now has five frames and the file on disk six, so measuring the opened file would
        // give the wrong size.
        w.cGIF->FrameDelete(1);
        w.lblFileSize.SetCaption("before");
        w.ShowFileSize();
        // What the measurement wrote is what Save would write.
        ASSERT_TRUE(w.cGIF->Save(work.dir + "check.gif", 0, ""));
        const auto size = fs::file_size(work.dir + "check.gif");
        EXPECT_EQ(w.FileSizeText, std::to_string(size));
        // The caption groups the digits, so 12345 bytes would read 12,345, while FileSizeText
        // keeps 12345.
        EXPECT_EQ(w.lblFileSize.Caption(), "File size:  " + basic::Format(static_cast<double>(size), "#,#0") + " bytes");
        // The measurement saves to a temporary file, which must be gone afterwards.
        EXPECT_FALSE(fs::exists(work.dir + "GIFaniMin.tmp"));
        // A failed write leaves the line as it was.
        basOrvikMain::TempFolder = "/proc/";
        w.lblFileSize.SetCaption("kept");
        w.ShowFileSize();
        EXPECT_EQ(w.lblFileSize.Caption(), "kept");
        // Put back because the folder setting is shared beyond this window.
        basOrvikMain::TempFolder = work.dir;
    });
}

TEST_F(FilesTest, HoverPictures) {
    const std::string path = Write("anim.gif", anim_test::Frames(2));
    Open(path, [&](frmOrvikGIFani& w) {
        // Compares picture handles, so the button must carry the very picture kept in the window's
        // array. The check for an empty picture stops two unloaded pictures from passing as a
        // match.
        auto shows = [](forms::CommandButton& b, const imaging::Picture& p) {
            return !p.IsEmpty() && b.Picture().Handle() == p.Handle();
        };
        // One pointer position: the handler to call and which buttons must then show their lit
        // picture.
        struct H {
            const char* over;
            std::function<void()> move;
            bool openLit, saveLit;
            int paletteLit;  // -1 none
        };
        // Over either palette button the save button is lit as well. The order matters: each move
        // must also put out what the one before lit, and the tool bar, coming last, must leave
        // nothing lit.
        const H cases[] = {
            {"open", [&] { w.cmdGIFaniOpen_MouseMove(); }, true, false, -1},
            {"save", [&] { w.cmdGIFaniSave_MouseMove(); }, false, true, -1},
            {"palette 1", [&] { w.cmdPaletteBrightenDarken_MouseMove(1); }, false, true, 1},
            {"palette 2", [&] { w.cmdPaletteBrightenDarken_MouseMove(2); }, false, true, 2},
            {"tool bar", [&] { w.picToolBar_MouseMove(); }, false, false, -1},
        };
        for (const H& h : cases) {
            h.move();
            // Element 0 is the plain picture and element 1 the lit one, for the save button too;
            // the palette buttons keep their lit pictures in a separate array.
            EXPECT_TRUE(shows(w.cmdGIFaniOpen, w.ImgGIFaniOpen[h.openLit ? 1 : 0])) << h.over;
            EXPECT_TRUE(shows(w.cmdGIFaniSave, w.ImgGIFaniSave[h.saveLit ? 1 : 0])) << h.over;
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(shows(w.cmdPaletteBrightenDarken[i],
                                  i == h.paletteLit ? w.ImgPaletteBrightenDarkenX[i] : w.ImgPaletteBrightenDarken[i]))
                    << h.over << " " << i;
        }
        // Through the real mouse events of the controls.
        w.cmdGIFaniOpen.UserMouseMove(0, 0, 3, 3);
        EXPECT_TRUE(shows(w.cmdGIFaniOpen, w.ImgGIFaniOpen[1]));
        w.picToolBar.MouseMove.Raise(0, 0, 400.f, 3.f);  // a picture box's own event, as its widget raises it
        EXPECT_TRUE(shows(w.cmdGIFaniOpen, w.ImgGIFaniOpen[0]));
    });
}

}  // namespace

}  // namespace test_animation_files

// The work-file exchange with the three dialogs (stand-ins registered under their real names play
// the dialog side of the protocol), the reload, and the panels' undo backup.
#include <filesystem>

#include "tests/animation/main_fixture.h"
#include "tests/test_util/named_windows.h"

namespace test_animation_exchange {

namespace {

using anim_main::LoadInto;
using anim_main::ReadBack;
using anim_test::AnimationTest;
namespace fs = std::filesystem;

// The tests here run the window's three dialog exchanges without real dialogs. ExchangeTest
// registers small handlers under the dialogs' form names before each test; a handler passes the
// request to StandIn::Run, which loads the work file, may drop its last frame, and leaves in one
// of the ways of End. The tests then look at what the window made of the answer: frame count,
// change flags, message boxes and the work file. A test sets up the shared standIn before it calls
// Run, because the handlers read it only when the window asks for the dialog. The last tests call
// the reload and the undo backup directly.
enum class Kind { Blend, Palette, BPP };
const char* FormName(Kind k) {
    return k == Kind::Blend ? "frmOrvikGIFaniSupImpOrAddBkgd"
                            : k == Kind::Palette ? "frmOrvikGIFaniEditPalette" : "frmOrvikGIFaniChangeBPP";
}

// How the stand-in ends: its Close command (writing back what it changed, or deleting the work
// file and answering nothing changed), its close box (the answer stays as it is), a damaged or
// frameless write-back answered changed, or a write-back answered unchanged.
enum class End { Close, CloseBox, Damaged, Frameless, WrittenUnchanged };

// The dialog side of the exchange, as the superimpose, palette and colour-depth dialogs play it.
struct StandIn {
    // Run looks at this only to decide whether the palette answer is to be filled in.
    Kind kind = Kind::Blend;
    // A change is the loss of the last frame, so the four frames of Placed come back as three.
    bool change = false;
    End end = End::Close;
    bool paletteEdited = false;  // the palette answer after a colour edit (true) or a clean-up (false)
    // Counted before anything can return, so 0 proves that the window gave up before showing a
    // dialog.
    int shown = 0;
    // A copy taken before Run alters the request, so tests can check what the window handed in
    // rather than what was answered.
    WorkFileRequest seen;
    // Set by the blend handler, not by Run. The default differs from the mode the tests pass, so a
    // mode that got lost on the way shows up.
    BlendMode seenMode = BlendMode::Superimpose;
    bool fileThere = false;

    // Plays one dialog session: record the request, load the work file, make the change in memory,
    // then end as told. If the file is absent, unreadable or without frames it returns early and
    // the answer stays as it came in.
    void Run(WorkFileRequest& r) {
        ++shown;
        seen = r;
        fileThere = fs::exists(r.workFile);
        if (!fileThere) return;
        clsGIF g;
        if (g.LoadFromGIFFile(r.workFile) != 0 || g.FramesCount() == 0) return;
        if (change) {
            // Deletes from the loaded copy only; the work file keeps its four frames until one of
            // the endings below saves over it.
            g.FrameDelete(g.FramesCount());
            r.changed = true;
            if (kind == Kind::Palette) r.paletteEdited = paletteEdited;
        }
        switch (end) {
        // The work file stays on disk here, so the window has to remove it itself.
        case End::CloseBox: return;
        case End::Close:
            fs::remove(r.workFile);
            if (change) {
                // The old file is already gone at this point, so a failed save must answer
                // unchanged; otherwise the window would be told to reload a file that is not
                // there.
                if (!g.Save(r.workFile, 0, g.hasComment() ? g.CommentText() : "")) r.changed = false;
            } else {
                r.changed = false;
                r.paletteEdited = false;
            }
            return;
        case End::Damaged:
            // The signature is right but only three bytes follow, fewer than the seven of a GIF's
            // screen descriptor.
            testutil::WriteFile(r.workFile, testutil::Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 2, 3});
            r.changed = true;
            return;
        case End::Frameless: {
            // Keeps the screen size and the global table of Placed but no image, which tests the
            // frame count apart from plain damage.
            giffx::GLAnim none = anim_main::Placed();
            none.frames.clear();
            fs::remove(r.workFile);
            EXPECT_TRUE(giffx::WriteWithGiflib(r.workFile, none));
            r.changed = true;
            return;
        }
        case End::WrittenUnchanged:
            fs::remove(r.workFile);
            // With change set, the file now holds three frames although the answer says unchanged;
            // a window that went by the file instead of the answer would drop to three.
            g.Save(r.workFile, 0, "");
            r.changed = false;
            return;
        }
    }
};

struct ExchangeTest : AnimationTest {
    // The handlers reach this member through the captured fixture, so assigning a fresh StandIn
    // between cases works without registering again.
    StandIn standIn;
    void SetUp() override {
        AnimationTest::SetUp();
        RegisterStandIns();
    }
    void RegisterStandIns() {
        // The blend dialog has a request type of its own that adds the mode, hence the separate
        // registration; Run needs only the part shared with the other two.
        basOrvikMain::RegisterNamedDialog<frmOrvikGIFani, BlendRequest>(
            FormName(Kind::Blend), [this](frmOrvikGIFani&, BlendRequest& r) {
                standIn.seenMode = r.mode;
                standIn.Run(r);
            });
        for (Kind k : {Kind::Palette, Kind::BPP})
            basOrvikMain::RegisterNamedDialog<frmOrvikGIFani, WorkFileRequest>(
                FormName(k), [this](frmOrvikGIFani&, WorkFileRequest& r) { standIn.Run(r); });
    }
    void TearDown() override {
        // The handlers hold a pointer to this fixture, so they must leave the registry before the
        // fixture is destroyed.
        for (Kind k : {Kind::Blend, Kind::Palette, Kind::BPP}) basOrvikMain::RegisterNamedWindow(FormName(k), nullptr);
        AnimationTest::TearDown();
    }
    static void Run(frmOrvikGIFani& w, Kind k) {
        if (k == Kind::Blend) w.RunBlendDialog(BlendMode::Background);
        else if (k == Kind::Palette) w.RunEditPaletteDialog();
        else w.RunChangeBPPDialog();
    }
    // The flags as a test sets them before an exchange, to see whether it touches them.
    static void MarkBefore(frmOrvikGIFani& w) {
        // The flags start opposite to what a reload sets: AnimationChanged goes from 0 to -1, the
        // two pending flags from -1 to 0. Either outcome can thus be told from the start.
        w.AnimationChanged = 0;
        w.PanelChangesPending = -1;
        w.PaletteChangesPending = -1;
        w.FileSizeText = "before";
    }
    // Counterpart of MarkBefore: it expects exactly the values set there, so MarkBefore must have
    // run after the last load.
    static void ExpectUntouched(frmOrvikGIFani& w, int frames) {
        EXPECT_EQ(w.cGIF->FramesCount(), frames);
        EXPECT_EQ(w.FrameCountCache, frames);
        EXPECT_EQ(w.AnimationChanged, 0);
        EXPECT_EQ(w.PanelChangesPending, -1);
        EXPECT_EQ(w.PaletteChangesPending, -1);
        EXPECT_EQ(w.FileSizeText, "before");
    }
};

const char* const kCleanUp =
    "Since you have edited the palette, proceed to check and remove\r\nunused/duplicate entries in palette if any?\r\n";

TEST_F(ExchangeTest, AnswersOfTheThreeDialogs) {
    struct Case {
        Kind kind;
        int frame;
        bool change;
        End end;
        bool paletteEdited;
        // Expected results: whether the window takes over the three-frame file, and whether it
        // asks about unused palette entries, which only a palette answer with edited colours
        // brings.
        bool reloads, cleanUpAsked;
    } cases[] = {
        {Kind::Blend, 1, true, End::Close, false, true, false},
        // Frame 1 handed in must not read as the answer of a dialog that changed nothing.
        {Kind::Blend, 1, false, End::CloseBox, false, false, false},
        {Kind::Blend, 2, false, End::Close, false, false, false},
        {Kind::Palette, 1, true, End::Close, false, true, false},
        {Kind::Palette, 3, true, End::Close, true, true, true},
        {Kind::Palette, 2, false, End::Close, false, false, false},
        {Kind::BPP, 1, true, End::Close, false, true, false},
        {Kind::BPP, 1, false, End::Close, false, false, false},
        {Kind::BPP, 2, true, End::WrittenUnchanged, false, false, false},
    };
    const std::string path = Write("placed.gif", anim_main::Placed());
    // Declines the clean-up question, so the palette case ends with the reload alone.
    answer = [](const std::string&) { return forms::vbNo; };
    Open(path, [&](frmOrvikGIFani& w) {
        int n = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(n++);
            // Loads afresh for each case, since a case that reloads leaves three frames and the
            // next one counts on four.
            LoadInto(w, path, c.frame);
            MarkBefore(w);
            boxes.clear();
            standIn = StandIn{};
            standIn.kind = c.kind;
            standIn.change = c.change;
            standIn.end = c.end;
            standIn.paletteEdited = c.paletteEdited;
            Run(w, c.kind);
            ASSERT_EQ(standIn.shown, 1);
            EXPECT_TRUE(standIn.fileThere);
            // Frames are numbered from 1 in the request while the list selection counts from 0;
            // LoadInto selected c.frame - 1.
            EXPECT_EQ(standIn.seen.frame, c.frame);
            EXPECT_EQ(standIn.seen.filmPosition, w.vsbFilm.Value());
            EXPECT_FALSE(standIn.seen.changed);
            if (c.kind == Kind::Blend) {
                EXPECT_EQ(standIn.seenMode, BlendMode::Background);
            }
            const std::string work = basOrvikMain::TempFolder +
                                     (c.kind == Kind::Blend ? "tmpBlendIn.tmp"
                                                            : c.kind == Kind::Palette ? "tmpEditPalette.tmp"
                                                                                      : "tmpChangeBPP.tmp");
            EXPECT_EQ(standIn.seen.workFile, work);
            EXPECT_FALSE(fs::exists(work));
            if (c.reloads) {
                EXPECT_EQ(w.cGIF->FramesCount(), 3);
                EXPECT_EQ(w.FrameCountCache, 3);
                EXPECT_EQ(w.AnimationChanged, -1);
                EXPECT_EQ(w.PanelChangesPending, 0);
                EXPECT_EQ(w.PaletteChangesPending, 0);
                EXPECT_NE(w.FileSizeText, "before");
                EXPECT_FALSE(w.cmdPaletteBrightenDarken[2].Enabled());
            } else {
                ExpectUntouched(w, 4);
            }
            EXPECT_EQ(Shown(kCleanUp), c.cleanUpAsked);
        }
        answer = [](const std::string&) { return forms::vbYes; };
        // With marks left set, or No as the standing answer, closing the window would raise the
        // unsaved-changes question or be refused.
        w.AnimationChanged = w.PanelChangesPending = w.PaletteChangesPending = 0;
    });
}

// The work file handed over holds the whole animation with its comment.
TEST_F(ExchangeTest, WorkFileHoldsTheWholeAnimationWithItsComment) {
    giffx::GLAnim a = anim_main::Placed();
    a.comment = "kept comment";
    const std::string path = Write("comment.gif", a);
    giffx::GLAnim seen;
    // Takes the place of the fixture's handler for this name. The file is read inside the handler
    // because it exists only while the dialog runs; the answer stays unchanged.
    basOrvikMain::RegisterNamedDialog<frmOrvikGIFani, WorkFileRequest>(
        FormName(Kind::BPP), [&](frmOrvikGIFani&, WorkFileRequest& r) { seen = ReadBack(r.workFile); });
    Open(path, [&](frmOrvikGIFani& w) {
        LoadInto(w, path);
        w.RunChangeBPPDialog();
    });
    ASSERT_EQ(seen.frames.size(), 4u);
    EXPECT_EQ(seen.comment, "kept comment");
    EXPECT_EQ(seen.frames[1].delay, 20);
}

// A damaged or frameless write-back keeps the animation in memory, the flags as they were, and
// does not fall back to the file on disk; the user is told.
TEST_F(ExchangeTest, FailedReloadKeepsTheAnimationInMemory) {
    const std::string path = Write("placed.gif", anim_main::Placed());
    // Has two frames, so a fallback to the current path would show as a count of 2 instead of 4.
    const std::string other = Write("other.gif", anim_test::Frames(2));
    for (End end : {End::Damaged, End::Frameless}) {
        SCOPED_TRACE(int(end));
        boxes.clear();
        Open(path, [&](frmOrvikGIFani& w) {
            LoadInto(w, path, 1);
            // The file on disk has a delay of 20 here, so 77 afterwards proves that nothing was
            // loaded again.
            w.cGIF->FrameDelay(2, 77);  // an unsaved change only memory has
            w.CurrentFilePath = other;
            MarkBefore(w);
            clsGIF* before = w.cGIF.get();
            standIn = StandIn{};
            standIn.kind = Kind::BPP;
            // The change member stays false; the answer changed comes from the ending itself.
            standIn.end = end;
            w.RunChangeBPPDialog();
            EXPECT_EQ(standIn.shown, 1);
            // Compares the object's address: the window must keep the same animation object, not
            // an equal copy.
            EXPECT_EQ(w.cGIF.get(), before);
            ExpectUntouched(w, 4);
            EXPECT_EQ(w.cGIF->FrameDelay(2), 77);
            ASSERT_FALSE(boxes.empty());
            // A search that may match only at position 0 is a prefix test, so more text may follow
            // in the message.
            EXPECT_EQ(boxes.back().prompt.rfind("Failed to reload the animation; it is kept as it was.", 0), 0u);
            EXPECT_EQ(boxes.back().title, frmOrvikGIFani::BoxTitle);
            EXPECT_FALSE(fs::exists(basOrvikMain::TempFolder + "tmpChangeBPP.tmp"));
            w.AnimationChanged = 0;
            w.PanelChangesPending = 0;
            w.PaletteChangesPending = 0;
        });
    }
}

TEST_F(ExchangeTest, UnwritableTempFolderShowsNoDialog) {
    const std::string path = Write("placed.gif", anim_main::Placed());
    Open(path, [&](frmOrvikGIFani& w) {
        // The folder does not exist, so writing the work file fails before a dialog could be
        // shown.
        basOrvikMain::TempFolder = work.dir + "no-such-folder/";
        for (Kind k : {Kind::Blend, Kind::Palette, Kind::BPP}) {
            SCOPED_TRACE(int(k));
            LoadInto(w, path, 1);
            MarkBefore(w);
            boxes.clear();
            standIn = StandIn{};
            Run(w, k);
            EXPECT_EQ(standIn.shown, 0);
            ExpectUntouched(w, 4);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].prompt, "Failed to save backup for undo; operation cancelled.");
            EXPECT_EQ(boxes[0].title, frmOrvikGIFani::BoxTitle);
            // The failing path must release the busy mark as well, since Open does nothing while
            // it is set.
            EXPECT_EQ(w.WindowBusy, 0);
        }
        w.PanelChangesPending = 0;
        w.PaletteChangesPending = 0;
        // The folder setting is shared by the whole program, so it is put back before the window
        // closes and other tests run.
        basOrvikMain::TempFolder = work.dir;
    });
}

// A dialog that is not registered answers nothing, even for frame 1.
// A dialog not registered is a fault of the program: it is reported, and the animation and the
// work folder stay as they were.
TEST_F(ExchangeTest, AnUnregisteredDialogIsReportedAndChangesNothing) {
    const std::string path = Write("placed.gif", anim_main::Placed());
    // Undoes for this one name what SetUp registered.
    basOrvikMain::RegisterNamedWindow(FormName(Kind::BPP), nullptr);
    testutil::UnregisteredWindows reported;
    Open(path, [&](frmOrvikGIFani& w) {
        LoadInto(w, path, 1);
        MarkBefore(w);
        w.RunChangeBPPDialog();
        EXPECT_EQ(reported.names, std::vector<std::string>{"frmOrvikGIFaniChangeBPP"});
        ExpectUntouched(w, 4);
        EXPECT_FALSE(fs::exists(basOrvikMain::TempFolder + "tmpChangeBPP.tmp"));
        w.PanelChangesPending = 0;
        w.PaletteChangesPending = 0;
    });
}

TEST_F(ExchangeTest, NoExchangeWithoutFrames) {
    const std::string path = Write("placed.gif", anim_main::Placed());
    Open(path, [&](frmOrvikGIFani& w) {
        LoadInto(w, path, 1);
        // Only the cached count is cleared; cGIF still holds four frames, so it is the cache that
        // has to stop the exchange.
        w.FrameCountCache = 0;
        for (Kind k : {Kind::Blend, Kind::Palette, Kind::BPP}) Run(w, k);
        EXPECT_EQ(standIn.shown, 0);
        EXPECT_TRUE(boxes.empty());
    });
}

TEST_F(ExchangeTest, ReloadSwapsOnlyOnSuccess) {
    const std::string path = Write("placed.gif", anim_main::Placed());
    const std::string three = Write("three.gif", anim_test::Frames(3));
    const std::string broken = work.dir + "broken.gif";
    // Forty letters G: a file that exists but does not carry the GIF signature.
    testutil::WriteFile(broken, testutil::Bytes(40, 'G'));
    Open(path, [&](frmOrvikGIFani& w) {
        LoadInto(w, path, 1);
        clsGIF* before = w.cGIF.get();
        EXPECT_FALSE(w.ReloadAnimation(broken, false));
        EXPECT_FALSE(w.ReloadAnimation(work.dir + "missing.gif", true));
        // Both failures, a broken file and a missing one, come before the success, so the first
        // animation must have survived them.
        EXPECT_EQ(w.cGIF.get(), before);
        EXPECT_EQ(w.cGIF->FramesCount(), 4);
        EXPECT_EQ(w.FrameCountCache, 4);
        // Sets the two buttons the wrong way round, so the checks below pass only if the reload
        // switches them back.
        w.cmdGIFaniMain[16].SetVisible(false);
        w.cmdGIFaniMain[17].SetVisible(true);
        EXPECT_TRUE(w.ReloadAnimation(three, false));
        EXPECT_EQ(w.cGIF->FramesCount(), 3);
        EXPECT_EQ(w.FrameCountCache, 3);
        EXPECT_TRUE(w.cmdGIFaniMain[16].Visible());
        EXPECT_FALSE(w.cmdGIFaniMain[17].Visible());
    });
}

// The panels' backup: the whole animation with its comment; an undo does not use it up.
TEST_F(ExchangeTest, RestoreBackupWritesAndSurvivesTwoUndos) {
    giffx::GLAnim a = anim_main::Placed();
    a.comment = "backup comment";
    const std::string path = Write("comment.gif", a);
    Open(path, [&](frmOrvikGIFani& w) {
        LoadInto(w, path, 1);
        ASSERT_TRUE(w.WriteRestoreBackup());
        const std::string backup = w.RestoreFilePath;
        EXPECT_EQ(backup, basOrvikMain::TempFolder + "tmpRestore.tmp");
        const auto b = ReadBack(backup);
        EXPECT_EQ(b.frames.size(), 4u);
        EXPECT_EQ(b.comment, "backup comment");
        // The two rounds delete different frames, the last and then the first; each reload must
        // bring back four from the same backup file.
        w.cGIF->FrameDelete(4);
        EXPECT_TRUE(w.ReloadAnimation(backup, false));
        EXPECT_EQ(w.cGIF->FramesCount(), 4);
        w.cGIF->FrameDelete(1);
        EXPECT_TRUE(w.ReloadAnimation(backup, false));
        EXPECT_EQ(w.cGIF->FramesCount(), 4);
        EXPECT_TRUE(fs::exists(backup));
        EXPECT_TRUE(boxes.empty());

        w.RestoreFilePath = work.dir + "no-such-folder/tmpRestore.tmp";
        EXPECT_FALSE(w.WriteRestoreBackup());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "Failed to save backup for undo; operation cancelled.");
        EXPECT_EQ(boxes[0].title, frmOrvikGIFani::BoxTitle);
        EXPECT_EQ(w.cGIF->FramesCount(), 4);
        // Puts the usable path back for whatever the window does with it up to its closing.
        w.RestoreFilePath = backup;
    });
}

}  // namespace

}  // namespace test_animation_exchange

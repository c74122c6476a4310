// The main window's way into the animation editor: RunAnimationEditor shows the real window, a
// frame handed back opens as a document, and an animation named on the command line opens in it.
#include <filesystem>
#include <fstream>

#include "animation/auto/basGIFaniAutoWindows.h"
#include "animation/basGIFaniWindows.h"
#include "animation/build/basGIFaniBuildWindows.h"
#include "animation/frmOrvikGIFani.h"
#include "animation/tools/basGIFaniToolWindows.h"
#include "app/basOrvikNamedWindows.h"
#include "codecs/clsGIF.h"
#include "tests/mainwin/frame_fixture.h"
#include "tests/test_util/run_tool.h"

namespace frame_test {
namespace test_animation_editor {
namespace {

namespace fs = std::filesystem;

struct EditorTest : FrameTest {
    int shown = 0;
    std::string seenText, seenText2, seenCaption;
    int16_t seenFrames = -1;
    // What the editor does while it is shown, before it is closed from its close box.
    std::function<void(frmOrvikGIFani&)> drive;

    void SetUp() override {
        FrameTest::SetUp();
        basGIFaniWindows::RegisterAnimationWindows();
        basGIFaniAutoWindows::RegisterAutoWindows();
        basGIFaniBuildWindows::RegisterBuildWindows();
        basGIFaniToolWindows::RegisterToolWindows();
        forms::SetModalFormHook([this](forms::Form& f) {
            auto* w = dynamic_cast<frmOrvikGIFani*>(&f);
            if (!w) return;
            ++shown;
            seenText = w->Opening ? w->Opening->path : "<none>";
            seenText2 = w->Opening ? w->Opening->title : "<none>";
            seenCaption = w->lblFileSpec.Caption();
            seenFrames = w->cGIF ? w->cGIF->FramesCount() : -1;
            if (drive) drive(*w);
            if (w->Loaded()) w->UserClose();
        });
    }
    void TearDown() override {
        basOrvikMain::RegisterNamedWindow("frmOrvikGIFani", nullptr);
        FrameTest::TearDown();
    }

    // An animation written by ImageMagick.
    std::string Animation(const std::string& name, int frames) {
        const std::string path = work.dir + name;
        std::vector<std::string> args = {"convert", "-size", "40x30", "-delay", "20"};
        const char* colours[] = {"xc:red", "xc:blue", "xc:green", "xc:yellow"};
        for (int i = 0; i < frames; ++i) args.push_back(colours[i % 4]);
        args.insert(args.end(), {"-loop", "0", path});
        EXPECT_EQ(testutil::RunTool(args), 0);
        return path;
    }
};

TEST_F(EditorTest, RunAnimationEditorShowsTheEditorOnTheFile) {
    const std::string gif = Animation("anim.gif", 3);
    frmOrvikmain& f = Frame();
    f.RunAnimationEditor(gif, false);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(seenText, gif);
    EXPECT_EQ(seenText2, "");
    EXPECT_EQ(seenFrames, 3);
    EXPECT_EQ(seenCaption, gif);
    EXPECT_TRUE(fs::exists(gif));  // a user's file stays
    EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
    // The editor put the animation into the recent list, which the frame relists.
    EXPECT_EQ(basOrvikMain::RecentGIFFiles[0], gif);
    EXPECT_TRUE(f.mnuFileHistoryGIFani[1].Visible());
}

TEST_F(EditorTest, TheAutoGenerateItemShowsItsWindow) {
    std::string modal;
    forms::SetModalFormHook([&](forms::Form& f) {
        modal = f.Name;
        forms::Unload(f);
    });
    Frame().mnuAnimatedGIFAuto.DoClick();
    basOrvikMain::RegisterNamedWindow("frmOrvikGIFaniAuto", nullptr);
    EXPECT_EQ(modal, "frmOrvikGIFaniAuto");
}

TEST_F(EditorTest, AWorkFileIsTitledAndDeletedAfterwards) {
    const std::string gif = Animation("made.gif", 2);
    Frame().RunAnimationEditor(gif, true);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(seenText2, "Untitled_0");
    EXPECT_EQ(seenCaption, "Untitled_0");
    EXPECT_FALSE(fs::exists(gif));
    EXPECT_EQ(basINI::ReadINI(basINI::SectionFileHistoryGIFani, "1.", "<none>", Ini()), "<none>");
}

TEST_F(EditorTest, AFrameHandedBackOpensAsADocument) {
    const std::string gif = Animation("anim.gif", 2);
    const std::string handed = work.dir + "tmpSelFrame.gif";
    fs::copy_file(Animation("frame.gif", 1), handed);
    drive = [&](frmOrvikGIFani& w) {
        // What the editor's select-and-exit answers.
        w.Opening->handedFrame = handed;
        forms::Unload(w);
    };
    Frame().RunAnimationEditor(gif, false);
    EXPECT_EQ(shown, 1);
    bool loaded = false;
    for (const std::string& c : RecordingDocument::Calls)
        if (c == "LoadOpenFile " + handed + " 1") loaded = true;
    EXPECT_TRUE(loaded);
}

TEST_F(EditorTest, AnAnimationHandedOverOpensInTheEditor) {
    const std::string gif = Animation("cmd anim.gif", 3);
    frmOrvikmain& f = Frame();
    f.txbCommandHidden.SetText("\"" + gif + "\"");
    forms::DoEvents();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(seenText, gif);
    EXPECT_EQ(seenFrames, 3);
    EXPECT_FALSE(basOrvikMDIPublic::AnyDocumentOpen());
    // A one-image GIF is a picture: it opens in a document.
    const std::string still = Animation("still.gif", 1);
    f.txbCommandHidden.SetText(still);
    forms::DoEvents();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(basOrvikMDIPublic::AnyDocumentOpen());
}

// An animation handed over while a document with unsaved work is open: the frame the editor
// hands back opens beside it, or with one document window only replaces its image after the
// question; the table of open documents is never started again under them.
TEST_F(EditorTest, AFrameHandedBackWhileADocumentIsOpenKeepsTheDocument) {
    const std::string gif = Animation("anim.gif", 2);
    const std::string frame = Animation("frame.gif", 1);
    const std::string handed = work.dir + "tmpSelFrame.gif";
    struct Case {
        const char* what;
        bool sdi;
        int answer;
        int documents, width;
        bool asked;
    };
    const Case cases[] = {
        {"several windows: a new one", false, forms::vbYes, 2, 30, false},
        {"one window, Yes: its image replaced", true, forms::vbYes, 1, 40, true},
        {"one window, No: its image kept", true, forms::vbNo, 1, 30, true},
    };
    frmOrvikmain& f = Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int16_t slot = basOrvikMain::AllocDocumentSlot();
        IPaintDocument& w = basOrvikMDIPublic::PaintWindows(slot);
        w.Opening = {basOrvikMain::OpenModeNewBlank, "", 30, 20};
        w.Tag = std::to_string(slot);
        w.Show(forms::Modeless);
        forms::DoEvents();
        auto* d = dynamic_cast<frmOrvikPaint*>(&w);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->HasUnsavedImage());
        basOrvikMDIPublic::SDIOnly = c.sdi ? -1 : 0;
        drive = [&](frmOrvikGIFani& e) {
            fs::copy_file(frame, handed, fs::copy_options::overwrite_existing);
            e.Opening->handedFrame = handed;
            forms::Unload(e);
        };
        boxes.clear();
        answer = [&](const std::string&) { return c.answer; };
        f.txbCommandHidden.SetText(gif);
        forms::DoEvents();
        EXPECT_EQ(HasBox(boxes, "Current picture not saved yet."), c.asked);
        EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), c.documents);
        ASSERT_EQ(basOrvikMDIPublic::PaintWindows.Window(slot), &w);
        EXPECT_TRUE(d->Loaded());
        EXPECT_EQ(d->Viewport.DIB.DIBWidth(), c.width);
        basOrvikMDIPublic::SDIOnly = 0;
        f.txbCommandHidden.SetText("");
        basOrvikMDIPublic::ClosingAll = -1;
        basOrvikMain::UnloadAllDocuments();
        basOrvikMDIPublic::ClosingAll = 0;
        forms::DoEvents();
    }
}

TEST_F(EditorTest, AnUnreadableFileNeverReachesTheEditor) {
    const std::string bad = work.dir + "bad.gif";
    std::ofstream(bad) << "not a gif at all";
    Frame().RunAnimationEditor(bad, false);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(fs::exists(bad));  // a user's file stays
}

}  // namespace
}  // namespace test_animation_editor
}  // namespace frame_test

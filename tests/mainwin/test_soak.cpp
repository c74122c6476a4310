// A long working session in one process: the program started as a user starts it, then the same
// journey twenty times (a picture opened, painted, an effect, a text and the colour chart, undo
// and redo, saved in three formats and closed; a new image; an animation opened, changed, saved
// and closed). The live heap after the last round is within a tenth of that after the first, and
// the program's temporary folder holds none of its work files afterwards.
#include <QCoreApplication>
#include <QEvent>

#include <malloc.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "animation/frmOrvikGIFani.h"
#include "codecs/windows/frmOrvikFileSaveGIForPNG.h"
#include "colour/frmOrvikColorChart.h"
#include "document/frmOrvikPaint.h"
#include "effects/frmOrvikContrast.h"
#include "mainwin/frmOrvikSizeOfNew.h"
#include "mainwin/frmOrvikmain.h"
#include "tests/mainwin/start_fixture.h"
#include "tests/test_util/run_tool.h"
#include "text/frmOrvikText.h"

// The sanitizer's count of the bytes handed out and not freed; weak, so that a build without
// it falls back to the C library's count.
extern "C" __attribute__((weak)) size_t __sanitizer_get_current_allocated_bytes();

namespace test_soak {

namespace {

namespace fs = std::filesystem;
using starttest::StartFixture;

constexpr int kRounds = 20;
constexpr int L = forms::vbLeftButton;

// The live heap once every window closed in the round is really gone.
size_t LiveHeap() {
    for (int i = 0; i < 3; ++i) {
        forms::DoEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
    return mallinfo2().uordblks;
}

std::set<std::string> FilesIn(const std::string& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) names.insert(e.path().string());
    return names;
}

void SelectText(forms::ComboBox& c, const std::string& t) {
    for (int i = 0; i < c.ListCount(); ++i)
        if (c.List(i) == t) {
            c.SetListIndex(i);
            return;
        }
    ADD_FAILURE() << "no entry " << t;
}

class Soak : public StartFixture {
protected:
    testutil::WorkFolder work{"orvik_soak_"};
    std::deque<std::string> paths;  // what the Open and Save dialogs answer, in turn
    std::vector<std::string> failures;  // whatever went wrong in a round, for the report
    int shown = 0;  // modal windows answered
    std::string temp;  // the program's temporary folder
    std::set<std::string> tempBefore;  // what it held before the first round

    void SetUp() override {
        StartFixture::SetUp();
        kept.Keep(basOrvikMain::FirstColor);
        // The questions of the journey; any other box is a fault of the round.
        answer = [this](const std::string& p) {
            if (p.find("Load the saved file?") != std::string::npos) return forms::vbNo;
            const bool expected = p.find("not saved yet") != std::string::npos ||  // closing: let it go
                                  p.find("already exists") != std::string::npos ||
                                  p.find("Exit the") != std::string::npos ||  // the animation window
                                  p.find("Proceed to change settings of all frames?") != std::string::npos;
            if (!expected) failures.push_back("box: " + p);
            return forms::vbYes;
        };
        forms::SetCommonDialogHook([this](const forms::DialogRequest&) {
            forms::DialogAnswer a;
            if (paths.empty()) a.Cancel = true;
            else a.Paths = {paths.front()};
            if (!paths.empty()) paths.pop_front();
            return a;
        });
        forms::SetModalFormHook([this](forms::Form& f) { Answer(f); });
    }

    // Every modal window of the journey pressed through as a user presses OK.
    void Answer(forms::Form& f) {
        ++shown;
        if (auto* c = dynamic_cast<frmOrvikContrast*>(&f)) {
            c->optProcess[1].DoClick();
            c->cboBrightness.SetListIndex(40);
            c->cmdProceed.DoClick();
        } else if (auto* t = dynamic_cast<frmOrvikText*>(&f)) {
            t->txbTextEntry.SetText("Hi");
            t->cmdProceed.DoClick();
        } else if (auto* o = dynamic_cast<frmOrvikFileSaveGIForPNG*>(&f)) {
            o->cmdFileSave[0].DoClick();
        } else if (auto* n = dynamic_cast<frmOrvikSizeOfNew*>(&f)) {
            n->txbImageWidth.GotFocus.Raise();
            n->txbImageWidth.SetText("40");
            n->txbImageHeight.GotFocus.Raise();
            n->txbImageHeight.SetText("30");
            n->cmdOK.DoClick();
        } else if (auto* a = dynamic_cast<frmOrvikGIFani*>(&f)) {
            Animate(*a);
        } else {
            failures.push_back("unexpected window " + f.Name);
        }
        if (f.Loaded()) f.Unload();
    }

    // In the animation window: the delay of every frame changed, saved under a new name, closed.
    void Animate(frmOrvikGIFani& w) {
        if (!w.cGIF || w.cGIF->FramesCount() != 3) {
            failures.push_back("animation not loaded");
            return;
        }
        w.OpenSettingsPanel();
        w.cboScopeModifySettings.SetListIndex(0);
        w.cboScopeModifySettingsSpecificItem.SetListIndex(1);
        SelectText(w.cboDelay, "77");
        w.cmdModifySettings[0].DoClick();
        w.cmdModifySettings[5].DoClick();
        for (int i = 1; i <= 3; ++i)
            if (w.cGIF->FrameDelay(i) != 77) failures.push_back("delay of frame " + std::to_string(i) + " not changed");
        paths = {work.dir + "anim_out.gif"};
        w.mnuAnimatedGIFSave.DoClick();
        if (w.HasUnsavedChanges()) failures.push_back("animation not saved");
        w.UserClose();
    }

    frmOrvikmain& Frame() { return forms::Default<frmOrvikmain>(); }

    static void Stroke(frmOrvikPaint& d, float x0, float y0, float x1, float y1) {
        d.Viewport.SetCanvasOp(CanvasOpPaint);
        d.Viewport.picDisp.MouseDown.Raise(L, 0, x0, y0);
        d.Viewport.picDisp.MouseMove.Raise(L, 0, (x0 + x1) / 2, (y0 + y1) / 2);
        d.Viewport.picDisp.MouseMove.Raise(L, 0, x1, y1);
        d.Viewport.picDisp.MouseUp.Raise(L, 0, x1, y1);
    }

    frmOrvikPaint* OpenFromMenu(const std::string& path) {
        paths = {path};
        Frame().mnuFileSub[1].DoClick();
        forms::DoEvents();
        return Frame().ActiveDocument();
    }

    void Close(frmOrvikPaint& d) {
        d.UserClose();
        forms::DoEvents();
    }

    void Round(int round, const std::string& png, const std::string& jpg, const std::string& gif) {
        SCOPED_TRACE("round " + std::to_string(round));
        frmOrvikmain& frame = Frame();
        const int shownBefore = shown;

        // A photo: one stroke, then closed, the question answered.
        frmOrvikPaint* photo = OpenFromMenu(jpg);
        ASSERT_NE(photo, nullptr);
        EXPECT_EQ(photo->Viewport.DIB.DIBWidth(), 48);
        Stroke(*photo, 4, 4, 30, 20);
        EXPECT_EQ(photo->DocRecord.Dirty, -1);
        Close(*photo);
        EXPECT_FALSE(basOrvikMDIPublic::AnyDocumentOpen());

        // A picture through the whole of the editing.
        frmOrvikPaint* d = OpenFromMenu(png);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->Viewport.DIB.DIBWidth(), 48);
        Stroke(*d, 2, 2, 40, 28);
        // The undo history lives in the program's temporary folder.
        EXPECT_GT(FilesIn(temp).size(), tempBefore.size());
        const int afterStroke = d->UndoIndex;
        EXPECT_GE(afterStroke, 2);
        // A text floats on the picture.
        d->mnuText.DoClick();
        d->mnuTextSub[1].DoClick();
        EXPECT_TRUE(d->Viewport.PasteOnText());
        // An effect (brightness, F7).
        EXPECT_TRUE(d->PressShortcut("F7"));
        const int afterEffect = d->UndoIndex;
        EXPECT_GT(afterEffect, afterStroke);
        // The colour chart: a pick in the general chart goes to the first colour.
        frame.cmdColorChart[0].DoClick();
        ASSERT_TRUE(forms::IsFormLoaded<frmOrvikColorChart>());
        frmOrvikColorChart& chart = forms::Default<frmOrvikColorChart>();
        chart.picColorChart[0].MouseDown.Raise(L, 0, 15.999f, 2.999f);
        chart.picColorChart[0].MouseUp.Raise(L, 0, 15.999f, 2.999f);
        EXPECT_EQ(basOrvikMain::FirstColor, 0x800000);
        chart.cmdClose.DoClick();
        EXPECT_FALSE(forms::IsFormLoaded<frmOrvikColorChart>());
        // Undo and redo.
        d->mnuEditUndo_Click();
        EXPECT_EQ(d->UndoIndex, afterEffect - 1);
        d->mnuEditRedo_Click();
        EXPECT_EQ(d->UndoIndex, afterEffect);
        // Saved as PNG (through its options), JPEG and GIF.
        paths = {work.dir + "out.png"};
        d->mnuFileSavePNGSub[0].DoClick();
        paths = {work.dir + "out.jpg"};
        d->mnuFileSaveJPGSub[3].DoClick();
        paths = {work.dir + "out.gif"};
        d->mnuFileSaveGIFSub[2].DoClick();
        EXPECT_EQ(d->DocRecord.Dirty, 0);
        for (const char* name : {"out.png", "out.jpg", "out.gif"}) EXPECT_TRUE(fs::exists(work.dir + name)) << name;
        // Changed again, then closed with the question answered.
        Stroke(*d, 40, 2, 2, 28);
        Close(*d);
        EXPECT_FALSE(basOrvikMDIPublic::AnyDocumentOpen());

        // A new image of the size asked for, closed again.
        frame.mnuFileSub[0].DoClick();
        forms::DoEvents();
        frmOrvikPaint* blank = frame.ActiveDocument();
        ASSERT_NE(blank, nullptr);
        EXPECT_EQ(blank->Viewport.DIB.DIBWidth(), 40);
        Close(*blank);

        // An animation opened, changed, saved and closed.
        paths = {gif};
        frame.mnuAnimatedGIFOpen.DoClick();
        forms::DoEvents();
        EXPECT_TRUE(fs::exists(work.dir + "anim_out.gif"));

        EXPECT_EQ(shown - shownBefore, 5);  // text, effect, PNG options, size, animation
        EXPECT_FALSE(basOrvikMDIPublic::AnyDocumentOpen());
        EXPECT_TRUE(failures.empty()) << failures.front();
        failures.clear();
    }
};

TEST_F(Soak, TwentyRoundsKeepTheHeapAndLeaveNoWorkFiles) {
    basOrvikMain::Main();
    ASSERT_EQ(basOrvikMain::LastStartOutcome, basOrvikMain::StartOutcome::Running);
    temp = basOrvikMain::TempFolder;
    ASSERT_FALSE(temp.empty());
    tempBefore = FilesIn(temp);

    // The pictures a user brings, written by ImageMagick.
    const std::string png = work.dir + "picture.png", jpg = work.dir + "photo.jpg", gif = work.dir + "anim.gif";
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "48x32", "gradient:red-blue", png}), 0);
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "48x32", "gradient:yellow-green", "-quality", "90", jpg}), 0);
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "24x16", "-delay", "20", "xc:red", "xc:blue", "xc:green", "-loop",
                                 "0", gif}),
              0);

    std::vector<size_t> heap;
    for (int round = 1; round <= kRounds; ++round) {
        Round(round, png, jpg, gif);
        if (HasFatalFailure()) return;
        heap.push_back(LiveHeap());
    }
    // The files of the last round, read by ImageMagick: the pictures whole, the changed delay kept.
    std::string out;
    for (const char* name : {"out.png", "out.jpg", "out.gif"}) {
        out.clear();
        EXPECT_EQ(testutil::RunTool({"identify", "-format", "%w %h ", work.dir + name}, &out), 0) << name;
        EXPECT_EQ(out, "48 32 ") << name;
    }
    out.clear();
    EXPECT_EQ(testutil::RunTool({"identify", "-format", "%T ", work.dir + "anim_out.gif"}, &out), 0);
    EXPECT_EQ(out, "77 77 77 ");
    std::string series;
    for (size_t h : heap) series += std::to_string(h / 1024) + " ";
    std::printf("live heap after each round (KiB): %s\n", series.c_str());
    EXPECT_LE(double(heap.back()), double(heap.front()) * 1.10) << series;

    // Nothing of the program's own is left in its temporary folder, not even after the end.
    std::set<std::string> left;
    for (const std::string& f : FilesIn(temp))
        if (!tempBefore.count(f)) left.insert(f);
    EXPECT_TRUE(left.empty()) << *left.begin();
    basOrvikMain::EndProgram();
    for (const std::string& f : FilesIn(temp))
        if (!tempBefore.count(f)) left.insert(f);
    EXPECT_TRUE(left.empty()) << *left.begin();
}

}  // namespace

}  // namespace test_soak

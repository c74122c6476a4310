// A long working session in one process: the program started as a user starts it, then the same
// journey twenty times through every family of windows, each reached from its menu with the modal
// windows answered as a user answers them: a picture opened, painted, an effect, a text and the
// colour chart, undo and redo, turned, bevelled, saved in every format the Save As list offers
// and closed; a new image; an animation opened, changed, saved and closed; one generated, one
// assembled from files; the file browser with a picture opened and a slide show; two images
// compared; photos stamped; a folder batch-converted. The live heap after the last round is
// within a tenth of that after the first, and the program's temporary folder holds none of its
// work files afterwards.
#include <QCoreApplication>
#include <QEvent>

#include <malloc.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "animation/auto/basGIFaniAutoSeries.h"
#include "animation/frmOrvikGIFani.h"
#include "animation/auto/frmOrvikGIFaniAuto.h"
#include "animation/build/frmOrvikGIFaniBuild.h"
#include "batch/frmOrvikBatchConvert.h"
#include "browse/frmOrvikFileBrowser.h"
#include "browse/frmOrvikFileBrowserSlide.h"
#include "browse/frmOrvikImgDiff.h"
#include "codecs/windows/frmOrvikFileSaveGIForPNG.h"
#include "codecs/windows/frmOrvikFileSaveICOorCUR.h"
#include "colour/frmOrvikColorChart.h"
#include "document/frmOrvikPaint.h"
#include "effects/frmOrvikBevel.h"
#include "effects/frmOrvikContrast.h"
#include "effects/frmOrvikRotate.h"
#include "photo/frmOrvikDigiPhoto.h"
#include "mainwin/frmOrvikSizeOfNew.h"
#include "mainwin/frmOrvikmain.h"
#include "tests/mainwin/start_fixture.h"
#include "tests/test_util/list_entries.h"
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

using testutil::SelectText;

class Soak : public StartFixture {
protected:
    testutil::WorkFolder work{"orvik_soak_"};
    std::deque<std::string> paths;  // what the Open, Save and folder dialogs answer, in turn
    std::vector<std::string> failures;  // whatever went wrong in a round, for the report
    int shown = 0;  // modal windows answered
    std::string temp;  // the program's temporary folder
    std::set<std::string> tempBefore;  // what it held before the first round
    // The pictures a user brings: a picture, a photo, an animation; a folder of three small
    // pictures of three formats; a folder of one camera photo.
    std::string png, jpg, gif, pics, photos;
    // The animation window opened from the menu is changed and saved; one opened after the
    // assembly is only looked at.
    bool editAnimation = true;

    void SetUp() override {
        StartFixture::SetUp();
        kept.Keep(basOrvikMain::FirstColor);
        kept.Keep(basOrvikMain::FileBrowseFolder);
        // The questions and reports of the journey; any other box is a fault of the round.
        answer = [this](const std::string& p) {
            if (p.find("Load the saved file?") != std::string::npos) return forms::vbNo;
            static const char* const kExpected[] = {
                "not saved yet",  // closing: let it go
                "already exists",
                "Exit the",  // the animation window
                "Proceed to change settings of all frames?",
                "Proceed to slide show?",
                "Background size:  ",  // the assembly's summary
                "File created:",
                "Saved to ",  // the generated series
                "Proceed to add stamp?",
                "1 date-stampings done.",
                "Batch convert file formaat for ",
                "3 files converted.",  // the batch
            };
            bool expected = false;
            for (const char* e : kExpected) expected = expected || p.find(e) != std::string::npos;
            if (!expected) failures.push_back("box: " + p);
            return forms::vbYes;
        };
        forms::SetCommonDialogHook([this](const forms::DialogRequest& r) {
            forms::DialogAnswer a;
            // A refused answer is not offered again: the queue belongs to the next dialog.
            if (r.Attempt > 0 || paths.empty()) {
                if (r.Attempt > 0) failures.push_back("dialog asked again: " + r.Title);
                a.Cancel = true;
                return a;
            }
            if (r.Kind == forms::DialogKind::Folder) a.Folder = paths.front();
            else a.Paths = {paths.front()};
            paths.pop_front();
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
        } else if (auto* i = dynamic_cast<frmOrvikFileSaveICOorCUR*>(&f)) {
            i->cmdProceed.DoClick();
        } else if (auto* n = dynamic_cast<frmOrvikSizeOfNew*>(&f)) {
            n->txbImageWidth.GotFocus.Raise();
            n->txbImageWidth.SetText("40");
            n->txbImageHeight.GotFocus.Raise();
            n->txbImageHeight.SetText("30");
            n->cmdOK.DoClick();
        } else if (auto* r = dynamic_cast<frmOrvikRotate*>(&f)) {
            r->cboCanvasType.SetListIndex(0);  // the canvas keeps its size
            r->cboRotateAngle.SetListIndex(360 + 90);
            r->cmdProceed.DoClick();
        } else if (auto* b = dynamic_cast<frmOrvikBevel*>(&f)) {
            b->cboBorderWidth.SetListIndex(3);  // 4 pixels: within a quarter of the picture
            b->cmdAction[0].DoClick();  // Preview
            b->cmdAction[3].DoClick();  // Proceed
        } else if (auto* a = dynamic_cast<frmOrvikGIFani*>(&f)) {
            if (editAnimation) Animate(*a);
            else Look(*a);
        } else if (auto* g = dynamic_cast<frmOrvikGIFaniAuto*>(&f)) {
            Generate(*g);
        } else if (auto* w = dynamic_cast<frmOrvikGIFaniBuild*>(&f)) {
            Assemble(*w);
        } else if (auto* s = dynamic_cast<frmOrvikFileBrowserSlide*>(&f)) {
            s->Timer1.Fire();  // the first slide
            s->Timer1.Fire();  // the next one
            s->cmdSlideControl[6].DoClick();  // stop
        } else if (auto* d = dynamic_cast<frmOrvikImgDiff*>(&f)) {
            Compare(*d);
        } else if (auto* p = dynamic_cast<frmOrvikDigiPhoto*>(&f)) {
            Stamp(*p);
        } else if (auto* v = dynamic_cast<frmOrvikBatchConvert*>(&f)) {
            Convert(*v);
        } else {
            failures.push_back("unexpected window " + f.Name);
        }
        if (f.Loaded()) {
            failures.push_back("window left open " + f.Name);
            f.Unload();
        }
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

    // The assembled animation in the animation window: its three frames there, closed unchanged.
    void Look(frmOrvikGIFani& w) {
        if (!w.cGIF || w.cGIF->FramesCount() != 3) failures.push_back("assembled animation not loaded");
        w.UserClose();
    }

    // The auto-generate window: four frames shifted in from base 1, saved, closed.
    void Generate(frmOrvikGIFaniAuto& w) {
        paths = {gif};
        w.cmdLoadFile[0].DoClick();
        w.cboOperation.SetListIndex(AutoShiftRightToLeft);
        w.cboHowMany.SetListIndex(0);  // 4 frames
        w.cmdCreate.DoClick();
        if (!w.cGIF || w.cGIF->FramesCount() != 4) failures.push_back("no series generated");
        paths = {work.dir + "auto.gif"};
        w.cmdFramesCommand[1].DoClick();
        if (w.FramesUnsaved != 0) failures.push_back("series not saved");
        w.cmdExit.DoClick();
    }

    // The assembly window: the three pictures of the folder, one frame each, created as a GIF.
    void Assemble(frmOrvikGIFaniBuild& w) {
        w.cboPattern.SetListIndex(1);  // all supported formats
        if (!w.FolList.SetPath(pics) || w.lisFiles.ListCount() != 3) {
            failures.push_back("assembly sources not listed");
            return;
        }
        // A press on the first, a shift-click on the last, Add.
        w.lisFiles.ClickItem(0);
        w.lisFiles.MouseDown.Raise(L, 0, -150.f, -150.f);
        w.lisFiles.Drag(forms::vbCancelDrag);
        w.lisFiles.ClickItem(2, forms::vbShiftMask);
        w.cmdButton[0].DoClick();
        if (w.EntryCount() != 3) failures.push_back("assembly entries: " + std::to_string(w.EntryCount()));
        paths = {work.dir + "built.gif"};
        w.cmdButton[5].DoClick();  // Create
    }

    // The compare window: the picture and the painted copy saved from it, their differences found.
    void Compare(frmOrvikImgDiff& w) {
        paths = {png};
        w.cmdLoad[0].DoClick();
        paths = {work.dir + "out.png"};
        w.cmdLoad[1].DoClick();
        w.cmdImgDiff[0].DoClick();
        if (w.DiffPixelCount <= 0) failures.push_back("no differences found");
        w.cmdImgDiff[2].DoClick();
    }

    // The photo window: the date and time stamped on a copy of the camera photo.
    void Stamp(frmOrvikDigiPhoto& w) {
        w.cboTextChoice.SetListIndex(1);  // date and time
        w.folList[0].SetPath(photos);
        paths = {work.dir + "stamped/"};
        w.cmdSaveToFolder.DoClick();
        w.cmdProceed.DoClick();
        w.cmdExit.DoClick();
    }

    // The batch converter to PNG: the three pictures of the folder into a folder of its own.
    void Convert(frmOrvikBatchConvert& w) {
        w.cboPattern.SetListIndex(0);
        w.FolList.SetPath(pics);
        for (int i = 0; i < w.lisFiles.ListCount(); ++i) w.lisFiles.SetSelected(i, true);
        w.cmdButton[0].DoClick();  // Add
        paths = {work.dir + "batch/"};
        w.cmdFolderSpec.DoClick();
        w.cmdButton[2].DoClick();  // Convert
        w.cmdButton[3].DoClick();  // Exit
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

    // The files every round writes, and what ImageMagick reads in them after the last.
    static constexpr const char* kSaved[] = {"out.png", "out.jpg", "out.gif", "out.bmp", "out.tga",
                                             "out.pcx", "out.tif", "out.ico", "out.cur"};

    void Round(int round) {
        SCOPED_TRACE("round " + std::to_string(round));
        frmOrvikmain& frame = Frame();
        const int shownBefore = shown;
        for (const char* name : kSaved) fs::remove(work.dir + name);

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
        // A quarter turn and a bevel, each through its dialog from its menu.
        const int afterSaving = d->UndoIndex;
        d->mnuRotate.DoClick();
        d->mnuRotateSub[5].DoClick();
        EXPECT_EQ(d->UndoIndex, afterSaving + 1);
        d->mnuEffects.DoClick();
        d->mnuEffectsSub[36].DoClick();
        EXPECT_EQ(d->UndoIndex, afterSaving + 2);
        EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 48);
        // Saved in the other formats of the Save As list.
        paths = {work.dir + "out.bmp"};
        d->mnuFileSaveBMPSub[0].DoClick();
        paths = {work.dir + "out.tga"};
        d->mnuFileSub[7].DoClick();
        paths = {work.dir + "out.pcx"};
        d->mnuFileSub[8].DoClick();
        paths = {work.dir + "out.tif"};
        d->mnuFileSaveTIFFSub[0].DoClick();
        paths = {work.dir + "out.ico"};
        d->mnuFileSaveAsOthersSub[0].DoClick();
        paths = {work.dir + "out.cur"};
        d->mnuFileSaveAsOthersSub[1].DoClick();
        for (const char* name : kSaved) EXPECT_TRUE(fs::exists(work.dir + name)) << name;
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

        // An animation generated from it, and one assembled from the folder of pictures (then
        // looked at in the animation window).
        fs::remove(work.dir + "auto.gif");
        frame.mnuAnimatedGIFAuto.DoClick();
        EXPECT_TRUE(fs::exists(work.dir + "auto.gif"));
        fs::remove(work.dir + "built.gif");
        editAnimation = false;
        frame.mnuAnimatedGIFNewSub[0].DoClick();
        forms::DoEvents();
        editAnimation = true;
        EXPECT_TRUE(fs::exists(work.dir + "built.gif"));
        EXPECT_FALSE(basOrvikMDIPublic::AnyDocumentOpen());

        // The file browser on the folder of pictures: one opened, a slide show, closed.
        frame.mnuFileBrowseSub[2].DoClick();
        forms::DoEvents();
        ASSERT_TRUE(forms::IsFormLoaded<frmOrvikFileBrowser>());
        frmOrvikFileBrowser& browser = forms::Default<frmOrvikFileBrowser>();
        browser.folList.SetPath(pics);
        EXPECT_EQ(browser.filList.ListCount(), 3);
        browser.filList.SetListIndex(0);
        forms::DoEvents();
        frmOrvikPaint* viewed = frame.ActiveDocument();
        ASSERT_NE(viewed, nullptr);
        EXPECT_EQ(viewed->Viewport.DIB.DIBWidth(), 32);
        browser.cmdSlideShow.DoClick();
        Close(*viewed);
        browser.cmdClose.DoClick();
        forms::DoEvents();
        EXPECT_FALSE(forms::IsFormLoaded<frmOrvikFileBrowser>());
        EXPECT_FALSE(basOrvikMDIPublic::AnyDocumentOpen());

        // Two images compared, a photo stamped, a folder batch-converted.
        frame.mnuFileSub[18].DoClick();
        EXPECT_FALSE(basOrvikMDIPublic::AnyDocumentOpen());
        fs::remove_all(work.dir + "stamped/");
        fs::create_directories(work.dir + "stamped/");
        frame.mnuDigitalPhotoSub[7].DoClick();
        EXPECT_TRUE(fs::exists(work.dir + "stamped/camera_S.jpg"));
        fs::remove_all(work.dir + "batch/");
        fs::create_directories(work.dir + "batch/");
        frame.mnuFileBatchConvertSub[1].DoClick();
        EXPECT_EQ(FilesIn(work.dir + "batch/").size(), 3u);

        // text, effect, PNG options, rotate, bevel, ICO, CUR, size, animation, generate,
        // assembly, the assembled animation, slide show, compare, photo, batch
        EXPECT_EQ(shown - shownBefore, 16);
        EXPECT_FALSE(basOrvikMDIPublic::AnyDocumentOpen());
        std::string all;
        for (const std::string& f : failures) all += f + "\n";
        EXPECT_TRUE(failures.empty()) << all;
        failures.clear();
        // The fixture's record of the boxes is the test's memory, not the program's.
        boxes = {};
    }
};

TEST_F(Soak, TwentyRoundsKeepTheHeapAndLeaveNoWorkFiles) {
    basOrvikMain::Main();
    ASSERT_EQ(basOrvikMain::LastStartOutcome, basOrvikMain::StartOutcome::Running);
    temp = basOrvikMain::TempFolder;
    ASSERT_FALSE(temp.empty());
    tempBefore = FilesIn(temp);

    // The pictures a user brings, written by ImageMagick and exiftool.
    png = work.dir + "picture.png", jpg = work.dir + "photo.jpg", gif = work.dir + "anim.gif";
    pics = work.dir + "pics/", photos = work.dir + "photos/";
    fs::create_directories(pics);
    fs::create_directories(photos);
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "48x32", "gradient:red-blue", png}), 0);
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "48x32", "gradient:yellow-green", "-quality", "90", jpg}), 0);
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "32x32", "-delay", "20", "xc:red", "xc:blue", "xc:green", "-loop",
                                 "0", gif}),
              0);
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "32x32", "xc:orange", pics + "a.bmp"}), 0);
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "32x32", "gradient:white-purple", pics + "b.jpg"}), 0);
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "32x32", "gradient:teal-white", pics + "c.gif"}), 0);
    // The smallest photo the stamp takes, with the camera's shooting time.
    const std::string camera = photos + "camera.jpg";
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "300x300", "xc:skyblue", camera}), 0);
    ASSERT_EQ(testutil::RunTool({"exiftool", "-q", "-overwrite_original", "-DateTimeOriginal=2004:05:01 13:45:30",
                                 "-Make=Orvik", "-Model=Test Camera", "-ExifImageWidth=300", "-ExifImageHeight=300",
                                 camera}),
              0);

    std::vector<size_t> heap;
    for (int round = 1; round <= kRounds; ++round) {
        Round(round);
        if (HasFatalFailure()) return;
        heap.push_back(LiveHeap());
    }
    // The files of the last round, read by ImageMagick: the pictures whole, the changed delay kept.
    std::string out;
    for (const char* name : kSaved) {
        if (std::string(name).find(".ico") != std::string::npos || std::string(name).find(".cur") != std::string::npos)
            continue;
        out.clear();
        EXPECT_EQ(testutil::RunTool({"identify", "-format", "%w %h ", work.dir + name}, &out), 0) << name;
        EXPECT_EQ(out, "48 32 ") << name;
    }
    out.clear();
    EXPECT_EQ(testutil::RunTool({"identify", "-format", "%T ", work.dir + "anim_out.gif"}, &out), 0);
    EXPECT_EQ(out, "77 77 77 ");
    out.clear();
    EXPECT_EQ(testutil::RunTool({"identify", "-format", "%w %h ", work.dir + "built.gif"}, &out), 0);
    EXPECT_EQ(out, "32 32 32 32 32 32 ");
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

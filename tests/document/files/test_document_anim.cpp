// The animation, conversion and comparison commands with stand-ins for their windows: what each
// window is shown with, the hand-back opened in a new window or in this one, and which work files
// go (only the program's own, in its work folder).
#include <filesystem>

#include "batch/batch_convert_request.h"
#include "browse/image_diff_request.h"
#include "tests/document/anim_fixture.h"
#include "tests/test_util/files.h"

namespace test_document_anim {

namespace {

using namespace doc_test;
namespace bm = basOrvikMain;

using AnimTest = HandOverTest;

// The editor hands back a frame of path as the user's selection.
std::function<void(AnimationOpening&)> SelectFrame(const std::string& temp, const std::string& from) {
    return [temp, from](AnimationOpening& opening) {
        const std::string frame = temp + "tmpSelFrame.gif";
        std::filesystem::copy_file(from, frame, std::filesystem::copy_options::overwrite_existing);
        opening.handedFrame = frame;
    };
}

// Assembly and blank first frame: a result left in the exchange state by an earlier dialog (mode 1
// and a user's GIF) is no answer of these windows, so a window that hands nothing back deletes
// nothing.
TEST_F(AnimTest, StaleResultBeforeAssemblyOrBlankFrameDeletesNothing) {
    const std::string user = Gif(work.dir + "holiday.gif");
    StandInFor<AnimationOpening>("frmOrvikGIFani");
    for (auto [index, window] : {std::pair{0, "frmOrvikGIFaniBuild"}, {1, "frmOrvikGIFaniBlankFirst"}}) {
        SCOPED_TRACE(window);
        StandInFor<NewAnimationRequest>(window);  // closed without Create or Exit: writes nothing
        frmOrvikPaint* d = NewBlank();
        ASSERT_NE(d, nullptr);
        d->mnuAnimatedGIFNewSub[index].DoClick();
        const Seen* s = Last(window);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->mode, 0);
        EXPECT_EQ(s->spec, "");
        if (index == 0) {
            EXPECT_EQ(s->text, "");
        }
        EXPECT_EQ(Shown("frmOrvikGIFani"), 0);
        EXPECT_TRUE(Exists(user));
    }
}

// What the assembly hands back decides whether the file is a work file; a work file goes after
// the editor only when it lies in the work folder.
TEST_F(AnimTest, AssemblyResultIsDeletedOnlyWhenAWorkFile) {
    struct Case {
        bool workFile;
        bool inTemp;
        bool survives;
        const char* text2;
    } cases[] = {
        {true, true, false, "Untitled_0"},   // a blank first frame in the work folder
        {false, false, true, ""},            // a built animation the user named
        {true, false, true, "Untitled_0"},   // a work file naming a user's file: never deleted
    };
    StandInFor<AnimationOpening>("frmOrvikGIFani");
    frmOrvikPaint* d = NewBlank();
    ASSERT_NE(d, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.workFile ? "work file" : "user's file") + (c.inTemp ? " temp" : " user"));
        const std::string gif = Gif((c.inTemp ? temp + "BlankNewAnimatedGIF.gif" : work.dir + "built.gif"));
        StandInFor<NewAnimationRequest>("frmOrvikGIFaniBuild", [gif, c](NewAnimationRequest& made) {
            made = NewAnimationRequest{.file = gif, .workFile = c.workFile};
        });
        seen.clear();
        d->mnuAnimatedGIFNewSub[0].DoClick();
        const Seen* e = Last("frmOrvikGIFani");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text, gif);
        EXPECT_EQ(e->text2, c.text2);
        EXPECT_EQ(e->spec, "");  // no frame handed back before the editor runs
        EXPECT_EQ(Exists(gif), c.survives);
    }
}

TEST_F(AnimTest, BlankFirstFrameOpensTheEditorAndGoesAfterIt) {
    StandInFor<NewAnimationRequest>("frmOrvikGIFaniBlankFirst", [this](NewAnimationRequest& made) {
        made = NewAnimationRequest{.file = Gif(temp + "BlankNewAnimatedGIF.gif"), .workFile = true};
    });
    StandInFor<AnimationOpening>("frmOrvikGIFani");
    frmOrvikPaint* d = NewBlank();
    ASSERT_NE(d, nullptr);
    d->mnuAnimatedGIFNewSub[1].DoClick();
    ASSERT_EQ(Shown("frmOrvikGIFani"), 1);
    EXPECT_EQ(Last("frmOrvikGIFani")->text, temp + "BlankNewAnimatedGIF.gif");
    EXPECT_FALSE(Exists(temp + "BlankNewAnimatedGIF.gif"));
    EXPECT_TRUE(boxes.empty());
}

// The editor's selected frame: a new untitled window (MDI), or this window after the question
// about its unsaved image (SDI), marked changed; the frame file goes once loaded.
TEST_F(AnimTest, SelectedFrameOpensInANewWindowOrHere) {
    const std::string user = Gif(work.dir + "walk.gif");
    StandInFor<AnimationOpening>("frmOrvikGIFani", SelectFrame(temp, user));
    auto* d = dynamic_cast<HandOverDoc*>(NewBlank());
    ASSERT_NE(d, nullptr);

    d->RunAnimationEditor(user, false);
    const Seen* e = Last("frmOrvikGIFani");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text, user);
    EXPECT_EQ(e->text2, "");
    EXPECT_EQ(e->spec, "");
    ASSERT_EQ(basOrvikMDIPublic::DocumentCount(), 2);
    frmOrvikPaint* n = Doc(1);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Caption(), "Untitled_GIFFrame");
    EXPECT_EQ(n->DocRecord.Dirty, -1);
    EXPECT_EQ(n->Viewport.DIB.DIBWidth(), 16);
    EXPECT_FALSE(Exists(temp + "tmpSelFrame.gif"));
    EXPECT_TRUE(Exists(user));
    n->Unload();

    basOrvikMDIPublic::SDIOnly = -1;
    d->MarkDirty(-1);
    for (int reply : {forms::vbNo, forms::vbYes}) {
        SCOPED_TRACE(reply);
        boxes.clear();
        answer = [reply](const std::string&) { return reply; };
        d->RunAnimationEditor(user, false);
        EXPECT_TRUE(HasBox(boxes, "Current picture not saved yet.  Proceed still?"));
        EXPECT_FALSE(Exists(temp + "tmpSelFrame.gif"));
        if (reply == forms::vbNo) {
            EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 64);
            EXPECT_EQ(d->Caption(), "Untitled_0");
        } else {
            EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 16);
            EXPECT_EQ(d->Caption(), "Untitled_0_Frame");
            EXPECT_EQ(d->DocRecord.FilePath, "Untitled_0_Frame");
            EXPECT_EQ(Panel(0), "Untitled_0_Frame");
            EXPECT_EQ(d->DocRecord.Dirty, -1);
        }
    }
    EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), 1);
}

// A file that fails the quick test: the codec's message with the path and title, no editor; a
// work file goes, a user's file stays.
TEST_F(AnimTest, FailedPreTestShowsTheMessageAndOpensNoEditor) {
    StandInFor<AnimationOpening>("frmOrvikGIFani");
    auto* d = dynamic_cast<HandOverDoc*>(NewBlank());
    ASSERT_NE(d, nullptr);
    for (bool workFile : {true, false}) {
        SCOPED_TRACE(workFile);
        const std::string bad = (workFile ? temp : work.dir) + "short.gif";
        testutil::WriteFile(bad, testutil::Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0});
        boxes.clear();
        titles.clear();
        d->RunAnimationEditor(bad, workFile);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind(bad + "\r\n", 0), 0u);
        EXPECT_EQ(titles[0], "Orvik Vevud & Ivedazir AVU Zodere");
        EXPECT_EQ(Exists(bad), !workFile);
    }
    EXPECT_EQ(Shown("frmOrvikGIFani"), 0);
}

// A GIF past the editor's frame limit passes the quick test but not the load: the limit is said,
// as from the main window, and no editor opens.
TEST_F(AnimTest, AGifPastTheFrameLimitSaysTheLimitAndOpensNoEditor) {
    StandInFor<AnimationOpening>("frmOrvikGIFani");
    auto* d = dynamic_cast<HandOverDoc*>(NewBlank());
    ASSERT_NE(d, nullptr);
    const std::string gif = work.dir + "many.gif";
    ASSERT_TRUE(testutil::WriteRedFramesGif(gif, 121));
    boxes.clear();
    d->RunAnimationEditor(gif, false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], gif + "\r\n\r\nFailed to load this file.\r\nNo of frames exceeds 120, the max set for editing.\r\n");
    EXPECT_EQ(Shown("frmOrvikGIFani"), 0);
    EXPECT_TRUE(Exists(gif));
}

// Load First Frame: the editor works on a one-frame copy in the work folder; the chosen file is
// unchanged and the copy goes after the editor. A file that does not load says so.
TEST_F(AnimTest, LoadFirstFrameGivesTheEditorAOneFrameCopy) {
    const std::string user = Gif(work.dir + "spin.gif");
    const testutil::Bytes before = testutil::ReadFile(user);
    const std::string notGif = Picture("spin2.gif");  // a PNG under a GIF name
    std::string chosen = user;
    forms::SetCommonDialogHook([&chosen](const forms::DialogRequest& r) {
        forms::DialogAnswer a;
        EXPECT_EQ(r.Filter, "(gif)|*.gif|");
        a.Paths = {chosen};
        return a;
    });
    int frames = -1;
    StandInFor<AnimationOpening>("frmOrvikGIFani",
                                 [&frames](AnimationOpening& opening) { frames = FramesOf(opening.path); });
    frmOrvikPaint* d = NewBlank();
    ASSERT_NE(d, nullptr);
    d->mnuAnimatedGIFNewSub[2].DoClick();
    const Seen* e = Last("frmOrvikGIFani");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text, temp + "tmpnewfirst.tmp");
    EXPECT_EQ(e->text2, "Untitled_0");
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(Exists(temp + "tmpnewfirst.tmp"));
    EXPECT_EQ(testutil::ReadFile(user), before);

    chosen = notGif;
    seen.clear();
    d->mnuAnimatedGIFNewSub[2].DoClick();
    EXPECT_TRUE(HasBox(boxes, notGif + "\r\n\r\nFailed to load this file.\r\n"));
    EXPECT_EQ(Shown("frmOrvikGIFani"), 0);
}

// Import ANI / AVI: the kind in, the frame back in a new window or here (asked, marked changed);
// the work file goes either way; a frame that does not load is reported and the document keeps
// its caption and record.
TEST_F(AnimTest, ImportedFrameOpensInANewWindowOrHere) {
    struct Case {
        int index;
        int kind;
        const char* file;
        const char* caption;
    } cases[] = {{0, 1, "tmpFromANI.bmp", "Untitled_FromANI"}, {1, 2, "tmpFromAVI.bmp", "Untitled_FromAVI"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const std::string file = temp + c.file;
        bool damaged = false;
        StandInFor<ImportRequest>("frmOrvikGIFaniImport", [&file, &damaged](ImportRequest& import) {
            if (damaged)
                testutil::WriteFile(file, testutil::Bytes(80, 'B'));
            else
                Bmp(file);
            import.bitmap = file;
            import.selected = true;
        });
        basOrvikMDIPublic::SDIOnly = 0;
        frmOrvikPaint* d = NewBlank();
        ASSERT_NE(d, nullptr);
        d->mnuAnimatedGIFImportSub[c.index].DoClick();
        const Seen* s = Last("frmOrvikGIFaniImport");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->mode, c.kind);
        EXPECT_EQ(s->flag, 0);
        EXPECT_EQ(s->spec, "");
        ASSERT_EQ(basOrvikMDIPublic::DocumentCount(), 2);
        frmOrvikPaint* n = Doc(1);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->Caption(), c.caption);
        EXPECT_EQ(n->DocRecord.Dirty, -1);
        EXPECT_EQ(n->Viewport.DIB.DIBWidth(), 10);
        EXPECT_FALSE(Exists(file));
        n->Unload();

        basOrvikMDIPublic::SDIOnly = -1;
        boxes.clear();
        d->mnuAnimatedGIFImportSub[c.index].DoClick();
        EXPECT_TRUE(HasBox(boxes, "Current picture not saved yet.  Proceed still?"));  // a new image is unsaved
        EXPECT_EQ(d->Caption(), c.caption);
        EXPECT_EQ(d->DocRecord.FilePath, c.caption);
        EXPECT_EQ(Panel(0), c.caption);
        EXPECT_EQ(d->DocRecord.Dirty, -1);
        EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 10);
        EXPECT_FALSE(Exists(file));

        // A damaged frame is reported and changes nothing.
        d->SetCaption("Mine");
        d->DocRecord.FilePath = "Mine";
        damaged = true;
        boxes.clear();
        d->mnuAnimatedGIFImportSub[c.index].DoClick();
        EXPECT_TRUE(HasBox(boxes, "Current picture not saved yet.  Proceed still?"));
        EXPECT_TRUE(HasBox(boxes, file + "\r\n\r\nFailed to load this file."));
        EXPECT_EQ(d->Caption(), "Mine");
        EXPECT_EQ(d->DocRecord.FilePath, "Mine");
        EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 10);
        EXPECT_FALSE(Exists(file));
        EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), 1);
        d->MarkDirty(0);
        d->Unload();
    }
}

// Find Differences: the window is shown with no hand-over file, so a closing without a result
// opens nothing whatever the exchange state held; its image opens in a new window or here.
TEST_F(AnimTest, ImageDifferenceOpensOnlyWhatTheWindowHandsBack) {
    const std::string result = temp + "tmpFromImgDiff.bmp";
    bool handBack = false, damaged = false;
    StandInAsked<ImageDiffRequest>(
        "frmOrvikImgDiff", [](const ImageDiffRequest& r, Seen& s) { s.text = r.handOverFile; },
        [&](ImageDiffRequest& r) {
            if (!handBack) return;
            if (damaged)
                testutil::WriteFile(result, testutil::Bytes(80, 'B'));
            else
                Bmp(result, 9, 5);
            r.handOverFile = result;
        });
    auto* d = dynamic_cast<HandOverDoc*>(NewBlank());
    ASSERT_NE(d, nullptr);
    const std::string old = Bmp(work.dir + "old.bmp");
    d->FindImageDifferences();
    ASSERT_NE(Last("frmOrvikImgDiff"), nullptr);
    EXPECT_EQ(Last("frmOrvikImgDiff")->text, "");
    EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), 1);
    EXPECT_TRUE(Exists(old));

    handBack = true;
    d->FindImageDifferences();
    ASSERT_EQ(basOrvikMDIPublic::DocumentCount(), 2);
    EXPECT_EQ(Doc(1)->Caption(), "Untitled_ImageDiff");
    EXPECT_EQ(Doc(1)->DocRecord.Dirty, -1);
    EXPECT_FALSE(Exists(result));
    Doc(1)->Unload();

    basOrvikMDIPublic::SDIOnly = -1;
    d->FindImageDifferences();
    EXPECT_EQ(d->Caption(), "Untitled_ImgDiff");
    EXPECT_EQ(d->DocRecord.FilePath, "Untitled_ImgDiff");
    EXPECT_EQ(Panel(0), "Untitled_ImgDiff");
    EXPECT_EQ(d->DocRecord.Dirty, -1);
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 9);
    EXPECT_FALSE(Exists(result));

    d->SetCaption("Kept");
    d->DocRecord.FilePath = "Kept";
    damaged = true;
    boxes.clear();
    d->FindImageDifferences();
    EXPECT_TRUE(HasBox(boxes, "Current picture not saved yet.  Proceed still?"));
    EXPECT_TRUE(HasBox(boxes, result + "\r\n\r\nFailed to load this file."));
    EXPECT_EQ(d->Caption(), "Kept");
    EXPECT_EQ(d->DocRecord.FilePath, "Kept");
    EXPECT_FALSE(Exists(result));
}

// The converters, the automatic animations and the multi-page TIFF items: the window and the
// mode each is shown with; TIFF without the imaging library only explains.
TEST_F(AnimTest, ConvertersAndAutoShowTheirWindows) {
    StandInAsked<BatchConvertRequest>("frmOrvikBatchConvert",
                                      [](const BatchConvertRequest& r, Seen& s) { s.mode = r.target; });
    for (const char* w : {"frmOrvikFileConvert", "frmOrvikGIFaniAuto"}) StandIn(w);
    frmOrvikPaint* d = NewBlank();
    ASSERT_NE(d, nullptr);
    for (int target : {0, 1, 2, 3, 5, 6}) {
        SCOPED_TRACE(target);
        d->mnuFileBatchConvertSub[target].DoClick();
        ASSERT_NE(Last("frmOrvikBatchConvert"), nullptr);
        EXPECT_EQ(Last("frmOrvikBatchConvert")->mode, target);
    }
    EXPECT_EQ(Shown("frmOrvikBatchConvert"), 6);
    d->mnuFileSubFileConvertSub[0].DoClick();
    d->mnuAnimatedGIFAuto.DoClick();
    EXPECT_EQ(Shown("frmOrvikFileConvert"), 1);
    EXPECT_EQ(Shown("frmOrvikGIFaniAuto"), 1);
    EXPECT_TRUE(boxes.empty());

    const int16_t gdi = bm::GDIplusAvailable;
    bm::GDIplusAvailable = 0;
    d->mnuFileBatchConvertSub[2].DoClick();
    bm::GDIplusAvailable = gdi;
    EXPECT_EQ(Shown("frmOrvikBatchConvert"), 6);
    EXPECT_EQ(boxes.size(), 1u);

    boxes.clear();
    FrameCalls.clear();
    d->mnuFileMultiPageTIFFSub[0].DoClick();
    d->mnuFileMultiPageTIFFSub[1].DoClick();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(FrameCalls.empty());
}

}  // namespace

}  // namespace test_document_anim

// The document's File menu: its enabling and dispatcher, New, Open, Open In Existing Window,
// Browse, the recent-file lists and the closing commands.
#include <algorithm>

#include "app/basOrvikNamedWindows.h"
#include "browse/file_browser_request.h"
#include "browse/image_diff_request.h"
#include "tests/document/document_fixture.h"

namespace test_document_open {

namespace {

using doc_test::DocumentTest;
using doc_test::FrameCalls;
using doc_test::HasBox;

// The document with its questions and the commands it hands to recorded.
class OpenDoc : public frmOrvikPaint {
public:
    using frmOrvikPaint::ListFileHistory;
    using frmOrvikPaint::ListFileHistoryGIFani;
    // Calls are logged in the order made. Two overrides log and stop there (AskSaveCurr and
    // Do_ckbFitInClick); the other three log first and then run the real command, so its effects
    // can be checked as well.
    std::vector<std::string> calls;
    bool proceed = true;  // the answer to "Current picture not saved yet."
    // Answers with proceed instead of running the document's own question. A test must therefore
    // set proceed before the command, and tells from Count whether the question was reached; boxes
    // gets no entry for it.
    bool AskSaveCurr() override {
        calls.push_back("AskSaveCurr");
        return proceed;
    }
    // The real snapshot still has to be taken, because tests read UndoIndex and expect a floating
    // region to be committed.
    void prepareRedo() override {
        calls.push_back("prepareRedo");
        frmOrvikPaint::prepareRedo();
    }
    void doFileNew() override {
        calls.push_back("doFileNew");
        frmOrvikPaint::doFileNew();
    }
    void doFileOpen() override {
        calls.push_back("doFileOpen");
        frmOrvikPaint::doFileOpen();
    }
    // Recorded without running the real handler, so the Browse tests see the request to fit the
    // image and nothing of its effect on the view.
    void Do_ckbFitInClick() override { calls.push_back("Do_ckbFitInClick"); }
    int Count(const std::string& c) const { return int(std::count(calls.begin(), calls.end(), c)); }
};

// The frame with a size dialog that answers as the user would.
class SizeFrame : public doc_test::TestFrame {
public:
    int offeredW = 0, offeredH = 0, shown = 0;
    // Stays -1 until the dialog is first shown.
    int offeredMode = -1;
    // Differs from the 40 x 30 that Doc() makes by default, so a new image of 30 x 20 shows that
    // the answer was used and not the offer.
    int answerW = 30, answerH = 20;
    bool cancel = false;
    // The offer must be copied before the answer overwrites it in the same request. On cancel the
    // width and height are still changed and applied alone says no, so a caller has to test
    // applied before using the size.
    void ShowSizeOfNewDialog(SizeOfNewRequest& request) override {
        ++shown;
        offeredW = request.width, offeredH = request.height;
        offeredMode = request.mode;
        request.width = answerW, request.height = answerH;
        request.applied = !cancel;
    }
};

// A window that only carries the file browser's name.
class FakeFileBrowser : public forms::Form {
public:
    FakeFileBrowser() { Name = "frmOrvikFileBrowser"; }
};

struct OpenTest : DocumentTest {
    std::vector<forms::DialogRequest> requests;
    std::string chosen;  // the path the Open dialog returns; "" cancels
    std::vector<std::string> modal;
    // SDIOnly is shared by the whole program and outlives a test, so its value is kept here and
    // put back in TearDown.
    int16_t savedSDI = 0;

    void SetUp() override {
        DocumentTest::SetUp();
        savedSDI = basOrvikMDIPublic::SDIOnly;
        // The base fixture has already made a plain test frame. It must be gone before the
        // SizeFrame is constructed, or the new one would not be the first MDI form.
        frame->Unload();
        frame.reset();  // the first MDI form made is the frame
        frame = std::make_unique<SizeFrame>();
        frame->Show();
        frame->SetStatusText(1, "MDI");
        // Windows that the program opens by itself are then OpenDocs too. Without this the
        // dynamic_cast in Doc() and Slot() would give null.
        basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<OpenDoc>(); });
        basOrvikMDIPublic::OpenDialogFilter = "All supported|*.bmp;*.png|";
        // Each common dialog is recorded and answered at once: an empty chosen cancels, anything
        // else is returned as the single path.
        forms::SetCommonDialogHook([this](const forms::DialogRequest& r) {
            requests.push_back(r);
            forms::DialogAnswer a;
            a.Cancel = chosen.empty();
            if (!chosen.empty()) a.Paths = {chosen};
            return a;
        });
        // A modal form has no user to close it here, so it is noted by name and unloaded straight
        // away.
        forms::SetModalFormHook([this](forms::Form& f) {
            modal.push_back(f.Name);
            f.Unload();
        });
        forms::DoEvents();
    }
    void TearDown() override {
        // The browser handlers capture local variables of the test body by reference. They must be
        // unregistered before another test could reach them.
        for (const char* n : {"frmOrvikFileBrowser", "frmOrvikFileBrowser.doAlign", "frmOrvikGIFani"})
            basOrvikMain::RegisterNamedWindow(n, nullptr);
        DocumentTest::TearDown();
        basOrvikMDIPublic::SDIOnly = savedSDI;
    }

    // The static_cast holds because SetUp replaced the fixture's frame with a SizeFrame.
    SizeFrame& Frame() { return static_cast<SizeFrame&>(*frame); }
    // Gives null if no window was made or it is not an OpenDoc, which is why tests check the
    // result before using it.
    OpenDoc* Doc(int w = 40, int h = 30) { return dynamic_cast<OpenDoc*>(NewBlank(w, h)); }
    // Slots count from 0, so Slot(1) is the second window. Check DocumentCount() before asking for
    // it.
    OpenDoc* Slot(int n) { return dynamic_cast<OpenDoc*>(&basOrvikMDIPublic::PaintWindows(n)); }
    // Returns a GDI colour, with red in the lowest byte: 0x0000FF is pure red.
    static uint32_t At(frmOrvikPaint* d, int x, int y) { return gdi::GetPixel(d->Viewport.DIB.DIBhDC(), x, y); }
    // A region floats on the canvas and was pasted or moved.
    static void Float(OpenDoc& d) {
        // The region bitmap is 6 x 6 and its corners run from 2 to 7, which is also 6 pixels when
        // both ends are counted. Keep the two in step when changing either.
        d.Viewport.SetCanvasOp(CanvasOpRectangleRegion);
        d.Viewport.DIBregion.CreateBlankDIB(6, 6, 32, 0x00FF00);
        d.Viewport.PrepareRegionDragging(2, 2, 7, 7);
        d.Viewport.SetRegionPastedOrMoved(true);
        ASSERT_TRUE(d.Viewport.RegionMoveReady());
    }
    // "Switch back to MDI?" gets yesNoCancel, anything else Yes.
    void AnswerSDIQuestion(int yesNoCancel) {
        // The question is recognised by part of its text, so a change of that wording in the
        // program would turn the chosen answer into a plain Yes.
        answer = [yesNoCancel](const std::string& p) {
            return p.find("Switch back to MDI?") != std::string::npos ? yesNoCancel : forms::vbYes;
        };
    }
};

// ---- Enabling ----

TEST_F(OpenTest, FileMenuEnablesItsCommandsByTheImage) {
    OpenDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    // The pass with an image must come first: the second pass clears the bitmap of the same
    // document and nothing restores it.
    for (bool image : {true, false}) {
        SCOPED_TRACE(image);
        // Starting with every item enabled means that a disabled one was switched off by the click
        // on the File menu, not left over from the earlier pass.
        d->mnuFileSub.ForEach([](forms::Menu& m, int) { m.SetEnabled(true); });
        if (!image) d->Viewport.DIB.ClearUp();
        d->mnuFile.DoClick();
        d->mnuFileSub.ForEach([&](forms::Menu& m, int i) {
            if (m.IsSeparator()) return;
            // Items 18 and 19 stay enabled with or without an image and 17 is disabled in both
            // passes. The others follow the image: Open In Existing Window, item 2, is on in the
            // first pass and off in the second.
            const bool want = i == 18 || i == 19 ? true : i == 17 ? false : image;
            EXPECT_EQ(m.Enabled(), want) << i << " " << m.Caption();
        });
    }
}

// ---- The dispatcher with a floating region ----

TEST_F(OpenTest, DispatcherAsksOnceBeforeKeepingARegionForCommandsThatReplaceTheImage) {
    struct Case {
        const char* what;
        bool sdi;
        int index;
        bool dirty, proceed;
        int asks;
        bool kept;  // the region was committed (undo snapshot, nothing floating)
    };
    // A question is due where the command would replace this image and it has unsaved changes. New
    // in MDI opens another window, so it keeps the region without asking; a refused question
    // leaves the region floating; Save As Others neither asks nor commits.
    const Case cases[] = {
        {"MDI New asks nothing", false, 0, true, true, 0, true},
        {"SDI New on an unsaved image", true, 0, true, true, 1, true},
        {"SDI New answered No", true, 0, true, false, 1, false},
        {"SDI New on a saved image", true, 0, false, true, 0, true},
        {"SDI Open on an unsaved image", true, 1, true, true, 1, true},
        {"Open In Existing Window in MDI", false, 2, true, true, 1, true},
        {"Open In Existing Window answered No", false, 2, true, false, 1, false},
        {"Save As Others leaves the region", false, 15, true, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        basOrvikMDIPublic::SDIOnly = c.sdi ? -1 : 0;
        OpenDoc* d = Doc();
        ASSERT_NE(d, nullptr);
        Float(*d);
        // Set after Float, so the click meets exactly the dirty state the case names, whatever the
        // preparation did to it.
        d->MarkDirty(c.dirty ? -1 : 0);
        d->proceed = c.proceed;
        // Drops what was recorded while the document was made and the region prepared; the counts
        // below belong to the click alone.
        d->calls.clear();
        AnswerSDIQuestion(forms::vbNo);  // SDI stays on: New replaces this image
        d->mnuFileSaveAsOthersSub[3].SetEnabled(true);  // the JP2 item: Save As Others sets it off
        d->mnuFileSub[c.index].DoClick();
        // doFileNew called directly also asks once about an unsaved image in SDI. A count of 1
        // through the menu therefore shows that the dispatcher and the command do not both ask.
        EXPECT_EQ(d->Count("AskSaveCurr"), c.asks);
        // Whether a snapshot was taken is what matters, since the command that follows may take
        // one of its own. In the Open cases the dialog is cancelled because chosen is empty, yet
        // the region has been committed by then.
        EXPECT_EQ(d->Count("prepareRedo") > 0, c.kept);
        // Kept, nothing floats; otherwise the region still does.
        EXPECT_EQ(d->Viewport.RegionMoveReady(), !c.kept);
        if (c.index == 15) {
            EXPECT_FALSE(d->mnuFileSaveAsOthersSub[3].Enabled());
        }
        basOrvikMDIPublic::SDIOnly = 0;
        // The documents of this case must be gone before the next one starts. ClosingAll is raised
        // just for the unloading and has to be lowered again, or it would still be set when the
        // next document is used.
        basOrvikMDIPublic::ClosingAll = -1;
        basOrvikMain::UnloadAllDocuments();
        basOrvikMDIPublic::ClosingAll = 0;
        forms::DoEvents();
    }
}

TEST_F(OpenTest, DispatcherReachesEachCommand) {
    OpenDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    // With the size dialog cancelled here and the Open dialog cancelled by the empty chosen, the
    // commands are reached but the document stays the one under test.
    Frame().cancel = true;
    d->mnuFileSub[0].DoClick();
    d->mnuFileSub[1].DoClick();
    EXPECT_EQ(d->Count("doFileNew"), 1);
    EXPECT_EQ(d->Count("doFileOpen"), 1);
    EXPECT_EQ(requests.size(), 1u);  // Open's dialog, cancelled
    d->mnuFileSub[2].DoClick();
    EXPECT_EQ(requests.size(), 2u);
    // The save, comparison and print commands each answer in some way (a box, a dialog, a form or
    // the comparison window).
    size_t compared = 0;
    // Stands in for the comparison window, so that the command that asks for it leaves a count
    // behind.
    auto comparison =
        testutil::ScopedNamedWindow::Hosted<ImageDiffRequest>("frmOrvikImgDiff", [&](ImageDiffRequest&) { ++compared; });
    for (int i : {7, 8, 18, 21}) {
        SCOPED_TRACE(i);
        // The four kinds of answer are added up, because the test asks for some visible response
        // and not for a particular one. The sum is taken afresh for each command.
        const size_t before = boxes.size() + requests.size() + modal.size() + compared;
        d->mnuFileSub[i].DoClick();
        EXPECT_GT(boxes.size() + requests.size() + modal.size() + compared, before);
    }
    // Of the four commands in the loop, exactly one leads to the comparison window.
    EXPECT_EQ(compared, 1u);
}

// ---- New ----

TEST_F(OpenTest, NewInMDIOffersTheImageSizeAndOpensANamedWindow) {
    OpenDoc* d = Doc(40, 30);
    ASSERT_NE(d, nullptr);
    d->doFileNew();
    forms::DoEvents();
    EXPECT_EQ(Frame().offeredW, 40);
    EXPECT_EQ(Frame().offeredH, 30);
    EXPECT_EQ(Frame().offeredMode, SizeOfNewImage);
    // A fatal check, because Slot(1) below needs a second window to refer to.
    ASSERT_EQ(basOrvikMDIPublic::DocumentCount(), 2);
    OpenDoc* n = Slot(1);
    ASSERT_NE(n, nullptr);
    // The caption counts from 1, the record from the tag.
    EXPECT_EQ(n->Caption(), "Untitled_2");
    EXPECT_EQ(n->DocRecord.FilePath, "Untitled_1");
    EXPECT_EQ(n->DocRecord.FileExt, "bmp");
    // The size answered in the dialog, 30 x 20, and not the 40 x 30 offered.
    EXPECT_EQ(n->Viewport.DIB.DIBWidth(), 30);
    EXPECT_EQ(n->Viewport.DIB.DIBHeight(), 20);
    // A new image counts as unsaved from the start, and its undo ring already holds the base step.
    EXPECT_EQ(n->DocRecord.Dirty, -1);
    EXPECT_EQ(n->UndoIndex, 1);

    // Without an image the dialog offers 640 x 480; cancelled, nothing opens.
    d->Viewport.DIB.ClearUp();
    Frame().cancel = true;
    d->doFileNew();
    // The first call left 40 x 30 in these fields, so 640 x 480 also proves that the dialog was
    // shown a second time.
    EXPECT_EQ(Frame().offeredW, 640);
    EXPECT_EQ(Frame().offeredH, 480);
    EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), 2);
}

TEST_F(OpenTest, NewInSDIAsksToSwitchBackAndAsksBeforeDroppingChanges) {
    struct Case {
        const char* what;
        int answer;  // to "Switch back to MDI?"
        bool dirty, proceed;
        int asks;
        bool replaced, newWindow, sdiAfter;
    };
    // No keeps SDI and replaces this image, asking first if it has changes. Yes turns SDI off and
    // opens a second window, so the unsaved image is not at stake and no question comes. Cancel
    // leaves both the image and the option alone.
    const Case cases[] = {
        {"No on a saved image: replaced at once", forms::vbNo, false, true, 0, true, false, true},
        {"No on an unsaved image, proceed", forms::vbNo, true, true, 1, true, false, true},
        {"No on an unsaved image, keep it", forms::vbNo, true, false, 1, false, false, true},
        {"Yes: MDI and a new window", forms::vbYes, true, true, 0, false, true, false},
        {"Cancel: nothing", forms::vbCancel, true, true, 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenDoc* d = Doc(40, 30);
        ASSERT_NE(d, nullptr);
        // Switched on after Doc() has made its window, so that the setup itself runs in MDI. The
        // menu tick is set along with it, as the two belong together.
        basOrvikMDIPublic::SDIOnly = -1;
        d->mnuOptionsSub[1].Checked = true;
        // Paint on it so that a replacement shows.
        gdi::SetPixel(d->Viewport.DIB.DIBhDC(), 3, 3, 0x0000FF);
        // A caption that New would not produce, so a return to Untitled shows the replacement.
        d->SetCaption("/pics/mine.png");
        d->MarkDirty(c.dirty ? -1 : 0);
        d->proceed = c.proceed;
        d->calls.clear();
        // boxes carries over from the previous case, and the check below expects the SDI question
        // to be its first entry.
        boxes.clear();
        AnswerSDIQuestion(c.answer);
        d->doFileNew();
        forms::DoEvents();
        ASSERT_FALSE(boxes.empty());
        // The text is compared whole, so any change of wording in the program needs the same
        // change here.
        EXPECT_EQ(boxes[0],
                  "You have set SDI in Options menu.  Switch back to MDI?\r\n(Othersie size of new Viewport will be per "
                  "existing Viewport,\r\nunless you close the existing Viewport first.)\r\n");
        EXPECT_EQ(d->Count("AskSaveCurr"), c.asks);
        // Pixel (3, 3) was painted red above; white there means a fresh image took its place.
        EXPECT_EQ(At(d, 3, 3) == 0xFFFFFFu, c.replaced);
        EXPECT_EQ(d->Caption() == "Untitled_" + d->Tag, c.replaced);
        if (c.replaced) {
            // In SDI the new image takes the size of the one it replaces: 40, not the 30 the size
            // dialog would have answered.
            EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 40);
            EXPECT_EQ(d->DocRecord.Dirty, -1);
            EXPECT_EQ(Panel(0), "Untitled_" + d->Tag);
            EXPECT_EQ(d->UndoIndex, 1);
        }
        EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), c.newWindow ? 2 : 1);
        EXPECT_EQ(basOrvikMDIPublic::SDIOnly != 0, c.sdiAfter);
        if (!c.sdiAfter) {
            EXPECT_EQ(Panel(1), "MDI");
        }
        basOrvikMDIPublic::SDIOnly = 0;
        basOrvikMDIPublic::ClosingAll = -1;
        basOrvikMain::UnloadAllDocuments();
        basOrvikMDIPublic::ClosingAll = 0;
        forms::DoEvents();
    }
}

// ---- Open ----

TEST_F(OpenTest, OpenShowsTheSharedDialogAndLoadsInANewWindowOrInThisOne) {
    // Two folders below the temporary folder: the caption leaves out the folders between.
    std::filesystem::create_directories(work.dir + "open");
    // The folder must exist before the picture is written. Its width of 14 tells it apart from the
    // blank 40 x 30 document.
    const std::string pic = Picture("open/open.png", 14, 9, 0x204060);
    struct Case {
        const char* what;
        bool sdi, dirty, proceed;
        int asks, windows;
        bool loadedHere;
    };
    // An unsaved image leads to a question only when the file would replace it: the MDI case is
    // dirty too, yet nothing is asked because the picture gets its own window.
    const Case cases[] = {
        {"MDI: a new window", false, true, true, 0, 2, false},
        {"SDI on a saved image", true, false, true, 0, 1, true},
        {"SDI on an unsaved image, proceed", true, true, true, 1, 1, true},
        {"SDI on an unsaved image, keep it", true, true, false, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenDoc* d = Doc(40, 30);
        ASSERT_NE(d, nullptr);
        basOrvikMDIPublic::SDIOnly = c.sdi ? -1 : 0;
        d->MarkDirty(c.dirty ? -1 : 0);
        d->proceed = c.proceed;
        d->calls.clear();
        requests.clear();
        chosen = pic;
        d->doFileOpen();
        forms::DoEvents();
        // The dialog is expected once even in the case where the user keeps the image, so the
        // question about changes does not take its place.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].Kind, forms::DialogKind::Open);
        EXPECT_EQ(requests[0].Filter, basOrvikMDIPublic::OpenDialogFilter);
        EXPECT_EQ(requests[0].FilterIndex, 1);
        EXPECT_EQ(d->Count("AskSaveCurr"), c.asks);
        EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), c.windows);
        EXPECT_EQ(d->Viewport.DIB.DIBWidth(), c.loadedHere ? 14 : 40);
        if (c.windows == 2) {
            OpenDoc* n = Slot(1);
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->Caption(), testutil::TopFolder(work.dir) + "/...../open.png");
            EXPECT_EQ(n->Viewport.DIB.DIBWidth(), 14);
        }
        basOrvikMDIPublic::SDIOnly = 0;
        basOrvikMDIPublic::ClosingAll = -1;
        basOrvikMain::UnloadAllDocuments();
        basOrvikMDIPublic::ClosingAll = 0;
        forms::DoEvents();
    }
}

TEST_F(OpenTest, CancelledOpenChangesNothing) {
    OpenDoc* d = Doc(40, 30);
    ASSERT_NE(d, nullptr);
    chosen.clear();
    // Each command gets the same cancelled dialog. The order matters, since requests[2] below must
    // be the one made by doFileImport, with its own filter.
    for (auto cmd : {&frmOrvikPaint::doFileOpen, &frmOrvikPaint::OpenInExistingWindow, &frmOrvikPaint::doFileImport})
        (d->*cmd)();
    EXPECT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].Filter, "(ani/avi)|*.ani;*.avi|");
    EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), 1);
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 40);
    // Cancelling the dialog must not lead to the question about unsaved changes.
    EXPECT_EQ(d->Count("AskSaveCurr"), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(OpenTest, OpenInExistingWindowLoadsHereWhateverTheOptionAndAsksAboutChanges) {
    const std::string pic = Picture("here.png", 15, 7);
    OpenDoc* d = Doc(40, 30);
    ASSERT_NE(d, nullptr);
    chosen = pic;
    d->MarkDirty(-1);
    // First round: the user keeps the image, so the question is asked and the 40 pixel wide
    // document stays.
    d->proceed = false;
    d->OpenInExistingWindow();
    EXPECT_EQ(d->Count("AskSaveCurr"), 1);
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 40);
    d->proceed = true;
    // Cleared between the rounds, so the frame call looked for below comes from the load that went
    // through.
    FrameCalls.clear();
    d->OpenInExistingWindow();
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 15);
    EXPECT_EQ(d->DocRecord.FilePath, pic);
    EXPECT_NE(std::find(FrameCalls.begin(), FrameCalls.end(), "FlatAllToolsImages"), FrameCalls.end());
    EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), 1);
    // A saved image is replaced without a question.
    d->calls.clear();
    d->OpenInExistingWindow();
    EXPECT_EQ(d->Count("AskSaveCurr"), 0);
}

// ---- Browse ----

TEST_F(OpenTest, BrowseSwitchesModeAndFitInThenShowsTheBrowser) {
    struct Case {
        const char* what;
        bool digiPhoto;
        int index;
        bool paintMode;  // cmdMode(0) shows
        std::vector<std::string> frameCalls;
        bool ticked;
        bool photos;  // the browser asked for photos
    };
    // Index 0 asks for view mode with fit-in, 1 for paint mode and 2 leaves the mode alone. The
    // two menus differ when view mode is already on: File still ticks fit-in, DigiPhoto does not.
    // A mode switch is expected just where the wanted mode is not yet current.
    const Case cases[] = {
        {"File, fit-in, from paint mode", false, 0, true, {"cmdMode_Click 0"}, true, false},
        {"File, fit-in, already in view mode", false, 0, false, {}, true, false},
        {"DigiPhoto, fit-in, from paint mode", true, 0, true, {"cmdMode_Click 0"}, true, true},
        {"DigiPhoto, fit-in, already in view mode", true, 0, false, {}, false, true},
        {"File, paint mode, from view mode", false, 1, false, {"cmdMode_Click 1"}, false, false},
        {"DigiPhoto, current mode", true, 2, true, {}, false, true},
    };
    OpenDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    int seenMode = -1;  // -1 not shown, else whether it was asked for photos
    basOrvikMain::RegisterNamedWindow<FileBrowserRequest>("frmOrvikFileBrowser",
                                                          [&](FileBrowserRequest& r) { seenMode = r.photos; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One of the two mode buttons shows at a time, and it is the one that leads out of the
        // current mode: button 0 in paint mode, button 1 in view mode.
        frame->modeButtonShown[0] = c.paintMode;
        frame->modeButtonShown[1] = !c.paintMode;
        // The view-mode zoom frame shows: the test frame's mode switch only records itself.
        frame->viewZoomShown = true;
        // The document and frame are shared by all the cases, so the tick and both logs are reset
        // each time.
        frame->fitInChecked = false;
        FrameCalls.clear();
        d->calls.clear();
        seenMode = -1;
        (c.digiPhoto ? d->mnuDigiPhotoBrowseSub[c.index] : d->mnuFileBrowseSub[c.index]).DoClick();
        // The frame records other calls as well; the mode switches are picked out by prefix before
        // comparing.
        std::vector<std::string> modeCalls;
        for (const auto& s : FrameCalls)
            if (s.rfind("cmdMode_Click", 0) == 0) modeCalls.push_back(s);
        EXPECT_EQ(modeCalls, c.frameCalls);
        EXPECT_EQ(frame->fitInChecked, c.ticked);
        // Ticking the box and running its handler are separate steps, and the handler is expected
        // once for a tick, not twice.
        EXPECT_EQ(d->Count("Do_ckbFitInClick"), c.ticked ? 1 : 0);
        EXPECT_EQ(seenMode, int(c.photos));
        // Whatever was suppressed while the controls were set must be released again, on the paths
        // that switch nothing too.
        EXPECT_EQ(basOrvikMain::SuppressControlEvents, 0);
    }
}

TEST_F(OpenTest, TheBrowserIsShownOrReDocked) {
    OpenDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    int shown = 0, docked = 0;
    basOrvikMain::RegisterNamedWindow<FileBrowserRequest>("frmOrvikFileBrowser", [&](FileBrowserRequest&) { ++shown; });
    basOrvikMain::RegisterNamedWindow("frmOrvikFileBrowser.doAlign", [&] { ++docked; });
    d->ShowFileBrowser();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(docked, 0);
    // Already open: only re-docked.
    FakeFileBrowser browser;
    // The program can recognise this form by its Name alone, which is enough for it to take the
    // browser as open.
    browser.Show();
    forms::DoEvents();
    d->ShowFileBrowser();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(docked, 1);
    // The form is a local variable, so it is unloaded while it still exists.
    browser.Unload();
}

// ---- Recent files ----

TEST_F(OpenTest, RecentFileInSDIReplacesThisImageAfterAskingAboutChanges) {
    const std::string pic = Picture("recent.png", 22, 11);
    const std::string ini = basOrvikMain::ProgramFolder + "OrvikPaint.ini";
    // Entry "1." of the section is what item 1 of the recent-file menu opens below.
    basINI::WriteINI("File History", "1.", pic, ini);
    struct Case {
        const char* what;
        bool dirty, proceed;
        int asks;
        bool loaded;
    };
    const Case cases[] = {
        {"saved image: replaced at once", false, true, 0, true},
        {"unsaved image, proceed", true, true, 1, true},
        {"unsaved image, keep it", true, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenDoc* d = Doc(40, 30);
        ASSERT_NE(d, nullptr);
        basOrvikMDIPublic::SDIOnly = -1;
        // Each case has a new document with its own menu, so the list is read from the INI file
        // again before the item is clicked.
        d->ListFileHistory();
        d->MarkDirty(c.dirty ? -1 : 0);
        d->proceed = c.proceed;
        d->calls.clear();
        d->mnuFileHistory[1].DoClick();
        forms::DoEvents();
        EXPECT_EQ(d->Count("AskSaveCurr"), c.asks);
        EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), 1);
        // 22 is the width of the recent picture and 40 that of the blank document, so the width
        // tells which one is in the window.
        EXPECT_EQ(d->Viewport.DIB.DIBWidth(), c.loaded ? 22 : 40);
        basOrvikMDIPublic::SDIOnly = 0;
        basOrvikMDIPublic::ClosingAll = -1;
        basOrvikMain::UnloadAllDocuments();
        basOrvikMDIPublic::ClosingAll = 0;
        forms::DoEvents();
    }
}

TEST_F(OpenTest, RecentAnimationGoesToTheEditorOrSaysItIsGone) {
    const std::string ini = basOrvikMain::ProgramFolder + "OrvikPaint.ini";
    // No such file is created; the path exists only as an entry in the list.
    const std::string gone = work.dir + "gone.gif";
    basINI::WriteINI("File History GIFani", "1.", gone, ini);
    OpenDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    d->ListFileHistoryGIFani();
    // Listing does not drop an entry whose file is missing. That comes out when the item is
    // clicked, with one message box.
    ASSERT_TRUE(d->mnuFileHistoryGIFani[1].Visible());
    d->mnuFileHistoryGIFani[1].DoClick();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], gone + "\r\nFile not found.");
    // The entry also stays in the INI file after the failed click.
    EXPECT_EQ(basINI::ReadINI("File History GIFani", "1.", "", ini), gone);
}

// ---- Closing ----

TEST_F(OpenTest, CloseAllWithoutChangesAsksNothingAndLaterWindowsAskAgain) {
    OpenDoc* a = Doc();
    OpenDoc* b = Doc();
    ASSERT_NE(b, nullptr);
    a->MarkDirty(0);
    b->MarkDirty(0);
    // Clicked on b, but the command must close a as well. Neither pointer is used after this.
    b->mnuFileCloseAll.DoClick();
    forms::DoEvents();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), 0);
    // If this stayed set, closing a later window could no longer be told apart from closing them
    // all.
    EXPECT_EQ(basOrvikMDIPublic::ClosingAll, 0);
    // A window opened afterwards asks its own question when it closes with changes.
    OpenDoc* c = Doc();
    ASSERT_NE(c, nullptr);
    c->MarkDirty(-1);
    // Refusing the question must stop the close, so c is still loaded and its log can be read
    // afterwards.
    c->proceed = false;
    c->mnuFileCloseCurrent.DoClick();
    forms::DoEvents();
    EXPECT_EQ(c->Count("AskSaveCurr"), 1);
    EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), 1);
    EXPECT_TRUE(c->Loaded());
}

TEST_F(OpenTest, ExitWithoutChangesGoesStraightToTheFrame) {
    OpenDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    d->MarkDirty(0);
    // Calls recorded while the document was opened must not pass for the result of Exit.
    FrameCalls.clear();
    d->mnuFileExit.DoClick();
    EXPECT_TRUE(boxes.empty());
    // With nothing unsaved, Exit shows no box and ends in the frame's own exit handler. The search
    // allows other frame calls around it.
    ASSERT_FALSE(FrameCalls.empty());
    EXPECT_NE(std::find(FrameCalls.begin(), FrameCalls.end(), "mnuFileExit_Click"), FrameCalls.end());
}

}  // namespace

}  // namespace test_document_open

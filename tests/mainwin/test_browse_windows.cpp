// The main window's ways into the browsing windows, with the real windows registered as at
// start-up: the file browser from the File menu opening a file into the document and docking
// again after a change of screen mode, its choice asking before it replaces unsaved work, the
// tool bar's full-screen view of the document's image, and the compare window whose difference
// the frame opens as a new document.
#include <filesystem>

#include "app/basOrvikNamedWindows.h"
#include "browse/basBrowseWindows.h"
#include "browse/frmOrvikFileBrowser.h"
#include "browse/frmOrvikFullScreenView.h"
#include "browse/frmOrvikImgDiff.h"
#include "platform/forms/dialogs.h"
#include "platform/imaging/imaging.h"
#include "tests/mainwin/frame_fixture.h"
#include "tests/test_util/named_windows.h"
#include "tests/test_util/process_state.h"

namespace frame_test {
namespace test_browse_windows {
namespace {

struct BrowseTest : FrameTest {
    testutil::Restore keep;
    void SetUp() override {
        FrameTest::SetUp();
        keep.Keep(basOrvikMain::FileBrowseFolder);
        basBrowseWindows::RegisterBrowseWindows();
    }
    void TearDown() override {
        FrameTest::TearDown();
        keep.Now();
    }
    frmOrvikPaint* Open(const std::string& path) {
        const int16_t slot = basOrvikMain::AllocDocumentSlot();
        IPaintDocument& w = basOrvikMDIPublic::PaintWindows(slot);
        w.Opening = {basOrvikMain::OpenModeOpenDialog, path};
        w.Tag = std::to_string(slot);
        w.Show(forms::Modeless);
        forms::DoEvents();
        return dynamic_cast<frmOrvikPaint*>(&w);
    }
};

TEST_F(BrowseTest, TheFileMenusBrowserOpensFilesIntoTheDocumentAndDocksAfterAModeChange) {
    frmOrvikmain& f = Frame();
    const std::string first = Picture("first.png", 40, 30);
    const std::string second = Picture("second.png", 24, 16);
    frmOrvikPaint* d = Open(first);
    ASSERT_NE(d, nullptr);
    basOrvikMain::FileBrowseFolder = work.dir.substr(0, work.dir.size() - 1);
    f.mnuFileBrowseSub[2].DoClick();
    ASSERT_TRUE(forms::IsFormLoaded<frmOrvikFileBrowser>());
    frmOrvikFileBrowser& b = forms::Default<frmOrvikFileBrowser>();
    EXPECT_EQ(b.cboPattern.ListIndex(), 0);
    EXPECT_EQ(b.cmdMode[0].Visible(), f.cmdMode[0].Visible());
    // A click on a file loads it into the active document, without the recent files.
    RecordingDocument::Calls.clear();
    for (int i = 0; i < b.filList.ListCount(); ++i)
        if (b.filList.List(i) == "second.png") b.filList.SetListIndex(i);
    ASSERT_FALSE(RecordingDocument::Calls.empty());
    EXPECT_EQ(RecordingDocument::Calls[0], "LoadOpenFile " + second + " 1");
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 24);
    // A screen-mode change in the frame: the browser's buttons follow and it docks again.
    b.Move(3000, 3000, b.Width(), b.Height());
    f.cmdMode_Click(f.cmdMode[0].Visible() ? 0 : 1);
    EXPECT_EQ(b.cmdMode[0].Visible(), f.cmdMode[0].Visible());
    EXPECT_EQ(b.cmdMode[1].Visible(), f.cmdMode[1].Visible());
    EXPECT_EQ(b.Left(), 0);
    // The menu again while it is loaded only docks it.
    b.Move(3000, 3000, b.Width(), b.Height());
    f.mnuFileBrowseSub[2].DoClick();
    EXPECT_EQ(b.Left(), 0);
}

// A file chosen in the browser replaces the active document's image; unsaved work is asked about
// first, and No leaves the image, its name and its undo history as they were.
TEST_F(BrowseTest, TheBrowsersChoiceAsksBeforeReplacingUnsavedWork) {
    frmOrvikmain& f = Frame();
    const std::string first = Picture("first.png", 40, 30);
    const std::string second = Picture("second.png", 24, 16);
    struct Case {
        const char* what;
        bool changed;
        int answer;
        bool asked, replaced;
    };
    const Case cases[] = {
        {"unchanged: replaced at once", false, forms::vbYes, false, true},
        {"changed, Yes", true, forms::vbYes, true, true},
        {"changed, No", true, forms::vbNo, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmOrvikPaint* d = Open(first);
        ASSERT_NE(d, nullptr);
        if (c.changed) {
            // A stroke: the pixel, its undo step and the unsaved mark.
            gdi::SetPixel(d->Viewport.DIB.DIBhDC(), 3, 4, 0x00FF00);
            d->AfterImageChanged();
            ASSERT_EQ(d->UndoIndex, 2);
        }
        basOrvikMain::FileBrowseFolder = work.dir.substr(0, work.dir.size() - 1);
        f.mnuFileBrowseSub[2].DoClick();
        ASSERT_TRUE(forms::IsFormLoaded<frmOrvikFileBrowser>());
        frmOrvikFileBrowser& b = forms::Default<frmOrvikFileBrowser>();
        boxes.clear();
        answer = [&](const std::string&) { return c.answer; };
        for (int i = 0; i < b.filList.ListCount(); ++i)
            if (b.filList.List(i) == "second.png") b.filList.SetListIndex(i);
        forms::DoEvents();
        EXPECT_EQ(boxes, c.asked ? std::vector<std::string>{"Current picture not saved yet.  Proceed still?"}
                                 : std::vector<std::string>{});
        EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), 1);
        EXPECT_EQ(Active(), d);
        if (c.replaced) {
            EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 24);
            EXPECT_EQ(d->DocRecord.FilePath, second);
            EXPECT_EQ(d->UndoIndex, 1);  // the history starts again at the file
        } else {
            EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 40);
            EXPECT_EQ(gdi::GetPixel(d->Viewport.DIB.DIBhDC(), 3, 4), 0x00FF00u);
            EXPECT_EQ(d->DocRecord.FilePath, first);
            EXPECT_EQ(d->DocRecord.Dirty, -1);
            EXPECT_EQ(d->UndoIndex, 2);
            EXPECT_EQ(d->UndoTop, 2);
            EXPECT_EQ(b.filList.ListIndex(), -1);  // chosen again, the file asks again
        }
        basOrvikMDIPublic::ClosingAll = -1;
        forms::Unload(b);
        basOrvikMain::UnloadAllDocuments();
        basOrvikMDIPublic::ClosingAll = 0;
        forms::DoEvents();
    }
}

TEST_F(BrowseTest, TheToolBarsFullScreenViewShowsACopyOfTheDocumentsImage) {
    frmOrvikmain& f = Frame();
    frmOrvikPaint* d = Open(Picture("view.png", 30, 20));
    ASSERT_NE(d, nullptr);
    int shown = 0;
    forms::SetModalFormHook([&](forms::Form& form) {
        auto* v = dynamic_cast<frmOrvikFullScreenView*>(&form);
        ASSERT_NE(v, nullptr);
        ++shown;
        EXPECT_FALSE(v->BrowseMode);
        EXPECT_EQ(v->cDIB.DIBWidth(), 30);
        v->cmdRotateLeft.DoClick();
        v->cmdExit.DoClick();
    });
    // A picture handed over is shown as a picture.
    f.imgFullScreenView[0].Click.Raise();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 30);  // the document's own image is not turned
}

TEST_F(BrowseTest, TheDifferenceOfTheCompareWindowOpensAsANewDocument) {
    frmOrvikmain& f = Frame();
    const std::string a = Picture("a.png", 20, 10), b = Picture("b.png", 20, 10);
    {
        // b differs from a in one corner.
        imaging::Image img;
        img.width = 20, img.height = 10;
        img.bgra.assign(size_t(20) * 10 * 4, 0x80);
        img.bgra[0] = 0x10;
        ASSERT_TRUE(imaging::EncodePNG(b, img));
    }
    std::vector<std::string> paths = {a, b};
    forms::SetCommonDialogHook([&](const forms::DialogRequest&) {
        forms::DialogAnswer r;
        r.Paths = {paths.front()};
        paths.erase(paths.begin());
        return r;
    });
    forms::SetModalFormHook([&](forms::Form& form) {
        auto* w = dynamic_cast<frmOrvikImgDiff*>(&form);
        ASSERT_NE(w, nullptr);
        w->cmdLoad[0].DoClick();
        w->cmdLoad[1].DoClick();
        w->cmdImgDiff[0].DoClick();
        EXPECT_EQ(w->DiffPixelCount, 1);
        w->cmdImageDiff[3].DoClick();  // the question answered Yes
    });
    f.mnuFileSub[18].DoClick();
    frmOrvikPaint* d = Active();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 20);
    EXPECT_EQ(d->Caption(), "Untitled_ImageDiff");
    // The hand-over file goes once it is loaded.
    EXPECT_FALSE(std::filesystem::exists(work.dir + "tmpFromImgDiff.bmp"));
}

}  // namespace
}  // namespace test_browse_windows
}  // namespace frame_test

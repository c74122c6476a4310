// The file browser shown by name beside a stand-in main frame, with documents that record what
// they are asked to open: its first activation, docking, opening files in each mode, a document
// that keeps its unsaved work, the drive box following the folder, the thumbnails of a folder of
// every format, paging, the thumbnails' mouse and pop-up menu, the slide-show and full-screen
// commands, and a close while a panel is drawn.
#include "browse/frmOrvikFileBrowser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QPixmap>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/IMainFrame.h"
#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain_formats.h"
#include "app/basOrvikMain_paths.h"
#include "app/basOrvikMain_state.h"
#include "browse/basBrowseWindows.h"
#include "browse/frmOrvikFileBrowserSlide.h"
#include "browse/frmOrvikFullScreenView.h"
#include "codecs/gif_imaging_hook.h"
#include "platform/forms/menu.h"
#include "platform/imaging/imaging.h"
#include "platform/win/sound.h"
#include "tests/browse/browse_fixture.h"
#include "tests/test_util/drive_follow.h"
#include "tests/test_util/start_folder.h"
#include "tests/test_util/keep_up.h"
#include "tests/test_util/named_windows.h"
#include "tests/test_util/process_state.h"
#include "tests/test_util/stand_in_frame.h"

namespace test_frmOrvikFileBrowser {

namespace {

using forms::PixelsToTwips;

// A paint window that records what it is asked to open.
class RecordingDocument : public IPaintDocument {
public:
    RecordingDocument() {
        MDIChild = true;
        Name = "frmOrvikPaint";
    }
    void MarkDirty(int16_t) override {}
    // Asked before its image is replaced; answers as the user does (Keeps: the user keeps it).
    bool MayReplaceImage() override {
        ++Asks();
        return !Keeps();
    }
    static int& Asks() {
        static int asks = 0;
        return asks;
    }
    static bool& Keeps() {
        static bool keeps = false;
        return keeps;
    }
    bool LoadOpenFile(const std::string& inFileSpec, int inType, bool inUpdateFileHistory) override {
        Loads().push_back(inFileSpec + " " + std::to_string(inType) + (inUpdateFileHistory ? " +history" : ""));
        return true;
    }
    static std::vector<std::string>& Loads() {
        static std::vector<std::string> loads;
        return loads;
    }
    static std::vector<std::string>& Opened() {
        static std::vector<std::string> opened;
        return opened;
    }

protected:
    // A new window's first activation opens the file handed to it.
    void Form_Activate() override {
        if (!first_) return;
        first_ = false;
        Opened().push_back(std::to_string(Opening.mode) + " " + Opening.file + " | " + Caption());
    }

private:
    bool first_ = true;
};

struct Box {
    std::string prompt, title;
    int flags;
};

// Music that plays nothing.
class SilentMusic : public win::MusicService {
public:
    bool PlayLooped(const std::string&) override { return true; }
    void Stop() override {}
};

// True when the image shows an 80 x 80 black outline: a row and a column of 80 black pixels
// that meet at its top-left corner.
bool ShowsOutline(const QImage& shot) {
    auto black = [&](int x, int y) { return x < shot.width() && y < shot.height() && (shot.pixel(x, y) & 0xFFFFFF) == 0; };
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            int across = 0, down = 0;
            while (across < 80 && black(x + across, y)) ++across;
            while (down < 80 && black(x, y + down)) ++down;
            if (across == 80 && down == 80) return true;
        }
    return false;
}

class FileBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        InstallGIFIntoImaging();
        if (!browsefix::Fixtures().magick) GTEST_SKIP() << "ImageMagick's convert is needed for the fixtures";
        testutil::KeepNamedWindows(keep);
        browsefix::KeepBrowseState(keep, work.dir);
        basOrvikMDIPublic::DestroyDocumentTable();
        basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<RecordingDocument>(); });
        RecordingDocument::Loads().clear();
        RecordingDocument::Opened().clear();
        RecordingDocument::Asks() = 0;
        RecordingDocument::Keeps() = false;
        forms::SetMsgBoxHook([this](const std::string& p, const std::string& t, int f) {
            boxes.push_back({p, t, f});
            return answer;
        });
        basBrowseWindows::RegisterBrowseWindows();
        win::SetMusicService(&music);
        keep.Then([] { win::SetMusicService(nullptr); });
        frame = std::make_unique<testutil::StandInFrame>();
        frame->Show();
        forms::DoEvents();
    }
    void TearDown() override {
        forms::SetModalFormHook(nullptr);
        forms::SetPopupMenuHook(nullptr);
        forms::SetMsgBoxHook(nullptr);
        basOrvikMDIPublic::ClosingAll = -1;
        forms::UnloadAll();
        basOrvikMDIPublic::ClosingAll = 0;
        frame.reset();
        basOrvikMDIPublic::DestroyDocumentTable();
        basOrvikMDIPublic::SetPaintWindowFactory(nullptr);
        keep.Now();
    }
    // A folder of copies of fixture files (and more made here).
    std::string Folder(const std::vector<std::string>& files) {
        const std::string dir = work.dir + "f" + std::to_string(++folders) + "/";
        std::filesystem::create_directories(dir);
        for (const std::string& f : files) std::filesystem::copy_file(browsefix::Fixtures().Path(f), dir + f);
        return dir;
    }
    frmOrvikFileBrowser& Open(const std::string& folder, bool photos = false) {
        basOrvikMain::FileBrowseFolder = folder;
        FileBrowserRequest request{.photos = photos};
        EXPECT_TRUE(basOrvikMain::ShowNamedWindow<FileBrowserRequest>("frmOrvikFileBrowser", request));
        return forms::Default<frmOrvikFileBrowser>();
    }
    int Index(frmOrvikFileBrowser& b, const std::string& name) {
        for (int i = 0; i < b.filList.ListCount(); ++i)
            if (b.filList.List(i) == name) return i;
        return -1;
    }
    bool Said(const std::string& text) const {
        for (const Box& b : boxes)
            if (b.prompt.find(text) != std::string::npos) return true;
        return false;
    }

    testutil::Restore keep;
    testutil::WorkFolder work{"orvik_browser_"};
    std::unique_ptr<testutil::StandInFrame> frame;
    std::vector<Box> boxes;
    int answer = forms::vbOK;
    int folders = 0;
    SilentMusic music;
};

TEST_F(FileBrowser, FirstActivationListsTheLastFolderByThePatternAndDocks) {
    const std::string dir = Folder({"pic.bmp", "pic.jpg", "pic.png", "pic.jpe"});
    frmOrvikFileBrowser& b = Open(dir);
    EXPECT_TRUE(b.Loaded());
    EXPECT_EQ(b.cboPattern.ListCount(), 13);
    EXPECT_EQ(b.cboPattern.Text(), "(All supported)");
    EXPECT_EQ(b.filList.Path() + "/", dir);
    EXPECT_EQ(b.filList.ListCount(), 4);
    EXPECT_EQ(b.Caption(), "File Browser - 4 files");
    EXPECT_TRUE(b.TopMost());
    // A low main window: the browser at the top with its design height.
    EXPECT_EQ(b.Top(), 0);
    EXPECT_EQ(b.Left(), 0);
    EXPECT_EQ(b.Height(), frmOrvikFileBrowser::kDesignHeight);
    EXPECT_EQ(b.Width(), frmOrvikFileBrowser::kListWidth);
    EXPECT_EQ(b.cmdUpDown[1].Enabled(), true);
    // A pattern: the JPEG files only, in list view.
    b.cboPattern.SetListIndex(3);
    EXPECT_EQ(b.filList.ListCount(), 2);
    EXPECT_EQ(b.Caption(), "File Browser - 2 file");
    // Shown again while loaded, it only docks; the folder and pattern stay.
    basOrvikMain::FileBrowseFolder = work.dir;
    EXPECT_TRUE(basOrvikMain::ShowNamedWindow("frmOrvikFileBrowser.doAlign"));
    EXPECT_EQ(b.filList.ListCount(), 2);
    forms::Unload(b);
    // From the photo menu the list starts with the JPEG pattern; a folder gone: where pickers start.
    testutil::StartPickersIn(keep, work.dir);
    frmOrvikFileBrowser& photo = Open(work.dir + "gone", true);
    EXPECT_EQ(photo.cboPattern.ListIndex(), 3);
    EXPECT_EQ(photo.filList.Path() + "/", work.dir);
    EXPECT_EQ(basOrvikMain::FileBrowseFolder + "/", work.dir);
}

TEST_F(FileBrowser, ATallMainWindowGrowsTheListAndMovesTheControlsDown) {
    frame->dockingRoom.LeftPanelHeight = 15000;
    frame->dockingRoom.Top = 675;
    frmOrvikFileBrowser& b = Open(Folder({"pic.bmp"}));
    EXPECT_EQ(b.DockedHeight, 15000 - PixelsToTwips(6));
    // Just below the frame's bars, on the screen.
    int x = 0, y = 0;
    frame->ClientOriginOnScreen(x, y);
    EXPECT_EQ(b.Top(), PixelsToTwips(y) + 675 + PixelsToTwips(2));
    EXPECT_EQ(b.Height(), b.DockedHeight);
    const int d = (b.DockedHeight - frmOrvikFileBrowser::kDesignHeight) / forms::TwipsPerPixel;
    EXPECT_EQ(b.filList.Height(), PixelsToTwips(b.DesignListHeight + d));
    EXPECT_EQ(b.picContainer[0].Top(), PixelsToTwips(b.DesignButtonsTop + d));
    EXPECT_EQ(b.cboSlideSize.Top(), PixelsToTwips(b.DesignSlideListsTop + d));
    EXPECT_GT(b.Top(), 0);
    // Resized by its frame, it snaps back.
    b.Move(b.Left(), b.Top(), 6000, 4000);
    EXPECT_EQ(b.Width(), frmOrvikFileBrowser::kListWidth);
    EXPECT_EQ(b.Height(), b.DockedHeight);
}

TEST_F(FileBrowser, OpensTheChosenFileInEachMode) {
    const std::string dir = Folder({"pic.bmp", "pic.png", "pic.tif"});
    frame->dockingRoom.LeftPanelWidth = 2100;
    frame->dockingRoom.Height = 6000;
    frmOrvikFileBrowser& b = Open(dir);
    // No document: a new window, open mode 5, docked beside the browser.
    b.filList.SetListIndex(Index(b, "pic.bmp"));
    ASSERT_EQ(RecordingDocument::Opened().size(), 1u);
    EXPECT_EQ(RecordingDocument::Opened()[0], "5 " + dir + "pic.bmp | " + basOrvikMain::ShortenPath(dir + "pic.bmp", 80));
    forms::Form* doc = frame->ActiveForm();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->WindowState(), forms::vbNormal);
    EXPECT_EQ(doc->Left(), frmOrvikFileBrowser::kListWidth - PixelsToTwips(2) - 2100);
    EXPECT_EQ(doc->Top(), 0);
    EXPECT_EQ(doc->Height(), 6000 - PixelsToTwips(8));  // the room between the bars, less a margin
    // A document open: a left click loads into it, not into the recent files.
    b.filList.SetListIndex(Index(b, "pic.png"));
    ASSERT_EQ(RecordingDocument::Loads().size(), 1u);
    EXPECT_EQ(RecordingDocument::Loads()[0], dir + "pic.png 1");
    // A right click opens a new window.
    b.filList_MouseUp(forms::vbRightButton, 0, 30, 30);
    EXPECT_EQ(RecordingDocument::Opened().size(), 2u);
    EXPECT_EQ(RecordingDocument::Loads().size(), 1u);
    // With one document window only, the right click loads into the active one.
    basOrvikMDIPublic::SDIOnly = -1;
    b.filList_MouseUp(forms::vbRightButton, 0, 30, 30);
    EXPECT_EQ(RecordingDocument::Opened().size(), 2u);
    EXPECT_EQ(RecordingDocument::Loads().size(), 2u);
    b.PreparePopupMenu();
    EXPECT_FALSE(b.mnuPopupSub[0].Enabled());
    // A file gone behind the browser's back.
    b.filList.SetListIndex(Index(b, "pic.png"));
    std::filesystem::remove(dir + "pic.bmp");
    b.filList.SetListIndex(Index(b, "pic.bmp"));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().prompt, dir + "pic.bmp\r\nFile missing.");
    EXPECT_EQ(boxes.back().title, "Orvik Paint");
    EXPECT_EQ(RecordingDocument::Loads().size(), 3u);
}

// Every choice that would load into the document asks it first; when the user keeps the unsaved
// work nothing loads, and the list goes back to the entry it stood on, highlighted as it is, so
// that the same choice asks again; a choice made with a key too. A choice that opens a new
// window asks nothing.
TEST_F(FileBrowser, AChoiceTheDocumentDeclinesLoadsNothingAndTheListGoesBack) {
    const std::string dir = Folder({"pic.bmp", "pic.gif", "pic.png"});
    std::filesystem::copy_file(dir + "pic.png", dir + "a.png");  // a row above the one the list goes back to
    frmOrvikFileBrowser& b = Open(dir);
    const int bmp = Index(b, "pic.bmp"), gif = Index(b, "pic.gif"), png = Index(b, "pic.png");
    auto* rows = qobject_cast<QListWidget*>(b.filList.Widget());
    ASSERT_NE(rows, nullptr);
    auto key = [&](int k, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(rows, &press);
    };
    b.filList.SetListIndex(bmp);  // no document yet: a new window, nothing to ask
    ASSERT_EQ(RecordingDocument::Opened().size(), 1u);
    EXPECT_EQ(RecordingDocument::Asks(), 0);
    RecordingDocument::Keeps() = true;
    const int16_t sdi = basOrvikMDIPublic::SDIOnly;
    auto thumbnail = [&](int i) {
        b.optThumbnail[i].UserMouseDown(forms::vbLeftButton, 0, 10, 10);
        b.optThumbnail[i].UserMouseUp(forms::vbLeftButton, 0, 10, 10);
    };
    struct Case {
        const char* what;
        std::function<void()> choose;
    };
    const Case cases[] = {
        {"a click in the list", [&] { b.filList.SetListIndex(png); }},
        {"the same file again", [&] { b.filList.SetListIndex(png); }},
        {"the next-file button", [&] { b.cmdUpDown[1].DoClick(); }},
        {"a right click with one document window only",
         [&] {
             basOrvikMDIPublic::SDIOnly = -1;
             b.filList_MouseUp(forms::vbRightButton, 0, 30, 30);
             basOrvikMDIPublic::SDIOnly = sdi;
         }},
        {"the Down key", [&] { key(Qt::Key_Down); }},
        {"the Up key", [&] { key(Qt::Key_Up); }},
        {"the Page Down key", [&] { key(Qt::Key_PageDown); }},
        {"the Page Up key", [&] { key(Qt::Key_PageUp); }},
        {"the Home key", [&] { key(Qt::Key_Home); }},
        {"the End key", [&] { key(Qt::Key_End); }},
        {"a letter typed", [&] { key(Qt::Key_A, "a"); }},
        {"a thumbnail", [&] {
             b.cmdViewStyle.DoClick();
             thumbnail(gif);
         }},
    };
    int asks = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.choose();
        EXPECT_EQ(RecordingDocument::Asks(), ++asks);
        EXPECT_TRUE(RecordingDocument::Loads().empty());
        EXPECT_EQ(b.filList.ListIndex(), bmp);
        if (b.InThumbnailView()) continue;
        // The list shows it too: current and highlighted alone.
        EXPECT_EQ(rows->currentRow(), bmp);
        const QList<QListWidgetItem*> shown = rows->selectedItems();
        EXPECT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.size() == 1 && rows->row(shown[0]) == bmp);
    }
    // In the thumbnails the entry the list went back to stands out, not the one declined.
    ASSERT_TRUE(b.InThumbnailView());
    EXPECT_EQ(b.HighlightedThumb, bmp);
    EXPECT_EQ(b.optThumbnail[bmp].BackColor, frmOrvikFileBrowser::kHighlight);
    EXPECT_EQ(b.optThumbnail[gif].BackColor, 0xFFFFFFu);
    b.cmdViewStyle.DoClick();
    // A right click opens a new window: nothing to ask.
    b.filList_MouseUp(forms::vbRightButton, 0, 30, 30);
    EXPECT_EQ(RecordingDocument::Opened().size(), 2u);
    EXPECT_EQ(RecordingDocument::Asks(), asks);
    // The user lets the image go: the file loads.
    RecordingDocument::Keeps() = false;
    b.filList.SetListIndex(png);
    EXPECT_EQ(RecordingDocument::Asks(), asks + 1);
    EXPECT_EQ(RecordingDocument::Loads(), std::vector<std::string>{dir + "pic.png 1"});
    EXPECT_EQ(b.filList.ListIndex(), png);
    EXPECT_TRUE(boxes.empty());
}

// The drive box names the drive of the folder the list is in, from the last folder on (here in
// the home, a drive of its own) and wherever the user or the code has taken it; its following
// opens nothing.
TEST_F(FileBrowser, TheDriveBoxFollowsTheFolder) {
    const std::string home = work.dir + "home", start = home + "/pics";
    std::filesystem::create_directories(start);
    std::filesystem::copy_file(browsefix::Fixtures().Path("pic.bmp"), start + "/pic.bmp");
    testutil::StartPickersIn(keep, home);
    frmOrvikFileBrowser& b = Open(start);
    testutil::WalkDrives({b.DrvList, b.folList, b.filList}, start, home, home, work.dir + "elsewhere", boxes);
    EXPECT_TRUE(RecordingDocument::Opened().empty());
    EXPECT_TRUE(RecordingDocument::Loads().empty());
}

TEST_F(FileBrowser, TIFFNeverReachesTheLoaderWithoutTheImagingLibrary) {
    keep.Keep(basOrvikMain::GDIplusAvailable);
    basOrvikMain::GDIplusAvailable = 0;
    const std::string dir = Folder({"pic.tif", "pic.bmp"});
    frmOrvikFileBrowser& b = Open(dir);
    EXPECT_EQ(b.cboPattern.ListCount(), 12);  // no TIFF pattern
    b.filList.SetPattern("*.tif;*.bmp");
    b.filList.SetListIndex(Index(b, "pic.tif"));
    EXPECT_TRUE(RecordingDocument::Opened().empty());
    EXPECT_FALSE(boxes.empty());
}

TEST_F(FileBrowser, ThumbnailsOfAFolderOfEveryFormat) {
    const std::vector<std::string> files = {"pic.bmp", "pic.gif", "pic.jpg", "pic.png", "pic.tif", "pic.tga",
                                            "pic.pcx", "pic.wmf", "pic.emf", "pic.cur", "pic.ani", "pair.ico",
                                            "broken.jpg"};
    const std::string dir = Folder(files);
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "160x40", "xc:#00FF00", dir + "long_name_of_a_banner.png"}), 0);
    frmOrvikFileBrowser& b = Open(dir);
    ASSERT_EQ(b.filList.ListCount(), 14);
    b.cmdViewStyle.DoClick();
    EXPECT_TRUE(b.InThumbnailView());
    EXPECT_EQ(b.Width(), frmOrvikFileBrowser::kThumbWidth);
    EXPECT_EQ(b.lblPanelCount.Caption(), "Total:  1 panel");
    EXPECT_EQ(b.txbPanelNum.Text(), "1");
    EXPECT_EQ(b.optThumbnail.Count(), 14);
    EXPECT_FALSE(b.cmdNext.Enabled());
    EXPECT_FALSE(b.fraCover.Visible());
    test_keep_up::KeepUp(b.Widget(), "frmOrvikFileBrowser_thumbnails");
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(b.filList.List(i));
        EXPECT_TRUE(b.optThumbnail[i].Visible());
        EXPECT_EQ(b.optThumbnail[i].Tag, b.filList.List(i));
        EXPECT_EQ(b.optThumbnail[i].Picture().Width(), 80);
        // The button shows the black outline, whatever format the picture came from.
        EXPECT_TRUE(ShowsOutline(b.optThumbnail[i].Widget()->grab().toImage()));
    }
    const int banner = Index(b, "long_name_of_a_banner.png");
    EXPECT_EQ(b.optThumbnail[banner].Caption(), "long_name_of ...");
    // Four 108-pixel cells a row.
    EXPECT_EQ(b.ThumbColumns, 4);
    EXPECT_EQ(b.optThumbnail[5].Left(), PixelsToTwips(108));
    EXPECT_EQ(b.optThumbnail[5].Top(), PixelsToTwips(108));

    // The thumbnail of a picture: fitted, centred, outlined; a bad file: "Invalid".
    ASSERT_TRUE(b.ComposeThumbnail(dir + "long_name_of_a_banner.png"));
    EXPECT_EQ(b.picTemp.Point(40, 29), 0xFFFFFF);
    EXPECT_EQ(b.picTemp.Point(40, 30), 0x00FF00);
    EXPECT_EQ(b.picTemp.Point(40, 49), 0x00FF00);
    EXPECT_EQ(b.picTemp.Point(40, 50), 0xFFFFFF);
    EXPECT_EQ(b.picTemp.Point(0, 40), 0x000000);
    EXPECT_EQ(b.picTemp.Point(79, 79), 0x000000);
    ASSERT_TRUE(b.ComposeThumbnail(dir + "pic.png"));  // smaller than the cell: its own size
    EXPECT_EQ(b.picTemp.Point(20, 25), 0x0000FF);
    EXPECT_EQ(b.picTemp.Point(19, 25), 0xFFFFFF);
    EXPECT_EQ(b.picTemp.Point(59, 54), 0xFF0000);
    EXPECT_FALSE(b.ComposeThumbnail(dir + "broken.jpg"));
    int ink = 0;
    for (int y = 32; y < 46; ++y)
        for (int x = 22; x < 60; ++x) ink += b.picTemp.Point(x, y) == 0x000000;
    EXPECT_GT(ink, 20);  // "Invalid"
    EXPECT_FALSE(b.ComposeThumbnail(dir + "gone.png"));
}

// Leaving the thumbnails, by "List Only" or the strip's X, gives the list the focus; with nothing
// selected that selects nothing and opens nothing.
TEST_F(FileBrowser, LeavingTheThumbnailsWithNothingSelectedOpensNothing) {
    frmOrvikFileBrowser& b = Open(Folder({"pic.bmp", "pic.gif", "pic.jpg"}));
    ASSERT_EQ(b.filList.ListIndex(), -1);
    b.Window()->activateWindow();
    forms::DoEvents();
    for (forms::CommandButton* out : {&b.cmdViewStyle, &b.cmdCloseThumbnail}) {
        b.cmdViewStyle.DoClick();
        ASSERT_TRUE(b.InThumbnailView());
        out->DoClick();
        forms::DoEvents();
        EXPECT_FALSE(b.InThumbnailView());
        EXPECT_TRUE(b.filList.Widget()->hasFocus());
        EXPECT_EQ(b.filList.ListIndex(), -1);
    }
    EXPECT_EQ(RecordingDocument::Opened(), std::vector<std::string>{});
    EXPECT_EQ(RecordingDocument::Loads(), std::vector<std::string>{});
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FileBrowser, PagingThroughPanels) {
    const std::string dir = Folder({});
    for (int i = 0; i < 33; ++i)
        std::filesystem::copy_file(browsefix::Fixtures().Path("pic.bmp"), dir + "p" + std::to_string(100 + i) + ".bmp");
    frmOrvikFileBrowser& b = Open(dir);
    b.cmdViewStyle.DoClick();
    EXPECT_EQ(b.lblPanelCount.Caption(), "Total:  2 panels");
    EXPECT_EQ(b.optThumbnail.Count(), 32);
    EXPECT_TRUE(b.cmdNext.Enabled());
    EXPECT_FALSE(b.cmdPrev.Enabled());
    b.cmdUp_Click();  // greyed for the user
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().prompt, "This is the first panel.");
    b.cmdNext.DoClick();
    EXPECT_EQ(b.CurrentPanel, 2);
    EXPECT_EQ(b.txbPanelNum.Text(), "2");
    EXPECT_EQ(b.ThumbsOnPanel, 1);
    EXPECT_EQ(b.optThumbnail.Count(), 1);
    EXPECT_FALSE(b.cmdNext.Enabled());
    b.cmdDown_Click();
    EXPECT_EQ(boxes.back().prompt, "This is the last panel.");
    EXPECT_EQ(boxes.back().title, "Orvik Vevud & Ivedazir AVU Zodere");
    // A number beyond the panels draws nothing.
    b.txbPanelNum.SetText("3");
    b.cmdGo.DoClick();
    EXPECT_FALSE(b.optThumbnail[0].Visible());
    EXPECT_EQ(b.CurrentPanel, 3);
    // After Down without Go, a thumbnail still opens the file under it.
    b.txbPanelNum.SetText("1");
    b.cmdGo.DoClick();
    b.cmdDown_Click();  // Go left the buttons as they were
    EXPECT_EQ(b.txbPanelNum.Text(), "2");
    b.optThumbnail[3].UserMouseDown(forms::vbLeftButton, 0, 10, 10);
    b.optThumbnail[3].UserMouseUp(forms::vbLeftButton, 0, 10, 10);
    ASSERT_EQ(RecordingDocument::Opened().size(), 1u);
    EXPECT_EQ(RecordingDocument::Opened()[0].substr(0, 2 + dir.size() + 8), "5 " + dir + "p103.bmp");
    // The left click keeps the thumbnail view and leaves the thumbnail highlighted.
    EXPECT_TRUE(b.InThumbnailView());
    EXPECT_EQ(b.HighlightedThumb, 3);
    EXPECT_EQ(b.optThumbnail[3].BackColor, frmOrvikFileBrowser::kHighlight);
    // A right click highlights and selects without opening; the menu opens a new window.
    std::vector<std::string> items;
    forms::SetPopupMenuHook([&](forms::Menu& m) {
        EXPECT_EQ(b.filList.ListIndex(), 7);
        EXPECT_EQ(b.optThumbnail[3].BackColor, 0xFFFFFFu);
        EXPECT_EQ(b.optThumbnail[7].BackColor, frmOrvikFileBrowser::kHighlight);
        EXPECT_EQ(RecordingDocument::Opened().size(), 1u);
        for (forms::Menu* it : m.Items()) items.push_back(it->Caption() + (it->Enabled() ? "" : " (off)"));
        m.Items()[0]->DoClick();
    });
    // As the user clicks: the button's own mouse-up opens the window that re-docks the browser.
    b.optThumbnail[7].UserMouseDown(forms::vbRightButton, 0, 10, 10);
    b.optThumbnail[7].UserMouseUp(forms::vbRightButton, 0, 10, 10);
    ASSERT_EQ(items.size(), 12u);
    EXPECT_EQ(items[7], "Delete &Floder (off)");
    EXPECT_EQ(items[0], "&Load To New Window");
    EXPECT_EQ(RecordingDocument::Opened().size(), 2u);
    // The new window docks, and the browser returns to its list; the thumbnail whose event it
    // was is still there until the event has ended.
    EXPECT_FALSE(b.InThumbnailView());
    EXPECT_FALSE(b.optThumbnail[7].Visible());
    b.cmdViewStyle.DoClick();
    b.cmdCloseThumbnail.DoClick();
    EXPECT_FALSE(b.InThumbnailView());
}

TEST_F(FileBrowser, PreviousAndNextFileWrapAround) {
    frmOrvikFileBrowser& b = Open(Folder({"pic.bmp", "pic.gif", "pic.png"}));
    b.filList.SetListIndex(2);
    RecordingDocument::Opened().clear();
    b.cmdUpDown[1].DoClick();
    EXPECT_EQ(b.filList.ListIndex(), 0);
    b.cmdUpDown[0].DoClick();
    EXPECT_EQ(b.filList.ListIndex(), 2);
    EXPECT_EQ(RecordingDocument::Loads().size(), 2u);  // each choice loads into the document
}

// Closing while a panel is drawn waits for the panel's loop, which still holds the buttons.
TEST_F(FileBrowser, AClosingDuringThePanelWaitsForIt) {
    const std::string dir = Folder({"pic.bmp", "pic.gif", "pic.jpg", "pic.png", "pic.tif", "pic.tga"});
    frmOrvikFileBrowser& b = Open(dir);
    bool asked = false, stillLoaded = false;
    {
        browsefix::DuringEvents close([&] {
            if (!b.ThumbsDrawing) return false;
            asked = true;
            b.cmdClose.DoClick();
            stillLoaded = b.Loaded();
            return true;
        });
        b.cmdViewStyle.DoClick();
    }
    EXPECT_TRUE(asked);
    EXPECT_TRUE(stillLoaded);
    EXPECT_FALSE(forms::IsFormLoaded<frmOrvikFileBrowser>());
}

TEST_F(FileBrowser, TheSlideShowCommandConfirmsRunsAndSelectsTheLastSlide) {
    const std::string dir = Folder({"pic.bmp", "pic.gif", "pic.png"});
    frmOrvikFileBrowser& b = Open(dir);
    b.cboSlideSize.SetListIndex(2);
    b.cboSlideStyle.SetListIndex(4);
    b.cboSlidePace.SetListIndex(1);
    EXPECT_EQ(basOrvikMain::SlideSize, 2);
    EXPECT_EQ(basOrvikMain::SlideStyle, 4);
    EXPECT_EQ(basOrvikMain::SlidePace, 1);
    EXPECT_EQ(b.cboSlideSize.ToolTipText(), "Fixed size per first picture");
    answer = forms::vbNo;
    b.cmdSlideShow.DoClick();
    EXPECT_EQ(boxes.back().prompt,
              "Selected settings:  \r\n\r\n   Size:   Uniform size per starting frame.\r\n   Display style:   Curtain\r\n"
              "   Pace factor:   2\r\n   Background music:   (File OrvikSlide.hcl not found.)\r\n\r\nProceed to slide show?");
    EXPECT_EQ(boxes.back().flags, forms::vbQuestion | forms::vbYesNo);
    testutil::WriteFile(work.dir + "OrvikSlide.hcl", {'R', 'I', 'F', 'F'});
    b.filList.SetListIndex(1);
    answer = forms::vbYes;
    int shown = 0;
    forms::SetModalFormHook([&](forms::Form& form) {
        auto& show = dynamic_cast<frmOrvikFileBrowserSlide&>(form);
        ++shown;
        EXPECT_FALSE(b.Visible());
        EXPECT_EQ(show.cboFile.ListCount(), 3);
        show.Timer1.Fire();  // the start picture again
        show.Timer1.Fire();  // the next one
        EXPECT_EQ(show.CurrentIndex, 2);
        show.cmdSlideControl[6].DoClick();
    });
    const size_t loads = RecordingDocument::Loads().size();
    b.cmdSlideShow.DoClick();
    EXPECT_NE(boxes.back().prompt.find("Play file OrvikSlide.hcl."), std::string::npos);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(b.Visible());
    EXPECT_EQ(b.filList.ListIndex(), 2);
    EXPECT_EQ(RecordingDocument::Loads().size(), loads);  // selected without loading
    // Size "Original Size" forces the style back to Ordinary.
    b.cboSlideSize.SetListIndex(0);
    EXPECT_EQ(basOrvikMain::SlideStyle, 0);
    EXPECT_FALSE(b.cboSlideStyle.Enabled());
}

TEST_F(FileBrowser, TheFullScreenCommandWalksTheListAndHandsThePositionBack) {
    frmOrvikFileBrowser& empty = Open(Folder({}));
    empty.cmdFullScreenView.DoClick();
    EXPECT_EQ(boxes.back().prompt, "Current folder does not have any supported graphics file.");
    forms::Unload(empty);
    frmOrvikFileBrowser& b = Open(Folder({"pic.bmp", "pic.gif", "pic.png"}));
    b.filList.SetListIndex(0);
    forms::SetModalFormHook([&](forms::Form& form) {
        auto& view = dynamic_cast<frmOrvikFullScreenView&>(form);
        EXPECT_TRUE(view.BrowseMode);
        view.KeyReleased('N');
        view.KeyReleased('N');
        view.KeyReleased(forms::vbKeyEscape);
    });
    b.cmdFullScreenView.DoClick();
    EXPECT_EQ(b.filList.ListIndex(), 2);
    // Closed other than by its exit, the viewer hands nothing back.
    b.filList.SetListIndex(0);
    forms::SetModalFormHook([&](forms::Form& form) {
        dynamic_cast<frmOrvikFullScreenView&>(form).KeyReleased('N');
        forms::Unload(form);
    });
    b.cmdFullScreenView.DoClick();
    EXPECT_EQ(b.filList.ListIndex(), 0);
}

}  // namespace

}  // namespace test_frmOrvikFileBrowser

// The full-screen viewer shown by name with a caller's picture and from the file browser: where
// the fitted and the actual-size picture go, the size buttons, rotation, half-tone, stepping
// through the browser's files past unreadable ones, and the position handed back.
#include "browse/frmOrvikFullScreenView.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain_formats.h"
#include "app/basOrvikMain_state.h"
#include "app/picture_file_loader.h"
#include "browse/basBrowseWindows.h"
#include "browse/frmOrvikFileBrowser.h"
#include "codecs/gif_imaging_hook.h"
#include "platform/basic/numeric.h"
#include "tests/browse/browse_fixture.h"
#include "tests/test_util/keep_up.h"
#include "tests/test_util/named_windows.h"
#include "tests/test_util/process_state.h"

namespace test_frmOrvikFullScreenView {

namespace {

constexpr uint32_t kGrey = 0x808080, kPicture = 0x3060C0;

int ScreenW() { return forms::TwipsToPixels(forms::Screen::Width()); }
int ScreenH() { return forms::TwipsToPixels(forms::Screen::Height()); }

// The fitted size of w x h in the area, as the viewer's rule gives it (enlarging too).
void Fit(int w, int h, int aw, int ah, int& fw, int& fh) {
    const float rx = float(aw) / float(w), ry = float(ah) / float(h);
    if (rx >= ry) {
        fh = ah;
        fw = basic::CLng(double(ry) * w);
    } else {
        fw = aw;
        fh = basic::CLng(double(rx) * h);
    }
}

class FullScreenView : public ::testing::Test {
protected:
    void SetUp() override {
        InstallGIFIntoImaging();
        testutil::KeepNamedWindows(keep);
        browsefix::KeepBrowseState(keep, work.dir);
        basBrowseWindows::RegisterBrowseWindows();
        forms::SetMsgBoxHook([this](const std::string& p, const std::string&, int) {
            boxes.push_back(p);
            return answers.empty() ? forms::vbOK : Next();
        });
    }
    void TearDown() override {
        forms::SetModalFormHook(nullptr);
        forms::SetMsgBoxHook(nullptr);
        forms::UnloadAll();
        keep.Now();
    }
    int Next() {
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    // Shows the viewer with a w x h picture of one colour from a caller.
    void ShowPicture(int w, int h, const std::function<void(frmOrvikFullScreenView&)>& drive) {
        clsDIB picture;
        ASSERT_TRUE(picture.CreateBlankDIB(w, h, 32, kPicture));
        bool shown = false;
        forms::SetModalFormHook([&](forms::Form& form) {
            shown = true;
            auto& v = dynamic_cast<frmOrvikFullScreenView&>(form);
            test_keep_up::KeepUp(v.Widget(), "frmOrvikFullScreenView");
            drive(v);
        });
        ASSERT_TRUE(basOrvikMain::ShowNamedWindow<clsDIB>("frmOrvikFullScreenView", picture));
        EXPECT_TRUE(shown);
        // The viewer turned its own copy.
        EXPECT_EQ(picture.DIBWidth(), w);
    }
    // The browser shown on a folder of a red a.png, a green b.png, an unreadable c.png and a blue
    // d.png, the last selected.
    void BrowseFourFilesOnTheLast(frmOrvikFileBrowser& browser) {
        for (auto [name, colour] : {std::pair{"a.png", "#FF0000"}, std::pair{"b.png", "#00FF00"}, std::pair{"d.png", "#0000FF"}})
            ASSERT_EQ(testutil::RunTool({"convert", "-size", "30x20", std::string("xc:") + colour, work.dir + name}), 0);
        testutil::WriteFile(work.dir + "c.png", {'b', 'a', 'd'});
        basOrvikMain::FileBrowseFolder = work.dir;
        browser.Show(forms::Modeless);
        ASSERT_EQ(browser.filList.ListCount(), 4);
        browser.SelectWithoutLoading(3);
    }
    testutil::Restore keep;
    testutil::WorkFolder work{"orvik_fullscreen_"};
    std::vector<std::string> boxes;
    std::vector<int> answers;
};

TEST_F(FullScreenView, ASmallPictureFittedAndAtItsActualSize) {
    ShowPicture(100, 50, [&](frmOrvikFullScreenView& v) {
        EXPECT_FALSE(v.BrowseMode);
        EXPECT_TRUE(v.TopMost());
        EXPECT_EQ(v.AreaWidth, ScreenW());
        EXPECT_EQ(v.AreaHeight, ScreenH() - 50);
        int fw = 0, fh = 0;
        Fit(100, 50, v.AreaWidth, v.AreaHeight, fw, fh);
        EXPECT_EQ(v.picFullSize.InnerWidthPixels(), fw);
        EXPECT_EQ(v.picFullSize.InnerHeightPixels(), fh);
        EXPECT_EQ(forms::TwipsToPixels(v.picFullSize.Left()), basic::CLng((ScreenW() - fw) / 2.0));
        EXPECT_EQ(forms::TwipsToPixels(v.picFullSize.Top()), basic::CLng((ScreenH() - fh - 50) / 2.0) + 28);
        EXPECT_EQ(v.picFullSize.Point(fw / 2, fh / 2), kPicture);
        EXPECT_TRUE(v.cmdSize[0].Enabled());
        EXPECT_FALSE(v.cmdSize[1].Enabled());
        EXPECT_FALSE(v.cmdNext.Enabled());
        EXPECT_FALSE(v.lblRemarks.Visible());
        EXPECT_EQ(v.lblInfo.Caption(), "( Reminder:  If to browse images in folder, invoke from \"Browse To Load\" panel )");
        // At its actual size in the same box, its place truncated to whole pixels.
        v.cmdSize[0].DoClick();
        const int x = (fw - 100) / 2, y = (fh - 50) / 2;
        EXPECT_EQ(v.picFullSize.InnerWidthPixels(), fw);
        EXPECT_EQ(v.picFullSize.Point(x, y), kPicture);
        EXPECT_EQ(v.picFullSize.Point(x + 99, y + 49), kPicture);
        EXPECT_EQ(v.picFullSize.Point(x - 1, y), kGrey);
        EXPECT_EQ(v.picFullSize.Point(x + 100, y + 49), kGrey);
        EXPECT_FALSE(v.cmdSize[0].Enabled());
        EXPECT_TRUE(v.cmdSize[1].Enabled());
        // Turned, it stays at its actual size.
        v.cmdRotateRight.DoClick();
        EXPECT_EQ(v.cDIB.DIBWidth(), 50);
        EXPECT_EQ(v.ActualSizeMode, -1);
        int rw = 0, rh = 0;
        Fit(50, 100, v.AreaWidth, v.AreaHeight, rw, rh);
        EXPECT_EQ(v.picFullSize.Point((rw - 50) / 2 + 25, (rh - 100) / 2 + 50), kPicture);
        EXPECT_EQ(v.picFullSize.Point((rw - 50) / 2 - 1, (rh - 100) / 2 + 50), kGrey);
        // Half-tone: the choice outlives the viewer.
        v.cmdHalfTone.DoClick();
        EXPECT_EQ(basOrvikMain::HalfToneInFullViewScreen, -1);
        v.cmdSize[1].DoClick();
        EXPECT_EQ(v.ActualSizeMode, 0);
        EXPECT_EQ(v.picFullSize.Point(rw / 2, 1), kPicture);
        v.KeyReleased(forms::vbKeyEscape);
        EXPECT_FALSE(v.Loaded());
        EXPECT_EQ(v.LeftAt, -1);  // a picture hands back no list position
    });
}

TEST_F(FullScreenView, APictureLargerThanTheScreenHasNeitherSizeButton) {
    ShowPicture(ScreenW() * 2, 20, [&](frmOrvikFullScreenView& v) {
        EXPECT_FALSE(v.cmdSize[0].Enabled());
        EXPECT_FALSE(v.cmdSize[1].Enabled());
        EXPECT_EQ(v.picFullSize.InnerWidthPixels(), v.AreaWidth);
        v.cmdExit.DoClick();
    });
}

TEST_F(FullScreenView, StepsThroughTheBrowsersFilesPastUnreadableOnes) {
    if (!browsefix::Fixtures().magick) GTEST_SKIP() << "ImageMagick's convert is needed for the fixtures";
    frmOrvikFileBrowser& browser = forms::Default<frmOrvikFileBrowser>();
    ASSERT_NO_FATAL_FAILURE(BrowseFourFilesOnTheLast(browser));
    auto view = [&](const std::function<void(frmOrvikFullScreenView&)>& drive) {
        forms::SetModalFormHook([&](forms::Form& form) { drive(dynamic_cast<frmOrvikFullScreenView&>(form)); });
        const int left = frmOrvikFullScreenView::ShowFor(browser);
        forms::SetModalFormHook(nullptr);
        return left;
    };
    int left = view([&](frmOrvikFullScreenView& v) {
        EXPECT_TRUE(v.BrowseMode);
        EXPECT_TRUE(v.lblRemarks.Visible());
        const std::string info = v.lblInfo.Caption(), tail = "d.png    30 x 20      [ 4 / 4 ]";
        EXPECT_EQ(info.substr(info.size() - tail.size()), tail);
        v.KeyReleased('N');  // the last wraps to the first
        EXPECT_EQ(v.cboFile.ListIndex(), 0);
        EXPECT_EQ(v.cDIB.DIBWidth(), 30);
        v.cmdNext.DoClick();
        // The third is unreadable: the question; Yes tries the one after it.
        answers = {forms::vbOK, forms::vbYes};
        v.cmdNext.DoClick();
        EXPECT_EQ(boxes[boxes.size() - 2], work.dir + "c.png\r\nFailed to load the image file.");
        EXPECT_EQ(boxes.back(), "Continue to try next file, if any?");
        EXPECT_EQ(v.cboFile.ListIndex(), 3);
        // Backwards onto it again, No: the old picture stays while the list stands on it.
        answers = {forms::vbOK, forms::vbNo};
        v.KeyReleased('P');
        EXPECT_EQ(v.cboFile.ListIndex(), 2);
        EXPECT_EQ(uint32_t(gdi::GetPixel(v.cDIB.DIBhDC(), 1, 1)) & 0xFFFFFF, 0xFF0000u);
        v.cmdExit.DoClick();
    });
    EXPECT_EQ(left, 2);
    // Two files, the other one unreadable: previous and next go grey.
    std::filesystem::remove(work.dir + "a.png");
    std::filesystem::remove(work.dir + "d.png");
    browser.filList.Refresh();
    ASSERT_EQ(browser.filList.ListCount(), 2);
    browser.SelectWithoutLoading(0);
    left = view([&](frmOrvikFullScreenView& v) {
        EXPECT_TRUE(v.cmdNext.Enabled());
        answers = {forms::vbOK};
        v.cmdNext.DoClick();
        EXPECT_FALSE(v.cmdNext.Enabled());
        EXPECT_FALSE(v.cmdPrev.Enabled());
        EXPECT_EQ(uint32_t(gdi::GetPixel(v.cDIB.DIBhDC(), 1, 1)) & 0xFFFFFF, 0x00FF00u);
        v.KeyReleased(forms::vbKeyEscape);
    });
    EXPECT_EQ(left, 1);
}

// Exit or Esc while a step loads the next file (its loader lets events run) used to close the
// viewer under the step, which then drew the file into the closed window and kept it; the close
// now waits for the step.
TEST_F(FullScreenView, AnExitDuringAStepWaitsForTheStep) {
    if (!browsefix::Fixtures().magick) GTEST_SKIP() << "ImageMagick's convert is needed for the fixtures";
    frmOrvikFileBrowser& browser = forms::Default<frmOrvikFileBrowser>();
    ASSERT_NO_FATAL_FAILURE(BrowseFourFilesOnTheLast(browser));
    const struct {
        const char* name;
        std::function<void(frmOrvikFullScreenView&)> exit;
    } cases[] = {{"exit button", [](frmOrvikFullScreenView& v) { v.cmdExit.DoClick(); }},
                 {"Esc", [](frmOrvikFullScreenView& v) { v.KeyReleased(forms::vbKeyEscape); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        browser.SelectWithoutLoading(3);
        bool pressed = false, stillLoaded = false;
        forms::SetModalFormHook([&](forms::Form& form) {
            auto& v = dynamic_cast<frmOrvikFullScreenView&>(form);
            browsefix::DuringEvents exit([&] {
                if (!v.Busy) return false;
                pressed = true;
                c.exit(v);
                stillLoaded = v.Loaded();
                return true;
            });
            v.cmdNext.DoClick();  // d wraps to a
        });
        const int left = frmOrvikFullScreenView::ShowFor(browser);
        forms::SetModalFormHook(nullptr);
        frmOrvikFullScreenView& v = forms::Default<frmOrvikFullScreenView>();
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(stillLoaded);
        EXPECT_FALSE(v.Loaded());
        EXPECT_EQ(left, 0);  // the file the step went to
        EXPECT_FALSE(v.cDIB.DIBhDIB());
        EXPECT_FALSE(v.WorkDIB.DIBhDIB());
    }
}

// N and P as the user types them: a step past an unreadable file whose message and question
// are answered with keys moves one file, as the buttons do.
TEST_F(FullScreenView, KeysStepOnceWhenTheBoxesAreAnsweredWithKeys) {
    if (!browsefix::Fixtures().magick) GTEST_SKIP() << "ImageMagick's convert is needed for the fixtures";
    frmOrvikFileBrowser& browser = forms::Default<frmOrvikFileBrowser>();
    ASSERT_NO_FATAL_FAILURE(BrowseFourFilesOnTheLast(browser));
    // Each box is answered with Enter, typed into a window of its own as into a message box.
    QLineEdit box;
    forms::SetMsgBoxHook([&](const std::string& p, const std::string&, int) {
        boxes.push_back(p);
        browsefix::ShownForKeys(&box);
        browsefix::TypeKey(&box, Qt::Key_Return);
        box.hide();
        return answers.empty() ? forms::vbOK : Next();
    });
    bool shown = false;
    forms::SetModalFormHook([&](forms::Form& form) {
        shown = true;
        auto& v = dynamic_cast<frmOrvikFullScreenView&>(form);
        QWidget* keys = browsefix::ShownForKeys(v.Window());
        ASSERT_NE(keys, nullptr);
        ASSERT_EQ(keys->window(), v.Window());
        answers = {forms::vbOK, forms::vbYes};
        browsefix::TypeKey(keys, Qt::Key_P);  // from d past the unreadable c to b
        EXPECT_EQ(boxes.size(), 2u);
        EXPECT_EQ(v.cboFile.ListIndex(), 1);
        EXPECT_EQ(uint32_t(gdi::GetPixel(v.cDIB.DIBhDC(), 1, 1)) & 0xFFFFFF, 0x00FF00u);
        answers = {forms::vbOK, forms::vbNo};
        browsefix::TypeKey(keys, Qt::Key_N);  // onto c again, No: b stays on show
        EXPECT_EQ(boxes.size(), 4u);
        EXPECT_EQ(v.cboFile.ListIndex(), 2);
        EXPECT_EQ(uint32_t(gdi::GetPixel(v.cDIB.DIBhDC(), 1, 1)) & 0xFFFFFF, 0x00FF00u);
        browsefix::TypeKey(keys, Qt::Key_Escape);
    });
    const int left = frmOrvikFullScreenView::ShowFor(browser);
    forms::SetModalFormHook(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(boxes.size(), 4u);
    EXPECT_EQ(left, 2);
}

// The picture loader the floor registers for the dialogs below it (the tile source): a file
// decoded, and a broken one refused with the loader's own message.
TEST_F(FullScreenView, TheRegisteredPictureLoaderDecodesAFileAndSaysWhyOneFails) {
    basOrvikMDIPublic::SupportedPatterns = "*.PNG";
    testutil::Bytes rows;
    for (int y = 0; y < 5; ++y) {
        rows.push_back(0);
        for (int x = 0; x < 7; ++x) rows.insert(rows.end(), {200, 100, 50});
    }
    testutil::WriteFile(work.dir + "tile.png", browsefix::PngFile(7, 5, 8, 2, rows));
    testutil::WriteFile(work.dir + "broken.png", {'b', 'a', 'd'});
    clsDIB dib;
    ASSERT_TRUE(basOrvikMain::LoadPictureFile(work.dir + "tile.png", dib));
    EXPECT_EQ(dib.DIBWidth(), 7);
    EXPECT_EQ(dib.DIBHeight(), 5);
    EXPECT_EQ(gdi::GetPixel(dib.DIBhDC(), 3, 2) & 0xFFFFFF, 0x3264C8u);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(basOrvikMain::LoadPictureFile(work.dir + "broken.png", dib));
    EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace

}  // namespace test_frmOrvikFullScreenView

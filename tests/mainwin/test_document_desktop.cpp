// The main window's Edit > Capture Region From Desktop on the real frame: the desktop window's
// answer opens a new document on the capture, or nothing.
#include <functional>
#include <string>

#include "document/frmDesktop.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/safe_write.h"
#include "platform/win/system.h"
#include "tests/mainwin/frame_fixture.h"

namespace test_document_desktop {

using namespace frame_test;

namespace {

// The fixture swaps the real screen grab for a fixed picture, so what the desktop window captures
// does not depend on the machine. The test opens that window from the frame's menu, works its
// controls from the modal form hook while the menu call is still running, and then counts the
// frame's children to see whether a document was opened.
struct CaptureTest : FrameTest {
    void SetUp() override {
        FrameTest::SetUp();
        win::SetScreenGrabber([](imaging::Picture& out) {
            void* bits = nullptr;
            // A plain 400 by 300 bitmap of one colour; every pixel is written, so no part of the
            // capture is left undefined.
            gdi::HBITMAP bmp = gdi::CreateSection32(400, 300, &bits);
            auto* p = static_cast<uint32_t*>(bits);
            for (int i = 0; i < 400 * 300; ++i) p[i] = 0x3366CC;
            out = imaging::Picture::FromBitmap(bmp);
            return true;
        });
    }
    // Both hooks are set through free functions and would outlive the fixture, so they are cleared
    // here however the test ended.
    void TearDown() override {
        win::SetScreenGrabber(nullptr);
        imaging::SetWriteFailureForTests(nullptr);
        FrameTest::TearDown();
    }
};

}  // namespace

TEST_F(CaptureTest, TheDesktopAnswerOpensANewDocumentOnlyForAHandOver) {
    struct Case {
        const char* what;
        std::function<void(frmDesktop&)> drive;
        bool failWrite;
        bool opened;
    } cases[] = {
        {"load to canvas", [](frmDesktop& d) { d.picDesktop.MouseDown.Raise(1, 0, 40, 80); d.picDesktop.MouseMove.Raise(1, 0, 140, 130); d.picDesktop.MouseUp.Raise(1, 0, 140, 130); d.cmdLoadToCanvas.DoClick(); }, false, true},
        {"clipboard", [](frmDesktop& d) { d.cmdClipboard.DoClick(); }, false, false},
        {"exit", [](frmDesktop& d) { d.cmdExit.DoClick(); }, false, false},
        {"failed hand-over", [](frmDesktop& d) { d.cmdLoadToCanvas.DoClick(); }, true, false},
    };
    frmOrvikmain& f = Frame();
    for (const Case& c : cases) {
        // The hook refers to the current case, so it is set again in each round before the menu is
        // clicked. Modal forms of another type are ignored.
        forms::SetModalFormHook([&](forms::Form& form) {
            if (auto* d = dynamic_cast<frmDesktop*>(&form)) c.drive(*d);
        });
        // Makes each image write fail during the click, so the capture cannot be handed over as a
        // file. It is lifted before the checks, where an ASSERT could leave the test.
        if (c.failWrite) imaging::SetWriteFailureForTests([](const std::string&) { return true; });
        // Documents opened by earlier cases stay open, so only the growth is compared: after "load
        // to canvas" the later cases start one child higher.
        const size_t before = f.Children().size();
        f.mnuEditCaptureRegionFromDesktop.DoClick();
        forms::DoEvents();
        imaging::SetWriteFailureForTests(nullptr);
        EXPECT_TRUE(f.Visible()) << c.what;
        EXPECT_FALSE(basOrvikMain::FileExists(basOrvikMain::TempFolder + frmDesktop::kHandOverFile)) << c.what;
        ASSERT_EQ(f.Children().size(), before + (c.opened ? 1 : 0)) << c.what;
        if (!c.opened) continue;
        frmOrvikPaint* d = Active();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Caption(), "Untitled_DesktopRegion");
        // The drag runs from (40, 80) to (140, 130), a distance of 100 by 50; the expected picture
        // is 2 larger each way, 102 by 52.
        EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 102);
        EXPECT_EQ(d->Viewport.DIB.DIBHeight(), 52);
    }
}

}  // namespace test_document_desktop

// The desktop window on an injected screen picture: the colour pick, the region drag and its
// commands, the results the callers read, and the failure path when no grab is possible. Files
// it writes are read back by ImageMagick and libpng.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "document/frmDesktop.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/clipboard.h"
#include "platform/imaging/safe_write.h"
#include "platform/win/clipboard.h"
#include "platform/win/system.h"
#include "tests/document/document_fixture.h"
#include "tests/test_util/run_tool.h"

namespace test_document_desktop {

using namespace doc_test;

namespace {

// The size is chosen so that both coordinates pass 255, which makes the low bytes of x and y
// repeat across the picture and forces the third colour byte to tell the repeats apart.
constexpr int kW = 640, kH = 480;

// The injected screen: every pixel tells where it is (0x00BBGGRR).
uint32_t ScreenColour(int x, int y) {
    // Red is the low byte of x, green the low byte of y, and blue holds the high parts of both, so
    // no two pixels of the picture share a colour. For (300, 410): red 300 & 255 = 44, green 410 &
    // 255 = 154, blue 1 * 64 + 1 * 16 + 7 = 87, giving 0x579A2C. The added 7 keeps blue above
    // zero, so a real pixel cannot be mistaken for the 0 expected after a cancelled pick.
    return uint32_t(x & 0xFF) | uint32_t(y & 0xFF) << 8 | uint32_t(((x >> 8) * 64 + (y >> 8) * 16 + 7) & 0xFF) << 16;
}

imaging::Picture ScreenPicture() {
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(kW, kH, &bits);
    auto* p = static_cast<uint32_t*>(bits);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint32_t c = ScreenColour(x, y);  // to the bitmap's blue-low order
            // Red and blue change places while green stays: 0x579A2C from ScreenColour is stored
            // as 0x2C9A57. Without the swap every later comparison with ScreenColour would see the
            // two channels exchanged.
            p[size_t(y) * kW + x] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        }
    return imaging::Picture::FromBitmap(bmp);
}

// A BMP or JPEG file as ImageMagick reads it, through a PNG that libpng reads.
bool ReadWithImageMagick(const std::string& path, const std::string& work, imaging::Image& out) {
    const std::string png = work + "im_check.png";
    // An earlier call in the same folder may have left this PNG behind. Removing it first means
    // that a conversion which writes nothing cannot be answered with the previous picture.
    std::remove(png.c_str());
    if (testutil::RunTool({"/usr/bin/convert", path, "-alpha", "off", png}) != 0) return false;
    return imaging::DecodeFile(png, out);
}

// Pixels lie four bytes each in blue, green, red, alpha order with no padding between rows. The
// answer is put together as 0x00BBGGRR, the order ScreenColour uses, and the alpha byte is left
// out. The coordinates are not range checked, so callers assert the image size first.
uint32_t At(const imaging::Image& img, int x, int y) {
    const uint8_t* p = &img.bgra[(size_t(y) * img.width + x) * 4];
    return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
}

// The fixture replaces everything outside the window: the screen, the user and the file picker. A
// test sets drive to the user's actions, calls Run, and then checks the returned request together
// with boxes, saves and the files in the work folder.
struct DesktopTest : DocumentTest {
    // Read at each grab rather than once in SetUp, so a test can turn it off after the hooks are
    // installed.
    bool grabWorks = true;
    std::function<void(frmDesktop&)> drive;
    // Counts the showings of the desktop window that reached the modal hook. Checks placed inside
    // drive prove nothing if the window never got that far, which is why several tests assert this
    // number.
    int driven = 0;
    std::vector<forms::DialogRequest> saves;
    // The path the file picker answers with; empty means that the user cancelled.
    std::string saveAnswer;

    void SetUp() override {
        DocumentTest::SetUp();
        win::InstallClipboard();
        win::SetScreenGrabber([this](imaging::Picture& out) {
            if (!grabWorks) return false;
            out = ScreenPicture();
            return true;
        });
        // The hook stands in for the modal wait: drive runs while the window is up, and showing
        // ends when it returns. Forms of another class are passed over without being counted.
        forms::SetModalFormHook([this](forms::Form& f) {
            auto* d = dynamic_cast<frmDesktop*>(&f);
            if (!d) return;
            ++driven;
            if (drive) drive(*d);
        });
        forms::SetCommonDialogHook([this](const forms::DialogRequest& r) {
            forms::DialogAnswer a;
            // The request is recorded before the answer is decided, so cancelled pickers are
            // counted in saves as well.
            saves.push_back(r);
            a.Cancel = saveAnswer.empty();
            if (!a.Cancel) a.Paths = {saveAnswer};
            return a;
        });
    }
    void TearDown() override {
        // The grabber's lambda holds this fixture's address, so it has to be unhooked before the
        // fixture goes away. The write failure is global too and would otherwise make the writes
        // of the next test fail.
        win::SetScreenGrabber(nullptr);
        imaging::SetWriteFailureForTests(nullptr);
        DocumentTest::TearDown();
    }

    // Shows the window in a mode as the commands do; the request may carry a stale answer.
    DesktopCaptureRequest Run(DesktopMode mode, DesktopCaptureRequest request = {}) {
        // The request is this function's own copy. The window writes its answer into that copy,
        // and the caller gets it back as the return value while its stale original stays as it
        // was.
        request.mode = mode;
        frmDesktop::ShowWithFrameHidden(request);
        return request;
    }
    // Raises the events of a whole left-button drag in the order a user causes them, with one stop
    // halfway, so that the band is moved at least once before it reaches its final place. The
    // points may be given in either direction.
    static void Drag(frmDesktop& d, int x1, int y1, int x2, int y2) {
        d.picDesktop.MouseDown.Raise(forms::vbLeftButton, 0, x1, y1);
        d.picDesktop.MouseMove.Raise(forms::vbLeftButton, 0, (x1 + x2) / 2, (y1 + y2) / 2);
        d.picDesktop.MouseMove.Raise(forms::vbLeftButton, 0, x2, y2);
        d.picDesktop.MouseUp.Raise(forms::vbLeftButton, 0, x2, y2);
    }
    std::string HandOver() const { return basOrvikMain::TempFolder + frmDesktop::kHandOverFile; }
};

const char* kWholeScreen = "No region selected yet.  Take screenful image?";

}  // namespace

// ---- Colour pick (mode 1) ----

TEST_F(DesktopTest, ColourPickAnswersByButtonAndShift) {
    // The third row adds Ctrl to Shift, so the Shift bit has to be tested by mask and not by
    // equality; it also picks the last pixel of the screen. The middle-button row holds Shift and
    // still expects no second colour, because nothing was picked.
    struct Case {
        int button, shift, x, y;
        bool picked, second;
    } cases[] = {
        {forms::vbLeftButton, 0, 10, 20, true, false},
        {forms::vbLeftButton, forms::vbShiftMask, 300, 410, true, true},
        {forms::vbLeftButton, forms::vbShiftMask | forms::vbCtrlMask, 639, 479, true, true},
        {forms::vbRightButton, 0, 10, 20, false, false},
        {forms::vbMiddleButton, forms::vbShiftMask, 10, 20, false, false},
    };
    for (const Case& c : cases) {
        // A stale answer, which the window must not leave standing.
        DesktopCaptureRequest stale;
        stale.picked = true;
        stale.secondColour = true;
        stale.colour = 7;
        drive = [&](frmDesktop& d) {
            EXPECT_EQ(d.ScreenWidth(), kW);
            EXPECT_EQ(d.ScreenHeight(), kH);
            EXPECT_FALSE(d.picToolBar.Visible());
            EXPECT_TRUE(d.TopMost());
            EXPECT_TRUE(d.FullScreen());
            EXPECT_EQ(d.BorderStyle, 0);
            EXPECT_EQ(d.picDesktop.MousePointer(), forms::vbCustom);
            d.picDesktop.MouseDown.Raise(c.button, c.shift, c.x, c.y);
            d.picDesktop.MouseUp.Raise(c.button, c.shift, c.x, c.y);
            // Holds for every row: releasing a button closes the window whether or not a colour
            // was picked.
            EXPECT_FALSE(d.Loaded());
        };
        const DesktopCaptureRequest r = Run(DesktopMode::ColorPicker, stale);
        EXPECT_EQ(r.picked, c.picked) << c.x;
        EXPECT_EQ(r.secondColour, c.second) << c.x;
        // On a cancelled pick the stale 7 has to be gone as well, not just the picked flag.
        EXPECT_EQ(r.colour, c.picked ? ScreenColour(c.x, c.y) : 0u) << c.x;
        EXPECT_EQ(r.handOver, "") << c.x;
        EXPECT_TRUE(frame->Visible());
        EXPECT_FALSE(forms::IsFormLoaded<frmDesktop>());
    }
    EXPECT_EQ(driven, 5);
}

TEST_F(DesktopTest, EscapeAndExitCloseAsCancelledInEitherMode) {
    for (DesktopMode mode : {DesktopMode::ColorPicker, DesktopMode::RegionCapture}) {
        for (bool escape : {true, false}) {
            if (!escape && mode == DesktopMode::ColorPicker) continue;  // no tool bar there
            DesktopCaptureRequest stale;
            // A path left in the request would make a caller open an old capture, so it must be
            // emptied on a cancelled close too.
            stale.handOver = "left from before";
            stale.picked = true;
            drive = [&](frmDesktop& d) {
                if (escape) {
                    int key = forms::vbKeyEscape;
                    d.KeyWentDown(key, 0);
                } else {
                    d.cmdExit.DoClick();
                }
            };
            const DesktopCaptureRequest r = Run(mode, stale);
            EXPECT_FALSE(r.picked);
            EXPECT_EQ(r.mode, mode);
            EXPECT_FALSE(forms::IsFormLoaded<frmDesktop>());
            // Either mode empties the answer at load: nothing is handed over.
            EXPECT_EQ(r.handOver, "");
        }
    }
}

// The document's colour command end to end: the picked colour lands in the first swatch and the
// canvas, a Shift pick in the second swatch.
TEST_F(DesktopTest, DocumentColourPickTakesThePickedColour) {
    frmOrvikPaint* doc = NewBlank();
    ASSERT_NE(doc, nullptr);
    frame->drawingColor[0] = 0x111111u;
    frame->drawingColor[1] = 0xEEEEEEu;
    // Only the release is raised here, without a press before it, so the pick has to be taken on
    // mouse up.
    drive = [](frmDesktop& d) { d.picDesktop.MouseUp.Raise(forms::vbLeftButton, 0, 33, 44); };
    doc->Do_cmdColorPickDesktop();
    EXPECT_EQ(uint32_t(frame->drawingColor[0]), ScreenColour(33, 44));
    EXPECT_EQ(doc->Viewport.ColorToUse(), ScreenColour(33, 44));
    drive = [](frmDesktop& d) { d.picDesktop.MouseUp.Raise(forms::vbLeftButton, forms::vbShiftMask, 500, 300); };
    doc->Do_cmdColorPickDesktop();
    EXPECT_EQ(uint32_t(frame->drawingColor[1]), ScreenColour(500, 300));
    // The Shift pick goes to the second swatch alone; the canvas goes on drawing with the colour
    // of the first pick.
    EXPECT_EQ(doc->Viewport.ColorToUse(), ScreenColour(33, 44));
    EXPECT_TRUE(frame->Visible());
}

// ---- No grab possible ----

TEST_F(DesktopTest, WithoutAScreenGrabTheWindowClosesAtOnceAndNothingIsPicked) {
    grabWorks = false;
    for (DesktopMode mode : {DesktopMode::ColorPicker, DesktopMode::RegionCapture}) {
        DesktopCaptureRequest stale;
        stale.picked = true;
        stale.colour = 0x00FF00;
        // The path is the real hand-over path, the one value a caller could mistake for a fresh
        // capture.
        stale.handOver = HandOver();
        const DesktopCaptureRequest r = Run(mode, stale);
        EXPECT_FALSE(r.picked);
        EXPECT_EQ(r.handOver, "");
        EXPECT_EQ(r.mode, mode);  // unchanged
        EXPECT_FALSE(forms::IsFormLoaded<frmDesktop>());
    }
    EXPECT_EQ(driven, 0);  // never waited for the user
    frmOrvikPaint* doc = NewBlank();
    ASSERT_NE(doc, nullptr);
    frame->drawingColor[0] = 0x111111u;
    // The same failure seen from the document's command: with picked false it must leave the
    // swatch alone, and the frame hidden for the grab must be back.
    doc->Do_cmdColorPickDesktop();
    EXPECT_EQ(uint32_t(frame->drawingColor[0]), 0x111111u);
    EXPECT_TRUE(frame->Visible());
}

// ---- Region capture (mode 2) ----

TEST_F(DesktopTest, ADragIsOrderedAndLoadToCanvasHandsOverExactlyItsPixels) {
    drive = [&](frmDesktop& d) {
        EXPECT_TRUE(d.picToolBar.Visible());
        EXPECT_EQ(d.ToolBarOffset(), frmDesktop::kToolBarHeight + 1);
        EXPECT_EQ(d.cboFileFormat.Text(), "JPG");
        EXPECT_FALSE(d.cmdUpDown[1].Enabled());
        // The drag runs down and to the left, so only the x values arrive in the wrong order: 300
        // to 100 must be stored as X1 = 100 and X2 = 300, while y is already ordered.
        d.picDesktop.MouseDown.Raise(forms::vbLeftButton, 0, 300, 200);
        d.picDesktop.MouseMove.Raise(forms::vbLeftButton, 0, 100, 400);
        EXPECT_TRUE(d.Dragging());
        // The band shows on the copy: its first dash in the dark grey of phase 0 or the light one.
        const int64_t band = d.picDesktop.Point(100, 200);
        // Neither grey can come from the picture itself: its blue byte is one of 7, 23, 71, 87,
        // 135 or 151, never 0x60 (96) or 0xC0 (192). A match therefore proves that the band was
        // drawn.
        EXPECT_TRUE(band == 0x606060 || band == 0xC0C0C0) << band;
        d.picDesktop.MouseUp.Raise(forms::vbLeftButton, 0, 100, 400);
        EXPECT_TRUE(d.RegionDone());
        EXPECT_EQ(d.X1(), 100);
        EXPECT_EQ(d.Y1(), 200);
        EXPECT_EQ(d.X2(), 300);
        EXPECT_EQ(d.Y2(), 400);
        d.cmdLoadToCanvas.DoClick();
    };
    const DesktopCaptureRequest r = Run(DesktopMode::RegionCapture);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(r.picked);
    ASSERT_EQ(r.handOver, HandOver());
    imaging::Image img;
    ASSERT_TRUE(ReadWithImageMagick(HandOver(), work.dir, img));
    // The capture reaches one pixel past X2 and Y2, so a side measures X2 - X1 + 2: 300 - 100 + 2
    // = 202, covering screen columns 100 to 301.
    ASSERT_EQ(img.width, 202);
    ASSERT_EQ(img.height, 202);
    // Mismatches are counted and checked once, since a shifted capture would otherwise report up
    // to 40,804 separate failures.
    int wrong = 0;
    for (int y = 0; y < 202; ++y)
        for (int x = 0; x < 202; ++x) wrong += At(img, x, y) != ScreenColour(100 + x, 200 + y);
    EXPECT_EQ(wrong, 0);  // no band in the capture
}

TEST_F(DesktopTest, ASmallDragLeavesNoRegionAndTheCommandsAskForTheWholeScreen) {
    struct Case {
        int answer;
        bool written;
    } cases[] = {{forms::vbYes, true}, {forms::vbNo, false}};
    for (const Case& c : cases) {
        boxes.clear();
        answer = [&](const std::string&) { return c.answer; };
        // The Yes pass leaves a real file at this path. Without removing it, the check in the No
        // pass that nothing was written would find the file of the pass before.
        std::remove(HandOver().c_str());
        drive = [&](frmDesktop& d) {
            // The drag is 200 pixels tall but only 1 wide, so being too narrow in one direction is
            // enough to leave no region.
            Drag(d, 100, 100, 101, 300);
            EXPECT_FALSE(d.RegionDone());
            d.cmdLoadToCanvas.DoClick();
            // Answered No the window stays for the user.
            EXPECT_EQ(d.Loaded(), !c.written);
        };
        const DesktopCaptureRequest r = Run(DesktopMode::RegionCapture);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], kWholeScreen);
        if (!c.written) {
            EXPECT_FALSE(basOrvikMain::FileExists(HandOver()));
            EXPECT_EQ(r.handOver, "");
            continue;
        }
        EXPECT_EQ(r.handOver, HandOver());
        imaging::Image img;
        ASSERT_TRUE(ReadWithImageMagick(HandOver(), work.dir, img));
        ASSERT_EQ(img.width, kW);
        ASSERT_EQ(img.height, kH);
        EXPECT_EQ(At(img, 0, 0), ScreenColour(0, 0));
        EXPECT_EQ(At(img, 100, 150), ScreenColour(100, 150));  // under the little band: none kept
        EXPECT_EQ(At(img, kW - 1, kH - 1), ScreenColour(kW - 1, kH - 1));
    }
}

// A failed hand-over must not pass for a capture: the old work file goes first and the answer is
// cancelled, so the callers open nothing.
TEST_F(DesktopTest, AFailedLoadToCanvasRemovesTheOldWorkFileAndAnswersCancelled) {
    {
        // The old content sits at the very path the window hands over, so a caller given that path
        // after the failure would load an earlier capture as if it were new.
        std::ofstream stale(HandOver(), std::ios::binary);
        stale << "an earlier capture";
    }
    imaging::SetWriteFailureForTests([](const std::string&) { return true; });
    drive = [&](frmDesktop& d) {
        Drag(d, 50, 60, 150, 160);
        d.cmdLoadToCanvas.DoClick();
    };
    const DesktopCaptureRequest r = Run(DesktopMode::RegionCapture);
    EXPECT_EQ(r.handOver, "");
    EXPECT_FALSE(basOrvikMain::FileExists(HandOver()));
}

// The region's size follows the same rule as the file hand-over: 60 - 20 + 2 = 42 wide and 130 -
// 100 + 2 = 32 high. The last pixel (41, 31) is therefore screen pixel (61, 131).
TEST_F(DesktopTest, CopyToClipboardPutsTheRegionThereAndAnswersCancelled) {
    drive = [&](frmDesktop& d) {
        Drag(d, 20, 100, 60, 130);
        d.cmdClipboard.DoClick();
    };
    const DesktopCaptureRequest r = Run(DesktopMode::RegionCapture);
    EXPECT_EQ(r.handOver, "");
    imaging::ClipboardService* cb = imaging::Clipboard();
    ASSERT_NE(cb, nullptr);
    imaging::Picture pic;
    ASSERT_TRUE(cb->GetImage(pic));
    ASSERT_EQ(pic.Width(), 42);
    ASSERT_EQ(pic.Height(), 32);
    // GetPixel works on a device context, so the bitmap is selected into a memory one. It returns
    // 0x00BBGGRR, which compares directly with ScreenColour.
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    gdi::HGDIOBJ old = gdi::SelectObject(dc, pic.Handle());
    EXPECT_EQ(gdi::GetPixel(dc, 0, 0), ScreenColour(20, 100));
    EXPECT_EQ(gdi::GetPixel(dc, 41, 31), ScreenColour(61, 131));
    // The bitmap has to be deselected before the context is deleted, and pic still holds it
    // afterwards.
    gdi::SelectObject(dc, old);
    gdi::DeleteDC(dc);
}

// Save keeps the window open and remembers its folder for the next Save of the same showing;
// BMP and JPEG (quality 75) as ImageMagick reads them.
TEST_F(DesktopTest, SaveWritesTheRegionInTheChosenFormatAndStays) {
    const std::string sub = work.dir + "shots/";
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    const std::string bmp = sub + "region.bmp", jpg = sub + "region.jpg";
    drive = [&](frmDesktop& d) {
        Drag(d, 300, 200, 100, 400);
        // Index 1 is BMP and index 0 is JPG, as the default extensions checked below confirm.
        d.cboFileFormat.SetListIndex(1);
        saveAnswer = bmp;
        d.cmdSave.DoClick();
        EXPECT_TRUE(d.Loaded());
        EXPECT_TRUE(d.RegionDone());
        d.cboFileFormat.SetListIndex(0);
        saveAnswer = jpg;
        d.cmdSave.DoClick();
        EXPECT_TRUE(d.Loaded());
        saveAnswer.clear();  // cancelled: nothing changes
        d.cmdSave.DoClick();
        // The cancelled Save must not clear the remembered folder, which is kept with its trailing
        // slash.
        EXPECT_EQ(d.LastSaveFolder(), sub);
        d.cmdExit.DoClick();
    };
    const DesktopCaptureRequest r = Run(DesktopMode::RegionCapture);
    // Two written files and the cancelled picker.
    ASSERT_EQ(saves.size(), 3u);
    EXPECT_EQ(saves[0].InitDir, "") << "the first Save starts where pickers start";
    EXPECT_EQ(saves[0].DefaultExt, "bmp");
    EXPECT_EQ(saves[1].DefaultExt, "jpg");
    EXPECT_NE(saves[1].InitDir.find("shots"), std::string::npos);
    EXPECT_TRUE(saves[0].Flags & 0x2);  // the overwrite prompt
    EXPECT_EQ(r.handOver, "");
    imaging::Image img;
    ASSERT_TRUE(ReadWithImageMagick(bmp, work.dir, img));
    ASSERT_EQ(img.width, 202);
    ASSERT_EQ(img.height, 202);
    EXPECT_EQ(At(img, 0, 0), ScreenColour(100, 200));
    EXPECT_EQ(At(img, 201, 201), ScreenColour(301, 401));
    std::string quality;
    ASSERT_EQ(testutil::RunTool({"/usr/bin/identify", "-format", "%w %h %Q", jpg}, &quality), 0);
    EXPECT_EQ(quality, "202 202 75");
}

// The failed write has to be reported, leave the existing file byte for byte as it was, and keep
// the window open so that the user can try another place.
TEST_F(DesktopTest, AFailedJpegSaveKeepsTheOldFileAndTheWindow) {
    const std::string jpg = work.dir + "kept.jpg";
    {
        std::ofstream old(jpg, std::ios::binary);
        old << "the user's own file";
    }
    imaging::SetWriteFailureForTests([](const std::string&) { return true; });
    drive = [&](frmDesktop& d) {
        Drag(d, 10, 60, 40, 90);
        saveAnswer = jpg;
        d.cmdSave.DoClick();
        EXPECT_TRUE(d.Loaded());
        d.cmdExit.DoClick();
    };
    Run(DesktopMode::RegionCapture);
    EXPECT_TRUE(HasBox(boxes, "Failed to save image to JPG file."));
    std::ifstream in(jpg, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "the user's own file");
}

TEST_F(DesktopTest, ShiftingShowsTheRowsUnderTheToolBarAndForgetsTheRegion) {
    drive = [&](frmDesktop& d) {
        // One more than the tool bar offset, which is kToolBarHeight + 2 in all. This is also the
        // distance the picture moves: after the shift, screen row 0 shows at this row and the
        // lowest rows of the screen fall off the bottom.
        const int row = d.ToolBarOffset() + 1;
        Drag(d, 20, 100, 60, 130);
        ASSERT_TRUE(d.RegionDone());
        EXPECT_EQ(d.picDesktop.Point(5, row), int64_t(ScreenColour(5, row)));
        d.cmdUpDown[0].DoClick();
        EXPECT_FALSE(d.RegionDone());
        EXPECT_FALSE(d.cmdUpDown[0].Enabled());
        EXPECT_TRUE(d.cmdUpDown[1].Enabled());
        EXPECT_EQ(d.picDesktop.Point(5, row), int64_t(ScreenColour(5, 0)));
        EXPECT_EQ(d.picDesktop.Point(5, kH - 1), int64_t(ScreenColour(5, kH - 1 - row)));
        // A region drawn now captures the shifted view.
        Drag(d, 10, 100, 30, 120);
        // Shifting back must restore the original rows exactly, with the two buttons exchanging
        // their enabled state so that the picture cannot be moved twice the same way.
        d.cmdUpDown[1].DoClick();
        EXPECT_TRUE(d.cmdUpDown[0].Enabled());
        EXPECT_FALSE(d.cmdUpDown[1].Enabled());
        EXPECT_EQ(d.picDesktop.Point(5, row), int64_t(ScreenColour(5, row)));
        d.cmdUpDown[0].DoClick();
        // The region is drawn again because each shift forgets the one before it; otherwise Load
        // to Canvas would ask about the whole screen.
        Drag(d, 10, 100, 30, 120);
        d.cmdLoadToCanvas.DoClick();
    };
    Run(DesktopMode::RegionCapture);
    imaging::Image img;
    ASSERT_TRUE(ReadWithImageMagick(HandOver(), work.dir, img));
    ASSERT_EQ(img.width, 22);
    // View row 100 shows the screen row kToolBarHeight + 2 higher up, and the capture must hold
    // what the user saw there. The width is 30 - 10 + 2 = 22.
    EXPECT_EQ(At(img, 0, 0), ScreenColour(10, 100 - frmDesktop::kToolBarHeight - 2));
}

TEST_F(DesktopTest, HelpShowsTheUsageText) {
    std::string title;
    // Replaces the message hook for this test so that the title is kept too; the prompt still has
    // to be added to boxes for the checks below.
    forms::SetMsgBoxHook([&](const std::string& prompt, const std::string& t, int) {
        boxes.push_back(prompt);
        title = t;
        return forms::vbOK;
    });
    drive = [](frmDesktop& d) {
        d.cmdHelp.DoClick();
        EXPECT_TRUE(d.Loaded());
        d.cmdExit.DoClick();
    };
    Run(DesktopMode::RegionCapture);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(title, "Orvik Paint");
    // Searching backwards from position 0 can only match at the start, so this tests how the text
    // begins.
    EXPECT_EQ(boxes[0].rfind("CAPTURE REGION FROM DESKTOP\r\n\r\n\r\n(A)   To form", 0), 0u);
    EXPECT_NE(boxes[0].find("diagonally\r\n       enclosing the wanted area.\r\n\r\n(B)"), std::string::npos);
    EXPECT_NE(boxes[0].find("(probably\r\n       due to web page refreshing), close and re-try.\r\n\r\n"),
              std::string::npos);
    EXPECT_EQ(boxes[0].substr(boxes[0].size() - 4), "\r\n\r\n");
}

// Each showing starts afresh: the save folder of the last showing is forgotten.
TEST_F(DesktopTest, EachShowingStartsAfresh) {
    const std::string path = work.dir + "a.jpg";
    drive = [&](frmDesktop& d) {
        // No format is chosen, so the default JPG is used, in line with the file name. The Save is
        // there to give the window a folder and a region that the second showing could wrongly
        // keep.
        Drag(d, 10, 60, 40, 90);
        saveAnswer = path;
        d.cmdSave.DoClick();
        d.cmdExit.DoClick();
    };
    Run(DesktopMode::RegionCapture);
    drive = [&](frmDesktop& d) {
        EXPECT_EQ(d.LastSaveFolder(), "");
        EXPECT_FALSE(d.RegionDone());
        d.cmdExit.DoClick();
    };
    Run(DesktopMode::RegionCapture);
    // Proves that the second drive, which holds the real checks, was run.
    EXPECT_EQ(driven, 2);
}

}  // namespace test_document_desktop

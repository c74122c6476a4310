// Zoom, fit-in, the magnifying glass, the buttons that follow the document, quick scroll and the
// panoramic overview, driven through the document's relay targets on the stand-in frame.
#include <algorithm>

#include "app/basOrvikMain_windows.h"
#include "document/frmOrvikPanoramic.h"
#include "platform/imaging/clipboard.h"
#include "tests/document/document_fixture.h"

namespace test_document_view {

namespace {

using doc_test::DocumentTest;
using doc_test::FrameCalls;
using doc_test::HasBox;

// Compared as a whole text, so it has to match the program's message to the letter. The limit is
// inclusive: a side of exactly 32760 is still accepted by the zoom tests.
const char* const kRefusal = "Will result in width or height exceeding the max 32760 pixels.";

// The clipboard as the edit buttons ask it.
struct FakeClipboard : imaging::ClipboardService {
    // The one answer a test can change. The others are fixed refusals, so the edit buttons can be
    // tried with and without a picture while the machine's own clipboard stays out of the result.
    bool image = false;
    bool OpenedElsewhere() override { return false; }
    bool HasImage() override { return image; }
    bool GetImage(imaging::Picture&) override { return false; }
    bool SetImage(const uint8_t*, int, int) override { return false; }
};

// The document with the members these tests reach that only the document itself calls.
struct ViewDocument : frmOrvikPaint {
    using frmOrvikPaint::ResetZoomAndView;
    using frmOrvikPaint::SetGlassButtonEnabled;
};

struct ViewTest : DocumentTest {
    FakeClipboard clipboard;
    imaging::ClipboardService* savedClipboard = nullptr;

    void SetUp() override {
        DocumentTest::SetUp();
        // Remembered before the fake goes in, so that TearDown can put it back. The service is
        // passed as a pointer to a member of this fixture, and it would dangle if it were still
        // registered after the fixture has gone.
        savedClipboard = imaging::Clipboard();
        imaging::SetClipboard(&clipboard);
        basOrvikMDIPublic::MagnifyGlassFactor = 3;
        basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<ViewDocument>(); });
    }
    // Gives null both for a null document and for one of another type, so a single ASSERT_NE after
    // the call covers a failed opening and a wrong factory.
    static ViewDocument* Doc(frmOrvikPaint* d) { return dynamic_cast<ViewDocument*>(d); }
    void TearDown() override {
        // The overview goes first, while the document it shows still exists, then the base class
        // clears up. The clipboard is put back last, so anything the base teardown asks of it
        // still meets the fake.
        frmOrvikPanoramic::CloseIfOpen();
        DocumentTest::TearDown();
        imaging::SetClipboard(savedClipboard);
    }

    // Changes the frame's flags and nothing in a document. The commands read which zoom group and
    // mode are showing from here, so a test calls this before the command it checks.
    void PaintMode() {
        frame->paintZoomShown = true;
        frame->viewZoomShown = false;
        frame->paintModeShown = true;
    }
    void ViewMode(bool fitIn) {
        // The flag is up just while the fit box is set. Tests that want the box's command to run
        // call Do_ckbFitInClick themselves, which keeps the moment of the call in their hands.
        basOrvikMain::SuppressControlEvents = -1;
        frame->fitInChecked = fitIn;
        basOrvikMain::SuppressControlEvents = 0;
        frame->paintZoomShown = false;
        frame->viewZoomShown = true;
        frame->paintModeShown = false;
    }
    std::string ZoomButtons() {
        std::string s;
        // Character i stands for button i: the first three belong to the paint-mode group, the
        // last three to the view-mode group. Tests use substr to look at the visible group alone.
        for (int i = 0; i < 6; ++i) s += frame->zoomButtonEnabled[i] ? '1' : '0';
        return s;
    }
    // A document whose canvas has the image at the given factor (set straight, as a stored state).
    frmOrvikPaint* At(int w, int h, int16_t factor) {
        frmOrvikPaint* d = NewBlank(w, h);
        if (!d) return nullptr;
        // Goes past the zoom command, so neither the size limit nor the frame's controls are
        // involved. The layout has to follow, because the scroll ranges depend on the factor just
        // set.
        d->Viewport.SetMagnify(factor);
        d->Viewport.ViewportResize();
        return d;
    }
    int32_t ScrollX(frmOrvikPaint& d) {
        int32_t x = 0, y = 0;
        d.Viewport.GetScrollValues(x, y);
        return x;
    }
    int32_t ScrollY(frmOrvikPaint& d) {
        int32_t x = 0, y = 0;
        d.Viewport.GetScrollValues(x, y);
        return y;
    }
    // What the document's scroll handler does for the overview.
    void FollowScrolls(frmOrvikPaint& d) {
        // These tests have to make the connection themselves for the overview to move with the
        // canvas. The handler captures nothing and asks for the open overview each time, so it
        // does no harm after that window has closed.
        d.Viewport.NotifyScroll.Connect([] { frmOrvikPanoramic::RepaintIfOpen(); });
    }
};

// ---- Zoom buttons ----

TEST_F(ViewTest, ZoomButtonsFollowTheFactorInTheVisibleGroupOnly) {
    // At factor 1 a group offers its first button alone, at 8 everything but the first, and in
    // between all three. Fit-in switches off the whole view group, but is ignored while the paint
    // group is the one showing.
    struct Row {
        bool view, fitIn;
        int16_t factor;
        const char* buttons;  // cmdZoom 0..5 after the rule; the hidden group was all enabled
    } rows[] = {
        {false, false, 1, "100111"}, {false, false, 4, "111111"}, {false, false, 8, "011111"},
        {true, false, 1, "111100"},  {true, false, 5, "111111"},  {true, false, 8, "111011"},
        {true, true, 3, "111000"},   {false, true, 1, "100111"},  // fit-in counts only in view mode
    };
    frmOrvikPaint* d = NewBlank(100, 80);
    ASSERT_NE(d, nullptr);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.view) + std::to_string(r.fitIn) + " x" + std::to_string(r.factor));
        if (r.view) ViewMode(r.fitIn);
        else {
            basOrvikMain::SuppressControlEvents = -1;
            frame->fitInChecked = r.fitIn;
            basOrvikMain::SuppressControlEvents = 0;
            PaintMode();
        }
        // All six are switched on first, so the hidden group must still read 111 afterwards. A
        // call that touched both groups would show there.
        for (int i = 0; i < 6; ++i) frame->zoomButtonEnabled[i] = true;
        d->Viewport.SetMagnify(r.factor);
        d->testSetZoomButtons();
        EXPECT_EQ(ZoomButtons(), r.buttons);
    }
}

TEST_F(ViewTest, WithoutAnImageZoomAndGlassDoNothingAndAllZoomButtonsAreOff) {
    frmOrvikPaint* d = Open(0);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->Viewport.DIB.DIBhDIB(), nullptr);
    for (int i = 0; i < 6; ++i) frame->zoomButtonEnabled[i] = true;
    d->testSetZoomButtons();
    EXPECT_EQ(ZoomButtons(), "000000");
    // Runs through every button, although all six are off, because a direct call must be harmless
    // too. The factor stays 1, hand scrolling stays on and no message appears.
    for (int16_t i = 0; i < 6; ++i) d->Do_cmdZoomClick(i);
    d->Do_cmdGlassClick();
    EXPECT_EQ(d->Viewport.Magnify(), 1);
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpHandScroll);
    EXPECT_TRUE(boxes.empty());
}

// ---- Zoom steps ----

TEST_F(ViewTest, ZoomStepsSetTheFactorTheControlsAndThePanels) {
    PaintMode();
    frmOrvikPaint* d = NewBlank(120, 90);
    ASSERT_NE(d, nullptr);
    // The steps build on each other: the factor runs 1, 2, 3, 2, 1, 2, 1, and each row starts
    // where the one before ended. Panel 4 is the image size times the factor, so 120 x 90 at 3
    // gives 360 x 270.
    struct Step {
        int16_t index;
        int16_t factor;
        const char* buttons;
        const char* panel4;
    } steps[] = {{0, 2, "111", "240 x 180"}, {0, 3, "111", "360 x 270"}, {1, 2, "111", "240 x 180"},
                 {2, 1, "100", "120 x 90"},  {3, 2, "111", "240 x 180"}, {5, 1, "100", "120 x 90"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.index);
        // The paint operation, a chosen tool and a panel text are set anew for every step. Each
        // step therefore has to clear them itself and cannot profit from what the step before did.
        d->Viewport.SetCanvasOp(CanvasOpPaint);
        frame->toolChosen[0] = true;
        frame->SetStatusText(2, "measure");
        FrameCalls.clear();
        d->Do_cmdZoomClick(s.index);
        EXPECT_EQ(d->Viewport.Magnify(), s.factor);
        EXPECT_EQ(frame->zoomScaleText, std::to_string(s.factor));
        EXPECT_EQ(frame->magnifyIndex, s.factor - 1);
        EXPECT_EQ(ZoomButtons().substr(0, 3), s.buttons);
        EXPECT_EQ(Panel(4), s.panel4);
        EXPECT_EQ(Panel(2), "");
        // The tool box is cleared and the canvas is back to hand scrolling.
        EXPECT_NE(std::find(FrameCalls.begin(), FrameCalls.end(), "FlatAllToolsImages"), FrameCalls.end());
        EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpHandScroll);
        EXPECT_FALSE(frame->toolChosen[0]);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ViewTest, AZoomStepPastTheLimitIsRefusedAndChangesNothing) {
    // What counts is the side at the new factor, not at the present one. 4095 x 8 is exactly 32760
    // and passes, while 4096 x 8 and 8191 x 4 = 32764 do not. Steps that make the image smaller
    // are let through at any width.
    struct Row {
        int w;
        int16_t factor, index;
        bool refused;
        int16_t after;
    } rows[] = {
        {4096, 7, 0, true, 7},    // 4096 x 8 = 32768
        {4095, 7, 0, false, 8},   // 32760 itself is allowed
        {4096, 7, 2, false, 1},   // back to 1 is never refused
        {4096, 7, 1, false, 6},
        {8190, 3, 3, false, 4},   // the view-mode button: 8190 x 4 = 32760
        {8191, 3, 3, true, 3},
    };
    PaintMode();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + " x" + std::to_string(r.factor) + " #" + std::to_string(r.index));
        frmOrvikPaint* d = At(r.w, 4, r.factor);
        ASSERT_NE(d, nullptr);
        boxes.clear();
        frame->SetStatusText(4, "before");
        d->Do_cmdZoomClick(r.index);
        EXPECT_EQ(HasBox(boxes, kRefusal), r.refused);
        EXPECT_EQ(d->Viewport.Magnify(), r.after);
        // The panel keeps its earlier text after a refusal, which shows that the command stopped
        // before it updated the display and did not set the new factor and take it back.
        if (r.refused) { EXPECT_EQ(Panel(4), "before"); }
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
    }
}

TEST_F(ViewTest, AStrayZoomRequestOutsideOneToEightIsIgnored) {
    // The frame never relays these; a direct call must not leave a factor of 0 or 9.
    PaintMode();
    frmOrvikPaint* d = At(50, 40, 8);
    ASSERT_NE(d, nullptr);
    d->Do_cmdZoomClick(0);
    EXPECT_EQ(d->Viewport.Magnify(), 8);
    d->Viewport.SetMagnify(1);
    d->Do_cmdZoomClick(1);
    d->Do_cmdZoomClick(4);
    EXPECT_EQ(d->Viewport.Magnify(), 1);
    d->Do_cmdZoomClick(0);  // still works afterwards
    EXPECT_EQ(d->Viewport.Magnify(), 2);
}

TEST_F(ViewTest, AZoomStepKeepsTheTopLeftImagePoint) {
    PaintMode();
    frmOrvikPaint* d = At(1000, 1000, 2);
    ASSERT_NE(d, nullptr);
    // Scroll positions are in magnified pixels, so they scale with the factor. 300 at factor 2 is
    // image column 150 and becomes 450 at 3; row 75 goes from 150 to 225 in the same way.
    d->Viewport.SetScrollValues(300, 150, true, true);
    ASSERT_EQ(ScrollX(*d), 300);
    d->Do_cmdZoomClick(0);
    EXPECT_EQ(d->Viewport.Magnify(), 3);
    EXPECT_EQ(ScrollX(*d), 450);
    EXPECT_EQ(ScrollY(*d), 225);
    // One more than the exact position, to test the rounding: 451 / 3 * 2 is 300.67 and 226 / 3 *
    // 2 is 150.67, and both must come out rounded down, as 300 and 150.
    d->Viewport.SetScrollValues(451, 226, true, true);
    d->Do_cmdZoomClick(1);
    EXPECT_EQ(ScrollX(*d), 300);
    EXPECT_EQ(ScrollY(*d), 150);
    // The view shows that position too: a layout reads the bars back and keeps it.
    d->Viewport.ViewportResize();
    EXPECT_EQ(ScrollX(*d), 300);
    EXPECT_EQ(ScrollY(*d), 150);
    // The zoom list keeps it the same way.
    frame->SetMagnifyIndex(3);  // "4", relayed
    EXPECT_EQ(d->Viewport.Magnify(), 4);
    EXPECT_EQ(ScrollX(*d), 600);
    EXPECT_EQ(ScrollY(*d), 300);
}

TEST_F(ViewTest, TheZoomListRefusesAFactorPastTheLimitAndShowsTheFactorInForce) {
    PaintMode();
    frmOrvikPaint* d = NewBlank(5000, 20);
    ASSERT_NE(d, nullptr);
    // List entry i stands for factor i + 1, so index 7 asks for 8 and 5000 x 8 = 40000 is past the
    // limit. The list has already moved to the refused entry by then, and the document must set it
    // back to the factor in force.
    frame->SetMagnifyIndex(7);  // "8": 40000 pixels
    EXPECT_TRUE(HasBox(boxes, kRefusal));
    EXPECT_EQ(d->Viewport.Magnify(), 1);
    EXPECT_EQ(frame->magnifyIndex, 0);
    // At 2 the list goes back to "2".
    frame->SetMagnifyIndex(1);
    ASSERT_EQ(d->Viewport.Magnify(), 2);
    boxes.clear();
    frame->SetMagnifyIndex(6);  // "7": 35000
    EXPECT_TRUE(HasBox(boxes, kRefusal));
    EXPECT_EQ(frame->magnifyIndex, 1);
    EXPECT_EQ(d->Viewport.Magnify(), 2);
    EXPECT_EQ(Panel(4), "10000 x 40");
    // "6" fits: 30000.
    boxes.clear();
    frame->SetMagnifyIndex(5);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(d->Viewport.Magnify(), 6);
    EXPECT_EQ(Panel(4), "30000 x 120");
}

TEST_F(ViewTest, TheZoomListIgnoresAnEntryThatIsNoFactor) {
    PaintMode();
    frmOrvikPaint* d = At(60, 40, 3);
    ASSERT_NE(d, nullptr);
    for (const char* entry : {"0", "x", "12"}) {
        SCOPED_TRACE(entry);
        // Each entry is added at the end and chosen there, so the factors already in the list keep
        // their places. 0 and 12 are numbers but lie outside 1 to 8, and x is no number at all;
        // none of them brings a message.
        frame->magnifyList.push_back(entry);
        frame->SetMagnifyIndex(static_cast<int>(frame->magnifyList.size()) - 1);
        EXPECT_EQ(d->Viewport.Magnify(), 3);
    }
    EXPECT_TRUE(boxes.empty());
}

// ---- Fit-in ----

TEST_F(ViewTest, FitInResetsTheViewSetsHandScrollAndShowsTheFittedSize) {
    // Starts zoomed to 3 and scrolled away from the corner, so that the factor going back to 1 and
    // the position going back to 0 are both visible results of ticking the box.
    frmOrvikPaint* d = At(2000, 1500, 3);
    ASSERT_NE(d, nullptr);
    d->Viewport.SetScrollValues(500, 400, true, true);
    ViewMode(true);
    d->Viewport.SetCanvasOp(CanvasOpPaint);
    d->Do_ckbFitInClick();
    EXPECT_EQ(d->Viewport.FitInView(), 1);
    EXPECT_EQ(d->Viewport.Magnify(), 1);
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpHandScroll);
    EXPECT_EQ(ScrollX(*d), 0);
    EXPECT_EQ(ZoomButtons().substr(3), "000");
    EXPECT_FALSE(frame->glassButtonEnabled);
    EXPECT_FALSE(frame->quickScrollLive);
    // The fitted size follows the window, so the test asks the canvas for it. The check against
    // 2000 makes sure that the image was really reduced and the panel does not just repeat the
    // full size.
    int32_t w = 0, h = 0;
    d->Viewport.GetCurrentSaveDIBSize(w, h);
    EXPECT_LT(w, 2000);
    EXPECT_EQ(Panel(4), std::to_string(w) + " x " + std::to_string(h));

    // No tool paints at the fitted scale: a drag over the canvas leaves the image as it was.
    const uint32_t before = static_cast<uint32_t>(gdi::GetPixel(d->Viewport.DIB.DIBhDC(), 30, 30));
    d->Viewport.picDisp.MouseDown.Raise(1, 0, 20.f, 20.f);
    d->Viewport.picDisp.MouseMove.Raise(1, 0, 60.f, 60.f);
    d->Viewport.picDisp.MouseUp.Raise(1, 0, 60.f, 60.f);
    EXPECT_EQ(static_cast<uint32_t>(gdi::GetPixel(d->Viewport.DIB.DIBhDC(), 30, 30)), before);

    // Off again: the image's own size, hand scroll still.
    ViewMode(false);
    d->Do_ckbFitInClick();
    EXPECT_EQ(d->Viewport.FitInView(), 0);
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpHandScroll);
    EXPECT_EQ(Panel(4), "2000 x 1500");
    EXPECT_EQ(ZoomButtons().substr(3), "100");
    EXPECT_TRUE(frame->quickScrollLive);
}

TEST_F(ViewTest, FitInWaitsWhileACommandRuns) {
    frmOrvikPaint* d = At(300, 200, 2);
    ASSERT_NE(d, nullptr);
    ViewMode(true);
    // Stands for a command still at work. The fit box, the glass and the zoom list are each tried
    // in that time, and index 4, which would mean factor 5, must leave the factor at 2.
    d->CommandBusy = -1;
    d->Do_ckbFitInClick();
    d->Do_cmdGlassClick();
    frame->SetMagnifyIndex(4);
    EXPECT_EQ(d->Viewport.FitInView(), 0);
    EXPECT_EQ(d->Viewport.Magnify(), 2);
    d->CommandBusy = 0;
}

// ---- Glass ----

TEST_F(ViewTest, TheGlassGoesOnAndOffAndIsRefusedWhenZoomedOrTooSmall) {
    PaintMode();
    frmOrvikPaint* d = NewBlank(400, 300);
    ASSERT_NE(d, nullptr);
    // The same command switches both ways: from hand scrolling to the glass and from the glass
    // back to hand scrolling. The later refusals are read from the operation too, which must still
    // be hand scrolling.
    d->Do_cmdGlassClick();
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpGlass);
    EXPECT_TRUE(boxes.empty());
    d->Do_cmdGlassClick();
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpHandScroll);

    d->Viewport.SetMagnify(2);
    d->Do_cmdGlassClick();
    EXPECT_TRUE(HasBox(boxes, "Magnifying glass is available only when image is not magnified/magnifiable."));
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpHandScroll);

    int32_t gw = 0, gh = 0;
    d->Viewport.GetMagnifyGlassSizeInfo(gw, gh);
    // Guards the next line: the small image is made one pixel narrower than the glass, which still
    // has to be a usable width. Its height is ten more than the glass, so the refusal comes from
    // the width alone.
    ASSERT_GT(gw, 2);
    frmOrvikPaint* small = NewBlank(gw - 1, gh + 10);
    ASSERT_NE(small, nullptr);
    boxes.clear();
    small->Do_cmdGlassClick();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "Width and/or height of current image is smaller than magnifying glass,\r\n"
              "please use Zoom In to enlarge image instead.");
    EXPECT_EQ(small->Viewport.CanvasOp(), CanvasOpHandScroll);
}

TEST_F(ViewTest, TheGlassFactorComesFromTheGlassList) {
    frmOrvikPaint* d = NewBlank(200, 200);
    ASSERT_NE(d, nullptr);
    // Entry i stands for factor i + 2, so the seven entries give 2 to 8. The program-wide value
    // and the one in the canvas are both checked, since the command has to keep them equal.
    for (int i = 0; i < 7; ++i) {
        frame->glassIndex = i;
        d->Do_cboGlassClick();
        EXPECT_EQ(basOrvikMDIPublic::MagnifyGlassFactor, i + 2);
        EXPECT_EQ(d->Viewport.MagnifyGlassFactor(), i + 2);
    }
    frame->glassIndex = -1;  // nothing chosen: the factor stays
    d->Do_cboGlassClick();
    EXPECT_EQ(d->Viewport.MagnifyGlassFactor(), 8);
}

TEST_F(ViewTest, TheGlassButtonIsOfferedOnlyUnzoomedUnfittedAndWithNoTool) {
    // Four things must hold together: an image, factor 1, no tool among images 0 to 18 and no
    // fit-in while in view mode. Image 19 does not count as a tool, and a ticked fit box is
    // without effect in paint mode.
    struct Row {
        const char* name;
        bool image, view, fitIn;
        int16_t factor;
        int tool;  // a chosen tool image, -1 none
        bool enabled;
    } rows[] = {
        {"plain", true, false, false, 1, -1, true},        {"zoomed", true, false, false, 2, -1, false},
        {"tool 0", true, false, false, 1, 0, false},       {"tool 18", true, false, false, 1, 18, false},
        {"image 19", true, false, false, 1, 19, true},     {"fitted", true, true, true, 1, -1, false},
        {"view unfitted", true, true, false, 1, -1, true}, {"no image", false, false, false, 1, -1, false},
        {"fit box in paint mode", true, false, true, 1, -1, true},
    };
    ViewDocument* with = Doc(NewBlank(300, 200));
    ViewDocument* without = Doc(Open(0));
    ASSERT_NE(with, nullptr);
    ASSERT_NE(without, nullptr);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.view) ViewMode(r.fitIn);
        else {
            PaintMode();
            basOrvikMain::SuppressControlEvents = -1;
            frame->fitInChecked = r.fitIn;
            basOrvikMain::SuppressControlEvents = 0;
        }
        for (int i = 0; i < 20; ++i) frame->toolChosen[i] = i == r.tool;
        ViewDocument* d = r.image ? with : without;
        d->Viewport.SetMagnify(r.factor);
        // Set to the opposite of what is expected, so a call that left the button alone would fail
        // in each row.
        frame->glassButtonEnabled = !r.enabled;
        d->SetGlassButtonEnabled();
        EXPECT_EQ(frame->glassButtonEnabled, r.enabled);
    }
}

// ---- Edit buttons and menus ----

TEST_F(ViewTest, EditButtonsFollowTheUndoStateTheRegionAndTheClipboard) {
    // Button 0 is on when undoTop is above 1, button 1 when undoIndex is above 1, and button 2
    // when undoIndex is below undoTop. With index 1 and top 2 that gives 1, 0, 1. Buttons 5 and 6
    // need a picture on the clipboard and paint mode, but no image; 4 and 7 to 10 need just the
    // image.
    struct Row {
        const char* name;
        bool image;
        int16_t undoIndex, undoTop;
        bool paint, clipboard;
        const char* edit;    // cmdEditTB 0..10
        const char* rotate;  // the four rotate buttons
    } rows[] = {
        {"fresh image", true, 1, 1, true, false, "00001001111", "1111"},
        {"one change", true, 2, 2, true, false, "11001001111", "1111"},
        {"change undone", true, 1, 2, true, false, "10101001111", "1111"},
        {"top reached", true, 3, 3, true, false, "11001001111", "1111"},
        {"paint mode, picture", true, 1, 1, true, true, "00001111111", "1111"},
        {"view mode, picture", true, 1, 1, false, true, "00001001111", "1111"},
        {"no image, picture", false, 2, 3, true, true, "00000110000", "0000"},
        {"no image", false, 1, 1, false, false, "00000000000", "0000"},
    };
    ViewDocument* with = Doc(NewBlank(80, 60));
    ViewDocument* without = Doc(Open(0));
    ASSERT_NE(with, nullptr);
    ASSERT_NE(without, nullptr);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.paint) PaintMode();
        else ViewMode(false);
        clipboard.image = r.clipboard;
        ViewDocument* d = r.image ? with : without;
        d->UndoIndex = r.undoIndex;
        d->UndoTop = r.undoTop;
        // The old states alternate and the rotate buttons start out wrong, so a button the command
        // fails to set keeps a stale value that is likely to differ from the row.
        for (int i = 0; i < 11; ++i) frame->editButtonEnabled[i] = i % 2 == 0;
        frame->rotateButtonsEnabled = !r.image;
        d->updateEditButtons();
        std::string edit;
        for (int i = 0; i < 11; ++i) edit += frame->editButtonEnabled[i] ? '1' : '0';
        const std::string rotate(4, frame->rotateButtonsEnabled ? '1' : '0');
        EXPECT_EQ(edit, r.edit);
        EXPECT_EQ(rotate, r.rotate);
    }
}

TEST_F(ViewTest, CutIsOfferedWhileARegionFloats) {
    PaintMode();
    ViewDocument* d = Doc(NewBlank(80, 60));
    ASSERT_NE(d, nullptr);
    // The region needs a bitmap before it can be made ready for dragging. Button 3 then follows
    // the ready flag alone: the bitmap is still there when the flag is cleared, yet the button
    // goes off.
    ASSERT_TRUE(d->Viewport.DIBregion.CreateBlankDIB(10, 10));
    d->Viewport.SetCanvasOp(CanvasOpRectangleRegion);
    d->Viewport.PrepareRegionDragging(2, 2, 12, 12);
    ASSERT_TRUE(d->Viewport.RegionMoveReady());
    d->updateEditButtons();
    EXPECT_TRUE(frame->editButtonEnabled[3]);
    d->Viewport.SetRegionMoveReady(false);
    d->updateEditButtons();
    EXPECT_FALSE(frame->editButtonEnabled[3]);
}

TEST_F(ViewTest, TextLayerAndDepthMenusArePaintModeOnly) {
    ViewDocument* d = Doc(NewBlank(40, 30));
    ASSERT_NE(d, nullptr);
    // Switched off beforehand so that a call that enabled every menu in paint mode would be
    // noticed. The loop goes from view to paint and back, which checks both directions of the
    // change.
    d->mnuEdit.SetEnabled(false);
    for (bool paint : {false, true, false}) {
        SCOPED_TRACE(paint);
        if (paint) PaintMode();
        else ViewMode(false);
        d->UpdateAllowableMenusForScreenMode();
        EXPECT_EQ(d->mnuText.Enabled(), paint);
        EXPECT_EQ(d->mnuLayer.Enabled(), paint);
        EXPECT_EQ(d->mnuBPP.Enabled(), paint);
        EXPECT_FALSE(d->mnuEdit.Enabled());  // the others are left alone
        EXPECT_TRUE(d->mnuFile.Enabled());
    }
}

// ---- Quick scroll ----

TEST_F(ViewTest, QuickScrollIsOfferedOnlyWhenThereIsSomethingToScrollTo) {
    struct Row {
        const char* name;
        int w, h;
        bool image, fitIn, quick;
    } rows[] = {
        {"large", 3000, 2000, true, false, true},
        {"fits", 40, 30, true, false, false},
        {"large, fitted", 3000, 2000, true, true, false},
        {"no image", 0, 0, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ViewMode(r.fitIn);
        ViewDocument* d = Doc(r.image ? NewBlank(r.w, r.h) : Open(0));
        ASSERT_NE(d, nullptr);
        // The canvas gets the fit-in state directly, matching the fit box set by ViewMode, and is
        // laid out again. The scroll ranges must be up to date before the document decides whether
        // there is anything to scroll to.
        d->Viewport.SetFitInView(r.fitIn ? 1 : 0);
        d->Viewport.ViewportResize();
        d->AllowOrDisallowQuickScroll();
        EXPECT_EQ(frame->quickScrollLive, r.quick);
        // The full-screen view depends on the image alone, so it stays on for an image that fits
        // the window or is fitted to it, where quick scroll goes off.
        EXPECT_EQ(frame->fullScreenViewLive, r.image);
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
    }
}

TEST_F(ViewTest, SwitchingQuickScrollOffClosesTheOverview) {
    ViewDocument* d = Doc(NewBlank(3000, 2000));
    ASSERT_NE(d, nullptr);
    frmOrvikPanoramic::ShowFor(*d);
    ASSERT_TRUE(frmOrvikPanoramic::IsOpen());
    // Switching on must leave an overview that is already open as it is. Just switching off closes
    // it.
    d->OnOffQuickScroll(true);
    EXPECT_TRUE(frmOrvikPanoramic::IsOpen());
    d->OnOffQuickScroll(false);
    EXPECT_FALSE(frmOrvikPanoramic::IsOpen());
}

// ---- Panoramic overview ----

TEST_F(ViewTest, TheOverviewShowsTheWholeImageReducedAndFramesTheVisiblePart) {
    ViewDocument* d = Doc(NewBlank(2000, 1000));
    ASSERT_NE(d, nullptr);
    // Needed for the last part of this test, where the canvas is scrolled and the frame in the
    // overview is expected to move without a direct call to repaint.
    FollowScrolls(*d);
    frmOrvikPanoramic::ShowFor(*d);
    ASSERT_TRUE(frmOrvikPanoramic::IsOpen());
    frmOrvikPanoramic& p = forms::Default<frmOrvikPanoramic>();
    EXPECT_EQ(p.Caption(), "Panoramic (Drag or right-click outside)");
    EXPECT_TRUE(p.TopMost());
    const int iw = p.InnerWidthPixels(), ih = p.InnerHeightPixels();
    // Reduced to the inner width, proportions kept, centred.
    EXPECT_EQ(p.ThumbWidth(), iw);
    EXPECT_NEAR(p.ThumbHeight(), iw / 2, 1);
    EXPECT_NEAR(p.ThumbTop(), (ih - p.ThumbHeight()) / 2, 1);
    EXPECT_EQ(p.ThumbLeft(), 0);
    // The frame starts at the top-left and is as wide as the visible part, scaled.
    int32_t x1, y1, x2, y2;
    d->Viewport.GetVisibleInfo(x1, y1, x2, y2);
    // Overview pixels for each image pixel. The frame's right edge is the visible right edge times
    // this, and a scroll of 800 at factor 1 moves the frame by 800 times this; the tolerance of 1
    // leaves room for rounding.
    const double s = double(p.ThumbWidth()) / 2000;
    EXPECT_EQ(p.FrameRect().left, 0);
    EXPECT_EQ(p.FrameRect().top, p.ThumbTop());
    EXPECT_NEAR(p.FrameRect().right, s * x2 + 1, 1);
    // Red frame, reduced (white) image inside, grey margin above.
    EXPECT_EQ(p.picView.Point(p.FrameRect().left + 1, p.FrameRect().top + 4) & 0xFFFFFF, 0x0000FF);
    EXPECT_EQ(p.picView.Point(p.FrameRect().right + 6, p.ThumbTop() + 10) & 0xFFFFFF, 0xFFFFFF);
    if (p.ThumbTop() > 2) { EXPECT_EQ(p.picView.Point(10, 1) & 0xFFFFFF, 0xC0C0C0); }

    // After a scroll of the canvas the frame moves with it.
    const int32_t left0 = p.FrameRect().left;
    d->Viewport.SetScrollValues(800, 0, true, true);
    EXPECT_NEAR(p.FrameRect().left, left0 + s * 800, 1);
    // Where the red line stood before the scroll there must now be white image again, so the old
    // frame was painted over and not left behind.
    EXPECT_EQ(p.picView.Point(left0 + 1, p.FrameRect().top + 4) & 0xFFFFFF, 0xFFFFFF);
}

TEST_F(ViewTest, DraggingTheFrameScrollsTheCanvas) {
    ViewDocument* d = Doc(NewBlank(2000, 1500));
    ASSERT_NE(d, nullptr);
    FollowScrolls(*d);
    frmOrvikPanoramic::ShowFor(*d);
    frmOrvikPanoramic& p = forms::Default<frmOrvikPanoramic>();
    const gdi::RECT fr = p.FrameRect();
    // The drag starts at the middle of the frame, not at its corner. The canvas must then move by
    // the distance dragged and not jump so that the frame's corner lands under the mouse.
    const float cx = float((fr.left + fr.right) / 2), cy = float((fr.top + fr.bottom) / 2);
    p.picView.MouseDown.Raise(1, 0, cx, cy);
    EXPECT_TRUE(p.Dragging());
    p.picView.MouseMove.Raise(1, 0, cx + 10, cy + 5);
    // Image pixels for each overview pixel, the inverse of the scale used for drawing. A drag of
    // 10 therefore scrolls by ten times this. The second step is allowed 2 pixels, since rounding
    // from both steps can add up.
    const double f = 2000.0 / p.ThumbWidth();
    EXPECT_NEAR(ScrollX(*d), f * 10, 1);
    EXPECT_NEAR(ScrollY(*d), f * 5, 1);
    // The frame followed; a second step goes on from there.
    EXPECT_NEAR(p.FrameRect().left, fr.left + 10, 1);
    p.picView.MouseMove.Raise(1, 0, cx + 20, cy + 5);
    EXPECT_NEAR(ScrollX(*d), f * 20, 2);
    // Far outside the thumbnail the drag stops at its edge; the canvas clamps what it gets.
    p.picView.MouseMove.Raise(1, 0, cx + 5000, cy + 5);
    int32_t maxX = 0, maxY = 0;
    d->Viewport.GetScrollMaxInfo(maxX, maxY);
    EXPECT_LE(ScrollX(*d), maxX);
    p.picView.MouseUp.Raise(1, 0, cx + 20, cy + 5);
    EXPECT_FALSE(p.Dragging());
    // A move without the button scrolls nothing.
    const int32_t x = ScrollX(*d);
    // The point lies inside the frame, where a press would start a drag. With button 0 and the
    // drag ended by the release, the position must stay the same.
    p.picView.MouseMove.Raise(0, 0, float(p.FrameRect().left + 2), float(p.FrameRect().top + 2));
    EXPECT_EQ(ScrollX(*d), x);
}

TEST_F(ViewTest, ARightClickOutsideTheFrameCentresTheViewThere) {
    ViewDocument* d = Doc(NewBlank(2000, 1500));
    ASSERT_NE(d, nullptr);
    frmOrvikPanoramic::ShowFor(*d);
    frmOrvikPanoramic& p = forms::Default<frmOrvikPanoramic>();
    // Inside the frame: nothing.
    p.picView.MouseUp.Raise(2, 0, float(p.FrameRect().left + 3), float(p.FrameRect().top + 3));
    EXPECT_EQ(ScrollX(*d), 0);
    EXPECT_EQ(ScrollY(*d), 0);
    // In the middle of the thumbnail: the view's middle goes there.
    const float X = float(p.ThumbLeft() + p.ThumbWidth() / 2), Y = float(p.ThumbTop() + p.ThumbHeight() / 2);
    p.picView.MouseUp.Raise(2, 0, X, Y);
    int32_t x1, y1, x2, y2;
    d->Viewport.GetVisibleInfo(x1, y1, x2, y2);
    // The middle of a 2000 x 1500 image is (1000, 750). The click can hit it just to the nearest
    // overview pixel, so the allowance is two such pixels in image units and one more for halving.
    EXPECT_NEAR((x1 + x2) / 2.0, 1000, 2000.0 / p.ThumbWidth() * 2 + 1);
    EXPECT_NEAR((y1 + y2) / 2.0, 750, 1500.0 / p.ThumbHeight() * 2 + 1);
    // In the far corner: clamped to the largest position.
    p.picView.MouseUp.Raise(2, 0, float(p.picView.InnerWidthPixels() - 1), float(p.picView.InnerHeightPixels() - 1));
    int32_t maxX = 0, maxY = 0;
    d->Viewport.GetScrollMaxInfo(maxX, maxY);
    EXPECT_EQ(ScrollX(*d), maxX);
    EXPECT_EQ(ScrollY(*d), maxY);
}

TEST_F(ViewTest, ASmallImageIsShownAtItsOwnSizeCentredAndATinyViewStillGetsAFrame) {
    ViewDocument* d = Doc(NewBlank(50, 30));
    ASSERT_NE(d, nullptr);
    frmOrvikPanoramic::ShowFor(*d);
    frmOrvikPanoramic& p = forms::Default<frmOrvikPanoramic>();
    // An image smaller than the overview is not enlarged to fill it, in contrast to a large one,
    // which is reduced to touch one side. The space left over is split evenly.
    EXPECT_EQ(p.ThumbWidth(), 50);
    EXPECT_EQ(p.ThumbHeight(), 30);
    EXPECT_EQ(p.ThumbLeft(), (p.InnerWidthPixels() - 50) / 2);
    frmOrvikPanoramic::CloseIfOpen();

    // 30000 wide at factor 8 would pass the limit; 4000 at 8 shows a sliver.
    ViewDocument* big = Doc(At(4000, 4000, 8));
    ASSERT_NE(big, nullptr);
    frmOrvikPanoramic::ShowFor(*big);
    frmOrvikPanoramic& q = forms::Default<frmOrvikPanoramic>();
    // 4000 x 8 = 32000 stays within the limit. So little of the image is in view that the scaled
    // frame could shrink to nothing, and a size of at least 2 keeps it visible and possible to
    // grab.
    EXPECT_GE(q.FrameRect().right - q.FrameRect().left, 2);
    EXPECT_GE(q.FrameRect().bottom - q.FrameRect().top, 2);
}

TEST_F(ViewTest, TheOverviewClosesItselfForADocumentWithoutAnImage) {
    ViewDocument* d = Doc(Open(0));
    ASSERT_NE(d, nullptr);
    // Opening is asked for as usual, and the overview itself has to give up when it finds no
    // image. Callers therefore need no check of their own.
    frmOrvikPanoramic::ShowFor(*d);
    EXPECT_FALSE(frmOrvikPanoramic::IsOpen());
}

TEST_F(ViewTest, TheOverviewSizeStaysBetweenItsFirstSizeAndOneAndAHalfTimesIt) {
    ViewDocument* d = Doc(NewBlank(600, 400));
    ASSERT_NE(d, nullptr);
    frmOrvikPanoramic::ShowFor(*d);
    frmOrvikPanoramic& p = forms::Default<frmOrvikPanoramic>();
    EXPECT_EQ(p.Width(), 3765);
    EXPECT_EQ(p.Height(), 2835);
    struct Row {
        // The first size is 3765 x 2835. One and a half times that is 5647.5 x 4252.5, cut down to
        // 5647 x 4252. A request below the first size is raised to it, and 4500 x 3500 lies
        // between the two and is taken as it is.
        int w, h, wantW, wantH;
    } rows[] = {{9000, 9000, 5647, 4252}, {1000, 1000, 3765, 2835}, {4500, 3500, 4500, 3500}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.w);
        p.Move(p.Left(), p.Top(), r.w, r.h);
        EXPECT_EQ(p.Width(), r.wantW);
        EXPECT_EQ(p.Height(), r.wantH);
        // The thumbnail is fitted again to the new inner area.
        EXPECT_LE(p.ThumbWidth(), p.InnerWidthPixels());
        // The fitted thumbnail has to touch the inner area in at least one direction. Together
        // with the check on the width this shows that it was scaled again after the move and did
        // not keep its former size.
        EXPECT_TRUE(p.ThumbWidth() == p.InnerWidthPixels() || p.ThumbHeight() == p.InnerHeightPixels());
    }
}

TEST_F(ViewTest, TheOverviewFollowsZoomAndClosesOnResetGlassAndFloatingFormClosing) {
    PaintMode();
    ViewDocument* d = Doc(NewBlank(1600, 1200));
    ASSERT_NE(d, nullptr);
    frmOrvikPanoramic::ShowFor(*d);
    frmOrvikPanoramic& p = forms::Default<frmOrvikPanoramic>();
    // The width at factor 1 is the measure for what follows. Zooming to 2 shows half as much of
    // the image, so the frame halves, and list index 3, factor 4, leaves a quarter.
    const int32_t w1 = p.FrameRect().right - p.FrameRect().left;
    d->Do_cmdZoomClick(0);
    ASSERT_TRUE(frmOrvikPanoramic::IsOpen());
    // The overview stays the same open window through both zoom steps, so p remains valid. After
    // the closings further down it is not used again, and the window is asked for anew.
    EXPECT_NEAR(forms::Default<frmOrvikPanoramic>().FrameRect().right - p.FrameRect().left, w1 / 2.0, 1.5);
    frame->SetMagnifyIndex(3);
    ASSERT_TRUE(frmOrvikPanoramic::IsOpen());
    EXPECT_NEAR(p.FrameRect().right - p.FrameRect().left, w1 / 4.0, 1.5);

    // The view reset closes it.
    d->ResetZoomAndView();
    EXPECT_FALSE(frmOrvikPanoramic::IsOpen());
    // So does the glass.
    frmOrvikPanoramic::ShowFor(*d);
    ASSERT_TRUE(frmOrvikPanoramic::IsOpen());
    d->Do_cmdGlassClick();
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpGlass);
    EXPECT_FALSE(frmOrvikPanoramic::IsOpen());
    // Switches the glass off again, so that the overview opened next is closed by
    // CloseFloatingForms and not by a glass still in force.
    d->Do_cmdGlassClick();
    // And the program's closing of floating windows, by name.
    frmOrvikPanoramic::ShowFor(*d);
    ASSERT_TRUE(frmOrvikPanoramic::IsOpen());
    basOrvikMain::CloseFloatingForms();
    EXPECT_FALSE(frmOrvikPanoramic::IsOpen());
    // A new opening starts afresh.
    frmOrvikPanoramic::ShowFor(*d);
    EXPECT_TRUE(frmOrvikPanoramic::IsOpen());
    EXPECT_FALSE(forms::Default<frmOrvikPanoramic>().Dragging());
}

TEST_F(ViewTest, TheOverviewRefitsAnImageThatChangedSize) {
    ViewDocument* d = Doc(NewBlank(2000, 1000));
    ASSERT_NE(d, nullptr);
    frmOrvikPanoramic::ShowFor(*d);
    frmOrvikPanoramic& p = forms::Default<frmOrvikPanoramic>();
    const int32_t h0 = p.ThumbHeight();
    ASSERT_TRUE(d->Viewport.DIB.CreateBlankDIB(1000, 1000));
    // The canvas must take in the new image size before the overview repaints, as the frame is
    // drawn from the canvas's visible part. Repaint is called directly because this test does not
    // connect the scroll notification.
    d->Viewport.ViewportResize();
    p.Repaint();
    // A 2:1 image was bound by the width; a square one is bound by the height, as the inner area
    // is wider than it is high. Both sides then come out equal to within one pixel.
    EXPECT_EQ(p.ThumbHeight(), p.InnerHeightPixels());
    EXPECT_NE(p.ThumbHeight(), h0);
    EXPECT_NEAR(p.ThumbWidth(), p.ThumbHeight(), 1);
}

}  // namespace

}  // namespace test_document_view

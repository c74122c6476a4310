// The document's tool-bar commands: region border and shadow, the desktop colour pick, quick
// scroll, the panoramic overview, the screen-mode change, the forwarding members and the
// image's palette handed to the colour chart through its work file.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>

#include "colour/basColourWindows.h"
#include "colour/frmOrvikColorChart.h"
#include "document/desktop_capture_request.h"
#include "document/frmOrvikPanoramic.h"
#include "effects/region_op_request.h"
#include "platform/win/system.h"
#include "tests/document/document_fixture.h"

namespace test_document_toolbar {

namespace {

using doc_test::DocumentTest;
using doc_test::FrameCalls;
using doc_test::HasBox;

// The document with the windows it opens replaced by scripted answers, and its forwarding
// targets recorded.
class ToolbarDoc : public frmOrvikPaint {
public:
    // Entries stand in call order, and some checks lean on that: RegionChecks looks at calls[0]
    // for the region dialog. The overrides further down record without calling their base, so a
    // test can run a command without the real snapshot, new-file, open or rotate work.
    std::vector<std::string> calls;
    // The region dialog's answer, given by its stand-in; unset, the dialog is left unanswered.
    std::function<void(ToolbarDoc&, RegionOpRequest&)> regionDialog;
    // The desktop picker's answer: picked, colour, second colour; unset, the real desktop window
    // shows. What it answered either way is kept.
    struct Pick {
        // All three fields are copied into the request as they stand, out-of-range colours too, so
        // a case can test how the document itself screens the answer it gets back.
        bool picked;
        uint32_t color;
        bool second;
    };
    // Left unset by default. A test that forgets to fill it runs the real picker through the base
    // class, which the no-screen case does on purpose.
    std::optional<Pick> pick;
    std::optional<DesktopCaptureRequest> seenPick;
    // What the region dialog was asked.
    std::optional<RegionOpRequest> seenRegion;

    using frmOrvikPaint::WriteImagePaletteFile;

    // Serves both kinds of test. With a scripted pick the answer is written into the request and
    // true is returned; without one the base class shows its window and its own return value is
    // passed on. The request is copied after either branch, so seenPick holds the answer as well
    // as the mode the document asked for.
    bool ShowDesktopPicker(DesktopCaptureRequest& request) override {
        calls.push_back("desktopPicker");
        bool shown = true;
        if (pick) {
            request.picked = pick->picked;
            request.colour = pick->color;
            request.secondColour = pick->second;
        } else {
            shown = frmOrvikPaint::ShowDesktopPicker(request);
        }
        seenPick = request;
        return shown;
    }
    // The base is not called, so no undo snapshot is made in these tests. What can be checked is
    // how many times the document asked for one.
    void prepareRedo() override { calls.push_back("prepareRedo"); }
    void doFileNew() override { calls.push_back("doFileNew"); }
    void doFileOpen() override { calls.push_back("doFileOpen"); }
    void mnuRotateSub_Click(int Index) override { calls.push_back("mnuRotateSub_Click " + std::to_string(Index)); }
};

struct ToolbarTest : DocumentTest {
    void SetUp() override {
        DocumentTest::SetUp();
        // Has to be in place before the first document is opened. Blank and Empty cast what they
        // get to ToolbarDoc, and a window of another type would come back from them as a null
        // pointer.
        basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<ToolbarDoc>(); });
        // Entry 14 matters most here: the region tests set it to say that the rectangle tool is
        // chosen. Starting from false, a test that does not mention it runs as if another select
        // tool were in use.
        for (int i = 0; i < 20; ++i) frame->toolChosen[i] = false;
        // The region dialog records what it was shown with and answers as its document says.
        basOrvikMain::RegisterNamedDialog<ICanvasHost, RegionOpRequest>(
            "frmOrvikRegionOp", [](ICanvasHost& host, RegionOpRequest& request) {
                // A cast to a reference throws std::bad_cast when the host is no ToolbarDoc, so a
                // wrong window type cannot pass silently as an unanswered dialog.
                auto& doc = dynamic_cast<ToolbarDoc&>(host);
                doc.calls.push_back("regionDialog");
                // Copied before the scripted answer runs. seenRegion therefore shows what the
                // document asked, with applied still as it was handed over, whatever the answer
                // writes into the request afterwards.
                doc.seenRegion = request;
                if (doc.regionDialog) doc.regionDialog(doc, request);
            });
    }

    // The new image's base snapshot is not part of a case.
    ToolbarDoc* Blank(int w = 64, int h = 48) {
        // The call list is emptied because later checks count from zero: one expects the region
        // dialog at calls[0], others expect exactly one or no prepareRedo. Callers must test the
        // result for null.
        auto* d = dynamic_cast<ToolbarDoc*>(NewBlank(w, h));
        if (d) d->calls.clear();
        return d;
    }
    // A document whose canvas has no image.
    ToolbarDoc* Empty() { return dynamic_cast<ToolbarDoc*>(Open(0)); }

    // A floating region of w x h pixels placed with its top-left corner at (x, y).
    static void Float(ToolbarDoc& d, int x, int y, int w, int h, int rw = -1, int rh = -1,
                      int32_t tool = CanvasOpRectangleRegion) {
        // The two corners are inclusive, hence the minus one: a 16 x 16 region at (2, 2) runs from
        // 2 to 17 in both directions. Passing rw or rh gives the bitmap a size unlike the marked
        // area; a negative value means the same size. The ASSERT leaves just this helper, so the
        // calling test runs on after a failure here.
        d.Viewport.SetCanvasOp(tool);
        d.Viewport.DIBregion.CreateBlankDIB(rw < 0 ? w : rw, rh < 0 ? h : rh, 32, 0x00FF00);
        d.Viewport.PrepareRegionDragging(x, y, x + w - 1, y + h - 1);
        ASSERT_TRUE(d.Viewport.RegionMoveReady());
    }

    // A plain window under the name of one the program does not have: only its name matters here.
    std::unique_ptr<forms::Form> StandInWindow(const std::string& name) {
        // The caller owns the window and must hold on to it for the whole test, since the checks
        // ask this same object through Loaded() whether the command has closed it.
        auto f = std::make_unique<forms::Form>();
        f->Name = name;
        f->Show();
        forms::DoEvents();
        return f;
    }

    // What each showing of the colour chart was given: the panel and the palette file.
    using ChartShown = std::pair<ColorChartPanel, std::string>;
    // Each showing adds one entry, so comparing the whole vector checks the number of showings as
    // well as their contents. Tests that loop over replies empty it at the start of every pass.
    std::vector<ChartShown> charts;
    void ChartStandIn() {
        // The handler captures the fixture and writes to its charts member, so it must not be
        // called once the fixture is gone. Panel and file name are copied, which keeps them
        // readable after the request has ended.
        basOrvikMain::RegisterNamedWindow<ColorChartRequest>("frmOrvikColorChart", [this](ColorChartRequest& request) {
            charts.emplace_back(request.panel, request.paletteFile);
        });
    }
};

// The memory row of image row y.
size_t MemoryRow(const clsDIB& dib, int y) { return size_t(dib.BottomUp() ? y : dib.DIBHeight() - 1 - y); }

// Pixel (x, y) of a 32-bit image in 0xBBGGRR.
uint32_t PixelAt(const clsDIB& dib, int x, int y) {
    // The bytes of a pixel lie in the order blue, green, red, and the result puts red lowest.
    // Bytes 05 80 FF give 0x0580FF. The fourth byte is left out of the value. Nothing checks x, y
    // or the depth, so the caller must stay inside a 32-bit image.
    const uint8_t* p = dib.DIBBitsPtr() + size_t(dib.BytesPerScanline()) * MemoryRow(dib, y) + size_t(x) * 4;
    return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
}

// ---- Region border and shadow: the checks before the dialog ----

struct RegionCase {
    const char* name;
    // Passed straight to Do_cmdRegionOperation and expected again in the request's operation: 0
    // asks for the border, 1 for the shadow.
    int index;
    bool withImage, withRegion;
    int x, y, w, h, rw, rh;  // the region's place and size; rw/rh the bitmap's size when it differs
    const char* message;     // nullptr: goes on to the dialog
};
// Named, not dumped byte by byte: the padding between the fields was never set.
void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }

// Joining the fixture with the parameter interface gives every RegionCase its own SetUp, so a
// region or message left by one case cannot reach the next.
class RegionChecks : public ToolbarTest, public ::testing::WithParamInterface<RegionCase> {};

// A case ends in one of three ways: without an image neither a message nor the dialog appears,
// with a message expected exactly that one box appears and the dialog is not reached, and
// otherwise the dialog is reached with the operation asked for.
TEST_P(RegionChecks, StopWithTheirMessageOrReachTheDialog) {
    const RegionCase& c = GetParam();
    ToolbarDoc* d = c.withImage ? Blank(64, 48) : Empty();
    ASSERT_NE(d, nullptr);
    if (c.withRegion) Float(*d, c.x, c.y, c.w, c.h, c.rw, c.rh);
    // Cleared after the image and region are set up, so that a later value other than 0 can come
    // from the command alone. The boxes are emptied at this point for the same reason.
    d->DocRecord.Dirty = 0;
    boxes.clear();
    d->Do_cmdRegionOperation(c.index);
    const bool reached = !d->calls.empty() && d->calls[0] == "regionDialog";
    if (!c.withImage) {
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(reached);
    } else if (c.message) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], c.message);
        EXPECT_FALSE(reached);
    } else {
        EXPECT_TRUE(reached);
        ASSERT_TRUE(d->seenRegion);
        EXPECT_EQ(d->seenRegion->operation, c.index);
        // The request arrives with applied false. That is why a dialog left without an answer
        // counts as cancelled: the document has to be told explicitly that the result is to be
        // taken.
        EXPECT_FALSE(d->seenRegion->applied);
        // Left without an answer, the dialog counts as cancelled: nothing changes.
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(d->DocRecord.Dirty, 0);
    }
}

// The image is 64 x 48. A 20-pixel region at x 50 would end at 70, one at y 40 would end at 60,
// and both are refused, as are the negative starts. A side of 7 is too small for a border in
// either direction, yet the shadow takes it. SizeMismatch marks 30 x 20 over a bitmap of 20 x 20.
INSTANTIATE_TEST_SUITE_P(
    Toolbar, RegionChecks,
    ::testing::Values(RegionCase{"NoImage", 0, false, false, 0, 0, 0, 0, -1, -1, nullptr},
                      RegionCase{"NoRegion", 0, true, false, 0, 0, 0, 0, -1, -1,
                                 "Currently there is no region on image yet."},
                      RegionCase{"NoRegionShadow", 1, true, false, 0, 0, 0, 0, -1, -1,
                                 "Currently there is no region on image yet."},
                      RegionCase{"BorderOnNarrow", 0, true, true, 4, 4, 7, 20, -1, -1,
                                 "Current region too small to create border."},
                      RegionCase{"BorderOnLow", 0, true, true, 4, 4, 20, 7, -1, -1,
                                 "Current region too small to create border."},
                      RegionCase{"ShadowOnNarrow", 1, true, true, 4, 4, 7, 20, -1, -1, nullptr},
                      RegionCase{"LeftOfImage", 0, true, true, -5, 4, 20, 20, -1, -1,
                                 "Region extended beyond Viewport area, extra operation unallowed."},
                      RegionCase{"AboveImage", 1, true, true, 4, -3, 20, 20, -1, -1,
                                 "Region extended beyond Viewport area, extra operation unallowed."},
                      RegionCase{"RightOfImage", 0, true, true, 50, 4, 20, 20, -1, -1,
                                 "Region extended beyond Viewport area, extra operation unallowed."},
                      RegionCase{"BelowImage", 0, true, true, 4, 40, 20, 20, -1, -1,
                                 "Region extended beyond Viewport area, extra operation unallowed."},
                      RegionCase{"SizeMismatch", 0, true, true, 4, 4, 30, 20, 20, 20,
                                 "Width or height of region incompatible."},
                      RegionCase{"Inside", 0, true, true, 4, 4, 20, 20, -1, -1, nullptr}),
    [](const ::testing::TestParamInfo<RegionCase>& i) { return std::string(i.param.name); });

TEST_F(ToolbarTest, RegionKindHandedToTheDialog) {
    // Each row floats its region with the rectangle canvas operation, yet the first two expect
    // Oval. The kind thus follows the frame's tool entry 14, not the canvas. With that entry off
    // the transparency flags do not matter; with it on, either flag alone is enough for
    // SeeThrough.
    struct Case {
        bool rectangleTool, transparent, translucentTransparent;
        RegionKind kind;
    } cases[] = {{false, false, false, RegionKind::Oval},
                 {false, true, true, RegionKind::Oval},
                 {true, false, false, RegionKind::Plain},
                 {true, true, false, RegionKind::SeeThrough},
                 {true, false, true, RegionKind::SeeThrough}};
    for (const Case& c : cases) {
        ToolbarDoc* d = Blank();
        ASSERT_NE(d, nullptr);
        Float(*d, 2, 2, 16, 16);
        frame->toolChosen[14] = c.rectangleTool;
        d->Viewport.SetRegionTransparent(c.transparent);
        d->Viewport.SetTranslucentTransparent(c.translucentTransparent);
        d->Do_cmdRegionOperation(1);
        ASSERT_TRUE(d->seenRegion);
        EXPECT_EQ(d->seenRegion->kind, c.kind) << c.rectangleTool << c.transparent << c.translucentTransparent;
    }
}

TEST_F(ToolbarTest, CancelledRegionDialogChangesNothing) {
    ToolbarDoc* d = Blank();
    ASSERT_NE(d, nullptr);
    d->DocRecord.Dirty = 0;
    Float(*d, 2, 2, 16, 16);
    // The answer fills DIBtemp although it cancels, which is the hard case: the document must go
    // by applied and not by the presence of a bitmap. The region keeps its green, nothing is
    // marked changed and it does not count as pasted or moved.
    d->regionDialog = [](ToolbarDoc& doc, RegionOpRequest& request) {
        doc.DIBtemp.CreateBlankDIB(16, 16, 32, 0x0000FF);
        request.applied = false;
    };
    d->Do_cmdRegionOperation(0);
    EXPECT_EQ(PixelAt(d->Viewport.DIBregion, 5, 5), 0x00FF00u);
    EXPECT_EQ(d->DocRecord.Dirty, 0);
    EXPECT_FALSE(d->Viewport.RegionPastedOrMoved());
}

TEST_F(ToolbarTest, AppliedBorderReplacesTheFloatingRegionAndKeepsItFloating) {
    ToolbarDoc* d = Blank();
    ASSERT_NE(d, nullptr);
    d->DocRecord.Dirty = 0;
    frame->toolChosen[14] = true;
    Float(*d, 2, 2, 16, 16);
    d->Viewport.SetRegionTransparent(true);
    // The mask starts all black, so white found in it afterwards can come from the refill alone.
    // The dialog's mask is 8 x 8: pixel (3, 3) lies under it and turns black again, while (12, 12)
    // lies outside it and stays white.
    d->Viewport.DIBmask.CreateBlankDIB(16, 16, 32, 0x000000);
    d->regionDialog = [](ToolbarDoc& doc, RegionOpRequest& request) {
        doc.DIBtemp.CreateBlankDIB(16, 16, 32, 0x0000FF);
        doc.DIBtempMask.CreateBlankDIB(8, 8, 32, 0x000000);
        request.applied = true;
    };
    d->Do_cmdRegionOperation(0);
    EXPECT_EQ(PixelAt(d->Viewport.DIBregion, 5, 5), 0x0000FFu);
    // A transparent rectangle: the mask is made white at its own size, the dialog's mask over it.
    EXPECT_EQ(d->Viewport.DIBmask.DIBWidth(), 16);
    EXPECT_EQ(PixelAt(d->Viewport.DIBmask, 12, 12), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(d->Viewport.DIBmask, 3, 3), 0x000000u);
    EXPECT_TRUE(d->Viewport.RegionMoveReady());
    EXPECT_TRUE(d->Viewport.RegionPastedOrMoved());
    EXPECT_EQ(d->DocRecord.Dirty, -1);
    // Both work bitmaps must be let go once their contents are taken over, so that the next
    // operation does not start with the old result.
    EXPECT_FALSE(d->DIBtemp.DIBhDIB());
    EXPECT_FALSE(d->DIBtempMask.DIBhDIB());
    // The commit of the region takes the snapshot, not the border.
    EXPECT_EQ(std::count(d->calls.begin(), d->calls.end(), "prepareRedo"), 0);
}

TEST_F(ToolbarTest, AppliedShadowWithTheRectangleToolPaintsTheImageAndTakesASnapshot) {
    ToolbarDoc* d = Blank(64, 48);
    ASSERT_NE(d, nullptr);
    frame->toolChosen[14] = true;
    Float(*d, 2, 2, 16, 16);
    d->regionDialog = [](ToolbarDoc& doc, RegionOpRequest& request) {
        // The answer is as large as the whole image, not the region. The probe at (40, 30) lies
        // well outside the region, which ends at 17, so blue there shows that the image itself was
        // painted.
        doc.DIBtemp.CreateBlankDIB(64, 48, 32, 0xFF0000);
        request.applied = true;
    };
    // FrameCalls is shared by the tests and already holds what setting up the document caused. It
    // is emptied right before the command so that the count of one is the command's own.
    FrameCalls.clear();
    d->Do_cmdRegionOperation(1);
    EXPECT_EQ(PixelAt(d->Viewport.DIB, 40, 30), 0xFF0000u);
    EXPECT_EQ(std::count(d->calls.begin(), d->calls.end(), "prepareRedo"), 1);
    EXPECT_EQ(std::count(FrameCalls.begin(), FrameCalls.end(), "FlatAllToolsImages"), 1);
    EXPECT_EQ(d->DocRecord.Dirty, -1);
    EXPECT_FALSE(d->DIBtemp.DIBhDIB());
}

TEST_F(ToolbarTest, AppliedShadowWithAnotherSelectToolCopiesNothing) {
    ToolbarDoc* d = Blank(64, 48);
    ASSERT_NE(d, nullptr);
    d->DocRecord.Dirty = 0;
    // The region is floated with the oval operation and tool entry 14 stays off, so the same
    // full-size answer as in the rectangle case is not copied. The probed pixel keeps the blank
    // image's white, no snapshot is asked for, and the work bitmap is still released.
    Float(*d, 2, 2, 16, 16, -1, -1, CanvasOpOvalRegion);
    d->regionDialog = [](ToolbarDoc& doc, RegionOpRequest& request) {
        doc.DIBtemp.CreateBlankDIB(64, 48, 32, 0xFF0000);
        request.applied = true;
    };
    d->Do_cmdRegionOperation(1);
    ASSERT_TRUE(d->seenRegion);
    EXPECT_EQ(d->seenRegion->kind, RegionKind::Oval);
    EXPECT_EQ(PixelAt(d->Viewport.DIB, 40, 30), 0xFFFFFFu);
    EXPECT_EQ(std::count(d->calls.begin(), d->calls.end(), "prepareRedo"), 0);
    EXPECT_EQ(d->DocRecord.Dirty, -1);
    EXPECT_FALSE(d->DIBtemp.DIBhDIB());
}

// ---- Colour from the desktop ----

TEST_F(ToolbarTest, DesktopPickSetsTheSwatchItWasMadeFor) {
    // A pick is taken when it lies from 0 to 0xFFFFFF, and both ends are tried. 0x1000000 is one
    // past the upper end and leaves everything as it was. The canvas colour changes with the first
    // swatch but not with the second.
    struct Case {
        bool picked;
        uint32_t color;
        bool second;
        uint32_t first, secondSwatch, canvas;
    } cases[] = {
        {true, 0x123456, false, 0x123456, 0xEEEEEE, 0x123456},   // first colour: swatch and canvas
        {true, 0x123456, true, 0x111111, 0x123456, 0x111111},    // second colour: its swatch only
        {false, 0x123456, false, 0x111111, 0xEEEEEE, 0x111111},  // cancelled
        {true, 0xFFFFFFFF, false, 0x111111, 0xEEEEEE, 0x111111}, // out of range
        {true, 0x1000000, true, 0x111111, 0xEEEEEE, 0x111111},
        {true, 0xFFFFFF, false, 0xFFFFFF, 0xEEEEEE, 0xFFFFFF},
        {true, 0, true, 0x111111, 0x000000, 0x111111},
    };
    for (const Case& c : cases) {
        ToolbarDoc* d = Blank();
        ASSERT_NE(d, nullptr);
        // The two swatches start with different values, so a colour written to the wrong one
        // shows, and so does a swatch that should have stayed as it was.
        frame->drawingColor[0] = 0x111111u;
        frame->drawingColor[1] = 0xEEEEEEu;
        d->Viewport.SetColorToUse(0x111111);
        d->pick = ToolbarDoc::Pick{c.picked, c.color, c.second};
        d->Do_cmdColorPickDesktop();
        ASSERT_TRUE(d->seenPick);
        EXPECT_EQ(d->seenPick->mode, DesktopMode::ColorPicker);
        EXPECT_EQ(uint32_t(frame->drawingColor[0]), c.first) << c.color << " " << c.second;
        EXPECT_EQ(uint32_t(frame->drawingColor[1]), c.secondSwatch) << c.color << " " << c.second;
        EXPECT_EQ(d->Viewport.ColorToUse(), c.canvas) << c.color << " " << c.second;
    }
}

// With no screen to copy the picker closes at once: a stale answer must not pass for a pick.
TEST_F(ToolbarTest, DesktopPickClosesTheFloatingWindowsAndTakesNothingWithoutAScreen) {
    ToolbarDoc* d = Blank();
    ASSERT_NE(d, nullptr);
    auto chart = StandInWindow("frmOrvikColorChart");
    frame->drawingColor[0] = 0x111111u;
    // The grabber reports failure, as if there were no screen to copy. Since pick is unset, the
    // real picker runs and has to cope with that by itself.
    win::SetScreenGrabber([](imaging::Picture&) { return false; });
    d->Do_cmdColorPickDesktop();
    // Taken off before the first check. The ASSERT below can leave the test early, and the failing
    // grabber would then stay in force for the tests that follow.
    win::SetScreenGrabber(nullptr);
    EXPECT_FALSE(chart->Loaded());
    ASSERT_TRUE(d->seenPick);
    EXPECT_FALSE(d->seenPick->picked);
    EXPECT_EQ(uint32_t(frame->drawingColor[0]), 0x111111u);
}

// ---- Quick scroll ----

TEST_F(ToolbarTest, CornerImagesScrollToTheCorners) {
    // Chosen larger than the view in both directions. The two ASSERTs on the maxima make sure of
    // it, because with a maximum of 0 the lower right corner would be the same position as the
    // upper left and the test would prove nothing.
    ToolbarDoc* d = Blank(2000, 1500);
    ASSERT_NE(d, nullptr);
    d->Viewport.ViewportResize();
    int32_t mw = 0, mh = 0;
    d->Viewport.GetScrollMaxInfo(mw, mh);
    ASSERT_GT(mw, 0);
    ASSERT_GT(mh, 0);
    int32_t x = -1, y = -1;
    d->Do_imgLowerRightClick(1);  // the index is not looked at
    d->Viewport.GetScrollValues(x, y);
    EXPECT_EQ(x, mw);
    EXPECT_EQ(y, mh);
    d->Do_imgUpperLeftClick(0);
    d->Viewport.GetScrollValues(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(ToolbarTest, CornerImagesWithoutAnImageDoNothing) {
    ToolbarDoc* d = Empty();
    ASSERT_NE(d, nullptr);
    d->Do_imgLowerRightClick(0);
    d->Do_imgUpperLeftClick(0);
    // Started at -1, so the expected 0 shows that the canvas really reported a position and that
    // the two clicks did not move it.
    int32_t x = -1, y = -1;
    d->Viewport.GetScrollValues(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

// ---- Panoramic overview ----

TEST_F(ToolbarTest, PanoramicImageTogglesTheOverview) {
    ToolbarDoc* d = Blank();
    ASSERT_NE(d, nullptr);
    // The text is put there to see it go: showing the overview empties panel 2 and closes the
    // colour chart window, both checked after the first press.
    frame->SetStatusText(2, "12, 5");
    auto chart = StandInWindow("frmOrvikColorChart");
    // Not shown yet: the first press shows it.
    d->Do_imgPanoramicClick(0);
    EXPECT_TRUE(frmOrvikPanoramic::IsOpen());
    EXPECT_EQ(Panel(2), "");
    EXPECT_FALSE(chart->Loaded());
    // Shown: the next press closes it and shows nothing.
    boxes.clear();
    d->Do_imgPanoramicClick(0);
    EXPECT_FALSE(frmOrvikPanoramic::IsOpen());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ToolbarTest, PanoramicGreyImageOrNoImageDoesNothing) {
    ToolbarDoc* d = Blank();
    ASSERT_NE(d, nullptr);
    frame->SetStatusText(2, "note");
    // Index 1 stands for the grey image. The untouched note in panel 2 shows that the command
    // returned before its first visible effect, unlike the press with index 0.
    d->Do_imgPanoramicClick(1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Panel(2), "note");
    ToolbarDoc* e = Empty();
    ASSERT_NE(e, nullptr);
    e->Do_imgPanoramicClick(0);
    EXPECT_TRUE(boxes.empty());
}

// ---- Screen mode ----

TEST_F(ToolbarTest, ModeChangeBringsTheCanvasIntoTheNewMode) {
    ToolbarDoc* d = Blank(640, 400);
    ASSERT_NE(d, nullptr);
    d->Viewport.SetViewportScreenMode(ViewportScreenModeEdit);
    d->Viewport.SetCanvasOp(CanvasOpPaint);
    basOrvikMain::ViewScreenMode = -1;
    frame->fitInChecked = true;
    frame->SetStatusText(2, "note");
    d->Do_UpdateModeChange();
    EXPECT_EQ(d->Viewport.ViewportScreenMode(), ViewportScreenModeView);
    EXPECT_EQ(d->Viewport.FitInView(), 1);
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpHandScroll);
    // The fitted size depends on the window, so the expected text is built from what the canvas
    // reports. Back in edit mode at factor 1 the size is the image's own, which allows the fixed
    // text 640 x 400.
    int32_t w = 0, h = 0;
    d->Viewport.GetCurrentSaveDIBSize(w, h);
    EXPECT_EQ(Panel(4), std::to_string(w) + " x " + std::to_string(h));
    EXPECT_EQ(Panel(2), "");

    // Back to paint mode.
    basOrvikMain::ViewScreenMode = 0;
    frame->fitInChecked = false;
    // Set to painting again before the way back. Without this the hand scroll left by the first
    // change would satisfy the later check even if the second change did nothing.
    d->Viewport.SetCanvasOp(CanvasOpPaint);
    d->Do_UpdateModeChange();
    EXPECT_EQ(d->Viewport.ViewportScreenMode(), ViewportScreenModeEdit);
    EXPECT_EQ(d->Viewport.FitInView(), 0);
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpHandScroll);
    EXPECT_EQ(Panel(4), "640 x 400");
    basOrvikMain::ViewScreenMode = 0;
}

TEST_F(ToolbarTest, ModeChangeInTheModeAlreadyInForceChangesNothing) {
    ToolbarDoc* d = Blank();
    ASSERT_NE(d, nullptr);
    d->Viewport.SetViewportScreenMode(ViewportScreenModeEdit);
    d->Viewport.SetCanvasOp(CanvasOpPaint);
    basOrvikMain::ViewScreenMode = 0;
    // The fit box is ticked and both panels carry marker texts, so a call that went through in
    // spite of the unchanged mode would show in FitInView, in the operation or in a panel.
    frame->fitInChecked = true;
    frame->SetStatusText(2, "note");
    frame->SetStatusText(4, "old");
    d->Do_UpdateModeChange();
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpPaint);
    EXPECT_EQ(d->Viewport.FitInView(), 0);
    EXPECT_EQ(Panel(2), "note");
    EXPECT_EQ(Panel(4), "old");
    frame->fitInChecked = false;
}

// ---- Forwarding ----

TEST_F(ToolbarTest, ForwardingMembersCallTheirCommandsWithOrWithoutAnImage) {
    struct Case {
        std::function<void(ToolbarDoc&)> call;
        const char* expect;
    } cases[] = {
        {[](ToolbarDoc& d) { d.Do_cmdFileNewClick(); }, "doFileNew"},
        {[](ToolbarDoc& d) { d.Do_cmdFileOpenClick(); }, "doFileOpen"},
        {[](ToolbarDoc& d) { d.Do_mnuRotateSubClick(0); }, "mnuRotateSub_Click 0"},
        {[](ToolbarDoc& d) { d.Do_mnuRotateSubClick(3); }, "mnuRotateSub_Click 3"},
    };
    // Both kinds of document are tried because these members forward without looking at the image.
    // The comparison is with a vector of one entry, so a second or different call fails as well.
    for (bool image : {true, false}) {
        ToolbarDoc* d = image ? Blank() : Empty();
        ASSERT_NE(d, nullptr);
        for (const Case& c : cases) {
            d->calls.clear();
            c.call(*d);
            EXPECT_EQ(d->calls, std::vector<std::string>{c.expect}) << image;
        }
    }
}

// ---- The image's palette to the colour chart ----

// The lines of a text file, CR LF ends checked and taken off.
std::vector<std::string> CrLfLines(const std::string& path, bool& allCrLf) {
    // Opened in binary: in text mode Windows would turn CR LF into LF on reading, and the line
    // ends this function is there to check would be gone.
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string text = ss.str();
    std::vector<std::string> lines;
    // The flag needs a CR LF at the very end and, in the loop below, a CR on every line. "A CR LF
    // B" gives the lines A and B but the flag false. An empty file gives no lines and false.
    allCrLf = !text.empty() && text.size() >= 2 && text.substr(text.size() - 2) == "\r\n";
    size_t at = 0;
    while (at < text.size()) {
        const size_t nl = text.find('\n', at);
        const size_t end = nl == std::string::npos ? text.size() : nl;
        std::string line = text.substr(at, end - at);
        if (line.empty() || line.back() != '\r')
            allCrLf = false;
        else
            line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// Paints pixel (x, y) of a 32-bit image in 0xRRGGBB.
void SetRGB(clsDIB& dib, int x, int y, uint32_t rgb) {
    // Takes red in the high byte, the reverse of what PixelAt returns: 0xFF8005 is stored as 05 80
    // FF and would be read back as 0x0580FF. The fourth byte is left as it was.
    uint8_t* p = dib.DIBBitsPtr() + size_t(dib.BytesPerScanline()) * MemoryRow(dib, y) + size_t(x) * 4;
    p[0] = rgb & 0xFF;
    p[1] = (rgb >> 8) & 0xFF;
    p[2] = (rgb >> 16) & 0xFF;
}

TEST_F(ToolbarTest, PaletteOfATwoColourImageIsWrittenThenTheChartIsAsked) {
    ToolbarDoc* d = Blank(32, 16);
    ASSERT_NE(d, nullptr);
    // Columns 0 to 15 of the 32 get the new colour and the rest stay white, so the image holds
    // exactly two colours and the palette file must contain both.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) SetRGB(d->Viewport.DIB, x, y, 0xFF8005);  // (255, 128, 5)
    const std::string path = basOrvikMain::TempFolder + "tmpGIFpal.pal";
    // An older file is put in the way with other contents, so the line checks below also show that
    // it was replaced and not added to or kept.
    testutil::WriteFile(path, testutil::Bytes{'o', 'l', 'd'});
    auto chart = StandInWindow("frmOrvikColorChart");
    ChartStandIn();
    d->do_cmdPalette256Click();
    EXPECT_FALSE(chart->Loaded());  // closed first
    bool crlf = false;
    const std::vector<std::string> lines = CrLfLines(path, crlf);
    EXPECT_TRUE(crlf);
    // Three header lines and 256 entries. The file has the full 256 even though the image has two
    // colours.
    ASSERT_EQ(lines.size(), 259u);
    EXPECT_EQ(lines[0], "JASC-PAL");
    EXPECT_EQ(lines[1], "0100");
    EXPECT_EQ(lines[2], "256");
    // Every part is padded to three digits, so the blue value 5 has to appear as 005. A plain
    // number would fail the match.
    const std::regex rgb("[0-9]{3} [0-9]{3} [0-9]{3}");
    std::set<std::string> colours;
    for (size_t i = 3; i < lines.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], rgb)) << lines[i];
        colours.insert(lines[i]);
    }
    EXPECT_TRUE(colours.count("255 128 005"));
    EXPECT_TRUE(colours.count("255 255 255"));
    EXPECT_EQ(charts, (std::vector<ChartShown>{{ColorChartPanel::PaletteFile, path}}));
    EXPECT_FALSE(d->DIBtemp.DIBhDIB());
}

TEST_F(ToolbarTest, TheRegisteredChartOpensOnTheImagesPaletteAndFollowsTheColourPicker) {
    // The real chart writes to these program-wide values, among them FirstColor through the colour
    // pick below. They are handed to the fixture's keeper first so the test's values do not carry
    // over.
    keep.Keep(basOrvikMain::FirstColor);
    keep.Keep(basOrvikMain::ColorChartLeft);
    keep.Keep(basOrvikMain::ColorChartTop);
    basColourWindows::RegisterColourWindows();
    ToolbarDoc* d = Blank(32, 16);
    ASSERT_NE(d, nullptr);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) SetRGB(d->Viewport.DIB, x, y, 0xFF8005);  // (255, 128, 5)
    const std::string path = basOrvikMain::TempFolder + "tmpGIFpal.pal";
    d->do_cmdPalette256Click();
    ASSERT_TRUE(forms::IsFormLoaded<frmOrvikColorChart>());
    frmOrvikColorChart& chart = forms::Default<frmOrvikColorChart>();
    // Panel 1 is the one for a palette file and panel 0 the general one. Just one of them may
    // show, depending on the panel in the request.
    EXPECT_TRUE(chart.fraChart[1].Visible());
    EXPECT_FALSE(chart.fraChart[0].Visible());
    const auto& pal = chart.PalCustom;
    ASSERT_EQ(pal.size(), 256u);
    EXPECT_NE(std::find(pal.begin(), pal.end(), frmOrvikColorChart::Entry{255, 128, 5}), pal.end());
    EXPECT_NE(std::find(pal.begin(), pal.end(), frmOrvikColorChart::Entry{255, 255, 255}), pal.end());
    // The work file has done its work.
    EXPECT_FALSE(std::filesystem::exists(path));

    // A left-button pick on the canvas shows in the general swatch, a right-button one does not.
    basOrvikMain::CloseFloatingForms();
    ColorChartRequest generalPanel;
    ASSERT_TRUE(basOrvikMain::ShowNamedWindow<ColorChartRequest>("frmOrvikColorChart", generalPanel));
    frmOrvikColorChart& general = forms::Default<frmOrvikColorChart>();
    // The first argument is the mouse button, 1 for left and 2 for right, and the last is the
    // colour picked. The right-button pick uses a different colour so that a wrong update of the
    // swatch would be seen.
    d->Viewport.NotifyClickData.Raise(1, 0, 0, 0x0A0B0C);
    EXPECT_EQ(general.picColorToUse.BackColor, 0x0A0B0Cu);
    EXPECT_EQ(basOrvikMain::FirstColor, 0x0A0B0C);
    d->Viewport.NotifyClickData.Raise(2, 0, 0, 0x112233);
    EXPECT_EQ(general.picColorToUse.BackColor, 0x0A0B0Cu);
    EXPECT_EQ(basOrvikMain::FirstColor, 0x0A0B0C);
    // The document's tool bar commands close it.
    d->Do_imgPanoramicClick(0);
    EXPECT_FALSE(forms::IsFormLoaded<frmOrvikColorChart>());
}

TEST_F(ToolbarTest, PaletteFileThatCannotBeWrittenStopsBeforeTheChart) {
    struct Case {
        const char* name;
        std::string temp;  // the work folder the file should go into
    } cases[] = {{"missing folder", work.dir + "gone/"}, {"no work folder", ""}};
    ChartStandIn();
    for (const Case& c : cases) {
        ToolbarDoc* d = Blank(8, 8);
        ASSERT_NE(d, nullptr);
        // The folder is swapped for the length of the one call and put back before the ASSERT,
        // which could otherwise leave the test with the wrong folder. With the empty folder the
        // path shrinks to the bare file name, and the last check makes sure that nothing was
        // written to the current directory.
        basOrvikMain::TempFolder = c.temp;
        boxes.clear();
        d->do_cmdPalette256Click();
        basOrvikMain::TempFolder = work.dir;
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0], "Palette file of current image could not be written:\r\n" + c.temp + "tmpGIFpal.pal")
            << c.name;
        EXPECT_TRUE(charts.empty()) << c.name;
        EXPECT_FALSE(std::filesystem::exists("tmpGIFpal.pal")) << c.name;
    }
}

TEST_F(ToolbarTest, PaletteWriteLeavesAnOldFileWholeWhenItCannotReplaceIt) {
    ToolbarDoc* d = Blank(8, 8);
    ASSERT_NE(d, nullptr);
    // A folder where the file should be: neither deleted nor replaced.
    const std::string path = work.dir + "blocked.pal";
    std::filesystem::create_directory(path);
    EXPECT_FALSE(d->WriteImagePaletteFile(path));
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // The same document can still write elsewhere after the failure, so a refused path leaves no
    // state behind that would block the next one.
    EXPECT_TRUE(d->WriteImagePaletteFile(work.dir + "fine.pal"));
}

TEST_F(ToolbarTest, PaletteOfAManyColourImageAsksFirst) {
    const std::string question =
        "Current image not of 256 or less colors.   Create new/load existing palette file?\r\n"
        "(To reduce colors of current image, use Color Reduction menu.)";
    for (int reply : {forms::vbNo, forms::vbYes}) {
        ToolbarDoc* d = Blank(20, 20);
        ASSERT_NE(d, nullptr);
        // Pixel i gets the value i * 37. The largest is 399 * 37 = 14763, which fits in 24 bits,
        // so all 400 values differ and the image has more than the 256 colours a palette can hold.
        for (int i = 0; i < 400; ++i) SetRGB(d->Viewport.DIB, i % 20, i / 20, uint32_t(i) * 37);
        auto chart = StandInWindow("frmOrvikColorChart");
        ChartStandIn();
        charts.clear();
        // Stands in for the user at the message box. The reply is captured by value, one per pass,
        // so that the same question is tried with No and with Yes.
        answer = [reply](const std::string&) { return reply; };
        boxes.clear();
        d->do_cmdPalette256Click();
        EXPECT_FALSE(chart->Loaded());
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], question);
        EXPECT_FALSE(std::filesystem::exists(basOrvikMain::TempFolder + "tmpGIFpal.pal"));
        // With No, the question must be the one box and no chart may show. With Yes, the chart is
        // asked for a new palette with an empty file name, since no palette file was written for
        // this image.
        if (reply == forms::vbNo) {
            EXPECT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(charts.empty());
        } else {
            EXPECT_EQ(charts, (std::vector<ChartShown>{{ColorChartPanel::NewPalette, ""}}));
        }
    }
}

TEST_F(ToolbarTest, PaletteWithNoImageAsksForANewPalette) {
    for (int reply : {forms::vbNo, forms::vbYes}) {
        // Without an image there are no colours to count, so the question has its own wording.
        // What follows each reply is the same as for an image of many colours.
        ToolbarDoc* d = Empty();
        ASSERT_NE(d, nullptr);
        ChartStandIn();
        charts.clear();
        answer = [reply](const std::string&) { return reply; };
        boxes.clear();
        d->do_cmdPalette256Click();
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "No image loaded yet.  Create new/load existing palette file?");
        if (reply == forms::vbNo) {
            EXPECT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(charts.empty());
        } else {
            EXPECT_EQ(charts, (std::vector<ChartShown>{{ColorChartPanel::NewPalette, ""}}));
        }
    }
}

}  // namespace

}  // namespace test_document_toolbar

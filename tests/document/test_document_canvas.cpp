// The document's side of the canvas: undo steps and the dirty flag after each tool's stroke, the
// measurement and pointer texts of status panel 2, the RGB grid, colour picks, a file dropped on
// the canvas, the tool box mapping, and the dirty flag and status helpers.
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/win/files.h"
#include "tests/document/document_fixture.h"
#include "text/text_request.h"

namespace test_document_canvas {

namespace {

using doc_test::DocumentTest;

// Exercises a document window from both ends of its canvas. Some tests raise mouse events on
// Viewport.picDisp and let the tool work, others raise the viewport's notifications directly, and
// the outcome is read from the frame's panels and option frames, from DocRecord and from the
// pixels. CanvasTest makes its windows CanvasDocuments, whose log of image checksums shows whether
// an undo step was taken and what image it held. That log, the dirty flag and the recorded message
// boxes also fill during setup, so tests that judge them clear them just before the action under
// test.
constexpr int L = forms::vbLeftButton;
constexpr uint32_t kGrey = 0x808080, kBlack = 0x000000;

// Sums the canvas image, so that a test can see whether prepareRedo came before or after a change.
uint64_t Checksum(clsDIB& d) {
    // The sum depends on pixel order: two pixels 1, 2 give (0 * 31 + 1) * 31 + 2 = 33, while 2, 1
    // give 63, so a shape that merely moved also changes the result. Overflow wraps modulo 2^64,
    // which does no harm to a comparison for equality. An image without pixels sums to 0.
    uint64_t s = 0;
    for (int y = 0; y < d.DIBHeight(); ++y)
        for (int x = 0; x < d.DIBWidth(); ++x) s = s * 31 + (gdi::GetPixel(d.DIBhDC(), x, y) & 0xFFFFFF);
    return s;
}

// A document that records its undo pushes and opens its protected members to the tests.
class CanvasDocument : public frmOrvikPaint {
public:
    std::vector<uint64_t> Pushes;  // the image's checksum at each prepareRedo
    void prepareRedo() override {
        // Taken before the base class runs, so the entry describes the image exactly as it stood
        // when the step was requested.
        Pushes.push_back(Checksum(Viewport.DIB));
        frmOrvikPaint::prepareRedo();
    }
    using frmOrvikPaint::AbortUnfinishedShape;
    using frmOrvikPaint::ApplySelectedToolToCanvas;
    using frmOrvikPaint::ClearSavingStatus;
    using frmOrvikPaint::FileDateText;
    using frmOrvikPaint::FloatTextFromDialog;
    using frmOrvikPaint::ShowImageSizeStatus;
    using frmOrvikPaint::ShowSavingStatus;
    using frmOrvikPaint::ShowToolOptionFrame;
};

struct CanvasTest : DocumentTest {
    void SetUp() override {
        // The base fixture is set up first and the factory replaced afterwards, so this factory is
        // the one in force when a test opens its window. Blank depends on it: a window of another
        // class would fail its dynamic_cast.
        DocumentTest::SetUp();
        basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<CanvasDocument>(); });
    }
    // A new image comes dirty with its base snapshot: each case starts from a clean record.
    CanvasDocument* Blank(int w = 64, int h = 48) {
        // Null when no window opened or when it is not a CanvasDocument; callers assert on the
        // result before using it.
        auto* d = dynamic_cast<CanvasDocument*>(NewBlank(w, h));
        if (d) {
            d->Pushes.clear();
            d->MarkDirty(0);
        }
        return d;
    }
    // Writes straight into the DIB, past the viewport: nothing is repainted and no undo step is
    // logged. A test that goes on to use the mouse repaints with ViewportPicPaint.
    static void Fill(clsDIB& d, uint32_t c) {
        for (int y = 0; y < d.DIBHeight(); ++y)
            for (int x = 0; x < d.DIBWidth(); ++x) gdi::SetPixelV(d.DIBhDC(), x, y, c);
    }
    // The canvas's own drawing surface takes the user's mouse.
    static void Press(frmOrvikPaint* d, float x, float y) { d->Viewport.picDisp.MouseDown.Raise(L, 0, x, y); }
    // The left button is passed with the move as well, which makes it a drag and not a hover.
    static void MoveTo(frmOrvikPaint* d, float x, float y) { d->Viewport.picDisp.MouseMove.Raise(L, 0, x, y); }
    static void Release(frmOrvikPaint* d, float x, float y) { d->Viewport.picDisp.MouseUp.Raise(L, 0, x, y); }
    void FlatTools() {
        // Tests set toolChosen directly, so an earlier choice stays until it is cleared here;
        // otherwise ApplySelectedToolToCanvas would find two tools chosen at once.
        for (int i = 0; i < 20; ++i) frame->toolChosen[i] = false;
    }
    // The window's Tag is the text of its index into DocumentStates. std::stoi throws on an empty
    // or non-numeric tag, so call this only while the window carries its own tag.
    int16_t SlotDirty(frmOrvikPaint* d) { return basOrvikMDIPublic::DocumentStates[std::stoi(d->Tag)].Dirty; }
};

// ---- One undo step after each tool's stroke ----

using Gesture = std::function<void(frmOrvikPaint*)>;

// One row of the stroke table. Panel2 is compared as a prefix, up to its star if it has one, so a
// text without a star still accepts anything that follows it. Setup runs before the tool is
// selected.
struct StrokeCase {
    const char* Name;
    int32_t Op;
    const char* Panel2;                           // what status panel 2 shows after it ("*" any text)
    std::function<void(ucViewport&)> Setup = {};  // tool settings beyond the colour
    Gesture Do = {};                              // none: press (10, 10), moves, release at (30, 20)
};

// Press and release at one point with no move between them, for the tools that are placed by
// clicks: the automatic polygon, the arc and the stamp.
void Click(frmOrvikPaint* d, float x, float y) {
    d->Viewport.picDisp.MouseDown.Raise(L, 0, x, y);
    d->Viewport.picDisp.MouseUp.Raise(L, 0, x, y);
}

// On a grey image in black.
const StrokeCase kStrokes[] = {
    {"paint", CanvasOpPaint, "*"},
    {"erase", CanvasOpErase, "*"},
    {"fill", CanvasOpFill, "*"},
    {"line", CanvasOpLine, "[10,10]  [30,20]   L=23   A=*"},
    {"rectangle", CanvasOpRectangle, "*"},
    {"filled rectangle", CanvasOpFilledRectangle, "*"},
    {"oval", CanvasOpOval, "*"},
    {"filled oval", CanvasOpFilledOval, "*"},
    {"spray", CanvasOpSpray, "*", [](ucViewport& v) { v.SetSprayDensity(2); v.SetSprayTranslucencyPercent(100); }},
    {"replace colour", CanvasOpReplaceColor, "*"},
    {"filter pixels (brighten)", CanvasOpFilterPixels, "*", [](ucViewport& v) { v.SetFilterPixelsType(1); }},
    {"automatic polygon", CanvasOpPolygon, "*",
     [](ucViewport& v) {
         // Four vertices at radius 10 around the click at (30, 20) leave the outline well inside
         // the 64 x 48 image.
         v.SetPolygonDrawMethod(1);
         v.SetPolygonNumPoints(4);
         v.SetPolygonRadius(10);
         v.SetPolygonOperationType(0);
         v.SetPolygonConcaveFactor(1.0f);
         v.SetPolygonAngle(0);
     },
     [](frmOrvikPaint* d) { Click(d, 30, 20); }},
    {"arc", CanvasOpArc, "[5,20]  [45,20]  C=[25,20]  R=20",
     [](ucViewport& v) { v.SetAllowAntialiasing(false); },
     [](frmOrvikPaint* d) {
         // The first two clicks are the ends of the arc and the third a point it passes through.
         // All three lie 20 pixels from (25, 20), which gives the C=[25,20] and R=20 expected in
         // panel 2.
         Click(d, 5, 20);
         Click(d, 45, 20);
         Click(d, 25, 40);
     }},
    {"stamp", CanvasOpStamp, "*",
     [](ucViewport& v) {
         // The stamp is put into the viewport directly, without the dialog. Its colour must differ
         // from the grey ground, or the checksum would not move and the case would fail.
         v.DIBStamp.CreateBlankDIB(6, 6, 32, 0x0000FF);
         v.DIBStampMask.CreateBlankDIB(6, 6, 32, kBlack);
     },
     [](frmOrvikPaint* d) { Click(d, 20, 20); }},
};

// Every row gets a window of its own, so neither tool settings nor a half-finished shape can leak
// from one tool to the next. The name streamed into the checks tells which row failed.
TEST_F(CanvasTest, EachToolsStrokeEndsInOneUndoStepAfterTheChange) {
    for (const StrokeCase& c : kStrokes) {
        CanvasDocument* d = Blank();
        ASSERT_NE(d, nullptr) << c.Name;
        Fill(d->Viewport.DIB, kGrey);
        // Fill bypassed the viewport, so the display is brought up to date before the mouse is
        // used on it.
        d->Viewport.ViewportPicPaint();
        d->MarkDirty(0);
        d->Viewport.SetColorToUse(kBlack);
        if (c.Setup) c.Setup(d->Viewport);
        d->Viewport.SetCanvasOp(c.Op);
        // Cleared last, after the settings and the tool change, so that the log holds just what
        // the gesture causes. The checksum that follows is the image the stroke starts from.
        d->Pushes.clear();
        const uint64_t before = Checksum(d->Viewport.DIB);

        if (c.Do) {
            c.Do(d);
        } else {
            Press(d, 10, 10);
            MoveTo(d, 20, 15);
            MoveTo(d, 30, 20);
            // A step taken during the drag would split one stroke into several undos.
            EXPECT_TRUE(d->Pushes.empty()) << c.Name << ": no step before the release";
            Release(d, 30, 20);
        }

        // Fatal on failure, because the next lines read Pushes[0].
        ASSERT_EQ(d->Pushes.size(), 1u) << c.Name;
        // The two comparisons work as a pair. Differing from the start image proves the step came
        // after the stroke had changed something; equalling the final image proves nothing was
        // drawn after the step was taken.
        EXPECT_NE(d->Pushes[0], before) << c.Name << ": the step holds the changed image";
        EXPECT_EQ(d->Pushes[0], Checksum(d->Viewport.DIB)) << c.Name;
        // Dirty uses -1 for true. It is kept twice, in the document's own record and in the shared
        // slot found by its tag, and a stroke has to set both.
        EXPECT_EQ(d->DocRecord.Dirty, -1) << c.Name;
        EXPECT_EQ(SlotDirty(d), -1) << c.Name;
        const std::string p2 = Panel(2), want = c.Panel2;
        if (want != "*") {
            // For "[10,10]  [30,20]   L=23   A=*" the prefix ends at "A=", so the length is
            // checked and the angle left open. When there is no star, find gives npos and substr
            // keeps the whole text.
            const std::string prefix = want.substr(0, want.find('*'));
            EXPECT_EQ(p2.substr(0, prefix.size()), prefix) << c.Name << ": " << p2;
        }
        // Marked clean before closing, so the window does not go down with unsaved work.
        d->MarkDirty(0);
        d->Unload();
    }
}

// The same kind of drag as in the stroke test, with tools that pick, select or scroll. Neither the
// undo log nor the dirty flag may move.
TEST_F(CanvasTest, ToolsThatDoNotChangeTheImageTakeNoStep) {
    const int32_t ops[] = {CanvasOpColorPicker, CanvasOpRectangleRegion, CanvasOpOvalRegion, CanvasOpHandScroll};
    for (int32_t op : ops) {
        CanvasDocument* d = Blank();
        ASSERT_NE(d, nullptr);
        d->MarkDirty(0);
        d->Viewport.SetCanvasOp(op);
        d->Pushes.clear();
        Press(d, 10, 10);
        MoveTo(d, 30, 20);
        Release(d, 30, 20);
        EXPECT_TRUE(d->Pushes.empty()) << op;
        EXPECT_EQ(d->DocRecord.Dirty, 0) << op;
        d->Unload();
    }
}

TEST_F(CanvasTest, AStrokeThatChangesNothingTakesNoStep) {
    CanvasDocument* d = Blank();
    ASSERT_NE(d, nullptr);
    // Erasing can change pixels, so here the decision has to rest on the result of the stroke and
    // not on the kind of tool. It works because the new image is white and has not been filled
    // with grey.
    d->Viewport.SetCanvasOp(CanvasOpErase);  // erasing white to white
    d->Pushes.clear();
    Press(d, 10, 10);
    MoveTo(d, 20, 10);
    Release(d, 20, 10);
    EXPECT_TRUE(d->Pushes.empty());
    EXPECT_EQ(d->DocRecord.Dirty, 0);
}

// Both notifications must end the same way: one undo step, the dirty flag, and the new size in
// panel 3 and in DocRecord.
TEST_F(CanvasTest, GripDragAndPolygonCropHandOverTheNewSize) {
    CanvasDocument* d = Blank(40, 30);
    ASSERT_NE(d, nullptr);
    for (auto* ev : {&d->Viewport.NotifyDragResize, &d->Viewport.NotifyPolygonCrop}) {
        d->Pushes.clear();
        d->MarkDirty(0);
        // Gives the image its new size by hand before the event is raised, because the event
        // carries no size and the handler has to read it from the DIB. 50 x 20 is wider but lower
        // than the 40 x 30 start, so a swapped or stale dimension shows.
        d->Viewport.DIB.CreateBlankDIB(50, 20);
        ev->Raise();
        EXPECT_EQ(d->Pushes.size(), 1u);
        EXPECT_EQ(d->DocRecord.Dirty, -1);
        EXPECT_EQ(Panel(3), "50 x 20");
        EXPECT_EQ(d->DocRecord.CurWidth, 50);
        EXPECT_EQ(d->DocRecord.CurHeight, 20);
    }
}

TEST_F(CanvasTest, WithoutAnImageTheUndoHandOffDoesNothing) {
    CanvasDocument* d = Blank();
    ASSERT_NE(d, nullptr);
    // Drops the image while the window stays open. The flag and the log are reset afterwards, so
    // the final checks see only what the three notifications do.
    d->Viewport.DIB.ClearUp();
    d->MarkDirty(0);
    d->Pushes.clear();
    d->Viewport.NotifyToPrepareUndo.Raise();
    d->Viewport.NotifyDragResize.Raise();
    // A marker text: with an image loaded, this notification writes its size to panel 4, so
    // finding "kept" afterwards proves the handler stopped early.
    frame->SetStatusText(4, "kept");
    d->Viewport.NotifyFitInDisplaySize.Raise(10, 10);
    EXPECT_TRUE(d->Pushes.empty());
    EXPECT_EQ(d->DocRecord.Dirty, 0);
    EXPECT_EQ(Panel(4), "kept");
}

// ---- Panel 2: measurements, pointer readout, notes ----

struct MeasureCase {
    // Fires one viewport notification; Expected is the complete text of panel 2 afterwards, an
    // empty string meaning that the panel is cleared.
    std::function<void(ucViewport&)> Raise;
    const char* Expected;
};

// Halves round to the even neighbour: angle 30.5 shows 30, 44.5 shows 44 and 89.5 shows 90; radius
// 2.5 shows 2 and 3.5 shows 4. Rounding halves up, as std::lround does, would break these cases. A
// radius of 0.5 rounds to 0 and clears the panel.
TEST_F(CanvasTest, MeasurementTextsOfPanel2) {
    // Sizes count both end pixels. The rectangle from (40, 20) to (10, 20) starts at its smaller
    // corner and has W = 40 - 10 + 1 = 31 and H = 1, while a rectangle of a single point gives no
    // text. Line lengths follow the same rule: (0, 0) to (3, 4) is 5 + 1 = 6. Colours are
    // 0x00BBGGRR, so 0x8000FF reads as RGB(255, 0, 128).
    const MeasureCase cases[] = {
        {[](ucViewport& v) { v.DispPointOfClick.Raise(3, -4, 0x8000FF); }, "[3, -4]   RGB(255, 0, 128)"},
        {[](ucViewport& v) { v.DispMeasureRectangle.Raise(40, 20, 10, 20); }, "Start [10, 20]   W=31 H=1"},
        {[](ucViewport& v) { v.DispMeasureRectangle.Raise(5, 5, 5, 5); }, ""},
        {[](ucViewport& v) { v.DispMeasureRectangle.Raise(5, 5, 5, 6); }, "Start [5, 5]   W=1 H=2"},
        {[](ucViewport& v) { v.DispMeasureRectangleRotated.Raise(1, 2, 3, 4, 50, 30.5); },
         "[1,2]  [3,4]   D=50   A=30"},
        {[](ucViewport& v) { v.DispMeasureLine.Raise(0, 0, 3, 4, 53.13); }, "[0,0]  [3,4]   L=6   A=53"},
        {[](ucViewport& v) { v.DispMeasureLine.Raise(5, 5, 5, 5, 0.0); }, "[5,5]  [5,5]   L=1   A=0"},
        {[](ucViewport& v) { v.DispMeasureLine.Raise(0, 0, 1, 1, 45.0); }, "[0,0]  [1,1]   L=2   A=45"},
        {[](ucViewport& v) { v.DispMeasureArc.Raise(1, 2, 3, 4, 5, 6, 7); }, "[1,2]  [3,4]  C=[5,6]  R=7"},
        {[](ucViewport& v) { v.DispMeasureOval.Raise(10, 11, 0.5f, 3, 4); }, ""},
        {[](ucViewport& v) { v.DispMeasureOval.Raise(10, 11, 2.5f, 3, 4); }, "[10, 11]  Radius 2   w=3  h=4"},
        {[](ucViewport& v) { v.DispMeasureOval.Raise(10, 11, 3.5f, 3, 4); }, "[10, 11]  Radius 4   w=3  h=4"},
        {[](ucViewport& v) { v.DispMeasureOvalRotated.Raise(7, 8, 9, 89.5); }, "C=[7, 8]   D=9  A=90"},
        {[](ucViewport& v) { v.DispMeasurePolygonLine.Raise(12, 45.0); }, "L=12,   A=45"},
        {[](ucViewport& v) { v.DispMeasurePolygonLine.Raise(12, 44.5); }, "L=12,   A=44"},
        {[](ucViewport& v) {
             std::string m = "a note";
             v.FlagStatusMsg.Raise(m);
         },
         "a note"},
        {[](ucViewport& v) { v.DispMeasureClear.Raise(); }, ""},
        {[](ucViewport& v) { v.NotifyDragResizeProforma.Raise(120, 80); }, "120 x 80"},
        {[](ucViewport& v) { v.NotifyFitInDisplaySize.Raise(120, 80); }, ""},
        {[](ucViewport& v) { v.NotifyViewportMouseMove.Raise(); }, ""},
        {[](ucViewport& v) { v.MonitorXYdata.Raise(5, -1, 0x00FF00); }, "x = 5   y = -1   RGB(0, 255, 0)"},
    };
    frmOrvikPaint* d = NewBlank();
    ASSERT_NE(d, nullptr);
    int i = 0;
    for (const MeasureCase& c : cases) {
        // Written before each case, so a handler that does nothing fails even where the expected
        // text is empty.
        frame->SetStatusText(2, "old");
        c.Raise(d->Viewport);
        EXPECT_EQ(Panel(2), c.Expected) << "case " << i;
        ++i;
    }
}

TEST_F(CanvasTest, FitInSizeGoesToPanel4AndProgressToTheBar) {
    frmOrvikPaint* d = NewBlank();
    ASSERT_NE(d, nullptr);
    // The same event clears panel 2, as the table above checks; the size itself belongs in panel
    // 4.
    d->Viewport.NotifyFitInDisplaySize.Raise(33, 22);
    EXPECT_EQ(Panel(4), "33 x 22");
    d->Viewport.DIBProgress.Raise(42);
    EXPECT_EQ(frame->progress, 42);
    d->Viewport.DIBProgressEnd.Raise();
    EXPECT_EQ(frame->progress, 0);
}

// ---- The RGB grid ----

TEST_F(CanvasTest, PointerOverTheImageWithNoToolShowsTheMagnifiedPixels) {
    // The 128 x 128 grid shows 16 x 16 image pixels as cells of 8 x 8. The sample starts 7 pixels
    // left of and above the pointer, so the pointer's pixel is cell 7 and begins at 7 * 8 = 56.
    frmOrvikPaint* d = NewBlank(40, 30);
    ASSERT_NE(d, nullptr);
    frame->pixelGrid.ResizeInnerPixels(128, 128);
    // Put into the image as well as into the event, since the magnified cells show image pixels.
    // 0x3060C0 holds blue 0x30, green 0x60 and red 0xC0, hence the text RGB(192, 96, 48).
    gdi::SetPixelV(d->Viewport.DIB.DIBhDC(), 10, 12, 0x3060C0);
    // Hand scroll is the state of having no tool chosen, which the grid requires.
    d->Viewport.SetCanvasOp(CanvasOpHandScroll);
    d->Viewport.MonitorXYdata.Raise(10, 12, 0x3060C0);
    EXPECT_TRUE(frame->pixelGridShown);
    // The pointer's pixel is the 8 x 8 cell at (56, 56), framed; its inside shows the colour.
    EXPECT_EQ(frame->pixelGrid.Point(60, 60) & 0xFFFFFF, 0x3060C0);
    // x = 52 falls in cell 6, which covers 48 to 55, and so shows image pixel (9, 12). The black
    // frame lies on the pointer cell's own edge at 56 and the yellow one a pixel outside it at 55.
    EXPECT_EQ(frame->pixelGrid.Point(52, 60) & 0xFFFFFF, 0xFFFFFF);  // the white neighbour
    EXPECT_EQ(frame->pixelGrid.Point(56, 60) & 0xFFFFFF, 0x000000);  // the black frame
    EXPECT_EQ(frame->pixelGrid.Point(55, 60) & 0xFFFFFF, 0x00FFFF);  // the yellow frame
    EXPECT_EQ(frame->pixelGrid.Point(8, 3) & 0xFFFFFF, 0x808080);    // a grid line
    EXPECT_EQ(frame->pixelColorText, "RGB(192, 96, 48)");
    EXPECT_EQ(frame->pixelColor, 0x3060C0u);

    // Hides the grid but leaves the last reading in panel 2, unlike NotifyViewportMouseMove, which
    // clears that text.
    d->Viewport.MonitorXYdataCtrlOff.Raise();
    EXPECT_FALSE(frame->pixelGridShown);
    EXPECT_EQ(Panel(2), "x = 10   y = 12   RGB(192, 96, 48)");  // kept
}

// Takes away one condition at a time. With a tool chosen the grid stays hidden although panel 2
// still gets its text; with the left panel hidden there is no grid either; with both conditions
// met it appears, and a move that reports no image pixel hides it again.
TEST_F(CanvasTest, RGBGridOnlyWithNoToolAndTheLeftPanelShown) {
    frmOrvikPaint* d = NewBlank(40, 30);
    ASSERT_NE(d, nullptr);
    d->Viewport.SetCanvasOp(CanvasOpLine);
    d->Viewport.MonitorXYdata.Raise(1, 2, 0);
    EXPECT_FALSE(frame->pixelGridShown);
    EXPECT_EQ(Panel(2), "x = 1   y = 2   RGB(0, 0, 0)");
    d->Viewport.SetCanvasOp(CanvasOpHandScroll);
    frame->paintModeShown = false;  // view screen mode
    d->Viewport.MonitorXYdata.Raise(1, 2, 0);
    EXPECT_FALSE(frame->pixelGridShown);
    frame->paintModeShown = true;
    // At the image corner most of the sample's left and upper cells have no image pixel behind
    // them, and the grid must appear all the same.
    d->Viewport.MonitorXYdata.Raise(0, 0, 0);  // the sample starts at (-7, -7)
    EXPECT_TRUE(frame->pixelGridShown);
    d->Viewport.NotifyViewportMouseMove.Raise();
    EXPECT_FALSE(frame->pixelGridShown);
}

// ---- Colour picks, region status, no stamp ----

TEST_F(CanvasTest, ColourPickSetsFirstOrSecondColour) {
    frmOrvikPaint* d = NewBlank();
    ASSERT_NE(d, nullptr);
    // A marker value, so that the check below can tell that a pick leaves FirstColor alone.
    basOrvikMain::FirstColor = 0x111111;
    // The first argument selects the target: 1 sets the drawing colour, 2 the second colour. Each
    // pick must reach both the frame and the viewport, and the second one must leave the first
    // colour as it was.
    d->Viewport.NotifyClickData.Raise(1, 2, 3, 0x0000FF);
    EXPECT_EQ(frame->drawingColor[0], 0x0000FFu);
    EXPECT_EQ(d->Viewport.ColorToUse(), 0x0000FFu);
    EXPECT_EQ(basOrvikMain::FirstColor, 0x111111);  // the colour chart is closed
    d->Viewport.NotifyClickData.Raise(2, 2, 3, 0x00FF00);
    EXPECT_EQ(frame->drawingColor[1], 0x00FF00u);
    EXPECT_EQ(d->Viewport.SecondColor(), 0x00FF00u);
    EXPECT_EQ(d->Viewport.ColorToUse(), 0x0000FFu);
}

TEST_F(CanvasTest, APasteThatStoppedFloatingReturnsToNoTool) {
    frmOrvikPaint* d = NewBlank();
    ASSERT_NE(d, nullptr);
    FlatTools();
    // Sets up by hand what choosing the rectangle region would leave behind: tool image 14 chosen
    // and framed, and option frame 10 shown.
    frame->toolChosen[14] = true;
    frame->FrameTool(14);
    frame->optionFrameShown[10] = true;
    d->Viewport.SetCanvasOp(CanvasOpRectangleRegion);
    // Paste mode on but no region ready to move is the state of a paste that has stopped floating.
    // The assertion makes sure of it, because the handler's reset depends on it.
    d->Viewport.SetPasteOn(true);
    ASSERT_FALSE(d->Viewport.RegionMoveReady());
    d->Viewport.NotifyRegionStatus.Raise();
    EXPECT_FALSE(frame->toolChosen[14]);
    EXPECT_EQ(frame->framedTool, -1);
    EXPECT_FALSE(frame->optionFrameShown[10]);
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpHandScroll);
}

TEST_F(CanvasTest, RegionStatusWithNothingPastedKeepsTheTool) {
    frmOrvikPaint* d = NewBlank();
    ASSERT_NE(d, nullptr);
    // Paste mode is not switched on here, which is the one difference that matters from the test
    // above: the same notification must then leave the tool alone.
    d->Viewport.SetCanvasOp(CanvasOpRectangleRegion);
    d->Viewport.NotifyRegionStatus.Raise();
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpRectangleRegion);
}

TEST_F(CanvasTest, NoStampSaysSo) {
    frmOrvikPaint* d = NewBlank();
    ASSERT_NE(d, nullptr);
    boxes.clear();
    d->Viewport.NoStamp.Raise();
    EXPECT_EQ(boxes, (std::vector<std::string>{"No stamp loaded yet.\r\n"}));
}

TEST_F(CanvasTest, RightClickOnPastedTextChangesNothingWhileTheDialogsAreMissing) {
    CanvasDocument* d = Blank();
    ASSERT_NE(d, nullptr);
    // This test registers no dialog, so the handler has nothing to open. The floating text must
    // not be merged into the image on the way: pixels, undo log and dirty flag stay as they were.
    const uint64_t before = Checksum(d->Viewport.DIB);
    boxes.clear();
    d->Viewport.NotifyRightClickOnPastedText.Raise();
    EXPECT_EQ(Checksum(d->Viewport.DIB), before);
    EXPECT_TRUE(d->Pushes.empty());
    EXPECT_EQ(d->DocRecord.Dirty, 0);
}

// A right click on floating text opens again the dialog that made it (one-line, multi-line or
// Unicode), and the new text floats where the old began at the percent that dialog leaves.
TEST_F(CanvasTest, RightClickOnPastedTextReopensTheDialogThatMadeIt) {
    // Cls fills the box with BackColor, so the colour is set first. SetPictureFromImage comes last
    // and turns the drawing into the box's picture, without which FloatTextFromDialog returns
    // false.
    auto paint = [](forms::PictureBox& box, int w, int h, uint32_t colour) {
        box.ResizeInnerPixels(w, h);
        box.BackColor = colour;
        box.Cls();
        box.SetPictureFromImage();
    };
    // The two flags together name the dialog: (0, 0) one-line, (-1, 0) multi-line, (-1, -1)
    // Unicode, with -1 for true. Each dialog has its own last-used percent, reached here through a
    // pointer to the global.
    struct Case {
        int16_t notStyled, unicode;
        const char* window;
        int16_t* percent;
    } cases[] = {{0, 0, "frmOrvikText", &basOrvikMain::TextLastTranslucentPercent},
                 {-1, 0, "frmOrvikText2", &basOrvikMain::Text2LastTranslucentPercent},
                 {-1, -1, "frmOrvikText3", &basOrvikMain::Text3LastTranslucentPercent}};
    testutil::Restore restore;
    std::string opened;
    for (const Case& c : cases) {
        // These percents are globals that outlive the test, so they are handed to Restore before
        // anything writes to them.
        restore.Keep(*c.percent);
        // The callback runs long after this loop has ended, so it holds its own copy of c; only
        // opened is shared by reference, and it lives until the end of the test.
        DialogStandIn<TextRequest>(
            c.window, [&opened, c, paint](ICanvasHost& host, TextRequest& request) {
                opened = c.window;
                // The dialog is told the width of the image, 64 here.
                EXPECT_EQ(request.width, 64);
                // Smaller than the 10 x 6 text already floating, so the region width of 4 checked
                // below can only come from the dialog's new picture.
                paint(host.picTemp, 4, 3, 0xFFFFFF);
                paint(host.picTempMask, 4, 3, 0x000000);
                *c.percent = 30;
                // Tells the caller that the dialog was confirmed.
                request.applied = true;
            });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        CanvasDocument* d = Blank(64, 48);
        ASSERT_NE(d, nullptr);
        d->Viewport.DIBsnap.CreateBlankDIB(64, 48, 32, 0x00FF00);
        paint(d->picTemp, 10, 6, 0xFFFFFF);
        paint(d->picTempMask, 10, 6, 0x000000);
        d->Viewport.SetCanvasOp(CanvasOpRectangleRegion);
        // Floats the old text at (5, 7) with 50 percent. That corner is where the replacement has
        // to appear.
        ASSERT_TRUE(d->FloatTextFromDialog(5, 7, 50));
        // The flags that the right click consults to decide which dialog made the text.
        d->LastTextDialogNotStyled = c.notStyled;
        d->LastTextDialogUnicode = c.unicode;
        *c.percent = 90;
        // Otherwise the name left by the previous case would still be there if no dialog opened.
        opened.clear();
        d->Viewport.NotifyRightClickOnPastedText.Raise();
        EXPECT_EQ(opened, c.window);
        EXPECT_EQ(d->Viewport.DIBregion.DIBWidth(), 4);
        // Three different numbers tell the sources apart: 50 is what the old text floated at, 90
        // is the global before the dialog, 30 is what the dialog leaves. Getting 30 means the
        // global is read after the dialog has closed.
        EXPECT_EQ(d->Viewport.TranslucentPercent(), 30);
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        d->Viewport.GetDIBRegionData(x1, y1, x2, y2);
        EXPECT_EQ(x1, 5);
        EXPECT_EQ(y1, 7);
        // The replacement is still floating, so the image itself has not changed yet.
        EXPECT_EQ(d->DocRecord.Dirty, 0);
    }
}

TEST_F(CanvasTest, TextFromTheDialogFloatsWhereTheOldTextBegan) {
    CanvasDocument* d = Blank(64, 48);
    ASSERT_NE(d, nullptr);
    clsDIB& snap = d->Viewport.DIBsnap;
    // A plain green snapshot of the same size as the image, for the text to float over.
    snap.CreateBlankDIB(64, 48, 32, 0x00FF00);
    // Text picture and mask have to match in size. In both boxes the colour is set before Cls and
    // the picture is taken last.
    d->picTemp.ResizeInnerPixels(10, 6);
    d->picTemp.BackColor = 0xFFFFFF;
    d->picTemp.Cls();
    d->picTemp.SetPictureFromImage();
    d->picTempMask.ResizeInnerPixels(10, 6);
    d->picTempMask.BackColor = 0x000000;
    d->picTempMask.Cls();
    d->picTempMask.SetPictureFromImage();
    d->Viewport.SetCanvasOp(CanvasOpRectangleRegion);  // pasted text floats as a rectangle
    ASSERT_TRUE(d->FloatTextFromDialog(5, 7, 50));
    EXPECT_TRUE(d->Viewport.RegionMoveReady());
    EXPECT_TRUE(d->Viewport.RegionTranslucent());
    EXPECT_EQ(d->Viewport.TranslucentPercent(), 50);
    EXPECT_EQ(d->Viewport.DIBregion.DIBWidth(), 10);
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    d->Viewport.GetDIBRegionData(x1, y1, x2, y2);
    EXPECT_EQ(x1, 5);
    EXPECT_EQ(y1, 7);
    EXPECT_TRUE(d->Pushes.empty());  // still floating: no undo step yet
    EXPECT_EQ(d->DocRecord.Dirty, 0);

    // An empty picture box means that there is no text to float, which the function reports by
    // returning false.
    d->picTemp.SetPicture(imaging::Picture());
    EXPECT_FALSE(d->FloatTextFromDialog(5, 7, 50));
}

// ---- A file dropped on the canvas ----

struct DropTest : CanvasTest {
    // Opened by SetUp and used by each test body. It hides nothing in CanvasTest, whose helpers
    // take the document as a parameter.
    frmOrvikPaint* d = nullptr;
    void SetUp() override {
        CanvasTest::SetUp();
        d = NewBlank(64, 48);
        ASSERT_NE(d, nullptr);
        // The drop has to be allowed and the file's extension has to match the patterns before the
        // document hears of it, so both are set here.
        d->Viewport.SetAllowDragDropFile(true);
        d->Viewport.SetFileExtAllowed(basOrvikMDIPublic::SupportedPatterns);
        // Cleared after opening, so that the tests can count the boxes that the drop itself brings
        // up.
        boxes.clear();
    }
    void Drop(const std::string& path) { d->Viewport.picDisp.DropFiles({path}, L, 0, 5, 5); }
    bool AskedToSave() const { return doc_test::HasBox(boxes, "Current picture not saved yet.  Proceed still?"); }
};

TEST_F(DropTest, UnsavedWorkAnsweredNoKeepsTheImage) {
    const std::string pic = Picture("dropped.png", 12, 8);
    // Marked dirty after the window and the picture are ready, so that the drop meets unsaved work
    // and has to ask.
    d->MarkDirty(-1);
    answer = [](const std::string&) { return forms::vbNo; };
    Drop(pic);
    EXPECT_TRUE(AskedToSave());
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 64);
    EXPECT_EQ(d->DocRecord.Dirty, -1);
}

TEST_F(DropTest, UnsavedWorkAnsweredYesLoadsTheFile) {
    const std::string pic = Picture("dropped.png", 12, 8, 0x102030);
    d->MarkDirty(-1);
    Drop(pic);
    EXPECT_TRUE(AskedToSave());
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 12);
    EXPECT_EQ(d->Viewport.DIB.DIBHeight(), 8);
    // Picture takes its colour with red in the high byte and GetPixel returns red in the low one,
    // so 0x102030 comes back as 0x302010.
    EXPECT_EQ(gdi::GetPixel(d->Viewport.DIB.DIBhDC(), 3, 3) & 0xFFFFFF, 0x302010u);
    // The question about unsaved work is the single box: a load that succeeds reports nothing.
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(DropTest, CleanImageIsReplacedWithoutAQuestion) {
    const std::string pic = Picture("dropped.png", 12, 8);
    d->MarkDirty(0);
    Drop(pic);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 12);
}

TEST_F(DropTest, ABrokenFileIsReportedAndTheOldImageStays) {
    const std::string broken = work.dir + "broken.png";
    // Begins with a correct PNG signature, so the file looks like a PNG by name and by its first
    // bytes, and the failure comes while reading what follows.
    const std::string head = "\x89PNG\r\n\x1a\n truncated";
    testutil::WriteFile(broken, testutil::Bytes(head.begin(), head.end()));
    d->MarkDirty(0);
    Drop(broken);
    EXPECT_TRUE(doc_test::HasBox(boxes, "Failed to load this file."));
    EXPECT_TRUE(doc_test::HasBox(boxes, broken));
    // 64 x 48 is the size from SetUp: the old image must survive a failed load.
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 64);
    EXPECT_EQ(d->Viewport.DIB.DIBHeight(), 48);
}

// ---- Tool box to canvas tool ----

TEST(ToolboxMapping, TableOfToolImages) {
    // Tool is the index of the tool box image, -1 for none, and Filter says whether image 1
    // filters pixels instead of erasing. In Bezier and Frame, -1 means that the tool has no such
    // setting.
    struct Row {
        int16_t Tool;
        bool Filter;
        int32_t Op;
        int16_t Bezier, Frame;
    };
    // Canvas numbers do not simply follow the images: 6 and 7 share operation 6 and differ in
    // Bezier type, and 12, 13, 14 map to 13, 14, 11. Frames are shared too, as by 8 and 9 or 14
    // and 15. Image 19 and no image at all both give 20, hand scroll.
    const Row rows[] = {
        {0, false, 0, -1, 0},   {1, false, 1, -1, 1},   {1, true, 19, -1, 1},   {2, false, 2, -1, 2},
        {3, false, 3, -1, 3},   {4, false, 4, -1, 4},   {5, false, 5, -1, 5},   {6, false, 6, 0, -1},
        {7, false, 6, 1, -1},   {8, false, 7, -1, 6},   {9, false, 8, -1, 6},   {10, false, 9, -1, 7},
        {11, false, 10, -1, 7}, {12, false, 13, -1, 8}, {13, false, 14, -1, 9}, {14, false, 11, -1, 10},
        {15, false, 12, -1, 10}, {16, false, 15, -1, 11}, {17, false, 16, -1, -1}, {18, false, 17, -1, 12},
        {19, false, 20, -1, -1}, {-1, false, 20, -1, -1}, {1, true, 19, -1, 1},
    };
    for (const Row& r : rows) {
        // CanvasToolOf is static, so the table can be checked without opening a window.
        const frmOrvikPaint::ToolboxChoice c = frmOrvikPaint::CanvasToolOf(r.Tool, r.Filter);
        EXPECT_EQ(c.CanvasOp, r.Op) << r.Tool;
        EXPECT_EQ(c.BezierType, r.Bezier) << r.Tool;
        EXPECT_EQ(c.OptionFrame, r.Frame) << r.Tool;
    }
}

TEST_F(CanvasTest, TheChosenToolImageSetsTheCanvasTool) {
    CanvasDocument* d = Blank();
    ASSERT_NE(d, nullptr);
    struct Case {
        int16_t Tool;
        bool Erase;
        int32_t Op;
        int Frame;  // the option frame shown, -1 none
    };
    const Case cases[] = {{1, true, 1, 1},   {1, false, 19, 1}, {12, true, 13, 8}, {13, true, 14, 9},
                          {14, true, 11, 10}, {15, true, 12, 10}, {16, true, 15, 11}, {18, true, 17, 12}};
    for (const Case& c : cases) {
        FlatTools();
        // Index 0 makes tool image 1 erase and index 1 makes it filter, which is why image 1
        // appears twice in the table with operations 1 and 19.
        frame->SetToolOptionIndex(IMainFrame::ToolOption::EraseOrFilterPixels, c.Erase ? 0 : 1);
        frame->toolChosen[c.Tool] = true;
        d->ApplySelectedToolToCanvas();
        EXPECT_EQ(d->Viewport.CanvasOp(), c.Op) << c.Tool;
        // Looks at all 13 frames, so it also catches the previous case's frame being left on show.
        for (int i = 0; i < 13; ++i) EXPECT_EQ(frame->optionFrameShown[i], i == c.Frame) << c.Tool << " " << i;
    }
}

// Both tool images use the same canvas operation, so code that acts only when the operation
// changes would miss the new type.
TEST_F(CanvasTest, FilledBezierAfterBezierChangesOnlyTheType) {
    CanvasDocument* d = Blank();
    ASSERT_NE(d, nullptr);
    FlatTools();
    frame->toolChosen[6] = true;
    d->ApplySelectedToolToCanvas();
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpBezier);
    EXPECT_EQ(d->Viewport.BezierType(), 0);
    FlatTools();
    frame->toolChosen[7] = true;
    d->ApplySelectedToolToCanvas();
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpBezier);
    EXPECT_EQ(d->Viewport.BezierType(), 1);
}

TEST_F(CanvasTest, NoToolOrOnlyTheClearCommandIsHandScrollAndFramesStay) {
    CanvasDocument* d = Blank();
    ASSERT_NE(d, nullptr);
    frame->SetOptionFrame(4);
    for (bool clearImage : {false, true}) {
        // Put back to a drawing tool on each pass, so that hand scroll afterwards is a real
        // change.
        d->Viewport.SetCanvasOp(CanvasOpLine);
        FlatTools();
        // Image 19 is a command and not a tool: being chosen must not make it the canvas tool, nor
        // hide the option frame already open.
        if (clearImage) frame->toolChosen[19] = true;
        d->ApplySelectedToolToCanvas();
        EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpHandScroll);
        EXPECT_TRUE(frame->optionFrameShown[4]);
    }
}

TEST_F(CanvasTest, PaintFrameOpacityFollowsTheBrushStyle) {
    CanvasDocument* d = Blank();
    ASSERT_NE(d, nullptr);
    std::vector<std::string> percents;
    // Builds "100", "95" and so on down to "5", so index 0 is 100 percent and index 4 is 80.
    for (int p = 100; p >= 5; p -= 5) percents.push_back(std::to_string(p));
    frame->FillOption(IMainFrame::ToolOption::BrushTranslucencyPercent, percents, -1);
    for (int style : {1, 2}) {
        // List and viewport are both set again on each pass, because style 1 leaves them at index
        // 0 and 100 percent. Style 2 must then keep index 4 and 80.
        frame->SetToolOptionIndex(IMainFrame::ToolOption::BrushTranslucencyPercent, 4);
        d->Viewport.SetBrushTranslucencyPercent(80);
        frame->SetToolOptionIndex(IMainFrame::ToolOption::BrushStyle, style);
        d->ShowToolOptionFrame(0);
        EXPECT_TRUE(frame->optionFrameShown[0]);
        EXPECT_EQ(frame->brushTranslucencyEnabled, style > 1) << style;
        EXPECT_EQ(frame->ToolOptionIndex(IMainFrame::ToolOption::BrushTranslucencyPercent), style > 1 ? 4 : 0) << style;
        EXPECT_EQ(d->Viewport.BrushTranslucencyPercent(), style > 1 ? 80 : 100) << style;
        // Must be back at 0 after the call; a value left standing would go on suppressing control
        // events.
        EXPECT_EQ(basOrvikMain::SuppressControlEvents, 0);
    }
}

TEST_F(CanvasTest, PolygonFrameFollowsTheDrawMethod) {
    CanvasDocument* d = Blank();
    ASSERT_NE(d, nullptr);
    frame->FillOption(IMainFrame::ToolOption::PolygonAngle, {"0", "15", "30", "45"}, -1);
    // Chooses the last of four angles, so the up button has nowhere to go while the down button
    // has.
    frame->SetToolOptionIndex(IMainFrame::ToolOption::PolygonAngle, 3);
    // With method 0 the settings, both angle buttons and the specimen are off; method 1 turns them
    // on, except for the button stopped by the end of the list.
    frame->SetToolOptionIndex(IMainFrame::ToolOption::PolygonDrawMethod, 0);
    d->ShowToolOptionFrame(3);
    EXPECT_FALSE(frame->polygonPanel.settingsEnabled);
    EXPECT_FALSE(frame->polygonPanel.angleUp);
    EXPECT_FALSE(frame->polygonPanel.angleDown);
    EXPECT_FALSE(frame->polygonPanel.specimenShown);
    frame->SetToolOptionIndex(IMainFrame::ToolOption::PolygonDrawMethod, 1);
    d->ShowToolOptionFrame(3);
    EXPECT_TRUE(frame->polygonPanel.settingsEnabled);
    EXPECT_FALSE(frame->polygonPanel.angleUp);  // the angle list at its last entry
    EXPECT_TRUE(frame->polygonPanel.angleDown);
    EXPECT_TRUE(frame->polygonPanel.specimenShown);
}

TEST_F(CanvasTest, RegionFramesShowTheShadowButtonForRectanglesOnly) {
    CanvasDocument* d = Blank();
    ASSERT_NE(d, nullptr);
    // Tools 14 and 15 share option frame 10, so the button has to be switched by the tool. The
    // oval comes first, so the rectangle must really bring the button back.
    d->ShowToolOptionFrame(15);
    EXPECT_FALSE(frame->shadowButtonShown);
    d->ShowToolOptionFrame(14);
    EXPECT_TRUE(frame->shadowButtonShown);
}

TEST_F(CanvasTest, AbortUnfinishedShapeOnlyForTheShapeInProgress) {
    CanvasDocument* d = Blank();
    ASSERT_NE(d, nullptr);
    d->Viewport.SetCanvasOp(CanvasOpLine);
    EXPECT_FALSE(d->AbortUnfinishedShape());
    d->Viewport.SetCanvasOp(CanvasOpPolygon);
    // Three corners leave the polygon open, with no closing click, so there is a shape in progress
    // to abort. The last call returns false because the first abort has already removed it.
    for (auto [x, y] : {std::pair{5.f, 5.f}, {30.f, 5.f}, {20.f, 30.f}}) {
        Press(d, x, y);
        Release(d, x, y);
    }
    ASSERT_TRUE(d->Viewport.PolygonInProgress());
    EXPECT_TRUE(d->AbortUnfinishedShape());
    EXPECT_FALSE(d->Viewport.PolygonInProgress());
    EXPECT_FALSE(d->AbortUnfinishedShape());
}

// ---- Dirty flag and status helpers ----

TEST_F(CanvasTest, MarkDirtyByTag) {
    CanvasDocument* d = Blank();
    ASSERT_NE(d, nullptr);
    // Kept because the loop overwrites the tag, while the slot to inspect is still the one that
    // belongs to this window.
    const std::string tag = d->Tag;
    struct Case {
        const char* Tag;
        int16_t Value, Record, Slot;
    };
    // An empty Tag here means the window's own tag. With "x", which is no number, or "99", which
    // names none of the slots in use, the document's record still changes but this window's slot
    // must not.
    const Case cases[] = {{"", -1, -1, -1}, {"", 0, 0, 0}, {"x", -1, -1, 0}, {"99", -1, -1, 0}};
    for (const Case& c : cases) {
        d->Tag = *c.Tag ? c.Tag : tag;
        basOrvikMDIPublic::DocumentStates[std::stoi(tag)].Dirty = 0;
        d->MarkDirty(c.Value);
        EXPECT_EQ(d->DocRecord.Dirty, c.Record) << c.Tag;
        EXPECT_EQ(basOrvikMDIPublic::DocumentStates[std::stoi(tag)].Dirty, c.Slot) << c.Tag;
    }
    // The window gets its own tag back, so that later work on it finds the right slot again.
    d->Tag = tag;
}

TEST_F(CanvasTest, HasUnsavedImageNeedsAnImageAndTheDirtyRecord) {
    CanvasDocument* d = Blank();
    ASSERT_NE(d, nullptr);
    d->MarkDirty(0);
    EXPECT_FALSE(d->HasUnsavedImage());
    d->MarkDirty(-1);
    EXPECT_TRUE(d->HasUnsavedImage());
    // The record still says dirty, but without an image there is nothing left to save.
    d->Viewport.DIB.ClearUp();
    EXPECT_FALSE(d->HasUnsavedImage());
}

TEST_F(CanvasTest, SavingNotice) {
    CanvasDocument* d = Blank();
    ASSERT_NE(d, nullptr);
    d->ShowSavingStatus();
    EXPECT_EQ(Panel(2), "Saving file.  In process  ......");
    EXPECT_TRUE(frame->statusBold[2]);
    // Has to undo both parts of the notice, the text and the bold type, or the next message in
    // panel 2 would be bold.
    d->ClearSavingStatus();
    EXPECT_EQ(Panel(2), "");
    EXPECT_FALSE(frame->statusBold[2]);
}

TEST_F(CanvasTest, FileDateTextInTheShortDateOrder) {
    CanvasDocument* d = Blank();
    ASSERT_NE(d, nullptr);
    const std::string path = Picture("dated.png");
    struct Case {
        win::FileTime Time;
        const char* Order;
        const char* Expected;
    };
    // Only "mm/dd/yy" puts the month first; "yy/mm/dd" and an empty order fall back to day first.
    // 3 April shows the difference as 03/04 against 04/03. The year has four digits whatever the
    // pattern, and midnight is written 00:00:00.
    const Case cases[] = {
        {{2008, 4, 3, 21, 5, 7}, "dd/mm/yy", "03/04/2008  21:05:07"},
        {{2008, 4, 3, 21, 5, 7}, "mm/dd/yy", "04/03/2008  21:05:07"},
        {{2008, 4, 3, 21, 5, 7}, "yy/mm/dd", "03/04/2008  21:05:07"},
        {{2008, 4, 3, 21, 5, 7}, "", "03/04/2008  21:05:07"},
        {{2011, 12, 31, 0, 0, 0}, "dd/mm/yy", "31/12/2011  00:00:00"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(win::SetFileLastWriteTime(path, c.Time));
        d->ShortDateOrder = c.Order;
        // Marker texts that prove both strings are written. The test sets only the modified time,
        // so for the created one it can check no more than that it changed.
        std::string created = "before", modified = "before";
        d->FileDateText(path, created, modified);
        EXPECT_EQ(modified, c.Expected) << c.Order;
        EXPECT_NE(created, "before");
    }
    std::string created = "a", modified = "b";
    // For a missing file neither string is touched, so callers keep the values they passed in.
    d->FileDateText(work.dir + "missing.png", created, modified);
    EXPECT_EQ(created, "a");
    EXPECT_EQ(modified, "b");
}

TEST_F(CanvasTest, ImageSizeStatusAtZoomAndInFitInView) {
    CanvasDocument* d = Blank(100, 50);
    ASSERT_NE(d, nullptr);
    d->Viewport.SetViewportScreenMode(ViewportScreenModeEdit);
    // Panel 3 gives the image's own size and panel 4 the size at zoom: 100 x 50 at 3 is 300 x 150.
    d->Viewport.SetMagnify(3);
    frame->SetStatusText(2, "old");
    d->ShowImageSizeStatus();
    EXPECT_EQ(Panel(2), "");
    EXPECT_EQ(Panel(3), "100 x 50");
    EXPECT_EQ(Panel(4), "300 x 150");
    EXPECT_EQ(d->DocRecord.CurWidth, 100);
    EXPECT_EQ(d->DocRecord.CurHeight, 50);

    d->Viewport.SetMagnify(1);
    d->Viewport.SetViewportScreenMode(ViewportScreenModeView);
    d->Viewport.SetFitInView(1);
    // Lets the viewport work out the fitted size after the mode change. That size depends on the
    // window, so the expected text is built from the viewport's own answer instead of fixed
    // numbers.
    d->Viewport.ViewportResize();
    int32_t w = 0, h = 0;
    d->Viewport.GetCurrentSaveDIBSize(w, h);
    d->ShowImageSizeStatus();
    EXPECT_EQ(Panel(4), std::to_string(w) + " x " + std::to_string(h));
}

TEST_F(CanvasTest, MakePicSizeGivesTheDrawingArea) {
    CanvasDocument* d = Blank();
    ASSERT_NE(d, nullptr);
    // With a border the outer size is larger than the drawing area, so a box sized by its outside
    // would come out below 37 x 21.
    d->picTemp.SetBorderStyle(1);
    d->MakePicSize(d->picTemp, 37, 21);
    EXPECT_EQ(d->picTemp.InnerWidthPixels(), 37);
    EXPECT_EQ(d->picTemp.InnerHeightPixels(), 21);
    EXPECT_FALSE(d->picTemp.HasPicture());
    // At 4 bytes a pixel, 100000 x 100000 comes to 40,000,000,000 bytes. The refusal must leave
    // the box at its former size.
    d->MakePicSize(d->picTemp, 100000, 100000);  // refused: no box of 40 GB
    EXPECT_EQ(d->picTemp.InnerWidthPixels(), 37);
}

}  // namespace

}  // namespace test_document_canvas

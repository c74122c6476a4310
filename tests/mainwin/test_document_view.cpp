// Zoom, fit-in and the glass through the real frame's controls: its buttons and lists relay to
// the active document, which changes its canvas and writes the controls back.
#include <QCoreApplication>

#include "document/frmOrvikPanoramic.h"
#include "platform/imaging/imaging.h"
#include "tests/mainwin/frame_fixture.h"

namespace frame_test {
namespace test_document_view {
namespace {

struct ViewDocument : RecordingDocument {
    using frmOrvikPaint::SetGlassButtonEnabled;
};

struct DocumentViewTest : FrameTest {
    void SetUp() override {
        FrameTest::SetUp();
        basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<ViewDocument>(); });
    }
    frmOrvikPaint* OpenPicture(int w, int h) {
        imaging::Image img;
        img.width = w;
        img.height = h;
        img.bgra.assign(size_t(w) * h * 4, 0xC0);
        const std::string path = work.dir + "view_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        EXPECT_TRUE(imaging::EncodePNG(path, img));
        Frame().txbCommandHidden.SetText(path);  // opened as a second instance hands it over
        forms::DoEvents();
        frmOrvikPaint* d = Active();
        if (!d) return nullptr;
        d->Activate();
        // The buttons as an activation leaves them.
        d->testSetZoomButtons();
        static_cast<ViewDocument*>(d)->SetGlassButtonEnabled();
        d->AllowOrDisallowQuickScroll();
        return d;
    }
};

TEST_F(DocumentViewTest, TheZoomButtonsAndListOfTheFrameZoomTheActiveDocument) {
    frmOrvikPaint* d = OpenPicture(300, 200);
    ASSERT_NE(d, nullptr);
    frmOrvikmain& f = Frame();
    ASSERT_TRUE(f.fraPaintMagnify.Visible());
    f.cmdZoom[0].DoClick();
    EXPECT_EQ(d->Viewport.Magnify(), 2);
    EXPECT_EQ(f.cboMagnify.ListIndex(), 1);
    EXPECT_EQ(f.lblStatusPanel[4].Caption(), "600 x 400");
    f.cmdZoom[0].DoClick();
    EXPECT_EQ(d->Viewport.Magnify(), 3);
    f.cmdZoom[1].DoClick();
    EXPECT_EQ(d->Viewport.Magnify(), 2);
    f.cmdZoom[2].DoClick();
    EXPECT_EQ(d->Viewport.Magnify(), 1);
    EXPECT_FALSE(f.cmdZoom[1].Enabled());
    EXPECT_FALSE(f.cmdZoom[2].Enabled());
    f.cmdZoom[1].DoClick();  // disabled: nothing arrives
    EXPECT_EQ(d->Viewport.Magnify(), 1);
    f.cboMagnify.SetListIndex(7);
    EXPECT_EQ(d->Viewport.Magnify(), 8);
    EXPECT_FALSE(f.cmdZoom[0].Enabled());
    EXPECT_EQ(f.txbZoomScale.Text(), "1");  // the list choice leaves the text box to the mode switch
    EXPECT_TRUE(boxes.empty());
}

// A bar button pressed while a run lets events run (a handler of an event that calls DoEvents)
// gives its command once the run has returned, as a menu choice does: none acts on the image
// under the run.
TEST_F(DocumentViewTest, ABarButtonPressedDuringARunWaitsForIt) {
    frmOrvikPaint* d = OpenPicture(300, 200);
    ASSERT_NE(d, nullptr);
    frmOrvikmain& f = Frame();
    int during = 0;
    QMetaObject::invokeMethod(qApp, [&] {
        QMetaObject::invokeMethod(qApp, [&] { f.cmdZoom[0].DoClick(); }, Qt::QueuedConnection);
        for (int i = 0; i < 3; ++i) forms::DoEvents();
        during = d->Viewport.Magnify();
    }, Qt::QueuedConnection);
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(during, 1);
    EXPECT_EQ(d->Viewport.Magnify(), 2);
}

TEST_F(DocumentViewTest, TheFrameRefusesAZoomPastTheLimitWithTheMessage) {
    frmOrvikPaint* d = OpenPicture(4096, 8);
    ASSERT_NE(d, nullptr);
    frmOrvikmain& f = Frame();
    f.cboMagnify.SetListIndex(6);
    ASSERT_EQ(d->Viewport.Magnify(), 7);
    f.cmdZoom[0].DoClick();
    EXPECT_TRUE(HasBox(boxes, "Will result in width or height exceeding the max 32760 pixels."));
    EXPECT_EQ(d->Viewport.Magnify(), 7);
    EXPECT_EQ(f.cboMagnify.ListIndex(), 6);
}

TEST_F(DocumentViewTest, ViewModeFitsTheImageAndPaintModeBringsTheToolsBackUnfitted) {
    frmOrvikPaint* d = OpenPicture(2400, 1800);
    ASSERT_NE(d, nullptr);
    frmOrvikmain& f = Frame();
    f.cmdZoom[0].DoClick();
    d->Viewport.SetCanvasOp(CanvasOpPaint);
    f.cmdMode_Click(0);  // to view mode: the frame checks Fit-In
    ASSERT_TRUE(f.fraViewMagnify.Visible());
    EXPECT_EQ(f.ckbFitIn.Value(), forms::vbChecked);
    EXPECT_EQ(d->Viewport.FitInView(), 1);
    EXPECT_EQ(d->Viewport.Magnify(), 1);
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpHandScroll);
    EXPECT_FALSE(f.cmdZoom[3].Enabled());
    EXPECT_FALSE(f.cmdGlass.Enabled());
    EXPECT_FALSE(d->mnuText.Enabled());
    int32_t w = 0, h = 0;
    d->Viewport.GetCurrentSaveDIBSize(w, h);
    EXPECT_EQ(f.lblStatusPanel[4].Caption(), std::to_string(w) + " x " + std::to_string(h));
    // Unchecking Fit-In by hand shows the image at its size.
    f.ckbFitIn.SetValue(forms::vbUnchecked);
    EXPECT_EQ(d->Viewport.FitInView(), 0);
    EXPECT_EQ(f.lblStatusPanel[4].Caption(), "2400 x 1800");
    EXPECT_TRUE(f.cmdZoom[3].Enabled());
    f.cmdMode_Click(1);  // back to paint mode
    EXPECT_EQ(d->Viewport.FitInView(), 0);
    EXPECT_TRUE(d->mnuText.Enabled());
    EXPECT_TRUE(f.cmdGlass.Enabled());
}

TEST_F(DocumentViewTest, TheGlassButtonAndListOfTheFrameDriveTheCanvasGlass) {
    frmOrvikPaint* d = OpenPicture(500, 400);
    ASSERT_NE(d, nullptr);
    frmOrvikmain& f = Frame();
    f.cboGlass.SetListIndex(4);
    EXPECT_EQ(basOrvikMDIPublic::MagnifyGlassFactor, 6);
    EXPECT_EQ(d->Viewport.MagnifyGlassFactor(), 6);
    ASSERT_TRUE(f.cmdGlass.Enabled());
    f.cmdGlass.DoClick();
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpGlass);
    f.cmdGlass.DoClick();
    EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpHandScroll);
}

}  // namespace
}  // namespace test_document_view
}  // namespace frame_test

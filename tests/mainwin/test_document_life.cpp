// The document's File > New through the main window's own size dialog.
#include "mainwin/frmOrvikSizeOfNew.h"
#include "tests/mainwin/frame_fixture.h"

namespace test_document_life {

namespace {

using frame_test::FrameTest;

// Opens a picture as the frame's File > Open does, in a slot of the table.
frmOrvikPaint* OpenDocument(const std::string& path) {
    // The slot is the window's index in the table of documents, and the same number goes into its
    // Tag as text. What to open is put into Opening before Show.
    const int16_t slot = basOrvikMain::AllocDocumentSlot();
    IPaintDocument& w = basOrvikMDIPublic::PaintWindows(slot);
    w.Opening = {basOrvikMain::OpenModeOpenDialog, path};
    w.SetCaption(basOrvikMain::ShortenPath(path, 80));
    w.Tag = std::to_string(slot);
    w.Show(forms::Modeless);
    forms::DoEvents();
    // Gives null when the table holds another kind of window, so callers assert on the result
    // before using it.
    return dynamic_cast<frmOrvikPaint*>(&w);
}

// The size dialog is filled in from the modal hook, which runs inside doFileNew; the sizes it saw
// are therefore known once that call returns.
TEST_F(FrameTest, DocumentFileNewOpensASecondWindowOfTheChosenSize) {
    Frame();
    frmOrvikPaint* first = OpenDocument(Picture("first.png", 40, 30));
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->Viewport.DIB.DIBWidth(), 40);

    int seenW = 0, seenH = 0;
    forms::SetModalFormHook([&](forms::Form& f) {
        // A cast to a reference throws on a form of another type, so an unexpected modal window
        // cannot go unnoticed.
        auto& d = dynamic_cast<frmOrvikSizeOfNew&>(f);
        // The dialog starts from the current image's size.
        seenW = d.Request->width, seenH = d.Request->height;
        // Focus is raised by hand before each text is set, in the order a user entering the box
        // and typing would cause.
        d.txbImageWidth.GotFocus.Raise();
        d.txbImageWidth.SetText("33");
        d.txbImageHeight.GotFocus.Raise();
        d.txbImageHeight.SetText("21");
        d.cmdOK.DoClick();
    });
    first->doFileNew();
    forms::DoEvents();
    EXPECT_EQ(seenW, 40);
    EXPECT_EQ(seenH, 30);
    ASSERT_EQ(basOrvikMDIPublic::DocumentCount(), 2);
    // The new window is looked up by slot number, so this relies on the first document having
    // taken slot 0.
    auto* second = dynamic_cast<frmOrvikPaint*>(&basOrvikMDIPublic::PaintWindows(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Viewport.DIB.DIBWidth(), 33);
    EXPECT_EQ(second->Viewport.DIB.DIBHeight(), 21);
    EXPECT_EQ(second->Caption(), "Untitled_2");
    // -1 is the set state of the flag: a new image counts as unsaved from the start, although
    // nothing has been drawn on it.
    EXPECT_EQ(second->DocRecord.Dirty, -1);
    EXPECT_EQ(first->Viewport.DIB.DIBWidth(), 40);
}

// Cancel must leave the count at the one document already open, with no empty window or used slot
// counted beside it.
TEST_F(FrameTest, DocumentFileNewCancelledOpensNothing) {
    Frame();
    frmOrvikPaint* d = OpenDocument(Picture("only.png", 20, 10));
    ASSERT_NE(d, nullptr);
    forms::SetModalFormHook([](forms::Form& f) { dynamic_cast<frmOrvikSizeOfNew&>(f).cmdCancel.DoClick(); });
    d->doFileNew();
    forms::DoEvents();
    EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), 1);
}

}  // namespace

}  // namespace test_document_life

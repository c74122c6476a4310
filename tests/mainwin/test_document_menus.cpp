// The document's menus inside the real frame: they take the frame's bar while the document is
// active, their shortcuts drive the frame, and what they change shows in the frame afterwards.
#include "tests/mainwin/frame_fixture.h"

namespace test_document_menus {

namespace {

using frame_test::FrameTest;

// Opens the picture by putting its path into the frame's hidden command box. Events are pumped
// before the active document is read, and a null result is passed on so that the caller's ASSERT
// reports it.
frmOrvikPaint* OpenPicture(FrameTest& t, const std::string& path) {
    t.Frame().txbCommandHidden.SetText(path);
    forms::DoEvents();
    frmOrvikPaint* d = t.Active();
    if (d) d->Activate();
    return d;
}

// Keeps the menus in bar order, so comparing two results checks their order as well as their
// captions.
std::vector<std::string> TopCaptions(const forms::Form& f) {
    std::vector<std::string> v;
    for (forms::Menu* m : f.TopMenus()) v.push_back(m->Caption());
    return v;
}

TEST_F(FrameTest, TheDocumentCarriesTheFramesMenusAndF2SwitchesTheScreenMode) {
    frmOrvikPaint* d = OpenPicture(*this, Picture("doc.png", 40, 30));
    ASSERT_NE(d, nullptr);
    frmOrvikmain& f = Frame();
    EXPECT_EQ(TopCaptions(*d), TopCaptions(f));
    // The starting mode is remembered instead of assumed. After one F2 the paint group has flipped
    // and the view group shows the old value; after the second the paint group is back.
    const bool paint = f.fraPaintMagnify.Visible();
    EXPECT_TRUE(d->PressShortcut("F2"));
    EXPECT_NE(f.fraPaintMagnify.Visible(), paint);
    EXPECT_EQ(f.fraViewMagnify.Visible(), paint);
    EXPECT_TRUE(d->PressShortcut("F2"));
    EXPECT_EQ(f.fraPaintMagnify.Visible(), paint);
}

TEST_F(FrameTest, AnOptionChosenInTheDocumentShowsInTheFramesMenuOnceTheLastDocumentCloses) {
    frmOrvikPaint* d = OpenPicture(*this, Picture("opt.png", 20, 20));
    ASSERT_NE(d, nullptr);
    d->mnuSubMonitorRAM[3].DoClick();
    EXPECT_EQ(basOrvikMDIPublic::WatchRAM, 3);
    d->Unload();
    // Compares all five items, so a tick left on an earlier choice fails as well as a missing one
    // on item 3.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame().mnuSubMonitorRAM[i].Checked, i == 3) << i;
}

TEST_F(FrameTest, ExitFromTheDocumentAsksOnceAndClosesTheProgram) {
    frmOrvikPaint* d = OpenPicture(*this, Picture("exit.png", 20, 20));
    ASSERT_NE(d, nullptr);
    // Marks the document unsaved without drawing, which gives the exit something to ask about.
    // Exactly one box may appear, although both a document and the frame are closing.
    d->MarkDirty(-1);
    d->mnuFileExit.DoClick();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Changes to one or more files have not been saved yet.\r\nProceed to exit program?");
    EXPECT_FALSE(Frame().Loaded());
}

}  // namespace

}  // namespace test_document_menus

// The frame every image-changing command runs in: what it refuses, and what it leaves behind.
#include "tests/document/document_fixture.h"

namespace test_document_command {

namespace {

using doc_test::DocumentTest;

TEST_F(DocumentTest, EditingCommandFrame) {
    frmOrvikPaint* d = NewBlank(16, 12);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->UndoIndex, 1);
    d->MarkDirty(0);
    frame->SetStatusText(2, "old");
    const int pointer = forms::Screen::MousePointer();
    {
        EditingCommand cmd(*d, {.guardBusy = true});
        ASSERT_TRUE(cmd);
        EXPECT_EQ(d->CommandBusy, -1);
        EXPECT_EQ(frame->StatusText(2), "");
        EXPECT_EQ(forms::Screen::MousePointer(), forms::vbHourglass);
        // A second guarded command while the first runs is turned away; an unguarded one is not.
        EditingCommand again(*d, {.guardBusy = true});
        EXPECT_FALSE(again);
        EditingCommand plain(*d, {.hourglass = false});
        EXPECT_TRUE(plain);
        d->Viewport.DIB.DIBBitsPtr()[0] = 0;
        cmd.Changed();
        cmd.Changed();  // once only
    }
    EXPECT_EQ(d->CommandBusy, 0);
    EXPECT_EQ(forms::Screen::MousePointer(), pointer);
    EXPECT_EQ(d->UndoIndex, 2);
    EXPECT_EQ(d->UndoTop, 2);
    EXPECT_EQ(d->DocRecord.Dirty, -1);
    // A command that ends without a change leaves no snapshot and no mark.
    d->MarkDirty(0);
    {
        EditingCommand cmd(*d);
        ASSERT_TRUE(cmd);
    }
    EXPECT_EQ(d->UndoIndex, 2);
    EXPECT_EQ(d->DocRecord.Dirty, 0);
    // Without an image nothing runs.
    d->Viewport.DIB.ClearUp();
    EditingCommand none(*d);
    EXPECT_FALSE(none);
    EXPECT_EQ(d->CommandBusy, 0);
}

}  // namespace

}  // namespace test_document_command

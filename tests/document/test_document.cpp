// A new blank document: its canvas size and the place of each new window.
#include "tests/document/document_fixture.h"

namespace test_document {

namespace {

using doc_test::DocumentTest;

TEST_F(DocumentTest, NewBlankOpensACanvasOfTheChosenSize) {
    frmOrvikPaint* d = NewBlank(320, 200);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 320);
    EXPECT_EQ(d->Viewport.DIB.DIBHeight(), 200);
    EXPECT_EQ(d->Opening.mode, 0);
}

// A second document does not open exactly over the first.
TEST_F(DocumentTest, EachNewWindowStepsDownFromTheLast) {
    frmOrvikPaint* a = NewBlank();
    frmOrvikPaint* b = NewBlank();
    ASSERT_NE(b, nullptr);
    EXPECT_GT(b->Left(), a->Left());
    EXPECT_GT(b->Top(), a->Top());
}

}  // namespace

}  // namespace test_document

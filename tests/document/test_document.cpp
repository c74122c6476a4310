#include "tests/document/document_fixture.h"

namespace {

using doc_test::DocumentTest;

TEST_F(DocumentTest, NewBlankOpensACanvasOfTheChosenSize) {
    frmOrvikPaint* d = NewBlank(320, 200);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 320);
    EXPECT_EQ(d->Viewport.DIB.DIBHeight(), 200);
    EXPECT_EQ(basOrvikMain::OpenMode, 0);
}

}  // namespace

#include <gtest/gtest.h>

#include "app/basOrvikMain.h"
#include "document/frmOrvikPaint.h"

namespace {

TEST(Document, NewBlankOpensACanvasOfTheChosenSize) {
    basOrvikMain::OpenMode = basOrvikMain::OpenModeNewBlank;
    basOrvikMain::DialogWidth = 320;
    basOrvikMain::DialogHeight = 200;
    frmOrvikPaint d;
    d.Show();
    d.Activate();
    EXPECT_EQ(d.Viewport.DIB.DIBWidth(), 320);
    EXPECT_EQ(d.Viewport.DIB.DIBHeight(), 200);
    EXPECT_EQ(basOrvikMain::OpenMode, 0);
    d.Unload();
}

}  // namespace

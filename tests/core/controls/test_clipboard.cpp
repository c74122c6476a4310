// The bitmap through the system clipboard, on the offscreen platform.
#include "core/clsDIB.h"
#include "platform/imaging/clipboard.h"
#include "platform/win/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace test_clipboard {

namespace {
// Copies bitmaps to the Qt clipboard and pastes them back through the clipboard hook of the
// imaging layer. Setup installs the hook and teardown removes it, so a test that takes it out
// midway has to install it again before it goes on. PasteFromClipboard writes into the bitmap
// given as its argument and reports by its result whether there was a picture to take.
class Clipboard : public ::testing::Test {
protected:
    void SetUp() override { win::InstallClipboard(); }
    void TearDown() override { imaging::SetClipboard(nullptr); }
};
}  // namespace

TEST_F(Clipboard, CopyThenPasteGivesTheSamePicture) {
    clsDIB src;
    ASSERT_TRUE(src.CreateBlankDIB(7, 5, 32, 0x00FF00));
    // The two marks lie unevenly, so a mirrored or upside-down paste fails: turned over both ways,
    // (1, 0) would land on (5, 4).
    gdi::SetPixel(src.DIBhDC(), 1, 0, 0x0000FF);
    gdi::SetPixel(src.DIBhDC(), 6, 4, 0xFF0000);
    src.CopyToClipboard();
    for (int round = 0; round < 2; ++round) {  // pasting twice gives the same picture
        clsDIB dst;
        ASSERT_TRUE(src.PasteFromClipboard(dst));
        EXPECT_EQ(dst.DIBWidth(), 7);
        EXPECT_EQ(dst.DIBHeight(), 5);
        EXPECT_EQ(dst.DIBbpp(), 32);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(gdi::GetPixel(dst.DIBhDC(), x, y), gdi::GetPixel(src.DIBhDC(), x, y)) << x << "," << y;
    }
}

TEST_F(Clipboard, TextOnTheClipboardPastesNothing) {
    QGuiApplication::clipboard()->setText("just text");
    clsDIB keep;
    keep.CreateBlankDIB(2, 2);
    // The same bitmap is object and target, so a refused paste must leave its 2 x 2 picture in
    // place.
    EXPECT_FALSE(keep.PasteFromClipboard(keep));
    EXPECT_EQ(keep.DIBWidth(), 2);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "just text");  // still usable by others
}

TEST_F(Clipboard, NothingInstalledMeansNothingHappens) {
    imaging::SetClipboard(nullptr);
    clsDIB d;
    d.CreateBlankDIB(2, 2);
    d.CopyToClipboard();
    EXPECT_FALSE(d.PasteFromClipboard(d));
    clsDIB empty;
    win::InstallClipboard();
    QGuiApplication::clipboard()->setText("x");
    empty.CopyToClipboard();  // an empty bitmap puts nothing there
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "x");
}

}  // namespace test_clipboard

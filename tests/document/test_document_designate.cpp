// The registered designate-colour dialog answering a real document's As Mask: the colour the
// user right-clicks on the dialog's copy becomes the mask's white.
#include "colour/basColourWindows.h"
#include "colour/frmOrvikDesignateColor.h"
#include "tests/document/effects_fixture.h"

namespace test_document_designate {

namespace {

using fx_test::EffectsTest;
using fx_test::Px;
using fx_test::RGB;

const uint32_t kTeal = RGB(0, 128, 128), kPink = RGB(250, 5, 120);
uint32_t At(int x, int y) { return (x * y) % 4 == 1 ? kPink : kTeal; }

TEST_F(EffectsTest, AsMaskTakesTheColourRightClickedInTheRegisteredDialog) {
    basColourWindows::RegisterColourWindows();
    frmOrvikPaint* d = Doc(7, 5, At);
    ASSERT_TRUE(d);
    struct Case {
        int button;  // 0 OK, 1 Abort
        int undo;
    } cases[] = {{1, 1}, {0, 2}};
    for (const Case& c : cases) {
        int shown = 0;
        forms::SetModalFormHook([&](forms::Form& form) {
            ++shown;
            auto& dlg = dynamic_cast<frmOrvikDesignateColor&>(form);
            EXPECT_FALSE(dlg.ckbShowTransp.Enabled());
            ASSERT_EQ(dlg.ucViewport1.DIB.DIBWidth(), 7);
            ASSERT_EQ(dlg.ucViewport1.DIB.DIBHeight(), 5);
            // The first colour is the image's top-left pixel; the user picks the pink at (1, 1).
            EXPECT_EQ(dlg.DesignatedColor(), 0x808000u);
            dlg.ucViewport1.picDisp.MouseDown.Raise(forms::vbRightButton, 0, 1.f, 1.f);
            dlg.ucViewport1.picDisp.MouseUp.Raise(forms::vbRightButton, 0, 1.f, 1.f);
            EXPECT_EQ(dlg.DesignatedColor(), 0x7805FAu);
            dlg.cmdSelect[c.button].DoClick();
        });
        d->mnuEffectsBWSub[1].DoClick();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(d->UndoIndex, c.undo);
    }
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) ASSERT_EQ(Px(d->Viewport.DIB, x, y), At(x, y) == kPink ? 0xFFFFFFu : 0u) << x << "," << y;
    EXPECT_EQ(d->DocRecord.Dirty, -1);
    EXPECT_FALSE(d->DIBtemp.DIBhDIB());
}

}  // namespace

}  // namespace test_document_designate

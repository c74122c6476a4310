// Dialogs reach a canvas host's members by name on whatever window hosts the canvas.
#include <gtest/gtest.h>

#include "canvas/ICanvasHost.h"

namespace test_canvas_host {

namespace {

class HostWindow : public forms::Form, public ICanvasHost {
public:
    HostWindow() : ICanvasHost(this) {}
};

TEST(CanvasHost, AHostWindowCarriesItsCanvasAndScratchImages) {
    HostWindow w;
    forms::Form plain;
    EXPECT_EQ(ICanvasHost::Of(&w), static_cast<ICanvasHost*>(&w));
    EXPECT_EQ(ICanvasHost::Of(&plain), nullptr);
    EXPECT_EQ(ICanvasHost::Of(nullptr), nullptr);
    // The controls live on the host's own form.
    EXPECT_EQ(&w.Viewport.Host(), static_cast<forms::Form*>(&w));
    ASSERT_TRUE(w.picTemp.ResizeInnerPixels(3, 2));
    EXPECT_EQ(w.picTemp.InnerWidthPixels(), 3);
    ASSERT_TRUE(w.DIBtemp.CreateBlankDIB(4, 4, 32, 0xFFFFFF));
    ASSERT_TRUE(w.Viewport.DIB.CreateBlankDIB(5, 5, 32, 0xFFFFFF));
    EXPECT_EQ(ICanvasHost::Of(&w)->Viewport.DIB.DIBWidth(), 5);
    EXPECT_EQ(ICanvasHost::Of(&w)->DIBtemp.DIBWidth(), 4);
}

}  // namespace

}  // namespace test_canvas_host

// Run by hand under a display (QT_QPA_PLATFORM=xcb, --gtest_also_run_disabled_tests): one stroke
// of each painting tool on a white 640 x 480 picture, saved as a screenshot to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "canvas/ucViewport.h"

namespace test_tools_look {

namespace {

// Move is given 15 units to the pixel while the form's client size is set in plain pixels, so 660
// pixels become 9900.
constexpr int kTw = 15;

struct Shown : forms::Form {
    ucViewport Viewport{*this};
};

// Presses, sends eight evenly spaced moves and releases. The move for k = 8 lands exactly on the
// release point; from x 20 to 140 the steps are 15 pixels.
void Drag(ucViewport& v, float x1, float y1, float x2, float y2, int button = 1) {
    v.picDisp.MouseDown.Raise(button, 0, x1, y1);
    for (int k = 1; k <= 8; ++k)
        v.picDisp.MouseMove.Raise(button, 0, x1 + (x2 - x1) * k / 8, y1 + (y2 - y1) * k / 8);
    v.picDisp.MouseUp.Raise(button, 0, x2, y2);
}

void Click(ucViewport& v, float x, float y, int button = 1) {
    v.picDisp.MouseDown.Raise(button, 0, x, y);
    v.picDisp.MouseUp.Raise(button, 0, x, y);
}

}  // namespace

TEST(ToolsLook, DISABLED_OneStrokeOfEachTool) {
    Shown f;
    f.SetCaption("Tools");
    f.SetClientSizePixels(660, 500);
    f.Show();
    ucViewport& v = f.Viewport;
    v.Move(0, 0, 660 * kTw, 500 * kTw);
    v.DIB.CreateBlankDIB(640, 480, 32, 0xFFFFFF);
    v.ViewportResize();
    // Showing a window is asynchronous, so pending events are handled for some rounds before the
    // first stroke.
    for (int k = 0; k < 20; ++k) forms::DoEvents();

    v.SetCanvasOp(CanvasOpPaint);
    v.SetColorToUse(0x0000FF);
    v.SetBrushSize(7);
    Drag(v, 20, 20, 140, 60);
    v.SetBrushStyle(5);
    Drag(v, 20, 70, 140, 110);
    v.SetBrushStyle(0);
    v.SetCanvasOp(CanvasOpErase);
    Drag(v, 30, 15, 60, 115);

    v.SetCanvasOp(CanvasOpLine);
    v.SetColorToUse(0x000000);
    v.SetBrushSize(3);
    // Line types 0 to 10 get one row each, 14 pixels apart and falling by 6; type 10 runs from y
    // 160 to 166.
    for (int t = 0; t <= 10; ++t) {
        v.SetLineType(static_cast<int16_t>(t));
        Drag(v, 170, 20.0f + t * 14, 320, 26.0f + t * 14);
    }

    v.SetCanvasOp(CanvasOpRectangle);
    v.SetColorToUse(0x008000);
    Drag(v, 350, 20, 450, 90);
    v.SetCanvasOp(CanvasOpFilledRectangle);
    Drag(v, 470, 20, 560, 90);
    v.SetCanvasOp(CanvasOpOval);
    v.SetColorToUse(0x800080);
    Drag(v, 350, 110, 450, 180);
    v.SetCanvasOp(CanvasOpFilledOval);
    Drag(v, 470, 110, 560, 180);

    v.SetCanvasOp(CanvasOpFill);
    v.SetColorToUse(0x00C0FF);
    // The point lies inside the rectangle outlined above from (350, 20) to (450, 90), so the fill
    // has to come after it.
    Click(v, 400, 55);

    v.SetCanvasOp(CanvasOpSpray);
    v.SetColorToUse(0xFF0000);
    v.SetBrushSize(12);
    Drag(v, 30, 200, 150, 240);

    v.SetCanvasOp(CanvasOpArc);
    v.SetColorToUse(0x004080);
    v.SetBrushSize(3);
    Click(v, 180, 300);
    Click(v, 300, 300);
    Click(v, 240, 250);

    v.SetCanvasOp(CanvasOpBezier);
    v.SetColorToUse(0x804000);
    Drag(v, 350, 300, 550, 300);
    Click(v, 450, 350, 2);

    v.SetCanvasOp(CanvasOpPolygon);
    v.SetColorToUse(0x000080);
    Click(v, 40, 320);
    Click(v, 140, 330);
    Click(v, 120, 420);
    Click(v, 50, 400, 2);

    v.SetCanvasOp(CanvasOpFilterPixels);
    v.SetFilterPixelsType(0);
    v.SetBrushSize(20);
    // Type 0 smooths, and an even fill stays even, so look for the effect at the rectangle's left
    // and right edges.
    Drag(v, 470, 60, 560, 60);

    v.SetCanvasOp(CanvasOpReplaceColor);
    v.SetColorToUse(0x00FF00);
    Click(v, 520, 150);

    v.SetCanvasOp(CanvasOpHandScroll);
    // These rounds let the last repaints reach the screen before it is captured.
    for (int k = 0; k < 50; ++k) forms::DoEvents();
    // The screenshot needs ImageMagick's import on the path; a missing command gives a non-zero
    // status and fails the test.
    EXPECT_EQ(std::system("import -window root /tmp/tools_look.png"), 0);
    v.DIB.ClearUp();
    f.Unload();
}

}  // namespace test_tools_look

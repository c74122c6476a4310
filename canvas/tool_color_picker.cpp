// The colour picker's release: the clicked pixel's colour reported to the host.
#include "canvas/tool_color_picker.h"

#include "canvas/ToolCanvas.h"

void ColorPickerTool::Release(int Button, int Shift, float X, float Y) {
    if (Button == forms::vbRightButton) return;
    ToolCanvas& v = canvas;
    v.NotifyClickData.Raise((Shift & forms::vbShiftMask) ? 2 : 1, v.ClickedImageX(X), v.ClickedImageY(Y),
                            static_cast<int32_t>(v.ShownColor(X, Y)));
}

#include "animation/frmOrvikGIFaniEditImage.h"

// ---- stubs ----
void frmOrvikGIFaniEditImage::WireTools() {}
void frmOrvikGIFaniEditImage::InitViewportModes() {}
void frmOrvikGIFaniEditImage::InitToolSettings() {}
void frmOrvikGIFaniEditImage::ClearAllTools() { Viewport.SetCanvasOp(CanvasOpHandScroll); }
void frmOrvikGIFaniEditImage::ApplyToolToViewport() {}
void frmOrvikGIFaniEditImage::HighlightTool(int) {}
void frmOrvikGIFaniEditImage::ToggleTool(int) {}
void frmOrvikGIFaniEditImage::imgTools_Click(int) {}
void frmOrvikGIFaniEditImage::SetDrawingColor(uint32_t inColor) {
    picColorToUse.BackColor = inColor & 0xFFFFFF;
    Viewport.SetColorToUse(inColor & 0xFFFFFF);
}
std::string frmOrvikGIFaniEditImage::ColorText(int32_t inColor) {
    const uint32_t c = uint32_t(inColor);
    return "RGB(" + std::to_string(c & 255) + ", " + std::to_string((c >> 8) & 255) + ", " +
           std::to_string((c >> 16) & 255) + ")";
}

// The replace-colour tool: one pass over the image's pixels.
#include "canvas/tool_replace_color.h"

#include "canvas/ToolCanvas.h"
#include "canvas/ucViewport_guards.h"
#include "canvas/ucViewport_raster_pixels.h"

using namespace raster_px;

// Moving the pointer only shows the tip; the image is not touched until the button is released.
void ReplaceColorTool::Hover(int, int, float X, float Y) { canvas.ShowColourTip(X, Y); }

// The colour shown under the pointer is the one sought, and it is replaced all over the image, not
// just around the click.
void ReplaceColorTool::Release(int, int, float X, float Y) {
    ToolCanvas& v = canvas;
    const uint32_t shown = v.ShownColor(X, Y);
    if (ReplaceAll(shown, v.ColorToUse())) v.NotifyToPrepareUndo.Raise();
}

// Returns true only if a pixel changed, so a pass that finds nothing leaves no undo step. It
// refuses when there is no image, its pixels are not 32 bits, or ScrollSyncBusy is set.
bool ReplaceColorTool::ReplaceAll(uint32_t oldColor, uint32_t newColor) {
    ToolCanvas& v = canvas;
    if (!v.DIB.DIBhDIB() || v.ScrollSyncBusy) return false;
    if (!Has32BitPixels(v.DIB)) return false;
    bool changed = false;
    {
        // Holds the flag for this block, so a call arriving during the pass is turned away by the
        // check above.
        canvas_util::BusyFlag busy(v.ScrollSyncBusy);
        forms::BusyPointer hourglass;
        const int32_t ob = BlueOf(oldColor), og = GreenOf(oldColor), orr = RedOf(oldColor);
        const int32_t nb = BlueOf(newColor), ng = GreenOf(newColor), nr = RedOf(newColor);
        // the sought and the new bytes as they lie in a pixel, fourth byte apart
        const uint32_t sought = (uint32_t(orr) << 16) | (uint32_t(og) << 8) | uint32_t(ob);
        // Red 255, green 128 and blue 0 pack to 0xFF8000.
        const uint32_t fresh = (uint32_t(nr) << 16) | (uint32_t(ng) << 8) | uint32_t(nb);
        if (sought != fresh) {
            PixelView px;
            MapDIBPixels(px, v.DIB);
            for (int y = 0; y < px.Count2(); ++y) {
                uint32_t* row = px.Row(y);
                for (int x = 0; x < px.Count1(); ++x)
                    if ((row[x] & 0xFFFFFFu) == sought) {
                        // The match ignores the fourth byte, and the pixel keeps its own.
                        row[x] = (row[x] & 0xFF000000u) | fresh;
                        changed = true;
                    }
            }
            // The view of the pixels is given up before the image is painted.
            px.Detach();
        }
        v.PaintVisibleArea();
    }
    return changed;
}

// The spray tool: a stroke from press to release, one burst of dots at the press and at every move.
#include "canvas/tool_spray.h"

#include "canvas/ToolCanvas.h"
#include "canvas/ucViewport_guards.h"
#include "canvas/ucViewport_raster_pixels.h"
#include "platform/basic/numeric.h"

using namespace raster_px;

namespace {

using canvas_util::MagOf;

}  // namespace

// A stroke runs from here through Move to Release. The press sets Spraying, which lets moves
// through, opens the canvas stroke every burst writes into, and fires the first burst itself, so a
// click without movement still leaves dots.
void SprayTool::Press(int, int, float X, float Y) {
    ToolCanvas& v = canvas;
    Spraying = true;
    Changed = false;
    // a stroke left open by a press whose release never came is closed first
    if (StrokeOpen) v.EndStroke();
    // Strokes nest: with an older one still open, this call would only set the colour and keep the
    // old snapshot.
    v.BeginStroke(v.ColorToUse());
    StrokeOpen = true;
    const int32_t M = MagOf(v.Magnify());
    v.GetVisibleStartInfo(v.VisibleStartX, v.VisibleStartY);
    v.StrokeX = basic::IDiv(basic::CLng(X), M) + v.VisibleStartX;
    v.StrokeY = basic::IDiv(basic::CLng(Y), M) + v.VisibleStartY;
    Burst(v.StrokeX, v.StrokeY, v.BrushSize(), v.SprayDensity(), v.SprayTranslucencyPercent());
}

void SprayTool::Move(int, int, float X, float Y) {
    ToolCanvas& v = canvas;
    // Moves also arrive with no button held or after Reset; neither may spray.
    if (!Spraying) return;
    const int32_t M = MagOf(v.Magnify());
    v.StrokeX = basic::IDiv(basic::CLng(X), M) + v.VisibleStartX;
    v.StrokeY = basic::IDiv(basic::CLng(Y), M) + v.VisibleStartY;
    Burst(v.StrokeX, v.StrokeY, v.BrushSize(), v.SprayDensity(), v.SprayTranslucencyPercent());
}

void SprayTool::Release(int, int, float, float) {
    ToolCanvas& v = canvas;
    Spraying = false;
    // Tested apart from Spraying, because Reset clears Spraying but leaves the stroke open for
    // this release to close.
    if (StrokeOpen) {
        StrokeOpen = false;
        v.EndStroke();
    }
    // Raised only after EndStroke, so the host hears of the change once the picture is complete.
    if (Changed) v.NotifyToPrepareUndo.Raise();
    Changed = false;
}

void SprayTool::Burst(int32_t x, int32_t y, int32_t size, int16_t density, int16_t opacityPercent) {
    ToolCanvas& vp = canvas;
    // a burst writes only through the stroke's view over the current DIB
    if (!vp.StrokeViewsValid()) return;
    const int32_t W = vp.DIB.DIBWidth(), H = vp.DIB.DIBHeight();
    const float a = float(opacityPercent) / 100.0f, b = 1.0f - a;
    // The radius grows with the brush: size 3 gives e = 10 and R = 5.
    const int32_t e = basic::CLng(1.5 * double(size) + 5.0);
    const int32_t R = basic::CLng(double(e) / 2.0);
    // A burst wholly outside the image ends here, before any random number is drawn or the view
    // copied.
    if (x + R < 0 || y + R < 0 || x - R >= W || y - R >= H) return;
    const float threshold = density == 0 ? 0.8f : density == 1 ? 0.6f : 0.4f;
    const bool opaque = opacityPercent == 100;
    const int32_t sr = vp.StrokeRed, sg = vp.StrokeGreen, sb = vp.StrokeBlue;
    bool any = false;
    for (int32_t v = -R; v <= R - 1; ++v) {
        const int32_t py = y - v;
        if (py < 0 || py >= H) continue;
        uint32_t* row = vp.DIBPixels.Row(MemRow(vp.DIB, py));
        for (int32_t u = -R; u <= R - 1; ++u) {
            // The limit R * R - 1 keeps the dots inside a circle and drops the offset -R, so the
            // loop's uneven range still gives a symmetric shape: with R = 5 the offsets reach from
            // -4 to 4.
            if (u * u + v * v > R * R - 1) continue;
            const int32_t px = x + u;
            if (px < 0 || px >= W) continue;
            const float r1 = vp.StrokeRandom();
            const float r2 = vp.StrokeRandom();
            // Both draws must pass, so the share of pixels hit is the square of one chance: with
            // evenly spread values about 4% at density 0, 16% at 1 and 36% otherwise.
            if (!(r1 > threshold && r2 > threshold)) continue;
            const uint32_t old = row[px];
            if (opaque) {
                row[px] = WithRGB(old, sr, sg, sb);
            } else {
                row[px] = WithRGB(old, ToByte(double(a) * sr + double(b) * Red(old)),
                                  ToByte(double(a) * sg + double(b) * Green(old)),
                                  ToByte(double(a) * sb + double(b) * Blue(old)));
            }
            // The fourth byte is ignored, and spraying a colour over itself does not count as a
            // change.
            if ((row[px] ^ old) & 0xFFFFFFu) any = true;
        }
    }
    if (any) Changed = true;
    // a plain copy of the visible part; the stroke's end makes it the persistent picture
    vp.CopyVisiblePart();
}

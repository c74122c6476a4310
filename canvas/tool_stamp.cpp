// The stamp tool's release: the stamp laid through its mask, or imprinted as a relief.
#include "canvas/tool_stamp.h"

#include <cmath>

#include "canvas/ToolCanvas.h"
#include "canvas/ucViewport_guards.h"
#include "canvas/ucViewport_raster_pixels.h"
#include "platform/basic/numeric.h"

using namespace raster_px;

namespace {

using canvas_util::MagOf;

// The raster operation D and not S (DSna).
constexpr uint32_t kDestAndNotSource = 0x00220326;

}  // namespace

void StampTool::Release(int, int, float X, float Y) {
    ToolCanvas& v = canvas;
    if (!v.StampPresent()) {
        v.NoStamp.Raise();
        return;
    }
    if (!v.DIB.DIBhDIB() || !v.DIB.DIBhDC()) return;
    const int32_t M = MagOf(v.Magnify());
    v.GetVisibleStartInfo(v.VisibleStartX, v.VisibleStartY);
    const int32_t ix = basic::IDiv(basic::CLng(X), M) + v.VisibleStartX;
    const int32_t iy = basic::IDiv(basic::CLng(Y), M) + v.VisibleStartY;
    const int32_t w = v.DIBStamp.DIBWidth(), h = v.DIBStamp.DIBHeight();
    int32_t sx = ix, sy = iy;
    if (!v.StampTopleft()) {
        sx = int32_t(std::trunc(double(ix) - 0.5 * double(w)));
        sy = int32_t(std::trunc(double(iy) - 0.5 * double(h)));
    }

    // the covered part of the image, to know whether the stamp changed anything
    clsDIB before;
    if (before.CreateBlankDIB(w, h, 32, 0xFFFFFF)) v.DIB.PaintFromDIBtoDIB(v.DIB, before, 0, 0, w, h, sx, sy);

    gdi::HDC dc = v.DIB.DIBhDC();
    if (v.StampStyle() <= 0) {
        gdi::BitBlt(dc, sx, sy, w, h, v.DIBStampMask.DIBhDC(), 0, 0, gdi::SRCAND);
        gdi::BitBlt(dc, sx, sy, w, h, v.DIBStamp.DIBhDC(), 0, 0, gdi::SRCPAINT);
    } else {
        // the stamp on white, turned into relief, imprinted on a copy of the covered image
        clsDIB relief, imprint;
        if (relief.CreateBlankDIB(w, h, 32, 0xFFFFFF) && imprint.CreateBlankDIB(w, h, 32, 0xFFFFFF)) {
            gdi::BitBlt(relief.DIBhDC(), 0, 0, w, h, v.DIBStampMask.DIBhDC(), 0, 0, gdi::SRCAND);
            gdi::BitBlt(relief.DIBhDC(), 0, 0, w, h, v.DIBStamp.DIBhDC(), 0, 0, gdi::SRCPAINT);
            if (v.StampStyle() == 1)
                v.cDIBFilter.Emboss(relief, v.StampTextureWeight(), 128, 128, 128);
            else
                v.cDIBFilter.Engrave(relief, v.StampTextureWeight(), 128, 128, 128);
            v.DIB.PaintFromDIBtoDIB(v.DIB, imprint, 0, 0, w, h, sx, sy);
            v.cDIBFilter.Texturize(relief, imprint);
            // only inside the shape: the copy is kept to the mask's black before it is merged
            gdi::BitBlt(imprint.DIBhDC(), 0, 0, w, h, v.DIBStampMask.DIBhDC(), 0, 0, kDestAndNotSource);
            gdi::BitBlt(dc, sx, sy, w, h, v.DIBStampMask.DIBhDC(), 0, 0, gdi::SRCAND);
            gdi::BitBlt(dc, sx, sy, w, h, imprint.DIBhDC(), 0, 0, gdi::SRCPAINT);
        }
    }
    bool changed = true;
    if (before.DIBhDIB()) {
        clsDIB after;
        if (after.CreateBlankDIB(w, h, 32, 0xFFFFFF)) {
            v.DIB.PaintFromDIBtoDIB(v.DIB, after, 0, 0, w, h, sx, sy);
            changed = !SameRGBPixels(before, after);
        }
    }
    v.PaintStrokeArea();
    if (changed) v.NotifyToPrepareUndo.Raise();
}

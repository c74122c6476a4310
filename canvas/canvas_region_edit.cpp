// Cut and copy of a floating region: erasing it from the image and its picture for the clipboard.
#include "canvas/canvas_region_edit.h"

#include "canvas/ucViewport.h"
#include "core/clsDIB.h"
#include "platform/gdi/gdi.h"

namespace {

using gdi::colour::kWhite;

}  // namespace

RegionRect RegionInImage(const ucViewport& v) {
    RegionRect r;
    int32_t sx = 0, sy = 0;
    v.GetDIBRegionData(r.x1, r.y1, r.x2, r.y2);
    v.GetVisibleStartInfo(sx, sy);
    // The viewport gives the region relative to the first visible pixel, and adding that start
    // makes it image pixels: 10 to 19 with a start of 100 becomes 110 to 119, still 10 wide.
    r.x1 += sx, r.x2 += sx, r.y1 += sy, r.y2 += sy;
    return r;
}

void EraseRegion(ucViewport& v, RegionKind kind, clsDIB& scratch) {
    const RegionRect r = RegionInImage(v);
    switch (kind) {
        case RegionKind::Rectangle:
            // When the white bitmap cannot be made, the image keeps its pixels here; ClearUp runs
            // either way.
            if (scratch.CreateBlankDIB(r.Width(), r.Height(), 32, kWhite))
                scratch.PaintFromDIBtoDIB(scratch, v.DIB, r.x1, r.y1);
            scratch.ClearUp();
            break;
        case RegionKind::Oval:
            v.CutRegionOval(v.DIB, r.x1, r.y1, r.x2, r.y2, kWhite);
            break;
        case RegionKind::Lasso:
            // Takes no rectangle: the viewport works from the lasso shape it holds itself.
            v.doLassoCut();
            break;
    }
}

bool RegionPictureForCopy(ucViewport& v, RegionKind kind, const RegionCopyRules& rules, clsDIB& out) {
    const int32_t w = v.DIBregion.DIBWidth(), h = v.DIBregion.DIBHeight();
    if (!out.CreateBlankDIB(w, h, 32, kWhite)) return false;
    switch (kind) {
        case RegionKind::Rectangle:
            if (v.RegionTransparent()) {
                if (rules.transparentAsShown) {
                    // The picture as it shows over the image.
                    const RegionRect r = RegionInImage(v);
                    out.PaintFromDIBtoDIB(v.DIB, out, 0, 0, w, h, r.x1, r.y1);
                } else if (v.DIBmask.DIBhDIB()) {
                    // White where the mask is (the transparent pixels), the picture elsewhere.
                    gdi::BitBlt(out.DIBhDC(), 0, 0, w, h, v.DIBmask.DIBhDC(), 0, 0, gdi::SRCAND);
                    // out began white, so the AND left it equal to the mask. The OR keeps white
                    // where the mask is white and lets the region's pixel through where it is
                    // black: 0 | 0x0000FF is 0x0000FF.
                    gdi::BitBlt(out.DIBhDC(), 0, 0, w, h, v.DIBregion.DIBhDC(), 0, 0, gdi::SRCPAINT);
                } else {
                    out.PaintFromDIBtoDIB(v.DIBregion, out);
                }
            } else if (rules.translucentAsShown && (v.RegionTranslucent() || v.TranslucentTransparent())) {
                // Transparency is tested first, so translucentAsShown has no effect on a region
                // that is also transparent.
                v.GetTranslucentRegion(out);
            } else {
                out.PaintFromDIBtoDIB(v.DIBregion, out);
            }
            break;
        case RegionKind::Oval:
            out.PaintFromDIBtoDIB(v.DIBregion, out);
            // Must follow the copy, which fills the whole rectangle; the other way round, the
            // corners outside the oval would come back.
            v.ClearAreasOutsideImageShape(out, v.DIBmask, kWhite);
            break;
        case RegionKind::Lasso:
            v.doLassoCopy(out);
            break;
    }
    return true;
}

bool CopyRegionToClipboard(ucViewport& v, RegionKind kind, const RegionCopyRules& rules, clsDIB& scratch) {
    const bool made = RegionPictureForCopy(v, kind, rules, scratch);
    if (made) scratch.CopyToClipboard();
    // Freed only after the clipboard call has used it, and also when no picture was made. The
    // repaint below likewise runs in both cases.
    scratch.ClearUp();
    v.ViewportPicPaint();
    return made;
}

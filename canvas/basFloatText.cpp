/*
 * Turns a canvas host's text picture and mask into the viewport's floating region: it sets the
 * translucency flags, loads both bitmaps, picks the see-through colour, places the region and
 * shows it.
 */
#include "canvas/basFloatText.h"

#include <algorithm>

#include "canvas/ICanvasHost.h"
#include "platform/gdi/gdi.h"

bool FloatTextRegion(ICanvasHost& inHost, int32_t inDispX, int32_t inDispY, int16_t inPercent,
                     FloatTextShow inShow) {
    if (!inHost.picTemp.HasPicture() || !inHost.picTempMask.HasPicture()) return false;
    ucViewport& v = inHost.Viewport;
    v.SetRegionTransparent(false);
    v.SetRegionTranslucent(true);
    v.SetTranslucentTransparent(true);
    v.SetTranslucentPercent(inPercent);
    if (!v.DIBregion.CreateDIBFromPic(inHost.picTemp.Picture(), true) ||
        !v.DIBmask.CreateDIBFromPic(inHost.picTempMask.Picture(), true))
        return false;
    v.SetTransparentColor(gdi::GetPixel(v.DIBregion.DIBhDC(), 0, 0) & 0xFFFFFF);
    const int32_t m = std::max<int32_t>(1, v.Magnify());
    const int32_t w = inHost.picTemp.InnerWidthPixels(), h = inHost.picTemp.InnerHeightPixels();
    // The far corner is the display position of the last text pixel, hence the minus one: a text
    // 10 pixels wide at magnification 4, placed at 20, ends at 56.
    v.PrepareRegionDragging(inDispX, inDispY, inDispX + m * (w - 1), inDispY + m * (h - 1));
    if (inPercent < 100)
        v.UpdateRegionDragging_Process_Translucent();
    else if (inShow == FloatTextShow::Layout)
        v.ViewportResize();
    else
        v.ViewportPicPaint();
    return true;
}

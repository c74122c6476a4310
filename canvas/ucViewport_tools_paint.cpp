// What the paint brush and the eraser (tool_paint.cpp) share: the stroke's area, the pen surface
// and its copy into DIB at the release, and the custom brush's dab through its mask.
#include <algorithm>
#include <vector>

#include "canvas/ucViewport.h"
#include "canvas/ucViewport_guards.h"
#include "canvas/ucViewport_raster_pixels.h"
#include "platform/basic/numeric.h"

using namespace raster_px;

namespace {

using canvas_util::MagOf;

using namespace gdi::colour;

}  // namespace

// ---- shared stroke bookkeeping ----

void ucViewport::MarkStrokeArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The area is in image pixels with both ends included. It may reach outside the bitmap, so
    // those who read it clamp it first.
    if (x2 < x1 || y2 < y1) return;
    if (!StrokeAreaMarked) {
        StrokeAreaX1 = x1;
        StrokeAreaY1 = y1;
        StrokeAreaX2 = x2;
        StrokeAreaY2 = y2;
        StrokeAreaMarked = true;
        return;
    }
    StrokeAreaX1 = std::min(StrokeAreaX1, x1);
    StrokeAreaY1 = std::min(StrokeAreaY1, y1);
    StrokeAreaX2 = std::max(StrokeAreaX2, x2);
    StrokeAreaY2 = std::max(StrokeAreaY2, y2);
}

void ucViewport::MarkDabArea(int32_t x, int32_t y, int32_t size) {
    // wide enough for every tip of the brush engine (the slanted bars reach about 3 sizes out)
    const int64_t reach = 3 * int64_t(std::max(size, 0)) + 24;
    // Size 10 reaches 54 pixels each way. The sum is made in 64 bits and capped, so a huge size
    // cannot overflow the int32 result.
    const int32_t r = int32_t(std::min<int64_t>(reach, 1 << 20));
    MarkStrokeArea(x - r, y - r, x + r, y + r);
}

bool ucViewport::StrokeAreaChanged() const {
    // Without a marked area or valid views there is nothing to compare, and the stroke counts as
    // unchanged.
    if (!StrokeAreaMarked || !StrokeViewsValid()) return false;
    const int32_t x1 = std::max(StrokeAreaX1, 0), y1 = std::max(StrokeAreaY1, 0);
    const int32_t x2 = std::min(StrokeAreaX2, DIB.DIBWidth() - 1), y2 = std::min(StrokeAreaY2, DIB.DIBHeight() - 1);
    for (int32_t y = y1; y <= y2; ++y) {
        // Each bitmap gets its own MemRow call, so the two need not store their rows alike.
        const uint32_t* d = DIBPixels.Row(MemRow(DIB, y));
        const uint32_t* s = SnapPixels.Row(MemRow(DIBsnap, y));
        for (int32_t x = x1; x <= x2; ++x)
            if ((d[x] ^ s[x]) & 0xFFFFFFu) return true;
    }
    return false;
}

void ucViewport::CloseStaleStroke() {
    while (StrokeOpen()) EndStroke();
    // Otherwise the next stroke's area would be joined to the old one.
    StrokeAreaMarked = false;
}

int32_t ucViewport::PenDotReach() const {
    // Half the width plus a margin of 2: width 9 reaches 6 pixels, and widths below 1 count as 1.
    // The cast matches the one given to DrawWidth.
    const int32_t w = static_cast<int16_t>(m_BrushSize);
    return (w < 1 ? 1 : w) / 2 + 2;
}

int16_t ucViewport::PaintGroupOf() const {
    const int16_t s = m_BrushStyle;
    if (s == 8) return PaintGroupCustom;
    // Style 2 uses the pen only at 100 percent or more; at 60 percent it goes to the dab group.
    if (s == 0 || s == 1 || (s == 2 && m_BrushTranslucencyPercent >= 100)) return PaintGroupPen;
    return PaintGroupDab;
}

// ---- pen strokes (paint styles 0 to 2 and the eraser) ----

void ucViewport::PenStrokeDown(uint32_t colour, int32_t cellX, int32_t cellY) {
    // Only records the start. The surface is chosen and the first pen dot set in
    // PenStrokeFirstMove, so a click without a move never reaches the pen. Cells count from the
    // visible part's corner, not the image's.
    PenColor = colour;
    PenOnTemp = false;
    FirstMovePending = true;
    StrokeX = cellX;
    StrokeY = cellY;
    AnchorX = cellX;
    AnchorY = cellY;
    PrevX = static_cast<float>(StrokeX);
    PrevY = static_cast<float>(StrokeY);
}

void ucViewport::PenStrokeFirstMove() {
    FirstMovePending = false;
    // the press dab goes: the pen draws the whole stroke
    if (StrokeViewsValid() && StrokeAreaMarked) {
        // The snapshot is copied back over the marked area, fourth byte included, and the repaint
        // below then shows the image without the press dab.
        const int32_t x1 = std::max(StrokeAreaX1, 0), y1 = std::max(StrokeAreaY1, 0);
        const int32_t x2 = std::min(StrokeAreaX2, DIB.DIBWidth() - 1), y2 = std::min(StrokeAreaY2, DIB.DIBHeight() - 1);
        for (int32_t y = y1; y <= y2; ++y) {
            uint32_t* d = DIBPixels.Row(MemRow(DIB, y));
            const uint32_t* s = SnapPixels.Row(MemRow(DIBsnap, y));
            for (int32_t x = x1; x <= x2; ++x) d[x] = s[x];
        }
    }
    PaintStrokeArea();
    const int32_t m = MagOf(m_Magnify);
    // At magnification 1 the pen draws straight on the visible box. Otherwise it draws on picTemp,
    // an unmagnified copy of the visible part.
    PenOnTemp = m != 1;
    if (PenOnTemp) {
        picTemp.SetPicture({});
        if (PaintSrcWidth > 0 && PaintSrcHeight > 0 && picTemp.ResizeInnerPixels(PaintSrcWidth, PaintSrcHeight)) {
            // The surface must start as a copy of the image, because CopyPenSurfaceToDIB later
            // copies whole rectangles, untouched pixels included.
            DIB.PaintFromDIBToPic(DIB, picTemp, 0, 0, PaintSrcWidth, PaintSrcHeight, PaintSrcLeft, PaintSrcTop);
            picTemp.SetPictureFromImage();
        }
    }
    forms::PictureBox& s = PenOnTemp ? picTemp : picDisp;
    s.DrawMode = 13;
    s.DrawWidth = static_cast<int16_t>(m_BrushSize);
    s.ForeColor = PenColor;
    s.PSet(StrokeX, StrokeY);
    const int32_t r = PenDotReach();
    // PaintSrcLeft and PaintSrcTop turn surface cells into image pixels.
    MarkStrokeArea(StrokeX + PaintSrcLeft - r, StrokeY + PaintSrcTop - r, StrokeX + PaintSrcLeft + r,
                   StrokeY + PaintSrcTop + r);
}

void ucViewport::PenStrokeMove(int Shift, int32_t cellX, int32_t cellY) {
    if (FirstMovePending) PenStrokeFirstMove();
    // Shift holds the column and Ctrl the row. With both held the point stays at the last StrokeX
    // and StrokeY.
    const int32_t nx = (Shift & forms::vbShiftMask) ? StrokeX : cellX;
    const int32_t ny = (Shift & forms::vbCtrlMask) ? StrokeY : cellY;
    const GeoPoint prev{basic::CLng(PrevX), basic::CLng(PrevY)}, next{nx, ny};
    const int32_t n = PointDistance(prev, next);
    StrokeX = nx;
    StrokeY = ny;
    forms::PictureBox& s = PenOnTemp ? picTemp : picDisp;
    if (n == 1) {
        s.PSet(nx, ny);
    } else if (n > 1) {
        // Starts at 1 because the previous point already has its dot, and sets one dot per pixel
        // of distance so that fast moves leave no gaps.
        for (int32_t i = 1; i <= n; ++i) {
            const GeoPoint p = PointAlongLine(prev, next, i);
            s.PSet(p.x, p.y);
        }
    }
    if (n < 1) return;
    // the dots of this move lie in the box of its two ends, widened by the dot's reach
    const int32_t r = PenDotReach();
    // From cell 20 to 30 with PaintSrcLeft = 100 and a reach of 3, the box spans 117 to 133.
    const int32_t x1 = std::min(prev.x, nx) + PaintSrcLeft - r, x2 = std::max(prev.x, nx) + PaintSrcLeft + r;
    const int32_t y1 = std::min(prev.y, ny) + PaintSrcTop - r, y2 = std::max(prev.y, ny) + PaintSrcTop + r;
    MarkStrokeArea(x1, y1, x2, y2);
    // Dots on picTemp become visible only by way of the image, so they are copied at each move.
    // Dots on picDisp show at once and wait for the release.
    if (PenOnTemp) {
        CopyPenSurfaceToDIB(x1, y1, x2, y2);
        PaintStrokeArea();
    }
}

void ucViewport::CopyPenSurfaceToDIB(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    forms::PictureBox& s = PenOnTemp ? picTemp : picDisp;
    const uint32_t* bits = s.Bits();
    // Leaves the image as it is when the surface has no pixels or the stroke's views are gone.
    if (!bits || !StrokeViewsValid()) return;
    const int32_t sw = s.InnerWidthPixels(), sh = s.InnerHeightPixels();
    const int32_t w = std::min(PaintSrcWidth, sw), h = std::min(PaintSrcHeight, sh);
    // surface pixel (i, j) shows image pixel (PaintSrcLeft + i, PaintSrcTop + j)
    const int32_t i1 = std::max(x1 - PaintSrcLeft, 0), i2 = std::min(x2 - PaintSrcLeft, w - 1);
    // The box is cut to the part that the surface and the visible area share; the tests in the
    // loops then cut it to the image.
    const int32_t j1 = std::max(y1 - PaintSrcTop, 0), j2 = std::min(y2 - PaintSrcTop, h - 1);
    for (int32_t j = j1; j <= j2; ++j) {
        const int32_t y = PaintSrcTop + j;
        if (y < 0 || y >= DIB.DIBHeight()) continue;
        uint32_t* d = DIBPixels.Row(MemRow(DIB, y));
        // A surface row is sw pixels long, even when only w of them are used.
        const uint32_t* src = bits + static_cast<size_t>(j) * sw;
        for (int32_t i = i1; i <= i2; ++i) {
            const int32_t x = PaintSrcLeft + i;
            if (x < 0 || x >= DIB.DIBWidth()) continue;
            // the fourth byte of the image stays its own
            d[x] = (d[x] & 0xFF000000u) | (src[i] & 0xFFFFFFu);
        }
    }
}

bool ucViewport::PenStrokeUp(int Button) {
    // The right button skips this copy, as does a press without a move, whose dab is already in
    // the image.
    if (Button != forms::vbRightButton && StrokeMoved && !FirstMovePending && StrokeAreaMarked) {
        CopyPenSurfaceToDIB(StrokeAreaX1, StrokeAreaY1, StrokeAreaX2, StrokeAreaY2);
        PaintVisibleArea();
    }
    if (PenOnTemp) picTemp.SetPicture({});
    // Either box may have served as the pen surface, so both get their pen settings reset.
    for (forms::PictureBox* s : {&picDisp, &picTemp}) {
        s->DrawWidth = 1;
        s->ForeColor = 0;
    }
    // Cleared only after the copy above, which uses it to choose the surface.
    PenOnTemp = false;
    FirstMovePending = false;
    // Compared before EndStroke, while the stroke's snapshot is still there to compare with.
    const bool changed = StrokeAreaChanged();
    EndStroke();
    return changed;
}

// ---- custom brush ----

void ucViewport::LayCustomDab() {
    const int32_t w = DIBCustomBrush.DIBWidth(), h = DIBCustomBrush.DIBHeight();
    if (w <= 0 || h <= 0 || !DIB.DIBhDIB()) return;
    // The visible part of the dab, with x1 and y1 exclusive. Here StrokeX and StrokeY are image
    // pixels and mark the brush's top left corner.
    const int32_t x0 = std::max(StrokeX, 0), y0 = std::max(StrokeY, 0);
    const int32_t x1 = std::min(StrokeX + w, DIB.DIBWidth()), y1 = std::min(StrokeY + h, DIB.DIBHeight());
    if (x1 <= x0 || y1 <= y0) return;
    // what the dab covers before, to tell whether it changed anything
    std::vector<uint32_t> before;
    PixelView view;
    const bool direct = Has32BitPixels(DIB);
    if (direct) {
        MapDIBPixels(view, DIB);
        // Saved row by row in the order in which the last loop reads it back through k.
        before.reserve(static_cast<size_t>(x1 - x0) * (y1 - y0));
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) before.push_back(view(x, MemRow(DIB, y)));
        view.Detach();
    }
    if (m_BrushTranslucencyPercent > 99) {
        // The mask clears the brush's shape in the image first, then the OR fills it with the
        // brush's colours.
        gdi::BitBlt(DIB.DIBhDC(), StrokeX, StrokeY, w, h, DIBCustomBrushMask.DIBhDC(), 0, 0, gdi::SRCAND);
        gdi::BitBlt(DIB.DIBhDC(), StrokeX, StrokeY, w, h, DIBCustomBrush.DIBhDC(), 0, 0, gdi::SRCPAINT);
    } else {
        // a floating region keeps its picture: the brush then goes through a scratch bitmap
        clsDIB& onWhite = m_RegionMoveReady ? DIBwork : DIBregion;
        // Set before the bitmaps are made, so it holds even when one of them fails.
        CustomScratchUsed = true;
        if (!DIBwork2.CreateBlankDIB(w, h, 32, kWhite) || !onWhite.CreateBlankDIB(w, h, 32, kWhite)) return;
        // Builds the brush on a white ground, the same colour that is passed to BlendIn below.
        gdi::BitBlt(onWhite.DIBhDC(), 0, 0, w, h, DIBCustomBrushMask.DIBhDC(), 0, 0, gdi::SRCAND);
        gdi::BitBlt(onWhite.DIBhDC(), 0, 0, w, h, DIBCustomBrush.DIBhDC(), 0, 0, gdi::SRCPAINT);
        // The image under the dab is taken out, blended with the brush in DIBwork2 and then put
        // back.
        DIB.PaintFromDIBtoDIB(DIB, DIBwork2, 0, 0, w, h, StrokeX, StrokeY);
        cDIBFilter.BlendIn(DIBwork2, onWhite, m_BrushTranslucencyPercent, static_cast<int32_t>(kWhite));
        DIB.PaintFromDIBtoDIB(DIBwork2, DIB, StrokeX, StrokeY, w, h, 0, 0);
    }
    if (!direct) {
        // Without 32-bit pixels no earlier state was saved, so the dab counts as a change.
        CustomDabChanged = true;
        return;
    }
    // the raster operations reach the fourth byte too: give the image its own back
    MapDIBPixels(view, DIB);
    size_t k = 0;
    for (int32_t y = y0; y < y1; ++y) {
        uint32_t* row = view.Row(MemRow(DIB, y));
        for (int32_t x = x0; x < x1; ++x, ++k) {
            // The flag is only ever raised here, so one changed pixel in any dab is enough to keep
            // it set.
            if ((row[x] ^ before[k]) & 0xFFFFFFu) CustomDabChanged = true;
            row[x] = (row[x] & 0xFFFFFFu) | (before[k] & 0xFF000000u);
        }
    }
    view.Detach();
}

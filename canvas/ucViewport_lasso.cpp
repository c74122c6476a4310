// Shaped regions: the oval's point test and masks, the lasso's path, its cut into a floating
// region, redraw, hit test, turn and release, and the lasso's Cut and Copy for the host.
// Masks are black inside the shape and white outside; a region bitmap is black outside it.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "canvas/ucViewport.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

namespace {
using canvas_util::kInvert;
using canvas_util::kCopyPen;
using canvas_util::kSolid;
using canvas_util::kDot;
using namespace gdi::colour;
constexpr int32_t kMinLassoBox = 10;     // image pixels the lasso's box needs each way
constexpr int32_t kMinInsideRun = 9;     // inside pixels one row and one column need
constexpr int32_t kLassoMargin = 2;      // white margin round a lasso region when it fits

using canvas_util::BrushPtr;
using canvas_util::RegionPtr;

using canvas_util::MagOf;

// Fills a polygon of whole-pixel points into a bitmap with a solid colour.
bool FillPolygon(clsDIB& dib, const std::vector<gdi::POINT>& pts, int mode, uint32_t color) {
    // mode settles which parts of a self-crossing path count as inside, so each fill that belongs
    // to one lasso must get the same mode. A false return means nothing was drawn; both owners
    // free their objects on each way out.
    RegionPtr rgn(gdi::CreatePolygonRgn(pts.data(), static_cast<int>(pts.size()), mode));
    if (!rgn) return false;
    BrushPtr brush(gdi::CreateSolidBrush(color));
    if (!brush) return false;
    gdi::FillRgn(dib.DIBhDC(), rgn.get(), brush.get());
    return true;
}

// A polyline through the points with the surface's pen settings.
void DrawPolyline(forms::PictureBox& pic, const gdi::POINT* pts, int count) {
    gdi::HDC dc = pic.hDC();
    if (!dc || count < 1) return;
    // A style outside 0 to 6 is clamped rather than refused. The width is fixed at 1 because the
    // platform draws dotted pens only at that width.
    gdi::HPEN pen = gdi::CreatePen(std::clamp(pic.DrawStyle, 0, 6), 1, pic.ForeColor);
    gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
    const int oldRop = gdi::SetROP2(dc, pic.DrawMode >= 1 && pic.DrawMode <= 16 ? pic.DrawMode : kCopyPen);
    const int oldBk = gdi::SetBkMode(dc, gdi::TRANSPARENT);  // dots without drawn gaps
    gdi::Polyline(dc, pts, count);
    if (oldBk) gdi::SetBkMode(dc, oldBk);
    gdi::SetROP2(dc, oldRop);
    // The old pen goes back before the delete, since a pen still selected into a device context
    // must not be deleted.
    gdi::SelectObject(dc, oldPen);
    gdi::DeleteObject(pen);
}
}  // namespace

// ---- oval ----------------------------------------------------------------------------------

bool ucViewport::PointInOvalRegion(float x, float y) {
    // The bounding box rejects most points before a region is made. The ellipse is then built at
    // the origin and the point shifted to match: with DragX1 = 10, DragX2 = 50 and x = 30, column
    // 20 of a 40 wide ellipse is tested.
    if (x < DragX1 || x > DragX2 || y < DragY1 || y > DragY2) return false;
    if (DragX2 - DragX1 <= 1 || DragY2 - DragY1 <= 1) return false;
    RegionPtr rgn(gdi::CreateEllipticRgn(0, 0, basic::CLng(DragX2 - DragX1), basic::CLng(DragY2 - DragY1)));
    if (!rgn) return false;
    return gdi::PtInRegion(rgn.get(), basic::CLng(x - DragX1), basic::CLng(y - DragY1)) != 0;
}

// Fills the ellipse inscribed in the box straight into the bitmap. A negative inColor means black;
// otherwise only its low 24 bits count. Without a bitmap, region or brush the bitmap stays as it
// is.
void ucViewport::CutRegionOval(clsDIB& inDIB, int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2,
                               int64_t inColor) {
    if (!inDIB.DIBhDIB()) return;
    if (inX1 < 0) inX1 = 0;
    if (inY1 < 0) inY1 = 0;
    if (inX2 > inDIB.DIBWidth()) inX2 = inDIB.DIBWidth();
    if (inY2 > inDIB.DIBHeight()) inY2 = inDIB.DIBHeight();
    RegionPtr rgn(gdi::CreateEllipticRgn(inX1, inY1, inX2, inY2));
    if (!rgn) return;
    BrushPtr brush(gdi::CreateSolidBrush(inColor < 0 ? kBlack : static_cast<uint32_t>(inColor & 0xFFFFFF)));
    if (!brush) return;
    gdi::FillRgn(inDIB.DIBhDC(), rgn.get(), brush.get());
}

// Paints inDIB with one colour wherever the mask is not black and leaves the pixels under black
// alone. Both bitmaps must have the same size and 32 bits per pixel, because rows are paired index
// by index; otherwise the call returns without a change.
void ucViewport::ClearAreasOutsideImageShape(clsDIB& inDIB, clsDIB& inDIBmask, int64_t inColor) {
    if (!inDIBmask.DIBhDIB() || !inDIB.DIBhDIB()) return;
    if (inDIB.DIBWidth() != inDIBmask.DIBWidth() || inDIB.DIBHeight() != inDIBmask.DIBHeight()) return;
    if (inDIB.DIBbpp() != 32 || inDIBmask.DIBbpp() != 32) return;
    const int64_t c = inColor < 0 ? 0 : inColor;
    // The colour arrives with red in the low byte and is stored with blue there: inColor 0x0000FF
    // gives red = 255 and a stored pixel of 0xFF0000. The top byte of each pixel is kept when it
    // is written below.
    const uint32_t red = static_cast<uint32_t>(c % 256), green = static_cast<uint32_t>((c / 256) % 256),
                   blue = static_cast<uint32_t>((c / 65536) % 256);
    const uint32_t bgr = blue | (green << 8) | (red << 16);  // blue first in memory
    PixelView img, mask;
    MapDIBPixels(img, inDIB);
    MapDIBPixels(mask, inDIBmask);
    if (img.Empty() || mask.Empty()) return;
    for (int y = 0; y < img.Count2(); ++y) {
        uint32_t* row = img.Row(y);
        const uint32_t* mrow = mask.Row(y);
        for (int x = 0; x < img.Count1(); ++x)
            if ((mrow[x] & 0xFFFFFF) != 0) row[x] = (row[x] & 0xFF000000u) | bgr;
    }
}

// ---- lasso ---------------------------------------------------------------------------------

bool ucViewport::PointInLasso(float x, float y) {
    // The smaller of the count and the vector's size is used, so a count that runs ahead of the
    // vector never reads past its end. The points are display pixels, so x and y must be too.
    const int32_t n = std::min<int32_t>(LassoPointCount, static_cast<int32_t>(LassoPoints.size()));
    if (!LassoMade || n < 3) return false;
    // always the winding rule: a press in a star's centre still grabs the region
    RegionPtr rgn(gdi::CreatePolygonRgn(LassoPoints.data(), n, gdi::WINDING));
    if (!rgn) return false;
    return gdi::PtInRegion(rgn.get(), basic::CLng(x), basic::CLng(y)) != 0;
}

// Draws one step of the marquee. With m_LassoMarkPen at 0 the path is inverted, so a second call
// over the same pixels takes it off again. Otherwise two phases alternate and the dots appear to
// blink.
void ucViewport::DrawLassoPath() {
    const int32_t n = std::min<int32_t>(LassoPointCount, static_cast<int32_t>(LassoPoints.size()));
    if (n <= 0) return;
    try {
        if (m_LassoMarkPen == 0) {
            picDisp.DrawMode = kInvert;
            picDisp.DrawStyle = kDot;
            DrawPolyline(picDisp, LassoPoints.data(), n);
            picDisp.Refresh();
        } else {
            const uint32_t oldColor = picDisp.ForeColor;
            // Phase 1 lays a solid white line, and the inverted dots below turn black on it. Phase
            // 0 skips the white line and inverts the same dots back to white. The white line needs
            // the copy pen mode that the end of each call restores.
            if (MarqueePhase == 1) {
                picDisp.ForeColor = kWhite;
                picDisp.DrawStyle = kSolid;
                DrawPolyline(picDisp, LassoPoints.data(), n);
            }
            picDisp.DrawMode = kInvert;
            picDisp.ForeColor = kWhite;
            picDisp.DrawStyle = kDot;
            DrawPolyline(picDisp, LassoPoints.data(), n);
            picDisp.Refresh();
            picDisp.ForeColor = oldColor;
            MarqueePhase = static_cast<int16_t>(std::abs(MarqueePhase - 1));
        }
    } catch (...) {
        // A tick that fails leaves the marquee as it was.
    }
    // These stand after the catch so that a failed step also leaves the surface in copy mode with
    // a solid pen, which later drawing relies on.
    picDisp.DrawMode = kCopyPen;
    picDisp.DrawStyle = kSolid;
}

// Lifts the drawn polygon into DIBregion, with its shape in DIBmask and a copy of the image with
// the hole in DIBsnap. DIB itself is only read. Returns true once the region is ready to be moved,
// and false for fewer than three points, a shape that is too small, a failure, or while
// ScrollSyncBusy is already set.
bool ucViewport::CutLassoRegion() {
    const int32_t n = std::min<int32_t>(LassoPointCount, static_cast<int32_t>(LassoPoints.size()));
    if (n <= 2 || ScrollSyncBusy) return false;
    ScrollSyncBusy = true;
    bool ok = false;
    try {
        forms::BusyPointer hourglass;
        picDisp.Cls();
        GetVisibleStartInfo(VisibleStartX, VisibleStartY);
        const int32_t M = MagOf(m_Magnify);
        const int32_t cw = basic::IDiv(picDispScaleWidth(), M), ch = basic::IDiv(picDispScaleHeight(), M);
        const int mode = m_LassoIsAlternate ? gdi::ALTERNATE : gdi::WINDING;
        std::vector<gdi::POINT> P(static_cast<size_t>(n));
        // From here the work is in image pixels counted from the view's top left corner: at M = 4
        // a display point at x = 43 becomes 10.
        for (int32_t i = 0; i < n; ++i) P[i] = {basic::IDiv(LassoPoints[i].x, M), basic::IDiv(LassoPoints[i].y, M)};

        // the visible part of the image inside the polygon, white outside
        if (!DIBmask.CreateBlankDIB(cw, ch, 32, kBlack) || !FillPolygon(DIBmask, P, mode, kWhite))
            throw std::runtime_error("mask");
        if (!DIBwork.CreateBlankDIB(cw, ch, 32, kWhite)) throw std::runtime_error("work");
        // The mask is white inside here. The AND keeps the image inside and blackens the rest;
        // MERGEPAINT then ORs in the inverted mask, which adds nothing inside and turns the
        // outside white.
        gdi::BitBlt(DIBwork.DIBhDC(), 0, 0, cw, ch, DIB.DIBhDC(), VisibleStartX, VisibleStartY, gdi::SRCCOPY);
        gdi::BitBlt(DIBwork.DIBhDC(), 0, 0, cw, ch, DIBmask.DIBhDC(), 0, 0, gdi::SRCAND);
        gdi::BitBlt(DIBwork.DIBhDC(), 0, 0, cw, ch, DIBmask.DIBhDC(), 0, 0, gdi::MERGEPAINT);

        int32_t minX = P[0].x, maxX = P[0].x, minY = P[0].y, maxY = P[0].y;
        for (const auto& p : P) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        // Both ends count, hence the + 1: columns 5 to 14 make bw = 10, which is just enough.
        const int32_t bw = maxX - minX + 1, bh = maxY - minY + 1;
        if (bw >= kMinLassoBox && bh >= kMinLassoBox) {
            int32_t rw = bw + 2 * kLassoMargin, mx = kLassoMargin;
            // Each direction gives up its margin on its own when box and margin exceed the view:
            // bw = 97 in a view of cw = 100 needs 101, so rw = 100 and mx = 0.
            if (bw + 2 * kLassoMargin > cw) {
                rw = cw;
                mx = 0;
            }
            int32_t rh = bh + 2 * kLassoMargin, my = kLassoMargin;
            if (bh + 2 * kLassoMargin > ch) {
                rh = ch;
                my = 0;
            }
            if (!DIBregion.CreateBlankDIB(rw, rh, 32, kWhite)) throw std::runtime_error("region");
            gdi::BitBlt(DIBregion.DIBhDC(), mx, my, rw, rh, DIBwork.DIBhDC(), minX, minY, gdi::SRCCOPY);
            // DIBwork is reused for the shape, now black inside on white, the reverse of the first
            // mask. Copying it with the same offsets as the image keeps DIBmask and DIBregion
            // aligned pixel for pixel.
            if (!DIBwork.CreateBlankDIB(cw, ch, 32, kWhite) || !FillPolygon(DIBwork, P, mode, kBlack))
                throw std::runtime_error("shape");
            if (!DIBmask.CreateBlankDIB(rw, rh, 32, kWhite)) throw std::runtime_error("mask");
            gdi::BitBlt(DIBmask.DIBhDC(), mx, my, rw, rh, DIBwork.DIBhDC(), minX, minY, gdi::SRCCOPY);
            // The outside turns from white to black because ShowFloatingRegion XORs the region and
            // doLassoCopy ORs it; any other colour there would show round the shape.
            ClearAreasOutsideImageShape(DIBregion, DIBmask, 0);

            // a row and a column of enough inside pixels; counted straight from the mask
            bool rowOk = false, colOk = false;
            {
                PixelView mask;
                MapDIBPixels(mask, DIBmask);
                // A thin diagonal sliver can pass the box test yet hold hardly any pixels, so rows
                // and columns are counted too. The pixels need not be adjacent: nine black ones
                // anywhere in a row or column are enough. Column totals build up over the rows,
                // and the scan stops once both tests pass.
                std::vector<int32_t> colCount(static_cast<size_t>(mask.Count1()), 0);
                for (int y = 0; y < mask.Count2() && !(rowOk && colOk); ++y) {
                    const uint32_t* row = mask.Row(y);
                    int32_t inRow = 0;
                    for (int x = 0; x < mask.Count1(); ++x) {
                        if ((row[x] & 0xFFFFFF) != 0) continue;
                        ++inRow;
                        if (++colCount[x] >= kMinInsideRun) colOk = true;
                    }
                    if (inRow >= kMinInsideRun) rowOk = true;
                }
            }
            if (rowOk && colOk) {
                // the lifted area is white in the snapshot; DIB itself stays as shown
                for (auto& p : P) {
                    p.x += VisibleStartX;
                    p.y += VisibleStartY;
                }
                if (!DIBsnap.CreateBlankDIB(DIB.DIBWidth(), DIB.DIBHeight(), 32, kWhite))
                    throw std::runtime_error("snapshot");
                gdi::BitBlt(DIBsnap.DIBhDC(), 0, 0, DIB.DIBWidth(), DIB.DIBHeight(), DIB.DIBhDC(), 0, 0, gdi::SRCCOPY);
                FillPolygon(DIBsnap, P, mode, kWhite);

                // Back to display pixels, margin included: M = 4, minX = 10, mx = 2 and rw = 24
                // give DragX1 = 32 and DragX2 = 128. RegionImageX is then 8 plus the view's start.
                DragX1 = static_cast<float>(M * (minX - mx));
                DragY1 = static_cast<float>(M * (minY - my));
                DragX2 = DragX1 + static_cast<float>(M * rw);
                DragY2 = DragY1 + static_cast<float>(M * rh);
                RegionImageX = basic::IDiv(basic::CLng(DragX1), M) + VisibleStartX;
                RegionImageY = basic::IDiv(basic::CLng(DragY1), M) + VisibleStartY;
                m_RegionMoveReady = true;
                m_RegionTransparent = true;  // a lasso region always draws through its mask
                m_RegionPastedOrMoved = false;
                SetRegionDragLimits(DIBregion, DIB);
                SetRegionDisplayPos(DragX1, DragY1);
                picTemp.Cls();
                ok = true;
            }
        }
    } catch (...) {
        ok = false;
    }
    // Runs after success and failure alike: the scratch bitmap is dropped and the flag cleared, as
    // a flag left set would make later cuts and resizes return at once.
    DIBwork.ClearUp();
    ScrollSyncBusy = false;
    return ok;
}

// Redraws the region at RegionLeft, RegionTop in three steps: put back the snapshot, AND the mask
// to blacken the shape, then XOR the region into it. Outside the shape the mask is white and the
// region black, so both steps leave the image unchanged there.
void ucViewport::ShowFloatingRegion() {
    try {
        if (!DIB.DIBhDIB() || !DIBsnap.DIBhDIB() || !DIBregion.DIBhDIB() || !DIBmask.DIBhDIB()) return;
        const int32_t M = MagOf(m_Magnify);
        int32_t x1, y1, x2, y2;
        DragRectInImage(x1, y1, x2, y2);
        const int32_t w = x2 - x1 + 1, h = y2 - y1 + 1;
        // Display to image pixels with rounding rather than truncation: v = 39 at M = 4 with
        // VisibleStartX = 100 gives 109.75 and so 110.
        auto toImageX = [&](float v) { return basic::CLng(static_cast<double>(v) / M + VisibleStartX); };
        auto toImageY = [&](float v) { return basic::CLng(static_cast<double>(v) / M + VisibleStartY); };
        if (M == 1) {
            // only the area the region covered last time
            const int32_t px = toImageX(RegionPrevDispX), py = toImageY(RegionPrevDispY);
            gdi::BitBlt(DIB.DIBhDC(), px, py, w, h, DIBsnap.DIBhDC(), px, py, gdi::SRCCOPY);
        } else {
            gdi::BitBlt(DIB.DIBhDC(), 0, 0, DIBsnap.DIBWidth(), DIBsnap.DIBHeight(), DIBsnap.DIBhDC(), 0, 0,
                        gdi::SRCCOPY);
        }
        const int32_t cx = toImageX(RegionLeft), cy = toImageY(RegionTop);
        gdi::BitBlt(DIB.DIBhDC(), cx, cy, w, h, DIBmask.DIBhDC(), 0, 0, gdi::SRCAND);
        gdi::BitBlt(DIB.DIBhDC(), cx, cy, w, h, DIBregion.DIBhDC(), 0, 0, gdi::SRCINVERT);
        ViewportPicPaint();
        // Recorded only after the paint, since the next step at zoom 1 restores just this area
        // from the snapshot.
        RegionPrevDispX = RegionLeft;
        RegionPrevDispY = RegionTop;
    } catch (...) {
        // A drag step that fails leaves the region where it was drawn last.
    }
}

// Maps the path along with its region: 0 mirrors left to right, 1 top to bottom, 2 turns a quarter
// anticlockwise and 3 clockwise. The quarter turns subtract from the side the points turn onto, so
// for a box that is not square DragX2 and DragY2 must already hold the turned size.
void ucViewport::TurnLassoPoints(int16_t inIndex) {
    const int32_t n = std::min<int32_t>(LassoPointCount, static_cast<int32_t>(LassoPoints.size()));
    if (!LassoMade || n <= 3) return;
    const double X1 = DragX1, Y1 = DragY1;
    const double a = basic::CLng(DragX2 - DragX1 + 1), b = basic::CLng(DragY2 - DragY1 + 1);
    for (int32_t i = 0; i < n; ++i) {
        const double x = LassoPoints[i].x, y = LassoPoints[i].y;
        double nx = x, ny = y;
        switch (inIndex) {
            // With DragX1 = 100 and DragX2 = 149, a = 50 and a point at x = 110 lands at 140.
            case 0: nx = X1 + (a - (x - X1)); break;
            case 1: ny = Y1 + (b - (y - Y1)); break;
            case 2:
                nx = X1 + (y - Y1);
                ny = Y1 + (b - (x - X1));
                break;
            case 3:
                nx = X1 + (a - (y - Y1));
                ny = Y1 + (x - X1);
                break;
            default: return;
        }
        LassoPoints[i] = {basic::CLng(nx), basic::CLng(ny)};
    }
}

// Whitens the lasso's shape in DIB at the region's present place and leaves the pixels round it
// alone. The scroll position may have changed since the cut, so the view's start is read again
// first.
void ucViewport::doLassoCut() {
    try {
        const int32_t n = std::min<int32_t>(LassoPointCount, static_cast<int32_t>(LassoPoints.size()));
        if (!DIB.DIBhDIB() || !DIBregion.DIBhDIB() || !DIBmask.DIBhDIB() || !LassoMade || n <= 2) return;
        const int32_t M = MagOf(m_Magnify);
        const int32_t w = DIBmask.DIBWidth(), h = DIBmask.DIBHeight();
        GetVisibleStartInfo(VisibleStartX, VisibleStartY);
        const int32_t x0 = basic::IDiv(basic::CLng(DragX1), M) + VisibleStartX;
        const int32_t y0 = basic::IDiv(basic::CLng(DragY1), M) + VisibleStartY;
        // DIBwork receives the inverted mask, white inside. It is made before DIB is touched,
        // because the AND alone would leave a black hole if the OR that whitens it could not
        // follow.
        if (DIBwork.CreateBlankDIB(w, h, 32, kWhite)) {
            gdi::BitBlt(DIBwork.DIBhDC(), 0, 0, w, h, DIBmask.DIBhDC(), 0, 0, gdi::NOTSRCCOPY);
            gdi::BitBlt(DIB.DIBhDC(), x0, y0, w, h, DIBmask.DIBhDC(), 0, 0, gdi::SRCAND);
            gdi::BitBlt(DIB.DIBhDC(), x0, y0, w, h, DIBwork.DIBhDC(), 0, 0, gdi::SRCPAINT);
        }
    } catch (...) {
        // Without memory the image keeps its pixels under the lasso.
    }
    DIBwork.ClearUp();
}

// Draws the lasso's content into the caller's bitmap from its top left corner. The AND blackens
// the shape and the OR fills in the region, whose outside is black, so the caller's own background
// stays visible round the shape.
void ucViewport::doLassoCopy(clsDIB& inDIB) {
    try {
        const int32_t n = std::min<int32_t>(LassoPointCount, static_cast<int32_t>(LassoPoints.size()));
        if (!inDIB.DIBhDIB() || !DIBregion.DIBhDIB() || !DIBmask.DIBhDIB() || !LassoMade || n <= 2) return;
        const int32_t w = DIBmask.DIBWidth(), h = DIBmask.DIBHeight();
        gdi::BitBlt(inDIB.DIBhDC(), 0, 0, w, h, DIBmask.DIBhDC(), 0, 0, gdi::SRCAND);
        gdi::BitBlt(inDIB.DIBhDC(), 0, 0, w, h, DIBregion.DIBhDC(), 0, 0, gdi::SRCPAINT);
    } catch (...) {
        // Without memory the image keeps its pixels under the lasso.
    }
}

// Drops the floating region with its path, flags and bitmaps. DIB is not restored from DIBsnap, so
// whatever ShowFloatingRegion last drew into it stays in the image. The marquee is stopped first,
// before the points it draws are cleared.
void ucViewport::ReleaseRegion() {
    StopMarquee();
    ScrollSyncBusy = false;
    LassoMade = false;
    LassoPointCount = 0;
    LassoPoints.clear();
    picDisp.DrawMode = kCopyPen;
    picDisp.DrawStyle = kSolid;
    picDisp.DrawWidth = 1;
    picDisp.ForeColor = kBlack;
    if (DIB.DIBhDIB()) picDisp.Cls();
    DragX1 = DragY1 = DragX2 = DragY2 = 0;
    m_RegionMoveReady = false;
    m_RegionTransparent = false;
    m_RegionPastedOrMoved = false;
    DIBsnap.ClearUp();
    DIBregion.ClearUp();
    DIBmask.ClearUp();
    DIBwork2.ClearUp();
    DIBwork.ClearUp();
}

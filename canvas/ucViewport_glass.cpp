// The magnifier glass (CanvasOp 18): a round lens drawn into DIB over the clean picture kept in
// DIBsnap, showing the pixels under its middle enlarged MagnifyGlassFactor times.
// The glass reuses the floating-region fields: RegionLeft/RegionTop are the display position,
// RegionMinX/Y and RegionMaxX/Y the drag limits. The mouse steps are the tool's (tool_glass.cpp).
#include <algorithm>
#include <cmath>

#include "canvas/tool_glass.h"
#include "canvas/ucViewport.h"
#include "canvas/ucViewport_guards.h"
#include "core/ArrayView2D.h"
#include "platform/basic/numeric.h"

namespace {

constexpr int kGlassSize = 194;
// Colours as 0x00BBGGRR.
constexpr uint32_t kGlassKey = 0xFF0000;  // pure blue
using namespace gdi::colour;

// A colour reference as the blue, green, red bytes of a 32-bit pixel in memory, and back.
using canvas_util::ToPixel;

// The artwork: a lens of white 186 x 178 pixels in a black, grey and silver rim that fills the
// picture, on the key colour.
imaging::Picture MakeGlassArtwork() {
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(kGlassSize, kGlassSize, &bits);
    if (!bmp || !bits) return {};
    auto* px = static_cast<uint32_t*>(bits);
    const double c = (kGlassSize - 1) / 2.0;
    const double outer = kGlassSize / 2.0, lensA = 93.0, lensB = 89.0;
    for (int y = 0; y < kGlassSize; ++y) {
        for (int x = 0; x < kGlassSize; ++x) {
            const double dx = x - c, dy = y - c;
            const double e = std::sqrt(dx * dx + dy * dy) / outer;
            const double l = (dx / lensA) * (dx / lensA) + (dy / lensB) * (dy / lensB);
            uint32_t col = kGlassKey;
            if (l <= 1.0) col = kWhite;
            else if (e <= 1.0) col = e > 0.985 ? kBlack : (l > 1.03 ? kGrey : kLightGrey);
            px[static_cast<size_t>(y) * kGlassSize + x] = ToPixel(col);
        }
    }
    return imaging::Picture::FromBitmap(bmp);
}

// Memory row of picture row y (counted from the top). A bitmap made with inBottomUp true has a
// negative height and keeps its rows from the top; otherwise memory row 0 is the bottom row.
int RowOf(const clsDIB& d, int y) { return d.BottomUp() ? y : d.DIBHeight() - 1 - y; }

bool LargeEnough(const clsDIB& dib, int32_t gw, int32_t gh) {
    return dib.DIBhDIB() && gw * 0.2 <= dib.DIBWidth() && gh * 0.2 <= dib.DIBHeight();
}

}  // namespace

void ucViewport::BuildGlassPicture() {
    picGlass.SetVisible(false);
    picGlass.Move(0, 0, forms::PixelsToTwips(kGlassSize), forms::PixelsToTwips(kGlassSize));
    picGlass.SetPicture(MakeGlassArtwork());
}

void ucViewport::SetGlassMode(bool on) {
    if (!on) {
        if (DIBsnap.DIBhDIB()) {
            DIB.PaintFromDIBtoDIB(DIBsnap, DIB, 0, 0);
            ViewportPicPaint();
        }
        if (GlassTool* tool = Tool<GlassTool>(CanvasOpGlass)) tool->Dragging = false;
        return;
    }
    if (!LargeEnough(DIB, GlassWidth, GlassHeight)) return;
    const int32_t W = DIB.DIBWidth(), H = DIB.DIBHeight();
    if (!DIBsnap.CreateBlankDIB(W, H, 32, 0xFFFFFF)) return;
    DIB.PaintFromDIBtoDIB(DIB, DIBsnap, 0, 0);
    if (!DIBwork2.CreateBlankDIB(GlassWidth, GlassHeight, 32, 0xFFFFFF)) return;
    RegionMinX = static_cast<float>(-0.8 * W);
    RegionMinY = static_cast<float>(-0.8 * H);
    RegionMaxX = static_cast<float>(W - GlassWidth) - RegionMinX;
    RegionMaxY = static_cast<float>(H - GlassHeight) - RegionMinY;
    DragX1 = W < GlassWidth ? (W - GlassWidth) / 2.0f : 0.0f;
    DragY1 = H < GlassHeight ? (H - GlassHeight) / 2.0f : 0.0f;
    DragX2 = DragX1 + GlassWidth - 1;
    DragY2 = DragY1 + GlassHeight - 1;
    RegionLeft = DragX1;
    RegionTop = DragY1;
    GrabOffsetX = GrabOffsetY = 0;
    RenderGlass();
}

void ucViewport::MagnifyIntoGlass(clsDIB& inBuffer) {
    int32_t vx = 0, vy = 0;
    GetVisibleStartInfo(vx, vy);
    // A factor below 1 would divide by zero or shrink; it shows the covered area unchanged.
    const double f = m_MagnifyGlassFactor < 1 ? 1.0 : m_MagnifyGlassFactor;
    const int32_t sw = basic::CLng(GlassWidth / f), sh = basic::CLng(GlassHeight / f);
    const int32_t sx = basic::CLng(DragX1 + (GlassWidth - sw) / 2.0 + vx);
    const int32_t sy = basic::CLng(DragY1 + (GlassHeight - sh) / 2.0 + vy);
    DIB.StretchPaintFromDIBtoDIB(DIB, inBuffer, false, 0, 0, GlassWidth, GlassHeight, sx, sy, sw, sh);
}

void ucViewport::RenderGlass() {
    if (!LargeEnough(DIB, GlassWidth, GlassHeight)) return;
    if (!DIBwork2.DIBhDIB() || !DIBglass.DIBhDIB() || DIBwork2.DIBWidth() != DIBglass.DIBWidth() ||
        DIBwork2.DIBHeight() != DIBglass.DIBHeight())
        return;
    if (!DIBsnap.DIBhDIB() || DIBsnap.DIBWidth() != DIB.DIBWidth() || DIBsnap.DIBHeight() != DIB.DIBHeight()) return;
    int32_t vx = 0, vy = 0;
    GetVisibleStartInfo(vx, vy);
    const double gx = static_cast<double>(DragX1) / m_Magnify + vx;
    const double gy = static_cast<double>(DragY1) / m_Magnify + vy;
    RegionImageX = basic::CLng(gx);
    RegionImageY = basic::CLng(gy);
    DIB.PaintFromDIBtoDIB(DIBsnap, DIB, 0, 0);
    MagnifyIntoGlass(DIBwork2);
    {
        PixelView img, work, glass;
        MapDIBPixels(img, DIB);
        MapDIBPixels(work, DIBwork2);
        MapDIBPixels(glass, DIBglass);
        const int32_t W = DIB.DIBWidth(), H = DIB.DIBHeight();
        const uint32_t key = ToPixel(GlassKeyColor);
        const int gw = std::min(GlassWidth, DIBglass.DIBWidth()), gh = std::min(GlassHeight, DIBglass.DIBHeight());
        for (int y = 0; y < gh; ++y) {
            const int32_t iy = basic::CLng(y + gy);
            if (iy < 0 || iy >= H) continue;
            for (int x = 0; x < gw; ++x) {
                const int32_t ix = basic::CLng(x + gx);
                if (ix < 0 || ix >= W) continue;
                const uint32_t c = glass(x, RowOf(DIBglass, y)) & 0xFFFFFF;
                if (c == key) continue;
                const uint32_t src = c == 0xFFFFFF ? work(x, RowOf(DIBwork2, y)) & 0xFFFFFF : c;
                uint32_t& d = img(ix, RowOf(DIB, iy));
                d = (d & 0xFF000000u) | src;
            }
        }
    }
    ViewportPicPaint();
}

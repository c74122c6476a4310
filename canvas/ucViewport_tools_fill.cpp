// The fill, replace-colour and stamp tools: each acts once on a release (any button, with
// ColorToUse) and raises NotifyToPrepareUndo only when it changed DIB.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "canvas/canvas_tools.h"
#include "canvas/ucViewport.h"
#include "canvas/ucViewport_guards.h"
#include "canvas/ucViewport_raster_pixels.h"
#include "platform/basic/numeric.h"

using namespace raster_px;

namespace {

using canvas_util::MagOf;

using canvas_util::BrushPtr;

// The two 24 x 24 pattern tiles: black dots on white, (x, y) from the tile's top-left.
constexpr int kTile = 24;

// The raster operation D and not S (DSna).
constexpr uint32_t kDestAndNotSource = 0x00220326;

bool PatternDot(int index, int x, int y) {
    if (index == 0) {
        if ((y == 2 || y == 11 || y == 20) && (x == 3 || x == 10 || x == 17)) return true;
        if ((y == 6 || y == 15) && (x == 7 || x == 14 || x == 21)) return true;
        return false;
    }
    static constexpr int kBlocks[8][2] = {{1, 0}, {14, 0}, {8, 7}, {20, 7}, {1, 14}, {14, 14}, {8, 21}, {20, 21}};
    for (const auto& b : kBlocks)
        if (x >= b[0] && x <= b[0] + 1 && y >= b[1] && y <= b[1] + 1) return true;
    return false;
}

// RGB of a colour value 0x00BBGGRR.
int32_t RedOf(uint32_t c) { return int32_t(c % 256); }
int32_t GreenOf(uint32_t c) { return int32_t((c / 256) % 256); }
int32_t BlueOf(uint32_t c) { return int32_t((c / 65536) % 256); }

// Non-white pixels of the tile take `ink`, white ones `gap` (the colour of the area filled).
void RecolourTile(clsDIB& tile, uint32_t ink, uint32_t gap) {
    PixelView px;
    MapDIBPixels(px, tile);
    if (px.Empty()) return;
    for (int y = 0; y < px.Count2(); ++y) {
        uint32_t* row = px.Row(y);
        for (int x = 0; x < px.Count1(); ++x) {
            const bool white = SameRGB(row[x], 255, 255, 255);
            const uint32_t c = white ? gap : ink;
            row[x] = WithRGB(row[x], RedOf(c), GreenOf(c), BlueOf(c));
        }
    }
    px.Detach();
}

// A pattern brush of the whole tile, from a packed 32-bit bottom-up device-independent bitmap.
BrushPtr TileBrush(clsDIB& tile) {
    if (!Has32BitPixels(tile)) return nullptr;
    const int32_t w = tile.DIBWidth(), h = tile.DIBHeight();
    gdi::BITMAPINFOHEADER bh;
    bh.biSize = 40;
    bh.biWidth = w;
    bh.biHeight = h;
    bh.biPlanes = 1;
    bh.biBitCount = 32;
    bh.biCompression = gdi::BI_RGB;
    std::vector<uint8_t> packed(sizeof bh + size_t(w) * size_t(h) * 4);
    std::memcpy(packed.data(), &bh, sizeof bh);
    for (int32_t y = 0; y < h; ++y) {
        // bottom-up: packed row 0 is the tile's bottom row
        const int32_t mem = MemRow(tile, h - 1 - y);
        std::memcpy(packed.data() + sizeof bh + size_t(y) * size_t(w) * 4,
                    tile.DIBBitsPtr() + size_t(mem) * size_t(tile.BytesPerScanline()), size_t(w) * 4);
    }
    return BrushPtr(gdi::CreateDIBPatternBrushPt(packed.data(), gdi::DIB_RGB_COLORS));
}

// The RGB of every pixel of two bitmaps of one size agree.
bool SameRGBPixels(clsDIB& a, clsDIB& b) {
    PixelView pa, pb;
    MapDIBPixels(pa, a);
    MapDIBPixels(pb, b);
    if (pa.Empty() || pb.Empty() || pa.Count1() != pb.Count1() || pa.Count2() != pb.Count2()) return false;
    for (int y = 0; y < pa.Count2(); ++y) {
        const uint32_t* ra = pa.Row(y);
        const uint32_t* rb = pb.Row(MemRow(b, MemRow(a, y)));
        for (int x = 0; x < pa.Count1(); ++x)
            if ((ra[x] ^ rb[x]) & 0xFFFFFFu) return false;
    }
    return true;
}

}  // namespace

// ---- fill ----

bool ucViewport::LoadFillPatternTile(int index, clsDIB& tile) {
    if (index < 0 || index > 1) return false;
    forms::Image& img = imgPattern[index];
    if (img.Picture().IsEmpty()) {
        std::vector<uint32_t> bits(size_t(kTile) * kTile);
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) bits[size_t(y) * kTile + x] = PatternDot(index, x, y) ? 0u : 0xFFFFFFu;
        gdi::HBITMAP bmp = gdi::CreateBitmap(kTile, kTile, 1, 32, bits.data());
        if (!bmp) return false;
        img.SetPicture(imaging::Picture::FromBitmap(bmp));
    }
    return tile.CreateDIBFromPic(img.Picture());
}

void ucViewport::FillToolUp(int, int, float X, float Y) {
    if (!DIB.DIBhDIB() || !DIB.DIBhDC()) return;
    const int32_t M = MagOf(m_Magnify);
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    const int32_t sx = int32_t(std::trunc(X / float(M))) + VisibleStartX;
    const int32_t sy = int32_t(std::trunc(Y / float(M))) + VisibleStartY;
    const uint32_t seed = ShownColor(X, Y);
    const uint32_t ink = m_ColorToUse & 0xFFFFFF;
    const int16_t pattern = m_FillPattern;
    if (pattern == 9 && !CustomPatternPresent()) return;

    // Every brush paints only ink and the seed colour: with ink equal to the seed the image
    // cannot change, and no undo step is asked for.
    bool changed = false;
    if (ink != seed) {
        gdi::HDC dc = DIB.DIBhDC();
        BrushPtr brush;
        clsDIB tile;
        if (pattern <= 0) {
            brush.reset(gdi::CreateSolidBrush(ink));
        } else if (pattern >= 3 && pattern <= 8) {
            brush.reset(gdi::CreateHatchBrush(pattern - 3, ink));
        } else if (pattern == 1 || pattern == 2) {
            if (LoadFillPatternTile(pattern - 1, tile)) {
                RecolourTile(tile, ink, seed);
                brush = TileBrush(tile);
            }
        } else if (pattern == 9) {
            if (tile.CreateBlankDIB(DIBCustomPattern.DIBWidth(), DIBCustomPattern.DIBHeight(), 32, 0xFFFFFF)) {
                DIB.PaintFromDIBtoDIB(DIBCustomPattern, tile, 0, 0);
                RecolourTile(tile, ink, seed);
                brush = TileBrush(tile);
            }
        }
        if (brush) {
            // A pattern may leave the seed pixel as it was: compare to know whether anything changed.
            const bool solid = pattern <= 0;
            clsDIB before;
            if (!solid && Has32BitPixels(DIB) &&
                before.CreateBlankDIB(DIB.DIBWidth(), DIB.DIBHeight(), 32, 0xFFFFFF, DIB.BottomUp())) {
                if (before.DIBSize() == DIB.DIBSize())
                    std::memcpy(before.DIBBitsPtr(), DIB.DIBBitsPtr(), size_t(DIB.DIBSize()));
                else
                    before.ClearUp();
            }
            const gdi::COLORREF oldBk = gdi::SetBkColor(dc, seed);
            gdi::POINT oldOrg{};
            gdi::SetBrushOrgEx(dc, 0, 0, &oldOrg);
            gdi::HGDIOBJ old = gdi::SelectObject(dc, brush.get());
            const bool filled = gdi::ExtFloodFill(dc, sx, sy, seed, gdi::FLOODFILLSURFACE) != 0;
            gdi::SelectObject(dc, old);
            gdi::SetBrushOrgEx(dc, oldOrg.x, oldOrg.y, nullptr);
            gdi::SetBkColor(dc, oldBk);
            if (filled) changed = solid || !before.DIBhDIB() || !SameRGBPixels(before, DIB);
        }
    }
    picTemp.SetPicture({});
    DIBwork.ClearUp();
    PaintVisibleArea();
    if (changed) NotifyToPrepareUndo.Raise();
}

// ---- replace colour ----

void ucViewport::ReplaceColorToolUp(int, int, float X, float Y) {
    const uint32_t shown = ShownColor(X, Y);
    if (ReplaceColorAll(shown, m_ColorToUse)) NotifyToPrepareUndo.Raise();
}

bool ucViewport::ReplaceColorAll(uint32_t oldColor, uint32_t newColor) {
    if (!DIB.DIBhDIB() || ScrollSyncBusy) return false;
    if (!Has32BitPixels(DIB)) return false;
    bool changed = false;
    {
        canvas_util::BusyFlag busy(ScrollSyncBusy);
        forms::BusyPointer hourglass;
        const int32_t ob = BlueOf(oldColor), og = GreenOf(oldColor), orr = RedOf(oldColor);
        const int32_t nb = BlueOf(newColor), ng = GreenOf(newColor), nr = RedOf(newColor);
        // the sought and the new bytes as they lie in a pixel, fourth byte apart
        const uint32_t sought = (uint32_t(orr) << 16) | (uint32_t(og) << 8) | uint32_t(ob);
        const uint32_t fresh = (uint32_t(nr) << 16) | (uint32_t(ng) << 8) | uint32_t(nb);
        if (sought != fresh) {
            PixelView px;
            MapDIBPixels(px, DIB);
            for (int y = 0; y < px.Count2(); ++y) {
                uint32_t* row = px.Row(y);
                for (int x = 0; x < px.Count1(); ++x)
                    if ((row[x] & 0xFFFFFFu) == sought) {
                        row[x] = (row[x] & 0xFF000000u) | fresh;
                        changed = true;
                    }
            }
            px.Detach();
        }
        PaintVisibleArea();
    }
    return changed;
}

// ---- stamp ----

void ucViewport::StampToolUp(int, int, float X, float Y) {
    if (!StampPresent()) {
        NoStamp.Raise();
        return;
    }
    if (!DIB.DIBhDIB() || !DIB.DIBhDC()) return;
    const int32_t M = MagOf(m_Magnify);
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    const int32_t ix = basic::IDiv(basic::CLng(X), M) + VisibleStartX;
    const int32_t iy = basic::IDiv(basic::CLng(Y), M) + VisibleStartY;
    const int32_t w = DIBStamp.DIBWidth(), h = DIBStamp.DIBHeight();
    int32_t sx = ix, sy = iy;
    if (!m_StampTopleft) {
        sx = int32_t(std::trunc(double(ix) - 0.5 * double(w)));
        sy = int32_t(std::trunc(double(iy) - 0.5 * double(h)));
    }

    // the covered part of the image, to know whether the stamp changed anything
    clsDIB before;
    if (before.CreateBlankDIB(w, h, 32, 0xFFFFFF)) DIB.PaintFromDIBtoDIB(DIB, before, 0, 0, w, h, sx, sy);

    gdi::HDC dc = DIB.DIBhDC();
    if (m_StampStyle <= 0) {
        gdi::BitBlt(dc, sx, sy, w, h, DIBStampMask.DIBhDC(), 0, 0, gdi::SRCAND);
        gdi::BitBlt(dc, sx, sy, w, h, DIBStamp.DIBhDC(), 0, 0, gdi::SRCPAINT);
    } else {
        // the stamp on white, turned into relief, imprinted on a copy of the covered image
        clsDIB relief, imprint;
        if (relief.CreateBlankDIB(w, h, 32, 0xFFFFFF) && imprint.CreateBlankDIB(w, h, 32, 0xFFFFFF)) {
            gdi::BitBlt(relief.DIBhDC(), 0, 0, w, h, DIBStampMask.DIBhDC(), 0, 0, gdi::SRCAND);
            gdi::BitBlt(relief.DIBhDC(), 0, 0, w, h, DIBStamp.DIBhDC(), 0, 0, gdi::SRCPAINT);
            if (m_StampStyle == 1)
                cDIBFilter.Emboss(relief, m_StampTextureWeight, 128, 128, 128);
            else
                cDIBFilter.Engrave(relief, m_StampTextureWeight, 128, 128, 128);
            DIB.PaintFromDIBtoDIB(DIB, imprint, 0, 0, w, h, sx, sy);
            cDIBFilter.Texturize(relief, imprint);
            // only inside the shape: the copy is kept to the mask's black before it is merged
            gdi::BitBlt(imprint.DIBhDC(), 0, 0, w, h, DIBStampMask.DIBhDC(), 0, 0, kDestAndNotSource);
            gdi::BitBlt(dc, sx, sy, w, h, DIBStampMask.DIBhDC(), 0, 0, gdi::SRCAND);
            gdi::BitBlt(dc, sx, sy, w, h, imprint.DIBhDC(), 0, 0, gdi::SRCPAINT);
        }
    }
    bool changed = true;
    if (before.DIBhDIB()) {
        clsDIB after;
        if (after.CreateBlankDIB(w, h, 32, 0xFFFFFF)) {
            DIB.PaintFromDIBtoDIB(DIB, after, 0, 0, w, h, sx, sy);
            changed = !SameRGBPixels(before, after);
        }
    }
    PaintStrokeArea();
    if (changed) NotifyToPrepareUndo.Raise();
}

void FillTool::Hover(int, int, float X, float Y) { canvas.ShowColourTip(X, Y); }

void FillTool::Release(int Button, int Shift, float X, float Y) { canvas.FillToolUp(Button, Shift, X, Y); }

void StampTool::Release(int Button, int Shift, float X, float Y) { canvas.StampToolUp(Button, Shift, X, Y); }

void ReplaceColorTool::Hover(int, int, float X, float Y) { canvas.ShowColourTip(X, Y); }

void ReplaceColorTool::Release(int Button, int Shift, float X, float Y) {
    canvas.ReplaceColorToolUp(Button, Shift, X, Y);
}

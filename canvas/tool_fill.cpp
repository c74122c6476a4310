// The fill tool's release: a flood fill from the clicked pixel in the chosen pattern.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "canvas/tool_fill.h"

#include "canvas/ToolCanvas.h"
#include "canvas/ucViewport_guards.h"
#include "canvas/ucViewport_raster_pixels.h"
#include "platform/basic/numeric.h"

using namespace raster_px;

namespace {

using canvas_util::BrushPtr;
using canvas_util::MagOf;

// The two 24 x 24 pattern tiles: black dots on white, (x, y) from the tile's top-left.
constexpr int kTile = 24;

// Tile 0 has 15 single dots, with the rows at y 6 and 15 shifted four pixels right so that they
// sit between the others. Any other index gives the block tile; LoadPatternTile lets only 0 and 1
// through.
bool PatternDot(int index, int x, int y) {
    if (index == 0) {
        if ((y == 2 || y == 11 || y == 20) && (x == 3 || x == 10 || x == 17)) return true;
        if ((y == 6 || y == 15) && (x == 7 || x == 14 || x == 21)) return true;
        return false;
    }
    // Top-left corners of eight 2 x 2 blocks. {8, 21} covers x 8 to 9 and y 21 to 22, so no block
    // crosses the tile's edge.
    static constexpr int kBlocks[8][2] = {{1, 0}, {14, 0}, {8, 7}, {20, 7}, {1, 14}, {14, 14}, {8, 21}, {20, 21}};
    for (const auto& b : kBlocks)
        if (x >= b[0] && x <= b[0] + 1 && y >= b[1] && y <= b[1] + 1) return true;
    return false;
}

// Non-white pixels of the tile take `ink`, white ones `gap` (the colour of the area filled).
void RecolourTile(clsDIB& tile, uint32_t ink, uint32_t gap) {
    PixelView px;
    MapDIBPixels(px, tile);
    if (px.Empty()) return;
    for (int y = 0; y < px.Count2(); ++y) {
        uint32_t* row = px.Row(y);
        for (int x = 0; x < px.Count1(); ++x) {
            // Only pure white is a gap. A pixel of 254, 254, 254 takes the ink, so shades in a
            // custom pattern are reduced to two colours.
            const bool white = SameRGB(row[x], 255, 255, 255);
            const uint32_t c = white ? gap : ink;
            // The channels are moved one by one because a GDI colour keeps red in its low byte
            // while a 32-bit DIB pixel keeps blue there.
            row[x] = WithRGB(row[x], RedOf(c), GreenOf(c), BlueOf(c));
        }
    }
    px.Detach();
}

// A pattern brush of the whole tile.
BrushPtr TileBrush(clsDIB& tile) {
    if (!Has32BitPixels(tile)) return nullptr;
    const int32_t h = tile.DIBHeight();
    // Rows are handed over in reverse: for a tile 24 high, y = 0 reads row 23. MemRow then finds
    // where that row lies in memory.
    return BrushPtr(gdi::CreatePatternBrush32(tile.DIBWidth(), h, [&](int32_t y) {
        return tile.DIBBitsPtr() + size_t(MemRow(tile, h - 1 - y)) * size_t(tile.BytesPerScanline());
    }));
}

}  // namespace

bool FillTool::LoadPatternTile(int index, clsDIB& tile) {
    if (index < 0 || index > 1) return false;
    forms::Image& img = canvas.PatternImage(index);
    // The tile is drawn once and kept as a picture in black and white. Ink and seed differ from
    // fill to fill, so the recolouring is done on the DIB made from it.
    if (img.Picture().IsEmpty()) {
        std::vector<uint32_t> bits(size_t(kTile) * kTile);
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) bits[size_t(y) * kTile + x] = PatternDot(index, x, y) ? 0u : 0xFFFFFFu;
        gdi::HBITMAP bmp = gdi::CreateBitmap(kTile, kTile, 1, 32, bits.data());
        // The picture stays empty on failure, so the next fill with this pattern tries again.
        if (!bmp) return false;
        img.SetPicture(imaging::Picture::FromBitmap(bmp));
    }
    return tile.CreateDIBFromPic(img.Picture());
}

void FillTool::Hover(int, int, float X, float Y) { canvas.ShowColourTip(X, Y); }

void FillTool::Release(int, int, float X, float Y) {
    ToolCanvas& v = canvas;
    if (!v.DIB.DIBhDIB() || !v.DIB.DIBhDC()) return;
    const int32_t M = MagOf(v.Magnify());
    v.GetVisibleStartInfo(v.VisibleStartX, v.VisibleStartY);
    // The division comes before the cut to a whole number. At M = 4, X = 7.6 gives 1.9 and so
    // pixel 1; rounding X to 8 first would pick its neighbour, pixel 2.
    const int32_t sx = int32_t(std::trunc(X / float(M))) + v.VisibleStartX;
    const int32_t sy = int32_t(std::trunc(Y / float(M))) + v.VisibleStartY;
    const uint32_t seed = v.ShownColor(X, Y);
    // The top byte is cleared so that the comparison with the seed looks at the colour alone.
    const uint32_t ink = v.ColorToUse() & 0xFFFFFF;
    const int16_t pattern = v.FillPattern();
    if (pattern == 9 && !v.CustomPatternPresent()) return;

    // Every brush paints only ink and the seed colour: with ink equal to the seed the image
    // cannot change, and no undo step is asked for.
    bool changed = false;
    if (ink != seed) {
        gdi::HDC dc = v.DIB.DIBhDC();
        BrushPtr brush;
        clsDIB tile;
        if (pattern <= 0) {
            brush.reset(gdi::CreateSolidBrush(ink));
        } else if (pattern >= 3 && pattern <= 8) {
            // Patterns 3 to 8 become GDI's hatch styles 0 to 5, so 3 is horizontal and 8 the
            // diagonal cross.
            brush.reset(gdi::CreateHatchBrush(pattern - 3, ink));
        } else if (pattern == 1 || pattern == 2) {
            if (LoadPatternTile(pattern - 1, tile)) {
                RecolourTile(tile, ink, seed);
                brush = TileBrush(tile);
            }
        } else if (pattern == 9) {
            // The custom pattern is copied before recolouring, so the stored one keeps its own
            // colours for the next fill.
            if (tile.CreateBlankDIB(v.DIBCustomPattern.DIBWidth(), v.DIBCustomPattern.DIBHeight(), 32, 0xFFFFFF)) {
                v.DIB.PaintFromDIBtoDIB(v.DIBCustomPattern, tile, 0, 0);
                RecolourTile(tile, ink, seed);
                brush = TileBrush(tile);
            }
        }
        // The brush is still null if a tile could not be made or the pattern number is above 9.
        // Nothing is painted then and no undo step is asked for.
        if (brush) {
            // A pattern may leave the seed pixel as it was: compare to know whether anything changed.
            const bool solid = pattern <= 0;
            clsDIB before;
            // A solid fill needs no copy: ink differs from the seed, so a successful fill has
            // changed at least the seed pixel. The copy takes the image's row order so that its
            // bytes can be copied and compared directly.
            if (!solid && Has32BitPixels(v.DIB) &&
                before.CreateBlankDIB(v.DIB.DIBWidth(), v.DIB.DIBHeight(), 32, 0xFFFFFF, v.DIB.BottomUp())) {
                if (before.DIBSize() == v.DIB.DIBSize())
                    std::memcpy(before.DIBBitsPtr(), v.DIB.DIBBitsPtr(), size_t(v.DIB.DIBSize()));
                else
                    before.ClearUp();
            }
            // GDI paints the gaps of a hatch in the background colour, so the seed colour there
            // leaves them as they were.
            const gdi::COLORREF oldBk = gdi::SetBkColor(dc, seed);
            gdi::POINT oldOrg{};
            // Anchoring the pattern at the image's origin makes separate fills with the same
            // pattern line up.
            gdi::SetBrushOrgEx(dc, 0, 0, &oldOrg);
            gdi::HGDIOBJ old = gdi::SelectObject(dc, brush.get());
            const bool filled = gdi::ExtFloodFill(dc, sx, sy, seed, gdi::FLOODFILLSURFACE) != 0;
            // The brush must be out of the device context before BrushPtr deletes it at the end of
            // the scope.
            gdi::SelectObject(dc, old);
            gdi::SetBrushOrgEx(dc, oldOrg.x, oldOrg.y, nullptr);
            gdi::SetBkColor(dc, oldBk);
            // Without a usable copy the fill counts as a change, so an undo step may be
            // superfluous but is not missed.
            if (filled) changed = solid || !before.DIBhDIB() || !SameRGBPixels(before, v.DIB);
        }
    }
    v.picTemp.SetPicture({});
    v.DIBwork.ClearUp();
    v.PaintVisibleArea();
    if (changed) v.NotifyToPrepareUndo.Raise();
}


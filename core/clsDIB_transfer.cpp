// Block and stretch transfers between bitmaps, and memory clones.
#include "core/clsDIB.h"

#include <cmath>
#include <cstring>

using namespace gdi;

// Moves pixels between bitmaps, picture surfaces and temporary device contexts through GDI, at
// equal size or stretched. The paint methods check for a usable context, replace sizes of zero or
// less with a default, and then blit; which side supplies the default differs between them.
// Stretching sets the target's stretch mode for one call and puts the old one back, since the
// context outlives the call. Cloning copies raw pixel memory instead, and building from a picture
// borrows a memory context that holds the picture's bitmap for the length of the blit.
void clsDIB::PaintFromDIBtoDIB(clsDIB& SrcDIB, clsDIB& dstDIB, int32_t dstLeft, int32_t dstTop, int32_t dstWidth,
                               int32_t dstHeight, int32_t srcLeft, int32_t srcTop) {
    if (!SrcDIB.DIBhDC() || !dstDIB.DIBhDC()) return;
    if (dstWidth <= 0) dstWidth = SrcDIB.DIBWidth();
    if (dstHeight <= 0) dstHeight = SrcDIB.DIBHeight();
    BitBlt(dstDIB.DIBhDC(), dstLeft, dstTop, dstWidth, dstHeight, SrcDIB.DIBhDC(), srcLeft, srcTop, SRCCOPY);
}

void clsDIB::StretchPaintFromDIBtoDIB(clsDIB& SrcDIB, clsDIB& dstDIB, bool isHalfTone, int32_t dstLeft,
                                      int32_t dstTop, int32_t dstWidth, int32_t dstHeight, int32_t srcLeft,
                                      int32_t srcTop, int32_t srcWidth, int32_t srcHeight) {
    if (!SrcDIB.DIBhDC() || !dstDIB.DIBhDC()) return;
    // Each size is defaulted on its own.
    if (srcWidth <= 0) srcWidth = SrcDIB.DIBWidth();
    if (srcHeight <= 0) srcHeight = SrcDIB.DIBHeight();
    // The target falls back to the destination's full size, unlike PaintFromDIBtoDIB, which falls
    // back to the source's. A 100-pixel-wide source with no sizes given is therefore halved into a
    // 50-pixel-wide destination.
    if (dstWidth <= 0) dstWidth = dstDIB.DIBWidth();
    if (dstHeight <= 0) dstHeight = dstDIB.DIBHeight();
    HDC dc = dstDIB.DIBhDC();
    int old = GetStretchBltMode(dc);
    // HALFTONE averages source pixels and is slower; COLORONCOLOR simply drops the surplus rows
    // and columns.
    SetStretchBltMode(dc, isHalfTone ? HALFTONE : COLORONCOLOR);
    StretchBlt(dc, dstLeft, dstTop, dstWidth, dstHeight, SrcDIB.DIBhDC(), srcLeft, srcTop, srcWidth, srcHeight,
               SRCCOPY);
    SetStretchBltMode(dc, old);
}

// Repeats a full stretch after part of the source has changed, but limits it to the destination
// area that the change can reach. StretchReach works that area out one axis at a time, from the
// two lengths and the changed range.
void clsDIB::StretchPaintChangedFromDIBtoDIB(clsDIB& SrcDIB, clsDIB& dstDIB, bool isHalfTone, int32_t changedLeft,
                                          int32_t changedTop, int32_t changedRight, int32_t changedBottom) {
    if (!SrcDIB.DIBhDC() || !dstDIB.DIBhDC()) return;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    StretchReach(dstDIB.DIBWidth(), SrcDIB.DIBWidth(), changedLeft, changedRight, x0, x1);
    StretchReach(dstDIB.DIBHeight(), SrcDIB.DIBHeight(), changedTop, changedBottom, y0, y1);
    // The ranges leave out their end, as the clip rectangle does, so equal ends mean there is
    // nothing to paint on that axis.
    if (x0 >= x1 || y0 >= y1) return;
    // The whole stretch through a clip: each destination pixel comes out as the whole one makes it,
    // and only those inside the clip are worked out.
    HDC dc = dstDIB.DIBhDC();
    // The clip is part of the context's state. Without the save and the matching restore, later
    // drawing into dstDIB would stay confined to this rectangle.
    const int saved = SaveDC(dc);
    // Intersecting keeps any clip already set on the context in force, where replacing it would
    // not.
    IntersectClipRect(dc, x0, y0, x1, y1);
    StretchPaintFromDIBtoDIB(SrcDIB, dstDIB, isHalfTone);
    RestoreDC(dc, saved);
}

// Remakes DestDIB with the source's size and depth, then copies the pixel memory as one block.
// Rows keep their memory order: inBottomUp is passed on to the creation and does not reorder the
// copied data.
void clsDIB::CloneDIB(clsDIB& SrcDIB, clsDIB& DestDIB, uint32_t inBgdColor, bool inBottomUp) {
    int w = SrcDIB.DIBWidth(), h = SrcDIB.DIBHeight(), bpp = SrcDIB.DIBbpp();
    const uint8_t* bits = SrcDIB.DIBBitsPtr();
    int32_t size = SrcDIB.DIBSize();
    // A widened source (32-bit pixels behind a smaller depth) is cloned widened, so the copy fits.
    bool widened = bpp > 8 && bpp < 32 && SrcDIB.BytesPerScanline() == w * 4;
    if (!DestDIB.CreateBlankDIB(w, h, bpp, inBgdColor, inBottomUp, widened)) return;
    // At 8 bits or less the pixels are indexes, so the colour table has to go with them for the
    // copy to show the same colours.
    if (bpp <= 8) {
        std::vector<uint8_t> pal;
        SrcDIB.GetPaletteFromDIB8BPP(pal);
        DestDIB.SetPaletteToDIB8BPP(pal);
    }
    // Equal sizes are the condition for the block copy. If they differ, the copy would run past
    // one of the buffers, so the clone is left as it was created.
    if (DestDIB.DIBSize() == size && bits) std::memcpy(DestDIB.DIBBitsPtr(), bits, size_t(size));
}

namespace {
// Runs `fn(dc)` with the picture's bitmap selected into a temporary context.
template <typename Fn>
bool WithPictureDC(const imaging::Picture& pic, Fn fn) {
    if (pic.kind() != imaging::Picture::Kind::Bitmap || !pic.Handle()) return false;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return false;
    // SelectObject returns null on failure, for instance when the bitmap is already selected into
    // another context. In that case fn is not run and the caller gets false.
    HGDIOBJ old = SelectObject(dc, pic.Handle());
    bool ok = old != nullptr;
    if (ok) {
        fn(dc);
        // The picture still owns its bitmap, so it must be out of the context before the context
        // is deleted.
        SelectObject(dc, old);
    }
    DeleteDC(dc);
    return ok;
}
}  // namespace

// Remakes this bitmap at the picture's size, in the picture's own depth or in 32 bits, and draws
// the picture into it. If the temporary context fails after the creation, the result is false and
// the new white bitmap stays in place.
bool clsDIB::CreateDIBFromPic(const imaging::Picture& inPic, bool inFixed32BPP) {
    if (inPic.kind() != imaging::Picture::Kind::Bitmap || !inPic.Handle()) return false;
    BITMAP bm;
    if (!GetObject(inPic.Handle(), sizeof bm, &bm)) return false;
    int depth = inFixed32BPP ? 32 : bm.bmBitsPixel;
    if (!CreateBlankDIB(bm.bmWidth, bm.bmHeight, depth, 0xFFFFFF, false, false)) return false;
    return WithPictureDC(inPic, [&](HDC dc) {
        if (bm.bmBitsPixel <= 8) {
            // A 4-bit picture has 16 entries of 4 bytes, so 64 bytes are set aside. Entries that
            // the call below does not fill stay zero, which is black.
            unsigned n = 1u << bm.bmBitsPixel;
            DIBPalette_.assign(size_t(n) * 4, 0);
            GetDIBColorTable(dc, 0, n, reinterpret_cast<RGBQUAD*>(DIBPalette_.data()));
            // The table has to be in place before the blit, because GDI matches colours against
            // the destination's table while it draws into an indexed bitmap.
            SetDIBColorTable(DIBhDC_, 0, n, reinterpret_cast<const RGBQUAD*>(DIBPalette_.data()));
        }
        BitBlt(DIBhDC_, 0, 0, bm.bmWidth, bm.bmHeight, dc, 0, 0, SRCCOPY);
    });
}

// Draws over the existing bitmap from its top left corner without remaking it. GDI clips whatever
// part of the picture does not fit.
bool clsDIB::FillDIBFromPic(const imaging::Picture& inPic) {
    if (!DIBhDC_) return false;
    return WithPictureDC(inPic, [&](HDC dc) { BitBlt(DIBhDC_, 0, 0, inPic.Width(), inPic.Height(), dc, 0, 0, SRCCOPY); });
}

// Gives the depth of the picture's bitmap, or -1 when the picture is not a bitmap or cannot be
// queried.
int clsDIB::BPPperActualPic(const imaging::Picture& inPic) {
    if (inPic.kind() != imaging::Picture::Kind::Bitmap || !inPic.Handle()) return -1;
    BITMAP bm;
    if (!GetObject(inPic.Handle(), sizeof bm, &bm)) return -1;
    return bm.bmBitsPixel;
}

namespace {
// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundScale(double v) { return int32_t(std::nearbyint(v)); }

// One stretch onto a surface with the given mode, the surface's own mode restored after.
void StretchOnto(HDC dst, bool halftone, int32_t dl, int32_t dt, int32_t dw, int32_t dh, HDC src, int32_t sl,
                 int32_t st, int32_t sw, int32_t sh) {
    int old = GetStretchBltMode(dst);
    SetStretchBltMode(dst, halftone ? HALFTONE : COLORONCOLOR);
    StretchBlt(dst, dl, dt, dw, dh, src, sl, st, sw, sh, SRCCOPY);
    SetStretchBltMode(dst, old);
}
}  // namespace

void clsDIB::PaintFromPicToDIB(forms::Surface& inPic, clsDIB& inDIB, int32_t dstLeft, int32_t dstTop,
                               int32_t dstWidth, int32_t dstHeight, int32_t srcLeft, int32_t srcTop, uint32_t eRop) {
    if (inPic.Picture().kind() != imaging::Picture::Kind::Bitmap || !inDIB.DIBhDC()) return;
    // The missing extent comes from the bitmap being painted into, so the copy covers it at equal
    // scale.
    if (dstWidth <= 0) dstWidth = inDIB.DIBWidth();
    if (dstHeight <= 0) dstHeight = inDIB.DIBHeight();
    BitBlt(inDIB.DIBhDC(), dstLeft, dstTop, dstWidth, dstHeight, inPic.hDC(), srcLeft, srcTop, eRop);
}

void clsDIB::PaintFromDIBToPic(clsDIB& inDIB, forms::Surface& inPic, int32_t dstLeft, int32_t dstTop,
                               int32_t dstWidth, int32_t dstHeight, int32_t srcLeft, int32_t srcTop, uint32_t eRop) {
    if (!inDIB.DIBhDC()) return;
    // Here the bitmap is the source, so the default extent is the whole bitmap whatever the size
    // of the surface.
    if (dstWidth <= 0) dstWidth = inDIB.DIBWidth();
    if (dstHeight <= 0) dstHeight = inDIB.DIBHeight();
    BitBlt(inPic.hDC(), dstLeft, dstTop, dstWidth, dstHeight, inDIB.DIBhDC(), srcLeft, srcTop, eRop);
}

// The bitmap stretched onto a picture box or form: sizes defaulted in pairs, the destination's
// from its scale size.
void clsDIB::StretchOntoSurface(clsDIB& inDIB, HDC dst, double scaleW, double scaleH, bool isHalfTone, int32_t dstLeft,
                                int32_t dstTop, int32_t dstWidth, int32_t dstHeight, int32_t srcLeft, int32_t srcTop,
                                int32_t srcWidth, int32_t srcHeight) {
    if (!inDIB.DIBhDC()) return;
    // A pair counts only as a whole: a width of 200 with a height of 0 discards the 200 and takes
    // both sizes from the bitmap.
    if (srcWidth <= 0 || srcHeight <= 0) { srcWidth = inDIB.DIBWidth(); srcHeight = inDIB.DIBHeight(); }
    if (dstWidth <= 0 || dstHeight <= 0) {
        dstWidth = RoundScale(scaleW);
        dstHeight = RoundScale(scaleH);
    }
    // Older systems stretch large images with halftone too slowly for a preview.
    if (WinVersion_ < 5 && isHalfTone && int64_t(srcWidth) * srcHeight > 3000000) isHalfTone = false;
    StretchOnto(dst, isHalfTone, dstLeft, dstTop, dstWidth, dstHeight, inDIB.DIBhDC(), srcLeft, srcTop, srcWidth,
                srcHeight);
}

void clsDIB::StretchPaintFromDIBToPic(clsDIB& inDIB, forms::Surface& inPic, bool isHalfTone, int32_t dstLeft,
                                      int32_t dstTop, int32_t dstWidth, int32_t dstHeight, int32_t srcLeft,
                                      int32_t srcTop, int32_t srcWidth, int32_t srcHeight) {
    StretchOntoSurface(inDIB, inPic.hDC(), inPic.ScaleWidth(), inPic.ScaleHeight(), isHalfTone, dstLeft, dstTop,
                       dstWidth, dstHeight, srcLeft, srcTop, srcWidth, srcHeight);
}

void clsDIB::StretchPaintFromDIBToForm(clsDIB& inDIB, forms::Surface& inForm, bool isHalfTone, int32_t dstLeft,
                                       int32_t dstTop, int32_t dstWidth, int32_t dstHeight, int32_t srcLeft,
                                       int32_t srcTop, int32_t srcWidth, int32_t srcHeight) {
    StretchOntoSurface(inDIB, inForm.hDC(), inForm.ScaleWidth(), inForm.ScaleHeight(), isHalfTone, dstLeft, dstTop,
                       dstWidth, dstHeight, srcLeft, srcTop, srcWidth, srcHeight);
}

void clsDIB::StretchPaintFromPicToDIB(forms::Surface& inPic, clsDIB& inDIB, bool isHalfTone, int32_t dstLeft,
                                      int32_t dstTop, int32_t dstWidth, int32_t dstHeight, int32_t srcLeft,
                                      int32_t srcTop, int32_t srcWidth, int32_t srcHeight) {
    if (inPic.Picture().kind() != imaging::Picture::Kind::Bitmap || !inDIB.DIBhDC()) return;
    // The surface's scale size stands in for the source size, and so decides how much of the
    // picture is read. As in StretchOntoSurface, one missing size replaces both.
    if (srcWidth <= 0 || srcHeight <= 0) {
        srcWidth = RoundScale(inPic.ScaleWidth());
        srcHeight = RoundScale(inPic.ScaleHeight());
    }
    if (dstWidth <= 0 || dstHeight <= 0) { dstWidth = inDIB.DIBWidth(); dstHeight = inDIB.DIBHeight(); }
    StretchOnto(inDIB.DIBhDC(), isHalfTone, dstLeft, dstTop, dstWidth, dstHeight, inPic.hDC(), srcLeft, srcTop,
                srcWidth, srcHeight);
}

// PNG background options, the chosen background, drawing the decoded image and its alpha plane.
#include "codecs/clsPNG.h"

#include <algorithm>

void clsPNG::UseOwnerBkgdColor(bool v) {
    UseOwnerBkgdColor_ = v;
    if (v) UseOwnerBkgdPattern_ = UseOwnerBkgdImage_ = false;
}

void clsPNG::UseOwnerBkgdPattern(bool v) {
    UseOwnerBkgdPattern_ = v;
    if (v) UseOwnerBkgdColor_ = UseOwnerBkgdImage_ = false;
}

void clsPNG::UseOwnerBkgdImage(bool v) {
    UseOwnerBkgdImage_ = v;
    if (v) UseOwnerBkgdColor_ = UseOwnerBkgdPattern_ = false;
}

void clsPNG::StorePatternSeed(gdi::HDC inHDC, int32_t inW, int32_t inH) {
    try {
        if (inW <= 0 || inH <= 0) return;
        PatternSeedDIB_.ClearUp();
        if (inW > MaxImageSide || inH > MaxImageSide || int64_t(inW) * inH > MaxImagePixels) return;
        if (!PatternSeedDIB_.CreateBlankDIB(inW, inH, 32, 0xFFFFFF, false, true)) return;
        if (inHDC) gdi::BitBlt(PatternSeedDIB_.DIBhDC(), 0, 0, inW, inH, inHDC, 0, 0, gdi::SRCCOPY);
    } catch (...) {
        // Without memory for the seed there is no pattern: the seed stays empty.
    }
}

void clsPNG::TilePatternSeed(clsDIB& inDIB) {
    const int32_t sw = PatternSeedDIB_.DIBWidth(), sh = PatternSeedDIB_.DIBHeight();
    const int32_t bw = inDIB.DIBWidth(), bh = inDIB.DIBHeight();
    if (!PatternSeedDIB_.DIBhDC() || !inDIB.DIBhDC() || sw <= 0 || sh <= 0) return;
    const int32_t sx = std::min(sw, bw), sy = std::min(sh, bh);
    if (sx <= 0 || sy <= 0) return;
    for (int32_t x = 0; x <= bw - 1; x += sx)
        for (int32_t y = 0; y <= bh - 1; y += sy)
            gdi::BitBlt(inDIB.DIBhDC(), x, y, sw, sh, PatternSeedDIB_.DIBhDC(), 0, 0, gdi::SRCCOPY);
}

bool clsPNG::MakeChosenBackground(clsDIB& outDIB, int32_t inW, int32_t inH) {
    try {
        outDIB.ClearUp();
        if (UseOwnerBkgdColor_) return outDIB.CreateBlankDIB(inW, inH, 32, BKGDColorToUse_, false, true);
        if (UseOwnerBkgdPattern_) {
            if (!outDIB.CreateBlankDIB(inW, inH, 32, 0xFFFFFF, false, true)) return false;
            if (HasAlpha_ || HasTranspColor_) {
                if (PatternSeedDIB_.DIBhDC())
                    TilePatternSeed(outDIB);
                else
                    outDIB.DrawChessBoard(outDIB, PatternSize_, PatternColor_, PatternColorBase_);
            }
            return true;
        }
        if (UseOwnerBkgdImage_) {
            if (!OwnerBkgdDIB_.DIBhDC()) return false;
            if (!outDIB.CreateBlankDIB(inW, inH, 32, 0xFFFFFF, false, true)) return false;
            outDIB.PaintFromDIBtoDIB(OwnerBkgdDIB_, outDIB, 0, 0);
            return true;
        }
        const uint32_t colour = BKGDchunkColorPerFile_ >= 0 ? uint32_t(BKGDchunkColorPerFile_) : BKGDColorToUse_;
        return outDIB.CreateBlankDIB(inW, inH, 32, colour, false, true);
    } catch (...) {
        outDIB.ClearUp();
        return false;
    }
}

bool clsPNG::DrawHeldDirect(gdi::HDC inHDC, int32_t inX, int32_t inY) {
    // A 32-bit section with the standard masks: a source copy writes each pixel as the held
    // bitmap's BitBlt would (a 32-bit source as it is, a 24-bit one with the fourth byte 0).
    gdi::HGDIOBJ obj = gdi::GetCurrentObject(inHDC, gdi::OBJ_BITMAP);
    gdi::DIBSECTION ds;
    if (!obj || gdi::GetObject(obj, int(sizeof ds), &ds) != int(sizeof ds)) return false;
    if (ds.dsBm.bmBitsPixel != 32 || !ds.dsBm.bmBits || ds.dsBitfields[0] != 0xFF0000u ||
        ds.dsBitfields[1] != 0xFF00u || ds.dsBitfields[2] != 0xFFu)
        return false;
    // A clip of one rectangle (or none) cuts the copy to its box; other shapes take BitBlt.
    gdi::RECT box{};
    const int kind = gdi::GetClipBox(inHDC, &box);
    if (kind == gdi::NULLREGION) return true;
    if (kind != gdi::SIMPLEREGION) return false;
    gdi::POINT vo{}, wo{};
    if (!gdi::GetViewportOrgEx(inHDC, &vo) || !gdi::GetWindowOrgEx(inHDC, &wo)) return false;
    const int64_t ox = int64_t(vo.x) - wo.x, oy = int64_t(vo.y) - wo.y;
    const int64_t bw = ds.dsBmih.biWidth, bh = ds.dsBmih.biHeight < 0 ? -int64_t(ds.dsBmih.biHeight)
                                                                       : int64_t(ds.dsBmih.biHeight);
    // Device coordinates: the copy of Width x Height at (inX, inY), no more than the held image.
    const int64_t dx = int64_t(inX) + ox, dy = int64_t(inY) + oy;
    const int64_t l = std::max({dx, int64_t(box.left) + ox, int64_t(0)});
    const int64_t t = std::max({dy, int64_t(box.top) + oy, int64_t(0)});
    const int64_t r = std::min({dx + std::min<int64_t>(Width_, Held_.w), int64_t(box.right) + ox, bw});
    const int64_t b = std::min({dy + std::min<int64_t>(Height_, Held_.h), int64_t(box.bottom) + oy, bh});
    if (l >= r || t >= b) return true;
    uint8_t* bits = static_cast<uint8_t*>(ds.dsBm.bmBits);
    const int64_t stride = ds.dsBm.bmWidthBytes;
    const bool topDown = ds.dsBmih.biHeight < 0;
    for (int64_t y = t; y < b; ++y) {
        uint8_t* row = bits + (topDown ? y : bh - 1 - y) * stride;
        HeldRow(int32_t(y - dy), int32_t(l - dx), int32_t(r - l), reinterpret_cast<uint32_t*>(row) + l);
    }
    return true;
}

void clsPNG::DrawPNG(gdi::HDC inHDC, int32_t inX, int32_t inY, int32_t inW, int32_t inH, bool inHalfTone) {
    try {
        if (!inHDC) return;
        if (Held_.kind != HeldRows::Kind::None) {
            // At natural size straight into the caller's bitmap; otherwise through the bitmap
            // the held rows stand for, made now and kept.
            if (!(inW > 0 && inH > 0) && DrawHeldDirect(inHDC, inX, inY)) return;
            if (!MaterializeHeld()) return;
        }
        if (!DecodedDIB_.DIBhDC()) return;
        if (inW > 0 && inH > 0) {
            int old = gdi::SetStretchBltMode(inHDC, inHalfTone ? gdi::HALFTONE : gdi::COLORONCOLOR);
            gdi::StretchBlt(inHDC, inX, inY, inW, inH, DecodedDIB_.DIBhDC(), 0, 0, DecodedDIB_.DIBWidth(),
                            DecodedDIB_.DIBHeight(), gdi::SRCCOPY);
            gdi::SetStretchBltMode(inHDC, old);
        } else {
            gdi::BitBlt(inHDC, inX, inY, Width_, Height_, DecodedDIB_.DIBhDC(), 0, 0, gdi::SRCCOPY);
        }
    } catch (...) {
        // A picture that cannot be drawn leaves the target as it was.
    }
}

void clsPNG::getAlphaBytePNG(ByteArray2D& inArr) const {
    try {
        if (AlphaPlane_.Allocated()) inArr = AlphaPlane_;
    } catch (...) {
        // Without memory for the copy the caller's array stays as it was.
    }
}

// Element (x, y) of the plane is the alpha of column x in the image row y counted from the bottom;
// for 16-bit samples the high byte.
void clsPNG::BuildAlphaPlane() {
    const size_t b = size_t(BytesPerPixel(ColorType_, BitDepth_));
    const size_t rowBytes = size_t(std::max(Width_, 0)) * b;
    if (b == 0 || Height_ <= 0 || RawData_.size() < rowBytes * size_t(Height_)) return;
    BuildAlphaPlaneFrom(RawData_.data(), rowBytes);
}

void clsPNG::BuildAlphaPlaneFrom(const uint8_t* raw, size_t stride) {
    const int32_t w = Width_, h = Height_;
    const size_t b = size_t(BytesPerPixel(ColorType_, BitDepth_));
    if (w <= 0 || h <= 0 || b == 0) return;
    const size_t off = BitDepth_ == 16 ? b - 2 : b - 1;
    ByteArray2D plane;
    plane.Resize(w, h);
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* s = raw + size_t(r) * stride + off;
        uint8_t* d = plane.data.data() + size_t(h - 1 - r) * size_t(w);
        for (int32_t x = 0; x < w; ++x, s += b) d[x] = *s;
    }
    AlphaPlane_ = std::move(plane);
}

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

void clsPNG::DrawPNG(gdi::HDC inHDC, int32_t inX, int32_t inY, int32_t inW, int32_t inH, bool inHalfTone) {
    try {
        if (!DecodedDIB_.DIBhDC() || !inHDC) return;
        if (inW > 0 && inH > 0) {
            int old = gdi::SetStretchBltMode(inHDC, inHalfTone ? gdi::HALFTONE : gdi::COLORONCOLOR);
            gdi::StretchBlt(inHDC, inX, inY, inW, inH, DecodedDIB_.DIBhDC(), 0, 0, DecodedDIB_.DIBWidth(),
                            DecodedDIB_.DIBHeight(), gdi::SRCCOPY);
            gdi::SetStretchBltMode(inHDC, old);
        } else {
            gdi::BitBlt(inHDC, inX, inY, Width_, Height_, DecodedDIB_.DIBhDC(), 0, 0, gdi::SRCCOPY);
        }
    } catch (...) {
    }
}

void clsPNG::getAlphaBytePNG(ByteArray2D& inArr) const {
    try {
        if (AlphaPlane_.Allocated()) inArr = AlphaPlane_;
    } catch (...) {
    }
}

// Element (x, y) of the plane is the alpha of column x in the image row y counted from the bottom;
// for 16-bit samples the high byte.
void clsPNG::BuildAlphaPlane() {
    const int32_t w = Width_, h = Height_;
    const size_t b = size_t(BytesPerPixel(ColorType_, BitDepth_));
    if (w <= 0 || h <= 0 || b == 0) return;
    const size_t rowBytes = size_t(w) * b;
    if (RawData_.size() < rowBytes * size_t(h)) return;
    const size_t off = BitDepth_ == 16 ? b - 2 : b - 1;
    ByteArray2D plane;
    plane.Resize(w, h);
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* s = RawData_.data() + size_t(r) * rowBytes + off;
        uint8_t* d = plane.data.data() + size_t(h - 1 - r) * size_t(w);
        for (int32_t x = 0; x < w; ++x, s += b) d[x] = *s;
    }
    AlphaPlane_ = std::move(plane);
}

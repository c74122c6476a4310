// Alpha planes, flattening over a background or chessboard, and the chessboard itself.
#include "core/clsDIB.h"

#include <algorithm>

using namespace gdi;

namespace {
// Flattens 32-bit bitmaps over a plain colour or a chessboard, and also fills, merges, classifies
// and blends in alpha bytes. Both display members clamp their arguments and hand over to
// FlattenOnto, which composes into a temporary bitmap and blits that, so the source pixels stay
// unchanged; doPremultiply, by contrast, blends in place. Colour arguments carry red in the low
// byte while pixels carry blue there, so SplitBackground takes the blend colours apart first.
// Blending works in whole percents from 0 to 100.
struct Channels { int r, g, b; };

// A value with bits above the low 24 (a system-colour reference) counts as black here.
Channels SplitBackground(uint32_t c) {
    if (c > 0xFFFFFF) c = 0;
    return Channels{int(c & 0xFF), int((c & 0xFF00) / 256), int((c & 0xFF0000) / 65536)};
}

// floor(A / 255 * 100) with integers: exact for every byte value.
inline int BlendPercent(int a) { return a * 100 / 255; }

// The division truncates: 255 over 0 at 50 percent gives 127. At p = 100 the result is exactly c
// and at p = 0 exactly b, so opaque and fully transparent pixels come through without rounding
// loss.
inline uint8_t Blend(int c, int b, int p) { return uint8_t((c * p + b * (100 - p)) / 100); }

// The flattening both display members share; `alphaAt(x, y)` gives the alpha of a pixel.
template <typename AlphaAt>
void FlattenOnto(clsDIB& host, clsDIB& inDIB, HDC inDestHDC, uint32_t inBgdColor, bool inBottomUp,
                 bool inUseChessboard, int32_t size, uint32_t chessColor, uint32_t baseColor, int32_t cutOff,
                 AlphaAt alphaAt) {
    int w = inDIB.DIBWidth(), h = inDIB.DIBHeight();
    // The loop steps 4 bytes per pixel, so any depth other than 32 bits is turned away before
    // anything is drawn.
    if (!inDIB.DIBhDIB() || inDIB.BytesPerScanline() != w * 4) return;
    clsDIB work;
    if (!work.CreateBlankDIB(w, h)) return;
    // The board goes into the work bitmap first, because the pixel loop reads it back from there
    // as the background.
    if (inUseChessboard) host.DrawChessBoard(work, size, chessColor, baseColor);
    PixelView src, dst;
    MapDIBPixels(src, inDIB);
    MapDIBPixels(dst, work);
    Channels bg = SplitBackground(inBgdColor);
    bool hasAlpha = inDIB.DIBhasAlpha();
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = reinterpret_cast<const uint8_t*>(src.Row(y));
        uint8_t* d = reinterpret_cast<uint8_t*>(dst.Row(y));
        for (int x = 0; x < w; ++x, s += 4, d += 4) {
            // Without an alpha plane the source colour is copied as it is, which also covers the
            // chessboard, and alphaAt is not called.
            if (!hasAlpha) {
                d[0] = s[0]; d[1] = s[1]; d[2] = s[2];
                continue;
            }
            int a = alphaAt(x, y);
            // The cut-off is compared with the raw alpha byte, not with the percentage. With a
            // cut-off of 100, alpha 100 shows pure background, while alpha 101 is blended at 39
            // percent.
            int p = a <= cutOff ? 0 : BlendPercent(a);
            int bb = bg.b, bgr = bg.g, br = bg.r;
            if (inUseChessboard) { bb = d[0]; bgr = d[1]; br = d[2]; }
            d[0] = Blend(s[0], bb, p);
            d[1] = Blend(s[1], bgr, p);
            d[2] = Blend(s[2], br, p);
        }
    }
    src.Detach();
    dst.Detach();
    // A negative height starting at row h - 1 mirrors the picture vertically. The stretch mode
    // belongs to the caller's device context, so the old one is put back afterwards.
    if (inBottomUp) {
        int old = SetStretchBltMode(inDestHDC, COLORONCOLOR);
        StretchBlt(inDestHDC, 0, h - 1, w, -h, work.DIBhDC(), 0, 0, w, h, SRCCOPY);
        SetStretchBltMode(inDestHDC, old);
    } else {
        BitBlt(inDestHDC, 0, 0, w, h, work.DIBhDC(), 0, 0, SRCCOPY);
    }
}

void ClampDisplayArgs(int w, int h, bool chess, int32_t& size, int32_t& cutOff) {
    // The side is adjusted only when a board is wanted, and through the reference, so the callers
    // can report the value really used.
    if (chess) {
        if (size < 5) {
            size = 5;
        } else {
            // Caps the side so that at least seven squares fit along the shorter edge. For 100 x
            // 50 this is 49 / 7 = 7, so a requested 20 becomes 7; an edge of 7 gives 6 / 7 = 0,
            // which the last step raises to 1.
            int32_t fit = (std::min(w, h) - 1) / 7;
            if (fit < size) size = fit;
        }
        // Small images would give a side of 0, which cannot tile the board.
        if (size < 1) size = 1;
    }
    cutOff = std::clamp(cutOff, 0, 100);
}
}  // namespace

void clsDIB::Display_DIB_With_Alpha(clsDIB& inDIB, HDC inDestHDC, uint32_t inBgdColor, bool inBottomUp,
                                    bool inUseChessboard, int32_t inChessboardSize, uint32_t inChessboardColor,
                                    uint32_t inBaseColor, int32_t inAlphaCutOff, AlphaDisplayClamp* outClamped) {
    ClampDisplayArgs(inDIB.DIBWidth(), inDIB.DIBHeight(), inUseChessboard, inChessboardSize, inAlphaCutOff);
    // Filled in before FlattenOnto makes its own checks, so the caller gets the clamped values
    // even if nothing is drawn.
    if (outClamped) *outClamped = AlphaDisplayClamp{inChessboardSize, inAlphaCutOff};
    // The pointer is read only inside the lambda, which FlattenOnto calls after checking the
    // bitmap handle and a stride of w * 4. The index computed there relies on that stride.
    const uint8_t* bits = inDIB.DIBBitsPtr();
    int w = inDIB.DIBWidth();
    FlattenOnto(*this, inDIB, inDestHDC, inBgdColor, inBottomUp, inUseChessboard, inChessboardSize,
                inChessboardColor, inBaseColor, inAlphaCutOff,
                [bits, w](int x, int y) { return int(bits[(size_t(y) * w + x) * 4 + 3]); });
}

void clsDIB::Display_DIB_With_Alpha_2(clsDIB& inDIB, HDC inDestHDC, const ByteArray2D& inArr, uint32_t inBgdColor,
                                      bool inBottomUp, bool inUseChessboard, int32_t inChessboardSize,
                                      uint32_t inChessboardColor, uint32_t inBaseColor, int32_t inAlphaCutOff,
                                      AlphaDisplayClamp* outClamped) {
    // The array is indexed with bitmap coordinates, so its size must match exactly. On a mismatch
    // outClamped is left untouched. The array replaces only the alpha values: a bitmap whose
    // DIBhasAlpha is false is still copied without blending.
    if (!inArr.Allocated() || inArr.width != inDIB.DIBWidth() || inArr.height != inDIB.DIBHeight()) return;
    ClampDisplayArgs(inDIB.DIBWidth(), inDIB.DIBHeight(), inUseChessboard, inChessboardSize, inAlphaCutOff);
    if (outClamped) *outClamped = AlphaDisplayClamp{inChessboardSize, inAlphaCutOff};
    FlattenOnto(*this, inDIB, inDestHDC, inBgdColor, inBottomUp, inUseChessboard, inChessboardSize,
                inChessboardColor, inBaseColor, inAlphaCutOff, [&inArr](int x, int y) { return int(inArr(x, y)); });
}

void clsDIB::DrawChessBoard(clsDIB& inDIB, int32_t inChessboardSize, uint32_t inChessboardColor, uint32_t inBaseColor) {
    if (!inDIB.DIBhDIB() || inDIB.BytesPerScanline() != inDIB.DIBWidth() * 4) return;
    uint32_t base = inBaseColor;
    ColorBackGroundDIB(inDIB, base);
    // The side is both loop step and divisor; 0 would divide by zero and never advance.
    int s = std::max(1, inChessboardSize);
    Channels c = SplitBackground(inChessboardColor);
    // Puts red and blue into pixel order: the argument 0x0000FF (red) becomes the pixel value
    // 0xFF0000.
    uint32_t px = uint32_t(c.b) | (uint32_t(c.g) << 8) | (uint32_t(c.r) << 16);
    PixelView v;
    MapDIBPixels(v, inDIB);
    int w = inDIB.DIBWidth(), h = inDIB.DIBHeight();
    for (int f = 0; f < h; f += s)
        for (int l = 0; l < w; l += s) {
            // Squares with an odd sum of row and column keep the base colour, so the one at (0, 0)
            // gets the chess colour.
            if (((f / s) + (l / s)) % 2 != 0) continue;
            // The limits clip squares at the edges: with w = 10 and s = 4 the last column of
            // squares covers only x = 8 and 9.
            for (int y = f; y < std::min(h, f + s); ++y) {
                uint32_t* row = v.Row(y);
                for (int x = l; x < std::min(w, l + s); ++x) row[x] = (row[x] & 0xFF000000u) | px;
            }
        }
}

void clsDIB::AddChessboardBackground(clsDIB& inDIB, uint32_t inExclColor, int32_t inChessboardSize,
                                     uint32_t inChessboardColor, uint32_t inBaseColor) {
    if (!inDIB.DIBhDIB()) return;
    clsDIB work;
    if (!work.CreateBlankDIB(inDIB.DIBWidth(), inDIB.DIBHeight())) return;
    // The picture must be saved before the board is drawn, since the board overwrites inDIB; the
    // loop below then restores it pixel by pixel.
    PaintFromDIBtoDIB(inDIB, work);
    DrawChessBoard(inDIB, inChessboardSize, inChessboardColor, inBaseColor);
    PixelView w, d;
    MapDIBPixels(w, work);
    MapDIBPixels(d, inDIB);
    // Swaps red and blue so that the colour can be compared directly with the low 24 bits of a
    // pixel.
    uint32_t excl = ((inExclColor & 0xFF) << 16) | (inExclColor & 0xFF00) | ((inExclColor >> 16) & 0xFF);
    for (int y = 0; y < inDIB.DIBHeight(); ++y) {
        const uint32_t* wr = w.Row(y);
        uint32_t* dr = d.Row(y);
        // Only an exact match lets the board show through; a colour one step away is restored. The
        // top byte stays as it is in inDIB.
        for (int x = 0; x < inDIB.DIBWidth(); ++x)
            if ((wr[x] & 0xFFFFFF) != excl) dr[x] = (dr[x] & 0xFF000000u) | (wr[x] & 0xFFFFFF);
    }
}

void clsDIB::Fill_DIB_With_AlphaValues(clsDIB& inDIB, const ByteArray2D& inArrAlpha, bool inAdjustForBottomUp) {
    int w = inDIB.DIBWidth(), h = inDIB.DIBHeight();
    if (!inArrAlpha.Allocated() || inArrAlpha.width != w || inArrAlpha.height != h) return;
    if (!inDIB.DIBhDIB() || inDIB.BytesPerScanline() != w * 4) return;
    ByteView v;
    MapDIBBytes(v, inDIB);
    for (int y = 0; y < h; ++y) {
        // Mirrors the target row when asked: with h = 4, array row 0 goes to bitmap row 3. Just
        // the fourth byte of each pixel is written.
        uint8_t* row = v.Row(inAdjustForBottomUp ? h - 1 - y : y);
        for (int x = 0; x < w; ++x) row[x * 4 + 3] = inArrAlpha(x, y);
    }
}

// Returns -1 for a bitmap that is not 32-bit, 1 for all black, 2 for all white and 3 for one other
// uniform colour. Otherwise the first pixel that breaks the pattern decides between 0 and 4. The
// top byte is ignored.
int32_t clsDIB::GetDIBAlphaStatus(clsDIB& inDIB) {
    if (!inDIB.DIBhDIB() || inDIB.BytesPerScanline() != inDIB.DIBWidth() * 4) return -1;
    PixelView v;
    MapDIBPixels(v, inDIB);
    uint32_t first = v(0, 0) & 0xFFFFFF;
    int status = first == 0 ? 1 : first == 0xFFFFFF ? 2 : 3;
    for (int y = 0; y < inDIB.DIBHeight(); ++y)
        for (int x = 0; x < inDIB.DIBWidth(); ++x) {
            // 0 and 4 are final, so the scan stops at the next pixel; a change made by the very
            // last pixel is returned after the loops.
            if (status == 0 || status == 4) return status;
            uint32_t p = v(x, y) & 0xFFFFFF;
            int b = int(p & 0xFF), g = int((p >> 8) & 0xFF), r = int((p >> 16) & 0xFF);
            if (status == 1) {
                // After a black start, full blue or full red with full green gives 4, and any
                // other colour gives 0: 0xFFFFFF leads to 4, 0x808080 to 0. The white case below
                // mirrors this with zero channels.
                if ((r == 255 && g == 255) || b == 255) status = 4;
                else if (p != 0) status = 0;
            } else if (status == 2) {
                if ((r == 0 && g == 0) || b == 0) status = 4;
                else if (p != 0xFFFFFF) status = 0;
            } else if (p != first) {
                status = 0;
            }
        }
    return status;
}

void clsDIB::doPremultiply(clsDIB& inDIB, uint32_t inBgdColor, bool inClearAlphaBytes) {
    if (!inDIB.DIBhDIB() || inDIB.BytesPerScanline() != inDIB.DIBWidth() * 4) return;
    uint8_t* p = inDIB.DIBBitsPtr();
    size_t n = size_t(inDIB.DIBWidth()) * size_t(inDIB.DIBHeight());
    // Looks for a plane worth blending: one partial value, or both 0 and 255, is enough. A plane
    // of all 0 or all 255 leaves the bitmap untouched, even when clearing was requested.
    bool zero = false, full = false, varies = false;
    for (size_t i = 0; i < n && !varies; ++i) {
        uint8_t a = p[i * 4 + 3];
        if (a != 0 && a != 255) varies = true;
        else if (a == 0) zero = true;
        else full = true;
        if (zero && full) varies = true;
    }
    if (!varies) return;
    Channels bg = SplitBackground(inBgdColor);
    for (size_t i = 0; i < n; ++i) {
        uint8_t* q = p + i * 4;
        // The percentage must be taken before the alpha byte is cleared below. Once cleared, the
        // plane is all 0, so a repeated call returns early instead of blending twice.
        int pc = BlendPercent(q[3]);
        q[0] = Blend(q[0], bg.b, pc);
        q[1] = Blend(q[1], bg.g, pc);
        q[2] = Blend(q[2], bg.r, pc);
        if (inClearAlphaBytes) q[3] = 0;
    }
}

void clsDIB::MergeDIBalpha(clsDIB& inDIB, clsDIB& inDIBImage, clsDIB& inDIBalpha, uint32_t inBgdColor) {
    int w = inDIB.DIBWidth(), h = inDIB.DIBHeight();
    if (w != inDIBImage.DIBWidth() || w != inDIBalpha.DIBWidth() || h != inDIBImage.DIBHeight() ||
        h != inDIBalpha.DIBHeight())
        return;
    // One w * 4 stride is required of all three bitmaps, as they are walked with the same
    // coordinates.
    for (clsDIB* d : {&inDIB, &inDIBImage, &inDIBalpha})
        if (!d->DIBhDIB() || d->BytesPerScanline() != w * 4) return;
    Channels bg = SplitBackground(inBgdColor);
    PixelView out, img, alpha;
    MapDIBPixels(out, inDIB);
    MapDIBPixels(img, inDIBImage);
    MapDIBPixels(alpha, inDIBalpha);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The mask is read from the red channel of inDIBalpha, not from its top byte; in a
            // grey picture red equals the grey level.
            int pc = BlendPercent(int((alpha(x, y) >> 16) & 0xFF));
            uint32_t s = img(x, y);
            uint32_t& d = out(x, y);
            uint8_t b = Blend(int(s & 0xFF), bg.b, pc);
            uint8_t g = Blend(int((s >> 8) & 0xFF), bg.g, pc);
            uint8_t r = Blend(int((s >> 16) & 0xFF), bg.r, pc);
            // The top byte of the target survives; inDIBImage supplies colours only.
            d = (d & 0xFF000000u) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
        }
}

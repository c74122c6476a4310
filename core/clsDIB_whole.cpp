// Colour counting, minimal depth and whole-image operations.
#include "core/clsDIB.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

using namespace gdi;

namespace {
// Blue, green, red of a pixel as a colour value 0x00BBGGRR.
inline uint32_t PixelColor(uint32_t px) {
    // Red and blue change places and the top byte is dropped: pixel 0x00FF8040 becomes colour
    // 0x004080FF.
    return ((px >> 16) & 0xFF) | (px & 0xFF00) | ((px & 0xFF) << 16);
}
// The same swap in the other direction. Callers convert the wanted colour once and compare it with
// masked pixels, rather than converting every pixel.
inline uint32_t ColorPixelBGR(uint32_t c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// One bit per 24-bit colour.
class ColorBits {
public:
    // The trailing parentheses zero the 2 MiB array, so no colour counts as seen at the start.
    ColorBits() : bits_(new uint8_t[(1u << 24) / 8]()) {}
    // Returns true only the first time a colour is given. Colour 0x0A lives in byte 1, bit 2. The
    // value must fit in 24 bits, or the index would run past the array.
    bool TestAndSet(uint32_t c) {
        uint8_t& b = bits_[c >> 3];
        uint8_t m = uint8_t(1u << (c & 7));
        if (b & m) return false;
        b |= m;
        return true;
    }
private:
    std::unique_ptr<uint8_t[]> bits_;
};

// Runs `fn(pixelView)` on inDIB read as 32-bit pixels: in place when it holds them, else on a
// white 32-bit copy.
template <typename Fn>
auto With32(clsDIB& host, clsDIB& inDIB, bool forceCopy, Fn fn) {
    // The view handed to fn may point into this local copy, so fn must return a plain result and
    // nothing that refers to the pixels.
    clsDIB work;
    clsDIB* src = &inDIB;
    // Equality with four bytes a pixel is the test for 32-bit memory. A 24-bit row of 10 pixels
    // takes 32 bytes with padding, not 40, and so goes through the copy.
    if (forceCopy || inDIB.BytesPerScanline() != inDIB.DIBWidth() * 4) {
        work.CreateBlankDIB(inDIB.DIBWidth(), inDIB.DIBHeight());
        host.PaintFromDIBtoDIB(inDIB, work);
        src = &work;
    }
    PixelView v;
    MapDIBPixels(v, *src);
    return fn(v);
}

// Written in the order PixelColor returns, so 0x0000FF is pure red and 0xFF0000 pure blue.
constexpr uint32_t kStandard16[16] = {0x000000, 0x000080, 0x0000FF, 0x008000, 0x008080, 0x00FF00,
                                      0x00FFFF, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0,
                                      0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
}  // namespace

// Finds the smallest depth that holds the picture's colours: 0 without a bitmap, 32 with alpha, 24
// above 256 colours, and otherwise 8, 4 or 1. Distinct colours are gathered in a list, and the
// scan ends as soon as that list would overflow.
int clsDIB::BPPperActualDIB(clsDIB& inDIB, bool inCheckHardColors16) {
    if (!inDIB.DIBhDIB()) return 0;
    if (inDIB.DIBhasAlpha()) return 32;
    // Read in place when the memory is the picture as a copy would hold it: the count does not
    // depend on the order of the pixels.
    return With32(*this, inDIB, !inDIB.PlainBottomUp32(), [&](PixelView& v) {
        // (red, blue) pairs index slots of 256 green flags; at most 257 slots are ever needed.
        std::vector<uint16_t> pair(256 * 256, 0);
        // Slot 0 is a placeholder, so that a zero in pair can mean that this red and blue have not
        // been met yet.
        std::vector<std::array<uint8_t, 256>> slots(1);
        std::vector<uint32_t> list;
        for (int y = 0; y < v.Count2(); ++y) {
            const uint32_t* row = v.Row(y);
            for (int x = 0; x < v.Count1(); ++x) {
                uint32_t c = PixelColor(row[x]);
                int r = int(c & 0xFF), g = int((c >> 8) & 0xFF), b = int((c >> 16) & 0xFF);
                uint16_t& slot = pair[size_t(r) * 256 + size_t(b)];
                if (slot == 0) {
                    // The new slot's index is the size before the append. The reference points
                    // into pair, so it stays valid when slots reallocates.
                    slot = uint16_t(slots.size());
                    slots.emplace_back();
                    slots.back().fill(0);
                } else if (slots[slot][size_t(g)]) {
                    continue;
                }
                slots[slot][size_t(g)] = 1;
                // Reached only for a colour not yet listed, so with 256 in the list this one is
                // the 257th and no palette can hold them all.
                if (list.size() == 256) return 24;
                list.push_back(c);
            }
        }
        // One bit is given only for pure black and white. A picture in black and red has two
        // colours as well, but goes on to the 4-bit test.
        if (list.size() <= 2 &&
            std::all_of(list.begin(), list.end(), [](uint32_t c) { return c == 0 || c == 0xFFFFFF; }))
            return 1;
        if (list.size() <= 16) {
            // Without the check, 16 colours of any kind fit 4 bits. With it, a single colour
            // outside the standard set, such as 0x123456, raises the answer to 8.
            if (!inCheckHardColors16) return 4;
            bool standard = std::all_of(list.begin(), list.end(), [](uint32_t c) {
                return std::find(std::begin(kStandard16), std::end(kStandard16), c) != std::end(kStandard16);
            });
            return standard ? 4 : 8;
        }
        return 8;
    });
}

int32_t clsDIB::CountColorsDIB(clsDIB& inDIB) {
    if (!inDIB.DIBhDIB()) return 0;
    // Indexed pixels are forced through the copy because the stride test alone can mistake them:
    // an 8-bit row one pixel wide is padded to 4 bytes, which equals width times four.
    return With32(*this, inDIB, inDIB.DIBbpp() <= 8, [](PixelView& v) {
        ColorBits bits;
        int32_t count = 0;
        for (int y = 0; y < v.Count2(); ++y) {
            const uint32_t* row = v.Row(y);
            // The mask removes the top byte, which is no part of the colour and would index
            // outside the bit array. Each first sighting adds 1.
            for (int x = 0; x < v.Count1(); ++x) count += bits.TestAndSet(row[x] & 0xFFFFFF);
        }
        return count;
    });
}

bool clsDIB::IsMultiColorDIB(clsDIB& inDIB) {
    if (!inDIB.DIBhDIB()) return false;
    return With32(*this, inDIB, inDIB.DIBbpp() <= 8, [](PixelView& v) {
        // Two colours exist as soon as one pixel differs from the first.
        uint32_t first = v(0, 0) & 0xFFFFFF;
        for (int y = 0; y < v.Count2(); ++y) {
            const uint32_t* row = v.Row(y);
            bool differs = false;
            // Differences are gathered over the whole row and tested once at its end, so the scan
            // stops at the first row that holds a second colour.
            for (int x = 0; x < v.Count1(); ++x) differs |= (row[x] & 0xFFFFFF) != first;
            if (differs) return true;
        }
        return false;
    });
}

void clsDIB::ReplaceColorDIB(clsDIB& inDIB, uint32_t inNewColor, int64_t inOldColor) {
    // The loop writes 32-bit pixels in place, so a bitmap with any other row size is left
    // unchanged.
    if (!inDIB.DIBhDIB() || inDIB.BytesPerScanline() != inDIB.DIBWidth() * 4) return;
    // An old colour outside 0 to 0x0FFFFFFF, such as -1, means that every pixel takes the new
    // colour.
    bool all = !(inOldColor >= 0 && inOldColor <= 0x0FFFFFFF);
    uint32_t oldPx = ColorPixelBGR(uint32_t(inOldColor) & 0xFFFFFF);
    // Only the low 24 bits are replaced; the top byte of each pixel is carried over.
    uint32_t newPx = ColorPixelBGR(inNewColor & 0xFFFFFF);
    PixelView v;
    MapDIBPixels(v, inDIB);
    for (int y = 0; y < v.Count2(); ++y) {
        uint32_t* row = v.Row(y);
        for (int x = 0; x < v.Count1(); ++x)
            if (all || (row[x] & 0xFFFFFF) == oldPx) row[x] = (row[x] & 0xFF000000u) | newPx;
    }
}

// Works out the size and position at which this bitmap fits centred into an area with its
// proportions kept. A smaller bitmap keeps its own size unless FitInEvenIfSmaller asks for
// enlargement. Without a bitmap the outputs are left untouched.
void clsDIB::GetBestFitPointAndSize(int32_t dstW, int32_t dstH, int32_t& inX, int32_t& inY, int32_t& inW,
                                    int32_t& inH, bool FitInEvenIfSmaller) {
    if (!DIBhDIB_) return;
    if (DIBWidth_ <= dstW && DIBHeight_ <= dstH && !FitInEvenIfSmaller) {
        inW = DIBWidth_;
        inH = DIBHeight_;
    } else {
        float rx = float(dstW) / float(DIBWidth_);
        float ry = float(dstH) / float(DIBHeight_);
        // The smaller ratio decides, and its side takes the area's size exactly. A 400 by 200
        // bitmap in a 100 by 100 area has ratios 0.25 and 0.5, so it becomes 100 by 50 at position
        // 0, 25.
        if (rx >= ry) {
            inH = dstH;
            inW = int32_t(std::nearbyint(double(ry) * DIBWidth_));
        } else {
            inW = dstW;
            inH = int32_t(std::nearbyint(double(rx) * DIBHeight_));
        }
    }
    inX = (dstW - inW) / 2;
    inY = (dstH - inH) / 2;
}

void clsDIB::GetBestFitPointAndSize2(int32_t dstW, int32_t dstH, int32_t& inX, int32_t& inY, int32_t& inW,
                                     int32_t& inH) {
    GetBestFitPointAndSize(dstW, dstH, inX, inY, inW, inH, true);
}

// Index 0 mirrors left to right and 1 top to bottom, both in place. Indexes 2 and 3 are the two
// opposite quarter turns, which swap width and height and leave a newly created bitmap in inDIB.
void clsDIB::RotateDIB(clsDIB& inDIB, int inIndex) {
    if (inIndex < 0 || inIndex > 3 || !inDIB.DIBhDIB()) return;
    int w = inDIB.DIBWidth(), h = inDIB.DIBHeight();
    if (inIndex <= 1) {
        HDC dc = inDIB.DIBhDC();
        int old = SetStretchBltMode(dc, COLORONCOLOR);
        // A negative extent that starts at the last column makes GDI draw backwards, so source
        // column 0 lands in column w - 1.
        if (inIndex == 0) StretchBlt(dc, w - 1, 0, -w, h, dc, 0, 0, w, h, SRCCOPY);
        else StretchBlt(dc, 0, h - 1, w, -h, dc, 0, 0, w, h, SRCCOPY);
        SetStretchBltMode(dc, old);
        return;
    }
    clsDIB work;
    if (!work.CreateBlankDIB(w, h)) return;
    // The pixels must be in the work copy before inDIB is remade with its sides swapped.
    PaintFromDIBtoDIB(inDIB, work);
    if (!inDIB.CreateBlankDIB(h, w)) return;
    PixelView s, d;
    MapDIBPixels(s, work);
    MapDIBPixels(d, inDIB);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = s.Row(y);
        for (int x = 0; x < w; ++x) {
            // In view coordinates, for a picture 3 wide and 2 high, the pixel at 0, 0 goes to 1, 0
            // with index 2 and to 0, 2 with index 3.
            if (inIndex == 2) d(h - 1 - y, x) = row[x];
            else d(y, w - 1 - x) = row[x];
        }
    }
}

namespace {
// A mask of the image's size: reused when it has it, else made afresh (white, 32 bits).
bool PrepareMask(clsDIB& imageDIB, clsDIB& maskDIB) {
    if (!imageDIB.DIBhDIB()) return false;
    int w = imageDIB.DIBWidth(), h = imageDIB.DIBHeight();
    if (maskDIB.DIBWidth() != w || maskDIB.DIBHeight() != h || !maskDIB.DIBhDIB())
        if (!maskDIB.CreateBlankDIB(w, h)) return false;
    // A mask that is reused for its size may have another depth. Both bitmaps must hold 32-bit
    // rows before the callers write through pixel views.
    return imageDIB.BytesPerScanline() == w * 4 && maskDIB.BytesPerScanline() == w * 4;
}
}  // namespace

// Turns the mask white where the image has inMaskColor and black elsewhere. The image is only
// read, and the mask keeps its top bytes.
void clsDIB::CreateMask_FromImage(clsDIB& imageDIB, clsDIB& maskDIB, uint32_t inMaskColor) {
    if (!PrepareMask(imageDIB, maskDIB)) return;
    int w = imageDIB.DIBWidth(), h = imageDIB.DIBHeight();
    uint32_t key = ColorPixelBGR(inMaskColor & 0xFFFFFF);
    PixelView img, mask;
    MapDIBPixels(img, imageDIB);
    MapDIBPixels(mask, maskDIB);
    for (int y = 0; y < h; ++y) {
        const uint32_t* ir = img.Row(y);
        uint32_t* mr = mask.Row(y);
        for (int x = 0; x < w; ++x) mr[x] = (mr[x] & 0xFF000000u) | ((ir[x] & 0xFFFFFF) == key ? 0xFFFFFFu : 0u);
    }
}

// Builds the same mask and also blackens the matching pixels in the image. The pair can then be
// drawn by ANDing the mask onto a background and ORing the image over it.
void clsDIB::Create_ImageMask_Pair(clsDIB& imageDIB, clsDIB& maskDIB, int64_t inMaskColor) {
    if (!PrepareMask(imageDIB, maskDIB)) return;
    int w = imageDIB.DIBWidth(), h = imageDIB.DIBHeight();
    uint32_t key;
    // A negative colour means that the picture's top left pixel names the transparent one.
    if (inMaskColor >= 0) {
        key = ColorPixelBGR(uint32_t(inMaskColor) & 0xFFFFFF);
    } else {
        COLORREF c = GetPixel(imageDIB.DIBhDC(), 0, 0);  // picture row 0, column 0
        key = ColorPixelBGR(c & 0xFFFFFF);
    }
    PixelView img, mask;
    MapDIBPixels(img, imageDIB);
    MapDIBPixels(mask, maskDIB);
    for (int y = 0; y < h; ++y) {
        uint32_t* ir = img.Row(y);
        uint32_t* mr = mask.Row(y);
        for (int x = 0; x < w; ++x) {
            bool transparent = (ir[x] & 0xFFFFFF) == key;
            mr[x] = (mr[x] & 0xFF000000u) | (transparent ? 0xFFFFFFu : 0u);
            if (transparent) ir[x] &= 0xFF000000u;
        }
    }
}

void clsDIB::CreateMask_viaDC(clsDIB& inDIB) {
    if (!inDIB.DIBhDIB()) return;
    int w = inDIB.DIBWidth(), h = inDIB.DIBHeight();
    clsDIB work;
    if (!work.CreateBlankDIB(w, h)) return;
    PaintFromDIBtoDIB(inDIB, work);
    HDC mono = CreateCompatibleDC(nullptr);
    if (!mono) return;
    // A new memory context holds a monochrome bitmap, so a bitmap compatible with it has one bit a
    // pixel.
    HBITMAP bmp = CreateCompatibleBitmap(mono, w, h);
    if (bmp) {
        HGDIOBJ old = SelectObject(mono, bmp);
        // In a blit from colour to monochrome, source pixels equal to the source context's
        // background colour become white and the others black. This call therefore picks white as
        // the key.
        SetBkColor(work.DIBhDC(), 0xFFFFFF);
        BitBlt(mono, 0, 0, w, h, work.DIBhDC(), 0, 0, SRCCOPY);
        BitBlt(inDIB.DIBhDC(), 0, 0, w, h, mono, 0, 0, SRCCOPY);
        SelectObject(mono, old);
        DeleteObject(bmp);
    }
    DeleteDC(mono);
}

void clsDIB::ColorBackGroundDIB(clsDIB& inDest, uint32_t& inBgdColor) {
    if (!inDest.DIBhDC()) return;
    // Values above 0xFFFFFF can be system colour codes. The parameter is a reference, so a
    // translated colour also reaches the caller.
    if (inBgdColor > 0xFFFFFF) {
        COLORREF c = 0;
        if (OleTranslateColor(inBgdColor, &c)) inBgdColor = c;
    }
    RECT rc;
    SetRect(&rc, 0, 0, inDest.DIBWidth(), inDest.DIBHeight());
    HBRUSH br = CreateSolidBrush(inBgdColor & 0xFFFFFF);
    FillRect(inDest.DIBhDC(), &rc, br);
    DeleteObject(br);
    // The colour is remembered in the object the method is called on, which need not be inDest.
    DIBBackColor_ = inBgdColor;
}

// Finds the smallest rectangle around the pixels that differ from inUnpaintedColor. The first
// point receives the highest column and row and the second the lowest, both inclusive: painted
// columns 2 to 5 give inX1 = 5 and inX2 = 2.
void clsDIB::DIBNetPaintedArea(clsDIB& inDIB, int32_t& inX1, int32_t& inY1, int32_t& inX2, int32_t& inY2,
                               int64_t inUnpaintedColor, bool inBottomUp) {
    if (!inDIB.DIBhDIB() || inDIB.BytesPerScanline() != inDIB.DIBWidth() * 4) return;
    int w = inDIB.DIBWidth(), h = inDIB.DIBHeight();
    uint32_t key = ColorPixelBGR(uint32_t(inUnpaintedColor) & 0xFFFFFF);
    // The limits start beyond the opposite edges, so the first painted pixel sets all four, and a
    // maxX still at -1 means that none was found.
    int maxX = -1, minX = w, maxY = -1, minY = h;
    PixelView v;
    MapDIBPixels(v, inDIB);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = v.Row(y);
        for (int x = 0; x < w; ++x)
            if ((row[x] & 0xFFFFFF) != key) {
                maxX = std::max(maxX, x);
                minX = std::min(minX, x);
                maxY = std::max(maxY, y);
                minY = std::min(minY, y);
            }
    }
    if (maxX < 0) {
        inX1 = w - 1; inY1 = h - 1; inX2 = 0; inY2 = 0;
    } else {
        inX1 = maxX; inY1 = maxY; inX2 = minX; inY2 = minY;
    }
    // Rows counted from the other edge: memory row r is display row h - 1 - r.
    if (inBottomUp) {
        // Flipping reverses which row is larger: with h = 10, rows 3 and 1 become 6 and 8.
        inY1 = h - 1 - inY1;
        inY2 = h - 1 - inY2;
    }
}

void clsDIB::TileDIB(clsDIB& inDest, forms::Surface& inTile) {
    if (!inDest.DIBhDC()) return;
    int tw = int(std::nearbyint(inTile.ScaleWidth())), th = int(std::nearbyint(inTile.ScaleHeight()));
    // A tile size of zero would give a step of zero, and the loops below would not end.
    if (tw <= 0 || th <= 0) return;
    int w = inDest.DIBWidth(), h = inDest.DIBHeight();
    // A 30-pixel tile across 100 pixels starts at 0, 30, 60 and 90, and GDI clips the last one to
    // 10.
    int stepX = std::min(tw, w), stepY = std::min(th, h);
    for (int x = 0; x < w; x += stepX)
        for (int y = 0; y < h; y += stepY) BitBlt(inDest.DIBhDC(), x, y, tw, th, inTile.hDC(), 0, 0, SRCCOPY);
}

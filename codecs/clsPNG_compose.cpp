// PNG composition: the background chosen by the reading options, and 32-bit pixels laid over it
// with whole-percent weights and a cut-off below which a pixel shows the background alone.
#include "codecs/clsPNG.h"
#include "platform/basic/memory.h"

#include <algorithm>
#include <functional>

void clsPNG::CreateBackground(int32_t width, int32_t height) {
    BkgdDIB_.ClearUp();
    if (width <= 0 || height <= 0) return;
    if (UseOwnerBkgdColor_) {
        BkgdDIB_.CreateBlankDIB(width, height, 32, BKGDColorToUse_, false);
    } else if (UseOwnerBkgdPattern_) {
        if (!BkgdDIB_.CreateBlankDIB(width, height, 32, 0xFFFFFF, false)) return;
        if (!HasAlpha_ && !HasTranspColor_) return;
        if (PatternSeedDIB_.DIBhDIB()) {
            const int32_t sx = std::min(PatternSeedDIB_.DIBWidth(), width);
            const int32_t sy = std::min(PatternSeedDIB_.DIBHeight(), height);
            if (sx <= 0 || sy <= 0) return;
            for (int32_t x = 0; x <= width - 1; x += sx)
                for (int32_t y = 0; y <= height - 1; y += sy) BkgdDIB_.PaintFromDIBtoDIB(PatternSeedDIB_, BkgdDIB_, x, y);
        } else {
            BkgdDIB_.DrawChessBoard(BkgdDIB_, PatternSize_, PatternColor_, PatternColorBase_);
        }
    } else if (UseOwnerBkgdImage_) {
        // Without an owner image there is no background; the composition then shows white.
        if (!OwnerBkgdDIB_.DIBhDIB()) return;
        if (BkgdDIB_.CreateBlankDIB(width, height, 32, 0xFFFFFF, false))
            BkgdDIB_.PaintFromDIBtoDIB(OwnerBkgdDIB_, BkgdDIB_, 0, 0);
    } else {
        const uint32_t color = BKGDchunkColorPerFile_ >= 0 ? uint32_t(BKGDchunkColorPerFile_) : BKGDColorToUse_;
        BkgdDIB_.CreateBlankDIB(width, height, 32, color, false);
    }
}

void clsPNG::PrepareBackground(int32_t width, int32_t height) {
    uint32_t c = 0;
    if (PlainBackgroundColor(c)) BkgdDIB_.ClearUp();
    else CreateBackground(width, height);
}

// The cases in which CreateBackground would fill the whole bitmap with one colour.
bool clsPNG::PlainBackgroundColor(uint32_t& outColor) const {
    if (UseOwnerBkgdColor_) {
        outColor = BKGDColorToUse_;
        return true;
    }
    if (UseOwnerBkgdPattern_) {
        if (HasAlpha_ || HasTranspColor_ || PatternSeedDIB_.DIBhDIB()) return false;
        outColor = 0xFFFFFF;
        return true;
    }
    if (UseOwnerBkgdImage_) return false;
    outColor = BKGDchunkColorPerFile_ >= 0 ? uint32_t(BKGDchunkColorPerFile_) : BKGDColorToUse_;
    return true;
}

namespace {
// Whole-percent weight of each alpha: 0 at or below the threshold, else A / 255 x 100 cut to an
// integer (A x 100 is never within a rounding step of a multiple of 255 unless on it).
void MakeWeights(int threshold, int (&weight)[256]) {
    for (int a = 0; a < 256; ++a) weight[a] = a <= threshold ? 0 : (a * 100) / 255;
}

// One work row of 32-bit pixels over one background row (null: none, taken as white; bw the
// columns it has) into 24-bit pixels.
void ComposeRow(const uint8_t* s, const uint32_t* brow, bool haveBg, int32_t bw, uint8_t* o, int32_t width,
                const int (&weight)[256]) {
    for (int32_t x = 0; x < width; ++x, s += 4, o += 3) {
        const unsigned a = s[3];
        if (a == 255) {
            o[0] = s[0];
            o[1] = s[1];
            o[2] = s[2];
            continue;
        }
        uint32_t b;
        if (brow && x < bw) b = brow[x];
        else if (!haveBg) b = 0xFFFFFF;  // no background bitmap: white
        else continue;                   // outside a smaller background: skipped
        const unsigned bb = b & 0xFF, bgc = (b >> 8) & 0xFF, br = (b >> 16) & 0xFF;
        if (a == 0) {
            o[0] = uint8_t(bb);
            o[1] = uint8_t(bgc);
            o[2] = uint8_t(br);
            continue;
        }
        const unsigned w = unsigned(weight[a]), v = 100 - w;
        o[0] = uint8_t((v * bb + w * s[0]) / 100);
        o[1] = uint8_t((v * bgc + w * s[1]) / 100);
        o[2] = uint8_t((v * br + w * s[2]) / 100);
    }
}

bool UsableBackground(clsDIB& background) {
    return background.DIBhDIB() && background.DIBHeader().biBitCount == 32 &&
           background.BytesPerScanline() == background.DIBWidth() * 4;
}
}  // namespace

void clsPNG::ComposeOverBackground(clsDIB& background, int32_t width, int32_t height, std::vector<uint8_t>& pixels,
                                   int threshold) {
    if (width <= 0 || height <= 0) return;
    const size_t line = size_t(BytesPerScanline(width, 24));
    std::vector<uint8_t> out = basic::LargeBytes(line * size_t(height));
    int weight[256];
    MakeWeights(threshold, weight);
    PixelView bg;
    const bool haveBg = UsableBackground(background);
    if (haveBg) MapDIBPixels(bg, background);
    const int32_t bw = haveBg ? background.DIBWidth() : 0, bh = haveBg ? background.DIBHeight() : 0;
    const size_t inRow = size_t(width) * 4;
    for (int32_t k = 0; k < height; ++k) {
        if (inRow * size_t(k + 1) > pixels.size()) break;
        const uint32_t* brow = (haveBg && k < bh) ? bg.Row(k) : nullptr;
        ComposeRow(pixels.data() + inRow * size_t(k), brow, haveBg, bw, out.data() + line * size_t(k), width, weight);
    }
    bg.Detach();
    pixels.swap(out);
}

bool clsPNG::ComposeInto24(clsDIB& inDIB, int32_t width, int32_t height, bool topFirst, bool compose,
                           const std::function<void(int32_t, uint8_t*)>& fillRow, int threshold) {
    // A 24-bit section of its own (not forced to 32), each memory row the work row of its number.
    if (!inDIB.CreateBlankDIB(width, height, 24, 0xFFFFFF, topFirst, false)) return false;
    if (inDIB.DIBHeader().biBitCount != 24) return false;
    ByteView dst;
    MapDIBBytes(dst, inDIB);
    ComposeRows(width, height, compose, fillRow, [&](int32_t k) { return dst.Row(k); }, threshold);
    return true;
}

void clsPNG::ComposeRows(int32_t width, int32_t height, bool compose, const std::function<void(int32_t, uint8_t*)>& fillRow,
                         const std::function<uint8_t*(int32_t)>& outRow, int threshold) {
    int weight[256];
    MakeWeights(compose ? threshold : -1, weight);
    PixelView bg;
    uint32_t plainColor = 0;
    const bool plain = compose && !BkgdDIB_.DIBhDIB() && PlainBackgroundColor(plainColor);
    const bool haveBg = plain || (compose && UsableBackground(BkgdDIB_));
    if (haveBg && !plain) MapDIBPixels(bg, BkgdDIB_);
    const int32_t bw = plain ? width : haveBg ? BkgdDIB_.DIBWidth() : 0;
    const int32_t bh = plain ? height : haveBg ? BkgdDIB_.DIBHeight() : 0;
    // A plain background is one row of its colour under every work row.
    std::vector<uint32_t> plainRow;
    if (plain) {
        const uint32_t c = plainColor & 0xFFFFFF;
        plainRow.assign(size_t(width), ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    }
    std::vector<uint8_t> row(size_t(width) * 4);
    for (int32_t k = 0; k < height; ++k) {
        fillRow(k, row.data());
        uint8_t* o = outRow(k);
        if (compose) {
            const uint32_t* brow = plain ? plainRow.data() : (haveBg && k < bh) ? bg.Row(k) : nullptr;
            ComposeRow(row.data(), brow, haveBg, bw, o, width, weight);
        } else {
            const uint8_t* s = row.data();
            for (int32_t x = 0; x < width; ++x, s += 4, o += 3) {
                o[0] = s[0];
                o[1] = s[1];
                o[2] = s[2];
            }
        }
    }
}

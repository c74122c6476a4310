// PNG composition: the background chosen by the reading options, and 32-bit pixels laid over it
// with whole-percent weights and a cut-off below which a pixel shows the background alone.
#include "codecs/clsPNG.h"

#include <algorithm>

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

void clsPNG::ComposeOverBackground(clsDIB& background, int32_t width, int32_t height, std::vector<uint8_t>& pixels,
                                   int threshold) {
    if (width <= 0 || height <= 0) return;
    const size_t line = size_t(BytesPerScanline(width, 24));
    std::vector<uint8_t> out(line * size_t(height), 0);
    // Whole-percent weight of each alpha: 0 at or below the threshold, else A / 255 x 100 cut
    // to an integer (A x 100 is never within a rounding step of a multiple of 255 unless on it).
    int weight[256];
    for (int a = 0; a < 256; ++a) weight[a] = a <= threshold ? 0 : (a * 100) / 255;

    PixelView bg;
    const bool haveBg = background.DIBhDIB() && background.DIBbpp() == 32 &&
                        background.BytesPerScanline() == background.DIBWidth() * 4;
    if (haveBg) MapDIBPixels(bg, background);
    const int32_t bw = haveBg ? background.DIBWidth() : 0, bh = haveBg ? background.DIBHeight() : 0;
    const size_t inRow = size_t(width) * 4;
    const size_t total = pixels.size();

    for (int32_t k = 0; k < height; ++k) {
        if (inRow * size_t(k + 1) > total) break;
        const uint8_t* s = pixels.data() + inRow * size_t(k);
        uint8_t* o = out.data() + line * size_t(k);
        const uint32_t* brow = (haveBg && k < bh) ? bg.Row(k) : nullptr;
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
    pixels.swap(out);
}

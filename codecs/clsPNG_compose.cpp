// PNG composition: the background chosen by the reading options, and 32-bit pixels laid over it
// with whole-percent weights and a cut-off below which a pixel shows the background alone.
#include "codecs/clsPNG.h"
#include "platform/basic/memory.h"

#include <algorithm>
#include <functional>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <tmmintrin.h>
#endif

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

namespace {
// One row of 8-bit RGBA samples over the background colour (bb, bg, br) into blue, green, red.
// With the weight of alpha 255 being 100 and that of alpha 0 being 0, one formula gives every
// case of ComposeRow: ((100 - w) x B + w x S) / 100.
void ComposeRowRGBA8Plain(const uint8_t* s, uint8_t* o, int32_t w, const int (&weight)[256], unsigned bb,
                          unsigned bgc, unsigned br) {
    for (int32_t x = 0; x < w; ++x, s += 4, o += 3) {
        // The pixel is read whole before its output, which in place may cover it.
        const unsigned r = s[0], g = s[1], b = s[2], wt = unsigned(weight[s[3]]), v = 100 - wt;
        o[0] = uint8_t((v * bb + wt * b) / 100);
        o[1] = uint8_t((v * bgc + wt * g) / 100);
        o[2] = uint8_t((v * br + wt * r) / 100);
    }
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// Four pixels a step in 16-bit lanes; x / 100 for x up to 25500 is (x x 5243) >> 19 exactly.
// Each step stores 16 bytes of which 12 are its pixels, so the row's last pixels (and, for
// output in place, never beyond the input still to be read) take the plain loop.
__attribute__((target("ssse3"))) int32_t ComposeRowRGBA8PlainSsse3(const uint8_t* s, uint8_t* o, int32_t w,
                                                                   const int (&weight)[256], unsigned bb,
                                                                   unsigned bgc, unsigned br) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i back = _mm_setr_epi16(short(br), short(bgc), short(bb), 0, short(br), short(bgc), short(bb), 0);
    const __m128i hundred = _mm_set1_epi16(100), magic = _mm_set1_epi16(5243);
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int32_t x = 0;
    for (; x + 6 <= w; x += 4, s += 16, o += 12) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const short w0 = short(weight[s[3]]), w1 = short(weight[s[7]]), w2 = short(weight[s[11]]),
                    w3 = short(weight[s[15]]);
        const __m128i wLo = _mm_setr_epi16(w0, w0, w0, w0, w1, w1, w1, w1);
        const __m128i wHi = _mm_setr_epi16(w2, w2, w2, w2, w3, w3, w3, w3);
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(hundred, wLo), back),
                                   _mm_mullo_epi16(wLo, _mm_unpacklo_epi8(px, zero)));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(hundred, wHi), back),
                                   _mm_mullo_epi16(wHi, _mm_unpackhi_epi8(px, zero)));
        lo = _mm_srli_epi16(_mm_mulhi_epu16(lo, magic), 3);
        hi = _mm_srli_epi16(_mm_mulhi_epu16(hi, magic), 3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(_mm_packus_epi16(lo, hi), order));
    }
    return x;
}
#endif
}  // namespace

bool clsPNG::ComposeRGBA8Plain(const uint8_t* raw, size_t stride, int32_t w, int32_t h, uint8_t* out, size_t line,
                               int threshold) {
    // ComposeRows for 8-bit RGBA rows top first over a plain colour, without the work rows.
    uint32_t c = 0;
    if (BkgdDIB_.DIBhDIB() || !PlainBackgroundColor(c)) return false;
    int weight[256];
    MakeWeights(threshold, weight);
    const unsigned bb = (c >> 16) & 0xFF, bgc = (c >> 8) & 0xFF, br = c & 0xFF;
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
#else
    const bool ssse3 = false;
#endif
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* s = raw + stride * size_t(y);
        uint8_t* o = out + line * size_t(y);
        int32_t x = 0;
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
        if (ssse3) x = ComposeRowRGBA8PlainSsse3(s, o, w, weight, bb, bgc, br);
#endif
        ComposeRowRGBA8Plain(s + size_t(x) * 4, o + size_t(x) * 3, w - x, weight, bb, bgc, br);
    }
    return true;
}

// PNG pixel conversion: the unfiltered samples of every colour type and depth into a bitmap,
// opaque, composed over the background, or made opaque by the reading options.
#include "codecs/clsPNG.h"
#include "platform/basic/memory.h"
#include "platform/basic/bytes.h"

#include <algorithm>
#include <functional>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <tmmintrin.h>
#define ORVIK_PNG_SSSE3 1
#endif

namespace {
constexpr int kCutOff = 25;  // alpha at or below it shows the background alone

inline void PutBGRA(uint8_t* d, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    d[0] = b;
    d[1] = g;
    d[2] = r;
    d[3] = a;
}

bool ValidDepth(int32_t colorType, int32_t depth) {
    switch (colorType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

// Sample i of a row of packed samples of `depth` bits (1, 2, 4 or 8).
inline unsigned PackedSample(const uint8_t* row, int32_t i, int depth) {
    switch (depth) {
    case 1: return (row[i >> 3] >> (7 - (i & 7))) & 1u;
    case 2: return (row[i >> 2] >> (6 - 2 * (i & 3))) & 3u;
    case 4: return (row[i >> 1] >> (4 - 4 * (i & 1))) & 15u;
    default: return row[i];
    }
}
// The largest of n bytes.
inline unsigned MaxByte(const uint8_t* p, size_t n) {
    unsigned top = 0;
    size_t i = 0;
#if defined(__SSE2__)
    __m128i m = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) m = _mm_max_epu8(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    alignas(16) uint8_t lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), m);
    for (uint8_t v : lanes) top = std::max<unsigned>(top, v);
#endif
    for (; i < n; ++i) top = std::max<unsigned>(top, p[i]);
    return top;
}
// The largest index of a row of w packed indices.
inline unsigned TopIndex(const uint8_t* row, int32_t w, int bits) {
    if (bits == 8) return MaxByte(row, size_t(w));
    unsigned top = 0;
    for (int32_t x = 0; x < w; ++x) top = std::max(top, PackedSample(row, x, bits));
    return top;
}

// n 8-bit indices into their 32-bit values; runs of 16 equal indices are stored at once.
inline void LookUp8(const uint32_t* lut, const uint8_t* s, uint32_t* out, int32_t n) {
    int32_t k = 0;
#if defined(__SSE2__)
    for (; k + 16 <= n; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(s[k])))) == 0xFFFF) {
            const __m128i c = _mm_set1_epi32(int(lut[s[k]]));
            __m128i* o = reinterpret_cast<__m128i*>(out + k);
            _mm_storeu_si128(o, c);
            _mm_storeu_si128(o + 1, c);
            _mm_storeu_si128(o + 2, c);
            _mm_storeu_si128(o + 3, c);
            continue;
        }
        for (int32_t j = 0; j < 16; j += 4) {
            out[k + j] = lut[s[k + j]];
            out[k + j + 1] = lut[s[k + j + 1]];
            out[k + j + 2] = lut[s[k + j + 2]];
            out[k + j + 3] = lut[s[k + j + 3]];
        }
    }
#endif
    for (; k < n; ++k) out[k] = lut[s[k]];
}

// Indices x0 .. x0 + n - 1 of a row packed `bits` to an index into their 32-bit values.
inline void IndexedTo32(const uint32_t* lut, const uint8_t* row, int32_t x0, int32_t n, int bits, uint32_t* out) {
    if (bits == 8) {
        LookUp8(lut, row + x0, out, n);
        return;
    }
    for (int32_t k = 0; k < n; ++k) out[k] = lut[PackedSample(row, x0 + k, bits)];
}

// n pixels of 3 samples (red first, or blue first) into 32-bit pixels blue, green, red, 0. The
// wide steps read 16 bytes from each group of four pixels, so the last pixels take the plain loop.
inline void RgbTo32Plain(const uint8_t* s, uint32_t* out, int32_t n, bool blueFirst) {
    if (blueFirst)
        for (int32_t k = 0; k < n; ++k, s += 3) out[k] = uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16;
    else
        for (int32_t k = 0; k < n; ++k, s += 3) out[k] = uint32_t(s[2]) | uint32_t(s[1]) << 8 | uint32_t(s[0]) << 16;
}
#if defined(ORVIK_PNG_SSSE3)
__attribute__((target("ssse3"))) void RgbTo32Ssse3(const uint8_t* s, uint32_t* out, int32_t n, bool blueFirst) {
    const __m128i order = blueFirst ? _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1)
                                    : _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    int32_t k = 0;
    for (; k + 6 <= n; k += 4, s += 12)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                         _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), order));
    RgbTo32Plain(s, out + k, n - k, blueFirst);
}
#endif
inline void RgbTo32(const uint8_t* s, uint32_t* out, int32_t n, bool blueFirst) {
#if defined(ORVIK_PNG_SSSE3)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) {
        RgbTo32Ssse3(s, out, n, blueFirst);
        return;
    }
#endif
    RgbTo32Plain(s, out, n, blueFirst);
}

// Whether the 16 pixels of 3 bytes at p each equal the pixel before p.
inline bool SameAsPrevious16(const uint8_t* p) {
#if defined(__SSE2__)
    const __m128i* a = reinterpret_cast<const __m128i*>(p);
    const __m128i* b = reinterpret_cast<const __m128i*>(p - 3);
    const __m128i e = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(a), _mm_loadu_si128(b)),
                                                  _mm_cmpeq_epi8(_mm_loadu_si128(a + 1), _mm_loadu_si128(b + 1))),
                                    _mm_cmpeq_epi8(_mm_loadu_si128(a + 2), _mm_loadu_si128(b + 2)));
    return _mm_movemask_epi8(e) == 0xFFFF;
#else
    return std::memcmp(p, p - 3, 48) == 0;
#endif
}
}  // namespace

// ---- the named routines on the work pixels ----

void clsPNG::ReduceSamplesTo8Bit(std::vector<uint8_t>& px) {
    size_t n = px.size() / 2;
    for (size_t i = 0; i < n; ++i) px[i] = px[2 * i];
    px.resize(n);
}

void clsPNG::AlignRowsToScanlines(std::vector<uint8_t>& px, int32_t width, int32_t height, int32_t colorType,
                                  int bits) const {
    if (bits == 32) return;
    size_t stored = size_t(BytesPerPNGRow(width, colorType, bits == 24 ? 8 : bits) - 1);
    size_t line = size_t(BytesPerScanline(width, int16_t(bits)));
    if (stored == line) return;
    std::vector<uint8_t> out = basic::LargeBytes(line * size_t(height));
    size_t n = std::min(stored, line);
    for (int32_t y = 0; y < height; ++y) {
        size_t s = stored * size_t(y);
        if (s >= px.size()) break;
        std::memcpy(out.data() + line * size_t(y), px.data() + s, std::min(n, px.size() - s));
    }
    px.swap(out);
}

void clsPNG::ExpandTwoBitSamples(std::vector<uint8_t>& px, int32_t width, int32_t height,
                                 int32_t storedRowBytes) const {
    size_t line = size_t(BytesPerScanline(width, 8));
    std::vector<uint8_t> out = basic::LargeBytes(line * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        size_t s = size_t(storedRowBytes) * size_t(y);
        if (s + size_t(storedRowBytes) > px.size()) break;
        const uint8_t* row = px.data() + s;
        uint8_t* d = out.data() + line * size_t(y);
        for (int32_t x = 0; x < width; ++x) d[x] = uint8_t(PackedSample(row, x, 2));
    }
    px.swap(out);
}

void clsPNG::SwapRedBlue24(std::vector<uint8_t>& px) {
    for (size_t i = 0; i + 2 < px.size(); i += 3) std::swap(px[i], px[i + 2]);
}

void clsPNG::SwapRedBlue32(std::vector<uint8_t>& px) {
    for (size_t i = 0; i + 3 < px.size(); i += 4) std::swap(px[i], px[i + 2]);
}

void clsPNG::GreyAlphaToBGRA(std::vector<uint8_t>& px) {
    size_t n = px.size() / 2;
    std::vector<uint8_t> out = basic::LargeBytes(n * 4);
    for (size_t i = 0; i < n; ++i) PutBGRA(&out[i * 4], px[2 * i], px[2 * i], px[2 * i], px[2 * i + 1]);
    px.swap(out);
}

void clsPNG::KeyColorToBGRA(std::vector<uint8_t>& px) const {
    const uint8_t kr = uint8_t(TranspColor_ & 0xFF), kg = uint8_t((TranspColor_ >> 8) & 0xFF),
                  kb = uint8_t((TranspColor_ >> 16) & 0xFF);
    size_t n = px.size() / 3;
    std::vector<uint8_t> out = basic::LargeBytes(n * 4);
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = px[3 * i], g = px[3 * i + 1], r = px[3 * i + 2];
        PutBGRA(&out[i * 4], b, g, r, (b == kb && g == kg && r == kr) ? 0 : 255);
    }
    px.swap(out);
}

void clsPNG::ReverseRowOrder(std::vector<uint8_t>& px, size_t rowBytes) {
    if (rowBytes == 0) return;
    size_t rows = px.size() / rowBytes;
    std::vector<uint8_t> tmp(rowBytes);
    for (size_t a = 0, b = rows ? rows - 1 : 0; a < b; ++a, --b) {
        std::memcpy(tmp.data(), &px[a * rowBytes], rowBytes);
        std::memcpy(&px[a * rowBytes], &px[b * rowBytes], rowBytes);
        std::memcpy(&px[b * rowBytes], tmp.data(), rowBytes);
    }
}

bool clsPNG::IndexedToBGRA(std::vector<uint8_t>& px, int32_t width, int32_t height, int t) const {
    // One look-up entry per index: blue, green, red, alpha, and whether the palette has it.
    uint32_t lut[256];
    bool valid[256];
    const size_t entries = PaletteBytes_.size() / 3;
    for (int i = 0; i < 256; ++i) {
        valid[i] = size_t(i) < entries;
        uint8_t a = size_t(i) < TranspTable_.size() ? TranspTable_[size_t(i)] : 255;
        if (valid[i]) {
            const uint8_t* p = &PaletteBytes_[size_t(i) * 3];
            lut[i] = uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16) | (uint32_t(a) << 24);
        } else {
            lut[i] = 0;
        }
    }
    const size_t line = size_t(BytesPerScanline(width, int16_t(t)));
    if (px.size() < line * size_t(height)) return false;
    std::vector<uint8_t> out = basic::LargeBytes(size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = px.data() + line * size_t(y);
        uint8_t* d = out.data() + size_t(width) * 4 * size_t(y);
        for (int32_t x = 0; x < width; ++x) {
            unsigned i = PackedSample(row, x, t);
            if (!valid[i]) return false;
            std::memcpy(d + size_t(x) * 4, &lut[i], 4);
        }
    }
    px.swap(out);
    return true;
}

std::vector<uint8_t> clsPNG::MakeGreyTable(int depth, bool expanded, bool asColorTable) {
    int levels = depth == 16 ? 256 : (1 << std::clamp(depth, 1, 8));
    int step = 255 / (levels - 1);
    if (!asColorTable) {
        std::vector<uint8_t> t(size_t(levels) * 3);
        for (int i = 0; i < levels; ++i) t[size_t(i) * 3] = t[size_t(i) * 3 + 1] = t[size_t(i) * 3 + 2] = uint8_t(i * step);
        return t;
    }
    if (depth == 1 && !expanded) return MakeMonoColorTable();
    size_t entries = (depth == 4 && !expanded) ? 16 : 256;
    std::vector<uint8_t> t(entries * 4, 0);
    for (int i = 0; i < levels && size_t(i) < entries; ++i)
        t[size_t(i) * 4] = t[size_t(i) * 4 + 1] = t[size_t(i) * 4 + 2] = uint8_t(i * step);
    return t;
}

std::vector<uint8_t> clsPNG::MakeMonoColorTable() { return {0, 0, 0, 0, 255, 255, 255, 0}; }

// Colour type 3: the look-up of each index (blue, green, red, alpha as IndexedToBGRA and the
// transparency rules leave them); false when a pixel's index lies beyond the palette. outCompose
// tells that the pixels are to be composed over an owner background instead.
bool clsPNG::PaletteLookup(uint32_t (&lut)[256], const uint8_t* raw, size_t stride, int32_t w, int32_t h, int bits,
                           bool& outCompose) const {
    const size_t entries = std::min<size_t>(PaletteBytes_.size() / 3, 256);
    for (size_t i = 0; i < 256; ++i) {
        const uint8_t a = i < TranspTable_.size() ? TranspTable_[i] : 255;
        const uint8_t* p = i < entries ? &PaletteBytes_[i * 3] : nullptr;
        lut[i] = p ? uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16) | (uint32_t(a) << 24) : 0;
    }
    if (entries < (size_t(1) << bits)) {
        for (int32_t y = 0; y < h; ++y)
            if (TopIndex(raw + stride * size_t(y), w, bits) >= entries) return false;
    }
    outCompose = HasTranspColor_ && !SuspendTransparency_ &&
                 (UseOwnerBkgdColor_ || UseOwnerBkgdPattern_ || UseOwnerBkgdImage_);
    if (HasTranspColor_ && !outCompose) {
        // Opaque: the transparent entries take the key colour (suspended) or white.
        const uint32_t c = SuspendTransparency_ ? TranspColor_ : 0xFFFFFFu;
        const uint32_t clear = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF) | 0xFF000000u;
        for (uint32_t& e : lut) e = (e >> 24) == 0 ? clear : (e | 0xFF000000u);
    }
    return true;
}

// Row y of the indices into row y of the 32-bit pixels; returns the alpha bytes or-ed together.
uint32_t clsPNG::PaletteRow(const uint32_t (&lut)[256], const uint8_t* row, uint32_t* d, int32_t w, int bits) {
    switch (bits) {
    case 8:
        for (int32_t x = 0; x < w; ++x) d[x] = lut[row[x]];
        break;
    case 4:
        for (int32_t x = 0; x < w; ++x) d[x] = lut[(row[x >> 1] >> (4 - 4 * (x & 1))) & 15u];
        break;
    default:
        for (int32_t x = 0; x < w; ++x) d[x] = lut[PackedSample(row, x, bits)];
        break;
    }
    uint32_t any = 0;
    for (int32_t x = 0; x < w; ++x) any |= d[x];
    return any >> 24;
}

// As a bitmap made from an array: one whose alpha bytes are all 0 counts as 24-bit.
bool clsPNG::FinishPalette32(clsDIB& inDIB, int32_t w, int32_t h, bool anyAlpha) {
    if (!anyAlpha) {
        std::vector<uint8_t> px(inDIB.DIBBitsPtr(), inDIB.DIBBitsPtr() + size_t(w) * size_t(h) * 4);
        if (!inDIB.CreateDIBFromArray(w, h, 32, px, std::vector<uint8_t>(1, 0), true, false)) return false;
    } else {
        inDIB.DIBhasAlpha(true);
    }
    BkgdDIB_.ClearUp();
    return true;
}

// The indices of the rows (packed as in the file, or one byte each when de-interlaced) straight
// into the 32-bit pixels of inDIB, rows top first; no work pixels in between.
bool clsPNG::PaletteInto32(clsDIB& inDIB, int32_t w, int32_t h, const uint8_t* raw, size_t stride, int bits) {
    uint32_t lut[256];
    bool compose = false;
    // An index beyond the palette fails before the target is touched.
    if (!PaletteLookup(lut, raw, stride, w, h, bits, compose)) return false;
    if (compose) {
        PrepareBackground(w, h);
        auto fill = [&](int32_t k, uint8_t* o) {
            const uint8_t* row = raw + stride * size_t(k);
            uint32_t* d = reinterpret_cast<uint32_t*>(o);
            for (int32_t x = 0; x < w; ++x) d[x] = lut[PackedSample(row, x, bits)];
        };
        if (!ComposeInto24(inDIB, w, h, true, true, fill, kCutOff)) return false;
        BkgdDIB_.ClearUp();
        return true;
    }
    if (!inDIB.CreateBlankDIB(w, h, 32, 0, true, true) || inDIB.DIBHeader().biBitCount != 32) return false;
    ByteView dst;
    MapDIBBytes(dst, inDIB);
    uint32_t any = 0;
    for (int32_t y = 0; y < h; ++y)
        any |= PaletteRow(lut, raw + stride * size_t(y), reinterpret_cast<uint32_t*>(dst.Row(y)), w, bits);
    return FinishPalette32(inDIB, w, h, any != 0);
}

// A palette image without interlace, when nothing asks for the unfiltered rows afterwards:
// the rows are inflated into the far end of the bitmap's own pixel memory, unfiltered there and
// expanded to the front, row y's pixels never reaching row y + 1's bytes. The steps, their
// order and their results are those of the general path; only no buffer is made besides the
// bitmap.
int32_t clsPNG::DecodePaletteInPlace(int64_t inExpected) {
    const int32_t w = Width_, h = Height_, d = BitDepth_;
    if (ColorType_ != 3 || Interlacing_ != 0 || Compression_ != 0 || KeepIDAT_ || HasDecoded() ||
        (d != 1 && d != 2 && d != 4 && d != 8) || w <= 0 || h <= 0 || ZLib_To_Use_On_Load_ != 1 ||
        RawData_.size() < 2)
        return -1;
    const size_t r = size_t(BytesPerPNGRow(w));
    const size_t total = size_t(w) * size_t(h) * 4;
    if (int64_t(r) * h != inExpected || r > size_t(w) * 4 || size_t(inExpected) > total) return -1;
    // An owner background makes a 24-bit bitmap instead.
    if (HasTranspColor_ && !SuspendTransparency_ &&
        (UseOwnerBkgdColor_ || UseOwnerBkgdPattern_ || UseOwnerBkgdImage_))
        return -1;
    try {
        if (!DecodedDIB_.CreateBlankDIB(w, h, 32, 0, true, true) || DecodedDIB_.DIBHeader().biBitCount != 32 ||
            size_t(DecodedDIB_.BytesPerScanline()) != size_t(w) * 4) {
            DecodedDIB_.ClearUp();
            return -1;
        }
        uint8_t* base = DecodedDIB_.DIBBitsPtr();
        const size_t off = total - size_t(inExpected);
        uint8_t* data = base + off;
        size_t produced = 0;
        if (!InflateInto(data, size_t(inExpected), RawData_.data() + 2, RawData_.size() - 2, produced)) {
            DecodedDIB_.ClearUp();
            return OpenErr_Zlib;
        }
        std::vector<uint8_t>().swap(RawData_);
        // What the stream did not fill reads as zero rows of filter type 0.
        std::memset(data + produced, 0, size_t(inExpected) - produced);
        const size_t n = r - 1;
        RowFilterTypes_.assign(size_t(h), 0);
        std::vector<uint8_t> zeros(n, 0);
        const uint8_t* prev = zeros.data();
        for (int32_t i = 0; i < h; ++i) {
            uint8_t* row = data + r * size_t(i);
            RowFilterTypes_[size_t(i)] = row[0];
            UndoFilter(row[0], row + 1, prev, n, 1);
            prev = row + 1;
        }
        HasAlpha_ = false;
        uint32_t lut[256];
        bool compose = false;
        if (PaletteBytes_.size() < 3 || !PaletteLookup(lut, data + 1, r, w, h, d, compose) || compose) {
            DecodedDIB_.ClearUp();
            return OpenErr_ImageData;
        }
        // Each row's indices are set aside first, as its pixels may cover them.
        std::vector<uint8_t> indices(n);
        uint32_t any = 0;
        for (int32_t y = 0; y < h; ++y) {
            std::memcpy(indices.data(), data + r * size_t(y) + 1, n);
            any |= PaletteRow(lut, indices.data(), reinterpret_cast<uint32_t*>(base + size_t(y) * size_t(w) * 4), w, d);
        }
        if (!FinishPalette32(DecodedDIB_, w, h, any != 0)) {
            DecodedDIB_.ClearUp();
            return OpenErr_ImageData;
        }
        return 0;
    } catch (...) {
        DecodedDIB_.ClearUp();
        return OpenErr_ImageData;
    }
}

// ---- the decoded rows held for DrawPNG ----

namespace {
// The colours of an RGB image as indices, when it has at most 256: one pass that gives up at the
// 257th colour. Colours are 0x00RRGGBB as a 24-bit bitmap's pixel reads into a 32-bit one.
class ColourIndexer {
public:
    ColourIndexer() { std::fill(std::begin(keys_), std::end(keys_), kEmpty); }
    // The index of c, or -1 once there would be more than 256 colours.
    int Index(uint32_t c) {
        if (c == last_) return lastIndex_;
        uint32_t h = (c * 2654435761u) >> (32 - kBits);
        while (keys_[h] != c) {
            if (keys_[h] == kEmpty) {
                if (count_ == 256) return -1;
                keys_[h] = c;
                values_[h] = uint8_t(count_);
                colours_[count_++] = c;
                break;
            }
            h = (h + 1) & (kSlots - 1);
        }
        last_ = c;
        lastIndex_ = values_[h];
        return lastIndex_;
    }
    int Count() const { return count_; }
    uint32_t Colour(int i) const { return colours_[i]; }

private:
    static constexpr int kBits = 10;
    static constexpr uint32_t kSlots = 1u << kBits, kEmpty = 0xFFFFFFFFu;
    uint32_t keys_[kSlots];
    uint8_t values_[kSlots] = {};
    uint32_t colours_[256] = {};
    int count_ = 0;
    uint32_t last_ = kEmpty;
    int lastIndex_ = 0;
};

inline uint32_t RgbAt(const uint8_t* s) { return uint32_t(s[2]) | uint32_t(s[1]) << 8 | uint32_t(s[0]) << 16; }

// How many leading rows are looked at before the indices are allocated.
constexpr int32_t kProbeRows = 16;
}  // namespace

int32_t clsPNG::HoldDecodedRows() {
    const int32_t w = Width_, h = Height_, d = BitDepth_;
    if (Interlacing_ != 0 || w <= 0 || h <= 0) return -1;
    const size_t r = size_t(BytesPerPNGRow(w));
    if (RawData_.size() < r * size_t(h)) return -1;
    const uint8_t* raw = RawData_.data() + 1;
    try {
        if (ColorType_ == 3 && (d == 1 || d == 2 || d == 4 || d == 8)) {
            // An owner background makes the general steps compose a 24-bit bitmap instead.
            if (HasTranspColor_ && !SuspendTransparency_ &&
                (UseOwnerBkgdColor_ || UseOwnerBkgdPattern_ || UseOwnerBkgdImage_))
                return -1;
            HasAlpha_ = false;
            ClearDecoded();
            uint32_t lut[256];
            bool compose = false;
            if (PaletteBytes_.size() < 3 || !PaletteLookup(lut, raw, r, w, h, d, compose) || compose)
                return OpenErr_ImageData;
            Held_.kind = HeldRows::Kind::Indexed;
            Held_.bits = d;
            Held_.from24 = false;
            Held_.blueFirst = false;
            std::copy(std::begin(lut), std::end(lut), Held_.lut);
            Held_.offset = 1;
            Held_.stride = r;
        } else if (ColorType_ == 2 && d == 8 && !(HasTranspColor_ && !SuspendTransparency_)) {
            HasAlpha_ = false;
            ClearDecoded();
            Held_.from24 = true;
            Held_.blueFirst = false;
            // Few colours (a flat picture) are kept as indices, a quarter of the bitmap.
            ColourIndexer ix;
            bool few = true;
            for (int32_t y = 0; y < std::min(h, kProbeRows) && few; ++y) {
                const uint8_t* s = raw + r * size_t(y);
                for (int32_t x = 0; x < w; ++x, s += 3)
                    if (ix.Index(RgbAt(s)) < 0) {
                        few = false;
                        break;
                    }
            }
            std::vector<uint8_t> indices;
            if (few) {
                indices = basic::LargeBytes(size_t(w) * size_t(h));
                for (int32_t y = 0; y < h && few; ++y) {
                    const uint8_t* s = raw + r * size_t(y);
                    uint8_t* o = indices.data() + size_t(w) * size_t(y);
                    uint8_t last = 0;
                    for (int32_t x = 0; x < w;) {
                        // Within a run of one colour, 16 pixels at a time.
                        if (x > 0 && x + 16 <= w && SameAsPrevious16(s)) {
                            std::memset(o + x, last, 16);
                            x += 16;
                            s += 48;
                            continue;
                        }
                        const int i = ix.Index(RgbAt(s));
                        if (i < 0) {
                            few = false;
                            break;
                        }
                        o[x] = last = uint8_t(i);
                        ++x;
                        s += 3;
                    }
                }
            }
            if (few) {
                Held_.kind = HeldRows::Kind::Indexed;
                Held_.bits = 8;
                for (int i = 0; i < 256; ++i) Held_.lut[i] = i < ix.Count() ? ix.Colour(i) : 0;
                Held_.offset = 0;
                Held_.stride = size_t(w);
                Held_.data = std::move(indices);
                std::vector<uint8_t>().swap(RawData_);
            } else {
                Held_.kind = HeldRows::Kind::RGB;
                Held_.offset = 1;
                Held_.stride = r;
            }
        } else if ((ColorType_ == 4 || ColorType_ == 6) && (d == 8 || d == 16)) {
            // Composed (or made opaque) straight from the unfiltered rows into 24-bit rows,
            // image rows top first; the alpha plane from the same rows first. RGBA over a plain
            // colour is composed in place, each pixel's output never reaching the input still
            // to be read, and the pages left over are given back.
            ClearDecoded();
            const size_t line = size_t(w) * 3;
            std::vector<uint8_t> out;
            bool inPlace = false;
            AlphaTypeRows(raw, r, w, h, [&](bool topRows, bool compose, const auto& fill) {
                if (HasAlpha_) BuildAlphaPlaneFrom(raw, r);
                if (compose && topRows && d == 8 && ComposeRGBA8Plain(raw, r, w, h, RawData_.data(), line, kCutOff)) {
                    inPlace = true;
                    return true;
                }
                out = basic::LargeBytes(line * size_t(h));
                ComposeRows(w, h, compose, fill,
                            [&](int32_t k) { return out.data() + line * size_t(topRows ? k : h - 1 - k); }, kCutOff);
                return true;
            });
            if (inPlace) {
                RawData_.resize(line * size_t(h));
                basic::ReleaseUnusedTail(RawData_);
                out = std::move(RawData_);
            }
            Held_.kind = HeldRows::Kind::RGB;
            Held_.from24 = true;
            Held_.blueFirst = true;
            Held_.offset = 0;
            Held_.stride = line;
            Held_.data = std::move(out);
            std::vector<uint8_t>().swap(RawData_);
        } else {
            return -1;
        }
        if (Held_.data.empty()) Held_.data = std::move(RawData_);
        RawData_.clear();
        Held_.w = w;
        Held_.h = h;
        BkgdDIB_.ClearUp();
        return 0;
    } catch (...) {
        ClearDecoded();
        return OpenErr_ImageData;
    }
}

// ---- the straight decode into the caller's bitmap ----

struct clsPNG::DirectState {
    uint8_t* bits = nullptr;
    size_t stride = 0;
    bool topDown = false;
    int32_t w = 0, h = 0;
    bool alpha = false;  // RGBA composed over the owner colour
    // A palette image: each index's pixel as the held rows give it, and the indices looked at
    // when the palette has fewer entries than the depth can name.
    bool indexed = false;
    int depth = 8;
    uint32_t lut[256] = {};
    unsigned entries = 256;
    bool checkIndex = false, pastPalette = false;
    bool seen0 = false, seen255 = false, seenMid = false;
    ByteArray2D plane;          // the alpha plane, rows from the bottom
    std::vector<uint8_t> line;  // one composed row, blue first
};

void clsPNG::DirectStateDeleter::operator()(DirectState* s) const { delete s; }

bool clsPNG::DirectStart() {
    Direct_.reset();
    const int32_t w = Width_, h = Height_, depth = BitDepth_;
    if (!DirectTarget_ || Interlacing_ != 0 || !basic::ImageSizeAllowed(w, h)) return false;
    const bool rgb = ColorType_ == 2 && depth == 8 && !(HasTranspColor_ && !SuspendTransparency_);
    const bool rgba = ColorType_ == 6 && depth == 8 && !SuspendTransparency_ && UseOwnerBkgdColor_;
    // Palette images as HoldDecodedRows takes them: opaque, nothing composed.
    const bool indexed = ColorType_ == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8) &&
                         PaletteInFile_ && PaletteBytes_.size() >= 3 &&
                         !(HasTranspColor_ && !SuspendTransparency_ &&
                           (UseOwnerBkgdColor_ || UseOwnerBkgdPattern_ || UseOwnerBkgdImage_));
    if (!rgb && !rgba && !indexed) return false;
    try {
        std::unique_ptr<DirectState, DirectStateDeleter> d(new DirectState);
        d->w = w;
        d->h = h;
        d->alpha = rgba;
        if (rgba) {
            d->plane.Resize(w, h);
            d->line.resize(size_t(w) * 3);
        }
        if (indexed) {
            bool compose = false;
            // no rows given: the indices are looked at as they come
            if (!PaletteLookup(d->lut, nullptr, 0, w, 0, depth, compose) || compose) return false;
            d->indexed = true;
            d->depth = depth;
            d->entries = unsigned(std::min<size_t>(PaletteBytes_.size() / 3, 256));
            d->checkIndex = d->entries < (1u << depth);
        }
        clsDIB& t = *DirectTarget_;
        t.ClearUp();
        // Every row is written (missing ones as zero samples), so the fill is not painted.
        if (!t.CreateUnfilledDIB(w, h, DirectFill_) || t.DIBHeader().biBitCount != 32 || !t.DIBBitsPtr()) {
            t.ClearUp();
            return false;
        }
        d->bits = t.DIBBitsPtr();
        d->stride = size_t(t.BytesPerScanline());
        d->topDown = t.DIBHeader().biHeight < 0;
        ClearDecoded();
        BkgdDIB_.ClearUp();
        Direct_ = std::move(d);
        return true;
    } catch (...) {
        DirectTarget_->ClearUp();
        return false;
    }
}

void clsPNG::DirectRow(int32_t y, const uint8_t* samples) {
    DirectState& d = *Direct_;
    uint32_t* out = reinterpret_cast<uint32_t*>(d.bits + size_t(d.topDown ? y : d.h - 1 - y) * d.stride);
    if (d.indexed) {
        if (d.checkIndex && !d.pastPalette && TopIndex(samples, d.w, d.depth) >= d.entries) d.pastPalette = true;
        IndexedTo32(d.lut, samples, 0, d.w, d.depth, out);
        return;
    }
    if (!d.alpha) {
        // as the held rows are drawn: red first into blue, green, red, 0
        RgbTo32(samples, out, d.w, false);
        return;
    }
    // The alpha test and plane of AlphaTypeRows, then the composition in the rows' order.
    uint8_t* plane = d.plane.data.data() + size_t(d.h - 1 - y) * size_t(d.w);
    const uint8_t* a = samples + 3;
    for (int32_t x = 0; x < d.w; ++x, a += 4) {
        plane[x] = *a;
        if (*a == 0) d.seen0 = true;
        else if (*a == 255) d.seen255 = true;
        else d.seenMid = true;
    }
    ComposeRGBA8Plain(samples, 0, d.w, 1, d.line.data(), 0, kCutOff);
    RgbTo32(d.line.data(), out, d.w, true);
}

bool clsPNG::DirectFinish() {
    DirectState& d = *Direct_;
    const bool ok = !d.pastPalette;
    HasAlpha_ = d.alpha && (d.seenMid || (d.seen0 && d.seen255));
    if (HasAlpha_) AlphaPlane_ = std::move(d.plane);
    DirectDone_ = ok;
    Direct_.reset();
    return ok;
}

void clsPNG::HeldRow(int32_t y, int32_t x0, int32_t n, uint32_t* out) const {
    const uint8_t* row = Held_.data.data() + Held_.offset + size_t(y) * Held_.stride;
    if (Held_.kind == HeldRows::Kind::RGB) {
        RgbTo32(row + size_t(x0) * 3, out, n, Held_.blueFirst);
        return;
    }
    IndexedTo32(Held_.lut, row, x0, n, Held_.bits, out);
}

bool clsPNG::MaterializeHeld() {
    if (Held_.kind == HeldRows::Kind::None) return DecodedDIB_.DIBhDC() != nullptr;
    const int32_t w = Held_.w, h = Held_.h;
    bool ok = false;
    try {
        DecodedDIB_.ClearUp();
        if (!Held_.from24) {
            // A palette image: 32-bit, rows top first, as PaletteInto32 makes it.
            if (DecodedDIB_.CreateBlankDIB(w, h, 32, 0, true, true) && DecodedDIB_.DIBHeader().biBitCount == 32) {
                ByteView dst;
                MapDIBBytes(dst, DecodedDIB_);
                uint32_t any = 0;
                for (int32_t y = 0; y < h; ++y) {
                    uint32_t* o = reinterpret_cast<uint32_t*>(dst.Row(y));
                    HeldRow(y, 0, w, o);
                    for (int32_t x = 0; x < w; ++x) any |= o[x];
                }
                dst.Detach();
                ok = FinishPalette32(DecodedDIB_, w, h, (any >> 24) != 0);
            }
        } else if (DecodedDIB_.CreateBlankDIB(w, h, 24, 0xFFFFFF, true, false) &&
                   DecodedDIB_.DIBHeader().biBitCount == 24) {
            // An RGB image: 24-bit, rows top first, as ComposeInto24 makes it.
            ByteView dst;
            MapDIBBytes(dst, DecodedDIB_);
            std::vector<uint32_t> row(static_cast<size_t>(w));
            for (int32_t y = 0; y < h; ++y) {
                HeldRow(y, 0, w, row.data());
                uint8_t* o = dst.Row(y);
                for (int32_t x = 0; x < w; ++x, o += 3) {
                    const uint32_t v = row[size_t(x)];
                    o[0] = uint8_t(v);
                    o[1] = uint8_t(v >> 8);
                    o[2] = uint8_t(v >> 16);
                }
            }
            dst.Detach();
            ok = true;
        }
    } catch (...) {
        ok = false;
    }
    if (!ok) DecodedDIB_.ClearUp();
    Held_.kind = HeldRows::Kind::None;
    std::vector<uint8_t>().swap(Held_.data);
    return ok;
}

// ---- the conversion ----

// The first n bytes of the unfiltered rows as the work pixels; moved rather than copied unless
// the rows are to be kept.
void clsPNG::TakeRawRows(std::vector<uint8_t>& px, size_t n) {
    if (!KeepIDAT_ && RawData_.size() >= n) {
        px = std::move(RawData_);
        RawData_.clear();
        px.resize(n);
        return;
    }
    basic::ReserveLarge(px, n);
    px.assign(RawData_.begin(), RawData_.begin() + std::ptrdiff_t(std::min(n, RawData_.size())));
}

bool clsPNG::AlphaTypeRows(const uint8_t* raw, size_t srcStride, int32_t w, int32_t h, const AlphaFinish& finish) {
    const int32_t ct = ColorType_, d = BitDepth_;
    HasAlpha_ = true;
    const int step = d == 16 ? 2 : 1;
    const int ch = ct == 4 ? 2 : 4;
    // The alpha test first, on the alpha samples' high bytes: the pattern background
    // depends on it.
    bool seen0 = false, seen255 = false, seenMid = false;
    for (int32_t y = 0; y < h && !seenMid; ++y) {
        const uint8_t* s = raw + srcStride * size_t(y) + size_t((ch - 1) * step);
        for (int32_t x = 0; x < w; ++x, s += ch * step) {
            const uint8_t a = *s;
            if (a == 0) seen0 = true;
            else if (a == 255) seen255 = true;
            else {
                seenMid = true;
                break;
            }
        }
    }
    if (!seenMid && !(seen0 && seen255)) HasAlpha_ = false;
    // Grey with alpha runs bottom row first, true colour with alpha top row first.
    const bool topRows = ct == 6;
    const bool suspend = SuspendTransparency_;
    const bool ownerColor = UseOwnerBkgdColor_;
    const uint32_t bk = BKGDColorToUse_;
    auto fill = [&](int32_t k, uint8_t* o) {
        const uint8_t* s = raw + srcStride * size_t(topRows ? k : h - 1 - k);
        if (ct == 4)
            for (int32_t x = 0; x < w; ++x, s += 2 * step, o += 4) PutBGRA(o, s[0], s[0], s[0], s[step]);
        else
            for (int32_t x = 0; x < w; ++x, s += 4 * step, o += 4)
                PutBGRA(o, s[2 * step], s[step], s[0], s[3 * step]);
        if (suspend) {
            // Opaque as they are; with an owner colour the fully transparent pixels take it.
            o -= size_t(w) * 4;
            for (int32_t x = 0; x < w; ++x, o += 4) {
                if (ownerColor && o[3] == 0) PutBGRA(o, uint8_t(bk >> 16), uint8_t(bk >> 8), uint8_t(bk), 255);
                o[3] = 255;
            }
        }
    };
    // Suspended, the pixels are opaque and the plain background of the caller's colour
    // would leave them as they are, so none is made.
    if (!suspend) PrepareBackground(w, h);
    return finish(topRows, !suspend, fill);
}

bool clsPNG::ProcessImageData(clsDIB& inDIB) { return ProcessImageDataSized(inDIB, inDIB.DIBWidth(), inDIB.DIBHeight()); }

bool clsPNG::ProcessImageDataSized(clsDIB& inDIB, int32_t w, int32_t h) {
    HasAlpha_ = false;
    try {
        const int32_t ct = ColorType_, d = BitDepth_;
        // Colour types, depths and interlace methods the PNG standard does not have are refused.
        if (w <= 0 || h <= 0 || !ValidDepth(ct, d) || (Interlacing_ != 0 && Interlacing_ != 1)) return false;
        const bool interlaced = Interlacing_ != 0;
        const int32_t bits = BitsPerPixel();
        const int c = bits < 8 ? 1 : bits / 8;
        const size_t srcStride = interlaced ? size_t(w) * size_t(c) : size_t(BytesPerPNGRow(w) - 1);
        if (int64_t(srcStride) * h > int64_t(RawData_.size())) return false;
        const uint8_t* raw = RawData_.data();
        const std::vector<uint8_t> noTable(1, 0);
        const bool keyInForce = HasTranspColor_ && !SuspendTransparency_;
        // Samples are one byte each once de-interlaced, packed as in the file otherwise.
        const int sampleBits = (interlaced && d < 8) ? 8 : std::min(d, 8);

        // A 16-bit grey or true-colour key is matched at 16 bits against the tRNS bytes, before
        // the samples are cut to 8 (the PNG rule is an exact match).
        int32_t key16[3] = {-1, -1, -1};
        if (d == 16 && ((ct == 0 && TranspTable_.size() == 2) || (ct == 2 && TranspTable_.size() == 6)))
            for (size_t k = 0; k < TranspTable_.size() / 2; ++k)
                key16[k] = basic::BeU16(&TranspTable_[2 * k]);

        // The 24-bit results are written straight into the target, row by row.
        auto Finish24 = [&](clsDIB& target, int32_t ww, int32_t hh, bool rowsTopFirst, bool compose,
                            const std::function<void(int32_t, uint8_t*)>& fill) {
            if (!ComposeInto24(target, ww, hh, rowsTopFirst, compose, fill, kCutOff)) return false;
            BkgdDIB_.ClearUp();
            return true;
        };

        std::vector<uint8_t> px;
        int outBits = 0;
        bool topFirst = true;
        std::vector<uint8_t> table = noTable;

        if (ct == 0) {
            if (!keyInForce) {
                if (!interlaced && (d == 1 || d == 4)) {
                    TakeRawRows(px, srcStride * size_t(h));
                    AlignRowsToScanlines(px, w, h, 0, d);
                    outBits = d;
                    table = MakeGreyTable(d, false, true);
                } else {
                    const size_t line = size_t(BytesPerScanline(w, 8));
                    px = basic::LargeBytes(line * size_t(h));
                    for (int32_t y = 0; y < h; ++y) {
                        const uint8_t* s = raw + srcStride * size_t(y);
                        uint8_t* o = px.data() + line * size_t(y);
                        if (d == 16)
                            for (int32_t x = 0; x < w; ++x) o[x] = s[2 * x];
                        else if (sampleBits == 8)
                            std::memcpy(o, s, size_t(w));
                        else
                            for (int32_t x = 0; x < w; ++x) o[x] = uint8_t(PackedSample(s, x, d));
                    }
                    outBits = 8;
                    table = MakeGreyTable(d, true, true);
                }
            } else {
                // The grey ramp of the layout's bits becomes the palette, one entry transparent.
                const int t = (!interlaced && (d == 1 || d == 4)) ? d : 8;
                PaletteBytes_ = MakeGreyTable(t, true, false);
                const size_t levels = PaletteBytes_.size() / 3;
                TranspTable_.assign(levels, 255);
                const unsigned g = TranspColor_ % 256;
                int entry = -1;
                if (g == 0) entry = 0;
                else if (g == 255) entry = int(levels) - 1;
                else
                    for (size_t i = 0; i < levels; ++i)
                        if (PaletteBytes_[i * 3] == g) {
                            entry = int(i);
                            break;
                        }
                if (entry >= 0) TranspTable_[size_t(entry)] = 0;
                const int keyLevel = entry >= 0 ? PaletteBytes_[size_t(entry) * 3] : -1;
                const int scale = d == 16 ? 1 : 255 / ((1 << d) - 1);
                auto fill = [&](int32_t k, uint8_t* o) {
                    const uint8_t* s = raw + srcStride * size_t(k);
                    for (int32_t x = 0; x < w; ++x, o += 4) {
                        int level;
                        bool transparent;
                        if (d == 16) {
                            level = s[2 * x];
                            transparent = key16[0] >= 0 ? basic::BeU16(s + 2 * x) == key16[0]
                                                        : level == keyLevel;
                        } else {
                            level = int(PackedSample(s, x, sampleBits)) * scale;
                            transparent = level == keyLevel;
                        }
                        PutBGRA(o, uint8_t(level), uint8_t(level), uint8_t(level), transparent ? 0 : 255);
                    }
                };
                PrepareBackground(w, h);
                return Finish24(inDIB, w, h, true, true, fill);
            }
        } else if (ct == 2) {
            const int step = d == 16 ? 2 : 1;
            if (!keyInForce) {
                auto fill = [&](int32_t k, uint8_t* o) {
                    const uint8_t* s = raw + srcStride * size_t(k);
                    for (int32_t x = 0; x < w; ++x, s += 3 * step, o += 4) PutBGRA(o, s[2 * step], s[step], s[0], 255);
                };
                return Finish24(inDIB, w, h, true, false, fill);
            }
            const uint8_t kr = uint8_t(TranspColor_ & 0xFF), kg = uint8_t((TranspColor_ >> 8) & 0xFF),
                          kb = uint8_t((TranspColor_ >> 16) & 0xFF);
            const bool useKey16 = key16[0] >= 0;
            // Rows bottom first: each pixel meets the background pixel at its own place.
            auto fill = [&](int32_t k, uint8_t* o) {
                const uint8_t* s = raw + srcStride * size_t(h - 1 - k);
                for (int32_t x = 0; x < w; ++x, s += 3 * step, o += 4) {
                    uint8_t r = s[0], g = s[step], b = s[2 * step];
                    bool transparent;
                    if (useKey16)
                        transparent = basic::BeU16(s) == key16[0] && basic::BeU16(s + 2) == key16[1] &&
                                      basic::BeU16(s + 4) == key16[2];
                    else
                        transparent = r == kr && g == kg && b == kb;
                    PutBGRA(o, b, g, r, transparent ? 0 : 255);
                }
            };
            PrepareBackground(w, h);
            return Finish24(inDIB, w, h, false, true, fill);
        } else if (ct == 3) {
            if (PaletteBytes_.size() < 3) return false;  // no PLTE
            const bool ok = PaletteInto32(inDIB, w, h, raw, srcStride, interlaced ? 8 : d);
            if (!KeepIDAT_) std::vector<uint8_t>().swap(RawData_);  // as the work pixels took them
            return ok;
        } else {  // 4 grey with alpha, 6 true colour with alpha
            return AlphaTypeRows(raw, srcStride, w, h, [&](bool topRows, bool compose, const auto& fill) {
                return Finish24(inDIB, w, h, topRows, compose, fill);
            });
        }

        if (!inDIB.CreateDIBFromArray(w, h, outBits, px, table, topFirst, false)) return false;
        BkgdDIB_.ClearUp();
        return true;
    } catch (...) {
        return false;
    }
}

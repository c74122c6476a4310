// The PNG writer's scanline step: filter-type bytes in front of the rows, the five standard
// filters when the caller hands the types in, and the seven Adam7 passes.
#include "codecs/clsPNG.h"
#include "platform/basic/memory.h"

#include <cstring>
#include <new>

namespace {

// The PNG standard's Adam7 passes 1 to 7: start column, start row, column step, row step.
constexpr int32_t kAdam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

inline uint8_t Paeth(uint8_t a, uint8_t b, uint8_t c) {
    int p = int(a) + int(b) - int(c);
    int pa = p > a ? p - a : a - p;
    int pb = p > b ? p - b : b - p;
    int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// One row of n bytes filtered into out; raw is the row as handed in, prev the unfiltered row
// above (all zero for the first row). Types above 4 never reach here.
void FilterRow(uint8_t type, const uint8_t* raw, const uint8_t* prev, uint8_t* out, size_t n, size_t u) {
    size_t lead = u < n ? u : n;
    switch (type) {
    case 1:
        for (size_t i = 0; i < lead; ++i) out[i] = raw[i];
        for (size_t i = u; i < n; ++i) out[i] = uint8_t(raw[i] - raw[i - u]);
        break;
    case 2:
        for (size_t i = 0; i < n; ++i) out[i] = uint8_t(raw[i] - prev[i]);
        break;
    case 3:
        for (size_t i = 0; i < lead; ++i) out[i] = uint8_t(raw[i] - (prev[i] >> 1));
        for (size_t i = u; i < n; ++i) out[i] = uint8_t(raw[i] - ((unsigned(raw[i - u]) + prev[i]) >> 1));
        break;
    case 4:
        for (size_t i = 0; i < lead; ++i) out[i] = uint8_t(raw[i] - prev[i]);  // Paeth(0, b, 0) is b
        for (size_t i = u; i < n; ++i) out[i] = uint8_t(raw[i] - Paeth(raw[i - u], prev[i], prev[i - u]));
        break;
    default:
        std::memcpy(out, raw, n);
        break;
    }
}

}  // namespace

void clsPNG::InterlaceStartPosAndIntervals(int32_t inPass, int32_t& inX, int32_t& inY, int32_t& inXskip,
                                           int32_t& inYskip) const {
    const int32_t* g = kAdam7[(inPass >= 1 && inPass <= 6) ? inPass - 1 : 6];
    inX = g[0];
    inY = g[1];
    inXskip = g[2];
    inYskip = g[3];
}

void clsPNG::FilterScanline(uint8_t inType, const uint8_t* inRaw, const uint8_t* inPrev, uint8_t* outRow,
                            size_t n, size_t u) {
    FilterRow(inType, inRaw, inPrev, outRow, n, u);
}

int32_t clsPNG::FilterUnit(int32_t inColorType, int32_t inBitDepth) {
    if (inBitDepth < 8) return 1;
    int32_t n;
    switch (inColorType) {
    case 2: n = 3; break;
    case 4: n = 2; break;
    case 6: n = 4; break;
    default: n = 1; break;
    }
    return inBitDepth == 16 ? 2 * n : n;
}

bool clsPNG::AddFilterBytes(const std::vector<uint8_t>& inSamples, std::vector<uint8_t>& outResult,
                            const std::vector<uint8_t>& inFilterTypes, int32_t inRowCount) const {
    if (inSamples.empty() || inRowCount <= 0 || inSamples.size() % size_t(inRowCount) != 0 ||
        inFilterTypes.size() != size_t(inRowCount))
        return false;
    const size_t r = inSamples.size() / size_t(inRowCount);
    basic::ReserveLarge(outResult, size_t(inRowCount) * (r + 1));
    outResult.resize(size_t(inRowCount) * (r + 1));
    const uint8_t* src = inSamples.data();
    uint8_t* dst = outResult.data();
    for (int32_t y = 0; y < inRowCount; ++y, src += r, dst += r + 1) {
        dst[0] = ToSetFilter_ ? inFilterTypes[size_t(y)] : 0;
        std::memcpy(dst + 1, src, r);
    }
    return true;
}

bool clsPNG::ApplyRowFilters(std::vector<uint8_t>& ioData, int32_t inRowCount, int32_t inColorType,
                             int32_t inBitDepth) const {
    if (!ToSetFilter_ || ioData.empty() || inRowCount <= 0 || ioData.size() % size_t(inRowCount) != 0) return true;
    const size_t d = ioData.size() / size_t(inRowCount);
    if (d < 1) return true;
    const size_t n = d - 1, u = size_t(FilterUnit(inColorType, inBitDepth));
    // Every row is filtered against the unfiltered rows, so the current and the previous row are
    // kept as handed in while the data is overwritten row by row.
    std::vector<uint8_t> rawCur, rawPrev;
    try {
        rawCur.resize(n);
        rawPrev.assign(n, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    uint8_t* row = ioData.data();
    for (int32_t y = 0; y < inRowCount; ++y, row += d) {
        uint8_t type = row[0];
        if (type > 4) {
            row[0] = 0;
            type = 0;
        }
        if (type != 0 && n > 0) {
            std::memcpy(rawCur.data(), row + 1, n);
            FilterRow(type, rawCur.data(), rawPrev.data(), row + 1, n, u);
            rawCur.swap(rawPrev);
        } else if (n > 0) {
            std::memcpy(rawPrev.data(), row + 1, n);
        }
    }
    return true;
}

bool clsPNG::InterlaceImageData(std::vector<uint8_t>& ioData, int32_t inW, int32_t inH, int32_t inColorType,
                                int32_t inBitDepth) const {
    if (inW < 5 || inH < 5) return true;
    if (inBitDepth != 1 && inBitDepth != 2 && inBitDepth != 4 && inBitDepth != 8 && inBitDepth != 16) return true;
    // Rows that are not this image's would give a file whose header says interlaced and whose
    // data is not: refused.
    if (ioData.empty() || ioData.size() % size_t(inH) != 0) return false;
    const size_t d = ioData.size() / size_t(inH);
    const bool subByte = inBitDepth < 8;
    const size_t p = size_t(FilterUnit(inColorType, subByte ? 8 : inBitDepth));
    const size_t wideRow = 1 + size_t(inW) * p;
    const int bits = subByte ? inBitDepth : 8;
    const unsigned mask = (1u << bits) - 1u;

    try {
        // For 1, 2 and 4 bits the pixels are read straight from the packed rows, leftmost pixel
        // in the most significant bits; pixels past the width in the last byte are never read.
        if (!subByte && d != wideRow) return false;
        if (subByte && d != 1 + (size_t(inW) * size_t(bits) + 7) / 8) return false;
        std::vector<uint8_t> result;
        result.reserve(ioData.size() + 7 * size_t(inH) + 64);
        std::vector<uint8_t> pass, types;
        for (int k = 1; k <= 7; ++k) {
            int32_t x0, y0, dx, dy;
            InterlaceStartPosAndIntervals(k, x0, y0, dx, dy);
            const int32_t pw = inW / dx + (inW % dx > x0 ? 1 : 0);
            const int32_t ph = inH / dy + (inH % dy > y0 ? 1 : 0);
            const size_t pr = subByte ? (size_t(pw) * size_t(bits) + 7) / 8 : size_t(pw) * p;
            pass.assign(pr * size_t(ph), 0);
            types.resize(size_t(ph));
            for (int32_t m = 0; m < ph; ++m) {
                const uint8_t* src = ioData.data() + size_t(y0 + m * dy) * d;
                types[size_t(m)] = src[0];
                uint8_t* dst = pass.data() + size_t(m) * pr;
                ++src;
                if (subByte) {
                    const int per = 8 / bits;
                    for (int32_t i = 0; i < pw; ++i) {
                        const int32_t x = x0 + i * dx;
                        const unsigned v = (src[x / per] >> (8 - bits * (x % per + 1))) & mask;
                        dst[i / per] = uint8_t(dst[i / per] | (v << (8 - bits * (i % per + 1))));
                    }
                } else if (dx == 1) {
                    std::memcpy(dst, src, pr);
                } else {
                    for (int32_t i = 0; i < pw; ++i) std::memcpy(dst + size_t(i) * p, src + size_t(x0 + i * dx) * p, p);
                }
            }
            std::vector<uint8_t> filtered;
            if (!AddFilterBytes(pass, filtered, types, ph)) return false;
            if (!ApplyRowFilters(filtered, ph, inColorType, inBitDepth)) return false;
            result.insert(result.end(), filtered.begin(), filtered.end());
        }
        ioData.swap(result);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// PNG image data: Adam7 de-interlacing, and splitting and packing of 1-, 2- and 4-bit samples.
#include "codecs/clsPNG.h"
#include "platform/basic/memory.h"

#include <algorithm>
#include <cstring>

namespace {
// Sample i of a pass row lands at column x0 + i * dx, and row j of the pass at y0 + j * dy, all
// 0-based. The pattern must name the same columns, since row sizes come from it and placement from
// x0 and dx: "37" matches x0 2, dx 4.
struct PassGeometry {
    const char* pattern;  // 1-based columns held within each run of eight
    int x0, dx, y0, dy;
};
constexpr PassGeometry kPasses[7] = {
    {"1", 0, 8, 0, 8},    {"5", 4, 8, 0, 8},    {"15", 0, 4, 4, 8},       {"37", 2, 4, 0, 4},
    {"1357", 0, 2, 2, 4}, {"2468", 1, 2, 0, 2}, {"12345678", 0, 1, 1, 2},
};
}  // namespace

// Size of one pass row without its filter byte, 0 when the pass has no column in this width. Width
// 10 with "1357" holds 4 pixels from the whole block and 1 from the remaining 2 columns: 5 bytes
// at 8 bits, 3 at 4 bits.
int32_t clsPNG::PassRowBytes(int32_t width, int32_t bitsPerPixel, const std::string& pattern) {
    if (width <= 0 || bitsPerPixel <= 0) return 0;
    int r = width % 8;
    int64_t k = 0;
    for (char ch : pattern) {
        // The digits ascend, so the first one past the remainder ends the count.
        if (ch - '0' > r) break;
        ++k;
    }
    int64_t t = int64_t(width / 8) * int64_t(pattern.size()) * bitsPerPixel;
    int64_t result;
    if (bitsPerPixel >= 8) result = t / 8 + k * bitsPerPixel / 8;
    else result = (t + k * bitsPerPixel + 7) / 8;
    return int32_t(std::min<int64_t>(result, INT32_MAX));
}

void clsPNG::UnfilterPassRow(std::vector<uint8_t>& row, uint8_t filterType, std::vector<uint8_t>& prevRow) {
    // Missing history counts as zeros, as the first row of a pass needs.
    if (prevRow.size() < row.size()) prevRow.resize(row.size(), 0);
    UndoFilter(filterType, row.data(), prevRow.data(), row.size(), std::max(1, BytesPerPixel()));
    // Keeps the unfiltered but still packed bytes, which the next row's filter refers to.
    std::memcpy(prevRow.data(), row.data(), row.size());
}

void clsPNG::PlacePassRow(std::vector<uint8_t>& image, const uint8_t* row, int pass, int rowInBlock, int32_t block,
                          int32_t pixelCount, int32_t width, int32_t height, int bytesPerPixel) {
    if (pass < 1 || pass > 7) return;
    const PassGeometry& g = kPasses[pass - 1];
    // Joins the row number that DeinterlaceAdam7 split into block and offset.
    int64_t y = int64_t(block) * 8 + rowInBlock;
    if (y < 0 || y >= height) return;
    uint8_t* dst = image.data() + size_t(y) * size_t(width) * size_t(bytesPerPixel);
    int64_t x = g.x0;
    for (int32_t i = 0; i < pixelCount && x < width; ++i, x += g.dx) {
        const uint8_t* s = row + size_t(i) * size_t(bytesPerPixel);
        uint8_t* d = dst + size_t(x) * size_t(bytesPerPixel);
        for (int b = 0; b < bytesPerPixel; ++b) d[b] = s[b];
    }
}

void clsPNG::UnpackPassRow(std::vector<uint8_t>& row, int bitDepth, int32_t pixelCount) {
    if (bitDepth != 1 && bitDepth != 2 && bitDepth != 4) return;
    std::vector<uint8_t> out(size_t(std::max(pixelCount, 0)), 0);
    const int perByte = 8 / bitDepth;
    const unsigned mask = (1u << bitDepth) - 1;
    for (int32_t i = 0; i < pixelCount; ++i) {
        size_t b = size_t(i / perByte);
        // A short row leaves its remaining samples 0.
        if (b >= row.size()) break;
        // The leftmost sample sits in the highest bits: at depth 2, sample 1 is shifted down by 4.
        int shift = 8 - bitDepth * (i % perByte + 1);
        out[size_t(i)] = uint8_t((row[b] >> shift) & mask);
    }
    row.swap(out);
}

// Returns rows without padding, one byte per sample below 8 bits per pixel. Sizes below 1 fall
// back to the image's own.
std::vector<uint8_t> clsPNG::DeinterlaceAdam7(const std::vector<uint8_t>& data, int32_t width, int32_t height) {
    if (width < 1) width = Width_;
    if (height < 1) height = Height_;
    const int32_t b = BitsPerPixel();
    const int c = b < 8 ? 1 : b / 8;
    RowFilterTypes_.clear();
    if (width < 1 || height < 1 || b <= 0) return {};
    std::vector<uint8_t> image = basic::LargeBytes(size_t(width) * size_t(height) * size_t(c));

    const int32_t m = height % 8, L = height / 8;
    // Rows per pass, equal to the count of y0 + j * dy below height. Height 10 gives L 1 and m 2,
    // so pass 4 has 3 rows (0, 4, 8) and pass 7 has 5.
    const int32_t rows[7] = {
        L + (m > 0),
        L + (m > 0),
        L + (m > 4),
        2 * L + (m > 0) + (m > 4),
        2 * L + (m > 2) + (m > 6),
        4 * L + (m > 0) + (m > 2) + (m > 4) + (m > 6),
        4 * L + (m > 1) + (m > 3) + (m > 5),
    };
    size_t f = 0;
    std::vector<uint8_t> row, prev;
    for (int pass = 1; pass <= 7; ++pass) {
        const PassGeometry& g = kPasses[pass - 1];
        const std::string pattern = g.pattern;
        const int32_t n = PassRowBytes(width, b, pattern);
        // An empty pass has no bytes in the stream, not even filter bytes, so f must stay put.
        if (n == 0) continue;
        // At 8 bits a pixel is one byte, so this is the pixel count.
        const int32_t pixels = PassRowBytes(width, 8, pattern);
        // Each pass is filtered as an image of its own, so no history carries over.
        prev.assign(size_t(n), 0);
        for (int32_t j = 0; j < rows[pass - 1]; ++j) {
            if (f + 1 + size_t(n) > data.size()) return image;  // data exhausted: the rest stays 0
            uint8_t type = data[f];
            RowFilterTypes_.push_back(type);
            row.assign(data.begin() + std::ptrdiff_t(f + 1), data.begin() + std::ptrdiff_t(f + 1 + size_t(n)));
            UnfilterPassRow(row, type, prev);
            // Must follow unfiltering, which works on packed bytes.
            if (b < 8) UnpackPassRow(row, BitDepth_, pixels);
            int64_t y = g.y0 + int64_t(j) * g.dy;
            PlacePassRow(image, row.data(), pass, int(y % 8), int32_t(y / 8), std::min<int32_t>(pixels,
                         int32_t(row.size() / size_t(c))), width, height, c);
            f += size_t(n) + 1;
        }
    }
    return image;
}

void clsPNG::UnpackBits1(uint8_t inByte, std::vector<uint8_t>& values) {
    values.resize(8);
    for (int k = 0; k < 8; ++k) values[size_t(k)] = uint8_t((inByte >> (7 - k)) & 1);
}

void clsPNG::UnpackBits2(uint8_t inByte, std::vector<uint8_t>& values) {
    values.resize(4);
    for (int k = 0; k < 4; ++k) values[size_t(k)] = uint8_t((inByte >> (6 - 2 * k)) & 3);
}

void clsPNG::UnpackBits4(uint8_t inByte, std::vector<uint8_t>& values) {
    values.resize(2);
    values[0] = uint8_t(inByte >> 4);
    values[1] = uint8_t(inByte & 15);
}

void clsPNG::PackBits1(std::vector<uint8_t>& values, uint8_t& result) {
    result = 0;
    if (values.size() < 8) return;
    for (int k = 0; k < 8; ++k) {
        // The clamp also changes the caller's vector.
        if (values[size_t(k)] > 1) values[size_t(k)] = 1;
        if (values[size_t(k)] != 0) result = uint8_t(result | (1u << (7 - k)));
    }
}

void clsPNG::PackBits2(std::vector<uint8_t>& values, uint8_t& result) {
    result = 0;
    if (values.size() < 4) return;
    for (int k = 0; k < 4; ++k) {
        if (values[size_t(k)] > 3) values[size_t(k)] = 3;
        // The first value takes the top bits: 1, 2, 3, 0 pack to 0x6C.
        result = uint8_t(result | (values[size_t(k)] << (6 - 2 * k)));
    }
}

// Excess high bits are masked off here, not clamped, and both arguments are left holding their
// upper four bits: 0x1A and 0x03 return 0xA3 and become 1 and 0.
uint8_t clsPNG::PackBits4(uint8_t& first, uint8_t& second) {
    uint8_t r = uint8_t(((first & 15) << 4) | (second & 15));
    first = uint8_t(first >> 4);
    second = uint8_t(second >> 4);
    return r;
}

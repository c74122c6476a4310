// Stand-ins for PNG members that other parts of the codec define. Each block goes away when
// its owner's file lands; nothing here is the real behaviour.
#include "codecs/clsPNG.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

// ==== image data (counts, inflating, unfiltering, de-interlacing, conversion) ====

int32_t clsPNG::BitsPerPixel(int32_t inColorType, int32_t inBitDepth) const {
    if (inColorType < 0) inColorType = ColorType_;
    if (inBitDepth < 0) inBitDepth = BitDepth_;
    switch (inColorType) {
    case 0: case 3: return inBitDepth;
    case 2: return 3 * inBitDepth;
    case 4: return 2 * inBitDepth;
    case 6: return 4 * inBitDepth;
    default: return 0;
    }
}

int32_t clsPNG::BytesPerPixel(int32_t inColorType, int32_t inBitDepth) const {
    if (inColorType < 0) inColorType = ColorType_;
    if (inBitDepth < 0) inBitDepth = BitDepth_;
    int32_t b;
    switch (inColorType) {
    case 0: case 3: b = 1; break;
    case 2: b = 3; break;
    case 4: b = 2; break;
    case 6: b = 4; break;
    default: return 0;
    }
    return inBitDepth == 16 ? 2 * b : b;
}

int32_t clsPNG::BytesPerPNGRow(int32_t inW, int32_t inColorType, int32_t inBitDepth) const {
    if (inW <= 0) inW = Width_;
    if (inBitDepth < 0 || inBitDepth > 16) inBitDepth = BitDepth_;
    return int32_t((int64_t(inW) * BitsPerPixel(inColorType, inBitDepth) + 7) / 8 + 1);
}

int32_t clsPNG::BytesPerScanline(int32_t inWidth, int16_t inBPP) const {
    return int32_t(((int64_t(inWidth) * inBPP + 31) / 32) * 4);
}

bool clsPNG::InflateImageData(std::vector<uint8_t>& data, int32_t& size, size_t inSkip) {
    if (ZLib_To_Use_On_Load_ != 1 || size <= 0 || inSkip > data.size()) return false;
    std::vector<uint8_t> src(data.size() - inSkip + 2);
    src[0] = 0x78;
    src[1] = 0x9C;
    if (data.size() > inSkip) std::memcpy(src.data() + 2, data.data() + inSkip, data.size() - inSkip);
    std::vector<uint8_t> out(size_t(size), 0);
    uLongf len = uLongf(size);
    if (uncompress(out.data(), &len, src.data(), uLong(src.size())) != Z_OK) return false;
    data.swap(out);
    size = int32_t(len);
    return true;
}

std::vector<uint8_t> clsPNG::UnfilterImageData(std::vector<uint8_t> data, int32_t width, int32_t height) {
    if (width <= 0) width = Width_;
    if (height <= 0) height = Height_;
    const size_t dist = size_t(BytesPerPixel());
    const size_t r = size_t(BytesPerPNGRow(width));
    std::vector<uint8_t> out(data.size() > size_t(height) ? data.size() - size_t(height) : 0, 0);
    std::vector<uint8_t> prev(r - 1, 0);
    for (size_t i = 0; i < size_t(height); ++i) {
        if (r * (i + 1) > data.size() || (r - 1) * (i + 1) > out.size()) break;
        const uint8_t ft = data[r * i];
        uint8_t* row = out.data() + (r - 1) * i;
        std::memcpy(row, data.data() + r * i + 1, r - 1);
        for (size_t k = 0; k < r - 1; ++k) {
            const int a = k >= dist ? row[k - dist] : 0, b = prev[k], c = k >= dist ? prev[k - dist] : 0;
            int add = 0;
            switch (ft) {
            case 1: add = a; break;
            case 2: add = b; break;
            case 3: add = (a + b) / 2; break;
            case 4: {
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                add = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                break;
            }
            default: break;
            }
            row[k] = uint8_t(row[k] + add);
        }
        std::memcpy(prev.data(), row, r - 1);
    }
    return out;
}

std::vector<uint8_t> clsPNG::DeinterlaceAdam7(const std::vector<uint8_t>& data, int32_t width, int32_t height) {
    if (width < 1) width = Width_;
    if (height < 1) height = Height_;
    const int32_t b = BitsPerPixel();
    const size_t c = b < 8 ? 1 : size_t(b / 8);
    return std::vector<uint8_t>(size_t(width) * size_t(height) * c, 0);  // layout only
}

bool clsPNG::ProcessImageData(clsDIB& inDIB) {
    HasAlpha_ = false;
    if (ColorType_ == 3 && PaletteBytes_.size() < 3) return false;
    if (ColorType_ == 4 || ColorType_ == 6) {
        const size_t b = size_t(BytesPerPixel()), off = BitDepth_ == 16 ? b - 2 : b - 1;
        bool any0 = false, any255 = false, mid = false;
        for (size_t i = off; i < RawData_.size(); i += b) {
            const uint8_t a = RawData_[i];
            if (a == 0) any0 = true; else if (a == 255) any255 = true; else mid = true;
        }
        HasAlpha_ = mid || (any0 && any255);
    }
    return inDIB.DIBhDC() != nullptr;
}

// ==== (end of image data stand-ins) ====

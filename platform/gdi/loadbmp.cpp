// BMP files into bitmap sections of the file's own depth (the loader behind "load a bitmap file
// as a DIB section"). Every size and offset is checked against the data before anything is
// allocated.
#include "platform/gdi/gdi_internal.h"

#include <cstdio>
#include <cstring>

namespace gdi {

namespace {
constexpr int64_t kMaxSide = 32760;
constexpr int64_t kMaxPixels = 25000000;

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// Decodes RLE8/RLE4 data into bottom-up rows of the section (row 0 = bottom).
bool DecodeRle(const uint8_t* src, size_t n, Bitmap& b, bool rle4) {
    int x = 0, y = 0;
    size_t i = 0;
    auto put = [&](int v) {
        if (x < b.width && y < b.height) WriteRaw(b, x, b.height - 1 - y, uint32_t(v));
        ++x;
    };
    while (i + 1 < n) {
        int count = src[i], value = src[i + 1];
        i += 2;
        if (count > 0) {
            for (int k = 0; k < count; ++k) put(rle4 ? ((k & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        if (value == 0) { x = 0; ++y; continue; }  // end of line
        if (value == 1) return true;  // end of bitmap
        if (value == 2) {  // delta
            if (i + 1 >= n) return false;
            x += src[i];
            y += src[i + 1];
            i += 2;
            continue;
        }
        // Absolute run of `value` pixels, padded to a 16-bit boundary.
        size_t bytes = rle4 ? size_t((value + 1) / 2) : size_t(value);
        if (i + bytes > n) return false;
        for (int k = 0; k < value; ++k) put(rle4 ? ((k & 1) ? (src[i + k / 2] & 0x0F) : (src[i + k / 2] >> 4)) : src[i + k]);
        i += bytes + (bytes & 1);
        if (y >= b.height) return true;
    }
    return true;
}
}  // namespace

HBITMAP LoadBitmapFromMemory(const uint8_t* data, size_t size) {
    if (!data || size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return nullptr;
    uint32_t offBits = U32(data + 10);
    const uint8_t* ih = data + 14;
    uint32_t hdrSize = U32(ih);
    if (hdrSize != 12 && (hdrSize < 40 || hdrSize > 124)) return nullptr;
    if (14 + uint64_t(hdrSize) > size) return nullptr;
    int64_t width, height;
    int bpp;
    uint32_t compression = BI_RGB, clrUsed = 0;
    uint32_t masks[3] = {0, 0, 0};
    int tableEntrySize = 4;
    if (hdrSize == 12) {
        width = U16(ih + 4);
        height = int16_t(U16(ih + 6));
        bpp = U16(ih + 10);
        tableEntrySize = 3;
    } else {
        width = int32_t(U32(ih + 4));
        height = int32_t(U32(ih + 8));
        bpp = U16(ih + 14);
        compression = U32(ih + 16);
        clrUsed = U32(ih + 32);
    }
    bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
    bool rle = compression == 1 || compression == 2;
    if (rle && (topDown || (compression == 1 && bpp != 8) || (compression == 2 && bpp != 4))) return nullptr;
    if (compression == BI_BITFIELDS) {
        if (bpp != 16 && bpp != 32) return nullptr;
        size_t at = 14 + 40;  // masks follow a 40-byte header, or lie inside a longer one
        if (at + 12 > size) return nullptr;
        for (int k = 0; k < 3; ++k) masks[k] = U32(data + at + 4 * k);
    } else if (compression != BI_RGB && !rle) {
        return nullptr;
    }
    size_t tableAt = 14 + hdrSize + (compression == BI_BITFIELDS && hdrSize == 40 ? 12 : 0);
    size_t entries = 0;
    if (bpp <= 8) {
        entries = clrUsed ? clrUsed : (size_t(1) << bpp);
        if (entries > (size_t(1) << bpp)) entries = size_t(1) << bpp;
        if (tableAt + entries * size_t(tableEntrySize) > size) return nullptr;
    }
    int64_t stride = ((width * bpp + 31) / 32) * 4;
    if (offBits >= size) return nullptr;
    if (!rle && uint64_t(offBits) + uint64_t(stride) * uint64_t(height) > size) return nullptr;

    Bitmap* b = NewBitmap(int(width), int(height), bpp, topDown, true);
    if (!b) return nullptr;
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t* e = data + tableAt + i * size_t(tableEntrySize);
        b->colors[i] = RGBQUAD{e[0], e[1], e[2], 0};
    }
    if (compression == BI_BITFIELDS && masks[0] && masks[1] && masks[2]) std::copy(masks, masks + 3, b->masks);
    if (rle) {
        if (!DecodeRle(data + offBits, size - offBits, *b, compression == 2)) {
            DeleteObject(b);
            return nullptr;
        }
    } else {
        std::memcpy(b->bits, data + offBits, size_t(stride * height));
    }
    return b;
}

HBITMAP LoadBitmapFromFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    std::vector<uint8_t> buf;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long n = std::ftell(f);
        // A BMP within the pixel limits is far below this; anything larger is refused unread.
        if (n > 0 && n <= (int64_t(kMaxPixels) * 4 + (1 << 20)) && std::fseek(f, 0, SEEK_SET) == 0) {
            buf.resize(size_t(n));
            if (std::fread(buf.data(), 1, buf.size(), f) != buf.size()) buf.clear();
        }
    }
    std::fclose(f);
    if (buf.empty()) return nullptr;
    return LoadBitmapFromMemory(buf.data(), buf.size());
}

}  // namespace gdi

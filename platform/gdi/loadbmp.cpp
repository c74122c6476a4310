// BMP files into bitmap sections: core and info headers up to V5, 1/4/8/16/24/32 bits, RLE4 and
// RLE8, bit fields (with or without alpha), both row orders. Every size and offset is checked
// against the data before anything is allocated.
#include "platform/gdi/gdi_internal.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/bytes.h"

#include <algorithm>
#include <bit>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace gdi {

namespace {
constexpr int64_t kMaxSide = 32760;
constexpr int64_t kMaxPixels = 25000000;
constexpr uint32_t kRGB = 0, kRLE8 = 1, kRLE4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// One channel of a bit-field pixel, scaled to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint64_t max = 0;
    explicit Channel(uint32_t m = 0) : mask(m) {
        if (!m) return;
        shift = std::countr_zero(m);
        max = (uint64_t{1} << std::popcount(m)) - 1;  // the masks are contiguous in practice
    }
    uint8_t Get(uint32_t px) const {
        if (!mask) return 0;
        uint64_t v = (px & mask) >> shift;
        if (v > max) v = max;
        return static_cast<uint8_t>(max == 255 ? v : (v * 255 + max / 2) / max);
    }
};

// Expands RLE data into the section's bottom-up rows. Skipped pixels keep index 0.
bool DecodeRLE(const uint8_t* p, size_t n, bool rle4, Bitmap& b) {
    const int w = b.width, h = b.height;
    int64_t x = 0, y = 0;
    size_t pos = 0;
    auto put = [&](unsigned v) {
        if (x < w && y < h) WriteRaw(b, int(x), h - 1 - int(y), v);
        ++x;
    };
    while (pos + 2 <= n) {
        unsigned count = p[pos], val = p[pos + 1];
        pos += 2;
        if (count) {
            unsigned todo = static_cast<unsigned>(std::min<int64_t>(count, std::max<int64_t>(0, w - x)));
            for (unsigned i = 0; i < todo; ++i) put(rle4 ? ((i & 1) ? val & 15 : val >> 4) : val);
            x += count - todo;
            continue;
        }
        if (val == 0) {  // end of line
            x = 0;
            if (++y >= h) return true;
        } else if (val == 1) {  // end of bitmap
            return true;
        } else if (val == 2) {  // delta
            if (pos + 2 > n) return false;
            x += p[pos];
            y += p[pos + 1];
            pos += 2;
            if (y >= h) return true;
        } else {  // absolute run, padded to a whole word
            size_t bytes = rle4 ? (val + 1) / 2 : val;
            if (pos + bytes > n) return false;
            for (unsigned i = 0; i < val; ++i) put(rle4 ? ((i & 1) ? p[pos + i / 2] & 15 : p[pos + i / 2] >> 4) : p[pos + i]);
            pos += (bytes + 1) & ~size_t{1};
        }
    }
    return false;  // ran out of data before the end mark
}
}  // namespace

HBITMAP LoadBitmapFromMemory(const uint8_t* d, size_t size, BitmapFileInfo* info) {
    if (info) *info = BitmapFileInfo{};
    if (!d || size < 26 || d[0] != 'B' || d[1] != 'M') return nullptr;
    const uint64_t offBits = basic::LeU32(d + 10);
    const uint64_t hdr = basic::LeU32(d + 14);
    if (hdr != 12 && (hdr < 40 || hdr > 124)) return nullptr;
    if (14 + hdr > size) return nullptr;
    const uint8_t* h = d + 14;
    int64_t width, height;
    unsigned bpp;
    uint32_t compression = kRGB, clrUsed = 0;
    if (hdr == 12) {
        width = basic::LeU16(h + 4);
        height = basic::LeU16(h + 6);
        bpp = basic::LeU16(h + 10);
    } else {
        width = static_cast<int32_t>(basic::LeU32(h + 4));
        height = static_cast<int32_t>(basic::LeU32(h + 8));
        bpp = basic::LeU16(h + 14);
        compression = basic::LeU32(h + 16);
        clrUsed = basic::LeU32(h + 32);
        if (hdr == 64 && compression > kRLE4) return nullptr;  // OS/2 Huffman and RLE24
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        return nullptr;
    const int w = static_cast<int>(width), hh = static_cast<int>(height);

    bool rle = false;
    switch (compression) {
        case kRGB:
            if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
            break;
        case kRLE8:
        case kRLE4:
            if (bpp != (compression == kRLE8 ? 8u : 4u) || topDown) return nullptr;
            rle = true;
            break;
        case kBitFields:
        case kAlphaBitFields:
            if (bpp != 16 && bpp != 32) return nullptr;
            break;
        default:
            return nullptr;
    }

    // Colour masks: in the header from V2 (52 bytes) on, else right after a 40-byte header.
    Channel cr, cg, cb, ca;
    bool bitFields = compression == kBitFields || compression == kAlphaBitFields;
    if (bitFields) {
        const uint64_t at = 14 + 40;
        const bool alphaMask = hdr >= 56 || compression == kAlphaBitFields;
        if (at + (alphaMask ? 16 : 12) > size) return nullptr;
        cr = Channel(basic::LeU32(d + at));
        cg = Channel(basic::LeU32(d + at + 4));
        cb = Channel(basic::LeU32(d + at + 8));
        if (alphaMask) ca = Channel(basic::LeU32(d + at + 12));
    }

    const uint64_t stride = basic::DibRowBytes(w, bpp);
    // What the pixels need at least: RLE data has no fixed size, but one end-of-bitmap mark.
    const uint64_t need = rle ? 2 : stride * uint64_t(hh);
    auto fits = [&](uint64_t start) { return start < size && need <= size - start; };

    // The pixels start at the offset, unless it points into the headers or the colour table:
    // then they follow the table, as the file declares it.
    uint64_t start = 14 + hdr + (bitFields && hdr == 40 ? (compression == kAlphaBitFields ? 16 : 12) : 0);
    RGBQUAD table[256] = {};
    if (bpp <= 8) {
        uint64_t count = clrUsed ? clrUsed : (1u << bpp);
        count = std::min<uint64_t>(count, 1u << bpp);
        const uint64_t entry = hdr == 12 ? 3 : 4;
        const uint64_t at = 14 + hdr;
        const uint64_t end = at + count * entry;
        // A table shorter than declared is common too: when only the offset leaves room for the
        // pixels, it tells where the table really ends.
        if (offBits > at && offBits < end && !fits(end) && fits(offBits)) count = (offBits - at) / entry;
        if (at + count * entry > size) return nullptr;
        for (uint64_t i = 0; i < count; ++i) {
            const uint8_t* e = d + at + i * entry;
            table[i] = RGBQUAD{e[0], e[1], e[2], 0};  // entries past the table stay black
        }
        start = at + count * entry;
    }
    if (offBits > start) start = offBits;
    if (!fits(start)) return nullptr;
    const uint8_t* px = d + start;
    const size_t avail = size - start;

    // Bit fields become plain 32-bit pixels (the fourth byte the alpha, when there is one);
    // everything else keeps the file's own depth and row order.
    const bool expand = bitFields && !(bpp == 16 && !ca.mask);
    Bitmap* b = NewBitmap(w, hh, expand ? 32 : int(bpp), topDown, true);
    if (!b) return nullptr;
    if (bpp <= 8) std::copy(table, table + (size_t(1) << bpp), b->colors.begin());
    if (bitFields && !expand) {
        b->masks[0] = cr.mask;
        b->masks[1] = cg.mask;
        b->masks[2] = cb.mask;
    }
    if (rle) {
        if (!DecodeRLE(px, avail, compression == kRLE4, *b)) {
            DeleteObject(b);
            return nullptr;
        }
    } else if (!expand) {
        std::memcpy(b->bits, px, size_t(stride) * size_t(hh));
    } else {
        bool anyAlpha = false;
        for (int y = 0; y < hh; ++y) {
            const uint8_t* s = px + stride * uint64_t(y);
            uint8_t* o = b->bits + size_t(y) * size_t(b->stride);
            for (int x = 0; x < w; ++x, o += 4) {
                uint32_t v = bpp == 16 ? basic::LeU16(s + x * 2) : basic::LeU32(s + x * 4);
                o[0] = cb.Get(v), o[1] = cg.Get(v), o[2] = cr.Get(v), o[3] = ca.Get(v);
                anyAlpha |= o[3] != 0;
            }
        }
        // Writers that declare an alpha mask but leave it all zero mean an opaque image.
        if (info) info->alphaChannel = anyAlpha;
    }
    return b;
}

HBITMAP LoadBitmapFromFile(const std::string& path, BitmapFileInfo* info) {
    if (info) *info = BitmapFileInfo{};
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    HBITMAP result = nullptr;
    // A BMP within the pixel limits is far below this size; anything larger is refused unread.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        st.st_size <= int64_t(kMaxPixels) * 4 + (1 << 20)) {
        // Mapped rather than read: the pixels are copied once, straight into the section.
        void* map = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (map != MAP_FAILED) {
            result = LoadBitmapFromMemory(static_cast<const uint8_t*>(map), size_t(st.st_size), info);
            munmap(map, size_t(st.st_size));
        }
    }
    ::close(fd);
    return result;
}

}  // namespace gdi

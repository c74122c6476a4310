// BMP files: our own reader (core and info headers up to V5, 1/4/8/16/24/32 bits, RLE4/RLE8,
// bit fields, both row orders) and writer.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/imaging/imaging_internal.h"
#include "platform/imaging/safe_write.h"

namespace imaging {
namespace detail {

namespace {

constexpr uint32_t kRGB = 0, kRLE8 = 1, kRLE4 = 2, kBitFields = 3, kAlphaBitFields = 6;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }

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

// Expands RLE data into one palette index per pixel; rows bottom first. Skipped pixels keep index 0.
bool DecodeRLE(const uint8_t* p, size_t n, bool rle4, int w, int h, std::vector<uint8_t>& idx) {
    idx.assign(static_cast<size_t>(w) * h, 0);
    int64_t x = 0, y = 0;
    size_t pos = 0;
    auto put = [&](uint8_t v) {
        if (x < w && y < h) idx[static_cast<size_t>(y) * w + x] = v;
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

bool DecodeBMP(const uint8_t* d, size_t size, Image& out) {
    if (!d || size < 26 || d[0] != 'B' || d[1] != 'M') return false;
    const uint64_t offBits = U32(d + 10);
    const uint64_t hdr = U32(d + 14);
    if (hdr != 12 && (hdr < 40 || hdr > 124)) return false;
    if (14 + hdr > size) return false;
    const uint8_t* h = d + 14;
    int64_t width, height;
    unsigned bpp;
    uint32_t compression = kRGB, clrUsed = 0;
    if (hdr == 12) {
        width = U16(h + 4);
        height = U16(h + 6);
        bpp = U16(h + 10);
    } else {
        width = static_cast<int32_t>(U32(h + 4));
        height = static_cast<int32_t>(U32(h + 8));
        bpp = U16(h + 14);
        compression = U32(h + 16);
        clrUsed = U32(h + 32);
        if (hdr == 64 && compression > kRLE4) return false;  // OS/2 Huffman and RLE24
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (!SizeOk(width, height)) return false;
    const int w = static_cast<int>(width), hh = static_cast<int>(height);

    bool rle = false;
    switch (compression) {
        case kRGB:
            if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
            break;
        case kRLE8:
        case kRLE4:
            if (bpp != (compression == kRLE8 ? 8u : 4u) || topDown) return false;
            rle = true;
            break;
        case kBitFields:
        case kAlphaBitFields:
            if (bpp != 16 && bpp != 32) return false;
            break;
        default:
            return false;
    }

    // Colour masks: in the header from V2 (52 bytes) on, else right after a 40-byte header.
    Channel cr, cg, cb, ca;
    bool useAlpha = false;
    if (compression == kBitFields || compression == kAlphaBitFields) {
        const uint64_t at = 14 + 40;
        const bool alphaMask = hdr >= 56 || compression == kAlphaBitFields;
        if (at + (alphaMask ? 16 : 12) > size) return false;
        cr = Channel(U32(d + at));
        cg = Channel(U32(d + at + 4));
        cb = Channel(U32(d + at + 8));
        if (alphaMask) ca = Channel(U32(d + at + 12));
        useAlpha = ca.mask != 0;
    } else if (bpp == 16) {
        cr = Channel(0x7C00), cg = Channel(0x03E0), cb = Channel(0x001F);
    }

    uint32_t palette[256] = {};
    if (bpp <= 8) {
        uint64_t count = clrUsed ? clrUsed : (1u << bpp);
        count = std::min<uint64_t>(count, 1u << bpp);
        const uint64_t entry = hdr == 12 ? 3 : 4;
        const uint64_t at = 14 + hdr;
        // A table shorter than declared is common; the pixel offset tells where it really ends.
        if (offBits >= at) count = std::min<uint64_t>(count, (offBits - at) / entry);
        if (at + count * entry > size) return false;
        for (uint64_t i = 0; i < count; ++i) {
            const uint8_t* e = d + at + i * entry;
            palette[i] = uint32_t{e[0]} | uint32_t{e[1]} << 8 | uint32_t{e[2]} << 16 | 0xFF000000u;
        }
        for (uint64_t i = count; i < 256; ++i) palette[i] = 0xFF000000u;  // out-of-range index: black
    }

    if (offBits >= size) return false;
    const uint8_t* px = d + offBits;
    const size_t avail = size - offBits;
    const uint64_t stride = ((static_cast<uint64_t>(w) * bpp + 31) / 32) * 4;
    if (!rle && stride * hh > avail) return false;

    std::vector<uint8_t> indices;
    if (rle && !DecodeRLE(px, avail, compression == kRLE4, w, hh, indices)) return false;

    std::vector<uint8_t> pixels(static_cast<size_t>(w) * hh * 4);
    bool anyAlpha = false;
    for (int y = 0; y < hh; ++y) {
        const int row = topDown ? y : hh - 1 - y;  // display row of stored row y
        uint8_t* o = pixels.data() + static_cast<size_t>(row) * w * 4;
        const uint8_t* s = rle ? nullptr : px + stride * y;
        // The kind of pixel is fixed per file: decide it once per row, not per pixel.
        if (bpp <= 8) {
            const uint8_t* runIdx = rle ? indices.data() + static_cast<size_t>(y) * w : nullptr;
            for (int x = 0; x < w; ++x, o += 4) {
                unsigned i;
                if (runIdx) i = runIdx[x];
                else if (bpp == 8) i = s[x];
                else if (bpp == 4) i = (s[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
                else i = (s[x >> 3] >> (7 - (x & 7))) & 1;
                std::memcpy(o, &palette[i], 4);
            }
        } else if (bpp == 24 || (bpp == 32 && compression == kRGB)) {
            const size_t step = bpp / 8;
            for (int x = 0; x < w; ++x, o += 4, s += step) o[0] = s[0], o[1] = s[1], o[2] = s[2], o[3] = 255;
        } else {
            for (int x = 0; x < w; ++x, o += 4) {
                uint32_t v = bpp == 16 ? U16(s + x * 2) : U32(s + x * 4);
                o[0] = cb.Get(v), o[1] = cg.Get(v), o[2] = cr.Get(v);
                o[3] = useAlpha ? ca.Get(v) : 255;
                anyAlpha |= o[3] != 0;
            }
        }
    }
    // Writers that declare an alpha mask but leave it all zero mean an opaque image.
    if (useAlpha && !anyAlpha) {
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
        useAlpha = false;
    }
    out.width = w;
    out.height = hh;
    out.hasAlpha = useAlpha;
    out.format = Format::BMP;
    out.bgra = std::move(pixels);
    return true;
}

namespace {

void Put16(std::vector<uint8_t>& v, uint32_t x) { v.push_back(x & 255), v.push_back((x >> 8) & 255); }
void Put32(std::vector<uint8_t>& v, uint32_t x) { Put16(v, x & 0xFFFF), Put16(v, x >> 16); }

// File header, info header (40 or V4 108 bytes) and colour table; rows follow.
std::vector<uint8_t> Headers(int w, int h, int bpp, const std::vector<uint32_t>& palette, bool alpha) {
    const uint32_t info = alpha ? 108 : 40;
    const uint32_t stride = ((static_cast<uint32_t>(w) * bpp + 31) / 32) * 4;
    const uint32_t image = stride * static_cast<uint32_t>(h);
    const uint32_t off = 14 + info + static_cast<uint32_t>(palette.size()) * 4;
    std::vector<uint8_t> v;
    v.push_back('B'), v.push_back('M');
    Put32(v, off + image);
    Put32(v, 0);
    Put32(v, off);
    Put32(v, info);
    Put32(v, static_cast<uint32_t>(w));
    Put32(v, static_cast<uint32_t>(h));  // positive: bottom row first
    Put16(v, 1);
    Put16(v, static_cast<uint32_t>(bpp));
    Put32(v, alpha ? kBitFields : kRGB);
    Put32(v, image);
    Put32(v, 3780);  // 96 dpi
    Put32(v, 3780);
    Put32(v, static_cast<uint32_t>(palette.size()));
    Put32(v, 0);
    if (alpha) {
        Put32(v, 0x00FF0000), Put32(v, 0x0000FF00), Put32(v, 0x000000FF), Put32(v, 0xFF000000);
        Put32(v, 0x73524742);  // 'sRGB'
        for (int i = 0; i < 12; ++i) Put32(v, 0);  // end points and gamma, unused with sRGB
    }
    for (uint32_t c : palette) Put32(v, c & 0x00FFFFFF);
    return v;
}

template <class Fill>
bool WriteBMP(FILE* f, const std::vector<uint8_t>& head, int w, int h, int bpp, Fill fill) {
    if (fwrite(head.data(), 1, head.size(), f) != head.size()) return false;
    std::vector<uint8_t> row(((static_cast<size_t>(w) * bpp + 31) / 32) * 4, 0);
    for (int y = h - 1; y >= 0; --y) {
        fill(y, row.data());
        if (fwrite(row.data(), 1, row.size(), f) != row.size()) return false;
    }
    return true;
}

}  // namespace
}  // namespace detail

bool EncodeBMP(const std::string& path, const Image& img) {
    if (!detail::ImageOk(img)) return false;
    const bool alpha = img.hasAlpha;
    const int bpp = alpha ? 32 : 24;
    const size_t w = static_cast<size_t>(img.width);
    auto head = detail::Headers(img.width, img.height, bpp, {}, alpha);
    return WriteFileAtomically(path, [&](FILE* f) {
        return detail::WriteBMP(f, head, img.width, img.height, bpp, [&](int y, uint8_t* row) {
            const uint8_t* s = img.bgra.data() + y * w * 4;
            if (alpha) {
                std::memcpy(row, s, w * 4);
                return;
            }
            for (size_t x = 0; x < w; ++x, s += 4, row += 3) row[0] = s[0], row[1] = s[1], row[2] = s[2];
        });
    });
}

bool EncodeBMPIndexed(const std::string& path, const Indexed& img) {
    if (!detail::IndexedOk(img)) return false;
    const int bpp = img.bpp == 2 ? 4 : img.bpp;
    const size_t w = static_cast<size_t>(img.width);
    std::vector<uint32_t> palette(img.paletteBGRA.begin(),
                                  img.paletteBGRA.begin() + std::min<size_t>(img.paletteBGRA.size(), 1u << bpp));
    auto head = detail::Headers(img.width, img.height, bpp, palette, false);
    return WriteFileAtomically(path, [&](FILE* f) {
        return detail::WriteBMP(f, head, img.width, img.height, bpp, [&](int y, uint8_t* row) {
            const uint8_t* s = img.index.data() + y * w;
            if (bpp == 8) {
                std::memcpy(row, s, w);
                return;
            }
            std::memset(row, 0, (w * bpp + 7) / 8);
            for (size_t x = 0; x < w; ++x) {
                if (bpp == 4) row[x >> 1] |= static_cast<uint8_t>(s[x] << ((x & 1) ? 0 : 4));
                else if (s[x]) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            }
        });
    });
}

bool EncodeGIFIndexed(const std::string&, const Indexed&) { return false; }

}  // namespace imaging

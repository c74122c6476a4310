// BMP files: reading through the drawing layer's loader, and the writer.
#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/imaging/imaging_internal.h"
#include "platform/basic/image_limits.h"
#include "platform/imaging/safe_write.h"
#include "platform/gdi/gdi.h"

namespace imaging {
namespace detail {

// The drawing layer's loader parses the file; the section is read back as straight BGRA.
bool DecodeBMP(const uint8_t* d, size_t size, Image& out) {
    // The bitmap handle is only a stepping stone: its size comes from GetObject and its pixels
    // from GetDIBits, and both GDI objects are released before the result is judged.
    gdi::BitmapFileInfo info;
    gdi::HBITMAP bmp = gdi::LoadBitmapFromMemory(d, size, &info);
    if (!bmp) return false;
    gdi::BITMAP bm;
    gdi::GetObject(bmp, sizeof bm, &bm);
    gdi::BITMAPINFO bi{};
    bi.bmiHeader.biWidth = bm.bmWidth;
    // A negative height asks for rows top first, the order the writers in this file index Image
    // rows by.
    bi.bmiHeader.biHeight = -bm.bmHeight;
    bi.bmiHeader.biBitCount = 32;
    std::vector<uint8_t> pixels(size_t(bm.bmWidth) * size_t(bm.bmHeight) * 4);
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    int lines = gdi::GetDIBits(dc, bmp, 0, unsigned(bm.bmHeight), pixels.data(), &bi, gdi::DIB_RGB_COLORS);
    gdi::DeleteDC(dc);
    gdi::DeleteObject(bmp);
    // Fewer lines than the bitmap is high means a partial read, which is refused while out is
    // still untouched.
    if (lines != bm.bmHeight) return false;
    // Only an alpha mask makes the fourth byte alpha; plain 32-bit files carry none.
    if (!info.alphaChannel)
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    out.width = bm.bmWidth;
    out.height = bm.bmHeight;
    out.hasAlpha = info.alphaChannel;
    out.format = Format::BMP;
    out.bgra = std::move(pixels);
    return true;
}

namespace {

// Low byte first, whatever the host's byte order: 0x1234 goes out as 34 12. Put32 relies on this
// and sends the low half first.
void Put16(std::vector<uint8_t>& v, uint32_t x) { v.push_back(x & 255), v.push_back((x >> 8) & 255); }
void Put32(std::vector<uint8_t>& v, uint32_t x) { Put16(v, x & 0xFFFF), Put16(v, x >> 16); }

// File header, info header (40 or V4 108 bytes) and colour table; rows follow.
std::vector<uint8_t> Headers(int w, int h, int bpp, const std::vector<uint32_t>& palette, bool alpha) {
    const uint32_t info = alpha ? 108 : 40;
    const uint32_t stride = basic::DibRowBytes(w, bpp);
    const uint32_t image = stride * static_cast<uint32_t>(h);
    // Offset of the first row from the start of the file: 14 + 40 = 54 for 24-bit, 14 + 108 = 122
    // with alpha, 14 + 40 + 1024 = 1078 for 8-bit with 256 colours.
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
    // The four masks written further down count only under BI_BITFIELDS.
    Put32(v, alpha ? gdi::BI_BITFIELDS : gdi::BI_RGB);
    Put32(v, image);
    Put32(v, 3780);  // 96 dpi
    Put32(v, 3780);
    // The true number of table entries must be stated, since a reader takes 0 to mean a full table
    // and would look for the rows too far on.
    Put32(v, static_cast<uint32_t>(palette.size()));
    Put32(v, 0);
    if (alpha) {
        // Red, green, blue and alpha masks. Read as little-endian words they match bytes in B, G,
        // R, A order, so EncodeBMP can copy its rows unchanged.
        Put32(v, 0x00FF0000), Put32(v, 0x0000FF00), Put32(v, 0x000000FF), Put32(v, 0xFF000000);
        Put32(v, 0x73524742);  // 'sRGB'
        // Twelve words fill the header exactly: 40 + 16 for the masks + 4 for the colour space +
        // 48 = 108.
        for (int i = 0; i < 12; ++i) Put32(v, 0);  // end points and gamma, unused with sRGB
    }
    for (uint32_t c : palette) Put32(v, c & 0x00FFFFFF);
    return v;
}

// Calls fill once for each row from the last to the first, as the positive height in the header
// demands. y counts from the top of the image, and a short write ends the work with false.
template <class Fill>
bool WriteBMP(FILE* f, const std::vector<uint8_t>& head, int w, int h, int bpp, Fill fill) {
    if (fwrite(head.data(), 1, head.size(), f) != head.size()) return false;
    // One buffer serves all rows. It starts zeroed, so any bytes fill leaves alone after the last
    // pixel go out as 0.
    std::vector<uint8_t> row(basic::DibRowBytes(w, bpp), 0);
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
            // w is a size_t, so the product is computed in that type and not in int.
            const uint8_t* s = img.bgra.data() + y * w * 4;
            if (alpha) {
                std::memcpy(row, s, w * 4);
                return;
            }
            // The source steps four bytes and the row three, which drops the unused fourth byte.
            for (size_t x = 0; x < w; ++x, s += 4, row += 3) row[0] = s[0], row[1] = s[1], row[2] = s[2];
        });
    });
}

bool EncodeBMPIndexed(const std::string& path, const Indexed& img) {
    if (!detail::IndexedOk(img)) return false;
    // Two-bit images are stored with 4 bits a pixel; the index values stay the same.
    const int bpp = img.bpp == 2 ? 4 : img.bpp;
    const size_t w = static_cast<size_t>(img.width);
    // The table may not exceed what the depth can address, 16 entries at 4 bits. A shorter palette
    // stays short, and Headers records its real size.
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
            // The packing below only sets bits, so what the previous row left must go first. Five
            // pixels at 4 bits clear (20 + 7) / 8 = 3 bytes.
            std::memset(row, 0, (w * bpp + 7) / 8);
            for (size_t x = 0; x < w; ++x) {
                // The left pixel takes the high half: indexes 3 and 10 give 0x3A. At 1 bit, pixel
                // 10 sets 0x80 >> 2 = 0x20 in byte 1.
                if (bpp == 4) row[x >> 1] |= static_cast<uint8_t>(s[x] << ((x & 1) ? 0 : 4));
                else if (s[x]) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            }
        });
    });
}

namespace {
// A static inside the function is built on first use, so an encoder can be installed even during
// start-up of other static objects.
GIFIndexedEncoder& GIFEncoder() {
    static GIFIndexedEncoder encoder;
    return encoder;
}
GIFImageEncoder& GIFFullColourEncoder() {
    static GIFImageEncoder encoder;
    return encoder;
}
}  // namespace

// Installing an empty function takes GIF writing away again: EncodeGIF then returns false.
void SetGIFImageEncoder(GIFImageEncoder encoder) { GIFFullColourEncoder() = std::move(encoder); }

bool EncodeGIF(const std::string& path, const Image& img) {
    const GIFImageEncoder& encoder = GIFFullColourEncoder();
    if (!encoder || !detail::ImageOk(img)) return false;
    // The encoder is foreign code; whatever it throws becomes a plain false for the caller.
    try {
        return encoder(path, img);
    } catch (...) {
        return false;
    }
}

void SetGIFIndexedEncoder(GIFIndexedEncoder encoder) { GIFEncoder() = std::move(encoder); }

bool EncodeGIFIndexed(const std::string& path, const Indexed& img) {
    const GIFIndexedEncoder& encoder = GIFEncoder();
    if (!encoder || !detail::IndexedOk(img)) return false;
    try {
        return encoder(path, img);
    } catch (...) {
        return false;
    }
}

}  // namespace imaging

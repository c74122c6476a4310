// Conversions between decoded images and bitmaps shared by the command-line bench tools.
#pragma once

#include <cctype>
#include <cstring>
#include <string>

#include "core/clsDIB.h"
#include "platform/imaging/imaging.h"

namespace bench_util {

// Decoded rows are top-down; the bitmap keeps memory row 0 at the bottom.
inline bool ToDIB(const imaging::Image& img, clsDIB& d) {
    // At 32 bits a row is exactly width * 4 bytes with no padding, so one rowBytes serves as the
    // stride on both sides. With a height of 3, picture row 0 goes to memory row 2.
    if (!d.CreateBlankDIB(img.width, img.height, 32, 0xFFFFFF)) return false;
    const size_t rowBytes = size_t(img.width) * 4;
    for (int y = 0; y < img.height; ++y)
        std::memcpy(d.DIBBitsPtr() + size_t(img.height - 1 - y) * rowBytes, img.bgra.data() + size_t(y) * rowBytes,
                    rowBytes);
    return true;
}

// The way back from ToDIB. It copies four bytes per pixel, so d must still be a 32-bit bitmap. The
// fourth byte becomes 255 whatever the bitmap holds there, so the result is opaque.
inline bool FromDIB(clsDIB& d, imaging::Image& img) {
    img.width = d.DIBWidth();
    img.height = d.DIBHeight();
    img.hasAlpha = false;
    const size_t rowBytes = size_t(img.width) * 4;
    img.bgra.resize(rowBytes * img.height);
    for (int y = 0; y < img.height; ++y) {
        uint8_t* out = img.bgra.data() + size_t(y) * rowBytes;
        std::memcpy(out, d.DIBBitsPtr() + size_t(img.height - 1 - y) * size_t(d.BytesPerScanline()), rowBytes);
        for (size_t i = 3; i < rowBytes; i += 4) out[i] = 255;
    }
    return true;
}

// Only s is lowered, so tail must be given in lower case: "A.JPG" matches ".jpg".
inline bool EndsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
    return true;
}

}  // namespace bench_util

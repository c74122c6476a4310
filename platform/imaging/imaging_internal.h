// Shared pieces of the codecs of the imaging library.
#pragma once

#include <cstdio>

#include "platform/imaging/imaging.h"

namespace imaging::detail {

// True when w x h is a size the decoders accept (checked in 64 bits).
inline bool SizeOk(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// Decoders into a fresh image; they fill every field of `out` and return false on any fault.
bool DecodePNG(const uint8_t* data, size_t size, Image& out);
bool DecodeJPEG(const uint8_t* data, size_t size, Image& out);
bool DecodeTIFF(const uint8_t* data, size_t size, Image& out);
bool DecodeBMP(const uint8_t* data, size_t size, Image& out);
// The same JPEG and PNG decoders into a sink; `hasAlpha` receives what Image::hasAlpha would.
bool DecodeJPEGInto(const uint8_t* data, size_t size, PixelSink& sink);
bool DecodePNGInto(const uint8_t* data, size_t size, PixelSink& sink, bool* hasAlpha);
// The same from an open file (at its start, `size` bytes long), read as the decoder goes.
bool DecodeJPEGFileInto(std::FILE* file, PixelSink& sink);
// The JPEG decoder at the DCT's reduced sizes (DecodeFileIntoReduced).
bool DecodeJPEGFileIntoReduced(std::FILE* file, PixelSink& sink, ReducedSize& reduce);
bool DecodePNGFileInto(std::FILE* file, uint64_t size, PixelSink& sink, bool* hasAlpha);

// The sink behind the Image decoders: the pixels in one buffer, top row first.
class BufferSink : public PixelSink {
public:
    explicit BufferSink(std::vector<uint8_t>& pixels) : pixels_(pixels) {}
    bool Begin(int width, int height, bool) override {
        pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        stride_ = static_cast<size_t>(width) * 4;
        width_ = width, height_ = height;
        return true;
    }
    uint8_t* Row(int y) override { return pixels_.data() + static_cast<size_t>(y) * stride_; }
    int width_ = 0, height_ = 0;

private:
    std::vector<uint8_t>& pixels_;
    size_t stride_ = 0;
};

// An image is well-formed when its size is acceptable and its buffer holds width*height*4 bytes.
inline bool ImageOk(const Image& img) {
    return SizeOk(img.width, img.height) &&
           img.bgra.size() == static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4;
}

// Rows are well-formed when their size is acceptable, they exist and do not overlap.
inline bool RowsOk(const PixelRows& r) {
    return SizeOk(r.width, r.height) && r.row0 &&
           (r.stride >= 0 ? r.stride : -r.stride) >= static_cast<ptrdiff_t>(r.width) * 4;
}

// An opaque image's pixels as rows.
inline PixelRows RowsOf(const Image& img) {
    return PixelRows{img.width, img.height, img.bgra.data(), static_cast<ptrdiff_t>(img.width) * 4};
}

inline const uint8_t* RowAt(const PixelRows& r, int y) { return r.row0 + static_cast<ptrdiff_t>(y) * r.stride; }

// An indexed image is well-formed when bpp is 1, 2, 4 or 8, the buffer holds one byte per pixel,
// the palette has 1..256 entries and every index is below 2^bpp.
bool IndexedOk(const Indexed& img);

// Palette conversion for TIFF depths 1 and 8 of a true-colour image.
Indexed ToIndexed(const Image& img, int depth);

inline uint8_t Luma(uint32_t bgr) {
    unsigned b = bgr & 255, g = (bgr >> 8) & 255, r = (bgr >> 16) & 255;
    return static_cast<uint8_t>((r * 299 + g * 587 + b * 114 + 500) / 1000);
}

}  // namespace imaging::detail

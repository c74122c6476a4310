// The largest image any part of the program makes or reads: every decoder and every window
// checks a size read from a file or typed by the user against these before allocating.
#pragma once

#include <cstdint>

namespace basic {

constexpr int64_t kMaxImageSide = 32760;
constexpr int64_t kMaxImagePixels = 25000000;

// Both sides 1 to 32,760 and at most 25,000,000 pixels.
// What the loaders say of an image past those limits, and of a file that gave no image.
inline constexpr const char* kTooLargeText = "Incoming image exceeds max size allowed.";
inline constexpr const char* kNoImageText = "Failed to retrieve incoming image";

constexpr bool ImageSizeAllowed(int64_t w, int64_t h) {
    return w >= 1 && h >= 1 && w <= kMaxImageSide && h <= kMaxImageSide && w * h <= kMaxImagePixels;
}

// Bytes in one row of a device-independent bitmap of that width: rows are padded to 32 bits.
constexpr int64_t DibRowBytes(int64_t width, int64_t bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

}  // namespace basic

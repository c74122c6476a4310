// JPEG and PNG files decoded as the paint document keeps its image, on any thread: the pixels in a
// section of their own, with the undo base snapshot written meanwhile; and the picture named at
// start-up decoded ahead, while the splash shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gdi/gdi.h"

class clsDIB;
namespace imaging {
struct Image;
}

// A decoded picture: a 32-bit bottom-up section, rows width * 4 bytes apart, each pixel composited
// over the back colour (the fourth byte 0), and the snapshot file that holds exactly these pixels.
// What it still holds when it goes (section, file) goes with it.
class DecodedPicture {
public:
    DecodedPicture() = default;
    ~DecodedPicture() { Clear(); }
    DecodedPicture(const DecodedPicture&) = delete;
    DecodedPicture& operator=(const DecodedPicture&) = delete;
    DecodedPicture(DecodedPicture&& o) noexcept { *this = std::move(o); }
    DecodedPicture& operator=(DecodedPicture&& o) noexcept;

    gdi::HBITMAP section = nullptr;
    int32_t width = 0, height = 0;
    bool alphaVaries = false;  // its alpha was neither all 0 nor all 255 (before compositing)
    std::string base;          // the undo base snapshot, "" when none was made

    // The section and the file are the caller's now.
    gdi::HBITMAP ReleaseSection();
    std::string ReleaseBase();
    void Clear();
};

// One pixel as the document keeps it: composited over the colour bb, bg, br (alpha at full
// opacity), with `cut` the pixels of alpha up to cutOff in that colour itself, the fourth byte 0.
inline uint32_t KeptPixel(uint32_t px, uint32_t bb, uint32_t bg, uint32_t br, bool cut, int32_t cutOff) {
    const uint32_t a = px >> 24;
    if (cut && int32_t(a) <= cutOff) return bb | bg << 8 | br << 16;
    if (a == 255) return px & 0xFFFFFFu;
    const uint32_t ia = 255 - a;
    return ((px & 0xFF) * a + bb * ia + 127) / 255 | (((px >> 8) & 0xFF) * a + bg * ia + 127) / 255 << 8 |
           (((px >> 16) & 0xFF) * a + br * ia + 127) / 255 << 16;
}

// A decoded image (straight blue, green, red, alpha, line 0 at the top) made the document's 32-bit
// bitmap in one pass, each pixel as KeptPixel keeps it over `back`, as DecodePicture makes a JPEG's.
// False for an empty or short image, or when the bitmap cannot be made.
bool PutDecodedImage(const imaging::Image& img, clsDIB& dib, uint32_t back);

// Decodes a JPEG or PNG file (any other format the imaging layer reads, through a copy): every
// pixel composited over `back` (0x00BBGGRR), with alpha that varies and cutOff > 0 the pixels of
// alpha up to cutOff in `back` itself. sizeOk is asked once the size is known, on the calling
// thread, and may refuse it. With a basePath the snapshot is written there as rows are finished.
// False on any failure, and `out` is then empty.
bool DecodePicture(const std::string& path, uint32_t back, int32_t cutOff,
                   const std::function<bool(int32_t, int32_t)>& sizeOk, const std::string& basePath,
                   DecodedPicture& out);

// ---- Decoded ahead ----
// Starts decoding `path` on a second thread as the loader will ask for it: a JPEG file (by name and
// content) over white with no cut-off, a PNG file (by name, JPEG or PNG content) over white with
// the cut-off 25; nothing for other files. Its snapshot goes into workFolder.
void DecodeAhead(const std::string& path, const std::string& workFolder);
// The picture decoded ahead when it is path's, decoded with these values, and the file has not
// changed since; waits for the decode to end. False otherwise (the ahead decode is then dropped).
bool TakeDecodedAhead(const std::string& path, uint32_t back, int32_t cutOff, DecodedPicture& out);
// Ends an ahead decode nobody took (waits for it), and frees what it made.
void DropDecodedAhead();

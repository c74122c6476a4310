// TGA writing: 24-bit, 32-bit with the caller's alpha and 8-bit with an optimal palette, rows
// bottom first, optional run-length packets, the TGA 2.0 footer; files replaced atomically.
#include "codecs/clsTGA.h"
#include "platform/basic/image_limits.h"

#include "platform/imaging/safe_write.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {


// Turns the picture in a device context into a TGA file. Each SaveTGA variant copies the picture
// into WorkImage_ through GrabRows, builds a tightly packed pixel vector and hands it to
// WriteTGAFile, which compresses if asked, builds the header and writes the parts in order. The
// 8-bit path must also fill ColorMapBuffer_ before that call and empties it afterwards.
// Compression replaces the pixel vector only when the packets come out smaller; otherwise the
// pixels go out raw and ToCompress_ is cleared, so that header and data agree.
template <int B>
inline uint32_t Key(const uint8_t* p) {
    if constexpr (B == 1) return p[0];
    else if constexpr (B == 2) return uint32_t(p[0]) | uint32_t(p[1]) << 8;
    else if constexpr (B == 3) return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    else {
        uint32_t v;
        // Copying avoids a misaligned 32-bit read. Host byte order does not matter, because keys
        // are only compared for equality.
        std::memcpy(&v, p, 4);
        return v;
    }
}

// Packets row by row into o; gives up (false) as soon as they reach stop bytes.
template <int B>
bool EncodeRows(const uint8_t* src, int32_t w, int32_t h, uint8_t* o, size_t stop, size_t& d) {
    // The pending packet starts at pixel s; Undecided means it holds one pixel so far. Row A A B C
    // C: i=1 gives Run, i=2 writes a run of 2 and starts Raw at B, i=4 writes B alone and backs s
    // up to the first C, and the end of the row writes a run of 2.
    enum State { Undecided, Raw, Run };
    const size_t rowBytes = size_t(w) * B;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = src + size_t(y) * rowBytes;
        auto raw = [&](int32_t s, int32_t n) {
            o[d++] = uint8_t(n - 1);
            std::memcpy(o + d, row + size_t(s) * B, size_t(n) * B);
            d += size_t(n) * B;
        };
        auto run = [&](int32_t s, int32_t n) {
            // The high bit marks a run and the low seven bits hold the count less one: 2 pixels
            // give 129, 128 pixels give 255.
            o[d++] = uint8_t(128 + n - 1);
            std::memcpy(o + d, row + size_t(s) * B, B);
            d += B;
        };
        int32_t s = 0, limit = 128;
        State state = Undecided;
        // Needs at least one pixel per row, which EncodeRLETGA checks.
        uint32_t prev = Key<B>(row);
        for (int32_t i = 1; i < w; ++i) {
            const uint32_t cur = Key<B>(row + size_t(i) * B);
            bool closed = false;
            if (cur == prev) {
                if (state == Raw) {
                    // The previous pixel belongs to the new run, so the raw packet stops before
                    // it. Right after a run closes, that pixel may be the only one pending, and
                    // then there is nothing to write.
                    if (i - 1 - s >= 1) raw(s, i - 1 - s);
                    s = i - 1;
                    state = Run;
                    closed = true;
                } else if (state == Undecided) {
                    state = Run;
                }
            } else {
                if (state == Run) {
                    run(s, i - s);
                    s = i;
                    state = Raw;
                    closed = true;
                } else if (state == Undecided) {
                    state = Raw;
                }
            }
            if (closed) {
                // Keeps limit at 128 pixels past the new start, the most a packet can count.
                limit = s + 128;
            } else if (i == limit) {
                // Pixels s to i-1 are exactly 128 here, so the packet is full and pixel i opens
                // the next one.
                if (state == Run) run(s, 128);
                else raw(s, 128);
                s = i;
                // No later pixel will decide the state of a last pixel, and the flush after the
                // loop skips Undecided, so it is marked Raw to be written.
                state = i == w - 1 ? Raw : Undecided;
                limit = i + 128;
            }
            prev = cur;
            // One step adds at most one packet, so checking after each step bounds the overshoot
            // to the spare room in the buffer.
            if (d >= stop) return false;
        }
        if (state == Run) run(s, w - s);
        else if (state == Raw) raw(s, w - s);
        if (d >= stop) return false;
    }
    return true;
}

}  // namespace

// ---- writing ----

bool clsTGA::EncodeRLETGA(std::vector<uint8_t>& ioData, int32_t inWidth, int32_t inHeight, int32_t inBits) {
    const int32_t e = inBits / 8;
    if (e < 1 || e > 4 || inWidth < 1 || inHeight < 1) return false;
    const size_t raw = size_t(inWidth) * size_t(inHeight) * size_t(e);
    // The minimum of 3 keeps the stop value raw - 1 at 2 or more.
    if (ioData.size() != raw || raw < 3) return false;
    // A packet is at most 1 + 128 x 4 bytes, so stopping at raw - 1 never writes past the buffer.
    std::unique_ptr<uint8_t[]> out(new uint8_t[raw + 1 + 128 * 4]);
    size_t d = 0;
    bool ok = false;
    switch (e) {
    case 1: ok = EncodeRows<1>(ioData.data(), inWidth, inHeight, out.get(), raw - 1, d); break;
    case 2: ok = EncodeRows<2>(ioData.data(), inWidth, inHeight, out.get(), raw - 1, d); break;
    case 3: ok = EncodeRows<3>(ioData.data(), inWidth, inHeight, out.get(), raw - 1, d); break;
    default: ok = EncodeRows<4>(ioData.data(), inWidth, inHeight, out.get(), raw - 1, d); break;
    }
    // Rows one pixel wide never leave Undecided and write nothing, so d stays 0 and the image
    // counts as not compressible. On failure ioData is untouched.
    if (!ok || d <= 1) return false;
    ioData.assign(out.get(), out.get() + d);
    return true;
}

// Leaves the copy in WorkImage_ for the caller to read and then clear.
bool clsTGA::GrabRows(gdi::HDC inHDC, int32_t inW, int32_t inH) {
    WorkImage_.ClearUp();
    if (!inHDC || !basic::ImageSizeAllowed(inW, inH)) return false;
    if (!WorkImage_.CreateBlankDIB(inW, inH, 32, 0xFFFFFF, false)) return false;
    gdi::BitBlt(WorkImage_.DIBhDC(), 0, 0, inW, inH, inHDC, 0, 0, gdi::SRCCOPY);
    return true;
}

bool clsTGA::SaveTGA(const std::string& inFileSpec, gdi::HDC inHDC, int32_t inW, int32_t inH) {
    std::vector<uint8_t> pixels;
    try {
        if (!GrabRows(inHDC, inW, inH)) return false;
        // The work bitmap is bottom-up with unpadded 4-byte pixels: its memory is the file's row order.
        const uint8_t* src = WorkImage_.DIBBitsPtr();
        const size_t n = size_t(inW) * size_t(inH);
        pixels.resize(n * 3);
        uint8_t* dst = pixels.data();
        for (size_t i = 0; i < n; ++i) {
            // Keeps the first three bytes of each pixel in their order and drops the fourth.
            dst[3 * i] = src[4 * i];
            dst[3 * i + 1] = src[4 * i + 1];
            dst[3 * i + 2] = src[4 * i + 2];
        }
        WorkImage_.ClearUp();
    } catch (...) {
        WorkImage_.ClearUp();
        return false;
    }
    return WriteTGAFile(inFileSpec, pixels, inW, inH, 24);
}

bool clsTGA::SaveTGA_32BPP(const std::string& inFileSpec, gdi::HDC inHDC, int32_t inW, int32_t inH,
                           const ByteArray2D& inAlpha) {
    // Checked before the copy, since the loop below indexes the alpha by pixel number alone.
    if (!inAlpha.Allocated() || inAlpha.width != inW || inAlpha.height != inH ||
        inAlpha.data.size() != size_t(inW) * size_t(inH))
        return false;
    std::vector<uint8_t> pixels;
    try {
        if (!GrabRows(inHDC, inW, inH)) return false;
        const size_t n = size_t(inW) * size_t(inH);
        pixels.assign(WorkImage_.DIBBitsPtr(), WorkImage_.DIBBitsPtr() + n * 4);
        WorkImage_.ClearUp();
        const uint8_t* a = inAlpha.data.data();
        uint8_t* p = pixels.data();
        // Alpha is matched to the pixels in memory order without a flip, so its first row goes
        // with the bottom row of the picture.
        for (size_t i = 0; i < n; ++i) p[4 * i + 3] = a[i];
    } catch (...) {
        WorkImage_.ClearUp();
        return false;
    }
    return WriteTGAFile(inFileSpec, pixels, inW, inH, 32);
}

bool clsTGA::SaveTGA_8BPP(const std::string& inFileSpec, gdi::HDC inHDC, int32_t inW, int32_t inH) {
    std::vector<uint8_t> pixels;
    try {
        if (!GrabRows(inHDC, inW, inH)) return false;
        // Upside down, so that the palette and the dither see the picture as the format stores it.
        {
            uint32_t* px = reinterpret_cast<uint32_t*>(WorkImage_.DIBBitsPtr());
            // Swaps rows from both ends inwards; with 5 rows, 0 and 4 then 1 and 3 trade places
            // and row 2 stays.
            for (int32_t a = 0, b = inH - 1; a < b; ++a, --b)
                std::swap_ranges(px + size_t(a) * inW, px + size_t(a + 1) * inW, px + size_t(b) * inW);
        }
        std::vector<uint8_t> colours;
        // The throw sends a failed reduction through the same cleanup as an exception.
        if (!ReduceTo256Colours(WorkImage_, Pal_, PalDither_, colours, pixels, size_t(inW))) throw 0;
        // WriteTGAFile insists on 768 bytes, so a palette with fewer than 256 colours is padded
        // with black.
        ColorMapBuffer_.assign(768, 0);
        for (size_t i = 0; i < colours.size() / 4; ++i) {
            ColorMapBuffer_[3 * i] = colours[4 * i];
            ColorMapBuffer_[3 * i + 1] = colours[4 * i + 1];
            ColorMapBuffer_[3 * i + 2] = colours[4 * i + 2];
        }
    } catch (...) {
        WorkImage_.ClearUp();
        Pal_.ClearUp();
        ColorMapBuffer_.clear();
        return false;
    }
    const bool ok = WriteTGAFile(inFileSpec, pixels, inW, inH, 8);
    ColorMapBuffer_.clear();
    return ok;
}

bool clsTGA::WriteTGAFile(const std::string& inFileSpec, std::vector<uint8_t>& ioPixels, int32_t inW, int32_t inH,
                          int32_t inBits) {
    if (inBits != 8 && inBits != 24 && inBits != 32) return false;
    if (inFileSpec.empty() || ioPixels.size() != size_t(inW) * size_t(inH) * size_t(inBits / 8)) return false;
    if (inBits == 8 && ColorMapBuffer_.size() != 768) return false;
    try {
        if (ToCompress_) {
            // Inputs under 101 bytes are not tried. On success ioPixels now holds packets, so its
            // size no longer follows from the dimensions.
            if (ioPixels.size() < 101 || !EncodeRLETGA(ioPixels, inW, inH, inBits)) ToCompress_ = false;
        }
        uint8_t h[18] = {};
        h[1] = inBits == 8 ? 1 : 0;
        // Gives 1 for palette and 2 for true colour, or 9 and 10 when run-length packed.
        h[2] = uint8_t((inBits == 8 ? 1 : 2) + (ToCompress_ ? 8 : 0));
        if (inBits == 8) {
            h[5] = 0;  // 256 entries
            h[6] = 1;
            h[7] = 24;
        }
        // Sizes are stored low byte first: a width of 640 becomes 128, 2.
        h[12] = uint8_t(inW);
        h[13] = uint8_t(inW >> 8);
        h[14] = uint8_t(inH);
        h[15] = uint8_t(inH >> 8);
        h[16] = uint8_t(inBits);
        h[17] = inBits == 32 ? 8 : 0;
        static const uint8_t footer[26] = {0,   0,   0,   0,   0,   0,   0,   0,   'T', 'R', 'U', 'E', 'V',
                                           'I', 'S', 'I', 'O', 'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};
        return imaging::WriteFileAtomically(inFileSpec, [&](std::FILE* f) {
            // The order is fixed by the format: header, colour map, pixels, footer. Any short
            // write makes the callback return false.
            if (std::fwrite(h, 1, 18, f) != 18) return false;
            if (inBits == 8 && std::fwrite(ColorMapBuffer_.data(), 1, 768, f) != 768) return false;
            if (!ioPixels.empty() && std::fwrite(ioPixels.data(), 1, ioPixels.size(), f) != ioPixels.size())
                return false;
            return std::fwrite(footer, 1, 26, f) == 26;
        });
    } catch (...) {
        return false;
    }
}

// (end of writing)

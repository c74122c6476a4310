// The optional imaging library: decodes and encodes image files and resizes pixel buffers.
// It works on plain buffers (no bitmap class); the callers above wrap the results in their bitmaps.
#pragma once

#include "platform/basic/image_limits.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace imaging {

// Every decoder rejects images larger than this before allocating anything.
constexpr int kMaxSide = int(basic::kMaxImageSide);
constexpr int64_t kMaxPixels = basic::kMaxImagePixels;

// Callers ask Available() before taking the path through this library; a test switches it off so
// that their paths without it run. The primitives below keep working either way (the picture loader
// relies on the BMP and JPEG readers whatever the switch says).
bool Available();
void SetAvailable(bool on);

enum class Format { Unknown, BMP, GIF, JPEG, PNG, TIFF };

// Straight (not premultiplied) blue, green, red, alpha; row 0 is the top row, rows are width*4 bytes.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> bgra;
    bool hasAlpha = false;       // the file had an alpha channel or a transparent colour
    Format format = Format::Unknown;  // what it was decoded from
    bool Empty() const { return width <= 0 || height <= 0; }
};

// The format by the first bytes (BMP "BM", GIF87a/89a, JPEG FF D8 FF, PNG signature, TIFF II*/MM*).
Format Sniff(const uint8_t* data, size_t size);

// Decodes the first image of a BMP, PNG, JPEG, TIFF or GIF file (GIF through the installed GIF
// decoder, false without one). On failure `out` is left untouched.
bool DecodeFile(const std::string& path, Image& out);
bool DecodeBytes(const uint8_t* data, size_t size, Image& out);

// Where a decoder puts the pixels of one image, for a caller that keeps them in memory of its
// own instead of an Image. Its functions must not throw.
class PixelSink {
public:
    virtual ~PixelSink() = default;
    // The size, once the header is read and the size checked; `opaque` promises that every alpha
    // byte will be 255. False refuses the image: the decode then fails.
    virtual bool Begin(int width, int height, bool opaque) = 0;
    // Where image row y (0 the top) goes: width * 4 bytes of straight BGRA.
    virtual uint8_t* Row(int y) = 0;
    // Row y holds its final pixels. Each row once, top first, as soon as it is complete.
    virtual void RowDone(int y) { (void)y; }
};

// Decodes what DecodeFile decodes, into the sink: JPEG and PNG straight into its rows, the other
// formats through an Image copied into them. False on any failure, when rows may be partly
// written. `format` receives what the file was.
bool DecodeFileInto(const std::string& path, PixelSink& sink, Format* format = nullptr);

// The same for a picture that is only shown small (a thumbnail): a JPEG comes at 1/2, 1/4 or 1/8
// of its size by the DCT's own scaling, the smallest of them that still covers minWidth x
// minHeight, which is many times faster than the whole picture; other formats come whole. The
// file's own size goes into fullWidth and fullHeight (the sink's size where it was not reduced).
struct ReducedSize {
    int minWidth = 1, minHeight = 1;
    int fullWidth = 0, fullHeight = 0;
};
bool DecodeFileIntoReduced(const std::string& path, PixelSink& sink, ReducedSize& reduce, Format* format = nullptr);

// Draws img onto a 32-bit BGRA surface: each colour byte becomes the image composited over the
// surface's colour, c = round((s*a + d*(255-a)) / 255), and the fourth byte becomes a, where a is
// the image's alpha scaled by opacity (0..1). dstRow0 is display row 0; dstStride may be negative
// for bottom-up surfaces. Clipped to the surface.
void DrawOnto(const Image& img, uint8_t* dstRow0, ptrdiff_t dstStride, int dstW, int dstH, int x = 0,
              int y = 0, double opacity = 1.0);

// Encoders write through a temporary file and replace `path` only on success. False on any failure
// (bad image, folder missing, disk full); the old file is then left as it was.
bool EncodeJPEG(const std::string& path, const Image& img, int quality);  // quality 1..100; alpha dropped
bool EncodePNG(const std::string& path, const Image& img);                // RGBA when img.hasAlpha, else RGB
// depth 24: RGB; 32: RGB + unassociated alpha; 8: palette (exact when the image has at most 256
// colours, else the 6x6x6 colour cube); 1: black and white by luminance >= 128. LZW in every case.
bool EncodeTIFF(const std::string& path, const Image& img, int depth);
bool EncodeBMP(const std::string& path, const Image& img);  // 24-bit, or 32-bit with alpha mask when img.hasAlpha

// 32-bit pixels where they lie, as in a bitmap's memory: blue, green, red and a fourth byte that
// is not read. row0 is the top row; stride is the step to the next row down (negative for
// bottom-up memory). The encoders below read the rows in place and write the same file as their
// twins above write for an opaque Image of these pixels.
struct PixelRows {
    int width = 0, height = 0;
    const uint8_t* row0 = nullptr;
    ptrdiff_t stride = 0;
};
bool EncodeJPEG(const std::string& path, const PixelRows& rows, int quality);
bool EncodePNG(const std::string& path, const PixelRows& rows);  // RGB
bool EncodeTIFF(const std::string& path, const PixelRows& rows);  // depth 24

// A palette image: one index byte per pixel, row 0 at the top; bpp is the depth to write (1, 2, 4 or
// 8; every index must fit it). Palette entries are 0x00RRGGBB as in a colour table (blue in the low
// byte); their fourth byte is ignored, since colour tables carry 0 there.
struct Indexed {
    int width = 0, height = 0, bpp = 8;
    std::vector<uint8_t> index;
    std::vector<uint32_t> paletteBGRA;
};
bool EncodePNGIndexed(const std::string& path, const Indexed& img);   // bit depth = bpp (1, 2, 4, 8)
// bpp 1: bilevel, min-is-black when entry 0 is the darker of entries 0 and 1 (a missing entry 1 is
// black), else min-is-white; the bit is the index either way. Other depths: an 8-bit palette image.
bool EncodeTIFFIndexed(const std::string& path, const Indexed& img);
bool EncodeBMPIndexed(const std::string& path, const Indexed& img);   // 1, 4 or 8 bits (2 is written as 4)
// GIF goes through the program's own codec, which sits above this layer and installs itself with
// SetGIFIndexedEncoder; without an encoder installed this is false. Bad images are refused first.
bool EncodeGIFIndexed(const std::string& path, const Indexed& img);
using GIFIndexedEncoder = std::function<bool(const std::string& path, const Indexed& img)>;
void SetGIFIndexedEncoder(GIFIndexedEncoder encoder);  // an empty function removes it
// Full-colour images as GIF: the installed encoder reduces them to a palette first.
bool EncodeGIF(const std::string& path, const Image& img);
using GIFImageEncoder = std::function<bool(const std::string& path, const Image& img)>;
void SetGIFImageEncoder(GIFImageEncoder encoder);
// The first image of a GIF on its logical screen; transparent pixels get alpha 0.
using GIFDecoder = std::function<bool(const uint8_t* data, size_t size, Image& out)>;
void SetGIFDecoder(GIFDecoder decoder);

enum class Filter { Nearest, Bicubic };
// Resizes straight BGRA. Nearest: source index floor((i + 0.5) * sw / dw), pixels copied as they are.
// Bicubic: Keys kernel a = -0.5 over pixel centres at i + 0.5, edges clamped, computed on
// premultiplied alpha so that colour under transparent pixels does not bleed; when shrinking the
// kernel is widened by the scale factor so that every source pixel contributes. Transparent
// result pixels are 0, 0, 0, 0. Without src.hasAlpha the fourth bytes are not read (surface fills
// leave 0 there): the image counts as opaque and bicubic results get 255. out.hasAlpha = src.hasAlpha.
bool Resize(const Image& src, int dw, int dh, Filter f, Image& out);

}  // namespace imaging

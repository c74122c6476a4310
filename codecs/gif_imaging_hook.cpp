// The GIF reader and writer installed into the imaging layer.
#include "codecs/gif_imaging_hook.h"

#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "platform/imaging/imaging.h"

#include <cstring>

namespace {

// Row y from the top of a bitmap, whichever way it is stored.
const uint8_t* TopRow(clsDIB& d, int y) {
    // A positive biHeight means the bottom line comes first in memory, so the count is turned
    // round: in a bitmap of 10 rows, y 0 is stored row 9. With a negative height y is used as it
    // stands.
    const bool bottomUp = d.DIBHeader().biHeight > 0;
    const int stored = bottomUp ? d.DIBHeight() - 1 - y : y;
    return d.DIBBitsPtr() + size_t(stored) * size_t(d.BytesPerScanline());
}

// Expects the top row first in `index`, with rows `stride` bytes apart. The palette goes to the
// writer beside the bitmap and is not set as the bitmap's own colour table.
bool SaveIndices(const std::string& path, int w, int h, const uint8_t* index, size_t stride, clsPal& pal) {
    clsDIB dib;
    if (!dib.CreateBlankDIB(w, h, 8, 0xFFFFFF)) return false;
    // Row by row, because the bitmap's scanlines may be padded and run bottom up, while the index
    // rows do neither.
    for (int y = 0; y < h; ++y)
        std::memcpy(const_cast<uint8_t*>(TopRow(dib, y)), index + size_t(y) * stride, size_t(w));
    clsGIF gif;
    return gif.SaveGIFFrom_BPP8_DIB(path, dib, pal);
}

bool EncodeIndexedAsGIF(const std::string& path, const imaging::Indexed& img) {
    clsPal pal;
    pal.CreateBlankPalette(int(img.paletteBGRA.size()));
    // The limit of 256 matters because the entry number is cast to a byte: entry 256 would wrap to
    // 0 and overwrite the first colour.
    for (size_t i = 0; i < img.paletteBGRA.size() && i < 256; ++i) {
        const uint32_t c = img.paletteBGRA[i];
        // Blue is the lowest byte of the packed colour: 0x00FF8000 gives blue 0, green 128, red
        // 255.
        pal.rgbB(uint8_t(i), uint8_t(c));
        pal.rgbG(uint8_t(i), uint8_t(c >> 8));
        pal.rgbR(uint8_t(i), uint8_t(c >> 16));
    }
    return SaveIndices(path, img.width, img.height, img.index.data(), size_t(img.width), pal);
}

// A full-colour image as the paletted savers do it: an optimal palette of 256 colours and
// error diffusion onto it.
bool EncodeImageAsGIF(const std::string& path, const imaging::Image& img) {
    clsDIB dib;
    if (!dib.CreateBlankDIB(img.width, img.height, 32, 0xFFFFFF)) return false;
    const size_t rowBytes = size_t(img.width) * 4;
    for (int y = 0; y < img.height; ++y)
        std::memcpy(const_cast<uint8_t*>(TopRow(dib, y)), img.bgra.data() + size_t(y) * rowBytes, rowBytes);
    clsPal pal;
    // The palette has to exist before the dither, which maps the pixels onto it. A null palette
    // handle ends the test below before the dither is called.
    pal.CreateOptimal(dib, 256, 8, -1);
    clsPalDither dither;
    if (!pal.PALhPal() || !dither.DitherToPalette256(dib, pal, true)) return false;
    const ByteArray2D table = dither.TablePaletteEntryIndices();
    // The table may be wider than the image but not narrower; the copy below takes the first
    // img.width bytes of each table row and drops the rest.
    if (table.height != img.height || table.width < img.width) return false;
    // The table runs in the bitmap's memory order.
    const bool bottomUp = dib.DIBHeader().biHeight > 0;
    // Brings the table into the order SaveIndices expects, top row first and without gaps. For a
    // bottom-up bitmap of 10 rows, row 0 is taken from table row 9.
    std::vector<uint8_t> index(size_t(img.width) * size_t(img.height));
    for (int y = 0; y < img.height; ++y)
        std::memcpy(index.data() + size_t(y) * size_t(img.width),
                    table.data.data() + size_t(bottomUp ? img.height - 1 - y : y) * size_t(table.width),
                    size_t(img.width));
    return SaveIndices(path, img.width, img.height, index.data(), size_t(img.width), pal);
}

// The first image on its logical screen; the screen outside it and transparent pixels are clear.
bool DecodeGIFFirstImage(const uint8_t* data, size_t size, imaging::Image& out) {
    clsGIF gif;
    if (gif.LoadStream(std::vector<uint8_t>(data, data + size)) != GIF_OK || gif.FramesCount() < 1) return false;
    clsDIB* frame = gif.FrameDIBXOR(1);
    if (!frame || !frame->DIBhDIB() || frame->DIBbpp() != 8) return false;
    // A file that gives no logical screen size falls back to the size of the frame itself.
    const int sw = gif.BgdWidth() > 0 ? gif.BgdWidth() : frame->DIBWidth();
    const int sh = gif.BgdHeight() > 0 ? gif.BgdHeight() : frame->DIBHeight();
    // The product is taken in 64 bits so that it cannot overflow. The limit of 25,000,000 pixels
    // keeps the buffer allocated below to 100,000,000 bytes at most.
    if (sw <= 0 || sh <= 0 || int64_t(sw) * sh > 25000000) return false;
    // The frame's own palette goes before the global one. Either is read at 4 bytes an entry, the
    // first three being copied unchanged as blue, green and red.
    const uint8_t* pal = gif.LocalPaletteUsed(1) ? gif.LocalPalettePtr(1) : gif.GlobalPalettePtr();
    if (!pal) return false;
    const bool transparent = gif.FrameUseTransparentColor(1);
    // Without transparency the index is -1, which no pixel byte of 0 to 255 can equal.
    const int tIndex = transparent ? gif.FrameTransparentColorIndex(1) : -1;
    const int fx = gif.FrameLeft(1), fy = gif.FrameTop(1);
    const int fw = frame->DIBWidth(), fh = frame->DIBHeight();
    out.width = sw;
    out.height = sh;
    // Starts fully clear, so whatever the loops skip stays transparent without further work.
    out.bgra.assign(size_t(sw) * size_t(sh) * 4, 0);
    out.format = imaging::Format::GIF;
    // True from the start when the frame leaves part of the screen bare. A frame at left 10 and 90
    // wide on a screen of 100 counts, because its left strip is uncovered.
    bool clearLeft = fx > 0 || fy > 0 || fx + fw < sw || fy + fh < sh;
    for (int y = 0; y < fh; ++y) {
        const int sy = fy + y;
        // A frame may reach beyond the screen; those rows, and below those columns, are skipped
        // because they have no place in the buffer.
        if (sy < 0 || sy >= sh) continue;
        const uint8_t* src = TopRow(*frame, y);
        uint8_t* dst = out.bgra.data() + size_t(sy) * size_t(sw) * 4;
        for (int x = 0; x < fw; ++x) {
            const int sx = fx + x;
            if (sx < 0 || sx >= sw) continue;
            const int i = src[x];
            if (i == tIndex) {
                clearLeft = true;
                continue;
            }
            uint8_t* p = dst + size_t(sx) * 4;
            std::memcpy(p, pal + size_t(i) * 4, 3);
            p[3] = 255;
        }
    }
    // An opaque frame that covers the whole screen reports no alpha, although its fourth bytes are
    // all 255.
    out.hasAlpha = clearLeft;
    return true;
}

}  // namespace

void InstallGIFIntoImaging() {
    imaging::SetGIFIndexedEncoder(EncodeIndexedAsGIF);
    imaging::SetGIFImageEncoder(EncodeImageAsGIF);
    imaging::SetGIFDecoder(DecodeGIFFirstImage);
}

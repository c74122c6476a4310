// Test fixtures for the animation tests: GIF files written by giflib, and our document read back.
#pragma once

#include "codecs/clsGIF.h"

#include <gif_lib.h>

#include "tests/test_util/files.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace giffx {

namespace fs = std::filesystem;
using testutil::Bytes;

// Describes an animation as plain structs, writes it to a GIF with giflib and reads a GIF back
// into the same structs, so that what went in can be compared with what comes out. Pixels are one
// palette index per byte, top row first, on both sides; interlaced row order is produced while
// writing and undone by giflib while reading. Two further helpers pull the pixels and mask bits of
// single frames out of a clsGIF.
struct RGB {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const RGB&) const = default;
};

inline std::string WorkPath(const std::string& name) {
    // The static makes the folder once, on the first call; later calls reuse it.
    static const std::string dir = testutil::MakeWorkDir("gifanim");
    return dir + name;
}

using testutil::ReadFile;
using testutil::WriteFile;

// Index pixels of runs and noise, so an LZW string table both grows long strings and fills up.
inline Bytes Pattern(int w, int h, int colours, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes px(size_t(w) * h);
    // About one pixel in four is shifted by noise. With 4 colours, x = 7 and y = 1 give 7 / 3 + 1
    // = 3, and a noise of 2 makes that 5 % 4 = 1. colours must lie in 1 to 256: zero divides by
    // zero, and larger indices do not fit a byte.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[size_t(y) * w + x] = uint8_t(((x / 3 + y) % colours + (rng() % 4 == 0 ? rng() % colours : 0)) % colours);
    return px;
}

// Rows in the file's interlaced order, as a writer stores them.
inline Bytes InterlaceRows(const Bytes& px, int w, int h) {
    Bytes out;
    // For h = 10 the passes take rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9, so
    // each row is copied once.
    static const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
    for (int p = 0; p < 4; ++p)
        for (int y = starts[p]; y < h; y += steps[p]) out.insert(out.end(), px.begin() + y * w, px.begin() + (y + 1) * w);
    return out;
}

struct GLFrame {
    int w = 0, h = 0, left = 0, top = 0;
    Bytes px;  // rows top first
    std::vector<RGB> local;  // empty: on the global table
    bool interlace = false;
    // When false, the writer leaves out the control block, and disposal, delay, transparent and
    // userInput do not reach the file. ReadWithGiflib does not set this field, so it stays true
    // there even for a frame without the block.
    bool gce = true;
    // delay counts hundredths of a second; -1 is giflib's value for no transparent index.
    int disposal = 0, delay = 0, transparent = -1;
    bool userInput = false;
};
struct GLAnim {
    int w = 0, h = 0, bg = 0;
    std::vector<RGB> global;
    std::vector<GLFrame> frames;
    // -1 writes no loop block; other counts are stored in 16 bits, so 65535 is the largest that
    // survives.
    int loops = -1;
    std::string comment;
    std::string version;  // filled by readers; the writer writes 89a
    int aspect = 0;       // filled by readers
};
inline ColorMapObject* MakeMap(const std::vector<RGB>& t) {
    std::vector<GifColorType> c(t.size());
    for (size_t i = 0; i < t.size(); ++i) c[i] = GifColorType{t[i].r, t[i].g, t[i].b};
    // giflib copies the colours, and the caller frees the map. The result is null unless the count
    // is a power of two from 2 to 256.
    return GifMakeMapObject(int(t.size()), c.data());
}
inline bool WriteWithGiflib(const std::string& path, const GLAnim& a) {
    int err = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &err);
    if (!gif) return false;
    // Has to come before the screen descriptor, because that call writes the signature.
    EGifSetGifVersion(gif, true);
    ColorMapObject* gm = a.global.empty() ? nullptr : MakeMap(a.global);
    bool ok = EGifPutScreenDesc(gif, a.w, a.h, 8, a.bg, gm) == GIF_OK;
    // EGifPutScreenDesc keeps its own copy of the map, so ours can go at once.
    GifFreeMapObject(gm);
    if (a.loops >= 0) {
        // Sub-block number 1, then the count with its low byte first: 300 becomes 44, 1.
        uint8_t sub[3] = {1, uint8_t(a.loops & 0xFF), uint8_t(a.loops >> 8)};
        ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, sub) == GIF_OK &&
             EGifPutExtensionTrailer(gif) == GIF_OK;
    }
    if (!a.comment.empty()) ok = ok && EGifPutComment(gif, a.comment.c_str()) == GIF_OK;
    for (const GLFrame& f : a.frames) {
        if (f.gce) {
            GraphicsControlBlock gcb{};
            gcb.DisposalMode = f.disposal;
            gcb.UserInputFlag = f.userInput;
            gcb.DelayTime = f.delay;
            gcb.TransparentColor = f.transparent;
            GifByteType ext[4];
            EGifGCBToExtension(&gcb, ext);
            ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
        }
        ColorMapObject* lm = f.local.empty() ? nullptr : MakeMap(f.local);
        ok = ok && EGifPutImageDesc(gif, f.left, f.top, f.w, f.h, f.interlace, lm) == GIF_OK;
        GifFreeMapObject(lm);
        // giflib encodes lines in the order given, so interlaced rows are reordered here. The copy
        // also gives EGifPutLine the writable buffer it asks for.
        Bytes rows = f.interlace ? InterlaceRows(f.px, f.w, f.h) : f.px;
        for (int y = 0; ok && y < f.h; ++y)
            ok = EGifPutLine(gif, rows.data() + size_t(y) * f.w, f.w) == GIF_OK;
        // giflib drops its copy of a local map unfreed when the next image has none.
        if (gif->Image.ColorMap) {
            GifFreeMapObject(gif->Image.ColorMap);
            // Without the reset, EGifCloseFile or the next image with a local map would free the
            // same map again.
            gif->Image.ColorMap = nullptr;
        }
    }
    // Closing also runs after an earlier failure, since it releases gif.
    if (EGifCloseFile(gif, &err) != GIF_OK) ok = false;
    return ok;
}
inline Bytes FramePixels(clsGIF& g, int n) {
    clsDIB* d = g.FrameDIBXOR(n);
    Bytes out;
    if (!d || !d->DIBhDIB()) return out;
    // Takes the first DIBWidth() bytes of each scanline and skips the padding, which fits bitmaps
    // of one byte per pixel. Rows come in memory order.
    for (int y = 0; y < d->DIBHeight(); ++y)
        out.insert(out.end(), d->DIBBitsPtr() + size_t(y) * d->BytesPerScanline(),
                   d->DIBBitsPtr() + size_t(y) * d->BytesPerScanline() + d->DIBWidth());
    return out;
}
inline bool MaskBit(clsGIF& g, int n, int x, int y) {
    clsDIB* m = g.FrameDIBAND(n);
    const uint8_t* row = m->DIBBitsPtr() + size_t(y) * m->BytesPerScanline();
    // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted by 7 - 2 = 5.
    return (row[x / 8] >> (7 - x % 8)) & 1;
}

inline std::vector<RGB> MapColours(const ColorMapObject* m) {
    std::vector<RGB> t;
    if (m)
        for (int i = 0; i < m->ColorCount; ++i) t.push_back(RGB{m->Colors[i].Red, m->Colors[i].Green, m->Colors[i].Blue});
    return t;
}

// The whole file as giflib reads it; false when giflib refuses it.
inline bool ReadWithGiflib(const std::string& path, GLAnim& a) {
    a = GLAnim{};
    Bytes raw = ReadFile(path);
    if (raw.size() < 6) return false;
    a.version.assign(raw.begin() + 3, raw.begin() + 6);
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif) return false;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &err);
        return false;
    }
    a.w = gif->SWidth;
    a.h = gif->SHeight;
    a.bg = gif->SBackGroundColor;
    a.aspect = gif->AspectByte;
    a.global = MapColours(gif->SColorMap);
    // giflib stores the later sub-blocks of an extension as continuation blocks without their
    // type, so the leading block's type is remembered. A loop count arrives as two blocks:
    // NETSCAPE2.0 sets inLoop, then the continuation 1, 44, 1 gives 44 | 256 = 300.
    int lastFunction = -1;
    bool inLoop = false;
    auto scan = [&](const ExtensionBlock* blocks, int n) {
        for (int k = 0; k < n; ++k) {
            const ExtensionBlock& e = blocks[k];
            if (e.Function != CONTINUE_EXT_FUNC_CODE) lastFunction = e.Function;
            if (e.Function == APPLICATION_EXT_FUNC_CODE)
                inLoop = e.ByteCount == 11 && std::memcmp(e.Bytes, "NETSCAPE2.0", 11) == 0;
            else if (e.Function == CONTINUE_EXT_FUNC_CODE && lastFunction == APPLICATION_EXT_FUNC_CODE && inLoop &&
                     e.ByteCount == 3 && e.Bytes[0] == 1)
                a.loops = e.Bytes[1] | (e.Bytes[2] << 8);
            else if (e.Function == COMMENT_EXT_FUNC_CODE ||
                     (e.Function == CONTINUE_EXT_FUNC_CODE && lastFunction == COMMENT_EXT_FUNC_CODE))
                a.comment.append(reinterpret_cast<const char*>(e.Bytes), size_t(e.ByteCount));
        }
    };
    for (int n = 0; n < gif->ImageCount; ++n) {
        const SavedImage& si = gif->SavedImages[n];
        scan(si.ExtensionBlocks, si.ExtensionBlockCount);
        GLFrame f;
        f.w = si.ImageDesc.Width;
        f.h = si.ImageDesc.Height;
        f.left = si.ImageDesc.Left;
        f.top = si.ImageDesc.Top;
        f.interlace = si.ImageDesc.Interlace;
        f.px.assign(si.RasterBits, si.RasterBits + size_t(f.w) * f.h);
        f.local = MapColours(si.ImageDesc.ColorMap);
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        // Fails when the frame has no control block; f then keeps its defaults.
        if (DGifSavedExtensionToGCB(gif, n, &gcb) == GIF_OK) {
            f.disposal = gcb.DisposalMode;
            f.delay = gcb.DelayTime;
            f.userInput = gcb.UserInputFlag;
            f.transparent = gcb.TransparentColor;
        }
        a.frames.push_back(std::move(f));
    }
    // Extensions behind the last image belong to no SavedImage and are found only in this list.
    scan(gif->ExtensionBlocks, gif->ExtensionBlockCount);
    DGifCloseFile(gif, &err);
    return true;
}

}  // namespace giffx

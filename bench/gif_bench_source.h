// The animation the GIF benches start from, written by giflib so that our reader is timed on a
// file it did not write: frames of w x h on one full global palette of 256 colours, a pattern
// that moves with the frame, every third frame transparent (index 255).
// Include after our codec's headers: giflib's macros (GIF_OK) would clash with the codec's names.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <string>
#include <vector>

inline bool WriteBenchSourceGIF(const std::string& path, int w, int h, int frames) {
    int err = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &err);
    if (!gif) return false;
    EGifSetGifVersion(gif, true);
    std::vector<GifColorType> pal(256);
    for (int i = 0; i < 256; ++i) pal[size_t(i)] = GifColorType{uint8_t(i), uint8_t(255 - i), uint8_t(i * 5)};
    ColorMapObject* map = GifMakeMapObject(256, pal.data());
    bool ok = EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    std::vector<uint8_t> row(static_cast<size_t>(w));
    for (int k = 0; ok && k < frames; ++k) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = 1;
        gcb.DelayTime = 5;
        gcb.TransparentColor = k % 3 == 2 ? 255 : -1;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < h; ++y) {
            for (int x = 0; x < w; ++x) row[size_t(x)] = uint8_t(((x + k) / 6 + (y / 5) * 7) % 255);
            ok = EGifPutLine(gif, row.data(), w) == GIF_OK;
        }
    }
    return EGifCloseFile(gif, &err) == GIF_OK && ok;
}

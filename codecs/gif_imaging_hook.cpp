#include "codecs/gif_imaging_hook.h"

#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "platform/imaging/imaging.h"

#include <cstring>

namespace {

bool EncodeIndexedAsGIF(const std::string& path, const imaging::Indexed& img) {
    clsDIB dib;
    if (!dib.CreateBlankDIB(img.width, img.height, 8, 0xFFFFFF, true)) return false;  // top row first
    const size_t w = size_t(img.width);
    for (int y = 0; y < img.height; ++y)
        std::memcpy(dib.DIBBitsPtr() + size_t(y) * size_t(dib.BytesPerScanline()), img.index.data() + size_t(y) * w, w);
    clsPal pal;
    pal.CreateBlankPalette(int(img.paletteBGRA.size()));
    for (size_t i = 0; i < img.paletteBGRA.size() && i < 256; ++i) {
        const uint32_t c = img.paletteBGRA[i];
        pal.rgbB(uint8_t(i), uint8_t(c));
        pal.rgbG(uint8_t(i), uint8_t(c >> 8));
        pal.rgbR(uint8_t(i), uint8_t(c >> 16));
    }
    clsGIF gif;
    return gif.SaveGIFFrom_BPP8_DIB(path, dib, pal);
}

}  // namespace

void InstallGIFIntoImaging() { imaging::SetGIFIndexedEncoder(EncodeIndexedAsGIF); }

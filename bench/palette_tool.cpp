// Reduces an image to 256 colours as a whole process: decode, optimal palette, Floyd-Steinberg
// dither, write an 8-bit PNG, exit. Paired with ImageMagick by palette_vs_magick.sh.
//   orvik_palette_tool IN OUT.png
// Exit codes: 0 done, 1 usage, 2 unreadable or unwritable file, 3 reduction failed.
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/image_util.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "core/clsDIB.h"
#include "platform/imaging/imaging.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN OUT.png\n", argv[0]);
        return 1;
    }
    imaging::Image img;
    if (!imaging::DecodeFile(argv[1], img) || img.Empty()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    clsDIB d;
    if (!bench_util::ToDIB(img, d)) return 2;
    img.bgra.clear();
    img.bgra.shrink_to_fit();

    clsPal pal;
    pal.CreateOptimal(d, 256, 8, -1);
    clsPalDither dither;
    if (!pal.PALhPal() || !dither.DitherToPalette256(d, pal, true)) {
        std::fprintf(stderr, "reduction failed\n");
        return 3;
    }
    const ByteArray2D table = dither.TablePaletteEntryIndices();
    imaging::Indexed out;
    out.width = d.DIBWidth();
    out.height = d.DIBHeight();
    out.bpp = 8;
    out.index.resize(size_t(out.width) * out.height);
    // The table runs in the bitmap's memory order: bottom picture row first.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.index.data() + size_t(y) * out.width, table.data.data() + size_t(out.height - 1 - y) * table.width, size_t(out.width));
    std::vector<uint8_t> entries(1024);
    pal.GetPaletteFromPAL(entries);
    out.paletteBGRA.resize(256);
    for (int i = 0; i < 256; ++i) std::memcpy(&out.paletteBGRA[i], &entries[size_t(i) * 4], 4);
    if (!imaging::EncodePNGIndexed(argv[2], out)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 2;
    }
    return 0;
}

// libpng as the independent reader of the PNG files our writers make.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <csetjmp>
#include <string>
#include <utility>
#include <vector>

namespace pngfx {

// What libpng reads: the header, the raw rows (sub-byte pixels still packed, passes merged),
// and the colour chunks.
struct LibPng {
    bool ok = false;
    uint32_t w = 0, h = 0;
    int depth = 0, colorType = 0, interlace = 0;
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_color> plte;
    // Filled for palette images only, one alpha per entry from index 0. It may be shorter than
    // plte; the entries beyond it are opaque.
    std::vector<uint8_t> trnsAlpha;
    bool hasTrnsColor = false;
    png_color_16 trnsColor{};
    bool hasBkgd = false;
    png_color_16 bkgd{};
    std::vector<std::pair<std::string, std::string>> texts;
};

inline LibPng ReadWithLibpng(const std::string& path) {
    LibPng r;
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return r;
    // Null handlers select libpng's defaults, which jump to the setjmp below on an error.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(fp);
        r.ok = false;
        return r;
    }
    png_init_io(png, fp);
    png_read_info(png, info);
    r.w = png_get_image_width(png, info);
    r.h = png_get_image_height(png, info);
    r.depth = png_get_bit_depth(png, info);
    r.colorType = png_get_color_type(png, info);
    r.interlace = png_get_interlace_type(png, info);
    png_colorp pal = nullptr;
    int n = 0;
    // pal points into memory owned by libpng, so the entries are copied before the read struct is
    // destroyed.
    if (png_get_PLTE(png, info, &pal, &n)) r.plte.assign(pal, pal + n);
    png_bytep ta = nullptr;
    int tn = 0;
    png_color_16p tc = nullptr;
    if (png_get_tRNS(png, info, &ta, &tn, &tc)) {
        if (r.colorType == PNG_COLOR_TYPE_PALETTE) r.trnsAlpha.assign(ta, ta + tn);
        else if (tc) {
            r.hasTrnsColor = true;
            r.trnsColor = *tc;
        }
    }
    png_color_16p bk = nullptr;
    if (png_get_bKGD(png, info, &bk)) {
        r.hasBkgd = true;
        r.bkgd = *bk;
    }
    // Makes png_read_image run all Adam7 passes; it has to precede png_read_update_info.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Whole bytes per row, rounded up: 10 pixels of 1 bit take 2 bytes.
    size_t rb = png_get_rowbytes(png, info);
    r.rows.assign(r.h, std::vector<uint8_t>(rb));
    // The row vectors must not be resized from here on, or these pointers would dangle.
    std::vector<png_bytep> ptrs(r.h);
    for (uint32_t y = 0; y < r.h; ++y) ptrs[y] = r.rows[y].data();
    png_read_image(png, ptrs.data());
    // Reads the chunks behind the image data too, so text stored there is found below.
    png_read_end(png, info);
    png_textp text = nullptr;
    int nt = 0;
    if (png_get_text(png, info, &text, &nt))
        for (int i = 0; i < nt; ++i) r.texts.emplace_back(text[i].key, std::string(text[i].text, text[i].text_length));
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(fp);
    // Set last, so a failure at any earlier step leaves the result marked as not read.
    r.ok = true;
    return r;
}

}  // namespace pngfx

// Shared by the JPEG encoder tests: bitmaps to sample, libjpeg-turbo as the independent reader,
// and a door into the encoder's private state.
#pragma once

#include <csetjmp>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <functional>
#include <random>
#include <vector>

#include "codecs/clsJPG.h"
#include "core/clsDIB.h"

// Gives tests a way into clsJPG's private tables and coefficients, and sets libjpeg-turbo beside
// it as a second decoder and encoder. A picture is a function from (x, y) to 0x00RRGGBB; the same
// function can fill a bitmap through MakeDIB, feed LibjpegEncode and serve PSNR as the expected
// pixels. Decode returns either pixels or quantised blocks, so results can be compared at both
// levels. The access struct only holds a reference, so the encoder must outlive it.
struct clsJPGTestAccess {
    clsJPG& j;
    const int16_t* Entries(int t) const { return j.QuantTables_[t].Entries; }
    const float* Divisors(int t) const { return j.QuantTables_[t].Divisors; }
    double AAN(int k) const { return j.AANScale_[k]; }
    int32_t ZigZag(int r, int c) const { return j.ZigZag_[r][c]; }
    int16_t LumBase(int z) const { return j.LumBaseTable_[z]; }
    int16_t ChromBase(int z) const { return j.ChromBaseTable_[z]; }
    // The components with their coefficients expanded from the blocks the writer reads.
    std::vector<clsJPG::JPGComponent>& Components() {
        j.UnpackCoefficients();
        return j.Components_;
    }
    const clsJPG::JPGHuffTable& DC(int t) const { return j.DCTables_[t]; }
    const clsJPG::JPGHuffTable& AC(int t) const { return j.ACTables_[t]; }
    static void Build(clsJPG::JPGHuffTable& t, uint32_t* counts) { clsJPG::BuildOptimalTable(t, counts); }
    static bool Derive(clsJPG::JPGHuffTable& t, int32_t largest) { return clsJPG::DeriveHuffmanCodes(t, largest); }
    // Counts symbols for one scan over all components. Component 0 uses tables 0 and the others
    // tables 1, so three components get 0, 1, 1.
    int64_t Gather() {
        clsJPG::ScanPlan plan;
        for (int32_t i = 0; i < j.ComponentCount_; ++i) {
            plan.Component.push_back(i);
            plan.DCTable.push_back(i == 0 ? 0 : 1);
            plan.ACTable.push_back(i == 0 ? 0 : 1);
        }
        return j.GatherStatistics(plan, 0, j.ComponentCount_ - 1);
    }
    // The statistics are then counted again from the coefficients, not taken from sampling.
    void ForgetCounts() {
        j.UnpackCoefficients();
        j.CountsValid_ = false;
    }
    // Hands the encoder coefficients of an image of w x h pixels as if it had sampled them.
    void SetSample(int32_t w, int32_t h, const std::vector<std::vector<int16_t>>& coef) {
        j.ImageWidth_ = w;
        j.ImageHeight_ = h;
        // Stops at the shorter of the two lists: surplus input is ignored, and components without
        // input keep the coefficients they had.
        for (size_t i = 0; i < coef.size() && i < j.Components_.size(); ++i) j.Components_[i].Coefficients.assign(coef[i].begin(), coef[i].end());
        // Counts taken from earlier coefficients would no longer match the new ones.
        j.CountsValid_ = false;
        // Must follow the assignment above, because the writer reads the packed blocks and not
        // these vectors.
        j.PackCoefficients();
        j.HaveSample_ = true;
    }
};

namespace jpeg_test {

// A 32-bit top-down bitmap filled from rgb(x, y) = 0x00RRGGBB.
inline bool MakeDIB(clsDIB& d, int w, int h, const std::function<uint32_t(int, int)>& rgb, int bpp = 32,
                    bool flag = false) {
    if (!d.CreateBlankDIB(w, h, bpp, 0xFFFFFF, flag, bpp == 32)) return false;
    // The row order is taken from the header, where a positive height means bottom-up. With h = 4,
    // picture row 0 then lands in memory row 3.
    const bool bottomUp = d.DIBHeader().biHeight > 0;
    // Three colour bytes are written per pixel, so bpp has to be 24 or 32.
    const int bytes = bpp / 8;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = d.DIBBitsPtr() + size_t(bottomUp ? h - 1 - y : y) * size_t(d.BytesPerScanline());
        for (int x = 0; x < w; ++x) {
            const uint32_t c = rgb(x, y);
            row[bytes * x] = uint8_t(c);
            row[bytes * x + 1] = uint8_t(c >> 8);
            row[bytes * x + 2] = uint8_t(c >> 16);
            if (bytes == 4) row[bytes * x + 3] = 0xFF;
        }
    }
    return true;
}

// Smooth shapes, edges and a little noise.
inline uint32_t PhotoLike(int x, int y, int w, int h, uint32_t seed = 1) {
    const double fx = double(x) / w, fy = double(y) / h;
    // The noise is a hash of position and seed, so a pixel has the same value however often and in
    // whatever order it is asked for.
    uint32_t n = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^ (seed * 83492791u);
    n = (n ^ (n >> 13)) * 1274126177u;
    // The remainder 0 to 6 becomes a shift of -3 to 3, equal for all three channels.
    const int noise = int((n >> 16) % 7) - 3;
    auto clamp = [](double v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    double r = 128 + 90 * std::sin(6.1 * fx + 2.3 * fy) + 30 * std::cos(17 * fx * fy) + noise;
    double g = 120 + 80 * std::sin(3.7 * fy - 1.2 * fx) + 25 * std::sin(11 * fx) + noise;
    double b = 110 + 70 * std::cos(4.3 * fx + 5.1 * fy) + 20 * std::cos(9 * fy) + noise;
    // Cells of 13 x 17 pixels on every fifth diagonal turn plain red. At x = 70, y = 5 the sum is
    // 5 + 0, so the pixel is replaced; at x = 20, y = 10 it is 1 and the pixel stays.
    if ((x / 13 + y / 17) % 5 == 0) r = 240, g = 30, b = 20;  // hard edges
    return clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

// Decode fills pixels in its normal mode, and coef and quant in coefficient mode; the other
// members stay empty.
struct Decoded {
    bool ok = false;
    int width = 0, height = 0, components = 0;
    std::vector<uint8_t> pixels;  // rows top first, components interleaved (RGB or grey)
    std::vector<std::vector<int16_t>> coef;  // per component, 64 per block, natural order
    std::vector<std::vector<uint16_t>> quant;  // per component, natural order
};

// pub has to stay the first member, because the callbacks cast libjpeg's jpeg_error_mgr pointer
// back to ErrorMgr.
struct ErrorMgr {
    jpeg_error_mgr pub;
    jmp_buf jump;
    int warnings = 0;
};

// error_exit must not return to libjpeg, and the default handler ends the process; the jump leads
// back into Decode instead.
inline void OnError(j_common_ptr cinfo) { longjmp(reinterpret_cast<ErrorMgr*>(cinfo->err)->jump, 1); }
// A negative level marks a warning; trace messages have levels from 0 up and are dropped.
inline void OnMessage(j_common_ptr cinfo, int level) {
    if (level < 0) ++reinterpret_cast<ErrorMgr*>(cinfo->err)->warnings;
}

// libjpeg-turbo's reading of a file: pixels (or, with `coefficients`, the quantised blocks);
// any warning (corrupt data, premature end) counts as a failure.
inline Decoded Decode(const std::vector<uint8_t>& file, bool coefficients = false) {
    Decoded out;
    jpeg_decompress_struct cinfo;
    ErrorMgr err;
    cinfo.err = jpeg_std_error(&err.pub);
    // The two handlers are set after jpeg_std_error, which would overwrite them with its defaults.
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        out.ok = false;
        return out;
    }
    jpeg_create_decompress(&cinfo);
    // libjpeg reads straight from this buffer without copying it, so file must stay alive until
    // the decoder is destroyed.
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    out.width = int(cinfo.image_width);
    out.height = int(cinfo.image_height);
    out.components = cinfo.num_components;
    if (coefficients) {
        jvirt_barray_ptr* arrays = jpeg_read_coefficients(&cinfo);
        for (int c = 0; c < cinfo.num_components; ++c) {
            jpeg_component_info* ci = &cinfo.comp_info[c];
            std::vector<int16_t> v;
            // These block counts leave out the padding blocks that fill up the last MCU. At full
            // sampling, a width of 17 pixels gives 3 blocks.
            for (JDIMENSION by = 0; by < ci->height_in_blocks; ++by) {
                JBLOCKARRAY rows = cinfo.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&cinfo), arrays[c], by,
                                                                 1, FALSE);
                for (JDIMENSION bx = 0; bx < ci->width_in_blocks; ++bx)
                    for (int k = 0; k < 64; ++k) v.push_back(rows[0][bx][k]);
            }
            out.coef.push_back(v);
            std::vector<uint16_t> q(64);
            for (int k = 0; k < 64; ++k) q[k] = ci->quant_table->quantval[k];
            out.quant.push_back(q);
        }
    } else {
        // Set after jpeg_read_header, which resets the decoding defaults, and before decompression
        // starts.
        cinfo.dct_method = JDCT_ISLOW;
        jpeg_start_decompress(&cinfo);
        const int stride = out.width * cinfo.output_components;
        out.pixels.resize(size_t(stride) * size_t(out.height));
        // libjpeg advances output_scanline itself, so the row pointer is worked out anew for each
        // call.
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = out.pixels.data() + size_t(cinfo.output_scanline) * size_t(stride);
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    // Read only now, since warnings can still arrive while the end of the file is being read.
    out.ok = err.warnings == 0;
    return out;
}

// libjpeg-turbo's encoding of the same pixels: baseline, 4:4:4 like ours, optionally grey.
inline std::vector<uint8_t> LibjpegEncode(int w, int h, const std::function<uint32_t(int, int)>& rgb, int quality,
                                          bool optimize, bool grey = false) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = rgb(x, y);
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 3];
            p[0] = uint8_t(c >> 16);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c);
        }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // With the standard handler, an encoding error prints a message and ends the process.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    // A null buffer makes libjpeg allocate one and enlarge it as needed; destroying the compressor
    // does not release it, hence the free below.
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space to be set, and has to come before the settings below, which it would
    // reset.
    jpeg_set_defaults(&cinfo);
    if (grey) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Comes after the colour space is chosen, because that step sets the sampling factors, by
    // default with halved chroma.
    for (int c = 0; c < cinfo.num_components; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    cinfo.optimize_coding = optimize ? TRUE : FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = &px[size_t(cinfo.next_scanline) * size_t(w) * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // mem and size are final only after jpeg_finish_compress.
    std::vector<uint8_t> out(mem, mem + size);
    jpeg_destroy_compress(&cinfo);
    std::free(mem);
    return out;
}

// PSNR of decoded RGB against the bitmap's pixels.
inline double PSNR(const Decoded& d, const std::function<uint32_t(int, int)>& rgb) {
    double se = 0;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            const uint32_t c = rgb(x, y);
            const uint8_t* p = &d.pixels[(size_t(y) * size_t(d.width) + size_t(x)) * 3];
            const int dr = int(p[0]) - int((c >> 16) & 255), dg = int(p[1]) - int((c >> 8) & 255),
                      db = int(p[2]) - int(c & 255);
            se += dr * dr + dg * dg + db * db;
        }
    const double mse = se / (3.0 * d.width * d.height);
    // Identical pictures would divide by zero, so they get 99. If every channel is off by 1, mse
    // is 1 and the result is about 48.13 dB.
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace jpeg_test

// Encoding through clsJPG beside libjpeg-turbo on the same 4000 x 3000 photo-like bitmap, at
// qualities 75 and 90: baseline, optimised Huffman tables, 4:4:4 on both sides (our encoder does
// not subsample). libjpeg-turbo reads the bitmap's rows directly (BGRX), both write a file.
// Prints the best of a few runs: time, size, PSNR of both and the time ratio.
// A program of its own: `orvik_bench_jpeg [work folder]`.
#include "codecs/clsJPG.h"
#include "core/clsDIB.h"

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Row y from the top, whichever way the bitmap stores its rows.
uint8_t* Row(clsDIB& d, int y) {
    const int r = d.DIBHeader().biHeight > 0 ? d.DIBHeight() - 1 - y : y;
    return d.DIBBitsPtr() + size_t(r) * size_t(d.BytesPerScanline());
}
using Clock = std::chrono::steady_clock;
constexpr int kRuns = 5;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Smooth gradients, soft shapes, some texture and sensor-like noise; top-down BGRX rows.
bool PhotoLike(clsDIB& d, int w, int h) {
    if (!d.CreateBlankDIB(w, h, 32, 0xFFFFFF)) return false;
    std::mt19937 rng(42);
    std::normal_distribution<double> noise(0.0, 2.0);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = Row(d, y);
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w, fy = double(y) / h;
            const double tex = 12 * std::sin(x * 0.21) * std::cos(y * 0.17);
            double r = 128 + 90 * std::sin(6.1 * fx + 2.3 * fy) + 30 * std::cos(17 * fx * fy) + tex;
            double g = 120 + 80 * std::sin(3.7 * fy - 1.2 * fx) + 25 * std::sin(11 * fx) + tex;
            double b = 110 + 70 * std::cos(4.3 * fx + 5.1 * fy) + 20 * std::cos(9 * fy) - tex;
            if (std::hypot(fx - 0.3, fy - 0.6) < 0.12) r = 230, g = 200, b = 40;
            auto clamp = [](double v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
            const double n = noise(rng);
            row[4 * x] = clamp(b + n);
            row[4 * x + 1] = clamp(g + n);
            row[4 * x + 2] = clamp(r + n);
            row[4 * x + 3] = 255;
        }
    }
    return true;
}

bool LibjpegWrite(const std::string& path, clsDIB& d, int quality) {
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, fp);
    cinfo.image_width = JDIMENSION(d.DIBWidth());
    cinfo.image_height = JDIMENSION(d.DIBHeight());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    for (int c = 0; c < cinfo.num_components; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPROW> rows(size_t(d.DIBHeight()));
    for (int y = 0; y < d.DIBHeight(); ++y) rows[size_t(y)] = Row(d, y);
    while (cinfo.next_scanline < cinfo.image_height)
        jpeg_write_scanlines(&cinfo, &rows[cinfo.next_scanline], cinfo.image_height - cinfo.next_scanline);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(fp) == 0;
}

// PSNR of a file decoded by libjpeg-turbo (accurate integer IDCT) against the bitmap.
double PSNR(const std::string& path, clsDIB& d) {
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRX;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&cinfo);
    const int w = int(cinfo.output_width);
    std::vector<uint8_t> row(size_t(w) * 4);
    double se = 0;
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&cinfo, &r, 1);
        const uint8_t* src = Row(d, y);
        for (int i = 0; i < w * 4; ++i) {
            if (i % 4 == 3) continue;
            const double e = double(row[size_t(i)]) - double(src[i]);
            se += e * e;
        }
    }
    const double mse = se / (3.0 * double(w) * double(cinfo.output_height));
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const int w = 4000, h = 3000;
    clsDIB d;
    if (!PhotoLike(d, w, h)) {
        std::fprintf(stderr, "cannot build the image\n");
        return 1;
    }
    std::printf("JPEG encoding, %d x %d photo-like, 4:4:4, baseline, optimised Huffman tables, best of %d\n", w, h,
                kRuns);
    std::printf("%-8s %-14s %10s %12s %9s\n", "quality", "encoder", "time ms", "bytes", "PSNR dB");
    for (int q : {75, 90}) {
        const std::string ours = (dir / ("orvik_bench_ours_q" + std::to_string(q) + ".jpg")).string();
        const std::string theirs = (dir / ("orvik_bench_libjpeg_q" + std::to_string(q) + ".jpg")).string();
        double tOurs = 1e9, tTheirs = 1e9;
        for (int r = 0; r < kRuns; ++r) {
            auto t0 = Clock::now();
            clsJPG j;
            j.Quality(q);
            if (!j.SampleHDC(d.DIBhDC(), w, h, 0, 0) || !j.SaveJPG(ours)) {
                std::fprintf(stderr, "clsJPG failed\n");
                return 1;
            }
            auto t1 = Clock::now();
            if (!LibjpegWrite(theirs, d, q)) {
                std::fprintf(stderr, "libjpeg-turbo failed\n");
                return 1;
            }
            auto t2 = Clock::now();
            tOurs = std::min(tOurs, Seconds(t0, t1));
            tTheirs = std::min(tTheirs, Seconds(t1, t2));
        }
        const auto sOurs = fs::file_size(ours), sTheirs = fs::file_size(theirs);
        std::printf("%-8d %-14s %10.1f %12ju %9.3f\n", q, "clsJPG", tOurs * 1000, uintmax_t(sOurs), PSNR(ours, d));
        std::printf("%-8d %-14s %10.1f %12ju %9.3f\n", q, "libjpeg-turbo", tTheirs * 1000, uintmax_t(sTheirs),
                    PSNR(theirs, d));
        std::printf("%-8d time ratio clsJPG / libjpeg-turbo = %.2f, size ratio = %.3f\n", q, tOurs / tTheirs,
                    double(sOurs) / double(sTheirs));
        fs::remove(ours);
        fs::remove(theirs);
    }
    return 0;
}

// JPEG encoding: clsJPG beside libjpeg-turbo, in one run, on the same 4000 x 3000 photo-like
// 32-bit bitmap at qualities 75 and 90.
// - Ours writes baseline 4:4:4 with Huffman tables fitted to the image (it never subsamples and
//   has no standard-table mode). libjpeg-turbo runs at the same sampling and quantisation tables
//   (jpeg_set_quality, baseline) twice: with its standard Huffman tables and with optimize_coding;
//   its DCT is its default (accurate integer), ours the floating-point one.
// - Timed: from the bitmap to a closed file: our SampleHDC + SaveJPG; libjpeg-turbo reading the
//   bitmap's rows in place (BGRX) through jpeg_finish_compress. Both write into the same folder
//   and both fsync and rename (the peer goes through the writer our codecs use, bench_io.h).
// - Printed: best and worst time of 5 runs (the sides take turns within a run), file size, PSNR
//   decoded by libjpeg-turbo, what the file is (read back), and ratio = peer time / our time
//   (> 1: we are faster) of the best times, with the range of the per-run ratios; then the same
//   of the processor time each side used (all threads, user and system), which a machine busy
//   with other work disturbs much less than the time on the clock, and the fewest page faults of
//   a run (pages touched for the first time, which the system zeroes first).
// - Ours samples and codes in bands of block rows on up to 4 threads (clsJPG::SamplingThreads);
//   --threads 1 times it on one thread, as libjpeg-turbo runs.
// A program of its own: `orvik_bench_jpeg [--threads N] [work folder]` (default: a folder under the
// temp folder; N 0: the encoder's own choice).
#include "codecs/clsJPG.h"
#include "core/clsDIB.h"

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <sys/resource.h>

#include "bench/bench_io.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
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

// The processor time of the whole process so far, in seconds.
double ProcessorSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto sec = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

// Pages the process has touched for the first time so far (each one zeroed by the system).
long MinorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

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

// libjpeg-turbo at our settings: baseline, the standard quality scaling of the Annex K tables,
// 4:4:4, its default DCT (accurate integer); optimised Huffman tables or the standard ones.
bool LibjpegWrite(const std::string& path, clsDIB& d, int quality, bool optimise) {
    return bench_io::WriteLikeOurs(path, [&](FILE* fp) {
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
        for (int c = 0; c < cinfo.num_components; ++c)
            cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
        cinfo.optimize_coding = optimise ? TRUE : FALSE;
        jpeg_start_compress(&cinfo, TRUE);
        std::vector<JSAMPROW> rows(size_t(d.DIBHeight()));
        for (int y = 0; y < d.DIBHeight(); ++y) rows[size_t(y)] = Row(d, y);
        while (cinfo.next_scanline < cinfo.image_height)
            jpeg_write_scanlines(&cinfo, &rows[cinfo.next_scanline], cinfo.image_height - cinfo.next_scanline);
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        return std::ferror(fp) == 0;
    });
}

// What a file is, read back by libjpeg-turbo: baseline Huffman, three components, all 1 x 1.
std::string Describe(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    std::string s = cinfo.progressive_mode ? "progressive" : cinfo.arith_code ? "arithmetic" : "baseline";
    bool all11 = true;
    for (int c = 0; c < cinfo.num_components; ++c)
        all11 = all11 && cinfo.comp_info[c].h_samp_factor == 1 && cinfo.comp_info[c].v_samp_factor == 1;
    s += cinfo.num_components == 3 && all11 ? " 4:4:4" : " other sampling";
    // Annex K.3's AC luminance table, lengths 1 to 16
    static const uint8_t kStdAcLum[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
    const JHUFF_TBL* ac = cinfo.ac_huff_tbl_ptrs[0];
    s += ac && std::memcmp(ac->bits + 1, kStdAcLum, 16) == 0 ? ", standard tables" : ", own tables";
    jpeg_destroy_decompress(&cinfo);
    return s;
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
    int arg = 1;
    if (argc > arg + 1 && std::string(argv[arg]) == "--threads") {
        clsJPG::SamplingThreads = std::max(0, std::atoi(argv[arg + 1]));
        arg += 2;
    }
    const fs::path dir = argc > arg ? fs::path(argv[arg]) : fs::temp_directory_path() / "orvik_bench_jpeg";
    std::error_code ec;
    fs::create_directories(dir, ec);
    const int w = 4000, h = 3000;
    clsDIB d;
    if (!PhotoLike(d, w, h)) {
        std::fprintf(stderr, "cannot build the image\n");
        return 1;
    }
    std::printf("JPEG encoding, %d x %d photo-like, from the same 32-bit bitmap to a file in %s (%s),\n"
                "every file fsynced and renamed into place; best and worst of %d runs, sides taken in turn\n",
                w, h, dir.string().c_str(), bench_io::FolderKind(dir.string()).c_str(), kRuns);
    std::printf("clsJPG threads: %s\n", clsJPG::SamplingThreads > 0 ? std::to_string(clsJPG::SamplingThreads).c_str()
                                                                   : "its own choice (up to 4)");
    std::printf("ratio = peer time / clsJPG time (> 1: clsJPG is faster), of the best times and [range over runs]\n");
    std::printf("%-4s %-22s %9s %9s %11s %8s %7s  %s\n", "q", "encoder", "best ms", "worst ms", "bytes", "PSNR dB",
                "ratio", "file");
    struct Side {
        const char* name;
        std::function<bool(const std::string&)> write;
        std::string path;
        std::vector<double> t, cpu;
        std::vector<long> faults;
    };
    for (int q : {75, 90}) {
        std::vector<Side> sides = {
            {"clsJPG", [&](const std::string& p) {
                 clsJPG j;
                 j.Quality(q);
                 return j.SampleHDC(d.DIBhDC(), w, h, 0, 0) && j.SaveJPG(p);
             }, (dir / "ours.jpg").string(), {}, {}, {}},
            {"libjpeg-turbo std", [&](const std::string& p) { return LibjpegWrite(p, d, q, false); },
             (dir / "libjpeg_std.jpg").string(), {}, {}, {}},
            {"libjpeg-turbo optimised", [&](const std::string& p) { return LibjpegWrite(p, d, q, true); },
             (dir / "libjpeg_opt.jpg").string(), {}, {}, {}},
        };
        for (int r = 0; r < kRuns; ++r)
            for (size_t k = 0; k < sides.size(); ++k) {
                Side& s = sides[(k + size_t(r)) % sides.size()];
                const auto t0 = Clock::now();
                const double c0 = ProcessorSeconds();
                const long f0 = MinorFaults();
                if (!s.write(s.path)) {
                    std::fprintf(stderr, "%s failed\n", s.name);
                    return 1;
                }
                s.t.push_back(Seconds(t0, Clock::now()));
                s.cpu.push_back(ProcessorSeconds() - c0);
                s.faults.push_back(MinorFaults() - f0);
            }
        const Side& ours = sides[0];
        const double oursBest = *std::min_element(ours.t.begin(), ours.t.end());
        for (const Side& s : sides) {
            const double best = *std::min_element(s.t.begin(), s.t.end());
            const double worst = *std::max_element(s.t.begin(), s.t.end());
            char ratio[64] = "";
            if (&s != &ours) {
                double lo = 1e9, hi = 0;
                for (int r = 0; r < kRuns; ++r) {
                    const double x = s.t[size_t(r)] / ours.t[size_t(r)];
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
                std::snprintf(ratio, sizeof ratio, "%7.2f [%.2f-%.2f]", best / oursBest, lo, hi);
            }
            std::printf("%-4d %-22s %9.1f %9.1f %11ju %8.3f %s  %s\n", q, s.name, best * 1000, worst * 1000,
                        uintmax_t(fs::file_size(s.path)), PSNR(s.path, d), ratio[0] ? ratio : "      -",
                        Describe(s.path).c_str());
        }
        const double oursCpu = *std::min_element(ours.cpu.begin(), ours.cpu.end());
        for (const Side& s : sides) {
            const double best = *std::min_element(s.cpu.begin(), s.cpu.end());
            double lo = 1e9, hi = 0;
            for (int r = 0; r < kRuns; ++r) {
                const double x = s.cpu[size_t(r)] / ours.cpu[size_t(r)];
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
            const long faults = *std::min_element(s.faults.begin(), s.faults.end());
            if (&s == &ours)
                std::printf("%-4d %-22s %9.1f processor ms, %ld page faults\n", q, s.name, best * 1000, faults);
            else
                std::printf("%-4d %-22s %9.1f processor ms, ratio %.2f [%.2f-%.2f], %ld page faults\n", q, s.name,
                            best * 1000, best / oursCpu, lo, hi, faults);
        }
        for (const Side& s : sides) fs::remove(s.path, ec);
    }
    return 0;
}

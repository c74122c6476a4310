// Encoding through clsPNG beside libpng on the same pixels, at zlib level 9, no row filters and
// the default strategy on both sides: a 4000 x 3000 photo-like RGB and RGBA image and a
// 2000 x 2000 palette image. Prints times, the time ratio and the file sizes.
// A program of its own: `orvik_bench_png [work folder]`.
#include "codecs/clsPNG.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kRuns = 3;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Smooth gradients and soft shapes with a little sensor-like noise, rows top first, BGRA.
std::vector<uint8_t> PhotoLike(int w, int h, bool alpha) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> noise(-2, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w, fy = double(y) / h;
            const double r = 128 + 90 * std::sin(6.1 * fx + 2.3 * fy) + 30 * std::cos(17 * fx * fy);
            const double g = 120 + 80 * std::sin(3.7 * fy - 1.2 * fx) + 25 * std::sin(11 * fx);
            const double b = 110 + 70 * std::cos(4.3 * fx + 5.1 * fy) + 20 * std::cos(9 * fy);
            auto clamp = [](double v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = clamp(b + noise(rng));
            p[1] = clamp(g + noise(rng));
            p[2] = clamp(r + noise(rng));
            const double d = std::hypot(fx - 0.5, fy - 0.5);
            p[3] = alpha ? clamp(255 * (1.2 - 1.6 * d) + noise(rng)) : 255;
        }
    return px;
}

bool ToDIB(const std::vector<uint8_t>& bgra, int w, int h, clsDIB& d) {
    if (!d.CreateBlankDIB(w, h, 32, 0xFFFFFF)) return false;
    const bool bottomFirst = d.DIBHeader().biHeight > 0;
    for (int y = 0; y < h; ++y)
        std::memcpy(d.DIBBitsPtr() + size_t(bottomFirst ? h - 1 - y : y) * size_t(d.BytesPerScanline()),
                    &bgra[size_t(y) * size_t(w) * 4], size_t(w) * 4);
    return true;
}

// libpng: rows in the file's own sample order, level 9, no filters, default strategy.
bool LibpngWrite(const std::string& path, int w, int h, int colorType, int depth,
                 const std::vector<std::vector<uint8_t>>& rows, const std::vector<png_color>& plte) {
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    png_set_compression_level(png, 9);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_buffer_size(png, 204800);
    png_set_IHDR(png, info, uint32_t(w), uint32_t(h), depth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (!plte.empty()) png_set_PLTE(png, info, plte.data(), int(plte.size()));
    png_write_info(png, info);
    for (auto& r : rows) png_write_row(png, r.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(fp) == 0;
}

// The palette and the index rows of an 8-bit palette file, as libpng reads them.
bool ReadIndices(const std::string& path, std::vector<std::vector<uint8_t>>& rows, std::vector<png_color>& plte) {
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return false;
    png_structp rp = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop ri = png_create_info_struct(rp);
    if (setjmp(png_jmpbuf(rp))) {
        png_destroy_read_struct(&rp, &ri, nullptr);
        std::fclose(fp);
        return false;
    }
    png_init_io(rp, fp);
    png_read_info(rp, ri);
    png_colorp pl = nullptr;
    int n = 0;
    png_get_PLTE(rp, ri, &pl, &n);
    plte.assign(pl, pl + n);
    std::vector<png_bytep> ptrs(rows.size());
    for (size_t y = 0; y < rows.size(); ++y) ptrs[y] = rows[y].data();
    png_read_image(rp, ptrs.data());
    png_destroy_read_struct(&rp, &ri, nullptr);
    std::fclose(fp);
    return true;
}

struct Row {
    const char* name;
    double ours, theirs;
    uintmax_t oursSize, theirsSize;
};

void Print(const Row& r) {
    std::printf("%-22s ours %7.3f s  libpng %7.3f s  time ratio (libpng / ours) %.3f  size ours %ju  libpng %ju"
                "  (%+.3f%%)\n",
                r.name, r.ours, r.theirs, r.theirs / r.ours, r.oursSize, r.theirsSize,
                100.0 * (double(r.oursSize) - double(r.theirsSize)) / double(r.theirsSize));
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "orvik_bench_png";
    fs::create_directories(dir);
    std::printf("zlib %s, libpng %s\n", zlibVersion(), png_get_libpng_ver(nullptr));

    for (bool alpha : {false, true}) {
        const int w = 4000, h = 3000;
        std::vector<uint8_t> bgra = PhotoLike(w, h, alpha);
        clsDIB d;
        if (!ToDIB(bgra, w, h, d)) return 1;
        std::vector<uint8_t> alphaBytes;
        std::vector<std::vector<uint8_t>> rows(size_t(h), std::vector<uint8_t>(size_t(w) * (alpha ? 4 : 3)));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &bgra[(size_t(y) * size_t(w) + size_t(x)) * 4];
                uint8_t* q = &rows[size_t(y)][size_t(x) * (alpha ? 4 : 3)];
                q[0] = p[2];
                q[1] = p[1];
                q[2] = p[0];
                if (alpha) q[3] = p[3];
            }
        if (alpha) {
            alphaBytes.resize(size_t(w) * size_t(h));
            for (size_t k = 0; k < alphaBytes.size(); ++k) alphaBytes[k] = bgra[4 * k + 3];
        }
        const std::string ours = (dir / (alpha ? "ours_rgba.png" : "ours_rgb.png")).string();
        const std::string theirs = (dir / (alpha ? "libpng_rgba.png" : "libpng_rgb.png")).string();
        // Best of kRuns, the two sides taking turns.
        double bestOurs = 1e9, bestTheirs = 1e9;
        for (int run = 0; run < kRuns; ++run) {
            clsPNG png;
            if (alpha) png.SetAlphaBytes(alphaBytes);
            auto t0 = Clock::now();
            if (png.SavePNG(ours, d.DIBhDC(), w, h, alpha ? 32 : 24) != 0) return 2;
            auto t1 = Clock::now();
            if (!LibpngWrite(theirs, w, h, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, 8, rows, {}))
                return 3;
            auto t2 = Clock::now();
            bestOurs = std::min(bestOurs, Seconds(t0, t1));
            bestTheirs = std::min(bestTheirs, Seconds(t1, t2));
        }
        Print({alpha ? "4000x3000 RGBA" : "4000x3000 RGB", bestOurs, bestTheirs, fs::file_size(ours),
               fs::file_size(theirs)});
    }

    {
        // A palette image: a photo-like picture posterised to 216 colours, so that the optimal
        // palette holds them all and both encoders write the same indices.
        const int w = 2000, h = 2000;
        std::vector<uint8_t> bgra = PhotoLike(w, h, false);
        for (size_t k = 0; k < bgra.size(); ++k)
            if (k % 4 != 3) bgra[k] = uint8_t((bgra[k] * 6 / 256) * 51);
        clsDIB d;
        if (!ToDIB(bgra, w, h, d)) return 1;
        const std::string ours = (dir / "ours_pal.png").string();
        const std::string theirs = (dir / "libpng_pal.png").string();

        // The reduction alone, so that the encode share of SavePNG_Paletted can be given.
        clsDIB work;
        work.CreateBlankDIB(w, h, 32, 0xFFFFFF);
        work.PaintFromDIBtoDIB(d, work);
        clsPal pal;
        clsPalDither dither;
        auto r0 = Clock::now();
        pal.CreateOptimal(work, 256, 8, -1);
        dither.DitherToPalette256(work, pal, true);
        auto r1 = Clock::now();

        double bestOurs = 1e9;
        for (int run = 0; run < kRuns; ++run) {
            clsPNG png;
            auto t0 = Clock::now();
            if (png.SavePNG_Paletted(ours, d, w, h, 8) != 0) return 2;
            bestOurs = std::min(bestOurs, Seconds(t0, Clock::now()));
        }

        // libpng gets the very indices and palette of our file.
        std::vector<png_color> plte;
        std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(h), std::vector<uint8_t>(static_cast<size_t>(w)));
        if (!ReadIndices(ours, rows, plte)) return 4;
        const int n = int(plte.size());

        double bestTheirs = 1e9;
        for (int run = 0; run < kRuns; ++run) {
            auto t2 = Clock::now();
            if (!LibpngWrite(theirs, w, h, PNG_COLOR_TYPE_PALETTE, 8, rows, plte)) return 3;
            bestTheirs = std::min(bestTheirs, Seconds(t2, Clock::now()));
        }
        const double reduce = Seconds(r0, r1);
        std::printf("2000x2000 palette (%d colours): SavePNG_Paletted %.3f s, of which reduction %.3f s\n", n,
                    bestOurs, reduce);
        Print({"2000x2000 palette enc", bestOurs - reduce, bestTheirs, fs::file_size(ours), fs::file_size(theirs)});
    }
    return 0;
}

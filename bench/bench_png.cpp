// PNG encoding and decoding through clsPNG beside libpng and libspng. A program of its own:
//   orvik_bench_png [--decode-only] [--rounds N] [--default-malloc] [work folder]
//
// Encoding (clsPNG beside libpng, same pixels, zlib level 9, no row filters, default strategy): a
// 4000 x 3000 photo-like RGB and RGBA image and a 2000 x 2000 palette image; times, the time ratio
// and the file sizes.
//
// Decoding compares, on the very same files:
//   - ours:    what the program's loaders do: ClearUp, UseOwnerBkgdColor with white, OpenPNGInto a
//              new 32-bit bitmap of the image's size, white where the decode leaves pixels
//              unwritten (decoded straight into it, or drawn into it at natural size after the
//              open), ClearUp.
//              An RGBA image is thus composed over white (our loaders' result); the others need
//              no composing.
//   - libpng:  png_read_image into 32-bit rows, blue, green, red and a fourth byte (expand,
//              strip_16, gray_to_rgb, bgr, filler), alpha kept as it is (no composing).
//   - libspng: spng_decode_image into SPNG_FMT_RGBA8 (its nearest format: red first, no swap pass,
//              alpha as it is), CRC and Adler-32 checks on as its defaults have them.
// The peers' output buffers are allocated without being filled, as ours is where every pixel is
// written.
// The files are written once by libpng with its defaults (level 6, adaptive filters, as most files
// met in practice), fsynced, and read once before any timing, so that every side reads them from
// the page cache through stdio, none from the disk. The cases: 4000 x 3000 photo-like RGB and
// RGBA, a 4000 x 3000 flat RGB picture (eight colours in large areas), and 8-bit palette pictures of
// 2000 x 2000 and 6000 x 4000 (photo-like, posterised to 216 colours).
// Each side runs in a child process of its own (`--measure SIDE FILE`), so that no memory freed in
// another is counted or reused. A child fixes malloc's thresholds (freed blocks go back to the
// system at once), decodes once untimed (code and tables paged in), resets its peak, then
// reports its best time of kRuns decodes and the growth of its peak resident memory (VmHWM) over
// what it held before them (--default-malloc leaves glibc's thresholds as they are: freed output
// buffers are then reused warm from one timed decode to the next). The children of the three
// sides take turns, for --rounds rounds (default 5); printed are the ratios peer time / ours of
// each round (> 1: we are faster) as a range and median, and the peak memories as a multiple of the
// image's 32-bit bitmap.
#include "codecs/clsPNG.h"

#include <png.h>
#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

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
                 const std::vector<std::vector<uint8_t>>& rows, const std::vector<png_color>& plte,
                 bool defaults = false) {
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
    if (!defaults) {
        png_set_compression_level(png, 9);
        png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_buffer_size(png, 204800);
    }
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

// Kilobytes of a /proc/self/status line ("VmRSS:", "VmHWM:").
long StatusKB(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long v = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0) v = std::strtol(line + n, nullptr, 10);
    std::fclose(f);
    return v;
}

// Runs this program again as `--measure SIDE FILE` in a fresh process and reads its best time
// and peak memory growth in megabytes.
std::string g_self;
bool g_defaultMalloc = false;  // --default-malloc: children keep glibc's growing mmap threshold
bool Measured(const char* which, const std::string& path, double& seconds, double& peakMB) {
    int fd[2];
    if (pipe(fd) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) {
        close(fd[0]);
        close(fd[1]);
        return false;
    }
    if (pid == 0) {
        close(fd[0]);
        dup2(fd[1], 1);
        execl(g_self.c_str(), g_self.c_str(), "--measure", which, path.c_str(),
              g_defaultMalloc ? "--default-malloc" : static_cast<char*>(nullptr), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fd[1]);
    char buf[128] = {};
    ssize_t n = read(fd[0], buf, sizeof buf - 1);
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (n <= 0 || std::sscanf(buf, "%lf %lf", &seconds, &peakMB) != 2) return false;
    return seconds >= 0;
}

// Output buffers of the peers: allocated, not filled.
struct RawBuffer {
    std::unique_ptr<uint8_t[]> p;
    size_t n = 0;
    void Make(size_t k) {
        p.reset(new uint8_t[k]);
        n = k;
    }
};

bool LibpngDecode(const std::string& path, RawBuffer& out) {
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return false;
    png_structp rp = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop ri = png_create_info_struct(rp);
    std::vector<png_bytep> ptrs;
    if (setjmp(png_jmpbuf(rp))) {
        png_destroy_read_struct(&rp, &ri, nullptr);
        std::fclose(fp);
        return false;
    }
    png_init_io(rp, fp);
    png_read_info(rp, ri);
    // 8-bit blue, green, red and a fourth byte for every pixel, as our bitmap holds them.
    png_set_expand(rp);
    png_set_strip_16(rp);
    png_set_gray_to_rgb(rp);
    png_set_bgr(rp);
    png_set_filler(rp, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(rp);
    png_read_update_info(rp, ri);
    const size_t h = png_get_image_height(rp, ri), stride = png_get_rowbytes(rp, ri);
    out.Make(h * stride);
    ptrs.resize(h);
    for (size_t y = 0; y < h; ++y) ptrs[y] = out.p.get() + y * stride;
    png_read_image(rp, ptrs.data());
    png_read_end(rp, nullptr);
    png_destroy_read_struct(&rp, &ri, nullptr);
    std::fclose(fp);
    return true;
}

bool SpngDecode(const std::string& path, RawBuffer& out) {
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return false;
    spng_ctx* ctx = spng_ctx_new(0);
    bool ok = ctx && spng_set_png_file(ctx, fp) == 0;
    size_t n = 0;
    ok = ok && spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &n) == 0;
    if (ok) out.Make(n);
    ok = ok && spng_decode_image(ctx, out.p.get(), n, SPNG_FMT_RGBA8, 0) == 0;
    spng_ctx_free(ctx);
    std::fclose(fp);
    return ok;
}

bool OursDecode(const std::string& path, clsDIB& out) {
    clsPNG png;
    png.ClearUp();
    png.ZLib_To_Use_On_Load(1);
    png.UseOwnerBkgdColor(true);
    png.BKGDColorToUse(0xFFFFFF);
    if (png.OpenPNGInto(path, out, 0xFFFFFF) != 0 || !out.DIBhDC()) return false;
    png.ClearUp();
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void DecodeRow(const char* name, const std::string& path, int rounds) {
    int w = 0, h = 0;
    {
        clsPNG probe;
        if (probe.OpenPNG(path, true) != 0) {
            std::printf("%-24s our reader failed\n", name);
            return;
        }
        w = probe.Width();
        h = probe.Height();
    }
    const char* sides[3] = {"ours", "libpng", "libspng"};
    std::vector<double> t[3], m[3], ratio[2];
    for (int r = 0; r < rounds; ++r) {
        double tt[3], mm[3];
        for (int s = 0; s < 3; ++s)
            if (!Measured(sides[s], path, tt[s], mm[s])) {
                std::printf("%-24s %s failed\n", name, sides[s]);
                return;
            }
        for (int s = 0; s < 3; ++s) {
            t[s].push_back(tt[s]);
            m[s].push_back(mm[s]);
        }
        ratio[0].push_back(tt[1] / tt[0]);
        ratio[1].push_back(tt[2] / tt[0]);
    }
    const double bitmapMB = double(w) * h * 4 / (1024.0 * 1024.0);
    auto range = [](const std::vector<double>& v, double& lo, double& hi) {
        lo = *std::min_element(v.begin(), v.end());
        hi = *std::max_element(v.begin(), v.end());
    };
    double lo[2], hi[2], mlo[3], mhi[3];
    for (int k = 0; k < 2; ++k) range(ratio[k], lo[k], hi[k]);
    for (int s = 0; s < 3; ++s) range(m[s], mlo[s], mhi[s]);
    std::printf("%-24s ms ours %6.1f libpng %6.1f libspng %6.1f | libpng/ours %.2f-%.2f (med %.2f)"
                "  libspng/ours %.2f-%.2f (med %.2f) | peak x bitmap (%.0f MB): ours %.2f-%.2f libpng %.2f"
                " libspng %.2f\n",
                name, 1000 * Median(t[0]), 1000 * Median(t[1]), 1000 * Median(t[2]), lo[0], hi[0],
                Median(ratio[0]), lo[1], hi[1], Median(ratio[1]), bitmapMB, mlo[0] / bitmapMB, mhi[0] / bitmapMB,
                mhi[1] / bitmapMB, mhi[2] / bitmapMB);
    std::fflush(stdout);
}

// Writes a file through libpng with its defaults and makes it durable and cached.
bool WriteDecodeFile(const std::string& path, int w, int h, int colorType,
                     const std::vector<std::vector<uint8_t>>& rows, const std::vector<png_color>& plte) {
    if (!LibpngWrite(path, w, h, colorType, 8, rows, plte, true)) return false;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    std::vector<char> buf(1 << 20);
    while (::read(fd, buf.data(), buf.size()) > 0) {
    }
    ::close(fd);
    return synced;
}

// Eight colours in large areas with hard edges: rectangles, discs and diagonal bands, as a
// diagram, a screenshot or a flat illustration has them.
std::vector<uint8_t> FlatPicture(int w, int h) {
    static const uint8_t colours[8][3] = {{250, 250, 250}, {30, 60, 200}, {220, 40, 40}, {40, 170, 70},
                                          {245, 200, 30},  {90, 90, 90},  {160, 60, 180}, {20, 20, 20}};
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int c = 0;
            if ((x / 500 + y / 375) % 3 == 1) c = 1 + (x / 500 + 2 * (y / 375)) % 3;
            const int dx = x - w / 3, dy = y - h / 2;
            if (dx * dx + dy * dy < (h / 4) * (h / 4)) c = 4;
            const int ex = x - 3 * w / 4, ey = y - h / 3;
            if (ex * ex + ey * ey < (h / 6) * (h / 6)) c = 5;
            if (((x + y) / 120) % 9 == 0) c = 6;
            if (y > h - h / 10 && x % 400 < 300) c = 7;
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = colours[c][2];
            p[1] = colours[c][1];
            p[2] = colours[c][0];
            p[3] = 255;
        }
    return px;
}

std::vector<std::vector<uint8_t>> FileRows(const std::vector<uint8_t>& bgra, int w, int h, bool alpha) {
    const size_t c = alpha ? 4 : 3;
    std::vector<std::vector<uint8_t>> rows(size_t(h), std::vector<uint8_t>(size_t(w) * c));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &bgra[(size_t(y) * size_t(w) + size_t(x)) * 4];
            uint8_t* q = &rows[size_t(y)][size_t(x) * c];
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            if (alpha) q[3] = p[3];
        }
    return rows;
}

// A palette picture: photo-like, posterised to 216 colours (six levels a channel).
bool PalettePicture(int w, int h, std::vector<std::vector<uint8_t>>& rows, std::vector<png_color>& plte) {
    std::vector<uint8_t> bgra = PhotoLike(w, h, false);
    plte.clear();
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) plte.push_back(png_color{uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)});
    rows.assign(size_t(h), std::vector<uint8_t>(size_t(w)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &bgra[(size_t(y) * size_t(w) + size_t(x)) * 4];
            rows[size_t(y)][size_t(x)] = uint8_t((p[2] * 6 / 256) * 36 + (p[1] * 6 / 256) * 6 + p[0] * 6 / 256);
        }
    return true;
}

}  // namespace

// One decode by the given side.
bool DecodeOnce(const std::string& which, const std::string& path) {
    if (which == "ours") {
        clsDIB d;
        return OursDecode(path, d);
    }
    RawBuffer px;
    return which == "libpng" ? LibpngDecode(path, px) : SpngDecode(path, px);
}

// The child of Measured.
int MeasureChild(const std::string& which, const std::string& path, bool defaultMalloc) {
    // Freed blocks go back to the system at once on every side (no growing mmap threshold), so
    // that every decode starts from fresh memory as the first one in a program does.
    if (!defaultMalloc) {
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    }
    // One untimed decode brings in the code and the libraries' tables; the peak then counts
    // from what is resident after it.
    if (!DecodeOnce(which, path)) {
        std::printf("-1 0\n");
        return 1;
    }
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);  // resets VmHWM to the current resident size
        std::fclose(f);
    }
    const long before = StatusKB("VmRSS:");
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        auto t0 = Clock::now();
        if (!DecodeOnce(which, path)) {
            std::printf("-1 0\n");
            return 1;
        }
        best = std::min(best, Seconds(t0, Clock::now()));
    }
    std::printf("%.6f %.3f\n", best, double(StatusKB("VmHWM:") - before) / 1024.0);
    return 0;
}

// The encoding comparison; non-zero when a side fails.
int EncodeCases(const fs::path& dir) {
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

int main(int argc, char** argv) {
    g_self = fs::canonical("/proc/self/exe").string();
    if (argc > 3 && std::string(argv[1]) == "--measure")
        return MeasureChild(argv[2], argv[3], argc > 4 && std::string(argv[4]) == "--default-malloc");
    if (argc > 2 && std::string(argv[1]) == "--encode") {
        // For profiling: encode the picture of one file a few times at 24 bits.
        clsPNG png;
        if (png.OpenPNG(argv[2]) != 0) return 1;
        clsDIB d;
        if (!d.CreateBlankDIB(png.Width(), png.Height(), 32, 0xFFFFFF)) return 1;
        png.DrawPNG(d.DIBhDC());
        const std::string out = (fs::temp_directory_path() / "orvik_bench_png_encode.png").string();
        for (int run = 0; run < 3; ++run) {
            clsPNG w;
            if (w.SavePNG(out, d.DIBhDC(), d.DIBWidth(), d.DIBHeight(), 24) != 0) return 1;
        }
        return 0;
    }
    if (argc > 2 && std::string(argv[1]) == "--variants") {
        // Writes the same pictures with many option sets into a folder, so that two builds of
        // the writer can be compared file by file.
        const fs::path dir = argv[2];
        fs::create_directories(dir);
        int count = 0;
        for (auto [w, h] : {std::pair{37, 23}, std::pair{301, 203}, std::pair{4, 100}}) {
            std::vector<uint8_t> bgra = PhotoLike(w, h, true);
            clsDIB d;
            if (!ToDIB(bgra, w, h, d)) return 1;
            std::vector<uint8_t> alphaBytes(static_cast<size_t>(w) * static_cast<size_t>(h));
            for (size_t k = 0; k < alphaBytes.size(); ++k) alphaBytes[k] = bgra[4 * k + 3];
            std::vector<uint8_t> types(static_cast<size_t>(h));
            for (size_t y = 0; y < types.size(); ++y) types[y] = uint8_t(y % 8);
            for (int bpp : {24, 32, -1, -2, -4, -8, 8})
                for (int filt = 0; filt < 3; ++filt)
                    for (int inter = 0; inter < 2; ++inter)
                        for (int extra = 0; extra < 2; ++extra) {
                            clsPNG png;
                            if (bpp == 32) png.SetAlphaBytes(alphaBytes);
                            if (filt) {
                                png.ToSetFilter(true);
                                if (filt == 1) png.SetFilterBytes(types);
                                else png.SetFilterBytes(std::vector<uint8_t>(size_t(h), uint8_t(4)));
                            }
                            png.Interlacing(inter);
                            if (extra) {
                                png.sRGB(1);
                                png.IDATchunkSplitSize(97);
                                png.CommentText("note");
                                png.HasTranspColor(true);
                                png.TranspColor(0x336699);
                                png.HasBKGDChunk(true);
                                png.BKGDColorToUse(0xFFFFFF);
                            }
                            const std::string out = (dir / ("v" + std::to_string(count++) + ".png")).string();
                            const int32_t rc = bpp > 0 ? png.SavePNG(out, d.DIBhDC(), w, h, bpp)
                                                       : png.SavePNG_Paletted(out, d, w, h, -bpp);
                            if (rc != 0) std::printf("%s: %d\n", out.c_str(), rc);
                        }
        }
        return 0;
    }
    if (argc > 2 && std::string(argv[1]) == "--decode") {
        // For profiling: decode one file a few times in this process, as the bench's children do.
        for (int run = 0; run < 5; ++run) {
            clsDIB d;
            if (!OursDecode(argv[2], d)) return 1;
        }
        return 0;
    }
    bool decodeOnly = false;
    int rounds = 5;
    fs::path dir = fs::temp_directory_path() / "orvik_bench_png";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--decode-only") decodeOnly = true;
        else if (a == "--default-malloc") g_defaultMalloc = true;
        else if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else dir = a;
    }
    fs::create_directories(dir);
    std::printf("zlib %s, libpng %s, libspng %s\n", zlibVersion(), png_get_libpng_ver(nullptr), spng_version_string());
    std::vector<std::pair<std::string, std::string>> decodeFiles;
    {
        // The decoding files, written by libpng with its defaults.
        for (bool alpha : {false, true}) {
            const int w = 4000, h = 3000;
            const std::string path = (dir / (alpha ? "dec_photo_rgba.png" : "dec_photo_rgb.png")).string();
            if (!WriteDecodeFile(path, w, h, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                                 FileRows(PhotoLike(w, h, alpha), w, h, alpha), {}))
                return 3;
            decodeFiles.push_back({alpha ? "4000x3000 photo RGBA" : "4000x3000 photo RGB", path});
        }
        const std::string flat = (dir / "dec_flat_rgb.png").string();
        if (!WriteDecodeFile(flat, 4000, 3000, PNG_COLOR_TYPE_RGB, FileRows(FlatPicture(4000, 3000), 4000, 3000, false),
                             {}))
            return 3;
        decodeFiles.push_back({"4000x3000 flat RGB", flat});
        for (auto [w, h] : {std::pair{2000, 2000}, std::pair{6000, 4000}}) {
            std::vector<std::vector<uint8_t>> rows;
            std::vector<png_color> plte;
            PalettePicture(w, h, rows, plte);
            const std::string path = (dir / ("dec_pal_" + std::to_string(w) + ".png")).string();
            if (!WriteDecodeFile(path, w, h, PNG_COLOR_TYPE_PALETTE, rows, plte)) return 3;
            decodeFiles.push_back({std::to_string(w) + "x" + std::to_string(h) + " palette", path});
        }
    }
    if (!decodeOnly && EncodeCases(dir) != 0) return 2;
    for (auto& [name, path] : decodeFiles) DecodeRow(name.c_str(), path, rounds);
    return 0;
}

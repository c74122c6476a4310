// Opening icon files with clsICO, in a program of its own (`orvik_bench_ico [work folder]`):
// - a file of the usual bitmap sizes (16, 24, 32, 48 at 4 and 8 bits, 256 x 256 at 32 bits):
//   the time of one open (best of 20) and the decoded pixels per second, and drawing the large
//   entry with its alpha; no peer (no library a Linux program would use for icons), times alone;
// - a file of one 256 x 256 PNG entry: our open beside libpng's simplified API reading the same
//   file and decoding the entry to BGRA (what a program would use instead), best of 20 each,
//   ratio = libpng time / our time (> 1: we are faster).
#include "codecs/clsICO.h"
#include "platform/imaging/imaging.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <png.h>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void Put16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
void Put32(Bytes& b, uint32_t v) { for (int s = 0; s < 32; s += 8) b.push_back(uint8_t(v >> s)); }

Bytes BitmapBlock(int w, int h, int bpp) {
    Bytes b;
    Put32(b, 40); Put32(b, uint32_t(w)); Put32(b, uint32_t(h * 2)); Put16(b, 1); Put16(b, uint32_t(bpp));
    for (int i = 0; i < 6; ++i) Put32(b, 0);
    if (bpp <= 8)
        for (int i = 0; i < (1 << bpp); ++i) Put32(b, uint32_t(i * 0x010305));
    const size_t row = size_t((w * bpp + 31) / 32) * 4, mrow = size_t((w + 31) / 32) * 4;
    for (int y = 0; y < h; ++y)
        for (size_t x = 0; x < row; ++x) b.push_back(uint8_t(x * 7 + size_t(y) * 3));
    for (int y = 0; y < h; ++y)
        for (size_t x = 0; x < mrow; ++x) b.push_back(uint8_t(y < 4 ? 0xFF : 0));
    return b;
}

struct Entry { Bytes data; int w, h, bpp; };

Bytes IconFile(const std::vector<Entry>& es) {
    Bytes b;
    Put16(b, 0); Put16(b, 1); Put16(b, uint32_t(es.size()));
    uint32_t off = uint32_t(6 + 16 * es.size());
    for (const Entry& e : es) {
        b.push_back(uint8_t(e.w & 0xFF)); b.push_back(uint8_t(e.h & 0xFF));
        b.push_back(uint8_t(e.bpp == 4 ? 16 : 0)); b.push_back(0);
        Put16(b, 1); Put16(b, uint32_t(e.bpp)); Put32(b, uint32_t(e.data.size())); Put32(b, off);
        off += uint32_t(e.data.size());
    }
    for (const Entry& e : es) b.insert(b.end(), e.data.begin(), e.data.end());
    return b;
}

void Write(const std::string& p, const Bytes& b) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// libpng's way to the same pixels: the file read, the PNG entry found and decoded to BGRA.
bool LibpngOpen(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream f(path, std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 22) return false;
    const uint32_t size = uint32_t(b[14]) | uint32_t(b[15]) << 8 | uint32_t(b[16]) << 16 | uint32_t(b[17]) << 24;
    const uint32_t off = uint32_t(b[18]) | uint32_t(b[19]) << 8 | uint32_t(b[20]) << 16 | uint32_t(b[21]) << 24;
    if (off > b.size() || size > b.size() - off) return false;
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, b.data() + off, size)) return false;
    img.format = PNG_FORMAT_BGRA;
    out.resize(PNG_IMAGE_SIZE(img));
    const bool ok = png_image_finish_read(&img, nullptr, out.data(), 0, nullptr) != 0;
    png_image_free(&img);
    return ok;
}

template <class F>
double Best(int runs, F f) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        f();
        best = std::min(best, Seconds(t0, Clock::now()));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    std::vector<Entry> es;
    int64_t pixels = 0;
    for (int s : {16, 24, 32, 48})
        for (int bpp : {4, 8}) {
            es.push_back({BitmapBlock(s, s, bpp), s, s, bpp});
            pixels += int64_t(s) * s;
        }
    es.push_back({BitmapBlock(256, 256, 32), 256, 256, 32});
    pixels += 256 * 256;
    const std::string bmpPath = dir + "/bench_ico_bitmaps.ico";
    Write(bmpPath, IconFile(es));

    imaging::Image img;
    img.width = img.height = 256;
    img.hasAlpha = true;
    img.bgra.resize(256 * 256 * 4);
    for (size_t i = 0; i < img.bgra.size(); ++i) img.bgra[i] = uint8_t(i * 13 / 7);
    const std::string pngSrc = dir + "/bench_ico_src.png";
    if (!imaging::EncodePNG(pngSrc, img)) return 1;
    std::ifstream f(pngSrc, std::ios::binary);
    Bytes png((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const std::string pngPath = dir + "/bench_ico_png.ico";
    Write(pngPath, IconFile({{png, 0, 0, 32}}));

    clsICO ico;
    bool ok = true;
    const double tb = Best(20, [&] { ok = ok && ico.OpenICO(bmpPath, 1); });
    std::printf("open, 9 bitmap entries (%lld pixels): %.3f ms, %.1f Mpixel/s%s\n", (long long)pixels, tb * 1e3,
                double(pixels) / tb / 1e6, ok ? "" : " (FAILED)");
    clsDIB target;
    target.CreateBlankDIB(256, 256);
    const double td = Best(20, [&] { ok = ok && ico.DrawIcon_To_DIB(target, 8, 0, 0, true); });
    std::printf("draw 256 x 256 x 32 with alpha: %.3f ms%s\n", td * 1e3, ok ? "" : " (FAILED)");
    std::vector<uint8_t> bgra;
    double tp = 1e9, tl = 1e9;
    for (int round = 0; round < 2; ++round) {  // the sides take turns
        tp = std::min(tp, Best(10, [&] { ok = ok && ico.OpenICO(pngPath, 1); }));
        tl = std::min(tl, Best(10, [&] { ok = ok && LibpngOpen(pngPath, bgra); }));
    }
    std::printf("open, one 256 x 256 PNG entry: %.3f ms, libpng %.3f ms, ratio libpng / ours %.2f%s\n", tp * 1e3,
                tl * 1e3, tl / tp, ok ? "" : " (FAILED)");
    return ok ? 0 : 1;
}

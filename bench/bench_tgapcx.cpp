// TGA and PCX writing and reading of a 25 Mpx image: clsTGA / clsPCX beside ImageMagick's convert
// (/usr/bin/convert, as a process), in one run.
// - Write: ours from the bitmap in memory; ImageMagick from a raw RGB file of the same pixels, the
//   time of reading that raw file alone (start-up included) taken off ("magick net"). Cases: TGA
//   24-bit uncompressed (-compress None), TGA 24-bit RLE (-compress RLE), PCX 24-bit RLE (its
//   default). Both write into the same folder and both fsync and rename (ImageMagick writes a
//   temporary that is fsynced and renamed inside its time, bench_io.h).
// - Read: both read our file; ours into a bitmap, ImageMagick to null:, its start-up alone (a 1 x 1
//   picture to null:) taken off ("magick net").
// Printed: best of 3 runs in ms, and ratio = ImageMagick net time / our time (> 1: we are faster).
// Usage: orvik_bench_tgapcx [side] (default 5000); NO_MAGICK=1 leaves ImageMagick out.
#include "codecs/clsPCX.h"
#include "codecs/clsTGA.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_io.h"

namespace {

using bench_io::RunTool;

double Best(const std::function<bool()>& f) {
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!f()) return -1;
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

// A picture with flat areas (runs), gradients and fine texture, like a screenshot over a photo.
void Fill(clsDIB& d) {
    const int w = d.DIBWidth(), h = d.DIBHeight();
    for (int y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(d.DIBBitsPtr() + size_t(y) * d.BytesPerScanline());
        for (int x = 0; x < w; ++x) {
            if (((x / 250) + (y / 250)) % 3 == 0) {
                row[x] = 0x00E0E0E0u;
            } else {
                const uint32_t n = uint32_t(x * 2654435761u ^ y * 40503u) >> 28;
                row[x] = (uint32_t((x * 255) / w) + n) << 16 | uint32_t((y * 255) / h) << 8 | ((x + y) & 255);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int side = argc > 1 ? std::atoi(argv[1]) : 5000;
    char tmpl[] = "/tmp/orvik_bench_tgapcx_XXXXXX";
    if (!::mkdtemp(tmpl)) return 1;
    const std::string dir = tmpl;
    auto file = [&](const char* n) { return dir + "/" + n; };
    const std::string convert = bench_io::MagickConvert();
    const bool magick = !std::getenv("NO_MAGICK") && RunTool({convert, "-version"}) == 0;

    clsDIB src;
    if (!src.CreateBlankDIB(side, side, 32, 0xFFFFFF)) return 1;
    Fill(src);
    // The same pixels as raw RGB for ImageMagick's input.
    {
        std::vector<uint8_t> rgb(size_t(side) * side * 3);
        for (int y = 0; y < side; ++y) {
            const uint8_t* row = src.DIBBitsPtr() + size_t(side - 1 - y) * src.BytesPerScanline();
            for (int x = 0; x < side; ++x) {
                uint8_t* o = rgb.data() + (size_t(y) * side + x) * 3;
                o[0] = row[4 * x + 2];
                o[1] = row[4 * x + 1];
                o[2] = row[4 * x];
            }
        }
        std::ofstream(file("in.rgb"), std::ios::binary).write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
    }
    const std::string geometry = std::to_string(side) + "x" + std::to_string(side);
    const std::vector<std::string> rawIn = {convert, "-size", geometry, "-depth", "8", "rgb:" + file("in.rgb")};
    // ImageMagick writing `theirs` as our writers do: a temporary, fsynced, renamed.
    auto imWrite = [&](const std::vector<std::string>& opts, const std::string& theirs) {
        std::vector<std::string> a = rawIn;
        a.insert(a.end(), opts.begin(), opts.end());
        const std::string ext = theirs.substr(theirs.rfind('.') + 1);
        a.push_back(ext + ":" + theirs + ".tmp");
        return Best([&] { return RunTool(a) == 0 && bench_io::SettleLikeOurs(theirs + ".tmp", theirs); });
    };
    const double imBase = magick ? Best([&] {
        std::vector<std::string> a = rawIn;
        a.push_back("null:");
        return RunTool(a) == 0;
    }) : -1;
    const double imStart = magick ? Best([&] { return RunTool({convert, "-size", "1x1", "xc:white", "null:"}) == 0; }) : -1;

    std::printf("image %d x %d (%.1f Mpx), files in %s (%s), all fsynced and renamed into place; best of 3 runs\n",
                side, side, side * double(side) / 1e6, dir.c_str(), bench_io::FolderKind(dir).c_str());
    if (magick)
        std::printf("ImageMagick (%s): reading the raw input alone %.0f ms, start-up alone %.0f ms "
                    "(taken off its write and read figures)\n",
                    convert.c_str(), imBase, imStart);
    std::printf("ratio = ImageMagick net time / our time (> 1: we are faster)\n");
    std::printf("%-22s %10s %12s %12s %8s %10s %10s\n", "case", "ours ms", "magick ms", "magick net", "ratio",
                "ours MB", "magick MB");

    struct Case {
        const char* name;
        const char* ours;
        const char* theirs;
        std::function<bool(const std::string&)> save;
        std::vector<std::string> imOpts;
        bool tga;
    };
    const std::vector<Case> cases = {
        {"TGA 24-bit raw", "o_raw.tga", "m_raw.tga",
         [&](const std::string& p) { clsTGA t; return t.SaveTGA(p, src.DIBhDC(), side, side); },
         {"-compress", "None"}, true},
        {"TGA 24-bit RLE", "o_rle.tga", "m_rle.tga",
         [&](const std::string& p) { clsTGA t; t.ToCompress(true); return t.SaveTGA(p, src.DIBhDC(), side, side); },
         {"-compress", "RLE"}, true},
        {"PCX 24-bit RLE", "o.pcx", "m.pcx",
         [&](const std::string& p) { clsPCX c; c.ToCompress(true); return c.SavePCX24(p, src.DIBhDC(), side, side); },
         {}, false},
    };
    for (const Case& c : cases) {
        const std::string ours = file(c.ours), theirs = file(c.theirs);
        const double wo = Best([&] { return c.save(ours); });
        const double wm = magick ? imWrite(c.imOpts, theirs) : -1;
        std::error_code ec;
        const double size = double(std::filesystem::file_size(ours)) / 1e6;
        const double msize = magick ? double(std::filesystem::file_size(theirs, ec)) / 1e6 : 0;
        std::printf("%-22s %10.0f %12.0f %12.0f %8.2f %10.1f %10.1f\n", (std::string("write ") + c.name).c_str(), wo,
                    wm, wm - imBase, (wm - imBase) / wo, size, msize);

        clsDIB dst;
        dst.CreateBlankDIB(side, side, 32, 0xFFFFFF);
        const double ro = Best([&] {
            if (c.tga) {
                clsTGA t;
                if (!t.LoadTGA(ours, true)) return false;
                t.DrawTGA(dst.DIBhDC());
                t.ClearUp();
            } else {
                clsPCX p;
                if (!p.LoadPCX(ours)) return false;
                p.DrawPCX(dst.DIBhDC());
                p.ClearUp();
            }
            return true;
        });
        const double rm = magick ? Best([&] { return RunTool({convert, ours, "null:"}) == 0; }) : -1;
        std::printf("%-22s %10.0f %12.0f %12.0f %8.2f\n", (std::string("read ") + c.name).c_str(), ro, rm,
                    rm - imStart, (rm - imStart) / ro);
        std::filesystem::remove(theirs, ec);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}

// The file browser's thumbnails of a folder of photos, beside libjpeg-turbo decoding the same
// files at a reduced size. A program of its own:
//   orvik_bench_browse_thumbs [--rounds N] [--files N] [work folder]
//
// The folder: --files (default 200) photo-like 4000 x 3000 JPEGs (quality 90, libjpeg-turbo; eight
// different pictures, each written to several names), read once before any timing so that both
// sides read them from the page cache.
//   - ours: the browser in thumbnail view at 48 thumbnails a panel, from the click on "Thumbnail"
//     (the panels are set up and panel 1 drawn) through Next to the last panel, up to its last
//     thumbnail: each file found, decoded by the browse loader (a JPEG at the DCT's reduced size
//     that still covers the 80 x 80 cell), fitted and stretched into its cell with its outline and
//     name, and its button made, with the progress strip and the pending events run between files.
//   - libjpeg-turbo: each file decoded from its FILE at 1/8 scale (500 x 375) into 32-bit rows
//     allocated once, with its defaults otherwise; nothing drawn.
// The sides take turns for --rounds rounds (default 3) after one untimed pass of each; printed are
// the best times and libjpeg-turbo / ours per round (the goal: 0.67 or more, ours within 1.5 times).
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain.h"
#include "app/basOrvikMain_formats.h"
#include "bench/document_bench_frame.h"
#include "browse/frmOrvikFileBrowser.h"
#include "codecs/gif_imaging_hook.h"
#include "platform/forms/forms.h"
#include "platform/imaging/imaging.h"
#include "platform/win/clipboard.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Smooth gradients with some texture, as a photo has; variant shifts them.
imaging::Image Photo(int w, int h, int variant) {
    imaging::Image img;
    img.width = w, img.height = h;
    img.bgra.resize(size_t(w) * size_t(h) * 4);
    uint32_t seed = 12345u + uint32_t(variant) * 7919u;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 28);
            uint8_t* p = &img.bgra[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(std::clamp((x * 255) / w + n + variant * 20, 0, 255));
            p[1] = uint8_t(std::clamp((y * 255) / h + n, 0, 255));
            p[2] = uint8_t(std::clamp(((x + y) * 127) / (w + h) + 64 + n - variant * 10, 0, 255));
            p[3] = 255;
        }
    return img;
}

struct JpegError {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// libjpeg-turbo alone: the file at 1/8 scale into the rows given.
bool ScaledDecode(const std::string& path, std::vector<uint8_t>& rows) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = [](j_common_ptr c) { longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(f);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRX;
    cinfo.scale_num = 1;
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);
    const size_t stride = size_t(cinfo.output_width) * 4;
    if (rows.size() < stride * cinfo.output_height) rows.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = rows.data() + size_t(cinfo.output_scanline) * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return true;
}

void ReadOnce(const std::string& path) {
    std::vector<char> buf(1 << 20);
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        while (std::fread(buf.data(), 1, buf.size(), f) == buf.size()) {
        }
        std::fclose(f);
    }
}

std::string Spread(std::vector<double> r) {
    std::sort(r.begin(), r.end());
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f .. %.2f, median %.2f", r.front(), r.back(), r[r.size() / 2]);
    return buf;
}

// The browser's thumbnails of the whole folder: panel 1 from the switch, then Next to the last.
// False when a panel did not come out whole.
bool BrowserThumbnails(frmOrvikFileBrowser& b, int files) {
    b.cmdViewStyle.DoClick();
    int shown = b.ThumbsOnPanel;
    while (b.CurrentPanel < b.PanelCount) {
        b.cmdNext.DoClick();
        shown += b.ThumbsOnPanel;
    }
    const bool whole = shown == files && b.optThumbnail.Count() == b.ThumbsOnPanel;
    b.cmdViewStyle.DoClick();  // back to the list, the buttons unloaded
    return whole;
}

}  // namespace

int main(int argc, char** argv) {
    int files = 200;
    bool roundsGiven = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--files") == 0 && i + 1 < argc) {
            files = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        roundsGiven = roundsGiven || std::strcmp(argv[i], "--rounds") == 0;
        args.push_back(argv[i]);
    }
    BenchSetup setup(int(args.size()), args.data(), "thumbs");
    const int rounds = roundsGiven ? setup.rounds : 3;
    basOrvikMain::BuildFileFilters(0);
    InstallGIFIntoImaging();
    const std::string folder = setup.dir + "photos/";
    fs::create_directories(folder);
    std::vector<std::string> paths;
    {
        const int variants = std::min(files, 8);
        for (int v = 0; v < variants; ++v) {
            const std::string p = folder + "photo" + std::to_string(1000 + v) + ".jpg";
            if (!imaging::EncodeJPEG(p, Photo(4000, 3000, v), 90)) {
                std::fprintf(stderr, "could not write the photos\n");
                return 1;
            }
        }
        for (int i = variants; i < files; ++i)
            fs::copy_file(folder + "photo" + std::to_string(1000 + i % variants) + ".jpg",
                          folder + "photo" + std::to_string(1000 + i) + ".jpg");
        for (int i = 0; i < files; ++i) paths.push_back(folder + "photo" + std::to_string(1000 + i) + ".jpg");
    }
    for (const std::string& p : paths) ReadOnce(p);

    basOrvikMDIPublic::ThumbnailsInPanel = 2;
    basOrvikMain::FileBrowseFolder = folder;
    frmOrvikFileBrowser& browser = forms::Default<frmOrvikFileBrowser>();
    browser.Show(forms::Modeless);
    forms::DoEvents();
    if (browser.filList.ListCount() != files) {
        std::fprintf(stderr, "the browser lists %d files\n", browser.filList.ListCount());
        return 1;
    }

    std::vector<uint8_t> rows;
    std::vector<double> ratios;
    double bestOurs = 1e9, bestPeer = 1e9;
    std::printf("%d photos of 4000 x 3000, 48 thumbnails a panel\n", files);
    for (int r = -1; r < rounds; ++r) {
        auto t0 = Clock::now();
        for (const std::string& p : paths)
            if (!ScaledDecode(p, rows)) return 1;
        auto t1 = Clock::now();
        if (!BrowserThumbnails(browser, files)) {
            std::fprintf(stderr, "the panels did not show every file\n");
            return 1;
        }
        auto t2 = Clock::now();
        if (r < 0) continue;
        bestPeer = std::min(bestPeer, Seconds(t0, t1));
        bestOurs = std::min(bestOurs, Seconds(t1, t2));
        ratios.push_back(Seconds(t0, t1) / Seconds(t1, t2));
    }
    std::printf("%-22s %8s %8s  %s\n", "", "peer s", "ours s", "libjpeg-turbo 1/8 / ours");
    std::printf("%-22s %8.3f %8.3f  %s\n", "thumbnails", bestPeer, bestOurs, Spread(ratios).c_str());
    // As the program ends: the windows, then the application object, before the statics go.
    forms::UnloadAll();
    win::EndApplication();
    return 0;
}

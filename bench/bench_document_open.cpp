// Opening a file into a paint document, up to its first paint, beside the bare decode of the same
// file by the imaging layer. A program of its own:
//   orvik_bench_document_open [--rounds N] [work folder]
//
// The files, written once before any timing and read once so that both sides read them from the
// page cache: a 6000 x 4000 photo-like JPEG (quality 90, libjpeg-turbo) and PNG (libpng defaults),
// and a 120-frame 320 x 240 GIF (giflib, one global palette).
//   - ours: LoadOpenFile quietly into an open document (it decodes, checks, copies into the
//     canvas, writes the base undo snapshot and lays the canvas out), then the queued events run,
//     which paints the canvas.
//   - bare: imaging::DecodeFile of the same file (for the GIF its first image, as the document
//     shows it).
// The sides take turns for --rounds rounds (default 5); printed are the ratios bare / ours per
// round (> 1 would mean the document is faster than the bare decode; 0.77 means it adds 30%) as a
// range and median.
#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "app/basOrvikMain_formats.h"
#include "codecs/gif_imaging_hook.h"
#include "codecs/ico_imaging_hook.h"
#include "bench/document_bench_frame.h"
#include "document/frmOrvikPaint.h"
#include "platform/forms/forms.h"
#include "platform/imaging/imaging.h"
#include "platform/win/clipboard.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Smooth gradients with some texture, as a photo has.
imaging::Image Photo(int w, int h) {
    imaging::Image img;
    img.width = w, img.height = h;
    img.bgra.resize(size_t(w) * size_t(h) * 4);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 28);
            uint8_t* p = &img.bgra[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(std::clamp((x * 255) / w + n, 0, 255));
            p[1] = uint8_t(std::clamp((y * 255) / h + n, 0, 255));
            p[2] = uint8_t(std::clamp(((x + y) * 127) / (w + h) + 64 + n, 0, 255));
            p[3] = 255;
        }
    return img;
}

bool WriteGif(const std::string& path, int w, int h, int frames) {
    int err = 0;
    GifFileType* g = EGifOpenFileName(path.c_str(), false, &err);
    if (!g) return false;
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {uint8_t(i), uint8_t(255 - i), uint8_t((i * 7) & 255)};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    EGifSetGifVersion(g, true);
    bool ok = EGifPutScreenDesc(g, w, h, 8, 0, map) == GIF_OK;
    std::vector<GifPixelType> row(static_cast<size_t>(w));
    for (int f = 0; f < frames && ok; ++f) {
        GraphicsControlBlock gcb{};
        gcb.DelayTime = 5;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
             EGifPutImageDesc(g, 0, 0, w, h, false, nullptr) == GIF_OK;
        for (int y = 0; y < h && ok; ++y) {
            for (int x = 0; x < w; ++x) row[size_t(x)] = GifPixelType(((x / 8 + y / 8 + f) * 5) & 255);
            ok = EGifPutLine(g, row.data(), w) == GIF_OK;
        }
    }
    GifFreeMapObject(map);
    return EGifCloseFile(g, &err) == GIF_OK && ok;
}

void ReadOnce(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return;
    std::vector<char> buf(1 << 20);
    while (std::fread(buf.data(), 1, buf.size(), f) == buf.size()) {
    }
    std::fclose(f);
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

}  // namespace

int main(int argc, char** argv) {
    BenchSetup setup(argc, argv, "open");
    const int rounds = setup.rounds;
    const std::string& dir = setup.dir;
    basOrvikMain::BuildFileFilters(0);
    InstallGIFIntoImaging();
    InstallIconsIntoImaging();

    const std::string jpg = dir + "photo.jpg", png = dir + "photo.png", gif = dir + "anim.gif";
    {
        const imaging::Image photo = Photo(6000, 4000);
        if (!imaging::EncodeJPEG(jpg, photo, 90) || !imaging::EncodePNG(png, photo) || !WriteGif(gif, 320, 240, 120)) {
            std::fprintf(stderr, "could not write the files\n");
            return 1;
        }
    }
    for (const std::string& p : {jpg, png, gif}) ReadOnce(p);

    BenchFrame frame;
    frame.Show();
    basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<frmOrvikPaint>(); });
    frmOrvikPaint* doc = OpenBlankBenchDocument(64, 48);
    if (!doc) return 1;

    std::printf("%-34s %8s %8s %s\n", "file", "bare s", "ours s", "bare / ours per round");
    for (const std::string& p : {jpg, png, gif}) {
        std::vector<double> ratios;
        double bestBare = 1e9, bestOurs = 1e9;
        // One untimed pass of each side first.
        for (int r = -1; r < rounds; ++r) {
            auto t0 = Clock::now();
            {
                imaging::Image img;
                if (!imaging::DecodeFile(p, img)) return 1;
            }
            auto t1 = Clock::now();
            if (!doc->LoadOpenFile(p, 2, false)) return 1;
            forms::DoEvents();
            auto t2 = Clock::now();
            if (r < 0) continue;
            bestBare = std::min(bestBare, Seconds(t0, t1));
            bestOurs = std::min(bestOurs, Seconds(t1, t2));
            ratios.push_back(Seconds(t0, t1) / Seconds(t1, t2));
        }
        std::vector<double> sorted = ratios;
        std::sort(sorted.begin(), sorted.end());
        std::printf("%-34s %8.3f %8.3f %.2f .. %.2f, median %.2f\n", fs::path(p).filename().c_str(), bestBare, bestOurs,
                    sorted.front(), sorted.back(), sorted[sorted.size() / 2]);
    }
    return EndDocumentBench(frame);
}

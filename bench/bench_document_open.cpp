// Opening a file into a paint document, up to its first paint, beside the libraries' own decode
// of the same file and the bare decode of the imaging layer. A program of its own:
//   orvik_bench_document_open [--rounds N] [--only jpg|png|gif] [work folder]
//
// The files, written once before any timing and read once so that every side reads them from the
// page cache: a 6000 x 4000 photo-like JPEG (quality 90, libjpeg-turbo) and PNG (libpng defaults),
// and a 120-frame 320 x 240 GIF (giflib, one global palette).
//   - ours: LoadOpenFile quietly into an open document (it decodes, checks, copies into the
//     canvas, writes the base undo snapshot and lays the canvas out), then the queued events run,
//     which paints the canvas.
//   - library: the file read into memory and decoded by its library alone into 32-bit rows:
//     libjpeg-turbo into JCS_EXT_BGRX, libpng with its expand, bgr and filler transforms row by
//     row, giflib's DGifSlurp (indices, not expanded to pixels). Twice: into rows allocated once
//     before the timing and reused ("warm": the decoder's own speed) and into fresh rows (malloc,
//     not filled, freed after: what a program that allocates its bitmap pays, page faults and all).
//   - bare: imaging::DecodeFile of the same file (for the GIF its first image, as the document
//     shows it), into a fresh imaging::Image.
// The sides take turns for --rounds rounds (default 5), after one untimed pass of each; printed
// are the best times and the ratios library warm / ours and library fresh / ours per round (> 1 would mean the
// document is faster; 0.77 means it adds 30%) as a range and median.
#include <gif_lib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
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

// The file's bytes, read as our loader reads them: one buffer of the file's size.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    std::fseek(f, 0, SEEK_END);
    bytes.resize(size_t(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    std::fclose(f);
    return bytes;
}

struct JpegError {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// Where a library decodes to: the rows of `warm` when given (at least the image's bytes), else
// fresh memory freed after.
struct Target {
    uint8_t* warm = nullptr;
    uint8_t* Get(size_t bytes) { return warm ? warm : static_cast<uint8_t*>(std::malloc(bytes)); }
    void Put(uint8_t* p) {
        if (p != warm) std::free(p);
    }
};

// libjpeg-turbo alone: the whole file into 32-bit rows, blue first, as many rows a call as it
// hands out.
bool LibJpegDecode(const std::string& path, Target t) {
    const std::vector<uint8_t> bytes = FileBytes(path);
    if (bytes.empty()) return false;
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = [](j_common_ptr c) { longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
    uint8_t* px = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        t.Put(px);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    const size_t stride = size_t(cinfo.output_width) * 4;
    px = t.Get(stride * cinfo.output_height);
    if (!px) longjmp(err.jump, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[16];
        const JDIMENSION at = cinfo.output_scanline;
        for (JDIMENSION k = 0; k < 16; ++k) rows[k] = px + std::min<size_t>(at + k, cinfo.output_height - 1) * stride;
        jpeg_read_scanlines(&cinfo, rows, std::min<JDIMENSION>(16, cinfo.output_height - at));
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    t.Put(px);
    return true;
}

// libpng alone: the file from memory into 32-bit rows, blue first, row by row.
struct PngSource {
    const uint8_t* p;
    size_t left;
};

bool LibPngDecode(const std::string& path, Target t) {
    const std::vector<uint8_t> bytes = FileBytes(path);
    if (bytes.empty()) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource src{bytes.data(), bytes.size()};
    uint8_t* volatile px = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        t.Put(px);
        return false;
    }
    png_set_read_fn(png, &src, [](png_structp p, png_bytep out, size_t n) {
        auto* s = static_cast<PngSource*>(png_get_io_ptr(p));
        if (n > s->left) png_error(p, "truncated");
        std::memcpy(out, s->p, n);
        s->p += n, s->left -= n;
    });
    png_read_info(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const size_t stride = size_t(w) * 4;
    px = t.Get(stride * h);
    if (!px) png_error(png, "memory");
    for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, px + y * stride, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    t.Put(px);
    return true;
}

bool GifSlurp(const std::string& path) {
    int err = 0;
    GifFileType* g = DGifOpenFileName(path.c_str(), &err);
    if (!g) return false;
    const bool ok = DGifSlurp(g) == GIF_OK;
    DGifCloseFile(g, &err);
    return ok;
}

bool LibraryDecode(const std::string& path, Target t) {
    const std::string ext = fs::path(path).extension().string();
    if (ext == ".jpg") return LibJpegDecode(path, t);
    if (ext == ".png") return LibPngDecode(path, t);
    return GifSlurp(path);
}

// "range and median" of the ratios.
std::string Spread(std::vector<double> r) {
    std::sort(r.begin(), r.end());
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f .. %.2f, median %.2f", r.front(), r.back(), r[r.size() / 2]);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    // "--only jpg|png|gif" is taken out before the common arguments.
    std::string only;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else
            args.push_back(argv[i]);
    }
    BenchSetup setup(int(args.size()), args.data(), "open");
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

    // The warm rows of the largest image, every page touched before the timing.
    std::vector<uint8_t> warm(size_t(6000) * 4000 * 4, 1);
    std::printf("%-10s %8s %8s %8s %8s  %-28s %s\n", "file", "warm s", "fresh s", "bare s", "ours s",
                "library warm / ours", "library fresh / ours");
    for (const std::string& p : {jpg, png, gif}) {
        if (!only.empty() && fs::path(p).extension() != "." + only) continue;
        std::vector<double> warmRatios, freshRatios;
        double bestWarm = 1e9, bestFresh = 1e9, bestBare = 1e9, bestOurs = 1e9;
        // One untimed pass of each side first.
        for (int r = -1; r < rounds; ++r) {
            auto t0 = Clock::now();
            if (!LibraryDecode(p, Target{warm.data()})) return 1;
            auto t1 = Clock::now();
            if (!LibraryDecode(p, Target{})) return 1;
            auto t2 = Clock::now();
            {
                imaging::Image img;
                if (!imaging::DecodeFile(p, img)) return 1;
            }
            auto t3 = Clock::now();
            if (!doc->LoadOpenFile(p, 2, false)) return 1;
            forms::DoEvents();
            auto t4 = Clock::now();
            if (r < 0) continue;
            const double ours = Seconds(t3, t4);
            bestWarm = std::min(bestWarm, Seconds(t0, t1));
            bestFresh = std::min(bestFresh, Seconds(t1, t2));
            bestBare = std::min(bestBare, Seconds(t2, t3));
            bestOurs = std::min(bestOurs, ours);
            warmRatios.push_back(Seconds(t0, t1) / ours);
            freshRatios.push_back(Seconds(t1, t2) / ours);
        }
        std::printf("%-10s %8.3f %8.3f %8.3f %8.3f  %-28s %s\n", fs::path(p).filename().c_str(), bestWarm, bestFresh,
                    bestBare, bestOurs, Spread(warmRatios).c_str(), Spread(freshRatios).c_str());
    }
    return EndDocumentBench(frame);
}

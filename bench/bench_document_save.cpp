// Save As BMP, TGA, PCX and TIFF of a 6000 x 4000 image through the paint document, beside the
// bare encoder of the same format on the same pixels, in one run.
// - Document: the whole command as a user runs it (the Save dialog answered with a path, the
//   rendering, the depth choice, the write beside the old file and rename, the undo restart with
//   its base snapshot, the reload offer answered No).
// - Bare: the codec's writer (or the imaging bridge for TIFF) on the canvas bitmap, written
//   through the same atomic helper, with the same colour reduction where the format needs one.
// Cases: a photo-like image (more than 256 colours: 24-bit files) and a 200-colour one (8-bit).
// Printed: best of N runs in ms and ratio = bare / document (> 1 the document is faster; the
// issue allows the document at most 10% more, ratio >= 0.91). The undo restart is timed apart.
// Usage: orvik_bench_document_save [width height [runs [case]]] (default 6000 4000 3, every case;
// a case is named by the start of its name, "TIFF 24").
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "codecs/clsPCX.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "codecs/clsTGA.h"
#include "core/basGDIProc.h"
#include "bench/document_bench_frame.h"
#include "document/frmOrvikPaint.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/imaging/safe_write.h"
#include "platform/win/clipboard.h"

namespace {

// The document's protected members, reached for the timing of the undo restart alone.
struct Doc : frmOrvikPaint {
    void RestartUndo() {
        PurgeUndo();
        prepareRedo();
    }
};

double Best(int runs, const std::function<bool()>& f) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!f()) return -1;
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

// Flat areas, gradients and fine texture; with palette200 the colours fold into 200.
void Fill(clsDIB& d, bool palette200) {
    const int w = d.DIBWidth(), h = d.DIBHeight();
    for (int y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(d.DIBBitsPtr() + size_t(y) * d.BytesPerScanline());
        for (int x = 0; x < w; ++x) {
            uint32_t c;
            if (((x / 250) + (y / 250)) % 3 == 0) {
                c = 0x00E0E0E0u;
            } else {
                const uint32_t n = uint32_t(x * 2654435761u ^ y * 40503u) >> 28;
                c = (uint32_t((x * 255) / w) + n) << 16 | uint32_t((y * 255) / h) << 8 | ((x + y) & 255);
            }
            if (palette200) {
                const uint32_t k = (c ^ c >> 9 ^ c >> 17) % 200;
                c = (k * 37 & 0xFF) << 16 | (k * 11 & 0xFF) << 8 | (k & 0xFF);
            }
            row[x] = c;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int W = argc > 2 ? std::atoi(argv[1]) : 6000, H = argc > 2 ? std::atoi(argv[2]) : 4000;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const std::string only = argc > 4 ? argv[4] : "";
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char tmpl[] = "/tmp/orvik_bench_docsave_XXXXXX";
    if (!::mkdtemp(tmpl)) return 1;
    const std::string dir = std::string(tmpl) + "/";
    win::EnsureApplication();
    basOrvikMain::ProgramFolder = dir;
    basOrvikMain::TempFolder = dir;
    basOrvikMain::GDIplusAvailable = -1;
    basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<Doc>(); });
    // Yes to the Save dialog's overwrite prompt, No to the reload offer.
    forms::SetMsgBoxHook([](const std::string& prompt, const std::string&, int) {
        return prompt.find("already exists.") != std::string::npos ? forms::vbYes : forms::vbNo;
    });
    std::string answer;
    forms::SetCommonDialogHook([&answer](const forms::DialogRequest&) {
        forms::DialogAnswer a;
        a.Paths = {answer};
        return a;
    });
    auto frame = std::make_unique<BenchFrame>();
    frame->Show();
    forms::DoEvents();

    auto* d = static_cast<Doc*>(OpenBlankBenchDocument(W, H));
    if (!d) return 1;
    clsDIB& canvas = d->Viewport.DIB;
    if (canvas.DIBWidth() != W || canvas.DIBHeight() != H) {
        std::fprintf(stderr, "no %d x %d document\n", W, H);
        return 1;
    }

    clsTGA tga;
    clsPCX pcx;
    tga.ToCompress(true);
    pcx.ToCompress(true);
    clsPal pal;
    clsPalDither dither;
    auto atomically = [](const std::string& path, const std::function<bool(const std::string&)>& w) {
        return imaging::WritePathAtomically(path, w);
    };

    struct Case {
        const char* name;
        bool palette200;
        std::function<void()> viaDocument;
        std::function<bool(const std::string&)> bare;
        const char* ext;
    };
    const Case cases[] = {
        {"BMP 24", false, [&] { d->SaveAsBMP(4); },
         [&](const std::string& p) {
             return atomically(p, [&](const std::string& t) { return canvas.Save_DIB_To_File(t, canvas); });
         },
         ".bmp"},
        {"BMP 8", true, [&] { d->SaveAsBMP(4); },
         [&](const std::string& p) {
             pal.CreatePalette256(canvas, 256);
             dither.DitherToPalette256(canvas, pal, true);
             return atomically(
                 p, [&](const std::string& t) { return canvas.Save_DIB_To_File_Paletted(t, canvas, pal, dither, 8); });
         },
         ".bmp"},
        {"TGA 24 RLE", false, [&] { d->SaveAsTGA(); },
         [&](const std::string& p) {
             return atomically(p, [&](const std::string& t) { return tga.SaveTGA(t, canvas.DIBhDC(), W, H); });
         },
         ".tga"},
        {"TGA 8 RLE", true, [&] { d->SaveAsTGA(); },
         [&](const std::string& p) {
             return atomically(p, [&](const std::string& t) { return tga.SaveTGA_8BPP(t, canvas.DIBhDC(), W, H); });
         },
         ".tga"},
        {"PCX 24 RLE", false, [&] { d->SaveAsPCX(); },
         [&](const std::string& p) {
             return atomically(p, [&](const std::string& t) { return pcx.SavePCX24(t, canvas.DIBhDC(), W, H); });
         },
         ".pcx"},
        {"PCX 8 RLE", true, [&] { d->SaveAsPCX(); },
         [&](const std::string& p) {
             return atomically(p, [&](const std::string& t) { return pcx.SavePCX08(t, canvas.DIBhDC(), W, H); });
         },
         ".pcx"},
        {"TIFF 24", false, [&] { d->mnuFileSaveTIFFSub_Click(0); },
         [&](const std::string& p) {
             return atomically(p, [&](const std::string& t) { return basGDIProc::SaveDIB24(canvas, t, 4); });
         },
         ".tif"},
        {"TIFF 8", true, [&] { d->mnuFileSaveTIFFSub_Click(0); },
         [&](const std::string& p) {
             clsDIB eight;
             pal.CreateOptimal(canvas, 256, 8, -1);
             dither.DitherToPalette256(canvas, pal, true);
             if (!canvas.ConvertDIB_To_DIB8BPP(canvas, eight, pal, dither)) return false;
             return atomically(p, [&](const std::string& t) { return basGDIProc::SaveDIB8(eight, t, 4); });
         },
         ".tif"},
    };

    // "ratio -undo": the document's time less its undo restart, measured apart.
    std::printf("%-12s %10s %10s %8s %10s %12s\n", "case", "bare ms", "doc ms", "ratio", "undo ms", "ratio -undo");
    bool filled = false, palette = false;
    for (const Case& c : cases) {
        if (!only.empty() && std::string(c.name).rfind(only, 0) != 0) continue;
        if (!filled || palette != c.palette200) {
            Fill(canvas, c.palette200);
            filled = true;
            palette = c.palette200;
        }
        const std::string bareFile = dir + "bare" + c.ext, docFile = dir + "doc" + c.ext;
        // Alternate the two sides so that a busy moment of the machine falls on both.
        double bare = 1e30, doc = 1e30;
        for (int i = 0; i < runs; ++i) {
            bare = std::min(bare, Best(1, [&] { return c.bare(bareFile); }));
            answer = docFile;
            doc = std::min(doc, Best(1, [&] {
                                   c.viaDocument();
                                   return std::filesystem::exists(docFile);
                               }));
        }
        const double undo = Best(runs, [&] {
            d->RestartUndo();
            return true;
        });
        std::printf("%-12s %10.1f %10.1f %8.2f %10.1f %12.2f\n", c.name, bare, doc, doc > 0 ? bare / doc : 0.0, undo,
                    doc > undo ? bare / (doc - undo) : 0.0);
        std::fflush(stdout);
        std::filesystem::remove(bareFile);
        std::filesystem::remove(docFile);
    }
    basOrvikMDIPublic::ClosingAll = -1;
    basOrvikMain::UnloadAllDocuments();
    forms::DoEvents();
    frame->Unload();
    frame.reset();
    forms::UnloadAll();
    basOrvikMDIPublic::DestroyDocumentTable();
    std::filesystem::remove_all(dir);
    win::EndApplication();
    return 0;
}

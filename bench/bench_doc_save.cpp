// Saving a 6000 x 4000 image through a paint document (JPEG 75%, plain GIF, plain PNG) beside the
// bare encoder of the same format on the same pixels, in one run. Prints peer time / ours per
// round, so > 1 means the document is faster; the document's target is at least 0.91 (at most 10%
// more). Usage: orvik_bench_doc_save [rounds] [width height]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "codecs/gif_imaging_hook.h"
#include "core/basGDIProc.h"
#include "bench/document_bench_frame.h"
#include "document/frmOrvikPaint.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/imaging/imaging.h"
#include "platform/win/clipboard.h"

namespace {

double Seconds(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Smooth shapes and a little noise: a photo's many colours.
uint32_t PhotoLike(int x, int y) {
    const uint32_t n = (uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) >> 28;
    return (uint32_t((x / 23 + n) & 0xFF)) | uint32_t(((y / 17) + n) & 0xFF) << 8 |
           uint32_t(((x + y) / 41) & 0xFF) << 16;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    const int W = argc > 3 ? std::atoi(argv[2]) : 6000, H = argc > 3 ? std::atoi(argv[3]) : 4000;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    win::EnsureApplication();
    char tmpl[] = "/tmp/orvik_bench_docsave_XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string dir = std::string(tmpl) + "/";
    basOrvikMain::ProgramFolder = dir;
    basOrvikMain::TempFolder = dir;
    InstallGIFIntoImaging();

    std::string answer;
    forms::SetCommonDialogHook([&](const forms::DialogRequest&) {
        forms::DialogAnswer a;
        a.Paths = {answer};
        return a;
    });
    // The overwrite prompt is answered Yes, the reload offer No.
    forms::SetMsgBoxHook([](const std::string& p, const std::string&, int) {
        return p.find("Load the saved file?") != std::string::npos ? forms::vbNo : forms::vbYes;
    });
    basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<frmOrvikPaint>(); });
    auto frame = std::make_unique<BenchFrame>();
    frame->Show();
    frmOrvikPaint* doc = OpenBlankBenchDocument(W, H);
    if (!doc) return 1;
    clsDIB& canvas = doc->Viewport.DIB;
    if (canvas.DIBWidth() != W || canvas.DIBHeight() != H) {
        std::fprintf(stderr, "no %d x %d document\n", W, H);
        return 1;
    }
    uint8_t* bits = canvas.DIBBitsPtr();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint32_t c = PhotoLike(x, y);  // 0x00BBGGRR
            uint8_t* p = bits + size_t(y) * canvas.BytesPerScanline() + size_t(x) * 4;
            p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = 0;
        }
    // The bare encoders get the same pixels, as the imaging library's image or a 32-bit bitmap.
    imaging::Image img;
    img.width = W;
    img.height = H;
    img.bgra.resize(size_t(W) * H * 4);
    for (int y = 0; y < H; ++y) {
        const uint8_t* src = bits + size_t(H - 1 - y) * canvas.BytesPerScanline();
        for (int x = 0; x < W; ++x) {
            std::copy(src + x * 4, src + x * 4 + 3, &img.bgra[(size_t(y) * W + x) * 4]);
            img.bgra[(size_t(y) * W + x) * 4 + 3] = 255;
        }
    }

    std::printf("%d x %d, %d rounds; ratio = bare encoder time / document time\n", W, H, rounds);
    for (int r = 0; r < rounds; ++r) {
        // JPEG 75%
        const double docJ = Seconds([&] {
            answer = dir + "doc.jpg";
            doc->mnuFileSaveJPGSub_Click(2);
        });
        const double bareJ = Seconds([&] { imaging::EncodeJPEG(dir + "bare.jpg", img, 75); });
        // plain PNG (true colour)
        const double docP = Seconds([&] {
            answer = dir + "doc.png";
            doc->mnuFileSavePNGSub_Click(2);
        });
        const double bareP = Seconds([&] { imaging::EncodePNG(dir + "bare.png", img); });
        // plain GIF: the same reduction (optimal palette, dithered) and writer
        const double docG = Seconds([&] {
            answer = dir + "doc.gif";
            doc->mnuFileSaveGIFSub_Click(2);
        });
        // The imaging library's GIF encoder reduces full colour through the same codec.
        const double bareG = Seconds([&] { imaging::EncodeGIF(dir + "bare.gif", img); });
        // What the document adds by its own rules: the restarted undo history's base snapshot.
        const double undo = Seconds([&] { doc->prepareRedo(); });
        std::printf("round %d  JPEG doc %.3fs bare %.3fs ratio %.2f | PNG doc %.3fs bare %.3fs ratio %.2f | "
                    "GIF doc %.3fs bare %.3fs ratio %.2f | one undo snapshot %.3fs\n",
                    r + 1, docJ, bareJ, bareJ / docJ, docP, bareP, bareP / docP, docG, bareG, bareG / docG, undo);
        std::fflush(stdout);
    }
    for (const char* f : {"doc.jpg", "bare.jpg", "doc.png", "bare.png", "doc.gif", "bare.gif"})
        std::printf("%s %ld bytes\n", f, [&] {
            FILE* fp = std::fopen((dir + f).c_str(), "rb");
            if (!fp) return -1L;
            std::fseek(fp, 0, SEEK_END);
            const long n = std::ftell(fp);
            std::fclose(fp);
            return n;
        }());
    basOrvikMDIPublic::ClosingAll = -1;
    basOrvikMain::UnloadAllDocuments();
    forms::DoEvents();
    frame->Unload();
    frame.reset();
    forms::UnloadAll();
    std::system(("rm -rf " + dir).c_str());
    return 0;
}

// The bevel dialog's Preview and Proceed on a 4000 x 3000 image beside ImageMagick's -raise of the
// same border on the same pixels in memory (MagickRaiseImage, its library opened at run time, so
// that building needs no ImageMagick headers). A program of its own:
//   orvik_bench_bevel [--rounds N] [--size WxH]
//
//   - ours: the dialog shown for a canvas host through the registry at its defaults (raised,
//     border 15, factor 5); Preview (the rendering and the fitted view of it) and Proceed (the
//     image handed to the host) clicked as a user clicks them. Opening the dialog is timed apart.
//   - ImageMagick: -raise 15x15 on the image constituted from the host's pixels, with all its
//     threads (its default) and with one (our dialog uses one).
// Every round opens the dialog afresh on the untouched image and times ImageMagick right after.
// Printed: the median and range of each side, the ratios ImageMagick / ours per round (> 1: ours
// faster), and a checksum of the host's pixels after Proceed, the same whatever build made it.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "app/basOrvikMain_state.h"
#include "app/basOrvikNamedWindows.h"
#include "canvas/ICanvasHost.h"
#include "effects/basEffectsWindows.h"
#include "effects/frmOrvikBevel.h"
#include "platform/forms/forms.h"
#include "platform/win/clipboard.h"

namespace bench_bevel {

using Clock = std::chrono::steady_clock;
double MsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct BevelHost : forms::Form, ICanvasHost {
    BevelHost() : ICanvasHost(this) {}
};

// A photo-like image: every channel changes from pixel to pixel.
uint32_t PhotoPixel(int x, int y) {
    return uint32_t((x * 37 + y * 11) % 256) << 16 | uint32_t((x * 13 + y * 29) % 256) << 8 |
           uint32_t((x * 7 + y * 53) % 256);
}

// FNV-1a over the pixels, rows top to bottom.
uint64_t Checksum(clsDIB& d) {
    uint64_t h = 1469598103934665603ull;
    const uint8_t* bits = d.DIBBitsPtr();
    const size_t rowBytes = size_t(d.DIBWidth()) * 4;
    for (int32_t y = 0; y < d.DIBHeight(); ++y) {
        const uint8_t* row = bits + size_t(y) * size_t(d.BytesPerScanline());
        for (size_t i = 0; i < rowBytes; ++i) h = (h ^ row[i]) * 1099511628211ull;
    }
    return h;
}

// The few MagickWand entry points used, by their C signatures.
struct Magick {
    void* lib = nullptr;
    void (*genesis)() = nullptr;
    void* (*newWand)() = nullptr;
    void* (*destroyWand)(void*) = nullptr;
    int (*constitute)(void*, size_t, size_t, const char*, int, const void*) = nullptr;
    int (*raise)(void*, size_t, size_t, long, long, int) = nullptr;
    int (*setLimit)(int, unsigned long long) = nullptr;
    unsigned long long (*getLimit)(int) = nullptr;
    static constexpr int kCharPixel = 1, kThreadResource = 6;

    bool Open() {
        lib = dlopen("libMagickWand-6.Q16.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return false;
        auto sym = [&](auto& f, const char* name) {
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(lib, name));
            return f != nullptr;
        };
        return sym(genesis, "MagickWandGenesis") && sym(newWand, "NewMagickWand") &&
               sym(destroyWand, "DestroyMagickWand") && sym(constitute, "MagickConstituteImage") &&
               sym(raise, "MagickRaiseImage") && sym(setLimit, "MagickSetResourceLimit") &&
               sym(getLimit, "MagickGetResourceLimit");
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void PrintSide(const char* name, const std::vector<double>& v) {
    std::printf("  %-34s median %8.2f ms [%.2f-%.2f]\n", name, Median(v), *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()));
}

void PrintRatio(const char* name, const std::vector<double>& peer, const std::vector<double>& ours) {
    std::vector<double> r;
    for (size_t i = 0; i < peer.size() && i < ours.size(); ++i) r.push_back(peer[i] / ours[i]);
    std::printf("  ratio %-28s %.2f-%.2f (median %.2f)\n", name, *std::min_element(r.begin(), r.end()),
                *std::max_element(r.begin(), r.end()), Median(r));
}

int Run(int argc, char** argv) {
    int rounds = 7, W = 4000, H = 3000;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rounds") rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--size" && std::sscanf(argv[++i], "%dx%d", &W, &H) != 2) return 2;
    }
    if (W < 61 || H < 61 || W > 10000 || H > 10000) return 2;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    win::EnsureApplication();
    basEffectsWindows::RegisterEffectsWindows();

    BevelHost host;
    clsDIB pristine;
    if (!pristine.CreateBlankDIB(W, H, 32, 0xFFFFFF)) return 1;
    for (int y = 0; y < H; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pristine.DIBBitsPtr() + size_t(y) * pristine.BytesPerScanline());
        for (int x = 0; x < W; ++x) row[x] = PhotoPixel(x, y);
    }

    Magick im;
    const bool haveMagick = im.Open();
    void* wand = nullptr;
    unsigned long long allThreads = 0;
    if (haveMagick) {
        im.genesis();
        allThreads = im.getLimit(Magick::kThreadResource);
        wand = im.newWand();
        // Our rows are bottom-up: the image is upside down for ImageMagick, the same work.
        if (!im.constitute(wand, size_t(W), size_t(H), "BGRP", Magick::kCharPixel, pristine.DIBBitsPtr())) return 1;
    } else {
        std::printf("ImageMagick's libMagickWand-6.Q16.so.6 is missing: ours alone\n");
    }

    std::vector<double> open, preview, proceed, both, imAll, imOne;
    uint64_t sum = 0;
    for (int r = 0; r < rounds; ++r) {
        if (!host.Viewport.DIB.CreateBlankDIB(W, H, 32, 0xFFFFFF)) return 1;
        host.Viewport.DIB.PaintFromDIBtoDIB(pristine, host.Viewport.DIB);
        double tPreview = 0, tProceed = 0;
        Clock::time_point shown{};
        forms::SetModalFormHook([&](forms::Form& f) {
            auto* dlg = dynamic_cast<frmOrvikBevel*>(&f);
            if (!dlg) return;
            shown = Clock::now();
            const Clock::time_point a = Clock::now();
            dlg->cmdAction[0].DoClick();
            const Clock::time_point b = Clock::now();
            dlg->cmdAction[3].DoClick();
            const Clock::time_point c = Clock::now();
            tPreview = MsBetween(a, b);
            tProceed = MsBetween(b, c);
        });
        const Clock::time_point t0 = Clock::now();
        EffectRequest request;
        basOrvikMain::ShowNamedDialog<ICanvasHost>("frmOrvikBevel", host, request);
        forms::SetModalFormHook(nullptr);
        if (!request.applied) {
            std::printf("the dialog did not proceed\n");
            return 1;
        }
        open.push_back(MsBetween(t0, shown));
        preview.push_back(tPreview);
        proceed.push_back(tProceed);
        both.push_back(tPreview + tProceed);
        if (r == 0) sum = Checksum(host.Viewport.DIB);
        else if (Checksum(host.Viewport.DIB) != sum) {
            std::printf("the result changed between rounds\n");
            return 1;
        }
        if (haveMagick) {
            for (unsigned long long threads : {allThreads, 1ull}) {
                im.setLimit(Magick::kThreadResource, threads);
                const Clock::time_point a = Clock::now();
                if (!im.raise(wand, 15, 15, 0, 0, 1)) return 1;
                (threads == 1 ? imOne : imAll).push_back(MsBetween(a, Clock::now()));
            }
            im.setLimit(Magick::kThreadResource, allThreads);
        }
    }
    std::printf("bevel of a %d x %d image, border 15, raised; %d rounds\n", W, H, rounds);
    PrintSide("ours: open the dialog", open);
    PrintSide("ours: Preview", preview);
    PrintSide("ours: Proceed", proceed);
    PrintSide("ours: Preview + Proceed", both);
    if (haveMagick) {
        char label[64];
        std::snprintf(label, sizeof label, "ImageMagick -raise (%llu threads)", allThreads);
        PrintSide(label, imAll);
        PrintSide("ImageMagick -raise (1 thread)", imOne);
        PrintRatio("all threads / ours", imAll, both);
        PrintRatio("1 thread / ours", imOne, both);
        im.destroyWand(wand);
    }
    std::printf("  checksum of the result %016llx\n", static_cast<unsigned long long>(sum));
    forms::UnloadAll();
    win::EndApplication();
    return 0;
}

}  // namespace bench_bevel

int main(int argc, char** argv) { return bench_bevel::Run(argc, argv); }

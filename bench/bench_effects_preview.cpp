// The preview refresh of each colour adjustment dialog on a 4000 x 3000 image, beside the
// dialog's own pixel operation alone on a bitmap of the preview's size. A program of its own:
//   orvik_bench_effects_preview [--rounds N] [--refreshes M] [--only dialog]
//
//   - ours: the dialog's preview refresh, in the dialog shown for a canvas host through the
//     registry, after a control was set (untimed) as the user sets it: the sample's refill from the
//     document, the operation, the progress bar, the paint into the box and the picture kept.
//   - the operation alone: the same operation with the same settings on a copy of the dialog's
//     sample, which is put back untimed before each run.
// Each round times M refreshes (default 20) of both, alternating two settings; --rounds rounds
// (default 5). Printed per dialog: the best time of one refresh and of the operation, and the
// time above the operation in percent of it (median of the rounds), "over" beyond 20 %.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain_state.h"
#include "canvas/ICanvasHost.h"
#include "effects/basEffectsWindows.h"
#include "effects/contrast_ops.h"
#include "effects/effect_request.h"
#include "effects/element_ops.h"
#include "effects/frmOrvikAdjEle.h"
#include "effects/frmOrvikCast.h"
#include "effects/frmOrvikColorTheme.h"
#include "effects/frmOrvikContrast.h"
#include "effects/frmOrvikGradient.h"
#include "effects/frmOrvikSwapEle.h"
#include "effects/frmOrvikTraceEdges.h"
#include "effects/gradient_draw.h"
#include "effects/trace_ops.h"
#include "filters/clsDIBFilter.h"
#include "platform/forms/forms.h"
#include "platform/win/clipboard.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

struct CanvasHost : forms::Form, ICanvasHost {
    CanvasHost() : ICanvasHost(this) {}
};

// A dialog under test: its window name, the mode it opens in, the user's change of a control to
// the first or second setting, and the operation of that setting on a bitmap. Its refresh is the
// dialog's UpdateSample.
struct Case {
    const char* name;
    const char* window;
    int16_t mode;
    std::function<void(forms::Form&, int)> change;
    std::function<void(forms::Form&, clsDIB&, int)> operation;
};

void Refresh(forms::Form& f) {
    if (auto* d = dynamic_cast<frmOrvikContrast*>(&f)) d->UpdateSample();
    else if (auto* d = dynamic_cast<frmOrvikCast*>(&f)) d->UpdateSample();
    else if (auto* d = dynamic_cast<frmOrvikAdjEle*>(&f)) d->UpdateSample();
    else if (auto* d = dynamic_cast<frmOrvikSwapEle*>(&f)) d->UpdateSample();
    else if (auto* d = dynamic_cast<frmOrvikColorTheme*>(&f)) d->UpdateSampleHLS();
    else if (auto* d = dynamic_cast<frmOrvikTraceEdges*>(&f)) d->UpdateSample();
    else if (auto* d = dynamic_cast<frmOrvikGradient*>(&f)) d->UpdateSample();
}

template <class T>
T& As(forms::Form& f) {
    return dynamic_cast<T&>(f);
}

std::vector<Case> Cases(clsDIBFilter& filter) {
    using contrast_ops::ApplyContrastBrightness;
    return {
        {"contrast", "frmOrvikContrast", 0, [](forms::Form& f, int s) { As<frmOrvikContrast>(f).cboContrast.SetListIndex(10 + s); },
         [](forms::Form&, clsDIB& d, int s) { ApplyContrastBrightness(d, s ? 1.2f : 1.1f, 0, -1); }},
        {"gamma", "frmOrvikContrast", 1, [](forms::Form& f, int s) { As<frmOrvikContrast>(f).cboGamma[0].SetListIndex(19 + s); },
         [](forms::Form&, clsDIB& d, int s) { contrast_ops::ApplyGamma(d, s ? 2.1f : 2.0f, 0, 0, 0, -1); }},
        {"fade", "frmOrvikContrast", 2, [](forms::Form& f, int s) { As<frmOrvikContrast>(f).cboFade.SetListIndex(4 + s); },
         [&filter](forms::Form&, clsDIB& d, int s) { filter.Fade(d, s ? 25 : 20, -1, -1); }},
        {"soften", "frmOrvikContrast", 3, [](forms::Form& f, int s) { As<frmOrvikContrast>(f).cboSoften.SetListIndex(1 + s); },
         [&filter](forms::Form&, clsDIB& d, int s) {
             for (int i = 0; i <= s; ++i) filter.Soften(d, 5, -1);
         }},
        {"sharpen", "frmOrvikContrast", 4, [](forms::Form& f, int s) { As<frmOrvikContrast>(f).cboSharpen.SetListIndex(1 + s); },
         [&filter](forms::Form&, clsDIB& d, int s) {
             for (int i = 0; i <= s; ++i) filter.Sharpen(d, 0.05f, -1);
         }},
        {"cast", "frmOrvikCast", 0, [](forms::Form& f, int s) { As<frmOrvikCast>(f).cboElement[0].SetListIndex(100 + s); },
         [&filter](forms::Form&, clsDIB& d, int s) { filter.Cast(d, 100 + s, 128, 128); }},
        {"adjust elements", "frmOrvikAdjEle", 0,
         [](forms::Form& f, int s) { As<frmOrvikAdjEle>(f).cboElement[0].SetListIndex(130 + s); },
         [](forms::Form&, clsDIB& d, int s) { element_ops::AdjustElements(d, s ? 0.31f : 0.3f, 0, 0, false, 0); }},
        {"swap elements", "frmOrvikSwapEle", 0, [](forms::Form& f, int s) { As<frmOrvikSwapEle>(f).cboSwap.SetListIndex(1 + s); },
         [](forms::Form&, clsDIB& d, int s) { element_ops::SwapElements(d, 1 + s); }},
        {"colour theme", "frmOrvikColorTheme", 0,
         [](forms::Form& f, int s) { As<frmOrvikColorTheme>(f).picHue_MouseDown(1, 0, 5, s ? 120 : 40); },
         [&filter](forms::Form& f, clsDIB& d, int) { filter.ColorTheme_HLS(d, As<frmOrvikColorTheme>(f).PickedHue(), 100, 100); }},
        {"trace edges", "frmOrvikTraceEdges", 0,
         [](forms::Form& f, int s) { As<frmOrvikTraceEdges>(f).hsrFactor.SetValue(40 + s); },
         [](forms::Form&, clsDIB& d, int s) {
             clsDIB target;
             target.CreateBlankDIB(d.DIBWidth(), d.DIBHeight(), 32, 0xFFFFFF);
             target.PaintFromDIBtoDIB(d, target);
             trace_ops::TraceSketch(d, target, 40 + s, false, 0xFFFFFF);
         }},
        {"gradient", "frmOrvikGradient", 0,
         [](forms::Form& f, int s) { As<frmOrvikGradient>(f).cboGradientAngle[0].SetListIndex(45 + s); },
         [](forms::Form&, clsDIB& d, int s) {
             gradient_draw::DrawGradient(false, d.DIBhDC(), d.DIBWidth(), d.DIBHeight(), 45 + s, 0x800000, 0xFFFFFF);
         }},
    };
}

// Shows the case's dialog with the request its window takes: the contrast panel of its mode, the
// gradient on the painted area only.
void ShowCase(const Case& c, CanvasHost& host) {
    const std::string window = c.window;
    if (window == "frmOrvikContrast") {
        ContrastRequest request{.panel = ContrastPanel(c.mode)};
        basOrvikMain::ShowNamedDialog<ICanvasHost>(window, host, request);
    } else if (window == "frmOrvikGradient") {
        GradientRequest request{.scope = GradientScopeImage};
        basOrvikMain::ShowNamedDialog<ICanvasHost>(window, host, request);
    } else {
        EffectRequest request;
        basOrvikMain::ShowNamedDialog<ICanvasHost>(window, host, request);
    }
}

uint32_t Photo(int x, int y) {
    return uint32_t((x * 37 + y * 11) % 256) << 16 | uint32_t((x * 13 + y * 29) % 256) << 8 | uint32_t((x * 7 + y * 53) % 256);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5, refreshes = 20;
    std::string only;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rounds") rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--refreshes") refreshes = std::max(2, std::atoi(argv[++i]));
        else if (a == "--only") only = argv[++i];
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    win::EnsureApplication();
    basEffectsWindows::RegisterEffectsWindows();

    CanvasHost host;
    const int W = 4000, H = 3000;
    if (!host.Viewport.DIB.CreateBlankDIB(W, H, 32, 0xFFFFFF)) return 1;
    for (int y = 0; y < H; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(host.Viewport.DIB.DIBBitsPtr() + size_t(y) * host.Viewport.DIB.BytesPerScanline());
        for (int x = 0; x < W; ++x) row[x] = Photo(x, y);
    }

    clsDIBFilter filter;
    std::printf("preview refresh of a %d x %d image, %d refreshes a round, %d rounds\n", W, H, refreshes, rounds);
    std::printf("%-16s %12s %12s %10s\n", "dialog", "refresh ms", "op ms", "above");
    int over = 0;
    for (const Case& c : Cases(filter)) {
        if (!only.empty() && only != c.name) continue;
        std::vector<double> above;
        double bestRefresh = 1e30, bestOp = 1e30;
        forms::SetModalFormHook([&](forms::Form& f) {
            auto* dlg = dynamic_cast<EffectDialog*>(&f);
            if (!dlg) return;
            c.change(f, 1);  // warm up
            // The document at the sample's size, as the previews start from it.
            clsDIB pristine, work;
            pristine.CreateBlankDIB(dlg->SampleDIB.DIBWidth(), dlg->SampleDIB.DIBHeight(), 32, 0xFFFFFF);
            host.Viewport.DIB.StretchPaintFromDIBtoDIB(host.Viewport.DIB, pristine, true);
            for (int r = 0; r < rounds; ++r) {
                double refresh = 0;
                for (int i = 0; i < refreshes; ++i) {
                    c.change(f, i % 2);
                    const Clock::time_point a = Clock::now();
                    Refresh(f);
                    refresh += Ms(a, Clock::now());
                }
                refresh /= refreshes;
                double op = 0;
                for (int i = 0; i < refreshes; ++i) {
                    work.CreateBlankDIB(pristine.DIBWidth(), pristine.DIBHeight(), 32, 0xFFFFFF);
                    work.PaintFromDIBtoDIB(pristine, work);
                    const Clock::time_point b = Clock::now();
                    c.operation(f, work, i % 2);
                    op += Ms(b, Clock::now());
                }
                op /= refreshes;
                bestRefresh = std::min(bestRefresh, refresh);
                bestOp = std::min(bestOp, op);
                above.push_back((refresh - op) / op * 100.0);
            }
            forms::Unload(f);
        });
        ShowCase(c, host);
        forms::SetModalFormHook(nullptr);
        std::sort(above.begin(), above.end());
        const double median = above.empty() ? 0 : above[above.size() / 2];
        if (median > 20.0) ++over;
        std::printf("%-16s %12.3f %12.3f %9.1f%%%s\n", c.name, bestRefresh, bestOp, median, median > 20.0 ? "  over" : "");
    }
    forms::UnloadAll();
    win::EndApplication();
    return over ? 1 : 0;
}

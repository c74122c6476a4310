// Repaint of the canvas: the visible part of an 8000 x 6000 image in a 1600 x 1000 view, at
// zoom 1, 2, 8 and fitted in, as frames per second.
#include <benchmark/benchmark.h>

#include <memory>

#include "canvas/ucViewport.h"
#include "platform/win/clipboard.h"

namespace {

struct CanvasHost : forms::Form {
    ucViewport Viewport{*this};
};

std::unique_ptr<CanvasHost> MakeCanvas(int magnify, bool fit) {
    win::EnsureApplication();
    auto h = std::make_unique<CanvasHost>();
    h->Load();
    h->Viewport.Move(0, 0, 1600 * forms::TwipsPerPixel, 1000 * forms::TwipsPerPixel);
    h->Viewport.DIB.CreateBlankDIB(8000, 6000, 32, 0x336699);
    h->Viewport.SetMagnify(static_cast<int16_t>(magnify));
    h->Viewport.SetFitInView(fit ? 1 : 0);
    h->Viewport.ViewportResize();
    int32_t mx = 0, my = 0;
    h->Viewport.GetScrollMaxInfo(mx, my);
    h->Viewport.SetScrollValues(mx / 2, my / 2, true, true);  // somewhere in the middle
    return h;
}

void Repaint(benchmark::State& state, int magnify, bool fit) {
    auto h = MakeCanvas(magnify, fit);
    for (auto _ : state) {
        h->Viewport.ViewportPicPaint();
        benchmark::DoNotOptimize(h->Viewport.picDisp.Bits());
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    h->Viewport.DIB.ClearUp();
    h->Unload();
}

void BM_CanvasRepaint_Zoom1(benchmark::State& s) { Repaint(s, 1, false); }
void BM_CanvasRepaint_Zoom2(benchmark::State& s) { Repaint(s, 2, false); }
void BM_CanvasRepaint_Zoom8(benchmark::State& s) { Repaint(s, 8, false); }
void BM_CanvasRepaint_FitIn(benchmark::State& s) { Repaint(s, 1, true); }

}  // namespace

BENCHMARK(BM_CanvasRepaint_Zoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasRepaint_Zoom2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasRepaint_Zoom8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasRepaint_FitIn)->Unit(benchmark::kMillisecond);

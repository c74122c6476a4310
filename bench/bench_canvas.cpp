// Repaint of the canvas: the visible part of an 8000 x 6000 image in a 1600 x 1000 view, at
// zoom 1, 2, 8 and fitted in, beside the bare stretch of the same rectangle in the same run.
// Per repaint (ms): repaint_ms is the host's ViewportPicPaint (margin, stretch into the drawing
// surface, the result kept as its picture), stroke_ms the tools' PaintStrokeArea, stretch_ms a
// bare gdi::StretchBlt of the visible rectangle (the repaint's own source and destination
// rectangles, COLORONCOLOR) from the image's DC into a 1600 x 1000 32-bit DIB.
// ratio = repaint_ms / stretch_ms and stroke_ratio = stroke_ms / stretch_ms (1 would be the
// stretch alone; lower is better).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/suite_canvas.h"
#include "tests/canvas/viewport_test_util.h"  // the stroke repaint and the repaint rectangles

namespace {

using suite_canvas::Clock;
using suite_canvas::Ms;

std::unique_ptr<suite_canvas::CanvasHost> ZoomedCanvas(int magnify, bool fit) {
    auto h = suite_canvas::MakeCanvasHost(8000, 6000, 0x336699);
    // some content, so that the stretch reads varied pixels
    gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 5, 0x20A0F0);
    gdi::HGDIOBJ old = gdi::SelectObject(h->Viewport.DIB.DIBhDC(), pen);
    for (int i = 0; i < 8000; i += 97) {
        gdi::MoveToEx(h->Viewport.DIB.DIBhDC(), i, 0, nullptr);
        gdi::LineTo(h->Viewport.DIB.DIBhDC(), 8000 - i, 6000);
    }
    gdi::SelectObject(h->Viewport.DIB.DIBhDC(), old);
    gdi::DeleteObject(pen);
    h->Viewport.SetMagnify(static_cast<int16_t>(magnify));
    h->Viewport.SetFitInView(fit ? 1 : 0);
    h->Viewport.ViewportResize();
    int32_t mx = 0, my = 0;
    h->Viewport.GetScrollMaxInfo(mx, my);
    h->Viewport.SetScrollValues(mx / 2, my / 2, true, true);  // somewhere in the middle
    return h;
}

// The bare stretch's target: a 1600 x 1000 32-bit DIB with its own DC.
struct Target {
    gdi::HBITMAP bmp = nullptr;
    gdi::HDC dc = nullptr;
    gdi::HGDIOBJ old = nullptr;
    Target() {
        void* bits = nullptr;
        bmp = gdi::CreateSection32(1600, 1000, &bits);
        dc = gdi::CreateCompatibleDC(nullptr);
        old = gdi::SelectObject(dc, bmp);
        gdi::SetStretchBltMode(dc, gdi::COLORONCOLOR);
    }
    ~Target() {
        gdi::SelectObject(dc, old);
        gdi::DeleteDC(dc);
        gdi::DeleteObject(bmp);
    }
};

void Repaint(benchmark::State& state, int magnify, bool fit) {
    auto h = ZoomedCanvas(magnify, fit);
    ucViewport& v = h->Viewport;
    Target target;
    double repaint = 0, stroke = 0, stretch = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        v.ViewportPicPaint();
        const auto t1 = Clock::now();
        Inner(v).PaintStrokeArea();
        const auto t2 = Clock::now();
        gdi::StretchBlt(target.dc, Inner(v).PaintDstLeft(), Inner(v).PaintDstTop(), Inner(v).PaintDstWidth(),
                        Inner(v).PaintDstHeight(), v.DIB.DIBhDC(), Inner(v).PaintSrcLeft(), Inner(v).PaintSrcTop(),
                        Inner(v).PaintSrcWidth(), Inner(v).PaintSrcHeight(), gdi::SRCCOPY);
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(v.picDisp.Bits());
        repaint += Ms(t1 - t0);
        stroke += Ms(t2 - t1);
        stretch += Ms(t3 - t2);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double n = double(state.iterations());
    state.counters["repaint_ms"] = repaint / n;
    state.counters["stroke_ms"] = stroke / n;
    state.counters["stretch_ms"] = stretch / n;
    state.counters["ratio"] = stretch > 0 ? repaint / stretch : 0;
    state.counters["stroke_ratio"] = stretch > 0 ? stroke / stretch : 0;
    v.DIB.ClearUp();
    h->Unload();
}

void BM_CanvasRepaint_Zoom1(benchmark::State& s) { Repaint(s, 1, false); }
void BM_CanvasRepaint_Zoom2(benchmark::State& s) { Repaint(s, 2, false); }
void BM_CanvasRepaint_Zoom8(benchmark::State& s) { Repaint(s, 8, false); }
void BM_CanvasRepaint_FitIn(benchmark::State& s) { Repaint(s, 1, true); }

}  // namespace

BENCHMARK(BM_CanvasRepaint_Zoom1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasRepaint_Zoom2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasRepaint_Zoom8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasRepaint_FitIn)->UseManualTime()->Unit(benchmark::kMillisecond);

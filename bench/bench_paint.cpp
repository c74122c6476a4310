// Paint tools beside QPainter on a QImage of the same size, in one run (Qt is what a Qt program
// would use instead; both draw hard-edged, without antialiasing):
// - flood fill of a 4000 x 3000 image (a large area bounded by a few drawn shapes): the
//   platform's ExtFloodFill beside a scanline flood fill that paints each span with fillRect;
//   the fill tool's whole release (the flood and the repaint of the visible part) is timed as well;
// - a 2,000-pixel stroke at sizes 1, 20 and 60: the pen line of the stroke buffers (round dabs
//   along the line) beside drawLine with a round pen of the same width; the dab stroke (a round
//   dab at every pixel of the path) beside drawEllipse (fillRect for the small square tips) at
//   every pixel of the same path. Our whole stroke (snapshot, drawing, repaint of the visible
//   part) is timed as well.
// Counters, per fill or stroke: ours_ms (our whole tool action), qt_ms, and
// ratio = qt_ms / our drawing alone (flood_ms, draw_ms): like with like, > 1 means we are faster;
// tool_ratio = qt_ms / ours_ms: our whole action against Qt's drawing alone.
#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/suite_canvas.h"
#include "tests/canvas/viewport_test_util.h"  // the repaint, the release and the brush engine, timed directly

namespace {

using suite_canvas::Clock;
using suite_canvas::Ms;

// A few black shapes: a frame round the image's middle, two ellipses and a cross of bars.
void DrawShapes(gdi::HDC dc) {
    gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 3, 0x000000);
    gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
    gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, gdi::GetStockObject(gdi::NULL_BRUSH));
    gdi::Rectangle(dc, 200, 150, 3800, 2850);
    gdi::Ellipse(dc, 600, 500, 1700, 1400);
    gdi::Ellipse(dc, 2300, 1500, 3500, 2600);
    gdi::Rectangle(dc, 1900, 300, 1960, 1200);
    gdi::Rectangle(dc, 900, 2000, 1800, 2060);
    gdi::SelectObject(dc, oldBrush);
    gdi::SelectObject(dc, oldPen);
    gdi::DeleteObject(pen);
}

// The scanline flood fill of the comparison: spans of the seed colour, each painted by fillRect.
void QtFloodFill(QImage& img, int sx, int sy, QRgb fill) {
    const QRgb seed = reinterpret_cast<const QRgb*>(img.constScanLine(sy))[sx];
    if ((seed & 0xFFFFFF) == (fill & 0xFFFFFF)) return;
    const int W = img.width(), H = img.height();
    auto at = [&](int x, int y) {
        return reinterpret_cast<const QRgb*>(img.constScanLine(y))[x] == seed;
    };
    QPainter p(&img);
    const QColor colour = QColor::fromRgb(fill);
    struct Seed { int x, y; };
    std::vector<Seed> stack{{sx, sy}};
    while (!stack.empty()) {
        const Seed s = stack.back();
        stack.pop_back();
        if (!at(s.x, s.y)) continue;
        int x0 = s.x, x1 = s.x;
        while (x0 > 0 && at(x0 - 1, s.y)) --x0;
        while (x1 + 1 < W && at(x1 + 1, s.y)) ++x1;
        // look at the rows around before the span is painted
        for (int ny : {s.y - 1, s.y + 1}) {
            if (ny < 0 || ny >= H) continue;
            bool run = false;
            for (int x = x0; x <= x1; ++x) {
                const bool o = at(x, ny);
                if (o && !run) stack.push_back({x, ny});
                run = o;
            }
        }
        p.fillRect(x0, s.y, x1 - x0 + 1, 1, colour);
    }
}

void BM_FloodFill_4000x3000(benchmark::State& state) {
    auto host = suite_canvas::MakeCanvasHost(4000, 3000, 0xFFFFFF);
    ucViewport& v = host->Viewport;
    DrawShapes(v.DIB.DIBhDC());
    Inner(v).PaintVisibleArea();
    v.SetCanvasOp(CanvasOpFill);
    QImage img(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < 3000; ++y) {
        const int32_t mem = v.DIB.BottomUp() ? y : 2999 - y;
        std::memcpy(img.scanLine(y), v.DIB.DIBBitsPtr() + size_t(mem) * size_t(v.DIB.BytesPerScanline()), 4000 * 4);
    }
    double ours = 0, qt = 0, flood = 0;
    bool red = true;
    for (auto _ : state) {
        // the colours alternate so that every round fills the same large area again
        v.SetColorToUse(red ? 0x0000FF : 0xFFFFFF);
        auto t0 = Clock::now();
        Inner(v).picDisp_MouseUp(forms::vbLeftButton, 0, 100, 100);
        auto t1 = Clock::now();
        // the platform's flood alone, there and back, without the tool's repaint
        {
            gdi::HDC dc = v.DIB.DIBhDC();
            gdi::HBRUSH b = gdi::CreateSolidBrush(0x00FF00);
            gdi::HGDIOBJ old = gdi::SelectObject(dc, b);
            const uint32_t now = gdi::GetPixel(dc, 100, 100) & 0xFFFFFF;
            const auto f0 = Clock::now();
            gdi::ExtFloodFill(dc, 100, 100, now, gdi::FLOODFILLSURFACE);
            flood += Ms(Clock::now() - f0);
            gdi::SelectObject(dc, old);
            gdi::DeleteObject(b);
            b = gdi::CreateSolidBrush(now);
            old = gdi::SelectObject(dc, b);
            gdi::ExtFloodFill(dc, 100, 100, 0x00FF00, gdi::FLOODFILLSURFACE);
            gdi::SelectObject(dc, old);
            gdi::DeleteObject(b);
        }
        QtFloodFill(img, 100, 100, red ? qRgb(255, 0, 0) : qRgb(255, 255, 255));
        auto t2 = Clock::now();
        red = !red;
        ours += Ms(t1 - t0);
        qt += Ms(t2 - t1);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n;
    state.counters["flood_ms"] = flood / n;  // ExtFloodFill alone
    state.counters["qt_ms"] = qt / n;
    state.counters["ratio"] = flood > 0 ? qt / flood : 0;
    state.counters["tool_ratio"] = ours > 0 ? qt / ours : 0;
    v.DIB.ClearUp();
    host->Unload();
}

// The path of the strokes: 2,000 pixels across, 300 down.
constexpr int kX1 = 100, kY1 = 300, kX2 = 2100, kY2 = 600;

void Stroke(benchmark::State& state, bool dabs) {
    const int size = int(state.range(0));
    auto host = suite_canvas::MakeCanvasHost(2200, 900, 0xFFFFFF);
    ucViewport& v = host->Viewport;
    QImage img(2200, 900, QImage::Format_RGB32);
    img.fill(Qt::white);
    double ours = 0, draw = 0, qt = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        Clock::duration drawn{};
        {
            ucViewportTestAccess::StrokeScope stroke(v, 0x000000);
            const auto d0 = Clock::now();
            if (dabs) {
                // a dab at every pixel of the path, as a brush dragged slowly does
                const int n = kX2 - kX1;
                for (int i = 0; i <= n; ++i) {
                    const int x = kX1 + i, y = kY1 + int(std::lround(double(i) * (kY2 - kY1) / n));
                    Inner(v).StampBrushDab(x, y, size, 0, 100);
                }
            } else {
                Inner(v).DrawThickLineBits(kX1, kY1, kX2, kY2, 0x000000, size, true);
            }
            drawn = Clock::now() - d0;
        }  // the stroke's end repaints the visible part
        auto t1 = Clock::now();
        {
            QPainter p(&img);
            if (dabs) {
                // the same dabs at the same points: our small tips are squares, the others discs
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0, 0, 0));
                const int n = kX2 - kX1, r = (size + 1) / 2;
                for (int i = 0; i <= n; ++i) {
                    const int x = kX1 + i, y = kY1 + int(std::lround(double(i) * (kY2 - kY1) / n));
                    if (size <= 3)
                        p.fillRect(x - size / 2, y - size / 2, size, size, Qt::black);
                    else
                        p.drawEllipse(QPoint(x, y), r, r);
                }
            } else {
                QPen pen(QColor(0, 0, 0));
                pen.setWidth(size);
                pen.setCapStyle(Qt::RoundCap);
                pen.setJoinStyle(Qt::RoundJoin);
                p.setPen(pen);
                p.drawLine(kX1, kY1, kX2, kY2);
            }
        }
        auto t2 = Clock::now();
        ours += Ms(t1 - t0);
        draw += Ms(drawn);
        qt += Ms(t2 - t1);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double n = double(state.iterations());
    // ours_ms: the whole stroke (snapshot, drawing, repaint of the visible part); draw_ms: the drawing
    state.counters["ours_ms"] = ours / n;
    state.counters["draw_ms"] = draw / n;
    state.counters["qt_ms"] = qt / n;
    state.counters["ratio"] = draw > 0 ? qt / draw : 0;
    state.counters["tool_ratio"] = ours > 0 ? qt / ours : 0;
    v.DIB.ClearUp();
    host->Unload();
}

void BM_BrushStroke_PenLine(benchmark::State& s) { Stroke(s, false); }
void BM_BrushStroke_Dabs(benchmark::State& s) { Stroke(s, true); }

}  // namespace

BENCHMARK(BM_FloodFill_4000x3000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BrushStroke_PenLine)->Arg(1)->Arg(20)->Arg(60)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrushStroke_Dabs)->Arg(1)->Arg(20)->Arg(60)->UseManualTime()->Unit(benchmark::kMillisecond);

// The rotating effect: the base spins clockwise about its centre, a whole number of degrees
// further in each frame, turned by inverse mapping with bilinear sampling onto white.
#include "animation/auto/basGIFaniAutoPipeline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ArrayView2D.h"

namespace basGIFaniAuto {

namespace {

// The memory row of picture row y (row 0 at the top).
inline int RotateMemoryRow(const clsDIB& d, int y) { return d.BottomUp() ? y : d.DIBHeight() - 1 - y; }

// To the nearest whole number, a half to the even one.
inline double RotateRound(double v) { return std::nearbyint(v); }

}  // namespace

void RotateBase(clsDIB& source, clsDIB& destination, int32_t inAngle) {
    if (!source.DIBhDIB() || !destination.DIBhDIB() || source.DIBbpp() != 32 || destination.DIBbpp() != 32) return;
    const int Ws = source.DIBWidth(), Hs = source.DIBHeight();
    const int Wd = destination.DIBWidth(), Hd = destination.DIBHeight();
    PixelView src, dst;
    MapDIBPixels(src, source);
    MapDIBPixels(dst, destination);
    if (src.Empty() || dst.Empty()) return;
    const double cxs = Ws / 2.0, cys = Hs / 2.0, cxd = Wd / 2.0, cyd = Hd / 2.0;
    const double t = -(inAngle * 0.017453292);
    const double c = std::cos(t), s = std::sin(t);
    // Memory rows of every picture row of the source, looked up once.
    std::vector<const uint32_t*> rows(static_cast<size_t>(Hs));
    for (int y = 0; y < Hs; ++y) rows[size_t(y)] = src.Row(RotateMemoryRow(source, y));
    for (int yd = 0; yd < Hd; ++yd) {
        const double dy = yd - cyd;
        uint32_t* out = dst.Row(RotateMemoryRow(destination, yd));
        for (int xd = 0; xd < Wd; ++xd) {
            const double dx = xd - cxd;
            const double sx = cxs + dx * c - dy * s;
            const double sy = cys + dx * s + dy * c;
            const double fu = std::floor(sx), fv = std::floor(sy);
            if (fu < 0 || fv < 0 || fu > Ws - 1 || fv > Hs - 1) continue;
            const int u = int(fu), v = int(fv);
            // On the last column or row the neighbour is the pixel itself, so that the edge of
            // the picture keeps its colours instead of going white.
            const int u1 = std::min(u + 1, Ws - 1), v1 = std::min(v + 1, Hs - 1);
            const double fx = sx - u, fy = sy - v;
            const uint32_t p00 = rows[size_t(v)][u], p01 = rows[size_t(v1)][u];
            const uint32_t p10 = rows[size_t(v)][u1], p11 = rows[size_t(v1)][u1];
            uint32_t result = out[xd] & 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                const double a = (p00 >> shift) & 0xFF, b = (p01 >> shift) & 0xFF;
                const double e = (p10 >> shift) & 0xFF, f = (p11 >> shift) & 0xFF;
                const double left = RotateRound((1 - fy) * a + fy * b);
                const double right = RotateRound((1 - fy) * e + fy * f);
                const double value = std::clamp(RotateRound((1 - fx) * left + fx * right), 0.0, 255.0);
                result |= uint32_t(value) << shift;
            }
            out[xd] = result;
        }
    }
    src.Detach();
    dst.Detach();
}

bool MakeRotating(Job& job) {
    FrameSeries run(job, false);
    if (!run.Start()) return false;
    const int n = run.Frames();
    const int32_t W = run.W(), H = run.H();
    clsDIB& work = *job.work;
    for (int i = 1; i <= n; ++i) {
        if (!run.MakeWork(work, W, H, i, true)) return false;
        RotateBase(*job.base1, work, RotateAngle(i, n));
        run.Paint(&work, 0, 0, W, H, 0, 0);
        if (!run.Commit(i, double(i) * 100.0 / n)) return false;
    }
    return run.Finish(true);
}

}  // namespace basGIFaniAuto

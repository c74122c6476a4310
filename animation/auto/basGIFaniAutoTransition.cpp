// The two-base transitions: a band that widens by a fixed step a frame from one side edge. The
// page transition squeezes base 2 into the band and base 1 into the rest (from base 1 to base 2);
// the overlay transition lays base 1 unscaled over base 2 inside the band (from base 2 to base 1).
// Every frame is opaque and keeps its own palette.
#include "animation/auto/basGIFaniAutoPipeline.h"

#include "platform/gdi/gdi.h"

namespace basGIFaniAuto {

namespace {

bool TransitionBasesFit(Job& job) {
    if (job.base2 && job.base2->DIBhDIB() && job.base1 && job.base2->DIBWidth() == job.base1->DIBWidth() &&
        job.base2->DIBHeight() == job.base1->DIBHeight())
        return true;
    job.Failure = job.base2 && job.base2->DIBhDIB()
                      ? "Size of the 2 frame bases not the same"
                      : "Operation opted require 2 bases. No picture loaded for 2nd base yet";
    return false;
}

using PaintBand = void (*)(FrameSeries& run, gdi::HDC b1, gdi::HDC b2, int32_t p, bool leftToRight);

bool RunTransition(Job& job, int inDirection, PaintBand paint) {
    if (!TransitionBasesFit(job)) return false;
    FrameSeries run(job, false);
    if (!run.Start()) return false;
    const int n = run.Frames();
    for (int i = 1; i <= n; ++i) {
        paint(run, job.base1->DIBhDC(), job.base2->DIBhDC(), BandWidth(i, n, run.W()), inDirection == 1);
        if (!run.Commit(i, double(i) * 100.0 / n)) return false;
    }
    return run.Finish(false);
}

void PaintPage(FrameSeries& run, gdi::HDC b1, gdi::HDC b2, int32_t p, bool leftToRight) {
    const int32_t W = run.W(), H = run.H();
    gdi::HDC dc = run.Canvas().DIBhDC();
    const int old = gdi::SetStretchBltMode(dc, gdi::HALFTONE);
    // A band of width 0 receives nothing (the transfer of an empty extent draws nothing).
    if (leftToRight) {
        if (p > 0) gdi::StretchBlt(dc, 0, 0, p, H, b2, 0, 0, W, H, gdi::SRCCOPY);
        if (W - p > 0) gdi::StretchBlt(dc, p, 0, W - p, H, b1, 0, 0, W, H, gdi::SRCCOPY);
    } else {
        if (p > 0) gdi::StretchBlt(dc, W - p, 0, p, H, b2, 0, 0, W, H, gdi::SRCCOPY);
        if (W - p > 0) gdi::StretchBlt(dc, 0, 0, W - p, H, b1, 0, 0, W, H, gdi::SRCCOPY);
    }
    gdi::SetStretchBltMode(dc, old);
}

void PaintOverlay(FrameSeries& run, gdi::HDC b1, gdi::HDC b2, int32_t p, bool leftToRight) {
    const int32_t W = run.W(), H = run.H();
    gdi::HDC dc = run.Canvas().DIBhDC();
    gdi::BitBlt(dc, 0, 0, W, H, b2, 0, 0, gdi::SRCCOPY);
    if (p < 1) return;
    if (leftToRight)
        gdi::BitBlt(dc, 0, 0, p, H, b1, 0, 0, gdi::SRCCOPY);
    else
        gdi::BitBlt(dc, W - p, 0, p, H, b1, W - p, 0, gdi::SRCCOPY);
}

}  // namespace

bool MakePageTransition(Job& job, int inDirection) { return RunTransition(job, inDirection, PaintPage); }
bool MakeOverlayTransition(Job& job, int inDirection) { return RunTransition(job, inDirection, PaintOverlay); }

}  // namespace basGIFaniAuto

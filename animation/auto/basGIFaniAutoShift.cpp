// The two effects that move the base without scaling it as a whole: shifting it sideways with
// wrap-around, so that the series loops without a seam, and revolving it about its vertical
// centre line like a card (the mirror image narrowing to a strip and the base widening again).
#include "animation/auto/basGIFaniAutoPipeline.h"

#include "platform/gdi/gdi.h"

namespace basGIFaniAuto {

bool MakeShifting(Job& job, int inDirection) {
    FrameSeries run(job, true);
    if (!run.Start()) return false;
    const int n = run.Frames();
    const int32_t W = run.W(), H = run.H();
    clsDIB& work = *job.work;
    // The base twice side by side: any W columns from a column below W are the base turned round.
    if (!run.MakeWork(work, 2 * W, H, 1)) return false;
    gdi::BitBlt(work.DIBhDC(), 0, 0, W, H, job.base1->DIBhDC(), 0, 0, gdi::SRCCOPY);
    gdi::BitBlt(work.DIBhDC(), W, 0, W, H, job.base1->DIBhDC(), 0, 0, gdi::SRCCOPY);
    for (int j = 1; j <= n; ++j) {
        const int k = inDirection == 1 ? n + 1 - j : j;
        run.Paint(&work, 0, 0, W, H, ShiftOffset(k, n, W, inDirection), 0);
        const double percent = inDirection == 1 ? double(n - k) * 100.0 / n : double(k) * 100.0 / n;
        if (!run.Commit(k, percent)) return false;
    }
    return run.Finish(true);
}

bool MakeRevolving(Job& job) {
    // A middle frame needs an odd count; the animation gets the extra frame at its end.
    if (job.FramesToMake % 2 == 0 && job.gif && job.gif->FramesCount() == job.FramesToMake) {
        if (!job.gif->FrameInsertBlank(job.FramesToMake + 1, 0, 0)) {
            job.Failure = "The frames cannot be made: no room for a middle frame.";
            return false;
        }
        ++job.FramesToMake;
    }
    FrameSeries run(job, true);
    if (!run.Start()) return false;
    const int n = run.Frames();
    const int32_t W = run.W(), H = run.H();
    const int k = n / 2, m = k + 1;
    clsDIB& work = *job.work;
    auto frame = [&](int i, clsDIB& source) {
        const FrameRect r = RevolveRect(i, n, W, H);
        if (!run.MakeWork(work, r.w, H, i)) return false;
        if (r.w >= 1) work.StretchPaintFromDIBtoDIB(source, work, true);
        run.Paint(&work, r.x, 0, r.w, H, 0, 0);
        return run.Commit(i, double(n - i) * 100.0 / n);
    };
    for (int i = n; i >= m; --i)
        if (!frame(i, *job.base1)) return false;
    clsDIB mirror;
    if (!run.MakeWork(mirror, W, H, k)) return false;
    // A negative width runs leftward from its origin, which it includes: column c gets W - 1 - c.
    gdi::StretchBlt(mirror.DIBhDC(), W - 1, 0, -W, H, job.base1->DIBhDC(), 0, 0, W, H, gdi::SRCCOPY);
    for (int i = k; i >= 1; --i)
        if (!frame(i, mirror)) return false;
    return run.Finish(true);
}

}  // namespace basGIFaniAuto

// The four effects that end on the whole base: it grows from the centre (magnifying), widens from
// the left edge (stretching), or is uncovered from the centre or from the left edge. Frames are
// made from the last, the whole base, down to the first, the smallest step.
#include "animation/auto/basGIFaniAutoPipeline.h"

#include "core/basGDIProc.h"

namespace basGIFaniAuto {

namespace {

// The frames n down to 1, the percent after frame i being (n - i) x 100 / n: paint(run, i, r)
// puts frame i, whose zoom rectangle is r, on the canvas; false when it could not.
template <class PaintFrame>
bool ZoomFrames(Job& job, PaintFrame paint) {
    FrameSeries run(job, true);
    if (!run.Start()) return false;
    const int n = run.Frames();
    for (int i = n; i >= 1; --i) {
        if (!paint(run, i, ZoomRect(i, n, run.W(), run.H()))) return false;
        if (!run.Commit(i, double(n - i) * 100.0 / n)) return false;
    }
    return run.Finish(true);
}

// Effects 2 and 3: the frame shows a window of the base in its own place.
bool ZoomReveal(Job& job, bool inFromCentre) {
    clsDIB& work = *job.work;
    bool copied = false;
    return ZoomFrames(job, [&](FrameSeries& run, int i, FrameRect r) {
        if (!copied) {
            if (!run.MakeWork(work, run.W(), run.H(), i)) return false;
            work.PaintFromDIBtoDIB(*job.base1, work, 0, 0, -1, -1, 0, 0);
            copied = true;
        }
        if (!inFromCentre) r = FrameRect{0, 0, r.w, run.H()};
        run.Paint(&work, r.x, r.y, r.w, r.h, r.x, r.y);
        return true;
    });
}

}  // namespace

bool MakeMagnifying(Job& job) {
    clsDIB& work = *job.work;
    return ZoomFrames(job, [&](FrameSeries& run, int i, const FrameRect& r) {
        if (r.w < 1 || r.h < 1) {
            work.ClearUp();
        } else if (job.GDIplus) {
            if (!run.MakeWork(work, run.W(), run.H(), i)) return false;
            work.PaintFromDIBtoDIB(*job.base1, work, 0, 0, -1, -1, 0, 0);
            uint32_t key = 0xFFFFFF;
            bool restoreKeyed = true;
            if (!basGDIProc::ResizeDIBWithGDIplus(work, r.w, r.h, true, key, restoreKeyed))
                return run.Fail(i, "the base could not be resized to " + std::to_string(r.w) + " x " +
                                       std::to_string(r.h) + ".");
        } else {
            if (!run.MakeWork(work, r.w, r.h, i)) return false;
            work.StretchPaintFromDIBtoDIB(*job.base1, work, true);
        }
        run.Paint(&work, r.x, r.y, r.w, r.h, 0, 0);
        return true;
    });
}

bool MakeStretching(Job& job) {
    clsDIB& work = *job.work;
    return ZoomFrames(job, [&](FrameSeries& run, int i, const FrameRect& r) {
        if (!run.MakeWork(work, r.w, run.H(), i)) return false;
        if (r.w >= 1) work.StretchPaintFromDIBtoDIB(*job.base1, work, true);
        run.Paint(&work, 0, 0, r.w, run.H(), 0, 0);
        return true;
    });
}

bool MakeProgressFromCentre(Job& job) { return ZoomReveal(job, true); }
bool MakeProgressFromLeft(Job& job) { return ZoomReveal(job, false); }

}  // namespace basGIFaniAuto

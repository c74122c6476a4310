// The frame-series pipeline of the automatic effects, the preparation of the animation they fill,
// the base size rule and the dispatch from an effect code to its generator.
#include "animation/auto/basGIFaniAutoPipeline.h"

#include <algorithm>
#include <cstdio>

#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "platform/basic/numeric.h"
#include "platform/gdi/gdi.h"

namespace basGIFaniAuto {

// Indexed by effect code, so the number in each text is one more than its code: AutoRevolving is 6
// and its text starts with 7.
const char* const EffectTexts[AutoEffectCount] = {
    "1.  Magnifying To Base Frame",
    "2.  Stretching to Base Frame",
    "3.  Progressing From Center To Base Frame",
    "4.  Progressing From Left To Base Frame",
    "5.  Shifting Base Frame - Left To Right",
    "6.  Shifting Base Frame - Right to Left",
    "7.  Revolving Base Frame",
    "8.  Rotating Base Frame",
    "9.  Page Transition - Left To Right (2 bases)",
    "10.  Page Transition - Right to Left (2 bases)",
    "11.  Overlay Transition - Left to Right (2 bases)",
    "12.  Overlay Transition - Right to Left (2 bases)",
};

namespace {

const char* const kSeriesCrLf = "\r\n";

}  // namespace

// The two limits are tested differently: one side over the maximum is enough to refuse a size, but
// only both sides under the minimum are. So 801 x 100 and 20 x 20 are refused, while 20 x 500
// passes. Start relies on the empty result to mean allowed.
std::string BaseSizeMessage(int32_t inWidth, int32_t inHeight) {
    const std::string head = "Background size at " + std::to_string(inWidth) + " x " + std::to_string(inHeight) + kSeriesCrLf;
    const std::string limit = std::to_string(BaseMaxSide) + " x " + std::to_string(BaseMaxSide);
    if (inWidth > BaseMaxSide || inHeight > BaseMaxSide) return head + "in excess of max allowed: " + limit + "." + kSeriesCrLf;
    if (inWidth < BaseMinSide && inHeight < BaseMinSide) {
        const std::string low = std::to_string(BaseMinSide) + " x " + std::to_string(BaseMinSide);
        return head + "below min allowed: " + low + "." + kSeriesCrLf;
    }
    return "";
}

int32_t ReadGIFFile(clsGIF& gif, const std::string& inFile) {
    int32_t rc = GIF_LoadFailed;
    // An exception from the reader becomes an error code here, so PrepareSeries has only one kind
    // of failure to handle.
    try {
        gif.ClearUp();
        rc = gif.LoadFromGIFFile(inFile);
    } catch (...) {
        rc = GIF_LoadFailed;
    }
    if (rc != 0) gif.ClearUp();
    return rc;
}

int32_t PrepareSeries(clsGIF& gif, const std::string& inBaseFile, int inFrames) {
    const int32_t rc = ReadGIFFile(gif, inBaseFile);
    if (rc != 0) return rc;
    // Deleting from the end down to frame 2 keeps the remaining indices valid and leaves frame 1
    // untouched.
    for (int k = gif.FramesCount(); k >= 2; --k) gif.FrameDelete(k);
    if (gif.FramesCount() < 1 || inFrames < 1 || inFrames > clsGIF::MaxGIFFrames) {
        gif.ClearUp();
        return GIF_LoadFailed;
    }
    // Each blank frame goes in one place past the current last frame: with frame 1 alone, i = 2
    // appends the second, and so on up to inFrames.
    for (int i = 2; i <= inFrames; ++i)
        if (!gif.FrameInsertBlank(i, 0, 0)) {
            gif.ClearUp();
            return GIF_LoadFailed;
        }
    gif.FramesCount(int16_t(inFrames));
    return 0;
}

// Paired effects share one generator and differ only in the direction passed, 1 or 2. An unknown
// code never reaches a generator, so its failure text is set here.
bool RunEffect(int inEffect, Job& job) {
    switch (inEffect) {
        case AutoMagnifying: return MakeMagnifying(job);
        case AutoStretching: return MakeStretching(job);
        case AutoProgressFromCentre: return MakeProgressFromCentre(job);
        case AutoProgressFromLeft: return MakeProgressFromLeft(job);
        case AutoShiftLeftToRight: return MakeShifting(job, 1);
        case AutoShiftRightToLeft: return MakeShifting(job, 2);
        case AutoRevolving: return MakeRevolving(job);
        case AutoRotating: return MakeRotating(job);
        case AutoPageLeftToRight: return MakePageTransition(job, 1);
        case AutoPageRightToLeft: return MakePageTransition(job, 2);
        case AutoOverlayLeftToRight: return MakeOverlayTransition(job, 1);
        case AutoOverlayRightToLeft: return MakeOverlayTransition(job, 2);
        default:
            job.Failure = "Unknown effect " + std::to_string(inEffect) + ".";
            return false;
    }
}

// ---- the pipeline ----

FrameSeries::FrameSeries(Job& job, bool inReadTransparency) : job_(job) {
    // A job can be run again, so the reason left by an earlier run must not outlive the start of
    // this one.
    job_.Failure.clear();
    useTransparent_ = inReadTransparency && job_.UseTransparent;
    if (useTransparent_) {
        // The colour is held as 0x00BBGGRR, red in the lowest byte: 0x00336699 gives r_ = 0x99, g_
        // = 0x66 and b_ = 0x33. SetTransparentIndex compares these with the palette entries.
        const uint32_t c = job_.TransparentColorToUse;
        r_ = uint8_t(c % 256);
        g_ = uint8_t((c / 256) % 256);
        b_ = uint8_t((c / 65536) % 256);
    }
}

// Runs on every way out of a generator, early failures included. The job's work picture is only
// borrowed, so it is emptied and not deleted; the job's palette is left alone and still holds the
// last frame's colours.
FrameSeries::~FrameSeries() {
    if (job_.work) job_.work->ClearUp();
    canvas_.ClearUp();
    dib8_.ClearUp();
    gifWork_.ClearUp();
    if (started_ && job_.ShowProgress) job_.ShowProgress(false);
}

// The constant false lets a caller record the reason and leave in one statement, as Commit and
// MakeWork do.
bool FrameSeries::Fail(int i, const std::string& why) {
    job_.Failure = "Failed to make frame " + std::to_string(i) + " of " + std::to_string(job_.FramesToMake) + ":" +
                   kSeriesCrLf + why;
    return false;
}

bool FrameSeries::Start() {
    Job& j = job_;
    // The pointers are tested first because the checks below go through them.
    if (!j.gif || !j.base1 || !j.work || !j.pal || !j.dither) {
        j.Failure = "The frames cannot be made: the run is not set up.";
        return false;
    }
    if (!j.base1->DIBhDIB() || j.base1->DIBWidth() != j.BaseWidth || j.base1->DIBHeight() != j.BaseHeight ||
        j.BaseWidth < 1 || j.BaseHeight < 1) {
        j.Failure = "No picture loaded for base frame yet";
        return false;
    }
    if (!BaseSizeMessage(j.BaseWidth, j.BaseHeight).empty()) {
        j.Failure = BaseSizeMessage(j.BaseWidth, j.BaseHeight);
        return false;
    }
    // Fewer than two frames have no steps between them (the transitions divide by n - 1).
    if (j.FramesToMake < 2 || j.gif->FramesCount() != j.FramesToMake) {
        j.Failure = "The frames cannot be made: the animation does not hold " + std::to_string(j.FramesToMake) +
                    " prepared frames.";
        return false;
    }
    if (!canvas_.CreateBlankDIB(j.BaseWidth, j.BaseHeight, 32, 0xFFFFFF, false, true)) {
        j.Failure = "The frames cannot be made: no memory for a frame of " + std::to_string(j.BaseWidth) + " x " +
                    std::to_string(j.BaseHeight) + ".";
        return false;
    }
    // Set only once every check has passed, so the destructor hides the progress bar only if the
    // run got as far as showing it.
    started_ = true;
    if (j.ShowProgress) j.ShowProgress(true);
    mark_ = Clock::now();
    return true;
}

// Charges the time since the last mark to the share the member pointer selects, then moves the
// mark, so that successive laps neither overlap nor leave gaps. The mark moves even when nobody
// collects times.
void FrameSeries::Lap(double RunTimes::*share) {
    const Clock::time_point now = Clock::now();
    if (job_.Times) job_.Times->*share += std::chrono::duration<double>(now - mark_).count();
    mark_ = now;
}

bool FrameSeries::MakeWork(clsDIB& d, int32_t w, int32_t h, int frame, bool inTopDown) {
    d.ClearUp();
    // Small bases with many frames get here: ZoomRect gives width 0 for frame 1 of 60 on a base 40
    // wide. The caller carries on, and Paint then leaves just the fill colour.
    if (w < 1 || h < 1) return true;
    if (d.CreateBlankDIB(w, h, 32, 0xFFFFFF, inTopDown, true)) return true;
    return Fail(frame, "no memory for a work picture of " + std::to_string(w) + " x " + std::to_string(h) + ".");
}

// The whole canvas is refilled first, so nothing of the frame painted before shows around a
// smaller rectangle. The copy is one to one; any scaling has to be done in the source picture
// beforehand.
void FrameSeries::Paint(const clsDIB* src, int32_t dx, int32_t dy, int32_t w, int32_t h, int32_t sx, int32_t sy) {
    uint32_t fill = job_.TransparentColorToUse;
    canvas_.ColorBackGroundDIB(canvas_, fill);
    if (!src || !src->DIBhDC() || w < 1 || h < 1) return;
    gdi::BitBlt(canvas_.DIBhDC(), dx, dy, w, h, src->DIBhDC(), sx, sy, gdi::SRCCOPY);
}

void FrameSeries::SetTransparentIndex(int i) {
    clsGIF& gif = *job_.gif;
    clsPal& pal = *job_.pal;
    // Only the colours the quantiser made: the black entries after them are no pixel's.
    const int count = std::min<int>(pal.MaxCount(), 256);
    int found = -1;
    for (int k = 0; k < count && found < 0; ++k)
        if (pal.rgbR(uint8_t(k)) == r_ && pal.rgbG(uint8_t(k)) == g_ && pal.rgbB(uint8_t(k)) == b_) found = k;
    if (found < 0) {
        gif.FrameUseTransparentColor(i, false);
        gif.FrameTransparentColorIndex(i, 0);
        gif.FrameMask(i, 0);
        return;
    }
    gif.FrameUseTransparentColor(i, true);
    gif.FrameTransparentColorIndex(i, uint8_t(found));
    if (found != 0) gif.MoveLocalTransparentEntry(i, 0);
    // The index is read back instead of reusing found, because the move above may have changed it.
    gif.FrameMask(i, gif.FrameTransparentColorIndex(i));
}

// Frames may be committed in any order, since i alone says which one is replaced; the zoom effects
// go from n down to 1. After a failure the frames already committed stay in the animation.
bool FrameSeries::Commit(int i, double inPercent) {
    // Everything since the previous mark, the generator's own drawing included, counts as
    // painting.
    Lap(&RunTimes::paint);
    clsGIF& gif = *job_.gif;
    clsPal& pal = *job_.pal;
    clsPalDither& dither = *job_.dither;
    if (i < 1 || i > gif.FramesCount()) return Fail(i, "the animation has no such frame.");
    if (!useTransparent_) {
        gif.FrameUseTransparentColor(i, false);
        gif.FrameTransparentColorIndex(i, 0);
    }
    // The transparent colour keeps an entry of its own, so that the quantiser cannot merge it
    // with a neighbour and leave the frame without it.
    pal.ClearUp();
    // The last argument is the colour to reserve, with the unused top byte masked off, or -1 when
    // the run is opaque.
    pal.CreateOptimal(canvas_, 256, 8, useTransparent_ ? int32_t(job_.TransparentColorToUse & 0xFFFFFF) : -1);
    if (pal.MaxCount() < 1 || pal.AllocatedEntries() < 256 || !dither.DitherToPalette256(canvas_, pal, true))
        return Fail(i, "the picture could not be reduced to 256 colours.");
    Lap(&RunTimes::quantise);

    // The same two paths serve every frame: the canvas goes to the 8-bit bitmap, comes back as
    // dib8_, is written as a GIF, and that GIF supplies frame i's image.
    const std::string& bmp = job_.WorkBMPFileSpec;
    const std::string& work = job_.WorkGIFFileSpec;
    if (!canvas_.Save_DIB_To_File_Paletted(bmp, canvas_, pal, dither, 8))
        return Fail(i, "the work file could not be written:" + std::string(kSeriesCrLf) + bmp);
    // Read back upright: the GIF writer writes the bitmap's rows as it shows them.
    if (!dib8_.CreateDIBFromFile(bmp, false, false) || dib8_.DIBbpp() != 8)
        return Fail(i, "the work file could not be read back:" + std::string(kSeriesCrLf) + bmp);
    gifWork_.ClearUp();
    if (!gifWork_.SaveGIFFrom_BPP8_DIB(work, dib8_, pal, true, -1, false, ""))
        return Fail(i, "the work file could not be written:" + std::string(kSeriesCrLf) + work);
    if (!gif.FrameReplaceImage(work, i))
        return Fail(i, "the frame's image could not be taken from the work file:" + std::string(kSeriesCrLf) + work);
    if (useTransparent_) SetTransparentIndex(i);
    // Each frame is a full picture at the origin. Clearing it before the next one keeps it from
    // showing through that frame's transparent parts.
    gif.FrameDisposalMethod(i, DisposalRestoreBackground);
    gif.FrameDelay(i, job_.DelayToUse);
    gif.FrameLeft(i, 0);
    gif.FrameTop(i, 0);
    Lap(&RunTimes::write);
    if (job_.Progress) job_.Progress(basic::CLng(inPercent));
    // Marked again after the callback, so that time spent updating the progress display is not
    // charged to the next frame's painting.
    mark_ = Clock::now();
    return true;
}

// The order matters: unused entries go first, which leaves fewer colours to merge, and the masks
// are rebuilt last, from the indices the merge leaves.
bool FrameSeries::Finish(bool inMerge) {
    clsGIF& gif = *job_.gif;
    const int n = job_.FramesToMake;
    mark_ = Clock::now();
    // Start has already limited both sides to BaseMaxSide, so the narrowing loses nothing.
    gif.BgdChangeSize(int16_t(job_.BaseWidth), int16_t(job_.BaseHeight));
    gif.GlobalPaletteExists(false);
    for (int i = 1; i <= n; ++i) {
        // A transparent entry that no pixel uses goes too, and the frame with it is opaque.
        gif.RemoveUnusedLocalEntries(i);
        gif.LocalPaletteUsed(i, true);
    }
    if (inMerge) {
        const int moved = gif.LocalToGlobalPalettes();
        // The local palettes are given up only when all n frames moved; if even one did not fit,
        // every frame stays marked as using its own.
        if (moved == n) {
            gif.GlobalPaletteExists(true);
            for (int i = 1; i <= n; ++i) gif.LocalPaletteUsed(i, false);
        }
        for (int i = 1; i <= n; ++i)
            if (gif.FrameUseTransparentColor(i)) gif.FrameMask(i, gif.FrameTransparentColorIndex(i));
    }
    Lap(&RunTimes::finish);
    return true;
}

// ---- geometry ----

FrameRect ZoomRect(int i, int n, int32_t W, int32_t H) {
    FrameRect r;
    // The last frame is the whole base at the origin, with no rounding involved. For a 100 x 70
    // base and n = 7, frame 3 is 42 x 30 (42.86 cut to 42) at (29, 20).
    if (i >= n || n < 1) {
        r.w = W;
        r.h = H;
        return r;
    }
    // The integer part of the quotient taken in floating point.
    r.w = int32_t(double(i) * W / n);
    r.h = int32_t(double(i) * H / n);
    r.x = basic::CLng((W - r.w) / 2.0);
    r.y = basic::CLng((H - r.h) / 2.0);
    return r;
}

// With W = 100 and n = 4, frames 1 to 4 start at columns 75, 50, 25, 0 for direction 1 and at 0,
// 25, 50, 75 otherwise. The offset never exceeds W, so W columns from it stay inside the doubled
// base MakeShifting prepares.
int32_t ShiftOffset(int k, int n, int32_t W, int inDirection) {
    if (n < 1) return 0;
    const double s = double(W) / n;
    return basic::CLng(inDirection == 1 ? s * (n - k) : s * (k - 1));
}

// Widths mirror each other about the middle frame m. With W = 100 and n = 7, k is 3, the step u is
// 96 / 5 cut to 19, and the widths run 100, 57, 38, 4, 38, 57, 100.
FrameRect RevolveRect(int i, int n, int32_t W, int32_t H) {
    FrameRect r;
    r.h = H;
    const int32_t l = W <= 4 ? 1 : 4;
    const int k = n / 2, m = k + 1;
    const int32_t u = int32_t((W - l) / double(k + 2));
    if (i == 1 || i == n)
        r.w = W;
    else if (i == m)
        r.w = l;
    else if (i > m)
        r.w = u * (i - k);
    else
        r.w = u * (k + 2 - i);
    r.w = std::max<int32_t>(r.w, 0);
    r.x = basic::CLng((W - r.w) / 2.0);
    return r;
}

int32_t RotateAngle(int i, int n) {
    if (n < 1) return 0;
    // Whole degrees only: n = 7 steps by 51 and ends at 306. Frame 1 is always unturned.
    return (i - 1) * (360 / n);
}

int32_t BandWidth(int i, int n, int32_t W) {
    if (n < 2) return W;
    // The added 1 makes n - 1 steps reach at least W despite the integer division. With W = 100
    // and n = 5 the step is 26 and the widths are 0, 26, 52, 78 and 100, the last cut from 104.
    const int32_t s = W / (n - 1) + 1;
    // The band that would reach past the frame covers it: the last frame shows the far base.
    return std::min<int32_t>(s * (i - 1), W);
}

}  // namespace basGIFaniAuto

// The frame-series pipeline that every automatic effect runs its frames through: the frame canvas
// painted in the transparent colour and from the effect's work picture, reduced to 256 colours,
// written into the animation through the two work files, and the finishing steps after the last
// frame. For the effect files only (animation/basGIFaniAuto*.cpp).
#pragma once

#include <chrono>
#include <string>

#include "animation/auto/basGIFaniAutoSeries.h"
#include "codecs/clsGIF.h"
#include "core/clsDIB.h"

namespace basGIFaniAuto {

class FrameSeries {
public:
    // inReadTransparency false: the frames are opaque whatever the job says (effects 7 to 11).
    FrameSeries(Job& job, bool inReadTransparency);
    // Frees the run's pictures, empties the job's work picture and hides the progress bar.
    ~FrameSeries();
    FrameSeries(const FrameSeries&) = delete;
    FrameSeries& operator=(const FrameSeries&) = delete;

    // Checks the job and makes the frame canvas (white); false with the job's Failure set.
    bool Start();
    int Frames() const { return job_.FramesToMake; }
    int32_t W() const { return job_.BaseWidth; }
    int32_t H() const { return job_.BaseHeight; }
    Job& JobOf() { return job_; }
    clsDIB& Canvas() { return canvas_; }

    // The canvas filled with the transparent colour, then the w x h rectangle of src at (sx, sy)
    // copied to (dx, dy); an empty rectangle or picture copies nothing.
    void Paint(const clsDIB* src, int32_t dx, int32_t dy, int32_t w, int32_t h, int32_t sx, int32_t sy);
    // A white 32-bit work picture of w x h; false (with the failure) when one of a real size
    // cannot be made. A side of 0 or less leaves d empty and is no failure: nothing is shown.
    bool MakeWork(clsDIB& d, int32_t w, int32_t h, int frame, bool inTopDown = false);
    // The painted canvas becomes frame i: palette, dithering, the work files, the frame's image,
    // its transparency, disposal, delay and place; then the progress (percent, rounded).
    bool Commit(int i, double inPercent);
    // After the last frame. inMerge: the frames go onto one global palette as far as they fit.
    bool Finish(bool inMerge);
    // Records why frame i could not be made; returns false.
    bool Fail(int i, const std::string& why);

private:
    using Clock = std::chrono::steady_clock;
    void Lap(double RunTimes::*share);
    // Frame i's transparent index: the first of the palette's optimal colours equal to the
    // transparent colour, the entry moved to 0; opaque when there is none.
    void SetTransparentIndex(int i);

    Job& job_;
    bool useTransparent_ = false;
    uint8_t r_ = 0, g_ = 0, b_ = 0;
    clsDIB canvas_, dib8_;
    clsGIF gifWork_;
    bool started_ = false;
    Clock::time_point mark_;
};

}  // namespace basGIFaniAuto

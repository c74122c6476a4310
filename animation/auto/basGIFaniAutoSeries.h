// The automatic animations without a window: the twelve effects that paint a frame series from
// one or two base pictures, and the frame-series pipeline that reduces every painted frame to 256
// colours and writes it into the animation through the two work files.
//
// A run reads a Job (the bases, the prepared animation, the settings the auto-generate window
// gathered) and fills Job::gif frame by frame. Every step's result is checked: a run that cannot
// make a frame stops there, says why in Job::Failure and returns false.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class clsDIB;
class clsGIF;
class clsPal;
class clsPalDither;

// The effects, in the order of the window's effect list (its list index).
enum GIFaniAutoEffect : int16_t {
    AutoMagnifying = 0,
    AutoStretching = 1,
    AutoProgressFromCentre = 2,
    AutoProgressFromLeft = 3,
    AutoShiftLeftToRight = 4,
    AutoShiftRightToLeft = 5,
    AutoRevolving = 6,
    AutoRotating = 7,
    AutoPageLeftToRight = 8,
    AutoPageRightToLeft = 9,
    AutoOverlayLeftToRight = 10,
    AutoOverlayRightToLeft = 11,
    AutoEffectCount = 12,
};

namespace basGIFaniAuto {

// The effect list's texts, in code order.
extern const char* const EffectTexts[AutoEffectCount];
// Effects 0 to 6 may make transparent frames; 8 to 11 need a second base of the first one's size.
inline bool EffectMayBeTransparent(int inEffect) { return inEffect >= 0 && inEffect <= AutoRevolving; }
inline bool EffectNeedsTwoBases(int inEffect) { return inEffect >= AutoPageLeftToRight && inEffect < AutoEffectCount; }

// The limits of a base's logical screen: at most 800 a side, and not below 32 on both sides.
constexpr int32_t BaseMaxSide = 800, BaseMinSide = 32;
// "" when the size is allowed, else the message the window shows for it.
std::string BaseSizeMessage(int32_t inWidth, int32_t inHeight);

// Seconds spent in each share of a run, summed over its frames (for the benchmark).
struct RunTimes {
    double paint = 0;     // preparing the frame's picture on the canvas
    double quantise = 0;  // the optimal palette and the dithering
    double write = 0;     // the work files and the frame's image replaced from them
    double finish = 0;    // palettes shrunk and merged, masks rebuilt
};

struct Job {
    clsGIF* gif = nullptr;       // holds FramesToMake prepared frames (PrepareSeries)
    clsDIB* base1 = nullptr;     // 32 bits, BaseWidth x BaseHeight
    clsDIB* base2 = nullptr;     // the second base of effects 8 to 11, base 1's size
    clsDIB* work = nullptr;      // the work picture of a frame; emptied at the end of a run
    clsPal* pal = nullptr;       // keeps the palette of the frame made last
    clsPalDither* dither = nullptr;
    int16_t FramesToMake = 0;    // n; the revolving effect makes it odd
    int16_t DelayToUse = 15;     // hundredths of a second, every frame
    uint32_t TransparentColorToUse = 0xFFFFFF;  // fills the frame around the base (0x00BBGGRR)
    bool UseTransparent = false;  // frames may be transparent in TransparentColorToUse (effects 0 to 6)
    int32_t BaseWidth = 0, BaseHeight = 0;
    std::string WorkBMPFileSpec, WorkGIFFileSpec;
    bool GDIplus = true;          // the magnifying effect resizes with the imaging library's bicubic
    // The window's progress bar: shown (true) at the start, hidden at the end; the percent after
    // every frame. Either may be empty.
    std::function<void(bool)> ShowProgress;
    std::function<void(int32_t)> Progress;
    RunTimes* Times = nullptr;
    // Why the run stopped (empty after a complete run).
    std::string Failure;
};

// Reads a GIF file into gif: 0, or the reader's error code (an exception counts as a failed load);
// gif is empty after a failure.
int32_t ReadGIFFile(clsGIF& gif, const std::string& inFile);
// Makes gif base 1's file cut to its first frame and padded with blank frames of the logical
// screen's size to inFrames frames (the state every generator starts from). 0, or the reader's
// error code (the gif then empty); GIF_LoadFailed when the frames cannot be made.
int32_t PrepareSeries(clsGIF& gif, const std::string& inBaseFile, int inFrames);

// The generators; each returns true when every frame was made.
bool MakeMagnifying(Job& job);
bool MakeStretching(Job& job);
bool MakeProgressFromCentre(Job& job);
bool MakeProgressFromLeft(Job& job);
bool MakeShifting(Job& job, int inDirection);  // 1 left to right, else right to left
bool MakeRevolving(Job& job);
bool MakeRotating(Job& job);
bool MakePageTransition(Job& job, int inDirection);     // 1 left to right, else right to left
bool MakeOverlayTransition(Job& job, int inDirection);  // 1 left to right, else right to left
// The generator of an effect code.
bool RunEffect(int inEffect, Job& job);

// Turns source clockwise by inAngle degrees about its centre into destination (each its own
// centre), by inverse mapping with bilinear sampling; destination pixels without a source sample
// keep what they hold. Both 32 bits a pixel, in either row order.
void RotateBase(clsDIB& source, clsDIB& destination, int32_t inAngle);

// ---- The geometry of the effects, frame i of n on a W x H base ----
struct FrameRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};
// Effects 0 and 2: the frame's f x g centred; effects 1 and 3 take w at the left edge, full height.
FrameRect ZoomRect(int i, int n, int32_t W, int32_t H);
// Effects 4 and 5: the base column shown at the frame's left edge.
int32_t ShiftOffset(int k, int n, int32_t W, int inDirection);
// Effect 6 (n odd): the base, or its mirror image for the frames before the middle one.
FrameRect RevolveRect(int i, int n, int32_t W, int32_t H);
// Effect 7: the turn of frame i.
int32_t RotateAngle(int i, int n);
// Effects 8 to 11: the band width, at most W.
int32_t BandWidth(int i, int n, int32_t W);

}  // namespace basGIFaniAuto

// The headless side of the import window: the display times of an animated cursor read from its
// RIFF chunks, the delay rules of cursor and video imports, pictures reduced to 8-bit frames of
// an animation, the palettes settled at the end of an import, and a whole video read into an
// animation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class clsDIB;
class clsGIF;
class clsPal;
class clsPalDither;

namespace imaging {
class VideoStream;
}

namespace basGIFaniImport {

// ---- Animated cursors ----
// The display time in jiffies (1/60 s) of each of `steps` steps, from the header ("anih") and
// the rate chunk ("rate") among the chunks of a RIFF "ACON" file, walked by their sizes: the
// rate entry of each step, or the header's display rate for every step without a rate chunk;
// each held to 1 .. 90. False for a file that is no RIFF ACON file, without a header or with
// one shorter than 36 bytes, with a chunk that runs past the file, or with a rate chunk of
// fewer entries than steps.
bool ReadANIJiffies(const std::vector<uint8_t>& file, int steps, std::vector<int16_t>& outJiffies);
// The delay in hundredths of a second of a step shown `jiffies` sixtieths of a second.
int16_t JiffiesToDelay(int jiffies);
// Why frame inFrame (from 1) of an animated cursor, copied out as the cursor file curFile, is
// not imported: not a cursor, a PNG picture, a size other than 32 x 32 or 48 x 48, a hot spot
// outside the picture, or a depth other than 1, 4, 8, 24 or 32 bits. Empty for a usable frame.
std::string CursorFrameRefusal(const std::string& curFile, int inFrame);

// ---- Videos ----
// The common delay of n frames lasting durationMs in all: the hundredths of a second a frame
// takes (halves to the even number), held to 10 .. 100.
int16_t VideoDelay(int32_t durationMs, int32_t n);

// ---- Frames ----
// The transparent colour of the frames of a cursor import: the white they were drawn on.
constexpr int64_t kCursorTransparentColor = 0xFFFFFF;
// No transparent colour: the frames of a video import are opaque until the user picks one.
constexpr int64_t kOpaque = -1;

// A picture reduced to 8 bits: its optimal palette (blue, green, red, 0 for each of entries) and
// one palette index a pixel, rows top first.
struct ReducedPicture {
    int32_t Width = 0, Height = 0;
    int Entries = 0;
    std::vector<uint8_t> Palette;  // 1,024 bytes
    std::vector<uint8_t> Indices;
};
// The top-left inWidth x inHeight of a 32-bit picture reduced to an optimal palette of up to 256
// colours with error diffusion. Works on its own objects only, so pictures can be reduced side
// by side. False when the picture cannot be reduced.
bool ReducePicture(clsDIB& inPicture, int32_t inWidth, int32_t inHeight, clsPal& pal, clsPalDither& dither,
                   ReducedPicture& out);
// Inserts a reduced picture as frame inFrame, as AppendPictureFrame does.
bool AppendReducedFrame(clsGIF& gif, int inFrame, const ReducedPicture& inPicture, int16_t inDelay,
                        int64_t inTransparentColor);

// Inserts frame inFrame (1 .. frames + 1) of inWidth x inHeight into gif and gives it the
// picture (a 32-bit bitmap of at least that size; its top-left part is taken) reduced to an
// optimal palette of up to 256 colours with error diffusion, as its own palette. The frame
// restores to the previous picture (disposal 3), waits inDelay hundredths, and is transparent
// where it shows inTransparentColor (0x00BBGGRR) when that colour is one of its palette's
// entries; with kOpaque, or when the colour is not there, it is opaque. False, with gif as it
// was, when the frame cannot be made.
bool AppendPictureFrame(clsGIF& gif, int inFrame, int32_t inWidth, int32_t inHeight, clsDIB& inPicture,
                        clsPal& pal, clsPalDither& dither, int16_t inDelay, int64_t inTransparentColor);

// The end of an import: the logical screen inWidth x inHeight, the pixel aspect byte left as it
// is, no global palette; each frame keeps only the entries its pixels use on a palette of its
// own; then the frames move onto one global palette where all their colours fit. True when
// every frame is on it (the global palette is then on), false when the frames keep their own
// palettes. Transparent frames are masked again.
bool SettleImportedPalettes(clsGIF& gif, int32_t inWidth, int32_t inHeight);

// Whether any frame of the animation is transparent.
bool AnyFrameTransparent(clsGIF& gif);

// ---- A whole video ----
enum class VideoImportResult {
    Imported,
    CannotOpen,       // not an AVI file, no video stream, a compression no decoder reads
    NoFrames,         // the stream holds no frame
    TooManyFrames,    // more than clsGIF::MaxGIFFrames
    FramesTooLarge,   // several frames, each larger than an animation's later frames may be
    FrameFailed,      // a frame could not be read, drawn or reduced
    Stopped,          // progress answered false: the caller is gone, gif is not touched again
};
struct VideoImport {
    int32_t Frames = 0, Width = 0, Height = 0;
    int16_t Delay = 0;
    bool GlobalPalette = false;
    // Why the import failed, a sentence for the user (empty when imported, and after
    // TooManyFrames, which the caller words itself).
    std::string Reason;
};
// Reads every frame of the first video stream of path into gif (cleared first) as opaque frames
// with the common delay, then settles the palettes. progress(k, n) is told after frame k of n,
// on the calling thread; when it answers false the import stops at once without touching gif
// again (the window that owns it may have closed meanwhile). The frames are reduced a few at a
// time on threads of their own; the animation is only touched by the calling thread.
VideoImportResult ImportVideo(const std::string& path, clsGIF& gif, VideoImport& out,
                              const std::function<bool(int32_t, int32_t)>& progress = nullptr);

}  // namespace basGIFaniImport

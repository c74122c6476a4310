// Turning a 32-bit picture back into a frame of an animation: a palette of its own (at most 256
// colours), dithered indices, an 8-bit BMP work file, a one-image GIF work file, and the codec's
// frame replacement, which keeps the frame's delay, disposal and place. The frame editor's apply
// and the superimpose dialog each rebuild frames through it with their own pair of work files.
#pragma once

#include <cstdint>
#include <string>

class clsDIB;
class clsGIF;
class clsPal;
class clsPalDither;

// The caller's work objects and work files.
struct GIFaniRebuildWork {
    clsPal& Pal;
    clsPalDither& Dither;
    clsGIF& Writer;  // writes the one-image GIF
    std::string WorkBmp, WorkGif;
};

enum class GIFaniRebuildPalette {
    Optimal,       // octree quantised to 256 colours, dithered
    ExactUpTo256,  // the picture's own colours when it has at most 256, else as Optimal
};

// Frame inFrame of inGIF takes inPicture's pixels and size and a local palette. inTranspColor
// (0x00BBGGRR, -1 for none) is the frame's transparent colour from before the rebuild: a
// transparent frame stays transparent at the first entry of the new palette with that colour,
// moved to entry 0 with the pixels renumbered and the mask rebuilt; without such an entry (or
// with -1) the frame becomes opaque with transparent index 0. inKeepIndex (the frame's former
// transparent index, or -1): when the colour lands at that entry it stays there instead. False
// when a step failed; the frame is then as it was. Both work files are deleted before and after.
bool RebuildFrameFromPicture(clsGIF& inGIF, int inFrame, clsDIB& inPicture, int32_t inTranspColor,
                             GIFaniRebuildPalette inPalette, GIFaniRebuildWork& inWork, int inKeepIndex = -1);

// The first of entries 0..255 of inPal with exactly this colour (0x00BBGGRR), or -1.
int FindPaletteColor(clsPal& inPal, uint32_t inColor);

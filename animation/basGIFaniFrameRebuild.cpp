// A 32-bit picture made a frame again: its palette and dithered indices, the BMP and GIF work
// files, and the codec's replacement of the frame.
#include "animation/basGIFaniFrameRebuild.h"

#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "core/clsDIB.h"

namespace {

// The rebuild's own work files, wherever they were put.
void DeleteRebuildFile(const std::string& path) {
    if (!path.empty() && basOrvikMain::FileExists(path)) basOrvikMain::DeleteFileIfFree(path);
}

}  // namespace

// Returns the lowest index whose three bytes all match, or -1. Red is the low byte of the colour,
// so 0x0000FF looks for red 255, green 0, blue 0. All 256 entries are compared, used or not.
int FindPaletteColor(clsPal& inPal, uint32_t inColor) {
    const uint8_t r = inColor & 255, g = (inColor >> 8) & 255, b = (inColor >> 16) & 255;
    for (int k = 0; k < 256; ++k)
        if (inPal.rgbR(uint8_t(k)) == r && inPal.rgbG(uint8_t(k)) == g && inPal.rgbB(uint8_t(k)) == b) return k;
    return -1;
}

bool RebuildFrameFromPicture(clsGIF& inGIF, int inFrame, clsDIB& inPicture, int32_t inTranspColor,
                             GIFaniRebuildPalette inPalette, GIFaniRebuildWork& inWork, int inKeepIndex) {
    // Files left from an earlier run are removed first, so this run cannot pick up an old picture.
    DeleteRebuildFile(inWork.WorkBmp);
    DeleteRebuildFile(inWork.WorkGif);
    bool ok = false;
    clsDIB work, paletted;
    try {
        const int32_t w = inPicture.DIBWidth(), h = inPicture.DIBHeight();
        if (inPicture.DIBhDIB() && inFrame >= 1 && inFrame <= inGIF.FramesCount() &&
            work.CreateBlankDIB(w, h, 32, 0xFFFFFF, false, true)) {
            // The work is done on a copy, so the caller's picture keeps its pixels.
            work.PaintFromDIBtoDIB(inPicture, work);
            // Up to 8 bits per pixel the picture's colours fit a palette of 256 and can be kept
            // exactly; with more colours, or when the caller does not ask for it, an optimal
            // palette is built.
            if (inPalette == GIFaniRebuildPalette::ExactUpTo256 && work.BPPperActualDIB(work, true) <= 8)
                inWork.Pal.CreatePalette256(work, 256);
            else
                inWork.Pal.CreateOptimal(work, 256, 8, -1);
            // Read back upright: the GIF writer keeps the bitmap's own row order.
            ok = inWork.Dither.DitherToPalette256(work, inWork.Pal, true) &&
                 work.Save_DIB_To_File_Paletted(inWork.WorkBmp, work, inWork.Pal, inWork.Dither, 8) &&
                 paletted.CreateDIBFromFile(inWork.WorkBmp, false, false);
            if (ok) {
                inWork.Writer.ClearUp();
                ok = inWork.Writer.SaveGIFFrom_BPP8_DIB(inWork.WorkGif, paletted, inWork.Pal, true, inTranspColor,
                                                        false, "") &&
                     inGIF.FrameReplaceImage(inWork.WorkGif, inFrame);
            }
        }
        if (ok) {
            inGIF.LocalPaletteUsed(inFrame, true);
            if (inGIF.FrameUseTransparentColor(inFrame)) {
                // The new palette has its own order, so the transparent colour has to be found
                // again by value; a negative colour means there is none.
                const int at = inTranspColor < 0 ? -1 : FindPaletteColor(inWork.Pal, uint32_t(inTranspColor));
                // Without the colour in the palette no index can stand for transparent, so the
                // frame's transparency is switched off.
                if (at < 0) {
                    inGIF.FrameUseTransparentColor(inFrame, false);
                    inGIF.FrameTransparentColorIndex(inFrame, 0);
                    inGIF.UpdateLocalPalettePerLocal(inFrame);
                } else {
                    inGIF.FrameTransparentColorIndex(inFrame, uint8_t(at));
                    // The transparent entry is moved to index 0 unless it is there already or at
                    // the index to keep: found at 37 it moves, but stays with inKeepIndex 37.
                    if (at != 0 && at != inKeepIndex) inGIF.MoveLocalTransparentEntry(inFrame, 0);
                    // The index is read back from the frame because the move may have changed it.
                    inGIF.FrameMask(inFrame, inGIF.FrameTransparentColorIndex(inFrame));
                }
            }
        }
    } catch (...) {
        // An exception is reported as false, and the clean-up below still runs.
        ok = false;
    }
    DeleteRebuildFile(inWork.WorkBmp);
    DeleteRebuildFile(inWork.WorkGif);
    inWork.Writer.ClearUp();
    return ok;
}

// What the GIF/PNG save options window is handed by the save command that opens it, and what it
// answers there.
#pragma once

#include <cstdint>
#include <string>

// The file kind, and for PNG the depth the caller chose.
enum GifPngSaveMode : int16_t {
    GifPngSaveModeGIF = 0,
    GifPngSaveModePNG32 = 1,
    GifPngSaveModePNG24 = 2,
    GifPngSaveModePNG8 = 3,
};

struct GifPngSaveRequest {
    GifPngSaveMode mode = GifPngSaveModeGIF;
    // The image size in pixels.
    int32_t width = 0, height = 0;
    // The name the save box proposes.
    std::string proposedPath;
    // GIF: the image comes from an animated GIF, so Save reminds that the file holds one image.
    bool fromAnimatedGIF = false;

    // Answer: Save was pressed and a path chosen. For GIF the caller writes the file there with the
    // options below; a PNG the window has tried to write itself.
    bool saved = false;
    // The chosen path; for PNG empty again when the write failed.
    std::string path;
    // GIF: a transparent colour and interlacing.
    bool transparent = false, interlaced = false;
    // The pixel whose colour goes transparent (0, 0 unless one was right-clicked).
    int32_t transparentX = 0, transparentY = 0;
    // GIF: the colour kept through the reduction to 256 colours, 0x00BBGGRR; -1 none.
    int32_t preservedColour = -1;
};

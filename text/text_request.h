// What a text dialog is handed by the command that opens it, and what it answers there.
#pragma once

#include <cstdint>

struct TextRequest {
    // The canvas size in pixels; below 1 the styled and multi-line dialogs close at once.
    int32_t width = 0, height = 0;
    // The text goes onto the image: the styled dialog offers the opacity for Ordinary. False: a
    // text stamp, always opaque.
    bool onImage = true;
    // Answer: the text was rendered and is in the host's picTemp and picTempMask.
    bool applied = false;
};

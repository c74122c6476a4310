// What the rotate dialog is handed by the command that opens it, and what it answers there.
#pragma once

#include <cstdint>
#include <optional>

struct RotateRequest {
    // The canvas size in pixels.
    int32_t width = 0, height = 0;
    // The colour the turn uncovers, 0x00BBGGRR: a frame's transparent colour, taken only from a
    // host of an animation frame; white without it.
    std::optional<uint32_t> uncoveredColour;
    // Answer: the rotation is in the host's canvas.
    bool applied = false;
};

// What the resize and adjust-edges dialogs are handed by the command that opens them, and what
// they answer. Neither changes the image: the document resizes itself from the answer.
#pragma once

#include <cstdint>

struct ResizeRequest {
    // The canvas size in pixels; answer: the new size (each side 1 to 32,760, at most 25,000,000
    // pixels). The mode is remembered in basOrvikMain::ResizeMode.
    int32_t width = 0, height = 0;
    // Answer: "Use GDIplus if available" was chosen.
    bool useGdiplus = false;
    bool applied = false;
};

// The sides the adjust-edges dialog grows or cuts, in the order of its list.
enum EdgeDirection : int16_t {
    EdgeLeft = 0,
    EdgeRight = 1,
    EdgeTop = 2,
    EdgeBottom = 3,
    EdgeTopAndLeft = 4,
    EdgeBottomAndRight = 5,
    EdgeTopAndBottom = 6,
    EdgeLeftAndRight = 7,
    EdgeAllSides = 8,
};

struct AdjustEdgeRequest {
    // The canvas size in pixels.
    int32_t width = 0, height = 0;
    // Answer: the sides and the pixels added to each (-100 to 100; negative cuts).
    EdgeDirection direction = EdgeLeft;
    int32_t pixels = 0;
    bool applied = false;
};

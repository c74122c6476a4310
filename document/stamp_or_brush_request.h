// What the custom brush, pattern and stamp dialog is handed by the command that opens it, and
// what it answers there. The picture itself goes into the main window's hidden tool boxes.
#pragma once

enum class StampOrBrushMode {
    Brush = 1,    // 32 x 32, a transparent colour, a mask
    Pattern = 2,  // 32 x 32, tiled
    Stamp = 3,    // 96 x 96, a transparent colour if wanted; any other value is taken as a stamp
};

struct StampOrBrushRequest {
    StampOrBrushMode mode = StampOrBrushMode::Stamp;
    // Answer: Proceed copied the result into the frame's boxes.
    bool applied = false;
};

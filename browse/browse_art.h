// The small pictures of the browsing windows' buttons, drawn when a window is made: arrows,
// play and pause, the docking and refresh signs and the like, in one ink on the button's colour.
#pragma once

#include <cstdint>

#include "platform/imaging/picture.h"

namespace browse_art {

enum class Glyph {
    ArrowUp, ArrowDown, ArrowLeft, ArrowRight,
    Previous, Next,          // a bar with a triangle
    Play, Pause,
    Slower, Faster,          // a minus and a plus
    Dock, Refresh,
    HalfToneOn, HalfToneOff,
    ActualSize, FullSize,
    Style, Flip, Exit,
    Count, Copy, Save, LoadToMain,
};

// A w x h picture of the glyph in ink on back (colours 0x00BBGGRR).
imaging::Picture Draw(Glyph g, int w, int h, uint32_t back = 0xC0C0C0, uint32_t ink = 0x000000);

}  // namespace browse_art

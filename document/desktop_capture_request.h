// What the desktop window is handed by the command that shows it, and what it answers there.
#pragma once

#include <cstdint>
#include <string>

enum class DesktopMode {
    // A click takes the colour of a point.
    ColorPicker,
    // A tool bar; a dragged rectangle (or the whole screen) is saved, copied or handed over.
    RegionCapture,
};

struct DesktopCaptureRequest {
    DesktopMode mode = DesktopMode::ColorPicker;
    // Answer, colour pick: a left click took `colour` (0x00BBGGRR); with Shift held it is meant
    // for the second colour.
    bool picked = false;
    bool secondColour = false;
    uint32_t colour = 0;
    // Answer, region capture: the BMP work file the picture was written to for a canvas; empty
    // when nothing was handed over (saved, copied, closed or failed).
    std::string handOver;
};

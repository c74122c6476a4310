// What the colour chart is opened with: the panel it shows first and, for a palette handed over,
// its file. The chart reads it as it loads and answers nothing in it (every pick goes to the main
// window at once).
#pragma once

#include <string>

enum class ColorChartPanel {
    General,      // the 48- and 16-colour charts, direct entry, the mixer
    PaletteFile,  // the custom panel with the palette of paletteFile
    NewPalette,   // the custom panel with a new palette
    WebSafe,      // the 216 web-safe colours
};

struct ColorChartRequest {
    ColorChartPanel panel = ColorChartPanel::General;
    // For PaletteFile; the paint document's work file (TempFolder + "tmpGIFpal.pal") goes once
    // it is read, any other file stays.
    std::string paletteFile;
};

// What the animation window hands the dialogs it shows as their host, and what they answer:
// the dialogs that work on a written copy of its animation (superimpose / background, colour
// depth, palette editor), the data summary (also shown by the assembly window) and the frame
// settings.
#pragma once

#include <cstdint>
#include <string>

// A copy of the whole animation written by the window to a work file in the temporary folder;
// a dialog that changed it writes it back over the same file.
struct WorkFileRequest {
    std::string workFile{};
    // The window's current frame (from 1) and film position, where the dialog starts.
    int16_t frame = 1;
    int16_t filmPosition = 0;
    // Answer: the work file holds the changed animation, to be reloaded.
    bool changed = false;
    // Answer of the palette editor: a palette was edited (the window offers its clean-up).
    bool paletteEdited = false;
};

// The superimpose / add-background dialog; it starts at no frame of the window's.
enum class BlendMode { Superimpose, Background };
struct BlendRequest : WorkFileRequest {
    BlendMode mode = BlendMode::Superimpose;
};

// Which animation the data summary shows, and in which form.
enum GIFaniSummarySource : int16_t {
    GIFaniSummaryFromBuild = 1,   // the assembly window's animation
    GIFaniSummaryFromEditor = 2,  // the animation window's (with its comment)
};
struct SummaryRequest {
    GIFaniSummarySource source = GIFaniSummaryFromEditor;
    // The frame selected first (from 1; none outside the animation closes the summary) and the
    // title of the printout.
    int16_t startFrame = 1;
    std::string printTitle{};
};

// The frame settings dialog: the frame (from 1) whose settings it edits.
struct FrameSettingRequest {
    int16_t frame = 1;
    // Answer: Proceed wrote the settings into the animation.
    bool applied = false;
};

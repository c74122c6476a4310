// What the main window and the paint window hand the animation windows they open by name, and
// what those answer. Each window is registered with its request as the thing it works on:
//     RegisterNamedWindow<AnimationOpening>("frmOrvikGIFani", [](AnimationOpening& r) { ... });
//     AnimationOpening opening{.path = file};
//     ShowNamedWindow<AnimationOpening>("frmOrvikGIFani", opening);
#pragma once

#include <string>

// The animation window: the file it opens and, for a work file, the title it shows instead of
// the path (such a file joins no recent list).
struct AnimationOpening {
    std::string path{};
    std::string title{};
    // Answer: a frame written for the paint window (its path) when the user selected one on
    // leaving; empty otherwise.
    std::string handedFrame{};
};

// The assembly window and the blank-first-frame dialog: both answer the animation they made.
struct NewAnimationRequest {
    // Answer: the file made, empty when nothing was (Exit, the title bar, a failure).
    std::string file{};
    // Answer: the file is a blank made in the temporary folder, deleted once edited; false for a
    // file the user named.
    bool workFile = false;
};

// The import window: what it opens on, and the frame it hands to a paint document.
enum class ImportSource { AnimatedCursor, Video };
struct ImportRequest {
    ImportSource source = ImportSource::AnimatedCursor;
    // Answers: the user selected a frame (Select), and the work bitmap it was written to
    // (TempFolder + "tmpFromANI.bmp" or "tmpFromAVI.bmp"; empty when none was written).
    bool selected = false;
    std::string bitmap{};
};

// What an effect dialog is handed by the command that opens it, and what it answers there. The
// dialog works on its host's canvas and takes the canvas size from it.
#pragma once

#include <cstdint>

// The dialogs that need nothing but their host.
struct EffectRequest {
    // Answer: the dialog's change is in the host's canvas (the sphere and cube dialogs: their
    // drawing is in the host's picTemp and picTempMask, ready to float).
    bool applied = false;
};

// The panels of the contrast dialog, one shown per opening.
enum ContrastPanel : int16_t {
    ContrastPanelContrast = 0,
    ContrastPanelGamma = 1,
    ContrastPanelFade = 2,
    ContrastPanelSoften = 3,
    ContrastPanelSharpen = 4,
};

struct ContrastRequest {
    ContrastPanel panel = ContrastPanelContrast;
    bool applied = false;
};

// Where the gradient goes: over the whole image, on the painted area only, or on the background
// only (the image's top-left colour).
enum GradientScope : int16_t {
    GradientScopeWhole = 0,
    GradientScopeImage = 1,
    GradientScopeBackground = 2,
};

struct GradientRequest {
    // The scope the list starts at; answer: the scope chosen last.
    GradientScope scope = GradientScopeWhole;
    bool applied = false;
};

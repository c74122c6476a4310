// The Effects menu's items by name, and what the menu does around each: the document's dispatch
// and its tests read the same rows.
#pragma once

#include <cstdint>
#include <optional>

#include "effects/effect_request.h"

namespace effects_menu {

// An item's index in frmOrvikPaint::mnuEffectsSub; the separators between are left out.
enum Item : int {
    Brighten = 0,
    Darken = 1,
    Soften = 3,
    Sharpen = 4,
    Contrast = 6,
    GammaCorrection = 8,
    Fade = 9,
    Grayscale = 11,
    Invert = 12,
    Sepia = 13,
    BlackAndWhite = 14,
    NightVision = 15,
    CastEmbossEngrave = 16,
    AdjustElements = 18,
    SwapElements = 19,
    ColorTheme = 20,
    Tile = 22,
    Gradient = 23,
    AddNoise = 25,
    Pixelate = 26,
    Grainize = 27,
    TraceEdges = 29,
    GridLines = 30,
    AddShadow = 31,
    Draw3D = 33,
    Perspective = 34,
    Slant = 35,
    Bevel = 36,
};

struct Row {
    Item item;
    // Enabled in view mode too, and leaves the file browser open (the tone items).
    bool inViewMode = false;
    // Works on a floating region as it floats: the region is not committed first.
    bool onRegion = false;
    // The dialog shown by window name (nullptr: the item runs its own command or opens a submenu),
    // the contrast panel it is asked for (none: the dialog takes an EffectRequest) and whether it
    // may give the image a new size, which the status bar then shows.
    const char* window = nullptr;
    std::optional<ContrastPanel> panel = std::nullopt;
    bool showsNewSize = false;
};

inline constexpr Row kRows[] = {
    {.item = Brighten, .inViewMode = true, .onRegion = true},
    {.item = Darken, .inViewMode = true, .onRegion = true},
    {.item = Soften, .inViewMode = true},
    {.item = Sharpen, .inViewMode = true},
    {.item = Contrast, .window = "frmOrvikContrast", .panel = ContrastPanelContrast},
    {.item = GammaCorrection, .window = "frmOrvikContrast", .panel = ContrastPanelGamma},
    {.item = Fade, .window = "frmOrvikContrast", .panel = ContrastPanelFade},
    {.item = Grayscale},
    {.item = Invert},
    {.item = Sepia},
    {.item = BlackAndWhite},
    {.item = NightVision},
    {.item = CastEmbossEngrave, .window = "frmOrvikCast"},
    {.item = AdjustElements, .window = "frmOrvikAdjEle"},
    {.item = SwapElements, .window = "frmOrvikSwapEle"},
    {.item = ColorTheme, .window = "frmOrvikColorTheme"},
    {.item = Tile, .window = "frmOrvikTile"},
    {.item = Gradient},
    {.item = AddNoise},
    {.item = Pixelate},
    {.item = Grainize},
    {.item = TraceEdges, .window = "frmOrvikTraceEdges"},
    {.item = GridLines, .window = "frmOrvikGrid"},
    {.item = AddShadow, .window = "frmOrvikAddShadow"},
    {.item = Draw3D},
    {.item = Perspective, .window = "frmOrvikPerspective", .showsNewSize = true},
    {.item = Slant, .window = "frmOrvikSlant", .showsNewSize = true},
    {.item = Bevel, .window = "frmOrvikBevel"},
};

// The row of the item at index in mnuEffectsSub; nullptr for a separator or past the end.
constexpr const Row* Find(int index) {
    for (const Row& r : kRows)
        if (r.item == index) return &r;
    return nullptr;
}

}  // namespace effects_menu

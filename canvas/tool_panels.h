// The option panels of the main window's tool box, as the tools describe them: each panel's
// caption and the controls on it with their places (pixels of the panel), captions and tips. The
// tool box makes its frames from these; a tool names its panel where it is registered
// (RegisterCanvasTools). Headless: controls are named, the main window finds them by name.
#pragma once

#include <vector>

enum class ToolPanelId : int {
    None = -1,
    BrushStyle = 0,
    EraseOrFilterPixels = 1,
    FillPattern = 2,
    Polygon = 3,
    LineType = 4,
    Arc = 5,
    Rectangle = 6,
    Oval = 7,
    Stamp = 8,
    Spray = 9,
    Region = 10,
    Lasso = 11,
    ColorPicker = 12,
};
constexpr int kToolPanels = 13;

// One control of a panel: its name as the main window knows it ("cboSprayDensity", an array's
// element "lblSpray(0)"), its place, and its caption and tip when it has them (nullptr: none).
struct ToolPanelItem {
    const char* control;
    int x, y, w, h;
    const char* caption = nullptr;
    const char* tip = nullptr;
};

struct ToolPanel {
    ToolPanelId id;
    const char* caption;
    std::vector<ToolPanelItem> items;
};

// The panel of that id (an empty one for None).
const ToolPanel& ToolPanelOf(ToolPanelId id);

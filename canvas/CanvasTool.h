// A canvas tool: what a press, a move and a release of the mouse on the canvas do while the tool
// is chosen. The canvas runs the steps every tool shares around them (ucViewport_tools.cpp): the
// image and busy guards, the button gate, the point-of-click readout, the cursor and crosshair.
// Each canvas makes one object of every registered tool, so a tool keeps its own state in itself.
//
// A tool reaches its canvas only through `canvas`, the canvas's ToolCanvas (ToolCanvas.h).
//
// Adding a tool: a class on CanvasTool in canvas/tool_NAME.h with its press, move and release in
// canvas/tool_NAME.cpp, included by canvas_tools.h, and one line in RegisterCanvasTools
// (canvas_tools.cpp) naming the tool codes it serves and the option panel it shows in the main
// window's tool box.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "canvas/tool_panels.h"
#include "canvas/ucViewport_geometry.h"

class ToolCanvas;

// The plane geometry of the canvas is the tools' too.
class CanvasTool : protected CanvasGeometry {
public:
    // What the shared frame does around the tool.
    struct Traits {
        const char* cursor = nullptr;       // the tool's cursor by name (ToolCursors), none for the arrow
        bool reportsPointOfClick = false;   // the press reports the clicked pixel, else clears the readout
        bool actsOnReleaseAlone = false;    // the release runs without an accepted press
        bool takesRightPress = false;       // the right button presses the tool too
        bool releaseAfterAnyPress = false;  // a press turned away by the button gate still lets the release run
        bool middleStaysMiddle = false;     // the release sees the middle button as itself, not as the left
    };

    CanvasTool(ToolCanvas& canvas, Traits traits) : canvas(canvas), traits(traits) {}
    virtual ~CanvasTool() = default;
    CanvasTool(const CanvasTool&) = delete;
    CanvasTool& operator=(const CanvasTool&) = delete;

    virtual void Press(int Button, int Shift, float X, float Y);
    virtual void Move(int Button, int Shift, float X, float Y);
    virtual void Release(int Button, int Shift, float X, float Y);
    // Before the move, with the cursor set: what the tool shows under the pointer.
    virtual void Hover(int Button, int Shift, float X, float Y);
    // A move outside the display box: whether it reaches the tool, and whether the cursor follows.
    enum class Outside { Stop, GoOn, GoOnWithoutCursor };
    virtual Outside MoveOutside();
    virtual void KeyUp(int& KeyCode, int Shift);
    // The canvas drops every drag and stroke in progress (a new image, a change of tool).
    virtual void Reset();
    // The pointer over the canvas at (x, y): the tool shows its cursor (by default the one named
    // in its traits).
    virtual void ShowCursor(float x, float y);
    // A shape placed point by point is given up (a change of tool, Escape); true when one was.
    virtual bool AbortShape();
    // A press's drag or stroke runs until its release.
    virtual bool Busy() const;

    const Traits& Frame() const { return traits; }

protected:
    ToolCanvas& canvas;

private:
    Traits traits;
};

// ---- the tool table ----

using CanvasToolMaker = std::unique_ptr<CanvasTool> (*)(ToolCanvas&);

struct CanvasToolEntry {
    std::vector<int32_t> codes;  // the CanvasOp codes the tool serves
    CanvasToolMaker make = nullptr;
    ToolPanelId panel = ToolPanelId::None;  // its option panel in the main window's tool box
};

// Adds a tool for the codes; a later entry for a code replaces the earlier one (tests add their own).
void RegisterCanvasTool(std::initializer_list<int32_t> codes, CanvasToolMaker make,
                        ToolPanelId panel = ToolPanelId::None);

template <class T>
void RegisterCanvasTool(std::initializer_list<int32_t> codes, ToolPanelId panel = ToolPanelId::None) {
    RegisterCanvasTool(
        codes, [](ToolCanvas& v) -> std::unique_ptr<CanvasTool> { return std::make_unique<T>(v); }, panel);
}

// The table, with the program's own tools registered at its first use.
const std::vector<CanvasToolEntry>& CanvasTools();
// The entry serving a code, nullptr when none does.
const CanvasToolEntry* CanvasToolFor(int32_t code);

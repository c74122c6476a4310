// The tool table and what a tool does by default: nothing.
#include "canvas/CanvasTool.h"

#include <algorithm>

#include "canvas/canvas_tools.h"
#include "canvas/ToolCanvas.h"

// Gives a tool its do-nothing steps and keeps the one table that leads from tool codes to makers
// and panels. The table and its flag are function-local statics, made at first use, so a
// registration during another file's static initialisation finds them ready. Adding and looking up
// both bring in the program's own tools first.
void CanvasTool::Press(int, int, float, float) {}
void CanvasTool::Move(int, int, float, float) {}
void CanvasTool::Release(int, int, float, float) {}
void CanvasTool::Hover(int, int, float, float) {}
CanvasTool::Outside CanvasTool::MoveOutside() { return Outside::Stop; }
void CanvasTool::KeyUp(int&, int) {}
void CanvasTool::Reset() {}
bool CanvasTool::AbortShape() { return false; }
bool CanvasTool::Busy() const { return false; }

void CanvasTool::ShowCursor(float, float) {
    canvas.picDisp.SetMousePointer(forms::vbCustom);
    if (traits.cursor) canvas.ApplyCursor(traits.cursor);
}

namespace {

std::vector<CanvasToolEntry>& ToolTable() {
    static std::vector<CanvasToolEntry> table;
    return table;
}

bool& ProgramToolsRegistered() {
    static bool done = false;
    return done;
}

void EnsureProgramTools() {
    if (ProgramToolsRegistered()) return;
    // Set before the call, since RegisterCanvasTool comes back here for each tool; set after it,
    // the two would call each other without end.
    ProgramToolsRegistered() = true;
    RegisterCanvasTools();
}

}  // namespace

void RegisterCanvasTool(std::initializer_list<int32_t> codes, CanvasToolMaker make, ToolPanelId panel) {
    // The program's tools come first, so that an entry added before any canvas exists replaces them.
    EnsureProgramTools();
    std::vector<CanvasToolEntry>& table = ToolTable();
    for (CanvasToolEntry& e : table)
        std::erase_if(e.codes, [&](int32_t c) { return std::find(codes.begin(), codes.end(), c) != codes.end(); });
    // An entry for 3 and 4 stays for 4 when 3 is taken over; one left without codes goes.
    std::erase_if(table, [](const CanvasToolEntry& e) { return e.codes.empty(); });
    table.push_back({std::vector<int32_t>(codes), make, panel});
}

const std::vector<CanvasToolEntry>& CanvasTools() {
    EnsureProgramTools();
    return ToolTable();
}

// The pointer leads into the table's vector, so it must not be kept across a later
// RegisterCanvasTool, which can move or erase entries.
const CanvasToolEntry* CanvasToolFor(int32_t code) {
    for (const CanvasToolEntry& e : CanvasTools())
        if (std::find(e.codes.begin(), e.codes.end(), code) != e.codes.end()) return &e;
    return nullptr;
}

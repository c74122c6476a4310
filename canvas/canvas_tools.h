// The canvas's tools, one class each in its tool_*.h; RegisterCanvasTools (canvas_tools.cpp) puts
// them in the table by tool code. A tool reaches its canvas only through `canvas`, a ToolCanvas
// (ToolCanvas.h); what it alone needs between its events it keeps in itself.
#pragma once

#include <cstdint>

#include "canvas/CanvasTool.h"
#include "canvas/tool_arc.h"
#include "canvas/tool_bezier.h"
#include "canvas/tool_color_picker.h"
#include "canvas/tool_fill.h"
#include "canvas/tool_filter_pixels.h"
#include "canvas/tool_glass.h"
#include "canvas/tool_hand.h"
#include "canvas/tool_lasso.h"
#include "canvas/tool_line.h"
#include "canvas/tool_oval.h"
#include "canvas/tool_paint.h"
#include "canvas/tool_polygon.h"
#include "canvas/tool_rectangle.h"
#include "canvas/tool_region.h"
#include "canvas/tool_replace_color.h"
#include "canvas/tool_spray.h"
#include "canvas/tool_stamp.h"
#include "canvas/ucViewport.h"

// Puts the program's tools in the table; CanvasTools() runs it at its first use.
void RegisterCanvasTools();

// Text that a text dialog rendered into a canvas host's picTemp (the text on its background) and
// picTempMask (its shape), floated on the host's canvas as a translucent region that the user
// drags and drops like a pasted picture. The paint document and the frame editor float new and
// re-edited text through it; what they do around it (the tool, the undo step, the flags of a
// pasted text) stays theirs.
#pragma once

#include <cstdint>

class ICanvasHost;

// How a text at full opacity is shown once it floats: a repaint of the canvas, or a new layout
// of it (the paint document's choice).
enum class FloatTextShow { Repaint, Layout };

// Makes the text float with its top-left corner at display pixel (inDispX, inDispY) from the
// top-left visible pixel, blended at inPercent (100 opaque) with its background left out: the
// background is the colour of the text picture's pixel (0, 0). The region spans the drawing
// area of picTemp. False, with nothing floating, when either box holds no picture or the
// region's bitmaps cannot be made.
bool FloatTextRegion(ICanvasHost& inHost, int32_t inDispX, int32_t inDispY, int16_t inPercent,
                     FloatTextShow inShow = FloatTextShow::Repaint);

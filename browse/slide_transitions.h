// The slide show's transitions: the change from the slide last shown to the next one composed
// step by step in memory with block transfers, each step handed to the show to paint at once (no
// waiting between steps). The show paints the next slide in full afterwards, so a transition
// need not end on it exactly.
#pragma once

#include <functional>

#include "core/clsDIB.h"

namespace slide_transitions {

// Paints the composed step (inWork); false asks the transition to end at once, before its next
// step (the show is closing).
using PaintStep = std::function<bool(clsDIB& inWork)>;

// The painters, on three 32-bit bitmaps of the same size (read from inWork): inPrevious the
// slide last shown, inNext the next slide at that size, inWork the picture being composed.
// Slide code 1: the previous slide pushed out to the left, then the next one slid in.
void TransitionSlide(clsDIB& inPrevious, clsDIB& inNext, clsDIB& inWork, int inCode, const PaintStep& paint);
// Page code 1: the next slide grows from the left edge, squeezing the previous one to the right.
void TransitionPage(clsDIB& inPrevious, clsDIB& inNext, clsDIB& inWork, int inCode, const PaintStep& paint);
// Wipe code 1 from the left edge; Curtain code 5 from the vertical centre line outwards.
void TransitionWipe(clsDIB& inPrevious, clsDIB& inNext, clsDIB& inWork, int inCode, const PaintStep& paint);
// Through a mask drawn on step by step: code 1 Radial, 2 Fan, 3 Diagonal, 4 Porthole.
void TransitionShape(clsDIB& inPrevious, clsDIB& inNext, clsDIB& inWork, int inCode, const PaintStep& paint);

// The transition of slide style 1 (Slide) to 8 (Porthole); nothing for any other style.
void RunTransition(int inStyle, clsDIB& inPrevious, clsDIB& inNext, clsDIB& inWork, const PaintStep& paint);

// How far one step goes: pixels for Slide, Page and Wipe, lines or circles for the shapes, by
// the picture's extent (the width, or for Diagonal and Porthole the height).
int StepSize(int inStyle, int inWidth, int inHeight);

}  // namespace slide_transitions

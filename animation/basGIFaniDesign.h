// Placing the animation windows' controls from their designs, which are in pixels.
#pragma once

#include "platform/forms/forms.h"

namespace basGIFaniDesign {

constexpr int Px(int pixels) { return pixels * forms::TwipsPerPixel; }

inline void PlacePx(forms::Control& c, int x, int y, int w, int h) { c.Move(Px(x), Px(y), Px(w), Px(h)); }

inline void PlaceIn(forms::Control& c, forms::Control& container, int x, int y, int w, int h) {
    c.SetContainer(&container);
    PlacePx(c, x, y, w, h);
}

// Each step of the life-cycle events goes on after a failing one.
template <class F>
void Step(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

}  // namespace basGIFaniDesign

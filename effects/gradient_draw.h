// The gradient dialog's drawing, without windows: a linear or symmetric gradient as a sweep of
// one-pixel lines at any whole-degree angle, a spherical one as concentric filled discs, and the
// distance to the farthest corner that sets its ring count. They only draw: the target is never
// read or cleared first.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ArrayView2D.h"
#include "platform/gdi/gdi.h"
#include "platform/surface/surface.h"

namespace gradient_draw {

// The lines of a sweep over a W x H area: points 2k and 2k + 1 are the ends of line k.
struct Sweep {
    std::vector<gdi::POINT> points;
    int32_t Lines() const { return int32_t(points.size() / 2); }
};
// The sweep of an angle in degrees (0 left to right, 90 bottom to top, counter-clockwise on the
// screen). Empty for an empty area.
Sweep SweepOf(int32_t width, int32_t height, int32_t angle);

// Draws the gradient over the W x H area of the device context, linear from colour1 to colour2
// along the angle, or symmetric (colour1 at both ends, colour2 in the middle). The sweep and its
// ramp are made before anything is drawn: false, with nothing drawn, when they cannot be (or the
// area is empty).
bool DrawGradient(bool symmetric, gdi::HDC hdc, int32_t width, int32_t height, int32_t angle, uint32_t colour1,
                  uint32_t colour2);

// Concentric filled discs around the centre (-1, -1: the middle), from colour1 at the radius of
// the opposite corner inwards; ringCount 0 or less: half the surface's width. The surface's fill
// colour and style are given back.
void DrawSphericalGradient(forms::Surface& surface, uint32_t colour1, uint32_t colour2, float centreX, float centreY,
                           int32_t ringCount);

// The distance from (x, y) to the farthest corner of the rectangle (-1, -1) .. (W, H), in single
// precision.
float FarthestCornerDistance(int32_t width, int32_t height, float x, float y);

// The scopes of the dialog's list: where a gradient goes into the image.
enum Scope : int {
    ScopeWhole = 0,       // every pixel
    ScopeImageOnly = 1,   // the pixels unlike the background colour
    ScopeBackground = 2,  // the pixels of the background colour
};
// Whether a pixel of memory (blue, green, red, fourth byte) takes the gradient in a scope, its
// blue, green and red compared with background (0x00BBGGRR).
bool ScopeTakes(int scope, uint32_t pixel, uint32_t background);
// The gradient's pixels merged into target where the scope takes them: blue, green and red from
// gradient, the fourth byte of target kept, over the memory rows and columns both views have.
// With flip, memory row y of target takes row (rows of gradient - 1 - y): two bitmaps of
// opposite row orders.
void MergeByScope(PixelView& target, const PixelView& gradient, bool flip, int scope, uint32_t background);

}  // namespace gradient_draw

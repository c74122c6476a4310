// Cut and copy of the canvas's floating region, shared by the windows that host an editing
// canvas (the paint document, the frame editor). The host tells the region's kind (from the tool
// chosen in its toolbox) and which copy rules it keeps.
#pragma once

#include <cstdint>

class clsDIB;
class ucViewport;

enum class RegionKind { Rectangle, Oval, Lasso };

// The floating region's rectangle in image pixels, corners inclusive.
struct RegionRect {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t Width() const { return x2 - x1 + 1; }
    int32_t Height() const { return y2 - y1 + 1; }
};
RegionRect RegionInImage(const ucViewport& v);

// Whitens the region in the image: a rectangle by a white bitmap of its size made in scratch
// (freed after), an oval by its inscribed ellipse, a lasso by its shape. The region's outline
// and the canvas's tool are the host's to end.
void EraseRegion(ucViewport& v, RegionKind kind, clsDIB& scratch);

// How a rectangle region with see-through pixels is copied.
struct RegionCopyRules {
    // A transparent region as it shows over the image (else white at its transparent pixels).
    bool transparentAsShown = false;
    // A translucent region as it is blended (else its own pixels).
    bool translucentAsShown = false;
};

// The region's picture as Copy takes it, white around an oval or lasso shape, into out (a white
// 32-bit bitmap of the region's size); false when out could not be made.
bool RegionPictureForCopy(ucViewport& v, RegionKind kind, const RegionCopyRules& rules, clsDIB& out);

// RegionPictureForCopy into scratch and from there onto the clipboard; scratch is freed and the
// canvas repainted. False when the picture could not be made (nothing was put on the clipboard).
bool CopyRegionToClipboard(ucViewport& v, RegionKind kind, const RegionCopyRules& rules, clsDIB& scratch);

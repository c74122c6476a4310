// The arithmetic of the resize, adjust-edges, shift and rotate dialogs, without windows: the
// sizes a percentage gives, the largest size in the same proportions, the edge changes, the
// cells of the shift pad and the moves they make, and putting a rebuilt image in a canvas's place.
#pragma once

#include <cstdint>
#include <string>

class clsDIB;

namespace geometry_ops {

// ---- Resize ----

// The size for percent p of list 0 (of width and height) or list 1 (of the area), each side
// rounded halves to even into 16 bits; overflow when a side does not fit them.
struct SizeCandidate {
    int32_t w = 0, h = 0;
    bool overflow = false;
};
SizeCandidate PercentCandidate(int list, double p, int32_t W, int32_t H);

// The size in W x H's proportions that reaches 25,000,000 pixels (never below W x H itself), a
// side past 32,760 brought to it with the other side scaled as an exact quotient.
void LargestTry(int32_t W, int32_t H, double& LW, double& LH);
// "(Approx largest try:   LW  by  LH)", each in the general number form.
std::string LargestTryText(int32_t W, int32_t H);

// ---- Adjust edges ----

// Per direction of the edge list: the change of width and height and the old picture's place on
// the new canvas, each a multiple of the pixel number n.
struct EdgeChange {
    int dw, dh, px, py;
    bool widthChanges() const { return dw != 0; }
    bool heightChanges() const { return dh != 0; }
};
inline constexpr EdgeChange kEdgeChanges[9] = {{1, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 0, 0}, {1, 1, 1, 1},
                                               {1, 1, 0, 0}, {0, 2, 0, 1}, {2, 0, 1, 0}, {2, 2, 1, 1}};

// ---- Shift ----

// The pad cell (code set ShiftDirection, 0 .. 8) under (x, y), t a third of the pad's side.
int ShiftCell(double x, double y, double t);
// The picture's corner (X, Y) after one click on cell by n pixels on a W x H canvas: a picture
// that would leave the canvas comes back in from the opposite side.
void ShiftMove(int cell, int32_t n, int32_t W, int32_t H, int32_t& X, int32_t& Y);
// The largest pixel step offered: min(W, H) / 2 rounded halves to even, held to 1 .. 100.
int32_t ShiftLargestStep(int32_t W, int32_t H);
// The step selected at first: 1 up to 32, 5 up to 64, else 10.
int32_t ShiftFirstStep(int32_t largest);

// ---- Rotate ----

// The side of the rotation's square: the diagonal plus 2, rounded halves to even.
int32_t RotationSquareSide(int32_t W, int32_t H);
// The box the whole W x H image takes when turned by degrees, with a pixel to spare on each side:
// no box the rotation paints is larger.
void TurnedBoxSize(int32_t W, int32_t H, int32_t degrees, int64_t& boxW, int64_t& boxH);

// ---- Results ----

// A rebuilt canvas image goes in target's place only once it is complete: true when target
// now holds next's pixels (next left empty); false, target unchanged, when it could not.
bool ReplaceImage(clsDIB& target, clsDIB& next);

}  // namespace geometry_ops

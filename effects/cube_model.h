// The box the Add Cube dialog draws: six four-cornered faces from three side lengths, turned by
// one angle about two axes, the faces turned away from the viewer left out, the rest projected
// straight onto the drawing square and shaded by how squarely they face the viewer.
//
// Frame: x to the right on screen, z downward, y the depth; the viewer looks from +y. A model point
// (x, y, z) lands on pixel (P + x, P + z).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "effects/shape_ops.h"
#include "platform/gdi/gdi.h"

namespace cube_model {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

struct CubeFace {
    int16_t lastVertex = 3;
    std::array<Vec3, 21> v{};
    Vec3 n;
};
using Faces = std::array<CubeFace, 6>;

struct TrigTables {
    std::array<double, 360> cosine{}, sine{};
};
// cos and sin of each whole degree 0..359, pi written with 15 digits.
TrigTables BuildTrigTables();

// The box spans x from -s2 to +s1, y from -s3 to +s3, z from -s2 to +s2; every normal outward.
void SetUpCubeModel(Faces& model, int16_t s1, int16_t s2, int16_t s3);
// Each face's unit normal from its first, second and last vertices.
void ComputeFaceNormals(Faces& model);

// pair 0 turns about x first, pair 1 about y; both then about z, by the same whole degree.
Faces TurnFaces(const Faces& model, const TrigTables& trig, int pair, double angle);
// Seen when the turned normal faces the view vector (edge-on counts as seen).
bool IsFaceVisible(const CubeFace& face, int16_t wx = 0, int16_t wy = 1000, int16_t wz = 0);

// The fill of a face whose turned normal has depth component ny: red = green = min(k, 255),
// blue = k / 2, k = round(200 ny + 100). 0x00BBGGRR.
uint32_t FaceColour(double ny);

struct DrawnFace {
    std::array<gdi::POINT, 4> corners{};
    uint32_t colour = 0;
};
// The seen faces of the view, in face order, as the polygons drawn about centre P.
std::vector<DrawnFace> ProjectVisible(const Faces& view, int16_t centre);

// Each face filled with its colour and outlined one pixel wide in outline, on dc.
void DrawFaces(gdi::HDC dc, const std::vector<DrawnFace>& faces, uint32_t outline);

// The part of the w x h drawing OK hands over: 4 pixels before the ink and 7 after it, within the
// drawing and the canvasW x canvasH canvas, at least 1 x 1. Without ink the box is taken as running
// from (w, h) back to (0, 0).
struct Crop {
    int left = 0, top = 0, width = 1, height = 1;
};
Crop CropAroundInk(const shape_ops::InkBounds& ink, int w, int h, int canvasW, int canvasH);

}  // namespace cube_model

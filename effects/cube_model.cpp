// The cube's model, its two turns, back-face removal and the shaded faces.
#include "effects/cube_model.h"

#include <algorithm>
#include <cmath>

#include "effects/effect_common.h"
#include "platform/basic/numeric.h"

namespace cube_model {

// Indexed directly by degree, which is why TurnFaces reduces its angle to a whole number from 0 to
// 359 before the look-up.
TrigTables BuildTrigTables() {
    TrigTables t;
    for (int d = 0; d < 360; ++d) {
        t.cosine[size_t(d)] = std::cos(d * (effect_common::kPi15 / 180));
        t.sine[size_t(d)] = std::sin(d * (effect_common::kPi15 / 180));
    }
    return t;
}

// The corner order matters: with positive sides, the cross product in ComputeFaceNormals points
// out of the box only for this winding. Only four corners are written, so each face's lastVertex
// must still be 3.
void SetUpCubeModel(Faces& m, int16_t s1, int16_t s2, int16_t s3) {
    const double a = s1, b = s2, c = s3;
    const Vec3 corners[6][4] = {
        {{-b, -c, +b}, {+a, -c, +b}, {+a, +c, +b}, {-b, +c, +b}},
        {{+a, -c, -b}, {-b, -c, -b}, {-b, +c, -b}, {+a, +c, -b}},
        {{-b, -c, -b}, {+a, -c, -b}, {+a, -c, +b}, {-b, -c, +b}},
        {{-b, +c, +b}, {+a, +c, +b}, {+a, +c, -b}, {-b, +c, -b}},
        {{-b, -c, -b}, {-b, -c, +b}, {-b, +c, +b}, {-b, +c, -b}},
        {{+a, -c, +b}, {+a, -c, -b}, {+a, +c, -b}, {+a, +c, +b}},
    };
    for (size_t f = 0; f < 6; ++f)
        for (size_t j = 0; j < 4; ++j) m[f].v[j] = corners[f][j];
    ComputeFaceNormals(m);
}

void ComputeFaceNormals(Faces& m) {
    for (CubeFace& f : m) {
        const Vec3& q0 = f.v[0];
        const Vec3& q1 = f.v[1];
        // The array holds 21 vertices, so the index is held to 0..20 whatever lastVertex says.
        const Vec3& ql = f.v[size_t(std::clamp<int>(f.lastVertex, 0, 20))];
        const Vec3 a{q1.x - q0.x, q1.y - q0.y, q1.z - q0.z}, b{ql.x - q0.x, ql.y - q0.y, ql.z - q0.z};
        Vec3 n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
        const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // A face of no area has no direction.
        if (len > 0) n = {n.x / len, n.y / len, n.z / len};
        f.n = n;
    }
}

namespace {

Vec3 FirstTurn(const Vec3& p, int pair, double c, double s) {
    if (pair == 1) return {p.x * c - p.z * s, p.y, p.x * s + p.z * c};
    return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
}

Vec3 SecondTurn(const Vec3& p, double c, double s) { return {p.x * c + p.y * s, p.y * c - p.x * s, p.z}; }

}  // namespace

// The model is left untouched and a turned copy returned. Both turns are about the origin, so the
// normals can be turned like the corners and need no recomputing.
Faces TurnFaces(const Faces& model, const TrigTables& trig, int pair, double angle) {
    int t = basic::CLng(angle) % 360;
    // The remainder keeps the sign of the angle: -30 stays -30 and becomes index 330.
    if (t < 0) t += 360;
    const double c = trig.cosine[size_t(t)], s = trig.sine[size_t(t)];
    Faces view = model;
    for (size_t f = 0; f < 6; ++f) {
        const int last = std::clamp<int>(model[f].lastVertex, 0, 20);
        for (int j = 0; j <= last; ++j) view[f].v[size_t(j)] = SecondTurn(FirstTurn(model[f].v[size_t(j)], pair, c, s), c, s);
        view[f].n = SecondTurn(FirstTurn(model[f].n, pair, c, s), c, s);
    }
    return view;
}

// Only the sign of the dot product counts, not the length of the view vector; with the default
// vector this is simply n.y >= 0.
bool IsFaceVisible(const CubeFace& face, int16_t wx, int16_t wy, int16_t wz) {
    return wx * face.n.x + wy * face.n.y + wz * face.n.z >= 0;
}

// A face seen squarely (ny = 1) has k = 300, giving red and green 255 and blue 150; an edge-on one
// has k = 100, giving 100 and 50. Blue is halved from k before the cap at 255.
uint32_t FaceColour(double ny) {
    const int k = basic::CInt(200 * ny + 100);
    const int rg = std::min(k, 255);
    const int blue = basic::CLng(k / 2.0);
    return effect_common::RGBColour(rg, rg, std::clamp(blue, 0, 255));
}

// No depth sorting is needed, because the visible faces of a convex box do not cover one another.
// Depth y is dropped: with centre 100, x = -30.4 and z = 20 land on (70, 120).
std::vector<DrawnFace> ProjectVisible(const Faces& view, int16_t centre) {
    std::vector<DrawnFace> out;
    for (const CubeFace& f : view) {
        if (!IsFaceVisible(f)) continue;
        DrawnFace d;
        for (size_t j = 0; j < 4; ++j) d.corners[j] = {basic::CLng(centre + f.v[j].x), basic::CLng(centre + f.v[j].z)};
        d.colour = FaceColour(f.n.y);
        out.push_back(d);
    }
    return out;
}

void DrawFaces(gdi::HDC dc, const std::vector<DrawnFace>& faces, uint32_t outline) {
    if (!dc) return;
    gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, outline);
    gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
    for (const DrawnFace& f : faces) {
        gdi::HBRUSH brush = gdi::CreateSolidBrush(f.colour);
        gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, brush);
        gdi::Polygon(dc, f.corners.data(), 4);
        // A brush must be out of the device context before it is deleted, so the old one goes back
        // first; the pen is treated the same way after the loop.
        gdi::SelectObject(dc, oldBrush);
        gdi::DeleteObject(brush);
    }
    gdi::SelectObject(dc, oldPen);
    gdi::DeleteObject(pen);
}

// Ink from 10 to 50 in a 200 wide drawing gives left 6 and width 52, so columns 6 to 57. Without
// ink the same sums give left 196 and width 4, provided the canvas is at least that wide.
Crop CropAroundInk(const shape_ops::InkBounds& ink, int w, int h, int canvasW, int canvasH) {
    const int minX = ink.found ? ink.left : w, minY = ink.found ? ink.top : h;
    const int maxX = ink.found ? ink.right : 0, maxY = ink.found ? ink.bottom : 0;
    Crop c;
    c.left = std::max(minX - 4, 0);
    c.top = std::max(minY - 4, 0);
    c.width = std::max(std::min({std::abs(maxX - minX) + 12, canvasW, w - c.left}), 1);
    c.height = std::max(std::min({std::abs(maxY - minY) + 12, canvasH, h - c.top}), 1);
    return c;
}

}  // namespace cube_model

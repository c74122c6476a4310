// The texts a canvas host shows for the canvas's measurement and pointer events: the colour under
// the pointer, a point of click, the rubber bands of rectangles, lines, arcs and ovals, and a size.
// The paint document and the frame editor both build their status readouts from these; where the
// two differ (the editor's "Click:  " prefix, how a line's length is counted) the caller decides.
#pragma once

#include <cstdint>
#include <string>

namespace canvas_readouts {

// "RGB(r, g, b)" of a 0x00BBGGRR colour.
std::string ColorText(int32_t inColor);
// "W x H".
std::string SizeText(int64_t inW, int64_t inH);
// The pointer over the image: "x = 3   y = 4   RGB(...)".
std::string XYText(int32_t inX, int32_t inY, int32_t inColor);
// A start point and its colour: "[3, 4]   RGB(...)".
std::string PointText(int32_t inX, int32_t inY, int32_t inColor);
// "Start [x, y]   W=w H=h" with the corners in either order; empty when the band is under
// 2 pixels both ways.
std::string RectangleText(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2);
// The distance between the ends, rounded to a whole number (halves to even).
int64_t LineLength(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2);
// "[x1,y1]  [x2,y2]   L=length   A=angle" (the angle whole, halves to even).
std::string LineText(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2, int64_t inLength, double inAngle);
// "[x1,y1]  [x2,y2]  C=[cx,cy]  R=r".
std::string ArcText(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2, int32_t inCenterX, int32_t inCenterY,
                    int32_t inRadius);
// "[xc, yc]  Radius r   w=w  h=h"; empty for a radius below 1.
std::string OvalText(int32_t xc, int32_t yc, float radius, int32_t inW, int32_t inH);

}  // namespace canvas_readouts

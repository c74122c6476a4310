// The pixel work of the decorative dialogs, headless: grid lines over an image, the soft drop
// shadow of a region's rectangle, and the one-pixel border rings of a rectangular or oval region
// with the mask that shows them.
//
// Positions are image coordinates (x from the left, y from the top) whatever the bitmap's row
// order; rectangles leave out their right and bottom edges. Colours are 0x00BBGGRR.
#pragma once

#include <cstdint>
#include <string>

#include "core/clsDIB.h"

namespace decor_draw {

// ---- Grid lines ----

// The grid types of the grid dialog's list.
enum GridType : int {
    GridNoStartLine = 0,     // lines across the whole picture, none at the top and left edges
    GridWithStartLine = 1,   // the same with the lines at the top and left edges
    GridPaintedOnly = 2,     // only pixels that differ from the top-left pixel are painted
};

// The largest section count for a side: (side - 2) / 2 below 200 pixels, else 99.
int32_t GridSectionMax(int32_t side);
// The spacing of the lines for count sections of a side: (side + count) / count rounded half to
// even; the side itself for a count below 1.
int32_t GridStep(int32_t side, int32_t count);
// The grid drawn into target: horizontal lines for v sections down the height, vertical lines for
// h sections across the width, each lineSize pixels thick growing down and right from its place,
// clipped to the image. The fourth byte of a pixel is never changed. Nothing without a bitmap or
// when both counts are below 1.
void DrawGridLines(clsDIB& target, int32_t h, int32_t v, int lineSize, int gridType, uint32_t colour);

// ---- Colour texts ----

// "16777215 / hFFFFFF   RGB(255, 255, 255)": the decimal and hexadecimal value and the parts.
std::string ColourHint(uint32_t colour);

// ---- The drop shadow of a region ----

// The items of the shadow dialogs' location and darkness lists, by list index.
inline constexpr const char* kShadowLocations[] = {"Lower Right", "Lower Left", "Upper Right", "Upper Left"};
inline constexpr const char* kShadowDarkness[] = {"Light", "Medium", "Dark", "Very Dark"};

struct RegionShadow {
    int location = 0;   // 0 lower right, 1 lower left, 2 upper right, 3 upper left
    int darkness = 1;   // 0 light .. 3 very dark
    int32_t depth = 5;     // vertical offset, pixels
    int32_t distance = 5;  // horizontal offset, pixels
};

// The shade of a darkness: 0xB0B0B0, 0x808080, 0x606060, 0x303030.
uint32_t ShadowShade(int darkness);
// The ring count of a W x H shadow: the larger offset, at most Fix(min(W, H) / 2) - 1.
int32_t ShadowRingCount(int32_t w, int32_t h, int32_t depth, int32_t distance);
// The share of the image in a pixel of ring r (0 the outermost) for n rings; the shade gets the rest.
float ShadowRingWeight(int32_t n, int32_t ring);
// Each channel x factor, rounded half to even, at most 255.
uint32_t Brighten(uint32_t colour, double factor);
// The shade picture: the outer rings of target's width x height rectangle brightened, the inside
// the plain shade (count 4 and more: 1.15, 1.1, 1.05; 3: 1.1, 1.05; 2: 1.05; 1: plain; 0 or
// less: nothing drawn).
void DrawNestedRectangles(clsDIB& target, int32_t width, int32_t height, uint32_t shade, int32_t count);
// The shadow of the W x H region rectangle at (left, top) added to work, an image of the whole
// document: every pixel of the shadow rectangle inside the image and outside the region's
// rectangle becomes the blend of itself and the shade picture; every other pixel keeps its
// value. piece is scratch. A region under 4 pixels on a side has no ring and gets no shadow:
// false, work unchanged.
bool BuildRegionShadow(clsDIB& work, clsDIB& piece, int32_t left, int32_t top, int32_t w, int32_t h,
                       const RegionShadow& settings);

// ---- The border of a region ----

enum BorderType : int {
    BorderAlternate = 0,  // rings 0 and 2 in colour 1, ring 1 in colour 2
    BorderSingle = 1,     // ring 0 in colour 1
    BorderDouble = 2,     // rings 0 and 1 in colour 1
};

// The border rings drawn on piece (W x H, the region's picture): rectangular rings, or for an
// oval region elliptic ones. With maskFrame (a rectangular region with a shape mask) the same
// rings are made black in borderMask, so the border shows where the region is see-through. A
// region under 8 pixels on a side gets no border.
void DrawRegionBorder(clsDIB& piece, clsDIB& borderMask, int type, uint32_t colour1, uint32_t colour2, bool oval,
                      bool maskFrame);
// Every pixel of picture whose mask pixel is not black takes colour (blue, green and red; the
// fourth byte is kept): a see-through pixel of a region shown over a background of colour.
void ColourOutsideMask(clsDIB& picture, clsDIB& mask, uint32_t colour);
// Every pixel of picture whose mask pixel is exactly white becomes black (the fourth byte kept):
// the region's picture as the canvas floats it, black where it is see-through.
void BlackenTransparent(clsDIB& picture, clsDIB& mask);

}  // namespace decor_draw

// The colour chart's grids of unit cells: which entry lies under a pointer position given in the
// grid's scale, and the drawing of the cells and their lines on a surface whose scale is set to
// columns x rows. One geometry serves the 48- and 16-colour charts and the grey, custom and
// web-safe panels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/surface/surface.h"

namespace colour_grid {

struct Grid {
    int columns = 1, rows = 1;
    // Entries run down each column first (the 48-colour chart) instead of along each row.
    bool columnMajor = false;
    // The charts of the general panel count the first column and row of pixels (x = 0, y = 0)
    // as outside; the grid panels count them inside.
    bool zeroEdgeOutside = false;
};

// The 48-colour chart (16 x 3, down the columns), the 16-colour chart (8 x 2), the 256-entry
// grids (grey and custom, 8 x 32) and the web-safe grid (8 x 27).
inline constexpr Grid Chart48{16, 3, true, true}, Chart16{8, 2, false, true}, Grid256{8, 32}, GridWebSafe{8, 27};

// The entry under (x, y), or -1 when the position is outside the grid: only
// 0 <= x < columns and 0 <= y < rows are inside (0 itself outside with zeroEdgeOutside).
int EntryAt(const Grid& grid, double x, double y);
// The column and row of an entry (no check of its range).
void CellOf(const Grid& grid, int entry, int& column, int& row);

// Which lines are drawn between the cells: horizontal and vertical ones each at 1 .. count - 1,
// with the right edge (x = columns) too where the grid panels draw it.
struct Lines {
    bool horizontal = true, vertical = true, rightEdge = false;
    uint32_t colour = 0x808080;  // 0x00BBGGRR
};

// Sets the surface's scale to (0, 0)-(columns, rows), fills each entry's cell with its colour
// (entries beyond the grid are ignored, missing ones stay as they are), draws the lines and
// keeps the drawing as the surface's picture.
void Draw(forms::Surface& surface, const Grid& grid, const std::vector<uint32_t>& colours, const Lines& lines);

}  // namespace colour_grid

/*
 * Maps between positions, entry numbers and cells of a grid, and paints such a grid. EntryAt and
 * CellOf must use the same numbering, since Draw places colours through CellOf while a pointer
 * position is resolved through EntryAt.
 */
#include "colour/colour_grid.h"

#include <cmath>

namespace colour_grid {

int EntryAt(const Grid& grid, double x, double y) {
    // NaN fails every comparison and so falls outside.
    const bool inX = grid.zeroEdgeOutside ? x > 0 : x >= 0;
    const bool inY = grid.zeroEdgeOutside ? y > 0 : y >= 0;
    // The range test precedes the casts because they truncate towards zero: -0.5 would otherwise
    // land in column 0.
    if (!(inX && inY && x < grid.columns && y < grid.rows)) return -1;
    const int column = static_cast<int>(x), row = static_cast<int>(y);
    // In the 48-colour chart (2.5, 1.2) is column 2, row 1, so entry 2 x 3 + 1 = 7; CellOf turns 7
    // back into 7 / 3 = 2 and 7 % 3 = 1.
    return grid.columnMajor ? column * grid.rows + row : row * grid.columns + column;
}

void CellOf(const Grid& grid, int entry, int& column, int& row) {
    if (grid.columnMajor) {
        column = entry / grid.rows;
        row = entry % grid.rows;
    } else {
        column = entry % grid.columns;
        row = entry / grid.columns;
    }
}

void Draw(forms::Surface& surface, const Grid& grid, const std::vector<uint32_t>& colours, const Lines& lines) {
    surface.AutoRedraw = true;
    surface.Scale(0, 0, grid.columns, grid.rows);
    const int cells = grid.columns * grid.rows;
    for (int n = 0; n < static_cast<int>(colours.size()) && n < cells; ++n) {
        int column = 0, row = 0;
        CellOf(grid, n, column, row);
        surface.Line(column, row, column + 1, row + 1, colours[n] & 0xFFFFFF, true, true);
    }
    // Lines come after the fills, which would otherwise paint over them.
    if (lines.horizontal)
        for (int y = 1; y < grid.rows; ++y) surface.Line(0, y, grid.columns, y, lines.colour);
    if (lines.vertical) {
        const int last = lines.rightEdge ? grid.columns : grid.columns - 1;
        for (int x = 1; x <= last; ++x) surface.Line(x, 0, x, grid.rows, lines.colour);
    }
    surface.SetPictureFromImage();
}

}  // namespace colour_grid

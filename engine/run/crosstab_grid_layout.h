#pragma once
// Where the cells of a run's cross-tab grid print: the rows one below the
// other and the columns side by side from the cross-tab's left x, each the
// previous one's offset plus its height or width plus a gap. The header rows
// (column group labels) and the label columns (row groups) are the grid's
// first rows and columns, so they come first.
#include <cstdint>

class CrossTabGrid;
class CrossTabCell;

// Between two rows and between two columns: a cell margin on either side.
constexpr int16_t kCrossTabCellGap = 120;

// A column is as wide as its widest cell; every cell of it takes the
// column's x and width. A row is as tall as the tallest printer line of its
// cells' fields, and takes that plus the gap as its height in the grid.
void layOutCrossTabGrid(CrossTabGrid& grid, int16_t leftX);

// The printer height and ascent of the cell's field line; 0 without one.
int16_t crossTabCellHeight(const CrossTabCell* cell);
int16_t crossTabCellAscent(const CrossTabCell* cell);

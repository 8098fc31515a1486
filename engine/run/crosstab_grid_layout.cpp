/*
 * Lays out a filled grid in two passes. The first reads the cells' own widths and their field
 * lines' printer heights, collects the widest per column and stores the row heights in the grid.
 * The second overwrites x and width in the cells, so it can start only when the widths are known.
 */
#include "engine/run/crosstab_grid_layout.h"

#include <algorithm>
#include <vector>

#include "engine/report/crosstab/crosstab_cell.h"
#include "engine/report/crosstab/crosstab_cell_field.h"
#include "engine/report/crosstab/crosstab_grid.h"
#include "engine/report/lines/layout_device.h"
#include "engine/report/lines/text_line.h"

namespace {

TextLine* cellLine(const CrossTabCell* cell) {
  return cell && cell->getField() ? cell->getField()->getOwnerLine() : nullptr;
}

// Offsets past the 16-bit range of a cell's x are cut to its largest value.
int16_t cut(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }

}  // namespace

int16_t crossTabCellHeight(const CrossTabCell* cell) {
  TextLine* line = cellLine(cell);
  return line ? line->getHeight(kPrinterDevice) : 0;
}

int16_t crossTabCellAscent(const CrossTabCell* cell) {
  TextLine* line = cellLine(cell);
  return line ? line->getAscent(kPrinterDevice) : 0;
}

void layOutCrossTabGrid(CrossTabGrid& grid, int16_t leftX) {
  const int16_t rows = grid.getNRows();
  const int16_t columns = grid.getNColumns();
  // A negative column count becomes an empty vector instead of a huge unsigned size.
  std::vector<int16_t> widths(static_cast<size_t>(std::max<int16_t>(0, columns)), 0);
  for (int16_t r = 0; r < rows; ++r) {
    int16_t height = 0;
    for (int16_t c = 0; c < columns; ++c) {
      CrossTabCell* cell = grid.getCell(r, c);
      if (!cell) continue;
      widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], cell->getWidth());
      height = std::max(height, crossTabCellHeight(cell));
    }
    // A row without cells or field lines still takes the gap: 0 + 120.
    grid.setRowHeight(r, height + kCrossTabCellGap);
  }
  // Summed in 32 bits so that a wide grid cannot wrap to a negative x; the cut comes when a cell
  // takes it. From 1000 with widths 2000 and 1500, the columns start at 1000 and 3120.
  int32_t x = leftX;
  for (int16_t c = 0; c < columns; ++c) {
    const int16_t width = widths[static_cast<size_t>(c)];
    for (int16_t r = 0; r < rows; ++r) {
      CrossTabCell* cell = grid.getCell(r, c);
      if (!cell) continue;
      cell->setX(cut(x));
      cell->setWidth(width);
    }
    x += width + kCrossTabCellGap;
  }
}

/*
 * Stores the cells of a printed cross-tab and answers for the height of its rows. Cells enter and
 * leave through setCell, which the destructor also uses to empty the table. A row's height is the
 * one set by the layout, or else is looked up through the row's first cell with a template field
 * and that field's text line.
 */
#include "engine/report/crosstab/crosstab_grid.h"

#include "engine/report/crosstab/crosstab_cell.h"
#include "engine/report/crosstab/crosstab_cell_field.h"
#include "engine/report/lines/text_line.h"

CrossTabGrid::CrossTabGrid(int16_t rows, int16_t columns)
    : cells_(rows, columns), rowHeights_(static_cast<size_t>(cells_.rowCount()), -1) {}

CrossTabGrid::~CrossTabGrid() {
  for (int16_t r = 0; r < getNRows(); ++r) {
    for (int16_t c = 0; c < getNColumns(); ++c) setCell(nullptr, r, c);
  }
}

CrossTabCell* CrossTabGrid::getCell(int16_t row, int16_t column) const {
  if (row < 0 || column < 0 || row >= getNRows() || column >= getNColumns()) return nullptr;
  return static_cast<CrossTabCell*>(cells_.at(row, column));
}

void CrossTabGrid::setCell(CrossTabCell* cell, int16_t row, int16_t column) {
  if (row < 0 || column < 0 || row >= getNRows() || column >= getNColumns()) {
    delete cell;
    return;
  }
  CrossTabCell* old = getCell(row, column);
  // Without this test, setting the same cell again would delete the cell just stored. A cell may
  // stand in one entry only, as each entry deletes what it holds.
  if (old == cell) return;
  cells_.setAt(cell, row, column);
  delete old;
}

TextLine* CrossTabGrid::getRowTextLine(int16_t row) const {
  for (int16_t c = 0; c < getNColumns(); ++c) {
    CrossTabCell* cell = getCell(row, c);
    if (cell && cell->getField()) return cell->getField()->getOwnerLine();
  }
  return nullptr;
}

int32_t CrossTabGrid::getRowHeight(int16_t row) const {
  if (row < 0 || row >= getNRows()) return 0;
  if (rowHeights_[static_cast<size_t>(row)] >= 0) return rowHeights_[static_cast<size_t>(row)];
  TextLine* line = getRowTextLine(row);
  return line ? line->getHeight(kPrinterDevice) : 0;
}

void CrossTabGrid::setRowHeight(int16_t row, int32_t height) {
  if (row < 0 || row >= getNRows()) return;
  // A negative height becomes 0, because a negative entry means "not set" to getRowHeight and
  // would bring back the text line's height.
  rowHeights_[static_cast<size_t>(row)] = height < 0 ? 0 : height;
}

int32_t CrossTabGrid::getTotalHeight() const {
  int32_t height = 0;
  // Set and unset rows mix: a row set to 300, an unset one whose line is 240 high and an unset one
  // without a line give 540.
  for (int16_t r = 0; r < getNRows(); ++r) height += getRowHeight(r);
  return height;
}

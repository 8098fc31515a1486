/*
 * Measures one matrix column from the section's cells and keeps a line at its right edge. The
 * constructor runs build, which calls findLines for the row span, takes x and width from the first
 * sizing cell and then has createLine anchor the line. Dragging that line comes back through
 * setWidth, which passes the ruler to the section.
 */
#include "engine/report/crosstab/crosstab_column_ruler.h"

#include <new>

#include "engine/report/crosstab/crosstab_cell_field.h"
#include "engine/report/crosstab/crosstab_grid_drawings.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/report/report_definition.h"

CrossTabColumnRuler::CrossTabColumnRuler(CrossTabSection* owner, int16_t column) : owner_(owner), column_(column) {
  build();
}

CrossTabColumnRuler::~CrossTabColumnRuler() {
  removeGridDrawing(owner_ ? owner_->getOwner() : nullptr, line_);
  line_ = nullptr;
}

void CrossTabColumnRuler::setWidth(int16_t width) {
  if (width == width_) return;
  // Stored before the call, since the section is handed only the ruler and has to read the new
  // width from it.
  width_ = width;
  if (owner_) owner_->applyRulerWidth(this);
}

bool CrossTabColumnRuler::findLines() {
  if (!owner_) return false;
  firstLine_ = -1;
  lineCount_ = 1;
  for (int16_t row = 0; row < owner_->getNMatrixRows(); ++row) {
    CrossTabCellField* cell = owner_->getCell(row, column_);
    const bool sizes = cell && !cell->isPlaceholder() && cell->isSizingCell();
    const bool ends = cell && !cell->isPlaceholder() && !cell->isSizingCell();
    if (firstLine_ < 0) {
      if (sizes) firstLine_ = row;
      continue;
    }
    // Empty entries and placeholders neither start nor end the span. With a placeholder in row 0,
    // sizing cells in rows 1 and 2, an empty row 3 and a non-sizing cell in row 4, firstLine_ is 1
    // and lineCount_ is 3.
    if (ends) break;
    lineCount_ = static_cast<int16_t>(row - firstLine_ + 1);
  }
  return firstLine_ >= 0;
}

void CrossTabColumnRuler::build() {
  if (!findLines()) return;
  CrossTabCellField* first = owner_->getCell(firstLine_, column_);
  // The column reaches one unit beyond the field on both sides, hence two units more in the width.
  x_ = static_cast<int16_t>(first->getX() - kCrossTabUnit);
  width_ = static_cast<int16_t>(first->getWidth() + 2 * kCrossTabUnit);
  createLine();
}

void CrossTabColumnRuler::createLine() {
  ReportDefinition* report = owner_ ? owner_->getOwner() : nullptr;
  if (!report || line_ || firstLine_ < 0) return;
  const int16_t x = static_cast<int16_t>(x_ + width_);
  const DrawingAnchor start{owner_, owner_->getNthLine(firstLine_), x, 0};
  const DrawingAnchor end{owner_, owner_->getNthLine(static_cast<int16_t>(firstLine_ + lineCount_ - 1)), x,
                          kAnchorBottom};
  auto* line = new (std::nothrow) CrossTabRulerLine(this, start, end);
  if (addGridDrawing(report, line)) line_ = line;
}

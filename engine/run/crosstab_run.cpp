/*
 * Collects records in a column tree, a row tree and a grand total, then turns them into a grid.
 * The calls go in order: prepare, addRecord for each record, measure, makeGrid. The column tree
 * covers all rows and decides which columns exist; a row value carries its own column tree with
 * just the values met in its rows. While the grid is filled, column values are given their grid
 * column first, and the cells of the rows are then placed by looking up the same value there.
 */
#include "engine/run/crosstab_run.h"

#include <new>

#include "engine/foundation/print_error.h"
#include "engine/report/crosstab/crosstab_cell.h"
#include "engine/report/crosstab/crosstab_cell_field.h"
#include "engine/report/crosstab/crosstab_grid.h"
#include "engine/report/crosstab/crosstab_group.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/run/crosstab_cell_summary.h"
#include "engine/run/crosstab_dimension.h"
#include "engine/run/crosstab_level.h"
#include "engine/run/crosstab_row_level.h"
#include "engine/run/crosstab_value.h"
#include "engine/run/group_controller.h"
#include "engine/run/run_progress.h"
#include "engine/run/summary_accumulator.h"
#include "engine/run/summary_accumulators.h"

namespace {

// Walks a column tree to its innermost values; a value whose level shows no summary has no
// accumulator to mark.
void markDimension(CrossTabDimension* dimension) {
  if (!dimension) return;
  for (int32_t i = 0; i < dimension->getValueCount(); ++i) {
    CrossTabValue* value = dimension->getValue(i);
    if (value->getTotal()) value->getTotal()->markAsCounted();
    markDimension(value->getColumnsBelow());
  }
}

}  // namespace

CrossTabRun::CrossTabRun(GroupController* controller) : controller_(controller) {}

CrossTabRun::~CrossTabRun() {
  delete columns_;
  delete rows_;
  if (grandTotal_) grandTotal_->release();
}

CrossTabDimension* CrossTabRun::makeDimension(void* level, bool rows) {
  // The level arrives as a void pointer and is cast straight to the base class, which needs that
  // base to sit at the start of the row and column level classes.
  auto* dimension = new (std::nothrow) CrossTabDimension(static_cast<CrossTabLevel*>(level), rows);
  if (!dimension) {
    fail(kPrintNotEnoughMemory);
    return nullptr;
  }
  if (!dimension->prepare()) {
    fail(dimension->getError());
    delete dimension;
    return nullptr;
  }
  return dimension;
}

int16_t CrossTabRun::prepare() {
  // The level of all rows is the root: its first column level starts the column tree, its next row
  // level the row tree, and its own summary is the grand total.
  definition_ = controller_ ? controller_->findCrossTabRowLevel(-1) : nullptr;
  section_ = controller_ ? controller_->getCrossTabSection() : nullptr;
  if (!definition_ || !section_) return fail(kPrintInvalidCrossTabField);
  if (!section_->getSummarizedField()) return fail(kPrintNoCrossTabSummary);
  // Without column groups the tree stays null, which the later steps take as nothing to do; the
  // same holds for the rows.
  if (definition_->getFirstColumn() && !(columns_ = makeDimension(definition_->getFirstColumn(), false))) return 0;
  if (definition_->getNextRow() && !(rows_ = makeDimension(definition_->getNextRow(), true))) return 0;
  if (SummaryFieldDefinition* summary = definition_->getCombinationSummary()) {
    grandTotal_ = makeAccumulator(summary);
    if (!grandTotal_) return fail(kPrintNotEnoughMemory);
    // Takes this run's own reference, which the destructor gives back.
    grandTotal_->addRef();
  }
  return 1;
}

// The record counts in the grand total, the column totals and the row tree alike. A failure stops
// at once, so the record may by then be counted in some of them.
int16_t CrossTabRun::addRecord(RecordBuffer* buffer) {
  if (grandTotal_ && !grandTotal_->addRecord(controller_, buffer)) return fail(kPrintInvalidSummaryField);
  if (columns_ && !columns_->addRecord(buffer)) return fail(columns_->getError());
  if (rows_ && !rows_->addRecord(buffer)) return fail(rows_->getError());
  return 1;
}

// Counts row values, outer ones included, and not grid lines. Without a progress object the work
// cannot be cancelled.
bool CrossTabRun::tick(RunProgress* progress, uint32_t& done) {
  ++done;
  if (!progress) return true;
  progress->showProgress(done, done, static_cast<uint32_t>(rowCount_));
  if (!progress->isCancelled()) return true;
  fail(kPrintCancelled);
  return false;
}

bool CrossTabRun::markRows(CrossTabDimension* rows, RunProgress* progress, uint32_t& done) {
  if (!rows) return true;
  for (int32_t i = 0; i < rows->getValueCount(); ++i) {
    CrossTabValue* row = rows->getValue(i);
    if (row->getTotal()) row->getTotal()->markAsCounted();
    markDimension(row->getColumnsBelow());
    // Nested rows are counted before the value that holds them; a cancel inside ends the outer
    // loops too.
    if (!markRows(row->getSubRows(), progress, done) || !tick(progress, done)) return false;
  }
  return true;
}

int16_t CrossTabRun::measure(RunProgress* progress) {
  if (!section_) return fail(kPrintInvalidCrossTabField);
  // Header lines plus the grand total line plus the value lines. With one column group, two row
  // groups and counts of 5 and 3, the grid has 1 + 1 + 5 = 7 rows and 2 + 1 + 3 = 6 columns. The
  // sums stay in 32 bits until they are checked.
  const int32_t rows = section_->getNColumnGroups() + 1 + (rows_ ? rows_->countCells() : 0);
  const int32_t columns = section_->getNRowGroups() + 1 + (columns_ ? columns_->countCells() : 0);
  // A grid's sides are 16-bit counts.
  if (rows > INT16_MAX || columns > INT16_MAX) return fail(kPrintNotEnoughMemory);
  rowCount_ = static_cast<int16_t>(rows);
  columnCount_ = static_cast<int16_t>(columns);
  markDimension(columns_);
  if (grandTotal_) grandTotal_->markAsCounted();
  uint32_t done = 0;
  return markRows(rows_, progress, done) ? 1 : 0;
}

bool CrossTabRun::placeLabel(CrossTabGrid* grid, int16_t line, int16_t place, int16_t group, bool rows, bool total,
                             const void* value) {
  const PointerArray& groups = rows ? section_->getRowGroups() : section_->getColumnGroups();
  // A group outside the list, or one without a label field, leaves the place empty and counts as
  // success; false means just that memory ran out. So a cross-tab without column groups can still
  // ask for the label of group 0.
  if (group < 0 || group >= groups.count()) return true;
  auto* definition = static_cast<CrossTabGroup*>(groups.at(group));
  CrossTabCellField* field = total ? static_cast<CrossTabCellField*>(definition->getTotalLabelField())
                                   : static_cast<CrossTabCellField*>(definition->getLabelField());
  if (!field) return true;
  auto* cell = new (std::nothrow) CrossTabLabelCell(field, value);
  if (!cell) return false;
  grid->setCell(cell, line, place);
  return true;
}

// The accumulator supplies the number, while column and row choose the template cell that formats
// it; -1 stands for all columns or all rows.
bool CrossTabRun::placeSummary(CrossTabGrid* grid, int16_t line, int16_t place, SummaryAccumulator* accumulator,
                               int16_t column, int16_t row) {
  if (!accumulator) return true;
  auto* source = new (std::nothrow) CrossTabCellSummary(accumulator);
  if (!source) return false;
  auto* cell = new (std::nothrow) CrossTabSummaryCell(crossTabCombinationCell(section_, column, row), source);
  if (!cell) {
    // The cell that would have taken the source was not made, so the source is still ours to
    // delete.
    delete source;
    return false;
  }
  grid->setCell(cell, line, place);
  return true;
}

// The cursor is the next free grid column, shared by the whole recursion, and the group's index is
// its header row. Say an outer value starts at column 2 with two inner values and a total: the
// inner ones take 2 and 3, the total 4, and the outer label stands at 2, over its first inner
// column.
bool CrossTabRun::fillColumnLabels(CrossTabGrid* grid, CrossTabDimension* columns, int16_t& cursor) {
  if (!columns) return true;
  const int16_t group = columns->getDefinition()->getIndex();
  for (int32_t i = 0; i < columns->getValueCount(); ++i) {
    CrossTabValue* value = columns->getValue(i);
    if (!placeLabel(grid, group, cursor, group, false, false, value->getValue())) return false;
    CrossTabDimension* below = value->getColumnsBelow();
    if (!fillColumnLabels(grid, below, cursor)) return false;
    // Without a total the outer value takes no column and its line stays -1, which fillCells
    // checks before it places a summary. An innermost value takes a column in either case.
    if (below && !value->getTotal()) continue;
    // An outer value's own column is the total of the group inside it.
    if (below && !placeLabel(grid, static_cast<int16_t>(group + 1), cursor, static_cast<int16_t>(group + 1), false,
                             true, nullptr)) {
      return false;
    }
    value->setLine(cursor++);
  }
  return true;
}

// Goes down a row's column tree and the reference tree in step. A column that the row has no
// records for is never visited, so its place in the grid stays empty.
bool CrossTabRun::fillCells(CrossTabGrid* grid, int16_t line, CrossTabDimension* cells, CrossTabDimension* reference,
                            int16_t rowIndex) {
  if (!cells || !reference) return true;
  const int16_t column = cells->getDefinition()->getIndex();
  for (int32_t i = 0; i < cells->getValueCount(); ++i) {
    CrossTabValue* cell = cells->getValue(i);
    // Matched by value because positions differ: a row with values A and C has C second, while the
    // reference with A, B and C has it third.
    CrossTabValue* header = reference->find(cell->getValue());
    if (!header) continue;
    if (header->getLine() >= 0 && !placeSummary(grid, line, header->getLine(), cell->getTotal(), column, rowIndex)) {
      return false;
    }
    if (!fillCells(grid, line, cell->getColumnsBelow(), header->getColumnsBelow(), rowIndex)) return false;
  }
  return true;
}

bool CrossTabRun::fillLine(CrossTabGrid* grid, int16_t line, CrossTabValue* row, int16_t rowIndex) {
  if (!fillCells(grid, line, row->getColumnsBelow(), columns_, rowIndex)) return false;
  // The row's own total over all columns goes in the last grid column.
  return placeSummary(grid, line, static_cast<int16_t>(columnCount_ - 1), row->getTotal(), -1, rowIndex);
}

// The same walk as for the column labels, turned to rows: the cursor is the next free grid row and
// the group's index the label column. An outer value with two inner ones at row 1 has its label in
// row 1, the inner lines in 1 and 2 and its total line in 3.
bool CrossTabRun::fillRows(CrossTabGrid* grid, CrossTabDimension* rows, int16_t& cursor, RunProgress* progress,
                           uint32_t& done) {
  if (!rows) return true;
  const int16_t group = rows->getDefinition()->getIndex();
  for (int32_t i = 0; i < rows->getValueCount(); ++i) {
    CrossTabValue* value = rows->getValue(i);
    if (!placeLabel(grid, cursor, group, group, true, false, value->getValue())) return fail(kPrintNotEnoughMemory);
    CrossTabDimension* below = value->getSubRows();
    // The inner call has already stored its code, a cancel or a lack of memory, so it is passed on
    // unchanged.
    if (!fillRows(grid, below, cursor, progress, done)) return false;
    if (!below || value->getTotal()) {
      const int16_t inner = static_cast<int16_t>(group + 1);
      // The total's label stands one column further in, in place of the inner group's values.
      if (below && !placeLabel(grid, cursor, inner, inner, true, true, nullptr)) return fail(kPrintNotEnoughMemory);
      if (!fillLine(grid, cursor, value, group)) return fail(kPrintNotEnoughMemory);
      ++cursor;
    }
    if (!tick(progress, done)) return false;
  }
  return true;
}

CrossTabGrid* CrossTabRun::makeGrid(RunProgress* progress) {
  // The counts come from measure; before it has run they are 0 and no grid is made.
  if (!section_ || rowCount_ <= 0 || columnCount_ <= 0) {
    fail(kPrintInternalError);
    return nullptr;
  }
  auto* grid = new (std::nothrow) CrossTabGrid(rowCount_, columnCount_);
  // A grid that reports other sides than those asked for is treated as one that could not get its
  // memory.
  if (!grid || grid->getNRows() != rowCount_ || grid->getNColumns() != columnCount_) {
    delete grid;
    fail(kPrintNotEnoughMemory);
    return nullptr;
  }
  const auto rowLabels = static_cast<int16_t>(section_->getNRowGroups());
  const auto headers = static_cast<int16_t>(section_->getNColumnGroups());
  const auto last = static_cast<int16_t>(rowCount_ - 1);
  const auto lastColumn = static_cast<int16_t>(columnCount_ - 1);
  // Both cursors start past the labels: with two row groups and one column group, at column 2 and
  // row 1.
  int16_t column = rowLabels;
  int16_t line = headers;
  uint32_t done = 0;
  // Must come before any summary is placed, since it gives the column values the grid columns that
  // fillCells looks up. The total label of column group 0 heads the grand total column.
  bool ok = fillColumnLabels(grid, columns_, column) && placeLabel(grid, 0, lastColumn, 0, false, true, nullptr);
  if (!ok) fail(kPrintNotEnoughMemory);
  ok = ok && fillRows(grid, rows_, line, progress, done);
  // The grand total line: every column's total and the grand total.
  if (ok && !(placeLabel(grid, last, 0, 0, true, true, nullptr) && fillCells(grid, last, columns_, columns_, -1) &&
              placeSummary(grid, last, lastColumn, grandTotal_, -1, -1))) {
    ok = fail(kPrintNotEnoughMemory) != 0;
  }
  if (ok) return grid;
  delete grid;
  return nullptr;
}

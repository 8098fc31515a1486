#pragma once
// The cross-tab of one run (or of one innermost group instance): every
// record goes into a tree of row values and column values, each with its own
// accumulator, and the result is laid out as a grid of label and summary
// cells with subtotals and a grand total.
//
// Grid layout (K column groups, N row groups): rows 0 to K-1 hold the column
// groups' labels, columns 0 to N-1 the row groups' labels. The value lines
// follow, each value's nested lines before its own total line; the last row
// and the last column are the grand totals.
#include <cstdint>

#include "engine/foundation/linked_object.h"
#include "engine/run/first_failure.h"

class CrossTabDimension;
class CrossTabGrid;
class CrossTabRowLevel;
class CrossTabSection;
class CrossTabValue;
class GroupController;
class RecordBuffer;
class RunProgress;
class SummaryAccumulator;

class CrossTabRun : public LinkedObject, public FirstFailure {
 public:
  explicit CrossTabRun(GroupController* controller);
  // Deletes the tree and releases the grand total.
  ~CrossTabRun() override;
  CrossTabRun(const CrossTabRun&) = delete;
  CrossTabRun& operator=(const CrossTabRun&) = delete;

  // 0 on failure: 405 for a group without its field, 406 without the
  // summarized field, 385 when memory runs out.
  virtual int16_t prepare();
  virtual int16_t addRecord(RecordBuffer* buffer);
  // Sizes the grid and marks every accumulator counted (an empty Sum reads
  // 0); with a progress run it shows progress per row and stops (387) when
  // the run is cancelled.
  virtual int16_t measure(RunProgress* progress);
  // The new grid, the caller's; null (the code kept) on cancel or failure.
  virtual CrossTabGrid* makeGrid(RunProgress* progress);

  int16_t getRowCount() const { return rowCount_; }
  int16_t getColumnCount() const { return columnCount_; }
  SummaryAccumulator* getGrandTotal() const { return grandTotal_; }
  CrossTabDimension* getRows() const { return rows_; }
  CrossTabDimension* getColumns() const { return columns_; }

 private:
  CrossTabDimension* makeDimension(void* level, bool rows);
  bool markRows(CrossTabDimension* rows, RunProgress* progress, uint32_t& done);
  bool tick(RunProgress* progress, uint32_t& done);
  // The label and summary cells; false when a cell cannot be had.
  bool fillColumnLabels(CrossTabGrid* grid, CrossTabDimension* columns, int16_t& cursor);
  bool fillRows(CrossTabGrid* grid, CrossTabDimension* rows, int16_t& cursor, RunProgress* progress,
                uint32_t& done);
  bool fillLine(CrossTabGrid* grid, int16_t line, CrossTabValue* row, int16_t rowIndex);
  bool fillCells(CrossTabGrid* grid, int16_t line, CrossTabDimension* cells, CrossTabDimension* reference,
                 int16_t rowIndex);
  bool placeSummary(CrossTabGrid* grid, int16_t line, int16_t place, SummaryAccumulator* accumulator,
                    int16_t column, int16_t row);
  bool placeLabel(CrossTabGrid* grid, int16_t line, int16_t place, int16_t group, bool rows, bool total,
                  const void* value);

  GroupController* controller_;
  CrossTabRowLevel* definition_ = nullptr;
  CrossTabSection* section_ = nullptr;
  CrossTabDimension* columns_ = nullptr;
  CrossTabDimension* rows_ = nullptr;
  SummaryAccumulator* grandTotal_ = nullptr;
  int16_t rowCount_ = 0;
  int16_t columnCount_ = 0;
};

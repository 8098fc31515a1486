#pragma once
// One value of a cross-tab group as a run collects it: a copy of the group
// value, the accumulator of its level's combination summary, and the
// dimensions below it (for a column value the next column group; for a row
// value column group 0, the cells of its row, and the next row group).
// Values of one dimension order by the group's condition and direction.
#include <cstdint>

#include "engine/foundation/linked_object.h"

class CrossTabDimension;
class RecordBuffer;
class SummaryAccumulator;

class CrossTabValue : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5771;

  CrossTabValue(CrossTabDimension* dimension, void* value) : dimension_(dimension), value_(value) {}
  // Frees the value, deletes the dimensions below and releases the total.
  ~CrossTabValue() override;
  CrossTabValue(const CrossTabValue&) = delete;
  CrossTabValue& operator=(const CrossTabValue&) = delete;

  plat::ClassId isA() const override { return kClassId; }
  bool isSortable() const override { return true; }
  bool isLessThan(const plat::Object& other) const override;
  bool isEqual(const plat::Object& other) const override;

  // The accumulator and the dimensions below; 0 on failure (the dimension
  // holds the code).
  virtual int16_t prepare();
  virtual int16_t addRecord(RecordBuffer* buffer);

  const void* getValue() const { return value_; }
  SummaryAccumulator* getTotal() const { return total_; }
  CrossTabDimension* getColumnsBelow() const { return columnsBelow_; }
  CrossTabDimension* getSubRows() const { return subRows_; }
  // The grid line the value's own line took; -1 before the grid is made.
  int16_t getLine() const { return line_; }
  void setLine(int16_t line) { line_ = line; }

 private:
  CrossTabDimension* dimension_;
  CrossTabDimension* columnsBelow_ = nullptr;
  void* value_;
  SummaryAccumulator* total_ = nullptr;
  CrossTabDimension* subRows_ = nullptr;
  int16_t line_ = -1;
};

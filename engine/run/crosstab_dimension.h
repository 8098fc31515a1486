#pragma once
// The values of one cross-tab group that a run has met below one outer
// value: a row dimension (a row group) or a column dimension (a column
// group), kept sorted in one huge array. A dimension counts the grid lines
// its values take and places their labels and summary cells in the grid.
#include <cstdint>

#include "engine/foundation/linked_object.h"
#include "engine/run/first_failure.h"

class CrossTabGrid;
class CrossTabLevel;
class CrossTabValue;
class HugeSortedArray;
class RecordBuffer;
class RunProgress;

class CrossTabDimension : public LinkedObject, public FirstFailure {
 public:
  // A row dimension over a row level, else a column dimension over a column
  // level.
  CrossTabDimension(CrossTabLevel* definition, bool rows) : definition_(definition), rows_(rows) {}
  // Deletes every value.
  ~CrossTabDimension() override;

  // Makes the array (room for 4); 0 (385) when it cannot be had.
  virtual int16_t prepare();
  virtual CrossTabLevel* getDefinition() const { return definition_; }
  virtual int16_t addRecord(RecordBuffer* buffer);
  // The grid lines the values take: each value's own line (when it has a
  // total, and always in the innermost group) and the lines below it.
  virtual int32_t countCells() const;
  // The value node of the value; made and put in order when there is none.
  virtual CrossTabValue* findOrAdd(const void* value);
  virtual CrossTabValue* makeValue(const void* value);
  // The value equal to the given one; null when none.
  CrossTabValue* find(const void* value) const;
  // Group values of one period are one value (the period's first day).
  void* copyForGroup(const void* value) const;
  // -1, 0 or 1 by the group's condition and direction.
  int16_t compare(const void* a, const void* b) const;

  bool isRows() const { return rows_; }
  int32_t getValueCount() const;
  CrossTabValue* getValue(int32_t index) const;

 private:
  int32_t lowerBound(const void* value) const;

  CrossTabLevel* definition_;
  bool rows_;
  HugeSortedArray* values_ = nullptr;
  CrossTabValue* current_ = nullptr;
};

#pragma once
// The cross-tab level of rows grouped by row groups 0 to `row` (-1: all
// rows), over all columns; it holds the first column level of its rows
// (when the cross-tab has column groups) and the next row level.
#include "engine/run/crosstab_level.h"

class CrossTabColumnLevel;

class CrossTabRowLevel : public CrossTabLevel {
 public:
  CrossTabRowLevel(GroupController* controller, CrossTabSection* section, int16_t row);
  // Deletes its column levels and the next row levels.
  ~CrossTabRowLevel() override;

  // Takes its summary, then makes and prepares its first column level and
  // the next row level; 0 when one cannot be made.
  int16_t prepare(const PointerArray& groupSortFields) override;

  int16_t getRowIndex() const { return getIndex(); }
  CrossTabColumnLevel* getFirstColumn() const { return firstColumn_; }
  CrossTabRowLevel* getNextRow() const { return nextRow_; }

 private:
  CrossTabColumnLevel* firstColumn_ = nullptr;
  CrossTabRowLevel* nextRow_ = nullptr;
};

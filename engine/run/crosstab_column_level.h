#pragma once
// The cross-tab level of columns grouped by column groups 0 to `column`,
// within the rows of its row level; it holds the next column level.
#include "engine/run/crosstab_level.h"

class CrossTabColumnLevel : public CrossTabLevel {
 public:
  CrossTabColumnLevel(GroupController* controller, CrossTabSection* section, int16_t column, int16_t row);
  // Deletes the next column levels.
  ~CrossTabColumnLevel() override;

  // Takes its summary, then makes and prepares the next column level; 0
  // when one cannot be made.
  int16_t prepare(const PointerArray& groupSortFields) override;

  int16_t getColumnIndex() const { return getIndex(); }
  int16_t getRowIndex() const { return row_; }
  CrossTabColumnLevel* getNextColumn() const { return next_; }

 private:
  int16_t row_;
  CrossTabColumnLevel* next_ = nullptr;
};

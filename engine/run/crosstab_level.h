#pragma once
// The levels of a cross-tab report's grouping: one per row group (and one,
// row -1, for all rows: the whole cross-tab) and below each row level one
// per column group. A level knows its group's setting and takes the summary
// of its combination of column and row group (the row level: all columns)
// into its summary fields, so that every value and cell of the cross-tab
// gets an accumulator of the right summary.
#include <cstdint>

#include "engine/report/group_spec.h"
#include "engine/run/group_level.h"

class CrossTabColumnLevel;
class CrossTabGroup;
class CrossTabSection;

class CrossTabLevel : public GroupLevel {
 public:
  // The group of the index among the row groups (rows) or the column groups.
  CrossTabLevel(GroupController* controller, CrossTabSection* section, int16_t index, bool rows);

  ReportSection* getSummarySection() const override;
  // Null for the level of all rows.
  const GroupSpec* getGroupSpec() const override { return group_ ? &spec_ : nullptr; }
  // Takes the combination's summary (none: no summary field).
  int16_t prepare(const PointerArray& groupSortFields) override;
  virtual int16_t getIndex() const { return index_; }
  virtual CrossTabGroup* getGroup() const { return group_; }
  virtual int16_t getValueType() const { return valueType_; }
  // The combination's summary field, null when the cross-tab shows none.
  virtual SummaryFieldDefinition* getSummaryField() const { return summaryField_; }

 protected:
  virtual SummaryFieldDefinition* findCombinationSummary() const = 0;

  CrossTabSection* section_;
  int16_t index_;
  CrossTabGroup* group_ = nullptr;
  GroupSpec spec_;
  int16_t valueType_ = 0;
  SummaryFieldDefinition* summaryField_ = nullptr;
};

class CrossTabColumnLevel : public CrossTabLevel {
 public:
  CrossTabColumnLevel(GroupController* controller, CrossTabSection* section, int16_t column, int16_t row);
  ~CrossTabColumnLevel() override;

  // Makes and prepares the next column level as well.
  int16_t prepare(const PointerArray& groupSortFields) override;
  virtual int16_t getRowIndex() const { return row_; }
  virtual CrossTabColumnLevel* getNextColumn() const { return nextColumn_; }

 protected:
  SummaryFieldDefinition* findCombinationSummary() const override;

 private:
  int16_t row_;
  CrossTabColumnLevel* nextColumn_ = nullptr;
};

class CrossTabRowLevel : public CrossTabLevel {
 public:
  CrossTabRowLevel(GroupController* controller, CrossTabSection* section, int16_t row);
  ~CrossTabRowLevel() override;

  // Makes and prepares its first column level and the next row level.
  int16_t prepare(const PointerArray& groupSortFields) override;
  virtual CrossTabColumnLevel* getFirstColumn() const { return firstColumn_; }
  virtual CrossTabRowLevel* getNextRow() const { return nextRow_; }
  // The column level of the index below this row level; null when none.
  CrossTabColumnLevel* findColumn(int16_t column) const;

 protected:
  SummaryFieldDefinition* findCombinationSummary() const override;

 private:
  CrossTabColumnLevel* firstColumn_ = nullptr;
  CrossTabRowLevel* nextRow_ = nullptr;
};

#pragma once
// The levels of a cross-tab report's grouping: one per combination of a row
// grouping (rows grouped by row groups 0 to r, r = -1 meaning all rows) and
// a column grouping (columns grouped by column groups 0 to c; the row level
// itself stands for all columns). Each level knows the group it adds (none
// for all rows), a copy of that group's setting, its value type, and the
// summary field that the cross-tab shows for its combination, which it
// totals.
#include <cstdint>

#include "engine/report/group_spec.h"
#include "engine/run/group_level.h"

class CrossTabCellField;
class CrossTabGroup;
class CrossTabSection;

class CrossTabLevel : public GroupLevel {
 public:
  // `group` may be null (the level of all rows).
  CrossTabLevel(GroupController* controller, CrossTabSection* section, int16_t index, CrossTabGroup* group,
                SummaryFieldDefinition* summary);

  // The cross-tab band.
  ReportSection* getSummarySection() const override;
  // Null for the level of all rows.
  const GroupSpec* getGroupSpec() const override { return group_ ? &spec_ : nullptr; }
  // Takes the combination's summary field; 1.
  int16_t prepare(const PointerArray& groupSortFields) override;

  int16_t getIndex() const { return index_; }
  CrossTabGroup* getGroup() const { return group_; }
  // The value type of the group's field; 0 without a group.
  int16_t getValueType() const { return valueType_; }
  SummaryFieldDefinition* getCombinationSummary() const { return summary_; }

 protected:
  CrossTabSection* section_;

 private:
  int16_t index_;
  CrossTabGroup* group_;
  GroupSpec spec_;
  int16_t valueType_ = 0;
  SummaryFieldDefinition* summary_;
};

// The summary field the cross-tab shows where the rows grouped to `row` meet
// the columns grouped to `column` (-1: all of them): the summary cell of the
// template at that crossing; null when the group has no total line there or
// the cell holds no summary.
SummaryFieldDefinition* crossTabCombinationSummary(const CrossTabSection* section, int16_t column, int16_t row);
// The template's summary cell at that crossing, which a run's grid shows the
// combination's values with; null where crossTabCombinationSummary is.
CrossTabCellField* crossTabCombinationCell(const CrossTabSection* section, int16_t column, int16_t row);

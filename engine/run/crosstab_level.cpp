#include "engine/run/crosstab_level.h"

#include "engine/report/crosstab/crosstab_cell_field.h"
#include "engine/report/crosstab/crosstab_group.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/report/field_definition.h"
#include "engine/report/summary_field_definition.h"

namespace {

// The template line of a grouping to `index` of `groups` (count of them):
// the innermost grouping is the data line (`dataLine`); a coarser one is the
// total line of the next inner group, -1 when that group has no totals.
int16_t combinationLine(const PointerArray& groups, int16_t count, int16_t index, int16_t dataLine) {
  if (index == count - 1) return dataLine;
  if (index < -1 || index >= count) return -1;
  const auto* inner = static_cast<const CrossTabGroup*>(groups.at(static_cast<uint16_t>(index + 1)));
  return inner && inner->hasTotal() ? inner->getTotalPosition() : -1;
}

}  // namespace

CrossTabCellField* crossTabCombinationCell(const CrossTabSection* section, int16_t column, int16_t row) {
  if (!section) return nullptr;
  const auto columns = static_cast<int16_t>(section->getNColumnGroups());
  const auto rows = static_cast<int16_t>(section->getNRowGroups());
  // The data line is row K (after the K column header lines) and column N
  // (after the N row label columns).
  const int16_t line = combinationLine(section->getRowGroups(), rows, row, columns);
  const int16_t place = combinationLine(section->getColumnGroups(), columns, column, rows);
  if (line < 0 || place < 0) return nullptr;
  CrossTabCellField* cell = section->getCell(line, place);
  return cell && cell->isSummaryCell() ? cell : nullptr;
}

SummaryFieldDefinition* crossTabCombinationSummary(const CrossTabSection* section, int16_t column, int16_t row) {
  CrossTabCellField* cell = crossTabCombinationCell(section, column, row);
  if (!cell) return nullptr;
  FieldDefinition* field = cell->getFieldDefinition();
  return field && field->isSummaryField() ? static_cast<SummaryFieldDefinition*>(field) : nullptr;
}

CrossTabLevel::CrossTabLevel(GroupController* controller, CrossTabSection* section, int16_t index,
                             CrossTabGroup* group, SummaryFieldDefinition* summary)
    : GroupLevel(controller), section_(section), index_(index), group_(group), summary_(summary) {
  if (!group) return;
  spec_ = group->getSpec();
  if (spec_.conditionField) valueType_ = spec_.conditionField->getValueType();
}

ReportSection* CrossTabLevel::getSummarySection() const { return section_; }

int16_t CrossTabLevel::prepare(const PointerArray&) {
  if (summary_) addSummaryField(summary_);
  return 1;
}

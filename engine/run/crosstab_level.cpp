#include "engine/run/crosstab_level.h"

#include <new>

#include "engine/report/crosstab/crosstab_group.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/report/field_definition.h"

CrossTabLevel::CrossTabLevel(GroupController* controller, CrossTabSection* section, int16_t index, bool rows)
    : GroupLevel(controller), section_(section), index_(index) {
  const PointerArray& groups = rows ? section->getRowGroups() : section->getColumnGroups();
  if (index < 0 || index >= groups.count()) return;
  group_ = static_cast<CrossTabGroup*>(groups.at(index));
  spec_ = group_->getSpec();
  valueType_ = spec_.conditionField ? spec_.conditionField->getValueType() : int16_t{0};
}

ReportSection* CrossTabLevel::getSummarySection() const { return section_; }

int16_t CrossTabLevel::prepare(const PointerArray&) {
  summaryField_ = findCombinationSummary();
  if (summaryField_) addSummaryField(summaryField_);
  return 1;
}

CrossTabColumnLevel::CrossTabColumnLevel(GroupController* controller, CrossTabSection* section, int16_t column,
                                         int16_t row)
    : CrossTabLevel(controller, section, column, false), row_(row) {}

CrossTabColumnLevel::~CrossTabColumnLevel() { delete nextColumn_; }

SummaryFieldDefinition* CrossTabColumnLevel::findCombinationSummary() const {
  return section_->getCombinationSummary(index_, row_);
}

int16_t CrossTabColumnLevel::prepare(const PointerArray& groupSortFields) {
  CrossTabLevel::prepare(groupSortFields);
  if (index_ + 1 >= section_->getNColumnGroups()) return 1;
  nextColumn_ = new (std::nothrow) CrossTabColumnLevel(controller_, section_, static_cast<int16_t>(index_ + 1), row_);
  return nextColumn_ ? nextColumn_->prepare(groupSortFields) : int16_t{0};
}

CrossTabRowLevel::CrossTabRowLevel(GroupController* controller, CrossTabSection* section, int16_t row)
    : CrossTabLevel(controller, section, row, true) {}

CrossTabRowLevel::~CrossTabRowLevel() {
  delete firstColumn_;
  delete nextRow_;
}

SummaryFieldDefinition* CrossTabRowLevel::findCombinationSummary() const {
  return section_->getCombinationSummary(-1, index_);
}

int16_t CrossTabRowLevel::prepare(const PointerArray& groupSortFields) {
  CrossTabLevel::prepare(groupSortFields);
  if (section_->getNColumnGroups() > 0) {
    firstColumn_ = new (std::nothrow) CrossTabColumnLevel(controller_, section_, 0, index_);
    if (!firstColumn_ || !firstColumn_->prepare(groupSortFields)) return 0;
  }
  if (index_ + 1 >= section_->getNRowGroups()) return 1;
  nextRow_ = new (std::nothrow) CrossTabRowLevel(controller_, section_, static_cast<int16_t>(index_ + 1));
  return nextRow_ ? nextRow_->prepare(groupSortFields) : int16_t{0};
}

CrossTabColumnLevel* CrossTabRowLevel::findColumn(int16_t column) const {
  for (CrossTabColumnLevel* level = firstColumn_; level; level = level->getNextColumn()) {
    if (level->getIndex() == column) return level;
  }
  return nullptr;
}

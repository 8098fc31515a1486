/*
 * Builds and owns the levels of a run's grouping: the report total, one level per group and, for a
 * cross-tab report, the row and column levels. build prepares them in that order from its own
 * copies of the group sort fields; summaries used by formulas can be handed over only afterwards.
 * Group levels ask the controller for the run at each use, so a rebind reaches them without a new
 * build. Level pointers given out earlier do not outlast the next build.
 */
#include "engine/run/group_controller.h"

#include <new>

#include "engine/report/crosstab/crosstab_section.h"
#include "engine/report/report_definition.h"
#include "engine/report/sort_field.h"
#include "engine/report/summary_field_definition.h"
#include "engine/run/crosstab_column_level.h"
#include "engine/run/crosstab_row_level.h"
#include "engine/run/group_break_level.h"
#include "engine/run/grouping_run.h"
#include "engine/run/report_total_level.h"

GroupController::GroupController(ReportDefinition* report, GroupingRun* run, StringCompareFunction compareValues,
                                 uint32_t compareContext)
    : report_(report), run_(run), compareValues_(compareValues), compareContext_(compareContext) {}

GroupController::~GroupController() {
  // The levels go first, because their lists point to the sort field copies that the second call
  // deletes.
  destroyLevels();
  destroyGroupSortFields();
}

void GroupController::destroyLevels() {
  delete totalLevel_;
  totalLevel_ = nullptr;
  groupLevels_.destroyAll();
  delete crossTabRows_;
  crossTabRows_ = nullptr;
  crossTabSection_ = nullptr;
}

void GroupController::destroyGroupSortFields() {
  groupSortFields_.destroyAll();
  hasGroupSort_ = 0;
}

int16_t GroupController::rebind(GroupingRun* run, StringCompareFunction compareValues, uint32_t compareContext) {
  // The report, the levels, the store and the pre-pass mark stay as they are.
  run_ = run;
  compareValues_ = compareValues;
  compareContext_ = compareContext;
  return 1;
}

// The controller keeps copies of its own: a kept controller outlives the run
// whose list it was given.
bool GroupController::copyGroupSortFields(const PointerArray& groupSortFields) {
  for (uint16_t i = 0; i < groupSortFields.count(); ++i) {
    auto* given = static_cast<SortField*>(groupSortFields.at(i));
    if (!given) continue;
    SortField* copy = new (std::nothrow) SortField(given->getField(), given->getDirection());
    if (!copy) return false;
    groupSortFields_.add(copy);
  }
  return true;
}

int16_t GroupController::build(const PointerArray& groupSortFields) {
  destroyLevels();
  // The given list must not be the controller's own, as that one is destroyed here before the
  // copying starts.
  destroyGroupSortFields();
  // Cleared before the levels are prepared, because a group level with a summary in its header
  // sets it again.
  needsPrePass_ = 0;
  if (!report_ || !copyGroupSortFields(groupSortFields)) return 0;
  hasGroupSort_ = groupSortFields_.count() > 0 ? 1 : 0;

  totalLevel_ = new (std::nothrow) ReportTotalLevel(this);
  if (!totalLevel_ || !totalLevel_->prepare(groupSortFields_)) return 0;
  int16_t groups = report_->getNGroups();
  for (int16_t n = 0; n < groups; ++n) {
    GroupBreakLevel* level = new (std::nothrow) GroupBreakLevel(this, n);
    if (!level) return 0;
    // Added before it is prepared, so that the list already owns the level if prepare fails. The
    // levels made so far then stay until the next build or the destructor.
    groupLevels_.add(level);
    if (!level->prepare(groupSortFields_)) return 0;
  }
  return report_->getReportKind() == kCrossTabReport ? buildCrossTabLevels() : 1;
}

int16_t GroupController::buildCrossTabLevels() {
  ReportSection* band = report_->getSectionByCode(kDetailsArea, 0);
  if (!band || band->isA() != CrossTabSection::kClassId) return 0;
  crossTabSection_ = static_cast<CrossTabSection*>(band);
  crossTabRows_ = new (std::nothrow) CrossTabRowLevel(this, crossTabSection_, -1);
  return crossTabRows_ ? crossTabRows_->prepare(groupSortFields_) : 0;
}

CrossTabRowLevel* GroupController::findCrossTabRowLevel(int16_t row) const {
  // The chain starts at the level of all rows, made with index -1; an index that no level has runs
  // off the end and gives null.
  CrossTabRowLevel* level = crossTabRows_;
  while (level && level->getRowIndex() != row) level = level->getNextRow();
  return level;
}

CrossTabLevel* GroupController::findCrossTabLevel(int16_t column, int16_t row) const {
  CrossTabRowLevel* rows = findCrossTabRowLevel(row);
  // The row is resolved first, then the column: column 2 with row -1 walks the columns of the
  // all-rows level, while column -1 with row 4 is the level of row 4 itself.
  if (!rows || column == -1) return rows;
  CrossTabColumnLevel* level = rows->getFirstColumn();
  while (level && level->getColumnIndex() != column) level = level->getNextColumn();
  return level;
}

void GroupController::addSummaryField(SummaryFieldDefinition* summary) {
  if (!summary) return;
  // The scope decides before the band does, so a grand total goes to the total level even when it
  // lies in a group's band.
  if (summary->isGrandTotalScope()) {
    if (totalLevel_) totalLevel_->addSummaryField(summary);
    return;
  }
  GroupBreakLevel* level = findLevelForSection(summary->getSection());
  if (level) level->addSummaryField(summary);
}

GroupBreakLevel* GroupController::getGroupLevel(int16_t index) const {
  if (index < 0 || index >= groupLevels_.count()) return nullptr;
  return static_cast<GroupBreakLevel*>(groupLevels_.at(index));
}

GroupBreakLevel* GroupController::findLevelForSection(const ReportSection* section) const {
  if (!section) return nullptr;
  for (uint16_t i = 0; i < groupLevels_.count(); ++i) {
    auto* level = static_cast<GroupBreakLevel*>(groupLevels_.at(i));
    if (level->getFooterSection() == section || level->getHeaderSection() == section) return level;
  }
  return nullptr;
}

int16_t GroupController::isSameAsPrevious(FieldDefinition* field) {
  if (!field || !run_) return 0;
  const void* previous = nullptr;
  const void* current = nullptr;
  if (!run_->getPreviousFieldValue(field, previous) || !run_->getFieldValue(field, current)) return 0;
  // The context is split into its low and high words: 0x00020001 is passed as 1 and 2.
  int16_t order = compareFieldValues(nullptr, 0, field->getValueType(), field->getValueSize(), previous, current,
                                     compareValues_, static_cast<uint16_t>(compareContext_),
                                     static_cast<uint16_t>(compareContext_ >> 16));
  return order == 0 ? 1 : 0;
}

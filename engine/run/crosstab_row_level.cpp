/*
 * Builds the tree of grouping levels by recursion: a row level makes the column levels for its own
 * rows, then the next row level, until the row groups run out. Started at -1 with two row groups,
 * it gives the row levels -1, 0 and 1, each owned by the one before.
 */
#include "engine/run/crosstab_row_level.h"

#include <new>

#include "engine/report/crosstab/crosstab_group.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/run/crosstab_column_level.h"

namespace {

// Null for -1, which makes the level of all rows one without a group.
CrossTabGroup* rowGroup(const CrossTabSection* section, int16_t row) {
  if (!section || row < 0 || row >= static_cast<int16_t>(section->getNRowGroups())) return nullptr;
  return static_cast<CrossTabGroup*>(section->getRowGroups().at(static_cast<uint16_t>(row)));
}

}  // namespace

CrossTabRowLevel::CrossTabRowLevel(GroupController* controller, CrossTabSection* section, int16_t row)
    : CrossTabLevel(controller, section, row, rowGroup(section, row), crossTabCombinationSummary(section, -1, row)) {}

CrossTabRowLevel::~CrossTabRowLevel() {
  delete firstColumn_;
  delete nextRow_;
}

int16_t CrossTabRowLevel::prepare(const PointerArray& groupSortFields) {
  CrossTabLevel::prepare(groupSortFields);
  if (!section_) return 1;
  if (section_->getNColumnGroups() > 0) {
    firstColumn_ = new (std::nothrow) CrossTabColumnLevel(controller_, section_, 0, getRowIndex());
    if (!firstColumn_ || !firstColumn_->prepare(groupSortFields)) return 0;
  }
  const int16_t next = static_cast<int16_t>(getRowIndex() + 1);
  if (next >= static_cast<int16_t>(section_->getNRowGroups())) return 1;
  // Stored before it is prepared, so that after a failure further down the destructor still frees
  // the part already built.
  nextRow_ = new (std::nothrow) CrossTabRowLevel(controller_, section_, next);
  return nextRow_ ? nextRow_->prepare(groupSortFields) : 0;
}

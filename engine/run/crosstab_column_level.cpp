/*
 * Builds a chain of column levels, one for each column group from the starting one on. Preparing a
 * level makes and prepares the next, and deleting a level deletes those after it.
 */
#include "engine/run/crosstab_column_level.h"

#include <new>

#include "engine/report/crosstab/crosstab_group.h"
#include "engine/report/crosstab/crosstab_section.h"

namespace {

CrossTabGroup* columnGroup(const CrossTabSection* section, int16_t column) {
  if (!section || column < 0 || column >= static_cast<int16_t>(section->getNColumnGroups())) return nullptr;
  return static_cast<CrossTabGroup*>(section->getColumnGroups().at(static_cast<uint16_t>(column)));
}

}  // namespace

CrossTabColumnLevel::CrossTabColumnLevel(GroupController* controller, CrossTabSection* section, int16_t column,
                                         int16_t row)
    : CrossTabLevel(controller, section, column, columnGroup(section, column),
                    crossTabCombinationSummary(section, column, row)),
      row_(row) {}

CrossTabColumnLevel::~CrossTabColumnLevel() { delete next_; }

int16_t CrossTabColumnLevel::prepare(const PointerArray& groupSortFields) {
  CrossTabLevel::prepare(groupSortFields);
  const int16_t next = static_cast<int16_t>(getColumnIndex() + 1);
  // With three column groups, level 0 makes level 1, level 1 makes level 2, and level 2 ends the
  // chain with 1.
  if (!section_ || next >= static_cast<int16_t>(section_->getNColumnGroups())) return 1;
  next_ = new (std::nothrow) CrossTabColumnLevel(controller_, section_, next, row_);
  // A failure further down comes back as 0; levels already made stay linked and go with the
  // destructor.
  return next_ ? next_->prepare(groupSortFields) : 0;
}

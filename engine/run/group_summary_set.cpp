/*
 * Holds one group's value and decides whether the next record's value still belongs with it,
 * either by a general field comparison or by a rule for boolean conditions. The caller chooses
 * between the two with isBoolean and supplies the value to hold through adoptGroupValue. The set
 * owns that value and frees it when it is replaced or the set is destroyed.
 */
#include "engine/run/group_summary_set.h"

#include <cstring>

#include "engine/foundation/field_value_compare.h"
#include "engine/foundation/field_value_type.h"
#include "engine/report/field_definition.h"
#include "engine/report/group_condition_names.h"
#include "engine/report/group_spec.h"
#include "engine/run/group_controller.h"
#include "engine/run/group_level.h"
#include "platform/kernel/memory.h"

namespace {

bool booleanOf(const void* value) {
  if (!value) return false;
  uint16_t word;
  // The value is copied out as a 16-bit word because an untyped pointer promises no alignment. Any
  // non-zero word counts as Yes.
  std::memcpy(&word, value, sizeof word);
  return word != 0;
}

// The first flag is the value the group holds, the second that of the new record. For No, Yes, No,
// kBooleanEveryYes breaks after the Yes, giving (No, Yes) and (No), while kBooleanNextIsYes breaks
// before it, giving (No) and (Yes, No).
bool startsNewGroup(int16_t condition, bool b, bool c) {
  switch (condition) {
    case kBooleanChangeToYes: return !b && c;
    case kBooleanChangeToNo: return b && !c;
    case kBooleanEveryYes: return b;
    case kBooleanEveryNo: return !b;
    case kBooleanNextIsYes: return c;
    case kBooleanNextIsNo: return !c;
    default: return b != c;
  }
}

const GroupSpec* specOf(const GroupLevel* level) { return level ? level->getGroupSpec() : nullptr; }

}  // namespace

GroupSummarySet::GroupSummarySet(GroupLevel* level) : SummarySet(level) {
  const GroupSpec* spec = specOf(level);
  isBoolean_ = spec && spec->conditionField && spec->conditionField->getValueType() == kValueBoolean ? 1 : 0;
}

GroupSummarySet::~GroupSummarySet() { plat::heapFree(groupValue_); }

void GroupSummarySet::adoptGroupValue(void* value) {
  // The new value must be a separate copy, because the one held is freed first.
  plat::heapFree(groupValue_);
  groupValue_ = value;
}

int16_t GroupSummarySet::addRecord(RecordBuffer* buffer) {
  if (!SummarySet::addRecord(buffer)) return 0;
  ++recordCount_;
  return 1;
}

int16_t GroupSummarySet::compareGroupValue(const void* value) {
  const GroupSpec* spec = specOf(getLevel());
  // Without a condition field there is nothing to tell groups apart, so every value belongs to
  // this one.
  if (!spec || !spec->conditionField) return 0;
  GroupController* controller = getLevel()->getController();
  StringCompareFunction compare = controller ? controller->getCompareValues() : nullptr;
  uint32_t context = controller ? controller->getCompareContext() : 0;
  // The 32-bit context travels as two halves, the low word first: 0x00020001 is passed as 1 and
  // then 2.
  return compareFieldValues(&spec->condition, spec->direction, spec->conditionField->getValueType(),
                            spec->conditionField->getValueSize(), groupValue_, value, compare,
                            static_cast<uint16_t>(context), static_cast<uint16_t>(context >> 16));
}

int16_t GroupSummarySet::compareBooleanGroup(const void* value) {
  const GroupSpec* spec = specOf(getLevel());
  int16_t condition = spec ? spec->condition : int16_t{kBooleanAnyChange};
  return startsNewGroup(condition, booleanOf(groupValue_), booleanOf(value)) ? -1 : 0;
}

/*
 * Collects the distinct values of one cross-tab group while records arrive, with one node for each
 * value in a sorted array. A record's group value is looked up, a node is made if none matches,
 * and the record is passed on to that node. prepare must succeed first: it checks the group's
 * condition field and makes the array, and the comparing, copying and inserting code uses both
 * without testing them again.
 */
#include "engine/run/crosstab_dimension.h"

#include <cstring>
#include <new>

#include "engine/foundation/day_number.h"
#include "engine/foundation/field_value_compare.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/huge_sorted_array.h"
#include "engine/foundation/print_error.h"
#include "engine/report/field_definition.h"
#include "engine/run/crosstab_level.h"
#include "engine/run/crosstab_value.h"
#include "engine/run/group_controller.h"
#include "engine/run/grouping_run.h"
#include "platform/kernel/memory.h"

CrossTabDimension::~CrossTabDimension() {
  if (values_) values_->destroyAll();
  delete values_;
}

int16_t CrossTabDimension::prepare() {
  const GroupSpec* spec = definition_ ? definition_->getGroupSpec() : nullptr;
  if (!spec || !spec->conditionField) return fail(kPrintInvalidCrossTabField);
  values_ = new (std::nothrow) HugeSortedArray(4);
  if (!values_ || values_->capacity() == 0) return fail(kPrintNotEnoughMemory);
  return 1;
}

int32_t CrossTabDimension::getValueCount() const { return values_ ? values_->count() : 0; }

CrossTabValue* CrossTabDimension::getValue(int32_t index) const {
  if (index < 0 || index >= getValueCount()) return nullptr;
  return static_cast<CrossTabValue*>(values_->at(index));
}

// The condition is passed for date fields only; other types compare without one. The 32-bit
// context is handed over as its low and high halves.
int16_t CrossTabDimension::compare(const void* a, const void* b) const {
  const GroupSpec* spec = definition_->getGroupSpec();
  GroupController* controller = definition_->getController();
  const FieldDefinition* field = spec->conditionField;
  const int16_t type = field->getValueType();
  const uint32_t context = controller->getCompareContext();
  return compareFieldValues(type == kValueDate ? &spec->condition : nullptr, spec->direction, type,
                            field->getValueSize(), a, b, controller->getCompareValues(),
                            static_cast<uint16_t>(context), static_cast<uint16_t>(context >> 16));
}

int16_t CrossTabDimension::addRecord(RecordBuffer* buffer) {
  const void* value = nullptr;
  if (!definition_->getGroupValueIn(buffer, value)) return fail(kPrintInvalidCrossTabField);
  CrossTabValue* node = findOrAdd(value);
  if (!node) return 0;
  return node->addRecord(buffer);
}

// Gives the first index whose value does not sort before the wanted one, or the count when all do.
// For 10, 20, 30 in ascending order and 25 wanted, the middle 20 moves low to 2, then 30 moves
// high to 2, and the answer is 2. find still has to test for equality, and an index equal to the
// count gives it a null node.
int32_t CrossTabDimension::lowerBound(const void* value) const {
  int32_t low = 0;
  int32_t high = getValueCount();
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (compare(getValue(middle)->getValue(), value) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

CrossTabValue* CrossTabDimension::find(const void* value) const {
  CrossTabValue* found = getValue(lowerBound(value));
  return found && compare(found->getValue(), value) == 0 ? found : nullptr;
}

CrossTabValue* CrossTabDimension::findOrAdd(const void* value) {
  // Consecutive records often share a value, so the last node is tried before searching. The
  // pointer stays good because nodes in the array are kept until the destructor.
  if (current_ && compare(current_->getValue(), value) == 0) return current_;
  CrossTabValue* found = find(value);
  if (!found) found = makeValue(value);
  if (found) current_ = found;
  return found;
}

void* CrossTabDimension::copyForGroup(const void* value) const {
  const GroupSpec* spec = definition_->getGroupSpec();
  FieldDefinition* field = spec->conditionField;
  if (!value) return nullptr;
  if (field->getValueType() == kValueDate && spec->condition != 0) {
    int32_t day = 0;
    std::memcpy(&day, value, sizeof day);
    int32_t first = day;
    int32_t last = day;
    getPeriodBounds(day, spec->condition, first, last);
    // A negative first day is not used; the date itself is then kept as the group value.
    if (first >= 0) day = first;
    return duplicateValue(&day, sizeof day);
  }
  void* copy = nullptr;
  GroupingRun* run = definition_->getController()->getRun();
  if (!run || !run->duplicateValue(field, value, copy)) return nullptr;
  return copy;
}

CrossTabValue* CrossTabDimension::makeValue(const void* value) {
  void* copy = copyForGroup(value);
  // A null value is a group value of its own and has a null copy; only a missing copy of a real
  // value is a failure.
  if (value && !copy) {
    fail(kPrintNotEnoughMemory);
    return nullptr;
  }
  auto* node = new (std::nothrow) CrossTabValue(this, copy);
  if (!node) {
    // The copy is freed here only while no node holds it; later failures delete the node alone.
    plat::heapFree(copy);
    fail(kPrintNotEnoughMemory);
    return nullptr;
  }
  // The node is prepared before it is inserted, so the array never holds a half-made one.
  if (!node->prepare() || !values_->insert(node)) {
    delete node;
    fail(kPrintNotEnoughMemory);
    return nullptr;
  }
  return node;
}

int32_t CrossTabDimension::countCells() const {
  int32_t cells = 0;
  for (int32_t i = 0; i < getValueCount(); ++i) {
    CrossTabValue* node = getValue(i);
    CrossTabDimension* below = rows_ ? node->getSubRows() : node->getColumnsBelow();
    // Two outer values with totals, over 3 and 2 innermost values, take 1 + 3 + 1 + 2 = 7 lines;
    // without the totals they take 5. A value with nothing below counts even without a total, so
    // it still gets a line.
    if (node->getTotal() || !below) ++cells;
    if (below) cells += below->countCells();
  }
  return cells;
}

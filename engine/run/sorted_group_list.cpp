/*
 * Collects the records of one group level into instances and later hands them back instance by
 * instance. A record goes to the instance that matches its group value, or to a new one, and each
 * instance passes it on to its own list for the next level, so the lists form a tree. After
 * prepare, records are added first, then numbered by assignRecords, then ordered by sortGroups,
 * since searching relies on group value order and a summary sort gives that order up. Reading
 * moves readNode_ forward through the array as it then stands.
 */
#include "engine/run/sorted_group_list.h"

#include <new>

#include "engine/foundation/field_value_type.h"
#include "engine/foundation/huge_sorted_array.h"
#include "engine/foundation/print_error.h"
#include "engine/report/field_definition.h"
#include "engine/run/group_break_level.h"
#include "engine/run/record_buffer.h"
#include "engine/run/sorted_group_node.h"
#include "platform/kernel/memory.h"

SortedGroupList::SortedGroupList(GroupBreakLevel* level, int32_t capacity) : GroupList(level), capacity_(capacity) {
  // A null level is let through here because prepare reports it.
  const GroupSpec* spec = level ? level->getGroupSpec() : nullptr;
  isBoolean_ = spec && spec->conditionField && spec->conditionField->getValueType() == kValueBoolean ? 1 : 0;
}

SortedGroupList::~SortedGroupList() {
  if (nodes_) nodes_->destroyAll();
  delete nodes_;
}

int16_t SortedGroupList::prepare() {
  if (!level_) return fail(kPrintInternalError);
  nodes_ = new (std::nothrow) HugeSortedArray(capacity_);
  if (!nodes_ || nodes_->capacity() == 0) return fail(kPrintNotEnoughMemory);
  return 1;
}

int32_t SortedGroupList::getNodeCount() const { return nodes_ ? nodes_->count() : 0; }

SortedGroupNode* SortedGroupList::getNode(int32_t index) const {
  if (index < 0 || index >= getNodeCount()) return nullptr;
  return static_cast<SortedGroupNode*>(nodes_->at(index));
}

SortedGroupNode* SortedGroupList::findNode(const void* value) {
  // A null current_ means no record has been added yet.
  if (current_ && current_->compareGroupValue(value) == 0) return current_;
  // The instances are in group value order while the records are added.
  int32_t low = 0;
  int32_t high = getNodeCount();
  // Finds the first instance not below the value. With 10, 20, 30 and the value 20, the range
  // shrinks from 0-3 to 0-1 to 1-1 and instance 1 is found; for 40 low ends at 3, where getNode
  // gives null.
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (getNode(middle)->compareGroupValue(value) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  SortedGroupNode* found = getNode(low);
  return found && found->compareGroupValue(value) == 0 ? found : nullptr;
}

// Only the current instance is tried, so a value seen in an earlier instance opens a new one. On a
// match the instance takes over the new record's value, and the next record is compared with that
// one rather than with the value that opened the group. Null means either no match or a failure,
// told apart by getError.
SortedGroupNode* SortedGroupList::findBooleanNode(RecordBuffer* buffer, const void* value) {
  if (!current_ || current_->compareBooleanGroup(value) != 0) return nullptr;
  void* copy = nullptr;
  if (!level_->duplicateGroupValue(buffer, copy)) {
    fail(kPrintNotEnoughMemory);
    return nullptr;
  }
  current_->adoptGroupValue(copy);
  return current_;
}

SortedGroupNode* SortedGroupList::makeNode(RecordBuffer* buffer) {
  // The count before the insertion, so instances are numbered from 0 in order of appearance.
  auto sequence = static_cast<uint32_t>(getNodeCount());
  auto* node = new (std::nothrow) SortedGroupNode(this, level_, sequence);
  if (!node) {
    fail(kPrintNotEnoughMemory);
    return nullptr;
  }
  void* copy = nullptr;
  if (!level_->duplicateGroupValue(buffer, copy)) {
    delete node;
    fail(kPrintNotEnoughMemory);
    return nullptr;
  }
  // The node must hold its group value before the insertion, which places it by that value. Until
  // the insertion succeeds the node belongs to this method and is deleted here.
  if (!node->prepare(copy) || !nodes_->insert(node)) {
    delete node;
    fail(kPrintNotEnoughMemory);
    return nullptr;
  }
  return node;
}

int16_t SortedGroupList::addRecord(RecordBuffer* buffer) {
  if (!nodes_) return fail(kPrintInternalError);
  const void* value = nullptr;
  if (!level_->getGroupValueIn(buffer, value)) return fail(kPrintInvalidGroupCondition);
  SortedGroupNode* node = isBoolean_ ? findBooleanNode(buffer, value) : findNode(value);
  // Without this check a failed copy in findBooleanNode would look like no match and open a new
  // instance.
  if (getError()) return 0;
  if (!node) node = makeNode(buffer);
  if (!node) return 0;
  current_ = node;
  return node->addRecord(buffer);
}

// The counter runs on from one instance to the next in array order, so with keep 0 this belongs
// before a summary sort changes that order.
int16_t SortedGroupList::assignRecords(uint32_t& counter, int16_t keep) {
  for (int32_t i = 0; i < getNodeCount(); ++i) {
    if (!getNode(i)->assignRecords(counter, keep)) return 0;
  }
  return 1;
}

int16_t SortedGroupList::sortGroups() {
  if (!nodes_) return 1;
  if (!level_->hasSummaries()) {
    for (int32_t i = 0; i < getNodeCount(); ++i) {
      if (!getNode(i)->sortChildren()) return 0;
    }
    return 1;
  }
  // One place more than needed, so that an empty list does not ask for capacity 0, which the next
  // test takes for a failure.
  auto* sorted = new (std::nothrow) HugeSortedArray(getNodeCount() + 1);
  if (!sorted || sorted->capacity() == 0) {
    delete sorted;
    return fail(kPrintNotEnoughMemory);
  }
  for (int32_t i = 0; i < getNodeCount(); ++i) {
    SortedGroupNode* node = getNode(i);
    // Set before the insertion, because the flag is what makes isLessThan compare summaries.
    node->setSortBySummary();
    if (!sorted->insert(node) || !node->sortChildren()) {
      // The instances still belong to nodes_, so the new array lets go of them before it is
      // deleted.
      sorted->detachAll();
      delete sorted;
      // A failing child list has already left its code in this list; a failed insertion has not.
      return getError() ? int16_t{0} : fail(kPrintNotEnoughMemory);
    }
  }
  // The instances now belong to the new array.
  nodes_->detachAll();
  delete nodes_;
  nodes_ = sorted;
  return 1;
}

void SortedGroupList::rewind() {
  readNode_ = 0;
  for (int32_t i = 0; i < getNodeCount(); ++i) getNode(i)->rewind();
}

int16_t SortedGroupList::readRecord(SortManager* store, RecordBuffer* buffer) {
  int16_t ended = 0;
  return readRecord(store, buffer, ended);
}

int16_t SortedGroupList::readRecord(SortManager* store, RecordBuffer* buffer, int16_t& ended) {
  ended = 0;
  SortedGroupNode* node = getNode(readNode_);
  if (!node) {
    buffer->setData(nullptr);
    buffer->setState(kRecordNoMore);
    return 1;
  }
  if (!node->readRecord(store, buffer, ended)) return 0;
  // Moves on only after the instance's last record, so the next call starts the following one.
  if (ended) ++readNode_;
  return 1;
}

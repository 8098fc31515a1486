/*
 * Follows the open groups with a chain of trackers, one for each level: the current instance of a
 * level holds the tracker of the next level inwards. addRecord passes a record down the chain and
 * opens instances where its value no longer fits, and a new instance gets a new child, so the
 * inner groups start again with it. levelsEndingBefore looks ahead along the same chain without
 * changing it, so it must be asked before the next record is added.
 */
#include "engine/run/group_tracker.h"

#include <new>

#include "engine/foundation/print_error.h"
#include "engine/run/group_break_level.h"
#include "engine/run/group_controller.h"
#include "engine/run/record_buffer.h"
#include "engine/run/tracked_group_node.h"

GroupTracker::~GroupTracker() { delete current_; }

void GroupTracker::rewind() {
  delete current_;
  current_ = nullptr;
}

int16_t GroupTracker::levelCount() const {
  // Counts this level and those inside it: with three levels, the tracker at index 1 gives 2.
  return static_cast<int16_t>(level_->getController()->getNGroupLevels() - level_->getGroupIndex());
}

int16_t GroupTracker::takes(RecordBuffer* buffer, bool& taken) {
  taken = false;
  const void* value = nullptr;
  if (!level_->getGroupValueIn(buffer, value)) return fail(kPrintInvalidGroupCondition);
  // With no instance open the call succeeds but taken stays false, which makes addRecord open the
  // first group.
  if (!current_) return 1;
  taken = current_->isBoolean() ? current_->compareBooleanGroup(value) == 0 : current_->compareGroupValue(value) == 0;
  return 1;
}

int16_t GroupTracker::openGroup() {
  delete current_;
  current_ = new (std::nothrow) TrackedGroupNode(this, level_);
  if (!current_) return fail(kPrintNotEnoughMemory);
  GroupBreakLevel* next = level_->getController()->getGroupLevel(static_cast<int16_t>(level_->getGroupIndex() + 1));
  // The innermost level has no next one, so its instance stays without a child and the chain ends
  // there.
  if (!next) return 1;
  auto* child = new (std::nothrow) GroupTracker(next);
  if (!child) return fail(kPrintNotEnoughMemory);
  current_->setChild(child);
  return 1;
}

int16_t GroupTracker::addRecord(RecordBuffer* buffer) {
  bool taken = false;
  if (!takes(buffer, taken)) return 0;
  if (!taken && !openGroup()) return 0;
  // The instance keeps the latest value: boolean conditions compare each
  // record with the one before it.
  if (!taken || current_->isBoolean()) {
    void* copy = nullptr;
    if (!level_->duplicateGroupValue(buffer, copy)) return fail(kPrintNotEnoughMemory);
    // A group that is not boolean keeps the value of its first record, against which all its later
    // records are compared.
    current_->adoptGroupValue(copy);
  }
  if (!taken && !current_->build()) return fail(kPrintNotEnoughMemory);
  GroupTracker* child = current_->getChild();
  // The inner levels take the record before this one does, and the accumulators are attached to
  // the buffer only after both have succeeded.
  if (child && !child->addRecord(buffer)) return fail(child->getError());
  if (!current_->addRecord(buffer)) return fail(kPrintInvalidSummaryField);
  current_->attachTo(buffer);
  return 1;
}

int16_t GroupTracker::levelsEndingBefore(RecordBuffer* next, int16_t& ending) {
  ending = 0;
  if (!current_) return 1;
  bool taken = false;
  // When there is no next record, taken stays false and every open level ends.
  if (next && !takes(next, taken)) return 0;
  if (!taken) {
    ending = levelCount();
    return 1;
  }
  GroupTracker* child = current_->getChild();
  // The outermost level that refuses the record answers for all those inside it. With three levels
  // and a change in the middle one, ending becomes 2; if no level refuses, it stays 0.
  if (child && !child->levelsEndingBefore(next, ending)) return fail(child->getError());
  return 1;
}

/*
 * Holds one group instance while records are added, then finds its records again in the sorted
 * store. Adding passes a record down through the inner levels before this level's summaries take
 * it. Numbering gives the instance a range starting at firstRecord_ and recordCount_ long, and
 * cursor_ walks through that range during reading. Only innermost instances read the store; outer
 * ones receive the record from their child list and count along to notice their own end. Error
 * codes are kept in the owning list and copied upward level by level.
 */
#include "engine/run/sorted_group_node.h"

#include <new>

#include "engine/foundation/field_value_compare.h"
#include "engine/foundation/print_error.h"
#include "engine/report/sort_field.h"
#include "engine/report/summary_field_definition.h"
#include "engine/run/buffer_store_transfer.h"
#include "engine/run/crosstab_run.h"
#include "engine/run/group_area_pair.h"
#include "engine/run/group_break_level.h"
#include "engine/run/group_controller.h"
#include "engine/run/record_buffer.h"
#include "engine/run/sort_key_direction.h"
#include "engine/run/sort_manager.h"
#include "engine/run/sorted_group_list.h"

SortedGroupNode::SortedGroupNode(SortedGroupList* list, GroupBreakLevel* level, uint32_t sequence)
    : GroupNode(list, level, sequence) {}

SortedGroupNode::~SortedGroupNode() {
  delete children_;
  delete crossTab_;
}

// The constructor accepts only a SortedGroupList, which makes the downcast valid.
SortedGroupList* SortedGroupNode::sortedList() const { return static_cast<SortedGroupList*>(list_); }

GroupBreakLevel* SortedGroupNode::breakLevel() const { return static_cast<GroupBreakLevel*>(getLevel()); }

int16_t SortedGroupNode::fail(uint16_t code) const { return list_->fail(code); }

// The first sort field whose values differ decides. Sort fields that are not summaries are
// skipped, and 0 means that the instances tie on all the others.
int16_t SortedGroupNode::compareBySummaries(const SortedGroupNode& other) const {
  GroupController* controller = breakLevel()->getController();
  const PointerArray& fields = breakLevel()->getGroupSortFields();
  for (uint16_t i = 0; i < fields.count(); ++i) {
    auto* sortField = static_cast<SortField*>(fields.at(i));
    auto* summary = sortField ? dynamic_cast<SummaryFieldDefinition*>(sortField->getField()) : nullptr;
    if (!summary) continue;
    const void* mine = nullptr;
    const void* theirs = nullptr;
    // getValue is not const only because accumulators give their results
    // through a slot of their own.
    const_cast<SortedGroupNode*>(this)->getValue(summary, mine);
    const_cast<SortedGroupNode&>(other).getValue(summary, theirs);
    const uint32_t context = controller->getCompareContext();
    // The sort direction goes into the comparison, so isLessThan reads the sign the same way for
    // every field. The context is passed as its low and high 16 bits.
    const int16_t order = compareFieldValues(nullptr, sortKeyDirection(*sortField), summary->getValueType(),
                                             summary->getValueSize(), mine, theirs, controller->getCompareValues(),
                                             static_cast<uint16_t>(context), static_cast<uint16_t>(context >> 16));
    if (order != 0) return order;
  }
  return 0;
}

// The summary order overrides the other two once the flag is set. A new boolean instance has the
// highest sequence so far and therefore sorts last, even when its value equals an earlier one.
bool SortedGroupNode::isLessThan(const plat::Object& other) const {
  const auto& node = static_cast<const SortedGroupNode&>(other);
  if (sortBySummary_) return compareBySummaries(node) < 0;
  if (sortedList()->isBoolean()) return sequence_ < node.sequence_;
  return const_cast<SortedGroupNode*>(this)->compareGroupValue(node.groupValue_) < 0;
}

int16_t SortedGroupNode::prepare(void* value) {
  // Adopted before anything can fail, so that makeNode has only the node to delete afterwards.
  adoptGroupValue(value);
  if (!build()) return fail(kPrintNotEnoughMemory);
  GroupController* controller = breakLevel()->getController();
  // Null after the innermost level, which ends the nesting. Only the next level's list is made
  // here; its instances come with the records. A cross-tab is made only where there is no next
  // level, so a node never has both.
  GroupBreakLevel* next = controller->getGroupLevel(static_cast<int16_t>(breakLevel()->getGroupIndex() + 1));
  if (next) {
    children_ = new (std::nothrow) SortedGroupList(next, SortedGroupList::kInnerCapacity);
    if (!children_) return fail(kPrintNotEnoughMemory);
    if (!children_->prepare()) return fail(children_->getError());
    return 1;
  }
  if (!controller->getCrossTabSection()) return 1;
  crossTab_ = new (std::nothrow) CrossTabRun(controller);
  if (!crossTab_) return fail(kPrintNotEnoughMemory);
  if (!crossTab_->prepare()) return fail(crossTab_->getError());
  return 1;
}

// Puts this instance's number into the record's data, so it has to run before the record is
// stored.
int16_t SortedGroupNode::writeSequence(RecordBuffer* buffer) {
  GroupAreaPair* pair = breakLevel()->getAreaPair();
  SortManager* store = breakLevel()->getController()->getStore();
  if (!pair || !store) return fail(kPrintInternalError);
  if (!pair->writeSequence(buffer->getData(), store->recordSize(), sequence_)) return fail(kPrintInternalError);
  return 1;
}

int16_t SortedGroupNode::addRecord(RecordBuffer* buffer) {
  if (sortedList()->isBoolean() && !writeSequence(buffer)) return 0;
  if (children_ && !children_->addRecord(buffer)) return fail(children_->getError());
  if (crossTab_ && !crossTab_->addRecord(buffer)) return fail(crossTab_->getError());
  // Comes last, so a record refused by an inner level or the cross-tab is not counted here.
  if (!GroupSummarySet::addRecord(buffer)) return fail(kPrintInvalidSummaryField);
  return 1;
}

// With keep 0 the ranges are laid out from the counter; otherwise they stay and only the cursor
// returns to the start. For an outer group with inner groups of 3 and 2 records and a counter of
// 0, the outer group starts at 0, the inner ones at 0 and 3, and the counter ends at 5. Only
// innermost groups advance it, since the outer group holds the same records.
int16_t SortedGroupNode::assignRecords(uint32_t& counter, int16_t keep) {
  if (!keep) firstRecord_ = counter;
  cursor_ = firstRecord_;
  if (children_) {
    if (!children_->assignRecords(counter, keep)) return fail(children_->getError());
    return 1;
  }
  if (!keep) counter += recordCount_;
  return 1;
}

int16_t SortedGroupNode::sortChildren() {
  if (children_ && !children_->sortGroups()) return fail(children_->getError());
  return 1;
}

// Resets the reading position of the lists below, not cursor_. Reading a group again also needs
// assignRecords with keep set.
void SortedGroupNode::rewind() {
  if (children_) children_->rewind();
}

int16_t SortedGroupNode::readOwnRecord(SortManager* store, RecordBuffer* buffer) {
  if (!store) return fail(kPrintInternalError);
  // With a group sort the groups may be read in another order than their records have in the
  // store, so each record is fetched by its number.
  const bool byNumber = breakLevel()->getController()->hasGroupSort() != 0;
  const uint16_t code = readIntoBuffer(store, buffer, byNumber, cursor_);
  return code == kSortOk ? int16_t{1} : fail(code);
}

int16_t SortedGroupNode::giveCrossTab(RecordBuffer* buffer) {
  // The grid is made only after measuring has succeeded.
  CrossTabGrid* grid = crossTab_->measure(nullptr) ? crossTab_->makeGrid(nullptr) : nullptr;
  if (!grid) return fail(crossTab_->getError());
  buffer->setCrossTabResult(grid);
  return 1;
}

int16_t SortedGroupNode::readRecord(SortManager* store, RecordBuffer* buffer, int16_t& ended) {
  ended = 0;
  if (children_) {
    int16_t childEnded = 0;
    if (!children_->readRecord(store, buffer, childEnded)) return fail(children_->getError());
  } else if (!readOwnRecord(store, buffer)) {
    return 0;
  }
  // The group counted more records than the store gives: the store was
  // damaged or is not the one the group was built over.
  if (buffer->getState() == kRecordNoMore) return fail(kSortCannotRead);
  ++cursor_;
  attachTo(buffer);
  // A group with first record 3 and 2 records reads numbers 3 and 4; the cursor is then 5 and the
  // group ends.
  if (cursor_ >= firstRecord_ + recordCount_) {
    buffer->setState(kRecordEndsGroups);
    // Each level that ends adds one, innermost first: a record that closes an inner and its outer
    // group leaves with 2. The count must therefore start at 0 for each record.
    buffer->setGroupsEnding(static_cast<int16_t>(buffer->getGroupsEnding() + 1));
    ended = 1;
    // The group's last record carries its cross-tab, which prints before
    // the group's footer.
    if (crossTab_ && !giveCrossTab(buffer)) return 0;
  }
  return 1;
}

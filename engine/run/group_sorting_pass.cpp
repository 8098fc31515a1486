/*
 * Stores every record through the base pass and at the same time feeds it to either a group list
 * or a cross-tab; the cross-tab is made only when there is no first group level. A run calls
 * prepareGroups, then addRecord for each record, then endOfRecords, which numbers, sorts and
 * rewinds the groups; readRecord then hands the records out one by one. Printing the same records
 * again starts at beginOutput instead. Methods that can fail return 0 after passing the code to
 * fail.
 */
#include "engine/run/group_sorting_pass.h"

#include <new>

#include "engine/foundation/print_error.h"
#include "engine/run/crosstab_run.h"
#include "engine/run/group_controller.h"
#include "engine/run/record_buffer.h"
#include "engine/run/run_progress.h"
#include "engine/run/sort_manager.h"
#include "engine/run/sorted_group_list.h"

GroupSortingPass::~GroupSortingPass() {
  delete groupList_;
  delete crossTab_;
}

void GroupSortingPass::setStage(int16_t stage) {
  if (progress_) progress_->setStage(stage);
}

int16_t GroupSortingPass::prepareGroups() {
  if (!StoringPass::prepareGroups()) return 0;
  // Both pointers are cleared as soon as they are deleted, so a failure further down leaves
  // nothing for the destructor to delete twice.
  delete groupList_;
  groupList_ = nullptr;
  delete crossTab_;
  crossTab_ = nullptr;
  if (GroupBreakLevel* first = controller_->getGroupLevel(0)) {
    groupList_ = new (std::nothrow) SortedGroupList(first, SortedGroupList::kOuterCapacity);
    if (!groupList_) return fail(kPrintNotEnoughMemory);
    return groupList_->prepare() ? int16_t{1} : fail(groupList_->getError());
  }
  if (!controller_->getCrossTabSection()) return 1;
  crossTab_ = new (std::nothrow) CrossTabRun(controller_);
  if (!crossTab_) return fail(kPrintNotEnoughMemory);
  return crossTab_->prepare() ? int16_t{1} : fail(crossTab_->getError());
}

int16_t GroupSortingPass::addRecord(RecordBuffer* buffer) {
  // The groups or the cross-tab take the record before the store does, so a record they refuse is
  // not stored.
  if (groupList_ && !groupList_->addRecord(buffer)) return fail(groupList_->getError());
  if (crossTab_ && !crossTab_->addRecord(buffer)) return fail(crossTab_->getError());
  return StoringPass::addRecord(buffer);
}

int16_t GroupSortingPass::assignAndRewind(int16_t keep) {
  if (!groupList_) return 1;
  uint32_t counter = 0;
  if (!groupList_->assignRecords(counter, keep)) return fail(groupList_->getError());
  // The groups read their records by number: ranges that do not cover the
  // store (a kept pass over other saved records) would read past it.
  if (!keep) assigned_ = counter;
  // For example, groups that were given 10 records keep assigned_ at 10; a kept pass over a store
  // of 8 then fails here with kSortCannotRead. With keep set, the local counter is ignored and the
  // earlier total is the one tested.
  if (assigned_ != store()->totalRecords()) return fail(kSortCannotRead);
  groupList_->rewind();
  return 1;
}

int16_t GroupSortingPass::measureCrossTab() {
  if (!crossTab_) return 1;
  setStage(kStagePreparingCrossTab);
  const int16_t ok = crossTab_->measure(progress_);
  // The stage goes back to reading before the result is looked at, so a failed measure does not
  // leave the progress in the cross-tab stage.
  setStage(kStageReading);
  return ok ? int16_t{1} : fail(crossTab_->getError());
}

int16_t GroupSortingPass::endOfRecords() {
  if (!StoringPass::endOfRecords() || !assignAndRewind(0)) return 0;
  // The groups have their record numbers before they are sorted. Sorting comes after the rewind in
  // assignAndRewind, so the list is rewound once more to start from the first group in the new
  // order.
  if (groupList_ && controller_->hasGroupSort() && !groupList_->sortGroups()) return fail(groupList_->getError());
  if (groupList_) groupList_->rewind();
  return measureCrossTab();
}

int16_t GroupSortingPass::beginOutput() {
  // readRecord finds the last record by this count. Without the reset, a second print of 10
  // records would count from 11 to 20, never match the total, and lose its cross-tab.
  recordsOutput_ = 0;
  if (!store()) return fail(kPrintInternalError);
  if (!assignAndRewind(1)) return 0;
  return measureCrossTab();
}

int16_t GroupSortingPass::giveCrossTab(RecordBuffer* buffer) {
  setStage(kStageFormattingCrossTab);
  CrossTabGrid* grid = crossTab_->makeGrid(progress_);
  setStage(kStageReading);
  if (!grid) return fail(crossTab_->getError());
  buffer->setCrossTabResult(grid);
  return 1;
}

int16_t GroupSortingPass::readRecord(RecordBuffer* buffer) {
  // The buffer may still carry the accumulators, grid, state and ending groups of an earlier
  // record, so all four are reset before either path fills it.
  buffer->releaseAccumulators();
  buffer->setCrossTabResult(nullptr);
  buffer->setState(kRecordOrdinary);
  buffer->setGroupsEnding(0);
  // Counting before the read makes the first record number 1, so with three records the third call
  // matches the total and carries the grid.
  ++recordsOutput_;
  if (groupList_) {
    if (!store()) return fail(kPrintInternalError);
    return groupList_->readRecord(store(), buffer) ? int16_t{1} : fail(groupList_->getError());
  }
  if (!StoringPass::readRecord(buffer)) return 0;
  // The last record carries the grid, so that it prints while that record
  // is the current one: the formatting pass ends before the one after the
  // last becomes current.
  const bool last = buffer->getState() != kRecordNoMore && store() && recordsOutput_ == store()->totalRecords();
  if (last && crossTab_) return giveCrossTab(buffer);
  return 1;
}

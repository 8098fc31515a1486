/*
 * Returns stored records one by one while next_ holds the following one, which shows whether
 * groups end. endOfRecords or beginOutput must come first, because they create next_ and the
 * tracker that readRecord uses.
 */
#include "engine/run/tracking_pass.h"

#include <new>

#include "engine/foundation/print_error.h"
#include "engine/run/group_controller.h"
#include "engine/run/group_tracker.h"
#include "engine/run/record_buffer.h"
#include "engine/run/summary_set.h"

TrackingPass::~TrackingPass() {
  delete tracker_;
  delete next_;
}

int16_t TrackingPass::addRecord(RecordBuffer* buffer) { return storeRecord(buffer); }

int16_t TrackingPass::makeTracker() {
  delete tracker_;
  tracker_ = nullptr;
  delete next_;
  next_ = new (std::nothrow) RecordBuffer;
  if (!next_) return fail(kPrintNotEnoughMemory);
  // Makes the next readRecord fill the new, empty next_ before taking from it.
  started_ = false;
  GroupBreakLevel* first = controller_->getGroupLevel(0);
  // Without group levels tracker_ stays null, and readRecord updates only the totals.
  if (!first) return 1;
  tracker_ = new (std::nothrow) GroupTracker(first);
  if (!tracker_) return fail(kPrintNotEnoughMemory);
  return tracker_->prepare() ? int16_t{1} : fail(tracker_->getError());
}

int16_t TrackingPass::endOfRecords() {
  if (!endStore(0)) return 0;
  return makeTracker();
}

int16_t TrackingPass::beginOutput() {
  if (!makeTracker()) return 0;
  return prepare();
}

int16_t TrackingPass::readAhead() { return StoringPass::readRecord(next_); }

int16_t TrackingPass::readRecord(RecordBuffer* buffer) {
  if (!next_) return fail(kPrintInternalError);
  buffer->releaseAccumulators();
  buffer->setData(nullptr);
  buffer->setGroupsEnding(0);
  if (!started_) {
    if (!readAhead()) return 0;
    started_ = true;
  }
  // The record read ahead becomes the current one.
  buffer->setData(next_->takeData());
  buffer->setState(next_->getState());
  // The end is reported as success, so callers must check the state. With three records, the first
  // call reads two, the third finds none ahead and the fourth ends here.
  if (buffer->getState() == kRecordNoMore) return 1;
  if (!totals_ || !totals_->addRecord(buffer)) return fail(kPrintInvalidSummaryField);
  if (!tracker_) return readAhead();
  if (!tracker_->addRecord(buffer)) return fail(tracker_->getError());
  if (!readAhead()) return 0;
  int16_t ending = 0;
  // Null tells the tracker that no record follows.
  if (!tracker_->levelsEndingBefore(next_->getState() == kRecordNoMore ? nullptr : next_, ending)) {
    return fail(tracker_->getError());
  }
  buffer->setGroupsEnding(ending);
  buffer->setState(ending > 0 ? kRecordEndsGroups : kRecordOrdinary);
  return 1;
}

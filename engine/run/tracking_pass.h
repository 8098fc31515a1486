#pragma once
// The grouping pass of a report whose summaries are not needed before their
// group prints: records come back in store order and the totals grow as
// they print. The pass reads one record ahead, so that the last record of a
// group is the one that closes it.
#include "engine/run/storing_pass.h"

class GroupTracker;

class TrackingPass : public StoringPass {
 public:
  using StoringPass::StoringPass;
  // Deletes the tracker and the record read ahead.
  ~TrackingPass() override;

  // The store only takes the record: the totals grow while printing.
  int16_t addRecord(RecordBuffer* buffer) override;
  // Ends the store without a merge and makes the tracker.
  int16_t endOfRecords() override;
  // A kept pass: a new tracker and new totals.
  int16_t beginOutput() override;
  // The next record with the running totals and its groups' accumulators;
  // state kRecordEndsGroups with groupsEnding when groups end after it.
  int16_t readRecord(RecordBuffer* buffer) override;
  virtual SummarySet* getTotals() const { return totals_; }

 private:
  int16_t makeTracker();
  // The store's next record into the read-ahead buffer.
  int16_t readAhead();

  GroupTracker* tracker_ = nullptr;
  RecordBuffer* next_ = nullptr;
  bool started_ = false;
};

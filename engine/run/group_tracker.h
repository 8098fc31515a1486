#pragma once
// The groups a tracking pass is in while it prints records in store order:
// one instance per level at a time, whose running summaries the records
// carry. The tracker looks at the record after the current one, so that the
// last record of a group is the one marked as ending it and its footer
// prints with that group's totals.
#include <cstdint>

#include "engine/run/group_list.h"

class TrackedGroupNode;

class GroupTracker : public GroupList {
 public:
  explicit GroupTracker(GroupBreakLevel* level) : GroupList(level) {}
  ~GroupTracker() override;

  // The record joins its group at this level and inside it (a new instance
  // when it belongs to another group than the current one) and carries
  // their accumulators.
  int16_t addRecord(RecordBuffer* buffer) override;
  // How many levels, from this one inwards, end before the next record
  // (null: there is none): 0 when the next record stays in every group.
  int16_t levelsEndingBefore(RecordBuffer* next, int16_t& ending);
  int16_t assignRecords(uint32_t&, int16_t) override { return 1; }
  int16_t sortGroups() override { return 1; }
  void rewind() override;
  int16_t readRecord(SortManager*, RecordBuffer*) override { return 1; }

  TrackedGroupNode* getCurrent() const { return current_; }

 private:
  // Whether the current instance takes a record of this buffer; false with
  // the code kept when its value cannot be read.
  int16_t takes(RecordBuffer* buffer, bool& taken);
  int16_t openGroup();
  int16_t levelCount() const;

  TrackedGroupNode* current_ = nullptr;
};

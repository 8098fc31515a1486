#pragma once
// The instances of one group level in a group-sorting pass, kept sorted in
// one huge array and found by bisection (the instance that took the last
// record is tried first, since sorted input brings a group's records
// together). After the last record the list hands its records out group by
// group, in the order the groups print.
#include <cstdint>

#include "engine/run/group_list.h"

class HugeSortedArray;
class SortedGroupNode;

class SortedGroupList : public GroupList {
 public:
  // Room for 128 instances for the outermost group, 4 for inner ones.
  static constexpr int32_t kOuterCapacity = 128;
  static constexpr int32_t kInnerCapacity = 4;

  SortedGroupList(GroupBreakLevel* level, int32_t capacity);
  // Deletes every instance.
  ~SortedGroupList() override;

  // Makes the array; 0 (385) when it cannot be had.
  int16_t prepare() override;
  int16_t addRecord(RecordBuffer* buffer) override;
  int16_t assignRecords(uint32_t& counter, int16_t keep) override;
  // Orders the instances by their summaries when the level has any; the
  // next levels sort their own.
  int16_t sortGroups() override;
  void rewind() override;
  int16_t readRecord(SortManager* store, RecordBuffer* buffer) override;
  // Reads through the group being read; `ended` is set when the group was
  // left with this record.
  int16_t readRecord(SortManager* store, RecordBuffer* buffer, int16_t& ended);

  int16_t isBoolean() const { return isBoolean_; }
  int32_t getNodeCount() const;
  SortedGroupNode* getNode(int32_t index) const;

 private:
  // The instance that takes a record of this value; null when none does.
  SortedGroupNode* findNode(const void* value);
  SortedGroupNode* findBooleanNode(RecordBuffer* buffer, const void* value);
  SortedGroupNode* makeNode(RecordBuffer* buffer);

  int32_t capacity_;
  HugeSortedArray* nodes_ = nullptr;
  SortedGroupNode* current_ = nullptr;
  int32_t readNode_ = 0;
  int16_t isBoolean_ = 0;
};

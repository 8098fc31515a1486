#pragma once
// One group instance of a group-sorting pass: its summaries, the range of
// its records in the sorted store, the instances of the next group level
// inside it, and for the innermost group of a cross-tab report its own
// cross-tab. Instances order by group value (boolean groups by appearance),
// or, once sorted by summary, by the level's group sort fields.
#include <cstdint>

#include "engine/run/group_node.h"

class CrossTabRun;
class GroupBreakLevel;
class SortManager;
class SortedGroupList;

class SortedGroupNode : public GroupNode {
 public:
  static constexpr plat::ClassId kClassId = 5770;

  SortedGroupNode(SortedGroupList* list, GroupBreakLevel* level, uint32_t sequence);
  // Deletes the next level's instances and the cross-tab.
  ~SortedGroupNode() override;

  plat::ClassId isA() const override { return kClassId; }
  bool isSortable() const override { return true; }
  bool isLessThan(const plat::Object& other) const override;

  // Takes the value copy, builds the summaries and makes the next level's
  // list or the cross-tab; 0 on failure (the list holds the code).
  virtual int16_t prepare(void* value);
  // The boolean sequence slot, the next level, the cross-tab, then the
  // summaries and the count.
  int16_t addRecord(RecordBuffer* buffer) override;
  virtual int16_t assignRecords(uint32_t& counter, int16_t keep);
  virtual int16_t sortChildren();
  virtual void rewind();
  // The group's next record into the buffer; `ended` is set when it was the
  // group's last, which then carries the group's cross-tab grid.
  virtual int16_t readRecord(SortManager* store, RecordBuffer* buffer, int16_t& ended);

  uint32_t getFirstRecord() const { return firstRecord_; }
  SortedGroupList* getChildren() const { return children_; }
  CrossTabRun* getCrossTab() const { return crossTab_; }

 private:
  SortedGroupList* sortedList() const;
  GroupBreakLevel* breakLevel() const;
  int16_t fail(uint16_t code) const;
  // -1, 0 or 1 by the level's group sort fields.
  int16_t compareBySummaries(const SortedGroupNode& other) const;
  int16_t writeSequence(RecordBuffer* buffer);
  int16_t readOwnRecord(SortManager* store, RecordBuffer* buffer);
  // The grid of the group's cross-tab onto its last record.
  int16_t giveCrossTab(RecordBuffer* buffer);

  uint32_t firstRecord_ = 0;
  uint32_t cursor_ = 0;
  SortedGroupList* children_ = nullptr;
  CrossTabRun* crossTab_ = nullptr;
};

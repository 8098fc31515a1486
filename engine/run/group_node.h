#pragma once
// One group instance in a group list: its summaries and value, the list that
// holds it, and the order in which it appeared.
#include <cstdint>

#include "engine/run/group_summary_set.h"

class GroupList;

class GroupNode : public GroupSummarySet {
 public:
  GroupNode(GroupList* list, GroupLevel* level, uint32_t sequence)
      : GroupSummarySet(level), list_(list), sequence_(sequence) {}

  virtual GroupList* getList() const { return list_; }
  virtual uint32_t getSequence() const { return sequence_; }
  virtual void setSortBySummary() { sortBySummary_ = 1; }

 protected:
  GroupList* list_;
  uint32_t sequence_;
  int16_t sortBySummary_ = 0;
};

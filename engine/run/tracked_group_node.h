#pragma once
// The group instance a tracking pass is printing at one level: its running
// summaries and the tracker of the next level inside it.
#include "engine/run/group_node.h"

class GroupTracker;

class TrackedGroupNode : public GroupNode {
 public:
  TrackedGroupNode(GroupList* owner, GroupLevel* level) : GroupNode(owner, level, 0) {}
  // Deletes the next level's tracker.
  ~TrackedGroupNode() override;

  GroupTracker* getChild() const { return child_; }
  void setChild(GroupTracker* child) { child_ = child; }

 private:
  GroupTracker* child_ = nullptr;
};

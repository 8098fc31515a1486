#pragma once
// The grouping pass of a report whose group summaries are needed before the
// group prints (summaries in a header, groups sorted by summary, boolean
// groups, a cross-tab): every record goes to its group instance at every
// level while it is stored, and after the last one the records come back
// group by group in the order the groups print.
#include <cstdint>

#include "engine/run/storing_pass.h"

class CrossTabRun;
class SortedGroupList;

class GroupSortingPass : public StoringPass {
 public:
  // The run's stages while a cross-tab alone is laid out.
  static constexpr int16_t kStageReading = 3;
  static constexpr int16_t kStagePreparingCrossTab = 6;
  static constexpr int16_t kStageFormattingCrossTab = 7;

  using StoringPass::StoringPass;
  // Deletes the group list (and through it every instance) and the cross-tab.
  ~GroupSortingPass() override;

  // The first level's group list, or for a report without groups its
  // cross-tab.
  int16_t prepareGroups() override;
  int16_t addRecord(RecordBuffer* buffer) override;
  // Ends the store, gives each group its records, sorts the groups by their
  // summaries when asked, and measures a cross-tab alone.
  int16_t endOfRecords() override;
  // A kept pass prints again from the first record of every group.
  int16_t beginOutput() override;
  // The next record in print order; the last record carries the cross-tab
  // of a report without groups.
  int16_t readRecord(RecordBuffer* buffer) override;

  SortedGroupList* getGroupList() const { return groupList_; }
  CrossTabRun* getCrossTab() const { return crossTab_; }
  uint32_t getRecordsOutput() const { return recordsOutput_; }

 private:
  // Every group's records from the counter (keep 0) or from its first
  // record again (keep 1); the ranges must cover the store exactly.
  int16_t assignAndRewind(int16_t keep);
  int16_t measureCrossTab();
  int16_t giveCrossTab(RecordBuffer* buffer);
  void setStage(int16_t stage);

  SortedGroupList* groupList_ = nullptr;
  CrossTabRun* crossTab_ = nullptr;
  uint32_t recordsOutput_ = 0;
  // The records the groups were given when they were assigned.
  uint32_t assigned_ = 0;
};

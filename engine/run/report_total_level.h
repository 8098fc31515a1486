#pragma once
// The grand total level: it totals the summaries placed in the grand total
// band (which a report may lack) and has no group condition.
#include "engine/run/group_level.h"

class ReportTotalLevel : public GroupLevel {
 public:
  explicit ReportTotalLevel(GroupController* controller) : GroupLevel(controller) {}

  ReportSection* getSummarySection() const override { return totalSection_; }
  // Takes the grand total band and its summaries; always 1.
  int16_t prepare(const PointerArray& groupSortFields) override;

 private:
  ReportSection* totalSection_ = nullptr;
};

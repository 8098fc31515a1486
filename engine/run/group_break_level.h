#pragma once
// The level of one group: its header and footer bands, a copy of its group
// setting, the summaries placed in its bands or used by formulas, and the
// group sort fields whose summary belongs to it (a list that does not own
// them).
#include <cstdint>

#include "engine/report/group_spec.h"
#include "engine/run/group_level.h"

class GroupAreaPair;

class GroupBreakLevel : public GroupLevel {
 public:
  GroupBreakLevel(GroupController* controller, int16_t groupIndex)
      : GroupLevel(controller), groupIndex_(groupIndex) {}

  // The footer.
  ReportSection* getSummarySection() const override { return footerSection_; }
  const GroupSpec* getGroupSpec() const override { return &spec_; }
  // Takes the group's bands, setting and summaries; a summary placed in the
  // header makes the controller need a pre-pass. 0 when the group's bands
  // cannot be found.
  int16_t prepare(const PointerArray& groupSortFields) override;
  virtual int16_t getGroupIndex() const { return groupIndex_; }
  // The group's header and footer area pair, as the run laid it out; null
  // without a run.
  virtual GroupAreaPair* getAreaPair() const;
  virtual ReportSection* getHeaderSection() const { return headerSection_; }
  virtual ReportSection* getFooterSection() const { return footerSection_; }
  virtual int16_t hasSummaries() const { return hasSummaries_; }
  virtual const PointerArray& getGroupSortFields() const { return groupSortFields_; }

 private:
  // The group sort fields whose summary belongs to this group's bands.
  void takeGroupSortFields(const PointerArray& groupSortFields);

  int16_t groupIndex_;
  ReportSection* headerSection_ = nullptr;
  ReportSection* footerSection_ = nullptr;
  GroupSpec spec_;
  int16_t hasSummaries_ = 0;
  PointerArray groupSortFields_{4, 4};
};

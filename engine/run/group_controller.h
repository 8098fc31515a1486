#pragma once
// The run's grouping: the grand total level and one level per group, each
// knowing the summary fields it totals, and the value compare that group
// changes use. The run makes a controller when it opens and builds its
// levels before reading; a report may keep the controller between prints,
// and the next run takes it over with rebind.
#include <cstdint>

#include "engine/foundation/field_value_compare.h"
#include "engine/foundation/linked_object.h"
#include "engine/foundation/pointer_array.h"

class CrossTabLevel;
class CrossTabRowLevel;
class CrossTabSection;
class FieldDefinition;
class GroupBreakLevel;
class GroupingRun;
class ReportDefinition;
class ReportSection;
class ReportTotalLevel;
class SortManager;
class SummaryFieldDefinition;

class GroupController : public LinkedObject {
 public:
  // An empty controller; `compareContext` is passed to `compareValues` as
  // its two words (low, high).
  GroupController(ReportDefinition* report, GroupingRun* run, StringCompareFunction compareValues,
                  uint32_t compareContext);
  // Deletes the levels and the group sort field copies.
  ~GroupController() override;
  GroupController(const GroupController&) = delete;
  GroupController& operator=(const GroupController&) = delete;

  // Points a kept controller at a new run; 1.
  virtual int16_t rebind(GroupingRun* run, StringCompareFunction compareValues, uint32_t compareContext);
  // Copies the group sort fields (SortField entries) and makes and prepares
  // the levels (for a cross-tab report also the cross-tab levels over its
  // cross-tab band); 0 at the first level that cannot be made or prepared,
  // or for a cross-tab report without a cross-tab band.
  virtual int16_t build(const PointerArray& groupSortFields);
  virtual void setStore(SortManager* store) { store_ = store; }
  virtual SortManager* getStore() const { return store_; }

  // Hands a summary used by a formula to the level that totals it: the
  // grand total level, or the level of its group's bands (none: nothing).
  void addSummaryField(SummaryFieldDefinition* summary);
  // The group level whose header or footer is the band; null when none.
  GroupBreakLevel* findLevelForSection(const ReportSection* section) const;
  // 1 when the field's values in the previous and the current record are
  // equal (both null included); 0 when they differ or the run cannot give
  // either.
  int16_t isSameAsPrevious(FieldDefinition* field);
  // The cross-tab level of the columns grouped to `column` within the rows
  // grouped to `row` (-1: all; column -1 is the row level itself), and the
  // row level of `row`; null without a cross-tab or for an index outside it.
  CrossTabLevel* findCrossTabLevel(int16_t column, int16_t row) const;
  CrossTabRowLevel* findCrossTabRowLevel(int16_t row) const;
  CrossTabSection* getCrossTabSection() const { return crossTabSection_; }

  ReportDefinition* getReport() const { return report_; }
  GroupingRun* getRun() const { return run_; }
  StringCompareFunction getCompareValues() const { return compareValues_; }
  uint32_t getCompareContext() const { return compareContext_; }
  ReportTotalLevel* getTotalLevel() const { return totalLevel_; }
  uint16_t getNGroupLevels() const { return groupLevels_.count(); }
  // Null for an index outside the groups.
  GroupBreakLevel* getGroupLevel(int16_t index) const;
  const PointerArray& getGroupSortFields() const { return groupSortFields_; }
  int16_t hasGroupSort() const { return hasGroupSort_; }
  int16_t needsPrePass() const { return needsPrePass_; }
  void setNeedsPrePass() { needsPrePass_ = 1; }

 private:
  void destroyLevels();
  void destroyGroupSortFields();
  // Makes the copies of the given list; false when memory runs out.
  bool copyGroupSortFields(const PointerArray& groupSortFields);
  int16_t buildCrossTabLevels();

  ReportDefinition* report_;
  GroupingRun* run_;
  StringCompareFunction compareValues_;
  uint32_t compareContext_;
  SortManager* store_ = nullptr;
  PointerArray groupSortFields_{4, 4};
  int16_t hasGroupSort_ = 0;
  ReportTotalLevel* totalLevel_ = nullptr;
  PointerArray groupLevels_{8, 8};
  int16_t needsPrePass_ = 0;
  CrossTabSection* crossTabSection_ = nullptr;
  // The level of all rows (-1), which holds the others.
  CrossTabRowLevel* crossTabRows_ = nullptr;
};

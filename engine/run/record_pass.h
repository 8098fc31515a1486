#pragma once
// What a run does with each selected record between reading and output: the
// base keeps the grand totals. Every step answers 0 on failure and keeps the
// code of the first one (a print error or a store code), so that the run
// ends with it instead of as done.
#include <cstdint>

#include "engine/foundation/linked_object.h"
#include "engine/run/first_failure.h"

class GroupController;
class RecordBuffer;
class RunProgress;
class SortManager;
class SummaryFieldDefinition;
class SummarySet;

class RecordPass : public LinkedObject, public FirstFailure {
 public:
  // `progress` (may be null) is shown the cross-tab stages and asked for
  // cancel while a cross-tab is laid out.
  RecordPass(GroupController* controller, RunProgress* progress);
  // Deletes the totals.
  ~RecordPass() override;
  RecordPass(const RecordPass&) = delete;
  RecordPass& operator=(const RecordPass&) = delete;

  // Makes and builds the totals.
  virtual int16_t prepare();
  virtual int16_t beginOutput() { return 1; }
  // The summary from the totals, else from the accumulators attached to the
  // buffer; 0 when neither knows the field.
  virtual int16_t getSummaryValue(const SummaryFieldDefinition* field, RecordBuffer* buffer, const void*& value);

  GroupController* getController() const { return controller_; }
  SummarySet* getTotals() const { return totals_; }
  // A run that printed with the pass points a kept pass at the next run.
  void setProgress(RunProgress* progress) { progress_ = progress; }

 protected:
  // A store code other than success fails the step with it.
  int16_t checkStore(uint16_t code) { return code == 0 ? int16_t{1} : fail(code); }
  SortManager* store() const;

  GroupController* controller_;
  RunProgress* progress_;
  SummarySet* totals_ = nullptr;
};

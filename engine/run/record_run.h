#pragma once
// The run at the level of records: the operations through which formulas
// and the grouping reach a running report (summaries and used fields, a
// field's value in the previous, current or next record, copies of values,
// the record counts). It adds no data; the report run implements every one.
// `run` and `getRecordCounts` come from the job's view of a run (JobRun):
// run reads, groups, lays out and outputs the whole report, then calls
// finish and deletes the run before it returns.
#include <cstdint>

#include "engine/run/grouping_run.h"
#include "engine/run/print_run.h"

class RecordRun : public PrintRun, public GroupingRun {
 public:
  using PrintRun::PrintRun;

  // The field's value in the current record as a new copy (duplicateValue).
  virtual int16_t copyFieldValue(FieldDefinition* field, void*& copy) = 0;
  virtual RecordBuffer* getCurrentRecord() = 0;
};

#pragma once
// The run at the level of records: the operations through which formulas
// and the grouping reach a running report (summaries and used fields, a
// field's value in the previous, current or next record, copies of values,
// the record counts). It adds no data; the report run implements every one.
#include <cstdint>

#include "engine/run/grouping_run.h"
#include "engine/run/print_run.h"

class RecordRun : public PrintRun, public GroupingRun {
 public:
  using PrintRun::PrintRun;

  // Runs the whole report: reads, groups, lays out and outputs it, then
  // calls finish and deletes the run before it returns.
  virtual void run() = 0;
  // The field's value in the current record as a new copy (duplicateValue).
  virtual int16_t copyFieldValue(FieldDefinition* field, void*& copy) = 0;
  virtual RecordBuffer* getCurrentRecord() = 0;
  // The records read, the records selected and the records printed.
  virtual void getRecordCounts(uint32_t& read, uint32_t& selected, uint32_t& printed) = 0;
};

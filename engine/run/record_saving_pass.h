#pragma once
// The pass of a run that only saves its records: each goes to the store and
// into the grand totals, nothing is grouped.
#include "engine/run/record_pass.h"

class RecordSavingPass : public RecordPass {
 public:
  using RecordPass::RecordPass;

  // The store takes the buffer's record.
  virtual int16_t addRecord(RecordBuffer* buffer);
  // Ends the store without a merge.
  virtual int16_t endOfRecords();
  virtual int16_t addToTotals(RecordBuffer* buffer);
};

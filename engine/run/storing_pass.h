#pragma once
// The base of the grouping passes: records go into the grand totals and the
// store, and come back from the store for output.
#include "engine/run/record_pass.h"

class StoringPass : public RecordPass {
 public:
  using RecordPass::RecordPass;

  // 1 when there is a store.
  virtual int16_t prepareGroups();
  virtual int16_t beginReading() { return 1; }
  // The totals add the record, then the store takes it.
  virtual int16_t addRecord(RecordBuffer* buffer);
  // Ends the store, merged when groups are read by record number.
  virtual int16_t endOfRecords();
  // The store's next record into the buffer; state kNoMoreRecords at the end.
  virtual int16_t readRecord(RecordBuffer* buffer);

 protected:
  int16_t storeRecord(RecordBuffer* buffer);
  int16_t endStore(int16_t merge);
};

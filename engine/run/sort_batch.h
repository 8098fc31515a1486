#pragma once
// One sorted batch of records as the merge walks it: its next record in key
// order and the reader over the rest. A batch lies in the records file's
// batch area, or, once several batches were merged into one longer run to
// keep the merge's width bounded, in the store's scratch file.
#include <cstdint>

#include "engine/foundation/linked_object.h"

class RecordFileReader;

class SortBatch : public LinkedObject {
 public:
  SortBatch(uint32_t firstRecord, uint32_t recordCount) : firstRecord(firstRecord), recordCount(recordCount) {}
  ~SortBatch() override;

  // The batch's next record in key order (owned), null when not yet read.
  void* currentRecord = nullptr;
  // Records taken from the file so far, the current one included. 32-bit,
  // as the count: a run merged from many batches holds more than 65535.
  uint32_t recordsRead = 0;
  // Record number of the batch's first record within the batch area (for a
  // merged run: that of its earliest batch, so that equal records still go
  // to the earlier batch).
  uint32_t firstRecord;
  uint32_t recordCount;
  // Made on first need.
  RecordFileReader* reader = nullptr;
  // Non-zero for a merged run in the scratch file, starting at byte
  // scratchOffset.
  int16_t inScratch = 0;
  uint32_t scratchOffset = 0;
};

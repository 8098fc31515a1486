#pragma once
// One sorted batch of records spilled to the records file, as the merge
// walks it: its next record in key order and the reader over the rest.
#include <cstdint>

#include "engine/foundation/linked_object.h"

class RecordFileReader;

class SortBatch : public LinkedObject {
 public:
  SortBatch(uint32_t firstRecord, uint16_t recordCount) : firstRecord(firstRecord), recordCount(recordCount) {}
  ~SortBatch() override;

  // The batch's next record in key order (owned), null when not yet read.
  void* currentRecord = nullptr;
  // Records taken from the file so far, the current one included.
  uint16_t recordsRead = 0;
  // Record number of the batch's first record within the batch area.
  uint32_t firstRecord;
  uint16_t recordCount;
  // Made on first need.
  RecordFileReader* reader = nullptr;
};

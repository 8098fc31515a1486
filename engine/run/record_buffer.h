#pragma once
// One record as the run handles it. The grouping attaches the accumulators
// of the groups a record belongs to, each with a reference of its own, so
// that the record can later give the summaries as they stood at it.
#include "engine/foundation/pointer_array.h"

class SummaryAccumulator;

class RecordBuffer {
 public:
  RecordBuffer() = default;
  // Releases every attached accumulator.
  virtual ~RecordBuffer();
  RecordBuffer(const RecordBuffer&) = delete;
  RecordBuffer& operator=(const RecordBuffer&) = delete;

  // Takes over one reference the caller holds on the accumulator.
  void attachAccumulator(SummaryAccumulator* accumulator);
  void releaseAccumulators();
  const PointerArray& getAccumulators() const { return accumulators_; }

 private:
  PointerArray accumulators_{8, 8};
};

#include "engine/run/record_buffer.h"

#include "engine/run/summary_accumulator.h"

RecordBuffer::~RecordBuffer() { releaseAccumulators(); }

void RecordBuffer::attachAccumulator(SummaryAccumulator* accumulator) { accumulators_.add(accumulator); }

void RecordBuffer::releaseAccumulators() {
  // Detach first: the last release deletes the accumulator.
  while (accumulators_.count() > 0) {
    auto* accumulator = static_cast<SummaryAccumulator*>(accumulators_.at(0));
    accumulators_.detachAt(0);
    if (accumulator) accumulator->release();
  }
}

#include "engine/run/record_buffer.h"

#include "engine/report/crosstab/crosstab_grid.h"
#include "engine/run/summary_accumulator.h"
#include "platform/kernel/memory.h"

RecordBuffer::~RecordBuffer() { reset(); }

void RecordBuffer::attachAccumulator(SummaryAccumulator* accumulator) { accumulators_.add(accumulator); }

void RecordBuffer::releaseAccumulators() {
  // Detach first: the last release deletes the accumulator.
  while (accumulators_.count() > 0) {
    auto* accumulator = static_cast<SummaryAccumulator*>(accumulators_.at(0));
    accumulators_.detachAt(0);
    if (accumulator) accumulator->release();
  }
}

void RecordBuffer::freeData() {
  plat::heapFree(data);
  data = nullptr;
}

void RecordBuffer::setCrossTabResult(CrossTabGrid* grid) {
  delete crossTabResult;
  crossTabResult = grid;
}

void RecordBuffer::reset() {
  freeData();
  state = kRecordOrdinary;
  groupsEnding = 0;
  releaseAccumulators();
  deleteCrossTabResult();
}

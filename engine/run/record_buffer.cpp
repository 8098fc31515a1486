/*
 * Owns one record block, a cross-tab grid and references to summary accumulators. The setters free
 * what they replace, the take methods hand ownership to the caller, and resetRecordBuffer, which
 * the destructor and clearRecord use, lets go of all three.
 */
#include "engine/run/record_buffer.h"

#include <cstring>

#include "engine/report/crosstab/crosstab_grid.h"
#include "engine/run/summary_accumulator.h"
#include "platform/kernel/memory.h"

RecordBuffer::~RecordBuffer() { resetRecordBuffer(); }

void RecordBuffer::attachAccumulator(SummaryAccumulator* accumulator) { accumulators_.add(accumulator); }

void RecordBuffer::releaseAccumulators() {
  // Detach first: the last release deletes the accumulator.
  while (accumulators_.count() > 0) {
    auto* accumulator = static_cast<SummaryAccumulator*>(accumulators_.at(0));
    accumulators_.detachAt(0);
    if (accumulator) accumulator->release();
  }
}

void RecordBuffer::resetRecordBuffer() {
  setData(nullptr);
  state_ = kRecordOrdinary;
  groupsEnding_ = 0;
  releaseAccumulators();
  setCrossTabResult(nullptr);
}

bool RecordBuffer::clearRecord(uint16_t length) {
  // The block is taken out first, since resetRecordBuffer would free it; it is reused at its old
  // size, so length must not exceed that.
  void* kept = length != 0 ? takeData() : nullptr;
  resetRecordBuffer();
  if (length == 0) return true;
  if (!kept) kept = plat::heapAlloc(length);
  if (!kept) return false;
  std::memset(kept, 0, length);
  data_ = kept;
  return true;
}

void RecordBuffer::setData(void* record) {
  // Setting the block already held must not free it.
  if (record == data_) return;
  plat::heapFree(data_);
  data_ = record;
}

void* RecordBuffer::takeData() {
  void* record = data_;
  data_ = nullptr;
  return record;
}

CrossTabGrid* RecordBuffer::takeCrossTabResult() {
  CrossTabGrid* grid = crossTabResult_;
  crossTabResult_ = nullptr;
  return grid;
}

void RecordBuffer::setCrossTabResult(CrossTabGrid* grid) {
  if (grid == crossTabResult_) return;
  delete crossTabResult_;
  crossTabResult_ = grid;
}

#pragma once
// One record as the run handles it: the record in the run's layout, where it
// stands among its groups, and what the grouping attached to it. The grouping
// attaches the accumulators of the groups a record belongs to, each with a
// reference of its own, so that the record can later give the summaries as
// they stood at it; the record that closes a cross-tab carries its grid.
#include <cstdint>

#include "engine/foundation/pointer_array.h"

class CrossTabGrid;
class SummaryAccumulator;

enum RecordState : int16_t {
  kRecordOrdinary = 0,
  // The record is the last of one or more groups (groupsEnding says how many).
  kRecordEndsGroups = 1,
  kNoMoreRecords = 2,
};

class RecordBuffer {
 public:
  RecordBuffer() = default;
  // Frees the record and the grid and releases every attached accumulator.
  virtual ~RecordBuffer();
  RecordBuffer(const RecordBuffer&) = delete;
  RecordBuffer& operator=(const RecordBuffer&) = delete;

  // Takes over one reference the caller holds on the accumulator.
  void attachAccumulator(SummaryAccumulator* accumulator);
  void releaseAccumulators();
  const PointerArray& getAccumulators() const { return accumulators_; }

  // Frees the record and the grid, releases the accumulators and makes the
  // buffer an ordinary record again.
  void reset();
  void freeData();
  // Takes the grid, deleting the one held before.
  void setCrossTabResult(CrossTabGrid* grid);
  void deleteCrossTabResult() { setCrossTabResult(nullptr); }

  // The record (plat::heapAlloc), owned; null when there is none.
  void* data = nullptr;
  int16_t state = kRecordOrdinary;
  // How many group levels end with this record.
  int16_t groupsEnding = 0;
  // The cross-tab laid out at this record, owned; null without one.
  CrossTabGrid* crossTabResult = nullptr;

 private:
  PointerArray accumulators_{8, 8};
};

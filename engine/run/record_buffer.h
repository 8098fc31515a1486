#pragma once
// One record as the run handles it: the record of the run's layout, whether
// it ends groups, the cross-tab grid made for it, and the accumulators of
// the groups it belongs to, each with a reference of its own, so that the
// record can later give the summaries as they stood at it. The run holds
// three of them: the previous, the current and the next record.
#include <cstdint>

#include "engine/foundation/pointer_array.h"

class CrossTabGrid;
class SummaryAccumulator;

// What a record buffer holds (state).
enum RecordBufferState : int16_t {
  kRecordOrdinary = 0,
  kRecordEndsGroups = 1,
  kRecordNoMore = 2,
};

class RecordBuffer {
 public:
  RecordBuffer() = default;
  // As resetRecordBuffer.
  virtual ~RecordBuffer();
  RecordBuffer(const RecordBuffer&) = delete;
  RecordBuffer& operator=(const RecordBuffer&) = delete;

  // Takes over one reference the caller holds on the accumulator.
  void attachAccumulator(SummaryAccumulator* accumulator);
  void releaseAccumulators();
  const PointerArray& getAccumulators() const { return accumulators_; }

  // Frees the record and the cross-tab grid, releases every accumulator and
  // goes back to an ordinary record that ends no group.
  void resetRecordBuffer();
  // As resetRecordBuffer, but with a length it keeps a record of that many
  // zero bytes (made when it has none), for runs that read into the same
  // block each time; false when that block cannot be made.
  bool clearRecord(uint16_t length);

  // The record (plat::heapFree frees it), null when there is none; a new
  // one replaces and frees the old.
  void* getData() const { return data_; }
  void setData(void* record);
  // Hands the record over (to the sort manager); the buffer holds none.
  void* takeData();
  int16_t getState() const { return state_; }
  void setState(int16_t state) { state_ = state; }
  // How many group levels end with this record.
  int16_t getGroupsEnding() const { return groupsEnding_; }
  void setGroupsEnding(int16_t count) { groupsEnding_ = count; }
  // The cross-tab grid made for this record (owned); a new one replaces and
  // deletes the old.
  CrossTabGrid* getCrossTabResult() const { return crossTabResult_; }
  void setCrossTabResult(CrossTabGrid* grid);
  // Hands the grid over; the buffer holds none.
  CrossTabGrid* takeCrossTabResult();

 private:
  void* data_ = nullptr;
  int16_t state_ = kRecordOrdinary;
  int16_t groupsEnding_ = 0;
  CrossTabGrid* crossTabResult_ = nullptr;
  PointerArray accumulators_{8, 8};
};

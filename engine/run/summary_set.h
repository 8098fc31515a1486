#pragma once
// The accumulators of the summary fields one group level totals, one per
// field, each held with a reference.
#include <cstdint>

#include "engine/foundation/linked_object.h"

class GroupLevel;
class RecordBuffer;
class SummaryAccumulator;
class SummaryFieldDefinition;

class SummarySet : public LinkedObject {
 public:
  explicit SummarySet(GroupLevel* level) : level_(level) {}
  // Releases every accumulator.
  ~SummarySet() override;
  SummarySet(const SummarySet&) = delete;
  SummarySet& operator=(const SummarySet&) = delete;

  // One accumulator for each of the level's summary fields; 0 at the first
  // that cannot be made.
  virtual int16_t build();
  // Every accumulator takes the record; 0 at the first failure.
  virtual int16_t addRecord(RecordBuffer* buffer);
  // Attaches every accumulator (with a new reference) to the buffer.
  virtual int16_t attachTo(RecordBuffer* buffer);
  // The result of the field's accumulator (null when it has none); 0 when
  // the set has no accumulator for the field.
  virtual int16_t getValue(const SummaryFieldDefinition* field, const void*& value);

  GroupLevel* getLevel() const { return level_; }
  uint16_t getAccumulatorCount() const { return accumulatorCount_; }
  SummaryAccumulator* getAccumulator(uint16_t index) const {
    return index < accumulatorCount_ ? accumulators_[index] : nullptr;
  }

 private:
  void releaseAll();

  GroupLevel* level_;
  SummaryAccumulator** accumulators_ = nullptr;
  uint16_t accumulatorCount_ = 0;
};

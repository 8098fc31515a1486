#pragma once
// The running value of one summary field over the records of one group (or
// of the whole report). Each record's value of the summarized field comes
// from the run; null values are skipped, so every operation counts only
// values that are there. Accumulators are shared by use count: the summary
// set holds one reference and every record buffer they are attached to holds
// another; the last release deletes the accumulator.
#include <cstdint>

#include "engine/foundation/linked_object.h"

class GroupController;
class RecordBuffer;
class SummaryFieldDefinition;

class SummaryAccumulator : public LinkedObject {
 public:
  SummaryAccumulator() = default;
  ~SummaryAccumulator() override = default;
  SummaryAccumulator(const SummaryAccumulator&) = delete;
  SummaryAccumulator& operator=(const SummaryAccumulator&) = delete;

  // 0 for a summary without a summarized field.
  virtual int16_t setSummaryField(SummaryFieldDefinition* field);
  virtual void addRef() { ++refCount_; }
  virtual void release();
  virtual SummaryFieldDefinition* getSummaryField() const { return summaryField_; }
  // Reads the summarized field in the buffer through the controller's run
  // and accumulates it unless it is null. 0 when the value cannot be read or
  // accumulated.
  virtual int16_t addRecord(GroupController* controller, RecordBuffer* buffer);
  // Sum and Average of no values then read 0 instead of null.
  virtual void markAsCounted() {}
  // The address of the result, null when there is none; always 1.
  virtual int16_t getResult(const void*& result) = 0;
  virtual int16_t accumulate(GroupController* controller, const void* value) = 0;

  uint32_t getCount() const { return count_; }

 protected:
  // The summarized field's value type and size.
  int16_t summarizedType() const;
  uint16_t summarizedSize() const;
  bool summarizesIntegers() const;
  // A numeric result into the slot, times 100 for integer fields; null when
  // nothing was counted.
  void giveScaled(double value, double& slot, const void*& result) const;

  uint16_t refCount_ = 0;
  SummaryFieldDefinition* summaryField_ = nullptr;
  uint32_t count_ = 0;
};

// A value of a numeric type (0 to 7) as a double; false for other types.
bool numericValueToDouble(int16_t valueType, const void* value, double& number);

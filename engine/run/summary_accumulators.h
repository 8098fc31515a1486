#pragma once
// The accumulator of each summary operation, and makeAccumulator, which picks
// one for a summary field. Numbers and currency are doubles holding the value
// times 100; integer fields are accumulated as they are and their results
// are scaled by 100, so every numeric result is on the same scale.
#include <cstdint>

#include "engine/run/distinct_value_list.h"
#include "engine/run/summary_accumulator.h"

// A new accumulator for the field's operation, or null for an unknown
// operation, a field without a summarized field or no memory.
SummaryAccumulator* makeAccumulator(SummaryFieldDefinition* field);

class SumAccumulator : public SummaryAccumulator {
 public:
  void markAsCounted() override;
  // The sum (times 100 for integer fields); null when nothing was counted.
  int16_t getResult(const void*& result) override;
  // 0 for a value that is not numeric.
  int16_t accumulate(GroupController* controller, const void* value) override;

 protected:
  double sum_ = 0;
  double result_ = 0;
};

class AverageAccumulator : public SumAccumulator {
 public:
  int16_t getResult(const void*& result) override;
};

// Variance and PopulationVariance (the sample flag says which).
class VarianceAccumulator : public SummaryAccumulator {
 public:
  explicit VarianceAccumulator(bool sample) : sample_(sample) {}
  int16_t getResult(const void*& result) override;
  // A value that is not numeric adds 0.
  int16_t accumulate(GroupController* controller, const void* value) override;
  // The variance on the scale of the values; false when nothing was counted.
  virtual bool computeVariance(double& variance, bool sample);

 protected:
  bool sample_;
  double sum_ = 0;
  double sumOfSquares_ = 0;
  double result_ = 0;
};

// StdDev and PopulationStdDev: the square root of the variance, times 10 to
// stay on the scale of the values.
class StdDevAccumulator : public VarianceAccumulator {
 public:
  explicit StdDevAccumulator(bool sample) : VarianceAccumulator(sample) {}
  int16_t getResult(const void*& result) override;
};

// Maximum and Minimum of numeric fields; ties keep the first value.
class NumericExtremeAccumulator : public SummaryAccumulator {
 public:
  explicit NumericExtremeAccumulator(bool maximum) : maximum_(maximum) {}
  int16_t getResult(const void*& result) override;
  int16_t accumulate(GroupController* controller, const void* value) override;

 private:
  bool maximum_;
  double extreme_ = 0;
  double result_ = 0;
};

// Maximum and Minimum of other types, compared with the controller's string
// compare; the value kept is a copy of its own.
class ValueExtremeAccumulator : public SummaryAccumulator {
 public:
  explicit ValueExtremeAccumulator(bool maximum) : maximum_(maximum) {}
  ~ValueExtremeAccumulator() override;
  int16_t getResult(const void*& result) override;
  int16_t accumulate(GroupController* controller, const void* value) override;

 private:
  // Copies the value into the kept one: a new copy of a text, else the
  // field's value size into one buffer kept for the accumulator's life.
  int16_t keep(const void* value);

  bool maximum_;
  void* extremeValue_ = nullptr;
};

class CountAccumulator : public SummaryAccumulator {
 public:
  int16_t getResult(const void*& result) override;
  int16_t accumulate(GroupController*, const void*) override { return 1; }
};

class DistinctCountAccumulator : public SummaryAccumulator {
 public:
  int16_t getResult(const void*& result) override;

 protected:
  DistinctValueList values_;
  uint32_t distinctCount_ = 0;
};

// Every numeric type counts by its value as a double.
class NumericDistinctCountAccumulator : public DistinctCountAccumulator {
 public:
  int16_t accumulate(GroupController* controller, const void* value) override;
};

// Booleans, dates and texts; other types cannot be counted (0).
class ValueDistinctCountAccumulator : public DistinctCountAccumulator {
 public:
  int16_t accumulate(GroupController* controller, const void* value) override;
};

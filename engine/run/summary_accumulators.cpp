/*
 * Implements the summary operations and picks one for a summary field by its operation and by
 * whether the summarized field is numeric. The base class counts each value that is not null and
 * then calls accumulate, which keeps just the state its operation needs, such as a sum, a copy of
 * the extreme value or a set of distinct values. getResult derives the answer from that state into
 * a member and gives its address, so it can be called repeatedly, and a later call or record may
 * change what the address holds.
 */
#include "engine/run/summary_accumulators.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/foundation/field_value_compare.h"
#include "engine/foundation/field_value_type.h"
#include "engine/report/summary_field_definition.h"
#include "engine/run/group_controller.h"
#include "platform/kernel/memory.h"

namespace {

SummaryAccumulator* newAccumulatorFor(const SummaryFieldDefinition& field) {
  const FieldDefinition* summarized = field.getSummarizedField();
  // A missing summarized field counts as not numeric here; setSummaryField then rejects it and
  // makeAccumulator returns null.
  bool numeric = summarized && summarized->isNumeric();
  switch (field.getOperation()) {
    case kSummarySum: return new (std::nothrow) SumAccumulator;
    case kSummaryAverage: return new (std::nothrow) AverageAccumulator;
    case kSummaryVariance: return new (std::nothrow) VarianceAccumulator(true);
    case kSummaryPopulationVariance: return new (std::nothrow) VarianceAccumulator(false);
    case kSummaryStdDev: return new (std::nothrow) StdDevAccumulator(true);
    case kSummaryPopulationStdDev: return new (std::nothrow) StdDevAccumulator(false);
    case kSummaryMaximum:
    case kSummaryMinimum: {
      bool maximum = field.getOperation() == kSummaryMaximum;
      if (numeric) return new (std::nothrow) NumericExtremeAccumulator(maximum);
      return new (std::nothrow) ValueExtremeAccumulator(maximum);
    }
    case kSummaryCount: return new (std::nothrow) CountAccumulator;
    case kSummaryDistinctCount:
      if (numeric) return new (std::nothrow) NumericDistinctCountAccumulator;
      return new (std::nothrow) ValueDistinctCountAccumulator;
    default: return nullptr;
  }
}

}  // namespace

// Null stands for no field, an unknown operation, a missing summarized field or no memory alike.
// The new accumulator has no references yet, so its first holder must call addRef.
SummaryAccumulator* makeAccumulator(SummaryFieldDefinition* field) {
  if (!field) return nullptr;
  SummaryAccumulator* accumulator = newAccumulatorFor(*field);
  if (!accumulator) return nullptr;
  if (!accumulator->setSummaryField(field)) {
    delete accumulator;
    return nullptr;
  }
  return accumulator;
}

// Makes an empty sum read 0 instead of null, and an empty average 0 / 1. Call it only after the
// last record: a value of 10 added later would make the count 2 and the average 5.
void SumAccumulator::markAsCounted() {
  if (count_ == 0) count_ = 1;
}

int16_t SumAccumulator::getResult(const void*& result) {
  giveScaled(sum_, result_, result);
  return 1;
}

int16_t SumAccumulator::accumulate(GroupController*, const void* value) {
  double number = 0;
  if (!numericValueToDouble(summarizedType(), value, number)) return 0;
  sum_ += number;
  return 1;
}

int16_t AverageAccumulator::getResult(const void*& result) {
  SumAccumulator::getResult(result);
  // The base call has just rewritten result_ from sum_, so repeated calls do not divide twice. A
  // null result means a count of 0, which keeps the division from being reached.
  if (result) result_ /= static_cast<double>(count_);
  return 1;
}

int16_t VarianceAccumulator::accumulate(GroupController*, const void* value) {
  double number = 0;
  // A type without a numeric reading enters as 0 and still counts, whereas SumAccumulator returns
  // 0 for it.
  if (!numericValueToDouble(summarizedType(), value, number)) number = 0;
  sum_ += number;
  sumOfSquares_ += number * number;
  return 1;
}

bool VarianceAccumulator::computeVariance(double& variance, bool sample) {
  if (count_ == 0) return false;
  const uint32_t k = sample ? 1 : 0;
  // A sample variance of one value would divide by 0, so it is given as 0.
  if (count_ == k) {
    variance = 0;
    return true;
  }
  // Integer values carry no factor 100 yet; stored numbers carry it once in
  // the sum and twice in the sum of squares.
  double s = summarizesIntegers() ? 100.0 * sum_ : sum_;
  double q = summarizesIntegers() ? 100.0 * sumOfSquares_ : sumOfSquares_ / 100.0;
  // The denominator in floating point: (n - k) * n passes 32 bits beyond
  // 65536 values.
  double n = static_cast<double>(count_);
  double denominator = static_cast<double>(count_ - k) * n;
  // The result is the variance times 100. For the integers 2 and 4, s is 600 and q is 2000, so the
  // numerator is 4000 - 3600 = 400; the sample denominator 2 gives 200, the population denominator
  // 4 gives 100. Rounding can leave a tiny negative numerator, which fabs keeps away from the
  // square root in StdDevAccumulator.
  variance = std::fabs((n * q - s * s / 100.0) / denominator);
  return true;
}

int16_t VarianceAccumulator::getResult(const void*& result) {
  result = nullptr;
  if (!computeVariance(result_, sample_)) return 1;
  result = &result_;
  return 1;
}

int16_t StdDevAccumulator::getResult(const void*& result) {
  result = nullptr;
  if (!computeVariance(result_, sample_)) return 1;
  // The root turns the factor 100 into 10, and the other 10 restores it: a variance of 200 gives
  // about 141.4, which is 1.414 in hundredths.
  result_ = std::sqrt(result_) * 10.0;
  result = &result_;
  return 1;
}

int16_t NumericExtremeAccumulator::getResult(const void*& result) {
  giveScaled(extreme_, result_, result);
  return 1;
}

int16_t NumericExtremeAccumulator::accumulate(GroupController*, const void* value) {
  double number = 0;
  if (!numericValueToDouble(summarizedType(), value, number)) return 0;
  // addRecord counts a value before accumulating it: a count of 1 is the
  // first value.
  bool replaces = count_ <= 1 || (maximum_ ? number > extreme_ : number < extreme_);
  if (replaces) extreme_ = number;
  return 1;
}

ValueExtremeAccumulator::~ValueExtremeAccumulator() { plat::heapFree(extremeValue_); }

int16_t ValueExtremeAccumulator::getResult(const void*& result) {
  // Null until a first value has been kept. The address is that of the accumulator's own copy,
  // which the next text replacement frees.
  result = extremeValue_;
  return 1;
}

int16_t ValueExtremeAccumulator::keep(const void* value) {
  if (isTextValueType(summarizedType())) {
    size_t size = std::strlen(static_cast<const char*>(value)) + 1;
    // Text varies in length and gets a new block each time. The old one is freed only after the
    // copy succeeds, so a failed allocation leaves the previous extreme in place.
    void* copy = plat::heapAlloc(size);
    if (!copy) return 0;
    std::memcpy(copy, value, size);
    plat::heapFree(extremeValue_);
    extremeValue_ = copy;
    return 1;
  }
  uint16_t size = summarizedSize();
  // Values of other types have a fixed size, so one block is reused. At least 1 byte is requested,
  // because a null pointer means that no value has been kept.
  if (!extremeValue_) extremeValue_ = plat::heapAlloc(size ? size : 1);
  if (!extremeValue_) return 0;
  std::memcpy(extremeValue_, value, size);
  return 1;
}

int16_t ValueExtremeAccumulator::accumulate(GroupController* controller, const void* value) {
  if (!extremeValue_) return keep(value);
  StringCompareFunction compare = controller ? controller->getCompareValues() : nullptr;
  uint32_t context = controller ? controller->getCompareContext() : 0;
  int16_t order = compareFieldValues(nullptr, 0, summarizedType(), summarizedSize(), extremeValue_, value, compare,
                                     static_cast<uint16_t>(context), static_cast<uint16_t>(context >> 16));
  // The kept value is the left operand, so a negative order means the new value is greater. Ties
  // keep the older value.
  bool replaces = maximum_ ? order < 0 : order > 0;
  return replaces ? keep(value) : 1;
}

int16_t CountAccumulator::getResult(const void*& result) {
  // The count itself, without the factor 100 and with 0 rather than null when there were no
  // values.
  result = &count_;
  return 1;
}

int16_t DistinctCountAccumulator::getResult(const void*& result) {
  // Copied into a member because the caller receives an address that must outlast this call.
  distinctCount_ = values_.size();
  result = &distinctCount_;
  return 1;
}

int16_t NumericDistinctCountAccumulator::accumulate(GroupController*, const void* value) {
  double number = 0;
  // Integers of up to 32 bits convert to double exactly, so different ones stay different.
  if (!numericValueToDouble(summarizedType(), value, number)) return 0;
  return values_.addNumber(number);
}

int16_t ValueDistinctCountAccumulator::accumulate(GroupController*, const void* value) {
  // Numeric fields do not come here, as newAccumulatorFor gives them the numeric class. Types
  // other than these three make addRecord fail.
  switch (summarizedType()) {
    case kValueBoolean: {
      uint16_t word;
      std::memcpy(&word, value, sizeof word);
      return values_.addWord(word);
    }
    case kValueDate: {
      uint32_t day;
      std::memcpy(&day, value, sizeof day);
      return values_.addLongWord(day);
    }
    case kValueString: return values_.addText(static_cast<const char*>(value));
    default: return 0;
  }
}

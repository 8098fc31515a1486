/*
 * Does the work common to the summary operations: fetching a record's value, skipping nulls,
 * counting, and scaling numeric results. addRecord hands each value that is present to the
 * subclass's accumulate, and getResult later gives the address of a slot inside the accumulator.
 */
#include "engine/run/summary_accumulator.h"

#include <cstring>

#include "engine/foundation/field_value_type.h"
#include "engine/report/summary_field_definition.h"
#include "engine/run/group_controller.h"
#include "engine/run/grouping_run.h"

namespace {

template <typename T>
double readAs(const void* value) {
  // Copied bytewise, so the value need not be aligned for its type.
  T number;
  std::memcpy(&number, value, sizeof number);
  return static_cast<double>(number);
}

}  // namespace

bool numericValueToDouble(int16_t valueType, const void* value, double& number) {
  switch (valueType) {
    case kValueInt8: number = readAs<int8_t>(value); return true;
    case kValueUInt8: number = readAs<uint8_t>(value); return true;
    case kValueInt16: number = readAs<int16_t>(value); return true;
    case kValueUInt16: number = readAs<uint16_t>(value); return true;
    case kValueInt32: number = readAs<int32_t>(value); return true;
    case kValueUInt32: number = readAs<uint32_t>(value); return true;
    case kValueNumber:
    case kValueCurrency: number = readAs<double>(value); return true;
    // The number is left untouched for other types.
    default: return false;
  }
}

int16_t SummaryAccumulator::setSummaryField(SummaryFieldDefinition* field) {
  if (!field || !field->getSummarizedField()) return 0;
  summaryField_ = field;
  return 1;
}

void SummaryAccumulator::release() {
  if (refCount_ > 0) --refCount_;
  // A new accumulator starts at 0 references, so releasing one that was never referenced deletes
  // it too.
  if (refCount_ == 0) delete this;
}

int16_t SummaryAccumulator::addRecord(GroupController* controller, RecordBuffer* buffer) {
  GroupingRun* run = controller ? controller->getRun() : nullptr;
  if (!run || !summaryField_) return 0;
  const void* value = nullptr;
  if (!run->getFieldValueIn(buffer, summaryField_->getSummarizedField(), value)) return 0;
  if (!value) return 1;
  // Raised before accumulate runs; NumericExtremeAccumulator recognises the first value by a count
  // of 1.
  ++count_;
  return accumulate(controller, value);
}

int16_t SummaryAccumulator::summarizedType() const { return summaryField_->getSummarizedField()->getValueType(); }

uint16_t SummaryAccumulator::summarizedSize() const { return summaryField_->getSummarizedField()->getValueSize(); }

bool SummaryAccumulator::summarizesIntegers() const { return summaryField_->getSummarizedField()->isInteger() != 0; }

void SummaryAccumulator::giveScaled(double value, double& slot, const void*& result) const {
  result = nullptr;
  if (count_ == 0) return;
  // Integer results are brought to hundredths: a sum of 5 gives 500. The result points into the
  // caller's slot and lives only as long as that does.
  slot = summarizesIntegers() ? value * 100.0 : value;
  result = &slot;
}

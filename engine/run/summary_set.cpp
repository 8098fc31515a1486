/*
 * Makes one accumulator per summary field of its level, feeds records to them and finds results by
 * field. Until build has run the set is empty, so addRecord and attachTo succeed without effect
 * and getValue returns 0.
 */
#include "engine/run/summary_set.h"

#include <new>

#include "engine/foundation/pointer_array.h"
#include "engine/report/summary_field_definition.h"
#include "engine/run/group_level.h"
#include "engine/run/record_buffer.h"
#include "engine/run/summary_accumulators.h"

SummarySet::~SummarySet() { releaseAll(); }

void SummarySet::releaseAll() {
  for (uint16_t i = 0; i < accumulatorCount_; ++i) accumulators_[i]->release();
  delete[] accumulators_;
  accumulators_ = nullptr;
  accumulatorCount_ = 0;
}

int16_t SummarySet::build() {
  // Dropping the old accumulators first lets build run again on the same set.
  releaseAll();
  if (!level_) return 0;
  PointerArray fields(8, 8);
  level_->copySummaryFieldsTo(fields);
  if (fields.count() == 0) return 1;
  accumulators_ = new (std::nothrow) SummaryAccumulator*[fields.count()];
  if (!accumulators_) return 0;
  for (uint16_t i = 0; i < fields.count(); ++i) {
    SummaryAccumulator* accumulator = makeAccumulator(static_cast<SummaryFieldDefinition*>(fields.at(i)));
    // The count grows only once a slot is filled, so if the third of five fails, it stays at 2 and
    // releaseAll touches just those two.
    if (!accumulator) return 0;
    accumulator->addRef();
    accumulators_[accumulatorCount_++] = accumulator;
  }
  return 1;
}

int16_t SummarySet::addRecord(RecordBuffer* buffer) {
  GroupController* controller = level_ ? level_->getController() : nullptr;
  for (uint16_t i = 0; i < accumulatorCount_; ++i) {
    if (!accumulators_[i]->addRecord(controller, buffer)) return 0;
  }
  return 1;
}

int16_t SummarySet::attachTo(RecordBuffer* buffer) {
  for (uint16_t i = 0; i < accumulatorCount_; ++i) {
    accumulators_[i]->addRef();
    buffer->attachAccumulator(accumulators_[i]);
  }
  return 1;
}

int16_t SummarySet::getValue(const SummaryFieldDefinition* field, const void*& value) {
  value = nullptr;
  for (uint16_t i = 0; i < accumulatorCount_; ++i) {
    // The first match decides: its own return code is passed on.
    if (accumulators_[i]->getSummaryField() == field) return accumulators_[i]->getResult(value);
  }
  return 0;
}

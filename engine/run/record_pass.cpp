/*
 * Builds the grand totals from the controller's total level and looks up summary values, first
 * there and then in a record's own accumulators. Before prepare there are no totals, and
 * getSummaryValue has just the buffer to search.
 */
#include "engine/run/record_pass.h"

#include <new>

#include "engine/foundation/print_error.h"
#include "engine/run/group_controller.h"
#include "engine/run/record_buffer.h"
#include "engine/run/report_total_level.h"
#include "engine/run/summary_accumulator.h"
#include "engine/run/summary_set.h"

RecordPass::RecordPass(GroupController* controller, RunProgress* progress)
    : controller_(controller), progress_(progress) {}

RecordPass::~RecordPass() { delete totals_; }

SortManager* RecordPass::store() const { return controller_ ? controller_->getStore() : nullptr; }

int16_t RecordPass::prepare() {
  // Dropping the old totals first lets a pass be prepared again, and a failure below leaves no
  // earlier totals behind.
  delete totals_;
  totals_ = nullptr;
  if (!controller_ || !controller_->getTotalLevel()) return fail(kPrintInternalError);
  totals_ = new (std::nothrow) SummarySet(controller_->getTotalLevel());
  if (!totals_ || !totals_->build()) return fail(kPrintNotEnoughMemory);
  return 1;
}

int16_t RecordPass::getSummaryValue(const SummaryFieldDefinition* field, RecordBuffer* buffer, const void*& value) {
  value = nullptr;
  if (totals_ && totals_->getValue(field, value)) return 1;
  if (!buffer) return 0;
  const PointerArray& attached = buffer->getAccumulators();
  for (uint16_t i = 0; i < attached.count(); ++i) {
    auto* accumulator = static_cast<SummaryAccumulator*>(attached.at(i));
    // Fields are matched by pointer, so an equal definition at another address is not found.
    if (accumulator && accumulator->getSummaryField() == field) return accumulator->getResult(value);
  }
  return 0;
}

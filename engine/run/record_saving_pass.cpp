/*
 * Sends each record to the controller's store and to the grand totals through separate calls,
 * turning a missing store or missing totals into an internal error and keeping a store's own code
 * as the failure.
 */
#include "engine/run/record_saving_pass.h"

#include "engine/foundation/print_error.h"
#include "engine/run/buffer_store_transfer.h"
#include "engine/run/record_buffer.h"
#include "engine/run/sort_manager.h"
#include "engine/run/summary_set.h"

int16_t RecordSavingPass::addRecord(RecordBuffer* buffer) {
  if (!store()) return fail(kPrintInternalError);
  return checkStore(storeBufferRecord(store(), buffer));
}

int16_t RecordSavingPass::endOfRecords() {
  if (!store()) return fail(kPrintInternalError);
  return checkStore(store()->endOfRecords(0));
}

int16_t RecordSavingPass::addToTotals(RecordBuffer* buffer) {
  if (!totals_) return fail(kPrintInternalError);
  return totals_->addRecord(buffer) ? int16_t{1} : fail(kPrintInvalidSummaryField);
}

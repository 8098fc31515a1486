/*
 * Passes records through the grand totals into the store and reads them back in sequence. Store
 * results go through checkStore, and each step that needs the store fails when there is none.
 */
#include "engine/run/storing_pass.h"

#include "engine/foundation/print_error.h"
#include "engine/run/buffer_store_transfer.h"
#include "engine/run/group_controller.h"
#include "engine/run/record_buffer.h"
#include "engine/run/sort_manager.h"
#include "engine/run/summary_set.h"

int16_t StoringPass::prepareGroups() { return store() ? int16_t{1} : fail(kPrintInternalError); }

int16_t StoringPass::storeRecord(RecordBuffer* buffer) {
  if (!store()) return fail(kPrintInternalError);
  return checkStore(storeBufferRecord(store(), buffer));
}

int16_t StoringPass::addRecord(RecordBuffer* buffer) {
  // A record the totals refuse is never stored.
  if (!totals_ || !totals_->addRecord(buffer)) return fail(kPrintInvalidSummaryField);
  return storeRecord(buffer);
}

int16_t StoringPass::endStore(int16_t merge) {
  if (!store()) return fail(kPrintInternalError);
  return checkStore(store()->endOfRecords(merge));
}

int16_t StoringPass::endOfRecords() { return endStore(controller_->hasGroupSort()); }

int16_t StoringPass::readRecord(RecordBuffer* buffer) {
  if (!store()) return fail(kPrintInternalError);
  // Cleared before the read, so the previous record's marks do not carry over and the read can
  // still set the end state.
  buffer->setGroupsEnding(0);
  buffer->setState(kRecordOrdinary);
  return checkStore(readIntoBuffer(store(), buffer, false, 0));
}

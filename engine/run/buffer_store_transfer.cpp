/*
 * Moves records between buffer and store by handing over the pointer, without copying the data.
 */
#include "engine/run/buffer_store_transfer.h"

#include "engine/run/record_buffer.h"
#include "engine/run/sort_manager.h"
#include "platform/kernel/memory.h"

uint16_t storeBufferRecord(SortManager* store, RecordBuffer* buffer) {
  void* record = buffer->takeData();
  const uint16_t code = store->addRecord(record);
  if (code != kSortOk && record) buffer->setData(record);
  return code;
}

uint16_t readIntoBuffer(SortManager* store, RecordBuffer* buffer, bool byNumber, uint32_t n) {
  buffer->setData(nullptr);
  void* record = nullptr;
  int16_t got = 0;
  const uint16_t code = byNumber ? store->readRecord(n, &record, &got, 0) : store->readNextRecord(&record, &got, 0);
  if (code == kSortOk && got) {
    buffer->setData(record);
  } else {
    // Reached on an error and when no record came; whatever the store left in `record` is freed
    // here.
    plat::heapFree(record);
  }
  // An error does not count as the end of the records.
  if (code == kSortOk && !got) buffer->setState(kRecordNoMore);
  return code;
}

#pragma once
// Records between a record buffer and the run's store, in one place for
// every pass.
#include <cstdint>

class RecordBuffer;
class SortManager;

// The store takes the buffer's record; on failure the buffer keeps it (so it
// is freed with the buffer, never lost to a store that did not take it).
// The store's code.
uint16_t storeBufferRecord(SortManager* store, RecordBuffer* buffer);
// The store's next record (or, with `byNumber`, record n) replaces the
// buffer's; with none the buffer holds no record and its state is
// kRecordNoMore. The store's code.
uint16_t readIntoBuffer(SortManager* store, RecordBuffer* buffer, bool byNumber, uint32_t n);

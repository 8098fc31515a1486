/*
 * Releases what a batch owns, its reader and current record.
 */
#include "engine/run/sort_batch.h"

#include "engine/run/record_file_reader.h"
#include "platform/kernel/memory.h"

SortBatch::~SortBatch() {
  delete reader;
  plat::heapFree(currentRecord);
}

/*
 * Makes deep copies of a driver's data-file and index descriptions and frees them again. Each copy
 * starts as a plain assignment of the whole record; its pointers are then cleared and refilled one
 * at a time with the engine's own blocks. At every moment a pointer in the copy is therefore null
 * or owned, so a copy that fails halfway goes to the same free function as a complete one.
 */
#include "engine/database/phys_db_descriptions.h"

#include <cstring>

#include "engine/database/phys_db_conversions.h"
#include "platform/kernel/memory.h"

namespace {

// A zero-filled far-heap block; null when memory runs out or size is 0.
template <typename T>
T* allocZeroed(size_t count) {
  // A null result for size 0 looks like a failed allocation, so callers test the count first, as
  // in count == 0 || fields.
  if (count == 0) return nullptr;
  void* block = plat::heapAlloc(count * sizeof(T));
  if (block) std::memset(block, 0, count * sizeof(T));
  return static_cast<T*>(block);
}

// A heap copy of the text; a null text is no text. ok turns false when
// memory runs out. (The records are packed, so their members are assigned,
// never written through an address.)
char* copyText(const char* text, bool& ok) {
  // Once ok is false the remaining calls in a chain copy nothing, so a caller can make them all
  // and test ok once at the end.
  if (!text || !ok) return nullptr;
  const size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(plat::heapAlloc(size));
  if (!copy) {
    ok = false;
    return nullptr;
  }
  std::memcpy(copy, text, size);
  return copy;
}

bool copyFieldTexts(const PhysDbFieldRecord& from, PhysDbFieldRecord& to) {
  bool ok = true;
  to.name = copyText(from.name, ok);
  to.secondText = copyText(from.secondText, ok);
  return ok;
}

bool copyKeyFields(const PhysDbIndexRecord& from, PhysDbIndexRecord& to) {
  if (from.keyFieldCount == 0 || !from.keyFields) return true;
  auto* keyFields = allocZeroed<uint16_t>(from.keyFieldCount);
  // Stored before the test: on failure the record holds null here, never the driver's pointer.
  to.keyFields = keyFields;
  if (!keyFields) return false;
  std::memcpy(keyFields, from.keyFields, from.keyFieldCount * sizeof(uint16_t));
  return true;
}

bool copyIndexParts(const PhysDbIndexRecord& from, PhysDbIndexRecord& to) {
  bool ok = copyKeyFields(from, to);
  // When the key fields failed, ok enters these calls as false and the three texts stay null.
  to.keyExpression = copyText(from.keyExpression, ok);
  to.indexFileName = copyText(from.indexFileName, ok);
  to.indexName = copyText(from.indexName, ok);
  return ok;
}

// The record's values in the new form, whichever form the driver gave.
PhysDbIndexRecord indexValues(const PhysDbIndexInfo& info, uint16_t i, bool newRecords) {
  // The records pointer is untyped, and the cast decides the stride: indexing old records as new
  // ones would read from the wrong places.
  if (newRecords) return static_cast<const PhysDbIndexRecord*>(info.records)[i];
  return newIndexRecord(static_cast<const PhysDbIndexRecord10*>(info.records)[i]);
}

}  // namespace

PhysDbFileInfo* copyDataFileInfo(const PhysDbFileInfo& info) {
  auto* copy = allocZeroed<PhysDbFileInfo>(1);
  if (!copy) return nullptr;
  *copy = info;
  // The assignment brought over the driver's own pointers; they must go before anything can fail,
  // or the free function would release the driver's memory.
  copy->name = nullptr;
  copy->fields = nullptr;
  // A count without an array is taken as 0, so that the copy's count and array agree.
  const uint16_t count = info.fields ? info.fieldCount : 0;
  copy->fieldCount = count;
  copy->fields = allocZeroed<PhysDbFieldRecord>(count);
  bool ok = count == 0 || copy->fields;
  copy->name = copyText(info.name, ok);
  for (uint16_t i = 0; ok && i < count; ++i) {
    copy->fields[i] = info.fields[i];
    copy->fields[i].name = nullptr;
    copy->fields[i].secondText = nullptr;
    ok = copyFieldTexts(info.fields[i], copy->fields[i]);
  }
  if (ok) return copy;
  freeDataFileInfoCopy(copy);
  return nullptr;
}

void freeDataFileInfoCopy(PhysDbFileInfo* copy) {
  if (!copy) return;
  // The array began zero-filled, so records that a failed copy never reached hold null texts. The
  // texts go before the array that holds their addresses.
  for (uint16_t i = 0; copy->fields && i < copy->fieldCount; ++i) {
    plat::heapFree(copy->fields[i].name);
    plat::heapFree(copy->fields[i].secondText);
  }
  plat::heapFree(copy->fields);
  plat::heapFree(copy->name);
  plat::heapFree(copy);
}

PhysDbIndexInfo* copyDataFileIndexInfo(const PhysDbIndexInfo& info, bool newRecords) {
  auto* copy = allocZeroed<PhysDbIndexInfo>(1);
  if (!copy) return nullptr;
  *copy = info;
  const uint16_t count = info.records ? info.indexCount : 0;
  copy->indexCount = count;
  auto* records = allocZeroed<PhysDbIndexRecord>(count);
  copy->records = records;
  bool ok = count == 0 || records;
  for (uint16_t i = 0; ok && i < count; ++i) {
    // A separate value, because it must keep the driver's pointers as the source while those in
    // records[i] are cleared.
    const PhysDbIndexRecord from = indexValues(info, i, newRecords);
    records[i] = from;
    records[i].keyFields = nullptr;
    records[i].keyExpression = nullptr;
    records[i].indexFileName = nullptr;
    records[i].indexName = nullptr;
    ok = copyIndexParts(from, records[i]);
  }
  if (ok) return copy;
  freeDataFileIndexInfoCopy(copy);
  return nullptr;
}

void freeDataFileIndexInfoCopy(PhysDbIndexInfo* copy) {
  if (!copy) return;
  // The cast holds for copies only: their records have the new form whatever the driver gave.
  auto* records = static_cast<PhysDbIndexRecord*>(copy->records);
  for (uint16_t i = 0; records && i < copy->indexCount; ++i) {
    plat::heapFree(records[i].keyFields);
    plat::heapFree(records[i].keyExpression);
    plat::heapFree(records[i].indexFileName);
    plat::heapFree(records[i].indexName);
  }
  plat::heapFree(records);
  plat::heapFree(copy);
}

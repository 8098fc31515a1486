#pragma once
// The records of a report's database definition (tables, fields, placements,
// indexes, file links and their link fields) are plain data in zero-filled
// sized blocks, reached by the blocks' 32-bit handles of the engine-wide
// handle table; 0 is the null handle of every kind. These helpers make, lock
// and free such a record. Locking the null handle (or a handle that is not a
// live block of the record's size) answers 264 "Internal error."; unlocking
// does nothing, but callers still pair every lock with an unlock.
#include <cstdint>
#include <type_traits>

#include "engine/database/driver_status.h"
#include "engine/foundation/sized_block.h"
#include "platform/kernel/handle_table.h"

using DefinitionHandle = plat::Handle32;
constexpr DefinitionHandle kNullDefinition = 0;

// The records hold handles and pointers at their natural alignment, so they
// live in zero-filled heap blocks of their own (a sized block's data lies
// after its 2-byte length word), each registered in the engine-wide handle
// table. A block knows its length, checked on every lock.

// A new zero-filled block of `length` bytes: 0, or 257 with the null handle.
int16_t allocDefinition(DefinitionHandle& handle, uint32_t length);
// Frees the block and sets the null handle; the null handle stays as it is.
void freeDefinition(DefinitionHandle& handle);
// The block's length; 0 for the null handle or one that is not live.
uint32_t definitionLength(DefinitionHandle handle);
// The block's data, or null.
void* definitionData(DefinitionHandle handle);

template <typename Record>
int16_t lockDefinitionRecord(DefinitionHandle handle, Record*& record) {
  static_assert(std::is_trivially_copyable_v<Record>);
  record = nullptr;
  if (definitionLength(handle) < sizeof(Record)) return kDbInternalError;
  record = static_cast<Record*>(definitionData(handle));
  return record ? 0 : kDbInternalError;
}

inline int16_t unlockDefinitionRecord(DefinitionHandle) { return 0; }

// A new zero-filled record: 0, or 257 with the null handle.
template <typename Record>
int16_t newDefinitionRecord(DefinitionHandle& handle) {
  return allocDefinition(handle, sizeof(Record));
}

// An array of count items in a block of its own; count 0 gives the null
// handle and 0. 257 when it cannot be had; the length is computed in 32
// bits, so it never wraps.
template <typename Item>
int16_t newDefinitionArray(DefinitionHandle& handle, uint32_t count) {
  handle = kNullDefinition;
  if (count == 0) return 0;
  return allocDefinition(handle, count * static_cast<uint32_t>(sizeof(Item)));
}

// The items of an array block, or null; count is what the block can hold.
template <typename Item>
Item* definitionArray(DefinitionHandle handle, uint32_t& count) {
  count = definitionLength(handle) / sizeof(Item);
  return static_cast<Item*>(definitionData(handle));
}

// The first `declared` items of an array block, cut to what the block holds
// (a count and its array may come apart in a damaged definition).
template <typename Item>
Item* definitionItems(DefinitionHandle handle, uint16_t declared, uint16_t& count) {
  uint32_t room = 0;
  Item* items = definitionArray<Item>(handle, room);
  count = declared <= room ? declared : static_cast<uint16_t>(room);
  return items;
}

// Frees every record an array of handles holds, then the array.
inline void freeHandleArray(DefinitionHandle& array, void (*freeRecord)(DefinitionHandle&)) {
  uint32_t room = 0;
  DefinitionHandle* records = definitionArray<DefinitionHandle>(array, room);
  for (uint32_t i = 0; i < room; ++i) freeRecord(records[i]);
  freeDefinition(array);
}

// Lists of records joined by their `next` handles.

// Appends the record at the end (an empty list takes it as its head).
template <typename Record>
int16_t appendDefinitionRecord(DefinitionHandle& head, DefinitionHandle handle) {
  DefinitionHandle* link = &head;
  while (*link != kNullDefinition) {
    Record* record = nullptr;
    const DefinitionHandle current = *link;
    if (int16_t error = lockDefinitionRecord(current, record)) return error;
    link = &record->next;
    unlockDefinitionRecord(current);
  }
  *link = handle;
  return 0;
}

// Takes the record out of the list; found is false when it is not in it.
template <typename Record>
int16_t unlinkDefinitionRecord(DefinitionHandle& head, DefinitionHandle handle, bool& found) {
  found = false;
  DefinitionHandle* link = &head;
  while (handle != kNullDefinition && *link != kNullDefinition) {
    Record* record = nullptr;
    if (int16_t error = lockDefinitionRecord(*link, record)) return error;
    if (*link == handle) {
      *link = record->next;
      record->next = kNullDefinition;
      found = true;
      return 0;
    }
    link = &record->next;
  }
  return 0;
}

template <typename Record>
int16_t countDefinitionRecords(DefinitionHandle head, uint16_t& count) {
  count = 0;
  for (DefinitionHandle h = head; h != kNullDefinition; ++count) {
    Record* record = nullptr;
    if (int16_t error = lockDefinitionRecord(h, record)) return error;
    h = record->next;
  }
  return 0;
}

// The n-th record (from 0); found is false beyond the end.
template <typename Record>
int16_t nthDefinitionRecord(DefinitionHandle head, uint16_t n, bool& found, DefinitionHandle& handle) {
  found = false;
  handle = kNullDefinition;
  DefinitionHandle h = head;
  for (uint16_t i = 0; h != kNullDefinition && i < n; ++i) {
    Record* record = nullptr;
    if (int16_t error = lockDefinitionRecord(h, record)) return error;
    h = record->next;
  }
  found = h != kNullDefinition;
  handle = h;
  return 0;
}

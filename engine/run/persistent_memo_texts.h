#pragma once
// The value lists of the run's record buffers: which fields they hold, and
// the texts of a record's persistent memos, read from the database (the
// record keeps what names each memo in its table) or from the store the run
// reads its records from.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/foundation/print_error.h"
#include "engine/run/sort_manager.h"

class Database;
class PointerArray;
class RecordBuffer;

// Gives every buffer that has none its value lists: a memo holder for each
// persistent memo field among the run's memo fields and a component holder
// for each placed field among its components that prints on several lines.
// False when memory runs out.
bool makeRecordValueLists(std::span<RecordBuffer* const> buffers, const PointerArray& memoFields,
                          const PointerArray& components);

// The texts of the record's persistent memos whose presence bit is set (the
// others get none): from the store when one is given (397 when it cannot
// read them), else from the database (its codes mapped).
PrintError fetchPersistentMemoTexts(RecordBuffer& buffer, uint16_t recordLength, SortManager* store,
                                    Database* database);

// Fills each holder of the list whose field's presence bit is set in the
// record (the database's bitmap at its start) with the field's text from the
// database; the others get none. Serves records and the constant part. 397
// when a field's place lies outside the record; the database's codes mapped.
PrintError fetchMemoHolderTexts(const PointerArray& holders, const uint8_t* record, uint16_t recordLength,
                                Database* database);

// A copy of the buffer's record goes to the store with its memo texts: the
// store writes them to its memo file and keeps their places in the copy's
// memo slots (the buffer's record keeps what names its memos in their
// table). The store's code; 641 when the copy cannot be made.
uint16_t addRecordWithMemos(SortManager& store, const RecordBuffer& buffer, uint16_t recordLength);

// The buffer's memo list as the store takes and gives memos: each field's
// slot and presence bit, with the holder's text (owned by the holder).
std::vector<SortMemoField> storeMemoFields(const RecordBuffer& buffer);

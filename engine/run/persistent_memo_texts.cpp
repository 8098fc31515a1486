/*
 * Builds the value lists of record buffers, fills their memo holders from the database or the sort
 * store, and sends records with their memo texts to the store. makeRecordValueLists has to run
 * first, since fetchPersistentMemoTexts fills the holders it creates and does nothing for a buffer
 * without them. storeMemoFields turns those holders into the list the store works with, both when
 * addRecordWithMemos writes a record and when readFromStore reads one back.
 */
#include "engine/run/persistent_memo_texts.h"

#include <cstring>

#include "engine/database/database_read_service.h"
#include "engine/foundation/field_value_type.h"
#include "engine/report/database_field_definition.h"
#include "engine/report/placed/field_in_report.h"
#include "engine/run/memo_value_holder.h"
#include "engine/run/presence_bitmap.h"
#include "engine/run/record_buffer.h"
#include "engine/run/record_source_errors.h"
#include "platform/kernel/memory.h"

namespace {

// A persistent memo's slot in the store's record: the first 32 bits of its
// value, which the store overwrites with the memo's place in its memo file.
constexpr uint32_t kMemoSlotSize = 4;

bool isPersistentMemo(const FieldDefinition* field) {
  return field->isDatabaseField() && field->getValueType() == kValuePersistentMemo;
}

}  // namespace

bool makeRecordValueLists(std::span<RecordBuffer* const> buffers, const PointerArray& memoFields,
                          const PointerArray& components) {
  bool missing = false;
  for (const RecordBuffer* buffer : buffers) missing = missing || (buffer && !buffer->hasValueLists());
  if (!missing) return true;
  PointerArray memos{8, 8};
  PointerArray multiLine{8, 8};
  for (int i = 0; i < memoFields.count(); ++i) {
    auto* field = static_cast<FieldDefinition*>(memoFields.at(i));
    if (isPersistentMemo(field)) memos.add(field);
  }
  for (int i = 0; i < components.count(); ++i) {
    auto* placed = dynamic_cast<FieldInReport*>(components.at(i));
    if (placed && placed->wrapsText()) multiLine.add(placed);
  }
  bool made = true;
  // A buffer that fails does not stop the loop: the others still get their lists, and the result
  // is false.
  for (RecordBuffer* buffer : buffers) {
    if (buffer && !buffer->hasValueLists() && !buffer->makeValueLists(memos, multiLine)) made = false;
  }
  // memoFields and components still hold these pointers, so the temporary arrays let go of them
  // before they are destroyed.
  memos.detachAll();
  multiLine.detachAll();
  return made;
}

// One entry for each holder, in holder order and with none skipped: readFromStore hands texts back
// by the same index.
std::vector<SortMemoField> storeMemoFields(const RecordBuffer& buffer) {
  std::vector<SortMemoField> memos;
  const PointerArray& holders = buffer.memoHolders();
  for (int i = 0; i < holders.count(); ++i) {
    auto* holder = static_cast<MemoValueHolder*>(holders.at(i));
    SortMemoField memo;
    memo.presentBit = holder->field()->getRecordPosition(memo.slotOffset);
    memo.text = const_cast<char*>(holder->text());
    memos.push_back(memo);
  }
  return memos;
}

uint16_t addRecordWithMemos(SortManager& store, const RecordBuffer& buffer, uint16_t recordLength) {
  if (!buffer.getData() || recordLength == 0) return kSortOk;
  // The store takes records of its own size whole.
  if (store.recordSize() != 0 && store.recordSize() != recordLength) return kSortCannotWrite;
  void* copy = plat::heapAlloc(recordLength);
  if (!copy) return kSortNoMemory;
  std::memcpy(copy, buffer.getData(), recordLength);
  std::vector<SortMemoField> memos = storeMemoFields(buffer);
  const uint16_t code = store.addRecord(copy, memos);
  // The store takes the copy only when it succeeds.
  plat::heapFree(copy);
  return code;
}

namespace {

PrintError readFromStore(RecordBuffer& buffer, uint16_t recordLength, SortManager& store) {
  // Cleared before the list is built, so that no old text is listed and handed back to its holder
  // below.
  buffer.clearMemoTexts();
  std::vector<SortMemoField> memos = storeMemoFields(buffer);
  // A slot outside the record (a saved layout that does not fit) would be
  // read from bytes beyond it.
  for (const SortMemoField& memo : memos) {
    // In a record of 20 bytes a slot at 16 just fits, since 16 + 4 is 20, and one at 17 fails;
    // presence bit 159 lies in byte 19, the last, and 160 fails.
    if (uint32_t{memo.slotOffset} + kMemoSlotSize > recordLength || memo.presentBit / 8u >= recordLength) {
      return kPrintFileIoError;
    }
  }
  const uint16_t code = store.readMemos(buffer.getData(), memos);
  // The holders take every text the store read, also when a later one failed.
  const PointerArray& holders = buffer.memoHolders();
  for (size_t i = 0; i < memos.size(); ++i) {
    static_cast<MemoValueHolder*>(holders.at(static_cast<int>(i)))->setText(memos[i].text);
  }
  return code == kSortOk ? kPrintOk : kPrintFileIoError;
}

}  // namespace

PrintError fetchMemoHolderTexts(const PointerArray& holders, const uint8_t* record, uint16_t recordLength,
                                Database* database) {
  for (int i = 0; i < holders.count(); ++i) {
    auto* holder = static_cast<MemoValueHolder*>(holders.at(i));
    // Emptied before the checks, so that a clear presence bit or an error leaves no text of an
    // earlier record here.
    holder->setText(nullptr);
    FieldDefinition* field = holder->field();
    uint16_t offset = 0;
    const uint16_t bit = field->getRecordPosition(offset);
    if (uint32_t{offset} + field->getValueSize() > recordLength) return kPrintFileIoError;
    // The database's bitmap lies at the start of its part.
    if (!presenceBitIsSet(record, recordLength, 0, bit)) continue;
    char* text = nullptr;
    const FieldHandle handle = static_cast<DatabaseFieldDefinition*>(field)->getFieldHandle();
    if (PrintError code = mapDatabaseError(fetchPersistentMemoText(database, handle, record, text))) {
      // The holder takes a text only after success, so whatever a failed fetch left is freed here.
      plat::heapFree(text);
      return code;
    }
    holder->setText(text);
  }
  return kPrintOk;
}

PrintError fetchPersistentMemoTexts(RecordBuffer& buffer, uint16_t recordLength, SortManager* store,
                                    Database* database) {
  if (buffer.memoHolders().count() == 0 || !buffer.getData()) return kPrintOk;
  // A record from the store is not looked up in the database: its memo slots hold places in the
  // memo file, not what names the memo in its table.
  if (store) return readFromStore(buffer, recordLength, *store);
  return fetchMemoHolderTexts(buffer.memoHolders(), static_cast<const uint8_t*>(buffer.getData()), recordLength,
                              database);
}

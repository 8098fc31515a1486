// Persistent memo texts between a record buffer and a store: a record goes
// to the store with its memos (written to the store's memo file, their
// places in the stored record's memo slots) and a record read back gets
// them again; a memo whose presence bit is clear has no text either way.
#include "engine/run/persistent_memo_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/foundation/field_value_type.h"
#include "engine/run/memo_value_holder.h"
#include "engine/run/record_buffer.h"
#include "engine/run/sort_manager.h"
#include "platform/kernel/memory.h"
#include "tests/run/sort_fixture.h"
#include "tests/run/value_field.h"
#include "tests/support/temp_platform.h"

namespace {

using namespace sorttest;

// The memo's presence bit in the test record.
constexpr uint16_t kMemoBit = 2;

char* heapText(const std::string& text) {
  auto* copy = static_cast<char*>(plat::heapAlloc(text.size() + 1));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

class PersistentMemoTextsTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    memo.setRecordPosition(kMemoBit, kMemoSlot);
    PointerArray memos{8, 8};
    memos.add(&memo);
    const PointerArray none{8, 8};
    for (RecordBuffer* buffer : {&written, &read}) ASSERT_TRUE(buffer->makeValueLists(memos, none));
    memos.detachAll();
  }

  // The buffer holds the test record with its memo's presence bit as given
  // and the text in its holder.
  void hold(RecordBuffer& buffer, bool present, const std::string& text, uint32_t sequence) {
    TestRecord r;
    r.hasMemo = present;
    r.sequence = sequence;
    buffer.setData(heapRecord(recordBytes(r)));
    buffer.memoHolderFor(&memo)->setText(heapText(text));
  }

  runtest::ValueField memo{kValuePersistentMemo, 8};
  FakeSavedData report;
  RecordBuffer written;
  RecordBuffer read;
};

TEST_F(PersistentMemoTextsTest, MemoTextsGoToTheStoreWithTheRecordAndComeBack) {
  SortManagerSettings settings;
  settings.report = &report;
  settings.recordSize = kRecordSize;
  settings.memoFieldCount = 1;
  settings.sequenceOffset = kSequenceOffset;
  SortManager store(settings);
  ASSERT_EQ(store.setSortOrder(SortSpec{}, nullptr), kSortOk);
  const std::string longText = "First line\r\nsecond line " + std::string(3000, 'x');
  struct Case {
    bool present;
    std::string text;
  } cases[] = {{true, longText}, {false, "not present"}, {true, ""}};
  uint32_t sequence = 0;
  for (const Case& c : cases) {
    hold(written, c.present, c.text, sequence++);
    ASSERT_EQ(addRecordWithMemos(store, written, kRecordSize), kSortOk);
  }
  // The record stays the buffer's, its memo slot as it was.
  EXPECT_EQ(getLong(static_cast<uint8_t*>(written.getData()) + kMemoSlot), 0u);
  EXPECT_EQ(addRecordWithMemos(store, written, kRecordSize - 1), kSortCannotWrite);
  ASSERT_EQ(store.endOfRecords(0), kSortOk);
  ASSERT_EQ(store.startReading(), kSortOk);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 10));
    void* record = nullptr;
    int16_t got = 0;
    ASSERT_EQ(store.readNextRecord(&record, &got, 0), kSortOk);
    ASSERT_EQ(got, 1);
    read.setData(record);
    read.memoHolderFor(&memo)->setText(heapText("left over"));
    ASSERT_EQ(fetchPersistentMemoTexts(read, kRecordSize, &store, nullptr), kPrintOk);
    const char* text = read.memoHolderFor(&memo)->text();
    if (c.present) {
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(std::string(text), c.text);
    } else {
      EXPECT_EQ(text, nullptr);
    }
  }
  // A memo slot beyond a shorter record is not read.
  EXPECT_EQ(fetchPersistentMemoTexts(read, kMemoSlot + 2, &store, nullptr), kPrintFileIoError);
}

}  // namespace

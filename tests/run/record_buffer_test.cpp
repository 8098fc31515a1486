// A record buffer: resetting it frees its record and grid, releases the
// accumulators attached to it and leaves an ordinary record; its value lists
// keep a record's persistent memo texts.
#include <gtest/gtest.h>

#include "engine/report/crosstab/crosstab_grid.h"
#include <cstring>

#include "engine/foundation/field_value_type.h"
#include "engine/run/memo_value_holder.h"
#include "engine/run/record_buffer.h"
#include "engine/run/summary_accumulator.h"
#include "platform/kernel/memory.h"
#include "tests/run/value_field.h"

namespace {

// An accumulator that says when it goes.
class WatchedAccumulator : public SummaryAccumulator {
 public:
  explicit WatchedAccumulator(bool& gone) : gone_(gone) {}
  ~WatchedAccumulator() override { gone_ = true; }
  int16_t getResult(const void*& result) override {
    result = nullptr;
    return 1;
  }
  int16_t accumulate(GroupController*, const void*) override { return 1; }

 private:
  bool& gone_;
};

TEST(RecordBufferTest, ResetFreesTheRecordAndGridAndReleasesTheAccumulators) {
  bool kept = false;
  bool attachedOnly = false;
  auto* shared = new WatchedAccumulator(kept);
  shared->addRef();  // the summary set's reference
  shared->addRef();  // the buffer's
  auto* own = new WatchedAccumulator(attachedOnly);
  own->addRef();
  {
    RecordBuffer buffer;
    buffer.setData(plat::heapAlloc(32));
    buffer.setData(plat::heapAlloc(16));  // the first is freed
    buffer.setState(kRecordEndsGroups);
    buffer.setGroupsEnding(2);
    buffer.setCrossTabResult(new CrossTabGrid(2, 2));
    buffer.attachAccumulator(shared);
    buffer.attachAccumulator(own);

    buffer.resetRecordBuffer();
    EXPECT_EQ(buffer.getData(), nullptr);
    EXPECT_EQ(buffer.getState(), kRecordOrdinary);
    EXPECT_EQ(buffer.getGroupsEnding(), 0);
    EXPECT_EQ(buffer.getCrossTabResult(), nullptr);
    EXPECT_EQ(buffer.getAccumulators().count(), 0);
    EXPECT_TRUE(attachedOnly) << "its last reference was the buffer's";
    EXPECT_FALSE(kept);

    // A record handed on is no longer the buffer's; one left is freed with it.
    void* record = plat::heapAlloc(8);
    buffer.setData(record);
    EXPECT_EQ(buffer.takeData(), record);
    EXPECT_EQ(buffer.getData(), nullptr);
    plat::heapFree(record);
    buffer.setData(plat::heapAlloc(8));
    buffer.setCrossTabResult(new CrossTabGrid(1, 1));
  }
  shared->release();
  EXPECT_TRUE(kept);
}

char* heapText(const char* text) {
  auto* copy = static_cast<char*>(plat::heapAlloc(std::strlen(text) + 1));
  std::strcpy(copy, text);
  return copy;
}

// One holder per memo field; a reset leaves the texts, clearing frees them;
// at the end of the records the last record takes the texts the empty next
// buffer holds, and keeps its own where that one holds none.
TEST(RecordBufferTest, MemoTextsStayWithTheirRecordUntilCleared) {
  runtest::ValueField first(kValuePersistentMemo, 8);
  runtest::ValueField second(kValuePersistentMemo, 8);
  PointerArray memos{8, 8};
  memos.add(&first);
  memos.add(&second);
  const PointerArray none{8, 8};
  RecordBuffer current;
  RecordBuffer next;
  ASSERT_TRUE(current.makeValueLists(memos, none));
  ASSERT_TRUE(next.makeValueLists(memos, none));
  memos.detachAll();
  ASSERT_EQ(current.memoHolders().count(), 2);
  current.memoHolderFor(&first)->setText(heapText("mine"));
  current.memoHolderFor(&second)->setText(heapText("old"));
  current.resetRecordBuffer();
  EXPECT_STREQ(current.memoHolderFor(&first)->text(), "mine");

  next.memoHolderFor(&second)->setText(heapText("new"));
  current.takeMemoTextsFrom(next);
  EXPECT_STREQ(current.memoHolderFor(&first)->text(), "mine");
  EXPECT_STREQ(current.memoHolderFor(&second)->text(), "new");
  EXPECT_EQ(next.memoHolderFor(&second)->text(), nullptr);

  current.clearMemoTexts();
  EXPECT_EQ(current.memoHolderFor(&first)->text(), nullptr);
  EXPECT_EQ(current.memoHolderFor(&second)->text(), nullptr);
  runtest::ValueField other(kValuePersistentMemo, 8);
  EXPECT_EQ(current.memoHolderFor(&other), nullptr);
}

}  // namespace

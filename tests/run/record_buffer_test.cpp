// A record buffer: resetting it frees its record and grid, releases the
// accumulators attached to it and leaves an ordinary record.
#include <gtest/gtest.h>

#include "engine/report/crosstab/crosstab_grid.h"
#include "engine/run/record_buffer.h"
#include "engine/run/summary_accumulator.h"
#include "platform/kernel/memory.h"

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

}  // namespace

// The low-memory reserve: a failed heap allocation releases it and is tried
// once more; a later free makes it again, once memory allows.
#include <gtest/gtest.h>

#include "engine/foundation/memory_reserve.h"
#include "platform/kernel/memory.h"

namespace {

class MemoryReserveTest : public ::testing::Test {
 protected:
  // Both settings outlast a test. The pending failure is turned off before the reserve goes.
  void TearDown() override {
    plat::setAllocationFailure(-1);
    destroyMemoryReserve();
  }
};

TEST_F(MemoryReserveTest, AFailedAllocationReleasesTheReserveAndAFreeMakesItAgain) {
  ASSERT_TRUE(createMemoryReserve());
  // Only one allocation fails: the first try fails and releases the reserve, and the second try
  // succeeds.
  plat::setAllocationFailure(0);
  void* block = plat::heapAlloc(100);
  ASSERT_NE(block, nullptr) << "tried again after the reserve was released";
  EXPECT_FALSE(isMemoryReserveHeld());
  plat::heapFree(block);
  EXPECT_TRUE(isMemoryReserveHeld()) << "a free makes the reserve again";

  // The same for a block that grows.
  block = plat::heapAlloc(16);
  // Set after the small block is made, so that the failure strikes the growth and not the block.
  plat::setAllocationFailure(0);
  void* grown = plat::heapRealloc(block, 4096);
  ASSERT_NE(grown, nullptr);
  EXPECT_FALSE(isMemoryReserveHeld());
  plat::heapFree(grown);
  EXPECT_TRUE(isMemoryReserveHeld());
}

TEST_F(MemoryReserveTest, WhileMemoryStaysShortTheReserveIsGoneAndAllocationsFail) {
  ASSERT_TRUE(createMemoryReserve());
  void* kept = plat::heapAlloc(32);
  // With true the failure lasts, so the retry after the release fails as well.
  plat::setAllocationFailure(0, true);
  EXPECT_EQ(plat::heapAlloc(100), nullptr);
  EXPECT_FALSE(isMemoryReserveHeld());
  EXPECT_EQ(plat::heapAlloc(100), nullptr) << "no second reserve to release";
  plat::heapFree(kept);
  EXPECT_FALSE(isMemoryReserveHeld()) << "not made while memory is short";
  plat::setAllocationFailure(-1);
  // Freeing null is enough to have the reserve made again.
  plat::heapFree(nullptr);
  EXPECT_TRUE(isMemoryReserveHeld());
}

TEST_F(MemoryReserveTest, WithoutTheReserveAFailedAllocationFails) {
  // No reserve was created here, so there is nothing to release, and the failure must not create
  // one.
  plat::setAllocationFailure(0);
  EXPECT_EQ(plat::heapAlloc(100), nullptr);
  EXPECT_FALSE(isMemoryReserveHeld());
}

}  // namespace

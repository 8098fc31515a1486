/*
 * Checks the handle table and the global and heap memory calls built in the 16-bit Windows style,
 * including stale handles and forced allocation failures. The failure and free-space settings
 * outlast a single call, so each test that changes them switches them off again before it ends.
 */
#include <gtest/gtest.h>

#include "platform/kernel/handle_table.h"
#include "platform/kernel/memory.h"
#include "tests/support/temp_platform.h"

namespace {

using ovqtest::TempPlatform;

class KernelMemory : public TempPlatform {};

TEST_F(KernelMemory, FreedHandleIsRefusedEvenWhenItsSlotIsReused) {
  int a = 1, b = 2;
  plat::Handle32 first = plat::registerHandle(&a, plat::HandleKind::Object);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(plat::lookupHandle(first, plat::HandleKind::Object), &a);
  EXPECT_EQ(plat::lookupHandle(first, plat::HandleKind::GlobalMemory), nullptr);
  EXPECT_TRUE(plat::releaseHandle(first));
  EXPECT_FALSE(plat::releaseHandle(first));
  // Registered right after the release so that the freed slot can be taken again. The new handle
  // must still differ, or the stale one would reach b.
  plat::Handle32 second = plat::registerHandle(&b, plat::HandleKind::Object);
  EXPECT_NE(second, first);
  EXPECT_EQ(plat::lookupHandle(first, plat::HandleKind::Any), nullptr);
  EXPECT_EQ(plat::lookupHandle(second, plat::HandleKind::Any), &b);
  plat::releaseHandle(second);
  EXPECT_EQ(plat::lookupHandle(0, plat::HandleKind::Any), nullptr);
}

TEST_F(KernelMemory, GlobalBlocksGrowZeroedAndFreeOnce) {
  plat::GlobalHandle h = plat::globalAlloc(plat::kMemMoveable, 4);
  ASSERT_NE(h, 0u);
  auto* p = static_cast<unsigned char*>(plat::globalLock(h));
  ASSERT_NE(p, nullptr);
  p[0] = 7;
  EXPECT_TRUE(plat::globalUnlock(h));
  // The one lock is already undone, so a further unlock answers false.
  EXPECT_FALSE(plat::globalUnlock(h));
  ASSERT_EQ(plat::globalReAlloc(h, 64, plat::kMemMoveable), h);
  // The handle survives the resize but the address may not, so the block is locked again before it
  // is read.
  p = static_cast<unsigned char*>(plat::globalLock(h));
  EXPECT_EQ(p[0], 7);
  // Bytes 4 to 63 are the added ones. Bytes 1 to 3 were never set and are left out.
  for (int i = 4; i < 64; ++i) EXPECT_EQ(p[i], 0) << i;
  plat::globalUnlock(h);
  EXPECT_EQ(plat::globalSize(h), 64u);
  EXPECT_EQ(plat::globalFree(h), 0u);
  // Zero means success; a failed free hands the handle back.
  EXPECT_EQ(plat::globalFree(h), h);
  EXPECT_EQ(plat::globalLock(h), nullptr);
}

TEST_F(KernelMemory, AllocationFailureInjection) {
  // The number says how many allocations still succeed: one works, the second fails, the third
  // works again.
  plat::setAllocationFailure(1);
  void* ok = plat::heapAlloc(8);
  EXPECT_NE(ok, nullptr);
  EXPECT_EQ(plat::heapAlloc(8), nullptr);
  void* again = plat::heapAlloc(8);  // one-shot failure
  EXPECT_NE(again, nullptr);
  // With true the failure lasts until it is switched off, and it hits global and heap allocations
  // alike.
  plat::setAllocationFailure(0, true);
  EXPECT_EQ(plat::globalAlloc(0, 8), 0u);
  EXPECT_EQ(plat::heapAlloc(8), nullptr);
  plat::setAllocationFailure(-1);
  plat::heapFree(ok);
  plat::heapFree(again);
}

TEST_F(KernelMemory, FreeSpaceFigureIsSettable) {
  plat::setFreeSpace(499999);
  EXPECT_EQ(plat::getFreeSpace(), 499999u);
  plat::clearFreeSpaceSetting();
  EXPECT_GT(plat::getFreeSpace(), 0u);
}

}  // namespace

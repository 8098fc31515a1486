#pragma once
// Global memory blocks with handles, the far heap, and the free-space figure.
// Both allocators can be told to fail, so that the engine's out-of-memory
// paths can be tested.
#include <cstddef>
#include <cstdint>

#include "platform/kernel/handle_table.h"

namespace plat {

using GlobalHandle = Handle32;

// Allocation flags, as the engine passes them.
constexpr uint16_t kMemFixed = 0x0000;
constexpr uint16_t kMemMoveable = 0x0002;
constexpr uint16_t kMemZeroInit = 0x0040;
constexpr uint16_t kMemShare = 0x2000;

// A new block of size bytes (always zero-filled); 0 when it cannot be had.
GlobalHandle globalAlloc(uint16_t flags, uint32_t size);
// Resizes the block; the new bytes are zero. The handle stays the same; 0 on
// failure, leaving the block as it was.
GlobalHandle globalReAlloc(GlobalHandle handle, uint32_t size, uint16_t flags);
// The block's data and one more lock; null for a bad handle.
void* globalLock(GlobalHandle handle);
// One lock less; false when the block was not locked or the handle is bad.
bool globalUnlock(GlobalHandle handle);
uint32_t globalSize(GlobalHandle handle);
uint16_t globalLockCount(GlobalHandle handle);
// Frees the block: 0 on success, the handle itself when it was bad.
GlobalHandle globalFree(GlobalHandle handle);
uint32_t liveGlobalBlocks();

// The far heap: plain memory that can be made to fail.
void* heapAlloc(size_t size);
void* heapRealloc(void* block, size_t size);
void heapFree(void* block);

// What a program does when the far heap runs short (at most one handler):
// `release` frees memory it kept back for the case and answers whether it
// did, and the failed allocation is then tried once more; `freed` hears of
// every free, after it. Null removes the handler.
struct HeapShortageHandler {
  bool (*release)() = nullptr;
  void (*freed)() = nullptr;
};
void setHeapShortageHandler(const HeapShortageHandler* handler);

// Free global memory in bytes: the setting when one is given, else what the
// machine has available, capped at 32 bits.
uint32_t getFreeSpace();
void setFreeSpace(uint32_t bytes);
void clearFreeSpaceSetting();

// Failure injection for both allocators: after `successes` more successful
// allocations, the next one fails; with `persistent` every later one fails
// too. A negative count switches failures off.
void setAllocationFailure(long successes, bool persistent = false);
// Hands out one allocation's permission; false when it must fail.
bool allocationAllowed();

}  // namespace plat

/*
 * Provides movable memory blocks reached by handle, a plain heap, and a figure for free memory. A
 * global handle leads to a small GlobalBlock record that points to the bytes, so the bytes can
 * move while the handle stays the same. Both kinds of allocation first ask allocationAllowed,
 * which lets a test make them fail at a chosen point. The heap calls can also ask a shortage
 * handler to release memory and then try once more.
 */
#include "platform/kernel/memory.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace plat {
namespace {

struct GlobalBlock {
  unsigned char* data;
  uint32_t size;
  uint16_t flags;
  uint16_t locks;
};

struct Failure {
  // Allocations still to succeed before one fails; -1 means no failure is planned.
  long successes = -1;
  bool persistent = false;
  bool tripped = false;
};

Failure& failure() {
  static Failure f;
  return f;
}

struct FreeSpace {
  bool set = false;
  uint32_t bytes = 0;
};

FreeSpace& freeSpace() {
  static FreeSpace f;
  return f;
}

uint32_t& liveBlocks() {
  static uint32_t n = 0;
  return n;
}

GlobalBlock* blockOf(GlobalHandle handle) {
  return static_cast<GlobalBlock*>(lookupHandle(handle, HandleKind::GlobalMemory));
}

}  // namespace

bool allocationAllowed() {
  Failure& f = failure();
  // A persistent failure that has struck stays until setAllocationFailure is called again.
  if (f.tripped) return false;
  if (f.successes < 0) return true;
  if (f.successes > 0) {
    --f.successes;
    return true;
  }
  if (f.persistent) {
    f.tripped = true;
  } else {
    // A single failure disarms itself: with successes 2, calls one and two pass, the third fails
    // and the fourth passes.
    f.successes = -1;
  }
  return false;
}

void setAllocationFailure(long successes, bool persistent) {
  Failure& f = failure();
  f.successes = successes < 0 ? -1 : successes;
  f.persistent = persistent;
  f.tripped = false;
}

GlobalHandle globalAlloc(uint16_t flags, uint32_t size) {
  if (!allocationAllowed()) return 0;
  auto* block = static_cast<GlobalBlock*>(std::malloc(sizeof(GlobalBlock)));
  if (!block) return 0;
  // At least one byte is requested, so a null result can only mean failure and a block of size 0
  // still has an address.
  block->data = static_cast<unsigned char*>(std::calloc(size ? size : 1, 1));
  if (!block->data) {
    std::free(block);
    return 0;
  }
  block->size = size;
  block->flags = flags;
  block->locks = 0;
  GlobalHandle handle = registerHandle(block, HandleKind::GlobalMemory);
  // A full handle table must give back both allocations, since nothing else knows of them.
  if (!handle) {
    std::free(block->data);
    std::free(block);
    return 0;
  }
  ++liveBlocks();
  return handle;
}

GlobalHandle globalReAlloc(GlobalHandle handle, uint32_t size, uint16_t flags) {
  GlobalBlock* block = blockOf(handle);
  if (!block) return 0;
  if (!allocationAllowed()) return 0;
  // The bytes may move, so a pointer from an earlier globalLock must be fetched again. On failure
  // the old block stays whole, as its record is not yet changed.
  auto* data = static_cast<unsigned char*>(std::realloc(block->data, size ? size : 1));
  if (!data) return 0;
  // realloc leaves the added bytes undefined; they are zeroed to match a fresh block.
  if (size > block->size) std::memset(data + block->size, 0, size - block->size);
  block->data = data;
  block->size = size;
  // The new flags replace the old ones, but a block once marked kMemShare keeps that mark.
  block->flags = static_cast<uint16_t>(flags | (block->flags & kMemShare));
  return handle;
}

void* globalLock(GlobalHandle handle) {
  GlobalBlock* block = blockOf(handle);
  if (!block) return nullptr;
  ++block->locks;
  return block->data;
}

bool globalUnlock(GlobalHandle handle) {
  GlobalBlock* block = blockOf(handle);
  // A count of 0 is refused, as lowering it would wrap to 65535.
  if (!block || block->locks == 0) return false;
  --block->locks;
  return true;
}

uint32_t globalSize(GlobalHandle handle) {
  GlobalBlock* block = blockOf(handle);
  return block ? block->size : 0;
}

uint16_t globalLockCount(GlobalHandle handle) {
  GlobalBlock* block = blockOf(handle);
  return block ? block->locks : 0;
}

GlobalHandle globalFree(GlobalHandle handle) {
  GlobalBlock* block = blockOf(handle);
  // Returning the handle itself signals failure; 0 signals that the block is gone.
  if (!block) return handle;
  releaseHandle(handle);
  std::free(block->data);
  std::free(block);
  --liveBlocks();
  return 0;
}

uint32_t liveGlobalBlocks() { return liveBlocks(); }

namespace {

HeapShortageHandler& shortageHandler() {
  static HeapShortageHandler handler;
  return handler;
}

void* tryHeapAlloc(size_t size) {
  if (!allocationAllowed()) return nullptr;
  return std::malloc(size ? size : 1);
}

void* tryHeapRealloc(void* block, size_t size) {
  if (!allocationAllowed()) return nullptr;
  return std::realloc(block, size ? size : 1);
}

bool releaseForShortage() {
  const HeapShortageHandler& handler = shortageHandler();
  // True only when a handler is set and reports that it released something worth a retry.
  return handler.release && handler.release();
}

}  // namespace

void setHeapShortageHandler(const HeapShortageHandler* handler) {
  shortageHandler() = handler ? *handler : HeapShortageHandler{};
}

void* heapAlloc(size_t size) {
  void* block = tryHeapAlloc(size);
  // The retry passes through allocationAllowed again, so a planned single failure can recover here
  // while a persistent one fails twice.
  if (!block && releaseForShortage()) block = tryHeapAlloc(size);
  return block;
}

void* heapRealloc(void* block, size_t size) {
  void* moved = tryHeapRealloc(block, size);
  // A failed realloc leaves the old block valid, so the same pointer can be used for the second
  // try.
  if (!moved && releaseForShortage()) moved = tryHeapRealloc(block, size);
  return moved;
}

void heapFree(void* block) {
  std::free(block);
  if (shortageHandler().freed) shortageHandler().freed();
}

uint32_t getFreeSpace() {
  if (freeSpace().set) return freeSpace().bytes;
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  // With no usable answer from the system, the largest value is reported so that callers do not
  // take memory to be short.
  if (pages <= 0 || pageSize <= 0) return 0xFFFFFFFFu;
  unsigned long long bytes = static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize);
  // Free memory of 4 GB or more does not fit in 32 bits and is capped, not wrapped to a small
  // number.
  return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

void setFreeSpace(uint32_t bytes) {
  freeSpace().set = true;
  freeSpace().bytes = bytes;
}

void clearFreeSpaceSetting() { freeSpace().set = false; }

}  // namespace plat

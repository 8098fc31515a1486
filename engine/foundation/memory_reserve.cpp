#include "engine/foundation/memory_reserve.h"

#include "platform/kernel/memory.h"

namespace {

struct Reserve {
  void* block = nullptr;
  bool registered = false;
  // Set while the reserve frees or makes its own block, so that the heap's
  // notices of it are not taken for the program's.
  bool busy = false;
};

Reserve& reserve() {
  static Reserve r;
  return r;
}

bool releaseReserve() {
  Reserve& r = reserve();
  if (!r.block || r.busy) return false;
  r.busy = true;
  plat::heapFree(r.block);
  r.block = nullptr;
  r.busy = false;
  return true;
}

// A free may have made room: the reserve is made again. When that fails too
// it is left for a later free.
void remakeReserve() {
  Reserve& r = reserve();
  if (r.block || r.busy) return;
  r.busy = true;
  r.block = plat::heapAlloc(kMemoryReserveSize);
  r.busy = false;
}

}  // namespace

bool createMemoryReserve() {
  Reserve& r = reserve();
  if (!r.registered) {
    const plat::HeapShortageHandler handler{&releaseReserve, &remakeReserve};
    plat::setHeapShortageHandler(&handler);
    r.registered = true;
  }
  remakeReserve();
  return r.block != nullptr;
}

void destroyMemoryReserve() {
  Reserve& r = reserve();
  if (r.registered) plat::setHeapShortageHandler(nullptr);
  r.registered = false;
  void* block = r.block;
  r.block = nullptr;
  plat::heapFree(block);
}

bool isMemoryReserveHeld() { return reserve().block != nullptr; }

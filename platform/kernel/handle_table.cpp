/*
 * Hands out 32-bit handles for native pointers and refuses them once released. A handle joins a
 * slot number with the slot's generation; releasing raises the generation and puts the slot on a
 * free list for reuse. The vector owns the slots, while the header's inline lookup reads them
 * through a published pointer and count.
 */
#include "platform/kernel/handle_table.h"

#include <vector>

namespace plat {

namespace handle_slots {
Slot* slots = nullptr;
uint32_t count = 0;
}  // namespace handle_slots

namespace {

using handle_slots::kIndexBits;
using handle_slots::kIndexMask;
using handle_slots::Slot;

struct Table {
  std::vector<Slot> slots;
  std::vector<uint32_t> freeSlots;
  uint32_t live = 0;
};

Table& table() {
  static Table t;
  return t;
}

Slot* slotOf(Handle32 handle) {
  uint32_t index = handle & kIndexMask;
  if (index == 0) return nullptr;
  Table& t = table();
  if (index > t.slots.size()) return nullptr;
  Slot& s = t.slots[index - 1];
  if (!s.live || s.generation != (handle >> kIndexBits)) return nullptr;
  return &s;
}

// The inline lookup reads the slots through these.
void publishSlots(Table& t) {
  // Must run after each change to the vector's size, because growth can move the slots and leave
  // the inline lookup with a stale pointer.
  handle_slots::slots = t.slots.data();
  handle_slots::count = static_cast<uint32_t>(t.slots.size());
}

}  // namespace

Handle32 registerHandle(void* target, HandleKind kind) {
  Table& t = table();
  uint32_t index;
  if (!t.freeSlots.empty()) {
    index = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    // The slot number has to fit in 24 bits; 0 tells the caller that the table is full.
    if (t.slots.size() >= kIndexMask) return 0;
    t.slots.emplace_back();
    index = static_cast<uint32_t>(t.slots.size());
    publishSlots(t);
  }
  Slot& s = t.slots[index - 1];
  s.target = target;
  s.kind = kind;
  s.live = true;
  ++t.live;
  // Slot 3 in generation 2 gives 0x02000003. Once that is released, the slot's next handle is
  // 0x03000003, and the old one fails the generation check.
  return (static_cast<uint32_t>(s.generation) << kIndexBits) | index;
}

bool retargetHandle(Handle32 handle, void* target) {
  Slot* s = slotOf(handle);
  if (!s) return false;
  s->target = target;
  return true;
}

bool releaseHandle(Handle32 handle) {
  Slot* s = slotOf(handle);
  if (!s) return false;
  s->live = false;
  s->target = nullptr;
  // Generation 0 never appears, so no live handle reads as the null handle.
  s->generation = static_cast<uint8_t>(s->generation == 255 ? 1 : s->generation + 1);
  Table& t = table();
  t.freeSlots.push_back(handle & kIndexMask);
  --t.live;
  return true;
}

uint32_t liveHandleCount() { return table().live; }

void resetHandleTable() {
  Table& t = table();
  t.slots.clear();
  t.freeSlots.clear();
  t.live = 0;
  publishSlots(t);
}

}  // namespace plat

#pragma once
// The engine-wide table of 32-bit handles. Where a byte layout of the engine
// holds a reference to memory (a block handle, a text handle handed to a host,
// a bytecode operand), it holds one of these handles instead of a native
// pointer, so records keep their sizes on a 64-bit system. 0 is the null
// handle. A handle carries a generation count, so a freed handle is refused
// instead of reaching memory that now belongs to someone else.
#include <cstdint>

namespace plat {

using Handle32 = uint32_t;

// What a handle stands for; a lookup with the wrong kind fails.
enum class HandleKind : uint8_t {
  Any = 0,
  GlobalMemory = 1,
  SizedBlock = 2,
  Object = 3,
  Module = 4,
  Window = 5,
  DeviceContext = 6,
  GdiObject = 7,
  // The operands of formula code: a field definition, a formula variable.
  FormulaField = 8,
  FormulaVariable = 9,
  // The records of a report's database definition.
  DatabaseRecord = 10,
  Other = 15,
};

// The slots of the table as the inline lookup reads them; only
// handle_table.cpp changes them.
namespace handle_slots {
// Handle layout: low 24 bits slot index + 1, high 8 bits generation.
constexpr uint32_t kIndexBits = 24;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
struct Slot {
  void* target = nullptr;
  HandleKind kind = HandleKind::Any;
  uint8_t generation = 1;
  bool live = false;
};
extern Slot* slots;
extern uint32_t count;
}  // namespace handle_slots

Handle32 registerHandle(void* target, HandleKind kind);
// The target of a live handle of that kind (Any matches every kind), else
// null. Inline: bytecode operands are looked up once per instruction.
inline void* lookupHandle(Handle32 handle, HandleKind kind) {
  using namespace handle_slots;
  const uint32_t index = handle & kIndexMask;
  if (index == 0 || index > count) return nullptr;
  const Slot& s = slots[index - 1];
  if (!s.live || s.generation != (handle >> kIndexBits)) return nullptr;
  if (kind != HandleKind::Any && s.kind != kind) return nullptr;
  return s.target;
}
// Retargets a live handle, for memory that moved. False for a dead handle.
bool retargetHandle(Handle32 handle, void* target);
// Frees the handle; false when it was not live.
bool releaseHandle(Handle32 handle);
// Number of live handles (for leak checks in tests).
uint32_t liveHandleCount();
// Forgets every handle (tests; the targets are not freed).
void resetHandleTable();

}  // namespace plat

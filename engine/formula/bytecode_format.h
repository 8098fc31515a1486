#pragma once
// The compiled form of a formula: one far-heap block holding a 16-bit
// little-endian count N and then N code bytes, the last of them opcode 0.
// Operands follow their opcode (opcodes.h), little-endian. Where an operand
// stands for a field definition or a variable it holds a 32-bit handle of
// the engine's handle table (0 null), so the layout keeps its 4-byte
// pointer operands on a 64-bit system. Jump targets are offsets counted
// from the first code byte. The code lives in memory only.
#include <cstdint>
#include <cstring>

#include "platform/kernel/handle_table.h"

class FieldDefinition;
class FormulaVariable;

constexpr uint16_t kCodeHeaderSize = 2;
// The largest count a block can state.
constexpr uint32_t kMaxCodeCount = 0xFFFF;

// The length of the instruction at the offset, opcode included; 0 when the
// byte is no opcode or the operand runs past the count.
uint16_t instructionLength(const uint8_t* code, uint16_t count, uint16_t at);

// Registers the operand of the opcode: a variable for opcode 1, a field
// definition for the field opcodes (0 when the table refuses it). Each kind
// has its own handles, so that code naming a variable where a field belongs,
// or anything else, finds nothing. A field's handle holds a use of the field
// (addRef) until freeFormulaCode frees the handle.
plat::Handle32 registerCodeOperand(uint8_t opcode, void* target);
// The field definition or the variable of a live handle of its kind, else
// null.
inline FieldDefinition* codeFieldOperand(plat::Handle32 handle) {
  return static_cast<FieldDefinition*>(plat::lookupHandle(handle, plat::HandleKind::FormulaField));
}
inline FormulaVariable* codeVariableOperand(plat::Handle32 handle) {
  return static_cast<FormulaVariable*>(plat::lookupHandle(handle, plat::HandleKind::FormulaVariable));
}

// Frees a code block and the handles its operands hold, up to its first
// opcode 0 or the first byte that is not an instruction, releasing the use
// each field handle held. Null: nothing.
void freeFormulaCode(void* block);

// Little-endian operand access.
inline uint16_t readCodeWord(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }
inline uint32_t readCodeLong(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
         (static_cast<uint32_t>(at[3]) << 24);
}
inline double readCodeDouble(const uint8_t* at) {
  const uint64_t bits = readCodeLong(at) | (static_cast<uint64_t>(readCodeLong(at + 4)) << 32);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
void writeCodeWord(uint8_t* at, uint16_t value);

// The count N; 0 for no block.
inline uint16_t codeCount(const void* block) { return block ? readCodeWord(static_cast<const uint8_t*>(block)) : 0; }
// The first code byte; null for no block.
inline const uint8_t* codeBytes(const void* block) {
  return block ? static_cast<const uint8_t*>(block) + kCodeHeaderSize : nullptr;
}
void writeCodeLong(uint8_t* at, uint32_t value);
void writeCodeDouble(uint8_t* at, double value);

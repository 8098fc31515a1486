#include "engine/formula/bytecode_format.h"

#include <cstring>

#include "engine/formula/opcodes.h"
#include "engine/report/field_definition.h"
#include "platform/kernel/memory.h"

uint16_t instructionLength(const uint8_t* code, uint16_t count, uint16_t at) {
  if (!code || at >= count) return 0;
  const OpcodeInfo* info = opcodeInfo(code[at]);
  if (!info) return 0;
  uint32_t length = 1 + fixedOperandSize(info->operand);
  if (info->operand == OperandKind::Text) {
    const void* nul = std::memchr(code + at + 1, 0, count - at - 1u);
    if (!nul) return 0;
    length = static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - (code + at)) + 1;
  }
  if (at + length > count) return 0;
  return static_cast<uint16_t>(length);
}

plat::Handle32 registerCodeOperand(uint8_t opcode, void* target) {
  if (!target) return 0;
  if (opcode == kOpVariable) return plat::registerHandle(target, plat::HandleKind::FormulaVariable);
  plat::Handle32 handle = plat::registerHandle(target, plat::HandleKind::FormulaField);
  // The code holds the field it reads until freeFormulaCode lets go of it:
  // a formula holds its operands only while it is in use, and its code must
  // not name a field that went in the meantime.
  if (handle) static_cast<FieldDefinition*>(target)->addRef();
  return handle;
}

namespace {

// Frees a handle of the code; a field's handle lets go of the field's use
// that registerCodeOperand took (the field may go with it).
void releaseCodeOperand(plat::Handle32 handle) {
  FieldDefinition* field = codeFieldOperand(handle);
  if (!plat::releaseHandle(handle)) return;
  if (field) field->release();
}

}  // namespace

void freeFormulaCode(void* block) {
  if (!block) return;
  const uint8_t* code = codeBytes(block);
  const uint16_t count = codeCount(block);
  for (uint16_t at = 0; at < count && code[at] != kOpEnd;) {
    const uint16_t length = instructionLength(code, count, at);
    if (length == 0) break;
    if (opcodeInfo(code[at])->operand == OperandKind::Handle) {
      if (plat::Handle32 handle = readCodeLong(code + at + 1)) releaseCodeOperand(handle);
    }
    at = static_cast<uint16_t>(at + length);
  }
  plat::heapFree(block);
}

void writeCodeWord(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void writeCodeLong(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void writeCodeDouble(uint8_t* at, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  writeCodeLong(at, static_cast<uint32_t>(bits));
  writeCodeLong(at + 4, static_cast<uint32_t>(bits >> 32));
}

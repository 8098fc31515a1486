#pragma once
// Hand-assembled formula bytecode for the evaluator tests and the
// benchmark: pieces of code that concatenate with their jump targets moved
// along, and the code block a formula holds (count word, code, opcode 0).
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/formula/bytecode_format.h"
#include "engine/formula/opcodes.h"
#include "platform/kernel/memory.h"

namespace formulatest {

struct Code {
  std::vector<uint8_t> bytes;
  std::vector<size_t> jumps;  // positions of jump operands, targets relative to this piece

  Code() = default;
  Code(std::initializer_list<Code> parts) {
    for (const Code& part : parts) append(part);
  }
  void append(const Code& part) {
    const size_t base = bytes.size();
    put(part.bytes.data(), part.bytes.size());
    for (size_t at : part.jumps) {
      writeCodeWord(&bytes[base + at], static_cast<uint16_t>(readCodeWord(&bytes[base + at]) + base));
      jumps.push_back(base + at);
    }
  }
  void put(const void* data, size_t size) {
    if (size == 0) return;
    const size_t at = bytes.size();
    bytes.resize(at + size);
    std::memcpy(bytes.data() + at, data, size);
  }
  // The heap block a formula holds: count, code, opcode 0.
  void* block() const {
    const size_t count = bytes.size() + 1;
    auto* out = static_cast<uint8_t*>(plat::heapAlloc(count + 2));
    writeCodeWord(out, static_cast<uint16_t>(count));
    if (!bytes.empty()) std::memcpy(out + 2, bytes.data(), bytes.size());
    out[count + 1] = kOpEnd;
    return out;
  }
};

inline Code Op(uint8_t opcode) {
  Code c;
  c.bytes.push_back(opcode);
  return c;
}
inline Code N(double value) {
  Code c = Op(kOpNumber);
  // As the parser reads a decimal text: 1.1 is stored as exactly 110.
  double stored = value * 100;
  if (std::fabs(stored) < 1e15) stored = std::round(stored * 1e6) / 1e6;
  uint8_t raw[8];
  writeCodeDouble(raw, stored);
  c.put(raw, 8);
  return c;
}
inline Code Int32Op(uint8_t opcode, int32_t value) {
  Code c = Op(opcode);
  uint8_t raw[4];
  writeCodeLong(raw, static_cast<uint32_t>(value));
  c.put(raw, 4);
  return c;
}
inline Code L(int32_t value) { return Int32Op(kOpInteger, value); }
inline Code D(int32_t day) { return Int32Op(kOpDate, day); }
inline Code B(bool value) {
  Code c = Op(kOpBoolean);
  c.bytes.push_back(value ? 1 : 0);
  return c;
}
inline Code S(const std::string& text) {
  Code c = Op(kOpString);
  c.put(text.c_str(), text.size() + 1);
  return c;
}
inline Code Pair(uint8_t opcode, int32_t low, int32_t high) {
  Code c = Int32Op(opcode, low);
  uint8_t raw[4];
  writeCodeLong(raw, static_cast<uint32_t>(high));
  c.put(raw, 4);
  return c;
}
// Field and variable operands: handles of the engine's table, registered
// for the opcode, or (damaged code) for another one.
inline Code Operand(uint8_t opcode, uint8_t registeredFor, void* target) {
  return Int32Op(opcode, static_cast<int32_t>(registerCodeOperand(registeredFor, target)));
}
inline Code H(uint8_t opcode, void* target) { return Operand(opcode, opcode, target); }
inline Code F(void* field) { return H(kOpField, field); }
inline Code Call(uint8_t id, uint8_t count, uint8_t userFunction = 0) {
  Code c = Op(kOpCall);
  c.bytes.push_back(id);
  c.bytes.push_back(count);
  c.bytes.push_back(userFunction);
  return c;
}
inline Code Arr(uint8_t count) {
  Code c = Op(kOpMakeArray);
  c.bytes.push_back(count);
  return c;
}
inline Code Jump(uint8_t opcode, uint16_t target) {
  Code c = Op(opcode);
  c.bytes.resize(3);
  writeCodeWord(&c.bytes[1], target);
  c.jumps.push_back(1);
  return c;
}
// Sets the target of the jump whose opcode stands at `at` (relative to the
// piece).
inline void target(Code& c, size_t at, size_t to) { writeCodeWord(&c.bytes[at + 1], static_cast<uint16_t>(to)); }

// The generator's shapes of "and", "or" and "if".
inline Code And(const Code& left, const Code& right) {
  Code c{left, Jump(kOpJumpIfFalse, 0), right, Jump(kOpJump, 0), B(false)};
  const size_t second = left.bytes.size() + 3 + right.bytes.size();
  target(c, left.bytes.size(), second + 3);
  target(c, second, second + 5);
  return c;
}
inline Code Or(const Code& left, const Code& right) {
  Code c{left, Jump(kOpJumpIfFalse, 0), B(true), Jump(kOpJump, 0), right};
  const size_t r = left.bytes.size() + 8;
  target(c, left.bytes.size(), r);
  target(c, left.bytes.size() + 5, r + right.bytes.size());
  return c;
}
inline Code If(const Code& condition, const Code& then, const Code& otherwise) {
  Code c{condition, Jump(kOpJumpIfFalse, 0), then, Jump(kOpJump, 0), otherwise};
  const size_t x = condition.bytes.size() + 3 + then.bytes.size() + 3;
  target(c, condition.bytes.size(), x);
  target(c, x - 3, x + otherwise.bytes.size());
  return c;
}

}  // namespace formulatest

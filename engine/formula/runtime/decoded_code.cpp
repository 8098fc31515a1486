#include "engine/formula/runtime/decoded_code.h"

#include <cstring>
#include <new>

#include "engine/formula/bytecode_format.h"
#include "engine/formula/opcodes.h"
#include "engine/formula/runtime/operators.h"
#include "engine/formula/runtime/value_cell.h"
#include "platform/kernel/memory.h"

namespace {

// The instructions from pc on, each whole inside the code: their opcodes
// and where each starts. An opcode of 0xff marks what could not be read.
struct Lookahead {
  static constexpr int kSize = 5;
  uint8_t opcode[kSize];
  uint16_t at[kSize + 1];
  Lookahead(const uint8_t* code, uint16_t count, uint16_t pc) {
    at[0] = pc;
    bool readable = true;
    for (int i = 0; i < kSize; ++i) {
      const uint16_t length = readable ? instructionLength(code, count, at[i]) : 0;
      readable = length != 0;
      opcode[i] = readable ? code[at[i]] : 0xff;
      at[i + 1] = static_cast<uint16_t>(at[i] + length);
    }
  }
};

bool isInNumberRange(uint8_t opcode) { return opcode == kOpInNumberRange || opcode == kOpInNumberRange + 1; }

// A conditional jump at `at`, or a jump there to a conditional jump: where
// a true and a false test go from there.
bool conditionalJumpAt(const uint8_t* code, uint16_t count, uint16_t at, DecodedStep& step) {
  if (instructionLength(code, count, at) != 0 && code[at] == kOpJump) at = readCodeWord(code + at + 1);
  const uint16_t length = instructionLength(code, count, at);
  if (length == 0 || code[at] != kOpJumpIfFalse) return false;
  step.jumps = true;
  step.whenTrue = static_cast<uint16_t>(at + length);
  step.whenFalse = readCodeWord(code + at + 1);
  return true;
}

// The step that starts with the instruction at pc (whole inside the code).
DecodedStep decodeStep(const uint8_t* code, uint16_t count, uint16_t pc) {
  DecodedStep step;
  const Lookahead next(code, count, pc);
  switch (next.opcode[0]) {
    case kOpJump:
      step.kind = StepKind::kJump;
      step.next = readCodeWord(code + pc + 1);
      return step;
    case kOpEnd:
      // The interpreter runs on after it (the code's last byte, as a rule).
      step.kind = StepKind::kJump;
      step.next = static_cast<uint16_t>(pc + 1);
      return step;
    case kOpBoolean:
      if (conditionalJumpAt(code, count, next.at[1], step)) {
        step.kind = StepKind::kBooleanTest;
        step.truth = code[pc + 1];
        step.next = next.at[1];
        step.cells = 1;
      }
      return step;
    case kOpField:
      break;
    default:
      return step;
  }
  step.field = readCodeLong(code + pc + 1);
  if (next.opcode[1] == kOpNumber && plainNumericRelation(next.opcode[2])) {
    step.kind = StepKind::kFieldVsNumber;
    step.relation = plainNumericRelation(next.opcode[2]);
    step.first = readCodeDouble(code + next.at[1] + 1);
    step.next = next.at[3];
    step.cells = 2;
  } else if (next.opcode[1] == kOpNumber && next.opcode[2] == kOpNumber && next.opcode[3] == kOpMakeRange &&
             isInNumberRange(next.opcode[4])) {
    step.kind = StepKind::kFieldInNumbers;
    step.first = readCodeDouble(code + next.at[1] + 1);
    step.second = readCodeDouble(code + next.at[2] + 1);
    step.next = next.at[5];
    step.cells = 3;
  } else if (next.opcode[1] == kOpString && plainStringRelation(next.opcode[2])) {
    // The characters and their NUL; a text too long for a cell is left to
    // the interpreter and its message.
    uint16_t length = static_cast<uint16_t>(next.at[2] - next.at[1] - 2);
    if (length > kMaxCellTextLength) return step;
    // Trailing blanks do not count in a comparison of strings.
    while (length > 0 && code[next.at[1] + length] == ' ') --length;
    step.kind = StepKind::kFieldVsText;
    step.relation = plainStringRelation(next.opcode[2]);
    step.textAt = static_cast<uint16_t>(next.at[1] + 1);
    step.textLength = length;
    step.next = next.at[3];
    step.cells = 2;
  } else {
    return step;
  }
  conditionalJumpAt(code, count, step.next, step);
  return step;
}

}  // namespace

DecodedCode* DecodedCode::decode(const uint8_t* code, uint16_t count) {
  if (!code || count == 0) return nullptr;
  // The instructions from the start, up to the first byte that is none.
  uint32_t steps = 0;
  for (uint32_t pc = 0; pc < count;) {
    const uint16_t length = instructionLength(code, count, static_cast<uint16_t>(pc));
    if (length == 0) break;
    ++steps;
    pc += length;
  }
  auto* decoded = new (std::nothrow) DecodedCode;
  if (!decoded) return nullptr;
  decoded->code_ = static_cast<uint8_t*>(plat::heapAlloc(count));
  decoded->stepOf_ = static_cast<uint16_t*>(plat::heapAlloc(count * sizeof(uint16_t)));
  decoded->steps_ = static_cast<DecodedStep*>(plat::heapAlloc((steps ? steps : 1) * sizeof(DecodedStep)));
  if (!decoded->code_ || !decoded->stepOf_ || !decoded->steps_) {
    delete decoded;
    return nullptr;
  }
  std::memcpy(decoded->code_, code, count);
  decoded->count_ = count;
  for (uint32_t pc = 0; pc < count; ++pc) decoded->stepOf_[pc] = kNoStep;
  uint16_t index = 0;
  for (uint32_t pc = 0; index < steps;) {
    new (&decoded->steps_[index]) DecodedStep(decodeStep(code, count, static_cast<uint16_t>(pc)));
    decoded->stepOf_[pc] = index++;
    pc += instructionLength(code, count, static_cast<uint16_t>(pc));
  }
  return decoded;
}

DecodedCode::~DecodedCode() {
  plat::heapFree(code_);
  plat::heapFree(stepOf_);
  plat::heapFree(steps_);
}

DecodedCodeCache::Entry* DecodedCodeCache::slotFor(const void* block) const {
  // Blocks are at least 8-byte aligned: the low bits say nothing.
  uint64_t hash = reinterpret_cast<uintptr_t>(block) >> 3;
  hash *= 0x9E3779B97F4A7C15ull;
  const uint32_t mask = capacity_ - 1;
  for (uint32_t i = static_cast<uint32_t>(hash >> 32) & mask;; i = (i + 1) & mask) {
    Entry& entry = entries_[i];
    if (entry.block == block || entry.block == nullptr) return &entry;
  }
}

bool DecodedCodeCache::grow() {
  const uint32_t capacity = capacity_ ? capacity_ * 2 : 16;
  auto* entries = static_cast<Entry*>(plat::heapAlloc(capacity * sizeof(Entry)));
  if (!entries) return false;
  for (uint32_t i = 0; i < capacity; ++i) entries[i] = Entry{nullptr, nullptr};
  Entry* old = entries_;
  const uint32_t oldCapacity = capacity_;
  entries_ = entries;
  capacity_ = capacity;
  for (uint32_t i = 0; i < oldCapacity; ++i) {
    if (old[i].block) *slotFor(old[i].block) = old[i];
  }
  plat::heapFree(old);
  return true;
}

const DecodedCode* DecodedCodeCache::findEntry(const void* block) {
  const uint8_t* code = codeBytes(block);
  const uint16_t count = codeCount(block);
  if (!code || count == 0) return nullptr;
  Entry* entry = capacity_ ? slotFor(block) : nullptr;
  if (entry && entry->block) {
    if (!entry->decoded->holds(code, count)) {
      // The block was freed and made again with other code.
      DecodedCode* decoded = DecodedCode::decode(code, count);
      if (!decoded) return nullptr;
      delete entry->decoded;
      entry->decoded = decoded;
    }
  } else {
    // A full cache takes no more blocks (they run as bytes): starting it
    // over would have a report with more formulas than it keeps read every
    // one of them again on every record.
    if (used_ >= kMaxEntries) return nullptr;
    // At most half full, so that every search ends at an empty slot soon.
    if (2 * (used_ + 1) > capacity_ && !grow()) return nullptr;
    DecodedCode* decoded = DecodedCode::decode(code, count);
    if (!decoded) return nullptr;
    entry = slotFor(block);
    *entry = Entry{block, decoded};
    ++used_;
  }
  lastBlock_ = block;
  last_ = entry->decoded;
  return last_;
}

void DecodedCodeCache::clear() {
  for (uint32_t i = 0; i < capacity_; ++i) delete entries_[i].decoded;
  plat::heapFree(entries_);
  entries_ = nullptr;
  capacity_ = 0;
  used_ = 0;
  lastBlock_ = nullptr;
  last_ = nullptr;
}

#pragma once
// A formula's code read once into the steps the evaluator runs per record.
//
// The common tests of a selection become one step each: a field of the
// current record against a number (= < >), against a range of two numbers
// ("in 10 to 20") or against a string (= < >), and a boolean constant; each
// with the conditional jump that takes its truth, directly or through a
// jump (the code of "and" and "or"). Every other instruction is a step that
// the interpreter runs as it stands, and so is every instruction inside a
// test, for a jump that lands there. A step does what its instructions do
// one by one; where it cannot be sure of that for a record (a field of
// another type, a stack without room for the cells the instructions would
// push) the interpreter runs the instructions instead.
//
// The steps keep a copy of the code they were read from, so that the cache
// can tell whether a block still holds the same code.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/formula/bytecode_format.h"
#include "platform/kernel/handle_table.h"

enum class StepKind : uint8_t {
  kInstruction,     // run by the interpreter
  kFieldVsNumber,   // Field, Number, = < >
  kFieldInNumbers,  // Field, Number, Number, MakeRange, InNumberRange
  kFieldVsText,     // Field, String, = < > on strings
  kBooleanTest,     // Boolean with its conditional jump
  kJump,            // Jump, and End (on to the next byte)
};

struct DecodedStep {
  StepKind kind = StepKind::kInstruction;
  // The relation a field is tested by against one constant.
  int16_t relation = 0;
  // The truth of a boolean constant, as its byte holds it.
  int16_t truth = 0;
  // The byte after the step's instructions (a jump's target for kJump).
  uint16_t next = 0;
  // With a conditional jump taking the truth of the test: where a true and
  // a false test go. Without one the truth is pushed and the run goes on at
  // `next`.
  bool jumps = false;
  uint16_t whenTrue = 0;
  uint16_t whenFalse = 0;
  // The field's handle, the number constants (times 100) and where a
  // string constant's characters stand in the code (without its trailing
  // blanks).
  plat::Handle32 field = 0;
  double first = 0;
  double second = 0;
  uint16_t textAt = 0;
  uint16_t textLength = 0;
  // The cells the instructions push at their deepest, one by one.
  uint8_t cells = 0;
};

class DecodedCode {
 public:
  // The steps of the code, or null when out of memory.
  static DecodedCode* decode(const uint8_t* code, uint16_t count);
  ~DecodedCode();
  DecodedCode(const DecodedCode&) = delete;
  DecodedCode& operator=(const DecodedCode&) = delete;

  // Whether these are the bytes the steps were read from.
  bool holds(const uint8_t* code, uint16_t count) const {
    return count == count_ && code && std::memcmp(code, code_, count) == 0;
  }
  const uint8_t* code() const { return code_; }
  uint16_t count() const { return count_; }
  // The step that starts at pc, or null for a byte where no instruction
  // starts (inside an operand, or after a byte that is no instruction).
  const DecodedStep* stepAt(uint16_t pc) const {
    const uint16_t index = pc < count_ ? stepOf_[pc] : kNoStep;
    return index == kNoStep ? nullptr : &steps_[index];
  }

 private:
  static constexpr uint16_t kNoStep = 0xFFFF;
  DecodedCode() = default;

  uint8_t* code_ = nullptr;
  uint16_t count_ = 0;
  uint16_t* stepOf_ = nullptr;
  DecodedStep* steps_ = nullptr;
};

// The decoded code of the blocks an evaluator runs, by block. Entries are
// made when a block is first run or holds other code than before; a warm
// cache finds its entries without touching the heap. It lives as long as
// its evaluator, one report run.
class DecodedCodeCache {
 public:
  DecodedCodeCache() = default;
  ~DecodedCodeCache() { clear(); }
  DecodedCodeCache(const DecodedCodeCache&) = delete;
  DecodedCodeCache& operator=(const DecodedCodeCache&) = delete;

  // The steps of the block's code; null when they cannot be had (out of
  // memory), and the caller runs the bytes.
  const DecodedCode* find(const void* block) {
    // The block run last, as a rule the one asked for again.
    if (last_ && block == lastBlock_ && last_->holds(codeBytes(block), codeCount(block))) return last_;
    return findEntry(block);
  }

  // The most blocks it keeps the steps of; blocks past them run as bytes.
  // (A block freed and made again at the same place keeps its entry.)
  static constexpr uint32_t kMaxEntries = 1024;

 private:
  struct Entry {
    const void* block;
    DecodedCode* decoded;
  };
  const DecodedCode* findEntry(const void* block);
  void clear();
  Entry* slotFor(const void* block) const;
  bool grow();

  Entry* entries_ = nullptr;
  uint32_t capacity_ = 0;  // a power of two, or 0
  uint32_t used_ = 0;
  const void* lastBlock_ = nullptr;
  const DecodedCode* last_ = nullptr;
};

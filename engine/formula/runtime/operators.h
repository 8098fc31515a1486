#pragma once
// The operators of the formula language at run time, each on the operands
// at the top of the value stack (the right one on top): conversions to
// currency, negation, arithmetic on numbers, currency and dates, string
// concatenation, comparisons against values and ranges, "in" for strings,
// ranges and arrays, "to", "not", and the subscripts of strings and arrays.
// The opcode names which of them runs; an operand of another kind than the
// opcode names is an error of the code (851).
#include <cstdint>

#include "engine/formula/opcodes.h"
#include "engine/formula/runtime/value_stack.h"

// Opcodes 18-20: the top number, range or array becomes currency.
bool convertToCurrency(ValueStack& stack, uint8_t opcode);
// Opcodes 21, 22.
bool negateTop(ValueStack& stack, uint8_t opcode);
// Opcodes 23-37: + - * / % with their result kinds; 833 when the result is
// not a finite number, 834 for a zero divisor.
bool applyArithmetic(ValueStack& stack, uint8_t opcode);
// Opcodes 38-58: = < > against values and range bounds; a boolean result.
bool applyComparison(ValueStack& stack, uint8_t opcode);
// Opcodes 59-68: "in" a string, a range or an array.
bool applyMembership(ValueStack& stack, uint8_t opcode);
// Opcode 69: the range of the two values, low bound first.
bool makeRange(ValueStack& stack);
// Opcode 69 followed by 60 or 61 on three numbers (value, bound, bound):
// whether the value lies in the range the two bounds make, answered where
// the operands stand, as the two opcodes would answer it. False, with
// nothing changed, when the three are not all numbers.
bool numberInNewRange(ValueStack& stack);
// The relation a comparison opcode tests between two plain numbers or
// currency values (equal, less or greater; no range bound); 0 for every
// other opcode. Inline, as the interpreter asks it for every comparison.
inline int16_t plainNumericRelation(uint8_t opcode) {
  switch (opcode) {
    case kOpEqualNumber:
    case kOpEqualNumber + 1:
      return kRelationEqual;
    case kOpLessNumber:
    case kOpLessNumber + 2:
      return kRelationLess;
    case kOpGreaterNumber:
    case kOpGreaterNumber + 2:
      return kRelationGreater;
    default:
      return 0;
  }
}
// The same for two strings.
inline int16_t plainStringRelation(uint8_t opcode) {
  switch (opcode) {
    case kOpEqualNumber + 4:
      return kRelationEqual;
    case kOpLessNumber + 6:
      return kRelationLess;
    case kOpGreaterNumber + 6:
      return kRelationGreater;
    default:
      return 0;
  }
}
// a relation b for numbers: a NaN is equal to, below and above nothing.
inline bool relationOfNumbers(double a, int16_t relation, double b) {
  return relation == kRelationEqual ? a == b : (relation == kRelationLess ? a < b : a > b);
}
// Inside both bounds, as "not below the low and not above the high" would
// not say for a NaN: a NaN orders equal to nothing, so it is in no range,
// and no number is in a range with a NaN bound.
inline bool numberBetween(double v, double low, double high) { return v >= low && v <= high; }
// numberInNewRange's test on the value and the two bounds themselves.
inline bool numberWithinBounds(double value, double first, double second) {
  // The low bound first, as makeRange orders them.
  const bool ordered = second > first;
  return numberBetween(value, ordered ? first : second, ordered ? second : first);
}
// Opcode 70.
bool applyNot(ValueStack& stack);
// Opcodes 72-75: a string or an array subscripted by an index or a range.
bool applySubscript(ValueStack& stack, uint8_t opcode);

// The day offsets date arithmetic accepts, either way.
constexpr int32_t kMaxDayOffset = 3659634;

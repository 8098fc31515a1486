#pragma once
// The operators of the formula language at run time, each on the operands
// at the top of the value stack (the right one on top): conversions to
// currency, negation, arithmetic on numbers, currency and dates, string
// concatenation, comparisons against values and ranges, "in" for strings,
// ranges and arrays, "to", "not", and the subscripts of strings and arrays.
// The opcode names which of them runs; an operand of another kind than the
// opcode names is an error of the code (851).
#include <cstdint>

#include "engine/formula/value_stack.h"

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
// Opcode 70.
bool applyNot(ValueStack& stack);
// Opcodes 72-75: a string or an array subscripted by an index or a range.
bool applySubscript(ValueStack& stack, uint8_t opcode);

// The day offsets date arithmetic accepts, either way.
constexpr int32_t kMaxDayOffset = 3659634;

#pragma once
// The operator type rules of the formula language as data: which operand
// types each operator accepts, the result, the conversion applied to an
// operand, and the message for a wrong operand. The type checker reads these
// tables and nothing else decides an operator's types.
#include <cstdint>
#include <span>

#include "engine/formula/compiler/formula_type_set.h"

// What the checker does to the operands of an accepted pair before typing
// the node.
enum class OperandConversion : uint8_t {
  kNone,
  kLeftToCurrency,   // a number (range, array) on the left becomes currency
  kRightToCurrency,  // the same for the right operand
  kSwap,             // the operands change places (the currency first)
  kRightToInteger,   // an integral number constant on the right becomes an integer constant
  kSwapToInteger,    // swap (the date first), then as kRightToInteger
};

struct OperandPair {
  int16_t left;
  TypeSet right;
  int16_t result;
  OperandConversion conversion;
};

struct WrongOperand {
  int16_t type;  // the left operand's type (or the branch's, the variable's)
  uint16_t message;
};

// A binary operator: the accepted pairs, which left arrays are reported as
// needing a subscript, the message for any other wrong left operand, and
// the message for a wrong right operand by the left operand's type. A right
// operand that is an array of an accepted right type always gets 807.
struct BinaryOperatorRule {
  int16_t kind;  // the operator's parse node kind
  std::span<const OperandPair> accepted;
  TypeSet leftArraysNeedingSubscript;
  uint16_t wrongLeft;
  std::span<const WrongOperand> wrongRight;
};

// A unary operator: accepted operand types, the result (0: the operand's
// own type), arrays needing a subscript and the message for another type.
struct UnaryOperatorRule {
  int16_t kind;
  TypeSet accepted;
  int16_t result;
  TypeSet arraysNeedingSubscript;
  uint16_t wrong;
};

// The rule of a binary or unary operator kind; null when the kind has none.
const BinaryOperatorRule* binaryOperatorRule(int16_t kind);
const UnaryOperatorRule* unaryOperatorRule(int16_t kind);
// The pair of a table that accepts the types; null when none does.
const OperandPair* findPair(std::span<const OperandPair> pairs, int16_t left, int16_t right);
// The accepted pair for the operand types, null when the pair is refused.
const OperandPair* findOperandPair(const BinaryOperatorRule& rule, int16_t left, int16_t right);
// The message for a refused pair, and whether it blames the left operand
// (no pair accepts it) or the right one.
uint16_t wrongOperandMessage(const BinaryOperatorRule& rule, int16_t left, int16_t right, bool& atLeft);

// then/else of an "if": the accepted pairs by the then type with the result
// and the branch converted to currency (kLeftToCurrency: the then branch).
std::span<const OperandPair> branchPairs();
// The message for a wrong else branch by the then branch's type.
uint16_t wrongBranchMessage(int16_t thenType, int16_t elseType);
// Whether a missing else is supplied for the then type (the scalars), or
// refused with 823 (ranges and arrays).
bool hasDefaultElse(int16_t thenType);

// ":=": what a variable of each scalar type takes; the value converted to
// currency is kRightToCurrency.
std::span<const OperandPair> assignmentPairs();
// The message for a value of the wrong type for a variable of the type.
uint16_t wrongAssignmentMessage(int16_t variableType, int16_t valueType);

// The message that requires an element of an array literal of the type.
uint16_t arrayElementMessage(int16_t arrayType);
// At most this many elements in an array literal.
constexpr int16_t kMaxArrayLiteralElements = 24;

// The message that requires a scalar of the type (769-773).
uint16_t scalarRequiredMessage(int16_t type);

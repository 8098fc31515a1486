#pragma once
// The formula bytecode's opcodes: one byte each, followed directly by their
// operand bytes. Names and operand sizes come from the one table in
// opcodes.cpp; nothing else lists them.
#include <cstddef>
#include <cstdint>

// What follows an opcode.
enum class OperandKind : uint8_t {
  None,       // 0 bytes
  Handle,     // 4: a 32-bit handle of the engine's handle table (field or variable)
  Double,     // 8: a number, times 100
  Int32,      // 4: an integer or a day number
  Byte,       // 1: a truth value or an element count
  Text,       // the characters and their NUL
  Int32Pair,  // 4 + 4: low and high, or first and last day
  Call,       // 3: function id, argument count, user-function index
  Jump,       // 2: target offset from the first code byte
};

// The call's user-function index is one byte: a user function past this
// index cannot be called from formula code, and the compiler refuses a
// formula naming one (kMsgUserFunctionNotCallable).
constexpr int16_t kMaxCallableUserFunction = 255;

enum FormulaOpcode : uint8_t {
  kOpEnd = 0,
  kOpVariable = 1,
  kOpNumber = 2,
  kOpInteger = 3,
  kOpBoolean = 4,
  kOpDate = 5,
  kOpString = 6,
  kOpIntegerRange = 7,
  kOpDateRange = 8,
  kOpPreviousField = 9,
  kOpField = 10,
  kOpNextField = 11,
  kOpDiscard = 12,
  kOpStore = 13,
  kOpFetch = 14,
  kOpPreviousIsNull = 15,
  kOpIsNull = 16,
  kOpNextIsNull = 17,
  kOpToCurrency = 18,
  kOpRangeToCurrency = 19,
  kOpArrayToCurrency = 20,
  kOpNegateNumber = 21,
  kOpNegateCurrency = 22,
  kOpAddNumber = 23,
  kOpAddCurrency = 24,
  kOpAddDateNumber = 25,
  kOpConcatenate = 26,
  kOpSubtractNumber = 27,
  kOpSubtractCurrency = 28,
  kOpSubtractDateDate = 29,
  kOpSubtractDateNumber = 30,
  kOpMultiplyNumber = 31,
  kOpMultiplyCurrency = 32,
  kOpDivideNumber = 33,
  kOpDivideCurrencyCurrency = 34,
  kOpDivideCurrencyNumber = 35,
  kOpPercentNumber = 36,
  kOpPercentCurrency = 37,
  kOpEqualNumber = 38,  // then currency, boolean, date, string
  kOpLessNumber = 43,   // then number with range, and the same pair for currency, date, string
  kOpGreaterNumber = 51,
  kOpStringInString = 59,
  kOpInNumberRange = 60,  // then currency, date, string ranges
  kOpInNumberArray = 64,  // then currency, boolean, date, string arrays
  kOpMakeRange = 69,
  kOpNot = 70,
  kOpCall = 71,
  kOpStringIndex = 72,
  kOpStringSlice = 73,
  kOpArrayIndex = 74,
  kOpArraySlice = 75,
  kOpMakeArray = 76,
  kOpJumpIfFalse = 77,
  kOpJump = 78,
};

constexpr uint8_t kOpcodeCount = 79;

struct OpcodeInfo {
  uint8_t opcode;
  const char* name;
  OperandKind operand;
};

// The row of an opcode below kOpcodeCount; null for any other byte.
const OpcodeInfo* opcodeInfo(uint8_t opcode);
// Operand bytes of a fixed-size operand kind (0 for Text, whose size is
// that of its characters and NUL).
constexpr size_t fixedOperandSize(OperandKind kind) {
  switch (kind) {
    case OperandKind::Handle: return 4;
    case OperandKind::Double: return 8;
    case OperandKind::Int32: return 4;
    case OperandKind::Byte: return 1;
    case OperandKind::Int32Pair: return 8;
    case OperandKind::Call: return 3;
    case OperandKind::Jump: return 2;
    case OperandKind::None:
    case OperandKind::Text: return 0;
  }
  return 0;
}

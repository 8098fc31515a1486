/*
 * Holds the one table that gives each bytecode opcode its name and operand kind, and looks rows up
 * by using the opcode byte as the index. The order of the rows is therefore part of the contract,
 * and it is verified at compile time.
 */
#include "engine/formula/opcodes.h"

namespace {

using K = OperandKind;

// The operand kind determines how far a reader of the code must step. IntegerRange has an
// Int32Pair, so it takes 1 + 8 = 9 bytes, and Jump takes 1 + 2 = 3. A new opcode needs its enum
// value, a row at that position and a higher kOpcodeCount.
constexpr OpcodeInfo kOpcodes[kOpcodeCount] = {
    {0, "End", K::None},
    {1, "Variable", K::Handle},
    {2, "Number", K::Double},
    {3, "Integer", K::Int32},
    {4, "Boolean", K::Byte},
    {5, "Date", K::Int32},
    {6, "String", K::Text},
    {7, "IntegerRange", K::Int32Pair},
    {8, "DateRange", K::Int32Pair},
    {9, "PreviousField", K::Handle},
    {10, "Field", K::Handle},
    {11, "NextField", K::Handle},
    {12, "Discard", K::None},
    {13, "Store", K::None},
    {14, "Fetch", K::None},
    {15, "PreviousIsNull", K::Handle},
    {16, "IsNull", K::Handle},
    {17, "NextIsNull", K::Handle},
    {18, "ToCurrency", K::None},
    {19, "RangeToCurrency", K::None},
    {20, "ArrayToCurrency", K::None},
    {21, "NegateNumber", K::None},
    {22, "NegateCurrency", K::None},
    {23, "AddNumber", K::None},
    {24, "AddCurrency", K::None},
    {25, "AddDateNumber", K::None},
    {26, "Concatenate", K::None},
    {27, "SubtractNumber", K::None},
    {28, "SubtractCurrency", K::None},
    {29, "SubtractDateDate", K::None},
    {30, "SubtractDateNumber", K::None},
    {31, "MultiplyNumber", K::None},
    {32, "MultiplyCurrency", K::None},
    {33, "DivideNumber", K::None},
    {34, "DivideCurrencyCurrency", K::None},
    {35, "DivideCurrencyNumber", K::None},
    {36, "PercentNumber", K::None},
    {37, "PercentCurrency", K::None},
    {38, "EqualNumber", K::None},
    {39, "EqualCurrency", K::None},
    {40, "EqualBoolean", K::None},
    {41, "EqualDate", K::None},
    {42, "EqualString", K::None},
    {43, "LessNumber", K::None},
    {44, "LessNumberRange", K::None},
    {45, "LessCurrency", K::None},
    {46, "LessCurrencyRange", K::None},
    {47, "LessDate", K::None},
    {48, "LessDateRange", K::None},
    {49, "LessString", K::None},
    {50, "LessStringRange", K::None},
    {51, "GreaterNumber", K::None},
    {52, "GreaterNumberRange", K::None},
    {53, "GreaterCurrency", K::None},
    {54, "GreaterCurrencyRange", K::None},
    {55, "GreaterDate", K::None},
    {56, "GreaterDateRange", K::None},
    {57, "GreaterString", K::None},
    {58, "GreaterStringRange", K::None},
    {59, "StringInString", K::None},
    {60, "InNumberRange", K::None},
    {61, "InCurrencyRange", K::None},
    {62, "InDateRange", K::None},
    {63, "InStringRange", K::None},
    {64, "InNumberArray", K::None},
    {65, "InCurrencyArray", K::None},
    {66, "InBooleanArray", K::None},
    {67, "InDateArray", K::None},
    {68, "InStringArray", K::None},
    {69, "MakeRange", K::None},
    {70, "Not", K::None},
    {71, "Call", K::Call},
    {72, "StringIndex", K::None},
    {73, "StringSlice", K::None},
    {74, "ArrayIndex", K::None},
    {75, "ArraySlice", K::None},
    {76, "MakeArray", K::Byte},
    {77, "JumpIfFalse", K::Jump},
    {78, "Jump", K::Jump},
};

// Also catches a missing row: the array has kOpcodeCount elements, so a forgotten one leaves a
// zero-filled row at the end whose opcode 0 does not match its index. Names and operand kinds are
// not compared with anything.
constexpr bool rowsInOpcodeOrder() {
  for (uint8_t i = 0; i < kOpcodeCount; ++i) {
    if (kOpcodes[i].opcode != i) return false;
  }
  return true;
}
static_assert(rowsInOpcodeOrder(), "the opcode table is indexed by opcode");

}  // namespace

// The bound matters because a byte can hold values from 79 to 255, which have no row; callers have
// to handle null for those.
const OpcodeInfo* opcodeInfo(uint8_t opcode) { return opcode < kOpcodeCount ? &kOpcodes[opcode] : nullptr; }

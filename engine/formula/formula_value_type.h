#pragma once
// The compile-time types of formula values, kept in every parse node once
// the tree is checked and in every declared variable. Run-time value cells
// use a numbering of their own.
#include <cstdint>

enum FormulaValueType : int16_t {
  kFormulaUntyped = 0,
  kFormulaNumber = 1,
  kFormulaCurrency = 2,
  kFormulaBoolean = 3,
  kFormulaDate = 4,
  kFormulaString = 5,
  kFormulaFunctionName = 6,
  kFormulaNumberRange = 7,
  kFormulaCurrencyRange = 8,
  kFormulaDateRange = 9,
  kFormulaStringRange = 10,
  kFormulaNumberArray = 11,
  kFormulaCurrencyArray = 12,
  kFormulaBooleanArray = 13,
  kFormulaDateArray = 14,
  kFormulaStringArray = 15,
};

constexpr bool isFormulaScalarType(int16_t type) { return type >= kFormulaNumber && type <= kFormulaString; }
constexpr bool isFormulaRangeType(int16_t type) { return type >= kFormulaNumberRange && type <= kFormulaStringRange; }
constexpr bool isFormulaArrayType(int16_t type) { return type >= kFormulaNumberArray && type <= kFormulaStringArray; }

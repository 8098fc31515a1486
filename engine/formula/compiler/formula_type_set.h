#pragma once
// Helpers over formula value types for the rule tables: the element type of
// a range or array and back, and sets of types as bit masks.
#include <cstdint>

#include "engine/formula/formula_value_type.h"

// Ranges exist for number, currency, date and string.
constexpr int16_t rangeElementType(int16_t range) {
  switch (range) {
    case kFormulaNumberRange: return kFormulaNumber;
    case kFormulaCurrencyRange: return kFormulaCurrency;
    case kFormulaDateRange: return kFormulaDate;
    case kFormulaStringRange: return kFormulaString;
    default: return kFormulaUntyped;
  }
}
constexpr int16_t arrayElementType(int16_t array) {
  return isFormulaArrayType(array) ? static_cast<int16_t>(array - 10) : static_cast<int16_t>(kFormulaUntyped);
}
constexpr int16_t arrayOf(int16_t scalar) { return static_cast<int16_t>(scalar + 10); }

using TypeSet = uint16_t;
constexpr TypeSet typeBit(int16_t type) { return static_cast<TypeSet>(1u << type); }
constexpr bool inSet(TypeSet set, int16_t type) { return type >= 0 && type < 16 && (set & typeBit(type)) != 0; }
// The arrays of the scalars of a set: where one of them stands for an
// accepted scalar the message is "this array must be subscripted".
constexpr TypeSet arraysOf(TypeSet scalars) {
  TypeSet arrays = 0;
  for (int16_t t = kFormulaNumber; t <= kFormulaString; ++t) {
    if (inSet(scalars, t)) arrays |= typeBit(arrayOf(t));
  }
  return arrays;
}

// Short names of the single-type sets for the rule tables.
namespace typesets {
constexpr TypeSet N = typeBit(kFormulaNumber);
constexpr TypeSet C = typeBit(kFormulaCurrency);
constexpr TypeSet B = typeBit(kFormulaBoolean);
constexpr TypeSet D = typeBit(kFormulaDate);
constexpr TypeSet S = typeBit(kFormulaString);
constexpr TypeSet NR = typeBit(kFormulaNumberRange);
constexpr TypeSet CR = typeBit(kFormulaCurrencyRange);
constexpr TypeSet DR = typeBit(kFormulaDateRange);
constexpr TypeSet SR = typeBit(kFormulaStringRange);
constexpr TypeSet NA = typeBit(kFormulaNumberArray);
constexpr TypeSet CA = typeBit(kFormulaCurrencyArray);
constexpr TypeSet BA = typeBit(kFormulaBooleanArray);
constexpr TypeSet DA = typeBit(kFormulaDateArray);
constexpr TypeSet SA = typeBit(kFormulaStringArray);
}  // namespace typesets

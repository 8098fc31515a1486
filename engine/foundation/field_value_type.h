#pragma once
// The types of field values. A value travels as the raw bytes of its type:
// integers of 8, 16 or 32 bits, doubles for number and currency holding the
// value times 100, a 16-bit boolean, a 32-bit day number, a 32-bit count of
// seconds since midnight, or a zero-terminated text.
#include <cstdint>

enum FieldValueType : int16_t {
  kValueInt8 = 0,
  kValueUInt8 = 1,
  kValueInt16 = 2,
  kValueUInt16 = 3,
  kValueInt32 = 4,
  kValueUInt32 = 5,
  kValueNumber = 6,
  kValueCurrency = 7,
  kValueBoolean = 8,
  kValueDate = 9,
  kValueTime = 10,
  kValueString = 11,
  kValueMemo = 12,
  kValuePersistentMemo = 13,
  kValuePicture = 20,
  kValueOleObject = 22,
  kValueOleObject2 = 23,
};

// Integers (0-5), numeric values (0-7) and texts (11-13).
constexpr bool isIntegerValueType(int16_t type) { return type >= kValueInt8 && type <= kValueUInt32; }
constexpr bool isNumericValueType(int16_t type) { return type >= kValueInt8 && type <= kValueCurrency; }
constexpr bool isTextValueType(int16_t type) { return type >= kValueString && type <= kValuePersistentMemo; }

#pragma once
// The one three-way comparison of two typed values of the same
// FieldValueType. The run orders and matches group values, summaries and
// cross-tab values with it; the selection range analysis compares its bounds
// with compareValuesDefault.
#include <cstdint>

#include "engine/foundation/field_value_type.h"

// A string comparison chosen by the caller: the two value pointers (never
// null), the value size (each text ends at its terminator or after that many
// bytes, whichever comes first) and two words passed through unchanged.
// Below 0, 0 or above 0.
using StringCompareFunction = int16_t (*)(const void* a, const void* b, uint16_t valueSize, uint16_t word1,
                                          uint16_t word2);

// -1, 0 or 1 (strings: the compare function's result as it is).
// `period` points at a DateGroupCondition code (0 daily .. 7 annually) for
// dates; a null pointer is daily. With `descending` 1 the values trade places
// first. A null value sorts before every value. Doubles order NaN above every
// number and equal to itself, so a sort stays consistent. Both memo kinds and
// strings go through `compareString` (null: compareStringValues); types above
// 13 compare as equal.
int16_t compareFieldValues(const int16_t* period, int16_t descending, int16_t valueType, uint16_t valueSize,
                           const void* a, const void* b, StringCompareFunction compareString, uint16_t word1,
                           uint16_t word2);

// Daily, ascending, with compareStringValues.
int16_t compareValuesDefault(int16_t valueType, uint16_t valueSize, const void* a, const void* b);

// The engine's ordered comparison of texts (the cp1252 collation, case
// sensitive), each text limited to `valueSize` bytes; a null text is "".
int16_t compareStringValues(const void* a, const void* b, uint16_t valueSize, uint16_t word1, uint16_t word2);

// A new far-heap block holding a copy of the value's `size` bytes (free it
// with plat::heapFree); null for a null value or when memory runs out.
void* duplicateValue(const void* value, uint16_t size);

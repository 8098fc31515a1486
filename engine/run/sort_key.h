#pragma once
// How the sort manager orders its records: the keys (where a value lies in
// the fixed-size record, its value type and direction) and the sort order
// that carries them with the string comparison and the run to report to.
#include <cstdint>

#include "engine/foundation/field_value_compare.h"

class RunProgress;

// Seven 16-bit words, as the run builds them.
struct SortKey {
  int16_t valueType = 0;     // a FieldValueType, 0 to 13
  uint16_t valueSize = 0;    // bytes of the value; bounds a text
  uint16_t valueOffset = 0;  // offset of the value in the record
  uint16_t presentBit = 0;   // bit of the value in the presence bitmap
  uint16_t bitmapOffset = 0; // offset of the presence bitmap in the record
  int16_t datePeriod = 0;    // DateGroupCondition for dates (0 daily .. 7 annually)
  int16_t descending = 0;    // non-zero reverses this key (nulls then last)
};

struct SortSpec {
  uint8_t keyCount = 0;
  // Orders texts and memos; null is compareStringValues. The two words are
  // passed through to it.
  StringCompareFunction compareValues = nullptr;
  uint16_t compareWord1 = 0;
  uint16_t compareWord2 = 0;
  // The run whose progress and cancel the merge reports to, or null.
  RunProgress* progressRun = nullptr;
};

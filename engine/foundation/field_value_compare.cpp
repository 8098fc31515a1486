#include "engine/foundation/field_value_compare.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/foundation/day_number.h"
#include "platform/kernel/memory.h"
#include "platform/keyboard/collation.h"

namespace {

// Values arrive as raw bytes at any alignment.
template <typename T>
T readValue(const void* value) {
  T result;
  std::memcpy(&result, value, sizeof result);
  return result;
}

template <typename T>
int16_t threeWay(const void* a, const void* b) {
  const T one = readValue<T>(a);
  const T two = readValue<T>(b);
  if (one == two) return 0;
  return one > two ? 1 : -1;
}

// NaN counts as equal to NaN and above every number, so that sorting a
// column that holds one never sees a contradictory order.
int16_t compareDoubles(const void* a, const void* b) {
  const double one = readValue<double>(a);
  const double two = readValue<double>(b);
  const bool oneNan = std::isnan(one);
  const bool twoNan = std::isnan(two);
  if (oneNan || twoNan) return static_cast<int16_t>(oneNan - twoNan);
  if (one == two) return 0;
  return one > two ? 1 : -1;
}

int16_t compareDates(const void* a, const void* b, const int16_t* period) {
  const int16_t code = period ? *period : 0;
  return compareDatesByPeriod(readValue<int32_t>(a), readValue<int32_t>(b), code);
}

}  // namespace

int16_t compareFieldValues(const int16_t* period, int16_t descending, int16_t valueType, uint16_t valueSize,
                           const void* a, const void* b, StringCompareFunction compareString, uint16_t word1,
                           uint16_t word2) {
  if (descending == 1) std::swap(a, b);
  if (!a) return b ? -1 : 0;
  if (!b) return 1;

  switch (valueType) {
    case kValueInt8: return threeWay<int8_t>(a, b);
    case kValueUInt8: return threeWay<uint8_t>(a, b);
    case kValueInt16: return threeWay<int16_t>(a, b);
    case kValueUInt16: return threeWay<uint16_t>(a, b);
    case kValueInt32: return threeWay<int32_t>(a, b);
    case kValueUInt32: return threeWay<uint32_t>(a, b);
    case kValueNumber:
    case kValueCurrency: return compareDoubles(a, b);
    case kValueBoolean: return threeWay<int16_t>(a, b);
    case kValueDate: return compareDates(a, b, period);
    case kValueTime: return threeWay<int32_t>(a, b);
    case kValueString:
    case kValueMemo:
    case kValuePersistentMemo: {
      // Both memo kinds are texts alike; comparing only one of them would
      // make every persistent memo a duplicate of the previous one.
      const StringCompareFunction compare = compareString ? compareString : compareStringValues;
      return compare(a, b, valueSize, word1, word2);
    }
    default: return 0;
  }
}

int16_t compareValuesDefault(int16_t valueType, uint16_t valueSize, const void* a, const void* b) {
  const int16_t daily = 0;
  return compareFieldValues(&daily, 0, valueType, valueSize, a, b, compareStringValues, 0, 0);
}

int16_t compareStringValues(const void* a, const void* b, uint16_t valueSize, uint16_t, uint16_t) {
  const char* one = a ? static_cast<const char*>(a) : "";
  const char* two = b ? static_cast<const char*>(b) : "";
  // The size bounds texts that come without a terminator; a caller that
  // gives none (0) compares the whole texts.
  const int result = valueSize ? plat::compareAnsiN(one, two, valueSize) : plat::compareAnsi(one, two);
  if (result == 0) return 0;
  return result > 0 ? 1 : -1;
}

void* duplicateValue(const void* value, uint16_t size) {
  if (!value) return nullptr;
  void* copy = plat::heapAlloc(size ? size : 1);
  if (!copy) return nullptr;
  std::memcpy(copy, value, size);
  return copy;
}

/*
 * Builds, tests and frees the value ranges of fields. Pair and spec arrays are raw heap blocks
 * whose elements are constructed in place, so their pointers start null and a partly filled spec
 * can still be cleared. The admission test settles NaN first, trims string values, then tries the
 * pairs in turn until one holds the value.
 */
#include "engine/database/field_range_spec.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "engine/foundation/field_value_compare.h"
#include "engine/foundation/field_value_type.h"
#include "platform/kernel/memory.h"

RangeBoundPair* allocateRangeBoundPairs(uint16_t count) {
  if (count == 0) return nullptr;
  void* block = plat::heapAlloc(sizeof(RangeBoundPair) * count);
  if (!block) return nullptr;
  auto* pairs = static_cast<RangeBoundPair*>(block);
  for (uint16_t i = 0; i < count; ++i) new (&pairs[i]) RangeBoundPair();
  return pairs;
}

void clearFieldRangeSpec(FieldRangeSpec& spec) {
  if (spec.pairs) {
    for (uint16_t i = 0; i < spec.count; ++i) {
      plat::heapFree(spec.pairs[i].low);
      plat::heapFree(spec.pairs[i].high);
    }
    plat::heapFree(spec.pairs);
  }
  // With pairs null and count 0, clearing the spec again does nothing, and a test finds no pairs
  // to try.
  spec.pairs = nullptr;
  spec.count = 0;
}

FieldRangeSpec* allocateFieldRangeSpecs(uint16_t count) {
  if (count == 0) return nullptr;
  void* block = plat::heapAlloc(sizeof(FieldRangeSpec) * count);
  if (!block) return nullptr;
  auto* specs = static_cast<FieldRangeSpec*>(block);
  for (uint16_t i = 0; i < count; ++i) new (&specs[i]) FieldRangeSpec();
  return specs;
}

void destroyFieldRangeSpecs(FieldRangeSpec* specs, uint16_t count) {
  if (!specs) return;
  for (uint16_t i = 0; i < count; ++i) clearFieldRangeSpec(specs[i]);
  plat::heapFree(specs);
}

namespace {

constexpr int16_t kStringType = 11;

// A string value without its trailing blanks, limited to the value size.
std::string trimmedText(const void* value, uint16_t valueSize) {
  const char* text = static_cast<const char*>(value);
  // The text ends at the first zero byte or at valueSize, whichever comes first; "AB" and two
  // blanks with size 4 give length 4, then 2.
  size_t length = 0;
  while (length < valueSize && text[length] != 0) ++length;
  while (length > 0 && text[length - 1] == ' ') --length;
  return std::string(text, length);
}

// A stored NaN orders with nothing: every ordered comparison with it is
// false in the formula, so its negation is true and a formula can select it
// whatever the bounds.
bool isNotANumber(int16_t type, uint16_t size, const void* value) {
  // The size check keeps the copy below from reading past a value shorter than a double.
  if (!value || (type != kValueNumber && type != kValueCurrency) || size < sizeof(double)) return false;
  double number = 0;
  std::memcpy(&number, value, sizeof number);
  return std::isnan(number);
}

bool insidePair(const RangeBoundPair& pair, int16_t type, uint16_t size, const void* value) {
  if (pair.low) {
    // With low 10, a value of 10 gives order 0 and passes only if lowInclusive is set; 9 fails
    // either way. A pair without bounds holds every value.
    const int16_t order = compareValuesDefault(type, size, value, pair.low);
    if (order < 0 || (order == 0 && !pair.lowInclusive)) return false;
  }
  if (pair.high) {
    const int16_t order = compareValuesDefault(type, size, value, pair.high);
    if (order > 0 || (order == 0 && !pair.highInclusive)) return false;
  }
  return true;
}

}  // namespace

bool fieldRangeSpecAdmits(const FieldRangeSpec& spec, int16_t valueType, uint16_t valueSize, const void* value) {
  if (isNotANumber(valueType, valueSize, value)) return true;
  // Declared outside the if because value points into it until the last comparison.
  std::string text;
  if (value && valueType == kStringType) {
    text = trimmedText(value, valueSize);
    value = text.c_str();
  }
  bool inside = false;
  for (uint16_t i = 0; i < spec.count && !inside; ++i) inside = insidePair(spec.pairs[i], valueType, valueSize, value);
  // With no pairs inside stays false, so include 1 admits nothing but NaN and include 0 admits
  // everything.
  return spec.include ? inside : !inside;
}

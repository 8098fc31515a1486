/*
 * Copies a bound's value into a heap block that the bound owns until its destructor, and orders
 * two bounds only once their type and size match.
 */
#include "engine/formula/ranges/range_value.h"

#include "engine/foundation/field_value_compare.h"
#include "platform/kernel/memory.h"

void* RangeValue::operator new(size_t size) noexcept { return plat::heapAlloc(size); }
void RangeValue::operator delete(void* block) noexcept { plat::heapFree(block); }

RangeValue* RangeValue::create(int16_t valueType, uint16_t valueSize, const void* value, int16_t inclusive) {
  void* copy = duplicateValue(value, valueSize);
  if (!copy) return nullptr;
  RangeValue* bound = new RangeValue(valueType, valueSize, copy, inclusive);
  // The noexcept operator new yields null without running the constructor, so nothing owns the
  // copy yet.
  if (!bound) plat::heapFree(copy);
  return bound;
}

RangeValue::~RangeValue() { plat::heapFree(value_); }

bool RangeValue::isComparable(const RangeValue& other) const {
  return valueType_ == other.valueType_ && valueSize_ == other.valueSize_;
}

int16_t RangeValue::compare(const RangeValue& other) const {
  return compareValuesDefault(valueType_, valueSize_, value_, other.value_);
}

bool RangeValue::isEqual(const plat::Object& other) const {
  const auto& bound = static_cast<const RangeValue&>(other);
  return isComparable(bound) && compare(bound) == 0;
}

// Mismatched bounds are neither equal nor less in either direction, so false does not imply
// greater or equal. The cast is unchecked: other must be a RangeValue.
bool RangeValue::isLessThan(const plat::Object& other) const {
  const auto& bound = static_cast<const RangeValue&>(other);
  return isComparable(bound) && compare(bound) < 0;
}

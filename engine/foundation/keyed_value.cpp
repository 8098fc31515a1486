/*
 * Equality compares class and key but not the value, so a valueless probe can match.
 */
#include "engine/foundation/keyed_value.h"

KeyedValue::~KeyedValue() { plat::destroyObject(value_); }

bool KeyedValue::isEqual(const plat::Object& other) const {
  return other.isA() == kClassId && static_cast<const KeyedValue&>(other).key_ == key_;
}

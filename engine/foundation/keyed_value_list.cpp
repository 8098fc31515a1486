/*
 * Maps keys to owned values on top of PointerArray; set, get and the keyed remove all look up
 * through entry, which calls find.
 */
#include "engine/foundation/keyed_value_list.h"

KeyedValue* KeyedValueList::entry(int32_t key) const {
  plat::Object* found = find(key);
  // The error object is not a KeyedValue, so it must be filtered out before the cast.
  return plat::isErrorObject(found) ? nullptr : static_cast<KeyedValue*>(found);
}

void KeyedValueList::set(int32_t key, plat::Object* value) {
  KeyedValue* existing = entry(key);
  if (existing == nullptr) {
    add(new KeyedValue(key, value));
    return;
  }
  // The new value is stored before the old one is destroyed, so the entry never holds a dangling
  // pointer.
  plat::Object* previous = existing->value();
  existing->setValue(value);
  // The entry owns its value, so the value it no longer holds would be lost.
  if (previous != value) plat::destroyObject(previous);
}

plat::Object* KeyedValueList::get(int32_t key) const {
  KeyedValue* found = entry(key);
  return found == nullptr ? nullptr : found->value();
}

void KeyedValueList::remove(int32_t key) { detachMember(entry(key), plat::kDeleteDestroy); }

plat::Object* KeyedValueList::find(int32_t key) const {
  // A temporary entry serves as the search key; it owns no value.
  KeyedValue probe(key, nullptr);
  return findMember(&probe);
}

#pragma once
// A list of values found by a 32-bit key. The list owns its entries and
// every entry owns its value: destroying the list destroys them all.
#include <cstdint>

#include "engine/foundation/keyed_value.h"
#include "engine/foundation/pointer_array.h"

class KeyedValueList : public PointerArray {
 public:
  static constexpr plat::ClassId kClassId = 6926;

  KeyedValueList() : PointerArray(8, 8) {}
  ~KeyedValueList() override { destroyAll(); }
  KeyedValueList(const KeyedValueList&) = delete;
  KeyedValueList& operator=(const KeyedValueList&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  // Stores the value under the key. An existing entry takes the new value
  // and its previous value is destroyed (unless it is the same object).
  void set(int32_t key, plat::Object* value);
  // The value stored under the key, else null.
  plat::Object* get(int32_t key) const;
  using PointerArray::remove;
  // Destroys the entry with this key and with it its value; absent: nothing.
  void remove(int32_t key);
  // The entry with this key, else the error object.
  plat::Object* find(int32_t key) const;

 private:
  KeyedValue* entry(int32_t key) const;
};

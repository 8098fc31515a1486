#pragma once
// One entry of a KeyedValueList: a 32-bit key and the value object it owns.
#include <cstdint>

#include "engine/foundation/linked_object.h"

class KeyedValue : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 6927;

  KeyedValue(int32_t key, plat::Object* value) : key_(key), value_(value) {}
  // Destroys the value.
  ~KeyedValue() override;
  KeyedValue(const KeyedValue&) = delete;
  KeyedValue& operator=(const KeyedValue&) = delete;

  plat::ClassId isA() const override { return kClassId; }
  // The low 16 bits of the key.
  uint16_t hashValue() const override { return static_cast<uint16_t>(key_ & 0xFFFF); }
  // The same key.
  bool isEqual(const plat::Object& other) const override;
  bool isAssociation() const override { return true; }

  int32_t key() const { return key_; }
  plat::Object* value() const { return value_; }
  // Stores another value pointer; the previous value is the caller's.
  void setValue(plat::Object* value) { value_ = value; }

 private:
  int32_t key_;
  plat::Object* value_;
};

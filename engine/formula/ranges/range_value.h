#pragma once
// One bound of a selection range: a value in the field's own representation
// (the bytes of its FieldValueType and value size) and whether the bound
// belongs to the range. Two bounds are equal or ordered only when they have
// the same value type and size; they compare with compareValuesDefault.
#include <cstddef>
#include <cstdint>

#include "platform/classlib/object.h"

class RangeValue : public plat::Object {
 public:
  static constexpr plat::ClassId kClassId = 5391;

  // A bound holding a copy of size bytes of value; null when memory runs out.
  static RangeValue* create(int16_t valueType, uint16_t valueSize, const void* value, int16_t inclusive);
  ~RangeValue() override;
  RangeValue(const RangeValue&) = delete;
  RangeValue& operator=(const RangeValue&) = delete;

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* block) noexcept;

  plat::ClassId isA() const override { return kClassId; }
  const char* nameOf() const override { return "+"; }
  bool isSortable() const override { return true; }
  bool isEqual(const plat::Object& other) const override;
  bool isLessThan(const plat::Object& other) const override;

  // Same value type and size: the two can be compared.
  bool isComparable(const RangeValue& other) const;
  // -1, 0 or 1; only for comparable bounds.
  int16_t compare(const RangeValue& other) const;

  int16_t getValueType() const { return valueType_; }
  uint16_t getValueSize() const { return valueSize_; }
  const void* getValue() const { return value_; }
  int16_t isInclusive() const { return inclusive_; }
  void setInclusive(int16_t inclusive) { inclusive_ = inclusive; }

 private:
  RangeValue(int16_t valueType, uint16_t valueSize, void* value, int16_t inclusive)
      : valueType_(valueType), valueSize_(valueSize), value_(value), inclusive_(inclusive) {}

  int16_t valueType_;
  uint16_t valueSize_;
  void* value_;  // owned, far heap
  int16_t inclusive_;
};

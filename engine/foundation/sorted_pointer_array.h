#pragma once
// A list of sortable objects kept in ascending order (isLessThan), equal
// ones in the order added, over the container library's SortedArray. Like
// every engine list it does not destroy its elements when it goes.
#include <cstdint>

#include "platform/classlib/sorted_array.h"

class SortedPointerArray : public plat::SortedArray {
 public:
  static constexpr plat::ClassId kClassId = 6991;

  explicit SortedPointerArray(int size = 8, uint16_t delta = 8) : plat::SortedArray(size, delta) {}
  ~SortedPointerArray() override = default;

  plat::ClassId isA() const override { return kClassId; }
  const char* nameOf() const override { return "+"; }

  // Removes the first element equal to the argument (same class id),
  // destroying it when destroy is set; absent: nothing.
  virtual void remove(plat::Object* element, bool destroy);
  virtual void detach(plat::Object* element) { remove(element, false); }
  // The index of an element equal to the argument, else -1.
  virtual int16_t indexOf(const plat::Object* element) const;
  // Detaches all, then copies the other's elements as they stand.
  virtual SortedPointerArray& assign(const SortedPointerArray& other);
};

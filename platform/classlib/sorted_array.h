#pragma once
// The container library's sorted array: an array whose add keeps sortable
// elements in ascending order (equal elements in the order added) and which
// finds elements by bisection.
#include <cstdint>

#include "platform/classlib/array.h"

namespace plat {

class SortedArray : public Array {
 public:
  // What find answers when nothing is found: the most negative 16-bit value.
  static constexpr int16_t kNotFound = INT16_MIN;

  SortedArray(int size, uint16_t delta) : Array(size, delta) {}

  ClassId isA() const override { return kSortedArrayClass; }
  const char* nameOf() const override { return "SortedArray"; }

  // The element must be sortable; it goes after every element that is not
  // greater.
  void add(Object* element) override;
  // A sorted array keeps its own order: inserting at an index is a violated
  // precondition.
  void addAt(Object* element, int index) override;
  // The index of an element equal to the key, else kNotFound.
  int16_t find(const Object* key) const;

 protected:
  // Appends without sorting, for copies of arrays that are already in order.
  void appendUnsorted(Object* element) { insertEntry(count(), element); }
};

}  // namespace plat

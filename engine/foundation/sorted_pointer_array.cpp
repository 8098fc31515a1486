/*
 * Adds removal, lookup and assignment to the library's sorted array; assignment shares the element
 * pointers and copies no objects.
 */
#include "engine/foundation/sorted_pointer_array.h"

void SortedPointerArray::remove(plat::Object* element, bool destroy) {
  detachMember(element, destroy ? plat::kDeleteDestroy : plat::kDeleteKeep);
}

int16_t SortedPointerArray::indexOf(const plat::Object* element) const {
  int16_t index = find(element);
  return index == kNotFound ? int16_t{-1} : index;
}

SortedPointerArray& SortedPointerArray::assign(const SortedPointerArray& other) {
  if (&other == this) return *this;
  detachAll();
  growTo(other.count());
  // The source is already in order, so appending keeps it without comparing.
  for (int i = 0; i < other.count(); ++i) appendUnsorted(other.at(i));
  return *this;
}

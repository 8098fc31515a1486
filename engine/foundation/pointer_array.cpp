/*
 * Turns removal by element into removal by index, and removal by index into either destroying or
 * detaching.
 */
#include "engine/foundation/pointer_array.h"

void PointerArray::detach(plat::Object* element) { detachAt(indexOf(element)); }

void PointerArray::removeAt(int index, bool destroy) {
  if (destroy) {
    destroyAt(index);
  } else {
    detachAt(index);
  }
}

void PointerArray::remove(plat::Object* element, bool destroy) { removeAt(indexOf(element), destroy); }

int16_t PointerArray::indexOf(const plat::Object* element) const {
  return static_cast<int16_t>(addressIndex(element));
}

PointerArray& PointerArray::assign(const PointerArray& other) {
  // Without this check, detachAll would empty the source before its elements are copied.
  if (&other == this) return *this;
  detachAll();
  growTo(other.count());
  for (int i = 0; i < other.count(); ++i) add(other.at(i));
  return *this;
}

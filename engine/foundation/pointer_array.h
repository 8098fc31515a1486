#pragma once
// The list type of every subsystem: an array of object pointers over the
// container library's Array. Destroying the array removes its elements
// without destroying them; an owner that owns its elements calls destroyAll
// first. Elements are destroyed only by the operations named destroy (and by
// remove or removeAt with the destroy flag). A null pointer may be stored and
// counts as an element.
#include <cstdint>

#include "platform/classlib/array.h"

class PointerArray : public plat::Array {
 public:
  static constexpr plat::ClassId kClassId = 7039;

  explicit PointerArray(int size = 8, uint16_t delta = 8) : plat::Array(size, delta) {}
  // Shares the other's elements (same delta, capacity = its count, at least 1).
  PointerArray(const PointerArray& other) : plat::Array(other) {}
  PointerArray& operator=(const PointerArray& other) { return assign(other); }
  ~PointerArray() override = default;

  plat::ClassId isA() const override { return kClassId; }
  const char* nameOf() const override { return "+"; }

  // Removes the element found by address, without destroying it.
  virtual void detach(plat::Object* element);
  // Removes the element at the index without destroying it; an index
  // outside the elements is ignored.
  virtual void detachAt(int index) { detachEntry(index, plat::kDeleteKeep); }
  // destroyAt(index) when destroy is set, else detachAt(index).
  virtual void removeAt(int index, bool destroy);
  // The element found by address: destroyed and removed when destroy is
  // set, else only removed; absent: nothing.
  virtual void remove(plat::Object* element, bool destroy);
  // Index of the first entry holding this very pointer, else -1.
  virtual int16_t indexOf(const plat::Object* element) const;
  // Detaches all, then adds the other's elements in order (shared).
  virtual PointerArray& assign(const PointerArray& other);
};

#pragma once
// A PointerArray that never adds an object equal to one it holds (for
// LinkedObjects: the same object). addAt does not check.
#include "engine/foundation/pointer_array.h"

class UniquePointerArray : public PointerArray {
 public:
  static constexpr plat::ClassId kClassId = 6959;

  explicit UniquePointerArray(int size = 8, uint16_t delta = 8) : PointerArray(size, delta) {}

  plat::ClassId isA() const override { return kClassId; }

  void add(plat::Object* element) override;
};

#pragma once
// Walks an array's elements in index order. It reads the array as it stands
// at each step, so it must not outlive the array.
#include "platform/classlib/array.h"

namespace plat {

class ArrayIterator {
 public:
  explicit ArrayIterator(const Array& array) : array_(array) {}

  bool valid() const { return index_ < array_.count(); }
  // The current element; only while valid.
  Object* current() const { return array_.at(index_); }
  void next() { ++index_; }
  void restart() { index_ = 0; }

 private:
  const Array& array_;
  int index_ = 0;
};

}  // namespace plat

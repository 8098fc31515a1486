#pragma once
// The shared error object: the one instance that stands for "no object" in
// answers of the containers (an element not found, a free slot).
#include "platform/classlib/object.h"

namespace plat {

class Error final : public Object {
 public:
  static Error& instance();

  ClassId isA() const override { return kErrorClass; }
  const char* nameOf() const override { return "Error"; }
  uint16_t hashValue() const override { return 0; }

  Error(const Error&) = delete;
  Error& operator=(const Error&) = delete;

 private:
  Error() = default;
};

}  // namespace plat

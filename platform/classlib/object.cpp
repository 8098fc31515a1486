/*
 * Supplies the defaults for a lone object, which acts as a collection of one and is equal only to
 * itself.
 */
#include "platform/classlib/object.h"

#include <cstdint>

#include "platform/classlib/error.h"

namespace plat {

uint16_t Object::hashValue() const {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(this) & 0xFFFFu);
}

bool Object::isEqual(const Object& other) const { return &other == this; }

void Object::forEach(IterFunc function, void* argument) { function(this, argument); }

Object* Object::firstThat(CondFunc condition, void* argument) {
  return condition(this, argument) != 0 ? this : errorObject();
}

// With a single element, the first and last match are the same.
Object* Object::lastThat(CondFunc condition, void* argument) {
  return firstThat(condition, argument);
}

Object* Object::errorObject() { return &Error::instance(); }

bool isErrorObject(const Object* object) { return object == Object::errorObject(); }

// Free slots and failed lookups yield the shared error object, so container answers can be passed
// here unchecked.
void destroyObject(Object* object) {
  if (object == nullptr || isErrorObject(object)) return;
  delete object;
}

}  // namespace plat

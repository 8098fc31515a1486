#pragma once
// The common base of the engine's classes: a class id for type tests, the
// name "+", identity hashing and equality, and the one notification hook,
// ownerChanged, through which an object hears of changes to the objects it
// depends on. A LinkedObject leaves the link registry when it is destroyed, so
// no link ever names a destroyed object.
#include <cstdint>

#include "platform/classlib/object.h"

// Events sent through notifyDependents. Classes that send further events
// (4 to 7) define them beside themselves.
constexpr uint16_t kEventOwnerDestroyed = 1;      // data: null
constexpr uint16_t kEventValueTypeChanged = 2;    // data: uint16_t*, the previous value type
constexpr uint16_t kEventValueLengthChanged = 3;  // data: uint16_t*, the previous length

class LinkedObject : public plat::Object {
 public:
  static constexpr plat::ClassId kClassId = 5102;

  LinkedObject() = default;
  // Removes every link in which this object is owner or dependent.
  ~LinkedObject() override;

  plat::ClassId isA() const override { return kClassId; }
  const char* nameOf() const override { return "+"; }

  // Told by notifyDependents that owner changed; the base does nothing.
  virtual void ownerChanged(LinkedObject* owner, uint16_t event, void* data);

 protected:
  // A copy is a new object with links of its own (none).
  LinkedObject(const LinkedObject& other) : plat::Object(other) {}
  LinkedObject& operator=(const LinkedObject&) { return *this; }
};

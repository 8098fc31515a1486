#pragma once
// One record of the link registry: an owner and a dependent that is told of
// the owner's changes. The record only names the two; destroying it leaves
// them and the registry alone.
#include "platform/classlib/object.h"

class LinkedObject;

class ObjectLink : public plat::Object {
 public:
  static constexpr plat::ClassId kClassId = 5103;

  ObjectLink(LinkedObject* owner, LinkedObject* dependent)
      : owner_(owner), dependent_(dependent) {}

  plat::ClassId isA() const override { return kClassId; }
  const char* nameOf() const override { return "+"; }

  LinkedObject* owner() const { return owner_; }
  LinkedObject* dependent() const { return dependent_; }

 private:
  LinkedObject* owner_;
  LinkedObject* dependent_;
};

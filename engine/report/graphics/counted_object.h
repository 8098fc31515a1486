#pragma once
// The counting shared by the client site and the advise sink: both are an
// interface table, an outer object (none unless one is set), a reference
// count and an owner, and answer QueryInterface, AddRef and Release alike.
#include <cstdint>

#include "platform/ole/embedded_object.h"

namespace countedobject {

// With an outer object, its answer; else the object itself (with a
// reference) for IUnknown and its own interface, and kNoInterface for
// anything else.
template <typename Object, typename AddRef>
plat::ole::HResult queryInterface(Object* object, void* self, const plat::ole::ClassId& iid,
                                  const plat::ole::ClassId& own, void** out, AddRef addRef) {
  if (object->outer) return object->outer->queryInterface(iid, out);
  if (iid == plat::ole::kIidUnknown || iid == own) {
    *out = self;
    addRef();
    return plat::ole::kOk;
  }
  *out = nullptr;
  return plat::ole::kNoInterface;
}

template <typename Object>
uint32_t addRef(Object* object) {
  ++object->count;
  return object->outer ? object->outer->addRef() : object->count;
}

// The count less one (never below 0); with an outer object its answer.
// `last` is set when the object is to go now.
template <typename Object>
uint32_t release(Object* object, bool& last) {
  last = false;
  if (object->count > 0) --object->count;
  if (object->outer) return object->outer->release();
  last = object->count == 0;
  return object->count;
}

}  // namespace countedobject

#pragma once
// Bisection over a packed block of sortable object pointers, shared by the
// sorted arrays of every size. Elements of another class id than the one
// compared count as not less, and never as equal.
#include <cstdint>

#include "platform/classlib/object.h"

namespace plat {

// Where a new element goes: after every element that is not greater, so
// equal elements keep the order they were added in.
int32_t sortedInsertionIndex(Object* const* entries, int32_t count, const Object& element);

// The index of an element of the key's class id that is equal to it (asked
// of the stored element), or -1. With several equal elements any one of them
// may be found. The error object as key finds nothing.
int32_t sortedFindIndex(Object* const* entries, int32_t count, const Object& key);

}  // namespace plat

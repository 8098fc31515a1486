#pragma once
// The container library's precondition check. A violated precondition is a
// programming error the engine never commits on purpose (an element index
// outside the array, a non-sortable element in a sorted array, an array that
// cannot grow), so it is reported on stderr and the process ends.

namespace plat {

// Prints "Precondition violated: <condition>, file <file>, line <line>" on
// stderr and aborts.
[[noreturn]] void preconditionViolated(const char* condition, const char* file, int line);

}  // namespace plat

#define OVQ_PRECONDITION(condition) \
  ((condition) ? static_cast<void>(0) : ::plat::preconditionViolated(#condition, __FILE__, __LINE__))

#pragma once
// The storage objects keep their trees in standard containers; a failed
// allocation must reach the caller as a status, not as an exception.
#include <new>
#include <stdexcept>

#include "platform/ole/status.h"

namespace plat::ole {

template <typename Body>
HResult guardMemory(Body&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return kStgInsufficientMemory;
  } catch (const std::length_error&) {
    return kStgInsufficientMemory;
  }
}

}  // namespace plat::ole

#include "platform/classlib/error.h"

namespace plat {

Error& Error::instance() {
  // Never destroyed, so that objects destroyed at exit may still compare
  // against it.
  static Error* const shared = new Error();
  return *shared;
}

}  // namespace plat

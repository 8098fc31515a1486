/*
 * Reports a failed condition on stderr and aborts the process, so callers never continue past it.
 */
#include "platform/classlib/precondition.h"

#include <cstdio>
#include <cstdlib>

namespace plat {

void preconditionViolated(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "Precondition violated: %s, file %s, line %d\n", condition, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace plat

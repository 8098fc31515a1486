/*
 * Holds the one installed lookup and passes name queries to it, answering 0 with index 0 when
 * there is no lookup or name.
 */
#include "engine/formula/functions/user_function_lookup.h"

namespace {

UserFunctionLookup* installed = nullptr;

}  // namespace

void installUserFunctionLookup(UserFunctionLookup* lookup) { installed = lookup; }

UserFunctionLookup* installedUserFunctionLookup() { return installed; }

int16_t lookupUserFunction(const char* name, int16_t& index) {
  index = 0;
  if (!installed || !name) return 0;
  return installed->findUserFunction(name, index) ? 1 : 0;
}

#pragma once
// How the lexer learns of user function names. The user function libraries
// install a lookup when they are started; without one (the default) every
// word is no user function.
#include <cstdint>

class UserFunctionLookup {
 public:
  virtual ~UserFunctionLookup() = default;
  // 1 and the function's index when the name (compared without regard to
  // case) is a user function, else 0.
  virtual int16_t findUserFunction(const char* name, int16_t& index) = 0;
};

// Installs the lookup (not owned; null removes it).
void installUserFunctionLookup(UserFunctionLookup* lookup);
UserFunctionLookup* installedUserFunctionLookup();
// Asks the installed lookup; 0 when none is installed.
int16_t lookupUserFunction(const char* name, int16_t& index);

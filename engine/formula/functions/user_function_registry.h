#pragma once
// The user function libraries ("ufl*.dll") of the engine: found in the engine
// directory and the system directory and bound once, on the first lookup;
// their functions numbered across all libraries (the user-function index);
// a job started and ended with each around every report run; released when
// the engine closes.
#include <cstdint>

#include "engine/formula/functions/user_function_template.h"
#include "ovqlpe/user_functions.h"
#include "platform/kernel/modules.h"

// The entries of one library, bound by name; any may be missing.
struct UserFunctionEntries {
  UFGetVersionProc getVersion = nullptr;
  UFInitializeProc initialize = nullptr;
  UFTerminateProc terminate = nullptr;
  UFGetListProc getDefinitions = nullptr;
  UFGetListProc getTemplates = nullptr;
  UFGetListProc getExamples = nullptr;
  UFErrorRecoveryProc errorRecovery = nullptr;
  UFJobProc startJob = nullptr;
  UFJobProc endJob = nullptr;
};

struct UserFunctionLibrary {
  plat::ModuleHandle module = 0;
  int16_t functionCount = 0;  // definition entries, at most 128
  int16_t exampleCount = 0;
  int16_t templateCount = 0;  // counted in its own list, at most the example count
  uint16_t version = 0;
  UserFunctionEntries entries;
  const UFFunctionDefinition* definitions = nullptr;
  const char* const* examples = nullptr;
  const char* const* templates = nullptr;
};

// Loads and binds every library once; later calls answer true at once. A
// library that is broken (a required entry or list missing, a list header
// too small) is terminated and left out; the others stay.
bool loadUserFunctionLibraries();
bool userFunctionLibrariesLoaded();
// Loads the libraries when needed; false when no function of that name
// (compared without regard to case) is defined.
bool findUserFunction(const char* name, int16_t* index);
// The lexer's lookup of user function names over this registry.
class UserFunctionLookup;
UserFunctionLookup& userFunctionRegistryLookup();
// The record of an index; null when there is no such record.
const UserFunction* getUserFunction(int16_t index);
int16_t userFunctionCount();
// The libraries, newest first (the order of the user-function indexes).
int16_t userFunctionLibraryCount();
const UserFunctionLibrary* userFunctionLibrary(int16_t position);
// The library that defines the function of an index; null when none does.
const UserFunctionLibrary* libraryOfUserFunction(int16_t index);
// The example and template texts of all libraries, each list ended by null.
const char* const* userFunctionExamples();
const char* const* userFunctionTemplates();

// UFStartJob / UFEndJob of every library that has it, in list order.
void startUserFunctionJob(UFJobId jobId);
void endUserFunctionJob(UFJobId jobId);

// The engine exit callback: frees the records and lists and calls
// UFTerminate of every library. The libraries themselves stay with the
// engine's registry.
void unloadUserFunctionLibraries();

// User function libraries that are broken in one way each:
//   BROKEN_NODEF  lacks UFGetFunctionDefStrings;
//   BROKEN_BADHD  gives a definition list header of size 4;
//   BROKEN_INIT   fails its initialisation and then has no lists to give;
//   BROKEN_TMPL   works, but has fewer templates than examples and a
//                 definition that does not parse before a good one.
// Each counts its UFTerminate calls for the tests (uflTestTerminations).
#include <cstdio>

#include "ovqlpe/user_functions.h"

namespace {

int gTerminations = 0;
bool gInitialised = false;

int16_t Later(UserFunctionParameterBlock* b) {
  b->result.number = 4200;
  return UF_SUCCESS;
}

const UFFunctionDefinition kDefinitions[] = {
    {"none Nothing(number)", Later, nullptr},
    {"number Later()", Later, nullptr},
    {nullptr, nullptr, nullptr},
};
const char* const kExamples[] = {"Nothing", "Later", "Extra", nullptr};
const char* const kTemplates[] = {"Nothing()", nullptr};

UFListHeader gExamples = {sizeof(UFListHeader), kExamples};
UFListHeader gTemplates = {sizeof(UFListHeader), kTemplates};
#if BROKEN_BADHD
[[maybe_unused]] UFListHeader gDefinitions = {4, kDefinitions};
#else
[[maybe_unused]] UFListHeader gDefinitions = {sizeof(UFListHeader), kDefinitions};
#endif

}  // namespace

extern "C" {

UF_EXPORT int uflTestTerminations(void) { return gTerminations; }
UF_EXPORT void UFInitialize(void) {
#if BROKEN_INIT
  gInitialised = false;
#else
  gInitialised = true;
#endif
}
UF_EXPORT void UFTerminate(void) { ++gTerminations; }
UF_EXPORT const UFListHeader* UFGetFunctionExamples(void) { return gInitialised ? &gExamples : nullptr; }
UF_EXPORT const UFListHeader* UFGetFunctionTemplates(void) { return gInitialised ? &gTemplates : nullptr; }
#if !BROKEN_NODEF
UF_EXPORT const UFListHeader* UFGetFunctionDefStrings(void) { return gInitialised ? &gDefinitions : nullptr; }
#endif

}  // extern "C"

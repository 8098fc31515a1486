// A module for the loader's tests: one entry point and a string table.
#include "platform/kernel/resources.h"

#define OVQ_EXPORT extern "C" __attribute__((visibility("default")))

OVQ_EXPORT int testModuleAnswer(int x) { return x * 2 + 1; }

OVQ_EXPORT const plat::StringResource ovq_string_resources[] = {
    {100, "Hello from TestMod"},
    {32765, "tst"},
    {0, nullptr},
};

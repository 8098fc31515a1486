// A module for the loader's tests: one entry point, a string table and a
// dialog template.
#include "platform/kernel/dialog_resources.h"
#include "platform/kernel/resources.h"

#define OVQ_EXPORT extern "C" __attribute__((visibility("default")))

OVQ_EXPORT int testModuleAnswer(int x) { return x * 2 + 1; }

OVQ_EXPORT const plat::StringResource ovq_string_resources[] = {
    {100, "Hello from TestMod"},
    {32765, "tst"},
    {0, nullptr},
};

OVQ_EXPORT const plat::DialogTemplate ovq_dialog_resources[] = {
    {0, "TestBox", nullptr, "Test box", 0, 0, 0, 100, 50, nullptr, 0},
    {0, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, nullptr, 0},
};

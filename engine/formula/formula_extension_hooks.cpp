/*
 * Keeps the two hooks in plain process-wide pointers: null until set, replaced by a later set, and
 * removed again by setting null.
 */
#include "engine/formula/formula_extension_hooks.h"

namespace {
NumberToWordsBinder gNumberToWordsBinder = nullptr;
UserFunctionCaller gUserFunctionCaller = nullptr;
}  // namespace

void setNumberToWordsBinder(NumberToWordsBinder binder) { gNumberToWordsBinder = binder; }
NumberToWordsBinder numberToWordsBinder() { return gNumberToWordsBinder; }
void setUserFunctionCaller(UserFunctionCaller caller) { gUserFunctionCaller = caller; }
UserFunctionCaller userFunctionCaller() { return gUserFunctionCaller; }

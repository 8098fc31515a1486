#pragma once
// What the evaluator calls outside itself: the number-to-words library
// behind ToWords and the user function libraries behind function id 69. The
// code that loads those libraries installs the hooks; without a hook ToWords
// answers that its library cannot be found and a user function call is an
// error of the code.
#include <cstdint>

#include "platform/kernel/memory.h"

class FormulaEvaluator;

// TranslateNumberToWords of "DUVUZAV.DLL": the amount (not scaled) and the
// count of decimals in, a global memory block holding the text out (0:
// none).
using NumberToWordsEntry = plat::GlobalHandle (*)(double amount, int16_t decimals);
// Loads the library and binds its entry: 0 with the entry set, else the
// message to record, 846 (the library does not load) or 847 (it lacks the
// entry).
using NumberToWordsBinder = uint16_t (*)(NumberToWordsEntry& entry);
void setNumberToWordsBinder(NumberToWordsBinder binder);
NumberToWordsBinder numberToWordsBinder();

// Calls the user function of the index on the top `argumentCount` cells of
// the evaluator's stack, pushing its result in their place; false when the
// call failed (its message is recorded).
using UserFunctionCaller = bool (*)(FormulaEvaluator& evaluator, int16_t argumentCount, int16_t index);
void setUserFunctionCaller(UserFunctionCaller caller);
UserFunctionCaller userFunctionCaller();

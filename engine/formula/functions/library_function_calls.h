#pragma once
// The evaluator's side of the functions that libraries compute: ToWords
// through the number-to-words library and the user functions (id 69). The
// arguments are taken off the value stack and handed over as plain values;
// the answer is pushed in their place, or its message recorded.
#include <cstdint>

#include "engine/formula/runtime/value_stack.h"

// ToWords(x[, n]) on the top `argumentCount` (1 or 2) cells.
bool callToWordsOnStack(ValueStack& stack, uint8_t argumentCount);
// The user function of the index on the top `argumentCount` cells; the job
// id is the run's evaluation context.
bool callUserFunctionOnStack(ValueStack& stack, uint8_t argumentCount, int16_t index, uintptr_t jobId);

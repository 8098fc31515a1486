#pragma once
// Calling a user function: the arguments are marshalled into the argument
// records of the library interface, the result area is prepared by the
// function's return type, the function is called with the parameter block,
// and its answer comes back as a value or as the evaluator message of its
// status.
#include <cstdint>
#include <span>

#include "engine/formula/runtime/formula_message.h"
#include "engine/formula/runtime/formula_value.h"
#include "ovqlpe/user_functions.h"

// Calls the function of the index with the arguments in source order. The
// job id is the run's evaluation context. False with the message recorded
// (when there is one; an allocation failure records none) on failure.
bool callUserFunction(std::span<const FormulaValue> arguments, int16_t index, UFJobId jobId, FormulaValue& result,
                      FormulaMessage& message);

// Records the message of a function's failing status: 2 -> 839, 3 -> 834,
// 4 -> 841, 5 -> 840, -1 -> 849 with the text of the library's
// UFErrorRecovery, anything else 851. Nothing when a message is recorded.
void recordUserFunctionError(int16_t status, UserFunctionParameterBlock* block, int16_t index,
                             FormulaMessage& message);

// The compile-time length of a string, string-range or string-array result:
// 255 without a size query entry or when the entry declines; else the length
// it reports, at most 255. False when the result is not a string kind (or no
// such function exists). The descriptions are the compiler's, in source order.
bool queryUserFunctionLength(int16_t index, UserFunctionArgumentDescription* firstDescription, int16_t* length);

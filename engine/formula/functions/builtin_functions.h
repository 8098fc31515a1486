#pragma once
// The built-in functions that run at evaluation time: string, math, date,
// statistics over arrays, conversions and text formatting. Their arguments
// are on the value stack in source order (the last on top); the result
// replaces them. The compiler has already checked arity and types and
// rewritten the functions decided at compile time, so only these ids reach
// the evaluator.
#include <cstdint>

#include "engine/formula/runtime/value_stack.h"

class SystemFormatDefaults;

enum BuiltinFunctionId : uint8_t {
  kFnRemainder = 8,
  kFnAbs = 9,
  kFnRound = 10,
  kFnTruncate = 11,
  kFnSum = 12,
  kFnAverage = 13,
  kFnStdDev = 14,
  kFnPopulationStdDev = 15,
  kFnVariance = 16,
  kFnPopulationVariance = 17,
  kFnMaximum = 18,
  kFnMinimum = 19,
  kFnCount = 20,
  kFnDistinctCount = 21,
  kFnDate = 22,
  kFnYear = 23,
  kFnMonth = 24,
  kFnDay = 25,
  kFnDayOfWeek = 26,
  kFnLength = 55,
  kFnTrimLeft = 56,
  kFnTrimRight = 57,
  kFnUpperCase = 58,
  kFnLowerCase = 59,
  kFnNumericText = 60,
  kFnToNumber = 61,
  kFnToText = 62,
  kFnToWords = 63,
  kFnReplicateString = 64,
  kFnUserFunction = 69,
};

// Runs the built-in `id` (not 69, which the interpreter hands to the user
// function libraries) on the top `argumentCount` cells. False when it
// failed; its message, if it has one, is recorded. An id without a
// run-time meaning records 851.
bool callBuiltinFunction(ValueStack& stack, uint8_t id, uint8_t argumentCount);

// Reads a numeric text as ToNumber and NumericText take it, by the system's
// currency format: symbol before or after, sign as a minus before or after
// or as brackets, grouping symbols anywhere in the whole part. The text is
// changed in place. True with the value (times 100, negated when negative)
// when the text is numeric.
bool parseNumberText(char* text, double& value);

// The system's default formats: the engine module's while it exists, else
// one read from the settings on first use.
const SystemFormatDefaults& formulaFormatDefaults();

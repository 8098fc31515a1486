#pragma once
// The formula function ToWords(x[, n]): the number written in words by the
// number-to-words library "DUVUZAV.DLL", which is looked up at every call
// and stays registered with the engine.
#include "engine/formula/runtime/formula_message.h"
#include "engine/formula/runtime/formula_value.h"

// x must be a number or currency; n, when given, a whole number from 0 to 10
// (a number or a long integer), else the decimals of the system's default
// format for x's type. False with 846 (no library), 847 (no entry), 844
// (bad n), 851 (x not numeric) or 839 (text of 255 characters or more); false
// without a message when the library gives no text.
bool toWords(const FormulaValue& x, const FormulaValue* decimals, FormulaValue& result, FormulaMessage& message);

#pragma once
// The records of user functions and the definition strings they are parsed
// from ("number Twice(number)"), with the conversions between the
// definitions' type codes and the compiler's formula value types.
#include <cstdint>

#include "ovqlpe/user_functions.h"

struct UserFunction {
  char* name = nullptr;  // owned heap copy; null when the definition did not parse
  int16_t returnType = 0;
  UFFunction function = nullptr;
  UFSizeQueryEntry sizeQuery = nullptr;
  int16_t argumentCount = 0;
  int16_t argumentTypes[UF_MAX_ARGUMENTS] = {};
};

// Longest word of a definition (a joined "a=>b" counts whole).
constexpr int kMaxTemplateWord = 31;

// Fills the record's name (a new heap copy), return type and argument codes
// from the definition; false, with the record left without name, when the
// definition does not parse or its copy cannot be made.
bool parseFunctionTemplate(const char* definition, UserFunction& record);

// The compiler's FormulaValueType of a return type; 0 for none.
int16_t userReturnTypeToFormulaType(int16_t returnType);
// The argument code of a FormulaValueType; 0 for none.
int16_t formulaTypeToArgumentType(int16_t formulaType);

/*
 * Owns and reads a variable's untyped value buffer; the declared type decides which reader may
 * look into it, and the others give their default.
 */
#include "engine/formula/runtime/formula_variable.h"

#include <cstring>

#include "platform/kernel/memory.h"

FormulaVariable::~FormulaVariable() {
  plat::heapFree(name_);
  plat::heapFree(value_);
}

void FormulaVariable::setValue(void* buffer) {
  // Without this test, setting the buffer already held would free it and keep a dangling pointer.
  if (buffer == value_) return;
  plat::heapFree(value_);
  value_ = buffer;
}

double FormulaVariable::numberValue() const {
  double number = 0;
  // The result stays scaled: 12.5 is held and returned as 1250.
  if (value_ && (type_ == kFormulaNumber || type_ == kFormulaCurrency)) std::memcpy(&number, value_, sizeof number);
  return number;
}

int16_t FormulaVariable::booleanValue() const {
  int16_t truth = 0;
  if (value_ && type_ == kFormulaBoolean) std::memcpy(&truth, value_, sizeof truth);
  return truth;
}

int32_t FormulaVariable::dateValue() const {
  int32_t day = kNullDate;
  if (value_ && type_ == kFormulaDate) std::memcpy(&day, value_, sizeof day);
  return day;
}

const char* FormulaVariable::stringValue() const {
  return value_ && type_ == kFormulaString ? static_cast<const char*>(value_) : "";
}

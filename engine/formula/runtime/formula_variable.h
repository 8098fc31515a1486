#pragma once
// A variable declared by formulas: its name as declared, its type and its
// value, none until the first assignment. The value is a far-heap buffer
// owned by the variable: a double (times 100) for numbers and currency, a
// 16-bit truth value, a 32-bit day number, or a terminated text.
#include <cstdint>

#include "engine/formula/formula_value_type.h"
#include "engine/foundation/linked_object.h"


// The day number of no date.
constexpr int32_t kNullDate = -1;

class FormulaVariable : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5439;

  // Takes ownership of the name (a far-heap text).
  FormulaVariable(char* name, int16_t type) : name_(name), type_(type) {}
  ~FormulaVariable() override;
  FormulaVariable(const FormulaVariable&) = delete;
  FormulaVariable& operator=(const FormulaVariable&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  virtual const char* getName() const { return name_; }
  virtual int16_t getType() const { return type_; }
  virtual const void* getValue() const { return value_; }
  // Frees the current value and takes the buffer (a far-heap block; null
  // clears the value).
  virtual void setValue(void* buffer);

  // The value read by its type; a variable never assigned gives the type's
  // default: 0, false, the null date, the empty text.
  double numberValue() const;
  int16_t booleanValue() const;
  int32_t dateValue() const;
  const char* stringValue() const;

 private:
  char* name_;
  int16_t type_;
  void* value_ = nullptr;
};

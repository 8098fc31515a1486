#pragma once
// The variables shared by all formulas compiled and run with one table: a
// variable declared twice with the same name is found, not made again, by
// the compiler, and its value lasts from evaluation to evaluation for the
// life of the table.
#include <cstdint>

#include "engine/foundation/linked_object.h"
#include "engine/foundation/pointer_array.h"

class FormulaVariable;

class FormulaVariableTable : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5438;

  FormulaVariableTable() = default;
  // Deletes every variable.
  ~FormulaVariableTable() override;
  FormulaVariableTable(const FormulaVariableTable&) = delete;
  FormulaVariableTable& operator=(const FormulaVariableTable&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  // The first variable, in declaration order, whose name equals the given
  // one with the capitals A-Z taken as small letters.
  virtual FormulaVariable* find(const char* name) const;
  // A new variable without value, appended; null (nothing added) when out
  // of memory. It does not look for an existing one.
  virtual FormulaVariable* declare(const char* name, int16_t type);

  uint16_t count() const { return variables_.count(); }

 private:
  PointerArray variables_{8, 8};
};

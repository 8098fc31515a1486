/*
 * Finds variables by a linear search that ignores ASCII case, and appends new ones, which the
 * table then owns and deletes.
 */
#include "engine/formula/runtime/formula_variable_table.h"

#include <new>

#include "engine/formula/runtime/formula_variable.h"
#include "engine/foundation/string_helpers.h"
#include "platform/kernel/memory.h"

namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(const char* one, const char* two) {
  for (;; ++one, ++two) {
    // Comparing before testing for the end stops at the shorter name's NUL: "Sum" against "sums"
    // fails at NUL versus 's', so neither text is read past its end.
    if (asciiLower(*one) != asciiLower(*two)) return false;
    if (*one == '\0') return true;
  }
}

}  // namespace

FormulaVariableTable::~FormulaVariableTable() { variables_.destroyAll(); }

FormulaVariable* FormulaVariableTable::find(const char* name) const {
  if (!name) return nullptr;
  for (int i = 0; i < variables_.count(); ++i) {
    auto* variable = static_cast<FormulaVariable*>(variables_.at(i));
    if (sameName(variable->getName(), name)) return variable;
  }
  return nullptr;
}

FormulaVariable* FormulaVariableTable::declare(const char* name, int16_t type) {
  char* copy = duplicateString(name ? name : "");
  if (!copy) return nullptr;
  auto* variable = plat::allocationAllowed() ? new (std::nothrow) FormulaVariable(copy, type) : nullptr;
  if (!variable) {
    plat::heapFree(copy);
    return nullptr;
  }
  uint16_t before = variables_.count();
  variables_.add(variable);
  // An unchanged count means the variable was not added. Deleting it also frees the name copy,
  // which it has owned since construction.
  if (variables_.count() == before) {
    delete variable;
    return nullptr;
  }
  return variable;
}

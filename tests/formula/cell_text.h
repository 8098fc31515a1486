#pragma once
// Value cells as short texts for the tables of the evaluator tests: numbers
// and currency in their real value (n3.5, c12), long integers l7, booleans
// true/false, dates d<day number> (dnull for none), strings 'text'/width,
// ranges [low..high] and arrays {a,b}.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/formula/runtime/value_cell.h"

namespace formulatest {

inline std::string numberText(double stored) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.10g", stored / 100);
  return buffer;
}

inline std::string cellText(const ValueCell* cell) {
  if (!cell) return "none";
  switch (cell->kind) {
    case kCellNumber: return "n" + numberText(cell->number);
    case kCellCurrency: return "c" + numberText(cell->number);
    case kCellLong: return "l" + std::to_string(cell->longValue);
    case kCellBoolean: return cell->boolean ? "true" : "false";
    case kCellDate: return cell->date == -1 ? "dnull" : "d" + std::to_string(cell->date);
    case kCellString: return "'" + std::string(cell->text.buffer) + "'/" + std::to_string(cell->text.width);
    case kCellRange: return "[" + cellText(cell->range.low) + ".." + cellText(cell->range.high) + "]";
    case kCellArray: {
      std::string text = "{";
      for (int i = 0; i < cell->array.count; ++i) text += (i ? "," : "") + cellText(cell->array.elements[i]);
      return text + "}";
    }
    case kCellReference: return "ref";
    default: return "kind" + std::to_string(cell->kind);
  }
}

}  // namespace formulatest

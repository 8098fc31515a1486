#pragma once
// A run-time value in plain form, shaped as the evaluator's value cells are:
// the kind numbers are the cell kinds, numbers and currency hold the value
// times 100, dates are day numbers. The user function calls and ToWords take
// and give values in this form; the evaluator converts its cells to and from
// it.
#include <cstdint>
#include <string>
#include <vector>

struct FormulaValue {
  enum Kind : int16_t {
    kNone = 0,
    kNumber = 1,
    kCurrency = 2,
    kLong = 3,
    kBoolean = 4,
    kDate = 5,
    kString = 6,
    kRange = 7,
    kArray = 8,
  };

  int16_t kind = kNone;
  double number = 0;    // number, currency
  int32_t integer = 0;  // long, boolean, date
  std::string text;     // string
  // Ranges: the kind of the bounds, elements[0] the low and elements[1] the
  // high bound. Arrays: the kind of the elements, and the elements.
  int16_t elementKind = kNone;
  std::vector<FormulaValue> elements;

  static FormulaValue ofNumber(double scaled) { return scalar(kNumber, scaled, 0); }
  static FormulaValue ofCurrency(double scaled) { return scalar(kCurrency, scaled, 0); }
  static FormulaValue ofLong(int32_t value) { return scalar(kLong, 0, value); }
  static FormulaValue ofBoolean(int16_t value) { return scalar(kBoolean, 0, value); }
  static FormulaValue ofDate(int32_t day) { return scalar(kDate, 0, day); }
  static FormulaValue ofString(std::string value) {
    FormulaValue v;
    v.kind = kString;
    v.text = std::move(value);
    return v;
  }
  static FormulaValue ofRange(FormulaValue low, FormulaValue high) {
    FormulaValue v;
    v.kind = kRange;
    v.elementKind = low.kind;
    v.elements = {std::move(low), std::move(high)};
    return v;
  }
  static FormulaValue ofArray(std::vector<FormulaValue> elements) {
    FormulaValue v;
    v.kind = kArray;
    v.elementKind = elements.empty() ? int16_t{kNone} : elements.front().kind;
    v.elements = std::move(elements);
    return v;
  }

 private:
  static FormulaValue scalar(int16_t kind, double number, int32_t integer) {
    FormulaValue v;
    v.kind = kind;
    v.number = number;
    v.integer = integer;
    return v;
  }
};

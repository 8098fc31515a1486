/*
 * Composes formula texts by recursion: condition either joins smaller conditions with and, or, not
 * and if, or asks comparison for a leaf, which fills one of its patterns with random fields,
 * constants and relations. Every choice goes through pick and draws from the caller's engine, so
 * the engine's state and the order of calls settle the text. Wide mode mainly raises the upper
 * bounds of the draws, so the plain entries must stay at the front of the shared tables and of the
 * switch in comparison. The result is text alone; whether its types fit shows only when it is
 * parsed.
 */
#pragma once
// Random record selection formulas for the selection range property tests,
// with constants near the values the tests' records hold.
//
// The plain set uses a (16-bit), c (8-bit), n (number), s (string of 10
// characters), t (string of 3) and flag (boolean). The wide set adds u, v, w
// (unsigned 8, 16 and 32-bit), l (32-bit), m (currency), d (date) and g
// (boolean), every
// boolean comparison, and constants at and beyond the integer types' bounds.
// Field names are written "{" prefix name "}".
#include <random>
#include <string>
#include <utility>

namespace rangetest {

class FormulaMaker {
 public:
  FormulaMaker(std::mt19937& random, std::string prefix = "", bool wide = false)
      : random_(random), prefix_(std::move(prefix)), wide_(wide) {}

  // At depth 0 the draw stays below 6, so only comparison can follow and the recursion ends; a
  // depth of 3 gives at most three levels of nesting. Above 0, six draws in ten still make a
  // comparison. The operands of + are evaluated in no fixed order, so another compiler may give
  // another formula for the same seed.
  std::string condition(int depth) {
    const int choice = pick(depth > 0 ? 10 : 6);
    switch (choice) {
      case 6: return "(" + condition(depth - 1) + " and " + condition(depth - 1) + ")";
      case 7: return "(" + condition(depth - 1) + " or " + condition(depth - 1) + ")";
      case 8: return "not (" + condition(depth - 1) + ")";
      case 9:
        return "(if " + condition(depth - 1) + " then " + condition(depth - 1) + " else " + condition(depth - 1) + ")";
      default: return comparison();
    }
  }

 private:
  int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

  std::string field(const char* name) const { return "{" + prefix_ + name + "}"; }

  std::string number() {
    static const char* kNumbers[] = {"0",   "1",    "2",     "-1",    "2.5",   "-3.5",  "5",     "127",  "128",
                                     "-129", "1000", "7",     "255",   "256",   "-128",  "32767", "32768", "-32768",
                                     "-32769", "2147483647", "2147483648", "-2147483648", "-2147483649", "0.01",  "65535", "65536", "4294967295", "4294967296"};
    // The first 12 constants serve both modes and the other 16 only the wide one, so a new wide
    // constant goes to the end and raises 28.
    return kNumbers[pick(wide_ ? 28 : 12)];
  }
  std::string text() {
    static const char* kTexts[] = {"''", "'a'", "'ab'", "'abc'", "'abC'", "'ABC'", "'abcd'", "'b '", "'ab c'",
                                   "'abcdefghijk'", "'B'", "'aB'", "'abc  '", "' '", "'abd'", "'abcdefghij'"};
    // The plain draw covers the first 12. 'abcdefghijk' is one character longer than s holds and
    // 'abcd' one longer than t; 'abcdefghij' fills s exactly.
    return kTexts[pick(wide_ ? 16 : 12)];
  }
  std::string relation() {
    static const char* kRelations[] = {" = ", " <> ", " < ", " > ", " <= ", " >= "};
    return kRelations[pick(6)];
  }
  std::string numberField() {
    static const char* kFields[] = {"a", "c", "n", "u", "l", "m", "v", "w"};
    return field(kFields[pick(wide_ ? 8 : 3)]);
  }
  std::string textField() { return pick(2) ? field("s") : field("t"); }
  std::string truth() { return pick(2) ? "true" : "false"; }
  // In plain mode the first draw is skipped and g is out of reach.
  std::string booleanField() { return wide_ && pick(2) ? field("g") : field("flag"); }
  std::string money() {
    static const char* kAmounts[] = {"$0", "$1", "$2.5", "$5", "$7", "$1000", "$0.01", "-$3.5"};
    return kAmounts[pick(8)];
  }
  std::string date() {
    static const char* kDays[] = {"1", "2", "3", "31"};
    return "Date(2000, 1, " + std::string(kDays[pick(4)]) + ")";
  }

  std::string comparison() {
    // The plain draw of 12 ends at case 11; the wide draw of 26 goes up to 25, which lands in
    // default.
    switch (pick(wide_ ? 26 : 12)) {
      case 0: return numberField() + relation() + number();
      case 1: return number() + relation() + numberField();
      case 2: return numberField() + " in " + number() + " to " + number();
      case 3: return numberField() + " in [" + number() + ", " + number() + ", " + number() + "]";
      case 4: return textField() + relation() + text();
      case 5: return text() + relation() + textField();
      case 6: return textField() + " in " + text() + " to " + text();
      case 7: return textField() + " in [" + text() + ", " + text() + "]";
      // The upper subscript runs from 1 to 10, so short prefixes and the whole of s both occur.
      case 8: return field("s") + "[1 to " + std::to_string(1 + pick(10)) + "]" + relation() + text();
      case 9: return field("t") + "[1]" + relation() + text();
      case 10: return pick(2) ? field("flag") : field("flag") + " = " + truth();
      case 11: return numberField() + " + 1" + relation() + number();
      case 12: return booleanField() + (pick(2) ? " = " : " <> ") + truth();
      case 13: return truth() + (pick(2) ? " = " : " <> ") + booleanField();
      case 14: return booleanField() + " in [" + truth() + (pick(2) ? ", " + truth() : "") + "]";
      case 15: return pick(2) ? "not " + booleanField() : booleanField();
      case 16: return field("d") + relation() + date();
      case 17: return field("d") + " in " + date() + " to " + date();
      case 18: return field("d") + " in [" + date() + ", " + date() + "]";
      case 19: return field("m") + relation() + money();
      case 20: return numberField() + (pick(2) ? " < (" : " > (") + number() + " to " + number() + ")";
      case 21: return textField() + (pick(2) ? " < (" : " > (") + text() + " to " + text() + ")";
      case 22: return field("d") + (pick(2) ? " < (" : " > (") + date() + " to " + date() + ")";
      case 23: return (pick(2) ? "IsNull(" : "not IsNull(") + numberField() + ")";
      case 24: return numberField() + relation() + numberField();
      default: return pick(2) ? "true" : "false";
    }
  }

  // Borrowed: the engine must outlive the maker, and draws made from it elsewhere change the
  // formulas that follow.
  std::mt19937& random_;
  std::string prefix_;
  bool wide_;
};

}  // namespace rangetest

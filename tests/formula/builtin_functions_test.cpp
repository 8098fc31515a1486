// The built-in functions over value cells: each case pushes its arguments,
// calls the function and reads what took their place, or the message.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/formula/formula_error_info.h"
#include "engine/formula/functions/builtin_functions.h"
#include "engine/foundation/day_number.h"
#include "platform/kernel/memory.h"
#include "tests/formula/cell_text.h"
#include "tests/support/temp_platform.h"

using formulatest::cellText;

namespace {

using Push = std::function<bool(ValueStack&)>;

// Number cells hold a hundred times their value, so num(7) pushes 700. Expected results are
// written unscaled, as "n7".
Push num(double v) { return [=](ValueStack& s) { return s.pushNumber(v * 100); }; }
// Scaled like num, but of another kind; many functions hand the kind on, which shows as "c" in
// place of "n".
Push cur(double v) { return [=](ValueStack& s) { return s.pushCurrency(v * 100); }; }
// Whole numbers go in unscaled. Arguments such as a count of decimals are tried both as lng and as
// num, since the functions accept either kind if the value is whole.
Push lng(int32_t v) { return [=](ValueStack& s) { return s.pushLong(v); }; }
// Takes any int16_t, not just 0 and 1, so that a case can check that 1 and 2 count as the same
// truth value.
Push boolean(int16_t v) { return [=](ValueStack& s) { return s.pushBoolean(v); }; }
// The argument is a day number; -1 stands for no date.
Push date(int32_t day) { return [=](ValueStack& s) { return s.pushDate(day); }; }
Push ymd(int y, int m, int d) { return date(dayNumberFromDate(y, m, d)); }
// The lambda holds its own copy of the text, so the case table can be built long before the push
// runs. Width 0 leaves the width to the stack, which gives the length plus one: str("b") reads
// back as 'b'/2. A given width is kept apart from the length, as in 'ab'/10.
Push str(std::string v, uint16_t width = 0) { return [=](ValueStack& s) { return s.pushString(v.c_str(), width); }; }
// Pushes the elements in order and then has pushArray gather that many into one entry. An array
// must count as one argument, because run subtracts the number of arguments from the stack depth.
Push array(std::vector<Push> elements) {
  return [=](ValueStack& s) {
    for (const Push& element : elements)
      if (!element(s)) return false;
    return s.pushArray(static_cast<int>(elements.size()));
  };
}
Push nums(std::vector<double> values) {
  std::vector<Push> elements;
  for (double v : values) elements.push_back(num(v));
  return array(elements);
}
// The two ends are cells taken from the stack's own supply and not pushed; pushRange turns them
// into a single entry, so a range too counts as one argument. Both ends belong to it: 10 to 12
// counts three days.
Push dateRange(int32_t first, int32_t last) {
  return [=](ValueStack& s) {
    ValueCell* low = s.allocateCell(kCellDate);
    ValueCell* high = s.allocateCell(kCellDate);
    low->date = first;
    high->date = last;
    return s.pushRange(low, high);
  };
}
// Fills the cells directly, past pushNumber, and so has to apply the factor of 100 itself.
Push numRange(double low, double high) {
  return [=](ValueStack& s) {
    ValueCell* a = s.allocateCell(kCellNumber);
    ValueCell* b = s.allocateCell(kCellNumber);
    a->number = low * 100;
    b->number = high * 100;
    return s.pushRange(a, b);
  };
}

// One row of the table: the arguments are pushed in the order given, and the outcome is compared
// as text. A letter names the kind of result, n for number, c for currency and d for date; a
// string appears in quotes with its width after a slash.
struct Case {
  const char* label;
  uint8_t id;
  std::vector<Push> args;
  std::string expected;  // the result cell, "e<id>" for a message, "fail" without one
};

class BuiltinFunctionsTest : public ovqtest::TempPlatform {
 protected:
  // Runs one function on a cleared stack and turns the outcome into the text a Case expects.
  // Besides the result it checks the stack's balance: the arguments must be gone after success and
  // failure alike, with one result cell in their place on success.
  std::string run(uint8_t id, const std::vector<Push>& args) {
    // The stack and the message are shared by all rows of a test, so a message left from an
    // earlier row would otherwise be reported for this one.
    errors.clearMessage();
    stack.clear();
    for (const Push& push : args) EXPECT_TRUE(push(stack));
    // The depth below the arguments. With Round(1.25, 1) two entries are pushed, and the depth has
    // to come back to this value plus one.
    const int before = stack.depth() - static_cast<int>(args.size());
    const bool ok = callBuiltinFunction(stack, id, static_cast<uint8_t>(args.size()));
    std::string result;
    if (ok) {
      EXPECT_EQ(stack.depth(), before + 1);
      // The cell is turned into text here because the stack is cleared before returning.
      result = cellText(stack.peek());
    } else {
      EXPECT_EQ(stack.depth(), before);  // the arguments were taken and freed
      // A failure without a message gives "fail", which keeps it apart from one that reported an
      // id.
      result = errors.hasMessage() ? "e" + std::to_string(errors.messageId) : "fail";
    }
    stack.clear();
    return result;
  }

  // Must stay declared before stack, which is given its address: members are constructed in this
  // order and destroyed in reverse.
  FormulaErrorInfo errors;
  ValueStack stack{&errors};

  void SetUp() override {
    ovqtest::TempPlatform::SetUp();
    // The stack has to be allocated before anything is pushed. ASSERT in SetUp keeps the test body
    // from running if that fails.
    ASSERT_TRUE(stack.allocate());
  }
};

// The base for the leap day case: 2000-02-29 lies 59 days later, 31 for January and 28 to get from
// the 1st to the 29th of February.
const int32_t kDay2000 = 2451544;  // 2000-01-01

const Case kCases[] = {
    // Remainder, Abs, Truncate, Round.
    {"Remainder(7, 3)", kFnRemainder, {num(7), num(3)}, "n1"},
    {"Remainder(-7, 3)", kFnRemainder, {num(-7), num(3)}, "n-1"},
    {"Remainder(cur 7.5, 2)", kFnRemainder, {cur(7.5), num(2)}, "c1.5"},
    {"Remainder(x, 0)", kFnRemainder, {num(7), num(0)}, "e834"},
    {"Abs(-2.5) keeps currency", kFnAbs, {cur(-2.5)}, "c2.5"},
    {"Truncate(-2.7)", kFnTruncate, {num(-2.7)}, "n-2"},
    {"Round(2.5)", kFnRound, {num(2.5)}, "n3"},
    {"Round(-2.5)", kFnRound, {num(-2.5)}, "n-3"},
    {"Round(1.25, 1)", kFnRound, {num(1.25), lng(1)}, "n1.3"},
    {"Round(1234, -2)", kFnRound, {num(1234), lng(-2)}, "n1200"},
    {"Round(x, -20) accepted", kFnRound, {num(1234), lng(-20)}, "n0"},
    {"Round(x, 10) accepted", kFnRound, {num(1.5), num(10)}, "n1.5"},
    {"Round(x, 11)", kFnRound, {num(1.5), lng(11)}, "e844"},
    {"Round(x, 1.5)", kFnRound, {num(1.5), num(1.5)}, "e844"},
    {"Round(cur) keeps currency", kFnRound, {cur(2.345), lng(2)}, "c2.35"},
    // Statistics over arrays.
    {"Sum", kFnSum, {nums({1, 2, 3.5})}, "n6.5"},
    {"Average", kFnAverage, {nums({1, 2, 3, 4})}, "n2.5"},
    {"StdDev of one element", kFnStdDev, {nums({5})}, "n0"},
    {"StdDev", kFnStdDev, {nums({2, 4, 4, 4, 5, 5, 7, 9})}, "n2.138089935"},
    {"PopulationStdDev", kFnPopulationStdDev, {nums({2, 4, 4, 4, 5, 5, 7, 9})}, "n2"},
    {"Variance", kFnVariance, {nums({2, 4, 4, 4, 5, 5, 7, 9})}, "n4.571428571"},
    {"PopulationVariance", kFnPopulationVariance, {nums({2, 4, 4, 4, 5, 5, 7, 9})}, "n4"},
    {"StdDev of currency stays currency", kFnStdDev, {array({cur(2), cur(4), cur(4), cur(4), cur(5), cur(5), cur(7), cur(9)})}, "c2.138089935"},
    {"Variance of currency is a number", kFnVariance, {array({cur(1), cur(3)})}, "n2"},
    {"PopulationVariance of currency is a number", kFnPopulationVariance, {array({cur(1), cur(3)})}, "n1"},
    {"Sum of currency", kFnSum, {array({cur(1.25), cur(2)})}, "c3.25"},
    {"Sum overflow", kFnSum, {nums({1e306, 1e306})}, "e833"},
    // Maximum, Minimum.
    {"Maximum of numbers", kFnMaximum, {nums({3, 9, 1})}, "n9"},
    {"Minimum of numbers", kFnMinimum, {nums({3, 9, 1})}, "n1"},
    {"Maximum of strings: the first of equals", kFnMaximum, {array({str("b"), str("a"), str("b  ")})}, "'b'/2"},
    {"Maximum of booleans", kFnMaximum, {array({boolean(1), boolean(0)})}, "e851"},
    {"Maximum of a range", kFnMaximum, {numRange(2, 8)}, "n8"},
    {"Minimum of a range", kFnMinimum, {numRange(2, 8)}, "n2"},
    // Count, DistinctCount.
    {"Count of an array", kFnCount, {nums({1, 1, 2})}, "n3"},
    {"Count of a date range", kFnCount, {dateRange(10, 12)}, "n3"},
    {"Count of a null date range", kFnCount, {dateRange(-1, -1)}, "n0"},
    {"DistinctCount of numbers", kFnDistinctCount, {nums({1, 1, 2})}, "n2"},
    {"DistinctCount ignores trailing blanks", kFnDistinctCount, {array({str("a "), str("a")})}, "n1"},
    {"DistinctCount of booleans by truth", kFnDistinctCount, {array({boolean(1), boolean(2), boolean(0)})}, "n2"},
    {"DistinctCount of a date range", kFnDistinctCount, {dateRange(10, 12)}, "n3"},
    // Date and its parts.
    {"Date(2000, 1, 1)", kFnDate, {lng(2000), lng(1), lng(1)}, "d2451544"},
    {"Date of number parts", kFnDate, {num(2000), num(1), num(1)}, "d2451544"},
    {"Date(0, 0, 0) is no date", kFnDate, {lng(0), lng(0), lng(0)}, "dnull"},
    {"Date(2000, 2, 29)", kFnDate, {lng(2000), lng(2), lng(29)}, "d" + std::to_string(kDay2000 + 59)},
    {"Date(2000, 2, 30)", kFnDate, {lng(2000), lng(2), lng(30)}, "e837"},
    {"Date(1900, 2, 29)", kFnDate, {lng(1900), lng(2), lng(29)}, "e837"},
    {"Date(2000, 13, 1)", kFnDate, {lng(2000), lng(13), lng(1)}, "e836"},
    {"Date(10000, 1, 1)", kFnDate, {lng(10000), lng(1), lng(1)}, "e835"},
    {"Date(2000.5, 1, 1)", kFnDate, {num(2000.5), lng(1), lng(1)}, "e835"},
    {"Year", kFnYear, {ymd(1999, 12, 31)}, "n1999"},
    {"Month", kFnMonth, {ymd(1999, 12, 31)}, "n12"},
    {"Day", kFnDay, {ymd(1999, 12, 31)}, "n31"},
    {"DayOfWeek of a Saturday", kFnDayOfWeek, {ymd(2000, 1, 1)}, "n7"},
    {"Year of no date", kFnYear, {date(-1)}, "n0"},
    {"DayOfWeek of no date", kFnDayOfWeek, {date(-1)}, "n0"},
    // Strings.
    {"Length", kFnLength, {str("abc  ")}, "n5"},
    {"TrimLeft", kFnTrimLeft, {str("  ab ")}, "'ab '/4"},
    {"TrimLeft of blanks only", kFnTrimLeft, {str("   ")}, "''/1"},
    {"TrimRight", kFnTrimRight, {str(" ab  ", 11)}, "' ab'/4"},
    {"TrimRight of blanks only", kFnTrimRight, {str("   ")}, "''/1"},
    {"UpperCase", kFnUpperCase, {str("abc\xe9")}, "'ABC\xc9'/5"},
    {"LowerCase", kFnLowerCase, {str("ABC")}, "'abc'/4"},
    {"ReplicateString('ab', 128)", kFnReplicateString, {str("ab"), lng(128)}, "e848"},
    {"ReplicateString(s, 0)", kFnReplicateString, {str("ab"), lng(0)}, "''/1"},
    {"ReplicateString(s, 1.5)", kFnReplicateString, {str("ab"), num(1.5)}, "e848"},
    // ToNumber and NumericText with the system symbols $ , .
    {"ToNumber(' $1,234.50 ')", kFnToNumber, {str(" $1,234.50 ")}, "n1234.5"},
    {"ToNumber('(12)')", kFnToNumber, {str("(12)")}, "n-12"},
    {"ToNumber('12)')", kFnToNumber, {str("12)")}, "e845"},
    {"ToNumber('-')", kFnToNumber, {str("-")}, "e845"},
    {"ToNumber('1,,2')", kFnToNumber, {str("1,,2")}, "n12"},
    {"ToNumber('12-')", kFnToNumber, {str("12 -")}, "n-12"},
    {"ToNumber('-$ 3')", kFnToNumber, {str("- $ 3")}, "n-3"},
    {"ToNumber('3.25$')", kFnToNumber, {str("3.25 $")}, "n3.25"},
    {"ToNumber('1.2.3')", kFnToNumber, {str("1.2.3")}, "e845"},
    {"ToNumber of currency", kFnToNumber, {cur(4.5)}, "n4.5"},
    {"NumericText('.5')", kFnNumericText, {str(".5")}, "true"},
    {"NumericText('')", kFnNumericText, {str("")}, "false"},
    {"NumericText('abc')", kFnNumericText, {str("abc")}, "false"},
    // ToText through the system formats.
    {"ToText(0)", kFnToText, {num(0)}, "'0.00'/5"},
    {"ToText(1234.5)", kFnToText, {num(1234.5)}, "'1,234.50'/9"},
    {"ToText(1.234, 1)", kFnToText, {num(1.234), lng(1)}, "'1.2'/4"},
    {"ToText(-2.5, 0)", kFnToText, {num(-2.5), lng(0)}, "'-3'/3"},
    {"ToText(currency)", kFnToText, {cur(-1234.5)}, "'($1,234.50)'/12"},
    {"ToText(x, 11)", kFnToText, {num(1), lng(11)}, "e844"},
    {"ToText(true)", kFnToText, {boolean(1)}, "'True'/5"},
    {"ToText(date)", kFnToText, {ymd(2000, 1, 31)}, "'00-01-31'/9"},
    {"ToText(no date)", kFnToText, {date(-1)}, "''/1"},
    {"ToText(string) unchanged", kFnToText, {str("ab", 10)}, "'ab'/10"},
    // Ids the compiler rewrites never run.
    {"id 3 at run time", 3, {num(1)}, "e851"},
    {"id 27 at run time", 27, {num(1)}, "e851"},
    {"wrong kind", kFnLength, {num(1)}, "e851"},
    {"ToWords without its library", kFnToWords, {num(12.5)}, "e846"},
};

TEST_F(BuiltinFunctionsTest, TableOfCases) {
  for (const Case& c : kCases) {
    // EXPECT lets the remaining rows run after a mismatch, and the label tells which row it was.
    EXPECT_EQ(run(c.id, c.args), c.expected) << c.label;
  }
}

// The longest result allowed: 127 times two characters is 254, and the width of 255 counts one
// more. The table has the next step, 128 times, which would be 256 characters and is refused with
// message 848.
TEST_F(BuiltinFunctionsTest, ReplicateStringUpTo254Characters) {
  // The arguments are pushed by hand instead of through run, which would clear the stack before
  // the length and width of the result cell could be read.
  str("ab")(stack);
  lng(127)(stack);
  ASSERT_TRUE(callBuiltinFunction(stack, kFnReplicateString, 2));
  EXPECT_EQ(stack.peek()->textLength(), 254u);
  EXPECT_EQ(stack.peek()->text.width, 255);
}

TEST_F(BuiltinFunctionsTest, ToNumberTakesTheSystemCurrencySymbolsAndFallsBackToDollar) {
  // The format defaults come from the settings read once; the symbol "$" is
  // tried after the system's own symbol whatever it is.
  EXPECT_EQ(run(kFnToNumber, {str("$ 7")}), "n7");
  // The symbol is accepted behind the number as well as in front, with a blank between them.
  EXPECT_EQ(run(kFnToNumber, {str("7 $")}), "n7");
}

// The first two calls make the stack create the cells they need. The same calls are then repeated
// with allocation failing, so they pass only if the freed cells, and the room for their texts, are
// used again.
TEST_F(BuiltinFunctionsTest, AWarmStackAllocatesNoMoreCells) {
  run(kFnStdDev, {nums({2, 4, 4, 4, 5, 5, 7, 9})});
  run(kFnUpperCase, {str("abc")});
  // Taken after the warming calls, so the last check compares only what the repeated calls added.
  const uint32_t cells = stack.cellsAllocated();
  plat::setAllocationFailure(0, true);  // any heap use now fails
  EXPECT_EQ(run(kFnStdDev, {nums({2, 4, 4, 4, 5, 5, 7, 9})}), "n2.138089935");
  EXPECT_EQ(run(kFnUpperCase, {str("abc")}), "'ABC'/4");
  // Allocation has to work again before the fixture is torn down and other tests run, since the
  // setting is not part of this test object.
  plat::setAllocationFailure(-1);
  EXPECT_EQ(stack.cellsAllocated(), cells);
}

}  // namespace

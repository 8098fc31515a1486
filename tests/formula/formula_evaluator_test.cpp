// The evaluator over hand-assembled bytecode and a fake record: each case
// gives the code and what the formula ends with: its value, no result
// ("none"), or a message ("e<id>"; "fail" for a failure without one).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/formula/functions/builtin_functions.h"
#include "engine/formula/runtime/decoded_code.h"
#include "engine/formula/formula_error_info.h"
#include "engine/formula/runtime/formula_evaluator.h"
#include "engine/formula/runtime/formula_runner.h"
#include "engine/formula/runtime/formula_variable.h"
#include "engine/formula/runtime/formula_variable_table.h"
#include "engine/foundation/day_number.h"
#include "engine/foundation/field_value_type.h"
#include "engine/report/formula_field_definition_base.h"
#include "platform/kernel/handle_table.h"
#include "tests/formula/bytecode_assembler.h"
#include "tests/formula/evaluator_helpers.h"
#include "tests/formula/cell_text.h"
#include "tests/formula/value_bytes.h"
#include "tests/formula/formula_fakes.h"
#include "tests/support/temp_platform.h"

using namespace formulatest;

namespace {

// A record of typed fields with a previous, current and next value each;
// a value of nullopt is none. A field may also make the context fail.
class RecordContext : public FakeContext {
 public:
  // The three readings of one field, each in the field's own stored form. An empty initializer
  // leaves a reading without a value, which is a successful answer; fails is different, since it
  // makes the read itself fail.
  struct Values {
    Bytes previous, current, next;
    bool fails = false;
  };
  // The record is keyed by the fake's address, so bytecode that names this field leads back to
  // these values. The values must match the given type and size, as nothing here checks or
  // converts them.
  FakeField* field(const std::string& name, int16_t type, uint16_t size, Values values) {
    FakeField* f = add(name, type, size);
    record[f] = std::move(values);
    return f;
  }
  // The three getters differ only in the member they pick, so a missing value and a failing field
  // behave alike for previous, current and next.
  int16_t getPreviousValue(FieldDefinition* f, const void*& value) override { return deliver(f, &Values::previous, value); }
  int16_t getCurrentValue(FieldDefinition* f, const void*& value) override { return deliver(f, &Values::current, value); }
  int16_t getNextValue(FieldDefinition* f, const void*& value) override { return deliver(f, &Values::next, value); }

  std::map<FieldDefinition*, Values> record;

 private:
  // Keeps two outcomes apart. A return of 0 means the read failed; a return of 1 with a null value
  // means the record was read but holds nothing there. The null is set first, so a failure never
  // leaves an old pointer behind.
  int16_t deliver(FieldDefinition* f, Bytes Values::*which, const void*& value) {
    value = nullptr;
    auto it = record.find(f);
    if (it == record.end() || it->second.fails) return 0;
    // A reference and not a copy: the pointer handed out must still be good after this method
    // returns. It points into the map's own entry, which stays in place when further fields are
    // added.
    const Bytes& bytes = it->second.*which;
    if (bytes) value = bytes->data();
    return 1;
  }
};

const int32_t kDay2000 = 2451544;  // 2000-01-01
int32_t day(int y, int m, int d) { return dayNumberFromDate(y, m, d); }

// One row of a table: the label is printed when the row fails, and expected uses the notation of
// evaluate(). A letter gives the kind, as in n1.5, c5 or d2451544; strings are quoted and followed
// by a size.
struct Case {
  const char* label;
  Code code;
  std::string expected;
};

// Each test gets a new evaluator, context and variable table, so variables and messages carry over
// only between evaluations inside one test.
class FormulaEvaluatorTest : public ovqtest::TempPlatform {
 protected:
  // The base is set up first because the evaluator and its stack are made on top of the platform.
  // The evaluator is given the addresses of context, variables and errors, so a test can change
  // those members and the evaluator sees it.
  void SetUp() override {
    ovqtest::TempPlatform::SetUp();
    evaluator = std::make_unique<RecordingEvaluator>(&context, &variables, &errors);
    ASSERT_TRUE(evaluator->allocateStack());
    // Numbers and currency are stored as a hundred times their value: 25050.0 reads as 250.5, and
    // the price of 1250.0 below reads as 12.5. The integer fields are stored unscaled, so -4 is
    // simply -4.
    amount = context.field("orders.amount", kValueNumber, 8, {bytesOf(10000.0), bytesOf(25050.0), std::nullopt});
    price = context.field("orders.price", kValueCurrency, 8, {std::nullopt, bytesOf(1250.0), bytesOf(300.0)});
    qty = context.field("orders.qty", kValueInt16, 2, {bytesOf<int16_t>(3), bytesOf<int16_t>(-4), bytesOf<int16_t>(5)});
    big = context.field("orders.big", kValueUInt32, 4, {{}, bytesOf<uint32_t>(4000000000u), {}});
    name = context.field("orders.name", kValueString, 10, {{}, textBytes("abc", 10), {}});
    // The stored 2 stands for true. Cases with this field check that a boolean is judged by being
    // nonzero and is not compared bit for bit with 1.
    flag = context.field("orders.flag", kValueBoolean, 2, {{}, bytesOf<int16_t>(2), {}});
    when = context.field("orders.when", kValueDate, 4, {{}, bytesOf<int32_t>(kDay2000), {}});
    time = context.field("orders.time", kValueTime, 4, {{}, bytesOf<int32_t>(3600), {}});
    // This field and the next look alike but end differently: missing is read successfully and has
    // no value, so the formula has no result, while broken fails to be read, so the evaluation
    // fails without a message.
    missing = context.field("orders.missing", kValueNumber, 8, {{}, std::nullopt, {}});
    broken = context.field("orders.broken", kValueNumber, 8, {{}, {}, {}, true});
    total = variables.declare("total", kFormulaNumber);
    text = variables.declare("text", kFormulaString);
  }
  // The evaluator goes before the platform it was made on; the base tear-down must therefore come
  // last.
  void TearDown() override {
    evaluator.reset();
    ovqtest::TempPlatform::TearDown();
  }

  // Runs one formula and puts its outcome into text. After a failure it also checks that nothing
  // is left on the stack, so every failing case in the tables tests the clean-up as well.
  std::string evaluate(const Code& code) {
    formula.setCode(code);
    // Set before the run so that the result of an earlier formula cannot pass for this one's: a
    // success that stores nothing would show up as "not stored".
    evaluator->stored = "not stored";
    if (evaluator->evaluate(formula)) return evaluator->stored;
    EXPECT_EQ(evaluator->stack().depth(), 0);
    return errors.hasMessage() ? "e" + std::to_string(errors.messageId) : "fail";
  }
  // The counterpart of evaluate() for a formula used as a condition. The truth comes back through
  // a parameter and nothing is stored, so the text is true, false or the failure. The stack must
  // be empty after a success too.
  std::string condition(const Code& code) {
    formula.setCode(code);
    int16_t truth = 7;
    const int16_t ok = evaluator->evaluateCondition(formula, truth);
    EXPECT_EQ(evaluator->stack().depth(), 0);
    if (!ok) return errors.hasMessage() ? "e" + std::to_string(errors.messageId) : "fail";
    // The truth is taken as nonzero or zero, so a stored boolean such as 2 would also count as
    // true.
    return truth ? "true" : "false";
  }

  // Context, variables and errors are declared before the evaluator that points to them. Members
  // are destroyed in reverse order, so they outlive it even if the tear-down did not run.
  RecordContext context;
  FormulaVariableTable variables;
  FormulaErrorInfo errors;
  std::unique_ptr<RecordingEvaluator> evaluator;
  Formula formula;
  FakeField *amount, *price, *qty, *big, *name, *flag, *when, *time, *missing, *broken;
  FormulaVariable *total, *text;
};

Code prev(void* f) { return H(kOpPreviousField, f); }
Code next(void* f) { return H(kOpNextField, f); }
// Three instructions that leave a single range entry on the stack. The bounds may come in either
// order, since the instruction that makes the range orders them: 20 to 10 holds 15 just as 10 to
// 20 does.
Code range(double low, double high) { return {N(low), N(high), Op(kOpMakeRange)}; }
// The code has no currency constant here: a number is pushed and then converted, so a currency
// operand takes two instructions but still one stack entry.
Code cur(double v) { return {N(v), Op(kOpToCurrency)}; }

// The messages tell the stages apart. 851 is for code or operand kinds that do not fit, 834 for a
// zero divisor and 833 for overflow. A sum of 3.4e306 would fit a double, but not when held a
// hundredfold as 3.4e308, so two operands of 1.7e306 already overflow. A string may have 254
// characters, and its size counts the terminator: 254 gives 255, and one more character gives 839.
TEST_F(FormulaEvaluatorTest, OperatorsWithTheirTypeRules) {
  // The first and last days a date may take. The offset is judged before the sum: 1.5 or 3659635
  // days give 838 whatever the date. An offset of 3659634 is accepted as such, and then 835
  // reports that the resulting day lies outside the calendar.
  const int32_t first = day(1, 1, 1);
  const int32_t last = day(9999, 12, 31);
  // Each comparison of a NaN with < or > is false, so a range test written as "neither below low
  // nor above high" would let it in. The cases hold number, currency and integer ranges, and a NaN
  // as either bound, to the opposite answer.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A relation's opcode plus an offset selects the operand type. For equality, 0 to 4 are number,
  // currency, boolean, date and string. For less and greater, 0, 2, 4 and 6 are number, currency,
  // date and string, and the odd offset after a type compares with a range: 1 < 2 to 5 is true as
  // 1 is below the low bound, and 6 > 2 to 5 as 6 is above the high one.
  const Case cases[] = {
      // Constants.
      {"number", N(1.5), "n1.5"},
      {"an integer cannot be a result", L(7), "e851"},
      {"string", S("abc"), "'abc'/4"},
      {"date", D(kDay2000), "d2451544"},
      {"boolean", B(true), "true"},
      // Arithmetic.
      {"7 / 2", {N(7), N(2), Op(kOpDivideNumber)}, "n3.5"},
      {"50 % 200", {N(50), N(200), Op(kOpPercentNumber)}, "n25"},
      {"1.5 * 2", {N(1.5), N(2), Op(kOpMultiplyNumber)}, "n3"},
      {"1 + 2", {N(1), N(2), Op(kOpAddNumber)}, "n3"},
      {"1 - 2", {N(1), N(2), Op(kOpSubtractNumber)}, "n-1"},
      {"$3 + $2", {cur(3), cur(2), Op(kOpAddCurrency)}, "c5"},
      {"$3 - $2", {cur(3), cur(2), Op(kOpSubtractCurrency)}, "c1"},
      {"$3 * 2", {cur(3), N(2), Op(kOpMultiplyCurrency)}, "c6"},
      {"$3 / $2 is a number", {cur(3), cur(2), Op(kOpDivideCurrencyCurrency)}, "n1.5"},
      {"$3 / 2 stays currency", {cur(3), N(2), Op(kOpDivideCurrencyNumber)}, "c1.5"},
      {"$50 % $200 is a number", {cur(50), cur(200), Op(kOpPercentCurrency)}, "n25"},
      {"x / 0", {N(1), N(0), Op(kOpDivideNumber)}, "e834"},
      {"$x / $0", {cur(1), cur(0), Op(kOpDivideCurrencyCurrency)}, "e834"},
      {"x % 0", {N(1), N(0), Op(kOpPercentNumber)}, "e834"},
      {"overflow of *", {N(1e300), N(1e300), Op(kOpMultiplyNumber)}, "e833"},
      {"overflow of +", {N(1.7e306), N(1.7e306), Op(kOpAddNumber)}, "e833"},
      {"overflow of -", {N(-1.7e306), N(1.7e306), Op(kOpSubtractNumber)}, "e833"},
      {"-x", {N(2), Op(kOpNegateNumber)}, "n-2"},
      {"-$x", {cur(2), Op(kOpNegateCurrency)}, "c-2"},
      {"number to currency", {N(2), Op(kOpToCurrency)}, "c2"},
      {"operand of a wrong kind", {S("a"), N(2), Op(kOpAddNumber)}, "e851"},
      // Strings.
      {"concatenation", {S("ab"), S("cd"), Op(kOpConcatenate)}, "'abcd'/5"},
      {"concatenation of 254", {S(std::string(200, 'x')), S(std::string(54, 'y')), Op(kOpConcatenate)},
       "'" + std::string(200, 'x') + std::string(54, 'y') + "'/255"},
      {"concatenation past 254", {S(std::string(200, 'x')), S(std::string(55, 'y')), Op(kOpConcatenate)}, "e839"},
      {"string constant of 255", S(std::string(255, 'x')), "e839"},
      // Dates.
      {"date + 1", {D(kDay2000), N(1), Op(kOpAddDateNumber)}, "d2451545"},
      {"date - 1", {D(kDay2000), N(1), Op(kOpSubtractDateNumber)}, "d2451543"},
      {"date + integer 1", {D(kDay2000), L(1), Op(kOpAddDateNumber)}, "d2451545"},
      {"date - date", {D(kDay2000 + 3), D(kDay2000), Op(kOpSubtractDateDate)}, "n3"},
      {"no date - date", {D(-1), D(kDay2000), Op(kOpSubtractDateDate)}, "n0"},
      {"no date + 5", {D(-1), N(5), Op(kOpAddDateNumber)}, "dnull"},
      {"date + 1.5", {D(kDay2000), N(1.5), Op(kOpAddDateNumber)}, "e838"},
      {"date + 3659635", {D(kDay2000), N(3659635), Op(kOpAddDateNumber)}, "e838"},
      {"date - 3659635", {D(kDay2000), N(3659635), Op(kOpSubtractDateNumber)}, "e838"},
      {"9999-12-31 + 0", {D(last), N(0), Op(kOpAddDateNumber)}, "d" + std::to_string(last)},
      {"9999-12-31 + 1", {D(last), N(1), Op(kOpAddDateNumber)}, "e835"},
      {"9999-12-30 + 1", {D(last - 1), N(1), Op(kOpAddDateNumber)}, "d" + std::to_string(last)},
      {"0001-01-01 - 0", {D(first), N(0), Op(kOpSubtractDateNumber)}, "d" + std::to_string(first)},
      {"0001-01-01 - 1", {D(first), N(1), Op(kOpSubtractDateNumber)}, "e835"},
      {"0001-01-02 - 1", {D(first + 1), N(1), Op(kOpSubtractDateNumber)}, "d" + std::to_string(first)},
      {"0001-01-01 + -1", {D(first), N(-1), Op(kOpAddDateNumber)}, "e835"},
      {"0001-01-01 - 3659634", {D(first), N(3659634), Op(kOpSubtractDateNumber)}, "e835"},
      // Comparisons.
      {"1 = 1", {N(1), N(1), Op(kOpEqualNumber)}, "true"},
      {"$1 = $2", {cur(1), cur(2), Op(kOpEqualNumber + 1)}, "false"},
      {"true = stored 2", {B(true), F(flag), Op(kOpEqualNumber + 2)}, "true"},
      {"false = stored 2", {B(false), F(flag), Op(kOpEqualNumber + 2)}, "false"},
      {"date = date", {D(5), D(5), Op(kOpEqualNumber + 3)}, "true"},
      {"'abc   ' = 'abc'", {S("abc   "), S("abc"), Op(kOpEqualNumber + 4)}, "true"},
      {"'abc' = 'ABC'", {S("abc"), S("ABC"), Op(kOpEqualNumber + 4)}, "false"},
      {"1 < 2", {N(1), N(2), Op(kOpLessNumber)}, "true"},
      {"3 < 2 to 5", {N(3), range(2, 5), Op(kOpLessNumber + 1)}, "false"},
      {"1 < 2 to 5", {N(1), range(2, 5), Op(kOpLessNumber + 1)}, "true"},
      {"$1 < $2", {cur(1), cur(2), Op(kOpLessNumber + 2)}, "true"},
      {"no date < date", {D(-1), D(0), Op(kOpLessNumber + 4)}, "true"},
      {"date < date range", {D(4), Pair(kOpDateRange, 5, 9), Op(kOpLessNumber + 5)}, "true"},
      {"'a' < 'b'", {S("a"), S("b"), Op(kOpLessNumber + 6)}, "true"},
      {"'c' < 'a' to 'b'", {S("c"), S("a"), S("b"), Op(kOpMakeRange), Op(kOpLessNumber + 7)}, "false"},
      {"2 > 1", {N(2), N(1), Op(kOpGreaterNumber)}, "true"},
      {"6 > 2 to 5", {N(6), range(2, 5), Op(kOpGreaterNumber + 1)}, "true"},
      {"5 > 2 to 5", {N(5), range(2, 5), Op(kOpGreaterNumber + 1)}, "false"},
      {"date > date", {D(6), D(5), Op(kOpGreaterNumber + 4)}, "true"},
      {"'b' > 'a'", {S("b"), S("a"), Op(kOpGreaterNumber + 6)}, "true"},
      {">= as < and not", {N(2), N(2), Op(kOpLessNumber), Op(kOpNot)}, "true"},
      // in, to, not.
      {"'ab' in 'xabx'", {S("ab"), S("xabx"), Op(kOpStringInString)}, "true"},
      {"'' in ''", {S(""), S(""), Op(kOpStringInString)}, "true"},
      {"'abc' in 'ab'", {S("abc"), S("ab"), Op(kOpStringInString)}, "false"},
      {"'b ' in 'ab'", {S("b "), S("ab"), Op(kOpStringInString)}, "false"},
      {"15 in 10 to 20", {N(15), range(10, 20), Op(kOpInNumberRange)}, "true"},
      {"20 in 10 to 20", {N(20), range(10, 20), Op(kOpInNumberRange)}, "true"},
      {"21 in 10 to 20", {N(21), range(10, 20), Op(kOpInNumberRange)}, "false"},
      {"10 in 10 to 20", {N(10), range(10, 20), Op(kOpInNumberRange)}, "true"},
      {"9.99 in 20 to 10", {N(9.99), range(20, 10), Op(kOpInNumberRange)}, "false"},
      {"20.01 in 20 to 10", {N(20.01), range(20, 10), Op(kOpInNumberRange)}, "false"},
      {"$2 in 1 to 3", {cur(2), range(1, 3), Op(kOpInNumberRange + 1)}, "true"},
      {"15 in 20 to 10", {N(15), range(20, 10), Op(kOpInNumberRange)}, "true"},
      {"7 in integer range 5 to 9", {N(7), Pair(kOpIntegerRange, 5, 9), Op(kOpInNumberRange)}, "true"},
      {"$2 in $1 to $3", {cur(2), cur(1), cur(3), Op(kOpMakeRange), Op(kOpInNumberRange + 1)}, "true"},
      {"date in date range", {D(9), Pair(kOpDateRange, 5, 9), Op(kOpInNumberRange + 2)}, "true"},
      {"'b ' in 'a' to 'b'", {S("b "), S("a"), S("b"), Op(kOpMakeRange), Op(kOpInNumberRange + 3)}, "true"},
      // A NaN orders equal to nothing: it is in no range, and nothing is in a
      // range with a NaN bound, on every path a range test takes.
      {"NaN in 10 to 20", {N(nan), range(10, 20), Op(kOpInNumberRange)}, "false"},
      {"not NaN in 10 to 20", {N(nan), range(10, 20), Op(kOpInNumberRange), Op(kOpNot)}, "true"},
      {"$NaN in $1 to $3", {cur(nan), cur(1), cur(3), Op(kOpMakeRange), Op(kOpInNumberRange + 1)}, "false"},
      {"NaN in integer range 5 to 9", {N(nan), Pair(kOpIntegerRange, 5, 9), Op(kOpInNumberRange)}, "false"},
      {"15 in NaN to 20", {N(15), range(nan, 20), Op(kOpInNumberRange)}, "false"},
      {"15 in 10 to NaN", {N(15), range(10, nan), Op(kOpInNumberRange)}, "false"},
      {"integer 7 in 5 to 9", {L(7), range(5, 9), Op(kOpInNumberRange)}, "true"},
      {"integer 7 in NaN to 9", {L(7), range(nan, 9), Op(kOpInNumberRange)}, "false"},
      {"2 in [1, 2]", {N(2), N(1), N(2), Arr(2), Op(kOpInNumberArray)}, "true"},
      {"3 in [1, 2]", {N(3), N(1), N(2), Arr(2), Op(kOpInNumberArray)}, "false"},
      {"$2 in [$1, $2]", {cur(2), N(1), N(2), Arr(2), Op(kOpArrayToCurrency), Op(kOpInNumberArray + 1)}, "true"},
      {"stored 2 in [true]", {F(flag), B(true), Arr(1), Op(kOpInNumberArray + 2)}, "true"},
      {"date in [dates]", {D(3), D(2), D(3), Arr(2), Op(kOpInNumberArray + 3)}, "true"},
      {"'a' in ['b', 'a  ']", {S("a"), S("b"), S("a  "), Arr(2), Op(kOpInNumberArray + 4)}, "true"},
      {"a range cannot be a result", range(10, 1), "e851"},
      {"10 to 1 ordered", {N(10), N(1), Op(kOpMakeRange), Call(kFnMinimum, 1)}, "n1"},
      {"date range with a null bound", {D(-1), D(9), Op(kOpMakeRange), Call(kFnMaximum, 1)}, "dnull"},
      {"'b' to 'a' ordered", {S("b"), S("a"), Op(kOpMakeRange), Call(kFnMaximum, 1)}, "'b'/2"},
      {"not true", {B(true), Op(kOpNot)}, "false"},
      {"not stored 2", {F(flag), Op(kOpNot)}, "false"},
      // Subscripts.
      {"computed 'abc'[3]", {S("abc"), N(3), Op(kOpStringIndex)}, "'c'/2"},
      {"computed 'abc'[4]", {S("abc"), N(4), Op(kOpStringIndex)}, "e840"},
      {"computed 'abc'[0]", {S("abc"), N(0), Op(kOpStringIndex)}, "e840"},
      {"computed 'abc'[1.5]", {S("abc"), N(1.5), Op(kOpStringIndex)}, "e840"},
      {"database 'abc'[7] is a blank", {F(name), N(7), Op(kOpStringIndex)}, "' '/2"},
      {"database 'abc'[10]", {F(name), N(10), Op(kOpStringIndex)}, "e840"},
      {"database 'abc'[1 to 5]", {F(name), range(1, 5), Op(kOpStringSlice)}, "'abc  '/6"},
      {"database 'abc'[2 to 9]", {F(name), range(2, 9), Op(kOpStringSlice)}, "'bc      '/9"},
      {"computed 'abcd'[2 to 3]", {S("abcd"), range(2, 3), Op(kOpStringSlice)}, "'bc'/3"},
      {"computed 'abc'[2 to 4]", {S("abc"), range(2, 4), Op(kOpStringSlice)}, "e840"},
      {"[1, 2, 3][2]", {N(1), N(2), N(3), Arr(3), N(2), Op(kOpArrayIndex)}, "n2"},
      {"[1, 2, 3][4]", {N(1), N(2), N(3), Arr(3), N(4), Op(kOpArrayIndex)}, "e841"},
      {"Sum([1, 2, 3][2 to 3])", {N(1), N(2), N(3), Arr(3), range(2, 3), Op(kOpArraySlice), Call(kFnSum, 1)}, "n5"},
      {"[1, 2, 3][0 to 1]", {N(1), N(2), N(3), Arr(3), range(0, 1), Op(kOpArraySlice)}, "e841"},
      {"an array result keeps the field", {N(1), Arr(1)}, "{n1}"},
      // Field values by type.
      {"number field", F(amount), "n250.5"},
      {"currency field", F(price), "c12.5"},
      {"int16 field", F(qty), "n-4"},
      {"uint32 field", F(big), "n4000000000"},
      {"string field with its width", F(name), "'abc'/10"},
      {"boolean field as stored", {F(flag), B(true), Op(kOpEqualNumber + 2)}, "true"},
      {"date field", F(when), "d2451544"},
      {"time field", F(time), "e851"},
      {"previous value", prev(amount), "n100"},
      {"next value", next(price), "c3"},
      {"next value none", next(amount), "none"},
      {"missing value ends the formula", {F(missing), N(1), Op(kOpAddNumber)}, "none"},
      {"IsNull does not stop the run", H(kOpIsNull, missing), "true"},
      {"PreviousIsNull", H(kOpPreviousIsNull, price), "true"},
      {"NextIsNull", H(kOpNextIsNull, price), "false"},
      {"context failure", F(broken), "fail"},
      // Variables.
      {"store and fetch", {H(kOpVariable, total), N(4), Op(kOpStore), Op(kOpDiscard), H(kOpVariable, total), Op(kOpFetch)}, "n4"},
      {"unassigned string variable", {H(kOpVariable, text), Op(kOpFetch)}, "''/1"},
      // Jumps.
      {"if true", If(B(true), N(1), N(2)), "n1"},
      {"if false", If(B(false), N(1), N(2)), "n2"},
      {"and", And(B(true), B(false)), "false"},
      {"or", Or(B(false), B(true)), "true"},
      // Damaged code.
      {"opcode 80", Op(80), "e851"},
      {"operand past the end", Op(kOpNumber), "e851"},
      {"operator on an empty stack", Op(kOpAddNumber), "e851"},
  };
  // Subscripts count from 1. A computed string ends at its last character, so 'abc'[4] is an
  // error. A database string is filled with blanks up to its width less the terminator: with a
  // width of 10, 'abc'[7] is a blank and [10] is the first position refused. The cases share one
  // evaluator, so each also runs after the failures before it.
  for (const Case& c : cases) {
    EXPECT_EQ(evaluate(c.code), c.expected) << c.label;
  }
}

// The text that evaluate() returns is only what the recorder noted; this test looks at the bytes
// the formula itself holds afterwards.
TEST_F(FormulaEvaluatorTest, ResultsAreStoredInTheFormula) {
  evaluate(N(2.5));
  double number = 0;
  std::memcpy(&number, formula.getValueBuffer(), sizeof number);
  // The result is stored in the same scale as a number field: 2.5 becomes 250.
  EXPECT_EQ(number, 250);
  // The formula was holding a number. Its result type has to become a string, with room for the
  // longest one, before a string can be stored in it.
  formula.restoreValueType(kValueString, 255);
  evaluate(S("abc"));
  EXPECT_STREQ(static_cast<const char*>(formula.getValueBuffer()), "abc");
  // An array leaves the result as it was; a failure too.
  evaluate({N(1), Arr(1)});
  EXPECT_STREQ(static_cast<const char*>(formula.getValueBuffer()), "abc");
  evaluate({N(1), N(0), Op(kOpDivideNumber)});
  EXPECT_STREQ(static_cast<const char*>(formula.getValueBuffer()), "abc");
  // A missing value releases the result.
  evaluate(F(missing));
  EXPECT_EQ(formula.getValueBuffer(), nullptr);
}

TEST_F(FormulaEvaluatorTest, AFormulaWithoutCodeHasNoResultAndASelectionWithoutCodeIsTrue) {
  // Gives the formula a value first. Without it, the check for a null buffer further down would
  // also hold for a formula that had never had a result, and would not show that the old one is
  // released.
  evaluate(N(1));
  ASSERT_NE(formula.getValueBuffer(), nullptr);
  formula.noCode = true;
  EXPECT_EQ(evaluate(Code{}), "none");
  EXPECT_EQ(formula.getValueBuffer(), nullptr);
  // The same empty code means two things: no result as a formula, but true as a condition, so a
  // selection without code keeps its records.
  EXPECT_EQ(condition(Code{}), "true");
}

TEST_F(FormulaEvaluatorTest, Conditions) {
  EXPECT_EQ(condition(B(true)), "true");
  EXPECT_EQ(condition(F(flag)), "true");  // a stored 2 is true
  // A missing value ends the run before the comparison, and the condition then counts as false and
  // not as a failure. A division by zero, in the next check, does fail and keeps its message.
  EXPECT_EQ(condition({F(missing), N(1), Op(kOpEqualNumber)}), "false");
  EXPECT_EQ(condition({N(1), N(0), Op(kOpDivideNumber), N(1), Op(kOpEqualNumber)}), "e834");
  // A condition must end in a boolean; a number is refused, even a nonzero one.
  EXPECT_EQ(condition(N(1)), "e851");
}

TEST_F(FormulaEvaluatorTest, MoreThanSixtyEntriesIsTooComplexAndLeavesTheStackEmpty) {
  Code deep;
  // Nothing takes these numbers off again, so the 61st push is the one that finds the stack full.
  for (int i = 0; i < 61; ++i) deep.append(N(i));
  EXPECT_EQ(evaluate(deep), "e842");
  Code fits;
  for (int i = 0; i < 60; ++i) fits.append(N(1));
  // Each addition takes two entries and leaves one, so 59 of them turn the 60 ones into the single
  // result 60. This shows that the limit is on entries held at once and not on the length of the
  // code.
  for (int i = 0; i < 59; ++i) fits.append(Op(kOpAddNumber));
  EXPECT_EQ(evaluate(fits), "n60");
}

TEST_F(FormulaEvaluatorTest, TheFirstMessageWinsAndTheNextEvaluationStartsClean) {
  // ToNumber fails with 845; the stack then overflows, which is not kept.
  Code code{S("x"), Call(kFnToNumber, 1)};
  EXPECT_EQ(evaluate(code), "e845");
  // Clears the message by hand, because recordError keeps whatever is already there and 845 would
  // otherwise win over 834.
  errors.messageId = 0;
  evaluator->recordError(834);
  evaluator->recordError(835);
  EXPECT_EQ(errors.messageId, 834);
  // The 834 is still recorded at this point. The evaluation has to clear it itself, or a later
  // failure without a message would be reported under the old number.
  EXPECT_EQ(evaluate(N(1)), "n1");
  EXPECT_EQ(errors.messageId, 0);
}

TEST_F(FormulaEvaluatorTest, VariablesLastFromEvaluationToEvaluation) {
  // The variable is pushed twice: the lower entry is the target for the store, the upper one is
  // fetched and replaced by its value. The first run gives 0 + 250.5, the second 250.5 + 250.5 =
  // 501. The store leaves the assigned value on the stack, which makes it the formula's result.
  const Code add{H(kOpVariable, total), H(kOpVariable, total), Op(kOpFetch), F(amount), Op(kOpAddNumber), Op(kOpStore)};
  EXPECT_EQ(evaluate(add), "n250.5");
  EXPECT_EQ(evaluate(add), "n501");
  const Code store{H(kOpVariable, text), S("hello"), Op(kOpStore)};
  EXPECT_EQ(evaluate(store), "'hello'/6");
  EXPECT_STREQ(text->stringValue(), "hello");
}

// The runner has no evaluator until it is first asked to run something, and both kinds of run then
// share that one.
TEST_F(FormulaEvaluatorTest, TheRunnerMakesItsEvaluatorOnceAndNotesTheFormula) {
  FormulaRunner runner(&context, &variables, &errors);
  EXPECT_EQ(runner.evaluator(), nullptr);
  formula.setCode(Code{N(7), N(2), Op(kOpDivideNumber)});
  EXPECT_EQ(runner.evaluate(formula), 1);
  // The formula being run is noted in the error information, so that a message can be tied to the
  // field it came from.
  EXPECT_EQ(errors.field, &formula);
  FormulaEvaluator* made = runner.evaluator();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->isA(), 5471);
  EXPECT_EQ(runner.isA(), 5470);
  int16_t truth = 0;
  formula.setCode(Code{N(7), N(2), Op(kOpLessNumber)});
  // The return value says only that the condition could be evaluated. Here 7 < 2 succeeds with 1
  // while the truth is 0; a caller has to look at both.
  EXPECT_EQ(runner.evaluateCondition(formula, truth), 1);
  EXPECT_EQ(truth, 0);
  EXPECT_EQ(runner.evaluator(), made);
}

TEST_F(FormulaEvaluatorTest, OutOfMemoryEndsTheEvaluationWithoutAMessage) {
  FormulaRunner runner(&context, &variables, &errors);
  // The code is put in place before memory is cut off, so the failure meets the runner, which
  // still has to make its evaluator.
  formula.setCode(Code{N(1)});
  plat::setAllocationFailure(0);
  EXPECT_EQ(runner.evaluate(formula), 0);
  plat::setAllocationFailure(-1);
  EXPECT_EQ(errors.messageId, 0);
  // The failed attempt must leave the runner usable: with memory back, the same runner makes its
  // evaluator and runs the same code.
  EXPECT_EQ(runner.evaluate(formula), 1);
}

TEST_F(FormulaEvaluatorTest, AWarmEvaluatorNeedsNoHeap) {
  formula.restoreValueType(kValueString, 255);
  // Exercises string concatenation with a database field, an array and a function call in one run.
  // The sum is discarded, so the string below it is what remains as the result.
  const Code code{S("a"), F(name), Op(kOpConcatenate), N(1), N(2), Arr(2), Call(kFnSum, 1), Op(kOpDiscard)};
  const Code text{S("a"), F(name), Op(kOpConcatenate)};
  // The two runs before memory is cut off let the evaluator and the formula obtain whatever they
  // keep for later. Only after that can a run be expected to need nothing more.
  evaluate(code);
  evaluate(text);
  formula.setCode(text);
  plat::setAllocationFailure(0, true);
  // Calls the evaluator directly, because the helper would set the code again before each run, and
  // this is about running code that is already in place.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(evaluator->evaluate(formula), 1);
  plat::setAllocationFailure(-1);
  EXPECT_EQ(evaluator->stored, "'aabc'/5");
}

// A field compared with constants, alone and under "if", "and", "or" and
// "not", gives what its instructions give one by one: a jump to the next
// instruction between them keeps their meaning and makes them run apart.
TEST_F(FormulaEvaluatorTest, AFieldTestedAgainstConstantsGivesWhatItsInstructionsGiveOneByOne) {
  // A field that is neither below nor above any constant: both < 1 and > 1 are false for it, so
  // one relation must not be worked out as the negation of the other.
  FakeField* nan =
      context.field("orders.nan", kValueNumber, 8, {{}, bytesOf(std::numeric_limits<double>::quiet_NaN()), {}});
  // The trailing blanks are part of the stored text but do not count in a comparison, so this
  // field equals 'abc'.
  FakeField* padded = context.field("orders.padded", kValueString, 6, {{}, textBytes("abc   ", 6), {}});
  // The size of 4 includes the terminator, which leaves three characters: the text compares as
  // 'abc' although it was given as 'abcdef'.
  FakeField* full = context.field("orders.full", kValueString, 4, {{}, textBytes("abcdef", 4), {}});
  // A value that ends well before the field's size, in a buffer no longer.
  FakeField* shortText = context.field("orders.short", kValueString, 40, {{}, textBytes("ab", 3), {}});
  const Code step = Jump(kOpJump, 3);  // to the instruction after it
  // The string forms of the three relations, at the offsets described for the operator table.
  const uint8_t eqS = kOpEqualNumber + 4, ltS = kOpLessNumber + 6, gtS = kOpGreaterNumber + 6;
  // A test is kept as separate instructions and not as one piece of code, so that the loop below
  // can put a jump between them.
  struct Test {
    std::vector<Code> parts;
    const char* expected;
  };
  // Besides plain results, the rows cover range bounds in falling order, a range of a single
  // value, and a constant much longer than the short field's three-byte buffer. The last group
  // looks like such a test but has a wrong type, an operation in between, a range relation, or a
  // field that is missing or cannot be read.
  const std::vector<Test> tests = {
      {{F(amount), N(250.5), Op(kOpEqualNumber)}, "true"},
      {{F(amount), N(250.5), Op(kOpLessNumber)}, "false"},
      {{F(amount), N(250), Op(kOpGreaterNumber)}, "true"},
      {{F(qty), N(-4), Op(kOpEqualNumber)}, "true"},
      {{F(big), N(4000000000.0), Op(kOpGreaterNumber)}, "false"},
      {{F(price), N(12.5), Op(kOpEqualNumber + 1)}, "true"},
      {{F(nan), N(1), Op(kOpLessNumber)}, "false"},
      {{F(nan), N(1), Op(kOpGreaterNumber)}, "false"},
      {{F(amount), N(250), N(251), Op(kOpMakeRange), Op(kOpInNumberRange)}, "true"},
      {{F(amount), N(251), N(250), Op(kOpMakeRange), Op(kOpInNumberRange)}, "true"},
      {{F(amount), N(250.5), N(250.5), Op(kOpMakeRange), Op(kOpInNumberRange)}, "true"},
      {{F(qty), N(10), N(20), Op(kOpMakeRange), Op(kOpInNumberRange)}, "false"},
      {{F(nan), N(-1e300), N(1e300), Op(kOpMakeRange), Op(kOpInNumberRange)}, "false"},
      {{F(name), S("abc   "), Op(eqS)}, "true"},
      {{F(padded), S("abc"), Op(eqS)}, "true"},
      {{F(full), S("abc"), Op(eqS)}, "true"},  // cut to the field's size
      {{F(name), S("ABC"), Op(eqS)}, "false"},
      {{F(name), S("abd"), Op(ltS)}, "true"},
      {{F(name), S("ab"), Op(gtS)}, "true"},
      {{F(name), S(""), Op(ltS)}, "false"},
      {{F(shortText), S("ab"), Op(eqS)}, "true"},
      {{F(shortText), S("abcdefghijklmnopqrstuvwxyz"), Op(eqS)}, "false"},
      // Forms that are no test of a field against a constant.
      {{F(name), N(1), Op(kOpEqualNumber)}, "e851"},
      {{F(amount), S("1"), Op(eqS)}, "e851"},
      {{F(flag), N(2), Op(kOpEqualNumber)}, "e851"},
      {{F(amount), N(1), Op(kOpAddNumber), N(2), Op(kOpGreaterNumber)}, "true"},
      {{F(amount), N(1), N(2), Op(kOpMakeRange), Op(kOpLessNumber + 1)}, "false"},
      {{F(missing), N(1), Op(kOpEqualNumber)}, "false"},
      {{F(broken), N(1), Op(kOpEqualNumber)}, "fail"},
  };
  for (const Test& test : tests) {
    // The same instructions twice: together as they would normally stand, and apart with a jump
    // after each. The jumps change no value, so any difference in outcome comes from treating the
    // instructions as one.
    Code together, apart;
    for (const Code& part : test.parts) {
      together.append(part);
      apart.append(part);
      apart.append(step);
    }
    // Since -4 < 0 is true, an "and" with this operand depends on the test alone, whichever side
    // the test is on.
    const Code other{F(qty), N(0), Op(kOpLessNumber)};  // true
    // Each form places the test where its truth is used differently: as the result, under a
    // negation, or by a conditional jump that may skip what follows. The second operand never
    // decides the outcome by itself: it is true under "and" and false under "or".
    std::vector<std::pair<std::string, std::function<Code(const Code&)>>> forms = {
        {"alone", [](const Code& t) { return t; }},
        {"if", [](const Code& t) { return If(t, B(true), B(false)); }},
        {"not", [](const Code& t) { return Code{t, Op(kOpNot)}; }},
        {"and", [&](const Code& t) { return And(t, other); }},
        {"and right", [&](const Code& t) { return And(other, t); }},
        {"or", [&](const Code& t) { return Or(t, B(false)); }},
        {"and in or", [&](const Code& t) { return Or(And(other, t), B(false)); }},
    };
    // Stacks with room for two and for one more cell than the test needs
    // at its deepest one by one.
    for (int depth : {58, 59}) {
      // The depth is captured by value because the form runs after this loop has ended. With 59 of
      // 60 entries taken, a field fits but the constant after it does not, so both ways of running
      // must report the full stack. With 58 taken, a plain comparison just fits, while a range
      // test needs a third entry.
      forms.push_back({"below " + std::to_string(depth) + " entries", [depth](const Code& t) {
                         Code deep;
                         for (int i = 0; i < depth; ++i) deep.append(N(i));
                         deep.append(t);
                         return deep;
                       }});
    }
    // The bytes of the code identify a failing row, as these tests have no label of their own.
    const std::string label = ::testing::PrintToString(together.bytes);
    // Inside this loop, name is the label of the form and hides the fixture's field of the same
    // name.
    for (const auto& [name, form] : forms) {
      // The outcome of the separated instructions is the measure for the joined ones, so no form
      // needs an expected value of its own.
      const std::string expected = condition(form(apart));
      EXPECT_EQ(condition(form(together)), expected) << name << " " << label;
      // Only the bare test is compared with the written expectation. Without this check, both ways
      // of running could be wrong in the same manner and still agree.
      if (name == "alone") {
        EXPECT_EQ(expected, test.expected) << label;
      }
    }
  }
}

// A boolean constant taken at once by a conditional jump still needs its
// room on the stack.
TEST_F(FormulaEvaluatorTest, AFullStackRefusesABooleanBeforeAJump) {
  Code full;
  // Fills every entry, so that the boolean which follows is the first push without room. Even
  // though the jump would remove it at once, the outcome must be the same as for a push that
  // stays.
  for (int i = 0; i < ValueStack::kEntries; ++i) full.append(N(i));
  EXPECT_EQ(condition({full, B(true), Jump(kOpJumpIfFalse, 5)}), "e842");
}

// An operand handle of the other kind, or of no operand, finds nothing.
TEST_F(FormulaEvaluatorTest, AnOperandOfTheWrongKindIsAnErrorOfTheCode) {
  // The opcode reads a field but its handle was made for a variable; the next line has it the
  // other way round. Both must end in a message instead of using one object as the other.
  EXPECT_EQ(condition({Operand(kOpField, kOpVariable, total), N(1), Op(kOpEqualNumber)}), "e851");
  EXPECT_EQ(evaluate({Operand(kOpVariable, kOpField, amount), Op(kOpFetch)}), "e851");
  // The same field and variable with matching handles do run, so the two errors above come from
  // the kind of the handle alone. The variable has not been assigned and reads as 0.
  EXPECT_EQ(condition({F(amount), N(250), Op(kOpGreaterNumber)}), "true");
  EXPECT_EQ(evaluate({H(kOpVariable, total), Op(kOpFetch)}), "n0");
}

// A jump that lands inside a test runs its instructions from there.
TEST_F(FormulaEvaluatorTest, AJumpIntoATestRunsItsInstructionsFromThere) {
  // 5 > 250, the field read jumped over.
  Code overField{N(5), Jump(kOpJump, 0), F(amount), N(250), Op(kOpGreaterNumber)};
  // A number takes 9 bytes, a jump 3 and a field read 5. The jump is therefore at 9, the field
  // read at 12 and the constant 250 at 17, which is where the jump leads: 5 and 250 are compared,
  // giving false.
  target(overField, 9, 17);
  EXPECT_EQ(condition(overField), "false");
  // 300 > 250, the field and its constant jumped over.
  Code overTest{N(300), N(250), Jump(kOpJump, 0), F(amount), N(1), Op(kOpGreaterNumber)};
  // Two numbers put the jump at 18; the field read is at 21, its constant at 26 and the relation
  // at 35. The jump goes to the relation alone, which must take the 300 and 250 already on the
  // stack and not the field and the 1 just before it.
  target(overTest, 18, 35);
  EXPECT_EQ(condition(overTest), "true");
}

// The code a block holds is read again when the block holds other code,
// however the block came to hold it.
TEST_F(FormulaEvaluatorTest, ABlockThatComesToHoldOtherCodeIsReadAgain) {
  formula.setCode(Code{F(amount), N(250), Op(kOpGreaterNumber)});
  int16_t truth = 0;
  // This run comes before the block is changed, so the evaluator has already read the old code
  // when the new code appears.
  ASSERT_EQ(evaluator->evaluateCondition(formula, truth), 1);
  EXPECT_EQ(truth, 1);
  // The same block, the same length, another constant and relation.
  auto* bytes = static_cast<uint8_t*>(formula.getCode()) + kCodeHeaderSize;
  // The field read takes bytes 0 to 4 and the constant's opcode is byte 5, so its value starts at
  // 6 and the relation is byte 14. The change is made in place with no call to the evaluator:
  // neither the address nor the length gives it away. The new constant is above the field's value,
  // so "greater" becomes false.
  writeCodeDouble(bytes + 6, 30000);
  bytes[14] = kOpGreaterNumber;
  ASSERT_EQ(evaluator->evaluateCondition(formula, truth), 1);
  EXPECT_EQ(truth, 0);
  // This time a single byte changes. The constant stays above the field's value, so "less" turns
  // the answer to true.
  bytes[14] = kOpLessNumber;
  ASSERT_EQ(evaluator->evaluateCondition(formula, truth), 1);
  EXPECT_EQ(truth, 1);
}

// More blocks than the evaluator keeps the steps of: each still runs its
// own code.
TEST_F(FormulaEvaluatorTest, ManyBlocksEachRunTheirOwnCode) {
  // These blocks belong to the test. The formula is only lent one at a time, and they are freed at
  // the end.
  std::vector<void*> blocks;
  for (int i = 0; i < int(DecodedCodeCache::kMaxEntries) + 100; ++i)
    blocks.push_back(Code{F(amount), N(i), Op(kOpGreaterNumber)}.block());
  const auto truthOf = [&](void* block) {
    // Calls the base method, which takes a block as it is, so each block is run at its own address
    // and a second round meets the same blocks again.
    formula.FormulaFieldDefinitionBase::setCode(block);
    // Starts at a value that is neither truth, so a run that forgot to set it would match neither
    // 0 nor 1.
    int16_t truth = -1;
    // A check that returns from the function cannot be used in a lambda that gives back a value,
    // so this one only records the failure and goes on.
    EXPECT_EQ(evaluator->evaluateCondition(formula, truth), 1);
    return truth;
  };
  // The field is 250.5, so it is greater than i up to 250 and no longer from 251 on. Blocks on
  // either side of that point differ in their answer, which shows when one is run with another's
  // code.
  for (size_t i = 0; i < blocks.size(); ++i) ASSERT_EQ(truthOf(blocks[i]), i < 251 ? 1 : 0) << i;
  // Warm, again round them all: the same truths and no heap.
  plat::setAllocationFailure(0, true);
  // There are more blocks than can be kept, so this round has to read some of them again. With no
  // memory to be had, that works only by reusing what the first round obtained.
  for (size_t i = 0; i < blocks.size(); ++i) ASSERT_EQ(truthOf(blocks[i]), i < 251 ? 1 : 0) << i;
  plat::setAllocationFailure(-1);
  // The formula lets go of the last block before the blocks are freed, so it is not left pointing
  // to freed memory.
  formula.FormulaFieldDefinitionBase::setCode(nullptr);
  for (void* block : blocks) plat::heapFree(block);
}

// Without memory for its steps the code runs as it stands.
TEST_F(FormulaEvaluatorTest, CodeRunsWithoutItsStepsWhenMemoryIsShort) {
  EXPECT_EQ(condition({N(1), N(2), Op(kOpLessNumber)}), "true");  // two cells for the free list
  // The new code is set while memory can still be had, but it has not been run yet, so its first
  // reading falls into the time without memory.
  formula.setCode(Code{F(amount), N(250), Op(kOpGreaterNumber)});
  int16_t truth = 0;
  plat::setAllocationFailure(0, true);
  // Keeps the outcome until memory is available again, and only then checks it. The run has to
  // succeed with the right truth, as 250.5 > 250, and not merely fail without harm.
  const int16_t ok = evaluator->evaluateCondition(formula, truth);
  plat::setAllocationFailure(-1);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(truth, 1);
}

}  // namespace

// The ranges a record selection formula gives its database fields, and
// their conversion into the specs the database layer receives.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/database/field_range_spec.h"
#include "engine/formula/opcodes.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/memory.h"
#include "tests/formula/selection_range_test_support.h"

using namespace rangetest;

namespace {

class SelectionRangeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    plat::setAllocationFailure(-1);
    EXPECT_EQ(plat::liveHandleCount(), handlesBefore);
  }

  // The ranges of the formula, described.
  std::string rangesOf(const std::string& text) {
    ParseTreePtr tree = parseFormula(fields, text);
    CodePtr code = generate(tree.get(), variables);
    RangeList ranges;
    analyseSelectionRanges(code.get(), ranges.list);
    return describeRanges(fields, ranges.list);
  }

  uint32_t handlesBefore = plat::liveHandleCount();
  RangeFields fields;
  FormulaVariableTable variables;
};

TEST_F(SelectionRangeTest, RangesOfSelectionFormulas) {
  // a: 16-bit integer; c: 8-bit integer; b, s: strings of size 11; t: a
  // string of size 4; flag: boolean; n: number; f: a formula field.
  struct Case {
    const char* formula;
    const char* ranges;
  };
  const Case cases[] = {
      {"{a} = 5 and {b} > 'M'", "a inside [5, 5]; b > 'M'"},
      {"{a} > 5 and {a} < 10", "a inside (5, 10)"},
      {"{a} < 5 or {a} > 10", "a outside [5, 10]"},
      {"{a} = 1 or {c} = 2", ""},
      {"{a} = 1 or {a} = 2", "a inside any [1, 1] [2, 2]"},
      {"{a} in [1, 2, 3]", "a inside any [1, 1] [2, 2] [3, 3]"},
      {"not ({a} in [1, 2])", "a outside all [1, 1] [2, 2]"},
      {"not ({a} = 5)", "a outside [5, 5]"},
      {"{a} <> 5", "a outside [5, 5]"},
      // Any non-zero value of a stored boolean is true.
      {"{flag}", "flag outside [false, false]"},
      {"not {flag}", "flag inside [false, false]"},
      // Compared with true or false, a stored boolean counts by its truth
      // as well: a record storing 2 is true.
      {"{flag} = true", "flag outside [false, false]"},
      {"true = {flag}", "flag outside [false, false]"},
      {"{flag} = false", "flag inside [false, false]"},
      {"{flag} <> true", "flag inside [false, false]"},
      {"{flag} <> false", "flag outside [false, false]"},
      {"not ({flag} = true)", "flag inside [false, false]"},
      {"{flag} in [true]", "flag outside [false, false]"},
      {"{flag} in [false, false]", "flag inside [false, false]"},
      {"{flag} in [true, false]", ""},
      {"not ({flag} in [true])", "flag inside [false, false]"},
      {"not ({flag} in [false, true])", ""},
      {"{flag} = true and {a} = 1", "flag outside [false, false]; a inside [1, 1]"},
      {"{flag} = false or {flag} = false", "flag inside any [false, false] [false, false]"},
      {"{flag} = true or {flag} = false", ""},
      {"{flag} and {flag} = false", ""},
      {"{a} > 2.5", "a > 2"},
      {"{a} >= 2.5", "a > 2"},
      {"{a} < 2.5", "a < 3"},
      {"{a} = 2.5", "a inside (2, 3)"},
      {"{c} < 1000", ""},
      {"{s}[1 to 3] = 'abc'", "s >= 'abc'"},
      {"{s}[1] = 'a'", "s >= 'a'"},
      {"if {flag} then {a} = 1 else {a} = 2", ""},
      {"{f} = 1", ""},
      {"5 < {a} + 1", ""},
      {"numberVar x := 5; {a} = 1", ""},
      {"{a} = 1 and (if {flag} then {c} = 1 else {c} = 2)", "a inside [1, 1]"},
      {"{a} < 5 and {a} > 10", ""},
      {"{c} = 1 or {c} <> 5000", ""},
      {"5 < {a}", "a > 5"},
      {"{a} in 1 to 5", "a inside [1, 5]"},
      {"not ({a} in 1 to 5)", "a outside [1, 5]"},
      {"{a} >= 1 and {a} <= 5 and {b} = 'x'", "a inside [1, 5]; b inside ['x', 'x']"},
      {"({a} = 1 and {b} = 'x') or {a} = 7", ""},
      {"({a} = 1 and {f} = 2) or {a} = 7", "a inside any [1, 1] [7, 7]"},
      {"{n} <= 2.5 and {n} > -1", "n inside (-1, 2.5]"},
      {"{a} < 5 or {a} >= 5", "a outside [5, 5)"},
      // Strings compare without trailing blanks, as the formula compares.
      {"{s} = 'abc  '", "s inside ['abc', 'abc']"},
      {"{s} in 'B' to 'b '", "s inside ['b', 'B']"},
      // A constant longer than the field bounds it from below only: 'ABC'
      // lies below 'abCd' and above 'abC'.
      {"{t} < 'abCd'", ""},
      {"{t} <= 'abCd'", ""},
      {"{t} >= 'abcd'", "t >= 'abc'"},
      {"{t} > 'abcd'", "t >= 'abc'"},
      {"{t} = 'abcd'", "t >= 'abc'"},
      {"{t} <> 'abcd'", ""},
      {"not ({t} in ['x', 'abcd'])", ""},
      // A prefix bounds from above only when it covers the whole field.
      {"{s}[1 to 3] < 'abC'", ""},
      {"{s}[1 to 3] <= 'abc'", ""},
      {"{s}[1 to 10] <= 'abc'", "s <= 'abc'"},
      {"{s}[2 to 3] = 'bc'", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rangesOf(c.formula), c.ranges) << c.formula;
  }
}

TEST_F(SelectionRangeTest, CodeThatCannotBeFollowedGivesNoRanges) {
  ParseTreePtr tree = parseFormula(fields, "{a} = 5");
  CodePtr code = generate(tree.get(), variables);
  RangeList ranges;
  // Out of memory for the stacks: nothing is done.
  plat::setAllocationFailure(0);
  analyseSelectionRanges(code.get(), ranges.list);
  plat::setAllocationFailure(-1);
  EXPECT_EQ(ranges.list.count(), 0);

  // A byte that is no opcode ends the walk.
  uint8_t bad[] = {2, 0, 200, 0};
  analyseSelectionRanges(bad, ranges.list);
  // A stack that runs empty, and an end with two nodes left.
  uint8_t empty[] = {2, 0, kOpDiscard, 0};
  analyseSelectionRanges(empty, ranges.list);
  uint8_t two[] = {5, 0, kOpBoolean, 1, kOpBoolean, 1, 0};
  analyseSelectionRanges(two, ranges.list);
  analyseSelectionRanges(nullptr, ranges.list);
  EXPECT_EQ(ranges.list.count(), 0);

  // More than 60 nodes on the stack: 1 + (1 + (...)) pushes every 1 first.
  auto nested = [](int depth) {
    std::string sum = "0";
    for (int i = 0; i < depth; ++i) sum = "1 + (" + sum + ")";
    return sum;
  };
  EXPECT_EQ(rangesOf("{c} = 1 and {a} > " + nested(50)), "c inside [1, 1]");
  EXPECT_EQ(rangesOf("{c} = 1 and {a} > " + nested(60)), "");
}

TEST_F(SelectionRangeTest, DriverSpecsCarryCopiesOfTheBounds) {
  ParseTreePtr tree = parseFormula(fields, "({a} < 5 or {a} > 10) and {b} = 'x' and {c} in [1, 2]");
  CodePtr code = generate(tree.get(), variables);
  RangeList ranges;
  analyseSelectionRanges(code.get(), ranges.list);
  ASSERT_EQ(describeRanges(fields, ranges.list), "a outside [5, 10]; b inside ['x', 'x']; c inside any [1, 1] [2, 2]");

  uint16_t count = 0;
  FieldRangeSpec* specs = makeDriverRangeSpecs(ranges.list, count);
  ASSERT_NE(specs, nullptr);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(specs[0].field, fields.a->getFieldHandle());
  EXPECT_EQ(specs[0].include, 0);
  ASSERT_EQ(specs[0].count, 1);
  int16_t low = 0;
  std::memcpy(&low, specs[0].pairs[0].low, 2);
  EXPECT_EQ(low, 5);
  EXPECT_EQ(specs[0].pairs[0].lowInclusive, 1);
  EXPECT_NE(specs[0].pairs[0].low, static_cast<FieldValueRange*>(ranges.list.at(0))->valueAt(0)->getValue());
  EXPECT_EQ(specs[1].include, 1);
  EXPECT_STREQ(static_cast<const char*>(specs[1].pairs[0].high), "x");
  EXPECT_EQ(specs[2].count, 2);

  // What a driver admits.
  const int16_t values[] = {4, 5, 10, 11};
  const bool admitted[] = {true, false, false, true};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(fieldRangeSpecAdmits(specs[0], kValueInt16, 2, &values[i]), admitted[i]) << values[i];
  }
  char stored[11] = "x   ";
  EXPECT_TRUE(fieldRangeSpecAdmits(specs[1], kValueString, 11, stored));
  destroyFieldRangeSpecs(specs, count);

  // not ({n} > 2.5) selects a stored NaN, which orders with nothing: no
  // bound keeps it out.
  RangeList numbers;
  analyseSelectionRanges(generate(parseFormula(fields, "not ({n} > 2.5)").get(), variables).get(), numbers.list);
  specs = makeDriverRangeSpecs(numbers.list, count);
  ASSERT_EQ(count, 1);
  const double nan = std::nan("");
  const double above = 300;
  EXPECT_TRUE(fieldRangeSpecAdmits(specs[0], kValueNumber, 8, &nan));
  EXPECT_FALSE(fieldRangeSpecAdmits(specs[0], kValueNumber, 8, &above));
  destroyFieldRangeSpecs(specs, count);

  // Out of memory part way: no spec is handed over, nothing leaks.
  for (long successes = 0; successes < 12; ++successes) {
    plat::setAllocationFailure(successes);
    FieldRangeSpec* partial = makeDriverRangeSpecs(ranges.list, count);
    plat::setAllocationFailure(-1);
    EXPECT_EQ(partial, nullptr);
    EXPECT_EQ(count, 0);
  }
}

TEST_F(SelectionRangeTest, OnlyRestrictedRangesOfDatabaseFieldsConvert) {
  FieldRangeSpec spec;
  FieldValueRange unrestricted(fields.a, kRangeUnrestricted);
  EXPECT_FALSE(unrestricted.toDriverRanges(spec));
  const double value = 100;
  FieldValueRange formulaRange(fields.formula.get(), kRangeAtLeast);
  formulaRange.addValue(RangeValue::create(kValueNumber, 8, &value, 1));
  EXPECT_FALSE(formulaRange.toDriverRanges(spec));
  EXPECT_EQ(spec.pairs, nullptr);

  PointerArray list(8, 8);
  list.add(&formulaRange);
  uint16_t count = 7;
  EXPECT_EQ(makeDriverRangeSpecs(list, count), nullptr);
  EXPECT_EQ(count, 0);
  list.detachAll();
}

TEST_F(SelectionRangeTest, AndAndOrOfOneFieldsBounds) {
  // this kind and bound, other kind and bound, and the result of both ways.
  struct Case {
    int16_t thisKind;
    int16_t a;
    int16_t otherKind;
    int16_t b;
    const char* anded;
    const char* ored;
  };
  const Case cases[] = {
      {kRangeBelow, 10, kRangeAbove, 5, "a inside (5, 10)", "a kind 17"},
      {kRangeBelow, 5, kRangeAtLeast, 10, "a kind 17", "a outside [5, 10)"},
      {kRangeAbove, 5, kRangeAtMost, 10, "a inside (5, 10]", "a kind 17"},
      {kRangeAtMost, 5, kRangeAbove, 10, "a kind 17", "a outside (5, 10]"},
      {kRangeAtMost, 5, kRangeAtLeast, 5, "a inside [5, 5]", "a kind 17"},
      {kRangeAtLeast, 5, kRangeBelow, 5, "a inside [5, 5)", "a kind 17"},
      {kRangeAtLeast, 10, kRangeAtMost, 5, "a kind 17", "a outside (5, 10)"},
      {kRangeBelow, 5, kRangeBelow, 10, "a kind 17", "a kind 17"},
  };
  auto make = [this](int16_t kind, int16_t value) {
    auto* range = new FieldValueRange(fields.a, kind);
    range->addValue(RangeValue::create(kValueInt16, 2, &value, kind == kRangeAtMost || kind == kRangeAtLeast));
    return range;
  };
  for (const Case& c : cases) {
    for (int way = 0; way < 2; ++way) {
      RangeList list;
      FieldValueRange* one = make(c.thisKind, c.a);
      std::unique_ptr<FieldValueRange> other(make(c.otherKind, c.b));
      if (way == 0) one->andWith(*other);
      if (way == 1) one->orWith(*other);
      list.list.add(one);
      EXPECT_EQ(describeRanges(fields, list.list), way == 0 ? c.anded : c.ored) << c.thisKind << " " << c.otherKind;
    }
  }
  // Another field's range changes nothing.
  std::unique_ptr<FieldValueRange> one(make(kRangeBelow, 10));
  FieldValueRange other(fields.c, kRangeAbove);
  one->andWith(other);
  EXPECT_EQ(one->getKind(), kRangeBelow);
}

}  // namespace

// The ten summary operations over the values of one group, as the run hands
// them from its record buffers.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <variant>

#include "engine/foundation/field_value_type.h"
#include "engine/report/summary_field_definition.h"
#include "engine/run/group_controller.h"
#include "engine/run/summary_accumulators.h"
#include "tests/run/run_fakes.h"

namespace {

using runtest::bytesOf;
using runtest::TestRecord;
using runtest::TestRun;
using runtest::textBytes;
using runtest::ValueField;
using Bytes = std::vector<uint8_t>;
using Expected = std::variant<std::monostate, double, uint32_t, std::string>;

// Feeds the values of one group to a summary accumulator and compares the result with an expected
// value. A value travels from a TestRecord, keyed by the field's address, through the controller
// and its run into addRecord, and comes back through getResult as an untyped pointer that resultOf
// turns into a variant. The fixture holds one field, one summary and one accumulator at a time, so
// each call of make or run ends the life of the pointer that an earlier call returned.
class SummaryTest : public ::testing::Test {
 protected:
  // Feeds the values (none: a record without a value) to a new accumulator
  // of the operation over a field of the type.
  SummaryAccumulator* run(int16_t operation, int16_t type, uint16_t size,
                          const std::vector<std::optional<Bytes>>& values) {
    SummaryAccumulator* accumulator = make(operation, type, size);
    if (!accumulator) return nullptr;
    // The deleter of held_ calls release, so a reference is taken here for it to give back.
    accumulator->addRef();
    held_.reset(accumulator);
    for (const auto& value : values) {
      TestRecord record;
      // A missing value leaves the record without an entry for the field, which differs from an
      // entry holding zero or an empty text.
      if (value) record.values[field_.get()] = *value;
      // A record without a value must be accepted too: 1 is expected for it as for the others.
      EXPECT_EQ(accumulator->addRecord(&controller_, &record), 1);
    }
    return accumulator;
  }

  // A new accumulator over a new field, the earlier ones gone (in the order
  // the summary needs: accumulator, summary, field).
  SummaryAccumulator* make(int16_t operation, int16_t type, uint16_t size) {
    // Assigning field_ first would destroy the old field while the old summary still pointed to
    // it, so the holders are emptied from the outermost inwards before anything new is built.
    held_.reset();
    summary_.reset();
    field_ = std::make_unique<ValueField>(type, size);
    summary_ = std::make_unique<SummaryFieldDefinition>(nullptr, nullptr, -1, field_.get(), kGrandTotalScope,
                                                        operation);
    // The accumulator is not held yet: the caller takes a reference and puts it in held_, as run
    // does.
    return makeAccumulator(summary_.get());
  }

  // The result type must match what the operation yields, since it alone decides how the untyped
  // pointer is read. A null result becomes monostate, which keeps "no value" apart from 0.0.
  static Expected resultOf(SummaryAccumulator* accumulator, int16_t resultType) {
    const void* result = nullptr;
    EXPECT_EQ(accumulator->getResult(result), 1);
    if (!result) return std::monostate{};
    if (resultType == kValueUInt32) return *static_cast<const uint32_t*>(result);
    if (resultType == kValueString) return std::string(static_cast<const char*>(result));
    return *static_cast<const double*>(result);
  }

  struct Release {
    void operator()(SummaryAccumulator* a) const { a->release(); }
  };

  // Members are destroyed in reverse order, so the accumulator goes first, then the summary, the
  // field, the controller and last the run the controller points to. Keep this order when adding
  // members.
  TestRun run_;
  GroupController controller_{nullptr, &run_, nullptr, 0};
  std::unique_ptr<ValueField> field_;
  std::unique_ptr<SummaryFieldDefinition> summary_;
  std::unique_ptr<SummaryAccumulator, Release> held_;
};

std::optional<Bytes> i16(int16_t v) { return bytesOf(v); }
std::optional<Bytes> num(double v) { return bytesOf(v); }
std::optional<Bytes> text(const char* v) { return textBytes(v); }
const std::optional<Bytes> kNone;

// An expected monostate means that getResult must leave the pointer null.
struct OperationCase {
  const char* name;
  int16_t operation;
  int16_t type;
  uint16_t size;
  std::vector<std::optional<Bytes>> values;
  int16_t resultType;
  Expected expected;
};

// The scale also holds for squares and roots. For 1.00 and 3.00 the mean is 2 and the squared
// deviations add up to 2; divided by n - 1 = 1 that is a variance of 2, given as 200. The
// deviation is 1.41421, given as 141.421, which is sqrt(200) * 10. The population forms divide by
// n = 2 instead, so 1 and 3 give 1, or 100.
TEST_F(SummaryTest, EachOperationGivesItsResultOnTheScaleOfTheValues) {
  // Numbers are stored times 100; integers are scaled by 100 in the result.
  const std::vector<OperationCase> cases = {
      {"sum of integers", kSummarySum, kValueInt16, 2, {i16(1), i16(2), kNone, i16(4)}, kValueNumber, 700.0},
      {"sum of numbers", kSummarySum, kValueNumber, 8, {num(150), num(-25)}, kValueNumber, 125.0},
      {"sum of none", kSummarySum, kValueInt16, 2, {kNone}, kValueNumber, std::monostate{}},
      {"average of 1, 2, 4", kSummaryAverage, kValueInt16, 2, {i16(1), i16(2), i16(4)}, kValueNumber, 700.0 / 3},
      {"variance of 1.00, 3.00", kSummaryVariance, kValueNumber, 8, {num(100), num(300)}, kValueNumber, 200.0},
      {"variance of integers 1, 3", kSummaryVariance, kValueInt16, 2, {i16(1), i16(3)}, kValueNumber, 200.0},
      {"variance of one value", kSummaryVariance, kValueInt16, 2, {i16(7)}, kValueNumber, 0.0},
      {"variance of none", kSummaryVariance, kValueInt16, 2, {}, kValueNumber, std::monostate{}},
      {"std dev of 1.00, 3.00", kSummaryStdDev, kValueNumber, 8, {num(100), num(300)}, kValueNumber,
       std::sqrt(200.0) * 10},
      {"maximum of integers", kSummaryMaximum, kValueInt16, 2, {i16(3), i16(9), i16(-4)}, kValueNumber, 900.0},
      {"minimum of numbers", kSummaryMinimum, kValueNumber, 8, {num(250), num(-50), num(100)}, kValueNumber, -50.0},
      {"maximum of texts", kSummaryMaximum, kValueString, 8, {text("b"), text("c"), text("a")}, kValueString,
       std::string("c")},
      {"minimum of texts", kSummaryMinimum, kValueString, 8, {text("b"), text("c"), text("a")}, kValueString,
       std::string("a")},
      {"maximum of no texts", kSummaryMaximum, kValueString, 8, {kNone}, kValueString, std::monostate{}},
      {"count skips missing values", kSummaryCount, kValueString, 8, {text("a"), kNone, text("b")}, kValueUInt32,
       uint32_t{2}},
      {"population variance of 1, 3", kSummaryPopulationVariance, kValueInt16, 2, {i16(1), i16(3)}, kValueNumber,
       100.0},
      {"population variance of one value", kSummaryPopulationVariance, kValueNumber, 8, {num(500)}, kValueNumber,
       0.0},
      {"population variance of none", kSummaryPopulationVariance, kValueNumber, 8, {}, kValueNumber,
       std::monostate{}},
      {"population std dev of 1, 3", kSummaryPopulationStdDev, kValueInt16, 2, {i16(1), i16(3)}, kValueNumber, 100.0},
      {"distinct count of a, b, a", kSummaryDistinctCount, kValueString, 8, {text("a"), text("b"), kNone, text("a")},
       kValueUInt32, uint32_t{2}},
      {"distinct count of numbers", kSummaryDistinctCount, kValueInt16, 2, {i16(5), i16(5), i16(6)}, kValueUInt32,
       uint32_t{2}},
      {"distinct count of booleans", kSummaryDistinctCount, kValueBoolean, 2,
       {bytesOf<uint16_t>(1), bytesOf<uint16_t>(0), bytesOf<uint16_t>(1)}, kValueUInt32, uint32_t{2}},
      {"distinct count of dates", kSummaryDistinctCount, kValueDate, 4,
       {bytesOf<int32_t>(700000), bytesOf<int32_t>(700001), bytesOf<int32_t>(700000)}, kValueUInt32, uint32_t{2}},
      {"distinct count of none", kSummaryDistinctCount, kValueString, 8, {}, kValueUInt32, uint32_t{0}},
  };
  for (const OperationCase& c : cases) {
    SCOPED_TRACE(c.name);
    SummaryAccumulator* accumulator = run(c.operation, c.type, c.size, c.values);
    ASSERT_NE(accumulator, nullptr);
    Expected got = resultOf(accumulator, c.resultType);
    // The tolerance applies only when both sides are numbers. Otherwise the variants are compared
    // whole, so a null where 0.0 was expected fails as a different alternative.
    if (std::holds_alternative<double>(c.expected) && std::holds_alternative<double>(got)) {
      EXPECT_NEAR(std::get<double>(got), std::get<double>(c.expected), 1e-9);
    } else {
      EXPECT_EQ(got, c.expected);
    }
  }
}

// The same accumulator is read twice with no record in between, so only markAsCounted can turn the
// null into 0.0.
TEST_F(SummaryTest, AnEmptyGroupsSumIsNullUntilMarkedAsCounted) {
  for (int16_t operation : {kSummarySum, kSummaryAverage}) {
    SummaryAccumulator* accumulator = run(operation, kValueInt32, 4, {});
    ASSERT_NE(accumulator, nullptr);
    EXPECT_EQ(resultOf(accumulator, kValueNumber), Expected{});
    accumulator->markAsCounted();
    EXPECT_EQ(resultOf(accumulator, kValueNumber), Expected{0.0});
  }
}

TEST_F(SummaryTest, VarianceOfMoreThan65536ValuesKeepsItsDenominator) {
  // 0, 2, 0, 2 ...: mean 1, each squared deviation 1, so the sample variance
  // is n / (n - 1); (n - 1) * n passes 32 bits here.
  std::vector<std::optional<Bytes>> values;
  // The count must be even for the mean to be exactly 1. 65536 * 65535 still fits in 32 unsigned
  // bits, while 70000 * 69999 = 4899930000 does not.
  const int n = 70000;
  for (int i = 0; i < n; ++i) values.push_back(i16(static_cast<int16_t>(i % 2 * 2)));
  SummaryAccumulator* accumulator = run(kSummaryVariance, kValueInt16, 2, values);
  ASSERT_NE(accumulator, nullptr);
  // The expected value is about 100.00143, so the tolerance still tells it from the 100.0 that
  // dividing by n would give.
  EXPECT_NEAR(std::get<double>(resultOf(accumulator, kValueNumber)), 100.0 * n / (n - 1), 1e-6);
}

// Both texts must end in a zero byte, as the sizes are ignored. Bytes are read as unsigned because
// tolower is undefined for negative values other than EOF. "b" against "B" gives 0, "A" against
// "b" gives -1.
int16_t compareIgnoringCase(const void* a, const void* b, uint16_t, uint16_t, uint16_t) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (; std::tolower(*x) == std::tolower(*y); ++x, ++y) {
    // The bytes are equal here, so a zero in one text means that both have ended.
    if (!*x) return 0;
  }
  return std::tolower(*x) < std::tolower(*y) ? -1 : 1;
}

TEST_F(SummaryTest, ExtremesKeepTheFirstOfEqualValuesByTheControllersCompare) {
  // The compare function has to be in place before run adds the first record. "b" and "B" then
  // compare as equal, and the later one must not replace the earlier.
  controller_.rebind(&run_, compareIgnoringCase, 0);
  EXPECT_EQ(resultOf(run(kSummaryMaximum, kValueString, 8, {text("b"), text("B"), text("a")}), kValueString),
            Expected{std::string("b")});
  EXPECT_EQ(resultOf(run(kSummaryMinimum, kValueString, 8, {text("B"), text("b"), text("c")}), kValueString),
            Expected{std::string("B")});
  EXPECT_EQ(resultOf(run(kSummaryMinimum, kValueString, 8, {text("b"), text("A")}), kValueString),
            Expected{std::string("A")});
}

// The accumulator is still created for such a type; the refusal comes from addRecord, as 0. That
// is why make is used here and not run, which expects 1 for each record.
TEST_F(SummaryTest, ValuesOfTypesAnOperationCannotTakeFailTheRecord) {
  struct Case {
    int16_t operation;
    int16_t type;
  };
  for (Case c : {Case{kSummarySum, kValueString}, Case{kSummaryAverage, kValueDate},
                 Case{kSummaryDistinctCount, kValueTime}}) {
    SCOPED_TRACE(c.operation);
    SummaryAccumulator* accumulator = make(c.operation, c.type, 4);
    ASSERT_NE(accumulator, nullptr);
    accumulator->addRef();
    held_.reset(accumulator);
    TestRecord record;
    record.values[field_.get()] = textBytes("abc");
    EXPECT_EQ(held_->addRecord(&controller_, &record), 0);
  }
}

// Both texts count as 0, so the group has two values and a variance of 0.0, where a group without
// values would give null.
TEST_F(SummaryTest, VarianceCountsAValueItCannotReadAsZero) {
  SummaryAccumulator* accumulator = run(kSummaryPopulationVariance, kValueString, 8, {text("x"), text("y")});
  ASSERT_NE(accumulator, nullptr);
  EXPECT_EQ(resultOf(accumulator, kValueNumber), Expected{0.0});
}

TEST_F(SummaryTest, ARecordTheRunCannotReadFails) {
  SummaryAccumulator* accumulator = run(kSummaryCount, kValueInt16, 2, {});
  ASSERT_NE(accumulator, nullptr);
  // Set only after run has built the accumulator. The fixture is new for each test, so the flag
  // does not reach the others.
  run_.failReads = true;
  TestRecord record;
  EXPECT_EQ(accumulator->addRecord(&controller_, &record), 0);
}

// The definitions are built directly, since make always supplies a field. Nothing is created on
// success, so there is no reference to release.
TEST_F(SummaryTest, NoAccumulatorForAnUnknownOperationOrAMissingField) {
  ValueField field(kValueInt16, 2);
  SummaryFieldDefinition unknown(nullptr, nullptr, -1, &field, kGrandTotalScope, 10);
  SummaryFieldDefinition without(nullptr, nullptr, -1, nullptr, kGrandTotalScope, kSummarySum);
  EXPECT_EQ(makeAccumulator(&unknown), nullptr);
  EXPECT_EQ(makeAccumulator(&without), nullptr);
  EXPECT_EQ(makeAccumulator(nullptr), nullptr);
}

}  // namespace

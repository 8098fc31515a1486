// Over generated selection formulas compiled for a run, and generated
// records evaluated by the formula runner: every record the compiled formula
// selects is admitted by every spec the analysis of its code hands the
// drivers. The records hold stored booleans of 0, 1, 2 and -1, texts with
// trailing blanks, integers at the bounds of their types, numbers that are
// NaN, and now and then no value at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/database/field_range_spec.h"
#include "engine/formula/bytecode_format.h"
#include "engine/formula/runtime/formula_evaluator.h"
#include "engine/formula/ranges/field_value_range.h"
#include "engine/formula/ranges/selection_range_analysis.h"
#include "engine/foundation/day_number.h"
#include "engine/foundation/field_value_type.h"
#include "platform/kernel/handle_table.h"
#include "tests/formula/compiled_report.h"
#include "tests/formula/run_outcome.h"
#include "tests/formula/selection_formula_maker.h"
#include "tests/formula/selection_range_test_support.h"
#include "tests/formula/value_bytes.h"
#include "tests/support/temp_platform.h"

using namespace formulatest;

namespace {

struct FieldShape {
  const char* name;
  int16_t type;
  // In bytes; strings count their terminator, so 11 holds ten characters.
  uint16_t size;
};

// Handle i + 1 of the fake database is field i.
constexpr FieldShape kFields[] = {
    {"a", kValueInt16, 2},  {"c", kValueInt8, 1},    {"s", kValueString, 11},
    {"t", kValueString, 4}, {"flag", kValueBoolean, 2}, {"n", kValueNumber, 8}, {"d", kValueDate, 4},
    {"u", kValueUInt8, 1},  {"l", kValueInt32, 4},      {"m", kValueCurrency, 8}, {"g", kValueBoolean, 2},
    {"v", kValueUInt16, 2}, {"w", kValueUInt32, 4},
};
constexpr size_t kFieldCount = sizeof kFields / sizeof kFields[0];

using Record = std::vector<std::vector<uint8_t>>;  // by field; no bytes: the field has no value

// Delivers the current record's value of each field.
class RecordRun : public ReportRunServices {
 public:
  void addSummaryField(SummaryFieldDefinition*) override {}
  void addUsedField(FormulaFieldDefinitionBase*) override {}
  int16_t getPreviousFieldValue(FieldDefinition*, const void*& value) override { return none(value); }
  int16_t getNextFieldValue(FieldDefinition*, const void*& value) override { return none(value); }
  // The value handed out points into the current record, so that record must stay in place while
  // the formula runs. A field without a value returns 1 with a null pointer; 0 is kept for an
  // unknown field or for no current record.
  int16_t getFieldValue(FieldDefinition* field, const void*& value) override {
    auto it = index.find(field);
    if (it == index.end() || !record) return none(value);
    const std::vector<uint8_t>& bytes = (*record)[it->second];
    value = bytes.empty() ? nullptr : bytes.data();
    return 1;
  }

  std::map<FieldDefinition*, size_t> index;
  const Record* record = nullptr;

 private:
  static int16_t none(const void*& value) {
    value = nullptr;
    return 0;
  }
};

// Copies as many bytes as T has, so T must be no larger than the field. T is deduced from the
// argument, which makes the argument's type decide how much of the field is written.
template <typename T>
void store(std::vector<uint8_t>& bytes, T value) {
  std::memcpy(bytes.data(), &value, sizeof value);
}

Record makeRecord(std::mt19937& random) {
  auto pick = [&random](size_t count) {
    return static_cast<size_t>(std::uniform_int_distribution<int>(0, static_cast<int>(count) - 1)(random));
  };
  // The longest text has 11 characters and is cut when stored: s keeps 'abcdefghij' and t keeps
  // 'abc'.
  static const char* kTexts[] = {"",     "a",  "ab",  "abc", "abC", "ABC", "abcz", "b",          "b  ",
                                 "ab c", "abc  ", "aB", "B",   "abd", " ",   "abcdefghij", "abcdefghijk"};
  static const int16_t kShort[] = {-32768, -32767, -129, -128, -4, -3,  -1,  0,    1,    2,
                                   3,      5,      6,    7,    127, 128, 255, 256, 1000, 32767};
  static const int32_t kLong[] = {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min() + 1,
                                  -32769, -1, 0, 1, 2, 5, 7, 128, 1000, 32768,
                                  std::numeric_limits<int32_t>::max() - 1, std::numeric_limits<int32_t>::max()};
  static const uint32_t kUnsigned[] = {0, 1, 2, 5, 7, 127, 128, 255, 256, 1000, 65535, 65536, 4294967294u, 4294967295u};
  static const int16_t kTruths[] = {0, 1, 2, -1};
  static const int32_t kDays[] = {-1, 0, 1, 2, 29, 30, 31};
  static const double kCents[] = {0, 1, 50};
  Record record;
  for (const FieldShape& field : kFields) {
    std::vector<uint8_t> bytes(field.size, 0);
    switch (field.type) {
      case kValueInt8: bytes[0] = static_cast<uint8_t>(pick(256)); break;
      case kValueUInt8: bytes[0] = static_cast<uint8_t>(pick(256)); break;
      case kValueInt16: store(bytes, kShort[pick(std::size(kShort))]); break;
      case kValueInt32: store(bytes, kLong[pick(std::size(kLong))]); break;
      // The cast makes store write two bytes and not four; it also wraps, so 65536 becomes 0 and
      // 4294967295 becomes 65535.
      case kValueUInt16: store(bytes, static_cast<uint16_t>(kUnsigned[pick(std::size(kUnsigned))])); break;
      case kValueUInt32: store(bytes, kUnsigned[pick(std::size(kUnsigned))]); break;
      case kValueNumber:
      case kValueCurrency:
        // Numbers are held in hundredths: 2 with 50 gives 250, or 2.5, and -4 with 50 gives -350,
        // or -3.5, both constants of the maker. The factor 100.0 makes the sum a double, which
        // fills the field's eight bytes.
        store(bytes, kShort[pick(std::size(kShort))] * 100.0 + kCents[pick(std::size(kCents))]);
        break;
      case kValueBoolean: store(bytes, kTruths[pick(std::size(kTruths))]); break;
      // Offsets from 1 January 2000: 0, 1, 2 and 30 hit the days the maker names, while -1 and 31
      // fall just outside the month.
      case kValueDate: store(bytes, dayNumberFromDate(2000, 1, 1) + kDays[pick(std::size(kDays))]); break;
      case kValueString: {
        const char* text = kTexts[pick(std::size(kTexts))];
        // At most size - 1 bytes go into the zeroed buffer, so a terminator remains even after the
        // longest text.
        std::memcpy(bytes.data(), text, std::min<size_t>(std::strlen(text), bytes.size() - 1));
        break;
      }
      default: break;
    }
    // About one number or currency value in twenty becomes NaN. Ordered comparisons with it are
    // false, so a negated comparison can select it and no bound may then keep it out.
    if ((field.type == kValueNumber || field.type == kValueCurrency) && pick(20) == 0) {
      store(bytes, std::numeric_limits<double>::quiet_NaN());
    }
    // Done last, so that a field of any type can lose its value. The entry itself stays, since its
    // position in the record identifies the field.
    if (pick(25) == 0) bytes.clear();
    record.push_back(bytes);
  }
  return record;
}

class SelectionRangeCompiledTest : public ovqtest::TempPlatform {
 protected:
  // Fields are added in the order of kFields, because the test takes a spec's handle minus one as
  // the index into kFields and the record. Looking them up again gives the pointers by which
  // RecordRun and describe find them.
  void SetUp() override {
    TempPlatform::SetUp();
    for (const FieldShape& field : kFields) report.db.add("tbl", field.name, field.type, field.size);
    for (size_t i = 0; i < kFieldCount; ++i) {
      FieldDefinition* field = report.field((std::string("tbl.") + kFields[i].name).c_str());
      ASSERT_NE(field, nullptr) << kFields[i].name;
      run.index[field] = i;
      names[field] = kFields[i].name;
    }
  }

  // Text for a failure message: the field's name, the number of the range's kind, then each bound
  // followed by i for inclusive or x for exclusive.
  std::string describe(const PointerArray& ranges) {
    std::string text;
    for (int i = 0; i < ranges.count(); ++i) {
      const auto* range = static_cast<const FieldValueRange*>(ranges.at(i));
      if (!text.empty()) text += "; ";
      text += names[range->getField()] + " kind " + std::to_string(range->getKind());
      for (int v = 0; v < range->valueCount(); ++v) {
        const RangeValue& bound = *range->valueAt(v);
        text += " " + rangetest::describeValue(bound) + (bound.isInclusive() ? "i" : "x");
      }
    }
    return text;
  }

  RecordRun run;
  // Declared after run, whose address it takes, and so destroyed before it.
  CompiledReport report{&run};
  std::map<const FieldDefinition*, std::string> names;
};

TEST_F(SelectionRangeCompiledTest, RecordsTheCompiledFormulaSelectsAreAdmittedByEverySpec) {
  std::mt19937 random(19930412);
  rangetest::FormulaMaker maker(random, "tbl.", true);
  std::vector<Record> records;
  // The maker and the records share one engine, so a change to makeRecord also changes the
  // formulas that follow.
  for (int i = 0; i < 200; ++i) records.push_back(makeRecord(random));

  int compiled = 0;
  int formulasWithRanges = 0;
  int recordsNarrowedAway = 0;
  // Stops after the first formula with a failure, which keeps the output to that one formula.
  for (int f = 0; f < 700 && !HasFailure(); ++f) {
    const std::string text = maker.condition(3);
    SCOPED_TRACE(text);
    FormulaFieldDefinition* formula = report.formula(text.c_str(), kFormulaRecordSelection);
    if (!formula) continue;  // a generated combination the type checker refuses
    ++compiled;
    rangetest::RangeList ranges;
    analyseSelectionRanges(formula->getCode(), ranges.list);
    uint16_t count = 0;
    FieldRangeSpec* specs = makeDriverRangeSpecs(ranges.list, count);
    // Each range must become a spec; a lost one would only admit more records, which the check
    // below cannot notice.
    ASSERT_EQ(count, ranges.list.count());
    if (count > 0) ++formulasWithRanges;
    for (const Record& record : records) {
      run.record = &record;
      int16_t truth = 0;
      // A formula that fails on a record (a subscript beyond the text)
      // selects nothing.
      const bool selected = report.runner().evaluateCondition(*formula, truth) && truth != 0;
      for (uint16_t i = 0; i < count; ++i) {
        const size_t field = specs[i].field - 1;
        const void* value = record[field].empty() ? nullptr : record[field].data();
        const bool admitted = fieldRangeSpecAdmits(specs[i], kFields[field].type, kFields[field].size, value);
        // Counted per spec, so a record that two specs keep out counts twice.
        if (!admitted) ++recordsNarrowedAway;
        // The implication runs one way: a spec may admit records the formula then rejects, since
        // ranges can be wider than the condition.
        EXPECT_TRUE(!selected || admitted) << text << "\n  ranges: " << describe(ranges.list) << "\n  field "
                                           << kFields[field].name << " keeps out a selected record";
      }
      run.record = nullptr;
    }
    destroyFieldRangeSpecs(specs, count);
  }
  // Most formulas compile, and the ranges do narrow: the property is not met
  // by giving no ranges.
  EXPECT_GT(compiled, 500) << compiled;
  EXPECT_GT(formulasWithRanges, 150) << formulasWithRanges;
  EXPECT_GT(recordsNarrowedAway, 10000) << recordsNarrowedAway;
}

// The evaluator runs a formula's decoded steps: over the same generated
// formulas and records they end exactly as the instructions run one by one
// do (the value left, a missing value, a failure and its message).
TEST_F(SelectionRangeCompiledTest, DecodedStepsEndAsTheInstructionsDo) {
  std::mt19937 random(20261221);
  rangetest::FormulaMaker maker(random, "tbl.", true);
  std::vector<Record> records;
  for (int i = 0; i < 100; ++i) records.push_back(makeRecord(random));
  // Declared before the evaluator, which receives its address and is destroyed first.
  FormulaErrorInfo errors;
  std::unique_ptr<FormulaEvaluator> evaluator(createFormulaEvaluator(report.context(), &report.variables(), &errors));
  ASSERT_TRUE(evaluator);
  int compared = 0;
  for (int f = 0; f < 400 && !HasFailure(); ++f) {
    const std::string text = maker.condition(3);
    FormulaFieldDefinition* formula = report.formula(text.c_str(), kFormulaRecordSelection);
    if (!formula) continue;
    const void* block = formula->getCode();
    // Runs the current formula on the current record, either by decoded steps or by single
    // instructions. Both ways share one evaluator and one errors object, so the comparison also
    // needs a run not to be affected by what the previous one left there.
    const auto outcome = [&](bool decoded) {
      return runOutcome(*evaluator, errors, codeBytes(block), codeCount(block), decoded);
    };
    for (const Record& record : records) {
      run.record = &record;
      ASSERT_EQ(outcome(true), outcome(false)) << text;
      ++compared;
    }
  }
  // 400 formulas by 100 records allow at most 40000 comparisons, so passing 30000 takes at least
  // 301 accepted formulas.
  EXPECT_GT(compared, 30000);
}

}  // namespace

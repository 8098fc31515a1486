// Formulas from their text, compiled for a run and evaluated over a fake
// record: each gives its value, no result ("none") or its message.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/day_number.h"
#include "engine/foundation/field_value_type.h"
#include "tests/formula/bytecode_assembler.h"
#include "tests/formula/cell_text.h"
#include "tests/formula/value_bytes.h"
#include "tests/formula/compiled_report.h"
#include "tests/formula/neighbour_run.h"
#include "tests/formula/order_records.h"
#include "tests/support/temp_platform.h"

using namespace formulatest;

namespace {

// Compiles formula texts through the report and evaluates them over one fixed record with a
// neighbour on either side. Both helpers turn the outcome into a short text, so a table can list
// values, missing results and message ids alike.
class CompiledFormulaTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    // The last argument is the stored width. A name of 10 bytes is padded, which is what the
    // subscript cases on {orders.name} depend on.
    report.db.add("orders", "amount", kValueNumber, 8);
    report.db.add("orders", "price", kValueCurrency, 8);
    report.db.add("orders", "qty", kValueInt16, 2);
    report.db.add("orders", "name", kValueString, 10);
    report.db.add("orders", "flag", kValueBoolean, 2);
    report.db.add("orders", "when", kValueDate, 4);
    report.db.add("orders", "missing", kValueNumber, 8);
    // The three values are those of the previous, the current and the next record; nullopt is a
    // null. Numbers and currency are in hundredths, so the current amount is 250.50 and the next
    // price 3.00, while the 16-bit quantities are stored as they are.
    run.record[report.field("orders.amount")] = {bytesOf(10000.0), bytesOf(25050.0), std::nullopt};
    run.record[report.field("orders.price")] = {std::nullopt, bytesOf(1250.0), bytesOf(300.0)};
    run.record[report.field("orders.qty")] = {bytesOf<int16_t>(3), bytesOf<int16_t>(15), bytesOf<int16_t>(5)};
    run.record[report.field("orders.name")] = {textBytes("zed", 10), textBytes("abc", 10), textBytes("abd", 10)};
    // The current flag is stored as 2 and the next one as 1. Both have to count as the same true,
    // which the cases comparing {orders.flag} check.
    run.record[report.field("orders.flag")] = {bytesOf<int16_t>(0), bytesOf<int16_t>(2), bytesOf<int16_t>(1)};
    run.record[report.field("orders.when")] = {{}, bytesOf<int32_t>(dayNumberFromDate(2000, 1, 31)), {}};
    run.record[report.field("orders.missing")] = {{}, std::nullopt, {}};
  }

  // The formula's result: the stored value by its type, "none", or the
  // message of its compile ("c<id>") or evaluation ("e<id>").
  std::string value(const char* source) {
    // The prefix tells the stages apart: a formula that does not compile gives "c", one that fails
    // while running gives "e", each with the id from the same error info.
    FormulaFieldDefinition* f = report.formula(source);
    if (!f) return "c" + std::to_string(report.errors().messageId);
    if (!report.runner().evaluate(*f)) return "e" + std::to_string(report.errors().messageId);
    const void* buffer = f->getValueBuffer();
    // Evaluation succeeded but has no result, for instance because a null took part. That is not
    // an error, so no message is looked up.
    if (!buffer) return "none";
    double number = 0;
    int16_t truth = 0;
    int32_t day = 0;
    // The buffer is raw bytes, so each value is copied into a variable of its type. Number and
    // currency print alike: "$3 / $2" gives "1.5" without showing which of them it is.
    switch (f->getValueType()) {
      case kValueNumber:
      case kValueCurrency:
        std::memcpy(&number, buffer, sizeof number);
        return numberText(number);
      case kValueBoolean:
        std::memcpy(&truth, buffer, sizeof truth);
        return truth ? "true" : "false";
      case kValueDate:
        std::memcpy(&day, buffer, sizeof day);
        return "d" + std::to_string(day);
      default:
        return "'" + std::string(static_cast<const char*>(buffer)) + "'";
    }
  }
  std::string selection(const char* source) {
    // Compiled as a record selection, whose outcome is a plain truth value. There is no "none"
    // here: a comparison with a null comes out as false.
    FormulaFieldDefinition* f = report.formula(source, kFormulaRecordSelection);
    if (!f) return "c" + std::to_string(report.errors().messageId);
    int16_t truth = 0;
    if (!report.runner().evaluateCondition(*f, truth)) return "e" + std::to_string(report.errors().messageId);
    return truth ? "true" : "false";
  }

  // Declared before report, which is given its address, and so destroyed after it.
  NeighbourRun run;
  CompiledReport report{&run};
};

// The expected text has the form value() returns: strings in quotes, dates as d with the day
// number, failures as c or e with the message id.
struct Case {
  const char* text;
  const char* expected;
};

TEST_F(CompiledFormulaTest, FormulasGiveTheirValues) {
  // Some cases need their reason. "%" gives a percentage: 50 of 200 is 25. Trailing blanks do not
  // count in comparisons, yet a subscript sees them, so {orders.name}[7] is a blank while the
  // constant 'abc' ends at 3. Halves round away from zero. Days run from Date(1, 1, 1) to
  // Date(9999, 12, 31). For StdDev the squared deviations from the mean 5 add up to 32: divided by
  // 7 they give 2.138 as the root, and by 8 for the population exactly 2. ReplicateString would
  // make 256 characters, which is refused.
  const Case cases[] = {
      {"7 / 2", "3.5"},
      {"50 % 200", "25"},
      {"$3 / $2", "1.5"},
      {"{orders.price} / 2", "6.25"},
      {"{orders.price} / {orders.price}", "1"},
      {"'abc   ' = 'abc'", "true"},
      {"{orders.name} = 'abc'", "true"},
      {"{orders.name}[7]", "' '"},
      {"{orders.name}[1 to 5]", "'abc  '"},
      {"'abc'[3]", "'c'"},
      {"'abc'[4]", "e840"},
      {"{orders.amount} + Previous({orders.amount})", "350.5"},
      {"Next({orders.price}) * 2", "6"},
      {"Next({orders.amount}) + 1", "none"},
      {"{orders.missing} + 1", "none"},
      {"IsNull({orders.missing})", "true"},
      {"{orders.flag} = true", "true"},
      {"{orders.flag} = Next({orders.flag})", "true"},
      {"{orders.flag} in [true]", "true"},
      {"{orders.qty} in 10 to 20", "true"},
      // A range before a number turns round: every value below 7, none below 5.
      {"(1 to 5) < 7", "true"},
      {"(1 to 5) < 5", "false"},
      {"(1 to 5) > 0", "true"},
      {"(1 to 5) > 1", "false"},
      {"({orders.qty} to 20) > 14", "true"},
      {"{orders.when} + 1", "d2451575"},
      {"Date(9999, 12, 31) + 1", "e835"},
      {"Date(1, 1, 1) - 1", "e835"},
      {"Date(1, 1, 2) - 1 = Date(1, 1, 1)", "true"},
      {"{orders.when} - Date(2000, 1, 1)", "30"},
      {"Round(2.5)", "3"},
      {"Round(-2.5)", "-3"},
      {"Round(1.25, 1)", "1.3"},
      {"Round(1.5, 11)", "e844"},
      {"ToNumber(' $1,234.50 ')", "1234.5"},
      {"ToNumber('(12)')", "-12"},
      {"ToNumber('12)')", "e845"},
      {"ToNumber('-')", "e845"},
      {"ToNumber('1,,2')", "12"},
      {"StdDev([2, 4, 4, 4, 5, 5, 7, 9])", "2.138089935"},
      {"PopulationStdDev([2, 4, 4, 4, 5, 5, 7, 9])", "2"},
      {"Variance([$1, $3])", "2"},
      {"Count([1, 1, 2])", "3"},
      {"DistinctCount([1, 1, 2])", "2"},
      {"DistinctCount(['a ', 'a'])", "1"},
      {"Maximum(['b', 'a', 'b'])", "'b'"},
      {"Year({orders.when})", "2000"},
      {"Month({orders.when})", "1"},
      {"DayOfWeek(Date(2000, 1, 1))", "7"},
      {"ToText({orders.amount})", "'250.50'"},
      {"ToText(1234.5, 1)", "'1,234.5'"},
      {"ToText({orders.price})", "'$12.50'"},
      {"ToText({orders.when})", "'00-01-31'"},
      {"UpperCase({orders.name}) + ' - ' + ToText({orders.amount} * 1.1, 2)", "'ABC - 275.55'"},
      {"numberVar t := 2; t := t * 3; t", "6"},
      {"if {orders.qty} > 10 then 'many' else 'few'", "'many'"},
      {"1 / 0", "e834"},
      {"ReplicateString('ab', 128)", "e848"},
  };
  // All formulas are compiled into one report and run over the same record. EXPECT lets the rest
  // of the table run after a mismatch.
  for (const Case& c : cases) EXPECT_EQ(value(c.text), c.expected) << c.text;
}

TEST_F(CompiledFormulaTest, SelectionsAreTrueFalseOrFailWithTheirMessage) {
  EXPECT_EQ(selection("{orders.amount} > 250 and {orders.name} = 'abc'"), "true");
  // The field is null, so the comparison has no value and the record is not selected.
  EXPECT_EQ(selection("{orders.missing} > 0"), "false");
  // A bare boolean field is enough as a condition; its stored 2 is reported as true.
  EXPECT_EQ(selection("{orders.flag}"), "true");
  EXPECT_EQ(selection("{orders.amount} / 0 > 1"), "e834");
}

// A count of 0 or less gives an empty text.
std::string repeated(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// Generated formulas with long runs of one operator compile for a run, as
// far as a code block holds, and give what they say.
TEST_F(CompiledFormulaTest, LongChainsRunAsFarAsACodeBlockHolds) {
  // The quantity is 15, so the fifteenth alternative is true and the "or" jumps carry that result
  // through all the later ones. The second text leaves 15 out (1, then 16 to 2015), so every
  // comparison is evaluated before the result is false.
  std::string alternatives = "{orders.qty} = 1";
  for (int i = 2; i <= 2000; ++i) alternatives += " or {orders.qty} = " + std::to_string(i);
  std::string others = "{orders.qty} = 1";
  for (int i = 16; i <= 2015; ++i) others += " or {orders.qty} = " + std::to_string(i);
  EXPECT_EQ(selection(alternatives.c_str()), "true");
  EXPECT_EQ(selection(others.c_str()), "false");
  // All 2000 conditions are true, so no jump cuts the chain short.
  const std::string all = "{orders.qty} > 0" + repeated(" and {orders.amount} > 1", 1999);
  EXPECT_EQ(selection(all.c_str()), "true");

  // 210 times 15 is 3150. The mixed chain below adds 15 and takes away 5 for 3000 rounds, giving
  // 30000.
  const std::string sum = "{orders.qty}" + repeated(" + {orders.qty}", 209);
  EXPECT_EQ(value(sum.c_str()), "3150");
  const std::string mixed = "0" + repeated(" + {orders.qty} - 5", 3000);
  EXPECT_EQ(value(mixed.c_str()), "30000");
  // Each statement reads what the one before stored, so 209 increments from 0 end at 209 only if
  // they run in order.
  const std::string statements = "numberVar n := 0" + repeated("; n := n + 1", 209) + "; n";
  EXPECT_EQ(value(statements.c_str()), "209");
  // One x and 253 y make a text of 254 characters, built up one concatenation at a time.
  const std::string text = "'x'" + repeated(" + 'y'", 253);
  EXPECT_EQ(value(text.c_str()), "'x" + std::string(253, 'y') + "'");
  // 7000 terms take 70000 code bytes: more than a count says.
  const std::string tooMuch = "1" + repeated("+1", 7000);
  // The "c" shows that the compile refuses it, so no shortened code is ever evaluated.
  EXPECT_EQ(value(tooMuch.c_str()), "c710");
}

TEST_F(CompiledFormulaTest, TextLongerThanItsOffsetsReachIsRefusedNotEvaluatedInPart) {
  // A comment, then "12" whose "2" is the last byte a 16-bit offset reaches,
  // or the first byte past it.
  const std::string fits = "//" + std::string(65530, 'x') + "\n12";
  // The first text is 65535 bytes long, this one 65536.
  const std::string cut = "//" + std::string(65531, 'x') + "\n12";
  // The comment is skipped, so only the number counts. Reading one digit too few would give 1, a
  // believable but wrong value, which is why the longer text must fail to compile.
  EXPECT_EQ(value(fits.c_str()), "12");
  EXPECT_EQ(value(cut.c_str()), "c710");
}

TEST_F(CompiledFormulaTest, TheCompilerEmitsTheBenchmarksHandAssembledCode) {
  OrderContext orders;
  // The selection formula below uses the region, which SetUp does not register.
  report.db.add("orders", "region", kValueString, 10);
  report.db.add("orders", "qty2", kValueInt16, 2);
  // The hand-assembled code names the fields of its own context; the
  // operand handles aside, the bytes must be the same.
  auto withoutHandles = [](const uint8_t* code, size_t count) {
    // Works on a copy and goes from instruction to instruction, because a byte inside a number or
    // string can equal the field opcode and must not be taken for one.
    std::vector<uint8_t> bytes(code, code + count);
    for (size_t at = 0; at < count;) {
      const uint16_t length = instructionLength(code, static_cast<uint16_t>(count), static_cast<uint16_t>(at));
      // A length of 0 would not advance the loop. The remaining bytes are then compared as they
      // are.
      if (length == 0) break;
      // The handle is the four bytes after the opcode; the opcode itself stays in the comparison.
      if (code[at] == kOpField) std::fill(bytes.begin() + at + 1, bytes.begin() + at + 5, 0);
      at += length;
    }
    return bytes;
  };
  // Within this test the name hides the assembler's function Pair.
  struct Pair {
    const char* text;
    Code assembled;
    int16_t kind;
  };
  const Pair pairs[] = {
      {"{orders.amount} > 250 and {orders.region} = 'West' or {orders.qty} in 10 to 20", selectionCode(orders),
       kFormulaRecordSelection},
      {"UpperCase({orders.name}) + ' - ' + ToText({orders.amount} * 1.1, 2)", labelCode(orders), kFormulaValue},
  };
  for (const Pair& p : pairs) {
    FormulaFieldDefinition* f = report.formula(p.text, p.kind);
    // Stops here if the compile failed, since f is dereferenced below. The block is allocated only
    // afterwards, so leaving early does not leak it.
    ASSERT_NE(f, nullptr) << p.text << " " << report.errors().messageId;
    void* block = p.assembled.block();
    // The count word is skipped but sets the length of each vector, so a differing count shows up
    // as well. The count includes the end opcode, which is therefore compared too.
    EXPECT_EQ(withoutHandles(codeBytes(f->getCode()), codeCount(f->getCode())),
              withoutHandles(codeBytes(block), codeCount(block)))
        << p.text;
    plat::heapFree(block);
  }
}

}  // namespace

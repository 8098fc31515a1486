// The formula compiler over a report's fields: types and string lengths of
// results, the message and offset of the first error, formulas naming
// formulas, evaluation times, built-in calls and field names.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/formula/functions/builtin_table.h"
#include "engine/formula/bytecode_format.h"
#include "engine/formula/opcodes.h"
#include "engine/formula/compiler/compile_context.h"
#include "engine/formula/compiler/field_name_compiler.h"
#include "engine/formula/compiler/formula_compiler.h"
#include "engine/formula/formula_error_info.h"
#include "engine/formula/formula_messages.h"
#include "engine/formula/compiler/formula_parser.h"
#include "engine/formula/runtime/formula_variable_table.h"
#include "engine/formula/report_evaluation_context.h"
#include "engine/formula/functions/user_function_lookup.h"
#include "engine/formula/functions/user_function_templates.h"
#include "engine/foundation/date_ranges.h"
#include "engine/foundation/day_number.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/foundation/print_date.h"
#include "engine/report/database_field_definition.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/sort_field.h"
#include "engine/report/special_field_definition.h"
#include "engine/report/summary_field_definition.h"
#include "platform/kernel/handle_table.h"
#include "platform/user/message_box.h"
#include "tests/report/field_fakes.h"
#include "tests/support/temp_platform.h"

using namespace fieldtest;

namespace {

// User functions (number) -> number: "Half" the first of the libraries',
// "Top" the last one a call instruction can name, "Beyond" and "Far" past it.
class FakeUserFunctions : public UserFunctionLookup, public UserFunctionTemplates {
 public:
  // Matches without regard to case and sets index only when it returns 1. Beyond and Far are found
  // like the others, so their refusal has to come from the compiler's check of the index.
  int16_t findUserFunction(const char* name, int16_t& index) override {
    for (const Known& known : kKnown) {
      if (plat::compareAnsiNoCase(name, known.name) != 0) continue;
      index = known.index;
      return 1;
    }
    return 0;
  }
  // Each known function takes one argument and gives a number. With templates off this fails for
  // every index while findUserFunction still finds the names, which is the state the test without
  // templates needs.
  bool getTemplate(int16_t index, UserFunctionTemplate& result) override {
    if (!templates) return false;
    for (const Known& known : kKnown) {
      if (known.index != index) continue;
      result = {1, kCodes, kFormulaNumber};
      return true;
    }
    return false;
  }
  uint16_t queryLength(int16_t, ParseNode*) override { return 0; }
  bool templates = true;

 private:
  struct Known {
    const char* name;
    int16_t index;
  };
  // 255 is the largest index that fits in the one byte a call instruction has for it; 256 is the
  // first that does not, and 300 lies well past it.
  static constexpr Known kKnown[] = {{"Half", 0}, {"Top", 255}, {"Beyond", 256}, {"Far", 300}};
  static constexpr int16_t kCodes[] = {1};
};

// One shape for both outcomes: a type of -1 turns size into a message id and gives offset its
// meaning. Offsets count characters of the formula text from 0.
struct Expect {
  int16_t type;   // FieldValueType of the result, or -1 for an error
  uint16_t size;  // the result's size, or the message id
  uint16_t offset = 0;
};
Expect result(int16_t type, uint16_t size) { return {type, size, 0}; }
Expect error(uint16_t message, uint16_t offset) { return {-1, message, offset}; }

// The text is not copied, so a case built from a std::string needs that string alive until run
// returns.
struct Case {
  const char* text;
  Expect expect;
  int16_t kind = kFormulaValue;
};

// A report with a group on city, a monthly group on date and a grand total, and one compiler whose
// variables and errors are shared by all formulas of a test. An error read after a compile is
// therefore that of the latest compile, and variables declared by one case are still there for the
// next.
class FormulaCompilerTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    plat::resetMessageBoxes();
    // The order matters: later tests ask for fields by their place, counted from 1, so amount is
    // 1, price 2 and name 5. A field added in front would shift them.
    db.add("orders", "amount", kValueNumber, 8);
    db.add("orders", "price", kValueCurrency, 8);
    db.add("orders", "paid", kValueBoolean, 2);
    db.add("orders", "date", kValueDate, 4);
    // String sizes include the terminator, so this field holds 20 characters; the expected sizes
    // below count the same way, 'abc' being 4.
    db.add("orders", "name", kValueString, 21);
    db.add("orders", "city", kValueString, 16);
    db.add("orders", "memo", kValueMemo, 4);
    db.add("orders", "count", kValueInt16, 2);
    manager = new FieldManager(db.database(), &report);
    report.manager = manager;
    report.sections = {&cityGroup, &monthGroup, &grand};
    // These two groups are the only ones a summary can name: city as it is, date only with the
    // monthly condition.
    cityGroup.spec.conditionField = manager->findField("orders.city");
    monthGroup.spec.conditionField = manager->findField("orders.date");
    monthGroup.spec.condition = 4;  // monthly
    // The groups hold their fields, as the report's groups do.
    cityGroup.spec.conditionField->addRef();
    monthGroup.spec.conditionField->addRef();
    // Fixes the day that Today and the date ranges start from, so their constants do not depend on
    // the day the tests run.
    setPrintDate(dayNumberFromDate(2024, 3, 15), 0);
    installUserFunctionLookup(&users);
    installUserFunctionTemplates(&users);
    // No run services are passed: these tests compile and check but never read a record's value.
    context = new ReportEvaluationContext(manager, nullptr, nullptr);
    compiler = createFormulaCompileContext(context, &variables, &errors);
  }
  void TearDown() override {
    // Formulas and groups give up their references first, then compiler and context go, and the
    // manager that all of them point to comes last. Code still held by a formula without uses is
    // left for the manager's end.
    for (FormulaFieldDefinition* made : made_) made->release();
    cityGroup.spec.conditionField->release();
    monthGroup.spec.conditionField->release();
    delete compiler;
    delete context;
    installUserFunctionLookup(nullptr);
    installUserFunctionTemplates(nullptr);
    delete manager;
    resetPrintDate();
    plat::resetMessageBoxes();
    TempPlatform::TearDown();
  }

  // Adds a formula without compiling it. With inUse the test holds a reference, given back in
  // TearDown; without it the formula has no use at all, which changes what it keeps after a
  // compile.
  FormulaFieldDefinition* formula(const std::string& name, const char* text, int16_t kind = kFormulaValue,
                                  bool inUse = true) {
    BlockHandle block = kNullBlock;
    setBlockString(name.c_str(), block);
    auto* made = new FormulaFieldDefinition(manager, block, kind);
    made->setText(text);
    manager->addFormula(made);
    if (!inUse) return made;  // the manager deletes it
    // In use, as a placed formula is.
    made->addRef();
    made_.push_back(made);
    return made;
  }

  // Compiles a formula of the text and tells what came out.
  std::string outcome(const Case& c) {
    // Each text gets a fresh name, so cases cannot replace or find one another in the manager. The
    // kind picks the entry point: value formulas go through compileFormula, record and group
    // selections through compileSelection.
    FormulaFieldDefinition* f = formula("f" + std::to_string(serial++), c.text, c.kind);
    int16_t ok = c.kind == kFormulaValue ? compiler->compileFormula(f) : compiler->compileSelection(f);
    if (!ok) return "message " + std::to_string(errors.messageId) + " at " + std::to_string(errors.position);
    return "type " + std::to_string(f->getValueType()) + " size " + std::to_string(f->getValueSize());
  }
  // Must print exactly as outcome does, since the two are compared as text; that way a failure
  // shows type, size, message and offset at once.
  static std::string expected(const Expect& e) {
    if (e.type < 0) return "message " + std::to_string(e.size) + " at " + std::to_string(e.offset);
    return "type " + std::to_string(e.type) + " size " + std::to_string(e.size);
  }
  void run(const std::vector<Case>& cases) {
    // A wrong case does not stop the others, and the formula text is printed with it.
    for (const Case& c : cases) EXPECT_EQ(outcome(c), expected(c.expect)) << c.text;
  }

  // Parses and checks a text without compiling a formula; the checked tree.
  ParseNode* checked(const char* text, FormulaCompiler& with) {
    FormulaParser parser(context, &errors);
    // The caller owns the tree and frees it with destroyParseTree. It is handed to the checker
    // through a slot, and what the slot holds afterwards is returned: for Today that is a date
    // constant.
    ParseNode* tree = nullptr;
    EXPECT_TRUE(parser.parseText(text, tree)) << text;
    EXPECT_TRUE(with.checkNode(NodeSlot(tree))) << text << " " << errors.messageId;
    return tree;
  }

  FakeDatabase db;
  FakeReport report;
  FakeSection cityGroup{kGroupHeaderArea, true};
  FakeSection monthGroup{kGroupHeaderArea, true};
  FakeSection grand{kGrandTotalArea, false};
  FieldManager* manager = nullptr;
  FakeUserFunctions users;
  ReportEvaluationContext* context = nullptr;
  FormulaVariableTable variables;
  FormulaErrorInfo errors;
  FormulaCompileContext* compiler = nullptr;
  // Numbers the formulas that need no name of their own, so one counter keeps them apart across
  // the helpers and loops of a test.
  int serial = 0;
  // Holds one reference for each formula made in use.
  std::vector<FormulaFieldDefinition*> made_;
};

constexpr int16_t N = kValueNumber;
constexpr int16_t C = kValueCurrency;
constexpr int16_t B = kValueBoolean;
constexpr int16_t D = kValueDate;
constexpr int16_t S = kValueString;

// The offset is that of the operand at fault, not of the operator. In "{orders.price} + 'a'" the
// field takes characters 0 to 13 and the plus stands at 15, so the wrong operand is reported at
// 17.
TEST_F(FormulaCompilerTest, OperatorsAcceptTheirTypePairsAndNameAWrongOperand) {
  // The left operand decides what the right one may be. Currency divided by currency gives a
  // number while currency times currency is refused; a date less a date gives a number while their
  // sum is refused. Joined strings add their lengths: 'ab' brings 2 characters to a field of size
  // 21, giving 23.
  run({
      {"1 + 2", result(N, 8)},
      {"1 + {orders.price}", result(C, 8)},
      {"{orders.price} + 1", result(C, 8)},
      {"{orders.date} + 1", result(D, 4)},
      {"1 + {orders.date}", result(D, 4)},
      {"'ab' + {orders.name}", result(S, 23)},
      {"True + 1", error(kMsgNumberCurrencyDateOrStringRequired, 0)},
      {"[True] + 1", error(kMsgArrayNotSubscripted, 0)},
      {"1 + 'a'", error(kMsgNumberCurrencyOrDateRequired, 4)},
      {"1 + [1, 2]", error(kMsgArrayNotSubscripted, 4)},
      {"{orders.price} + 'a'", error(kMsgCurrencyRequired, 17)},
      {"{orders.date} + {orders.date}", error(kMsgNumberRequired, 16)},
      {"'a' + 1", error(kMsgStringRequired, 6)},
      {"{orders.date} - {orders.date}", result(N, 8)},
      {"{orders.date} - 3", result(D, 4)},
      {"'a' - 1", error(kMsgNumberCurrencyOrDateRequired, 0)},
      {"2 * {orders.price}", result(C, 8)},
      {"{orders.price} * {orders.price}", error(kMsgNumberRequired, 17)},
      {"'a' * 2", error(kMsgNumberOrCurrencyRequired, 0)},
      {"{orders.price} / {orders.price}", result(N, 8)},
      {"{orders.price} / 2", result(C, 8)},
      {"1 / 'a'", error(kMsgNumberRequired, 4)},
      {"{orders.price} % 2", result(N, 8)},
      {"7 % {orders.price}", result(N, 8)},
      {"{orders.count} = {orders.price}", result(B, 2)},
      {"1 = 'a'", error(kMsgNumberRequired, 4)},
      {"True = 1", error(kMsgBooleanRequired, 7)},
      {"{orders.date} <> 1", error(kMsgDateRequired, 17)},
      {"[1] = [1]", error(kMsgArrayNotSubscripted, 0)},
      {"(1 to 5) < 3", result(B, 2)},
      {"3 >= (1 to 5)", result(B, 2)},
      {"{orders.price} < (1 to 5)", result(B, 2)},
      {"'a' < 1", error(kMsgStringRequired, 6)},
      {"True < False", error(kMsgNumberCurrencyDateOrStringRequired, 0)},
      {"(1 to 5) < 'a'", error(kMsgNumberRequired, 11)},
      {"3 in 1 to 5", result(B, 2)},
      {"{orders.price} in [1, 2]", result(B, 2)},
      {"'b' in {orders.name}", result(B, 2)},
      {"True in [True, False]", result(B, 2)},
      {"3 in 'abc'", error(kMsgNumberRangeRequired, 5)},
      {"True in True", error(kMsgBooleanArrayRequired, 8)},
      {"{orders.date} in 3", error(kMsgDateRangeRequired, 17)},
      {"1 to 'a'", error(kMsgNumberRequired, 5)},
      {"True to False", error(kMsgNumberCurrencyDateOrStringRequired, 0)},
      {"True and 1", error(kMsgBooleanRequired, 9)},
      {"1 or True", error(kMsgBooleanRequired, 0)},
      {"not not {orders.paid}", result(B, 2)},
      {"not 1", error(kMsgBooleanRequired, 4)},
      {"-{orders.price}", result(C, 8)},
      {"- -3", result(N, 8)},
      {"-'a'", error(kMsgNumberOrCurrencyRequired, 1)},
      {"-[1]", error(kMsgArrayNotSubscripted, 1)},
      {"$3", result(C, 8)},
      {"$True", error(kMsgNumberOrCurrencyRequired, 1)},
      {"{orders.memo} = 'a'", error(kMsgMemoField, 0)},
  });
}

// Both branches must agree, with number and currency uniting as currency, and strings take the
// larger size: 21 for name against 2 for 'x'. Without an else a plain type is completed by itself,
// but a range or an array is refused at the word then, offset 8.
TEST_F(FormulaCompilerTest, IfBranchesUnifyAndAMissingElseIsSupplied) {
  run({
      {"if {orders.paid} then 'abc'", result(S, 4)},
      {"if True then {orders.name} else 'x'", result(S, 21)},
      {"if True then 1", result(N, 8)},
      {"if True then {orders.date}", result(D, 4)},
      {"if True then 1 else {orders.price}", result(C, 8)},
      {"if True then {orders.price} else 1", result(C, 8)},
      {"if True then 1 else 'a'", error(kMsgNumberRequired, 20)},
      {"if True then 'a' else [1]", error(kMsgArrayNotSubscripted, 22)},
      {"if 1 then 2", error(kMsgBooleanRequired, 3)},
      {"if True then 1 to 2", error(kMsgElseMissing, 8)},
      {"if True then [1, 2]", error(kMsgElseMissing, 8)},
      {"if True then 1 to 2 else 3 to 4", error(kMsgResultIsRange, 0)},
      {"if True then [1] else [2]", error(kMsgResultIsArray, 0)},
      {"if True then 'a' to 'b' else 'c' to 'd'", error(kMsgParseTreeError, 29)},
  });
}

TEST_F(FormulaCompilerTest, AssignmentsAndArrayLiterals) {
  // The limit is 24 items: a list of 24 compiles and one of 25 is refused at its bracket, offset
  // 4.
  std::string numbers24 = "Sum([1";
  for (int i = 2; i <= 24; ++i) numbers24 += ", " + std::to_string(i);
  // Copies the list while it is still open; closing numbers24 first would put the 25th item behind
  // the bracket.
  std::string numbers25 = numbers24 + ", 25])";
  numbers24 += "])";
  // A subscript with constant bounds narrows a string: [2] leaves one character and size 2, [2 to
  // 5] four characters and size 5. A bound known only at run time leaves the full 21. A string
  // variable always counts as 255, whatever was assigned, and an array of strings takes the size
  // of its longest item.
  run({
      {"numberVar x := 5; x", result(N, 8)},
      {"currencyVar c := 5; c + 1", result(C, 8)},
      {"stringVar s := 'abc'; s", result(S, 255)},
      {"dateVar d := Today; d", result(D, 4)},
      {"numberVar x := 'a'", error(kMsgNumberRequired, 15)},
      {"booleanVar b := 1", error(kMsgBooleanRequired, 16)},
      {"numberVar range r := 1 to 5", error(kMsgNotImplemented, 0)},
      {"numberVar array a := [1, 2]", error(kMsgNotImplemented, 0)},
      {numbers24.c_str(), result(N, 8)},
      {numbers25.c_str(), error(kMsgTooManyArrayItems, 4)},
      {"Sum([1, {orders.price}, 3])", result(C, 8)},
      {"[1, 'a'][1]", error(kMsgNumberRequired, 4)},
      {"['a', 'bcd'][2]", result(S, 4)},
      {"[[1]]", error(kMsgArrayNotSubscripted, 1)},
      {"{orders.name}[2]", result(S, 2)},
      {"{orders.name}[2 to 5]", result(S, 5)},
      {"{orders.name}[1 to {orders.count}]", result(S, 21)},
      {"[1, 2, 3][2 to 3][1]", result(N, 8)},
      {"{orders.amount}[1]", error(kMsgStringOrArrayRequired, 0)},
      {"{orders.name}['a']", error(kMsgNumberRequired, 14)},
  });
}

// A wrong argument is reported where it starts, a wrong count at the function name; only a user
// function with too many arguments is reported at its first argument, offset 5 for Half(1, 2).
TEST_F(FormulaCompilerTest, BuiltInFunctionsCheckTheirArguments) {
  // Date(2024, 2, 30) passes because only the types are checked here, not whether the day exists.
  // IsNull, Previous and their like take a field, never a value. Beyond and Far are known by name,
  // yet refused because their index does not fit the call instruction.
  run({
      {"Remainder(5, 2)", result(N, 8)},
      {"Remainder({orders.price}, 2)", result(C, 8)},
      {"Remainder(5, {orders.price})", error(kMsgNumberRequired, 13)},
      {"Remainder({orders.price}, 'a')", error(kMsgNumberOrCurrencyRequired, 26)},
      {"Remainder(5)", error(kMsgTooFewArguments, 0)},
      {"Abs('a')", error(kMsgNumberOrCurrencyRequired, 4)},
      {"Abs([1])", error(kMsgArrayNotSubscripted, 4)},
      {"Round({orders.price})", result(C, 8)},
      {"Round(1.5, 'a')", error(kMsgNumberRequired, 11)},
      {"Truncate(1, 2)", error(kMsgTooManyArguments, 0)},
      {"Date(2024, 2, 30)", result(D, 4)},
      {"Date(2024, 1)", error(kMsgTooFewArguments, 0)},
      {"Date(1, 2, 3, 4)", error(kMsgTooManyArguments, 0)},
      {"Date('a', 1, 1)", error(kMsgNumberRequired, 5)},
      {"Year('a')", error(kMsgDateRequired, 5)},
      {"Month({orders.date})", result(N, 8)},
      {"Today", result(D, 4)},
      {"Today(1)", error(kMsgTooManyArguments, 0)},
      {"Length(5)", error(kMsgStringRequired, 7)},
      {"TrimLeft('abc')", result(S, 4)},
      {"UpperCase({orders.name})", result(S, 21)},
      {"LowerCase(['a'])", error(kMsgArrayNotSubscripted, 10)},
      {"NumericText({orders.name})", result(B, 2)},
      {"ToNumber({orders.price})", result(N, 8)},
      {"ToNumber(True)", error(kMsgStringRequired, 9)},
      {"ToText(1.5, 2)", result(S, 255)},
      {"ToText(True, 2)", error(kMsgTooManyArguments, 0)},
      {"ToText({orders.date})", result(S, 255)},
      {"ToText([1])", error(kMsgArrayNotSubscripted, 7)},
      {"ToWords(12, 'a')", error(kMsgNumberRequired, 12)},
      {"ReplicateString('a')", error(kMsgTooFewArguments, 0)},
      {"ReplicateString('a', 3)", result(S, 255)},
      {"IsNull({orders.name})", result(B, 2)},
      {"IsNull(1)", error(kMsgFieldRequired, 7)},
      {"Previous({orders.amount})", result(N, 8)},
      {"Next({orders.name})", result(S, 21)},
      {"PreviousIsNull(3)", error(kMsgFieldRequired, 15)},
      {"PrintDate", result(D, 4)},
      {"PageNumber(1)", error(kMsgTooManyArguments, 0)},
      {"Half(4)", result(N, 8)},
      {"Half('a')", error(kMsgNumberRequired, 5)},
      {"Half(1, 2)", error(kMsgTooManyArguments, 5)},
      {"Half", error(kMsgTooFewArguments, 0)},
      {"Top(4)", result(N, 8)},
      {"Beyond(4)", error(kMsgUserFunctionNotCallable, 0)},
      {"1 + Far(4)", error(kMsgUserFunctionNotCallable, 4)},
  });
}

// A summary over a field needs a group of the report that matches both the field and the
// condition. The date group is monthly, so naming date alone finds no subtotal; name has no group
// at all. Over a list or a range the same functions work on the values and take no group.
TEST_F(FormulaCompilerTest, SummariesOverFieldsBecomeSharedSummaryFields) {
  run({
      {"Sum({orders.amount})", result(N, 8)},
      {"Sum({orders.amount}, {orders.city})", result(N, 8)},
      {"Sum({orders.amount}, {orders.date}, 'monthly')", result(N, 8)},
      {"Sum({orders.amount}, {orders.city}, 'monthly')", error(kMsgConditionNotAllowed, 36)},
      {"Sum({orders.amount}, {orders.date}, 'fortnightly')", error(kMsgConditionUnknown, 36)},
      {"Sum({orders.amount}, {orders.date}, 5)", error(kMsgConditionNotString, 36)},
      {"Sum({orders.amount}, {orders.date})", error(kMsgNoMatchingSubtotal, 21)},
      {"Sum({orders.amount}, {orders.name})", error(kMsgNoMatchingSubtotal, 21)},
      {"Sum({orders.amount}, 3)", error(kMsgFieldRequired, 21)},
      {"Sum({orders.amount}, {orders.city}, 'a', 'b')", error(kMsgTooManyArguments, 0)},
      {"Sum({orders.name})", error(kMsgNumericFieldRequired, 4)},
      {"Sum(1 + 2)", error(kMsgFieldRequired, 4)},
      {"Sum()", error(kMsgTooFewArguments, 0)},
      {"Sum([1, 2], {orders.city})", error(kMsgTooManyArguments, 0)},
      {"Average([{orders.price}])", result(C, 8)},
      {"Variance([{orders.price}])", result(N, 8)},
      {"Maximum({orders.name})", result(S, 21)},
      {"Maximum(1 to 5)", result(N, 8)},
      {"Count({orders.name})", result(N, 8)},
      {"Count(1 to 5)", error(kMsgFieldRequired, 6)},
      {"Count(Last7Days)", result(N, 8)},
      {"DistinctCount(['a', 'b'])", result(N, 8)},
  });
  FormulaFieldDefinition* total = formula("total", "Sum({orders.amount}, {orders.city})");
  ASSERT_TRUE(compiler->compileFormula(total)) << errors.messageId << " at " << errors.position;
  // Only the summary itself is an operand: the fields it is built from are not listed beside it.
  ASSERT_EQ(total->getOperands().count(), 1);
  auto* summary = static_cast<SummaryFieldDefinition*>(total->getOperands().at(0));
  // Checked before the members of SummaryFieldDefinition are used, since the cast above does not
  // check anything.
  ASSERT_TRUE(summary->isSummaryField());
  EXPECT_EQ(summary->getSection(), &cityGroup);
  EXPECT_TRUE(summary->isGroupScope());
  EXPECT_TRUE(summary->isSum());
  EXPECT_TRUE(total->getNeedsPrintState());
}

TEST_F(FormulaCompilerTest, EvaluationTimesRefuseWhatIsKnownOnlyLater) {
  // Left uncompiled: the formulas that name them compile them first, and their evaluation time
  // then counts for the one that names them.
  formula("printy", "PageNumber");
  formula("summed", "Sum({orders.amount})");
  // A record selection accepts what is known while records are read, a group selection also
  // accepts summaries, and neither accepts print-time functions. Offset 22 is the first character
  // behind "BeforeReadingRecords; ", so the message names what comes too late, not the statement
  // that set the time.
  run({
      {"Sum({orders.amount}) > 1", error(kMsgFunctionTooLate, 0), kFormulaRecordSelection},
      {"PageNumber > 1", error(kMsgFunctionTooLate, 0), kFormulaRecordSelection},
      {"Previous({orders.amount}) = 1", error(kMsgFunctionTooLate, 0), kFormulaRecordSelection},
      {"WhilePrintingRecords; True", error(kMsgTimeConflict, 0), kFormulaRecordSelection},
      {"WhileReadingRecords; {orders.paid}", result(B, 2), kFormulaRecordSelection},
      {"{orders.amount}", error(kMsgSelectionNotBoolean, 0), kFormulaRecordSelection},
      {"Sum({orders.amount}) > 1", result(B, 2), kFormulaGroupSelection},
      {"{@printy} > 1", error(kMsgFormulaTooLate, 0), kFormulaGroupSelection},
      {"{@summed} > 1", error(kMsgFormulaTooLate, 0), kFormulaGroupSelection},
      {"Next({orders.paid})", error(kMsgFunctionTooLate, 0), kFormulaGroupSelection},
      {"BeforeReadingRecords; {orders.amount}", error(kMsgFieldTooLate, 22)},
      {"BeforeReadingRecords; {@summed}", error(kMsgFormulaTooLate, 22)},
      {"BeforeReadingRecords; WhileReadingRecords; 1", error(kMsgTimeConflict, 22)},
      {"WhilePrintingRecords; {orders.amount}", result(N, 8)},
  });

  // What a compiled formula reports about when it can be evaluated; the expectations are compared
  // with its getters one by one.
  struct Flags {
    const char* text;
    int16_t records, printState, printTime;
    bool flat, recurring;
  };
  // PrintDate + 1 needs nothing and is flat, and a field of the current record makes a formula
  // recurring. Previous needs records and print time, Sum needs records and print state. The
  // formula naming printy has no print-time function of its own and takes that need from printy.
  const Flags flags[] = {
      {"PrintDate + 1", 0, 0, 0, true, false},
      {"{orders.amount} * 2", 1, 0, 0, false, true},
      {"Previous({orders.amount})", 1, 0, 1, false, false},
      {"{@printy} + 1", 0, 0, 1, false, false},
      {"Sum({orders.amount})", 1, 1, 0, false, false},
      {"WhilePrintingRecords; 1", 0, 0, 1, false, false},
  };
  for (const Flags& f : flags) {
    FormulaFieldDefinition* made = formula("flags" + std::to_string(serial++), f.text);
    ASSERT_TRUE(compiler->compileFormula(made)) << f.text << " " << errors.messageId;
    EXPECT_EQ(made->getNeedsRecords(), f.records) << f.text;
    EXPECT_EQ(made->getNeedsPrintState(), f.printState) << f.text;
    EXPECT_EQ(made->getNeedsPrintTime(), f.printTime) << f.text;
    EXPECT_EQ(made->isFlat() != 0, f.flat) << f.text;
    EXPECT_EQ(made->isRecurring() != 0, f.recurring) << f.text;
  }
  // A neighbour of a formula that needs the summaries has none.
  EXPECT_EQ(outcome({"Previous({@summed})", {}}), expected(error(kMsgNoNeighbourValue, 9)));
}

// Naming a formula compiles it on the way, and its size counts: base is 20 characters, one more
// and a terminator, 22, and user adds another character for 23.
TEST_F(FormulaCompilerTest, FormulasNamingFormulasCompileThemFirstAndRefuseCycles) {
  FormulaFieldDefinition* base = formula("base", "{orders.name} + '!'");
  FormulaFieldDefinition* user = formula("user", "{@base} + 'x'");
  ASSERT_TRUE(compiler->compileFormula(user)) << errors.messageId;
  EXPECT_TRUE(base->isCompiled());
  EXPECT_TRUE(user->isCompiled());
  EXPECT_EQ(user->getValueSize(), 23);
  // Set by a compile that succeeds as well, to the outermost formula and not to base.
  EXPECT_EQ(errors.field, user);

  FormulaFieldDefinition* a = formula("a", "{@b} + 1");
  FormulaFieldDefinition* b = formula("b", "1 + {@a}");
  // Compiling a leads into b, whose text names a while a is still being compiled. The cycle is
  // therefore found in b, at offset 4 of "1 + {@a}", and not in the formula the compile began
  // with.
  EXPECT_FALSE(compiler->compileFormula(a));
  EXPECT_EQ(errors.messageId, kMsgFormulaCycle);
  EXPECT_EQ(errors.field, b);
  EXPECT_EQ(errors.position, 4);
  EXPECT_FALSE(a->isCompiled());
  EXPECT_TRUE(a->hasError());
  // A refused compile must take its marks back from both formulas; they are meant to last only
  // while a compile is under way.
  EXPECT_FALSE(a->getCompileMark());
  EXPECT_FALSE(b->getCompileMark());

  FormulaFieldDefinition* self = formula("self", "{@self}");
  EXPECT_FALSE(compiler->compileFormula(self));
  EXPECT_EQ(errors.messageId, kMsgFormulaCycle);

  // Read from a file whose operand list names the formula itself: the one
  // formula of that name is the one read, and it is a cycle like any other.
  Records file;
  file.words(0x100b, {1});
  file.header().words(0x100c, {6, 8, 0, 0, 0, 1}).text(0x100d, "loop").text(0x100e, "{@loop} + 1");
  file.header().text(0x100d, "loop");
  ReadStream in(file.bytes);
  ASSERT_EQ(manager->readFrom(in.get()), 1);
  FormulaFieldDefinition* loop = manager->findFormula("loop");
  ASSERT_NE(loop, nullptr);
  EXPECT_FALSE(compiler->compileFormula(loop));
  EXPECT_EQ(errors.messageId, kMsgFormulaCycle);
  EXPECT_EQ(errors.field, loop);

  FormulaFieldDefinition* bad = formula("bad", "1 + 'a'");
  FormulaFieldDefinition* usesBad = formula("usesBad", "2 * {@bad}");
  EXPECT_FALSE(compiler->compileFormula(usesBad));
  EXPECT_EQ(errors.messageId, kMsgNumberCurrencyOrDateRequired);
  // An error inside a named formula is reported against that formula. Offset 4 would fit either
  // text, "1 + 'a'" or "2 * {@bad}", so only the field tells which one is meant.
  EXPECT_EQ(errors.field, bad);
  EXPECT_EQ(errors.position, 4);

  // A second compile on the same context compiles again.
  ASSERT_TRUE(compiler->compileFormula(user));
  EXPECT_TRUE(compiler->compileFormula(user));
}

// The name is found but nothing tells the arguments or the result, so the call cannot be checked
// and ends with the general parse tree message.
TEST_F(FormulaCompilerTest, UserFunctionsWithoutTemplatesAreRefused) {
  users.templates = false;
  EXPECT_EQ(outcome({"Half(4)", {}}), expected(error(kMsgParseTreeError, 0)));
}

TEST_F(FormulaCompilerTest, CompileTimeConstantsComeFromThePrintDate) {
  // The caller owns the checker, which is separate from the fixture's compiler but shares its
  // variables and errors.
  FormulaCompiler* checker = createFormulaCompiler(context, &variables, &errors);
  ASSERT_NE(checker, nullptr);
  // Every date range is a constant range of the print date.
  for (const BuiltinFunction& function : builtinFunctions()) {
    if (function.rule != BuiltinRule::kDateRange) continue;
    ParseNode* tree = checked(function.name, *checker);
    ASSERT_NE(tree, nullptr);
    int32_t first = 0;
    int32_t last = 0;
    // Works the range out directly from the same print date, so the constant in the tree is
    // compared with a value the checker did not supply.
    ASSERT_TRUE(dateRangeFunction(function.id)(first, last));
    EXPECT_EQ(tree->kind, kNodeDateRange) << function.name;
    EXPECT_EQ(tree->value.pair.low, first) << function.name;
    EXPECT_EQ(tree->value.pair.high, last) << function.name;
    destroyParseTree(tree);
  }
  ParseNode* today = checked("Today", *checker);
  EXPECT_EQ(today->kind, kNodeDate);
  EXPECT_EQ(today->value.day, dayNumberFromDate(2024, 3, 15));
  destroyParseTree(today);

  // Date over constants folds by the calendar of the day numbers: 1500 was
  // a leap year of the Julian calendar.
  struct Fold {
    const char* text;
    int32_t day;  // -2: not folded
  };
  // A call folds only when its three arguments are constants that make a valid date. 1900 was no
  // leap year in the Gregorian calendar, the year 10000 is refused and a field is not constant, so
  // these three stay calls. Date(0, 0, 0) does fold, to kNoDate, which is why another value marks
  // the unfolded ones.
  const Fold folds[] = {
      {"Date(1500, 2, 29)", dayNumberFromDate(1500, 2, 29)},
      {"Date(1582, 10, 4)", 2299159},
      {"Date(0, 0, 0)", kNoDate},
      {"Date(1900, 2, 29)", -2},
      {"Date(10000, 1, 1)", -2},
      {"Date({orders.count}, 1, 1)", -2},
  };
  for (const Fold& fold : folds) {
    ParseNode* tree = checked(fold.text, *checker);
    ASSERT_NE(tree, nullptr);
    // An unfolded Date is no error: checked has already required the check to succeed, and the
    // call merely remains to be evaluated later.
    if (fold.day == -2) {
      EXPECT_EQ(tree->kind, kNodeCall) << fold.text;
    } else {
      EXPECT_EQ(tree->kind, kNodeDate) << fold.text;
      EXPECT_EQ(tree->value.day, fold.day) << fold.text;
    }
    destroyParseTree(tree);
  }
  delete checker;
}

TEST_F(FormulaCompilerTest, CheckingStopsAtAFixedDepth) {
  FormulaCompiler* checker = createFormulaCompiler(context, &variables, &errors);
  ASSERT_NE(checker, nullptr);
  // A chain deeper than the parser builds, made by hand.
  ParseNode* tree = new ParseNode(kNodeBoolean, 0, 1);
  // Each turn hangs the tree so far below a new negation, so the last one is the root and owns all
  // the others; freeing the root frees them all. Being 50 over the limit, the tree has to be
  // refused by the checker itself.
  for (int i = 0; i < kMaxParseDepth + 50; ++i) {
    auto* negation = new ParseNode(kNodeNot, 0, 1);
    negation->setFirst(tree);
    tree = negation;
  }
  EXPECT_FALSE(checker->checkNode(NodeSlot(tree)));
  EXPECT_EQ(errors.messageId, kMsgFormulaTooDeep);
  destroyParseTree(tree);
  delete checker;
}

std::string repeated(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// Long runs of one operator, as generated reports hold them, are no
// nesting: the checker follows them in a loop, up to the length of a text.
TEST_F(FormulaCompilerTest, LongChainsOfOneOperatorCompile) {
  // 210 operands in all: the first stands alone and repeated adds 209 more, each with its operator
  // in front.
  const std::string sum = "{orders.amount}" + repeated(" + {orders.amount}", 209);
  const std::string statements = "numberVar x := 0" + repeated("; x := x + 1", 209) + "; x";
  const std::string alternatives = "{orders.count} = 0" + repeated(" or {orders.count} = 1", 209);
  const std::string many = "{orders.count} = 0" + repeated(" or {orders.count} = 1", 1999);
  // 10001 letters joined; the size does not grow with them but stops at 255.
  const std::string texts = "'a'" + repeated(" + 'a'", 10000);
  // Mixes operators of two precedences. Multiplying or dividing currency by numbers keeps it
  // currency, and number less currency is currency, so the whole chain is currency from the first
  // repeat on.
  const std::string mixed = "1" + repeated(" + 2 - {orders.price} * 3 / 4 * 5", 1500);
  // Each link of the long chain carries a small nested choice of its own, so the depth used by one
  // link must be given back before the next.
  const std::string terms = "{orders.paid}" + repeated(" and ({orders.count} = 1 or {orders.paid})", 1400);
  run({
      {sum.c_str(), result(N, 8)},
      {statements.c_str(), result(N, 8)},
      {alternatives.c_str(), result(B, 2), kFormulaRecordSelection},
      {many.c_str(), result(B, 2), kFormulaRecordSelection},
      {texts.c_str(), result(S, 255)},
      {mixed.c_str(), result(C, 8)},
      {terms.c_str(), result(B, 2)},
  });
}

// numberList(3) gives "0, 1, 2". The first item is always there, so a count of 0 still gives one.
std::string numberList(int count) {
  std::string list = "0";
  for (int i = 1; i < count; ++i) list += ", " + std::to_string(i);
  return list;
}

// Long lists are no nesting: they reach the checker, which refuses them by
// their count, not by the depth.
TEST_F(FormulaCompilerTest, LongListsAreRefusedByTheirCountNotAsTooDeep) {
  const std::string in250 = "{orders.count} in [" + numberList(250) + "]";
  const std::string in2000 = "{orders.count} in [" + numberList(2000) + "]";
  const std::string maximum = "Maximum([" + numberList(2000) + "])";
  const std::string arguments = "Abs(" + numberList(2000) + ")";
  // The messages point at the start of the list: its bracket is character 18 after "{orders.count}
  // in " and character 8 after "Maximum(". Too many arguments are reported at the function name.
  run({
      {in250.c_str(), error(kMsgTooManyArrayItems, 18), kFormulaRecordSelection},
      {in2000.c_str(), error(kMsgTooManyArrayItems, 18), kFormulaRecordSelection},
      {maximum.c_str(), error(kMsgTooManyArrayItems, 8)},
      {arguments.c_str(), error(kMsgTooManyArguments, 0)},
  });
}

TEST_F(FormulaCompilerTest, ChainsAreCheckedInALoopAndNestingWithinThemStillCounts) {
  FormulaCompiler* checker = createFormulaCompiler(context, &variables, &errors);
  ASSERT_NE(checker, nullptr);
  // Far longer than the stack could follow by recursion, made by hand.
  auto chain = [](int length, ParseNode* middle) {
    ParseNode* tree = new ParseNode(kNodeNumber, 0, 1);
    for (int i = 0; i < length; ++i) {
      auto* plus = new ParseNode(kNodePlus, 0, 1);
      plus->setFirst(tree);
      plus->setSecond(i == length / 2 && middle ? middle : new ParseNode(kNodeNumber, 0, 1));
      tree = plus;
    }
    return tree;
  };
  ParseNode* tree = chain(200000, nullptr);
  // Each plus is one level deeper than the one above it, so a checker that counted or recursed per
  // level could not pass 200000 of them. The type still has to come up from the bottom to the
  // root.
  EXPECT_TRUE(checker->checkNode(NodeSlot(tree)));
  EXPECT_EQ(tree->valueType, kFormulaNumber);
  destroyParseTree(tree);

  // As many negations as the limit allows, one in another. Hung into the middle of the chain they
  // exceed it, so following the chain in a loop must not lose count of the nesting inside one of
  // its operands.
  ParseNode* deep = new ParseNode(kNodeNumber, 0, 1);
  for (int i = 0; i < kMaxParseDepth; ++i) {
    auto* minus = new ParseNode(kNodeUnaryMinus, 0, 1);
    minus->setFirst(deep);
    deep = minus;
  }
  tree = chain(200000, deep);
  EXPECT_FALSE(checker->checkNode(NodeSlot(tree)));
  EXPECT_EQ(errors.messageId, kMsgFormulaTooDeep);
  destroyParseTree(tree);
  delete checker;
}

// compileFieldName returns a field with a reference that the caller gives back, which is why each
// result here is released.
TEST_F(FormulaCompilerTest, FieldNamesGiveTheirFields) {
  FormulaFieldDefinition* named = formula("named", "1 + 'a'");  // never compiled here
  FieldNameCompileContext names(context, &errors);
  names.setPrepared(1);

  FieldDefinition* field = names.compileFieldName("{orders.amount}");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field, manager->findField("orders.amount"));
  field->release();

  field = names.compileFieldName("{@named}");
  EXPECT_EQ(field, named);
  // Naming the formula does not compile it; its text would be refused if it were.
  EXPECT_FALSE(named->isCompiled());
  if (field) field->release();

  field = names.compileFieldName("Sum({orders.amount}, {orders.city})");
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->isSummaryField());
  // The blank before the parenthesis makes no difference: the same summary field comes back, with
  // a second reference that needs its own release.
  FieldDefinition* again = names.compileFieldName("Sum ({orders.amount}, {orders.city})");
  EXPECT_EQ(again, field) << errors.messageId << " at " << errors.position;
  field->release();
  if (again) again->release();

  // Three ways to fail, each with its own message: a constant is no field, a call that is not a
  // summary does not name one, and an unknown name is reported as such. All return null.
  EXPECT_EQ(names.compileFieldName("'text'"), nullptr);
  EXPECT_EQ(errors.messageId, kMsgFieldRequired);
  EXPECT_EQ(names.compileFieldName("Year({orders.date})"), nullptr);
  EXPECT_EQ(errors.messageId, kMsgParseTreeError);
  EXPECT_EQ(names.compileFieldName("{orders.nothing}"), nullptr);
  EXPECT_EQ(errors.messageId, kMsgFieldUnknown);
  // A long list is refused by its count, not as nesting.
  const std::string many = "Sum({orders.amount}" + repeated(", {orders.city}", 2000) + ")";
  EXPECT_EQ(names.compileFieldName(many.c_str()), nullptr);
  EXPECT_EQ(errors.messageId, kMsgTooManyArguments);
  // This context only turns names into fields and returns 0 when asked to compile a formula.
  EXPECT_EQ(names.compileFormula(named), 0);
}

TEST_F(FormulaCompilerTest, ReleasingCompiledCodeClearsTheFlags) {
  FormulaFieldDefinition* f = formula("released", "1");
  ASSERT_TRUE(compiler->compileFormula(f));
  // Gives the formula a buffer and a raised mark that the compile left out, so the release has
  // everything to clear. The buffer belongs to the formula from here on, and the test does not
  // free it.
  f->setValueBuffer(plat::heapAlloc(8));
  f->setCompileMark(1);
  releaseCompiledFormula(*context, *f);
  EXPECT_EQ(f->getCode(), nullptr);
  EXPECT_EQ(f->getValueBuffer(), nullptr);
  EXPECT_FALSE(f->isCompiled());
  EXPECT_FALSE(f->getCompileMark());
  // prepare marks every formula to be compiled again.
  ASSERT_TRUE(compiler->compileFormula(f));
  compiler->prepare();
  EXPECT_FALSE(f->isCompiled());
}

TEST_F(FormulaCompilerTest, ACompileForARunHandsCodeToTheFormula) {
  // What the code of a text begins with and how many bytes it has; a count of 0 means the length
  // is not checked.
  struct Code {
    const char* text;
    std::vector<uint8_t> firstBytes;
    uint16_t count;
  };
  // A number takes 9 bytes, its opcode and an 8-byte double, and the end one more, which makes 10.
  // Previous is an opcode with a 4-byte field handle, so 5 + 9 + 1 for the plus + 1 for the end
  // gives 16. The date is folded to a single constant: 1 + 4 + 1 = 6.
  const Code codes[] = {
      {"1", {kOpNumber}, 10},
      {"Previous({orders.amount}) + 1", {kOpPreviousField}, 16},
      {"Date(2024, 3, 15)", {kOpDate}, 6},
      {"numberVar x := 2; x", {kOpVariable}, 0},
  };
  for (const Code& c : codes) {
    FormulaFieldDefinition* f = formula("run" + std::to_string(serial++), c.text);
    ASSERT_TRUE(compiler->compileFormulaForRun(f)) << c.text << " " << errors.messageId;
    ASSERT_NE(f->getCode(), nullptr) << c.text;
    if (c.count) {
      EXPECT_EQ(codeCount(f->getCode()), c.count) << c.text;
    }
    EXPECT_EQ(codeBytes(f->getCode())[0], c.firstBytes[0]) << c.text;
    EXPECT_EQ(codeBytes(f->getCode())[codeCount(f->getCode()) - 1], kOpEnd) << c.text;
  }
  EXPECT_NE(variables.find("x"), nullptr);
  // The call names the user function by its one-byte index.
  FormulaFieldDefinition* top = formula("top", "Top(4)");
  ASSERT_TRUE(compiler->compileFormulaForRun(top)) << errors.messageId;
  // The number 4 fills the first 9 bytes, so these five start at offset 9 and bring the count to
  // 14. The index 255 stands in a single byte, just before the end.
  const uint8_t call[] = {kOpCall, kUserFunctionId, 1, 255, kOpEnd};
  ASSERT_EQ(codeCount(top->getCode()), 14);
  EXPECT_TRUE(std::equal(std::begin(call), std::end(call), codeBytes(top->getCode()) + 9));
  // A check only makes no code.
  FormulaFieldDefinition* checkedOnly = formula("checkedOnly", "1");
  ASSERT_TRUE(compiler->compileFormula(checkedOnly));
  EXPECT_EQ(checkedOnly->getCode(), nullptr);
}

// Counts live handles after the first compile, when the code already holds its own, and again
// after the second. The same number means the second code's handles took the place of the first's
// and were not added to them.
TEST_F(FormulaCompilerTest, CompilingAgainForARunGivesUpTheFormersCode) {
  FormulaFieldDefinition* f = formula("again", "{orders.amount} + 1");
  ASSERT_TRUE(compiler->compileFormulaForRun(f)) << errors.messageId;
  const uint32_t handles = plat::liveHandleCount();
  // Makes the formula count as not compiled, so the next call has to produce new code.
  f->setCompiled(0);
  ASSERT_TRUE(compiler->compileFormulaForRun(f)) << errors.messageId;
  EXPECT_EQ(plat::liveHandleCount(), handles) << "the first code's field handle is released";
}

// A formula out of use holds nothing once its compile ends: a check lets
// go of every field it named, so none stays counted as used and the
// manager's end reports none. Its code, compiled for a run, holds the fields
// it reads by itself until it is released (at the run's end), so it never
// names a field that went.
TEST_F(FormulaCompilerTest, AFormulaOutOfUseHoldsOnlyWhatItsCodeReads) {
  FormulaFieldDefinition* idle = formula("idle", "{orders.name} + ToText(PageNumber)", kFormulaValue, false);
  // The starting point for the whole test: the fields and handles here are those the groups and
  // the fixture hold, and the last checks return to exactly these numbers.
  const uint16_t fields = manager->databaseFieldCount();  // the groups' city and date
  const uint32_t handles = plat::liveHandleCount();
  ASSERT_TRUE(compiler->compileFormula(idle)) << errors.messageId;
  EXPECT_EQ(idle->getOperands().count(), 0);
  EXPECT_EQ(manager->databaseFieldCount(), fields);
  EXPECT_EQ(manager->specialFieldCount(), 0);
  EXPECT_EQ(db.field(5)->uses, 0);  // orders.name

  // Compiled for a run the formula still lists no operands, but its code now holds name and the
  // page number. Each of these therefore has one use, which belongs to the code.
  ASSERT_TRUE(compiler->compileFormulaForRun(idle)) << errors.messageId;
  EXPECT_EQ(idle->getOperands().count(), 0);
  FieldDefinition* name = manager->getDatabaseField(5, 0);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->getUseCount(), 1);  // the code's
  EXPECT_EQ(db.field(5)->uses, 1);
  // The code begins with the opcode that reads name, and the 4 bytes after it are the handle that
  // codeFieldOperand turns back into the definition.
  EXPECT_EQ(codeFieldOperand(readCodeLong(codeBytes(idle->getCode()) + 1)), name);
  EXPECT_EQ(manager->specialFieldCount(), 1);

  // Compiled again over another field: the old code lets go of its fields.
  idle->setText("{orders.city}");
  ASSERT_TRUE(compiler->compileFormulaForRun(idle)) << errors.messageId;
  // The old code had the only use of name, so its definition is gone from the manager once the new
  // code replaces the old; the same goes for the page number.
  EXPECT_EQ(manager->getDatabaseField(5, 0), nullptr);
  EXPECT_EQ(manager->specialFieldCount(), 0);
  EXPECT_EQ(manager->findField("orders.city")->getUseCount(), 2);  // the code's and the city group's

  releaseCompiledFormula(*context, *idle);  // the run's end
  EXPECT_EQ(manager->findField("orders.city")->getUseCount(), 1);
  EXPECT_EQ(manager->databaseFieldCount(), fields);
  EXPECT_EQ(plat::liveHandleCount(), handles);

  // Code still held when the manager ends (TearDown) lets go of its fields
  // before any definition is deleted.
  FormulaFieldDefinition* left = formula("left", "ToText(PageNumber) + {orders.name}", kFormulaValue, false);
  ASSERT_TRUE(compiler->compileFormulaForRun(left)) << errors.messageId;
}

// A formula in use holds what it lists, and a check compile of it after it
// goes out of use lets go of what it held (as read from a file).
TEST_F(FormulaCompilerTest, AFormulaHoldsItsOperandsWhileInUse) {
  FormulaFieldDefinition* f = formula("used", "{orders.amount} * 2", kFormulaValue, false);
  // The reference is taken by hand, after the formula was made without one, so the test can also
  // end it by hand below.
  f->addRef();
  ASSERT_TRUE(compiler->compileFormula(f)) << errors.messageId;
  ASSERT_EQ(f->getOperands().count(), 1);
  FieldDefinition* amount = manager->findField("orders.amount");
  EXPECT_EQ(f->getOperands().at(0), amount);
  // The one use is the formula's own: findField above returns the field without adding any.
  EXPECT_EQ(amount->getUseCount(), 1);
  f->release();
  // Releasing the formula let go of the only use of amount, so its definition no longer exists and
  // the pointer above must not be used again.
  EXPECT_EQ(manager->getDatabaseField(1, 0), nullptr);

  Records file;
  file.words(0x100b, {1});
  file.header().words(0x100c, {6, 8, 1, 0, 0, 1}).text(0x100d, "read").text(0x100e, "{orders.price}");
  file.header().text(0x1008, "orders.price");
  ReadStream in(file.bytes);
  ASSERT_EQ(manager->readFrom(in.get()), 1);
  FormulaFieldDefinition* read = manager->findFormula("read");
  ASSERT_NE(read, nullptr);
  // Price already counts as used after reading, before any compile, because the file lists it as
  // an operand of the formula.
  EXPECT_EQ(db.field(2)->uses, 1);
  // The new text names no field, so the check compile has nothing to keep and must let go of the
  // price taken from the file.
  read->setText("1");
  ASSERT_TRUE(compiler->compileFormula(read)) << errors.messageId;
  EXPECT_EQ(read->getOperands().count(), 0);
  EXPECT_EQ(db.field(2)->uses, 0);
  EXPECT_EQ(manager->getDatabaseField(2, 0), nullptr);
}

// The code's field handles name operands of the formula; whenever the
// formula lets go of its operands its code goes too, and a compile never
// leaves the handles of older code behind.
TEST_F(FormulaCompilerTest, CompiledCodeGoesWithTheOperands) {
  FormulaFieldDefinition* f = formula("coded", "{orders.amount} + 1", kFormulaValue, false);
  FieldDefinition* amount = manager->findField("orders.amount");
  // Holds amount through both releases of the formula. Without it the definition would go with the
  // first one, and the notification further down would work on a deleted field.
  SortField keeper(amount, 1);  // outlives the formula's hold
  // Taken with keeper in place, so whatever it holds is part of the baseline and a return to this
  // number concerns the formula alone.
  const uint32_t before = plat::liveHandleCount();
  f->addRef();
  ASSERT_TRUE(compiler->compileFormulaForRun(f));
  const uint32_t compiled = plat::liveHandleCount();
  EXPECT_GT(compiled, before);
  ASSERT_TRUE(compiler->compileFormulaForRun(f));
  // A second compile without a release in between replaces the code; handles left from the first
  // would raise the count.
  EXPECT_EQ(plat::liveHandleCount(), compiled);

  f->release();  // out of use: operands and code go
  EXPECT_EQ(f->getOperands().count(), 0);
  EXPECT_EQ(f->getCode(), nullptr);
  EXPECT_EQ(plat::liveHandleCount(), before);

  // An operand being deleted takes the code with it.
  f->addRef();
  ASSERT_TRUE(compiler->compileFormulaForRun(f));
  // Tells the dependents that amount is going without deleting it. The formula must drop its
  // operands and code and mark itself as in error, since its text still names the field.
  notifyDependents(amount, kEventOwnerDestroyed, nullptr);
  EXPECT_EQ(f->getOperands().count(), 0);
  EXPECT_EQ(f->getCode(), nullptr);
  EXPECT_TRUE(f->hasError());
  EXPECT_EQ(plat::liveHandleCount(), before);
  // Gives back the reference taken for the second half; the formula itself stays with the manager.
  f->release();
}

}  // namespace

/*
 * Keeps one constant row for each built-in function and finds rows by id or by name. An id is used
 * directly as the array index, which two compile-time checks guard, while a name is searched for
 * row by row. The rows are put together from shared argument and shape constants and three row
 * builders, so functions that are checked alike share one definition. Rows are handed out by
 * pointer or span into this constant array, so no caller frees them.
 */
#include "engine/formula/functions/builtin_table.h"

#include "engine/formula/compiler/evaluation_time.h"
#include "engine/formula/compiler/parse_node.h"
#include "engine/formula/formula_messages.h"
#include "engine/report/special_field_definition.h"
#include "engine/report/summary_field_definition.h"
#include "platform/keyboard/collation.h"

namespace {

using R = BuiltinRule;

using namespace typesets;
constexpr TypeSet kScalars = N | C | B | D | S;
constexpr TypeSet kRanges = typeBit(kFormulaNumberRange) | typeBit(kFormulaCurrencyRange) |
                            typeBit(kFormulaDateRange) | typeBit(kFormulaStringRange);
constexpr TypeSet kArrays = arraysOf(kScalars);

// The third member picks the message for arrays: Abs over a number array asks for a subscript,
// while Abs over a string array gets the wrong-type message.
constexpr BuiltinArgument kNumberOrCurrency{N | C, kMsgNumberOrCurrencyRequired, arraysOf(N | C)};
// The final true turns a whole constant into an integer constant, so the 2 in ToWords(x, 2) can
// arrive as a long 2 rather than a number 200, numbers being held times 100. Run-time code must
// accept both forms, as givenDecimals does.
constexpr BuiltinArgument kDecimals{N, kMsgNumberRequired, arraysOf(N), true};
constexpr BuiltinArgument kDateArgument{D, kMsgDateRequired, arraysOf(D)};
constexpr BuiltinArgument kString{S, kMsgStringRequired, arraysOf(S)};
constexpr BuiltinArgument kDatePart{N, kMsgNumberRequired, arraysOf(N), true};

// The summary functions by their shapes.
constexpr SummaryShape kAverageLike{N | C, arraysOf(N | C), 0, kMsgNumericFieldRequired};
// Over a currency array a variance is a plain number, while the 0 in kAverageLike keeps the
// element type, so Sum over the same array stays currency.
constexpr SummaryShape kVarianceLike{N | C, arraysOf(N | C), kFormulaNumber, kMsgNumericFieldRequired};
constexpr SummaryShape kExtremes{kScalars, kRanges | kArrays, 0, kMsgFieldRequired};
// Of the ranges only a date range can be counted; a number, currency or string range gets the
// message of the shape.
constexpr SummaryShape kCounts{kScalars, typeBit(kFormulaDateRange) | kArrays, kFormulaNumber, kMsgFieldRequired};

// The argument entries stay empty because the shape carries the accepted types. The operation goes
// into the rule's parameter, and one to three arguments may be given.
constexpr BuiltinFunction summary(const char* name, int16_t id, int16_t operation, SummaryShape shape) {
  return {name, id, R::kSummary, 1, 3, 0, operation, {}, shape};
}
// These rows differ in name and id alone, so the id is what tells one date range from another.
constexpr BuiltinFunction dateRange(const char* name, int16_t id) {
  return {name, id, R::kDateRange, 0, 0, kFormulaDateRange, 0, {}, {}};
}
// Result 0 has no first argument to take a type from here, so the type must come from the special
// field named by the kind.
constexpr BuiltinFunction special(const char* name, int16_t id, int16_t kind) {
  return {name, id, R::kSpecialVariable, 0, 0, 0, kind, {}, {}};
}

// The columns are name, id, rule, required and allowed argument counts, result, parameter,
// arguments and summary shape. In Round, 1 and 2 make the decimals optional, and result 0 gives a
// currency argument a currency result. A row's position must equal its id, and the ids that are
// evaluated at run time are repeated in BuiltinFunctionId, so a renumbering has to change both.
constexpr BuiltinFunction kFunctions[] = {
    {"BeforeReadingRecords", 0, R::kEvaluationTime, 0, 0, kFormulaNumber, kBeforeReadingRecords, {}, {}},
    {"WhileReadingRecords", 1, R::kEvaluationTime, 0, 0, kFormulaNumber, kWhileReadingRecords, {}, {}},
    {"WhilePrintingRecords", 2, R::kEvaluationTime, 0, 0, kFormulaNumber, kWhilePrintingRecords, {}, {}},
    {"Previous", 3, R::kNeighbourValue, 1, 1, 0, kNodePreviousValue, {}, {}},
    {"Next", 4, R::kNeighbourValue, 1, 1, 0, kNodeNextValue, {}, {}},
    {"PreviousIsNull", 5, R::kNeighbourValue, 1, 1, kFormulaBoolean, kNodePreviousIsNull, {}, {}},
    {"IsNull", 6, R::kIsNull, 1, 1, kFormulaBoolean, kNodeIsNull, {}, {}},
    {"NextIsNull", 7, R::kNeighbourValue, 1, 1, kFormulaBoolean, kNodeNextIsNull, {}, {}},
    {"Remainder", 8, R::kRemainder, 2, 2, 0, 0, {kNumberOrCurrency, kNumberOrCurrency}, {}},
    {"Abs", 9, R::kArguments, 1, 1, 0, 0, {kNumberOrCurrency}, {}},
    {"Round", 10, R::kArguments, 1, 2, 0, 0, {kNumberOrCurrency, kDecimals}, {}},
    {"Truncate", 11, R::kArguments, 1, 1, 0, 0, {kNumberOrCurrency}, {}},
    summary("Sum", 12, kSummarySum, kAverageLike),
    summary("Average", 13, kSummaryAverage, kAverageLike),
    summary("StdDev", 14, kSummaryStdDev, kAverageLike),
    summary("PopulationStdDev", 15, kSummaryPopulationStdDev, kAverageLike),
    summary("Variance", 16, kSummaryVariance, kVarianceLike),
    summary("PopulationVariance", 17, kSummaryPopulationVariance, kVarianceLike),
    summary("Maximum", 18, kSummaryMaximum, kExtremes),
    summary("Minimum", 19, kSummaryMinimum, kExtremes),
    summary("Count", 20, kSummaryCount, kCounts),
    summary("DistinctCount", 21, kSummaryDistinctCount, kCounts),
    {"Date", 22, R::kDate, 3, 3, kFormulaDate, 0, {kDatePart, kDatePart, kDatePart}, {}},
    {"Year", 23, R::kArguments, 1, 1, kFormulaNumber, 0, {kDateArgument}, {}},
    {"Month", 24, R::kArguments, 1, 1, kFormulaNumber, 0, {kDateArgument}, {}},
    {"Day", 25, R::kArguments, 1, 1, kFormulaNumber, 0, {kDateArgument}, {}},
    {"DayOfWeek", 26, R::kArguments, 1, 1, kFormulaNumber, 0, {kDateArgument}, {}},
    {"Today", 27, R::kToday, 0, 0, kFormulaDate, 0, {}, {}},
    dateRange("WeekToDateFromSun", 28),
    dateRange("MonthToDate", 29),
    dateRange("YearToDate", 30),
    dateRange("Last7Days", 31),
    dateRange("Last4WeeksToSun", 32),
    dateRange("LastFullWeek", 33),
    dateRange("LastFullMonth", 34),
    dateRange("AllDatesToToday", 35),
    dateRange("AllDatesToYesterday", 36),
    dateRange("AllDatesFromToday", 37),
    dateRange("AllDatesFromTomorrow", 38),
    dateRange("Aged0To30Days", 39),
    dateRange("Aged31To60Days", 40),
    dateRange("Aged61To90Days", 41),
    dateRange("Over90Days", 42),
    dateRange("Next30Days", 43),
    dateRange("Next31To60Days", 44),
    dateRange("Next61To90Days", 45),
    dateRange("Next91To365Days", 46),
    dateRange("Calendar1stQtr", 47),
    dateRange("Calendar2ndQtr", 48),
    dateRange("Calendar3rdQtr", 49),
    dateRange("Calendar4thQtr", 50),
    dateRange("Calendar1stHalf", 51),
    dateRange("Calendar2ndHalf", 52),
    dateRange("LastYearMTD", 53),
    dateRange("LastYearYTD", 54),
    // A length has no "subscript" message: a string array there is wrong.
    {"Length", 55, R::kArguments, 1, 1, kFormulaNumber, 0, {{S, kMsgStringRequired}}, {}},
    {"TrimLeft", 56, R::kArguments, 1, 1, kFormulaString, 0, {kString}, {}},
    {"TrimRight", 57, R::kArguments, 1, 1, kFormulaString, 0, {kString}, {}},
    {"UpperCase", 58, R::kArguments, 1, 1, kFormulaString, 0, {kString}, {}},
    {"LowerCase", 59, R::kArguments, 1, 1, kFormulaString, 0, {kString}, {}},
    {"NumericText", 60, R::kArguments, 1, 1, kFormulaBoolean, 0, {kString}, {}},
    {"ToNumber", 61, R::kArguments, 1, 1, kFormulaNumber, 0, {{N | C | S, kMsgStringRequired, arraysOf(S)}}, {}},
    {"ToText",
     62,
     R::kToText,
     1,
     2,
     kFormulaString,
     0,
     {{kScalars, kMsgScalarRequired, arraysOf(N | C)}, kDecimals},
     {}},
    {"ToWords", 63, R::kArguments, 1, 2, kFormulaString, 0, {{N | C, kMsgNumberRequired, arraysOf(N | C)}, kDecimals}, {}},
    {"ReplicateString", 64, R::kArguments, 2, 2, kFormulaString, 0, {kString, {N, kMsgNumberRequired, 0, true}}, {}},
    special("PrintDate", 65, kPrintDate),
    special("PageNumber", 66, kPageNumber),
    special("RecordNumber", 67, kRecordNumber),
    special("GroupNumber", 68, kGroupNumber),
    {nullptr, kUserFunctionId, R::kUserFunction, 0, 0, 0, 0, {}, {}},
};

// A missing row would let builtinFunction accept an id that lies past the end of the array.
static_assert(std::size(kFunctions) == kBuiltinCount);

// Catches what the size check cannot: with rows 27 and 28 swapped the count is still 70, but the
// loop finds id 28 at index 27 and the build stops.
constexpr bool idsAreIndexes() {
  for (int16_t i = 0; i < kBuiltinCount; ++i) {
    if (kFunctions[i].id != i) return false;
  }
  return true;
}
static_assert(idsAreIndexes());

}  // namespace

std::span<const BuiltinFunction> builtinFunctions() { return kFunctions; }

// Id 69 passes the check and yields the user function row, whose name is null, so callers must
// test the name before using it.
const BuiltinFunction* builtinFunction(int16_t id) {
  return id >= kFirstBuiltinId && id < kBuiltinCount ? &kFunctions[id] : nullptr;
}

const BuiltinFunction* findBuiltinFunction(const char* name) {
  if (!name) return nullptr;
  for (const BuiltinFunction& function : kFunctions) {
    // The user function row has no name, and testing that first keeps its null out of the
    // comparison.
    if (function.name && plat::compareAnsiNoCase(function.name, name) == 0) return &function;
  }
  return nullptr;
}

/*
 * Runs the built-in functions of the formula language on the evaluator's value stack.
 * callBuiltinFunction checks the argument count, takes the arguments off the stack into one holder
 * and picks a helper by function id; ToWords is handed on before that. A helper checks the kinds
 * of its cells, computes, and either pushes one result or answers false. Numbers and currency are
 * stored at a hundred times their value, 2.5 as 250, and the arithmetic allows for that scale.
 * Whatever a helper still needs from its arguments must be read or detached before it releases
 * them.
 */
#include "engine/formula/functions/builtin_functions.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/formula/functions/library_function_calls.h"
#include "engine/formula/formula_messages.h"
#include "engine/formula/runtime/popped_cells.h"
#include "engine/foundation/day_number.h"
#include "engine/foundation/engine_module.h"
#include "engine/foundation/field_format_record.h"
#include "engine/foundation/field_value_format.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/system_format_defaults.h"
#include "platform/keyboard/collation.h"
#include "platform/kernel/memory.h"

// Asks the module on each call and falls back to a default-built record when there is no module or
// it has no defaults. The fallback is built on first need and kept for the life of the process, so
// the returned reference does not dangle.
const SystemFormatDefaults& formulaFormatDefaults() {
  if (EngineModule* module = engineModule()) {
    if (SystemFormatDefaults* defaults = module->getSystemFormatDefaults()) return *defaults;
  }
  static const std::unique_ptr<SystemFormatDefaults> fallback = std::make_unique<SystemFormatDefaults>();
  return *fallback;
}

namespace {

using Arguments = PoppedCells;

// A missing cell counts as not whole, which spares the callers a null check. They compare the
// value as a plain integer, not as a hundredfold amount.
bool isWhole(const ValueCell* cell, int32_t& value) { return cell && cellToLong(*cell, value); }

}  // namespace

static bool remainder(Arguments& args) {
  ValueCell* x = args[0];
  ValueCell* y = args[1];
  if (!x || !y || !isNumericCellKind(x->kind) || !isNumericCellKind(y->kind)) return args.fail(kMsgFormulaCodeError);
  // Must come before the division. The scale cancels in the quotient, and truncating it gives the
  // result the sign of x: -7.5 and 2 are -750 and 200, the quotient -3.75 becomes -3, and -750 +
  // 600 leaves -150, that is -1.5.
  if (y->number == 0) return args.fail(kMsgDivisionByZero);
  return args.pushNumeric(0, x->kind, x->number - std::trunc(x->number / y->number) * y->number);
}

static bool absolute(Arguments& args) {
  ValueCell* x = args[0];
  if (!x || !isNumericCellKind(x->kind)) return args.fail(kMsgFormulaCodeError);
  return args.pushNumeric(0, x->kind, std::fabs(x->number));
}

static bool truncateValue(Arguments& args) {
  ValueCell* x = args[0];
  if (!x || !isNumericCellKind(x->kind)) return args.fail(kMsgFormulaCodeError);
  // Dropping the decimals means going down to whole hundreds, toward zero: 2.75 is 275, 275 / 100
  // truncates to 2, and 200 is stored. -2.75 gives -200.
  return args.pushNumeric(0, x->kind, std::trunc(x->number / 100) * 100);
}

static bool roundValue(Arguments& args) {
  ValueCell* x = args[0];
  if (!x || !isNumericCellKind(x->kind)) return args.fail(kMsgFormulaCodeError);
  int32_t places = 0;
  if (args.count() >= 2 && (!isWhole(args[1], places) || places < -20 || places > 10))
    return args.fail(kMsgDecimalsBad);
  // The unit in stored terms: two decimals are one stored unit.
  const double unit = std::pow(10.0, 2 - places);
  // Half a unit is added away from zero and the rest cut off, so ties move away from zero. With 0
  // places the unit is 100: 2.5 is 250, shifted to 300, and stays 300; -2.5 becomes -300. Negative
  // places round left of the decimal point: -1 gives a unit of 1000, or tens.
  const double half = unit / 2;
  const double shifted = x->number >= 0 ? x->number + half : x->number - half;
  return args.pushNumeric(0, x->kind, std::trunc(shifted / unit) * unit);
}

// The six share one pass over the array, which gathers the sum and the squares, and differ only in
// the closing formula and the result's kind.
enum class Statistic { kSum, kAverage, kStdDev, kPopulationStdDev, kVariance, kPopulationVariance };

static bool statistic(ValueStack& stack, Arguments& args, Statistic which) {
  ValueCell* array = args[0];
  if (!array || array->kind != kCellArray) return args.fail(kMsgFormulaCodeError);
  const int n = array->array.count;
  double sum = 0;
  double squares = 0;
  for (int i = 0; i < n; ++i) {
    const ValueCell* element = array->array.elements[i];
    if (!element || !isNumericCellKind(element->kind)) return args.fail(kMsgFormulaCodeError);
    sum += element->number;
    // The product of two stored amounts carries the scale twice; dividing by 100 brings it back to
    // once, so squares and sum * sum / 100 can be subtracted.
    squares += element->number * element->number / 100;
  }
  // The compiler types Variance over any numeric array as a number; the
  // others keep the elements' kind.
  int16_t kind = n > 0 ? array->array.elements[0]->kind : kCellNumber;
  if (which == Statistic::kVariance || which == Statistic::kPopulationVariance) kind = kCellNumber;
  double result = 0;
  if (which == Statistic::kSum) {
    result = sum;
  } else if (which == Statistic::kAverage) {
    // An empty array averages to 0 instead of dividing by zero.
    result = n > 0 ? sum / n : 0;
  } else if (n > 1) {
    // For 1, 2 and 3 the sum is 600 and the squares 1400, so the spread is 3 * 1400 - 3600 = 600.
    // The sample variance is 600 / 6 = 100, stored for 1; the population variance is 600 / 9. With
    // fewer than two elements the result stays 0, which also keeps n - 1 from being a zero
    // divisor.
    const double spread = n * squares - sum * sum / 100;
    const bool population = which == Statistic::kPopulationStdDev || which == Statistic::kPopulationVariance;
    // The absolute value keeps a tiny negative spread, left by floating-point rounding, from
    // reaching the square root.
    const double variance = std::fabs(population ? spread / (double(n) * n) : spread / (double(n) * (n - 1)));
    const bool deviation = which == Statistic::kStdDev || which == Statistic::kPopulationStdDev;
    // The root of a hundredfold variance is only tenfold, hence the factor 10: a variance of 100
    // gives 10 * 10 = 100, a deviation of 1.
    result = deviation ? std::sqrt(variance) * 10 : variance;
  }
  ValueCell* cell = stack.allocateCell(kind);
  if (!cell) return args.fail(0);
  args.release();
  // The new cell is not on the stack yet, so it has to be freed here by hand.
  if (!std::isfinite(result)) {
    stack.freeCell(cell);
    stack.recordError(kMsgNumericOverflow);
    return false;
  }
  cell->number = result;
  return stack.pushCell(cell);
}

// Maximum and Minimum: a range gives its bound; an array its greatest or
// least element, the earlier one among equals.
static bool extreme(ValueStack& stack, Arguments& args, bool maximum) {
  ValueCell* source = args[0];
  if (!source) return args.fail(kMsgFormulaCodeError);
  if (source->kind == kCellRange) {
    // Taken by reference so that the range's own pointer can be cleared. The bound then belongs to
    // this function, and releasing the arguments cannot take it along.
    ValueCell*& bound = maximum ? source->range.high : source->range.low;
    ValueCell* result = bound;
    bound = nullptr;
    args.release();
    return stack.pushCell(result);
  }
  // An empty array has no greatest or least element and is refused; this also makes element 0 a
  // valid starting point for the loop.
  if (source->kind != kCellArray || source->array.count == 0) return args.fail(kMsgFormulaCodeError);
  int best = 0;
  for (int i = 1; i < source->array.count; ++i) {
    bool better = false;
    if (!compareCells(*source->array.elements[i], maximum ? kRelationGreater : kRelationLess,
                      *source->array.elements[best], better))
      return args.fail(kMsgFormulaCodeError);
    if (better) best = i;
  }
  ValueCell* result = source->array.elements[best];
  // Detached from the array for the same reason as a range's bound: the winning cell itself is
  // pushed, not a copy.
  source->array.elements[best] = nullptr;
  args.release();
  return stack.pushCell(result);
}

// A date range counts its days, 0 when its first day is no date.
static bool dateRangeCount(const ValueCell& range, double& count) {
  if (range.range.boundKind != kCellDate || !range.range.low || !range.range.high) return false;
  const int32_t first = range.range.low->date;
  const int32_t last = range.range.high->date;
  // Both ends count: day numbers 100 to 106 give 7 days, stored as 700. The subtraction is done in
  // double, so distant dates cannot overflow 32 bits.
  count = first == kNoDate ? 0 : (double(last) - first + 1) * 100;
  return true;
}

// The kept values of DistinctCount, newest first. The chain lives in the
// call's frame: at most 255 elements, and no heap per evaluation.
struct DistinctValueNode {
  ValueCell* cell;
  DistinctValueNode* next;
};

// Compares each element with the values kept so far and links it in only when none is equal. For
// 5, 3, 5 the third element meets 3, then 5, and is dropped, leaving 2. The result is a plain
// count; the caller scales it.
static int countDistinct(ValueCell& array) {
  DistinctValueNode nodes[256];
  DistinctValueNode* head = nullptr;
  int kept = 0;
  for (int i = 0; i < array.array.count; ++i) {
    ValueCell* element = array.array.elements[i];
    bool seen = false;
    for (DistinctValueNode* node = head; node && !seen; node = node->next) {
      bool equal = false;
      // Cells that cannot be compared count as different, so both are kept.
      seen = compareCells(*element, kRelationEqual, *node->cell, equal) && equal;
    }
    if (seen) continue;
    nodes[kept] = {element, head};
    head = &nodes[kept++];
  }
  return kept;
}

static bool count(ValueStack& stack, Arguments& args, bool distinct) {
  ValueCell* source = args[0];
  if (!source) return args.fail(kMsgFormulaCodeError);
  double result = 0;
  if (source->kind == kCellRange) {
    // The distinct flag plays no part for a date range, as its days do not repeat.
    if (!dateRangeCount(*source, result)) return args.fail(kMsgFormulaCodeError);
  } else if (source->kind == kCellArray) {
    result = (distinct ? countDistinct(*source) : source->array.count) * 100.0;
  } else {
    return args.fail(kMsgFormulaCodeError);
  }
  args.release();
  return stack.pushNumber(result);
}

static bool makeDate(ValueStack& stack, Arguments& args) {
  int32_t year = 0, month = 0, day = 0;
  if (!isWhole(args[0], year) || !isWhole(args[1], month) || !isWhole(args[2], day))
    return args.fail(kMsgDateOutOfRange);
  // The three parts are already copied into locals, so the cells can go before the range checks.
  args.release();
  // Three zeros are the way to write "no date"; a zero in only some of the parts runs into the
  // checks below.
  if (year == 0 && month == 0 && day == 0) return stack.pushDate(kNoDate);
  if (year < 1 || year > 9999) return args.fail(kMsgDateOutOfRange);
  if (month < 1 || month > 12) return args.fail(kMsgMonthOutOfRange);
  // The calendar itself decides the days of the month, Julian leap years
  // before 1582 included.
  const int32_t dayNumber = day >= 1 && day <= 31 ? dayNumberFromDate(year, month, day) : kNoDate;
  // Catches both a day outside 1 to 31, for which the calendar is not asked, and a day the
  // calendar refuses for that month.
  if (dayNumber == kNoDate) return args.fail(kMsgDayOutOfRange);
  return stack.pushDate(dayNumber);
}

static bool datePart(ValueStack& stack, Arguments& args, uint8_t id) {
  ValueCell* date = args[0];
  if (!date || date->kind != kCellDate) return args.fail(kMsgFormulaCodeError);
  int16_t year = 0, month = 0, day = 0;
  int32_t part = 0;
  // With no date the weekday is 0; likewise part keeps its 0 for year, month and day when the day
  // number cannot be converted.
  if (id == kFnDayOfWeek) {
    part = date->date == kNoDate ? 0 : dayOfWeek(date->date);
  } else if (dateFromDayNumber(date->date, year, month, day)) {
    part = id == kFnYear ? year : (id == kFnMonth ? month : day);
  }
  args.release();
  return stack.pushNumber(part * 100.0);
}

// Null for a missing argument, another kind or a string without a buffer, so callers test just the
// result.
static ValueCell* stringArgument(Arguments& args, int i) {
  ValueCell* cell = args[i];
  return cell && cell->kind == kCellString && cell->text.buffer ? cell : nullptr;
}

// Apart from Length, the functions change the text inside the argument's own buffer and push that
// same cell back.
static bool stringFunction(ValueStack& stack, Arguments& args, uint8_t id) {
  ValueCell* s = stringArgument(args, 0);
  if (!s) return args.fail(kMsgFormulaCodeError);
  char* text = s->text.buffer;
  size_t length = std::strlen(text);
  switch (id) {
    case kFnLength:
      args.release();
      return stack.pushNumber(length * 100.0);
    case kFnTrimLeft: {
      // A text of blanks alone becomes empty, as TrimRight makes it.
      size_t skip = 0;
      while (skip < length && text[skip] == ' ') ++skip;
      if (skip == 0) break;
      // The regions overlap, hence memmove, and the extra byte carries the terminator. Two blanks
      // before "ab" give length 4 and skip 2: three bytes move and the width, which counts the
      // terminator, becomes 3.
      std::memmove(text, text + skip, length - skip + 1);
      s->text.width = static_cast<uint16_t>(length - skip + 1);
      break;
    }
    case kFnTrimRight:
      trimTrailingBlanks(*s);
      // The length taken at the top is out of date after trimming, so the text is measured again.
      s->text.width = static_cast<uint16_t>(std::strlen(text) + 1);
      break;
    case kFnUpperCase:
      plat::upperAnsi(text);
      break;
    case kFnLowerCase:
      plat::lowerAnsi(text);
      break;
    default:
      return args.fail(kMsgFormulaCodeError);
  }
  return args.pushBack(0);
}

// Parsing a numeric text: the pieces work on the span [begin, end) of the
// text, cutting from either side.
namespace {

// Cutting only moves the two pointers; the text itself is left unchanged. Both blank loops stop at
// the opposite end, so begin does not pass end.
struct TextSpan {
  char* begin;
  char* end;
  bool empty() const { return begin >= end; }
  size_t size() const { return static_cast<size_t>(end - begin); }
  void skipLeadingBlanks() {
    while (begin < end && *begin == ' ') ++begin;
  }
  void trimTrailingBlanks() {
    while (end > begin && end[-1] == ' ') --end;
  }
};

bool stripOneSymbol(TextSpan& text, const char* symbol) {
  const size_t length = std::strlen(symbol);
  // An empty symbol would match any text and be reported as removed, and a symbol longer than the
  // span would be compared beyond it.
  if (length == 0 || length > text.size()) return false;
  if (plat::compareAnsiNoCaseN(text.begin, symbol, length) == 0) {
    text.begin += length;
    text.skipLeadingBlanks();
    return true;
  }
  if (std::memcmp(text.end - length, symbol, length) == 0) {
    text.end -= length;
    text.trimTrailingBlanks();
    return true;
  }
  return false;
}

bool stripSymbol(TextSpan& text, const char* symbol) {
  if (stripOneSymbol(text, symbol)) return true;
  // A dollar sign is accepted beside the configured symbol; when that symbol is itself "$" the
  // second try is skipped, having just failed.
  return std::strcmp(symbol, "$") != 0 && stripOneSymbol(text, "$");
}

// False when the text cannot be numeric: empty, or a closing bracket
// without its opening one.
bool stripSign(TextSpan& text, bool& negative) {
  // Protects the reads of the first and last character below. Just one form of sign is taken: a
  // leading minus, a trailing minus or a pair of brackets.
  if (text.empty()) return false;
  if (*text.begin == '-') {
    ++text.begin;
    text.skipLeadingBlanks();
    negative = true;
  } else if (text.end[-1] == '-') {
    --text.end;
    text.trimTrailingBlanks();
    negative = true;
  } else if (text.end[-1] == ')') {
    if (*text.begin != '(') return false;
    ++text.begin;
    --text.end;
    text.skipLeadingBlanks();
    text.trimTrailingBlanks();
    negative = true;
  }
  return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Strips blanks, symbol and sign, then reads digits straight into the hundredfold scale. With "$",
// comma and point as symbols, "($1,234.50)" loses its brackets, then the "$"; the whole digits
// build 123400, the 5 adds 50, and the result is -123450. On false the value may be partly built
// and must not be used.
bool parseNumberText(char* text, double& value) {
  value = 0;
  TextSpan span{text, text + std::strlen(text)};
  span.skipLeadingBlanks();
  if (span.empty()) return false;
  span.trimTrailingBlanks();

  FieldFormatRecord currency;
  formulaFormatDefaults().getDefaultFormat(kValueCurrency, currency);
  const char thousands = currency.thousandSymbol;
  const char decimal = currency.decimalSymbol ? currency.decimalSymbol : '.';
  // One byte more than the record's field and zero-filled, so the symbol is terminated even when
  // it fills that field.
  char symbol[kFormatSymbolSize + 1] = {};
  std::memcpy(symbol, currency.symbol, kFormatSymbolSize);

  const bool symbolRemoved = stripSymbol(span, symbol);
  bool negative = false;
  if (!stripSign(span, negative)) return false;
  // The symbol may stand inside the sign.
  if (!symbolRemoved) stripSymbol(span, symbol);

  bool digits = false;
  char* p = span.begin;
  for (; p < span.end && (isDigit(*p) || (thousands && *p == thousands)); ++p) {
    if (*p == thousands) continue;
    value = value * 10 + (*p - '0') * 100.0;
    digits = true;
  }
  if (p < span.end && *p == decimal) {
    double scale = 100;
    for (++p; p < span.end && isDigit(*p); ++p) {
      // The first decimal is worth 10 stored units, the second 1, the third 0.1, so digits beyond
      // the second are kept as fractions.
      scale /= 10;
      value += (*p - '0') * scale;
      digits = true;
    }
  }
  // Anything left over, as in "12x", or a text without a single digit, as in ".", is not a number.
  if (p != span.end || !digits) return false;
  if (negative) value = -value;
  return true;
}

static bool numericText(ValueStack& stack, Arguments& args, bool toNumber) {
  ValueCell* x = args[0];
  if (!x) return args.fail(kMsgFormulaCodeError);
  // A number or currency keeps its stored amount and merely becomes a plain number. The text test
  // has no such shortcut and takes strings only.
  if (toNumber && isNumericCellKind(x->kind)) return args.pushNumeric(0, kCellNumber, x->number);
  if (x->kind != kCellString || !x->text.buffer) return args.fail(kMsgFormulaCodeError);
  double value = 0;
  const bool numeric = parseNumberText(x->text.buffer, value);
  // The parser reads the cell's buffer, so the release has to follow it.
  args.release();
  if (!toNumber) return stack.pushBoolean(numeric ? 1 : 0);
  if (!numeric) {
    stack.recordError(kMsgNonNumericString);
    return false;
  }
  return stack.pushNumber(value);
}

static bool toText(ValueStack& stack, Arguments& args) {
  ValueCell* x = args[0];
  if (!x) return args.fail(kMsgFormulaCodeError);
  int32_t places = 0;
  const bool withPlaces = args.count() >= 2;
  if (withPlaces && (!isWhole(args[1], places) || places < 0 || places > 10)) return args.fail(kMsgDecimalsBad);
  // Comes after the check of the places, so a bad count is reported even for a string that would
  // pass through unchanged.
  if (x->kind == kCellString) return args.pushBack(0);
  const int16_t valueType = fieldValueTypeOfCell(x->kind);
  if (valueType < 0) return args.fail(kMsgFormulaCodeError);

  FieldFormatRecord format;
  formulaFormatDefaults().getDefaultFormat(valueType, format);
  if (isNumericCellKind(x->kind)) {
    // A zero must still give a text, whatever the default format says about suppressing it.
    format.suppressIfZero = 0;
    if (withPlaces) {
      format.decimalPlaces = static_cast<uint8_t>(places);
      format.roundingType = formatCodeOfKind(static_cast<unsigned>(places));
    }
  }
  char out[kFormattedValueSize] = {};
  // Points into the argument cell at the member that fits its kind, so the cell has to live until
  // formatting is done.
  const void* value = &x->number;
  if (x->kind == kCellBoolean) value = &x->boolean;
  if (x->kind == kCellDate) value = x->date == kNoDate ? nullptr : &x->date;
  // No date skips the formatter and leaves the zeroed buffer, so the result is an empty string.
  const int16_t formatted = value ? formatFieldValue(valueType, value, format, out, 1) : 1;
  args.release();
  // A formatting failure ends the evaluation without a message.
  if (!formatted) return false;
  return stack.pushString(out);
}

static bool replicate(ValueStack& stack, Arguments& args) {
  ValueCell* s = stringArgument(args, 0);
  if (!s) return args.fail(kMsgFormulaCodeError);
  int32_t copies = 0;
  const size_t length = std::strlen(s->text.buffer);
  if (!isWhole(args[1], copies) || copies < 0 || copies > 254 || copies * length > kMaxCellTextLength)
    return args.fail(kMsgCopyCountBad);
  char result[kCellTextSize] = {};
  // Each copy starts where the last one ended: three copies of "ab" go to offsets 0, 2 and 4. The
  // zeroed buffer supplies the terminator, and 0 copies give an empty string.
  for (int32_t i = 0; i < copies; ++i) std::memcpy(result + i * length, s->text.buffer, length);
  args.release();
  return stack.pushString(result);
}

// Arguments each function needs at least; the compiler guarantees them, so
// fewer means damaged code.
static int requiredArguments(uint8_t id) {
  switch (id) {
    case kFnRemainder:
    case kFnReplicateString:
      return 2;
    case kFnDate:
      return 3;
    // Ids that name no function also land here; the switch in callBuiltinFunction refuses them
    // later.
    default:
      return 1;
  }
}

bool callBuiltinFunction(ValueStack& stack, uint8_t id, uint8_t argumentCount) {
  if (argumentCount > 3 || argumentCount > stack.depth() || argumentCount < requiredArguments(id)) {
    stack.recordError(kMsgFormulaCodeError);
    return false;
  }
  // The number-to-words library takes its arguments as plain values.
  if (id == kFnToWords) return callToWordsOnStack(stack, argumentCount);
  // Takes the cells off the stack, so the count must have been checked against its depth by now,
  // and ToWords, which works on the stack itself, must have left.
  Arguments args(stack, argumentCount);
  switch (id) {
    case kFnRemainder:
      return remainder(args);
    case kFnAbs:
      return absolute(args);
    case kFnRound:
      return roundValue(args);
    case kFnTruncate:
      return truncateValue(args);
    case kFnSum:
      return statistic(stack, args, Statistic::kSum);
    case kFnAverage:
      return statistic(stack, args, Statistic::kAverage);
    case kFnStdDev:
      return statistic(stack, args, Statistic::kStdDev);
    case kFnPopulationStdDev:
      return statistic(stack, args, Statistic::kPopulationStdDev);
    case kFnVariance:
      return statistic(stack, args, Statistic::kVariance);
    case kFnPopulationVariance:
      return statistic(stack, args, Statistic::kPopulationVariance);
    case kFnMaximum:
    case kFnMinimum:
      return extreme(stack, args, id == kFnMaximum);
    case kFnCount:
    case kFnDistinctCount:
      return count(stack, args, id == kFnDistinctCount);
    case kFnDate:
      return makeDate(stack, args);
    case kFnYear:
    case kFnMonth:
    case kFnDay:
    case kFnDayOfWeek:
      return datePart(stack, args, id);
    case kFnLength:
    case kFnTrimLeft:
    case kFnTrimRight:
    case kFnUpperCase:
    case kFnLowerCase:
      return stringFunction(stack, args, id);
    case kFnNumericText:
    case kFnToNumber:
      // Both ids share one parser, so a string the test accepts is also one that converts.
      return numericText(stack, args, id == kFnToNumber);
    case kFnToText:
      return toText(stack, args);
    case kFnReplicateString:
      return replicate(stack, args);
    default:
      return args.fail(kMsgFormulaCodeError);
  }
}

/*
 * Runs the operators on the cells at the top of the value stack and, on success, leaves one result
 * cell there. Arithmetic, comparison and membership first try a shortcut on the cells where they
 * stand; when it answers false it has changed nothing, so the general path finds the same
 * operands. That path checks the depth, pops the cells into a PoppedCells holder and ends either
 * in a push or in fail, which frees them and records a message. Conversion to currency and "not"
 * change the top cell without popping it. Numbers are held times 100, so products and quotients
 * are rescaled.
 */
#include "engine/formula/runtime/operators.h"

#include <cmath>
#include <cstring>

#include "engine/formula/formula_messages.h"
#include "engine/formula/opcodes.h"
#include "engine/formula/runtime/popped_cells.h"
#include "engine/foundation/day_number.h"

namespace {

// Damaged code could ask for operands the stack does not hold.
bool haveOperands(ValueStack& stack, int count) {
  // Must come before a PoppedCells is built, as its constructor pops without asking for the depth.
  if (stack.depth() >= count) return true;
  stack.recordError(kMsgFormulaCodeError);
  return false;
}

// A number, currency or long integer (the bounds of integer ranges) in the
// stored scale, times 100.
bool numericValue(const ValueCell* cell, double& value) {
  // A null cell answers false, so callers can hand in the bounds of a range unchecked.
  if (!cell) return false;
  if (isNumericCellKind(cell->kind)) {
    value = cell->number;
    return true;
  }
  if (cell->kind == kCellLong) {
    // The integer constant 7 becomes 700 and so compares directly with a stored 7.00.
    value = cell->longValue * 100.0;
    return true;
  }
  return false;
}

// Number and currency share one representation, so only the kind changes for them. A long is
// rescaled first, while its kind still tells which payload it holds: 5 becomes 500.
void makeCurrency(ValueCell* cell) {
  if (!cell) return;
  if (cell->kind == kCellLong) cell->number = cell->longValue * 100.0;
  cell->kind = kCellCurrency;
}

// Asked for every bound or element before makeCurrency touches the first one, so a refused range
// or array is not left half converted.
bool isCurrencyConvertible(const ValueCell* cell) {
  return cell && (isNumericCellKind(cell->kind) || cell->kind == kCellLong);
}

// The date moved by the number of days on top (opcodes 25 and 30).
bool shiftDate(PoppedCells& operands, bool add) {
  // The count of days may be an integer constant of the code.
  if (!operands.is(0, kCellDate) || !(operands.isNumeric(1) || operands.is(1, kCellLong)))
    return operands.fail(kMsgFormulaCodeError);
  // The count is tested before the date is looked at, so a bad count fails even when the date is
  // null. A number cell must be whole: a stored 300 is 3 days, while 250, two and a half days, is
  // refused.
  int32_t days = 0;
  if (!cellToLong(*operands[1], days) || days < -kMaxDayOffset || days > kMaxDayOffset)
    return operands.fail(kMsgDayCountBad);
  ValueCell* date = operands[0];
  // A null date moved by days stays the null date.
  if (date->date == kNoDate) return operands.pushBack(0);
  // Worked out in 64 bits so that neither the sum nor the negated count can overflow before the
  // range test.
  const int64_t moved = int64_t(date->date) + (add ? days : -int64_t(days));
  // The result must be a date of the years 1 to 9999; before year 1 the day
  // number would run into the null date and the negative numbers.
  int16_t year = 0, month = 0, day = 0;
  // The order of the tests matters: the cast to 32 bits is reached only when the number is known
  // to fit, and the year is read only when dateFromDayNumber has filled it in.
  if (moved < 0 || moved > INT32_MAX || !dateFromDayNumber(static_cast<int32_t>(moved), year, month, day) ||
      year < 1 || year > 9999)
    return operands.fail(kMsgDateOutOfRange);
  date->date = static_cast<int32_t>(moved);
  return operands.pushBack(0);
}

// Appends the right string's text to the left one's; false, with nothing
// changed, when the two would be longer than a text can be.
bool joinTexts(ValueCell& left, const ValueCell& right) {
  // The lengths are those of the texts themselves, not the declared widths, so a string from a
  // wider database field is joined without padding.
  const size_t leftLength = left.textLength();
  const size_t rightLength = right.textLength();
  if (leftLength + rightLength > kMaxCellTextLength) return false;
  // The extra byte copies the right text's terminator. With the 254-character limit tested above,
  // text and terminator just fill the 255-byte buffer.
  std::memcpy(left.text.buffer + leftLength, right.text.buffer, rightLength + 1);
  // Subscripts measure against the width, so it must follow the new text: "ab" joined with "cde"
  // gets width 6.
  left.text.width = static_cast<uint16_t>(leftLength + rightLength + 1);
  return true;
}

// The joined text is built in the left cell's own buffer, so that cell goes back as the result and
// the right one is freed.
bool concatenate(PoppedCells& operands) {
  if (!operands.is(0, kCellString) || !operands.is(1, kCellString)) return operands.fail(kMsgFormulaCodeError);
  if (!joinTexts(*operands[0], *operands[1])) return operands.fail(kMsgStringResultTooLong);
  return operands.pushBack(0);
}

// The result of an addition, subtraction or multiplication of two numbers,
// and its kind; false for every other opcode.
bool plainArithmetic(uint8_t opcode, double left, double right, int16_t& kind, double& result) {
  // The values come in the stored scale. The result may be infinite; each caller has to test that
  // before keeping it.
  switch (opcode) {
    case kOpAddNumber:
    case kOpAddCurrency:
      result = left + right;
      break;
    case kOpSubtractNumber:
    case kOpSubtractCurrency:
      result = left - right;
      break;
    case kOpMultiplyNumber:
    case kOpMultiplyCurrency:
      // Both factors carry the 100, so one is taken out again: 2 * 3 is 200 * 300 / 100 = 600,
      // which is 6.
      result = left * right / 100;
      break;
    default:
      return false;
  }
  // The opcode alone decides the result's kind; the kinds of the operand cells do not enter into
  // it.
  const bool currency = opcode == kOpAddCurrency || opcode == kOpSubtractCurrency || opcode == kOpMultiplyCurrency;
  kind = currency ? kCellCurrency : kCellNumber;
  return true;
}

// The common operations on the two top cells done where they stand, the
// result in the left one's place: two numbers added, subtracted or
// multiplied to a finite result, two strings joined within the length a
// text can have. False, with nothing changed, for everything else, which
// takes the general path (and its messages).
bool arithmeticInPlace(ValueStack& stack, uint8_t opcode) {
  ValueCell* right = stack.peek();
  ValueCell* left = stack.peekBelow();
  if (!left || !right) return false;
  if (opcode == kOpConcatenate) {
    // joinTexts stands last in the condition because it changes the left cell; by then the kinds
    // are known to be right.
    if (left->kind != kCellString || right->kind != kCellString || !joinTexts(*left, *right)) return false;
    stack.dropTop();
    return true;
  }
  if (!isNumericCellKind(left->kind) || !isNumericCellKind(right->kind)) return false;
  int16_t kind = kCellNumber;
  double result = 0;
  // An infinite or NaN result is left to the general path, where pushNumeric reports the overflow.
  // Divisions and percentages also leave here, as plainArithmetic does not know them.
  if (!plainArithmetic(opcode, left->number, right->number, kind, result) || !std::isfinite(result)) return false;
  left->kind = kind;
  left->number = result;
  stack.dropTop();
  return true;
}

}  // namespace

// Works on the top cell in place; on failure the cell stays on the stack, unconverted, and the
// error is recorded.
bool convertToCurrency(ValueStack& stack, uint8_t opcode) {
  ValueCell* top = stack.peek();
  bool ok = false;
  if (opcode == kOpToCurrency && top && isNumericCellKind(top->kind)) {
    top->kind = kCellCurrency;
    ok = true;
  } else if (opcode == kOpRangeToCurrency && top && top->kind == kCellRange &&
             isCurrencyConvertible(top->range.low) && isCurrencyConvertible(top->range.high)) {
    makeCurrency(top->range.low);
    makeCurrency(top->range.high);
    // The range keeps the kind of its bounds separately, so it has to change together with them.
    top->range.boundKind = kCellCurrency;
    ok = true;
  } else if (opcode == kOpArrayToCurrency && top && top->kind == kCellArray) {
    ok = true;
    // A first pass only checks, and a second converts once every element has passed. An empty
    // array passes and just takes the new element kind.
    for (int i = 0; i < top->array.count; ++i) ok = ok && isCurrencyConvertible(top->array.elements[i]);
    if (ok) {
      for (int i = 0; i < top->array.count; ++i) makeCurrency(top->array.elements[i]);
      top->array.elementKind = kCellCurrency;
    }
  }
  if (!ok) stack.recordError(kMsgFormulaCodeError);
  return ok;
}

// Either numeric kind is accepted as operand, and the opcode picks the kind of the result.
bool negateTop(ValueStack& stack, uint8_t opcode) {
  if (!haveOperands(stack, 1)) return false;
  PoppedCells operands(stack, 1);
  if (!operands.isNumeric(0)) return operands.fail(kMsgFormulaCodeError);
  // Subtracting from 0 rather than using unary minus keeps a zero from turning into negative zero.
  return operands.pushNumeric(0, opcode == kOpNegateNumber ? kCellNumber : kCellCurrency, 0 - operands[0]->number);
}

// Additions, subtractions, multiplications and joins normally end in the shortcut. The general
// path serves dates, divisions, percentages and whatever has to fail with a message.
bool applyArithmetic(ValueStack& stack, uint8_t opcode) {
  if (arithmeticInPlace(stack, opcode)) return true;
  if (!haveOperands(stack, 2)) return false;
  PoppedCells operands(stack, 2);
  switch (opcode) {
    case kOpAddDateNumber:
      return shiftDate(operands, true);
    case kOpSubtractDateNumber:
      return shiftDate(operands, false);
    case kOpConcatenate:
      return concatenate(operands);
    case kOpSubtractDateDate: {
      if (!operands.is(0, kCellDate) || !operands.is(1, kCellDate)) return operands.fail(kMsgFormulaCodeError);
      const int32_t left = operands[0]->date;
      const int32_t right = operands[1]->date;
      // A null date on either side gives 0 days. Otherwise the difference is taken as a double,
      // which cannot overflow, and scaled: 10 days apart is stored as 1000.
      const double days = left == kNoDate || right == kNoDate ? 0 : (double(left) - right) * 100;
      return operands.pushNumeric(0, kCellNumber, days);
    }
    default:
      break;
  }
  if (!operands.isNumeric(0) || !operands.isNumeric(1)) return operands.fail(kMsgFormulaCodeError);
  const double left = operands[0]->number;
  const double right = operands[1]->number;
  int16_t kind = kCellNumber;
  double result = 0;
  // Reached for plain operations the shortcut refused because of their result; pushNumeric then
  // turns the overflow into its message.
  if (plainArithmetic(opcode, left, right, kind, result)) return operands.pushNumeric(0, kind, result);
  switch (opcode) {
    case kOpDivideNumber:
    case kOpDivideCurrencyCurrency:
    case kOpDivideCurrencyNumber:
      // Tested before dividing, so that a zero divisor gets its own message and not the one for
      // overflow.
      if (right == 0) return operands.fail(kMsgDivisionByZero);
      // The scales of the two operands cancel, so 100 is put back: 6 / 4 is 100 * 600 / 400 = 150,
      // which is 1.5. Only currency divided by a number stays currency.
      return operands.pushNumeric(0, opcode == kOpDivideCurrencyNumber ? kCellCurrency : kCellNumber,
                                  100 * left / right);
    case kOpPercentNumber:
    case kOpPercentCurrency:
      // So that 50 % 200 is 25.
      if (right == 0) return operands.fail(kMsgDivisionByZero);
      // In the stored scale this is 100 * (5000 * 100) / 20000 = 2500, which is 25.
      return operands.pushNumeric(0, kCellNumber, 100 * (left * 100) / right);
    default:
      return operands.fail(kMsgFormulaCodeError);
  }
}

namespace {

// The families of the ordered comparisons, in the order of their opcodes.
enum class Family { kNumber, kCurrency, kDate, kString };

// Orders `left` against `right` for the family: false when either is not of
// it.
bool orderCells(Family family, ValueCell& left, int16_t relation, ValueCell& right, bool& truth) {
  // Number and currency are treated alike and also take long cells, which the bounds of integer
  // ranges are. Texts lose their trailing blanks in the cells themselves while being compared.
  switch (family) {
    case Family::kNumber:
    case Family::kCurrency: {
      double a = 0, b = 0;
      if (!numericValue(&left, a) || !numericValue(&right, b)) return false;
      truth = relationOfNumbers(a, relation, b);
      return true;
    }
    case Family::kDate:
      if (left.kind != kCellDate || right.kind != kCellDate) return false;
      return compareCells(left, relation, right, truth);
    case Family::kString:
      return compareTextCells(left, relation, right, truth);
  }
  return false;
}

// Frees the operands before pushing, so the truth must be worked out beforehand; pointers to the
// operand cells or their bounds are dead afterwards.
bool pushTruth(PoppedCells& operands, ValueStack& stack, bool truth) {
  operands.release();
  return stack.pushBoolean(truth ? 1 : 0);
}

// Two numbers or two strings compared where they stand, the truth taking
// the left one's place: the same result as the general path without
// popping and pushing.
bool compareInPlace(ValueStack& stack, uint8_t opcode) {
  ValueCell* right = stack.peek();
  ValueCell* left = stack.peekBelow();
  if (!left || !right) return false;
  if (left->kind == kCellString && right->kind == kCellString) {
    // The relation is 0 when the opcode is not a plain string comparison. The general path then
    // decides, and refuses two strings under a number opcode.
    const int16_t relation = plainStringRelation(opcode);
    bool truth = false;
    if (!relation || !compareTextCells(*left, relation, *right, truth)) return false;
    stack.collapseToBoolean(truth);
    return true;
  }
  if (!isNumericCellKind(left->kind) || !isNumericCellKind(right->kind)) return false;
  // Comparisons against a range give 0 here too, so they go on to the general path.
  const int16_t relation = plainNumericRelation(opcode);
  if (!relation) return false;
  stack.collapseToBoolean(relationOfNumbers(left->number, relation, right->number));
  return true;
}

}  // namespace

bool applyComparison(ValueStack& stack, uint8_t opcode) {
  if (compareInPlace(stack, opcode)) return true;
  if (!haveOperands(stack, 2)) return false;
  PoppedCells operands(stack, 2);
  ValueCell* left = operands[0];
  ValueCell* right = operands[1];
  bool truth = false;
  if (opcode >= kOpEqualNumber && opcode < kOpLessNumber) {
    // Indexed by the distance from the first equality opcode. The entry at 2 only keeps the place
    // of the booleans, which are handled apart below.
    static const Family kEqualFamilies[] = {Family::kNumber, Family::kCurrency, Family::kNumber, Family::kDate,
                                            Family::kString};
    const int index = opcode - kOpEqualNumber;
    if (index == 2) {
      // A stored boolean is true whenever it is not 0.
      if (left->kind != kCellBoolean || right->kind != kCellBoolean) return operands.fail(kMsgFormulaCodeError);
      // Compared by truth and not by stored value, so 1 and 2 count as equal.
      return pushTruth(operands, stack, left->isTrue() == right->isTrue());
    }
    if (!orderCells(kEqualFamilies[index], *left, kRelationEqual, *right, truth))
      return operands.fail(kMsgFormulaCodeError);
    return pushTruth(operands, stack, truth);
  }
  if (opcode < kOpLessNumber || opcode >= kOpStringInString) return operands.fail(kMsgFormulaCodeError);
  const bool less = opcode < kOpGreaterNumber;
  // Each family has two neighbouring opcodes, an even one against a value and an odd one against a
  // range. Index 5 of the "less" group is therefore family 2, dates, against a range.
  const int index = opcode - (less ? kOpLessNumber : kOpGreaterNumber);
  const auto family = static_cast<Family>(index / 2);
  ValueCell* other = right;
  if (index % 2 == 1) {
    // Below a range is below its low bound; above it, above its high bound.
    if (right->kind != kCellRange) return operands.fail(kMsgFormulaCodeError);
    // The bound still belongs to the range, which stays alive until pushTruth releases the
    // operands.
    other = less ? right->range.low : right->range.high;
  }
  if (!other || !orderCells(family, *left, less ? kRelationLess : kRelationGreater, *other, truth))
    return operands.fail(kMsgFormulaCodeError);
  return pushTruth(operands, stack, truth);
}

namespace {

// Compares bytes exactly, so case and trailing blanks count here, unlike in the string
// comparisons. An empty part occurs in every text, even in an empty one.
bool textOccursIn(const ValueCell& part, const ValueCell& whole) {
  const size_t partLength = part.textLength();
  const size_t wholeLength = whole.textLength();
  if (partLength == 0) return true;
  if (partLength > wholeLength) return false;
  for (size_t at = 0; at + partLength <= wholeLength; ++at)
    if (std::memcmp(whole.text.buffer + at, part.text.buffer, partLength) == 0) return true;
  return false;
}


// Both bounds belong to the range. False means operands of the wrong kind, which the caller
// reports; the answer itself is in `truth`.
bool inRange(Family family, ValueCell& value, ValueCell& range, bool& truth) {
  if (range.kind != kCellRange || !range.range.low || !range.range.high) return false;
  if (family == Family::kNumber || family == Family::kCurrency) {
    double v = 0, low = 0, high = 0;
    if (!numericValue(&value, v) || !numericValue(range.range.low, low) || !numericValue(range.range.high, high))
      return false;
    // Asked positively, so that a NaN is in no range; the two negated tests used below for dates
    // and strings would let it in.
    truth = numberBetween(v, low, high);
    return true;
  }
  bool belowLow = false, aboveHigh = false;
  if (!orderCells(family, value, kRelationLess, *range.range.low, belowLow)) return false;
  if (!orderCells(family, value, kRelationGreater, *range.range.high, aboveHigh)) return false;
  truth = !belowLow && !aboveHigh;
  return true;
}

// Stops at the first match, so elements behind it are not checked for their kind. An empty array
// is no error and gives a false truth.
bool inArray(uint8_t opcode, ValueCell& value, ValueCell& array, bool& truth) {
  if (array.kind != kCellArray) return false;
  static const Family kFamilies[] = {Family::kNumber, Family::kCurrency, Family::kNumber, Family::kDate,
                                     Family::kString};
  const int index = opcode - kOpInNumberArray;
  truth = false;
  for (int i = 0; i < array.array.count && !truth; ++i) {
    ValueCell* element = array.array.elements[i];
    if (!element) return false;
    if (index == 2) {
      // Booleans by their truth, like every other use of a stored boolean.
      if (value.kind != kCellBoolean || element->kind != kCellBoolean) return false;
      truth = value.isTrue() == element->isTrue();
      continue;
    }
    if (!orderCells(kFamilies[index], value, kRelationEqual, *element, truth)) return false;
  }
  return true;
}

// A number in a range of numbers or integers, answered where the operands
// stand like compareInPlace.
bool numberInRangeInPlace(ValueStack& stack, uint8_t opcode) {
  // The second opcode is the same test for currency, which needs no other treatment as both share
  // one scale.
  if (opcode != kOpInNumberRange && opcode != kOpInNumberRange + 1) return false;
  const ValueCell* range = stack.peek();
  const ValueCell* value = stack.peekBelow();
  if (!value || !range || !isNumericCellKind(value->kind) || range->kind != kCellRange) return false;
  double low = 0, high = 0;
  if (!numericValue(range->range.low, low) || !numericValue(range->range.high, high)) return false;
  // The bounds were copied out above, so nothing is read from the range once the stack collapses.
  stack.collapseToBoolean(numberBetween(value->number, low, high));
  return true;
}

}  // namespace

bool applyMembership(ValueStack& stack, uint8_t opcode) {
  if (numberInRangeInPlace(stack, opcode)) return true;
  if (!haveOperands(stack, 2)) return false;
  PoppedCells operands(stack, 2);
  ValueCell& left = *operands[0];
  ValueCell& right = *operands[1];
  bool truth = false;
  bool ok = false;
  if (opcode == kOpStringInString) {
    ok = left.kind == kCellString && right.kind == kCellString;
    truth = ok && textOccursIn(left, right);
  } else if (opcode >= kOpInNumberRange && opcode < kOpInNumberArray) {
    // Ranges have no boolean family, so dates stand at 2 here and not at 3 as in the array table.
    static const Family kFamilies[] = {Family::kNumber, Family::kCurrency, Family::kDate, Family::kString};
    ok = inRange(kFamilies[opcode - kOpInNumberRange], left, right, truth);
  } else if (opcode >= kOpInNumberArray && opcode < kOpMakeRange) {
    ok = inArray(opcode, left, right, truth);
  }
  if (!ok) return operands.fail(kMsgFormulaCodeError);
  return pushTruth(operands, stack, truth);
}

bool makeRange(ValueStack& stack) {
  // Two numbers, the common case, without the general checks.
  if (stack.depth() >= 2 && isNumericCellKind(stack.peek()->kind) && isNumericCellKind(stack.peekBelow()->kind)) {
    // The names follow the source order, not the size. For "10 to 5" high holds 500 and low 1000,
    // so the two are swapped when pushed.
    ValueCell* high = stack.pop();
    ValueCell* low = stack.pop();
    return high->number > low->number ? stack.pushRange(low, high) : stack.pushRange(high, low);
  }
  if (!haveOperands(stack, 2)) return false;
  PoppedCells operands(stack, 2);
  ValueCell& low = *operands[0];
  ValueCell& high = *operands[1];
  bool rightGreater = false;
  if (isNumericCellKind(low.kind) && isNumericCellKind(high.kind)) {
    rightGreater = high.number > low.number;
  } else if (low.kind == kCellLong && high.kind == kCellLong) {
    rightGreater = high.longValue > low.longValue;
  } else if (low.kind == kCellDate && high.kind == kCellDate) {
    // One null bound makes both null. As the null date is -1, such a range contains only the null
    // date.
    if (low.date == kNoDate || high.date == kNoDate) low.date = high.date = kNoDate;
    rightGreater = high.date > low.date;
  } else if (low.kind == kCellString && high.kind == kCellString) {
    // The comparison also strips trailing blanks from both bounds. Its return value tells nothing
    // new, as both are known to be strings.
    compareTextCells(high, kRelationGreater, low, rightGreater);
  } else {
    return operands.fail(kMsgFormulaCodeError);
  }
  // The new range owns its bounds, so they are taken out of the holder, which would otherwise free
  // them at the end.
  ValueCell* left = operands.take(0);
  ValueCell* right = operands.take(1);
  return rightGreater ? stack.pushRange(left, right) : stack.pushRange(right, left);
}

// Saves building a range just to test one number. From the top down stand the second bound, the
// first bound and the value.
bool numberInNewRange(ValueStack& stack) {
  if (stack.depth() < 3) return false;
  const ValueCell* second = stack.entry(stack.top());
  const ValueCell* first = stack.entry(stack.top() - 1);
  const ValueCell* value = stack.entry(stack.top() - 2);
  if (!isNumericCellKind(first->kind) || !isNumericCellKind(second->kind) || !isNumericCellKind(value->kind))
    return false;
  // Worked out before the stack changes. Dropping the second bound then leaves value and first
  // bound as the pair that collapses into the truth.
  const bool truth = numberWithinBounds(value->number, first->number, second->number);
  stack.dropTop();
  stack.collapseToBoolean(truth);
  return true;
}

bool applyNot(ValueStack& stack) {
  ValueCell* top = stack.peek();
  if (!top || top->kind != kCellBoolean) {
    stack.recordError(kMsgFormulaCodeError);
    return false;
  }
  // Any non-zero value counts as true and becomes 0, so the result is always 0 or 1.
  top->boolean = top->boolean == 0 ? 1 : 0;
  return true;
}

namespace {

// The whole bounds of a range, for the range subscripts.
bool rangeBounds(const ValueCell* range, int32_t& low, int32_t& high) {
  // Both bounds must be whole numbers; a fraction fails like a missing bound.
  return range && range->kind == kCellRange && range->range.low && range->range.high &&
         cellToLong(*range->range.low, low) && cellToLong(*range->range.high, high);
}

bool subscriptString(PoppedCells& operands, bool byRange) {
  ValueCell* s = operands[0];
  if (!s || s->kind != kCellString) return operands.fail(kMsgFormulaCodeError);
  const int32_t width = s->text.width;
  char* text = s->text.buffer;
  const size_t length = std::strlen(text);
  if (!byRange) {
    int32_t i = 0;
    // The width counts the terminator, so the last valid index is width - 1: "ab" with width 3
    // allows 1 and 2.
    if (!operands[1] || !cellToLong(*operands[1], i) || i < 1 || i >= width)
      return operands.fail(kMsgStringSubscriptBad);
    // Past the text, inside the declared width, stands a blank.
    text[0] = size_t(i) > length ? ' ' : text[i - 1];
    // Written after the character is fetched, since for index 2 that character stands in this very
    // byte.
    text[1] = 0;
    s->text.width = 2;
    return operands.pushBack(0);
  }
  int32_t low = 0, high = 0;
  if (!rangeBounds(operands[1], low, high) || low < 1 || low >= width || high < low || high >= width)
    return operands.fail(kMsgStringSubscriptBad);
  // Padded with blanks to the declared width first.
  for (size_t at = length; at < size_t(width - 1); ++at) text[at] = ' ';
  // For "abcd" from 2 to 3 the terminator goes to offset 3, then three bytes move from offset 1 to
  // the front: "bc" and its end, width 3. The areas may overlap, hence memmove.
  text[high] = 0;
  std::memmove(text, text + low - 1, size_t(high - low + 2));
  s->text.width = static_cast<uint16_t>(high - low + 2);
  return operands.pushBack(0);
}

bool subscriptArray(ValueStack& stack, PoppedCells& operands, bool byRange) {
  ValueCell* array = operands[0];
  if (!array || array->kind != kCellArray) return operands.fail(kMsgFormulaCodeError);
  const int32_t count = array->array.count;
  if (!byRange) {
    int32_t i = 0;
    if (!operands[1] || !cellToLong(*operands[1], i) || i < 1 || i > count)
      return operands.fail(kMsgArraySubscriptBad);
    ValueCell* element = array->array.elements[i - 1];
    // Emptying the slot takes the element away from the array, so releasing the array does not
    // free it before it is pushed.
    array->array.elements[i - 1] = nullptr;
    operands.release();
    return stack.pushCell(element);
  }
  int32_t low = 0, high = 0;
  if (!rangeBounds(operands[1], low, high) || low < 1 || high < low || high > count)
    return operands.fail(kMsgArraySubscriptBad);
  // The elements go onto the stack, the array goes, and a new array is
  // built from them.
  bool pushed = true;
  for (int32_t i = low; i <= high && pushed; ++i) {
    ValueCell* element = array->array.elements[i - 1];
    array->array.elements[i - 1] = nullptr;
    // A failed push frees the element; the rest go with the array.
    pushed = stack.pushCell(element);
  }
  // The array may go only after the loop, which still reads its slots.
  operands.release();
  return pushed && stack.pushArray(high - low + 1);
}

}  // namespace

// Strings are cut down in their own cell and pushed back; array subscripts push other cells, which
// is why they also get the stack.
bool applySubscript(ValueStack& stack, uint8_t opcode) {
  if (!haveOperands(stack, 2)) return false;
  PoppedCells operands(stack, 2);
  switch (opcode) {
    case kOpStringIndex:
      return subscriptString(operands, false);
    case kOpStringSlice:
      return subscriptString(operands, true);
    case kOpArrayIndex:
      return subscriptArray(stack, operands, false);
    case kOpArraySlice:
      return subscriptArray(stack, operands, true);
    default:
      return operands.fail(kMsgFormulaCodeError);
  }
}

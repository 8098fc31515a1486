/*
 * Carries calls from the value stack to functions computed in libraries and brings the answers
 * back. Both entry points take the same path: popArguments turns the top cells into plain values
 * and frees them, the library side is called, and finish pushes the result or records the message.
 * Since the arguments are gone before the call, a failed call does not put them back.
 */
#include "engine/formula/functions/library_function_calls.h"

#include <cstring>
#include <vector>

#include "engine/formula/functions/number_to_words.h"
#include "engine/formula/functions/user_function_call.h"
#include "engine/formula/runtime/formula_message.h"
#include "engine/formula/runtime/formula_value.h"

namespace {

// Works recursively for ranges and arrays, so one end or element that is null or of an unlisted
// kind makes the whole value fail. A string cell without a buffer counts as an empty text.
bool toValue(const ValueCell* cell, FormulaValue& value) {
  if (!cell) return false;
  switch (cell->kind) {
    case kCellNumber:
      value = FormulaValue::ofNumber(cell->number);
      return true;
    case kCellCurrency:
      value = FormulaValue::ofCurrency(cell->number);
      return true;
    case kCellLong:
      value = FormulaValue::ofLong(cell->longValue);
      return true;
    case kCellBoolean:
      value = FormulaValue::ofBoolean(cell->boolean);
      return true;
    case kCellDate:
      value = FormulaValue::ofDate(cell->date);
      return true;
    case kCellString:
      value = FormulaValue::ofString(cell->text.buffer ? cell->text.buffer : "");
      return true;
    case kCellRange: {
      FormulaValue low, high;
      if (!toValue(cell->range.low, low) || !toValue(cell->range.high, high)) return false;
      value = FormulaValue::ofRange(std::move(low), std::move(high));
      return true;
    }
    case kCellArray: {
      std::vector<FormulaValue> elements(cell->array.count);
      for (int i = 0; i < cell->array.count; ++i)
        if (!toValue(cell->array.elements[i], elements[i])) return false;
      value = FormulaValue::ofArray(std::move(elements));
      return true;
    }
    default:
      return false;
  }
}

// A scalar value as a new cell, not pushed; null for other kinds or out of
// memory (a text of 255 or more characters records 839).
ValueCell* scalarCell(ValueStack& stack, const FormulaValue& value) {
  if (value.kind == FormulaValue::kString) {
    if (value.text.size() > kMaxCellTextLength) {
      stack.recordError(kMsgStringResultTooLong);
      return nullptr;
    }
    // The extra byte holds the terminator, which the copy below includes.
    ValueCell* cell = stack.allocateCell(kCellString, static_cast<int>(value.text.size() + 1));
    if (cell) std::memcpy(cell->text.buffer, value.text.c_str(), value.text.size() + 1);
    return cell;
  }
  ValueCell* cell = nullptr;
  switch (value.kind) {
    case FormulaValue::kNumber:
    case FormulaValue::kCurrency:
      // The value's kind is passed on as the cell kind, so both enumerations must keep the same
      // numbers for number, currency, long, boolean and date.
      if ((cell = stack.allocateCell(value.kind))) cell->number = value.number;
      return cell;
    case FormulaValue::kLong:
    case FormulaValue::kBoolean:
    case FormulaValue::kDate:
      if (!(cell = stack.allocateCell(value.kind))) return nullptr;
      if (value.kind == FormulaValue::kBoolean) {
        cell->boolean = static_cast<int16_t>(value.integer);
      } else {
        cell->longValue = value.integer;  // a day number shares these bits
      }
      return cell;
    default:
      return nullptr;
  }
}

// A range must have exactly two elements, low then high. Ends and elements go through scalarCell,
// which gives null for a nested range or array, so only scalars can be inside.
bool pushValue(ValueStack& stack, const FormulaValue& value) {
  if (value.kind == FormulaValue::kRange) {
    if (value.elements.size() != 2) return false;
    return stack.pushRange(scalarCell(stack, value.elements[0]), scalarCell(stack, value.elements[1]));
  }
  if (value.kind == FormulaValue::kArray) {
    // Elements are pushed singly in order, and pushArray is then told how many there are.
    for (const FormulaValue& element : value.elements)
      if (!stack.pushCell(scalarCell(stack, element))) return false;
    return stack.pushArray(static_cast<int>(value.elements.size()));
  }
  return stack.pushCell(scalarCell(stack, value));
}

// Pops the arguments (source order) as values; false when one cannot be
// passed.
bool popArguments(ValueStack& stack, uint8_t count, std::vector<FormulaValue>& values) {
  // Checked before the first pop, so a stack that is too short is left untouched.
  if (count > stack.depth()) return false;
  std::vector<ValueCell*> cells(count);
  // The last argument comes off first, so filling from the end restores source order: for
  // ToWords(x, 2) the 2 lands in cells[1] and x in cells[0].
  for (int i = count - 1; i >= 0; --i) cells[i] = stack.pop();
  values.resize(count);
  bool ok = true;
  for (int i = 0; i < count; ++i) ok = toValue(cells[i], values[i]) && ok;
  // The cells no longer belong to the stack, so they are freed here even when a conversion failed.
  for (ValueCell* cell : cells) stack.freeCell(cell);
  return ok;
}

// A call that failed with an empty message returns false and records nothing, as when the words
// library gives no text.
bool finish(ValueStack& stack, bool called, const FormulaValue& result, const FormulaMessage& message) {
  if (!called) {
    if (!message.empty()) stack.recordError(static_cast<uint16_t>(message.id),
                                            message.extraText.empty() ? nullptr : message.extraText.c_str());
    return false;
  }
  if (pushValue(stack, result)) return true;
  // A push that failed without a message of its own: a result no cell
  // holds.
  stack.recordError(kMsgFormulaCodeError);
  return false;
}

}  // namespace

bool callToWordsOnStack(ValueStack& stack, uint8_t argumentCount) {
  std::vector<FormulaValue> arguments;
  // The count is tested before popping, so a wrong count leaves the stack as it was.
  if (argumentCount < 1 || argumentCount > 2 || !popArguments(stack, argumentCount, arguments)) {
    stack.recordError(kMsgFormulaCodeError);
    return false;
  }
  FormulaValue result;
  FormulaMessage message;
  // The null pointer tells toWords that no decimals were given, which makes it use the default
  // format's.
  const bool called = toWords(arguments[0], argumentCount == 2 ? &arguments[1] : nullptr, result, message);
  return finish(stack, called, result, message);
}

bool callUserFunctionOnStack(ValueStack& stack, uint8_t argumentCount, int16_t index, uintptr_t jobId) {
  std::vector<FormulaValue> arguments;
  // A count of 0 is valid here: nothing is popped and the function gets an empty list.
  if (!popArguments(stack, argumentCount, arguments)) {
    stack.recordError(kMsgFormulaCodeError);
    return false;
  }
  FormulaValue result;
  FormulaMessage message;
  const bool called = callUserFunction(arguments, index, static_cast<UFJobId>(jobId), result, message);
  return finish(stack, called, result, message);
}

/*
 * Reads argument lists, folds constant subtrees and makes constant nodes. Folding accepts a stored
 * number only when it is a whole value that fits 32 bits, then rewrites the node in place, so
 * pointers and slots that reach the node stay valid. Nodes given out by splitArguments still
 * belong to the list. The make functions return an unattached node that the caller owns, or null
 * when memory runs out.
 */
#include "engine/formula/compiler/parse_tree_helpers.h"

#include <cmath>
#include <cstring>

#include "engine/formula/formula_value_type.h"
#include "engine/foundation/day_number.h"
#include "engine/foundation/string_helpers.h"
#include "engine/report/field_definition.h"
#include "platform/kernel/memory.h"

namespace {

// Numbers are stored times 100: 300 gives 3, while 250 stands for 2.5 and is refused. NaN and
// infinities are refused too, and the range test keeps the cast defined.
bool integralHundredths(double value, int32_t& result) {
  const double whole = value / 100;
  if (!std::isfinite(whole) || whole != std::floor(whole)) return false;
  if (whole < -2147483648.0 || whole > 2147483647.0) return false;
  result = static_cast<int32_t>(whole);
  return true;
}

bool integerValue(const ParseNode* node, int32_t& result) {
  if (!node) return false;
  if (node->kind == kNodeInteger) {
    result = node->value.integer;
    return true;
  }
  return node->kind == kNodeNumber && integralHundredths(node->value.number, result);
}

// Fills the outputs in order; false when more arguments follow.
bool splitInto(ParseNode* list, ParseNode** outputs, int count) {
  for (int i = 0; i < count; ++i) outputs[i] = nullptr;
  ParseNode* rest = list;
  for (int i = 0; i < count && rest; ++i) {
    if (rest->kind == kNodeArgumentLink) {
      outputs[i] = rest->first();
      rest = rest->second();
    } else {
      outputs[i] = rest;
      rest = nullptr;
    }
  }
  // With link(a, link(b, c)) and two outputs, a and b are filled but c is left over, so both are
  // cleared again. Too few arguments is no failure: the spare outputs stay null.
  if (!rest) return true;
  for (int i = 0; i < count; ++i) outputs[i] = nullptr;
  return false;
}

}  // namespace

int16_t countArguments(const ParseNode* list) {
  if (!list) return 0;
  // Links number one less than the arguments, so the count starts at 1: link(a, link(b, c)) has
  // two links and gives 3.
  int16_t count = 1;
  for (const ParseNode* link = list; link && link->kind == kNodeArgumentLink; link = link->second()) ++count;
  return count;
}

bool splitArguments(ParseNode* list, ParseNode*& first) {
  ParseNode* out[1];
  bool ok = splitInto(list, out, 1);
  first = out[0];
  return ok;
}

bool splitArguments(ParseNode* list, ParseNode*& first, ParseNode*& second) {
  ParseNode* out[2];
  bool ok = splitInto(list, out, 2);
  first = out[0];
  second = out[1];
  return ok;
}

bool splitArguments(ParseNode* list, ParseNode*& first, ParseNode*& second, ParseNode*& third) {
  ParseNode* out[3];
  bool ok = splitInto(list, out, 3);
  first = out[0];
  second = out[1];
  third = out[2];
  return ok;
}

bool makeIntegerConstant(ParseNode* node) {
  int32_t value = 0;
  if (!node || node->kind != kNodeNumber || !integralHundredths(node->value.number, value)) return false;
  // Only the kind and value change; the value type and positions stay as they were. A number owns
  // nothing, so there is nothing to release first.
  node->kind = kNodeInteger;
  node->value.integer = value;
  return true;
}

bool makeIntegerRange(ParseNode* node) {
  if (!node || node->kind != kNodeTo) return false;
  int32_t low = 0;
  int32_t high = 0;
  ParseNode* one = node->first();
  ParseNode* two = node->second();
  if (!one || !two || one->kind != kNodeNumber || two->kind != kNodeNumber) return false;
  if (!integerValue(one, low) || !integerValue(two, high)) return false;
  // This destroys both bounds, so their values were read beforehand. The pair is stored in
  // ascending order: 5 to 1 becomes low 1, high 5.
  node->resetAs(kNodeIntegerRange);
  node->value.pair = {low < high ? low : high, low < high ? high : low};
  return true;
}

// Looks at the arguments but not at which function is called, so the caller must already know that
// the call builds a date.
bool foldDateCall(ParseNode* call) {
  if (!call || call->kind != kNodeCall) return false;
  ParseNode* parts[3];
  if (countArguments(call->second()) != 3 || !splitInto(call->second(), parts, 3)) return false;
  int32_t values[3] = {};
  bool integral = true;
  // The loop does not stop at a failure: whole number arguments become integer nodes even when the
  // call itself is then left unfolded.
  for (int i = 0; i < 3; ++i) {
    makeIntegerConstant(parts[i]);
    integral = integerValue(parts[i], values[i]) && parts[i]->kind == kNodeInteger && integral;
  }
  if (!integral) return false;
  const int32_t year = values[0];
  const int32_t month = values[1];
  const int32_t day = values[2];
  int32_t dayNumber = kNoDate;
  // Three zeros fold to a constant holding kNoDate. Otherwise kNoDate from the conversion refuses
  // the fold; no upper limit for the day is tested here.
  if (year != 0 || month != 0 || day != 0) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    dayNumber = dayNumberFromDate(year, month, day);
    if (dayNumber == kNoDate) return false;
  }
  // The argument nodes are destroyed here, so parts must not be used afterwards.
  call->resetAs(kNodeDate);
  call->valueType = kFormulaDate;
  call->value.day = dayNumber;
  return true;
}

ParseNode* makeNumberNode(double value, int16_t valueType, uint16_t start, uint16_t end) {
  auto* node = new ParseNode(kNodeNumber, start, end);
  if (!node) return nullptr;
  node->valueType = valueType;
  // Stored without scaling, so the caller passes hundredths: 250 for 2.5.
  node->value.number = value;
  return node;
}

ParseNode* makeBooleanNode(int16_t truth, uint16_t start, uint16_t end) {
  auto* node = new ParseNode(kNodeBoolean, start, end);
  if (!node) return nullptr;
  node->valueType = kFormulaBoolean;
  // Any nonzero truth is stored as 1.
  node->value.truth = truth ? 1 : 0;
  return node;
}

ParseNode* makeDateNode(int32_t day, uint16_t start, uint16_t end) {
  auto* node = new ParseNode(kNodeDate, start, end);
  if (!node) return nullptr;
  node->valueType = kFormulaDate;
  node->value.day = day;
  return node;
}

ParseNode* makeStringNode(const char* text, uint16_t start, uint16_t end) {
  // Copying before making the node means no string node is left without text; if the node then
  // fails, the copy is freed.
  char* copy = duplicateString(text ? text : "");
  if (!copy) return nullptr;
  auto* node = new ParseNode(kNodeString, start, end);
  if (!node) {
    plat::heapFree(copy);
    return nullptr;
  }
  node->valueType = kFormulaString;
  // The terminator counts: "abc" gives 4, and a null text, copied as an empty string, gives 1.
  node->valueLength = static_cast<uint16_t>(std::strlen(copy) + 1);
  node->value.text = copy;
  return node;
}

ParseNode* makeFieldNode(FieldDefinition* field, uint16_t start, uint16_t end) {
  auto* node = new ParseNode(kNodeField, start, end);
  if (!node) return nullptr;
  node->value.field = field;
  // The node takes its own reference, given back when the node is destroyed; the caller's
  // reference is untouched.
  if (field) field->addRef();
  return node;
}

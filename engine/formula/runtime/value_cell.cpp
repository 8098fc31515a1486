/*
 * Reads, trims and compares single cells for the operators. The comparisons return whether the
 * question could be asked at all and put the answer into `truth`, so callers must look at the
 * return value first. Texts pass through trimmedText, which shortens the cell's own buffer, and
 * then compareTexts; the other kinds are reduced to an order of -1, 0 or 1 that relationHolds
 * interprets.
 */
#include "engine/formula/runtime/value_cell.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/field_value_type.h"
#include "platform/keyboard/collation.h"

// Counts up to the terminator, whatever the declared width says.
size_t ValueCell::textLength() const { return text.buffer ? std::strlen(text.buffer) : 0; }

bool cellToLong(const ValueCell& cell, int32_t& value) {
  if (cell.kind == kCellLong) {
    value = cell.longValue;
    return true;
  }
  if (!isNumericCellKind(cell.kind)) return false;
  // Numbers are stored times 100: 300 gives 3, while 250 gives 2.5 and is refused. `value` is left
  // alone on failure.
  const double whole = cell.number / 100;
  // Infinity equals its own truncation, so it has to be excluded separately.
  if (!std::isfinite(whole) || whole != std::trunc(whole)) return false;
  // Outside 32 bits the conversion would be undefined; such a count is no
  // whole number for any caller.
  if (whole < -2147483648.0 || whole > 2147483647.0) return false;
  value = static_cast<int32_t>(whole);
  return true;
}

int16_t fieldValueTypeOfCell(int16_t kind) {
  switch (kind) {
    case kCellNumber:
      return kValueNumber;
    case kCellCurrency:
      return kValueCurrency;
    case kCellBoolean:
      return kValueBoolean;
    case kCellDate:
      return kValueDate;
    case kCellString:
      return kValueString;
    default:
      return -1;
  }
}

// Only the space character counts as a blank; a text of nothing but blanks becomes empty.
static std::string_view withoutTrailingBlanks(std::string_view text) {
  size_t length = text.size();
  while (length > 0 && text[length - 1] == ' ') --length;
  return text.substr(0, length);
}

void trimTrailingBlanks(ValueCell& cell) { trimmedText(cell); }

std::string_view trimmedText(ValueCell& cell) {
  if (cell.kind != kCellString || !cell.text.buffer) return {};
  const std::string_view text = withoutTrailingBlanks(cell.text.buffer);
  // Ends the text in the cell itself but leaves the declared width as it was. The returned view
  // points into this buffer and holds only while the buffer is unchanged.
  cell.text.buffer[text.size()] = 0;
  return text;
}

static bool relationHolds(int order, int16_t relation, bool& truth) {
  switch (relation) {
    case kRelationEqual:
      truth = order == 0;
      return true;
    case kRelationLess:
      truth = order < 0;
      return true;
    case kRelationGreater:
      truth = order > 0;
      return true;
    default:
      return false;
  }
}

// Two values of which neither is less count as equal. A NaN would pass as equal that way, so
// compareCells sorts it out first.
template <typename T>
static int orderOf(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}


bool compareTexts(std::string_view a, int16_t relation, std::string_view b, bool& truth) {
  a = withoutTrailingBlanks(a);
  b = withoutTrailingBlanks(b);
  // Equality has its own platform call; less and greater are read from the sign of
  // compareAnsiText.
  if (relation == kRelationEqual) {
    truth = plat::equalAnsiText(a, b);
    return true;
  }
  return relationHolds(plat::compareAnsiText(a, b), relation, truth);
}

bool compareTextCells(ValueCell& a, int16_t relation, ValueCell& b, bool& truth) {
  if (a.kind != kCellString || b.kind != kCellString) return false;
  return compareTexts(trimmedText(a), relation, trimmedText(b), truth);
}

bool compareCells(ValueCell& a, int16_t relation, ValueCell& b, bool& truth) {
  if (isNumericCellKind(a.kind) && isNumericCellKind(b.kind)) {
    // A NaN cannot come from the code; it orders as equal to nothing.
    if (std::isnan(a.number) || std::isnan(b.number)) {
      truth = false;
      // The answer is a valid "no" for the three known relations and a refusal for others.
      return relation >= kRelationEqual && relation <= kRelationGreater;
    }
    return relationHolds(orderOf(a.number, b.number), relation, truth);
  }
  if (a.kind == kCellLong && b.kind == kCellLong) return relationHolds(orderOf(a.longValue, b.longValue), relation, truth);
  // The null date, -1, equals itself and sorts before day numbers from 0 up.
  if (a.kind == kCellDate && b.kind == kCellDate) return relationHolds(orderOf(a.date, b.date), relation, truth);
  if (a.kind == kCellBoolean && b.kind == kCellBoolean) {
    if (relation != kRelationEqual) return false;
    truth = a.isTrue() == b.isTrue();
    return true;
  }
  if (a.kind == kCellString && b.kind == kCellString) return compareTextCells(a, relation, b, truth);
  return false;
}

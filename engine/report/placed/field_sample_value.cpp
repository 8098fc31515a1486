/*
 * Builds the raw bytes of one sample value from a field definition alone, so that a field can be
 * measured before any data is read. The value type selects the branch: numbers, dates, times and
 * booleans are fixed constants copied as they are, while strings and memos first settle a length
 * and then fill it with letters. Nothing is kept between calls; the caller's buffer is the only
 * output.
 */
#include "engine/report/placed/field_sample_value.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/day_number.h"
#include "engine/foundation/field_value_type.h"
#include "engine/report/field_definition.h"
#include "engine/report/string_constant_field_definition.h"
#include "engine/report/summary_field_definition.h"

namespace {

constexpr uint16_t kLongestText = 255;
constexpr uint16_t kFormulaLayoutText = 16;
constexpr uint16_t kLayoutTextLimit = 40;
constexpr uint16_t kMemoLayoutText = 20;

template <typename T>
bool put(uint8_t* value, T sample) {
  // Copied bytewise because value is a plain byte buffer with no promised alignment for a double
  // or an int32_t.
  std::memcpy(value, &sample, sizeof sample);
  return true;
}

// Looks through one level of summary, no deeper. The cast is valid only after isSummaryField has
// answered.
bool madeByFormula(const FieldDefinition& definition) {
  if (definition.isFormulaField()) return true;
  if (!definition.isSummaryField()) return false;
  const FieldDefinition* summarized = static_cast<const SummaryFieldDefinition&>(definition).getSummarizedField();
  return summarized != nullptr && summarized->isFormulaField();
}

// A text of n - 1 letters X, at most 254 of them. A value size of 0 would
// ask for -1 letters: it gives none.
bool putLetters(uint8_t* value, uint16_t n) {
  // Without the test, -1 would turn into 65535 as a uint16_t and then be cut to 254 letters
  // instead of none.
  const uint16_t letters = n > 0 ? std::min<uint16_t>(n - 1, kLongestText - 1) : 0;
  std::memset(value, 'X', letters);
  value[letters] = 0;
  return true;
}

// The length n of a text sample before the letters are counted.
uint16_t textSampleSize(const FieldDefinition& definition, bool forLayout) {
  // A size of 300 becomes 255 and, for the layout, 40, which gives 39 letters. A formula of that
  // size takes 16 and gives 15, but a formula of size 30 keeps 30.
  const uint16_t n = std::min<uint16_t>(definition.getValueSize(), kLongestText);
  if (n == kLongestText && madeByFormula(definition)) return forLayout ? kFormulaLayoutText : n;
  return forLayout ? std::min(n, kLayoutTextLimit) : n;
}

bool putStringSample(const FieldDefinition& definition, bool forLayout, uint8_t* value) {
  if (definition.isStringConstant()) {
    const char* text = static_cast<const StringConstantFieldDefinition&>(definition).getText();
    // The cut at 255 keeps the terminator inside the 256 bytes. The layout limit does not apply to
    // a constant, whose real text is known.
    const size_t length = text ? std::min<size_t>(std::strlen(text), kLongestText) : 0;
    if (length > 0) std::memcpy(value, text, length);
    value[length] = 0;
    return true;
  }
  return putLetters(value, textSampleSize(definition, forLayout));
}

}  // namespace

bool makeSampleValue(const FieldDefinition* definition, bool forLayout, uint8_t* value) {
  if (!definition) return false;
  switch (definition->getValueType()) {
    case kValueInt8: return put<int8_t>(value, -125);
    case kValueUInt8: return put<uint8_t>(value, 125);
    case kValueInt16: return put<int16_t>(value, -25555);
    case kValueUInt16: return put<uint16_t>(value, 25555);
    case kValueInt32: return put<int32_t>(value, -555555555);
    case kValueUInt32: return put<uint32_t>(value, 555555555u);
    // The stored form of numbers and currency: the value times 100.
    case kValueNumber:
    case kValueCurrency: return put<double>(value, -555555555.555555);
    case kValueBoolean: return put<int16_t>(value, 1);
    case kValueDate: return put<int32_t>(value, dayNumberFromDate(1999, 12, 31));
    case kValueTime: return put<int32_t>(value, 0);
    case kValueString: return putStringSample(*definition, forLayout, value);
    case kValueMemo:
    case kValuePersistentMemo: return putLetters(value, forLayout ? kMemoLayoutText : kLongestText);
    default: return false;
  }
}

#include "engine/foundation/field_value_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/foundation/day_number.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/message_box.h"

namespace {

// Longest numeric text before it is cut to the body: 309 integer digits of
// the largest double, their grouping, the point and 255 decimals.
constexpr size_t kNumberWorkSize = 1024;
// Strings and memos: at most this many characters reach the body.
constexpr size_t kTextChars = 254;

template <typename T>
T readValue(const void* value) {
  T result;
  std::memcpy(&result, value, sizeof result);
  return result;
}

// Length of a text held in a fixed field that may lack its terminator.
size_t boundedLength(const char* text, size_t most) {
  size_t n = 0;
  while (n < most && text[n]) ++n;
  return n;
}

// Appends at most `count` bytes of `text`, keeping `target` (room bytes)
// terminated and never past its room.
void appendText(char* target, size_t room, const char* text, size_t count) {
  const size_t have = boundedLength(target, room - 1);
  const size_t take = std::min(count, room - 1 - have);
  std::memcpy(target + have, text, take);
  target[have + take] = '\0';
}

void appendText(char* target, size_t room, const char* text) {
  appendText(target, room, text, std::strlen(text));
}

void prependText(char* target, size_t room, const char* text) {
  char joined[kNumberWorkSize];
  joined[0] = '\0';
  appendText(joined, sizeof joined, text);
  appendText(joined, sizeof joined, target, boundedLength(target, room - 1));
  target[0] = '\0';
  appendText(target, room, joined);
}

void setBody(FormattedValueParts& parts, const char* text, size_t count) {
  parts.body[0] = '\0';
  appendText(parts.body, kValueBodySize, text, count);
}

void setBody(FormattedValueParts& parts, const char* text) { setBody(parts, text, std::strlen(text)); }

void clearParts(FormattedValueParts& parts) {
  char* const body = parts.body;
  parts = FormattedValueParts{};
  parts.body = body;
  if (body) body[0] = '\0';
}

// ---- Rounding ----

double powerOfTen(int exponent) {
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (exponent >= 0 && exponent <= 22) return kExact[exponent];
  return std::pow(10.0, exponent);
}

// The rounding unit of a code as a power of ten; false for "none" (0) and
// for the codes without rounding (18 and up).
bool roundingExponent(uint16_t code, int& exponent) {
  if (code == 1) exponent = -1;
  else if (code >= 2 && code <= 8) exponent = code - 2;
  else if (code >= 9 && code <= 17) exponent = -(code - 7);
  else return false;
  return true;
}

// v (a value times 100) to a multiple of 10^k, by floor(|v| / 10^k + bias)
// with the sign put back: bias 0.5 rounds half away from zero, 0 cuts. A
// quotient beyond 2^53 has no fraction left to drop, and is kept as it is
// (this also keeps huge scales from overflowing).
double toMultiple(double v, int k, double bias) {
  if (!std::isfinite(v)) return v;
  const double magnitude = std::fabs(v);
  double result;
  if (k >= 0) {
    const double d = powerOfTen(k);
    result = std::floor(magnitude / d + bias) * d;
  } else {
    const double scale = powerOfTen(-k);
    const double scaled = magnitude * scale;
    if (!std::isfinite(scaled) || scaled >= 9007199254740992.0) return v;
    result = std::floor(scaled + bias) / scale;
  }
  return std::copysign(result, v);
}

double roundValue(double v, uint16_t code) {
  int exponent;
  if (!roundingExponent(code, exponent)) return v;
  return toMultiple(v, exponent + 2, 0.5);
}

// Whether the code's unit is finer than the decimals shown, so the value
// must still be cut to them.
bool finerThanShown(uint16_t code, unsigned decimals) {
  if (code == 0) return true;
  if (code == 1) return decimals == 0;
  if (code >= 9 && code <= 17) return decimals < static_cast<unsigned>(code - 7);
  return false;
}

double cutValue(double v, unsigned decimals) { return toMultiple(v, 2 - static_cast<int>(decimals), 0.0); }

// ---- Digits, grouping and symbols ----

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void groupThousands(char* text, size_t room) {
  const size_t length = std::strlen(text);
  const char* dot = std::strchr(text, '.');
  const size_t end = dot ? static_cast<size_t>(dot - text) : length;
  size_t start = end;
  while (start > 0 && isDigit(text[start - 1])) --start;
  const size_t digits = end - start;
  if (digits <= 3) return;

  char grouped[kNumberWorkSize];
  size_t out = 0;
  const auto put = [&](char c) {
    if (out + 1 < sizeof grouped) grouped[out++] = c;
  };
  for (size_t i = 0; i < start; ++i) put(text[i]);
  for (size_t i = 0; i < digits; ++i) {
    if (i > 0 && (digits - i) % 3 == 0) put(',');
    put(text[start + i]);
  }
  for (size_t i = end; i < length; ++i) put(text[i]);
  grouped[out] = '\0';
  text[0] = '\0';
  appendText(text, room, grouped, out);
}

// The separators the format asks for in place of "," and ".". The decimal
// point's place is taken first, so a "." as thousands symbol works.
void substituteSymbols(char* text, const FieldFormatRecord& format) {
  char* const point = std::strrchr(text, '.');
  if (format.thousandSymbol != 0) {
    for (char* p = text; *p; ++p) {
      if (*p == ',') *p = format.thousandSymbol;
    }
  }
  if (format.decimalSymbol != 0 && point) *point = format.decimalSymbol;
}

struct PartPair {
  char* reserve;
  char* print;
};

void appendToPair(PartPair pair, const char* text, size_t count, bool printed) {
  appendText(pair.reserve, kPartTextSize, text, count);
  if (printed) appendText(pair.print, kPartTextSize, text, count);
}

void prependToPair(PartPair pair, const char* text, bool printed) {
  prependText(pair.reserve, kPartTextSize, text);
  if (printed) prependText(pair.print, kPartTextSize, text);
}

void placeCurrencySymbol(const FieldFormatRecord& format, FormattedValueParts& parts, int16_t symbolWanted) {
  const uint16_t type = format.symbolType;
  if (type != kSymbolFixed && type != kSymbolFloat) return;
  const bool printed = !(format.oneSymbolPerPage == 1 && symbolWanted == 0);
  const bool left = format.leftCurrency == 1;
  const size_t length = boundedLength(format.symbol, kFormatSymbolSize - 1);
  if (type == kSymbolFixed) {
    appendToPair(left ? PartPair{parts.fixedLeftReserve, parts.fixedLeftPrint}
                      : PartPair{parts.fixedRightReserve, parts.fixedRightPrint},
                 format.symbol, length, printed);
    (left ? parts.fixedLeftFlag : parts.fixedRightFlag) = static_cast<int16_t>(format.currencyOutsideNegative);
    return;
  }
  appendToPair(left ? PartPair{parts.floatLeftReserve, parts.floatLeftPrint}
                    : PartPair{parts.floatRightReserve, parts.floatRightPrint},
               format.symbol, length, printed);
}

// The sign goes next to the number unless the symbol stands on its side
// and inside the sign (-$1, 1$-); a fixed symbol then takes the sign with it.
void placeSign(const FieldFormatRecord& format, FormattedValueParts& parts, bool negative) {
  const char* leading = nullptr;
  const char* trailing = nullptr;
  switch (format.negativeType) {
    case kNegativeLeading: leading = "-"; break;
    case kNegativeTrailing: trailing = "-"; break;
    case kNegativeBracketed: leading = "("; trailing = ")"; break;
    default: return;
  }
  const bool inside = format.currencyOutsideNegative == 0;
  const bool fixed = format.symbolType == kSymbolFixed;
  if (leading) {
    if (format.leftCurrency == 1 && inside) {
      prependToPair(fixed ? PartPair{parts.fixedLeftReserve, parts.fixedLeftPrint}
                          : PartPair{parts.floatLeftReserve, parts.floatLeftPrint},
                    leading, negative);
    } else {
      appendToPair({parts.floatLeftReserve, parts.floatLeftPrint}, leading, 1, negative);
    }
  }
  if (trailing) {
    if (format.leftCurrency == 0 && inside) {
      appendToPair(fixed ? PartPair{parts.fixedRightReserve, parts.fixedRightPrint}
                         : PartPair{parts.floatRightReserve, parts.floatRightPrint},
                   trailing, 1, negative);
    } else {
      prependToPair({parts.floatRightReserve, parts.floatRightPrint}, trailing, negative);
    }
  }
}

// Left and right alignment draw the floating part on the far side of the
// body as part of it.
void mergeFloatingParts(FormattedValueParts& parts) {
  if (parts.alignment == kAlignLeft) {
    appendText(parts.body, kValueBodySize, parts.floatRightPrint);
    parts.floatRightReserve[0] = '\0';
    parts.floatRightPrint[0] = '\0';
  } else if (parts.alignment == kAlignRight) {
    prependText(parts.body, kValueBodySize, parts.floatLeftPrint);
    parts.floatLeftReserve[0] = '\0';
    parts.floatLeftPrint[0] = '\0';
  }
}

// The common end of integers and numbers: `digits` is the text of the
// absolute value with "." as the decimal point.
void finishNumber(char* digits, bool hasSign, bool negative, const FieldFormatRecord& format,
                  FormattedValueParts& parts, int16_t symbolWanted) {
  if (format.thousandSeparator == 1 && format.thousandSymbol != 0) groupThousands(digits, kNumberWorkSize);
  substituteSymbols(digits, format);
  setBody(parts, digits);
  placeCurrencySymbol(format, parts, symbolWanted);
  if (hasSign) placeSign(format, parts, negative);
  mergeFloatingParts(parts);
}

void formatInteger(int16_t type, const void* value, const FieldFormatRecord& format, FormattedValueParts& parts,
                   int16_t symbolWanted) {
  int64_t number = 0;
  switch (type) {
    case kValueInt8: number = readValue<int8_t>(value); break;
    case kValueUInt8: number = readValue<uint8_t>(value); break;
    case kValueInt16: number = readValue<int16_t>(value); break;
    case kValueUInt16: number = readValue<uint16_t>(value); break;
    case kValueInt32: number = readValue<int32_t>(value); break;
    default: number = readValue<uint32_t>(value); break;
  }
  // Rounded in 64 bits, so a value rounded past the 32-bit range (2147483647
  // to tens) is shown as it is rather than wrapped.
  // The unsigned types keep their value as stored.
  const bool isSigned = type == kValueInt8 || type == kValueInt16 || type == kValueInt32;
  if (format.roundingType != 0 && isSigned) {
    number = std::llround(roundValue(static_cast<double>(number) * 100.0, format.roundingType) / 100.0);
  }
  const bool hasSign = isSigned;
  const bool negative = number < 0;
  const unsigned long long magnitude =
      negative ? 0ULL - static_cast<unsigned long long>(number) : static_cast<unsigned long long>(number);

  char digits[kNumberWorkSize];
  int length = std::snprintf(digits, sizeof digits, "%llu", magnitude);
  if (format.decimalPlaces > 0 && length > 0) {
    digits[length++] = '.';
    std::memset(digits + length, '0', format.decimalPlaces);
    digits[length + format.decimalPlaces] = '\0';
  }
  finishNumber(digits, hasSign, negative, format, parts, symbolWanted);
}

// "0.50" loses its zero; a lone "0" stays.
void dropLeadingZero(char* digits) {
  if (digits[0] == '0' && digits[1] != '\0') std::memmove(digits, digits + 1, std::strlen(digits));
}

void formatNumber(const void* value, const FieldFormatRecord& format, FormattedValueParts& parts,
                  int16_t symbolWanted) {
  double v = readValue<double>(value);
  if (format.roundingType != 0) v = roundValue(v, format.roundingType);
  if (finerThanShown(format.roundingType, format.decimalPlaces)) v = cutValue(v, format.decimalPlaces);

  char digits[kNumberWorkSize];
  // The value rounded to the places as printf's "%.*f" rounds it (to_chars
  // with a precision is defined so), without its cost; the point is a
  // point whatever the locale says.
  const auto written = std::to_chars(digits, digits + sizeof digits - 1, std::fabs(v) / 100.0,
                                     std::chars_format::fixed, static_cast<int>(format.decimalPlaces));
  if (written.ec == std::errc()) {
    *written.ptr = '\0';
  } else {
    std::snprintf(digits, sizeof digits, "%.*f", static_cast<int>(format.decimalPlaces), std::fabs(v) / 100.0);
  }
  if (format.leadingZero == 0) dropLeadingZero(digits);
  finishNumber(digits, true, v < 0, format, parts, symbolWanted);
}

// ---- Booleans, dates, times, texts ----

void formatBoolean(const void* value, const FieldFormatRecord& format, FormattedValueParts& parts) {
  // Output types beyond the five would reach the chooser's type names.
  char text[kValueBodySize];
  const bool known = format.outputType <= kBoolOneZero;
  const int id = kStringBooleanFirst + 2 * format.outputType + (readValue<int16_t>(value) != 0 ? 1 : 0);
  if (!known || !loadResourceString(static_cast<uint16_t>(id), text, sizeof text)) {
    setBody(parts, "????");
    return;
  }
  setBody(parts, text);
}

void monthText(int16_t month, uint16_t type, char* out, size_t room) {
  out[0] = '\0';
  if (type == kMonthNumeric) {
    std::snprintf(out, room, "%u", static_cast<unsigned>(month));
  } else if (type == kMonthLeading) {
    std::snprintf(out, room, "%02u", static_cast<unsigned>(month));
  } else if (type == kMonthShort || type == kMonthLong) {
    const int base = type == kMonthShort ? kStringMonthShortBase : kStringMonthLongBase;
    if (!loadResourceString(static_cast<uint16_t>(base + 2 * month), out, static_cast<int>(room))) out[0] = '\0';
  }
}

void writeDate(int32_t dayNumber, const FieldFormatRecord& format, char* body) {
  body[0] = '\0';
  int16_t year, month, day;
  if (dayNumber == kNoDate || !dateFromDayNumber(dayNumber, year, month, day)) return;

  char yearText[16] = "", monthPart[64] = "", dayText[16] = "";
  if (format.yearType == kYearShort) std::snprintf(yearText, sizeof yearText, "%02d", year % 100);
  else if (format.yearType == kYearLong) std::snprintf(yearText, sizeof yearText, "%d", year);
  if (format.dayType == kDayNumeric) std::snprintf(dayText, sizeof dayText, "%2u", static_cast<unsigned>(day));
  else if (format.dayType == kDayLeading) std::snprintf(dayText, sizeof dayText, "%02u", static_cast<unsigned>(day));
  monthText(month, format.monthType, monthPart, sizeof monthPart);

  const bool yearShown = format.yearType == kYearShort || format.yearType == kYearLong;
  const bool dayShown = format.dayType == kDayNumeric || format.dayType == kDayLeading;
  const bool monthShown = format.monthType <= kMonthLong;
  struct Position {
    const char* text;
    bool shown;
  };
  const Position year_{yearText, yearShown}, month_{monthPart, monthShown}, day_{dayText, dayShown};
  Position order[3] = {year_, month_, day_};
  if (format.order == kOrderDMY) {
    order[0] = day_;
    order[2] = year_;
  } else if (format.order == kOrderMDY) {
    order[0] = month_;
    order[1] = day_;
    order[2] = year_;
  }

  const size_t sep1 = boundedLength(format.separator1, kFormatSeparatorSize - 1);
  const size_t sep2 = boundedLength(format.separator2, kFormatSeparatorSize - 1);
  if (order[0].shown) appendText(body, kValueBodySize, order[0].text);
  if (order[1].shown) {
    if (order[0].shown) appendText(body, kValueBodySize, format.separator1, sep1);
    appendText(body, kValueBodySize, order[1].text);
  }
  if (order[2].shown) {
    if (order[0].shown || order[1].shown) appendText(body, kValueBodySize, format.separator2, sep2);
    appendText(body, kValueBodySize, order[2].text);
  }
}

void writeTime(int32_t seconds, const FieldFormatRecord& format, char* body) {
  const uint32_t total = static_cast<uint32_t>(seconds);
  const unsigned hours = total / 3600, minutes = total % 3600 / 60, rest = total % 60;
  if (format.showSeconds != 0) std::snprintf(body, kValueBodySize, "%02u:%02u:%02u", hours, minutes, rest);
  else std::snprintf(body, kValueBodySize, "%02u:%02u", hours, minutes);
}

// A string shows its first line; a memo keeps its line breaks. Neither is
// read past the room the body gives it.
void formatText(bool firstLineOnly, const void* value, FormattedValueParts& parts) {
  const char* text = static_cast<const char*>(value);
  size_t length = 0;
  while (length <= kTextChars && text[length]) {
    if (firstLineOnly && (text[length] == '\r' || text[length] == '\n')) break;
    ++length;
  }
  setBody(parts, text, std::min(length, kTextChars));
}

}  // namespace

int16_t formatFieldValueParts(int16_t valueType, const void* value, const FieldFormatRecord& format,
                              FormattedValueParts& parts, int16_t symbolWanted) {
  clearParts(parts);
  if (!parts.body) return 0;
  if (valueType < kValueInt8 || valueType > kValuePersistentMemo) return 0;
  if (!value) return 1;

  parts.alignment = static_cast<int16_t>(format.alignment);
  if (parts.alignment == kAlignDefault) parts.alignment = isNumericValueType(valueType) ? kAlignRight : kAlignLeft;

  switch (valueType) {
    case kValueNumber:
    case kValueCurrency: formatNumber(value, format, parts, symbolWanted); break;
    case kValueBoolean: formatBoolean(value, format, parts); break;
    case kValueDate: writeDate(readValue<int32_t>(value), format, parts.body); break;
    case kValueTime: writeTime(readValue<int32_t>(value), format, parts.body); break;
    case kValueString: formatText(true, value, parts); break;
    case kValueMemo:
    case kValuePersistentMemo: formatText(false, value, parts); break;
    default: formatInteger(valueType, value, format, parts, symbolWanted); break;
  }
  return 1;
}

int16_t formatFieldValue(int16_t valueType, const void* value, const FieldFormatRecord& format, char* out,
                         int16_t symbolWanted) {
  char body[kValueBodySize];
  FormattedValueParts parts;
  parts.body = body;
  if (!formatFieldValueParts(valueType, value, format, parts, symbolWanted)) return 0;
  out[0] = '\0';
  const char* const pieces[] = {parts.fixedLeftPrint, parts.floatLeftPrint, parts.body, parts.floatRightPrint,
                                parts.fixedRightPrint};
  for (const char* piece : pieces) {
    appendText(out, kFormattedValueSize, piece);
  }
  return 1;
}

int16_t formatDateValue(int32_t dayNumber, const FieldFormatRecord& format, FormattedValueParts& parts) {
  if (!parts.body) return 0;
  writeDate(dayNumber, format, parts.body);
  return 1;
}

int16_t formatTimeValue(int32_t seconds, const FieldFormatRecord& format, FormattedValueParts& parts) {
  if (!parts.body) return 0;
  writeTime(seconds, format, parts.body);
  return 1;
}

/*
 * Turns the raw bytes of one record field into the engine's fixed-length form and orders values in
 * that form. decodeValue zeroes the target, then picks a parser by the field's type letter.
 * valueTypeOf and valueLengthOf switch on the same letter, so a new type has to be added to all
 * three. compareValues works on decoded values, not on record bytes, and tells them apart by value
 * type. Nothing is kept between calls.
 */
#include "plugins/pdbdbf/dbase_values.h"

#include <cstring>
#include <string_view>

#include "platform/keyboard/code_pages.h"
#include "platform/keyboard/collation.h"

namespace pdbdbf {

namespace {

bool isBlank(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] != ' ' && p[i] != 0) return false;
  return true;
}

// The digits of a numeric field, exactly scaled to hundredths when the
// field has at most two decimals. False for anything but [blanks][sign]
// digits[.digits][blanks].
bool parseNumber(const uint8_t* p, size_t n, double& value) {
  size_t i = 0;
  while (i < n && p[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
  double mantissa = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < n && p[i] != ' '; ++i) {
    if (p[i] == '.' && !point) {
      point = true;
      continue;
    }
    if (p[i] < '0' || p[i] > '9') return false;
    // All digits go into one whole number and the point is only counted, so a fraction such as 0.1
    // is not rounded at each step.
    mantissa = mantissa * 10 + (p[i] - '0');
    ++digits;
    if (point) ++decimals;
  }
  while (i < n && p[i] == ' ') ++i;
  // A sign or a point without digits is refused here, as is text left after the closing blanks,
  // such as "1 2".
  if (i != n || digits == 0) return false;
  static const double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14,
                                   1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27,
                                   1e28, 1e29, 1e30, 1e31, 1e32};
  // "12.5" gives mantissa 125 with one decimal, so 125 * 10 = 1250; "1.2345" gives 12345 / 100 =
  // 123.45. Both are the value times 100.
  value = decimals <= 2 ? mantissa * kPowers[2 - decimals] : mantissa / kPowers[decimals - 2];
  if (negative) value = -value;
  return true;
}

// The number written in exactly `n` digits, or -1 when one of them is not a digit, blanks
// included. dayNumberOf refuses -1 in each of its arguments, so decodeValue needs no test of its
// own.
int digitsOf(const uint8_t* p, size_t n) {
  int v = 0;
  for (size_t i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return -1;
    v = v * 10 + (p[i] - '0');
  }
  return v;
}

void putWord(uint8_t* out, uint16_t v) { std::memcpy(out, &v, sizeof v); }
void putDword(uint8_t* out, uint32_t v) { std::memcpy(out, &v, sizeof v); }

bool decodeText(const DbaseField& field, const uint8_t* p, bool textIsAnsi, uint8_t* value) {
  // The cut at 254 matches valueLengthOf, which leaves one more byte for the terminator.
  size_t n = field.width > 254 ? 254 : field.width;
  while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == 0)) --n;
  for (size_t i = 0; i < n; ++i) {
    char c = static_cast<char>(p[i]);
    value[i] = static_cast<uint8_t>(textIsAnsi ? c : plat::oemCharToAnsi(c));
  }
  value[n] = 0;
  // A zero byte inside the text ends it, as it would in the engine.
  return true;
}

std::string_view trimmedText(const void* v, uint16_t length) {
  const char* text = static_cast<const char*>(v);
  size_t n = strnlen(text, length);
  while (n > 0 && text[n - 1] == ' ') --n;
  return {text, n};
}

}  // namespace

uint16_t valueTypeOf(const DbaseField& field) {
  switch (field.type) {
    case 'N': return kNumberType;
    case 'D': return kDateType;
    case 'L': return kBooleanType;
    case 'M': return kMemoType;
    default: return kStringType;
  }
}

uint16_t valueLengthOf(const DbaseField& field) {
  switch (field.type) {
    case 'N': return 8;
    case 'D': return 4;
    case 'L': return 2;
    case 'M': return kMemoValueLength;
    // A width of 10 takes 11 bytes; widths from 254 up take 255.
    default: return static_cast<uint16_t>((field.width > 254 ? 254 : field.width) + 1);
  }
}

int32_t dayNumberOf(int year, int month, int day) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1) return -1;
  bool gregorian = year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15)));
  // The day after 4 October 1582 is 15 October; the ten dates between them never existed.
  if (year == 1582 && month == 10 && day > 4 && day < 15) return -1;
  bool leap = gregorian ? (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) : year % 4 == 0;
  if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return -1;
  // Years are counted from March, so January and February become months 10 and 11 of the year
  // before and the leap day falls at the year's end.
  int64_t a = (14 - month) / 12, y = year + 4800 - a, m = month + 12 * a - 3;
  int64_t jdn = day + (153 * m + 2) / 5 + 365 * y + y / 4;
  // 4 October 1582 gives 2299159 and 15 October 1582 gives 2299160, so the numbering runs on
  // without a gap across the change of calendar.
  jdn += gregorian ? -y / 100 + y / 400 - 32045 : -32083;
  return static_cast<int32_t>(jdn - 1);
}

bool decodeValue(const DbaseField& field, const uint8_t* record, bool textIsAnsi, uint32_t tableId, uint8_t* value) {
  const uint8_t* p = record + field.offset;
  // Clearing first keeps the promise that a null value has zero bytes, since the null cases below
  // return without writing.
  std::memset(value, 0, valueLengthOf(field));
  switch (field.type) {
    case 'N': {
      double number = 0;
      if (!parseNumber(p, field.width, number)) return false;
      std::memcpy(value, &number, sizeof number);
      return true;
    }
    case 'D': {
      if (isBlank(p, 8)) return false;
      int32_t day = dayNumberOf(digitsOf(p, 4), digitsOf(p + 4, 2), digitsOf(p + 6, 2));
      if (day < 0) return false;
      putDword(value, static_cast<uint32_t>(day));
      return true;
    }
    case 'L': {
      char c = static_cast<char>(*p);
      if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return putWord(value, 1), true;
      if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return putWord(value, 0), true;
      return false;
    }
    case 'M':
      putDword(value, tableId);
      putDword(value + 4, memoBlockOf(field, record));
      return true;
    default: return decodeText(field, p, textIsAnsi, value);
  }
}

uint32_t memoBlockOf(const DbaseField& field, const uint8_t* record) {
  const uint8_t* p = record + field.offset;
  uint64_t block = 0;
  for (size_t i = 0; i < field.width; ++i) {
    // Blanks and zero bytes are passed over wherever they stand, so a field of nothing else gives
    // block 0.
    if (p[i] == ' ' || p[i] == 0) continue;
    if (p[i] < '0' || p[i] > '9') return 0;
    block = block * 10 + (p[i] - '0');
    // Tested after each digit, so `block` stays below 2^32 before the next multiplication and
    // cannot overflow its 64 bits.
    if (block > 0xFFFFFFFFu) return 0;
  }
  return static_cast<uint32_t>(block);
}

int compareValues(uint16_t valueType, uint16_t length, const void* a, const void* b) {
  auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (valueType) {
    case kNumberType: {
      double x, y;
      // Copied out because the values may lie at any byte offset in a record or key area.
      std::memcpy(&x, a, sizeof x);
      std::memcpy(&y, b, sizeof y);
      return order(x, y);
    }
    case kDateType: {
      int32_t x, y;
      std::memcpy(&x, a, sizeof x);
      std::memcpy(&y, b, sizeof y);
      return order(x, y);
    }
    case kBooleanType: {
      uint16_t x, y;
      std::memcpy(&x, a, sizeof x);
      std::memcpy(&y, b, sizeof y);
      // Any word other than 0 counts as true, so 1 and 2 compare equal.
      return order(x != 0, y != 0);
    }
    case kStringType: {
      int c = plat::compareAnsiText(trimmedText(a, length), trimmedText(b, length));
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    default: return 0;
  }
}

}  // namespace pdbdbf

#pragma once
// Record bytes of a placed field written from the report file's layouts,
// not with the engine's writer: record 0x1006 in its 80-byte form and its
// older 64-byte form, and the 22-byte border record 0x1017. Shared by the
// placed-field tests and the fuzz seeds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace placedtest {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, size_t at, uint16_t value) {
  b[at] = static_cast<uint8_t>(value);
  b[at + 1] = static_cast<uint8_t>(value >> 8);
}

inline void put32(Bytes& b, size_t at, uint32_t value) {
  put16(b, at, static_cast<uint16_t>(value));
  put16(b, at + 2, static_cast<uint16_t>(value >> 16));
}

inline void putText(Bytes& b, size_t at, const char* text) { std::memcpy(b.data() + at, text, std::strlen(text)); }

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A record: 16-bit tag, 16-bit length, the body.
inline Bytes record(uint16_t tag, const Bytes& body) {
  Bytes out(4);
  put16(out, 0, tag);
  put16(out, 2, static_cast<uint16_t>(body.size()));
  return out + body;
}

// The 76-byte format with a distinct value in every field (offsets of the
// format record): right-aligned currency with two decimals under rounding
// code 9, a floating "EUR" on the right, dates day-month-year with "." and
// "-", word wrap on with three lines at most.
inline Bytes sampleFormat() {
  Bytes f(76, 0);
  put16(f, 0, 1);          // SuppressIfDuplicate
  put16(f, 2, 1);          // the flag word
  put16(f, 4, 3);          // Alignment: right
  put16(f, 6, 0);          // UseSystemDefaults
  put16(f, 8, 1);          // SuppressIfZero
  put16(f, 10, 3);         // NegativeType: bracketed
  put16(f, 12, 1);         // ThousandSeparator
  put16(f, 14, 1);         // LeadingZero
  f[16] = 2;               // DecimalPlaces
  put16(f, 17, 9);         // RoundingType, at an odd offset
  put16(f, 19, 2);         // SymbolType: float
  put16(f, 21, 1);         // FillFromSymbol
  put16(f, 23, 1);         // OneSymbolPerPage
  put16(f, 25, 0);         // LeftCurrency
  put16(f, 27, 1);         // CurrencyOutsideNegative
  f[29] = '.';             // ThousandSymbol
  f[30] = ',';             // DecimalSymbol
  putText(f, 31, "EUR");   // Symbol
  put16(f, 36, 2);         // OutputType: YesNo
  put16(f, 38, 1);         // Order: DMY
  put16(f, 40, 1);         // DayType: leading
  put16(f, 42, 3);         // MonthType: long
  put16(f, 44, 1);         // YearType: long
  putText(f, 46, ". ");    // Separator1
  putText(f, 52, " - ");   // Separator2
  put16(f, 58, 0);         // the date word
  put16(f, 60, 0x1111);    // time words
  put16(f, 62, 1);
  put16(f, 64, 0x2222);
  put16(f, 66, 1);
  put16(f, 68, 0x3333);
  put16(f, 70, 1);         // show seconds
  put16(f, 72, 2);         // WordWrap: on
  put16(f, 74, 3);         // MaxNLines
  return f;
}

// The 76-byte format of a field that prints as the system's defaults say:
// nothing suppressed, the flag word clear, the default alignment.
inline Bytes plainFormat() {
  Bytes f(76, 0);
  put16(f, 6, 1);  // UseSystemDefaults
  return f;
}

// The older 60-byte format (offsets of the older form): fixed "$" on the
// left, one decimal, RoundingType 0, short month names, "/" and "-".
inline Bytes sampleOlderFormat() {
  Bytes f(60, 0);
  put16(f, 4, 1);          // Alignment: left
  put16(f, 10, 1);         // NegativeType: leading
  put16(f, 12, 1);         // ThousandSeparator
  f[16] = 1;               // DecimalPlaces
  put16(f, 17, 0);         // RoundingType 0
  put16(f, 19, 1);         // SymbolType: fixed
  put16(f, 25, 1);         // LeftCurrency
  f[29] = ',';
  f[30] = '.';
  f[31] = '$';             // Symbol: one character
  put16(f, 32, 3);         // OutputType: YN
  put16(f, 34, 2);         // Order: MDY
  put16(f, 36, 0);         // DayType
  put16(f, 38, 2);         // MonthType: short
  put16(f, 40, 0);         // YearType
  f[42] = '/';             // Separator1
  f[43] = '-';             // Separator2
  for (size_t at = 44; at < 56; at += 2) put16(f, at, static_cast<uint16_t>(0x0100 + at));  // time words
  return f;
}

// The body of 0x1006: the field's offset and width, then the format (76 bytes
// in the current form, 60 in the older).
inline Bytes placedFormatBody(int16_t offset, int16_t width, const Bytes& format) {
  Bytes b(4);
  put16(b, 0, static_cast<uint16_t>(offset));
  put16(b, 2, static_cast<uint16_t>(width));
  return b + format;
}

// The body of 0x1017: seven words, then the line and fill colours.
inline Bytes borderBody(std::initializer_list<uint16_t> words, uint32_t lineColour, uint32_t fill) {
  Bytes b(22, 0);
  size_t at = 0;
  for (uint16_t w : words) {
    if (at >= 14) break;
    put16(b, at, w);
    at += 2;
  }
  put32(b, 14, lineColour);
  put32(b, 18, fill);
  return b;
}

}  // namespace placedtest

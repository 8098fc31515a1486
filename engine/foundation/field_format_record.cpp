/*
 * Converts field format records between FieldFormatRecord and their packed little-endian bytes.
 * Two layouts are read, a current one and a shorter older one, which share bytes 0-30 and differ
 * after that; only the current one is written. The placed forms put a signed offset and width,
 * four bytes together, in front of the record. Reading a placed body picks the layout by its exact
 * size, while the plain readers and writers take bare pointers and rely on the caller for room.
 */
#include "engine/foundation/field_format_record.h"

#include <cstring>

namespace {

// Built byte by byte because words also sit at odd offsets such as 17, and so that the host's byte
// order does not matter: 34 12 (hex) gives 0x1234.
uint16_t getWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void putWord(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value & 0xFF);
  p[1] = static_cast<uint8_t>(value >> 8);
}

// The date word of a converted record: 0 when the month is a name.
uint16_t dateFlagOf(uint16_t monthType) { return (monthType == kMonthShort || monthType == kMonthLong) ? 0 : 1; }

// Offsets 0-30 (through the decimal symbol) are the same in both forms.
void readNumberFields(const uint8_t* b, FieldFormatRecord& f) {
  f.suppressIfDuplicate = getWord(b + 0);
  f.duplicateFlagWord = getWord(b + 2);
  f.alignment = getWord(b + 4);
  f.useSystemDefaults = getWord(b + 6);
  f.suppressIfZero = getWord(b + 8);
  f.negativeType = getWord(b + 10);
  f.thousandSeparator = getWord(b + 12);
  f.leadingZero = getWord(b + 14);
  // A single byte, so the words after it, up to offset 28, start at odd offsets.
  f.decimalPlaces = b[16];
  f.roundingType = getWord(b + 17);
  f.symbolType = getWord(b + 19);
  f.fillFromSymbol = getWord(b + 21);
  f.oneSymbolPerPage = getWord(b + 23);
  f.leftCurrency = getWord(b + 25);
  f.currencyOutsideNegative = getWord(b + 27);
  f.thousandSymbol = static_cast<char>(b[29]);
  f.decimalSymbol = static_cast<char>(b[30]);
}

}  // namespace

// Gives the rounding code for a count of decimals: 1 gives 1, 2 to 10 give 9 to 17, and everything
// else, 0 and 11 included, gives 2.
uint16_t formatCodeOfKind(unsigned decimals) {
  if (decimals == 1) return 1;
  if (decimals >= 2 && decimals <= 10) return static_cast<uint16_t>(decimals + 7);
  return 2;
}

// Reads bytes 0 to 75 of b without a length check. Offsets here must stay in step with
// writeFieldFormat, or a written record will not read back the same.
FieldFormatRecord readFieldFormat(const uint8_t* b) {
  FieldFormatRecord f;
  readNumberFields(b, f);
  // The text fills bytes 31-35 and is copied whole, with no terminator added.
  std::memcpy(f.symbol, b + 31, kFormatSymbolSize);
  f.outputType = getWord(b + 36);
  f.order = getWord(b + 38);
  f.dayType = getWord(b + 40);
  f.monthType = getWord(b + 42);
  f.yearType = getWord(b + 44);
  std::memcpy(f.separator1, b + 46, kFormatSeparatorSize);
  std::memcpy(f.separator2, b + 52, kFormatSeparatorSize);
  f.dateFlagWord = getWord(b + 58);
  f.timeWord0 = getWord(b + 60);
  f.twentyFourHourClock = getWord(b + 62);
  f.timeWord2 = getWord(b + 64);
  f.hourLeadingZero = getWord(b + 66);
  f.timeWord4 = getWord(b + 68);
  f.showSeconds = getWord(b + 70);
  f.wordWrap = getWord(b + 72);
  f.maxNLines = getWord(b + 74);
  return f;
}

void writeFieldFormat(const FieldFormatRecord& f, uint8_t* b) {
  putWord(b + 0, f.suppressIfDuplicate);
  putWord(b + 2, f.duplicateFlagWord);
  putWord(b + 4, f.alignment);
  putWord(b + 6, f.useSystemDefaults);
  putWord(b + 8, f.suppressIfZero);
  putWord(b + 10, f.negativeType);
  putWord(b + 12, f.thousandSeparator);
  putWord(b + 14, f.leadingZero);
  b[16] = f.decimalPlaces;
  putWord(b + 17, f.roundingType);
  putWord(b + 19, f.symbolType);
  putWord(b + 21, f.fillFromSymbol);
  putWord(b + 23, f.oneSymbolPerPage);
  putWord(b + 25, f.leftCurrency);
  putWord(b + 27, f.currencyOutsideNegative);
  b[29] = static_cast<uint8_t>(f.thousandSymbol);
  b[30] = static_cast<uint8_t>(f.decimalSymbol);
  std::memcpy(b + 31, f.symbol, kFormatSymbolSize);
  putWord(b + 36, f.outputType);
  putWord(b + 38, f.order);
  putWord(b + 40, f.dayType);
  putWord(b + 42, f.monthType);
  putWord(b + 44, f.yearType);
  std::memcpy(b + 46, f.separator1, kFormatSeparatorSize);
  std::memcpy(b + 52, f.separator2, kFormatSeparatorSize);
  putWord(b + 58, f.dateFlagWord);
  putWord(b + 60, f.timeWord0);
  putWord(b + 62, f.twentyFourHourClock);
  putWord(b + 64, f.timeWord2);
  putWord(b + 66, f.hourLeadingZero);
  putWord(b + 68, f.timeWord4);
  putWord(b + 70, f.showSeconds);
  putWord(b + 72, f.wordWrap);
  putWord(b + 74, f.maxNLines);
}

// Reads bytes 0 to 55 of the older layout, where symbol and separators are single characters, and
// fills in what that layout lacks.
FieldFormatRecord convertOlderFieldFormat(const uint8_t* o) {
  FieldFormatRecord f;
  readNumberFields(o, f);
  // Zero is replaced by a code from the decimals, so 2 decimals give 9; a non-zero rounding type
  // is kept.
  if (f.roundingType == 0) f.roundingType = formatCodeOfKind(f.decimalPlaces);
  // Set whatever the symbol type was, zero included, so the converted value differs from the
  // stored one.
  f.symbolType |= kOlderSymbolTypeBit;
  f.symbol[0] = static_cast<char>(o[31]);
  f.outputType = getWord(o + 32);
  f.order = getWord(o + 34);
  f.dayType = getWord(o + 36);
  f.monthType = getWord(o + 38);
  f.yearType = getWord(o + 40);
  f.separator1[0] = static_cast<char>(o[42]);
  f.separator2[0] = static_cast<char>(o[43]);
  f.timeWord0 = getWord(o + 44);
  f.twentyFourHourClock = getWord(o + 46);
  f.timeWord2 = getWord(o + 48);
  f.hourLeadingZero = getWord(o + 50);
  f.timeWord4 = getWord(o + 52);
  f.showSeconds = getWord(o + 54);
  // Derived, not read, so it must follow the reading of monthType: a short or long month name
  // gives 0, other types 1.
  f.dateFlagWord = dateFlagOf(f.monthType);
  f.wordWrap = 0;
  f.maxNLines = 0;
  return f;
}

// Returns false for a body of any other size and then leaves offset, width and format untouched.
bool readPlacedFieldFormat(std::span<const uint8_t> body, int16_t& offset, int16_t& width,
                           FieldFormatRecord& format) {
  if (body.size() != kPlacedFieldFormatSize && body.size() != kOlderPlacedFieldFormatSize) return false;
  // The cast brings back the sign: FF FF reads as 65535 and becomes -1.
  offset = static_cast<int16_t>(getWord(body.data()));
  width = static_cast<int16_t>(getWord(body.data() + 2));
  if (body.size() == kOlderPlacedFieldFormatSize) {
    format = convertOlderFieldFormat(body.data() + 4);
    return true;
  }
  format = readFieldFormat(body.data() + 4);
  // Word wrap has the values 0 to 2; a larger one discards the line limit as well, so 7 with 3
  // lines becomes 0 and 0. Converted older records already hold zeros in both.
  if (format.wordWrap > 2) {
    format.wordWrap = 0;
    format.maxNLines = 0;
  }
  return true;
}

// Needs room for 4 bytes more than the record; a body read in the older layout comes out in the
// current one.
void writePlacedFieldFormat(int16_t offset, int16_t width, const FieldFormatRecord& format, uint8_t* body) {
  putWord(body, static_cast<uint16_t>(offset));
  putWord(body + 2, static_cast<uint16_t>(width));
  writeFieldFormat(format, body + 4);
}
